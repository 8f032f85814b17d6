// Files written whole: on any failure the earlier file stays byte for byte
// and the caller hears why, in the system's words.

#include "files/savefile.h"
#include "testsupport/fulldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using tamzo::SaveFile;
using tamzo::WriteFileWhole;
using tamzo::testsupport::FileSizeLimit;
using tamzo::testsupport::FolderEntries;

namespace {

// An unreadable or missing file yields a marker text, not an empty array, so a lost file can't
// pass for an empty one in a comparison.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The ASSERT macros need a function returning void, and on failure they leave only this helper:
// the test is marked failed but its body runs on. The bytes are surely in the file only once f is
// closed by its destructor on return.
void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

// Where the write fails: the first byte, the middle of a write larger than
// the buffer, and the last buffered piece that only commit() writes.
struct FullDiskCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters and
    // digits.
    const char *name;
    qint64 limit;
    qsizetype size;
    // Must be at least 1 and no more than size; otherwise the piece length comes to 0 and the
    // write loop never ends.
    qsizetype pieces;
};

class SaveFileOnAFullDisk : public ::testing::TestWithParam<FullDiskCase>
{
};

TEST_P(SaveFileOnAFullDisk, KeepsTheEarlierFileAndSaysWhy)
{
    const FullDiskCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("update-live.sql"));
    // A different letter and length from the new text, so a partly overwritten or truncated file
    // can't compare equal. It is written before the limit is set.
    const QByteArray earlier(47880, 'e');
    writePlain(path, earlier);

    const QByteArray text(c.size, 'n');
    bool committed = true;
    QString error;
    {
        // Declared before the SaveFile so that it is destroyed after it: the file's own cleanup
        // still runs under the limit, while the checks below the block run with both gone.
        FileSizeLimit full(c.limit);
        SaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 300000 bytes in 3 pieces gives writes at 0, 100000 and 200000; 40000 in 40 gives steps
        // of 1000. The results of write() are ignored on purpose, since commit() has to report an
        // earlier failure too.
        const qsizetype piece = text.size() / c.pieces;
        for (qsizetype at = 0; at < text.size(); at += piece)
            file.write(text.constData() + at, qMin(piece, text.size() - at));
        committed = file.commit();
        // Copied out here because the file object ends with the block.
        error = file.errorString();
    }
    EXPECT_FALSE(committed);
    EXPECT_EQ(error, QStringLiteral("File too large"));
    EXPECT_EQ(readAll(path), earlier);
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{QStringLiteral("update-live.sql")}) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(Writes, SaveFileOnAFullDisk,
                         ::testing::Values(FullDiskCase{"AtTheStart", 0, 300000, 1},
                                           FullDiskCase{"InTheMiddle", 100000, 300000, 3},
                                           FullDiskCase{"AtCommit", 10000, 40000, 40}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SaveFile, ReplacesANameAtTheLengthLimit)
{
    QTemporaryDir dir;
    // 251 letters plus the 4 of ".sql" make 255 bytes, the longest name common Linux file systems
    // take. A temporary name formed by adding to this one would be too long.
    const QString path = dir.filePath(QString(251, u'n') + QStringLiteral(".sql"));
    ASSERT_EQ(QFileInfo(path).fileName().toUtf8().size(), 255);
    writePlain(path, "earlier");
    QString error;
    ASSERT_TRUE(WriteFileWhole(path, "this run", &error)) << error.toStdString();
    EXPECT_EQ(readAll(path), "this run");
}

TEST(SaveFile, KeepsTheModeOfAnEarlierFileAndGivesANewOneTheUmasks)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("password.key"));
    writePlain(kept, "earlier");
    // 0600 differs from the 0644 that a new file gets under the usual umask, so a replacement that
    // forgot the earlier mode would show.
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0600), 0);
    ASSERT_TRUE(WriteFileWhole(kept, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
    // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // The umask belongs to the whole process, so it is put back before any ASSERT can leave the
    // test. With 022, a file created as 0666 ends as 0644.
    const mode_t mask = ::umask(022);
    const QString fresh = dir.filePath(QStringLiteral("new.sql"));
    const bool written = WriteFileWhole(fresh, "new");
    ::umask(mask);
    ASSERT_TRUE(written);
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST(SaveFile, WritesThroughALinkAndKeepsTheLink)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.sql"));
    const QString link = dir.filePath(QStringLiteral("link.sql"));
    writePlain(target, "earlier");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(WriteFileWhole(link, "through"));
    // Renaming over the link itself would leave a regular file here and the old text in the
    // target.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(target), "through");
}

TEST(SaveFile, RefusesWhatCannotBeWrittenInTheSystemsWords)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(WriteFileWhole(dir.path(), "x", &error));
    EXPECT_EQ(error, QStringLiteral("Is a directory"));
    EXPECT_FALSE(WriteFileWhole(dir.filePath(QStringLiteral("missing/x.sql")), "x", &error));
    EXPECT_EQ(error, QStringLiteral("No such file or directory"));
}

