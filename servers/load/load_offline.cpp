// The snapshot road of the 2005 loader: saving the root as a snapshot file
// and copying the lists a snapshot reader built into the root.
//
// Every LoadOffline<Kind> runs one routine over its row of the kind table
// (the words of its progress texts, the interface its items must offer,
// the class of the copies, the root list and the head of its failure
// message). The given lists and their objects stay the caller's: they are
// only read.

#include "sql2005load.h"
#include "tamzoconstants.h"

#include "dbxmlschema.h"
#include "eventhelpers.h"

#include "com/classes.h"

#include <QHash>

#include <stdexcept>

namespace tamzo::load {

namespace {

enum class OfflinePass { None, ForeignKeys, TriggerParents };

struct OfflineKind
{
    const char *words;  // "Stored Procedures": after "Locating Offline " / "Loading Offline "
    com::Guid offered;  // the interface each item must offer
    com::Guid made;     // the class of the copies
    int list;           // the root list (TObjectType ordinal)
    const char *head;   // the failure message's head
    OfflinePass pass = OfflinePass::None;
};

#define TAMZO_OFFLINE_ROW(Words, Class, List, Head, ...)                                                          \
    {Words, catalogue::IID_I##Class, catalogue::CLASS_##Class, List, Head, ##__VA_ARGS__}

// In the order of TAMZO_OFFLINE_KINDS.
const OfflineKind offlineKinds[] = {
    TAMZO_OFFLINE_ROW("Tables", SQLTable, otTable, "Cannot Load Offline Tables", OfflinePass::ForeignKeys),
    TAMZO_OFFLINE_ROW("Views", SQLView, otView, "Cannot Load Offline Views"),
    TAMZO_OFFLINE_ROW("Stored Procedures", SQLStoredProcedure, otSP, "Cannot Load Offline Stored Procedures"),
    TAMZO_OFFLINE_ROW("Triggers", SQLTrigger, otTrigger, "Cannot Load Offline Triggers", OfflinePass::TriggerParents),
    TAMZO_OFFLINE_ROW("Functions", SQLUserFunction, otFunction, "Cannot Load Offline Functions"),
    TAMZO_OFFLINE_ROW("Defaults", SQLDefault, otDefault, "Cannot Load Offline Defaults"),
    TAMZO_OFFLINE_ROW("Rules", SQLRule, otRule, "Cannot Load Offline Rules"),
    TAMZO_OFFLINE_ROW("User Defined Data Types", SQLUDT, otUDT, "Cannot Load Offline UDTs"),
    TAMZO_OFFLINE_ROW("Users", SQLUser, otUser, "Cannot Load Offline Users"),
    TAMZO_OFFLINE_ROW("Roles", SQLRole, otRole, "Cannot Load Offline Roles"),
    TAMZO_OFFLINE_ROW("Catalogs", SQLCatalog, otCatalog, "Cannot Load Offline Catalog"),
    TAMZO_OFFLINE_ROW("Diagrams", SQLDiagram, otDiagram, "Cannot Load Offline Diagrams"),
    TAMZO_OFFLINE_ROW("Database Properties", SQLExtendedProperty, otDB, "Cannot Load Offline DB Properties"),
    TAMZO_OFFLINE_ROW("Synonyms", SQLSynonym, otSynonym, "Cannot Load Offline Synonyms"),
    TAMZO_OFFLINE_ROW("DDL Triggers", SQLTrigger, otDDLTrigger, "Cannot Load Offline DDL Triggers"),
    TAMZO_OFFLINE_ROW("Assemblies", SQLAssembly, otAssembly, "Cannot Load Offline Assemblies"),
    TAMZO_OFFLINE_ROW("XML Schema Collections", SQLXMLSchemaCollection, otXMLSchemaCollection,
                      "Cannot Load Offline XML Schema Collections"),
    TAMZO_OFFLINE_ROW("Message Types", SQLMessageType, otMessageType, "Cannot Load Offline Message Types"),
    TAMZO_OFFLINE_ROW("Contracts", SQLContract, otContract, "Cannot Load Offline Contracts"),
    TAMZO_OFFLINE_ROW("Queues", SQLQueue, otQueue, "Cannot Load Offline Queues"),
    TAMZO_OFFLINE_ROW("Services", SQLService, otService, "Cannot Load Offline Services"),
    TAMZO_OFFLINE_ROW("Routes", SQLRoute, otRoute, "Cannot Load Offline Routes"),
    TAMZO_OFFLINE_ROW("Remote Service Bindings", SQLRemoteServiceBinding, otRemoteServiceBinding,
                      "Cannot Load Offline Bindings"),
    TAMZO_OFFLINE_ROW("Schemas", SQLDBSchema, otSchema, "Cannot Load Offline Schemas"),
    TAMZO_OFFLINE_ROW("Partition Functions", SQLPartitionFunction, otPartitionFunction,
                      "Cannot Load Offline Partition Functions"),
    TAMZO_OFFLINE_ROW("Partition Schemes", SQLPartitionScheme, otPartitionScheme,
                      "Cannot Load Offline Partition Schemes"),
    TAMZO_OFFLINE_ROW("Certificates", SQLCertificate, otCertificate, "Cannot Load Offline Certificates"),
    TAMZO_OFFLINE_ROW("Asymmetric Keys", SQLAsymmetricKey, otAsymmetricKey, "Cannot Load Offline ASymetric Keys"),
    TAMZO_OFFLINE_ROW("Symmetric Keys", SQLSymmetricKey, otSymmetricKey, "Cannot Load Offline Symetric Keys"),
    TAMZO_OFFLINE_ROW("Event Notifications", SQLEventNotification, otEventNotification,
                      "Cannot Load Offline Event Notifications"),
    TAMZO_OFFLINE_ROW("Stoplists", SQLStoplist, otStoplist, "Cannot Load Offline StopLists"),
    TAMZO_OFFLINE_ROW("Plan Guides", SQLPlanGuide, otPlanGuide, "Cannot Load Offline Plan Guides"),
    TAMZO_OFFLINE_ROW("Broker Priorities", SQLBrokerPriority, otBrokerPriority,
                      "Cannot Load Offline Broker Priorities"),
};
#undef TAMZO_OFFLINE_ROW

enum OfflineKindIndex {
#define TAMZO_OFFLINE_INDEX(Kind) Offline##Kind,
    TAMZO_OFFLINE_KINDS(TAMZO_OFFLINE_INDEX)
#undef TAMZO_OFFLINE_INDEX
    OfflineKindCount
};
static_assert(OfflineKindCount == std::size(offlineKinds));

// The root as the SQL Server root (the stoplists, plan guides and broker
// priorities are its own); raises when it is not one.
com::ComPtr<ISQLSchema> sqlRoot(ISchema *root)
{
    const com::ComPtr<ISQLSchema> result = com::queryAs<ISQLSchema>(root);
    if (!result)
        throw std::runtime_error("Invalid class typecast");
    return result;
}

bool offers(com::IDispatch *item, const com::Guid &iid)
{
    void *out = nullptr;
    if (!item || com::failed(item->queryInterface(iid, &out)) || !out)
        return false;
    static_cast<com::IUnknown *>(out)->release();
    return true;
}

template <class I>
QList<com::ComPtr<I>> entries(IObjectList *list)
{
    QList<com::ComPtr<I>> out;
    for (int i = 0, n = list ? list->Count() : 0; i < n; ++i) {
        com::ComPtr<com::IDispatch> item;
        list->GetItem(i, item);
        if (const com::ComPtr<I> entry = item.query<I>())
            out << entry;
    }
    return out;
}

// The referenced tables of the foreign keys, by ID; of tables with the same
// ID the last in the list is the one linked.
void linkForeignKeys(ISchema *root)
{
    const QList<com::ComPtr<ISQLTable>> tables = entries<ISQLTable>(root->Tables().get());
    QHash<int, ISQLTable *> byId;
    byId.reserve(tables.size());
    for (const auto &table : tables)
        byId.insert(table->ID(), table.get());
    for (const auto &table : tables) {
        const com::ComPtr<IPropertyList> keys = table->ForeignKeys();
        for (int i = 0, n = keys ? keys->Count() : 0; i < n; ++i) {
            com::ComPtr<com::IDispatch> item;
            keys->GetItem(i, item);
            const com::ComPtr<ISQLForeignKey> key = item.query<ISQLForeignKey>();
            if (!key)
                throw std::runtime_error("Invalid class typecast");
            if (ISQLTable *referenced = byId.value(key->RefTableID()))
                key->SetRefTable(referenced);
        }
    }
}

// The triggers into the trigger lists of their tables and views, by the
// parent's ID (the first table or view with it). A trigger whose parent is
// not loaded stays detached; one attached already is left as it is.
void attachTriggerParents(ISchema *root)
{
    QHash<int, IObjectList *> tables, views;
    const QList<com::ComPtr<ISQLTable>> tableList = entries<ISQLTable>(root->Tables().get());
    const QList<com::ComPtr<ISQLView>> viewList = entries<ISQLView>(root->Views().get());
    QList<com::ComPtr<IObjectList>> keep;
    for (const auto &table : tableList)
        if (!tables.contains(table->ID()))
            tables.insert(table->ID(), keep.emplaceBack(table->Triggers()).get());
    for (const auto &view : viewList)
        if (!views.contains(view->ID()))
            views.insert(view->ID(), keep.emplaceBack(view->Triggers()).get());
    for (const auto &trigger : entries<ISQLTrigger>(root->Triggers().get())) {
        if (trigger->Attached())
            continue;
        IObjectList *parent = (trigger->TriggerOwner() == toTable ? tables : views).value(trigger->ParentID());
        if (!parent)
            continue;
        int index = 0;
        if (!parent->Add(trigger.get(), index))
            throw std::runtime_error("The trigger cannot be added to its parent");
        trigger->SetAttached(com::WordTrue);
    }
}

} // namespace

#define TAMZO_DEFINE_LOAD_OFFLINE(Kind)                                                                             \
    bool TSQL2005Load::LoadOffline##Kind(IObjectList *List) { return loadOffline(Offline##Kind, List); }
TAMZO_OFFLINE_KINDS(TAMZO_DEFINE_LOAD_OFFLINE)
#undef TAMZO_DEFINE_LOAD_OFFLINE

bool TSQL2005Load::loadOffline(int kindIndex, IObjectList *List)
{
    const OfflineKind &kind = offlineKinds[kindIndex];
    const QString words = QString::fromLatin1(kind.words);
    try {
        if (cancelled(QStringLiteral("Locating Offline ") + words, 0, 100, TotalProgress()))
            return false;
        if (!FSchema)
            throw std::runtime_error("Schema not assigned");
        // The 2008 kinds' lists are the SQL Server root's own.
        const com::ComPtr<IObjectList> target = kind.list >= otStoplist ? sqlRoot(FSchema.get())->List(kind.list)
                                                                        : FSchema->List(kind.list);
        if (!target)
            throw std::runtime_error("Schema list not assigned");
        const int total = List ? List->Count() : 0;
        const QString loading = QStringLiteral("Loading Offline ") + words;
        for (int i = 0; i < total; ++i) {
            if (cancelledAt(loading, i, total))
                return false;
            com::ComPtr<com::IDispatch> item;
            List->GetItem(i, item);
            if (!offers(item.get(), kind.offered))
                continue;
            com::ComPtr<com::IDispatch> copy;
            if (kind.list == otDB) {
                const auto property = com::createObject<IExtendedProperty>(kind.made);
                property->Initialise(FEvents.get());
                property->Assign(item.get());
                copy = com::ComPtr<com::IDispatch>(property.get());
            } else {
                const auto object = com::createObject<IBaseObject>(kind.made);
                object->Initialise(FEvents.get(), FOptions.get());
                object->Assign(item.get(), true);
                if (kind.pass == OfflinePass::TriggerParents)
                    object.query<ITrigger>()->SetAttached(com::WordFalse);
                copy = com::ComPtr<com::IDispatch>(object.get());
            }
            addTo(target.get(), copy.get());
        }
        if (kind.pass == OfflinePass::ForeignKeys)
            linkForeignKeys(FSchema.get());
        else if (kind.pass == OfflinePass::TriggerParents)
            attachTriggerParents(FSchema.get());
        return true;
    } catch (const std::exception &e) {
        ReportError(QString::fromLatin1(kind.head) +
                        QStringLiteral("##Please ensure the offline schema file is not corrupt|") + exceptionText(e),
                    -15);
        return false;
    }
}

bool TSQL2005Load::StartOfflineSchemaLoad(const QString &Server, const QString &Database, const QString &Saved,
                                          int ServerType, int ServerVersion)
{
    try {
        if (!FSchema)
            throw std::runtime_error("Schema not assigned");
        if (!FSchema->Clear()) {
            FSchema->SetDisplayName(QString());
            return false;
        }
        FServer = Server;
        FPort = 0;
        FUser.clear();
        FPassword.clear();
        FDatabase = Database;
        FConnectionString.clear();
        FServerType = std::uint8_t(ServerType);
        FSchema->SetDisplayName(FServer + u'.' + FDatabase);
        FSchema->SetServerName(FServer);
        FSchema->SetDatabaseName(FDatabase);
        FSchema->SetSaved(Saved);
        FSchema->SetServerVersion(ServerVersion);
        FSchema->SetOffline(com::WordTrue);
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Offline Schema Start Load Failed##Restart the application.|") + exceptionText(e),
                    -15);
        return false;
    }
}

bool TSQL2005Load::FinishOfflineSchemaLoad()
{
    try {
        QString step;
        if (!sortPass(step, false))
            return false;
        if (FSchema->ServerVersion() == sv10) {
            for (int kind : {otStoplist, otPlanGuide, otBrokerPriority}) {
                const com::ComPtr<IObjectList> list = sqlRoot(FSchema.get())->List(kind);
                if (!list)
                    throw std::runtime_error("Schema list not assigned");
                if (!list->Sort())
                    return false;
            }
        }
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Failed to Load Offline Schema##Please ensure the offline schema file is not "
                                   "corrupt. You may need to regenerate the offline scheme file.|") +
                        exceptionText(e),
                    -15);
        return false;
    }
}

