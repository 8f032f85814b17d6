#pragma once
// The schema object model as data: one kind description per SQL Server
// class, with its field table (element name, value type, form and the
// accessors of the property) and its owned sub-lists and sub-objects.
//
// Everything that works on "every property of an object" goes through
// these tables: the snapshot file's reader and writer, the by-name getters
// (GetColumnValue and the like), sorting, copying and comparing by value.
// The tables come from the field lists of schemafields.h; the kinds are
// listed in schemakinds.cpp.
//
// Accessors take the object as the kind's own interface (the pointer that
// queryInterface answers for KindInfo::iid, passed as void *), so that
// they work on any implementation of the interfaces.

#include "ischemamodel.h"

#include "com/classes.h"

#include <QStringView>
#include <QVariant>

#include <span>

namespace tamzo::model {

enum class FieldType : quint8 { Text, Integer, Boolean, DateTime };

// How a text travels in the snapshot file (see schemafields.h).
enum class FieldForm : quint8 { Plain, Lines, Exact, Secret, Continued };

// One value property of a kind.
struct FieldDef
{
    const char *name;  // property, element and identifier name
    FieldType type;
    FieldForm form;
    bool sqlOnly;      // a member of the kind's SQL Server interface
    union Getter {
        QString (*Text)(void *object);
        int (*Integer)(void *object);
        bool (*Boolean)(void *object);
        QDateTime (*DateTime)(void *object);
    } get;
    union Setter {
        void (*Text)(void *object, const QString &value);
        void (*Integer)(void *object, int value);
        void (*Boolean)(void *object, bool value);
        void (*DateTime)(void *object, const QDateTime &value);
    } set;
};

struct KindInfo;

// An owned sub-list or sub-object of a kind.
struct ChildDef
{
    enum Shape : quint8 {
        PartList,   // an IPropertyList of parts
        ObjectList, // an IObjectList of schema objects
        Object      // a single sub-object (may be null)
    };
    const char *name; // the getter's name ("Columns")
    Shape shape;
    bool sqlOnly;
    // The list or object, as IUnknown (null for an absent object).
    com::ComPtr<com::IUnknown> (*get)(void *object);
    // The kind of the entries (or of the object).
    const KindInfo &(*entry)();
    // For an object that may be absent: makes it in `object` and answers
    // it (used when copying); null for objects that always exist.
    com::ComPtr<com::IUnknown> (*ensure)(void *object) = nullptr;
};

// One class of the SQL Server schema model.
struct KindInfo
{
    const char *className; // "SQLTable"
    com::Guid classId;
    com::Guid iid;         // the class's own interface (ISQLTable)
    // The TObjectType of a schema object kind, -1 for a part.
    int objectType;
    std::span<const FieldDef> fields;   // in snapshot order
    std::span<const ChildDef> children; // owned parts and sub-objects
    // The object pointer (as iid) seen as IUnknown.
    com::IUnknown *(*unknown)(void *object);
    // A new object of the class with one reference (no registry involved).
    com::ObjectMaker make;
    // Initialise of a new object: a part takes `events` alone, a schema
    // object `events` and `options`.
    void (*initialise)(void *object, IEvents *events, com::IDispatch *options);
    // The object's own CopyFrom (a schema object's with Deep true).
    bool (*copyFrom)(void *object, com::IDispatch *source);

