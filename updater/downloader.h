#pragma once
// The download run: every listed file is fetched from the web service as
// a gzip file into the download folder, checked whole (CRC and length, see
// gzipfile.h) and marked "Ready to Install". The run ends by writing
// "Active.Txt" (downloads wait to be installed) and "Manifest.txt" (the
// manifest of the run, with its digest recorded for the local check).
//
// A file is fetched into a file created exclusively after any old one was
// deleted, so a link planted under its name is never followed; its name is
// always a plain name (the manifest keeps no other row). A failed check is
// tried once more; the run stops at the first file that fails for good.
// A cancelled transfer (the window was closed) deletes the partial file.
//
// The window shows the rows and buttons; it gives this class its hooks and
// reads Commands after each step.
//
// Threading: main thread; a transfer processes the window's events through
// ProcessMessages while it runs.

#include <QDateTime>
#include <QString>

#include <functional>

namespace tamzo::updater {

class UpdateManifest;
class UpdateService;
class UpdateSettings;

// The enabled state of the window's three commands.
struct UpdateCommands
{
    bool Check = true;
    bool Download = false;
    bool Install = false;
};

// What the download and the installation ask of the window.
struct UpdateWindowHooks
{
    std::function<void(int Row)> RepaintRow;  // a row's status changed
    std::function<void(int Row)> FocusRow;    // the focus moved (scroll it into view)
    std::function<void()> ShowOptionsPage;    // a folder must be given
    std::function<void()> HideRecentDownloads; // CloseActiveDown
    std::function<void()> CommandsChanged;    // Commands changed
    std::function<void()> ProcessMessages;    // let the window repaint and take a close
};

// Status texts of the download and the installation.
inline const QString StatusDownloadFailed = QStringLiteral("Download Failed");
inline const QString StatusSaveFailed = QStringLiteral("Save Failed");
inline const QString StatusExtracting = QStringLiteral("Extracting...");
inline const QString StatusUpdated = QStringLiteral("Updated");
inline const QString StatusHashFailed = QStringLiteral("HASH Failed - File corrupt");

class Downloader
{
public:
    Downloader(UpdateSettings &Settings, UpdateManifest &Manifest, UpdateService &Service, UpdateCommands &Commands,
               UpdateWindowHooks &Hooks);

    int Focused = -1;           // the focused row; -1 none
    bool RetryDownload = false; // the last file failed its check: try it once more
    bool UnzipStop = false;     // the user chose Abort after an extraction error
    bool ActiveDownload = false;

    // Downloads and checks one row; true when the run may go on. The
    // download replaces an earlier file of its name only once it is whole
    // on the disk; a transfer that fails, is cancelled or cannot be
    // written (a full disk, said with the system's reason) leaves that
    // file as it was, and the row does not read "Ready to Install".
    bool DownloadFile(int Row);
    // The "Download" command: every row in turn.
    void DownloadAll();
    // Checks a gzip file (TestOnly) or extracts it into Target (created or
    // replaced whole, or left as it was). Messages as the window shows them.
    bool UnZip(const QString &Source, const QString &Target, bool TestOnly);
    // The transfer's progress: the focused row reads "n of m".
    void GoProgress(qint64 CurPos, qint64 MaxPos);

    // The local file of a row (the compressed file's name when beta
    // downloads are chosen, else the row's download name).
    QString LocalName(int Row) const;
    // The "Active.Txt" text for Count rows at a moment.
    static QString ActiveText(int Count, const QDateTime &At);
    // Writes "Active.Txt" into Folder (UTF-16LE without mark or line end);
    // raises std::runtime_error when it cannot.
    static void WriteActiveFile(const QString &Folder, int Count, const QDateTime &At);

private:
    bool checkFolder();
    void repaint(int Row);
    void processMessages();
    void commandsChanged();

    UpdateSettings &m_settings;
    UpdateManifest &m_manifest;
    UpdateService &m_service;
    UpdateCommands &m_commands;
    UpdateWindowHooks &m_hooks;
};

// The download folder without its trailing separator (the messages name it).
QString FolderForMessage(const QString &Folder);

} // namespace tamzo::updater
