// The SQL Server 2000 loader's readers of views, procedures, functions and
// triggers over the db2000 fixture ("code" family), the merge of their
// text pieces, and the definition pass the loaders share, run with the
// SQL Server 2000 loader's flavour. Each recorded answer is keyed by the
// statement a reader must send; anything else fails as an unexpected
// statement.

#include "loadtestsupport.h"

#include "schemamodelserver.h"

namespace tamzo::load::testing {

namespace {


// Runs the SQL Server 2000 loader against recorded answers and compares the statements sent, the
// objects built, the reports and the progress lines. A reader sends a count, then a statement for
// the objects and one for their texts, and puts the results into the schema root, where the tests
// find them by id. The definition pass then trims each text, cuts out the owner, adds the SET
// batches and notes where the owner belongs. Writing the owners back relies on those notes, so it
// has to come after the pass.
const QString EncryptedMarker =
    QStringLiteral("/****** Encrypted object is not transferable, and script can not be generated. ******/");

// The argument carries the operator as well as the value, such as "= 'V'" or "in ('TF', 'FN',
// 'IF')". The result is compared with the logged statement character by character, so the two
// blanks before --sp_password matter.
QString codeCount(const char *xtype)
{
    return QStringLiteral("Select Count(*) From dbo.sysobjects WITH (NOLOCK) Where sysobjects.xtype %1 and "
                          "sysobjects.status >= 0  --sp_password")
        .arg(QLatin1String(xtype));
}

// Keeps the order of the list, so a comparison with expected ids checks the order as well as the
// members.
QList<int> idsOf(const com::ComPtr<IObjectList> &list)
{
    QList<int> out;
    for (const auto &item : itemsOf<IBaseObject>(list))
        out << item->ID();
    return out;
}

class Code2000Test : public LoadTest
{
protected:
    Code2000Test() : LoadTest(LoaderKind::SQL2000) {}

    void SetUp() override
    {
        LoadTest::SetUp();
        loadFixture("db2000", "code");
        useDatabase("db2000");
    }
    // The method is const but hands out a loader that can be changed, since the loader is not part
    // of the fixture object itself.
    TSQLLoad &l() const { return *loader2000Object(); }

