// The classes of the SQL Server schema model and their kind descriptions.
//
// A class names its layers (one per interface on its path); its kind
// description names the field lists that make up its field table, in
// snapshot order, and its owned sub-lists and sub-objects.

#include "modelobjects.h"
#include "schemamodelserver.h"

#include "com/server.h"

#include <QHash>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

#include <cstring>
#include <utility>
#include <vector>

namespace tamzo::model {

// ---- Kind descriptions, declared for the classes ------------------------------------

#define TAMZO_KIND_OF(Class)                                                                             \
public:                                                                                                   \
    const KindInfo &kindInfo() const override { return kind_##Class(); }

// ---- Parts ------------------------------------------------------------------------------

class TSQLColumn final : public Layer_ISQLColumn<Layer_IColumn<TPart<ISQLColumn>>>
{
    // The suffix ties a class to the rest of its kind: TAMZO_KIND_OF(SQLColumn) answers kindInfo()
    // with kind_SQLColumn(), which a TAMZO_KIND entry further down defines and which in turn names
    // the class as T plus the suffix. Renaming one of them means renaming the others.
    TAMZO_KIND_OF(SQLColumn)
};

class TSQLConstraintCol final : public Layer_IConstraintCol<TPart<ISQLConstraintCol>>
{
    TAMZO_KIND_OF(SQLConstraintCol)
};

// The DisplayColumns text of an index's or constraint's key columns
// (" DESC" after a descending one unless WithDirection is false, the form
// of a foreign key's columns and of KeyColumnText).
static QString displayColumns(IPropertyList *columns, bool WithDirection = true)
{
    // Keeps a column's position beside its finished text, so that sorting moves the two together.
    struct Key
    {
        int pos;
        QString text;
    };
    QList<Key> keys;
    // Columns "b" at position 2 and "a", descending, at position 1 come out as "[a] DESC, [b]", or
    // as "[a], [b]" when WithDirection is false. An empty list gives an empty text.
    for (int i = 0, n = columns->Count(); i < n; ++i) {
        com::ComPtr<com::IDispatch> item;
        columns->GetItem(i, item);
        const auto column = com::queryAs<IConstraintCol>(item.get());
        // An entry that doesn't answer to IConstraintCol is left out altogether, so it leaves no
        // empty place between the commas.
        if (!column)
            continue;
        // A closing bracket inside a name is doubled, as SQL Server's quoting asks: a]b becomes
        // [a]]b]. The replacement works on the returned string, before the outer brackets go round
        // it, so those stay single.
        QString text = QLatin1Char('[') + column->ColName().replace(QLatin1Char(']'), QLatin1String("]]")) +
                       QLatin1Char(']');
        if (WithDirection && column->SortDir() == 2) // TSortDirection sdDesc
            text += QLatin1String(" DESC");
        keys.append({column->ColPos(), text});
    }
    // The list order isn't relied on; the columns follow their ColPos. The sort is stable, so
    // columns with equal positions keep the order they have in the list.
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) { return a.pos < b.pos; });
    QStringList texts;
    for (const Key &key : keys)
        texts << key.text;
    return texts.join(QLatin1String(", "));
}

// The included columns of an index for INCLUDE ( ): the lines of its
// Included text (one bracketed name a line) joined by ", ".
static QString displayIncludedColumns(const QString &Included)
{
    QStringList names;
    // Skipping empty parts means that a line break at the end, or an empty text, adds no stray
    // comma: "[a]\r\n[b]\r\n" gives "[a], [b]".
    for (const QString &line : Included.split(QLatin1String("\r\n"), Qt::SkipEmptyParts))
        names << line;
    return names.join(QLatin1String(", "));
}

// One of the derived column texts of an index or constraint asked for by
// name (letter case ignored): Texts holds identifier and member pairs;
// false when ID is none of them.
template <class Object, size_t N>
static bool derivedText(Object *Self, const QString &ID, const std::pair<const char *, QString (Object::*)()> (&Texts)[N],
                        QString &Value)
{
    // The array length N is deduced from the caller's table, so adding a pair there needs no count
    // to be kept in step. Value is written only on a match and is left as it was when the answer
    // is false.
    for (const auto &[name, member] : Texts)
        if (ID.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            // Calls the getter through its member pointer, so the text is worked out anew at each
            // request and follows later changes to the columns.
            Value = (Self->*member)();
            return true;
        }
    return false;
}

// A constraint adds its key columns and the texts derived from them to the plain field values. The
// texts are not stored; they are built from Columns() when asked for.
class TSQLConstraint final : public Layer_IConstraint<TPart<ISQLConstraint>>
{
    TAMZO_KIND_OF(SQLConstraint)
public:
    com::ComPtr<IPropertyList> Columns() override { return partList(m_columns, 6); }
    QString DisplayColumns() override { return displayColumns(Columns().get()); }
    QString KeyColumnText() override { return displayColumns(Columns().get(), false); }
    QString GetColumnValue(const QString &ID) override
    {
        // These names are answered here because their values are computed by this class.
        // "displaycolumns" finds the first pair whatever its letter case; an ID that isn't listed
        // goes on to the base class.
        static const std::pair<const char *, QString (TSQLConstraint::*)()> texts[] = {
            {"DisplayColumns", &TSQLConstraint::DisplayColumns},
            {"KeyColumnText", &TSQLConstraint::KeyColumnText},
        };
        QString value;
        return derivedText(this, ID, texts, value) ? value : TPart::GetColumnValue(ID);
    }

private:
    com::ComPtr<IPropertyList> m_columns;
};

// Works as the constraint does for its key columns, and adds the included columns, which are kept
// as one text (Included) and not as a list of parts.
class TSQLIndex final : public Layer_ISQLIndex<Layer_IIndex<TPart<ISQLIndex>>>
{
    TAMZO_KIND_OF(SQLIndex)
public:
    com::ComPtr<IPropertyList> Columns() override { return partList(m_columns, 6); }
    QString DisplayColumns() override { return displayColumns(Columns().get()); }
    QString KeyColumnText() override { return displayColumns(Columns().get(), false); }
    // Gives the stored text unchanged, one name a line, where DisplayIncludedColumns gives the
    // same names joined by commas.
    QString IncludedColumns() override { return Included(); }
    QString DisplayIncludedColumns() override { return displayIncludedColumns(Included()); }
    QString GetColumnValue(const QString &ID) override
    {
        // A further derived text needs a getter and a pair in this table; without the pair, asking
        // for it by name would reach the base class instead.
        static const std::pair<const char *, QString (TSQLIndex::*)()> texts[] = {
            {"DisplayColumns", &TSQLIndex::DisplayColumns},
            {"KeyColumnText", &TSQLIndex::KeyColumnText},
            {"IncludedColumns", &TSQLIndex::IncludedColumns},
            {"DisplayIncludedColumns", &TSQLIndex::DisplayIncludedColumns},
        };
        QString value;
        return derivedText(this, ID, texts, value) ? value : TPart::GetColumnValue(ID);
    }

private:
    com::ComPtr<IPropertyList> m_columns;
};

