// The name-fixing scripts as whole texts: both paths under each settings
// combination with the definition's line range, which the fix-script
// batch splitter must keep whole; an indexed view with an enabled and a
// disabled INSTEAD OF trigger; ALTER AUTHORIZATION from the qualify-names
// script only; an encrypted object; a default and a rule with "]" in
// their names.

#include "sql2008testsupport.h"

#include "definitiontexts.h"
#include "scriptbatches.h"

namespace tamzo::script::testing {
namespace {

// Each test builds its object in memory, asks the scripter for a script and compares the whole
// text with lines put together by the helpers below. The out values of a call land in the shared
// fields, so a check sees only what the latest call left there.
class NameFixTest : public ScripterTest<TSQL2008Scripter>
{
protected:
    void SetUp() override
    {
        ScripterTest::SetUp();
        initialise(false);
    }

    // The defaults leave both settings on, the case in which the expected script has no SET
    // batches. T selects the interface handed back, so views and triggers can be set up further
    // without a cast.
    template <class T = IComplexDefinition>
    ComPtr<T> code(int Kind, const QString &Owner, const QString &Name, const QString &Text, bool Quoted = true,
                   bool AnsiNulls = true)
    {
        return storedCode<T>(Kind, Owner, Name, Text, Quoted, AnsiNulls);
    }
    // The option stays as set until the next call, so a loop over both paths has to set it before
    // asking for a script. Off expects ALTER of the existing object, on expects DROP followed by
    // CREATE.
    void dropAndRecreate(bool On)
    {
        options->DefinitionCompareOptions()->SetDropAndRecreateObjects(On ? com::WordTrue : com::WordFalse);
    }

