// Table scripts: whole-text goldens of added and dropped tables (column
// clauses, FILESTREAM, SPARSE, partitions, user-defined-type defaults,
// bound defaults and rules), the sorting of a changed table's columns and
// the way it takes, the rebuild with its data copy, the in-place column
// changes and the table-level updates.

#include "golden2008.h"
#include "sql2008testsupport.h"

#include "sql2008tables.h"

#include "iwarnings.h"
#include "schemamodel/typedefault.h"
#include "definitiontexts.h"

#include "com/classes.h"

namespace tamzo::script::testing {
namespace {

using com::ComPtr;

// The guarded statement after an empty line: "", the guard, Lines, "GO".

class TablesTest : public ScripterTest<TSQL2008Scripter>
{
protected:
    void SetUp() override
    {
        ScripterTest::SetUp();
        initialise(false);
    }

    void addPartition(ISQLTable *Table, int Number, int Compression)
    {
        const ComPtr<ISQLTablePartition> p = CoSQLTablePartition::Create<ISQLTablePartition>();
        p->SetPartition(Number);
        p->SetCompression(Compression);
        int at = 0;
        Table->TablePartitions()->Add(p.get(), at);
    }
    void setOption(void (ITableCompareOptions::*Set)(com::WordBool), bool Value)
    {
        (options->TableCompareOptions().get()->*Set)(Value ? com::WordTrue : com::WordFalse);
    }
    QString added(ITable *Table, ISchema *Schema = nullptr)
    {
        QString script;
        EXPECT_TRUE(scripter->ScriptAddedTable(script, Table, QStringLiteral("SalesA"), nullptr, Schema))
            << reports().join(u'\n').toStdString();
        return script;
    }
    static QStringList createScript(const QString &Name, const QStringList &Body)
    {
        return objectScriptLines(QStringLiteral("Create"), QStringLiteral("Table"), Name, Body, QStringLiteral("SalesB"));
    }
    // A column pair of the engine's class with its status, action and the
    // column checks the engine would have set.
    static ComPtr<IBaseCompare> columnPair(IColumn *Left, IColumn *Right, int Fix, int Status, quint8 Checks = 0)
    {
        const ComPtr<IBaseCompare> pair = newPartPair(Left, Right, Fix);
        diff::PairState *state = diff::pairOf(pair.get());
        state->status = quint8(Status);
        state->columnChecks = Checks;
        return pair;
    }
    // A table pair of Left (the target) and Right (the source), changed on
    // the left, with the column pairs of Columns.
    static ComPtr<IBaseCompare> tablePair(ITable *Left, ITable *Right, const QList<ComPtr<IBaseCompare>> &Columns)
    {
        const ComPtr<IBaseCompare> pair = newPair(otTable, Left, Right, fxModifyLeft);
        diff::pairOf(pair.get())->status = osModified;
        addSubPairs(pair.get(), diff::slColumns, Columns);
        addSubPairs(pair.get(), diff::slOrderedColumns, Columns);
        return pair;
    }
    static ComPtr<IColumn> columnOf(ITable *Table, int Index)
    {
        return listEntry<IColumn>(Table->Columns().get(), Index);
    }
    QString modified(ITable *Target, ITable *Source, IBaseCompare *Pair)
    {
        QString script;
        EXPECT_TRUE(scripter->ScriptModifiedTable(script, Target, Source, com::queryAs<ITableCompare>(Pair).get(),
                                                  QStringLiteral("SalesA"), nullptr, nullptr, schemaA.get(),
                                                  schemaB.get()))
            << reports().join(u'\n').toStdString();
        return script;
    }
    static QStringList updateScript(const QString &Name, const QStringList &Body)
    {
        return objectScriptLines(QStringLiteral("Update"), QStringLiteral("Table"), Name, Body, QStringLiteral("SalesB"));
    }
};

// ---- added and dropped tables ----------------------------------------------------

TEST_F(TablesTest, AddedTableWritesEveryColumnClauseAndTableOption)
{
    setOption(&ITableCompareOptions::SetIgnoreFileGroups, false);
    const ComPtr<ISQLTable> t =
        table("dbo", "Or]ders",
              {{"Id", "int", "4", false, {}, {}, [](ISQLColumn *c) {
                    c->SetIdentity(com::WordTrue);
                    c->SetIdentitySettings(QStringLiteral("(1, 1)"));
                    c->SetNotForReplication(com::WordTrue);
                }},
               {"Note", "nvarchar", "-1", true, {}, {}, [](ISQLColumn *c) {
                    c->SetCollation(QStringLiteral("Latin1_General_CI_AS"));
                }},
               {"Code", "nchar", "10", false, "(N'x')", "DF_Code"},
               {"Amount", "decimal", "18, 2", true, "((0))"},
               {"Doc", "xml", "-1", true, {}, {}, [](ISQLColumn *c) {
                    c->SetCollectionID(5);
                    c->SetCollectionOwner(QStringLiteral("dbo"));
                    c->SetCollectionName(QStringLiteral("Docs"));
                }},
               {"Total", "int", "4", true, {}, {}, [](ISQLColumn *c) {
                    c->SetComputed(com::WordTrue);
                    c->SetComputedValue(QStringLiteral("([Id]*(2))"));
                    c->SetPersisted(com::WordTrue);
                    c->SetNullable(com::WordFalse);
                }},
               {"Kind", "int", "4", true, "[dbo].[Zero]", "Zero", [](ISQLColumn *c) {
                    c->SetDefaultOwner(QStringLiteral("dbo"));
                    c->SetRuleOwner(QStringLiteral("dbo"));
                    c->SetRuleName(QStringLiteral("Posi'tive"));
                }}});
    t->SetFileGroup(QStringLiteral("PRIMARY"));
    t->SetTextFileGroup(QStringLiteral("TEXT"));
    t->SetTrackChanges(com::WordTrue);
    t->SetTrackColumnChanges(com::WordFalse);
    t->SetLockEscalation(leDisable);
    addPartition(t.get(), 1, dcNone);
    EXPECT_SAME_TEXT(
        added(t.get()),
        crlf(createScript(
            "dbo.Or]ders",
            QStringList{"CREATE TABLE [dbo].[Or]]ders] (",
                        "   [Id] [int] IDENTITY (1, 1) NOT FOR REPLICATION NOT NULL,",
                        "   [Note] [nvarchar] (max) COLLATE Latin1_General_CI_AS NULL,",
                        "   [Code] [nchar] (10) NOT NULL CONSTRAINT [DF_Code] DEFAULT (N'x'),",
                        "   [Amount] [decimal] (18, 2) NULL DEFAULT ((0)),",
                        "   [Doc] [xml] (CONTENT [dbo].[Docs]) NULL,",
                        "   [Total] as ([Id]*(2)) PERSISTED NOT NULL,",
                        "   [Kind] [int] NULL",
                        ") ON [PRIMARY] TEXTIMAGE_ON [TEXT]",
                        "WITH (DATA_COMPRESSION = NONE)",
                        "GO"} +
                guardedAfterEmpty(
                    {"   ALTER TABLE [dbo].[Or]]ders] ENABLE CHANGE_TRACKING WITH (TRACK_COLUMNS_UPDATED = OFF)"}) +
                guardedAfterEmpty({"   ALTER TABLE [dbo].[Or]]ders] SET (LOCK_ESCALATION = DISABLE)"}) +
                guardedAfterEmpty(
                    {"   exec sp_bindefault N'[dbo].[Zero]', N'[dbo].[Or]]ders].[Kind]', futureonly"}) +
                guardedAfterEmpty(
                    {"   exec sp_bindrule N'[dbo].[Posi''tive]', N'[dbo].[Or]]ders].[Kind]', futureonly"}))));
}

TEST_F(TablesTest, FilestreamTableHoldsItsRowGuidUniqueConstraintInside)
{
    setOption(&ITableCompareOptions::SetIgnoreFileGroups, false);
    const ComPtr<ISQLTable> t =
        table("dbo", "Files",
              {{"RowId", "uniqueidentifier", "16", false, {}, {}, [](ISQLColumn *c) { c->SetGUIDCol(com::WordTrue); }},
               {"Data", "varbinary", "-1", true, {}, {}, [](ISQLColumn *c) { c->SetIsFilestream(com::WordTrue); }}});
    const ComPtr<IConstraint> unique = CoSQLConstraint::Create<IConstraint>();
    unique->SetConstraintName(QStringLiteral("UQ_Files"));
    unique->SetConstraintType(ctUnique);
    unique->SetFillFactor(80);
    unique->SetAllowRowLocks(com::WordTrue);
    unique->SetAllowPageLocks(com::WordFalse);
    unique->SetConstraintGroup(QStringLiteral("FG1"));
    const ComPtr<IConstraintCol> col = CoSQLConstraintCol::Create<IConstraintCol>();
    col->SetColName(QStringLiteral("RowId"));
    int at = 0;
    unique->Columns()->Add(col.get(), at);
    t->Constraints()->Add(unique.get(), at);
    t->SetFileGroup(QStringLiteral("PRIMARY"));
    t->SetFilestream(QStringLiteral("FS"));
    addPartition(t.get(), 1, dcPage);
    addPartition(t.get(), 2, dcNone);
    addPartition(t.get(), 3, dcPage);
    EXPECT_SAME_TEXT(added(t.get()),
                     crlf(createScript("dbo.Files",
                                       {"CREATE TABLE [dbo].[Files] (",
                                        "   [RowId] [uniqueidentifier] ROWGUIDCOL NOT NULL,",
                                        "   [Data] [varbinary] (max) FILESTREAM NULL,",
                                        "   UNIQUE NONCLUSTERED ([RowId]) WITH (FILLFACTOR = 80, ALLOW_PAGE_LOCKS = OFF) ON [FG1]",
                                        ") ON [PRIMARY] FILESTREAM_ON [FS]",
                                        "WITH (DATA_COMPRESSION = NONE ON PARTITIONS(2), DATA_COMPRESSION = PAGE ON "
                                        "PARTITIONS(1, 3))",
                                        "GO"})));
}

TEST_F(TablesTest, SparseTableHasNoCompressionAndIgnoredFileGroupsNoOnClause)
{
    setOption(&ITableCompareOptions::SetIgnoreFileGroups, true);
    const ComPtr<ISQLTable> t =
        table("dbo", "Wide",
              {{"A", "int", "4", true, {}, {}, [](ISQLColumn *c) { c->SetIsSparse(com::WordTrue); }},
               {"Cols", "xml", "-1", true, {}, {}, [](ISQLColumn *c) { c->SetIsColumnSet(com::WordTrue); }}});
    t->SetFileGroup(QStringLiteral("PRIMARY"));
    addPartition(t.get(), 1, dcRow);
    EXPECT_SAME_TEXT(added(t.get()),
                     crlf(createScript("dbo.Wide", {"CREATE TABLE [dbo].[Wide] (", "   [A] [int] SPARSE NULL,",
                                                    "   [Cols] XML COLUMN_SET FOR ALL_SPARSE_COLUMNS", ")", "GO"})));
}

TEST_F(TablesTest, UserTypeDefaultTakesTheOutcomeOfItsTypesBoundDefault)
{
    addFlagTypes(schemaA.get());
    const auto udt = userType;
    const ComPtr<ISQLTable> t = table("dbo", "T",
                                      {{"Same", "bit", "1", true, "((1))", "DF_Same", udt("Flag")},
                                       {"Other", "bit", "1", true, "((0))", "DF_Other", udt("Flag")},
                                       {"Open", "bit", "1", true, "((0))", {}, udt("Plain")}});
    EXPECT_SAME_TEXT(
        added(t.get(), schemaA.get()),
        crlf(createScript("dbo.T",
                          QStringList{"CREATE TABLE [dbo].[T] (", "   [Same] [dbo].[Flag] NULL,",
                                      "   [Other] [dbo].[Flag] NULL,", "   [Open] [dbo].[Plain] NULL DEFAULT ((0))", ")",
                                      "GO"} +
                              guardedAfterEmpty({"   EXECUTE sp_unbindefault N'[dbo].[T].[Other]'"}) +
                              guardedAfterEmpty({"   ALTER TABLE [dbo].[T] ADD CONSTRAINT [DF_Other] DEFAULT ((0)) FOR "
                                                 "[Other]"}))));
}

TEST_F(TablesTest, DroppedTableIsDroppedAfterItsHeader)
{
    const ComPtr<ISQLTable> t = table("sales", "Old'Orders", {{"Id", "int", "4"}});
    QString script;
    ASSERT_TRUE(scripter->ScriptDeletedTable(script, t.get(), QStringLiteral("SalesA"), nullptr, schemaA.get()));
    EXPECT_SAME_TEXT(script, crlf(objectScriptLines("Delete", "Table", "sales.Old'Orders",
                                                    guardedAfterEmpty({"   DROP TABLE [sales].[Old'Orders]"}), "SalesB")));
}

TEST_F(TablesTest, FailedConversionOfAColumnStopsTheAddedTable)
{
    initialise(true);
    converterA->failOn << QStringLiteral("ConvertColumn");
    const ComPtr<ISQLTable> t = table("dbo", "T", {{"Id", "int", "4"}});
    labels->set(t, QStringLiteral("T"));
    QString script;
    EXPECT_FALSE(scripter->ScriptAddedTable(script, t.get(), QStringLiteral("SalesA"), converterA.get(), nullptr));
    EXPECT_TRUE(script.endsWith(QStringLiteral("CREATE TABLE [dbo].[T] (\r\n")));
    EXPECT_TRUE(reports().isEmpty());
}

// ---- changed tables ----------------------------------------------------------------

constexpr quint8 kDefinitionChanged = diff::ccDefinition | diff::ccDefinitionNoCase;

TEST_F(TablesTest, ChangedTableTakesTheWayOfTheFirstRuleThatApplies)
{
    enum Change { NullableAdded, NotNullAdded, Renamed, RenamedAndRetyped, Retyped, IdentityGained, TextType, FileGroup, Nothing };
    const struct
    {
        const char *name;
        Change change;
        bool preserveOrder;
        bool ignoreFileGroups;
        TableWay way;
    } rows[] = {
        {"nullable column added", NullableAdded, false, false, TableWay::ColumnUpdate},
        {"nullable column added, order kept", NullableAdded, true, false, TableWay::Recreate},
        {"NOT NULL column added", NotNullAdded, false, false, TableWay::Recreate},
        {"column renamed", Renamed, false, false, TableWay::ColumnUpdate},
        {"renamed and retyped to NOT NULL", RenamedAndRetyped, false, false, TableWay::Recreate},
        {"column retyped", Retyped, false, false, TableWay::ColumnUpdate},
        {"identity gained", IdentityGained, false, false, TableWay::Recreate},
        {"retyped to text", TextType, false, false, TableWay::Recreate},
        {"file group changed", FileGroup, false, false, TableWay::Recreate},
        {"file group changed, file groups ignored", FileGroup, false, true, TableWay::TableUpdate},
        {"nothing in the columns", Nothing, false, false, TableWay::TableUpdate},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        setOption(&ITableCompareOptions::SetPreserveColOrder, row.preserveOrder);
        setOption(&ITableCompareOptions::SetIgnoreFileGroups, row.ignoreFileGroups);
        const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}, {"A", "int", "4"}});
        const ComPtr<ISQLTable> source = table("dbo", "T", {{"Id", "int", "4", false}, {"A", "int", "4"}});
        QList<ComPtr<IBaseCompare>> pairs = {columnPair(columnOf(target.get(), 0).get(),
                                                        columnOf(source.get(), 0).get(), fxSame, osSame)};
        const ComPtr<IColumn> a = columnOf(target.get(), 1);
        const ComPtr<IColumn> b = columnOf(source.get(), 1);
        switch (row.change) {
        case NullableAdded:
        case NotNullAdded: {
            const ComPtr<ISQLColumn> added = column({"B", "int", "4", row.change == NullableAdded});
            int at = 0;
            source->Columns()->Add(added.get(), at);
            pairs << columnPair(a.get(), b.get(), fxSame, osSame) << columnPair(nullptr, added.get(), fxAddLeft, osAdded);
            break;
        }
        case Renamed:
            b->SetColName(QStringLiteral("A2"));
            pairs << columnPair(a.get(), b.get(), fxModifyLeft, osModified);
            break;
        case RenamedAndRetyped:
            b->SetColName(QStringLiteral("A2"));
            b->SetDataType(QStringLiteral("bigint"));
            b->SetNullable(com::WordFalse);
            pairs << columnPair(a.get(), b.get(), fxModifyLeft, osModified, kDefinitionChanged);
            break;
        case Retyped:
            b->SetDataType(QStringLiteral("bigint"));
            pairs << columnPair(a.get(), b.get(), fxModifyLeft, osModified, kDefinitionChanged);
            break;
        case IdentityGained:
            b->SetIdentity(com::WordTrue);
            pairs << columnPair(a.get(), b.get(), fxModifyLeft, osModified, kDefinitionChanged);
            break;
        case TextType:
            b->SetDataType(QStringLiteral("text"));
            pairs << columnPair(a.get(), b.get(), fxModifyLeft, osModified, kDefinitionChanged);
            break;
        case FileGroup:
            source->SetFileGroup(QStringLiteral("FG2"));
            [[fallthrough]];
        case Nothing:
            pairs << columnPair(a.get(), b.get(), fxSame, osSame);
            break;
        }
        const ComPtr<IBaseCompare> pair = tablePair(target.get(), source.get(), pairs);
        ColumnChanges changes(events->asEvents());
        ASSERT_TRUE(scripter->DetermineColumnStatus(changes, com::queryAs<ITableCompare>(pair.get()).get()));
        EXPECT_EQ(int(scripter->ChooseTableWay(changes, target.get(), source.get(),
                                               com::queryAs<ITableCompare>(pair.get()).get())),
                  int(row.way));
    }
}

