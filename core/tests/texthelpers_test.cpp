// Text, hexadecimal, quoting and naming routines, and the stream helpers.

#include "texthelpers.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

using namespace tamzo;

namespace {

// Reduces a comparator's result to -1, 0 or 1, so that the check of both directions compares signs
// and not magnitudes.
int sign(int v) { return (v > 0) - (v < 0); }

// Checks that `compare` is a strict weak order over `values` (here in fact
// a total order up to equal texts) and that std::sort with it leaves them
// ordered.
template <class Compare>
void expectConsistentOrder(std::vector<QString> values, Compare compare)
{
    for (const QString &a : values) {
        EXPECT_EQ(compare(a, a), 0) << a.toStdString();
        for (const QString &b : values) {
            EXPECT_EQ(sign(compare(a, b)), -sign(compare(b, a))) << a.toStdString() << " / " << b.toStdString();
            for (const QString &c : values) {
                if (compare(a, b) < 0 && compare(b, c) < 0) {
                    EXPECT_LT(compare(a, c), 0)
                        << a.toStdString() << " < " << b.toStdString() << " < " << c.toStdString();
                }
                // Equality has to carry over too, or a strict weak order fails: two texts equal to
                // a third must be equal to each other.
                if (compare(a, b) == 0 && compare(b, c) == 0) {
                    EXPECT_EQ(compare(a, c), 0);
                }
            }
        }
    }
    // The test must be < 0; with <= 0 equal items would each come before the other, which
    // std::sort does not allow.
    std::sort(values.begin(), values.end(), [&](const QString &a, const QString &b) { return compare(a, b) < 0; });
    for (std::size_t i = 1; i < values.size(); ++i)
        EXPECT_LE(compare(values[i - 1], values[i]), 0);
}

} // namespace

TEST(TextHelpers, ObjectAndPropertyTypeNames)
{
    struct Row
    {
        int value;
        const char *objectName;
    };
    // The table has 39 places: 35 to 37 are kept empty, 38 holds the last name and 39 is the first
    // code past the end. In its low seven bits -1 is 127, which finds nothing.
    const Row objects[] = {
        {0, "Table"}, {1, "View"}, {2, "Procedure"}, {7, "User Defined Data Type"}, {10, "Database Properties"},
        {11, "Full-Text Catalog"}, {22, "Remote Service Binding"}, {34, "Broker Priority"}, {35, ""}, {36, ""},
        {37, ""}, {38, "Login"}, {39, ""}, {40, ""}, {127, ""},
        // Only the low seven bits count.
        {129, "View"}, {128 + 38, "Login"}, {-1, ""},
    };
    for (const Row &r : objects)
        EXPECT_EQ(ObjectTypeName(r.value), QString::fromLatin1(r.objectName)) << r.value;

    const Row properties[] = {
        {0, "Column"}, {3, "Foreign Key"}, {6, "Constraint Column"}, {7, "Full Text Column"},
        {10, "Contract Message"}, {11, ""}, {15, ""}, {128 + 4, "Permission"},
    };
    for (const Row &r : properties)
        EXPECT_EQ(PropertyTypeName(r.value), QString::fromLatin1(r.objectName)) << r.value;
}

TEST(TextHelpers, PermissionAndTypeNames)
{
    const std::pair<const char *, const char *> permissions[] = {
        {"AL", "ALTER"}, {"ALED", "ALTER ANY DATABASE EVENT NOTIFICATION"},
        {"CRED", "CREATE DATABASE DDL EVENT NOTIFICATION"}, {"CRXS", "CREATE XML SCHEMA COLLECTION"},
        {"SL", "SELECT"}, {"TO", "TAKE OWNERSHIP"}, {"VWDS", "VIEW DATABASE STATE"},
        {"sl", ""}, {"SL ", ""}, {"", ""}, {"XX", ""},
    };
    for (const auto &[code, name] : permissions)
        EXPECT_EQ(PermissionTypeName(QString::fromLatin1(code)), QString::fromLatin1(name)) << code;

    const std::pair<int, const char *> types[] = {
        {34, "image"}, {56, "int"}, {189, "timestamp"}, {231, "nvarchar"}, {256, "sysname"}, {0, ""}, {57, ""},
    };
    for (const auto &[id, name] : types)
        EXPECT_EQ(GetTypeName(id), QString::fromLatin1(name)) << id;

    // Codes 1 to 7 are taken over as they are; -1 and 0 lie just below that range and 8 just above
    // it.
    const std::pair<int, TServerType> servers[] = {
        {0, stUnknown}, {1, stSQLServer}, {2, stSQLServer2005}, {7, stSQLServer2008}, {8, stUnknown}, {-1, stUnknown},
    };
    for (const auto &[code, type] : servers)
        EXPECT_EQ(GetCurServerType(code), type) << code;
    EXPECT_EQ(OracleDataTypeToRSType(12), 200);
}

