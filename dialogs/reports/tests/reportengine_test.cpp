// The band engine: the layout pass (page breaks, groups kept together,
// shading by turns, the page count) and the paint pass on a PDF file and
// on an image.

#include "reportdocuments.h"
#include "reportengine.h"
#include "reportoutput.h"
#include "reportfixture.h"

#include "testsupport/widgets/widgettestsupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tamzo;
using namespace tamzo::reports;
using namespace tamzo::reports::testing;

namespace {

// A fixed print time, so the tests can format the same value and know the exact date text in the
// page footer.
const QDateTime kPrinted(QDate(2026, 3, 4), QTime(10, 20));

// The page of the line Line of block Block, -1 when it is not placed.
int pageOf(const ReportLayout &Layout, size_t Block, size_t Line = 0)
{
    // Lines are matched by address, not by text, so two lines reading the same stay distinct. This
    // works because the placed lines point into the document held by the layout, so Block and Line
    // index that document; at() throws on an index out of range.
    const ReportLine *wanted = &Layout.document().blocks.at(Block).lines.at(Line);
    for (int p = 0; p < Layout.pageCount(); ++p)
        for (const PlacedLine &placed : Layout.pages()[size_t(p)].lines)
            if (placed.line == wanted)
                return p;
    return -1;
}

// The same search as pageOf, but it hands out the placement itself. The pointer leads into the
// layout's pages, so it may be used only while that layout lives; null means the line is on no
// page.
const PlacedLine *placed(const ReportLayout &Layout, size_t Block, size_t Line = 0)
{
    const ReportLine *wanted = &Layout.document().blocks.at(Block).lines.at(Line);
    for (const ReportPage &page : Layout.pages())
        for (const PlacedLine &p : page.lines)
            if (p.line == wanted)
                return &p;
    return nullptr;
}

// The structure files of Objects (OID, Type, Name) with Columns columns
// each (none for an object given 0), every other detail file empty.
void writeStructureFiles(const QString &Folder, const std::vector<std::tuple<int, QString, int>> &Objects)
{
    // The two literals join into one string, so each list starts with a single header row and the
    // data rows follow it.
    QStringList objects{"OID,Type,Name,Owner,Principal,Modified,SystemObject,FileGroup,TextFileGroup,Quoted,AnsiNulls,"
                        "ItemClass"};
    QStringList columns{"OID,Name,DataType,Collation,Identity,Nullable,DefaultName,DefaultValue,Rule,NotForReplication,"
                        "Computed,GUID,AnsiPadded,Collection,Persisted"};
    // The object's position in Objects is its OID, counted from 0. It ties the column rows to
    // their object, and tests that add rows to other detail files must use the same number.
    int oid = 0;
    for (const auto &[type, name, count] : Objects) {
        // Each tuple holds type, name and column count. {1, "Recent", 0} in second place gives
        // 1,1,"Recent","dbo" and so on. The name goes between the quotes unescaped, so it must not
        // contain a double quote.
        objects << QStringLiteral("%1,%2,\"%3\",\"dbo\",\"\",\"\",0,\"\",\"\",0,0,\"\"").arg(oid).arg(type).arg(name);
        // Columns are named c0, c1 and so on, of type int with Nullable 0, which the PDF test
        // reads back as "c0 int NOT NULL".
        for (int c = 0; c < count; ++c)
            columns << QStringLiteral("%1,\"c%2\",\"int\",\"\",\"\",0,\"\",\"\",\"\",0,\"\",0,0,\"\",0").arg(oid).arg(c);
        ++oid;
    }
    writeReportFile(Folder, QStringLiteral("TamzoObjects.txt"), objects);
    writeReportFile(Folder, QStringLiteral("TamzoColumns.txt"), columns);
    // These files get their header row and nothing else, so an object has no details but its
    // columns unless a test writes one of the files again afterwards.
    const std::pair<const char *, const char *> empty[] = {
        {"TamzoIndexes.txt", "OID,Type,Name"},
        {"TamzoConstraints.txt", "OID,Type,Name"},
        {"TamzoForeignKeys.txt", "OID,Name"},
        {"TamzoProperties.txt", "OID,Text"},
        {"TamzoPermissions.txt", "OID,Text"},
        {"TamzoDefinitions.txt", "OID,Text"},
        {"TamzoFullTextIndexes.txt", "OID,Catalog"},
    };
    for (const auto &[name, header] : empty)
        writeReportFile(Folder, QLatin1String(name), {QLatin1String(header)});
}

// Each test gets its own fixture object and so its own temporary folder, removed with dir when the
// test ends. Within a test the reports share the name TamzoObjects.txt, so each report must be
// loaded before the file is written for the next one.
class ReportEngineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { tamzo::testing::EnsureApplication(); }
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test writes to a folder
        // that was not created.
        ASSERT_TRUE(dir.isValid());
        // The closing slash is needed because file names are appended to folder directly.
        folder = dir.path() + u'/';
    }

    // Goes the whole way from rows to document: writes the files, loads them with a comma as
    // separator and builds the Basic layout's document, ready for a ReportLayout.
    ReportDocument structure(const std::vector<std::tuple<int, QString, int>> &Objects)
    {
        writeStructureFiles(folder, Objects);
        return structureReport(StructureReportData::load(folder, u','), QStringLiteral("Sales"),
                               StructureLayout::Basic, nullptr);
    }

    QTemporaryDir dir;
    QString folder;
};

