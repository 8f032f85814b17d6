// The main window's keys as a user presses them, over the result views the
// program binds: F9 compares from every ribbon page and with the ribbon
// hidden; Enter in each find box is that box's go button (in the structure
// box an applied filter is applied anew). Also the close of the structure
// results reporting its failure.

#include "mainwindowtestsupport.h"

#include "datacompareresults.h"

#include <QAbstractButton>

#include <stdexcept>

#include <gtest/gtest.h>

namespace tamzo::mainwindowtest {
namespace {

// The program's result views, whose structure results refuse to close
// while Refuse is set.
class RefusingViews final : public dataresults::DataSummaryViews
{
public:
    bool Refuse = false;
    void CloseCompareResults(IEvents *Events) override
    {
        if (Refuse)
            throw std::runtime_error("the results are busy");
        DataSummaryViews::CloseCompareResults(Events);
    }
};

class WindowKeysTest : public MainWindowTest
{
protected:
    void TearDown() override
    {
        if (bound) {
            results::CloseCompareResults(core.Events.get());
            results::SetResultsMainWindow(nullptr);
            dataresults::SetDataSummaryHost({});
            form->SetResultViews(nullptr);
        }
        MainWindowTest::TearDown();
    }

    // The window as the program makes it: the result views and both hosts
    // bound, started, the sample in the project list, the window active.
    void startWithSample(dataresults::DataSummaryViews &Views)
    {
        form->SetResultViews(&Views);
        results::SetResultsMainWindow(form.get());
        dataresults::BindDataSummaryHost(form.get());
        bound = true;
        startUp();
        ASSERT_NE(addSample(), nullptr);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // A key pressed in the window (active again after the progress window
    // of a run closed; the offscreen screen has no window manager to do it)
    // where the keyboard is: the focused control, else the window.
    void press(Qt::Key Key)
    {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : form.get(), Key);
        tamzo::testing::ProcessEvents();
    }

    bool bound = false;
    // The result views the window is bound to: they outlive the tear-down,
    // which closes the results through them.
    RefusingViews views;
};

// F9 is the window's: on each ribbon page, and with the ribbon hidden, it
// runs the focused project (the comparison's results come back after they
// were closed). While the compare button asks for a connection, it does
// nothing.
TEST_F(WindowKeysTest, F9ComparesFromEveryPageAndWithTheRibbonHidden)
{
    startWithSample(views);
    struct Row
    {
        const char *page;
        bool ribbonHidden;
    } rows[] = {
        {"apStructure", false}, {"apData", false}, {"apReports", false}, {"apTools", false},
        {"apHelp", false},      {"apStructure", true}, {"apProjects", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.page) + (row.ribbonHidden ? " hidden" : ""));
        form->CloseActive();
        ASSERT_EQ(results::CompareResultsForm(), nullptr);
        form->ui->pager->setCurrentWidget(form->findChild<QWidget *>(QLatin1String(row.page)));
        tamzo::testing::ProcessEvents();
        if (form->RibbonExpanded() == row.ribbonHidden)
            form->ui->bHide->click();
        tamzo::testing::ProcessEvents();
        ASSERT_EQ(form->RibbonExpanded(), !row.ribbonHidden);
        EXPECT_TRUE(form->ui->bCompare->visibleRegion().isEmpty());
        press(Qt::Key_F9);
        EXPECT_NE(results::CompareResultsForm(), nullptr);
        EXPECT_TRUE(road->StructureCompared);
        EXPECT_EQ(form->ui->pager->currentWidget(), form->ui->apStructure);
    }
    if (!form->RibbonExpanded())
        form->ui->bHide->click();

