/*
 * Keeps decimal numbers exact as a digit string with a power of ten, and parses, rounds, prints
 * and compares them. Results pass through normalise, which gives zero a single form and equal
 * values equal digits; compare depends on this. leadingPower ties digits to places: the digit at
 * index i stands for 10^(leadingPower - i), which the printing methods use.
 */
#include "decimalnumber.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace tamzo::rowcompare {

namespace {

// Drops leading and trailing zeros, moving the exponent with the trailing
// ones.
void normalise(DecimalNumber &d)
{
    std::size_t first = d.digits.find_first_not_of('0');
    // Nothing but zeros: the sign is dropped as well, so "-0" equals "0".
    if (first == std::string::npos) {
        d.digits.clear();
        d.exponent = 0;
        d.negative = false;
        return;
    }
    d.digits.erase(0, first);
    std::size_t last = d.digits.find_last_not_of('0');
    // "12300" with exponent -2 has its last nonzero digit at index 2, so the exponent grows by 5 -
    // 1 - 2 = 2 and "123" with exponent 0 remains.
    d.exponent += int(d.digits.size() - 1 - last);
    d.digits.erase(last + 1);
}

} // namespace

std::optional<DecimalNumber> DecimalNumber::parse(const QString &Text)
{
    const QString t = Text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    DecimalNumber d;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) {
        d.negative = t[i] == u'-';
        ++i;
    }
    bool anyDigit = false;
    int fractionDigits = 0;
    bool point = false;
    // A second point ends the loop and is refused by the final check on i. "5." and ".5" both
    // pass.
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            d.digits.push_back(char(c.unicode()));
            anyDigit = true;
            if (point)
                ++fractionDigits;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    long long power = 0;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool negativePower = false;
        if (i < n && (t[i] == u'+' || t[i] == u'-')) {
            negativePower = t[i] == u'-';
            ++i;
        }
        // Refuses "1e" and "1e+"; "1ex" fails at the final check.
        if (i >= n)
            return std::nullopt;
        for (; i < n && t[i] >= u'0' && t[i] <= u'9'; ++i) {
            power = power * 10 + (t[i].unicode() - u'0');
            // Checked at each digit, so a long run of digits cannot overflow power.
            if (power > 100000)
                return std::nullopt;
        }
        if (negativePower)
            power = -power;
    }
    if (i != n)
        return std::nullopt;
    // "-12.50e3" gives the digits 1250 and exponent 3 - 2 = 1, normalised to 125 and 2, which is
    // -12500.
    d.exponent = int(power) - fractionDigits;
    normalise(d);
    return d;
}

DecimalNumber DecimalNumber::fromUnsigned(std::uint64_t Value)
{
    DecimalNumber d;
    d.digits = std::to_string(Value);
    normalise(d);
    return d;
}

DecimalNumber DecimalNumber::fromInteger(std::int64_t Value)
{
    // Subtracting as unsigned gives the lowest value its magnitude 2^63, where a signed negation
    // would overflow.
    const std::uint64_t magnitude =
        Value < 0 ? std::uint64_t(0) - std::uint64_t(Value) : std::uint64_t(Value);
    DecimalNumber d = fromUnsigned(magnitude);
    d.negative = Value < 0 && !d.isZero();
    return d;
}

std::optional<DecimalNumber> DecimalNumber::fromDouble(double Value)
{
    if (!std::isfinite(Value))
        return std::nullopt;
    char buffer[64];
    // One digit before the point and 16 behind it make the 17.
    std::snprintf(buffer, sizeof buffer, "%.16e", Value);
    return parse(QString::fromLatin1(buffer));
}

int DecimalNumber::leadingPower() const
{
    // 12.5 is "125" with exponent -1, so its leading power is -1 + 3 - 1 = 1.
    return isZero() ? 0 : exponent + int(digits.size()) - 1;
}

