// User-defined type scripts through the scripter's members: the definition
// text of alias, assembly and table types (every column form, the comma
// rule over columns, keys and constraints, "IgnoreReplicationSettings" both
// ways); added and dropped types as whole scripts (owner, bindings,
// properties, permissions, moved columns); the reference walk by name and
// owner under "IgnoreObjectNameCase"; the re-create decision of a changed
// type and the in-place bindings and owner; a failed conversion; "]" and
// "'" in names.

#include "sql2008testsupport.h"

#include "tamzoconstants.h"

namespace tamzo::script::testing {
namespace {

// Builds small types and tables in memory, runs them through the scripter and compares the SQL
// text line by line with hand-written expectations. Helpers of the fixture fill a type or a table
// of schema A, and four wrappers call the scripter, return its text and leave its result in a
// shared flag that a test must read before the next wrapper call. Whole scripts are expected as
// header, body and footer, so a statement too many or in the wrong order fails the comparison.
// Converter, reports and compare options are shared state too, and tests set or clear them between
// runs.
const QString kKind = QStringLiteral("User Defined Data Type");
const QString kShortKind = QStringLiteral("User Defined Type");

// The whole script of one type: the header of Action (kind text "User
// Defined Type" for Delete and Update), Body, the footer.
QStringList typeScript(const QString &Action, const QString &Name, const QStringList &Body)
{
    // The header takes the long kind text for Create alone, but the footer takes it for all
    // actions. A dropped hr.Code is therefore announced as "Deleting hr.Code User Defined Type"
    // and closed with "hr.Code User Defined Data Type Deleted Successfully".
    const bool create = Action == u"Create";
    const QString headerKind = create ? kKind : kShortKind;
    // Quotes are doubled because the progress and result texts sit inside SQL string literals;
    // h'r.Co]de becomes h''r.Co]de. The "]" stays single, as these texts carry no bracketed names.
    // The header also gets the raw name as its own argument.
    const QString printed = QString(Name).replace(u'\'', QStringLiteral("''"));
    const QString doing = create ? QStringLiteral("Add") : Action;
    // The verb is formed by dropping the last letter: Delete gives Delet + ing, Update gives Updat
    // + ing. The past form adds a "d". Both work just for actions that end in "e", so another
    // action needs its own case like Create.
    const QString progress = create ? QStringLiteral("Creating") : QString(Action).chopped(1) + QStringLiteral("ing");
    const QString done = create ? QStringLiteral("Added") : Action + u'd';
    return headerLines(Action, headerKind, Name, QStringLiteral("SalesB"), progress + u' ' + printed + u' ' + headerKind) +
           Body +
           footerLines(printed + u' ' + kKind + u' ' + done + QStringLiteral(" Successfully"),
                       QStringLiteral("Failed To ") + doing + u' ' + printed + u' ' + kKind);
}

// A guarded statement after an empty line.

// A column of a table moved or pointed back.
QStringList moved(int ID, const QString &Statement)
{
    // The statement stands behind two conditions: the script's usual guard and a test that the
    // table's ID still exists in sysobjects. The ID must be the one given to addTable, or the
    // expected text does not match.
    return guardedAfterEmpty({"   IF EXISTS (SELECT ID FROM sysobjects WHERE ID = " + QString::number(ID) + u')',
                    "      " + Statement});
}

// Describes one column for column() to build. The tests fill it with designated initialisers,
// which must follow the declaration order, so a new field has to be placed where existing
// initialisers still compile. A field left out keeps its default: a nullable, plain column without
// size or collation.
struct MovedColumn
{
    QString name = {};
    // With an owner set this is the name of a user-defined type, otherwise a system type that also
    // serves as the base type.
    QString type = {};
    QString owner = {}; // of a user-defined column type
    // Kept as text, because it may be "8", "9, 2" or "-1"; the last is printed as max on types
    // that have such a form.
    QString size = {};
    bool nullable = true;
    bool computed = false;
    QString computedValue = {};
    bool persisted = false;
    // Zero means no XML collection. The collection's owner and name are filled in regardless, so
    // this number decides whether the collection is printed.
    int collectionID = 0;
    bool document = false;
    QString collation = {};
    bool identity = false;
    bool notForReplication = false;
    bool guid = false;
    // A parenthesised expression such as (newid()) is printed as a DEFAULT clause; a bracketed
    // name such as [dbo].[Zero] stands for a bound default object and is not.
    QString defaultValue = {};
};

// Holds the builders and the scripter calls. Objects for the target go into schema A, while schema
// B gets no tables here, which one test uses as its empty schema.
class TypesTest : public ScripterTest<TSQL2008Scripter>
{
protected:
    void SetUp() override
    {
        ScripterTest::SetUp();
        initialise(false);
    }

    void ignoreCase(bool Value)
    {
        // Takes effect on the scripter that already exists: tests switch it between two calls and
        // expect different text from the same objects.
        options->GeneralOptions()->SetIgnoreObjectNameCase(Value ? com::WordTrue : com::WordFalse);
    }
    void ignoreReplication(bool Value)
    {
        options->TableCompareOptions()->SetIgnoreReplicationSettings(Value ? com::WordTrue : com::WordFalse);
    }

