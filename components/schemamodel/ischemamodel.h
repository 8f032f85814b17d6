#pragma once
// The schema object model (server SchemaModel, libraries BaseSchemaModel
// and SQLServerSchemaModel): a loaded database schema as objects.
//
// Only the SQL Server classes are created (SQLTable asked for ISQLTable
// and so on); the base interfaces serve as their parents. Every object
// answers each interface on the path from its own up to IUnknown: a
// SQLTable answers ISQLTable, ITable, IBaseObject and ISortableObject, a
// SQLColumn ISQLColumn, IColumn and ISortableObject.
//
// Initialisation, right after creation: the root takes the events object,
// the options object and the owning loader; an object on IBaseObject takes
// the events and options objects; a part on ISortableObject (column,
// index, key column, permission, dependency ...) takes the events object
// alone. Initialising again with nothing drops the object's references to
// them and, for tables, the links between their parts and other objects.
//
// Ownership: objects hold their sub-lists and sub-objects, lists their
// entries, the root its lists. A pointer back to an owner or across to
// another object (a foreign key's table and referenced table, the root's
// loader) holds nothing, so that releasing the last outside reference to
// a root, a list or an object frees everything it owns.
//
// Properties: one getter and one setter per value property, named as in
// schemafields.h (the snapshot file's element names); the by-name getters
// GetColumnValue ("-1"/"0" for flags, decimal for numbers, dates in ISO
// 8601 form), GetColumnIntValue and GetColumnBoolValue answer the same
// values by identifier, compared without regard to letter case, and empty,
// 0 or false for an identifier the kind does not have. Sub-lists are
// IPropertyList (parts) or IObjectList (schema objects), owned by their
// object, created with it and never replaced.
//
// The options object and the loader are held as com::IDispatch: the model
// keeps them for its callers and never calls them.
//
// Threading: objects belong to the thread that uses them (the main
// thread); nothing locks.

#include "catalogue/catalogue.h"
#include "com/unknown.h"
#include "schemafields.h"
#include "shared/ishared.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tamzo {

struct IEvents;

#define TAMZO_MODEL_PROPERTY(Type, Name, Form)                                                           \
    virtual ::tamzo::model::Value##Type Name() = 0;                                                       \
    virtual void Set##Name(::tamzo::model::Arg##Type Value) = 0;

// What every part (an item on ISortableObject) has besides its properties.
// CopyFrom (and its other name Assign) makes the object a copy of Source,
// an object of the same kind: its values and its own parts (the key
// columns of an index, the columns of a full-text index ...); false when
// Source is of another kind.
#define TAMZO_MODEL_PART_MEMBERS                                                                         \
    virtual void Initialise(IEvents *Events) = 0;                                                         \
    virtual bool CopyFrom(com::IDispatch *Source) = 0;                                                    \
    virtual bool Assign(com::IDispatch *Source) = 0;                                                      \
    virtual QString GetColumnValue(const QString &ID) = 0;                                                \
    virtual int GetColumnIntValue(const QString &ID) = 0;                                                 \
    virtual com::WordBool GetColumnBoolValue(const QString &ID) = 0;

// An interface whose own members are its value properties (and, for a
// sub-item such as a column, the sub-item members).
#define TAMZO_MODEL_VALUE_INTERFACE(Name, Parent)                                                        \
    struct Name : Parent                                                                                  \
    {                                                                                                     \
        TAMZO_DECLARE_INTERFACE(Name, Parent)                                                             \
        TAMZO_FIELDS_##Name(TAMZO_MODEL_PROPERTY)                                                         \
                                                                                                          \
    protected:                                                                                            \
        ~Name() = default;                                                                                \
    };
#define TAMZO_MODEL_PART_INTERFACE(Name)                                                                 \
    struct Name : ISortableObject                                                                         \
    {                                                                                                     \
        TAMZO_DECLARE_INTERFACE(Name, ISortableObject)                                                    \
        TAMZO_MODEL_PART_MEMBERS                                                                          \
        TAMZO_FIELDS_##Name(TAMZO_MODEL_PROPERTY)                                                         \
                                                                                                          \
    protected:                                                                                            \
        ~Name() = default;                                                                                \
    };
