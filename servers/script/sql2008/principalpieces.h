#pragma once
// Pieces of the user and role scripts every target writes alike: a user's
// login read through its side's converter, a role's members and their
// membership batches, and the comment lines of the password blocks (no
// script holds a password: randomPasswordBlock of scriptpieces.h).

#include "iconverter.h"
#include "scriptpieces.h"

#include "schemamodel/ischemamodel.h"

#include "com/errors.h"

#include <QStringList>

namespace tamzo::script {

inline const QString kLoginPasswordComment =
    QStringLiteral("/* For security reasons the login is created with a random password. */");
inline const QString kRolePasswordComment =
    QStringLiteral("/* For security reasons the application role is created with a random password. */");

// The server login of User (every user holds one, its name empty when the
// user has none), copied by Converter when there is one; null when the
// converter fails. Raises without a user or a login object.
inline com::ComPtr<ILogin> loginOf(IUser *User, IConverter *Converter)
{
    if (!User)
        throw com::ComError(com::E_Pointer, QStringLiteral("No user"));
    const com::ComPtr<ILogin> login = User->Login();
    if (!login)
        throw com::ComError(com::E_Pointer, QStringLiteral("The user has no login object"));
    if (!Converter)
        return login;
    com::ComPtr<ILogin> converted;
    if (!Converter->ConvertLogin(login.get(), converted))
        return {};
    return converted;
}

// The members of Role, one name a line (held as the loader reads them,
// single quotes doubled), empty lines dropped.
inline QStringList membersOf(IRole *Role)
{
    QStringList members;
    for (QString member : Role->Members().split(u'\n')) {
        if (member.endsWith(u'\r'))
            member.chop(1);
        if (!member.isEmpty())
            members << member;
    }
    return members;
}

// The membership batch of Member in Role: Procedure "sp_addrolemember" or
// "sp_droprolemember". The member is written as held.
inline QString memberBatch(const char *Procedure, IRole *Role, const QString &Member)
{
    return batch(QStringLiteral("exec ") + QLatin1StringView(Procedure) + u' ' + nationalLiteral(Role->Name()) +
                 QStringLiteral(", N'") + heldLiteralText(Member) + u'\'');
}

// Each member of Role added, each batch after an empty line.
inline QString memberAdditions(IRole *Role)
{
    QString text;
    for (const QString &member : membersOf(Role))
        text += CrLf + memberBatch("sp_addrolemember", Role, member);
    return text;
}

// Each member of Role dropped, each batch followed by an empty line.
inline QString memberDrops(IRole *Role)
{
    QString text;
    for (const QString &member : membersOf(Role))
        text += memberBatch("sp_droprolemember", Role, member) + CrLf;
    return text;
}

// The batches that bring Current's members in line with New's, each
// followed by an empty line: Current's members New lacks dropped, then
// New's members Current lacks added. Members are compared as whole names,
// letter case counting.
inline QString membershipChanges(IRole *Current, IRole *New)
{
    const QStringList before = membersOf(Current);
    const QStringList after = membersOf(New);
    QString text;
    for (const QString &member : before)
        if (!after.contains(member))
            text += memberBatch("sp_droprolemember", Current, member) + CrLf;
    for (const QString &member : after)
        if (!before.contains(member))
            text += memberBatch("sp_addrolemember", New, member) + CrLf;
    return text;
}

} // namespace tamzo::script
