// The one key order of the row matching over plain values: per key type,
// values listed in SQL Server's ascending order come out strictly rising,
// and equal keys compare equal; then the comparison of a matched pair's
// columns with its difference map.

#include "rowmatch.h"

#include "valuetestsupport.h"

#include "dataaccess/datatypes.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>

#include <limits>

namespace tamzo::rowcompare {
namespace {

using namespace tamzo::data;
using namespace tamzo::rowcompare::testing;

QString describe(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex());
    return v.toString();
}

// One key column of the given kind; the key order of the two rows.
struct KeyType
{
    const char *name;
    const char *declared; // the column's declared type
    int fieldType;
    int precision;
    int scale;
    std::vector<QVariant> ascending; // in SQL Server's ascending order
    std::vector<std::pair<QVariant, QVariant>> equal;
    bool ignoreCase = false;
};

int compareKeys(const KeyOrder &order, const QVariant &a, const QVariant &b)
{
    const QList<QVariant> rowA{a};
    const QList<QVariant> rowB{b};
    return order.compare(ListValues(rowA), ListValues(rowB));
}

KeyOrder orderOf(const KeyType &t)
{
    KeyPart part;
    part.FieldIndex = 0;
    part.FieldType = t.fieldType;
    part.Kind = keyKindOf(QLatin1String(t.declared), QLatin1String(t.declared), t.fieldType, t.fieldType);
    part.Precision = t.precision;
    part.Scale = t.scale;
    part.Name = QStringLiteral("Key");
    return KeyOrder({part}, t.ignoreCase);
}

void checkOrder(const KeyType &t)
{
    const KeyOrder order = orderOf(t);
    for (std::size_t i = 0; i < t.ascending.size(); ++i) {
        for (std::size_t j = 0; j < t.ascending.size(); ++j) {
            const int expected = i == j ? 0 : (i < j ? 1 : 2);
            EXPECT_EQ(compareKeys(order, t.ascending[i], t.ascending[j]), expected)
                << t.name << ": " << describe(t.ascending[i]).toStdString() << " against "
                << describe(t.ascending[j]).toStdString();
        }
    }
    for (const auto &[a, b] : t.equal) {
        EXPECT_EQ(compareKeys(order, a, b), 0) << t.name << ": " << describe(a).toStdString() << " = "
                                               << describe(b).toStdString();
        EXPECT_EQ(compareKeys(order, b, a), 0) << t.name;
    }
}

TEST(KeyOrder, NumbersByValueNullFirst)
{
    const qlonglong max = std::numeric_limits<qlonglong>::max();
    const qlonglong min = std::numeric_limits<qlonglong>::min();
    const KeyType types[] = {
        {"int", "int", adInteger, 10, 255,
         {Null, QVariant(-5), QVariant(0), QVariant(7), QVariant(10), QVariant(100)},
         {{QVariant(7), QVariant(qlonglong(7))}}},
        {"bigint", "bigint", adBigInt, 19, 255,
         {Null, QVariant(min), QVariant(qlonglong(-1)), QVariant(qlonglong(0)), QVariant(max - 1), QVariant(max)},
         {{QVariant(max), QVariant(max)}}},
        // decimal arrives as text (the loaders cast it to varchar); its
        // declared type makes it a number.
        {"decimal as text", "decimal", adVarChar, 255, 255,
         {Null, text(u"-100.25"), text(u"-10.50"), text(u"-9.75"), text(u"-1.00"), text(u"-0.5"), text(u"0.00"),
          text(u"0.50"), text(u"2.00"), text(u"9.99"), text(u"10.00"), text(u"100.25"), text(u"1000")},
         {{text(u"1.50"), text(u"1.5")}, {text(u"-0.00"), text(u"0")}, {text(u"10"), text(u"10.000")}}},
        // An exact numeric read as one: equal at side A's scale.
        {"numeric(5,2)", "numeric", adNumeric, 5, 2,
         {Null, text(u"-999.99"), text(u"-1.01"), text(u"-1"), text(u"0"), text(u"1.5"), text(u"9.99"),
          text(u"10"), text(u"999.99")},
         {{text(u"1.50"), text(u"1.5")}, {text(u"1.004"), text(u"1.00")}}},
        {"money", "money", adCurrency, 19, 4,
         {Null, text(u"-922337203685477.5808"), text(u"-5.0000"), text(u"0.0000"), text(u"0.0001"),
          text(u"12.3400"), text(u"100.0000"), text(u"922337203685477.5807")},
         {{text(u"12.3400"), text(u"12.34")}}},
        {"float", "float", adDouble, 15, 255,
         {Null, QVariant(-1e300), QVariant(-1e10), QVariant(-0.5), QVariant(0.0), QVariant(0.1), QVariant(0.3),
          QVariant(2.0), QVariant(1e20), QVariant(1e300)},
         // Equal as the fixed-point texts of fifteen digits are.
         {{QVariant(0.1 + 0.2), QVariant(0.3)}}},
        {"real", "real", adSingle, 7, 255,
         {Null, QVariant(double(-2.5f)), QVariant(double(0.1f)), QVariant(double(0.2f)), QVariant(double(3.0f))},
         {{QVariant(double(0.1f)), QVariant(0.1)}}},
        {"bit", "bit", adBoolean, 255, 255, {Null, QVariant(false), QVariant(true)}, {{QVariant(true), QVariant(true)}}},
    };
    for (const KeyType &t : types)
        checkOrder(t);
}

TEST(KeyOrder, BinaryByteByBytePaddedWithZeros)
{
    checkOrder({"varbinary", "varbinary", adVarBinary, 255, 255,
                {Null, bytes(""), bytes("00"), bytes("0000"), bytes("01"), bytes("0100"), bytes("0101"), bytes("02"),
                 bytes("ff"), bytes("ff00")},
                {{bytes("0aff"), bytes("0AFF")}}});
}

TEST(KeyOrder, UniqueIdentifiersInSqlServerByteOrder)
{
    // The last six bytes weigh most, then the two before them (both from
    // their first byte), then the third, second and first groups, each
    // from its last byte.
    checkOrder({"uniqueidentifier", "uniqueidentifier", adGUID, 255, 255,
                {Null, text(u"{00000000-0000-0000-0000-000000000000}"),
                 text(u"{01000000-0000-0000-0000-000000000000}"), text(u"{00000001-0000-0000-0000-000000000000}"),
                 text(u"{00000000-0100-0000-0000-000000000000}"), text(u"{00000000-0001-0000-0000-000000000000}"),
                 text(u"{00000000-0000-0100-0000-000000000000}"), text(u"{00000000-0000-0001-0000-000000000000}"),
                 text(u"{00000000-0000-0000-0001-000000000000}"), text(u"{00000000-0000-0000-0100-000000000000}"),
                 text(u"{00000000-0000-0000-0000-000000000001}"), text(u"{00000000-0000-0000-0000-010000000000}"),
                 text(u"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}")},
                {{text(u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), text(u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}")}}});
}

TEST(KeyOrder, TextByCollationWithCaseAndAccents)
{
    // Case-sensitive keys: letters in alphabet order, an unaccented letter
    // before its accented forms, lower case before upper case of one word.
    checkOrder({"nvarchar, case counts", "nvarchar", adVarWChar, 255, 255,
                {Null, text(u""), text(u"a"), text(u"A"), text(u"\u00E1"), text(u"\u00C1"), text(u"ab"), text(u"Ab"),
                 text(u"AB"), text(u"b"), text(u"B"), text(u"e"), text(u"\u00E9"), text(u"f"), text(u"resume"),
                 text(u"r\u00E9sum\u00E9"), text(u"resumes"), text(u"z"), text(u"Z")},
                {{text(u"abc"), text(u"abc")}}});
    // IgnoreCase: the letters A to Z match their lower case; other letters
    // keep theirs.
    checkOrder({"varchar, case ignored", "varchar", adVarChar, 255, 255,
                {Null, text(u"a"), text(u"\u00E4"), text(u"\u00C4"), text(u"ab"), text(u"b"), text(u"e"),
                 text(u"\u00E9"), text(u"\u00C9"), text(u"resume"), text(u"R\u00C9SUM\u00C9"), text(u"resumes")},
                {{text(u"abc"), text(u"ABC")}, {text(u"Resume"), text(u"rESUME")}},
                true});
    // Without IgnoreCase the two spellings are two keys.
    const KeyOrder order = orderOf({"", "varchar", adVarChar, 255, 255, {}, {}});
    EXPECT_NE(compareKeys(order, text(u"abc"), text(u"ABC")), 0);
}

TEST(KeyOrder, DatesAndOffsetsByInstant)
{
    checkOrder({"datetime", "datetime", adDBTimeStamp, 23, 3,
                {Null, dateTime(1753, 1, 1), dateTime(1900, 1, 1), dateTime(2010, 5, 1, 13, 45),
                 dateTime(2010, 5, 1, 13, 45, 0, 1), dateTime(9999, 12, 31, 23, 59, 59, 997)},
                {{dateTime(2010, 5, 1), dateTime(2010, 5, 1)}}});
    // datetime2 as the server's text: all seven digits count, a date alone
    // is its midnight, a date-time value its milliseconds.
    checkOrder({"datetime2", "datetime2", adVarChar, 255, 255,
                {Null, text(u"0001-01-01"), text(u"2010-05-01 13:45:07.1234567"), text(u"2010-05-01 13:45:07.1234568"),
                 dateTime(2010, 5, 1, 13, 45, 7, 124), text(u"9999-12-31 23:59:59.9999999")},
                {{text(u"2010-05-01"), dateTime(2010, 5, 1)},
                 {text(u"2010-05-01 13:45:07.1230000"), text(u"2010-05-01T13:45:07.123")}}});
    // The instants rise while the texts fall.
    checkOrder({"datetimeoffset", "datetimeoffset", adVarChar, 255, 255,
                {Null, text(u"2024-01-01 10:00:00.0000000 +05:00"), text(u"2024-01-01 09:00:00.0000000 +02:00"),
                 text(u"2024-01-01 08:00:00.0000000 +00:00"), text(u"2024-01-01 08:00:00.0000001 +00:00"),
                 text(u"2024-01-01 02:00:00.0000000 -07:00")},
                {{text(u"2024-01-01 08:00:00.0000000 +00:00"), text(u"2024-01-01 08:00:00.0000000 +00:00")}}});
    // One instant under two offsets: two keys, as their texts differ.
    const KeyOrder order = orderOf({"", "datetimeoffset", adVarChar, 255, 255, {}, {}});
    EXPECT_NE(compareKeys(order, text(u"2024-01-01 10:00:00.0000000 +02:00"),
                          text(u"2024-01-01 08:00:00.0000000 +00:00")),
              0);
}

TEST(KeyOrder, KindsFromDeclaredTypesFirst)
{
    EXPECT_EQ(keyKindOf("decimal", "decimal", adVarChar, adVarChar), KeyKind::Number);
    EXPECT_EQ(keyKindOf("", "", adVarChar, adVarChar), KeyKind::Text);
    EXPECT_EQ(keyKindOf("", "money", adVarChar, adVarChar), KeyKind::Number);
    EXPECT_EQ(keyKindOf("int", "varchar", adInteger, adVarChar), KeyKind::Number);
    EXPECT_EQ(keyKindOf("DateTimeOffset", "datetimeoffset", adVarChar, adVarChar), KeyKind::DateTimeOffset);
    EXPECT_EQ(keyKindOf("timestamp", "timestamp", adLongVarBinary, adLongVarBinary), KeyKind::Binary);
    EXPECT_EQ(keyKindOf("hierarchyid", "hierarchyid", adVarWChar, adVarWChar), KeyKind::Text);
    EXPECT_EQ(keyKindOf("", "", adGUID, adGUID), KeyKind::Guid);
}

TEST(KeyOrder, ColumnsInTurnPassingOverChaptersAndDoubleNulls)
{
    KeyPart first;
    first.FieldIndex = 2;
    first.FieldType = adInteger;
    first.Kind = KeyKind::Number;
    KeyPart chapter;
    chapter.FieldIndex = 0;
    chapter.FieldType = adChapter;
    chapter.Kind = KeyKind::Other;
    KeyPart second;
    second.FieldIndex = 1;
    second.FieldType = adVarChar;
    second.Kind = KeyKind::Text;
    const KeyOrder order({first, chapter, second}, false);

    auto keys = [&](QList<QVariant> a, QList<QVariant> b) { return order.compare(ListValues(a), ListValues(b)); };
    EXPECT_EQ(keys({text(u"x"), text(u"a"), 1}, {text(u"y"), text(u"a"), 1}), 0) << "a chapter is passed over";
    EXPECT_EQ(keys({Null, text(u"b"), 1}, {Null, text(u"a"), 1}), 2) << "the second column decides";
    EXPECT_EQ(keys({Null, text(u"z"), 1}, {Null, text(u"a"), 2}), 1) << "the first column decides";
    EXPECT_EQ(keys({Null, Null, Null}, {Null, Null, Null}), 0) << "null on both sides is passed over";
    EXPECT_EQ(keys({Null, Null, 1}, {Null, text(u"a"), 1}), 1) << "a null key of side A comes first";
    EXPECT_EQ(keys({Null, text(u"a"), 1}, {Null, Null, 1}), 2) << "a null key of side B comes first";

    // A value that cannot be read as its kind names its column.
    try {
        keys({Null, text(u"a"), text(u"one")}, {Null, text(u"a"), 1});
        ADD_FAILURE() << "no error";
    } catch (const ColumnCompareError &e) {
        EXPECT_EQ(e.column(), QString()); // the column was given no name
    }
}

TEST(CompareFields, CountsMarksAndNamesTheDifferingColumns)
{
    std::vector<ComparedColumn> columns(6);
    const int positions[] = {0, 1, 2, 3, 4, 1030};
    const int types[] = {adInteger, adNumeric, adVarChar, adVarChar, adChapter, adInteger};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        columns[i].FieldIndex = positions[i];
        columns[i].TypeA = columns[i].TypeB = types[i];
        columns[i].PrecisionA = 5;
        columns[i].ScaleA = 2;
        columns[i].Name = QStringLiteral("C%1").arg(positions[i]);
    }
    QList<QVariant> a(1031);
    QList<QVariant> b(1031);
    a[0] = 1, b[0] = qlonglong(1);               // equal
    a[1] = text(u"1.50"), b[1] = text(u"1.5");   // equal as numeric(5,2)
    a[2] = text(u"abc"), b[2] = text(u"abd");    // differ
    a[3] = Null, b[3] = Null;                    // passed over
    a[4] = text(u"x"), b[4] = text(u"y");        // chapter: passed over
    a[1030] = 1, b[1030] = 2;                    // differs beyond the map

    TInfoArr info{};
    ModifiedColumns modified;
    modified.add(7); // emptied first
    ValueSettings settings;
    EXPECT_EQ(compareFields(columns, ListValues(a), ListValues(b), settings, info, modified), 2);
    EXPECT_EQ(modified.text(), QStringLiteral("|2| |1030| "));
    EXPECT_TRUE(modified.contains(2));
    EXPECT_FALSE(modified.contains(7));
    EXPECT_EQ(info[std::size_t(CalcColPos(2))], CalcColDiffPos(2));
    EXPECT_EQ(info[0], 0) << "the state byte is not set here";
    for (std::size_t i = 1; i < info.size(); ++i) {
        if (i != std::size_t(CalcColPos(2))) {
            EXPECT_EQ(info[i], 0) << i;
        }
    }

    // The bits accumulate over the rows of a table.
    b[2] = text(u"abc");
    a[0] = 5;
    EXPECT_EQ(compareFields(columns, ListValues(a), ListValues(b), settings, info, modified), 2);
    EXPECT_EQ(modified.text(), QStringLiteral("|0| |1030| "));
    EXPECT_EQ(info[std::size_t(CalcColPos(2))], CalcColDiffPos(2) | CalcColDiffPos(0));

    // A fixed-point value that is no number compares as it stands.
    a[1] = text(u"n/a"), b[1] = text(u"n/b");
    a[0] = 1;
    EXPECT_EQ(compareFields(columns, ListValues(a), ListValues(b), settings, info, modified), 2);
    EXPECT_EQ(modified.text(), QStringLiteral("|1| |1030| "));
}

} // namespace
} // namespace tamzo::rowcompare
