// Views, procedures, functions and triggers as whole scripts through the
// interface members: added under the four settings (with the body's
// line range), encrypted, disabled triggers, parts and full-text views;
// dropped (owner or none, database triggers, aggregates); changed by the
// drop path and by the ALTER path, with a view's triggers from the side
// the change names; the CREATE keyword search and the correct-name check;
// and the runner's batches over a definition's line range.

#include "sql2008testsupport.h"

#include "definitiontexts.h"
#include "scriptbatches.h"
#include "tamzoconstants.h"

namespace tamzo::script::testing {
namespace {

// Objects are built in the form the loader stores, paired with a fix that says which side changes,
// and run through script(). That call leaves its success and the body's line range in ok, lines
// and start, which the tests read before the next call overwrites them. The last tests feed the
// same range to the runner's splitter, so a wrong range shows up there as a definition cut in
// pieces.
class DefinitionsTest : public ScripterTest<TSQL2008Scripter>
{
protected:
    void SetUp() override
    {
        ScripterTest::SetUp();
        initialise(false); // the writers get the objects as loaded
    }

    // A code object of Kind (otView, otSP, otFunction, otTrigger,
    // otDDLTrigger) with Text stored as the loader keeps it.
    template <class T = IComplexDefinition>
    ComPtr<T> code(int Kind, const QString &Owner, const QString &Name, const QString &Text, bool Quoted = true,
                   bool AnsiNulls = true)
    {
        // The two settings travel with the stored text, and the label lets a trace message name
        // the object later.
        const ComPtr<T> o = storedCode<T>(Kind, Owner, Name, Text, Quoted, AnsiNulls);
        labels->set(o, Owner + u'.' + Name);
        return o;
    }
    // TriggerOwner says what the trigger hangs on (toTable, toView or toDB); the parent's owner
    // and name may stay empty for a database trigger. The text is stored with both settings on, so
    // a test that needs another setting has to change the object afterwards.
    ComPtr<ITrigger> trigger(int Kind, const QString &Owner, const QString &Name, const QString &Text, bool Enabled,
                             int TriggerOwner, const QString &ParentOwner = {}, const QString &Parent = {})
    {
        const ComPtr<ITrigger> t = code<ITrigger>(Kind, Owner, Name, Text);
        t->SetEnabled(Enabled ? com::WordTrue : com::WordFalse);
        t->SetTriggerOwner(TriggerOwner);
        t->SetOwnerOwner(ParentOwner);
        t->SetOwnerName(Parent);
        return t;
    }

    // The script of Item through the kind's interface member.
    QString script(int Kind, IBaseCompare *Item)
    {
        QString text = QStringLiteral("old");
        // Neither a count nor an index can be -7, so a member that leaves its outputs unwritten is
        // noticed.
        lines = start = -7;
        // Kind picks the interface member, not the kind of the pair: a database trigger goes
        // through the default branch here, while its pair is made with otTrigger.
        switch (Kind) {
        case otView: ok = scripter->CreateViewScript(Item, text, lines, start); break;
        case otSP: ok = scripter->CreateProcedureScript(Item, text, lines, start); break;
        case otFunction: ok = scripter->CreateFunctionScript(Item, text, lines, start); break;
        case otTrigger: ok = scripter->CreateTriggerScript(Item, text, lines, start); break;
        default: ok = scripter->CreateDDLTriggerScript(Item, text, lines, start); break;
        }
        return text;
    }

