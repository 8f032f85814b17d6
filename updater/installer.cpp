/*
 * Installs the downloaded files as one unit: either the targets of a run are all replaced, or the
 * ones already replaced are put back. InstallAll and InstallFile choose the rows, consentedRows
 * asks about those without a digest, and install passes the rest to stageRow one by one. That
 * extracts and verifies each file beside its target without touching the target, and only when
 * every row is staged does swapAll rename the files into place. Run carries the staged files and
 * the failure between these steps. Plug-ins are registered last, after a successful swap.
 */
#include "installer.h"

#include "gzipfile.h"
#include "manifest.h"
#include "registration.h"
#include "updatemessages.h"
#include "updateservice.h"
#include "updatesettings.h"

#include "texthelpers.h"

#include "files/savefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <iterator>
#include <utility>

#include <unistd.h>

namespace tamzo::updater {

namespace {

// Must be added only while it holds: before the swap, or after swapAll has put every replaced file
// back.
const QString cancelledText = QStringLiteral("\r\n\r\nThe update has been cancelled: no installed file has been "
                                             "changed.");

QString cannotAccessText(const QString &Target, const QString &Reason)
{
    return QStringLiteral("Cannot access ") + Target +
           QStringLiteral(". The application files may be locked, try rebooting to unlock the files. If this error "
                          "persists please contact support.\r\n\r\n") +
           Reason;
}

QString notOfTheInstallationText(const QString &Appname)
{
    return QStringLiteral("The file ") + Appname +
           QStringLiteral(" does not belong to the current installation. This error can be caused by a corrupted "
                          "install manifest.\r\n\r\nThe update has been cancelled. Files have been backed-up as "
                          "dll-bk. You may need to reinstall SQL Tamzo from the primary install file.");
}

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
    // A new "libfoo.so" or a program without a suffix becomes 0755, a new "notes.txt" 0644.
    if (suffix == QLatin1String("so") || suffix.isEmpty())
        mode |= QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    return mode;
}

// True when something (a file, a folder, a link, even a dangling one)
// has that name.
bool nameExists(const QString &Path)
{
    const QFileInfo info(Path);
    // exists() follows links and is false for a dangling one, so the link itself has to be asked
    // for.
    return info.exists() || info.isSymLink();
}

} // namespace

QString InstallFailedStatus(const QString &Reason)
{
    return QStringLiteral("Install Failed - ") + Reason;
}

// One target of the run: its staged file and, once swapped, its backup.
struct Installer::Stage
{
    QString Target;
    // Deletes its file when destroyed, so a run given up before the swap cleans up after itself.
    // swapAll turns that off once the file has become the target.
    std::unique_ptr<QTemporaryFile> File;
    int Row = -1;   // the row whose file it takes (the last one naming it)
    QString Backup; // the old file's name once the run is done; empty when there was none
    QString Hold;   // the old file's second name during the run

    bool HadOld() const { return !Backup.isEmpty(); }
};

// What a run has staged, and how it failed.
struct Installer::Run
{
    std::vector<Stage> Stages;
    std::vector<int> Rows; // the rows staged, in order
    int FailedRow = -1;
    QString FailedStatus;
    QString Message;
    bool Warning = false; // the message is a warning, not an error

    // Only records the failure; install shows the message and sets the row's status after the run
    // has been unwound.
    void Fail(int Row, const QString &Status, const QString &Text, bool IsWarning = false)
    {
        FailedRow = Row;
        FailedStatus = Status;
        Message = Text;
        Warning = IsWarning;
    }
    // The pointer leads into the vector and is valid only until the next stage is added.
    Stage *Find(const QString &Target)
    {
        for (Stage &stage : Stages)
            if (stage.Target == Target)
                return &stage;
        return nullptr;
    }
};

Installer::Installer(UpdateSettings &Settings, UpdateManifest &Manifest, UpdateService &Service,
                     UpdateCommands &Commands, UpdateWindowHooks &Hooks, Downloader &Download)
    : m_settings(Settings), m_manifest(Manifest), m_service(Service), m_commands(Commands), m_hooks(Hooks),
      m_download(Download)
{
}

Installer::~Installer() = default;