// An interface with no members of its own.
#define TAMZO_MODEL_EMPTY_INTERFACE(Name, Parent)                                                        \
    struct Name : Parent                                                                                  \
    {                                                                                                     \
        TAMZO_DECLARE_INTERFACE(Name, Parent)                                                             \
                                                                                                          \
    protected:                                                                                            \
        ~Name() = default;                                                                                \
    };

// ---- Parts ----------------------------------------------------------------------

TAMZO_MODEL_PART_INTERFACE(IConstraintCol)
TAMZO_MODEL_PART_INTERFACE(IPermission)
TAMZO_MODEL_PART_INTERFACE(IExtendedProperty)
TAMZO_MODEL_PART_INTERFACE(IDependency)
TAMZO_MODEL_PART_INTERFACE(IFullTextColumn)

// A file of an assembly; besides its hexadecimal Content it keeps the
// file's bytes (ContentBinary: copied with the file, not saved).
struct IAssemblyFile : ISortableObject
{
    TAMZO_DECLARE_INTERFACE(IAssemblyFile, ISortableObject)
    TAMZO_MODEL_PART_MEMBERS
    TAMZO_FIELDS_IAssemblyFile(TAMZO_MODEL_PROPERTY)
    virtual QByteArray ContentBinary() = 0;
    virtual void SetContentBinary(const QByteArray &Value) = 0;

protected:
    ~IAssemblyFile() = default;
};
TAMZO_MODEL_PART_INTERFACE(IContractMessage)

struct IColumn : ISortableObject
{
    TAMZO_DECLARE_INTERFACE(IColumn, ISortableObject)
    TAMZO_MODEL_PART_MEMBERS
    TAMZO_FIELDS_IColumn(TAMZO_MODEL_PROPERTY)

protected:
    ~IColumn() = default;
};

// An index; Columns its key columns (IConstraintCol). DisplayColumns:
// the key columns as a script writes them, made afresh from Columns on
// every call: in key order (ColPos; equal positions keep their list
// order), each name between square brackets with "]" doubled and followed
// by " DESC" when descending, joined by ", "; not a stored value, neither
// saved nor compared. KeyColumnText: the same without " DESC", the form
// of the data comparison's key columns (DisplayKeyCols), so the two
// compare as texts. IncludedColumns: the Included text (one bracketed
// name a line, each line ended by CR LF; empty without included columns);
// DisplayIncludedColumns: those names joined by ", ". All four are also
// answered by name.
struct IIndex : ISortableObject
{
    TAMZO_DECLARE_INTERFACE(IIndex, ISortableObject)
    TAMZO_MODEL_PART_MEMBERS
    TAMZO_FIELDS_IIndex(TAMZO_MODEL_PROPERTY)
    virtual com::ComPtr<IPropertyList> Columns() = 0;
    virtual QString DisplayColumns() = 0;
    virtual QString KeyColumnText() = 0;
    virtual QString IncludedColumns() = 0;
    virtual QString DisplayIncludedColumns() = 0;

protected:
    ~IIndex() = default;
};

// A unique or check constraint; Columns its columns (IConstraintCol),
// DisplayColumns and KeyColumnText as for indexes (also by name).
struct IConstraint : ISortableObject
{
    TAMZO_DECLARE_INTERFACE(IConstraint, ISortableObject)
    TAMZO_MODEL_PART_MEMBERS
    TAMZO_FIELDS_IConstraint(TAMZO_MODEL_PROPERTY)
    virtual com::ComPtr<IPropertyList> Columns() = 0;
    virtual QString DisplayColumns() = 0;
    virtual QString KeyColumnText() = 0;

protected:
    ~IConstraint() = default;
};

struct ITable;

