// The schema root SQLSchema: one list per object kind and the schema's
// identity and state.

#include "modelobjects.h"
#include "namefinds.h"

#include "com/server.h"

#include <array>

namespace tamzo::model {
namespace {

// The root's lists by TObjectType ordinal (0 to 34; 30 and 31, sequences
// and packages, have none).
constexpr int kListCount = 35;

// Keeps the lists in one fixed array indexed by type ordinal. The named getters, List, ObjectCount
// and the two lookups all read that array, so the number in a getter must stay the ordinal its
// objects are filed under. The lists are made once, in the constructor, and are afterwards emptied
// or given new events but not replaced, so a list pointer a caller holds stays the root's own.
// Slots 30 and 31 stay null, which is why loops over the whole array test each slot.
class TSQLSchema final : public com::ComObject<ISQLSchema>
{
public:
    TSQLSchema() { makeLists(); }

    // May be called again on a filled root: it replaces events, options and loader and leaves the
    // entries of the lists alone. A null Loader makes the root forget the previous one.
    void Initialise(IEvents *Events, com::IDispatch *Options, com::IDispatch *Loader) override
    {
        m_events = com::ComPtr<IEvents>(Events);
        m_options = com::ComPtr<com::IDispatch>(Options);
        m_loader = Loader;
        // The lists were made with null events, so this is where they first get the caller's, and
        // where they follow a later change.
        for (const auto &list : m_lists)
            if (list)
                list->setEvents(Events);
    }

    // Empties the lists but keeps the names, version, flags, events, options and loader. The two
    // passes can't be swapped: the first reaches the objects through the lists that the second
    // empties.
    bool Clear() override
    {
        // Cut the links first (foreign keys to their tables, triggers in
        // their parents' lists, the tables of table types), so that an
        // object still held elsewhere keeps nothing of the schema.
        for (const int type : {0, 1, 7}) {
            // These three slots are filled by the constructor, so no null test is needed here,
            // unlike in the loop over all slots below.
            const auto &list = m_lists[type];
            for (int i = 0, n = list->Count(); i < n; ++i) {
                com::ComPtr<com::IDispatch> item;
                list->GetItem(i, item);
                // Initialising with two nulls is what makes an object drop its links. An entry
                // that doesn't answer IBaseObject is passed over here and only leaves its list in
                // the second pass.
                if (const auto object = com::queryAs<IBaseObject>(item.get()))
                    object->Initialise(nullptr, nullptr);
            }
        }
        for (const auto &list : m_lists)
            if (list)
                list->Clear();
        return true;
    }

