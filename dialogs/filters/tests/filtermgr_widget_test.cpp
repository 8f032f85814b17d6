// The filter panel's window offscreen: the three action lists made from
// the one table, host tool buttons and report check boxes bound by their
// tag and kept in step with the toggles and the filter objects, the list
// (clicks, "All", "None", its height), closing on losing the focus, and
// the screenshot of the panel in report mode.

#include "filtermgr.h"

#include "imgmgr.h"
#include "ioptions.h"
#include "options.h"

#include "com/server.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"
#include "testsupport/widgets/widgettestsupport.h"

#include "uikit/htmlcheckbox.h"
#include "uikit/imgbutton.h"

#include <QAction>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace tamzo;
using namespace tamzo::filters;
using namespace tamzo::testing;

namespace {

// A host window with filter controls of the given tags.
struct HostForm
{
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();

    QToolButton *button(const QString &Name, int Tag)
    {
        auto *b = new QToolButton(form.get());
        b->setObjectName(Name);
        b->setProperty("Tag", Tag);
        return b;
    }
    THTMLAutoSizeCheckBox *box(const QString &Name, int Tag)
    {
        auto *b = new THTMLAutoSizeCheckBox(form.get());
        b->setObjectName(Name);
        b->setProperty("Tag", Tag);
        return b;
    }
};

class FilterPanelTest : public WidgetTest
{
protected:
    static void SetUpTestSuite()
    {
        WidgetTest::SetUpTestSuite();
        registerSharedClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
    }
    void SetUp() override
    {
        registry = std::make_unique<ScopedRegistryFile>();
        events = RecordingEvents::create();
        options = CoOptions::Create();
        ASSERT_TRUE(options->Initialise(events->asEvents()));
        InitialiseFilterMgr(main.form.get(), events->asEvents());
        ASSERT_TRUE(fFilterMgr);
        panel = fFilterMgr;
        const auto record = [this](const char *Mode) {
            return [this, Mode](QObject *Sender) {
                notified << QString::fromLatin1(Mode) + u' ' + Sender->objectName();
            };
        };
        panel->OnActExecute = record("main");
        panel->OnToolAActExecute = record("A");
        panel->OnToolBActExecute = record("B");
        panel->OnReportActExecute = record("report");
    }
    void TearDown() override
    {
        FreeFilterMgr();
        main.form.reset(); // the panel goes with the main window
        EXPECT_FALSE(fFilterMgr);
        WidgetTest::TearDown();
    }
    bool stored(const QString &Name) { return options->GetColumnBoolValue(Name) != com::WordFalse; }