// A foreign key: Columns its own key columns, References the referenced
// columns (both IConstraintCol); Table the table it belongs to and
// RefTable the referenced table (links that do not hold the table: null
// once it is gone; dropped when the key's table is initialised again with
// nothing). Only the model's own tables can be linked.
// DisplayColumns and DisplayRefColumns: the two column lists as a script
// writes them, made afresh on every call, in the form of an index's
// DisplayColumns without " DESC"; not stored, neither saved nor compared.
struct IForeignKey : ISortableObject
{
    TAMZO_DECLARE_INTERFACE(IForeignKey, ISortableObject)
    TAMZO_MODEL_PART_MEMBERS
    TAMZO_FIELDS_IForeignKey(TAMZO_MODEL_PROPERTY)
    virtual com::ComPtr<IPropertyList> Columns() = 0;
    virtual com::ComPtr<IPropertyList> References() = 0;
    virtual com::ComPtr<ITable> Table() = 0;
    virtual void SetTable(ITable *Value) = 0;
    virtual com::ComPtr<ITable> RefTable() = 0;
    virtual void SetRefTable(ITable *Value) = 0;
    virtual QString DisplayColumns() = 0;
    virtual QString DisplayRefColumns() = 0;

protected:
    ~IForeignKey() = default;
};

// The full-text index of a table or view (every table and view holds one
// from its creation); FullTextColumns its columns (IFullTextColumn).
struct IFullTextIndex : ISortableObject
{
    TAMZO_DECLARE_INTERFACE(IFullTextIndex, ISortableObject)
    TAMZO_MODEL_PART_MEMBERS
    TAMZO_FIELDS_IFullTextIndex(TAMZO_MODEL_PROPERTY)
    virtual com::ComPtr<IPropertyList> FullTextColumns() = 0;

    // The name the scripters use for FullTextColumns.
    com::ComPtr<IPropertyList> Columns() { return FullTextColumns(); }

protected:
    ~IFullTextIndex() = default;
};

// ---- Schema objects ---------------------------------------------------------------

// What every schema object has: the base block, initialisation, copying,
// the by-name getters and its extended properties and permissions.
struct IBaseObject : ISortableObject
{
    TAMZO_DECLARE_INTERFACE(IBaseObject, ISortableObject)
    virtual void Initialise(IEvents *Events, com::IDispatch *Options) = 0;
    // Makes this object a copy of Source (an object of the same kind): its
    // values and, when Deep, its parts and sub-objects too (links such as a
    // table's triggers are not copied). False when Source is of another
    // kind. Assign is the same operation.
    virtual bool CopyFrom(com::IDispatch *Source, bool Deep) = 0;
    virtual bool Assign(com::IDispatch *Source, bool Deep) = 0;
    virtual QString GetColumnValue(const QString &ID) = 0;
    virtual int GetColumnIntValue(const QString &ID) = 0;
    virtual com::WordBool GetColumnBoolValue(const QString &ID) = 0;
    virtual com::ComPtr<IPropertyList> Properties() = 0;  // IExtendedProperty
    virtual com::ComPtr<IPropertyList> Permissions() = 0; // IPermission
    TAMZO_FIELDS_IBaseObject(TAMZO_MODEL_PROPERTY)

protected:
    ~IBaseObject() = default;
};

TAMZO_MODEL_VALUE_INTERFACE(IBaseDefinition, IBaseObject)
TAMZO_MODEL_EMPTY_INTERFACE(IGeneralDefinition, IBaseDefinition)
TAMZO_MODEL_VALUE_INTERFACE(IDefinition, IGeneralDefinition)

// A code object; Dependencies the objects it depends on (IDependency).
struct IComplexDefinition : IDefinition
{
    TAMZO_DECLARE_INTERFACE(IComplexDefinition, IDefinition)
    TAMZO_FIELDS_IComplexDefinition(TAMZO_MODEL_PROPERTY)
    virtual com::ComPtr<IPropertyList> Dependencies() = 0;

protected:
    ~IComplexDefinition() = default;
};

