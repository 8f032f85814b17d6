/*
 * Gathers row texts and index records in two memory buffers and moves them to their devices in
 * blocks. appendRow fills the buffers, flushData and flushIndex empty them through writeAt, and
 * changeRecord finds a record on either side of m_recordsWritten. File positions are computed from
 * the counters, so every write seeks first. writeHeader belongs after the last appendRow, since it
 * stores the first row of each chain as known at that moment, and before close.
 */
#include "datafilewriter.h"

#include <QFileDevice>
#include <QtEndian>

#include <cerrno>

namespace tamzo::rowcompare {

DataFileWriter::DataFileWriter(std::unique_ptr<QIODevice> Data, std::unique_ptr<QIODevice> Index)
    : m_data(std::move(Data)), m_index(std::move(Index))
{
    // The parameters are empty after the moves, so the members are tested.
    if (!m_data || !m_index || !m_data->isOpen() || !m_index->isOpen())
        throw DataFileError(QStringLiteral("The data files are not open"));
    // The extra 4096 bytes take the row that carries the buffer past its limit, so a row up to
    // that size needs no reallocation.
    m_dataBuffer.reserve(DataBufferBytes + 4096);
    m_indexBuffer.reserve(IndexBufferRecords * IndexDataSize);
}

DataFileWriter::~DataFileWriter()
{
    try {
        close();
    } catch (const std::exception &) {
        // the caller that cares has called close() itself
    }
}

void DataFileWriter::writeAt(QIODevice &device, qint64 position, const char *bytes, qint64 size, const char *what)
{
    // One seek is enough, as each write in the loop below moves the device on by the bytes it
    // took.
    if (!device.seek(position))
        throw DataFileError(QStringLiteral("Cannot move to byte %1 of the %2: %3")
                                .arg(position)
                                .arg(QLatin1String(what), device.errorString()));
    // A write the disk cuts short answers the bytes written and no reason;
    // writing on gives the system's reason (a full disk, a size limit).
    const char *rest = bytes;
    qint64 left = size;
    while (left > 0) {
        // Cleared so that an older error is not reported, and copied right after the write, before
        // building the message can change it.
        errno = 0;
        const qint64 written = device.write(rest, left);
        const int osError = errno;
        // Zero counts as a failure too; otherwise the loop would not end.
        if (written <= 0)
            throw DataFileError(QStringLiteral("Cannot write %1 bytes to the %2: %3")
                                    .arg(size)
                                    .arg(QLatin1String(what), device.errorString()),
                                true, osError);
        rest += written;
        left -= written;
    }
}

void DataFileWriter::writeByteOrderMark()
{
    static const char mark[2] = {char(0xFF), char(0xFE)};
    // Goes straight to the device and is not counted in m_dataBytes or m_dataWritten.
    writeAt(*m_data, 0, mark, 2, "data file");
}

void DataFileWriter::flushData()
{
    if (m_dataBuffer.empty())
        return;
    // The 2 skips the byte order mark: after 1000 row bytes written, the next block starts at byte
    // 1002. Counter and buffer change only after the write succeeds, so a repeated flush writes
    // the same bytes to the same place.
    writeAt(*m_data, 2 + m_dataWritten, m_dataBuffer.data(), qint64(m_dataBuffer.size()), "data file");
    m_dataWritten += std::int64_t(m_dataBuffer.size());
    m_dataBuffer.clear(); // its room is kept
}

void DataFileWriter::flushIndex()
{
    if (m_indexBuffer.empty())
        return;
    // m_recordsWritten is also the row number of the first buffered record.
    writeAt(*m_index, indexRecordPosition(std::uint32_t(m_recordsWritten)), m_indexBuffer.data(),
            qint64(m_indexBuffer.size()), "index file");
    m_recordsWritten += std::int64_t(m_indexBuffer.size()) / IndexDataSize;
    m_indexBuffer.clear();
}

void DataFileWriter::flush()
{
    flushData();
    flushIndex();
    // A flush the disk cuts short gives no reason; the second one, writing
    // the rest, gives the system's.
    for (QIODevice *device : {m_data.get(), m_index.get()}) {
        // Devices that are no QFileDevice, such as memory buffers, are skipped.
        if (auto *file = qobject_cast<QFileDevice *>(device); file && !file->flush() && !file->flush())
            throw DataFileError(QStringLiteral("Cannot write the data files: ") + file->errorString(), true, errno);
    }
}

template <class Change>
void DataFileWriter::changeRecord(std::uint32_t Row, Change change)
{
    if (std::int64_t(Row) >= m_rows)
        throw DataFileError(QStringLiteral("Row %1 has not been written").arg(Row));
    // Rows from m_recordsWritten on are still buffered. With 8192 records written, row 8200 lies 8
    // records into the buffer.
    if (std::int64_t(Row) >= m_recordsWritten) {
        auto *bytes = reinterpret_cast<std::uint8_t *>(m_indexBuffer.data()) +
                      (std::int64_t(Row) - m_recordsWritten) * IndexDataSize;
        // The buffer holds records in their encoded file form, hence the decoding and encoding
        // around the change.
        TIndexData record = decodeIndexData(std::span<const std::uint8_t, IndexDataSize>(bytes, IndexDataSize));
        change(record);
        const IndexDataBytes encoded = encodeIndexData(record);
        std::copy(encoded.begin(), encoded.end(), bytes);
        return;
    }
    // Written already: read it, change it, write it back in place.
    const qint64 position = indexRecordPosition(Row);
    if (!m_index->seek(position))
        throw DataFileError(QStringLiteral("Cannot move to record %1 of the index file: %2")
                                .arg(Row)
                                .arg(m_index->errorString()));
    const QByteArray stored = m_index->read(IndexDataSize);
    TIndexData record;
    if (!decodeIndexData(stored, record))
        throw DataFileError(QStringLiteral("Cannot read record %1 of the index file: %2")
                                .arg(Row)
                                .arg(m_index->errorString()));
    change(record);
    const IndexDataBytes encoded = encodeIndexData(record);
    // This leaves the device in the middle of the file, which is harmless because flushIndex seeks
    // before it writes.
    writeAt(*m_index, position, reinterpret_cast<const char *>(encoded.data()), IndexDataSize, "index file");
}

void DataFileWriter::link(std::uint32_t Row, Chain chain, std::uint32_t Next)
{
    changeRecord(Row, [&](TIndexData &record) {
        switch (chain) {
        case Miss: record.Next_Miss = Next; break;
        case Add: record.Next_Add = Next; break;
        case Diff: record.Next_Diff = Next; break;
        }
    });
}

void DataFileWriter::deselect(std::uint32_t Row)
{
    changeRecord(Row, [](TIndexData &record) { record.Selected = false; });
}

void DataFileWriter::appendRow(QStringView Text, int Status, std::uint8_t Side, bool Selected)
{
    if (m_closed)
        throw DataFileError(QStringLiteral("The data files are closed"));
    // Two bytes for each UTF-16 unit: 10 units after 100 row bytes give Start 100 and EndOfRec
    // 120.
    const qint64 length = Text.size() * 2;
    TIndexData record;
    record.ID = std::uint32_t(m_rows);
    record.Start = m_dataBytes;
    record.Status = Status;
    record.EndOfRec = std::uint32_t(m_dataBytes + length);
    record.Side = Side;
    record.Selected = Selected;

    const std::uint32_t row = record.ID;
    // Runs before the new record is buffered, so only earlier rows can be linked; row 0 has none
    // and skips the link. For the statuses 0, 1, 0, 1, row 1 gets Prev_Miss 0 and record 0 gets
    // Next_Miss 1, then row 3 gets Prev_Miss 1 and record 1 gets Next_Miss 3. The first missing
    // row stays 1.
    auto chainRow = [&](Chain chain, std::uint32_t &prev) {
        const std::uint32_t last = m_last[chain];
        prev = last;
        if (row > 0)
            link(last, chain, row);
        m_last[chain] = row;
        if (m_firstDiff[chain] == NoDiffRow)
            m_firstDiff[chain] = row;
    };
    switch (Status) {
    case 0:
        // An identical row only copies the latest rows; it does not become the end of a chain.
        record.Next_Diff = m_last[Diff];
        record.Next_Miss = m_last[Miss];
        record.Next_Add = m_last[Add];
        break;
    case 1: chainRow(Miss, record.Prev_Miss); break;
    case 2: chainRow(Add, record.Prev_Add); break;
    case 3:
    case 4: chainRow(Diff, record.Prev_Diff); break;
    // Another status gets no links, but its row is stored all the same.
    default: break;
    }

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // The units already have the file's byte order here and can be copied as they are.
    const auto *units = reinterpret_cast<const char *>(Text.utf16());
    m_dataBuffer.insert(m_dataBuffer.end(), units, units + length);
#else
    const std::size_t at = m_dataBuffer.size();
    m_dataBuffer.resize(at + std::size_t(length));
    qToLittleEndian<char16_t>(Text.utf16(), Text.size(), m_dataBuffer.data() + at);
#endif
    const IndexDataBytes encoded = encodeIndexData(record);
    const auto *bytes = reinterpret_cast<const char *>(encoded.data());
    m_indexBuffer.insert(m_indexBuffer.end(), bytes, bytes + IndexDataSize);
    // Raised only once the record is buffered, so m_rows minus m_recordsWritten is the number of
    // buffered records, on which changeRecord relies.
    ++m_rows;
    m_dataBytes += length;

    // Tested after the append, so a block holds whole rows, even one larger than the limit.
    if (qsizetype(m_dataBuffer.size()) >= DataBufferBytes)
        flushData();
    if (qsizetype(m_indexBuffer.size()) >= IndexBufferRecords * IndexDataSize)
        flushIndex();
}

void DataFileWriter::writeHeader(const TDataHeader &Header)
{
    flushData();
    flushIndex();
    TDataHeader header = Header;
    header.FirstDiff = m_firstDiff;
    const DataHeaderBytes bytes = encodeDataHeader(header);
    writeAt(*m_index, 0, reinterpret_cast<const char *>(bytes.data()), DataHeaderSize, "index file");
    // Pushes the header itself out of the file object's own buffer.
    flush();
}

void DataFileWriter::close()
{
    if (m_closed)
        return;
    // Set before flushing, so that a second call, such as the destructor's after a failure,
    // returns at once.
    m_closed = true;
    try {
        flush();
    } catch (const std::exception &) {
        // Both devices are closed on failure too, before the error goes on to the caller.
        m_data->close();
        m_index->close();
        throw;
    }
    m_data->close();
    m_index->close();
}

} // namespace tamzo::rowcompare
