// The report wizard's outputs: the HTML reports of the Save button over
// display doubles that record their calls and over the sample's real
// comparison, the printed data comparison report as Excel, RTF and image
// files and through the unattended writer, whose answer is true only when
// the report was written, and every kind of report file on a full disk.

#include "reportsamplefixture.h"

#include "datacomparedisplay.h"
#include "reportdocuments.h"
#include "reportengine.h"
#include "reportexports.h"
#include "reportfilters.h"
#include "reportwizardhtml.h"
#include "reportwizardlogic.h"
#include "reportwizardoutput.h"

#include "displaycore/idisplaycore.h"
#include "testsupport/fulldisk.h"

#include <QImage>
#include <QImageReader>

using namespace tamzo;
using namespace tamzo::reports;
using namespace tamzo::reports::testing;

namespace {

using CallLog = std::shared_ptr<QStringList>;

// Stands in for the structure report's display: it writes no page, but notes the call and answers
// with result. The log pointer starts null, so a test must assign it before the first call; the
// fixture gives all three doubles the same list, which keeps calls to different displays in one
// sequence.
class HtmlDisplay final : public display::TDisplay<IDisplay>
{
public:
    bool SaveHTMLReport(ISchema *, IDisplayList *, const QString &FileName, bool Summary) override
    {
        // Just the file name is kept, so the expected text does not depend on the temporary
        // folder. The bool goes in as a number: S.html with Summary true gives
        // "structure(S.html,1)".
        log->append(QStringLiteral("structure(%1,%2)").arg(QFileInfo(FileName).fileName()).arg(Summary));
        return result;
    }
    CallLog log;
    bool result = true;
};

// The comparison counterpart of the structure double. It also records the link to the data page,
// and an empty link shows as an empty middle field, as in "comparison(Mine.html,,1)".
class HtmlCompareDisplay final : public display::TCompareDisplay<ICompareDisplay>
{
public:
    bool SaveHTMLReport(IDisplayList *, const QString &FileName, const QString &DataFileName, bool Summary) override
    {
        // The first arg call fills %1 and %2 together and the second fills the remaining %3. The
        // entry is made before result is returned, so a failing page still appears in the log.
        log->append(QStringLiteral("comparison(%1,%2,%3)")
                        .arg(QFileInfo(FileName).fileName(), QFileInfo(DataFileName).fileName())
                        .arg(Summary));
        return result;
    }
    CallLog log;
    bool result = true;
};

// The real data comparison base (it writes the report data file from the
// items), recording its HTML page and able to fail.
class HtmlDataDisplay final : public display::TDataCompareDisplay<IDataCompareDisplay>
{
public:
    bool SaveHTMLReport(IDisplayList *, const QString &FileName, const QString &StructureFileName) override
    {
        // An empty StructureFileName marks a data page that links back to no comparison page,
        // logged as "data(D.html,)".
        log->append(QStringLiteral("data(%1,%2)")
                        .arg(QFileInfo(FileName).fileName(), QFileInfo(StructureFileName).fileName()));
        return result;
    }
    bool PrepareRowComparisonReportFiles(IDisplayList *Items, const QString &Separator) override
    {
        // With failReport set, the && stops before the base class runs, so no report data file is
        // made. Otherwise the base method does its real work on the items and its answer is passed
        // on.
        return !failReport && TDataCompareDisplay::PrepareRowComparisonReportFiles(Items, Separator);
    }
    CallLog log;
    bool result = true;
    // Separate from result: result decides the HTML page, while failReport decides the data file
    // that the printed report is built from.
    bool failReport = false;
};

// Adds three recording displays and a fresh set of wizard lists to the sample fixture. Tests set
// the doubles' result flags to steer success or failure, then compare the shared log, the quiet
// presenter's records and the files in the temporary folder.
class WizardOutputTest : public SampleReportTest
{
protected:
    void SetUp() override
    {
        SampleReportTest::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function. Without this check the
        // lines below would go on to use options and events that may not have been created.
        if (HasFatalFailure())
            return;
        options->GeneralOptions()->SetSaveDirectory(temp.path());
        log = std::make_shared<QStringList>();
        // The doubles are held by their interfaces, as the wizard code takes them. The
        // static_casts here and in dataDouble() are valid because these members are given exactly
        // these classes.
        structure = com::makeObject<HtmlDisplay, IDisplay>();
        comparison = com::makeObject<HtmlCompareDisplay, ICompareDisplay>();
        data = com::makeObject<HtmlDataDisplay, IDataCompareDisplay>();
        dataDouble()->log = log;
        static_cast<HtmlDisplay *>(structure.get())->log = log;
        static_cast<HtmlCompareDisplay *>(comparison.get())->log = log;
        // The data display needs its events and options because its base class does real work when
        // the report data file is prepared. The recording methods of the other two use nothing but
        // their own log and result.
        data->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, nullptr);
        lists = std::make_unique<ReportWizardLists>(events->asEvents(), options.get());
    }
    void TearDown() override
    {
        // The lists were built from the base fixture's events and a raw options pointer, so they
        // go before the base class tears its own members down.
        lists.reset();
        SampleReportTest::TearDown();
    }
    HtmlDataDisplay *dataDouble() { return static_cast<HtmlDataDisplay *>(data.get()); }

