// The readers of extended properties and permissions, the last readers of
// a schema load. Neither adds objects: each row finds its owner among the
// objects the earlier readers loaded, by the catalog identifier they
// stored in ID (the first object of the list with it), and is dropped
// without a message when there is none.
//
// The owner rules are tables: by catalog class the list searched and the
// words the item gets; class 1 (objects) by the object's type letters.

#include "readerframe.h"
#include "sql2005load.h"
#include "tamzoconstants.h"

#include "texthelpers.h"

#include <stdexcept>

namespace tamzo::load {

namespace {

// The first object of a root list (TObjectType ordinal) whose ID is `id`.
com::ComPtr<IBaseObject> ownerById(ISchema *root, int kind, int id)
{
    // Identifiers are unique only within one kind of catalog object, so the kind must match the
    // source of the id. A user and a schema may both have id 5.
    return root->FindObjectByID(kind, id);
}

// The first entry of an object list with exactly that name.
template <class I>
com::ComPtr<I> byName(IObjectList *list, const QString &name)
{
    for (int i = 0, n = list ? list->Count() : 0; i < n; ++i) {
        com::ComPtr<com::IDispatch> item;
        list->GetItem(i, item);
        const com::ComPtr<I> object = item.query<I>();
        if (object && object->Name() == name)
            return object;
    }
    return {};
}

// The array must end with a null pointer. In the rule tables this comes from declaring `types` one
// longer than the longest list: the unused places are filled with null. A rule that used all
// places would run past the end.
bool typeIn(const char *const *types, const QString &type)
{
    // Compares whole strings, so the caller must trim the type first: the server pads it to two
    // characters, and "U " would not match "U".
    for (; *types; ++types)
        if (type == QLatin1String(*types))
            return true;
    return false;
}

// ---- extended properties ---------------------------------------------------------

// The columns of the property query.
enum PropertyColumn {
    // The values are the column positions in propertyQuery, from PName 0 to POType 12. A column
    // added to the query needs its entry here at the same place.
    PName,
    PValue,
    PClass,
    PObjectId,
    PType,
    PObjectName,
    PParentName,
    PTriggerName,
    PEventName,
    PColumnName,
    PParameterName,
    PIndexName,
    POType
};

// A class whose owner is found by ID in one list, the property of the
// owner itself.
struct PropertyClassRule
{
    // The value of ep.class that the rule applies to. Several rules may share it and are then
    // tried in table order.
    int propertyClass;
    int list;            // TObjectType of the searched list
    const char *word;    // OwnerType
    const char *desc;    // TypeDesc; null: the same as word
    // Set for types and XML schema collections, which live in a schema; the other owners in the
    // table stand directly in the database.
    bool parentOwner;    // ParentOwner := the owner's Owner
};

// Class 4 has two rows because users and roles share one id space in the catalog but are kept in
// two lists. When the users do not have the id, the loop in propertyOwner goes on to the roles;
// the item gets the word "User" either way.
const PropertyClassRule propertyClassRules[] = {
    {3, otSchema, "Schema", nullptr, false},
    {4, otUser, "User", nullptr, false},
    {4, otRole, "User", nullptr, false},
    {5, otAssembly, "Assembly", nullptr, false},
    {6, otUDT, "Type", nullptr, true},
    {10, otXMLSchemaCollection, "XML Schema Collection", nullptr, true},
    {15, otMessageType, "Message Type", nullptr, false},
    {16, otContract, "Contract", "Service Contract", false},
    {17, otService, "Service", nullptr, false},
    {18, otRemoteServiceBinding, "Remote Service Binding", nullptr, false},
    {19, otRoute, "Route", nullptr, false},
    {20, otPartitionScheme, "Partition Scheme", nullptr, false},
    {21, otPartitionFunction, "Partition Function", nullptr, false},
    {27, otPlanGuide, "Plan Guide", nullptr, false},
};

// What a class 1 (object) property's owner is, by the object's type.
enum class ObjectKind { Table, View, Function, Aggregate, Procedure, Plain };

struct PropertyObjectRule
{
    // Five codes at most, so that a closing null remains for typeIn.
    const char *types[6];
    int list;
    ObjectKind kind;
    const char *word; // the owner's kind word
};

// Searched from the top, first match wins; no code appears in two rows. A type missing here, such
// as one with no list of its own, makes propertyOwner drop the property.
const PropertyObjectRule propertyObjectRules[] = {
    {{"U", "S"}, otTable, ObjectKind::Table, "Table"},
    {{"V"}, otView, ObjectKind::View, "View"},
    {{"AF"}, otFunction, ObjectKind::Aggregate, "Aggregate"},
    {{"TF", "FN", "IF", "FS", "FT"}, otFunction, ObjectKind::Function, "Function"},
    {{"P", "PC"}, otSP, ObjectKind::Procedure, "Procedure"},
    {{"D"}, otDefault, ObjectKind::Plain, "Default"},
    {{"R"}, otRule, ObjectKind::Plain, "Rule"},
    {{"SN"}, otSynonym, ObjectKind::Plain, "Synonym"},
    {{"SQ"}, otQueue, ObjectKind::Plain, "Queue"},
};

// Aggregates (AF) are included because they are kept in the function list and have parameters too.
const char *const parameterFunctionTypes[] = {"FN", "IF", "TF", "FS", "FT", "AF", nullptr};
const char *const parameterProcedureTypes[] = {"P", "PC", nullptr};

// Fills the three fields that describe what the property sits on. `desc` is needed only where the
// description differs from the type word, as in "DDL Trigger" for "Trigger".
void setWords(IExtendedProperty *item, const QString &ownerName, const char *word, const char *desc = nullptr)
{
    item->SetOwnerName(ownerName);
    item->SetOwnerType(QString::fromLatin1(word));
    item->SetTypeDesc(QString::fromLatin1(desc ? desc : word));
}

// The list a property goes to, or null when it is dropped; fills the
// item's owner fields from the row.
com::ComPtr<IPropertyList> propertyOwner(ISchema *root, const data::Rows &rows, IExtendedProperty *item)
{
    // For a constraint or trigger, object id and type are those of the parent table or view,
    // because the query puts the parent's values in their place; PObjectName still holds the name
    // of the object itself.
    const int propertyClass = intAt(rows, PClass);
    const int objectId = intAt(rows, PObjectId);
    const QString type = textAt(rows, PType).trimmed();
    const QString objectName = textAt(rows, PObjectName);
    // Tells a null column from a present one and leaves `text` untouched on null, so the calls can
    // be chained as conditions and the first column with a value decides.
    const auto textOrNull = [&rows](int column, QString &text) {
        if (nullAt(rows, column))
            return false;
        text = textAt(rows, column);
        return true;
    };

    if (propertyClass == 0) // the database: the root's own list
        return {};
    // Class 2 is a parameter. The property goes into the list of its function or procedure, and
    // the item records the parameter as owner and the routine as parent. Fields set before a
    // failed lookup do no harm, since the caller then drops the item.
    if (propertyClass == 2) {
        const bool function = typeIn(parameterFunctionTypes, type);
        if (!function && !typeIn(parameterProcedureTypes, type))
            return {};
        item->SetParent(objectName);
        item->SetParentType(function ? QStringLiteral("Function") : QStringLiteral("Procedure"));
        setWords(item, textAt(rows, PParameterName), "Parameter");
        const com::ComPtr<IBaseObject> owner = ownerById(root, function ? otFunction : otSP, objectId);
        if (!owner)
            return {};
        item->SetParentOwner(owner->Owner());
        return owner->Properties();
    }
    // Class 7 is an index. Types U and S are looked up among the tables, everything else among the
    // views. The index gets no list of its own: its property is kept with the table or view, and
    // OwnerName tells which index is meant.
    if (propertyClass == 7) {
        const bool table = type == QLatin1String("U") || type == QLatin1String("S");
        const com::ComPtr<IBaseObject> owner = ownerById(root, table ? otTable : otView, objectId);
        if (!owner)
            return {};
        item->SetParent(owner->Name());
        item->SetParentType(table ? QStringLiteral("Table") : QStringLiteral("View"));
        item->SetParentOwner(owner->Owner());
        setWords(item, textAt(rows, PIndexName), "Index");
        return owner->Properties();
    }
    if (propertyClass != 1) {
        for (const PropertyClassRule &rule : propertyClassRules) {
            // Goes on after a match whose lookup found nothing, so that the second rule of class 4
            // gets its turn.
            if (rule.propertyClass != propertyClass)
                continue;
            if (const com::ComPtr<IBaseObject> owner = ownerById(root, rule.list, objectId)) {
                setWords(item, owner->Name(), rule.word, rule.desc);
                if (rule.parentOwner)
                    item->SetParentOwner(owner->Owner());
                return owner->Properties();
            }
        }
        return {};
    }

    // Class 1: objects and their columns, constraints and triggers.
    QString triggerName;
    // An empty type means the id has no row in sys.all_objects. DDL triggers and event
    // notifications are not listed there, so their names come from separate joins; the trigger is
    // tried first.
    if (type.isEmpty()) {
        if (textOrNull(PTriggerName, triggerName)) {
            setWords(item, triggerName, "Trigger", "DDL Trigger");
            // No parent fields are set, because a DDL trigger belongs to no table or view.
            const com::ComPtr<IBaseObject> owner = ownerById(root, otDDLTrigger, objectId);
            return owner ? owner->Properties() : com::ComPtr<IPropertyList>();
        }
        QString eventName;
        if (!textOrNull(PEventName, eventName))
            return {};
        item->SetParentType(QStringLiteral("Queue"));
        setWords(item, eventName, "Event Notification");
        // Looked up by name, unlike most other owners. The queue's name and owner are then taken
        // from the notification found, as the row does not carry them.
        const com::ComPtr<IEventNotification> owner =
            byName<IEventNotification>(root->EventNotifications().get(), eventName);
        if (!owner)
            return {};
        item->SetParent(owner->QueueName());
        item->SetParentOwner(owner->QueueOwner());
        return owner->Properties();
    }
    // The type here is already the parent's where there is one, so a check constraint on a table
    // selects the Table rule.
    const PropertyObjectRule *rule = nullptr;
    for (const PropertyObjectRule &r : propertyObjectRules)
        if (typeIn(r.types, type)) {
            rule = &r;
            break;
        }
    if (!rule)
        return {};
    // Finds the table, view, function or procedure, even when the property sits on one of its
    // parts. The switch below decides which part is meant.
    const com::ComPtr<IBaseObject> owner = ownerById(root, rule->list, objectId);
    if (!owner)
        return {};
    item->SetParentOwner(owner->Owner());
    const QString word = QString::fromLatin1(rule->word);
    switch (rule->kind) {
    case ObjectKind::Table:
    case ObjectKind::View:
        // A trigger on a table arrives with type "U", the table's id and the trigger's name.
        // Triggers have their own property lists, so this property goes to the trigger and not to
        // the table; if the trigger was not loaded, the property is dropped.
        if (textOrNull(PTriggerName, triggerName)) {
            item->SetParent(owner->Name());
            item->SetParentType(word);
            setWords(item, triggerName, "Trigger");
            const com::ComPtr<IObjectList> triggers = rule->kind == ObjectKind::Table
                                                          ? owner.query<ITable>()->Triggers()
                                                          : owner.query<IView>()->Triggers();
            const com::ComPtr<ITrigger> trigger = byName<ITrigger>(triggers.get(), triggerName);
            return trigger ? trigger->Properties() : com::ComPtr<IPropertyList>();
        }
        // Without a trigger, tables and views share the handling of columns and other parts with
        // functions.
        [[fallthrough]];
    case ObjectKind::Function: {
        const bool view = rule->kind == ObjectKind::View;
        const char *partWord = view ? "Index" : "Constraint";
        QString part, parentName;
        bool subObject = true;
        // The order matters: the first column with a value names the part. Only when there is
        // neither a part name nor a parent is the property on the object itself.
        if (textOrNull(PColumnName, part)) {
            setWords(item, part, "Column");
        } else if (rule->kind == ObjectKind::Function && textOrNull(PParameterName, part)) {
            setWords(item, part, "Parameter");
        } else if (textOrNull(PIndexName, part)) {
            setWords(item, part, partWord);
        } else if (!nullAt(rows, PParentName)) {
            // The row is an object with a parent, such as a constraint: objectName is the
            // constraint, PParentName its table. For foreign key FK1 on table T the item gets
            // owner "FK1", type "Constraint", parent "T".
            setWords(item, objectName, partWord);
            // Needs the type of the object itself (POType), because PType holds the parent's, here
            // "U". It is trimmed because the server returns "F ".
            if (rule->kind == ObjectKind::Table)
                item->SetForeignKey(!nullAt(rows, POType) && textAt(rows, POType).trimmed() == QLatin1String("F")
                                        ? com::WordTrue
                                        : com::WordFalse);
        } else {
            subObject = false;
            setWords(item, objectName, rule->word);
        }
        if (subObject) {
            // For a column the object is the table itself and has no parent, so objectName is the
            // parent. For a constraint PParentName holds the table, and objectName would wrongly
            // name the constraint.
            item->SetParent(textOrNull(PParentName, parentName) ? parentName : objectName);
            item->SetParentType(word);
        }
        // Parts other than triggers keep their properties in the list of the object that contains
        // them; the words set above tell them apart.
        return owner->Properties();
    }
    case ObjectKind::Aggregate:
        // Aggregates are found in the function list but keep their own words, so they do not take
        // the Function branch.
        setWords(item, objectName, "Aggregate", "Aggregate Function");
        return owner->Properties();
    case ObjectKind::Procedure: {
        QString parameter;
        if (textOrNull(PParameterName, parameter)) {
            setWords(item, parameter, "Parameter");
            item->SetParent(objectName);
            item->SetParentType(word);
        } else {
            setWords(item, objectName, "Procedure");
        }
        return owner->Properties();
    }
    case ObjectKind::Plain:
        setWords(item, objectName, rule->word);
        return owner->Properties();
    }
    return {};
}

// Where an object has a parent, object_id and type come from the parent and name and otype from
// the object. A foreign key with id 20 on table 10 gives object_id 10, type U, the key's name and
// otype F. The class tests in the joins matter because minor_id is a column, a parameter or an
// index number depending on the class; without them a property of column 2 would also pick up
// index 2.
const char *const propertyQuery[] = {
    "Select ep.name, ep.value, ep.class,",
    "Case When IsNull(po.object_id, 0) = 0 Then ep.major_id Else po.object_id End as object_id,",
    "Case When po.type is null Then IsNull(o.type, '') Else po.type End as type, o.name,",
    "po.name as parent_name, ddl.name as trigger_name, en.name as event_name, c.name as column_name,",
    "p.name as parameter_name, i.name as index_name, o.type as otype",
    "From sys.extended_properties ep WITH (NOLOCK)",
    "Left Join sys.all_objects o WITH (NOLOCK)",
    "On ep.class in (1, 2, 7) And ep.major_id = o.object_id",
    "Left Join sys.all_objects po WITH (NOLOCK)",
    "On o.parent_object_id = po.object_id",
    "Left Join sys.triggers As ddl WITH (NOLOCK)",
    "On ep.major_id = ddl.object_id",
    "Left Join sys.event_notifications As en WITH (NOLOCK)",
    "On ep.major_id = en.object_id",
    "Left Join sys.all_columns As c WITH (NOLOCK)",
    "On ep.class = 1 And ep.major_id = c.object_id And ep.minor_id = c.column_id",
    "Left Join sys.parameters As p WITH (NOLOCK)",
    "On ep.class = 2 And ep.major_id = p.object_id And ep.minor_id = p.parameter_id",
    "Left Join sys.indexes As i WITH (NOLOCK)",
    "On ep.class = 7 And ep.major_id = i.object_id And ep.minor_id = i.index_id",
    "Where ep.name <> N'microsoft_database_tools_support'",
    "And ep.name <> N'MS_DiagramPaneCount'",
    "And not ep.name like N'MS_DiagramPane%'",
    "Order By ep.class, type, object_id",
};

// ---- permissions -----------------------------------------------------------------

enum PermissionColumn {
    // Column positions in permissionQuery, from MClass 0 to MViewColumn 10. Several columns there
    // have no alias, so the order is the only link between the two.
    MClass,
    MCode,
    MState,
    MGranteeId,
    MGranteeType,
    MUserName,
    MMajorId,
    MPrincipalType,
    MMinorId,
    MObjectType,
    MViewColumn
};

// A class whose securable is found by major_id in one list.
struct PermissionClassRule
{
    int permissionClass;
    int list;
    const char *ownerClass;
    // True for securables that live in a schema, here types and XML schema collections; objects of
    // class 1 get the same mark in permissionOwner.
    bool includeOwner;
};

// Each class occurs once, so the first match is final. Classes 0, 1 and 4 are missing because
// permissionOwner handles them before it comes to this table.
const PermissionClassRule permissionClassRules[] = {
    {3, otSchema, "SCHEMA", false},
    {5, otAssembly, "ASSEMBLY", false},
    {6, otUDT, "TYPE", true},
    {10, otXMLSchemaCollection, "XML SCHEMA COLLECTION", true},
    {15, otMessageType, "MESSAGE TYPE", false},
    {16, otContract, "CONTRACT", false},
    {17, otService, "SERVICE", false},
    {18, otRemoteServiceBinding, "REMOTE SERVICE BINDING", false},
    {19, otRoute, "ROUTE", false},
    {23, otCatalog, "FULLTEXT CATALOG", false},
    {24, otSymmetricKey, "SYMMETRIC KEY", false},
    {25, otCertificate, "CERTIFICATE", false},
    {26, otAsymmetricKey, "ASYMMETRIC KEY", false},
};

// Class 1 (objects) by the object's type; columns of tables by their id,
// of views by the name the query gives.
enum class ColumnFrom { None, TableColumns, ViewColumn };

struct PermissionObjectRule
{
    // Six codes at most; the seventh place keeps the null that typeIn stops at.
    const char *types[7];
    int list;
    ColumnFrom column;
};

// Only these types can receive a permission. For any other object type permissionOwner returns
// null and the permission is dropped.
const PermissionObjectRule permissionObjectRules[] = {
    {{"AF", "TF", "FN", "IF", "FS", "FT"}, otFunction, ColumnFrom::None},
    {{"P", "PC"}, otSP, ColumnFrom::None},
    {{"SQ"}, otQueue, ColumnFrom::None},
    {{"SN"}, otSynonym, ColumnFrom::None},
    {{"U", "S"}, otTable, ColumnFrom::TableColumns},
    {{"V"}, otView, ColumnFrom::ViewColumn},
};

// Both kinds of role are kept in one list, since LoadRoles reads types R and A together.
// Everything else is looked up among the users.
bool isRoleType(const QString &type)
{
    return type == QLatin1String("R") || type == QLatin1String("A");
}

int protectTypeOf(const QString &state)
{
    // An empty state is turned into a null character first, as at(0) needs at least one character.
    // It then falls to the default and gives 0, as does any letter other than D, G and W.
    switch (state.isEmpty() ? u'\0' : state.at(0).unicode()) {
    case u'D': return 206;
    case u'G': return 205;
    case u'W': return 204;
    default: return 0;
    }
}

// The securable's (or grantee's) permission list, or null when the
// permission is dropped; fills the item's class fields.
com::ComPtr<IPropertyList> permissionOwner(ISchema *root, const data::Rows &rows, IPermission *item)
{
    const int permissionClass = intAt(rows, MClass);
    const int majorId = intAt(rows, MMajorId);
    // Turns a failed lookup into a null list, so that each case can return its result in one
    // expression.
    const auto found = [](const com::ComPtr<IBaseObject> &owner) {
        return owner ? owner->Permissions() : com::ComPtr<IPropertyList>();
    };
    switch (permissionClass) {
    case 0:
        // A permission on the database itself is attached to the user or role that holds it. In
        // all other cases the list belongs to the securable, and the grantee appears only as the
        // item's User.
        item->SetDatabasePermission(com::WordTrue);
        return found(ownerById(root, isRoleType(textAt(rows, MGranteeType).trimmed()) ? otRole : otUser,
                               intAt(rows, MGranteeId)));
    case 4: {
        // In class 4 the securable is itself a principal, so its own type (MPrincipalType) selects
        // the list and not that of the grantee. Mixing them up would search users for a role's id.
        const QString type = textAt(rows, MPrincipalType).trimmed();
        item->SetOwnerClass(type == QLatin1String("R")   ? QStringLiteral("ROLE")
                            : type == QLatin1String("A") ? QStringLiteral("APPLICATION ROLE")
                                                         : QStringLiteral("USER"));
        return found(ownerById(root, isRoleType(type) ? otRole : otUser, majorId));
    }
    case 1: {
        const QString type = textAt(rows, MObjectType).trimmed();
        // The object type chooses the list first; only then does the id have a meaning.
        for (const PermissionObjectRule &rule : permissionObjectRules) {
            if (!typeIn(rule.types, type))
                continue;
            item->SetOwnerClass(QStringLiteral("OBJECT"));
            item->SetIncludeOwner(com::WordTrue);
            const com::ComPtr<IBaseObject> owner = ownerById(root, rule.list, majorId);
            if (!owner)
                return {};
            // For views the query has already found the column name. It is empty when the
            // permission covers the whole view, so no test of minor_id is needed.
            if (rule.column == ColumnFrom::ViewColumn) {
                item->SetColumn(textAt(rows, MViewColumn));
            } else if (rule.column == ColumnFrom::TableColumns && intAt(rows, MMinorId) > 0) {
                // A minor_id of 3 selects the column whose Pos() is 3, whatever its place in the
                // list; 0 means the whole table and does not get here. If no column matches,
                // Column is left unset and the permission is still attached to the table.
                const int columnId = intAt(rows, MMinorId);
                const com::ComPtr<IPropertyList> columns = owner.query<ITable>()->Columns();
                for (int i = 0, n = columns->Count(); i < n; ++i) {
                    com::ComPtr<com::IDispatch> entry;
                    columns->GetItem(i, entry);
                    const com::ComPtr<IColumn> column = entry.query<IColumn>();
                    if (column && column->Pos() == columnId) {
                        item->SetColumn(column->ColName());
                        break;
                    }
                }
            }
            // Column permissions also go into the list of the table or view; only the Column field
            // sets them apart from permissions on the whole object.
            return owner->Permissions();
        }
        return {};
    }
    default:
        for (const PermissionClassRule &rule : permissionClassRules) {
            if (rule.permissionClass != permissionClass)
                continue;
            // The class words are set before the lookup; if that fails, the item is dropped along
            // with them.
            item->SetOwnerClass(QString::fromLatin1(rule.ownerClass));
            item->SetIncludeOwner(rule.includeOwner ? com::WordTrue : com::WordFalse);
            return found(ownerById(root, rule.list, majorId));
        }
        return {};
    }
}

// The nullable columns are wrapped in IsNull, so the reader gets empty text where a join finds
// nothing. The join to sys.all_objects has no class test, so object_type can be filled by chance
// for another class with an equal id; permissionOwner reads it for class 1 only. Negative major_id
// values, used for the server's own system objects, are left out.
const char *const permissionQuery[] = {
    "Select dp.class, IsNull(dp.type, ''), IsNull(dp.state, ''),",
    "dp.grantee_principal_id, IsNull(u.type, ''), IsNull(u.name, '') as user_name,",
    "dp.major_id, IsNull(mu.type, '') as muser_type, dp.minor_id,",
    "IsNull(o.type, '') as object_type,",
    "IsNull(Case When o.type = N'V ' and dp.minor_id > 0 Then (Select c.name From sys.all_columns c WITH (NOLOCK) "
    "Where c.object_id = dp.major_id And c.column_id = dp.minor_id) Else '' End, '') as view_column",
    "From sys.database_permissions dp WITH (NOLOCK)",
    "Left Join sys.database_principals u WITH (NOLOCK)",
    "On dp.grantee_principal_id = u.principal_id",
    "Left Join sys.database_principals mu WITH (NOLOCK)",
    "On dp.class = 4 And dp.major_id = mu.principal_id",
    "Left Join sys.all_objects o WITH (NOLOCK)",
    "On dp.major_id = o.object_id",
    "Where dp.major_id >= 0",
    "Order By dp.class, o.type, dp.major_id, dp.minor_id",
};

// N is deduced from the array, so lines can be added to a query without a count to maintain. The
// arrays given here hold no closing null, unlike the type lists.
template <std::size_t N>
QStringList linesOf(const char *const (&lines)[N])
{
    QStringList out;
    for (const char *line : lines)
        out << QString::fromLatin1(line);
    return out;
}

} // namespace

// The same lines LoadProperties runs, joined into one string, so the text given out cannot drift
// from the query in use.
QString propertyStatement()
{
    return linesOf(propertyQuery).join(QStringLiteral("\r\n"));
}

QString permissionStatement()
{
    return linesOf(permissionQuery).join(QStringLiteral("\r\n"));
}

bool TSQL2005Load::LoadProperties()
{
    // This reader does its own checks instead of using runReader, because a failure here must not
    // end the load. Only the assignment check and a cancel at the start return false directly.
    if (!CheckAssignment(46))
        return false;
    try {
        if (cancelled(QStringLiteral("Locating Properties"), 0, 100, TotalProgress()))
            return false;
        // After an earlier failure the step is skipped but counts as done, so the load continues.
        if (propertiesFailed())
            return true;
        // Counts all rows, while propertyQuery leaves out some names, so the total can be larger
        // than the number of rows that arrive.
        const int total = countOnConnection("select Count(*) From sys.extended_properties WITH (NOLOCK)");
        if (total == 0)
            return true;
        // Fetched once ahead of the loop, for the properties of the database itself.
        const com::ComPtr<IObjectList> databaseProperties = rootList(&ISchema::Properties);
        data::Rows &rows = openQuery(linesOf(propertyQuery));
        return readOwnedRows(rows, QStringLiteral("Loading Properties"), total, [&](const data::Rows &rows) {
            const com::ComPtr<ISQLExtendedProperty> item = CoSQLExtendedProperty::Create();
            item->Initialise(FEvents.get());
            item->SetPropName(textAt(rows, PName));
            // A null value becomes an empty string before conversion. QuoteStr is applied here, so
            // PropValue holds the text already prepared for a string literal and must not be
            // quoted a second time.
            const data::Value value = IfNull(rows.value(PValue), data::Value(QString()));
            item->SetPropValue(QuoteStr(value.toString()));
            // The database's properties are handled before propertyOwner, which returns null for
            // class 0 and would make them disappear.
            if (intAt(rows, PClass) == 0) {
                addTo(databaseProperties.get(), item.get());
                return;
            }
            // The item is filled in by propertyOwner and only then added, so an item without an
            // owner is simply released by its pointer.
            if (const com::ComPtr<IPropertyList> list = propertyOwner(FSchema.get(), rows, item.get()))
                addTo(list.get(), item.get());
        });
    } catch (const std::exception &) {
        // The load goes on without the rest of the properties; what is
        // attached stays.
        Q->Close();
        // Records the failure on the schema, since the return value of true does not show it to
        // the caller.
        FSchema->SetPropertiesFailed(com::WordTrue);
        return true;
    }
}

bool TSQL2005Load::LoadPermissions()
{
    return runReader({49, "Locating Permissions", "Error in LoadPermissions: ", -150}, [this] {
        // Counts without the major_id filter of permissionQuery, so it too can exceed the rows
        // read. With no rows at all the larger query is not run.
        const int total = countOnConnection("select Count(*) From sys.database_permissions WITH (NOLOCK)");
        if (total == 0)
            return true;
        data::Rows &rows = openQuery(linesOf(permissionQuery));
        return readOwnedRows(rows, QStringLiteral("Loading Permissions"), total, [&](const data::Rows &rows) {
            const com::ComPtr<ISQLPermission> item = CoSQLPermission::Create();
            item->Initialise(FEvents.get());
            item->SetUser(textAt(rows, MUserName));
            // The code column is padded to four characters, so "SL" arrives as "SL  " and has to
            // be trimmed before it is looked up.
            item->SetActionName(PermissionTypeName(textAt(rows, MCode).trimmed()));
            item->SetProtectType(protectTypeOf(textAt(rows, MState)));
            // permissionOwner sets the class, column and database fields of the item while it
            // searches, so it must run before the item is added.
            if (const com::ComPtr<IPropertyList> list = permissionOwner(FSchema.get(), rows, item.get()))
                addTo(list.get(), item.get());
        });
    });
}

} // namespace tamzo::load
