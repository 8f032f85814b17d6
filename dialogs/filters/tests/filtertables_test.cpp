// The filter panel's tables and rules: the action table, each kind's view
// and report filter against real options (read back by the property's
// stored name), the hints, the window height and the report captions.

#include "filtertables.h"

#include "ioptions.h"
#include "options.h"
#include "texthelpers.h"

#include "com/server.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <QSet>

#include <gtest/gtest.h>

#include <memory>

using namespace tamzo;
using namespace tamzo::filters;

// Records only for kinds below 30 and 32 to 34; Sequences, Packages and
// the status actions have none; every bound tag is unique and 1 to 33;
// the pictures of the later kinds.
TEST(FilterTables, ActionTable)
{
    const auto actions = filterActions();
    ASSERT_EQ(actions.size(), size_t(kFilterActionCount));
    int records = 0;
    QSet<int> tags;
    for (const FilterActionRow &a : actions) {
        SCOPED_TRACE(a.name);
        const bool expected = (a.kind >= 0 && a.kind < 30) || (a.kind >= 32 && a.kind <= 34);
        EXPECT_EQ(hasFilterRecord(a.kind), expected);
        if (!expected) {
            EXPECT_EQ(a.tag, 0);
            continue;
        }
        ++records;
        EXPECT_TRUE(a.tag >= 1 && a.tag <= 33);
        EXPECT_FALSE(tags.contains(a.tag));
        tags.insert(a.tag);
        EXPECT_EQ(a.image, filterKindImage(a.kind));
    }
    EXPECT_EQ(records, 33);
    const struct
    {
        const char *name;
        int tag, kind, image;
        const char *caption;
    } rows[] = {
        {"afTables", 1, 0, 0, "Tables"},
        {"afDatabaseProperties", 12, 10, 10, "Database Properties"},
        {"afCatalogs", 11, 11, 11, "Catalogs"},
        {"afStopLists", 31, 32, 57, "Stop Lists"},
        {"afBrokerPriorities", 33, 34, 59, "Broker Priorities"},
        {"afSequences", 0, 30, 5, "Sequences"},
        {"afPackages", 0, 31, 6, "Packages"},
        {"afIdentical", 0, -1, 30, "Identical"},
        {"afDifferent", 0, -1, 33, "Different"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const FilterActionRow *a = filterAction(r.name);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->tag, r.tag);
        EXPECT_EQ(a->kind, r.kind);
        EXPECT_EQ(a->image, r.image);
        EXPECT_STREQ(a->caption, r.caption);
    }
    EXPECT_FALSE(hasFilterRecord(30));
    EXPECT_FALSE(hasFilterRecord(31));
    EXPECT_FALSE(hasFilterRecord(35));
}

namespace {

class KindFiltersTest : public ::testing::Test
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
    }
    bool stored(const QString &Name) { return options->GetColumnBoolValue(Name) != com::WordFalse; }

    std::unique_ptr<tamzo::testing::ScopedRegistryFile> registry;
    com::ComPtr<tamzo::testing::RecordingEvents> events;
    com::ComPtr<IOptions> options;
};

// Clearing one kind's filter clears exactly the property of that kind's
// name in the stored options, for every kind of either group; reading it
// back answers false only for that kind.
TEST_F(KindFiltersTest, EachKindReachesItsOwnProperty)
{
    auto view = options->ViewFilters();
    auto report = options->ReportFilters();
    ASSERT_TRUE(view && report);
    EXPECT_EQ(viewFilterName(32), QStringLiteral("ViewStoplists"));
    EXPECT_EQ(reportFilterName(10), QStringLiteral("DisplayDatabaseProperties"));
    EXPECT_EQ(viewFilterName(35), QString());
    for (int kind = 0; kind <= 34; ++kind) {
        SCOPED_TRACE(kind);
        for (int k = 0; k <= 34; ++k) {
            setViewFilter(view.get(), k, k != kind);
            setReportFilter(report.get(), k, k != kind);
        }
        for (int k = 0; k <= 34; ++k) {
            EXPECT_EQ(stored(viewFilterName(k)), k != kind) << viewFilterName(k).toStdString();
            EXPECT_EQ(stored(reportFilterName(k)), k != kind) << reportFilterName(k).toStdString();
            EXPECT_EQ(viewFilter(view.get(), k), k != kind);
            EXPECT_EQ(reportFilter(report.get(), k), k != kind);
        }
    }
    // The status filters are not kinds.
    EXPECT_TRUE(stored(QStringLiteral("ViewIdentical")));
}

// The hints of bound buttons for the kinds' display names, pressed and not.
TEST(FilterTables, ButtonHintsArePlural)
{
    const struct
    {
        int kind;
        bool down;
        const char *hint;
    } rows[] = {
        {0, false, "Click to hide objects that are Tables"},
        {0, true, "Currently filtering objects that are Tables"},
        {15, true, "Currently filtering objects that are Assemblies"},
        {34, true, "Currently filtering objects that are Broker Priorities"},
        {34, false, "Click to hide objects that are Broker Priorities"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.hint);
        EXPECT_EQ(filterButtonHint(ObjectTypeName(r.kind), r.down), QLatin1String(r.hint));
    }
    // Names already plural stay as they are.
    EXPECT_EQ(filterButtonHint(QStringLiteral("Properties"), false),
              QStringLiteral("Click to hide objects that are Properties"));
}

TEST(FilterTables, PanelHeightAndReportCaption)
{
    EXPECT_EQ(filterPanelHeight(3, 400), 119);
    EXPECT_EQ(filterPanelHeight(14, 400), 14 * 19 + 62);
    EXPECT_EQ(filterPanelHeight(15, 400), 400);
    EXPECT_EQ(filterPanelHeight(33, 400), 400);
    EXPECT_EQ(reportCheckBoxCaption(57, QStringLiteral("Stop Lists")), QStringLiteral("<IMG src=\"IDX:57\">   Stop Lists"));
}

} // namespace
