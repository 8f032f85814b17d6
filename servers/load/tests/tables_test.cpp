// The readers of tables and their parts over the fixture databases. Each
// recorded answer is keyed by the lines a reader must send for one variant
// (version, file groups, options, table types), so a reader that sends
// anything else fails as an unexpected statement; the tests then check
// what reached the tables, views and table types.

#include "loadtestsupport.h"

#include "schemamodelserver.h"

#include <functional>
#include <initializer_list>
#include <type_traits>

namespace tamzo::load::testing {

namespace {

// The collation ColumnsOf2005 expects on each row marked as collated; columns without one must
// give an empty string instead.
const QString Collation = QStringLiteral("SQL_Latin1_General_CP1_CI_AS");

// Common ground of the tests below. A test calls use() first, then runs readers on the shared
// loader and looks at what they left under root(). The lookup helpers search root() anew at each
// call, so after root()->Clear() and another read they give the new objects, while pointers kept
// from before do not follow. Readers that fill in details, such as LoadColumns, need the tables,
// table types and views to be there already.
class TablesTest : public LoadTest
{
protected:
    // A fixture database with the counts its count pass gives (system
    // objects not loaded) and its file groups read.
    void use(const char *database)
    {
        loadFixture(database, "tables");
        useDatabase(database);
        TSQL2005Load &l = *loaderObject();
        const bool is2008 = QLatin1String(database) == QLatin1String("db2008");
        // The readers do not count for themselves; they take these members as given. The counts
        // come back as totals in the progress reports: on db2008 LoadTables reports against 5, the
        // 4 tables plus the 1 table of a table type, and on db2005 against 3.
        l.Tables = is2008 ? 4 : 3;
        l.Views = 1;
        l.UDTs = 1;
        // Table types came with SQL Server 2008, so db2005 has none and its readers make no pass
        // for them.
        l.UDTTypeTables = is2008 ? 1 : 0;
        // Defaults counts bound defaults and ColDefaults default constraints. LoadColumns asks for
        // default names according to these two, so a test that sets one to 0 gets a different
        // statement and needs another recorded answer.
        l.Defaults = is2008 ? 0 : 1;
        l.ColDefaults = is2008 ? 0 : 1;
        l.Rules = is2008 ? 0 : 1;
        // On db2008 the two are the check on table 101 and the one on the table of the table type.
        l.CheckConstraints = is2008 ? 2 : 5;
    }
    TSQL2005Load &l() const { return *loaderObject(); }

