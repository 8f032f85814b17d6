#pragma once
// What the SQL Server 2008 scripter tests share: a scripter over a
// recording events object, a real options object with a fixed header
// template and two schemas; names ("labels") for the objects a test hands
// in, so that what a writer or converter received reads as text; a
// converter double that logs each call, copies the object into a new one
// of its class (labelled "c" + the source's label) or fails on chosen
// members; compared pairs of the engine's classes with their sub-lists; a
// watch over the work lists a scripter makes; and whole-text comparison
// with CR and LF shown.

#include "sql2008scripter.h"

#include "definitiontexts.h"
#include "iconverter.h"
#include "ioptions.h"
#include "iwarnings.h"
#include "pairs.h"

#include "testsupport/recordingevents.h"
#include "testsupport/sametext.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tamzo::script::testing {

using com::ComPtr;

#define EXPECT_SAME_TEXT(actual, expected) EXPECT_TRUE(::tamzo::testing::sameText(actual, expected))

// Each line followed by CR LF.
QString crlf(const QStringList &Lines);

// The file Name of the golden folder Folder, read as it is stored (CR LF
// kept); a missing one fails the test and reads as empty.
QString goldenFile(const char *Folder, const QString &Name);

// Names of the objects of a test, by object identity; "-" for null, "?"
// for an object without a name.
class Labels
{
public:
    template <class T>
    void set(T *Object, const QString &Name)
    {
        m_names.insert(identity(Object), Name);
    }
    template <class T>
    void set(const ComPtr<T> &Object, const QString &Name)
    {
        set(Object.get(), Name);
    }
    template <class T>
    QString of(T *Object) const
    {
        return Object ? m_names.value(identity(Object), QStringLiteral("?")) : QStringLiteral("-");
    }

private:
    template <class T>
    static const void *identity(T *Object)
    {
        return com::queryAs<com::IUnknown>(Object).get();
    }
    QHash<const void *, QString> m_names;
};

// A converter that logs "<side> <member>(<arguments>)" per call (objects
// by label, ConvertOnly as 1 or 0, the owner mode as its number) and
// answers a new copy of the object, or false for the members in failOn.
class ConverterDouble final : public com::ComObject<IConverter>
{
public:
    ConverterDouble(QString Side, std::shared_ptr<Labels> Names, std::shared_ptr<QStringList> Log)
        : side(std::move(Side)), labels(std::move(Names)), log(std::move(Log))
    {
    }