    // Tables "dbo.T1" … with the given counts, all ticked.
    void addTables(int Count, int Modified = 1)
    {
        // Item i is named from i + 1 and has 10 + i identical records, so the third is "dbo.T3"
        // with 12. Items are appended without clearing: a second call on the same lists would
        // repeat the names from "dbo.T1", so a test needing another count has to make new lists
        // first.
        for (int i = 0; i < Count; ++i) {
            auto item = CoDataDisplayItem::Create<IDataDisplayItem>();
            item->Initialise();
            item->SetDisplayName(QStringLiteral("dbo.T%1").arg(i + 1));
            item->SetIdenticalCount(10 + i);
            item->SetModifiedCount(Modified);
            item->SetMissingCount(2);
            item->SetAddedCount(0);
            item->SetUpdateModified(com::WordTrue);
            item->SetUpdateMissing(com::WordFalse);
            item->SetUpdateAdded(com::WordTrue);
            item->SetSelected(com::WordTrue);
            lists->DataObjects()->Add(item.get());
        }
        lists->resetRows(WizardGrid::Data);
    }

    // Picks the records of one kind of question, in the order they were asked. Records pile up
    // until the presenter is cleared, so a test with several cases clears it before each one or it
    // would count earlier questions too.
    QList<QuietPresenter::Record> asked(DialogQuestion Question) const
    {
        QList<QuietPresenter::Record> out;
        for (const auto &record : DialogService::instance().quiet().records())
            if (record.Request.Question == Question)
                out << record;
        return out;
    }
    // Names of the documents that were to be opened, without their folder. Opening arrives as a
    // question to the quiet presenter, so it can be checked without starting a viewer.
    QStringList opened() const
    {
        QStringList out;
        for (const auto &record : asked(DialogQuestion::OpenDocument))
            out << QFileInfo(record.Request.Content).fileName();
        return out;
    }
    // Built anew for each call, so it takes DataObjects from whatever lists the fixture holds at
    // that moment. This matters in the full disk test, which replaces lists between its cases; a
    // run kept from before would refer to the old items.
    WizardReportRun reportRun()
    {
        WizardReportRun run;
        run.Events = events->asEvents();
        run.Options = options.get();
        run.DataCompareDisplay = data.get();
        run.DataObjects = lists->DataObjects();
        return run;
    }

    CallLog log;
    com::ComPtr<IDisplay> structure;
    com::ComPtr<ICompareDisplay> comparison;
    com::ComPtr<IDataCompareDisplay> data;
    std::unique_ptr<ReportWizardLists> lists;
};

TEST(WizardFileNames, LinkedAndSchemaNames)
{
    // The suffix goes in front of the extension, so the linked page keeps its type.
    EXPECT_EQ(linkedDataFileName(QStringLiteral("/r/Comparison Report.html")),
              QStringLiteral("/r/Comparison Report_Data.html"));
    // The dot in the folder name is not taken for the start of an extension; with no extension in
    // the file name, the suffix goes at the end.
    EXPECT_EQ(linkedDataFileName(QStringLiteral("/r.d/report")), QStringLiteral("/r.d/report_Data"));
    // The backslash between server and instance cannot stand in a file name and becomes an
    // underscore, while the dot before the database name stays.
    EXPECT_EQ(schemaReportFileName(QStringLiteral("SRV\\INST.Sales")), QStringLiteral("SRV_INST.Sales.html"));
    // The page index counts from zero and the number in the name from one: index 0 keeps the
    // chosen name, and index 2 is the third page and gets "_3".
    EXPECT_EQ(reportImageFileName(QStringLiteral("/r/Data Comparison Report.jpg"), 0),
              QStringLiteral("/r/Data Comparison Report.jpg"));
    EXPECT_EQ(reportImageFileName(QStringLiteral("/r/Data Comparison Report.jpg"), 2),
              QStringLiteral("/r/Data Comparison Report_3.jpg"));
}

