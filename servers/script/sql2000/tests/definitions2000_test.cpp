// SQL Server 2000 views, procedures, functions and triggers, defaults and
// rules, and the name-fixing scripts, as whole scripts through the
// interface members: added, changed on both paths and dropped under the
// four settings with the definition's range, which the runner's batch
// splitter keeps whole; "TOP (100) PERCENT" where the target wants it
// without parentheses; a changed view's INSTEAD OF triggers; bindings to
// columns and types in the 2000 type form; the CREATE keyword search and
// the correct-name check reporting under " 2000: ".

#include "sqlscripter.h"
#include "sql2008testsupport.h"

#include "definitiontexts.h"
#include "scriptbatches.h"
#include "tamzoconstants.h"

namespace tamzo::script::testing {
namespace {

// Compares generated scripts with expected texts put together from the same parts: header,
// optional drop, SET batches, the exec batch with the definition, and footer. Tests store objects
// through code or viewTrigger, pair a left and a right one under a fix status, and hand the pair
// to script, which picks the writer by kind and leaves its results in ok, lines and start.
// Positions count script lines from zero. The drop-and-recreate option stays as set, so loops over
// both paths set it anew. A derived fixture adds defaults and rules with their bindings.
class Definitions2000Test : public ScripterTest<TSQLScripter>
{
protected:
    void SetUp() override
    {
        ScripterTest::SetUp();
        // FailedTriggerConversionFailsTheView calls this again with true, because it needs the
        // converters at work.
        initialise(false); // the writers get the objects as loaded
    }

    // Tests ask for IView or ITrigger where they need members of those interfaces, such as Indexes
    // or SetTriggerOwner; the plain definition interface serves elsewhere. Both settings default
    // to on, the state that needs no SET batches in the script.
    template <class T = IComplexDefinition>
    ComPtr<T> code(int Kind, const QString &Owner, const QString &Name, const QString &Text, bool Quoted = true,
                   bool AnsiNulls = true)
    {
        return storedCode<T>(Kind, Owner, Name, Text, Quoted, AnsiNulls);
    }
    // The trigger names dbo.v in its text and owner fields but is not attached to a view here; the
    // caller puts it into a pair or into the view's Triggers list. Body ends the CREATE text, so
    // bodies such as "L" and "R" show in the script which side was used.
    ComPtr<ITrigger> viewTrigger(const QString &Name, const QString &Body)
    {
        const ComPtr<ITrigger> t = code<ITrigger>(
            otTrigger, "dbo", Name, "CREATE TRIGGER dbo." + Name + " ON dbo.v INSTEAD OF INSERT AS " + Body);
        t->SetEnabled(com::WordTrue);
        t->SetTriggerOwner(toView);
        t->SetOwnerOwner("dbo");
        t->SetOwnerName("v");
        return t;
    }
    // A unique clustered index is the first one SQL Server accepts on a view. It gets no columns
    // here, since the tests take the expected index text from AddIndex itself.
    void addIndex(IView *View, const QString &Name)
    {
        const ComPtr<IIndex> index = CoSQLIndex::Create<IIndex>();
        index->SetIndexName(Name);
        index->SetIsUnique(com::WordTrue);
        index->SetIsClustered(com::WordTrue);
        int at = 0;
        View->Indexes()->Add(index.get(), at);
    }
    // Chooses between the two ways to change an object: on, it is dropped and made with CREATE;
    // off, it is changed in place with ALTER.
    void dropAndRecreate(bool On)
    {
        options->DefinitionCompareOptions()->SetDropAndRecreateObjects(On ? com::WordTrue : com::WordFalse);
    }

    // Runs the writer for Kind and returns its text. The outputs start from marker values, so one
    // the writer leaves untouched shows up in the checks. The members ok, lines and start describe
    // the latest call only and must be read before the next one.
    QString script(int Kind, IBaseCompare *Item)
    {
        QString text = QStringLiteral("old");
        lines = start = -7;
        switch (Kind) {
        case otView: ok = scripter->CreateViewScript(Item, text, lines, start); break;
        case otSP: ok = scripter->CreateProcedureScript(Item, text, lines, start); break;
        case otFunction: ok = scripter->CreateFunctionScript(Item, text, lines, start); break;
        // Every kind not named above ends up at the trigger writer, so defaults and rules have to
        // go through boundScript instead.
        default: ok = scripter->CreateTriggerScript(Item, text, lines, start); break;
        }
        return text;
    }

