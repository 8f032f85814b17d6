// The SQL Server 2000 loader's object permissions: the rows of sysprotects
// for the kinds being compared, merged in one forward walk with the root's
// tables, views, procedures and functions (each list in ascending ID
// order, the rows ordered by kind rank and object id), then a second walk
// that names the columns of the views' column grants.
//
// A column grant carries a bitmap in which bit k stands for the column
// whose id is k; one decoder (bitmapColumnIds) serves tables and views,
// and the id picks the column: a table's by its Pos, a view's by the
// column id the second query answers, so that a dropped column (ids with
// gaps) shifts nothing.

#include "sql2000load.h"

#include "schemamodelserver.h"

#include <QMap>

#include <optional>

namespace tamzo::load {

// The column ids a sysprotects bitmap names, as upper-case hexadecimal
// text (two digits a byte, in byte order): bit k, counted from bit 0 of
// the first byte upwards, names column id k; bit 0 itself (the whole
// object) names none. A character that is no hexadecimal digit counts 0.
QList<int> bitmapColumnIds(const QString &bitmap)
{
    QList<int> ids;
    const auto digit = [](QChar c) {
        return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : c >= u'A' && c <= u'F' ? c.unicode() - u'A' + 10 : 0;
    };
    for (qsizetype byte = 0; 2 * byte + 1 < bitmap.size(); ++byte) {
        const int value = digit(bitmap.at(2 * byte)) * 16 + digit(bitmap.at(2 * byte + 1));
        for (int bit = byte == 0 ? 1 : 0; bit < 8; ++bit)
            if (value & (1 << bit))
                ids << int(byte * 8 + bit);
    }
    return ids;
}

namespace {

// The permission query's columns, by position.
enum ProtectColumn { PCXType, PCId, PCUser, PCAction, PCProtectType, PCLength, PCStatus, PCColumns, PCObjType };

// The view column query's columns.
enum ViewColumn { VCId, VCColId, VCName };

// The object kinds the query asks for, one row per option, in order.
struct ProtectKind
{
    const char *option;
    const char *xtypes;
};
const ProtectKind protectKinds[] = {
    {"CompareTables", "'U'"},
    {"LoadSystemDatabasesAndObjects", "'S'"},
    {"CompareViews", "'V'"},
    {"CompareProcedures", "'P'"},
    {"CompareFunctions", "'TF', 'FN', 'IF'"},
    {"CompareTriggers", "'TR'"},
};

const char *const viewColumnQuery[] = {
    "--sp_password",
    "Select Distinct sysobjects.id, syscolumns.colid, IsNull(syscolumns.name, '') as colname",
    "From dbo.sysprotects",
    "Inner Join dbo.sysobjects",
    "On sysprotects.id = sysobjects.id And sysobjects.xtype = 'V' And sysobjects.status >= 0",
    "Inner Join dbo.syscolumns",
    "On syscolumns.id = sysobjects.id",
    "Where IsNull(SubString(IsNull(columns, 0x1), 1, 1) & 1, 2) <> 1",
    "Order By sysobjects.id, syscolumns.colid",
};

// The bitmap of the current row as the decoder reads it: upper-case
// hexadecimal, left-padded with "0" to the length the server reports.
QString bitmapText(const data::Rows &rows)
{
    const data::Value value = rows.value(PCColumns);
    QString text = value.kind() == data::Value::Bytes ? QString::fromLatin1(value.toBytes().toHex().toUpper())
                                                      : value.toString();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text.remove(0, 2);
    const int length = intAt(rows, PCLength);
    if (text.size() < length)
        text.prepend(QString(length - text.size(), u'0'));
    return text;
}

com::ComPtr<ISQLPermission> newPermission(IEvents *events, const QString &user, int action, int protectType)
{
    const com::ComPtr<ISQLPermission> item = CoSQLPermission::Create();
    item->Initialise(events);
    item->SetUser(user);
    item->SetAction(action);
    item->SetProtectType(protectType);
    return item;
}

} // namespace

QString permissionKindList(const std::function<bool(const QString &)> &option)
{
    QStringList kinds;
    for (const ProtectKind &kind : protectKinds)
        if (option(QString::fromLatin1(kind.option)))
            kinds << QString::fromLatin1(kind.xtypes);
    return kinds.join(QStringLiteral(", "));
}

QStringList sysProtectsQuery(const QString &kinds, bool systemObjects)
{
    QStringList sql{
        QStringLiteral("--sp_password"),
        QStringLiteral("Select sysobjects.xtype, sysobjects.id,"),
        QStringLiteral("IsNull(User_Name(sysprotects.uid), '') as [user], [action], protecttype, len(columns) * 2 as "
                       "length,"),
        QStringLiteral("Case SubString(IsNull(columns, 0x1), 1, 1) & 1 When null Then 0 When 1 Then 1 Else 2 End as "
                       "status, Convert(image, columns) as columns,"),
        QStringLiteral("Case When sysobjects.xtype in ('U', 'S') Then 0 When sysobjects.xtype = 'V' Then 1 When "
                       "sysobjects.xtype in ('RF', 'P', 'X') Then 2 Else 3 End as objType"),
        QStringLiteral("From dbo.sysprotects WITH (NOLOCK)"),
        QStringLiteral("Inner Join dbo.sysobjects WITH (NOLOCK)"),
        QStringLiteral("On sysprotects.id = sysobjects.id And sysobjects.xtype in (") + kinds + u')',
        QStringLiteral("Where ((Not sysobjects.xtype in ('U', 'S')) Or OBJECTPROPERTY(sysobjects.id, 'TableIsFake') = "
                       "0)"),
    };
    if (!systemObjects)
        sql << QStringLiteral("And OBJECTPROPERTY(sysobjects.id, 'IsMSShipped') = 0")
            << QStringLiteral("And OBJECTPROPERTY(sysobjects.id, 'IsSystemTable') = 0");
    sql << QStringLiteral("Order By objType, sysobjects.id, action, protecttype");
    return sql;
}

bool TSQLLoad::LoadPermissions()
{
    const QString kinds = permissionKindList([this](const QString &option) { return boolOption(option); });
    if (kinds.isEmpty())
        return true;
    return runReader({240, "Locating Permissions", "Error in LoadPermissions: ", -150}, [&] {
        if (countOnConnection("select Count(*) From dbo.sysprotects WITH (NOLOCK) --sp_password") == 0)
            return true;
        const com::ComPtr<IObjectList> lists[] = {rootList(&ISchema::Tables), rootList(&ISchema::Views),
                                                  rootList(&ISchema::Procedures), rootList(&ISchema::Functions)};
        int counts[4];
        int objects = 0;
        for (int rank = 0; rank < 4; ++rank)
            objects += counts[rank] = lists[rank]->Count();
        const int views = counts[1];
        const int progressCount = (objects - 1) + (views - 1);
        const QString loading = QStringLiteral("Loading Permissions");

        data::Rows &rows = openQuery(sysProtectsQuery(kinds, systemObjects()));
        // Rows of objects that are not in the lists (a table passed over
        // for its missing owner, a trigger) are passed in the rows' own
        // order, kind rank first, then id, so that they hold up no later
        // object.
        OwnerMerge merge(rows, PCId, PCObjType);
        int rank = 0;
        int first = 0; // the first index of `rank` in the walk
        for (int i = 0; i < objects; ++i) {
            if (i % 2 == 0 && cancelled(loading, i, progressCount, -1))
                return false;
            if (merge.atEnd())
                break;
            while (i - first >= counts[rank])
                first += counts[rank++];
            com::ComPtr<com::IDispatch> item;
            lists[rank]->GetItem(i - first, item);
            const com::ComPtr<IBaseObject> object = item.query<IBaseObject>();
            if (!object)
                throw std::runtime_error("Invalid class typecast");
            const int id = object->ID();
            merge.skipKindsBelow(rank);
            merge.skipTo(id, rank);
            if (!merge.at(id, rank))
                continue;
            const com::ComPtr<IPropertyList> permissions = object->Permissions();
            if (!permissions)
                throw std::runtime_error("Permission list not assigned");
            // A table's columns by their id (Pos), read once per table.
            std::optional<FirstByKey<IColumn>> columns;
            const com::ComPtr<ITable> table = rank == 0 ? item.query<ITable>() : nullptr;
            for (; merge.at(id, rank); merge.next()) {
                const QString user = textAt(rows, PCUser);
                const int action = intAt(rows, PCAction);
                const int protectType = intAt(rows, PCProtectType);
                if (intAt(rows, PCStatus) == 1) {
                    addTo(permissions.get(), newPermission(FEvents.get(), user, action, protectType).get());
                    continue;
                }
                const QString bitmap = bitmapText(rows);
                if (!table) {
                    // Named by the second walk (views); kept as it is otherwise.
                    const auto permission = newPermission(FEvents.get(), user, action, protectType);
                    permission->SetColumn(u' ' + bitmap);
                    addTo(permissions.get(), permission.get());
                    continue;
                }
                if (!columns)
                    columns.emplace(table->Columns(), &IColumn::Pos);
                for (int columnId : bitmapColumnIds(bitmap)) {
                    if (IColumn *column = columns->find(columnId)) {
                        const auto permission = newPermission(FEvents.get(), user, action, protectType);
                        permission->SetColumn(column->ColName());
                        addTo(permissions.get(), permission.get());
                    }
                }
            }
        }
        Q->Close();
        if (cancelled(loading, objects - 1, progressCount, -1))
            return false;
        if (!boolOption(QStringLiteral("CompareViews")) || views < 1)
            return true;

        QStringList sql;
        for (const char *line : viewColumnQuery)
            sql << QString::fromLatin1(line);
        data::Rows &columnRows = openQuery(sql);
        for (int j = 0; j < views; ++j) {
            if (j % 2 == 0 && cancelled(loading, objects - 1 + j, progressCount, -1))
                return false;
            if (columnRows.eof())
                break;
            com::ComPtr<com::IDispatch> item;
            lists[1]->GetItem(j, item);
            const com::ComPtr<IBaseObject> view = item.query<IBaseObject>();
            if (!view)
                throw std::runtime_error("Invalid class typecast");
            const int id = view->ID();
            while (!columnRows.eof() && intAt(columnRows, VCId) < id)
                columnRows.moveNext();
            QMap<int, QString> names;
            for (; !columnRows.eof() && intAt(columnRows, VCId) == id; columnRows.moveNext())
                names.insert(intAt(columnRows, VCColId), textAt(columnRows, VCName));
            const com::ComPtr<IPropertyList> permissions = view->Permissions();
            if (names.isEmpty() || !permissions)
                continue;
            for (int k = 0; k < permissions->Count();) {
                com::ComPtr<com::IDispatch> entry;
                permissions->GetItem(k, entry);
                const com::ComPtr<IPermission> permission = entry.query<IPermission>();
                if (!permission || !permission->Column().startsWith(u' ')) {
                    ++k;
                    continue;
                }
                for (int columnId : bitmapColumnIds(permission->Column().trimmed())) {
                    const auto it = names.constFind(columnId);
                    if (it == names.constEnd())
                        continue;
                    const auto expanded = newPermission(FEvents.get(), permission->User(), permission->Action(),
                                                        permission->ProtectType());
                    expanded->SetColumn(it.value());
                    addTo(permissions.get(), expanded.get());
                }
                permissions->Delete(k);
            }
        }
        return true;
    });
}

} // namespace tamzo::load
