/*
 * Inflates gzip files block by block, either into a device or just to test them, and compresses a
 * byte array in one call. InflateGzipFile feeds the file to a single zlib stream, which is reset
 * for each further member, and leaves the checksum and length checks to zlib. Problems with the
 * source or the output come back in the outcome instead of as exceptions, whereas GzipBytes
 * throws.
 */
#include "gzipfile.h"

#include <QFile>
#include <QIODevice>

#include <zlib.h>

#include <stdexcept>

namespace tamzo::updater {

namespace {

constexpr int gzipBlock = 4096;
constexpr int gzipWindowBits = 16 + MAX_WBITS; // gzip wrapper only

// Owns the zlib state, so that the early returns and exceptions in InflateGzipFile release it.
// zlib keeps a pointer back to z, so an object must not be copied or moved once it is started.
struct InflateStream
{
    z_stream z{};
    bool open = false;
    InflateStream()
    {
        if (inflateInit2(&z, gzipWindowBits) != Z_OK)
            throw std::runtime_error("The decompressor cannot start");
        open = true;
    }
    ~InflateStream()
    {
        if (open)
            inflateEnd(&z);
    }
};

} // namespace

GzipOutcome InflateGzipFile(const QString &Source, QIODevice *Out, qint64 Cap)
{
    GzipOutcome outcome;
    QFile in(Source);
    if (!in.open(QIODevice::ReadOnly)) {
        outcome.Error = in.errorString();
        return outcome;
    }
    if (in.size() == 0) {
        outcome.Error = QStringLiteral("The file is empty");
        return outcome;
    }
    try {
        InflateStream stream;
        QByteArray input;
        qsizetype used = 0; // bytes of input handed to the stream
        unsigned char output[gzipBlock];
        bool inMember = true; // between a member's header and its trailer
        for (;;) {
            if (used == input.size()) {
                input = in.read(gzipBlock);
                used = 0;
                // An empty read means the end of the file or a read error, and only error() tells
                // them apart.
                if (input.isEmpty()) {
                    if (in.error() != QFileDevice::NoError)
                        throw std::runtime_error(in.errorString().toStdString());
                    break;
                }
            }
            // Reached only when bytes follow a finished member. The reset makes zlib expect a new
            // gzip header, so trailing bytes of another kind fail in inflate below.
            if (!inMember) {
                // Another member must start with the gzip magic.
                inflateReset(&stream.z);
                inMember = true;
            }
            stream.z.next_in = reinterpret_cast<Bytef *>(input.data() + used);
            stream.z.avail_in = uInt(input.size() - used);
            int rc = Z_OK;
            // Repeats while the output block comes back full, since zlib may hold more. Input that
            // yields 10000 bytes takes three passes, of 4096, 4096 and 1808 bytes.
            do {
                stream.z.next_out = output;
                stream.z.avail_out = sizeof output;
                rc = inflate(&stream.z, Z_NO_FLUSH);
                // Z_BUF_ERROR is let through: it also occurs harmlessly when the previous pass
                // filled the block exactly and nothing is left to do. A wrong checksum or length
                // arrives here as a data error.
                if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                    outcome.Error = QStringLiteral("The file is not a valid gzip file (%1)")
                                        .arg(QString::fromLatin1(stream.z.msg ? stream.z.msg : "damaged data"));
                    return outcome;
                }
                const qint64 produced = qint64(sizeof output - stream.z.avail_out);
                outcome.Size += produced;
                // Tested before the write, so Out receives no block that passes Cap; content of
                // exactly Cap bytes is accepted. Earlier blocks are already written, and the
                // caller has to discard them.
                if (outcome.Size > Cap) {
                    outcome.Error = QStringLiteral("The file inflates to more than %1 bytes").arg(Cap);
                    return outcome;
                }
                if (Out && produced > 0 && Out->write(reinterpret_cast<const char *>(output), produced) != produced)
                    throw std::runtime_error(Out->errorString().toStdString());
            } while (stream.z.avail_out == 0 && rc != Z_STREAM_END);
            // A member may end inside the block: with 4096 bytes read and 96 left over, used
            // becomes 4000 and the next member starts there.
            used = input.size() - stream.z.avail_in;
            if (rc == Z_STREAM_END)
                inMember = false;
            else if (rc == Z_BUF_ERROR && stream.z.avail_in > 0)
                throw std::runtime_error("The decompressor made no progress");
        }
        if (inMember) {
            outcome.Error = QStringLiteral("The file ends before its compressed content does");
            return outcome;
        }
    } catch (const std::exception &e) {
        outcome.Error = QString::fromUtf8(e.what());
        return outcome;
    }
    outcome.Ok = true;
    return outcome;
}

QByteArray GzipBytes(const QByteArray &Content)
{
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, gzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("The compressor cannot start");
    // deflateBound gives the worst case size, so one deflate call with Z_FINISH can complete the
    // stream and no loop is needed.
    QByteArray out(int(deflateBound(&z, uLong(Content.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Content.constData()));
    z.avail_in = uInt(Content.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("The content cannot be compressed");
    return out;
}

} // namespace tamzo::updater
