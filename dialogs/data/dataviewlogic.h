#pragma once
// What the row-count prompt and the data view do without a window.
//
// DataQueryModel runs a query on a connection of its own (the loader's
// connection string, the option "CommandTimeout") and serves the result
// as a table whose rows are read page by page as the view asks for more
// (canFetchMore/fetchMore), so a large result is never held whole. Column
// headers are the result's field names; date-times show milliseconds.
//
// Main thread.

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tamzo {
namespace data {
class Connection;
class Reader;
} // namespace data

namespace dialogs {

// The prompt's starting text.
inline const QString kDefaultRecordNumber = QStringLiteral("1000");

// The number of rows Text asks for: a whole number above 0 (blanks around
// it allowed), else -1 (the prompt then stays open).
int parseRecordNumber(const QString &Text);

class DataQueryModel : public QAbstractTableModel
{
public:
    // Rows read per fetch.
    static constexpr int PageSize = 256;

    explicit DataQueryModel(QObject *Parent = nullptr);
    ~DataQueryModel() override;

    // Closes any open result, then opens a connection with
    // ConnectionString and CommandTimeout (seconds) and runs Query,
    // reading its first page. An empty query leaves the model empty.
    // Raises data::DataError (or another std::exception) when the query
    // fails; the model is empty then.
    void Open(const QString &ConnectionString, int CommandTimeout, const QString &Query);
    // Forgets the result and closes the connection.
    void Close();

    int rowCount(const QModelIndex &Parent = {}) const override;
    int columnCount(const QModelIndex &Parent = {}) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &Parent = {}) const override;
    void fetchMore(const QModelIndex &Parent = {}) override;

private:
    QStringList m_fields;
    std::vector<QStringList> m_rows;
    std::unique_ptr<data::Connection> m_connection;
    std::unique_ptr<data::Reader> m_reader;
};

} // namespace dialogs
} // namespace tamzo
