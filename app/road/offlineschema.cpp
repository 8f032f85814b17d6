// A snapshot side read into its loader's schema, kind by kind.

#include "comparisonroad.h"

#include "dbxmlschema.h"
#include "eventhelpers.h"
#include "iload.h"
#include "ioptions.h"
#include "shellcore.h"
#include "tamzoconstants.h"

#include "com/errors.h"

#include <stdexcept>

namespace tamzo {

namespace {

// One kind of the snapshot: its progress text, the snapshot document's
// reader and list, and the loader's operation (on ILoad, or, for the
// kinds only the 2005/2008 loader takes, on ISQL2005Load).
struct OfflineKind
{
    // A Latin-1 literal, turned into a QString when it is shown before the kind is read.
    const char *text;
    bool (TDBxmlSchema::*read)();
    com::ComPtr<IObjectList> (TDBxmlSchema::*list)() const;
    // In each row one of load and load2005 is set and the other is null. LoadOfflineSchema relies
    // on this to pick the interface it calls.
    bool (ILoad::*load)(IObjectList *);
    bool (ISQL2005Load::*load2005)(IObjectList *);
};

// Adjacent literals join, so Words "Tables" gives the text "Loading Offline Tables". The last
// member is null, which marks a kind that goes through ILoad.
#define TAMZO_OFFLINE_KIND(Words, Reader, List, Operation)                                                          \
    {"Loading Offline " Words, &TDBxmlSchema::Reader, &TDBxmlSchema::List, &ILoad::Operation, nullptr}
// The counterpart with load null. Rows made with it must stay together at the end of the table,
// because the loop stops at the first of them when the loader has no ISQL2005Load.
#define TAMZO_OFFLINE_KIND_2005(Words, Reader, List, Operation)                                                     \
    {"Loading Offline " Words, &TDBxmlSchema::Reader, &TDBxmlSchema::List, nullptr, &ISQL2005Load::Operation}

// In the order they are loaded.
const OfflineKind offlineKinds[] = {
    TAMZO_OFFLINE_KIND("Tables", LoadTables, Tables, LoadOfflineTables),
    TAMZO_OFFLINE_KIND("Views", LoadViews, Views, LoadOfflineViews),
    TAMZO_OFFLINE_KIND("Stored Procedures", LoadProcedures, Procedures, LoadOfflineStoredProcedures),
    TAMZO_OFFLINE_KIND("Triggers", LoadTriggers, Triggers, LoadOfflineTriggers),
    TAMZO_OFFLINE_KIND("Functions", LoadFunctions, Functions, LoadOfflineFunctions),
    TAMZO_OFFLINE_KIND("Defaults", LoadDefaults, Defaults, LoadOfflineDefaults),
    TAMZO_OFFLINE_KIND("Rules", LoadRules, Rules, LoadOfflineRules),
    TAMZO_OFFLINE_KIND("User Defined Data Types", LoadUDTs, UDTs, LoadOfflineUDTs),
    TAMZO_OFFLINE_KIND("Users", LoadUsers, Users, LoadOfflineUsers),
    TAMZO_OFFLINE_KIND("Roles", LoadRoles, Roles, LoadOfflineRoles),
    TAMZO_OFFLINE_KIND("Catalogs", LoadCatalogs, Catalogs, LoadOfflineCatalogs),
    TAMZO_OFFLINE_KIND("Diagrams", LoadDiagrams, Diagrams, LoadOfflineDiagrams),
    TAMZO_OFFLINE_KIND("Database Properties", LoadProperties, Properties, LoadOfflineDatabaseProperties),
    TAMZO_OFFLINE_KIND("Synonyms", LoadSynonyms, Synonyms, LoadOfflineSynonyms),
    TAMZO_OFFLINE_KIND("DDL Triggers", LoadDDLTriggers, DDLTriggers, LoadOfflineDDLTriggers),
    TAMZO_OFFLINE_KIND("Assemblies", LoadAssemblies, Assemblies, LoadOfflineAssemblies),
    TAMZO_OFFLINE_KIND("XML Schema Collections", LoadXMLSchemaCollections, XMLSchemaCollections,
                       LoadOfflineXMLSchemaCollections),
    TAMZO_OFFLINE_KIND("Message Types", LoadMessageTypes, MessageTypes, LoadOfflineMessageTypes),
    TAMZO_OFFLINE_KIND("Contracts", LoadContracts, Contracts, LoadOfflineContracts),
    TAMZO_OFFLINE_KIND("Queues", LoadQueues, Queues, LoadOfflineQueues),
    TAMZO_OFFLINE_KIND("Services", LoadServices, Services, LoadOfflineServices),
    TAMZO_OFFLINE_KIND("Routes", LoadRoutes, Routes, LoadOfflineRoutes),
    TAMZO_OFFLINE_KIND("Remote Service Bindings", LoadRemoteServiceBindings, RemoteServiceBindings,
                       LoadOfflineRemoteServiceBindings),
    TAMZO_OFFLINE_KIND("Schemas", LoadSchemas, Schemas, LoadOfflineSchemas),
    TAMZO_OFFLINE_KIND("Partition Functions", LoadPartitionFunctions, PartitionFunctions,
                       LoadOfflinePartitionFunctions),
    TAMZO_OFFLINE_KIND("Partition Schemes", LoadPartitionSchemes, PartitionSchemes, LoadOfflinePartitionSchemes),
    TAMZO_OFFLINE_KIND("Certificates", LoadCertificates, Certificates, LoadOfflineCertificates),
    TAMZO_OFFLINE_KIND("Asymmetric Keys", LoadAsymmetricKeys, AsymmetricKeys, LoadOfflineAsymmetricKeys),
    TAMZO_OFFLINE_KIND("Symmetric Keys", LoadSymmetricKeys, SymmetricKeys, LoadOfflineSymmetricKeys),
    TAMZO_OFFLINE_KIND("Event Notifications", LoadEventNotifications, EventNotifications,
                       LoadOfflineEventNotifications),
    TAMZO_OFFLINE_KIND_2005("Stoplists", LoadStoplists, Stoplists, LoadOfflineStoplists),
    TAMZO_OFFLINE_KIND_2005("Plan Guides", LoadPlanGuides, PlanGuides, LoadOfflinePlanGuides),
    TAMZO_OFFLINE_KIND_2005("Broker Priorities", LoadBrokerPriorities, BrokerPriorities, LoadOfflineBrokerPrioriries),
};
#undef TAMZO_OFFLINE_KIND
#undef TAMZO_OFFLINE_KIND_2005
// Thirty rows go through ILoad and three through ISQL2005Load. A row lost or added by accident
// stops the build, so this number has to change along with the table.
static_assert(std::size(offlineKinds) == 33);

// The snapshot document's lists let go of their objects, whatever happens.
struct ClearedLists
{
    // A reference, so the guard must be declared after the document and go before it.
    TDBxmlSchema &document;
    ~ClearedLists() { document.ClearLists(); }
};

} // namespace

// Reads the snapshot file through a TDBxmlSchema and hands each kind's list to the loader, in
// table order, between the loader's start and finish calls. False means cancelled, refused by a
// step or failed with an exception; just the exception is stored as an error here.
bool ComparisonRoad::LoadOfflineSchema(ILoad *Load)
{
    try {
        // Thrown into this method's own handler, so a missing loader is reported with the same
        // text as an unreadable snapshot.
        if (!Load)
            throw std::runtime_error("Loader not assigned");
        IEvents *events = m_core.Events.get();
        // The user may cancel before every kind (never in an unattended
        // run); a cancel also stops the schema.
        const auto cancelled = [&](const QString &text) {
            // True means stop. The schema is asked for anew at each call and is passed along so
            // that the cancel reaches it.
            return CancelProcess(CommandLineMode, events, Load->Schema().get(), text, -1, 100, 0);
        };
        // Asked before the document is opened, so a cancel at this point leaves the snapshot
        // unread.
        if (cancelled(QStringLiteral("Loading Offline Schema")))
            return false;

        TDBxmlSchema document;
        document.ReleaseReadItems = true; // each kind is read once
        // Destroyed before the document because it is declared after it. It clears the lists on
        // the early returns below, on an exception and after a full load.
        const ClearedLists cleared{document};
        // Must succeed before the loader is started, since the server, database, save time, type
        // and version handed over next come from the document.
        if (!document.StartLoad(Load->Snapshot(), events, m_core.Options.get()))
            return false;
        if (!Load->StartOfflineSchemaLoad(document.Server(), document.Database(), document.Saved(),
                                          document.ServerType(), document.ServerVersion()))
            return false;

        // Null when the loader does not offer the newer interface. That is no error: it just
        // shortens the loop.
        const com::ComPtr<ISQL2005Load> newer = com::queryAs<ISQL2005Load>(Load);
        for (const OfflineKind &kind : offlineKinds) {
            // Leaves the loop without failing, so the kinds loaded so far still reach the
            // finishing call below.
            if (kind.load2005 && !newer)
                break; // the SQL Server 2000 loader ends after the event notifications
            if (cancelled(QString::fromLatin1(kind.text)))
                return false;
            // The brackets around the member pointer are required, because a call binds tighter
            // than the .* operator. The reader has to run before the list is fetched, as it is
            // what fills it.
            if (!(document.*kind.read)())
                return false;
            // Held for one turn of the loop, so this reference is dropped before the next kind is
            // read.
            const com::ComPtr<IObjectList> list = (document.*kind.list)();
            // When load is null the row is a 2005 one, and the test at the top of the loop has
            // already made sure that newer is set.
            const bool loaded =
                kind.load ? (Load->*kind.load)(list.get()) : (newer.get()->*kind.load2005)(list.get());
            if (!loaded)
                return false;
        }
        // An unsorted or unlinked schema is no loaded schema.
        return Load->FinishOfflineSchemaLoad();
    } catch (const std::exception &e) {
        // The exception's text is put after the closing bar of the message. The guard has already
        // emptied the document's lists by the time this runs.
        m_core.StoreError(QStringLiteral("Snapshot Load Failure##Cannot load the snapshot details at this time, your "
                                         "snapshot xml file may be corrupt.|") +
                              com::exceptionMessage(e),
                          -15);
        return false;
    }
}

} // namespace tamzo
