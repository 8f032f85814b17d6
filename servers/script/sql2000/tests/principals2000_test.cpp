// SQL Server 2000 users and roles as whole scripts through the interface
// members: a user of a Windows login, of a SQL Server login and without a
// login; a user mapped to another login, also one differing only in
// letter case (option both ways); a login read through its side's
// converter; standard and application roles with members added and
// dropped (whole names, exact), a role changing kind, a quote in every
// literal. No script opens a transaction or holds a password.

#include "golden2000.h"
#include "sqlscripter.h"
#include "sql2008testsupport.h"

#include "iwarnings.h"

#include "tamzoconstants.h"

#include <QRegularExpression>

namespace tamzo::script::testing {
namespace {

const QString kSecret = QStringLiteral("Fixture-Secret-1");

// The plain form of these scripts: no transaction, and no line naming a
// password but the comment line and the server-made variable's lines.
void expectNoPassword(const QString &Text)
{
    EXPECT_FALSE(Text.contains(QStringLiteral("TRANSACTION"))) << Text.toStdString();
    EXPECT_FALSE(Text.contains(QStringLiteral("@@TRANCOUNT"))) << Text.toStdString();
    EXPECT_FALSE(Text.contains(kSecret));
    const QRegularExpression allowed(QStringLiteral(
        R"(^(   /\* For security reasons the (login|application role) is created with a random password\. \*/|)"
        R"(   DECLARE @Password nvarchar\(128\)|   SET @Password = .*|   exec \(N'.*N''' \+ @Password \+ N''''\))$)"));
    for (const QString &line : Text.split(QStringLiteral("\r\n"))) {
        if (line.contains(QStringLiteral("password"), Qt::CaseInsensitive)) {
            EXPECT_TRUE(allowed.match(line).hasMatch()) << line.toStdString();
        }
    }
}

class Principals2000Test : public ScripterTest<TSQLScripter>
{
protected:
    void SetUp() override
    {
        ScripterTest::SetUp();
        initialise(false);
    }

    void ignoreCase(bool Value)
    {
        options->GeneralOptions()->SetIgnoreObjectNameCase(Value ? com::WordTrue : com::WordFalse);
    }

    ComPtr<IUser> user(const QString &Name, const QString &Login)
    {
        const ComPtr<IUser> u = newObject<IUser>(otUser);
        u->SetName(Name);
        u->SetOwner(Name);
        u->Login()->SetName(Login);
        u->Login()->SetPassword(kSecret);
        labels->set(u, Name);
        return u;
    }
    ComPtr<IRole> role(const QString &Name, const QString &Members, bool App = false)
    {
        const ComPtr<IRole> r = newObject<IRole>(otRole);
        r->SetName(Name);
        r->SetOwner(Name);
        r->SetUsers(Members);
        r->SetAppRole(App ? com::WordTrue : com::WordFalse);
        r->SetPassword(kSecret);
        labels->set(r, Name);
        return r;
    }
    template <class T>
    ComPtr<IExtendedProperty> property(T *On, const QString &Name, const QString &Value, const QString &Type)
    {
        const ComPtr<IExtendedProperty> p = newObject<IExtendedProperty>(otDB);
        p->SetPropName(Name);
        p->SetPropValue(Value);
        p->SetParentType(Type);
        p->SetParent(On->Name());
        int at = 0;
        On->Properties()->Add(p.get(), at);
        return p;
    }

    // The script of a pair of Kind (otUser, otRole) with action Fix, its
    // answer in ok.
    QString script(int Kind, com::IDispatch *Left, com::IDispatch *Right, int Fix,
                   const ComPtr<IBaseCompare> &Given = {})
    {
        const ComPtr<IBaseCompare> item = Given ? Given : newPair(Kind, Left, Right, Fix);
        QString text = QStringLiteral("old");
        ok = Kind == otUser ? scripter->CreateUserScript(item.get(), text) : scripter->CreateRoleScript(item.get(), text);
        if (ok)
            expectNoPassword(text);
        return text;
    }
    // The statements between the plain header and footer of Text.
    static QString body(const QString &Text)
    {
        const qsizetype start = Text.indexOf(QStringLiteral("GO\r\n")) + 4;
        const qsizetype end = Text.lastIndexOf(QStringLiteral("\r\nPRINT '"));
        return Text.mid(start, end - start);
    }