    bool ok = false;
    // Minus seven can be mistaken neither for a real position nor for the -1 that name fixing
    // gives when there is no range.
    int lines = -7;
    int start = -7;
};

QStringList scriptHead(const QString &Action, const QString &Kind, const QString &Name, const QString &Database)
{
    const QString progress = Action == "Create" ? "Creating" : Action == "Delete" ? "Deleting" : "Updating";
    return headerLines(Action, Kind, Name, Database,
                       progress + u' ' + QString(Name).replace("'", "''") + u' ' + Kind);
}
// Turns the past form into the failure text: "Added" gives "Failed To Add dbo.P Procedure".
// Anything but Added and Deleted reads as Update, so a misspelt word would go unnoticed here and
// fail in the comparison.
QStringList scriptFoot(const QString &Done, const QString &Kind, const QString &Name)
{
    const QString failed = Done == "Added" ? "Add" : Done == "Deleted" ? "Delete" : "Update";
    const QString printed = QString(Name).replace("'", "''");
    return footerLines(printed + u' ' + Kind + u' ' + Done + " Successfully",
                       "Failed To " + failed + u' ' + printed + u' ' + Kind);
}

// The batch holding the definition's exec line as the runner splits the
// script over [Start, Start + Lines); empty when none or more than one
// holds it.
QString execBatch(const QString &Script, int Start, int Lines)
{
    // The filter looks for the opening of the exec line, so a definition cut in two yields its
    // first half, which then lacks the ending the caller checks for. Triggers made again open the
    // same way, so this suits scripts with a single definition.
    const QStringList batches = ScriptBatches(definitions::splitLines(Script), Start, Lines).filter("exec(N'");
    return batches.size() == 1 ? batches[0] : QString();
}

// A body with quotes, a line continuation, text outside Latin-1 and lines
// that look like the script's own control lines.
const QString kBody = QStringLiteral("CREATE PROCEDURE [dbo].[P]]x] AS\r\nSELECT N'Grüße Ωμέγα', 'a\\\r\nb'\r\n"
                                     "GO\r\nIF @@ERROR <> 0\r\nsp_rename 'a', 'b'\r\nSELECT 1");
// The exec batch expected for kBody, beginning with the given keyword: nine lines of body, then
// the closing "')" and the GO that ends the batch. Quotes are doubled because the body sits in a
// literal.
QStringList execLines(const QString &Keyword)
{
    // Inside a literal SQL Server removes a backslash together with the line break after it. One
    // backslash at a line's end is therefore written as two, followed by an additional break: the
    // second backslash and the first break vanish, and the original pair remains. The same rule
    // joins "G\" and "O" back into GO.
    return {"exec(N'" + Keyword + " PROCEDURE [dbo].[P]]x] AS",
            "SELECT N''Grüße Ωμέγα'', ''a\\\\",
            "",
            "b''",
            "G\\", // the "GO" line broken by a line continuation, for sqlcmd
            "O",
            "IF @@ERROR <> 0",
            "sp_rename ''a'', ''b''",
            "SELECT 1",
            "')",
            "GO"};
}

// SQL Server keeps both settings with an object from the session that creates it, so they are
// switched off just before the definition and back on after it. With both off, the batches after
// it run in the reverse order of those before.
const struct
{
    bool quoted, ansiNulls;
    QStringList before, after;
} kSettings[] = {
    {true, true, {}, {}},
    {false, true, setBatch("SET QUOTED_IDENTIFIER OFF"), setBatch("SET QUOTED_IDENTIFIER ON")},
    {true, false, setBatch("SET ANSI_NULLS OFF"), setBatch("SET ANSI_NULLS ON")},
    {false, false, setBatch("SET QUOTED_IDENTIFIER OFF") + setBatch("SET ANSI_NULLS OFF"),
     setBatch("SET ANSI_NULLS ON") + setBatch("SET QUOTED_IDENTIFIER ON")},
};

// Every path under each setting: the whole script, the definition's range
// from the exec line over the body as written, and the runner's batches
// sending the body whole, its "GO" line included.
TEST_F(Definitions2000Test, EveryPathUnderEachSettingWithItsRange)
{
    // Added has a right object only; the other two share the same pair and differ by the
    // drop-and-recreate option.
    enum Path { Added, Recreated, Altered };
    for (const Path path : {Added, Recreated, Altered}) {
        for (const auto &row : kSettings) {
            SCOPED_TRACE(QStringLiteral("path %1, quoted %2, ansi nulls %3")
                             .arg(int(path))
                             .arg(row.quoted)
                             .arg(row.ansiNulls)
                             .toStdString());
            dropAndRecreate(path == Recreated);
            const QString name = QStringLiteral("dbo.P]x");
            // Same settings as the right side but another body, so a script written from the wrong
            // side would show SELECT 0.
            const ComPtr<IComplexDefinition> left =
                code(otSP, "dbo", "P]x", "CREATE PROCEDURE [dbo].[P]]x] AS SELECT 0", row.quoted, row.ansiNulls);
            const ComPtr<IComplexDefinition> right = code(otSP, "dbo", "P]x", kBody, row.quoted, row.ansiNulls);
            // Both fix statuses change the left database, SalesA, which makes the right definition
            // the source on all three paths.
            const QString text =
                script(otSP, path == Added ? newPair(otSP, nullptr, right.get(), fxAddLeft).get()
                                           : newPair(otSP, left.get(), right.get(), fxModifyLeft).get());
            const QStringList head = scriptHead(path == Added ? "Create" : "Update", "Procedure", name, "SalesA");
            const QStringList drop = path == Recreated
                                         ? QStringList{"DROP PROCEDURE [dbo].[P]]x]", "GO", ""} + kGuardLines
                                         : QStringList{};
            const QStringList exec = execLines(path == Altered ? "ALTER" : "CREATE");
            // The drop comes ahead of the SET batches, so the changed settings surround the
            // definition alone. The empty string is the blank line in front of exec.
            const QStringList before = head + drop + row.before + QStringList{""};
            EXPECT_SAME_TEXT(text, crlf(before + exec + row.after +
                                        scriptFoot(path == Added ? "Added" : "Updated", "Procedure", name)));
            EXPECT_TRUE(ok);
            // Counting from zero, the index of the exec line equals the number of lines before it,
            // and so moves with the path and the setting.
            EXPECT_EQ(start, before.size());
            // kBody has seven lines; the line continuation adds an empty one and the broken "GO"
            // one more, which makes nine. The closing "')" and the GO after it are not counted.
            EXPECT_EQ(lines, 9);
            // The last entry of exec is the GO, which separates batches and belongs to none, so it
            // is cut off. Had the splitter stopped at the body's own "GO", the batch would lack
            // its closing "')".
            EXPECT_TRUE(execBatch(text, start, lines).endsWith(crlf(exec.mid(0, exec.size() - 1))))
                << text.toStdString();
            // Without the N prefix the literal would pass through a code page, and characters such
            // as the Greek ones could be lost.
            EXPECT_FALSE(text.contains("exec('"));
        }
    }
    EXPECT_TRUE(reports().isEmpty());
}

// A converted text that lost the loader's wrapping keeps every character:
// the SET batches and the "GO" come off only where they stand.
TEST_F(Definitions2000Test, ConvertedTextWithoutTheWrappingLosesNothing)
{
    const ComPtr<IComplexDefinition> p = code(otSP, "dbo", "P", "x", false, false);
    // Replaces the wrapped text that code stored, so the settings still say off while the text has
    // no SET batches and no "GO" to take away. A writer that cut by a fixed number of lines would
    // eat into the definition.
    p->SetDefinition("CREATE PROCEDURE dbo.P AS SELECT 1");
    // This call already sets start, and the next one gives the same value for the same pair, so
    // the lookup below finds the exec line whichever operand is evaluated first.
    script(otSP, newPair(otSP, nullptr, p.get(), fxAddLeft).get());
    EXPECT_TRUE(ok);
    EXPECT_EQ(definitions::splitLines(script(otSP, newPair(otSP, nullptr, p.get(), fxAddLeft).get())).value(start),
              "exec(N'CREATE PROCEDURE dbo.P AS SELECT 1')");
    // The text has no line break at its end, so the closing "')" shares the only line.
    EXPECT_EQ(lines, 1);
}

// The comment stands in place of the whole script, header and footer included, and the call still
// returns true. A caller that needs to know whether anything will be changed has to look at the
// text.
TEST_F(Definitions2000Test, EncryptedObjectGetsTheCommentAlone)
{
    const ComPtr<IComplexDefinition> p = code(otFunction, "dbo", "f", "CREATE FUNCTION dbo.f() RETURNS int");
    p->SetEncrypted(com::WordTrue);
    for (const int fix : {fxAddLeft, fxModifyLeft}) {
        const QString text = script(otFunction, newPair(otFunction, fix == fxAddLeft ? nullptr : p.get(), p.get(), fix).get());
        EXPECT_EQ(text, "/****** Encrypted object is not transferable, and script can not be generated. ******/\r\n");
        EXPECT_TRUE(ok);
    }
}

// "TOP (100) PERCENT" in any letter case loses its parentheses on both
// change paths of every kind and in an added indexed view; an added view
// without indexes, a changed view's triggers and the name-fixing scripts
// keep the text as it is.
TEST_F(Definitions2000Test, TopPercentWithoutParenthesesWhereTheTargetNeedsIt)
{
    // The replacement is written in capitals, so this odd mix of letter case shows at once whether
    // the text was rewritten or kept.
    const QString view = QStringLiteral("CREATE VIEW dbo.v AS SELECT top (100) Percent a FROM t ORDER BY a");
    const QString viewTop =
        QStringLiteral("exec(N'CREATE VIEW dbo.v AS SELECT TOP 100 PERCENT a FROM t ORDER BY a\r\n')");
    const QString viewKept =
        QStringLiteral("exec(N'CREATE VIEW dbo.v AS SELECT top (100) Percent a FROM t ORDER BY a\r\n')");

    // Added: only an indexed view.
    const ComPtr<IView> plain = code<IView>(otView, "dbo", "v", view);
    EXPECT_TRUE(script(otView, newPair(otView, nullptr, plain.get(), fxAddLeft).get()).contains(viewKept));
    const ComPtr<IView> indexed = code<IView>(otView, "dbo", "v", view);
    addIndex(indexed.get(), "ixV");
    QString index;
    // The expected index text comes from the scripter itself; what is checked below is its place,
    // directly after the GO that ends the view's batch.
    ASSERT_TRUE(scripter->AddIndex(index, listEntry<IIndex>(indexed->Indexes().get(), 0).get(), "dbo", "v", nullptr));
    const QString added = script(otView, newPair(otView, nullptr, indexed.get(), fxAddLeft).get());
    EXPECT_TRUE(added.contains(viewTop + "\r\nGO\r\n" + index)) << added.toStdString();

    // Changed, both paths, each kind.
    const struct
    {
        int kind;
        QString text;
    } kinds[] = {
        {otView, "CREATE VIEW dbo.x AS SELECT TOP (100) PERCENT a FROM t ORDER BY a"},
        {otSP, "CREATE PROCEDURE dbo.x AS SELECT Top (100) PERCENT a FROM t"},
        {otFunction, "CREATE FUNCTION dbo.x() RETURNS TABLE AS RETURN SELECT top (100) percent a FROM t"},
        {otTrigger, "CREATE TRIGGER dbo.x ON t FOR INSERT AS SELECT TOP (100) PERCENT a FROM t"},
    };
    for (const bool recreate : {true, false}) {
        dropAndRecreate(recreate);
        for (const auto &kind : kinds) {
            SCOPED_TRACE(QStringLiteral("kind %1, recreate %2").arg(kind.kind).arg(recreate).toStdString());
            const ComPtr<IComplexDefinition> left = code(kind.kind, "dbo", "x", kind.text);
            // The trailing comment makes the two sides differ and shows up only behind the text
            // the checks look for.
            const ComPtr<IComplexDefinition> right = code(kind.kind, "dbo", "x", kind.text + " -- new");
            const QString text = script(kind.kind, newPair(kind.kind, left.get(), right.get(), fxModifyLeft).get());
            EXPECT_TRUE(ok);
            EXPECT_TRUE(text.contains("TOP 100 PERCENT a FROM t")) << text.toStdString();
            // Looks for the bracketed number alone, so a phrase that was only partly rewritten is
            // caught as well.
            EXPECT_FALSE(text.contains("(100)", Qt::CaseInsensitive)) << text.toStdString();
        }
    }

    // A changed view's trigger keeps its own text.
    dropAndRecreate(false);
    const ComPtr<IComplexDefinition> left = code(otView, "dbo", "v", view);
    const ComPtr<IComplexDefinition> right = code(otView, "dbo", "v", view + " -- new");
    const ComPtr<IBaseCompare> pair = newPair(otView, left.get(), right.get(), fxModifyLeft);
    // An unchanged trigger is made again from the side being changed, here the left one holding
    // the TOP clause; "SELECT 2" in the script would mean the wrong side was taken.
    addSubPairs(pair.get(), diff::slTriggers,
                {newPair(otTrigger, viewTrigger("t1", "SELECT TOP (100) PERCENT a FROM t").get(),
                         viewTrigger("t1", "SELECT 2").get(), fxSame)});
    const QString withTrigger = script(otView, pair.get());
    EXPECT_TRUE(withTrigger.contains("INSTEAD OF INSERT AS SELECT TOP (100) PERCENT a FROM t\r\n')"))
        << withTrigger.toStdString();

    // Name fixing keeps it too.
    QString fixed;
    // Name fixing takes a single object instead of a pair; the unindexed view from above serves
    // again.
    EXPECT_TRUE(scripter->CreateStarViewScript("Sales", plain.get(), fixed, lines, start));
    EXPECT_TRUE(fixed.contains("exec(N'ALTER VIEW dbo.v AS SELECT top (100) Percent a")) << fixed.toStdString();
    EXPECT_TRUE(reports().isEmpty());
}

// On the ALTER path a view keeps its INSTEAD OF triggers: each one made
// again is dropped first; the triggers come from the side the fix
// statuses name, deleted ones are skipped.
TEST_F(Definitions2000Test, ChangedViewMakesItsTriggersAgain)
{
    // Expected lines for one trigger. On the ALTER path a guarded DROP comes first, and its
    // OBJECT_ID test lets it pass when the trigger is already gone. After DROP VIEW no such line
    // is needed, because a view's triggers go with it.
    const auto made = [](const QString &Name, const QString &Side, bool Altered) {
        const QString target = "[dbo].[" + Name + u']';
        QStringList out;
        if (Altered)
            out << guarded("IF OBJECT_ID(N'" + target + "') IS NOT NULL DROP TRIGGER " + target);
        return out + QStringList{""} + kGuardLines +
               QStringList{"", "exec(N'CREATE TRIGGER dbo." + Name + " ON dbo.v INSTEAD OF INSERT AS " + Side, "')",
                           "GO"};
    };
    // Each trigger is expected as it should stand on the changed side afterwards. Changing the
    // left: tSame keeps its own text L, tLeft takes R from the other side, and tRight, to be
    // changed only on the right, stays L. Changing the right: tSame and tLeft keep R, and tRight
    // takes L.
    const struct
    {
        int viewFix;
        bool recreate;
        QString database, body;
        QStringList triggers;
    } rows[] = {
        {fxModifyLeft, true, "SalesA", "2",
         made("tSame", "L", false) + made("tLeft", "R", false) + made("tRight", "L", false)},
        {fxModifyRight, false, "SalesB", "1",
         made("tSame", "R", true) + made("tLeft", "R", true) + made("tRight", "L", true)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.viewFix);
        dropAndRecreate(row.recreate);
        const ComPtr<IComplexDefinition> left = code(otView, "dbo", "v", "CREATE VIEW dbo.v AS SELECT 1");
        const ComPtr<IComplexDefinition> right = code(otView, "dbo", "v", "CREATE VIEW dbo.v AS SELECT 2");
        const ComPtr<IBaseCompare> pair = newPair(otView, left.get(), right.get(), row.viewFix);
        // The order of the pairs is the order of the triggers in the script. The two with a delete
        // status appear in neither expected list, whichever side the view is changed on.
        addSubPairs(pair.get(), diff::slTriggers,
                    {newPair(otTrigger, viewTrigger("tSame", "L").get(), viewTrigger("tSame", "R").get(), fxSame),
                     newPair(otTrigger, viewTrigger("tLeft", "L").get(), viewTrigger("tLeft", "R").get(), fxModifyLeft),
                     newPair(otTrigger, viewTrigger("tRight", "L").get(), viewTrigger("tRight", "R").get(),
                             fxModifyRight),
                     newPair(otTrigger, viewTrigger("tGone", "L").get(), nullptr, fxDeleteLeft),
                     newPair(otTrigger, nullptr, viewTrigger("tGone2", "R").get(), fxDeleteRight),
                     newPair(otTrigger, nullptr, viewTrigger("tOther", "R").get(), fxSame)});
        const QString text = script(otView, pair.get());
        const QStringList drop =
            row.recreate ? QStringList{"DROP VIEW [dbo].[v]", "GO", ""} + kGuardLines : QStringList{};
        const QStringList head = scriptHead("Update", "View", "dbo.v", row.database);
        // The trigger present only on the side not chosen is skipped.
        const QStringList triggers =
            row.triggers + (row.viewFix == fxModifyRight ? made("tOther", "R", true) : QStringList{});
        EXPECT_SAME_TEXT(text, crlf(head + drop +
                                    QStringList{"", "exec(N'" + QString(row.recreate ? "CREATE" : "ALTER") +
                                                        " VIEW dbo.v AS SELECT " + row.body,
                                                "')", "GO"} +
                                    triggers + scriptFoot("Updated", "View", "dbo.v")));
        EXPECT_TRUE(ok);
        // One more than the head and the drop lines, for the blank line in front of exec.
        EXPECT_EQ(start, head.size() + drop.size() + 1);
    }
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(Definitions2000Test, FailedTriggerConversionFailsTheView)
{
    // Runs the set-up a second time, now with conversion, because failOn acts inside the
    // converters.
    initialise(true);
    // Both sides refuse, so the outcome does not depend on which side's trigger is converted.
    converterA->failOn = {QStringLiteral("ConvertTrigger")};
    converterB->failOn = {QStringLiteral("ConvertTrigger")};
    const ComPtr<IComplexDefinition> left = code(otView, "dbo", "v", "CREATE VIEW dbo.v AS SELECT 1");
    const ComPtr<IComplexDefinition> right = code(otView, "dbo", "v", "CREATE VIEW dbo.v AS SELECT 2");
    const ComPtr<IBaseCompare> pair = newPair(otView, left.get(), right.get(), fxModifyLeft);
    addSubPairs(pair.get(), diff::slTriggers,
                {newPair(otTrigger, viewTrigger("t", "L").get(), viewTrigger("t", "R").get(), fxSame)});
    script(otView, pair.get());
    // Only the trigger conversion was made to fail. The view's script must fail with it, or
    // running it could leave the view without its trigger.
    EXPECT_FALSE(ok);
}

TEST_F(Definitions2000Test, DroppedWithTheirDropLine)
{
    // Two names test the escaping. The quote in Get'Orders stays single between brackets and is
    // doubled only in the printed texts. The view without an owner gives [v]]1], with no empty
    // owner part and no leading dot, in the header as in the drop line.
    const struct
    {
        int kind;
        QString owner, name, word, drop;
    } rows[] = {
        {otSP, "dbo", "Get'Orders", "Procedure", "   DROP PROCEDURE [dbo].[Get'Orders]"},
        {otView, "", "v]1", "View", "   DROP VIEW [v]]1]"},
        {otFunction, "sales", "fn", "Function", "   DROP FUNCTION [sales].[fn]"},
        {otTrigger, "dbo", "tr", "Trigger", "   DROP TRIGGER [dbo].[tr]"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.drop.toStdString());
        // The text of a dropped object appears nowhere in the script; kind, owner and name are
        // enough.
        const ComPtr<IComplexDefinition> o = code(row.kind, row.owner, row.name, "CREATE x");
        const QString name = row.owner.isEmpty() ? row.name : row.owner + u'.' + row.name;
        // Calls headerLines directly, because a drop passes the two last arguments that scriptHead
        // leaves at their defaults.
        const QStringList head = headerLines("Delete", row.word, name, "SalesA",
                                             "Deleting " + QString(name).replace("'", "''") + u' ' + row.word, true,
                                             false);
        EXPECT_SAME_TEXT(script(row.kind, newPair(row.kind, o.get(), nullptr, fxDeleteLeft).get()),
                         crlf(head + QStringList{"", row.drop, "GO"} + scriptFoot("Deleted", row.word, name)));
        EXPECT_TRUE(ok);
    }
}

// ---- the CREATE keyword and the correct-name check ---------------------------------------

TEST_F(Definitions2000Test, LocateCreateStatementRows)
{
    const struct
    {
        QStringList lines;
        int line, column;
    } rows[] = {
        {{"/* create view old */ CREATE VIEW v"}, 0, 23},
        {{"-- create", "Create View v"}, 1, 1},
        {{"xcreate created"}, -1, -1},
        {{"/* v2: create", "   replaced */ --create", "\tCREATE/*dbo*/PROCEDURE p"}, 2, 2},
        // A one-character name ending a comment line is comment too.
        {{"-- x", "create proc x"}, 1, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.lines.join(" | ").toStdString());
        // Reports pile up over the rows, so the log is emptied for each row to be judged by its
        // own.
        events->clearLog();
        // Zero is a valid line, so the row that finds nothing also proves that the call writes -1.
        // The column is passed before the line, the reverse of the table's order.
        int column = 0;
        int line = 0;
        EXPECT_EQ(scripter->LocateCreateStatement(row.lines, "dbo.v", column, line), row.line >= 0);
        EXPECT_EQ(line, row.line);
        EXPECT_EQ(column, row.column);
        EXPECT_EQ(reports(), row.line >= 0 ? QStringList{}
                                           : QStringList{"0|Error in LocateCreateStatement 2000: Create statement "
                                                         "could not be located in definition of: dbo.v"});
    }
}

TEST_F(Definitions2000Test, SaveIncorrectNameDefinitionRows)
{
    // A text is accepted when the object it creates has this object's name, letter case aside, and
    // either no owner or the right one: "sales.orders" fails on the owner, "orders_old" because
    // the name must match whole. Names inside comments do not count. The qualified column is true
    // only where the accepted text spells out the owner.
    const struct
    {
        QString text;
        bool accepted, qualified;
        QString name = QStringLiteral("orders");
    } rows[] = {
        {"-- old orders\r\nCREATE PROCEDURE x", false, false},
        {"/* orders */ CREATE PROCEDURE x", false, false},
        {"CREATE PROCEDURE [dbo].[orders]", true, true},
        {"CREATE PROCEDURE sales.orders", false, false},
        {"CREATE PROCEDURE orders", true, false},
        {"CREATE PROCEDURE orders_old", false, false},
        {"CREATE PROC ORDERS", true, false},
        {"CREATE PROC \"dbo\".\"orders\" AS", true, true},
        // A one-character name ending a comment line is comment too.
        {"CREATE PROC p --o", false, false, "o"},
        {"CREATE PROC o --p", true, false, "o"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        const ComPtr<IDefinition> o = newObject<IDefinition>(otSP);
        o->SetOwner("dbo");
        o->SetName(row.name);
        // A refused text must leave the object as it was, so "before" is expected back and
        // NameFixed stays unset.
        o->SetDefinition("before");
        EXPECT_EQ(scripter->SaveIncorrectNameDefinition(o.get(), row.text), row.accepted);
        EXPECT_EQ(o->Definition(), row.accepted ? row.text : QString("before"));
        EXPECT_EQ(o->NameFixed() != 0, row.accepted);
        EXPECT_EQ(o->QualifiedName() != 0, row.qualified);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// ---- defaults and rules ----------------------------------------------------------------

class DefaultsRules2000Test : public Definitions2000Test
{
protected:
    // Text is given as stored, so the callers add the closing "GO" themselves where a test wants
    // one. There are no settings to pass: the scripts for these kinds have no SET batches.
    ComPtr<IDefinition> bound(bool Rule, const QString &Owner, const QString &Name, const QString &Text)
    {
        const ComPtr<IDefinition> o = newObject<IDefinition>(Rule ? otRule : otDefault);
        o->SetOwner(Owner);
        o->SetName(Name);
        o->SetDefinition(Text);
        return o;
    }
    // Adds a new table whose columns are all bound to Owner.Name. The binding is recorded on the
    // column and not on the default or rule, so a writer has to search the tables to find it.
    void bindColumn(ISchema *Schema, bool Rule, const QString &Table, const QStringList &Columns,
                    const QString &Owner, const QString &Name)
    {
        const ComPtr<ITable> t = newObject<ITable>(otTable);
        t->SetOwner("dbo");
        t->SetName(Table);
        int at = 0;
        for (const QString &column : Columns) {
            const ComPtr<IColumn> c = CoSQLColumn::Create<IColumn>();
            c->SetColName(column);
            if (Rule) {
                c->SetRuleName(Name);
                c->SetRuleOwner(Owner);
            } else {
                c->SetDefaultName(Name);
                c->SetDefaultOwner(Owner);
            }
            t->Columns()->Add(c.get(), at);
        }
        Schema->Tables()->Add(t.get(), at);
    }
    // The second place to search: a user type carries its binding in the same way as a column.
    void bindType(ISchema *Schema, bool Rule, const QString &Type, const QString &Owner, const QString &Name)
    {
        const ComPtr<IUDT> u = newObject<IUDT>(otUDT);
        u->SetOwner("dbo");
        u->SetName(Type);
        if (Rule) {
            u->SetRuleName(Name);
            u->SetRuleOwner(Owner);
        } else {
            u->SetDefaultName(Name);
            u->SetDefaultOwner(Owner);
        }
        int at = 0;
        Schema->UDTs()->Add(u.get(), at);
    }
    // The counterpart of script for the two kinds whose writers give no range; lines and start are
    // left alone.
    QString boundScript(bool Rule, IBaseCompare *Item)
    {
        QString text = QStringLiteral("old");
        ok = Rule ? scripter->CreateRuleScript(Item, text) : scripter->CreateDefaultScript(Item, text);
        return text;
    }
};

// A change unbinds two columns and a type (named N'[type]', SQL Server
// 2000 type names being unique), drops, creates from the source text and
// binds them again; "]" and quotes in names are kept apart.
TEST_F(DefaultsRules2000Test, ChangedUnbindsDropsCreatesAndBindsAgain)
{
    const struct
    {
        bool rule;
        QString kind, unbind, bind, drop;
    } rows[] = {
        {false, "Default", "exec sp_unbindefault ", "exec sp_bindefault ", "DROP DEFAULT "},
        {true, "Rule", "exec sp_unbindrule ", "exec sp_bindrule ", "DROP RULE "},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.kind.toStdString());
        // New schemas for each pass, or the bindings made for the default would still be there
        // when the rule is tested. The scripter is then initialised again with them.
        schemaA = newSchema("DispA", "SalesA");
        schemaB = newSchema("DispB", "SalesB");
        initialise(false);
        // The target (B) is searched; the source's bindings are not read.
        bindColumn(schemaB.get(), row.rule, "O'Hara", {"A]1", "B"}, "dbo", "d");
        bindType(schemaB.get(), row.rule, "Mo]ney", "dbo", "d");
        // Bound to dbo.e, so it must show up in neither the unbind nor the bind lines.
        bindType(schemaB.get(), row.rule, "Other", "dbo", "e");
        bindColumn(schemaA.get(), row.rule, "Elsewhere", {"C"}, "dbo", "d");
        const ComPtr<IDefinition> right = bound(row.rule, "dbo", "d", "CREATE " + row.kind.toUpper() + " d AS 0\r\nGO");
        // The source, since fxModifyRight writes to SalesB. Its closing "GO" and the break after
        // it are taken off, and its quotes are doubled inside the exec literal.
        const ComPtr<IDefinition> left =
            bound(row.rule, "dbo", "d", "CREATE " + row.kind.toUpper() + " d AS N'Grüße'\r\nGO\r\n");
        const QString text = boundScript(row.rule, newPair(row.rule ? otRule : otDefault, left.get(), right.get(),
                                                           fxModifyRight)
                                                       .get());
        // Two escapes meet in one name: the bracket is doubled for the quoted identifier, A]1 to
        // [A]]1], and the quote for the literal around it, O'Hara to O''Hara.
        const QStringList targets = {"N'[dbo].[O''Hara].[A]]1]'", "N'[dbo].[O''Hara].[B]'", "N'[Mo]]ney]'"};
        QStringList body;
        for (const QString &target : targets)
            body += guarded(row.unbind + target);
        // SQL Server refuses to drop a default or rule that is still bound, so each unbind has to
        // come before this line, and each bind after the create.
        body += guarded(row.drop + "[dbo].[d]");
        body += guarded("exec(N'CREATE " + row.kind.toUpper() + " d AS N''Grüße''')");
        body += QStringList{""} + kGuardLines.mid(0, 4);
        // The ending futureonly is expected for columns and types alike; on a type it keeps
        // existing columns of that type from taking over the binding.
        for (const QString &target : targets)
            body += guarded(row.bind + "N'[dbo].[d]', " + target + ", futureonly");
        EXPECT_SAME_TEXT(text, crlf(scriptHead("Update", row.kind, "dbo.d", "SalesB") + body +
                                    scriptFoot("Updated", row.kind, "dbo.d")));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(DefaultsRules2000Test, BindingsMatchedByOptionIgnoreObjectNameCase)
{
    // The binding is spelled DBO.DF_X and the object dbo.df_x. With letter case ignored they are
    // the same and the column is unbound; otherwise the binding belongs to something else and is
    // left alone, and the script still succeeds.
    bindColumn(schemaA.get(), false, "T", {"C"}, "DBO", "DF_X");
    const ComPtr<IDefinition> d = bound(false, "dbo", "df_x", "CREATE DEFAULT df_x AS 0\r\nGO");
    for (const bool ignoreCase : {true, false}) {
        options->GeneralOptions()->SetIgnoreObjectNameCase(ignoreCase ? com::WordTrue : com::WordFalse);
        const QString text = boundScript(false, newPair(otDefault, d.get(), nullptr, fxDeleteLeft).get());
        EXPECT_TRUE(ok);
        EXPECT_EQ(text.contains("exec sp_unbindefault N'[dbo].[T].[C]'"), ignoreCase) << text.toStdString();
    }
}

// An added one is bound nowhere; a text without the closing "GO" keeps
// every character.
TEST_F(DefaultsRules2000Test, AddedWithoutBindings)
{
    // This binding sits in the source schema under the rule's own name; adding the rule to the
    // other database must not carry it over.
    bindColumn(schemaB.get(), true, "T", {"C"}, "dbo", "r");
    // Blanks before the text and line breaks after the closing "GO" are trimmed. In the last row
    // 'GO' is part of a string and not a line of its own, so only its quotes are doubled.
    const struct
    {
        QString stored, exec;
    } rows[] = {
        {"CREATE RULE r AS @v > 0\r\nGO", "exec(N'CREATE RULE r AS @v > 0')"},
        {"  CREATE RULE r AS @v > 0\r\nGO\r\n\r\n", "exec(N'CREATE RULE r AS @v > 0')"},
        {"CREATE RULE r AS @v IN ('GO')", "exec(N'CREATE RULE r AS @v IN (''GO'')')"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.stored.toStdString());
        const ComPtr<IDefinition> r = bound(true, "dbo", "r", row.stored);
        EXPECT_SAME_TEXT(boundScript(true, newPair(otRule, nullptr, r.get(), fxAddLeft).get()),
                         crlf(scriptHead("Create", "Rule", "dbo.r", "SalesA") + QStringList{"", row.exec, "GO"} +
                              scriptFoot("Added", "Rule", "dbo.r")));
        EXPECT_TRUE(ok);
    }
}

// ---- name fixing ---------------------------------------------------------------------------

// Every form on both paths under each setting: no ALTER AUTHORIZATION on
// SQL Server 2000, the definition's range kept whole by the splitter.
TEST_F(Definitions2000Test, NameFixingOnBothPathsUnderEachSetting)
{
    // The two forms differ in how they are called, the second also taking the schema, but give the
    // same script for the same object.
    enum Form { Qualify, Incorrect };
    for (const Form form : {Qualify, Incorrect}) {
        for (const bool recreate : {false, true}) {
            for (const auto &row : kSettings) {
                SCOPED_TRACE(QStringLiteral("form %1, recreate %2, quoted %3, ansi nulls %4")
                                 .arg(int(form))
                                 .arg(recreate)
                                 .arg(row.quoted)
                                 .arg(row.ansiNulls)
                                 .toStdString());
                dropAndRecreate(recreate);
                const ComPtr<IComplexDefinition> p = code(otSP, "dbo", "P]x", kBody, row.quoted, row.ansiNulls);
                QString text = "old";
                ok = form == Qualify ? scripter->CreateQualifyNameScript("Sales", p.get(), text, lines, start)
                                     : scripter->CreateIncorrectNameScript("Sales", schemaB.get(), p.get(), text,
                                                                           lines, start);
                const QStringList drop = recreate ? QStringList{"DROP PROCEDURE [dbo].[P]]x]", "GO", ""} + kGuardLines
                                                  : QStringList{};
                // The stored text says CREATE, so the ALTER path swaps the keyword. That happens
                // within the first line, which is why the range stays at nine lines.
                const QStringList exec = execLines(recreate ? "CREATE" : "ALTER");
                // The header names SalesB, the database the object is rewritten in, and not the
                // "Sales" passed as first argument.
                const QStringList before =
                    headerLines("Update", "Procedure", "dbo.P]x", "SalesB", "Updating dbo.P]x Procedure") + drop +
                    row.before + QStringList{""};
                EXPECT_SAME_TEXT(text, crlf(before + exec + row.after +
                                            scriptFoot("Updated", "Procedure", "dbo.P]x")));
                EXPECT_TRUE(ok);
                EXPECT_EQ(start, before.size());
                EXPECT_EQ(lines, 9);
                EXPECT_TRUE(execBatch(text, start, lines).endsWith(crlf(exec.mid(0, exec.size() - 1))));
            }
        }
    }
    EXPECT_TRUE(reports().isEmpty());
}

// A view re-created by the star-view script with its index and INSTEAD OF
// trigger (dropped first on the ALTER path).
TEST_F(Definitions2000Test, StarViewWithItsIndexAndTrigger)
{
    dropAndRecreate(false);
    const ComPtr<IView> v = code<IView>(otView, "dbo", "v", "CREATE VIEW dbo.v AS SELECT * FROM t");
    addIndex(v.get(), "ixV");
    int at = 0;
    // Name fixing has no pair to take triggers from, so they come from the view's own list, as its
    // indexes do.
    v->Triggers()->Add(viewTrigger("tv", "RETURN").get(), at);
    QString index;
    ASSERT_TRUE(scripter->AddIndex(index, listEntry<IIndex>(v->Indexes().get(), 0).get(), "dbo", "v", nullptr));
    QString text;
    EXPECT_TRUE(scripter->CreateStarViewScript("Sales", v.get(), text, lines, start));
    const QStringList head = headerLines("Update", "View", "dbo.v", "SalesB", "Updating dbo.v View");
    // The index follows the view and comes before the trigger. Its text is joined between two crlf
    // parts because it brings its own line ends.
    EXPECT_SAME_TEXT(text, crlf(head + QStringList{"", "exec(N'ALTER VIEW dbo.v AS SELECT * FROM t", "')", "GO"}) +
                               index +
                               crlf(guarded("IF OBJECT_ID(N'[dbo].[tv]') IS NOT NULL DROP TRIGGER [dbo].[tv]") +
                                    QStringList{""} + kGuardLines +
                                    QStringList{"", "exec(N'CREATE TRIGGER dbo.tv ON dbo.v INSTEAD OF INSERT AS RETURN",
                                                "')", "GO"} +
                                    scriptFoot("Updated", "View", "dbo.v")));
    EXPECT_EQ(start, head.size() + 1);
    // The range covers the view's definition alone; the index and the trigger batch behind it are
    // not counted.
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(reports().isEmpty());
}

// A default re-created with its bindings taken off before and made again
// after; no range.
TEST_F(DefaultsRules2000Test, NameFixingADefaultAndARule)
{
    for (const bool rule : {false, true}) {
        SCOPED_TRACE(rule);
        const QString kind = rule ? "Rule" : "Default";
        schemaB = newSchema("DispB", "SalesB");
        initialise(false);
        bindColumn(schemaB.get(), rule, "T", {"C"}, "dbo", "d]1");
        bindType(schemaB.get(), rule, "Ty", "dbo", "d]1");
        const ComPtr<IDefinition> d = bound(rule, "dbo", "d]1", "CREATE " + kind.toUpper() + " [d]]1] AS 1\r\nGO");
        QString text;
        // Starting from 5 shows that the call itself writes the -1 expected in both.
        lines = start = 5;
        // The schema passed here is the one searched for bindings, so it must be the one filled
        // above.
        EXPECT_TRUE(scripter->CreateIncorrectNameScript("Sales", schemaB.get(), d.get(), text, lines, start));
        EXPECT_EQ(lines, -1);
        EXPECT_EQ(start, -1);
        const QString unbind = rule ? "exec sp_unbindrule " : "exec sp_unbindefault ";
        const QString bind = rule ? "exec sp_bindrule N'[dbo].[d]]1]', " : "exec sp_bindefault N'[dbo].[d]]1]', ";
        // The order is the same as for a change: unbind, drop, create, bind. The name is bracketed
        // as [d]]1] in statements but stays dbo.d]1 in the header and footer.
        EXPECT_SAME_TEXT(
            text, crlf(headerLines("Update", kind, "dbo.d]1", "SalesB", "Updating dbo.d]1 " + kind) +
                       guarded(unbind + "N'[dbo].[T].[C]'") + guarded(unbind + "N'[Ty]'") +
                       guarded("DROP " + kind.toUpper() + " [dbo].[d]]1]") + QStringList{""} + kGuardLines +
                       QStringList{"   exec(N'CREATE " + kind.toUpper() + " [d]]1] AS 1')", "GO", ""} +
                       kGuardLines.mid(0, 4) + guarded(bind + "N'[dbo].[T].[C]', futureonly") +
                       guarded(bind + "N'[Ty]', futureonly") + scriptFoot("Updated", kind, "dbo.d]1")));
    }
    EXPECT_TRUE(reports().isEmpty());
}

} // namespace
} // namespace tamzo::script::testing