DecimalNumber DecimalNumber::rounded(int Significant, int Decimals) const
{
    if (isZero())
        return *this;
    int cut = -Decimals; // lowest power of ten kept
    // The stricter limit wins: 12345.678 with 6 significant digits and 2 decimals has cuts -1 and
    // -2, so -1 holds and 12345.7 results.
    if (Significant > 0)
        cut = std::max(cut, leadingPower() - Significant + 1);
    if (exponent >= cut)
        return *this;
    const long long drop = (long long)cut - exponent; // digits dropped at the end
    const long long size = (long long)digits.size();
    DecimalNumber r;
    r.negative = negative;
    r.exponent = cut;
    bool up = false;
    // When drop equals size no digit is kept, yet the first one still decides: 0.5 to 0 decimals
    // gives 1. When drop is larger, the value is under a tenth of the last kept place and becomes
    // zero.
    if (drop <= size) {
        r.digits = digits.substr(0, std::size_t(size - drop));
        up = digits[std::size_t(size - drop)] >= '5';
    }
    if (up) {
        // Carries through the nines: 9.96 to one decimal keeps "99", which turns to "00" and gets
        // a 1 in front, making 10.0.
        std::size_t i = r.digits.size();
        for (;;) {
            if (i == 0) {
                r.digits.insert(r.digits.begin(), '1');
                break;
            }
            --i;
            if (r.digits[i] == '9') {
                r.digits[i] = '0';
            } else {
                ++r.digits[i];
                break;
            }
        }
    }
    // Removes zeros left by the cut or the carry, and the sign of a value rounded to zero.
    normalise(r);
    return r;
}

// Does not round: 12.56 with one decimal prints 12.5.
QString DecimalNumber::fixedText(int Decimals) const
{
    QString out;
    if (negative && !isZero())
        out += u'-';
    const int lead = leadingPower();
    // Integer part.
    if (isZero() || lead < 0) {
        out += u'0';
    } else {
        for (int p = lead; p >= 0; --p) {
            // Places below the exponent are filled with zeros, so "12" with exponent 2 prints
            // 1200.
            const int index = lead - p;
            out += (p >= exponent && index < int(digits.size())) ? QChar(digits[std::size_t(index)]) : QChar(u'0');
        }
    }
    if (Decimals > 0) {
        out += u'.';
        for (int p = -1; p >= -Decimals; --p) {
            const int index = lead - p;
            // For 0.05 the leading power is -2, so place -1 prints 0 and place -2 the 5.
            const bool inside = !isZero() && p <= lead && p >= exponent;
            out += inside ? QChar(digits[std::size_t(index)]) : QChar(u'0');
        }
    }
    return out;
}

QString DecimalNumber::exponentText() const
{
    if (isZero())
        return QStringLiteral("0");
    QString out;
    if (negative)
        out += u'-';
    out += QChar(digits[0]);
    if (digits.size() > 1) {
        out += u'.';
        out += QString::fromLatin1(digits.data() + 1, qsizetype(digits.size() - 1));
    }
    const int power = leadingPower();
    out += power < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    // At least two digits, as in E+05; longer powers stand in full.
    out += QString::number(std::abs(power)).rightJustified(2, u'0');
    return out;
}

int DecimalNumber::compare(const DecimalNumber &A, const DecimalNumber &B)
{
    // Zero goes first because its leading power of 0 would make it look as large as the numbers
    // from 1 to 9.
    if (A.isZero() || B.isZero()) {
        if (A.isZero() && B.isZero())
            return 0;
        if (A.isZero())
            return B.negative ? 1 : -1;
        return A.negative ? -1 : 1;
    }
    if (A.negative != B.negative)
        return A.negative ? -1 : 1;
    // Turns the order of the magnitudes round when both numbers are negative.
    const int sign = A.negative ? -1 : 1;
    const int leadA = A.leadingPower();
    const int leadB = B.leadingPower();
    if (leadA != leadB)
        return leadA < leadB ? -sign : sign;
    // Same leading power: the digit strings compare as fractions.
    const int c = A.digits.compare(B.digits);
    if (c == 0)
        return 0;
    // With no trailing zeros, a string that begins the other is the smaller: "12" before "125", as
    // 1.2 before 1.25.
    return c < 0 ? -sign : sign;
}

} // namespace tamzo::rowcompare
