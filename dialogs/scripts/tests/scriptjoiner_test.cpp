// Joining a side's scripts: the two passes in the save, copy and
// unattended forms, the foreign-key wrapper under headers of other
// lengths, empty sections, skipped kinds, cancel, failures.

#include "scriptjoiner.h"

#include "tamzoconstants.h"

#include <gtest/gtest.h>

#include <vector>

namespace tamzo::dialogs {
namespace {

// A table script as the scripters lay it out: HeaderBefore lines, the
// "** Script Begin **" line and 8 more header lines, the body, the
// foreign-key section, and a 13-line footer.
QString tableScript(const QString &Name, const QString &Keys, int HeaderBefore = 7)
{
    QStringList l;
    for (int i = 0; i < HeaderBefore; ++i)
        l << QStringLiteral("-- head %1").arg(i);
    l << "/* ** Script Begin ** */";
    for (int i = 1; i <= 8; ++i)
        l << QStringLiteral("-- begin+%1 %2").arg(i).arg(Name);
    l << QStringLiteral("CREATE TABLE [%1] (x int)").arg(Name);
    l << "-- Adding Foreign Keys";
    if (!Keys.isEmpty())
        l << Keys;
    l << "-- Finished Adding Foreign Keys";
    l << QStringLiteral("-- after keys %1").arg(Name);
    for (int i = 1; i <= 13; ++i)
        l << QStringLiteral("-- foot%1").arg(i);
    return l.join('\n'); // LF only: the joiner normalises to CR LF
}

struct Node
{
    int Kind;
    QString Script;
    ScriptAnswer Answer = ScriptAnswer::Written;
};

struct JoinRun
{
    JoinResult Result;
    QString Text;
    std::vector<QString> Pieces;
};

JoinRun join(const std::vector<Node> &Nodes, JoinOptions Options, int FailWriteAt = -1)
{
    JoinSource source;
    source.Count = int(Nodes.size());
    source.Kind = [&](int i) { return Nodes[size_t(i)].Kind; };
    source.Script = [&](int i, ObjectScript &r) {
        r.Script = Nodes[size_t(i)].Script;
        return Nodes[size_t(i)].Answer;
    };
    JoinRun run;
    ScriptJoiner joiner(std::move(Options));
    run.Result = joiner.Join(source, [&](const QString &piece) {
        if (int(run.Pieces.size()) == FailWriteAt)
            return false;
        run.Pieces.push_back(piece);
        run.Text += piece;
        return true;
    });
    return run;
}

QString crlf(QString s)
{
    return s.replace("\n", "\r\n");
}

const QString kKeys = "ALTER TABLE [T] ADD CONSTRAINT FK1 FOREIGN KEY (x) REFERENCES [U] (x)\n"
                      "ALTER TABLE [T] ADD CONSTRAINT FK2 FOREIGN KEY (x) REFERENCES [V] (x)";
const QString kView = "CREATE VIEW [W] AS SELECT 1 AS x\nGO";

QString header(const QString &Name)
{
    QString h;
    for (int i = 0; i < 7; ++i)
        h += QStringLiteral("-- head %1\n").arg(i);
    h += "/* ** Script Begin ** */\n";
    for (int i = 1; i <= 8; ++i)
        h += QStringLiteral("-- begin+%1 %2\n").arg(i).arg(Name);
    return h;
}

QString footer()
{
    QString f;
    for (int i = 1; i <= 13; ++i)
        f += QStringLiteral("-- foot%1\n").arg(i);
    return f;
}

// The table without its keys, then the view, then the table's keys in
// its header and footer: the three callers' forms.
TEST(ScriptJoinerTest, TableWithTwoKeysAndAView)
{
    const QString tableBody = header("T") + "CREATE TABLE [T] (x int)";
    const QString rest = "-- after keys T\n" + footer();
    const QString keysBlock = "\n\n" + header("T") + kKeys + "\n\n" + footer();
    // Save and the unattended file: no separator before the first node.
    const QString joined = crlf(tableBody + "\n\n" + TrimScriptText(rest) + "\n" + "\n\n" + kView + "\n" + keysBlock);

    const std::vector<Node> nodes = {{otTable, tableScript("T", kKeys)}, {otView, kView}};
    struct Case
    {
        const char *Name;
        JoinSeparators Separators;
        JoinNoOperation NoOperation;
    } cases[] = {
        {"save", JoinSeparators::ByPosition, JoinNoOperation::Skip},
        {"copy", JoinSeparators::WhenTargetHoldsText, JoinNoOperation::Skip},
        {"unattended", JoinSeparators::ByPosition, JoinNoOperation::Fail},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        JoinOptions options;
        options.Separators = c.Separators;
        options.NoOperation = c.NoOperation;
        const JoinRun run = join(nodes, options);
        EXPECT_EQ(run.Result.End, JoinEnd::Done);
        EXPECT_EQ(run.Text, joined);
        EXPECT_EQ(run.Pieces.size(), 3u);
    }
}

// A first visible node without a script (a diagram on save and copy):
// the saved file still starts with a separator, the clipboard does not;
// the unattended file fails on a kind without a script.
TEST(ScriptJoinerTest, FirstNodeWithoutScript)
{
    const std::vector<Node> nodes = {{otDiagram, QString(), ScriptAnswer::NoOperation},
                                     {otView, kView},
                                     {otSequence, QString(), ScriptAnswer::NoOperation},
                                     {otView, "CREATE VIEW [X] AS SELECT 2 AS x"}};
    const QString views = kView + "\n\n\nCREATE VIEW [X] AS SELECT 2 AS x\n";
    JoinOptions save;
    JoinRun run = join(nodes, save);
    EXPECT_EQ(run.Result.End, JoinEnd::Done);
    EXPECT_EQ(run.Text, crlf("\n\n" + views));

    JoinOptions copy;
    copy.Separators = JoinSeparators::WhenTargetHoldsText;
    run = join(nodes, copy);
    EXPECT_EQ(run.Result.End, JoinEnd::Done);
    EXPECT_EQ(run.Text, crlf(views));

    JoinOptions unattended;
    unattended.NoOperation = JoinNoOperation::Fail;
    run = join(nodes, unattended);
    EXPECT_EQ(run.Result.End, JoinEnd::Failed);
    EXPECT_EQ(run.Result.FailedPass, 1);
    EXPECT_EQ(run.Result.FailedIndex, 0);
    EXPECT_TRUE(run.Text.isEmpty());
}

// The wrapper takes lines 0 to S+8, S the "** Script Begin **" line
// (0 without one), whatever the header's length; sections under 10
// characters add nothing.
TEST(ScriptJoinerTest, ForeignKeyWrapper)
{
    struct Case
    {
        int HeaderBefore;
        QString Keys;
        int HeaderLines; // -1: no piece
    } cases[] = {
        {7, kKeys, 16},
        {2, kKeys, 11},
        {9, kKeys, 18},
        {7, "FK", -1},
        {7, QString(), -1},
        {7, "12345", -1},  // with its two line breaks: 9 characters
        {7, "123456", 16}, // 10
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.HeaderBefore);
        SCOPED_TRACE(c.Keys.toStdString());
        const QString text = NormaliseScriptLines(tableScript("T", c.Keys, c.HeaderBefore));
        bool tooShort = true;
        const QString piece = ScriptJoiner::ForeignKeyPiece(text, tooShort);
        EXPECT_FALSE(tooShort);
        if (c.HeaderLines < 0) {
            EXPECT_TRUE(piece.isEmpty());
            continue;
        }
        const QStringList lines = text.split("\r\n");
        QString expected = "\r\n\r\n";
        for (int i = 0; i < c.HeaderLines; ++i)
            expected += lines[i] + "\r\n";
        expected += crlf(c.Keys) + "\r\n\r\n" + crlf(footer());
        EXPECT_EQ(piece, expected);
        EXPECT_TRUE(lines[c.HeaderLines - 1].startsWith("-- begin+8"));
    }