// A foreign key owns two column lists, its own and the referenced ones, but merely points at its
// two tables. The owning table keeps those pointers right: it clears them in dropLinks and sets
// the owner again after a deep copy.
class TSQLForeignKey final : public Layer_IForeignKey<TPart<ISQLForeignKey>>
{
    TAMZO_KIND_OF(SQLForeignKey)
public:
    com::ComPtr<IPropertyList> Columns() override { return partList(m_columns, 6); }
    com::ComPtr<IPropertyList> References() override { return partList(m_references, 6); }
    com::ComPtr<ITable> Table() override { return m_table.get(); }
    void SetTable(ITable *Value) override { m_table.set(Value); }
    com::ComPtr<ITable> RefTable() override { return m_refTable.get(); }
    void SetRefTable(ITable *Value) override { m_refTable.set(Value); }
    // Direction is left out of both column texts, as neither side of a foreign key takes DESC in
    // SQL.
    QString DisplayColumns() override { return displayColumns(Columns().get(), false); }
    QString DisplayRefColumns() override { return displayColumns(References().get(), false); }
    // The column texts and the referenced table's owner and name by name
    // too ("DisplayColumns", "DisplayRefColumns", "RefTableOwner",
    // "RefTableName"; empty without a referenced table).
    QString GetColumnValue(const QString &ID) override
    {
        if (ID.compare(QLatin1String("DisplayColumns"), Qt::CaseInsensitive) == 0)
            return DisplayColumns();
        if (ID.compare(QLatin1String("DisplayRefColumns"), Qt::CaseInsensitive) == 0)
            return DisplayRefColumns();
        // One flag serves both names: when it is true the second comparison is skipped, and it
        // later chooses between the owner and the name of the same table.
        const bool owner = ID.compare(QLatin1String("RefTableOwner"), Qt::CaseInsensitive) == 0;
        if (owner || ID.compare(QLatin1String("RefTableName"), Qt::CaseInsensitive) == 0) {
            // The reference is taken once into a local pointer, which is tested and then used, so
            // that the test and the call see the same table.
            const com::ComPtr<ITable> table = RefTable();
            return !table ? QString() : owner ? table->Owner() : table->Name();
        }
        return TPart::GetColumnValue(ID);
    }
    bool CopyFrom(com::IDispatch *Source) override
    {
        // The base copy has to succeed first, because the result of queryAs below is used without
        // a test. When it fails, both table pointers stay as they were.
        if (!TPart::CopyFrom(Source))
            return false;
        const auto source = com::queryAs<IForeignKey>(Source);
        // The copy points at the same tables as its source. When the key is copied along with its
        // table, TSQLTable::afterCopy then turns this first pointer to the new table.
        m_table.set(source->Table().get());
        m_refTable.set(source->RefTable().get());
        return true;
    }

private:
    com::ComPtr<IPropertyList> m_columns;
    com::ComPtr<IPropertyList> m_references;
    // Neither is held: the table owns the key, and a key pointing at its
    // own table is common.
    TableRef m_table;
    TableRef m_refTable;
};

class TSQLPermission final : public Layer_IPermission<TPart<ISQLPermission>>
{
    TAMZO_KIND_OF(SQLPermission)
};

class TSQLExtendedProperty final : public Layer_IExtendedProperty<TPart<ISQLExtendedProperty>>
{
    TAMZO_KIND_OF(SQLExtendedProperty)
};

class TSQLFullTextColumn final : public Layer_IFullTextColumn<TPart<ISQLFullTextColumn>>
{
    TAMZO_KIND_OF(SQLFullTextColumn)
};

class TSQLDependency final : public Layer_IDependency<TPart<ISQLDependency>>
{
    TAMZO_KIND_OF(SQLDependency)
};

class TSQLFullTextIndex final : public Layer_ISQLFullTextIndex<Layer_IFullTextIndex<TPart<ISQLFullTextIndex>>>
{
    TAMZO_KIND_OF(SQLFullTextIndex)
public:
    com::ComPtr<IPropertyList> FullTextColumns() override { return partList(m_columns, 7); }

private:
    com::ComPtr<IPropertyList> m_columns;
};

// Holds the file's contents as raw bytes in a member of its own, which is why it extends CopyFrom.
class TSQLAssemblyFile final : public Layer_IAssemblyFile<TPart<ISQLAssemblyFile>>
{
    TAMZO_KIND_OF(SQLAssemblyFile)
public:
    QByteArray ContentBinary() override { return m_content; }
    void SetContentBinary(const QByteArray &Value) override { m_content = Value; }
    bool CopyFrom(com::IDispatch *Source) override
    {
        // The bytes are replaced only after the base copy has succeeded, so a refused source
        // leaves the present content in place.
        if (!TPart::CopyFrom(Source))
            return false;
        m_content = com::queryAs<IAssemblyFile>(Source)->ContentBinary();
        return true;
    }

private:
    QByteArray m_content;
};

class TSQLContractMessage final : public Layer_IContractMessage<TPart<ISQLContractMessage>>
{
    TAMZO_KIND_OF(SQLContractMessage)
};

class TSQLStopword final : public Layer_ISQLStopWord<TPart<ISQLStopWord>>
{
    TAMZO_KIND_OF(SQLStopword)
};

class TSQLTablePartition final : public Layer_ISQLTablePartition<TPart<ISQLTablePartition>>
{
    TAMZO_KIND_OF(SQLTablePartition)
};

// ---- Schema objects -------------------------------------------------------------------------

// Sets the new object's ObjectType to its kind.
#define TAMZO_OBJECT_TYPE(Class, Type)                                                                   \
public:                                                                                                   \
    Class() { this->SetObjectType(Type); }

// A table owns its parts, its triggers and its full-text index, and hands out a small shared link
// through which others can refer to it without keeping it alive. dropLinks and afterCopy look
// after the pointers that lead from its foreign keys back to tables.
class TSQLTable final
    : public Layer_ISQLTable<Layer_ITable<Layer_IBaseObject<TBaseObject<ISQLTable, ITableLinkSource>>>>
{
    TAMZO_KIND_OF(SQLTable)
    TAMZO_OBJECT_TYPE(TSQLTable, 0)
public:
    ~TSQLTable() override
    {
        // The link can outlive the table, since others may share it. Clearing its pointer here
        // lets them find no table in place of a destroyed one. There is nothing to clear if the
        // link was never asked for.
        if (m_link)
            m_link->table = nullptr;
    }
    std::shared_ptr<TableLink> tableLink() override
    {
        // Made at the first request and then kept, so that those who ask share one link and the
        // destructor has just one pointer to clear.
        if (!m_link)
            m_link = std::make_shared<TableLink>(TableLink{this});
        return m_link;
    }

    com::ComPtr<IPropertyList> Columns() override { return partList(m_columns, ptColumn); }
    com::ComPtr<IPropertyList> Indexes() override { return partList(m_indexes, ptIndex); }
    com::ComPtr<IPropertyList> Constraints() override { return partList(m_constraints, ptConstraint); }
    com::ComPtr<IPropertyList> ForeignKeys() override { return partList(m_foreignKeys, ptForeignKey); }
    com::ComPtr<IPropertyList> TablePartitions() override { return partList(m_partitions, ptTablePartition); }
    // The 3 is the object type that TSQLTrigger sets for itself.
    com::ComPtr<IObjectList> Triggers() override { return objectList(m_triggers, 3); }
    com::ComPtr<IFullTextIndex> FullTextIndex() override
    {
        // Reading this property creates the index object when there is none yet, and later calls
        // return that same object. It is given the events the table has at that moment, so
        // Initialise should have run on the table before.
        if (!m_fullTextIndex) {
            m_fullTextIndex = com::makeObject<TSQLFullTextIndex, IFullTextIndex>();
            m_fullTextIndex->Initialise(m_events.get());
        }
        return m_fullTextIndex;
    }

protected:
    // Breaks the ties between the table and the objects it refers to. The members are tested
    // directly, not fetched through Triggers() or ForeignKeys(), so lists that were never made are
    // passed over.
    void dropLinks() override
    {
        if (m_triggers)
            m_triggers->Clear();
        if (!m_foreignKeys)
            return;
        // The keys stay in the list and lose just their table pointers; the count can therefore be
        // read once before the loop.
        for (int i = 0, n = m_foreignKeys->Count(); i < n; ++i) {
            com::ComPtr<com::IDispatch> item;
            m_foreignKeys->GetItem(i, item);
            if (const auto key = com::queryAs<IForeignKey>(item.get())) {
                // A key may still be held elsewhere after the table has gone, so it must not go on
                // pointing at it. The referenced table is let go at the same time.
                key->SetTable(nullptr);
                key->SetRefTable(nullptr);
            }
        }
    }
    void afterCopy(void *, bool deep) override
    {
        // A shallow copy leaves the keys alone. After a deep one they still name the source's
        // table as their owner, because TSQLForeignKey::CopyFrom takes over the source's pointers.
        if (!deep || !m_foreignKeys)
            return;
        for (int i = 0, n = m_foreignKeys->Count(); i < n; ++i) {
            com::ComPtr<com::IDispatch> item;
            m_foreignKeys->GetItem(i, item);
            // Only the owning side is corrected here; the referenced table stays what the key's
            // own copy made it.
            if (const auto key = com::queryAs<IForeignKey>(item.get()))
                key->SetTable(this);
        }
    }

private:
    com::ComPtr<IPropertyList> m_columns, m_indexes, m_constraints, m_foreignKeys, m_partitions;
    com::ComPtr<IObjectList> m_triggers;
    com::ComPtr<IFullTextIndex> m_fullTextIndex;
    std::shared_ptr<TableLink> m_link;
};

