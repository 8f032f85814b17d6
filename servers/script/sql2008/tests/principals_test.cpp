// Users with their logins, roles, remote service bindings and schemas as
// whole scripts through the interface members: the status of a changed
// login and user; users of every type created with and without login,
// credential and default schema; logins altered in place or created again
// (an unrelated login never dropped, no login without a name, no default
// schema written empty); role members added and dropped as whole names,
// written as held; a role changing kind; bindings re-created or altered
// batch by batch; schemas created, given another owner, or left alone.
// User and role scripts keep the runner's plain form and never hold a
// password.

#include "sql2008testsupport.h"

#include "tamzoconstants.h"

namespace tamzo::script::testing {
namespace {

// Every login and role built by the fixture carries this password, so expectPlainForm can prove
// that a script does not hold it. The expected statements work with a password made on the server
// instead.
const QString kSecret = QStringLiteral("Fixture-Secret-1");
// The three leading spaces are part of the expected text, since the line stands inside the BEGIN
// block that passwordBlock builds.
const QString kRandomComment =
    QStringLiteral("   /* For security reasons the login is created with a random password. */");
const QString kRoleComment =
    QStringLiteral("   /* For security reasons the application role is created with a random password. */");

// The password block of a login or application role: Exec the dynamic
// statement's text between "exec (" and ")".
QStringList passwordBlock(const QString &Comment, const QString &Exec)
{
    // The password exists only while the batch runs on the server: two NEWID values of 36
    // characters each, one lower-cased, make 72 characters and fit the nvarchar(128). CREATE LOGIN
    // takes no variable as its password, so the statement has to be put together as text and run
    // through exec.
    return {"BEGIN",
            Comment,
            "   DECLARE @Password nvarchar(128)",
            "   SET @Password = LOWER(CONVERT(nvarchar(36), NEWID())) + CONVERT(nvarchar(36), NEWID())",
            "   exec (" + Exec + ")",
            "END"};
}

// A SQL Server login created under its test, with the rest of its
// statement as it stands inside the exec literal.
QStringList sqlLogin(const QString &Held, const QString &Bracketed, const QString &Rest)
{
    // Held is the name with quotes doubled for the guard's literal; Bracketed is the bracketed
    // name with its quotes doubled once more for the exec literal, so O'Brien] comes in as
    // O''Brien] and [O''Brien]]]. In N''' the doubled quote yields one quote in the executed text
    // and the third ends the literal. After @Password a new literal opens the same way, takes Rest
    // and is closed by the last quote.
    return QStringList{"if not exists (select * from sys.server_principals where name = N'" + Held + "')"} +
           passwordBlock(kRandomComment, "N'CREATE LOGIN " + Bracketed + " WITH PASSWORD = N''' + @Password + N'''" +
                                             Rest + u'\'') +
           QStringList{"GO", ""};
}
// Logins from Windows, a certificate or an asymmetric key have no password, so their statement
// stands directly under the guard without a BEGIN block. Name needs its quotes doubled by the
// caller, while Statement is taken as written. The trailing empty line separates the batch from
// the CREATE USER after it.
QStringList otherLogin(const QString &Name, const QString &Statement)
{
    return {"if not exists (select * from sys.server_principals where name = N'" + Name + "')", "   " + Statement,
            "GO", ""};
}

// The runner's plain form: start PRINT and GO after the configured header,
// success PRINT and GO last, no transaction, and every statement line
// before the success PRINT closed by a "GO" line (the runner sends a batch
// only at its GO).
void expectPlainForm(const QString &Text)
{
    // The text has to end in a line break, which makes the last piece of the split empty; that
    // piece is checked and then removed so that n counts real lines. A failing ASSERT leaves this
    // helper but not the calling test, which goes on with its own checks.
    QStringList lines = Text.split(QStringLiteral("\r\n"));
    ASSERT_TRUE(lines.size() > 4 && lines.last().isEmpty()) << Text.toStdString();
    lines.removeLast();
    const qsizetype n = lines.size();
    // Lines before this marker belong to the configured header and are not looked at. A missing
    // marker gives -1, and without the ASSERT the checks below would read the wrong lines.
    const qsizetype s = lines.indexOf(QStringLiteral("-- ** Script Begin **"));
    ASSERT_GE(s, 0);
    EXPECT_TRUE(lines[s + 1].startsWith("PRINT '")) << Text.toStdString();
    EXPECT_EQ(lines[s + 2], "GO");
    // The success PRINT has to be the line before the last, with its own GO behind it; otherwise
    // the runner would not send it.
    EXPECT_TRUE(lines[n - 2].startsWith("PRINT '") && lines[n - 2].endsWith(" Successfully'")) << Text.toStdString();
    EXPECT_EQ(lines[n - 1], "GO");
    EXPECT_FALSE(Text.contains("TRANSACTION")) << Text.toStdString();
    EXPECT_FALSE(Text.contains("@@TRANCOUNT")) << Text.toStdString();
    // Searching upwards from the line before the success PRINT, the first line that is not empty
    // must be a GO. That one is enough, because it sends whatever stands above it. The loop ends
    // before the header's GO at s + 2, so a script without statements passes.
    for (qsizetype i = n - 3; i > s + 2; --i) {
        if (lines[i].isEmpty())
            continue;
        EXPECT_EQ(lines[i], "GO") << "statements left outside a batch in\n" << Text.toStdString();
        break;
    }
    EXPECT_FALSE(Text.contains(kSecret));
}

// Builds the users, logins, roles and parts the tests compare, and runs one script member at a
// time. The derived fixtures reuse script() and its ok flag, and add builders for their own kind
// of object.
class PrincipalsTest : public ScripterTest<TSQL2008Scripter>
{
protected:
    void SetUp() override
    {
        ScripterTest::SetUp();
        // Tests about the converters call initialise(true) again in their own body, before they
        // build any object.
        initialise(false); // the writers get the objects as loaded
    }

    // The option stays set until it is changed again within the same test. Loops over rows with
    // different settings therefore call this in each round.
    void ignoreCase(bool Value)
    {
        options->GeneralOptions()->SetIgnoreObjectNameCase(Value ? com::WordTrue : com::WordFalse);
    }

    // As it stands this describes an enabled SQL Server login with policy checking on and
    // expiration checking off. Tests fill it with designated initialisers, which must name the
    // fields in the order declared here, so a moved field breaks the rows.
    struct LoginSpec
    {
        // An empty name means that the user has no login; the expected statement is then WITHOUT
        // LOGIN, or FOR CERTIFICATE or FOR ASYMMETRIC KEY for users of those types.
        QString name{};
        // The rows use 0 for a SQL Server login, 1 for a Windows login, 2 for a Windows group, 3
        // for a login from a certificate and 4 for one from an asymmetric key.
        int type = 0;
        QString language = "us_english";
        bool disabled = false;
        QString credential{};
        // Needed when a credential has to be created: it becomes the IDENTITY of the CREATE
        // CREDENTIAL that comes before the login's own statement.
        QString identity{};
        bool policy = true;
        bool expiration = false;
        QString certificate{};
        QString key{};
    };
    // The type numbers are those of LoginSpec. The name has a default here but not in LoginSpec,
    // so a pair of empty braces for both gives the user app without a login.
    struct UserSpec
    {
        QString name = "app";
        int type = 0;
        // Empty stands for a user without a default schema, for which the expected statements
        // leave the WITH DEFAULT_SCHEMA clause out.
        QString schema = "dbo";
        QString certificate{};
        QString key{};
    };

    // Turns the two specs into one loaded user. The user brings its login along, so a test hands
    // over a single object and reads the login back through Login().
    ComPtr<IUser> user(const UserSpec &U, const LoginSpec &L)
    {
        const ComPtr<IUser> u = newObject<IUser>(otUser);
        u->SetName(U.name);
        u->SetOwner(U.name);
        u->SetUserType(U.type);
        u->SetDefaultSchema(U.schema);
        u->SetCertificate(U.certificate);
        u->SetAsymmetricKey(U.key);
        // The login is not created here but fetched from the user and filled in place. The tests
        // later read these same values through Login(), both directly and by way of the scripter.
        const ComPtr<ILogin> l = u->Login();
        l->SetName(L.name);
        l->SetLoginType(L.type);
        l->SetLanguage(L.language);
        l->SetDisabled(L.disabled ? com::WordTrue : com::WordFalse);
        l->SetCredential(L.credential);
        l->SetCredentialIdentity(L.identity);
        l->SetPolicyChecked(L.policy ? com::WordTrue : com::WordFalse);
        l->SetExpirationChecked(L.expiration ? com::WordTrue : com::WordFalse);
        l->SetCertificate(L.certificate);
        l->SetAsymmetricKey(L.key);
        // Without a password on the login, the check in expectPlainForm that the script does not
        // contain it would prove nothing.
        l->SetPassword(kSecret);
        // Only the user gets a label, not its login, and the tests on the converters expect the
        // call to be logged as ConvertLogin(?).
        labels->set(u, U.name);
        return u;
    }