TEST_F(TablesTest, DataCopyListsFillEveryNewColumnByItsKind)
{
    const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}, {"name", "nvarchar", "10"}});
    const auto notNull = [](const char *Name, const char *Type) { return ColumnSpec{Name, Type, {}, false}; };
    const ComPtr<ISQLTable> source =
        table("dbo", "T",
              {{"Id", "int", "4", false},
               {"Name", "nvarchar", "20"},
               notNull("Count", "int"),
               notNull("When", "datetime"),
               notNull("Blob", "varbinary"),
               notNull("Key", "uniqueidentifier"),
               notNull("Text", "nvarchar"),
               {"Maybe", "int", "4", true},
               {"Defaulted", "int", "4", false, "((1))"},
               {"Seq", "int", "4", false, {}, {}, [](ISQLColumn *c) { c->SetIdentity(com::WordTrue); }},
               {"Stamp", "timestamp", "8", false},
               {"Calc", "int", "4", true, {}, {}, [](ISQLColumn *c) { c->SetComputedValue(QStringLiteral("(1)")); }}});
    QList<ComPtr<IBaseCompare>> pairs = {
        columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
        columnPair(columnOf(target.get(), 1).get(), columnOf(source.get(), 1).get(), fxModifyLeft, osModified)};
    for (int i = 2; i < source->Columns()->Count(); ++i)
        pairs << columnPair(nullptr, columnOf(source.get(), i).get(), fxAddLeft, osAdded);
    const ComPtr<IBaseCompare> pair = tablePair(target.get(), source.get(), pairs);
    const struct
    {
        bool noIdentityInsert;
        bool ignoreCase;
        const char *insert;
        const char *select;
    } rows[] = {
        {true, true, "[Id], [Name], [Count], [When], [Blob], [Key], [Text], [Maybe]",
         "[Id], [name], 0, getdate(), 0x0, newid(), '', NULL"},
        {false, true, "[Id], [Name], [Count], [When], [Blob], [Key], [Text], [Maybe], [Seq]",
         "[Id], [name], 0, getdate(), 0x0, newid(), '', NULL, 0"},
        // Names differing in case pair only through the same data type.
        {true, false, "[Id], [Name], [Count], [When], [Blob], [Key], [Text], [Maybe]",
         "[Id], [name], 0, getdate(), 0x0, newid(), '', NULL"},
    };
    for (const auto &row : rows) {
        QString insert;
        QString select;
        ASSERT_TRUE(scripter->PrepareInsertStatement(insert, select, com::queryAs<ITableCompare>(pair.get()).get(),
                                                     row.noIdentityInsert, nullptr, nullptr, row.ignoreCase));
        EXPECT_EQ(insert, QLatin1StringView(row.insert));
        EXPECT_EQ(select, QLatin1StringView(row.select));
    }
}