    void Initialise(IEvents *, IOptions *, ICompareSettings *, ISchema *) override {}

#define TAMZO_DOUBLE_Copy(Member, Type)                                                                 \
    bool Member(Type *Object, ComPtr<Type> &NewObject) override                                         \
    {                                                                                                   \
        return convert(#Member, Object, {labels->of(Object)}, NewObject);                               \
    }
#define TAMZO_DOUBLE_Pair(Member, Type)                                                                 \
    bool Member(Type *Object, Type *OtherObject, ComPtr<Type> &NewObject) override                      \
    {                                                                                                   \
        return convert(#Member, Object, {labels->of(Object), labels->of(OtherObject)}, NewObject);      \
    }
#define TAMZO_DOUBLE_Text(Member, Type)                                                                 \
    bool Member(Type *Object, Type *OtherObject, ComPtr<Type> &NewObject, bool ConvertOnly) override    \
    {                                                                                                   \
        return convert(#Member, Object, {labels->of(Object), labels->of(OtherObject), flag(ConvertOnly)}, \
                       NewObject);                                                                      \
    }
#define TAMZO_DOUBLE_Owned(Member, Type)                                                                \
    bool Member(Type *Object, Type *OtherObject, ComPtr<Type> &NewObject, bool ConvertOnly, int OwnerMode) \
        override                                                                                        \
    {                                                                                                   \
        return convert(#Member, Object,                                                                 \
                       {labels->of(Object), labels->of(OtherObject), flag(ConvertOnly),                 \
                        QString::number(OwnerMode)},                                                    \
                       NewObject);                                                                      \
    }
#define TAMZO_DOUBLE_CopyText(Member, Type)                                                             \
    bool Member(Type *Object, ComPtr<Type> &NewObject, bool ConvertOnly) override                       \
    {                                                                                                   \
        return convert(#Member, Object, {labels->of(Object), flag(ConvertOnly)}, NewObject);            \
    }
#define TAMZO_DOUBLE_Rules(Member, Type)                                                                \
    bool Member() override { return false; }
#define TAMZO_DOUBLE_MEMBER(Form, Member, Type) TAMZO_DOUBLE_##Form(Member, Type)
    TAMZO_CONVERTER_MEMBERS(TAMZO_DOUBLE_MEMBER)
#undef TAMZO_DOUBLE_MEMBER
#undef TAMZO_DOUBLE_Copy
#undef TAMZO_DOUBLE_Pair
#undef TAMZO_DOUBLE_Text
#undef TAMZO_DOUBLE_Owned
#undef TAMZO_DOUBLE_CopyText
#undef TAMZO_DOUBLE_Rules

    QSet<QString> failOn; // members that answer false
    // Only the call numbered failAt (from 1) of a member in failOnce fails.
    QString failOnce;
    int failAt = 0;

private:
    static QString flag(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }
    // A new object of the class of Object, copied from it.
    ComPtr<com::IUnknown> copyOf(com::IUnknown *Object) const;

    template <class T>
    bool convert(const char *Member, T *Object, const QStringList &Args, ComPtr<T> &NewObject)
    {
        const QString member = QString::fromLatin1(Member);
        *log << side + u' ' + member + u'(' + Args.join(QStringLiteral(", ")) + u')';
        if (failOn.contains(member) || (member == failOnce && ++m_calls == failAt))
            return false;
        const ComPtr<com::IUnknown> made = copyOf(Object);
        NewObject = made.query<T>();
        labels->set(made, u'c' + labels->of(Object));
        return NewObject != nullptr;
    }

    QString side;
    std::shared_ptr<Labels> labels;
    std::shared_ptr<QStringList> log;
    int m_calls = 0;
};

// Registers the shared lists, the schema model and the options in process
// (once).
void registerTestClasses();

// ---- model objects ----
// A new object of the kind a root list of ObjectType holds, as T.
ComPtr<com::IUnknown> newObjectOfList(int ObjectType);
template <class T>
ComPtr<T> newObject(int ObjectType)
{
    return newObjectOfList(ObjectType).query<T>();
}
// A view, procedure, function or trigger (Kind) as the loader keeps it:
// Text wrapped in the SET batches of the settings that are off.
template <class T = IComplexDefinition>
ComPtr<T> storedCode(int Kind, const QString &Owner, const QString &Name, const QString &Text, bool Quoted = true,
                     bool AnsiNulls = true)
{
    const ComPtr<T> o = newObject<T>(Kind == otDDLTrigger ? otTrigger : Kind);
    o->SetObjectType(Kind);
    o->SetOwner(Owner);
    o->SetName(Name);
    o->SetQuoted(Quoted ? com::WordTrue : com::WordFalse);
    o->SetAnsiNulls(AnsiNulls ? com::WordTrue : com::WordFalse);
    o->SetDefinition(definitions::wrapInSettings(Text, AnsiNulls, Quoted).text);
    return o;
}
// A compared pair of the engine's class for ObjectType.
ComPtr<IBaseCompare> newPair(int ObjectType, com::IDispatch *Left, com::IDispatch *Right, int FixStatus);
// A comparison list of pairs.
ComPtr<IComparisonList> newComparisons(const QList<ComPtr<IBaseCompare>> &Pairs);
// A compared pair of the engine's class for the kind of a part (index,
// constraint, full-text index ...), told by Left or else Right.
ComPtr<IBaseCompare> newPartPair(com::IDispatch *Left, com::IDispatch *Right, int FixStatus);
// Makes FullText (one of newPartPair's) the full-text index pair of
// TablePair (one of newPair's).
void setFullTextPair(IBaseCompare *TablePair, IBaseCompare *FullText);
// Gives TypePair (one of newPair's of otUDT) a pair of the two table
// types' tables with Status (0: the tables are the same).
void setTableTypePair(IBaseCompare *TypePair, int Status);
// Appends Pairs to one of Pair's sub-lists (diff::slProperties,
// diff::slPermissions, diff::slMessages ...); Pair is one of newPair's.
void addSubPairs(IBaseCompare *Pair, diff::Slot Slot, const QList<ComPtr<IBaseCompare>> &Pairs);

// While it lives, the class PropertyList (the scripter's work lists) is
// served by a wrapper over the shared list that keeps count: lists made,
// lists still alive, lists released while still holding entries, and the
// kind each was initialised with. failCreationAt makes the creation of
// that number (from 1) fail; refuseAdds makes every list refuse entries.
class WorkListWatch
{
public:
    WorkListWatch();
    ~WorkListWatch();
    WorkListWatch(const WorkListWatch &) = delete;
    WorkListWatch &operator=(const WorkListWatch &) = delete;

    struct State
    {
        int made = 0;
        int alive = 0;
        int releasedHoldingEntries = 0;
        QList<int> kinds;
        int failCreationAt = 0;
        bool refuseAdds = false;
    };
    State &state() { return *m_state; }

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
// A shared property list holding Items.
ComPtr<IPropertyList> newPropertyList(const QList<ComPtr<com::IDispatch>> &Items);
// An extended property given to On: its parent On's owner and name with
// ParentType ("PARTITION FUNCTION" ...).
inline ComPtr<IExtendedProperty> addProperty(IBaseObject *On, const QString &ParentType, const QString &Name,
                                             const QString &Value)
{
    const ComPtr<IExtendedProperty> p = newObject<IExtendedProperty>(otDB);
    p->SetPropName(Name);
    p->SetPropValue(Value);
    p->SetParentOwner(On->Owner());
    p->SetParentType(ParentType);
    p->SetParent(On->Name());
    int at = 0;
    On->Properties()->Add(p.get(), at);
    return p;
}

// ---- whole object scripts as the fixture writes them ----

inline const QStringList kTransactionLines = {"BEGIN TRANSACTION", "GO", "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE",
                                             "GO", ""};
inline const QStringList kSetOptionLines = {
    "",
    "SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, QUOTED_IDENTIFIER, CONCAT_NULL_YIELDS_NULL ON",
    "GO",
    "",
    "SET NUMERIC_ROUNDABORT OFF",
    "GO",
    ""};
// The transaction guard's lines.
inline const QStringList kGuardLines = {"IF @@ERROR <> 0", "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION", "GO", "",
                                       "IF @@TRANCOUNT = 1"};

// The lines of a whole object script header: the configured header (the
// fixture's template), the transaction, the progress line ("PRINT '" +
// Progress + "'"), the SET batches.
inline QStringList headerLines(const QString &Action, const QString &ObjectType, const QString &ObjectName,
                               const QString &Database, const QString &Progress, bool Transaction = true,
                               bool SetOptions = true)
{
    QStringList lines = {"-- " + Action + u' ' + ObjectType + u' ' + ObjectName + " on " + Database,
                         "-- ** Script Begin **"};
    if (Transaction)
        lines << kTransactionLines;
    lines << "PRINT '" + Progress + u'\'' << "GO";
    if (SetOptions)
        lines << kSetOptionLines;
    return lines;
}
// The lines of a footer: an empty line, then with Transaction the
// commit on success ("PRINT '" + Success + "'") and the rollback
// ("PRINT '" + Failure + "'"), without it the success line and GO.
inline QStringList footerLines(const QString &Success, const QString &Failure, bool Transaction = true)
{
    if (!Transaction)
        return {"", "PRINT '" + Success + u'\'', "GO"};
    return {"",
            "IF @@ERROR <> 0",
            "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION",
            "GO",
            "",
            "IF @@TRANCOUNT = 1",
            "BEGIN",
            "   PRINT '" + Success + u'\'',
            "   COMMIT TRANSACTION",
            "END ELSE",
            "BEGIN",
            "   PRINT '" + Failure + u'\'',
            "END",
            "GO"};
}

// A guarded statement: the guard's lines, Lines, "GO".
inline QStringList guardedLines(const QStringList &Lines)
{
    return kGuardLines + Lines + QStringList{"GO"};
}
// An empty line, then Lines.
inline QStringList afterEmptyLine(const QStringList &Lines)
{
    return QStringList{""} + Lines;
}
// An empty line, then the guarded statement of Lines.
inline QStringList guardedAfterEmpty(const QStringList &Lines)
{
    return afterEmptyLine(guardedLines(Lines));
}
// One statement in a batch of its own after an empty line.
inline QStringList setBatch(const QString &Statement)
{
    return {"", Statement, "GO"};
}
// One statement after an empty line and the guard, indented by three
// blanks, in its own batch.
inline QStringList guarded(const QString &Statement)
{
    return QStringList{""} + kGuardLines + QStringList{"   " + Statement, "GO"};
}
// The transaction guard as one text.
inline const QString kGuard = QStringLiteral("IF @@ERROR <> 0\r\n   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION\r\nGO\r\n\r\n"
                                             "IF @@TRANCOUNT = 1\r\n");
// The whole script of one object as the per-object frame writes it: the
// header of Action ("Create", "Update" or "Delete") for Kind and Name on
// Database, Body, and the footer that goes with it ("... Added
// Successfully", "Failed To Add ..." and so on), quotes in Name doubled
// in the PRINT lines.
inline QStringList objectScriptLines(const QString &Action, const QString &Kind, const QString &Name,
                                     const QStringList &Body, const QString &Database = QStringLiteral("SalesA"))
{
    const QString printed = QString(Name).replace(u'\'', QStringLiteral("''"));
    const bool create = Action == u"Create";
    const QString doing = create ? QStringLiteral("Add") : Action;
    const QString progress = create ? QStringLiteral("Creating") : QString(Action).chopped(1) + QStringLiteral("ing");
    const QString done = create ? QStringLiteral("Added") : Action + u'd';
    return headerLines(Action, Kind, Name, Database, progress + u' ' + printed + u' ' + Kind) + Body +
           footerLines(printed + u' ' + Kind + u' ' + done + QStringLiteral(" Successfully"),
                       QStringLiteral("Failed To ") + doing + u' ' + printed + u' ' + Kind);
}

// The fixture: schemas A and B with the display names "DispA" and
// "DispB" (labels "SA", "SB"), converters "A" and "B" (doubles sharing the
// labels and one log), the header template "%Action% %ObjectType%
// %ObjectName% on %ApplyDatabase%".
// A column of a table the tests build.
struct ColumnSpec
{
    QString name;
    QString type;
    QString size{};
    bool nullable = true;
    QString defaultValue{};
    QString defaultName{};
    std::function<void(ISQLColumn *)> more{};
};

template <class Scripter>
class ScripterTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerTestClasses(); }

    void SetUp() override
    {
        events = tamzo::testing::RecordingEvents::create();
        options = CoOptions::Create();
        ASSERT_TRUE(options->Initialise(events->asEvents()));
        ASSERT_TRUE(options->LoadDefaults());
        options->DefinitionCompareOptions()->SetScriptHeader(
            QStringLiteral("%Action% %ObjectType% %ObjectName% on %ApplyDatabase%"));
        options->DefinitionCompareOptions()->SetAddUseInSchema(com::WordFalse);
        schemaA = newSchema(QStringLiteral("DispA"), QStringLiteral("SalesA"));
        schemaB = newSchema(QStringLiteral("DispB"), QStringLiteral("SalesB"));
        labels->set(schemaA, QStringLiteral("SA"));
        labels->set(schemaB, QStringLiteral("SB"));
        converterA = com::makeObject<ConverterDouble>(QStringLiteral("A"), labels, conversions);
        converterB = com::makeObject<ConverterDouble>(QStringLiteral("B"), labels, conversions);
        labels->set(static_cast<IConverter *>(converterA.get()), QStringLiteral("A"));
        labels->set(static_cast<IConverter *>(converterB.get()), QStringLiteral("B"));
        scripter = com::makeObject<Scripter>();
        initialise(true);
    }

    // Initialise with both converters or none.
    void initialise(bool WithConverters, IOptions *Options = nullptr, bool WithOptions = true)
    {
        scripter->Initialise(events->asEvents(), WithOptions ? (Options ? Options : options.get()) : nullptr,
                             schemaA.get(), schemaB.get(), nullptr, WithConverters ? converterA.get() : nullptr,
                             WithConverters ? converterB.get() : nullptr, nullptr);
    }
    // A new warnings list, the scripter initialised again over the
    // fixture's options and schemas, without converters, with that list.
    ComPtr<IWarnings> initialiseWithWarnings()
    {
        const ComPtr<IWarnings> list = CoWarnings::Create();
        list->Initialise(events->asEvents());
        scripter->Initialise(events->asEvents(), options.get(), schemaA.get(), schemaB.get(), nullptr, nullptr,
                             nullptr, list.get());
        return list;
    }
    // The messages of a warnings list, in order.
    static QStringList warningMessages(IWarnings *List)
    {
        QStringList texts;
        for (int i = 0; i < List->WarningCount(); ++i)
            texts << List->GetWarning(i)->Message();
        return texts;
    }

    ComPtr<ISchema> newSchema(const QString &DisplayName, const QString &Database)
    {
        ComPtr<ISchema> schema = CoSQLSchema::Create<ISchema>();
        schema->Initialise(events->asEvents(), nullptr, nullptr);
        schema->SetDisplayName(DisplayName);
        schema->SetServerName(QStringLiteral("SRV"));
        schema->SetDatabaseName(Database);
        return schema;
    }

    // A column labelled with its name.
    ComPtr<ISQLColumn> column(const ColumnSpec &Column)
    {
        const ComPtr<ISQLColumn> c = CoSQLColumn::Create<ISQLColumn>();
        c->SetColName(Column.name);
        c->SetDataType(Column.type);
        c->SetBaseType(Column.type);
        c->SetSize(Column.size);
        c->SetNullable(Column.nullable ? com::WordTrue : com::WordFalse);
        c->SetDefaultValue(Column.defaultValue);
        c->SetDefaultName(Column.defaultName);
        if (Column.more)
            Column.more(c.get());
        labels->set(c, Column.name);
        return c;
    }
    // A table labelled with its name, in Schema when given, with its object id.
    ComPtr<ISQLTable> table(const QString &Owner, const QString &Name, const QList<ColumnSpec> &Columns,
                            ISchema *Schema = nullptr, int ID = 0)
    {
        const ComPtr<ISQLTable> t = CoSQLTable::Create<ISQLTable>();
        t->Initialise(events->asEvents(), options.get());
        t->SetOwner(Owner);
        t->SetName(Name);
        t->SetID(ID);
        for (const ColumnSpec &wanted : Columns) {
            int at = 0;
            t->Columns()->Add(column(wanted).get(), at);
        }
        labels->set(t, Name);
        if (Schema) {
            int at = 0;
            Schema->Tables()->Add(t.get(), at);
        }
        return t;
    }
    // Two user types of owner dbo in Schema: Flag, bound to the default
    // dbo.FlagDefault (also added), and Plain without one.
    static void addFlagTypes(ISchema *Schema)
    {
        const ComPtr<ISQLUDT> typed = CoSQLUDT::Create<ISQLUDT>();
        typed->SetOwner(QStringLiteral("dbo"));
        typed->SetName(QStringLiteral("Flag"));
        typed->SetDefaultOwner(QStringLiteral("dbo"));
        typed->SetDefaultName(QStringLiteral("FlagDefault"));
        const ComPtr<ISQLUDT> plain = CoSQLUDT::Create<ISQLUDT>();
        plain->SetOwner(QStringLiteral("dbo"));
        plain->SetName(QStringLiteral("Plain"));
        const ComPtr<ISQLDefault> bound = CoSQLDefault::Create<ISQLDefault>();
        bound->SetOwner(QStringLiteral("dbo"));
        bound->SetName(QStringLiteral("FlagDefault"));
        bound->SetDefinition(QStringLiteral("CREATE DEFAULT [dbo].[FlagDefault] AS 1\r\n"));
        int at = 0;
        Schema->UDTs()->Add(typed.get(), at);
        Schema->UDTs()->Add(plain.get(), at);
        Schema->Defaults()->Add(bound.get(), at);
    }
    // A column set-up giving the column the user type dbo.Type.
    static std::function<void(ISQLColumn *)> userType(const char *Type)
    {
        return [Type](ISQLColumn *c) {
            c->SetDataType(QLatin1StringView(Type));
            c->SetUDTOwner(QStringLiteral("dbo"));
        };
    }

    // The error reports so far as "code|text", in order.
    QStringList reports() const
    {
        QStringList out;
        for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
            out << call.args.value(1) + u'|' + call.args.value(0);
        return out;
    }

    // A pair for each action 0 to 7 of two objects made by Make, labelled
    // L<action> and R<action>, and one more of action 5 with the high bit
    // set (L5h, R5h); ObjectType picks the pairs' class.
    ComPtr<IComparisonList> everyAction(int ObjectType, const std::function<ComPtr<com::IDispatch>()> &Make)
    {
        QList<ComPtr<IBaseCompare>> pairs;
        for (int fix = 0; fix < 9; ++fix) {
            const ComPtr<com::IDispatch> left = Make();
            const ComPtr<com::IDispatch> right = Make();
            const QString suffix = fix < 8 ? QString::number(fix) : QStringLiteral("5h");
            labels->set(left, u'L' + suffix);
            labels->set(right, u'R' + suffix);
            pairs << newPair(ObjectType, left.get(), right.get(), fix < 8 ? fix : 0x80 | 5);
        }
        return newComparisons(pairs);
    }
    // The labels of a list's entries, in order.
    QStringList labelsIn(IPropertyList *List) const
    {
        QStringList out;
        for (int i = 0; i < List->Count(); ++i) {
            ComPtr<com::IDispatch> entry;
            List->GetItem(i, entry);
            out << labels->of(entry.get());
        }
        return out;
    }

    // The configured header as the fixture's template gives it.
    static QString header(const QString &Action, const QString &ObjectType, const QString &ObjectName,
                          const QString &Database)
    {
        return crlf({QStringLiteral("-- ") + Action + u' ' + ObjectType + u' ' + ObjectName + QStringLiteral(" on ") +
                         Database,
                     QStringLiteral("-- ** Script Begin **")});
    }


    std::shared_ptr<Labels> labels = std::make_shared<Labels>();
    std::shared_ptr<QStringList> conversions = std::make_shared<QStringList>();
    ComPtr<tamzo::testing::RecordingEvents> events;
    ComPtr<IOptions> options;
    ComPtr<ISchema> schemaA;
    ComPtr<ISchema> schemaB;
    ComPtr<ConverterDouble> converterA;
    ComPtr<ConverterDouble> converterB;
    ComPtr<Scripter> scripter;
};

// The key columns Columns (ascending, in order) added to List.
inline void addKeyColumns(IPropertyList *List, const QStringList &Columns)
{
    int pos = 0;
    for (const QString &name : Columns) {
        const ComPtr<IConstraintCol> column = CoSQLConstraintCol::Create<IConstraintCol>();
        column->SetColName(name);
        column->SetColPos(++pos);
        column->SetSortDir(1);
        int at = 0;
        List->Add(column.get(), at);
    }
}

// A table dbo.T whose indexes and constraints the restore after a data
// update brings back; file groups and fill factors are not ignored. An
// index or constraint is added as the loader makes it (row and page locks
// allowed), Set giving the rest.
template <class Scripter>
class RestoreTest : public ScripterTest<Scripter>
{
protected:
    void SetUp() override
    {
        ScripterTest<Scripter>::SetUp();
        this->options->TableCompareOptions()->SetIgnoreFileGroups(com::WordFalse);
        this->options->TableCompareOptions()->SetIgnoreFillFactors(com::WordFalse);
        table = newObject<ITable>(otTable);
        table->SetOwner("dbo");
        table->SetName("T");
    }

    template <class Part>
    ComPtr<Part> addPart(ComPtr<Part> Made, IPropertyList *To, const QStringList &Columns,
                         const std::function<void(Part *)> &Set)
    {
        Made->Initialise(this->events->asEvents());
        Made->SetAllowRowLocks(com::WordTrue);
        Made->SetAllowPageLocks(com::WordTrue);
        addKeyColumns(Made->Columns().get(), Columns);
        if (Set)
            Set(Made.get());
        int at = 0;
        To->Add(Made.get(), at);
        return Made;
    }
    ComPtr<ISQLIndex> addIndex(const QString &Name, int Type, const QStringList &Columns,
                               const std::function<void(ISQLIndex *)> &Set = {})
    {
        const ComPtr<ISQLIndex> i = CoSQLIndex::Create<ISQLIndex>();
        i->SetIndexName(Name);
        i->SetIndexType(Type);
        return addPart(i, table->Indexes().get(), Columns, Set);
    }
    ComPtr<ISQLConstraint> addConstraint(const QString &Name, int Type, const QStringList &Columns,
                                         const std::function<void(ISQLConstraint *)> &Set = {})
    {
        const ComPtr<ISQLConstraint> c = CoSQLConstraint::Create<ISQLConstraint>();
        c->SetConstraintName(Name);
        c->SetConstraintType(Type);
        return addPart(c, table->Constraints().get(), Columns, Set);
    }

    ComPtr<ITable> table;
};

} // namespace tamzo::script::testing