    // Members is one string with a name per line, separated by CR LF, and quotes in it are already
    // doubled. Principal is the owner written after AUTHORIZATION, whereas SetOwner receives the
    // role's own name. Schema matters for application roles.
    ComPtr<IRole> role(const QString &Name, const QString &Members, bool App = false, const QString &Principal = "",
                       const QString &Schema = "")
    {
        const ComPtr<IRole> r = newObject<IRole>(otRole);
        r->SetName(Name);
        r->SetOwner(Name);
        r->SetUsers(Members);
        r->SetAppRole(App ? com::WordTrue : com::WordFalse);
        r->SetPrincipal(Principal);
        r->SetDefaultSchema(Schema);
        r->SetPassword(kSecret);
        labels->set(r, Name);
        return r;
    }

    // Adds the property to the object's own collection, which is what a script reads when it
    // writes an object as new. For a change in place the returned property must also be put into a
    // pair with addSubPairs. Type becomes the level type in the statement, such as 'USER' with the
    // name N'app'.
    template <class T>
    ComPtr<IExtendedProperty> property(T *On, const QString &Name, const QString &Value, const QString &Type)
    {
        const ComPtr<IExtendedProperty> p = newObject<IExtendedProperty>(otDB);
        p->SetPropName(Name);
        p->SetPropValue(Value);
        p->SetParentType(Type);
        p->SetParent(On->Name());
        labels->set(p, Name);
        // Add takes the position as a variable it can refer to, so a local is needed although its
        // value is not used afterwards.
        int at = 0;
        On->Properties()->Add(p.get(), at);
        return p;
    }
    // A database permission of the principal On.
    template <class T>
    ComPtr<IPermission> permission(T *On, const QString &Action, int Protect = 205)
    {
        // As with property(), the permission ends up in the principal's own collection and is
        // returned for pairing. With the default Protect value the expected scripts hold GRANT for
        // a permission that is new and REVOKE for one that goes.
        const ComPtr<IPermission> p = CoSQLPermission::Create<IPermission>();
        p->SetUser(On->Name());
        p->SetActionName(Action);
        p->SetProtectType(Protect);
        p->SetDatabasePermission(com::WordTrue);
        labels->set(p, Action);
        int at = 0;
        On->Permissions()->Add(p.get(), at);
        return p;
    }

    // The script of Item through Member, its answer in ok.
    QString script(bool (TSQL2008Scripter::*Member)(IBaseCompare *, QString &), IBaseCompare *Item)
    {
        // The text starts out filled, so a comparison with the whole result also proves that the
        // member replaces what the caller passed in, even when it fails early and is expected to
        // leave an empty text.
        QString text = QStringLiteral("old");
        // The answer goes into the fixture instead of being returned, which lets the callers
        // compare the text directly. Each call overwrites it, so a test has to check ok before it
        // runs the next script.
        ok = (scripter.get()->*Member)(Item, text);
        return text;
    }
    QString userScript(IBaseCompare *Item) { return script(&TSQL2008Scripter::CreateUserScript, Item); }
    QString roleScript(IBaseCompare *Item) { return script(&TSQL2008Scripter::CreateRoleScript, Item); }

