// The name-fixing windows offscreen: the update window runs on activation
// and colours its log, the tool windows fill from the sample snapshot (with
// a few model objects where the sample has none of a kind), filter, preview
// and keep the focus on an edited row whose save fails. Each test writes
// its screenshot when TAMZO_SCREENSHOT_DIR is set.

#include "namefixtestsupport.h"
#include "namefixwindows.h"

#include "ui_fixprogress.h"
#include "ui_incorrectnames.h"
#include "ui_nametool.h"
#include "uikit/editlinks.h"
#include "uikit/searchtree.h"
#include "uikit/splitter.h"

#include "comparisonroad.h"
#include "dialogservice.h"
#include "ioptions.h"
#include "shellcore.h"
#include "sql2005load.h"
#include "sql2008scripter.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "com/server.h"
#include "testsupport/scopedregistryfile.h"
#include "testsupport/widgets/widgettestsupport.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QToolTip>

#include <Qsci/qsciscintilla.h>

#include <memory>

namespace tamzo::dialogs::testing {
namespace {

class NameFixWindowTest : public NameFixTest
{
protected:
    static void SetUpTestSuite()
    {
        NameFixTest::SetUpTestSuite();
        tamzo::testing::EnsureApplication();
        static const bool registered = [] {
            com::registerClassesInProcess(load::sql2005LoadClasses());
            return true;
        }();
        (void)registered;
    }
    void SetUp() override
    {
        registry = std::make_unique<tamzo::testing::ScopedRegistryFile>();
        NameFixTest::SetUp();
        options->GeneralOptions()->SetProjectListLocation(temp.path());
    }
    void TearDown() override
    {
        tamzo::testing::ProcessEvents();
        NameFixTest::TearDown();
        registry.reset();
    }

    // The sample snapshot read as the program reads it, with a 2008
    // scripter of its own; its tool list empty.
    FixSide sample()
    {
        FixSide made;
        const ComPtr<ILoad> load = com::createObject<ILoad>(catalogue::CLASS_SQL2005Load);
        load->Initialise(events->asEvents(), options.get());
        load->SetSnapshot(tamzo::testing::SamplePath(QStringLiteral("wholesale-v2.xml")));
        ShellCore core;
        core.Events = com::ComPtr<IEvents>(events->asEvents());
        core.Options = options;
        EXPECT_TRUE(ComparisonRoad(core).LoadOfflineSchema(load.get()));
        made.schema = load->Schema();
        made.schema->SetDisplayName(QStringLiteral("WholesaleDev"));
        made.scripter = com::makeObject<script::TSQL2008Scripter>().query<IScripter>();
        made.scripter->Initialise(events->asEvents(), options.get(), made.schema.get(), nullptr, nullptr, nullptr,
                                  nullptr, nullptr);
        made.list = com::createObject<IToolList>(catalogue::CLASS_ToolList);
        made.list->Initialise(events->asEvents());
        sampleLoad = load;
        return made;
    }
    // Adds the sample's views whose definition selects "*" to Side's list.
    int addStarViews(FixSide &Side)
    {
        int added = 0;
        const auto views = Side.schema->Views();
        for (int i = 0; views && i < views->Count(); ++i) {
            ComPtr<com::IDispatch> entry;
            views->GetItem(i, entry);
            const auto view = com::queryAs<IView>(entry.get());
            if (!view || !view->Definition().contains(QLatin1String("SELECT *"), Qt::CaseInsensitive))
                continue;
            const ComPtr<IToolListItem> item = com::createObject<IToolListItem>(catalogue::CLASS_ToolListItem);
            item->SetItem(view.get());
            int at = 0;
            Side.list->Add(item.get(), at);
            ++added;
        }
        return added;
    }