    // Builds a type of kind 0, the kind whose definition is a base type with an optional size.
    // Owner, name, base type, size and nullability are the whole of its definition; bindings and
    // principal are left empty for the test to add.
    ComPtr<ISQLUDT> alias(const QString &Owner, const QString &Name, const QString &Base, const QString &Size,
                          bool Nullable)
    {
        const ComPtr<ISQLUDT> t = newObject<ISQLUDT>(otUDT);
        t->SetOwner(Owner);
        t->SetName(Name);
        t->SetBaseType(Base);
        t->SetSize(Size);
        t->SetNullable(Nullable ? com::WordTrue : com::WordFalse);
        t->SetUDTType(0);
        labels->set(t, Owner + u'.' + Name);
        return t;
    }
    // Builds a type of kind 1. It gets no base type, and this is what keeps the reference walk
    // from moving columns for it.
    ComPtr<ISQLUDT> assemblyType(const QString &Owner, const QString &Name, const QString &Assembly,
                                 const QString &Class)
    {
        const ComPtr<ISQLUDT> t = newObject<ISQLUDT>(otUDT);
        t->SetOwner(Owner);
        t->SetName(Name);
        t->SetUDTType(1);
        t->SetAssembly(Assembly);
        t->SetAssemblyClass(Class);
        t->SetNullable(com::WordTrue);
        return t;
    }
    // Builds a type of kind 2 with an empty inner table, which the caller fills through Table().
    // Note that CreateTableType takes the name before the owner, the other way round from this
    // helper.
    ComPtr<ISQLUDT> tableType(const QString &Owner, const QString &Name)
    {
        const ComPtr<ISQLUDT> t = newObject<ISQLUDT>(otUDT);
        t->SetOwner(Owner);
        t->SetName(Name);
        t->SetUDTType(2);
        t->SetNullable(com::WordTrue);
        // This has to be EXPECT, since the ASSERT macros return without a value and do not compile
        // in a function that returns one. After a failure the test goes on with the type as it is.
        EXPECT_TRUE(t->CreateTableType(7, Name, Owner));
        return t;
    }
    static ComPtr<IColumn> column(const MovedColumn &S)
    {
        const ComPtr<IColumn> c = CoSQLColumn::Create<IColumn>();
        c->SetColName(S.name);
        c->SetDataType(S.type);
        // A user-defined column type gets an empty base type here, so a test that needs the column
        // moved back to its base sets it afterwards, as addStaff does.
        c->SetBaseType(S.owner.isEmpty() ? S.type : QString());
        c->SetUDTOwner(S.owner);
        c->SetSize(S.size);
        c->SetNullable(S.nullable ? com::WordTrue : com::WordFalse);
        c->SetComputed(S.computed ? com::WordTrue : com::WordFalse);
        c->SetComputedValue(S.computedValue);
        c->SetPersisted(S.persisted ? com::WordTrue : com::WordFalse);
        c->SetCollectionID(S.collectionID);
        c->SetCollectionOwner(QStringLiteral("hr"));
        // The "]" in the name makes the expected text show the doubling: Cv]s is printed as
        // [Cv]]s].
        c->SetCollectionName(QStringLiteral("Cv]s"));
        c->SetIsXMLDocument(S.document ? com::WordTrue : com::WordFalse);
        c->SetCollation(S.collation);
        c->SetIdentity(S.identity ? com::WordTrue : com::WordFalse);
        // The settings already carry their parentheses, so the definition prints them as they are:
        // IDENTITY (1, 1).
        c->SetIdentitySettings(S.identity ? QStringLiteral("(1, 1)") : QString());
        c->SetNotForReplication(S.notForReplication ? com::WordTrue : com::WordFalse);
        c->SetGUIDCol(S.guid ? com::WordTrue : com::WordFalse);
        c->SetDefaultValue(S.defaultValue);
        return c;
    }
    static void addColumn(ITable *Table, const MovedColumn &S)
    {
        int at = 0;
        Table->Columns()->Add(column(S).get(), at);
    }
    // Adds an index to the type's table. Nothing here marks it as a primary key, yet the
    // definition writes it as PRIMARY KEY, and the name PK does not appear in the text.
    void addKey(ITable *Table, bool Clustered, bool IgnoreDupKey, const QStringList &Columns)
    {
        const ComPtr<IIndex> i = CoSQLIndex::Create<IIndex>();
        i->Initialise(events->asEvents());
        i->SetIndexName(QStringLiteral("PK"));
        i->SetIsClustered(Clustered ? com::WordTrue : com::WordFalse);
        i->SetIgnoreDupKey(IgnoreDupKey ? com::WordTrue : com::WordFalse);
        addKeyColumns(i->Columns().get(), Columns);
        int at = 0;
        Table->Indexes()->Add(i.get(), at);
    }
    // A constraint keeps no IgnoreDupKey of its own: the option reads false.
    void addUnique(ITable *Table, bool Clustered, const QStringList &Columns)
    {
        const ComPtr<IConstraint> c = CoSQLConstraint::Create<IConstraint>();
        c->Initialise(events->asEvents());
        c->SetConstraintName(QStringLiteral("UQ"));
        // Constraint type 0 is written as UNIQUE, type 1 (see addCheck) as CHECK. Neither line of
        // the definition carries the constraint's name.
        c->SetConstraintType(0);
        c->SetIsClustered(Clustered ? com::WordTrue : com::WordFalse);
        addKeyColumns(c->Columns().get(), Columns);
        int at = 0;
        Table->Constraints()->Add(c.get(), at);
    }
    void addCheck(ITable *Table, const QString &Clause)
    {
        const ComPtr<IConstraint> c = CoSQLConstraint::Create<IConstraint>();
        c->Initialise(events->asEvents());
        c->SetConstraintName(QStringLiteral("CK"));
        c->SetConstraintType(1);
        c->SetCheckClause(Clause);
        int at = 0;
        Table->Constraints()->Add(c.get(), at);
    }
    // A table of schema A (the target's) with its ID and columns.
    ComPtr<ITable> addTable(int ID, const QString &Owner, const QString &Name, const QList<MovedColumn> &Columns)
    {
        const ComPtr<ITable> t = CoSQLTable::Create<ISQLTable>().query<ITable>();
        t->SetID(ID);
        t->SetOwner(Owner);
        t->SetName(Name);
        for (const MovedColumn &c : Columns)
            addColumn(t.get(), c);
        int at = 0;
        // Tables keep the order in which they are added, and tests fetch them by that position, so
        // an extra table must go after the ones already looked up by index.
        schemaA->Tables()->Add(t.get(), at);
        return t;
    }
    // hr.Staff (4242) with EmpCode of hr.Code NOT NULL.
    void addStaff()
    {
        // The ID column next to EmpCode has a system type and must not turn up in any script,
        // which shows that the walk picks columns and not whole tables. Call this before adding
        // other tables, because the staff table is then fetched as entry 0.
        MovedColumn code{.name = "EmpCode", .type = "Code", .owner = "hr", .size = "8", .nullable = false};
        addTable(4242, "hr", "Staff", {{.name = "ID", .type = "int", .nullable = false}, code});
        // The column's base type as the loader keeps it.
        ComPtr<ITable> staff = listEntry<ITable>(schemaA->Tables().get(), 0);
        listEntry<IColumn>(staff->Columns().get(), 1)->SetBaseType(QStringLiteral("nchar"));
    }

