#include "savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamzo {

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;

// The folder part of an encoded path ("." for a bare name).
QByteArray folderOf(const QByteArray &Path)
{
    const qsizetype slash = Path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return Path.left(slash);
}

// Follows a chain of symbolic links to the name they end at (which need
// not exist), as an editor saving through a link does.
QByteArray resolvedTarget(const QString &FileName)
{
    QFileInfo info(FileName);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return QFile::encodeName(info.filePath());
}

// Why a name that stands for something other than a regular file is not
// replaced: a folder in the system's words, anything else by its kind.
// Renaming over a device or a named pipe would put a plain file where a
// program or the system expects that node; writing into one would keep
// none of the promises above (an earlier file kept on failure, the whole
// output in place at commit).
QString notRegularFile(mode_t Mode)
{
    if (S_ISDIR(Mode))
        return SystemErrorText(EISDIR);
    const char *kind = S_ISFIFO(Mode)  ? "a named pipe (FIFO)"
                       : S_ISCHR(Mode) ? "a character device"
                       : S_ISBLK(Mode) ? "a block device"
                       : S_ISSOCK(Mode) ? "a socket"
                                        : "not a regular file";
    return QStringLiteral("Is %1, not a regular file; only a regular file is replaced").arg(QLatin1String(kind));
}

// Empty when Target is a regular file or nothing at all (a link that leads
// nowhere included), else why it is not replaced.
QString replaceableTarget(const QByteArray &Target)
{
    struct stat info {};
    if (::stat(Target.constData(), &info) != 0)
        return QString();
    return S_ISREG(info.st_mode) ? QString() : notRegularFile(info.st_mode);
}

mode_t modeOf(QFileDevice::Permissions P)
{
    mode_t m = 0;
    if (P & (QFileDevice::ReadOwner | QFileDevice::ReadUser)) m |= S_IRUSR;
    if (P & (QFileDevice::WriteOwner | QFileDevice::WriteUser)) m |= S_IWUSR;
    if (P & (QFileDevice::ExeOwner | QFileDevice::ExeUser)) m |= S_IXUSR;
    if (P & QFileDevice::ReadGroup) m |= S_IRGRP;
    if (P & QFileDevice::WriteGroup) m |= S_IWGRP;
    if (P & QFileDevice::ExeGroup) m |= S_IXGRP;
    if (P & QFileDevice::ReadOther) m |= S_IROTH;
    if (P & QFileDevice::WriteOther) m |= S_IWOTH;
    if (P & QFileDevice::ExeOther) m |= S_IXOTH;
    return m;
}

} // namespace

