// The readers of users (with their logins) and roles over the fixture
// databases (answers in principals.json).

#include "loadtestsupport.h"

namespace tamzo::load::testing {

namespace {

// Loads users and roles from prepared answers and compares both the model's fields and the
// complete T-SQL definitions built from them. Each test first calls use, which picks the database
// and sets the totals the loader reports progress against. LoadUsers reads the server's logins
// before the users, so that a user's definition can begin with the script of its login. The
// lookups by name and definitions then read the results from the root's lists. These lists keep
// what a load put there, so a test that loads the same kind twice clears the root in between.
const QString GO = QStringLiteral("\r\nGO");
// Definitions carry this fixed mask where a password belongs. The real one is new with each load,
// so no expected text could contain it.
const QString Masked = QStringLiteral("PASSWORD = N'********'");

class PrincipalsTest : public LoadTest
{
protected:
    // Has to run before a load. Users and Roles are the totals that appear in the progress lines,
    // as in "Loading Users, 2, 10, -1"; they match the number of users and roles expected without
    // the system users.
    void use(const char *database)
    {
        loadFixture(database, "principals");
        useDatabase(database);
        const bool is2008 = QLatin1String(database) == QLatin1String("db2008");
        loaderObject()->Users = is2008 ? 2 : 10;
        loaderObject()->Roles = is2008 ? 2 : 6;
    }
    TSQL2005Load &l() const { return *loaderObject(); }

    // Returns the first user of exactly this name, or a null pointer when there is none, so a
    // caller that is not sure of the name has to check before using it.
    com::ComPtr<ISQLUser> user(const QString &name) const
    {
        for (const auto &u : itemsOf<ISQLUser>(root()->Users()))
            if (u->Name() == name)
                return u;
        return {};
    }
    com::ComPtr<ISQLRole> role(const QString &name) const
    {
        for (const auto &r : itemsOf<ISQLRole>(root()->Roles()))
            if (r->Name() == name)
                return r;
        return {};
    }
    // Users come first, then roles, each in list order, so comparing two results also compares the
    // order of the objects.
    QStringList definitions() const
    {
        QStringList out;
        for (const auto &u : itemsOf<ISQLUser>(root()->Users()))
            out << u->Definition();
        for (const auto &r : itemsOf<ISQLRole>(root()->Roles()))
            out << r->Definition();
        return out;
    }
};

// The name goes into the literal as it is, so the caller has to double its single quotes: the
// login O'Brien is passed as O''Brien. The line break at the end lets the CREATE LOGIN line follow
// directly.
QString loginCheck(const QString &quotedName)
{
    return QStringLiteral("if not exists (select * from sys.server_principals where name = N'") + quotedName +
           QStringLiteral("')") + CRLF;
}

TEST_F(PrincipalsTest, UsersOfEveryKindWithTheirLogins)
{
    use("db2005");
    ASSERT_TRUE(l().LoadUsers());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();

    // Expected only for logins with a password of their own, here appLogin and O'Brien. Windows,
    // certificate and key logins are created without it.
    const QString randomNote =
        QStringLiteral("   /* For security reasons the login is created with a random password. */") + CRLF;
    // The rows stand in the order in which the loader must list the users. They also fix the two
    // ways of quoting: inside N'...' a single quote is doubled, and inside brackets a closing
    // bracket is. App]Cred is therefore N'App]Cred' in the check but [App]]Cred] as an identifier,
    // while the identity DOMAIN\svc'x becomes N'DOMAIN\svc''x'.
    const struct
    {
        const char *name;
        int userType;
        QString definition;
    } rows[] = {
        // Without a login: the user block alone.
        {"certUser", 3, QStringLiteral("CREATE USER [certUser] FOR CERTIFICATE [SignCert]") + GO},
        {"keyUser", 4, QStringLiteral("CREATE USER [keyUser] FOR ASYMMETRIC KEY [SignKey]") + GO},
        {"orphan", 0, QStringLiteral("CREATE USER [orphan] WITHOUT LOGIN WITH DEFAULT_SCHEMA = [dbo]") + GO},
        // A SQL Server login with a credential.
        {"appUser", 0,
         QStringLiteral("if not exists(select * from sys.credentials where name = N'App]Cred')") + CRLF +
             QStringLiteral("   CREATE CREDENTIAL [App]]Cred] WITH IDENTITY = N'DOMAIN\\svc''x'") + GO + CRLF + CRLF +
             loginCheck(QStringLiteral("appLogin")) + randomNote + QStringLiteral("   CREATE LOGIN [appLogin] WITH ") +
             Masked +
             QStringLiteral(", DEFAULT_LANGUAGE = [us_english], CHECK_EXPIRATION = OFF, CHECK_POLICY = ON, "
                            "CREDENTIAL = [App]]Cred]") +
             GO + CRLF + CRLF + QStringLiteral("CREATE USER [appUser] FOR LOGIN [appLogin] WITH DEFAULT_SCHEMA = [sales]") +
             GO},
        // Windows logins and groups.
        {"DOMAIN\\ann", 1,
         loginCheck(QStringLiteral("DOMAIN\\ann")) +
             QStringLiteral("   CREATE LOGIN [DOMAIN\\ann] FROM WINDOWS WITH DEFAULT_LANGUAGE = [Deutsch]") + GO + CRLF +
             CRLF + QStringLiteral("CREATE USER [DOMAIN\\ann] FOR LOGIN [DOMAIN\\ann]") + GO},
        {"DOMAIN\\Sales", 2,
         loginCheck(QStringLiteral("DOMAIN\\Sales")) +
             QStringLiteral("   CREATE LOGIN [DOMAIN\\Sales] FROM WINDOWS WITH DEFAULT_LANGUAGE = [us_english]") + GO +
             CRLF + CRLF + QStringLiteral("CREATE USER [DOMAIN\\Sales] FOR LOGIN [DOMAIN\\Sales]") + GO},
        // Mapped to a certificate or key whose login exists: FOR LOGIN.
        {"certMapped", 3,
         loginCheck(QStringLiteral("certLogin")) + QStringLiteral("   CREATE LOGIN [certLogin] FROM CERTIFICATE [SignCert]") +
             GO + CRLF + CRLF + QStringLiteral("CREATE USER [certMapped] FOR LOGIN [certLogin]") + GO},
        {"keyMapped", 4,
         loginCheck(QStringLiteral("keyLogin")) + QStringLiteral("   CREATE LOGIN [keyLogin] FROM ASYMMETRIC KEY [SignKey]") +
             GO + CRLF + CRLF + QStringLiteral("CREATE USER [keyMapped] FOR LOGIN [keyLogin]") + GO},
        // A login the server does not list.
        {"lostLogin", 0, QStringLiteral("CREATE USER [lostLogin] WITHOUT LOGIN") + GO},
        {"o'brien", 0,
         loginCheck(QStringLiteral("O''Brien")) + randomNote + QStringLiteral("   CREATE LOGIN [O'Brien] WITH ") + Masked +
             QStringLiteral(", DEFAULT_LANGUAGE = [us_english], CHECK_EXPIRATION = ON, CHECK_POLICY = OFF") + GO +
             CRLF + CRLF + QStringLiteral("CREATE USER [o'brien] FOR LOGIN [O'Brien]") + GO},
    };
    QStringList order;
    for (const auto &u : itemsOf<ISQLUser>(root()->Users()))
        order << u->Name();
    QStringList expectedOrder;
    for (const auto &r : rows)
        expectedOrder << QString::fromUtf8(r.name);
    // Comparing the whole list of names also catches users that are loaded but not expected, which
    // the loop over the rows below would not see.
    EXPECT_EQ(order, expectedOrder);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const auto u = user(QString::fromUtf8(r.name));
        ASSERT_TRUE(u);
        EXPECT_EQ(u->UserType(), r.userType);
        EXPECT_EQ(u->Definition(), r.definition);
        EXPECT_FALSE(u->SystemObject());
    }