// A view is an object with code that can also carry indexes, triggers and a full-text index. It
// has no foreign keys, so it needs neither the table's link nor its correction after a copy.
class TSQLView final : public Layer_IView<TCodeObject<ISQLView>>
{
    TAMZO_KIND_OF(SQLView)
    TAMZO_OBJECT_TYPE(TSQLView, 1)
public:
    com::ComPtr<IPropertyList> Indexes() override { return partList(m_indexes, ptIndex); }
    com::ComPtr<IObjectList> Triggers() override { return objectList(m_triggers, 3); }
    com::ComPtr<IFullTextIndex> FullTextIndex() override
    {
        // Created on first reading and then kept, as for a table, with the events the view has at
        // that time.
        if (!m_fullTextIndex) {
            m_fullTextIndex = com::makeObject<TSQLFullTextIndex, IFullTextIndex>();
            m_fullTextIndex->Initialise(m_events.get());
        }
        return m_fullTextIndex;
    }

protected:
    // The triggers are the one list to let go here; when none was ever made there is nothing to
    // do.
    void dropLinks() override
    {
        if (m_triggers)
            m_triggers->Clear();
    }

private:
    com::ComPtr<IPropertyList> m_indexes;
    com::ComPtr<IObjectList> m_triggers;
    com::ComPtr<IFullTextIndex> m_fullTextIndex;
};

// A procedure holds its numbered versions as further objects of this same class, which is why its
// kind names itself as the entry of NumberedProcedures.
class TSQLStoredProcedure final : public Layer_IStoredProcedure<TCodeObject<ISQLStoredProcedure>>
{
    TAMZO_KIND_OF(SQLStoredProcedure)
    TAMZO_OBJECT_TYPE(TSQLStoredProcedure, 2)
public:
    com::ComPtr<IObjectList> NumberedProcedures() override { return objectList(m_numbered, 2); }
    // Builds a complete procedure that shares this one's events and options, then adds it to the
    // list. Its number is kept as its ID: number 2 becomes an object with ID 2 and the given text
    // as its definition.
    bool AddNumberedProcedure(int Number, const QString &Text) override
    {
        // Initialise comes before the values are set, so the new object has its events and options
        // by the time its fields change.
        auto procedure = com::makeObject<TSQLStoredProcedure, ISQLStoredProcedure>();
        procedure->Initialise(m_events.get(), m_options.get());
        procedure->SetID(Number);
        procedure->SetDefinition(Text);
        int index = 0;
        // The place in the list is of no use to the caller and is dropped; what is returned is
        // whether the list took the procedure.
        return NumberedProcedures()->Add(procedure.get(), index);
    }

private:
    com::ComPtr<IObjectList> m_numbered;
};

class TSQLUserFunction final : public Layer_ISQLUserFunction<Layer_IUserFunction<TCodeObject<ISQLUserFunction>>>
{
    TAMZO_KIND_OF(SQLUserFunction)
    TAMZO_OBJECT_TYPE(TSQLUserFunction, 4)
};

// Adds one flag to the code object. It is kept as a plain bool and starts as false.
class TSQLTrigger final : public Layer_ITrigger<TCodeObject<ISQLTrigger>>
{
    TAMZO_KIND_OF(SQLTrigger)
    TAMZO_OBJECT_TYPE(TSQLTrigger, 3)
public:
    com::WordBool Attached() override { return m_attached ? com::WordTrue : com::WordFalse; }
    // Nonzero values of whatever size count as true, and reading the flag back gives WordTrue, not
    // the number that was passed in.
    void SetAttached(com::WordBool Value) override { m_attached = Value != 0; }

private:
    bool m_attached = false;
};

// The layers common to objects that consist of a definition text, from the inside out: the object
// itself, the base definition, then the definition. Layers for a kind of its own go round this, as
// TSQLUDT does with Layer_IUDT.
template <class I>
using DefinitionObject = Layer_IDefinition<Layer_IBaseDefinition<Layer_IBaseObject<TBaseObject<I>>>>;

class TSQLDefault final : public DefinitionObject<ISQLDefault>
{
    TAMZO_KIND_OF(SQLDefault)
    TAMZO_OBJECT_TYPE(TSQLDefault, 5)
};

class TSQLRule final : public DefinitionObject<ISQLRule>
{
    TAMZO_KIND_OF(SQLRule)
    TAMZO_OBJECT_TYPE(TSQLRule, 6)
};

// A user type may own a table that describes its columns. Unlike a table's full-text index, that
// table isn't created by reading it: Table() stays null until CreateTableType has run.
class TSQLUDT final : public Layer_IUDT<DefinitionObject<ISQLUDT>>
{
    TAMZO_KIND_OF(SQLUDT)
    TAMZO_OBJECT_TYPE(TSQLUDT, 7)
public:
    com::ComPtr<ISQLTable> Table() override { return m_table; }
    bool CreateTableType(int ID, const QString &Name, const QString &Owner) override
    {
        // A type gets its table once. A second call answers false and leaves the existing table,
        // with its ID, name and owner, untouched.
        if (m_table)
            return false;
        m_table = com::makeObject<TSQLTable, ISQLTable>();
        // The table works with the type's own events and options, so the type must have been
        // initialised before this.
        m_table->Initialise(m_events.get(), m_options.get());
        m_table->SetID(ID);
        m_table->SetName(Name);
        m_table->SetOwner(Owner);
        return true;
    }

protected:
    void dropLinks() override
    {
        // The type keeps the table but takes the events and options away from it again, so that
        // the table doesn't go on referring to them.
        if (m_table)
            m_table->Initialise(nullptr, nullptr);
    }

private:
    com::ComPtr<ISQLTable> m_table;
};

// Keeps two binary blocks as members beside its fields, and copies them in afterCopy.
class TSQLDiagram final : public Layer_IDiagram<Layer_IBaseObject<TBaseObject<ISQLDiagram>>>
{
    TAMZO_KIND_OF(SQLDiagram)
    TAMZO_OBJECT_TYPE(TSQLDiagram, 12)
public:
    QByteArray DSRefBinary() override { return m_dsRef; }
    void SetDSRefBinary(const QByteArray &Value) override { m_dsRef = Value; }
    QByteArray SchemaBinary() override { return m_schema; }
    void SetSchemaBinary(const QByteArray &Value) override { m_schema = Value; }

protected:
    // The depth is ignored: the bytes are the diagram's own values and not sub-objects, so a
    // shallow copy takes them too.
    void afterCopy(void *source, bool) override
    {
        // The cast from void* is right only if the caller passes exactly an ISQLDiagram pointer. A
        // pointer to another base of the same object may have a different address and would be
        // misread.
        auto *diagram = static_cast<ISQLDiagram *>(source);
        m_dsRef = diagram->DSRefBinary();
        m_schema = diagram->SchemaBinary();
    }

private:
    QByteArray m_dsRef, m_schema;
};

class TSQLSynonym final : public Layer_ISynonym<Layer_IBaseDefinition<Layer_IBaseObject<TBaseObject<ISQLSynonym>>>>
{
    TAMZO_KIND_OF(SQLSynonym)
    TAMZO_OBJECT_TYPE(TSQLSynonym, 13)
};

