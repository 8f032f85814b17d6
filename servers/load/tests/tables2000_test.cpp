// The SQL Server 2000 loader's readers of tables and their parts over the
// db2000 fixture. Each recorded answer is keyed by the statement a reader
// must send for one set of options, written out line by line; anything
// else fails as an unexpected statement. Three answers record what the
// statements as first described would bring back (an identity read under
// a name holding "]", texts in several pieces out of order, a type
// column joined from another object), so that the loader's own statements
// are seen to avoid them. The models are compared property by property
// through GetColumnValue.

#include "loadtestsupport.h"

#include "schemamodelserver.h"

#include <functional>

namespace tamzo::load::testing {

namespace {

// Collation of most character columns in the fixture, spliced into the expected rows.
// Orders.Status has a different one, Latin1_General_BIN, so a reader that used one collation for
// everything would be noticed.
const QString CI = QStringLiteral("SQL_Latin1_General_CP1_CI_AS");

// The values of the named properties ("ColName|Pos"), as GetColumnValue
// answers them, joined by "|".
template <class I>
QString valuesOf(I *object, const char *names)
{
    // An empty property leaves an empty place between the bars, so the positions in the result
    // match those in the names. "Active|Catalog|UniqueIndex" read from a table without a full-text
    // index gives "0||". Flags appear as 0 and -1.
    QStringList out;
    for (const QString &name : QString::fromLatin1(names).split(u'|'))
        out << object->GetColumnValue(name);
    return out.join(u'|');
}

template <class I, class List>
QStringList valuesOfAll(const com::ComPtr<List> &list, const char *names)
{
    QStringList out;
    for (const auto &item : itemsOf<I>(list))
        out << valuesOf(item.get(), names);
    return out;
}

// Key columns as "name position direction".
QStringList keyColumns(const com::ComPtr<IPropertyList> &list)
{
    // A two-column index may read "Name 1 1" and "Code 2 2". The last number is the direction; it
    // is 1 or 2 for indexes at level 80, and 0 for indexes at level 70 and for the columns of
    // foreign keys.
    QStringList out;
    for (const auto &c : itemsOf<IConstraintCol>(list))
        out << QStringLiteral("%1 %2 %3").arg(c->ColName()).arg(c->ColPos()).arg(c->SortDir());
    return out;
}

// Fixture for the readers of tables and their parts. Each test starts with the "tables" answers of
// db2000 loaded and an empty set of tables. LoadTables has to run before the other passes can
// attach columns, constraints, indexes or keys, since they work on the tables already in the root.
class Tables2000Test : public LoadTest
{
protected:
    Tables2000Test() : LoadTest(LoaderKind::SQL2000) {}

    void SetUp() override
    {
        // The base class goes first: it sets up the source and the events that the fixture loading
        // below fills and uses.
        LoadTest::SetUp();
        loadFixture("db2000", "tables");
        useDatabase("db2000");
    }
    TSQLLoad &l() const { return *loader2000Object(); }