    // The compare button's captions for a project that cannot run yet.
    for (const char *caption : {"Connection Required", "Both Databases"}) {
        SCOPED_TRACE(caption);
        form->CloseActive();
        form->SetCompareButton(QLatin1String(caption), true);
        form->ui->pager->setCurrentWidget(form->ui->apProjects);
        press(Qt::Key_F9);
        EXPECT_EQ(results::CompareResultsForm(), nullptr);
    }
    EXPECT_EQ(quiet().texts(), QStringList());
    EXPECT_EQ(reports.sent.size(), 0);
}

// The project list's box: the text typed, then Enter, filters the list;
// Enter again removes the filter; Enter in an empty box asks for text.
TEST_F(WindowKeysTest, EnterInTheProjectBoxFiltersTheList)
{
    startWithSample(views);
    TMainProjectManagerForm *manager = form->ProjectManager();
    TTImgEdit *box = form->ui->ePFind;
    const int all = manager->Rows().VisibleCount();
    ASSERT_GT(all, 1);
    tamzo::testing::MouseClick(box, box->rect().center());
    tamzo::testing::KeyClicks(box, QStringLiteral("sample"));
    EXPECT_FALSE(manager->IsFindActive());
    tamzo::testing::KeyClick(box, Qt::Key_Return);
    EXPECT_TRUE(box->Active());
    EXPECT_TRUE(manager->IsFindActive());
    EXPECT_EQ(manager->Rows().VisibleCount(), 1);
    tamzo::testing::KeyClick(box, Qt::Key_Enter);
    EXPECT_FALSE(box->Active());
    EXPECT_FALSE(manager->IsFindActive());
    EXPECT_EQ(manager->Rows().VisibleCount(), all);

    box->clear();
    quiet().clear();
    tamzo::testing::KeyClick(box, Qt::Key_Return);
    ASSERT_EQ(quiet().texts().size(), 1);
    EXPECT_TRUE(quiet().texts().first().contains(QStringLiteral("Please enter text for searching the Project list")));
    EXPECT_FALSE(box->Active());
}

// The structure results' box: "Orders" typed, then Enter, shows only the
// objects whose names hold it; Enter again removes the filter and applies
// it anew (the same objects); the box's right button shows every object.
TEST_F(WindowKeysTest, EnterInTheStructureBoxAppliesTheSearchFilter)
{
    startWithSample(views);
    form->ProjectManager()->RunCurrentProject();
    tamzo::testing::ProcessEvents();
    results::TfCompareResults *shown = results::CompareResultsForm();
    ASSERT_NE(shown, nullptr);
    const auto visible = [shown] { return shown->VisibleRowCount(results::ResultGrid::Compare); };
    const int rows = visible();
    ASSERT_GT(rows, 0);

    TTImgEdit *box = form->ui->eFind;
    ASSERT_TRUE(box->isVisible() && box->isEnabled());
    tamzo::testing::MouseClick(box, box->rect().center());
    tamzo::testing::KeyClicks(box, QStringLiteral("Orders"));
    EXPECT_EQ(visible(), rows);
    tamzo::testing::KeyClick(box, Qt::Key_Return);
    EXPECT_TRUE(shown->IsFindActive);
    EXPECT_TRUE(box->Active());
    EXPECT_GT(visible(), 0);
    EXPECT_LT(visible(), rows);
    for (int r = 0; r < shown->compareModel->rowCount(); ++r)
        if (!shown->gridCompare->isRowHidden(r, QModelIndex())) {
            EXPECT_TRUE(shown->compareModel->Text(r, "Name").contains(QStringLiteral("orders"), Qt::CaseInsensitive))
                << shown->compareModel->Text(r, "Name").toStdString();
        }
    EXPECT_EQ(form->StatusPanel(0)->text(), QStringLiteral("<b>Find Active</b>"));
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-find-orders"));

    const int filtered = visible();
    tamzo::testing::KeyClick(box, Qt::Key_Return);
    EXPECT_TRUE(shown->IsFindActive);
    EXPECT_TRUE(box->Active());
    EXPECT_EQ(visible(), filtered);

    box->RightButton()->Action()->trigger();
    tamzo::testing::ProcessEvents();
    EXPECT_FALSE(shown->IsFindActive);
    EXPECT_FALSE(box->Active());
    EXPECT_EQ(visible(), rows);
    EXPECT_EQ(quiet().texts(), QStringList());
}

// The data results' box: "Orders" typed, then Enter, focuses the table
// that holds it; a name no table holds says so.
TEST_F(WindowKeysTest, EnterInTheDataBoxFindsTheTable)
{
    BasicProjectHandle project;
    dataresults::TfDataCompareResults *summary = showDataResults(views, project);
    ASSERT_NE(summary, nullptr);
    bound = true;
    form->ui->pager->setCurrentWidget(form->ui->apData);
    tamzo::testing::ProcessEvents();
    // The Data page's controls as a data comparison leaves them.
    form->SetButtons(true, 2);
    summary->gridCompare->setCurrentIndex(QModelIndex());
    TTImgEdit *box = form->ui->eDFind;
    ASSERT_TRUE(box->isVisible() && box->isEnabled());

    quiet().clear();
    tamzo::testing::MouseClick(box, box->rect().center());
    tamzo::testing::KeyClicks(box, QStringLiteral("Orders"));
    tamzo::testing::KeyClick(box, Qt::Key_Return);
    ASSERT_TRUE(summary->gridCompare->currentIndex().isValid());
    EXPECT_EQ(summary->model->Text(summary->gridCompare->currentIndex().row(), "DisplayName"),
              QStringLiteral("dbo.Orders"));
    EXPECT_EQ(quiet().texts(), QStringList());

    box->clear();
    tamzo::testing::KeyClicks(box, QStringLiteral("Customers"));
    tamzo::testing::KeyClick(box, Qt::Key_Return);
    ASSERT_EQ(quiet().texts().size(), 1);
    EXPECT_TRUE(quiet().texts().first().contains(QStringLiteral("No further object contains your search text")));
    closeDataResults();
    bound = false;
    form->SetResultViews(nullptr);
}

// The structure results' close button, and a new run (which closes the
// shown comparison first), while the results refuse to close: the failure
// is reported under the close's name and the run goes on.
TEST_F(WindowKeysTest, AStructureCloseThatFailsIsReported)
{
    startWithSample(views);
    form->ProjectManager()->RunCurrentProject();
    tamzo::testing::ProcessEvents();
    ASSERT_NE(results::CompareResultsForm(), nullptr);
    // The status panel's close button shown.
    const auto clickClose = [this] {
        QAbstractButton *close = nullptr;
        for (QAbstractButton *button : form->ui->pStructureBase->findChildren<QAbstractButton *>())
            if (button->objectName().startsWith(QStringLiteral("bCloseComp")) && button->isVisible())
                close = button;
        ASSERT_NE(close, nullptr);
        tamzo::testing::MouseClick(close, close->rect().center());
        tamzo::testing::ProcessEvents();
    };

    views.Refuse = true;
    const QString refused = QStringLiteral("-200|Error in Close Active: the results are busy");
    EXPECT_EQ(errorsOf(clickClose), QStringList{refused});
    EXPECT_NE(results::CompareResultsForm(), nullptr);
    EXPECT_EQ(errorsOf([&] { press(Qt::Key_F9); }), QStringList{refused});
    EXPECT_NE(results::CompareResultsForm(), nullptr);
    EXPECT_TRUE(road->StructureCompared);
    views.Refuse = false;
    EXPECT_EQ(errorsOf(clickClose), QStringList());
    EXPECT_EQ(results::CompareResultsForm(), nullptr);
}

} // namespace
} // namespace tamzo::mainwindowtest
