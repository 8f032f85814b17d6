#pragma once
// Connections to a database server and the statements run on them.
//
// The loaders, the data comparison and the script runs see only this
// interface. DataSource::current() makes the connections: the ODBC source
// (odbc.cpp, unixODBC with the FreeTDS driver for SQL Server) unless a test
// has put a recorded-result fixture in its place.
//
// Threading: a connection and its results belong to the thread that uses
// them; nothing here takes a lock except the choice of the current source.

#include "recordset.h"
#include "value.h"

#include <QList>
#include <QString>

#include <memory>
#include <stdexcept>

namespace tamzo::data {

// One diagnostic record of the driver or server.
struct Diagnostic
{
    QString sqlState; // five characters; class "01" is a warning or message
    int nativeError = 0; // the server's error number (SQL Server's message number)
    QString message; // without the driver's "[vendor][component]" prefixes
};

// A failure reported by the driver or server, or a misuse of a connection
// (statement on a closed connection, no current row ...). Its message
// never holds a connection string or a password.
class DataError : public std::runtime_error
{
public:
    explicit DataError(const QString &message, QList<Diagnostic> diagnostics = {});
    explicit DataError(QList<Diagnostic> diagnostics);

    // The error texts, one per line.
    QString message() const { return m_message; }
    const QList<Diagnostic> &diagnostics() const { return m_diagnostics; }
    int nativeError() const; // of the first record; 0 when there is none
    QString sqlState() const; // of the first record; "" when there is none

private:
    QString m_message;
    QList<Diagnostic> m_diagnostics;
};

// A statement text with its parameters. Parameters are positional "?"
// markers, bound (never pasted into the text).
struct Command
{
    Command(const QString &sql) : sql(sql) {}
    Command(const char *sql) : sql(QString::fromUtf8(sql)) {}
    Command(const QString &sql, QList<Value> params) : sql(sql), params(std::move(params)) {}

    QString sql;
    QList<Value> params;
    int timeout = -1; // seconds; -1: the connection's command time-out; 0: none
};

// Everything a batch produced, in order.
struct BatchResult
{
    QList<Recordset> recordsets; // each result that had fields
    QList<qint64> rowCounts; // rows affected of each result without fields (-1 unknown)
    QList<Diagnostic> errors; // every error of the batch
    QList<Diagnostic> messages; // informational messages (PRINT, severity 10 or less, warnings)

    bool ok() const { return errors.isEmpty(); }
    QString errorText() const; // the error messages, one per line
};

class Connection
{
public:
    virtual ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // The connection string used by the next open(), as given. It may hold
    // a password: show it only through maskPassword() (connectionstring.h).
    void setConnectionString(const QString &s) { m_connectionString = s; }
    QString connectionString() const { return m_connectionString; }

    // Seconds to wait for a login (0: no limit); used by the next open().
    void setLoginTimeout(int seconds) { m_loginTimeout = seconds; }
    int loginTimeout() const { return m_loginTimeout; }
    // Seconds a statement may run (0: no limit) unless its Command says.
    void setCommandTimeout(int seconds) { m_commandTimeout = seconds; }
    int commandTimeout() const { return m_commandTimeout; }

    // Connects with the connection string; DataError when the driver or
    // server refuses, or when the string holds text after a braced value
    // (parseConnectionString). Opening an open connection closes it first.
    void open();
    // Ends an open reader and rolls back an open transaction, then
    // disconnects. Never throws; does nothing on a closed connection.
    void close();
    bool isOpen() const { return m_open; }

    // Transactions: autocommit is on outside them. commit() and rollback()
    // raise DataError when no transaction is open.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Runs a batch and walks every result it gives: result sets are read
    // whole, row counts and every error and message are collected. Server
    // errors come back in the result; DataError only when the batch cannot
    // be sent (closed connection, open reader, lost link).
    BatchResult executeBatch(const Command &command);
    // As executeBatch(), but raises DataError with every error of the batch
    // when there was one.
    BatchResult execute(const Command &command);
    // The first result set of the batch (an empty Recordset without fields
    // when there is none); DataError when the batch reported an error.
    Recordset query(const Command &command);
    // A forward-only reader over the first result set of the batch;
    // DataError when the batch fails before it. The reader must be closed
    // before this connection runs anything else.
    std::unique_ptr<Reader> openReader(const Command &command);
    bool hasOpenReader() const;

protected:
    Connection() = default;

    // The implementation's work; the public members above check the state
    // (open, no open reader, transaction) before they call these.
    virtual void doOpen() = 0;
    virtual void doClose() = 0; // must not throw
    virtual void doBeginTransaction() = 0;
    virtual void doEndTransaction(bool commit) = 0;
    virtual BatchResult doExecuteBatch(const Command &command, int timeout) = 0;
    virtual std::unique_ptr<Reader> doOpenReader(const Command &command, int timeout) = 0;
    // Releases the result of the open reader before the connection goes
    // (the reader is marked closed and no longer touches it).
    virtual void closeOpenReader() = 0;

private:
    void checkReady(const char *what) const;
    int timeoutFor(const Command &command) const;

    QString m_connectionString;
    int m_loginTimeout = 15;
    int m_commandTimeout = 30;
    bool m_open = false;
    bool m_inTransaction = false;
    std::weak_ptr<bool> m_reader; // the open reader's flag
};

// Makes connections.
class DataSource
{
public:
    virtual ~DataSource();
    virtual std::unique_ptr<Connection> createConnection() = 0;

    // The ODBC source (unixODBC driver manager; SQL Server through FreeTDS).
    static DataSource &odbc();
    // The source that components use: the ODBC source unless replaced.
    static std::shared_ptr<DataSource> current();
    // Replaces the current source (tests put a fixture in); null restores
    // the ODBC source.
    static void setCurrent(std::shared_ptr<DataSource> source);
};

} // namespace tamzo::data
