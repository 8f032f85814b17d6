// Foreign keys, indexes, constraints and triggers around a data update:
// the statements of one table, their reports, and the walk over the data
// comparison's tables run through the loader.

#include "scripttestsupport.h"

#include "tamzoconstants.h"

#include <functional>

namespace tamzo::script::testing {

namespace {

// Checks the statements a scripter builds for foreign keys, indexes, constraints and triggers
// around a data update. The fixture fills in-memory tables through its add helpers; a test then
// calls one table step and compares the returned flag, the script text and the collected reports.
// The derived walk fixture reuses the same tables and helpers, wraps them in a data comparison and
// also checks which statements reach the recorded source, and in what order. Reports pile up
// across calls within a test unless the log is cleared, so expected counts cover everything called
// so far.
class KeysTest : public ScriptTest
{
protected:
    // The base set-up runs first because the helpers below depend on its events and options. The
    // names carry a closing bracket and an apostrophe on purpose: dbo.Or]ders has to appear as
    // [dbo].[Or]]ders] in statements, but unescaped in reports.
    void SetUp() override
    {
        ScriptTest::SetUp();
        table = newTable("dbo", "Or]ders");
        customers = newTable("sales", "Cust'omers");
        parent = newTable("dbo", "Parent");
    }

    // The key is handed back after it has joined the table, so callers set actions and flags on it
    // afterwards. Referenced may be null, which stands for a referenced table that is not loaded:
    // FK_Gone uses this to make the table steps fail.
    ComPtr<IForeignKey> addForeignKey(ITable *Table, const QString &Name, const QStringList &Columns,
                                      ITable *Referenced, const QStringList &References)
    {
        ComPtr<IForeignKey> key = CoSQLForeignKey::Create<IForeignKey>();
        key->Initialise(events->asEvents());
        key->SetKeyName(Name);
        int index = 0;
        for (const QString &c : Columns)
            key->Columns()->Add(newKeyColumn(c).get(), index);
        for (const QString &c : References)
            key->References()->Add(newKeyColumn(c).get(), index);
        key->SetTable(Table);
        key->SetRefTable(Referenced);
        Table->ForeignKeys()->Add(key.get(), index);
        return key;
    }

    // Only the index named as a statistic passes the last argument. The position of a name in
    // Columns matters to tests that match the comparison key by its column list.
    ComPtr<IIndex> addIndex(ITable *Table, const QString &Name, int Type, const QStringList &Columns,
                            bool Statistic = false)
    {
        ComPtr<IIndex> index = CoSQLIndex::Create<IIndex>();
        index->Initialise(events->asEvents());
        index->SetIndexName(Name);
        index->SetIndexType(Type);
        index->SetStatistic(Statistic ? com::WordTrue : com::WordFalse);
        int at = 0;
        for (const QString &c : Columns)
            index->Columns()->Add(newKeyColumn(c).get(), at);
        Table->Indexes()->Add(index.get(), at);
        return index;
    }

    // Unlike the other helpers this one takes no table and adds to the fixture's own table. Check
    // constraints pass an empty column list, unique ones name their columns.
    ComPtr<IConstraint> addConstraint(const QString &Name, int Type, const QStringList &Columns, bool NotTrusted,
                                      bool Disabled)
    {
        ComPtr<IConstraint> constraint = CoSQLConstraint::Create<IConstraint>();
        constraint->Initialise(events->asEvents());
        constraint->SetConstraintName(Name);
        constraint->SetConstraintType(Type);
        constraint->SetNotTrusted(NotTrusted ? com::WordTrue : com::WordFalse);
        constraint->SetDisabled(Disabled ? com::WordTrue : com::WordFalse);
        int at = 0;
        for (const QString &c : Columns)
            constraint->Columns()->Add(newKeyColumn(c).get(), at);
        table->Constraints()->Add(constraint.get(), at);
        return constraint;
    }

