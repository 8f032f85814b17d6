// The reports over the real writers: the bundled sample's side A (the
// project's source snapshot) loaded, its structure report data files
// written by the 2008 display (and, the schema taken as a SQL Server 2005
// one, by the 2005 display) and read back by the report (every field the
// report asks for is in the files the display writes), printed as a PDF
// file and shown in the preview window.

#include "reportfixture.h"
#include "reportrun.h"

#include "comparisonroad.h"
#include "shellcore.h"
#include "displaylists.h"
#include "idisplay.h"
#include "sql2008display.h"
#include "iload.h"
#include "ioptions.h"
#include "options.h"
#include "schemamodelserver.h"
#include "sql2005load.h"
#include "sql2005displayserver.h"
#include "sql2008displayserver.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "com/server.h"
#include "displaycore/displaycoreserver.h"
#include "displaycore/idisplaycore.h"
#include "dialogservice.h"
#include "reportfolder.h"
#include "schemamodel/ischemamodel.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"
#include "testsupport/widgets/widgettestsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tamzo;
using namespace tamzo::reports;
using namespace tamzo::reports::testing;

namespace {

// Loads the sample snapshot afresh for each test and gives it to a 2008 display, so a test may
// change the schema without affecting the others. SetUp() builds the chain from options to loader
// to schema to display, and TearDown() takes it apart in the order the objects need.
class ReportSamplesTest : public ::testing::Test
{
protected:
    // The objects below are created by class id, so their classes must be registered before the
    // first SetUp(). Both display versions are registered because one test creates the 2005
    // display itself.
    static void SetUpTestSuite()
    {
        tamzo::testing::EnsureApplication();
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
        display::registerDisplayCoreClassesInProcess();
        display::registerSql2008DisplayClassesInProcess();
        display::registerSql2005DisplayClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
        com::registerClassesInProcess(load::sql2005LoadClasses());
    }

    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        registry = std::make_unique<tamzo::testing::ScopedRegistryFile>();
        events = tamzo::testing::RecordingEvents::create();
        options = CoOptions::Create();
        ASSERT_TRUE(options->Initialise(events->asEvents()));
        // The report files are written below this location, and leftFiles() looks there too; the
        // two must agree, or its empty list would prove nothing.
        options->GeneralOptions()->SetTempLocation(temp.path());

        load = com::createObject<ILoad>(catalogue::CLASS_SQL2005Load);
        load->Initialise(events->asEvents(), options.get());
        load->SetSnapshot(tamzo::testing::SamplePath(QStringLiteral("wholesale-v2.xml")));
        // The snapshot read as the program reads it.
        core.Events = com::ComPtr<IEvents>(events->asEvents());
        core.Options = options;
        // The road is needed only for this call; the schema is taken from the loader afterwards.
        ASSERT_TRUE(ComparisonRoad(core).LoadOfflineSchema(load.get())) << events->callTexts().join(u'\n').toStdString();
        schema = load->Schema();
        ASSERT_TRUE(schema);
        // The reports print this name in their titles, so the expected page headings depend on it.
        schema->SetDisplayName(QStringLiteral("WholesaleDev"));
        displayA = com::createObject<IDisplay>(catalogue::CLASS_SQL2008Display);
        displayA->Initialise(events->asEvents(), options.get());
    }

    // The report data files left in the private folder.
    QStringList leftFiles() const
    {
        const QString folder = privateReportFolderPath(temp.path());
        // A folder that does not exist also gives an empty list, so the checks hold whether the
        // folder is emptied or removed.
        return QDir(folder).entryList(QDir::Files);
    }

    // Members are destroyed in reverse order of declaration, so the folder, declared first,
    // outlives the loader, the options and the other objects that may still use it.
    QTemporaryDir temp;
    ShellCore core;
    std::unique_ptr<tamzo::testing::ScopedRegistryFile> registry;
    com::ComPtr<tamzo::testing::RecordingEvents> events;
    com::ComPtr<IOptions> options;
    com::ComPtr<ILoad> load;
    com::ComPtr<ISchema> schema;
    com::ComPtr<IDisplay> displayA;

    void TearDown() override
    {
        // The schema's objects and the loader let go of each other.
        schema = nullptr;
        displayA = nullptr;
        // The fixture's own references to the schema and the display are dropped first. The core
        // must still hold its events and options at this point because the road is built from it;
        // they are cleared only afterwards.
        ComparisonRoad(core).KillSchema(load, true);
        core.Options = nullptr;
        core.Events = nullptr;
    }
};

