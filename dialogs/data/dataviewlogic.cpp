/*
 * Reads the row count a user typed and serves a query's result to a view as a table model. Open
 * connects, runs the query and fetches a first page; the view then calls canFetchMore and
 * fetchMore until the reader is at its end. Rows already read stay in m_rows as text until Close,
 * which Open also calls first.
 */
#include "dataviewlogic.h"

#include "dataaccess/connection.h"
#include "dataaccess/recordset.h"

namespace tamzo::dialogs {

int parseRecordNumber(const QString &Text)
{
    bool ok = false;
    // toInt also fails on overflow, so "3000000000" gives -1, just as "0", "-5" and "ten" do.
    const int value = Text.trimmed().toInt(&ok);
    return ok && value > 0 ? value : -1;
}

namespace {

QString cellText(const data::Value &Value)
{
    // A null looks the same as an empty text in the grid.
    if (Value.isNull())
        return QString();
    if (Value.kind() == data::Value::DateTime)
        return Value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    return Value.toString();
}

} // namespace

DataQueryModel::DataQueryModel(QObject *Parent) : QAbstractTableModel(Parent) {}

DataQueryModel::~DataQueryModel()
{
    Close();
}

void DataQueryModel::Close()
{
    beginResetModel();
    m_fields.clear();
    m_rows.clear();
    // The reader goes before the connection it reads from.
    if (m_reader)
        m_reader->close();
    m_reader.reset();
    if (m_connection)
        m_connection->close();
    m_connection.reset();
    endResetModel();
}

void DataQueryModel::Open(const QString &ConnectionString, int CommandTimeout, const QString &Query)
{
    Close();
    if (Query.trimmed().isEmpty())
        return;
    beginResetModel();
    try {
        m_connection = data::DataSource::current()->createConnection();
        m_connection->setConnectionString(ConnectionString);
        m_connection->setCommandTimeout(CommandTimeout);
        m_connection->open();
        m_reader = m_connection->openReader(data::Command(Query));
        for (int i = 0, n = m_reader->fieldCount(); i < n; ++i)
            m_fields << m_reader->field(i).name;
    } catch (...) {
        // The reset has to be ended on failure too, or attached views would wait for it; the
        // exception then goes on to the caller.
        m_fields.clear();
        m_reader.reset();
        m_connection.reset();
        endResetModel();
        throw;
    }
    endResetModel();
    // Called after the reset has ended, because rows must not be inserted inside a reset.
    fetchMore();
}

int DataQueryModel::rowCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : int(m_rows.size());
}

int DataQueryModel::columnCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : int(m_fields.size());
}

QVariant DataQueryModel::data(const QModelIndex &Index, int Role) const
{
    if (!Index.isValid() || (Role != Qt::DisplayRole && Role != Qt::ToolTipRole))
        return {};
    const QStringList &row = m_rows[std::size_t(Index.row())];
    return Index.column() < row.size() ? row[Index.column()] : QVariant();
}

QVariant DataQueryModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Role != Qt::DisplayRole)
        return {};
    if (Orientation == Qt::Horizontal)
        return Section < m_fields.size() ? m_fields[Section] : QVariant();
    // Rows are numbered from 1.
    return Section + 1;
}

bool DataQueryModel::canFetchMore(const QModelIndex &Parent) const
{
    return !Parent.isValid() && m_reader && !m_reader->isClosed() && !m_reader->eof();
}

void DataQueryModel::fetchMore(const QModelIndex &Parent)
{
    if (!canFetchMore(Parent))
        return;
    // The page is read completely before the insertion is announced: beginInsertRows needs the
    // exact range, and a read that throws leaves the model unchanged. A result of 600 rows arrives
    // as 256, 256 and 88.
    std::vector<QStringList> page;
    page.reserve(PageSize);
    const int fields = int(m_fields.size());
    while (int(page.size()) < PageSize && !m_reader->eof()) {
        QStringList row;
        row.reserve(fields);
        for (int i = 0; i < fields; ++i)
            row << cellText(m_reader->value(i));
        page.push_back(std::move(row));
        m_reader->moveNext();
    }
    if (page.empty())
        return;
    const int first = int(m_rows.size());
    // The last index is inclusive: a full second page covers rows 256 to 511.
    beginInsertRows({}, first, first + int(page.size()) - 1);
    for (QStringList &row : page)
        m_rows.push_back(std::move(row));
    endInsertRows();
}

} // namespace tamzo::dialogs