TEST_F(ReportEngineTest, KindsStartPagesAndObjectsStayTogether)
{
    // Tables: a small one, then objects of 30 columns each (about a third
    // of a page), so that one of them would straddle a page; then views,
    // one without details.
    std::vector<std::tuple<int, QString, int>> objects{{0, "Small", 2}};
    // Five objects of about a third of a page need more than one page together, so a page break
    // has to fall among the tables.
    for (int i = 0; i < 5; ++i)
        objects.emplace_back(0, QStringLiteral("Big%1").arg(i), 30);
    objects.emplace_back(1, QStringLiteral("EmptyView"), 0);
    objects.emplace_back(1, QStringLiteral("Other"), 1);
    const ReportLayout layout(structure(objects));
    const ReportDocument &doc = layout.document();

    // Blocks: kind heading, 6 tables, kind heading, 2 views.
    ASSERT_EQ(doc.blocks.size(), 10u);
    EXPECT_EQ(doc.blocks[0].lines[0].cells[0].text, QStringLiteral("Table"));
    EXPECT_EQ(doc.blocks[7].lines[0].cells[0].text, QStringLiteral("View"));

    // Each kind starts a page, its heading on top of the body.
    EXPECT_EQ(pageOf(layout, 0), 0);
    // Kept for the check further down that the view without details shares this page.
    const int views = pageOf(layout, 7);
    EXPECT_GT(views, pageOf(layout, 6));
    EXPECT_DOUBLE_EQ(placed(layout, 7)->top, layout.bodyTop());
    // Every object's lines on one page, and some object moved on whole.
    bool moved = false;
    // Blocks 1 to 6 are the tables, 8 and 9 the views; 7 is a kind heading and is skipped.
    // Comparing the first and the last line is enough as long as lines are placed in document
    // order.
    for (size_t b = 1; b < doc.blocks.size(); ++b) {
        if (b == 7)
            continue;
        const int first = pageOf(layout, b);
        EXPECT_EQ(pageOf(layout, b, doc.blocks[b].lines.size() - 1), first) << b;
        // Only breaks between two tables count. Block 1 follows the kind heading, and the views
        // start a page anyway, so neither would show an object being moved. Without this flag the
        // loop could pass with no object ever near a page end.
        if (b > 1 && b < 7 && first > pageOf(layout, b - 1))
            moved = true;
    }
    EXPECT_TRUE(moved);
    // The object without details keeps its heading, on the views' page.
    ASSERT_EQ(doc.blocks[8].lines.size(), 1u);
    // The owner "dbo" comes from the Owner field that writeStructureFiles gives every object.
    EXPECT_EQ(doc.blocks[8].lines[0].cells[0].text, QStringLiteral("dbo.EmptyView"));
    EXPECT_EQ(pageOf(layout, 8), views);
    // Nothing reaches into the footer.
    for (const ReportPage &page : layout.pages())
        for (const PlacedLine &line : page.lines)
            EXPECT_LE(line.top + line.height, layout.bodyBottom() + 1e-9);
    // The page index counts from 0, the printed number from 1.
    EXPECT_EQ(layout.pageNumberText(0), QStringLiteral("Page 1 of %1").arg(layout.pageCount()));
}

