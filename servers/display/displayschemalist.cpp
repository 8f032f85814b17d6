// The schema list of one database: one schema item per object, walked
// kind by kind through one table of sections.

#include "versiondisplay.h"

#include "detailtexts.h"
#include "displaylists.h"
#include "displaycore/idisplaycore.h"
#include "schemamodel/ischemamodel.h"
#include "texthelpers.h"

#include <span>

namespace tamzo::display {

namespace {

using SchemaListOf = com::ComPtr<IObjectList> (*)(ISchema *Schema);

// A list of the schema root, or of its SQL Server part.
template <com::ComPtr<IObjectList> (ISchema::*List)()>
com::ComPtr<IObjectList> rootList(ISchema *Schema)
{
    return (Schema->*List)();
}
template <com::ComPtr<IObjectList> (ISQLSchema::*List)()>
com::ComPtr<IObjectList> sqlRootList(ISchema *Schema)
{
    const com::ComPtr<ISQLSchema> sql = com::queryAs<ISQLSchema>(Schema);
    if (!sql)
        throw com::ComError(com::E_NoInterface, QStringLiteral("The schema is not a SQL Server schema"));
    return (sql.get()->*List)();
}

// What follows an object of a section.
enum class Follow : quint8 {
    Nothing,
    TableTriggers,      // the table's triggers, unless Flat
    ViewTriggers,       // the view's triggers, unless Flat
    NumberedProcedures, // the procedure's numbered procedures, always
};

// One section: its name in the message prefix, the root's list, the kind
// (TObjectType) and the interface its objects answer, whether the owner
// and the IncorrectName flag are shown, what follows each object.
struct Section
{
    const char *name;
    SchemaListOf list;
    int objectType;
    com::Guid iid;
    bool owner;
    bool incorrectName;
    Follow follow;
};

// The Triggers section lists, unless Flat, only some triggers (see
// listedTrigger).
constexpr int kTriggerSection = otTrigger;

const Section kSections[] = {
    {"Tables", rootList<&ISchema::Tables>, otTable, ITable::iid, true, false, Follow::TableTriggers},
    {"Views", rootList<&ISchema::Views>, otView, IView::iid, true, true, Follow::ViewTriggers},
    {"Procedures", rootList<&ISchema::Procedures>, otSP, IStoredProcedure::iid, true, true, Follow::NumberedProcedures},
    {"Triggers", rootList<&ISchema::Triggers>, otTrigger, ITrigger::iid, true, true, Follow::Nothing},
    {"Functions", rootList<&ISchema::Functions>, otFunction, IUserFunction::iid, true, true, Follow::Nothing},
    {"Defaults", rootList<&ISchema::Defaults>, otDefault, IDefault::iid, true, true, Follow::Nothing},
    {"Rules", rootList<&ISchema::Rules>, otRule, IRule::iid, true, true, Follow::Nothing},
    {"UDTs", rootList<&ISchema::UDTs>, otUDT, IUDT::iid, true, false, Follow::Nothing},
    {"Users", rootList<&ISchema::Users>, otUser, IUser::iid, false, false, Follow::Nothing},
    {"Roles", rootList<&ISchema::Roles>, otRole, IRole::iid, false, false, Follow::Nothing},
    {"Catalogs", rootList<&ISchema::Catalogs>, otCatalog, ICatalog::iid, false, false, Follow::Nothing},
    {"Diagrams", rootList<&ISchema::Diagrams>, otDiagram, IDiagram::iid, false, false, Follow::Nothing},
    {"Synonyms", rootList<&ISchema::Synonyms>, otSynonym, ISynonym::iid, true, false, Follow::Nothing},
    {"DDL Triggers", rootList<&ISchema::DDLTriggers>, otDDLTrigger, ITrigger::iid, false, true, Follow::Nothing},
    {"Assemblies", rootList<&ISchema::Assemblies>, otAssembly, IAssembly::iid, false, false, Follow::Nothing},
    {"XML Schema Collections", rootList<&ISchema::XMLSchemaCollections>, otXMLSchemaCollection,
     IXMLSchemaCollection::iid, true, false, Follow::Nothing},
    {"Message Types", rootList<&ISchema::MessageTypes>, otMessageType, IMessageType::iid, false, false,
     Follow::Nothing},
    {"Contracts", rootList<&ISchema::Contracts>, otContract, IContract::iid, false, false, Follow::Nothing},
    {"Queues", rootList<&ISchema::Queues>, otQueue, IQueue::iid, true, false, Follow::Nothing},
    {"Services", rootList<&ISchema::Services>, otService, IService::iid, false, false, Follow::Nothing},
    {"Routes", rootList<&ISchema::Routes>, otRoute, IRoute::iid, false, false, Follow::Nothing},
    {"Remote Service Bindings", rootList<&ISchema::RemoteServiceBindings>, otRemoteServiceBinding,
     IRemoteServiceBinding::iid, false, false, Follow::Nothing},
    {"Schemas", rootList<&ISchema::Schemas>, otSchema, IDBSchema::iid, false, false, Follow::Nothing},
    {"Partition Functions", rootList<&ISchema::PartitionFunctions>, otPartitionFunction, IPartitionFunction::iid,
     false, false, Follow::Nothing},
    {"Partition Schemes", rootList<&ISchema::PartitionSchemes>, otPartitionScheme, IPartitionScheme::iid, false,
     false, Follow::Nothing},
    {"Certificates", rootList<&ISchema::Certificates>, otCertificate, ICertificate::iid, false, false,
     Follow::Nothing},
    {"Asymmetric Keys", rootList<&ISchema::AsymmetricKeys>, otAsymmetricKey, IAsymmetricKey::iid, false, false,
     Follow::Nothing},
    {"Symmetric Keys", rootList<&ISchema::SymmetricKeys>, otSymmetricKey, ISymmetricKey::iid, false, false,
     Follow::Nothing},
    // (the section's name is spelt so in its message)
    {"Event Notificitions", rootList<&ISchema::EventNotifications>, otEventNotification, IEventNotification::iid,
     false, false, Follow::Nothing},
    {"Stoplists", sqlRootList<&ISQLSchema::Stoplists>, otStoplist, ISQLStoplist::iid, false, false, Follow::Nothing},
    {"Plan Guides", sqlRootList<&ISQLSchema::PlanGuides>, otPlanGuide, ISQLPlanGuide::iid, false, false,
     Follow::Nothing},
    {"Broker Priorities", sqlRootList<&ISQLSchema::BrokerPriorities>, otBrokerPriority, ISQLBrokerPriority::iid,
     false, false, Follow::Nothing},
};

QString sectionPrefix(const char *Name)
{
    return QStringLiteral("Error in DisplaySchema - ") + QLatin1StringView(Name) + QStringLiteral(": ");
}

// Whether Object answers the interface Iid.
bool answers(com::IDispatch *Object, const com::Guid &Iid)
{
    void *out = nullptr;
    if (!Object || com::failed(Object->queryInterface(Iid, &out)) || !out)
        return false;
    static_cast<com::IUnknown *>(out)->release(); // every interface begins with IUnknown's members
    return true;
}

// Entry Index of List as an object of the section's kind.
com::ComPtr<IBaseObject> sectionObject(IObjectList *List, int Index, const Section &S)
{
    com::ComPtr<com::IDispatch> entry;
    List->GetItem(Index, entry);
    if (answers(entry.get(), S.iid))
        if (const com::ComPtr<IBaseObject> object = entry.query<IBaseObject>())
            return object;
    throw com::ComError(com::E_NoInterface, QStringLiteral("Entry %1 of the list is not a ").arg(Index) +
                                                ObjectTypeName(S.objectType));
}

// Builds the schema items of one schema into one list.
class SchemaListWriter
{
public:
    SchemaListWriter(ISchema *Schema, IDisplayList *List) : m_list(List), m_displayName(Schema->DisplayName()) {}