    bool ok = false;
    // Neither a line count nor an index, and also different from the -1 expected for defaults and
    // rules, so an out value that a call left untouched can be told from one it wrote.
    int lines = -7;
    int start = -7;
};

QStringList head(const QString &Kind, const QString &Name)
{
    return headerLines("Update", Kind, Name, "SalesB", "Updating " + Name + u' ' + Kind);
}
QStringList foot(const QString &Kind, const QString &Name)
{
    return footerLines(Name + u' ' + Kind + " Updated Successfully", "Failed To Update " + Name + u' ' + Kind);
}

// A body whose control-like lines stand at its start, middle and end. Its
// "GO" lines are broken by a line continuation inside the exec literal, so
// that sqlcmd does not cut the batch there either.
const QString kBody = QStringLiteral("CREATE PROCEDURE dbo.P AS\r\nGO\r\nIF @@ERROR <> 0\r\nSELECT 'a'\r\n"
                                     "IF @@TRANCOUNT = 1\r\nsp_rename x\r\nGO");
// The seven lines of kBody become nine here, because each of the two GO lines takes two. The
// server drops a backslash and the line break after it inside a literal, so it reads GO again.
// Quotes are doubled because the body sits inside N'...'.
const QStringList kExec(const QString &Keyword)
{
    return {"exec(N'" + Keyword + " PROCEDURE dbo.P AS", "G\\", "O", "IF @@ERROR <> 0", "SELECT ''a''",
            "IF @@TRANCOUNT = 1", "sp_rename x", "G\\", "O", "')", "GO"};
}

TEST_F(NameFixTest, BothPathsUnderEachSettingReachTheServerWhole)
{
    // SQL Server stores both settings with a procedure when it is created or altered, so the SET
    // batches must run before the exec. They are undone in reverse order afterwards, which leaves
    // the session with both on for the rest of the script.
    const struct
    {
        bool quoted, ansiNulls;
        QStringList before, after;
    } settings[] = {
        {true, true, {}, {}},
        {false, true, setBatch("SET QUOTED_IDENTIFIER OFF"), setBatch("SET QUOTED_IDENTIFIER ON")},
        {true, false, setBatch("SET ANSI_NULLS OFF"), setBatch("SET ANSI_NULLS ON")},
        {false, false, setBatch("SET QUOTED_IDENTIFIER OFF") + setBatch("SET ANSI_NULLS OFF"),
         setBatch("SET ANSI_NULLS ON") + setBatch("SET QUOTED_IDENTIFIER ON")},
    };
    for (const bool drop : {false, true}) {
        for (const auto &row : settings) {
            SCOPED_TRACE(QStringLiteral("drop %1, quoted %2, ansi nulls %3")
                             .arg(drop)
                             .arg(row.quoted)
                             .arg(row.ansiNulls)
                             .toStdString());
            dropAndRecreate(drop);
            const ComPtr<IComplexDefinition> p = code(otSP, "dbo", "P", kBody, row.quoted, row.ansiNulls);
            // The old content must be gone afterwards, which shows that the call replaces the text
            // and does not append to it.
            QString text = "old";
            ok = scripter->CreateQualifyNameScript("Sales", p.get(), text, lines, start);
            // The drop stands ahead of the SET batches and brings its own guard lines. The stored
            // text says CREATE in both cases, so on the alter path the keyword itself has to
            // change.
            const QStringList dropLines =
                drop ? QStringList{"DROP PROCEDURE [dbo].[P]", "GO", ""} + kGuardLines : QStringList();
            const QStringList execLines = kExec(drop ? "CREATE" : "ALTER");
            const QStringList before = head("Procedure", "dbo.P") + dropLines + row.before + QStringList{""};
            EXPECT_SAME_TEXT(text, crlf(before + execLines + row.after + foot("Procedure", "dbo.P")));
            EXPECT_TRUE(ok);
            // The index counts from zero: with before.size() lines in front, the exec line has
            // exactly that index. The count of 9 covers the definition up to its last "O" and
            // leaves out the closing quote line and GO.
            EXPECT_EQ(start, before.size());
            EXPECT_EQ(lines, 9);

            // The splitter keeps the definition in one batch, as written.
            const QStringList batches = ScriptBatches(definitions::splitLines(text), start, lines);
            const QString exec = crlf(execLines.mid(0, execLines.size() - 1));
            // The DROP statement writes [dbo].[P] and the messages put the name before the kind,
            // so this text matches the definition alone. A second match would mean that the
            // definition was cut or repeated.
            EXPECT_EQ(batches.filter("PROCEDURE dbo.P").size(), 1);
            const QStringList withExec = batches.filter("exec(N'");
            ASSERT_EQ(withExec.size(), 1);
            EXPECT_TRUE(withExec[0].endsWith(exec)) << withExec[0].toStdString();
            // With a SET batch in front, only the empty line precedes exec in its batch, hence one
            // extra line break. With both settings on there is no such batch to end the preceding
            // lines, and one more break stays in front.
            EXPECT_EQ(withExec[0].count("\r\n"), exec.count("\r\n") + (row.quoted && row.ansiNulls ? 2 : 1));
        }
    }
}

TEST_F(NameFixTest, IndexedViewWithItsInsteadOfTriggers)
{
    const ComPtr<IView> v = code<IView>(otView, "dbo", "V", "CREATE VIEW dbo.V WITH SCHEMABINDING AS SELECT 1 AS A");
    v->SetPrincipal("p]x");
    const ComPtr<ISQLIndex> index = CoSQLIndex::Create<ISQLIndex>();
    index->Initialise(events->asEvents());
    index->SetIndexName("IX");
    index->SetIndexType(itIndex);
    // SQL Server requires the first index on a view to be unique and clustered, and the view to be
    // schema-bound. With row and page locks both allowed, the expected CREATE INDEX has no options
    // after its column list.
    index->SetIsUnique(com::WordTrue);
    index->SetIsClustered(com::WordTrue);
    index->SetAllowRowLocks(com::WordTrue);
    index->SetAllowPageLocks(com::WordTrue);
    const ComPtr<IConstraintCol> column = CoSQLConstraintCol::Create<IConstraintCol>();
    column->SetColName("A");
    column->SetColPos(1);
    column->SetSortDir(1);
    int at = 0;
    index->Columns()->Add(column.get(), at);
    v->Indexes()->Add(index.get(), at);
    // The triggers are expected in the order they are added. The index that Add hands back goes
    // into the shared variable and is not checked.
    const auto addTrigger = [&](const QString &Name, bool Enabled) {
        const ComPtr<ITrigger> t =
            code<ITrigger>(otTrigger, "dbo", Name, "CREATE TRIGGER dbo." + Name + " ON dbo.V INSTEAD OF INSERT AS SELECT 1");
        t->SetEnabled(Enabled ? com::WordTrue : com::WordFalse);
        t->SetTriggerOwner(toView);
        t->SetOwnerOwner("dbo");
        t->SetOwnerName("V");
        v->Triggers()->Add(t.get(), at);
    };
    addTrigger("trOn", true);
    addTrigger("trOff", false);

    // Dropping a view takes its triggers with it, so the drop path has no DROP TRIGGER. On the
    // alter path a trigger may still exist and would make CREATE fail, so a drop behind an
    // OBJECT_ID test comes first.
    const auto triggerLines = [](bool Drop) {
        QStringList out;
        for (const QString name : {"trOn", "trOff"}) {
            if (!Drop)
                out << guarded("IF OBJECT_ID(N'[dbo].[" + name + "]') IS NOT NULL DROP TRIGGER [dbo].[" + name + "]");
            out << QStringList{""} + kGuardLines
                << QStringList{"", "exec(N'CREATE TRIGGER dbo." + name + " ON dbo.V INSTEAD OF INSERT AS SELECT 1", "')",
                               "GO"};
            // A newly created trigger is enabled, so the disabled state needs a statement of its
            // own after the create.
            if (name == QStringLiteral("trOff"))
                out << guarded("exec('DISABLE TRIGGER [dbo].[trOff] ON [dbo].[V]')");
        }
        return out;
    };
    const QStringList indexLines = guarded("CREATE UNIQUE CLUSTERED INDEX [IX] ON [dbo].[V] ([A])");
    const QStringList authorization = guarded("ALTER AUTHORIZATION ON Object::[dbo].[V] TO [p]]x]");

    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "drop path" : "alter path");
        dropAndRecreate(drop);
        const QStringList dropLines = drop ? QStringList{"DROP VIEW [dbo].[V]", "GO", ""} + kGuardLines : QStringList();
        const QStringList view = QStringList{""} + QStringList{"exec(N'" + QString(drop ? "CREATE" : "ALTER") +
                                                                   " VIEW dbo.V WITH SCHEMABINDING AS SELECT 1 AS A",
                                                               "')", "GO"};
        // The index follows the view on both paths, since ALTER VIEW also removes the indexes of a
        // view.
        const QStringList body = head("View", "dbo.V") + dropLines + view + indexLines + triggerLines(drop);
        QString text;
        EXPECT_TRUE(scripter->CreateQualifyNameScript("Sales", v.get(), text, lines, start));
        EXPECT_SAME_TEXT(text, crlf(body + authorization + foot("View", "dbo.V")));
        EXPECT_TRUE(scripter->CreateStarViewScript("Sales", v.get(), text, lines, start));
        EXPECT_SAME_TEXT(text, crlf(body + foot("View", "dbo.V")));
        EXPECT_TRUE(scripter->CreateIncorrectNameScript("Sales", schemaA.get(), v.get(), text, lines, start));
        EXPECT_SAME_TEXT(text, crlf(body + foot("View", "dbo.V")));
        // These two checks see the values of the last of the three calls. The added 1 is the empty
        // line before exec, and the definition is a single line.
        EXPECT_EQ(start, head("View", "dbo.V").size() + dropLines.size() + 1);
        EXPECT_EQ(lines, 1);
    }
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

TEST_F(NameFixTest, EncryptedObjectGetsItsComment)
{
    const ComPtr<IComplexDefinition> f = code(otFunction, "dbo", "F", "CREATE FUNCTION dbo.F() RETURNS int AS\r\nBEGIN RETURN 1 END");
    f->SetEncrypted(com::WordTrue);
    QString text = "old";
    EXPECT_TRUE(scripter->CreateQualifyNameScript("Sales", f.get(), text, lines, start));
    // The comment is the entire script, without header or footer. The line count is still 2, while
    // the start index keeps the value the fixture gave it.
    EXPECT_SAME_TEXT(text, "/****** Encrypted object is not transferable, and script can not be generated. ******/\r\n");
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(start, -7);
}

TEST_F(NameFixTest, DefaultAndRuleWithBracketsInNames)
{
    const struct
    {
        int type;
        QString kind;
    } kinds[] = {{otDefault, "Default"}, {otRule, "Rule"}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind.toStdString());
        const ComPtr<IDefinition> d = newObject<IDefinition>(k.type);
        d->SetObjectType(k.type);
        d->SetOwner("d]o");
        d->SetName("X]1");
        // The closing GO and its line breaks must not reach the exec literal, which is expected to
        // end right after ''a''.
        d->SetDefinition("CREATE " + k.kind.toUpper() + " [d]]o].[X]]1] AS 'a'\r\nGO\r\n");
        QString text = "old";
        EXPECT_TRUE(scripter->CreateIncorrectNameScript("Sales", schemaA.get(), d.get(), text, lines, start));
        // T-SQL has no ALTER for defaults and rules, so a drop and a create are expected without
        // setting the option. Messages show the name bare as d]o.X]1, while statements bracket
        // each part and double the "]", giving [d]]o].[X]]1]. Only the first four guard lines
        // precede the footer.
        EXPECT_SAME_TEXT(text, crlf(head(k.kind, "d]o.X]1") +
                                    guarded("DROP " + k.kind.toUpper() + " [d]]o].[X]]1]") +
                                    guarded("exec(N'CREATE " + k.kind.toUpper() + " [d]]o].[X]]1] AS ''a''')") +
                                    QStringList{""} + kGuardLines.mid(0, 4) + foot(k.kind, "d]o.X]1")));
        // No line range is given for these kinds: both values are -1, not a position in the text.
        EXPECT_EQ(lines, -1);
        EXPECT_EQ(start, -1);
    }
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

} // namespace
} // namespace tamzo::script::testing
