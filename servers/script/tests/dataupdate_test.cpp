// The data update run against the database, over the recorded-result
// fixture: a transaction per table, the row statements in bulk batches or
// one by one, each under its own savepoint; a failed batch retried row by
// row; the four answers to a failed row; a transaction the server ended;
// failures that must not pass as success; the bulk switch and the
// unattended run.

#include "datatables.h"

#include "sql2005load.h"
#include "tamzoconstants.h"

#include "dataaccess/datatypes.h"

namespace tamzo::script::testing {

namespace {

const QString kDuplicate = QStringLiteral("Violation of PRIMARY KEY constraint 'PK'. Cannot insert duplicate key.");

class RunTest : public DataUpdateTest
{
protected:
    bool run(ILoad *Load = nullptr)
    {
        return scripter->ExecuteDataUpdateScript(order.get(), dataCompare.get(), Load ? Load : loader.get(), 0, mvLeft,
                                                 false);
    }

    // Three tables of database A made to match B, and one entry without
    // selected rows:
    //   [sales].[Lines]    two rows only in A, deleted
    //   [dbo].[Idle]       nothing selected: no transaction
    //   [dbo].[Customers]  two rows only in B inserted (identity), one not selected
    //   [dbo].[Or]ders]    two modified pairs: one updated, one whose identity
    //                      value changed, deleted and written again
    // Answers lines (each row's statement) and gives the items.
    struct Tables
    {
        ComPtr<IDataCompareItem> lines, idle, customers, orders;
        QStringList deletes, inserts, updates;
    };
    Tables threeTables()
    {
        const ColumnSpec id{"Id", "int", data::adInteger};
        Tables t;
        t.lines = addTable("sales", "Lines", {id, {"Qty", "int", data::adInteger}},
                           {{1, {1, 5}}, {1, {2, QVariant()}}});
        t.idle = addTable("dbo", "Idle", {id}, {{2, {7}}});
        t.idle->SetAddedSelected(com::WordFalse);
        t.customers = addTable("dbo", "Customers", {{"Id", "int", data::adInteger, true}, {"Name", "nvarchar", data::adVarWChar}},
                               {{2, {1, "Ann"}}, {2, {2, "O'Brien"}}, {2, {3, "Cy"}, {}, false}});
        t.orders = addTable("dbo", "Or]ders",
                            {{"Code", "int", data::adInteger}, {"Id", "int", data::adInteger, true},
                             {"Note", "varchar", data::adVarChar}},
                            {{3, {1, 10, "old"}, {2}}, {4, {1, 10, "new"}, {2}},
                             {3, {2, 11, "x"}, {1, 2}}, {4, {2, 12, "y"}, {1, 2}}});
        addEntry(t.lines.get(), utMissing);
        addEntry(t.idle.get(), utAdded);
        addEntry(t.customers.get(), utAdded);
        addEntry(t.orders.get(), utModified);
        const QString lines = QStringLiteral("[sales].[Lines]");
        const QString customers = QStringLiteral("[dbo].[Customers]");
        const QString orders = QStringLiteral("[dbo].[Or]]ders]");
        t.deletes = QStringList{checked("DELETE FROM [sales].[Lines] WHERE [Id] = 1", "DELETE", lines, "[Id] = 1"),
                                checked("DELETE FROM [sales].[Lines] WHERE [Id] = 2", "DELETE", lines, "[Id] = 2")};
        t.inserts = QStringList{
            checked("INSERT INTO [dbo].[Customers] ([Id], [Name]) VALUES (1, N'Ann')", "INSERT", customers, "[Id] = 1"),
            checked("INSERT INTO [dbo].[Customers] ([Id], [Name]) VALUES (2, N'O''Brien')", "INSERT", customers,
                    "[Id] = 2")};
        t.updates = QStringList{
            checked("UPDATE [dbo].[Or]]ders] SET [Note] = 'new' WHERE [Code] = 1", "UPDATE", orders, "[Code] = 1"),
            checked("DELETE FROM [dbo].[Or]]ders] WHERE [Code] = 2", "DELETE", orders, "[Code] = 2") +
                checked("INSERT INTO [dbo].[Or]]ders] ([Code], [Id], [Note]) VALUES (2, 12, 'y')", "INSERT", orders,
                        "[Code] = 2")};
        return t;
    }

