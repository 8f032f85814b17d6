// The panel's toggles against real options: binding by tag with the
// script manager's side split, filters to toggles and back per mode with
// the side copies private and made once, the main mode's status filters,
// the report filters copied from the view filters, and "All"/"None".

#include "filtertoggles.h"

#include "ioptions.h"
#include "options.h"

#include "com/server.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tamzo;
using namespace tamzo::filters;

namespace {

class FilterTogglesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerSharedClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
    }
    void SetUp() override
    {
        registry = std::make_unique<tamzo::testing::ScopedRegistryFile>();
        events = tamzo::testing::RecordingEvents::create();
        options = CoOptions::Create();
        ASSERT_TRUE(options->Initialise(events->asEvents()));
        for (int m = 0; m < kFilterModeCount; ++m)
            toggles.buildList(FilterMode(m));
        toggles.onExecute = [this](FilterMode Mode, const FilterRecord &Record) {
            notified.push_back({Mode, Record.ObjectType});
        };
    }
    bool stored(const QString &Name) { return options->GetColumnBoolValue(Name) != com::WordFalse; }

    std::unique_ptr<tamzo::testing::ScopedRegistryFile> registry;
    com::ComPtr<tamzo::testing::RecordingEvents> events;
    com::ComPtr<IOptions> options;
    FilterToggles toggles;
    std::vector<std::pair<FilterMode, int>> notified;
};

TEST_F(FilterTogglesTest, BindingByTagAndTheSideSplit)
{
    const struct
    {
        FilterMode mode;
        int tag;
        FilterMode side;
        int kind; // -1: no record
    } rows[] = {
        {FilterMode::fmToolA, 2, FilterMode::fmToolA, 1},   // side A Views
        {FilterMode::fmToolA, 14, FilterMode::fmToolB, 1},  // side B Views
        {FilterMode::fmToolA, 24, FilterMode::fmToolB, 10}, // side B Database Properties
        {FilterMode::fmReport, 14, FilterMode::fmReport, 13},
        {FilterMode::fmReport, 31, FilterMode::fmReport, 32},
        {FilterMode::fmReport, 34, FilterMode::fmReport, -1},
        {FilterMode::fmReport, 0, FilterMode::fmReport, -1},
        {FilterMode::fmMain, 12, FilterMode::fmMain, 10},
    };
    EXPECT_EQ(toggles.records(FilterMode::fmMain).size(), 33u);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.tag);
        FilterMode side = FilterMode::fmMain;
        const FilterRecord *record = toggles.recordForTag(r.mode, r.tag, &side);
        if (r.kind < 0) {
            EXPECT_FALSE(record);
            continue;
        }
        ASSERT_TRUE(record);
        EXPECT_EQ(record->ObjectType, r.kind);
        EXPECT_EQ(side, r.side);
    }
}

// Side copies: made once, private (the main view filters are untouched by
// the side's toggles), and each side writes its own copy.
TEST_F(FilterTogglesTest, SideCopiesArePrivateAndMadeOnce)
{
    auto main = options->ViewFilters();
    main->SetViewViews(com::WordFalse);
    toggles.updateActions(FilterMode::fmToolA, main.get());
    toggles.updateActions(FilterMode::fmToolB, main.get());
    IViewFilters *a = toggles.viewFilters(FilterMode::fmToolA);
    IViewFilters *b = toggles.viewFilters(FilterMode::fmToolB);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, main.get());
    EXPECT_NE(a, b);
    EXPECT_TRUE(toggles.recordForTag(FilterMode::fmToolA, 14)->checked); // Views hidden on B too

    // Side B shows Views again; A hides Tables: only the copies change.
    FilterRecord *viewsB = toggles.recordForTag(FilterMode::fmToolA, 14);
    toggles.execute(FilterMode::fmToolB, *viewsB);
    toggles.execute(FilterMode::fmToolA, *toggles.recordForTag(FilterMode::fmToolA, 1));
    toggles.updateOptions(FilterMode::fmToolA);
    toggles.updateOptions(FilterMode::fmToolB);
    EXPECT_EQ(a->ViewTables(), com::WordFalse);
    EXPECT_EQ(a->ViewViews(), com::WordFalse);
    EXPECT_NE(b->ViewTables(), com::WordFalse);
    EXPECT_NE(b->ViewViews(), com::WordFalse);
    EXPECT_TRUE(stored(QStringLiteral("ViewTables")));
    EXPECT_FALSE(stored(QStringLiteral("ViewViews")));

    // A second update reuses the copy.
    toggles.updateActions(FilterMode::fmToolA, main.get());
    EXPECT_EQ(toggles.viewFilters(FilterMode::fmToolA), a);
    EXPECT_FALSE(toggles.recordForTag(FilterMode::fmToolA, 1)->checked);
    // A null filter object changes nothing.
    toggles.updateActions(FilterMode::fmToolA, nullptr);
    EXPECT_EQ(toggles.viewFilters(FilterMode::fmToolA), a);
}