TEST_F(TablesTest, RebuildNamesOnlyTheTargetsTableAndCopiesIdentityValues)
{
    const auto identity = [](ISQLColumn *c) {
        c->SetIdentity(com::WordTrue);
        c->SetIdentitySettings(QStringLiteral("(1, 1)"));
    };
    const ComPtr<ISQLTable> target =
        table("dbo", "Orders", {{"Id", "int", "4", false, {}, {}, identity}, {"Name", "nvarchar", "50"}, {"Old", "int", "4"}});
    const ComPtr<ISQLTable> source = table(
        "Sales", "orders", {{"Id", "bigint", "8", false, {}, {}, identity}, {"Name", "nvarchar", "100"}, {"Added", "int", "4", false}});
    const ComPtr<IBaseCompare> pair = tablePair(
        target.get(), source.get(),
        {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxModifyLeft, osModified,
                    kDefinitionChanged),
         columnPair(columnOf(target.get(), 1).get(), columnOf(source.get(), 1).get(), fxModifyLeft, osModified,
                    kDefinitionChanged),
         columnPair(columnOf(target.get(), 2).get(), nullptr, fxDeleteLeft, osDeleted),
         columnPair(nullptr, columnOf(source.get(), 2).get(), fxAddLeft, osAdded)});
    EXPECT_SAME_TEXT(
        modified(target.get(), source.get(), pair.get()),
        crlf(updateScript("Sales.orders",
                          QStringList{""} + kGuardLines +
                              QStringList{"   CREATE TABLE [dbo].[tmp_Orders] (",
                                          "   [Id] [bigint] IDENTITY (1, 1) NOT NULL,",
                                          "   [Name] [nvarchar] (100) NULL,", "   [Added] [int] NOT NULL", ")", "GO"} +
                              guardedAfterEmpty({"   SET IDENTITY_INSERT [dbo].[tmp_Orders] ON"}) +
                              guardedAfterEmpty({"   INSERT INTO [dbo].[tmp_Orders] ([Id], [Name], [Added])",
                                                 "   SELECT [Id], [Name], 0", "   FROM [dbo].[Orders]"}) +
                              guardedAfterEmpty({"   SET IDENTITY_INSERT [dbo].[tmp_Orders] OFF"}) +
                              guardedAfterEmpty({"   DROP TABLE [dbo].[Orders]"}) +
                              QStringList{"", "sp_rename N'[dbo].[tmp_Orders]', N'Orders'"})));
}

