// The readers of database users (with the server logins they are mapped
// to) and of database and application roles.
//
// No password is read from the server. A SQL Server login and an
// application role get a new random password from their object
// (GeneratePassword), which the scripters take from its Password; the
// definition shown, compared and saved carries the clause masked
// ("PASSWORD = N'********'"), so that it neither shows a secret nor
// differs from one load to the next.

#include "sql2005load.h"

#include "catalogtexts.h"
#include "texthelpers.h"

namespace tamzo::load {

namespace {

// Holds the complete Unicode literal, prefix and quotes included, so it is appended straight after
// "PASSWORD = " and must not go through QuoteStr.
const QString MaskedPassword = QStringLiteral("N'********'");

// The user and login kinds by the first letter of a principal's type: S
// 0, U 1, G 2, C 3, K 4; -1 for any other.
int principalKind(const QString &type)
{
    // The position of a letter is the value stored as LoginType and UserType, and the switch and
    // the kind tests in userDefinition depend on it. Type "G" gives 2, the Windows branch there;
    // reordering the letters would script principals with the wrong clause.
    static const QString letters = QStringLiteral("SUGCK");
    // The empty test comes first because type[0] needs at least one character. A letter outside
    // the list, such as "R", comes back from indexOf as -1.
    return type.isEmpty() ? -1 : int(letters.indexOf(type[0]));
}

// The login of a user from the current login row.
void fillLogin(const data::Rows &row, ILogin *login)
{
    // Columns are read by their position in the select list of loginSql in LoadUsers, so both must
    // change together. Column 1, the sid, is selected but not read here.
    login->SetID(intAt(row, 0));
    login->SetName(textAt(row, 2));
    setModifiedAt(row, 3, login);
    // An unknown kind leaves LoginType as the object already has it, so -1 is never stored.
    if (const int kind = principalKind(textAt(row, 4)); kind >= 0)
        login->SetLoginType(kind);
    // The nullable columns are set only when they hold a value; a null leaves what the login
    // object already has.
    if (!nullAt(row, 5))
        login->SetLanguage(textAt(row, 5));
    login->SetDisabled(flagAt(row, 6));
    if (!nullAt(row, 7))
        login->SetCertificate(textAt(row, 7));
    if (!nullAt(row, 8))
        login->SetAsymmetricKey(textAt(row, 8));
    if (!nullAt(row, 9))
        login->SetCredentialID(intAt(row, 9));
    if (!nullAt(row, 10))
        login->SetCredential(textAt(row, 10));
    if (!nullAt(row, 11))
        login->SetCredentialIdentity(textAt(row, 11));
    // The two policy flags come from sys.sql_logins through an outer join, so they are null for
    // Windows, certificate and key logins.
    if (!nullAt(row, 12))
        login->SetPolicyChecked(flagAt(row, 12));
    if (!nullAt(row, 13))
        login->SetExpirationChecked(flagAt(row, 13));
}

// The script of a user: its login's credential, the login, the user.
QString userDefinition(IUser *user, ILogin *login)
{
    QString text;
    const QString loginName = login->Name();
    // The credential has to come before the login, because the CREDENTIAL clause of CREATE LOGIN
    // below refers to it by name. GO ends the batch, so the credential exists when the login's
    // batch runs.
    if (!login->Credential().isEmpty())
        text += QStringLiteral("if not exists(select * from sys.credentials where name = N'") +
                QuoteStr(login->Credential()) + QStringLiteral("')") + CRLF + QStringLiteral("   CREATE CREDENTIAL ") +
                QuoteName(login->Credential()) + QStringLiteral(" WITH IDENTITY = N'") +
                QuoteStr(login->CredentialIdentity()) + u'\'' + CRLF + QStringLiteral("GO") + CRLF + CRLF;
    if (!loginName.isEmpty()) {
        // The name is written twice in two forms: QuoteStr for the string literal in the test,
        // QuoteName for the identifier in CREATE LOGIN. Swapping them would break names that
        // contain quotes or brackets.
        text += QStringLiteral("if not exists (select * from sys.server_principals where name = N'") +
                QuoteStr(loginName) + QStringLiteral("')");
        // Starts with a line break, so each branch of the switch can append it directly after the
        // "if not exists" line or after the remark of the SQL login.
        const QString create = CRLF + QStringLiteral("   CREATE LOGIN ") + QuoteName(loginName);
        switch (login->LoginType()) {
        case 0:
            // Building the definition also changes the login: the password is generated here,
            // while the text gets only the mask. Calling userDefinition again for the same login
            // therefore asks for another password.
            login->GeneratePassword();
            // The remark stands between the IF and its CREATE LOGIN. Transact-SQL skips comments,
            // so the IF still governs the statement after it.
            text += CRLF + QStringLiteral("   /* For security reasons the login is created with a random password. */") +
                    create + QStringLiteral(" WITH PASSWORD = ") + MaskedPassword +
                    QStringLiteral(", DEFAULT_LANGUAGE = ") + QuoteName(login->Language()) +
                    QStringLiteral(", CHECK_EXPIRATION = ") + onOff(login->ExpirationChecked()) +
                    QStringLiteral(", CHECK_POLICY = ") + onOff(login->PolicyChecked());
            if (!login->Credential().isEmpty())
                text += QStringLiteral(", CREDENTIAL = ") + QuoteName(login->Credential());
            break;
        case 1:
        case 2:
            // Windows users (1) and groups (2) share one form. They have no password or policy
            // clauses, since Windows keeps those.
            text += create + QStringLiteral(" FROM WINDOWS WITH DEFAULT_LANGUAGE = ") + QuoteName(login->Language());
            break;
        case 3:
            text += create + QStringLiteral(" FROM CERTIFICATE ") + QuoteName(login->Certificate());
            break;
        case 4:
            text += create + QStringLiteral(" FROM ASYMMETRIC KEY ") + QuoteName(login->AsymmetricKey());
            break;
        default:
            break;
        }
        text += CRLF + QStringLiteral("GO") + CRLF + CRLF;
    }
    const QString name = QuoteName(user->Name());
    const int kind = user->UserType();
    // A certificate user is scripted by its certificate only when no login was found for it. With
    // a login it passes this test and the next and ends in FOR LOGIN below. The early return also
    // skips DEFAULT_SCHEMA, which this form of CREATE USER does not take.
    if (kind == 3 && loginName.isEmpty())
        return text + QStringLiteral("CREATE USER ") + name + QStringLiteral(" FOR CERTIFICATE ") +
               QuoteName(user->Certificate()) + CRLF + QStringLiteral("GO");
    if (kind == 4 && loginName.isEmpty())
        return text + QStringLiteral("CREATE USER ") + name + QStringLiteral(" FOR ASYMMETRIC KEY ") +
               QuoteName(user->AsymmetricKey()) + CRLF + QStringLiteral("GO");
    // Outside 0 to 4 there is no CREATE USER form to choose, so the result is just the credential
    // and login text gathered so far, which may be empty.
    if (kind < 0 || kind > 4)
        return text;
    // Reached by kinds 0 to 2, and by 3 and 4 that have a login. A kind 0 user with an empty login
    // name gets WITHOUT LOGIN; the same user mapped to a login gets FOR LOGIN and that login's
    // name.
    text += QStringLiteral("CREATE USER ") + name + u' ' +
            (loginName.isEmpty() ? QStringLiteral("WITHOUT LOGIN") : QStringLiteral("FOR LOGIN ") + QuoteName(loginName));
    if (!user->DefaultSchema().isEmpty())
        text += QStringLiteral(" WITH DEFAULT_SCHEMA = ") + QuoteName(user->DefaultSchema());
    return text + CRLF + QStringLiteral("GO");
}

} // namespace

// ---- users ----------------------------------------------------------------------------------

bool TSQL2005Load::LoadUsers()
{
    return runReader({40, "Locating Users", "Error in LoadUsers: ", -150}, [this] {
        const bool system = systemObjects();
        // The logins first, whole: the connection serves one open reader.
        Q->Close();
        // The outer joins keep logins that have no certificate, key or credential. Server roles
        // (type R) are left out, and the order by principal_id is what the merge with the users
        // relies on.
        const QStringList loginSql{"Select l.principal_id, l.sid, l.name, l.modify_date,",
                                   "l.type, l.default_language_name, l.is_disabled,",
                                   "c.name As Certificate, ak.name As AsymmetricKey,",
                                   "cr.credential_id, cr.name as credential_name, cr.credential_identity,",
                                   "sl.is_policy_checked, sl.is_expiration_checked",
                                   "From sys.server_principals l WITH (NOLOCK)",
                                   "Left Outer Join sys.sql_logins sl WITH (NOLOCK)",
                                   "On l.principal_id = sl.principal_id",
                                   "Left Outer Join master.sys.certificates c WITH (NOLOCK)",
                                   "On l.sid = c.sid",
                                   "Left Outer Join master.sys.asymmetric_keys ak WITH (NOLOCK)",
                                   "On l.sid = ak.sid",
                                   "Left Outer Join master.sys.credentials cr WITH (NOLOCK)",
                                   "On l.credential_id = cr.credential_id",
                                   "Where l.type != N'R'",
                                   "Order By l.principal_id"};
        data::Recordset loginRows = wholeQuery(*DB, loginSql, intOption(QStringLiteral("CommandTimeout")));
        // Walks the login rows in step with the user rows instead of searching them for each user.
        // This works only while both queries rise by login id: principal_id there, the login
        // column here.
        OwnerMerge logins(loginRows, 0, -1);

        // suser_id(suser_sname(sid)) turns the sid of the user into a server principal id. It is
        // null when the sid belongs to no login, and such a user keeps an empty login below.
        QStringList sql{"Select u.principal_id, suser_id(suser_sname(u.sid)) as login, u.name, u.modify_date,"};
        // Both variants yield one column in the same place, so the column numbers in the loop hold
        // whether or not system objects are loaded.
        sql << (system ? "CAST(Case When u.principal_id < 5 Or u.principal_id in (16382, 16383) Then 1 Else 0 End As "
                         "bit) As IsSystemObject,"
                       : "CAST(0 As bit) As IsSystemObject,");
        // Access counts as given when the CO permission has state G or W. A denied permission, or
        // no such row at all because of the outer join, gives 0.
        sql << "CAST(Case dp.state When N'G' Then 1 When 'W' Then 1 Else 0 End As bit) As HasDBAccess,"
            << "u.type, c.name As Certificate, ak.name As AsymmetricKey, u.default_schema_name"
            << "From sys.database_principals u WITH (NOLOCK)"
            << "Left Outer Join sys.database_permissions dp WITH (NOLOCK)"
            << "On u.principal_id = dp.grantee_principal_id And dp.type = N'CO'"
            << "Left Outer Join sys.certificates c WITH (NOLOCK)"
            << "On u.sid = c.sid"
            << "Left Outer Join sys.asymmetric_keys ak WITH (NOLOCK)"
            << "On u.sid = ak.sid"
            << "Where u.type in (N'S', N'U', N'G', N'C', N'K')";
        // Principal 1 is kept even without system objects; 2, 3, 4, 16382 and 16383 are dropped.
        // The text starts with And because it extends the Where clause just above.
        if (!system)
            sql << "And Not ((u.principal_id > 1 and u.principal_id < 5) Or u.principal_id in (16382, 16383))";
        // Sorting by login first serves the merge; the name only settles the order of users with
        // the same login value, such as those with null.
        sql << "Order By login, u.name";
        data::Rows &rows = openQuery(sql);

        const QString loading = QStringLiteral("Loading Users");
        const com::ComPtr<IObjectList> users = rootList(&ISchema::Users);
        int n = 1;
        for (; !rows.eof(); rows.moveNext()) {
            // Polled before each user is built, with n as the running number of the row starting
            // at 1. Users added before a cancel stay in the list.
            if (cancelledAt(loading, n, Users))
                return false;
            ++n;
            const com::ComPtr<ISQLUser> user = CoSQLUser::Create();
            user->Initialise(FEvents.get(), FOptions.get());
            user->SetID(intAt(rows, 0));
            user->SetName(textAt(rows, 2));
            setModifiedAt(rows, 3, user.get());
            user->SetSystemObject(flagAt(rows, 4));
            user->SetHasDBAccess(flagAt(rows, 5));
            if (const int kind = principalKind(textAt(rows, 6)); kind >= 0)
                user->SetUserType(kind);
            if (!nullAt(rows, 7))
                user->SetCertificate(textAt(rows, 7));
            if (!nullAt(rows, 8))
                user->SetAsymmetricKey(textAt(rows, 8));
            if (!nullAt(rows, 9))
                user->SetDefaultSchema(textAt(rows, 9));

            // The login object is obtained from the user itself and filled in place, so there is
            // nothing to assign back.
            const com::ComPtr<ILogin> login = user->Login();
            if (!nullAt(rows, 1)) {
                const int loginId = intAt(rows, 1);
                // Moves the login rows forward to this id. The id may still be missing from them,
                // for example when the login is not visible to the connection, hence the at() test
                // before filling.
                logins.skipTo(loginId, 0);
                if (logins.at(loginId, 0))
                    fillLogin(logins.rows(), login.get());
            }
            // Once a login is known the user is described by that login alone, so its own
            // certificate and key are cleared. This has to follow fillLogin, which sets the name
            // tested here.
            if (!login->Name().isEmpty()) {
                user->SetCertificate(QString());
                user->SetAsymmetricKey(QString());
            }
            // Must come after all the setters above, because the text is built from the properties
            // of both objects.
            user->SetDefinition(userDefinition(user.get(), login.get()));
            addTo(users.get(), user.get());
        }
        return true;
    });
}

// ---- roles ----------------------------------------------------------------------------------

bool TSQL2005Load::LoadRoles()
{
    return runReader({41, "Locating Roles", "Error in LoadRoles: ", -150}, [this] {
        // Yields one row for each member of a role, and a single row with a null user_name for a
        // role without members. The order by principal_id keeps the rows of one role together,
        // which the loop needs.
        QStringList sql{"Select r.principal_id, r.name, User_Name(r.owning_principal_id) as owner_name,",
                        "r.modify_date, r.type, r.default_schema_name, r.is_fixed_role, u.name as user_name",
                        "From sys.database_principals r WITH (NOLOCK)",
                        "Left Outer Join sys.database_role_members rm WITH (NOLOCK)",
                        "On r.principal_id = rm.role_principal_id",
                        "Left Outer Join sys.database_principals u WITH (NOLOCK)",
                        "On rm.member_principal_id = u.principal_id"};
        // Added before Where, so the condition belongs to the join and not to the row filter. A
        // role whose members are all system users is still returned, only without their names.
        if (!systemObjects())
            sql << "And Not ((u.principal_id > 1 and u.principal_id < 5) Or u.principal_id in (16382, 16383))";
        sql << "Where r.type in (N'R', N'A')"
            << "Order By r.principal_id";
        data::Rows &rows = openQuery(sql);

        const QString loading = QStringLiteral("Loading Roles");
        const com::ComPtr<IObjectList> roles = rootList(&ISchema::Roles);
        com::ComPtr<ISQLRole> role;
        int lastId = -1;
        int n = 1;
        for (; !rows.eof(); rows.moveNext()) {
            if (cancelledAt(loading, n, Roles))
                return false;
            const bool member = !nullAt(rows, 7) && !textAt(rows, 7).isEmpty();
            // A repeated id means a further member of the role built last. For role 7 with members
            // a and b, the first row creates the role with Users "a" and the second makes it "a",
            // line break, "b". The test of role guards the first row, when nothing has been built
            // yet.
            if (role && intAt(rows, 0) == lastId) {
                if (member)
                    role->SetUsers(role->Users() + CRLF + QuoteStr(textAt(rows, 7)));
                continue;
            }
            // Counts roles, not rows, because continuation rows leave the loop body above; the
            // progress number stands still while members are gathered.
            ++n;
            role = CoSQLRole::Create();
            role->Initialise(FEvents.get(), FOptions.get());
            role->SetID(intAt(rows, 0));
            role->SetName(textAt(rows, 1));
            if (!nullAt(rows, 2))
                role->SetPrincipal(textAt(rows, 2));
            setModifiedAt(rows, 3, role.get());
            role->SetAppRole(textAt(rows, 4).startsWith(u'A') ? com::WordTrue : com::WordFalse);
            if (!nullAt(rows, 5))
                role->SetDefaultSchema(textAt(rows, 5));
            // "public" is tested by name because the server does not flag it as a fixed role.
            role->SetSystemObject(rows.value(6).toBool() || role->Name() == QLatin1String("public") ? com::WordTrue
                                                                                                    : com::WordFalse);
            const QString name = QuoteName(role->Name());
            QString definition;
            // The two statements take different clauses: an application role has a password and
            // default schema but no AUTHORIZATION, a database role the reverse. The owner of an
            // application role therefore stays in Principal and out of the definition.
            if (role->AppRole()) {
                role->GeneratePassword();
                definition = QStringLiteral("CREATE APPLICATION ROLE ") + name + QStringLiteral(" WITH PASSWORD = ") +
                             MaskedPassword;
                if (!role->DefaultSchema().isEmpty())
                    definition += QStringLiteral(", DEFAULT_SCHEMA = ") + QuoteName(role->DefaultSchema());
            } else {
                definition = QStringLiteral("CREATE ROLE ") + name;
                if (!role->Principal().isEmpty())
                    definition += QStringLiteral(" AUTHORIZATION ") + QuoteName(role->Principal());
            }
            role->SetDefinition(definition + CRLF + QStringLiteral("GO"));
            // Members are kept in Users only and are not part of the definition, so a change of
            // membership does not change the definition text.
            if (member)
                role->SetUsers(QuoteStr(textAt(rows, 7)));
            addTo(roles.get(), role.get());
            // Remembered for the grouping test on the next row; without it each further member
            // would create the role again.
            lastId = role->ID();
        }
        // A last poll after the final row, so a cancel that arrives late still makes the reader
        // return false.
        return !cancelled(loading, Roles, Roles, -1);
    });
}

} // namespace tamzo::load
