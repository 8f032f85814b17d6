#pragma once
// Sorting the rows of one side by the key order, for a side whose server
// order cannot be merged (another collation, sql_variant keys, a side
// read unsorted).
//
// Rows are gathered in memory up to a limit; each full load is sorted and
// written as a run to a temporary file in the given folder, and the runs
// are merged as they are read back (in passes of at most MergeFanIn runs
// when there are more). A side that fits the limit never reaches a file.
// Rows of equal keys keep the order they were added in. The run files go
// when the sorter or the sorted rows that use them go.
//
// A key that cannot be ordered raises ColumnCompareError (rowmatch.h);
// a run file that cannot be written or read raises DataFileError
// (datafilewriter.h).
//
// Threading: the thread of the run.

#include "rowmatch.h"
#include "rowsource.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class QTemporaryFile;

namespace tamzo::rowcompare {

class RowSorter
{
public:
    // Sorts by Order; run files go to Folder (ending with "/"); about
    // MemoryLimit bytes of rows are held at a time.
    RowSorter(const KeyOrder &Order, const QString &Folder, qint64 MemoryLimit);
    ~RowSorter();
    RowSorter(const RowSorter &) = delete;
    RowSorter &operator=(const RowSorter &) = delete;

    // Adds a row (one value per field).
    void add(QList<QVariant> Row);
    // The rows added, in key order, with Fields as their fields; the sorter
    // is empty afterwards.
    std::unique_ptr<RowSource> finish(std::vector<FieldInfo> Fields);

    // Rows added so far, and runs written so far.
    qint64 rowCount() const { return m_rows; }
    int runCount() const { return int(m_runs.size()); }

    // The most run files merged at once.
    static constexpr int MergeFanIn = 64;

private:
    void spill();
    std::unique_ptr<QTemporaryFile> newRunFile();

    KeyOrder m_order;
    QString m_folder;
    qint64 m_limit;
    std::vector<QList<QVariant>> m_loaded;
    qint64 m_loadedBytes = 0;
    qint64 m_rows = 0;
    std::vector<std::unique_ptr<QTemporaryFile>> m_runs;
};

} // namespace tamzo::rowcompare
