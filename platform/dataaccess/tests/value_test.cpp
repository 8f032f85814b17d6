/*
 * Checks what a Value gives when read as text, integer, double, date-time or variant, and that an
 * unusable value is reported through the ok flag instead of an exception. A table of values drives
 * the plain conversions; date parsing, variant round trips, equality across kinds and narrowing to
 * int follow.
 */
#include "dataaccess/value.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tamzo::data;

namespace {

TEST(Value, ConversionsOfEachKind)
{
    // Where a flag is false, the number beside it is still compared: a failed conversion must
    // return 0.
    struct Case
    {
        Value value;
        const char *text;
        qint64 integer;
        bool integerOk;
        double number;
        bool numberOk;
    };
    // Fractions round to the nearest integer, so .5 gives 1 and -.25 gives 0. The 20-digit decimal
    // exceeds qint64 and fails as an integer, yet still converts to double.
    const Case cases[] = {
        {Value(), "", 0, false, 0, false},
        {Value::nullOf(Value::Integer), "", 0, false, 0, false},
        {Value::fromBool(true), "True", 1, true, 1, true},
        {Value(std::numeric_limits<qint64>::min()), "-9223372036854775808", std::numeric_limits<qint64>::min(), true,
         -9223372036854775808.0, true},
        {Value::fromDecimal(QStringLiteral(".5")), "0.5", 1, true, 0.5, true},
        {Value::fromDecimal(QStringLiteral("-.25")), "-0.25", 0, true, -0.25, true},
        {Value::fromDecimal(QStringLiteral("-12.3400")), "-12.3400", -12, true, -12.34, true},
        {Value::fromDecimal(QStringLiteral("12345678901234567890.123456789")), "12345678901234567890.123456789", 0, false,
         12345678901234567890.123456789, true},
        {Value(0.1), "0.1", 0, true, 0.1, true},
        {Value(QStringLiteral(" 42 ")), " 42 ", 42, true, 42, true},
        {Value(QStringLiteral("abc")), "abc", 0, false, 0, false},
        {Value(QByteArray("\x01\xab", 2)), "0x01AB", 0, false, 0, false},
        {Value(QDateTime(QDate(2010, 5, 1), QTime(13, 45, 7, 5), Qt::UTC)), "2010-05-01 13:45:07.005", 0, false, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(describe(c.value).toStdString());
        EXPECT_EQ(c.value.toString(), QString::fromUtf8(c.text));
        // Starts as the opposite of the expected flag, so a conversion that never sets it fails
        // the test.
        bool ok = !c.integerOk;
        EXPECT_EQ(c.value.toInt64(&ok), c.integer);
        EXPECT_EQ(ok, c.integerOk);
        ok = !c.numberOk;
        EXPECT_DOUBLE_EQ(c.value.toDouble(&ok), c.number);
        EXPECT_EQ(ok, c.numberOk);
    }
}

TEST(Value, DateTimesAreReadFieldByFieldAndVariantsRoundTrip)
{
    const QDateTime expected(QDate(2021, 3, 28), QTime(2, 30, 0, 250), Qt::UTC); // a local-time gap in much of Europe
    for (const char *text : {"2021-03-28 02:30:00.250", "2021-03-28T02:30:00.250"}) {
        bool ok = false;
        EXPECT_EQ(Value(QString::fromLatin1(text)).toDateTime(&ok), expected) << text;
        EXPECT_TRUE(ok);
    }
    // February 30 must be refused, not rolled over into March.
    bool ok = true;
    EXPECT_FALSE(Value(QStringLiteral("2021-02-30")).toDateTime(&ok).isValid());
    EXPECT_FALSE(ok);

    // The byte array needs its explicit length, since it begins with a zero byte.
    const Value values[] = {Value(), Value::fromBool(false), Value(qint64(7)), Value(2.5), Value(QStringLiteral("x")),
                            Value(QByteArray("\0z", 2)), Value(expected)};
    for (const Value &v : values)
        EXPECT_TRUE(Value::fromVariant(v.toVariant()) == v) << describe(v).toStdString();
    EXPECT_FALSE(Value(1) == Value(QStringLiteral("1"))); // same text, other kind
    // Plain truncation to 32 bits would give -1 here, not 0.
    EXPECT_EQ(Value(std::numeric_limits<qint64>::max()).toInt(&ok), 0);
    EXPECT_FALSE(ok);
}

} // namespace
