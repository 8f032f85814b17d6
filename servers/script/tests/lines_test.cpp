// The line runner, the batch texts of a data update, the preliminary SET
// statements, long statements as Exec calls, the script path and the
// progress pacing.

#include "scripttestsupport.h"

#include "testsupport/tsqlliteral.h"

#include "tamzoconstants.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>

namespace tamzo::script::testing {

namespace {

class LinesTest : public ScriptTest
{
};

// The text a chain of literals joined by "+" stands for (N'..' or '..',
// doubled quotes as one), and the length of each literal's content as
// written (between its quotes).
QString joinedLiterals(const QString &Pieces, QList<qsizetype> &Lengths)
{
    QString text;
    qsizetype i = 0;
    while (i < Pieces.size()) {
        while (i < Pieces.size() && Pieces.at(i) != u'\'')
            ++i;
        if (i >= Pieces.size())
            break;
        const qsizetype open = i++;
        while (i < Pieces.size()) {
            if (Pieces.at(i) == u'\'' && i + 1 < Pieces.size() && Pieces.at(i + 1) == u'\'') {
                text += u'\'';
                i += 2;
            } else if (Pieces.at(i) == u'\'') {
                break;
            } else {
                text += Pieces.at(i++);
            }
        }
        Lengths << i - open - 1;
        ++i;
    }
    return text;
}

// Three lines, the second fails: one warning (prefix and error text with
// nothing between), the third still runs, no transaction around them.
TEST_F(LinesTest, EachFailedLineBecomesAWarning)
{
    source->addRowCount("UPDATE a SET x = 1", 1);
    source->addError("UPDATE b SET x = 1", 208, "Invalid object name 'b'.");
    source->addRowCount("UPDATE c SET x = 1", 1);
    EXPECT_TRUE(scripter->ExecuteScriptLines("\r\n  UPDATE a SET x = 1  \r\n\r\nUPDATE b SET x = 1\nUPDATE c SET x = 1\r\n",
                                             "Drop Triggers"));
    EXPECT_EQ(fixtureLog(), (QStringList{"UPDATE a SET x = 1", "UPDATE b SET x = 1", "UPDATE c SET x = 1"}));
    EXPECT_EQ(warningMessages(), QStringList{"Drop TriggersInvalid object name 'b'."});
    EXPECT_TRUE(reports().isEmpty());

    EXPECT_TRUE(scripter->ExecuteScriptLines(QString(), "Drop Triggers"));
    EXPECT_EQ(warnings->WarningCount(), 1);
}

// Nothing is run without a loader: the failure is reported.
TEST_F(LinesTest, LineRunnerWithoutALoaderFails)
{
    scripter->setLoad(nullptr);
    EXPECT_FALSE(scripter->ExecuteScriptLines("UPDATE a SET x = 1", "P"));
    EXPECT_EQ(reports(), QStringList{"0|Error in ExecuteScriptLines: Data Loader not assigned"});
}

TEST_F(LinesTest, BatchTexts)
{
    const struct
    {
        const char *name;
        int serverType;
        bool noTransactions;
        std::function<QString(TestScripter &)> call;
        const char *expected;
    } rows[] = {
        {"statement", stSQLServer2005, false, [](TestScripter &s) { return s.WrapBatch("  DELETE x  ", "S", "F", false); },
         "IF @@ERROR <> 0\r\n  IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION\r\nGO\r\n\r\nIF @@TRANCOUNT = 1\r\n"
         "  DELETE x\r\nGO\r\n"},
        {"verdict", stSQLServer2008, false,
         [](TestScripter &s) { return s.WrapBatch("", "   PRINT 'ok'", "   PRINT 'failed'", false); },
         "IF @@ERROR <> 0\r\n  IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION\r\nGO\r\n\r\nIF @@TRANCOUNT = 1\r\n"
         "BEGIN\r\n   PRINT 'ok'\r\n   COMMIT TRANSACTION\r\nEND ELSE\r\nBEGIN\r\n   PRINT 'failed'\r\nEND\r\nGO\r\n"},
        {"commit", stSQLServer, false, [](TestScripter &s) { return s.WrapBatch("", "", "", true); },
         "IF @@ERROR <> 0\r\n  IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION\r\nGO\r\n\r\nIF @@TRANCOUNT = 1\r\n"
         "   COMMIT TRANSACTION\r\nGO\r\n"},
        {"no transactions", stSQLServer2005, true, [](TestScripter &s) { return s.WrapBatch(" DELETE x ", "S", "F", true); },
         "DELETE x\r\n"},
        {"type 3 batch", stOracle, false, [](TestScripter &s) { return s.WrapBatch(" DELETE x ", "", "", false); },
         "DELETE x\r\n"},
        {"type 3 final", stOracle, false, [](TestScripter &s) { return s.WrapBatch("", "", "", true); },
         "\r\nCOMMIT;\r\nEXCEPTION\r\n  WHEN OTHERS THEN\r\n  BEGIN \r\n   ROLLBACK TO SAVEPOINT TamzoSave; \r\n"
         "  END;\r\nEND;\r\n/\r\n"},
        {"guarded lines", stSQLServer2005, false,
         [](TestScripter &s) { return s.WrapScriptLines("\r\n A \r\n\r\n  \r\nB\r\n"); },
         "IF @@ERROR <> 0\r\n  IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION\r\nGO\r\n\r\nIF @@TRANCOUNT = 1\r\n  A\r\nGO\r\n"
         "IF @@ERROR <> 0\r\n  IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION\r\nGO\r\n\r\nIF @@TRANCOUNT = 1\r\n  B\r\nGO\r\n"},
        {"begin", stSQLServer2005, false, [](TestScripter &s) { return s.BeginTransactionText("X", true); },
         "BEGIN TRANSACTION\r\nX"},
        {"begin without transactions", stSQLServer2005, true,
         [](TestScripter &s) { return s.BeginTransactionText("X", true); }, "X\r\n"},
        {"type 3 opening block", stOracle, false,
         [](TestScripter &s) {
             s.BlobFound = true;
             s.ClobFound = true;
             const QString first = s.BeginTransactionText("X", true);
             return first + u'|' + s.BeginTransactionText("Y", true) + u'|' + (s.OracleHasSetBegin ? "set" : "");
         },
         "DECLARE\r\n   B1 BLOB;\r\n   B2 BLOB;\r\n   C1 CLOB;\r\n   C2 CLOB;\r\nBEGIN\r\nSAVEPOINT TamzoSave;\r\n\r\nX"
         "|\r\nY|set"},
        {"type 3 not opening", stOracle, false, [](TestScripter &s) { return s.BeginTransactionText("X", false); },
         "\r\nX"},
    };
    for (const auto &row : rows) {
        setServerType(row.serverType);
        scripter->SetServerDelimiters(true);
        scripter->FNoTransactions = row.noTransactions;
        scripter->OracleHasSetBegin = false;
        scripter->BlobFound = scripter->ClobFound = false;
        SCOPED_TRACE(row.name);
        EXPECT_SAME_TEXT(row.call(*scripter), QString::fromUtf8(row.expected));
    }
}

TEST_F(LinesTest, SetStatementsBeforeADataUpdate)
{
    EXPECT_EQ(TestScripter::GetSetStatement(1),
              QStringLiteral("SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, QUOTED_IDENTIFIER, "
                             "CONCAT_NULL_YIELDS_NULL, XACT_ABORT ON"));
    EXPECT_EQ(TestScripter::GetSetStatement(2), QStringLiteral("SET NUMERIC_ROUNDABORT OFF"));
    EXPECT_EQ(TestScripter::GetSetStatement(0), QString());

    // A run against the database leaves a failed statement's transaction
    // open: XACT_ABORT goes off.
    const QString first = QStringLiteral("SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, QUOTED_IDENTIFIER, "
                                         "CONCAT_NULL_YIELDS_NULL ON\r\nSET XACT_ABORT OFF");
    const QString second = TestScripter::GetSetStatement(2);
    source->addRowCount(first, 0);
    source->addRowCount(second, 0);
    for (const int type : {stSQLServer, stSQLServer2005, stSQLServer2008}) {
        source->clearLog();
        setServerType(type);
        EXPECT_TRUE(scripter->PrelimScript());
        EXPECT_EQ(fixtureLog(), (QStringList{first, second}));
    }
    // Other servers and script files get nothing.
    source->clearLog();
    for (const int type : {stOracle, stMySQL, stAccess}) {
        setServerType(type);
        EXPECT_TRUE(scripter->PrelimScript());
    }
    setServerType(stSQLServer2005);
    scripter->DontExecScript = true;
    EXPECT_TRUE(scripter->PrelimScript());
    EXPECT_TRUE(fixtureLog().isEmpty());

    // A failure is reported by the loader and answers false at once.
    scripter->DontExecScript = false;
    source->addError(first, 1, "refused");
    EXPECT_FALSE(scripter->PrelimScript());
    EXPECT_EQ(fixtureLog(), QStringList{first});
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports().first().startsWith(QStringLiteral("-15|Cannot execute SQL Command##")));

