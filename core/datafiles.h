#pragma once
// The records of the data comparison files and their arithmetic.
//
// The data comparison engine writes, per compared table, a data file with
// the rows' texts and an index file: one TDataHeader (184 bytes) at byte 0
// followed by one TIndexData (56 bytes) per row, row n at byte
// 184 + 56 * n. Both records are stored little-endian at fixed offsets;
// they are always read and written through encode.../decode... below,
// never by copying the C++ structures, whose layout is the compiler's.

#include "tamzoconstants.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tamzo {

inline constexpr int DataHeaderSize = 184;
inline constexpr int IndexDataSize = 56;
inline constexpr int InfoArrSize = 129;
// At most this many columns are marked in a TInfoArr.
inline constexpr int InfoArrMaxColumns = 1024;
// FirstDiff value of a status that has no row.
inline constexpr std::uint32_t NoDiffRow = 0xFFFFFFFFu;

// Column-difference flags of a table: byte 0 is a state byte (1 when the
// table has at least one missing, added or modified row); bytes 1 to 128
// are a bitmap of the data columns: column c (from 0) is byte
// CalcColPos(c), bit value CalcColDiffPos(c).
using TInfoArr = std::array<std::uint8_t, InfoArrSize>;
using PInfoArr = TInfoArr *;

// The header of an index file.
struct TDataHeader
{
    // Row counts by status: [0] identical, [1] missing, [2] added,
    // [3] modified (rows of side A), [4] modified (rows of side B); [3] and
    // [4] are both the table's modified count.
    std::array<std::int64_t, 5> TotalRows{};
    // Number of the first row with status missing [0], added [1],
    // modified [2]; NoDiffRow when there is none.
    std::array<std::uint32_t, 3> FirstDiff{NoDiffRow, NoDiffRow, NoDiffRow};
    TInfoArr Info{};
};

// One row of an index file, in the order the rows were written.
struct TIndexData
{
    std::uint32_t ID = 0;       // row number, from 0, in file order
    std::int64_t Start = 0;     // byte position of the row's text in the data file
    // 0 identical, 1 missing (side A's row without a match), 2 added
    // (side B's row without a match), 3 modified (side A's row), 4 modified
    // (side B's row; follows the record with status 3 of the same key).
    std::int32_t Status = 0;
    std::uint32_t EndOfRec = 0; // byte position just past the row's text
    std::uint8_t Side = 0;      // 0 identical rows, 1 side A, 2 side B
    bool Selected = false;      // the row takes part in the synchronisation
    std::uint32_t Next_Diff = 0; // row numbers of the next / previous modified,
    std::uint32_t Next_Miss = 0; // missing and added rows
    std::uint32_t Next_Add = 0;
    std::uint32_t Prev_Diff = 0;
    std::uint32_t Prev_Miss = 0;
    std::uint32_t Prev_Add = 0;
};
using PIndexData = TIndexData *;

// The data of one row node of the data result grid (memory only).
struct TNodeData
{
    PIndexData ID = nullptr;         // the row's index record, held in memory (not owned)
    std::int64_t ReadPosition = 0;   // position in the data file the row's text is read from
    std::int64_t SbSTargetSize = 0;  // modified row shown side by side: byte length of side B's text
};
using PNodeData = TNodeData *;

using DataHeaderBytes = std::array<std::uint8_t, DataHeaderSize>;
using IndexDataBytes = std::array<std::uint8_t, IndexDataSize>;

// The stored form of the records (padding written as zero).
DataHeaderBytes encodeDataHeader(const TDataHeader &header);
IndexDataBytes encodeIndexData(const TIndexData &record);
// Reads the stored form (padding ignored; Selected is true for any
// non-zero byte).
TDataHeader decodeDataHeader(std::span<const std::uint8_t, DataHeaderSize> bytes);
TIndexData decodeIndexData(std::span<const std::uint8_t, IndexDataSize> bytes);
// The same from the front of a byte array; false when it is too short.
bool decodeDataHeader(QByteArrayView bytes, TDataHeader &header);
bool decodeIndexData(QByteArrayView bytes, TIndexData &record);

// Byte position of row `row`'s record in an index file.
constexpr std::int64_t indexRecordPosition(std::uint32_t row)
{
    return DataHeaderSize + std::int64_t(IndexDataSize) * row;
}

// The byte of a TInfoArr that holds column `Column` (from 0):
// Column div 8 + 1.
int CalcColPos(int Column);
// The column's bit value within that byte; 1 when it cannot be computed
// (negative columns).
std::uint8_t CalcColDiffPos(int Column);

// Marks column `column` as differing (columns outside 0..1023 are not
// marked). The state byte is left alone.
void markInfoColumn(TInfoArr &info, int column);
// Whether a column differs: the state byte is 1 and the column's bit set.
bool infoColumnDiffers(const TInfoArr &info, int column);

// A row count of the header by style, with T0..T4 its TotalRows:
// csAll T0+T1+T2+T3+T4; csSource T0+T1+T2+T3; csDiff T3+T4; csMissing T1;
// csAdded T2; csEqual T0; csSourceOnly, csSourceDiff T3; csTargetDiff T4;
// any other style 0. An overflow gives 0.
std::int64_t TotalRows(const TDataHeader &Header, TCalcStyle Style);

// The index file of a data file: its name with the last extension
// replaced by ".dex" ("_Tamzo7_dbo.Orders.Tmp" -> "_Tamzo7_dbo.Orders.dex");
// ".dex" is appended to a name without extension.
QString indexFileNameOf(const QString &DataFileName);

// The one form of dates and times in a data file, whatever the machine's
// locale: the short date "m/d/yyyy", then, unless the time is exactly
// midnight, a blank and "hh:nn:ss.zzz" (24-hour clock, milliseconds):
// "3/7/2010 14:05:09.250", "12/31/1999". The wall-clock fields of `When`
// are written as they are (no time-zone conversion). "" for an invalid
// date-time.
QString dataFileDateText(const QDateTime &When);
// The same text appended to Out (a data file row is built in place).
void appendDataFileDateText(std::u16string &Out, const QDateTime &When);
// Reads that form back (the time may have 0 to 3 decimals and may lack
// its seconds); the result carries the wall-clock fields as UTC, as the
// data access does. An invalid QDateTime for any other text.
QDateTime parseDataFileDate(const QString &Text);
// The fields of that form as parseDataFileDate reads them; false where it
// answers an invalid QDateTime.
struct DataFileDateParts
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
};
bool parseDataFileDateParts(QStringView Text, DataFileDateParts &Parts);

} // namespace tamzo
