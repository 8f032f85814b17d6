/*
 * Wraps a driver's do... hooks in the state checks that every connection shares: open or closed,
 * in a transaction or not, busy with a reader or not. A statement passes checkReady(), gets its
 * time-out from timeoutFor() and only then reaches the hook; execute() and query() build on
 * executeBatch() and turn collected errors into a DataError. An open reader and its connection
 * share one flag, which the connection holds weakly. The process-wide data source at the end is
 * guarded by a mutex.
 */
#include "connection.h"

#include "connectionstring.h"

#include <QStringList>

#include <mutex>

namespace tamzo::data {

namespace {

QString joinMessages(const QList<Diagnostic> &diagnostics)
{
    QStringList lines;
    for (const Diagnostic &d : diagnostics)
        lines << d.message;
    return lines.join(u'\n');
}

} // namespace

DataError::DataError(const QString &message, QList<Diagnostic> diagnostics)
    : std::runtime_error(message.toStdString()), m_message(message), m_diagnostics(std::move(diagnostics))
{
}

DataError::DataError(QList<Diagnostic> diagnostics) : DataError(joinMessages(diagnostics), diagnostics)
{
}

int DataError::nativeError() const
{
    return m_diagnostics.isEmpty() ? 0 : m_diagnostics.first().nativeError;
}

QString DataError::sqlState() const
{
    return m_diagnostics.isEmpty() ? QString() : m_diagnostics.first().sqlState;
}

QString BatchResult::errorText() const
{
    return joinMessages(errors);
}

Connection::~Connection() = default;

bool Connection::hasOpenReader() const
{
    // The lock yields null once the reader and its flag are gone, so a reader that was destroyed
    // counts as closed.
    const std::shared_ptr<bool> flag = m_reader.lock();
    return flag && *flag;
}

void Connection::open()
{
    if (m_open)
        close();
    // Called only for the DataError it may raise; the parsed pairs are dropped. An earlier
    // connection is already closed by then, so a refused string leaves this one closed.
    parseConnectionString(m_connectionString); // a string drivers would read differently never reaches one
    doOpen();
    m_open = true;
    m_inTransaction = false;
}

void Connection::close()
{
    if (!m_open)
        return;
    // The reader goes first, while the link still exists, and clearing the shared flag tells it
    // that its result is gone. Rollback and disconnect follow in that order.
    if (const std::shared_ptr<bool> flag = m_reader.lock(); flag && *flag) {
        closeOpenReader();
        *flag = false;
    }
    m_reader.reset();
    if (m_inTransaction) {
        try {
            doEndTransaction(false);
        } catch (...) {
            // the link may be gone already; disconnecting ends the work anyway
        }
        m_inTransaction = false;
    }
    doClose();
    m_open = false;
}

void Connection::checkReady(const char *what) const
{
    if (!m_open)
        throw DataError(QStringLiteral("Cannot %1: the connection is not open").arg(QLatin1String(what)));
    if (hasOpenReader())
        throw DataError(QStringLiteral("Cannot %1: the connection is busy with the rows of an open reader")
                            .arg(QLatin1String(what)));
}

int Connection::timeoutFor(const Command &command) const
{
    // With the default of 30, a command time-out of -1 gives 30, 5 gives 5, and 0 stays 0, meaning
    // no limit.
    return command.timeout >= 0 ? command.timeout : m_commandTimeout;
}

void Connection::beginTransaction()
{
    checkReady("begin a transaction");
    if (m_inTransaction)
        throw DataError(QStringLiteral("A transaction is already open on this connection"));
    doBeginTransaction();
    // Set only after the hook returns, so a begin that throws leaves no transaction recorded.
    m_inTransaction = true;
}

void Connection::commit()
{
    checkReady("commit");
    if (!m_inTransaction)
        throw DataError(QStringLiteral("Cannot commit: no transaction is open"));
    m_inTransaction = false; // a failed commit leaves no transaction to end either
    doEndTransaction(true);
}

void Connection::rollback()
{
    checkReady("roll back");
    if (!m_inTransaction)
        throw DataError(QStringLiteral("Cannot roll back: no transaction is open"));
    m_inTransaction = false;
    doEndTransaction(false);
}

BatchResult Connection::executeBatch(const Command &command)
{
    checkReady("run a statement");
    return doExecuteBatch(command, timeoutFor(command));
}

BatchResult Connection::execute(const Command &command)
{
    BatchResult result = executeBatch(command);
    // The batch has already run at this point; raising the error discards its recordsets but
    // undoes nothing on the server.
    if (!result.ok())
        throw DataError(result.errors);
    return result;
}

Recordset Connection::query(const Command &command)
{
    BatchResult result = execute(command);
    return result.recordsets.isEmpty() ? Recordset() : result.recordsets.first();
}

std::unique_ptr<Reader> Connection::openReader(const Command &command)
{
    checkReady("open a reader");
    std::unique_ptr<Reader> reader = doOpenReader(command, timeoutFor(command));
    // The flag is made after the hook succeeds, so a failed open leaves the connection free for
    // the next statement.
    reader->m_open = std::make_shared<bool>(true);
    m_reader = reader->m_open;
    return reader;
}

DataSource::~DataSource() = default;

namespace {

std::mutex &currentLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<DataSource> &currentSlot()
{
    static std::shared_ptr<DataSource> slot;
    return slot;
}

} // namespace

std::shared_ptr<DataSource> DataSource::current()
{
    std::lock_guard<std::mutex> guard(currentLock());
    if (!currentSlot())
        return std::shared_ptr<DataSource>(&odbc(), [](DataSource *) {}); // the ODBC source lives for the process
    return currentSlot();
}

void DataSource::setCurrent(std::shared_ptr<DataSource> source)
{
    std::lock_guard<std::mutex> guard(currentLock());
    // A replaced source that nobody else holds is destroyed while the lock is held, so its
    // destructor must not call current() or setCurrent().
    currentSlot() = std::move(source);
}

} // namespace tamzo::data