    bool ok = false;
};

// The password block of a login or application role around Exec (the
// dynamic statement's text between "exec (" and ")").
QStringList passwordBlock(const QString &Comment, const QString &Exec)
{
    return {"BEGIN",
            "   /* For security reasons the " + Comment + " is created with a random password. */",
            "   DECLARE @Password nvarchar(128)",
            "   SET @Password = LOWER(CONVERT(nvarchar(36), NEWID())) + CONVERT(nvarchar(36), NEWID())",
            "   exec (" + Exec + ")",
            "END"};
}

TEST_F(Principals2000Test, UserWithASqlServerLoginAndAProperty)
{
    const ComPtr<IUser> u = user("O'Brien", "O'Brien");
    property(u.get(), "MS_Description", "Clerk's", "USER");
    EXPECT_SAME_TEXT(script(otUser, nullptr, u.get(), fxAddLeft), goldenScript(QStringLiteral("user_added.sql")));
    EXPECT_TRUE(ok);
}

TEST_F(Principals2000Test, UsersAddedByTheirLogin)
{
    const struct
    {
        const char *what;
        QString user, login;
        QStringList statements;
    } rows[] = {
        {"a Windows account", "bob", "DOM\\bob",
         {"if not exists (select * from master.dbo.syslogins where loginname = N'DOM\\bob')",
          "   exec sp_grantlogin N'DOM\\bob'", "GO", "", "exec sp_grantdbaccess N'DOM\\bob', N'bob'", "GO"}},
        {"a SQL Server login", "app", "web'app",
         QStringList{"if not exists (select * from master.dbo.syslogins where loginname = N'web''app')"} +
             passwordBlock("login", "N'exec sp_addlogin N''web''''app'', N''' + @Password + N''''") +
             QStringList{"GO", "", "exec sp_grantdbaccess N'web''app', N'app'", "GO"}},
        {"no login: a SQL Server login of the user's name, also with a backslash", "DOM\\ann", "",
         QStringList{"if not exists (select * from master.dbo.syslogins where loginname = N'DOM\\ann')"} +
             passwordBlock("login", "N'exec sp_addlogin N''DOM\\ann'', N''' + @Password + N''''") +
             QStringList{"GO", "", "exec sp_grantdbaccess N'DOM\\ann', N'DOM\\ann'", "GO"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const QString text = script(otUser, nullptr, user(row.user, row.login).get(), fxAddLeft);
        EXPECT_TRUE(ok);
        EXPECT_SAME_TEXT(body(text), crlf(QStringList{""} + row.statements));
    }
}

TEST_F(Principals2000Test, UserMappedToAnotherLogin)
{
    const struct
    {
        const char *what;
        QString from, to;
        bool ignoreCase;
        bool mapped;
    } rows[] = {
        {"another login", "old", "new", false, true},
        {"letter case only, case counting", "Sales", "SALES", false, true},
        {"letter case only, case ignored", "Sales", "SALES", true, false},
        {"the same login", "Sales", "Sales", false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ignoreCase(row.ignoreCase);
        const QString text = script(otUser, user("bob", row.from).get(), user("bob", row.to).get(), fxModifyLeft);
        EXPECT_TRUE(ok);
        const QStringList mapping =
            QStringList{"", "exec sp_revokedbaccess N'bob'", "GO", "",
                        "if not exists (select * from master.dbo.syslogins where loginname = N'" + row.to + "')"} +
            passwordBlock("login", "N'exec sp_addlogin N''" + row.to + "'', N''' + @Password + N''''") +
            QStringList{"GO", "", "exec sp_grantdbaccess N'" + row.to + "', N'bob'", "GO"};
        EXPECT_SAME_TEXT(body(text), row.mapped ? crlf(mapping) : QString());
    }
}

TEST_F(Principals2000Test, LoginsReadThroughTheirSidesConverter)
{
    initialise(true);
    script(otUser, user("bob", "old").get(), user("bob", "new").get(), fxModifyLeft);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(conversions->contains(QStringLiteral("A ConvertLogin(?)"))) << conversions->join(u'|').toStdString();
    EXPECT_TRUE(conversions->contains(QStringLiteral("B ConvertLogin(?)")));
    conversions->clear();
    converterB->failOn = {QStringLiteral("ConvertLogin")};
    const QString text = script(otUser, nullptr, user("bob", "new").get(), fxAddLeft);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(text.contains(QStringLiteral("sp_grantdbaccess")));
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(Principals2000Test, UserDropped)
{
    const QString text = script(otUser, user("O'Brien", "DOM\\ob").get(), nullptr, fxDeleteLeft);
    EXPECT_TRUE(ok);
    EXPECT_SAME_TEXT(text, crlf({"-- Delete User O'Brien on SalesA", "-- ** Script Begin **", "PRINT 'Deleting O''Brien User'",
                                 "GO", "", "exec sp_revokedbaccess N'O''Brien'", "GO", "",
                                 "PRINT 'O''Brien User Deleted Successfully'", "GO"}));
}

TEST_F(Principals2000Test, RolesAddedAndDropped)
{
    const struct
    {
        const char *what;
        bool app;
        int fix;
        QStringList statements;
    } rows[] = {
        {"standard role with members", false, fxAddLeft,
         {"", "sp_addrole N'O''Brien'", "GO", "", "exec sp_addrolemember N'O''Brien', N'ann'", "GO", "",
          "exec sp_addrolemember N'O''Brien', N'O''Neil'", "GO"}},
        {"application role", true, fxAddLeft,
         QStringList{""} +
             passwordBlock("application role", "N'sp_addapprole N''O''''Brien'', N''' + @Password + N''''") +
             QStringList{"GO", "", "exec sp_addrolemember N'O''Brien', N'ann'", "GO", "",
                         "exec sp_addrolemember N'O''Brien', N'O''Neil'", "GO"}},
        {"standard role dropped", false, fxDeleteLeft,
         {"", "exec sp_droprolemember N'O''Brien', N'ann'", "GO", "",
          "exec sp_droprolemember N'O''Brien', N'O''Neil'", "GO", "", "exec sp_droprole N'O''Brien'", "GO"}},
        {"application role dropped", true, fxDeleteLeft,
         {"", "exec sp_droprolemember N'O''Brien', N'ann'", "GO", "",
          "exec sp_droprolemember N'O''Brien', N'O''Neil'", "GO", "", "exec sp_dropapprole N'O''Brien'", "GO"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<IRole> r = role("O'Brien", "ann\r\nO'Neil\r\n", row.app);
        const bool adding = row.fix == fxAddLeft;
        const QString text = script(otRole, adding ? nullptr : r.get(), adding ? r.get() : nullptr, row.fix);
        EXPECT_TRUE(ok);
        EXPECT_SAME_TEXT(body(text), crlf(row.statements));
    }
}

// Members compared entry by entry: a name holding a comma is no two names.
TEST_F(Principals2000Test, MembersBroughtInLine)
{
    const QString text =
        script(otRole, role("readers", "ann\r\nbob\r\nx,y").get(), role("readers", "bob\r\ncarl\r\nx\r\ny").get(),
               fxModifyLeft);
    EXPECT_TRUE(ok);
    EXPECT_SAME_TEXT(body(text), crlf({"exec sp_droprolemember N'readers', N'ann'", "GO", "",
                                       "exec sp_droprolemember N'readers', N'x,y'", "GO", "",
                                       "exec sp_addrolemember N'readers', N'carl'", "GO", "",
                                       "exec sp_addrolemember N'readers', N'x'", "GO", "",
                                       "exec sp_addrolemember N'readers', N'y'", "GO", ""}));
}

TEST_F(Principals2000Test, RoleChangingKind)
{
    const ComPtr<IRole> current = role("readers", "ann\r\nbob");
    property(current.get(), "MS_Description", "old", "ROLE");
    const ComPtr<IRole> wanted = role("readers", "bob\r\ncarl", true);
    EXPECT_SAME_TEXT(script(otRole, current.get(), wanted.get(), fxModifyLeft),
                     goldenScript(QStringLiteral("role_kind_changed.sql")));
    EXPECT_TRUE(ok);
}

// A role that owns a table keeps its kind (SQL Server 2000 cannot drop a
// role that owns objects): a comment, a warning, and its members brought
// in line where it stands.
TEST_F(Principals2000Test, RoleOwningObjectsKeepsItsKind)
{
    const ComPtr<IWarnings> warnings = initialiseWithWarnings();
    table(QStringLiteral("readers"), QStringLiteral("Picks"), {{.name = "Id", .type = "int", .nullable = false}},
          schemaA.get(), 12);
    const ComPtr<IRole> current = role("readers", "ann\r\nbob");
    const ComPtr<IRole> wanted = role("readers", "bob\r\ncarl", true);
    EXPECT_SAME_TEXT(script(otRole, current.get(), wanted.get(), fxModifyLeft),
                     goldenScript(QStringLiteral("role_owning_objects_kept.sql")));
    EXPECT_TRUE(ok);
    ASSERT_EQ(warnings->WarningCount(), 1);
    EXPECT_EQ(warnings->GetWarning(0)->Message(),
              QStringLiteral("In Use|Role [readers] is left as it is: it changes between a database and an "
                             "application role, and SQL Server cannot drop it while it owns table [readers].[Picks]."));
}

TEST_F(Principals2000Test, FailedSortingReleasesItsLists)
{
    for (const int kind : {otUser, otRole}) {
        SCOPED_TRACE(kind);
        WorkListWatch watch;
        watch.state().refuseAdds = true;
        const ComPtr<IBaseDefinition> current =
            kind == otUser ? user("bob", "b").query<IBaseDefinition>() : role("readers", "ann").query<IBaseDefinition>();
        const ComPtr<IBaseDefinition> wanted =
            kind == otUser ? user("bob", "b").query<IBaseDefinition>() : role("readers", "ann").query<IBaseDefinition>();
        const ComPtr<IExtendedProperty> old = property(current.get(), "MS_Description", "old", "USER");
        const ComPtr<IExtendedProperty> now = property(wanted.get(), "MS_Description", "new", "USER");
        const ComPtr<IBaseCompare> item = newPair(kind, current.get(), wanted.get(), fxModifyLeft);
        addSubPairs(item.get(), diff::slProperties, {newPair(otDB, old.get(), now.get(), fxModifyLeft)});
        script(kind, nullptr, nullptr, fxModifyLeft, item);
        EXPECT_FALSE(ok);
        EXPECT_EQ(reports(), QStringList{"0|Error in DeterminePropertyStatus 2000: A work list refused an entry"});
        EXPECT_EQ(watch.state().alive, 0);
        events->clearLog();
    }
}

} // namespace
} // namespace tamzo::script::testing