    QTemporaryDir temp;
    std::unique_ptr<tamzo::testing::ScopedRegistryFile> registry;
    ComPtr<ILoad> sampleLoad;
};

QColor foregroundOf(QPlainTextEdit *Pane, int Line)
{
    const QTextBlock block = Pane->document()->findBlockByNumber(Line);
    const auto formats = block.layout()->formats();
    return formats.isEmpty() ? QColor() : formats.first().format.foreground().color();
}

TEST_F(NameFixWindowTest, TheUpdateWindowRunsOnActivationAndColoursItsLog)
{
    const auto good = add(otView, "CustomerList", "CREATE VIEW dbo.CustomerList AS SELECT * FROM dbo.Customers");
    const auto bad = add(otView, "OrderList", "CREATE VIEW dbo.OrderList AS SELECT * FROM dbo.Orders");
    side.record->failBatches.insert(4, "Invalid object name 'dbo.Orders'.");
    FixScriptRun::Setup setup = runSetup(FixKind::StarView, nullptr);
    TfFixProgress window(setup, {0, 1});
    EXPECT_EQ(window.windowTitle(), "Script Progress");
    ASSERT_TRUE(tamzo::testing::ShowAndWait(&window));
    tamzo::testing::ProcessEvents();

    EXPECT_TRUE(good->Fixed());
    EXPECT_FALSE(bad->Fixed());
    const QStringList lines = window.LogLines();
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[3], "Failed To Update dbo.OrderList View");
    EXPECT_TRUE(window.Form().bCancel->isEnabled());
    EXPECT_EQ(window.Form().bCancel->text(), "&Close");
    EXPECT_EQ(foregroundOf(window.Form().reDef, 3), QColor(Qt::red));
    EXPECT_EQ(foregroundOf(window.Form().reDef, 6), QColor(Qt::blue));
    EXPECT_FALSE(foregroundOf(window.Form().reDef, 1).isValid());
    tamzo::testing::SaveScreenshot(&window, "fixprogress");

    // Activated again: only the failed object is tried again.
    side.record->failBatches.clear();
    side.record->log.clear();
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window, &activate);
    EXPECT_TRUE(bad->Fixed());
    EXPECT_EQ(side.record->sent().filter("CustomerList").size(), 0);

    // Closing writes the errors of the first run.
    window.done(QDialog::Rejected);
    EXPECT_TRUE(QFile::exists(QDir(temp.path()).filePath("Tamzo.txt")));
}

TEST_F(NameFixWindowTest, NoWindowWhenTheConnectionFails)
{
    add(otView, "V", "CREATE VIEW dbo.V AS SELECT * FROM dbo.T");
    side.record->openFails = true;
    ShowStarViewUpdate(events->asEvents(), options.get(), side.load.get(), "SalesDb", "Sales", {0}, side.list.get(),
                       side.scripter.get());
    EXPECT_EQ(side.record->log, QStringList{"Open"});
    EXPECT_EQ(reports(), QStringList());
}

TEST_F(NameFixWindowTest, QualifyNamesFiltersAndPreviews)
{
    FixSide s = sample();
    add(s, otView, "Sales", "OpenOrders", "CREATE VIEW Sales.OpenOrders AS SELECT OrderId FROM Orders WHERE Closed = 0");
    add(s, otSP, "Sales", "GetCustomer",
        "CREATE PROCEDURE Sales.GetCustomer @Id int AS SELECT * FROM Customers WHERE CustomerId = @Id", false);
    add(s, otTrigger, "Sales", "trOrders", "CREATE TRIGGER Sales.trOrders ON Sales.Orders FOR INSERT AS UPDATE Totals SET N = N + 1");
    add(s, otFunction, "dbo", "OrderTotal", "CREATE FUNCTION dbo.OrderTotal(@Id int) RETURNS money AS BEGIN RETURN (SELECT SUM(Amount) FROM OrderLines WHERE OrderId = @Id) END");
    TfNameTool window(FixKind::QualifyName, events->asEvents(), options.get(), s.schema.get(), s.list.get(),
                      s.scripter.get());
    ASSERT_TRUE(tamzo::testing::ShowAndWait(&window));
    EXPECT_EQ(window.windowTitle(), "Qualify Names");
    EXPECT_EQ(window.Grid().FocusedRow(), 0);
    EXPECT_TRUE(window.PreviewText().contains("PRINT 'Updating Sales.OpenOrders View'")) << window.PreviewText().toStdString();

    // Hiding views moves the focus and the preview to the procedure.
    window.Form().bViews->click();
    EXPECT_TRUE(window.Form().gridItems->isRowHidden(0, QModelIndex()));
    EXPECT_EQ(window.Grid().FocusedRow(), 1);
    EXPECT_TRUE(window.PreviewText().contains("Sales.GetCustomer")) << window.PreviewText().toStdString();
    window.Form().bViews->click();
    window.Grid().Focus(0);
    tamzo::testing::SaveScreenshot(&window, "qualifynames");

    // Run on the snapshot says the tool needs a live database and opens
    // no window.
    window.Form().bRun->click();
    EXPECT_EQ(questions().value(0).left(22), "Live Database Required");
    EXPECT_EQ(questions().size(), 1);
    EXPECT_FALSE(window.Tool().RefreshResults);
}

