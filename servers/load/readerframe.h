#pragma once
// What the schema readers of the SQL Server loaders share, besides the
// frame members of the loader layer itself (runReader, openQuery,
// mergeOwners, readCodeRows and the progress questions, in
// readerframe.cpp):
//
//   OwnerNullMessage    the report of a row without a schema owner, and
//   OwnerNullRows       its rule: the first such row of a reader call is
//                       reported, the others counted into one summary
//   OwnerMerge          rows ordered by (owner kind, owner id) walked
//                       forward against owner lists in ascending ID
//   FirstByKey          a list's entries by ID (or position), read once
//   StatementLine       a catalog statement as a table of lines, the
//                       option branches as rows
//   TypeSizeText        the size of a type as the catalog gives it
//
// Threading: main thread, like the loader.

#include "loadflavour.h"

#include "typenamelists.h"

#include "schemamodel/ischemamodel.h"

#include "dataaccess/dataaccess.h"
#include "events/ievents.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <span>
#include <unordered_map>

namespace tamzo::load {

// ---- values of the current row ---------------------------------------------------

// A value by position as the readers take it: NULL reads as "", 0 or
// false.
inline bool nullAt(const data::Rows &rows, int column)
{
    return rows.value(column).isNull();
}
inline QString textAt(const data::Rows &rows, int column)
{
    return rows.value(column).toString();
}
inline int intAt(const data::Rows &rows, int column)
{
    return rows.value(column).toInt();
}
inline com::WordBool flagAt(const data::Rows &rows, int column)
{
    return rows.value(column).toBool() ? com::WordTrue : com::WordFalse;
}

// True when the value is 1 (NULL and every other value give false), as
// the readers take the catalog's 0/1 properties.
inline com::WordBool oneAt(const data::Rows &rows, int column)
{
    return !rows.value(column).isNull() && rows.value(column).toInt() == 1 ? com::WordTrue : com::WordFalse;
}

// The line break of every definition the readers write.
inline const QString CRLF = QStringLiteral("\r\n");

// True when `name` is one of the entries of `list`, written as
// ",A,B,C," (exact case).
inline bool inList(const char *list, const QString &name)
{
    return QLatin1String(list).contains(u',' + name + u',');
}

// "ON" or "OFF".
inline QString onOff(bool on)
{
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// Default when the value is the database null, else the value.
inline data::Value IfNull(const data::Value &value, const data::Value &Default)
{
    return value.isNull() ? Default : value;
}

// ---- sizes ---------------------------------------------------------------------

// The size text of a type as the catalog keeps it, by the type's system
// name: the length in bytes halved for nchar and nvarchar, the length for
// binary, char, varbinary and varchar, Precision + ", " + Scale for
// decimal and numeric, else empty. The sizes that only later servers have
// (max, the fractional seconds of time) are the callers' own.
inline QString TypeSizeText(const QString &baseType, int length, const QString &precision, const QString &scale)
{
    if (typeInList(TypeList::HalvedLength, baseType))
        return QString::number(length / 2);
    if (typeInList(TypeList::ByteLength, baseType))
        return QString::number(length);
    if (typeInList(TypeList::PrecisionScale, baseType))
        return precision + QStringLiteral(", ") + scale;
    return {};
}

// ---- lookups ---------------------------------------------------------------------

// The entries of a list (IObjectList or IPropertyList) by a whole-number
// key, such as an object's ID or a column's position: for each key the
// first entry that has it, as a scan of the list from its start finds it.
// The list is read once, when the map is made; entries without interface
// I are passed over. Later changes to the list are not seen.
template <class I>
class FirstByKey
{
public:
    FirstByKey() = default;
    // key: a member of I (or a callable on I &) answering the key.
    template <class List, class Key>
    FirstByKey(const com::ComPtr<List> &list, Key key)
    {
        const int count = list ? list->Count() : 0;
        m_entries.reserve(count);
        for (int i = 0; i < count; ++i) {
            com::ComPtr<com::IDispatch> item;
            list->GetItem(i, item);
            if (com::ComPtr<I> entry = item.template query<I>()) {
                const int k = std::invoke(key, *entry);
                m_entries.try_emplace(k, std::move(entry));
            }
        }
    }
    // The first entry with the key; null when none.
    I *find(int key) const
    {
        const auto it = m_entries.find(key);
        return it == m_entries.end() ? nullptr : it->second.get();
    }

private:
    std::unordered_map<int, com::ComPtr<I>> m_entries;
};

// ---- lists ---------------------------------------------------------------------

// Each item of a list (IObjectList or IPropertyList) as interface I, until
// `visit` answers false; an item without I raises.
template <class I, class List, class Visit>
void forEachItem(const com::ComPtr<List> &list, Visit &&visit)
{
    const int count = list ? list->Count() : 0;
    for (int i = 0; i < count; ++i) {
        com::ComPtr<com::IDispatch> item;
        list->GetItem(i, item);
        const com::ComPtr<I> object = item.template query<I>();
        if (!object)
            throw std::runtime_error("Invalid class typecast");
        if (!visit(object.get()))
            return;
    }
}

// ---- statements as tables of lines ----------------------------------------------

// One row of a catalog statement: `set` always (when is null), or `set`
// when the condition named `when` holds and `clear` when it does not.
// Either text may hold several lines, separated by "\n", or be null for
// no line. Placeholders in braces ("{TL}") are replaced by the caller's
// texts.
struct StatementLine
{
    const char *when;
    const char *set;
    const char *clear = nullptr;
};

// The conditions a statement's rows name (options, and what a reader
// decides besides), each true or false.
using StatementConditions = QHash<QString, bool>;

// The lines of a statement, ready to be joined with CR LF. A condition
// that is not given raises std::logic_error (a fault of the table).
QStringList statementLines(std::span<const StatementLine> lines, const StatementConditions &conditions,
                           const QHash<QString, QString> &placeholders = {});

// ---- rows without an owner ------------------------------------------------------

// "Owner or Schema is Unexpectedly Null## " + Kind + Name + the rest of
// the text, which ends with the loader's own advice; Kind ends with a
// blank ("Table ", "View ").
QString OwnerNullMessage(const LoadFlavour &Flavour, const QString &Kind, const QString &Name);

// The owner-null rows of one reader call: the first is reported (code
// -15), the others only counted; finish() reports "Multiple errors in
// processing##" + the count + summaryTail when there were several.
class OwnerNullRows
{
public:
    OwnerNullRows(const LoadFlavour &flavour, IEvents *events, const QString &kind, const QString &summaryTail)
        : m_flavour(&flavour), m_events(events), m_kind(kind), m_summaryTail(summaryTail)
    {
    }
    void add(const QString &name);
    void finish();
    int count() const { return m_count; }

private:
    const LoadFlavour *m_flavour;
    IEvents *m_events;
    QString m_kind;
    QString m_summaryTail;
    int m_count = 0;
};

// ---- the forward merge -----------------------------------------------------------

// The rows of one query, ordered by owner kind (0 tables, then views or
// table types as the query numbers them) and owner object id, walked
// forward once against owner lists that are in ascending ID order.
class OwnerMerge
{
public:
    // idColumn holds the owner's object id; kindColumn the owner kind, or
    // -1 when every row is of kind 0.
    OwnerMerge(data::Rows &rows, int idColumn, int kindColumn) : m_rows(rows), m_id(idColumn), m_kind(kindColumn) {}

    data::Rows &rows() const { return m_rows; }
    bool atEnd() const { return m_rows.eof(); }
    int kind() const { return m_kind < 0 ? 0 : m_rows.value(m_kind).toInt(); }
    int id() const { return m_rows.value(m_id).toInt(); }
    void next() { m_rows.moveNext(); }

    // Passes over the rows of kinds below `kind`.
    void skipKindsBelow(int kind)
    {
        while (!atEnd() && this->kind() < kind)
            next();
    }
    // Passes over the rows of `kind` whose owner id is below `id` (rows of
    // another kind end it).
    void skipTo(int id, int kind)
    {
        while (!atEnd() && this->kind() == kind && this->id() < id)
            next();
    }
    // The current row belongs to owner `id` of `kind`.
    bool at(int id, int kind) const { return !atEnd() && this->kind() == kind && this->id() == id; }

private:
    data::Rows &m_rows;
    int m_id;
    int m_kind;
};

// The owner lists a merge walks.
enum class OwnerList { Tables, Views, TableTypes, Procedures };

// One owner of a pass: a table (of the Tables list or of a table type), a
// view or a procedure, with its ID.
struct PassOwner
{
    com::ComPtr<ITable> table;
    com::ComPtr<IView> view;
    com::ComPtr<ISQLStoredProcedure> procedure;
    int id = 0;
};

// One pass of a merge over an owner list.
struct MergePass
{
    QString text;        // the "Loading ..." text of its progress reports
    int kind = 0;        // the owners' kind in the rows
    OwnerList owners = OwnerList::Tables;
    int offset = 0;      // added to the owner's index in the reports
    int total = 0;       // the count the reports pass
    // The pass ends at the first row of a later kind; otherwise only at
    // the end of the rows (the owners left are still reported).
    bool endAtLaterKind = true;
    // Above 0: the reports come when offset + index is a multiple of it,
    // instead of at every second index.
    int reportEvery = 0;
    // The rows of a later kind, or the end of the rows, end the pass right
    // after an owner's rows, before the next owner's progress question
    // (with endAtLaterKind).
    bool laterKindFirst = false;
};

} // namespace tamzo::load
