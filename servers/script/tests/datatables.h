#pragma once
// What the data update tests share: compared tables whose data files are
// written by the data comparison's own writer and read back through the
// data comparison object, their data order list, and the statements a run
// sends around the rows.

#include "scripttestsupport.h"

#include <QList>
#include <QTemporaryDir>
#include <QVariant>

namespace tamzo::script::testing {

// A column of a compared table.
struct ColumnSpec
{
    QString name;
    QString type; // its DataType and BaseType
    int fieldType; // the data-access type code of its values
    bool identity = false;
};

// A row of a table's data file: its status (1 only in database A, 2 only
// in B, 3 and 4 the A and B rows of a modified pair), its values (a null
// QVariant for NULL), the positions whose values differ (pairs only) and
// whether it is selected for the update.
struct FileRow
{
    int status;
    QList<QVariant> values;
    QList<int> changed = {};
    bool selected = true;
};

class DataUpdateTest : public ScriptTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A compared table (owner.name on side A, BOwner.BName on side B when
    // given) with Direction, its columns (the first is the key), and its
    // rows written to a data file of its own. Its counts come from the
    // rows, each kind that has rows is selected, and the columns that a
    // pair changes are marked in its select list. The item is also in the
    // data comparison's list.
    ComPtr<IDataCompareItem> addTable(const QString &Owner, const QString &Name, const QList<ColumnSpec> &Columns,
                                      const QList<FileRow> &Rows, int Direction = mvLeft,
                                      const QString &BOwner = QString(), const QString &BName = QString());
    // An entry of the data order list (TUpdateType).
    void addEntry(IDataCompareItem *Item, int UpdateType);

    // A unit of the run as it is sent: under its savepoint, the table's
    // first unit also opening the server's transaction. Recorded as a
    // statement that succeeds, or fails with Error when it is given.
    QString unit(const QString &Text, bool First, const QString &Error = QString());
    // A statement recorded as succeeding; answers it.
    QString statement(const QString &Text);
    // A row statement (without its line end) as a run sends it, each line
    // ended by CR LF: followed by the check that it changed exactly one
    // row, whose error names Verb, the table and the row's key Condition.
    static QString checked(const QString &Statement, const QString &Verb, const QString &Table,
                           const QString &Condition);
    // The statements a run sends before the first table.
    static QStringList runStart();
    // What "SELECT @@TRANCOUNT" answers.
    void answerTransactionCount(int Count);
    // The bulk switch in the registry: the key under the root and the
    // value in the options key.
    void setBulkSwitch(bool Key, bool Value);

    // The texts of the progress calls so far.
    QStringList progressTexts() const;

    QTemporaryDir dir;
    ComPtr<IDataCompare> dataCompare;
    ComPtr<IDataOrderList> order;
};

} // namespace tamzo::script::testing
