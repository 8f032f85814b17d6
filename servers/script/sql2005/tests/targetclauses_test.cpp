// The clauses only SQL Server 2008 has: the same compared pair scripted by
// the 2008 scripter and by the 2005 scripter, the clause in one script and
// not in the other, and one warning naming the table in the 2005
// scripter's list; the tables that cannot lose such a part without
// changing, not scripted at all for 2005.

#include "sql2005testsupport.h"

namespace tamzo::script::testing {
namespace {

// Builds tables in memory, wraps them in hand-made compared pairs and gives the same pair to the
// 2008 and the 2005 scripter, so a difference between the two scripts comes from the scripter.
// Both share the fixture's options but have separate warnings lists, which the tests mostly
// compare whole, so an extra warning fails as surely as a lacking one. Parts a table can lose give
// a script and a warning; parts it cannot lose give an empty script and a warning. Tests that run
// several cases call SetUp again between them, or earlier warnings would carry over.
class TargetClausesTest : public TargetTest
{
protected:
    void SetUp() override
    {
        // The base goes first, as it makes the options both scripters are initialised with. File
        // groups must then count, since one row expects FILESTREAM_ON [FS] in the 2008 script.
        TargetTest::SetUp();
        setTableOption(&ITableCompareOptions::SetIgnoreFileGroups, false);
    }

    // The table [dbo].[T] (an int column [Id]) added to database A.
    ComPtr<ISQLTable> sourceTable() { return table("dbo", "T", {column("Id", "int", "4")}); }
    // The left side is the target and the right one the source, so a null left with fxAddLeft
    // means the table is to be created on the left.
    static ComPtr<IBaseCompare> addedPair(ITable *Table) { return newPair(otTable, nullptr, Table, fxAddLeft); }