    com::ComPtr<IObjectList> Tables() override { return list(0); }
    com::ComPtr<IObjectList> Views() override { return list(1); }
    com::ComPtr<IObjectList> Procedures() override { return list(2); }
    com::ComPtr<IObjectList> Triggers() override { return list(3); }
    com::ComPtr<IObjectList> Functions() override { return list(4); }
    com::ComPtr<IObjectList> Defaults() override { return list(5); }
    com::ComPtr<IObjectList> Rules() override { return list(6); }
    com::ComPtr<IObjectList> UDTs() override { return list(7); }
    com::ComPtr<IObjectList> Users() override { return list(8); }
    com::ComPtr<IObjectList> Roles() override { return list(9); }
    com::ComPtr<IObjectList> Properties() override { return list(10); }
    com::ComPtr<IObjectList> Catalogs() override { return list(11); }
    com::ComPtr<IObjectList> Diagrams() override { return list(12); }
    com::ComPtr<IObjectList> Synonyms() override { return list(13); }
    com::ComPtr<IObjectList> DDLTriggers() override { return list(14); }
    com::ComPtr<IObjectList> Assemblies() override { return list(15); }
    com::ComPtr<IObjectList> XMLSchemaCollections() override { return list(16); }
    com::ComPtr<IObjectList> MessageTypes() override { return list(17); }
    com::ComPtr<IObjectList> Contracts() override { return list(18); }
    com::ComPtr<IObjectList> Queues() override { return list(19); }
    com::ComPtr<IObjectList> Services() override { return list(20); }
    com::ComPtr<IObjectList> Routes() override { return list(21); }
    com::ComPtr<IObjectList> RemoteServiceBindings() override { return list(22); }
    com::ComPtr<IObjectList> Schemas() override { return list(23); }
    com::ComPtr<IObjectList> PartitionFunctions() override { return list(24); }
    com::ComPtr<IObjectList> PartitionSchemes() override { return list(25); }
    com::ComPtr<IObjectList> Certificates() override { return list(26); }
    com::ComPtr<IObjectList> AsymmetricKeys() override { return list(27); }
    com::ComPtr<IObjectList> SymmetricKeys() override { return list(28); }
    com::ComPtr<IObjectList> EventNotifications() override { return list(29); }
    com::ComPtr<IObjectList> Stoplists() override { return list(32); }
    com::ComPtr<IObjectList> PlanGuides() override { return list(33); }
    com::ComPtr<IObjectList> BrokerPriorities() override { return list(34); }
    // Only the low seven bits choose the list, so a caller may pass a value with bit 0x80 set:
    // 0x82 gives 2, the procedures. An ordinal without a list, such as 30 or 99, gives an empty
    // pointer that the caller has to test for.
    com::ComPtr<IObjectList> List(int ListType) override { return list(ListType & 0x7F); }
    // Answers rows as a display shows them, which for two kinds differs from the list's length.
    // Two procedures, one of them with two numbered versions, give 2 + 2 = 4; three extended
    // properties give 1.
    int ObjectCount(int Kind) override
    {
        const int type = Kind & 0x7F;
        const com::ComPtr<IObjectList> objects = list(type);
        if (!objects)
            return 0;
        const int count = objects->Count();
        // All extended properties together make a single row, and an empty list makes none.
        if (type == 10)
            return count > 0 ? 1 : 0;
        if (type != 2)
            return count;
        // Numbered versions sit in a list inside their procedure, not in the root's list, so every
        // procedure has to be asked. This is the one kind whose count takes time in proportion to
        // its entries.
        int versions = 0;
        for (int i = 0; i < count; ++i) {
            com::ComPtr<com::IDispatch> item;
            objects->GetItem(i, item);
            // An entry without this interface, or without a numbered list, adds no versions but is
            // still part of count.
            if (const auto procedure = com::queryAs<ISQLStoredProcedure>(item.get()))
                if (const auto numbered = procedure->NumberedProcedures())
                    versions += numbered->Count();
        }
        return count + versions;
    }

    com::ComPtr<IBaseObject> FindObject(int ListType, const QString &Owner, const QString &Name,
                                        bool CaseSensitive) override
    {
        // The mask leaves 0 to 127, so only the upper bound needs a test, and it must come before
        // the subscript. An empty answer stands both for a kind without a list and for a name that
        // isn't found.
        const int type = ListType & 0x7F;
        if (type >= kListCount || !m_lists[type])
            return {};
        return m_lists[type]->findByName(Owner, Name, CaseSensitive);
    }
    // Searches the one list asked for, so an ID that belongs to a table isn't found when asked for
    // among the views.
    com::ComPtr<IBaseObject> FindObjectByID(int ListType, int ID) override
    {
        const int type = ListType & 0x7F;
        if (type >= kListCount || !m_lists[type])
            return {};
        return m_lists[type]->findByID(ID);
    }

