/*
 * Maps an object kind to its report option and to the setter and getter of its report flag. One
 * constant table holds the rows, and the lookup searches a leading part of it, so a server version
 * is served by a row count instead of a table of its own.
 */
#include "reportitemkinds.h"

#include "tamzoconstants.h"

#include <iterator>

namespace tamzo::display {

namespace {

// The option name and both member names are built from one word: (otTable, Tables) gives
// "DisplayTables", SetTablesSelected and TablesSelected.
#define TAMZO_REPORT_ITEM_KIND(Kind, Flag)                                                              \
    {Kind, "Display" #Flag, &IReportDetails::Set##Flag##Selected, &IReportDetails::Flag##Selected}

// Row order matters, as callers limit the search to the first rows. The first 30 end at
// EventNotifications, so a kind for SQL Server 2008 alone belongs after them.
const ReportItemKind kReportItemKinds[] = {
    TAMZO_REPORT_ITEM_KIND(otTable, Tables),
    TAMZO_REPORT_ITEM_KIND(otView, Views),
    TAMZO_REPORT_ITEM_KIND(otSP, Procedures),
    TAMZO_REPORT_ITEM_KIND(otTrigger, Triggers),
    TAMZO_REPORT_ITEM_KIND(otFunction, Functions),
    TAMZO_REPORT_ITEM_KIND(otDefault, Defaults),
    TAMZO_REPORT_ITEM_KIND(otRule, Rules),
    TAMZO_REPORT_ITEM_KIND(otUDT, UDTs),
    TAMZO_REPORT_ITEM_KIND(otUser, Users),
    TAMZO_REPORT_ITEM_KIND(otRole, Roles),
    TAMZO_REPORT_ITEM_KIND(otDB, DatabaseProperties),
    TAMZO_REPORT_ITEM_KIND(otCatalog, Catalogs),
    TAMZO_REPORT_ITEM_KIND(otDiagram, Diagrams),
    TAMZO_REPORT_ITEM_KIND(otSynonym, Synonyms),
    TAMZO_REPORT_ITEM_KIND(otDDLTrigger, DDLTriggers),
    TAMZO_REPORT_ITEM_KIND(otAssembly, Assemblies),
    TAMZO_REPORT_ITEM_KIND(otXMLSchemaCollection, XMLSchemaCollections),
    TAMZO_REPORT_ITEM_KIND(otMessageType, MessageTypes),
    TAMZO_REPORT_ITEM_KIND(otContract, Contracts),
    TAMZO_REPORT_ITEM_KIND(otQueue, Queues),
    TAMZO_REPORT_ITEM_KIND(otService, Services),
    TAMZO_REPORT_ITEM_KIND(otRoute, Routes),
    TAMZO_REPORT_ITEM_KIND(otRemoteServiceBinding, RemoteServiceBindings),
    TAMZO_REPORT_ITEM_KIND(otSchema, Schemas),
    TAMZO_REPORT_ITEM_KIND(otPartitionFunction, PartitionFunctions),
    TAMZO_REPORT_ITEM_KIND(otPartitionScheme, PartitionSchemes),
    TAMZO_REPORT_ITEM_KIND(otCertificate, Certificates),
    TAMZO_REPORT_ITEM_KIND(otAsymmetricKey, AsymmetricKeys),
    TAMZO_REPORT_ITEM_KIND(otSymmetricKey, SymmetricKeys),
    TAMZO_REPORT_ITEM_KIND(otEventNotification, EventNotifications),
    TAMZO_REPORT_ITEM_KIND(otStoplist, Stoplists),
    TAMZO_REPORT_ITEM_KIND(otPlanGuide, PlanGuides),
    TAMZO_REPORT_ITEM_KIND(otBrokerPriority, BrokerPriorities),
};

#undef TAMZO_REPORT_ITEM_KIND

} // namespace

// Adding or removing a row without changing the constant stops the build here.
static_assert(std::size(kReportItemKinds) == kReportKinds2008);

const ReportItemKind *reportItemKind(int Kind, int Kinds)
{
    // The second test keeps a too large Kinds inside the table, and zero or less finds nothing.
    // With Kinds 30 the search stops before Stoplists, so otStoplist gives null; with 33 it gives
    // its row.
    for (int i = 0; i < Kinds && i < int(std::size(kReportItemKinds)); ++i)
        if (kReportItemKinds[i].kind == Kind)
            return &kReportItemKinds[i];
    return nullptr;
}

} // namespace tamzo::display
