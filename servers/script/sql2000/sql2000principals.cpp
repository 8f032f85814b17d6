// Users with their logins and roles of SQL Server 2000, managed through
// the system procedures: access granted to a login (created when the
// server lacks it), mapped anew to another login, taken away; standard and
// application roles created with their members, their membership brought
// in line (member names compared whole, letter case counting), dropped
// and created again when their kind changes, dropped. A user or role that
// owns objects keeps its login or kind (a comment and a warning): SQL
// Server 2000 cannot drop it while it does.
//
// These scripts run without transaction: header and footer have neither
// the transaction nor the SET batches, and no statement stands under the
// transaction guard. No script holds a password: a SQL Server login or an
// application role gets one the server makes when the script runs
// (randomPasswordBlock).

#include "sqlscripter.h"

#include "inuse.h"
#include "principalpieces.h"
#include "worklists.h"

namespace tamzo::script {

namespace {

const QString kUserKind = QStringLiteral("User");
const QString kRoleKind = QStringLiteral("Role");

// The block that gives the login Login (a Windows account when Windows)
// access to the database under the user name User: the login created
// unless the server has it, a SQL Server login with a password the server
// makes, then sp_grantdbaccess.
QString loginBlock2000(const QString &Login, bool Windows, const QString &User)
{
    QString text = line(QStringLiteral("if not exists (select * from master.dbo.syslogins where loginname = ") +
                        nationalLiteral(Login) + u')');
    if (Windows)
        text += line(QStringLiteral("   exec sp_grantlogin ") + nationalLiteral(Login));
    else
        text += randomPasswordBlock(kLoginPasswordComment,
                                    QStringLiteral("exec sp_addlogin ") + nationalLiteral(Login) + QStringLiteral(", "),
                                    QString());
    return text + kGoLine + CrLf +
           batch(QStringLiteral("exec sp_grantdbaccess ") + nationalLiteral(Login) + QStringLiteral(", ") +
                 nationalLiteral(User));
}

// The login block of a user: its login's name when it has one (a Windows
// account when the name holds a backslash), else a SQL Server login of the
// user's own name.
QString userLoginBlock2000(ILogin *Login, const QString &User)
{
    const QString login = Login->Name();
    if (login.isEmpty())
        return loginBlock2000(User, false, User);
    return loginBlock2000(login, login.contains(u'\\'), User);
}

// The statement that creates Role (after it "GO"); it opens its batch.
QString roleCreation2000(IRole *Role)
{
    if (Role->AppRole())
        return randomPasswordBlock(kRolePasswordComment,
                                   QStringLiteral("sp_addapprole ") + nationalLiteral(Role->Name()) +
                                       QStringLiteral(", "),
                                   QString()) +
               kGoLine;
    return batch(QStringLiteral("sp_addrole ") + nationalLiteral(Role->Name()));
}

// Role created with each of its members added after an empty line.
QString roleWithMembers2000(IRole *Role)
{
    return roleCreation2000(Role) + memberAdditions(Role);
}

// Each member of Role dropped, then the role, each batch followed by an
// empty line but the role's.
QString roleDrop2000(IRole *Role)
{
    return memberDrops(Role) + batch((Role->AppRole() ? QStringLiteral("exec sp_dropapprole ")
                                         : QStringLiteral("exec sp_droprole ")) +
                        nationalLiteral(Role->Name()));
}

// An object a writer cannot do without; raises when it is missing.
template <class T>
T *needed2000(T *Object, const char *What)
{
    if (!Object)
        throw com::ComError(com::E_Pointer, QStringLiteral("No ") + QLatin1StringView(What));
    return Object;
}

} // namespace

bool TSQLScripter::AppendPlainProperties(QString &Script, IBaseDefinition *Compared, IConverter *Converter)
{
    const com::ComPtr<IPropertyList> properties = Compared->Properties();
    return !properties || properties->Count() == 0 ||
           ScriptAddedProperties(Script, properties.get(), Converter, false, false, true);
}

bool TSQLScripter::AppendChangedPlainProperties(QString &Script, const ChangedParts &Parts, IConverter *Converter)
{
    return (Parts.addedProperties()->Count() == 0 ||
            ScriptAddedProperties(Script, Parts.addedProperties(), Converter, false, false, true)) &&
           (Parts.modifiedProperties()->Count() == 0 ||
            ScriptModifiedProperties(Script, Parts.modifiedProperties(), Converter, false, false, true));
}

// ---- users ----------------------------------------------------------------------------------

bool TSQLScripter::ScriptAddedUser(QString &Script, IUser *NewObject, IUser *Object, const QString &DisplayName,
                                   IConverter *Converter)
{
    Script.clear();
    return Guarded("ScriptAddedUser", [&] {
        IUser *user = needed2000(NewObject, "user");
        needed2000(Object, "user as compared");
        const QString name = user->Name();
        if (!CreateScriptHeader(Script, QStringLiteral("Create"), kUserKind, name, DisplayName, false, false))
            return false;
        const com::ComPtr<ILogin> login = loginOf(Object, Converter);
        if (!login)
            return false;
        Script += CrLf + userLoginBlock2000(login.get(), name);
        return AppendPlainProperties(Script, Object, Converter) &&
               CreateScriptFooter(Script, QStringLiteral("Added"), kUserKind, name, false);
    });
}

bool TSQLScripter::ScriptModifiedUser(QString &Script, IUser *NewTarget, IUser *NewSource, IUser *Target,
                                      IUser *Source, IUserCompare *CompareItem, const QString &DisplayName,
                                      IConverter *TargetConverter, IConverter *SourceConverter,
                                      ISchema *TargetSchema, ISchema *)
{
    Script.clear();
    ChangedParts parts;
    return Guarded("ScriptModifiedUser", [&] {
        IUser *current = needed2000(NewTarget, "target user");
        IUser *updated = needed2000(NewSource, "source user");
        const bool ignoreCase = IgnoreObjectNameCase();
        if (!SortChangedParts(parts, needed2000(CompareItem, "comparison item"), 5, -1))
            return false;
        const QString name = current->Name();
        if (!CreateScriptHeader(Script, QStringLiteral("Update"), kUserKind, name, DisplayName, false, false))
            return false;
        if (parts.deletedProperties()->Count() > 0 &&
            !ScriptDeletedProperties(Script, parts.deletedProperties(), TargetConverter, true))
            return false;
        const com::ComPtr<ILogin> targetLogin = loginOf(Target, TargetConverter);
        const com::ComPtr<ILogin> sourceLogin = targetLogin ? loginOf(Source, SourceConverter) : nullptr;
        if (!targetLogin || !sourceLogin)
            return false;
        if (Lower(sourceLogin->Name(), ignoreCase, false) != Lower(targetLogin->Name(), ignoreCase, false)) {
            // A user that owns objects cannot lose its access: it keeps
            // its login.
            if (const QStringList owned = inuse::ownedBy(TargetSchema, name, true); !owned.isEmpty())
                LeaveInUse(Script, CompareItem,
                           inuse::ownedText(QStringLiteral("User ") + QuoteName(name),
                                            QStringLiteral("its login changes"), owned));
            else
                Script += CrLf + batch(QStringLiteral("exec sp_revokedbaccess ") + nationalLiteral(name)) + CrLf +
                          userLoginBlock2000(sourceLogin.get(), updated->Name());
        }
        if (!AppendChangedPlainProperties(Script, parts, SourceConverter) ||
            !CreateScriptFooter(Script, QStringLiteral("Updated"), kUserKind, name, false))
            return false;
        parts.release();
        return true;
    });
}

bool TSQLScripter::ScriptDeletedUser(QString &Script, IUser *Object, IUser *, const QString &DisplayName, ISchema *)
{
    Script.clear();
    return Guarded("ScriptDeletedUser", [&] {
        const QString name = needed2000(Object, "user")->Name();
        if (!CreateScriptHeader(Script, QStringLiteral("Delete"), kUserKind, name, DisplayName, false, false))
            return false;
        // The server login stays: other databases may use it.
        Script += CrLf + batch(QStringLiteral("exec sp_revokedbaccess ") + nationalLiteral(name));
        return CreateScriptFooter(Script, QStringLiteral("Deleted"), kUserKind, name, false);
    });
}

// ---- roles ----------------------------------------------------------------------------------

bool TSQLScripter::ScriptAddedRole(QString &Script, IRole *NewObject, IRole *Object, const QString &DisplayName,
                                   IConverter *Converter)
{
    Script.clear();
    return Guarded("ScriptAddedRole", [&] {
        IRole *role = needed2000(NewObject, "role");
        needed2000(Object, "role as compared");
        const QString name = role->Name();
        if (!CreateScriptHeader(Script, QStringLiteral("Create"), kRoleKind, name, DisplayName, false, false))
            return false;
        Script += CrLf + roleWithMembers2000(role);
        return AppendPlainProperties(Script, Object, Converter) &&
               CreateScriptFooter(Script, QStringLiteral("Added"), kRoleKind, name, false);
    });
}

bool TSQLScripter::ScriptModifiedRole(QString &Script, IRole *NewTarget, IRole *NewSource, IRole *, IRole *,
                                      IRoleCompare *CompareItem, const QString &DisplayName,
                                      IConverter *TargetConverter, IConverter *SourceConverter,
                                      ISchema *TargetSchema, ISchema *)
{
    Script.clear();
    ChangedParts parts;
    return Guarded("ScriptModifiedRole", [&] {
        IRole *current = needed2000(NewTarget, "target role");
        IRole *updated = needed2000(NewSource, "source role");
        needed2000(CompareItem, "comparison item");
        const QString name = current->Name();
        if (!CreateScriptHeader(Script, QStringLiteral("Update"), kRoleKind, name, DisplayName, false, false))
            return false;
        // A role that owns objects cannot be dropped: it keeps its kind.
        if (bool(current->AppRole()) != bool(updated->AppRole()) &&
            !RoleKeepsItsKind(Script, CompareItem, TargetSchema, name, true)) {
            // Another kind of role: the target's goes with its members and
            // properties, the source's comes with its own.
            Script += CrLf;
            const com::ComPtr<IPropertyList> properties = current->Properties();
            if (properties && properties->Count() > 0 &&
                !ScriptDeletedProperties(Script, properties.get(), TargetConverter, true))
                return false;
            Script += roleDrop2000(current) + CrLf + roleWithMembers2000(updated);
            if (!AppendPlainProperties(Script, updated, SourceConverter))
                return false;
        } else {
            if (!SortChangedParts(parts, CompareItem, 5, -1))
                return false;
            if (parts.deletedProperties()->Count() > 0 &&
                !ScriptDeletedProperties(Script, parts.deletedProperties(), TargetConverter, true))
                return false;
            Script += membershipChanges(current, updated);
            if (!AppendChangedPlainProperties(Script, parts, SourceConverter))
                return false;
            parts.release();
        }
        return CreateScriptFooter(Script, QStringLiteral("Updated"), kRoleKind, name, false);
    });
}

bool TSQLScripter::ScriptDeletedRole(QString &Script, IRole *Object, IRole *, const QString &DisplayName, ISchema *)
{
    Script.clear();
    return Guarded("ScriptDeletedRole", [&] {
        IRole *role = needed2000(Object, "role");
        const QString name = role->Name();
        if (!CreateScriptHeader(Script, QStringLiteral("Delete"), kRoleKind, name, DisplayName, false, false))
            return false;
        Script += CrLf + roleDrop2000(role);
        return CreateScriptFooter(Script, QStringLiteral("Deleted"), kRoleKind, name, false);
    });
}

} // namespace tamzo::script
