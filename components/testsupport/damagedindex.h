#pragma once
// Damaged index files of the data comparison, as a crash mid-write or a
// disk error leaves them: one record's ID field overwritten, so that the
// record is no longer numbered by its place. The data comparison's reader
// refuses such a record ("Data read error"), and every reader of a table's
// rows must then fail instead of taking the rows read so far for all.
//
//   for (const IndexDamage damage : kIndexDamages) {
//       SCOPED_TRACE(indexDamageName(damage));
//       ASSERT_TRUE(damageLastIndexRecord(item->Filename(), damage));
//       ...
//   }

#include <QString>

namespace tamzo::testing {

// The ID written: the first row's number, a number four billion records
// on, or the number of the record before (a walk that trusted it would
// come back to itself).
enum class IndexDamage { OtherRowsId, HugeId, PreviousRecordsId };
inline constexpr IndexDamage kIndexDamages[] = {IndexDamage::OtherRowsId, IndexDamage::HugeId,
                                                IndexDamage::PreviousRecordsId};
const char *indexDamageName(IndexDamage Damage);

// Damages the last record of the index file beside the data file
// DataFileName (its extension replaced by ".dex"), so that every reading
// of the table meets it after the rows before it. False when the index
// holds fewer than two records or cannot be changed.
bool damageLastIndexRecord(const QString &DataFileName, IndexDamage Damage);

} // namespace tamzo::testing