// ---- Principals and security objects.

// A password for a new login or application role: 24 characters drawn
// from the system's random source, with upper- and lower-case letters,
// digits and symbols (no quote or bracket), so that it meets the server's
// password policy.
static QString randomPassword()
{
    static const char upper[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";
    static const char lower[] = "abcdefghijkmnopqrstuvwxyz";
    static const char digits[] = "23456789";
    static const char symbols[] = "!#$%*+-=?@^_~";
    static const char *const sets[] = {upper, lower, digits, symbols};
    QRandomGenerator *random = QRandomGenerator::system();
    QString password;
    for (int i = 0; i < 24; ++i) {
        // The first four characters take one from each set, which guarantees that all four classes
        // occur; the other twenty pick their set at random. Without the first four, a password
        // lacking a digit, say, could turn up now and then.
        const char *set = sets[i < 4 ? i : random->bounded(4)];
        // bounded(n) gives 0 to n - 1, so the closing null is never drawn: the eight digits give
        // an index from 0 to 7, '2' to '9'.
        password += QLatin1Char(set[random->bounded(int(std::strlen(set)))]);
    }
    // The four classes first, then shuffled.
    for (int i = int(password.size()) - 1; i > 0; --i)
        std::swap(password[i], password[random->bounded(i + 1)]);
    // By now the shuffle has gone from index 23 down to 1, swapping each place with one from 0 up
    // to and including itself. That gives every order the same chance, so the first four places no
    // longer tell the character class.
    return password;
}

// The layers of objects that have a base definition but not the further definition layer. The
// kinds built on it list TAMZO_FIELDS_IBaseDefinition among their rows.
template <class I>
using GeneralObject = Layer_IBaseDefinition<Layer_IBaseObject<TBaseObject<I>>>;

class TSQLCatalog final : public Layer_ICatalog<Layer_IBaseObject<TBaseObject<ISQLCatalog>>>
{
    TAMZO_KIND_OF(SQLCatalog)
    TAMZO_OBJECT_TYPE(TSQLCatalog, 11)
};

class TSQLLogin final : public Layer_ILogin<Layer_IBaseObject<TBaseObject<ISQLLogin>>>
{
    TAMZO_KIND_OF(SQLLogin)
    TAMZO_OBJECT_TYPE(TSQLLogin, 38)
public:
    // Replaces the present password and returns nothing; the new one is read back through the
    // password property.
    void GeneratePassword() override { SetPassword(randomPassword()); }
};

// A user owns a login object that is made when first asked for and shares the user's events and
// options.
class TSQLUser final : public Layer_IUser<GeneralObject<ISQLUser>>
{
    TAMZO_KIND_OF(SQLUser)
    TAMZO_OBJECT_TYPE(TSQLUser, 8)
public:
    com::ComPtr<ILogin> Login() override
    {
        // Reading the property is enough to create the login, so a caller can't tell from a null
        // pointer whether there is one. Later calls return the same object with whatever was set
        // on it.
        if (!m_login) {
            m_login = com::makeObject<TSQLLogin, ILogin>();
            m_login->Initialise(m_events.get(), m_options.get());
        }
        return m_login;
    }

protected:
    void dropLinks() override
    {
        // The login stays with the user but gives up its events and options. The member is tested
        // rather than Login(), which would create a login just to detach it.
        if (m_login)
            m_login->Initialise(nullptr, nullptr);
    }

private:
    com::ComPtr<ILogin> m_login;
};

class TSQLRole final : public Layer_IRole<GeneralObject<ISQLRole>>
{
    TAMZO_KIND_OF(SQLRole)
    TAMZO_OBJECT_TYPE(TSQLRole, 9)
public:
    // Another name for the Users value; nothing is stored separately, so the two can't differ.
    QString Members() override { return Users(); }
    void GeneratePassword() override { SetPassword(randomPassword()); }
};

class TSQLDBSchema final : public GeneralObject<ISQLDBSchema>
{
    TAMZO_KIND_OF(SQLDBSchema)
    TAMZO_OBJECT_TYPE(TSQLDBSchema, 23)
};

// Certificates and asymmetric keys keep their thumbprint's bytes besides
// its text.
template <class I>
class ThumbprintObject : public I
{
public:
    QByteArray ThumbprintBytes() override { return m_thumbprintBytes; }
    void SetThumbprintBytes(const QByteArray &Value) override { m_thumbprintBytes = Value; }

protected:
    // Protected, because the classes built on this template write it directly in their afterCopy.
    QByteArray m_thumbprintBytes;
};

class TSQLCertificate final : public ThumbprintObject<Layer_ICertificate<GeneralObject<ISQLCertificate>>>
{
    TAMZO_KIND_OF(SQLCertificate)
    TAMZO_OBJECT_TYPE(TSQLCertificate, 26)
protected:
    // The template can't do this copy itself, since the void pointer has to be cast to the
    // interface of the particular kind. The bytes are taken whatever the depth of the copy.
    void afterCopy(void *source, bool) override
    {
        m_thumbprintBytes = static_cast<ISQLCertificate *>(source)->ThumbprintBytes();
    }
};

class TSQLAsymmetricKey final : public ThumbprintObject<Layer_IAsymmetricKey<GeneralObject<ISQLAsymmetricKey>>>
{
    TAMZO_KIND_OF(SQLAsymmetricKey)
    TAMZO_OBJECT_TYPE(TSQLAsymmetricKey, 27)
protected:
    // The same step as for certificates, but with this kind's own interface in the cast;
    // exchanging the two would read the pointer as the wrong type.
    void afterCopy(void *source, bool) override
    {
        m_thumbprintBytes = static_cast<ISQLAsymmetricKey *>(source)->ThumbprintBytes();
    }
};

class TSQLSymmetricKey final : public Layer_ISymmetricKey<GeneralObject<ISQLSymmetricKey>>
{
    TAMZO_KIND_OF(SQLSymmetricKey)
    TAMZO_OBJECT_TYPE(TSQLSymmetricKey, 28)
};

// ---- Service Broker and event notifications.

class TSQLMessageType final : public Layer_IMessageType<GeneralObject<ISQLMessageType>>
{
    TAMZO_KIND_OF(SQLMessageType)
    TAMZO_OBJECT_TYPE(TSQLMessageType, 17)
};

// A contract has no layer of its own on top of the general ones; what sets it apart is its list of
// messages.
class TSQLContract final : public GeneralObject<ISQLContract>
{
    TAMZO_KIND_OF(SQLContract)
    TAMZO_OBJECT_TYPE(TSQLContract, 18)
public:
    com::ComPtr<IPropertyList> Messages() override { return partList(m_messages, ptContractMessage); }

private:
    com::ComPtr<IPropertyList> m_messages;
};

class TSQLQueue final : public Layer_IQueue<GeneralObject<ISQLQueue>>
{
    TAMZO_KIND_OF(SQLQueue)
    TAMZO_OBJECT_TYPE(TSQLQueue, 19)
};

class TSQLService final : public Layer_IService<GeneralObject<ISQLService>>
{
    TAMZO_KIND_OF(SQLService)
    TAMZO_OBJECT_TYPE(TSQLService, 20)
};

class TSQLRoute final : public Layer_IRoute<GeneralObject<ISQLRoute>>
{
    TAMZO_KIND_OF(SQLRoute)
    TAMZO_OBJECT_TYPE(TSQLRoute, 21)
};

class TSQLRemoteServiceBinding final : public Layer_IRemoteServiceBinding<GeneralObject<ISQLRemoteServiceBinding>>
{
    TAMZO_KIND_OF(SQLRemoteServiceBinding)
    TAMZO_OBJECT_TYPE(TSQLRemoteServiceBinding, 22)
};

class TSQLBrokerPriority final : public Layer_ISQLBrokerPriority<GeneralObject<ISQLBrokerPriority>>
{
    TAMZO_KIND_OF(SQLBrokerPriority)
    TAMZO_OBJECT_TYPE(TSQLBrokerPriority, 34)
};

class TSQLEventNotification final : public Layer_IEventNotification<GeneralObject<ISQLEventNotification>>
{
    TAMZO_KIND_OF(SQLEventNotification)
    TAMZO_OBJECT_TYPE(TSQLEventNotification, 29)
};

// ---- Other kinds.

class TSQLAssembly final : public Layer_IAssembly<GeneralObject<ISQLAssembly>>
{
    // The name also reaches the class table at the end of the file, where it picks the class ID,
    // the registered name and the maker.
    TAMZO_KIND_OF(SQLAssembly)
    TAMZO_OBJECT_TYPE(TSQLAssembly, 15)
public:
    com::ComPtr<IPropertyList> Files() override { return partList(m_files, ptAssemblyFile); }

private:
    com::ComPtr<IPropertyList> m_files;
};

class TSQLXMLSchemaCollection final : public Layer_IXMLSchemaCollection<GeneralObject<ISQLXMLSchemaCollection>>
{
    TAMZO_KIND_OF(SQLXMLSchemaCollection)
    TAMZO_OBJECT_TYPE(TSQLXMLSchemaCollection, 16)
};

class TSQLPartitionFunction final : public Layer_IPartitionFunction<GeneralObject<ISQLPartitionFunction>>
{
    TAMZO_KIND_OF(SQLPartitionFunction)
    TAMZO_OBJECT_TYPE(TSQLPartitionFunction, 24)
};

class TSQLPartitionScheme final : public Layer_IPartitionScheme<GeneralObject<ISQLPartitionScheme>>
{
    TAMZO_KIND_OF(SQLPartitionScheme)
    TAMZO_OBJECT_TYPE(TSQLPartitionScheme, 25)
};

// The words are entries of a part list. TSQLStopwordDictionary fills it through Stopwords(), and
// each entry says whether its word is added or dropped.
class TSQLStoplist final : public Layer_ISQLStoplist<GeneralObject<ISQLStoplist>>
{
    TAMZO_KIND_OF(SQLStoplist)
    TAMZO_OBJECT_TYPE(TSQLStoplist, 32)
public:
    com::ComPtr<IPropertyList> Stopwords() override { return partList(m_stopwords, ptStopword); }

private:
    com::ComPtr<IPropertyList> m_stopwords;
};

class TSQLPlanGuide final : public Layer_ISQLPlanGuide<GeneralObject<ISQLPlanGuide>>
{
    TAMZO_KIND_OF(SQLPlanGuide)
    TAMZO_OBJECT_TYPE(TSQLPlanGuide, 33)
};

// Not a schema object: the loader's full-text stopword dictionary. The
// words are held in the order they came, found through a hash of the
// case-folded word and its language; Prepare sorts the order the Write
// operations follow (word, then language).
class TSQLStopwordDictionary final : public com::ComObject<ISQLStopwordDictionary>
{
public:
    // The pointer is kept as it is, without a reference being held, so the events object must
    // outlive the writing of entries, which hands it on to each of them.
    void Initialise(IEvents *Events) override { m_events = Events; }
    bool Clear() override
    {
        // The three go together: the index and the order both hold positions in m_words and would
        // point at nothing if they were kept.
        m_words.clear();
        m_index.clear();
        m_order.clear();
        return true;
    }
    void GetCounts(int &MarkedCount, int &WordCount) override
    {
        // Counted afresh on each call, so the figures follow AddWord, Match and ResetMarks without
        // a counter to maintain.
        MarkedCount = int(std::count_if(m_words.cbegin(), m_words.cend(), [](const Word &w) { return w.marked; }));
        WordCount = int(m_words.size());
    }
    // Run on the old dictionary after the new one has been matched against it: the words still
    // without a mark weren't found in the new one, so they are written as dropped.
    bool WriteDrops(ISQLStoplist *Stoplist) override
    {
        return write(Stoplist, [](const Word &w) { return !w.marked; }, true);
    }
    // The counterpart of WriteDrops: it writes the marked words, as ones to be added and not
    // dropped.
    bool WriteAdds(ISQLStoplist *Stoplist) override
    {
        return write(Stoplist, [](const Word &w) { return w.marked; }, false);
    }
    // Marks add up over successive calls of Match, so they have to be cleared before the
    // dictionary is compared with another one.
    void ResetMarks() override
    {
        for (Word &w : m_words)
            w.marked = false;
    }
    bool AddWord(const QString &Word, int LanguageID) override
    {
        // An empty word is refused with false, whereas a repeated one below counts as success.
        if (Word.isEmpty())
            return false;
        // The key is folded but the stored word isn't. After "The", adding "the" for the same
        // language changes nothing and "The" is what gets written; the same word for another
        // language is a separate entry.
        const Key key{Word.toCaseFolded(), LanguageID};
        if (m_index.contains(key))
            return true;
        // The size before the append is the position the new word is about to take, so this line
        // has to stay ahead of push_back. The prepared order isn't extended, which write notices
        // by the differing sizes.
        m_index.insert(key, int(m_words.size()));
        m_words.push_back({Word, LanguageID, false});
        return true;
    }
    bool Prepare() override
    {
        // Sorts positions and not the words themselves, because the index refers to words by
        // position and moving them would make it wrong.
        m_order.resize(m_words.size());
        for (size_t i = 0; i < m_order.size(); ++i)
            m_order[i] = int(i);
        std::stable_sort(m_order.begin(), m_order.end(), [this](int a, int b) {
            // Letter case is ignored here as it is in the index. Words that compare as equal are
            // then ordered by their language number.
            const int byWord = QString::compare(m_words[a].word, m_words[b].word, Qt::CaseInsensitive);
            return byWord != 0 ? byWord < 0 : m_words[a].language < m_words[b].language;
        });
        return true;
    }
    // Compares this dictionary with Other in one pass: words missing from Other are written as
    // additions, and those found are marked in Other. With a and b here and b and c in Other, a is
    // written and b marked; Other->WriteDrops then writes c as dropped.
    bool Match(ISQLStopwordDictionary *Other, ISQLStoplist *Stoplist) override
    {
        // The comparison needs the other side's index and words, which the interface doesn't
        // offer, so both must be of this class. A null Other fails the cast as well and gives
        // false.
        auto *other = dynamic_cast<TSQLStopwordDictionary *>(Other);
        if (!other)
            return false;
        return write(Stoplist,
                     [other](const Word &w) {
                         // The key is built just as AddWord builds it; folding differently in one
                         // of the two places would make equal words miss each other.
                         const auto found = other->m_index.constFind(Key{w.word.toCaseFolded(), w.language});
                         if (found == other->m_index.cend())
                             return true;
                         // The test has this side effect by design. It relies on write asking
                         // about each word once, and on a missing stoplist being refused before
                         // the first question, so that nothing is marked in that case.
                         other->m_words[size_t(*found)].marked = true;
                         return false;
                     },
                     false);
    }
    bool WriteAll(ISQLStoplist *Stoplist) override
    {
        return write(Stoplist, [](const Word &) { return true; }, false);
    }

private:
    struct Word
    {
        QString word;
        int language;
        bool marked;
    };
    // Equality and hash cover the same two fields. That has to remain so if a field is added, or
    // equal keys could land in different places of the hash.
    struct Key
    {
        QString folded;
        int language;
        bool operator==(const Key &) const = default;
        friend size_t qHash(const Key &key, size_t seed = 0) { return qHashMulti(seed, key.folded, key.language); }
    };

    // Appends an entry for each word `take` answers true for, in the
    // prepared order (the order of adding when not prepared since).
    template <class Take>
    bool write(ISQLStoplist *stoplist, Take take, bool dropped)
    {
        if (!stoplist)
            return false;
        const com::ComPtr<IPropertyList> list = stoplist->Stopwords();
        if (!list)
            return false;
        // The sizes tell whether Prepare has run since the last added word: three words prepared
        // and a fourth added gives 3 against 4, and the order of adding is used. Clear empties
        // both, and an empty dictionary writes nothing and succeeds.
        const bool prepared = m_order.size() == m_words.size();
        for (size_t i = 0; i < m_words.size(); ++i) {
            const Word &w = m_words[prepared ? size_t(m_order[i]) : i];
            if (!take(w))
                continue;
            // Each word gets a new entry, initialised before its values are set. It carries the
            // word as it was first spelled, not the folded form.
            auto entry = com::makeObject<TSQLStopword, ISQLStopWord>();
            entry->Initialise(m_events);
            entry->SetWord(w.word);
            entry->SetLanguageID(w.language);
            entry->SetDropped(dropped ? com::WordTrue : com::WordFalse);
            int index = 0;
            // A refused entry ends the writing at once. Entries added before it stay in the
            // stoplist, so false doesn't mean that the list is unchanged.
            if (!list->Add(entry.get(), index))
                return false;
        }
        return true;
    }

    IEvents *m_events = nullptr;
    std::vector<Word> m_words;
    QHash<Key, int> m_index;
    std::vector<int> m_order;
};

// ---- Field tables -------------------------------------------------------------------------------

inline QString plain_Text(const QString &v) { return v; }
// The plain_ functions turn an interface's value into the field table's own form, and the value_
// functions turn it back. TAMZO_ROW_ picks one by pasting the field's type to the prefix, so a new
// field type needs both functions and a PlainArg_ alias.
inline int plain_Integer(int v) { return v; }
// Tests for nonzero instead of comparing with WordTrue, so that other nonzero values also read as
// true.
inline bool plain_Boolean(com::WordBool v) { return v != 0; }
inline QDateTime plain_DateTime(const QDateTime &v) { return v; }
using PlainArg_Text = const QString &;
using PlainArg_Integer = int;
using PlainArg_Boolean = bool;
using PlainArg_DateTime = const QDateTime &;
inline const QString &value_Text(const QString &v) { return v; }
inline int value_Integer(int v) { return v; }
// The way back writes just the two standard values, whatever number was read before.
inline com::WordBool value_Boolean(bool v) { return v ? com::WordTrue : com::WordFalse; }
inline const QDateTime &value_DateTime(const QDateTime &v) { return v; }

// One row of a field table; `I` is the kind's interface, in scope where
// the rows are listed.
#define TAMZO_ROW_(Type, Name, Form, Sql)                                                                \
    FieldDef{#Name, FieldType::Type, FieldForm::Form, Sql,                                                \
             {.Type = [](void *o) { return plain_##Type(static_cast<I *>(o)->Name()); }},                 \
             {.Type = [](void *o, PlainArg_##Type v) { static_cast<I *>(o)->Set##Name(value_##Type(v)); }}},
// The two forms differ in the Sql flag alone. Kinds that join a general layer with a SQL Server
// one, such as SQLColumn, use this form for the general fields and the other for the added ones.
#define TAMZO_ROW(Type, Name, Form) TAMZO_ROW_(Type, Name, Form, false)
#define TAMZO_SQL_ROW(Type, Name, Form) TAMZO_ROW_(Type, Name, Form, true)

// A child row; `I` as above.
#define TAMZO_CHILD(Name, Shape, Sql, Entry)                                                             \
    ChildDef{#Name, ChildDef::Shape, Sql,                                                                 \
             [](void *o) { return com::ComPtr<com::IUnknown>(static_cast<I *>(o)->Name()); }, &kind_##Entry},

template <class I, class Impl>
KindInfo makeKind(const char *name, const com::Guid &classId, int objectType, std::span<const FieldDef> fields,
                  std::span<const ChildDef> children)
{
    KindInfo kind{name, classId, I::iid, objectType, fields, children,
                  [](void *o) -> com::IUnknown * { return static_cast<I *>(o); }, com::makerOf<Impl>(), nullptr,
                  nullptr};
    // Objects and parts have different signatures for Initialise and CopyFrom, and if constexpr
    // compiles only the branch that fits I. Callers can thus use the same pair of functions for
    // both.
    if constexpr (std::is_base_of_v<IBaseObject, I>) {
        kind.initialise = [](void *o, IEvents *events, com::IDispatch *options) {
            static_cast<I *>(o)->Initialise(events, options);
        };
        // Copying through the description is always deep for an object.
        kind.copyFrom = [](void *o, com::IDispatch *source) { return static_cast<I *>(o)->CopyFrom(source, true); };
    } else {
        // Parts take no options, so the argument is accepted and ignored.
        kind.initialise = [](void *o, IEvents *events, com::IDispatch *) { static_cast<I *>(o)->Initialise(events); };
        kind.copyFrom = [](void *o, com::IDispatch *source) { return static_cast<I *>(o)->CopyFrom(source); };
    }
    return kind;
}

// A kind: its function, its interface `I` and class, its TObjectType (-1
// for parts), then the field rows and the child rows.
#define TAMZO_KIND(Class, Interface, ObjectType, FieldRows, ChildRows)                                    \
    const KindInfo &kind_##Class()                                                                        \
    {                                                                                                     \
        using I = Interface;                                                                              \
        static const FieldDef fields[] = {FieldRows};                                                     \
        static const ChildDef children[] = {ChildRows ChildDef{}};                                        \
        static const KindInfo kind = makeKind<I, T##Class>(#Class, catalogue::CLASS_##Class, ObjectType, fields, \
                                                           std::span(children, std::size(children) - 1)); \
        return kind;                                                                                      \
    }
// Keeps a group of rows together as one macro argument. Parentheses protect commas from being
// taken as separators but braces don't, so a row written out as ChildDef{...}, as for SQLUDT,
// needs this wrapping.
#define TAMZO_ROWS(...) __VA_ARGS__
// A TAMZO_CHILD row ends with its own comma, so rows are put side by side without separators. A
// row stores the address of its entry's kind function and doesn't call it, which lets
// SQLStoredProcedure name itself as an entry without running into its own initialisation.
#define TAMZO_OBJECT_CHILDREN                                                                            \
    TAMZO_CHILD(Properties, PartList, false, SQLExtendedProperty)                                         \
    TAMZO_CHILD(Permissions, PartList, false, SQLPermission)
// Kinds with code list their dependencies too, after the properties and permissions.
#define TAMZO_CODE_CHILDREN TAMZO_OBJECT_CHILDREN TAMZO_CHILD(Dependencies, PartList, false, SQLDependency)
// The order of the layers here is the order of the fields in the table, so moving one changes the
// layout for each kind that uses the macro.
#define TAMZO_DEFINITION_ROWS                                                                            \
    TAMZO_FIELDS_IBaseObject(TAMZO_ROW) TAMZO_FIELDS_IBaseDefinition(TAMZO_ROW) TAMZO_FIELDS_IDefinition(TAMZO_ROW)
#define TAMZO_CODE_ROWS TAMZO_DEFINITION_ROWS TAMZO_FIELDS_IComplexDefinition(TAMZO_ROW)
// Stops short of the IDefinition fields, for kinds that have no such layer and for SQLUDT, which
// has the layer but leaves its fields out.
#define TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_IBaseObject(TAMZO_ROW) TAMZO_FIELDS_IBaseDefinition(TAMZO_ROW)

// ---- Parts.
TAMZO_KIND(SQLColumn, ISQLColumn, -1,
           TAMZO_ROWS(TAMZO_FIELDS_IColumn(TAMZO_ROW) TAMZO_FIELDS_ISQLColumn(TAMZO_SQL_ROW)), )
TAMZO_KIND(SQLConstraintCol, ISQLConstraintCol, -1, TAMZO_ROWS(TAMZO_FIELDS_IConstraintCol(TAMZO_ROW)), )
TAMZO_KIND(SQLConstraint, ISQLConstraint, -1, TAMZO_ROWS(TAMZO_FIELDS_IConstraint(TAMZO_ROW)),
           TAMZO_CHILD(Columns, PartList, false, SQLConstraintCol))
TAMZO_KIND(SQLIndex, ISQLIndex, -1, TAMZO_ROWS(TAMZO_FIELDS_IIndex(TAMZO_ROW) TAMZO_FIELDS_ISQLIndex(TAMZO_SQL_ROW)),
           TAMZO_CHILD(Columns, PartList, false, SQLConstraintCol))
TAMZO_KIND(SQLForeignKey, ISQLForeignKey, -1, TAMZO_ROWS(TAMZO_FIELDS_IForeignKey(TAMZO_ROW)),
           TAMZO_CHILD(Columns, PartList, false, SQLConstraintCol)
               TAMZO_CHILD(References, PartList, false, SQLConstraintCol))
TAMZO_KIND(SQLPermission, ISQLPermission, -1, TAMZO_ROWS(TAMZO_FIELDS_IPermission(TAMZO_ROW)), )
TAMZO_KIND(SQLExtendedProperty, ISQLExtendedProperty, -1, TAMZO_ROWS(TAMZO_FIELDS_IExtendedProperty(TAMZO_ROW)), )
TAMZO_KIND(SQLFullTextColumn, ISQLFullTextColumn, -1, TAMZO_ROWS(TAMZO_FIELDS_IFullTextColumn(TAMZO_ROW)), )
TAMZO_KIND(SQLDependency, ISQLDependency, -1, TAMZO_ROWS(TAMZO_FIELDS_IDependency(TAMZO_ROW)), )
TAMZO_KIND(SQLFullTextIndex, ISQLFullTextIndex, -1,
           TAMZO_ROWS(TAMZO_FIELDS_IFullTextIndex(TAMZO_ROW) TAMZO_FIELDS_ISQLFullTextIndex(TAMZO_SQL_ROW)),
           TAMZO_CHILD(FullTextColumns, PartList, false, SQLFullTextColumn))
TAMZO_KIND(SQLAssemblyFile, ISQLAssemblyFile, -1, TAMZO_ROWS(TAMZO_FIELDS_IAssemblyFile(TAMZO_ROW)), )
TAMZO_KIND(SQLContractMessage, ISQLContractMessage, -1, TAMZO_ROWS(TAMZO_FIELDS_IContractMessage(TAMZO_ROW)), )
TAMZO_KIND(SQLStopword, ISQLStopWord, -1, TAMZO_ROWS(TAMZO_FIELDS_ISQLStopWord(TAMZO_ROW)), )
TAMZO_KIND(SQLTablePartition, ISQLTablePartition, -1, TAMZO_ROWS(TAMZO_FIELDS_ISQLTablePartition(TAMZO_ROW)), )

// ---- Schema objects.
TAMZO_KIND(SQLTable, ISQLTable, 0,
           TAMZO_ROWS(TAMZO_FIELDS_IBaseObject(TAMZO_ROW) TAMZO_FIELDS_ITable(TAMZO_ROW)
                          TAMZO_FIELDS_ISQLTable(TAMZO_SQL_ROW)),
           TAMZO_CHILD(Columns, PartList, false, SQLColumn) TAMZO_CHILD(Indexes, PartList, false, SQLIndex)
               TAMZO_CHILD(Constraints, PartList, false, SQLConstraint)
                   TAMZO_CHILD(ForeignKeys, PartList, false, SQLForeignKey) TAMZO_OBJECT_CHILDREN
                       TAMZO_CHILD(FullTextIndex, Object, true, SQLFullTextIndex)
                           TAMZO_CHILD(TablePartitions, PartList, true, SQLTablePartition))
TAMZO_KIND(SQLView, ISQLView, 1, TAMZO_ROWS(TAMZO_CODE_ROWS TAMZO_FIELDS_IView(TAMZO_ROW)),
           TAMZO_CODE_CHILDREN TAMZO_CHILD(Indexes, PartList, false, SQLIndex)
               TAMZO_CHILD(FullTextIndex, Object, true, SQLFullTextIndex))
TAMZO_KIND(SQLStoredProcedure, ISQLStoredProcedure, 2,
           TAMZO_ROWS(TAMZO_CODE_ROWS TAMZO_FIELDS_IStoredProcedure(TAMZO_ROW)),
           TAMZO_CODE_CHILDREN TAMZO_CHILD(NumberedProcedures, ObjectList, true, SQLStoredProcedure))
TAMZO_KIND(SQLTrigger, ISQLTrigger, 3, TAMZO_ROWS(TAMZO_CODE_ROWS TAMZO_FIELDS_ITrigger(TAMZO_ROW)),
           TAMZO_CODE_CHILDREN)
TAMZO_KIND(SQLUserFunction, ISQLUserFunction, 4,
           TAMZO_ROWS(TAMZO_CODE_ROWS TAMZO_FIELDS_IUserFunction(TAMZO_ROW)
                          TAMZO_FIELDS_ISQLUserFunction(TAMZO_SQL_ROW)),
           TAMZO_CODE_CHILDREN)
TAMZO_KIND(SQLDefault, ISQLDefault, 5, TAMZO_ROWS(TAMZO_DEFINITION_ROWS), TAMZO_OBJECT_CHILDREN)
TAMZO_KIND(SQLRule, ISQLRule, 6, TAMZO_ROWS(TAMZO_DEFINITION_ROWS), TAMZO_OBJECT_CHILDREN)
// A type writes the definition text but not the rest of the definition
// layer.
TAMZO_KIND(SQLUDT, ISQLUDT, 7, TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_IUDT(TAMZO_ROW)),
           TAMZO_ROWS(ChildDef{"Table", ChildDef::Object, true,
                               [](void *o) { return com::ComPtr<com::IUnknown>(static_cast<I *>(o)->Table()); },
                               &kind_SQLTable,
                               [](void *o) {
                                   // The result can be ignored: false means that the type already
                                   // has a table, and the next line then returns that one.
                                   static_cast<I *>(o)->CreateTableType(0, QString(), QString());
                                   return com::ComPtr<com::IUnknown>(static_cast<I *>(o)->Table());
                               }},
                      TAMZO_OBJECT_CHILDREN))
TAMZO_KIND(SQLDiagram, ISQLDiagram, 12,
           TAMZO_ROWS(TAMZO_FIELDS_IBaseObject(TAMZO_ROW) TAMZO_FIELDS_IDiagram(TAMZO_ROW)), )
TAMZO_KIND(SQLSynonym, ISQLSynonym, 13, TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_ISynonym(TAMZO_ROW)),
           TAMZO_OBJECT_CHILDREN)

#define TAMZO_PROPERTIES_CHILD TAMZO_CHILD(Properties, PartList, false, SQLExtendedProperty)

// ---- Principals and security objects.
TAMZO_KIND(SQLCatalog, ISQLCatalog, 11, TAMZO_ROWS(TAMZO_FIELDS_IBaseObject(TAMZO_ROW) TAMZO_FIELDS_ICatalog(TAMZO_ROW)),
           TAMZO_CHILD(Permissions, PartList, false, SQLPermission))
TAMZO_KIND(SQLLogin, ISQLLogin, 38, TAMZO_ROWS(TAMZO_FIELDS_IBaseObject(TAMZO_ROW) TAMZO_FIELDS_ILogin(TAMZO_ROW)), )
TAMZO_KIND(SQLUser, ISQLUser, 8, TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_IUser(TAMZO_ROW)),
           TAMZO_OBJECT_CHILDREN TAMZO_CHILD(Login, Object, true, SQLLogin))
TAMZO_KIND(SQLRole, ISQLRole, 9, TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_IRole(TAMZO_ROW)),
           TAMZO_OBJECT_CHILDREN)
TAMZO_KIND(SQLDBSchema, ISQLDBSchema, 23, TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS), TAMZO_OBJECT_CHILDREN)
TAMZO_KIND(SQLCertificate, ISQLCertificate, 26,
           TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_ICertificate(TAMZO_ROW)), TAMZO_OBJECT_CHILDREN)