// The Save button's HTML flows over recording displays: which writers are
// called with which names and links, what the chooser suggests, and that
// the file is opened only when the last writer succeeded.
TEST_F(WizardOutputTest, HtmlSaveFlows)
{
    auto schema = CoSQLSchema::Create<ISchema>();
    schema->SetDisplayName(QStringLiteral("SRV\\INST.Sales"));
    struct Case
    {
        const char *name;
        bool comparisonMode;
        bool schemaTicked, dataTicked;
        bool compareFails, dataFails;
        const char *chosen; // "" cancels the chooser
        HtmlSaveOutcome outcome;
        // Empty means that no chooser may appear at all, which differs from a cancelled chooser:
        // that one still suggests a name.
        QString suggested;
        QStringList calls;
        QStringList opened;
    };
    // The two pages of a combined report name each other: Mine.html is given Mine_Data.html as its
    // link, and the data page is written second with the link back. When the comparison page fails
    // the data page is not tried, and when either fails nothing is opened. With data alone the
    // chosen name is used as it is, without the "_Data" suffix, which appears just in the
    // suggestion.
    const Case cases[] = {
        {"combined with data ticked", true, true, true, false, false, "Mine.html", HtmlSaveOutcome::Opened,
         "Comparison Report.html", {"comparison(Mine.html,Mine_Data.html,1)", "data(Mine_Data.html,Mine.html)"},
         {"Mine.html"}},
        {"combined without data ticked", true, true, false, false, false, "Mine.html", HtmlSaveOutcome::Opened,
         "Comparison Report.html", {"comparison(Mine.html,,1)"}, {"Mine.html"}},
        {"comparison page fails", true, true, true, true, false, "Mine.html", HtmlSaveOutcome::NotWritten,
         "Comparison Report.html", {"comparison(Mine.html,Mine_Data.html,1)"}, {}},
        {"data page fails", true, true, true, false, true, "Mine.html", HtmlSaveOutcome::NotWritten,
         "Comparison Report.html", {"comparison(Mine.html,Mine_Data.html,1)", "data(Mine_Data.html,Mine.html)"},
         {}},
        {"schema under its display name", false, true, false, false, false, "S.html", HtmlSaveOutcome::Opened,
         "SRV_INST.Sales.html", {"structure(S.html,1)"}, {"S.html"}},
        {"data alone", true, false, true, false, false, "D.html", HtmlSaveOutcome::Opened,
         "Comparison Report_Data.html", {"data(D.html,)"}, {"D.html"}},
        {"cancelled", true, true, true, false, false, "", HtmlSaveOutcome::Cancelled, "Comparison Report.html", {},
         {}},
        {"nothing ticked", true, false, false, false, false, "Never.html", HtmlSaveOutcome::NothingSelected, "", {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log->clear();
        QuietPresenter &quiet = DialogService::instance().quiet();
        quiet.clear();
        // An empty name queues no answer, which the presenter treats as a cancelled chooser. The 1
        // queued beside the name is the value expected in SaveFormat at the end of the case.
        if (*c.chosen)
            quiet.queueSaveFile(temp.filePath(QLatin1String(c.chosen)), 1);
        static_cast<HtmlCompareDisplay *>(comparison.get())->result = !c.compareFails;
        dataDouble()->result = !c.dataFails;

        WizardHtmlSave save;
        save.Events = events->asEvents();
        save.Options = options.get();
        save.SchemaA = schema.get();
        save.Display = structure.get();
        // A null comparison display selects the plain structure report, whose suggested name comes
        // from SchemaA's display name.
        save.CompareDisplay = c.comparisonMode ? comparison.get() : nullptr;
        save.DataCompareDisplay = data.get();
        // Both lists are empty throughout this test. Whether something counts as ticked comes from
        // the two flags set below, so each combination can be tried without making items.
        save.SchemaObjects = lists->SchemaObjects();
        save.DataObjects = lists->DataObjects();
        save.SummaryMode = true;
        save.SchemaItemsSelected = c.schemaTicked;
        save.DataItemsSelected = c.dataTicked;
        int busy = 0;
        // Each switch on adds one and each switch off takes one away. Zero after the call means
        // they balance on every path tried here, including failure and cancelling; it does not
        // show that the busy state was entered.
        save.Busy = [&](bool On) { busy += On ? 1 : -1; };

        EXPECT_EQ(saveWizardHtml(save), c.outcome);
        EXPECT_EQ(*log, c.calls);
        EXPECT_EQ(opened(), c.opened);
        EXPECT_EQ(busy, 0);
        const auto choosers = asked(DialogQuestion::SaveFile);
        // Nothing ticked: one message instead of a chooser. Never.html was queued as an answer, so
        // a chooser shown by mistake would go through and be noticed here.
        if (c.suggested.isEmpty()) {
            EXPECT_TRUE(choosers.isEmpty());
            const auto messages = quiet.texts();
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.first().contains(kNoObjectsSelectedTitle));
            EXPECT_TRUE(messages.first().contains(kNoObjectsSelectedText));
            EXPECT_EQ(QDir(temp.path()).entryList({QStringLiteral("*.html")}, QDir::Files), QStringList());
        } else {
            ASSERT_EQ(choosers.size(), 1);
            EXPECT_EQ(choosers.first().Request.Title, QStringLiteral("Save Web (HTML) File to Disk"));
            // The request holds a full path, so the end is compared. That still tells the
            // suggestions apart, since "Comparison Report_Data.html" does not end with "Comparison
            // Report.html".
            EXPECT_TRUE(choosers.first().Request.Content.endsWith(c.suggested))
                << choosers.first().Request.Content.toStdString();
        }
        // The format is stored once a file has been chosen, even if a writer fails afterwards, so
        // the failing cases are checked as well.
        if (*c.chosen && c.outcome != HtmlSaveOutcome::NothingSelected) {
            EXPECT_EQ(options->GeneralOptions()->SaveFormat(), 1);
        }
    }
}

// The sample's real comparison: every listed object ticked, the comparison
// page written by the display of the pair and opened through the seam.
TEST_F(WizardOutputTest, SampleComparisonHtmlWrittenAndOpened)
{
    // The steps depend on each other: the comparison gives the results, the display fills the list
    // from them, and resetRows builds the rows that the filter and SelectAll work on.
    ASSERT_TRUE(compareSample()) << events->callTexts().join(u'\n').toStdString();
    ASSERT_TRUE(attachSideDisplays());
    ASSERT_TRUE(compareDisplay->DisplaySchemaCompare(lists->SchemaObjects(), true));
    lists->resetRows(WizardGrid::Schema);
    ASSERT_GT(lists->rowCount(WizardGrid::Schema), 5);
    // No button is pressed, so no row is hidden for its status. SelectAll ticks shown rows only,
    // hence the filter comes before it.
    ASSERT_TRUE(lists->ApplyComparisonFilter({}));
    EXPECT_FALSE(lists->SelectAll(WizardGrid::Schema).empty());
    ASSERT_TRUE(lists->SchemaItemsSelected());

    DialogService::instance().quiet().queueSaveFile(temp.filePath(QStringLiteral("Sample.html")));
    WizardHtmlSave save;
    save.Events = events->asEvents();
    save.Options = options.get();
    // The real display is used here, because the recording doubles write no file that could be
    // read back. DataItemsSelected is not set, so this covers the comparison page alone.
    save.CompareDisplay = compareDisplay.get();
    save.SchemaObjects = lists->SchemaObjects();
    save.SchemaItemsSelected = true;
    EXPECT_EQ(saveWizardHtml(save), HtmlSaveOutcome::Opened) << events->callTexts().join(u'\n').toStdString();
    QFile page(temp.filePath(QStringLiteral("Sample.html")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(QStringLiteral("GetCustomerOrders")));
    EXPECT_EQ(opened(), QStringList{QStringLiteral("Sample.html")});
}

namespace {

// Builds the report from the raw bytes of a data file, so parsing is part of what the export test
// checks. In the flag columns -1 is true and 0 false; the second name has umlauts, braces and a
// backslash to try the escaping.
ReportDocument twoTables()
{
    const QString text = QStringLiteral("DisplayName,Identical,Modified,UpdateModified,Missing,"
                                        "UpdateMissing,Added,UpdateAdded,Action\r\n"
                                        "\"dbo.Orders\",10,3,-1,2,0,0,-1,\"Update B\"\r\n"
                                        "\"dbo.{Größe}\\x\",0,0,0,1,-1,7,0,\"\"\r\n");
    // The length is given explicitly for the two bytes of the UTF-16 little-endian mark. size()
    // counts 16-bit units, hence the doubling below, and utf16() gives them in the host's byte
    // order, so the mark fits on a little-endian machine.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const ReportTable table = parseReportData(bytes, QLatin1Char(','));
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a document.
    EXPECT_EQ(table.error, QString());
    return dataComparisonReport(table, QStringLiteral("A"), QStringLiteral("B"));
}

// The data comparison report of Count tables "dbo.T1" ….
ReportDocument manyTables(int Count)
{
    QString text = QStringLiteral("DisplayName,Identical,Modified,UpdateModified,Missing,"
                                  "UpdateMissing,Added,UpdateAdded,Action\r\n");
    // The values match what addTables gives its items, so a document made here compares with the
    // one the wizard makes for the same count. For i = 2 the line starts "dbo.T3",12,1,-1,2: 12
    // identical, 1 modified with its flag on, 2 missing.
    for (int i = 0; i < Count; ++i)
        text += QStringLiteral("\"dbo.T%1\",%2,1,-1,2,0,0,-1,\"Update B\"\r\n").arg(i + 1).arg(10 + i);
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const ReportTable table = parseReportData(bytes, QLatin1Char(','));
    EXPECT_EQ(table.error, QString());
    return dataComparisonReport(table, QStringLiteral("A"), QStringLiteral("B"));
}

} // namespace

// The table the Excel and RTF files are made of: heading, the six captions
// over their columns, numbers and flags typed.
TEST(WizardExports, ExportTableOfTheDataReport)
{
    const ReportExportTable table = reportExportTable(twoTables());
    EXPECT_EQ(table.title, QStringLiteral("Data Comparison Report"));
    EXPECT_FALSE(table.heading.isEmpty());
    // Nine columns but six captions: the three flag columns at 3, 5 and 7 have an empty caption,
    // which keeps the list in step with the cells of each row.
    EXPECT_EQ(table.captions,
              (QStringList{"Name", "Identical Records", "Modified Records", "", "Missing Records", "", "Added Records",
                           "", "Action"}));
    ASSERT_EQ(table.rows.size(), 2u);
    const auto text = [](const char *T) { return ExportCell{ExportCell::Text, QString::fromUtf8(T), 0, false}; };
    // A number cell carries both its value and its printed text, while a flag has no text.
    // Comparing whole cells therefore checks the type as well as the content.
    const auto number = [](double N, const char *T) { return ExportCell{ExportCell::Number, QLatin1String(T), N, false}; };
    const auto flag = [](bool F) { return ExportCell{ExportCell::Flag, QString(), 0, F}; };
    EXPECT_EQ(table.rows[0], (std::vector<ExportCell>{text("dbo.Orders"), number(10, "10"), number(3, "3"), flag(true),
                                                     number(2, "2"), flag(false), number(0, "0"), flag(true),
                                                     text("Update B")}));
    // The name is still unescaped here; escaping belongs to the writer of each format.
    EXPECT_EQ(table.rows[1][0], text("dbo.{Größe}\\x"));
    EXPECT_EQ(table.rows[1][5], flag(true));
}

// Compares the whole document byte for byte, so a change in spacing, line ends or control word
// order fails the test too. The table is made by hand and needs neither the parser nor the report
// layout.
TEST(WizardExports, RtfGolden)
{
    ReportExportTable table;
    table.heading = QStringLiteral("Data of A and B");
    table.captions = {QStringLiteral("Name"), QStringLiteral("Missing Records"), QString()};
    table.rows = {{ExportCell{ExportCell::Text, QStringLiteral("dbo.{Größe}\\x"), 0, false},
                   ExportCell{ExportCell::Number, QStringLiteral("2"), 2, false},
                   ExportCell{ExportCell::Flag, QString(), 0, true}},
                  {ExportCell{ExportCell::Text, QStringLiteral("dbo.T"), 0, false},
                   ExportCell{ExportCell::Number, QStringLiteral("0"), 0, false},
                   ExportCell{ExportCell::Flag, QString(), 0, false}}};
    const QByteArray expected =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil Segoe UI Symbol;}}\r\n"
        "\\pard\\plain\\f0\\fs22\\b Data of A and B\\b0\\par\r\n"
        "\\trowd\\trgaph60\\cellx3600\\cellx7200\\cellx10800\r\n"
        "\\pard\\intbl\\plain\\f0\\fs20\\b Name\\b0\\cell\r\n"
        "\\pard\\intbl\\plain\\f0\\fs20\\b Missing Records\\b0\\cell\r\n"
        "\\pard\\intbl\\plain\\f0\\fs20\\b \\b0\\cell\r\n"
        "\\row\r\n"
        "\\trowd\\trgaph60\\cellx3600\\cellx7200\\cellx10800\r\n"
        "\\pard\\intbl\\plain\\f0\\fs20 dbo.\\{Gr\\u246?\\u223?e\\}\\\\x\\cell\r\n"
        "\\pard\\intbl\\qr\\plain\\f0\\fs20 2\\cell\r\n"
        "\\pard\\intbl\\qr\\plain\\f0\\fs20 \\u9745?\\cell\r\n"
        "\\row\r\n"
        "\\trowd\\trgaph60\\cellx3600\\cellx7200\\cellx10800\r\n"
        "\\pard\\intbl\\plain\\f0\\fs20 dbo.T\\cell\r\n"
        "\\pard\\intbl\\qr\\plain\\f0\\fs20 0\\cell\r\n"
        "\\pard\\intbl\\qr\\plain\\f0\\fs20 \\u9744?\\cell\r\n"
        "\\row\r\n"
        "\\pard\\par\r\n}\r\n";
    EXPECT_EQ(reportRtf(table), expected);
}

