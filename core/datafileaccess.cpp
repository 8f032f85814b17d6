#include "datafileaccess.h"

#include <QFile>
#include <QFileDevice>
#include <QSysInfo>
#include <QtEndian>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tamzo {

DataFileError::DataFileError(const QString &Message, bool ShortWrite, int OsError)
    : std::runtime_error(Message.toStdString()), m_shortWrite(ShortWrite), m_osError(OsError)
{
}

void DataFileReader::open(const QString &DataFileName, Access Mode)
{
    close();
    auto data = std::make_unique<QFile>(DataFileName);
    auto index = std::make_unique<QFile>(indexFileNameOf(DataFileName));
    // Unbuffered: the reader keeps its own blocks.
    if (!data->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw DataFileError(QStringLiteral("Cannot open %1: %2").arg(data->fileName(), data->errorString()));
    // ReadWrite never creates or truncates: the file must exist.
    if (Mode == Access::ReadWrite && !index->exists())
        throw DataFileError(QStringLiteral("Cannot open %1: no such file").arg(index->fileName()));
    if (!index->open((Mode == Access::ReadWrite ? QIODevice::ReadWrite : QIODevice::ReadOnly) | QIODevice::Unbuffered))
        throw DataFileError(QStringLiteral("Cannot open %1: %2").arg(index->fileName(), index->errorString()));
    open(std::move(data), std::move(index));
}

void DataFileReader::open(std::unique_ptr<QIODevice> Data, std::unique_ptr<QIODevice> Index)
{
    close();
    TDataHeader header;
    if (!Index->seek(0) || !decodeDataHeader(Index->read(DataHeaderSize), header)) {
        const auto *file = qobject_cast<QFile *>(Index.get());
        throw DataFileError(QStringLiteral("The index file %1 holds no header").arg(file ? file->fileName() : QString()));
    }
    m_header = header;
    m_dataSize = Data->size();
    m_data = std::move(Data);
    m_index = std::move(Index);
}

void DataFileReader::close()
{
    m_data.reset();
    m_index.reset();
    m_header = TDataHeader();
    m_dataSize = 0;
    dropBuffers();
}

void DataFileReader::dropBuffers()
{
    m_indexBlock = Block();
    m_dataBlock = Block();
}

bool DataFileReader::Block::fill(QIODevice &Device, qint64 From, qint64 Size)
{
    Start = -1;
    // A file is read where asked in one call; any other device is moved first.
    const auto *file = qobject_cast<QFileDevice *>(&Device);
    if (file && file->handle() >= 0 && From >= 0) {
        Bytes.resize(Size);
        qint64 got = 0;
        while (got < Size) {
            const ssize_t n = ::pread(file->handle(), Bytes.data() + got, std::size_t(Size - got), From + got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        Bytes.truncate(got);
    } else {
        if (!Device.seek(From))
            return false;
        Bytes = Device.read(Size);
    }
    Start = From;
    return true;
}

bool DataFileReader::Block::load(QIODevice &Device, qint64 Position, qint64 Length, qint64 Base)
{
    // A read that carries on the walk (its bytes within Base of the block's
    // ends) reads twice as much as the last, up to GrowthLimit times Base;
    // any other (a jump) Base again.
    const qint64 end = Start + Bytes.size();
    const bool onward = Start >= 0 && ((Position >= Start && Position - end <= Base) ||
                                       (Position < Start && Start - (Position + Length) <= Base));
    Run = onward ? std::min(std::max(Run, Base) * 2, Base * GrowthLimit) : Base;
    // A longer row is not held on to once it is passed.
    if (Bytes.capacity() > std::max(Base * GrowthLimit, Length))
        Bytes = QByteArray();
    const qint64 size = std::max(Length, Run);
    // Walking back, the block ends where the bytes asked for end.
    if (Start >= 0 && Position < Start) {
        const qint64 from = std::max<qint64>(0, Position + Length - size);
        return fill(Device, from, Position + Length - from);
    }
    return fill(Device, Position, size);
}

std::int64_t DataFileReader::recordCount() const
{
    return m_index ? std::max<std::int64_t>(0, (m_index->size() - DataHeaderSize) / IndexDataSize) : 0;
}

bool DataFileReader::readRecord(std::uint32_t Row, TIndexData &Record)
{
    if (!m_index)
        throw DataFileError(QStringLiteral("No data file is open"));
    const qint64 position = indexRecordPosition(Row);
    if (!m_indexBlock.holds(position, IndexDataSize) &&
        !m_indexBlock.load(*m_index, position, IndexDataSize, qint64(IndexBlockRecords) * IndexDataSize))
        throw DataFileError(QStringLiteral("Cannot move to record %1: %2").arg(Row).arg(m_index->errorString()));
    if (!m_indexBlock.holds(position, IndexDataSize))
        return false;
    // A record's ID is its place: one that says otherwise was not written
    // there whole (or was overwritten), and its links and mark are not
    // this row's.
    return decodeIndexData(QByteArrayView(m_indexBlock.Bytes).sliced(position - m_indexBlock.Start, IndexDataSize),
                           Record) &&
           Record.ID == Row;
}

bool DataFileReader::writeRecord(std::uint32_t Row, const TIndexData &Record)
{
    // Only over a record that is there, and only the record of that place:
    // a damaged ID must neither move a mark onto another row nor grow the
    // file out to where it points.
    if (!m_index || !m_index->isWritable() || Record.ID != Row || std::int64_t(Row) >= recordCount())
        return false;
    const qint64 position = indexRecordPosition(Row);
    if (!m_index->seek(position))
        return false;
    const IndexDataBytes bytes = encodeIndexData(Record);
    if (m_index->write(reinterpret_cast<const char *>(bytes.data()), IndexDataSize) != IndexDataSize) {
        // What reached the file is unknown: read it again.
        m_indexBlock = Block();
        return false;
    }
    if (m_indexBlock.holds(position, IndexDataSize))
        std::memcpy(m_indexBlock.Bytes.data() + (position - m_indexBlock.Start), bytes.data(), IndexDataSize);
    // The mark reaches the file now: other readers see it, and a full disk
    // shows here rather than at some later seek.
    auto *file = qobject_cast<QFileDevice *>(m_index.get());
    return !file || file->flush();
}

DataFileReader::Next DataFileReader::nextRecord(std::uint32_t Statuses, std::int64_t Total, std::int64_t &CurRow,
                                                TIndexData &Record)
{
    if (!m_index)
        throw DataFileError(QStringLiteral("No data file is open"));
    for (;;) {
        if (CurRow >= Total)
            return Next::End;
        if (CurRow < 0 || CurRow > std::int64_t(UINT32_MAX))
            throw DataFileError(QStringLiteral("There is no record %1").arg(CurRow));
        TIndexData record;
        if (!readRecord(std::uint32_t(CurRow), record))
            return Next::Unreadable;
        ++CurRow;
        if (record.Status >= 0 && record.Status < 32 && (Statuses >> record.Status) & 1u) {
            Record = record;
            return Next::Found;
        }
    }
}

const char *DataFileReader::rowBytes(const TIndexData &Record, std::uint32_t &Length)
{
    if (!m_data)
        return nullptr;
    Length = Record.EndOfRec - std::uint32_t(Record.Start);
    const qint64 position = Record.Start + 2;
    if (Record.Start < 0 || Length % 2 != 0)
        return nullptr;
    if (position + qint64(Length) > m_dataSize) {
        m_dataSize = m_data->size(); // the file may have grown since
        if (position + qint64(Length) > m_dataSize)
            return nullptr;
    }
    if (!m_dataBlock.holds(position, Length))
        m_dataBlock.load(*m_data, position, Length, DataBlockBytes);
    if (!m_dataBlock.holds(position, Length))
        return nullptr;
    return m_dataBlock.Bytes.constData() + (position - m_dataBlock.Start);
}

bool DataFileReader::rowText(const TIndexData &Record, QString &Text)
{
    std::uint32_t length = 0;
    const char *bytes = rowBytes(Record, length);
    if (!bytes)
        return false;
    Text.resize(qsizetype(length / 2));
    qFromLittleEndian<char16_t>(bytes, Text.size(), Text.data());
    return true;
}

bool DataFileReader::rowView(const TIndexData &Record, QStringView &Text)
{
    std::uint32_t length = 0;
    const char *bytes = rowBytes(Record, length);
    if (!bytes)
        return false;
    // Rows start at even offsets, so the block's units are aligned.
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian && reinterpret_cast<std::uintptr_t>(bytes) % alignof(char16_t) == 0) {
        Text = QStringView(reinterpret_cast<const char16_t *>(bytes), qsizetype(length / 2));
        return true;
    }
    m_rowCopy.resize(qsizetype(length / 2));
    qFromLittleEndian<char16_t>(bytes, m_rowCopy.size(), m_rowCopy.data());
    Text = m_rowCopy;
    return true;
}

} // namespace tamzo
