// Permission statements byte for byte: merged column permissions, DENY,
// the grant option, the ON clause (a securable named like its grantee
// keeps it, a principal's own database permission has none), database
// permissions last, revokes, failures, and their sorting by action.

#include "sql2008testsupport.h"

#include "tamzoconstants.h"

namespace tamzo::script::testing {
namespace {

// A permission as a test writes it.
struct P
{
    // The rows fill these fields by position, so a new field belongs at the end with a default;
    // one put in between would shift the values of the longer rows.
    QString user;
    QString action;
    // Empty means the whole securable; only permissions with a column can be merged into one
    // statement.
    QString column = {};
    // The rows also use 204, granted with the grant option, and 206, denied.
    int protect = 205; // granted
    // Moves the statement behind the others, and drops its ON clause when the grantee is the
    // securable itself.
    bool database = false;
    // Written before the name with two colons, as in SCHEMA::[Sales]; empty gives the plain form
    // for objects.
    QString ownerClass = {};
    bool includeOwner = true;
    // Stands in for the action when that is empty: 193 is written as the number itself, GRANT 193.
    int actionCode = 0;
};

// Builds permission lists from rows of P and runs them through the scripter without a converter.
// Tests that need a converter call the scripter themselves with a list from list().
class PermissionsTest : public ScripterTest<TSQL2008Scripter>
{
protected:
    ComPtr<IPropertyList> list(const QList<P> &Permissions)
    {
        QList<ComPtr<com::IDispatch>> items;
        int n = 0;
        for (const P &p : Permissions) {
            const ComPtr<IPermission> permission = CoSQLPermission::Create<IPermission>();
            permission->SetUser(p.user);
            permission->SetActionName(p.action);
            permission->SetAction(p.actionCode);
            permission->SetColumn(p.column);
            permission->SetProtectType(p.protect);
            permission->SetDatabasePermission(p.database ? com::WordTrue : com::WordFalse);
            permission->SetOwnerClass(p.ownerClass);
            permission->SetIncludeOwner(p.includeOwner ? com::WordTrue : com::WordFalse);
            // Numbers restart at P1 with each list and follow its order, which is how the
            // conversion log can name the permission that was converted.
            labels->set(permission, QStringLiteral("P%1").arg(++n));
            items << ComPtr<com::IDispatch>(permission);
        }
        return newPropertyList(items);
    }
    // Starts from an empty script, so the result is just what the writer appended. The default
    // leaves out the guard; false asks for it before each statement.
    QString added(const QList<P> &Permissions, const QString &Owner, const QString &Name, bool NoTransactions = true)
    {
        QString script;
        EXPECT_TRUE(scripter->ScriptAddedPermissions(script, list(Permissions).get(), Owner, Name, nullptr,
                                                     NoTransactions));
        return script;
    }
    QString deleted(const QList<P> &Permissions, const QString &Owner, const QString &Name)
    {
        QString script;
        // Passes false for the transactions argument, the value that makes added() write guards;
        // the expected revokes have none all the same.
        EXPECT_TRUE(scripter->ScriptDeletedPermissions(script, list(Permissions).get(), Owner, Name, nullptr, false));
        return script;
    }
};

TEST_F(PermissionsTest, GrantsAndDenies)
{
    // Merging looks only at the statement just before: columns A, B and C]1 of U become ([A], [B],
    // [C]]1]), but U on A, V on B, U on C stay three statements, as V comes between. Keeping the
    // order this way means that no permission moves past another, except database permissions,
    // which go last.
    const struct
    {
        const char *what;
        QList<P> permissions;
        // May be empty, which gives ON [C] even where the permission asks for the owner.
        QString owner;
        // Compared with the grantee for database permissions only: CREATE TABLE for U on U loses
        // its ON, while CONTROL for V on U keeps ON USER::[U].
        QString name;
        QStringList expected;
    } rows[] = {
        {"consecutive columns of one grantee, permission and state merge",
         {{"U", "SELECT", "A"}, {"U", "SELECT", "B"}, {"U", "SELECT", "C]1"}},
         "dbo",
         "T",
         {"GRANT SELECT ([A], [B], [C]]1]) ON [dbo].[T] TO [U]", "GO"}},
        {"another grantee, permission or state in between",
         {{"U", "SELECT", "A"}, {"V", "SELECT", "B"}, {"U", "SELECT", "C"}, {"U", "UPDATE", "D"},
          {"U", "UPDATE", "E", 206}},
         "dbo",
         "T",
         {"GRANT SELECT ([A]) ON [dbo].[T] TO [U]", "GO", "GRANT SELECT ([B]) ON [dbo].[T] TO [V]", "GO",
          "GRANT SELECT ([C]) ON [dbo].[T] TO [U]", "GO", "GRANT UPDATE ([D]) ON [dbo].[T] TO [U]", "GO",
          "DENY UPDATE ([E]) ON [dbo].[T] TO [U]", "GO"}},
        {"a whole-securable permission after columns is not merged",
         {{"U", "SELECT", "A"}, {"U", "SELECT"}},
         "dbo",
         "T",
         {"GRANT SELECT ([A]) ON [dbo].[T] TO [U]", "GO", "GRANT SELECT ON [dbo].[T] TO [U]", "GO"}},
        {"grant option, deny, the Action code without a name",
         {{"U", "EXECUTE", "", 204}, {"V", "EXECUTE", "", 206}, {"W", "", "", 205, false, "", true, 193}},
         "dbo",
         "P",
         {"GRANT EXECUTE ON [dbo].[P] TO [U] WITH GRANT OPTION", "GO", "DENY EXECUTE ON [dbo].[P] TO [V]", "GO",
          "GRANT 193 ON [dbo].[P] TO [W]", "GO"}},
        {"securables named like their grantee keep ON",
         {{"Sales", "SELECT"}, {"Sales", "SELECT", "", 205, false, "SCHEMA", false}},
         "dbo",
         "Sales",
         {"GRANT SELECT ON [dbo].[Sales] TO [Sales]", "GO", "GRANT SELECT ON SCHEMA::[Sales] TO [Sales]", "GO"}},
        {"a principal's own database permissions have none, and come last",
         {{"U", "CREATE TABLE", "", 205, true}, {"U", "IMPERSONATE", "", 205, false, "USER", false},
          {"U", "VIEW DEFINITION", "", 204, true}},
         "",
         "U",
         {"GRANT IMPERSONATE ON USER::[U] TO [U]", "GO", "GRANT CREATE TABLE TO [U]", "GO",
          "GRANT VIEW DEFINITION TO [U] WITH GRANT OPTION", "GO"}},
        {"a database permission of another principal names it",
         {{"V", "CONTROL", "", 205, true, "USER", false}},
         "",
         "U",
         {"GRANT CONTROL ON USER::[U] TO [V]", "GO"}},
        {"names escaped; the owner only where the permission includes it",
         {{"O'B]rien", "SELECT", "", 205, false, "", false}, {"x", "SELECT"}},
         "s]1",
         "T]1",
         {"GRANT SELECT ON [T]]1] TO [O'B]]rien]", "GO", "GRANT SELECT ON [s]]1].[T]]1] TO [x]", "GO"}},
        {"without an owner", {{"U", "SELECT"}}, "", "C", {"GRANT SELECT ON [C] TO [U]", "GO"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_SAME_TEXT(added(row.permissions, row.owner, row.name), crlf(row.expected));
    }
    // Checked once after the loop, so it covers all the rows: none of them may raise an event.
    EXPECT_TRUE(events->calls().isEmpty());
}

TEST_F(PermissionsTest, GuardedStatements)
{
    // Three permissions make two statements, as columns A and B merge first, and each statement
    // gets a guard of its own and the indentation that goes with it.
    EXPECT_SAME_TEXT(added({{"U", "SELECT", "A"}, {"U", "SELECT", "B"}, {"V", "DELETE", "", 206}}, "dbo", "T", false),
                     kGuard + "   GRANT SELECT ([A], [B]) ON [dbo].[T] TO [U]\r\nGO\r\n" + kGuard +
                         "   DENY DELETE ON [dbo].[T] TO [V]\r\nGO\r\n");
}

TEST_F(PermissionsTest, Revokes)
{
    // Denied permissions are taken back with REVOKE just like granted ones. For 204 two statements
    // are needed: the first takes away only the right to pass the permission on, with CASCADE for
    // those who got it that way, and the second the permission itself.
    const struct
    {
        const char *what;
        QList<P> permissions;
        QStringList expected;
    } rows[] = {
        {"granted and denied, columns merged",
         {{"U", "SELECT", "A"}, {"U", "SELECT", "B"}, {"V", "DELETE", "", 206}},
         {"REVOKE SELECT ([A], [B]) ON [dbo].[T] TO [U]", "GO", "REVOKE DELETE ON [dbo].[T] TO [V]", "GO"}},
        {"the grant option first, with what was granted through it",
         {{"U", "SELECT", "", 204}},
         {"REVOKE GRANT OPTION FOR SELECT ON [dbo].[T] TO [U] CASCADE", "GO", "REVOKE SELECT ON [dbo].[T] TO [U]",
          "GO"}},
        {"database permissions last",
         {{"T", "CREATE VIEW", "", 205, true}, {"U", "SELECT"}},
         {"REVOKE SELECT ON [dbo].[T] TO [U]", "GO", "REVOKE CREATE VIEW TO [T]", "GO"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Never after the error check.
        EXPECT_SAME_TEXT(deleted(row.permissions, "dbo", "T"), crlf(row.expected));
    }
}

// A failed conversion appends nothing, whatever was collected; no report.
TEST_F(PermissionsTest, FailedConversionAppendsNothing)
{
    converterA->failOnce = QStringLiteral("ConvertPermission");
    // Fails on P3, when columns A and B are already collected for one statement, so a writer that
    // appended as it went would leave their GRANT behind.
    converterA->failAt = 3;
    const auto permissions = list({{"U", "SELECT", "A"}, {"U", "SELECT", "B"}, {"V", "SELECT"}});
    QString script = QStringLiteral("kept");
    EXPECT_FALSE(scripter->ScriptAddedPermissions(script, permissions.get(), "dbo", "T", converterA.get(), true));
    EXPECT_EQ(script, QStringLiteral("kept"));
    // Conversion goes in list order and stops at the failure.
    EXPECT_EQ(*conversions, (QStringList{"A ConvertPermission(P1)", "A ConvertPermission(P2)",
                                         "A ConvertPermission(P3)"}));
    // The count of conversions runs on from the added walk, which used up three.
    converterA->failAt = 4; // the next call fails: the first of the walk
    EXPECT_FALSE(scripter->ScriptDeletedPermissions(script, permissions.get(), "dbo", "T", converterA.get(), true));
    EXPECT_EQ(script, QStringLiteral("kept"));
    EXPECT_TRUE(events->calls().isEmpty());

    // With the converter's copies.
    conversions->clear();
    converterA->failOnce.clear();
    EXPECT_TRUE(scripter->ScriptAddedPermissions(script, permissions.get(), "dbo", "T", converterA.get(), true));
    // The text goes behind what the script held, unlike the object scripts, which replace it. The
    // list also has to be unharmed by the two failed walks.
    EXPECT_SAME_TEXT(script, "kept" + crlf({"GRANT SELECT ([A], [B]) ON [dbo].[T] TO [U]", "GO",
                                            "GRANT SELECT ON [dbo].[T] TO [V]", "GO"}));
}

TEST_F(PermissionsTest, SortingByAction)
{
    // The function makes a fresh permission for each side it needs, so that every entry can carry
    // its own label.
    const auto comparisons =
        everyAction(otUser, [] { return CoSQLPermission::Create<IPermission>().query<com::IDispatch>(); });
    const auto addedList = newPropertyList({});
    const auto deletedList = newPropertyList({});
    // An assertion that ends the test, since the labels read below mean nothing if the sorting
    // failed.
    ASSERT_TRUE(scripter->DeterminePermissionStatus(addedList.get(), deletedList.get(), comparisons.get()));
    // Each list takes entries from both sides of the pairs: which side holds the permission to be
    // written depends on the action, not on the list.
    EXPECT_EQ(labelsIn(addedList.get()), (QStringList{"R1", "L3"}));
    EXPECT_EQ(labelsIn(deletedList.get()), (QStringList{"L2", "R4"}));
    // Missing comparisons are a failure, not an empty result.
    EXPECT_FALSE(scripter->DeterminePermissionStatus(addedList.get(), deletedList.get(), nullptr));
}

} // namespace
} // namespace tamzo::script::testing