    // One item: the object's Name and, as the section says, its Owner and
    // IncorrectName.
    void add(IBaseObject *Object, int ObjectType, bool Owner, bool IncorrectName)
    {
        addItem(Object, ObjectType, namedText(Object, "Name"), Owner, Owner ? namedText(Object, "Owner") : QString(),
                IncorrectName && namedFlag(Object, "IncorrectName"));
    }

    // The one item of the database's extended properties (its full name
    // is its name alone).
    void addProperties(IObjectList *Properties)
    {
        const auto item = newItem<CoSchemaItem>();
        item->SetObjectType(otDB);
        item->SetItem(Properties);
        item->SetName(QStringLiteral("Database Properties"));
        item->SetOwner(QString());
        item->SetIncorrectName(com::WordFalse);
        item->SetFullName(QStringLiteral("Database Properties"));
        appendItem(m_list, item);
    }

    // The triggers of a table or view, shown with their owner and
    // IncorrectName.
    void addTriggers(IObjectList *Triggers)
    {
        for (int i = 0, n = required(Triggers, "Trigger list")->Count(); i < n; ++i)
            add(entryAs<ITrigger>(Triggers, i, "trigger").get(), otTrigger, true, true);
    }

    // The numbered procedures of a procedure: versions of it, named after
    // it (its name, "; " and the number, the entry's ID) with its owner,
    // each with its own IncorrectName.
    void addNumberedProcedures(IBaseObject *Procedure)
    {
        const com::ComPtr<ISQLStoredProcedure> sql = com::queryAs<ISQLStoredProcedure>(Procedure);
        const com::ComPtr<IObjectList> numbered = sql ? sql->NumberedProcedures() : nullptr;
        if (!numbered)
            return;
        const QString name = namedText(Procedure, "Name");
        const QString owner = namedText(Procedure, "Owner");
        for (int i = 0, n = numbered->Count(); i < n; ++i) {
            const com::ComPtr<IBaseObject> version = entryAs<IBaseObject>(numbered.get(), i, "numbered procedure");
            addItem(version.get(), otSP, name + QStringLiteral("; ") + namedText(version.get(), "ID"), true, owner,
                    namedFlag(version.get(), "IncorrectName"));
        }
    }

private:
    void addItem(com::IDispatch *Object, int ObjectType, const QString &Name, bool ShowsOwner, const QString &Owner,
                 bool IncorrectName)
    {
        const auto item = newItem<CoSchemaItem>();
        item->SetObjectType(ObjectType);
        item->SetItem(Object);
        item->SetName(Name);
        item->SetOwner(Owner);
        item->SetIncorrectName(wordBool(IncorrectName));
        item->SetFullName(ShowsOwner ? m_displayName + u'.' + Owner + u'.' + Name : m_displayName + u'.' + Name);
        appendItem(m_list, item);
    }