bool TSQL2005Load::SaveOfflineSchema(const QString &FileName)
{
    auto writer = std::make_unique<TDBxmlSchema>();
    try {
        if (!FSchema)
            throw std::runtime_error("Schema not assigned");
        writer->StartSave(FEvents.get(), FSchema->ServerName(), FSchema->DatabaseName(), FServerType,
                          FSchema->ServerVersion());
        bool saved = true;
        const bool is2008 = FSchema->ServerVersion() == sv10;
        const com::ComPtr<ISQLSchema> root2008 = is2008 ? sqlRoot(FSchema.get()) : nullptr;
        for (const auto &step : TDBxmlSchema::SaveOrder())
            if (saved && (!step.Only2008 || is2008))
                saved = (writer.get()->*step.Save)(
                    (step.Only2008 ? root2008->List(step.Kind) : FSchema->List(step.Kind)).get());
        if (saved)
            writer->EndSave(FileName);
        writer->ClearLists();
        return saved;
    } catch (const std::exception &e) {
        writer->ClearLists();
        writer.reset();
        ReportError(QStringLiteral("Cannot Save Offline Schema##Saving of the schema process has failed. Please ensure "
                                   "the file and location ") +
                        FileName + QStringLiteral(" is writable and still available.|") + exceptionText(e),
                    -15);
        return false;
    }
}

bool TSQL2005Load::TestOfflineSchema(const QString &SnapshotFile, QString &ErrorText)
{
    const auto clear = [this](const QString &snapshot) {
        FServer.clear();
        FPort = 0;
        FUser.clear();
        FPassword.clear();
        FDatabase.clear();
        FSnapshot = snapshot;
        FConnectionString.clear();
        if (FSchema) {
            FSchema->SetDisplayName(QString());
            FSchema->SetServerName(QString());
            FSchema->SetDatabaseName(QString());
        }
    };
    try {
        clear(SnapshotFile);
        return true;
    } catch (const std::exception &e) {
        ErrorText = QStringLiteral("Connection Error|") + exceptionText(e);
        clear(QString());
        return false;
    }
}

} // namespace tamzo::load
