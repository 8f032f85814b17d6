// The statements of the definition texts as tables of whole texts: every
// index type under the options that change it (and the spacing rows of
// the statement pieces it is spelt with), unique and check constraints
// through their trust and disabled states, foreign keys, extended
// properties with 0 to 3 levels, permissions merged and split, full-text
// blocks; names holding "]" and "'".

#include "definitionfixture.h"

namespace tamzo::display::testing {
namespace {

using script::indexes::OptionList;
using script::indexes::OptionSpacing;

// One case: what it builds on table T (and the options it sets) and the
// whole text expected.
struct StatementCase
{
    // Goes into SCOPED_TRACE, so a failing comparison reports which case it came from. It has no
    // influence on the text that is built.
    const char *name;
    // Runs after the options are cleared and before the text is made, so it may set options as
    // well as fill or rename the table. Whatever it captures by reference must outlive the
    // runCases call.
    std::function<void(ISQLTable *T)> build;
    // Read as UTF-8 and compared whole, line ends included, so a break must be written as "\r\n".
    // An empty string means that the routine must give no text at all.
    const char *expected;
};

// Gives the tests below one loop over their cases. A test supplies the cases and a function that
// calls the routine under test, so adding a case takes only a name, a build function and the
// expected text.
class DefinitionStatementTest : public DefinitionTest
{
protected:
    // Runs each case on a fresh table T (owner dbo) with every option off;
    // Text gives the routine's text for T.
    void runCases(std::initializer_list<StatementCase> Cases, const std::function<QString(ISQLTable *T)> &Text)
    {
        // The options are cleared inside the loop because a build may set some: IgnoreFillFactors
        // left on by one case would strip the WITH clause from the next. EXPECT_TRUE does not end
        // the test, so the cases after a failing one still run.
        for (const StatementCase &c : Cases) {
            SCOPED_TRACE(c.name);
            a->Clear();
            clearTableOptions();
            const auto t = table(a.get(), QStringLiteral("T"));
            c.build(t.get());
            // Text is called only now, after build, so a name or owner that the build gave the
            // table is the one the routine receives.
            EXPECT_TRUE(sameText(Text(t.get()), QString::fromUtf8(c.expected)));
        }
    }
    // Name and owner are passed apart from the list, and both are read from T at the time of the
    // call. The case that renames the table to O'Brien]s depends on this to see the new name in
    // its text.
    QString indexText(ITable *T) { return statements().IndexDefinitions(T->Indexes().get(), T->Name(), T->Owner()); }
};

// The definition texts' own spacing rows, each option list form they spell.
TEST_F(DefinitionStatementTest, SpacingRowsSpellTheirOptionLists)
{
    using namespace script::indexes;
    // The rows test OptionList alone, without a table or an index. Each of the three spacings gets
    // a row for every form whose blanks differ, since the texts are compared byte for byte and one
    // blank more or less is a failure.
    const struct
    {
        const char *name;
        // The spacing under test decides only the blanks. With a fill factor and padding, the
        // index form has "80, PAD_INDEX", the unique form has two blanks after that comma, and the
        // XML form has two blanks before the parenthesis instead.
        const OptionSpacing &spacing;
        // 0 stands for no fill factor: the rows that pass 0 expect no FILLFACTOR in the list.
        int fillFactor;
        // The rows use pad together with a fill factor and padOnly for padding without one. The
        // row with 0, false, true still gives PAD_INDEX = ON, and the rows with both flags true
        // give it once, not twice.
        bool pad;
        bool padOnly;
        QStringList options;
        // Includes the blank before WITH, so the text can be put straight after what comes before
        // it. With no fill factor, padding or option the whole clause is gone, that blank too.
        const char *expected;
    } rows[] = {
        {"index: fill factor and padding", kDefinitionIndexSpacing, 80, true, true, {"IGNORE_DUP_KEY = ON"},
         " WITH (FILLFACTOR = 80, PAD_INDEX = ON, IGNORE_DUP_KEY = ON)"},
        {"index: padding alone", kDefinitionIndexSpacing, 0, false, true, {"ALLOW_ROW_LOCKS = OFF"},
         " WITH (PAD_INDEX = ON, ALLOW_ROW_LOCKS = OFF)"},
        {"index: options alone", kDefinitionIndexSpacing, 0, false, false, {"A = ON", "B = OFF"},
         " WITH (A = ON, B = OFF)"},
        {"index: nothing", kDefinitionIndexSpacing, 0, false, false, {}, ""},
        {"unique: fill factor and padding", kDefinitionUniqueSpacing, 90, true, true, {"STATISTICS_NORECOMPUTE = ON"},
         " WITH (FILLFACTOR = 90,  PAD_INDEX = ON, STATISTICS_NORECOMPUTE = ON)"},
        {"unique: fill factor alone", kDefinitionUniqueSpacing, 90, false, false, {}, " WITH (FILLFACTOR = 90)"},
        {"unique: options alone", kDefinitionUniqueSpacing, 0, false, false, {"A = ON", "B = OFF"},
         " WITH ( A = ON, B = OFF)"},
        {"XML: fill factor and padding", kDefinitionXmlIndexSpacing, 70, true, true, {"ALLOW_PAGE_LOCKS = OFF"},
         " WITH  (FILLFACTOR = 70, PAD_INDEX = ON, ALLOW_PAGE_LOCKS = OFF)"},
        {"XML: padding alone", kDefinitionXmlIndexSpacing, 0, false, true, {"A = ON"}, " WITH (PAD_INDEX = ON, A = ON)"},
        {"XML: options alone", kDefinitionXmlIndexSpacing, 0, false, false, {"A = ON"}, " WITH (A = ON)"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // A new list for each row, as the list gathers its entries. The fill factor and padding go
        // in before the options, which is the order the expected texts have them in.
        OptionList list(r.spacing);
        list.addFillFactor(r.fillFactor, r.pad, r.padOnly);
        for (const QString &option : r.options)
            list.add(option);
        EXPECT_EQ(list.text(), QString::fromLatin1(r.expected));
    }
}

TEST_F(DefinitionStatementTest, Indexes)
{
    // The key column of these indexes is c1, from the shared fixture. Most cases start from
    // lockingIndex, because an index that does not allow row and page locks gets ALLOW_ROW_LOCKS =
    // OFF and ALLOW_PAGE_LOCKS = OFF in its text.
    runCases(
        {
            {"primary key clustered with fill factor, padding and file group",
             [&](ISQLTable *T) {
                 const auto i = lockingIndex(T, "PK_T", itPrimary);
                 i->SetIsClustered(com::WordTrue);
                 i->SetFillFactor(80);
                 i->SetPadIndex(com::WordTrue);
                 i->SetIndexGroup("PRIMARY");
             },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK_T] PRIMARY KEY CLUSTERED ([c1]) WITH (FILLFACTOR = 80, "
             "PAD_INDEX = ON) ON [PRIMARY]\r\nGO"},
            {"primary key nonclustered, padded, without fill factor, every option",
             [&](ISQLTable *T) {
                 // Made with index rather than lockingIndex on purpose: neither kind of lock is
                 // allowed here, so both lock options close the list. Padding without a fill
                 // factor still opens it, and as the index is not set clustered the text says
                 // NONCLUSTERED.
                 const auto i = index(T, "PK_T", itPrimary);
                 i->SetPadIndex(com::WordTrue);
                 i->SetIgnoreDupKey(com::WordTrue);
                 i->SetNoRecompute(com::WordTrue);
             },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK_T] PRIMARY KEY NONCLUSTERED ([c1]) WITH (PAD_INDEX = ON, "
             "IGNORE_DUP_KEY = ON, STATISTICS_NORECOMPUTE = ON, ALLOW_ROW_LOCKS = OFF, ALLOW_PAGE_LOCKS = OFF)\r\nGO"},
            {"fill factors ignored",
             [&](ISQLTable *T) {
                 const auto i = lockingIndex(T, "PK_T", itPrimary);
                 // IgnoreFillFactors drops the padding along with the fill factor. Nothing else is
                 // set that would be written, so the WITH clause disappears completely instead of
                 // staying as an empty pair of parentheses.
                 i->SetFillFactor(80);
                 i->SetPadIndex(com::WordTrue);
                 setOption("IgnoreFillFactors", true);
             },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK_T] PRIMARY KEY NONCLUSTERED ([c1])\r\nGO"},
            {"unique clustered on a partition column",
             [&](ISQLTable *T) {
                 const auto i = lockingIndex(T, "UX", itIndex);
                 i->SetIsUnique(com::WordTrue);
                 i->SetIsClustered(com::WordTrue);
                 // The partition column follows the group in parentheses of its own, giving ON
                 // [psDate] ([d]). Without a partition column the clause ends after the group, as
                 // with ON [PRIMARY] in the first case.
                 i->SetIndexGroup("psDate");
                 i->SetPartitionCol("d");
             },
             "CREATE UNIQUE CLUSTERED INDEX [UX] ON [dbo].[T] ([c1]) ON [psDate] ([d])\r\nGO"},
            {"file groups ignored",
             [&](ISQLTable *T) {
                 const auto i = lockingIndex(T, "UX", itIndex);
                 i->SetIsUnique(com::WordTrue);
                 i->SetIndexGroup("psDate");
                 i->SetPartitionCol("d");
                 // Takes away the whole ON clause, the partition column included. A left-over
                 // ([d]) after the key columns would make the statement invalid. A nonclustered
                 // CREATE INDEX has no NONCLUSTERED keyword, unlike the primary key.
                 setOption("IgnoreFileGroups", true);
             },
             "CREATE UNIQUE INDEX [UX] ON [dbo].[T] ([c1])\r\nGO"},
            {"clustered, fill factor alone",
             [&](ISQLTable *T) {
                 const auto i = lockingIndex(T, "CX", itIndex);
                 i->SetIsClustered(com::WordTrue);
                 i->SetFillFactor(90);
             },
             "CREATE CLUSTERED INDEX [CX] ON [dbo].[T] ([c1]) WITH (FILLFACTOR = 90)\r\nGO"},
            {"filtered with INCLUDE: INCLUDE, WHERE, WITH, ON",
             [&](ISQLTable *T) {
                 const auto i = lockingIndex(T, "IX", itIndex);
                 // Included columns are held one to a line and already bracketed. The text joins
                 // them with a comma and a blank, and the line break at the end must not give an
                 // empty third entry: "[a]\r\n[b]\r\n" becomes ([a], [b]).
                 i->SetIncluded("[a]\r\n[b]\r\n");
                 i->SetFilterDefinition("([a]>(0))");
                 i->SetIgnoreDupKey(com::WordTrue);
                 // Takes back one of the two locks that lockingIndex allowed, so only
                 // ALLOW_ROW_LOCKS = OFF is written. The order of the setters has no bearing on
                 // the order of the clauses.
                 i->SetAllowRowLocks(com::WordFalse);
                 i->SetIndexGroup("FG");
             },
             "CREATE INDEX [IX] ON [dbo].[T] ([c1]) INCLUDE ([a], [b]) WHERE ([a]>(0)) WITH (IGNORE_DUP_KEY = ON, "
             "ALLOW_ROW_LOCKS = OFF) ON [FG]\r\nGO"},
            {"statistics with NORECOMPUTE, nothing else",
             [&](ISQLTable *T) {
                 // Statistics leave out what only an index has. The fill factor, the file group
                 // and the locks that were not allowed are missing from the text, and NORECOMPUTE
                 // appears as a bare word after WITH, not as STATISTICS_NORECOMPUTE = ON in
                 // parentheses.
                 const auto i = index(T, "ST", itIndex);
                 i->SetStatistic(com::WordTrue);
                 i->SetNoRecompute(com::WordTrue);
                 i->SetFillFactor(80);
                 i->SetIndexGroup("FG");
             },
             "CREATE STATISTICS [ST] ON [dbo].[T] ([c1]) WITH NORECOMPUTE\r\nGO"},
            {"statistics without NORECOMPUTE",
             [&](ISQLTable *T) { index(T, "ST", itIndex)->SetStatistic(com::WordTrue); },
             "CREATE STATISTICS [ST] ON [dbo].[T] ([c1])\r\nGO"},
            {"statistics ignored: only the index",
             [&](ISQLTable *T) {
                 // Statistics stand before and after the index, so the case also shows that a
                 // skipped entry leaves no blank line or separator behind, neither at the start of
                 // the text nor at its end.
                 index(T, "ST", itIndex)->SetStatistic(com::WordTrue);
                 lockingIndex(T, "IX", itIndex);
                 index(T, "ST2", itIndex)->SetStatistic(com::WordTrue);
                 setOption("IgnoreStatistics", true);
             },
             "CREATE INDEX [IX] ON [dbo].[T] ([c1])\r\nGO"},
            {"statistics ignored: nothing left",
             [&](ISQLTable *T) {
                 // With its only entry skipped the list gives an empty text, without a lone GO.
                 index(T, "ST", itIndex)->SetStatistic(com::WordTrue);
                 setOption("IgnoreStatistics", true);
             },
             ""},
            {"primary XML index: two blanks before the fill factor's parenthesis",
             [&](ISQLTable *T) {
                 // No primary index is named, and that is what makes this one PRIMARY XML. The
                 // file group set below does not appear, since the XML form is written without an
                 // ON clause.
                 const auto i = lockingIndex(T, "PX", itXML);
                 i->SetFillFactor(70);
                 i->SetPadIndex(com::WordTrue);
                 i->SetNoRecompute(com::WordTrue);
                 i->SetIndexGroup("FG");
             },
             "CREATE PRIMARY XML INDEX [PX] ON [dbo].[T] ([c1]) WITH  (FILLFACTOR = 70, PAD_INDEX = ON, "
             "STATISTICS_NORECOMPUTE = ON)\r\nGO"},
            {"secondary XML index, padded alone",
             [&](ISQLTable *T) {
                 const auto i = lockingIndex(T, "SX", itXML);
                 // Naming a primary index turns the statement into a secondary one with USING XML
                 // INDEX and FOR. The two blanks before [PX] belong to the expected text and must
                 // stay.
                 i->SetXMLPrimaryIndex("PX");
                 i->SetXMLSecondaryType("PATH");
                 // Padding without a fill factor keeps a single blank between WITH and the
                 // parenthesis. The next case, with a fill factor of 60, has two. This matches the
                 // XML rows of the spacing test above.
                 i->SetPadIndex(com::WordTrue);
                 i->SetAllowPageLocks(com::WordFalse);
             },
             "CREATE XML INDEX [SX] ON [dbo].[T] ([c1]) USING XML INDEX  [PX] FOR PATH WITH (PAD_INDEX = ON, "
             "ALLOW_PAGE_LOCKS = OFF)\r\nGO"},
            {"secondary XML index, fill factor alone",
             [&](ISQLTable *T) {
                 const auto i = lockingIndex(T, "SX", itXML);
                 i->SetXMLPrimaryIndex("PX");
                 i->SetXMLSecondaryType("VALUE");
                 i->SetFillFactor(60);
             },
             "CREATE XML INDEX [SX] ON [dbo].[T] ([c1]) USING XML INDEX  [PX] FOR VALUE WITH  (FILLFACTOR = 60)\r\nGO"},
            {"geometry spatial index: bounding box, grids, cells, fill factor",
             [&](ISQLTable *T) {
                 const auto i = lockingIndex(T, "SP", itSpatial);
                 // Type 1 gives GEOMETRY_GRID and a bounding box written as xmin, ymin, xmax,
                 // ymax. The 0 for ymin is a real coordinate and is written, unlike a fill factor
                 // of 0, which counts as not set.
                 i->SetSpatialIndexType(1);
                 i->SetBoxXMin(-10);
                 i->SetBoxYMin(0);
                 i->SetBoxXMax(100);
                 i->SetBoxYMax(200);
                 // The grid values 16, 64 and 256 are spelt LOW, MEDIUM and HIGH. Level 4 is not
                 // set, so it is missing from GRIDS. The fill factor comes after the spatial
                 // options in the same parentheses, and the file group is not written.
                 i->SetLvl1Grid(16);
                 i->SetLvl2Grid(64);
                 i->SetLvl3Grid(256);
                 i->SetCellsPerObject(16);
                 i->SetFillFactor(90);
                 i->SetIndexGroup("FG");
             },
             "CREATE SPATIAL INDEX [SP] ON [dbo].[T] ([c1]) USING GEOMETRY_GRID WITH (BOUNDING_BOX = (xmin=-10, "
             "ymin=0, xmax=100, ymax=200), GRIDS = (LEVEL_1 = LOW, LEVEL_2 = MEDIUM, LEVEL_3 = HIGH), "
             "CELLS_PER_OBJECT = 16, FILLFACTOR = 90)\r\nGO"},
            {"geography spatial index, padded, level 4 alone",
             [&](ISQLTable *T) {
                 const auto i = lockingIndex(T, "SP", itSpatial);
                 // Type 2 gives GEOGRAPHY_GRID, which has no bounding box. Only level 4 is set, so
                 // GRIDS starts with LEVEL_4, with no comma before it for the three levels left
                 // out.
                 i->SetSpatialIndexType(2);
                 i->SetLvl4Grid(64);
                 i->SetPadIndex(com::WordTrue);
                 i->SetIgnoreDupKey(com::WordTrue);
             },
             "CREATE SPATIAL INDEX [SP] ON [dbo].[T] ([c1]) USING GEOGRAPHY_GRID WITH (GRIDS = (LEVEL_4 = MEDIUM), "
             "PAD_INDEX = ON, IGNORE_DUP_KEY = ON)\r\nGO"},
            {"geography spatial index without options, fill factors ignored",
             [&](ISQLTable *T) {
                 // The type is not set here and the text still says GEOGRAPHY_GRID, so geography
                 // is what an index gets unless its type asks for geometry. With the fill factor
                 // ignored there is no option left and no WITH.
                 const auto i = lockingIndex(T, "SP", itSpatial);
                 i->SetFillFactor(90);
                 setOption("IgnoreFillFactors", true);
             },
             "CREATE SPATIAL INDEX [SP] ON [dbo].[T] ([c1]) USING GEOGRAPHY_GRID\r\nGO"},
            {"several statements, one line between them",
             [&](ISQLTable *T) {
                 // Statements are joined by "\r\n" after each GO but the last, so the text ends in
                 // GO without a line break. The order is that of the list.
                 lockingIndex(T, "PK_T", itPrimary)->SetIsClustered(com::WordTrue);
                 lockingIndex(T, "IX", itIndex);
             },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK_T] PRIMARY KEY CLUSTERED ([c1])\r\nGO\r\n"
             "CREATE INDEX [IX] ON [dbo].[T] ([c1])\r\nGO"},
            {"names holding \"]\" and \"'\"",
             [&](ISQLTable *T) {
                 // Every name doubles its closing bracket: a]b becomes [a]]b], and the same goes
                 // for the owner, group and partition column. The quote in O'Brien stays single,
                 // because inside brackets it has no meaning.
                 T->SetName("O'Brien]s");
                 T->SetOwner("sa]les");
                 const auto i = lockingIndex(T, "a]b", itIndex);
                 i->SetIndexGroup("f]g");
                 i->SetPartitionCol("p]c");
             },
             "CREATE INDEX [a]]b] ON [sa]]les].[O'Brien]]s] ([c1]) ON [f]]g] ([p]]c])\r\nGO"},
        },
        [&](ISQLTable *T) { return indexText(T); });
}

TEST_F(DefinitionStatementTest, Constraints)
{
    // Makes a check constraint whose clause is the same in each case, so the expected texts differ
    // only by the flags that a case sets on the constraint returned.
    const auto check = [&](ITable *T, const char *Name) {
        return constraint(T, QLatin1StringView(Name), ctCheck, QStringLiteral("([a]>(0))"));
    };
    runCases(
        {
            {"unique clustered: fill factor, padding and options after a blank, partition column",
             [&](ISQLTable *T) {
                 // The unique form differs from the index form by one blank: after "FILLFACTOR =
                 // 80," two blanks come before PAD_INDEX. Taking the spacing of the indexes for it
                 // would make this case fail.
                 const auto c = uniqueConstraint(T, "UQ");
                 c->SetIsClustered(com::WordTrue);
                 c->SetFillFactor(80);
                 c->SetPadIndex(com::WordTrue);
                 c->SetNoRecompute(com::WordTrue);
                 c->SetAllowRowLocks(com::WordFalse);
                 c->SetConstraintGroup("ps");
                 c->SetPartitionCol("d");
             },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [UQ] UNIQUE CLUSTERED ([c1]) WITH (FILLFACTOR = 80,  PAD_INDEX = "
             "ON, STATISTICS_NORECOMPUTE = ON, ALLOW_ROW_LOCKS = OFF) ON [ps] ([d])\r\nGO"},
            {"unique nonclustered, options alone",
             [&](ISQLTable *T) {
                 // Without a fill factor or padding the list opens with a blank, as in "WITH (
                 // STATISTICS_NORECOMPUTE". In the next case padding comes first and there is no
                 // such blank.
                 const auto c = uniqueConstraint(T, "UQ");
                 c->SetNoRecompute(com::WordTrue);
                 c->SetAllowPageLocks(com::WordFalse);
                 c->SetConstraintGroup("FG");
             },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [UQ] UNIQUE NONCLUSTERED ([c1]) WITH ( STATISTICS_NORECOMPUTE = "
             "ON, ALLOW_PAGE_LOCKS = OFF) ON [FG]\r\nGO"},
            {"unique, padded alone",
             [&](ISQLTable *T) { uniqueConstraint(T, "UQ")->SetPadIndex(com::WordTrue); },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [UQ] UNIQUE NONCLUSTERED ([c1]) WITH (PAD_INDEX = ON)\r\nGO"},
            {"unique, fill factors and file groups ignored",
             [&](ISQLTable *T) {
                 const auto c = uniqueConstraint(T, "UQ");
                 c->SetFillFactor(80);
                 c->SetConstraintGroup("FG");
                 setOption("IgnoreFillFactors", true);
                 setOption("IgnoreFileGroups", true);
             },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [UQ] UNIQUE NONCLUSTERED ([c1])\r\nGO"},
            {"check, trusted", [&](ISQLTable *T) { check(T, "CK"); },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [CK] CHECK ([a]>(0))\r\nGO"},
            {"check not trusted", [&](ISQLTable *T) { check(T, "CK")->SetNotTrusted(com::WordTrue); },
             "ALTER TABLE [dbo].[T] WITH NOCHECK ADD CONSTRAINT [CK] CHECK ([a]>(0))\r\nGO"},
            {"check not trusted, WITH NOCHECK ignored",
             [&](ISQLTable *T) {
                 // IgnoreWithNoCheck removes WITH NOCHECK from a constraint that is enabled. The
                 // case after this one differs only in that the constraint is disabled as well,
                 // and there the option has no effect.
                 check(T, "CK")->SetNotTrusted(com::WordTrue);
                 setOption("IgnoreWithNoCheck", true);
             },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [CK] CHECK ([a]>(0))\r\nGO"},
            {"check not trusted and disabled, WITH NOCHECK ignored",
             [&](ISQLTable *T) {
                 // For a constraint that is both not trusted and disabled WITH NOCHECK stays in
                 // spite of the option. A second statement then switches the constraint off, since
                 // ADD CONSTRAINT alone would leave it enabled.
                 const auto c = check(T, "CK");
                 c->SetNotTrusted(com::WordTrue);
                 c->SetDisabled(com::WordTrue);
                 setOption("IgnoreWithNoCheck", true);
             },
             "ALTER TABLE [dbo].[T] WITH NOCHECK ADD CONSTRAINT [CK] CHECK ([a]>(0))\r\nGO\r\n"
             "ALTER TABLE [dbo].[T] NOCHECK CONSTRAINT [CK]\r\nGO"},
            {"check disabled, trusted", [&](ISQLTable *T) { check(T, "CK")->SetDisabled(com::WordTrue); },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [CK] CHECK ([a]>(0))\r\nGO\r\n"
             "ALTER TABLE [dbo].[T] NOCHECK CONSTRAINT [CK]\r\nGO"},
            {"check disabled and not trusted, forced trusted: the ADD statement alone",
             [&](ISQLTable *T) {
                 // Forcing to -1 outweighs both flags: WITH NOCHECK is gone, and so is the NOCHECK
                 // CONSTRAINT statement that the disabled flag would otherwise add. The value -2
                 // in the next case works the other way and adds WITH NOCHECK to a trusted
                 // constraint.
                 const auto c = check(T, "CK");
                 c->SetNotTrusted(com::WordTrue);
                 c->SetDisabled(com::WordTrue);
                 c->SetForceTrusted(-1);
             },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [CK] CHECK ([a]>(0))\r\nGO"},
            {"check trusted, forced not trusted", [&](ISQLTable *T) { check(T, "CK")->SetForceTrusted(-2); },
             "ALTER TABLE [dbo].[T] WITH NOCHECK ADD CONSTRAINT [CK] CHECK ([a]>(0))\r\nGO"},
            {"check not for replication", [&](ISQLTable *T) { check(T, "CK")->SetNotReplicated(com::WordTrue); },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [CK] CHECK NOT FOR REPLICATION ([a]>(0))\r\nGO"},
            {"names holding \"]\" and \"'\", the clause as held",
             [&](ISQLTable *T) {
                 T->SetName("a]b");
                 // Only the names are quoted. The constraint c'k]1 becomes [c'k]]1], while the
                 // clause is already SQL text and passes unchanged; doubling its brackets or
                 // quotes again would alter the condition.
                 constraint(T, "c'k]1", ctCheck, "([n]]x]<>'it''s')")->SetDisabled(com::WordTrue);
             },
             "ALTER TABLE [dbo].[a]]b] ADD CONSTRAINT [c'k]]1] CHECK ([n]]x]<>'it''s')\r\nGO\r\n"
             "ALTER TABLE [dbo].[a]]b] NOCHECK CONSTRAINT [c'k]]1]\r\nGO"},
        },
        [&](ISQLTable *T) {
            // The second name is that of a constraint to leave out. These cases exclude none; the
            // check after the loop does.
            return statements().ConstraintDefinitions(T->Constraints().get(), T->Name(), QString(), T->Owner());
        });

    // The excluded name (written inside CREATE TABLE) gives no statement.
    a->Clear();
    // Built by hand, as runCases always passes no excluded name. The options are still all off
    // here, because the last case sets none after they were cleared.
    const auto t = table(a.get(), QStringLiteral("T"));
    uniqueConstraint(t.get(), QStringLiteral("UQ_guid"));
    check(t.get(), "CK");
    EXPECT_TRUE(sameText(statements().ConstraintDefinitions(t->Constraints().get(), QStringLiteral("T"),
                                                            QStringLiteral("UQ_guid"), QStringLiteral("dbo")),
                         QStringLiteral("ALTER TABLE [dbo].[T] ADD CONSTRAINT [CK] CHECK ([a]>(0))\r\nGO")));
}

TEST_F(DefinitionStatementTest, ForeignKeys)
{
    // Kept outside the build functions so that the referenced table is still held when the text is
    // made, which is after build has returned. Each case puts a new table in its place.
    ComPtr<ISQLTable> referenced;
    const auto key = [&](ISQLTable *T) {
        referenced = table(a.get(), QStringLiteral("R"));
        return foreignKey(T, QStringLiteral("FK"), referenced.get());
    };
    runCases(
        {
            {"plain", [&](ISQLTable *T) { key(T); },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [FK] FOREIGN KEY ([c1]) REFERENCES [dbo].[R] ([id])\r\nGO"},
            {"update cascade, delete set null, not for replication",
             [&](ISQLTable *T) {
                 // The actions are numbers: 1 is CASCADE, 2 SET NULL and 3 SET DEFAULT. A key
                 // whose actions are not set gets no ON UPDATE or ON DELETE, as the plain case
                 // shows.
                 const auto k = key(T);
                 k->SetUpdateAction(1);
                 k->SetDeleteAction(2);
                 k->SetNotReplicated(com::WordTrue);
             },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [FK] FOREIGN KEY ([c1]) REFERENCES [dbo].[R] ([id]) ON UPDATE "
             "CASCADE ON DELETE SET NULL NOT FOR REPLICATION\r\nGO"},
            {"update set null, delete set default",
             [&](ISQLTable *T) {
                 // Together with the cases on either side, each of the three actions is tried once
                 // for update and once for delete, so a mix-up of the two clauses or of two values
                 // shows in a text.
                 const auto k = key(T);
                 k->SetUpdateAction(2);
                 k->SetDeleteAction(3);
             },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [FK] FOREIGN KEY ([c1]) REFERENCES [dbo].[R] ([id]) ON UPDATE SET "
             "NULL ON DELETE SET DEFAULT\r\nGO"},
            {"update set default, delete cascade",
             [&](ISQLTable *T) {
                 const auto k = key(T);
                 k->SetUpdateAction(3);
                 k->SetDeleteAction(1);
             },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [FK] FOREIGN KEY ([c1]) REFERENCES [dbo].[R] ([id]) ON UPDATE SET "
             "DEFAULT ON DELETE CASCADE\r\nGO"},
            {"not trusted", [&](ISQLTable *T) { key(T)->SetNotTrusted(com::WordTrue); },
             "ALTER TABLE [dbo].[T] WITH NOCHECK ADD CONSTRAINT [FK] FOREIGN KEY ([c1]) REFERENCES [dbo].[R] ([id])"
             "\r\nGO"},
            {"not trusted, WITH NOCHECK ignored",
             [&](ISQLTable *T) {
                 key(T)->SetNotTrusted(com::WordTrue);
                 setOption("IgnoreWithNoCheck", true);
             },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [FK] FOREIGN KEY ([c1]) REFERENCES [dbo].[R] ([id])\r\nGO"},
            {"not trusted and disabled, WITH NOCHECK ignored",
             [&](ISQLTable *T) {
                 // The rule is the one for check constraints: the option drops WITH NOCHECK from
                 // an enabled key, but a key that is also disabled keeps it and gets the NOCHECK
                 // CONSTRAINT statement after its GO.
                 const auto k = key(T);
                 k->SetNotTrusted(com::WordTrue);
                 k->SetDisabled(com::WordTrue);
                 setOption("IgnoreWithNoCheck", true);
             },
             "ALTER TABLE [dbo].[T] WITH NOCHECK ADD CONSTRAINT [FK] FOREIGN KEY ([c1]) REFERENCES [dbo].[R] ([id])"
             "\r\nGO\r\nALTER TABLE [dbo].[T] NOCHECK CONSTRAINT [FK]\r\nGO"},
            {"disabled, trusted", [&](ISQLTable *T) { key(T)->SetDisabled(com::WordTrue); },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [FK] FOREIGN KEY ([c1]) REFERENCES [dbo].[R] ([id])\r\nGO\r\n"
             "ALTER TABLE [dbo].[T] NOCHECK CONSTRAINT [FK]\r\nGO"},
            {"names holding \"]\" and \"'\"",
             [&](ISQLTable *T) {
                 // Here the special characters are in the referenced table too. Its owner o]1 and
                 // name R]'s are quoted separately as [o]]1].[R]]'s], so the dot between them
                 // stays outside the brackets.
                 referenced = table(a.get(), QStringLiteral("R]'s"));
                 referenced->SetOwner("o]1");
                 foreignKey(T, QStringLiteral("F]K"), referenced.get());
             },
             "ALTER TABLE [dbo].[T] ADD CONSTRAINT [F]]K] FOREIGN KEY ([c1]) REFERENCES [o]]1].[R]]'s] ([id])\r\nGO"},
        },
        [&](ISQLTable *T) { return statements().ForeignKeyDefinitions(T->ForeignKeys().get(), T->Name(), T->Owner()); });
}

TEST_F(DefinitionStatementTest, ExtendedProperties)
{
    // The rows add one level at a time: owner, then parent type and name, then owner type and
    // name. A level whose fields are empty is left out with its comma, so the last row goes from
    // the value straight to 'TRIGGER'.
    const struct
    {
        const char *name;
        const char *parentOwner;
        const char *parentType;
        const char *parent;
        const char *ownerType;
        const char *ownerName;
        const char *expected;
    } rows[] = {
        {"no level", "", "", "", "", "", "sp_addextendedproperty N'Desc''s', N'It''s mine'"},
        {"the schema", "dbo", "", "", "", "", "sp_addextendedproperty N'Desc''s', N'It''s mine', 'User', N'dbo'"},
        {"the table", "dbo", "TABLE", "T", "", "",
         "sp_addextendedproperty N'Desc''s', N'It''s mine', 'User', N'dbo', 'TABLE', N'T'"},
        {"a column", "d'bo", "TABLE", "O'T", "COLUMN", "c'1",
         "sp_addextendedproperty N'Desc''s', N'It''s mine', 'User', N'd''bo', 'TABLE', N'O''T', 'COLUMN', N'c''1'"},
        {"a parent without schema", "", "TRIGGER", "tr", "", "",
         "sp_addextendedproperty N'Desc''s', N'It''s mine', 'TRIGGER', N'tr'"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const ComPtr<IPropertyList> list = CoPropertyList::Create();
        list->Initialise(10, events->asEvents());
        // Names and values are string literals here, not bracketed identifiers, so it is the quote
        // that is doubled: Desc's is written N'Desc''s'.
        const auto p = extendedProperty(list.get(), QStringLiteral("Desc's"), QStringLiteral("It's mine"));
        p->SetParentOwner(QString::fromUtf8(r.parentOwner));
        p->SetParentType(QString::fromUtf8(r.parentType));
        p->SetParent(QString::fromUtf8(r.parent));
        p->SetOwnerType(QString::fromUtf8(r.ownerType));
        p->SetOwnerName(QString::fromUtf8(r.ownerName));
        EXPECT_TRUE(sameText(extendedPropertyStatement(p.get()), QString::fromUtf8(r.expected)));
        // The single statement comes without GO; the routine for the list adds the line break and
        // GO after it. Both are checked against the same expected text.
        EXPECT_TRUE(sameText(PropertyDefinitions(list.get()), QString::fromUtf8(r.expected) + "\r\nGO"));
    }

    // Several properties; the database's list (an object list) alike.
    const ComPtr<IPropertyList> list = CoPropertyList::Create();
    list->Initialise(10, events->asEvents());
    const ComPtr<IObjectList> database = CoObjectList::Create();
    database->Initialise(otDB, events->asEvents());
    for (const char *name : {"a", "b"}) {
        extendedProperty(list.get(), QLatin1StringView(name), QStringLiteral("v"));
        // The helper extendedProperty takes only an IPropertyList, so the properties for the
        // object list are built here, with the same names and values. That lets one expected text
        // serve both routines.
        auto p = CoSQLExtendedProperty::Create();
        p->Initialise(events->asEvents());
        p->SetPropName(QLatin1StringView(name));
        p->SetPropValue(QStringLiteral("v"));
        add(database.get(), p.get());
    }
    const QString both = QStringLiteral("sp_addextendedproperty N'a', N'v'\r\nGO\r\nsp_addextendedproperty N'b', N'v'\r\nGO");
    EXPECT_TRUE(sameText(PropertyDefinitions(list.get()), both));
    EXPECT_TRUE(sameText(DatabasePropertyDefinitions(database.get()), both));
    list->Clear();
    // QString compares a null string equal to an empty one, so this holds whichever of the two the
    // routine returns.
    EXPECT_EQ(PropertyDefinitions(list.get()), QString());
}

TEST_F(DefinitionStatementTest, Permissions)
{
    runCases(
        {
            {"three column permissions merged, a fourth of another grantee on its own",
             [&](ISQLTable *T) {
                 // Column permissions that follow one another with the same grantee, action and
                 // grant state share one statement. The fourth differs only in its grantee, v, and
                 // that is enough to start a new one.
                 const auto p = T->Permissions();
                 grant(p.get(), "u", "SELECT", 205, "a");
                 grant(p.get(), "u", "SELECT", 205, "b");
                 grant(p.get(), "u", "SELECT", 205, "c");
                 grant(p.get(), "v", "SELECT", 205, "d");
             },
             "-- Permissions\r\nGRANT SELECT ([a], [b], [c]) ON OBJECT::[dbo].[T] TO [u]\r\n"
             "GRANT SELECT ([d]) ON OBJECT::[dbo].[T] TO [v]"},
            {"split on action and on grant state",
             [&](ISQLTable *T) {
                 // The protect type chooses the wording: 205 is GRANT, 206 is DENY and 204 is
                 // GRANT with WITH GRANT OPTION at the end. From a to b the action changes, from b
                 // to c and c to d the state; only d and e agree and are merged.
                 const auto p = T->Permissions();
                 grant(p.get(), "u", "SELECT", 205, "a");
                 grant(p.get(), "u", "UPDATE", 205, "b");
                 grant(p.get(), "u", "UPDATE", 206, "c");
                 grant(p.get(), "u", "UPDATE", 204, "d");
                 grant(p.get(), "u", "UPDATE", 204, "e");
             },
             "-- Permissions\r\nGRANT SELECT ([a]) ON OBJECT::[dbo].[T] TO [u]\r\n"
             "GRANT UPDATE ([b]) ON OBJECT::[dbo].[T] TO [u]\r\n"
             "DENY UPDATE ([c]) ON OBJECT::[dbo].[T] TO [u]\r\n"
             "GRANT UPDATE ([d], [e]) ON OBJECT::[dbo].[T] TO [u] WITH GRANT OPTION"},
            {"a whole-object permission is not merged into a column permission",
             [&](ISQLTable *T) {
                 // Columns a and b agree in grantee, action and state but stay apart, because
                 // merging only reaches the neighbouring entry and the whole-object permission
                 // lies between them. A merge across it would also change the order of the
                 // statements.
                 const auto p = T->Permissions();
                 grant(p.get(), "u", "SELECT", 205, "a");
                 grant(p.get(), "u", "SELECT", 205);
                 grant(p.get(), "u", "SELECT", 205, "b");
             },
             "-- Permissions\r\nGRANT SELECT ([a]) ON OBJECT::[dbo].[T] TO [u]\r\n"
             "GRANT SELECT ON OBJECT::[dbo].[T] TO [u]\r\nGRANT SELECT ([b]) ON OBJECT::[dbo].[T] TO [u]"},
            {"database permissions after the object's (a user's)",
             [&](ISQLTable *T) {
                 T->SetName("u");
                 T->SetOwner(QString());
                 const auto p = T->Permissions();
                 // The list mixes the two kinds, with IMPERSONATE in the middle. The text puts the
                 // object's permissions first and the database's after a blank line under their
                 // own heading, keeping the list's order within each kind.
                 grant(p.get(), "u", "CONNECT", 205)->SetDatabasePermission(com::WordTrue);
                 grant(p.get(), "v", "IMPERSONATE", 205)->SetOwnerClass("USER");
                 grant(p.get(), "u", "CREATE TABLE", 206)->SetDatabasePermission(com::WordTrue);
             },
             "-- Permissions\r\nGRANT IMPERSONATE ON USER::[u] TO [v]\r\n\r\n"
             "-- Database level permissions\r\nGRANT CONNECT TO [u]\r\nDENY CREATE TABLE TO [u]"},
            {"database permissions alone; the grantee that is the object has no ON clause",
             [&](ISQLTable *T) {
                 // With database permissions alone the first heading and the blank line are left
                 // out as well. The table keeps its owner dbo here, so it is the grantee having
                 // the object's name that removes the ON clause.
                 T->SetName("u");
                 grant(T->Permissions().get(), "u", "CONNECT", 205)->SetDatabasePermission(com::WordTrue);
             },
             "-- Database level permissions\r\nGRANT CONNECT TO [u]"},
            {"a class of its own, qualified only when it says so",
             [&](ISQLTable *T) {
                 // A class other than OBJECT leaves the owner out unless IncludeOwner is set. That
                 // is why the table's owner dbo is missing in SCHEMA::[T] but present in
                 // TYPE::[dbo].[T].
                 const auto p = T->Permissions();
                 grant(p.get(), "u", "ALTER", 205)->SetOwnerClass("SCHEMA");
                 const auto typed = grant(p.get(), "u", "EXECUTE", 205);
                 typed->SetOwnerClass("TYPE");
                 typed->SetIncludeOwner(com::WordTrue);
             },
             "-- Permissions\r\nGRANT ALTER ON SCHEMA::[T] TO [u]\r\nGRANT EXECUTE ON TYPE::[dbo].[T] TO [u]"},
            {"an object without owner",
             [&](ISQLTable *T) {
                 // Without an owner the name stands alone, with no empty brackets or dot before
                 // it.
                 T->SetOwner(QString());
                 grant(T->Permissions().get(), "u", "SELECT", 205);
             },
             "-- Permissions\r\nGRANT SELECT ON OBJECT::[T] TO [u]"},
            {"names holding \"]\" and \"'\"",
             [&](ISQLTable *T) {
                 T->SetName("a]b");
                 T->SetOwner("o'w");
                 const auto p = T->Permissions();
                 grant(p.get(), "us]er", "SELECT", 205, "c]1");
                 grant(p.get(), "us]er", "SELECT", 205, "c'2");
             },
             "-- Permissions\r\nGRANT SELECT ([c]]1], [c'2]) ON OBJECT::[o'w].[a]]b] TO [us]]er]"},
            {"no permissions", [&](ISQLTable *) {}, ""},
        },
        [&](ISQLTable *T) { return PermissionDefinitions(T->Permissions().get(), T->Name(), T->Owner()); });

    // Without an action name the action is upper-cased; the texts of the
    // two kinds apart.
    a->Clear();
    const auto t = table(a.get(), QStringLiteral("T"));
    const auto real = grant(t->Permissions().get(), QStringLiteral("u"), QString(), 205);
    const auto standIn = com::makeObject<PermissionStandIn>(real.get());
    standIn->overrideText = [](const QString &ID) {
        return ID == QLatin1StringView("Action") ? QStringLiteral("select") : QString();
    };
    const ComPtr<IPropertyList> list = CoPropertyList::Create();
    list->Initialise(10, events->asEvents());
    add(list.get(), standIn.get());
    grant(list.get(), QStringLiteral("v"), QStringLiteral("CONNECT"), 205)->SetDatabasePermission(com::WordTrue);
    const PermissionStatements texts = permissionStatements(list.get(), QStringLiteral("T"), QStringLiteral("dbo"));
    EXPECT_EQ(texts.objectLevel, QStringLiteral("GRANT SELECT ON OBJECT::[dbo].[T] TO [u]"));
    // The grantee v is not the object T, so this database permission keeps its ON clause, unlike
    // the user u above. These texts come without headings, which PermissionDefinitions adds.
    EXPECT_EQ(texts.databaseLevel, QStringLiteral("GRANT CONNECT ON OBJECT::[dbo].[T] TO [v]"));
}

TEST_F(DefinitionStatementTest, FullTextBlocks)
{
    runCases(
        {
            {"columns with and without type column, stoplist, automatic tracking, active",
             [&](ISQLTable *T) {
                 // The catalog name doubles its bracket like any identifier, and the stoplist
                 // keeps its single quote. The active flag is what makes the second statement end
                 // in ENABLE.
                 const auto index = com::queryAs<ISQLFullTextIndex>(T->FullTextIndex().get());
                 index->SetCatalog("ft]cat");
                 index->SetUniqueIndex("PK_T");
                 index->SetTrackChanges(tcAuto);
                 index->SetStoplist("my'list");
                 index->SetActive(com::WordTrue);
                 fullTextColumn(T, "Doc]1", 1033)->SetTypeCol("Ext");
                 // Without a type column only TYPE COLUMN is left out. The language is written
                 // even when it is 0, so it must not be treated as not set.
                 fullTextColumn(T, "Title", 0);
             },
             "\r\n-- Full-Text Indexes\r\nCREATE FULLTEXT INDEX ON [dbo].[T]\r\n"
             "   ([Doc]]1] TYPE COLUMN [Ext] LANGUAGE 1033,\r\n"
             "   [Title] LANGUAGE 0)\r\n"
             "   KEY INDEX [PK_T]\r\n"
             "   ON [ft]]cat]\r\n"
             "   WITH (CHANGE_TRACKING AUTO, STOPLIST = [my'list])\r\n"
             "GO\r\n\r\n"
             "ALTER FULLTEXT INDEX ON [dbo].[T] ENABLE\r\nGO\r\n"},
            {"no columns, no stoplist, manual tracking, not active",
             [&](ISQLTable *T) {
                 // With no columns the parentheses are left out altogether and KEY INDEX follows
                 // directly. The active flag is not set, so the block ends in DISABLE; without a
                 // stoplist the WITH list holds only the tracking.
                 const auto index = T->FullTextIndex();
                 index->SetCatalog("ftc");
                 index->SetUniqueIndex("UX");
                 index->SetTrackChanges(tcManual);
             },
             "\r\n-- Full-Text Indexes\r\nCREATE FULLTEXT INDEX ON [dbo].[T]\r\n"
             "   KEY INDEX [UX]\r\n"
             "   ON [ftc]\r\n"
             "   WITH (CHANGE_TRACKING MANUAL)\r\n"
             "GO\r\n\r\n"
             "ALTER FULLTEXT INDEX ON [dbo].[T] DISABLE\r\nGO\r\n"},
            {"tracking off, one column with type column",
             [&](ISQLTable *T) {
                 const auto index = T->FullTextIndex();
                 index->SetCatalog("ftc");
                 index->SetUniqueIndex("UX");
                 index->SetTrackChanges(tcOff);
                 fullTextColumn(T, "Doc", 1031)->SetTypeCol("Ext");
             },
             "\r\n-- Full-Text Indexes\r\nCREATE FULLTEXT INDEX ON [dbo].[T]\r\n"
             "   ([Doc] TYPE COLUMN [Ext] LANGUAGE 1031)\r\n"
             "   KEY INDEX [UX]\r\n"
             "   ON [ftc]\r\n"
             "   WITH (CHANGE_TRACKING OFF)\r\n"
             "GO\r\n\r\n"
             "ALTER FULLTEXT INDEX ON [dbo].[T] DISABLE\r\nGO\r\n"},
        },
        [&](ISQLTable *T) {
            // This routine appends to a string instead of returning one, and takes the owner
            // before the name, the reverse of IndexDefinitions. Both are strings, so a swap would
            // compile and show only in the text. The block brings its own line breaks at the start
            // and the end.
            QString text;
            DefinitionStatements::AppendFullTextIndex(text, T->Owner(), T->Name(), T->FullTextIndex().get());
            return text;
        });
}

} // namespace
} // namespace tamzo::display::testing
