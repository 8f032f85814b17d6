#pragma once
// Building a sample database in the schema object model, object by object,
// in the form the 2005/2008 loader gives a live SQL Server 2008 database
// once its names are qualified: the same identifiers, property values and
// definition texts (the owner written into each CREATE line, the SET
// batches around modules, "GO" after each batch), so that a snapshot of it
// reads, compares and scripts like one saved from a server.
//
// SampleDatabase holds the root and hands out object identifiers from one
// counter per identifier space; every object it makes is appended to its
// kind's list. Makers return the object so the caller can go on setting
// it. Finders and Drop work by kind, owner and name (letter case ignored).
//
// Nothing here keeps passwords: logins and application roles carry none,
// so a file written twice holds the same bytes.
//
// Threading: the thread that made the schema model classes.

#include "schemamodel/ischemamodel.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace tamzo::samples {

class SampleDatabase;

// A column being set on its table: its type first ("int", "nvarchar(100)",
// "varbinary(max)", "decimal(19, 4)", "datetime2(3)", an alias type
// "dbo.Price" of the database, "xml" or "xml(CONTENT Schema.Collection)"),
// then its forms.
class ColumnMaker
{
public:
    ColumnMaker(SampleDatabase &Db, ISQLTable *Table, com::ComPtr<ISQLColumn> Column)
        : m_db(Db), m_table(Table), m_column(std::move(Column))
    {
    }
    ColumnMaker &notNull();
    // IDENTITY with its seed and increment as SQL Server shows them.
    ColumnMaker &identity(const QString &Settings = QStringLiteral("(1, 1)"));
    // A computed column; its text as sys.computed_columns keeps it.
    ColumnMaker &computed(const QString &Text, bool Persisted);
    ColumnMaker &sparse();
    ColumnMaker &rowGuid();
    ColumnMaker &collate(const QString &Collation);
    // A default constraint: its name and text ("((0))", "(getdate())").
    ColumnMaker &defaultsTo(const QString &Name, const QString &Text);
    ISQLColumn *operator->() const { return m_column.get(); }

private:
    SampleDatabase &m_db;
    ISQLTable *m_table;
    com::ComPtr<ISQLColumn> m_column;
};

class SampleDatabase
{
public:
    // The database's default collation and the time every object was last
    // changed unless set otherwise.
    SampleDatabase(const QString &Collation, const QDateTime &Modified);
    ~SampleDatabase();
    SampleDatabase(const SampleDatabase &) = delete;
    SampleDatabase &operator=(const SampleDatabase &) = delete;

    com::ComPtr<ISQLSchema> Root;
    QString Collation;
    // The modification time given to objects made or changed from now on.
    QDateTime Modified;

    // ---- Lookup ----
    com::ComPtr<IBaseObject> find(int Kind, const QString &Owner, const QString &Name) const;
    template <class I>
    com::ComPtr<I> get(int Kind, const QString &Owner, const QString &Name) const
    {
        return com::queryAs<I>(find(Kind, Owner, Name).get());
    }
    // The object's identifier (raises when there is none: a sample that
    // names a missing object is a fault of the sample).
    int idOf(int Kind, const QString &Owner, const QString &Name) const;
    // Removes the object from its kind's list; raises when there is none.
    void drop(int Kind, const QString &Owner, const QString &Name);
    // The next identifier of an identifier space (object_id, principal_id,
    // user_type_id ... of the catalog each kind comes from).
    int nextId(int Kind);

    // ---- Schemas, principals ----
    ISQLDBSchema *schema(const QString &Name, const QString &Authorization);
    // A user with a login of that name and kind (utSQL, utWinUser,
    // utWinGroup); an empty login name makes a user without login.
    ISQLUser *user(const QString &Name, const QString &Login, int LoginType, const QString &DefaultSchema);
    ISQLRole *role(const QString &Name, const QString &Authorization, const QStringList &Members);
    // The definitions built from the values, as the loader builds them (set
    // again after changing a value).
    static void describeUser(IUser *User);
    static void describeRole(IRole *Role);
    static void describeSchema(IDBSchema *Schema);

    // ---- Types ----
    // An alias type: base type as written in a column type ("nvarchar(24)").
    ISQLUDT *aliasType(const QString &Owner, const QString &Name, const QString &BaseType, bool Nullable);
    // A table type; its columns, keys and checks go on Table() through a
    // TableMaker, then describeTableType writes its definition.
    ISQLUDT *tableType(const QString &Owner, const QString &Name);
    static void describeTableType(ISQLUDT *Type);

    // ---- Tables ----
    ISQLTable *table(const QString &Owner, const QString &Name);

    // ---- Code ----
    // The text is the CREATE statement as the server keeps it; the object
    // gets it in the loader's form (see setModuleText).
    ISQLView *view(const QString &Owner, const QString &Name, const QString &Text);
    // The unique clustered index that makes a schema-bound view an indexed
    // view.
    static void viewIndex(ISQLView *View, const QString &Name, const QStringList &Columns);
    ISQLStoredProcedure *procedure(const QString &Owner, const QString &Name, const QString &Text);
    ISQLUserFunction *function(const QString &Owner, const QString &Name, int FunctionType, const QString &Text);
    // A trigger of a table (or, ParentKind otView, of a view).
    ISQLTrigger *trigger(int ParentKind, const QString &Owner, const QString &Parent, const QString &Name,
                         const QString &Text, bool Enabled = true);
    ISQLTrigger *databaseTrigger(const QString &Name, const QString &Text);
    ISQLDefault *defaultObject(const QString &Owner, const QString &Name, const QString &Text);
    ISQLRule *rule(const QString &Owner, const QString &Name, const QString &Text);
    // The referenced objects of a code object, each as (kind, owner, name).
    struct Ref
    {
        int kind;
        QString owner, name;
    };
    void dependsOn(IComplexDefinition *Object, std::initializer_list<Ref> Referenced);
    // A module's text as the loader leaves it: trimmed; the name looked up
    // behind CREATE (not found: an incorrect name); the owner cut from the
    // name, the SET batches of its settings around it, and the owner
    // written back in front of the name.
    static void setModuleText(IComplexDefinition *Object, const QString &Text);
    // A stand-alone default's or rule's text: trimmed, a "GO" line after
    // it, and the owner in front of the name.
    static void setStandAloneText(IDefinition *Object, const QString &Text);