// ---- column changes that can lose data ----------------------------------------------

// Whether the values of a column survive its change of type, kind by kind.
TEST_F(TablesTest, ColumnChangesThatCanLoseData)
{
    const struct
    {
        const char *oldType;
        const char *oldSize;
        const char *newType;
        const char *newSize;
        bool loses;
    } rows[] = {
        {"nvarchar", "50", "varchar", "50", true},          {"varchar", "50", "nvarchar", "50", false},
        {"nvarchar", "50", "nvarchar", "20", true},         {"nvarchar", "50", "nvarchar", "-1", false},
        {"nvarchar", "-1", "nvarchar", "4000", true},       {"char", "10", "char", "5", true},
        {"varchar", "10", "text", "", false},               {"ntext", "", "nvarchar", "-1", false},
        {"decimal", "18, 4", "decimal", "18, 2", true},     {"decimal", "18, 2", "decimal", "10, 2", true},
        {"decimal", "10, 2", "decimal", "18, 4", false},    {"numeric", "9, 0", "int", "4", false},
        {"decimal", "10, 0", "int", "4", true},             {"int", "4", "decimal", "10, 0", false},
        {"int", "4", "decimal", "10, 2", true},             {"bigint", "8", "int", "4", true},
        {"int", "4", "bigint", "8", false},                 {"tinyint", "1", "bit", "1", true},
        {"int", "4", "float", "8", false},                  {"bigint", "8", "float", "8", true},
        {"float", "8", "real", "4", true},                  {"real", "4", "float", "8", false},
        {"money", "8", "decimal", "19, 4", false},          {"money", "8", "smallmoney", "4", true},
        {"datetime2", "7", "datetime2", "0", true},         {"datetime2", "0", "datetime2", "7", false},
        {"datetime2", "7", "datetime", "", true},           {"datetime", "", "datetime2", "3", false},
        {"datetime", "", "datetime2", "2", true},           {"datetime", "", "smalldatetime", "", true},
        {"datetimeoffset", "7", "datetime2", "7", true},    {"date", "", "datetime2", "7", false},
        {"date", "", "datetime", "", true},                 {"time", "7", "time", "3", true},
        {"varbinary", "-1", "varbinary", "100", true},      {"binary", "16", "varbinary", "16", false},
        {"int", "4", "varchar", "11", false},               {"int", "4", "varchar", "5", true},
        {"datetime", "", "varchar", "-1", true},            {"uniqueidentifier", "16", "nvarchar", "36", false},
        {"varchar", "10", "int", "4", true},                {"xml", "", "nvarchar", "-1", false},
        {"xml", "", "varchar", "-1", true},                 {"int", "4", "uniqueidentifier", "16", true},
    };
    for (const auto &row : rows) {
        const ComPtr<ISQLColumn> before = column({"C", row.oldType, row.oldSize});
        const ComPtr<ISQLColumn> after = column({"C", row.newType, row.newSize});
        EXPECT_EQ(tables::columnChangeLosesData(before.get(), after.get()), row.loses)
            << row.oldType << '(' << row.oldSize << ") to " << row.newType << '(' << row.newSize << ')';
    }
}

// A renamed and retyped column is no longer dropped and added empty (in
// place) or filled with a default (rebuilt): the table is rebuilt and the
// column's values copied converted to the new type, and a warning says so.
TEST_F(TablesTest, RenamedAndRetypedColumnIsCopiedConvertedAndWarned)
{
    const ComPtr<IWarnings> warnings = initialiseWithWarnings();
    const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}, {"A", "int", "4"}});
    const ComPtr<ISQLTable> source = table("dbo", "T", {{"Id", "int", "4", false}, {"A2", "nvarchar", "20"}});
    const ComPtr<IBaseCompare> pair = tablePair(
        target.get(), source.get(),
        {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
         columnPair(columnOf(target.get(), 1).get(), columnOf(source.get(), 1).get(), fxModifyLeft, osModified,
                    kDefinitionChanged)});
    EXPECT_SAME_TEXT(
        modified(target.get(), source.get(), pair.get()),
        crlf(updateScript("dbo.T", QStringList{""} + kGuardLines +
                                       QStringList{"   CREATE TABLE [dbo].[tmp_T] (", "   [Id] [int] NOT NULL,",
                                                   "   [A2] [nvarchar] (20) NULL", ")", "GO"} +
                                       guardedAfterEmpty({"   INSERT INTO [dbo].[tmp_T] ([Id], [A2])",
                                                          "   SELECT [Id], CAST([A] AS [nvarchar] (20))",
                                                          "   FROM [dbo].[T]"}) +
                                       guardedAfterEmpty({"   DROP TABLE [dbo].[T]"}) +
                                       QStringList{"", "sp_rename N'[dbo].[tmp_T]', N'T'"})));
    ASSERT_EQ(warnings->WarningCount(), 1);
    const ComPtr<IWarning> warning = warnings->GetWarning(0);
    EXPECT_EQ(warning->Message(), QStringLiteral("Column Change|Column [A] of table [dbo].[T] becomes [A2] and changes "
                                                 "from [int] to [nvarchar] (20): its values are converted to the new "
                                                 "type."));
    EXPECT_EQ(warning->ItemType(), int(itComparisonObject));
    EXPECT_EQ(com::queryAs<com::IUnknown>(warning->Item().get()), com::queryAs<com::IUnknown>(pair.get()));
}

// Every narrowing change of a table changed in place is warned about,
// naming the table, the column and both types; the script still makes the
// change, the fractional-second precision of datetime2 included.
TEST_F(TablesTest, NarrowingColumnChangesAreWarned)
{
    const ComPtr<IWarnings> warnings = initialiseWithWarnings();
    const QList<ColumnSpec> before{{"Id", "int", "4", false},  {"Name", "nvarchar", "50"}, {"Price", "decimal", "18, 4"},
                                   {"At", "datetime2", "7"},   {"Code", "char", "10"},     {"Note", "varchar", "10"}};
    const QList<ColumnSpec> after{{"Id", "int", "4", false}, {"Name", "varchar", "50"}, {"Price", "decimal", "18, 2"},
                                  {"At", "datetime2", "0"},  {"Code", "char", "5"},     {"Note", "varchar", "20"}};
    const ComPtr<ISQLTable> target = table("sales", "Or]ders", before);
    const ComPtr<ISQLTable> source = table("sales", "Or]ders", after);
    QList<ComPtr<IBaseCompare>> pairs{
        columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame)};
    for (int i = 1; i < before.size(); ++i)
        pairs << columnPair(columnOf(target.get(), i).get(), columnOf(source.get(), i).get(), fxModifyLeft,
                            osModified, kDefinitionChanged);
    const QString script = modified(target.get(), source.get(), tablePair(target.get(), source.get(), pairs).get());
    EXPECT_TRUE(script.contains("ALTER COLUMN [At] [datetime2] (0) NULL")) << script.toStdString();
    QStringList messages;
    for (int i = 0; i < warnings->WarningCount(); ++i)
        messages << warnings->GetWarning(i)->Message();
    const QString prefix = QStringLiteral("Column Change|Column ");
    const QString lost = QStringLiteral(": some of its values can be lost or changed.");
    EXPECT_EQ(messages, (QStringList{prefix + "[Name] of table [sales].[Or]]ders] changes from [nvarchar] (50) to "
                                              "[varchar] (50)" + lost,
                                     prefix + "[Price] of table [sales].[Or]]ders] changes from [decimal] (18, 4) to "
                                              "[decimal] (18, 2)" + lost,
                                     prefix + "[At] of table [sales].[Or]]ders] changes from [datetime2] (7) to "
                                              "[datetime2] (0)" + lost,
                                     prefix + "[Code] of table [sales].[Or]]ders] changes from [char] (10) to "
                                              "[char] (5)" + lost}));
}

