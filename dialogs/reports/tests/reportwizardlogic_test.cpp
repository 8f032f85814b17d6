// The report wizard without a window: the three filters over real display
// items and the stored report filters, Show All / Hide All, Copy, the
// report ticks over shown rows, the start states of the three reports,
// the hints and the loading guard left set by a failed filter.

#include "reportwizardlogic.h"

#include "filtertables.h"
#include "ioptions.h"
#include "options.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "com/server.h"
#include "displaycore/displaycoreserver.h"
#include "displaycore/idisplaycore.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tamzo;
using namespace tamzo::reports;

namespace {

class WizardLogicTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerSharedClassesInProcess();
        display::registerDisplayCoreClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
    }
    void SetUp() override
    {
        registry = std::make_unique<tamzo::testing::ScopedRegistryFile>();
        events = tamzo::testing::RecordingEvents::create();
        options = CoOptions::Create();
        ASSERT_TRUE(options->Initialise(events->asEvents()));
        lists = std::make_unique<ReportWizardLists>(events->asEvents(), options.get());
        ASSERT_TRUE(lists->SchemaObjects() && lists->DataObjects());
    }

    void addCompare(int Kind, int Status, int Fix, bool Selected = false)
    {
        auto item = CoCompareItem::Create<ICompareItem>();
        item->Initialise();
        item->SetObjectType(Kind);
        item->SetStatus(Status);
        item->SetFixStatus(Fix);
        item->SetSelected(Selected ? com::WordTrue : com::WordFalse);
        lists->SchemaObjects()->Add(item.get());
    }
    void addData(int Modified, int Missing, int Added, bool Selected = false)
    {
        auto item = CoDataDisplayItem::Create<IDataDisplayItem>();
        item->Initialise();
        item->SetModifiedCount(Modified);
        item->SetMissingCount(Missing);
        item->SetAddedCount(Added);
        item->SetSelected(Selected ? com::WordTrue : com::WordFalse);
        lists->DataObjects()->Add(item.get());
    }
    std::vector<bool> shown(WizardGrid Grid)
    {
        std::vector<bool> out;
        for (int i = 0; i < lists->rowCount(Grid); ++i)
            out.push_back(lists->rowShown(Grid, i));
        return out;
    }
    IReportFilters *filters() { return options->ReportFilters().get(); }
    bool stored(const QString &Name) { return options->GetColumnBoolValue(Name) != com::WordFalse; }

    std::unique_ptr<tamzo::testing::ScopedRegistryFile> registry;
    com::ComPtr<tamzo::testing::RecordingEvents> events;
    com::ComPtr<IOptions> options;
    std::unique_ptr<ReportWizardLists> lists;
};

CompareFilterState pressedOnly(std::initializer_list<CompareFilter> Filters)
{
    CompareFilterState state{};
    for (CompareFilter f : Filters)
        state[size_t(f)] = true;
    return state;
}

TEST(WizardSets, CodesAsCommaText)
{
    EXPECT_EQ(statusFilterText({}), QStringLiteral(",0,4,2,1,3,"));
    EXPECT_EQ(actionFilterText({}), QStringLiteral(",0,1,3,2,4,5,6,7,"));
    EXPECT_EQ(statusFilterText(pressedOnly({CompareFilter::Identical})), QStringLiteral(",2,1,3,"));
    // A code is found only whole: 1 is not in ",12,".
    EXPECT_FALSE(inFilterText(QStringLiteral(",12,21,"), 1));
    EXPECT_TRUE(inFilterText(QStringLiteral(",12,21,"), 21));
}

