#pragma once
// Reading one table's data file and index file back (formats: datafiles.h),
// shared by the data comparison's scripts and reports and the data row
// viewer, which also writes the row marks (Selected) back in place.
//
// Both files are opened shared: other readers and writers may have them
// open at the same time.
//
// Reads go through one block per file, read from where it is asked in
// the direction of the walk (a read before the block ends the next block
// where its bytes end), so that walking the records or the rows either
// way costs one read per block, and walking every hundredth row one read
// per few rows: a system call costs as much as copying tens of kilobytes.
// While a walk goes on each block is read larger than the last (up to a
// limit); a jump reads a block of the first size again.
// Records written through this reader update its block; dropBuffers()
// forgets both blocks, so that changes made by another writer are read
// again.
//
// Threading: one thread.

#include "datafiles.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace tamzo {

class DataFileError : public std::runtime_error
{
public:
    // ShortWrite: fewer bytes were written than asked; OsError: the
    // operating system's error number of the failed call (0 if none).
    DataFileError(const QString &Message, bool ShortWrite = false, int OsError = 0);
    QString message() const { return QString::fromUtf8(what()); }
    bool shortWrite() const { return m_shortWrite; }
    int osError() const { return m_osError; }

private:
    bool m_shortWrite;
    int m_osError;
};

class DataFileReader
{
public:
    enum class Access { Read, ReadWrite };
    // Opens DataFileName and its index file (indexFileNameOf) and reads the
    // header; raises DataFileError (both files closed) when either cannot
    // be opened or the header cannot be read whole. ReadWrite opens the
    // index file for writing too (the row marks).
    void open(const QString &DataFileName, Access Mode = Access::Read);
    // The same over two devices already open (the index one for writing
    // when records are to be written).
    void open(std::unique_ptr<QIODevice> Data, std::unique_ptr<QIODevice> Index);
    void close();
    bool isOpen() const { return m_index != nullptr; }
    const TDataHeader &header() const { return m_header; }
    // Whole records in the index file.
    std::int64_t recordCount() const;
    // The blocks read ahead are read again from the files when next used.
    void dropBuffers();

    // Record Row; false when it cannot be read whole or its ID is not Row
    // (a damaged index: nothing it says can be trusted). Raises
    // DataFileError when no file is open or the index file cannot be
    // positioned.
    bool readRecord(std::uint32_t Row, TIndexData &Record);
    // Writes Record back where it was read, as record Row, and flushes it
    // to the file; false, the file untouched, when Record's ID is not Row
    // or Row is no record of the file (the file never grows here), and
    // false when it is not written whole.
    bool writeRecord(std::uint32_t Row, const TIndexData &Record);

    enum class Next { Found, End, Unreadable };
    // From record CurRow on, the first record whose status is in Statuses,
    // passing over the others; CurRow is left just past the record read.
    // End once CurRow reaches Total; Unreadable when a record cannot be
    // read whole. Raises DataFileError when the index file fails.
    Next nextRecord(std::uint32_t Statuses, std::int64_t Total, std::int64_t &CurRow, TIndexData &Record);

    // The text of a record's row: its EndOfRec - Start bytes (32-bit
    // difference) from Start + 2. False when that span lies outside the
    // data file or cannot be read whole.
    bool rowText(const TIndexData &Record, QString &Text);
    // The same text viewed where the reader holds it (no copy on a
    // little-endian machine): valid until the reader next reads, writes,
    // drops its blocks or closes.
    bool rowView(const TIndexData &Record, QStringView &Text);

    // Read at once: records of the index file, bytes of the data file (a
    // longer row is read whole).
    static constexpr int IndexBlockRecords = 1024;
    static constexpr int DataBlockBytes = 64 * 1024;
    // A walk's reads grow up to this many times those sizes.
    static constexpr int GrowthLimit = 4;

private:
    struct Block
    {
        qint64 Start = -1;
        QByteArray Bytes;
        bool holds(qint64 Position, qint64 Length) const
        {
            return Start >= 0 && Position >= Start && Position + Length <= Start + Bytes.size();
        }
        // Makes the block hold Length bytes from Position if Device has
        // them, and Base bytes in all (more for a longer row, or up to
        // GrowthLimit times more while a walk goes on) on from there, or
        // back from there when Position lies before the block. False when
        // Device cannot be positioned.
        bool load(QIODevice &Device, qint64 Position, qint64 Length, qint64 Base);
        qint64 Run = 0; // the size of the last read but a longer row's
        // Size bytes of Device from From (fewer at its end); false when it
        // cannot be positioned there.
        bool fill(QIODevice &Device, qint64 From, qint64 Size);
    };

    // The row's bytes in the data block (Length bytes), or null.
    const char *rowBytes(const TIndexData &Record, std::uint32_t &Length);

    std::unique_ptr<QIODevice> m_data;
    std::unique_ptr<QIODevice> m_index;
    TDataHeader m_header;
    qint64 m_dataSize = 0;
    Block m_indexBlock;
    Block m_dataBlock;
    QString m_rowCopy; // rowView's text where the bytes cannot be viewed
};

} // namespace tamzo