// The quick outputs through the report run: the workbook a zip listing its
// sheet, the RTF document, one image per page of the page's size, and a
// cancelled chooser that writes nothing.
TEST_F(WizardOutputTest, QuickOutputsWritten)
{
    addTables(60); // two pages
    QuietPresenter &quiet = DialogService::instance().quiet();
    struct Case
    {
        QuickOutput output;
        const char *fileName;
    };
    const Case cases[] = {{QuickOutput::Excel, "Data Comparison Report.xlsx"},
                          {QuickOutput::RTF, "Data Comparison Report.rtf"},
                          {QuickOutput::PDF, "Data Comparison Report.pdf"},
                          {QuickOutput::JPEG, "Data Comparison Report.jpg"},
                          {QuickOutput::BMP, "Data Comparison Report.bmp"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        quiet.clear();
        const QString file = temp.filePath(QLatin1String(c.fileName));
        quiet.queueSaveFile(file);
        // The answer is the path written, and an empty string when nothing was saved, so comparing
        // with the queued path covers both success and the right name.
        EXPECT_EQ(saveQuickOutput(reportRun(), c.output), file) << events->callTexts().join(u'\n').toStdString();
        const auto choosers = asked(DialogQuestion::SaveFile);
        ASSERT_EQ(choosers.size(), 1);
        EXPECT_TRUE(choosers.first().Request.Content.endsWith(QLatin1String(c.fileName)));
        ASSERT_TRUE(QFile::exists(file));
    }

    QFile workbook(temp.filePath(QStringLiteral("Data Comparison Report.xlsx")));
    ASSERT_TRUE(workbook.open(QIODevice::ReadOnly));
    const QByteArray zip = workbook.readAll();
    // These four bytes open a zip entry. Entry names stand uncompressed in the archive, so the
    // sheet can be found in the raw bytes without unpacking.
    EXPECT_TRUE(zip.startsWith("PK\x03\x04"));
    EXPECT_TRUE(zip.contains("xl/worksheets/sheet1.xml"));

    QFile rtf(temp.filePath(QStringLiteral("Data Comparison Report.rtf")));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray rtfText = rtf.readAll();
    EXPECT_TRUE(rtfText.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtfText.contains("dbo.T60\\cell"));
    // One heading row and 60 tables make 61. The "\trowd" that starts a row is not counted,
    // because its backslash is followed by "t".
    EXPECT_EQ(rtfText.count("\\row"), 61);

    for (const char *name : {"Data Comparison Report.jpg", "Data Comparison Report_2.jpg",
                             "Data Comparison Report.bmp", "Data Comparison Report_2.bmp"}) {
        SCOPED_TRACE(name);
        const QImage image(temp.filePath(QLatin1String(name)));
        // An image that is missing or cannot be read has size 0 by 0, so this also proves that
        // each page file exists and decodes.
        EXPECT_EQ(image.size(), QSize(816, 1056));
    }
    EXPECT_FALSE(QFile::exists(temp.filePath(QStringLiteral("Data Comparison Report_3.jpg"))));

    // No answer is queued after clearing, so the chooser counts as cancelled. The folder listing
    // before and after shows that no file was added or removed.
    quiet.clear();
    const QString before = QDir(temp.path()).entryList(QDir::Files).join(u'|');
    EXPECT_EQ(saveQuickOutput(reportRun(), QuickOutput::RTF), QString());
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files).join(u'|'), before);
}