TEST(TextHelpers, HexConversions)
{
    struct Row
    {
        const char *text;
        int value;
        const char *rest;
    };
    // "1f" gives 1 * 16 + 0, since a lower-case digit counts as 0. "A" alone is read as the high
    // digit, 10 * 16 = 160, and "G1" gives 0 * 16 + 1.
    const Row rows[] = {
        {"1F", 31, ""}, {"1f", 16, ""}, {"A", 160, ""}, {"", 0, ""}, {"FF0A", 255, "0A"}, {"G1", 1, ""},
    };
    for (const Row &r : rows) {
        QString text = QString::fromLatin1(r.text);
        EXPECT_EQ(HexToInt(text), r.value) << r.text;
        EXPECT_EQ(text, QString::fromLatin1(r.rest)) << r.text;
    }

    // An odd text gets a leading 0, so "ABC" is 0A BC. "ab" gives one byte of value 0 and not an
    // empty array, and the blanks and line ends around the digits are dropped.
    const std::pair<const char *, QByteArray> texts[] = {
        {"ABC", QByteArray("\x0A\xBC", 2)}, {"ab", QByteArray(1, 0)}, {"", QByteArray()},
        {" 0102\r\n", QByteArray("\x01\x02", 2)},
    };
    for (const auto &[text, expected] : texts)
        EXPECT_EQ(HexTextToBytes(QString::fromLatin1(text)), expected) << text;

    // The overload for bytes asks for two characters. After "7F" only "x" remains, so the next
    // call throws and must leave that rest as it was.
    QByteArray bytes("7Fx");
    EXPECT_EQ(HexToInt(bytes), 127);
    EXPECT_EQ(bytes, QByteArray("x"));
    EXPECT_THROW(HexToInt(bytes), std::out_of_range);
    EXPECT_EQ(bytes, QByteArray("x"));

    // An empty result tells a character that is no digit apart from "0", and lower-case "f" counts
    // as no digit.
    const std::pair<char16_t, const char *> binary[] = {
        {u'0', "0000"}, {u'5', "0101"}, {u'A', "1010"}, {u'F', "1111"}, {u'f', ""}, {u'G', ""},
    };
    for (const auto &[ch, text] : binary)
        EXPECT_EQ(CharToBinary(QChar(ch)), QString::fromLatin1(text));

    EXPECT_EQ(StringtoHex(QStringLiteral("A\n")), QStringLiteral("410A"));
    EXPECT_EQ(StringtoHex(QString(QChar(0x20AC))), QStringLiteral("20AC"));
    EXPECT_EQ(StringtoHex(QString()), QString());
}

