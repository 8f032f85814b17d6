// The script runner over a recording loader and a scripter double: the two
// forms, the header line, the definition's range, batch ends, full-text
// sections, foreign keys, diagrams, statuses, the error list, the summary
// and the unattended run.

#include "runnertestsupport.h"

#include "tamzoconstants.h"

namespace tamzo::dialogs::testing {
namespace {

// What a guarded statement sends: the empty line before its guard and the
// statement.
QString sentOf(const QString &Statement)
{
    // The guard line itself is cut off before sending, but the three spaces that indent the
    // statement below it stay.
    return "\r\n   " + Statement;
}

// Joins the guarded blocks into one flat list of lines, ready to be used as a script body. Each
// block ends its own batch, so n statements give n batches.
QStringList guarded(const QStringList &Statements)
{
    QStringList lines;
    for (const QString &s : Statements)
        lines << guardedStatement(s);
    return lines;
}

class ScriptRunnerTest : public RunnerTest
{
};

// ---- the two forms and the header line --------------------------------------------

TEST_F(ScriptRunnerTest, BothFormsWithTheHeaderLineOrWithout)
{
    const QStringList tx = transactional("Create", "Table", "dbo.T", guarded({"CREATE TABLE [dbo].[T] (a int)"}));
    // Dropping the first line moves the mark from index 1 to 0, where the next line overwrites it.
    // The runner then has to recognise the form without it.
    QStringList noMarker = tx.mid(1); // "BEGIN TRANSACTION" now at line 1 below line 0
    noMarker[0] = "-- no header mark";
    QStringList longHeader = tx;
    // The inserts run back to front. The result starts with the two-line block comment, then "--
    // one more", then the script, so the mark moves from index 1 to 4.
    longHeader.insert(0, "-- one more");
    longHeader.insert(0, "/* and a block");
    longHeader.insert(1, "   of comment */");
    const QStringList pl = plain("Create", "User", "clerk", {"CREATE USER [clerk]", "GO"});
    // The same cut as above for the plain form: the mark lands on index 0 and is replaced.
    QStringList plainNoMarker = pl.mid(1);
    plainNoMarker[0] = "-- no header mark";

    const struct
    {
        const char *what;
        int kind;
        QString name;
        QStringList script;
        // These are the expected calls on the loader, compared with record->log. The field after
        // it holds the messages shown to the user, compared with log.lines, so the two names are
        // easily mixed up.
        QStringList log;
        QStringList calls;
    } rows[] = {
        {"transactional, mark on line 1", otTable, "dbo.T", tx,
         {"Begin", "Exec " + sentOf("CREATE TABLE [dbo].[T] (a int)"), "Commit"},
         {"Creating dbo.T Table", "dbo.T Table Added Successfully"}},
        {"transactional, no mark", otTable, "dbo.T", noMarker,
         {"Begin", "Exec " + sentOf("CREATE TABLE [dbo].[T] (a int)"), "Commit"},
         {"Creating dbo.T Table", "dbo.T Table Added Successfully"}},
        {"transactional, mark further down", otTable, "dbo.T", longHeader,
         {"Begin", "Exec " + sentOf("CREATE TABLE [dbo].[T] (a int)"), "Commit"},
         {"Creating dbo.T Table", "dbo.T Table Added Successfully"}},
        {"plain, mark on line 1", otUser, "clerk", pl, {"Exec CREATE USER [clerk]"},
         {"Creating clerk User", "clerk User Added Successfully"}},
        {"plain, no mark", otUser, "clerk", plainNoMarker, {"Exec CREATE USER [clerk]"},
         {"Creating clerk User", "clerk User Added Successfully"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // The framework has already called SetUp once for this test. Calling it again gives each
        // row an empty item list and empty records; otherwise item 0 and both logs would still be
        // those of the row before.
        SetUp();
        addItem(row.kind, row.name, row.script);
        EXPECT_TRUE(runner()->ExecuteScriptsCLV());
        EXPECT_EQ(record->log, row.log);
        EXPECT_EQ(log.lines, row.calls);
        EXPECT_EQ(statusOf(0), usCompleted);
    }
}

// ---- batch ends, guards and the definition's range ----------------------------------

TEST_F(ScriptRunnerTest, BatchEndsAndGuardsOutsideTheRange)
{
    // GO ends a batch in any letter case, but only when it stands alone at the start of its line:
    // " GO" with a space before it and "GO;" are text and stay in the batch around them.
    const QStringList body{"",  "SET ANSI_NULLS ON", "go", "SELECT 1", "Go", "SELECT 2", " GO", "SELECT 3", "GO;",
                           "GO", "IF @@ERROR <> 0", "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION", "GO", "",
                           "IF @@TRANCOUNT = 1", "   SELECT 4", "GO", "SP_RENAME N'a', N'b'", "SELECT 5", "GO"};
    addItem(otTable, "dbo.T", transactional("Update", "Table", "dbo.T", body));
    EXPECT_TRUE(runner()->ExecuteScriptsCLV());
    // The error check with its rollback and GO is never sent, nor is the empty line between it and
    // the guard, so SELECT 4 arrives without a line break in front. The SP_RENAME line goes out at
    // once as a batch of its own, without waiting for a GO, which leaves SELECT 5 for the next
    // one.
    EXPECT_EQ(record->sent(), (QStringList{"\r\nSET ANSI_NULLS ON", "SELECT 1",
                                           "SELECT 2\r\n GO\r\nSELECT 3\r\nGO;", "   SELECT 4",
                                           "SP_RENAME N'a', N'b'", "SELECT 5"}));
}

// Every control line and marker inside the definition's range reaches the
// server in the definition's batch: a definition in exec(N'...') (its
// closing quote on a line of its own after the range) and one written as
// it is, the control line first, inside and last.
TEST_F(ScriptRunnerTest, DefinitionLinesAreSentAsWritten)
{
    const QStringList controls{"GO",
                               "go",
                               "IF @@ERROR <> 0",
                               "IF @@TRANCOUNT = 1",
                               "sp_rename x",
                               "-- Adding Foreign Keys",
                               "-- Adding Full-Text Indexes",
                               "-- Dropping Full-Text Indexes",
                               "-- Finished Adding Foreign Keys"};
    for (const bool wrapped : {true, false}) {
        for (const QString &control : controls) {
            // The places 0, 1 and 2 insert the control line at index 1, 2 and 3: right after the
            // CREATE line, between the two SELECTs, and as the last line of the definition.
            for (int place = 0; place < 3; ++place) {
                SCOPED_TRACE(control.toStdString() + (wrapped ? " in exec, " : " as written, ") +
                             std::to_string(place));
                SetUp();
                QStringList definition{"CREATE PROCEDURE dbo.P AS", "SELECT 1", "SELECT 2"};
                definition.insert(place == 0 ? 1 : place == 1 ? 2 : 3, control);
                QStringList after{"GO"};
                // The wrapped form opens the literal on the definition's first line and closes it
                // after the range. The closing line must still join the same batch, because only
                // the GO behind it ends the batch.
                if (wrapped) {
                    definition[0].prepend("exec(N'");
                    after.prepend("')");
                }
                const QStringList body = QStringList{""} + definition + after +
                                         guarded({"GRANT EXECUTE ON [dbo].[P] TO [clerk]"});
                // The range starts one line below the body's start because the body opens with an
                // empty line. Its length is 4, the three lines of the procedure and the inserted
                // one; the closing quote is not counted.
                addItem(otSP, "dbo.P", transactional("Create", "Procedure", "dbo.P", body), kBodyLine + 1,
                        int(definition.size()));
                auto run = runner();
                EXPECT_TRUE(run->ExecuteScriptsCLV());
                // The last element of after is the GO, which is not sent, so it is cut off. The
                // wrapped form keeps its closing line and the other form adds nothing. The line
                // break in front is the body's empty first line.
                const QString first = "\r\n" + (definition + after.mid(0, after.size() - 1)).join("\r\n");
                EXPECT_EQ(record->sent(), (QStringList{first, sentOf("GRANT EXECUTE ON [dbo].[P] TO [clerk]")}));
                EXPECT_TRUE(run->Errors().isEmpty());
            }
        }
    }
}

// Outside the range, each control line and marker inside a literal, a
// quoted or bracketed name or a block comment across lines is text: the
// statement arrives whole and the rest of the script still runs.
TEST_F(ScriptRunnerTest, ControlLinesInsideLiteralsAndComments)
{
    const QStringList controls{"GO",
                               "IF @@ERROR <> 0",
                               "IF @@TRANCOUNT = 1",
                               "sp_rename x",
                               "-- Adding Foreign Keys",
                               "-- Adding Full-Text Indexes",
                               "-- Dropping Full-Text Indexes",
                               "-- Finished Adding Full-Text Indexes"};
    // Each container opens on one line and closes two lines later, with the control line between.
    // The doubled quotes in the default's text do not end its literal, and the inner end mark of
    // the nested comment closes only the inner level.
    const struct
    {
        const char *what;
        QString open, close;
    } containers[] = {
        {"an extended property's value", "exec sp_addextendedproperty N'MS_Description', N'first line", "last'"},
        {"a default's exec text", "exec('CREATE DEFAULT [dbo].[d] AS ''x", "''')"},
        {"an XML schema document", "CREATE XML SCHEMA COLLECTION [dbo].[X] AS N'<xsd:schema>", "</xsd:schema>'"},
        {"a block comment", "/* a note", "*/ SELECT 1"},
        {"a nested block comment", "/* a /* nested */ note", "*/ SELECT 1"},
        {"a bracketed name", "CREATE TABLE [dbo].[odd", "name] (a int)"},
        {"a quoted name", "CREATE TABLE \"dbo\".\"odd", "name\" (a int)"},
    };
    for (const QString &control : controls) {
        for (const auto &c : containers) {
            SCOPED_TRACE(control.toStdString() + " in " + c.what);
            SetUp();
            // The expected text keeps the control line as it is, between the opening and the
            // closing line.
            const QString statement = c.open + "\r\n" + control + "\r\n" + c.close;
            // The statement's guard and first line, then its other lines.
            const QStringList body = guardedStatement(c.open).mid(0, 7) + QStringList{control, c.close, "GO"} +
                                     guarded({"SELECT 'after'"});
            addItem(otTable, "dbo.T", transactional("Update", "Table", "dbo.T", body));
            auto run = runner();
            EXPECT_TRUE(run->ExecuteScriptsCLV());
            EXPECT_EQ(record->sent(), (QStringList{"\r\n   " + statement, sentOf("SELECT 'after'")}));
            EXPECT_EQ(record->log.first(), "Begin");
            EXPECT_EQ(record->log.last(), "Commit");
            EXPECT_TRUE(run->Errors().isEmpty());
        }
    }
}

// A script that ends inside a literal or a comment fails its object before
// anything is sent, in both forms, and the run goes on.
TEST_F(ScriptRunnerTest, AnUnterminatedScriptSendsNothing)
{
    addItem(otTable, "dbo.T", transactional("Create", "Table", "dbo.T", guarded({"SELECT 'open"})));
    // The open comment also swallows the GO below it, so this script has no batch end that counts.
    addItem(otUser, "clerk", plain("Create", "User", "clerk", {"CREATE USER [clerk] /* open", "GO"}));
    addItem(otView, "dbo.V", transactional("Create", "View", "dbo.V", guarded({"SELECT 1"})));
    auto run = runner();
    EXPECT_FALSE(run->ExecuteScriptsCLV());
    // Not even a Begin is logged for the two open scripts: the check comes before the transaction
    // is started. The view after them runs as usual.
    EXPECT_EQ(record->log, (QStringList{"Begin", "Exec " + sentOf("SELECT 1"), "Commit"}));
    const QString why =
        "The script ends inside a string literal, a quoted name or a comment: nothing of it was sent";
    // Each failure adds three lines to the list: the heading, the reason and an empty line. The
    // transactional form names the object with its type, the plain form with its name only.
    EXPECT_EQ(run->Errors(), (QStringList{"//**** Failed To Add dbo.T Table ****//", why, "",
                                          "//**** Failed to add clerk ****//", why, ""}));
    EXPECT_EQ(run->ErrorNum(), 2);
    EXPECT_EQ(statusOf(0), usExecute);
    EXPECT_EQ(statusOf(1), usExecute);
    EXPECT_EQ(statusOf(2), usCompleted);
    // The two forms differ in the log. The transactional form shows the reason after "Problem: ",
    // while the plain form repeats its failure line there, so its reason is found in the error
    // list only.
    EXPECT_EQ(log.lines, (QStringList{"Creating dbo.T Table", "Problem: " + why, "Failed To Add dbo.T Table",
                                      "Creating clerk User", "Problem: Failed to add clerk", "Failed to add clerk",
                                      "Creating dbo.V View", "dbo.V View Added Successfully"}));
}

// Lines left after the last batch end that hold a statement fail the
// object and roll its transaction back; blank lines and comments do not.
TEST_F(ScriptRunnerTest, AStatementNotEndedByGoFailsItsObject)
{
    const struct
    {
        const char *what;
        // These lines follow the last GO of the script's main part. In the last row the foreign
        // key marker ends the main part, so the SELECT before it counts as left over although a GO
        // comes later.
        QStringList tail;
        bool ok;
    } rows[] = {
        {"blank lines", {"", "  "}, true},
        {"a comment", {"-- done", "/* and done */"}, true},
        {"a statement", {"", "SELECT 'lost'"}, false},
        {"a statement before the foreign keys", {"SELECT 'lost'", "-- Adding Foreign Keys", "ALTER TABLE x", "GO"},
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        addItem(otTable, "dbo.T", transactional("Create", "Table", "dbo.T", guarded({"SELECT 1"}) + row.tail));
        auto run = runner();
        EXPECT_EQ(run->ExecuteScriptsCLV(), row.ok);
        if (row.ok) {
            EXPECT_EQ(record->log, (QStringList{"Begin", "Exec " + sentOf("SELECT 1"), "Commit"}));
            continue;
        }
        // The leftover is found only after the earlier batches have run, so SELECT 1 has been sent
        // and has to be rolled back. Only the first three entries are compared, which leaves open
        // what may follow them.
        EXPECT_EQ(record->log.mid(0, 3), (QStringList{"Begin", "Exec " + sentOf("SELECT 1"), "Rollback"}));
        EXPECT_EQ(run->Errors().mid(0, 3),
                  (QStringList{"//**** Failed To Add dbo.T Table ****//", "statement not ended by GO", ""}));
        EXPECT_EQ(statusOf(0), usExecute);
    }

    // The plain form the same.
    SetUp();
    // The plain form has no transaction, so here only the result and the error list are checked.
    addItem(otRole, "auditors", plain("Create", "Role", "auditors", {"CREATE ROLE [auditors]", "GO", "SELECT 'lost'"}));
    auto run = runner();
    EXPECT_FALSE(run->ExecuteScriptsCLV());
    EXPECT_EQ(run->Errors(), (QStringList{"//**** Failed to add auditors ****//", "statement not ended by GO", ""}));
}

// A refused batch rolls the object back; the entry names the object from
// the script's failure line.
TEST_F(ScriptRunnerTest, ARefusedBatchFailsTheObject)
{
    // The script's name differs from the item's on purpose: the messages below say dbo.O''Brien
    // and not dbo.T, which shows that they come from the script's own lines. The quote stays
    // doubled as it was in the literal.
    addItem(otTable, "dbo.T", transactional("Update", "Table", "dbo.O'Brien",
                                            guarded({"SELECT 1", "SELECT 2", "SELECT 3"})));
    addItem(otUser, "clerk", plain("Delete", "User", "clerk", {"DROP USER [clerk]", "GO"}));
    addItem(otRole, "r", plain("Update", "Role", "r", {"ALTER ROLE [r]", "GO"}));
    // The keys count the batches of the whole run from 1. SELECT 2 is batch 2; SELECT 3 is never
    // sent and takes no number, so DROP USER is 3 and ALTER ROLE is 4.
    record->failBatches = {{2, "Invalid object name 'x'."}, {4, "refused"}};
    auto run = runner();
    EXPECT_FALSE(run->ExecuteScriptsCLV());
    // The plain scripts run without Begin, Commit or Rollback, so a refused plain batch has
    // nothing to roll back.
    EXPECT_EQ(record->log, (QStringList{"Begin", "Exec " + sentOf("SELECT 1"), "Exec " + sentOf("SELECT 2"),
                                        "Rollback", "Exec DROP USER [clerk]", "Exec ALTER ROLE [r]"}));
    EXPECT_EQ(run->Errors(), (QStringList{"//**** Failed To Update dbo.O''Brien Table ****//",
                                          "Invalid object name 'x'.", "", "//**** Failed to update r ****//",
                                          "refused", ""}));
    EXPECT_EQ(log.lines, (QStringList{"Updating dbo.O''Brien Table", "Problem: Invalid object name 'x'.",
                                      "Failed To Update dbo.O''Brien Table", "Deleting clerk User",
                                      "clerk User Deleted Successfully", "Updating r Role",
                                      "Problem: Failed to update r", "Failed to update r"}));
    EXPECT_EQ(statusOf(0), usExecute);
    EXPECT_EQ(statusOf(1), usCompleted);
    EXPECT_EQ(statusOf(2), usExecute);
}

// A transaction the loader cannot begin or commit fails the object.
TEST_F(ScriptRunnerTest, ATransactionThatCannotBeginOrCommit)
{
    for (const bool begin : {true, false}) {
        // SetUp has to come before the failure flag is set and the item is added, because both
        // must land in the state this pass uses.
        SetUp();
        (begin ? record->beginFails : record->commitFails) = true;
        addItem(otTable, "dbo.T", transactional("Create", "Table", "dbo.T", guarded({"SELECT 1"})));
        auto run = runner();
        EXPECT_FALSE(run->ExecuteScriptsCLV());
        // Index 1 is the reason, below the heading. value() gives an empty string when the list is
        // too short, so a missing entry shows up as a failed comparison.
        EXPECT_EQ(run->Errors().value(1), begin ? "The transaction could not be begun"
                                                : "The transaction could not be committed");
        // A failed begin stops before any batch is sent and needs no rollback. After a failed
        // commit the transaction may still be open, so a Rollback follows it.
        const QStringList calls = begin ? QStringList{"Begin"}
                                        : QStringList{"Begin", "Exec " + sentOf("SELECT 1"), "Commit", "Rollback"};
        EXPECT_EQ(record->log, calls);
        EXPECT_EQ(statusOf(0), usExecute);
    }
}

// ---- full-text sections -------------------------------------------------------------

// A full-text section as the 2008 scripter writes it: the marker, nine
// lines committing the script's transaction, guarded statements, the
// closing lines and the end marker.
QStringList fullTextSection(const QString &Action, const QStringList &Statements)
{
    // The runner must not send these opening lines. It carries out their commit through the loader
    // instead, which the logs of the tests below show as a Commit before the first full-text
    // statement.
    QStringList lines{"", "-- " + Action + " Full-Text Indexes", "", "IF @@ERROR <> 0",
                      "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION", "GO", "", "IF @@TRANCOUNT = 1", "BEGIN",
                      "   COMMIT TRANSACTION", ""};
    // Each statement is indented by six spaces and followed by an empty line after its GO. The
    // expected texts therefore have six spaces, and from the second statement on also a line break
    // in front.
    for (const QString &s : Statements)
        lines << "   IF @@ERROR = 0" << "      " + s << "GO" << "";
    // The closing lines start the transaction again for what comes after the section, and the
    // runner answers them with a Begin of its own.
    lines << "   IF @@ERROR = 0" << "      BEGIN TRANSACTION" << "END" << ""
          << "-- Finished " + Action + " Full-Text Indexes";
    return lines;
}

TEST_F(ScriptRunnerTest, TheDropSectionCommitsFirstAndRunsOutsideTheTransaction)
{
    // The section stands between two ordinary statements, so that the commit before it and the new
    // transaction after it can both be seen.
    const QStringList body = guarded({"SELECT 'before'"}) +
                             fullTextSection("Dropping", {"DROP FULLTEXT INDEX ON [dbo].[T]"}) +
                             guarded({"SELECT 'after'"});
    addItem(otTable, "dbo.T", transactional("Update", "Table", "dbo.T", body));
    EXPECT_TRUE(runner()->ExecuteScriptsCLV());
    // SQL Server does not allow full-text index statements inside a user transaction, which is why
    // the DROP stands between a Commit and a new Begin. The end marker is no batch end: it travels
    // as a comment at the head of the next batch.
    EXPECT_EQ(record->log,
              (QStringList{"Begin", "Exec " + sentOf("SELECT 'before'"), "Commit",
                           "Exec       DROP FULLTEXT INDEX ON [dbo].[T]", "Begin",
                           "Exec -- Finished Dropping Full-Text Indexes\r\n\r\n   SELECT 'after'", "Commit"}));

    // A later failure leaves what came before the section committed.
    SetUp();
    // The double refuses a batch by its text here, so the test does not depend on how many batches
    // came before.
    record->failContaining = "'after'";
    addItem(otTable, "dbo.T", transactional("Update", "Table", "dbo.T", body));
    EXPECT_FALSE(runner()->ExecuteScriptsCLV());
    // The Rollback at the end can undo only the second transaction. The first statement and the
    // dropped index are past recall, yet the object still counts as failed.
    EXPECT_EQ(record->log.mid(0, 5), (QStringList{"Begin", "Exec " + sentOf("SELECT 'before'"), "Commit",
                                                  "Exec       DROP FULLTEXT INDEX ON [dbo].[T]", "Begin"}));
    EXPECT_EQ(record->log.last(), "Rollback");
    EXPECT_EQ(statusOf(0), usExecute);
}

TEST_F(ScriptRunnerTest, AFailingAddSectionLeavesTheMainPartCommitted)
{
    const QStringList body = guarded({"CREATE TABLE [dbo].[T] (a int)"}) +
                             fullTextSection("Adding", {"CREATE FULLTEXT INDEX ON [dbo].[T] (a) KEY INDEX pk",
                                                        "ALTER FULLTEXT INDEX ON [dbo].[T] ENABLE"});
    addItem(otTable, "dbo.T", transactional("Create", "Table", "dbo.T", body));
    record->failContaining = "CREATE FULLTEXT";
    auto run = runner();
    EXPECT_FALSE(run->ExecuteScriptsCLV());
    // After the refused CREATE FULLTEXT the ALTER is not sent. No Rollback is logged either,
    // because the main part was committed before the section and no new transaction was begun.
    EXPECT_EQ(record->log, (QStringList{"Begin", "Exec " + sentOf("CREATE TABLE [dbo].[T] (a int)"), "Commit",
                                        "Exec       CREATE FULLTEXT INDEX ON [dbo].[T] (a) KEY INDEX pk"}));
    // The object counts as not done although its table was committed, since one of its parts
    // failed.
    EXPECT_EQ(statusOf(0), usExecute);
    EXPECT_EQ(run->Errors(),
              (QStringList{"//**** Failed To Add dbo.T Table ****//", "failed: CREATE FULLTEXT", ""}));

    // Without the failure every statement goes in its own batch.
    SetUp();
    addItem(otTable, "dbo.T", transactional("Create", "Table", "dbo.T", body));
    EXPECT_TRUE(runner()->ExecuteScriptsCLV());
    // mid(1) skips the CREATE TABLE batch. The line break before the ALTER is the empty line that
    // fullTextSection puts after each GO.
    EXPECT_EQ(record->sent().mid(1), (QStringList{"      CREATE FULLTEXT INDEX ON [dbo].[T] (a) KEY INDEX pk",
                                                  "\r\n      ALTER FULLTEXT INDEX ON [dbo].[T] ENABLE"}));
    EXPECT_EQ(statusOf(0), usCompleted);
}

// Servers before 2005 get only the lines that call the full-text
// procedures, each alone; a leftover statement in a section fails it.
TEST_F(ScriptRunnerTest, FullTextSectionsByServerVersion)
{
    // The second batch holds a full-text call and an ordinary SELECT. It tells the two ways of
    // sending apart: by single lines or by whole batches.
    const QStringList section{"", "-- Adding Full-Text Indexes", "", "IF @@ERROR <> 0",
                              "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION", "GO", "", "IF @@TRANCOUNT = 1", "BEGIN",
                              "   COMMIT TRANSACTION", "", "   IF @@ERROR = 0",
                              "      exec sp_fulltext_table N'[dbo].[T]', N'create', N'cat', N'pk'", "GO",
                              "   IF @@ERROR = 0", "      EXEC SP_FULLTEXT_COLUMN N'[dbo].[T]', N'a', N'add'",
                              "   SELECT 'not a full-text call'", "GO", "   IF @@ERROR = 0",
                              "      BEGIN TRANSACTION", "END", "", "-- Finished Adding Full-Text Indexes"};
    const QStringList body = guarded({"SELECT 1"}) + section;
    const struct
    {
        int version;
        // For sv8 and sv7 the SELECT disappears, because only lines that call the full-text
        // procedures are taken, in any letter case. For sv9 the batch goes out whole, with the
        // SELECT in it.
        QStringList sent;
    } rows[] = {
        {sv8,
         {sentOf("SELECT 1"), "      exec sp_fulltext_table N'[dbo].[T]', N'create', N'cat', N'pk'",
          "      EXEC SP_FULLTEXT_COLUMN N'[dbo].[T]', N'a', N'add'"}},
        {sv7,
         {sentOf("SELECT 1"), "      exec sp_fulltext_table N'[dbo].[T]', N'create', N'cat', N'pk'",
          "      EXEC SP_FULLTEXT_COLUMN N'[dbo].[T]', N'a', N'add'"}},
        {sv9,
         {sentOf("SELECT 1"), "      exec sp_fulltext_table N'[dbo].[T]', N'create', N'cat', N'pk'",
          "      EXEC SP_FULLTEXT_COLUMN N'[dbo].[T]', N'a', N'add'\r\n   SELECT 'not a full-text call'"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.version);
        SetUp();
        addItem(otTable, "dbo.T", transactional("Create", "Table", "dbo.T", body));
        EXPECT_TRUE(runner(row.version)->ExecuteScriptsCLV());
        EXPECT_EQ(record->sent(), row.sent);
    }

    // A statement after the section's last GO is not dropped silently.
    SetUp();
    QStringList unended = section;
    // The last five lines of the section are its closing IF, BEGIN TRANSACTION, END, an empty line
    // and the end marker. Inserting in front of them puts the SELECT after the last GO and before
    // the closing lines.
    unended.insert(unended.size() - 5, "   SELECT 'left'");
    addItem(otTable, "dbo.T", transactional("Create", "Table", "dbo.T", guarded({"SELECT 1"}) + unended));
    auto run = runner(sv10);
    EXPECT_FALSE(run->ExecuteScriptsCLV());
    EXPECT_EQ(run->Errors().value(1), "statement not ended by GO");
}

// ---- foreign keys and the second pass -------------------------------------------------

QStringList tableWithKeys(const QStringList &Keys)
{
    // The keys stand between two marker lines behind the main part. The runner leaves this part
    // out of the first pass and comes back to it when all objects have been through.
    QStringList body = guarded({"CREATE TABLE [dbo].[T] (a int)"}) + QStringList{"", "-- Adding Foreign Keys"};
    // mid(1) drops the empty line in front of each block, so a key arrives with its three spaces
    // of indentation and no line break before it.
    for (const QString &key : Keys)
        body << guardedStatement(key).mid(1);
    body << "-- Finished Adding Foreign Keys";
    return transactional("Create", "Table", "dbo.T", body);
}

TEST_F(ScriptRunnerTest, ForeignKeysWaitForTheSecondPassAndFailOneByOne)
{
    const QStringList keys{"ALTER TABLE [dbo].[T] ADD CONSTRAINT [FK_1] FOREIGN KEY (a) REFERENCES [dbo].[P] (a)",
                           "ALTER TABLE [dbo].[T] ADD CONSTRAINT [FK_2] FOREIGN KEY (a) REFERENCES [dbo].[Q] (a)",
                           "ALTER TABLE [dbo].[T] ADD CONSTRAINT [FK_3] FOREIGN KEY (a) REFERENCES [dbo].[R] (a)"};
    addItem(otTable, "dbo.T", tableWithKeys(keys));
    addItem(otView, "dbo.V", transactional("Create", "View", "dbo.V", guarded({"SELECT 1"})));
    auto run = runner();
    EXPECT_TRUE(run->ExecuteScriptsCLV());
    // The keys follow only after the view's Commit, so a key may refer to an object that comes
    // later in the list. They run outside any transaction, each as its own batch, so that one
    // refused key does not take the others with it.
    EXPECT_EQ(record->log, (QStringList{"Begin", "Exec " + sentOf("CREATE TABLE [dbo].[T] (a int)"), "Commit", "Begin",
                                        "Exec " + sentOf("SELECT 1"), "Commit", "Exec    " + keys[0],
                                        "Exec    " + keys[1], "Exec    " + keys[2]}));
    // The table gets its success message after the first pass, and a second pair of messages when
    // its keys are added.
    EXPECT_EQ(log.lines, (QStringList{"Creating dbo.T Table", "dbo.T Table Added Successfully",
                                      "Creating dbo.V View", "dbo.V View Added Successfully",
                                      "Adding Foreign Keys To dbo.T Table",
                                      "Foreign Keys Added To dbo.T Table Successfully"}));
    EXPECT_EQ(statusOf(0), usCompleted);
    EXPECT_EQ(statusOf(1), usCompleted);

    // Two keys the data refuses: the third still goes in; the table goes
    // back to usExecute and its keys are tried again on the next run.
    SetUp();
    addItem(otTable, "dbo.T", tableWithKeys(keys));
    // Batch 1 creates the table, so 2, 3 and 4 are the keys FK_1, FK_2 and FK_3. The first two are
    // refused for different reasons, and each reason sets its own error type.
    record->failBatches = {{2, "The ALTER TABLE statement conflicted with the FOREIGN KEY constraint \"FK_1\"."},
                           {3, "Invalid object name 'dbo.Q'."}};
    run = runner();
    EXPECT_FALSE(run->ExecuteScriptsCLV());
    // All four batches were sent, the third key included, in spite of the two failures before it.
    EXPECT_EQ(record->sent().size(), 4);
    EXPECT_EQ(run->ErrorNum(), 2);
    // Every refused key adds its own three lines under the same heading, so the count goes up by
    // key and not by table.
    EXPECT_EQ(run->Errors(),
              (QStringList{"//**** Failed To Add dbo.T Table ****//",
                           "The ALTER TABLE statement conflicted with the FOREIGN KEY constraint \"FK_1\".", "",
                           "//**** Failed To Add dbo.T Table ****//", "Invalid object name 'dbo.Q'.", ""}));
    // The first two lines, on creating the table, are skipped. In the log the two problems share
    // one closing failure line, unlike in the error list.
    EXPECT_EQ(log.lines.mid(2), (QStringList{"Adding Foreign Keys To dbo.T Table",
                                             "Problem: The ALTER TABLE statement conflicted with the FOREIGN KEY "
                                             "constraint \"FK_1\".",
                                             "Problem: Invalid object name 'dbo.Q'.",
                                             "Failed To Add Foreign Keys To dbo.T Table"}));
    EXPECT_EQ(statusOf(0), usExecute);
    // The types are taken from the messages: "Invalid object name" sets setMissing and the
    // conflict with the FOREIGN KEY constraint sets setFK. The summary uses them to choose its
    // hints.
    EXPECT_TRUE(run->HasErrorType(setMissing));
    EXPECT_TRUE(run->HasErrorType(setFK));
}

TEST_F(ScriptRunnerTest, StatusesAfterBothPassesAndOnASecondRun)
{
    addItem(otTable, "dbo.Keys", tableWithKeys({"ALTER TABLE [dbo].[T] ADD CONSTRAINT [FK_1] FOREIGN KEY (a) "
                                               "REFERENCES [dbo].[P] (a)"}));
    addItem(otTable, "dbo.Plain", transactional("Create", "Table", "dbo.Plain", guarded({"SELECT 'plain'"})));
    addItem(otSP, "dbo.Fails", transactional("Create", "Procedure", "dbo.Fails", guarded({"SELECT 'fails'"})));
    // A script this short is passed over without an error, so its item keeps usExecute and is
    // taken up again by each later run.
    addItem(otView, "dbo.Short", {"-- two lines", "SELECT 1"});
    addItem(otView, "dbo.Done", transactional("Create", "View", "dbo.Done", guarded({"SELECT 'done'"})));
    ComPtr<com::IDispatch> done;
    // Item 4 is marked as completed before the run. Its script is therefore never asked for, and
    // its name is missing from the calls below.
    items->GetItem(4, done);
    done.query<IScriptItem>()->SetUpdateStatus(usCompleted);
    record->failContaining = "'fails'";
    auto run = runner();
    EXPECT_FALSE(run->Run({0, 1, 2, 3, 4}));
    EXPECT_EQ(statusOf(0), usCompleted);
    EXPECT_EQ(statusOf(1), usCompleted);
    EXPECT_EQ(statusOf(2), usExecute);
    EXPECT_EQ(statusOf(3), usExecute) << "two lines or fewer are not run";
    EXPECT_EQ(statusOf(4), usCompleted);
    // Five items in two passes make ten visits, so items with nothing to do are visited as well.
    EXPECT_EQ(log.visits, 10);
    // The first pass asks for four scripts, as the completed view is left out. The second asks
    // again for both tables, also for dbo.Plain, which turns out to have no keys, but not for the
    // procedure that failed.
    EXPECT_EQ(book->calls, (QStringList{"CreateTableScript(dbo.Keys)", "CreateTableScript(dbo.Plain)",
                                        "CreateProcedureScript(dbo.Fails)", "CreateViewScript(dbo.Short)",
                                        "CreateTableScript(dbo.Keys)", "CreateTableScript(dbo.Plain)"}));

    // A second run takes up only what is not completed.
    book->calls.clear();
    record->log.clear();
    record->failContaining.clear();
    // The result goes by the error list and not by this run alone, so it is false although no
    // batch is refused this time.
    EXPECT_FALSE(run->Run({0, 1, 2, 3, 4})) << "the list keeps the first run's error";
    // Both tables are completed by now, so the second pass asks for no script at all.
    EXPECT_EQ(book->calls, (QStringList{"CreateProcedureScript(dbo.Fails)", "CreateViewScript(dbo.Short)"}));
    EXPECT_EQ(statusOf(2), usCompleted);
    EXPECT_EQ(run->ErrorNum(), 1) << "the count goes on";
}

// ---- diagrams -------------------------------------------------------------------------

TEST_F(ScriptRunnerTest, DiagramsAreCopiedByTheScripter)
{
    const ComPtr<IScriptItem> good = addItem(otDiagram, "Overview", ScriptEntry{});
    const ComPtr<IScriptItem> bad = addItem(otDiagram, "Broken", ScriptEntry{});
    const ComPtr<IScriptItem> silent = addItem(otDiagram, "Silent", ScriptEntry{});
    // The double finds its answer by the identity of the item's pair: whether the copy worked, and
    // a message. The first diagram has no entry and is copied with success.
    book->diagrams.insert(identity(PairOfItem(bad.get()).get()), {false, "sysdiagrams is missing"});
    // A failure without a message checks the fallback: the error list gets a text made from the
    // name, so that the entry is not empty.
    book->diagrams.insert(identity(PairOfItem(silent.get()).get()), {false, QString()});
    auto run = runner(sv9);
    EXPECT_FALSE(run->ExecuteScriptsCLV());
    EXPECT_EQ(book->calls, (QStringList{"CopyDiagram(Overview, 2)", "CopyDiagram(Broken, 2)", "CopyDiagram(Silent, 2)"}));
    EXPECT_TRUE(record->sent().isEmpty());
    // The log puts the scripter's message right after the name. Without a message the line ends in
    // a space, which is part of the expected text.
    EXPECT_EQ(log.lines, (QStringList{"Copying Overview Diagram", "Successfully copied Overview Diagram",
                                      "Copying Broken Diagram", "Failed to copy Broken sysdiagrams is missing",
                                      "Copying Silent Diagram", "Failed to copy Silent "}));
    // Diagram errors are single lines without heading or empty line, so the list's length cannot
    // be used to work out the number of errors.
    EXPECT_EQ(run->Errors(), (QStringList{"sysdiagrams is missing", "Failed to copy Silent Diagram"}));
    EXPECT_EQ(run->ErrorNum(), 2);
    EXPECT_EQ(statusOf(0), usCompleted);
    EXPECT_EQ(statusOf(1), usExecute);
    EXPECT_EQ(statusOf(2), usExecute);
}

// ---- scripts that cannot be made --------------------------------------------------------

TEST_F(ScriptRunnerTest, AnItemWithoutAScriptIsAnErrorOfTheRun)
{
    // There are two ways for a script to fail here: the scripter answers that it could not make
    // one, or it raises an error.
    ScriptEntry refused;
    refused.ok = false;
    ScriptEntry raising;
    raising.raise = "the scripter broke";
    addItem(otView, "dbo.Refused", refused);
    addItem(otSP, "dbo.Raising", raising);
    // This item has a complete script in the book, and still no script is made for it when the run
    // is for sv9.
    addItem(otStoplist, "words", transactional("Create", "Stoplist", "words", guarded({"CREATE FULLTEXT STOPLIST x"})));
    addItem(otSequence, "seq", ScriptEntry{});
    addItem(otUser, "ok", plain("Create", "User", "ok", {"CREATE USER [ok]", "GO"}));
    EXPECT_FALSE(executeUpdate(sv9, false));
    // Four items fail before the user's turn comes, and its script is still sent: a missing script
    // does not end the run.
    EXPECT_EQ(record->sent(), QStringList{"CREATE USER [ok]"});
    // These entries have a heading and an empty line but no reason between them, unlike those of a
    // refused batch.
    const QStringList expected{"//**** Failed to script dbo.Refused ****//", "",
                               "//**** Failed to script dbo.Raising ****//", "",
                               "//**** Failed to script words ****//", "",
                               "//**** Failed to script seq ****//", ""};
    EXPECT_EQ(GlobalErrorBuffer, expected.join("\r\n"));
    // A refusal such as that of dbo.Refused leaves only its entry in the buffer. Only errors that
    // were raised are reported too.
    EXPECT_EQ(reports(), (QStringList{"0|Error in LoadScript: the scripter broke",
                                      "0|Error in LoadScript: No such interface supported"}));
    EXPECT_EQ(statusOf(0), usExecute);
    EXPECT_EQ(statusOf(4), usCompleted);
}

// ---- the run, the summary and the unattended run ----------------------------------------

TEST_F(ScriptRunnerTest, ARunStartedFromInsideTheRunIsRefused)
{
    addItem(otView, "dbo.V", transactional("Create", "View", "dbo.V", guarded({"SELECT 1"})));
    auto run = runner();
    int refused = 0;
    // The callback runs while the outer run is writing a line and tries to start another one. The
    // inner call must come back with false at once; if it started, it would write lines itself and
    // call back without end.
    log.onLine = [&](const QString &) {
        EXPECT_TRUE(run->ScriptActive());
        if (!run->Run({0}))
            ++refused;
    };
    EXPECT_TRUE(run->Run({0}));
    EXPECT_FALSE(run->ScriptActive());
    // Each line of the log met one refusal, including the summary's lines, so the run still counts
    // as active while the summary is written. The refusals add no error, and the outer run returns
    // true.
    EXPECT_EQ(refused, int(log.lines.size()));
    EXPECT_EQ(record->sent(), QStringList{sentOf("SELECT 1")});
}

TEST_F(ScriptRunnerTest, TheSummary)
{
    const QStringList completed{"", "", "   *** Script Completed For SalesB ***", ""};
    // This hint is expected when an error says that an object is missing, and the one below it
    // when a foreign key conflicts with the data. With both causes the missing object comes first.
    const QStringList missing{"   In many cases errors are caused by an undetected dependency, an object that",
                              "   hasn't been scripted. If you re-run the scripting process now",
                              "   these items will probably be scripted."};
    const QStringList keys{"   The creation of Foreign Keys can fail if existing data does not",
                           "   meet the requirements of the key definition. The original was",
                           "   Trusted and the new FK needs to be Not Trusted."};
    const struct
    {
        const char *what;
        // Batch number and message. Each of the two views sends one batch, so 1 is dbo.A and 2 is
        // dbo.B. In the last row "invalid" in small letters is not recognised as a missing object:
        // it is counted, but brings no hint.
        QHash<int, QString> failures;
        QStringList summary;
    } rows[] = {
        {"no error", {}, completed},
        {"one error", {{1, "Cannot drop the table"}},
         completed + QStringList{"   *** Information ***", "   There was 1 error during scripting.", "   *** END ***"}},
        {"a missing object", {{1, "Invalid object name 'dbo.X'."}},
         completed + QStringList{"   *** Information ***", "   There was 1 error during scripting."} + missing +
             QStringList{"   *** END ***"}},
        {"both causes", {{1, "Invalid object name 'dbo.X'."},
                         {2, "The ALTER TABLE statement conflicted with the FOREIGN KEY constraint \"FK\"."}},
         completed + QStringList{"   *** Information ***", "   There were 2 errors during scripting."} + missing +
             keys + QStringList{"   *** END ***"}},
        {"letter case counts", {{1, "invalid object name 'dbo.X'."}, {2, "x"}},
         completed + QStringList{"   *** Information ***", "   There were 2 errors during scripting.",
                                 "   *** END ***"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        addItem(otView, "dbo.A", transactional("Create", "View", "dbo.A", guarded({"SELECT 'a'"})));
        addItem(otView, "dbo.B", transactional("Create", "View", "dbo.B", guarded({"SELECT 'b'"})));
        record->failBatches = row.failures;
        auto run = runner();
        // The run succeeds exactly in the row without failures.
        EXPECT_EQ(run->Run({0, 1}), row.failures.isEmpty());
        // The log starts with the lines of the objects, whose number varies with the failures, so
        // only as many lines as the summary has are compared at the end.
        EXPECT_EQ(log.lines.mid(log.lines.size() - row.summary.size()), row.summary);
        EXPECT_EQ(run->SummaryLines(), row.summary);
    }
}

TEST_F(ScriptRunnerTest, TheUnattendedRun)
{
    addItem(otView, "dbo.A", transactional("Create", "View", "dbo.A", guarded({"SELECT 'a'"})));
    // The old text shows whether the buffer is written: it has to survive a run without errors.
    GlobalErrorBuffer = "from before";
    EXPECT_TRUE(executeUpdate());
    // The unattended run opens the connection before the first batch and closes it after the last.
    EXPECT_EQ(record->log, (QStringList{"Open", "Begin", "Exec " + sentOf("SELECT 'a'"), "Commit", "Close"}));
    EXPECT_EQ(GlobalErrorBuffer, "from before") << "left alone without errors";
    EXPECT_EQ(statusOf(0), usCompleted);

    // Errors: false, their list in the buffer.
    SetUp();
    addItem(otView, "dbo.A", transactional("Create", "View", "dbo.A", guarded({"SELECT 'a'"})));
    record->failBatches = {{1, "refused"}};
    EXPECT_FALSE(executeUpdate());
    // The three lines of the entry are joined by line breaks. The last of them is empty, which is
    // why the text ends in a line break.
    EXPECT_EQ(GlobalErrorBuffer, "//**** Failed To Add dbo.A View ****//\r\nrefused\r\n");
    EXPECT_EQ(record->log.last(), "Close");

    // A connection that cannot open: nothing sent, false.
    SetUp();
    addItem(otView, "dbo.A", transactional("Create", "View", "dbo.A", guarded({"SELECT 'a'"})));
    // A failed Open is not followed by a Close, and no script is even made, as the empty list of
    // calls shows.
    record->openFails = true;
    EXPECT_FALSE(executeUpdate());
    EXPECT_EQ(record->log, QStringList{"Open"});
    EXPECT_TRUE(book->calls.isEmpty());
    EXPECT_EQ(statusOf(0), usExecute);
    // The buffer holds the errors of scripts only, so a connection that does not open leaves it
    // empty.
    EXPECT_TRUE(GlobalErrorBuffer.isEmpty());

    // An unexpected failure: reported, false, the connection closed.
    SetUp();
    addItem(otDiagram, "D", ScriptEntry{});
    // The diagram in front takes index 0, so the message about this object has to say "Item 1",
    // counted from zero.
    ComPtr<com::IDispatch> odd = CoSchemaOrderItem::Create<com::IDispatch>();
    items->Add(odd.get()); // not a script item
    EXPECT_FALSE(executeUpdate());
    EXPECT_EQ(reports(), QStringList{"0|Error occurred while executing script from command line: Item 1 is not a "
                                     "script item"});
    // The diagram adds no entry here because it is not sent through the loader. The Close shows
    // that the connection is given back even when the run breaks off.
    EXPECT_EQ(record->log, (QStringList{"Open", "Close"}));

    // A loader without a schema.
    SetUp();
    // The loader writes to the same record but gets a null schema. It is passed to
    // ExecuteUpdateScript directly, since this case needs a loader other than the one the helper
    // is used with above.
    const ComPtr<ILoad> bare = com::makeObject<RecordingLoad, ILoad>(record, nullptr);
    EXPECT_FALSE(ExecuteUpdateScript(events->asEvents(), nullptr, bare.get(), "Sales", "SalesB", items.get(),
                                     nullptr, nullptr));
    EXPECT_EQ(reports(), QStringList{"0|Error occurred while executing script from command line: The loader has "
                                     "no schema"});
    // Not even an Open is logged: the schema is checked before the connection is touched.
    EXPECT_TRUE(record->log.isEmpty());
}

} // namespace
} // namespace tamzo::dialogs::testing
