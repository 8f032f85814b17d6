#pragma once
// The data row viewer's reading of one compared table's data and index
// files (formats: datafiles.h): which index record a grid row shows in
// each page and view, the values of a row as the grid shows them, the
// columns of both views, and writing a row's mark back.
//
// Little here grows with the rows: a page costs the record of the last row
// found and the record numbers of the rows walked, every row's up to a
// quarter million rows (a megabyte), one in every few beyond, and at
// least one per 1024 rows.
//
// Threading: one thread.

#include "datafileaccess.h"
#include "datafiles.h"
#include "tamzoconstants.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace tamzo::dataresults {

enum TViewMode { vmStandard, vmSideBySide };

// Which kinds of rows the data comparison stored: [0] identical, [1]
// missing, [2] added, [3] modified.
using TCompareFilter = std::array<bool, 4>;

// The rows of a style: each count is TotalRows[k]'s low 32 bits, 0 when its
// kind was not stored (identical [0], missing [1], added [2], modified [3]
// for both [3] and [4]); csAll and csSource the five, csDiff both modified
// counts, csMissing, csAdded, csEqual theirs, csSourceOnly and
// csSourceDiff the A versions, csTargetDiff the B versions, any other 0.
// Raises DataFileError on an overflow.
std::int64_t TotalRowsWithFilt(const TDataHeader &Hdr, const TCompareFilter &Filter, TCalcStyle Style);
// The statuses (bit s for status s) a style shows: csAll, csSource all
// five; csDiff 3 and 4; csMissing 1; csAdded 2; csEqual 0; csSourceOnly 3.
std::uint32_t WhatStyle(TCalcStyle Style);

// One grid cell's value and whether it is marked changed.
struct DisplayValue
{
    QString Text;
    bool Changed = false;
};
using FieldList = std::vector<DisplayValue>;

// Side by side, a value side A lacks (an added row) and one side B lacks.
inline constexpr char16_t NoValueA = 0x0005;
inline constexpr char16_t NoValueB = 0x0006;
// Binary values show this many digits unless shown in full.
inline constexpr int BinaryCut = 512;

// Fills Out (reusing its entries) with Placeholders empty values, then
// the values of a row's text: "(Null)", "0x" and the digits (cut unless FullBinary; an empty
// binary value stays empty), a length-prefixed text whole, type tags
// skipped, U+00FD marking the value before it. False when a length points
// past the row's end: that value is cut at the end.
bool parseDisplayRow(QStringView Units, bool FullBinary, int Placeholders, FieldList &Out);

// A grid column: 0 shown once (A's value), 1 differs (twinned side by
// side), 2 the twin showing B's value.
struct GridColumn
{
    QString Caption;
    int Tag = 0;
};

// The captions "Inc", "Side", "Status", then per compared column A's name,
// or A's + "/" + B's when the trimmed lower-case names differ.
QStringList headerList(const std::vector<std::pair<QString, QString>> &ColumnNames);
// The columns of a view: the standard view one per caption, a data column
// tagged 1 when Info marks it; side by side without "Side", each tagged
// column followed by its twin (a caption holding "/" split at the first).
std::vector<GridColumn> gridColumns(const QStringList &HeaderList, const TInfoArr &Info, TViewMode View);
// Number of fixed columns before the data columns of a view.
constexpr int fixedColumns(TViewMode View) { return View == vmStandard ? 3 : 2; }


// The values of Record's row as View shows it (Columns: the view's
// columns): placeholders for the fixed columns, then the row's values;
// side by side the twins filled, a modified row's B version read from the
// record after it (its own Start and length, wherever it lies). False when
// a value was cut at its row's end. Raises DataFileError when a row or
// record cannot be read.
bool readRowValues(DataFileReader &Reader, const TIndexData &Record, TViewMode View,
                   const std::vector<GridColumn> &Columns, bool FullBinary, FieldList &Out);

// A view's columns worked out once, so that readRowValues has nothing to
// work out per row: the grid column each value of a row goes to and, side
// by side, each twin's column and the value of B's row it shows.
struct RowLayout
{
    TViewMode View = vmStandard;
    std::size_t Columns = 0;
    std::vector<int> Slots; // side by side
    struct Twin
    {
        std::size_t Slot;
        std::size_t Target;
    };
    std::vector<Twin> Twins;
};
RowLayout rowLayout(const std::vector<GridColumn> &Columns, TViewMode View);
// readRowValues under a layout made by rowLayout (the same values).
bool readRowValues(DataFileReader &Reader, const TIndexData &Record, const RowLayout &Layout, bool FullBinary,
                   FieldList &Out);

