#pragma once
// The update manifest and change detection: which installed files differ
// from the current release.
//
// A manifest comes from the web service ("getmanifest", WebCheck) or from
// "Manifest.txt" in the download folder, which the last download run wrote
// (LocalCheck). Each line names one file of the release; a row
// (TFileDetails) is kept when the RIPEMD-256 digest of the installed copy
// differs from the line's.
//
// A normal line has 13 columns separated by commas, without quoting: a
// column is the text before the next comma (empty when no comma is left),
// the 13th the rest of the line with blanks trimmed. Columns: display name,
// file name, product version, file version, install place (1 the common
// folder, 2 the SQL Server edition's, 3 the Oracle edition's), two dates,
// the digest, the size text, the folder at the service (or "LocalPath"),
// the compressed file's name, the file's identifier at the service and the
// release date. Dates are month/day/year. A folder column other than
// "LocalPath" is rewritten to "LocalPath" in the caller's copy of the line,
// so that the saved manifest takes the compressed files from the download
// folder.
//
// A beta manifest starts with a line beginning "BETA MANIFEST"; its lines
// have 7 columns (display name, file name, product version, file version,
// install place, a day/month/year date, the compressed file's name, the
// last being the rest of the line) and always give a row.
//
// Versions are compared as dotted numbers, part by part from the left
// (missing parts count 0); they decide the status text only.
//
// A line whose file name (or, for a beta line, compressed file name) is not
// a plain file name (empty, "." or "..", or holding "/", "\" or a NUL)
// gives no row: the check warns once, naming those lines.
//
// LocalCheck trusts "Manifest.txt" only when its RIPEMD-256 equals the one
// the last download run recorded ("ManifestDigest", UpdateSettings).
//
// Threading: main thread.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tamzo::updater {

class UpdateService;
class UpdateSettings;

struct TFileDetails
{
    QString Appname;
    QString Filename;
    QString CurrentVersion = QStringLiteral("0.0"); // the installed "FileVersion"
    QString VersionInfo;                            // the release's product version
    QString ReleaseInfo;                            // the release's file version
    bool IsNewMajor = false;
    bool IsNewMinor = false;
    int InstallType = -1; // 1 common, 2 SQL Server edition, 3 Oracle edition
    QDateTime Major;
    QDateTime Minor;
    QString Hash; // RIPEMD-256 as 64 lower-case hexadecimal digits, or "N/A"
    QDateTime Updated;
    QString Filesize;
    QString ZipFile; // the name the service serves the compressed file under
    int PrID = -1;
    QString Status;
    bool DownloadOk = false;
    QString FoundHash; // of the installed copy; "" none, "No File" unreadable
};
using PFileDetails = TFileDetails *;

// Status texts of this part.
inline const QString StatusMajorUpgrade = QStringLiteral("Major Upgrade");
inline const QString StatusMinorUpdate = QStringLiteral("Minor Update");
inline const QString StatusLocalFileMissing = QStringLiteral("Local File Missing");
inline const QString StatusRecompiled = QStringLiteral("Recompiled");
inline const QString StatusReadyToInstall = QStringLiteral("Ready to Install");

// Compares two dotted versions ("4.0", "3.12.1") part by part as integers;
// nullopt when either is not such a text.
std::optional<int> CompareVersions(const QString &A, const QString &B);
// Release is the greater (false when either does not read).
bool VersionIsNewer(const QString &Release, const QString &Installed);

// A name usable as a file inside a folder.
bool IsPlainFileName(const QString &Name);

// The file a row downloads to: Filename with its extension replaced by
// ".gz" (appended when it has none).
QString DownloadName(const QString &Filename);

// Dates of the manifest: month/day/year and day/month/year, a two-digit
// year counted from 1950; invalid when the text is not such a date.
QDateTime ReadMonthDayYear(const QString &Text);
QDateTime ReadDayMonthYear(const QString &Text);

// Lines of a text ending at CR LF, CR or LF (no empty last line for a
// closing break).
QStringList ManifestLines(const QString &Text);

class UpdateManifest
{
public:
    UpdateManifest(UpdateSettings &Settings, UpdateService &Service);
    ~UpdateManifest();
    UpdateManifest(const UpdateManifest &) = delete;
    UpdateManifest &operator=(const UpdateManifest &) = delete;

    // The rows of the last check, owned here; row i is the list's node i.
    std::vector<std::unique_ptr<TFileDetails>> Files;
    // The current manifest lines (the download run saves them).
    QStringList Manifest;
    // The header of the last manifest reply (beta downloads only).
    QString BetaMsg;
    // The hint of the version label: the common folder, CR LF and the
    // download folder.
    QString VersionHint;

    // The list view's row count (called by the checks and ClearFiles).
    std::function<void(int Count)> SetRowCount;
    // Reads a version value ("ProductVersion", "FileVersion") of an
    // installed file; by default the file's version information.
    std::function<QString(const QString &File, const QString &Name)> ReadVersion;

    // Fetches the manifest and rebuilds the rows (an empty answer keeps
    // them). True when the service answered; false when it could not be
    // asked, refused or the rows could not be built, each said in one box.
    bool WebCheck();
    // Rebuilds the rows from "Manifest.txt" in the download folder; true
    // when they were rebuilt.
    bool LocalCheck();

    // Writes Manifest as "Manifest.txt" in the download folder (each line
    // ended by CR LF, one byte a character), replacing the file whole, and
    // records its digest for LocalCheck (the end of a download run).
    // Raises std::runtime_error when it cannot be written.
    void SaveManifest() const;

    // Parse one line (OrgString is the same line, rewritten in place when
    // its folder column changes); the kept row, added to Files, or null.
    PFileDetails ProcessWorkString(const QString &WorkString, QString &OrgString);
    PFileDetails ProcessBetaWorkString(const QString &WorkString, QString &OrgString);

    // The file's RIPEMD-256 as 64 lower-case hexadecimal digits, or "No File".
    static QString GenLocalHash(const QString &FileName);

    void ClearFiles();

    // The installed copy of a row's file; empty when there is none.
    QString InstalledFile(int InstallType, const QString &Filename) const;

private:
    PFileDetails keepOrDrop(std::unique_ptr<TFileDetails> Row);
    void noteUnsafe(const QString &Appname, const QString &Name);
    void warnUnsafe();
    void parseLines(int First);
    void setRowCount(int Count);

    UpdateSettings &m_settings;
    UpdateService &m_service;
    QStringList m_unsafe;
};

} // namespace tamzo::updater