    // Table A: three rows only in B, the second and third refused; table
    // B: one row. Each statement goes alone (bulk switched off).
    QStringList twoTablesRowByRow(ComPtr<IDataCompareItem> &A, ComPtr<IDataCompareItem> &B)
    {
        setBulkSwitch(true, true);
        const QList<ColumnSpec> columns{{"Id", "int", data::adInteger}};
        A = addTable("dbo", "A", columns, {{2, {1}}, {2, {2}}, {2, {3}}});
        B = addTable("dbo", "B", columns, {{2, {1}}});
        addEntry(A.get(), utAdded);
        addEntry(B.get(), utAdded);
        return {unit(insertInto("A", 1), true), unit(insertInto("A", 2), false, kDuplicate),
                unit(insertInto("A", 3), false, kDuplicate), unit(insertInto("B", 1), true)};
    }

    // The insert of the row Id into [dbo].[Table] as a run sends it.
    static QString insertInto(const char *Table, int Id)
    {
        const QString table = QStringLiteral("[dbo].[%1]").arg(QLatin1String(Table));
        return checked(QStringLiteral("INSERT INTO %1 ([Id]) VALUES (%2)").arg(table).arg(Id), "INSERT", table,
                       QStringLiteral("[Id] = %1").arg(Id));
    }
};

// What undoing a failed unit sends.
const QStringList kUndo{"SELECT @@TRANCOUNT", "ROLLBACK TRANSACTION TamzoUnit"};

// Bulk batches: each table in its own transaction, one batch per table
// under a savepoint, identity inserts around the tables that need them;
// with the bulk switch fully set every row's statement is a unit of its
// own (an identity change's DELETE and INSERT together).
TEST_F(RunTest, EachTableInItsOwnTransaction)
{
    const struct
    {
        bool key;
        bool value;
        bool bulk;
    } rows[] = {{false, false, true}, {true, false, true}, {false, true, true}, {true, true, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(::testing::Message() << "key " << row.key << " value " << row.value);
        source->clearLog();
        events->clearLog();
        setBulkSwitch(row.key, row.value);
        order->Clear();
        const Tables t = threeTables();
        const QString customersOn = statement("SET IDENTITY_INSERT [dbo].[Customers] ON");
        const QString customersOff = statement("SET IDENTITY_INSERT [dbo].[Customers] OFF");
        const QString ordersOn = statement("SET IDENTITY_INSERT [dbo].[Or]]ders] ON");
        const QString ordersOff = statement("SET IDENTITY_INSERT [dbo].[Or]]ders] OFF");
        const auto units = [&](const QStringList &statements) {
            if (row.bulk)
                return QStringList{unit(statements.join(QString()), true)};
            QStringList sent;
            for (const QString &s : statements)
                sent << unit(s, sent.isEmpty());
            return sent;
        };
        const QStringList expected = runStart() + QStringList{"BEGIN"} + units(t.deletes) +
                                     QStringList{"COMMIT", "BEGIN", customersOn} + units(t.inserts) +
                                     QStringList{customersOff, "COMMIT", "BEGIN", ordersOn} + units(t.updates) +
                                     QStringList{ordersOff, "COMMIT"};

        EXPECT_TRUE(run());
        EXPECT_EQ(fixtureLog(), expected);
        EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
        for (const auto &item : {t.lines, t.customers, t.orders})
            EXPECT_TRUE(item->Updated());
        EXPECT_FALSE(t.idle->Updated());
        EXPECT_EQ(t.customers->AddedSkipped(), 1);
        EXPECT_EQ(t.customers->AddedErrors(), 0);
        const QString note = row.bulk ? QStringLiteral(" with Bulk Scripts ") : QStringLiteral(" without Bulk Scripts ");
        EXPECT_TRUE(progressTexts().contains(QStringLiteral("Preparing Insert script for [dbo].[Customers]") + note));
        EXPECT_EQ(progressTexts().contains(QStringLiteral("Sending final script for [dbo].[Customers]")), row.bulk);
    }
}

// The second batch fails: undone to its savepoint, and on "Retry Script
// Individually" its rows and the later ones go one by one, while the
// first batch stays applied; a row that fails then is shown and counted.
TEST_F(RunTest, AFailedBatchIsRetriedRowByRow)
{
    QList<FileRow> rows;
    QStringList inserts;
    for (int id = 1; id <= 803; ++id) {
        rows << FileRow{2, {id, QStringLiteral("N%1").arg(id)}};
        inserts << checked(QStringLiteral("INSERT INTO [dbo].[Big] ([Id], [Name]) VALUES (%1, N'N%1')").arg(id), "INSERT",
                           "[dbo].[Big]", QStringLiteral("[Id] = %1").arg(id));
    }
    const ComPtr<IDataCompareItem> big =
        addTable("dbo", "Big", {{"Id", "int", data::adInteger}, {"Name", "nvarchar", data::adVarWChar}}, rows);
    addEntry(big.get(), utAdded);

    QStringList expected = runStart();
    expected << "BEGIN" << unit(inserts.mid(0, 400).join(QString()), true)
             << unit(inserts.mid(400, 400).join(QString()), false, kDuplicate) << kUndo;
    for (int i = 400; i < 803; ++i) {
        expected << unit(inserts.at(i), false, i == 449 ? kDuplicate : QString());
        if (i == 449)
            expected << kUndo;
    }
    expected << "COMMIT";

    EXPECT_FALSE(run()) << "a row failed";
    EXPECT_EQ(fixtureLog(), expected);
    const auto dialogs = events->callsOf(EventsMember::ShowRespMsgDialog);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].args.mid(0, 3),
              (QStringList{"Bulk Script Error", "Bulk update script failed on [dbo].[Big]",
                           "Would you like to retry the script running each item individually so you can trace "
                           "the error?|" +
                               kDuplicate}));
    EXPECT_EQ(dialogs[0].args.value(6), QStringLiteral("Retry Script Individually|Abort this Script|Cancel Entire Process"));
    const auto errors = events->callsOf(EventsMember::DataError);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].args, (QStringList{"[dbo].[Big]", kDuplicate + "<br><br>Command: " + inserts.at(449)}));
    EXPECT_TRUE(big->Updated());
    EXPECT_EQ(big->AddedErrors(), 1);
    EXPECT_EQ(big->AddedSkipped(), 0);
}