// A named pipe or a socket where the file would go (or a link to one) is
// left as it is, never renamed over nor opened (a pipe without a reader
// would block), whether it stood there at open() or appeared before
// commit(); the caller hears what stands there, and nothing is left beside it.
TEST(SaveFile, LeavesANamedPipeOrASocketAsItIs)
{
    struct Node
    {
        const char *name;
        // Plain function pointer; the lambdas below fit it because they capture nothing.
        bool (*make)(const QByteArray &Path);
        mode_t type;
        const char *said;
    };
    const Node nodes[] = {
        {"a named pipe", [](const QByteArray &Path) { return ::mkfifo(Path.constData(), 0644) == 0; }, S_IFIFO,
         "Is a named pipe (FIFO), not a regular file; only a regular file is replaced"},
        {"a socket",
         [](const QByteArray &Path) {
             // It is bind() that creates the node in the folder, and the node outlives the closed
             // descriptor until it is unlinked.
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The address is zeroed and one byte is held back, so the path stays null-terminated.
             std::strncpy(address.sun_path, Path.constData(), sizeof address.sun_path - 1);
             const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
             if (fd >= 0)
                 ::close(fd);
             return bound;
         },
         S_IFSOCK, "Is a socket, not a regular file; only a regular file is replaced"},
    };
    for (const Node &node : nodes) {
        for (const char *when : {"at open", "before commit", "through a link"}) {
            SCOPED_TRACE(std::string(node.name) + ", " + when);
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("s.sql"));
            const QByteArray encoded = QFile::encodeName(path);
            QStringList entries{QStringLiteral("s.sql")};
            QString named = path;
            if (std::strcmp(when, "through a link") == 0) {
                named = dir.filePath(QStringLiteral("link.sql"));
                ASSERT_TRUE(QFile::link(path, named));
                // The list comparison depends on order, and "link.sql" is expected ahead of
                // "s.sql".
                entries.prepend(QStringLiteral("link.sql"));
            }
            // In the link case the link is made first and dangles until the node appears at its
            // target.
            if (std::strcmp(when, "before commit") != 0) {
                ASSERT_TRUE(node.make(encoded));
            }
            SaveFile file(named);
            // Refusal may come from open() or from commit(); both end in the same flag, and
            // commit() is reached only if open() succeeded.
            bool written = file.open(QIODevice::WriteOnly);
            if (written) {
                file.write("SELECT 1\r\n");
                if (std::strcmp(when, "before commit") == 0) {
                    ASSERT_TRUE(node.make(encoded));
                }
                written = file.commit();
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(file.errorString().toStdString(), node.said);
            struct stat st {};
            // lstat() doesn't follow links, so this sees the node at the real path itself, even
            // when the file was named through the link.
            ASSERT_EQ(::lstat(encoded.constData(), &st), 0);
            EXPECT_EQ(st.st_mode & S_IFMT, node.type);
            EXPECT_EQ(FolderEntries(dir.path()), entries) << "no temporary file is left";
        }
    }
}

TEST(SaveFile, ACancelledOrDroppedFileLeavesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.sql"));
    {
        // Leaves scope without commit(), so the destructor alone has to discard the half-written
        // text.
        SaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half");
    }
    SaveFile cancelled(path);
    ASSERT_TRUE(cancelled.open(QIODevice::WriteOnly));
    cancelled.write("half");
    cancelled.cancelWriting();
    EXPECT_FALSE(cancelled.commit());
    // One check covers both the dropped and the cancelled file: neither "a.sql" nor a temporary
    // file may remain.
    EXPECT_TRUE(FolderEntries(dir.path()).isEmpty());
}

TEST(AppendChecked, ALineThatCannotBeWrittenIsReported)
{
    QTemporaryDir dir;
    QFile log(dir.filePath(QStringLiteral("CmdLog.txt")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    QString error;
    ASSERT_TRUE(tamzo::AppendChecked(log, "first line\r\n", &error));
    // The log holds 12 bytes and the limit is the same 12, so not even the first byte of the next
    // line fits.
    FileSizeLimit full(log.size());
    EXPECT_FALSE(tamzo::AppendChecked(log, "second line\r\n", &error));
    EXPECT_EQ(error, QStringLiteral("File too large"));
}

// A line the disk fills in the middle of: cut short in the buffer's flush
// (a short line) or in the write itself (a line longer than the buffer).
// The reason is the system's, not "Unknown error".
TEST(AppendChecked, ALineCutShortIsReportedInTheSystemsWords)
{
    for (const qsizetype length : {40, 100000}) {
        SCOPED_TRACE(length);
        QTemporaryDir dir;
        QFile log(dir.filePath(QStringLiteral("CmdLog.txt")));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        QString error;
        ASSERT_TRUE(tamzo::AppendChecked(log, "first line\r\n", &error));
        // Half the line fits: for 40 the limit is 12 + 20 = 32 bytes, for 100000 it is 12 + 50000
        // = 50012.
        FileSizeLimit full(log.size() + length / 2);
        EXPECT_FALSE(tamzo::AppendChecked(log, QByteArray(length, 'x'), &error));
        EXPECT_EQ(error.toStdString(), "File too large");
    }
}