TEST_F(TablesTest, InPlaceUpdateDropsRenamesAltersAndAddsColumns)
{
    const ComPtr<ISQLTable> target = table(
        "dbo", "People",
        {{"Id", "int", "4", false},
         {"A", "int", "4"},
         {"B", "int", "4"},
         {"C", "int", "4"},
         {"Na.m]e", "nvarchar", "10"},
         {"Note", "varchar", "10", true, {}, {}, [](ISQLColumn *c) { c->SetCollation(QStringLiteral("Latin1_General_CS_AS")); }}});
    const ComPtr<ISQLTable> source = table("dbo", "People",
                                           {{"Id", "int", "4", false},
                                            {"New]Name", "nvarchar", "10"},
                                            {"Note", "varchar", "20"},
                                            {"Extra", "int", "4", true, "((1))", "DF_Extra"}});
    const ComPtr<IBaseCompare> pair = tablePair(
        target.get(), source.get(),
        {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
         columnPair(columnOf(target.get(), 1).get(), nullptr, fxDeleteLeft, osDeleted),
         columnPair(columnOf(target.get(), 2).get(), nullptr, fxDeleteLeft, osDeleted),
         columnPair(columnOf(target.get(), 3).get(), nullptr, fxDeleteLeft, osDeleted),
         columnPair(columnOf(target.get(), 4).get(), columnOf(source.get(), 1).get(), fxModifyLeft, osModified),
         columnPair(columnOf(target.get(), 5).get(), columnOf(source.get(), 2).get(), fxModifyLeft, osModified,
                    kDefinitionChanged),
         columnPair(nullptr, columnOf(source.get(), 3).get(), fxAddLeft, osAdded)});
    EXPECT_SAME_TEXT(
        modified(target.get(), source.get(), pair.get()),
        crlf(updateScript(
            "dbo.People",
            guardedAfterEmpty({"   ALTER TABLE [dbo].[People]", "      DROP COLUMN [A],", "                  [B],",
                               "                  [C]"}) +
                guardedAfterEmpty({"   EXEC sp_rename N'[dbo].[People].[Na.m]]e]', N'New]Name', N'COLUMN';"}) +
                guardedAfterEmpty({"   ALTER TABLE [dbo].[People]",
                                   "      ALTER COLUMN [Note] [varchar] (20) COLLATE database_default NULL"}) +
                guardedAfterEmpty({"   ALTER TABLE [dbo].[People]",
                                   "      ADD [Extra] [int] NULL CONSTRAINT [DF_Extra] DEFAULT ((1))"}))));
}

TEST_F(TablesTest, TrackedTableWithOtherColumnTrackingIsDisabledThenEnabled)
{
    const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}});
    const ComPtr<ISQLTable> source = table("sales", "T", {{"Id", "int", "4", false}});
    target->SetTrackChanges(com::WordTrue);
    source->SetTrackChanges(com::WordTrue);
    source->SetTrackColumnChanges(com::WordTrue);
    source->SetLockEscalation(leAuto);
    const ComPtr<IBaseCompare> pair = tablePair(
        target.get(), source.get(),
        {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame)});
    EXPECT_SAME_TEXT(
        modified(target.get(), source.get(), pair.get()),
        crlf(updateScript("sales.T",
                          guardedAfterEmpty({"   ALTER TABLE [dbo].[T] DISABLE CHANGE_TRACKING"}) +
                              guardedAfterEmpty({"   ALTER TABLE [dbo].[T] ENABLE CHANGE_TRACKING WITH "
                                                 "(TRACK_COLUMNS_UPDATED = ON)"}) +
                              guardedAfterEmpty({"   ALTER TABLE [dbo].[T] SET (LOCK_ESCALATION = AUTO)"}))));
}

TEST_F(TablesTest, RebuildMakesItsTriggersAgainWithTheirSettingsAndDisableStep)
{
    const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}});
    const ComPtr<ISQLTable> source = table("dbo", "T", {{"Id", "int", "4", false}, {"N", "int", "4", false}});
    const ComPtr<ITrigger> trigger = CoSQLTrigger::Create<ITrigger>();
    trigger->SetOwner(QStringLiteral("dbo"));
    trigger->SetName(QStringLiteral("trg"));
    trigger->SetOwnerOwner(QStringLiteral("dbo"));
    trigger->SetOwnerName(QStringLiteral("T"));
    trigger->SetQuoted(com::WordFalse);
    trigger->SetAnsiNulls(com::WordTrue);
    trigger->SetEnabled(com::WordFalse);
    trigger->SetDefinition(QStringLiteral("SET QUOTED_IDENTIFIER OFF\r\nGO\r\nCREATE TRIGGER [dbo].[trg] ON [dbo].[T] "
                                          "FOR INSERT AS SELECT N'\u00e9t\u00e9'\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\n"));
    const ComPtr<IBaseCompare> pair = tablePair(
        target.get(), source.get(),
        {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
         columnPair(nullptr, columnOf(source.get(), 1).get(), fxAddLeft, osAdded)});
    addSubPairs(pair.get(), diff::slTriggers, {newPair(otTrigger, trigger.get(), trigger.get(), fxSame)});
    EXPECT_SAME_TEXT(
        modified(target.get(), source.get(), pair.get()),
        crlf(updateScript("dbo.T",
                          QStringList{""} + kGuardLines +
                              QStringList{"   CREATE TABLE [dbo].[tmp_T] (", "   [Id] [int] NOT NULL,",
                                          "   [N] [int] NOT NULL", ")", "GO"} +
                              guardedAfterEmpty({"   INSERT INTO [dbo].[tmp_T] ([Id], [N])", "   SELECT [Id], 0",
                                                 "   FROM [dbo].[T]"}) +
                              guardedAfterEmpty({"   DROP TABLE [dbo].[T]"}) +
                              // The failure check, the setting, then the guard right
                              // before the trigger is made.
                              QStringList{"", "sp_rename N'[dbo].[tmp_T]', N'T'", "", "IF @@ERROR <> 0",
                                          "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION", "GO", "",
                                          "SET QUOTED_IDENTIFIER OFF", "GO", ""} +
                              kGuardLines +
                              QStringList{"", QStringLiteral("exec(N'CREATE TRIGGER [dbo].[trg] ON [dbo].[T] FOR "
                                                         "INSERT AS SELECT N''\u00e9t\u00e9''"),
                                          "')", "GO"} +
                              guardedAfterEmpty({"   exec('DISABLE TRIGGER [dbo].[trg] ON [dbo].[T]')"}) +
                              QStringList{"", "SET QUOTED_IDENTIFIER ON", "GO"})));
}

