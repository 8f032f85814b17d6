// Database principals and schemas: users together with the server logins
// they are mapped to, database and application roles with their members,
// remote service bindings and database schemas.
//
// Users and roles run without transaction: their header and footer have
// neither the transaction nor the SET batches, and no statement stands
// under the transaction guard (the runner sends such a script batch by
// batch, between its start PRINT and its success PRINT). Their added and
// dropped forms follow the per-object frame; a change takes its own way.
// A user or role that a change would drop and make again while it owns a
// schema or an object is left as it is (a comment and a warning): SQL
// Server cannot drop it then. Bindings and schemas are kinds on the frame.
//
// No script holds a password: a SQL Server login or an application role
// is created with a password the server makes when the script runs
// (randomPasswordBlock); an administrator sets the real one.

#include "inuse.h"
#include "objectframe.h"
#include "principalpieces.h"
#include "sql2008helpers.h"

#include "texthelpers.h"

#include <QStringList>

namespace tamzo::script {

namespace {

// An object a writer cannot do without; raises when it is missing.
template <class T>
T *required(T *Object, const char *What)
{
    if (!Object)
        throw com::ComError(com::E_Pointer, QStringLiteral("No ") + QLatin1StringView(What));
    return Object;
}

// ---- users and their logins ----

// The credential of Login when it names one, created unless the server
// has it; else nothing.
QString credentialBlock(ILogin *Login)
{
    const QString credential = Login->Credential();
    if (credential.isEmpty())
        return {};
    return line(QStringLiteral("if not exists(select * from sys.credentials where name = ") +
                nationalLiteral(credential) + u')') +
           line(QStringLiteral("   CREATE CREDENTIAL ") + QuoteName(credential) + QStringLiteral(" WITH IDENTITY = ") +
                nationalLiteral(Login->CredentialIdentity())) +
           kGoLine + CrLf;
}

// What follows "CREATE LOGIN [name]" for each login type but the SQL
// Server login (type 0, created with a password): the source, then the
// clause of the value (left out when the value is empty).
struct LoginSource
{
    int type;
    const char *source;
    const char *clause;
    QString (ILogin::*value)();
};
constexpr LoginSource kLoginSources[] = {
    {1, " FROM WINDOWS", " WITH DEFAULT_LANGUAGE = ", &ILogin::Language},
    {2, " FROM WINDOWS", " WITH DEFAULT_LANGUAGE = ", &ILogin::Language},
    {3, " FROM CERTIFICATE", " ", &ILogin::Certificate},
    {4, " FROM ASYMMETRIC KEY", " ", &ILogin::AsymmetricKey},
};

// Login created unless the server has it (Login has a name), by its type;
// a type of no other kind gets the test line alone.
QString loginCreation(ILogin *Login)
{
    const QString name = Login->Name();
    const QString create = QStringLiteral("CREATE LOGIN ") + QuoteName(name);
    QString text = line(QStringLiteral("if not exists (select * from sys.server_principals where name = ") +
                        nationalLiteral(name) + u')');
    if (Login->LoginType() == 0) {
        QString rest = namedClause(QStringLiteral(", DEFAULT_LANGUAGE = "), Login->Language()) +
                       QStringLiteral(", CHECK_EXPIRATION = ") + onOff(Login->ExpirationChecked()) +
                       QStringLiteral(", CHECK_POLICY = ") + onOff(Login->PolicyChecked());
        if (!Login->Credential().isEmpty())
            rest += QStringLiteral(", CREDENTIAL = ") + QuoteName(Login->Credential());
        text += randomPasswordBlock(kLoginPasswordComment, create + QStringLiteral(" WITH PASSWORD = "), rest);
    } else {
        for (const LoginSource &source : kLoginSources)
            if (source.type == Login->LoginType())
                text += line(QStringLiteral("   ") + create + QLatin1StringView(source.source) +
                             namedClause(QLatin1StringView(source.clause), (Login->*source.value)()));
    }
    return text + kGoLine + CrLf;
}

// The login creation when Login has a name; else nothing.
QString namedLoginCreation(ILogin *Login)
{
    return Login->Name().isEmpty() ? QString() : loginCreation(Login);
}

// User created for Login, by the user's type; nothing for a type of no
// other kind.
QString userCreation(IUser *User, ILogin *Login)
{
    const QString create = QStringLiteral("CREATE USER ") + QuoteName(User->Name());
    const int type = User->UserType();
    const bool withLogin = !Login->Name().isEmpty();
    if (type < 0 || type > 4)
        return {};
    if (!withLogin && type == 3)
        return batch(create + QStringLiteral(" FOR CERTIFICATE ") + QuoteName(User->Certificate()));
    if (!withLogin && type == 4)
        return batch(create + QStringLiteral(" FOR ASYMMETRIC KEY ") + QuoteName(User->AsymmetricKey()));
    QString statement = create + (withLogin ? QStringLiteral(" FOR LOGIN ") + QuoteName(Login->Name())
                                            : QStringLiteral(" WITHOUT LOGIN"));
    if (!User->DefaultSchema().isEmpty())
        statement += QStringLiteral(" WITH DEFAULT_SCHEMA = ") + QuoteName(User->DefaultSchema());
    return batch(statement);
}

// The test line before a change of the login named Name.
QString loginExists(const QString &Name)
{
    return line(QStringLiteral("if exists (select * from master.dbo.syslogins where loginname = ") +
                nationalLiteral(Name) + u')');
}

// The statements that bring the target's login T in line with the
// source's S in place (changed options, then the disabled flag), without
// a batch end; empty when nothing is to change. Credentials and languages
// compared by the name rule.
QString loginAlteration(const FrameCall &Call, ILogin *T, ILogin *S)
{
    QString text;
    const bool credentialChanged = !Call.sameUnderOption(T->Credential(), S->Credential());
    if (!S->Credential().isEmpty() && credentialChanged)
        text += credentialBlock(S);
    QStringList options;
    // A language taken away cannot be set to none: the login keeps its own.
    if (!Call.sameUnderOption(T->Language(), S->Language()) && !S->Language().isEmpty())
        options << QStringLiteral("DEFAULT_LANGUAGE = ") + QuoteName(S->Language());
    if (T->ExpirationChecked() != S->ExpirationChecked())
        options << QStringLiteral("CHECK_EXPIRATION = ") + onOff(S->ExpirationChecked());
    if (T->PolicyChecked() != S->PolicyChecked())
        options << QStringLiteral("CHECK_POLICY = ") + onOff(S->PolicyChecked());
    if (credentialChanged)
        options << (S->Credential().isEmpty() ? QStringLiteral("NO CREDENTIAL")
                                               : QStringLiteral("CREDENTIAL = ") + QuoteName(S->Credential()));
    const QString alter = QStringLiteral("   ALTER LOGIN ") + QuoteName(S->Name());
    if (!options.isEmpty())
        text += loginExists(S->Name()) + line(alter + QStringLiteral(" WITH ") + options.join(QStringLiteral(", ")));
    if (T->Disabled() != S->Disabled()) {
        if (!options.isEmpty())
            text += CrLf;
        text += loginExists(S->Name()) +
                line(alter + (S->Disabled() ? QStringLiteral(" DISABLE") : QStringLiteral(" ENABLE")));
    }
    return text;
}

QString dropUser(IUser *User)
{
    return QStringLiteral("DROP USER ") + QuoteName(User->Name());
}

bool createUser(FrameCall &Call, IUser *Obj, IUser *Source)
{
    const com::ComPtr<ILogin> login = loginOf(Source, Call.Converter);
    if (!login)
        return false;
    Call.Script += credentialBlock(login.get()) + namedLoginCreation(login.get()) + userCreation(Obj, login.get());
    return true;
}

// Users and roles: a script without transaction, its parts' work lists of
// kinds 5 (properties) and 4 (permissions).
constexpr FrameShape plainShape(const char *Kind, std::span<const InPlaceStep> Steps = kPartsInPlace)
{
    return {.kind = Kind,
            .name = NameForm::Name,
            .transaction = false,
            .setOptions = false,
            .guard = GuardForm::None,
            .propertyListKind = 5,
            .permissionListKind = 4,
            .inPlace = Steps};
}

// A changed user or role: what goes before its own statements (with the
// target's converter) and what after (with the source's).
constexpr InPlaceStep kDroppedParts[] = {
    {PartStep::DeletedProperties},
    {PartStep::DeletedPermissions, Securable::Current},
};
constexpr InPlaceStep kAddedParts[] = {
    {PartStep::AddedProperties},
    {PartStep::ModifiedProperties},
    {PartStep::AddedPermissions, Securable::New},
};

constexpr FrameShape kUserShape = plainShape("User");
constexpr FrameShape kUserDropped = plainShape("User", kDroppedParts);
constexpr FrameShape kUserAdded = plainShape("User", kAddedParts);

constexpr ObjectFrame<IUser> kUser{
    .shape = kUserShape,
    .create = &createUser,
    .drop = &dropUser,
};

// ---- roles ----

// The statement that creates Role, its lines ended.
QString roleCreation(IRole *Role)
{
    const QString name = QuoteName(Role->Name());
    if (Role->AppRole()) {
        const QString schema = Role->DefaultSchema();
        return randomPasswordBlock(
            kRolePasswordComment,
            QStringLiteral("CREATE APPLICATION ROLE ") + name + QStringLiteral(" WITH PASSWORD = "),
            schema.isEmpty() ? QString() : QStringLiteral(", DEFAULT_SCHEMA = ") + QuoteName(schema));
    }
    QString statement = QStringLiteral("CREATE ROLE ") + name;
    if (!Role->Principal().isEmpty())
        statement += QStringLiteral(" AUTHORIZATION ") + QuoteName(Role->Principal());
    return line(statement);
}

// After the frame's empty line: the create statement, then each member
// added after an empty line.
bool createRole(FrameCall &Call, IRole *Obj, IRole *)
{
    Call.Script += roleCreation(Obj) + kGoLine + memberAdditions(Obj);
    return true;
}

// Each member dropped (each batch followed by an empty line), then the
// role, without its last line end.
QString dropRole(IRole *Obj)
{
    return memberDrops(Obj) + (Obj->AppRole() ? QStringLiteral("DROP APPLICATION ROLE ") : QStringLiteral("DROP ROLE ")) +
           QuoteName(Obj->Name());
}

constexpr FrameShape kRoleShape = plainShape("Role");
constexpr FrameShape kRoleDropped = plainShape("Role", kDroppedParts);
constexpr FrameShape kRoleAdded = plainShape("Role", kAddedParts);

constexpr ObjectFrame<IRole> kRole{
    .shape = kRoleShape,
    .create = &createRole,
    .drop = &dropRole,
};

// ---- remote service bindings ----

bool createBinding(FrameCall &Call, IRemoteServiceBinding *Obj, IRemoteServiceBinding *)
{
    Call.Script += line(QStringLiteral("   CREATE REMOTE SERVICE BINDING ") + QuoteName(Obj->Name())) +
                   (Obj->Principal().isEmpty()
                        ? QString()
                        : line(QStringLiteral("      AUTHORIZATION ") + QuoteName(Obj->Principal()))) +
                   line(QStringLiteral("      TO SERVICE ") + nationalLiteral(Obj->ServiceName())) +
                   batch(QStringLiteral("      WITH ") + namedClause(QStringLiteral("USER = "), Obj->RemoteUser()) +
                         (Obj->RemoteUser().isEmpty() ? QString() : QStringLiteral(", ")) +
                         QStringLiteral("ANONYMOUS = ") + onOff(Obj->Anonymous()));
    return true;
}

QString dropBinding(IRemoteServiceBinding *Obj)
{
    return QStringLiteral("DROP REMOTE SERVICE BINDING ") + QuoteName(Obj->Name());
}

// Letter case counts.
bool bindingMoved(FrameCall &, IRemoteServiceBinding *Current, IRemoteServiceBinding *New)
{
    return Current->ServiceName() != New->ServiceName();
}

// The principal (by the name rule), the remote user and the Anonymous
// flag, each changed in its own guarded batch.
bool alterBinding(FrameCall &Call, IRemoteServiceBinding *Current, IRemoteServiceBinding *New)
{
    if (!Call.sameUnderOption(Current->Principal(), New->Principal()))
        Call.Script += alterAuthorizationBatch("Remote Service Binding", Current->Name(), New->Principal());
    const QString alter = QStringLiteral("   ALTER REMOTE SERVICE BINDING ") + QuoteName(Current->Name());
    if (Current->RemoteUser() != New->RemoteUser() && !New->RemoteUser().isEmpty())
        Call.Script += guardAfterEmptyLine() + batch(alter + QStringLiteral(" WITH USER = ") +
                                                     QuoteName(New->RemoteUser()));
    if (Current->Anonymous() != New->Anonymous())
        Call.Script += guardAfterEmptyLine() + batch(alter + QStringLiteral(" WITH ANONYMOUS = ") +
                                                     onOff(New->Anonymous()));
    return true;
}

// Dropped parts, the kind's statements, then added and changed parts; the
// permissions on Current's owner and name.
constexpr InPlaceStep kAlterBetweenParts[] = {
    {PartStep::DeletedProperties},
    {PartStep::DeletedPermissions, Securable::Current},
    {PartStep::Statements},
    {PartStep::AddedProperties},
    {PartStep::ModifiedProperties},
    {PartStep::AddedPermissions, Securable::Current},
};

constexpr ObjectFrame<IRemoteServiceBinding> kBinding{
    .shape = {.kind = "Remote Service Binding", .name = NameForm::Name, .inPlace = kAlterBetweenParts},
    .create = &createBinding,
    .drop = &dropBinding,
    .recreate = &bindingMoved,
    .alter = &alterBinding,
};

// ---- database schemas ----

// CREATE SCHEMA opens its batch: it follows the guard without its test.
bool createSchema(FrameCall &Call, IDBSchema *Obj, IDBSchema *)
{
    if (Obj->Principal().isEmpty())
        Call.Script += batch(QStringLiteral("CREATE SCHEMA ") + QuoteName(Obj->Name()));
    else
        Call.Script += line(QStringLiteral("CREATE SCHEMA ") + QuoteName(Obj->Name())) +
                       batch(QStringLiteral("   AUTHORIZATION ") + QuoteName(Obj->Principal()));
    return true;
}

QString dropSchema(IDBSchema *Obj)
{
    return QStringLiteral("DROP SCHEMA ") + QuoteName(Obj->Name());
}

bool alterSchema(FrameCall &Call, IDBSchema *Current, IDBSchema *New)
{
    if (!Call.sameUnderOption(Current->Principal(), New->Principal()))
        Call.Script += alterAuthorizationBatch("Schema", Current->Name(), New->Principal());
    return true;
}

// Never dropped: changed in place only. The header's action "Add" has
// always been so (its progress line says "Updating").
constexpr ObjectFrame<IDBSchema> kSchema{
    .shape = {.kind = "Schema",
              .createAction = "Add",
              .name = NameForm::Name,
              .guard = GuardForm::WithoutTest,
              .workListsFirst = true,
              .inPlace = kAlterBetweenParts},
    .create = &createSchema,
    .drop = &dropSchema,
    .alter = &alterSchema,
};

} // namespace

// ---- users ----------------------------------------------------------------------------------

quint8 TSQL2008Scripter::CheckLogin(ILogin *T, ILogin *S)
{
    quint8 status = 0;
    if (T->Language() != S->Language() || T->Disabled() != S->Disabled() || T->Credential() != S->Credential() ||
        T->PolicyChecked() != S->PolicyChecked() || T->ExpirationChecked() != S->ExpirationChecked())
        status = 1;
    if (T->LoginType() != S->LoginType() || T->Certificate() != S->Certificate() ||
        T->AsymmetricKey() != S->AsymmetricKey())
        status = 2;
    return status;
}

quint8 TSQL2008Scripter::CheckUser(quint8 Status, IUser *C, IUser *N, ILogin *T, ILogin *S)
{
    if (C->DefaultSchema() != N->DefaultSchema() && Status != 2)
        Status = 1;
    if (T->Name() != S->Name() || C->UserType() != N->UserType() || C->Certificate() != N->Certificate() ||
        C->AsymmetricKey() != N->AsymmetricKey())
        Status = 2;
    return Status;
}

bool TSQL2008Scripter::ScriptAddedUser(QString &Script, IUser *NewObject, IUser *Object, const QString &DisplayName,
                                       IConverter *Converter)
{
    return ScriptAddedObject("ScriptAddedUser", kUser, Script, NewObject, Object, DisplayName, Converter);
}

bool TSQL2008Scripter::ScriptDeletedUser(QString &Script, IUser *Object, IUser *, const QString &DisplayName,
                                         ISchema *)
{
    return ScriptDeletedObject("ScriptDeletedUser", kUser, Script, Object, DisplayName);
}

bool TSQL2008Scripter::ScriptModifiedUser(QString &Script, IUser *NewTarget, IUser *NewSource, IUser *Target,
                                          IUser *Source, IUserCompare *CompareItem, const QString &DisplayName,
                                          IConverter *TargetConverter, IConverter *SourceConverter,
                                          ISchema *TargetSchema, ISchema *)
{
    Script.clear();
    return Guarded("ScriptModifiedUser", [&] {
        IUser *current = required(NewTarget, "target user");
        IUser *updated = required(NewSource, "source user");
        required(Target, "target user as loaded");
        required(Source, "source user as loaded");
        // Option "IgnoreObjectNameCase" read first, as the name rule of the
        // login's credential and language.
        FrameCall call(*this, kUserShape, Script, CompareItem, SourceConverter);
        call.ignoreObjectNameCase();
        ChangedParts parts;
        if (!SortChangedParts(parts, required(CompareItem, "comparison item"), kUserShape.propertyListKind,
                              kUserShape.permissionListKind))
            return false;
        const QString name = current->Name();
        if (!CreateScriptHeader(Script, QStringLiteral("Update"), QLatin1StringView(kUserShape.kind), name,
                                DisplayName, false, false))
            return false;
        FrameCall dropCall(*this, kUserDropped, Script, CompareItem, TargetConverter);
        if (!WriteChangedParts(kUserDropped, parts, Script, current, updated, TargetConverter, dropCall, {}))
            return false;

        const com::ComPtr<ILogin> t = loginOf(Target, TargetConverter);
        const com::ComPtr<ILogin> s = t ? loginOf(Source, SourceConverter) : com::ComPtr<ILogin>();
        if (!t || !s)
            return false;
        quint8 status = CheckLogin(t.get(), s.get());
        // A user made again (with its login) that owns schemas or objects,
        // or that code or a queue executes as, cannot be dropped: it is
        // left as it is, its parts changed in place.
        if (CheckUser(status, current, updated, t.get(), s.get()) == 2) {
            const QStringList owned = inuse::ownedBy(TargetSchema, current->Name(), false);
            const QStringList runAs = inuse::executingAs(TargetSchema, current->Name());
            if (!owned.isEmpty() || !runAs.isEmpty()) {
                LeaveInUse(Script, CompareItem,
                           inuse::ownedText(QStringLiteral("User ") + QuoteName(current->Name()),
                                            QStringLiteral("its login or its kind changes"), owned, runAs));
                FrameCall addCall(*this, kUserAdded, Script, CompareItem, SourceConverter);
                if (!WriteChangedParts(kUserAdded, parts, Script, current, updated, SourceConverter, addCall, {}) ||
                    !CreateScriptFooter(Script, QStringLiteral("Updated"), QLatin1StringView(kUserShape.kind), name,
                                        false))
                    return false;
                parts.release();
                return true;
            }
        }
        // The login: altered in place (its statements left open, the next
        // batch end closes them), or dropped and created again together
        // with the user. A login other than the source's is left on the
        // server: other databases may use it.
        bool loginOpen = false;
        bool loginWritten = false;
        if (status == 1) {
            const QString alteration = loginAlteration(call, t.get(), s.get());
            Script += alteration;
            loginOpen = !alteration.isEmpty();
        } else if (status == 2) {
            Script += batch(dropUser(current)) + CrLf;
            if (!t->Name().isEmpty() && t->Name().compare(s->Name(), Qt::CaseInsensitive) == 0)
                Script +=
                    loginExists(t->Name()) + batch(QStringLiteral("   DROP LOGIN ") + QuoteName(t->Name())) + CrLf;
            if (!s->Credential().isEmpty() && !call.sameUnderOption(t->Credential(), s->Credential()))
                Script += credentialBlock(s.get());
            Script += namedLoginCreation(s.get());
            loginWritten = true;
        }
        status = CheckUser(status, current, updated, t.get(), s.get());
        if (status == 1) {
            // A user without default schema (a Windows group, a user mapped
            // to a certificate or key) cannot be given an empty one.
            if (!updated->DefaultSchema().isEmpty())
                Script += batch(QStringLiteral("ALTER USER ") + QuoteName(updated->Name()) +
                                QStringLiteral(" WITH DEFAULT_SCHEMA = ") + QuoteName(updated->DefaultSchema()));
            else if (loginOpen)
                Script += kGoLine;
        } else if (status == 2) {
            if (!loginWritten)
                Script += batch(dropUser(current)) + CrLf + credentialBlock(s.get()) + namedLoginCreation(s.get());
            Script += userCreation(updated, s.get());
        }

        if (status == 2) {
            if (!WriteAddedParts(kUserShape, Script, Source, updated, SourceConverter))
                return false;
        } else {
            FrameCall addCall(*this, kUserAdded, Script, CompareItem, SourceConverter);
            if (!WriteChangedParts(kUserAdded, parts, Script, current, updated, SourceConverter, addCall, {}))
                return false;
        }
        if (!CreateScriptFooter(Script, QStringLiteral("Updated"), QLatin1StringView(kUserShape.kind), name, false))
            return false;
        parts.release();
        return true;
    });
}

// ---- roles ----------------------------------------------------------------------------------

bool TSQL2008Scripter::ScriptAddedRole(QString &Script, IRole *NewObject, IRole *Object, const QString &DisplayName,
                                       IConverter *Converter)
{
    return ScriptAddedObject("ScriptAddedRole", kRole, Script, NewObject, Object, DisplayName, Converter);
}

bool TSQL2008Scripter::ScriptDeletedRole(QString &Script, IRole *Object, IRole *, const QString &DisplayName,
                                         ISchema *)
{
    return ScriptDeletedObject("ScriptDeletedRole", kRole, Script, Object, DisplayName);
}

bool TSQL2008Scripter::ScriptModifiedRole(QString &Script, IRole *NewTarget, IRole *NewSource, IRole *, IRole *,
                                          IRoleCompare *CompareItem, const QString &DisplayName,
                                          IConverter *TargetConverter, IConverter *SourceConverter,
                                          ISchema *TargetSchema, ISchema *)
{
    Script.clear();
    return Guarded("ScriptModifiedRole", [&] {
        IRole *current = required(NewTarget, "target role");
        IRole *updated = required(NewSource, "source role");
        required(CompareItem, "comparison item");
        const QString name = current->Name();
        if (!CreateScriptHeader(Script, QStringLiteral("Update"), QLatin1StringView(kRoleShape.kind), name,
                                DisplayName, false, false))
            return false;

        // A role that owns schemas or objects cannot be dropped: it keeps
        // its kind, its parts changed in place.
        if (bool(current->AppRole()) != bool(updated->AppRole()) &&
            !RoleKeepsItsKind(Script, CompareItem, TargetSchema, name, false)) {
            // Another kind of role: the target's goes with its members and
            // parts, the source's comes with its own.
            Script += CrLf;
            const com::ComPtr<IPropertyList> properties = current->Properties();
            if (properties && properties->Count() > 0 &&
                !ScriptDeletedProperties(Script, properties.get(), TargetConverter, true))
                return false;
            const com::ComPtr<IPropertyList> permissions = current->Permissions();
            if (permissions && permissions->Count() > 0 &&
                !ScriptDeletedPermissions(Script, permissions.get(), current->Owner(), name, TargetConverter, true))
                return false;
            Script += batch(dropRole(current)) + CrLf + CrLf;
            FrameCall call(*this, kRoleShape, Script, CompareItem, SourceConverter);
            if (!createRole(call, updated, updated) || !WriteAddedParts(kRoleShape, Script, updated, updated,
                                                                        SourceConverter))
                return false;
        } else {
            ChangedParts parts;
            if (!SortChangedParts(parts, CompareItem, kRoleShape.propertyListKind, kRoleShape.permissionListKind))
                return false;
            FrameCall dropCall(*this, kRoleDropped, Script, CompareItem, TargetConverter);
            if (!WriteChangedParts(kRoleDropped, parts, Script, current, updated, TargetConverter, dropCall, {}))
                return false;
            if (current->AppRole()) {
                // The password of an application role is never changed.
                if (current->DefaultSchema() != updated->DefaultSchema())
                    Script += CrLf + batch(QStringLiteral("ALTER APPLICATION ROLE ") + QuoteName(updated->Name()) +
                                           QStringLiteral(" WITH DEFAULT_SCHEMA = ") +
                                           QuoteName(updated->DefaultSchema()));
            } else if (current->Principal() != updated->Principal() && !updated->Principal().isEmpty()) {
                Script += CrLf + batch(QStringLiteral("ALTER AUTHORIZATION ON Role::") + QuoteName(updated->Name()) +
                                       QStringLiteral(" TO ") + QuoteName(updated->Principal()));
            }
            Script += membershipChanges(current, updated);
            FrameCall addCall(*this, kRoleAdded, Script, CompareItem, SourceConverter);
            if (!WriteChangedParts(kRoleAdded, parts, Script, current, updated, SourceConverter, addCall, {}))
                return false;
            parts.release();
        }
        return CreateScriptFooter(Script, QStringLiteral("Updated"), QLatin1StringView(kRoleShape.kind), name, false);
    });
}

// ---- remote service bindings ----------------------------------------------------------------

TAMZO_SQL2008_FRAME_WRITERS(RemoteServiceBinding, IRemoteServiceBinding, IRemoteServiceBindingCompare, kBinding)

// ---- database schemas -----------------------------------------------------------------------

TAMZO_SQL2008_FRAME_WRITERS(DBSchema, IDBSchema, IDBSchemaCompare, kSchema)

} // namespace tamzo::script