    // ---- Other kinds ----
    ISQLSynonym *synonym(const QString &Owner, const QString &Name, const QString &Reference);
    static void describeSynonym(ISynonym *Synonym);
    ISQLXMLSchemaCollection *xmlSchemaCollection(const QString &Owner, const QString &Name, const QString &Content,
                                                 const QString &Authorization = QString());
    static void describeXmlSchemaCollection(IXMLSchemaCollection *Collection);
    // Validation: vtNone, vtXML (with or without a collection), vtEmpty.
    ISQLMessageType *messageType(const QString &Name, int Validation, const QString &CollectionOwner = QString(),
                                 const QString &Collection = QString());
    static void describeMessageType(IMessageType *Type);
    // Messages as (name, TSentBy).
    ISQLContract *contract(const QString &Name, std::initializer_list<std::pair<QString, int>> Messages);
    static void describeContract(IContract *Contract);
    ISQLQueue *queue(const QString &Owner, const QString &Name, const QString &ActivationProcedure, int MaxReaders);
    static void describeQueue(IQueue *Queue);
    ISQLService *service(const QString &Name, const QString &QueueOwner, const QString &Queue,
                         const QStringList &Contracts);
    static void describeService(IService *Service);
    ISQLRoute *route(const QString &Name, const QString &ServiceName, const QString &Address);
    static void describeRoute(IRoute *Route);
    // Boundaries as the literals of the statement.
    ISQLPartitionFunction *partitionFunction(const QString &Name, const QString &Type, bool Right,
                                             const QStringList &Boundaries);
    ISQLPartitionScheme *partitionScheme(const QString &Name, const QString &Function, const QStringList &Groups);
    ISQLCatalog *catalog(const QString &Name, bool Default, bool AccentSensitive);
    ISQLDiagram *diagram(const QString &Name, const QByteArray &Definition);
    // A property of the database itself.
    ISQLExtendedProperty *databaseProperty(const QString &Name, const QString &Value);

    // ---- Parts of any object ----
    // A property of the object itself, or (Part not empty) of one of its
    // parts, of the part's kind ("Column", "Index", "Constraint",
    // "Parameter"), in the loader's form (quotes doubled).
    static ISQLExtendedProperty *property(IBaseObject *Object, const QString &Name, const QString &Value,
                                          const QString &Part = QString(), const QString &PartKind = QString());
    // A permission on an object ("OBJECT", optionally of one column), or on
    // a principal's database rights (OwnerClass empty): ProtectType 205
    // grant, 206 deny.
    static ISQLPermission *permission(IBaseObject *Object, const QString &User, const QString &Action,
                                      int ProtectType = 205, const QString &Column = QString());
    static ISQLPermission *databasePermission(IBaseObject *Principal, const QString &Action, int ProtectType = 205);

private:
    template <class I>
    com::ComPtr<I> add(com::ComPtr<I> Object, int Kind, const QString &Owner, const QString &Name);

    QMap<int, int> m_ids;
};

// The columns, keys, indexes, checks and foreign keys of one table (or of a
// table type's table).
class TableMaker
{
public:
    TableMaker(SampleDatabase &Db, ISQLTable *Table) : m_db(Db), m_table(Table) {}

    ColumnMaker column(const QString &Name, const QString &Type);
    // Key columns are names, each optionally followed by " DESC".
    TableMaker &primaryKey(const QString &Name, const QStringList &Columns, bool Clustered = true);
    TableMaker &unique(const QString &Name, const QStringList &Columns);
    TableMaker &check(const QString &Name, const QString &Clause);
    TableMaker &index(const QString &Name, const QStringList &Columns, const QStringList &Included = {},
                      const QString &Filter = QString(), bool Unique = false);
    // The primary XML index of an xml column, and a secondary one on it
    // (PATH, VALUE or PROPERTY).
    TableMaker &xmlIndex(const QString &Name, const QString &Column, const QString &Primary = QString(),
                         const QString &SecondaryType = QString());
    // A foreign key to the key (or unique index) Key of the referenced
    // table; actions are TReferentialAction ordinals.
    TableMaker &foreignKey(const QString &Name, const QStringList &Columns, const QString &RefOwner,
                           const QString &RefTable, const QStringList &RefColumns, const QString &Key,
                           int DeleteAction = 0, int UpdateAction = 0);
    // Stored on a partition scheme by the column (the table and its
    // clustered key).
    TableMaker &partitioned(const QString &Scheme, const QString &Column);
    TableMaker &fullText(const QString &Catalog, const QString &KeyIndex, const QStringList &Columns);

    ISQLTable *operator->() const { return m_table; }
    ISQLTable *get() const { return m_table; }

private:
    SampleDatabase &m_db;
    ISQLTable *m_table;
    QString m_group = QStringLiteral("PRIMARY"); // where keys and indexes are stored
    int m_indexId = 1;
};

} // namespace tamzo::samples