    // The local pointer lets go on return, so the table's trigger list is what keeps the trigger
    // for the test.
    void addTrigger(ITable *Table, const QString &Name, bool Enabled)
    {
        ComPtr<ITrigger> trigger = CoSQLTrigger::Create<ITrigger>();
        trigger->Initialise(events->asEvents(), options.get());
        trigger->SetName(Name);
        trigger->SetEnabled(Enabled ? com::WordTrue : com::WordFalse);
        int at = 0;
        Table->Triggers()->Add(trigger.get(), at);
    }

    // The foreign keys of the golden files, and one whose name holds a
    // line break.
    void addForeignKeys()
    {
        const ComPtr<IForeignKey> cust = addForeignKey(table.get(), "FK_Cust", {"CustId"}, customers.get(), {"Id"});
        cust->SetUpdateAction(raCascade);
        cust->SetDeleteAction(raSetNull);
        cust->SetNotReplicated(com::WordTrue);
        // Disabled although its referenced table is present, so the flag alone decides how it is
        // treated.
        addForeignKey(table.get(), "FK_Off", {"X"}, parent.get(), {"X"})->SetDisabled(com::WordTrue);
        // Has no referenced table, just like FK_Gone in the failure test, yet both steps are
        // expected to succeed with this key present. The difference between the two is the
        // not-trusted flag.
        addForeignKey(table.get(), "FK_Loose", {"Y"}, nullptr, {"Y"})->SetNotTrusted(com::WordTrue);
        // Two columns on each side, so the column lists need a separator and must keep their
        // order.
        const ComPtr<IForeignKey> plain = addForeignKey(table.get(), "FK_Plain", {"A", "B"}, parent.get(), {"A", "B"});
        plain->SetUpdateAction(raSetDefault);
        plain->SetDeleteAction(raCascade);
        addForeignKey(table.get(), "FK_Bad\r\nDROP TABLE x", {"Z"}, parent.get(), {"Z"});
    }

    // The indexes and constraints of the golden files, processed from the
    // last to the first.
    void addIndexesAndConstraints()
    {
        // The test passes pk_orders and [id], which differ from this name and column in case
        // alone; the key is recognised only if case is ignored.
        addIndex(table.get(), "PK_Orders", itPrimary, {"Id"});
        addIndex(table.get(), "IX_Stat", itIndex, {"Name"}, true);
        addIndex(table.get(), "UX_Code", itIndex, {"Code"});
        addIndex(table.get(), "PK_Alt", itPrimary, {"Alt"});
        // Its name is unlike the key's, but its column equals [id] apart from case, so it is the
        // candidate for the match by columns.
        addIndex(table.get(), "IX_Key", itIndex, {"ID"});
        addIndex(table.get(), "IX_Quote'd", itIndex, {"Name"});
        // A lone line feed here, where FK_Bad has a carriage return and line feed; in the reports
        // either one shows up as a single blank.
        addIndex(table.get(), "IX_Bad\nx", itIndex, {"Name"});
        addConstraint("CK_On", ctCheck, {}, false, false);
        // Disabled and not trusted at once, while CK_Loose is not trusted but enabled, so the two
        // flags can be told apart.
        addConstraint("CK_Off", ctCheck, {}, true, true);
        addConstraint("CK_Loose", ctCheck, {}, true, false);
        addConstraint("UQ_Key", ctUnique, {"Id"}, false, false);
        addConstraint("UQ_Name", ctUnique, {"Name"}, false, false);
    }

