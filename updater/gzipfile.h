#pragma once
// Reading the compressed update files: gzip streams inflated whole, so a
// truncated or damaged download is found by its checksum and length and
// not only by its header.
//
// A file may hold several gzip members one after the other (as the gzip
// program concatenates them); anything else after the last member, an
// empty file, a bad header, a CRC-32 or length mismatch or a stream cut
// short is refused. So is a file that inflates to more than Cap bytes:
// a small download must not fill the disk.
//
// Threading: any thread.

#include <QString>

class QIODevice;

namespace tamzo::updater {

// The largest content a downloaded file may inflate to (1 GiB).
inline constexpr qint64 GzipContentCap = qint64(1) << 30;

struct GzipOutcome
{
    bool Ok = false;
    QString Error; // why the file was refused (empty when Ok)
    qint64 Size = 0; // the content's length
};

// Inflates the gzip file Source into Out (null: the content is only
// checked). Out is written from its current position.
GzipOutcome InflateGzipFile(const QString &Source, QIODevice *Out, qint64 Cap = GzipContentCap);

// The gzip form of Content (tests and the sample files).
QByteArray GzipBytes(const QByteArray &Content);

} // namespace tamzo::updater
