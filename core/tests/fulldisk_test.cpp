// The core's writers on a full disk: a script stream (CreateFileStream and
// WriteToStream, which the script writers share) and the log line
// (WriteLog). Wherever the write fails, the earlier file stays byte for
// byte, nothing is left beside it, and the writer says so, in the system's
// words where it gives any. The password key file has tests of its own
// (passwords_test.cpp): it is made once and never replaced.

#include "environment.h"
#include "texthelpers.h"

#include "testsupport/fulldisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace tamzo;

namespace {

// Where the write fails: its first byte, the middle of an output larger
// than a write buffer, and the last buffered piece that only the commit
// (or the log's flush) writes.
struct CoreDiskCase
{
    const char *name;
    qint64 limit;
    qsizetype bytes; // about this many bytes are written
};

const CoreDiskCase kCoreDiskCases[] = {
    {"AtTheStart", 0, 300000},
    {"InTheMiddle", 100000, 300000},
    {"AtCommit", 4000, 10000},
};

struct WriteOutcome
{
    bool reportedSuccess = true;
    QString error; // the writer's words; empty where it gives none
};

struct CoreWriter
{
    const char *name;
    const char *fileName;
    std::function<WriteOutcome(const QString &Folder, const QString &Path, qsizetype Bytes)> write;
};

const CoreWriter kCoreWriters[] = {
    {"ScriptStream", "update-live.sql",
     [](const QString &, const QString &Path, qsizetype Bytes) {
         WriteOutcome out;
         try {
             auto stream = CreateFileStream(Path, true);
             const QString piece(500, u'x'); // 1,000 bytes a piece
             bool written = true;
             for (qsizetype done = 2; done < Bytes; done += 1000)
                 written = WriteToStream(*stream, piece, true) && written;
             out.reportedSuccess = stream->commit() && written;
             out.error = stream->errorString();
         } catch (const std::runtime_error &e) {
             out.reportedSuccess = false;
             out.error = QString::fromUtf8(e.what());
         }
         return out;
     }},
    {"LogLine", "sqltamzo_log.txt",
     [](const QString &Folder, const QString &, qsizetype Bytes) {
         return WriteOutcome{WriteLog(Folder, QString(Bytes, u'l')), QString()};
     }},
};

class CoreWritersOnAFullDisk : public ::testing::TestWithParam<std::tuple<CoreWriter, CoreDiskCase>>
{
};

QByteArray bytesOf(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TEST_P(CoreWritersOnAFullDisk, KeepTheEarlierFileAndSayWhy)
{
    const auto &[writer, disk] = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QLatin1String(writer.fileName));
    const QByteArray earlier = "the earlier file, whole\r\n" + QByteArray(2000, 'e') + "\r\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(earlier), earlier.size());
    }

    WriteOutcome out;
    {
        testsupport::FileSizeLimit full(disk.limit);
        out = writer.write(dir.path(), path, disk.bytes);
    }
    EXPECT_FALSE(out.reportedSuccess);
    if (QLatin1String(writer.name) != QLatin1String("LogLine")) {
        EXPECT_EQ(out.error.toStdString(), "File too large");
    }
    EXPECT_TRUE(bytesOf(path) == earlier) << "the earlier file was changed";
    EXPECT_EQ(testsupport::FolderEntries(dir.path()), QStringList{QLatin1String(writer.fileName)})
        << "no temporary file is left";

    // With room again the same write goes through.
    out = writer.write(dir.path(), path, disk.bytes);
    EXPECT_TRUE(out.reportedSuccess) << out.error.toStdString();
    EXPECT_GT(QFile(path).size(), disk.bytes);
}

INSTANTIATE_TEST_SUITE_P(Writers, CoreWritersOnAFullDisk,
                         ::testing::Combine(::testing::ValuesIn(kCoreWriters), ::testing::ValuesIn(kCoreDiskCases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
