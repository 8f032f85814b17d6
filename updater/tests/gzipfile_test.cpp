// The whole-stream check of downloaded gzip files: what a header test
// alone would let through is refused here.

#include "gzipfile.h"

#include "updatertestsupport.h"

#include <QBuffer>

using namespace tamzo::updater;
using namespace tamzo::updatertest;

namespace tamzo::updatertest {

// Checks InflateGzipFile against gzip files built in memory, written to disk and then inflated.
// One test runs a table of whole, cut, damaged and oversized files through it, with an output
// device and, for the accepted ones, without. The other feeds it a small file that expands far
// past the cap and measures how much reached the output.
class GzipFileTest : public UpdaterTest
{
};

} // namespace tamzo::updatertest

TEST_F(GzipFileTest, AcceptsWholeStreamsOnly)
{
    const QByteArray content = QByteArray("update file ") .repeated(5000);
    const QByteArray good = GzipBytes(content);
    QByteArray badCrc = good;
    // A gzip member ends in eight bytes, the CRC-32 and then the content length, both
    // little-endian, so size - 6 is the third CRC byte.
    badCrc[badCrc.size() - 6] = char(badCrc[badCrc.size() - 6] ^ 0x5a); // CRC-32 of the trailer
    QByteArray badLength = good;
    // This is the third byte of the length field: 60000 fits in the lower two, so flipping its
    // lowest bit makes the trailer claim 125536.
    badLength[badLength.size() - 2] = char(badLength[badLength.size() - 2] ^ 0x01);
    QByteArray badData = good;
    badData[good.size() / 2] = char(badData[good.size() / 2] ^ 0xff);
    struct Row
    {
        const char *name;
        QByteArray file;
        qint64 cap;
        bool ok;
        // Compared only when ok is true, so refused rows leave it empty.
        QByteArray content;
    };
    const Row rows[] = {
        {"a whole file", good, GzipContentCap, true, content},
        {"two members one after the other", GzipBytes("first,") + GzipBytes("second"), GzipContentCap, true,
         "first,second"},
        {"an empty content", GzipBytes(QByteArray()), GzipContentCap, true, QByteArray()},
        {"cut after the header", good.left(20), GzipContentCap, false, {}},
        {"cut before the trailer", good.left(good.size() - 4), GzipContentCap, false, {}},
        {"a damaged CRC", badCrc, GzipContentCap, false, {}},
        {"a damaged length", badLength, GzipContentCap, false, {}},
        {"damaged data", badData, GzipContentCap, false, {}},
        {"an error page", "<html><body>Not found</body></html>", GzipContentCap, false, {}},
        {"an empty file", QByteArray(), GzipContentCap, false, {}},
        {"bytes after the last member", good + "trailing", GzipContentCap, false, {}},
        {"content over the cap", good, content.size() - 1, false, {}},
        {"content at the cap", good, content.size(), true, content},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString source = path(QStringLiteral("file.gz"));
        writeFile(source, row.file);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const GzipOutcome outcome = InflateGzipFile(source, &out, row.cap);
        EXPECT_EQ(outcome.Ok, row.ok) << outcome.Error.toStdString();
        // An error text must be present exactly when the file is refused.
        EXPECT_EQ(outcome.Error.isEmpty(), row.ok);
        if (row.ok) {
            EXPECT_EQ(out.data(), row.content);
            // A null device still gives the verdict, with no output kept.
            EXPECT_EQ(InflateGzipFile(source, nullptr, row.cap).Ok, true);
        }
    }
    EXPECT_FALSE(InflateGzipFile(path(QStringLiteral("missing.gz")), nullptr).Ok);
}

TEST_F(GzipFileTest, ABombStopsAtTheCapWithoutWritingMore)
{
    // 64 MiB of zeros compress to about 64 KiB.
    const QString source = path(QStringLiteral("bomb.gz"));
    writeFile(source, GzipBytes(QByteArray(64 << 20, '\0')));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const qint64 cap = 1 << 20;
    const GzipOutcome outcome = InflateGzipFile(source, &out, cap);
    EXPECT_FALSE(outcome.Ok);
    // Output may already have been written when the cap is hit, so the bound is at most 1048576
    // bytes, not zero.
    EXPECT_LE(out.size(), cap);
}
