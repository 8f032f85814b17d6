// The SQL Server 2000 loader's extended properties: the rows of
// sysproperties, each attached to the object that carries it (or, for a
// column, parameter, index or constraint, to the object that holds it).
// Which list a row goes to and which fields it sets is one table of rules,
// read first match first.

#include "sql2000load.h"

#include "schemamodelserver.h"

#include <array>
#include <optional>

namespace tamzo::load {

namespace {

// The property query's columns, by position.
enum PropertyColumn {
    SPName,
    SPValue,
    SPType,
    SPXType,
    SPOid,
    SPSmallId,
    SPColName,
    SPIndexName,
    SPOwner,
    SPObjectType,
    SPId,
};

const char *const sysPropertyQuery[] = {
    "--sp_password",
    "Select sysproperties.name as PropName, sysproperties.value as PropValue, sysproperties.type,",
    "sysobjects.xtype, Case IsNull(sysobjects.parent_obj, 0) When 0 Then sysobjects.id Else sysobjects.parent_obj "
    "End As oid, sysproperties.smallid, syscolumns.name as colname,",
    "sysindexes.name as indexname, sysobjects.name as owner,",
    "Case When sysobjects.xtype is null Then 0",
    "     When sysobjects.xtype in ('U', 'S', 'C', 'PK', 'UQ', 'F') Then 1",
    "     When sysobjects.xtype = 'V' Then 2",
    "     When sysobjects.xtype = 'P' Then 3",
    "     When sysobjects.xtype in ('FN', 'IF', 'TF') Then 4",
    "     When sysobjects.xtype = 'TR' Then 5",
    "     When sysobjects.xtype = 'D' Then 6",
    "     When sysobjects.xtype = 'R' Then 7 End As objecttype, sysobjects.id",
    "From dbo.sysproperties WITH (NOLOCK)",
    "Left Join dbo.sysobjects WITH (NOLOCK)",
    "On sysobjects.id = sysproperties.id",
    "Left Join dbo.syscolumns WITH (NOLOCK)",
    "On ((sysproperties.type = 4 And Left(syscolumns.name, 1) <> '@') Or (sysproperties.type = 5 And "
    "Left(syscolumns.name, 1) = '@'))",
    "And syscolumns.colid = sysproperties.smallid And syscolumns.id = sysobjects.id",
    "Left Join dbo.sysindexes WITH (NOLOCK)",
    "On sysproperties.type = 6 And sysindexes.id = sysproperties.id And sysindexes.indid = sysproperties.smallid",
    "Where sysproperties.name <> N'MS_DiagramPaneCount'",
    "And not sysproperties.name like N'MS_DiagramPane%'",
    "Order By objecttype, sysobjects.oid, sysproperties.type, sysproperties.id",
};

// The root lists an owner is looked up in.
enum PropertyList { PLNone = -1, PLTables, PLUDTs, PLUsers, PLViews, PLProcedures, PLFunctions, PLTriggers,
                    PLDefaults, PLRules, PLCount };

using RootList = com::ComPtr<IObjectList> (ISchema::*)();
const RootList propertyLists[PLCount] = {&ISchema::Tables,     &ISchema::UDTs,       &ISchema::Users,
                                         &ISchema::Views,      &ISchema::Procedures, &ISchema::Functions,
                                         &ISchema::Triggers,   &ISchema::Defaults,   &ISchema::Rules};

// How a row is attached: to the root (the database), to its owner (the
// object, type or user itself), to the holder of a column, parameter,
// index or constraint, or to a trigger (its holder only named); or not at
// all.
enum class PropertyAttach { Database, Owner, Item, Trigger, Dropped };
// The row's xtype as a rule asks for it.
enum class XType { Any, Table, NotTable };

struct PropertyRule
{
    int type;
    int objectType; // -1: any
    XType xtype;
    PropertyAttach attach;
    // The owner (Owner) or holder (Item, Trigger) lists, tried in order,
    // and the holder's ParentType word for each.
    std::array<PropertyList, 2> lists;
    std::array<const char *, 2> holderWords;
    int keyColumn;     // the owner's or holder's ID
    int nameColumn;    // an item's name; -1: the owner's Name
    const char *word;  // OwnerType and TypeDesc
    bool parentOwner;  // ParentOwner := the owner's (holder's) Owner
};

const PropertyRule propertyRules[] = {
    {0, -1, XType::Any, PropertyAttach::Database, {PLNone, PLNone}, {}, -1, -1, nullptr, false},
    {1, -1, XType::Any, PropertyAttach::Owner, {PLUDTs, PLNone}, {}, SPSmallId, -1, "Type", false},
    {2, -1, XType::Any, PropertyAttach::Owner, {PLUsers, PLNone}, {}, SPSmallId, -1, "User", false},
    {3, 1, XType::Table, PropertyAttach::Owner, {PLTables, PLNone}, {}, SPOid, -1, "Table", true},
    {3, 1, XType::NotTable, PropertyAttach::Item, {PLTables, PLFunctions}, {"Table", "Function"}, SPOid, SPOwner,
     "Constraint", true},
    {3, 2, XType::Any, PropertyAttach::Owner, {PLViews, PLNone}, {}, SPOid, -1, "View", true},
    {3, 3, XType::Any, PropertyAttach::Owner, {PLProcedures, PLNone}, {}, SPOid, -1, "Procedure", true},
    {3, 4, XType::Any, PropertyAttach::Owner, {PLFunctions, PLNone}, {}, SPOid, -1, "Function", true},
    {3, 6, XType::Any, PropertyAttach::Owner, {PLDefaults, PLNone}, {}, SPOid, -1, "Default", true},
    {3, 7, XType::Any, PropertyAttach::Owner, {PLRules, PLNone}, {}, SPOid, -1, "Rule", true},
    {3, 5, XType::Any, PropertyAttach::Trigger, {PLTables, PLViews}, {"Table", "View"}, SPOid, -1, "Trigger", true},
    {3, -1, XType::Any, PropertyAttach::Dropped, {PLNone, PLNone}, {}, -1, -1, nullptr, false},
    {4, 1, XType::Any, PropertyAttach::Item, {PLTables, PLNone}, {"Table"}, SPOid, SPColName, "Column", true},
    {4, 2, XType::Any, PropertyAttach::Item, {PLViews, PLNone}, {"View"}, SPOid, SPColName, "Column", true},
    {4, -1, XType::Any, PropertyAttach::Item, {PLFunctions, PLNone}, {"Function"}, SPOid, SPColName, "Column", true},
    {5, 3, XType::Any, PropertyAttach::Item, {PLProcedures, PLNone}, {"Procedure"}, SPOid, SPColName, "Parameter", true},
    {5, -1, XType::Any, PropertyAttach::Item, {PLFunctions, PLNone}, {"Function"}, SPOid, SPColName, "Parameter", true},
    {6, 1, XType::Any, PropertyAttach::Item, {PLTables, PLNone}, {"Table"}, SPOid, SPIndexName, "Index", true},
    {6, -1, XType::Any, PropertyAttach::Item, {PLViews, PLNone}, {"View"}, SPOid, SPIndexName, "Index", true},
};

const PropertyRule *propertyRule(int type, int objectType, const QString &xtype)
{
    const bool table = xtype == QLatin1String("U");
    for (const PropertyRule &rule : propertyRules) {
        if (rule.type != type || (rule.objectType >= 0 && rule.objectType != objectType))
            continue;
        if ((rule.xtype == XType::Table && !table) || (rule.xtype == XType::NotTable && table))
            continue;
        return &rule;
    }
    return nullptr;
}

// The root's lists by ID, each read once per pass when first asked for.
class PropertyOwners
{
public:
    explicit PropertyOwners(std::function<com::ComPtr<IObjectList>(RootList)> list) : m_list(std::move(list)) {}
    IBaseObject *find(PropertyList list, int id)
    {
        if (list == PLNone)
            return nullptr;
        std::optional<FirstByKey<IBaseObject>> &map = m_maps[list];
        if (!map)
            map.emplace(m_list(propertyLists[list]), &IBaseObject::ID);
        return map->find(id);
    }

private:
    std::function<com::ComPtr<IObjectList>(RootList)> m_list;
    std::array<std::optional<FirstByKey<IBaseObject>>, PLCount> m_maps;
};

// The list the row's property goes to (null: dropped), with the owner
// fields of `item` filled.
com::ComPtr<IPropertyList> sysPropertyOwner(PropertyOwners &owners, const data::Rows &rows,
                                            IExtendedProperty *item)
{
    const QString xtype = textAt(rows, SPXType).trimmed();
    const PropertyRule *rule = propertyRule(intAt(rows, SPType), intAt(rows, SPObjectType), xtype);
    if (!rule || rule->attach == PropertyAttach::Dropped || rule->attach == PropertyAttach::Database)
        return {};
    const QString word = QString::fromLatin1(rule->word);
    const int key = intAt(rows, rule->keyColumn);
    IBaseObject *owner = nullptr;
    int which = 0;
    for (; which < 2 && !owner; ++which)
        owner = owners.find(rule->lists[which], key);
    --which;
    if (rule->attach == PropertyAttach::Trigger) {
        if (owner) {
            item->SetParent(owner->Name());
            item->SetParentType(QString::fromLatin1(rule->holderWords[which]));
            item->SetParentOwner(owner->Owner());
        }
        IBaseObject *trigger = owners.find(PLTriggers, intAt(rows, SPId));
        if (!trigger)
            return {};
        item->SetOwnerName(trigger->Name());
        item->SetOwnerType(word);
        item->SetTypeDesc(word);
        return trigger->Properties();
    }
    if (!owner)
        return {};
    if (rule->parentOwner)
        item->SetParentOwner(owner->Owner());
    item->SetOwnerType(word);
    if (rule->attach == PropertyAttach::Owner) {
        item->SetOwnerName(owner->Name());
        item->SetTypeDesc(word);
        return owner->Properties();
    }
    item->SetParent(owner->Name());
    item->SetParentType(QString::fromLatin1(rule->holderWords[which]));
    item->SetOwnerName(textAt(rows, rule->nameColumn));
    if (rule->type == 3) { // a constraint
        item->SetTypeDesc(xtype == QLatin1String("PK")  ? QStringLiteral("Primary Key")
                          : xtype == QLatin1String("F") ? QStringLiteral("Foreign Key")
                                                        : word);
        item->SetForeignKey(xtype == QLatin1String("F") ? com::WordTrue : com::WordFalse);
    } else {
        item->SetTypeDesc(word);
    }
    return owner->Properties();
}

} // namespace

bool TSQLLoad::LoadProperties()
{
    if (!CheckAssignment(238))
        return false;
    if (cancelled(QStringLiteral("Locating Properties"), 0, 100, TotalProgress()))
        return false;
    try {
        const int total = countOnConnection("select Count(*) From dbo.sysproperties WITH (NOLOCK) --sp_password");
        if (total == 0)
            return true;
        const com::ComPtr<IObjectList> databaseProperties = rootList(&ISchema::Properties);
        PropertyOwners owners([this](RootList list) { return rootList(list); });
        QStringList sql;
        for (const char *line : sysPropertyQuery)
            sql << QString::fromLatin1(line);
        data::Rows &rows = openQuery(sql);
        return readOwnedRows(rows, QStringLiteral("Loading Properties"), total, [&](const data::Rows &rows) {
            const com::ComPtr<ISQLExtendedProperty> item = CoSQLExtendedProperty::Create();
            item->Initialise(FEvents.get());
            const PropertyRule *rule =
                propertyRule(intAt(rows, SPType), intAt(rows, SPObjectType), textAt(rows, SPXType).trimmed());
            com::ComPtr<IPropertyList> list;
            const bool database = rule && rule->attach == PropertyAttach::Database;
            if (!database && !(list = sysPropertyOwner(owners, rows, item.get())))
                return;
            item->SetPropName(textAt(rows, SPName));
            const data::Value value = IfNull(rows.value(SPValue), data::Value(QString()));
            item->SetPropValue(QuoteStr(value.toString()));
            if (database)
                addTo(databaseProperties.get(), item.get());
            else
                addTo(list.get(), item.get());
        });
    } catch (const std::exception &) {
        // The load goes on without the rest of the properties, unreported;
        // what is attached stays.
        Q->Close();
        FSchema->SetPropertiesFailed(com::WordTrue);
        return true;
    }
}

} // namespace tamzo::load
