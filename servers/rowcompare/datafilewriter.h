#pragma once
// Writing one table's data file and index file (formats: datafiles.h and
// valuetext.h).
//
// Rows are appended in order; each gets an index record whose links chain
// the rows of its category: a missing row (status 1) takes the previous
// missing row as Prev_Miss and becomes that row's Next_Miss, likewise
// added rows (2) and the records of modified pairs (3 and 4, one chain);
// an identical row (0) takes the latest row of each category as its three
// Next links. The latest rows start at 0, so record 0 receives the Next
// link of the first row of each category that is not itself record 0.
//
// Both files are written through buffers: a row costs no file operation
// until a buffer fills, and linking a record still in the buffer changes
// it there. Linking a record already written reads it, sets the link and
// writes it back in place. The header is written at offset 0 after every
// buffered row has reached its file.
//
// Failures raise DataFileError; a writer that raised should be closed and
// its files treated as incomplete.
//
// Threading: one thread.

#include "datafileaccess.h"
#include "datafiles.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tamzo::rowcompare {

using tamzo::DataFileError;

class DataFileWriter
{
public:
    // Takes two open, empty devices: the data file and its index file
    // (the index opened for reading and writing).
    DataFileWriter(std::unique_ptr<QIODevice> Data, std::unique_ptr<QIODevice> Index);
    // Closes; a failure is swallowed (call close() to see it).
    ~DataFileWriter();

    DataFileWriter(const DataFileWriter &) = delete;
    DataFileWriter &operator=(const DataFileWriter &) = delete;

    // The byte order mark FF FE at the start of the data file.
    void writeByteOrderMark();
    // Appends a row (its text, U+00FE included) and its record: ID the
    // next row number, Start the bytes of rows before it, EndOfRec Start +
    // its byte length (low 32 bits), the links of its status.
    void appendRow(QStringView Text, int Status, std::uint8_t Side, bool Selected = true);
    // Clears Selected of an appended record.
    void deselect(std::uint32_t Row);
    // Every appended row reaches its file, then Header is written at
    // offset 0 with FirstDiff replaced by this writer's.
    void writeHeader(const TDataHeader &Header);
    // Every appended row reaches its file.
    void flush();
    // Flushes and closes both files.
    void close();

    std::int64_t rowCount() const { return m_rows; }
    std::int64_t dataBytes() const { return m_dataBytes; }
    // Row number of the first missing, added and modified row; NoDiffRow
    // while there is none.
    const std::array<std::uint32_t, 3> &firstDiff() const { return m_firstDiff; }
    std::uint32_t lastDiff() const { return m_last[2]; }
    std::uint32_t lastMiss() const { return m_last[0]; }
    std::uint32_t lastAdd() const { return m_last[1]; }

    // A buffer is written out once it holds this much.
    static constexpr qsizetype DataBufferBytes = 1 << 20;
    static constexpr qsizetype IndexBufferRecords = 8192;

private:
    enum Chain { Miss, Add, Diff };
    void link(std::uint32_t Row, Chain chain, std::uint32_t Next);
    // Applies change to the record of Row, in the buffer or in the file.
    template <class Change>
    void changeRecord(std::uint32_t Row, Change change);
    void writeAt(QIODevice &device, qint64 position, const char *bytes, qint64 size, const char *what);
    void flushData();
    void flushIndex();

    std::unique_ptr<QIODevice> m_data;
    std::unique_ptr<QIODevice> m_index;
    std::vector<char> m_dataBuffer;
    std::vector<char> m_indexBuffer;
    std::int64_t m_rows = 0;
    std::int64_t m_dataBytes = 0;       // row bytes appended (after the mark)
    std::int64_t m_dataWritten = 0;     // row bytes in the file
    std::int64_t m_recordsWritten = 0;  // records in the file
    std::array<std::uint32_t, 3> m_last{0, 0, 0};
    std::array<std::uint32_t, 3> m_firstDiff{NoDiffRow, NoDiffRow, NoDiffRow};
    bool m_closed = false;
};

} // namespace tamzo::rowcompare
