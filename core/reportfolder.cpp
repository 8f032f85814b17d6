/*
 * Keeps report data files in a two-level folder closed to group and others, one level per user and
 * one per process. Making, reading and clean-up build the same paths and pass them through
 * checkReportFolderLevel, the user level first. privateReportFolder makes missing levels and
 * raises on trouble, while reportFilePath and removeReportFiles make nothing and take a missing or
 * refused folder as nothing there. No state is kept between calls, so the disk is looked at again
 * each time.
 */
#include "reportfolder.h"

#include "texthelpers.h"

#include "files/savefile.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tamzo {

namespace {

[[noreturn]] void refuseReportFolder(const QString &path, const QString &reason)
{
    // Both places are filled in one pass, so a "%2" that happens to be in the path stays as text.
    throw ReportFolderError(QStringLiteral("The report folder \"%1\" %2").arg(path, reason));
}

// Checks one level of the private folder; makes it (mode 0700) when it is
// missing and Make is set. Answers false only when it is missing and not
// made; raises when it is there but unsafe.
bool checkReportFolderLevel(const QString &path, bool make)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    // lstat looks at a link itself; stat would follow it, and the link test below could never
    // succeed.
    if (::lstat(name.constData(), &st) != 0) {
        if (errno != ENOENT)
            refuseReportFolder(path, QStringLiteral("cannot be read: ") + SystemErrorText(errno));
        if (!make)
            return false;
        // EEXIST means something took the name after the first lstat, perhaps another run of the
        // same user. It is let through because the second lstat hands it to the tests below like
        // any older entry.
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            refuseReportFolder(path, QStringLiteral("cannot be made: ") + SystemErrorText(errno));
        if (::lstat(name.constData(), &st) != 0)
            refuseReportFolder(path, QStringLiteral("cannot be read: ") + SystemErrorText(errno));
    }
    if (S_ISLNK(st.st_mode))
        refuseReportFolder(path, QStringLiteral("is a symbolic link"));
    if (!S_ISDIR(st.st_mode))
        refuseReportFolder(path, QStringLiteral("is not a folder"));
    if (st.st_uid != ::geteuid())
        refuseReportFolder(path, QStringLiteral("belongs to another user"));
    // Any group or other bit refuses the folder: 0750 & 077 leaves 050, while 0700 leaves 0.
    if ((st.st_mode & 077) != 0)
        refuseReportFolder(path, QStringLiteral("is open to other users"));
    return true;
}

QString userReportFolderPath(const QString &TempLocation)
{
    return reportLocation(TempLocation) + QStringLiteral("sqltamzo-%1").arg(qulonglong(::geteuid()));
}

// The checked private folder, or "" when a level is missing or unsafe.
QString existingPrivateReportFolder(const QString &TempLocation)
{
    if (!reportLocationExists(TempLocation))
        return {};
    try {
        const QString user = userReportFolderPath(TempLocation);
        const QString process = privateReportFolderPath(TempLocation);
        // The closing "/" is cut off because lstat on a path ending in it would follow a link of
        // that name and so hide it from the check.
        if (!checkReportFolderLevel(user, false) || !checkReportFolderLevel(process.chopped(1), false))
            return {};
        return process;
    } catch (const ReportFolderError &) {
        return {};
    }
}

} // namespace

ReportFolderError::ReportFolderError(const QString &Message) : std::runtime_error(Message.toStdString()) {}

QString reportLocation(const QString &TempLocation)
{
    return AddBackslash(TempLocation);
}

bool reportLocationExists(const QString &TempLocation)
{
    return !TempLocation.isEmpty() && QFileInfo(reportLocation(TempLocation)).isDir();
}

QString reportLocationOrTemp(const QString &TempLocation)
{
    if (reportLocationExists(TempLocation))
        return TempLocation;
    const QString temp = QDir::tempPath();
    return reportLocationExists(temp) ? temp : TempLocation;
}

QString privateReportFolderPath(const QString &TempLocation)
{
    return userReportFolderPath(TempLocation) + QStringLiteral("/%1/").arg(qlonglong(::getpid()));
}

QString privateReportFolder(const QString &TempLocation)
{
    if (!reportLocationExists(TempLocation))
        refuseReportFolder(reportLocation(TempLocation), QStringLiteral("does not exist"));
    // mkdir makes a single level, so the user folder must exist, and have passed its checks,
    // before the process folder is made inside it.
    checkReportFolderLevel(userReportFolderPath(TempLocation), true);
    const QString process = privateReportFolderPath(TempLocation);
    checkReportFolderLevel(process.chopped(1), true);
    return process;
}

std::unique_ptr<QFile> createReportFile(const QString &Folder, const QString &Name)
{
    const QString path = AddBackslash(Folder) + Name;
    const QByteArray name = QFile::encodeName(path);
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        throw ReportFolderError(
            QStringLiteral("Cannot remove the old report file \"%1\": %2").arg(path, SystemErrorText(errno)));
    // O_EXCL makes the open fail when the name is taken again after the unlink, so nothing already
    // there is written to.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw ReportFolderError(
            QStringLiteral("Cannot create the report file \"%1\": %2").arg(path, SystemErrorText(errno)));
    ::fchmod(fd, 0600); // whatever the umask took away
    auto file = std::make_unique<QFile>(path);
    // Once this succeeds the QFile owns the descriptor and closes it; on failure it is closed by
    // hand.
    if (!file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw ReportFolderError(
            QStringLiteral("Cannot create the report file \"%1\": %2").arg(path, file->errorString()));
    }
    return file;
}

QString reportFilePath(const QString &TempLocation, const QString &Name)
{
    const QString folder = existingPrivateReportFolder(TempLocation);
    return folder.isEmpty() ? QString() : folder + Name;
}

void removeReportFiles(const QString &TempLocation, const QStringList &Names)
{
    // This look-up makes nothing, so clean-up after a run without reports leaves no new folder
    // behind.
    const QString folder = existingPrivateReportFolder(TempLocation);
    if (folder.isEmpty())
        return;
    for (const QString &name : Names)
        ::unlink(QFile::encodeName(folder + name).constData());
    ::rmdir(QFile::encodeName(folder.chopped(1)).constData()); // fails, unharmed, while other files stay
}

} // namespace tamzo