    // Finds the object in the root by kind and id, then asks it for the interface I. Callers use
    // the result at once, so the id must be one that the root holds.
    template <class I>
    com::ComPtr<I> object(int kind, int id) const
    {
        return root()->FindObjectByID(kind, id).template query<I>();
    }
    // A table or view of the root, as their readers leave them.
    template <class Co>
    void addParent(com::ComPtr<IObjectList> list, int id, const char *name)
    {
        const auto parent = Co::Create();
        parent->Initialise(events->asEvents(), options.get());
        parent->SetID(id);
        parent->SetName(QString::fromLatin1(name));
        parent->SetOwner(QStringLiteral("dbo"));
        int index = 0;
        // ASSERT_TRUE returns from this method alone, which is why the method must be void; the
        // calling test goes on after a failed Add.
        ASSERT_TRUE(list->Add(parent.get(), index));
    }
    void expectQuiet() const { EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString(); }
};


// ---- the readers ------------------------------------------------------------------------------

TEST_F(Code2000Test, NothingCountedSendsTheCountAlone)
{
    // Pointers to members let one loop run the four readers, each with the condition it must send
    // and the list it would fill.
    const struct
    {
        bool (TSQLLoad::*reader)();
        const char *xtype;
        com::ComPtr<IObjectList> (ISchema::*list)();
    } rows[] = {
        {&TSQLLoad::LoadViews, "= 'V'", &ISchema::Views},
        {&TSQLLoad::LoadProcedures, "= 'P'", &ISchema::Procedures},
        {&TSQLLoad::LoadFunctions, "in ('TF', 'FN', 'IF')", &ISchema::Functions},
        {&TSQLLoad::LoadTriggers, "= 'TR'", &ISchema::Triggers},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.xtype);
        source->clearLog();
        // Takes the place of the count recorded in the fixture: one row with one column, holding
        // 0.
        source->addResult(codeCount(r.xtype), data::Recordset({data::fixtureField("", data::adInteger)}, {{0}}));
        ASSERT_TRUE((l().*r.reader)());
        // The log was cleared for this row, so a single entry proves that a count of zero stops
        // the reader before its second statement.
        EXPECT_EQ(source->statements(), QStringList{codeCount(r.xtype)});
        EXPECT_EQ((root().get()->*r.list)()->Count(), 0);
        EXPECT_FALSE(l().query()->Active());
    }
    expectQuiet();
}

// Texts in pieces split inside a word, rows of views left out for their
// missing owner passed over, a text with blanks around it kept as it is.
TEST_F(Code2000Test, ViewsWithTextsInPiecesAndOwnersMissing)
{
    ASSERT_TRUE(l().LoadViews());
    // The second statement brings the views, the third their texts. Both are ordered by id; within
    // a view, number and colid put the pieces in the order in which they must be joined.
    EXPECT_EQ(source->statements(),
              (QStringList{codeCount("= 'V'"),
                           lines({"--sp_password",
                                  "Select sysobjects.id, sysobjects.name as objectname, "
                                  "User_Name(sysobjects.uid) as owner,",
                                  "OBJECTPROPERTY(sysobjects.id, 'ExecIsQuotedIdentOn') as Quoted,",
                                  "OBJECTPROPERTY(sysobjects.id, 'IsAnsiNullsOn') as AnsiNulls,",
                                  "OBJECTPROPERTY(sysobjects.id, 'IsSchemaBound') as SchemaBound,",
                                  "Case When sysobjects.status < 0 Then 1 Else 0 End as systemobject",
                                  "From dbo.sysobjects WITH (NOLOCK)",
                                  "Where sysobjects.xtype = 'V' And sysobjects.status >= 0", "Order by sysobjects.id"}),
                           lines({"--sp_password", "Select sysobjects.id, syscomments.text, syscomments.encrypted",
                                  "From dbo.sysobjects WITH (NOLOCK)", "Inner Join dbo.syscomments WITH (NOLOCK)",
                                  "On syscomments.id = sysobjects.id",
                                  "Where sysobjects.xtype = 'V' And sysobjects.status >= 0",
                                  "Order by sysobjects.id, syscomments.number, syscomments.colid"})}));
    // Six rows are answered and three of them lack an owner, which leaves 6 - 3 = 3 views.
    EXPECT_EQ(idsOf(root()->Views()), (QList<int>{301, 349, 381}));
    const struct
    {
        int id;
        const char *owner;
        bool quoted, ansiNulls, schemaBound;
        const char *text;
    } rows[] = {
        {301, "dbo", true, true, true,
         "CREATE VIEW dbo.CustomerList WITH SCHEMABINDING AS SELECT Id, Name FROM dbo.Customers"},
        {349, "dbo", false, true, false, "CREATE VIEW [OrderSummary]\r\nAS SELECT 1 AS One"},
        {381, "sales", true, false, false, "\r\n  CREATE VIEW sales.LateView\r\nAS SELECT 2 AS Two  \r\n"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.id);
        const auto view = object<ISQLView>(otView, r.id);
        EXPECT_EQ(view->Owner(), QString::fromLatin1(r.owner));
        // The flags are numbers, not bools. Compared directly, a bool true would count as 1 and
        // differ from a true stored as another value, such as COM's -1.
        EXPECT_EQ(view->Quoted() != 0, r.quoted);
        EXPECT_EQ(view->AnsiNulls() != 0, r.ansiNulls);
        EXPECT_EQ(view->SchemaBound() != 0, r.schemaBound);
        EXPECT_FALSE(view->Encrypted());
        EXPECT_FALSE(view->SystemObject());
        EXPECT_EQ(view->Definition(), QString::fromLatin1(r.text));
    }
    // The first missing owner gets the full message with the view's name; the others are only
    // counted. The 3 in the closing report includes that first one.
    EXPECT_EQ(reports(), (QStringList{QStringLiteral("-15|Owner or Schema is Unexpectedly Null## View LostOne") +
                                          QLatin1String(NullOwnerAdvice2000),
                                      "-15|Multiple errors in processing##3 Owner or Schema is Unexpectedly Null "
                                      "errors occurred, those views were ignored."}));
    // Progress comes with every second item. The definitions count towards the 3 views kept, not
    // the 6 rows read, and end at 2 because steps of two do not land on 3.
    EXPECT_EQ(progress(), (QStringList{"Locating Views, 0, 100, -2", "Loading Views, 2, 6, -1",
                                       "Loading Views, 4, 6, -1", "Loading Views, 6, 6, -1",
                                       "Loading View Definitions, 0, 3, -1", "Loading View Definitions, 2, 3, -1"}));
    EXPECT_FALSE(l().query()->Active());

    // One view without an owner: the full message alone.
    root()->Clear();
    // Without this the reports of the first load would stand in front of those of the second.
    events->clearLog();
    QList<data::FieldInfo> fields;
    // Gives the text type to objectname and owner, and the integer type to the rest, so that the
    // fields match the rows below.
    for (const char *name : {"id", "objectname", "owner", "Quoted", "AnsiNulls", "SchemaBound", "systemobject"})
        fields << data::fixtureField(QString::fromLatin1(name),
                                     QByteArray(name).contains("name") || QByteArray(name) == "owner"
                                         ? data::adVarWChar
                                         : data::adInteger);
    // A default-constructed value serves as the null owner of LostOne.
    const data::Value null;
    // Entry 1 of the log is the views statement of the first load, so this answer replaces the
    // recorded one under exactly the same text. The texts still come from the fixture and include
    // pieces for 301 and 381, which have no view this time and must be passed over.
    source->addResult(source->statements().at(1), data::Recordset(fields, {{317, "LostOne", null, 1, 1, 0, 0},
                                                                           {349, "OrderSummary", "dbo", 0, 1, 0, 0}}));
    ASSERT_TRUE(l().LoadViews());
    EXPECT_EQ(idsOf(root()->Views()), QList<int>{349});
    EXPECT_EQ(object<ISQLView>(otView, 349)->Definition(),
              QStringLiteral("CREATE VIEW [OrderSummary]\r\nAS SELECT 1 AS One"));
    // With a single missing owner there is nothing more to count, so no closing report follows.
    EXPECT_EQ(reports(), QStringList{QStringLiteral("-15|Owner or Schema is Unexpectedly Null## View LostOne") +
                                     QLatin1String(NullOwnerAdvice2000)});
}

// An encrypted procedure gets the marker line; the members of a numbered
// group come one after the other, each whole.
TEST_F(Code2000Test, ProceduresEncryptedAndNumbered)
{
    ASSERT_TRUE(l().LoadProcedures());
    // value(2) gives an empty string if fewer than three statements were sent, so the comparison
    // fails instead of the access. Ordering by number before colid keeps each member of a numbered
    // group together; by colid alone, the first pieces of both members would come before their
    // second ones.
    EXPECT_EQ(source->statements().value(2),
              lines({"--sp_password", "Select sysobjects.id, syscomments.text, syscomments.encrypted",
                     "From dbo.sysobjects WITH (NOLOCK)", "Inner Join dbo.syscomments WITH (NOLOCK)",
                     "On syscomments.id = sysobjects.id", "Where sysobjects.xtype = 'P' And sysobjects.status >= 0",
                     "Order by sysobjects.id, syscomments.number, syscomments.colid"}));
    EXPECT_EQ(idsOf(root()->Procedures()), (QList<int>{401, 417, 433}));
    const auto secret = object<ISQLStoredProcedure>(otSP, 417);
    EXPECT_TRUE(secret->Encrypted());
    // The marker stands in place of the text, so later steps have to go by Encrypted() and not
    // look for a name in it.
    EXPECT_EQ(secret->Definition(), EncryptedMarker);
    const auto numbered = object<ISQLStoredProcedure>(otSP, 433);
    EXPECT_FALSE(numbered->Encrypted());
    EXPECT_FALSE(numbered->Quoted());
    EXPECT_FALSE(numbered->AnsiNulls());
    EXPECT_EQ(numbered->Definition(),
              QStringLiteral("CREATE PROCEDURE Numbered;1 AS SELECT 1\r\nGO\r\n"
                             "CREATE PROCEDURE Numbered;2 AS SELECT 2"));
    EXPECT_EQ(object<ISQLStoredProcedure>(otSP, 401)->Definition(),
              QStringLiteral("CREATE PROCEDURE dbo.GetCustomers AS SELECT * FROM dbo.Customers"));
    EXPECT_EQ(progress().last(), QStringLiteral("Loading Procedures Definitions, 100, 100, -1"));
    expectQuiet();
}

// Unlike the statement for views, the one for functions also selects xtype, because three kinds
// share one reader and the kind has to be told from the row.
TEST_F(Code2000Test, FunctionsOfTheThreeKinds)
{
    ASSERT_TRUE(l().LoadFunctions());
    EXPECT_EQ(source->statements().value(1),
              lines({"--sp_password",
                     "Select sysobjects.id, sysobjects.name as objectname, User_Name(sysobjects.uid) as owner,",
                     "OBJECTPROPERTY(sysobjects.id, 'ExecIsQuotedIdentOn') as Quoted,",
                     "OBJECTPROPERTY(sysobjects.id, 'IsAnsiNullsOn') as AnsiNulls,",
                     "OBJECTPROPERTY(sysobjects.id, 'IsSchemaBound') as SchemaBound,", "sysobjects.xtype,",
                     "Case When sysobjects.status < 0 Then 1 Else 0 End as systemobject",
                     "From dbo.sysobjects WITH (NOLOCK)",
                     "Where sysobjects.xtype in ('TF', 'FN', 'IF') And sysobjects.status >= 0",
                     "Order by sysobjects.id"}));
    // In sysobjects, IF marks an inline function, FN a scalar one and TF a table-valued one with a
    // body; these become ftInline, ftScalar and ftTable.
    const struct
    {
        int id;
        int type;
        bool schemaBound;
        const char *start;
    } rows[] = {
        {501, ftInline, false, "CREATE FUNCTION dbo.fnInline()"},
        {517, ftScalar, true, "CREATE FUNCTION dbo.fnScalar()"},
        {533, ftTable, false, "CREATE FUNCTION dbo.fnTable()"},
    };
    EXPECT_EQ(idsOf(root()->Functions()), (QList<int>{501, 517, 533}));
    for (const auto &r : rows) {
        SCOPED_TRACE(r.id);
        const auto function = object<ISQLUserFunction>(otFunction, r.id);
        // Enum values are compared as int, so a failure prints the numbers.
        EXPECT_EQ(int(function->FunctionType()), r.type);
        EXPECT_EQ(function->SchemaBound() != 0, r.schemaBound);
        EXPECT_TRUE(function->Definition().startsWith(QLatin1String(r.start)));
    }
    expectQuiet();
}

// Triggers by parent: two on one table in id order, one on a table left
// out, one on a later table, an INSTEAD OF trigger on a view loaded or
// not, one without a name.
TEST_F(Code2000Test, TriggersAttachedToTheirParents)
{
    for (const bool viewsLoaded : {false, true}) {
        SCOPED_TRACE(viewsLoaded);
        // Both passes use the same root. Without clearing it, the second would meet the tables and
        // triggers of the first.
        root()->Clear();
        events->clearLog();
        addParent<CoSQLTable>(root()->Tables(), 101, "Customers");
        addParent<CoSQLTable>(root()->Tables(), 117, "Orders");
        addParent<CoSQLTable>(root()->Tables(), 170, "Empty");
        if (viewsLoaded)
            addParent<CoSQLView>(root()->Views(), 301, "CustomerList");
        ASSERT_TRUE(l().LoadTriggers());
        // All five named triggers are in the root's list in both passes, whether or not their
        // parent is loaded. A missing parent affects only the attachment.
        EXPECT_EQ(idsOf(root()->Triggers()), (QList<int>{601, 617, 633, 649, 665}));
        EXPECT_EQ(idsOf(object<ITable>(otTable, 101)->Triggers()), (QList<int>{601, 617}));
        EXPECT_EQ(idsOf(object<ITable>(otTable, 117)->Triggers()), QList<int>{});
        EXPECT_EQ(idsOf(object<ITable>(otTable, 170)->Triggers()), QList<int>{649});
        // The parent of 633 is not in the root, so the trigger is kept but stays unattached and
        // without an owner.
        const auto lost = object<ISQLTrigger>(otTrigger, 633);
        EXPECT_FALSE(lost->Attached());
        EXPECT_EQ(lost->Owner(), QString());
        const auto insteadOf = object<ISQLTrigger>(otTrigger, 665);
        // Holds in both passes, so the kind of parent does not depend on finding the view; only
        // Attached() does.
        EXPECT_EQ(int(insteadOf->TriggerOwner()), int(toView));
        EXPECT_EQ(insteadOf->Attached() != 0, viewsLoaded);
        if (viewsLoaded) {
            EXPECT_EQ(idsOf(object<IView>(otView, 301)->Triggers()), QList<int>{665});
        }
        for (const auto &trigger : itemsOf<ISQLTrigger>(root()->Triggers())) {
            SCOPED_TRACE(trigger->ID());
            EXPECT_TRUE(trigger->Enabled());
            EXPECT_EQ(int(trigger->TriggerType()), int(ttSQL));
            // Compares two truth values: a trigger counts as a view's exactly when its parent is
            // 301, the one view in this test.
            EXPECT_EQ(trigger->ParentID() == 301, trigger->TriggerOwner() == toView);
            EXPECT_TRUE(trigger->Definition().startsWith(QLatin1String("CREATE TRIGGER ")));
        }
        // The trigger keeps its own owner.
        EXPECT_EQ(object<ISQLTrigger>(otTrigger, 649)->Owner(), QStringLiteral("dbo"));
        EXPECT_EQ(object<ISQLTrigger>(otTrigger, 617)->Definition(),
                  QStringLiteral("CREATE TRIGGER dbo.trCustomersUpd ON dbo.Customers FOR UPDATE AS RETURN"));
        // Trigger 681 has no name and is left out of the lists above. The events log is cleared in
        // each pass, so the report is expected once each time.
        EXPECT_EQ(reports(),
                  QStringList{"-15|Name is Unexpectedly Null##Trigger 681 does not have name which may indicate a "
                              "problem with the definition. You may need to repair the database.\\n\\nAlert! This "
                              "Trigger cannot be compared and has been ignored."});
    }
}

// ---- the definition pass ----------------------------------------------------------------------

namespace {

// The SET batches around a text, by its settings.
struct Settings
{
    bool quoted, ansiNulls;
    const char *before;
    const char *after;
    // The number of lines that the opening batches put before the text: two for each SET with its
    // GO, so 4 when both settings are off. As lines count from 0, this is also the line on which
    // the owner belongs.
    int lineShift;
};
// The closing batches undo the opening ones in reverse order: QUOTED_IDENTIFIER is switched first
// and restored last.
const Settings SettingRows[] = {
    {true, true, "", "", 0},
    {true, false, "SET ANSI_NULLS OFF\r\nGO\r\n", "SET ANSI_NULLS ON\r\nGO\r\n", 2},
    {false, true, "SET QUOTED_IDENTIFIER OFF\r\nGO\r\n", "SET QUOTED_IDENTIFIER ON\r\nGO\r\n", 2},
    {false, false, "SET QUOTED_IDENTIFIER OFF\r\nGO\r\nSET ANSI_NULLS OFF\r\nGO\r\n",
     "SET ANSI_NULLS ON\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\n", 4},
};

// How a view V1 names itself, and what becomes of it.
struct NameForm
{
    const char *label;
    const char *owner;
    const char *text;
    const char *cut;     // after UpdateItem, before the SET batches are added
    const char *written; // after InsertOwner
    // Counts from 1 within the line: "CREATE VIEW " has 12 characters, so the name starts at 13.
    // Opening batches move the line but not this position.
    int ownerPos;        // -1: the name is not found
    // The missing row expects qualified to be true although no owner was found, so this flag must
    // be read together with the owner's position.
    bool qualified, bracketed, quotedName;
};
// The owner is written in the style of the name: [dbo]. before [V1], "dbo". before "V1", and dbo.
// before a bare V1. The owner in "my owner" holds a blank and so gets brackets even before a bare
// name.
const NameForm NameForms[] = {
    {"plain", "dbo", "CREATE VIEW V1 AS SELECT 1", "CREATE VIEW V1 AS SELECT 1", "CREATE VIEW dbo.V1 AS SELECT 1", 13,
     false, false, false},
    {"bracketed", "dbo", "CREATE VIEW [V1] AS SELECT 1", "CREATE VIEW [V1] AS SELECT 1",
     "CREATE VIEW [dbo].[V1] AS SELECT 1", 13, false, true, false},
    {"quoted", "dbo", "CREATE VIEW \"V1\" AS SELECT 1", "CREATE VIEW \"V1\" AS SELECT 1",
     "CREATE VIEW \"dbo\".\"V1\" AS SELECT 1", 13, false, false, true},
    {"owner-qualified", "dbo", "CREATE VIEW dbo.V1 AS SELECT 1", "CREATE VIEW V1 AS SELECT 1",
     "CREATE VIEW dbo.V1 AS SELECT 1", 13, true, false, false},
    {"owner-qualified in brackets", "dbo", "CREATE VIEW [dbo].[V1] AS SELECT 1", "CREATE VIEW [V1] AS SELECT 1",
     "CREATE VIEW [dbo].[V1] AS SELECT 1", 13, true, true, false},
    {"owner that needs brackets", "my owner", "CREATE VIEW V1 AS SELECT 1", "CREATE VIEW V1 AS SELECT 1",
     "CREATE VIEW [my owner].V1 AS SELECT 1", 13, false, false, false},
    {"missing", "dbo", "CREATE VIEW Other AS SELECT 1", "CREATE VIEW Other AS SELECT 1",
     "CREATE VIEW Other AS SELECT 1", -1, true, false, false},
};

} // namespace

// Every combination of settings and name forms: the place of the owner,
// the SET batches, and SetPos at the start of the closing batches once the
// owner is back.
TEST_F(Code2000Test, UpdateItemAndInsertOwnerTable)
{
    // With the repair switched on, the row whose text says Other would have its name rewritten,
    // and its expected text would no longer hold.
    options->DefinitionCompareOptions()->SetAutoFixIncorrectNames(com::WordFalse);
    for (const Settings &set : SettingRows) {
        for (const NameForm &form : NameForms) {
            SCOPED_TRACE(QStringLiteral("%1, quoted %2, ANSI nulls %3")
                             .arg(QLatin1String(form.label))
                             .arg(set.quoted)
                             .arg(set.ansiNulls)
                             .toStdString());
            // The missing row sets this flag on the shared root, while the row after it expects
            // false.
            root()->SetHasIncorrectNames(com::WordFalse);
            const auto view = CoSQLView::Create();
            view->Initialise(events->asEvents(), options.get());
            view->SetName(QStringLiteral("V1"));
            view->SetOwner(QString::fromLatin1(form.owner));
            // The added blanks and line breaks must be gone afterwards: the expected text starts
            // with the SET batches or with CREATE, and GO follows right after the last word.
            view->SetDefinition(QStringLiteral("\r\n ") + QString::fromLatin1(form.text) + QStringLiteral(" \r\n"));
            view->SetQuoted(set.quoted ? com::WordTrue : com::WordFalse);
            view->SetAnsiNulls(set.ansiNulls ? com::WordTrue : com::WordFalse);
            ASSERT_TRUE(l().UpdateItem(view.get()));
            const bool found = form.ownerPos != -1;
            const QString head = QString::fromLatin1(set.before) + QString::fromUtf8(form.cut) + CRLF +
                                 QStringLiteral("GO") + CRLF;
            EXPECT_EQ(view->Definition(), head + QString::fromLatin1(set.after));
            // The line is counted in the finished text, with the opening batches included, and not
            // in the text handed in.
            EXPECT_EQ(view->OwnerLine(), found ? set.lineShift : -1);
            EXPECT_EQ(view->OwnerPos(), form.ownerPos);
            EXPECT_EQ(view->QualifiedName() != 0, form.qualified);
            EXPECT_EQ(view->BracketName() != 0, form.bracketed);
            EXPECT_EQ(view->QuoteName() != 0, form.quotedName);
            // A name that is not found marks the view and also the root, so a caller can learn
            // from the root alone that some definition disagrees with its name.
            EXPECT_EQ(view->IncorrectName() != 0, !found);
            EXPECT_EQ(root()->HasIncorrectNames() != 0, !found);
            EXPECT_FALSE(view->NameFixed());

            ASSERT_TRUE(l().InsertOwner(view.get()));
            const QString written = QString::fromLatin1(set.before) + QString::fromUtf8(form.written) + CRLF +
                                    QStringLiteral("GO") + CRLF;
            EXPECT_EQ(view->Definition(), written + QString::fromLatin1(set.after));
            // SetPos is the offset of the closing batches, so it has to take in the inserted
            // owner. For the plain form without SET batches the text is 30 characters long, and
            // the line break, GO and line break add 6, giving 36.
            if (found) {
                EXPECT_EQ(view->SetPos(), written.size());
            }
        }
    }
    expectQuiet();
}

// A renamed view repaired or not; an encrypted procedure wrapped but not
// searched; an owner line outside the text; a snapshot's schema.
TEST_F(Code2000Test, RenamedEncryptedOutsideAndSnapshot)
{
    for (const bool autoFix : {false, true}) {
        SCOPED_TRACE(autoFix);
        options->DefinitionCompareOptions()->SetAutoFixIncorrectNames(autoFix ? com::WordTrue : com::WordFalse);
        const auto view = CoSQLView::Create();
        view->Initialise(events->asEvents(), options.get());
        view->SetName(QStringLiteral("Sales"));
        view->SetOwner(QStringLiteral("dbo"));
        view->SetQuoted(com::WordTrue);
        view->SetAnsiNulls(com::WordTrue);
        view->SetDefinition(QStringLiteral("CREATE VIEW dbo.OldSales AS SELECT 1"));
        ASSERT_TRUE(l().UpdateItem(view.get()));
        // Stays true after a repair as well; NameFixed tells the two outcomes apart.
        EXPECT_TRUE(view->IncorrectName());
        EXPECT_EQ(view->NameFixed() != 0, autoFix);
        // In both outcomes dbo. stays in the text. The owner is cut out only when the name in the
        // text is the view's own.
        EXPECT_EQ(view->Definition(), autoFix ? QStringLiteral("CREATE VIEW dbo.Sales AS SELECT 1\r\nGO\r\n")
                                              : QStringLiteral("CREATE VIEW dbo.OldSales AS SELECT 1\r\nGO\r\n"));
    }

    // The renamed views above have set this flag, and the encrypted procedure is expected to leave
    // it false.
    root()->SetHasIncorrectNames(com::WordFalse);
    const auto secret = CoSQLStoredProcedure::Create();
    secret->Initialise(events->asEvents(), options.get());
    secret->SetName(QStringLiteral("Secret"));
    secret->SetOwner(QStringLiteral("dbo"));
    secret->SetEncrypted(com::WordTrue);
    secret->SetDefinition(EncryptedMarker);
    // Line and position start with values other than -1, so the -1 expected below shows that
    // UpdateItem resets them for an encrypted object.
    secret->SetOwnerLine(0);
    secret->SetOwnerPos(3);
    ASSERT_TRUE(l().UpdateItem(secret.get()));
    // Neither setting was switched on for this procedure, so both count as off and the marker gets
    // both pairs of batches.
    const QString wrapped = QStringLiteral("SET QUOTED_IDENTIFIER OFF\r\nGO\r\nSET ANSI_NULLS OFF\r\nGO\r\n") +
                            EncryptedMarker + QStringLiteral("\r\nGO\r\n");
    const QString closing = QStringLiteral("SET ANSI_NULLS ON\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\n");
    EXPECT_EQ(secret->Definition(), wrapped + closing);
    // No owner will be inserted here, so UpdateItem itself must leave SetPos at the start of the
    // closing batches.
    EXPECT_EQ(secret->SetPos(), wrapped.size());
    EXPECT_FALSE(secret->IncorrectName());
    EXPECT_FALSE(secret->QualifiedName());
    EXPECT_FALSE(root()->HasIncorrectNames());
    EXPECT_EQ(secret->OwnerLine(), -1);
    EXPECT_EQ(secret->OwnerPos(), -1);
    int index = 0;
    ASSERT_TRUE(root()->Procedures()->Add(secret.get(), index));

    // A view whose owner line is not in its text.
    const auto outside = CoSQLView::Create();
    outside->Initialise(events->asEvents(), options.get());
    outside->SetName(QStringLiteral("V1"));
    outside->SetOwner(QStringLiteral("dbo"));
    outside->SetDefinition(QStringLiteral("CREATE VIEW V1 AS SELECT 1\r\nGO\r\n"));
    outside->SetOwnerLine(5);
    outside->SetOwnerPos(13);
    ASSERT_TRUE(root()->Views()->Add(outside.get(), index));
    events->clearLog();

    // A snapshot's schema: nothing is looked at.
    l().SetSnapshot(QStringLiteral("sales.snp"));
    // While a snapshot name is set, the call succeeds without touching the bad owner line;
    // clearing the name brings the same line up as an error.
    EXPECT_TRUE(l().InsertOwnersIntoDefinitions());
    EXPECT_TRUE(reports().isEmpty());
    l().SetSnapshot(QString());
    EXPECT_FALSE(l().InsertOwnersIntoDefinitions());
    EXPECT_EQ(reports(), QStringList{"-150|Error in InsertOwner: List index out of bounds (5)"});
    // The failed insertion leaves the text as it was.
    EXPECT_EQ(outside->Definition(), QStringLiteral("CREATE VIEW V1 AS SELECT 1\r\nGO\r\n"));

    outside->SetOwnerLine(0);
    ASSERT_TRUE(l().InsertOwnersIntoDefinitions());
    EXPECT_EQ(outside->Definition(), QStringLiteral("CREATE VIEW dbo.V1 AS SELECT 1\r\nGO\r\n"));
    // The procedure was in the root during these calls too; its owner line of -1 keeps it from
    // being changed.
    EXPECT_EQ(secret->Definition(), wrapped + closing);
}

// The code readers, the definition pass and the owners written back: each
// definition whose name was found has its owner again, SetPos just before
// the closing SET batches; the encrypted procedure is not taken for a
// renamed one.
TEST_F(Code2000Test, LoadedCodeNormalisedAndOwnersBack)
{
    // The parents must be in the root before LoadTriggers runs, since triggers are attached while
    // they are read. Table 117 has no triggers and is not needed here.
    addParent<CoSQLTable>(root()->Tables(), 101, "Customers");
    addParent<CoSQLTable>(root()->Tables(), 170, "Empty");
    for (auto reader : {&TSQLLoad::LoadViews, &TSQLLoad::LoadProcedures, &TSQLLoad::LoadFunctions,
                        &TSQLLoad::LoadTriggers})
        ASSERT_TRUE((l().*reader)());
    // The readers report the ownerless views and the nameless trigger. Clearing the log lets
    // expectQuiet speak for the definition pass alone.
    events->clearLog();
    ASSERT_TRUE(l().UpdateDefinitions());
    ASSERT_TRUE(l().InsertOwnersIntoDefinitions());
    expectQuiet();
    EXPECT_FALSE(object<ISQLStoredProcedure>(otSP, 417)->IncorrectName());

    int checked = 0;
    for (auto list : {&ISchema::Views, &ISchema::Procedures, &ISchema::Functions, &ISchema::Triggers}) {
        for (const auto &item : itemsOf<IComplexDefinition>((root().get()->*list)())) {
            SCOPED_TRACE(item->Name().toStdString());
            const QString text = item->Definition();
            // Builds the expected end of the text from the object's own settings: ANSI_NULLS
            // before QUOTED_IDENTIFIER, and nothing for a setting that is on.
            const QString closing = (item->AnsiNulls() ? QString() : QStringLiteral("SET ANSI_NULLS ON\r\nGO\r\n")) +
                                    (item->Quoted() ? QString() : QStringLiteral("SET QUOTED_IDENTIFIER ON\r\nGO\r\n"));
            EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nGO\r\n") + closing));
            // Leaves out definitions that get no owner back, such as the encrypted procedure 417
            // and trigger 633, whose owner is empty.
            if (item->Encrypted() || item->IncorrectName() || item->Owner().isEmpty())
                continue;
            ++checked;
            EXPECT_EQ(item->SetPos(), text.size() - closing.size());
            // The bracketed form stops before the closing bracket, which is enough to find the
            // owner and name side by side.
            const QString owned = item->BracketName() ? u'[' + item->Owner() + QStringLiteral("].[") + item->Name()
                                                      : item->Owner() + u'.' + item->Name();
            EXPECT_TRUE(text.contains(owned)) << text.toStdString();
        }
    }
    // Three views, two of three procedures, three functions and four of five triggers make 12. The
    // number guards against a loop that skips everything and still passes.
    EXPECT_EQ(checked, 12);
    // The blanks around the loaded text are gone after the pass. Only ANSI nulls are off for this
    // view, so it has a single pair of batches.
    EXPECT_EQ(object<ISQLView>(otView, 381)->Definition(),
              QStringLiteral("SET ANSI_NULLS OFF\r\nGO\r\nCREATE VIEW sales.LateView\r\nAS SELECT 2 AS Two\r\nGO\r\n"
                             "SET ANSI_NULLS ON\r\nGO\r\n"));
}

// ---- the whole load ---------------------------------------------------------------------------

// A live load of every family, then the owners written back: each
// definition whose name was found has its owner again with SetPos just
// before the closing SET batches, and no encrypted object counts as
// renamed.
TEST_F(Code2000Test, TheLiveLoadNormalisesEveryDefinition)
{
    // These families are added to the code answers from SetUp, as the whole load sends the
    // statements of the other readers too.
    for (const char *family : {"driver", "tables", "types", "principals"})
        loadFixture("db2000", family);
    subject->SetConnectionString(data::serverConnectionString(*data::providerProfile(3), "MAIN", "sa", "pw"));
    root()->SetDisplayName(QStringLiteral("MAIN.Sales2000"));
    // Answers the count of extended properties with 0, so there are none to read.
    source->addResult(QStringLiteral("select Count(*) From dbo.sysproperties WITH (NOLOCK) --sp_password"),
                      data::Recordset({data::fixtureField("", data::adInteger)}, {{0}}));
    // UpdateDefinitions is not called in this test: the load runs the definition pass itself, and
    // only the owners remain to be written back.
    ASSERT_TRUE(subject->LoadSchema()) << reports().join('\n').toStdString();
    EXPECT_TRUE(source->unexpectedQueries().isEmpty());
    ASSERT_TRUE(subject->InsertOwnersIntoDefinitions());
    // (The fixture's free-standing defaults and rules keep their bodies
    // alone, so only the modules are looked at here.)
    int checked = 0;
    for (auto list : {&ISchema::Views, &ISchema::Procedures, &ISchema::Functions, &ISchema::Triggers}) {
        for (const auto &item : itemsOf<IComplexDefinition>((root().get()->*list)())) {
            SCOPED_TRACE(item->Name().toStdString());
            // Stands before the skip below, so it also covers the encrypted procedure and the
            // trigger without an owner.
            EXPECT_FALSE(item->IncorrectName());
            if (item->Encrypted() || item->Owner().isEmpty())
                continue;
            ++checked;
            const QString closing = (item->AnsiNulls() ? QString() : QStringLiteral("SET ANSI_NULLS ON\r\nGO\r\n")) +
                                    (item->Quoted() ? QString() : QStringLiteral("SET QUOTED_IDENTIFIER ON\r\nGO\r\n"));
            // Everything from SetPos to the end must be the closing batches. With both settings on
            // this is empty, and SetPos equals the length of the text.
            EXPECT_EQ(item->Definition().mid(item->SetPos()), closing);
            // Accepts the owner bare or in brackets, since the form follows the way each text
            // writes its name.
            EXPECT_TRUE(item->Definition().contains(item->Owner() + u'.') ||
                        item->Definition().contains(u'[' + item->Owner() + QStringLiteral("].")))
                << item->Definition().toStdString();
        }
    }
    EXPECT_EQ(checked, 12);
    const auto secret = object<ISQLStoredProcedure>(otSP, 417);
    // The marker is looked for inside the text because the pass has put SET and GO lines around
    // it.
    EXPECT_TRUE(secret->Definition().contains(EncryptedMarker));
    // Attached triggers, dependencies, the type names of columns.
    EXPECT_EQ(idsOf(object<ITable>(otTable, 101)->Triggers()), (QList<int>{601, 617}));
    // The view is in the root by the time the triggers are read in a whole load, so 665 gets
    // attached without a parent added by hand.
    EXPECT_EQ(idsOf(object<IView>(otView, 301)->Triggers()), QList<int>{665});
    EXPECT_EQ(itemsOf<IDependency>(object<IView>(otView, 301)->Dependencies()).size(), 2);
    EXPECT_EQ(root()->UDTs()->Count(), 6);
    EXPECT_EQ(root()->Users()->Count(), 4);
    EXPECT_EQ(root()->Roles()->Count(), 4);
    EXPECT_EQ(root()->Catalogs()->Count(), 2);
    EXPECT_EQ(root()->Diagrams()->Count(), 2);
}

} // namespace

} // namespace tamzo::load::testing
