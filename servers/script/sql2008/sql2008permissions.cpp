// Permission statements (GRANT, DENY, REVOKE) and the sorting of compared
// permissions.

#include "sql2008scripter.h"

#include "scriptpieces.h"
#include "statussort.h"
#include "worklists.h"

#include "iconverter.h"
#include "texthelpers.h"

namespace tamzo::script {

namespace {

constexpr int kGrantWithGrantOption = 204;
constexpr int kDenied = 206;

// What a statement reads of a permission.
struct PermissionText
{
    QString user;       // the grantee
    QString action;     // SELECT, EXECUTE, VIEW DEFINITION ...
    QString column;     // empty for the whole securable
    QString ownerClass; // the securable's class before "::" (SCHEMA ...); empty for an object
    int protect = 0;
    bool database = false; // a permission on the database
    bool includeOwner = false;
};

// One statement's permission and the columns merged into it.
struct PermissionStatement
{
    PermissionText permission;
    QStringList columns;

    // "SELECT ([A], [B]) ON [dbo].[T] TO [U]": the permission, its
    // columns, the securable and the grantee. A principal's own database
    // permission (scripted with the principal's name as ObjectName) has
    // no securable; every other permission names it, also when the
    // securable is named like the grantee.
    QString body(const QString &Owner, const QString &ObjectName) const
    {
        QString text = permission.action;
        if (!columns.isEmpty()) {
            QStringList names;
            for (const QString &column : columns)
                names << QuoteName(column);
            text += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + u')';
        }
        if (!(permission.database && ObjectName == permission.user)) {
            text += QStringLiteral(" ON ");
            if (!permission.ownerClass.isEmpty())
                text += permission.ownerClass + QStringLiteral("::");
            text += !Owner.isEmpty() && permission.includeOwner ? qualifiedName(Owner, ObjectName)
                                                               : QuoteName(ObjectName);
        }
        return text + QStringLiteral(" TO ") + QuoteName(permission.user);
    }
};

// The permission at Index, through Converter when one is given; false when
// the converter fails.
bool readPermission(IPropertyList *Permissions, int Index, IConverter *Converter, PermissionText &Text)
{
    const com::ComPtr<IPermission> permission = partAt(Permissions, Index, Converter, &IConverter::ConvertPermission);
    if (!permission)
        return false;
    Text.user = permission->GetColumnValue(QStringLiteral("User"));
    Text.action = permission->GetColumnValue(QStringLiteral("ActionName"));
    if (Text.action.isEmpty())
        Text.action = permission->GetColumnValue(QStringLiteral("Action"));
    Text.column = permission->GetColumnValue(QStringLiteral("Column"));
    Text.ownerClass = permission->GetColumnValue(QStringLiteral("OwnerClass"));
    Text.protect = permission->GetColumnIntValue(QStringLiteral("ProtectType"));
    Text.database = permission->DatabasePermission();
    Text.includeOwner = permission->IncludeOwner();
    return true;
}

// Walks the list as statements: a column permission takes in the column
// permissions right after it of the same grantee, permission and state.
// Emit(statement) gets each one in order. False when a conversion fails.
template <class Emit>
bool walkPermissions(IPropertyList *Permissions, IConverter *Converter, Emit &&Write)
{
    const int count = Permissions ? Permissions->Count() : 0;
    int i = 0;
    while (i < count) {
        PermissionStatement statement;
        if (!readPermission(Permissions, i++, Converter, statement.permission))
            return false;
        const PermissionText &first = statement.permission;
        if (!first.column.isEmpty()) {
            statement.columns << first.column;
            while (i < count) {
                PermissionText next;
                if (!readPermission(Permissions, i, Converter, next))
                    return false;
                if (next.column.isEmpty() || next.user != first.user || next.action != first.action ||
                    next.protect != first.protect)
                    break;
                statement.columns << next.column;
                ++i;
            }
        }
        Write(statement);
    }
    return true;
}

} // namespace

bool TSQL2008Scripter::ScriptAddedPermissions(QString &Script, IPropertyList *Permissions, const QString &Owner,
                                              const QString &ObjectName, IConverter *Converter, bool NoTransactions)
{
    return Guarded("ScriptAddedPermissions", [&] {
        QString objectText;
        QString databaseText;
        const bool written = walkPermissions(Permissions, Converter, [&](const PermissionStatement &S) {
            const int protect = S.permission.protect;
            const QString statement = (protect == kDenied ? QStringLiteral("DENY ") : QStringLiteral("GRANT ")) +
                                      S.body(Owner, ObjectName) +
                                      (protect == kGrantWithGrantOption ? QStringLiteral(" WITH GRANT OPTION")
                                                                        : QString());
            (S.permission.database ? databaseText : objectText) += batch(guardedStatement(statement, NoTransactions));
        });
        if (written)
            Script += objectText + databaseText;
        return written;
    });
}

bool TSQL2008Scripter::ScriptDeletedPermissions(QString &Script, IPropertyList *Permissions, const QString &Owner,
                                                const QString &ObjectName, IConverter *Converter, bool)
{
    return Guarded("ScriptDeletedPermissions", [&] {
        QString objectText;
        QString databaseText;
        const bool written = walkPermissions(Permissions, Converter, [&](const PermissionStatement &S) {
            QString &text = S.permission.database ? databaseText : objectText;
            const QString body = S.body(Owner, ObjectName);
            if (S.permission.protect != kGrantWithGrantOption) {
                text += batch(QStringLiteral("REVOKE ") + body);
                return;
            }
            // First the grant option, with whatever was granted through
            // it, then the permission itself.
            text += batch(QStringLiteral("REVOKE GRANT OPTION FOR ") + body + QStringLiteral(" CASCADE"));
            text += batch(QStringLiteral("REVOKE ") + body);
        });
        if (written)
            Script += objectText + databaseText;
        return written;
    });
}

bool TSQL2008Scripter::DeterminePermissionStatus(IPropertyList *Added, IPropertyList *Deleted,
                                                 IComparisonList *Comparisons)
{
    return Guarded("DeterminePermissionStatus",
                   [&] { return sortByStatus<IPropertyList>(Comparisons, {Added, Deleted}, kAddDelete); });
}

} // namespace tamzo::script