TEST_F(ReportEngineTest, ShadingRestartsOnEachPageAndAfterEachKind)
{
    QStringList rows{"OID,Type,Owner,Name,Status,FixStatus"};
    // Runs on through both loops, so the tables get 0 to 2 and the views 3 to 62, with no OID used
    // twice.
    int oid = 0;
    for (int i = 0; i < 3; ++i)
        rows << QStringLiteral("%1,0,\"dbo\",\"T%2\",0,0").arg(oid++).arg(i);
    for (int i = 0; i < 60; ++i)
        rows << QStringLiteral("%1,1,\"dbo\",\"V%2\",3,5").arg(oid++).arg(i);
    writeReportFile(folder, QStringLiteral("TamzoObjects.txt"), rows);
    const ReportLayout layout(comparisonReport(loadReportData(folder + QStringLiteral("TamzoObjects.txt"), u','),
                                               QStringLiteral("A"), QStringLiteral("B"), nullptr));
    // With a single page the check of later pages below would never run.
    ASSERT_GE(layout.pageCount(), 2);
    // Per page, the shading of the rows in order, "|" where a kind heading stands.
    for (int p = 0; p < layout.pageCount(); ++p) {
        // The odd number of tables makes the restart visible: the third table is shaded, so
        // shading that merely went on would leave the first view white and give "|#.#|.#." instead
        // of "|#.#|#.#.".
        QString pattern;
        for (const PlacedLine &line : layout.pages()[size_t(p)].lines)
            pattern += line.line->alternateShade ? (line.shaded ? u'#' : u'.') : u'|';
        SCOPED_TRACE(pattern.toStdString());
        if (p == 0)
            EXPECT_TRUE(pattern.startsWith(QStringLiteral("|#.#|#.#.")));
        else
            EXPECT_TRUE(pattern.startsWith(QStringLiteral("#.#.")));
        // The "|" between two kinds keeps a shaded last table and a shaded first view ("#|#") from
        // counting as neighbours.
        EXPECT_FALSE(pattern.contains(QStringLiteral("##")) || pattern.contains(QStringLiteral("..")));
    }
}