    // Used without a check for null, since the loop above has already ended the test if appUser is
    // missing.
    const auto app = user(QStringLiteral("appUser"));
    EXPECT_EQ(app->ID(), 5);
    EXPECT_EQ(app->DefaultSchema(), QStringLiteral("sales"));
    EXPECT_TRUE(app->HasDBAccess());
    const auto login = app->Login();
    EXPECT_EQ(login->ID(), 259);
    EXPECT_EQ(login->LoginType(), 0);
    EXPECT_EQ(login->Language(), QStringLiteral("us_english"));
    EXPECT_EQ(login->CredentialID(), 65536);
    EXPECT_EQ(login->Credential(), QStringLiteral("App]Cred"));
    // The model keeps the name with its single quote as it is; the doubling seen in the definition
    // above is done only for the script.
    EXPECT_EQ(login->CredentialIdentity(), QStringLiteral("DOMAIN\\svc'x"));
    EXPECT_TRUE(login->PolicyChecked());
    EXPECT_FALSE(login->ExpirationChecked());
    EXPECT_EQ(login->Modified(), QDateTime(QDate(2009, 2, 1), QTime(12, 0), Qt::UTC));
    // Only the length can be checked, because the password is different after each load.
    EXPECT_EQ(login->Password().size(), 24) << "the scripters' password";