    // The table the steps are run on; customers and parent serve as targets of its foreign keys.
    ComPtr<ITable> table;
    ComPtr<ITable> customers;
    ComPtr<ITable> parent;
};

// Adds the closing line break that a built foreign key or index script lacks, for comparison with
// a golden file. The trigger scripts are compared without it, as their expected text is written
// out in the test.
QString lines(const QString &Script)
{
    return Script + QStringLiteral("\r\n");
}

// Common tail of the reports about names with line breaks. The caller puts the step's own prefix
// and the object's full name in front of it.
const char *const kLeftOut = " is left as it is, a name it uses holds a line break";

// Disabled keys are left alone; a key whose name holds a line break is
// left out of both scripts and reported once.
TEST_F(KeysTest, ForeignKeys)
{
    addForeignKeys();
    // Starts with unrelated text, so a step that appended to its argument instead of replacing it
    // would show up in the comparison.
    QString script = QStringLiteral("stale");
    EXPECT_TRUE(scripter->DropForeignKeysForTables(table.get(), script));
    EXPECT_SAME_TEXT(lines(script), golden("foreign_keys_drop.sql"));
    EXPECT_EQ(reports(), QStringList{QStringLiteral("-150|Cannot Drop Foreignkeys: the foreign key "
                                                    "dbo.Or]ders.FK_Bad DROP TABLE x") +
                                     QLatin1String(kLeftOut)});
    EXPECT_TRUE(scripter->CreateForeignKeysForTables(table.get(), script));
    EXPECT_SAME_TEXT(lines(script), golden("foreign_keys_restore.sql"));
    // The log was not cleared after the drop, so a count of one means that the create step left
    // FK_Bad out without reporting it again.
    EXPECT_EQ(reports().size(), 1);
}

// The comparison key index (by name or by columns) and statistics stay;
// server type 1 drops an index by its three-part name.
TEST_F(KeysTest, IndexesAndConstraints)
{
    addIndexesAndConstraints();
    const struct
    {
        int serverType;
        const char *golden;
    } rows[] = {{stSQLServer2005, "indexes_drop_2005.sql"},
                {stSQLServer2008, "indexes_drop_2005.sql"},
                {stSQLServer, "indexes_drop_2000.sql"}};
    // The indexes are added once and the table stays the same for all rows; just the server type
    // changes. Each pass reports IX_Bad anew, which gives the three equal reports checked after
    // the loop.
    for (const auto &row : rows) {
        setServerType(row.serverType);
        QString script;
        EXPECT_TRUE(scripter->DropIndexesAndConstraintsForTables(table.get(), "pk_orders", "[id]", script));
        EXPECT_SAME_TEXT(lines(script), golden(row.golden));
    }
    EXPECT_EQ(reports(), QStringList(3, QStringLiteral("-150|Error in DropIndexesAndConstraintsForTables: the index "
                                                       "dbo.Or]ders.IX_Bad x") +
                                            QLatin1String(kLeftOut)));
}

// A key column text brackets names with or without their "]" doubled.
TEST_F(KeysTest, ComparisonKeyByItsColumns)
{
    addIndex(table.get(), "IX_Odd", itIndex, {"Co]de", "Line"});
    // Shares the column Line with the key but lacks Co]de. A partial match does not make it the
    // comparison key, so it is the one index dropped.
    addIndex(table.get(), "IX_Other", itIndex, {"Line"});
    for (const char *keyColumns : {"[Co]de], [Line]", "[Co]]de], [Line]"}) {
        QString script;
        // No index is called PK, so IX_Odd can be spared only through its columns.
        EXPECT_TRUE(scripter->DropIndexesAndConstraintsForTables(table.get(), "PK", keyColumns, script));
        EXPECT_SAME_TEXT(script, "IF EXISTS (SELECT name FROM sysindexes WHERE name = N'IX_Other' AND id = "
                                 "OBJECT_ID(N'[dbo].[Or]]ders]')) DROP INDEX "
                                 "[IX_Other] ON [dbo].[Or]]ders]");
    }
}

// Enabled triggers only; a line end before every trigger once the script
// holds something, so a disabled one between two leaves an empty line.
TEST_F(KeysTest, Triggers)
{
    addTrigger(table.get(), "TR_Off", false);
    addTrigger(table.get(), "TR_A", true);
    addTrigger(table.get(), "TR_B", false);
    addTrigger(table.get(), "TR_C", true);
    addTrigger(table.get(), "TR_Bad\r\nGO", true);
    QString script;
    EXPECT_TRUE(scripter->DropTriggersForTables(table.get(), script));
    // TR_Off finds the script empty and adds nothing; TR_A adds its statement; TR_B adds just a
    // line end; TR_C adds a line end and its statement; TR_Bad adds the last line end and is then
    // left out. That makes two line ends between the statements and one at the close.
    EXPECT_SAME_TEXT(script, "ALTER TABLE [dbo].[Or]]ders] DISABLE TRIGGER [TR_A]\r\n\r\n"
                             "ALTER TABLE [dbo].[Or]]ders] DISABLE TRIGGER [TR_C]\r\n");
    EXPECT_EQ(reports(), QStringList{QStringLiteral("-150|Error in DropTriggersForTables: the trigger "
                                                    "dbo.Or]ders.TR_Bad GO") +
                                     QLatin1String(kLeftOut)});
    // The script still holds the DISABLE statements, and the expected text has none of them: the
    // step replaces what it is given.
    EXPECT_TRUE(scripter->EnableTriggersForTables(table.get(), script));
    EXPECT_SAME_TEXT(script, "ALTER TABLE [dbo].[Or]]ders] ENABLE TRIGGER [TR_A]\r\n\r\n"
                             "ALTER TABLE [dbo].[Or]]ders] ENABLE TRIGGER [TR_C]\r\n");
}

// Each failing step returns false and leaves exactly one report. The drop steps report under -150
// with the reason run into the same text; the restoring steps report under -15 and put the reason
// after a second bar.
TEST_F(KeysTest, FailuresOfTheTableSteps)
{
    // Neither disabled nor marked as not trusted, so the missing referenced table stops both
    // foreign key steps.
    addForeignKey(table.get(), "FK_Gone", {"X"}, nullptr, {"X"});
    const struct
    {
        std::function<bool(TestScripter &, QString &)> call;
        const char *report;
    } rows[] = {
        {[&](TestScripter &s, QString &script) { return s.DropForeignKeysForTables(table.get(), script); },
         "-150|Cannot Drop ForeignkeysThe referenced table of foreign key [FK_Gone] is not loaded"},
        {[&](TestScripter &s, QString &script) { return s.CreateForeignKeysForTables(table.get(), script); },
         "-15|Cannot Create Foreign Keys##Cannot recreate foreign keys at this time, run schema compare to ensure "
         "your target is correct.|The referenced table of foreign key [FK_Gone] is not loaded"},
        {[](TestScripter &s, QString &script) {
             return s.DropIndexesAndConstraintsForTables(nullptr, "PK", "[Id]", script);
         },
         "-150|Error in DropIndexesAndConstraintsForTables: Table not assigned"},
        {[](TestScripter &s, QString &script) { return s.DropTriggersForTables(nullptr, script); },
         "-150|Error in DropTriggersForTables: Table not assigned"},
        {[](TestScripter &s, QString &script) { return s.EnableTriggersForTables(nullptr, script); },
         "-15|Cannot Enable Triggers##Cannot enable triggers at this time.|Table not assigned"},
    };
    for (const auto &row : rows) {
        // Without clearing, the reports of earlier rows would still be in the list and the
        // comparison with a single report would fail from the second row on.
        events->clearLog();
        QString script;
        EXPECT_FALSE(row.call(*scripter, script)) << row.report;
        EXPECT_EQ(reports(), QStringList{QString::fromUtf8(row.report)});
    }
}

// ---- the walk over the data comparison's tables, run through the loader ----

namespace {

// Two tables of a data comparison: [dbo].[Orders] (foreign keys FK_A and
// FK_B, index IX_1, trigger TR_1; A is updated, every kind handled) and
// [sales].[Lines] (trigger TR_3; B is updated, triggers only); a third
// item without selected rows is passed over.
class WalkTest : public KeysTest
{
protected:
    // Builds the tables first, then one comparison item per table, and attaches the comparison to
    // the scripter last. The one loader serves both sides of the comparison.
    void SetUp() override
    {
        KeysTest::SetUp();
        orders = newTable("dbo", "Orders");
        orderLines = newTable("sales", "Lines");
        skipped = newTable("dbo", "Skipped");
        addForeignKey(orders.get(), "FK_A", {"P"}, parent.get(), {"Id"});
        addForeignKey(orders.get(), "FK_B", {"Q"}, parent.get(), {"Id"});
        addIndex(orders.get(), "IX_1", itIndex, {"X"});
        addTrigger(orders.get(), "TR_1", true);
        addTrigger(orderLines.get(), "TR_3", true);
        // Gives the passed-over table something to script, so an item handled by mistake would add
        // a statement to the trigger text.
        addTrigger(skipped.get(), "TR_X", true);

        dataCompare = CoDataCompare::Create();
        dataCompare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, loader.get(),
                                loader.get());
        const ComPtr<IDataCompareItem> first = newItem(orders.get(), nullptr, mvLeft);
        first->SetModifiedSelected(com::WordTrue);
        first->SetDisableForeignKeys(com::WordTrue);
        first->SetDisableIndexesAndConstraints(com::WordTrue);
        first->SetDisableTriggers(com::WordTrue);
        // Names the comparison key. IX_1 is a different index and is therefore dropped.
        first->SetIndexName("PK_Orders");
        const ComPtr<IDataCompareItem> none = newItem(skipped.get(), skipped.get(), mvLeft);
        // Triggers are requested here as well; what keeps this item out is that neither its
        // modified nor its added rows are selected.
        none->SetDisableTriggers(com::WordTrue);
        const ComPtr<IDataCompareItem> second = newItem(nullptr, orderLines.get(), mvRight);
        // Added rows are selected here and modified rows on the first item: either kind is enough
        // for the walk to handle a table.
        second->SetAddedSelected(com::WordTrue);
        second->SetDisableTriggers(com::WordTrue);
        int at = 0;
        // The item to pass over stands in the middle, so the walk has to continue beyond it to
        // reach the second table.
        for (const ComPtr<IDataCompareItem> &item : {first, none, second})
            dataCompare->ComparisonList()->Add(item.get(), at);
        scripter->setDataCompare(dataCompare.get());
    }