// The suffix is replaced, not extended: "/opt/app/libfoo.so" gives "/opt/app/libfoo.bk". A name
// whose only dot comes first keeps it, so ".conf" gives ".conf.bk". "libfoo.so" and "libfoo.dat"
// therefore get the same name, which swapAll resolves.
QString Installer::BackupName(const QString &Target)
{
    const QFileInfo info(Target);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    return info.path() + u'/' + base + QStringLiteral(".bk");
}

// This decides whether a row counts as verifiable: an empty or shortened hash makes consentedRows
// ask the user and makes stageRow skip the comparison.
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

bool Installer::InsideFolder(const QString &Target, const QString &Folder)
{
    // Both sides are compared in canonical form, so an installation folder that is itself reached
    // through a link still matches. The result is empty when the folder does not exist.
    const QString folder = QFileInfo(Folder).canonicalFilePath();
    const QFileInfo target(Target);
    const QFileInfo parent(target.path());
    // Nothing can be resolved under a missing folder. The row still fails, since stageRow cannot
    // open its temporary file there and reports the system's reason.
    if (!parent.exists())
        return true;
    if (folder.isEmpty() || parent.canonicalFilePath() != folder)
        return false;
    if (!target.isSymLink())
        return true;
    // A link must lead into the folder too (a dangling one leads nowhere).
    const QString resolved = target.canonicalFilePath();
    // The resolved file must lie directly in the folder; one in a subfolder is refused.
    return !resolved.isEmpty() && QFileInfo(resolved).path() == folder;
}

// A row can have several targets, one for each folder, and an empty list means its install place
// is unknown. The folders must end with a separator, because the name is appended as it is.
QStringList Installer::Targets(const TFileDetails &Row) const
{
    QStringList targets;
    for (const QString &folder : m_settings.InstallFolders(Row.InstallType, Row.Filename))
        targets << folder + Row.Filename;
    return targets;
}

void Installer::repaint(int Row)
{
    if (m_hooks.RepaintRow)
        m_hooks.RepaintRow(Row);
}

// Prepares one row without changing an installed file: check the names, test the whole source,
// then extract and verify a copy for each target. State receives the copies only after the last
// one has passed, so a row that fails adds nothing but its failure.
bool Installer::stageRow(Run &State, int Row, bool Beta)
{
    TFileDetails &row = *m_manifest.Files.at(size_t(Row));
    const QString shownName = DownloadName(row.Filename);
    // Must name the same file as Downloader::LocalName, where the download was saved.
    const QString source = AddBackslash(m_settings.DownloadFolder) + (Beta ? row.ZipFile : shownName);
    const QStringList targets = Targets(row);
    if (targets.isEmpty()) {
        State.Fail(Row, InstallFailedStatus(QStringLiteral("Unknown install place")),
                   notOfTheInstallationText(row.Appname));
        return false;
    }
    // Whatever put the row on the list, nothing is written outside the
    // installation's folders.
    for (const QString &target : targets) {
        // Each target is its folder followed by the file name.
        const QString folder = target.chopped(row.Filename.size());
        if (!IsPlainFileName(row.Filename) || !InsideFolder(target, folder)) {
            State.Fail(Row, InstallFailedStatus(QStringLiteral("Outside the installation folder")),
                       notOfTheInstallationText(row.Appname));
            return false;
        }
    }
    row.Status = StatusExtracting;
    repaint(Row);

    // A full pass without output, so a damaged download is refused before a temporary file is
    // created.
    const GzipOutcome check = InflateGzipFile(source, nullptr);
    if (!check.Ok) {
        State.Fail(Row, InstallFailedStatus(check.Error),
                   QStringLiteral("The compressed file has not downloaded correctly. Retry the download or try check "
                                  "for updates later") +
                       QStringLiteral("\r\n\r\n") + shownName + QStringLiteral(": ") + check.Error + cancelledText,
                   true);
        return false;
    }
    // Held locally until the row is complete: each early return below destroys the list and with
    // it the temporary files.
    std::vector<std::pair<QString, std::unique_ptr<QTemporaryFile>>> staged;
    for (const QString &target : targets) {
        // Created in the target's own folder because rename works only within one file system,
        // where it replaces the target in a single step.
        auto file = std::make_unique<QTemporaryFile>(QFileInfo(target).path() + u'/' +
                                                     QStringLiteral(".tamzo-update-XXXXXX"));
        if (!file->open()) {
            State.Fail(Row, InstallFailedStatus(file->errorString()),
                       cannotAccessText(target, file->errorString()) + cancelledText);
            return false;
        }
        // Every byte on the disk before the swap: each write and the sync
        // are checked, so a full disk fails here and not in the installation.
        CheckedFileWriter out(*file);
        GzipOutcome written = InflateGzipFile(source, &out);
        if (written.Ok && !out.finish())
            written = {false, out.errorString(), 0};
        // EINVAL and EROFS mean that the file does not support syncing, which is no loss of data,
        // so they are not counted as failures.
        if (written.Ok && ::fsync(file->handle()) != 0 && errno != EINVAL && errno != EROFS)
            written = {false, SystemErrorText(errno), 0};
        if (!written.Ok) {
            const QString reason = written.Error;
            State.Fail(Row, InstallFailedStatus(reason),
                       QStringLiteral("Cannot extract ") + source + QStringLiteral(" into ") + target +
                           QStringLiteral("\r\n\r\n") + reason + cancelledText);
            return false;
        }
        // Closed before the digest is taken, since GenLocalHash opens the file by name. The file
        // stays on the disk until its object is destroyed.
        file->close();
        // A row without a digest gets here only when the user chose to
        // install it unchecked.
        if (IsDigest(row.Hash) &&
            UpdateManifest::GenLocalHash(file->fileName()).compare(row.Hash, Qt::CaseInsensitive) != 0) {
            State.Fail(Row, StatusHashFailed,
                       QStringLiteral("The file ") + shownName +
                           QStringLiteral(" does not match its digest: the download is damaged. Retry the download "
                                          "or try check for updates later.") +
                           cancelledText,
                       true);
            return false;
        }
        staged.emplace_back(target, std::move(file));
    }
    // A target already staged by an earlier row takes this row's file.
    for (auto &[target, file] : staged) {
        Stage *stage = State.Find(target);
        if (!stage) {
            State.Stages.push_back(Stage{target, nullptr, -1, {}, {}});
            stage = &State.Stages.back();
        }
        // If an earlier row had staged this target, the assignment destroys its temporary file,
        // which deletes that copy.
        stage->File = std::move(file);
        stage->Row = Row;
    }
    // Listed only when fully staged: install sets the final status of the rows found here and
    // treats the failing row separately.
    State.Rows.push_back(Row);
    return true;
}

