#include "testsupport/fulldisk.h"

#include <QProcess>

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
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited {};
        ::getrlimit(RLIMIT_FSIZE, &limited);
        limited.rlim_cur = rlim_t(Limit);
        ::setrlimit(RLIMIT_FSIZE, &limited);
    });
}

} // namespace tamzo::testsupport
