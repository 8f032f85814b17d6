#include "runtimefolder.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tamzo {

namespace {

// A folder the user may keep runtime files in: a directory (lstat, so a
// link to one does not count) owned by the user, made private when it is not.
bool privateFolder(const std::string &Path)
{
    struct stat info {};
    if (::lstat(Path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 0777) != 0700 && ::chmod(Path.c_str(), 0700) != 0)
        return false;
    return true;
}

} // namespace

QString EnsurePrivateRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return QString();
    const std::string path = QFile::encodeName(QDir::tempPath()).toStdString() + "/sqltamzo-runtime-" +
                             std::to_string(::geteuid());
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return QString();
    if (!privateFolder(path))
        return QString();
    ::setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace tamzo