TEST_F(NameFixWindowTest, StarViewsPreviewTheFirstViewAtOpen)
{
    FixSide s = sample();
    ASSERT_GE(addStarViews(s), 1); // the sample's dbo.AllCustomers
    add(s, otView, "Sales", "OrderDetails", "CREATE VIEW Sales.OrderDetails AS SELECT * FROM Sales.OrderLines");
    TfNameTool window(FixKind::StarView, events->asEvents(), options.get(), s.schema.get(), s.list.get(),
                      s.scripter.get());
    ASSERT_TRUE(tamzo::testing::ShowAndWait(&window));
    EXPECT_EQ(window.windowTitle(), "Update * Views");
    EXPECT_FALSE(window.Form().tbFilters->isVisible());
    EXPECT_EQ(window.Grid().FocusedRow(), 0);
    EXPECT_TRUE(window.PreviewText().contains("AllCustomers")) << window.PreviewText().toStdString();
    tamzo::testing::SaveScreenshot(&window, "starviews");
}

TEST_F(NameFixWindowTest, IncorrectNamesKeepTheFocusOnAnEditedRowWhoseSaveFails)
{
    FixSide a = sample();
    FixSide b = makeSide(QStringLiteral("WholesaleLive"));
    add(a, otSP, "Sales", "GetOrders", "CREATE PROCEDURE Sales.GetOrdersOld AS SELECT OrderId FROM Sales.Orders", false);
    add(a, otView, "Sales", "ActiveCustomers", "CREATE VIEW Sales.Customers2 AS SELECT CustomerId FROM Sales.Customers", false);
    add(a, otDefault, "dbo", "ZeroDefault", "CREATE DEFAULT dbo.Zero AS 0", false);
    add(b, otRule, "dbo", "PositiveRule", "CREATE RULE dbo.Positive AS @v > 0", false);
    TfIncorrectNames window(events->asEvents(), options.get(), a.schema.get(), b.schema.get(), a.list.get(),
                            b.list.get(), a.scripter.get(), b.scripter.get());
    ASSERT_TRUE(tamzo::testing::ShowAndWait(&window));
    EXPECT_EQ(window.Form().pager->tabText(0), "&A: WholesaleDev");
    EXPECT_EQ(window.Form().pager->tabText(1), "&B: WholesaleLive");
    EXPECT_EQ(window.ActiveSide(), 0);
    auto &sideA = window.SideOf(0);
    EXPECT_EQ(sideA.grid->FocusedRow(), 0);
    EXPECT_TRUE(window.EditorText(0).contains("Sales.GetOrdersOld"));

    // An edit that still names another object: Yes saves, the save fails,
    // the focus stays.
    sideA.editor->setText("CREATE PROCEDURE Sales.GetOrdersNew AS SELECT OrderId FROM Sales.Orders");
    EXPECT_TRUE(sideA.saveChanges->isEnabled());
    DialogService::instance().quiet().queueAnswer(IdYes);
    sideA.grid->Focus(1);
    EXPECT_EQ(sideA.grid->FocusedRow(), 0);
    EXPECT_EQ(questions().value(1), "Correct Name Not Found: The correct name could not be found in this definition.");

    // The corrected name is stored and the row ticked.
    sideA.editor->setText("CREATE PROCEDURE Sales.GetOrders AS SELECT OrderId FROM Sales.Orders");
    sideA.saveChanges->click();
    EXPECT_FALSE(sideA.saveChanges->isEnabled());
    EXPECT_TRUE(sideA.tool->Item(0)->Corrected());
    EXPECT_TRUE(sideA.tool->Item(0)->Selected());
    tamzo::testing::SaveScreenshot(&window, "incorrectnames");

    // Page B shows side B's panel and makes it the active side: Save
    // proposes side B's file.
    window.Form().pager->setCurrentIndex(1);
    EXPECT_EQ(window.ActiveSide(), 1);
    // The panel finder over the two side panels is the designer's: naming
    // a panel to it while the program runs changes nothing shown.
    auto *finder = window.findChild<TPanelFinder *>(QStringLiteral("PanelFinder1"));
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(finder->ActivePanel(), window.Form().pDatabaseA);
    EXPECT_EQ(finder->Active(), window.Form().pDatabaseB);
    finder->SetActivePanel(window.Form().pDatabaseA);
    finder->SetActive(window.Form().pDatabaseA);
    EXPECT_TRUE(window.Form().pDatabaseB->isVisible());
    EXPECT_FALSE(window.Form().pDatabaseA->isVisible());
    EXPECT_TRUE(window.EditorText(1).contains("dbo.Positive"));
    auto &sideB = window.SideOf(1);
    sideB.tool->Item(0)->SetCorrected(com::WordTrue);
    sideB.tool->Item(0)->SetSelected(com::WordTrue);
    window.Form().bSave->click();
    const auto &records = DialogService::instance().quiet().records();
    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(records.last().Request.Question, DialogQuestion::SaveFile);
    EXPECT_TRUE(records.last().Request.Content.endsWith("/WholesaleLive.sql")) << records.last().Request.Content.toStdString();

    // The Rules item of the filter menu checks itself and hides the rule.
    QAction *rules = sideB.actions[5];
    EXPECT_FALSE(rules->isChecked());
    rules->trigger();
    EXPECT_TRUE(rules->isChecked());
    EXPECT_TRUE(window.Form().bRules2->isChecked());
    EXPECT_TRUE(window.Form().gridItems2->isRowHidden(0, QModelIndex()));
}

