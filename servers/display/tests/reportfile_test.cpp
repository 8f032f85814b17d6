// The delimited report file writer: bytes, value forms and separators.

#include "reportfile.h"
#include "reportreader.h"

#include "reportfolder.h"
#include "testsupport/fulldisk.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tamzo;
using namespace tamzo::display;
using namespace tamzo::display::testing;

namespace {

QByteArray reportBytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ReportFileTest, BytesOfHeaderAndRowsExactly)
{
    QTemporaryDir dir;
    const QString folder = privateReportFolder(dir.path());
    ReportFile file(folder, QStringLiteral("t.txt"), u',', {QStringLiteral("OID"), QStringLiteral("Name"),
                                                           QStringLiteral("Flag"), QStringLiteral("Group")});
    file.write(file.row().number(0).quoted(QStringLiteral("a\"b")).plain(QStringLiteral("-1")).empty());
    file.write(file.row().number(QStringLiteral("12")).quoted(QString()).empty().quoted(QStringLiteral("x,\r\ny")));
    file.close();
    const QByteArray expected = QByteArray("\xFF\xFE")
        + utf16LittleEndian(QStringLiteral("OID,Name,Flag,Group\r\n0,\"a\"\"b\",-1,\r\n12,\"\",,\"x,\r\ny\"\r\n"));
    EXPECT_EQ(reportBytesOf(folder + QStringLiteral("t.txt")), expected);
}

TEST(ReportFileTest, FieldsReadBackUnderEverySeparator)
{
    const QString awkward = QStringLiteral("q\"uo,te;d\ttab\nline\r\u00e9\u4e2d");
    for (const QChar sep : {QChar(u','), QChar(u'\t'), QChar(u';'), QChar(u'|')}) {
        SCOPED_TRACE(int(sep.unicode()));
        QTemporaryDir dir;
        const QString folder = privateReportFolder(dir.path());
        ReportFile file(folder, QStringLiteral("t.txt"), sep,
                        {QStringLiteral("OID"), QStringLiteral("Text"), QStringLiteral("Plain"),
                         QStringLiteral("Empty")});
        file.write(file.row().number(7).quoted(awkward).plain(QStringLiteral("0")).empty());
        file.write(file.row().number(8).quoted(QString()).plain(QStringLiteral("2009-01-02")).empty());
        file.close();
        const ReportTable t = readReportFile(folder + QStringLiteral("t.txt"), sep);
        ASSERT_EQ(t.error, QString());
        EXPECT_EQ(t.header, (QStringList{"OID", "Text", "Plain", "Empty"}));
        ASSERT_EQ(t.rows.size(), 2u);
        EXPECT_TRUE(t.rows[0][0].isNumber());
        EXPECT_EQ(t.rows[0][1].form, ReportField::Quoted);
        EXPECT_EQ(t.rows[0][1].text, awkward);
        EXPECT_EQ(t.rows[0][2].form, ReportField::Plain);
        EXPECT_EQ(t.rows[0][3].form, ReportField::Empty);
        EXPECT_EQ(t.rows[1][1].form, ReportField::Quoted);
        EXPECT_EQ(t.rows[1][1].text, QString());
        EXPECT_EQ(t.column(QStringLiteral("Plain")), (QStringList{"0", "2009-01-02"}));
    }
}

TEST(ReportFileTest, HeaderOnlyFileAndRowsThatDoNotFit)
{
    QTemporaryDir dir;
    const QString folder = privateReportFolder(dir.path());
    ReportFile file(folder, QStringLiteral("t.txt"), u'\t', {QStringLiteral("OID"), QStringLiteral("Text")});
    EXPECT_THROW(file.write(file.row().number(1)), ReportFileError);
    EXPECT_THROW(file.write(file.row().number(1).plain("a").plain("b")), ReportFileError);
    file.close();
    EXPECT_EQ(reportBytesOf(folder + QStringLiteral("t.txt")),
              QByteArray("\xFF\xFE") + utf16LittleEndian(QStringLiteral("OID\tText\r\n")));
    // A file cannot be made outside an existing folder.
    EXPECT_THROW(ReportFile(dir.path() + QStringLiteral("/gone/"), QStringLiteral("t.txt"), u',', {"OID"}),
                 std::runtime_error);
}

// A full disk while the report tools' data file is written: at its first
// byte, in the middle of a file larger than a write buffer, and in the
// last buffered piece that only close() writes. The file is a private
// temporary one made anew (there is no earlier file to keep): the writer
// raises with the system's words instead of leaving a cut file that reads
// as a whole one.
TEST(ReportFileTest, AFullDiskRaisesWithTheSystemsWords)
{
    struct Case
    {
        const char *name;
        qint64 limit;
        int rows; // of about 1,000 bytes each
    };
    const Case cases[] = {{"at the start", 0, 300}, {"in the middle", 100000, 300}, {"at close", 4000, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = privateReportFolder(dir.path());
        QString raised;
        {
            tamzo::testsupport::FileSizeLimit full(c.limit);
            try {
                ReportFile file(folder, QStringLiteral("TamzoObjects.txt"), u',',
                                {QStringLiteral("OID"), QStringLiteral("Name")});
                for (int i = 0; i < c.rows; ++i)
                    file.write(file.row().number(i).quoted(QString(490, u'n')));
                file.close();
            } catch (const ReportFileError &e) {
                raised = QString::fromUtf8(e.what());
            }
        }
        EXPECT_EQ(raised.toStdString(), QStringLiteral("Cannot write the report file \"%1\": File too large")
                                            .arg(folder + QStringLiteral("TamzoObjects.txt"))
                                            .toStdString());
    }
}

} // namespace