// ---- A full disk ---------------------------------------------------------------

// Each quick output of the wizard, on a disk that fills at the first byte,
// in the middle of a file larger than the write buffer, or at commit,
// where only the last piece of a small file is written (the piece that
// QSaveFile's commit let go unchecked). The earlier report stays byte for
// byte, every page of it, the user is told why in the system's words, and
// the output answers that nothing was saved. Through the wizard a disk
// full from its first byte stops the report's own data file first, so
// that case also goes straight to the file's writer (printReport).
TEST_F(WizardOutputTest, AFullDiskKeepsTheEarlierReportAndSaysWhy)
{
    using namespace tamzo::testsupport;
    struct Output
    {
        QuickOutput output;
        const char *fileName;
        // The count differs by format because the same tables give files of very different size. A
        // count that has become too small is caught by the size check further down.
        int largeTables; // tables enough for a file well past the write buffer
        bool paged;      // one image a page, its size the fonts' (the first page is judged)
    };
    const Output outputs[] = {
        {QuickOutput::PDF, "Data Comparison Report.pdf", 1500, false},
        {QuickOutput::Excel, "Data Comparison Report.xlsx", 4000, false},
        {QuickOutput::RTF, "Data Comparison Report.rtf", 600, false},
        {QuickOutput::JPEG, "Data Comparison Report.jpg", 60, true},
        {QuickOutput::BMP, "Data Comparison Report.bmp", 60, true},
    };
    const struct
    {
        const char *name;
        FullDiskAt at;
        bool direct; // printReport, else the wizard's quick output
    } points[] = {{"at the start", FullDiskAt::Start, false},
                  {"at the report file's first byte", FullDiskAt::Start, true},
                  {"in the middle", FullDiskAt::Middle, false},
                  {"at commit", FullDiskAt::Commit, false}};
    QuietPresenter &quiet = DialogService::instance().quiet();
    // Runs the wizard's whole path over the tables now in lists. Clearing first means that the
    // presenter's records afterwards belong to this one save.
    const auto save = [&](const Output &Out, const QString &Folder) {
        quiet.clear();
        quiet.queueSaveFile(QDir(Folder).filePath(QLatin1String(Out.fileName)));
        return saveQuickOutput(reportRun(), Out.output);
    };
    // The writer's own answer: its error, empty when it wrote the file.
    const auto print = [](const Output &Out, const ReportDocument &Document, const QString &Folder) {
        // printReport reports failure by throwing. Turning that into text lets the direct cases be
        // judged like the others: empty for success, otherwise the reason.
        try {
            printReport(Document, quickOutputDevice(Out.output), QDir(Folder).filePath(QLatin1String(Out.fileName)),
                        false, nullptr);
            return QString();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
    };
    for (const Output &out : outputs) {
        for (const auto &point : points) {
            SCOPED_TRACE(std::string(out.fileName) + ", " + point.name);
            // The commit case needs a small file that is still in the write buffer when the
            // writing ends, so it uses 60 tables instead of the large count. Paged outputs skip
            // it, since their count is 60 anyway and their middle case turns into the commit case
            // when the page is small.
            const bool large = point.at != FullDiskAt::Commit;
            if (!large && out.paged)
                continue;
            const int tables = large ? out.largeTables : 60;
            // New lists, since addTables appends and the tables of the previous case would be
            // added to this one's.
            lists = std::make_unique<ReportWizardLists>(events->asEvents(), options.get());
            addTables(tables);
            const ReportDocument document = manyTables(tables);
            // A first run without a limit shows how large the file becomes and which files the
            // output makes. The limit and the earlier files are derived from it, so no sizes are
            // fixed in the test.
            QTemporaryDir roomy;
            if (point.direct)
                ASSERT_EQ(print(out, document, roomy.path()), QString());
            else
                ASSERT_FALSE(save(out, roomy.path()).isEmpty()) << events->callTexts().join(u'\n').toStdString();
            const qint64 size = QFileInfo(QDir(roomy.path()).filePath(QLatin1String(out.fileName))).size();
            // A page drawn as a picture is as large as its fonts make it:
            // one that stays within the write buffer shows the disk filling
            // at commit instead of in the middle.
            FullDiskAt at = point.at;
            // For example, a JPEG page that fits within the buffer changes from Middle to Commit
            // here, and the check below then expects a small file, as it goes by at and not by
            // point.at.
            if (out.paged && at == FullDiskAt::Middle && FullDiskSizeFits(FullDiskAt::Commit, false, size))
                at = FullDiskAt::Commit;
            // Stops the case if the file's size does not suit the point being tried; otherwise the
            // test could pass without the disk filling where its name says.
            ASSERT_TRUE(FullDiskSizeFits(at, at != FullDiskAt::Commit, size)) << size;

            // The earlier report, each of its files.
            QTemporaryDir dir;
            QMap<QString, QByteArray> earlier;
            for (const QString &name : FolderEntries(roomy.path())) {
                // The name is part of the content, so two page files that were swapped would be
                // noticed. For "Data Comparison Report.pdf" it is 19 + 26 = 45 bytes, repeated 500
                // times to 22500.
                const QByteArray bytes = QByteArray("an earlier report: ").append(name.toUtf8()).repeated(500);
                ASSERT_TRUE(WriteEarlierFile(dir.filePath(name), bytes));
                earlier.insert(name, bytes);
            }
            events->clearLog();
            quiet.clear();
            // Preset to something other than empty, so that the empty answer expected below has to
            // come from the save itself.
            QString saved = QStringLiteral("?");
            QString printed;
            {
                // The limit lives just for this block. The earlier files are written before it and
                // the checks read after it, so it affects nothing but the output being tested.
                const FileSizeLimit full(FullDiskLimit(at, size));
                if (point.direct)
                    printed = print(out, document, dir.path());
                else
                    saved = save(out, dir.path());
            }
            if (point.direct)
                EXPECT_TRUE(printed.startsWith(QStringLiteral("Cannot write ") + dir.path())) << printed.toStdString();
            else
                EXPECT_EQ(saved, QString());
            // The map gives its keys in sorted order and the listing has to match exactly, so a
            // leftover, lost or additional page file fails here.
            EXPECT_EQ(FolderEntries(dir.path()), QStringList(earlier.keys())) << "no temporary file is left";
            for (auto it = earlier.cbegin(); it != earlier.cend(); ++it) {
                QFile f(dir.filePath(it.key()));
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                // A plain comparison with the name added keeps thousands of bytes out of the
                // failure message.
                EXPECT_TRUE(f.readAll() == it.value()) << it.key().toStdString();
            }
            // Collects dialogs, logged events and the direct writer's error together, so the test
            // asks that the reason reaches the user but not by which way. The chooser is left out
            // because its text is no message.
            QStringList said;
            for (const auto &record : quiet.records())
                if (record.Request.Question != DialogQuestion::SaveFile)
                    said << record.Request.Instruction + u'|' + record.Request.Content;
            said << events->callTexts() << printed;
            // This is the system's text for a write beyond the file size limit, by which the full
            // disk is imitated.
            EXPECT_TRUE(said.join(u'\n').contains(QStringLiteral("File too large"))) << said.join(u'\n').toStdString();
        }
    }
}

// The unattended writer by Format, and false (nothing written) when the
// display writes no report data file or there is no display at all.
TEST_F(WizardOutputTest, SaveRowComparisonReportAnswersWhetherWritten)
{
    addTables(3);
    struct Case
    {
        const char *format;
        const char *fileName;
        const char *written;
    };
    // With a PDF format, in either case, the name is used as given, so "lower" gets no extension.
    // Another format still gives a PDF, but ".pdf" is added: "other" with "html" becomes
    // "other.pdf".
    const Case cases[] = {{"PDF", "exact.pdf", "exact.pdf"},
                          {"pdf", "lower", "lower"},
                          {"html", "other", "other.pdf"},
                          {"pdf", "again.pdf", "again.pdf"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_TRUE(SaveRowComparisonReport(nullptr, events->asEvents(), options.get(), nullptr, nullptr, nullptr,
                                            nullptr, data.get(), lists->DataObjects(), QLatin1String(c.format),
                                            temp.filePath(QLatin1String(c.fileName))))
            << events->callTexts().join(u'\n').toStdString();
        // Reading the pages back proves that the file is a real PDF whatever its name, and the
        // last table's name shows that all three items reached the report.
        const QStringList pages = pdfPages(temp.filePath(QLatin1String(c.written)));
        ASSERT_FALSE(pages.isEmpty());
        EXPECT_TRUE(pages.first().contains(QStringLiteral("dbo.T3")));
    }
    EXPECT_EQ(lists->DataObjects()->Count(), 3); // the caller's list untouched

    dataDouble()->failReport = true;
    const QString failed = temp.filePath(QStringLiteral("failed.pdf"));
    EXPECT_FALSE(SaveRowComparisonReport(nullptr, events->asEvents(), options.get(), nullptr, nullptr, nullptr,
                                         nullptr, data.get(), lists->DataObjects(), QStringLiteral("PDF"), failed));
    EXPECT_FALSE(QFile::exists(failed));
    // The display is null this time. The same file name can serve again because the check above
    // showed that it does not exist.
    EXPECT_FALSE(SaveRowComparisonReport(nullptr, events->asEvents(), options.get(), nullptr, nullptr, nullptr,
                                         nullptr, nullptr, lists->DataObjects(), QStringLiteral("PDF"), failed));
    EXPECT_FALSE(QFile::exists(failed));

    // An unwritable file: false with the writer's error text.
    dataDouble()->failReport = false;
    // The failures above may have logged errors of their own; clearing lets the count below speak
    // for this call alone.
    events->clearLog();
    // The folder "missing" was not created, so the file cannot be opened for writing. Exactly one
    // error is expected, which also shows that the failure is not reported a second time on its
    // way up.
    EXPECT_FALSE(SaveRowComparisonReport(nullptr, events->asEvents(), options.get(), nullptr, nullptr, nullptr,
                                         nullptr, data.get(), lists->DataObjects(), QStringLiteral("PDF"),
                                         temp.filePath(QStringLiteral("missing/x.pdf"))));
    const QStringList reported = errors();
    ASSERT_EQ(reported.size(), 1) << reported.join(u'\n').toStdString();
    EXPECT_TRUE(reported.first().contains(QStringLiteral("Error in SaveRowComparisonReport: Cannot write ")));
}

} // namespace