TEST_F(TablesTest, IndexMadeAgainGetsBackEveryExtendedPropertyOfIt)
{
    const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}});
    const ComPtr<ISQLTable> source = table("dbo", "T", {{"Id", "int", "4", false}});
    const auto index = [&](ITable *Table, bool Unique) {
        const ComPtr<IIndex> i = CoSQLIndex::Create<IIndex>();
        i->SetIndexName(QStringLiteral("IX_T"));
        i->SetIndexType(itIndex);
        i->SetIsUnique(Unique ? com::WordTrue : com::WordFalse);
        i->SetAllowRowLocks(com::WordTrue);
        i->SetAllowPageLocks(com::WordTrue);
        const ComPtr<IConstraintCol> c = CoSQLConstraintCol::Create<IConstraintCol>();
        c->SetColName(QStringLiteral("Id"));
        int at = 0;
        i->Columns()->Add(c.get(), at);
        Table->Indexes()->Add(i.get(), at);
        return i;
    };
    const ComPtr<IIndex> oldIndex = index(target.get(), false);
    const ComPtr<IIndex> newIndex = index(source.get(), true);
    for (ITable *t : {static_cast<ITable *>(target.get()), static_cast<ITable *>(source.get())}) {
        const ComPtr<IExtendedProperty> p = addProperty(t, QStringLiteral("TABLE"), QStringLiteral("Note"),
                                                        QStringLiteral("kept"));
        p->SetOwnerName(QStringLiteral("IX_T"));
        p->SetOwnerType(QStringLiteral("INDEX"));
    }
    const ComPtr<IBaseCompare> pair = tablePair(
        target.get(), source.get(),
        {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame)});
    const ComPtr<IBaseCompare> indexPair = newPartPair(oldIndex.get(), newIndex.get(), fxModifyLeft);
    diff::pairOf(indexPair.get())->status = osModified;
    addSubPairs(pair.get(), diff::slIndexes, {indexPair});
    const QString script = modified(target.get(), source.get(), pair.get());
    const qsizetype created = script.indexOf(QStringLiteral("CREATE UNIQUE INDEX [IX_T]"));
    const qsizetype property = script.indexOf(QStringLiteral("sp_addextendedproperty"));
    EXPECT_GT(script.indexOf(QStringLiteral("DROP INDEX")), 0) << script.toStdString();
    EXPECT_GT(created, 0) << script.toStdString();
    EXPECT_GT(property, created) << script.toStdString();
    EXPECT_TRUE(script.mid(property).contains(QStringLiteral("IX_T"))) << script.toStdString();
}

TEST_F(TablesTest, RetypedFullTextColumnLeavesTheIndexForItsChangeAndComesBack)
{
    const ComPtr<ISQLTable> target = table("dbo", "Docs", {{"Id", "int", "4", false}, {"Body", "nvarchar", "100"}});
    const ComPtr<ISQLTable> source = table("dbo", "Docs", {{"Id", "int", "4", false}, {"Body", "nvarchar", "200"}});
    for (ITable *t : {static_cast<ITable *>(target.get()), static_cast<ITable *>(source.get())}) {
        const ComPtr<IFullTextIndex> index = t->FullTextIndex();
        index->SetCatalog(QStringLiteral("Cat"));
        index->SetUniqueIndex(QStringLiteral("PK_Docs"));
        const ComPtr<IFullTextColumn> column = CoSQLFullTextColumn::Create<IFullTextColumn>();
        column->SetColName(QStringLiteral("Body"));
        int at = 0;
        index->FullTextColumns()->Add(column.get(), at);
    }
    const ComPtr<IBaseCompare> pair = tablePair(
        target.get(), source.get(),
        {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
         columnPair(columnOf(target.get(), 1).get(), columnOf(source.get(), 1).get(), fxModifyLeft, osModified,
                    kDefinitionChanged)});
    const QString script = modified(target.get(), source.get(), pair.get());
    const qsizetype altered = script.indexOf(QStringLiteral("ALTER COLUMN [Body] [nvarchar] (200) NULL"));
    const qsizetype out = script.indexOf(QStringLiteral("DROP ([Body]"));
    const qsizetype back = script.indexOf(QStringLiteral("ADD (\r\n[Body]"));
    EXPECT_GT(altered, 0) << script.toStdString();
    EXPECT_GE(out, 0) << script.toStdString();
    EXPECT_LT(out, altered) << script.toStdString();
    EXPECT_GT(back, altered) << script.toStdString();
}

// ---- golden scripts of the paths that change a table's data most ------------------

// A table that has to be made again while a schema-bound view uses it
// cannot be dropped: it is left as it is, with a comment and an "In Use"
// warning, and no statement of its own.
TEST_F(TablesTest, ATableThatASchemaBoundViewUsesIsNotMadeAgain)
{
    const ComPtr<IWarnings> warnings = initialiseWithWarnings();
    const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}, {"A", "int", "4"}}, schemaA.get(), 41);
    const ComPtr<ISQLTable> source = table("dbo", "T", {{"Id", "int", "4", false}, {"A2", "nvarchar", "20"}});
    const ComPtr<ISQLView> view = newObject<ISQLView>(otView);
    view->SetOwner("dbo");
    view->SetName("TotalsOfT");
    view->SetSchemaBound(com::WordTrue);
    const ComPtr<IDependency> uses = CoSQLDependency::Create<IDependency>();
    uses->SetDependencyID(41);
    int at = 0;
    view->Dependencies()->Add(uses.get(), at);
    schemaA->Views()->Add(view.get(), at);
    const ComPtr<IBaseCompare> pair = tablePair(
        target.get(), source.get(),
        {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
         columnPair(columnOf(target.get(), 1).get(), columnOf(source.get(), 1).get(), fxModifyLeft, osModified,
                    kDefinitionChanged)});
    EXPECT_SAME_TEXT(modified(target.get(), source.get(), pair.get()), goldenScript("table_kept_by_schema_bound_view.sql"));
    EXPECT_EQ(warningMessages(warnings.get()),
              QStringList{"In Use|Table [dbo].[T] is left as it is: its change needs it made again, and SQL Server "
                          "cannot drop it while view [dbo].[TotalsOfT] uses it."});
}

