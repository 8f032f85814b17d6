/*
 * Fetches the manifest's rows one after the other into the download folder, tests what arrived as
 * gzip and keeps the outcome in the row's status. DownloadAll moves Focused through the list and
 * calls DownloadFile, which lends the service a SaveFile for the transfer, commits it and has
 * UnZip test the result. Progress comes back through GoProgress, which writes to the Focused row,
 * so Focused must be set before a transfer starts. RetryDownload tells DownloadAll whether a
 * failed row gets a second try. The run closes by writing ActiveFileName and the manifest, and
 * enables the install command if both were written.
 */
#include "downloader.h"

#include "gzipfile.h"
#include "manifest.h"
#include "updatemessages.h"
#include "updateservice.h"
#include "updatesettings.h"

#include "texthelpers.h"

#include "files/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <stdexcept>

namespace tamzo::updater {

namespace {

const QString getAFileCommand = QStringLiteral("getafile");

QString downloadFolderError(const QString &Folder, const QString &Name, const QString &Message)
{
    return QStringLiteral("Cannot work with the download folder ") + FolderForMessage(Folder) +
           QStringLiteral(" or the requested file ") + Name +
           QStringLiteral(". Please ensure the folder is available and you have rights to access this folder.\r\n\r\n") +
           Message;
}

const QString notDownloadedText = QStringLiteral(
    "The compressed file has not downloaded correctly. Retry the download or try check for updates later");

} // namespace

QString FolderForMessage(const QString &Folder)
{
    QString folder = Folder;
    // The size test keeps a lone "/" from becoming empty: "/data/dl//" gives "/data/dl", while "/"
    // stays "/".
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

Downloader::Downloader(UpdateSettings &Settings, UpdateManifest &Manifest, UpdateService &Service,
                       UpdateCommands &Commands, UpdateWindowHooks &Hooks)
    : m_settings(Settings), m_manifest(Manifest), m_service(Service), m_commands(Commands), m_hooks(Hooks)
{
}

// The hooks are std::function objects the window may leave empty. Calling an empty one throws
// std::bad_function_call, hence the test here and before the other hook calls.
void Downloader::repaint(int Row)
{
    if (m_hooks.RepaintRow && Row >= 0)
        m_hooks.RepaintRow(Row);
}

void Downloader::processMessages()
{
    if (m_hooks.ProcessMessages)
        m_hooks.ProcessMessages();
}

void Downloader::commandsChanged()
{
    if (m_hooks.CommandsChanged)
        m_hooks.CommandsChanged();
}

// The installer builds its source path by the same rule, so a change here must be made in
// Installer::stageRow too. at() throws for a row outside the list.
QString Downloader::LocalName(int Row) const
{
    const TFileDetails &row = *m_manifest.Files.at(size_t(Row));
    return AddBackslash(m_settings.DownloadFolder) + (m_service.DownloadBeta ? row.ZipFile : DownloadName(row.Filename));
}

// Either refusal shows its own message and then falls through to the options page, so the caller
// only has to return.
bool Downloader::checkFolder()
{
    if (m_settings.DownloadFolder.isEmpty()) {
        warningBox(QStringLiteral("You must specify a download folder before you can download the files."));
    } else if (!QFileInfo(AddBackslash(m_settings.DownloadFolder)).isDir()) {
        warningBox(QStringLiteral("You must specify a valid and available download folder before you can download "
                                  "the files. The folder does not exist."));
    } else {
        return true;
    }
    if (m_hooks.ShowOptionsPage)
        m_hooks.ShowOptionsPage();
    return false;
}

bool Downloader::DownloadFile(int Row)
{
    // Cleared before the first return: a true left by the previous row would make DownloadAll
    // repeat a row that failed for another reason.
    RetryDownload = false;
    if (!checkFolder())
        return false;
    m_service.WebPost.OnProgress = [this](qint64 Done, qint64 Total) { GoProgress(Done, Total); };
    if (Row < 0 || size_t(Row) >= m_manifest.Files.size())
        return false;

    // This reference is used again after AskWeb, during which window events are processed, so the
    // manifest's list must not be rebuilt while a transfer runs.
    TFileDetails &row = *m_manifest.Files[size_t(Row)];
    const QString shownName = DownloadName(row.Filename);
    const QString localName = LocalName(Row);
    try {
        // The manifest keeps only plain names; a row made elsewhere is
        // refused rather than written outside the folder.
        if (!IsPlainFileName(QFileInfo(localName).fileName()) ||
            !IsPlainFileName(m_service.DownloadBeta ? row.ZipFile : shownName))
            throw std::runtime_error("The file name is not a plain file name");

        // A link planted under the name is removed, never followed. The
        // transfer goes to a temporary file beside the name and replaces
        // an earlier download only once it is whole on the disk; a
        // cancelled, failed or unwritable transfer leaves nothing of its
        // own.
        if (QFileInfo(localName).isSymLink() && !QFile::remove(localName))
            throw std::runtime_error(("Cannot delete the old file: " + localName).toStdString());
        SaveFile fs(localName);
        if (!fs.open(QIODevice::WriteOnly))
            throw std::runtime_error(fs.errorString().toStdString());
        // Looked at a second time now that the temporary file is open: a link that appeared under
        // the name in the meantime ends the download.
        if (QFileInfo(localName).isSymLink())
            throw std::runtime_error(("Cannot delete the old file: " + localName).toStdString());

        // FS points at a local object, so it is set just for the call and taken back on both ways
        // out, here and in the handler below.
        m_service.FS = &fs;
        int code = 0;
        m_service.AskWeb(getAFileCommand, row.PrID, code, row.ZipFile);
        m_service.FS = nullptr;

        // RetryDownload is still false here, so a cancelled transfer ends the whole run in
        // DownloadAll.
        if (m_service.WebPost.Cancelled) {
            fs.cancelWriting();
            return false;
        }
        // A file that could not be written stopped the transfer, whose
        // message gave the system's reason.
        if (fs.hasFailed()) {
            row.Status = StatusSaveFailed;
            row.DownloadOk = false;
            repaint(Row);
            return false;
        }
        // GoProgress has left a text such as "4096 of 9000" in the status. It must be empty again,
        // because the test after UnZip takes a status that is not empty for a failure.
        row.Status.clear();
        row.DownloadOk = true;
        if (code > 0) {
            // Nothing of a failed transfer is kept or tested: an earlier
            // download under the name must not pass for this one.
            fs.cancelWriting();
            row.Status = StatusDownloadFailed;
            row.DownloadOk = false;
            // With a single row there is no question and the retry is granted at once. Answering
            // No leaves RetryDownload false, which makes DownloadAll stop.
            if (m_manifest.Files.size() >= 2 &&
                !confirmBox(QStringLiteral("The last download failed, do you want to keep trying the other files"))) {
                row.Status = StatusSaveFailed;
                repaint(Row);
                return false;
            }
            RetryDownload = true;
            repaint(Row);
            return false;
        }
        // The commit has to come before the test, since UnZip opens the file by its final name.
        if (!fs.commit())
            throw std::runtime_error(fs.errorString().toStdString());

        // With TestOnly the target is not used, so passing the same name twice overwrites nothing.
        // UnZip shows no message in this mode; the row's status reports the failure.
        if (!UnZip(localName, localName, true)) {
            RetryDownload = true;
            row.Status = StatusDownloadFailed;
            row.DownloadOk = false;
            repaint(Row);
            return false;
        }
        if (!QFileInfo(localName).isFile() || !row.Status.isEmpty()) {
            if (row.Status.isEmpty()) {
                row.Status = StatusSaveFailed;
                row.DownloadOk = false;
            }
        } else {
            row.Status = StatusReadyToInstall;
            row.DownloadOk = true;
        }
        repaint(Row);
        processMessages();
        return true;
    } catch (const std::exception &e) {
        // The exception has already destroyed fs when this handler runs, so the pointer to it must
        // go first, before repaint or the message box can process events.
        m_service.FS = nullptr;
        row.Status = StatusSaveFailed;
        row.DownloadOk = false;
        repaint(Row);
        errorBox(downloadFolderError(m_settings.DownloadFolder, shownName, QString::fromUtf8(e.what())));
        return false;
    }
}

// Runs the rows in order until the list ends or a row fails without a successful retry. The
// closing steps run after an early stop as well, so rows fetched before it can still be installed.
void Downloader::DownloadAll()
{
    if (!checkFolder())
        return;
    m_service.WebPost.OnProgress = [this](qint64 Done, qint64 Total) { GoProgress(Done, Total); };
    Focused = m_manifest.Files.empty() ? -1 : 0;
    if (m_hooks.FocusRow && Focused >= 0)
        m_hooks.FocusRow(Focused);
    // Events are processed during the transfers, so the commands are switched off and announced
    // before the first one; otherwise the user could start a second run inside this one.
    m_commands.Check = false;
    m_commands.Download = false;
    ActiveDownload = true;
    commandsChanged();

    m_settings.DownloadFolder = AddBackslash(m_settings.DownloadFolder);
    const QString folder = m_settings.DownloadFolder;
    // File names compare without regard to case: "Manifest.Txt" too.
    const QStringList present = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // Both files describe an earlier run. They go before the first transfer, so that a run cut
    // short does not leave them beside files they no longer match.
    for (const QString &name : present) {
        if (name.compare(ActiveFileName, Qt::CaseInsensitive) == 0 ||
            name.compare(ManifestFileName, Qt::CaseInsensitive) == 0)
            QFile::remove(folder + name);
    }
    if (m_hooks.HideRecentDownloads)
        m_hooks.HideRecentDownloads();

    // A row gets at most two calls: the second is made only if the first asked for it through
    // RetryDownload, and its failure ends the loop.
    while (Focused >= 0) {
        if (!DownloadFile(Focused)) {
            if (!RetryDownload || !DownloadFile(Focused))
                break;
        }
        // With three rows Focused goes 0, 1, 2 and then -1, which ends the loop: 2 + 1 is not
        // below 3.
        Focused = size_t(Focused) + 1 < m_manifest.Files.size() ? Focused + 1 : -1;
        if (m_hooks.FocusRow && Focused >= 0)
            m_hooks.FocusRow(Focused);
        processMessages();
    }

    bool manifestWritten = false;
    // An exception from either write leaves manifestWritten false, so the install command is not
    // enabled on half a record.
    try {
        WriteActiveFile(folder, int(m_manifest.Files.size()), QDateTime::currentDateTime());
        m_manifest.SaveManifest();
        manifestWritten = true;
    } catch (const std::exception &e) {
        errorBox(QStringLiteral("Cannot write the Manifest file to ") + FolderForMessage(folder) +
                 QStringLiteral(" at this time. Please ensure this folder is available and your account has "
                                "sufficient read/write rights to access the folder.\r\n\r\n") +
                 QString::fromUtf8(e.what()));
    }
    if (manifestWritten)
        m_commands.Install = true;

    Focused = m_manifest.Files.empty() ? -1 : 0;
    if (m_hooks.FocusRow && Focused >= 0)
        m_hooks.FocusRow(Focused);
    // The handler captured this object, so it is dropped once no transfer needs it.
    m_service.WebPost.OnProgress = nullptr;
    m_commands.Check = true;
    ActiveDownload = false;
    m_commands.Download = false;
    commandsChanged();
}

// Returns false both for a damaged source and for a failed extraction. UnzipStop tells the caller
// whether the user also chose to abort, which can only follow a failed extraction.
bool Downloader::UnZip(const QString &Source, const QString &Target, bool TestOnly)
{
    UnzipStop = false;
    if (TestOnly) {
        return InflateGzipFile(Source, nullptr).Ok;
    }
    // Checked whole before the target is touched, then written atomically.
    const GzipOutcome check = InflateGzipFile(Source, nullptr);
    if (!check.Ok) {
        warningBox(notDownloadedText);
        return false;
    }
    SaveFile out(Target);
    GzipOutcome written;
    if (out.open(QIODevice::WriteOnly)) {
        written = InflateGzipFile(Source, &out);
        // A failed commit is turned into an ordinary failed outcome, so that it reaches the same
        // question to the user as a failed open or write.
        if (written.Ok && !out.commit())
            written = {false, out.errorString(), 0};
    } else {
        written.Error = out.errorString();
    }
    if (written.Ok)
        return true;
    UnzipStop = extractionAborted(Source, Target, written.Error);
    return false;
}

void Downloader::GoProgress(qint64 CurPos, qint64 MaxPos)
{
    if (Focused < 0 || size_t(Focused) >= m_manifest.Files.size())
        return;
    // A negative total, as for an unknown length, is shown as 0: 4096 and -1 give "4096 of 0".
    m_manifest.Files[size_t(Focused)]->Status =
        QString::number(CurPos) + QStringLiteral(" of ") + QString::number(MaxPos < 0 ? 0 : MaxPos);
    repaint(Focused);
    processMessages();
}

// Date and time follow the default locale, so the text differs between systems and should not be
// parsed as a fixed format.
QString Downloader::ActiveText(int Count, const QDateTime &At)
{
    const QLocale locale;
    return QStringLiteral("Downloaded ") + QString::number(Count) + QStringLiteral(" files on ") +
           locale.toString(At.date(), QLocale::ShortFormat) + u' ' + locale.toString(At.time(), QLocale::LongFormat);
}

void Downloader::WriteActiveFile(const QString &Folder, int Count, const QDateTime &At)
{
    const QString text = ActiveText(Count, At);
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    // Splitting the units by hand fixes the byte order whatever the machine's own is: "D" is
    // 0x0044 and becomes the bytes 44 00.
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    QString error;
    if (!WriteFileWhole(AddBackslash(Folder) + ActiveFileName, bytes, &error))
        throw std::runtime_error(error.toStdString());
}

} // namespace tamzo::updater
