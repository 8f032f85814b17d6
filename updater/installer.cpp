#include "installer.h"

#include "gzipfile.h"
#include "manifest.h"
#include "registration.h"
#include "updatemessages.h"
#include "updateservice.h"
#include "updatesettings.h"

#include "texthelpers.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace tamzo::updater {

namespace {

// The shared libraries every edition folder holds a copy of (compared
// lower-cased).
const QStringList sharedLibraryNames = {QStringLiteral("libstdqorvlib.so"), QStringLiteral("libstdqorvkit.so")};

QString cannotAccessText(const QString &Target, const QString &Reason)
{
    return QStringLiteral("Cannot access ") + Target +
           QStringLiteral(". The application files may be locked, try rebooting to unlock the files. If this error "
                          "persists please contact support.\r\n\r\n") +
           Reason;
}

struct StagedFile
{
    QString Target;
    std::unique_ptr<QTemporaryFile> File;
};

// A file's mode for QFile::setPermissions; a new file gets the mode of
// its kind (libraries and programs executable).
QFileDevice::Permissions modeFor(const QString &Target)
{
    const QFileInfo info(Target);
    if (info.exists())
        return QFile::permissions(Target);
    QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                    QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("so") || suffix.isEmpty())
        mode |= QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    return mode;
}

} // namespace

Installer::Installer(UpdateSettings &Settings, UpdateManifest &Manifest, UpdateService &Service,
                     UpdateCommands &Commands, UpdateWindowHooks &Hooks, Downloader &Download)
    : m_settings(Settings), m_manifest(Manifest), m_service(Service), m_commands(Commands), m_hooks(Hooks),
      m_download(Download)
{
}

QString Installer::BackupName(const QString &Target)
{
    const QFileInfo info(Target);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    return info.path() + u'/' + base + QStringLiteral(".bk");
}

bool Installer::IsDigest(const QString &Hash)
{
    if (Hash.size() != 64)
        return false;
    for (const QChar c : Hash) {
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return false;
    }
    return true;
}

QStringList Installer::Targets(const TFileDetails &Row) const
{
    if (Row.InstallType < 1 || Row.InstallType > 3)
        return {};
    const QString folder = m_settings.InstallFolder(Row.InstallType);
    QStringList targets{AddBackslash(folder) + Row.Filename};
    if (sharedLibraryNames.contains(Row.Filename.toLower())) {
        for (const QString &edition : {m_settings.PVRSPath, m_settings.KWBPath}) {
            if (edition.isEmpty())
                continue;
            const QString copy = AddBackslash(edition) + Row.Filename;
            if (!targets.contains(copy))
                targets << copy;
        }
    }
    return targets;
}

Installer::RowOutcome Installer::installRow(int Row, bool Beta)
{
    TFileDetails &row = *m_manifest.Files.at(size_t(Row));
    if (row.Status != StatusReadyToInstall)
        return RowOutcome::Next;
    const QString shownName = DownloadName(row.Filename);
    try {
        const QString source = AddBackslash(m_settings.DownloadFolder) + (Beta ? row.ZipFile : shownName);
        const QStringList targets = Targets(row);
        if (targets.isEmpty()) {
            errorBox(QStringLiteral("The file ") + row.Appname +
                     QStringLiteral(" does not belong to the current installation. This error can be caused by a "
                                    "corrupted install manifest.\r\n\r\nThe update has been cancelled. Files have "
                                    "been backed-up as dll-bk. You may need to reinstall SQL Tamzo from the primary "
                                    "install file."));
            return RowOutcome::Stop;
        }
        row.Status = StatusExtracting;
        if (m_hooks.RepaintRow)
            m_hooks.RepaintRow(Row);

        // Only a file whose digest is known can be verified.
        if (!IsDigest(row.Hash)) {
            row.Status = StatusNoDigest;
            return RowOutcome::Next;
        }

        // Stage: every copy inflated beside its target and verified.
        const GzipOutcome check = InflateGzipFile(source, nullptr);
        if (!check.Ok) {
            warningBox(QStringLiteral("The compressed file has not downloaded correctly. Retry the download or try "
                                      "check for updates later"));
            row.Status = StatusHashFailed;
            return RowOutcome::Next;
        }
        std::vector<StagedFile> staged;
        for (const QString &target : targets) {
            StagedFile stage{target, std::make_unique<QTemporaryFile>(QFileInfo(target).path() + u'/' +
                                                                      QStringLiteral(".tamzo-update-XXXXXX"))};
            if (!stage.File->open()) {
                row.Status = StatusHashFailed;
                return okAbortBox(cannotAccessText(target, stage.File->errorString())) ? RowOutcome::Next
                                                                                        : RowOutcome::Stop;
            }
            const GzipOutcome written = InflateGzipFile(source, stage.File.get());
            if (!written.Ok || !stage.File->flush()) {
                row.Status = StatusHashFailed;
                m_download.UnzipStop =
                    extractionAborted(source, target, written.Ok ? stage.File->errorString() : written.Error);
                return m_download.UnzipStop ? RowOutcome::Stop : RowOutcome::Next;
            }
            stage.File->close();
            if (UpdateManifest::GenLocalHash(stage.File->fileName()).compare(row.Hash, Qt::CaseInsensitive) != 0) {
                row.Status = StatusHashFailed;
                return RowOutcome::Next;
            }
            staged.push_back(std::move(stage));
        }

        // Swap: target to backup, staged file onto target; a failure
        // between renames the backup back.
        for (StagedFile &stage : staged) {
            const QString &target = stage.Target;
            const QString backup = BackupName(target);
            const bool hadOld = QFileInfo::exists(target);
            stage.File->setPermissions(modeFor(target));
            QString failure;
            if (hadOld && Rename(target, backup) != 0) {
                failure = QString::fromLocal8Bit(std::strerror(errno));
            } else if (Rename(stage.File->fileName(), target) != 0) {
                failure = QString::fromLocal8Bit(std::strerror(errno));
                if (hadOld)
                    std::rename(QFile::encodeName(backup).constData(), QFile::encodeName(target).constData());
            } else {
                stage.File->setAutoRemove(false);
            }
            if (!failure.isEmpty()) {
                row.Status = StatusHashFailed;
                return okAbortBox(cannotAccessText(target, failure)) ? RowOutcome::Next : RowOutcome::Stop;
            }
            if (target.startsWith(AddBackslash(m_settings.CommonPath)) &&
                QFileInfo(target).suffix().toLower() == QLatin1String("so"))
                Registered << target;
        }
        row.Status = StatusUpdated;
        if (m_hooks.RepaintRow)
            m_hooks.RepaintRow(Row);
        return RowOutcome::Next;
    } catch (const std::exception &e) {
        errorBox(QStringLiteral("Cannot work with the download folder ") + FolderForMessage(m_settings.DownloadFolder) +
                 QStringLiteral(" or the requested file ") + shownName +
                 QStringLiteral(". Please ensure the folder is available and you have rights to access this "
                                "folder.\r\n\r\n") +
                 QString::fromUtf8(e.what()));
        return RowOutcome::Stop;
    }
}