TAMZO_KIND(SQLAsymmetricKey, ISQLAsymmetricKey, 27,
           TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_IAsymmetricKey(TAMZO_ROW)), TAMZO_OBJECT_CHILDREN)
TAMZO_KIND(SQLSymmetricKey, ISQLSymmetricKey, 28,
           TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_ISymmetricKey(TAMZO_ROW)), TAMZO_OBJECT_CHILDREN)

// ---- Service Broker and event notifications.
TAMZO_KIND(SQLMessageType, ISQLMessageType, 17,
           TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_IMessageType(TAMZO_ROW)), TAMZO_OBJECT_CHILDREN)
TAMZO_KIND(SQLContract, ISQLContract, 18, TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS),
           TAMZO_OBJECT_CHILDREN TAMZO_CHILD(Messages, PartList, false, SQLContractMessage))
TAMZO_KIND(SQLQueue, ISQLQueue, 19, TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_IQueue(TAMZO_ROW)),
           TAMZO_OBJECT_CHILDREN)
TAMZO_KIND(SQLService, ISQLService, 20, TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_IService(TAMZO_ROW)),
           TAMZO_OBJECT_CHILDREN)
TAMZO_KIND(SQLRoute, ISQLRoute, 21, TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_IRoute(TAMZO_ROW)),
           TAMZO_OBJECT_CHILDREN)