QString SystemErrorText(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

void ReportFileSizeLimitAsError()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

int CreateTemporaryFile(const QByteArray &Folder, unsigned Mode, QByteArray &Name)
{
    // A short random name: it fits beside a name of any allowed length.
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = Folder + (Folder.endsWith('/') ? "" : "/") + ".tamzo-";
        for (int i = 0; i < 8; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(Mode));
        if (fd >= 0) {
            Name = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

SaveFile::SaveFile(const QString &FileName) : m_fileName(FileName) {}

SaveFile::~SaveFile()
{
    discard();
}

void SaveFile::fail(const QString &What, int Error)
{
    m_failed = true;
    setErrorString(What.isEmpty() ? SystemErrorText(Error) : What + QStringLiteral(": ") + SystemErrorText(Error));
}

void SaveFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
    m_buffer.clear();
}

bool SaveFile::open(OpenMode Mode)
{
    if (isOpen()) {
        setErrorString(QStringLiteral("The file is already open"));
        return false;
    }
    if ((Mode & ~(QIODevice::Text | QIODevice::Unbuffered | QIODevice::Truncate)) != QIODevice::WriteOnly) {
        setErrorString(QStringLiteral("A file written whole can only be opened for writing"));
        return false;
    }
    if (m_fileName.isEmpty()) {
        setErrorString(QStringLiteral("No file name given"));
        return false;
    }
    m_failed = false;
    m_target = resolvedTarget(m_fileName);

    struct stat existing {};
    const bool exists = ::stat(m_target.constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        m_failed = true;
        setErrorString(notRegularFile(existing.st_mode));
        return false;
    }
    if (exists && ::access(m_target.constData(), W_OK) != 0) {
        fail(QString(), errno);
        return false;
    }

    m_fd = CreateTemporaryFile(folderOf(m_target), 0666, m_temporary);
    if (m_fd < 0) {
        fail(QString(), errno);
        return false;
    }
    if (exists && ::fchmod(m_fd, existing.st_mode & 07777) != 0) {
        const int error = errno;
        discard();
        fail(QString(), error);
        return false;
    }
    m_buffer.reserve(kBufferSize);
    setErrorString(QString());
    return QIODevice::open(Mode | QIODevice::Unbuffered);
}

bool SaveFile::writeAll(const char *Data, qint64 Size)
{
    while (Size > 0) {
        const ssize_t n = ::write(m_fd, Data, size_t(Size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(QString(), n < 0 ? errno : EIO);
            return false;
        }
        Data += n;
        Size -= n;
    }
    return true;
}

bool SaveFile::flushBuffer()
{
    if (m_buffer.isEmpty())
        return !m_failed;
    const bool ok = !m_failed && writeAll(m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
    return ok;
}

qint64 SaveFile::writeData(const char *Data, qint64 Size)
{
    if (m_fd < 0 || m_failed)
        return -1;
    if (m_buffer.size() + Size > kBufferSize) {
        if (!flushBuffer())
            return -1;
        if (Size >= kBufferSize)
            return writeAll(Data, Size) ? Size : -1;
    }
    m_buffer.append(Data, Size);
    return Size;
}

qint64 SaveFile::readData(char *, qint64)
{
    return -1;
}

bool SaveFile::seek(qint64 Pos)
{
    if (m_fd < 0 || !flushBuffer())
        return false;
    if (::lseek(m_fd, off_t(Pos), SEEK_SET) < 0) {
        fail(QString(), errno);
        return false;
    }
    return QIODevice::seek(Pos);
}

qint64 SaveFile::size() const
{
    if (m_fd < 0)
        return 0;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return 0;
    return qMax<qint64>(qint64(st.st_size), pos());
}

bool SaveFile::setPermissions(QFileDevice::Permissions Permissions)
{
    if (m_fd < 0)
        return false;
    if (::fchmod(m_fd, modeOf(Permissions)) != 0) {
        fail(QString(), errno);
        return false;
    }
    return true;
}

bool SaveFile::commit()
{
    if (m_fd < 0) {
        if (errorString().isEmpty() || errorString() == QLatin1String("Unknown error"))
            setErrorString(QStringLiteral("The file is not open"));
        return false;
    }
    bool ok = flushBuffer();
    if (ok && ::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) {
        fail(QString(), errno);
        ok = false;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && ok) {
        fail(QString(), errno);
        ok = false;
    }
    QIODevice::close();
    // Something other than a file may have been put there meanwhile.
    if (const QString refused = ok ? replaceableTarget(m_target) : QString(); !refused.isEmpty()) {
        m_failed = true;
        setErrorString(refused);
        ok = false;
    }
    if (ok && ::rename(m_temporary.constData(), m_target.constData()) != 0) {
        fail(QString(), errno);
        ok = false;
    }
    if (!ok) {
        discard();
        return false;
    }
    m_temporary.clear();
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(folderOf(m_target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void SaveFile::cancelWriting()
{
    discard();
    if (isOpen())
        QIODevice::close();
}

void SaveFile::close()
{
    cancelWriting();
}

bool WriteFileWhole(const QString &FileName, const QByteArray &Bytes, QString *Error)
{
    SaveFile file(FileName);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size() && file.commit();
    if (!ok && Error)
        *Error = file.errorString();
    return ok;
}

CheckedFileWriter::CheckedFileWriter(QFileDevice &File) : m_file(File)
{
    m_pending.reserve(kBufferSize);
    QIODevice::open(QIODevice::WriteOnly);
}

qint64 CheckedFileWriter::writeData(const char *Data, qint64 Size)
{
    if (m_failed)
        return -1;
    m_pending.append(Data, Size);
    if (m_pending.size() >= kBufferSize && !put())
        return -1;
    return Size;
}

bool CheckedFileWriter::put()
{
    QString error;
    if (!m_failed && !m_pending.isEmpty() && !AppendChecked(m_file, m_pending, &error)) {
        m_failed = true;
        setErrorString(error);
    }
    m_pending.clear();
    return !m_failed;
}

bool CheckedFileWriter::finish()
{
    return put();
}

bool AppendChecked(QFileDevice &File, const QByteArray &Bytes, QString *Error)
{
    // A write cut short (the disk filled in its middle) answers the bytes
    // written with no reason given; the next write, or the next flush of
    // what stayed in the buffer, fails with the system's reason. So both
    // are tried on until they either finish or fail outright.
    const char *data = Bytes.constData();
    qint64 left = Bytes.size();
    bool ok = true;
    while (ok && left > 0) {
        const qint64 n = File.write(data, left);
        ok = n > 0;
        if (ok) {
            data += n;
            left -= n;
        }
    }
    ok = ok && (File.flush() || File.flush());
    if (!ok && Error)
        *Error = File.errorString();
    return ok;
}

} // namespace tamzo