// A table: its parts, its full-text index and the triggers attached to it
// (Triggers is a list of links filled by the loaders; not copied, not
// saved).
struct ITable : IBaseObject
{
    TAMZO_DECLARE_INTERFACE(ITable, IBaseObject)
    TAMZO_FIELDS_ITable(TAMZO_MODEL_PROPERTY)
    virtual com::ComPtr<IPropertyList> Columns() = 0;     // IColumn
    virtual com::ComPtr<IPropertyList> Indexes() = 0;     // IIndex
    virtual com::ComPtr<IPropertyList> Constraints() = 0; // IConstraint
    virtual com::ComPtr<IPropertyList> ForeignKeys() = 0; // IForeignKey
    virtual com::ComPtr<IFullTextIndex> FullTextIndex() = 0;
    virtual com::ComPtr<IObjectList> Triggers() = 0;      // ITrigger

protected:
    ~ITable() = default;
};

TAMZO_MODEL_VALUE_INTERFACE(ICatalog, IBaseObject)

// The server login of a database user. GeneratePassword gives the login a
// new random password, which Password then answers.
struct ILogin : IBaseObject
{
    TAMZO_DECLARE_INTERFACE(ILogin, IBaseObject)
    TAMZO_FIELDS_ILogin(TAMZO_MODEL_PROPERTY)
    virtual void GeneratePassword() = 0;

protected:
    ~ILogin() = default;
};

// A database diagram; besides the hexadecimal texts it keeps the two
// binary contents.
struct IDiagram : IBaseObject
{
    TAMZO_DECLARE_INTERFACE(IDiagram, IBaseObject)
    TAMZO_FIELDS_IDiagram(TAMZO_MODEL_PROPERTY)
    virtual QByteArray DSRefBinary() = 0;
    virtual void SetDSRefBinary(const QByteArray &Value) = 0;
    virtual QByteArray SchemaBinary() = 0;
    virtual void SetSchemaBinary(const QByteArray &Value) = 0;

protected:
    ~IDiagram() = default;
};

TAMZO_MODEL_VALUE_INTERFACE(IUDT, IDefinition)
// A database user; Login the server login it is mapped to (every user
// holds one, with an empty name when it has none).
struct IUser : IGeneralDefinition
{
    TAMZO_DECLARE_INTERFACE(IUser, IGeneralDefinition)
    TAMZO_FIELDS_IUser(TAMZO_MODEL_PROPERTY)
    virtual com::ComPtr<ILogin> Login() = 0;

protected:
    ~IUser() = default;
};

// A database or application role. Members is Users under the name the
// scripters use; GeneratePassword gives an application role a new random
// password, which Password then answers.
struct IRole : IGeneralDefinition
{
    TAMZO_DECLARE_INTERFACE(IRole, IGeneralDefinition)
    TAMZO_FIELDS_IRole(TAMZO_MODEL_PROPERTY)
    virtual QString Members() = 0;
    virtual void GeneratePassword() = 0;

protected:
    ~IRole() = default;
};
TAMZO_MODEL_VALUE_INTERFACE(IDefault, IDefinition)
TAMZO_MODEL_VALUE_INTERFACE(IRule, IDefinition)

// A view: its indexes and the triggers attached to it (links, as for
// tables).
struct IView : IComplexDefinition
{
    TAMZO_DECLARE_INTERFACE(IView, IComplexDefinition)
    TAMZO_FIELDS_IView(TAMZO_MODEL_PROPERTY)
    virtual com::ComPtr<IPropertyList> Indexes() = 0; // IIndex
    virtual com::ComPtr<IObjectList> Triggers() = 0;  // ITrigger

protected:
    ~IView() = default;
};

TAMZO_MODEL_VALUE_INTERFACE(IStoredProcedure, IComplexDefinition)
TAMZO_MODEL_VALUE_INTERFACE(IUserFunction, IComplexDefinition)

// A trigger (of a table or view, or at database level). Attached is true
// once the trigger is in its parent's trigger list.
struct ITrigger : IComplexDefinition
{
    TAMZO_DECLARE_INTERFACE(ITrigger, IComplexDefinition)
    TAMZO_FIELDS_ITrigger(TAMZO_MODEL_PROPERTY)
    virtual com::WordBool Attached() = 0;
    virtual void SetAttached(com::WordBool Value) = 0;

protected:
    ~ITrigger() = default;
};

