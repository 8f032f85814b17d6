// The script of an item by its kind: the member of every kind, the
// definition's range of the five definition kinds, the database
// properties, diagrams by use, the 2008 kinds on other scripters.

#include "runnertestsupport.h"

#include "diffkinds.h"

#include "com/errors.h"

namespace tamzo::dialogs::testing {
namespace {

class ObjectScriptsTest : public RunnerTest
{
};

TEST_F(ObjectScriptsTest, EveryKindItsMember)
{
    // The index is the object kind, and an empty name marks a kind that has no script. The
    // property member is not called with the pair, so its entry carries its own argument in place
    // of the "(P)" added below.
    const QString members[] = {
        "CreateTableScript", "CreateViewScript", "CreateProcedureScript", "CreateTriggerScript",
        "CreateFunctionScript", "CreateDefaultScript", "CreateRuleScript", "CreateUDTScript", "CreateUserScript",
        "CreateRoleScript", "CreatePropertyScript(6)", "CreateCatalogScript", "",
        "CreateSynonymScript", "CreateDDLTriggerScript", "CreateAssemblyScript",
        "CreateXMLSchemaCollectionScript", "CreateMessageTypeScript", "CreateContractScript", "CreateQueueScript",
        "CreateServiceScript", "CreateRouteScript", "CreateRemoteServiceBindingScript", "CreateSchemaScript",
        "CreatePartitionFunctionScript", "CreatePartitionSchemeScript", "CreateCertificateScript",
        "CreateAsymmetricKeyScript", "CreateSymmetricKeyScript", "CreateEventNotificationScript", "", "",
        "CreateStoplistScript", "CreatePlanGuideScript", "CreateBrokerPriorityScript", "", "", "", "", ""};
    // Covers kinds 0 to 4 only; the test further down checks kind < 5 before indexing and handles
    // otDDLTrigger, the fifth kind with a range, by itself.
    const bool withRange[] = {false, true, true, true, true};
    // The database properties cannot be scripted without a comparison, so one is passed for all
    // kinds.
    schemaCompare = CoSQLSchemaCompare::Create<ISchemaCompare>();
    schemaCompare->SetDatabaseFixStatus(fxModifyRight);
    const ComPtr<IScripter> scripter = com::makeObject<Scripter2008Double, IScripter>(book);
    const ComPtr<com::IDispatch> pairObject = diff::rowOfList(otTable)->makePair().object;
    const ComPtr<IBaseCompare> pair = pairObject.query<IBaseCompare>();
    // The doubles look up labels and scripts by the pair's identity; the label "P" is what appears
    // in the recorded calls, as in "CreateViewScript(P)".
    book->labels.insert(identity(pair.get()), "P");
    ScriptEntry entry;
    entry.text = "the script";
    entry.start = 7;
    entry.lines = 3;
    book->scripts.insert(identity(pair.get()), entry);
    // The property script is not asked for by pair, so the same entry is stored apart for it.
    book->properties = entry;
    for (int kind = 0; kind < int(std::size(members)); ++kind) {
        SCOPED_TRACE(kind);
        book->calls.clear();
        ObjectScript made;
        // Old text in the result shows that ScriptOfKind empties it even for kinds that have no
        // script.
        made.Script = "stale";
        // The kind's low seven bits count.
        const ScriptAnswer answer =
            ScriptOfKind(scripter.get(), schemaCompare.get(), kind | 0x80, pair.get(), ScriptUse::Run, made);
        const QString member = members[kind];
        if (member.isEmpty()) {
            EXPECT_EQ(answer, ScriptAnswer::NoOperation);
            EXPECT_TRUE(book->calls.isEmpty());
            EXPECT_EQ(made.Script, QString());
            continue;
        }
        EXPECT_EQ(answer, ScriptAnswer::Written);
        // Exactly one call is expected, so a kind that asked two members or the wrong one fails
        // here.
        EXPECT_EQ(book->calls, QStringList{member.contains(u'(') ? member : member + "(P)"});
        EXPECT_EQ(made.Script, "the script");
        const bool range = kind == otDDLTrigger || (kind < 5 && withRange[kind]);
        // The stored entry has the range 7 and 3 whatever the kind, so the other kinds must come
        // back with -1 and 0, the values for no range.
        EXPECT_EQ(made.Start, range ? 7 : -1);
        EXPECT_EQ(made.Lines, range ? 3 : 0);
    }

    // A member answering false.
    book->scripts[identity(pair.get())].ok = false;
    // A view needs no comparison, so null is accepted here, and the member's false comes back as
    // Failed, not as an exception.
    ObjectScript made;
    EXPECT_EQ(ScriptOfKind(scripter.get(), nullptr, otView, pair.get(), ScriptUse::Save, made), ScriptAnswer::Failed);
}

TEST_F(ObjectScriptsTest, DiagramsByUse)
{
    const ComPtr<IScripter> scripter = com::makeObject<Scripter2008Double, IScripter>(book);
    const ComPtr<IScriptItem> item = addItem(otDiagram, "Overview", ScriptEntry{"the diagram's script", -1, 0, true, {}});
    // Only View asks the scripter for a diagram. Run and Save answer that there is nothing to do
    // and leave the script empty, while UnattendedFile writes a fixed comment line without calling
    // the scripter.
    const struct
    {
        ScriptUse use;
        ScriptAnswer answer;
        QString script;
        QStringList calls;
    } rows[] = {
        {ScriptUse::Run, ScriptAnswer::NoOperation, "", {}},
        {ScriptUse::View, ScriptAnswer::Written, "the diagram's script", {"CreateDiagramScript(Overview)"}},
        {ScriptUse::Save, ScriptAnswer::NoOperation, "", {}},
        {ScriptUse::UnattendedFile, ScriptAnswer::Written, "-- Diagram scripts cannot be saved", {}},
    };
    for (const auto &row : rows) {
        book->calls.clear();
        ObjectScript made;
        EXPECT_EQ(ScriptOfItem(scripter.get(), nullptr, item.get(), row.use, made), row.answer);
        EXPECT_EQ(made.Script, row.script);
        EXPECT_EQ(book->calls, row.calls);
    }
}

TEST_F(ObjectScriptsTest, WhatCannotBeAsked)
{
    // The 2008 kinds on a scripter without ISQL2008Scripter.
    const ComPtr<IScripter> scripter = com::makeObject<ScripterDouble, IScripter>(book);
    for (const int kind : {otStoplist, otPlanGuide, otBrokerPriority}) {
        const ComPtr<IScriptItem> item = addItem(kind, "x", ScriptEntry{"never", -1, 0, true, {}});
        ObjectScript made;
        // A try block is used instead of EXPECT_THROW because the status matters: it must be
        // E_NoInterface, the scripter lacking the 2008 interface, and not some other failure.
        try {
            ScriptOfItem(scripter.get(), nullptr, item.get(), ScriptUse::Save, made);
            ADD_FAILURE() << "no error for kind " << kind;
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.status(), com::E_NoInterface);
        }
        // The error must come before any script member is called.
        EXPECT_TRUE(book->calls.isEmpty());
    }
    // The database properties without a comparison.
    const ComPtr<IScriptItem> database = addItem(otDB, "Database", ScriptEntry{"props", -1, 0, true, {}});
    ObjectScript made;
    // With no comparison the database properties raise an error, unlike the view above, which is
    // scripted without one.
    EXPECT_THROW(ScriptOfItem(scripter.get(), nullptr, database.get(), ScriptUse::View, made), com::ComError);
    // The database properties' item has no order item: its pair is none.
    EXPECT_EQ(PairOfItem(database.get()).get(), nullptr);
}

} // namespace
} // namespace tamzo::dialogs::testing
