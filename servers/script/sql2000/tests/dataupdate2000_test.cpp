// The statements that bring a table's indexes and constraints back after
// its data was updated, in the SQL Server 2000 forms, one a line: the key
// skipped by name or columns, statistics and disabled check constraints
// left out, each option form (a key or unique constraint with its fill
// factor alone), names holding "]"; the unattended run's flag after a
// failure.

#include "sqlscripter.h"
#include "sql2008testsupport.h"

#include "tamzoconstants.h"

#include <functional>

namespace tamzo::script::testing {
namespace {

// Fills one table with indexes and constraints, asks the scripter for the statements that bring
// them back, and compares the whole text. The base fixture supplies the table, options and
// scripter; recreate makes the call through the base interface and also demands success and an
// empty report log. Expected texts are statements joined by CRLF with no break at the end, so
// order and separators count as much as wording. The last test builds no table content and watches
// the CommandLineMode flag instead.
class DataUpdate2000Test : public RestoreTest<TSQLScripter>
{
public:
    // Through the base's step, as the data update's restore calls it.
    QString recreate(const QString &KeyName, const QString &KeyColumns)
    {
        // The call must replace the caller's text, not append to it; otherwise the empty result
        // expected further down would read "left over".
        QString script = "left over";
        ScripterBase &base = *scripter;
        EXPECT_TRUE(base.CreateIndexesAndConstraintsForTables(table.get(), KeyName, KeyColumns, script));
        EXPECT_TRUE(reports().isEmpty());
        return script;
    }
};

TEST_F(DataUpdate2000Test, EveryPartButTheKeyOneALine)
{
    // "[nothing]" matches no column list, so the name alone, compared without letter case, removes
    // this key.
    addIndex("PK_T", itPrimary, {"ID"});
    addIndex("ST_A", itIndex, {"A"}, [](ISQLIndex *i) { i->SetStatistic(com::WordTrue); });
    // Pins the order of the WITH list with each option set, and the doubled bracket that turns
    // fg]1 into [fg]]1].
    addIndex("IX_All", itIndex, {"A", "B"}, [](ISQLIndex *i) {
        i->SetIsUnique(com::WordTrue);
        i->SetIsClustered(com::WordTrue);
        i->SetFillFactor(80);
        i->SetPadIndex(com::WordTrue);
        i->SetIgnoreDupKey(com::WordTrue);
        i->SetNoRecompute(com::WordTrue);
        i->SetIndexGroup("fg]1");
    });
    // Without a fill factor the list has to start cleanly at IGNORE_DUP_KEY, with no stray comma.
    addIndex("IX_Flags", itIndex, {"A"}, [](ISQLIndex *i) {
        i->SetIgnoreDupKey(com::WordTrue);
        i->SetNoRecompute(com::WordTrue);
    });
    // PAD_INDEX takes its percentage from the fill factor, so alone it is dropped, and the WITH
    // keyword goes with it.
    addIndex("IX_PadOnly", itIndex, {"C"}, [](ISQLIndex *i) {
        i->SetIsUnique(com::WordTrue);
        i->SetPadIndex(com::WordTrue);
    });
    addIndex("IX_Fill", itIndex, {"C"}, [](ISQLIndex *i) {
        i->SetIsClustered(com::WordTrue);
        i->SetFillFactor(60);
    });
    // Keys use ALTER TABLE, not CREATE INDEX. The pad and recompute flags vanish; fill factor and
    // file group stay.
    addIndex("PK_Other", itPrimary, {"X"}, [](ISQLIndex *i) {
        i->SetIsClustered(com::WordTrue);
        i->SetFillFactor(90);
        i->SetPadIndex(com::WordTrue);
        i->SetNoRecompute(com::WordTrue);
        i->SetIndexGroup("PRIMARY");
    });
    addIndex("PK_Plain", itPrimary, {"Y"}, [](ISQLIndex *i) { i->SetNoRecompute(com::WordTrue); });
    addConstraint("UQ_T", ctUnique, {"U"}, [](ISQLConstraint *c) {
        c->SetIsClustered(com::WordTrue);
        c->SetFillFactor(70);
        c->SetPadIndex(com::WordTrue);
        c->SetNoRecompute(com::WordTrue);
        c->SetConstraintGroup("FG");
    });
    // Being disabled removes only check constraints; a unique one is still created.
    addConstraint("UQ_Disabled", ctUnique, {"V"}, [](ISQLConstraint *c) { c->SetDisabled(com::WordTrue); });
    addConstraint("CK_Trusted", ctCheck, {}, [](ISQLConstraint *c) { c->SetCheckClause("([Q]>(0))"); });
    addConstraint("CK_Disabled", ctCheck, {}, [](ISQLConstraint *c) {
        c->SetCheckClause("([Q]>(3))");
        c->SetDisabled(com::WordTrue);
    });
    // An untrusted check is not added but switched on with CHECK CONSTRAINT, and its replication
    // flag leaves no trace there.
    addConstraint("CK_Untrusted", ctCheck, {}, [](ISQLConstraint *c) {
        c->SetCheckClause("([Q]>(1))");
        c->SetNotTrusted(com::WordTrue);
        c->SetNotReplicated(com::WordTrue);
    });
    addConstraint("CK_Replicated", ctCheck, {}, [](ISQLConstraint *c) {
        c->SetCheckClause("([Q]>(2))");
        c->SetNotReplicated(com::WordTrue);
    });

    // Indexes come before constraints, each group in the order it was added. Of the fourteen
    // objects PK_T, ST_A and CK_Disabled are missing, which leaves eleven lines.
    EXPECT_SAME_TEXT(
        recreate("pk_t", "[nothing]"),
        QStringList({
            "CREATE UNIQUE CLUSTERED INDEX [IX_All] ON [dbo].[T] ([A], [B]) WITH FILLFACTOR = 80, PAD_INDEX, "
            "IGNORE_DUP_KEY, STATISTICS_NORECOMPUTE ON [fg]]1]",
            "CREATE INDEX [IX_Flags] ON [dbo].[T] ([A]) WITH IGNORE_DUP_KEY, STATISTICS_NORECOMPUTE",
            "CREATE UNIQUE INDEX [IX_PadOnly] ON [dbo].[T] ([C])",
            "CREATE CLUSTERED INDEX [IX_Fill] ON [dbo].[T] ([C]) WITH FILLFACTOR = 60",
            "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK_Other] PRIMARY KEY CLUSTERED ([X]) WITH FILLFACTOR = 90 "
            "ON [PRIMARY]",
            "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK_Plain] PRIMARY KEY NONCLUSTERED ([Y])",
            "ALTER TABLE [dbo].[T] ADD CONSTRAINT [UQ_T] UNIQUE CLUSTERED ([U]) WITH FILLFACTOR = 70 ON [FG]",
            "ALTER TABLE [dbo].[T] ADD CONSTRAINT [UQ_Disabled] UNIQUE NONCLUSTERED ([V])",
            "ALTER TABLE [dbo].[T] ADD CONSTRAINT [CK_Trusted] CHECK ([Q]>(0))",
            "ALTER TABLE [dbo].[T] CHECK CONSTRAINT [CK_Untrusted]",
            "ALTER TABLE [dbo].[T] ADD CONSTRAINT [CK_Replicated] CHECK NOT FOR REPLICATION ([Q]>(2))",
        }).join("\r\n"));
}

// The key is recognised by its name or by its columns, letter case aside;
// a table with only its key gives an empty script.
TEST_F(DataUpdate2000Test, TheKeyIsSkippedByNameOrColumns)
{
    addIndex("PK_T", itPrimary, {"ID"});
    addConstraint("UQ_Key", ctUnique, {"Code", "Part"});
    // Each object goes for its own reason: PK_T by name, UQ_Key by its column list.
    EXPECT_SAME_TEXT(recreate("PK_t", "[code], [PART]"), QString());
    EXPECT_SAME_TEXT(recreate("other", "[Id]"),
                     "ALTER TABLE [dbo].[T] ADD CONSTRAINT [UQ_Key] UNIQUE NONCLUSTERED ([Code], [Part])");
    // A unique constraint can be the key too; the primary key is then scripted like any other.
    EXPECT_SAME_TEXT(recreate("uq_key", "[x]"),
                     "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK_T] PRIMARY KEY NONCLUSTERED ([ID])");
}

// Ignored fill factors and file groups leave the flags; names holding a
// closing bracket stay one name.
TEST_F(DataUpdate2000Test, IgnoredFillFactorsAndGroupsAndBracketsInNames)
{
    options->TableCompareOptions()->SetIgnoreFillFactors(com::WordTrue);
    options->TableCompareOptions()->SetIgnoreFileGroups(com::WordTrue);
    table->SetOwner("o]wn");
    table->SetName("T]1");
    // Ignoring the fill factor takes PAD_INDEX away as well, while IGNORE_DUP_KEY stays.
    addIndex("IX]a", itIndex, {"A"}, [](ISQLIndex *i) {
        i->SetFillFactor(80);
        i->SetPadIndex(com::WordTrue);
        i->SetIgnoreDupKey(com::WordTrue);
        i->SetIndexGroup("FG");
    });
    // Column names are escaped too: ID] becomes [ID]]], a doubled bracket and then the closing
    // one.
    addIndex("PK]1", itPrimary, {"ID]"}, [](ISQLIndex *i) {
        i->SetFillFactor(80);
        i->SetIndexGroup("FG");
    });
    addConstraint("UQ]1", ctUnique, {"U"}, [](ISQLConstraint *c) {
        c->SetFillFactor(80);
        c->SetConstraintGroup("FG");
    });
    addConstraint("CK]1", ctCheck, {}, [](ISQLConstraint *c) {
        c->SetCheckClause("([Q]>(0))");
        c->SetNotTrusted(com::WordTrue);
    });
    EXPECT_SAME_TEXT(recreate("PK", "[other]"),
                     QStringList({
                         "CREATE INDEX [IX]]a] ON [o]]wn].[T]]1] ([A]) WITH IGNORE_DUP_KEY",
                         "ALTER TABLE [o]]wn].[T]]1] ADD CONSTRAINT [PK]]1] PRIMARY KEY NONCLUSTERED ([ID]]])",
                         "ALTER TABLE [o]]wn].[T]]1] ADD CONSTRAINT [UQ]]1] UNIQUE NONCLUSTERED ([U])",
                         "ALTER TABLE [o]]wn].[T]]1] CHECK CONSTRAINT [CK]]1]",
                     }).join("\r\n"));
}

// A failing unattended run: this server's flag is given back.
TEST_F(DataUpdate2000Test, UnattendedRunGivesItsFlagBackAfterAFailure)
{
    // If the flag were already on, the check after the call would say nothing about this run.
    ASSERT_FALSE(CommandLineMode);
    // Given null objects, the run has to fail by returning false with one report, not by an
    // exception.
    EXPECT_FALSE(scripter->ExecuteCommandLineDataUpdateScript(nullptr, nullptr, nullptr, 7, 1, QVariant()));
    EXPECT_FALSE(CommandLineMode);
    EXPECT_EQ(reports().size(), 1);
}

} // namespace
} // namespace tamzo::script::testing
