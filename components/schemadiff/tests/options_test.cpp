// What steers the comparison: each table comparison option and a flag of
// each settings layer removing a difference, and the owner options
// pairing objects of different owners.

#include "diffsupport.h"

#include "tamzoconstants.h"

#include <functional>

using namespace difftest;

namespace {

using Steering = DiffTest;

// Two tables T, each with columns id and n and the index IX(n); `change`
// alters side B so that T differs; `steer` turns on what removes that.
struct Case
{
    // It goes into SCOPED_TRACE, so a failed check inside the shared run() says which case it came
    // from.
    const char *name;
    std::function<void(Steering &, ISQLTable *a, ISQLTable *b)> change;
    std::function<void(Steering &)> steer;
    // A row is the table's name and two numbers. The defaults suit a case whose difference
    // vanishes: "T 3 6" is a pair that differs, "T 0 0" the same pair found equal. A case that
    // ends otherwise gives its own texts.
    const char *before = "T 3 6";
    const char *after = "T 0 0";
};

// Looks a column up by its place in the table's list, counted from 0, and asks it for the wanted
// interface. The pointer handed back is borrowed: the local references end with the call, so it is
// good only while the table keeps the column.
template <class Column>
Column *columnOf(ITable *table, int index)
{
    com::ComPtr<com::IDispatch> item;
    table->Columns()->GetItem(index, item);
    return com::queryAs<Column>(item.get()).get();
}

// Place 1 is n because run() adds id first and n second; adding a column before them there would
// shift every case that alters n.
ISQLColumn *n(ITable *table)
{
    return columnOf<ISQLColumn>(table, 1);
}

// Takes the first index, which is IX as long as run() adds it before a case adds its own, as
// "ignorestatistics" does with ST. The pointer is borrowed, as with columnOf.
ISQLIndex *ix(ITable *table)
{
    com::ComPtr<com::IDispatch> item;
    table->Indexes()->GetItem(0, item);
    return com::queryAs<ISQLIndex>(item.get()).get();
}

// Makes a steer function out of a setter given as a template argument. The setter is fixed at
// compile time, so the lambda captures nothing and finds the options object anew from the fixture
// it is called with.
template <void (ITableCompareOptions::*Set)(com::WordBool)>
std::function<void(Steering &)> option()
{
    return [](Steering &t) { (t.options->TableCompareOptions().get()->*Set)(com::WordTrue); };
}

// run() clears the schema and adds a single table, so item 0 is T. The pointer is borrowed from
// the schema and must not be used after Clear.
ISQLTable *tableOf(ISQLSchema *schema)
{
    com::ComPtr<com::IDispatch> item;
    schema->Tables()->GetItem(0, item);
    return com::queryAs<ISQLTable>(item.get()).get();
}

// One case on fresh schemas, options and settings.
void run(Steering &t, const Case &c)
{
    SCOPED_TRACE(c.name);
    // All cases of a test share one fixture, so whatever the case before added or switched on must
    // go first. A leftover option could hide this case's difference in the first comparison.
    t.a->Clear();
    t.b->Clear();
    t.clearTableOptions();
    t.settings->Initialise();
    // Both sides are built alike, so a difference in the first comparison can come only from the
    // case's change.
    for (ISQLSchema *schema : {t.a.get(), t.b.get()}) {
        auto table = t.table(schema, QStringLiteral("T"));
        t.column(table.get(), QStringLiteral("id"));
        t.column(table.get(), QStringLiteral("n"));
        t.index(table.get(), QStringLiteral("IX"), {QStringLiteral("n")});
    }
    c.change(t, tableOf(t.a.get()), tableOf(t.b.get()));
    const auto expected = [](const char *text) {
        // An empty text means no rows at all, not one empty row; "master Tables" expects this
        // after its flag is off.
        return *text ? QStringList(QString::fromLatin1(text)) : QStringList();
    };
    // A failed ASSERT leaves only run(), so the caller's loop still goes on to the next case.
    ASSERT_TRUE(t.compare());
    EXPECT_EQ(rows(t.engine->Tables().get()), expected(c.before));
    c.steer(t);
    // The schemas are untouched since the first comparison, so a changed result is due to steer
    // alone.
    ASSERT_TRUE(t.compare());
    EXPECT_EQ(rows(t.engine->Tables().get()), expected(c.after));
}

// Every table comparison option removes the difference it names (the
// column order counts only with "preservecolorder").
TEST_F(Steering, EveryTableOptionRemovesItsDifference)
{
    using T = ITableCompareOptions;
    // "ignoreindexesandconstraints" and "ignorecheckconstraints" make the same change, a check
    // constraint on B only, which shows that either option is enough by itself.
    const Case cases[] = {
        {"ignoredefaults", [](Steering &, ISQLTable *, ISQLTable *b) { n(b)->SetDefaultValue(QStringLiteral("((0))")); },
         option<&T::SetIgnoreDefaults>()},
        {"ignoredefaultnames", [](Steering &, ISQLTable *, ISQLTable *b) { n(b)->SetDefaultName(QStringLiteral("DF_1")); },
         option<&T::SetIgnoreDefaultNames>()},
        {"ignorebindings", [](Steering &, ISQLTable *, ISQLTable *b) { n(b)->SetRuleName(QStringLiteral("R")); },
         option<&T::SetIgnoreBindings>()},
        {"ignoreindexesandconstraints",
         [](Steering &t, ISQLTable *, ISQLTable *b) { t.constraint(b, QStringLiteral("CK"), ctCheck, QStringLiteral("(1=1)")); },
         option<&T::SetIgnoreIndexesAndConstraints>()},
        {"ignorestatistics",
         [](Steering &t, ISQLTable *, ISQLTable *b) { t.index(b, QStringLiteral("ST"), {QStringLiteral("id")})->SetStatistic(com::WordTrue); },
         option<&T::SetIgnoreStatistics>()},
        {"ignorecheckconstraints",
         [](Steering &t, ISQLTable *, ISQLTable *b) { t.constraint(b, QStringLiteral("CK"), ctCheck, QStringLiteral("(1=1)")); },
         option<&T::SetIgnoreCheckConstraints>()},
        {"ignoreforeignkeys", [](Steering &t, ISQLTable *, ISQLTable *b) { t.foreignKey(b, QStringLiteral("FK"), 0); },
         option<&T::SetIgnoreForeignKeys>()},
        {"ignorefillfactors", [](Steering &, ISQLTable *, ISQLTable *b) { ix(b)->SetFillFactor(80); },
         option<&T::SetIgnoreFillFactors>()},
        {"ignoreindexandconstraintnames",
         [](Steering &, ISQLTable *, ISQLTable *b) { ix(b)->SetIndexName(QStringLiteral("IX_other")); },
         option<&T::SetIgnoreIndexAndConstraintNames>()},
        {"ignorewithnocheck",
         [](Steering &t, ISQLTable *a, ISQLTable *b) {
             // A gets the same constraint, so that the pair differs in the trust flag only. With
             // the constraint on B alone, the difference would be a missing constraint instead.
             t.constraint(a, QStringLiteral("CK"), ctCheck, QStringLiteral("(1=1)"));
             t.constraint(b, QStringLiteral("CK"), ctCheck, QStringLiteral("(1=1)"))->SetNotTrusted(com::WordTrue);
         },
         option<&T::SetIgnoreWithNoCheck>()},
        {"ignorecollationorder", [](Steering &, ISQLTable *, ISQLTable *b) { n(b)->SetCollation(QStringLiteral("Latin1_General_BIN")); },
         option<&T::SetIgnoreCollationOrder>()},
        {"ignorefilegroups", [](Steering &, ISQLTable *, ISQLTable *b) { b->SetFileGroup(QStringLiteral("DATA")); },
         option<&T::SetIgnoreFileGroups>()},
        {"ignorefulltextindexes", [](Steering &, ISQLTable *, ISQLTable *b) { b->FullTextIndex()->SetCatalog(QStringLiteral("FT")); },
         option<&T::SetIgnoreFullTextIndexes>()},
        {"ignoreidentitysettings",
         [](Steering &, ISQLTable *, ISQLTable *b) { n(b)->SetIdentitySettings(QStringLiteral("(1, 1)")); },
         option<&T::SetIgnoreIdentitySettings>()},
        {"ignoredatacompression",
         [](Steering &t, ISQLTable *, ISQLTable *b) {
             // The settings flag is switched on within the change, before the first comparison, so
             // that the partitions are compared and the option has a difference to remove. The
             // next two cases do the same with their own flags.
             t.settings->GetTableSettings().query<ISQLTableSettings>()->SetPartitions(com::WordTrue);
             auto p = CoSQLTablePartition::Create();
             p->SetPartition(1);
             p->SetCompression(dcPage);
             add(b->TablePartitions().get(), p.get());
         },
         option<&T::SetIgnoreDataCompression>()},
        {"ignorechangetracking",
         [](Steering &t, ISQLTable *, ISQLTable *b) {
             t.settings->GetTableSettings().query<ISQLTableSettings>()->SetTrackChanges(com::WordTrue);
             b->SetTrackChanges(com::WordTrue);
         },
         option<&T::SetIgnoreChangeTracking>()},
        {"ignorelockescalation",
         [](Steering &t, ISQLTable *, ISQLTable *b) {
             t.settings->GetTableSettings().query<ISQLTableSettings>()->SetLockEscalation(com::WordTrue);
             b->SetLockEscalation(leDisable);
         },
         option<&T::SetIgnoreLockEscalation>()},
        {"ignorereplicationsettings",
         [](Steering &, ISQLTable *, ISQLTable *b) { n(b)->SetNotForReplication(com::WordTrue); },
         option<&T::SetIgnoreReplicationSettings>()},
        {"preservecolorder",
         [](Steering &, ISQLTable *, ISQLTable *b) {
             // B gets id at 2 and n at 1, the reverse of the order they were added in. This case
             // runs the other way round: the order alone gives "T 4 0", and the option turns that
             // into the full difference "T 3 6".
             columnOf<ISQLColumn>(b, 0)->SetPos(2);
             n(b)->SetPos(1);
         },
         option<&T::SetPreserveColOrder>(), "T 4 0", "T 3 6"},
    };
    for (const Case &c : cases)
        run(*this, c);
}

// A flag of each settings layer removes a difference of its own: the
// master's kind flag, a kind's field and sub-list, a part's field, and a
// SQL Server layer's field.
TEST_F(Steering, EachSettingsLayerRemovesADifference)
{
    // The first two cases make the same change but end differently. With the master's flag off
    // tables are not listed, so no row is left; with the table's field flag off the pair stays and
    // is equal, "T 0 0".
    const Case cases[] = {
        {"master Tables", [](Steering &, ISQLTable *, ISQLTable *b) { b->SetSystemObject(com::WordTrue); },
         [](Steering &t) { t.settings->SetTables(com::WordFalse); }, "T 3 6", ""},
        {"table field", [](Steering &, ISQLTable *, ISQLTable *b) { b->SetSystemObject(com::WordTrue); },
         [](Steering &t) { t.settings->GetTableSettings()->SetSystemObject(com::WordFalse); }},
        {"table sub-list", [](Steering &t, ISQLTable *, ISQLTable *b) { t.column(b, QStringLiteral("extra")); },
         [](Steering &t) { t.settings->GetTableSettings()->SetColumns(com::WordFalse); }},
        {"column field", [](Steering &, ISQLTable *, ISQLTable *b) { n(b)->SetSize(QStringLiteral("9")); },
         [](Steering &t) { t.settings->GetColumnSettings()->SetSize(com::WordFalse); }},
        {"SQL Server column field",
         [](Steering &t, ISQLTable *, ISQLTable *b) {
             // On here and off again in steer, so the two comparisons differ in this flag alone.
             t.settings->GetColumnSettings().query<ISQLColumnSettings>()->SetIsSparse(com::WordTrue);
             n(b)->SetIsSparse(com::WordTrue);
         },
         [](Steering &t) { t.settings->GetColumnSettings().query<ISQLColumnSettings>()->SetIsSparse(com::WordFalse); }},
        {"key column field",
         [](Steering &, ISQLTable *, ISQLTable *b) {
             // Reaches the key column n inside IX. Its sort direction is governed by the
             // constraint column settings, although it belongs to an index.
             com::ComPtr<com::IDispatch> item;
             ix(b)->Columns()->GetItem(0, item);
             com::queryAs<IConstraintCol>(item.get())->SetSortDir(sdDesc);
         },
         [](Steering &t) { t.settings->GetConstraintColSettings()->SetSortDir(com::WordFalse); }},
    };
    for (const Case &c : cases)
        run(*this, c);
}

// Owner options: with the mapping, sales.T of A pairs with dbo.T of B (and
// an owner named in a value follows the mapping); without owners compared
// the names alone pair.
TEST_F(Steering, OwnerMappingPairsObjectsOfMappedOwners)
{
    auto ta = table(a.get(), QStringLiteral("T"), QStringLiteral("sales"));
    // The column's default owner differs along with the table's, so a pair is equal only if the
    // owner named in this value is matched as well.
    column(ta.get(), QStringLiteral("n"))->SetDefaultOwner(QStringLiteral("sales"));
    auto tb = table(b.get(), QStringLiteral("T"), QStringLiteral("dbo"));
    column(tb.get(), QStringLiteral("n"))->SetDefaultOwner(QStringLiteral("dbo"));
    ASSERT_TRUE(compare());
    // Unpaired, each table has its own row: "T 1 4" is the one only B has, "T 2 3" the one only A
    // has.
    EXPECT_EQ(rows(engine->Tables().get()), QStringList({"T 1 4", "T 2 3"}));

    const auto owners = options->OwnerOptions();
    owners->SetUseOwnerMapping(com::WordTrue);
    // Each quoted part is one pair, A's owner before B's, and commas part the pairs. "Sales"
    // matches the owner sales despite the capital, and "x,y" fits no owner here.
    owners->SetOwnerMapping(QStringLiteral("\"Sales,dbo\",\"x,y\""));
    ASSERT_TRUE(compare());
    EXPECT_EQ(rows(engine->Tables().get()), QStringList({"T 0 0"}));
    const auto pair = item<IBaseCompare>(engine->Tables().get(), 0);
    // The mapping serves the comparison only; the paired objects keep their own owners, A's on the
    // left and B's on the right.
    EXPECT_EQ(com::queryAs<IBaseObject>(pair->LeftItem().get())->Owner(), "sales");
    EXPECT_EQ(com::queryAs<IBaseObject>(pair->RightItem().get())->Owner(), "dbo");

    // The mapping goes off first, so the pairing that follows can only come from leaving owners
    // out.
    owners->SetUseOwnerMapping(com::WordFalse);
    owners->SetCompareOwners(com::WordFalse);
    ASSERT_TRUE(compare());
    EXPECT_EQ(rows(engine->Tables().get()), QStringList({"T 0 0"}));
}

// Names pair without regard to letter case only when the option says so.
TEST_F(Steering, ObjectNameCase)
{
    auto ta = table(a.get(), QStringLiteral("Orders"));
    column(ta.get(), QStringLiteral("ID"));
    auto tb = table(b.get(), QStringLiteral("ORDERS"));
    column(tb.get(), QStringLiteral("id"));
    ASSERT_TRUE(compare());
    // The column names ID and id pair too, or the tables would differ. The row shows the name as A
    // has it.
    EXPECT_EQ(rows(engine->Tables().get()), QStringList({"Orders 0 0"}));
    options->GeneralOptions()->SetIgnoreObjectNameCase(com::WordFalse);
    ASSERT_TRUE(compare());
    // With case counted nothing pairs, and B's table comes first because capital R sorts before
    // small r.
    EXPECT_EQ(rows(engine->Tables().get()), QStringList({"ORDERS 1 4", "Orders 2 3"}));
}

} // namespace