    scripter->setLoad(nullptr);
    EXPECT_THROW(scripter->PrelimScript(), com::ComError);
}

// Up to 2,000 characters a statement stays as it is (unless forced);
// beyond, it becomes one Exec call of national literals.
TEST_F(LinesTest, LongStatementsBecomeExecCalls)
{
    const QString exact(2000, u'a');
    EXPECT_EQ(scripter->ShortScriptLines(exact, false), exact);
    EXPECT_SAME_TEXT(scripter->ShortScriptLines("UPDATE t SET a = 'x'", true), "Exec(N'UPDATE t SET a = ''x''')");

    const QString longer = QString(1999, u'a') + QStringLiteral("bc");
    EXPECT_SAME_TEXT(scripter->ShortScriptLines(longer, false),
                     QStringLiteral("Exec(N'") + QString(1999, u'a') + QStringLiteral("'\r\n+N'bc')"));

    // A doubled quote at a cut moves whole to the next piece.
    const QString quotes = QString(1998, u'a') + QStringLiteral("'x") + QString(10, u'b');
    EXPECT_SAME_TEXT(scripter->ShortScriptLines(quotes, false),
                     QStringLiteral("Exec(N'") + QString(1998, u'a') + QStringLiteral("'\r\n+N'''x") +
                         QString(10, u'b') + QStringLiteral("')"));

    // The call runs the statement as it stands: a backslash before a line
    // break (in a literal of the statement or in a name alike) takes the
    // literal rule once, so the server reads the statement back unchanged.
    for (const QString &statement : {QStringLiteral("SELECT 'a\\\nb'"), QStringLiteral("SELECT [a\\\r\nb]")}) {
        const QString wrapped = scripter->ShortScriptLines(statement, true);
        EXPECT_EQ(::tamzo::testing::tsqlStringAfter(wrapped, QStringLiteral("Exec(")), statement);
    }
    EXPECT_SAME_TEXT(scripter->ShortScriptLines("SELECT 'a\\\nb'", true), "Exec(N'SELECT ''a\\\\\n\nb''')");

    // Server type 3 keeps its statements.
    setServerType(stOracle);
    const QString big(5000, u'x');
    EXPECT_EQ(scripter->ShortScriptLines(big, true), big);
}

// 4,000 quotes in a row: every piece keeps its pairs whole, stays within
// 2,000 characters, and the pieces stand for the statement again.
TEST_F(LinesTest, AStatementOfQuotesIsCutIntoPiecesThatRejoin)
{
    const QString statement = QString(2500, u'a') + QString(4000, u'\'') + QString(2500, u'z');
    ASSERT_EQ(statement.size(), 9000);
    const QString exec = scripter->ShortScriptLines(statement, false);
    ASSERT_TRUE(exec.startsWith(QStringLiteral("Exec(N'")));
    ASSERT_TRUE(exec.endsWith(QStringLiteral("')")));
    QList<qsizetype> lengths;
    EXPECT_EQ(joinedLiterals(exec.mid(6, exec.size() - 7), lengths), statement);
    EXPECT_GT(lengths.size(), 4);
    for (const qsizetype length : lengths)
        EXPECT_LE(length, 2000);
    EXPECT_TRUE(reports().isEmpty());

    // Nothing but quotes, and a first piece of them.
    for (const int count : {999, 1000, 2000, 2001, 4000}) {
        const QString onlyQuotes(count, u'\'');
        lengths.clear();
        const QString call = scripter->ShortScriptLines(onlyQuotes, true);
        EXPECT_EQ(joinedLiterals(call.mid(6, call.size() - 7), lengths), onlyQuotes) << count;
    }
}

TEST_F(LinesTest, ScriptPath)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.path() + QStringLiteral("/Sales.data.sql");
    EXPECT_EQ(scripter->CheckScriptPath(file), file);
    EXPECT_TRUE(reports().isEmpty());

