// The main window's side of the data comparison runs: the "Data Compare"
// button reaching the wizard run (the wizard through a recording seam), the
// data refresh requests reaching the refresh run, and the binding let go.

#include "mainwindowtestsupport.h"

#include "datacompareruns.h"
#include "datarunview.h"

namespace tamzo::mainwindowtest {

class DataRunViewTest : public MainWindowTest
{
protected:
    void TearDown() override
    {
        binding.reset();
        runs.reset();
        MainWindowTest::TearDown();
    }

    // The runs bound to the window; the wizard records what it was opened
    // with and what the window showed then.
    void bindRuns()
    {
        runs = std::make_unique<DataCompareRuns>(core, *road);
        binding = std::make_unique<WindowDataRuns>(*form, *runs);
        binding->Wizard = [this](IEvents *, IOptions *, IDataCompare *Engine, IDataCompareDisplay *Display, ILoad *A,
                                 ILoad *B) {
            wizardCalls << QStringLiteral("page %1, status \"%2\", engine %3, display %4, loads %5")
                               .arg(form->ui->pager->currentIndex())
                               .arg(form->StatusPanel(1)->text())
                               .arg(Engine && Engine == road->DataCompare.get())
                               .arg(Display && Display == road->DataCompareDisplay.get())
                               .arg(A == road->LoadA.get() && B == road->LoadB.get());
        };
    }

    std::unique_ptr<DataCompareRuns> runs;
    std::unique_ptr<WindowDataRuns> binding;
    QStringList wizardCalls;
};

TEST_F(DataRunViewTest, DataCompareOnTheSamplesComparisonTurnsToTheDataPageAndOpensTheWizard)
{
    results::CompareResultViews views;
    ASSERT_NE(runSample(views), nullptr);
    bindRuns();
    ASSERT_TRUE(road->LoadA && road->LoadB);
    ASSERT_TRUE(form->ui->bDataWizard->isEnabled());

    // The sample compares snapshots, which hold no data: the balloon at
    // the button says so and no wizard opens.
    form->ui->pager->setCurrentIndex(0);
    form->ui->bDataWizard->click();
    EXPECT_EQ(form->ui->pager->currentIndex(), 2);
    EXPECT_TRUE(wizardCalls.isEmpty());
    EXPECT_FALSE(road->DataCompare);
    TBalloonHintN *balloon = form->PopUp();
    ASSERT_TRUE(balloon->Active());
    EXPECT_EQ(balloon->Data().RHeader, QStringLiteral("Snapshot active"));
    EXPECT_TRUE(balloon->Data().RHint.startsWith(QStringLiteral("Snapshot files do not contain data")));
    balloon->CancelHint();

    // Both sides live: the wizard opens on the Data page over fresh
    // comparison objects, the status text says what is loading meanwhile
    // and goes once the wizard closes.
    road->LoadA->SetSnapshot(QString());
    road->LoadB->SetSnapshot(QString());
    // (Ctrl+D is the same command.)
    form->ui->pager->setCurrentIndex(1);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(wizardCalls,
              QStringList{QStringLiteral("page 2, status \"Loading table objects...\", engine 1, display 1, loads 1")});
    EXPECT_TRUE(form->StatusPanel(1)->text().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(reports.sent.size(), 0);
}

// A loader whose schema is gone when Data Compare is clicked: the message
// says so in the words of the run, and no wizard opens.
TEST_F(DataRunViewTest, DataCompareWithALoaderEmptiedSaysSoAndOpensNothing)
{
    dataresults::DataSummaryViews views;
    ASSERT_NE(runSample(views), nullptr);
    bindRuns();
    road->LoadA->SetSnapshot(QString());
    road->LoadB->SetSnapshot(QString());
    road->LoadA->SetSchema(nullptr);
    quiet().clear();
    form->ui->bDataWizard->click();
    EXPECT_TRUE(wizardCalls.isEmpty());
    ASSERT_EQ(quiet().texts().size(), 1);
    const QString told = quiet().texts().first();
    EXPECT_TRUE(told.contains(QStringLiteral("Unexpected missing object"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("A Load object is unexpectedly empty and is required for the data compare. "
                                             "Please restart SQL Tamzo and if the problem persists you may need to "
                                             "reinstall SQL Tamzo.")))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("The A Load"))) << told.toStdString();
    // The silent report kept on this machine has the same words.
    ASSERT_EQ(reports.sent.size(), 1);
    EXPECT_TRUE(reports.sent.first().ErrorMsg.contains(QStringLiteral("A Load object is unexpectedly empty")));
    EXPECT_TRUE(reports.sent.first().Silent);
    closeResults();
}

TEST_F(DataRunViewTest, DataCompareWithoutLoadersOpensNothing)
{
    startUp();
    bindRuns();
    road->LoadA = nullptr;
    road->LoadB = nullptr;
    form->ui->bDataWizard->setEnabled(true);
    const QString status = form->StatusPanel(1)->text();
    const QStringList errors = errorsOf([&] { form->ui->bDataWizard->click(); });
    EXPECT_EQ(errors, QStringList());
    EXPECT_TRUE(wizardCalls.isEmpty());
    EXPECT_EQ(form->StatusPanel(1)->text(), status);
    EXPECT_FALSE(form->PopUp()->Active());
    EXPECT_FALSE(road->DataCompare);
}

// The Data page's "Refresh" button, F5 there, the refresh menu's data
// items and the events object's request refresh the data comparison only while its summary exists; a
// refresh without a data comparison says so. Once the binding goes, none
// of them reaches the runs.
TEST_F(DataRunViewTest, DataRefreshRequestsReachTheRefreshRunWhileTheSummaryExists)
{
    RecordingResults results;
    startUp();
    form->SetResultViews(&results);
    // The refresh menu's own items.
    QMenu *refresh = form->ui->bRefresh->menu();
    ASSERT_NE(refresh, nullptr);
    QAction *refreshData = menuItem(refresh, "mRefreshData");
    QAction *refreshBoth = menuItem(refresh, "mRefreshBoth");
    ASSERT_TRUE(refreshData && refreshBoth);
    bindRuns();
    BasicProjectHandle project;
    core.Project = &project;
    form->ui->pager->setCurrentIndex(2);
    form->ui->bDataRefresh->setEnabled(true);
    const QString refused = QStringLiteral("0|Error in RefreshData: There is no data comparison to refresh");
    const std::pair<const char *, std::function<void()>> requests[] = {
        {"button", [&] { form->ui->bDataRefresh->click(); }},
        {"F5", [&] { QTest::keyClick(form.get(), Qt::Key_F5); }},
        {"events", [&] { core.Events->RefreshRowComparison(); }},
        {"Refresh Data", [&] { refreshData->trigger(); }},
        {"Refresh Both", [&] { refreshBoth->trigger(); }},
    };
    for (const auto &[name, request] : requests) {
        results.summary = false;
        EXPECT_EQ(errorsOf(request), QStringList()) << name;
        results.summary = true;
        EXPECT_EQ(errorsOf(request), QStringList{refused}) << name;
    }

    binding.reset();
    EXPECT_EQ(runs->View, nullptr);
    for (const auto &[name, request] : requests)
        EXPECT_EQ(errorsOf(request), QStringList()) << name;
    core.Project = nullptr;
}

} // namespace tamzo::mainwindowtest