    // The first argument of FindObjectByID picks the kind of object: 0 here for tables, 7 below
    // for user types. The tables of table types hang on their type and are reached through
    // typeTable().
    com::ComPtr<ISQLTable> table(int id) const { return root()->FindObjectByID(0, id).query<ISQLTable>(); }
    // The table of the table type with that user type id.
    com::ComPtr<ISQLTable> typeTable(int typeId) const
    {
        // Takes the user type id, such as 258, not the object id of the table behind it, which is
        // 90 in db2008. An unknown type gives an empty pointer, which a caller can assert on.
        const auto type = root()->FindObjectByID(7, typeId).query<ISQLUDT>();
        return type ? type->Table() : com::ComPtr<ISQLTable>();
    }
    // Walks the columns in order and returns the first whose name matches exactly, case included.
    // An unknown name gives an empty pointer.
    com::ComPtr<ISQLColumn> column(const com::ComPtr<ISQLTable> &t, const QString &name) const
    {
        for (const auto &c : itemsOf<ISQLColumn>(t->Columns()))
            if (c->ColName() == name)
                return c;
        return {};
    }
    static QStringList names(const QList<com::ComPtr<IBaseObject>> &objects)
    {
        QStringList out;
        for (const auto &o : objects)
            out << o->Name();
        return out;
    }
    // Ids are given in list order and not sorted here, so comparing the result checks the order in
    // which a reader left the tables as well as which ones it kept.
    QList<int> tableIds() const
    {
        QList<int> out;
        for (const auto &t : itemsOf<ITable>(root()->Tables()))
            out << t->ID();
        return out;
    }
    // Works for index and constraint lists alike, in list order. The caller names the interface,
    // which decides both how the items are queried and which name is read.
    template <class I>
    static QStringList indexNames(const com::ComPtr<IPropertyList> &list)
    {
        QStringList out;
        for (const auto &i : itemsOf<I>(list)) {
            // This has to be decided at compile time: the untaken branch is dropped for the given
            // interface, so a type needs to offer only the name method that is called on it.
            if constexpr (std::is_same_v<I, ISQLIndex>)
                out << i->IndexName();
            else
                out << i->ConstraintName();
        }
        return out;
    }
    // Gives one string per column: name, position in the key and sort direction. "Name 1 2" is
    // column Name, first in the key, with direction 2.
    static QStringList keyColumns(const com::ComPtr<IPropertyList> &list)
    {
        QStringList out;
        for (const auto &c : itemsOf<IConstraintCol>(list))
            out << QStringLiteral("%1 %2 %3").arg(c->ColName()).arg(c->ColPos()).arg(c->SortDir());
        return out;
    }
    // Puts a view into the root by hand, since these tests run no reader of views. The index and
    // statistics readers attach view rows by object id, so the id must be the one in the recorded
    // rows, 201 in both databases. root()->Clear() removes the view again, so a test that goes on
    // reading view indexes has to add it once more.
    com::ComPtr<ISQLView> addView(int id, const QString &name)
    {
        const com::ComPtr<ISQLView> view = CoSQLView::Create();
        view->Initialise(events->asEvents(), options.get());
        view->SetID(id);
        view->SetName(name);
        view->SetOwner(QStringLiteral("dbo"));
        int index = 0;
        root()->Views()->Add(view.get(), index);
        return view;
    }
    // Re-records the last statement with other rows.
    void answerLastWith(const QList<data::FieldInfo> &fields, const QList<QList<data::Value>> &rows)
    {
        // The answer is stored under the text of the statement sent last, so this must follow
        // directly on a run of the reader whose rows are to change. The next run with the same
        // counts and options sends the same text and receives the new rows.
        source->addResult(lastStatement(), data::Recordset(fields, rows));
    }
};

// An invalid date becomes an empty string, so a table without a modification date can be compared
// like the others instead of printing some default date.
QString stamp(const QDateTime &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) : QString();
}

// ---- tables -----------------------------------------------------------------------------

TEST_F(TablesTest, OneFileGroupGivesPrimaryAndNoPartitions)
{
    use("db2005");
    ASSERT_TRUE(l().LoadTables());
    EXPECT_EQ(tableIds(), (QList<int>{101, 102, 103}));
    const auto orders = table(102);
    EXPECT_EQ(orders->Name(), QStringLiteral("Orders"));
    EXPECT_EQ(orders->Owner(), QStringLiteral("sales"));
    EXPECT_EQ(orders->Principal(), QStringLiteral("salesadmin"));
    EXPECT_EQ(stamp(orders->Modified()), QStringLiteral("2009-03-02 11:30:15.250"));
    EXPECT_EQ(stamp(table(103)->Modified()), QString());
    // With a single file group every table lies in it, so both group names are "PRIMARY" for all
    // three and no partition objects are made.
    for (const auto &t : itemsOf<ISQLTable>(root()->Tables())) {
        EXPECT_EQ(t->FileGroup(), QStringLiteral("PRIMARY"));
        EXPECT_EQ(t->TextFileGroup(), QStringLiteral("PRIMARY"));
        EXPECT_EQ(t->PartitionCol(), QString());
        EXPECT_FALSE(t->SystemObject());
        EXPECT_EQ(t->TablePartitions()->Count(), 0);
    }
    // Each entry is the text, the position, the total and the last argument of the report.
    // LoadTables reports at every second table, and its closing report stands one past the tables
    // read: 3 tables give position 4 against a total of 3.
    EXPECT_EQ(progress(), (QStringList{"Locating Tables, 0, 100, -2", "Loading Tables, 2, 3, -1",
                                       "Loading Tables, 4, 3, -2"}));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    // A reader has to close the shared query when it ends, on success too, because the next reader
    // uses the same one.
    EXPECT_FALSE(l().query()->Active());

    // File groups ignored: none counted, none set.
    root()->Clear();
    // Options take COM's form of a boolean: -1 is on and 0 is off.
    setOption("IgnoreFileGroups", -1);
    // File groups are not counted again after the option changes, so the count is set by hand to
    // what a count with file groups ignored would leave.
    l().FileGroups = 0;
    ASSERT_TRUE(l().LoadTables());
    EXPECT_EQ(table(101)->FileGroup(), QString());
    EXPECT_EQ(table(101)->TextFileGroup(), QString());
}

TEST_F(TablesTest, SeveralFileGroupsOn2008GivePartitionsFilestreamAndTracking)
{
    use("db2008");
    ASSERT_TRUE(l().LoadTables());
    EXPECT_EQ(tableIds(), (QList<int>{101, 102, 103, 104}));
    // Expected state after LoadTables alone. LoadColumns later changes two of these values, the
    // partitioning column and the text file group, so this table does not hold for a root whose
    // columns are loaded.
    const struct
    {
        int id;
        const char *group;
        // At this stage the partitioning column is known only by its number, kept as text: "3" for
        // table 102. LoadColumns replaces it with the column's name, which
        // ColumnsOf2008AndOfTableTypes checks.
        const char *partitionCol;
        const char *filestream;
        QList<int> compression; // by partition 1, 2 ...
        int lockEscalation;
        bool track;
        bool trackColumns;
    } rows[] = {
        {101, "PRIMARY", "", "", {1}, 1, true, false},
        {102, "psOrderDate", "3", "", {0, 1, 2, 2}, 3, false, false},
        {103, "PRIMARY", "", "FSGroup", {0}, 2, true, true},
        {104, "FG_Archive", "", "", {2}, 1, false, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.id);
        const auto t = table(r.id);
        EXPECT_EQ(t->FileGroup(), QString::fromLatin1(r.group));
        // LoadTables gives both groups the same name for every table here. Only the column reader
        // can tell whether a table has large-object columns of the kind that keep the second one.
        EXPECT_EQ(t->TextFileGroup(), QString::fromLatin1(r.group));
        EXPECT_EQ(t->PartitionCol(), QString::fromLatin1(r.partitionCol));
        EXPECT_EQ(t->Filestream(), QString::fromLatin1(r.filestream));
        QList<int> compression;
        // Partition numbers must run 1, 2, 3 and so on without gap or swap. Table 102 has to give
        // 1 to 4, which its four rows must supply in that order.
        int number = 0;
        for (const auto &p : itemsOf<ISQLTablePartition>(t->TablePartitions())) {
            EXPECT_EQ(p->Partition(), ++number);
            compression << p->Compression();
        }
        // The comparison covers the number of partitions too. A table that is not partitioned
        // still has one partition object here, hence the single entry for 101, 103 and 104.
        EXPECT_EQ(compression, r.compression);
        EXPECT_EQ(t->LockEscalation(), r.lockEscalation);
        // The comparison with 0 turns the COM boolean, where true is -1, into a bool that can be
        // compared with the expected one.
        EXPECT_EQ(t->TrackChanges() != 0, r.track);
        EXPECT_EQ(t->TrackColumnChanges() != 0, r.trackColumns);
    }
    // Seven rows, four of them the partitioned table's: progress for every
    // second table.
    EXPECT_EQ(progress(), (QStringList{"Locating Tables, 0, 100, -2", "Loading Tables, 2, 5, -1",
                                       "Loading Tables, 4, 5, -1", "Loading Tables, 5, 5, -2"}));

    // One file group: one row per table, no partitions, the 2008 settings still read.
    root()->Clear();
    // The count chooses the statement, so lowering it to 1 selects the form without partitions
    // over the same database. Table 102, which came as four rows on "psOrderDate" before, now
    // comes as one row on "PRIMARY".
    l().FileGroups = 1;
    ASSERT_TRUE(l().LoadTables());
    EXPECT_EQ(tableIds(), (QList<int>{101, 102, 103, 104}));
    EXPECT_EQ(table(102)->TablePartitions()->Count(), 0);
    EXPECT_EQ(table(102)->FileGroup(), QStringLiteral("PRIMARY"));
    EXPECT_EQ(table(102)->PartitionCol(), QString());
    EXPECT_EQ(table(103)->LockEscalation(), 2);
    EXPECT_TRUE(table(103)->TrackColumnChanges());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

TEST_F(TablesTest, ShippedAndToolsObjects)
{
    use("db2005");
    // Loaded and marked when system objects are wanted.
    setOption("LoadSystemDatabasesAndObjects", -1);
    // Table 105 is the tools object. It is in the list only because system objects are wanted, and
    // it is marked as one through its extended property.
    ASSERT_TRUE(l().LoadTables());
    EXPECT_EQ(tableIds(), (QList<int>{101, 102, 103, 105}));
    EXPECT_TRUE(table(105)->SystemObject());
    EXPECT_FALSE(table(101)->SystemObject());

    // Left out otherwise; without extended properties only is_ms_shipped tells.
    root()->Clear();
    setOption("LoadSystemDatabasesAndObjects", 0);
    // Marks the extended properties as unreadable for this database. The reader must then send a
    // statement that does not touch them, which the last check confirms from the text sent.
    root()->SetPropertiesFailed(com::WordTrue);
    ASSERT_TRUE(l().LoadTables());
    EXPECT_EQ(tableIds(), (QList<int>{101, 102, 103}));
    EXPECT_FALSE(lastStatement().contains(QLatin1String("extended_properties")));
}

// The shipped-object test in each reader's own words: without extended
// properties the tools test is left out of columns and filters alike.
TEST_F(TablesTest, ShippedObjectFormsOfEachReader)
{
    // Each row is one combination of database, wanted system objects and failed extended
    // properties, with the readers to run under it and the table ids that must remain.
    const struct
    {
        const char *database;
        bool system;
        bool propertiesFailed;
        // The readers run in the order given. LoadTables stands first where it is used, because
        // the later readers attach their rows to tables already in the list. The last row leaves
        // it out, so its index rows find no table and the list stays empty.
        QList<bool (TSQL2005Load::*)()> readers;
        QList<int> tables;
    } rows[] = {
        {"db2005", true, true, {&TSQL2005Load::LoadTables}, {101, 102, 103, 105}},
        {"db2005", false, true,
         {&TSQL2005Load::LoadTables, &TSQL2005Load::LoadColumns, &TSQL2005Load::LoadIndexesAndConstraints},
         {101, 102, 103}},
        {"db2008", false, true,
         {&TSQL2005Load::LoadTables, &TSQL2005Load::LoadUDTTables, &TSQL2005Load::LoadColumns,
          &TSQL2005Load::LoadIndexesAndConstraints},
         {101, 102, 103, 104}},
        {"db2008", true, false, {&TSQL2005Load::LoadIndexesAndConstraints}, {}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(r.database).arg(r.system).arg(r.propertiesFailed).toStdString());
        // A new source for each row keeps its list of statements to the ones sent for that row;
        // otherwise the check over all statements would also see those of earlier rows. It is made
        // current before the loader is initialised and the fixture is recorded.
        source = std::make_shared<data::FixtureSource>();
        data::DataSource::setCurrent(source);
        loader->Initialise(events->asEvents(), options.get());
        use(r.database);
        setOption("LoadSystemDatabasesAndObjects", r.system ? -1 : 0);
        // Set after use(), so that only the readers under test run with the flag, and before them,
        // because it decides the text of their statements.
        root()->SetPropertiesFailed(r.propertiesFailed ? com::WordTrue : com::WordFalse);
        for (auto reader : r.readers)
            EXPECT_TRUE((l().*reader)());
        EXPECT_EQ(tableIds(), r.tables);
        // The same table 105 that ShippedAndToolsObjects finds marked is here loaded without its
        // mark, since its extended property could not be asked for.
        if (r.tables.contains(105)) {
            EXPECT_FALSE(table(105)->SystemObject()) << "only the extended property marks it";
        }
        for (const QString &sql : source->statements()) {
            // The expected value is false for all four rows: in the first three the properties
            // failed, and in the last system objects are wanted, so the index reader has nothing
            // to filter out. A row with both flags off would demand the text in every statement of
            // its source.
            EXPECT_EQ(sql.contains(QLatin1String("extended_properties")), !r.propertiesFailed && !r.system);
        }
        EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    }
}

TEST_F(TablesTest, SystemTablesJoinTheListInIdOrder)
{
    use("db2005");
    setOption("LoadSystemDatabasesAndObjects", -1);
    // use() sets the counts without system objects, so the number of system tables has to be given
    // here before the reader is called.
    l().SystemTables = 2;
    ASSERT_TRUE(l().LoadTables());
    events->clearLog();
    ASSERT_TRUE(l().LoadSystemTables());
    // The system tables are read last but have the lowest ids, 4 and 7, so merely appending them
    // would leave them behind 105. The expected order shows that the list is sorted by id after
    // they are added.
    EXPECT_EQ(tableIds(), (QList<int>{4, 7, 101, 102, 103, 105}));
    EXPECT_EQ(root()->Tables()->SortField(), QString()) << "the list's own sort field is kept";
    const auto rowsets = table(4);
    EXPECT_EQ(rowsets->Owner(), QStringLiteral("sys"));
    EXPECT_TRUE(rowsets->SystemObject());
    EXPECT_EQ(rowsets->Principal(), QString());
    EXPECT_EQ(rowsets->FileGroup(), QStringLiteral("PRIMARY"));
    EXPECT_EQ(rowsets->TextFileGroup(), QStringLiteral("PRIMARY"));
    // As in LoadTables the closing report stands one past the tables read, 2 + 1 = 3, but here it
    // ends in -1 rather than -2.
    EXPECT_EQ(progress(), (QStringList{"Locating System Tables, 0, 100, -2", "Loading System Tables, 2, 2, -1",
                                       "Loading System Tables, 3, 2, -1"}));

    root()->Clear();
    setOption("IgnoreFileGroups", -1);
    // The option alone is enough for this reader; the file group count is left as it was.
    // LoadTables is not run again either, so the list now holds system tables only.
    ASSERT_TRUE(l().LoadSystemTables());
    EXPECT_EQ(table(7)->FileGroup(), QString());
}

TEST_F(TablesTest, TablesWithoutOwnerGiveOneMessageAndASummary)
{
    use("db2005");
    // This run only serves to learn the statement; its answer is then replaced by rows with
    // missing owners.
    ASSERT_TRUE(l().LoadTables());
    // The columns of the 2005 answer, in the order in which the row helper below gives its values.
    // The two lists must be kept in step, since values are matched to fields by position.
    const QList<data::FieldInfo> fields = {
        data::fixtureField("object_id", data::adInteger), data::fixtureField("name", data::adVarWChar),
        data::fixtureField("owner", data::adVarWChar), data::fixtureField("principal", data::adVarWChar),
        data::fixtureField("modify_date", data::adDBTimeStamp), data::fixtureField("tablegroup", data::adInteger),
        data::fixtureField("textimagegroup", data::adInteger), data::fixtureField("partitioncol", data::adInteger),
        data::fixtureField("IsMSShipped", data::adBoolean)};
    // Fills only id, name, owner and the shipped flag; an empty value stands for a database null.
    // Passing an empty owner makes a table the reader has to leave out.
    const auto row = [](int id, const char *name, const data::Value &owner) {
        return QList<data::Value>{id, name, owner, {}, {}, {}, {}, {}, data::Value::fromBool(false)};
    };
    // The wording is checked once in full here; the reports below then only need to be compared
    // with this string.
    const QString first = OwnerNullMessage(SQL2005Flavour, QStringLiteral("Table "), QStringLiteral("Lost1"));
    EXPECT_EQ(first, QStringLiteral(
                         "Owner or Schema is Unexpectedly Null## Table Lost1 does not have a required schema/owner "
                         "reference. A common cause of this error is the removal of the user from authorization. "
                         "Try Alter Database Authorization to correct the problem. Future errors of this type during "
                         "this session will not be shown however the table will be ignored."));

    // Two: the first reported, then the summary; neither table loaded.
    answerLastWith(fields, {row(101, "Customers", "dbo"), row(104, "Lost1", {}), row(106, "Lost2", {})});
    // The first run left its tables in the list. They must go, or the ids checked below would
    // include tables that the new rows do not hold.
    root()->Clear();
    events->clearLog();
    ASSERT_TRUE(l().LoadTables());
    EXPECT_EQ(tableIds(), QList<int>{101});
    // The summary counts every table left out, the first one included: Lost1 and Lost2 make 2,
    // though only Lost1 is named in a message.
    EXPECT_EQ(reports(), (QStringList{"-15|" + first,
                                      "-15|Multiple errors in processing##2 Owner or Schema is Unexpectedly Null "
                                      "errors occurred, those tables were ignored."}));

    // One: only the first message; each call of a reader reports afresh.
    answerLastWith(fields, {row(104, "Lost1", {}), row(106, "Kept", "dbo")});
    root()->Clear();
    events->clearLog();
    ASSERT_TRUE(l().LoadTables());
    EXPECT_EQ(tableIds(), QList<int>{106});
    // A single table without owner brings no summary. It also shows that the count starts again
    // with each call: carried over from the run before, it would stand at 3 and a summary would
    // follow.
    EXPECT_EQ(reports(), QStringList{"-15|" + first});
}

// On 2008 a table arrives as one row per partition: a table without owner
// is left out with all its rows and counted once.
TEST_F(TablesTest, APartitionedTableWithoutOwnerIsCountedOnce)
{
    use("db2008");
    ASSERT_TRUE(l().LoadTables());
    QList<data::FieldInfo> fields;
    // The 2008 answer has nine leading columns like those of 2005 and five more for storage,
    // partitions and tracking. Here the group columns hold names instead of numbers. The fourteen
    // fields must stay in the order of the fourteen values in the row helper.
    for (const auto &[name, type] : std::initializer_list<std::pair<const char *, int>>{
             {"object_id", data::adInteger}, {"name", data::adVarWChar}, {"owner", data::adVarWChar},
             {"principal", data::adVarWChar}, {"modify_date", data::adDBTimeStamp}, {"tablegroup", data::adVarWChar},
             {"textimagegroup", data::adVarWChar}, {"partitioncol", data::adInteger}, {"IsMSShipped", data::adBoolean},
             {"filestream", data::adVarWChar}, {"data_compression", data::adUnsignedTinyInt},
             {"partition_number", data::adInteger}, {"lock_escalation", data::adUnsignedTinyInt},
             {"is_track_columns_updated_on", data::adBoolean}})
        fields << data::fixtureField(name, type);
    // Every row has the same table name "T", so only the id tells the reader where one table ends
    // and the next begins.
    const auto row = [](int id, const data::Value &owner, int partition) {
        return QList<data::Value>{id, "T", owner, {}, {}, "PRIMARY", "PRIMARY", {}, data::Value::fromBool(false),
                                  {}, 0, partition, 0, {}};
    };
    // Table 101 has three rows without an owner and table 102 two rows with one. The good table
    // follows the bad one, so the test also shows that the reader picks up again at the next id.
    answerLastWith(fields, {row(101, {}, 1), row(101, {}, 2), row(101, {}, 3), row(102, "dbo", 1), row(102, "dbo", 2)});
    root()->Clear();
    events->clearLog();
    ASSERT_TRUE(l().LoadTables());
    EXPECT_EQ(tableIds(), QList<int>{102});
    EXPECT_EQ(table(102)->TablePartitions()->Count(), 2);
    // One report means that one table was counted. Counting rows would reach 3 for table 101 and
    // add the summary as a second report.
    ASSERT_EQ(reports().size(), 1) << reports().join('\n').toStdString();
}

TEST_F(TablesTest, TableTypesGetATableEach)
{
    use("db2008");
    // No types were loaded before, so the reader itself has to put the type into the root's list
    // of user types and hang the table on it.
    ASSERT_TRUE(l().LoadUDTTables());
    const auto types = itemsOf<ISQLUDT>(root()->UDTs());
    ASSERT_EQ(types.size(), 1);
    EXPECT_EQ(types[0]->ID(), 258);
    const auto t = types[0]->Table();
    ASSERT_TRUE(t);
    // The table has an object id of its own, 90, beside the type id 258. Rows about columns, keys
    // and checks of the table type end up on this table.
    EXPECT_EQ(t->ID(), 90);
    EXPECT_EQ(t->Name(), QStringLiteral("TT_OrderLineList_0F975522"));
    EXPECT_EQ(t->Owner(), QStringLiteral("dbo"));
    // No "Locating" report of its own.
    EXPECT_EQ(progress(), QStringList{"Loading Tables, 2, 5, -2"});
}

// ---- columns ----------------------------------------------------------------------------

// Types, sizes of every type family, collations, identity.
TEST_F(TablesTest, ColumnsOf2005)
{
    use("db2005");
    ASSERT_TRUE(l().LoadTables());
    // Drops the reports of LoadTables, so that the progress check at the end sees those of the
    // column reader only.
    events->clearLog();
    ASSERT_TRUE(l().LoadColumns());
    // The identity of a table whose name holds "]": the server quotes the
    // names, so IDENT_SEED still finds the table.
    EXPECT_TRUE(lastStatement().contains(
        QLatin1String("IDENT_SEED(QUOTENAME(s.name) + '.' + QUOTENAME(tbl.name))")));
    // One row per column, with the default options, under which user types, defaults, rules and
    // XML schema collections are compared as objects of their own. References to them are then
    // expected as ids, with the names left empty.
    const struct
    {
        int table;
        const char *name;
        const char *dataType;
        const char *baseType;
        // The id of the alias type, or -1 for a column of a built-in type. Phone has 257 and an
        // empty data type, while its base type still says what it is made of.
        int udtType;
        // Sizes as text. Character types give characters, not bytes: nvarchar(50) is "50" although
        // it takes 100 bytes. Decimal types give precision and scale, "18, 2", with a scale of 0
        // written out; the (max) types give "-1", and types of fixed or unlimited size give
        // nothing.
        const char *size;
        // True for the character columns except Phone: a column of an alias type is expected
        // without a collation.
        bool collated;
        bool nullable;
        // Seed and increment in brackets, or empty for a column that is no identity. "(100, 5)"
        // starts at 100 and goes up by 5.
        const char *identity;
    } rows[] = {
        {101, "CustomerID", "int", "int", -1, "", false, false, "(1, 1)"},
        {101, "Name", "nvarchar", "nvarchar", -1, "50", true, false, ""},
        {101, "Code", "char", "char", -1, "5", true, true, ""},
        {101, "Phone", "", "varchar", 257, "20", false, true, ""}, // an alias type: its id
        {101, "Notes", "ntext", "ntext", -1, "", true, true, ""},
        {101, "RowGuid", "uniqueidentifier", "uniqueidentifier", -1, "", false, false, ""},
        {101, "Balance", "money", "money", -1, "", false, true, ""},
        {102, "OrderID", "int", "int", -1, "", false, false, "(100, 5)"},
        {102, "OrderDate", "datetime", "datetime", -1, "", false, true, ""},
        {102, "Amount", "decimal", "decimal", -1, "18, 2", false, true, ""},
        {102, "Ratio", "numeric", "numeric", -1, "5, 0", false, true, ""},
        {102, "Total", "decimal", "decimal", -1, "20, 2", false, true, ""},
        {102, "Doc", "xml", "xml", -1, "", false, true, ""},
        {102, "Payload", "varbinary", "varbinary", -1, "-1", false, true, ""},
        {102, "Memo", "nvarchar", "nvarchar", -1, "-1", true, true, ""},
        {102, "Flags", "binary", "binary", -1, "16", false, true, ""},
        {102, "Label", "varchar", "varchar", -1, "30", true, true, ""},
        {102, "Short", "nchar", "nchar", -1, "10", true, true, ""},
        {103, "ID", "int", "int", -1, "", false, false, "(1, 1)"},
        {103, "Picture", "image", "image", -1, "", false, true, ""},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const auto c = column(table(r.table), QString::fromLatin1(r.name));
        // Stops the test here if the column is missing, because the checks below go through the
        // pointer.
        ASSERT_TRUE(c);
        EXPECT_EQ(c->DataType(), QString::fromLatin1(r.dataType));
        EXPECT_EQ(c->BaseType(), QString::fromLatin1(r.baseType));
        EXPECT_EQ(c->UDTType(), r.udtType);
        EXPECT_EQ(c->Size(), QString::fromLatin1(r.size));
        EXPECT_EQ(c->Collation(), r.collated ? Collation : QString());
        EXPECT_EQ(c->Nullable() != 0, r.nullable);
        EXPECT_EQ(c->IdentitySettings(), QString::fromLatin1(r.identity));
        // The expected flag is taken from the text: a first character other than the end of the
        // string means that the row describes an identity column.
        EXPECT_EQ(c->Identity() != 0, *r.identity != 0);
    }
    // Columns in their order; the large-object group kept only where text,
    // ntext or image columns are.
    QStringList order;
    for (const auto &c : itemsOf<IColumn>(table(101)->Columns()))
        order << QStringLiteral("%1 %2").arg(c->Pos()).arg(c->ColName());
    EXPECT_EQ(order, (QStringList{"1 CustomerID", "2 Name", "3 Code", "4 Phone", "5 Notes", "6 RowGuid", "7 Balance"}));
    EXPECT_EQ(table(101)->TextFileGroup(), QStringLiteral("PRIMARY"));
    // LoadTables had set "PRIMARY" on all three tables, and the column reader takes it away from
    // Orders. Its xml, varbinary(max) and nvarchar(max) columns do not count as large-object
    // columns here.
    EXPECT_EQ(table(102)->TextFileGroup(), QString());
    EXPECT_EQ(table(103)->TextFileGroup(), QStringLiteral("PRIMARY"));

    const auto orders = table(102);
    EXPECT_TRUE(column(orders, "OrderID")->NotForReplication());
    EXPECT_FALSE(column(table(103), "ID")->NotForReplication());
    const auto total = column(orders, "Total");
    EXPECT_TRUE(total->Computed());
    EXPECT_EQ(total->ComputedValue(), QStringLiteral("([Amount]*(2))"));
    EXPECT_TRUE(total->Persisted());
    const auto doc = column(orders, "Doc");
    // The collection is given by id alone, in line with the default and the rule further down.
    // With the collections not compared, the name and owner are filled in as well.
    EXPECT_EQ(doc->CollectionID(), 65536);
    EXPECT_EQ(doc->CollectionName(), QString()); // collections compared as objects
    EXPECT_TRUE(doc->IsXMLDocument());
    const auto customers = table(101);
    EXPECT_TRUE(column(customers, "RowGuid")->GUIDCol());
    EXPECT_TRUE(column(customers, "Name")->AnsiPadded());
    EXPECT_EQ(column(customers, "RowGuid")->DefaultID(), 1001);
    EXPECT_EQ(column(customers, "RowGuid")->DefaultValue(), QString()); // defaults compared as objects
    EXPECT_EQ(column(customers, "Code")->RuleID(), 1003);
    EXPECT_EQ(column(customers, "Code")->RuleName(), QString());

    // Positions count tables from 0 and a report comes at every second one, so three tables give 0
    // and 2. A finished pass then reports 100 of 100.
    EXPECT_EQ(progress(), (QStringList{"Locating Columns, 0, 100, -2", "Loading Columns, 0, 3, -1",
                                       "Loading Columns, 2, 3, -1", "Loading Columns, 100, 100, -2"}));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

// Names instead of ids where the objects are not compared on their own.
TEST_F(TablesTest, ColumnsCarryTypeDefaultRuleAndCollectionNames)
{
    use("db2005");
    // With these kinds not compared as objects, a difference in them could no longer be seen from
    // an id, so each column has to carry the names itself. Each option changes the statement and
    // thereby the recorded answer used.
    for (const char *option : {"CompareUDTs", "CompareDefaults", "CompareRules", "CompareXMLSchemaCollections"})
        setOption(option, 0);
    ASSERT_TRUE(l().LoadTables());
    ASSERT_TRUE(l().LoadColumns());
    const auto customers = table(101);
    const auto phone = column(customers, "Phone");
    EXPECT_EQ(phone->DataType(), QStringLiteral("PhoneNumber"));
    EXPECT_EQ(phone->UDTOwner(), QStringLiteral("dbo"));
    EXPECT_EQ(phone->BaseType(), QStringLiteral("varchar"));
    EXPECT_EQ(phone->Size(), QStringLiteral("20"));
    EXPECT_EQ(column(customers, "CustomerID")->DataType(), QStringLiteral("int"));
    // In this form the built-in types have an owner too, "sys", so an alias type is not told apart
    // by having an owner.
    EXPECT_EQ(column(customers, "CustomerID")->UDTOwner(), QStringLiteral("sys"));

    // A default constraint: its name and text; a bound default: its name,
    // schema and the bracketed pair.
    const auto rowGuid = column(customers, "RowGuid");
    EXPECT_EQ(rowGuid->DefaultName(), QStringLiteral("DF_Customers_RowGuid"));
    // A default constraint belongs to its table and has no owner of its own here, whereas the
    // bound default ZeroDefault below has the owner "dbo". This difference decides how the default
    // value is put together.
    EXPECT_EQ(rowGuid->DefaultOwner(), QString());
    EXPECT_EQ(rowGuid->DefaultValue(), QStringLiteral("(newid())"));
    const auto balance = column(customers, "Balance");
    EXPECT_EQ(balance->DefaultName(), QStringLiteral("ZeroDefault"));
    EXPECT_EQ(balance->DefaultOwner(), QStringLiteral("dbo"));
    EXPECT_EQ(balance->DefaultValue(), QStringLiteral("[dbo].[ZeroDefault]"));
    EXPECT_EQ(column(customers, "Name")->DefaultValue(), QString());
    EXPECT_EQ(column(customers, "Code")->RuleName(), QStringLiteral("CodeRule"));
    EXPECT_EQ(column(customers, "Code")->RuleOwner(), QStringLiteral("dbo"));
    const auto doc = column(table(102), "Doc");
    EXPECT_EQ(doc->CollectionName(), QStringLiteral("OrderSchemas"));
    EXPECT_EQ(doc->CollectionOwner(), QStringLiteral("sales"));
    EXPECT_EQ(column(table(102), "Memo")->CollectionName(), QString());

    // Default constraints only: the constraint's name in brackets after an
    // empty pair.
    root()->Clear();
    // Three of the four options go back on, but CompareDefaults stays off, so the names of
    // defaults are all that the following statements ask for in addition.
    setOption("CompareUDTs", -1);
    setOption("CompareRules", -1);
    setOption("CompareXMLSchemaCollections", -1);
    // Stands for a database that has default constraints but no bound defaults. The value then
    // takes the bracketed form with an empty owner, where the run above gave the constraint's text
    // "(newid())".
    l().Defaults = 0;
    ASSERT_TRUE(l().LoadTables());
    ASSERT_TRUE(l().LoadColumns());
    EXPECT_EQ(column(table(101), "RowGuid")->DefaultValue(), QStringLiteral("[].[DF_Customers_RowGuid]"));
    EXPECT_EQ(column(table(101), "RowGuid")->DefaultOwner(), QString());

    // Neither kind counted: the query asks for no names.
    root()->Clear();
    l().ColDefaults = 0;
    ASSERT_TRUE(l().LoadTables());
    ASSERT_TRUE(l().LoadColumns());
    // The id of the default belongs to the column itself and is still read, though nothing is
    // asked about the default behind it.
    EXPECT_EQ(column(table(101), "RowGuid")->DefaultID(), 1001);
    EXPECT_EQ(column(table(101), "RowGuid")->DefaultName(), QString());
    EXPECT_EQ(column(table(101), "RowGuid")->DefaultOwner(), QString());

    // Collations ignored.
    root()->Clear();
    setOption("CompareDefaults", -1);
    setOption("IgnoreCollationOrder", -1);
    ASSERT_TRUE(l().LoadTables());
    ASSERT_TRUE(l().LoadColumns());
    // The same column has the full collation in ColumnsOf2005. With the option on it must be
    // empty, so that tables differing only in collation compare as equal there.
    EXPECT_EQ(column(table(101), "Name")->Collation(), QString());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

// 2008: the newer types, sparse and FILESTREAM columns, a column set, the
// partitioning column's name, and the columns of a table type on its own
// table.
TEST_F(TablesTest, ColumnsOf2008AndOfTableTypes)
{
    use("db2008");
    ASSERT_TRUE(l().LoadTables());
    // Must come before LoadColumns: the columns of a table type are put on the table that this
    // call creates.
    ASSERT_TRUE(l().LoadUDTTables());
    events->clearLog();
    ASSERT_TRUE(l().LoadColumns());
    const auto orders = table(102);
    // LoadTables had left the column number "3" here; the column reader has replaced it with the
    // name of that column.
    EXPECT_EQ(orders->PartitionCol(), QStringLiteral("OrderDate"));
    const struct
    {
        const char *name;
        const char *size;
    } sizes[] = {{"OrderDate", "7"}, {"Note", "10"},  {"Taken", "3"},
                 {"Stamp", "7"},     {"Extra", "-1"}, {"Amount", "18, 2"}};
    for (const auto &s : sizes)
        EXPECT_EQ(column(orders, s.name)->Size(), QString::fromLatin1(s.size)) << s.name;
    EXPECT_TRUE(column(orders, "Extra")->IsSparse());
    EXPECT_FALSE(column(orders, "Amount")->IsSparse());
    const auto documents = table(103);
    EXPECT_TRUE(column(documents, "Content")->IsFilestream());
    EXPECT_TRUE(column(documents, "Props")->IsColumnSet());
    EXPECT_TRUE(column(documents, "Tag")->IsSparse());
    const auto shape = column(table(104), "Shape");
    EXPECT_EQ(shape->DataType(), QStringLiteral("geometry"));
    // Geometry is a type supplied by the system and not an alias of another, so there is no base
    // type and no user type id, and its own name stands as the data type.
    EXPECT_EQ(shape->BaseType(), QString());
    EXPECT_EQ(shape->UDTType(), -1);
    EXPECT_EQ(table(101)->TextFileGroup(), QStringLiteral("PRIMARY"));
    // LoadTables had given this table a group for large objects too. Its FILESTREAM column and its
    // column set do not keep it.
    EXPECT_EQ(documents->TextFileGroup(), QString());

    const auto lines = typeTable(258);
    QStringList names;
    for (const auto &c : itemsOf<IColumn>(lines->Columns()))
        names << c->ColName();
    EXPECT_EQ(names, (QStringList{"LineNo", "Qty", "Price"}));
    EXPECT_EQ(column(lines, "Qty")->DataType(), QStringLiteral("smallint"));
    // The total is 4 tables plus 1 table of a table type. The first pass reports positions 0 and 2
    // and closes with 100; the second goes on at 4, after the tables, and closes again.
    EXPECT_EQ(progress(), (QStringList{"Locating Columns, 0, 100, -2", "Loading Columns, 0, 5, -1",
                                       "Loading Columns, 2, 5, -1", "Loading Columns, 100, 100, -2",
                                       "Loading Columns, 4, 5, -1", "Loading Columns, 100, 100, -2"}));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

// ---- check constraints, indexes and key constraints ---------------------------------------

TEST_F(TablesTest, ChecksFollowTheKeysInNameOrder)
{
    use("db2005");
    addView(201, "vCustomers");
    ASSERT_TRUE(l().LoadTables());
    // Runs before the checks are read because the unique constraint and the checks share one list.
    // The expected order has the unique constraint first and the checks behind it by name.
    ASSERT_TRUE(l().LoadIndexesAndConstraints());
    ASSERT_TRUE(l().LoadCheckConstraints());
    const auto customers = table(101);
    EXPECT_EQ(indexNames<ISQLConstraint>(customers->Constraints()),
              (QStringList{"UQ_Customers_Code", "CK_Customers_a", "CK_Customers_b"}));
    // The list starts with the unique constraint, so the two checks are at positions 1 and 2.
    const auto checks = itemsOf<ISQLConstraint>(customers->Constraints());
    EXPECT_EQ(checks[1]->ConstraintType(), ctCheck);
    EXPECT_EQ(checks[1]->CheckClause(), QStringLiteral("([Balance]>=(0))"));
    EXPECT_TRUE(checks[1]->NotTrusted());
    EXPECT_TRUE(checks[1]->Disabled());
    EXPECT_FALSE(checks[1]->NotReplicated());
    EXPECT_TRUE(checks[2]->NotReplicated());
    EXPECT_FALSE(checks[2]->NotTrusted());
    EXPECT_EQ(checks[2]->ConstraintGroup(), QString());
    // Checks of tables not in the list (ids 99 and 110) are passed over.
    EXPECT_EQ(indexNames<ISQLConstraint>(table(103)->Constraints()), QStringList{"CK_Odd"});
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

TEST_F(TablesTest, ChecksOfTableTypesGoToTheirTables)
{
    use("db2008");
    ASSERT_TRUE(l().LoadTables());
    ASSERT_TRUE(l().LoadUDTTables());
    events->clearLog();
    ASSERT_TRUE(l().LoadCheckConstraints());
    EXPECT_EQ(indexNames<ISQLConstraint>(table(101)->Constraints()), QStringList{"CK_Customers_Code"});
    // The same statement brings the checks of tables and of table types. This one must reach the
    // table under type 258, not the root's list of tables.
    EXPECT_EQ(indexNames<ISQLConstraint>(typeTable(258)->Constraints()), QStringList{"CK__TT_OrderL__Qty__1367E606"});
    // The tables pass ends at the first row of a table type.
    EXPECT_EQ(progress(), (QStringList{"Locating Check Constraints, 0, 100, -2", "Loading Check Constraints, 0, 5, -1",
                                       "Loading Check Constraints, 100, 100, -2", "Loading Check Constraints, 4, 5, -1",
                                       "Loading Check Constraints, 100, 100, -1"}));
}

TEST_F(TablesTest, IndexesKeysAndXmlIndexesOf2005)
{
    use("db2005");
    const auto view = addView(201, "vCustomers");
    ASSERT_TRUE(l().LoadTables());
    // Columns are not loaded in this test: the index rows bring the names of their key and
    // included columns with them, so this reader depends only on the tables and the view being
    // there.
    ASSERT_TRUE(l().LoadIndexesAndConstraints());
    const auto customers = table(101);
    // The unique constraint is missing from this list on purpose. The primary key is kept among
    // the indexes, while a unique constraint goes to the constraints.
    EXPECT_EQ(indexNames<ISQLIndex>(customers->Indexes()),
              (QStringList{"PK_Customers", "IX_Customers_Name", "IX_Customers_Off"}));
    const auto indexes = itemsOf<ISQLIndex>(customers->Indexes());
    const auto pk = indexes[0];
    EXPECT_EQ(pk->IndexType(), itPrimary);
    EXPECT_TRUE(pk->IsClustered());
    EXPECT_TRUE(pk->IsUnique());
    EXPECT_FALSE(pk->Statistic());
    EXPECT_EQ(pk->IndexID(), 1);
    EXPECT_EQ(pk->IndexGroup(), QStringLiteral("PRIMARY"));
    EXPECT_EQ(keyColumns(pk->Columns()), QStringList{"CustomerID 1 1"});
    // Key columns in key order with their direction; included columns as
    // bracketed lines.
    const auto name = indexes[1];
    EXPECT_EQ(name->IndexType(), itIndex);
    EXPECT_TRUE(name->IsUnique());
    EXPECT_FALSE(name->IsClustered());
    EXPECT_TRUE(name->IgnoreDupKey());
    EXPECT_EQ(keyColumns(name->Columns()), (QStringList{"Name 1 2", "Code 2 1"}));
    EXPECT_EQ(name->Included(), QStringLiteral("[Phone]\r\n[Balance]\r\n"));
    const auto off = indexes[2];
    EXPECT_TRUE(off->Disabled());
    EXPECT_FALSE(off->AllowPageLocks());
    EXPECT_TRUE(off->AllowRowLocks());
    EXPECT_TRUE(off->NoRecompute());
    // The included columns are gathered per index. The text collected for IX_Customers_Name must
    // not run on into the index after it.
    EXPECT_EQ(off->Included(), QString());
    // A unique constraint is a key constraint.
    const auto keys = itemsOf<ISQLConstraint>(customers->Constraints());
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0]->ConstraintName(), QStringLiteral("UQ_Customers_Code"));
    EXPECT_EQ(keys[0]->ConstraintType(), ctUnique);
    EXPECT_EQ(keys[0]->FillFactor(), 90);
    EXPECT_TRUE(keys[0]->PadIndex());
    EXPECT_FALSE(keys[0]->IsClustered());
    EXPECT_EQ(keys[0]->ConstraintGroup(), QStringLiteral("PRIMARY"));
    EXPECT_EQ(keyColumns(keys[0]->Columns()), QStringList{"Code 1 1"});
    // XML indexes: the secondary names its primary.
    const auto xml = itemsOf<ISQLIndex>(table(102)->Indexes());
    ASSERT_EQ(xml.size(), 3);
    EXPECT_EQ(xml[1]->IndexType(), itXML);
    // An empty name here marks a primary XML index. The secondary one after it has to give the
    // name of the primary it is built on.
    EXPECT_EQ(xml[1]->XMLPrimaryIndex(), QString());
    EXPECT_EQ(xml[2]->XMLPrimaryIndex(), QStringLiteral("PXML_Orders_Doc"));
    EXPECT_EQ(xml[2]->XMLSecondaryType(), QStringLiteral("PATH"));
    // The indexed view.
    EXPECT_EQ(indexNames<ISQLIndex>(view->Indexes()), QStringList{"IX_vCustomers"});
    EXPECT_EQ(indexNames<ISQLIndex>(table(103)->Indexes()), QStringList{"PK_Odd"});
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();

    // A table missing from the list: its rows are passed over, the next
    // table still gets its own.
    root()->Clear();
    addView(201, "vCustomers");
    ASSERT_TRUE(l().LoadTables());
    // The 1 is a position in the list, not an object id; no table loaded here has the id 1. The
    // table must be gone before the index rows are read, so that they meet a gap.
    ASSERT_TRUE(root()->Tables()->Delete(1));
    ASSERT_TRUE(l().LoadIndexesAndConstraints());
    EXPECT_EQ(indexNames<ISQLIndex>(table(103)->Indexes()), QStringList{"PK_Odd"});
}

TEST_F(TablesTest, IndexesOf2008WithPartitionsFiltersAndTableTypes)
{
    use("db2008");
    const auto view = addView(201, "vOrderTotals");
    ASSERT_TRUE(l().LoadTables());
    ASSERT_TRUE(l().LoadUDTTables());
    ASSERT_TRUE(l().LoadColumns());
    events->clearLog();
    ASSERT_TRUE(l().LoadIndexesAndConstraints());
    const auto orders = itemsOf<ISQLIndex>(table(102)->Indexes());
    ASSERT_EQ(orders.size(), 3);
    // A partitioned index lies on a partition scheme, whose name stands where the file group would
    // be; the partitioning column is then filled in as well.
    EXPECT_EQ(orders[0]->IndexGroup(), QStringLiteral("psOrderDate"));
    EXPECT_EQ(orders[0]->PartitionCol(), QStringLiteral("OrderDate"));
    EXPECT_EQ(keyColumns(orders[0]->Columns()), (QStringList{"OrderID 1 1", "OrderDate 2 1"}));
    EXPECT_EQ(keyColumns(orders[1]->Columns()), (QStringList{"CustomerID 1 2", "OrderDate 2 1"}));
    EXPECT_EQ(orders[1]->Included(), QStringLiteral("[Amount]\r\n[Note]\r\n"));
    EXPECT_EQ(orders[2]->FilterDefinition(), QStringLiteral("([Amount]>(1000))"));
    EXPECT_EQ(orders[2]->IndexGroup(), QStringLiteral("PRIMARY"));
    // The third index is not partitioned although its table is. Group and partitioning column
    // belong to each index and must not be taken over from the table or from the index before.
    EXPECT_EQ(orders[2]->PartitionCol(), QString());
    EXPECT_EQ(orders[0]->FilterDefinition(), QString());

    const auto documents = table(103);
    EXPECT_EQ(indexNames<ISQLIndex>(documents->Indexes()),
              (QStringList{"PK_Documents", "PXML_Documents_Meta", "IXML_Documents_Meta_Value"}));
    EXPECT_EQ(itemsOf<ISQLIndex>(documents->Indexes())[2]->XMLSecondaryType(), QStringLiteral("VALUE"));
    EXPECT_EQ(indexNames<ISQLConstraint>(documents->Constraints()), QStringList{"UQ_Documents_RowId"});
    EXPECT_EQ(itemsOf<ISQLIndex>(table(104)->Indexes())[0]->IndexGroup(), QStringLiteral("FG_Archive"));
    EXPECT_EQ(indexNames<ISQLIndex>(view->Indexes()), QStringList{"IX_vOrderTotals"});
    // The table type's keys on its table.
    const auto lines = typeTable(258);
    EXPECT_EQ(indexNames<ISQLIndex>(lines->Indexes()), QStringList{"PK__TT_Order__2F9A1060"});
    EXPECT_EQ(itemsOf<ISQLIndex>(lines->Indexes())[0]->IndexType(), itPrimary);
    EXPECT_EQ(indexNames<ISQLConstraint>(lines->Constraints()), QStringList{"UQ__TT_Order__Price"});
    // The total is 4 tables, 1 table of a table type and 1 view, 6 in all. The three passes share
    // it and go on counting: the tables from 0, the table type at 4 and the view at 5, each
    // closing with 100.
    EXPECT_EQ(progress(), (QStringList{"Locating Indexes && Constraints, 0, 100, -2",
                                       "Loading Indexes && Constraints, 0, 6, -1",
                                       "Loading Indexes && Constraints, 2, 6, -1",
                                       "Loading Indexes && Constraints, 100, 100, -2",
                                       "Loading Indexes && Constraints, 4, 6, -1",
                                       "Loading Indexes && Constraints, 100, 100, -2",
                                       "Loading Indexes && Constraints, 5, 6, -1",
                                       "Loading Indexes && Constraints, 100, 100, -1"}));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

// Without tables, system tables, views or table types there is nothing to ask.
TEST_F(TablesTest, NoOwnersNoQuery)
{
    // use() is not called, so no counts are set and no answers recorded. The readers still return
    // true, as having nothing to load is no failure, and the empty list of statements shows that
    // none was sent.
    for (auto reader : {&TSQL2005Load::LoadIndexesAndConstraints, &TSQL2005Load::LoadStatistics,
                        &TSQL2005Load::LoadSpatialIndexes})
        EXPECT_TRUE((l().*reader)());
    EXPECT_TRUE(source->statements().isEmpty());
}

// ---- statistics and spatial indexes ------------------------------------------------------------

TEST_F(TablesTest, StatisticsOfTablesAndViews)
{
    use("db2008");
    const auto view = addView(201, "vOrderTotals");
    ASSERT_TRUE(l().LoadTables());
    events->clearLog();
    ASSERT_TRUE(l().LoadStatistics());
    // Statistics go into the same list as the indexes of the table. No indexes are loaded here, so
    // the list holds statistics only and the first entry is the one to check.
    const auto stats = itemsOf<ISQLIndex>(table(101)->Indexes());
    ASSERT_EQ(stats.size(), 1);
    EXPECT_EQ(stats[0]->IndexName(), QStringLiteral("ST_Customers_Name"));
    EXPECT_EQ(stats[0]->IndexID(), 3);
    EXPECT_EQ(stats[0]->IndexType(), itIndex);
    // The index type is the same as for an ordinary index, so this flag is what tells a statistic
    // from one.
    EXPECT_TRUE(stats[0]->Statistic());
    // Statistics have no sort order, so the direction is 0 for each column, where the index tests
    // find 1 or 2.
    EXPECT_EQ(keyColumns(stats[0]->Columns()), (QStringList{"Name 1 0", "Code 2 0"}));
    EXPECT_EQ(stats[0]->FilterDefinition(), QString());
    EXPECT_EQ(itemsOf<ISQLIndex>(table(102)->Indexes())[0]->FilterDefinition(), QStringLiteral("([Amount]>(5000))"));
    EXPECT_EQ(indexNames<ISQLIndex>(view->Indexes()), QStringList{"ST_vOrderTotals"});
    // The total is the 4 tables alone: the table of the table type is not counted. The views have
    // a pass with a text and a total of their own, starting again at 0.
    EXPECT_EQ(progress(), (QStringList{"Locating Statistics, 0, 100, -2", "Loading Statistics, 0, 4, -1",
                                       "Loading Statistics, 2, 4, -1", "Loading Statistics, 100, 100, -2",
                                       "Loading View Statistics, 0, 1, -1", "Loading View Statistics, 100, 100, -1"}));

    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

// 2005: no filter column. When the tables pass uses up the rows there is
// no view pass and no view report.
TEST_F(TablesTest, StatisticsOf2005AndNoViewPassWithoutViewRows)
{
    use("db2005");
    ASSERT_TRUE(l().LoadTables());
    ASSERT_TRUE(l().LoadStatistics());
    EXPECT_TRUE(itemsOf<ISQLIndex>(table(102)->Indexes())[0]->NoRecompute());
    EXPECT_EQ(indexNames<ISQLIndex>(table(101)->Indexes()), QStringList{"ST_Customers_Name_Code"});
    // The columns of the 2005 answer, without the filter that 2008 adds. The values below follow
    // this order.
    const QList<data::FieldInfo> fields = {
        data::fixtureField("object_id", data::adInteger), data::fixtureField("stats_id", data::adInteger),
        data::fixtureField("name", data::adVarWChar), data::fixtureField("no_recompute", data::adBoolean),
        data::fixtureField("colname", data::adVarWChar), data::fixtureField("stats_column_id", data::adInteger),
        data::fixtureField("type", data::adInteger)};
    // A single row, for table 101. The first pass reads it and reaches the end, so nothing is left
    // over that could belong to a view.
    answerLastWith(fields, {{101, 5, "ST_A", data::Value::fromBool(false), "Name", 1, 0}});
    root()->Clear();
    ASSERT_TRUE(l().LoadTables());
    events->clearLog();
    ASSERT_TRUE(l().LoadStatistics());
    EXPECT_EQ(progress(), (QStringList{"Locating Statistics, 0, 100, -2", "Loading Statistics, 0, 3, -1",
                                       "Loading Statistics, 100, 100, -2"}));
}

TEST_F(TablesTest, SpatialIndexesRoundTheirBoxHalfToEven)
{
    use("db2008");
    ASSERT_TRUE(l().LoadTables());
    events->clearLog();
    ASSERT_TRUE(l().LoadSpatialIndexes());
    const auto indexes = itemsOf<ISQLIndex>(table(104)->Indexes());
    ASSERT_EQ(indexes.size(), 2);
    const auto shape = indexes[0];
    EXPECT_EQ(shape->IndexName(), QStringLiteral("SIX_Places_Shape"));
    EXPECT_EQ(shape->IndexType(), itSpatial);
    EXPECT_EQ(shape->SpatialIndexType(), 1);
    // The column of a spatial index has no place in a key, so its position is 0.
    EXPECT_EQ(keyColumns(shape->Columns()), QStringList{"Shape 0 1"});
    // Halves go to the even neighbour: 0.5 becomes 0, -1.5 becomes -2 and 2.5 becomes 2, while
    // 10.25 is no half and goes to 10. Rounding halves away from zero would give 1 and 3 for the
    // first and third, so those two values tell the methods apart.
    EXPECT_EQ((QList<int>{shape->BoxXMin(), shape->BoxYMin(), shape->BoxXMax(), shape->BoxYMax()}),
              (QList<int>{0, -2, 2, 10})); // 0.5, -1.5, 2.5, 10.25
    EXPECT_EQ((QList<int>{shape->Lvl1Grid(), shape->Lvl2Grid(), shape->Lvl3Grid(), shape->Lvl4Grid()}),
              (QList<int>{64, 64, 16, 256}));
    EXPECT_EQ(shape->CellsPerObject(), 16);
    EXPECT_EQ(shape->IndexGroup(), QStringLiteral("FG_Archive"));
    const auto geo = indexes[1];
    EXPECT_EQ(geo->SpatialIndexType(), 2);
    // The bounds of the box before must not remain in this index; all four are expected as 0.
    EXPECT_EQ((QList<int>{geo->BoxXMin(), geo->BoxYMin(), geo->BoxXMax(), geo->BoxYMax()}), (QList<int>{0, 0, 0, 0}));
    EXPECT_EQ(geo->CellsPerObject(), 12);
    EXPECT_EQ(progress(), (QStringList{"Locating Spatial Indexes, 0, 100, -2", "Loading Spatial Indexes, 0, 4, -1",
                                       "Loading Spatial Indexes, 2, 4, -1", "Loading Spatial Indexes, 100, 100, -1"}));

    // One file group: "PRIMARY", or nothing when file groups are ignored.
    for (const bool ignore : {false, true}) {
        root()->Clear();
        setOption("IgnoreFileGroups", ignore ? -1 : 0);
        // Set in both rounds, so only the option differs between them and decides whether the
        // group is "PRIMARY" or empty.
        l().FileGroups = 1;
        ASSERT_TRUE(l().LoadTables());
        ASSERT_TRUE(l().LoadSpatialIndexes());
        EXPECT_EQ(itemsOf<ISQLIndex>(table(104)->Indexes())[0]->IndexGroup(),
                  ignore ? QString() : QStringLiteral("PRIMARY"));
    }
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

// ---- failures and cancel -------------------------------------------------------------------------

// Each reader: its assignment check number, and the report of a failed
// query; the query is closed afterwards.
TEST_F(TablesTest, FailuresAreReportedByEachReader)
{
    const struct
    {
        const char *name;
        bool (TSQL2005Load::*reader)();
        const char *database;
        // The number in the message "Q not assigned". It does not name a reader for certain: 20 is
        // shared by LoadTables and LoadUDTTables, and 26 by LoadStatistics and LoadSpatialIndexes.
        int check;
        // The text put before the server's own message. LoadTables has a longer one and the code
        // -15; the other readers give their name and -150.
        const char *failure;
        int code;
    } rows[] = {
        {"LoadTables", &TSQL2005Load::LoadTables, "db2005", 20,
         "Cannot Load Tables##The table schema was not correctly loaded. Retry the compare for this project.|", -15},
        {"LoadUDTTables", &TSQL2005Load::LoadUDTTables, "db2008", 20, "Error in LoadUDTTables: ", -150},
        {"LoadSystemTables", &TSQL2005Load::LoadSystemTables, "db2005", 21, "Error in LoadSystemTables: ", -150},
        {"LoadColumns", &TSQL2005Load::LoadColumns, "db2005", 22, "Error in LoadColumns: ", -150},
        {"LoadCheckConstraints", &TSQL2005Load::LoadCheckConstraints, "db2005", 23, "Error in LoadCheckConstraints: ",
         -150},
        {"LoadIndexesAndConstraints", &TSQL2005Load::LoadIndexesAndConstraints, "db2005", 19,
         "Error in LoadIndexesAndConstraints: ", -150},
        {"LoadStatistics", &TSQL2005Load::LoadStatistics, "db2005", 26, "Error in LoadStatistics: ", -150},
        {"LoadSpatialIndexes", &TSQL2005Load::LoadSpatialIndexes, "db2008", 26, "Error in LoadSpatialIndexes: ",
         -150},
    };
    const QString denied = QStringLiteral("The SELECT permission was denied on the object 'all_objects'.");
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // Each round needs a fresh start: the one before recorded an error in its source and left
        // the loader without query and connection. The new source also holds no error for a
        // statement that two rounds have in common.
        source = std::make_shared<data::FixtureSource>();
        data::DataSource::setCurrent(source);
        loader->Initialise(events->asEvents(), options.get());
        use(r.database);
        // The check number 21 picks out LoadSystemTables, the one row that needs system objects
        // wanted and a count of system tables.
        setOption("LoadSystemDatabasesAndObjects", r.check == 21 ? -1 : 0);
        l().SystemTables = r.check == 21 ? 2 : 0;
        // A first, successful run finds out the statement, which then gets the error as its
        // answer. The readers run without LoadTables, since rows whose table is not in the list
        // are passed over.
        ASSERT_TRUE((l().*r.reader)());
        source->addError(lastStatement(), 229, denied);
        events->clearLog();
        EXPECT_FALSE((l().*r.reader)());
        // The last two texts are put in by one call, so a percent sign with a digit in the first
        // could not be taken for a place to fill.
        EXPECT_EQ(reports(), QStringList{QStringLiteral("%1|%2%3").arg(r.code).arg(QLatin1String(r.failure), denied)});
        // The failed read must leave the shared query closed, just as a successful one does.
        EXPECT_FALSE(l().query()->Active());

        // Without query and connection the check reports its number.
        loader->Initialise(nullptr, nullptr);
        events->clearLog();
        EXPECT_FALSE((l().*r.reader)());
        // The code is -150 for every reader here, LoadTables included, which uses -15 only when
        // its query fails.
        EXPECT_EQ(reports(), QStringList{QStringLiteral("-150|Q not assigned %1").arg(r.check)});
    }
}

// A cancel at a reader's report stops it; the root is emptied at once.
TEST_F(TablesTest, CancelStopsTheReaderAndEmptiesTheRoot)
{
    use("db2005");
    // Gives the root a name, so that emptying it can be seen in more than the list of tables.
    root()->SetDisplayName(QStringLiteral("MAIN.Sales2005"));
    ASSERT_TRUE(l().LoadTables());
    events->clearLog();
    // Answers are used up in the order queued. The 0 lets the report "Locating Columns" pass, and
    // the 1 cancels at the next one, when the query is already open.
    events->queueAnswer(EventsMember::UpdateProgress, 0);
    events->queueAnswer(EventsMember::UpdateProgress, 1); // at "Loading Columns, 0, 3, -1"
    EXPECT_FALSE(l().LoadColumns());
    // Two reports and no more: after the cancel the reader sends neither another position nor the
    // closing 100.
    EXPECT_EQ(progress().size(), 2);
    // The tables came from an earlier reader that had finished, yet they go too: a cancel leaves
    // no half-loaded database behind.
    EXPECT_EQ(root()->Tables()->Count(), 0);
    EXPECT_EQ(root()->DisplayName(), QString());
    EXPECT_FALSE(l().query()->Active());
    // A cancel makes the reader return false like a failure does, but without an error message.
    EXPECT_TRUE(reports().isEmpty());
}

} // namespace

} // namespace tamzo::load::testing
