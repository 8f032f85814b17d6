// The snapshot road of the SQL Server loaders: saving the root as a
// snapshot file and copying the lists a snapshot reader built into the
// root.
//
// Every LoadOffline<Kind> runs one routine over its row of the kind table
// (the words of its progress texts, the interfaces its items must offer,
// the class of the copies, the root list and the head of its failure
// message). The given lists and their objects stay the caller's: they are
// only read. The 2005 loader copies each item whole; the 2000 loader
// (LoadFlavour::offlineCopiesNamed) copies only what SQL Server 2000
// objects have, as named per kind in offlineCopies beside the kind table,
// through the model's field and child tables.

#include "sqlloadlayer.h"
#include "tamzoconstants.h"

#include "dbxmlschema.h"
#include "eventhelpers.h"
#include "texthelpers.h"

#include "com/classes.h"
#include "schemamodel.h"

#include <QHash>

#include <algorithm>
#include <stdexcept>

namespace tamzo::load {

namespace {

// Link work that runs once after the item loop of loadOffline, because it looks objects up across
// whole root lists and not within a single copied item.
enum class OfflinePass { None, ForeignKeys, TriggerParents };

// One row per kind. loadOffline picks its row by position, so a row's place in offlineKinds is
// part of its meaning.
struct OfflineKind
{
    const char *words;  // "Stored Procedures": after "Locating Offline " / "Loading Offline "
    com::Guid offered;  // the interface each item must offer (the 2005 loader: else passed over)
    com::Guid base;     // the kind's base interface (the 2000 loader: else the kind fails)
    com::Guid made;     // the class of the copies
    // Also decides which root serves the list: ordinals from otStoplist upwards are asked of
    // ISQLSchema, lower ones of the plain ISchema. otTable, otTrigger, otDiagram and otDB get
    // special handling as well.
    int list;           // the root list (TObjectType ordinal)
    const char *head;   // the failure message's head
    // The default lets a row leave the pass out, as nearly all of them do.
    OfflinePass pass = OfflinePass::None;
};

// Class is pasted into two catalogue names: SQLView gives catalogue::IID_ISQLView for the offered
// interface and catalogue::CLASS_SQLView for the copies. The ## before __VA_ARGS__ drops the
// preceding comma when a row names no pass, so the pass member keeps its default.
#define TAMZO_OFFLINE_ROW(Words, Class, Base, List, Head, ...)                                                    \
    {Words, catalogue::IID_I##Class, Base::iid, catalogue::CLASS_##Class, List, Head, ##__VA_ARGS__}

// In the order of TAMZO_OFFLINE_KINDS.
const OfflineKind offlineKinds[] = {
    TAMZO_OFFLINE_ROW("Tables", SQLTable, ITable, otTable, "Cannot Load Offline Tables", OfflinePass::ForeignKeys),
    TAMZO_OFFLINE_ROW("Views", SQLView, IView, otView, "Cannot Load Offline Views"),
    TAMZO_OFFLINE_ROW("Stored Procedures", SQLStoredProcedure, IStoredProcedure, otSP,
                      "Cannot Load Offline Stored Procedures"),
    TAMZO_OFFLINE_ROW("Triggers", SQLTrigger, ITrigger, otTrigger, "Cannot Load Offline Triggers",
                      OfflinePass::TriggerParents),
    TAMZO_OFFLINE_ROW("Functions", SQLUserFunction, IUserFunction, otFunction, "Cannot Load Offline Functions"),
    TAMZO_OFFLINE_ROW("Defaults", SQLDefault, IDefault, otDefault, "Cannot Load Offline Defaults"),
    TAMZO_OFFLINE_ROW("Rules", SQLRule, IRule, otRule, "Cannot Load Offline Rules"),
    TAMZO_OFFLINE_ROW("User Defined Data Types", SQLUDT, IUDT, otUDT, "Cannot Load Offline UDTs"),
    TAMZO_OFFLINE_ROW("Users", SQLUser, IUser, otUser, "Cannot Load Offline Users"),
    TAMZO_OFFLINE_ROW("Roles", SQLRole, IRole, otRole, "Cannot Load Offline Roles"),
    TAMZO_OFFLINE_ROW("Catalogs", SQLCatalog, ICatalog, otCatalog, "Cannot Load Offline Catalog"),
    TAMZO_OFFLINE_ROW("Diagrams", SQLDiagram, IDiagram, otDiagram, "Cannot Load Offline Diagrams"),
    TAMZO_OFFLINE_ROW("Database Properties", SQLExtendedProperty, IExtendedProperty, otDB,
                      "Cannot Load Offline DB Properties"),
    TAMZO_OFFLINE_ROW("Synonyms", SQLSynonym, ISQLSynonym, otSynonym, "Cannot Load Offline Synonyms"),
    TAMZO_OFFLINE_ROW("DDL Triggers", SQLTrigger, ISQLTrigger, otDDLTrigger, "Cannot Load Offline DDL Triggers"),
    TAMZO_OFFLINE_ROW("Assemblies", SQLAssembly, ISQLAssembly, otAssembly, "Cannot Load Offline Assemblies"),
    TAMZO_OFFLINE_ROW("XML Schema Collections", SQLXMLSchemaCollection, ISQLXMLSchemaCollection,
                      otXMLSchemaCollection, "Cannot Load Offline XML Schema Collections"),
    TAMZO_OFFLINE_ROW("Message Types", SQLMessageType, ISQLMessageType, otMessageType,
                      "Cannot Load Offline Message Types"),
    TAMZO_OFFLINE_ROW("Contracts", SQLContract, ISQLContract, otContract, "Cannot Load Offline Contracts"),
    TAMZO_OFFLINE_ROW("Queues", SQLQueue, ISQLQueue, otQueue, "Cannot Load Offline Queues"),
    TAMZO_OFFLINE_ROW("Services", SQLService, ISQLService, otService, "Cannot Load Offline Services"),
    TAMZO_OFFLINE_ROW("Routes", SQLRoute, ISQLRoute, otRoute, "Cannot Load Offline Routes"),
    TAMZO_OFFLINE_ROW("Remote Service Bindings", SQLRemoteServiceBinding, ISQLRemoteServiceBinding,
                      otRemoteServiceBinding, "Cannot Load Offline Bindings"),
    TAMZO_OFFLINE_ROW("Schemas", SQLDBSchema, ISQLDBSchema, otSchema, "Cannot Load Offline Schemas"),
    TAMZO_OFFLINE_ROW("Partition Functions", SQLPartitionFunction, ISQLPartitionFunction, otPartitionFunction,
                      "Cannot Load Offline Partition Functions"),
    TAMZO_OFFLINE_ROW("Partition Schemes", SQLPartitionScheme, ISQLPartitionScheme, otPartitionScheme,
                      "Cannot Load Offline Partition Schemes"),
    TAMZO_OFFLINE_ROW("Certificates", SQLCertificate, ISQLCertificate, otCertificate,
                      "Cannot Load Offline Certificates"),
    TAMZO_OFFLINE_ROW("Asymmetric Keys", SQLAsymmetricKey, ISQLAsymmetricKey, otAsymmetricKey,
                      "Cannot Load Offline ASymetric Keys"),
    TAMZO_OFFLINE_ROW("Symmetric Keys", SQLSymmetricKey, ISQLSymmetricKey, otSymmetricKey,
                      "Cannot Load Offline Symetric Keys"),
    TAMZO_OFFLINE_ROW("Event Notifications", SQLEventNotification, ISQLEventNotification, otEventNotification,
                      "Cannot Load Offline Event Notifications"),
    TAMZO_OFFLINE_ROW("Stoplists", SQLStoplist, ISQLStoplist, otStoplist, "Cannot Load Offline StopLists"),
    TAMZO_OFFLINE_ROW("Plan Guides", SQLPlanGuide, ISQLPlanGuide, otPlanGuide, "Cannot Load Offline Plan Guides"),
    TAMZO_OFFLINE_ROW("Broker Priorities", SQLBrokerPriority, ISQLBrokerPriority, otBrokerPriority,
                      "Cannot Load Offline Broker Priorities"),
};
#undef TAMZO_OFFLINE_ROW

// Catches a row added to or dropped from only one of the two lists. It compares counts, so two
// rows in swapped order would still compile and make a loader run over the wrong kind.
static_assert(OfflineKindCount == std::size(offlineKinds));

// ---- what the 2000 loader copies --------------------------------------------------------------

// The properties (fields) and the owned lists or sub-objects (children)
// the 2000 loader copies of each kind, named as the model names them and
// copied in the order given; everything else of the item (the SQL Server
// 2005 and 2008 properties above all) is left at the new object's
// defaults. A child is copied with its entry kind's own row; a kind
// without a row is not copied.
#define TAMZO_BASE "ID Name Owner ObjectType SystemObject Modified Principal"
// These name lists are string literals that the compiler joins to their neighbours, so each use
// needs a space at the seam. Without it "NameFixed" and "Quoted" would become the single name
// "NameFixedQuoted", and resolvedCopy would raise for it.
#define TAMZO_NAMING "QualifiedName IncorrectName OwnerLine OwnerPos BracketName QuoteName NameFixed"
#define TAMZO_TEXT_SETTINGS "Quoted AnsiNulls Encrypted SetPos"

// Names are separated by spaces and resolved by resolvedCopy at run time, so a misspelt name
// compiles and is found only when the first copy is made.
struct OfflineCopy
{
    // Holds the function and not its result, so building this table does not call into the model;
    // the call is made when resolvedCopy first runs.
    const model::KindInfo &(*kind)();
    const char *fields;
    const char *children;
};

// Rows are found by kind, so their order is free, but the order of the names inside a row is the
// order of copying. Both the root kinds and the kinds of nested entries need a row here: an entry
// kind without one makes the copy of its owner fail as soon as an entry is met.
const OfflineCopy offlineCopies[] = {
    {&model::kind_SQLTable, TAMZO_BASE " FileGroup TextFileGroup PartitionCol",
     "FullTextIndex Columns Indexes Constraints ForeignKeys Properties Permissions"},
    {&model::kind_SQLView, TAMZO_BASE " Definition " TAMZO_NAMING " " TAMZO_TEXT_SETTINGS
                           " SchemaBound ViewMetadata WithCheck",
     "Properties Permissions Indexes Dependencies"},
    {&model::kind_SQLStoredProcedure, TAMZO_BASE " Definition " TAMZO_NAMING " " TAMZO_TEXT_SETTINGS " ProcedureType",
     "Properties Permissions Dependencies"},
    {&model::kind_SQLTrigger, TAMZO_BASE " Definition " TAMZO_NAMING " " TAMZO_TEXT_SETTINGS
                              " ParentID TriggerType TriggerOwner",
     "Properties Permissions Dependencies"},
    {&model::kind_SQLUserFunction, TAMZO_BASE " Definition " TAMZO_NAMING " " TAMZO_TEXT_SETTINGS
                                   " SchemaBound FunctionType",
     "Properties Permissions Dependencies"},
    {&model::kind_SQLDefault, TAMZO_BASE " Definition " TAMZO_NAMING, "Properties Permissions"},
    {&model::kind_SQLRule, TAMZO_BASE " Definition " TAMZO_NAMING, "Properties Permissions"},
    {&model::kind_SQLUDT, TAMZO_BASE " Definition BaseType Size Nullable DefaultName DefaultOwner RuleName RuleOwner "
                          "UDTType Assembly AssemblyClass",
     "Properties Permissions"},
    {&model::kind_SQLUser, TAMZO_BASE " Definition HasDBAccess UserType Certificate AsymmetricKey DefaultSchema",
     "Properties Permissions Login"},
    // The members of a role are its Users text.
    {&model::kind_SQLRole, TAMZO_BASE " Definition AppRole Users DefaultSchema Password", "Properties Permissions"},
    {&model::kind_SQLCatalog, TAMZO_BASE " Path Default AccentSensitive FileGroup", "Permissions"},
    {&model::kind_SQLDiagram, TAMZO_BASE " Version SchemaGUID DSRefBytes DSRefData SchemaBytes SchemaData", ""},
    {&model::kind_SQLExtendedProperty,
     "Parent ParentType ParentOwner OwnerName OwnerType TypeDesc PropName PropValue ForeignKey", ""},
    // The password of a login is copied as the object holds it (enciphered).
    {&model::kind_SQLLogin, TAMZO_BASE " LoginType Language Certificate AsymmetricKey Disabled Credential "
                            "CredentialIdentity CredentialID PolicyChecked ExpirationChecked Password",
     ""},
    {&model::kind_SQLFullTextIndex, "Catalog UniqueIndex Active TrackChanges", "FullTextColumns"},
    {&model::kind_SQLFullTextColumn, "ColName TypeCol Language", ""},
    {&model::kind_SQLColumn,
     "ColName Pos UDTType DataType BaseType Size Collation Identity IdentitySettings Nullable DefaultID DefaultName "
     "DefaultOwner DefaultValue RuleID RuleName RuleOwner NotForReplication Computed ComputedValue GUIDCol "
     "AnsiPadded CollectionID CollectionName CollectionOwner Persisted",
     ""},
    // Included: the index's included columns, one a line.
    {&model::kind_SQLIndex,
     "IndexName IndexType IsUnique IsClustered FillFactor PadIndex NoRecompute IgnoreDupKey Statistic IndexGroup "
     "AllowRowLocks AllowPageLocks Disabled Included XMLPrimaryIndex XMLSecondaryType IndexID PartitionCol",
     "Columns"},
    {&model::kind_SQLConstraint,
     "ConstraintName ConstraintType IsClustered CheckClause FillFactor NotTrusted NotReplicated Disabled "
     "ConstraintGroup ForceTrusted NoRecompute AllowRowLocks AllowPageLocks PadIndex PartitionCol",
     "Columns"},
    {&model::kind_SQLConstraintCol, "ColName ColPos SortDir", ""},
    // Table is the new table; RefTable is linked after the tables are in.
    {&model::kind_SQLForeignKey,
     "ID KeyName RefTableID Index UpdateAction DeleteAction NotTrusted NotReplicated Disabled ForceTrusted",
     "Columns References"},
    {&model::kind_SQLPermission, "User Action ProtectType Column ActionName DatabasePermission OwnerClass IncludeOwner",
     ""},
    {&model::kind_SQLDependency, "ParentID DependencyID", ""},
};
#undef TAMZO_BASE
#undef TAMZO_NAMING
#undef TAMZO_TEXT_SETTINGS

// A copy list of the entries of one kind, and the report of its failure
// (the entry list's own, before the failure reaches the item's kind).
struct SubCopyReport
{
    // Compared by the address of the returned KindInfo, so it matches a list by what its entries
    // are and not by the name of the list.
    const model::KindInfo &(*entry)();
    const char *head;
    int code;
};
// An entry kind without a row here, such as SQLFullTextColumn, has no report of its own. Its
// failure travels up unchanged until an enclosing list with a row, or finally loadOffline, gives
// it a head.
const SubCopyReport subCopyReports[] = {
    {&model::kind_SQLColumn, "Error In LoadTableColumns: ", -150},
    {&model::kind_SQLIndex, "Error In LoadSubIndexes: ", -150},
    {&model::kind_SQLConstraint,
     "Cannot Load Offline Constraints##Please ensure the offline schema file is not corrupt|", -15},
    {&model::kind_SQLConstraintCol, "Error In LoadSubConstraintCols: ", -150},
    {&model::kind_SQLForeignKey, "Error In LoadSubForeignKeys: ", -150},
    {&model::kind_SQLExtendedProperty,
     "Cannot Load Offline Properties##Please ensure the offline schema file is not corrupt|", -15},
    {&model::kind_SQLPermission,
     "Cannot Load Offline Permissions##Please ensure the offline schema file is not corrupt|", -15},
    {&model::kind_SQLDependency,
     "Cannot Load Offline Dependencies##Please ensure the offline schema file is not corrupt|", -15},
};

// A copy list that failed: reported with its own text and code, which
// the kind passes on as they are.
struct SubCopyFailure : std::runtime_error
{
    // The text is kept as UTF-8, which is why loadOffline reads it back with fromStdString and not
    // as Latin-1.
    SubCopyFailure(const QString &text, int code) : std::runtime_error(text.toStdString()), code(code) {}
    int code;
};

// A kind's copy row resolved against its field and child tables.
struct ResolvedCopy
{
    // Both lists point into the model's own tables and own nothing, so those tables must stay in
    // place for as long as the program copies.
    QList<const model::FieldDef *> fields;
    QList<const model::ChildDef *> children;
};

// Gives the copy row of a kind as pointers to its field and child definitions, so the names are
// looked up once and not for each object. The result is found by the address of the KindInfo,
// which therefore has to be the same object on each call of its kind function.
const ResolvedCopy &resolvedCopy(const model::KindInfo &kind)
{
    // Filled for the whole table on the first call. If a name cannot be resolved the initialiser
    // throws, the static stays unset and the next call tries again, so one bad name in any row
    // stops the 2000 loader for each kind and not just for its own.
    static const QHash<const model::KindInfo *, ResolvedCopy> resolved = [] {
        QHash<const model::KindInfo *, ResolvedCopy> out;
        for (const OfflineCopy &row : offlineCopies) {
            const model::KindInfo &kind = row.kind();
            // The reference is used only until the next row is inserted, since growing the hash
            // may move its values.
            ResolvedCopy &copy = out[&kind];
            // Skipping empty parts makes doubled or outer spaces in a row harmless.
            for (const QString &name : QString::fromLatin1(row.fields).split(u' ', Qt::SkipEmptyParts)) {
                const int index = kind.fieldIndex(name);
                if (index < 0)
                    throw std::logic_error("No field " + name.toStdString() + " of " + kind.className);
                copy.fields << &kind.fields[index];
            }
            for (const QString &name : QString::fromLatin1(row.children).split(u' ', Qt::SkipEmptyParts)) {
                const auto child = std::find_if(kind.children.begin(), kind.children.end(), [&](const auto &c) {
                    return name == QLatin1String(c.name);
                });
                if (child == kind.children.end())
                    throw std::logic_error("No list " + name.toStdString() + " of " + kind.className);
                // Takes the address of the element itself, not a copy of the definition.
                copy.children << &*child;
            }
        }
        return out;
    }();
    const auto it = resolved.constFind(&kind);
    if (it == resolved.constEnd())
        throw std::logic_error(std::string("No copy row of ") + kind.className);
    return *it;
}

// Declared ahead because the two functions call each other: copyNamed hands lists to copyEntries,
// which copies each entry through copyNamed again, down to kinds whose row names no children.
void copyNamed(const model::KindInfo &kind, void *target, void *source, IEvents *events, ITable *newTable);

// One owned list copied entry by entry into the new object's list; an
// absent entry or one of another kind raises.
void copyEntries(const model::ChildDef &child, com::IUnknown *from, com::IUnknown *to, IEvents *events,
                 ITable *newTable)
{
    const model::KindInfo &entryKind = child.entry();
    // Stays null when the entry kind has no report row; the handler at the end then passes the
    // failure on as it came.
    const SubCopyReport *report = nullptr;
    for (const SubCopyReport &row : subCopyReports)
        if (&row.entry() == &entryKind)
            report = &row;
    try {
        const model::AnyList fromList(from);
        const model::AnyList toList(to);
        // A list cannot be created here, unlike a sub-object in copyNamed: the new object must
        // already hold an empty one after its initialise call.
        if (!toList)
            throw std::runtime_error("List not assigned");
        for (int i = 0, n = fromList.count(); i < n; ++i) {
            const com::ComPtr<com::IDispatch> item = fromList.item(i);
            const model::KindRef entry(item.get(), entryKind);
            if (!entry)
                throw std::runtime_error("Invalid class typecast");
            const model::KindRef copy = model::createKind(entryKind);
            // Entries get the events but no options, whereas the root objects made in loadOffline
            // get both.
            entryKind.initialise(copy.get(), events, nullptr);
            // The table is not handed further down, as only the foreign keys directly in a table's
            // list belong to it.
            copyNamed(entryKind, copy.get(), entry.get(), events, nullptr);
            // The copied names leave out the owning table, so it is set here, and to the new table
            // rather than the source's. The cast from the untyped pointer holds only because the
            // entry kind has just been compared.
            if (newTable && &entryKind == &model::kind_SQLForeignKey())
                static_cast<ISQLForeignKey *>(copy.get())->SetTable(newTable);
            if (!toList.add(model::dispatchOf(copy)))
                throw std::runtime_error("The copy cannot be added to its list");
        }
    } catch (const SubCopyFailure &) {
        // A nested list has already chosen its text and code. Without this clause the handler
        // below would catch it too, as SubCopyFailure is a runtime_error, and a -150 from an inner
        // list would leave an outer list as -15 with two heads.
        throw;
    } catch (const std::exception &e) {
        if (!report)
            throw;
        // Turns the first plain exception into the final report: the head, then the text of the
        // exception, with the code of the row.
        throw SubCopyFailure(QString::fromLatin1(report->head) + exceptionText(e), report->code);
    }
}

// The kind's named properties of `source` into `target`, then its named
// lists and sub-objects, each only when the item has it. `newTable`: the
// table the copied foreign keys belong to.
void copyNamed(const model::KindInfo &kind, void *target, void *source, IEvents *events, ITable *newTable)
{
    // Raises when the kind has no copy row, before anything of the target is changed.
    const ResolvedCopy &copy = resolvedCopy(kind);
    for (const model::FieldDef *field : copy.fields)
        model::copyField(*field, target, source);
    for (const model::ChildDef *child : copy.children) {
        // An absent list or sub-object in the source is no error; the target keeps what its
        // initialise call gave it.
        const com::ComPtr<com::IUnknown> from = child->get(source);
        if (!from)
            continue;
        com::ComPtr<com::IUnknown> to = child->get(target);
        // Lists are filled entry by entry. What follows the branch handles a single sub-object,
        // such as the Login of a user.
        if (child->shape != model::ChildDef::Object) {
            copyEntries(*child, from.get(), to.get(), events, newTable);
            continue;
        }
        // Creates the sub-object in the target when it has none yet. A child that offers no ensure
        // leaves the pointer null, and the check below raises.
        if (!to && child->ensure)
            to = child->ensure(target);
        // Both sides are checked against the child's kind before the copy, since copyNamed works
        // on untyped pointers and could not notice a mismatch itself.
        const model::KindRef toRef(to.get(), child->entry());
        const model::KindRef fromRef(from.get(), child->entry());
        if (!toRef || !fromRef)
            throw std::runtime_error("Invalid class typecast");
        copyNamed(child->entry(), toRef.get(), fromRef.get(), events, nullptr);
    }
}

// ---- the link passes ---------------------------------------------------------------------------

// The root as the SQL Server root (the stoplists, plan guides and broker
// priorities are its own); raises when it is not one.
com::ComPtr<ISQLSchema> sqlRoot(ISchema *root)
{
    // Asks for the interface instead of casting, so a root of another server type gives null here
    // and a readable failure, not a bad pointer.
    const com::ComPtr<ISQLSchema> result = com::queryAs<ISQLSchema>(root);
    if (!result)
        throw std::runtime_error("Invalid class typecast");
    return result;
}

// Uses the bare queryInterface because the interface is known only as a Guid from the kind row,
// not as a type. A null item offers nothing.
bool offers(com::IDispatch *item, const com::Guid &iid)
{
    void *out = nullptr;
    if (!item || com::failed(item->queryInterface(iid, &out)) || !out)
        return false;
    // A successful queryInterface hands over a reference, which must be given back or the item
    // would never be freed. Only the answer matters here, not the pointer.
    static_cast<com::IUnknown *>(out)->release();
    return true;
}

// Collects the entries that offer the interface and silently passes over the others; a null list
// gives an empty result. The returned pointers hold references, and the link passes rely on that
// when they keep raw pointers beside them.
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
// ID the first in the list is linked (`firstOfId`) or the last.
void linkForeignKeys(ISchema *root, bool firstOfId)
{
    // Must outlive byId, whose values are raw pointers kept alive by this list. It covers the
    // whole root list, so tables present before this load take part as well.
    const QList<com::ComPtr<ISQLTable>> tables = entries<ISQLTable>(root->Tables().get());
    QHash<int, ISQLTable *> byId;
    byId.reserve(tables.size());
    // With tables of ID 5 at positions 0 and 3, firstOfId keeps the one at 0 because the second is
    // not inserted; otherwise the insert for position 3 replaces it. loadOffline asks for the
    // first on the 2000 road and for the last on the 2005 road.
    for (const auto &table : tables)
        if (!firstOfId || !byId.contains(table->ID()))
            byId.insert(table->ID(), table.get());
    for (const auto &table : tables) {
        const com::ComPtr<IPropertyList> keys = table->ForeignKeys();
        for (int i = 0, n = keys ? keys->Count() : 0; i < n; ++i) {
            com::ComPtr<com::IDispatch> item;
            keys->GetItem(i, item);
            const com::ComPtr<ISQLForeignKey> key = item.query<ISQLForeignKey>();
            // Stricter than entries(): a foreign entry in a key list fails the whole kind instead
            // of being passed over.
            if (!key)
                throw std::runtime_error("Invalid class typecast");
            // An ID with no loaded table gives null, and the key is then left without a link
            // rather than failing the load.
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
    // Tables and views are kept apart, so a trigger is looked up only among parents of the type it
    // names.
    QHash<int, IObjectList *> tables, views;
    const QList<com::ComPtr<ISQLTable>> tableList = entries<ISQLTable>(root->Tables().get());
    const QList<com::ComPtr<ISQLView>> viewList = entries<ISQLView>(root->Views().get());
    // Holds a reference to each trigger list while the hashes carry raw pointers to them. Growing
    // this list moves the smart pointers but not the lists they point to, so the stored addresses
    // stay good.
    QList<com::ComPtr<IObjectList>> keep;
    for (const auto &table : tableList)
        if (!tables.contains(table->ID()))
            tables.insert(table->ID(), keep.emplaceBack(table->Triggers()).get());
    for (const auto &view : viewList)
        if (!views.contains(view->ID()))
            views.insert(view->ID(), keep.emplaceBack(view->Triggers()).get());
    for (const auto &trigger : entries<ISQLTrigger>(root->Triggers().get())) {
        // The root may hold triggers from before this load, so the pass can meet the same one
        // twice; this test keeps it from entering its parent's list a second time.
        if (trigger->Attached())
            continue;
        // An owner other than toTable is looked up among the views. Tables and views must
        // therefore be in the root before the triggers are loaded, or no parent is found.
        IObjectList *parent = (trigger->TriggerOwner() == toTable ? tables : views).value(trigger->ParentID());
        if (!parent)
            continue;
        // Receives the position from Add, which is not needed here.
        int index = 0;
        if (!parent->Add(trigger.get(), index))
            throw std::runtime_error("The trigger cannot be added to its parent");
        // Marked only after the add has succeeded, so the flag keeps matching the contents of the
        // parent's list.
        trigger->SetAttached(com::WordTrue);
    }
}

} // namespace

// Copies each item of List into the root list of the kind, then runs the kind's link pass.
// kindIndex must be a row of offlineKinds, as it is used without a range check. True means the
// loop reached the end; cancelling or a failure gives false, and copies added before that stay in
// the root.
bool SqlLoadLayer::loadOffline(int kindIndex, IObjectList *List)
{
    const OfflineKind &kind = offlineKinds[kindIndex];
    const QString words = QString::fromLatin1(kind.words);
    const bool named = m_flavour.offlineCopiesNamed;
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
        // Needed only on the 2000 road, which copies through the model's tables; the 2005 road
        // lets each new object copy itself through Assign.
        const model::KindInfo *made = named ? model::kindOfClass(kind.made) : nullptr;
        if (named && !made)
            throw std::runtime_error("Unknown class");
        // A null list counts as empty: the loop is skipped, the link pass still runs and the
        // result is true.
        const int total = List ? List->Count() : 0;
        const QString loading = QStringLiteral("Loading Offline ") + words;
        bool complete = true;
        for (int i = 0; i < total; ++i) {
            if (cancelledAt(loading, i, total)) {
                // The 2005 loader stops at once; the 2000 loader still links
                // what it holds.
                if (!named)
                    return false;
                // The loop ends but the pass below still runs; this flag then makes the result
                // false.
                complete = false;
                break;
            }
            com::ComPtr<com::IDispatch> item;
            List->GetItem(i, item);
            if (!item)
                continue;
            // The two roads treat a foreign item differently: the 2000 loader asks for the base
            // interface and fails the kind when it is missing, the 2005 loader asks for the full
            // SQL interface and moves on to the next item. Null items were passed over before on
            // both.
            if (!offers(item.get(), named ? kind.base : kind.offered)) {
                if (named)
                    throw std::runtime_error("Invalid class typecast");
                continue;
            }
            com::ComPtr<com::IDispatch> copy;
            if (named) {
                const model::KindRef object = model::createKind(*made);
                // A second, narrower check than the one above: an item may offer the base
                // interface and still not be of the class whose field table is about to be read.
                const model::KindRef source(item.get(), *made);
                if (!source)
                    throw std::runtime_error("Invalid class typecast");
                made->initialise(object.get(), FEvents.get(), FOptions.get());
                // Only a table hands itself down, so that the copied foreign keys can be tied to
                // it; for other kinds the null leaves that step out.
                copyNamed(*made, object.get(), source.get(), FEvents.get(),
                          kind.list == otTable ? static_cast<ISQLTable *>(object.get()) : nullptr);
                copy = com::ComPtr<com::IDispatch>(model::dispatchOf(object));
                // Neither flag is among the copied names. Attached has to be false at this point,
                // because attachTriggerParents passes over a trigger that already carries it.
                if (kind.list == otTrigger) {
                    const auto trigger = copy.query<ITrigger>();
                    trigger->SetEnabled(com::WordTrue);
                    trigger->SetAttached(com::WordFalse);
                } else if (kind.list == otDiagram) {
                    // The copy row brings over the hexadecimal texts only, so the binary forms are
                    // rebuilt from them. This has to follow copyNamed, which fills the texts.
                    const auto diagram = copy.query<IDiagram>();
                    diagram->SetDSRefBinary(HexTextToBytes(diagram->DSRefData()));
                    diagram->SetSchemaBinary(HexTextToBytes(diagram->SchemaData()));
                }
            } else if (kind.list == otDB) {
                // Extended properties are handled apart because they are created as
                // IExtendedProperty and not IBaseObject: their Initialise takes no options and
                // their Assign no second argument.
                const auto property = com::createObject<IExtendedProperty>(kind.made);
                property->Initialise(FEvents.get());
                property->Assign(item.get());
                copy = com::ComPtr<com::IDispatch>(property.get());
            } else {
                const auto object = com::createObject<IBaseObject>(kind.made);
                object->Initialise(FEvents.get(), FOptions.get());
                object->Assign(item.get(), true);
                // The new copy is in no parent's list yet, whatever its source says. If it stayed
                // marked as attached, the link pass would leave it out.
                if (kind.pass == OfflinePass::TriggerParents)
                    object.query<ITrigger>()->SetAttached(com::WordFalse);
                copy = com::ComPtr<com::IDispatch>(object.get());
            }
            addTo(target.get(), copy.get());
        }
        // The value of named doubles as firstOfId here. Both passes wait until the loop is over
        // because a key may refer to a table that comes later in the list.
        if (kind.pass == OfflinePass::ForeignKeys)
            linkForeignKeys(FSchema.get(), named);
        else if (kind.pass == OfflinePass::TriggerParents)
            attachTriggerParents(FSchema.get());
        return complete;
    } catch (const SubCopyFailure &e) {
        // Must stand before the general handler, which would also catch this type and put the
        // kind's head and the code -15 over the list's own.
        ReportError(QString::fromStdString(e.what()), e.code);
        return false;
    } catch (const std::exception &e) {
        // The parts are joined as title, ##, advice, | and detail. A view of the wrong class on
        // the 2000 road reads "Cannot Load Offline Views##Please ensure the offline schema file is
        // not corrupt|Invalid class typecast".
        ReportError(QString::fromLatin1(kind.head) +
                        QStringLiteral("##Please ensure the offline schema file is not corrupt|") + exceptionText(e),
                    -15);
        return false;
    }
}

// Empties the root and labels it for a snapshot. It has to run before the lists are loaded, since
// Clear would take away what they had put in.
bool SqlLoadLayer::StartOfflineSchemaLoad(const QString &Server, const QString &Database, const QString &Saved,
                                          int ServerType, int ServerVersion)
{
    try {
        if (!FSchema)
            throw std::runtime_error("Schema not assigned");
        // A refused Clear returns false without a report and blanks the display name; the
        // connection fields keep their earlier values.
        if (!FSchema->Clear()) {
            FSchema->SetDisplayName(QString());
            return false;
        }
        FServer = Server;
        // A snapshot has no live connection, so the port, login and connection string of an
        // earlier one are wiped.
        FPort = 0;
        FUser.clear();
        FPassword.clear();
        FDatabase = Database;
        FConnectionString.clear();
        // Stored in one byte, so the server type must lie between 0 and 255; 256 would become 0.
        FServerType = std::uint8_t(ServerType);
        FSchema->SetDisplayName(FServer + u'.' + FDatabase);
        FSchema->SetServerName(FServer);
        FSchema->SetDatabaseName(FDatabase);
        FSchema->SetSaved(Saved);
        // saveOffline reads this version back to decide whether the SQL Server 2008 steps apply.
        FSchema->SetServerVersion(ServerVersion);
        FSchema->SetOffline(com::WordTrue);
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Offline Schema Start Load Failed##Restart the application.|") + exceptionText(e),
                    -15);
        return false;
    }
}

// Runs the caller's sorting step and turns an exception from it into a report. A plain false from
// the step is passed on without one.
bool SqlLoadLayer::finishOffline(const std::function<bool()> &sort)
{
    try {
        return sort();
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Failed to Load Offline Schema##Please ensure the offline schema file is not "
                                   "corrupt. You may need to regenerate the offline scheme file.|") +
                        exceptionText(e),
                    -15);
        return false;
    }
}