// Puts the staged files in place in three steps: choose the backup names, swap target by target,
// then either turn the held old files into backups or undo the swaps. It reports through the
// return value and State.Fail.
bool Installer::swapAll(Run &State)
{
    // Backup names no two files of the run share.
    QStringList taken;
    // The targets are entered first, so that a backup cannot overwrite a file this run installs.
    for (const Stage &stage : State.Stages)
        taken << stage.Target;
    for (Stage &stage : State.Stages) {
        // Backup stays empty for a target that does not exist yet. HadOld is then false, and
        // undoing the swap means deleting the new file.
        if (!nameExists(stage.Target))
            continue;
        QString backup = BackupName(stage.Target);
        // If "libfoo.so" has taken "libfoo.bk", then "libfoo.dat" tries "libfoo.dat.bk" and after
        // that "libfoo.dat.2.bk".
        for (int n = 1; taken.contains(backup); ++n)
            backup = stage.Target + (n == 1 ? QString() : u'.' + QString::number(n)) + QStringLiteral(".bk");
        stage.Backup = backup;
        taken << backup;
    }

    // The stages before `failed` are the ones swapped.
    auto failed = State.Stages.end();
    QString reason;
    for (auto stage = State.Stages.begin(); stage != State.Stages.end(); ++stage) {
        // A staged file is made private (0600): an installed file left so
        // would not load for others, or not run.
        if (!stage->File->setPermissions(modeFor(stage->Target))) {
            reason = stage->File->errorString();
            failed = stage;
            break;
        }
        if (stage->HadOld()) {
            // The old file keeps a second name beside the staged one until
            // the run is done: the target is never missing, putting it back
            // is one rename, and an older backup stays until then.
            stage->Hold = stage->File->fileName() + QStringLiteral(".old");
            // A hard link adds a name without moving or copying the file. If it fails, this target
            // is unchanged and only the stages before it need undoing.
            if (::link(QFile::encodeName(stage->Target).constData(), QFile::encodeName(stage->Hold).constData()) !=
                0) {
                reason = SystemErrorText(errno);
                failed = stage;
                break;
            }
        }
        if (Rename(stage->File->fileName(), stage->Target) != 0) {
            reason = SystemErrorText(errno);
            // The undo loop starts before the failed stage, so the second name made for this one
            // has to be removed here.
            if (stage->HadOld())
                QFile::remove(stage->Hold);
            failed = stage;
            break;
        }
        stage->File->setAutoRemove(false);
    }
    if (failed == State.Stages.end()) {
        // Done: each old file becomes its backup (an older one replaced).
        for (Stage &stage : State.Stages) {
            // The new files are already in place, so a backup that cannot be named does not fail
            // the run; the old file's temporary name is just removed.
            if (stage.HadOld() && Rename(stage.Hold, stage.Backup) != 0)
                QFile::remove(stage.Hold);
        }
        return true;
    }

    // Everything swapped goes back, last first.
    QStringList notPutBack;
    // The reverse iterator made from failed starts at the stage before it: with failed at index 2
    // the loop visits 1 and then 0, and with failed at the first stage it does nothing.
    for (auto stage = std::make_reverse_iterator(failed); stage != State.Stages.rend(); ++stage) {
        // True when putting back failed. Renaming the held file over the target also removes the
        // new one; a target that had no old file is simply deleted.
        if (stage->HadOld() ? Rename(stage->Hold, stage->Target) != 0 : !QFile::remove(stage->Target))
            notPutBack << (stage->HadOld() ? stage->Target + QStringLiteral(" (the previous file is ") + stage->Hold +
                                                 u')'
                                           : stage->Target);
    }
    QString text = cannotAccessText(failed->Target, reason);
    if (notPutBack.isEmpty())
        text += cancelledText;
    else
        text += QStringLiteral("\r\n\r\nThe update has been cancelled, but these files could not be put back:\r\n") +
                notPutBack.join(QStringLiteral("\r\n"));
    State.Fail(failed->Row, InstallFailedStatus(reason), text);
    return false;
}