// The main mode writes the kinds and the four status filters into the
// options' view filters.
TEST_F(FilterTogglesTest, MainModeWritesKindsAndStatusFilters)
{
    auto main = options->ViewFilters();
    toggles.updateActions(FilterMode::fmMain, main.get());
    toggles.execute(FilterMode::fmMain, *toggles.recordForTag(FilterMode::fmMain, 33)); // Broker Priorities
    toggles.setStatusChecked(StatusToggle::afMissing, true);
    toggles.setStatusChecked(StatusToggle::afDifferent, true);
    toggles.updateOptions(FilterMode::fmMain);
    EXPECT_FALSE(stored(QStringLiteral("ViewBrokerPriorities")));
    EXPECT_TRUE(stored(QStringLiteral("ViewTables")));
    EXPECT_TRUE(stored(QStringLiteral("ViewIdentical")));
    EXPECT_FALSE(stored(QStringLiteral("ViewMissing")));
    EXPECT_TRUE(stored(QStringLiteral("ViewAdditional")));
    EXPECT_FALSE(stored(QStringLiteral("ViewDifferent")));
    // Sequences and Packages have no toggle and keep their filter.
    EXPECT_TRUE(stored(QStringLiteral("ViewSequences")));
}

TEST_F(FilterTogglesTest, ReportTogglesAndTheCopyFromTheViewFilters)
{
    auto view = options->ViewFilters();
    auto report = options->ReportFilters();
    view->SetViewQueues(com::WordFalse);
    report->SetDisplayRules(com::WordFalse);
    toggles.updateReportActions(report.get());
    EXPECT_TRUE(toggles.recordForTag(FilterMode::fmReport, 7)->checked);
    EXPECT_FALSE(toggles.recordForTag(FilterMode::fmReport, 20)->checked);

    toggles.updateReportActionsCopyMain(report.get(), view.get());
    EXPECT_FALSE(toggles.recordForTag(FilterMode::fmReport, 7)->checked);
    EXPECT_TRUE(toggles.recordForTag(FilterMode::fmReport, 20)->checked);
    EXPECT_FALSE(stored(QStringLiteral("DisplayQueues")));
    EXPECT_TRUE(stored(QStringLiteral("DisplayRules")));

    toggles.execute(FilterMode::fmReport, *toggles.recordForTag(FilterMode::fmReport, 1));
    toggles.updateReportOptions();
    EXPECT_FALSE(stored(QStringLiteral("DisplayTables")));
}

// "All" with nothing filtered raises nothing; "None" one notification a
// toggle; "All" then one for each.
TEST_F(FilterTogglesTest, AllAndNoneNotifyOncePerChangedToggle)
{
    EXPECT_EQ(toggles.displayAll(FilterMode::fmReport), 0);
    EXPECT_TRUE(notified.empty());
    EXPECT_EQ(toggles.hideAll(FilterMode::fmReport), 33);
    ASSERT_EQ(notified.size(), 33u);
    EXPECT_EQ(notified.front(), std::make_pair(FilterMode::fmReport, 0));
    notified.clear();
    toggles.execute(FilterMode::fmReport, toggles.records(FilterMode::fmReport)[3]);
    EXPECT_EQ(toggles.displayAll(FilterMode::fmReport), 32);
    EXPECT_EQ(notified.size(), 33u);
}

} // namespace
