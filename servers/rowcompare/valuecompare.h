#pragma once
// Comparing and converting single field values of a data comparison.
//
// Values are QVariants as the loaders deliver them (GetFieldValue): an
// invalid QVariant for NULL, qlonglong and double for numbers, QString for
// text and for exact numerics ("-12.3400"), QDateTime for date-times, bool
// for bits and QByteArray for binary data. Field types are the codes of
// fieldtypes.h.
//
// Results of two values follow the row matching: 0 equal, 1 the side A
// value (Source) orders first, 2 the side B value (Target) orders first.
//
// Nothing here holds state; conversions that cannot be done raise
// ValueError.

#include <QString>
#include <QVariant>

#include <functional>
#include <stdexcept>

namespace tamzo::rowcompare {

// A value that cannot be read or converted as asked.
class ValueError : public std::runtime_error
{
public:
    explicit ValueError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// What a value comparison reads besides the values.
struct ValueSettings
{
    // Option "IgnoreDataCase": the letters A to Z compare as a to z.
    bool IgnoreCase = false;
    // Option "MatchNullToEmptyString", asked only when a character value
    // differs; unset reads false.
    std::function<bool()> MatchNullToEmptyString;
};

bool isNullValue(const QVariant &Value);
// Values of the integer types (an unsigned 64-bit value only while it fits
// the signed range) and of the floating-point types.
bool isIntegerValue(const QVariant &Value);
bool isDoubleValue(const QVariant &Value);

// Text with the letters A to Z lowered (no other character changes).
QString asciiLower(const QString &Text);

// The bytes of a byte-array value as upper-case hexadecimal digits, two
// per byte, high nibble first; "" for any other value.
QString ConvertBinaryToHex(const QVariant &BinData);

// The value as fixed-point text: rounded half away from zero to
// `Precision` significant digits and `Scale` decimals, written with "."
// and exactly `Scale` decimals ("-1.50"); a value with more integer digits
// than `Precision` is written in exponent form ("1.2345E+20"). A precision
// outside 1 to 38 sets no limit of digits; a scale above 38 (the loaders'
// 255 for floating-point fields) means 18 decimals. Numbers, numeric texts
// and dates (as day numbers) convert; NULL and anything else raise.
QString FixedPointText(const QVariant &Value, int Precision, int Scale);

// The comparison of two field values by the rules of SrcType (see
// fieldtypes.h): 0 equal, 1 or 2 when they differ (the order between
// differing values is that of the rules, not necessarily the values'
// own). Raises ValueError where the rules give no answer.
int CompareFieldData(const QVariant &Source, const QVariant &Target, int SrcType, int TargetType,
                     const ValueSettings &Settings);

// The text of a value as the comparisons read it: numbers in decimal with
// ".", booleans "True"/"False", dates in the data file's date form; raises
// for byte arrays.
QString valueText(const QVariant &Value);

// Variant ordering: numbers by value, texts ordinally, dates by time, a
// text against a number or a date read as one. -1, 0 or 1; raises for
// byte arrays and for texts that cannot be read as the other value.
int variantCompare(const QVariant &A, const QVariant &B);

} // namespace tamzo::rowcompare
