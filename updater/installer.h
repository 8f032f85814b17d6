#pragma once
// The installation of downloaded update files, verified before anything
// is replaced and undone file by file when a step fails.
//
// For every row "Ready to Install" two phases run:
//   stage  the download is inflated whole (gzipfile.h) into a temporary
//          file created exclusively beside its target, and its RIPEMD-256
//          compared with the row's digest. No installed file is touched;
//          a row without a 64-digit digest (every beta row) is not
//          installed ("HASH Failed - No digest"), a mismatch reads
//          "HASH Failed - File corrupt".
//   swap   the target is renamed to its ".bk" backup (replacing an older
//          one) and the staged file renamed onto the target with the old
//          file's mode. Both live in one folder, so each rename is atomic
//          and a failure between them renames the backup back: the target
//          is always either the old or the verified new file.
// The shared libraries ("libStdQorvLib.so", "libStdQorvKit.so") are also
// staged and swapped into each edition folder that is set.
//
// Every installed plug-in (".so" in the common folder) is registered again
// at the end of the run by the update program itself, started as a child
// with an argument vector (registration.h); no script and no shell.
//
// Threading: main thread.

#include "downloader.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tamzo::updater {

class UpdateManifest;
struct TFileDetails;
class UpdateService;
class UpdateSettings;

class Installer
{
public:
    Installer(UpdateSettings &Settings, UpdateManifest &Manifest, UpdateService &Service, UpdateCommands &Commands,
              UpdateWindowHooks &Hooks, Downloader &Download);

    // The "Install Updates" command: every ready row.
    void InstallAll();
    // One row (Shift and double-click): its file and, for a plug-in, its
    // registration.
    void InstallFile(int Row);

    // The program run for registration and its leading arguments; by
    // default this program. Tests put their own.
    QString RegistrationProgram;
    int RegistrationTimeoutMs = 240000;

    // The renames of the swap (tests make one fail); answers 0 or -1 with
    // errno set, as rename(2).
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

private:
    enum class RowOutcome { Next, Stop };
    RowOutcome installRow(int Row, bool Beta);
    int Rename(const QString &From, const QString &To);
    void registerPlugins(const QStringList &Files);
    void finish();

    UpdateSettings &m_settings;
    UpdateManifest &m_manifest;
    UpdateService &m_service;
    UpdateCommands &m_commands;
    UpdateWindowHooks &m_hooks;
    Downloader &m_download;
};

} // namespace tamzo::updater