    // What goes in as the script names it, one feature or several joined by commas: "data
    // compression" ends the message with "does not have: data compression." The table's name is
    // fixed, so this fits only tables called [dbo].[T].
    static QString leftOutWarning(const QString &What)
    {
        return QStringLiteral("Target Version|Table [dbo].[T] is scripted without what SQL Server 2005 does not "
                              "have: ") +
               What + u'.';
    }
};

// Each 2008-only clause: written for a 2008 target, left out for a 2005
// target with one warning; a setting 2005 has as its only behaviour (lock
// escalation TABLE) is left out without one.
TEST_F(TargetClausesTest, EachClauseOnlySql2008HasIsLeftOutWithOneWarning)
{
    const struct
    {
        const char *name;
        // Takes the fixture as an argument because the lambdas capture nothing, yet some need its
        // column and addIndex builders.
        std::function<void(TargetClausesTest &, ISQLTable *)> make;
        const char *clause; // in the 2008 script only
        const char *warned; // the 2005 warning's feature; null for none
    } rows[] = {
        {"data compression", [](TargetClausesTest &, ISQLTable *t) { addPartition(t, 1, dcPage); },
         "WITH (DATA_COMPRESSION = PAGE)", "data compression"},
        {"FILESTREAM file group", [](TargetClausesTest &, ISQLTable *t) { t->SetFilestream("FS"); },
         " FILESTREAM_ON [FS]", "FILESTREAM data"},
        {"sparse column",
         [](TargetClausesTest &f, ISQLTable *t) {
             int at = 0;
             // The column builder makes columns nullable, as SQL Server demands of a sparse one;
             // that is why the expected clause ends in NULL.
             t->Columns()->Add(f.column("Note", "int", "4", [](ISQLColumn *c) { c->SetIsSparse(com::WordTrue); }).get(),
                               at);
         },
         "[Note] [int] SPARSE NULL", "sparse columns and column sets"},
        {"filtered index",
         [](TargetClausesTest &f, ISQLTable *t) {
             // The index is not unique, so losing its filter changes which rows it holds but not
             // which rows the table accepts. A filtered unique index gets the whole table refused,
             // as a later test shows.
             f.addIndex(t, "IX_Id", itIndex, {"Id"})->SetFilterDefinition("([Id]>(0))");
         },
         " WHERE ([Id]>(0))", "filtered indexes"},
        {"spatial index",
         [](TargetClausesTest &f, ISQLTable *t) {
             // The converter gave the shape a type SQL Server 2005 has.
             int at = 0;
             // A geometry column would get the whole table refused for 2005 and leave no script to
             // look at. With varbinary of size -1, SQL Server's mark for max, the index is the one
             // 2008 part left.
             t->Columns()->Add(f.column("Shape", "varbinary", "-1").get(), at);
             f.addIndex(t, "SX_Shape", itSpatial, {"Shape"})->SetSpatialIndexType(2);
         },
         "CREATE SPATIAL INDEX [SX_Shape]", "spatial indexes"},
        {"change tracking", [](TargetClausesTest &, ISQLTable *t) { t->SetTrackChanges(com::WordTrue); },
         " ENABLE CHANGE_TRACKING WITH (TRACK_COLUMNS_UPDATED = OFF)", "change tracking"},
        {"lock escalation", [](TargetClausesTest &, ISQLTable *t) { t->SetLockEscalation(leAuto); },
         "SET (LOCK_ESCALATION = AUTO)", "lock escalation settings"},
        {"lock escalation TABLE", [](TargetClausesTest &, ISQLTable *t) { t->SetLockEscalation(leTable); },
         "SET (LOCK_ESCALATION = TABLE)", nullptr},
        {"full-text stoplist",
         [](TargetClausesTest &, ISQLTable *t) {
             const ComPtr<IFullTextIndex> index = t->FullTextIndex();
             index->SetCatalog("Cat");
             index->SetUniqueIndex("PK_T");
             index->SetTrackChanges(tcAuto);
             index->SetActive(com::WordTrue);
             // The stoplist is set through ISQLFullTextIndex, hence the query from the plainer
             // interface the table returns. Its expected clause starts with a comma because it
             // follows the change tracking option in the same parentheses.
             com::queryAs<ISQLFullTextIndex>(index.get())->SetStoplist("Words");
         },
         ", STOPLIST = [Words]", "full-text stoplists"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Gives each row empty warnings lists; without it the second row would find the first
        // row's warning in front of its own and the exact comparison would fail.
        SetUp();
        // Made after SetUp, because the table is initialised with the events and options the
        // fixture holds at that moment.
        const ComPtr<ISQLTable> t = sourceTable();
        row.make(*this, t.get());
        const ComPtr<IBaseCompare> pair = addedPair(t.get());
        const QString for2008 = scriptOf(scripter2008.get(), &TSQL2008Scripter::CreateTableScript, pair.get());
        // The 2005 scripter derives from the 2008 one, so the same member pointer serves for both.
        const QString for2005 = scriptOf(scripter.get(), &TSQL2008Scripter::CreateTableScript, pair.get());
        EXPECT_TRUE(for2008.contains(QLatin1StringView(row.clause))) << for2008.toStdString();
        // Has meaning only together with the check above it: if the clause were misspelt in the
        // row, its absence here would prove nothing, but the 2008 check would fail.
        EXPECT_FALSE(for2005.contains(QLatin1StringView(row.clause))) << for2005.toStdString();
        // Everything else is written alike.
        EXPECT_TRUE(for2005.contains(QStringLiteral("CREATE TABLE [dbo].[T] (")));
        EXPECT_TRUE(messages(warnings2008.get()).isEmpty());
        // A null feature must not reach the string view, and it asks for an empty list instead of
        // one message.
        if (row.warned)
            EXPECT_EQ(messages(warnings.get()), QStringList{leftOutWarning(QLatin1StringView(row.warned))});
        else
            EXPECT_TRUE(messages(warnings.get()).isEmpty());
        EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
    }
}

// A full-text index takes its one option without the parentheses that
// only SQL Server 2008 reads.
TEST_F(TargetClausesTest, FullTextIndexOptionStandsBareFor2005)
{
    const ComPtr<ISQLTable> t = sourceTable();
    const ComPtr<IFullTextIndex> index = t->FullTextIndex();
    index->SetCatalog("Cat");
    index->SetUniqueIndex("PK_T");
    // No stoplist is set, so change tracking is the one option and both versions can express it.
    index->SetTrackChanges(tcManual);
    const ComPtr<IBaseCompare> pair = addedPair(t.get());
    const QString for2008 = scriptOf(scripter2008.get(), &TSQL2008Scripter::CreateTableScript, pair.get());
    const QString for2005 = scriptOf(scripter.get(), &TSQL2008Scripter::CreateTableScript, pair.get());
    // Matching on through the line end and GO shows that nothing follows the option in the
    // statement.
    EXPECT_TRUE(for2008.contains(QStringLiteral("      WITH (CHANGE_TRACKING MANUAL)\r\nGO\r\n")));
    EXPECT_TRUE(for2005.contains(QStringLiteral("      WITH CHANGE_TRACKING MANUAL\r\nGO\r\n"))) << for2005.toStdString();
    // Only the spelling differs and the index keeps its setting, so there is nothing to warn
    // about.
    EXPECT_TRUE(messages(warnings.get()).isEmpty());
}

// Several clauses left out of one table make one warning naming them all,
// in the order the script met them.
TEST_F(TargetClausesTest, OneWarningPerTableNamesEveryClauseLeftOut)
{
    const ComPtr<ISQLTable> t = sourceTable();
    addPartition(t.get(), 1, dcRow);
    t->SetTrackChanges(com::WordTrue);
    t->SetLockEscalation(leDisable);
    // The pair is a temporary that lives to the end of this statement, so the raw pointer stays
    // valid throughout the call.
    const QString for2005 = scriptOf(scripter.get(), &TSQL2008Scripter::CreateTableScript, addedPair(t.get()).get());
    EXPECT_FALSE(for2005.contains(QStringLiteral("DATA_COMPRESSION")));
    // The table has no full-text index, whose CHANGE_TRACKING option would match here too.
    EXPECT_FALSE(for2005.contains(QStringLiteral("CHANGE_TRACKING")));
    EXPECT_FALSE(for2005.contains(QStringLiteral("LOCK_ESCALATION")));
    // One list entry holding three names: a warning for each clause would give three entries and
    // fail.
    EXPECT_EQ(messages(warnings.get()),
              QStringList{leftOutWarning("data compression, change tracking, lock escalation settings")});
}

// A changed table whose partitions' compression alone differs: rebuilt
// for 2008, changed in place (nothing to do) for 2005, with the warning;
// a change of SPARSE alone likewise written for 2008 only.
TEST_F(TargetClausesTest, ChangesOnlySql2008CanMakeAreLeftOut)
{
    {
        const ComPtr<ISQLTable> target = table("dbo", "T", {column("Id", "int", "4")});
        const ComPtr<ISQLTable> source = sourceTable();
        addPartition(target.get(), 1, dcNone);
        addPartition(source.get(), 1, dcPage);
        // Pairs the two Id columns as the same, which leaves compression, dcNone against dcPage,
        // as the only difference.
        const ComPtr<IBaseCompare> pair = changedTablePair(target.get(), source.get());
        // changedTablePair fills in the column lists only, so the differing partitions have to be
        // paired here.
        addSubPairs(pair.get(), diff::slPartitions,
                    {newPartPair(listEntry<ISQLTablePartition>(target->TablePartitions().get(), 0).get(),
                                 listEntry<ISQLTablePartition>(source->TablePartitions().get(), 0).get(),
                                 fxModifyLeft)});
        const QString for2008 = scriptOf(scripter2008.get(), &TSQL2008Scripter::CreateTableScript, pair.get());
        const QString for2005 = scriptOf(scripter.get(), &TSQL2008Scripter::CreateTableScript, pair.get());
        // The tmp_T table is the sign of a rebuild, in which a new table takes the place of the
        // old one.
        EXPECT_TRUE(for2008.contains(QStringLiteral("CREATE TABLE [dbo].[tmp_T]")));
        EXPECT_TRUE(for2008.contains(QStringLiteral("DATA_COMPRESSION = PAGE")));
        // With compression left out the two tables are equal for 2005, and a rebuild would move
        // all the rows for no gain.
        EXPECT_FALSE(for2005.contains(QStringLiteral("tmp_T")));
        EXPECT_FALSE(for2005.contains(QStringLiteral("DATA_COMPRESSION")));
        EXPECT_EQ(messages(warnings.get()), QStringList{leftOutWarning("data compression")});
    }
    // Drops the compression warning of the first case, so that the second can again expect a list
    // of one.
    SetUp();
    {
        const ComPtr<ISQLTable> target = table("dbo", "T", {column("Id", "int", "4"), column("Note", "int", "4")});
        const ComPtr<ISQLTable> source = table(
            "dbo", "T",
            {column("Id", "int", "4"), column("Note", "int", "4", [](ISQLColumn *c) { c->SetIsSparse(com::WordTrue); })});
        // Built by hand because changedTablePair would mark both shared columns as the same, while
        // Note has to be a modified one.
        const ComPtr<IBaseCompare> pair = newPair(otTable, target.get(), source.get(), fxModifyLeft);
        diff::pairOf(pair.get())->status = osModified;
        const QList<ComPtr<IBaseCompare>> columns = {
            columnPair(listEntry<IColumn>(target->Columns().get(), 0).get(),
                       listEntry<IColumn>(source->Columns().get(), 0).get(), fxSame, osSame),
            columnPair(listEntry<IColumn>(target->Columns().get(), 1).get(),
                       listEntry<IColumn>(source->Columns().get(), 1).get(), fxModifyLeft, osModified)};
        // The same pairs go into both column lists, as changedTablePair does it, so the two views
        // of the table agree.
        addSubPairs(pair.get(), diff::slColumns, columns);
        addSubPairs(pair.get(), diff::slOrderedColumns, columns);
        const QString for2008 = scriptOf(scripter2008.get(), &TSQL2008Scripter::CreateTableScript, pair.get());
        const QString for2005 = scriptOf(scripter.get(), &TSQL2008Scripter::CreateTableScript, pair.get());
        EXPECT_TRUE(for2008.contains(QStringLiteral("ALTER COLUMN [Note] ADD SPARSE"))) << for2008.toStdString();
        // The bare word is looked for, so any statement that touches the property would fail the
        // test, not just ADD SPARSE.
        EXPECT_FALSE(for2005.contains(QStringLiteral("SPARSE")));
        EXPECT_EQ(messages(warnings.get()), QStringList{leftOutWarning("sparse columns and column sets")});
    }
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

// A table holding what SQL Server 2005 lacks and cannot do without (its
// meaning would change) is not scripted for 2005: one warning naming the
// table and the part, no statement; the 2008 script writes it. A type the
// converter made a 2005 one, or a user type of a 2008 type's name, is no
// such part.
TEST_F(TargetClausesTest, TableThatCannotLoseItsPartIsNotScriptedFor2005)
{
    // Makes a row's builder that adds a column C of the given type. More runs after the column
    // builder's own settings and can therefore override them, such as the size or the base type.
    const auto columnOf = [](const char *Type, const std::function<void(ISQLColumn *)> &More = {}) {
        // Captures by value, since the function outlives this call; the copied Type pointer stays
        // good because the rows pass string literals.
        return std::function<void(TargetClausesTest &, ISQLTable *)>([=](TargetClausesTest &f, ISQLTable *t) {
            int at = 0;
            t->Columns()->Add(f.column("C", Type, {}, More).get(), at);
        });
    };
    const struct
    {
        const char *name;
        std::function<void(TargetClausesTest &, ISQLTable *)> make;
        // The text after "SQL Server 2005 has no ", with the part that holds the feature in
        // brackets. The HierarchyID row expects the type's name back in the column's own spelling.
        const char *missing; // null: scripted for 2005 as well
    } rows[] = {
        {"FILESTREAM column", columnOf("varbinary", [](ISQLColumn *c) {
             c->SetSize("-1");
             c->SetIsFilestream(com::WordTrue);
         }),
         "FILESTREAM data (column [C])"},
        {"column set", columnOf("xml", [](ISQLColumn *c) { c->SetIsColumnSet(com::WordTrue); }),
         "sparse columns and column sets (column set [C])"},
        {"filtered unique index",
         [](TargetClausesTest &f, ISQLTable *t) {
             // Without the filter the index would cover every row. Two rows with a null Id fit the
             // filtered index, but a plain unique index in SQL Server takes just one null, so the
             // table would reject data the source holds.
             const ComPtr<ISQLIndex> i = f.addIndex(t, "UX_Id", itIndex, {"Id"});
             i->SetIsUnique(com::WordTrue);
             i->SetFilterDefinition("([Id] IS NOT NULL)");
         },
         "filtered indexes (unique index [UX_Id])"},
        {"date", columnOf("date"), "data type [date] (column [C])"},
        {"time", columnOf("time"), "data type [time] (column [C])"},
        {"datetime2", columnOf("datetime2"), "data type [datetime2] (column [C])"},
        {"datetimeoffset", columnOf("datetimeoffset"), "data type [datetimeoffset] (column [C])"},
        {"geometry", columnOf("geometry", [](ISQLColumn *c) { c->SetUDTOwner("sys"); }),
         "data type [geometry] (column [C])"},
        {"geography", columnOf("geography"), "data type [geography] (column [C])"},
        {"hierarchyid", columnOf("HierarchyID"), "data type [HierarchyID] (column [C])"},
        {"alias of date", columnOf("Birthday", [](ISQLColumn *c) {
             c->SetUDTOwner("dbo");
             // Replaces the base type the builder copied from the type name. The warning has to
             // name date, the type 2005 lacks, and not the alias Birthday.
             c->SetBaseType("date");
         }),
         "data type [date] (column [C])"},
        {"user type named date", columnOf("date", [](ISQLColumn *c) {
             // The reverse of the alias row: the name is that of a 2008 type, but the owner is dbo
             // and the base type datetime, which 2005 has. The geometry row, owned by sys, is
             // refused.
             c->SetUDTOwner("dbo");
             c->SetBaseType("datetime");
         }),
         nullptr},
        {"converted to datetime", columnOf("datetime"), nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        const ComPtr<ISQLTable> t = sourceTable();
        row.make(*this, t.get());
        const ComPtr<IBaseCompare> pair = addedPair(t.get());
        const QString for2008 = scriptOf(scripter2008.get(), &TSQL2008Scripter::CreateTableScript, pair.get());
        const QString for2005 = scriptOf(scripter.get(), &TSQL2008Scripter::CreateTableScript, pair.get());
        EXPECT_TRUE(for2008.contains(QStringLiteral("CREATE TABLE [dbo].[T]")));
        EXPECT_TRUE(messages(warnings2008.get()).isEmpty());
        if (row.missing) {
            // scriptOf also expects the call to answer true, so a refusal is an empty script and
            // not a failure.
            EXPECT_TRUE(for2005.isEmpty()) << for2005.toStdString();
            EXPECT_EQ(messages(warnings.get()),
                      QStringList{QStringLiteral("Target Version|Table [dbo].[T] is not scripted: SQL Server 2005 has "
                                                 "no ") +
                                  QLatin1StringView(row.missing) + u'.'});
            // An ASSERT, because the checks below read entry 0 and must not run on an empty list.
            ASSERT_EQ(warnings->WarningCount(), 1);
            EXPECT_EQ(warnings->GetWarning(0)->ItemType(), int(itComparisonObject));
            // Both sides are queried for IUnknown because COM guarantees one pointer per object
            // for that interface alone; other interface pointers to the same object may differ.
            EXPECT_EQ(com::queryAs<com::IUnknown>(warnings->GetWarning(0)->Item().get()),
                      com::queryAs<com::IUnknown>(pair.get()));
        } else {
            EXPECT_TRUE(for2005.contains(QStringLiteral("CREATE TABLE [dbo].[T]")));
            EXPECT_TRUE(messages(warnings.get()).isEmpty()) << messages(warnings.get()).join(u'\n').toStdString();
        }
        EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
    }
}

// A changed table whose source has such a part is not changed either; a
// dropped one is dropped.
TEST_F(TargetClausesTest, ChangedTableWithSuchAPartIsNotChangedAndADroppedOneIsDropped)
{
    const ComPtr<ISQLTable> target = table("dbo", "T", {column("Id", "int", "4")});
    const ComPtr<ISQLTable> source = table("dbo", "T", {column("Id", "int", "4"), column("Born", "date")});
    // Pairs columns by position up to the shorter table, here min(1, 2) = 1, so Id is paired and
    // Born is left over.
    const ComPtr<IBaseCompare> pair = changedTablePair(target.get(), source.get());
    // Born exists in the source only, so its pair has no left side and is marked as added.
    addSubPairs(pair.get(), diff::slColumns,
                {columnPair(nullptr, listEntry<IColumn>(source->Columns().get(), 1).get(), fxAddLeft, osAdded)});
    // The whole change is held back, not just the column, or the target would end up without Born.
    EXPECT_TRUE(scriptOf(scripter.get(), &TSQL2008Scripter::CreateTableScript, pair.get()).isEmpty());
    EXPECT_EQ(messages(warnings.get()),
              QStringList{"Target Version|Table [dbo].[T] is not scripted: SQL Server 2005 has no data type [date] "
                          "(column [Born])."});
    // A drop has no source table, so there is no 2008 part to write.
    const QString dropped = scriptOf(scripter.get(), &TSQL2008Scripter::CreateTableScript,
                                     newPair(otTable, target.get(), nullptr, fxDeleteLeft).get());
    EXPECT_TRUE(dropped.contains(QStringLiteral("DROP TABLE [dbo].[T]")));
    // Still the one warning of the refused change: SetUp has not run in between, so a warning from
    // the drop would make it two.
    EXPECT_EQ(warnings->WarningCount(), 1);
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

} // namespace
} // namespace tamzo::script::testing
