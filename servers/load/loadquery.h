#pragma once
// The loaders' query object: a SQL text run on one connection, read
// forward once and read-only.
//
// Open() runs the text and keeps a forward-only reader over its first
// result (the connection is opened first when it is closed, with the
// connection string it holds); Attach() keeps a result that was run on the
// connection directly. ExecSQL() runs the text as a statement that returns
// no rows. With ParamCheck set, SetSQL() makes one (null) parameter per
// marker of the text ("?" or ":name", sent as "?"), which the caller then
// fills by its number.
//
// The query does not own its connection; the loader frees the query before
// the connection. Main thread only.

#include "dataaccess/dataaccess.h"

#include <QList>
#include <QString>

#include <memory>

namespace tamzo::load {

class LoadQuery
{
public:
    explicit LoadQuery(data::Connection *connection) : m_connection(connection) {}
    ~LoadQuery() { Close(); }
    LoadQuery(const LoadQuery &) = delete;
    LoadQuery &operator=(const LoadQuery &) = delete;

    data::Connection *connection() const { return m_connection; }

    QString SQL() const { return m_sql; }
    // Sets the text; with ParamCheck on, the parameters become one null
    // per marker (parameterText), and the text is kept as sent.
    void SetSQL(const QString &sql);

    bool ParamCheck() const { return m_paramCheck; }
    void SetParamCheck(bool on) { m_paramCheck = on; }
    QList<data::Value> &Parameters() { return m_params; }

    // Seconds a statement may run; 0 none.
    int CommandTimeout() const { return m_commandTimeout; }
    void SetCommandTimeout(int seconds) { m_commandTimeout = seconds; }
    // Rows fetched at a time (kept for the data source; the ODBC source
    // streams rows as the server sends them).
    int CacheSize() const { return m_cacheSize; }
    void SetCacheSize(int rows) { m_cacheSize = rows; }

    // Runs the text and keeps a reader over its first result.
    void Open();
    // Keeps a result that was read elsewhere as the query's rows.
    void Attach(const data::Recordset &recordset);
    // Ends the rows (the reader is closed; a recordset handed out by
    // Recordset() is then at its end).
    void Close();
    bool Active() const { return m_rows != nullptr; }

    // The rows of the open query (null when closed). Shared so that a
    // holder never sees freed memory after Close().
    std::shared_ptr<data::Rows> Recordset() const { return m_rows; }

    // Runs the text with its parameters as a statement; DataError on
    // failure.
    void ExecSQL();

    // The number of parameter markers outside literals, bracketed names,
    // quoted names and comments: "?" and ":name" (a colon before a letter
    // or "_", not in "::").
    static int countParameterMarkers(const QString &sql);
    // sql as sent, each ":name" marker written "?"; Count (when given)
    // receives the number of markers, numbered in order from 0.
    static QString parameterText(const QString &sql, int *Count = nullptr);

private:
    data::Command command() const;
    void ensureConnected();

    data::Connection *m_connection;
    QString m_sql;
    bool m_paramCheck = false;
    QList<data::Value> m_params;
    int m_commandTimeout = 600;
    int m_cacheSize = 75;
    std::shared_ptr<data::Rows> m_rows;
};

} // namespace tamzo::load