// The other answers to a failed batch: abort this table (the next still
// runs), cancel everything.
TEST_F(RunTest, AFailedBatchAbortsItsTableOrTheRun)
{
    for (const int answer : {101, 102}) {
        SCOPED_TRACE(answer);
        source->clearLog();
        order->Clear();
        events->queueAnswer(EventsMember::ShowRespMsgDialog, answer);
        const QList<ColumnSpec> columns{{"Id", "int", data::adInteger}};
        const ComPtr<IDataCompareItem> a = addTable("dbo", "A", columns, {{2, {1}}, {2, {2}}});
        const ComPtr<IDataCompareItem> b = addTable("dbo", "B", columns, {{2, {1}}});
        addEntry(a.get(), utAdded);
        addEntry(b.get(), utAdded);
        const QString failing = unit(insertInto("A", 1) + insertInto("A", 2), true, kDuplicate);
        QStringList expected = runStart() + QStringList{"BEGIN", failing} + kUndo + QStringList{"ROLLBACK"};
        if (answer == 101)
            expected << "BEGIN" << unit(insertInto("B", 1), true) << "COMMIT";

        EXPECT_FALSE(run()) << "the rows of A failed";
        EXPECT_EQ(fixtureLog(), expected);
        EXPECT_FALSE(a->Updated());
        EXPECT_EQ(b->Updated() != com::WordFalse, answer == 101);
        EXPECT_EQ(a->AddedErrors(), 2) << "both rows were rolled back";
        EXPECT_EQ(a->AddedSkipped(), 0);
    }
}