// Checks the printed file page by page: the title at the top, the page number at the bottom, and
// at most one kind of object beginning on a page.
TEST_F(ReportSamplesTest, SampleStructureReportAsPdf)
{
    ReportOutput output;
    output.device = ReportDevice::PDFFile;
    output.fileName = temp.filePath(QStringLiteral("structure.pdf"));
    // Drops what loading the snapshot logged, so the count of errors below covers the report
    // alone.
    events->clearLog();
    ASSERT_TRUE(runStructureReport(options.get(), events->asEvents(), kReportFiltersErrorPrefix, displayA.get(),
                                   schema.get(), output));
    // No line failed to build: every field and code the report reads is
    // in the writer's files.
    EXPECT_EQ(events->count(EventsMember::ErrorDetails), 0) << events->callTexts().join(u'\n').toStdString();
    EXPECT_EQ(leftFiles(), QStringList());

    const QStringList pages = pdfPages(output.fileName);
    ASSERT_GE(pages.size(), 3);
    QSet<QString> kinds;
    int kindPages = 0;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList lines = pageLines(pages[p]);
        // Three lines are the least that give a title, a line below it and a footer, which the
        // checks that follow index directly.
        ASSERT_GE(lines.size(), 3) << p;
        EXPECT_EQ(lines.first(), QStringLiteral("Database Structure of WholesaleDev"));
        // p counts from zero and the printed number from one: with three pages, the page at p = 1
        // must end in "Page 2 of 3".
        EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size())))
            << lines.last().toStdString();
        // A page that begins a kind begins with its heading, and no kind
        // begins twice.
        static const QStringList kindNames{"Table", "View", "Procedure", "Function", "Trigger", "User", "Role",
                                           "Schema", "Default", "Rule", "User Defined Data Type", "Synonym",
                                           "Database Properties", "Full-Text Catalog", "XML Schema Collection"};
        // (The database properties' one object bears the kind's name.)
        int headings = 0;
        // Starts at 1 to pass over the title. A kind's name that repeats the line above is not
        // counted again, so "Database Properties" printed as heading and then as object name
        // counts as one heading.
        for (qsizetype i = 1; i < lines.size(); ++i)
            headings += kindNames.contains(lines[i]) && lines[i] != lines[i - 1] ? 1 : 0;
        EXPECT_LE(headings, 1) << p << "\n" << lines.join(u'\n').toStdString(); // one kind a page
        // A heading stands directly below the title when the page begins a kind. Any other text
        // there means the page carries on the kind before it, and the page is not counted.
        if (kindNames.contains(lines[1])) {
            EXPECT_FALSE(kinds.contains(lines[1])) << lines[1].toStdString();
            kinds.insert(lines[1]);
            ++kindPages;
        }
    }
    EXPECT_EQ(pageLines(pages[0]).value(1), QStringLiteral("Table"));
    // At least three different kinds must have begun a page, so a report that stopped after the
    // tables would fail.
    EXPECT_GE(kindPages, 3);
    EXPECT_TRUE(pages.join(u'\n').contains(QStringLiteral("Columns:")));
}

// The sample taken as a SQL Server 2005 database: the 2005 display's nine
// files read by the same report code, in the report's 2005 layout.
TEST_F(ReportSamplesTest, SampleStructureReportThroughThe2005Display)
{
    // The schema is loaded anew for each test, so the changed version does not reach the others.
    // It is set before the display and the report are given the schema.
    schema->SetServerVersion(2);
    // Used in place of the fixture's displayA, which belongs to the 2008 version and takes no part
    // in this test.
    const auto display2005 = com::createObject<IDisplay>(catalogue::CLASS_SQL2005Display);
    display2005->Initialise(events->asEvents(), options.get());
    ReportOutput output;
    output.device = ReportDevice::PDFFile;
    output.fileName = temp.filePath(QStringLiteral("structure2005.pdf"));
    events->clearLog();
    ASSERT_TRUE(runStructureReport(options.get(), events->asEvents(), kReportFiltersErrorPrefix, display2005.get(),
                                   schema.get(), output));
    EXPECT_EQ(events->count(EventsMember::ErrorDetails), 0) << events->callTexts().join(u'\n').toStdString();
    EXPECT_EQ(leftFiles(), QStringList());
    const QStringList pages = pdfPages(output.fileName);
    ASSERT_GE(pages.size(), 3);
    EXPECT_EQ(pageLines(pages[0]).value(1), QStringLiteral("Table"));
    // The pages are joined because these headings may fall on any of them.
    const QString text = pages.join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("Columns:")));
    EXPECT_TRUE(text.contains(QStringLiteral("Full-Text Catalog")));
}

// Drives ReportRun directly instead of through runStructureReport(), because the print step here
// has to build a preview window and keep it after the run.
TEST_F(ReportSamplesTest, PreviewOfTheSampleStructureReport)
{
    std::unique_ptr<ReportPreview> preview;
    const QString name = schema->DisplayName();
    // Chosen from the schema's version before the run, as the callback needs it together with the
    // name to build the report.
    const StructureLayout layout = structureLayoutFor(schema->ServerVersion());
    // Passes the run's calls on to the real display. The pointers are not owned; the fixture's
    // members keep both objects alive for the whole test. A local struct cannot use the test's
    // variables, so they are handed over as fields.
    struct Source final : ReportDataSource
    {
        IDisplay *display;
        ISchema *schema;
        QString where;
        bool prepareFiles(const QString &Delim) override { return display->PrepareSchemaReportFiles(schema, Delim); }
        void deleteFiles() override { display->DeleteReportFiles(); }
        QString location() override { return where; }
    } source;
    source.display = displayA.get();
    source.schema = schema.get();
    // Must be the temporary location set in the options, since the run finds the files below the
    // place named here.
    source.where = temp.path();
    ASSERT_TRUE(ReportRun(options.get(), events->asEvents(), kReportFiltersErrorPrefix)
                    .run(source, [&](const QString &Folder, QChar Separator, const ReportErrors &Errors) {
                        // The data is loaded inside the callback because the files exist only
                        // while it runs. The finished layout is held by a shared pointer, so the
                        // preview can go on using it once the files are deleted.
                        auto pages = std::make_shared<const ReportLayout>(
                            structureReport(StructureReportData::load(Folder, Separator), name, layout, Errors));
                        // Stored in the variable outside the callback, so the window outlives the
                        // run.
                        preview = std::make_unique<ReportPreview>(pages, QDateTime::currentDateTime());
                    }));
    preview->show();
    // The window must be on screen before its state is checked and its picture taken;
    // processEvents() then handles what is still pending.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
    tamzo::testing::SaveScreenshot(preview.get(), QStringLiteral("reportpreview"));
    preview->close();
}