TAMZO_MODEL_VALUE_INTERFACE(ISynonym, IGeneralDefinition)
// An assembly; Files its files (IAssemblyFile).
struct IAssembly : IGeneralDefinition
{
    TAMZO_DECLARE_INTERFACE(IAssembly, IGeneralDefinition)
    TAMZO_FIELDS_IAssembly(TAMZO_MODEL_PROPERTY)
    virtual com::ComPtr<IPropertyList> Files() = 0;

protected:
    ~IAssembly() = default;
};

TAMZO_MODEL_VALUE_INTERFACE(IXMLSchemaCollection, IGeneralDefinition)
TAMZO_MODEL_VALUE_INTERFACE(IMessageType, IGeneralDefinition)

// A contract; Messages its message types (IContractMessage).
struct IContract : IGeneralDefinition
{
    TAMZO_DECLARE_INTERFACE(IContract, IGeneralDefinition)
    TAMZO_FIELDS_IContract(TAMZO_MODEL_PROPERTY)
    virtual com::ComPtr<IPropertyList> Messages() = 0;

protected:
    ~IContract() = default;
};
TAMZO_MODEL_VALUE_INTERFACE(IQueue, IGeneralDefinition)
TAMZO_MODEL_VALUE_INTERFACE(IService, IGeneralDefinition)
TAMZO_MODEL_VALUE_INTERFACE(IRoute, IGeneralDefinition)
TAMZO_MODEL_VALUE_INTERFACE(IRemoteServiceBinding, IGeneralDefinition)
TAMZO_MODEL_VALUE_INTERFACE(IDBSchema, IGeneralDefinition)
TAMZO_MODEL_VALUE_INTERFACE(IPartitionFunction, IBaseDefinition)
TAMZO_MODEL_VALUE_INTERFACE(IPartitionScheme, IBaseDefinition)
// A certificate; ThumbprintBytes the bytes of Thumbprint's hexadecimal
// digits (set by whoever sets Thumbprint).
struct ICertificate : IGeneralDefinition
{
    TAMZO_DECLARE_INTERFACE(ICertificate, IGeneralDefinition)
    TAMZO_FIELDS_ICertificate(TAMZO_MODEL_PROPERTY)
    virtual QByteArray ThumbprintBytes() = 0;
    virtual void SetThumbprintBytes(const QByteArray &Value) = 0;

protected:
    ~ICertificate() = default;
};

// An asymmetric key; ThumbprintBytes as for certificates.
struct IAsymmetricKey : IGeneralDefinition
{
    TAMZO_DECLARE_INTERFACE(IAsymmetricKey, IGeneralDefinition)
    TAMZO_FIELDS_IAsymmetricKey(TAMZO_MODEL_PROPERTY)
    virtual QByteArray ThumbprintBytes() = 0;
    virtual void SetThumbprintBytes(const QByteArray &Value) = 0;

protected:
    ~IAsymmetricKey() = default;
};
TAMZO_MODEL_VALUE_INTERFACE(ISymmetricKey, IGeneralDefinition)
TAMZO_MODEL_VALUE_INTERFACE(IEventNotification, IBaseDefinition)
TAMZO_MODEL_EMPTY_INTERFACE(ISchemaModelDummy, com::IDispatch)