// An uncorrected row's tick box says what comes first: its hint, shown at
// once when it is clicked, and "All" counts the rows it could not select.
TEST_F(NameFixWindowTest, IncorrectNamesSayWhyARowCannotBeSelected)
{
    FixSide a = sample();
    FixSide b = makeSide(QStringLiteral("WholesaleLive"));
    add(a, otSP, "Sales", "GetOrders", "CREATE PROCEDURE Sales.GetOrdersOld AS SELECT OrderId FROM Sales.Orders", false);
    add(a, otView, "Sales", "ActiveCustomers", "CREATE VIEW Sales.Customers2 AS SELECT CustomerId FROM Sales.Customers", false);
    add(a, otDefault, "dbo", "ZeroDefault", "CREATE DEFAULT dbo.Zero AS 0", false);
    TfIncorrectNames window(events->asEvents(), options.get(), a.schema.get(), b.schema.get(), a.list.get(),
                            b.list.get(), a.scripter.get(), b.scripter.get());
    ASSERT_TRUE(tamzo::testing::ShowAndWait(&window));
    auto &sideA = window.SideOf(0);
    TSearchTree *grid = window.Form().gridItems;
    const int select = sideA.grid->SelectColumn();
    const auto selectCell = [&](int Row) { return grid->model()->index(Row, select); };
    const QString hint = sideA.tool->SelectHint(0);
    EXPECT_TRUE(hint.contains(QStringLiteral("Save Changes"))) << hint.toStdString();

    // A click on the focused row's box: not ticked, the hint shown there.
    ASSERT_EQ(sideA.grid->FocusedRow(), 0);
    EXPECT_EQ(grid->model()->data(selectCell(0), Qt::ToolTipRole).toString(), hint);
    tamzo::testing::MouseClick(grid->viewport(), grid->visualRect(selectCell(0)).center());
    EXPECT_FALSE(sideA.tool->Item(0)->Selected());
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), hint);
    QToolTip::hideText();

    struct Step
    {
        const char *what;
        bool correctFirst;      // row 0 corrected and saved before "All"
        QString question;       // what "All" says, empty for nothing
        QList<bool> selected;   // the rows' ticks afterwards
    } steps[] = {
        {"nothing corrected", false,
         QStringLiteral("Objects Not Selected: 3 objects could not be selected: their names must be corrected first."),
         {false, false, false}},
        {"one corrected", true,
         QStringLiteral("Objects Not Selected: 2 objects could not be selected: their names must be corrected first."),
         {true, false, false}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.correctFirst) {
            sideA.editor->setText("CREATE PROCEDURE Sales.GetOrders AS SELECT OrderId FROM Sales.Orders");
            sideA.saveChanges->click();
            ASSERT_TRUE(sideA.tool->Item(0)->Corrected());
            // A corrected row's box needs no hint.
            EXPECT_EQ(grid->model()->data(selectCell(0), Qt::ToolTipRole).toString(), QString());
            window.Form().bSelectNone->click();
        }
        DialogService::instance().quiet().clear();
        window.Form().bSelectAll->click();
        ASSERT_EQ(questions().size(), 1);
        EXPECT_TRUE(questions().first().startsWith(step.question)) << questions().first().toStdString();
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(bool(sideA.tool->Item(row)->Selected()), step.selected[row]) << row;
    }
    EXPECT_EQ(grid->model()->data(selectCell(1), Qt::ToolTipRole).toString(), hint);
    tamzo::testing::SaveScreenshot(&window, "incorrectnames-uncorrected");

    // One row left uncorrected says it in the singular.
    sideA.grid->Focus(1);
    sideA.editor->setText("CREATE VIEW Sales.ActiveCustomers AS SELECT CustomerId FROM Sales.Customers");
    sideA.saveChanges->click();
    DialogService::instance().quiet().clear();
    window.Form().bSelectAll->click();
    ASSERT_EQ(questions().size(), 1);
    EXPECT_TRUE(questions().first().startsWith(
        QStringLiteral("Objects Not Selected: 1 object could not be selected: its name must be corrected first.")))
        << questions().first().toStdString();
}