// Returns the rows that may be installed: all of them if each has a digest or the user agrees,
// otherwise those with a digest. The result can be empty. No is the default answer.
std::vector<int> Installer::consentedRows(const std::vector<int> &Rows) const
{
    QStringList unchecked;
    for (const int row : Rows) {
        const TFileDetails &file = *m_manifest.Files.at(size_t(row));
        if (!IsDigest(file.Hash))
            unchecked << (file.Appname.isEmpty() || file.Appname == file.Filename
                              ? file.Filename
                              : file.Appname + QStringLiteral(" (") + file.Filename + u')');
    }
    if (unchecked.isEmpty())
        return Rows;
    const bool agreed =
        showUpdateBox(TaskDialogIcon::Warning,
                      QStringLiteral("These files come without a digest, so the update program cannot check that "
                                     "they are complete and are the files the service published:\r\n\r\n") +
                          unchecked.join(QStringLiteral("\r\n")) +
                          QStringLiteral("\r\n\r\nInstall them unchecked? No leaves them ready to install."),
                      {IdYes, IdNo}, IdNo) == IdYes;
    if (agreed)
        return Rows;
    std::vector<int> checked;
    for (const int row : Rows) {
        if (IsDigest(m_manifest.Files.at(size_t(row))->Hash))
            checked.push_back(row);
    }
    return checked;
}