// The data comparison display's file read by the data comparison report:
// the selected tables, their counts, boxes and actions; without the item
// list the response dialog and nothing printed.
TEST_F(ReportSamplesTest, DataComparisonReportFromTheDisplaysFile)
{
    const auto data = com::makeObject<display::TSQL2008DataCompareDisplay>();
    // The same schema serves as both sides, which is why the expected title names WholesaleDev
    // twice.
    data->Initialise(events->asEvents(), options.get(), schema.get(), schema.get(), nullptr, nullptr);
    com::ComPtr<IDisplayList> items = CoDisplayList::Create();
    items->Initialise(events->asEvents());
    struct Row
    {
        const char *name;
        int identical, modified, missing, added;
        bool updateModified, selected;
    };
    // The three rows differ in their flags: Orders is selected with its updates on, Skipped is not
    // selected, and Quiet is selected with its updates off. The four counts are identical,
    // modified, missing and added.
    for (const Row &row : {Row{"dbo.Orders", 120, 3, 0, 7, true, true}, Row{"dbo.Skipped", 1, 1, 1, 1, true, false},
                           Row{"dbo.Quiet", 5, 2, 0, 0, false, true}}) {
        const auto item = CoDataDisplayItem::Create();
        item->Initialise();
        item->SetDisplayName(QString::fromLatin1(row.name));
        item->SetDisplayNameA(QStringLiteral("A.") + QString::fromLatin1(row.name));
        item->SetDisplayNameB(QStringLiteral("B.") + QString::fromLatin1(row.name));
        item->SetIdenticalCount(row.identical);
        item->SetModifiedCount(row.modified);
        item->SetMissingCount(row.missing);
        item->SetAddedCount(row.added);
        item->SetUpdateModified(display::wordBool(row.updateModified));
        // Follows the same flag as the modified rows, so a table has both updates on or both off.
        item->SetUpdateAdded(display::wordBool(row.updateModified));
        item->SetSelected(display::wordBool(row.selected));
        items->Add(item.get());
    }
    ReportOutput output;
    output.device = ReportDevice::PDFFile;
    output.fileName = temp.filePath(QStringLiteral("data.pdf"));
    events->clearLog();
    ASSERT_TRUE(runRowComparisonReport(options.get(), events->asEvents(), kReportWizardErrorPrefix, data.get(),
                                       items.get(), schema.get(), schema.get(), output));
    // Stricter than counting errors: the run may not call the events object at all.
    EXPECT_EQ(events->calls().size(), 0) << events->callTexts().join(u'\n').toStdString();
    EXPECT_EQ(leftFiles(), QStringList());
    const QStringList pages = pdfPages(output.fileName);
    // With exactly one page, the text of the first page is the whole report, so the absence of
    // dbo.Skipped below holds for all of it.
    ASSERT_EQ(pages.size(), 1);
    const QString text = pageLines(pages[0]).join(u'\n');
    EXPECT_TRUE(text.startsWith(QStringLiteral("Data Comparison of WholesaleDev to WholesaleDev"))) << text.toStdString();
    // The counts are printed in the order they were set: 120 identical, 3 modified, 0 missing, 7
    // added.
    EXPECT_TRUE(text.contains(QStringLiteral("dbo.Orders 120 3 0 7"))) << text.toStdString();
    // Being selected is enough to be printed; this table appears although neither of its updates
    // is on.
    EXPECT_TRUE(text.contains(QStringLiteral("dbo.Quiet 5 2 0 0"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("dbo.Skipped"))) << text.toStdString();

    // Emptied so that the one record expected below can come only from the second call.
    DialogService::instance().quiet().clear();
    // The display is given this time and only the item list is null, which leads to a different
    // dialog title from the one for a missing display.
    EXPECT_FALSE(runRowComparisonReport(options.get(), events->asEvents(), kReportWizardErrorPrefix, data.get(),
                                        nullptr, schema.get(), schema.get(), output));
    ASSERT_EQ(DialogService::instance().quiet().records().size(), 1);
    EXPECT_EQ(DialogService::instance().quiet().records()[0].Request.Title,
              QStringLiteral("Missing Display Objects Unit"));
}

} // namespace
