// The SQL Server 2000 forms of a table's indexes, statistics, primary keys,
// unique and check constraints and foreign keys byte for byte: option
// lists without parentheses, the kinds SQL Server 2000 lacks, the empty
// line before every guarded block, the CASCADE-only actions of a key
// added, the DROP INDEX form and existence tests scoped to the table; the
// walks over compared parts, the status sorts and the full-text
// re-creation test.

#include "sqlscripter.h"
#include "sql2008testsupport.h"

#include "tamzoconstants.h"

#include <functional>

namespace tamzo::script::testing {
namespace {

class Keys2000Test : public ScripterTest<TSQLScripter>
{
public:
    void SetUp() override
    {
        ScripterTest::SetUp();
        setOption(&ITableCompareOptions::SetIgnoreFileGroups, false);
        setOption(&ITableCompareOptions::SetIgnoreFillFactors, false);
        setOption(&ITableCompareOptions::SetIgnoreWithNoCheck, false);
    }

    void setOption(void (ITableCompareOptions::*Setter)(com::WordBool), bool On)
    {
        (options->TableCompareOptions().get()->*Setter)(On ? com::WordTrue : com::WordFalse);
    }

    ComPtr<IIndex> index(const QString &Name, int Type, const QStringList &Columns)
    {
        const ComPtr<IIndex> i = CoSQLIndex::Create<IIndex>();
        i->SetIndexName(Name);
        i->SetIndexType(Type);
        addKeyColumns(i->Columns().get(), Columns);
        labels->set(i, Name);
        return i;
    }
    ComPtr<IConstraint> constraint(const QString &Name, int Type, const QStringList &Columns)
    {
        const ComPtr<IConstraint> c = CoSQLConstraint::Create<IConstraint>();
        c->SetConstraintName(Name);
        c->SetConstraintType(Type);
        addKeyColumns(c->Columns().get(), Columns);
        labels->set(c, Name);
        return c;
    }
    ComPtr<ITable> table(ISchema *Schema, int ID, const QString &Owner, const QString &Name)
    {
        const ComPtr<ITable> t = newObject<ITable>(otTable);
        t->SetID(ID);
        t->SetOwner(Owner);
        t->SetName(Name);
        int at = 0;
        Schema->Tables()->Add(t.get(), at);
        labels->set(t, Name);
        return t;
    }
    ComPtr<IForeignKey> key(ITable *On, const QString &Name, const QString &Column, ITable *Referenced,
                            const QString &RefColumn, const QString &Index)
    {
        const ComPtr<IForeignKey> k = CoSQLForeignKey::Create<IForeignKey>();
        k->SetKeyName(Name);
        k->SetIndex(Index);
        k->SetTable(On);
        k->SetRefTable(Referenced);
        addKeyColumns(k->Columns().get(), {Column});
        addKeyColumns(k->References().get(), {RefColumn});
        int at = 0;
        On->ForeignKeys()->Add(k.get(), at);
        labels->set(k, Name);
        return k;
    }
    ComPtr<IDroppedKeyList> newRecord()
    {
        const ComPtr<IDroppedKeyList> record = CoDroppedKeyList::Create();
        record->Initialise(events->asEvents());
        return record;
    }
};

// The block of a SQL Server 2000 statement: an empty line, the guard, the
// statement's lines (the first indented by three blanks), "GO".
QStringList block(const QStringList &Lines)
{
    QStringList lines = Lines;
    lines.first().prepend(QStringLiteral("   "));
    return QStringList{""} + kGuardLines + lines + QStringList{"GO"};
}

// ---- AddIndex ----------------------------------------------------------------------

TEST_F(Keys2000Test, AddIndexWritesTheTwoThousandForms)
{
    struct Case
    {
        const char *what;
        std::function<ComPtr<IIndex>(Keys2000Test &)> make;
        const char *statement; // empty: no block at all
        bool ignoreFillFactors = false;
        bool ignoreFileGroups = false;
    };
    const Case cases[] = {
        {"clustered primary key with fill factor and group",
         [](Keys2000Test &t) {
             auto i = t.index("PK_Order", itPrimary, {"OrderID"});
             i->SetIsClustered(com::WordTrue);
             i->SetFillFactor(90);
             i->SetPadIndex(com::WordTrue);
             i->SetIgnoreDupKey(com::WordTrue);
             i->SetIndexGroup("FG");
             return i;
         },
         "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK_Order] PRIMARY KEY CLUSTERED ([OrderID]) WITH  FILLFACTOR = 90 ON "
         "[FG]"},
        {"nonclustered primary key under both Ignore options",
         [](Keys2000Test &t) {
             auto i = t.index("PK_T", itPrimary, {"ID"});
             i->SetFillFactor(90);
             i->SetIndexGroup("FG");
             return i;
         },
         "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK_T] PRIMARY KEY NONCLUSTERED ([ID])", true, true},
        {"unique index with every option, in order",
         [](Keys2000Test &t) {
             auto i = t.index("UX", itIndex, {"A"});
             i->SetIsUnique(com::WordTrue);
             i->SetFillFactor(80);
             i->SetPadIndex(com::WordTrue);
             i->SetIgnoreDupKey(com::WordTrue);
             i->SetNoRecompute(com::WordTrue);
             i->SetIndexGroup("FG");
             i->SetPartitionCol("A");
             return i;
         },
         "CREATE UNIQUE INDEX [UX] ON [dbo].[T] ([A]) WITH FILLFACTOR = 80,  PAD_INDEX, IGNORE_DUP_KEY, "
         "STATISTICS_NORECOMPUTE ON [FG]"},
        {"unique clustered, ignore-dup-key alone",
         [](Keys2000Test &t) {
             auto i = t.index("UCX", itIndex, {"A"});
             i->SetIsUnique(com::WordTrue);
             i->SetIsClustered(com::WordTrue);
             i->SetIgnoreDupKey(com::WordTrue);
             return i;
         },
         "CREATE UNIQUE CLUSTERED INDEX [UCX] ON [dbo].[T] ([A]) WITH IGNORE_DUP_KEY"},
        {"clustered, no-recompute alone",
         [](Keys2000Test &t) {
             auto i = t.index("CX", itIndex, {"A"});
             i->SetIsClustered(com::WordTrue);
             i->SetNoRecompute(com::WordTrue);
             return i;
         },
         "CREATE CLUSTERED INDEX [CX] ON [dbo].[T] ([A]) WITH STATISTICS_NORECOMPUTE"},
        {"pad index without a fill factor writes nothing",
         [](Keys2000Test &t) {
             auto i = t.index("IX_P", itIndex, {"A"});
             i->SetPadIndex(com::WordTrue);
             return i;
         },
         "CREATE INDEX [IX_P] ON [dbo].[T] ([A])"},
        {"fill factors ignored, group kept",
         [](Keys2000Test &t) {
             auto i = t.index("IX_F", itIndex, {"A", "B"});
             i->SetFillFactor(80);
             i->SetPadIndex(com::WordTrue);
             i->SetIndexGroup("f]g");
             return i;
         },
         "CREATE INDEX [IX_F] ON [dbo].[T] ([A], [B]) ON [f]]g]", true},
        {"statistics: NORECOMPUTE alone, no group",
         [](Keys2000Test &t) {
             auto i = t.index("ST_A", itIndex, {"A"});
             i->SetStatistic(com::WordTrue);
             i->SetNoRecompute(com::WordTrue);
             i->SetFillFactor(50);
             i->SetIndexGroup("FG");
             return i;
         },
         "CREATE STATISTICS [ST_A] ON [dbo].[T] ([A]) WITH NORECOMPUTE"},
        {"plain index", [](Keys2000Test &t) { return t.index("IX", itIndex, {"A"}); },
         "CREATE INDEX [IX] ON [dbo].[T] ([A])"},
        {"an XML index writes nothing", [](Keys2000Test &t) { return t.index("PXML", itXML, {"Doc"}); }, ""},
        {"a spatial index writes nothing", [](Keys2000Test &t) { return t.index("SX", itSpatial, {"Geo"}); }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setOption(&ITableCompareOptions::SetIgnoreFillFactors, c.ignoreFillFactors);
        setOption(&ITableCompareOptions::SetIgnoreFileGroups, c.ignoreFileGroups);
        QString script = QStringLiteral("before\r\n");
        EXPECT_TRUE(scripter->AddIndex(script, c.make(*this).get(), "dbo", "T", nullptr));
        const QString statement = QString::fromUtf8(c.statement);
        EXPECT_SAME_TEXT(script, "before\r\n" + (statement.isEmpty() ? QString() : crlf(block({statement}))));
    }
    EXPECT_EQ(reports(), QStringList());
}

// ---- AddConstraint -------------------------------------------------------------------

TEST_F(Keys2000Test, AddConstraintOverTrustAndGroups)
{
    struct Case
    {
        const char *what;
        int type;
        int forceTrusted;
        bool notTrusted, disabled, notReplicated, ignoreWithNoCheck;
        int fillFactor;
        const char *group;
        QStringList lines;
        bool ignoreFillFactors = false;
        bool ignoreFileGroups = false;
    };
    const QString table = "ALTER TABLE [o'w].[T]]x]";
    const QString nocheck = "ALTER TABLE [o'w].[T]]x] NOCHECK CONSTRAINT [CK_'A]]]";
    const Case cases[] = {
        {"trusted check", ctCheck, 0, false, false, false, false, 0, "", block({table + " ADD CONSTRAINT [CK_'A]]] CHECK ([A] > 0)"})},
        {"untrusted check", ctCheck, 0, true, false, false, false, 0, "",
         block({table + " WITH NOCHECK ADD CONSTRAINT [CK_'A]]] CHECK ([A] > 0)"})},
        {"untrusted check under IgnoreWithNoCheck", ctCheck, 0, true, false, false, true, 0, "",
         block({table + " ADD CONSTRAINT [CK_'A]]] CHECK ([A] > 0)"})},
        {"untrusted disabled check under IgnoreWithNoCheck: its NOCHECK batch", ctCheck, 0, true, true, true, true, 0, "",
         block({table + " WITH NOCHECK ADD CONSTRAINT [CK_'A]]] CHECK NOT FOR REPLICATION ([A] > 0)"}) +
             block({nocheck})},
        {"forced plain ADD, disabled: one block", ctCheck, -1, true, true, false, false, 0, "",
         block({table + " ADD CONSTRAINT [CK_'A]]] CHECK ([A] > 0)"})},
        {"forced WITH NOCHECK", ctCheck, -2, false, false, false, true, 0, "",
         block({table + " WITH NOCHECK ADD CONSTRAINT [CK_'A]]] CHECK ([A] > 0)"})},
        {"unique with group and fill factor", ctUnique, 0, false, false, false, false, 70, "FG",
         block({table + " ADD CONSTRAINT [CK_'A]]] UNIQUE CLUSTERED ([A]) WITH FILLFACTOR = 70 ON [FG]"})},
        {"unique with a group only", ctUnique, 0, false, false, false, false, 0, "FG",
         block({table + " ADD CONSTRAINT [CK_'A]]] UNIQUE CLUSTERED ([A]) ON [FG]"})},
        {"unique with a fill factor only", ctUnique, 0, false, false, false, false, 70, "",
         block({table + " ADD CONSTRAINT [CK_'A]]] UNIQUE CLUSTERED ([A]) WITH FILLFACTOR = 70"})},
        {"unique, fill factors ignored", ctUnique, 0, false, false, false, false, 70, "FG",
         block({table + " ADD CONSTRAINT [CK_'A]]] UNIQUE CLUSTERED ([A]) ON [FG]"}), true},
        {"unique, file groups ignored", ctUnique, 0, false, false, false, false, 70, "FG",
         block({table + " ADD CONSTRAINT [CK_'A]]] UNIQUE CLUSTERED ([A]) WITH FILLFACTOR = 70"}), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setOption(&ITableCompareOptions::SetIgnoreWithNoCheck, c.ignoreWithNoCheck);
        setOption(&ITableCompareOptions::SetIgnoreFillFactors, c.ignoreFillFactors);
        setOption(&ITableCompareOptions::SetIgnoreFileGroups, c.ignoreFileGroups);
        const ComPtr<IConstraint> k = constraint("CK_'A]", c.type, {"A"});
        k->SetIsClustered(com::WordTrue);
        k->SetCheckClause("([A] > 0)");
        k->SetForceTrusted(c.forceTrusted);
        k->SetNotTrusted(c.notTrusted ? com::WordTrue : com::WordFalse);
        k->SetDisabled(c.disabled ? com::WordTrue : com::WordFalse);
        k->SetNotReplicated(c.notReplicated ? com::WordTrue : com::WordFalse);
        k->SetFillFactor(c.fillFactor);
        k->SetConstraintGroup(c.group);
        QString script;
        EXPECT_TRUE(scripter->AddConstraint(script, k.get(), "o'w", "T]x", nullptr));
        EXPECT_SAME_TEXT(script, crlf(c.lines));
    }
    EXPECT_EQ(reports(), QStringList());
}

// The walks call the 2000 forms: the added and changed indexes from the
// source, unchanged ones of the re-create list (names under IgnoreCase
// both ways) from the target; a failed conversion ends the walk.
TEST_F(Keys2000Test, AddIndexesAndConstraintsWriteTheTwoThousandForms)
{
    const auto pair = [&](const QString &Left, const QString &Right, int Fix) {
        const ComPtr<IIndex> l = index(Left, itIndex, {"A"});
        const ComPtr<IIndex> r = index(Right, itIndex, {"A"});
        r->SetFillFactor(80);
        return newPartPair(l.get(), r.get(), Fix);
    };
    const ComPtr<IBaseCompare> tablePair = newPair(otTable, newObject<com::IDispatch>(otTable).get(),
                                                   newObject<com::IDispatch>(otTable).get(), fxModifyLeft);
    addSubPairs(tablePair.get(), diff::slIndexes,
                {pair("IX_Add", "IX_Add", fxAddLeft), pair("IX_Mod", "IX_Mod", fxModifyLeft),
                 pair("IX_Same", "IX_Same", fxSame), pair("IX_Gone", "IX_Gone", fxDeleteLeft)});
    const ComPtr<IIndex> dropped = index("ix_same", itIndex, {"A"});
    const ComPtr<ITable> target = newObject<ITable>(otTable);
    target->SetOwner("dbo");
    target->SetName("T");
    const auto withFill = [](const QString &Name) {
        return block({"CREATE INDEX [" + Name + "] ON [dbo].[T] ([A]) WITH FILLFACTOR = 80"});
    };
    for (const bool ignoreCase : {false, true}) {
        SCOPED_TRACE(ignoreCase);
        QString script;
        EXPECT_TRUE(scripter->AddIndexes(script, tablePair.query<ITableCompare>().get(), target.get(),
                                         newPropertyList({ComPtr<com::IDispatch>(dropped.get())}).get(), nullptr,
                                         nullptr, ignoreCase));
        QStringList expected = withFill("IX_Add") + withFill("IX_Mod");
        if (ignoreCase)
            expected += block({"CREATE INDEX [IX_Same] ON [dbo].[T] ([A])"});
        EXPECT_SAME_TEXT(script, crlf(expected));
    }
    converterB->failOn << QStringLiteral("ConvertIndex");
    QString script;
    EXPECT_FALSE(scripter->AddIndexes(script, tablePair.query<ITableCompare>().get(), target.get(), nullptr,
                                      converterA.get(), converterB.get(), false));
    EXPECT_EQ(script, QString());
    EXPECT_EQ(reports(), QStringList());
}

// ---- drops -------------------------------------------------------------------------

TEST_F(Keys2000Test, DropsNameTheirTableAndOpenWithAnEmptyLine)
{
    const auto test = [](const char *View, const QString &Name) {
        return "IF EXISTS (SELECT name FROM " + QString::fromLatin1(View) + " WHERE name = N'" + Name +
               (QString::fromLatin1(View) == "sysindexes" ? "' AND id = OBJECT_ID(N'[o''w].[T]]x]'))"
                                                          : "' AND parent_obj = OBJECT_ID(N'[o''w].[T]]x]'))");
    };
    const ComPtr<IIndex> ix = index("IX_'A", itIndex, {"A"});
    const ComPtr<IIndex> st = index("ST", itIndex, {"A"});
    st->SetStatistic(com::WordTrue);
    const ComPtr<IIndex> pk = index("PK", itPrimary, {"A"});
    const ComPtr<IConstraint> uq = constraint("UQ", ctUnique, {"A"});
    QString script;
    EXPECT_TRUE(scripter->DropIndex(script, ix.get(), "o'w", "T]x"));
    EXPECT_TRUE(scripter->DropIndex(script, st.get(), "o'w", "T]x"));
    EXPECT_TRUE(scripter->DropIndex(script, pk.get(), "o'w", "T]x"));
    EXPECT_TRUE(scripter->DropConstraint(script, uq.get(), "o'w", "T]x"));
    EXPECT_TRUE(scripter->DropFoeignKey(script, "FK", "o'w", "T]x"));
    EXPECT_SAME_TEXT(script, crlf(block({test("sysindexes", "IX_''A"), "      DROP INDEX [o'w].[T]]x].[IX_'A]"}) +
                                  block({test("sysindexes", "ST"), "      DROP STATISTICS [o'w].[T]]x].[ST]"}) +
                                  block({test("sysobjects", "PK"), "      ALTER TABLE [o'w].[T]]x] DROP CONSTRAINT [PK]"}) +
                                  block({test("sysobjects", "UQ"), "      ALTER TABLE [o'w].[T]]x] DROP CONSTRAINT [UQ]"}) +
                                  block({test("sysobjects", "FK"), "      ALTER TABLE [o'w].[T]]x] DROP CONSTRAINT [FK]"})));
    EXPECT_EQ(reports(), QStringList());
}

// Column defaults and rules taken off and attached again, each statement
// in a block of its own after an empty line; the names of the literals
// have their quotes doubled.
TEST_F(Keys2000Test, ColumnDefaultsAndRulesInBlocksOfTheirOwn)
{
    const auto column = [&](const QString &Name, const QString &Default, const QString &DefaultName,
                            const QString &Rule) {
        const ComPtr<IColumn> c = CoSQLColumn::Create<IColumn>();
        c->SetColName(Name);
        c->SetDefaultValue(Default);
        c->SetDefaultName(DefaultName);
        c->SetDefaultOwner("dbo");
        c->SetRuleName(Rule);
        c->SetRuleOwner("dbo");
        return c;
    };
    const ComPtr<IPropertyList> columns =
        newPropertyList({ComPtr<com::IDispatch>(column("Qty", "(0)", "DF_Qty", "").get()),
                         ComPtr<com::IDispatch>(column("Code'X", "[dbo].[Zero]", "Zero", "Positive").get()),
                         ComPtr<com::IDispatch>(column("Note", "('')", "", "").get())});
    QString script;
    EXPECT_TRUE(scripter->DropDefault(script, "DF_Qty", "o'w", "T"));
    EXPECT_TRUE(scripter->DropBoundDefault(script, "Code'X", "o'w", "T"));
    EXPECT_TRUE(scripter->DropRule(script, "Code'X", "o'w", "T"));
    EXPECT_TRUE(scripter->AddDefaultsToUpdatedTable(script, columns.get(), nullptr, "o'w", "T", false));
    EXPECT_TRUE(scripter->AddRulesToUpdatedTable(script, columns.get(), nullptr, "o'w", "T"));
    const QString scoped = " (SELECT name FROM sysobjects WHERE name = N'DF_Qty' AND parent_obj = "
                           "OBJECT_ID(N'[o''w].[T]'))";
    EXPECT_SAME_TEXT(script,
                     crlf(block({"IF EXISTS" + scoped, "      ALTER TABLE [o'w].[T] DROP CONSTRAINT [DF_Qty]"}) +
                          block({"exec sp_unbindefault N'[o''w].[T].[Code''X]'"}) +
                          block({"exec sp_unbindrule N'[o''w].[T].[Code''X]'"}) +
                          block({"IF NOT EXISTS" + scoped,
                                 "      ALTER TABLE [o'w].[T] ADD CONSTRAINT [DF_Qty] DEFAULT (0) FOR [Qty]"}) +
                          block({"exec sp_bindefault N'[dbo].[Zero]', N'[o''w].[T].[Code''X]', futureonly"}) +
                          block({"ALTER TABLE [o'w].[T] ADD DEFAULT ('') FOR [Note]"}) +
                          block({"exec sp_bindrule N'[dbo].[Positive]', N'[o''w].[T].[Code''X]', futureonly"})));
    EXPECT_EQ(reports(), QStringList());
}

// ---- foreign keys ------------------------------------------------------------------

// A key added names CASCADE alone; added back from the record it keeps
// CASCADE for updates and every delete action. Every block opens with an
// empty line and its test names the key's table.
TEST_F(Keys2000Test, KeyActionsAddedAndAddedBack)
{
    const ComPtr<ITable> owner = table(schemaA.get(), 1, "dbo", "Li'ne");
    const ComPtr<ITable> referenced = table(schemaA.get(), 2, "dbo", "Sa]le");
    const ComPtr<IForeignKey> k = key(owner.get(), "FK_'L]", "SaleID", referenced.get(), "ID", "PK_Sale");
    const QString scoped = " (SELECT name FROM sysobjects WHERE name = N'FK_''L]' AND parent_obj = "
                           "OBJECT_ID(N'[dbo].[Li''ne]'))";
    const QString head = "      ALTER TABLE [dbo].[Li'ne] ADD CONSTRAINT [FK_'L]]] FOREIGN KEY ([SaleID]) REFERENCES "
                         "[dbo].[Sa]]le] ([ID])";
    const QStringList drop = block({"IF EXISTS" + scoped, "      ALTER TABLE [dbo].[Li'ne] DROP CONSTRAINT [FK_'L]]]"});
    const struct
    {
        int update, remove;
        bool notReplicated;
        const char *added;
        const char *addedBack;
    } rows[] = {
        {0, 0, false, "", ""},
        {1, 1, true, " ON UPDATE CASCADE ON DELETE CASCADE NOT FOR REPLICATION",
         " ON UPDATE CASCADE ON DELETE CASCADE NOT FOR REPLICATION"},
        {2, 2, false, "", " ON DELETE SET NULL"},
        {3, 3, false, "", " ON DELETE SET DEFAULT"},
        {1, 3, false, " ON UPDATE CASCADE", " ON UPDATE CASCADE ON DELETE SET DEFAULT"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(::testing::Message() << row.update << row.remove);
        k->SetUpdateAction(row.update);
        k->SetDeleteAction(row.remove);
        k->SetNotReplicated(row.notReplicated ? com::WordTrue : com::WordFalse);
        QString script;
        ASSERT_TRUE(scripter->AddForeignKey(script, k.get(), "dbo", "Li'ne", nullptr));
        EXPECT_SAME_TEXT(script, crlf(drop + block({"IF NOT EXISTS" + scoped, head + QString::fromLatin1(row.added)})));

        const ComPtr<IDroppedKeyList> record = newRecord();
        ASSERT_TRUE(scripter->DropLinkedForeignKeys(script, record.get(), schemaA.get(), referenced.get()));
        script.clear();
        ASSERT_TRUE(scripter->RecreateDroppedKeys(script, record.get()));
        EXPECT_SAME_TEXT(script, crlf(block({"IF NOT EXISTS" + scoped, head + QString::fromLatin1(row.addedBack)})));
    }
    // A disabled, untrusted key: WITH NOCHECK and its NOCHECK batch.
    k->SetUpdateAction(0);
    k->SetDeleteAction(0);
    k->SetNotReplicated(com::WordFalse);
    k->SetNotTrusted(com::WordTrue);
    k->SetDisabled(com::WordTrue);
    QString script;
    ASSERT_TRUE(scripter->AddForeignKey(script, k.get(), "dbo", "Li'ne", nullptr));
    EXPECT_SAME_TEXT(script,
                     crlf(drop +
                          block({"IF NOT EXISTS" + scoped,
                                 QString(head).replace(" ADD CONSTRAINT", " WITH NOCHECK ADD CONSTRAINT")}) +
                          block({"ALTER TABLE [dbo].[Li'ne] NOCHECK CONSTRAINT [FK_'L]]]"})));
    EXPECT_EQ(reports(), QStringList());
}

// Three tables: arch.Sale with a key on itself, dbo.Line with a key on
// Sale's primary key, dbo.Cust with a key on Sale's unique constraint;
// database B keeps Sale's self-reference and Line's key. Sale's primary
// key changes and its unique constraint goes: the linked keys, then
// Sale's own, each dropped under a test naming its own table after an
// empty line; the record added back with the key's extended property
// ('User' at level 0).
TEST_F(Keys2000Test, DropsRecordAndAddBackOverThreeTables)
{
    const ComPtr<ITable> sale = table(schemaA.get(), 1, "arch", "Sale");
    const ComPtr<ITable> line = table(schemaA.get(), 2, "dbo", "Line");
    const ComPtr<ITable> cust = table(schemaA.get(), 3, "dbo", "Cust");
    key(sale.get(), "FK_Sale_Self", "ParentID", sale.get(), "SaleID", "PK_Sale");
    key(line.get(), "FK_Line_Sale", "SaleID", sale.get(), "SaleID", "PK_Sale")->SetDeleteAction(2);
    key(cust.get(), "FK_Cust_Code", "Code", sale.get(), "Code", "UQ_Code");
    const ComPtr<ITable> saleB = table(schemaB.get(), 11, "arch", "Sale");
    const ComPtr<ITable> lineB = table(schemaB.get(), 12, "dbo", "Line");
    key(saleB.get(), "FK_Sale_Self", "ParentID", saleB.get(), "SaleID", "PK_Sale");
    key(lineB.get(), "FK_Line_Sale", "SaleID", saleB.get(), "SaleID", "PK_Sale");
    const ComPtr<IExtendedProperty> note = newObject<IExtendedProperty>(otDB);
    note->SetPropName("MS_Description");
    note->SetPropValue("sale link");
    note->SetParentOwner("dbo");
    note->SetParentType("TABLE");
    note->SetParent("Line");
    note->SetOwnerType("CONSTRAINT");
    note->SetOwnerName("FK_Line_Sale");
    int at = 0;
    line->Properties()->Add(note.get(), at);

    const ComPtr<IIndex> pk = index("PK_Sale", itPrimary, {"SaleID"});
    const ComPtr<IConstraint> unique = constraint("UQ_Code", ctUnique, {"Code"});
    const ComPtr<IPropertyList> modifiedIndexes = newPropertyList({ComPtr<com::IDispatch>(pk.get())});
    const ComPtr<IPropertyList> deletedConstraints = newPropertyList({ComPtr<com::IDispatch>(unique.get())});
    const auto drop = [](const QString &Key, const QString &Owner, const QString &Table) {
        return block({"IF EXISTS (SELECT name FROM sysobjects WHERE name = N'" + Key +
                          "' AND parent_obj = OBJECT_ID(N'[" + Owner + "].[" + Table + "]'))",
                      "      ALTER TABLE [" + Owner + "].[" + Table + "] DROP CONSTRAINT [" + Key + "]"});
    };
    const ComPtr<IDroppedKeyList> record = newRecord();
    QString script;
    ASSERT_TRUE(scripter->DropLinkedForeignKeys(script, record.get(), schemaA.get(), schemaB.get(), sale.get(),
                                                modifiedIndexes.get(), nullptr, nullptr, deletedConstraints.get(),
                                                nullptr, nullptr, false, nullptr));
    ASSERT_TRUE(scripter->DropAffectedForeignKeys(script, record.get(), sale.get(), modifiedIndexes.get(), nullptr,
                                                  nullptr, deletedConstraints.get(), nullptr, nullptr, schemaB.get(),
                                                  false, nullptr));
    EXPECT_SAME_TEXT(script, crlf(drop("FK_Sale_Self", "arch", "Sale") + drop("FK_Line_Sale", "dbo", "Line") +
                                  drop("FK_Cust_Code", "dbo", "Cust") + drop("FK_Sale_Self", "arch", "Sale")));

    script.clear();
    ASSERT_TRUE(scripter->RecreateDroppedKeys(script, record.get()));
    const auto add = [](const QString &Key, const QString &Owner, const QString &Table, const QString &Columns,
                        const QString &Refs, const QString &Rest) {
        return block({"IF NOT EXISTS (SELECT name FROM sysobjects WHERE name = N'" + Key +
                          "' AND parent_obj = OBJECT_ID(N'[" + Owner + "].[" + Table + "]'))",
                      "      ALTER TABLE [" + Owner + "].[" + Table + "] ADD CONSTRAINT [" + Key + "] FOREIGN KEY (" +
                          Columns + ") REFERENCES [arch].[Sale] (" + Refs + ")" + Rest});
    };
    // FK_Cust_Code is not in database B: dropped, not added back.
    EXPECT_SAME_TEXT(script,
                     crlf(add("FK_Sale_Self", "arch", "Sale", "[ParentID]", "[SaleID]", "") +
                          add("FK_Line_Sale", "dbo", "Line", "[SaleID]", "[SaleID]", " ON DELETE SET NULL") +
                          block({"exec sp_addextendedproperty  N'MS_Description', N'sale link', 'User', N'dbo', "
                                 "'TABLE', N'Line', 'CONSTRAINT', N'FK_Line_Sale'"}) +
                          add("FK_Sale_Self", "arch", "Sale", "[ParentID]", "[SaleID]", "")));
    EXPECT_EQ(reports(), QStringList());
}

// ---- status sorts and the full-text re-creation test ------------------------------

TEST_F(Keys2000Test, ConstraintsAndKeysSortTheFormToReachOnly)
{
    using Determine = bool (TSQLScripter::*)(IPropertyList *, IPropertyList *, IPropertyList *, IComparisonList *);
    const struct
    {
        const char *name;
        Determine member;
    } kinds[] = {
        {"DetermineConstraintStatus", &TSQLScripter::DetermineConstraintStatus},
        {"DetermineForeignKeyStatus", &TSQLScripter::DetermineForeignKeyStatus},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const ComPtr<IComparisonList> pairs =
            everyAction(otTable, [this] { return ComPtr<com::IDispatch>(constraint("C", ctCheck, {}).get()); });
        const ComPtr<IPropertyList> added = newPropertyList({});
        const ComPtr<IPropertyList> modified = newPropertyList({});
        const ComPtr<IPropertyList> deleted = newPropertyList({});
        EXPECT_TRUE((scripter.get()->*kind.member)(added.get(), modified.get(), deleted.get(), pairs.get()));
        EXPECT_EQ(labelsIn(added.get()), (QStringList{"R1", "L3"}));
        EXPECT_EQ(labelsIn(modified.get()), (QStringList{"R5", "L6", "R5h"}));
        EXPECT_EQ(labelsIn(deleted.get()), (QStringList{"L2", "R4"}));
        EXPECT_FALSE((scripter.get()->*kind.member)(added.get(), modified.get(), deleted.get(), nullptr));
        EXPECT_EQ(reports(), QStringList());
        WorkListWatch watch;
        watch.state().refuseAdds = true;
        const ComPtr<IPropertyList> refusing = CoPropertyList::Create<IPropertyList>();
        EXPECT_FALSE((scripter.get()->*kind.member)(refusing.get(), refusing.get(), refusing.get(), pairs.get()));
        EXPECT_EQ(reports(), QStringList{"0|Error in " + QString::fromLatin1(kind.name) +
                                         " 2000: A work list refused an entry"});
        events->clearLog();
    }
}

// The layer's index sort reports under the 2000 label.
TEST_F(Keys2000Test, IndexSortKeepsBothFormsUnderItsLabel)
{
    const ComPtr<IComparisonList> pairs =
        everyAction(otTable, [this] { return ComPtr<com::IDispatch>(index("I", itIndex, {}).get()); });
    const ComPtr<IPropertyList> added = newPropertyList({});
    const ComPtr<IPropertyList> modifiedNew = newPropertyList({});
    const ComPtr<IPropertyList> deleted = newPropertyList({});
    const ComPtr<IPropertyList> modifiedOld = newPropertyList({});
    EXPECT_TRUE(scripter->DetermineIndexStatus(added.get(), modifiedNew.get(), deleted.get(), modifiedOld.get(),
                                               pairs.get()));
    EXPECT_EQ(labelsIn(modifiedNew.get()), (QStringList{"R5", "L6", "R5h"}));
    EXPECT_EQ(labelsIn(modifiedOld.get()), (QStringList{"L5", "R6", "L5h"}));
    WorkListWatch watch;
    watch.state().refuseAdds = true;
    const ComPtr<IPropertyList> refusing = CoPropertyList::Create<IPropertyList>();
    EXPECT_FALSE(scripter->DetermineIndexStatus(refusing.get(), refusing.get(), refusing.get(), refusing.get(),
                                                pairs.get()));
    EXPECT_EQ(reports(), QStringList{"0|Error in DetermineIndexStatus 2000: A work list refused an entry"});
}

TEST_F(Keys2000Test, FullTextIndexNeedsRecreate)
{
    std::vector<ComPtr<ITable>> owners;
    const auto fullText = [&](const QString &Catalog, const QString &Key) {
        const ComPtr<ITable> t = newObject<ITable>(otTable);
        owners.push_back(t);
        t->FullTextIndex()->SetCatalog(Catalog);
        t->FullTextIndex()->SetUniqueIndex(Key);
        return t->FullTextIndex();
    };
    const auto indexPair = [&](const QString &Name, int Fix) {
        return newPartPair(index(Name, itIndex, {}).get(), index(Name, itIndex, {}).get(), Fix);
    };
    const auto constraintPair = [&](const QString &Name, int Fix) {
        return newPartPair(constraint(Name, ctUnique, {}).get(), constraint(Name, ctUnique, {}).get(), Fix);
    };
    const struct
    {
        const char *name;
        int fullTextFix;
        QString leftCatalog, rightCatalog, rightKey;
        QList<ComPtr<IBaseCompare>> indexes, constraints;
        bool ignoreCase, recreate;
    } rows[] = {
        {"dropped", fxDeleteLeft, "Cat", "Cat", "UQ_Other", {}, {}, false, false},
        {"to be in no catalog", fxModifyLeft, "Cat", "", "UQ_Other", {}, {}, false, false},
        {"to be in no catalog, right side", fxModifyRight, "", "Cat", "UQ_Other", {}, {}, false, false},
        {"the pair differs", fxModifyLeft, "Cat", "Cat2", "PK_Doc", {}, {}, false, true},
        {"alike, key index unchanged", fxModifyLeft, "Cat", "Cat", "PK_Doc", {indexPair("PK_Doc", fxSame)}, {}, false,
         false},
        {"key index changed", fxSame, "Cat", "Cat", "PK_Doc", {indexPair("PK_Doc", fxModifyLeft)}, {}, false, true},
        {"key constraint changed", fxSame, "Cat", "Cat", "PK_Doc", {}, {constraintPair("uq_doc", fxModifyLeft)}, true,
         true},
        {"key constraint in another case, case counting", fxSame, "Cat", "Cat", "PK_Doc", {},
         {constraintPair("uq_doc", fxModifyLeft)}, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const ComPtr<IBaseCompare> pair = newPair(otTable, newObject<com::IDispatch>(otTable).get(),
                                                  newObject<com::IDispatch>(otTable).get(), fxModifyLeft);
        const ComPtr<IBaseCompare> fullTextPair = newPartPair(fullText(row.leftCatalog, "PK_Doc").get(),
                                                              fullText(row.rightCatalog, row.rightKey).get(),
                                                              row.fullTextFix);
        // The comparison marks a pair whose own values differ.
        diff::pairOf(fullTextPair.get())->ownDiff = row.leftCatalog != row.rightCatalog || row.rightKey != "PK_Doc";
        setFullTextPair(pair.get(), fullTextPair.get());
        addSubPairs(pair.get(), diff::slIndexes, row.indexes);
        addSubPairs(pair.get(), diff::slConstraints, row.constraints);
        const QString keyIndex = row.constraints.isEmpty() ? QStringLiteral("PK_Doc") : QStringLiteral("UQ_Doc");
        EXPECT_EQ(scripter->FullTextIndexNeedsRecreate(pair.query<ITableCompare>().get(), keyIndex, row.ignoreCase,
                                                       nullptr, nullptr),
                  row.recreate);
    }
    // Its failures reach the caller.
    EXPECT_THROW(scripter->FullTextIndexNeedsRecreate(nullptr, "PK_Doc", false, nullptr, nullptr), com::ComError);
}

} // namespace
} // namespace tamzo::script::testing