    IDisplayList *m_list;
    QString m_displayName;
};

// Which triggers the Triggers section shows: all of them when Flat, else
// the database triggers and the triggers of a table or view whose kind is
// not compared (those of compared kinds follow their table or view).
struct TriggerFilter
{
    bool flat = true;
    bool compareTables = false;
    bool compareViews = false;

    bool listed(ITrigger *Trigger) const
    {
        if (flat)
            return true;
        switch (Trigger->TriggerOwner()) {
        case toDB:
            return true;
        case toTable:
            return !compareTables;
        case toView:
            return !compareViews;
        default:
            return false;
        }
    }
};

} // namespace

bool TDisplayCore::DisplaySchema(ISchema *Schema, IDisplayList *List, bool Flat)
{
    return runOperation(QStringLiteral("Error in DisplaySchema: "), [&](DisplayOperation &op) {
        op.clearList(List);

        op.setPrefix(sectionPrefix("Properties"));
        SchemaListWriter writer(required(Schema, "Schema"), List);
        const com::ComPtr<IObjectList> properties = Schema->Properties();
        if (required(properties.get(), "Property list")->Count() > 0)
            writer.addProperties(properties.get());

        TriggerFilter triggers;
        triggers.flat = Flat;
        static_assert(std::size(kSections) == 32);
        for (const Section &section : std::span(kSections).first(m_version.schemaKinds)) {
            op.setPrefix(sectionPrefix(section.name));
            if (section.objectType == kTriggerSection) {
                triggers.compareTables = optionFlag(FOptions.get(), QStringLiteral("CompareTables"));
                triggers.compareViews = optionFlag(FOptions.get(), QStringLiteral("CompareViews"));
            }
            const com::ComPtr<IObjectList> objects = section.list(Schema);
            for (int i = 0, n = required(objects.get(), "Object list")->Count(); i < n; ++i) {
                const com::ComPtr<IBaseObject> object = sectionObject(objects.get(), i, section);
                if (section.objectType == kTriggerSection &&
                    !triggers.listed(com::queryAs<ITrigger>(object.get()).get()))
                    continue;
                writer.add(object.get(), section.objectType, section.owner, section.incorrectName);
                switch (section.follow) {
                case Follow::TableTriggers:
                    if (!Flat) {
                        op.setPrefix(sectionPrefix("Table Triggers"));
                        writer.addTriggers(com::queryAs<ITable>(object.get())->Triggers().get());
                        op.setPrefix(sectionPrefix(section.name));
                    }
                    break;
                case Follow::ViewTriggers:
                    if (!Flat) {
                        op.setPrefix(sectionPrefix("View Triggers"));
                        writer.addTriggers(com::queryAs<IView>(object.get())->Triggers().get());
                        op.setPrefix(sectionPrefix(section.name));
                    }
                    break;
                case Follow::NumberedProcedures:
                    writer.addNumberedProcedures(object.get());
                    break;
                case Follow::Nothing:
                    break;
                }
            }
        }
    });
}

} // namespace tamzo::display