TAMZO_KIND(SQLRemoteServiceBinding, ISQLRemoteServiceBinding, 22,
           TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_IRemoteServiceBinding(TAMZO_ROW)), TAMZO_OBJECT_CHILDREN)
// A broker priority writes its definition text after its own values.
TAMZO_KIND(SQLBrokerPriority, ISQLBrokerPriority, 34,
           TAMZO_ROWS(TAMZO_FIELDS_IBaseObject(TAMZO_ROW) TAMZO_FIELDS_ISQLBrokerPriority(TAMZO_ROW)
                          TAMZO_FIELDS_IBaseDefinition(TAMZO_ROW)),
           TAMZO_PROPERTIES_CHILD)
TAMZO_KIND(SQLEventNotification, ISQLEventNotification, 29,
           TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_IEventNotification(TAMZO_ROW)), TAMZO_PROPERTIES_CHILD)

// ---- Other kinds.
TAMZO_KIND(SQLAssembly, ISQLAssembly, 15, TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_IAssembly(TAMZO_ROW)),
           TAMZO_OBJECT_CHILDREN TAMZO_CHILD(Files, PartList, false, SQLAssemblyFile))
TAMZO_KIND(SQLXMLSchemaCollection, ISQLXMLSchemaCollection, 16,
           TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_IXMLSchemaCollection(TAMZO_ROW)), TAMZO_OBJECT_CHILDREN)
