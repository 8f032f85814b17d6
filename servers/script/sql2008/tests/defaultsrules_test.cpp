// Defaults and rules as whole scripts through the interface members: a
// change unbinds every column and then every type, drops, creates the new
// text by exec(N'...'), and binds the same places again; an added one gets
// no bindings, a dropped one only its unbinding; names matched with or
// without letter case by option "IgnoreObjectNameCase".

#include "sql2008testsupport.h"

#include "tamzoconstants.h"

namespace tamzo::script::testing {
namespace {

// Bindings are kept on the columns and types of a schema, not on the default or rule itself. The
// tests therefore fill the schema's tables and types first and then hand the definition over as a
// pair, leaving the scripter to find the places bound to it.
class DefaultsRulesTest : public ScripterTest<TSQL2008Scripter>
{
protected:
    void SetUp() override
    {
        ScripterTest::SetUp();
        initialise(false);
    }

    // A default (Rule false) or rule as the loader keeps it.
    ComPtr<IDefinition> object(bool Rule, const QString &Owner, const QString &Name, const QString &Text)
    {
        const ComPtr<IDefinition> o = newObject<IDefinition>(Rule ? otRule : otDefault);
        o->SetOwner(Owner);
        o->SetName(Name);
        // The stored text ends in a GO line, yet the expected exec(N'...') holds the text without
        // it, so the writer has to take that line off first.
        o->SetDefinition(Text + "\r\nGO");
        return o;
    }
    // A table of Schema with one column bound to Owner.Name.
    void bindColumn(ISchema *Schema, bool Rule, const QString &TableOwner, const QString &Table, const QString &Column,
                    const QString &Owner, const QString &Name)
    {
        const ComPtr<ITable> t = newObject<ITable>(otTable);
        t->SetOwner(TableOwner);
        t->SetName(Table);
        // The unbound column comes first in the table, to show that columns without a binding are
        // passed over and do not end the search.
        const ComPtr<IColumn> unbound = CoSQLColumn::Create<IColumn>();
        unbound->SetColName("Other");
        const ComPtr<IColumn> c = CoSQLColumn::Create<IColumn>();
        c->SetColName(Column);
        // Only the pair of fields for the tested kind is filled, so a scripter that read rule
        // names for a default, or the reverse, would find no binding.
        if (Rule) {
            c->SetRuleName(Name);
            c->SetRuleOwner(Owner);
        } else {
            c->SetDefaultName(Name);
            c->SetDefaultOwner(Owner);
        }
        int at = 0;
        t->Columns()->Add(unbound.get(), at);
        t->Columns()->Add(c.get(), at);
        Schema->Tables()->Add(t.get(), at);
    }
    void bindType(ISchema *Schema, bool Rule, const QString &TypeOwner, const QString &Type, const QString &Owner,
                  const QString &Name)
    {
        const ComPtr<IUDT> u = newObject<IUDT>(otUDT);
        u->SetOwner(TypeOwner);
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

    QString script(bool Rule, IBaseCompare *Item)
    {
        // The preset "old" would remain in the comparison if the member appended to the script
        // instead of replacing it.
        QString text = QStringLiteral("old");
        ok = Rule ? scripter->CreateRuleScript(Item, text) : scripter->CreateDefaultScript(Item, text);
        return text;
    }

    // Result of the latest script() call; the next call overwrites it, so it is checked right
    // after the text.
    bool ok = false;
};

// Derives the progress message from the action: "Update" with "Rule" and "fin.rPos" gives
// "Updating fin.rPos Rule". An action other than Create or Delete counts as an update.
QStringList scriptHead(const QString &Action, const QString &Kind, const QString &Name, const QString &Database)
{
    const QString progress = Action == "Create" ? "Creating" : Action == "Delete" ? "Deleting" : "Updating";
    return headerLines(Action, Kind, Name, Database, progress + u' ' + Name + u' ' + Kind);
}
// Builds the closing messages from the past form: "Deleted" gives "dbo.dfZero Default Deleted
// Successfully" and "Failed To Delete dbo.dfZero Default".
QStringList scriptFoot(const QString &Done, const QString &Kind, const QString &Name)
{
    const QString failed = Done == "Added" ? "Add" : Done == "Deleted" ? "Delete" : "Update";
    return footerLines(Name + u' ' + Kind + u' ' + Done + " Successfully",
                       "Failed To " + failed + u' ' + Name + u' ' + Kind);
}

// The order matters to the server, which refuses to drop a rule or default that is still bound,
// and can bind it again only once the new one exists.
TEST_F(DefaultsRulesTest, ChangedUnbindsDropsCreatesAndBindsAgain)
{
    const struct
    {
        bool rule;
        QString kind, unbind, bind, drop;
        QString text;
    } rows[] = {
        {true, "Rule", "exec sp_unbindrule ", "exec sp_bindrule ", "DROP RULE ",
         "CREATE RULE fin.rPos AS @v <> N'Grüße'"},
        {false, "Default", "exec sp_unbindefault ", "exec sp_bindefault ", "DROP DEFAULT ",
         "CREATE DEFAULT fin.rPos AS N'Grüße'"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.kind.toStdString());
        // Each row gets fresh schemas, since bindings added for the rule would otherwise still be
        // there for the default. The scripter is initialised again so that it works on the new
        // pair.
        const ComPtr<ISchema> a = newSchema("DispA", "SalesA");
        const ComPtr<ISchema> b = newSchema("DispB", "SalesB");
        schemaA = a;
        schemaB = b;
        initialise(false);
        bindColumn(a.get(), row.rule, "fin", "Ledger", "Amount", "fin", "rPos");
        bindType(a.get(), row.rule, "fin", "Money2", "fin", "rPos");
        // Bound to another name, this type must not show up in the script.
        bindType(a.get(), row.rule, "fin", "Other", "fin", "rOther");
        // The other side's bindings are not read.
        bindColumn(b.get(), row.rule, "fin", "Journal", "Amount", "fin", "rPos");
        // The left text must not appear anywhere: fxModifyLeft changes the left side, so the new
        // text comes from the right one.
        const ComPtr<IDefinition> left = object(row.rule, "fin", "rPos", "CREATE x AS 1");
        const ComPtr<IDefinition> right = object(row.rule, "fin", "rPos", row.text);
        QString exec = row.text;
        // The text becomes a string literal inside exec, so N'Grüße' turns into N''Grüße''.
        exec.replace("'", "''");
        EXPECT_SAME_TEXT(
            script(row.rule, newPair(row.rule ? otRule : otDefault, left.get(), right.get(), fxModifyLeft).get()),
            crlf(scriptHead("Update", row.kind, "fin.rPos", "SalesA") + guarded(row.unbind + "N'[fin].[Ledger].[Amount]'") +
                 guarded(row.unbind + "N'[fin].[Money2]'") + guarded(row.drop + "[fin].[rPos]") +
                 guarded("exec(N'" + exec + "')") +
                 QStringList{"", "IF @@ERROR <> 0", "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION", "GO", ""} +
                 guarded(row.bind + "N'[fin].[rPos]', N'[fin].[Ledger].[Amount]', futureonly") +
                 guarded(row.bind + "N'[fin].[rPos]', N'[fin].[Money2]', futureonly") +
                 scriptFoot("Updated", row.kind, "fin.rPos")));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// Dropped: only the unbinding, names matched under the option; an added
// one: no bindings, its properties; no owner: ".name" and "[]".
TEST_F(DefaultsRulesTest, AddedAndDroppedWithTheNameCaseOption)
{
    // The column names the default as DBO.DFZERO and the type as dbo.dfZero, so only the column's
    // match depends on the option. The quote in "Qty'x" is there to be doubled inside the literal.
    bindColumn(schemaA.get(), false, "dbo", "Orders", "Qty'x", "DBO", "DFZERO");
    bindType(schemaA.get(), false, "dbo", "Money", "dbo", "dfZero");
    for (const bool ignoreCase : {false, true}) {
        SCOPED_TRACE(ignoreCase);
        // The option is changed without initialising the scripter again, so it has to be read
        // while the script is written.
        options->GeneralOptions()->SetIgnoreObjectNameCase(ignoreCase ? com::WordTrue : com::WordFalse);
        const ComPtr<IDefinition> d = object(false, "dbo", "dfZero", "CREATE DEFAULT dfZero AS 0");
        QStringList unbind;
        // Ignoring case finds two places, the column before the type; otherwise the type alone is
        // unbound.
        if (ignoreCase)
            unbind << guarded("exec sp_unbindefault N'[dbo].[Orders].[Qty''x]'");
        unbind << guarded("exec sp_unbindefault N'[dbo].[Money]'");
        EXPECT_SAME_TEXT(script(false, newPair(otDefault, d.get(), nullptr, fxDeleteLeft).get()),
                         crlf(scriptHead("Delete", "Default", "dbo.dfZero", "SalesA") + unbind +
                              guarded("DROP DEFAULT [dbo].[dfZero]") + scriptFoot("Deleted", "Default", "dbo.dfZero")));
        EXPECT_TRUE(ok);
    }

    const ComPtr<IDefinition> added = object(true, "fin", "rPos", "CREATE RULE fin.rPos AS @v > 0");
    // The property comes after the exec and is guarded, as it can be attached only to a rule that
    // was created.
    addProperty(added.get(), "RULE", "MS_Description", "positive");
    EXPECT_SAME_TEXT(script(true, newPair(otRule, nullptr, added.get(), fxAddLeft).get()),
                     crlf(scriptHead("Create", "Rule", "fin.rPos", "SalesA") +
                          QStringList{"", "exec(N'CREATE RULE fin.rPos AS @v > 0')", "GO"} +
                          guarded("exec sp_addextendedproperty  N'MS_Description', N'positive', 'Schema', N'fin', "
                                  "'RULE', N'rPos'") +
                          scriptFoot("Added", "Rule", "fin.rPos")));
    EXPECT_TRUE(ok);

    const ComPtr<IDefinition> unowned = object(true, "", "rPos", "CREATE RULE rPos AS @v > 0");
    // fxDeleteRight drops on the right side, so the header names SalesB.
    EXPECT_SAME_TEXT(script(true, newPair(otRule, nullptr, unowned.get(), fxDeleteRight).get()),
                     crlf(scriptHead("Delete", "Rule", ".rPos", "SalesB") + guarded("DROP RULE [].[rPos]") +
                          scriptFoot("Deleted", "Rule", ".rPos")));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(reports().isEmpty());
}

} // namespace
} // namespace tamzo::script::testing