    const auto ann = user(QStringLiteral("DOMAIN\\ann"));
    // A user without database access and with a disabled login still gets the full definition
    // expected above, and nothing in that script shows either state.
    EXPECT_FALSE(ann->HasDBAccess());
    EXPECT_FALSE(ann->Modified().isValid());
    EXPECT_TRUE(ann->Login()->Disabled());
    EXPECT_TRUE(ann->Login()->Password().isEmpty());
    EXPECT_EQ(user(QStringLiteral("certUser"))->Certificate(), QStringLiteral("SignCert"));
    // A user without a login still has a login object, one with an empty name, so Login() can be
    // followed here without a check.
    EXPECT_TRUE(user(QStringLiteral("certUser"))->Login()->Name().isEmpty());
    // The certificate is recorded in one place only: on the user when there is no login, as for
    // certUser, and otherwise on the login. The same holds for keys.
    EXPECT_EQ(user(QStringLiteral("certMapped"))->Certificate(), QString()) << "its login names it";
    EXPECT_EQ(user(QStringLiteral("certMapped"))->Login()->Certificate(), QStringLiteral("SignCert"));
    EXPECT_EQ(user(QStringLiteral("keyMapped"))->AsymmetricKey(), QString());
    EXPECT_TRUE(user(QStringLiteral("lostLogin"))->Login()->Name().isEmpty());

    // Progress is reported at every second user, so ten users give 2, 4, 6, 8 and 10.
    const QString loading = QStringLiteral("Loading Users, %1, 10, -1");
    EXPECT_EQ(progress(), (QStringList{"Locating Users, 0, 100, -2", loading.arg(2), loading.arg(4), loading.arg(6),
                                       loading.arg(8), loading.arg(10)}));
    // The logins were read whole before the users.
    EXPECT_EQ(source->statements().size(), 2);
    EXPECT_TRUE(source->statements().first().contains(QLatin1String("sys.server_principals")));
    // The loader's query must not be left open when the load ends.
    EXPECT_FALSE(l().query()->Active());
}

TEST_F(PrincipalsTest, SystemUsersAreReadAndFlaggedWhenAsked)
{
    use("db2005");
    setOption("LoadSystemDatabasesAndObjects", -1);
    ASSERT_TRUE(l().LoadUsers());
    QStringList system;
    for (const auto &u : itemsOf<ISQLUser>(root()->Users()))
        if (u->SystemObject())
            system << u->Name();
    // The system users come in the order they were read, with dbo last. appUser is checked next to
    // show that the option adds users without changing the flag of the ordinary ones.
    EXPECT_EQ(system, (QStringList{"guest", "INFORMATION_SCHEMA", "sys", "dbo"}));
    EXPECT_FALSE(user(QStringLiteral("appUser"))->SystemObject());
    EXPECT_EQ(user(QStringLiteral("dbo"))->Login()->Name(), QStringLiteral("sa"));
    EXPECT_TRUE(user(QStringLiteral("dbo"))->Definition().contains(Masked));

    setOption("LoadSystemDatabasesAndObjects", 0);
    // guest is still in the root's list from the load above, yet public must show no member. What
    // counts is the option at the time of LoadRoles, not which users the root holds.
    ASSERT_TRUE(l().LoadRoles());
    EXPECT_EQ(role(QStringLiteral("public"))->Users(), QString()) << "no system user among the members";
    // role() returns the first match, so the roles of the previous load have to go before the
    // second one is looked at.
    root()->Clear();
    setOption("LoadSystemDatabasesAndObjects", -1);
    ASSERT_TRUE(l().LoadRoles());
    EXPECT_EQ(role(QStringLiteral("public"))->Users(), QStringLiteral("guest"));
}

TEST_F(PrincipalsTest, RolesWithTheirMembers)
{
    use("db2005");
    ASSERT_TRUE(l().LoadRoles());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    // Members are joined by line breaks, with single quotes doubled, so o'brien is listed as
    // o''brien. public has no members here although guest belongs to it, while db_owner does keep
    // dbo. A role without an owner, such as writ]ers, gets no AUTHORIZATION, and an application
    // role without a default schema gets no DEFAULT_SCHEMA.
    const struct
    {
        const char *name;
        bool system;
        bool appRole;
        const char *members;
        QString definition;
    } rows[] = {
        {"public", true, false, "", QStringLiteral("CREATE ROLE [public] AUTHORIZATION [dbo]") + GO},
        {"AppRole1", false, true, "",
         QStringLiteral("CREATE APPLICATION ROLE [AppRole1] WITH ") + Masked + QStringLiteral(", DEFAULT_SCHEMA = [sales]") +
             GO},
        {"db_owner", true, false, "dbo", QStringLiteral("CREATE ROLE [db_owner] AUTHORIZATION [dbo]") + GO},
        {"readers", false, false, "appUser\r\nDOMAIN\\ann\r\no''brien",
         QStringLiteral("CREATE ROLE [readers] AUTHORIZATION [dbo]") + GO},
        {"writ]ers", false, false, "", QStringLiteral("CREATE ROLE [writ]]ers]") + GO},
        {"Report App", false, true, "", QStringLiteral("CREATE APPLICATION ROLE [Report App] WITH ") + Masked + GO},
    };
    // The loop below looks roles up by name, so only this count shows that there are no others.
    ASSERT_EQ(root()->Roles()->Count(), int(std::size(rows)));
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const auto x = role(QString::fromUtf8(r.name));
        ASSERT_TRUE(x);
        // The flags are numbers, and any value other than 0 counts as true.
        EXPECT_EQ(x->SystemObject() != 0, r.system);
        EXPECT_EQ(x->AppRole() != 0, r.appRole);
        EXPECT_EQ(x->Users(), QString::fromUtf8(r.members));
        EXPECT_EQ(x->Definition(), r.definition);
        // Only application roles get a generated password; for the others it stays empty.
        EXPECT_EQ(x->Password().size(), r.appRole ? 24 : 0);
    }
    EXPECT_EQ(role(QStringLiteral("writ]ers"))->Principal(), QString());
    EXPECT_EQ(role(QStringLiteral("AppRole1"))->DefaultSchema(), QStringLiteral("sales"));
    EXPECT_EQ(role(QStringLiteral("readers"))->ID(), 16400);