    bool ok = false;
};

// Name is given as it is. Only the progress text gets its quotes doubled here, because it stands
// inside a PRINT literal: O'Brien] becomes O''Brien]. Database is the one the script will run
// against, SalesA unless the right side is changed.
QStringList plainHeader(const QString &Action, const QString &Kind, const QString &Name, const QString &Progress,
                        const QString &Database = "SalesA")
{
    return headerLines(Action, Kind, Name, Database,
                       Progress + u' ' + QString(Name).replace("'", "''") + u' ' + Kind, false, false);
}
// The failure message is passed empty, because the plain form has no transaction and so no branch
// that would report a rollback. The bindings and schemas below pass a real one.
QStringList plainFooter(const QString &Kind, const QString &Name, const QString &Done)
{
    return footerLines(QString(Name).replace("'", "''") + u' ' + Kind + u' ' + Done + " Successfully", QString(),
                       false);
}

// ---- the status of a changed login and user ----

TEST_F(PrincipalsTest, LoginAndUserStatus)
{
    using L = LoginSpec;
    using U = UserSpec;
    // The rows name just what differs from this login, so a 1 or 2 in a row can be traced to one
    // attribute.
    const L base{.name = "app"};
    const U plain{};
    // In each row t and s are the logins of the target and the source, c and n their users. The
    // two numbers are the expected answers: 0 for alike, 1 for a change made in place, 2 for
    // creating again.
    const struct
    {
        const char *what;
        L t;
        L s;
        U c;
        U n;
        // Login names do not count here: app against other still gives 0, because a different name
        // is for the user's status to judge.
        int login;
        // Across the rows this is not lower than the login's status. Two logins with different
        // names raise it to 2 even if they are otherwise alike, and app against App is already a
        // different name.
        int user;
    } rows[] = {
        {"alike", base, base, plain, plain, 0, 0},
        {"language", base, {.name = "app", .language = "Deutsch"}, plain, plain, 1, 1},
        {"language in letter case", base, {.name = "app", .language = "US_english"}, plain, plain, 1, 1},
        {"disabled", base, {.name = "app", .disabled = true}, plain, plain, 1, 1},
        {"credential", base, {.name = "app", .credential = "c"}, plain, plain, 1, 1},
        {"credential in letter case", {.name = "app", .credential = "c"}, {.name = "app", .credential = "C"}, plain,
         plain, 1, 1},
        {"policy", base, {.name = "app", .policy = false}, plain, plain, 1, 1},
        {"expiration", base, {.name = "app", .expiration = true}, plain, plain, 1, 1},
        {"login type", base, {.name = "app", .type = 1}, plain, plain, 2, 2},
        {"login certificate", {.name = "app", .type = 3, .certificate = "c1"},
         {.name = "app", .type = 3, .certificate = "C1"}, plain, plain, 2, 2},
        {"login key", {.name = "app", .type = 4, .key = "k1"}, {.name = "app", .type = 4, .key = "k2"}, plain, plain,
         2, 2},
        {"login type and language", base, {.name = "app", .type = 1, .language = "Deutsch"}, plain, plain, 2, 2},
        {"login names alone are not the login's", base, {.name = "other"}, plain, plain, 0, 2},
        {"login names in letter case", base, {.name = "App"}, plain, plain, 0, 2},
        {"default schema from 0", base, base, plain, {.schema = "sales"}, 0, 1},
        {"default schema in letter case", base, base, plain, {.schema = "DBO"}, 0, 1},
        {"default schema from 1", base, {.name = "app", .policy = false}, plain, {.schema = "sales"}, 1, 1},
        {"default schema from 2 stays 2", base, {.name = "app", .type = 1}, plain, {.schema = "sales"}, 2, 2},
        {"user type", base, base, plain, {.type = 1}, 0, 2},
        {"user certificate", base, base, {.type = 3, .certificate = "c"}, {.type = 3, .certificate = "d"}, 0, 2},
        {"user key", base, base, {.type = 4, .key = "k"}, {.type = 4, .key = "K"}, 0, 2},
        {"user type from 1", base, {.name = "app", .disabled = true}, plain, {.type = 2}, 1, 2},
        {"user name is not compared", base, base, plain, {.name = "App"}, 0, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<IUser> current = user(row.c, row.t);
        const ComPtr<IUser> next = user(row.n, row.s);
        // Both checks are static and so know nothing of the option to ignore letter case.
        // US_english against us_english gives 1 here, and it is the writer that later leaves the
        // statement out when the option is set.
        const quint8 login = TSQL2008Scripter::CheckLogin(current->Login().get(), next->Login().get());
        EXPECT_EQ(login, row.login);
        // The login's status goes in as the starting point. With a changed policy it is 1, and
        // another default schema leaves it at 1; another user type then lifts it to 2.
        EXPECT_EQ(TSQL2008Scripter::CheckUser(login, current.get(), next.get(), current->Login().get(),
                                              next->Login().get()),
                  row.user);
    }
}

// ---- users added and dropped ----

TEST_F(PrincipalsTest, UsersOfEveryTypeAdded)
{
    using L = LoginSpec;
    using U = UserSpec;
    // Each row holds a user, its login and the expected statements between header and footer.
    // Their order follows what refers to what: the credential before the login that uses it, the
    // login before the user.
    const struct
    {
        const char *what;
        U u;
        L l;
        QStringList statements;
    } rows[] = {
        {"SQL Server login with default schema",
         {},
         {.name = "app"},
         sqlLogin("app", "[app]", ", DEFAULT_LANGUAGE = [us_english], CHECK_EXPIRATION = OFF, CHECK_POLICY = ON") +
             QStringList{"CREATE USER [app] FOR LOGIN [app] WITH DEFAULT_SCHEMA = [dbo]", "GO"}},
        {"SQL Server login with credential, no default schema",
         {.schema = ""},
         {.name = "app", .credential = "cr'ed]", .identity = "O'Id", .policy = false, .expiration = true},
         QStringList{"if not exists(select * from sys.credentials where name = N'cr''ed]')",
                     "   CREATE CREDENTIAL [cr'ed]]] WITH IDENTITY = N'O''Id'", "GO", ""} +
             sqlLogin("app", "[app]",
                      ", DEFAULT_LANGUAGE = [us_english], CHECK_EXPIRATION = ON, CHECK_POLICY = OFF, CREDENTIAL = "
                      "[cr''ed]]]") +
             QStringList{"CREATE USER [app] FOR LOGIN [app]", "GO"}},
        {"names with quote and bracket",
         {.name = "O'Brien]"},
         {.name = "O'Brien]"},
         sqlLogin("O''Brien]", "[O''Brien]]]",
                  ", DEFAULT_LANGUAGE = [us_english], CHECK_EXPIRATION = OFF, CHECK_POLICY = ON") +
             QStringList{"CREATE USER [O'Brien]]] FOR LOGIN [O'Brien]]] WITH DEFAULT_SCHEMA = [dbo]", "GO"}},
        {"Windows login",
         {.name = "ann", .type = 1, .schema = "sales"},
         {.name = "DOM\\ann", .type = 1, .language = "Deutsch"},
         otherLogin("DOM\\ann", "CREATE LOGIN [DOM\\ann] FROM WINDOWS WITH DEFAULT_LANGUAGE = [Deutsch]") +
             QStringList{"CREATE USER [ann] FOR LOGIN [DOM\\ann] WITH DEFAULT_SCHEMA = [sales]", "GO"}},
        {"Windows group",
         {.name = "staff", .type = 2, .schema = ""},
         {.name = "DOM\\staff", .type = 2},
         otherLogin("DOM\\staff", "CREATE LOGIN [DOM\\staff] FROM WINDOWS WITH DEFAULT_LANGUAGE = [us_english]") +
             QStringList{"CREATE USER [staff] FOR LOGIN [DOM\\staff]", "GO"}},
        {"certificate login",
         {.name = "signer", .type = 3, .schema = "", .certificate = "uc"},
         {.name = "signer", .type = 3, .certificate = "lc"},
         otherLogin("signer", "CREATE LOGIN [signer] FROM CERTIFICATE [lc]") +
             QStringList{"CREATE USER [signer] FOR LOGIN [signer]", "GO"}},
        {"asymmetric key login",
         {.name = "keyed", .type = 4, .key = "uk"},
         {.name = "keyed", .type = 4, .key = "lk"},
         otherLogin("keyed", "CREATE LOGIN [keyed] FROM ASYMMETRIC KEY [lk]") +
             QStringList{"CREATE USER [keyed] FOR LOGIN [keyed] WITH DEFAULT_SCHEMA = [dbo]", "GO"}},
        {"without login, with default schema",
         {.name = "loner", .schema = "sales"},
         {},
         {"CREATE USER [loner] WITHOUT LOGIN WITH DEFAULT_SCHEMA = [sales]", "GO"}},
        {"without login, without default schema",
         {.name = "loner", .schema = ""},
         {},
         {"CREATE USER [loner] WITHOUT LOGIN", "GO"}},
        {"certificate user without login",
         {.name = "signer", .type = 3, .certificate = "c]1"},
         {},
         {"CREATE USER [signer] FOR CERTIFICATE [c]]1]", "GO"}},
        {"asymmetric key user without login",
         {.name = "keyed", .type = 4, .key = "k1"},
         {},
         {"CREATE USER [keyed] FOR ASYMMETRIC KEY [k1]", "GO"}},
        {"user of no known type: its login only",
         {.name = "odd", .type = 7},
         {.name = "odd", .type = 3, .certificate = "c"},
         otherLogin("odd", "CREATE LOGIN [odd] FROM CERTIFICATE [c]")},
    };
    // An unknown user type such as 7 still goes through the same checks: its login is created, no
    // CREATE USER follows, and the answer is true.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<IUser> u = user(row.u, row.l);
        // The source stands on the right and nothing on the left, and fxAddLeft asks for the
        // object to be added to the left database, hence SalesA in the expected header.
        const ComPtr<IBaseCompare> item = newPair(otUser, nullptr, u.get(), fxAddLeft);
        const QString text = userScript(item.get());
        // Text is compared as a whole, so blank lines and the order of batches count as well. The
        // empty line after the header belongs to the added user and is not part of the row's
        // statements.
        EXPECT_SAME_TEXT(text, crlf(plainHeader("Create", "User", row.u.name, "Creating") + QStringList{""} +
                                    row.statements + plainFooter("User", row.u.name, "Added")));
        EXPECT_TRUE(ok);
        expectPlainForm(text);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// The source's extended properties and permissions come after the user,
// without guard; the login is taken from the user as loaded through the
// source side's converter, whose failure ends the script unreported.
TEST_F(PrincipalsTest, AddedUserPartsAndLoginConversion)
{
    // Switches the converters on, which SetUp had left off; with them off the log read further
    // down would have nothing to show.
    initialise(true);
    const ComPtr<IUser> u = user({}, {.name = "app", .type = 1});
    property(u.get(), "MS_Description", "the app", "USER");
    permission(u.get(), "CREATE TABLE");
    const ComPtr<IBaseCompare> item = newPair(otUser, nullptr, u.get(), fxAddLeft);
    QString text = userScript(item.get());
    EXPECT_TRUE(ok);
    // The parts come last because both name the user, which has to exist before a property can be
    // attached or a permission granted to it.
    EXPECT_SAME_TEXT(text,
                     crlf(plainHeader("Create", "User", "app", "Creating") + QStringList{""} +
                          otherLogin("app", "CREATE LOGIN [app] FROM WINDOWS WITH DEFAULT_LANGUAGE = [us_english]") +
                          QStringList{"CREATE USER [app] FOR LOGIN [app] WITH DEFAULT_SCHEMA = [dbo]", "GO", "",
                                      "exec sp_addextendedproperty  N'MS_Description', N'the app', 'USER', "
                                      "N'app'",
                                      "GO", "GRANT CREATE TABLE TO [app]", "GO"} +
                          plainFooter("User", "app", "Added")));
    expectPlainForm(text);
    // B is the side the source belongs to, the right one of the pair.
    EXPECT_TRUE(conversions->contains("B ConvertLogin(?)")) << conversions->join('\n').toStdString();

    // The same pair is run again with the converter refusing the login, so the failure is the one
    // difference from the run above.
    converterB->failOn << "ConvertLogin";
    text = userScript(item.get());
    EXPECT_FALSE(ok);
    // The search respects letter case, so a header that says Create would not be caught by it;
    // what must be missing is any CREATE statement.
    EXPECT_FALSE(text.contains("CREATE"));
    EXPECT_TRUE(reports().isEmpty());
}

// The login may serve users of other databases, so the expected text has DROP USER and no DROP
// LOGIN. The name with a quote and a bracket shows both ways of writing it: [O'Brien]]] in the
// statement, O''Brien] in the PRINT.
TEST_F(PrincipalsTest, UserDroppedLeavesItsLogin)
{
    const ComPtr<IUser> u = user({.name = "O'Brien]"}, {.name = "O'Brien]"});
    // Here the right side is the one that changes: fxDeleteRight drops the user found there, and
    // the header names SalesB.
    const ComPtr<IBaseCompare> item = newPair(otUser, nullptr, u.get(), fxDeleteRight);
    const QString text = userScript(item.get());
    EXPECT_SAME_TEXT(text, crlf(plainHeader("Delete", "User", "O'Brien]", "Deleting", "SalesB") +
                                QStringList{"", "DROP USER [O'Brien]]]", "GO"} +
                                plainFooter("User", "O'Brien]", "Deleted")));
    EXPECT_TRUE(ok);
    expectPlainForm(text);
}

// ---- users changed ----

class ModifiedUserTest : public PrincipalsTest
{
protected:
    // C and T describe the target's user and login, N and S the source's. Parts is called after
    // the pair is made and before the script runs, so it can add properties, permissions and
    // sub-pairs to all three. The text has also passed expectPlainForm when it is returned.
    QString modified(const UserSpec &C, const LoginSpec &T, const UserSpec &N, const LoginSpec &S,
                     const std::function<void(IBaseCompare *, IUser *, IUser *)> &Parts = {})
    {
        target = user(C, T);
        source = user(N, S);
        const ComPtr<IBaseCompare> item = newPair(otUser, target.get(), source.get(), fxModifyLeft);
        // An empty std::function tests false, so tests without properties or permissions can leave
        // the argument out.
        if (Parts)
            Parts(item.get(), target.get(), source.get());
        const QString text = userScript(item.get());
        expectPlainForm(text);
        return text;
    }
    // No blank line is put between header and statements here, unlike in the tests for added
    // users. Statements that start with one have to bring it along as an empty first entry.
    static QStringList updated(const QStringList &Statements, const QString &Name = "app")
    {
        return plainHeader("Update", "User", Name, "Updating") + Statements + plainFooter("User", Name, "Updated");
    }

    // Both users are kept in the fixture so that they outlive the script. Tests that expect a
    // failure fill them directly instead of calling modified().
    ComPtr<IUser> target;
    ComPtr<IUser> source;
};

// Stands before each ALTER LOGIN and DROP LOGIN. The name is fixed, so it fits the rows whose
// target login is app and no others.
const QString kExists = QStringLiteral("if exists (select * from master.dbo.syslogins where loginname = N'app')");
// Fits users whose default schema is dbo; it is expected even when the schema itself is the same
// on both sides.
const QString kAlterUser = QStringLiteral("ALTER USER [app] WITH DEFAULT_SCHEMA = [dbo]");

// The login altered in place: only the options that differ, a removed
// credential as NO CREDENTIAL, the disabled flag in its own statement;
// the login's status carries into the user, whose default schema is
// written when it has one, and a batch end closes the login's statements
// when it has none.
TEST_F(ModifiedUserTest, LoginAlteredInPlace)
{
    using L = LoginSpec;
    // The login both sides start from; each row changes one or two attributes of it.
    const L app{.name = "app"};
    // The schema is the same for both users in a row, so whatever is written for the user comes
    // from the login's status. With a changed policy, for example, CheckLogin gives 1, CheckUser
    // carries it on, and ALTER USER is written although dbo stays dbo.
    const struct
    {
        const char *what;
        bool ignoreCase;
        L t;
        L s;
        QString schema;
        // An if without BEGIN covers one statement, which is why the ALTER LOGIN for the options
        // and the one for DISABLE or ENABLE each have their own guard. They share a batch with the
        // ALTER USER. If that is left out, the GO still has to come, or the login's statements
        // would stay outside any batch.
        QStringList statements;
    } rows[] = {
        {"policy only", false, app, {.name = "app", .policy = false}, "dbo",
         {kExists, "   ALTER LOGIN [app] WITH CHECK_POLICY = OFF", kAlterUser, "GO"}},
        {"expiration and policy", false, app, {.name = "app", .policy = false, .expiration = true}, "dbo",
         {kExists, "   ALTER LOGIN [app] WITH CHECK_EXPIRATION = ON, CHECK_POLICY = OFF", kAlterUser, "GO"}},
        {"credential removed", false, {.name = "app", .credential = "c1"}, app, "dbo",
         {kExists, "   ALTER LOGIN [app] WITH NO CREDENTIAL", kAlterUser, "GO"}},
        {"credential changed", false, {.name = "app", .credential = "c1"},
         {.name = "app", .credential = "c'2", .identity = "id"}, "dbo",
         {"if not exists(select * from sys.credentials where name = N'c''2')",
          "   CREATE CREDENTIAL [c'2] WITH IDENTITY = N'id'", "GO", "", kExists,
          "   ALTER LOGIN [app] WITH CREDENTIAL = [c'2]", kAlterUser, "GO"}},
        {"credential in letter case, option set", true, {.name = "app", .credential = "c1"},
         {.name = "app", .credential = "C1"}, "dbo", {kAlterUser, "GO"}},
        {"language in letter case, option cleared", false, app, {.name = "app", .language = "US_English"}, "dbo",
         {kExists, "   ALTER LOGIN [app] WITH DEFAULT_LANGUAGE = [US_English]", kAlterUser, "GO"}},
        {"language in letter case, option set", true, app, {.name = "app", .language = "US_English"}, "dbo",
         {kAlterUser, "GO"}},
        {"language and credential", false, {.name = "app", .credential = "c1"},
         {.name = "app", .language = "Deutsch"}, "dbo",
         {kExists, "   ALTER LOGIN [app] WITH DEFAULT_LANGUAGE = [Deutsch], NO CREDENTIAL", kAlterUser, "GO"}},
        {"disabled", false, app, {.name = "app", .disabled = true}, "dbo",
         {kExists, "   ALTER LOGIN [app] DISABLE", kAlterUser, "GO"}},
        {"policy and enabled", false, {.name = "app", .disabled = true}, {.name = "app", .policy = false}, "dbo",
         {kExists, "   ALTER LOGIN [app] WITH CHECK_POLICY = OFF", "", kExists, "   ALTER LOGIN [app] ENABLE",
          kAlterUser, "GO"}},
        {"user without default schema: no ALTER USER, the login's batch closed", false, app,
         {.name = "app", .disabled = true}, "",
         {kExists, "   ALTER LOGIN [app] DISABLE", "GO"}},
        {"user without default schema, nothing to alter", true, app, {.name = "app", .language = "US_ENGLISH"}, "",
         {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Set for every row, because the previous row's value would otherwise still be in force.
        ignoreCase(row.ignoreCase);
        const QString text = modified({.schema = row.schema}, row.t, {.schema = row.schema}, row.s);
        EXPECT_SAME_TEXT(text, crlf(updated(row.statements)));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// Created again: the user dropped, the login dropped only when it is the
// source's (letter case aside) and created only when the source has one;
// a user created again alone is dropped first. All of the source's
// extended properties and permissions follow as added.
TEST_F(ModifiedUserTest, UserCreatedAgain)
{
    using L = LoginSpec;
    using U = UserSpec;
    // Comes before anything that is done to the login, except for an ALTER LOGIN made in place.
    const QStringList dropUser = {"DROP USER [app]", "GO", ""};
    // Expected when the login's status is 2 and both names agree apart from letter case, as with
    // app and APP. The guard and the DROP use the target's spelling, the CREATE after it the
    // source's.
    const QStringList dropLogin = {kExists, "   DROP LOGIN [app]", "GO", ""};
    // A login unrelated to the target's app; in its row no DROP LOGIN appears, since other users
    // may depend on the one that is left.
    const QStringList windows =
        otherLogin("DOM\\app", "CREATE LOGIN [DOM\\app] FROM WINDOWS WITH DEFAULT_LANGUAGE = [us_english]");
    // The source's property is written with sp_addextendedproperty, although the target has one of
    // the same name: the user it belonged to is gone by then, so there would be nothing to update.
    const QStringList sourceParts = {"",
                                     "exec sp_addextendedproperty  N'MS_Description', N'new', 'USER', N'app'",
                                     "GO",
                                     "GRANT CREATE VIEW TO [app]",
                                     "GO"};
    // As in the status test, c and t are the target's user and login, n and s the source's. The
    // statements end with the CREATE USER, because sourceParts is the same for all rows and is
    // appended in the loop.
    const struct
    {
        const char *what;
        U c;
        L t;
        U n;
        L s;
        QStringList statements;
    } rows[] = {
        {"login type changed, same login", {}, {.name = "app"}, {}, {.name = "app", .type = 3, .certificate = "lc"},
         dropUser + dropLogin + otherLogin("app", "CREATE LOGIN [app] FROM CERTIFICATE [lc]") +
             QStringList{"CREATE USER [app] FOR LOGIN [app] WITH DEFAULT_SCHEMA = [dbo]", "GO"}},
        {"login type changed, login in other letter case", {}, {.name = "app"}, {.schema = "sales"},
         {.name = "APP", .type = 4, .key = "k"},
         dropUser + dropLogin + otherLogin("APP", "CREATE LOGIN [APP] FROM ASYMMETRIC KEY [k]") +
             QStringList{"CREATE USER [app] FOR LOGIN [APP] WITH DEFAULT_SCHEMA = [sales]", "GO"}},
        {"login type changed, another login: the target's is kept", {}, {.name = "app"}, {.type = 1},
         {.name = "DOM\\app", .type = 1},
         dropUser + windows + QStringList{"CREATE USER [app] FOR LOGIN [DOM\\app] WITH DEFAULT_SCHEMA = [dbo]", "GO"}},
        {"login type changed, no source login: none created", {.type = 1}, {.name = "DOM\\app", .type = 1},
         {.schema = ""}, {},
         dropUser + QStringList{"CREATE USER [app] WITHOUT LOGIN", "GO"}},
        {"login credential added with the type", {}, {.name = "app", .type = 1},
         {}, {.name = "app", .credential = "cr", .identity = "id"},
         dropUser + dropLogin +
             QStringList{"if not exists(select * from sys.credentials where name = N'cr')",
                         "   CREATE CREDENTIAL [cr] WITH IDENTITY = N'id'", "GO", ""} +
             sqlLogin("app", "[app]",
                      ", DEFAULT_LANGUAGE = [us_english], CHECK_EXPIRATION = OFF, CHECK_POLICY = ON, CREDENTIAL = "
                      "[cr]") +
             QStringList{"CREATE USER [app] FOR LOGIN [app] WITH DEFAULT_SCHEMA = [dbo]", "GO"}},
        {"login names in letter case only: the user is dropped first", {}, {.name = "app"}, {}, {.name = "App"},
         dropUser +
             sqlLogin("App", "[App]", ", DEFAULT_LANGUAGE = [us_english], CHECK_EXPIRATION = OFF, CHECK_POLICY = ON") +
             QStringList{"CREATE USER [app] FOR LOGIN [App] WITH DEFAULT_SCHEMA = [dbo]", "GO"}},
        {"another login with a credential, user alone", {}, {.name = "app", .credential = "cr"}, {},
         {.name = "other", .credential = "cr", .identity = "id"},
         dropUser +
             QStringList{"if not exists(select * from sys.credentials where name = N'cr')",
                         "   CREATE CREDENTIAL [cr] WITH IDENTITY = N'id'", "GO", ""} +
             sqlLogin("other", "[other]",
                      ", DEFAULT_LANGUAGE = [us_english], CHECK_EXPIRATION = OFF, CHECK_POLICY = ON, CREDENTIAL = "
                      "[cr]") +
             QStringList{"CREATE USER [app] FOR LOGIN [other] WITH DEFAULT_SCHEMA = [dbo]", "GO"}},
        {"certificate of a user without login", {.type = 3, .schema = "", .certificate = "c1"}, {},
         {.type = 3, .schema = "", .certificate = "c2"}, {},
         dropUser + QStringList{"CREATE USER [app] FOR CERTIFICATE [c2]", "GO"}},
        {"login altered, then the user type changed", {.type = 1}, {.name = "app"}, {.type = 2},
         {.name = "app", .policy = false},
         QStringList{kExists, "   ALTER LOGIN [app] WITH CHECK_POLICY = OFF"} + dropUser +
             sqlLogin("app", "[app]",
                      ", DEFAULT_LANGUAGE = [us_english], CHECK_EXPIRATION = OFF, CHECK_POLICY = OFF") +
             QStringList{"CREATE USER [app] FOR LOGIN [app] WITH DEFAULT_SCHEMA = [dbo]", "GO"}},
    };
    // The last row combines both ways: policy off gives login status 1, so the login is altered
    // first, then the other user type drops and creates the user. The login's CREATE is written
    // too, but its guard finds the login in place and skips it.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ignoreCase(false);
        // Both sides get the property MS_Description and the pair lists it as modified. The
        // expected text still has an add, which shows that a user created again takes its parts
        // from the source object and not from the list of changes.
        const QString text = modified(row.c, row.t, row.n, row.s, [&](IBaseCompare *Item, IUser *T, IUser *S) {
            const ComPtr<IExtendedProperty> old = property(T, "MS_Description", "old", "USER");
            const ComPtr<IExtendedProperty> now = property(S, "MS_Description", "new", "USER");
            permission(S, "CREATE VIEW");
            addSubPairs(Item, diff::slProperties, {newPair(otDB, old.get(), now.get(), fxModifyLeft)});
        });
        EXPECT_SAME_TEXT(text, crlf(updated(row.statements + sourceParts)));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// Nothing but the user's own parts changed: dropped properties and
// permissions first, then added and changed properties and granted
// permissions; work lists of kinds 5 and 4, all released.
TEST_F(ModifiedUserTest, PartsChangedInPlace)
{
    // Has to exist before the script runs, because it counts the lists from their creation to
    // their release.
    WorkListWatch watch;
    const LoginSpec app{.name = "app"};
    // Users and logins are alike on both sides, so neither the user nor the login contributes a
    // statement and the text consists of the parts alone.
    const QString text = modified({}, app, {}, app, [&](IBaseCompare *Item, IUser *T, IUser *S) {
        const ComPtr<IExtendedProperty> gone = property(T, "Old", "gone", "USER");
        const ComPtr<IExtendedProperty> old = property(T, "MS_Description", "old", "USER");
        const ComPtr<IExtendedProperty> now = property(S, "MS_Description", "new", "USER");
        const ComPtr<IExtendedProperty> added = property(S, "Note", "n", "USER");
        const ComPtr<IPermission> revoked = permission(T, "CREATE TABLE");
        const ComPtr<IPermission> granted = permission(S, "CREATE VIEW");
        // The pairs are given as changed, dropped, added, while the script is expected to write
        // dropped, added, changed. The order therefore comes from sorting into work lists and not
        // from the order of the pairs.
        addSubPairs(Item, diff::slProperties,
                    {newPair(otDB, old.get(), now.get(), fxModifyLeft),
                     newPair(otDB, gone.get(), nullptr, fxDeleteLeft), newPair(otDB, nullptr, added.get(), fxAddLeft)});
        addSubPairs(
            Item, diff::slPermissions,
            {newPair(otDB, revoked.get(), nullptr, fxDeleteLeft), newPair(otDB, nullptr, granted.get(), fxAddLeft)});
    });
    // Dropped properties and revoked permissions stand before anything added, so a part that goes
    // cannot get in the way of one that comes.
    EXPECT_SAME_TEXT(text, crlf(updated({"", "exec sp_dropextendedproperty N'Old', 'USER', N'app'", "GO",
                                         "REVOKE CREATE TABLE TO [app]", "GO", "",
                                         "exec sp_addextendedproperty  N'Note', N'n', 'USER', N'app'", "GO", "",
                                         "exec sp_updateextendedproperty N'MS_Description', N'new', 'USER', N'app'",
                                         "GO", "GRANT CREATE VIEW TO [app]", "GO"})));
    EXPECT_TRUE(ok);
    // Three property lists are made first, then two permission lists, and the comparison includes
    // that order; another test relies on the fourth list being the first one for permissions. The
    // inner parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(watch.state().kinds, (QList<int>{5, 5, 5, 4, 4}));
    EXPECT_EQ(watch.state().alive, 0);
    // A list has to be emptied before it is released; a count above 0 would mean that one was let
    // go with entries still in it.
    EXPECT_EQ(watch.state().releasedHoldingEntries, 0);
}

TEST_F(ModifiedUserTest, DefaultSchemaAloneAndNothing)
{
    const LoginSpec app{.name = "app"};
    // The user has status 1 through its own schema here, not through the login, and the ALTER USER
    // opens the script without any statement before it.
    EXPECT_SAME_TEXT(modified({}, app, {.schema = "sales"}, app),
                     crlf(updated({"ALTER USER [app] WITH DEFAULT_SCHEMA = [sales]", "GO"})));
    EXPECT_TRUE(ok);
    // With nothing to change the header is followed directly by the footer and the answer is still
    // true.
    EXPECT_SAME_TEXT(modified({}, app, {}, app), crlf(updated({})));
    EXPECT_TRUE(ok);
    // A user that loses its default schema cannot be given an empty one.
    EXPECT_SAME_TEXT(modified({}, app, {.schema = ""}, app), crlf(updated({})));
    EXPECT_TRUE(ok);
}

// The logins of the users as loaded, each through its side's converter;
// a failed conversion ends the script without a report.
TEST_F(ModifiedUserTest, LoginsThroughTheirSidesConverters)
{
    // Has to come before the first script, as both sides' converters take part in this test.
    initialise(true);
    const LoginSpec app{.name = "app"};
    // The text is not compared here; what counts is that the script succeeds and that both
    // converters leave their entry in the log.
    modified({}, app, {.schema = "sales"}, app);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(conversions->contains("A ConvertLogin(?)"));
    EXPECT_TRUE(conversions->contains("B ConvertLogin(?)"));
    // Each side is made to fail once while the other works, so a login taken through the wrong
    // side's converter would be noticed.
    for (const char *side : {"A", "B"}) {
        SCOPED_TRACE(side);
        conversions->clear();
        // Both lists are cleared at the start of each round. Otherwise the failure set for A would
        // still be there in the round for B and would hide whether B's own failure ends the
        // script.
        converterA->failOn.clear();
        converterB->failOn.clear();
        (QString(side) == "A" ? converterA : converterB)->failOn << "ConvertLogin";
        // The pair is built by hand because modified() would run expectPlainForm, and a script
        // that breaks off does not have the form it asks for.
        target = user({}, app);
        source = user({.schema = "sales"}, app);
        const ComPtr<IBaseCompare> item = newPair(otUser, target.get(), source.get(), fxModifyLeft);
        const QString text = userScript(item.get());
        EXPECT_FALSE(ok);
        EXPECT_FALSE(text.contains("ALTER USER"));
    }
    EXPECT_TRUE(reports().isEmpty());
}

// A failure while the work lists live: the report names the writer, the
// text so far stays, every list is emptied and released. A list that
// refuses an entry fails the sorting before the header.
TEST_F(ModifiedUserTest, AFailureReleasesTheWorkLists)
{
    // Login and user stay alike except for the schema, so the failures below come from the work
    // lists and not from a change to the login.
    const LoginSpec app{.name = "app"};
    // Gives the pair one changed property, so that a list already holds an entry when the failure
    // happens and the emptying can be seen.
    const auto withParts = [&](IBaseCompare *Item, IUser *T, IUser *S) {
        const ComPtr<IExtendedProperty> old = property(T, "MS_Description", "old", "USER");
        const ComPtr<IExtendedProperty> now = property(S, "MS_Description", "new", "USER");
        addSubPairs(Item, diff::slProperties, {newPair(otDB, old.get(), now.get(), fxModifyLeft)});
    };
    {
        SCOPED_TRACE("a permission list cannot be made");
        WorkListWatch watch;
        // The three property lists are made first, so the fourth creation is the first permission
        // list. By then the changed property has been sorted, and its list has to be emptied and
        // released on the way out.
        watch.state().failCreationAt = 4;
        target = user({}, app);
        source = user({.schema = "sales"}, app);
        const ComPtr<IBaseCompare> item = newPair(otUser, target.get(), source.get(), fxModifyLeft);
        withParts(item.get(), target.get(), source.get());
        // For a user the lists are made before the header, so nothing has been written yet. The
        // text is empty and no longer the "old" it started with.
        EXPECT_EQ(userScript(item.get()), "");
        EXPECT_FALSE(ok);
        EXPECT_EQ(reports(), QStringList{"0|Error in ScriptModifiedUser 2008: Unspecified error, ClassID: "
                                         "{5DBF57CC-39D3-4BDF-9847-43D51CDCD142}"});
        EXPECT_EQ(watch.state().alive, 0);
        EXPECT_EQ(watch.state().releasedHoldingEntries, 0);
    }
    // reports() collects over the whole test; without this the second case would also see the
    // report of the first.
    events->clearLog();
    {
        SCOPED_TRACE("a role's list refuses an entry after the header");
        WorkListWatch watch;
        // Lists can be made but take no entry, which moves the failure from creating a list to
        // sorting into it.
        watch.state().refuseAdds = true;
        // The members differ too, yet no member statement is expected: the refused property stops
        // the script before it gets that far.
        const ComPtr<IRole> current = role("readers", "ann");
        const ComPtr<IRole> next = role("readers", "bob");
        const ComPtr<IExtendedProperty> old = property(current.get(), "MS_Description", "old", "ROLE");
        const ComPtr<IExtendedProperty> now = property(next.get(), "MS_Description", "new", "ROLE");
        const ComPtr<IBaseCompare> item = newPair(otRole, current.get(), next.get(), fxModifyLeft);
        addSubPairs(item.get(), diff::slProperties, {newPair(otDB, old.get(), now.get(), fxModifyLeft)});
        // A role sorts its parts after the header is written, unlike a user, and the header stays
        // in the text when the sorting fails. No footer follows, so the text does not claim
        // success.
        EXPECT_SAME_TEXT(roleScript(item.get()), crlf(plainHeader("Update", "Role", "readers", "Updating")));
        EXPECT_FALSE(ok);
        EXPECT_EQ(reports(), QStringList{"0|Error in DeterminePropertyStatus 2008: A work list refused an entry"});
        EXPECT_EQ(watch.state().alive, 0);
    }
}

// ---- roles ----

TEST_F(PrincipalsTest, RolesAddedAndDropped)
{
    // fix decides on which side the role stands and which words the header and footer use. Each
    // row's statements bring the empty line that follows the header.
    const struct
    {
        const char *what;
        bool app;
        QString principal;
        QString schema;
        // The names are written as held, so O''Neil goes into the literal without its quote being
        // doubled a second time. Empty lines are passed over: the second row has one in the middle
        // and a line break at the end, and three members result.
        QString members;
        int fix;
        QStringList statements;
    } rows[] = {
        {"database role, no members, no principal", false, "", "", "", fxAddLeft, {"", "CREATE ROLE [readers]", "GO"}},
        {"database role with owner and members held with quotes doubled",
         false,
         "dbo",
         "",
         "ann\r\nO''Neil\r\n\r\nbob\r\n",
         fxAddLeft,
         {"", "CREATE ROLE [readers] AUTHORIZATION [dbo]", "GO", "", "exec sp_addrolemember N'readers', N'ann'", "GO",
          "", "exec sp_addrolemember N'readers', N'O''Neil'", "GO", "", "exec sp_addrolemember N'readers', N'bob'",
          "GO"}},
        {"application role with default schema", true, "", "sales", "", fxAddLeft,
         QStringList{""} +
             passwordBlock(kRoleComment, "N'CREATE APPLICATION ROLE [readers] WITH PASSWORD = N''' + @Password + "
                                         "N''', DEFAULT_SCHEMA = [sales]'") +
             QStringList{"GO"}},
        {"application role without default schema", true, "", "", "", fxAddLeft,
         QStringList{""} +
             passwordBlock(kRoleComment,
                           "N'CREATE APPLICATION ROLE [readers] WITH PASSWORD = N''' + @Password + N''''") +
             QStringList{"GO"}},
        {"database role dropped with its members",
         false,
         "dbo",
         "",
         "ann\r\nO''Neil",
         fxDeleteLeft,
         {"", "exec sp_droprolemember N'readers', N'ann'", "GO", "", "exec sp_droprolemember N'readers', N'O''Neil'",
          "GO", "", "DROP ROLE [readers]", "GO"}},
        {"application role dropped", true, "", "", "", fxDeleteLeft, {"", "DROP APPLICATION ROLE [readers]", "GO"}},
    };
    // When a role is dropped its members go first, because the server refuses to drop a database
    // role that still has any. The row for the application role has no members and expects the
    // DROP alone.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<IRole> r = role("readers", row.members, row.app, row.principal, row.schema);
        const bool added = row.fix == fxAddLeft;
        // An added role stands on the right with nothing on the left, a dropped one the other way
        // round; both are changes to the left database.
        const ComPtr<IBaseCompare> item =
            newPair(otRole, added ? nullptr : r.get(), added ? r.get() : nullptr, row.fix);
        const QString text = roleScript(item.get());
        EXPECT_SAME_TEXT(text, crlf(plainHeader(added ? "Create" : "Delete", "Role", "readers",
                                                added ? "Creating" : "Deleting") +
                                    row.statements + plainFooter("Role", "readers", added ? "Added" : "Deleted")));
        EXPECT_TRUE(ok);
        expectPlainForm(text);
    }
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(PrincipalsTest, RolesChangedInPlace)
{
    // The roles are built while the table is filled, and each row holds on to its two roles until
    // the loop has used them.
    const struct
    {
        const char *what;
        ComPtr<IRole> current;
        ComPtr<IRole> next;
        QStringList statements;
    } rows[] = {
        {"members compared as whole names, letter case counting",
         role("readers", "a\r\nb\r\nAnn\r\nO''Neil"),
         role("readers", "a,b\r\nann\r\nO''Neil\r\nc"),
         {"exec sp_droprolemember N'readers', N'a'", "GO", "", "exec sp_droprolemember N'readers', N'b'", "GO", "",
          "exec sp_droprolemember N'readers', N'Ann'", "GO", "", "exec sp_addrolemember N'readers', N'a,b'", "GO", "",
          "exec sp_addrolemember N'readers', N'ann'", "GO", "", "exec sp_addrolemember N'readers', N'c'", "GO", ""}},
        {"another owner",
         role("readers", "", false, "dbo"),
         role("readers", "", false, "Sales"),
         {"", "ALTER AUTHORIZATION ON Role::[readers] TO [Sales]", "GO"}},
        {"same owner, same members",
         role("readers", "ann", false, "dbo"),
         role("readers", "ann\r\n", false, "dbo"),
         {}},
        {"application role's default schema",
         role("readers", "", true, "", "dbo"),
         role("readers", "", true, "", "sales"),
         {"", "ALTER APPLICATION ROLE [readers] WITH DEFAULT_SCHEMA = [sales]", "GO"}},
        {"application roles alike", role("readers", "", true, "", "dbo"), role("readers", "", true, "", "dbo"), {}},
    };
    // In the first row a, b, Ann and O''Neil meet "a,b", ann, O''Neil and c. Names are split at
    // line ends and not at commas, so three are dropped, three added and O''Neil stays. Drops come
    // first: where the server ignores letter case, adding ann before dropping Ann would leave the
    // member out. A line break after the last name, as in the third row, is no change.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<IBaseCompare> item = newPair(otRole, row.current.get(), row.next.get(), fxModifyLeft);
        const QString text = roleScript(item.get());
        // The member statements start right after the header, whereas a change of owner or default
        // schema brings its own empty line; the rows show this difference in their first entry.
        EXPECT_SAME_TEXT(text, crlf(plainHeader("Update", "Role", "readers", "Updating") + row.statements +
                                    plainFooter("Role", "readers", "Updated")));
        EXPECT_TRUE(ok);
        expectPlainForm(text);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// A database role that becomes an application role: the target's parts
// and members go, the role is dropped and created as the source has it,
// with the source's members and parts.
TEST_F(PrincipalsTest, RoleChangingKindIsCreatedAgain)
{
    // The kind of a role cannot be altered, so a change of the AppRole flag leads to a drop and a
    // create, even though the name stays the same.
    const ComPtr<IRole> current = role("readers", "ann\r\nbob", false, "dbo");
    const ComPtr<IRole> next = role("readers", "carl", true, "", "sales");
    // No sub-pairs are added for these parts. The script has to find them in the collections of
    // the two roles themselves: everything the target holds is taken away and everything the
    // source holds is written as new.
    property(current.get(), "MS_Description", "old", "ROLE");
    permission(current.get(), "CREATE TABLE");
    property(next.get(), "MS_Description", "new", "ROLE");
    permission(next.get(), "CREATE VIEW");
    const ComPtr<IBaseCompare> item = newPair(otRole, current.get(), next.get(), fxModifyLeft);
    const QString text = roleScript(item.get());
    // Taking away runs from the parts through the members to the role, building up from the role
    // through the members to the parts, so no statement names a role that is not there. The owner
    // dbo does not return, since the source has no principal.
    EXPECT_SAME_TEXT(
        text,
        crlf(plainHeader("Update", "Role", "readers", "Updating") +
             QStringList{"", "", "exec sp_dropextendedproperty N'MS_Description', 'ROLE', N'readers'", "GO",
                         "REVOKE CREATE TABLE TO [readers]", "GO", "exec sp_droprolemember N'readers', N'ann'", "GO",
                         "", "exec sp_droprolemember N'readers', N'bob'", "GO", "", "DROP ROLE [readers]", "GO", "",
                         ""} +
             passwordBlock(kRoleComment, "N'CREATE APPLICATION ROLE [readers] WITH PASSWORD = N''' + @Password + "
                                         "N''', DEFAULT_SCHEMA = [sales]'") +
             QStringList{"GO", "", "exec sp_addrolemember N'readers', N'carl'", "GO", "",
                         "exec sp_addextendedproperty  N'MS_Description', N'new', 'ROLE', N'readers'", "GO",
                         "GRANT CREATE VIEW TO [readers]", "GO"} +
             plainFooter("Role", "readers", "Updated")));
    EXPECT_TRUE(ok);
    expectPlainForm(text);
    EXPECT_TRUE(reports().isEmpty());
}

// ---- remote service bindings ----

class BindingsTest : public PrincipalsTest
{
protected:
    // The defaults describe a binding owned by dbo with the remote user remote and Anonymous off.
    // Tests change single arguments against it, so each expected statement belongs to one
    // difference.
    ComPtr<IRemoteServiceBinding> binding(const QString &Name, const QString &Service, const QString &Principal = "dbo",
                                          const QString &User = "remote", bool Anonymous = false)
    {
        const ComPtr<IRemoteServiceBinding> b = newObject<IRemoteServiceBinding>(otRemoteServiceBinding);
        b->SetName(Name);
        b->SetOwner("dbo");
        b->SetServiceName(Service);
        b->SetPrincipal(Principal);
        b->SetRemoteUser(User);
        b->SetAnonymous(Anonymous ? com::WordTrue : com::WordFalse);
        labels->set(b, Name);
        return b;
    }
    QString bindingScript(IBaseCompare *Item)
    {
        return script(&TSQL2008Scripter::CreateRemoteServiceBindingScript, Item);
    }
    // Name and User come in already bracketed and Service with its quotes doubled. The guard lines
    // stand before the statement, which is indented by three spaces under them. AUTHORIZATION is
    // fixed to dbo, so this does not fit a binding with another principal.
    static QStringList created(const QString &Name, const QString &Service, const QString &User, const QString &Anon)
    {
        return kGuardLines + QStringList{"   CREATE REMOTE SERVICE BINDING " + Name, "      AUTHORIZATION [dbo]",
                                         "      TO SERVICE N'" + Service + u'\'',
                                         "      WITH USER = " + User + ", ANONYMOUS = " + Anon, "GO"};
    }
    // headerLines is called without the two false arguments that plainHeader passes, so bindings
    // are checked against its default form and not the runner's plain form. That is also why these
    // tests do not call expectPlainForm.
    static QStringList header(const QString &Action, const QString &Name, const QString &Progress)
    {
        return headerLines(Action, "Remote Service Binding", Name, "SalesA",
                           Progress + u' ' + QString(Name).replace("'", "''") + " Remote Service Binding");
    }
    // Done goes into the success message and Verb into the failure message, as in Added and Add.
    // Quotes in the name are doubled because both messages stand in PRINT literals.
    static QStringList footer(const QString &Name, const QString &Done, const QString &Verb)
    {
        const QString printed = QString(Name).replace("'", "''");
        return footerLines(printed + " Remote Service Binding " + Done + " Successfully",
                           "Failed To " + Verb + u' ' + printed + " Remote Service Binding");
    }
};

TEST_F(BindingsTest, AddedAndDropped)
{
    {
        SCOPED_TRACE("added");
        // The name and values hold a quote or a bracket to show the two rules side by side: the
        // name becomes [O'Brien]]s] as an identifier, the service name N'//shop/O''Brien' as a
        // literal.
        const ComPtr<IRemoteServiceBinding> b = binding("O'Brien]s", "//shop/O'Brien", "dbo", "rem]ote", true);
        const ComPtr<IBaseCompare> item = newPair(otRemoteServiceBinding, nullptr, b.get(), fxAddLeft);
        EXPECT_SAME_TEXT(bindingScript(item.get()),
                         crlf(header("Create", "O'Brien]s", "Creating") + QStringList{""} +
                              created("[O'Brien]]s]", "//shop/O''Brien", "[rem]]ote]", "ON") +
                              footer("O'Brien]s", "Added", "Add")));
        EXPECT_TRUE(ok);
    }
    {
        SCOPED_TRACE("dropped");
        const ComPtr<IRemoteServiceBinding> b = binding("shop", "//shop");
        const ComPtr<IBaseCompare> item = newPair(otRemoteServiceBinding, b.get(), nullptr, fxDeleteLeft);
        // The DROP stands without guard lines and without indentation, unlike the CREATE above.
        EXPECT_SAME_TEXT(bindingScript(item.get()),
                         crlf(header("Delete", "shop", "Deleting") +
                              QStringList{"", "DROP REMOTE SERVICE BINDING [shop]", "GO"} +
                              footer("shop", "Deleted", "Delete")));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// A service name differing in letter case re-creates the binding, all of
// the source's parts as added; the changes the pair lists are not written.
TEST_F(BindingsTest, ReCreatedForAnotherServiceName)
{
    const ComPtr<IRemoteServiceBinding> current = binding("shop", "//shop/orders");
    // The remote user changes as well. Since the binding is created again, the new user is
    // expected in the CREATE and not in an ALTER of its own.
    const ComPtr<IRemoteServiceBinding> next = binding("shop", "//Shop/Orders", "dbo", "other");
    const ComPtr<IExtendedProperty> old = property(current.get(), "MS_Description", "old", "REMOTE SERVICE BINDING");
    const ComPtr<IExtendedProperty> now = property(next.get(), "MS_Description", "new", "REMOTE SERVICE BINDING");
    const ComPtr<IBaseCompare> item = newPair(otRemoteServiceBinding, current.get(), next.get(), fxModifyLeft);
    addSubPairs(item.get(), diff::slProperties, {newPair(otDB, old.get(), now.get(), fxModifyLeft)});
    const QString text = bindingScript(item.get());
    // A service name cannot be changed by ALTER REMOTE SERVICE BINDING, which takes a user and the
    // anonymous setting, so the old binding is dropped before the new one is created under the
    // same name.
    EXPECT_SAME_TEXT(text, crlf(header("Update", "shop", "Updating") +
                                QStringList{"", "DROP REMOTE SERVICE BINDING [shop]", "GO", ""} +
                                created("[shop]", "//Shop/Orders", "[other]", "OFF") + QStringList{""} + kGuardLines +
                                QStringList{"   exec sp_addextendedproperty  N'MS_Description', N'new', "
                                            "'REMOTE SERVICE BINDING', N'shop'",
                                            "GO"} +
                                footer("shop", "Updated", "Update")));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(BindingsTest, AlteredBatchByBatch)
{
    // The authorization batch starts without an empty line and the other two with one, so the rows
    // can join them in any combination and still match the script.
    const QStringList authorization =
        kGuardLines + QStringList{"   ALTER AUTHORIZATION ON Remote Service Binding::[shop] TO [Dbo]", "GO"};
    const QStringList user =
        QStringList{""} + kGuardLines + QStringList{"   ALTER REMOTE SERVICE BINDING [shop] WITH USER = [other]", "GO"};
    const QStringList anonymous =
        QStringList{""} + kGuardLines + QStringList{"   ALTER REMOTE SERVICE BINDING [shop] WITH ANONYMOUS = ON", "GO"};
    // Each attribute that differs gets a batch of its own, in the order principal, remote user,
    // Anonymous. The first two rows differ in nothing but the option: dbo against Dbo is no change
    // when letter case is ignored and a change of owner when it is not.
    const struct
    {
        const char *what;
        bool ignoreCase;
        QString principal;
        QString user;
        bool anonymous;
        QStringList statements;
    } rows[] = {
        {"principal in letter case, option set", true, "Dbo", "remote", false, {}},
        {"principal in letter case, option cleared", false, "Dbo", "remote", false, authorization},
        {"remote user, then Anonymous", true, "dbo", "other", true, user + anonymous},
        {"all three", false, "Dbo", "other", true, authorization + user + anonymous},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ignoreCase(row.ignoreCase);
        // The two bindings are temporaries whose own references end with this statement, so the
        // pair must hold references to both until the script has run.
        const ComPtr<IBaseCompare> item =
            newPair(otRemoteServiceBinding, binding("shop", "//shop").get(),
                    binding("shop", "//shop", row.principal, row.user, row.anonymous).get(), fxModifyLeft);
        EXPECT_SAME_TEXT(bindingScript(item.get()), crlf(header("Update", "shop", "Updating") + row.statements +
                                                         footer("shop", "Updated", "Update")));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// ---- schemas ----

class SchemasTest : public PrincipalsTest
{
protected:
    // Principal is the schema's owner as written after AUTHORIZATION; SetOwner receives the
    // schema's own name and plays no part in the expected statements.
    ComPtr<IDBSchema> dbSchema(const QString &Name, const QString &Principal)
    {
        const ComPtr<IDBSchema> s = newObject<IDBSchema>(otSchema);
        s->SetName(Name);
        s->SetOwner(Name);
        s->SetPrincipal(Principal);
        labels->set(s, Name);
        return s;
    }
    QString schemaScript(IBaseCompare *Item) { return script(&TSQL2008Scripter::CreateSchemaScript, Item); }
    // The name goes into the progress text as it is, without the doubling of quotes that the
    // helpers for users and bindings do. A test with a quote in the schema name would have to add
    // that first.
    static QStringList header(const QString &Action, const QString &Name, const QString &Progress)
    {
        return headerLines(Action, "Schema", Name, "SalesA", Progress + u' ' + Name + " Schema");
    }
    static QStringList footer(const QString &Name, const QString &Done, const QString &Verb)
    {
        return footerLines(Name + " Schema " + Done + " Successfully", "Failed To " + Verb + u' ' + Name + " Schema");
    }
};

TEST_F(SchemasTest, AddedDroppedAndChanged)
{
    {
        SCOPED_TRACE("added: CREATE SCHEMA opens its batch");
        const ComPtr<IBaseCompare> item =
            newPair(otSchema, nullptr, dbSchema("sa]les", "dbo").get(), fxAddLeft);
        // CREATE SCHEMA must be the first statement of its batch, so it cannot stand under an if
        // like the other guarded statements. The check of @@ERROR is therefore closed by a GO of
        // its own before it. The header reads Add and Updating here, where bindings have Create
        // and Creating.
        EXPECT_SAME_TEXT(schemaScript(item.get()),
                         crlf(header("Add", "sa]les", "Updating") +
                              QStringList{"", "IF @@ERROR <> 0", "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION", "GO", "",
                                          "CREATE SCHEMA [sa]]les]", "   AUTHORIZATION [dbo]", "GO"} +
                              footer("sa]les", "Added", "Add")));
        EXPECT_TRUE(ok);
    }
    {
        SCOPED_TRACE("dropped");
        const ComPtr<IBaseCompare> item = newPair(otSchema, dbSchema("sales", "dbo").get(), nullptr, fxDeleteLeft);
        EXPECT_SAME_TEXT(schemaScript(item.get()),
                         crlf(header("Delete", "sales", "Deleting") + QStringList{"", "DROP SCHEMA [sales]", "GO"} +
                              footer("sales", "Deleted", "Delete")));
        EXPECT_TRUE(ok);
    }
    {
        SCOPED_TRACE("another principal");
        const ComPtr<IBaseCompare> item =
            newPair(otSchema, dbSchema("sales", "dbo").get(), dbSchema("sales", "ann").get(), fxModifyLeft);
        // A schema's owner can be changed in place, so the objects in it are left alone; the guard
        // lines follow the header without an empty line.
        EXPECT_SAME_TEXT(schemaScript(item.get()),
                         crlf(header("Update", "sales", "Updating") + kGuardLines +
                              QStringList{"   ALTER AUTHORIZATION ON Schema::[sales] TO [ann]", "GO"} +
                              footer("sales", "Updated", "Update")));
        EXPECT_TRUE(ok);
    }
    {
        SCOPED_TRACE("unchanged: header and footer only");
        // The principals dbo and DBO differ in letter case, and with this option set that is no
        // change. The pair is still marked as modified, so header and footer are written around
        // nothing.
        ignoreCase(true);
        const ComPtr<IBaseCompare> item =
            newPair(otSchema, dbSchema("sales", "dbo").get(), dbSchema("sales", "DBO").get(), fxModifyLeft);
        EXPECT_SAME_TEXT(schemaScript(item.get()),
                         crlf(header("Update", "sales", "Updating") + footer("sales", "Updated", "Update")));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// An empty default language, principal or remote user names nothing: its
// clause is left out instead of "[]", which the server refuses, and a
// change to it writes no statement.
TEST_F(BindingsTest, EmptyNamesLeaveTheirClauseOut)
{
    using L = LoginSpec;
    using U = UserSpec;
    // This test needs binding(), so it belongs to BindingsTest, where the schema builder of
    // SchemasTest is out of reach; hence a small one of its own.
    const auto schema = [&](const QString &Principal) {
        const ComPtr<IDBSchema> s = newObject<IDBSchema>(otSchema);
        s->SetName("sales");
        s->SetOwner("sales");
        s->SetPrincipal(Principal);
        return s;
    };
    // The helpers take raw pointers. In the rows the temporaries live until the end of the whole
    // expression, which includes the script call, so nothing is released while it is still being
    // read.
    const auto added = [](com::IDispatch *Object, int Type) { return newPair(Type, nullptr, Object, fxAddLeft); };
    const auto changed = [](com::IDispatch *From, com::IDispatch *To, int Type) {
        return newPair(Type, From, To, fxModifyLeft);
    };
    // Here parts of the text are looked for instead of comparing all of it. A row with an empty
    // list of wanted parts asks just that the clause is missing.
    const struct
    {
        const char *what;
        // Kept as a function and not as a finished text, so that the script runs inside the loop
        // and ok holds the answer of the row being checked.
        std::function<QString()> script;
        // Some parts reach across a line break, as in the service name followed by WITH ANONYMOUS
        // = OFF. They prove that the lines around the missing clause close up and that no comma or
        // empty line is left behind.
        QStringList present;
        QStringList absent;
    } rows[] = {
        {"SQL Server login without a language",
         [&] { return userScript(added(user(U{}, L{.name = "app", .language = ""}).get(), otUser).get()); },
         {"WITH PASSWORD = N''' + @Password + N''', CHECK_EXPIRATION = OFF, CHECK_POLICY = ON')"},
         {"DEFAULT_LANGUAGE"}},
        {"Windows login without a language",
         [&] {
             return userScript(
                 added(user(U{.type = 1}, L{.name = "DOM\\ann", .type = 1, .language = ""}).get(), otUser).get());
         },
         {"   CREATE LOGIN [DOM\\ann] FROM WINDOWS\r\n"},
         {"DEFAULT_LANGUAGE"}},
        {"login's language taken away",
         [&] {
             return userScript(changed(user(U{}, L{.name = "app"}).get(),
                                       user(U{}, L{.name = "app", .language = "", .policy = false}).get(), otUser)
                                   .get());
         },
         {"ALTER LOGIN [app] WITH CHECK_POLICY = OFF"},
         {"DEFAULT_LANGUAGE"}},
        {"binding without principal and remote user",
         [&] { return bindingScript(added(binding("shop", "//shop", "", "").get(), otRemoteServiceBinding).get()); },
         {"      TO SERVICE N'//shop'\r\n      WITH ANONYMOUS = OFF\r\nGO"},
         {"AUTHORIZATION", "USER"}},
        {"binding's principal and remote user taken away",
         [&] {
             return bindingScript(changed(binding("shop", "//shop").get(), binding("shop", "//shop", "", "").get(),
                                          otRemoteServiceBinding)
                                      .get());
         },
         {},
         {"AUTHORIZATION", "USER"}},
        {"schema without principal",
         [&] { return script(&TSQL2008Scripter::CreateSchemaScript, added(schema("").get(), otSchema).get()); },
         {"CREATE SCHEMA [sales]\r\nGO"},
         {"AUTHORIZATION"}},
        {"schema's principal taken away",
         [&] {
             return script(&TSQL2008Scripter::CreateSchemaScript,
                           changed(schema("dbo").get(), schema("").get(), otSchema).get());
         },
         {},
         {"AUTHORIZATION"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Must come before the check of ok, which this call sets.
        const QString text = row.script();
        EXPECT_TRUE(ok);
        // Applies to every row: an empty name put through the bracketing would show up as [],
        // whichever clause it came from.
        EXPECT_FALSE(text.contains("[]")) << text.toStdString();
        for (const QString &wanted : row.present)
            EXPECT_TRUE(text.contains(wanted)) << text.toStdString();
        for (const QString &unwanted : row.absent)
            EXPECT_FALSE(text.contains(unwanted)) << text.toStdString();
    }
    EXPECT_TRUE(reports().isEmpty());
}

} // namespace
} // namespace tamzo::script::testing
