// One table of scripts, each read by the script runner and by the fix
// scripts' ScriptBatches: both take their control lines from the one
// classification, so both must send the same batches.

#include "runnertestsupport.h"

#include "scriptbatches.h"

namespace tamzo::dialogs::testing {
namespace {

// One script body with the batches both readers must send for it. An empty batches list means the
// script is broken: nothing may be sent and the run must report an error.
struct LineCase
{
    const char *what;
    QStringList body;             // the statements between the header and the closing block
    int start = -1, count = 0;    // the definition's range, from the body's first line
    QList<QStringList> batches;   // the lines of each batch sent; none for a script that cannot be sent
};

// The control lines the cases repeat. Outside literals, comments and a definition's range they
// vanish from the expected batches; inside one they must arrive unchanged as text.
const QString kGuard = QStringLiteral("IF @@ERROR <> 0");
const QString kRollback = QStringLiteral("   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION");
const QString kTranCount = QStringLiteral("IF @@TRANCOUNT = 1");

QList<LineCase> lineCases()
{
    return {
        {"batch ends",
         {"SELECT 1", "go", "SELECT 2", "Go", "SELECT 3", " GO", "SELECT 4", "GO;", "GO"},
         -1, 0,
         {{"SELECT 1"}, {"SELECT 2"}, {"SELECT 3", " GO", "SELECT 4", "GO;"}}},
        {"guards and renames",
         {"", kGuard, kRollback, "GO", "", kTranCount, "   SELECT 1", "GO", "sp_rename N'a', N'b'", "SELECT 2", "GO"},
         -1, 0,
         {{"", "   SELECT 1"}, {"sp_rename N'a', N'b'"}, {"SELECT 2"}}},
        {"an extended property's value holding every control line",
         {"exec sp_addextendedproperty N'MS_Description', N'one", "GO", kGuard, kTranCount, "sp_rename x",
          "-- Adding Foreign Keys", "go", "two', 'Schema', N'dbo'", "GO", "SELECT 'next'", "GO"},
         -1, 0,
         {{"exec sp_addextendedproperty N'MS_Description', N'one", "GO", kGuard, kTranCount, "sp_rename x",
           "-- Adding Foreign Keys", "go", "two', 'Schema', N'dbo'"},
          {"SELECT 'next'"}}},
        {"doubled quotes inside the value",
         {"exec('CREATE DEFAULT d AS ''", "GO", "''')", "GO"}, -1, 0,
         {{"exec('CREATE DEFAULT d AS ''", "GO", "''')"}}},
        {"an XML schema document",
         {"CREATE XML SCHEMA COLLECTION [dbo].[X] AS N'<xsd:schema>", "GO", "<!-- IF @@ERROR <> 0 -->",
          kGuard, "</xsd:schema>'", "GO"},
         -1, 0,
         {{"CREATE XML SCHEMA COLLECTION [dbo].[X] AS N'<xsd:schema>", "GO", "<!-- IF @@ERROR <> 0 -->", kGuard,
           "</xsd:schema>'"}}},
        {"a block comment, nested",
         {"/* outer /* inner */", "GO", kTranCount, "sp_rename y", "*/ SELECT 1", "GO"}, -1, 0,
         {{"/* outer /* inner */", "GO", kTranCount, "sp_rename y", "*/ SELECT 1"}}},
        {"a line comment opens nothing",
         {"SELECT 1 -- it's /* not open", "GO", "SELECT 2", "GO"}, -1, 0, {{"SELECT 1 -- it's /* not open"}, {"SELECT 2"}}},
        {"bracketed and quoted names",
         {"CREATE TABLE [a", "GO", "b]]c] (\"x", "GO", "y\" int)", "GO"}, -1, 0,
         {{"CREATE TABLE [a", "GO", "b]]c] (\"x", "GO", "y\" int)"}}},
        {"a rename whose literal spans lines",
         {"sp_rename N'[dbo].[odd", "GO", "name]', N'new'", "SELECT 1", "GO"}, -1, 0,
         {{"sp_rename N'[dbo].[odd", "GO", "name]', N'new'"}, {"SELECT 1"}}},
        {"a definition as written, its range protecting it",
         {"", "CREATE PROCEDURE p AS", "GO", kGuard, kTranCount, "sp_rename z", "SELECT 1", "GO"}, 1, 6,
         {{"", "CREATE PROCEDURE p AS", "GO", kGuard, kTranCount, "sp_rename z", "SELECT 1"}}},
        {"a guard just before the range stops at it",
         {"", kGuard, kRollback, "exec(N'CREATE VIEW v AS", "SELECT 1", "')", "GO"}, 3, 2,
         {{"", "exec(N'CREATE VIEW v AS", "SELECT 1", "')"}}},
        {"an unterminated literal", {"SELECT 'never closed", "GO", "SELECT 2", "GO"}, -1, 0, {}},
        {"an unterminated comment", {"/* never closed", "GO"}, -1, 0, {}},
    };
}

class LineCasesTest : public RunnerTest
{
};

TEST_F(LineCasesTest, TheRunnerAndTheFixScriptsSendTheSameBatches)
{
    for (const LineCase &c : lineCases()) {
        SCOPED_TRACE(c.what);
        // The test framework has run SetUp once before the body. Each case needs it again, because
        // the item list and the record compared below must hold this case alone.
        SetUp();
        const QStringList script = transactional("Update", "Procedure", "dbo.P", c.body);
        // The table counts from the body's first line, the readers from the script's. A start of 1
        // becomes kBodyLine + 1, and -1 stays -1 for no range.
        const int start = c.start < 0 ? -1 : kBodyLine + c.start;

        QStringList fixBatches;
        QStringList runnerBatches;
        for (const QStringList &batch : c.batches) {
            // The same lines are expected in two spellings: the splitter ends its batches with CR
            // LF, while the runner puts CR LF only between lines, so its last line has none.
            fixBatches << crlf(batch);
            runnerBatches << batch.join("\r\n");
        }
        // Starting from false, the flag shows for an unbroken script that the splitter really set
        // it.
        bool whole = false;
        EXPECT_EQ(ScriptBatches(script, start, c.count, &whole), fixBatches);
        EXPECT_EQ(whole, !c.batches.isEmpty());

        addItem(otSP, "dbo.P", script, start, c.count);
        auto run = runner();
        EXPECT_EQ(run->ExecuteScriptsCLV(), !c.batches.isEmpty());
        EXPECT_EQ(record->sent(), runnerBatches);
        // The log also records transaction calls, so an empty one proves that not even a Begin
        // went out before the broken script was found.
        EXPECT_EQ(record->log.isEmpty(), c.batches.isEmpty()) << "nothing at all for a broken script";
    }
}

} // namespace
} // namespace tamzo::dialogs::testing
