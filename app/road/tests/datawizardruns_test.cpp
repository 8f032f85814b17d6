// The wizard and refresh runs of a data comparison, as the main window
// starts them: what they ask of the window (status texts, balloon, cursor,
// wizard, options), the objects they make or hand the current schemas, and
// the data results they ask the events object for.

#include "datacomparetestsupport.h"

#include "datacompareruns.h"
#include "project/xmlcomponent.h"
#include "projecthandle.h"
#include "shellhooks.h"

#include "catalogue/catalogue.h"

namespace tamzo::roadtest {
namespace {

using com::ComPtr;

// The main window as the data runs see it: every call in one log.
class RecordingDataView final : public DataRunView
{
public:
    // Only calls that act on the window are written here. The queries (grid, structure grid,
    // summary, ribbon page) leave no trace, so an expected list shows the effects of a run and
    // their order, not what it looked up.
    QStringList log;
    // Answers to the window queries. The defaults let a wizard or refresh run go through; a test
    // switches one off before the run to see it stop.
    bool grid = true, structureGrid = false, summary = true;
    int page = 1;
    // What the wizard was opened with: the engine and its list's size.
    IDataCompare *wizardEngine = nullptr;
    // Stays -1 until the wizard is opened, which tells "not opened" from an empty list (0).
    int wizardItems = -1;

    bool IsCompareGridVisible() override { return grid; }
    bool IsStructureGridVisible() override { return structureGrid; }
    bool IsDataSummaryActive() override { return summary; }
    void ShowStatusText(const QString &Text) override { log << QStringLiteral("Status(%1)").arg(Text); }
    void HideStatus() override { log << QStringLiteral("HideStatus"); }
    void PopUpMsg(int Location, const QString &Title, const QString &Text, int DisplayTime) override
    {
        // Title and text go in through one arg() call, so a place marker inside the title is not
        // taken for the place of the text.
        log << QStringLiteral("PopUpMsg(%1, %2, %3, %4)").arg(Location).arg(Title, Text).arg(DisplayTime);
    }
    void ProcessMessages() override { log << QStringLiteral("ProcessMessages"); }
    void ShowHourglass() override { log << QStringLiteral("ShowHourglass"); }
    void RestoreCursor() override { log << QStringLiteral("RestoreCursor"); }
    int RibbonPage() override { return page; }
    // The assignment inside arg() also stores the page, so RibbonPage() answers the new page from
    // here on.
    void SetRibbonPage(int Page) override { log << QStringLiteral("SetRibbonPage(%1)").arg(page = Page); }
    // Returns at once, as if the user had closed the wizard. What the log shows after
    // ShowDataCompare is therefore what the run does once the wizard is gone.
    void ShowDataCompare(IEvents *, IOptions *, IDataCompare *DataCompare, IDataCompareDisplay *Display, ILoad *,
                         ILoad *) override
    {
        log << QStringLiteral("ShowDataCompare");
        wizardEngine = DataCompare;
        // The list is counted only when both the engine and the display were handed over;
        // otherwise the result is -1.
        wizardItems = DataCompare && Display ? DataCompare->ComparisonList()->Count() : -1;
    }
    void SaveToGlobalOptions(IOptions *) override { log << QStringLiteral("SaveToGlobalOptions"); }
};

// The progress (wait) window of the shell, opened and closed.
class RecordingWindows final : public ShellWindows
{
public:
    QStringList log;
    QString CurrentCaption() override { return QStringLiteral("Ribbon"); }
    QString ApplicationTitle() override { return QStringLiteral("SQL Tamzo"); }
    // Opening and closing are logged but changes are not, so the expected list stays WaitOpened,
    // WaitClosed however many progress steps lie between.
    void ProgressOpened(const ProgressState &) override { log << QStringLiteral("WaitOpened"); }
    void ProgressChanged(const ProgressState &) override {}
    void ProgressClosed(const ProgressState &) override { log << QStringLiteral("WaitClosed"); }
    void ShowProblemWindow(const QString &) override {}
    void RestoreCursor() override {}
    void ProcessMessages() override {}
    void CloseMainWindow() override {}
};

// Follows the name of the missing object in the report: "A Load" and this tail give "A Load object
// is unexpectedly empty and ...". It begins with a space for that reason.
const char *const MissingText = " object is unexpectedly empty and is required for the data compare. Please restart "
                                "SQL Tamzo and if the problem persists you may need to reinstall SQL Tamzo.";

class DataWizardRunTest : public DataCompareRoadTest
{
protected:
    void SetUp() override
    {
        // The base goes first: the road that the runs object is built on has to exist before it is
        // dereferenced below.
        DataCompareRoadTest::SetUp();
        both(QStringLiteral("main"), QStringLiteral("orders"), {QStringLiteral("id"), QStringLiteral("txt")},
             {QStringLiteral("txt")});
        runs = std::make_unique<DataCompareRuns>(core, *road);
        runs->View = &view;
        core.Windows = &windows;
    }
    void TearDown() override
    {
        // The core holds plain pointers to members of this fixture, so they are cleared before
        // those members go. The runs object is let go before the base's TearDown, because it was
        // built on the road.
        core.Windows = nullptr;
        core.Project = nullptr;
        runs.reset();
        DataCompareRoadTest::TearDown();
    }