    // The field named `name` (ignoring case), or -1.
    int fieldIndex(QStringView name) const;
    // The index of the field that names an entry of this kind in lookups
    // ("Name", "ColName", "IndexName" ...), or -1.
    int nameField() const;
};

// The kinds, one per SQL Server class of the model (the root and the
// stopword dictionary are not kinds): kind_SQLTable() and so on.
#define TAMZO_MODEL_KINDS(X)                                                                             \
    X(SQLColumn) X(SQLConstraintCol) X(SQLConstraint) X(SQLIndex) X(SQLForeignKey) X(SQLPermission)       \
    X(SQLExtendedProperty) X(SQLCatalog) X(SQLDiagram) X(SQLTable) X(SQLUDT) X(SQLUser) X(SQLRole)        \
    X(SQLDefault) X(SQLRule) X(SQLView) X(SQLStoredProcedure) X(SQLUserFunction) X(SQLTrigger)            \
    X(SQLFullTextColumn) X(SQLDependency) X(SQLFullTextIndex) X(SQLLogin) X(SQLSynonym) X(SQLAssembly)     \
    X(SQLAssemblyFile) X(SQLXMLSchemaCollection) X(SQLMessageType) X(SQLContract) X(SQLContractMessage)   \
    X(SQLQueue) X(SQLService) X(SQLRoute) X(SQLRemoteServiceBinding) X(SQLDBSchema)                       \
    X(SQLPartitionFunction) X(SQLPartitionScheme) X(SQLCertificate) X(SQLAsymmetricKey)                   \
    X(SQLSymmetricKey) X(SQLEventNotification) X(SQLStoplist) X(SQLStopword) X(SQLTablePartition)         \
    X(SQLPlanGuide) X(SQLBrokerPriority)

#define TAMZO_DECLARE_KIND(Class) const KindInfo &kind_##Class();
TAMZO_MODEL_KINDS(TAMZO_DECLARE_KIND)
#undef TAMZO_DECLARE_KIND

// Every SQL Server class of the model, in catalogue order.
std::span<const KindInfo *const> allKinds();
// The kind of a class identifier or of a class name; null when unknown.
const KindInfo *kindOfClass(const com::Guid &classId);
const KindInfo *kindNamed(QStringView className);
// The kind of the objects a root list holds, by TObjectType (low seven
// bits): SQLTable for 0, SQLTrigger for 3 and 14, SQLExtendedProperty for
// 10 ...; null for kinds without a root list.
const KindInfo *kindOfListType(int listType);

// An object seen as a kind: holds a reference while alive; null when the
// object does not answer the kind's interface.
class KindRef
{
public:
    KindRef() = default;
    KindRef(com::IUnknown *object, const KindInfo &kind);
    explicit operator bool() const { return m_object != nullptr; }
    void *get() const { return m_object; }
    com::IUnknown *unknown() const { return m_object ? m_kind->unknown(m_object) : nullptr; }
    const KindInfo &kind() const { return *m_kind; }
    KindRef(const KindRef &) = delete;
    KindRef &operator=(const KindRef &) = delete;
    KindRef(KindRef &&o) noexcept;
    KindRef &operator=(KindRef &&o) noexcept;
    ~KindRef();

private:
    void *m_object = nullptr;
    const KindInfo *m_kind = nullptr;
};

// Creates an object of the kind through the class catalogue (createInstance
// with the kind's class identifier and interface): a held reference, or
// raises com::ComError.
KindRef createKind(const KindInfo &kind);

// ---- Values by field --------------------------------------------------------------

// The value as GetColumnValue gives it: flags "-1"/"0", numbers in
// decimal, dates in ISO 8601 form with milliseconds, texts as they are.
QString fieldText(const FieldDef &field, void *object);
// The value as a variant of its type (string, int, bool, date-time).
QVariant fieldVariant(const FieldDef &field, void *object);
// The by-name getters of every object.
QString columnValue(const KindInfo &kind, void *object, const QString &id);
int columnIntValue(const KindInfo &kind, void *object, const QString &id);
bool columnBoolValue(const KindInfo &kind, void *object, const QString &id);
// The sort value of ISortableObject::SortValue: invalid for an unknown
// field; for an empty name the object's own key (a schema object's owner
// and name, a part's position or else its name).
QVariant sortValue(const KindInfo &kind, void *object, const QString &fieldName);

// Dates in the model's text form.
QString dateTimeText(const QDateTime &value);

// ---- Whole objects ------------------------------------------------------------------

// Copies one value of `source` into `target` (both as the field's kind).
void copyField(const FieldDef &field, void *target, void *source);
// The object of a reference as IDispatch, held by the reference; null for
// an empty one.
com::IDispatch *dispatchOf(const KindRef &ref);

// Copies every value of `source` into `target` (both as `kind`); with
// `deep` also the owned sub-lists (new entries made by the entry kind's
// maker, initialised with `events`) and sub-objects. An object copied onto
// itself is left as it is.
void copyObject(const KindInfo &kind, void *target, void *source, bool deep, IEvents *events);

// Compares two objects of one kind by value, with their owned sub-lists
// and sub-objects; on a difference answers false and, when `where` is
// given, describes the first one ("Tables[3].Columns[2].Size: \"10\" /
// \"12\"").
bool sameValues(const KindInfo &kind, void *a, void *b, QString *where = nullptr);
// The same for two lists whose entries are of one kind.
bool sameLists(const KindInfo &entryKind, com::IUnknown *a, com::IUnknown *b, QString *where = nullptr,
               const QString &path = QString());
// The same for two schema roots: identity and every kind list.
bool sameSchemas(ISchema *a, ISchema *b, QString *where = nullptr);

// ---- Lists ------------------------------------------------------------------------------

// Either kind of list through one face (IObjectList or IPropertyList).
class AnyList
{
public:
    AnyList() = default;
    explicit AnyList(com::IUnknown *list);
    explicit operator bool() const { return m_objects || m_parts; }
    int count() const;
    com::ComPtr<com::IDispatch> item(int index) const;
    bool add(com::IDispatch *item) const;
    bool clear() const;

private:
    com::ComPtr<IObjectList> m_objects;
    com::ComPtr<IPropertyList> m_parts;
};

// A new list of the model's own class (an order-keeping list that also
// answers the lookups of ISchema::FindObject), initialised with ListType
// and Events.
com::ComPtr<IObjectList> newObjectList(int listType, IEvents *events);
com::ComPtr<IPropertyList> newPropertyList(int listType, IEvents *events);
// How many times a list of this module built its lookup index from the
// whole list (what the lookups cost, for tests).
quint64 indexRebuilds();

} // namespace tamzo::model
