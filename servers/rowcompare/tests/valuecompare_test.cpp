// The value rules of the data comparison over plain values: one table of
// CompareFieldData cases per family of field types, the fixed-point texts
// and the hexadecimal text of binary values.

#include "valuecompare.h"

#include "valuetestsupport.h"

#include "dataaccess/datatypes.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>

#include <cmath>
#include <limits>
#include <optional>

namespace tamzo::rowcompare {
namespace {

using namespace tamzo::data;
using namespace tamzo::rowcompare::testing;

// One call of CompareFieldData with its settings. The trailing members have defaults, so a row
// names them only when its outcome depends on case or on the null option.
struct Case
{
    const char *name;
    QVariant source;
    QVariant target;
    // The two types are separate because they may differ: a character type on the target side
    // alone is enough for the character rules.
    int srcType;
    int targetType;
    // 0 means equal, 1 that the source orders first and 2 that the target does, with null after
    // any value. For some kinds 1 or 2 says no more than "different", as with binary values of
    // equal length.
    int expected;
    bool ignoreCase = false;
    // Has three states: true or false is the answer the option gives, while unset also demands
    // that the comparison never asks for it.
    std::optional<bool> matchNull = std::nullopt;
};

void check(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        ValueSettings settings;
        settings.IgnoreCase = c.ignoreCase;
        int asked = 0;
        // A callback instead of a plain value, which lets the test count the reads. It captures
        // the locals of this iteration by reference, so it must not be called after the iteration
        // ends.
        settings.MatchNullToEmptyString = [&] {
            ++asked;
            // An unset option still answers false, so an unwanted read shows up in the count below
            // and not as an exception.
            return c.matchNull.value_or(false);
        };
        // Lies outside the results 0, 1 and 2, so a call that throws also fails the comparison of
        // the result.
        int result = -99;
        // Catching the exception here lets the remaining cases of the table run.
        EXPECT_NO_THROW(result = CompareFieldData(c.source, c.target, c.srcType, c.targetType, settings)) << c.name;
        EXPECT_EQ(result, c.expected) << c.name;
        // The option is read only when a character value differs.
        if (!c.matchNull) {
            EXPECT_EQ(asked, 0) << c.name;
        }
    }
}

// The largest value and its neighbour must stay apart: as doubles both would round to
// 9223372036854775808 and compare equal. With 10 against 9 the expected 2 rules out text order,
// where "10" comes before "9" and the result would be 1.
TEST(CompareFieldData, BigIntegersCompareAs64BitIntegers)
{
    const qlonglong max = std::numeric_limits<qlonglong>::max();
    check({
        {"null source", Null, QVariant(qlonglong(5)), adBigInt, adBigInt, 2},
        {"null target", QVariant(qlonglong(5)), Null, adBigInt, adBigInt, 1},
        {"largest value on both sides", QVariant(max), QVariant(max), adBigInt, adBigInt, 0},
        {"largest against one less", QVariant(max), QVariant(max - 1), adBigInt, adBigInt, 2},
        {"negative first", QVariant(qlonglong(-1)), QVariant(qlonglong(1)), adBigInt, adBigInt, 1},
        {"numbers, not texts", QVariant(qlonglong(10)), QVariant(qlonglong(9)), adBigInt, adBigInt, 2},
        {"unsigned beyond 64-bit signed", QVariant(QStringLiteral("18446744073709551615")),
         QVariant(QStringLiteral("18446744073709551614")), adUnsignedBigInt, adUnsignedBigInt, 0},
        {"unsigned, smaller one", QVariant(QStringLiteral("1")), QVariant(QStringLiteral("18446744073709551615")),
         adUnsignedBigInt, adUnsignedBigInt, 1},
    });
}

// Texts go by character code: "ABC" against "abc" gives 1 because A is 65 and a is 97. Ignoring
// case makes these two equal but leaves U+00C4 before U+00E4. The target picks the reading:
// against the double 1.0 the integer source 1 counts as 0, and 0 before 1.0 gives 1. Differing
// byte arrays give 1 here, but 2 under the binary field types.
TEST(CompareFieldData, VariantsCompareByTheKindOfTheTarget)
{
    check({
        {"null source", Null, text(u"a"), adVariant, adVariant, 2},
        {"null target", text(u"a"), Null, adVariant, adVariant, 1},
        {"strings ordinally", text(u"abc"), text(u"abd"), adVariant, adVariant, 1},
        {"strings, greater", text(u"b"), text(u"a"), adVariant, adVariant, 2},
        {"case counts", text(u"ABC"), text(u"abc"), adVariant, adVariant, 1},
        {"case ignored", text(u"ABC"), text(u"abc"), adVariant, adVariant, 0, true},
        {"accented letters keep their case", text(u"\u00C4"), text(u"\u00E4"), adVariant, adVariant, 1, true},
        {"integers", QVariant(4), QVariant(5), adVariant, adVariant, 1},
        {"equal integers", QVariant(qlonglong(5)), QVariant(5), adVariant, adVariant, 0},
        {"doubles", QVariant(2.5), QVariant(1.5), adVariant, adVariant, 2},
        {"dates", dateTime(2010, 1, 1), dateTime(2011, 1, 1), adVariant, adVariant, 1},
        {"byte arrays differ", bytes("01"), bytes("02"), adVariant, adVariant, 1},
        {"byte arrays equal", bytes("01ff"), bytes("01FF"), adVariant, adVariant, 0},
        {"booleans differ", QVariant(true), QVariant(false), adVariant, adVariant, 1},
        {"booleans equal", QVariant(true), QVariant(true), adVariant, adVariant, 0},
        {"an integer against a double reads as zero", QVariant(1), QVariant(1.0), adVariant, adVariant, 1},
    });
}

// Length decides first, so 01 against 0102 gives 1. At equal length a difference gives 2 whichever
// side is larger, so the result cannot be used to sort such values. A text source equals the bytes
// whose hexadecimal digits it spells.
TEST(CompareFieldData, BinaryValuesShorterFirstAndUnorderedBytes)
{
    check({
        {"null source", Null, bytes("01"), adVarBinary, adVarBinary, 2},
        {"null target", bytes("01"), Null, adVarBinary, adVarBinary, 1},
        {"shorter source", bytes("01"), bytes("0102"), adVarBinary, adVarBinary, 1},
        {"longer source", bytes("0102"), bytes("01"), adBinary, adBinary, 2},
        {"a differing byte", bytes("01"), bytes("02"), adVarBinary, adVarBinary, 2},
        {"the same differing byte reversed", bytes("02"), bytes("01"), adLongVarBinary, adLongVarBinary, 2},
        {"equal", bytes("0aff"), bytes("0AFF"), adVarBinary, adVarBinary, 0},
        {"a text against its bytes", text(u"AB"), bytes("ab"), adVarBinary, adVarBinary, 0},
    });
}

// Rows whose values differ set the null option, since it may be read there; equal values and two
// typed nulls leave it unset and so prove that it is not. The option joins null with the empty
// text only: null against "x" stays 2 even when it is true. In the last row 5 is compared as the
// text "5", which comes before "6".
TEST(CompareFieldData, CharacterValuesAndNullAgainstEmpty)
{
    check({
        {"equal", text(u"abc"), text(u"abc"), adVarChar, adVarChar, 0},
        {"case counts", text(u"abc"), text(u"ABC"), adVarChar, adVarChar, 2, false, false},
        {"case ignored", text(u"abc"), text(u"ABC"), adVarChar, adVarChar, 0, true, false},
        {"umlauts differ even ignoring case", text(u"\u00C4"), text(u"\u00E4"), adVarWChar, adVarWChar, 1, true,
         false},
        {"null and empty match", Null, text(u""), adVarChar, adVarChar, 0, false, true},
        {"empty and null match", text(u""), Null, adChar, adChar, 0, false, true},
        {"null orders after empty", Null, text(u""), adVarChar, adVarChar, 2, false, false},
        {"empty before null", text(u""), Null, adWChar, adWChar, 1, false, false},
        {"null after a value", Null, text(u"x"), adLongVarChar, adLongVarChar, 2, false, true},
        {"a typed null and empty match", typedNull<QString>(), text(u""), adVarChar, adVarChar, 0, false, true},
        {"a typed null orders after empty", typedNull<QString>(), text(u""), adVarWChar, adVarWChar, 2, false,
         false},
        {"empty before a typed null", text(u""), typedNull<QString>(), adVarChar, adVarChar, 1, false, false},
        {"two typed nulls", typedNull<QString>(), typedNull<QString>(), adVarChar, adVarChar, 0},
        {"a character target type is enough", QVariant(5), text(u"6"), adInteger, adVarChar, 1, false, false},
    });
}

// Null has to be tested before the value is read, or a typed null integer would equal 0 instead of
// ordering after it. Number and text are equal when they match, as 12 and "12" do; against "x" the
// text "12" comes first and gives 1. For fixed-point texts "10.00" comes before "9.00" because the
// first characters 1 and 9 decide.
TEST(CompareFieldData, OtherTypesCompareTheValues)
{
    check({
        {"integers equal", QVariant(5), QVariant(qlonglong(5)), adInteger, adInteger, 0},
        {"integers less", QVariant(1), QVariant(2), adInteger, adInteger, 1},
        {"integers greater", QVariant(2), QVariant(1), adSmallInt, adSmallInt, 2},
        {"null source", Null, QVariant(1), adInteger, adInteger, 2},
        {"null target", QVariant(1), Null, adInteger, adInteger, 1},
        // A typed null holds its type's empty value and is still null.
        {"a typed null before zero", typedNull<qlonglong>(), QVariant(qlonglong(0)), adInteger, adInteger, 2},
        {"zero before a typed null", QVariant(qlonglong(0)), typedNull<qlonglong>(), adInteger, adInteger, 1},
        {"two typed null integers", typedNull<qlonglong>(), typedNull<qlonglong>(), adInteger, adInteger, 0},
        {"a typed null double before zero", typedNull<double>(), QVariant(0.0), adDouble, adDouble, 2},
        {"false before a typed null bit", QVariant(false), typedNull<bool>(), adBoolean, adBoolean, 1},
        {"dates", dateTime(2010, 5, 1, 13, 45), dateTime(2010, 5, 1, 13, 45, 0, 1), adDBTimeStamp, adDBTimeStamp, 1},
        {"equal dates", dateTime(2010, 5, 1), dateTime(2010, 5, 1), adDBTimeStamp, adDBTimeStamp, 0},
        {"bits", QVariant(false), QVariant(true), adBoolean, adBoolean, 1},
        {"unique identifiers as texts", text(u"{0A}"), text(u"{0a}"), adGUID, adGUID, 1},
        // The row comparisons hand fixed-point texts over as texts: the
        // answer of two differing texts is their text order.
        {"fixed-point texts equal", text(u"1.50"), text(u"1.50"), adNumeric, adNumeric, 0},
        {"fixed-point texts in text order", text(u"10.00"), text(u"9.00"), adNumeric, adNumeric, 1},
        {"a number against its text", QVariant(12), text(u"12"), adInteger, adInteger, 0},
        {"a text that is no number compares as text", QVariant(12), text(u"x"), adInteger, adInteger, 1},
    });
}

// Rounding goes to the scale, so 99.995 becomes 100.00, and a result of zero loses its sign. When
// the integer digits exceed the precision, the form changes to an exponent with that many
// significant digits: 123456789 at precision 5 gives 1.2346E+08 and the scale plays no part. The
// money and 38-digit rows have more digits than a double can hold, so texts must keep their digits
// exactly.
TEST(FixedPointText, SidePrecisionAndScale)
{
    const struct
    {
        const char *name;
        QVariant value;
        int precision;
        int scale;
        const char *expected;
    } cases[] = {
        {"a double", QVariant(1.5), 5, 2, "1.50"},
        {"a numeric text", text(u"1.5"), 5, 2, "1.50"},
        {"the same value with more zeros", text(u"1.500"), 5, 2, "1.50"},
        {"half away from zero", text(u"2.345"), 10, 2, "2.35"},
        {"negative half away from zero", text(u"-2.345"), 10, 2, "-2.35"},
        {"no negative zero", text(u"-0.004"), 10, 2, "0.00"},
        {"rounding carries", text(u"99.995"), 5, 2, "100.00"},
        {"an integer", QVariant(qlonglong(42)), 10, 0, "42"},
        {"money", text(u"12.3400"), 19, 4, "12.3400"},
        {"money with negative value", text(u"-922337203685477.5808"), 19, 4, "-922337203685477.5808"},
        {"fifteen digits of a double, 18 decimals for scale 255", QVariant(1.0 / 3.0), 15, 255,
         "0.333333333333333000"},
        {"more integer digits than the precision", QVariant(qlonglong(123456789)), 5, 2, "1.2346E+08"},
        {"38 digits are kept", text(u"12345678901234567890123456789012345678"), 38, 0,
         "12345678901234567890123456789012345678"},
        {"an exponent in the text", text(u"1.25E+2"), 10, 1, "125.0"},
    };
    // An exception from one row would end this test at once, unlike in check, and the later rows
    // would not run.
    for (const auto &c : cases)
        EXPECT_EQ(FixedPointText(c.value, c.precision, c.scale), QString::fromLatin1(c.expected)) << c.name;

    // Null has no fixed-point text and raises an error instead of giving an empty one, so a caller
    // must deal with null beforehand.
    EXPECT_THROW(FixedPointText(Null, 10, 2), ValueError);
    EXPECT_THROW(FixedPointText(text(u"abc"), 10, 2), ValueError);
    EXPECT_THROW(FixedPointText(bytes("01"), 10, 2), ValueError);
    // Not a number arrives as an ordinary double, so testing the type of the value alone would let
    // it through.
    EXPECT_THROW(FixedPointText(QVariant(std::nan("")), 10, 2), ValueError);
}

// Each byte gives two digits, so the leading 00 is kept.
TEST(ConvertBinaryToHex, UpperCaseDigitsOfByteArraysOnly)
{
    EXPECT_EQ(ConvertBinaryToHex(bytes("00ab")), QStringLiteral("00AB"));
    // An empty array and a value of another type give the same answer, so the result alone cannot
    // tell them apart.
    EXPECT_EQ(ConvertBinaryToHex(QVariant(QByteArray())), QString());
    // A text is not passed through, even when it already consists of hexadecimal digits.
    EXPECT_EQ(ConvertBinaryToHex(text(u"00AB")), QString());
    EXPECT_EQ(ConvertBinaryToHex(Null), QString());
    EXPECT_EQ(ConvertBinaryToHex(QVariant(12)), QString());
}

} // namespace
} // namespace tamzo::rowcompare
