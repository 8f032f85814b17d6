// The detail rows of a table: one table of texts run through both
// families, the list of one database (TSQL2008Display) and side A of the
// comparison with a table that lacks the part (TSQL2008CompareDisplay,
// pairs from the real engine); the column order by name; the other pages
// of one database and a diagram's properties.

#include "listfixture.h"

namespace tamzo::display::testing {
namespace {

// One case: what it builds on table T of schema A (and the options it
// sets), the row of the one-database list and the row of side A of the
// comparison (the same when empty).
struct TextCase
{
    // Each expectation in runCases streams this text, so a failure names its case although the
    // cases of a table share one test.
    const char *name;
    // Runs on side A's table before either list is filled. Objects made here belong to schema A,
    // which runCases empties again at the start of the next case.
    std::function<void(ITable *T)> build;
    QString tableRow;
    // When a case leaves this out it is a null string, and runCases then expects tableRow on side
    // A as well. The check is for null, so an empty but non-null string would be taken as the
    // expected row itself.
    QString compareRow = {};
};

// The methods under test are passed as member pointers, so one runner serves columns, indexes,
// constraints, foreign keys and permissions. Tests that need several rows, a failure or another
// page call the display directly.
class DetailListTest : public ListTest
{
protected:
    using OneList = bool (TSQL2008Display::*)(ITable *, IDisplayList *);
    using PairLists = bool (TSQL2008CompareDisplay::*)(ITableCompare *, IDisplayList *, IDisplayList *);