class RebuildGoldenTest : public TablesTest
{
protected:
    // A table of Schema with its object id (the key walks find tables by
    // id).
    ComPtr<ISQLTable> listed(ISchema *Schema, int ID, const QString &Owner, const QString &Name,
                             const QList<ColumnSpec> &Columns)
    {
        const ComPtr<ISQLTable> t = table(Owner, Name, Columns);
        t->SetID(ID);
        int at = 0;
        Schema->Tables()->Add(t.get(), at);
        return t;
    }
    static void addKeyColumn(IPropertyList *List, const QString &Name)
    {
        const ComPtr<IConstraintCol> c = CoSQLConstraintCol::Create<IConstraintCol>();
        c->SetColName(Name);
        c->SetColPos(1);
        int at = 0;
        List->Add(c.get(), at);
    }
    static ComPtr<IForeignKey> foreignKey(ITable *On, const QString &Name, const QString &Column, ITable *Referenced,
                                          const QString &RefColumn, const QString &Index)
    {
        const ComPtr<IForeignKey> k = CoSQLForeignKey::Create<IForeignKey>();
        k->SetKeyName(Name);
        k->SetIndex(Index);
        k->SetTable(On);
        k->SetRefTable(Referenced);
        k->SetRefTableID(Referenced->ID());
        addKeyColumn(k->Columns().get(), Column);
        addKeyColumn(k->References().get(), RefColumn);
        int at = 0;
        On->ForeignKeys()->Add(k.get(), at);
        return k;
    }
    static ComPtr<ITrigger> trigger(const QString &Name, const QString &Parent, bool Quoted, bool AnsiNulls,
                                    bool Enabled, int TriggerOwner = toTable)
    {
        const ComPtr<ITrigger> t = CoSQLTrigger::Create<ITrigger>();
        t->SetOwner(QStringLiteral("dbo"));
        t->SetName(Name);
        t->SetOwnerOwner(QStringLiteral("dbo"));
        t->SetOwnerName(Parent);
        t->SetTriggerOwner(TriggerOwner);
        t->SetQuoted(Quoted ? com::WordTrue : com::WordFalse);
        t->SetAnsiNulls(AnsiNulls ? com::WordTrue : com::WordFalse);
        t->SetEnabled(Enabled ? com::WordTrue : com::WordFalse);
        // A database-level trigger has no schema.
        const QString head = TriggerOwner == toDB
                                 ? QStringLiteral("CREATE TRIGGER [") + Name + QStringLiteral("] ON DATABASE")
                                 : QStringLiteral("CREATE TRIGGER [dbo].[") + Name + QStringLiteral("] ON [dbo].[") +
                                       Parent + u']';
        t->SetDefinition(
            definitions::wrapInSettings(head + QStringLiteral(" FOR INSERT AS\r\nSELECT 'C:\\data\\'\r\nWHERE NULL = NULL"),
                                        AnsiNulls, Quoted)
                .text);
        return t;
    }

public:
    // [dbo].[Orders] rebuilt (a NOT NULL column added), with its key
    // FK_Orders_Cust on [dbo].[Cust] and [dbo].[Lines]'s key on it; both
    // keys are in database B too.
    QString rebuiltWithForeignKeys()
    {
        const ComPtr<ISQLTable> custA = listed(schemaA.get(), 3, "dbo", "Cust", {{"Id", "int", "4", false}});
        const ComPtr<ISQLTable> target =
            listed(schemaA.get(), 1, "dbo", "Orders", {{"Id", "int", "4", false}, {"CustId", "int", "4"}});
        const ComPtr<ISQLTable> linesA = listed(schemaA.get(), 2, "dbo", "Lines", {{"OrderId", "int", "4"}});
        foreignKey(target.get(), "FK_Orders_Cust", "CustId", custA.get(), "Id", "PK_Cust");
        foreignKey(linesA.get(), "FK_Lines_Orders", "OrderId", target.get(), "Id", "PK_Orders");
        const ComPtr<ISQLTable> custB = listed(schemaB.get(), 13, "dbo", "Cust", {{"Id", "int", "4", false}});
        const ComPtr<ISQLTable> source = listed(schemaB.get(), 11, "dbo", "Orders",
                                                {{"Id", "int", "4", false}, {"CustId", "int", "4"}, {"Qty", "int", "4", false}});
        const ComPtr<ISQLTable> linesB = listed(schemaB.get(), 12, "dbo", "Lines", {{"OrderId", "int", "4"}});
        foreignKey(source.get(), "FK_Orders_Cust", "CustId", custB.get(), "Id", "PK_Cust");
        foreignKey(linesB.get(), "FK_Lines_Orders", "OrderId", source.get(), "Id", "PK_Orders");
        return modified(target.get(), source.get(),
                        tablePair(target.get(), source.get(),
                                  {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
                                   columnPair(columnOf(target.get(), 1).get(), columnOf(source.get(), 1).get(), fxSame, osSame),
                                   columnPair(nullptr, columnOf(source.get(), 2).get(), fxAddLeft, osAdded)})
                            .get());
    }

    // A rebuild whose columns have a bound default, a bound rule and a
    // named default constraint (which the temporary table takes over).
    QString rebuiltWithBoundDefaultsAndRules()
    {
        const auto bound = [](ISQLColumn *c) {
            c->SetDefaultValue(QStringLiteral("[dbo].[dfZero]"));
            c->SetDefaultOwner(QStringLiteral("dbo"));
            c->SetDefaultName(QStringLiteral("dfZero"));
            c->SetRuleOwner(QStringLiteral("dbo"));
            c->SetRuleName(QStringLiteral("rPositive"));
        };
        const QList<ColumnSpec> columns{{"Id", "int", "4", false},
                                        {"Qty", "int", "4", true, {}, {}, bound},
                                        {"At", "datetime", "", false, "(getdate())", "DF_Orders_At"}};
        const ComPtr<ISQLTable> target = table("dbo", "Orders", columns);
        const ComPtr<ISQLTable> source =
            table("dbo", "Orders", columns + QList<ColumnSpec>{{"Note", "nvarchar", "20", false, "(N'')", "DF_Orders_Note"}});
        return modified(target.get(), source.get(),
                        tablePair(target.get(), source.get(),
                                  {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
                                   columnPair(columnOf(target.get(), 1).get(), columnOf(source.get(), 1).get(), fxSame, osSame),
                                   columnPair(columnOf(target.get(), 2).get(), columnOf(source.get(), 2).get(), fxSame, osSame),
                                   columnPair(nullptr, columnOf(source.get(), 3).get(), fxAddLeft, osAdded)})
                            .get());
    }

