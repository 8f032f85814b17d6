#include "filtertables.h"

#include "ioptions.h"

#include <cstring>

namespace tamzo::filters {

namespace {

const FilterActionRow kActions[kFilterActionCount] = {
    {"afTables", "Tables", 1, 0, 0, "Filter out Tables"},
    {"afViews", "Views", 2, 1, 1, "Filter out Views"},
    {"afStoredProcedures", "Stored Procedures", 3, 2, 2, "Filter out Stored Procedures"},
    {"afTriggers", "Triggers", 4, 3, 3, "Filter Triggers"},
    {"afFunctions", "Functions", 5, 4, 4, "Filter Functions"},
    {"afDefaults", "Defaults", 6, 5, 5, "Filter Defaults"},
    {"afRules", "Rules", 7, 6, 6, "Filter Rules"},
    {"afUDTs", "User Defined Types", 8, 7, 7, "Filter User Defined Types"},
    {"afUsers", "Users", 9, 8, 8, "Filter Users"},
    {"afRoles", "Roles", 10, 9, 9, "Filter Roles"},
    {"afDatabaseProperties", "Database Properties", 12, 10, 10, ""},
    {"afCatalogs", "Catalogs", 11, 11, 11, "Filter Catalogs"},
    {"afDiagrams", "Diagrams", 13, 12, 12, "Filter Diagrams"},
    {"afSynonyms", "Synonyms", 14, 13, 13, ""},
    {"afDDLTriggers", "DDL Triggers", 15, 14, 14, ""},
    {"afAssemblies", "Assemblies", 16, 15, 15, ""},
    {"afXMLSchemaCollections", "XMLSchema Collections", 17, 16, 16, ""},
    {"afMessageTypes", "Message Types", 18, 17, 17, ""},
    {"afContracts", "Contracts", 19, 18, 18, ""},
    {"afQueues", "Queues", 20, 19, 19, ""},
    {"afServices", "Services", 21, 20, 20, ""},
    {"afRoutes", "Routes", 22, 21, 21, ""},
    {"afRemoteServiceBindings", "Remote Service Bindings", 23, 22, 22, ""},
    {"afSchemas", "Schemas", 24, 23, 23, ""},
    {"afPartitionFunctions", "Partition Functions", 25, 24, 24, ""},
    {"afPartitionSchemes", "Partition Schemes", 26, 25, 25, ""},
    {"afCertificates", "Certificates", 27, 26, 26, ""},
    {"afAsymmetricKeys", "Asymmetric Keys", 28, 27, 27, ""},
    {"afSymmetricKeys", "SymmetricKeys", 29, 28, 28, ""},
    {"afEventNotifications", "Event Notifications", 30, 29, 29, ""},
    {"afStopLists", "Stop Lists", 31, 32, 57, ""},
    {"afPlanGuides", "Plan Guides", 32, 33, 58, ""},
    {"afBrokerPriorities", "Broker Priorities", 33, 34, 59, ""},
    {"afSequences", "Sequences", 0, 30, 5, ""},
    {"afPackages", "Packages", 0, 31, 6, ""},
    {"afIdentical", "Identical", 0, -1, 30, ""},
    {"afMissing", "Missing", 0, -1, 31, ""},
    {"afAdditional", "Additional", 0, -1, 32, ""},
    {"afDifferent", "Different", 0, -1, 33, ""},
};

// The filter properties of one kind, by the kind's ordinal.
struct KindFilters
{
    const char *view;
    com::WordBool (IViewFilters::*viewGet)();
    void (IViewFilters::*viewSet)(com::WordBool);
    const char *report;
    com::WordBool (IReportFilters::*reportGet)();
    void (IReportFilters::*reportSet)(com::WordBool);
};

#define TAMZO_KIND_FILTERS(Words)                                                                                      \
    {"View" #Words, &IViewFilters::View##Words, &IViewFilters::SetView##Words, "Display" #Words,                       \
     &IReportFilters::Display##Words, &IReportFilters::SetDisplay##Words}

constexpr int kKindCount = 35;
const KindFilters kKinds[kKindCount] = {
    TAMZO_KIND_FILTERS(Tables),
    TAMZO_KIND_FILTERS(Views),
    TAMZO_KIND_FILTERS(Procedures),
    TAMZO_KIND_FILTERS(Triggers),
    TAMZO_KIND_FILTERS(Functions),
    TAMZO_KIND_FILTERS(Defaults),
    TAMZO_KIND_FILTERS(Rules),
    TAMZO_KIND_FILTERS(UDTs),
    TAMZO_KIND_FILTERS(Users),
    TAMZO_KIND_FILTERS(Roles),
    TAMZO_KIND_FILTERS(DatabaseProperties),
    TAMZO_KIND_FILTERS(Catalogs),
    TAMZO_KIND_FILTERS(Diagrams),
    TAMZO_KIND_FILTERS(Synonyms),
    TAMZO_KIND_FILTERS(DDLTriggers),
    TAMZO_KIND_FILTERS(Assemblies),
    TAMZO_KIND_FILTERS(XMLSchemaCollections),
    TAMZO_KIND_FILTERS(MessageTypes),
    TAMZO_KIND_FILTERS(Contracts),
    TAMZO_KIND_FILTERS(Queues),
    TAMZO_KIND_FILTERS(Services),
    TAMZO_KIND_FILTERS(Routes),
    TAMZO_KIND_FILTERS(RemoteServiceBindings),
    TAMZO_KIND_FILTERS(Schemas),
    TAMZO_KIND_FILTERS(PartitionFunctions),
    TAMZO_KIND_FILTERS(PartitionSchemes),
    TAMZO_KIND_FILTERS(Certificates),
    TAMZO_KIND_FILTERS(AsymmetricKeys),
    TAMZO_KIND_FILTERS(SymmetricKeys),
    TAMZO_KIND_FILTERS(EventNotifications),
    TAMZO_KIND_FILTERS(Sequences),
    TAMZO_KIND_FILTERS(Packages),
    TAMZO_KIND_FILTERS(Stoplists),
    TAMZO_KIND_FILTERS(PlanGuides),
    TAMZO_KIND_FILTERS(BrokerPriorities),
};

#undef TAMZO_KIND_FILTERS

const KindFilters *kindFilters(int Kind) { return Kind >= 0 && Kind < kKindCount ? &kKinds[Kind] : nullptr; }

com::WordBool wordBool(bool Value) { return Value ? com::WordTrue : com::WordFalse; }

} // namespace

std::span<const FilterActionRow> filterActions() { return kActions; }

const FilterActionRow *filterAction(const char *Name)
{
    for (const FilterActionRow &row : kActions)
        if (std::strcmp(row.name, Name) == 0)
            return &row;
    return nullptr;
}

bool hasFilterRecord(int Kind) { return (Kind >= 0 && Kind < 30) || (Kind >= 32 && Kind <= 34); }

int filterKindImage(int Kind) { return Kind >= 32 && Kind <= 34 ? Kind + 25 : Kind; }

QString viewFilterName(int Kind)
{
    const KindFilters *k = kindFilters(Kind);
    return k ? QString::fromLatin1(k->view) : QString();
}

QString reportFilterName(int Kind)
{
    const KindFilters *k = kindFilters(Kind);
    return k ? QString::fromLatin1(k->report) : QString();
}

bool viewFilter(IViewFilters *Filters, int Kind)
{
    const KindFilters *k = kindFilters(Kind);
    return !Filters || !k || (Filters->*k->viewGet)() != com::WordFalse;
}

void setViewFilter(IViewFilters *Filters, int Kind, bool Shown)
{
    if (const KindFilters *k = kindFilters(Kind); Filters && k)
        (Filters->*k->viewSet)(wordBool(Shown));
}

bool reportFilter(IReportFilters *Filters, int Kind)
{
    const KindFilters *k = kindFilters(Kind);
    return !Filters || !k || (Filters->*k->reportGet)() != com::WordFalse;
}

void setReportFilter(IReportFilters *Filters, int Kind, bool Shown)
{
    if (const KindFilters *k = kindFilters(Kind); Filters && k)
        (Filters->*k->reportSet)(wordBool(Shown));
}

QString filterButtonHint(const QString &KindName, bool Down)
{
    QString hint = (Down ? QStringLiteral("Currently filtering objects that are ")
                         : QStringLiteral("Click to hide objects that are ")) +
                   KindName;
    if (hint.endsWith(u'y')) {
        hint.chop(1);
        hint += QStringLiteral("ies");
    } else if (!hint.endsWith(u's')) {
        hint += u's';
    }
    return hint;
}

int filterPanelHeight(int Count, int Designed) { return Count < 15 ? Count * 19 + 62 : Designed; }

QString reportCheckBoxCaption(int Image, const QString &Caption)
{
    return QStringLiteral("<IMG src=\"IDX:%1\">   ").arg(Image) + Caption;
}

} // namespace tamzo::filters