    // The counter grows with each role; member rows ask too when it is even.
    const QString loading = QStringLiteral("Loading Roles, %1, 6, -1");
    EXPECT_EQ(progress(), (QStringList{"Locating Roles, 0, 100, -2", loading.arg(2), loading.arg(4), loading.arg(6),
                                       loading.arg(6)}));
    EXPECT_FALSE(l().query()->Active());
}

// Every load makes new passwords, which never reach a definition: two
// loads give the same definitions.
TEST_F(PrincipalsTest, NoGeneratedPasswordAppearsInAnyDefinition)
{
    use("db2005");
    ASSERT_TRUE(l().LoadUsers());
    ASSERT_TRUE(l().LoadRoles());
    const QStringList first = definitions();
    QStringList passwords;
    for (const auto &u : itemsOf<ISQLUser>(root()->Users()))
        if (!u->Login()->Password().isEmpty())
            passwords << u->Login()->Password();
    for (const auto &r : itemsOf<ISQLRole>(root()->Roles()))
        if (!r->Password().isEmpty())
            passwords << r->Password();
    // Without this count the loop below would also pass if no password had been collected at all.
    // The four belong to appLogin, O'Brien, AppRole1 and Report App.
    EXPECT_EQ(passwords.size(), 4) << "two SQL Server logins, two application roles";
    for (const QString &password : passwords)
        for (const QString &definition : first)
            EXPECT_FALSE(definition.contains(password));

    // Without clearing, definitions() would also return what the first load left in the lists.
    root()->Clear();
    ASSERT_TRUE(l().LoadUsers());
    ASSERT_TRUE(l().LoadRoles());
    EXPECT_EQ(definitions(), first);
    // The passwords were collected from the users first, in list order, and appUser is the first
    // user that has one. So this compares its new password with its own old one.
    EXPECT_NE(user(QStringLiteral("appUser"))->Login()->Password(), passwords.first());
}

TEST_F(PrincipalsTest, UsersAndRolesOn2008)
{
    use("db2008");
    ASSERT_TRUE(l().LoadUsers());
    ASSERT_TRUE(l().LoadRoles());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    EXPECT_EQ(user(QStringLiteral("loader"))->Definition(),
              QStringLiteral("CREATE USER [loader] WITHOUT LOGIN WITH DEFAULT_SCHEMA = [etl]") + GO);
    // The user and its login have different names here: CREATE USER takes the user's name, while
    // the check and CREATE LOGIN take the login's.
    EXPECT_EQ(user(QStringLiteral("ops"))->Definition(),
              loginCheck(QStringLiteral("DOMAIN\\ops")) +
                  QStringLiteral("   CREATE LOGIN [DOMAIN\\ops] FROM WINDOWS WITH DEFAULT_LANGUAGE = [British]") + GO +
                  CRLF + CRLF + QStringLiteral("CREATE USER [ops] FOR LOGIN [DOMAIN\\ops] WITH DEFAULT_SCHEMA = [dbo]") +
                  GO);
    EXPECT_EQ(role(QStringLiteral("etl_readers"))->Users(), QStringLiteral("loader\r\nops"));
    EXPECT_EQ(role(QStringLiteral("etl_readers"))->Definition(),
              QStringLiteral("CREATE ROLE [etl_readers] AUTHORIZATION [ops]") + GO);
}

} // namespace

} // namespace tamzo::load::testing