// The root: one list per object kind, the schema's identity and state.
struct ISchema : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(ISchema, com::IDispatch)

    // Events, the options object and the owning loader, in this order;
    // all null drops the references. The loader is not held: a loader
    // that hands itself here initialises the root again without itself
    // when it lets the root go.
    virtual void Initialise(IEvents *Events, com::IDispatch *Options, com::IDispatch *Loader) = 0;
    // Empties every list, first cutting the links between the objects
    // (an object still held elsewhere keeps nothing of the schema).
    virtual bool Clear() = 0;

    virtual com::ComPtr<IObjectList> Tables() = 0;
    virtual com::ComPtr<IObjectList> Views() = 0;
    virtual com::ComPtr<IObjectList> Procedures() = 0;
    virtual com::ComPtr<IObjectList> Functions() = 0;
    virtual com::ComPtr<IObjectList> Triggers() = 0;
    virtual com::ComPtr<IObjectList> Defaults() = 0;
    virtual com::ComPtr<IObjectList> Rules() = 0;
    virtual com::ComPtr<IObjectList> UDTs() = 0;
    virtual com::ComPtr<IObjectList> Users() = 0;
    virtual com::ComPtr<IObjectList> Roles() = 0;
    virtual com::ComPtr<IObjectList> Properties() = 0; // the database's extended properties
    virtual com::ComPtr<IObjectList> Diagrams() = 0;
    virtual com::ComPtr<IObjectList> Catalogs() = 0;
    virtual com::ComPtr<IObjectList> Synonyms() = 0;
    virtual com::ComPtr<IObjectList> DDLTriggers() = 0;
    virtual com::ComPtr<IObjectList> Assemblies() = 0;
    virtual com::ComPtr<IObjectList> XMLSchemaCollections() = 0;
    virtual com::ComPtr<IObjectList> MessageTypes() = 0;
    virtual com::ComPtr<IObjectList> Contracts() = 0;
    virtual com::ComPtr<IObjectList> Queues() = 0;
    virtual com::ComPtr<IObjectList> Services() = 0;
    virtual com::ComPtr<IObjectList> Routes() = 0;
    virtual com::ComPtr<IObjectList> RemoteServiceBindings() = 0;
    virtual com::ComPtr<IObjectList> Schemas() = 0;
    virtual com::ComPtr<IObjectList> PartitionFunctions() = 0;
    virtual com::ComPtr<IObjectList> PartitionSchemes() = 0;
    virtual com::ComPtr<IObjectList> Certificates() = 0;
    virtual com::ComPtr<IObjectList> AsymmetricKeys() = 0;
    virtual com::ComPtr<IObjectList> SymmetricKeys() = 0;
    virtual com::ComPtr<IObjectList> EventNotifications() = 0;
    // The list of a kind by its TObjectType ordinal (low seven bits); null
    // for a kind the root has no list for.
    virtual com::ComPtr<IObjectList> List(int ListType) = 0;
    // The objects of a kind as the schema's display lists them: one per
    // object of its list, each numbered version of a procedure besides
    // its procedure, one row for the database's extended properties
    // when there are any; 0 for a kind without a list.
    virtual int ObjectCount(int Kind) = 0;

    // Lookups through a hash index kept by each list (built on first use,
    // then kept up to date with the list and its objects' identities): the
    // first object in list order with that owner and name (compared
    // without regard to letter case unless CaseSensitive), or with that
    // ID; null when none.
    virtual com::ComPtr<IBaseObject> FindObject(int ListType, const QString &Owner, const QString &Name,
                                                bool CaseSensitive) = 0;
    virtual com::ComPtr<IBaseObject> FindObjectByID(int ListType, int ID) = 0;

    // Identity. ServerVersion a TServerVersion ordinal: 2 SQL Server 2005,
    // 3 SQL Server 2008, any other value SQL Server 2000.
    virtual QString DisplayName() = 0;
    virtual void SetDisplayName(const QString &Value) = 0;
    virtual QString ServerName() = 0;
    virtual void SetServerName(const QString &Value) = 0;
    virtual QString DatabaseName() = 0;
    virtual void SetDatabaseName(const QString &Value) = 0;
    virtual int ServerVersion() = 0;
    virtual void SetServerVersion(int Value) = 0;
    // When the snapshot the schema came from was saved, as written there.
    virtual QString Saved() = 0;
    virtual void SetSaved(const QString &Value) = 0;
    // "DisplayName", "ServerName" (or "Server"), "DatabaseName" (or
    // "Database") and "Saved" by name, ignoring case; empty otherwise.
    virtual QString GetColumnValue(const QString &ID) = 0;

    // State flags. PropertiesFailed (also read as PropertiesUnavailable):
    // the extended properties could not be read; DiagramsFailed (also
    // DiagramsUnavailable) likewise for diagrams; PermissionsUnavailable;
    // HasIncorrectNames: an object's definition does not match its name;
    // Offline: loaded from a snapshot; LoadFlag: kept for the loaders.
    virtual com::WordBool Offline() = 0;
    virtual void SetOffline(com::WordBool Value) = 0;
    virtual com::WordBool PropertiesFailed() = 0;
    virtual void SetPropertiesFailed(com::WordBool Value) = 0;
    virtual com::WordBool PropertiesUnavailable() = 0;
    virtual com::WordBool DiagramsFailed() = 0;
    virtual void SetDiagramsFailed(com::WordBool Value) = 0;
    virtual com::WordBool DiagramsUnavailable() = 0;
    virtual com::WordBool PermissionsUnavailable() = 0;
    virtual void SetPermissionsUnavailable(com::WordBool Value) = 0;
    virtual com::WordBool HasIncorrectNames() = 0;
    virtual void SetHasIncorrectNames(com::WordBool Value) = 0;
    virtual com::WordBool LoadFlag() = 0;
    virtual void SetLoadFlag(com::WordBool Value) = 0;

    // What Initialise was given.
    virtual com::ComPtr<IEvents> Events() = 0;
    virtual com::ComPtr<com::IDispatch> Options() = 0;
    virtual com::ComPtr<com::IDispatch> Loader() = 0;

    // The name-fixing tools' searches: each appends one ToolListItem per
    // found object (its Item the object) and answers false on a failure.
    // FindStarViews: views defined with "select *"; FindUnqualifiedNames:
    // views, procedures, triggers and functions whose definition is not
    // owner-qualified; FindIncorrectNames: objects whose definition creates
    // them under another name (not yet fixed).
    virtual bool FindStarViews(IToolList *List) = 0;
    virtual bool FindUnqualifiedNames(IToolList *List) = 0;
    virtual bool FindIncorrectNames(IToolList *List) = 0;

