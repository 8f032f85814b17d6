// The report data reader: the file form the displays write, read back by
// field name and grouped by OID; malformed files named with their line.

#include "reportdata.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tamzo;

namespace {

// FF FE and the UTF-16LE bytes of Text.
QByteArray utf16File(const QString &Text, bool Mark = true)
{
    // The explicit length keeps both mark bytes and nothing else. With Mark false the text starts
    // at byte 0, which is how the missing-mark case is made.
    QByteArray bytes = Mark ? QByteArray("\xFF\xFE", 2) : QByteArray();
    for (QChar c : Text) {
        // Low byte first, then high byte, so "A" (0x0041) goes out as 41 00. A character beyond
        // the first 65536 is already two QChars and is written as two such pairs.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Every row as its fields joined by "|", each field's form marked: "q:"
// quoted, "p:" plain, "e:" empty.
QStringList shape(const ReportTable &Table)
{
    QStringList out;
    for (const auto &row : Table.rows) {
        QStringList fields;
        // The form is shown beside the text because a quoted empty field and a field with nothing
        // between its separators both have empty text; only "q:" against "e:" tells them apart.
        for (const ReportField &f : row)
            fields << QLatin1String(f.form == ReportField::Quoted ? "q:" : f.form == ReportField::Plain ? "p:" : "e:") + f.text;
        out << fields.join(u'|');
    }
    return out;
}

} // namespace

TEST(ReportDataTest, ReadsTheWrittenForms)
{
    struct Case
    {
        const char *name;
        // Handed to the parser along with the text. The semicolon and tab cases put a different
        // separator inside the quotes, where it has to stay part of the field.
        QChar separator;
        QString text;
        QStringList header;
        QStringList rows;
    };
    // Four quotes in a row are an opening quote, one doubled quote and a closing quote, so the
    // field is a single quote character. In the empty fields case the line ,, gives three empty
    // fields, not two, and a quoted CR LF leaves its record a single row of two fields.
    const Case cases[] = {
        {"comma", u',', QStringLiteral("OID,Name,Flag\r\n0,\"dbo\",-1\r\n1,\"x\",0\r\n"),
         {"OID", "Name", "Flag"},
         {"p:0|q:dbo|p:-1", "p:1|q:x|p:0"}},
        {"semicolon", u';', QStringLiteral("OID;Name\r\n7;\"a,b\"\r\n"), {"OID", "Name"}, {"p:7|q:a,b"}},
        {"tab", u'\t', QStringLiteral("OID\tName\r\n7\t\"a;b\"\r\n"), {"OID", "Name"}, {"p:7|q:a;b"}},
        {"doubled quotes", u',', QStringLiteral("A,B\r\n\"say \"\"hi\"\"\",\"\"\"\"\r\n"), {"A", "B"},
         {"q:say \"hi\"|q:\""}},
        {"separator and CR LF inside quotes", u',',
         QStringLiteral("OID,Text\r\n0,\"CREATE VIEW v,\r\nAS SELECT 1\"\r\n1,\"x\"\r\n"), {"OID", "Text"},
         {"p:0|q:CREATE VIEW v,\r\nAS SELECT 1", "p:1|q:x"}},
        {"empty fields", u',', QStringLiteral("A,B,C\r\n,,\r\n\"\",,x\r\n"), {"A", "B", "C"},
         {"e:|e:|e:", "q:|e:|p:x"}},
        {"header only", u',', QStringLiteral("A,B\r\n"), {"A", "B"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportTable t = parseReportData(utf16File(c.text), c.separator, QStringLiteral("T.txt"));
        EXPECT_EQ(t.error, QString());
        EXPECT_TRUE(t.bom);
        EXPECT_EQ(t.header, c.header);
        EXPECT_EQ(shape(t), c.rows);
    }
}

// parseReportData doesn't throw for these files: it returns a table whose error is set and which
// still holds the rows read before the bad record.
TEST(ReportDataTest, MalformedFilesNameFileAndLine)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString error;
        int rowsKept;
    };
    const Case cases[] = {
        {"no mark", utf16File(QStringLiteral("A,B\r\n1,2\r\n"), false), "T.txt: line 1: no byte-order mark FF FE", 0},
        {"odd length", utf16File(QStringLiteral("A\r\n")) + 'x', "T.txt: an odd number of bytes", 0},
        {"empty", utf16File(QString()), "T.txt: line 1: no header line", 0},
        {"short line", utf16File(QStringLiteral("A,B,C\r\n1,2,3\r\n1,2\r\n")),
         "T.txt: line 3: 2 fields where the header has 3", 1},
        {"long line", utf16File(QStringLiteral("A,B\r\n1,2,3\r\n")), "T.txt: line 2: 3 fields where the header has 2",
         0},
        // The line counted is where the bad record starts, after a quoted
        // line break.
        {"unclosed quote", utf16File(QStringLiteral("A,B\r\n1,\"x\r\ny\"\r\n2,\"open\r\n")),
         "T.txt: line 4: a quote is not closed", 1},
        {"text after quote", utf16File(QStringLiteral("A,B\r\n1,\"x\"y\r\n")), "T.txt: line 2: text after a closing quote",
         0},
        {"no CR LF", utf16File(QStringLiteral("A,B\r\n1,2")), "T.txt: line 2: no CR LF at the end of the line", 0},
        {"LF alone", utf16File(QStringLiteral("A,B\n1,2\r\n")), "T.txt: line 1: no CR LF at the end of the line", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportTable t = parseReportData(c.bytes, u',', QStringLiteral("T.txt"));
        EXPECT_EQ(t.error, c.error);
        EXPECT_EQ(int(t.rows.size()), c.rowsKept);
    }
}

TEST(ReportDataTest, LoadRaisesAndGroupsByOid)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Returns the full path of the file. The QFile is closed when the lambda ends, so the bytes
    // are on disk before the reader opens them. EXPECT is used because ASSERT can't stand in a
    // function that returns a value.
    const auto write = [&](const QString &Name, const QByteArray &Bytes) {
        QFile f(dir.filePath(Name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
        return dir.filePath(Name);
    };
    const QString bad = write(QStringLiteral("Bad.txt"), utf16File(QStringLiteral("OID,Name\r\n1\r\n")));
    // Caught by hand because EXPECT_THROW would check only the type, and here the message has to
    // begin with the full path that was passed in.
    try {
        loadReportData(bad, u',');
        ADD_FAILURE() << "no error";
    } catch (const ReportDataError &e) {
        EXPECT_EQ(QString::fromStdString(e.what()), bad + QStringLiteral(": line 2: 1 fields where the header has 2"));
    }
    // A file that can't be opened raises the same type as a malformed one.
    EXPECT_THROW(loadReportData(dir.filePath(QStringLiteral("Missing.txt")), u','), ReportDataError);

    // Details of objects 0 and 2 (1 has none), out of OID order in the
    // file, come back per OID in file order.
    const QString columns = write(QStringLiteral("Columns.txt"),
                                  utf16File(QStringLiteral("OID,Name,Nullable,Type\r\n2,\"c\",-1,1\r\n0,\"a\",0,x\r\n"
                                                           "2,\"d\",0,\r\n0,\"b\",-1,0\r\n")));
    // The file order is c, a, d, b with OIDs 2, 0, 2, 0, so OID 0 gets a, b and OID 2 gets c, d.
    const ReportGroups groups(loadReportData(columns, u','));
    // Puts the Nullable flag after the name: -1 reads as true and gives "+", 0 gives "-".
    const auto names = [&](const QString &Oid) {
        QStringList out;
        for (const ReportRecord &r : groups.rows(Oid))
            out << r.text(QStringLiteral("Name")) + QLatin1String(r.flag(QStringLiteral("Nullable")) ? "+" : "-");
        return out;
    };
    EXPECT_EQ(names(QStringLiteral("0")), (QStringList{"a-", "b+"}));
    // An OID without rows gives an empty list and raises nothing.
    EXPECT_EQ(names(QStringLiteral("1")), QStringList());
    EXPECT_EQ(names(QStringLiteral("2")), (QStringList{"c+", "d-"}));

    const std::vector<ReportRecord> two = groups.rows(QStringLiteral("2"));
    EXPECT_EQ(two[0].integer(QStringLiteral("Type")), 1);
    EXPECT_THROW(two[1].integer(QStringLiteral("Type")), ReportDataError); // empty
    // On a record that came from a file, an unknown field name is an error.
    EXPECT_THROW(two[0].text(QStringLiteral("Nope")), ReportDataError);
    // A default record stands at the end and is the exception: an unknown name gives empty text
    // and a false flag instead of an error.
    const ReportRecord end;
    EXPECT_TRUE(end.atEnd());
    EXPECT_EQ(end.text(QStringLiteral("Nope")), QString());
    EXPECT_FALSE(end.flag(QStringLiteral("Nope")));
}