// Stages the rows, swaps them and sets the statuses and messages for the outcome. An empty list
// succeeds without doing anything. Files to register are appended to Registered, so the callers
// clear it first.
bool Installer::install(const std::vector<int> &Rows, bool Beta)
{
    Run state;
    bool ok = true;
    try {
        for (const int row : Rows) {
            if (m_download.Focused != row) {
                m_download.Focused = row;
                if (m_hooks.FocusRow)
                    m_hooks.FocusRow(row);
            }
            if (!stageRow(state, row, Beta)) {
                ok = false;
                break;
            }
            repaint(row);
            if (m_hooks.ProcessMessages)
                m_hooks.ProcessMessages();
        }
        if (ok && !state.Stages.empty())
            ok = swapAll(state);
    } catch (const std::exception &e) {
        // Nothing has been swapped yet when staging throws; a swap does
        // not throw.
        const int row = m_download.Focused >= 0 ? m_download.Focused : (Rows.empty() ? -1 : Rows.front());
        const QString shownName = row >= 0 ? DownloadName(m_manifest.Files.at(size_t(row))->Filename) : QString();
        state.Fail(row, InstallFailedStatus(QString::fromUtf8(e.what())),
                   QStringLiteral("Cannot work with the download folder ") +
                       FolderForMessage(m_settings.DownloadFolder) + QStringLiteral(" or the requested file ") +
                       shownName +
                       QStringLiteral(". Please ensure the folder is available and you have rights to access this "
                                      "folder.\r\n\r\n") +
                       QString::fromUtf8(e.what()) + cancelledText);
        ok = false;
    }

    if (ok) {
        for (const int row : state.Rows) {
            m_manifest.Files.at(size_t(row))->Status = StatusUpdated;
            repaint(row);
        }
        const QString common = AddBackslash(m_settings.CommonPath);
        // Only libraries below the common path are collected, by their installed names; install
        // leaves the registration itself to its callers.
        for (const Stage &stage : state.Stages) {
            if (stage.Target.startsWith(common) && QFileInfo(stage.Target).suffix().toLower() == QLatin1String("so"))
                Registered << stage.Target;
        }
        return true;
    }
    // The staged rows still read "Extracting..." and go back to being ready, as their downloads
    // are still usable. The failed row comes afterwards because, when the swap failed, it is in
    // this list too and its failure text must win.
    for (const int row : state.Rows) {
        m_manifest.Files.at(size_t(row))->Status = StatusReadyToInstall;
        repaint(row);
    }
    if (state.FailedRow >= 0) {
        m_manifest.Files.at(size_t(state.FailedRow))->Status = state.FailedStatus;
        repaint(state.FailedRow);
    }
    if (state.Warning)
        warningBox(state.Message);
    else
        errorBox(state.Message);
    return false;
}

// Returns 0 on success. A RenameHook must also set errno when it fails, since swapAll takes the
// reason from there. An existing target is replaced, which both the swap and the undo rely on.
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
    // The commands go off before the first row, because install processes window events between
    // rows and another run must not start inside this one.
    m_commands.Check = false;
    m_commands.Install = false;
    if (m_hooks.CommandsChanged)
        m_hooks.CommandsChanged();
    if (m_hooks.HideRecentDownloads)
        m_hooks.HideRecentDownloads();
    Registered.clear();

    // Collected before anything is installed, since staging changes the very status that is tested
    // here.
    std::vector<int> ready;
    for (size_t row = 0; row < m_manifest.Files.size(); ++row) {
        if (m_manifest.Files[row]->Status == StatusReadyToInstall)
            ready.push_back(int(row));
    }
    if (install(consentedRows(ready), m_service.DownloadBeta)) {
        // The downloads stay on offer while any of them waits.
        const bool waiting = std::any_of(m_manifest.Files.begin(), m_manifest.Files.end(),
                                         [](const auto &Row) { return Row->Status == StatusReadyToInstall; });
        if (!waiting)
            QFile::remove(AddBackslash(m_settings.DownloadFolder) + ActiveFileName);
        if (!Registered.isEmpty())
            registerPlugins(Registered);
    }
    finish();
}

// Installs one row, quietly ignoring one that is out of range or not ready. Unlike InstallAll it
// changes neither the commands nor ActiveFileName.
void Installer::InstallFile(int Row)
{
    if (Row < 0 || size_t(Row) >= m_manifest.Files.size() ||
        m_manifest.Files[size_t(Row)]->Status != StatusReadyToInstall)
        return;
    Registered.clear();
    const std::vector<int> rows = consentedRows({Row});
    if (rows.empty())
        return;
    // The file is where the download put it (the beta form when beta
    // downloads are chosen).
    if (install(rows, m_service.DownloadBeta) && !Registered.isEmpty())
        registerPlugins(Registered);
}

// With no RegistrationProgram set, the path of the running program itself is passed on.
void Installer::registerPlugins(const QStringList &Files)
{
    const QString program =
        RegistrationProgram.isEmpty() ? QCoreApplication::applicationFilePath() : RegistrationProgram;
    RegisterAndReport(program, Files, RegistrationTimeoutMs);
}

// Runs after success and failure alike, returning the focus to the first row and giving the check
// command back.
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