    bool ok = false;
    // Number of lines the body takes in the script, counted from the exec line; the closing "')"
    // line is not included.
    int lines = 0;
    // Index of the exec line in the whole script, counted from 0.
    int start = 0;
};

// Names in the progress and result messages stand inside string literals, so tr'A has to be
// printed as tr''A.
QString printed(const QString &Name)
{
    return QString(Name).replace("'", "''");
}
// The header gets the plain name and the progress message the one with doubled quotes. SetOptions
// is false for drop scripts, whose header is expected without the part it controls.
QStringList scriptHead(const QString &Action, const QString &Kind, const QString &Name, const QString &Database,
                   bool SetOptions = true)
{
    const QString progress = Action == "Create" ? "Creating" : Action == "Delete" ? "Deleting" : "Updating";
    return headerLines(Action, Kind, Name, Database, progress + u' ' + printed(Name) + u' ' + Kind, true, SetOptions);
}
// Done is the past form: "Added" for tr'A in dbo gives "dbo.tr''A Trigger Added Successfully" and
// "Failed To Add dbo.tr''A Trigger".
QStringList scriptFoot(const QString &Done, const QString &Kind, const QString &Name)
{
    const QString failed = Done == "Added" ? "Add" : Done == "Deleted" ? "Delete" : "Update";
    return footerLines(printed(Name) + u' ' + Kind + u' ' + Done + " Successfully",
                       "Failed To " + failed + u' ' + printed(Name) + u' ' + Kind);
}

// The backslash right before the line break is the hard part: inside a literal the server removes
// both. The writer therefore has to send a second backslash and a second break; the server drops
// that pair and is left with the original backslash and break.
const QString kViewText = QStringLiteral("CREATE VIEW dbo.vSales\r\nAS SELECT N'Grüße' AS x, 'a\\\r\nb' AS y");
// The view's text as exec(N'...') holds it: quotes doubled, the line
// continuation escaped, the final line break kept.
const QStringList kViewExec = {"exec(N'CREATE VIEW dbo.vSales", "AS SELECT N''Grüße'' AS x, ''a\\\\", "",
                               "b'' AS y", "')", "GO"};

// ---- added -----------------------------------------------------------------------------

TEST_F(DefinitionsTest, AddedUnderEachSettingWithItsLineRange)
{
    // Only a setting that is off gets batches. With both off, they are put back in reverse order,
    // ANSI_NULLS before QUOTED_IDENTIFIER, so the pairs nest around the exec.
    const struct
    {
        bool quoted, ansiNulls;
        QStringList before, after;
    } rows[] = {
        {true, true, {}, {}},
        {false, true, setBatch("SET QUOTED_IDENTIFIER OFF"), setBatch("SET QUOTED_IDENTIFIER ON")},
        {true, false, setBatch("SET ANSI_NULLS OFF"), setBatch("SET ANSI_NULLS ON")},
        {false, false, setBatch("SET QUOTED_IDENTIFIER OFF") + setBatch("SET ANSI_NULLS OFF"),
         setBatch("SET ANSI_NULLS ON") + setBatch("SET QUOTED_IDENTIFIER ON")},
    };
    const struct
    {
        int kind;
        QString word;
    } kinds[] = {{otView, "View"}, {otSP, "Procedure"}, {otFunction, "Function"}, {otTrigger, "Trigger"}};
    // Four kinds under four settings make sixteen scripts, all from the view's text: adding an
    // object sends its text as stored and does not look at which kind the text creates.
    for (const auto &kind : kinds) {
        for (const auto &row : rows) {
            SCOPED_TRACE(QStringLiteral("%1, quoted %2, ansi nulls %3")
                             .arg(kind.word)
                             .arg(row.quoted)
                             .arg(row.ansiNulls)
                             .toStdString());
            const ComPtr<IComplexDefinition> o = code(kind.kind, "dbo", "vSales", kViewText, row.quoted, row.ansiNulls);
            // The query gives a pointer only for a trigger. It has to be enabled, or the script
            // would carry a further step that disables it.
            if (const ComPtr<ITrigger> t = o.query<ITrigger>())
                t->SetEnabled(com::WordTrue);
            const QStringList head = scriptHead("Create", kind.word, "dbo.vSales", "SalesB");
            EXPECT_SAME_TEXT(script(kind.kind, newPair(kind.kind, o.get(), nullptr, fxAddRight).get()),
                             crlf(head + row.before + QStringList{""} + kViewExec + row.after +
                                  scriptFoot("Added", kind.word, "dbo.vSales")));
            EXPECT_TRUE(ok);
            // The body's lines as written: the escaped line continuation
            // is one more.
            EXPECT_EQ(lines, 4);
            // The blank line before the exec accounts for the 1. Each setting that is off moves
            // the exec down by the lines of its batch.
            EXPECT_EQ(start, head.size() + row.before.size() + 1) << "the exec line";
        }
    }
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(DefinitionsTest, AddedKindsTriggersAndParts)
{
    const QString procText = QStringLiteral("CREATE PROCEDURE dbo.Post AS SELECT 1");
    const QString trigText = QStringLiteral("CREATE TRIGGER dbo.trA ON dbo.Orders AFTER INSERT AS SELECT 1");
    const QString ddlText = QStringLiteral("CREATE TRIGGER audit_ddl ON DATABASE FOR CREATE_TABLE AS PRINT 'x'");
    // The objects come from functions called in the loop, so a failure while one is being made is
    // reported under its row's name. The expected lines are the whole script, in the order exec,
    // properties, permissions, disabling step, footer, as far as a row has them.
    const struct
    {
        const char *what;
        int kind;
        std::function<ComPtr<IComplexDefinition>()> make;
        QStringList expected;
    } rows[] = {
        {"a procedure with properties and permissions", otSP,
         [&] {
             // The permission comes after the property and names the object in brackets,
             // [dbo].[Post], while the header uses the plain dbo.Post.
             const ComPtr<IComplexDefinition> p = code(otSP, "dbo", "Post", procText);
             addProperty(p.get(), "PROCEDURE", "MS_Description", "Posts");
             const ComPtr<IPermission> perm = CoSQLPermission::Create<IPermission>();
             perm->SetUser("clerk");
             perm->SetActionName("EXECUTE");
             perm->SetProtectType(205);
             perm->SetIncludeOwner(com::WordTrue);
             int at = 0;
             p->Permissions()->Add(perm.get(), at);
             return p;
         },
         scriptHead("Create", "Procedure", "dbo.Post", "SalesB") +
             QStringList{"", "exec(N'CREATE PROCEDURE dbo.Post AS SELECT 1", "')", "GO"} +
             guarded("exec sp_addextendedproperty  N'MS_Description', N'Posts', 'Schema', N'dbo', 'PROCEDURE', "
                     "N'Post'") +
             kGuardLines + QStringList{"   GRANT EXECUTE ON [dbo].[Post] TO [clerk]", "GO"} +
             scriptFoot("Added", "Procedure", "dbo.Post")},
        {"an encrypted function: the comment alone", otFunction,
         [&] {
             // The property is there to show that it is not written: an encrypted object gives one
             // comment line without header or footer, and the call still succeeds.
             const ComPtr<IComplexDefinition> f = code(otFunction, "dbo", "fn", "-- encrypted");
             f->SetEncrypted(com::WordTrue);
             addProperty(f.get(), "FUNCTION", "MS_Description", "never");
             return f;
         },
         {"/****** Encrypted object is not transferable, and script can not be generated. ******/"}},
        {"a disabled table trigger, quotes doubled inside exec", otTrigger,
         [&] {
             // Two escapes meet here. The name is in brackets, so Or]ders becomes [Or]]ders]; the
             // statement is inside exec('...'), so tr'A becomes [tr''A].
             return trigger(otTrigger, "dbo", "tr'A", trigText, false, toTable, "dbo", "Or]ders")
                 .query<IComplexDefinition>();
         },
         scriptHead("Create", "Trigger", "dbo.tr'A", "SalesB") +
             QStringList{"", "exec(N'" + trigText, "')", "GO"} +
             guarded("exec('DISABLE TRIGGER [dbo].[tr''A] ON [dbo].[Or]]ders]')") +
             scriptFoot("Added", "Trigger", "dbo.tr'A")},
        {"an enabled table trigger", otTrigger,
         [&] {
             // An enabled trigger is the counterpart of the row before: the footer follows the
             // exec directly, as a new trigger is enabled already.
             return trigger(otTrigger, "dbo", "trA", trigText, true, toTable, "dbo", "Orders")
                 .query<IComplexDefinition>();
         },
         scriptHead("Create", "Trigger", "dbo.trA", "SalesB") + QStringList{"", "exec(N'" + trigText, "')", "GO"} +
             scriptFoot("Added", "Trigger", "dbo.trA")},
        {"a disabled database trigger without owner", otDDLTrigger,
         [&] {
             // Without an owner the messages use the bare name, with no leading dot, and the
             // disabling step names the database instead of a table.
             return trigger(otDDLTrigger, "", "audit_ddl", ddlText, false, toDB).query<IComplexDefinition>();
         },
         scriptHead("Create", "Trigger", "audit_ddl", "SalesB") +
             QStringList{"", "exec(N'CREATE TRIGGER audit_ddl ON DATABASE FOR CREATE_TABLE AS PRINT ''x''", "')",
                         "GO"} +
             guarded("exec('DISABLE TRIGGER [audit_ddl] ON DATABASE')") + scriptFoot("Added", "Trigger", "audit_ddl")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<IComplexDefinition> o = row.make();
        EXPECT_SAME_TEXT(script(row.kind, newPair(row.kind == otDDLTrigger ? otTrigger : row.kind, o.get(), nullptr,
                                                  fxAddRight)
                                              .get()),
                         crlf(row.expected));
        EXPECT_TRUE(ok);
        // This holds for the encrypted function too, whose single comment line is its whole body.
        EXPECT_EQ(lines, 1);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// A view on a full-text catalog gets the index's add block after its
// parts; an empty catalog (every model view holds an index) gets none.
TEST_F(DefinitionsTest, AddedViewWithItsFullTextIndex)
{
    // Both passes set the unique index, so the catalog name alone decides whether the block is
    // written.
    for (const QString &catalog : {QString(), QStringLiteral("ftSales")}) {
        SCOPED_TRACE(catalog.toStdString());
        const ComPtr<ISQLView> v = code<ISQLView>(otView, "dbo", "vSales", kViewText);
        v->FullTextIndex()->SetCatalog(catalog);
        v->FullTextIndex()->SetUniqueIndex("ixSales");
        QString fullText;
        if (!catalog.isEmpty()) {
            // The expected block comes from the scripter's own AddFullTextIndex. This test
            // therefore checks where the block stands, between the exec and the footer, and not
            // what it says.
            ASSERT_TRUE(scripter->AddFullTextIndex(fullText, v->FullTextIndex().get(), "dbo", "vSales", nullptr, true));
        }
        const QString expected = crlf(scriptHead("Create", "View", "dbo.vSales", "SalesB") + QStringList{""} + kViewExec) +
                                 fullText + crlf(scriptFoot("Added", "View", "dbo.vSales"));
        EXPECT_SAME_TEXT(script(otView, newPair(otView, v.get(), nullptr, fxAddRight).get()), expected);
        EXPECT_TRUE(ok);
    }
}

// An indexed view gets its indexes right after the exec batch, before the
// SET ... ON batches, when added and when changed.
TEST_F(DefinitionsTest, IndexedViewGetsItsIndexesAfterTheExec)
{
    // Both settings are off so that the script has SET batches on either side of the exec; with
    // the settings on, there would be no batch to show that the indexes come first.
    const auto indexed = [&](const QString &Text) {
        const ComPtr<IView> v = code<IView>(otView, "dbo", "vSales", Text, false, false);
        for (const char *name : {"ixSales", "ixSales2"}) {
            const ComPtr<IIndex> index = CoSQLIndex::Create<IIndex>();
            index->SetIndexName(name);
            index->SetIsUnique(com::WordTrue);
            int at = 0;
            v->Indexes()->Add(index.get(), at);
        }
        return v;
    };
    const ComPtr<IView> left = indexed("CREATE VIEW dbo.vSales AS SELECT 1");
    const ComPtr<IView> right = indexed("CREATE VIEW dbo.vSales AS SELECT 2");
    QString indexes;
    // The scripter's own AddIndex gives the expected text, gathered for both indexes in one string
    // and in list order. It reads the right view, the source in both scripts below.
    for (int i = 0; i < 2; ++i) {
        ComPtr<com::IDispatch> entry;
        right->Indexes()->GetItem(i, entry);
        ASSERT_TRUE(scripter->AddIndex(indexes, entry.query<IIndex>().get(), "dbo", "vSales", nullptr));
    }
    const QStringList off = setBatch("SET QUOTED_IDENTIFIER OFF") + setBatch("SET ANSI_NULLS OFF");
    const QStringList on = setBatch("SET ANSI_NULLS ON") + setBatch("SET QUOTED_IDENTIFIER ON");

    EXPECT_SAME_TEXT(script(otView, newPair(otView, nullptr, right.get(), fxAddLeft).get()),
                     crlf(scriptHead("Create", "View", "dbo.vSales", "SalesA") + off +
                          QStringList{"", "exec(N'CREATE VIEW dbo.vSales AS SELECT 2", "')", "GO"}) +
                         indexes + crlf(on + scriptFoot("Added", "View", "dbo.vSales")));
    EXPECT_TRUE(ok);

    // With the option off the view is altered, not dropped. The indexes are needed all the same,
    // since the server drops a view's indexes when the view is altered.
    options->DefinitionCompareOptions()->SetDropAndRecreateObjects(com::WordFalse);
    EXPECT_SAME_TEXT(script(otView, newPair(otView, left.get(), right.get(), fxModifyLeft).get()),
                     crlf(scriptHead("Update", "View", "dbo.vSales", "SalesA") + off +
                          QStringList{"", "exec(N'ALTER VIEW dbo.vSales AS SELECT 2", "')", "GO"}) +
                         indexes + crlf(on + scriptFoot("Updated", "View", "dbo.vSales")));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(reports().isEmpty());
}

// ---- dropped -----------------------------------------------------------------------------

TEST_F(DefinitionsTest, DroppedWithTheirOwnDropLine)
{
    // The rows vary what changes the DROP line: an owner or none, a bracket in the name, a trigger
    // on the database or not, and an aggregate among the functions. A DDL trigger is named without
    // its owner even when it has one, and only toDB brings ON DATABASE.
    const struct
    {
        int kind;
        QString owner, name;
        int triggerOwner;
        int functionType;
        QString word;
        QString drop;
    } rows[] = {
        {otSP, "dbo", "GetOrders", 0, 0, "Procedure", "   DROP PROCEDURE [dbo].[GetOrders]"},
        {otView, "", "v]1", 0, 0, "View", "   DROP VIEW [v]]1]"},
        {otDDLTrigger, "", "audit_ddl", toDB, 0, "Trigger", "   DROP TRIGGER [audit_ddl] ON DATABASE"},
        {otDDLTrigger, "dbo", "srv_ddl", toTable, 0, "Trigger", "   DROP TRIGGER [srv_ddl]"},
        {otFunction, "dbo", "fnSum", 0, ftScalar, "Function", "   DROP FUNCTION [dbo].[fnSum]"},
        {otFunction, "dbo", "Concat", 0, ftAggregate, "Aggregate", "   DROP AGGREGATE [dbo].[Concat]"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.drop.toStdString());
        ComPtr<IComplexDefinition> o;
        // Each kind needs its own field set before the drop line can be chosen: TriggerOwner for a
        // DDL trigger, FunctionType for a function. The stored texts are mere placeholders, as a
        // drop script does not show them.
        if (row.kind == otDDLTrigger)
            o = trigger(row.kind, row.owner, row.name, "CREATE TRIGGER x", true, row.triggerOwner)
                    .query<IComplexDefinition>();
        else if (row.kind == otFunction) {
            const ComPtr<IUserFunction> f = code<IUserFunction>(row.kind, row.owner, row.name, "CREATE FUNCTION x");
            f->SetFunctionType(row.functionType);
            o = f.query<IComplexDefinition>();
        } else
            o = code(row.kind, row.owner, row.name, "CREATE x");
        // An object without owner appears in the messages as "v]1", without a dot and without
        // brackets or doubling, while the DROP line has [v]]1].
        const QString name = row.owner.isEmpty() ? row.name : row.owner + u'.' + row.name;
        // The header is asked for without its set options, which a script that creates no code
        // does not carry.
        EXPECT_SAME_TEXT(
            script(row.kind,
                   newPair(row.kind == otDDLTrigger ? otTrigger : row.kind, o.get(), nullptr, fxDeleteLeft).get()),
            crlf(scriptHead("Delete", row.word, name, "SalesA", false) + QStringList{"", row.drop, "GO"} +
                 scriptFoot("Deleted", row.word, name)));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// ---- changed -----------------------------------------------------------------------------

TEST_F(DefinitionsTest, ChangedByDroppingOrByAlter)
{
    // The word "create" stands in a block comment and in a line comment before the real keyword. A
    // plain text search would change the first one and leave the statement a CREATE.
    const QString procText = QStringLiteral("/* v2: create\r\n   replaced */ --create\r\n"
                                            "\tCREATE/*dbo*/PROCEDURE [sales].[Post] AS SELECT 'x'");
    const struct
    {
        const char *what;
        bool dropOption;
        int kind;
        // The rows here give both sides the same text. It is the pair's fxModifyLeft that asks for
        // the change, not a difference the writer finds.
        std::function<ComPtr<IComplexDefinition>(bool Left)> make;
        QString word, name;
        QStringList middle; // between the header and the exec
        QStringList exec;
        int lines;
    } rows[] = {
        {"a procedure, ALTER path", false, otSP,
         [&](bool) { return code(otSP, "sales", "Post", procText); }, "Procedure", "sales.Post", {},
         {"exec(N'/* v2: create", "   replaced */ --create", "\tALTER/*dbo*/PROCEDURE [sales].[Post] AS SELECT ''x''",
          "')", "GO"},
         3},
        {"a procedure, drop path", true, otSP, [&](bool) { return code(otSP, "sales", "Post", procText); },
         "Procedure", "sales.Post",
         QStringList{"DROP PROCEDURE [sales].[Post]", "GO", ""} + kGuardLines,
         {"exec(N'/* v2: create", "   replaced */ --create", "\tCREATE/*dbo*/PROCEDURE [sales].[Post] AS SELECT ''x''",
          "')", "GO"},
         3},
        {"an aggregate has no ALTER: always dropped", false, otFunction,
         [&](bool) {
             // The server has no ALTER AGGREGATE, so the drop path is taken although the option is
             // off. The messages of a change say "Function" here, while those of a plain drop say
             // "Aggregate".
             const ComPtr<IUserFunction> f =
                 code<IUserFunction>(otFunction, "dbo", "Concat", "CREATE AGGREGATE dbo.Concat(@s nvarchar(10))");
             f->SetFunctionType(ftAggregate);
             return f.query<IComplexDefinition>();
         },
         "Function", "dbo.Concat", QStringList{"DROP AGGREGATE [dbo].[Concat]", "GO", ""} + kGuardLines,
         {"exec(N'CREATE AGGREGATE dbo.Concat(@s nvarchar(10))", "')", "GO"}, 1},
        {"a database trigger, drop path", true, otDDLTrigger,
         [&](bool) {
             // Dropping a database trigger needs ON DATABASE here as well, and the exec must wait
             // for the guard lines after the drop.
             return trigger(otDDLTrigger, "", "audit_ddl", "CREATE TRIGGER audit_ddl ON DATABASE FOR DROP_TABLE AS",
                            true, toDB)
                 .query<IComplexDefinition>();
         },
         "Trigger", "audit_ddl", QStringList{"DROP TRIGGER [audit_ddl] ON DATABASE", "GO", ""} + kGuardLines,
         {"exec(N'CREATE TRIGGER audit_ddl ON DATABASE FOR DROP_TABLE AS", "')", "GO"}, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // All rows share the fixture's options, so the setting is written for each of them and not
        // left over from the row before.
        options->DefinitionCompareOptions()->SetDropAndRecreateObjects(row.dropOption ? com::WordTrue
                                                                                      : com::WordFalse);
        const ComPtr<IComplexDefinition> left = row.make(true);
        const ComPtr<IComplexDefinition> right = row.make(false);
        const QStringList head = scriptHead("Update", row.word, row.name, "SalesA");
        EXPECT_SAME_TEXT(
            script(row.kind,
                   newPair(row.kind == otDDLTrigger ? otTrigger : row.kind, left.get(), right.get(), fxModifyLeft)
                       .get()),
            crlf(head + row.middle + QStringList{""} + row.exec + scriptFoot("Updated", row.word, row.name)));
        EXPECT_TRUE(ok);
        EXPECT_EQ(lines, row.lines);
        // The drop batch and its guard push the exec down, and start has to follow. On the ALTER
        // path middle is empty, so the exec comes one line after the header's end.
        EXPECT_EQ(start, head.size() + row.middle.size() + 1);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// A changed view's triggers are made again after it: one changed the same
// way as the view from the source, every other one as the target has it,
// none that is being deleted; on the ALTER path each old one goes first.
TEST_F(DefinitionsTest, ChangedViewMakesItsTriggersAgain)
{
    // The side's letter ends the body, so the script shows which side a trigger's text was taken
    // from.
    const auto trig = [&](const QString &Name, const QString &Side) {
        return trigger(otTrigger, "dbo", Name, "CREATE TRIGGER dbo." + Name + " ON dbo.vSales INSTEAD OF INSERT AS " + Side,
                       true, toView, "dbo", "vSales");
    };
    // The view's fix and the option are the only inputs that vary; the five trigger pairs stay the
    // same, so the differences between the two runs come from those two alone.
    const auto runFor = [&](int ViewFix, bool DropOption) {
        options->DefinitionCompareOptions()->SetDropAndRecreateObjects(DropOption ? com::WordTrue : com::WordFalse);
        const ComPtr<IComplexDefinition> left = code(otView, "dbo", "vSales", "CREATE VIEW dbo.vSales AS SELECT 1");
        const ComPtr<IComplexDefinition> right = code(otView, "dbo", "vSales", "CREATE VIEW dbo.vSales AS SELECT 2");
        const ComPtr<IBaseCompare> pair = newPair(otView, left.get(), right.get(), ViewFix);
        // With fxModifyLeft the left side is the target: tLeft shares the view's fix and comes
        // from the right, while tSame and tRight keep the left text. With fxModifyRight it turns
        // round: tRight comes from the left, and tSame and tLeft keep the right text. tGone and
        // tGone2 are missing from both scripts.
        addSubPairs(pair.get(), diff::slTriggers,
                    {newPair(otTrigger, trig("tSame", "L").get(), trig("tSame", "R").get(), fxSame),
                     newPair(otTrigger, trig("tLeft", "L").get(), trig("tLeft", "R").get(), fxModifyLeft),
                     newPair(otTrigger, trig("tRight", "L").get(), trig("tRight", "R").get(), fxModifyRight),
                     newPair(otTrigger, trig("tGone", "L").get(), nullptr, fxDeleteLeft),
                     newPair(otTrigger, nullptr, trig("tGone2", "R").get(), fxDeleteRight)});
        return script(otView, pair.get());
    };
    // Dropping a view takes its triggers along, but altering it leaves them in place. The old
    // trigger must then go first, or creating it again would fail because the name is taken; the
    // OBJECT_ID test covers a trigger that is not there.
    const auto made = [](const QString &Name, const QString &Side, bool Altered) {
        const QString target = "[dbo].[" + Name + u']';
        QStringList out;
        if (Altered)
            out << guarded("IF OBJECT_ID(N'" + target + "') IS NOT NULL DROP TRIGGER " + target);
        return out + QStringList{""} + kGuardLines +
               QStringList{"", "exec(N'CREATE TRIGGER dbo." + Name + " ON dbo.vSales INSTEAD OF INSERT AS " + Side,
                           "')", "GO"};
    };
    const struct
    {
        int viewFix;
        bool dropOption;
        QString database;
        QString newBody;
        QStringList triggers;
    } rows[] = {
        {fxModifyLeft, true, "SalesA", "2",
         made("tSame", "L", false) + made("tLeft", "R", false) + made("tRight", "L", false)},
        {fxModifyRight, false, "SalesB", "1",
         made("tSame", "R", true) + made("tLeft", "R", true) + made("tRight", "L", true)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.viewFix);
        const QString text = runFor(row.viewFix, row.dropOption);
        const QStringList drop =
            row.dropOption ? QStringList{"DROP VIEW [dbo].[vSales]", "GO", ""} + kGuardLines : QStringList{};
        const QString verb = row.dropOption ? "CREATE" : "ALTER";
        const QStringList head = scriptHead("Update", "View", "dbo.vSales", row.database);
        // The range covers the view's own body only, although the script has three more exec
        // batches for the triggers.
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(start, head.size() + drop.size() + 1);
        EXPECT_SAME_TEXT(text, crlf(head + drop +
                                    QStringList{"", "exec(N'" + verb + " VIEW dbo.vSales AS SELECT " + row.newBody,
                                                "')", "GO"} +
                                    row.triggers + scriptFoot("Updated", "View", "dbo.vSales")));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(DefinitionsTest, ChangedWithoutCreateKeywordFails)
{
    // The ALTER path has to find the keyword in order to replace it, so this is the path on which
    // a text without one must fail.
    options->DefinitionCompareOptions()->SetDropAndRecreateObjects(com::WordFalse);
    // Both uses of "create" are inside a block comment that runs over two lines, so the search has
    // to carry the open comment from one line to the next.
    const ComPtr<IComplexDefinition> left = code(otSP, "dbo", "p", "/* create\r\n create */ PROC p AS SELECT 1");
    const ComPtr<IComplexDefinition> right = code(otSP, "dbo", "p", "/* create\r\n create */ PROC p AS SELECT 2");
    // The returned text is ignored; after a failure only the result and the report matter.
    script(otSP, newPair(otSP, left.get(), right.get(), fxModifyLeft).get());
    EXPECT_FALSE(ok);
    EXPECT_EQ(reports(), QStringList{"0|Error in LocateCreateStatement 2008: Create statement could not be located "
                                     "in definition of: dbo.p"});
}

// ---- the CREATE keyword and the correct-name check ---------------------------------------

TEST_F(DefinitionsTest, LocateCreateStatementSkipsComments)
{
    int position = 0;
    int lineIndex = 0;
    EXPECT_TRUE(scripter->LocateCreateStatement(
        {"/* v2: create", "   replaced */ --create", "\tCREATE/*dbo*/PROCEDURE [sales].[Post]"}, "sales.Post", position,
        lineIndex));
    EXPECT_EQ(lineIndex, 2);
    EXPECT_EQ(position, 2);
    // With no keyword outside comments both outputs become -1, so values from an earlier search
    // cannot be taken for a find.
    EXPECT_FALSE(scripter->LocateCreateStatement({"-- create view x"}, "x", position, lineIndex));
    EXPECT_EQ(position, -1);
    EXPECT_EQ(lineIndex, -1);
}

TEST_F(DefinitionsTest, SaveIncorrectNameDefinitionChecksNameAndOwner)
{
    // The rows fix the rules of the match. The name is compared without letter case, so postledger
    // passes, but the owner exactly, so SALES fails for sales. An owner may be left out but not
    // differ. The name must be whole and in the last place, which rules out PostLedgerOld and
    // [PostLedger].[x], and a name in a comment does not count.
    const struct
    {
        QString owner, name, text;
        // qualified tells whether an accepted text names the owner; it is false for the rejected
        // rows.
        bool accepted, qualified;
    } rows[] = {
        {"sales", "PostLedger", "CREATE PROC \"sales\".\"PostLedger\" AS", true, true},
        {"sales", "PostLedger", "create procedure postledger(@d date)", true, false},
        {"sales", "PostLedger", "CREATE PROCEDURE [sales].[PostLedger]", true, true},
        {"sales", "PostLedger", "CREATE PROC dbo.PostLedger", false, false},
        {"sales", "PostLedger", "CREATE PROC SALES.PostLedger", false, false},
        {"sales", "PostLedger", "CREATE PROC [PostLedger].[x]", false, false},
        {"sales", "PostLedger", "CREATE PROC PostLedgerOld", false, false},
        {"dbo", "P", "--see P\r\nCREATE PROC Q", false, false},
        {"dbo", "P", "/* P\r\n P */ CREATE PROC P", true, false},
        {"dbo", "P", "", false, false},
        {"dbo", "", "CREATE PROC P", false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        const ComPtr<IDefinition> o = newObject<IDefinition>(otSP);
        o->SetOwner(row.owner);
        o->SetName(row.name);
        // A rejected text must leave this definition as it was.
        o->SetDefinition("before");
        // The flag starts set, so the rows that expect false show that the call clears it, even
        // when it rejects the text and keeps the old definition.
        o->SetQualifiedName(com::WordTrue);
        EXPECT_EQ(scripter->SaveIncorrectNameDefinition(o.get(), row.text), row.accepted);
        EXPECT_EQ(o->Definition(), row.accepted ? row.text : QString("before"));
        EXPECT_EQ(o->NameFixed() != 0, row.accepted);
        EXPECT_EQ(o->QualifiedName() != 0, row.qualified);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// ---- the runner's batches ----------------------------------------------------------------

// The batch holding the definition's exec line, as the fix-script runner
// splits the script over [Start, Start + Lines); empty when no batch or
// more than one holds it.
QString execBatch(const QString &Script, int Start, int Lines)
{
    // The filter looks for "exec(N'", which the definition's batch contains, while a disabling
    // step starts with "exec('" and is not counted. The empty result makes the callers' endsWith
    // checks fail, so a body split over two batches cannot pass unnoticed.
    const QStringList batches = ScriptBatches(definitions::splitLines(Script), Start, Lines).filter("exec(N'");
    return batches.size() == 1 ? batches[0] : QString();
}

TEST_F(DefinitionsTest, RunnerSendsTheWholeBodyInOneBatch)
{
    // The body is full of lines that resemble the script's own control lines: an @@ERROR test, a
    // label beginning with GO, and a GO alone inside a comment. Split at any of them, the
    // procedure would reach the server in pieces.
    const QString text = QStringLiteral("CREATE PROCEDURE dbo.Post AS\r\nBEGIN\r\nUPDATE t SET a = 1\r\n"
                                        "IF @@ERROR <> 0\r\n   RETURN 1\r\nGO_ON:\r\n/*\r\nGO\r\n*/\r\nEND");
    // Quoted off puts a SET batch before the exec, so the range is tried at two different starts.
    for (const bool quoted : {true, false}) {
        const ComPtr<IComplexDefinition> p = code(otSP, "dbo", "Post", text, quoted);
        const QString s = script(otSP, newPair(otSP, p.get(), nullptr, fxAddRight).get());
        ASSERT_TRUE(ok);
        // The "GO" line in the comment is broken by a line continuation,
        // which the server drops inside the exec's literal.
        const QString body = "exec(N'" + QString(text).replace("\r\nGO\r\n", "\r\nG\\\r\nO\r\n") + "\r\n')\r\n";
        // Only the end of the batch is compared, which leaves room for lines that come before the
        // exec in the same batch.
        EXPECT_TRUE(execBatch(s, start, lines).endsWith(body)) << s.toStdString();
    }
}

// Every kind under each setting, added and changed on both paths, with a
// last body line that looks like a control line: the definition reaches
// the server whole, in one batch, exactly as written in the exec.
TEST_F(DefinitionsTest, LastBodyLineLikeAControlLineStaysInTheDefinition)
{
    // The heads need not form valid statements with the last lines added, since the texts are only
    // compared and split here. Each one must begin with CREATE, which the ALTER path and the
    // expected body both rely on.
    const struct
    {
        int kind;
        const char *head;
    } kinds[] = {
        {otView, "CREATE VIEW dbo.X AS SELECT 1 AS A, 'x"},
        {otSP, "CREATE PROCEDURE dbo.X AS"},
        {otFunction, "CREATE FUNCTION dbo.X() RETURNS int AS BEGIN RETURN 1 END"},
        {otTrigger, "CREATE TRIGGER dbo.X ON dbo.T AFTER INSERT AS"},
        {otDDLTrigger, "CREATE TRIGGER X ON DATABASE FOR CREATE_TABLE AS"},
    };
    // These are the lines at which the runner could end a batch or treat the script specially; as
    // the last body line they come right before the exec's closing "')".
    const char *const lastLines[] = {"sp_rename 'a', 'b'", "IF @@ERROR <> 0", "GO", "IF @@TRANCOUNT = 1"};
    enum Path { Added, Altered, Dropped };
    for (const auto &kind : kinds) {
        for (const char *last : lastLines) {
            // The counter holds two flags: bit 0 is quoted and bit 1 is ANSI nulls, so 2 means
            // quoted off and nulls on. With five kinds, four last lines and three paths this makes
            // 240 scripts.
            for (int settings = 0; settings < 4; ++settings) {
                for (const Path path : {Added, Altered, Dropped}) {
                    const bool quoted = settings & 1;
                    const bool ansiNulls = settings & 2;
                    SCOPED_TRACE(QStringLiteral("kind %1, last line %2, quoted %3, ansi nulls %4, path %5")
                                     .arg(kind.kind)
                                     .arg(last)
                                     .arg(quoted)
                                     .arg(ansiNulls)
                                     .arg(int(path))
                                     .toStdString());
                    options->DefinitionCompareOptions()->SetDropAndRecreateObjects(
                        path == Dropped ? com::WordTrue : com::WordFalse);
                    const QString text = QString::fromLatin1(kind.head) + "\r\n" + QString::fromLatin1(last);
                    // A new object is made for each side, because the right one is changed below
                    // and the left one must not change with it.
                    const auto make = [&] {
                        if (kind.kind == otTrigger || kind.kind == otDDLTrigger)
                            return trigger(kind.kind, kind.kind == otTrigger ? "dbo" : "", "X", text, true,
                                           kind.kind == otTrigger ? toTable : toDB, "dbo", "T")
                                .query<IComplexDefinition>();
                        return code(kind.kind, "dbo", "X", text, quoted, ansiNulls);
                    };
                    const ComPtr<IComplexDefinition> left = make();
                    const ComPtr<IComplexDefinition> right = make();
                    // The trigger helper stores its text with both settings on, so the right
                    // object, the source of the script, is given this pass's settings here. The
                    // flags and the stored text have to agree. Note the order of arguments:
                    // wrapInSettings takes ANSI nulls before quoted, while code takes quoted
                    // first.
                    right->SetQuoted(quoted ? com::WordTrue : com::WordFalse);
                    right->SetAnsiNulls(ansiNulls ? com::WordTrue : com::WordFalse);
                    right->SetDefinition(definitions::wrapInSettings(text, ansiNulls, quoted).text);
                    const int pairKind = kind.kind == otDDLTrigger ? otTrigger : kind.kind;
                    // The right object is the source on all three paths; an added one has no left
                    // side, and the other two differ only by the option set above.
                    const QString s =
                        script(kind.kind, path == Added ? newPair(pairKind, nullptr, right.get(), fxAddLeft).get()
                                                        : newPair(pairKind, left.get(), right.get(), fxModifyLeft).get());
                    ASSERT_TRUE(ok) << reports().join(u'\n').toStdString();
                    QString body = text;
                    // The first six characters are the word CREATE in every head, so replacing
                    // them gives the text the ALTER path should send.
                    if (path == Altered)
                        body.replace(0, 6, "ALTER");
                    body.replace("'", "''");
                    // A "GO" line is broken by a line continuation, which
                    // the server drops inside the literal.
                    const bool goLine = QLatin1String(last) == QLatin1String("GO");
                    // Only the last line can match, as the heads have no line breaks. The server
                    // joins "G\" and "O" again, so the definition it stores still has its GO line.
                    if (goLine)
                        body.replace("\r\nGO", "\r\nG\\\r\nO");
                    // The head and the last line make two; a broken GO takes one line more.
                    EXPECT_EQ(lines, goLine ? 3 : 2);
                    // The line at start must be the exec itself with the body's first line, which
                    // ties the range to the script before the batches are looked at.
                    EXPECT_EQ(definitions::splitLines(s).value(start), "exec(N'" + body.section("\r\n", 0, 0));
                    EXPECT_TRUE(execBatch(s, start, lines).endsWith("exec(N'" + body + "\r\n')\r\n"))
                        << s.toStdString();
                }
            }
        }
    }
    EXPECT_TRUE(reports().isEmpty());
}

// A disabled trigger made again is disabled after it only on a target that
// has DISABLE TRIGGER: the writers over the SQL Server 2000 flavour leave
// the step out, an enabled trigger gets none on any target.
TEST_F(DefinitionsTest, DisableStepOnlyWhereTheTargetHasIt)
{
    // The two triggers differ in name and in being enabled, so a row's result depends only on that
    // state and on the flavour.
    const ComPtr<ITrigger> off = trigger(otTrigger, "dbo", "trOff", "CREATE TRIGGER trOff ON T FOR INSERT AS RETURN",
                                         false, toTable, "dbo", "T");
    const ComPtr<ITrigger> on = trigger(otTrigger, "dbo", "trOn", "CREATE TRIGGER trOn ON T FOR INSERT AS RETURN",
                                        true, toTable, "dbo", "T");
    const struct
    {
        // The row refers to the flavour and the trigger without owning them; the two pointers
        // above keep the triggers alive through the loop.
        const ScripterFlavour &flavour;
        ITrigger *trigger;
        QStringList expected;
    } rows[] = {
        {sql2008Flavour(), off.get(), guarded("exec('DISABLE TRIGGER [dbo].[trOff] ON [dbo].[T]')")},
        {sql2005Flavour(), off.get(), guarded("exec('DISABLE TRIGGER [dbo].[trOff] ON [dbo].[T]')")},
        {sql2000Flavour(), off.get(), {}},
        {sql2008Flavour(), on.get(), {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.flavour.serverName) + ' ' + labels->of(row.trigger).toStdString());
        // The same scripter class is made over each flavour, so the step depends on the target and
        // not on the class. Only the flavour is passed in, and the writer is not initialised: this
        // step needs nothing more.
        const ComPtr<TSQL2008Scripter> writer = com::makeObject<TSQL2008Scripter>(row.flavour);
        QString script;
        // The script starts out empty, so for the rows that expect no lines an empty text means
        // that nothing was appended.
        writer->AppendDisableTrigger(script, row.trigger);
        EXPECT_SAME_TEXT(script, crlf(row.expected));
    }
}

} // namespace
} // namespace tamzo::script::testing