    // Runs each case through both families; Row renders a row.
    template <class Item>
    void runCases(std::initializer_list<TextCase> Cases, OneList One, PairLists Pair, QString (*Row)(Item *))
    {
        // The cases share one fixture, so every turn first undoes what the one before it built.
        // Otherwise a second T would join the first in the same schema.
        for (const TextCase &c : Cases) {
            a->Clear();
            b->Clear();
            // Cases such as "fill factors ignored" set an option and leave it set. Without this
            // reset the next case would lose its fill factor note too.
            clearTableOptions();
            setSortColsBy(0);
            const auto t = table(a.get(), QStringLiteral("T"));
            // Side B gets a T of the same name, so that the tables pair up, but without the part
            // that the case builds. That is what makes the part one-sided in the comparison.
            table(b.get(), QStringLiteral("T"));
            c.build(t.get());
            // Whatever building the case has logged is dropped here, so the check for an empty log
            // further down speaks of the display calls alone.
            events->clearLog();

            const auto list = newList();
            // The arrow-star operator is applied to the raw pointer that get() returns, since One
            // is a pointer to a member of the display class.
            EXPECT_TRUE((display.get()->*One)(t.get(), list.get())) << c.name;
            // Comparing with a list of one text also proves the number of rows: no row or a second
            // row fails here.
            EXPECT_EQ(rowsOf(list.get(), Row), QStringList{c.tableRow}) << c.name;

            const ComPtr<ITableCompare> pair = compareTables(QStringLiteral("T"));
            // A failed assertion leaves runCases at once, so the remaining cases of the table do
            // not run. The pair is used unchecked from here on.
            ASSERT_TRUE(pair) << c.name;
            const auto listA = newList();
            const auto listB = newList();
            EXPECT_TRUE((compare.get()->*Pair)(pair.get(), listA.get(), listB.get())) << c.name;
            // Side A may differ from the one-database row. A check constraint forced to trusted
            // reads "Not Trusted" in the one list and "Force trusted" in the other.
            EXPECT_EQ(rowsOf(listA.get(), Row), QStringList{c.compareRow.isNull() ? c.tableRow : c.compareRow})
                << c.name;
            const auto rowsA = itemsOf<Item>(listA.get());
            const auto rowsB = itemsOf<Item>(listB.get());
            // The sizes are asserted, not just expected, because element 0 of both lists is read
            // next and an empty list would have none.
            ASSERT_EQ(rowsA.size(), 1) << c.name;
            ASSERT_EQ(rowsB.size(), 1) << c.name;
            // Side B still gets a row, so that both lists stay level line by line, but it carries
            // no object. That is how a part found in A alone can be told from a matching one.
            EXPECT_TRUE(rowsA[0]->Item()) << c.name;
            EXPECT_FALSE(rowsB[0]->Item()) << c.name;
            // Both rows of the pair carry the same status, osDeleted, for a part that side A has
            // and side B lacks.
            EXPECT_EQ(rowsA[0]->Status(), int(osDeleted)) << c.name;
            EXPECT_EQ(rowsB[0]->Status(), int(osDeleted)) << c.name;
            EXPECT_TRUE(events->calls().isEmpty()) << c.name << ": " << events->callTexts().join(' ').toStdString();
            // The comparison is dropped before the next turn empties the two schemas it was made
            // from.
            engine->ClearComparison();
        }
    }
};

TEST_F(DetailListTest, ColumnTexts)
{
    // Without a size the text stays empty and the type is shown without parentheses: "int" gives
    // "c|int||||0|1".
    const auto col = [this](ITable *T, const QString &Type, const QString &Size = QString()) {
        const auto c = column(T, QStringLiteral("c"), Type);
        c->SetSize(Size);
        return c;
    };
    // A row reads name, type, default, rule, notes, nullable flag and position. In
    // "c|int|((0))|[dbo].[r1]||0|1" the notes are empty, the column is not nullable and it is the
    // first. Size -1 becomes "(max)" for varchar, nvarchar and varbinary in lower case; elsewhere
    // the number is kept.
    runCases<IColumnItem>(
        {
            {"a type without size", [&](ITable *T) { col(T, "int"); }, "c|int||||0|1"},
            {"varchar of size -1", [&](ITable *T) { col(T, "varchar", "-1"); }, "c|varchar (max)||||0|1"},
            {"nvarchar of size -1", [&](ITable *T) { col(T, "nvarchar", "-1"); }, "c|nvarchar (max)||||0|1"},
            {"varbinary of size -1", [&](ITable *T) { col(T, "varbinary", "-1"); }, "c|varbinary (max)||||0|1"},
            {"char of size -1 keeps its number", [&](ITable *T) { col(T, "char", "-1"); }, "c|char (-1)||||0|1"},
            {"the max types count their letter case", [&](ITable *T) { col(T, "VARCHAR", "-1"); },
             "c|VARCHAR (-1)||||0|1"},
            {"nvarchar of size 50", [&](ITable *T) { col(T, "nvarchar", "50"); }, "c|nvarchar (50)||||0|1"},
            {"a user-defined type shows its owner, without size",
             [&](ITable *T) { col(T, "Phone", "20")->SetUDTOwner("dbo"); }, "c|dbo.Phone||||0|1"},
            {"a computed column shows its expression, no type replacement",
             [&](ITable *T) {
                 // Both an owner-qualified type and an expression are set. The expression wins, so
                 // the type field reads "AS ([a]+[b])" and dbo.Phone does not appear.
                 const auto c = col(T, "Phone");
                 c->SetUDTOwner("dbo");
                 c->SetComputed(com::WordTrue);
                 c->SetComputedValue("([a]+[b])");
             },
             "c|AS ([a]+[b])||||0|1"},
            {"identity, collation and sparse storage",
             [&](ITable *T) {
                 // The notes are joined by "; " in a fixed order, identity before collation before
                 // sparse, whatever the order of the setters.
                 const auto c = col(T, "varchar", "10");
                 c->SetIdentity(com::WordTrue);
                 // The settings are stored with their parentheses and follow the word Identity as
                 // they stand.
                 c->SetIdentitySettings("(1, 1)");
                 c->SetCollation("Latin1_General_CI_AS");
                 c->SetIsSparse(com::WordTrue);
             },
             "c|varchar (10)|||Identity (1, 1); Collation: Latin1_General_CI_AS; Sparse|0|1"},
            {"not for replication, row GUID, file stream and column set",
             [&](ITable *T) {
                 // Four flags give four notes in this order. The nullable flag is no note: it
                 // turns the sixth field from 0 to 1.
                 const auto c = col(T, "uniqueidentifier");
                 c->SetNotForReplication(com::WordTrue);
                 c->SetGUIDCol(com::WordTrue);
                 c->SetIsFilestream(com::WordTrue);
                 c->SetIsColumnSet(com::WordTrue);
                 c->SetNullable(com::WordTrue);
             },
             "c|uniqueidentifier|||Not For Replication; ROWGUIDCOL; Filestream; "
             "XML Column Set For All Sparse Columns|1|1"},
            {"replication settings and collation order ignored",
             [&](ITable *T) {
                 // The column carries both a replication flag and a collation, and its type can
                 // have a collation, so the empty notes field is the work of the two options.
                 const auto c = col(T, "nchar", "5");
                 c->SetNotForReplication(com::WordTrue);
                 c->SetCollation("Latin1_General_CI_AS");
                 setOption("IgnoreReplicationSettings", true);
                 setOption("IgnoreCollationOrder", true);
             },
             "c|nchar (5)||||0|1"},
            {"no collation on a type without one",
             [&](ITable *T) { col(T, "int")->SetCollation("Latin1_General_CI_AS"); }, "c|int||||0|1"},
            {"default and rule",
             [&](ITable *T) {
                 const auto c = col(T, "int");
                 c->SetDefaultValue("((0))");
                 // The ID decides whether the rule is shown. The last case of this table sets the
                 // name alone and its rule field stays empty.
                 c->SetRuleID(5);
                 c->SetRuleOwner("dbo");
                 c->SetRuleName("r1");
             },
             "c|int|((0))|[dbo].[r1]||0|1"},
            {"defaults and bindings ignored",
             [&](ITable *T) {
                 // Each option clears its own field: IgnoreDefaults the third one, with ((0)), and
                 // IgnoreBindings the fourth, with the rule.
                 const auto c = col(T, "int");
                 c->SetDefaultValue("((0))");
                 c->SetRuleID(5);
                 c->SetRuleName("r1");
                 setOption("IgnoreDefaults", true);
                 setOption("IgnoreBindings", true);
             },
             "c|int||||0|1"},
            {"a rule without its ID is not shown", [&](ITable *T) { col(T, "int")->SetRuleName("r1"); },
             "c|int||||0|1"},
        },
        &TSQL2008Display::DisplayColumns, &TSQL2008CompareDisplay::DisplayColumns, columnRow);
}

TEST_F(DetailListTest, IndexTexts)
{
    // Kind 1 is shown as a geometry grid and kind 2 as a geography grid; the cases below use these
    // two.
    const auto spatial = [this](ITable *T, int Kind) {
        const auto i = index(T, QStringLiteral("SP1"), itSpatial);
        i->SetSpatialIndexType(Kind);
        return i;
    };
    // A row reads key, name, columns, the two flags for unique and clustered, and notes. The key
    // is the name behind a letter for the kind: A for a primary key, D for a plain or statistics
    // index, X for XML and Z for spatial, so IX1 has the key DIX1.
    runCases<IIndexItem>(
        {
            {"a primary key",
             [&](ITable *T) {
                 const auto i = index(T, "PK1", itPrimary);
                 i->SetIsUnique(com::WordTrue);
                 i->SetIsClustered(com::WordTrue);
             },
             "APK1|PK1|[c1]|1|1|"},
            {"fill factor with padding, then no recompute",
             [&](ITable *T) {
                 // Padding is tied to the fill factor by " & ", while the next note follows after
                 // a comma. "With" stands once, before the first note.
                 const auto i = index(T, "IX1");
                 i->SetFillFactor(80);
                 i->SetPadIndex(com::WordTrue);
                 i->SetNoRecompute(com::WordTrue);
             },
             "DIX1|IX1|[c1]|0|0|With Fill Factor: 80 & Padded Index, No Recompute Statistics"},
            {"fill factor without padding", [&](ITable *T) { index(T, "IX1")->SetFillFactor(70); },
             "DIX1|IX1|[c1]|0|0|With Fill Factor: 70"},
            {"fill factors ignored: ignore duplicate keys starts with With",
             [&](ITable *T) {
                 // The 70 is suppressed, so ignoring duplicate keys becomes the first note and
                 // takes over the leading "With".
                 const auto i = index(T, "IX1");
                 i->SetFillFactor(70);
                 i->SetIgnoreDupKey(com::WordTrue);
                 setOption("IgnoreFillFactors", true);
             },
             "DIX1|IX1|[c1]|0|0|With Ignore Duplicate Keys"},
            {"no recompute alone", [&](ITable *T) { index(T, "IX1")->SetNoRecompute(com::WordTrue); },
             "DIX1|IX1|[c1]|0|0|With No Recompute Statistics"},
            {"no recompute and ignore duplicate keys",
             [&](ITable *T) {
                 // With both flags set, no recompute comes first and the second note follows
                 // without a "With" of its own.
                 const auto i = index(T, "IX1");
                 i->SetNoRecompute(com::WordTrue);
                 i->SetIgnoreDupKey(com::WordTrue);
             },
             "DIX1|IX1|[c1]|0|0|With No Recompute Statistics, Ignore Duplicate Keys"},
            {"statistics", [&](ITable *T) { index(T, "ST1")->SetStatistic(com::WordTrue); },
             "DST1|ST1|[c1]|0|0|Statistic Index"},
            {"a filtered index", [&](ITable *T) { index(T, "IX1")->SetFilterDefinition("([c1]>(0))"); },
             "DIX1|IX1|[c1]|0|0|Filter Definition: ([c1]>(0))"},
            {"an XML index", [&](ITable *T) { index(T, "XML1", itXML); }, "XXML1|XML1|[c1]|0|0|"},
            {"a spatial index on a geometry grid",
             [&](ITable *T) {
                 // The four corners are written in the order xmin, ymin, xmax, ymax. A corner of
                 // 0, as for ymin here, is still written.
                 const auto i = spatial(T, 1);
                 i->SetBoxXMin(-10);
                 i->SetBoxYMin(0);
                 i->SetBoxXMax(100);
                 i->SetBoxYMax(200);
                 // A level is set on purpose: the expected geometry text has the bounding box and
                 // no grid levels.
                 i->SetLvl1Grid(16);
             },
             "ZSP1|SP1|[c1]|0|0|Spatial Index Using Geometry Grid With (Bounding Box = (xmin=-10, ymin=0, "
             "xmax=100, ymax=200)"},
            {"a geography grid with levels 16, 64, 256 and none",
             [&](ITable *T) {
                 // The numbers 16, 64 and 256 become LOW, MEDIUM and HIGH. Level 4 is not set and
                 // drops out of the text, and the later case with level 4 alone shows that gaps
                 // before a level are skipped too.
                 const auto i = spatial(T, 2);
                 i->SetLvl1Grid(16);
                 i->SetLvl2Grid(64);
                 i->SetLvl3Grid(256);
             },
             "ZSP1|SP1|[c1]|0|0|Spatial Index Using Geography Grid With (Grids = (Level 1 = LOW, Level 2 = MEDIUM, "
             "Level 3 = HIGH)"},
            {"a geography grid with only its fourth level",
             [&](ITable *T) { spatial(T, 2)->SetLvl4Grid(64); },
             "ZSP1|SP1|[c1]|0|0|Spatial Index Using Geography Grid With (Grids = (Level 4 = MEDIUM)"},
            {"a geography grid without levels, with a fill factor",
             [&](ITable *T) { spatial(T, 2)->SetFillFactor(90); },
             "ZSP1|SP1|[c1]|0|0|Spatial Index Using Geography Grid, With Fill Factor: 90"},
        },
        &TSQL2008Display::DisplayIndexes, &TSQL2008CompareDisplay::DisplayIndexes, indexRow);
}

TEST_F(DetailListTest, ConstraintTexts)
{
    // NotTrusted is the state of the constraint itself, while ForceTrusted is an override: -1
    // forces it trusted, -2 not trusted, 0 leaves it alone. The one-database list goes by the
    // state; beside a comparison the override replaces it.
    const auto check = [this](ITable *T, bool NotTrusted, int ForceTrusted) {
        const auto c = constraint(T, QStringLiteral("CK1"), ctCheck, QStringLiteral("([c1]>(0))"));
        c->SetNotTrusted(NotTrusted ? com::WordTrue : com::WordFalse);
        c->SetForceTrusted(ForceTrusted);
        return c;
    };
    // A row reads key, name, clause or columns, and notes; the key letter is C for a unique
    // constraint and E for a check. In the last case the type is 256, or hexadecimal 100, whose
    // low byte is 0: the one-database list shows its clause, side A its columns.
    runCases<IConstraintItem>(
        {
            {"a clustered unique constraint with a fill factor",
             [&](ITable *T) {
                 // A unique constraint has no clause, so the third field shows its column, [c1],
                 // where a check constraint shows its clause.
                 const auto c = constraint(T, "UQ1", ctUnique, QString());
                 c->SetIsClustered(com::WordTrue);
                 c->SetFillFactor(80);
             },
             "CUQ1|UQ1|[c1]|Clustered, Fill Factor: 80"},
            {"fill factors ignored",
             [&](ITable *T) {
                 constraint(T, "UQ1", ctUnique, QString())->SetFillFactor(80);
                 setOption("IgnoreFillFactors", true);
             },
             "CUQ1|UQ1|[c1]|"},
            {"an untrusted check constraint, not replicated, disabled",
             [&](ITable *T) {
                 // The three notes come in the order trust, replication, disabled, joined by
                 // commas and without a leading "With".
                 const auto c = check(T, true, 0);
                 c->SetNotReplicated(com::WordTrue);
                 c->SetDisabled(com::WordTrue);
             },
             "ECK1|CK1|([c1]>(0))|Not Trusted, Not Replicated, Disabled"},
            {"trust ignored",
             [&](ITable *T) {
                 // IgnoreWithNoCheck hides the trust note and nothing else, so the constraint is
                 // still shown as disabled.
                 check(T, true, 0)->SetDisabled(com::WordTrue);
                 setOption("IgnoreWithNoCheck", true);
             },
             "ECK1|CK1|([c1]>(0))|Disabled"},
            {"forced trusted", [&](ITable *T) { check(T, true, -1); }, "ECK1|CK1|([c1]>(0))|Not Trusted",
             "ECK1|CK1|([c1]>(0))|Force trusted"},
            {"forced not trusted", [&](ITable *T) { check(T, false, -2); }, "ECK1|CK1|([c1]>(0))|",
             "ECK1|CK1|([c1]>(0))|Force not trusted"},
            {"forced not trusted while trust is ignored",
             [&](ITable *T) {
                 // The option also silences the override: the -2 that gives "Force not trusted" in
                 // the case before leaves no note here.
                 check(T, false, -2);
                 setOption("IgnoreWithNoCheck", true);
             },
             "ECK1|CK1|([c1]>(0))|"},
            {"a type whose low byte is 0 shows its columns beside a comparison",
             [&](ITable *T) { constraint(T, "K256", 256, "(clause)"); }, "EK256|K256|(clause)|",
             "EK256|K256|[c1]|"},
        },
        &TSQL2008Display::DisplayConstraints, &TSQL2008CompareDisplay::DisplayConstraints, constraintRow);
}

TEST_F(DetailListTest, ForeignKeyTexts)
{
    // The referenced table R is made inside the helper because runCases empties schema A before
    // each case. Actions are numbers: 0 gives no note, 1 CASCADE, 2 SET NULL and 3 SET DEFAULT.
    const auto key = [this](ITable *T, int OnUpdate, int OnDelete) {
        const auto k = foreignKey(T, QStringLiteral("FK1"), table(a.get(), QStringLiteral("R")).get());
        k->SetUpdateAction(OnUpdate);
        k->SetDeleteAction(OnDelete);
        return k;
    };
    // The part that both families share: name, columns, referenced table and its columns. In front
    // of it stands the row's key, which is BFK1 in the one-database list but plain FK1 beside a
    // comparison, so every case spells out both rows.
    const QString lead = "FK1|[c1]|R|[id]|";
    runCases<IForeignKeyItem>(
        {
            {"update cascade, delete set null", [&](ITable *T) { key(T, 1, 2); },
             "BFK1|" + lead + "WITH UPDATE CASCADE, WITH DELETE SET NULL",
             "FK1|" + lead + "WITH UPDATE CASCADE, WITH DELETE SET NULL"},
            {"update set default, delete cascade", [&](ITable *T) { key(T, 3, 1); },
             "BFK1|" + lead + "WITH UPDATE SET DEFAULT, WITH DELETE CASCADE",
             "FK1|" + lead + "WITH UPDATE SET DEFAULT, WITH DELETE CASCADE"},
            {"delete set default alone", [&](ITable *T) { key(T, 0, 3); }, "BFK1|" + lead + "WITH DELETE SET DEFAULT",
             "FK1|" + lead + "WITH DELETE SET DEFAULT"},
            {"untrusted, not replicated, disabled",
             [&](ITable *T) {
                 const auto k = key(T, 0, 0);
                 k->SetNotTrusted(com::WordTrue);
                 k->SetNotReplicated(com::WordTrue);
                 k->SetDisabled(com::WordTrue);
             },
             "BFK1|" + lead + "Not trusted, Not replicated, Disabled",
             "FK1|" + lead + "Not trusted, Not replicated, Disabled"},
            {"trust ignored",
             [&](ITable *T) {
                 // The update action stays visible while the option hides the trust note.
                 key(T, 1, 0)->SetNotTrusted(com::WordTrue);
                 setOption("IgnoreWithNoCheck", true);
             },
             "BFK1|" + lead + "WITH UPDATE CASCADE", "FK1|" + lead + "WITH UPDATE CASCADE"},
            {"forced trusted",
             [&](ITable *T) {
                 // The key is not trusted and forced to trusted at once. The one-database list
                 // reports the first, side A the second.
                 const auto k = key(T, 0, 0);
                 k->SetNotTrusted(com::WordTrue);
                 k->SetForceTrusted(-1);
             },
             "BFK1|" + lead + "Not trusted", "FK1|" + lead + "Force trusted"},
            {"forced not trusted", [&](ITable *T) { key(T, 0, 0)->SetForceTrusted(-2); }, "BFK1|" + lead,
             "FK1|" + lead + "Force not trusted"},
        },
        &TSQL2008Display::DisplayForeignKeys, &TSQL2008CompareDisplay::DisplayForeignKeys, foreignKeyRow);
}

TEST_F(DetailListTest, PermissionTexts)
{
    // A row reads action, protection type, grantee and column. The 205 comes from the fixture's
    // helper, as the cases pass an action number and name alone.
    runCases<IPermissionItem>(
        {
            {"an action name", [&](ITable *T) { permission(T, "u1", 193, "SELECT"); }, "SELECT|205|u1|"},
            {"a column permission", [&](ITable *T) { permission(T, "u1", 197, "UPDATE")->SetColumn("c1"); },
             "UPDATE|205|u1|c1"},
            {"no action name: the action, upper-cased in one database's list",
             [&](ITable *T) {
                 const auto real = permission(T, "u1", 193, QString());
                 T->Permissions()->Clear();
                 const ComPtr<PermissionStandIn> p = com::makeObject<PermissionStandIn>(real.get());
                 // The lower-case text shows which family changes it: the one-database list gives
                 // SELECT, side A keeps select. For other properties the null string leaves the
                 // wrapped permission's own values, hence 205 and u1.
                 p->overrideText = [](const QString &Id) {
                     return Id == QLatin1StringView("Action") ? QStringLiteral("select") : QString();
                 };
                 add(T->Permissions().get(), p.get());
             },
             "SELECT|205|u1|", "select|205|u1|"},
        },
        &TSQL2008Display::DisplayPermissions, &TSQL2008CompareDisplay::DisplayPermissions, permissionRow);
}

TEST_F(DetailListTest, AnActionTextThatIsNoNumberEndsTheOperationWithItsPrefix)
{
    const auto t = table(a.get(), QStringLiteral("T"));
    const auto r = table(a.get(), QStringLiteral("R"));
    // A sound key comes first, so the test can tell rows kept from before the failure from no rows
    // at all.
    foreignKey(t.get(), QStringLiteral("FK0"), r.get());
    const ComPtr<ForeignKeyStandIn> bad = com::makeObject<ForeignKeyStandIn>(
        foreignKey(t.get(), QStringLiteral("FK1"), r.get()).get());
    bad->overrideText = [](const QString &Id) {
        return Id == QLatin1StringView("DeleteAction") ? QStringLiteral("x") : QString();
    };
    t->ForeignKeys()->Delete(1);
    add(t->ForeignKeys().get(), bad.get());

    const auto list = newList();
    EXPECT_FALSE(display->DisplayForeignKeys(t.get(), list.get()));
    EXPECT_EQ(events->callTexts(),
              QStringList{"ErrorDetails(Error in DisplayForeignKeys: 'x' is not a valid integer value, 0)"});
    // The row of FK0 was added before the bad key was read, and the failure does not take it back.
    EXPECT_EQ(rowsOf(list.get(), foreignKeyRow), QStringList{"BFK0|FK0|[c1]|R|[id]|"});

    // Beside a comparison the loader reports, once, and the rows stop.
    table(b.get(), QStringLiteral("T"));
    const ComPtr<ITableCompare> pair = compareTables(QStringLiteral("T"));
    ASSERT_TRUE(pair);
    // The log still holds the message of the first call, which would hide whether the loader
    // reports once or twice.
    events->clearLog();
    const auto listA = newList();
    const auto listB = newList();
    EXPECT_FALSE(compare->DisplayForeignKeys(pair.get(), listA.get(), listB.get()));
    EXPECT_EQ(events->callTexts(),
              QStringList{"ErrorDetails(Error in LoadForeignKeyDetails: 'x' is not a valid integer value, 0)"});
    // One row on each side, for FK0: the lists stay level even though the operation ended early.
    EXPECT_EQ(listA->Count(), 1);
    EXPECT_EQ(listB->Count(), 1);
}

// ---- the column order ---------------------------------------------------------------------

// The names of a table's own column list, in its order.
QStringList columnNames(ITable *T)
{
    QStringList names;
    for (int i = 0, n = T->Columns()->Count(); i < n; ++i) {
        ComPtr<com::IDispatch> entry;
        T->Columns()->GetItem(i, entry);
        names << entry.query<IColumn>()->ColName();
    }
    return names;
}

TEST_F(DetailListTest, ByNameTheRowsComeInNameOrderAndTheTablesListKeepsItsOwn)
{
    const auto t = table(a.get(), QStringLiteral("T"));
    // The order of creation differs from the order by name, and the capital C tells a comparison
    // without regard to case from one by character code, which would put C first.
    for (const char *name : {"d", "a", "C", "b"})
        column(t.get(), QLatin1StringView(name));
    // Name and position are joined, so "a@2" says that the row for a still gives its place in the
    // table.
    const auto names = [](IDisplayList *List) {
        QStringList out;
        for (const auto &item : itemsOf<IColumnItem>(List))
            out << item->ColName() + u'@' + QString::number(item->Pos());
        return out;
    };

    const auto list = newList();
    ASSERT_TRUE(display->DisplayColumns(t.get(), list.get()));
    EXPECT_EQ(names(list.get()), QStringList({"d@1", "a@2", "C@3", "b@4"}));

    setSortColsBy(1);
    ASSERT_TRUE(display->DisplayColumns(t.get(), list.get()));
    // The rows are sorted without regard to case, while each keeps its table position: d comes
    // last and is still number 1.
    EXPECT_EQ(names(list.get()), QStringList({"a@2", "b@4", "C@3", "d@1"}));
    EXPECT_EQ(columnNames(t.get()), QStringList({"d", "a", "C", "b"}));
    // Sorting must leave no trace on the shared column list, neither in its order nor in its sort
    // field.
    EXPECT_EQ(t->Columns()->SortField(), QString());

    // A column that cannot be read half way: the rows before it stay, the
    // table's list is as it was.
    const ComPtr<ColumnStandIn> unreadable =
        com::makeObject<ColumnStandIn>(column(t.get(), QStringLiteral("bb")).get());
    unreadable->failing = QStringLiteral("DataType");
    t->Columns()->Delete(4);
    add(t->Columns().get(), unreadable.get());
    EXPECT_FALSE(display->DisplayColumns(t.get(), list.get()));
    EXPECT_EQ(events->callTexts(), QStringList{"ErrorDetails(Error in DisplayColumns: cannot read DataType, 0)"});
    // The list held four rows from the call before. That two are left shows that it was emptied
    // first and that the finished rows then stayed.
    EXPECT_EQ(names(list.get()), QStringList({"a@2", "b@4"}));
    EXPECT_EQ(columnNames(t.get()), QStringList({"d", "a", "C", "b", "bb"}));
    EXPECT_EQ(t->Columns()->SortField(), QString());
}

// ---- the other pages of one database ----------------------------------------------------------

TEST_F(DetailListTest, PropertiesAndFullTextColumnsOfOneTable)
{
    const auto t = table(a.get(), QStringLiteral("T"));
    property(t.get(), QStringLiteral("MS_Description"), QStringLiteral("Orders"));
    fullTextColumn(t.get(), QStringLiteral("Body"), 1033)->SetTypeCol(QStringLiteral("Kind"));
    fullTextColumn(t.get(), QStringLiteral("Title"), 0);
    // This local name hides the helper index() for the rest of the test.
    const auto index = t->FullTextIndex();
    // Catalog, unique index and active flag belong to the table's one full-text index, so they are
    // repeated at the end of each column's row.
    index->SetCatalog(QStringLiteral("Cat"));
    index->SetUniqueIndex(QStringLiteral("PK_T"));
    index->SetActive(com::WordTrue);

    const auto list = newList();
    ASSERT_TRUE(display->DisplayProperties(t.get(), list.get()));
    EXPECT_EQ(rowsOf(list.get(), propertyRow), QStringList{"c1|COLUMN|MS_Description|Orders"});
    ASSERT_TRUE(display->DisplayFullTextColumns(t.get(), list.get()));
    EXPECT_EQ(rowsOf(list.get(), fullTextRow), QStringList({"Body|1033|Kind|Cat|PK_T|1", "Title|0||Cat|PK_T|1"}));
    const auto items = itemsOf<IFullTextColumnItem>(list.get());
    ComPtr<com::IDispatch> first;
    index->FullTextColumns()->GetItem(0, first);
    // The row refers to the very object in the table's list, not to a copy of it.
    EXPECT_TRUE(com::sameObject(items[0]->Item().get(), first.get()));

    // A table without full-text columns: no rows.
    ASSERT_TRUE(display->DisplayFullTextColumns(table(a.get(), QStringLiteral("U")).get(), list.get()));
    // The list still held two rows from T, so a count of 0 shows as well that it was emptied.
    EXPECT_EQ(list->Count(), 0);
    EXPECT_TRUE(events->calls().isEmpty());
}

TEST_F(DetailListTest, ADiagramHasSixPropertyRowsAndWithoutOneTheyAreEmpty)
{
    const auto list = newList();
    ASSERT_TRUE(display->DisplayDiagramProperties(nullptr, list.get()));
    // A value is shown by its first 12 characters and its full length, which keeps the
    // 256-character value readable in a failure. A row that carried an object would end in
    // "+item"; none is expected to, with or without a diagram.
    const auto rows = [](IDisplayList *List) {
        QStringList out;
        for (const auto &item : itemsOf<IDiagramItem>(List))
            out << item->PropertyName() + u'=' + item->PropertyValue().left(12) + u'/' +
                       QString::number(item->PropertyValue().size()) + (item->Item() ? "+item" : "");
        return out;
    };
    EXPECT_EQ(rows(list.get()), QStringList({"=/0", "=/0", "=/0", "=/0", "=/0", "=/0"}));

    const auto diagram = com::queryAs<IDiagram>(object(a.get(), otDiagram, QStringLiteral("D1"), QString()).get());
    diagram->SetVersion(QStringLiteral("1"));
    diagram->SetSchemaGUID(QStringLiteral("{0F}"));
    diagram->SetDSRefBytes(QStringLiteral("300"));
    // The value gets "0x" in front and is cut at 256 characters in all, so 254 of the 300 letters
    // remain. The short data "0102" comes out whole, as 0x0102 with length 6.
    diagram->SetDSRefData(QString(300, u'A'));
    diagram->SetSchemaBytes(QStringLiteral("2"));
    diagram->SetSchemaData(QStringLiteral("0102"));
    ASSERT_TRUE(display->DisplayDiagramProperties(diagram.get(), list.get()));
    EXPECT_EQ(rows(list.get()), QStringList({"Version=1/1", "Schema GUID={0F}/4", "DS Ref Bytes=300/3",
                                             "DS Ref Data=0xAAAAAAAAAA/256", "Schema Bytes=2/1",
                                             "Schema Data=0x0102/6"}));
    EXPECT_TRUE(events->calls().isEmpty());
}

} // namespace
} // namespace tamzo::display::testing
