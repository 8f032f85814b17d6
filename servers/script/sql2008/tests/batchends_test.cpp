// Scripts as sqlcmd and SSMS run them: they end a batch at every line that
// holds only "GO", whatever quotes it stands in. Texts whose lines look
// like that (an extended property value, a procedure printing a text or
// holding one in a comment (a function), a view with a column named GO, a rule's
// pattern, a column default) are scripted through the interface members;
// the script is cut the way those tools cut it, every batch must close its
// literals, names and comments, and the server must receive the text
// unchanged.

#include "sql2008testsupport.h"

#include "testsupport/batchsplit.h"
#include "definitiontexts.h"
#include "scriptbatches.h"
#include "testsupport/tsqlliteral.h"

namespace tamzo::script::testing {
namespace {

[[maybe_unused]] void PrintTo(const QString &Text, std::ostream *Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

using ::tamzo::testing::firstOpenBatch;
using ::tamzo::testing::sqlcmdBatches;
using ::tamzo::testing::tsqlStringAfter;
using ::tamzo::testing::unparsableGoLines;

class BatchEndsTest : public ScripterTest<TSQL2008Scripter>
{
protected:
    void SetUp() override
    {
        ScripterTest::SetUp();
        initialise(false);
    }
};

// Values whose lines a batch-splitting client takes for batch ends.
const struct
{
    const char *what;
    QString text;
} kGoTexts[] = {
    {"GO between two lines", "one\r\nGO\r\ntwo"},
    {"lower case, blanks and a count", "one\r\n  go 3  \r\ntwo"},
    {"GO and a comment", "one\r\nGO -- later\r\ntwo"},
    {"line feeds only", "one\nGo\ntwo"},
    {"a lone CR before it", "one\rGO\r\ntwo"},
    {"two GO lines in a row", "one\r\nGO\r\nGO\r\ntwo"},
    {"a backslash at the end of the line before", "C:\\\r\nGO\r\ntwo"},
    {"a quote on the line before", "it's\r\ngO\r\n'two'"},
    // The word GO and more: a GO command the clients cannot parse.
    {"GO and a semicolon", "one\r\nGO;\r\ntwo"},
    {"a sentence starting with Go", "Notes:\r\nGo to the settings page.\r\n  go, then stop"},
};

// The cases of the whole scripts: each makes a script around Text and
// answers it with the value the server receives (Received) and the value
// it should receive (Expected, Text unless the case says otherwise: a
// text that the object's own definition holds in a literal is what the
// server reads of that literal).
struct ScriptCase
{
    const char *what;
    std::function<QString(const QString &Text, QString &Received, QString &Expected)> script;
};

TEST_F(BatchEndsTest, EveryBatchClosesItsLiteralsAndTheServerGetsTheText)
{
    const ScriptCase cases[] = {
        {"extended property value",
         [this](const QString &Text, QString &Received, QString &) {
             const ComPtr<IComplexDefinition> p =
                 storedCode(otSP, "dbo", "Noted", QStringLiteral("CREATE PROCEDURE dbo.Noted AS SELECT 1"));
             addProperty(p.get(), "PROCEDURE", "MS_Description", Text);
             QString s;
             int lines = 0, start = 0;
             EXPECT_TRUE(scripter->CreateProcedureScript(newPair(otSP, p.get(), nullptr, fxAddRight).get(), s,
                                                           lines, start));
             Received = tsqlStringAfter(s, "N'MS_Description', ");
             return s;
         }},
        {"a procedure printing the text",
         [this](const QString &Text, QString &Received, QString &Expected) {
             const QString body = "CREATE PROCEDURE dbo.Say AS\r\nPRINT N'" + QString(Text).replace("'", "''") +
                                  "'\r\nSELECT 1";
             const ComPtr<IComplexDefinition> p = storedCode(otSP, "dbo", "Say", body);
             QString s;
             int lines = 0, start = 0;
             EXPECT_TRUE(scripter->CreateProcedureScript(newPair(otSP, p.get(), nullptr, fxAddRight).get(), s,
                                                           lines, start));
             // The definition reaches the server as it was stored (the
             // exec's own line end after it).
             EXPECT_EQ(tsqlStringAfter(s, "exec("), body + "\r\n");
             // Its line range still covers the body's lines exactly, and
             // the program's own runner sends it whole.
             const QStringList all = definitions::splitLines(s);
             EXPECT_TRUE(all.value(start).startsWith("exec(N'")) << s.toStdString();
             EXPECT_EQ(all.value(start + lines), "')") << s.toStdString();
             EXPECT_EQ(all.value(start + lines + 1), "GO");
             bool whole = false;
             EXPECT_FALSE(ScriptBatches(all, start, lines, &whole).filter("exec(N'").isEmpty());
             EXPECT_TRUE(whole);
             Received = tsqlStringAfter(tsqlStringAfter(s, "exec("), "PRINT ");
             Expected = tsqlStringAfter(body, "PRINT ");
             return s;
         }},
        {"a function holding the text in a block comment",
         [this](const QString &Text, QString &Received, QString &) {
             const QString body =
                 "CREATE FUNCTION dbo.Noted() RETURNS int AS BEGIN\r\n/*\r\n" + Text + "\r\n*/\r\nRETURN 1 END";
             const ComPtr<IComplexDefinition> f = storedCode(otFunction, "dbo", "Noted", body);
             QString s;
             int lines = 0, start = 0;
             EXPECT_TRUE(scripter->CreateFunctionScript(newPair(otFunction, f.get(), nullptr, fxAddRight).get(), s,
                                                        lines, start));
             EXPECT_EQ(tsqlStringAfter(s, "exec("), body + "\r\n");
             Received = Text;
             return s;
         }},
        {"a view with a column named by the text's lines",
         [this](const QString &Text, QString &Received, QString &) {
             // Not reserved: "GO" may stand alone on a line of a body
             // outside any literal or comment.
             const QString body = "CREATE VIEW dbo.Named AS SELECT 1 AS\r\nGO\r\n-- " +
                                  QString(Text).replace('\r', ' ').replace('\n', ' ');
             const ComPtr<IComplexDefinition> v = storedCode(otView, "dbo", "Named", body);
             QString s;
             int lines = 0, start = 0;
             EXPECT_TRUE(scripter->CreateViewScript(newPair(otView, v.get(), nullptr, fxAddRight).get(), s, lines,
                                                      start));
             EXPECT_EQ(tsqlStringAfter(s, "exec("), body + "\r\n");
             Received = Text;
             return s;
         }},
        {"a rule's pattern",
         [this](const QString &Text, QString &Received, QString &Expected) {
             const QString body = "CREATE RULE dbo.Pattern AS @v LIKE N'" + QString(Text).replace("'", "''") + "'";
             const ComPtr<IDefinition> r = newObject<IDefinition>(otRule);
             r->SetOwner("dbo");
             r->SetName("Pattern");
             r->SetDefinition(body + "\r\nGO");
             QString s;
             EXPECT_TRUE(scripter->CreateRuleScript(newPair(otRule, r.get(), nullptr, fxAddRight).get(), s));
             EXPECT_EQ(tsqlStringAfter(s, "exec("), body);
             Received = tsqlStringAfter(tsqlStringAfter(s, "exec("), "LIKE ");
             Expected = tsqlStringAfter(body, "LIKE ");
             return s;
         }},
        {"a column default",
         [this](const QString &Text, QString &Received, QString &Expected) {
             const QString literal = "N'" + QString(Text).replace("'", "''") + "'";
             const ComPtr<ISQLTable> notes =
                 table("dbo", "Notes",
                         {ColumnSpec{"Id", "int", {}, false}, ColumnSpec{"Txt", "nvarchar", "200", true,
                                                                         "(" + literal + ")", "DF_Notes_Txt"}});
             QString s;
             EXPECT_TRUE(scripter->CreateTableScript(newPair(otTable, notes.get(), nullptr, fxAddRight).get(), s));
             Received = tsqlStringAfter(s, "DEFAULT (");
             Expected = ::tamzo::testing::tsqlStringValue(literal);
             return s;
         }},
    };
    for (const ScriptCase &c : cases) {
        for (const auto &text : kGoTexts) {
            SCOPED_TRACE(std::string(c.what) + ": " + text.what);
            QString received = "nothing";
            QString expected = text.text;
            const QString s = c.script(text.text, received, expected);
            ASSERT_FALSE(s.isEmpty());
            EXPECT_EQ(firstOpenBatch(s), QString()) << s.toStdString();
            EXPECT_EQ(unparsableGoLines(s), QStringList()) << s.toStdString();
            EXPECT_EQ(received, expected) << s.toStdString();
            EXPECT_GT(sqlcmdBatches(s).size(), 1);
        }
    }
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

// Names and texts that hold quotes, brackets and comment marks but no GO
// line: the script's own GO lines are all left as they are (a reader that
// lost its place among the quotes would break one of them).
TEST_F(BatchEndsTest, QuotesBracketsAndCommentsLeaveTheScriptsOwnBatchesAlone)
{
    const QString name = QStringLiteral("O'Br]ien /* -- [x");
    const QString body = QStringLiteral("CREATE PROCEDURE [dbo].[O'Br]]ien /* -- [x] AS\r\n"
                                        "SELECT 'it''s' AS [a]]'b], N'/*' AS c -- it's\r\n"
                                        "/* a 'quote /* nested */ still */ SELECT \"x'\" AS d\r\n"
                                        "GOTO done\r\ndone: RETURN");
    const ComPtr<IComplexDefinition> p = storedCode(otSP, "dbo", name, body);
    addProperty(p.get(), "PROCEDURE", "it's ]odd", "it's [odd -- /*");
    QString s;
    int lines = 0, start = 0;
    ASSERT_TRUE(scripter->CreateProcedureScript(newPair(otSP, p.get(), nullptr, fxAddRight).get(), s, lines, start));
    EXPECT_FALSE(s.contains("G\\\r\nO")) << s.toStdString();
    EXPECT_EQ(firstOpenBatch(s), QString()) << s.toStdString();
    EXPECT_EQ(sqlcmdBatches(s).size(), definitions::splitLines(s).count("GO") + 1);
    EXPECT_EQ(tsqlStringAfter(s, "exec("), body + "\r\n");
}

} // namespace
} // namespace tamzo::script::testing
