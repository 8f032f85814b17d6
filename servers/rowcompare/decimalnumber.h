#pragma once
// An exact decimal number for the fixed-point texts and the numeric key
// order: a sign, significant digits and a power of ten.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace tamzo::rowcompare {

struct DecimalNumber
{
    bool negative = false;
    std::string digits; // no leading or trailing zeros; empty for zero
    int exponent = 0;   // value = digits * 10^exponent

    bool isZero() const { return digits.empty(); }

    // "[+-]digits[.digits][(e|E)[+-]digits]", blanks around it allowed;
    // nothing for any other text.
    static std::optional<DecimalNumber> parse(const QString &Text);
    static DecimalNumber fromInteger(std::int64_t Value);
    static DecimalNumber fromUnsigned(std::uint64_t Value);
    // The double's value to 17 significant digits (enough to tell every
    // two doubles apart); nothing for infinities and NaN.
    static std::optional<DecimalNumber> fromDouble(double Value);

    // Rounded half away from zero so that no digit is left below
    // 10^-Decimals nor more than Significant digits (0: no limit).
    DecimalNumber rounded(int Significant, int Decimals) const;

    // The power of ten of the first digit (0 for zero).
    int leadingPower() const;

    // "-12.50" with exactly Decimals decimals; no sign for zero.
    QString fixedText(int Decimals) const;
    // "-1.25E+20": the digits after the first behind the point.
    QString exponentText() const;

    // -1, 0 or 1 by value.
    static int compare(const DecimalNumber &A, const DecimalNumber &B);
};

} // namespace tamzo::rowcompare
