// The script manager's rules without a window: which rows a side's kind and
// status filters leave, when the notice shows, the pages by the lists'
// counts, the page marks, when Run has something to run and the row
// pictures.

#include "runnertestsupport.h"

#include "filtertables.h"
#include "scriptmgrlogic.h"

#include "ioptions.h"
#include "options.h"

#include "displaycore/idisplaycore.h"

namespace tamzo::dialogs::testing {
namespace {

// Fixture for the tests that need real items. It works on the item list and events that RunnerTest
// sets up, and each test fills the list itself before it filters or checks anything.
class ScriptMgrLogicTest : public RunnerTest
{
protected:
    // A table, a view, a procedure and a diagram with the statuses 1, 2,
    // 3 and 1 (only in B, only in A, different, only in B).
    void addFour()
    {
        // The order of these rows matters: the tests' lists of four flags or statuses are matched
        // to the items by position, table first and diagram last.
        const struct
        {
            int kind, status;
        } rows[] = {{otTable, 1}, {otView, 2}, {otSP, 3}, {otDiagram, 1}};
        // The script entries stay empty because these tests go by kind, status and update status
        // alone. The name is built from the kind's number, so the four names differ.
        for (const auto &row : rows)
            addItem(row.kind, QStringLiteral("dbo.X%1").arg(row.kind), ScriptEntry{})->SetStatus(row.status);
    }
    com::ComPtr<IViewFilters> viewFilters()
    {
        com::ComPtr<IOptions> options = CoOptions::Create();
        // The options are initialised before their view filters are asked for, so the tests start
        // from filters that already belong to a set-up options object.
        options->Initialise(events->asEvents());
        return options->ViewFilters();
    }
};

TEST_F(ScriptMgrLogicTest, FiltersLeaveTheRowsOfShownKindsAndStatuses)
{
    addFour();
    const auto view = viewFilters();
    struct Row
    {
        const char *name;
        ScriptSide side;
        // The three flags stand for the added, deleted and different buttons in that order, and
        // true means hidden. For side A {true, false, false} gives the list ",2,3,", so the table
        // and the diagram with status 1 drop out.
        ScriptStatusFilter status;
        bool viewsHidden;
        // One flag for each item in the order addFour adds them.
        QList<bool> visible;
        bool notice;
    } rows[] = {
        {"nothing hidden", ScriptSide::A, {}, false, {true, true, true, true}, false},
        // Side A's Added hides status 1, side B's Added status 2.
        {"A added hidden", ScriptSide::A, {true, false, false}, false, {false, true, true, false}, true},
        {"B added hidden", ScriptSide::B, {true, false, false}, false, {true, false, true, true}, true},
        {"B deleted hidden", ScriptSide::B, {false, true, false}, false, {false, true, true, false}, true},
        {"modified hidden", ScriptSide::A, {false, false, true}, false, {true, true, false, true}, true},
        {"views filtered out", ScriptSide::A, {}, true, {true, false, true, true}, true},
        {"every status hidden", ScriptSide::A, {true, true, true}, false, {false, false, false, false}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The filter object is shared by all rows, so the flag is written both ways each time.
        // Setting it only when views are hidden would carry that state into the row after "views
        // filtered out".
        view->SetViewViews(row.viewsHidden ? com::WordFalse : com::WordTrue);
        const ScriptFilterResult result = FilterScriptItems(items.get(), KindFilterList(view.get()),
                                                            StatusFilterList(row.side, row.status));
        EXPECT_EQ(result.Visible, row.visible);
        EXPECT_EQ(result.NoticeShown, row.notice);
        // The expected index comes from the flags: 0 when the table shows, 1 when the view is the
        // first one left, and -1 from indexOf when no row is visible.
        EXPECT_EQ(result.FirstVisible, int(row.visible.indexOf(true)));
    }
}

TEST_F(ScriptMgrLogicTest, EveryKindAndStatusFilteredOutShowsNoNotice)
{
    addFour();
    const auto view = viewFilters();
    // Kinds run from 0 to 34, and the last one has to be switched off too or the list below would
    // not shrink to its single comma.
    for (int kind = 0; kind < 35; ++kind)
        filters::setViewFilter(view.get(), kind, false);
    EXPECT_EQ(KindFilterList(view.get()), QStringLiteral(","));
    const ScriptFilterResult result =
        FilterScriptItems(items.get(), KindFilterList(view.get()), StatusFilterList(ScriptSide::A, {true, true, true}));
    // All four rows are hidden, as in the last row of the test above, but there the kinds were
    // still on and the notice showed. With every kind off as well it stays away.
    EXPECT_EQ(result.Hidden, 4);
    EXPECT_FALSE(result.NoticeShown);
    // The kind list holds the ordinals of the shown kinds between commas.
    filters::setViewFilter(view.get(), otCatalog, true);
    filters::setViewFilter(view.get(), otBrokerPriority, true);
    EXPECT_EQ(KindFilterList(view.get()), QStringLiteral(",11,34,"));
    // 11 | 0x80 is 139, which is not in the list. The row passes because the high bit is taken off
    // the kind before the lookup.
    EXPECT_TRUE(ItemPassesFilter(QStringLiteral(",11,34,"), QStringLiteral(",3,"), 11 | 0x80, 3));
    // The digit 1 occurs inside ",11,", yet kind 1 must not match. The commas on both sides make
    // the lookup compare whole numbers.
    EXPECT_FALSE(ItemPassesFilter(QStringLiteral(",11,34,"), QStringLiteral(",3,"), 1, 3));
}

TEST_F(ScriptMgrLogicTest, StatusButtonsOfSideBFollowTheMirroredOptions)
{
    EXPECT_EQ(StatusOptionName(ScriptSide::A, 0), QStringLiteral("ViewAdditional"));
    EXPECT_EQ(StatusOptionName(ScriptSide::A, 1), QStringLiteral("ViewMissing"));
    EXPECT_EQ(StatusOptionName(ScriptSide::B, 0), QStringLiteral("ViewMissing"));
    EXPECT_EQ(StatusOptionName(ScriptSide::B, 1), QStringLiteral("ViewAdditional"));
    EXPECT_EQ(StatusOptionName(ScriptSide::B, 2), QStringLiteral("ViewDifferent"));
    // The same first button hides status 2 on side B and status 1 on side A, so the two lists
    // differ although the flags are equal. Status 3 is the same on both sides.
    EXPECT_EQ(StatusFilterList(ScriptSide::B, {true, false, false}), QStringLiteral(",1,3,"));
    EXPECT_EQ(StatusFilterList(ScriptSide::A, {true, false, false}), QStringLiteral(",2,3,"));
}

TEST_F(ScriptMgrLogicTest, RunNeedsAVisibleRowStillToRun)
{
    addFour();
    const struct
    {
        const char *name;
        // Both usExecute and usExecuteKeys count as still to run, while usCompleted and
        // usEncrypted do not. A row counts only if its visible flag is set as well.
        QList<int> statuses;
        QList<bool> visible;
        bool executable;
    } rows[] = {
        {"all to run", {usExecute, usExecute, usExecute, usExecute}, {true, true, true, true}, true},
        {"keys left", {usCompleted, usExecuteKeys, usCompleted, usCompleted}, {true, true, true, true}, true},
        {"all done", {usCompleted, usEncrypted, usCompleted, usCompleted}, {true, true, true, true}, false},
        {"the one to run hidden", {usCompleted, usExecute, usCompleted, usCompleted}, {true, false, true, true}, false},
        {"nothing visible", {usExecute, usExecute, usExecute, usExecute}, {false, false, false, false}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The same four items serve every row of the table, so all four statuses are overwritten
        // each time.
        for (int i = 0; i < 4; ++i)
            ScriptItemAt(items.get(), i)->SetUpdateStatus(row.statuses[i]);
        EXPECT_EQ(CheckForExecutableItems(row.visible, items.get()), row.executable);
    }
}

TEST(ScriptMgrPages, PagesAndCaptionsFollowTheListCounts)
{
    const struct
    {
        int countA, countB;
        bool showA, showB, showNone;
        // The "&A: " and "&B: " prefixes appear only when both pages show. A single page has the
        // bare text, and a hidden page has an empty caption.
        const char *captionA, *captionB;
        // 0 is page A, 1 page B and 2 the page for no changes. Page A wins when both lists have
        // rows.
        int active;
        bool saveAndCopy;
    } rows[] = {
        {3, 2, true, true, false, "&A: Changes to SrvA", "&B: Changes to SrvB", 0, true},
        {0, 2, false, true, false, "", "Changes to SrvB", 1, true},
        {3, 0, true, false, false, "Changes to SrvA", "", 0, true},
        {0, 0, false, false, true, "", "", 2, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(::testing::Message() << row.countA << "/" << row.countB);
        const ScriptPages pages = PagesFor(row.countA, row.countB, QStringLiteral("SrvA"), QStringLiteral("SrvB"));
        EXPECT_EQ(pages.ShowA, row.showA);
        EXPECT_EQ(pages.ShowB, row.showB);
        EXPECT_EQ(pages.ShowNoChanges, row.showNone);
        EXPECT_EQ(pages.CaptionA, QLatin1String(row.captionA));
        EXPECT_EQ(pages.CaptionB, QLatin1String(row.captionB));
        EXPECT_EQ(pages.Active, row.active);
        EXPECT_EQ(pages.SaveAndCopy, row.saveAndCopy);
    }
}

TEST(ScriptMgrPages, MarksAreAddedOnceAndMakeThePageHandled)
{
    QString caption = QStringLiteral("&A: Changes to SrvA");
    EXPECT_TRUE(PageUnhandled(caption));
    caption = WithPageMark(caption, kSavedMark);
    // The second call with the same mark must leave the caption as it is, while a different mark
    // is appended after the first.
    caption = WithPageMark(caption, kSavedMark);
    caption = WithPageMark(caption, kExecutedMark);
    EXPECT_EQ(caption, QStringLiteral("&A: Changes to SrvA - Saved - Executed"));
    EXPECT_FALSE(PageUnhandled(caption));
    EXPECT_FALSE(PageUnhandled(QStringLiteral("Changes to SrvB - Copied")));
}

TEST(ScriptMgrPages, RowPicturesAndGreyRows)
{
    const struct
    {
        // The last row carries the 0x80 bit on its kind and must still get the picture of a plain
        // view.
        int kind, image;
    } kinds[] = {{otTable, 0}, {otEventNotification, 29}, {32, 57}, {33, 58}, {34, 59}, {otView | 0x80, 1}};
    for (const auto &row : kinds)
        EXPECT_EQ(TypeImageIndex(row.kind), row.image) << row.kind;
    const struct
    {
        // Left and right share one picture for each action, the 0x80 bit is ignored, and -1 means
        // that the row has no action picture.
        int fix, image;
    } fixes[] = {{fxAddLeft, 31},    {fxAddRight, 31},     {fxDeleteLeft, 32}, {fxDeleteRight | 0x80, 32},
                 {fxModifyLeft, 33}, {fxModifyRight, 33}, {fxSame, -1},        {fxIgnore, -1}};
    for (const auto &row : fixes)
        EXPECT_EQ(ActionImageIndex(row.fix), row.image) << row.fix;
    EXPECT_FALSE(RowGreyed(usExecute));
    EXPECT_FALSE(RowGreyed(usExecuteKeys));
    EXPECT_TRUE(RowGreyed(usCompleted));
    EXPECT_TRUE(RowGreyed(usEncrypted));
    EXPECT_EQ(StatusButtonHint(QStringLiteral("Added"), true),
              QStringLiteral("Currently filtering objects that are Added"));
    EXPECT_EQ(StatusButtonHint(QStringLiteral("Deleted"), false),
              QStringLiteral("Click to hide objects that are Deleted"));
}

} // namespace
} // namespace tamzo::dialogs::testing