int Installer::Rename(const QString &From, const QString &To)
{
    if (RenameHook)
        return RenameHook(From, To);
    return std::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData());
}

void Installer::InstallAll()
{
    if (m_settings.DownloadFolder.isEmpty()) {
        warningBox(QStringLiteral("You must specify a download folder."));
        if (m_hooks.ShowOptionsPage)
            m_hooks.ShowOptionsPage();
        return;
    }
    if (!QFileInfo(AddBackslash(m_settings.DownloadFolder)).isDir()) {
        warningBox(QStringLiteral("You must specify a valid and available download folder before you can process "
                                  "the files. The folder does not exist."));
        if (m_hooks.ShowOptionsPage)
            m_hooks.ShowOptionsPage();
        return;
    }
    m_download.Focused = m_manifest.Files.empty() ? -1 : 0;
    if (m_hooks.FocusRow && m_download.Focused >= 0)
        m_hooks.FocusRow(m_download.Focused);
    m_commands.Check = false;
    m_commands.Install = false;
    if (m_hooks.CommandsChanged)
        m_hooks.CommandsChanged();
    if (m_hooks.HideRecentDownloads)
        m_hooks.HideRecentDownloads();
    Registered.clear();

    for (;;) {
        if (m_download.Focused < 0) {
            QFile::remove(AddBackslash(m_settings.DownloadFolder) + ActiveFileName);
            m_commands.Install = false;
            break;
        }
        if (installRow(m_download.Focused, m_service.DownloadBeta) == RowOutcome::Stop)
            break;
        if (m_hooks.RepaintRow)
            m_hooks.RepaintRow(m_download.Focused);
        m_download.Focused =
            size_t(m_download.Focused) + 1 < m_manifest.Files.size() ? m_download.Focused + 1 : -1;
        if (m_hooks.FocusRow && m_download.Focused >= 0)
            m_hooks.FocusRow(m_download.Focused);
        if (m_hooks.ProcessMessages)
            m_hooks.ProcessMessages();
    }
    if (!Registered.isEmpty())
        registerPlugins(Registered);
    finish();
}

void Installer::InstallFile(int Row)
{
    if (Row < 0 || size_t(Row) >= m_manifest.Files.size())
        return;
    Registered.clear();
    installRow(Row, false);
    if (m_hooks.RepaintRow)
        m_hooks.RepaintRow(Row);
    if (!Registered.isEmpty())
        registerPlugins(Registered);
}

void Installer::registerPlugins(const QStringList &Files)
{
    const QString program =
        RegistrationProgram.isEmpty() ? QCoreApplication::applicationFilePath() : RegistrationProgram;
    RegisterAndReport(program, Files, RegistrationTimeoutMs);
}

void Installer::finish()
{
    m_download.Focused = m_manifest.Files.empty() ? -1 : 0;
    if (m_hooks.FocusRow && m_download.Focused >= 0)
        m_hooks.FocusRow(m_download.Focused);
    m_service.WebPost.OnProgress = nullptr;
    m_commands.Check = true;
    m_download.ActiveDownload = false;
    m_commands.Download = false;
    if (m_hooks.CommandsChanged)
        m_hooks.CommandsChanged();
}

} // namespace tamzo::updater
