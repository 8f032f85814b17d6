// A 2005 comparison's whole script for a small schema pair (a user, a
// role, a queue, an added and a changed table, a view and a changed
// procedure) against its golden file; no warning and no report.

#include "sql2005testsupport.h"

#include "definitiontexts.h"

#include <QFile>

namespace tamzo::script::testing {
namespace {

QString goldenScript(const QString &Name)
{
    QFile file(QStringLiteral(TAMZO_SQL2005_GOLDEN_DIR "/") + Name);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(golden file missing: ") + Name + u')';
    return QString::fromUtf8(file.readAll());
}

class WholeScriptTest : public TargetTest
{
protected:
    template <class T>
    ComPtr<T> code(int Kind, const QString &Name, const QString &Text)
    {
        const ComPtr<T> o = newObject<T>(Kind);
        o->SetOwner("dbo");
        o->SetName(Name);
        o->SetQuoted(com::WordTrue);
        o->SetAnsiNulls(com::WordTrue);
        o->SetDefinition(definitions::wrapInSettings(Text, true, true).text);
        return o;
    }
};

TEST_F(WholeScriptTest, Sql2005ComparisonScriptMatchesItsGolden)
{
    initialiseBoth(true);
    schemaA->SetServerVersion(sv9);
    schemaB->SetServerVersion(sv9);
    QString whole;
    QString text;
    int lines = 0;
    int start = 0;
    const auto append = [&](bool Done) {
        EXPECT_TRUE(Done) << reports().join(u'\n').toStdString();
        whole += text;
    };

    const ComPtr<IUser> user = newObject<IUser>(otUser);
    user->SetName("app");
    user->SetOwner("app");
    user->SetDefaultSchema("dbo");
    append(scripter->CreateUserScript(newPair(otUser, nullptr, user.get(), fxAddLeft).get(), text));

    const ComPtr<IRole> role = newObject<IRole>(otRole);
    role->SetName("readers");
    role->SetOwner("readers");
    role->SetUsers("app");
    role->SetPrincipal("dbo");
    append(scripter->CreateRoleScript(newPair(otRole, nullptr, role.get(), fxAddLeft).get(), text));

    const ComPtr<IQueue> queue = newObject<IQueue>(otQueue);
    queue->SetOwner("dbo");
    queue->SetName("OrderQueue");
    queue->SetReceiveEnabled(com::WordTrue);
    queue->SetActivationEnabled(com::WordFalse);
    append(scripter->CreateQueueScript(newPair(otQueue, nullptr, queue.get(), fxAddLeft).get(), text));

    const ComPtr<ISQLTable> orders =
        table("dbo", "Orders",
              {column("Id", "int", "4",
                      [](ISQLColumn *c) {
                          c->SetNullable(com::WordFalse);
                          c->SetIdentity(com::WordTrue);
                          c->SetIdentitySettings("(1, 1)");
                      }),
               column("Note", "nvarchar", "100")});
    const ComPtr<ISQLIndex> key = addIndex(orders.get(), "PK_Orders", itPrimary, {"Id"});
    key->SetIsClustered(com::WordTrue);
    key->SetIsUnique(com::WordTrue);
    append(scripter->CreateTableScript(newPair(otTable, nullptr, orders.get(), fxAddLeft).get(), text));

    const ComPtr<ISQLTable> customersA = table("dbo", "Customers", {column("Id", "int", "4")});
    const ComPtr<ISQLTable> customersB = table("dbo", "Customers", {column("Id", "int", "4"), column("Name", "varchar", "50")});
    const ComPtr<IBaseCompare> customers = changedTablePair(customersA.get(), customersB.get());
    addSubPairs(customers.get(), diff::slColumns,
                {columnPair(nullptr, listEntry<IColumn>(customersB->Columns().get(), 1).get(), fxAddLeft, osAdded)});
    append(scripter->CreateTableScript(customers.get(), text));

    const ComPtr<IView> view = code<IView>(otView, "vOrders", "CREATE VIEW dbo.vOrders AS SELECT Id, Note FROM dbo.Orders");
    append(scripter->CreateViewScript(newPair(otView, nullptr, view.get(), fxAddLeft).get(), text, lines, start));

    const ComPtr<IStoredProcedure> before =
        code<IStoredProcedure>(otSP, "GetOrder", "CREATE PROCEDURE dbo.GetOrder @Id int AS SELECT * FROM dbo.Orders");
    const ComPtr<IStoredProcedure> after = code<IStoredProcedure>(
        otSP, "GetOrder", "CREATE PROCEDURE dbo.GetOrder @Id int AS SELECT Id, Note FROM dbo.Orders WHERE Id = @Id");
    append(scripter->CreateProcedureScript(newPair(otSP, before.get(), after.get(), fxModifyLeft).get(), text, lines,
                                           start));

    EXPECT_SAME_TEXT(whole, goldenScript(QStringLiteral("sql2005_whole_script.sql")));
    EXPECT_TRUE(messages(warnings.get()).isEmpty()) << messages(warnings.get()).join(u'\n').toStdString();
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

} // namespace
} // namespace tamzo::script::testing
