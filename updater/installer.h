#pragma once
// The installation of downloaded update files: one release or none.
//
// A run installs every row "Ready to Install" (or the one row of
// InstallFile) in two phases:
//   stage  every target of every row is checked to lie directly in its
//          install folder (after every symbolic link; anything else is
//          refused as not belonging to the installation), the download is
//          inflated whole (gzipfile.h) into a temporary file created
//          exclusively beside its target, every write and a sync checked
//          (a full disk fails the row with the system's reason), and its
//          RIPEMD-256 compared with the row's digest. No installed file is
//          touched. A row without a
//          64-digit digest (every beta row) cannot be checked: before the
//          run the user is asked, naming those files, whether to install
//          them unchecked; without a Yes they stay "Ready to Install" and
//          the run goes on without them.
//   swap   only when every target staged: each old file gets a second
//          name by a hard link (so the target never goes missing) and the
//          staged file is renamed onto the target, one atomic rename each,
//          with the old file's mode. When all are swapped, each old file's
//          second name becomes its backup.
// Any failure in either phase ends the run and puts back every target
// already swapped (the old file renamed back onto it, a new file removed):
// the installation, older backups included, is then as it was. The row that failed reads the real
// reason: "HASH Failed - File corrupt" only for a digest mismatch, else
// "Install Failed - " and the reason; the other rows stay "Ready to
// Install". The message says that nothing was changed.
//
// Backups: the target with its extension replaced by ".bk"; when another
// target of the same run would get that name, its whole name with ".bk"
// appended (and a number before ".bk" when that is taken too). A target
// named by two rows is installed once, from the later row.
//
// A shared library goes where the programs load it from
// (UpdateSettings::InstallFolders): the kit libraries ("libStdQorvLib.so",
// "libStdQorvKit.so") into the library folder of each edition that is set.
//
// "Active.Txt" (downloads wait) is deleted only when a run of "Install
// Updates" succeeded and left no row "Ready to Install".
//
// Every installed plug-in (".so" in the common folder) is registered again
// at the end of a successful run by the update program itself, started as
// a child with an argument vector (registration.h); no script and no shell.
//
// Threading: main thread.

#include "downloader.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace tamzo::updater {

class UpdateManifest;
struct TFileDetails;
class UpdateService;
class UpdateSettings;

// The status of a row whose installation failed for Reason (anything but
// its digest).
QString InstallFailedStatus(const QString &Reason);

class Installer
{
public:
    Installer(UpdateSettings &Settings, UpdateManifest &Manifest, UpdateService &Service, UpdateCommands &Commands,
              UpdateWindowHooks &Hooks, Downloader &Download);
    ~Installer();

    // The "Install Updates" command: every ready row.
    void InstallAll();
    // One row (Shift and double-click): its file and, for a plug-in, its
    // registration.
    void InstallFile(int Row);

    // The program run for registration and its leading arguments; by
    // default this program. Tests put their own.
    QString RegistrationProgram;
    int RegistrationTimeoutMs = 240000;

    // The renames of the swap and of putting files back (tests make one
    // fail); answers 0 or -1 with errno set, as rename(2).
    std::function<int(const QString &From, const QString &To)> RenameHook;

    // The plug-ins installed by the last run (registered at its end).
    QStringList Registered;

    // The files a row installs to (the target, then the edition copies of
    // a shared library); empty when its install place is unknown.
    QStringList Targets(const TFileDetails &Row) const;
    // The backup of a target: its extension replaced by ".bk".
    static QString BackupName(const QString &Target);
    // A digest the installation can check: 64 hexadecimal digits.
    static bool IsDigest(const QString &Hash);
    // True when Target names a file directly in Folder, every symbolic
    // link of both resolved (a target that is itself a link must point
    // into Folder too). A target whose folder does not exist counts as in
    // it: nothing can be written there.
    static bool InsideFolder(const QString &Target, const QString &Folder);

private:
    struct Run;
    struct Stage;
    // Installs Rows (indexes of ready rows) as one release; false when the
    // run failed (nothing changed).
    bool install(const std::vector<int> &Rows, bool Beta);
    // Rows without those lacking a digest, unless the user agrees to
    // install them unchecked (one question naming them).
    std::vector<int> consentedRows(const std::vector<int> &Rows) const;
    bool stageRow(Run &State, int Row, bool Beta);
    bool swapAll(Run &State);
    int Rename(const QString &From, const QString &To);
    void registerPlugins(const QStringList &Files);
    void finish();
    void repaint(int Row);

    UpdateSettings &m_settings;
    UpdateManifest &m_manifest;
    UpdateService &m_service;
    UpdateCommands &m_commands;
    UpdateWindowHooks &m_hooks;
    Downloader &m_download;
};

} // namespace tamzo::updater
