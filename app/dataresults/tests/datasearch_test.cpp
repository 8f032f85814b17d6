// The search box's text test, the search for the next matching row and the
// filter of a page by its rows' stored text; the export of a page's rows;
// the viewer's files on a full disk.

#include "dataexportrows.h"
#include "datasearch.h"
#include "tablefiles.h"
#include "zoomdata.h"

#include "dialogservice.h"
#include "testsupport/fulldisk.h"
#include "testsupport/widgets/widgettestsupport.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

namespace tamzo::dataresults {
namespace {

using namespace fixtures;

// Id, a name (the note of row 2 length-prefixed), a city.
QString cityRow(std::size_t i, int status)
{
    const QString names[] = {"Anna", "Bert", "Carla", "Dora", "Emil", "Fritz"};
    const QString name = i == 2 ? lengthPrefixed(0x0004, QStringLiteral("ABC said \"hi\"")) : names[i % 6];
    const QString city = status == 4 ? QStringLiteral("K\u00F6ln\u00FD") : QStringLiteral("Bonn");
    return QStringLiteral("%1\u0001%2\u0001%3\u00FE").arg(status == 4 ? i - 1 : i).arg(name, city);
}

TEST(DataSearch, TheTextTest)
{
    const struct
    {
        const char *pattern;
        const char *buffer;
        bool caseSensitive;
        bool match;
    } cases[] = {
        {"a.c", "xxABCxx", false, true}, {"a.c", "xxABCxx", true, false}, {"a.c", "xxabcxx", true, true},
        {"Bonn", "in Bonn today", false, true}, {"bonn", "in Bonn", true, false}, {"^in", "in Bonn", false, true},
        {"", "in Bonn", false, false},   {"in", "", false, false},       {"1+1", "1+1", false, false},
        {"1\\+1", "1+1=2", false, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CompareData(QString::fromUtf8(c.pattern), QString::fromUtf8(c.buffer), c.caseSensitive), c.match)
            << c.pattern << " / " << c.buffer;
    // A pattern that does not compile: false, reported once however many rows it meets.
    QStringList reports;
    const RowMatcher broken(QStringLiteral("(ab"), false, [&](const QString &r) { reports << r; });
    EXPECT_FALSE(broken.valid());
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(broken.matches(u"(ab"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("Data Display Error in Compare Data: ")));
}

TEST(DataSearch, NextMatchingRowFromTheOneAfterTheFocusedRow)
{
    // Rows' values: column 3 on (the standard view's first data column).
    const QStringList names{"Anna", "Bert", "Anton", "Dora", "Anke"};
    const auto read = [&](int Row, FieldList &Values) {
        Values.assign(3, DisplayValue());
        Values.push_back({QString::number(Row), false});
        Values.push_back({names[Row], false});
        return true;
    };
    const RowMatcher an(QStringLiteral("^an"), false);
    std::vector<int> passed;
    const auto go = [&](int Row) {
        passed.push_back(Row);
        return true;
    };
    SearchHit hit = searchRows(1, 5, 3, an, read, go);
    EXPECT_EQ(hit.Row, 2);
    EXPECT_EQ(hit.Column, 4);
    EXPECT_EQ(passed, (std::vector<int>{1, 2}));
    // Values before the first data column are not searched.
    EXPECT_EQ(searchRows(0, 5, 5, an, read, go).Row, -1);
    // From the last row on: nothing after it.
    hit = searchRows(5, 5, 3, an, read, go);
    EXPECT_EQ(hit.Row, -1);
    EXPECT_FALSE(hit.Stopped);
    // Stopped mid-way (the right button pressed while row 3 was reached).
    passed.clear();
    hit = searchRows(3, 5, 3, RowMatcher(QStringLiteral("zzz"), false), read, [&](int Row) {
        passed.push_back(Row);
        return Row < 4;
    });
    EXPECT_TRUE(hit.Stopped);
    EXPECT_EQ(hit.Row, -1);
    EXPECT_EQ(passed, (std::vector<int>{3, 4}));
}

TEST(DataSearch, FilterKeepsTheRowsWhoseStoredTextMatches)
{
    TableFiles files({0, 3, 4, 1, 0, 2, 3, 4}, cityRow);
    DataFileReader reader;
    reader.open(files.name);
    const TCompareFilter all{true, true, true, true};
    // Standard view: both versions of modified rows are rows of their own.
    FilterResult result = filterPage(reader, all, csAll, vmStandard, RowMatcher(QStringLiteral("k.ln"), false), {});
    EXPECT_EQ(result.Rows, (std::vector<std::int32_t>{2, 7}));
    // Side by side B versions are no rows: the pairs' A texts hold no Köln.
    result = filterPage(reader, all, csAll, vmSideBySide, RowMatcher(QStringLiteral("bonn"), false), {});
    EXPECT_EQ(result.Rows, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    // The stored text: separators and the length-prefixed value's own marker.
    result = filterPage(reader, all, csAll, vmStandard,
                        RowMatcher(QStringLiteral("^1\\x{0001}\\x{0004}.{4}ABC"), true), {});
    EXPECT_EQ(result.Rows, (std::vector<std::int32_t>{2}));
    // Progress every 3 rows; a stop keeps what was found so far.
    std::vector<std::int64_t> progress;
    result = filterPage(
        reader, all, csAll, vmStandard, RowMatcher(QStringLiteral("."), false),
        [&](std::int64_t Row, std::int64_t Rows) {
            progress.push_back(Row);
            EXPECT_EQ(Rows, 8);
            return Row < 6;
        },
        3);
    EXPECT_TRUE(result.Stopped);
    EXPECT_EQ(progress, (std::vector<std::int64_t>{0, 3, 6}));
    EXPECT_EQ(result.Rows.size(), 6u);
}

const std::vector<std::pair<QString, QString>> CityColumns{{"Id", "Id"}, {"Name", "Name"}, {"City", "City"}};

ExportPage page(DataFileReader &Reader, TViewMode View)
{
    ExportPage p;
    p.View = View;
    p.Columns = gridColumns(headerList(CityColumns), Reader.header().Info, View);
    return p;
}

QByteArray readAll(const QString &Name)
{
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

TEST(DataExportRows, LinesByOptionsViewAndUpdateType)
{
    TableFiles files({0, 3, 4, 1, 2}, cityRow);
    DataFileReader reader;
    reader.open(files.name);
    const QString out = files.dir.filePath(QStringLiteral("out.csv"));
    const struct
    {
        int row, column, qualifier, save;
        TViewMode view;
        int update;
        const char *golden;
    } cases[] = {
        {0, 0, 0, 0, vmStandard, utAll,
         "\"0\",\"Anna\",\"Bonn\"\r\n\"1\",\"Bert\",\"Bonn\"\r\n\"1\",\"ABC said \"\"hi\"\"\",\"K?ln\"\r\n"
         "\"3\",\"Dora\",\"Bonn\"\r\n\"4\",\"Emil\",\"Bonn\"\r\n"},
        {129, 1, 1, 0, vmStandard, utModified, "'1';'Bert';'Bonn'\r'1';'ABC said \"hi\"';'K?ln'\r"},
        {2, 2, 2, 0, vmStandard, utMissing, "3\tDora\tBonn\n"},
        {3, 3, 7, 0, vmStandard, utAdded, "4|Emil|Bonn;"},
        {4, 0, 0, 0, vmStandard, utRight, ""},
        // Side by side the name is twinned: a missing or added row's other side is two qualifiers.
        {5, 0, 0, 0, vmSideBySide, utModified, "\"1\",\"Bert\",\"ABC said \"\"hi\"\"\",\"Bonn\"\t"},
        {6, 0, 0, 0, vmSideBySide, utAll,
         "\"0\",\"Anna\",\"Anna\",\"Bonn\"|\"1\",\"Bert\",\"ABC said \"\"hi\"\"\",\"Bonn\"|"
         "\"3\",\"Dora\",\"\",\"Bonn\"|\"4\",\"\",\"Emil\",\"Bonn\"|"},
    };
    for (const auto &c : cases) {
        const PageExportOutcome done = exportPageRows(reader, page(reader, c.view), c.update, out,
                                                      pageExportFormat(c.row, c.column, c.qualifier, c.save));
        EXPECT_EQ(done.result, PageExportOutcome::Written);
        EXPECT_EQ(readAll(out), QByteArray(c.golden)) << c.row << "/" << c.update;
    }
    // UTF-16 with its mark: the accented letter kept.
    exportPageRows(reader, page(reader, vmStandard), utModified, out, pageExportFormat(2, 0, 0, 1));
    const QString expected = QStringLiteral("\"1\",\"Bert\",\"Bonn\"\n\"1\",\"ABC said \"\"hi\"\"\",\"K\u00F6ln\"\n");
    EXPECT_EQ(readAll(out), QByteArray("\xFF\xFE", 2)
                                + QByteArray(reinterpret_cast<const char *>(expected.utf16()), expected.size() * 2));
    // Only the filter's rows.
    const std::vector<std::int32_t> kept{0, 3};
    ExportPage filtered = page(reader, vmStandard);
    filtered.FilterRows = &kept;
    exportPageRows(reader, filtered, utAll, out, pageExportFormat(2, 0, 2, 0));
    EXPECT_EQ(readAll(out), QByteArray("0,Anna,Bonn\n3,Dora,Bonn\n"));
}

TEST(DataExportRows, BinaryValuesWholeAndTheDialogs)
{
    const QString digits = QString(2000, u'A');
    TableFiles files({0}, [&](std::size_t, int) {
        return QStringLiteral("1\u0001") + lengthPrefixed(0x0002, digits) + QStringLiteral("\u0001x\u00FE");
    });
    DataFileReader reader;
    reader.open(files.name);
    QuietPresenter &quiet = DialogService::instance().quiet();
    quiet.clear();
    std::vector<std::pair<QString, int>> reports;
    const auto report = [&](const QString &Msg, int Code) { reports.emplace_back(Msg, Code); };
    const QString out = files.dir.filePath(QStringLiteral("bin.csv"));
    quiet.queueAnswer(IdFirstCustom);
    EXPECT_EQ(ExportData(reader, page(reader, vmStandard), utAll, out, pageExportFormat(0, 0, 0, 0), files.name, report), 0);
    EXPECT_EQ(readAll(out), "\"1\",\"0x" + QByteArray(2000, 'A') + "\",\"x\"\r\n");
    ASSERT_EQ(quiet.records().size(), 3);
    EXPECT_TRUE(dialogText(quiet.records()[0].Request).contains(QStringLiteral("Data has been exported to ") + out));
    EXPECT_EQ(quiet.records()[1].Request.Question, DialogQuestion::OpenDocument);
    // Not opened here: said so.
    EXPECT_TRUE(dialogText(quiet.records()[2].Request).contains(QStringLiteral("Cannot open the requested file at this time.")));

    // A folder that does not exist: one dialog, no file, nothing reported.
    quiet.clear();
    const QString missing = files.dir.filePath(QStringLiteral("no/such/out.csv"));
    EXPECT_EQ(ExportData(reader, page(reader, vmStandard), utAll, missing, pageExportFormat(0, 0, 0, 0), files.name,
                         report),
              -1);
    EXPECT_FALSE(QFile::exists(missing));
    ASSERT_EQ(quiet.records().size(), 1);
    EXPECT_TRUE(dialogText(quiet.records()[0].Request).contains(QStringLiteral("Cannot create ") + missing));
    EXPECT_TRUE(reports.empty());
    quiet.clear();
}


// The files the data row viewer writes, on a disk that fills at the first
// byte, in the middle of a file larger than the write buffer, or at
// commit, where only the last piece of a small file is written (the piece
// QSaveFile's commit let go unchecked): the export of a page's rows and a
// zoomed value saved as text. The earlier file stays byte for byte, the
// user is told the system's reason, and nothing says the file was saved.
using ViewerFilesOnAFullDisk = tamzo::testing::WidgetTest;

TEST_F(ViewerFilesOnAFullDisk, KeepTheEarlierFileAndSayWhy)
{
    using namespace tamzo::testsupport;
    QuietPresenter &quiet = DialogService::instance().quiet();
    struct Writer
    {
        const char *name;
        // Writes the file (large or small) as the user's command does;
        // answers whether the command reported it written.
        std::function<bool(const QString &File, bool Large)> write;
    };
    std::vector<std::pair<QString, int>> reports;
    const auto rowText = [](std::size_t i, int) {
        return QStringLiteral("%1\u0001%2\u0001Bonn\u00FE").arg(i).arg(QString(100, u'n'));
    };
    TableFiles manyRows(std::vector<int>(3000, 0), rowText), fewRows(std::vector<int>(40, 0), rowText);
    TfZoomData zoom;
    const Writer writers[] = {
        {"the rows of a page",
         [&](const QString &File, bool Large) {
             const TableFiles &files = Large ? manyRows : fewRows;
             DataFileReader reader;
             reader.open(files.name);
             return ExportData(reader, page(reader, vmStandard), utAll, File, pageExportFormat(0, 0, 0, 0),
                               files.name, [&](const QString &Msg, int Code) { reports.emplace_back(Msg, Code); }) ==
                    0;
         }},
        {"a zoomed value saved as text",
         [&](const QString &File, bool Large) {
             zoom.setSource(QString(Large ? 150000 : 10000, u'z'));
             quiet.queueSaveFile(File);
             return zoom.SaveLeft();
         }},
    };
    for (const Writer &writer : writers) {
        for (const FullDiskPoint &point : FullDiskPoints) {
            SCOPED_TRACE(std::string(writer.name) + ", " + point.Name);
            const bool large = point.At == FullDiskAt::Middle;
            QTemporaryDir roomy;
            quiet.clear();
            ASSERT_TRUE(writer.write(roomy.filePath(QStringLiteral("out.csv")), large));
            const qint64 size = QFileInfo(roomy.filePath(QStringLiteral("out.csv"))).size();
            ASSERT_TRUE(FullDiskSizeFits(point.At, large, size)) << size;

            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("out.csv"));
            const QByteArray earlier = QByteArray("the earlier export\r\n").repeated(400);
            ASSERT_TRUE(WriteEarlierFile(file, earlier));
            quiet.clear();
            reports.clear();
            bool written = true;
            {
                const FileSizeLimit full(FullDiskLimit(point.At, size));
                written = writer.write(file, large);
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(readAll(file), earlier);
            EXPECT_EQ(FolderEntries(dir.path()), QStringList{QStringLiteral("out.csv")}) << "no temporary file is left";
            QStringList said;
            for (const auto &record : quiet.records())
                if (record.Request.Question != DialogQuestion::SaveFile)
                    said << dialogText(record.Request);
            ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
            EXPECT_TRUE(said[0].contains(QStringLiteral("File too large"))) << said[0].toStdString();
            EXPECT_FALSE(said[0].contains(QStringLiteral("exported to"))) << said[0].toStdString();
            for (const auto &[message, code] : reports)
                EXPECT_TRUE(message.endsWith(QStringLiteral("|File too large"))) << message.toStdString();
        }
    }
    quiet.clear();
}

} // namespace
} // namespace tamzo::dataresults
