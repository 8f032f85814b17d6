#pragma once
// A full disk without root: while a FileSizeLimit lives, every write of
// this process past Limit bytes of a file fails with EFBIG ("File too
// large"), as a disk that fills there would make it fail. SIGXFSZ is
// ignored meanwhile, so the write fails instead of ending the process.
// The limit is the soft one, raised back to what it was on destruction.
// Pipes and sockets are not limited; only files are.
//
// LimitChildFileSize limits a program a test starts from its start, with
// SIGXFSZ at its default, as a user's shell under "ulimit -f" starts it:
// the program itself must keep the signal from ending it.
//
// The rest is the frame of a test of a writer on a full disk: the three
// points a disk may fill at, the limit that makes it fill there for an
// output of a given size, whether an output is large or small enough for
// the point, and what a write left in its folder:
//
//   for (const FullDiskPoint &point : FullDiskPoints) {
//       SCOPED_TRACE(point.Name);
//       const bool large = point.At == FullDiskAt::Middle;
//       const qint64 size = ...; // the output, written on a disk with room
//       ASSERT_TRUE(FullDiskSizeFits(point.At, large, size)) << size;
//       ASSERT_TRUE(WriteEarlierFile(file, earlier));
//       {
//           const FileSizeLimit full(FullDiskLimit(point.At, size));
//           ... // the write, which fails
//       }
//       EXPECT_EQ(FolderEntries(folder), QStringList{"out.csv"}) << "no temporary file is left";
//   }

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <sys/resource.h>

class QProcess;

namespace tamzo::testsupport {

class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 Limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    struct rlimit m_saved {};
    void (*m_savedHandler)(int) = nullptr;
};

void LimitChildFileSize(QProcess &Process, qint64 Limit);

// Where the disk fills: at the write's first byte, in the middle of an
// output larger than the write buffer, or at commit, where only the last
// piece of a small output is written (the piece QSaveFile's commit let go
// unchecked, emptying the earlier file).
enum class FullDiskAt { Start, Middle, Commit };

struct FullDiskPoint
{
    const char *Name; // for SCOPED_TRACE
    FullDiskAt At;
};

inline constexpr FullDiskPoint FullDiskPoints[] = {
    {"at the start", FullDiskAt::Start}, {"in the middle", FullDiskAt::Middle}, {"at commit", FullDiskAt::Commit}};

// The write buffer of tamzo::SaveFile: an output within it reaches the
// disk only at commit.
inline constexpr qint64 SaveFileBufferSize = 64 * 1024;

// The file size limit that fills the disk at At for an output of Size
// bytes, as a first write on a disk with room made it: no room at the
// start; in the middle, halfway between the write buffer and the whole
// output, so that the first buffer reaches the disk and a later write
// fails, however far past the buffer the output runs (fonts decide the
// size of a page drawn as a picture); an eighth short of the whole
// (small) output at commit. Both leave room for an output a few bytes
// shorter on the second write (a PDF carrying the time).
qint64 FullDiskLimit(FullDiskAt At, qint64 Size);

// How far past the write buffer a large output must run at least, so that
// the limit in its middle falls clearly past the buffer and short of the
// output's end.
inline constexpr qint64 FullDiskLargeMargin = 4 * 1024;

// Whether an output of Size bytes, made Large or small, shows the disk
// filling at At: a large output is past the write buffer by the margin
// above (so that writes reach the disk before commit), a small one under
// the buffer (so that nothing reaches the disk before commit). The middle
// takes only a large output and commit only a small one; the start takes
// either.
bool FullDiskSizeFits(FullDiskAt At, bool Large, qint64 Size);

// Writes Bytes as the file at Path that a write on a full disk must leave
// as it was; true when they are all written.
bool WriteEarlierFile(const QString &Path, const QByteArray &Bytes);

// The entries of Folder by name, hidden and system ones too (a write's
// temporary file is hidden).
QStringList FolderEntries(const QString &Folder);

// The hidden entries of Folder (names beginning with a dot), where a
// write keeps its temporary file: for a folder that holds other files too.
QStringList HiddenEntries(const QString &Folder);

} // namespace tamzo::testsupport
