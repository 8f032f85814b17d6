// The filter flag tables.

#include "filterstrings.h"

#include "ioptions.h"

#include <vector>


namespace tamzo {

namespace {

// Builds the text and both accessors from one token, so they cannot drift apart: ViewTables gives
// "ViewTables", g->ViewTables() and g->SetViewTables(value).
#define TAMZO_VIEW_FLAG(Name)                                                                          \
    ViewFilterFlag{#Name, [](IViewFilters *g) { return g->Name(); },                                  \
                   [](IViewFilters *g, com::WordBool value) { g->Set##Name(value); }}
// The same for the report filters, whose accessors belong to another interface. Both macros are
// undefined after the tables.
#define TAMZO_REPORT_FLAG(Name)                                                                        \
    ReportFilterFlag{#Name, [](IReportFilters *g) { return g->Name(); },                              \
                     [](IReportFilters *g, com::WordBool value) { g->Set##Name(value); }}

// The order is the meaning: an entry's index is its position in the display string. Of the 39
// entries, indexes 0 to 29 are kinds, 30 to 33 the outcomes and 34 to 38 further kinds. An
// insertion shifts every later position and puts kViewKinds out of step; an entry added at the end
// is picked up by ViewFilterCopyOrder with the later kinds.
const ViewFilterFlag kDisplayPositions[] = {
    TAMZO_VIEW_FLAG(ViewTables),
    TAMZO_VIEW_FLAG(ViewViews),
    TAMZO_VIEW_FLAG(ViewProcedures),
    TAMZO_VIEW_FLAG(ViewTriggers),
    TAMZO_VIEW_FLAG(ViewFunctions),
    TAMZO_VIEW_FLAG(ViewDefaults),
    TAMZO_VIEW_FLAG(ViewRules),
    TAMZO_VIEW_FLAG(ViewUDTs),
    TAMZO_VIEW_FLAG(ViewUsers),
    TAMZO_VIEW_FLAG(ViewRoles),
    TAMZO_VIEW_FLAG(ViewCatalogs),
    TAMZO_VIEW_FLAG(ViewDiagrams),
    TAMZO_VIEW_FLAG(ViewDatabaseProperties),
    TAMZO_VIEW_FLAG(ViewSynonyms),
    TAMZO_VIEW_FLAG(ViewDDLTriggers),
    TAMZO_VIEW_FLAG(ViewAssemblies),
    TAMZO_VIEW_FLAG(ViewXMLSchemaCollections),
    TAMZO_VIEW_FLAG(ViewMessageTypes),
    TAMZO_VIEW_FLAG(ViewContracts),
    TAMZO_VIEW_FLAG(ViewQueues),
    TAMZO_VIEW_FLAG(ViewServices),
    TAMZO_VIEW_FLAG(ViewRoutes),
    TAMZO_VIEW_FLAG(ViewRemoteServiceBindings),
    TAMZO_VIEW_FLAG(ViewSchemas),
    TAMZO_VIEW_FLAG(ViewPartitionFunctions),
    TAMZO_VIEW_FLAG(ViewPartitionSchemes),
    TAMZO_VIEW_FLAG(ViewCertificates),
    TAMZO_VIEW_FLAG(ViewAsymmetricKeys),
    TAMZO_VIEW_FLAG(ViewSymmetricKeys),
    TAMZO_VIEW_FLAG(ViewEventNotifications),
    TAMZO_VIEW_FLAG(ViewIdentical),
    TAMZO_VIEW_FLAG(ViewMissing),
    TAMZO_VIEW_FLAG(ViewAdditional),
    TAMZO_VIEW_FLAG(ViewDifferent),
    TAMZO_VIEW_FLAG(ViewStoplists),
    TAMZO_VIEW_FLAG(ViewPlanGuides),
    TAMZO_VIEW_FLAG(ViewBrokerPriorities),
    TAMZO_VIEW_FLAG(ViewSequences),
    TAMZO_VIEW_FLAG(ViewPackages),
};

// 37 entries: kinds at 0 to 28, outcomes at 29 to 32, change kinds at 33 to 36. There is no entry
// for database properties, so indexes do not match the display table: synonyms are at 12 here and
// at 13 there.
const ReportFilterFlag kReportPositions[] = {
    TAMZO_REPORT_FLAG(DisplayTables),
    TAMZO_REPORT_FLAG(DisplayViews),
    TAMZO_REPORT_FLAG(DisplayProcedures),
    TAMZO_REPORT_FLAG(DisplayTriggers),
    TAMZO_REPORT_FLAG(DisplayFunctions),
    TAMZO_REPORT_FLAG(DisplayDefaults),
    TAMZO_REPORT_FLAG(DisplayRules),
    TAMZO_REPORT_FLAG(DisplayUDTs),
    TAMZO_REPORT_FLAG(DisplayUsers),
    TAMZO_REPORT_FLAG(DisplayRoles),
    TAMZO_REPORT_FLAG(DisplayCatalogs),
    TAMZO_REPORT_FLAG(DisplayDiagrams),
    TAMZO_REPORT_FLAG(DisplaySynonyms),
    TAMZO_REPORT_FLAG(DisplayDDLTriggers),
    TAMZO_REPORT_FLAG(DisplayAssemblies),
    TAMZO_REPORT_FLAG(DisplayXMLSchemaCollections),
    TAMZO_REPORT_FLAG(DisplayMessageTypes),
    TAMZO_REPORT_FLAG(DisplayContracts),
    TAMZO_REPORT_FLAG(DisplayQueues),
    TAMZO_REPORT_FLAG(DisplayServices),
    TAMZO_REPORT_FLAG(DisplayRoutes),
    TAMZO_REPORT_FLAG(DisplayRemoteServiceBindings),
    TAMZO_REPORT_FLAG(DisplaySchemas),
    TAMZO_REPORT_FLAG(DisplayPartitionFunctions),
    TAMZO_REPORT_FLAG(DisplayPartitionSchemes),
    TAMZO_REPORT_FLAG(DisplayCertificates),
    TAMZO_REPORT_FLAG(DisplayAsymmetricKeys),
    TAMZO_REPORT_FLAG(DisplaySymmetricKeys),
    TAMZO_REPORT_FLAG(DisplayEventNotifications),
    TAMZO_REPORT_FLAG(DisplayIdentical),
    TAMZO_REPORT_FLAG(DisplayMissing),
    TAMZO_REPORT_FLAG(DisplayAdditional),
    TAMZO_REPORT_FLAG(DisplayDifferent),
    TAMZO_REPORT_FLAG(DisplayAddedObjects),
    TAMZO_REPORT_FLAG(DisplayDeletedObjects),
    TAMZO_REPORT_FLAG(DisplayModifiedObjects),
    TAMZO_REPORT_FLAG(DisplayIgnoredObjects),
};

// The report filters without a position in the report string.
const ReportFilterFlag kReportUnlisted[] = {
    TAMZO_REPORT_FLAG(DisplaySequences),  TAMZO_REPORT_FLAG(DisplayPackages),
    TAMZO_REPORT_FLAG(DisplayStoplists),  TAMZO_REPORT_FLAG(DisplayPlanGuides),
    TAMZO_REPORT_FLAG(DisplayBrokerPriorities),
};

// Where the kinds end and the outcomes begin in each string.
constexpr size_t kViewKinds = 30, kViewOutcomes = 4, kReportKinds = 29;

// Flag is deduced from both arguments, and an array does not deduce as a span, so a caller with a
// plain array must wrap it in a span first.
template <class Flag>
void append(std::vector<Flag> &To, std::span<const Flag> From)
{
    To.insert(To.end(), From.begin(), From.end());
}

#undef TAMZO_VIEW_FLAG
#undef TAMZO_REPORT_FLAG

} // namespace

// The span looks at a static array, so it stays valid for the whole run and callers own nothing.
std::span<const ViewFilterFlag> DisplayFilterPositions()
{
    return kDisplayPositions;
}

std::span<const ReportFilterFlag> ReportFilterPositions()
{
    return kReportPositions;
}

// Holds the same 39 flags as the position table in another order, so an index here is not a string
// position. The vector is built on the first call and not changed afterwards, which keeps returned
// spans valid.
std::span<const ViewFilterFlag> ViewFilterCopyOrder()
{
    // The kinds, the five kinds after the outcomes, then the outcomes.
    static const std::vector<ViewFilterFlag> order = [] {
        const std::span<const ViewFilterFlag> positions = kDisplayPositions;
        std::vector<ViewFilterFlag> flags;
        // Indexes 0 to 29.
        append(flags, positions.first(kViewKinds));
        // Starts at 30 + 4 = 34 and runs to the end, skipping the outcomes.
        append(flags, positions.subspan(kViewKinds + kViewOutcomes));
        // The four outcomes, indexes 30 to 33, which the step before left out.
        append(flags, positions.subspan(kViewKinds, kViewOutcomes));
        return flags;
    }();
    return order;
}

// Gives 29 + 5 + 8 = 42 flags, five more than ReportFilterPositions, so code that goes by string
// position must not use this list.
std::span<const ReportFilterFlag> ReportFilterCopyOrder()
{
    // The kinds, the kinds without a position, then the outcomes and the
    // change kinds.
    static const std::vector<ReportFilterFlag> order = [] {
        const std::span<const ReportFilterFlag> positions = kReportPositions;
        std::vector<ReportFilterFlag> flags;
        append(flags, positions.first(kReportKinds));
        // These five flags appear in no position table; this list is where callers get them.
        append(flags, std::span<const ReportFilterFlag>(kReportUnlisted));
        // From index 29 to the end: four outcomes, then four change kinds. An entry added at the
        // end of the table is included here without further change.
        append(flags, positions.subspan(kReportKinds));
        return flags;
    }();
    return order;
}

} // namespace tamzo