    std::unique_ptr<ScopedRegistryFile> registry;
    com::ComPtr<RecordingEvents> events;
    com::ComPtr<IOptions> options;
    HostForm main;
    QPointer<TfFilterMgr> panel;
    QStringList notified;
};

// Three lists of 39 checkable actions from the table, named with the list's
// suffix; the main list has a record for every kind but Sequences,
// Packages and the status actions.
TEST_F(FilterPanelTest, ActionListsComeFromTheOneTable)
{
    const struct
    {
        FilterActionList list;
        const char *suffix;
    } lists[] = {{FilterActionList::alFilterMain, ""},
                 {FilterActionList::alFilterToolA, "2"},
                 {FilterActionList::alFilterToolB, "3"}};
    for (const auto &l : lists) {
        const std::vector<QAction *> &actions = panel->Actions(l.list);
        ASSERT_EQ(actions.size(), size_t(kFilterActionCount));
        EXPECT_EQ(actions[11]->objectName(), QStringLiteral("afCatalogs") + QLatin1String(l.suffix));
        EXPECT_EQ(actions[11]->text(), "Catalogs");
        EXPECT_EQ(actions[0]->toolTip(), "Filter out Tables");
        EXPECT_TRUE(actions[30]->isCheckable());
    }
    const std::vector<FilterRecord> &records = panel->Toggles().records(FilterMode::fmMain);
    ASSERT_EQ(records.size(), 33u);
    for (const FilterRecord &record : records)
        EXPECT_TRUE(hasFilterRecord(record.ObjectType)) << record.ObjectType;
    EXPECT_EQ(panel->RecordAction(FilterMode::fmMain, 30),
              panel->Action(FilterActionList::alFilterMain, "afStopLists"));
}

// The main window's buttons: bound by tag, down when their kind is
// filtered out, hinted by the plural rule; its status actions reach the
// view filters.
TEST_F(FilterPanelTest, MainButtonsFollowTheViewFiltersAndTheStatusActions)
{
    QToolButton *tables = main.button(QStringLiteral("bFilterTables"), 1);
    QToolButton *priorities = main.button(QStringLiteral("bFilterBrokerPriorities"), 33);
    QToolButton *other = main.button(QStringLiteral("bOther"), 2); // not a filter button
    QToolButton *sequences = main.button(QStringLiteral("bFilterSequences"), 0); // no toggle
    InitialiseFilterMgr(main.form.get(), events->asEvents());
    EXPECT_EQ(tables->defaultAction(), panel->Action(FilterActionList::alFilterMain, "afTables"));
    EXPECT_FALSE(other->defaultAction());
    EXPECT_FALSE(sequences->defaultAction());

    auto view = options->ViewFilters();
    view->SetViewBrokerPriorities(com::WordFalse);
    panel->UpdateActions(FilterMode::fmMain, view.get());
    EXPECT_TRUE(priorities->isChecked());
    EXPECT_FALSE(tables->isChecked());
    panel->SetButtonHints(FilterMode::fmMain);
    EXPECT_EQ(priorities->toolTip(), "Currently filtering objects that are Broker Priorities");
    EXPECT_EQ(tables->toolTip(), "Click to hide objects that are Tables");
    EXPECT_TRUE(sequences->toolTip().isEmpty());

    // A click on the button executes the toggle once; the host writes back.
    tables->click();
    EXPECT_EQ(notified, QStringList{"main afTables"});
    EXPECT_TRUE(tables->isChecked());
    panel->afMissing()->setChecked(true);
    panel->UpdateOptions(FilterMode::fmMain);
    EXPECT_FALSE(stored(QStringLiteral("ViewTables")));
    EXPECT_FALSE(stored(QStringLiteral("ViewMissing")));
    EXPECT_TRUE(stored(QStringLiteral("ViewIdentical")));
    EXPECT_FALSE(stored(QStringLiteral("ViewBrokerPriorities")));
}

// The script manager: a button with tag 14 drives side B's Views, and the
// sides write their private copies only.
TEST_F(FilterPanelTest, ScriptManagerButtonsSplitIntoTheSides)
{
    HostForm tool;
    QToolButton *viewsA = tool.button(QStringLiteral("bFilterViewsA"), 2);
    QToolButton *viewsB = tool.button(QStringLiteral("bFilterViewsB"), 14);
    SetupToolFilters(tool.form.get());
    EXPECT_EQ(viewsB->defaultAction(), panel->Action(FilterActionList::alFilterToolB, "afViews"));
    EXPECT_EQ(viewsA->defaultAction(), panel->Action(FilterActionList::alFilterToolA, "afViews"));

    auto view = options->ViewFilters();
    panel->UpdateActions(FilterMode::fmToolA, view.get());
    panel->UpdateActions(FilterMode::fmToolB, view.get());
    viewsB->click();
    EXPECT_EQ(notified, QStringList{"B afViews3"});
    EXPECT_TRUE(viewsB->isChecked());
    EXPECT_FALSE(viewsA->isChecked());
    panel->UpdateOptions(FilterMode::fmToolA);
    panel->UpdateOptions(FilterMode::fmToolB);
    EXPECT_EQ(panel->Toggles().viewFilters(FilterMode::fmToolB)->ViewViews(), com::WordFalse);
    EXPECT_NE(panel->Toggles().viewFilters(FilterMode::fmToolA)->ViewViews(), com::WordFalse);
    EXPECT_TRUE(stored(QStringLiteral("ViewViews")));
}

// The report filters window's boxes: bound by tag with the picture
// caption, ticked while their kind shows; a box whose tag matches no
// toggle stays hidden; a click notifies the report mode.
TEST_F(FilterPanelTest, ReportCheckBoxesBindByTag)
{
    HostForm report;
    THTMLAutoSizeCheckBox *tables = report.box(QStringLiteral("cbFilter1"), 1);
    THTMLAutoSizeCheckBox *stopLists = report.box(QStringLiteral("cbFilter31"), 31);
    THTMLAutoSizeCheckBox *none = report.box(QStringLiteral("cbFilter34"), 34);
    THTMLAutoSizeCheckBox *untagged = report.box(QStringLiteral("cbFilterX"), 0);
    report.form->show();
    SetupReportFilters(report.form.get());
    EXPECT_TRUE(tables->isVisible());
    EXPECT_FALSE(none->isVisible());
    EXPECT_FALSE(untagged->isVisible());
    EXPECT_EQ(stopLists->Caption(), "<IMG src=\"IDX:57\">   Stop Lists");
    EXPECT_EQ(tables->Caption(), "<IMG src=\"IDX:0\">   Tables");

    auto filters = options->ReportFilters();
    filters->SetDisplayStoplists(com::WordFalse);
    panel->UpdateReportActions(filters.get());
    EXPECT_FALSE(stopLists->isChecked());
    EXPECT_TRUE(tables->isChecked());

    tables->click();
    EXPECT_EQ(notified, QStringList{"report afTables2"});
    EXPECT_FALSE(tables->isChecked());
    panel->UpdateReportOptions();
    EXPECT_FALSE(stored(QStringLiteral("DisplayTables")));
    EXPECT_FALSE(stored(QStringLiteral("DisplayStoplists")));
    EXPECT_TRUE(stored(QStringLiteral("DisplayViews")));
}

// The list: a click toggles the row (its check picture follows), "All"
// with nothing filtered raises nothing, "None" one notification a row;
// the height for a short list and the designed one for 15 rows or more.
TEST_F(FilterPanelTest, ListClicksAllNoneAndHeight)
{
    SetupReportFilters(nullptr);
    panel->DisplayFilterMgr(FilterMode::fmReport);
    ASSERT_TRUE(ShowAndWait(panel));
    EXPECT_EQ(panel->VT()->model()->rowCount(), 33);
    EXPECT_EQ(panel->height(), TfFilterMgr::kDesignedHeight);
    const QModelIndex name = panel->VT()->model()->index(30, 2);
    EXPECT_EQ(name.data().toString(), "Stoplist");

    panel->bDisplayAll()->click();
    EXPECT_TRUE(notified.isEmpty());
    const QRect row = panel->VT()->visualRect(panel->VT()->model()->index(1, 2));
    MouseClick(panel->VT()->viewport(), row.center());
    EXPECT_EQ(notified, QStringList{"report afViews2"});
    EXPECT_TRUE(panel->Toggles().records(FilterMode::fmReport)[1].checked);
    EXPECT_TRUE(panel->Action(FilterActionList::alFilterToolA, "afViews")->isChecked());
    notified.clear();
    panel->bHideAll()->click();
    EXPECT_EQ(notified.size(), 32);

    const struct
    {
        int rows;
        int height;
    } heights[] = {{3, 119}, {14, 14 * 19 + 62}, {15, TfFilterMgr::kDesignedHeight}};
    for (const auto &h : heights) {
        SetupReportFilters(nullptr);
        panel->Toggles().records(FilterMode::fmReport).resize(size_t(h.rows));
        panel->DisplayFilterMgr(FilterMode::fmReport);
        EXPECT_EQ(panel->height(), h.height) << h.rows;
        EXPECT_EQ(panel->VT()->model()->rowCount(), h.rows);
    }
}

// The panel is a tool window that closes as soon as it loses the focus.
TEST_F(FilterPanelTest, ClosesWhenItLosesTheFocus)
{
    main.form->resize(300, 200);
    ASSERT_TRUE(ShowAndWait(main.form.get()));
    panel->DisplayFilterMgr(FilterMode::fmMain);
    ASSERT_TRUE(ShowAndWait(panel));
    EXPECT_EQ(panel->windowTitle(), "Display filters");
    EXPECT_TRUE(panel->windowFlags() & Qt::Tool);
    ASSERT_TRUE(ShowAndWait(main.form.get()));
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(FilterPanelTest, ScreenshotInReportMode)
{
    SetupReportFilters(nullptr);
    auto filters = options->ReportFilters();
    filters->SetDisplayRules(com::WordFalse);
    filters->SetDisplayUsers(com::WordFalse);
    filters->SetDisplayDiagrams(com::WordFalse);
    panel->UpdateReportActions(filters.get());
    panel->DisplayFilterMgr(FilterMode::fmReport);
    ASSERT_TRUE(ShowAndWait(panel));
    panel->VT()->selectRow(6);
    SaveScreenshot(panel, QStringLiteral("filterpanel"));
}

} // namespace