    // The text starts empty, so the result is the definition alone, without guard, header or
    // footer. The same object is normally passed as both the type and its loaded form; a null
    // converter leaves the parts unconverted.
    QString definition(IUDT *Type, ISQLUDT *Loaded, IConverter *Converter = nullptr)
    {
        QString text;
        ok = scripter->AppendUDTDefinition(text, Type, Loaded, Converter);
        return text;
    }
    QString added(ISQLUDT *Type, IConverter *Converter = nullptr)
    {
        // The old content is there to be replaced: no expected script contains it, so a member
        // that appended would fail the comparison. The reference walk behaves the other way and
        // keeps what it is given.
        QString text = QStringLiteral("old");
        ok = scripter->ScriptAddedUDT(text, Type, Type, QStringLiteral("SalesA"), Converter);
        return text;
    }
    // Schema A is passed along because the script must first move the columns of its tables that
    // use the type.
    QString deleted(ISQLUDT *Type)
    {
        QString text = QStringLiteral("old");
        ok = scripter->ScriptDeletedUDT(text, Type, Type, QStringLiteral("SalesA"), schemaA.get());
        return text;
    }
    // Scripts the change from Current to New. A TableStatus of -1 leaves the pair without a table
    // comparison, 0 adds one that found no difference and 3 one that did. The converter is null
    // here, so a test of failed conversions has to call the scripter itself.
    QString modified(ISQLUDT *Current, ISQLUDT *New, int TableStatus = -1)
    {
        const ComPtr<IBaseCompare> pair = newPair(otUDT, Current, New, fxModifyLeft);
        if (TableStatus >= 0)
            setTableTypePair(pair.get(), TableStatus);
        QString text = QStringLiteral("old");
        ok = scripter->ScriptModifiedUDT(text, Current, New, Current, New, pair.query<IUDTCompare>().get(),
                                         QStringLiteral("SalesA"), nullptr, nullptr, schemaA.get(), schemaB.get());
        return text;
    }