    // Detaches the comparison from the scripter before letting go of it, and leaves the base
    // tear-down for last because the scripter is still needed here.
    void TearDown() override
    {
        scripter->setDataCompare(nullptr);
        dataCompare = nullptr;
        KeysTest::TearDown();
    }

    // Answers every statement of the walk.
    void recordStatements(const QStringList &Failing = {})
    {
        // Answers are recorded for both directions, so one call serves drop and restore tests
        // alike. Failing is matched on the full statement text; an entry that differs from the
        // lists in any character has no effect.
        for (const QString &statement : dropStatements() + restoreStatements()) {
            if (Failing.contains(statement))
                source->addError(statement, 547, "The ALTER TABLE statement conflicted with the FOREIGN KEY "
                                                 "constraint \"FK_B\".");
            else
                source->addRowCount(statement, 0);
        }
    }

    // Ordered by kind and only then by table: foreign keys at 0 and 1, the index at 2, triggers at
    // 3 and 4. The tests slice the list by these positions, so a new statement shifts them.
    static QStringList dropStatements()
    {
        return {"ALTER TABLE [dbo].[Orders] DROP CONSTRAINT [FK_A]",
                "ALTER TABLE [dbo].[Orders] DROP CONSTRAINT [FK_B]",
                "IF EXISTS (SELECT name FROM sysindexes WHERE name = N'IX_1' AND id = OBJECT_ID(N'[dbo].[Orders]')) "
                "DROP INDEX [IX_1] ON [dbo].[Orders]",
                "ALTER TABLE [dbo].[Orders] DISABLE TRIGGER [TR_1]",
                "ALTER TABLE [sales].[Lines] DISABLE TRIGGER [TR_3]"};
    }

