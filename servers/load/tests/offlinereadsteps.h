#pragma once
// The kinds of an offline load as the main program drives them, for the
// loader tests and the load benchmark. Header only: no test framework.

#include "iload.h"
#include "sql2005load.h"

#include "dbxmlschema.h"

#include "com/unknown.h"

#include <span>

namespace tamzo::load::testing {

// One kind of the offline load as the main program drives it: the
// snapshot reader's reader and list, and the loader's operation.
struct OfflineReadStep
{
    bool (TDBxmlSchema::*read)();
    com::ComPtr<IObjectList> (TDBxmlSchema::*list)() const;
    bool (ILoad::*load)(IObjectList *);
};

// The thirty kinds every loader takes, in the main program's order.
inline std::span<const OfflineReadStep> offlineReadSteps()
{
    static const OfflineReadStep steps[] = {
        {&TDBxmlSchema::LoadTables, &TDBxmlSchema::Tables, &ILoad::LoadOfflineTables},
        {&TDBxmlSchema::LoadViews, &TDBxmlSchema::Views, &ILoad::LoadOfflineViews},
        {&TDBxmlSchema::LoadProcedures, &TDBxmlSchema::Procedures, &ILoad::LoadOfflineStoredProcedures},
        {&TDBxmlSchema::LoadTriggers, &TDBxmlSchema::Triggers, &ILoad::LoadOfflineTriggers},
        {&TDBxmlSchema::LoadFunctions, &TDBxmlSchema::Functions, &ILoad::LoadOfflineFunctions},
        {&TDBxmlSchema::LoadDefaults, &TDBxmlSchema::Defaults, &ILoad::LoadOfflineDefaults},
        {&TDBxmlSchema::LoadRules, &TDBxmlSchema::Rules, &ILoad::LoadOfflineRules},
        {&TDBxmlSchema::LoadUDTs, &TDBxmlSchema::UDTs, &ILoad::LoadOfflineUDTs},
        {&TDBxmlSchema::LoadUsers, &TDBxmlSchema::Users, &ILoad::LoadOfflineUsers},
        {&TDBxmlSchema::LoadRoles, &TDBxmlSchema::Roles, &ILoad::LoadOfflineRoles},
        {&TDBxmlSchema::LoadCatalogs, &TDBxmlSchema::Catalogs, &ILoad::LoadOfflineCatalogs},
        {&TDBxmlSchema::LoadDiagrams, &TDBxmlSchema::Diagrams, &ILoad::LoadOfflineDiagrams},
        {&TDBxmlSchema::LoadProperties, &TDBxmlSchema::Properties, &ILoad::LoadOfflineDatabaseProperties},
        {&TDBxmlSchema::LoadSynonyms, &TDBxmlSchema::Synonyms, &ILoad::LoadOfflineSynonyms},
        {&TDBxmlSchema::LoadDDLTriggers, &TDBxmlSchema::DDLTriggers, &ILoad::LoadOfflineDDLTriggers},
        {&TDBxmlSchema::LoadAssemblies, &TDBxmlSchema::Assemblies, &ILoad::LoadOfflineAssemblies},
        {&TDBxmlSchema::LoadXMLSchemaCollections, &TDBxmlSchema::XMLSchemaCollections,
         &ILoad::LoadOfflineXMLSchemaCollections},
        {&TDBxmlSchema::LoadMessageTypes, &TDBxmlSchema::MessageTypes, &ILoad::LoadOfflineMessageTypes},
        {&TDBxmlSchema::LoadContracts, &TDBxmlSchema::Contracts, &ILoad::LoadOfflineContracts},
        {&TDBxmlSchema::LoadQueues, &TDBxmlSchema::Queues, &ILoad::LoadOfflineQueues},
        {&TDBxmlSchema::LoadServices, &TDBxmlSchema::Services, &ILoad::LoadOfflineServices},
        {&TDBxmlSchema::LoadRoutes, &TDBxmlSchema::Routes, &ILoad::LoadOfflineRoutes},
        {&TDBxmlSchema::LoadRemoteServiceBindings, &TDBxmlSchema::RemoteServiceBindings,
         &ILoad::LoadOfflineRemoteServiceBindings},
        {&TDBxmlSchema::LoadSchemas, &TDBxmlSchema::Schemas, &ILoad::LoadOfflineSchemas},
        {&TDBxmlSchema::LoadPartitionFunctions, &TDBxmlSchema::PartitionFunctions,
         &ILoad::LoadOfflinePartitionFunctions},
        {&TDBxmlSchema::LoadPartitionSchemes, &TDBxmlSchema::PartitionSchemes, &ILoad::LoadOfflinePartitionSchemes},
        {&TDBxmlSchema::LoadCertificates, &TDBxmlSchema::Certificates, &ILoad::LoadOfflineCertificates},
        {&TDBxmlSchema::LoadAsymmetricKeys, &TDBxmlSchema::AsymmetricKeys, &ILoad::LoadOfflineAsymmetricKeys},
        {&TDBxmlSchema::LoadSymmetricKeys, &TDBxmlSchema::SymmetricKeys, &ILoad::LoadOfflineSymmetricKeys},
        {&TDBxmlSchema::LoadEventNotifications, &TDBxmlSchema::EventNotifications,
         &ILoad::LoadOfflineEventNotifications},
    };
    return steps;
}

// One kind of the offline load only ISQL2005Load has.
struct OfflineReadStep2005
{
    bool (TDBxmlSchema::*read)();
    com::ComPtr<IObjectList> (TDBxmlSchema::*list)() const;
    bool (ISQL2005Load::*load)(IObjectList *);
};

// The three kinds only ISQL2005Load takes, read after the thirty of every
// loader (offlineReadSteps).
inline std::span<const OfflineReadStep2005> offlineReadSteps2005()
{
    static const OfflineReadStep2005 steps[] = {
        {&TDBxmlSchema::LoadStoplists, &TDBxmlSchema::Stoplists, &ISQL2005Load::LoadOfflineStoplists},
        {&TDBxmlSchema::LoadPlanGuides, &TDBxmlSchema::PlanGuides, &ISQL2005Load::LoadOfflinePlanGuides},
        {&TDBxmlSchema::LoadBrokerPriorities, &TDBxmlSchema::BrokerPriorities,
         &ISQL2005Load::LoadOfflineBrokerPrioriries},
    };
    return steps;
}

} // namespace tamzo::load::testing
