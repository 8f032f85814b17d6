#include "testsupport/fulldisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <stdexcept>

namespace tamzo::testsupport {

FileSizeLimit::FileSizeLimit(qint64 Limit)
{
    if (::getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
        throw std::runtime_error("getrlimit(RLIMIT_FSIZE) failed");
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = m_saved;
    limited.rlim_cur = rlim_t(Limit);
    if (::setrlimit(RLIMIT_FSIZE, &limited) != 0)
        throw std::runtime_error("setrlimit(RLIMIT_FSIZE) failed");
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_savedHandler);
}

void LimitChildFileSize(QProcess &Process, qint64 Limit)
{
    Process.setChildProcessModifier([Limit] {
        // Whatever the test's own process does with the signal.
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit limited {};
        ::getrlimit(RLIMIT_FSIZE, &limited);
        limited.rlim_cur = rlim_t(Limit);
        ::setrlimit(RLIMIT_FSIZE, &limited);
    });
}

qint64 FullDiskLimit(FullDiskAt At, qint64 Size)
{
    switch (At) {
    case FullDiskAt::Start:
        return 0;
    case FullDiskAt::Middle:
        return SaveFileBufferSize + (Size - SaveFileBufferSize) / 2;
    case FullDiskAt::Commit:
        break;
    }
    // A small output reaches the disk whole at commit, so any limit below
    // its size fails there; an eighth short leaves room for outputs that
    // differ by a few bytes from run to run (a PDF carrying the time).
    return Size - std::max<qint64>(1, Size / 8);
}

bool FullDiskSizeFits(FullDiskAt At, bool Large, qint64 Size)
{
    if ((At == FullDiskAt::Middle && !Large) || (At == FullDiskAt::Commit && Large))
        return false;
    return Large ? Size >= SaveFileBufferSize + FullDiskLargeMargin : Size < SaveFileBufferSize;
}

bool WriteEarlierFile(const QString &Path, const QByteArray &Bytes)
{
    QFile file(Path);
    return file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size() && file.flush();
}

QStringList FolderEntries(const QString &Folder)
{
    return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QStringList HiddenEntries(const QString &Folder)
{
    QStringList hidden;
    for (const QString &name : FolderEntries(Folder))
        if (name.startsWith(u'.'))
            hidden << name;
    return hidden;
}

} // namespace tamzo::testsupport