    // Foreign keys are at 0 and 1, triggers at 2 and 3. There is no index line, in keeping with
    // the empty constraints text the restore test expects.
    static QStringList restoreStatements()
    {
        return {"ALTER TABLE [dbo].[Orders] ADD CONSTRAINT [FK_A] FOREIGN KEY ([P]) REFERENCES [dbo].[Parent] ([Id])",
                "ALTER TABLE [dbo].[Orders] ADD CONSTRAINT [FK_B] FOREIGN KEY ([Q]) REFERENCES [dbo].[Parent] ([Id])",
                "ALTER TABLE [dbo].[Orders] ENABLE TRIGGER [TR_1]",
                "ALTER TABLE [sales].[Lines] ENABLE TRIGGER [TR_3]"};
    }

    ComPtr<ITable> orders;
    ComPtr<ITable> orderLines;
    ComPtr<ITable> skipped;
    ComPtr<IDataCompare> dataCompare;
};

} // namespace

// The drop runs statement by statement, without a transaction around them.
TEST_F(WalkTest, DropBuildsAndRunsEachStatementOnItsOwn)
{
    recordStatements();
    QString keys;
    QString constraints;
    QString triggers;
    // With false as the last argument the three texts are built and nothing is sent, as the empty
    // log shows; the same call with true runs them.
    EXPECT_TRUE(scripter->DropIndexesAndTriggers(false, keys, constraints, triggers, false));
    EXPECT_TRUE(source->log().isEmpty());
    EXPECT_SAME_TEXT(keys, dropStatements().mid(0, 2).join("\r\n"));
    EXPECT_SAME_TEXT(constraints, dropStatements().at(2));
    EXPECT_SAME_TEXT(triggers, dropStatements().mid(3).join("\r\n"));

    EXPECT_TRUE(scripter->DropIndexesAndTriggers(false, keys, constraints, triggers, true));
    // The log must equal the list exactly, so any extra statement, such as one opening a
    // transaction, would fail the test.
    EXPECT_EQ(fixtureLog(), dropStatements());
    EXPECT_TRUE(warningMessages().isEmpty());
    EXPECT_TRUE(reports().isEmpty());
}

// A failed restore line is one warning; the lines before it stay applied
// and the rest still run. Indexes and constraints come back before the
// foreign keys that may reference them.
TEST_F(WalkTest, AFailedRestoreLineLeavesTheOthersApplied)
{
    // Position 1 is FK_B, so one line precedes the failure and two trigger lines follow it.
    recordStatements({restoreStatements().at(1)});
    QString keys;
    QString constraints;
    QString triggers;
    EXPECT_TRUE(scripter->RecreateIndexesAndTriggers(false, keys, constraints, triggers, false));
    // The statements run although the last argument is false, unlike in DropIndexesAndTriggers,
    // where false means build only. Do not carry the meaning of that argument from one method to
    // the other.
    EXPECT_EQ(fixtureLog(), restoreStatements());
    // The step's title and the server's message are joined without a separator. The failure
    // appears as a warning only: the call still returns true and no report is made.
    EXPECT_EQ(warningMessages(), QStringList{"Enable Foreign KeysThe ALTER TABLE statement conflicted with the "
                                             "FOREIGN KEY constraint \"FK_B\"."});
    EXPECT_TRUE(reports().isEmpty());

    // Writing a script file: built, not run.
    source->clearLog();
    scripter->DontExecScript = true;
    EXPECT_TRUE(scripter->RecreateIndexesAndTriggers(false, keys, constraints, triggers, true));
    EXPECT_TRUE(source->log().isEmpty());
    // The strings still held the first call's text; finding each key once shows that the texts are
    // built afresh.
    EXPECT_SAME_TEXT(keys, restoreStatements().mid(0, 2).join("\r\n"));
    EXPECT_EQ(constraints, QString());
}

// A table step that fails stops the walk before anything runs.
TEST_F(WalkTest, AFailedTableStepStopsTheWalk)
{
    recordStatements();
    // Added after FK_A and FK_B, so the failure comes when two keys have already been passed. The
    // empty log shows that nothing is run until building has succeeded.
    addForeignKey(orders.get(), "FK_Gone", {"R"}, nullptr, {"Id"});
    QString keys;
    QString constraints;
    QString triggers;
    EXPECT_FALSE(scripter->DropIndexesAndTriggers(false, keys, constraints, triggers, true));
    EXPECT_TRUE(source->log().isEmpty());
    EXPECT_EQ(reports(), QStringList{"-150|Cannot Drop ForeignkeysThe referenced table of foreign key [FK_Gone] is "
                                     "not loaded"});

    scripter->setDataCompare(nullptr);
    EXPECT_FALSE(scripter->DropIndexesAndTriggers(false, keys, constraints, triggers, true));
    // Looks at the last report only, since the one about FK_Gone is still in the log.
    EXPECT_EQ(reports().last(), QStringLiteral("0|Error in DropIndexesAndTriggers: Internal error, Data Compare not "
                                               "defined"));
}

} // namespace

} // namespace tamzo::script::testing
