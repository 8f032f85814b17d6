// Permission statements (GRANT, DENY, REVOKE) and the sorting of compared
// permissions.

#include "scripterlayer.h"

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
    //
    // SQL Server 2000 (PermissionForm::ColumnsAfterSecurable) has neither
    // securable classes nor principals' own permissions: "SELECT ON
    // [dbo].[T] ([A], [B]) TO [U]".
    QString body(PermissionForm Form, const QString &Owner, const QString &ObjectName) const
    {
        QString columnList;
        if (!columns.isEmpty()) {
            QStringList names;
            for (const QString &column : columns)
                names << QuoteName(column);
            columnList = QStringLiteral(" (") + names.join(QStringLiteral(", ")) + u')';
        }
        const QString securable =
            !Owner.isEmpty() && permission.includeOwner ? qualifiedName(Owner, ObjectName) : QuoteName(ObjectName);
        QString text = permission.action;
        if (Form == PermissionForm::ColumnsAfterSecurable) {
            text += QStringLiteral(" ON ") + securable + columnList;
        } else {
            text += columnList;
            if (!(permission.database && ObjectName == permission.user)) {
                text += QStringLiteral(" ON ");
                if (!permission.ownerClass.isEmpty())
                    text += permission.ownerClass + QStringLiteral("::");
                text += securable;
            }
        }
        return text + QStringLiteral(" TO ") + QuoteName(permission.user);
    }
};

// The permission at Index, through Converter when one is given; false when
// the converter fails. NameNumbers: an action number without a name is
// named (raises for a number without one).
bool readPermission(IPropertyList *Permissions, int Index, IConverter *Converter, bool NameNumbers,
                    PermissionText &Text)
{
    const com::ComPtr<IPermission> permission = partAt(Permissions, Index, Converter, &IConverter::ConvertPermission);
    if (!permission)
        return false;
    Text.user = permission->GetColumnValue(QStringLiteral("User"));
    Text.action = permission->GetColumnValue(QStringLiteral("ActionName"));
    if (Text.action.isEmpty()) {
        // A permission that came through no converter may hold the
        // server's action number alone, which no statement can carry.
        Text.action = permission->GetColumnValue(QStringLiteral("Action"));
        bool numeric = false;
        const int number = Text.action.toInt(&numeric);
        if (NameNumbers && numeric) {
            Text.action = PermissionActionName(number);
            if (Text.action.isEmpty())
                throw com::ComError(com::E_Fail, QStringLiteral("Unknown permission action ") +
                                                     QString::number(number));
        }
    }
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
bool walkPermissions(IPropertyList *Permissions, IConverter *Converter, bool NameNumbers, Emit &&Write)
{
    const int count = Permissions ? Permissions->Count() : 0;
    int i = 0;
    while (i < count) {
        PermissionStatement statement;
        if (!readPermission(Permissions, i++, Converter, NameNumbers, statement.permission))
            return false;
        const PermissionText &first = statement.permission;
        if (!first.column.isEmpty()) {
            statement.columns << first.column;
            while (i < count) {
                PermissionText next;
                if (!readPermission(Permissions, i, Converter, NameNumbers, next))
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

bool SqlScripterLayer::ScriptAddedPermissions(QString &Script, IPropertyList *Permissions, const QString &Owner,
                                              const QString &ObjectName, IConverter *Converter, bool NoTransactions)
{
    return Guarded("ScriptAddedPermissions", [&] {
        QString objectText;
        QString databaseText;
        const bool names = FFlavour.namesActionNumbers;
        const bool written = walkPermissions(Permissions, Converter, names, [&](const PermissionStatement &S) {
            const int protect = S.permission.protect;
            const QString statement = (protect == kDenied ? QStringLiteral("DENY ") : QStringLiteral("GRANT ")) +
                                      S.body(FFlavour.permissionForm, Owner, ObjectName) +
                                      (protect == kGrantWithGrantOption ? QStringLiteral(" WITH GRANT OPTION")
                                                                        : QString());
            (S.permission.database ? databaseText : objectText) += batch(guardedStatement(statement, NoTransactions));
        });
        if (written)
            Script += objectText + databaseText;
        return written;
    });
}

bool SqlScripterLayer::ScriptDeletedPermissions(QString &Script, IPropertyList *Permissions, const QString &Owner,
                                                const QString &ObjectName, IConverter *Converter, bool)
{
    return Guarded("ScriptDeletedPermissions", [&] {
        QString objectText;
        QString databaseText;
        const bool names = FFlavour.namesActionNumbers;
        const bool written = walkPermissions(Permissions, Converter, names, [&](const PermissionStatement &S) {
            QString &text = S.permission.database ? databaseText : objectText;
            const QString body = S.body(FFlavour.permissionForm, Owner, ObjectName);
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

bool SqlScripterLayer::DeterminePermissionStatus(IPropertyList *Added, IPropertyList *Deleted,
                                                 IComparisonList *Comparisons)
{
    return Guarded("DeterminePermissionStatus",
                   [&] { return sortByStatus<IPropertyList>(Comparisons, {Added, Deleted}, kAddDelete); });
}

} // namespace tamzo::script