    // The project whose data part selects main.orders by its key column.
    void projectWithData()
    {
        project = std::make_unique<BasicProjectHandle>();
        project->Document = std::make_unique<TXMLComponent>();
        project->Document->AddRowComparison(false, true, true, true, QString(), QString(), QStringLiteral("b"),
                                            false, false, true, false, false, false, 0);
        // This item becomes Data->Selected[0] of the document, which the refresh test later gives
        // a failing filter. It is also the single object counted in "Reading project data (1
        // objects)".
        project->Document->AddDataItem(QStringLiteral("main.orders"), QStringLiteral("main.orders"), true,
                                       QStringLiteral("id"), QString(), QString(), true, false, QString(), QString(),
                                       QStringLiteral("b"), true, true, true, true, false, false, false);
        // The core gets the bare pointer only; the fixture keeps owning the handle, so it must
        // stay alive until core.Project is cleared.
        core.Project = project.get();
    }

    RecordingDataView view;
    RecordingWindows windows;
    std::unique_ptr<DataCompareRuns> runs;
    std::unique_ptr<BasicProjectHandle> project;
};

TEST_F(DataWizardRunTest, TheWizardOpensWithNewObjectsAndTheProjectsListAndTheOptionsAreSavedAfterIt)
{
    bareLoaders();
    compareStructure();
    // Holding a reference keeps the earlier engine alive, so a new one cannot be given the same
    // address and the comparison of the two pointers below means something.
    const ComPtr<IDataCompare> old = road->DataCompare;
    projectWithData();
    runs->aDataWizExecute();
    EXPECT_EQ(reports(), QStringList());
    // The full order matters here: the cursor is restored before the wizard opens, and the status
    // is hidden and the options saved only after it has returned.
    EXPECT_EQ(view.log, (QStringList{"SetRibbonPage(2)", "Status(Loading table objects...)", "ProcessMessages",
                                     "ProcessMessages", "ShowHourglass", "ProcessMessages",
                                     "Status(Reading project data...)", "Status(Reading project data (1 objects)...)",
                                     "RestoreCursor", "ShowDataCompare", "HideStatus", "SaveToGlobalOptions"}));
    ASSERT_TRUE(road->DataCompare);
    EXPECT_NE(road->DataCompare.get(), old.get());
    EXPECT_EQ(view.wizardEngine, road->DataCompare.get());
    EXPECT_EQ(view.wizardItems, 1);
    EXPECT_TRUE(road->DataCompare->SaveModified());
    EXPECT_FALSE(road->DataCompare->SaveIdentical());

    // Without a data part the wizard opens with an empty list.
    core.Project = nullptr;
    // Emptied so that the SaveToGlobalOptions found below can come only from the second run.
    view.log.clear();
    runs->bDataWizardClick();
    EXPECT_EQ(view.wizardItems, 0);
    EXPECT_TRUE(view.log.contains(QStringLiteral("SaveToGlobalOptions")));
}

TEST_F(DataWizardRunTest, TheWizardNeedsBothSidesTheComparisonGridAndNoSnapshot)
{
    runs->bDataWizardClick(); // no loaders
    EXPECT_EQ(view.log, QStringList());

    bareLoaders();
    view.grid = false;
    runs->bDataWizardClick();
    // The button click starts with the status text, where aDataWizExecute sets the ribbon page
    // first. With the grid hidden the run ends before any cursor change or object creation.
    EXPECT_EQ(view.log, (QStringList{"Status(Loading table objects...)", "ProcessMessages"}));

    view.log.clear();
    view.grid = true;
    // One snapshot side is enough to stop the run. No file is written under this name, so the run
    // has to decide by the path alone.
    road->LoadB->SetSnapshot(path(QStringLiteral("b.snp")));
    runs->bDataWizardClick();
    // The \\n in the text is a backslash and an n, two characters, not a line break.
    EXPECT_EQ(view.log, QStringList{QStringLiteral(
                            "PopUpMsg(6, Snapshot active, Snapshot files do not contain data and cannot be data "
                            "compared.\\n\\nProcess cancelled, 9000)")});
    EXPECT_FALSE(road->DataCompare);
    EXPECT_EQ(reports(), QStringList());
}

TEST_F(DataWizardRunTest, EachMissingObjectEndsTheWizardRunWithItsMessage)
{
    struct Row
    {
        // First words of the expected message, put before MissingText.
        const char *object;
        std::function<void()> breakIt;
    };
    const Row rows[] = {
        {"A Load", [this] { road->LoadA->SetSchema(nullptr); }},
        {"The compare", [] { com::revokeClassObject(catalogue::CLASS_DataCompare); }},
        {"The display", [] { com::revokeClassObject(catalogue::CLASS_SQL2008DataCompareDisplay); }},
    };
    for (const Row &row : rows) {
        events->clearLog();
        view.log.clear();
        // New loaders for every row, since the first row takes the schema out of loader A.
        bareLoaders();
        row.breakIt();
        runs->bDataWizardClick();
        EXPECT_EQ(reports(), QStringList{QStringLiteral("-15|Unexpected missing object##") +
                                         QString::fromUtf8(row.object) + QString::fromUtf8(MissingText)});
        EXPECT_FALSE(view.log.contains(QStringLiteral("ShowDataCompare"))) << row.object;
        // Puts back the class the row revoked; without this the next row would fail for the reason
        // of the row before.
        registerProgramClasses();
    }
}

TEST_F(DataWizardRunTest, TheRefreshComparesAgainWithTheLatestSchemasAndShowsOrClosesTheResults)
{
    // The same key with a different text on each side, so the row is matched by its id and differs
    // in txt.
    sqliteLoaders({QStringLiteral("(1, 'one')")}, {QStringLiteral("(1, 'uno')")});
    const auto [a, b] = std::pair{schemaA, schemaB};
    compareStructure();
    // Objects of an earlier comparison, before the schemas were loaded.
    road->DataCompare->Reinitialise(nullptr, nullptr, nullptr, road->LoadA.get(), road->LoadB.get());
    projectWithData();
    runs->mRefreshDataClick();
    EXPECT_EQ(reports(), QStringList());
    // The engine was set up above with no schemas, so finding A's schema here shows that the
    // refresh handed it the current one.
    EXPECT_EQ(road->DataCompare->SchemaA().get(), a.get());
    EXPECT_EQ(road->DataCompare->ComparisonList()->Count(), 1);
    EXPECT_EQ(windows.log, (QStringList{"WaitOpened", "WaitClosed"}));
    // Other calls to the events object are filtered out. The old results are cleared first, then
    // the new ones are displayed.
    EXPECT_EQ(events->callTexts().filter(QStringLiteral("RowComparisonResults")),
              (QStringList{"ClearRowComparisonResults()", "DisplayRowComparisonResults()"}));

    // A comparison that fails closes the results.
    events->clearLog();
    windows.log.clear();
    // The table has only the columns id and txt, so a filter on "nope" makes the comparison fail.
    project->Document->Data->Selected[0]->FilterA = QStringLiteral("nope = 1");
    runs->RefreshData();
    EXPECT_EQ(windows.log, (QStringList{"WaitOpened", "WaitClosed"}));
    EXPECT_EQ(events->callTexts().filter(QStringLiteral("RowComparisonResults")),
              (QStringList{"ClearRowComparisonResults()", "CloseRowComparisonResults()"}));

    // Without the data summary nothing is refreshed; "Refresh Both" still
    // closes the wait window it opened.
    events->clearLog();
    windows.log.clear();
    view.summary = false;
    view.grid = false;
    runs->bDataRefreshClick();
    runs->mRefreshBothClick();
    EXPECT_EQ(events->callTexts(), QStringList());
    // A single pair for two calls: the data refresh opens no wait window, and the pair belongs to
    // "Refresh Both".
    EXPECT_EQ(windows.log, (QStringList{"WaitOpened", "WaitClosed"}));
}

TEST_F(DataWizardRunTest, ARefreshWithoutADataPartDoesNothingAndAFailureIsReported)
{
    bareLoaders();
    compareStructure();
    // No project is set, so the run ends before the wait window is opened.
    runs->RefreshData();
    EXPECT_EQ(windows.log, QStringList());
    EXPECT_EQ(reports(), QStringList());

    // With the engine gone the same call ends in a report rather than in an exception that reaches
    // the test.
    road->DataCompare = nullptr;
    runs->RefreshData();
    const QStringList got = reports();
    // ASSERT, because the next line reads got[0] and must not run on an empty list.
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0].startsWith(QStringLiteral("0|Error in RefreshData: "))) << got[0].toStdString();
}

} // namespace
} // namespace tamzo::roadtest
