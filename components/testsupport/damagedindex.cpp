#include "damagedindex.h"

#include <QFile>
#include <QFileInfo>

namespace tamzo::testing {

namespace {

// The index file's layout: a header, then fixed-size records whose first
// field is the record's ID (32-bit, little-endian).
constexpr qint64 kHeaderBytes = 184;
constexpr qint64 kRecordBytes = 56;

} // namespace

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
    const QFileInfo data(DataFileName);
    QFile index(data.path() + u'/' + data.completeBaseName() + QStringLiteral(".dex"));
    if (!index.open(QIODevice::ReadWrite))
        return false;
    const qint64 records = (index.size() - kHeaderBytes) / kRecordBytes;
    if (records < 2)
        return false;
    const qint64 last = records - 1;
    const quint32 id = Damage == IndexDamage::OtherRowsId ? 0u
                       : Damage == IndexDamage::HugeId    ? 0xFFFFFF00u
                                                          : quint32(last - 1);
    const char bytes[4] = {char(id & 0xFF), char((id >> 8) & 0xFF), char((id >> 16) & 0xFF), char(id >> 24)};
    return index.seek(kHeaderBytes + kRecordBytes * last) && index.write(bytes, 4) == 4;
}

} // namespace tamzo::testing