    // A folder that is gone: the home folder instead, said to the user.
    const QString gone = folder.path() + QStringLiteral("/gone/");
    const QString home = QDir::homePath() + u'/';
    EXPECT_EQ(scripter->CheckScriptPath(gone + QStringLiteral("Sales.data.sql")),
              home + QStringLiteral("Sales.data.sql"));
    EXPECT_EQ(reports(), QStringList{QStringLiteral("-15|Your path does not exist##Your current path ") + gone +
                                     QStringLiteral(" no longer exists and has been changed to ") + home +
                                     QStringLiteral(". Script files can be found in this folder.")});

    // No name: the temporary folder option, or the TEMP folder, which
    // then becomes the option.
    options->GeneralOptions()->SetTempLocation(folder.path() + u'/');
    EXPECT_EQ(scripter->CheckScriptPath(QString()), folder.path() + u'/');
    options->GeneralOptions()->SetTempLocation(gone);
    const QString temp = QDir::tempPath() + u'/';
    EXPECT_EQ(scripter->CheckScriptPath(QString()), temp);
    EXPECT_EQ(options->GeneralOptions()->TempLocation(), temp);
    EXPECT_EQ(reports().size(), 1);
}

TEST_F(LinesTest, ProgressPacingFollowsTheTimeOfTheLastStatement)
{
    const struct
    {
        int elapsed;
        int displayBreak;
    } rows[] = {{0, 100},    {999, 100},  {1000, 10},  {2999, 10},
                {3000, 100}, {3500, 100}, {4000, 100}, {4001, 3}};
    for (const auto &row : rows) {
        scripter->STime = scripter->clock.addMSecs(-row.elapsed);
        scripter->DisplayBreak = 25;
        scripter->AdjustTimer();
        EXPECT_EQ(scripter->DisplayBreak, row.displayBreak) << row.elapsed;
    }
}

} // namespace

} // namespace tamzo::script::testing
