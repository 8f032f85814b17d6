// The script-text pieces every object script writes: line continuations
// made safe for literals, the guard's forms, names and literals, and the
// outcome rule of an operation.

#include "scriptpieces.h"

#include "testsupport/recordingevents.h"
#include "testsupport/sametext.h"

#include <gtest/gtest.h>

namespace tamzo::script::testing {
namespace {

#define EXPECT_SAME_TEXT(actual, expected) EXPECT_TRUE(::tamzo::testing::sameText(actual, expected))

TEST(EscapeLineContinuations, DoublesABackslashThatEndsALine)
{
    const struct
    {
        const char *what;
        QString text;
        QString expected;
    } rows[] = {
        {"CR LF", "a\\\r\nb", "a\\\\\r\n\r\nb"},
        {"LF", "a\\\nb", "a\\\\\n\nb"},
        {"two backslashes: only the one at the break doubled", "a\\\\\r\nb", "a\\\\\\\r\n\r\nb"},
        {"lone CR", "a\\\rb", "a\\\rb"},
        {"mid-line", "SELECT 'C:\\temp\\x'\r\n", "SELECT 'C:\\temp\\x'\r\n"},
        {"at the very end, no break", "SELECT 1 -- \\", "SELECT 1 -- \\"},
        {"at the very end before the break", "PRINT 'x' -- \\\r\n", "PRINT 'x' -- \\\\\r\n\r\n"},
        {"none", "", ""},
        // A procedure whose lines end in CR LF and LF alike.
        {"mixed line ends",
         "CREATE PROCEDURE [dbo].[Paths] AS\r\n"
         "SELECT 'C:\\data\\\r\n"
         "file.txt'\n"
         "SELECT 'D:\\\n"
         "x' -- no break after \\ here\r\n"
         "GO\\",
         "CREATE PROCEDURE [dbo].[Paths] AS\r\n"
         "SELECT 'C:\\data\\\\\r\n\r\n"
         "file.txt'\n"
         "SELECT 'D:\\\\\n\n"
         "x' -- no break after \\ here\r\n"
         // The word GO starts the last line: the batch-splitting clients
         // would stop at it, so it is broken between its letters.
         "G\\\r\nO\\"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QString text = row.text;
        EscapeLineContinuations(text);
        EXPECT_SAME_TEXT(text, row.expected);
    }
}

TEST(ScriptPieces, GuardsNamesAndLiterals)
{
    const QString guard = "IF @@ERROR <> 0\r\n   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION\r\nGO\r\n\r\n";
    EXPECT_SAME_TEXT(kTransactionGuard, guard + "IF @@TRANCOUNT = 1\r\n");
    EXPECT_SAME_TEXT(kTransactionGuardNoTest, guard);
    EXPECT_SAME_TEXT(guardAfterEmptyLine(), "\r\n" + kTransactionGuard);
    EXPECT_SAME_TEXT(guardedStatement("DROP X"), kTransactionGuard + "   DROP X");
    EXPECT_SAME_TEXT(guardedStatement("DROP X", true), "DROP X");
    EXPECT_SAME_TEXT(batch("DROP X"), "DROP X\r\nGO\r\n");
    EXPECT_EQ(qualifiedName("sa]les", "O'Brien]"), "[sa]]les].[O'Brien]]]");
    EXPECT_EQ(nationalLiteral("O'Brien"), "N'O''Brien'");
    EXPECT_EQ("exec('PRINT " + inExec(nationalLiteral("O'Brien")) + "')", "exec('PRINT N''O''''Brien''')");
    EXPECT_EQ(heldLiteralText("it''s 'x' '''"), "it''s ''x'' ''''");
}

TEST(ScriptPieces, OutcomeOfAnOperation)
{
    const auto events = tamzo::testing::RecordingEvents::create();
    const auto reports = [&] {
        QStringList out;
        for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
            out << call.args.value(1) + u'|' + call.args.value(0);
        return out;
    };
    QString script = "kept\r\n";
    EXPECT_TRUE(runReported(events->asEvents(), "ScriptAddedThing", " 2008", [&] { return true; }));
    EXPECT_FALSE(runReported(events->asEvents(), "ScriptAddedThing", " 2008", [&] { return false; }));
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_FALSE(runReported(events->asEvents(), "ScriptAddedThing", " 2008", [&] {
        script += "more\r\n";
        raiseUnless(false, "A list refused an entry");
        script += "never";
        return true;
    }));
    EXPECT_EQ(script, "kept\r\nmore\r\n");
    EXPECT_EQ(reports(), QStringList{"0|Error in ScriptAddedThing 2008: A list refused an entry"});
    // Without an events object nothing is reported, the answer still false.
    EXPECT_FALSE(runReported(nullptr, "X", " 2008", [&]() -> bool { throw std::runtime_error("boom"); }));
}

} // namespace
} // namespace tamzo::script::testing