    // Looks a table up among those already loaded. Callers use the result without testing it, so
    // the number must be that of a table which survived the load; 133, for example, is left out
    // for want of an owner.
    com::ComPtr<ITable> table(int id) const { return root()->FindObjectByID(otTable, id).query<ITable>(); }
    // Searches the table's columns by name and gives an empty pointer when there is no match. The
    // callers go on to read properties from the result, so a misspelt name would end the test run
    // instead of failing one check.
    com::ComPtr<IColumn> column(int tableId, const QString &name) const
    {
        for (const auto &c : itemsOf<IColumn>(table(tableId)->Columns()))
            if (c->ColName() == name)
                return c;
        return {};
    }
    // Keeps the order of the list, so comparing with a fixed list of numbers also checks that the
    // tables are in ascending order.
    QList<int> tableIds() const
    {
        QList<int> out;
        for (const auto &t : itemsOf<ITable>(root()->Tables()))
            out << t->ID();
        return out;
    }
    // A catalog of the root, as the catalog reader leaves it.
    void addCatalog(int id, const char *name)
    {
        // The reader of tables turns a catalog number into a name by way of the root's catalogs,
        // so this has to be called before LoadTables. With number 5 added, table 101 shows
        // SalesCatalog; table 181 refers to a catalog that is not there and its name stays empty.
        const com::ComPtr<ISQLCatalog> catalog = CoSQLCatalog::Create();
        catalog->Initialise(events->asEvents(), options.get());
        catalog->SetID(id);
        catalog->SetName(QString::fromLatin1(name));
        int index = 0;
        ASSERT_TRUE(root()->Catalogs()->Add(catalog.get(), index));
    }
    // A view of the root, as the view reader leaves it (ascending IDs).
    com::ComPtr<ISQLView> addView(int id, const char *name)
    {
        // The view gets number, name and owner, but no indexes; those are added by LoadIndexes.
        // The pointer is handed back so that a test can look at the same view afterwards. Callers
        // add 301 before 310 to keep the numbers ascending.
        const com::ComPtr<ISQLView> view = CoSQLView::Create();
        view->Initialise(events->asEvents(), options.get());
        view->SetID(id);
        view->SetName(QString::fromLatin1(name));
        view->SetOwner(QStringLiteral("dbo"));
        int index = 0;
        root()->Views()->Add(view.get(), index);
        return view;
    }
    // Tables and columns loaded, the reports and statements so far left
    // behind.
    void loadTablesAndColumns()
    {
        // Columns are attached to tables, hence this order. A failing ASSERT leaves this helper
        // but not the test that called it, so the test would carry on with what had been loaded so
        // far.
        ASSERT_TRUE(l().LoadTables());
        ASSERT_TRUE(l().LoadColumns());
        events->clearLog();
        source->clearLog();
    }
    // On failure the reports themselves are printed, which tells more than a bare "not empty".
    void expectQuiet() const { EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString(); }
};

// The order of the names in these lists fixes the order of the values in the expected rows of the
// tests. Adding or moving a name means changing each row that is compared through the list.
const char *const TableFields = "Name|Owner|FileGroup|TextFileGroup|SystemObject";
const char *const FullTextFields = "Active|Catalog|UniqueIndex";
// Twenty-one properties, so a row has twenty bars. In "1|CustomerID|int|-1|int|||0|-1|(1,
// 1)|0|0||0|0||||0||" the size and collation are empty, Nullable is 0, Identity is -1 with the
// settings (1, 1), and the zeros further on include the numbers of a default and a rule that the
// column does not have.
const char *const ColumnFields = "Pos|ColName|DataType|UDTType|BaseType|Size|Collation|Nullable|Identity|"
                                 "IdentitySettings|NotForReplication|Computed|ComputedValue|GUIDCol|DefaultID|"
                                 "DefaultName|DefaultOwner|DefaultValue|RuleID|RuleName|RuleOwner";
// ConstraintType is 1 for the check constraints of the fixture and 0 for the unique ones. A check
// has its clause and no group, a unique constraint has a group and no clause.
const char *const ConstraintFields = "ConstraintName|ConstraintType|IsClustered|CheckClause|FillFactor|NotTrusted|"
                                     "NotReplicated|Disabled|ConstraintGroup";
// IndexType is 0 for the primary keys of the fixture and 1 for the other indexes and the
// statistics. "PK_Customers|0|-1|-1|90|-1|0|0|0|PRIMARY" is thus a unique, clustered key with fill
// factor 90 and padding.
const char *const IndexFields =
    "IndexName|IndexType|IsUnique|IsClustered|FillFactor|PadIndex|NoRecompute|IgnoreDupKey|Statistic|IndexGroup";

// ---- tables -----------------------------------------------------------------------------------

TEST_F(Tables2000Test, NoTablesCountedSendsNothingFurther)
{
    // The text is a lookup key, so even the two blanks before the closing comment matter.
    const QString count = QStringLiteral("Select Count(*) From dbo.sysobjects WITH (NOLOCK) Where sysobjects.xtype = "
                                         "'U' and sysobjects.status >= 0  --sp_password");
    // This answer replaces the recorded count for the same statement, which the fixture loaded
    // during set-up. A count of zero has to be enough for the reader to stop successfully.
    source->addResult(count, data::Recordset({data::fixtureField("", data::adInteger)}, {{0}}));
    ASSERT_TRUE(l().LoadTables());
    EXPECT_EQ(source->statements(), QStringList{count});
    EXPECT_EQ(progress(), QStringList{"Locating Tables, 0, 100, -2"});
    EXPECT_EQ(root()->Tables()->Count(), 0);
    expectQuiet();
    EXPECT_FALSE(l().query()->Active());

    // Without tables the column, full-text and foreign key readers send
    // nothing at all.
    source->clearLog();
    events->clearLog();
    EXPECT_TRUE(l().LoadColumns());
    EXPECT_TRUE(l().LoadFullTextIndexes());
    EXPECT_TRUE(l().LoadForeignKeys());
    // The whole log is checked here, not just the statements, and the events must have had no call
    // either: these passes return true before they touch the server or ask about progress.
    EXPECT_TRUE(source->log().isEmpty());
    EXPECT_TRUE(events->calls().isEmpty());
}

TEST_F(Tables2000Test, TablesWithFileGroupsFullTextAndOwnersMissing)
{
    // The catalog is added first because its name is looked up while the tables are read.
    addCatalog(5, "SalesCatalog");
    ASSERT_TRUE(l().LoadTables());
    // The statements exactly as sent, lines joined by CR LF.
    EXPECT_EQ(source->statements(),
              (QStringList{
                  "Select Count(*) From dbo.sysobjects WITH (NOLOCK) Where sysobjects.xtype = 'U' and "
                  "sysobjects.status >= 0  --sp_password",
                  lines({"--sp_password", "Select sysobjects.id, sysobjects.name, User_Name(sysobjects.uid) as owner,",
                         "tablegroup.groupname as tablegroup, textimagegroup.groupname as textimagegroup,",
                         "OBJECTPROPERTY(sysobjects.id, 'TableHasActiveFulltextIndex') as activefulltextindex, "
                         "sysobjects.ftcatid AS catalogid,",
                         "0 As IsMSShipped, 0 As IsSystemTable", "From dbo.sysobjects WITH (NOLOCK)",
                         "Left Join dbo.sysindexes as sysindexes1 WITH (NOLOCK)",
                         "On sysobjects.id = sysindexes1.id and sysindexes1.indid = 1",
                         "Left Join dbo.sysfilegroups as tablegroup WITH (NOLOCK)",
                         "On sysindexes1.groupid = tablegroup.groupid",
                         "Left Join dbo.sysindexes as sysindexes2 WITH (NOLOCK)",
                         "On sysobjects.id = sysindexes2.id and sysindexes2.indid = 255",
                         "Left Join dbo.sysfilegroups as textimagegroup WITH (NOLOCK)",
                         "On sysindexes2.groupid = textimagegroup.groupid",
                         "Where OBJECTPROPERTY(sysobjects.id, 'IsTable') = 1",
                         "And OBJECTPROPERTY(sysobjects.id, 'IsMSShipped') = 0",
                         "And OBJECTPROPERTY(sysobjects.id, 'IsSystemTable') = 0",
                         "And OBJECTPROPERTY(sysobjects.id, 'TableIsFake') = 0", "Order By sysobjects.id"})}));
    // Ascending IDs; the two tables without an owner are left out.
    EXPECT_EQ(tableIds(), (QList<int>{101, 117, 149, 170, 181}));
    // Each row gives a table's own fields and those of its full-text index object. That object
    // exists for tables without a full-text index too; there it reads "0||". The unique index is
    // empty for 101 as well, because LoadIndexes fills it in later.
    const struct
    {
        int id;
        const char *table;
        const char *fullText;
    } rows[] = {
        {101, "Customers|dbo|PRIMARY|PRIMARY|0", "-1|SalesCatalog|"},
        {117, "Orders|dbo|FG_Data|FG_Text|0", "0||"},
        {149, "Order]Lines|sales|PRIMARY||0", "0||"},
        {170, "Empty|dbo|PRIMARY|FG_Text|0", "0||"},
        // Its catalog is not among the loaded ones.
        {181, "Documents|dbo|FG_Data|FG_Data|0", "-1||"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(valuesOf(table(r.id).get(), TableFields), QString::fromUtf8(r.table));
        EXPECT_EQ(valuesOf(table(r.id)->FullTextIndex().get(), FullTextFields), QString::fromUtf8(r.fullText));
    }
    // The first owner missing in full, then the summary.
    EXPECT_EQ(reports(), (QStringList{QStringLiteral("-15|Owner or Schema is Unexpectedly Null## Table Lost") +
                                          QLatin1String(NullOwnerAdvice2000),
                                      "-15|Multiple errors in processing##2 Owner or Schema is Unexpectedly Null "
                                      "errors occurred, those tables were ignored."}));
    // Every second row; no closing report.
    EXPECT_EQ(progress(), (QStringList{"Locating Tables, 0, 100, -2", "Loading Tables, 2, 7, -1",
                                       "Loading Tables, 4, 7, -1", "Loading Tables, 6, 7, -1"}));
    EXPECT_FALSE(l().query()->Active());

    // One table without an owner: the full message alone, each call anew.
    root()->Clear();
    events->clearLog();
    // Taken before anything else is sent, so this is the statement that fetched the table rows.
    // The answer registered under it below replaces seven rows with two, one of them without an
    // owner.
    const QString tableQuery = lastStatement();
    QList<data::FieldInfo> fields;
    // The field names must be those the reader asks for by the aliases in its statement, such as
    // tablegroup for the data file group. The first pair is spelt out in full so that the type of
    // the whole list can be deduced.
    for (const auto &[name, type] : {std::pair<const char *, int>{"id", data::adInteger},
                                     {"name", data::adVarWChar},
                                     {"owner", data::adVarWChar},
                                     {"tablegroup", data::adVarWChar},
                                     {"textimagegroup", data::adVarWChar},
                                     {"activefulltextindex", data::adInteger},
                                     {"catalogid", data::adInteger},
                                     {"IsMSShipped", data::adInteger},
                                     {"IsSystemTable", data::adInteger}})
        fields << data::fixtureField(QString::fromLatin1(name), type);
    // A default-constructed value stands for a database null in the rows below.
    const data::Value null;
    source->addResult(tableQuery,
                      data::Recordset(fields, {{101, "Customers", "dbo", "PRIMARY", "PRIMARY", 0, null, 0, 0},
                                               {133, "Lost", null, "PRIMARY", null, 0, null, 0, 0}}));
    // The number of missing owners has to start from zero with each call. If it were carried over,
    // the second call would count two and add the summary line to its reports.
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        root()->Clear();
        events->clearLog();
        ASSERT_TRUE(l().LoadTables());
        EXPECT_EQ(tableIds(), QList<int>{101});
        EXPECT_EQ(reports(), QStringList{QStringLiteral("-15|Owner or Schema is Unexpectedly Null## Table Lost") +
                                         QLatin1String(NullOwnerAdvice2000)});
    }
}

TEST_F(Tables2000Test, TableOptions)
{
    // One row is one option switched on and one table looked at. The option for system objects
    // appears three times in order to examine a system table, a shipped one and an ordinary user
    // table, whose values must stay what they are without the option.
    const struct
    {
        const char *option;
        QList<int> ids;
        int id;
        const char *table;
        const char *fullText;
    } rows[] = {
        {"IgnoreFileGroups", {101, 117, 149, 170, 181}, 101, "Customers|dbo|||0", "-1|SalesCatalog|"},
        {"IgnoreFullTextIndexes", {101, 117, 149, 170, 181}, 101, "Customers|dbo|PRIMARY|PRIMARY|0", "0||"},
        // System tables in ascending ID order with the user tables; shipped
        // or system, either flag makes a system object.
        {"LoadSystemDatabasesAndObjects", {1, 3, 101, 117, 149, 170, 181, 190}, 3, "syscolumns|dbo|PRIMARY||-1", "0||"},
        {"LoadSystemDatabasesAndObjects", {1, 3, 101, 117, 149, 170, 181, 190}, 190,
         "dtproperties|dbo|PRIMARY|PRIMARY|-1", "0||"},
        {"LoadSystemDatabasesAndObjects", {1, 3, 101, 117, 149, 170, 181, 190}, 101, "Customers|dbo|PRIMARY|PRIMARY|0",
         "-1|SalesCatalog|"},
    };
    addCatalog(5, "SalesCatalog");
    for (const auto &r : rows) {
        SCOPED_TRACE(r.option);
        // Just the table list is emptied, so the catalog added above stays in the root and table
        // 101 can still show its name.
        root()->Tables()->Clear();
        setOption(r.option, -1);
        ASSERT_TRUE(l().LoadTables());
        // The option goes back to 0 directly after the load, so that the rows do not influence one
        // another.
        setOption(r.option, 0);
        EXPECT_EQ(tableIds(), r.ids);
        EXPECT_EQ(valuesOf(table(r.id).get(), TableFields), QString::fromUtf8(r.table));
        EXPECT_EQ(valuesOf(table(r.id)->FullTextIndex().get(), FullTextFields), QString::fromUtf8(r.fullText));
    }
}

// ---- columns ----------------------------------------------------------------------------------

TEST_F(Tables2000Test, ColumnsOfEverySizeFormAndKind)
{
    ASSERT_TRUE(l().LoadTables());
    // Drops the progress lines of the table pass; the check near the end then sees those of the
    // column pass alone.
    events->clearLog();
    ASSERT_TRUE(l().LoadColumns());
    const QString ci = CI;
    // In the expected rows a built-in type has its name and -1 as UDTType. The user type of Region
    // has an empty name and the number 257, but its base type and size, varchar and 20, are known
    // already. Computed columns such as FullName are marked with -1 while their formula is still
    // empty, since it comes with the constraint pass. Defaults and rules appear as numbers without
    // names.
    const struct
    {
        int table;
        QStringList columns;
    } rows[] = {
        {101,
         {"1|CustomerID|int|-1|int|||0|-1|(1, 1)|0|0||0|0||||0||",
          "2|Name|nvarchar|-1|nvarchar|50|" + ci + "|0|0||0|0||0|0||||0||",
          "3|Code|char|-1|char|10|" + ci + "|-1|0||0|0||0|0||||0||",
          "4|Balance|decimal|-1|decimal|10, 2||0|0||0|0||0|501||||0||",
          "5|Notes|ntext|-1|ntext||" + ci + "|-1|0||0|0||0|0||||0||",
          // A user type: its number, the name comes with the type reader.
          "6|Region||257|varchar|20||-1|0||0|0||0|602||||601||",
          "7|LoginName|sysname|-1|nvarchar|128||-1|0||0|0||0|0||||0||",
          "8|FullName|nvarchar|-1|nvarchar|111||-1|0||0|-1||0|0||||0||",
          "9|RowGuid|uniqueidentifier|-1|uniqueidentifier|||0|0||0|0||-1|503||||0||",
          "10|Photo|varbinary|-1|varbinary|200||-1|0||0|0||0|0||||0||"}},
        {117,
         {"1|OrderID|int|-1|int|||0|-1|(100, 5)|-1|0||0|0||||0||",
          "2|CustomerID|int|-1|int|||0|0||0|0||0|0||||0||",
          "3|Amount|numeric|-1|numeric|12, 4||0|0||0|0||0|0||||0||",
          "4|Status|varchar|-1|varchar|20|Latin1_General_BIN|-1|0||0|0||0|603||||604||",
          "5|Total|numeric|-1|numeric|25, 4||-1|0||0|-1||0|0||||0||",
          "6|Stamp|binary|-1|binary|8||-1|0||0|0||0|0||||0||", "7|Flag|bit|-1|bit|||-1|0||0|0||0|0||||0||"}},
        // The identity of a table whose name holds "]".
        {149,
         {"1|LineID|int|-1|int|||0|-1|(1, 1)|0|0||0|0||||0||", "2|OrderID|int|-1|int|||0|0||0|0||0|0||||0||",
          "3|Qty|smallint|-1|smallint|||0|0||0|0||0|505||||0||",
          "4|ParentLineID|int|-1|int|||-1|0||0|0||0|0||||0||"}},
        // No column rows.
        {170, {}},
        {181,
         {"1|DocID|int|-1|int|||0|0||0|0||0|0||||0||", "2|Body|image|-1|image|||-1|0||0|0||0|0||||0||",
          "3|DocType|char|-1|char|3|" + ci + "|-1|0||0|0||0|0||||0||",
          "4|Summary|text|-1|text||" + ci + "|-1|0||0|0||0|0||||0||",
          "5|OrderID|int|-1|int|||-1|0||0|0||0|0||||0||", "6|CustomerID|int|-1|int|||-1|0||0|0||0|0||||0||"}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.table);
        EXPECT_EQ(valuesOfAll<IColumn>(table(r.table)->Columns(), ColumnFields), r.columns);
    }
    // The text and image group stays only with a large column.
    EXPECT_EQ(table(101)->TextFileGroup(), QStringLiteral("PRIMARY"));
    // Tables 117 and 170 both had FG_Text after LoadTables. The column pass takes it away again,
    // because 117 has no text, ntext or image column and 170 has no columns at all. Table 101
    // keeps its group for Notes, and 181 for Body and Summary.
    EXPECT_EQ(table(117)->TextFileGroup(), QString());
    EXPECT_EQ(table(170)->TextFileGroup(), QString());
    EXPECT_EQ(table(181)->TextFileGroup(), QStringLiteral("FG_Data"));
    // Progress counts tables here, not rows: the indexes 0, 2 and 4 of five tables are reported,
    // followed by the closing 100 of 100.
    EXPECT_EQ(progress(), (QStringList{"Locating Columns, 0, 100, -2", "Loading Columns, 0, 5, -1",
                                       "Loading Columns, 2, 5, -1", "Loading Columns, 4, 5, -1",
                                       "Loading Columns, 100, 100, -1"}));
    expectQuiet();
    EXPECT_FALSE(l().query()->Active());
}

TEST_F(Tables2000Test, ColumnTypesAndCollationsByOption)
{
    // Each row changes one setting and lists four columns afterwards. With CompareUDTs off the
    // names of types are given and UDTType is 0 throughout, even for RegionCode. At level 70 and
    // with collations ignored the collation is empty, also for Status with its own collation.
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        QStringList columns; // Name, Region, LoginName, Status
    } rows[] = {
        {"type names", [this] { setOption("CompareUDTs", 0); },
         {"Name|nvarchar|0|" + CI, "Region|RegionCode|0|", "LoginName|sysname|0|",
          "Status|varchar|0|Latin1_General_BIN"}},
        {"level 70", [this] { root()->SetServerVersion(sv7); },
         {"Name|nvarchar|-1|", "Region||257|", "LoginName|sysname|-1|", "Status|varchar|-1|"}},
        {"collations ignored", [this] { setOption("IgnoreCollationOrder", -1); },
         {"Name|nvarchar|-1|", "Region||257|", "LoginName|sysname|-1|", "Status|varchar|-1|"}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // Everything a row may have changed is put back first, and arrange runs last. The other
        // way round, setting CompareUDTs to -1 here would undo what the first row has just
        // arranged.
        useDatabase("db2000");
        setOption("CompareUDTs", -1);
        setOption("IgnoreCollationOrder", 0);
        root()->Clear();
        r.arrange();
        ASSERT_TRUE(l().LoadTables());
        ASSERT_TRUE(l().LoadColumns());
        QStringList got;
        // Three columns of table 101 and one of 117 are enough: an ordinary string, a user type,
        // sysname, and a string whose collation differs from the others.
        const std::pair<int, const char *> columns[] = {{101, "Name"}, {101, "Region"}, {101, "LoginName"},
                                                        {117, "Status"}};
        for (const auto &[id, name] : columns)
            got << valuesOf(column(id, QString::fromLatin1(name)).get(), "ColName|DataType|UDTType|Collation");
        EXPECT_EQ(got, r.columns);
    }
}

// ---- constraints, defaults and rules --------------------------------------------------------

// Who fills a column's default and rule: the column reader when defaults
// and rules are not compared as objects, the constraint pass when they
// are, for a default constraint and for a bound default object alike.
TEST_F(Tables2000Test, WhoFillsAColumnsDefaultAndRule)
{
    // A string such as "DF_Customers_Balance||(0)||" reads as a default with that name, no owner,
    // the value (0), and no rule. A bound object has an owner, and its value is its quoted name,
    // as in "[dbo].[d_region]".
    const char *const fields = "DefaultName|DefaultOwner|DefaultValue|RuleName|RuleOwner";
    // The state is recorded twice for each setting. Not compared: the columns are complete after
    // LoadColumns and the later pass must leave them as they are. Compared: they are empty at
    // first and complete afterwards, and the default constraints then have an owner too, which the
    // column reader leaves empty.
    const struct
    {
        bool compared;
        QStringList afterColumns; // Balance, Region, Status, Qty
        QStringList afterConstraints;
    } rows[] = {
        {false,
         {"DF_Customers_Balance||(0)||", "d_region|dbo|[dbo].[d_region]|r_region|dbo",
          "d_status|sales|[sales].[d_status]|r_status|sales", "DF_Lines_Qty||(1)||"},
         {"DF_Customers_Balance||(0)||", "d_region|dbo|[dbo].[d_region]|r_region|dbo",
          "d_status|sales|[sales].[d_status]|r_status|sales", "DF_Lines_Qty||(1)||"}},
        {true,
         {"||||", "||||", "||||", "||||"},
         {"DF_Customers_Balance|dbo|(0)||", "d_region|dbo|[dbo].[d_region]|r_region|dbo",
          "d_status|sales|[sales].[d_status]|r_status|sales", "DF_Lines_Qty|sales|(1)||"}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.compared);
        root()->Clear();
        // Both options are switched together, so the rows cover the two settings in which defaults
        // and rules are treated alike.
        setOption("CompareDefaults", r.compared ? -1 : 0);
        setOption("CompareRules", r.compared ? -1 : 0);
        ASSERT_TRUE(l().LoadTables());
        ASSERT_TRUE(l().LoadColumns());
        // Reads the columns anew each time it is called, which allows the same lambda to be used
        // before and after the constraint pass.
        const auto got = [&] {
            QStringList out;
            const std::pair<int, const char *> columns[] = {{101, "Balance"}, {101, "Region"}, {117, "Status"},
                                                            {149, "Qty"}};
            for (const auto &[id, name] : columns)
                out << valuesOf(column(id, QString::fromLatin1(name)).get(), fields);
            return out;
        };
        EXPECT_EQ(got(), r.afterColumns);
        ASSERT_TRUE(l().LoadConstraintsDefaultsAndRules());
        EXPECT_EQ(got(), r.afterConstraints);
        // Free-standing defaults and rules only when compared as objects.
        EXPECT_EQ(root()->Defaults()->Count(), r.compared ? 4 : 0);
        // The fixture holds more free-standing rows than the 4 defaults and 2 rules counted here;
        // two are left out with a report, as the next test shows.
        EXPECT_EQ(root()->Rules()->Count(), r.compared ? 2 : 0);
    }
}

TEST_F(Tables2000Test, CheckConstraintsFormulasDefaultsAndRules)
{
    // The constraint pass needs the columns in place, because it writes formulas and default names
    // into them as well as adding constraints to the tables.
    loadTablesAndColumns();
    ASSERT_TRUE(l().LoadConstraintsDefaultsAndRules());
    // The remaining fields of a check stay 0 or empty: no clustering, no fill factor, no group.
    EXPECT_EQ(valuesOfAll<IConstraint>(table(101)->Constraints(), ConstraintFields),
              QStringList{"CK_Customers_Code|1|0|([Code] <> '')|0|0|0|0|"});
    // WITH NOCHECK, disabled, and a clause in two pieces.
    EXPECT_EQ(valuesOfAll<IConstraint>(table(117)->Constraints(), ConstraintFields),
              (QStringList{"CK_Orders_Amount|1|0|([Amount] >= 0)|0|-1|0|0|",
                           "CK_Orders_Status|1|0|([Status] <> '')|0|-1|0|-1|",
                           "CK_Orders_Long|1|0|([Amount] < 1000 or [Status] = 'vip')|0|0|0|0|"}));
    // Here NotReplicated is set, while NotTrusted and Disabled are not, so the three flags are
    // seen to be read separately.
    EXPECT_EQ(valuesOfAll<IConstraint>(table(149)->Constraints(), ConstraintFields),
              QStringList{"CK_Lines_Qty|1|0|([Qty] > 0)|0|0|-1|0|"});
    EXPECT_EQ(table(170)->Constraints()->Count(), 0);
    // The column pass had only marked these two as computed. Their formulas arrive in this pass,
    // from the same statement that brings the texts of the constraints.
    EXPECT_EQ(column(101, "FullName")->ComputedValue(), QStringLiteral("([Name] + N' ' + [Code])"));
    EXPECT_EQ(column(117, "Total")->ComputedValue(), QStringLiteral("([Amount] * 2)"));

    const char *const fields = "ID|Name|Owner|Definition|SystemObject";
    // Defaults and rules are read through the base interface they share, so one list of fields
    // does for both. The script is the object's text followed by a line with GO. d_long has its
    // text in two pieces, which must be joined in the right order: forty times a, then forty times
    // b.
    EXPECT_EQ(valuesOfAll<IBaseObject>(root()->Defaults(), fields),
              (QStringList{"602|d_region|dbo|'NW'\r\nGO|0", "603|d_status|sales|'new'\r\nGO|0",
                           "607|d_long|dbo|'" + QString(40, u'a') + QString(40, u'b') + "'\r\nGO|0",
                           "608|d_shipped|dbo|1\r\nGO|-1"}));
    EXPECT_EQ(valuesOfAll<IBaseObject>(root()->Rules(), fields),
              (QStringList{"601|r_region|dbo|@value like '[A-Z][A-Z]'\r\nGO|0",
                           "604|r_status|sales|@s in ('new', 'done')\r\nGO|0"}));
    // A default without a name and a rule without an owner: reported
    // (each time) and left out.
    EXPECT_EQ(reports(),
              (QStringList{"-15|Name is Unexpectedly Null##Default 605 does not have name which may indicate a "
                           "problem with the definition. You may need to repair the database.\\n\\nAlert! This "
                           "Default cannot be compared and has been ignored.",
                           QStringLiteral("-15|Owner or Schema is Unexpectedly Null## Rule r_orphan") +
                               QLatin1String(NullOwnerAdvice2000)}));
    // Tables at every second index up to the first free-standing row, then
    // the free-standing objects counted on from the tables.
    const QString loading = QStringLiteral("Loading Check Constraints, Defaults && Rules, ");
    // The total of 13 is five tables and eight free-standing rows: four defaults, two rules and
    // the two that are left out. The tables account for 0 and 2. The free-standing rows are
    // counted on from 5, so the second-row steps fall on 6, 8, 10 and 12, and the closing report
    // gives 13.
    EXPECT_EQ(progress(), (QStringList{"Locating Check Constraints, Defaults && Rules, 0, 100, -2",
                                       loading + "0, 13, -1", loading + "2, 13, -1", loading + "6, 13, -1",
                                       loading + "8, 13, -1", loading + "10, 13, -1", loading + "12, 13, -1",
                                       loading + "13, 13, -1"}));
    EXPECT_FALSE(l().query()->Active());

    // Again: the name and owner reports come every time.
    root()->Defaults()->Clear();
    root()->Rules()->Clear();
    events->clearLog();
    ASSERT_TRUE(l().LoadConstraintsDefaultsAndRules());
    EXPECT_EQ(reports().size(), 2);
}

TEST_F(Tables2000Test, BindingsOnlyWhenFreeStandingObjectsWereCounted)
{
    loadTablesAndColumns();
    // The count is forced to zero although the rows are still recorded. It turns out to decide two
    // things: whether the names of bound objects are filled in, and the total for progress, now 5
    // for the tables alone. The rows are read regardless, so four defaults are still added.
    source->addResult("Select Count(*) From dbo.sysobjects WITH (NOLOCK) Where sysobjects.xtype in ('D','R') And "
                      "sysobjects.status >= 0 And sysobjects.parent_obj = 0 --sp_password",
                      data::Recordset({data::fixtureField("", data::adInteger)}, {{0}}));
    ASSERT_TRUE(l().LoadConstraintsDefaultsAndRules());
    // Both numbers come from the column pass and stay; the names next to them remain empty, since
    // the constraint pass did not work out the bindings.
    EXPECT_EQ(valuesOf(column(101, "Region").get(), "DefaultID|DefaultName|RuleID|RuleName"),
              QStringLiteral("602||601|"));
    EXPECT_EQ(root()->Defaults()->Count(), 4);
    EXPECT_EQ(progress().last(), QStringLiteral("Loading Check Constraints, Defaults && Rules, 5, 5, -1"));

    // Nothing to read at all: no tables, neither kind compared.
    root()->Clear();
    source->clearLog();
    setOption("CompareDefaults", 0);
    setOption("CompareRules", 0);
    EXPECT_TRUE(l().LoadConstraintsDefaultsAndRules());
    EXPECT_TRUE(source->log().isEmpty());
}

// The table rows over after the second table: no question for the third,
// only the closing report.
TEST_F(Tables2000Test, TheTableRowsEndingEndTheTablePhase)
{
    // With both kinds switched off the pass sends a statement of its own form, for the tables'
    // texts alone. The options must not change between here and the second run, or the statement
    // would no longer match the answer registered under it.
    setOption("CompareDefaults", 0);
    setOption("CompareRules", 0);
    loadTablesAndColumns();
    ASSERT_TRUE(l().LoadConstraintsDefaultsAndRules());
    // The first run serves to learn the statement's exact text; the answer with two rows is then
    // registered under that text.
    const QString statement = lastStatement();
    QList<data::FieldInfo> fields;
    for (const auto &[name, type] :
         {std::pair<const char *, int>{"id", data::adInteger}, {"objectname", data::adVarWChar},
          {"owner", data::adVarWChar}, {"parentid", data::adInteger}, {"number", data::adInteger},
          {"text", data::adVarWChar}, {"NotTrusted", data::adInteger}, {"NotReplicated", data::adInteger},
          {"Disabled", data::adInteger}, {"typeorder", data::adInteger}, {"xtype", data::adVarWChar},
          {"systemobject", data::adInteger}})
        fields << data::fixtureField(QString::fromLatin1(name), type);
    // One check for table 101 and one for 117, in table order. Tables 149, 170 and 181 come after
    // the last row. The type is given as "C " with a blank, the way a two-character column
    // delivers it.
    source->addResult(statement, data::Recordset(fields, {{510, "CK_Customers_Code", "dbo", 101, 0, "(1 = 1)", 0, 0,
                                                           0, 0, "C ", 0},
                                                          {511, "CK_Orders_Amount", "dbo", 117, 0, "(2 = 2)", 0, 0,
                                                           0, 0, "C ", 0}}));
    root()->Clear();
    loadTablesAndColumns();
    ASSERT_TRUE(l().LoadConstraintsDefaultsAndRules());
    const QString loading = QStringLiteral("Loading Check Constraints, Defaults && Rules, ");
    // Index 0 is asked about, index 1 is skipped as an odd one, and by index 2 the rows are used
    // up. The closing report then gives the full total of 5.
    EXPECT_EQ(progress(), (QStringList{"Locating Check Constraints, Defaults && Rules, 0, 100, -2",
                                       loading + "0, 5, -1", loading + "5, 5, -1"}));
    EXPECT_EQ(table(101)->Constraints()->Count(), 1);
    EXPECT_EQ(table(117)->Constraints()->Count(), 1);
    EXPECT_EQ(table(149)->Constraints()->Count(), 0);
}

// ---- indexes ----------------------------------------------------------------------------------

TEST_F(Tables2000Test, IndexesKeysStatisticsAndViewIndexes)
{
    // The constraint pass runs before the indexes here because both add to the tables' constraint
    // lists, and the expected order has the checks first.
    loadTablesAndColumns();
    ASSERT_TRUE(l().LoadConstraintsDefaultsAndRules());
    // The views must be in the root before LoadIndexes, which attaches indexes to views it finds
    // there and skips the rows of others.
    const auto sales = addView(301, "vw_Sales");
    const auto totals = addView(310, "vw_Totals");
    events->clearLog();
    ASSERT_TRUE(l().LoadIndexes());

    // Joins the properties of an index and its key columns in one string, so that a column
    // attached to the wrong index shows up as a difference in that line.
    const auto indexes = [](const com::ComPtr<IPropertyList> &list) {
        QStringList out;
        for (const auto &i : itemsOf<IIndex>(list))
            out << valuesOf(i.get(), IndexFields) + u' ' + keyColumns(i->Columns()).join(u',');
        return out;
    };
    // UQ_Customers_Code is missing from this list on purpose: the index behind a unique constraint
    // is kept among the table's constraints, as checked below.
    EXPECT_EQ(indexes(table(101)->Indexes()),
              (QStringList{"PK_Customers|0|-1|-1|90|-1|0|0|0|PRIMARY CustomerID 1 1",
                           "IX_Customers_Name|1|0|0|0|0|-1|0|0|FG_Data Name 1 1,Code 2 2",
                           // Statistics: flags, fill factor and group cleared, key columns kept.
                           "ST_Customers_Region|1|0|0|0|0|0|0|-1| Region 1 1,Name 2 2"}));
    EXPECT_EQ(indexes(table(117)->Indexes()),
              (QStringList{"PK_Orders|0|-1|-1|0|0|0|0|0|PRIMARY OrderID 1 1",
                           "IX_Orders_Customer|1|-1|0|0|0|0|-1|0|FG_Data CustomerID 1 1,OrderID 2 1"}));
    EXPECT_EQ(indexes(table(149)->Indexes()), QStringList{"PK_Lines|0|-1|-1|0|0|0|0|0|PRIMARY LineID 1 1"});
    // Documents has an index on the server, but it belongs to a unique constraint, so the index
    // list is empty and the constraint list has one entry.
    EXPECT_EQ(indexes(table(181)->Indexes()), QStringList());
    // Unique constraints after the check constraints.
    const auto constraints = [](const com::ComPtr<IPropertyList> &list) {
        QStringList out;
        for (const auto &c : itemsOf<IConstraint>(list))
            out << valuesOf(c.get(), ConstraintFields) + u' ' + keyColumns(c->Columns()).join(u',');
        return out;
    };
    // The first string ends in a bar and a blank because a check has neither a group nor key
    // columns; the blank is the separator put before the columns.
    EXPECT_EQ(constraints(table(101)->Constraints()),
              (QStringList{"CK_Customers_Code|1|0|([Code] <> '')|0|0|0|0| ",
                           "UQ_Customers_Code|0|0||80|0|0|0|FG_Data Code 1 1"}));
    EXPECT_EQ(constraints(table(181)->Constraints()), QStringList{"UQ_Documents_DocID|0|0||0|0|0|0|PRIMARY DocID 1 1"});
    // The full-text keys: a primary key, a unique constraint.
    EXPECT_EQ(table(101)->FullTextIndex()->UniqueIndex(), QStringLiteral("PK_Customers"));
    // The table pass leaves this name empty. It is filled in here, and the key may be an entry of
    // either list: an index for 101, a constraint for 181. Table 117 has no full-text index and
    // keeps an empty name.
    EXPECT_EQ(table(181)->FullTextIndex()->UniqueIndex(), QStringLiteral("UQ_Documents_DocID"));
    EXPECT_EQ(table(117)->FullTextIndex()->UniqueIndex(), QString());
    // The views' indexes; those of an unlisted view are passed over.
    EXPECT_EQ(indexes(sales->Indexes()),
              (QStringList{"IX_vw_Sales|1|-1|-1|0|0|0|0|0|PRIMARY CustomerID 1 1,OrderID 2 2",
                           "IX_vw_Sales_Total|1|0|0|0|0|0|0|0|FG_Data Total 1 1"}));
    EXPECT_EQ(indexes(totals->Indexes()), QStringList{"IX_vw_Totals|1|-1|-1|0|0|0|0|0|PRIMARY Total 1 1"});
    // Two phases with their own totals: five tables, then two views. Each asks at the even
    // positions and closes with 100 of 100, so with two views there is one question before the
    // closing one.
    EXPECT_EQ(progress(), (QStringList{"Locating Indexes, 0, 100, -2", "Loading Indexes, 0, 5, -1",
                                       "Loading Indexes, 2, 5, -1", "Loading Indexes, 4, 5, -1",
                                       "Loading Indexes, 100, 100, -1", "Loading View Indexes, 0, 2, -1",
                                       "Loading View Indexes, 100, 100, -1"}));
    expectQuiet();
    EXPECT_FALSE(l().query()->Active());
}

TEST_F(Tables2000Test, IndexOptionsAndLevels)
{
    // The level or an option is changed for each row, and the same two indexes are examined. At
    // level 70 the direction of key columns is 0 instead of 1 or 2. Ignoring full-text indexes
    // leaves the key name empty but does not alter the indexes themselves.
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        bool tables;
        const char *customersKeys;  // IX_Customers_Name's key columns
        const char *fullTextKey;    // Customers' full-text key
        const char *viewKeys;       // IX_vw_Sales's key columns
    } rows[] = {
        {"level 70", [this] { root()->SetServerVersion(sv7); }, true, "Name 1 0,Code 2 0", "PK_Customers",
         "CustomerID 1 0,OrderID 2 0"},
        {"full-text indexes ignored", [this] { setOption("IgnoreFullTextIndexes", -1); }, true, "Name 1 1,Code 2 2",
         "", "CustomerID 1 1,OrderID 2 2"},
        // The table phase has no tables; its closing report still comes.
        {"views alone", [this] { setOption("CompareTables", 0); }, false, nullptr, nullptr,
         "CustomerID 1 1,OrderID 2 2"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        useDatabase("db2000");
        // Undoes the changes of the row before; arrange then makes the single change its own row
        // is about.
        setOption("IgnoreFullTextIndexes", 0);
        setOption("CompareTables", -1);
        root()->Clear();
        r.arrange();
        // The columns are not loaded in this test. The index pass takes the names of key columns
        // from its own rows, so the tables are all it needs.
        if (r.tables) {
            ASSERT_TRUE(l().LoadTables());
        }
        // Added in each round, because clearing the root has removed the view of the round before.
        const auto sales = addView(301, "vw_Sales");
        events->clearLog();
        ASSERT_TRUE(l().LoadIndexes());
        if (r.tables) {
            const auto ix = itemsOf<IIndex>(table(101)->Indexes());
            // An ASSERT, because the next line takes element 1. That element is IX_Customers_Name,
            // which comes after the primary key.
            ASSERT_EQ(ix.size(), 3);
            EXPECT_EQ(keyColumns(ix[1]->Columns()).join(u','), QString::fromLatin1(r.customersKeys));
            EXPECT_EQ(table(101)->FullTextIndex()->UniqueIndex(), QString::fromLatin1(r.fullTextKey));
        } else {
            // The locating question is followed at once by the closing report of the table phase,
            // with no table in between. The view phase then goes on as usual.
            EXPECT_EQ(progress().mid(0, 2),
                      (QStringList{"Locating Indexes, 0, 100, -2", "Loading Indexes, 100, 100, -1"}));
        }
        const auto vx = itemsOf<IIndex>(sales->Indexes());
        ASSERT_EQ(vx.size(), 2);
        EXPECT_EQ(keyColumns(vx[0]->Columns()).join(u','), QString::fromLatin1(r.viewKeys));
    }

    // Nothing asked for: no statement.
    source->clearLog();
    // The view of the last round is still in the root, so it is the two options that keep the pass
    // from sending anything.
    setOption("CompareTables", 0);
    setOption("CompareViews", 0);
    EXPECT_TRUE(l().LoadIndexes());
    EXPECT_TRUE(source->log().isEmpty());
}

// ---- full-text columns ----------------------------------------------------------------------

TEST_F(Tables2000Test, FullTextColumnsWithAndWithoutTypeColumns)
{
    // At level 80 a column has its language, and Body also names DocType as the column that tells
    // the type of its content. At level 70 neither is available: the type column is empty and the
    // language is 0, while the columns found are the same.
    const struct
    {
        const char *name;
        bool level70;
        QStringList customers;
        QStringList documents;
    } rows[] = {
        // One column each, even where a dependency of another object has
        // the column's number.
        {"level 80", false, {"Notes||1033"}, {"Body|DocType|1033", "Summary||1031"}},
        {"level 70", true, {"Notes||0"}, {"Body||0", "Summary||0"}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        root()->Clear();
        // Set in both cases, as the second row would otherwise leave its level behind for whatever
        // is loaded next, and done after clearing so that it applies to the load that follows.
        root()->SetServerVersion(r.level70 ? sv7 : sv8);
        ASSERT_TRUE(l().LoadTables());
        events->clearLog();
        ASSERT_TRUE(l().LoadFullTextIndexes());
        const char *const fields = "ColName|TypeCol|Language";
        EXPECT_EQ(valuesOfAll<IFullTextColumn>(table(101)->FullTextIndex()->FullTextColumns(), fields), r.customers);
        EXPECT_EQ(valuesOfAll<IFullTextColumn>(table(181)->FullTextIndex()->FullTextColumns(), fields), r.documents);
        // The three tables without an active full-text index are passed over, yet they still count
        // towards the total of five in the progress lines.
        for (int id : {117, 149, 170})
            EXPECT_EQ(table(id)->FullTextIndex()->FullTextColumns()->Count(), 0) << id;
        // No closing report.
        EXPECT_EQ(progress(), (QStringList{"Locating Full-Text Indexes, 0, 100, -2",
                                           "Loading Full-Text Indexes, 0, 5, -1",
                                           "Loading Full-Text Indexes, 2, 5, -1",
                                           "Loading Full-Text Indexes, 4, 5, -1"}));
        expectQuiet();
    }
}

// ---- foreign keys -----------------------------------------------------------------------------

TEST_F(Tables2000Test, ForeignKeys)
{
    loadTablesAndColumns();
    ASSERT_TRUE(l().LoadForeignKeys());
    // In an expected string Index is the name of the key or index referred to, and the last field
    // is the number of the referenced table, followed by its name and the column pairs. "0|1"
    // after the index name means no action on update and a cascade on delete.
    const char *const fields = "KeyName|Index|UpdateAction|DeleteAction|NotTrusted|NotReplicated|Disabled|RefTableID";
    // Describes the keys of one table and checks along the way that each key points back to the
    // very table object it was found in, not to a copy with the same number.
    const auto keys = [&](int id) {
        QStringList out;
        for (const auto &k : itemsOf<IForeignKey>(table(id)->ForeignKeys())) {
            EXPECT_TRUE(com::sameObject(k->Table().get(), table(id).get()));
            out << valuesOf(k.get(), fields) + u' ' + k->RefTable()->Name() + u' ' +
                       keyColumns(k->Columns()).join(u',') + QStringLiteral(" -> ") +
                       keyColumns(k->References()).join(u',');
        }
        return out;
    };
    // Customers is referred to by other tables but has no foreign key itself; a key is kept with
    // the table that owns it.
    EXPECT_EQ(keys(101), QStringList());
    // Cascading deletes alone.
    EXPECT_EQ(keys(117), QStringList{"FK_Orders_Customers|PK_Customers|0|1|0|0|0|101 Customers CustomerID 1 0 -> "
                                     "CustomerID 1 0"});
    // WITH NOCHECK; a disabled self-reference; the key whose referenced
    // table was not loaded is missing, the others are there, and a key of
    // the same name on the next table stays that table's own.
    EXPECT_EQ(keys(149),
              (QStringList{"FK_Lines_Orders|PK_Orders|0|0|-1|0|0|117 Orders OrderID 1 0 -> OrderID 1 0",
                           "FK_Lines_Parent|PK_Lines|0|0|-1|-1|-1|149 Order]Lines ParentLineID 1 0 -> LineID 1 0",
                           "FK_Ref|PK_Customers|0|0|0|0|0|101 Customers OrderID 1 0 -> CustomerID 1 0"}));
    // The two lists of columns are matched by position: CustomerID with CustomerID at 1, OrderID
    // with OrderID at 2. The key refers to IX_Orders_Customer, which is a unique index and not a
    // primary key.
    EXPECT_EQ(keys(181),
              (QStringList{"FK_Ref|PK_Customers|0|0|0|0|0|101 Customers CustomerID 1 0 -> CustomerID 1 0",
                           "FK_Documents_Orders|IX_Orders_Customer|1|1|0|0|0|117 Orders CustomerID 1 0,OrderID 2 0 "
                           "-> CustomerID 1 0,OrderID 2 0"}));
    // FK_Lines_Parent refers to its own table. The reference must be the same object, since a
    // second object for table 149 would not share its columns and indexes.
    EXPECT_TRUE(com::sameObject(itemsOf<IForeignKey>(table(149)->ForeignKeys())[1]->RefTable().get(),
                                table(149).get()));
    // A key that cannot be resolved costs a report and that one key. The pass goes on with the
    // next row and still returns true.
    EXPECT_EQ(reports(), QStringList{"-15|Cannot Load Foreign Keys##The reference table ID could not be located for "
                                     "the FK_Lines_Lost foreign key on table Order]Lines."});
    EXPECT_EQ(progress(), (QStringList{"Locating Foreign Keys, 0, 100, -2", "Loading Foreign Keys, 0, 5, -1",
                                       "Loading Foreign Keys, 2, 5, -1", "Loading Foreign Keys, 4, 5, -1",
                                       "Loading Foreign Keys, 100, 100, -1"}));
    EXPECT_FALSE(l().query()->Active());
}

// ---- progress, cancel and failure ---------------------------------------------------------

namespace {

// One case of cancelling: what to load beforehand, which pass to interrupt, and what it should
// have asked and reported up to then. The length of the progress list also fixes the moment of the
// cancel, so a row describes that point just once.
struct CancelRow
{
    const char *name;
    std::function<bool(TSQLLoad &)> before; // the passes that run first
    std::function<bool(TSQLLoad &)> pass;
    QStringList progress; // the questions asked; the last one cancels
    QStringList reports;
};

// GoogleTest finds this function by the type of its argument and uses it to show the parameter;
// otherwise it would print the bytes of the struct. It has to stay in the same namespace as the
// struct.
void PrintTo(const CancelRow &row, std::ostream *os)
{
    *os << row.name;
}

// Joins the fixture of this file with the parameter, so a case can use the same helpers as the
// plain tests.
class Cancel2000Test : public Tables2000Test, public ::testing::WithParamInterface<CancelRow>
{
};

// The preparation for passes that build on columns. When the tables fail the columns are not
// tried, and the false result stops the case at its first ASSERT.
bool tablesAndColumns(TSQLLoad &l)
{
    return l.LoadTables() && l.LoadColumns();
}

} // namespace

TEST_P(Cancel2000Test, ACancelEmptiesTheRoot)
{
    const CancelRow &r = GetParam();
    // Both views are needed by the case that cancels among the view indexes. In the other cases
    // they show that a cancel empties the views as well, even when the pass interrupted has
    // nothing to do with them.
    addView(301, "vw_Sales");
    addView(310, "vw_Totals");
    ASSERT_TRUE(r.before(l()));
    events->clearLog();
    // Starts at 1 so that one answer fewer than the number of questions says "go on", and the one
    // queued after the loop says "cancel". For the tables case with three questions that makes 0,
    // 0, 1; with a single question the loop adds nothing and the first answer cancels.
    for (int i = 1; i < r.progress.size(); ++i)
        events->queueAnswer(EventsMember::UpdateProgress, 0);
    events->queueAnswer(EventsMember::UpdateProgress, 1);
    // The name is given a value so that finding it empty afterwards means that the cancel cleared
    // it.
    root()->SetDisplayName(QStringLiteral("MAIN.Sales2000"));
    EXPECT_FALSE(r.pass(l()));
    // Equality with the whole list also shows that the pass asks no further question once it has
    // been cancelled.
    EXPECT_EQ(progress(), r.progress);
    EXPECT_EQ(reports(), r.reports);
    EXPECT_EQ(root()->Tables()->Count(), 0);
    EXPECT_EQ(root()->Views()->Count(), 0);
    EXPECT_EQ(root()->DisplayName(), QString());
    EXPECT_FALSE(l().query()->Active());
}

// The cases cover the first question of a pass, one in the middle, and the closing one. Cancelling
// at the closing report still counts: the work is done by then, but the pass returns false and the
// root is emptied. The function at the end names each case after its row, so the names must be
// unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Passes, Cancel2000Test,
    ::testing::Values(
        CancelRow{"LocatingTables", [](TSQLLoad &) { return true; }, [](TSQLLoad &l) { return l.LoadTables(); },
                  {"Locating Tables, 0, 100, -2"}, {}},
        // The one table without an owner read before the cancel is still
        // reported.
        CancelRow{"Tables", [](TSQLLoad &) { return true; }, [](TSQLLoad &l) { return l.LoadTables(); },
                  {"Locating Tables, 0, 100, -2", "Loading Tables, 2, 7, -1", "Loading Tables, 4, 7, -1"},
                  {QStringLiteral("-15|Owner or Schema is Unexpectedly Null## Table Lost") +
                   QLatin1String(NullOwnerAdvice2000)}},
        CancelRow{"Columns", [](TSQLLoad &l) { return l.LoadTables(); }, [](TSQLLoad &l) { return l.LoadColumns(); },
                  {"Locating Columns, 0, 100, -2", "Loading Columns, 0, 5, -1", "Loading Columns, 2, 5, -1"},
                  {}},
        CancelRow{"ColumnsClosing", [](TSQLLoad &l) { return l.LoadTables(); },
                  [](TSQLLoad &l) { return l.LoadColumns(); },
                  {"Locating Columns, 0, 100, -2", "Loading Columns, 0, 5, -1", "Loading Columns, 2, 5, -1",
                   "Loading Columns, 4, 5, -1", "Loading Columns, 100, 100, -1"},
                  {}},
        CancelRow{"FreeStandingObjects", tablesAndColumns,
                  [](TSQLLoad &l) { return l.LoadConstraintsDefaultsAndRules(); },
                  {"Locating Check Constraints, Defaults && Rules, 0, 100, -2",
                   "Loading Check Constraints, Defaults && Rules, 0, 13, -1",
                   "Loading Check Constraints, Defaults && Rules, 2, 13, -1",
                   "Loading Check Constraints, Defaults && Rules, 6, 13, -1",
                   "Loading Check Constraints, Defaults && Rules, 8, 13, -1"},
                  {}},
        CancelRow{"ViewIndexes", [](TSQLLoad &l) { return l.LoadTables(); },
                  [](TSQLLoad &l) { return l.LoadIndexes(); },
                  {"Locating Indexes, 0, 100, -2", "Loading Indexes, 0, 5, -1", "Loading Indexes, 2, 5, -1",
                   "Loading Indexes, 4, 5, -1", "Loading Indexes, 100, 100, -1", "Loading View Indexes, 0, 2, -1"},
                  {}},
        CancelRow{"FullTextColumns", [](TSQLLoad &l) { return l.LoadTables(); },
                  [](TSQLLoad &l) { return l.LoadFullTextIndexes(); },
                  {"Locating Full-Text Indexes, 0, 100, -2", "Loading Full-Text Indexes, 0, 5, -1",
                   "Loading Full-Text Indexes, 2, 5, -1", "Loading Full-Text Indexes, 4, 5, -1"},
                  {}},
        CancelRow{"ForeignKeysClosing", tablesAndColumns, [](TSQLLoad &l) { return l.LoadForeignKeys(); },
                  {"Locating Foreign Keys, 0, 100, -2", "Loading Foreign Keys, 0, 5, -1",
                   "Loading Foreign Keys, 2, 5, -1", "Loading Foreign Keys, 4, 5, -1",
                   "Loading Foreign Keys, 100, 100, -1"},
                  {"-15|Cannot Load Foreign Keys##The reference table ID could not be located for the FK_Lines_Lost "
                   "foreign key on table Order]Lines."}}),
    [](const auto &info) { return std::string(info.param.name); });

// A statement the server refuses: the pass's own report (-150), false,
// the query closed; the connection objects missing: the assignment
// report with the pass's number.
TEST_F(Tables2000Test, FailuresAreReportedWithThePassesNames)
{
    // The tables are loaded once for all rows. Without them the passes for columns, foreign keys
    // and full-text indexes would send nothing, and there would be no statement to fail.
    ASSERT_TRUE(l().LoadTables());
    source->clearLog();
    const struct
    {
        const char *name;
        std::function<bool(TSQLLoad &)> pass;
        // This number appears in the second loop only, in the message for missing connection
        // objects; a refused statement is reported with the name instead.
        int number;
    } rows[] = {
        {"LoadColumns", [](TSQLLoad &l) { return l.LoadColumns(); }, 217},
        {"LoadConstraintsDefaultsAndRules", [](TSQLLoad &l) { return l.LoadConstraintsDefaultsAndRules(); }, 218},
        {"LoadIndexes", [](TSQLLoad &l) { return l.LoadIndexes(); }, 220},
        {"LoadForeignKeys", [](TSQLLoad &l) { return l.LoadForeignKeys(); }, 222},
        {"LoadFullTextIndexes", [](TSQLLoad &l) { return l.LoadFullTextIndexes(); }, 223},
        {"LoadTables", [](TSQLLoad &l) { return l.LoadTables(); }, 216},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // The first statement of the pass fails.
        source->clearLog();
        // A run without errors, made to learn what the pass sends first. Its result is not looked
        // at. If nothing were sent, value(0) would give an empty string and the ASSERT below would
        // stop the test.
        r.pass(l());
        const QString first = source->statements().value(0);
        ASSERT_FALSE(first.isEmpty());
        source->addError(first, 208, "Invalid object name 'sysobjects'.");
        events->clearLog();
        EXPECT_FALSE(r.pass(l()));
        EXPECT_EQ(reports(), QStringList{QStringLiteral("-150|Error in %1: Invalid object name 'sysobjects'.")
                                             .arg(QLatin1String(r.name))});
        EXPECT_FALSE(l().query()->Active());
        // Loads the recorded answers again, so that the error registered for this pass's first
        // statement is gone before the next pass runs.
        loadFixture("db2000", "tables");
    }
    // With the connection objects gone (the root stays with its tables).
    subject->Initialise(nullptr, nullptr);
    // The same passes again, now without a connection. The reports use code -200 here and name the
    // loader's generation and the number, for instance "In 2000 Q not assigned 217" for the
    // columns.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        events->clearLog();
        EXPECT_FALSE(r.pass(l()));
        EXPECT_EQ(reports(), QStringList{QStringLiteral("-200|In 2000 Q not assigned %1").arg(r.number)});
    }
}

// ---- the whole load --------------------------------------------------------------------------

// The live load over the fixture database with the table readers at work
// and the user-defined types (which complete the columns' type names), a
// database without views, the other kinds switched off: file groups
// ignored, as the options come.
TEST_F(Tables2000Test, TheLiveLoadReadsTablesAndTheirParts)
{
    // These answers are added to those of the tables loaded during set-up: the statements that
    // open a live load, and those of the type reader.
    loadFixture("db2000", "driver");
    loadFixture("db2000", "types");
    setOption("IgnoreFileGroups", -1);
    // With these kinds switched off their readers send nothing, so no answers are needed for them.
    // Views stay switched on and are dealt with by a count of zero below.
    for (const char *option : {"CompareCatalogs", "CompareProcedures", "CompareFunctions", "CompareTriggers",
                               "CompareUsers", "CompareRoles", "CompareDiagrams"})
        setOption(option, 0);
    const QString viewCount = QStringLiteral("Select Count(*) From dbo.sysobjects WITH (NOLOCK) Where "
                                             "sysobjects.xtype = 'V' and sysobjects.status >= 0  --sp_password");
    source->addResult(viewCount, data::Recordset({data::fixtureField("", data::adInteger)}, {{0}}));
    // The dependencies of views are asked for even though no view was counted, so this statement
    // needs an answer too. It has the right fields and no rows.
    source->addResult(
        lines({"--sp_password", "Select Distinct sysobjects1.id, sysdepends.depid,",
               "Case When sysobjects1.xtype = 'V' Then 0 When sysobjects1.xtype in ('RF', 'P', 'X') Then 1 When "
               "sysobjects1.xtype = 'TR' Then 2 Else 3 End as ViewType",
               "From dbo.sysdepends WITH (NOLOCK)", "Inner Join dbo.sysobjects as sysobjects1 WITH (NOLOCK) ON",
               "sysdepends.id = sysobjects1.id", "Where sysobjects1.xtype in ('V')", "And sysobjects1.status > -1",
               "Order by ViewType, sysobjects1.id"}),
        data::Recordset({data::fixtureField("id", data::adInteger), data::fixtureField("depid", data::adInteger),
                         data::fixtureField("ViewType", data::adInteger)},
                        {}));
    subject->SetConnectionString(data::serverConnectionString(*data::providerProfile(3), "MAIN", "sa", "pw"));
    root()->SetDisplayName(QStringLiteral("MAIN.Sales2000"));
    source->addResult(QStringLiteral("select Count(*) From dbo.sysproperties WITH (NOLOCK) --sp_password"),
                      data::Recordset({data::fixtureField("", data::adInteger)}, {{0}}));
    // The log is emptied so that the comparison of statements at the end starts with the first one
    // LoadSchema sends.
    source->clearLog();
    // On failure the reports are printed, since they say which reader stopped. On success six are
    // expected at the end: two about tables without an owner, one about a default, one about a
    // rule, one about a foreign key and one about a type.
    ASSERT_TRUE(subject->LoadSchema()) << reports().join('\n').toStdString();
    EXPECT_EQ(root()->ServerVersion(), sv8);
    EXPECT_EQ(root()->Tables()->Count(), 5);
    // Empty because file groups are ignored in this load; the table test above finds PRIMARY for
    // the same table.
    EXPECT_EQ(table(101)->FileGroup(), QString());
    EXPECT_EQ(table(101)->Columns()->Count(), 10);
    EXPECT_EQ(column(101, "FullName")->ComputedValue(), QStringLiteral("([Name] + N' ' + [Code])"));
    // This value shows that the binding of the default was worked out by the constraint pass,
    // because defaults are compared as objects in this load.
    EXPECT_EQ(column(101, "Region")->DefaultValue(), QStringLiteral("[dbo].[d_region]"));
    EXPECT_EQ(table(101)->FullTextIndex()->UniqueIndex(), QStringLiteral("PK_Customers"));
    EXPECT_EQ(table(101)->FullTextIndex()->FullTextColumns()->Count(), 1);
    EXPECT_EQ(table(101)->Indexes()->Count(), 3);
    // One check and one unique constraint: the two passes that add to this list have both run, and
    // neither replaced the other's entry.
    EXPECT_EQ(table(101)->Constraints()->Count(), 2);
    EXPECT_EQ(table(117)->Constraints()->Count(), 3);
    // The key whose referenced table is missing is not counted, as in the foreign key test.
    EXPECT_EQ(table(149)->ForeignKeys()->Count(), 3);
    EXPECT_EQ(table(181)->ForeignKeys()->Count(), 2);
    EXPECT_EQ(root()->Defaults()->Count(), 4);
    EXPECT_EQ(root()->Rules()->Count(), 2);
    QStringList texts;
    // Keeps the first two lines of a statement and reduces runs of white space to one blank.
    // "--sp_password", a line break and "Select ..." thus become one string, and the double blank
    // before a closing comment becomes a single one, which is why the expected texts differ
    // slightly from those sent.
    for (const QString &statement : source->statements())
        texts << statement.section(QStringLiteral("\r\n"), 0, 1).simplified();
    // The order is part of the check. Tables come before their columns, full-text columns before
    // the constraints, and the types, indexes and foreign keys after those. A reader that is
    // moved, or that sends one more statement, changes this list.
    EXPECT_EQ(texts,
              (QStringList{
                  "master..xp_msver 'ProductVersion' --sp_password",
                  "Select cmptlevel From master.dbo.sysdatabases WITH (NOLOCK) Where name = N'Sales2000' --sp_password",
                  "Select Count(*) From sysproperties WITH (NOLOCK) --sp_password",
                  "Select Count(*) From dbo.sysobjects WITH (NOLOCK) Where sysobjects.xtype = 'U' and "
                  "sysobjects.status >= 0 --sp_password",
                  "--sp_password Select sysobjects.id, sysobjects.name, User_Name(sysobjects.uid) as owner,",
                  "--sp_password Select sysobjects.id, syscolumns.colid, syscolumns.name as columnname,",
                  "--sp_password Select Distinct ftcol.id, ftcol.name as colname,",
                  "Select Count(*) From dbo.sysobjects WITH (NOLOCK) Where sysobjects.xtype in ('D','R') And "
                  "sysobjects.status >= 0 And sysobjects.parent_obj = 0 --sp_password",
                  "--sp_password Select sysobjects.id, sysobjects.name as objectname, User_Name(sysobjects.uid) as "
                  "owner,",
                  "Select Count(*) From dbo.sysobjects WITH (NOLOCK) Where sysobjects.xtype = 'V' and "
                  "sysobjects.status >= 0 --sp_password",
                  "select Count(*) From dbo.systypes WITH (NOLOCK) Where systypes.xtype <> systypes.xusertype and "
                  "systypes.xusertype = systypes.usertype --sp_password",
                  "--sp_password Select systypes.xusertype as id, systypes.name as systypes, "
                  "User_Name(systypes.uid) as owner,",
                  "--sp_password Select sysobjects.id, sysindexes.name as IndexName,",
                  "--sp_password Select owner.id as ownerid, reference.id as referenceid, foreignkey.name as "
                  "KeyName,",
                  "--sp_password Select Distinct sysobjects1.id, sysdepends.depid,",
                   "select Count(*) From dbo.sysproperties WITH (NOLOCK) --sp_password",
                  "select Count(*) From dbo.sysprotects WITH (NOLOCK) --sp_password"}));
    // The reports of the objects left out, each once, and of the type
    // without a name.
    EXPECT_EQ(reports().size(), 6) << reports().join('\n').toStdString();
}

} // namespace

} // namespace tamzo::load::testing