TAMZO_KIND(SQLPartitionFunction, ISQLPartitionFunction, 24,
           TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_IPartitionFunction(TAMZO_ROW)), TAMZO_PROPERTIES_CHILD)
TAMZO_KIND(SQLPartitionScheme, ISQLPartitionScheme, 25,
           TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_IPartitionScheme(TAMZO_ROW)), TAMZO_PROPERTIES_CHILD)
TAMZO_KIND(SQLStoplist, ISQLStoplist, 32, TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_ISQLStoplist(TAMZO_ROW)),
           TAMZO_CHILD(Stopwords, PartList, false, SQLStopword) TAMZO_PROPERTIES_CHILD)
TAMZO_KIND(SQLPlanGuide, ISQLPlanGuide, 33,
           TAMZO_ROWS(TAMZO_BASE_DEFINITION_ROWS TAMZO_FIELDS_ISQLPlanGuide(TAMZO_ROW)), TAMZO_PROPERTIES_CHILD)

// ---- The list of kinds and the class rows ----------------------------------------------------------

std::span<const KindInfo *const> allKinds()
{
// Calls the kind function and takes the address of the description it returns, unlike a child row,
// which stores the function itself.
#define TAMZO_KIND_POINTER(Class) &kind_##Class(),
    // Filled at the first call, which builds the descriptions that haven't been built yet. They
    // are static objects inside their functions, so the pointers stay valid for the callers.
    static const KindInfo *const kinds[] = {TAMZO_MODEL_KINDS(TAMZO_KIND_POINTER)};
    return kinds;
}