// The data error dialog answers its buttons (100 to 103), the events
// helper the same four choices as 0 to 3: both mean the same.
TEST_F(RunTest, TheFourAnswersToAFailedRow)
{
    const struct
    {
        int answers[2];
        int dialogs;
        bool aApplied; // table A committed
        bool bRuns;
        int aErrors;
        int aSkipped;
    } rows[] = {
        {{100, 0}, 2, true, true, 2, 0},  // Continue
        {{101, 1}, 1, true, true, 2, 0},  // Ignore and Continue
        {{102, 2}, 1, false, true, 2, 1}, // Skip Table: row 1 rolled back, row 3 not reached
        {{103, 3}, 1, false, false, 2, 1}, // Cancel
    };
    for (const auto &row : rows) {
        for (const int answer : row.answers) {
            SCOPED_TRACE(answer);
            source->clearLog();
            events->clearLog();
            order->Clear();
            events->setDefaultAnswer(EventsMember::DataError, answer);
            ComPtr<IDataCompareItem> a;
            ComPtr<IDataCompareItem> b;
            const QStringList units = twoTablesRowByRow(a, b);
            QStringList expected = runStart() + QStringList{"BEGIN", units[0], units[1]} + kUndo;
            if (row.dialogs == 2 || row.aApplied)
                expected << units[2] << kUndo << "COMMIT";
            else
                expected << "ROLLBACK";
            if (row.bRuns)
                expected << "BEGIN" << units[3] << "COMMIT";

            EXPECT_FALSE(run()) << "rows were refused, whatever the answer";
            EXPECT_EQ(fixtureLog(), expected);
            EXPECT_EQ(events->count(EventsMember::DataError), row.dialogs);
            EXPECT_EQ(a->Updated() != com::WordFalse, row.aApplied);
            EXPECT_EQ(b->Updated() != com::WordFalse, row.bRuns);
            EXPECT_EQ(a->AddedErrors(), row.aErrors);
            EXPECT_EQ(a->AddedSkipped(), row.aSkipped);
        }
    }
}

// When the server has ended the table's transaction (no transaction left,
// or its savepoint cannot be rolled back to), the table has failed: no
// question, nothing more sent for it, no commit, reported; the next table
// still runs and the run answers false.
TEST_F(RunTest, ALostTransactionFailsItsTable)
{
    const struct
    {
        const char *name;
        int transactions;
        bool savepointRefused;
    } rows[] = {{"no transaction", 0, false}, {"doomed transaction", 1, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        source->clearLog();
        events->clearLog();
        order->Clear();
        answerTransactionCount(row.transactions);
        if (row.savepointRefused)
            source->addError("ROLLBACK TRANSACTION TamzoUnit", 3931, "The current transaction cannot be committed.");
        ComPtr<IDataCompareItem> a;
        ComPtr<IDataCompareItem> b;
        const QStringList units = twoTablesRowByRow(a, b);
        const QStringList undo = row.savepointRefused ? kUndo : kUndo.mid(0, 1);
        const QStringList expected = runStart() + QStringList{"BEGIN", units[0], units[1]} + undo +
                                     QStringList{"ROLLBACK", "BEGIN", units[3], "COMMIT"};

        EXPECT_FALSE(run());
        EXPECT_EQ(fixtureLog(), expected);
        EXPECT_EQ(events->count(EventsMember::DataError), 0);
        EXPECT_EQ(reports(), QStringList{"-15|Table Update Failed##The database ended the transaction of [dbo].[A] "
                                         "when a statement failed, so none of the table's changes were applied and "
                                         "nothing more was sent for it.|" +
                                         kDuplicate});
        EXPECT_FALSE(a->Updated());
        EXPECT_TRUE(b->Updated());
        EXPECT_EQ(a->AddedErrors(), 2);
        EXPECT_EQ(a->AddedSkipped(), 1);
        source->addRowCount("ROLLBACK TRANSACTION TamzoUnit", 0);
        answerTransactionCount(1);
    }
}

// Each keyed DELETE and UPDATE and each INSERT is followed by the check
// that it changed exactly one row: a row that vanished since the
// comparison (or a key no longer unique) fails that row, with its key in
// the report, and the run.
TEST_F(RunTest, AStatementThatChangesNoSingleRowFailsItsRow)
{
    const struct
    {
        const char *name;
        int status; // of the row in the data file
        int updateType;
        QString statement;
        const char *verb;
    } rows[] = {
        {"UPDATE of a row that vanished", 3, utModified, "UPDATE [dbo].[T] SET [Note] = 'new' WHERE [Id] = 7",
         "UPDATE"},
        {"DELETE of a row that vanished", 1, utMissing, "DELETE FROM [dbo].[T] WHERE [Id] = 7", "DELETE"},
        {"INSERT the server did not make", 2, utAdded, "INSERT INTO [dbo].[T] ([Id], [Note]) VALUES (7, 'new')",
         "INSERT"},
    };
    setBulkSwitch(true, true);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        source->clearLog();
        events->clearLog();
        order->Clear();
        QList<FileRow> fileRows;
        if (row.status == 3)
            fileRows << FileRow{3, {7, "old"}, {1}} << FileRow{4, {7, "new"}, {1}};
        else
            fileRows << FileRow{row.status, {7, "new"}};
        const ComPtr<IDataCompareItem> t =
            addTable("dbo", "T", {{"Id", "int", data::adInteger}, {"Note", "varchar", data::adVarChar}}, fileRows);
        addEntry(t.get(), row.updateType);
        const QString what = QLatin1String(row.verb) +
                             QStringLiteral(" changed no row or more than one: the row of [dbo].[T] where [Id] = 7");
        const QString text = checked(row.statement, row.verb, "[dbo].[T]", "[Id] = 7");
        const QString sent = unit(text, true, what);

        EXPECT_FALSE(run());
        EXPECT_EQ(fixtureLog(), (runStart() + QStringList{"BEGIN", sent} + kUndo + QStringList{"COMMIT"}));
        const auto errors = events->callsOf(EventsMember::DataError);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0].args, (QStringList{"[dbo].[T]", what + "<br><br>Command: " + text}));
        const int failed = row.updateType == utModified  ? t->ModifiedErrors()
                           : row.updateType == utMissing ? t->MissingErrors()
                                                         : t->AddedErrors();
        EXPECT_EQ(failed, 1);
    }
}