// The grid row -> index record map of a page in a view.
class DataRowLookup
{
public:
    // Rows apart of the record numbers kept at most, and how many rows'
    // are kept whole unless asked otherwise.
    static constexpr int CheckpointRows = 1024;
    static constexpr std::int64_t KnownRows = 1 << 18;

    explicit DataRowLookup(DataFileReader &Reader, std::int64_t MostKnown = KnownRows)
        : m_reader(Reader), m_mostKnown(std::max<std::int64_t>(1, MostKnown))
    {
    }
    // A page: the rows of Style in View (B versions hidden side by side).
    void reset(const TCompareFilter &Filter, TCalcStyle Style, TViewMode View);
    std::int64_t rowCount() const { return m_rows; }
    // The record of grid row Row (0 <= Row < rowCount()); raises
    // DataFileError "Failure to read index" when a record cannot be read.
    TIndexData record(std::int64_t Row);
    // Index records read so far.
    std::int64_t reads() const { return m_reads; }

private:
    TIndexData read(std::uint32_t Number);
    bool wanted(const TIndexData &R) const;
    std::uint32_t nextOf(const TIndexData &R) const;
    std::uint32_t prevOf(const TIndexData &R) const;
    TIndexData forward(const TIndexData &From);
    TIndexData backward(const TIndexData &From);
    TIndexData first();
    void passed(std::int64_t Row, const TIndexData &R);

    DataFileReader &m_reader;
    TCalcStyle m_style = csAll;
    std::uint32_t m_statuses = 0;
    bool m_chained = false;
    bool m_direct = false; // grid row n is record n
    std::int64_t m_rows = 0;
    std::int64_t m_records = 0; // the records a walk may read
    std::int64_t m_lastRow = -1;
    TIndexData m_last;
    std::int64_t m_mostKnown;
    std::int64_t m_spacing = 1; // a power of two
    int m_spacingShift = 0;
    std::vector<std::uint32_t> m_checkpoints; // record of rows 0, m_spacing, 2 * m_spacing, ...
    std::int64_t m_reads = 0;
};

// The selected-row counts of the compared table that follow the marks.
class MarkCounters
{
public:
    virtual ~MarkCounters() = default;
    // Status 1 missing, 2 added, 3 modified (A versions).
    virtual int selectedCount(int Status) const = 0;
    virtual void setSelectedCount(int Status, int Value) = 0;
};

// Writes Record with Selected set to its index place; once written (and
// unless Unchanged) the count of its status moves by one. A failed write
// leaves Record, the file's mark and the counts as they were; false then.
bool SaveIndex(DataFileReader &Reader, TIndexData &Record, bool Selected, MarkCounters *Counters,
               bool Unchanged = false);

// Sets the mark of every record of Style's page that has one (all but
// identical rows) through the index file, rows never shown included; the
// counts follow. Progress gets the records passed, every 1000. Raises
// DataFileError "Failure to read index", no mark changed, when a record
// cannot be read (or is damaged); false at the first mark that cannot be
// written.
bool markPage(DataFileReader &Reader, TCalcStyle Style, bool Selected, MarkCounters *Counters,
              const std::function<void(std::int64_t)> &Progress = {});

// What the data page tabs count: the summary row's values ("AllRecords",
// "Modified", "Missing", "Added") and the selected counts against the
// table's totals.
struct TabCounts
{
    QString AllRecords, Modified, Missing, Added;
    int NewDiffCount = 0, NewMissCount = 0, NewAddCount = 0;
    int ModifiedCount = 0, MissingCount = 0, AddedCount = 0;
};
// The four tab captions, each in double quotes, separated by commas:
// "All Records   (n)" (or "All Records (Identical Data not Shown)"),
// "Different   (n)" or "Different   (selected/n)" (or "Different - No
// Data Saved"), likewise "Missing" and "Additional".
QString tabCaptions(const TCompareFilter &Filter, const TabCounts &Counts);

} // namespace tamzo::dataresults
