#pragma once
// The files of the bundled sample: both snapshots, the project comparing
// them and the list of changes, written into one folder so that a second
// run writes the same bytes (fixed save times, no passwords).

#include "sampleversions.h"

#include <QString>
#include <QStringList>

namespace tamzo::samples {

// The file names, in the samples folder.
inline const QString SnapshotV1File = QStringLiteral("wholesale-v1.xml");
inline const QString SnapshotV2File = QStringLiteral("wholesale-v2.xml");
inline const QString ProjectFile = QStringLiteral("sample.stp");
inline const QString ChangesFile = QStringLiteral("changes.txt");
// All four, in the order they are written.
QStringList sampleFiles();

// "Kind<TAB>Name<TAB>change" per change, each line ended by LF; the kind
// by its display name (ObjectTypeName).
QByteArray changesText(const QList<SampleChange> &Changes);

// Writes the four files into Folder (which must exist), each replaced
// atomically. Raises std::runtime_error naming the file that failed. The
// schema model's classes must be registered in the process.
void writeSamples(const QString &Folder);

} // namespace tamzo::samples