namespace {

// A scripter that makes the indexes and constraints of a table again with
// one unique constraint.
class RestoringScripter : public TestScripter
{
public:
    bool CreateIndexesAndConstraintsForTables(ITable *, const QString &, const QString &, QString &Script) override
    {
        Script = QStringLiteral("ALTER TABLE [dbo].[A] ADD CONSTRAINT [UQ_Id] UNIQUE NONCLUSTERED ([Id])");
        return true;
    }
};

} // namespace

// A table's indexes, constraints and triggers go and come back inside its
// transaction, before its commit; one that cannot be made again (duplicates
// were inserted while it was away) fails the table, whose rollback gives
// it back whole, the part included. The foreign keys come back at the end
// of the run, a key whose rows no longer hold untrusted, and the run fails.
TEST_F(RunTest, PartsComeBackInsideTheTablesTransaction)
{
    const struct
    {
        const char *name;
        bool uniqueRefused;
        bool keyRefused;
    } rows[] = {{"all restored", false, false},
                {"unique constraint refused", true, false},
                {"foreign key refused", false, true}};
    const QString drops[] = {"ALTER TABLE [dbo].[A] DROP CONSTRAINT [UQ_Id]", "ALTER TABLE [dbo].[A] DISABLE TRIGGER [TR]"};
    const QString restores[] = {"ALTER TABLE [dbo].[A] ADD CONSTRAINT [UQ_Id] UNIQUE NONCLUSTERED ([Id])",
                                "ALTER TABLE [dbo].[A] ENABLE TRIGGER [TR]"};
    const QString keyDrop = "ALTER TABLE [dbo].[A] DROP CONSTRAINT [FK_P]";
    const QString keyTest = "IF NOT EXISTS (SELECT name FROM sysobjects WHERE name = N'FK_P' AND parent_obj = "
                            "OBJECT_ID(N'[dbo].[A]')) ";
    const QString keyRestore = keyTest + "ALTER TABLE [dbo].[A] ADD CONSTRAINT [FK_P] FOREIGN KEY ([P]) REFERENCES "
                                         "[dbo].[P] ([Id])";
    const QString keyUnchecked = keyTest + "ALTER TABLE [dbo].[A] WITH NOCHECK ADD CONSTRAINT [FK_P] FOREIGN KEY "
                                           "([P]) REFERENCES [dbo].[P] ([Id])";
    const QString duplicate = "The CREATE UNIQUE INDEX statement terminated because a duplicate key was found.";
    const QString conflict = "The ALTER TABLE statement conflicted with the FOREIGN KEY constraint \"FK_P\".";
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        scripter = com::makeObject<RestoringScripter>();
        scripter->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, nullptr, nullptr,
                             warnings.get());
        scripter->setLoad(loader.get());
        warnings->ClearList();
        source->clearLog();
        events->clearLog();
        order->Clear();
        dataCompare->ComparisonList()->Clear();
        const ComPtr<IDataCompareItem> a = addTable("dbo", "A", {{"Id", "int", data::adInteger}}, {{2, {1}}, {2, {2}}});
        const ComPtr<IDataCompareItem> b = addTable("dbo", "B", {{"Id", "int", data::adInteger}}, {{2, {1}}});
        const ComPtr<ITable> target = a->LeftItem().query<ITable>();
        const ComPtr<IConstraint> unique = CoSQLConstraint::Create<IConstraint>();
        unique->Initialise(events->asEvents());
        unique->SetConstraintName("UQ_Id");
        unique->SetConstraintType(ctUnique);
        int at = 0;
        target->Constraints()->Add(unique.get(), at);
        const ComPtr<ITrigger> trigger = CoSQLTrigger::Create<ITrigger>();
        trigger->Initialise(events->asEvents(), options.get());
        trigger->SetName("TR");
        trigger->SetEnabled(com::WordTrue);
        target->Triggers()->Add(trigger.get(), at);
        const ComPtr<ITable> parent = newTable("dbo", "P");
        const ComPtr<IForeignKey> key = CoSQLForeignKey::Create<IForeignKey>();
        key->Initialise(events->asEvents());
        key->SetKeyName("FK_P");
        key->Columns()->Add(newKeyColumn("P").get(), at);
        key->References()->Add(newKeyColumn("Id").get(), at);
        key->SetTable(target.get());
        key->SetRefTable(parent.get());
        target->ForeignKeys()->Add(key.get(), at);
        a->SetDisableIndexesAndConstraints(com::WordTrue);
        a->SetDisableTriggers(com::WordTrue);
        a->SetDisableForeignKeys(com::WordTrue);
        addEntry(a.get(), utAdded);
        addEntry(b.get(), utAdded);
        for (const QString &text : {drops[0], drops[1], restores[1], keyDrop, keyUnchecked})
            statement(text);
        if (row.uniqueRefused)
            source->addError(restores[0], 1505, duplicate);
        else
            statement(restores[0]);
        if (row.keyRefused)
            source->addError(keyRestore, 547, conflict);
        else
            statement(keyRestore);
        const QString aUnit = unit(insertInto("A", 1) + insertInto("A", 2), true);
        const QString bUnit = unit(insertInto("B", 1), true);

        const bool ok = run();
        QStringList expected =
            runStart() + QStringList{keyDrop, "BEGIN", drops[0], drops[1], aUnit, restores[0], restores[1]};
        expected << (row.uniqueRefused ? "ROLLBACK" : "COMMIT");
        expected << "BEGIN" << bUnit << "COMMIT" << keyRestore;
        if (row.keyRefused)
            expected << keyUnchecked;
        EXPECT_SAME_TEXT(fixtureLog().join("\n---\n"), expected.join("\n---\n"));
        EXPECT_EQ(ok, !row.uniqueRefused && !row.keyRefused);
        EXPECT_EQ(a->Updated() != com::WordFalse, !row.uniqueRefused);
        EXPECT_TRUE(b->Updated());
        EXPECT_EQ(a->AddedErrors(), row.uniqueRefused ? 2 : 0) << "rows rolled back count as failed";
        if (row.uniqueRefused) {
            EXPECT_EQ(reports(), QStringList{"-15|Table Update Failed##An index, constraint or trigger of [dbo].[A] "
                                             "could not be made again after its rows were applied, so the table was "
                                             "rolled back and none of its changes were kept.|" +
                                             duplicate});
            EXPECT_EQ(warningMessages(), QStringList{"Enable Contraints Keys" + duplicate});
        } else if (row.keyRefused) {
            EXPECT_EQ(warningMessages(),
                      (QStringList{"Enable Foreign Keys" + conflict,
                                   "Enable Foreign KeysThe foreign key [FK_P] of [dbo].[A] was added again without "
                                   "checking the table's rows, which do not all satisfy it."}));
        } else {
            EXPECT_TRUE(warningMessages().isEmpty());
            EXPECT_TRUE(reports().isEmpty());
        }
    }
}