    // Only the compression of a partition changes: the table is rebuilt
    // with the source's compression.
    QString rebuiltForCompression()
    {
        const ComPtr<ISQLTable> target = table("dbo", "Big", {{"Id", "int", "4", false}});
        const ComPtr<ISQLTable> source = table("dbo", "Big", {{"Id", "int", "4", false}});
        addPartition(target.get(), 1, dcNone);
        addPartition(source.get(), 1, dcPage);
        const ComPtr<IBaseCompare> pair = tablePair(
            target.get(), source.get(),
            {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame)});
        addSubPairs(pair.get(), diff::slPartitions,
                    {newPartPair(listEntry<ISQLTablePartition>(target->TablePartitions().get(), 0).get(),
                                 listEntry<ISQLTablePartition>(source->TablePartitions().get(), 0).get(), fxModifyLeft)});
        return modified(target.get(), source.get(), pair.get());
    }

    // A rebuild that makes again an enabled trigger written with
    // ANSI_NULLS and QUOTED_IDENTIFIER off and a disabled one.
    QString rebuiltWithTriggers()
    {
        const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}});
        const ComPtr<ISQLTable> source = table("dbo", "T", {{"Id", "int", "4", false}, {"N", "int", "4", false}});
        const ComPtr<ITrigger> loose = trigger("trgLoose", "T", false, false, true);
        const ComPtr<ITrigger> off = trigger("trgOff", "T", true, true, false);
        const ComPtr<IBaseCompare> pair = tablePair(
            target.get(), source.get(),
            {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
             columnPair(nullptr, columnOf(source.get(), 1).get(), fxAddLeft, osAdded)});
        addSubPairs(pair.get(), diff::slTriggers,
                    {newPair(otTrigger, loose.get(), loose.get(), fxSame), newPair(otTrigger, off.get(), off.get(), fxSame)});
        return modified(target.get(), source.get(), pair.get());
    }

    // A disabled database-level trigger changed: dropped on the database,
    // made again and disabled on the database.
    QString databaseTriggerMadeAgain()
    {
        const ComPtr<ITrigger> current = trigger("audit_ddl", QString(), true, false, false, toDB);
        const ComPtr<ITrigger> wanted = trigger("audit_ddl", QString(), true, false, false, toDB);
        current->SetObjectType(otDDLTrigger);
        wanted->SetObjectType(otDDLTrigger);
        current->SetOwner(QString());
        wanted->SetOwner(QString());
        wanted->SetDefinition(wanted->Definition().replace(QStringLiteral("FOR INSERT"), QStringLiteral("FOR CREATE_TABLE")));
        QString text;
        int lines = 0;
        int start = 0;
        EXPECT_TRUE(scripter->CreateDDLTriggerScript(newPair(otTrigger, current.get(), wanted.get(), fxModifyLeft).get(),
                                                     text, lines, start))
            << reports().join(u'\n').toStdString();
        return text;
    }

    // In place: a retyped column with an index, a check and a unique
    // constraint, a named default, a bound rule and another table's key
    // resting on it; all dropped before ALTER COLUMN and made again after.
    QString inPlaceWithDependentParts()
    {
        const auto withParts = [](ISQLColumn *c) {
            c->SetDefaultValue(QStringLiteral("((0))"));
            c->SetDefaultName(QStringLiteral("DF_Items_Code"));
            c->SetRuleOwner(QStringLiteral("dbo"));
            c->SetRuleName(QStringLiteral("rCode"));
        };
        const ComPtr<ISQLTable> target =
            listed(schemaA.get(), 1, "dbo", "Items", {{"Id", "int", "4", false}, {"Code", "int", "4", true, {}, {}, withParts}});
        const ComPtr<ISQLTable> source =
            listed(schemaB.get(), 11, "dbo", "Items", {{"Id", "int", "4", false}, {"Code", "bigint", "8", true, {}, {}, withParts}});
        const ComPtr<ISQLTable> usesA = listed(schemaA.get(), 2, "dbo", "Uses", {{"Code", "int", "4"}});
        const ComPtr<ISQLTable> usesB = listed(schemaB.get(), 12, "dbo", "Uses", {{"Code", "bigint", "8"}});
        foreignKey(usesA.get(), "FK_Uses_Items", "Code", target.get(), "Code", "UQ_Items_Code");
        foreignKey(usesB.get(), "FK_Uses_Items", "Code", source.get(), "Code", "UQ_Items_Code");
        for (ITable *t : {static_cast<ITable *>(target.get()), static_cast<ITable *>(source.get())}) {
            const ComPtr<IIndex> index = CoSQLIndex::Create<IIndex>();
            index->SetIndexName(QStringLiteral("IX_Items_Code"));
            index->SetIndexType(itIndex);
            index->SetAllowRowLocks(com::WordTrue);
            index->SetAllowPageLocks(com::WordTrue);
            addKeyColumn(index->Columns().get(), QStringLiteral("Code"));
            int at = 0;
            t->Indexes()->Add(index.get(), at);
            const ComPtr<IConstraint> unique = CoSQLConstraint::Create<IConstraint>();
            unique->SetConstraintName(QStringLiteral("UQ_Items_Code"));
            unique->SetConstraintType(ctUnique);
            unique->SetAllowRowLocks(com::WordTrue);
            unique->SetAllowPageLocks(com::WordTrue);
            addKeyColumn(unique->Columns().get(), QStringLiteral("Code"));
            t->Constraints()->Add(unique.get(), at);
            const ComPtr<IConstraint> check = CoSQLConstraint::Create<IConstraint>();
            check->SetConstraintName(QStringLiteral("CK_Items_Code"));
            check->SetConstraintType(ctCheck);
            check->SetCheckClause(QStringLiteral("([Code]>(0))"));
            addKeyColumn(check->Columns().get(), QStringLiteral("Code"));
            t->Constraints()->Add(check.get(), at);
        }
        const ComPtr<IBaseCompare> pair =
            tablePair(target.get(), source.get(),
                      {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
                       columnPair(columnOf(target.get(), 1).get(), columnOf(source.get(), 1).get(), fxModifyLeft,
                                  osModified, kDefinitionChanged)});
        // The comparison pairs every part, the unchanged ones too.
        addSubPairs(pair.get(), diff::slIndexes,
                    {newPartPair(listEntry<IIndex>(target->Indexes().get(), 0).get(),
                                 listEntry<IIndex>(source->Indexes().get(), 0).get(), fxSame)});
        QList<ComPtr<IBaseCompare>> constraints;
        for (int i = 0; i < 2; ++i)
            constraints << newPartPair(listEntry<IConstraint>(target->Constraints().get(), i).get(),
                                       listEntry<IConstraint>(source->Constraints().get(), i).get(), fxSame);
        addSubPairs(pair.get(), diff::slConstraints, constraints);
        return modified(target.get(), source.get(), pair.get());
    }

    // An alias type added and one changed in place, through the
    // dispatch's member with both converters.
    QString typesThroughTheDispatch()
    {
        initialise(true);
        const auto alias = [&](const QString &Name, const QString &Base, const QString &Size, const QString &Principal) {
            const ComPtr<ISQLUDT> t = newObject<ISQLUDT>(otUDT);
            t->SetOwner(QStringLiteral("sales"));
            t->SetName(Name);
            t->SetBaseType(Base);
            t->SetSize(Size);
            t->SetNullable(com::WordTrue);
            t->SetUDTType(0);
            t->SetPrincipal(Principal);
            labels->set(t, Name);
            return t;
        };
        QString text;
        EXPECT_TRUE(scripter->CreateUDTScript(
            newPair(otUDT, nullptr, alias("Money]s", "decimal", "18, 2", "").get(), fxAddLeft).get(), text))
            << reports().join(u'\n').toStdString();
        QString changed;
        EXPECT_TRUE(scripter->CreateUDTScript(
            newPair(otUDT, alias("Code", "nvarchar", "10", "").get(), alias("Code", "nvarchar", "10", "ann").get(),
                    fxModifyLeft)
                .get(),
            changed))
            << reports().join(u'\n').toStdString();
        return text + changed;
    }
};

// The scripts of the paths that change a table's data most, and of the
// objects made again with it, each against its golden file.
TEST_F(RebuildGoldenTest, ScriptsMatchTheirGoldenFiles)
{
    const struct
    {
        const char *golden;
        QString (RebuildGoldenTest::*script)();
    } rows[] = {
        {"rebuild_foreign_keys.sql", &RebuildGoldenTest::rebuiltWithForeignKeys},
        {"rebuild_bound_defaults_rules.sql", &RebuildGoldenTest::rebuiltWithBoundDefaultsAndRules},
        {"rebuild_partition_compression.sql", &RebuildGoldenTest::rebuiltForCompression},
        {"rebuild_triggers.sql", &RebuildGoldenTest::rebuiltWithTriggers},
        {"database_trigger_made_again.sql", &RebuildGoldenTest::databaseTriggerMadeAgain},
        {"in_place_dependent_parts.sql", &RebuildGoldenTest::inPlaceWithDependentParts},
        {"types_through_dispatch.sql", &RebuildGoldenTest::typesThroughTheDispatch},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.golden);
        SetUp();
        const QString script = (this->*row.script)();
        EXPECT_SAME_TEXT(script, goldenScript(QString::fromLatin1(row.golden)));
        EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
    }
}

} // namespace
} // namespace tamzo::script::testing