    // Result of the latest wrapper call. Each call overwrites it, so it is checked right after the
    // text.
    bool ok = false;
};

// ---- the definition text ----

TEST_F(TypesTest, AliasAndAssemblyDefinitions)
{
    // A size is printed only for types that take one, so int with "4" stays bare, and an empty
    // size prints nothing. "-1" turns into max for nvarchar but stays -1 for char. In the last row
    // "]" is doubled and the quote in Co]de's is not, because a bracketed name is no string
    // literal.
    const struct
    {
        const char *what;
        QString owner, name, base, size;
        bool nullable;
        QString expected;
    } rows[] = {
        {"sized, no blank before the size", "hr", "Code", "nchar", "8", false,
         "   CREATE TYPE [hr].[Code] FROM [nchar](8) NOT NULL"},
        {"-1 on a max type", "hr", "Note", "nvarchar", "-1", false, "   CREATE TYPE [hr].[Note] FROM [nvarchar](max) NOT NULL"},
        {"-1 on a sized type without max", "hr", "C", "char", "-1", true, "   CREATE TYPE [hr].[C] FROM [char](-1) NULL"},
        {"a size on a type outside the sized list", "dbo", "Num", "int", "4", true,
         "   CREATE TYPE [dbo].[Num] FROM [int] NULL"},
        {"decimal with precision and scale", "dbo", "Money2", "decimal", "9, 2", true,
         "   CREATE TYPE [dbo].[Money2] FROM [decimal](9, 2) NULL"},
        {"no size", "dbo", "V", "varchar", "", true, "   CREATE TYPE [dbo].[V] FROM [varchar] NULL"},
        {"\"]\" doubled", "h]r", "Co]de's", "nchar", "8", true, "   CREATE TYPE [h]]r].[Co]]de's] FROM [nchar](8) NULL"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<ISQLUDT> t = alias(row.owner, row.name, row.base, row.size, row.nullable);
        EXPECT_SAME_TEXT(definition(t.get(), t.get()), crlf({row.expected}));
        EXPECT_TRUE(ok);
    }
    // The assembly name gets its "]" doubled, and the class goes into one pair of brackets with
    // its dot inside: [Geo.Point], not [Geo].[Point].
    const ComPtr<ISQLUDT> point = assemblyType("geo", "Po]int", "Geo]Lib", "Geo.Point");
    EXPECT_SAME_TEXT(definition(point.get(), point.get()),
                     crlf({"   CREATE TYPE [geo].[Po]]int]", "      EXTERNAL NAME [Geo]]Lib].[Geo.Point]"}));
}

TEST_F(TypesTest, TableTypeColumnForms)
{
    // The parts follow a fixed order: type, size or collection, collation, identity, replication
    // clause, ROWGUIDCOL, nullability, default. A computed column leaves that path: it prints its
    // expression, then PERSISTED, and NOT NULL only when persisted. A nullable one prints no NULL,
    // and an identity flag on it is ignored. Unlike an alias type, a column has a blank before its
    // size: [nchar] (8) against [nchar](8).
    const struct
    {
        const char *what;
        MovedColumn column;
        bool ignoreReplication;
        QString expected;
    } rows[] = {
        {"computed persisted not null",
         {.name = "Total", .nullable = false, .computed = true, .computedValue = "([Qty]*[Price])", .persisted = true},
         false, "      [Total] as ([Qty]*[Price]) PERSISTED NOT NULL"},
        {"computed persisted nullable",
         {.name = "Total", .computed = true, .computedValue = "([Qty]*(2))", .persisted = true, .identity = true},
         false, "      [Total] as ([Qty]*(2)) PERSISTED"},
        {"computed, not persisted", {.name = "T", .nullable = false, .computed = true, .computedValue = "(1)"}, false,
         "      [T] as (1)"},
        {"user-defined type with schema; its size is the type's own",
         {.name = "Emp]Code", .type = "Code", .owner = "hr", .size = "8", .nullable = false}, false,
         "      [Emp]]Code] [hr].[Code] NOT NULL"},
        {"blank before the size", {.name = "Code", .type = "nchar", .size = "8", .nullable = false}, false,
         "      [Code] [nchar] (8) NOT NULL"},
        {"max and a collation", {.name = "Note", .type = "nvarchar", .size = "-1", .collation = "Latin1_General_CI_AS"},
         false, "      [Note] [nvarchar] (max) COLLATE Latin1_General_CI_AS NULL"},
        {"a collation on a type that takes none", {.name = "N", .type = "int", .size = "4", .collation = "Latin1_General_CI_AS"},
         false, "      [N] [int] NULL"},
        {"XML document", {.name = "Doc", .type = "xml", .collectionID = 65536, .document = true}, false,
         "      [Doc] [xml] (DOCUMENT [hr].[Cv]]s]) NULL"},
        {"XML content", {.name = "Doc", .type = "xml", .collectionID = 65536}, false,
         "      [Doc] [xml] (CONTENT [hr].[Cv]]s]) NULL"},
        {"XML without a collection", {.name = "Doc", .type = "xml"}, false, "      [Doc] [xml] NULL"},
        {"identity not for replication",
         {.name = "ID", .type = "int", .nullable = false, .identity = true, .notForReplication = true}, false,
         "      [ID] [int] IDENTITY (1, 1) NOT FOR REPLICATION NOT NULL"},
        {"identity, replication settings ignored",
         {.name = "ID", .type = "int", .nullable = false, .identity = true, .notForReplication = true}, true,
         "      [ID] [int] IDENTITY (1, 1) NOT NULL"},
        {"row GUID with a bare default",
         {.name = "G", .type = "uniqueidentifier", .nullable = false, .guid = true, .defaultValue = "(newid())"}, false,
         "      [G] [uniqueidentifier] ROWGUIDCOL NOT NULL DEFAULT (newid())"},
        {"a bound default is left out", {.name = "Q", .type = "int", .defaultValue = "[dbo].[Zero]"}, false,
         "      [Q] [int] NULL"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Set for each row in both directions; otherwise the row that ignores replication settings
        // would leave the option on for the rows after it.
        ignoreReplication(row.ignoreReplication);
        // A fresh type per row keeps the table at one column, so the expected line is also the
        // last element and has no comma.
        const ComPtr<ISQLUDT> t = tableType("hr", "Lines");
        addColumn(t->Table().query<ITable>().get(), row.column);
        EXPECT_SAME_TEXT(definition(t.get(), t.get()),
                         crlf({"   CREATE TYPE [hr].[Lines] AS TABLE (", row.expected, ")"}));
        EXPECT_TRUE(ok);
    }
}

// A comma after every element line but the very last of the columns,
// keys and constraints.
TEST_F(TypesTest, TableTypeCommaRule)
{
    const MovedColumn lineNo{.name = "LineNo", .type = "int", .nullable = false};
    const MovedColumn qty{.name = "Qty", .type = "int"};
    // The elements are printed as columns, then keys, then constraints, and the comma depends on
    // whether anything follows in any of the three groups. With two columns, a key and a check
    // there are four elements, so the first three lines end in a comma. With columns only, the
    // second column is the last and has none. The check line is indented by three blanks, the
    // others by six.
    const struct
    {
        const char *what;
        int key; // 0 none, 1 clustered, 2 nonclustered ignoring duplicate keys
        bool unique, check;
        QStringList expected;
    } rows[] = {
        {"columns only", 0, false, false, {"      [LineNo] [int] NOT NULL,", "      [Qty] [int] NULL"}},
        {"a key then a check last", 1, false, true,
         {"      [LineNo] [int] NOT NULL,", "      [Qty] [int] NULL,",
          "      PRIMARY KEY CLUSTERED ([LineNo]) WITH (IGNORE_DUP_KEY = OFF),", "   CHECK ([Qty]>(0))"}},
        {"a key last, duplicate keys ignored", 2, false, false,
         {"      [LineNo] [int] NOT NULL,", "      [Qty] [int] NULL,",
          "      PRIMARY KEY NONCLUSTERED ([LineNo]) WITH (IGNORE_DUP_KEY = ON)"}},
        {"a unique constraint then a check", 0, true, true,
         {"      [LineNo] [int] NOT NULL,", "      [Qty] [int] NULL,",
          "      UNIQUE NONCLUSTERED ([Qty], [LineNo]) WITH (IGNORE_DUP_KEY = OFF),", "   CHECK ([Qty]>(0))"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<ISQLUDT> t = tableType("hr", "Lines");
        const ComPtr<ITable> table = t->Table().query<ITable>();
        // The key column comes first here, but the unique constraint lists Qty before LineNo, so
        // its expected text shows that the constraint's own column order is kept.
        addColumn(table.get(), lineNo);
        addColumn(table.get(), qty);
        if (row.key)
            addKey(table.get(), row.key == 1, row.key == 2, {"LineNo"});
        if (row.unique)
            addUnique(table.get(), false, {"Qty", "LineNo"});
        if (row.check)
            addCheck(table.get(), "([Qty]>(0))");
        EXPECT_SAME_TEXT(definition(t.get(), t.get()),
                         crlf(QStringList{"   CREATE TYPE [hr].[Lines] AS TABLE ("} + row.expected + QStringList{")"}));
    }
}

// Each part goes through the converter on its own; one that fails ends
// the script there, without a report.
TEST_F(TypesTest, FailedConversionEndsTheAddition)
{
    // One column, one key and one check give each of the three converter members exactly one part
    // to work on.
    const ComPtr<ISQLUDT> t = tableType("hr", "Lines");
    const ComPtr<ITable> table = t->Table().query<ITable>();
    addColumn(table.get(), {.name = "LineNo", .type = "int", .nullable = false});
    addKey(table.get(), true, false, {"LineNo"});
    addCheck(table.get(), "([LineNo]>(0))");
    for (const char *member : {"ConvertColumn", "ConvertIndex", "ConvertConstraint"}) {
        SCOPED_TRACE(member);
        // The list is replaced, not extended, so a single member fails per pass. In the later
        // passes the earlier parts have already been converted when the failure comes.
        converterB->failOn = {QString::fromLatin1(member)};
        const QString text = added(t.get(), converterB.get());
        EXPECT_FALSE(ok);
        // The guard line is written before the definition is built, so it remains as the end of
        // the text. CREATE TYPE is missing even when the column converted well and the check
        // failed, so no half definition reaches the script.
        EXPECT_TRUE(text.endsWith(QStringLiteral("IF @@TRANCOUNT = 1\r\n"))) << qPrintable(text.right(40));
        EXPECT_FALSE(text.contains(QStringLiteral("CREATE TYPE")));
    }
    converterB->failOn.clear();
    // Drops the calls recorded by the failing passes, so that the count below covers the
    // successful run alone: one column, one index, one constraint, 3 in all.
    conversions->clear();
    EXPECT_TRUE(added(t.get(), converterB.get()).contains(QStringLiteral("   CHECK ([LineNo]>(0))\r\n)\r\nGO\r\n")));
    EXPECT_TRUE(ok);
    EXPECT_EQ(conversions->size(), 3);
    // Covers the failing passes as well, as the reports are not cleared in between: a failed
    // conversion is signalled by the return value and nothing else.
    EXPECT_TRUE(reports().isEmpty());
}

// ---- added and dropped ----

TEST_F(TypesTest, AddedAliasWithOwnerBindingsPropertiesAndPermissions)
{
    // Owner and name carry a quote and a bracket so that both kinds of escaping show up in one
    // script.
    const ComPtr<ISQLUDT> t = alias("h'r", "Co]de", "nchar", "8", false);
    t->SetPrincipal(QStringLiteral("Cle]rk"));
    t->SetDefaultOwner(QStringLiteral("dbo"));
    t->SetDefaultName(QStringLiteral("Zero's"));
    t->SetRuleOwner(QStringLiteral("r]ules"));
    t->SetRuleName(QStringLiteral("Positive"));
    addProperty(t.get(), QStringLiteral("TYPE"), QStringLiteral("MS_Description"), QStringLiteral("Code"));
    const ComPtr<IPermission> p = CoSQLPermission::Create<IPermission>();
    p->SetUser(QStringLiteral("Clerk"));
    p->SetActionName(QStringLiteral("REFERENCES"));
    p->SetProtectType(205);
    p->SetIncludeOwner(com::WordTrue);
    int at = 0;
    t->Permissions()->Add(p.get(), at);
    // Properties and permissions as their own members write them.
    QString parts;
    // Both members append to the same string, properties first, which is the order the whole
    // script must have. Their own text is taken as given here; the test checks where it is placed.
    ASSERT_TRUE(scripter->ScriptAddedProperties(parts, t->Properties().get(), nullptr, false, false, false));
    ASSERT_TRUE(scripter->ScriptAddedPermissions(parts, t->Permissions().get(), "h'r", "Co]de", nullptr, false));
    ASSERT_FALSE(parts.isEmpty());
    // The order is create, owner, default, rule, as the later statements need the type to exist.
    // Inside N'...' both escapes apply, so h'r and Co]de become [h''r].[Co]]de]; outside a literal
    // only the bracket is doubled, giving [h'r].[Co]]de].
    const QString head = crlf(typeScript("Create", "h'r.Co]de",
                                         guardedAfterEmpty({"   CREATE TYPE [h'r].[Co]]de] FROM [nchar](8) NOT NULL"}) +
                                             guardedAfterEmpty({"   ALTER AUTHORIZATION ON Type::[h'r].[Co]]de] TO [Cle]]rk]"}) +
                                             guardedAfterEmpty({"   exec sp_bindefault N'[dbo].[Zero''s]', N'[h''r].[Co]]de]', "
                                                      "futureonly"}) +
                                             guardedAfterEmpty({"   exec sp_bindrule N'[r]]ules].[Positive]', "
                                                      "N'[h''r].[Co]]de]', futureonly"})));
    // Must equal the footer that typeScript puts at the end of head, because its length is used to
    // cut that footer off before the parts are inserted.
    const QString footer = crlf(footerLines("h''r.Co]de User Defined Data Type Added Successfully",
                                            "Failed To Add h''r.Co]de User Defined Data Type"));
    EXPECT_SAME_TEXT(added(t.get()), head.chopped(footer.size()) + parts + footer);
    EXPECT_TRUE(ok);
}

// Compares the complete script of an assembly type that has a default name set. Any sp_bindefault
// statement after the CREATE TYPE would break the match.
TEST_F(TypesTest, AddedTableAndAssemblyTypesHaveNoBindings)
{
    const ComPtr<ISQLUDT> point = assemblyType("geo", "Point", "GeoLib", "Geo.Point");
    point->SetDefaultName(QStringLiteral("Zero")); // not bindable to an assembly type
    EXPECT_SAME_TEXT(added(point.get()),
                     crlf(typeScript("Create", "geo.Point",
                                     guardedAfterEmpty({"   CREATE TYPE [geo].[Point]", "      EXTERNAL NAME [GeoLib].[Geo.Point]"}))));
    EXPECT_TRUE(ok);
}

// SQL Server refuses to drop a type that a column still uses, so the column is first altered to
// the base type, then the bindings are removed, and the DROP comes last.
TEST_F(TypesTest, DroppedAfterItsColumnsAreMovedThenUnbound)
{
    addStaff();
    const ComPtr<ISQLUDT> t = alias("hr", "Code", "nchar", "8", false);
    t->SetRuleOwner(QStringLiteral("dbo"));
    t->SetRuleName(QStringLiteral("Positive"));
    // The column goes back to nchar (8), the base type without brackets and with a blank before
    // the size. The type has a rule but no default, so only sp_unbindrule is written.
    EXPECT_SAME_TEXT(deleted(t.get()),
                     crlf(typeScript("Delete", "hr.Code",
                                     moved(4242, "ALTER TABLE [hr].[Staff] ALTER COLUMN [EmpCode] nchar (8) NOT NULL") +
                                         guardedAfterEmpty({"   exec sp_unbindrule N'[hr].[Code]'"}) +
                                         guardedAfterEmpty({"   DROP TYPE [hr].[Code]"}))));
    EXPECT_TRUE(ok);
    // This type has both bindings and no column in hr.Staff, so the body has no ALTER TABLE and
    // shows the order of the unbinding: default before rule.
    const ComPtr<ISQLUDT> named = alias("h'r", "Co]de", "int", "", true);
    named->SetDefaultOwner(QStringLiteral("dbo"));
    named->SetDefaultName(QStringLiteral("Zero"));
    named->SetRuleOwner(QStringLiteral("dbo"));
    named->SetRuleName(QStringLiteral("Positive"));
    EXPECT_SAME_TEXT(deleted(named.get()),
                     crlf(typeScript("Delete", "h'r.Co]de",
                                     guardedAfterEmpty({"   exec sp_unbindefault N'[h''r].[Co]]de]'"}) +
                                         guardedAfterEmpty({"   exec sp_unbindrule N'[h''r].[Co]]de]'"}) +
                                         guardedAfterEmpty({"   DROP TYPE [h'r].[Co]]de]"}))));
}

// ---- the columns of a type ----

TEST_F(TypesTest, ReferencesByNameAndOwner)
{
    addStaff();
    // Has the right type name under another owner and must stay out of the script in both passes,
    // as the match needs name and owner together.
    addTable(77, "dbo", "Other", {{.name = "C", .type = "Code", .owner = "dbo", .size = "8"}});
    // Matches hr.Code only when letter case is ignored. Its first column is of a system type and
    // never moved, though it stands in a matching table.
    addTable(78, "HR", "Upper", {{.name = "Big", .type = "nvarchar", .owner = "", .size = "-1"},
                                 {.name = "C", .type = "CODE", .owner = "Hr", .size = "-1"}});
    // Entry 2 is the third table added, and entry 1 its second column. The base type given here
    // differs from that of the alias type; the expected statement prints the alias type's nchar.
    listEntry<IColumn>(listEntry<ITable>(schemaA->Tables().get(), 2)->Columns().get(), 1)
        ->SetBaseType(QStringLiteral("nvarchar"));
    const ComPtr<ISQLUDT> t = alias("hr", "Code", "nchar", "8", false);
    const QStringList dropStaff = moved(4242, "ALTER TABLE [hr].[Staff] ALTER COLUMN [EmpCode] nchar (8) NOT NULL");
    const QStringList backStaff = moved(4242, "ALTER TABLE [hr].[Staff] ALTER COLUMN [EmpCode] [hr].[Code] NOT NULL");
    const QStringList dropUpper = moved(78, "ALTER TABLE [HR].[Upper] ALTER COLUMN [C] nchar (max) NULL");
    // The column is pointed back with the spelling of the type itself, [hr].[Code], and not with
    // the column's own Hr and CODE.
    const QStringList backUpper = moved(78, "ALTER TABLE [HR].[Upper] ALTER COLUMN [C] [hr].[Code] NULL");
    for (const bool noCase : {false, true}) {
        SCOPED_TRACE(noCase);
        ignoreCase(noCase);
        // Both walks append to the text, so the first line must survive. The bodies run without
        // header and footer.
        QString text = QStringLiteral("kept\r\n");
        EXPECT_TRUE(scripter->DropUDTReferences(text, schemaA.get(), t.get()));
        EXPECT_SAME_TEXT(text, crlf(QStringList{"kept"} + dropStaff + (noCase ? dropUpper : QStringList{})));
        text = QStringLiteral("kept\r\n");
        EXPECT_TRUE(scripter->RecreateUDTReferences(text, schemaA.get(), t.get()));
        EXPECT_SAME_TEXT(text, crlf(QStringList{"kept"} + backStaff + (noCase ? backUpper : QStringList{})));
    }
    // A type without a base type has no column to move; a schema without
    // tables none either.
    const ComPtr<ISQLUDT> point = assemblyType("hr", "Code", "GeoLib", "Geo.Point");
    QString text;
    EXPECT_TRUE(scripter->DropUDTReferences(text, schemaA.get(), point.get()));
    EXPECT_TRUE(scripter->RecreateUDTReferences(text, schemaA.get(), point.get()));
    EXPECT_TRUE(scripter->DropUDTReferences(text, schemaB.get(), t.get()));
    EXPECT_TRUE(text.isEmpty());
    // A null schema is a failure and not an empty walk: the call returns false and leaves a
    // report.
    EXPECT_FALSE(scripter->DropUDTReferences(text, nullptr, t.get()));
    // The compared prefix is exactly 35 characters long; the message after it is not pinned down.
    EXPECT_EQ(reports().value(0).left(35), QStringLiteral("0|Error in DropUDTReferences 2008: "));
}

// ---- changed ----

TEST_F(TypesTest, RecreateDecision)
{
    // Each row changes one thing in a copy of hr.Code and says whether the script then drops and
    // re-creates the type. The case option applies to the owner but not to the base type: HR for
    // hr is ignored with it, NCHAR for nchar still re-creates. A new principal is handled in
    // place, since ownership can be altered without a drop.
    const struct
    {
        const char *what;
        std::function<void(ISQLUDT *New)> change;
        bool noCase;
        int tableStatus;
        bool recreated;
    } rows[] = {
        {"nothing differs", [](ISQLUDT *) {}, false, -1, false},
        {"owner in letter case", [](ISQLUDT *N) { N->SetOwner("HR"); }, false, -1, true},
        {"owner in letter case, case ignored", [](ISQLUDT *N) { N->SetOwner("HR"); }, true, -1, false},
        {"base type", [](ISQLUDT *N) { N->SetBaseType("nvarchar"); }, false, -1, true},
        {"base type in letter case", [](ISQLUDT *N) { N->SetBaseType("NCHAR"); }, true, -1, true},
        {"size", [](ISQLUDT *N) { N->SetSize("9"); }, false, -1, true},
        {"assembly", [](ISQLUDT *N) { N->SetAssembly("Lib"); }, false, -1, true},
        {"assembly class", [](ISQLUDT *N) { N->SetAssemblyClass("Lib.C"); }, false, -1, true},
        {"tables differ", [](ISQLUDT *) {}, false, 3, true},
        {"tables the same", [](ISQLUDT *) {}, false, 0, false},
        {"nullability of an alias type", [](ISQLUDT *N) { N->SetNullable(com::WordTrue); }, false, -1, true},
        {"principal", [](ISQLUDT *N) { N->SetPrincipal("Clerk"); }, false, -1, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ignoreCase(row.noCase);
        // Both sides start equal, so the row's change or table status is the sole difference. The
        // rows with a table status use alias types as well, so the status alone decides there.
        const ComPtr<ISQLUDT> current = alias("hr", "Code", "nchar", "8", false);
        const ComPtr<ISQLUDT> wanted = alias("hr", "Code", "nchar", "8", false);
        row.change(wanted.get());
        const QString text = modified(current.get(), wanted.get(), row.tableStatus);
        EXPECT_TRUE(ok);
        // The drop names the current type, so [hr].[Code] is right also for the row where the
        // wanted owner is HR.
        EXPECT_EQ(text.contains(QStringLiteral("DROP TYPE [hr].[Code]")), row.recreated);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// Pins the full order of a re-creation: move the columns off, unbind, drop, create, set the owner,
// bind, point the columns back. The old half follows the current type and the new half the wanted
// one.
TEST_F(TypesTest, RecreatedWithItsColumnsMovedAndBoundAgain)
{
    addStaff();
    const ComPtr<ISQLUDT> current = alias("hr", "Code", "nchar", "8", false);
    current->SetDefaultOwner(QStringLiteral("dbo"));
    current->SetDefaultName(QStringLiteral("Zero"));
    const ComPtr<ISQLUDT> wanted = alias("hr", "Code", "nchar", "10", false);
    wanted->SetDefaultOwner(QStringLiteral("dbo"));
    wanted->SetDefaultName(QStringLiteral("Zero"));
    // Only the wanted type has a rule, so the script binds one without unbinding any. The default
    // is the same on both sides and is still unbound and bound again, because the drop takes the
    // binding with it.
    wanted->SetRuleOwner(QStringLiteral("dbo"));
    wanted->SetRuleName(QStringLiteral("Positive"));
    wanted->SetPrincipal(QStringLiteral("Clerk"));
    EXPECT_SAME_TEXT(
        modified(current.get(), wanted.get()),
        crlf(typeScript(
            "Update", "hr.Code",
            moved(4242, "ALTER TABLE [hr].[Staff] ALTER COLUMN [EmpCode] nchar (8) NOT NULL") +
                guardedAfterEmpty({"   exec sp_unbindefault N'[hr].[Code]'"}) + guardedAfterEmpty({"   DROP TYPE [hr].[Code]"}) +
                guardedAfterEmpty({"   CREATE TYPE [hr].[Code] FROM [nchar](10) NOT NULL"}) +
                guardedAfterEmpty({"   ALTER AUTHORIZATION ON Type::[hr].[Code] TO [Clerk]"}) +
                guardedAfterEmpty({"   exec sp_bindefault N'[dbo].[Zero]', N'[hr].[Code]', futureonly"}) +
                guardedAfterEmpty({"   exec sp_bindrule N'[dbo].[Positive]', N'[hr].[Code]', futureonly"}) +
                moved(4242, "ALTER TABLE [hr].[Staff] ALTER COLUMN [EmpCode] [hr].[Code] NOT NULL"))));
    EXPECT_TRUE(ok);
}

TEST_F(TypesTest, InPlaceBindingsAndOwner)
{
    // Makes one side of a pair; an empty argument means no default, no rule or no principal. The
    // type definition is the same for both sides, so no row leads to a re-creation.
    const auto bound = [&](const QString &Default, const QString &Rule, const QString &Principal) {
        const ComPtr<ISQLUDT> t = alias("h'r", "Code", "int", "", true);
        if (!Default.isEmpty()) {
            t->SetDefaultOwner(QStringLiteral("dbo"));
            t->SetDefaultName(Default);
        }
        if (!Rule.isEmpty()) {
            t->SetRuleOwner(QStringLiteral("dbo"));
            t->SetRuleName(Rule);
        }
        t->SetPrincipal(Principal);
        return t;
    };
    const QStringList unbindDefault = guardedAfterEmpty({"   exec sp_unbindefault N'[h''r].[Code]'"});
    const QStringList unbindRule = guardedAfterEmpty({"   exec sp_unbindrule N'[h''r].[Code]'"});
    const auto bindDefault = [](const QString &Name) {
        return guardedAfterEmpty({"   exec sp_bindefault N'[dbo].[" + Name + "]', N'[h''r].[Code]', futureonly"});
    };
    const auto bindRule = [](const QString &Name) {
        return guardedAfterEmpty({"   exec sp_bindrule N'[dbo].[" + Name + "]', N'[h''r].[Code]', futureonly"});
    };
    // A changed binding is unbound and then bound anew, an added one only bound, a removed one
    // only unbound, and an equal one writes nothing. The default is finished before the rule
    // starts. Taking the principal away hands the type back to the schema's owner. An empty body
    // still gives a header and a footer.
    const struct
    {
        const char *what;
        ComPtr<ISQLUDT> current, wanted;
        bool noCase;
        QStringList body;
    } rows[] = {
        {"default changed, rule kept", bound("Zero", "Pos", ""), bound("One", "Pos", ""), false,
         unbindDefault + bindDefault("One")},
        {"default added, rule removed", bound("", "Pos", ""), bound("Zero", "", ""), false,
         bindDefault("Zero") + unbindRule},
        {"both changed", bound("Zero", "Pos", ""), bound("One", "Neg", ""), false,
         unbindDefault + bindDefault("One") + unbindRule + bindRule("Neg")},
        {"default in letter case", bound("Zero", "", ""), bound("ZERO", "", ""), false,
         unbindDefault + bindDefault("ZERO")},
        {"default in letter case, case ignored", bound("Zero", "", ""), bound("ZERO", "", ""), true, {}},
        {"principal given", bound("", "", ""), bound("", "", "Cl]erk"), false,
         guardedAfterEmpty({"   ALTER AUTHORIZATION ON Type::[h'r].[Code] TO [Cl]]erk]"})},
        {"principal taken away", bound("", "", "Clerk"), bound("", "", ""), false,
         guardedAfterEmpty({"   ALTER AUTHORIZATION ON Type::[h'r].[Code] TO SCHEMA OWNER"})},
        {"principal in letter case, case ignored", bound("", "", "Clerk"), bound("", "", "CLERK"), true, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ignoreCase(row.noCase);
        // Created before the call so that it covers the lists the script makes. The expected kinds
        // are the same five for all rows, even where nothing is written, and none may be alive
        // afterwards.
        WorkListWatch watch;
        EXPECT_SAME_TEXT(modified(row.current.get(), row.wanted.get()),
                         crlf(typeScript("Update", "h'r.Code", row.body)));
        EXPECT_TRUE(ok);
        EXPECT_EQ(watch.state().kinds, (QList<int>{5, 5, 5, 4, 4}));
        EXPECT_EQ(watch.state().alive, 0);
    }
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(TypesTest, FailuresOfAChange)
{
    // A failed conversion of the re-created table type: false, no report,
    // nothing after the guard.
    const ComPtr<ISQLUDT> current = tableType("hr", "Lines");
    const ComPtr<ISQLUDT> wanted = tableType("hr", "Lines");
    // The column gives the converter something to fail on; the current type's table stays empty,
    // as it is only dropped.
    addColumn(wanted->Table().query<ITable>().get(), {.name = "LineNo", .type = "int"});
    const ComPtr<IBaseCompare> pair = newPair(otUDT, current.get(), wanted.get(), fxModifyLeft);
    // Status 3 is what forces the re-creation, and with it the conversion, since owner and name
    // are equal on both sides.
    setTableTypePair(pair.get(), 3);
    converterB->failOn = {QStringLiteral("ConvertColumn")};
    QString text;
    ok = scripter->ScriptModifiedUDT(text, current.get(), wanted.get(), current.get(), wanted.get(),
                                     pair.query<IUDTCompare>().get(), QStringLiteral("SalesA"), nullptr,
                                     converterB.get(), schemaA.get(), schemaB.get());
    EXPECT_FALSE(ok);
    // The drop is already in the text when the conversion fails, followed by the guard meant for
    // the CREATE. The caller therefore has to heed the false result, as the returned text is an
    // incomplete script.
    EXPECT_TRUE(text.endsWith(QStringLiteral("DROP TYPE [hr].[Lines]\r\nGO\r\n\r\n") + crlf(kGuardLines)));
    // Has to stand before the second call, which does leave a report.
    EXPECT_TRUE(reports().isEmpty());
    // A failure is reported under the member's own prefix.
    ok = scripter->ScriptModifiedUDT(text, current.get(), wanted.get(), current.get(), wanted.get(), nullptr,
                                     QStringLiteral("SalesA"), nullptr, nullptr, schemaA.get(), schemaB.get());
    EXPECT_FALSE(ok);
    // The second call passes no compare object, and this is reported. The check stops at the
    // prefix, as the message behind it may vary; the null converter keeps the failure set above
    // out of this case.
    EXPECT_TRUE(reports().value(0).startsWith(QStringLiteral("0|Error in ScriptModifiedUDT - 2008 2008: ")));
}

} // namespace
} // namespace tamzo::script::testing