    QString DisplayName() override { return m_displayName; }
    void SetDisplayName(const QString &Value) override { m_displayName = Value; }
    QString ServerName() override { return m_serverName; }
    void SetServerName(const QString &Value) override { m_serverName = Value; }
    QString DatabaseName() override { return m_databaseName; }
    void SetDatabaseName(const QString &Value) override { m_databaseName = Value; }
    int ServerVersion() override { return m_serverVersion; }
    void SetServerVersion(int Value) override { m_serverVersion = Value; }
    QString Saved() override { return m_saved; }
    void SetSaved(const QString &Value) override { m_saved = Value; }
    // The root is not a kind and has no field table, so its names are matched here by hand,
    // ignoring case. "Server" and "Database" are short forms of the full names. Other names,
    // ServerVersion and the flags among them, give a null string rather than an error; a new text
    // property needs its own line here.
    QString GetColumnValue(const QString &ID) override
    {
        const auto is = [&ID](const char *name) { return ID.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        if (is("DisplayName"))
            return m_displayName;
        if (is("ServerName") || is("Server"))
            return m_serverName;
        if (is("DatabaseName") || is("Database"))
            return m_databaseName;
        if (is("Saved"))
            return m_saved;
        return {};
    }

    // The flag setters below take any non-zero value as true and store a bool; the getters turn it
    // back into the canonical WordTrue. A flag set with 1 therefore need not read back as 1, so
    // compare with zero.
    com::WordBool Offline() override { return flag(m_offline); }
    void SetOffline(com::WordBool Value) override { m_offline = Value != 0; }
    com::WordBool PropertiesFailed() override { return flag(m_propertiesFailed); }
    void SetPropertiesFailed(com::WordBool Value) override { m_propertiesFailed = Value != 0; }
    // Reads the same member as PropertiesFailed, so setting that one changes both answers. The
    // diagram pair works alike, while PermissionsUnavailable has a member and setter of its own.
    com::WordBool PropertiesUnavailable() override { return flag(m_propertiesFailed); }
    com::WordBool DiagramsFailed() override { return flag(m_diagramsFailed); }
    void SetDiagramsFailed(com::WordBool Value) override { m_diagramsFailed = Value != 0; }
    com::WordBool DiagramsUnavailable() override { return flag(m_diagramsFailed); }
    com::WordBool PermissionsUnavailable() override { return flag(m_permissionsUnavailable); }
    void SetPermissionsUnavailable(com::WordBool Value) override { m_permissionsUnavailable = Value != 0; }
    com::WordBool HasIncorrectNames() override { return flag(m_hasIncorrectNames); }
    void SetHasIncorrectNames(com::WordBool Value) override { m_hasIncorrectNames = Value != 0; }
    com::WordBool LoadFlag() override { return flag(m_loadFlag); }
    void SetLoadFlag(com::WordBool Value) override { m_loadFlag = Value != 0; }

    com::ComPtr<IEvents> Events() override { return m_events; }
    com::ComPtr<com::IDispatch> Options() override { return m_options; }
    // Wraps the bare pointer so that the caller gets a counted reference. That works only while
    // the loader is alive, hence the rule at m_loader.
    com::ComPtr<com::IDispatch> Loader() override { return com::ComPtr<com::IDispatch>(m_loader); }

    bool FindStarViews(IToolList *List) override { return findStarViews(this, List); }
    bool FindUnqualifiedNames(IToolList *List) override { return findUnqualifiedNames(this, List); }
    bool FindIncorrectNames(IToolList *List) override { return findIncorrectNames(this, List); }

private:
    static com::WordBool flag(bool value) { return value ? com::WordTrue : com::WordFalse; }

    void makeLists()
    {
        for (int type = 0; type < kListCount; ++type) {
            // Leaving these slots null is what makes the getters and lookups answer empty for
            // them.
            if (type == 30 || type == 31)
                continue;
            m_lists[type] = com::makeObject<TModelList<IObjectList>>();
            // Each list is told its own ordinal as its list type; the events follow in the root's
            // Initialise.
            m_lists[type]->Initialise(type, nullptr);
        }
    }
    com::ComPtr<IObjectList> list(int type)
    {
        // The range tests must stand before the subscript: 99 would otherwise read past the 35
        // slots.
        if (type < 0 || type >= kListCount || !m_lists[type])
            return {};
        return com::ComPtr<IObjectList>(m_lists[type].get());
    }

    // Held as the concrete list class because setEvents, findByName and findByID are called on it
    // directly; callers get the IObjectList face through list().
    std::array<com::ComPtr<TModelList<IObjectList>>, kListCount> m_lists;
    com::ComPtr<IEvents> m_events;
    com::ComPtr<com::IDispatch> m_options;
    // Not held: the loader owns the root and takes itself away (Initialise
    // again) before it goes.
    com::IDispatch *m_loader = nullptr;
    QString m_displayName, m_serverName, m_databaseName, m_saved;
    int m_serverVersion = 0;
    bool m_offline = false, m_propertiesFailed = false, m_diagramsFailed = false, m_permissionsUnavailable = false,
         m_hasIncorrectNames = false, m_loadFlag = false;
};

} // namespace
} // namespace tamzo::model

namespace tamzo {
// The class is local to this file, so other code makes a root through this maker.
com::ObjectMaker schemaRootMaker() { return com::makerOf<model::TSQLSchema>(); }
} // namespace tamzo
