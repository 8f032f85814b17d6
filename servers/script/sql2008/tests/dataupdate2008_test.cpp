// The statements that bring a table's indexes and constraints back after
// its data was updated, one a line: the key skipped by name or columns,
// statistics and disabled check constraints left out, each option form,
// XML, filtered and spatial indexes, the three check constraint states;
// and the unattended run's flag after a failure.

#include "sql2008testsupport.h"

#include "tamzoconstants.h"

#include <functional>

namespace tamzo::script::testing {
namespace {

// Tests add parts to the fixture's table and read the script through recreate, which checks
// success and the absence of reports on their behalf. A test that calls the scripter directly, as
// the last two do, must make those checks itself.
class DataUpdate2008Test : public RestoreTest<TSQL2008Scripter>
{
public:
    QString recreate(const QString &KeyName, const QString &KeyColumns)
    {
        // The preset text shows that the call replaces the script instead of appending to it:
        // where nothing is left to write, the test expects an empty string, not "left over".
        QString script = "left over";
        EXPECT_TRUE(scripter->CreateIndexesAndConstraintsForTables08(table.get(), KeyName, KeyColumns, script));
        EXPECT_TRUE(reports().isEmpty());
        return script;
    }
};

TEST_F(DataUpdate2008Test, EveryPartButTheKeyOneALine)
{
    addIndex("PK_T", itPrimary, {"ID"});
    addIndex("ST_A", itIndex, {"A"}, [](ISQLIndex *i) { i->SetStatistic(com::WordTrue); });
    addIndex("IX_Pages", itIndex, {"A"}, [](ISQLIndex *i) { i->SetAllowPageLocks(com::WordFalse); });
    // The group "ps]1" is expected as [ps]]1], since a closing bracket inside a bracketed name is
    // doubled, and the partition column follows it as ([D]).
    addIndex("IX_All", itIndex, {"A", "B"}, [](ISQLIndex *i) {
        i->SetIsUnique(com::WordTrue);
        i->SetIsClustered(com::WordTrue);
        i->SetFillFactor(80);
        i->SetPadIndex(com::WordTrue);
        i->SetIgnoreDupKey(com::WordTrue);
        i->SetNoRecompute(com::WordTrue);
        i->SetIndexGroup("ps]1");
        i->SetPartitionCol("D");
    });
    // The included list ends in a line break that has to be dropped: kept, it would split the
    // statement over two lines, and the script holds one statement a line.
    addIndex("IX_Filtered", itIndex, {"A"}, [](ISQLIndex *i) {
        i->SetIncluded("[B]\r\n");
        i->SetFilterDefinition("([A]>(0))");
        i->SetIndexGroup("PRIMARY");
    });
    addIndex("PK_Other", itPrimary, {"X"}, [](ISQLIndex *i) {
        i->SetIsClustered(com::WordTrue);
        i->SetAllowPageLocks(com::WordFalse);
    });
    addIndex("XP", itXML, {"Doc"});
    // XS and XR pin two option forms: with a fill factor, PAD_INDEX stands bare in the list;
    // without one, it is written PAD_INDEX = ON.
    addIndex("XS", itXML, {"Doc"}, [](ISQLIndex *i) {
        i->SetXMLPrimaryIndex("XP");
        i->SetXMLSecondaryType("PATH");
        i->SetFillFactor(70);
        i->SetPadIndex(com::WordTrue);
        i->SetNoRecompute(com::WordTrue);
    });
    addIndex("XR", itXML, {"Doc"}, [](ISQLIndex *i) {
        i->SetXMLPrimaryIndex("XP");
        i->SetXMLSecondaryType("VALUE");
        i->SetPadIndex(com::WordTrue);
    });
    addIndex("SP", itSpatial, {"Shape"}, [](ISQLIndex *i) {
        i->SetSpatialIndexType(2);
        i->SetCellsPerObject(16);
    });
    addConstraint("UQ_T", ctUnique, {"U"}, [](ISQLConstraint *c) {
        c->SetFillFactor(90);
        c->SetPadIndex(com::WordTrue);
        c->SetNoRecompute(com::WordTrue);
    });
    addConstraint("CK_Trusted", ctCheck, {}, [](ISQLConstraint *c) { c->SetCheckClause("([Q]>(0))"); });
    // An untrusted constraint is only switched on again by CHECK CONSTRAINT, so its clause and
    // replication setting do not appear, unlike CK_Replicated, which is added afresh.
    addConstraint("CK_Untrusted", ctCheck, {}, [](ISQLConstraint *c) {
        c->SetCheckClause("([Q]>(1))");
        c->SetNotTrusted(com::WordTrue);
        c->SetNotReplicated(com::WordTrue);
    });
    addConstraint("CK_Replicated", ctCheck, {}, [](ISQLConstraint *c) {
        c->SetCheckClause("([Q]>(2))");
        c->SetNotReplicated(com::WordTrue);
    });
    addConstraint("CK_Disabled", ctCheck, {}, [](ISQLConstraint *c) {
        c->SetCheckClause("([Q]>(3))");
        c->SetDisabled(com::WordTrue);
    });

    // Fifteen parts go in and twelve lines come out, indexes first and then constraints, in the
    // order they were added. PK_T falls out by name alone, as "[nothing]" matches no columns; ST_A
    // and CK_Disabled are the other two left out.
    EXPECT_SAME_TEXT(
        recreate("pk_t", "[nothing]"),
        QStringList({
            "CREATE INDEX [IX_Pages] ON [dbo].[T] ([A]) WITH (ALLOW_PAGE_LOCKS = OFF)",
            "CREATE UNIQUE CLUSTERED INDEX [IX_All] ON [dbo].[T] ([A], [B]) WITH (FILLFACTOR = 80, PAD_INDEX = ON, "
            "IGNORE_DUP_KEY = ON, STATISTICS_NORECOMPUTE = ON) ON [ps]]1] ([D])",
            "CREATE INDEX [IX_Filtered] ON [dbo].[T] ([A]) INCLUDE ([B]) WHERE ([A]>(0)) ON [PRIMARY]",
            "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK_Other] PRIMARY KEY CLUSTERED ([X]) WITH ( ALLOW_PAGE_LOCKS = OFF)",
            "CREATE PRIMARY XML INDEX [XP] ON [dbo].[T] ([Doc])",
            "CREATE XML INDEX [XS] ON [dbo].[T] ([Doc]) USING XML INDEX  [XP] FOR PATH WITH FILLFACTOR = 70,  "
            "PAD_INDEX, STATISTICS_NORECOMPUTE",
            "CREATE XML INDEX [XR] ON [dbo].[T] ([Doc]) USING XML INDEX  [XP] FOR VALUE WITH PAD_INDEX = ON",
            "CREATE SPATIAL INDEX [SP] ON [dbo].[T] ([Shape]) USING GEOGRAPHY_GRID WITH (CELLS_PER_OBJECT = 16)",
            "ALTER TABLE [dbo].[T] ADD CONSTRAINT [UQ_T] UNIQUE NONCLUSTERED ([U]) WITH (FILLFACTOR = 90,  "
            "PAD_INDEX = ON, STATISTICS_NORECOMPUTE = ON)",
            "ALTER TABLE [dbo].[T] ADD CONSTRAINT [CK_Trusted] CHECK ([Q]>(0))",
            "ALTER TABLE [dbo].[T] CHECK CONSTRAINT [CK_Untrusted]",
            "ALTER TABLE [dbo].[T] ADD CONSTRAINT [CK_Replicated] CHECK NOT FOR REPLICATION ([Q]>(2))",
        }).join("\r\n"));
}

// The key is recognised by its name or by its columns, letter case aside;
// a table with only its key gives an empty script.
TEST_F(DataUpdate2008Test, TheKeyIsSkippedByNameOrColumns)
{
    addIndex("PK_T", itPrimary, {"ID"});
    addConstraint("UQ_Key", ctUnique, {"Code", "Part"});
    // Name and columns are matched separately, so one call can skip two parts: the name removes
    // PK_T and the columns remove UQ_Key.
    EXPECT_SAME_TEXT(recreate("PK_t", "[code], [PART]"), QString());
    EXPECT_SAME_TEXT(recreate("other", "[Id]"),
                     "ALTER TABLE [dbo].[T] ADD CONSTRAINT [UQ_Key] UNIQUE NONCLUSTERED ([Code], [Part])");
    EXPECT_SAME_TEXT(recreate("uq_key", "[x]"),
                     "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK_T] PRIMARY KEY NONCLUSTERED ([ID])");
}

TEST_F(DataUpdate2008Test, IgnoredFillFactorsAndFileGroups)
{
    options->TableCompareOptions()->SetIgnoreFillFactors(com::WordTrue);
    options->TableCompareOptions()->SetIgnoreFileGroups(com::WordTrue);
    addIndex("IX", itIndex, {"A"}, [](ISQLIndex *i) {
        i->SetFillFactor(80);
        i->SetIndexGroup("FG");
    });
    addIndex("XS", itXML, {"Doc"}, [](ISQLIndex *i) {
        i->SetXMLPrimaryIndex("XP");
        i->SetXMLSecondaryType("PATH");
        i->SetFillFactor(70);
    });
    // An empty key name and column list skip nothing. With 80, 70 and FG ignored, the WITH and ON
    // [FG] clauses vanish altogether.
    EXPECT_SAME_TEXT(recreate("", ""), "CREATE INDEX [IX] ON [dbo].[T] ([A])\r\n"
                                       "CREATE XML INDEX [XS] ON [dbo].[T] ([Doc]) USING XML INDEX  [XP] FOR PATH");
}

// The data update's restore step reaches this scripter's statements.
TEST_F(DataUpdate2008Test, TheBaseStepIsReplaced)
{
    addIndex("IX", itIndex, {"A"});
    QString script;
    // The call goes through the base type on purpose: only a true override of the base's virtual
    // step brings the 2008 statement here.
    ScripterBase &base = *scripter;
    EXPECT_TRUE(base.CreateIndexesAndConstraintsForTables(table.get(), "PK", "[ID]", script));
    EXPECT_SAME_TEXT(script, "CREATE INDEX [IX] ON [dbo].[T] ([A])");
}

// A failing unattended run: this server's flag is given back.
TEST_F(DataUpdate2008Test, UnattendedRunGivesItsFlagBackAfterAFailure)
{
    // Both flags must be clear beforehand, or finding them clear after the run would not show that
    // the run gave them back.
    ASSERT_FALSE(CommandLineMode);
    ASSERT_FALSE(tamzo::CommandLineMode);
    // The null arguments make the run fail early enough to need nothing else set up; it returns
    // false and leaves exactly one report.
    EXPECT_FALSE(scripter->ExecuteCommandLineDataUpdateScript(nullptr, nullptr, nullptr, 7, 1, QVariant()));
    EXPECT_FALSE(CommandLineMode);
    EXPECT_FALSE(tamzo::CommandLineMode);
    EXPECT_EQ(reports().size(), 1);
}

} // namespace
} // namespace tamzo::script::testing