TEST(TextHelpers, Quoting)
{
    EXPECT_EQ(QuotedStr(QStringLiteral("it's"), QLatin1Char('\'')), QStringLiteral("'it''s'"));
    EXPECT_EQ(QuotedStr(QStringLiteral("a\"b"), QLatin1Char('"')), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(QuotedStr(QString(), QLatin1Char('\'')), QStringLiteral("''"));

    EXPECT_EQ(DblQuoteStr(QStringLiteral("a\"b]'")), QStringLiteral("a\"\"b]'"));
    EXPECT_EQ(QuoteStr(QStringLiteral("O'Brien's")), QStringLiteral("O''Brien''s"));

    // Names between brackets: "]" doubled, nothing else touched.
    const std::pair<const char *, const char *> names[] = {
        {"Orders", "[Orders]"},      {"a]b", "[a]]b]"},       {"x]]", "[x]]]]]"},
        {"O'Brien", "[O'Brien]"},    {"[a]", "[[a]]]"},       {"a\"b", "[a\"b]"},
        {"]; DROP TABLE t; --", "[]]; DROP TABLE t; --]"}, {"", "[]"},
    };
    // In "x]]" both brackets are doubled before the outer pair is added, which makes five at the
    // end. A name that already has brackets is quoted again, as if they belonged to it.
    for (const auto &[name, quoted] : names)
        EXPECT_EQ(QuoteName(QString::fromLatin1(name)), QString::fromLatin1(quoted)) << name;
    EXPECT_EQ(BracketStr(QStringLiteral("a]b")), QStringLiteral("a]]b"));
}

TEST(TextHelpers, CommaText)
{
    struct Row
    {
        const char *text;
        QStringList items;
    };
    // Blanks part items as commas do, and blanks around a comma fold into it. Two commas in a row,
    // or a comma at the end, stand for an empty item. Inside double quotes commas and blanks are
    // text, and a quote that is never closed runs to the end.
    const Row rows[] = {
        {"", {}},
        {"a,b c", {"a", "b", "c"}},
        {" a , b ", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"x,y\",z", {"x,y", "z"}},
        {"\"a \"\"q\"\" b\"", {"a \"q\" b"}},
        {"\"open", {"open"}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(CommaTextToList(QString::fromLatin1(r.text)), r.items) << r.text;

    EXPECT_EQ(CommaSeparatedToQuoted(QStringLiteral("a,b c"), QLatin1Char('\'')), QStringLiteral("'a', 'b', 'c'"));
    // The text is parsed first, so the double quotes around "x y" are gone before the single ones
    // are put on; the apostrophe in the first item is then doubled.
    EXPECT_EQ(CommaSeparatedToQuoted(QStringLiteral("it's,\"x y\""), QLatin1Char('\'')),
              QStringLiteral("'it''s', 'x y'"));
    EXPECT_EQ(CommaSeparatedToQuoted(QString(), QLatin1Char('\'')), QString());
}

// A long name shortened for a file name: it fits the bytes given, keeps
// its start whole to the last character that fits (a character of two,
// three or four bytes, a surrogate pair, is never cut), ends in "~" and 8
// digits of the SHA-1 of the text given to hash, and two long names with
// one start still differ.
TEST(TextHelpers, LongNamesShortenedForFileNames)
{
    const QString latin = QString(300, u'a');
    const QString greek = QString(200, QChar(0x03B1));          // 2 bytes each
    const QString han = QString(100, QChar(0x4E2D));            // 3 bytes each
    const QString emoji = QStringLiteral("\U0001F600").repeated(80); // 4 bytes each
    struct Row
    {
        const char *name;
        QString text;
        qsizetype most;
        // True where the name fits and must come back unchanged, without a mark.
        bool kept;
    };
    // The mark takes 9 bytes. A limit of 250 leaves 241 for the name: 120 Greek letters, or 60
    // emoji with one byte unused. A limit of 247 leaves 238, of which 59 emoji use 236, so the
    // limit falls inside the next character.
    const Row rows[] = {
        {"short", QStringLiteral("dbo.orders"), 250, true},
        {"exactly at the limit", latin.left(250), 250, true},
        {"one byte over", latin.left(251), 250, false},
        {"long Latin", latin, 230, false},
        {"two-byte characters", greek, 250, false},
        {"three-byte characters", han, 250, false},
        {"surrogate pairs", emoji, 250, false},
        {"surrogate pairs, odd limit", emoji, 247, false},
        {"exactly at the limit in three-byte characters", han.left(80), 240, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString part = ShortFileNamePart(row.text, row.most, row.text);
        EXPECT_LE(part.toUtf8().size(), row.most);
        if (row.kept) {
            EXPECT_EQ(part, row.text);
            continue;
        }
        const QString mark = u'~' + QString::fromLatin1(QCryptographicHash::hash(row.text.toUtf8(),
                                                                                  QCryptographicHash::Sha1)
                                                            .toHex()
                                                            .left(8));
        ASSERT_TRUE(part.endsWith(mark)) << part.toStdString();
        const QString start = part.chopped(mark.size());
        EXPECT_TRUE(row.text.startsWith(start));
        // Whole characters, and no room left for the next one.
        EXPECT_FALSE(start.back().isHighSurrogate());
        // at() stays in range: the whole name is over the limit and the start is within it, so at
        // least one character was cut off. A high surrogate means that this character takes two
        // units.
        const qsizetype next = row.text.at(start.size()).isHighSurrogate() ? 2 : 1;
        EXPECT_GT(row.text.left(start.size() + next).toUtf8().size() + mark.size(), row.most);
    }
    // Long names with one start, and the text hashed given apart.
    const QString one = ShortFileNamePart(latin + u'1', 250, latin + u'1');
    // The two names differ at character 301, far behind the cut, so the hash alone tells them
    // apart.
    const QString two = ShortFileNamePart(latin + u'2', 250, latin + u'2');
    EXPECT_NE(one, two);
    EXPECT_EQ(one.chopped(9), two.chopped(9));
    // The name is the same in both calls; the digits must follow the third argument and not the
    // name shown.
    EXPECT_NE(ShortFileNamePart(latin, 250, QStringLiteral("dbo/x")),
              ShortFileNamePart(latin, 250, QStringLiteral("dbo-x")));
}

TEST(TextHelpers, FileNamesPathsAndLowerCase)
{
    EXPECT_EQ(FixFileName(QStringLiteral("a:b?c"), QStringLiteral("_")), QStringLiteral("a_b_c"));
    EXPECT_EQ(FixFileName(QStringLiteral("\\<>:\"|/*?'x"), QString()), QStringLiteral("x"));
    EXPECT_EQ(FixFileName(QStringLiteral("dbo/t*"), QStringLiteral("--")), QStringLiteral("dbo--t--"));
    EXPECT_EQ(FixFileName(QStringLiteral("../x"), QString()), QStringLiteral("..x"));
    // A QString knows its length, so U+0000 can stand in the middle of a name and has to be
    // replaced like the others.
    EXPECT_EQ(FixFileName(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), QStringLiteral("_")),
              QStringLiteral("a_b"));

    // An empty path stays empty; a slash added to it would name the root directory.
    EXPECT_EQ(AddBackslash(QString()), QString());
    EXPECT_EQ(AddBackslash(QStringLiteral("/tmp")), QStringLiteral("/tmp/"));
    EXPECT_EQ(AddBackslash(QStringLiteral("/tmp/")), QStringLiteral("/tmp/"));
    EXPECT_EQ(AddBackslash(QStringLiteral("C:\\x\\")), QStringLiteral("C:\\x\\"));

    EXPECT_EQ(Lower(QStringLiteral("A B"), true, true), QStringLiteral("ab"));
    EXPECT_EQ(Lower(QStringLiteral("A B"), false, true), QStringLiteral("AB"));
    EXPECT_EQ(Lower(QStringLiteral("A B"), true, false), QStringLiteral("a b"));
    EXPECT_EQ(Lower(QStringLiteral("ÄÖ\tX"), true, true), QStringLiteral("äö\tx"));
}

// Lower-casing keeps the length, so that a position found in the lower-cased
// copy is the same position in the text: U+0130 (capital I with dot above),
// whose lower case is "i" and a combining dot, stays one unit; a surrogate
// pair stays as it is.
TEST(TextHelpers, LowerKeepsTheLength)
{
    // The text has 10 units, two of them for U+1D400. With U+0130 kept as one unit, "dbo" stays at
    // index 3 in both texts.
    const QString text = QStringLiteral("\u0130X dbo.\U0001D400\u0130");
    const QString lower = Lower(text, true, false);
    EXPECT_EQ(lower.size(), text.size());
    EXPECT_EQ(lower, QStringLiteral("\u0130x dbo.\U0001D400\u0130"));
    EXPECT_EQ(lower.indexOf(QStringLiteral("dbo")), text.indexOf(QStringLiteral("dbo")));
    EXPECT_EQ(Lower(QStringLiteral("\u0130 A"), true, true), QStringLiteral("\u0130a"));
    for (char16_t c : {u'A', u'Z', u'\u00C4', u'\u0130', u'\u212A', u'a', u'1', u' '})
        EXPECT_EQ(LowerChar(c), QChar::toLower(c)) << int(c);
}

TEST(TextHelpers, CompareStringByCollatingAlphabet)
{
    struct Row
    {
        QString a, b;
        int expected;
    };
    // Punctuation comes first, then digits, then letters, each small letter just before its
    // capital. The first difference decides, so "aB" comes before "Ab". "%" is not in the alphabet
    // and sorts before everything that is.
    const Row rows[] = {
        {"a", "A", -1},  {"A", "a", 1},  {"ab", "a", 1},   {"a", "ab", -1}, {"%", "&", -1},
        {" ", "'", -1},  {"0", "a", -1}, {"Z", "9", 1},    {"z", "Z", -1},  {">", "0", -1},
        {"", "", 0},     {"abc", "abc", 0}, {"aB", "Ab", -1},
    };
    for (const Row &r : rows)
        EXPECT_EQ(CompareString(r.a, r.b), r.expected) << r.a.toStdString() << " / " << r.b.toStdString();

    // Characters outside the alphabet: ordered, and the same both ways.
    EXPECT_EQ(CompareString(QStringLiteral("%"), QStringLiteral("é")), -CompareString(QStringLiteral("é"), QStringLiteral("%")));
    // Both characters are outside the alphabet, so their codes decide, 0x25 before 0xE9; a 0 here
    // would make different texts equal.
    EXPECT_NE(CompareString(QStringLiteral("%"), QStringLiteral("é")), 0);

    expectConsistentOrder({"", "a", "A", "ab", "aB", "b", "B", "%", "é", "€", "%a", "éa", "0", "9", " ", "-x",
                           "~", "a%", "aé"},
                          CompareString);
}

TEST(TextHelpers, CompareStringsItemByItem)
{
    struct Row
    {
        QString a, b;
        int expected;
    };
    // Items are compared in lower case first, and their codes settle a tie, "Y" (0x59) before "y"
    // (0x79). The first list sets how many items are compared, so "a" equals "a,b", and an empty
    // first list gives 0.
    const Row rows[] = {
        {"x,Y", "x,y", -1}, {"x,y", "x,Y", 1},  {"a", "a,b", 0},  {"a", "b", -1},
        {"B", "a", 1},      {"a,B", "a,c", -1}, {"\"a,b\"", "\"a,c\"", -1}, {"", "x", 0},
    };
    for (const Row &r : rows)
        EXPECT_EQ(CompareStrings(r.a, r.b), r.expected) << r.a.toStdString() << " / " << r.b.toStdString();

    EXPECT_THROW(CompareStrings(QStringLiteral("a,b"), QStringLiteral("a")), std::out_of_range);

    // As the sorting callers use it: each value quoted as one item.
    auto quoted = [](const QString &s) { return QLatin1Char('"') + DblQuoteStr(s) + QLatin1Char('"'); };
    std::vector<QString> keys;
    for (const char *name : {"a", "A", "b", "B", "a,b", "a b", "x\"y", "", "ab", "Ab"})
        keys.push_back(quoted(QString::fromUtf8(name)));
    expectConsistentOrder(keys, CompareStrings);
}

TEST(TextHelpers, FileStreams)
{
    // The directory is removed with its files when dir goes out of scope, also after a failed
    // ASSERT.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.sql"));
    const QString text = QStringLiteral("A") + QChar(0x20AC);
    {
        auto stream = CreateFileStream(path, true);
        WriteToStream(*stream, text, true);
        ASSERT_TRUE(stream->commit());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // FF FE is the mark written by CreateFileStream, 41 00 the letter and AC 20 the euro sign, low
    // byte first.
    EXPECT_EQ(file.readAll(), QByteArray::fromHex("FFFE4100AC20"));
    // The same QFile object is opened again below, and open() fails on one that is still open.
    file.close();

    // A stream given up before its commit leaves the earlier file whole and
    // nothing beside it.
    {
        auto stream = CreateFileStream(path, false);
        WriteToStream(*stream, QStringLiteral("cut o"), false);
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray::fromHex("FFFE4100AC20"));
    file.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.sql")});

    {
        auto stream = CreateFileStream(path, false); // replaces the file
        WriteToStream(*stream, QStringLiteral("abc"), false);
        ASSERT_TRUE(stream->commit());
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("abc"));

    // A missing directory shows when the stream is created, so a caller gets either an open stream
    // or an exception.
    EXPECT_THROW(CreateFileStream(dir.filePath(QStringLiteral("missing/x.sql")), false), std::runtime_error);
}

TEST(TextHelpers, StreamsAndByteVariants)
{
    QBuffer source;
    source.open(QIODevice::ReadWrite);
    // The write leaves the position at the end, so StreamToVariant has to go back to the start to
    // find the three bytes. The zero byte in the middle needs the explicit length.
    source.write("\x01\x00\xFF", 3);
    QVariant value;
    StreamToVariant(source, value);
    EXPECT_EQ(value.typeId(), QMetaType::QByteArray);
    EXPECT_EQ(value.toByteArray(), QByteArray("\x01\x00\xFF", 3));

    QBuffer target;
    target.open(QIODevice::ReadWrite);
    target.write("abcdef");
    // Two bytes replace six: a size of 2 shows that nothing of "abcdef" is left, and position 0
    // lets the next read start at the beginning.
    VariantToStream(QVariant(QByteArray("xy")), target);
    EXPECT_EQ(target.size(), 2);
    EXPECT_EQ(target.pos(), 0);
    EXPECT_EQ(target.readAll(), QByteArray("xy"));

    // QVariant could convert the string, but only a real byte array is accepted.
    EXPECT_THROW(VariantToStream(QVariant(QStringLiteral("xy")), target), std::invalid_argument);
}
