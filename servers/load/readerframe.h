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
//
// Threading: main thread, like the loader.

#include "loadflavour.h"

#include "schemamodel/ischemamodel.h"

#include "dataaccess/dataaccess.h"
#include "events/ievents.h"

#include <QString>
#include <QStringList>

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
};

} // namespace tamzo::load
