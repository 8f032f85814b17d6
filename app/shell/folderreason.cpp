#include "folderreason.h"

#include "files/savefile.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>

namespace tamzo {

QString FolderProblem(const QString &Folder)
{
    struct stat info{};
    if (::stat(QFile::encodeName(Folder).constData(), &info) == 0)
        return S_ISDIR(info.st_mode) ? QString() : QStringLiteral("cannot be used: ") + SystemErrorText(ENOTDIR);
    const int error = errno;
    if (error == ENOENT)
        return QStringLiteral("was not found");
    return QStringLiteral("cannot be used: ") + SystemErrorText(error);
}

} // namespace tamzo