// Finds the kind of a list's entries from its type number. The cases are written by hand, so a
// kind added to TAMZO_MODEL_KINDS appears in allKinds and the class table by itself but needs a
// case here as well.
const KindInfo *kindOfListType(int listType)
{
    // Only the low seven bits count: 131 is 128 + 3 and gives the trigger kind just as 3 does. A
    // type of -1 becomes 127, which has no case and gives null.
    switch (listType & 0x7F) {
    case 0: return &kind_SQLTable();
    case 1: return &kind_SQLView();
    case 2: return &kind_SQLStoredProcedure();
    case 3:
    // Two list types share the trigger kind, though the trigger object itself always starts with
    // type 3.
    case 14: return &kind_SQLTrigger();
    case 4: return &kind_SQLUserFunction();
    case 5: return &kind_SQLDefault();
    case 6: return &kind_SQLRule();
    case 7: return &kind_SQLUDT();
    case 8: return &kind_SQLUser();
    case 9: return &kind_SQLRole();
    // The one case whose kind is a part: its description carries the object type -1, so the number
    // can't be found by searching the kinds for it.
    case 10: return &kind_SQLExtendedProperty();
    case 11: return &kind_SQLCatalog();
    case 12: return &kind_SQLDiagram();
    case 13: return &kind_SQLSynonym();
    case 15: return &kind_SQLAssembly();
    case 16: return &kind_SQLXMLSchemaCollection();
    case 17: return &kind_SQLMessageType();
    case 18: return &kind_SQLContract();
    case 19: return &kind_SQLQueue();
    case 20: return &kind_SQLService();
    case 21: return &kind_SQLRoute();
    case 22: return &kind_SQLRemoteServiceBinding();
    case 23: return &kind_SQLDBSchema();
    case 24: return &kind_SQLPartitionFunction();
    case 25: return &kind_SQLPartitionScheme();
    case 26: return &kind_SQLCertificate();
    case 27: return &kind_SQLAsymmetricKey();
    case 28: return &kind_SQLSymmetricKey();
    case 29: return &kind_SQLEventNotification();
    case 32: return &kind_SQLStoplist();
    case 33: return &kind_SQLPlanGuide();
    case 34: return &kind_SQLBrokerPriority();
    case 38: return &kind_SQLLogin();
    // Numbers without a case, such as 30 or 35, give null, so callers have to test the result.
    default: return nullptr;
    }
}

} // namespace tamzo::model

namespace tamzo {

// Declared here because the root object's class is defined in another source file; its maker is
// all the table below needs.
com::ObjectMaker schemaRootMaker(); // schemaroot.cpp

// Lists the classes that can be created by class ID: the schema root, the kinds of the model, and
// the stopword dictionary, which has no kind and is therefore added by hand.
std::span<const com::ServerClass> schemaModelClasses()
{
    using namespace model;
// Ends with a comma so that the rows can follow one another in the table. T##Class is found
// through the using directive above, as the classes live in the model namespace.
#define TAMZO_CLASS_ROW(Class) {catalogue::CLASS_##Class, #Class, com::makerOf<T##Class>()},
    static const com::ServerClass rows[] = {
        {catalogue::CLASS_SQLSchema, "SQLSchema", schemaRootMaker()},
        TAMZO_MODEL_KINDS(TAMZO_CLASS_ROW)
        {catalogue::CLASS_SQLStopwordDictionary, "SQLStopwordDictionary", com::makerOf<TSQLStopwordDictionary>()},
    };
    // The rows are static, so the returned span stays valid after the call and later calls give
    // the same table.
    return rows;
}

// Registering and revoking work from the same table, so what the one enters is exactly what the
// other is asked to take out.
void registerSchemaModelClassesInProcess() { com::registerClassesInProcess(schemaModelClasses()); }
void revokeSchemaModelClassesInProcess() { com::revokeClassesInProcess(schemaModelClasses()); }

} // namespace tamzo