// Rows of (kind, status, action) against button states: status 4 counts as
// Identical, the action set follows the object buttons, and a kind switched
// off in the report filters hides whatever its status.
TEST_F(WizardLogicTest, ComparisonFilterTable)
{
    addCompare(0, 0, 0); // identical table
    addCompare(0, 4, 0); // identical by the comparison rules
    addCompare(1, 2, 2); // view missing from B, to be deleted
    addCompare(2, 1, 1); // procedure added
    addCompare(2, 3, 5); // procedure different, modified
    addCompare(4, 3, 7); // function different, ignored
    lists->resetRows(WizardGrid::Schema);

    struct Case
    {
        const char *name;
        CompareFilterState pressed;
        bool viewsShown;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"nothing pressed", {}, true, {true, true, true, true, true, true}},
        {"Identical pressed hides status 0 and 4", pressedOnly({CompareFilter::Identical}), true,
         {false, false, true, true, true, true}},
        {"Different pressed", pressedOnly({CompareFilter::Different}), true, {true, true, true, true, false, false}},
        {"Ignored Objects pressed", pressedOnly({CompareFilter::IgnoredObjects}), true,
         {true, true, true, true, true, false}},
        {"Deleted Objects pressed", pressedOnly({CompareFilter::DeletedObjects}), true,
         {true, true, false, true, true, true}},
        {"views switched off", {}, false, {true, true, false, true, true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        filters::setReportFilter(filters(), 1, c.viewsShown);
        ASSERT_TRUE(lists->ApplyComparisonFilter(c.pressed));
        EXPECT_EQ(shown(WizardGrid::Schema), c.expected);
    }
}

// "Hide All" presses every comparison button: nothing stays; "Show All"
// then shows every row of the kinds shown (views stay hidden).
TEST_F(WizardLogicTest, HideAllThenShowAll)
{
    addCompare(0, 0, 0);
    addCompare(1, 3, 5);
    addCompare(2, 2, 2);
    lists->resetRows(WizardGrid::Schema);
    filters::setReportFilter(filters(), 1, false);
    CompareFilterState all;
    all.fill(true);
    ASSERT_TRUE(lists->ApplyComparisonFilter(all));
    EXPECT_EQ(shown(WizardGrid::Schema), (std::vector<bool>{false, false, false}));
    ASSERT_TRUE(lists->ApplyComparisonFilter({}));
    EXPECT_EQ(shown(WizardGrid::Schema), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(lists->firstShown(WizardGrid::Schema), 0);
}

// A table is hidden as soon as one kind of its differing rows is hidden;
// only a table without differences answers to Identical.
TEST_F(WizardLogicTest, RecordFilterTable)
{
    addData(0, 0, 0); // identical
    addData(3, 2, 0); // modified and missing rows
    addData(0, 0, 5); // added rows only
    lists->resetRows(WizardGrid::Data);
    struct Case
    {
        const char *name;
        RecordFilterState pressed; // Identical, Missing, Additional, Different
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"start state", {true, false, false, false}, {false, true, true}},
        {"Different hidden", {false, false, false, true}, {true, false, true}},
        {"Missing hidden", {false, true, false, false}, {true, false, true}},
        {"Additional hidden", {false, false, true, false}, {true, true, false}},
        {"all shown", {false, false, false, false}, {true, true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(lists->ApplyRowComparisonFilter(c.pressed));
        EXPECT_EQ(shown(WizardGrid::Data), c.expected);
    }
}

// "All" and "None" change shown rows only; a ticked row that a filter hides
// does not count as selected.
TEST_F(WizardLogicTest, SelectionOverShownRows)
{
    addCompare(0, 0, 0);
    addCompare(0, 3, 5, true);
    addCompare(0, 2, 2);
    lists->resetRows(WizardGrid::Schema);

    ASSERT_TRUE(lists->ApplyComparisonFilter(pressedOnly({CompareFilter::Different})));
    EXPECT_FALSE(lists->SchemaItemsSelected()); // the ticked row is hidden
    EXPECT_EQ(lists->SelectAll(WizardGrid::Schema), (std::vector<int>{0, 2}));
    EXPECT_TRUE(lists->SchemaItemsSelected());
    EXPECT_EQ(lists->SelectNone(WizardGrid::Schema), (std::vector<int>{0, 2}));
    EXPECT_FALSE(lists->SchemaItemsSelected());
    EXPECT_TRUE(lists->row(WizardGrid::Schema, 1).selected); // the hidden tick stays

    lists->ToggleSelected(WizardGrid::Schema, 2);
    EXPECT_TRUE(lists->SchemaItemsSelected());
    lists->ToggleSelected(WizardGrid::Schema, 2);
    EXPECT_FALSE(lists->SchemaItemsSelected());

    addData(0, 0, 0, true);
    addData(1, 0, 0);
    lists->resetRows(WizardGrid::Data);
    EXPECT_TRUE(lists->DataItemsSelected());
    ASSERT_TRUE(lists->ApplyRowComparisonFilter({true, false, false, false}));
    EXPECT_FALSE(lists->DataItemsSelected());
}

// The start of each report: what is shown and what it stores.
TEST_F(WizardLogicTest, StartStates)
{
    const WizardStart structure = structureStart();
    EXPECT_EQ(structure.caption, QStringLiteral("Structure Report"));
    EXPECT_EQ(structure.structurePageCaption, QStringLiteral("Structure Settings"));
    EXPECT_FALSE(structure.statusActionColumns);
    EXPECT_FALSE(structure.comparisonToolBar || structure.dataPage || structure.printPreview);

    const WizardStart combined = comparisonStart(true, QStringLiteral("SRV.B"));
    EXPECT_EQ(combined.caption, QStringLiteral("Comparison Report"));
    EXPECT_TRUE(combined.statusActionColumns && combined.comparisonToolBar && combined.dataPage);
    EXPECT_TRUE(combined.recordToolBar && combined.applyDataFilter);
    EXPECT_EQ(combined.spareWidthColumn, 4);
    EXPECT_EQ(combined.records, (RecordFilterState{true, false, false, false}));
    EXPECT_EQ(combined.missingRecordsText, QStringLiteral("Records missing from SRV.B"));
    EXPECT_EQ(combined.addedRecordsText, QStringLiteral("Records added to SRV.B"));
    EXPECT_FALSE(comparisonStart(false, QString()).dataPage);

    struct Case
    {
        bool detailed, printed;
        bool recordToolBar, printPreview;
        RecordFilterState storedShown; // Identical, Missing, Added, Modified records
    };
    const Case cases[] = {
        {true, false, true, false, {false, true, true, true}},
        {false, true, false, true, {false, false, false, false}},
        {false, false, false, false, {false, false, false, false}}, // "Summary"
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.detailed << c.printed);
        const WizardStart start = rowComparisonStart(c.detailed, c.printed, QStringLiteral("B"));
        EXPECT_EQ(start.caption, QStringLiteral("Data Comparison Report"));
        EXPECT_FALSE(start.structurePage);
        EXPECT_EQ(start.activePage, 1);
        EXPECT_EQ(start.recordToolBar, c.recordToolBar);
        EXPECT_EQ(start.printPreview, c.printPreview);
        EXPECT_EQ(start.applyDataFilter, c.detailed);
        // The opposite stored first, so that every property must be written.
        for (int f = 0; f < kRecordFilterCount; ++f)
            storeRecordFilter(filters(), RecordFilter(f), c.storedShown[size_t(f)]);
        storeStartFilters(filters(), start);
        const bool got[] = {stored(QStringLiteral("DisplayIdenticalRecords")),
                            stored(QStringLiteral("DisplayMissingRecords")),
                            stored(QStringLiteral("DisplayAddedRecords")),
                            stored(QStringLiteral("DisplayModifiedRecords"))};
        for (int f = 0; f < kRecordFilterCount; ++f)
            EXPECT_EQ(got[f], c.storedShown[size_t(f)]) << f;
    }
}

// The comparison buttons load pressed where the option is false, store the
// opposite of pressed, and Copy takes the four status filters of the main
// window's view filters while the object buttons stay.
TEST_F(WizardLogicTest, ButtonsStoredAndCopied)
{
    auto report = options->ReportFilters();
    report->SetDisplayMissing(com::WordFalse);
    report->SetDisplayIgnoredObjects(com::WordFalse);
    EXPECT_EQ(loadCompareFilters(options.get()),
              pressedOnly({CompareFilter::Missing, CompareFilter::IgnoredObjects}));

    storeCompareFilter(report.get(), CompareFilter::AddedObjects, true);
    EXPECT_FALSE(stored(QStringLiteral("DisplayAddedObjects")));
    storeCompareFilter(report.get(), CompareFilter::AddedObjects, false);
    EXPECT_TRUE(stored(QStringLiteral("DisplayAddedObjects")));

    auto view = options->ViewFilters();
    view->SetViewIdentical(com::WordFalse);
    view->SetViewMissing(com::WordTrue);
    view->SetViewAdditional(com::WordTrue);
    view->SetViewDifferent(com::WordFalse);
    const CompareFilterState copied = copyMainStatusFilters(
        view.get(), report.get(), pressedOnly({CompareFilter::Missing, CompareFilter::IgnoredObjects}));
    EXPECT_EQ(copied, pressedOnly({CompareFilter::Identical, CompareFilter::Different, CompareFilter::IgnoredObjects}));
    EXPECT_FALSE(stored(QStringLiteral("DisplayIdentical")));
    EXPECT_TRUE(stored(QStringLiteral("DisplayMissing")));
    EXPECT_FALSE(stored(QStringLiteral("DisplayDifferent")));
    EXPECT_FALSE(stored(QStringLiteral("DisplayIgnoredObjects")));
}

TEST(WizardHints, Texts)
{
    EXPECT_EQ(compareFilterHint(CompareFilter::AddedObjects, true),
              QStringLiteral("Currently filtering objects that are Added"));
    EXPECT_EQ(compareFilterHint(CompareFilter::Identical, false),
              QStringLiteral("Click to hide objects that are Identical"));
    EXPECT_EQ(recordFilterHint(RecordFilter::Additional, true), QStringLiteral("Currently filtering Additional records"));
    EXPECT_EQ(recordFilterHint(RecordFilter::Missing, false), QStringLiteral("Click to hide Missing records"));
    EXPECT_EQ(recordFilterHint(RecordFilter::Different, true),
              QStringLiteral("Currently filtering objects that are Different"));
}

namespace {

// A list whose entries cannot be read.
class BrokenList final : public com::ComObject<IDisplayList>
{
public:
    void Initialise(IEvents *) override {}
    bool Add(com::IDispatch *) override { return false; }
    bool Delete(int) override { return false; }
    bool GetItem(int, com::ComPtr<com::IDispatch> &) override
    {
        throw com::ComError(com::E_Fail, QStringLiteral("entry unreadable"));
    }
    int Count() override { return 2; }
    bool Clear() override
    {
        ++clears;
        return true;
    }
    int clears = 0;
};

} // namespace

// A failed filter stores its text and leaves loading set: later filters do
// nothing. A caller's list is let go, never emptied.
TEST_F(WizardLogicTest, FailedFilterLeavesLoadingSet)
{
    auto broken = com::ComPtr<BrokenList>(new BrokenList);
    lists->SetDataObjects(broken.get());
    EXPECT_FALSE(lists->ApplyRowComparisonFilter({}));
    EXPECT_TRUE(lists->loading);
    ASSERT_FALSE(events->calls().isEmpty());
    EXPECT_TRUE(events->callTexts().join(u'\n').contains(kDataFilterError + QStringLiteral("entry unreadable")))
        << events->callTexts().join(u'\n').toStdString();
    const qsizetype before = events->calls().size();
    EXPECT_FALSE(lists->ApplySchemaFilter());
    EXPECT_EQ(events->calls().size(), before);
    lists->clear();
    EXPECT_EQ(broken->clears, 0);
}

} // namespace