// The filter buttons and every other caption of the window show whole at
// its designed size.
TEST_F(NameFixWindowTest, IncorrectNamesCaptionsShowWholeAtTheDesignedSize)
{
    FixSide a = sample();
    FixSide b = makeSide(QStringLiteral("WholesaleLive"));
    add(a, otSP, "Sales", "GetOrders", "CREATE PROCEDURE Sales.GetOrdersOld AS SELECT OrderId FROM Sales.Orders", false);
    add(b, otRule, "dbo", "PositiveRule", "CREATE RULE dbo.Positive AS @v > 0", false);
    TfIncorrectNames window(events->asEvents(), options.get(), a.schema.get(), b.schema.get(), a.list.get(),
                            b.list.get(), a.scripter.get(), b.scripter.get());
    ASSERT_TRUE(tamzo::testing::ShowAndWait(&window));
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        window.Form().pager->setCurrentIndex(page);
        tamzo::testing::ProcessEvents();
        EXPECT_EQ(tamzo::testing::CutCaptions(&window), QStringList());
        QToolButton *procedures = page == 0 ? window.Form().bStoredProcedures : window.Form().bStoredProcedures2;
        EXPECT_GE(procedures->width(), procedures->sizeHint().width());
    }
    tamzo::testing::SaveScreenshot(&window, "incorrectnames-designed");
}

} // namespace
} // namespace tamzo::dialogs::testing