protected:
    ~ISchema() = default;
};

// ---- SQL Server extension -----------------------------------------------------------

struct ISQLTable;

struct ISQLSchema : ISchema
{
    TAMZO_DECLARE_INTERFACE(ISQLSchema, ISchema)
    virtual com::ComPtr<IObjectList> Stoplists() = 0;
    virtual com::ComPtr<IObjectList> PlanGuides() = 0;
    virtual com::ComPtr<IObjectList> BrokerPriorities() = 0;

protected:
    ~ISQLSchema() = default;
};

TAMZO_MODEL_VALUE_INTERFACE(ISQLColumn, IColumn)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLConstraintCol, IConstraintCol)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLConstraint, IConstraint)
TAMZO_MODEL_VALUE_INTERFACE(ISQLIndex, IIndex)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLForeignKey, IForeignKey)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLPermission, IPermission)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLExtendedProperty, IExtendedProperty)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLCatalog, ICatalog)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLDiagram, IDiagram)

// TablePartitions: the data compression of each partition
// (ISQLTablePartition).
struct ISQLTable : ITable
{
    TAMZO_DECLARE_INTERFACE(ISQLTable, ITable)
    TAMZO_FIELDS_ISQLTable(TAMZO_MODEL_PROPERTY)
    virtual com::ComPtr<IPropertyList> TablePartitions() = 0;

protected:
    ~ISQLTable() = default;
};

// A user-defined type; a table type holds its table (created by
// CreateTableType, which answers false when the type holds one already).
struct ISQLUDT : IUDT
{
    TAMZO_DECLARE_INTERFACE(ISQLUDT, IUDT)
    virtual com::ComPtr<ISQLTable> Table() = 0;
    virtual bool CreateTableType(int ID, const QString &Name, const QString &Owner) = 0;

protected:
    ~ISQLUDT() = default;
};

TAMZO_MODEL_EMPTY_INTERFACE(ISQLUser, IUser)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLRole, IRole)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLDefault, IDefault)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLRule, IRule)

// A view's full-text index (every view holds one from its creation).
struct ISQLView : IView
{
    TAMZO_DECLARE_INTERFACE(ISQLView, IView)
    virtual com::ComPtr<IFullTextIndex> FullTextIndex() = 0;

protected:
    ~ISQLView() = default;
};