// An operation that fails (here identity inserts refused) reports, rolls
// its table back and fails the run; the next table still runs.
TEST_F(RunTest, AFailedOperationFailsItsTable)
{
    const ComPtr<IDataCompareItem> a =
        addTable("dbo", "A", {{"Id", "int", data::adInteger, true}}, {{2, {1}}, {2, {2}}});
    const ComPtr<IDataCompareItem> b = addTable("dbo", "B", {{"Id", "int", data::adInteger}}, {{2, {1}}});
    addEntry(a.get(), utAdded);
    addEntry(b.get(), utAdded);
    source->addError("SET IDENTITY_INSERT [dbo].[A] ON", 229, "The ALTER permission was denied on the object 'A'.");
    const QString bUnit = unit(checked("INSERT INTO [dbo].[B] ([Id]) VALUES (1)", "INSERT", "[dbo].[B]", "[Id] = 1"), true);

    EXPECT_FALSE(run());
    const QStringList expected =
        runStart() + QStringList{"BEGIN", "SET IDENTITY_INSERT [dbo].[A] ON", "ROLLBACK", "BEGIN", bUnit, "COMMIT"};
    EXPECT_EQ(fixtureLog(), expected);
    EXPECT_EQ(reports(), QStringList{"-15|Cannot Add Records##The was a problem accessing or updating your database. "
                                     "Please ensure your have sufficient rights to make changes on the target "
                                     "database.| The ALTER permission was denied on the object 'A'."});
    EXPECT_FALSE(a->Updated());
    EXPECT_EQ(a->AddedSkipped(), 2);
    EXPECT_TRUE(b->Updated());
}

