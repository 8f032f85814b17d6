/*
 * Finds the index file of a data file, decodes its last record, replaces the ID and writes the
 * record back in place, so the file keeps its length.
 */
#include "damagedindex.h"

#include "datafiles.h"

#include <QFile>

#include <cstdint>

namespace tamzo::testing {

const char *indexDamageName(IndexDamage Damage)
{
    switch (Damage) {
    case IndexDamage::OtherRowsId:
        return "the first row's ID";
    case IndexDamage::HugeId:
        return "a huge ID";
    case IndexDamage::PreviousRecordsId:
        return "the ID of the record before";
    }
    return "?";
}

bool damageLastIndexRecord(const QString &DataFileName, IndexDamage Damage)
{
    QFile index(indexFileNameOf(DataFileName));
    if (!index.open(QIODevice::ReadWrite))
        return false;
    const qint64 records = (index.size() - DataHeaderSize) / IndexDataSize;
    // With a single record there would be no record before it, and the last would be the first.
    if (records < 2)
        return false;
    const auto last = std::uint32_t(records - 1);
    TIndexData record;
    if (!index.seek(indexRecordPosition(last)) || !decodeIndexData(index.read(IndexDataSize), record))
        return false;
    // With three records last is 2, and the ID becomes 0, 0xFFFFFF00 or 1.
    record.ID = Damage == IndexDamage::OtherRowsId ? 0u
                : Damage == IndexDamage::HugeId    ? 0xFFFFFF00u
                                                   : last - 1;
    const IndexDataBytes bytes = encodeIndexData(record);
    // Seeks again because the read moved the position past the record.
    return index.seek(indexRecordPosition(last)) &&
           index.write(reinterpret_cast<const char *>(bytes.data()), IndexDataSize) == IndexDataSize;
}

} // namespace tamzo::testing