// Numbered procedures: procedure objects with ID the number and
// Definition the text, in the order added.
struct ISQLStoredProcedure : IStoredProcedure
{
    TAMZO_DECLARE_INTERFACE(ISQLStoredProcedure, IStoredProcedure)
    virtual com::ComPtr<IObjectList> NumberedProcedures() = 0;
    virtual bool AddNumberedProcedure(int Number, const QString &Text) = 0;

protected:
    ~ISQLStoredProcedure() = default;
};

TAMZO_MODEL_VALUE_INTERFACE(ISQLUserFunction, IUserFunction)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLTrigger, ITrigger)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLFullTextColumn, IFullTextColumn)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLDependency, IDependency)
TAMZO_MODEL_VALUE_INTERFACE(ISQLFullTextIndex, IFullTextIndex)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLLogin, ILogin)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLSynonym, ISynonym)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLAssembly, IAssembly)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLAssemblyFile, IAssemblyFile)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLXMLSchemaCollection, IXMLSchemaCollection)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLMessageType, IMessageType)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLContract, IContract)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLContractMessage, IContractMessage)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLQueue, IQueue)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLService, IService)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLRoute, IRoute)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLRemoteServiceBinding, IRemoteServiceBinding)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLDBSchema, IDBSchema)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLPartitionFunction, IPartitionFunction)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLPartitionScheme, IPartitionScheme)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLCertificate, ICertificate)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLAsymmetricKey, IAsymmetricKey)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLSymmetricKey, ISymmetricKey)
TAMZO_MODEL_EMPTY_INTERFACE(ISQLEventNotification, IEventNotification)
// A full-text stoplist; Stopwords its words (ISQLStopWord).
struct ISQLStoplist : IBaseDefinition
{
    TAMZO_DECLARE_INTERFACE(ISQLStoplist, IBaseDefinition)
    TAMZO_FIELDS_ISQLStoplist(TAMZO_MODEL_PROPERTY)
    virtual com::ComPtr<IPropertyList> Stopwords() = 0;

protected:
    ~ISQLStoplist() = default;
};
TAMZO_MODEL_PART_INTERFACE(ISQLStopWord)
TAMZO_MODEL_PART_INTERFACE(ISQLTablePartition)
TAMZO_MODEL_VALUE_INTERFACE(ISQLPlanGuide, IBaseDefinition)
TAMZO_MODEL_VALUE_INTERFACE(ISQLBrokerPriority, IBaseDefinition)

// The full-text stopword dictionary the 2005/2008 loader keeps; not a
// schema object (answers neither IBaseObject nor ISortableObject).
//
// Words are kept once per word and language (the word compared without
// regard to letter case), each with a mark. The Write operations append
// new stopword entries (Word, LanguageID, Dropped) to a stoplist's
// Stopwords in the order of word and language. The acting members answer
// false when they fail.
struct ISQLStopwordDictionary : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(ISQLStopwordDictionary, com::IDispatch)
    // Right after creation; Events receives nothing yet but is kept.
    virtual void Initialise(IEvents *Events) = 0;
    // Every word removed.
    virtual bool Clear() = 0;
    // The number of marked words and of all words.
    virtual void GetCounts(int &MarkedCount, int &WordCount) = 0;
    // One dropped entry for every unmarked word.
    virtual bool WriteDrops(ISQLStoplist *Stoplist) = 0;
    // One added entry for every marked word.
    virtual bool WriteAdds(ISQLStoplist *Stoplist) = 0;
    // Every mark cleared.
    virtual void ResetMarks() = 0;
    // Stores the word (a word already held is kept once); false for a word
    // that cannot be stored (an empty one).
    virtual bool AddWord(const QString &Word, int LanguageID) = 0;
    // After the words of a filling, before any lookup.
    virtual bool Prepare() = 0;
    // For each word of this dictionary: marked in Other when Other holds
    // it, else appended to the stoplist as an added entry.
    virtual bool Match(ISQLStopwordDictionary *Other, ISQLStoplist *Stoplist) = 0;
    // One added entry for every word.
    virtual bool WriteAll(ISQLStoplist *Stoplist) = 0;

protected:
    ~ISQLStopwordDictionary() = default;
};

} // namespace tamzo