namespace {

// A loader whose commits fail.
class CommitRefusingLoad : public load::TSQL2005Load
{
public:
    bool CommitTransaction() override { return false; }
};

} // namespace

// A connection that cannot be opened and a commit that fails end the run
// with false; a table whose commit failed is not updated and its rows
// count as failed. A cancel before the connection changes nothing.
TEST_F(RunTest, FailuresAreNotSuccess)
{
    ComPtr<IDataCompareItem> a;
    ComPtr<IDataCompareItem> b;
    const QStringList units = twoTablesRowByRow(a, b);

    events->queueAnswer(EventsMember::UpdateProgress, 1);
    EXPECT_TRUE(run());
    EXPECT_TRUE(source->log().isEmpty());

    source->failConnections(0, 18456, "Login failed for user 'tamzo'.", 1);
    EXPECT_FALSE(run());
    EXPECT_TRUE(fixtureLog().isEmpty());
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports()[0].startsWith("-15|SQL Server Connection Failure##"));

    source->clearLog();
    const ComPtr<ILoad> refusing = com::makeObject<CommitRefusingLoad, ILoad>();
    refusing->Initialise(events->asEvents(), options.get());
    refusing->SetConnectionString(loader->ConnectionString());
    refusing->SetServerType(stSQLServer2005);
    EXPECT_FALSE(run(refusing.get()));
    const QStringList expected =
        runStart() + QStringList{"BEGIN", units[0], units[1]} + kUndo + QStringList{units[2]} + kUndo + QStringList{"ROLLBACK"};
    EXPECT_EQ(fixtureLog(), expected);
    EXPECT_FALSE(a->Updated());
    EXPECT_EQ(a->AddedErrors(), 3) << "two refused, one not committed";
    EXPECT_FALSE(b->Updated());
    refusing->Initialise(nullptr, nullptr);
}

// The unattended run asks nothing and gives its flag back as it found it;
// the program's flag is never touched. Its refused rows are counted and
// make the run fail.
TEST_F(RunTest, UnattendedRunAsksNothing)
{
    ComPtr<IDataCompareItem> a;
    ComPtr<IDataCompareItem> b;
    twoTablesRowByRow(a, b);
    const bool program = tamzo::CommandLineMode;
    for (const bool before : {false, true}) {
        events->clearLog();
        script::CommandLineMode = before;
        const int errors = a->AddedErrors();
        EXPECT_FALSE(scripter->ExecuteCommandLineDataUpdateScript(order.get(), dataCompare.get(), loader.get(), 0,
                                                                  mvLeft, QVariant()));
        EXPECT_EQ(a->AddedErrors() - errors, 2);
        EXPECT_TRUE(b->Updated());
        EXPECT_EQ(events->count(EventsMember::UpdateProgress), 0);
        EXPECT_EQ(script::CommandLineMode, before);
        EXPECT_EQ(tamzo::CommandLineMode, program);
    }
    script::CommandLineMode = false;
}

} // namespace

} // namespace tamzo::script::testing