bool SqlLoadLayer::saveOffline(const QString &FileName, bool allKinds)
{
    // Created outside the try block so that the handler can still reach it to clear its lists.
    auto writer = std::make_unique<TDBxmlSchema>();
    try {
        if (!FSchema)
            throw std::runtime_error("Schema not assigned");
        writer->StartSave(FEvents.get(), FSchema->ServerName(), FSchema->DatabaseName(), FServerType,
                          FSchema->ServerVersion());
        bool saved = true;
        // Needs both the full set of kinds and a version equal to sv10; any other version leaves
        // the 2008 steps out.
        const bool is2008 = allKinds && FSchema->ServerVersion() == sv10;
        const com::ComPtr<ISQLSchema> root2008 = is2008 ? sqlRoot(FSchema.get()) : nullptr;
        // The steps follow the writer's own order. With allKinds false, a step is kept only if its
        // kind is in the first Offline2000KindCount rows of offlineKinds, so moving a row across
        // that boundary changes what such a snapshot contains.
        for (const auto &step : TDBxmlSchema::SaveOrder()) {
            // SQL Server 2000 knows the kinds up to the database properties.
            if (!allKinds && std::none_of(offlineKinds, offlineKinds + Offline2000KindCount,
                                          [&](const OfflineKind &kind) { return kind.list == step.Kind; }))
                continue;
            // After the first step that returns false the others are passed over. root2008 is null
            // unless is2008 holds, and this condition keeps a 2008 step from using it then.
            if (saved && (!step.Only2008 || is2008))
                saved = (writer.get()->*step.Save)(
                    (step.Only2008 ? root2008->List(step.Kind) : FSchema->List(step.Kind)).get());
        }
        // The file name reaches the writer only here, after each step that applied has succeeded.
        if (saved)
            writer->EndSave(FileName);
        writer->ClearLists();
        return saved;
    } catch (const std::exception &e) {
        writer->ClearLists();
        // The writer is gone before the failure is reported.
        writer.reset();
        ReportError(QStringLiteral("Cannot Save Offline Schema##Saving of the schema process has failed. Please ensure "
                                   "the file and location ") +
                        FileName + QStringLiteral(" is writable and still available.|") + exceptionText(e),
                    -15);
        return false;
    }
}

// Prepares the layer for a snapshot by dropping the connection details and keeping the file name.
// The file itself is not opened here, so true says nothing about its contents.
bool SqlLoadLayer::TestOfflineSchema(const QString &SnapshotFile, QString &ErrorText)
{
    // Shared by both outcomes, which differ only in the snapshot name they leave behind. A missing
    // root is accepted here, unlike in StartOfflineSchemaLoad, which raises.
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
        // ErrorText is written only on failure; on success the caller's text is left as it was.
        ErrorText = QStringLiteral("Connection Error|") + exceptionText(e);
        clear(QString());
        return false;
    }
}

} // namespace tamzo::load