TEST_F(ReportEngineTest, RenderedPageShowsShadingAndCheckBoxes)
{
    writeReportFile(folder, QStringLiteral("TamzoObjects.txt"),
                    {"OID,Type,Owner,Name,Status,FixStatus", "0,0,\"dbo\",\"T1\",3,5", "1,0,\"dbo\",\"T2\",3,5",
                     "2,0,\"dbo\",\"T3\",3,5", "3,1,\"dbo\",\"V1\",1,2", "4,1,\"dbo\",\"V2\",1,2"});
    const ReportLayout comparison(comparisonReport(loadReportData(folder + QStringLiteral("TamzoObjects.txt"), u','),
                                                   QStringLiteral("A"), QStringLiteral("B"), nullptr));
    const int dpi = 100;
    const QImage page = comparison.renderPage(0, dpi, kPrinted);
    // Turns millimetres inside the margins into dots: at 100 dpi one millimetre is 100 / 25.4,
    // about 3.94 dots. It reads the vertical middle of the line. It captures page and dpi, so it
    // fits only the comparison page.
    const auto pixelAt = [&](const ReportLayout &Layout, double LeftMm, const PlacedLine &Line) {
        const double dots = dpi / 25.4;
        return page.pixelColor(int((Layout.format().margin + LeftMm) * dots),
                               int((Layout.format().margin + Line.top + Line.height / 2) * dots));
    };
    // In the gap between name and status: grey on rows 1 and 3 of the
    // tables, white on row 2, grey again on the first view.
    const QColor grey(0xDD, 0xDD, 0xDD);
    // Each row is a block of its own. Blocks 0 and 4 are the kind headings and are left out.
    const size_t rowsOf[] = {1, 2, 3, 5, 6};
    const QColor expected[] = {grey, Qt::white, grey, grey, Qt::white};
    // The colours are compared exactly, so the probed spot must stay clear of text, whose smoothed
    // edges would change the pixel.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(pixelAt(comparison, 85.5, *placed(comparison, rowsOf[i])), expected[i]) << i;

    // The data comparison report's boxes: ticked ones are dark inside.
    writeReportFile(folder, QStringLiteral("TamzoObjects.txt"),
                    {"DisplayName,Identical,Modified,Missing,Added,UpdateModified,UpdateMissing,UpdateAdded,Action",
                     "\"dbo.T\",10,2,3,4,-1,0,-1,\"Update\""});
    const ReportLayout data(dataComparisonReport(loadReportData(folder + QStringLiteral("TamzoObjects.txt"), u','),
                                                 QStringLiteral("A"), QStringLiteral("B")));
    // A finer resolution than above, so that the 2.4 mm probed in each box cover about 28 dots.
    const QImage dataPage = data.renderPage(0, 300, kPrinted);
    // The pictures are for looking at only and are written just when a screenshot folder is set.
    // The data page is reduced to a third, which brings it to the 100 dpi of the other one.
    if (const QString shots = tamzo::testing::ScreenshotDir(); !shots.isEmpty()) {
        page.save(shots + QStringLiteral("/comparisonreportpage.png"));
        dataPage.scaled(dataPage.size() / 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .save(shots + QStringLiteral("/datareportpage.png"));
    }
    // This report has no kind heading, so block 0 is already the data row.
    const PlacedLine *row = placed(data, 0);
    ASSERT_NE(row, nullptr);
    // Counts dark samples in a grid 0.1 mm apart. The grid starts 0.6 mm inside the box's left and
    // top edges, so the outline is not counted and an empty box gives 0.
    const auto inkInBox = [&](double BoxLeft) {
        const double dots = 300 / 25.4;
        const double top = data.format().margin + row->top + 0.8;
        int dark = 0;
        for (double x = BoxLeft + 0.6; x < BoxLeft + 3.0; x += 0.1)
            for (double y = top + 0.6; y < top + 3.0; y += 0.1)
                if (dataPage.pixelColor(int((data.format().margin + x) * dots), int(y * dots)).lightness() < 128)
                    ++dark;
        return dark;
    };
    // The row's flags are -1, 0 and -1: -1 stands for a ticked box, 0 for an empty one.
    EXPECT_GT(inkInBox(96.8), 0);  // UpdateModified
    EXPECT_EQ(inkInBox(124.9), 0); // UpdateMissing
    EXPECT_GT(inkInBox(152.4), 0); // UpdateAdded
}

TEST_F(ReportEngineTest, PdfPagesOfTheThreeReports)
{
    // A structure report of two kinds: one page each, a heading, the
    // detail sections and the page number on both.
    writeStructureFiles(folder, {{0, "Orders", 2}, {1, "Recent", 0}});
    // Must come after writeStructureFiles, which writes this file with its header only. OID 1 is
    // the second object, Recent; its two rows become two lines of the definition.
    writeReportFile(folder, QStringLiteral("TamzoDefinitions.txt"),
                    {"OID,Text", "1,\"CREATE VIEW dbo.Recent\"", "1,\"AS SELECT 1\""});
    // All reports of this test go to this one path, so the pages of each must be read before the
    // next is written.
    const QString pdf = dir.filePath(QStringLiteral("s.pdf"));
    writeReportPdf(ReportLayout(structureReport(StructureReportData::load(folder, u','), QStringLiteral("Sales"),
                                                StructureLayout::Basic, nullptr)),
                   pdf, kPrinted);
    // simplified() turns special spaces in the locale's date format into plain ones, so the text
    // can be compared with what is read from the PDF.
    const QString date = QLocale().toString(kPrinted, QLocale::ShortFormat).simplified();
    QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(joined(pageLines(pages[0])), joined(QStringList{"Database Structure of Sales", "Table", "dbo.Orders", "Columns:",
                                                "c0 int NOT NULL", "c1 int NOT NULL", date + " Page 1 of 2"}));
    // Recent was given no columns, so the "Columns:" heading is left out as well.
    EXPECT_EQ(joined(pageLines(pages[1])), joined(QStringList{"Database Structure of Sales", "View", "dbo.Recent", "Definition:",
                                                "CREATE VIEW dbo.Recent", "AS SELECT 1", date + " Page 2 of 2"}));

    // The document's title and creator; Letter paper.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    // Also fails when pdfinfo is not installed, since a process that never started does not
    // finish.
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(infoText.contains(QRegularExpression(QStringLiteral("Title: +Structure Report\n")))) << infoText.toStdString();
    EXPECT_TRUE(infoText.contains(QRegularExpression(QStringLiteral("Creator: +SQL Tamzo\n")))) << infoText.toStdString();
    // 612 by 792 points at 72 to the inch are 8.5 by 11 inches.
    EXPECT_TRUE(infoText.contains(QRegularExpression(QStringLiteral("Page size: +612 x 792 pts")))) << infoText.toStdString();

    // A comparison report: kinds above 11 under an empty heading.
    writeReportFile(folder, QStringLiteral("TamzoObjects.txt"),
                    {"OID,Type,Owner,Name,Status,FixStatus", "0,0,\"dbo\",\"Orders\",3,6",
                     "1,11,\"\",\"Cat\",2,2", "2,13,\"dbo\",\"Syn\",1,3", "3,23,\"\",\"Sales\",4,7"});
    writeReportPdf(ReportLayout(comparisonReport(loadReportData(folder + QStringLiteral("TamzoObjects.txt"), u','),
                                                 QStringLiteral("Left"), QStringLiteral("Right"), nullptr)),
                   pdf, kPrinted);
    pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    // The empty heading leaves no text, so dbo.Syn (type 13) and Sales (type 23) follow Cat
    // directly. An object without an owner is printed without a leading dot, and FixStatus 7
    // prints no action after "Equal".
    EXPECT_EQ(joined(pageLines(pages[0])), joined(QStringList{"Database Comparison of Left to Right", "Tables", "dbo.Orders Different Update on Right",
                           "Full-Text Catalogs", "Cat Missing Delete from Left", "dbo.Syn Added Add to Right", "Sales Equal",
                           date + " Page 1 of 1"}));

    // A data comparison report, and an empty one: a single page with the
    // no-data line.
    writeReportFile(folder, QStringLiteral("TamzoObjects.txt"),
                    {"DisplayName,Identical,Modified,Missing,Added,UpdateModified,UpdateMissing,UpdateAdded,Action",
                     "\"dbo.Orders\",120,3,0,7,-1,0,-1,\"Update dbo.Orders\""});
    writeReportPdf(ReportLayout(dataComparisonReport(loadReportData(folder + QStringLiteral("TamzoObjects.txt"), u','),
                                                     QStringLiteral("Left"), QStringLiteral("Right"))),
                   pdf, kPrinted);
    pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QStringList data = pageLines(pages[0]);
    ASSERT_GE(data.size(), 3);
    EXPECT_EQ(data[0], QStringLiteral("Data Comparison of Left to Right"));
    // The lines are joined first, so the row is found even if the extraction splits it. The tick
    // boxes are drawn without text, so the action follows the four counts directly.
    EXPECT_TRUE(data.join(u' ').contains(QStringLiteral("dbo.Orders 120 3 0 7 Update dbo.Orders"))) << data.join(u'/').toStdString();
    EXPECT_EQ(data.last(), date + QStringLiteral(" Page 1 of 1"));

    // A header without rows: the report must still produce a page, with its title and footer.
    writeReportFile(folder, QStringLiteral("TamzoObjects.txt"), {"OID,Type,Owner,Name,Status,FixStatus"});
    writeReportPdf(ReportLayout(comparisonReport(loadReportData(folder + QStringLiteral("TamzoObjects.txt"), u','),
                                                 QStringLiteral("Left"), QStringLiteral("Right"), nullptr)),
                   pdf, kPrinted);
    pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(joined(pageLines(pages[0])), joined(QStringList{"Database Comparison of Left to Right", "There is nothing to report.",
                                                date + " Page 1 of 1"}));
}

} // namespace