    // No "** Script Begin **": lines 0 to 8.
    QString noMark = NormaliseScriptLines(tableScript("T", kKeys));
    noMark.replace("** Script Begin **", "no mark");
    bool tooShort = true;
    EXPECT_TRUE(ScriptJoiner::ForeignKeyPiece(noMark, tooShort).startsWith(
        "\r\n\r\n-- head 0\r\n-- head 1\r\n-- head 2\r\n-- head 3\r\n-- head 4\r\n-- head 5\r\n-- head 6\r\n"
        "/* no mark */\r\n-- begin+1 T\r\nALTER"));

    // Too short for its header block: an error, not a wrong wrapper.
    const QString shortScript = NormaliseScriptLines("** Script Begin **\n-- Adding Foreign Keys\n" + kKeys +
                                                     "\n-- Finished Adding Foreign Keys\n");
    EXPECT_TRUE(ScriptJoiner::ForeignKeyPiece(shortScript, tooShort).isEmpty());
    EXPECT_TRUE(tooShort);
    const JoinRun run = join({{otTable, shortScript}}, JoinOptions());
    EXPECT_EQ(run.Result.End, JoinEnd::TooShort);
    EXPECT_EQ(run.Result.FailedPass, 2);
}

TEST(ScriptJoinerTest, NormaliseLines)
{
    const struct
    {
        QString In, Out;
    } cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\rb\n\nc", "a\r\nb\r\n\r\nc\r\n"},
        {"\n", "\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NormaliseScriptLines(c.In), c.Out) << c.In.toStdString();
    EXPECT_EQ(TrimScriptText("\t\r\n x y \x01\r\n"), "x y");
}

// The cancel question every fifth node, with Completed and 2V - 2;
// cancelling, a scripter's false and a refused write end the join.
TEST(ScriptJoinerTest, CancelAndFailures)
{
    std::vector<Node> nodes;
    for (int i = 0; i < 7; ++i)
        nodes.push_back({otView, QStringLiteral("CREATE VIEW [V%1] AS SELECT 1 AS x").arg(i)});
    std::vector<std::pair<int, int>> asked;
    JoinOptions options;
    options.CancelText = "Saving Scripts";
    options.Cancel = [&](const QString &text, int completed, int count) {
        EXPECT_EQ(text, "Saving Scripts");
        asked.emplace_back(completed, count);
        return false;
    };
    JoinRun run = join(nodes, options);
    EXPECT_EQ(run.Result.End, JoinEnd::Done);
    const std::vector<std::pair<int, int>> expected = {{0, 12}, {5, 12}, {7, 12}, {12, 12}};
    EXPECT_EQ(asked, expected);

    options.Cancel = [](const QString &, int completed, int) { return completed == 5; };
    run = join(nodes, options);
    EXPECT_EQ(run.Result.End, JoinEnd::Cancelled);
    EXPECT_EQ(run.Pieces.size(), 5u);

    nodes[2].Answer = ScriptAnswer::Failed;
    run = join(nodes, JoinOptions());
    EXPECT_EQ(run.Result.End, JoinEnd::Failed);
    EXPECT_EQ(run.Result.FailedPass, 1);
    EXPECT_EQ(run.Result.FailedIndex, 2);
    EXPECT_EQ(run.Pieces.size(), 2u);

    // A write refused in pass 2 says so.
    run = join({{otTable, tableScript("T", kKeys)}}, JoinOptions(), 1);
    EXPECT_EQ(run.Result.End, JoinEnd::WriteFailed);
    EXPECT_EQ(run.Result.FailedPass, 2);
    run = join({{otTable, tableScript("T", kKeys)}}, JoinOptions(), 0);
    EXPECT_EQ(run.Result.End, JoinEnd::WriteFailed);
    EXPECT_EQ(run.Result.FailedPass, 1);
}

} // namespace
} // namespace tamzo::dialogs
