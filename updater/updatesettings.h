#pragma once
// The update program's settings and the installed editions, read when its
// window is first shown and written by "Save Details".
//
// Registry store, current user. The editions are known by their keys
// alone, each also with " CLV" appended:
//   "\Software\SQL Tamzo V4"      the SQL Server edition (HasPVRS)
//   "\Software\SQL Tamzo Oracle"  the Oracle edition (HasKWB)
//   "\Software\SQL Tamzo QMV"     the third edition (HasQMV)
// The update program's own key "\Software\SQL Tamzo Updater":
//   "DownloadFolder"   string, ending with "/"
//   "AlwaysCheck"      integer 0 or 1; true when missing
//   "Last Check"       8-byte automation date (read by the main program)
//   "CommonPath", "PVRSPath", "KWBPath"  the edition folders (written by
//                      the installation, never here)
//   "AlertToken"       the access token of the service's alerts
//   "PVRSProductCode", "KWBProductCode"  the editions' installer codes
//   "ManifestDigest"   RIPEMD-256 of the "Manifest.txt" the last download
//                      run wrote
// Every configuration value is empty unless the installation sets it.
//
// Folders on this platform (every folder here ends with "/"):
//   CommonPath  the plug-in folder: the component servers
//   PVRSPath    the program folder: sqltamzo and the update program;
//               their shared libraries are in the folder the programs'
//               library search path names relative to them (the build's
//               lib/ beside bin/), which InstallFolders gives
//   KWBPath     the Oracle edition's folder; that edition does not exist
//               here, so no search finds one
// When "CommonPath" is not stored, the installer's uninstall entries of the
// local machine are read (UninstallKey + the edition's product code, under
// the store's LocalMachine root): "DisplayName" must be "SQL Tamzo for SQL Server" (or "SQL Tamzo
// for Oracle"), "InstallLocation" is the installation's folder, holding the
// program and its "plugins" folder. Failing that the update program looks
// beside itself (a folder holding "sqltamzo", with com::pluginFolder() as
// the common folder) and then at "/opt/SQL Tamzo/".
//
// Threading: main thread only.

#include <QDateTime>
#include <QString>

namespace tamzo::updater {

// The edition keys (without " CLV") and the uninstall entries' key.
extern const QString SqlEditionKey;
extern const QString OracleEditionKey;
extern const QString QmvEditionKey;
extern const QString UninstallKey;

// The programs the update program waits for and installs.
inline const QString MainProgramName = QStringLiteral("sqltamzo");
inline const QString OracleProgramName = QStringLiteral("KWB");

// The files of the download folder.
inline const QString ManifestFileName = QStringLiteral("Manifest.txt");
inline const QString ActiveFileName = QStringLiteral("Active.Txt");

// Where the searches look; tests put their own folders here.
struct UpdaterPlaces
{
    QString ProgramFolder;      // the update program's own folder
    QString PluginFolder;       // com::pluginFolder()
    QString DownloadsFolder;    // the user's download folder (XDG)
    QString DesktopFolder;      // the user's desktop
    QString ProgramFilesFolder; // where installations go: "/opt"
    QString RootFolder;         // the file system's root, "/"

    // The places of this process.
    static UpdaterPlaces current();
};

class UpdateSettings
{
public:
    UpdateSettings();

    bool HasPVRS = false;
    bool HasKWB = false;
    bool HasQMV = false;
    QString PVRSPath;
    QString KWBPath;
    QString CommonPath;
    // The folder a manifest row's install type names: 1 CommonPath,
    // 2 PVRSPath, 3 KWBPath; empty for any other type.
    QString InstallFolder(int InstallType) const;
    // The folders a row's file is installed into, each ending with "/"
    // (the first holds the installed copy a check compares): the folder
    // of its install type, but for a shared library the folder the
    // programs load it from (LibraryFolder). A kit library
    // (IsKitLibrary) goes to the library folder of every edition's
    // programs; any other shared library of an edition folder (install
    // type 2 or 3) to its edition's. Empty for an unknown install type.
    QStringList InstallFolders(int InstallType, const QString &Filename) const;
    bool AlwaysCheck = true;
    QString DownloadFolder;
    // No download folder was stored: a default was proposed and the user
    // must confirm it.
    bool FirstDownloadSet = false;
    // An edition's folder was not found: the user must give it.
    bool LocateAppNeeded = false;
    // The installed editions as the service knows them: 0 the SQL Server
    // and the Oracle edition, 2 the Oracle edition without the SQL Server
    // edition, 1 otherwise.
    int TheProductType = 1;

    QString AlertToken;
    QString PVRSProductCode;
    QString KWBProductCode;

    UpdaterPlaces Places;

    enum class LoadOutcome {
        Ready,
        NoRegistry,   // the store cannot be read: the program ends with code 1
        NoUpdaterKey, // the updater's key cannot be opened: the program ends
        NoEdition,    // no edition installed: the program ends
    };
    // Reads everything when the window is first shown; shows the message
    // of a failure (the caller ends the program).
    LoadOutcome Load();

    // The notice "Manifest file for local processing was not found" is due:
    // no automatic web check, a download folder, and no manifest in it.
    bool ManifestNoticeNeeded() const;
    // The download folder holds "Active.Txt": downloads wait to be installed.
    bool DownloadsWaiting() const;
    // The settings need the user (the Options page is shown).
    bool SettingsNeeded() const { return FirstDownloadSet || LocateAppNeeded; }

    // The edits of located folders ("Save Details" while LocateAppNeeded).
    struct LocatedFolders
    {
        QString Common;
        QString PVRS;
        QString KWB;
    };
    enum class SaveOutcome {
        Saved,
        FolderMissing, // a located folder does not exist: nothing saved
        NoUpdaterKey,  // the updater's key cannot be opened: the program ends
    };
    // Takes the located folders (used for this run, never stored), creates
    // the download folder (mode 0700 for every folder it makes) and writes
    // "DownloadFolder" and "AlwaysCheck". Shows the message of a failure.
    SaveOutcome SaveSettings(const LocatedFolders &Located = {});

    // The download folder proposed when none is stored: "SQLTamzo/" in
    // the user's download folder (made when the settings are saved); when
    // there is none, the search from the desktop folder (see Load).
    QString DefaultDownloadFolder() const;

    // Where the programs of an edition folder load the shared library
    // Filename from: the first folder of Program's library search path
    // (LibrarySearchPath, environment.h) relative to the program
    // ("$ORIGIN"...) that holds such a file, as the dynamic linker finds
    // it, else the first such folder that exists. Absolute entries are
    // not the installation's and are never taken. Without any, the edition
    // folder itself. Ends with "/".
    static QString LibraryFolder(const QString &EditionFolder, const QString &Program, const QString &Filename);
    // A shared library by its name: "….so" or "….so.N…".
    static bool IsSharedLibrary(const QString &Filename);
    // The libraries of the user-interface kit every edition's programs
    // load (compared without regard to case).
    static bool IsKitLibrary(const QString &Filename);

    // "Last Check": the moment of a check plus 24 hours.
    static void WriteLastCheck(const QDateTime &CheckedAt);
    // "ManifestDigest": the digest of the manifest a download run wrote;
    // empty when none is stored.
    static QString ReadManifestDigest();
    static void WriteManifestDigest(const QString &Digest);

private:
    void findEditionFolders();
};

} // namespace tamzo::updater
