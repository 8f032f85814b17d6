/*
 * Reads the updater's settings from the registry, works out where the installed editions live and
 * where a downloaded file belongs, and saves the user's choices. Load comes first: it fills the
 * edition flags, the paths and the download folder, using stored paths or uninstall entries and
 * then findEditionFolders for what is still empty. InstallFolders combines those paths with the
 * programs' library search path to find a file's targets. SaveSettings stores only the download
 * folder and AlwaysCheck; folders the user located last as long as the object. The methods for the
 * last check and the manifest digest are static and need no Load.
 */
#include "updatesettings.h"

#include "updatemessages.h"

#include "environment.h"
#include "texthelpers.h"
#include "web/webservicesettings.h"

#include "com/classes.h"
#include "registry/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tamzo::updater {

using platform::RegRoot;
using platform::Registry;

// The extern declarations in the header give these constants external linkage; without them const
// would keep each one local to this file.
const QString SqlEditionKey = QStringLiteral("\\Software\\SQL Tamzo V4");
const QString OracleEditionKey = QStringLiteral("\\Software\\SQL Tamzo Oracle");
const QString QmvEditionKey = QStringLiteral("\\Software\\SQL Tamzo QMV");
// Ends with a backslash because uninstallLocation appends the product code directly.
const QString UninstallKey = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");

namespace {

const QString updaterKeyMessage = QStringLiteral(
    "Cannot open the Updater Registry entry. Please ensure you have sufficient rights to access the registry. "
    "The Updater must close.");
const QString locateMessage = QStringLiteral(
    "The Updater will not run until you locate the SQL Tamzo folder in ProgramFiles or where ever SQL Tamzo was "
    "installed");
const QString installationFolderName = QStringLiteral("SQL Tamzo");
const QString pluginFolderName = QStringLiteral("plugins");
const QString oracleFolderName = QStringLiteral("KWB");

// A link that leads to a folder counts as one, since QFileInfo follows links.
bool isFolder(const QString &Path)
{
    return !Path.isEmpty() && QFileInfo(Path).isDir();
}

// Either key is enough: the plain one or the one with " CLV" appended.
bool editionInstalled(const Registry &Reg, const QString &Key)
{
    return Reg.keyExists(Key) || Reg.keyExists(Key + QStringLiteral(" CLV"));
}

// A missing value and a blank one both come back as empty text, so callers that must tell them
// apart ask valueExists first.
QString storedText(const Registry &Reg, const QString &Name)
{
    return Reg.tryString(Name).value_or(QString()).trimmed();
}

// The install location of an edition's uninstall entry when its display
// name matches; empty otherwise.
QString uninstallLocation(const QString &ProductCode, const QString &DisplayName)
{
    // Without a product code the path would name the parent of all uninstall entries instead of
    // one edition's entry.
    if (ProductCode.isEmpty())
        return {};
    Registry machine(RegRoot::LocalMachine);
    if (!machine.openKeyReadOnly(UninstallKey + ProductCode))
        return {};
    // The match is exact and case-sensitive once the stored name is trimmed, so a code that leads
    // to another product's entry yields no location.
    if (storedText(machine, QStringLiteral("DisplayName")) != DisplayName)
        return {};
    return storedText(machine, QStringLiteral("InstallLocation"));
}

// Creates Path with every missing parent, each folder made here private to
// the user (0700); false when a part cannot be made or is not a folder.
bool makePrivateFolders(const QString &Path)
{
    // The path is made absolute and cleaned so that splitting at "/" gives one real folder name
    // per part, without "." or "..".
    const QString clean = QDir::cleanPath(QDir(Path).absolutePath());
    const QStringList parts = clean.split(u'/', Qt::SkipEmptyParts);
    QString current = clean.startsWith(u'/') ? QStringLiteral("/") : QString();
    const QDir maker;
    for (const QString &part : parts) {
        // Walks down from the top because mkdir makes a single level. For
        // "/home/u/Downloads/SQLTamzo/" with Downloads present, only SQLTamzo is made; folders
        // that already exist keep their permissions. If a later part fails, the folders made
        // before it remain.
        current = AddBackslash(current) + part;
        if (QFileInfo(current).isDir())
            continue;
        // Something that exists here but is no folder, such as a plain file, ends the walk.
        if (QFileInfo::exists(current) ||
            !maker.mkdir(current, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return false;
    }
    return true;
}

} // namespace

UpdaterPlaces UpdaterPlaces::current()
{
    UpdaterPlaces places;
    // applicationDirPath needs an application object; without one the program folder stays empty.
    places.ProgramFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    places.PluginFolder = com::pluginFolder();
    places.DownloadsFolder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    places.DesktopFolder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    places.ProgramFilesFolder = QStringLiteral("/opt");
    places.RootFolder = QStringLiteral("/");
    return places;
}

// The places are filled in at construction, so a caller can replace them before Load uses them.
UpdateSettings::UpdateSettings() : Places(UpdaterPlaces::current()) {}

UpdateSettings::LoadOutcome UpdateSettings::Load()
{
    // Emptied first because findEditionFolders searches only for paths that are empty; values from
    // an earlier Load would suppress the search.
    PVRSPath.clear();
    KWBPath.clear();
    CommonPath.clear();
    try {
        Registry reg;
        HasPVRS = editionInstalled(reg, SqlEditionKey);
        HasKWB = editionInstalled(reg, OracleEditionKey);
        HasQMV = editionInstalled(reg, QmvEditionKey);

        if (!reg.openKey(UpdaterKey, true)) {
            errorBox(updaterKeyMessage);
            return LoadOutcome::NoUpdaterKey;
        }
        if (!HasPVRS && !HasKWB && !HasQMV) {
            errorBox(QStringLiteral("Please run SQL Tamzo before running Check for Updates."));
            return LoadOutcome::NoEdition;
        }
        // Both editions give 0 and Oracle alone gives 2; SQL Server alone or only the QMV key
        // gives 1.
        TheProductType = HasPVRS && HasKWB ? 0 : (HasKWB ? 2 : 1);

        AlertToken = storedText(reg, QStringLiteral("AlertToken"));
        PVRSProductCode = storedText(reg, QStringLiteral("PVRSProductCode"));
        KWBProductCode = storedText(reg, QStringLiteral("KWBProductCode"));

        // Presence decides, not content: a stored but blank value still counts as set and does not
        // ask the user to confirm a default.
        if (reg.valueExists(QStringLiteral("DownloadFolder"))) {
            DownloadFolder = AddBackslash(storedText(reg, QStringLiteral("DownloadFolder")));
            FirstDownloadSet = false;
        } else {
            FirstDownloadSet = true;
            DownloadFolder = DefaultDownloadFolder(); // made by SaveSettings
        }

        // Any stored number other than 0 switches the check on, and so does having no number at
        // all.
        const std::optional<int> always = reg.tryInteger(QStringLiteral("AlwaysCheck"));
        AlwaysCheck = always ? *always != 0 : true;

        // The presence of "CommonPath" alone decides the source: with it all three paths come from
        // this key and the uninstall entries are not read.
        if (reg.valueExists(QStringLiteral("CommonPath"))) {
            CommonPath = AddBackslash(storedText(reg, QStringLiteral("CommonPath")));
            PVRSPath = AddBackslash(storedText(reg, QStringLiteral("PVRSPath")));
            KWBPath = AddBackslash(storedText(reg, QStringLiteral("KWBPath")));
            reg.closeKey();
        } else {
            reg.closeKey();
            const QString sqlLocation =
                uninstallLocation(PVRSProductCode, QStringLiteral("SQL Tamzo for SQL Server"));
            if (!sqlLocation.isEmpty()) {
                HasPVRS = true;
                // An install location "/opt/SQL Tamzo" gives PVRSPath "/opt/SQL Tamzo/" and
                // CommonPath "/opt/SQL Tamzo/plugins/".
                PVRSPath = AddBackslash(sqlLocation);
                CommonPath = AddBackslash(PVRSPath + pluginFolderName);
            }
            const QString oracleLocation = uninstallLocation(KWBProductCode, QStringLiteral("SQL Tamzo for Oracle"));
            if (!oracleLocation.isEmpty()) {
                HasKWB = true;
                KWBPath = AddBackslash(oracleLocation);
                // Runs after the SQL Server entry, so when both are found the Oracle edition's
                // plug-in folder is the one that stays in CommonPath.
                CommonPath = AddBackslash(KWBPath + pluginFolderName);
            }
        }
        findEditionFolders();
    } catch (const std::exception &) {
        errorBox(QStringLiteral("Cannot open the registry. Registry access is required for the updater to work."));
        return LoadOutcome::NoRegistry;
    }
    return LoadOutcome::Ready;
}

// Fills in the path of each installed edition that still has none, first from the updater's own
// folder if the edition's program lies there, then from the standard installation folder.
// CommonPath is replaced along with it. The fallback path is set even when it does not exist, and
// LocateAppNeeded then asks the user for the real one.
void UpdateSettings::findEditionFolders()
{
    const QString ownFolder = AddBackslash(Places.ProgramFolder);
    const QString installation =
        AddBackslash(AddBackslash(Places.ProgramFilesFolder) + installationFolderName);
    if (HasPVRS && PVRSPath.isEmpty()) {
        if (!ownFolder.isEmpty() && QFileInfo(ownFolder + MainProgramName).isFile()) {
            PVRSPath = ownFolder;
            CommonPath = AddBackslash(Places.PluginFolder);
        } else {
            PVRSPath = installation;
            CommonPath = AddBackslash(installation + pluginFolderName);
        }
        LocateAppNeeded = !isFolder(PVRSPath);
    }
    if (HasKWB && KWBPath.isEmpty()) {
        // The Oracle edition's program does not exist on this platform: the
        // search finds it only where someone put a program of that name.
        if (!ownFolder.isEmpty() && QFileInfo(ownFolder + OracleProgramName).isFile()) {
            KWBPath = ownFolder;
            CommonPath = AddBackslash(Places.PluginFolder);
        } else {
            // With "/opt" as the program files folder this gives "/opt/SQL Tamzo/KWB/", while the
            // plug-ins are expected one level up in "/opt/SQL Tamzo/plugins/".
            KWBPath = AddBackslash(installation + oracleFolderName);
            CommonPath = AddBackslash(installation + pluginFolderName);
        }
        // Decides alone when both were searched, as the Options page then
        // shows both edits anyway.
        LocateAppNeeded = !isFolder(KWBPath);
    }
}

QString UpdateSettings::InstallFolder(int InstallType) const
{
    switch (InstallType) {
    case 1:
        return CommonPath;
    case 2:
        return PVRSPath;
    case 3:
        return KWBPath;
    default:
        return {};
    }
}

QStringList UpdateSettings::InstallFolders(int InstallType, const QString &Filename) const
{
    const QString folder = InstallFolder(InstallType);
    // An unknown install type or an unset folder ends here, even for a kit library, which
    // otherwise does not depend on the type.
    if (folder.isEmpty())
        return {};
    if (IsKitLibrary(Filename)) {
        QStringList folders;
        // The SQL Server edition is listed first, so its copy is the one a check compares when
        // both paths are set.
        const std::pair<QString, QString> editions[] = {{PVRSPath, MainProgramName}, {KWBPath, OracleProgramName}};
        for (const auto &[edition, program] : editions) {
            if (edition.isEmpty())
                continue;
            // Two editions can load from the same folder; listing it once avoids installing the
            // file there twice.
            const QString libraries = LibraryFolder(edition, program, Filename);
            if (!folders.contains(libraries))
                folders << libraries;
        }
        // With no edition path set, a kit library falls through to the plain folder of its install
        // type.
        if (!folders.isEmpty())
            return folders;
    } else if ((InstallType == 2 || InstallType == 3) && IsSharedLibrary(Filename)) {
        return {LibraryFolder(folder, InstallType == 2 ? MainProgramName : OracleProgramName, Filename)};
    }
    return {AddBackslash(folder)};
}

// Collects the search path entries that are relative to the program, then picks among them in
// search order. With the edition folder "/opt/SQL Tamzo/bin/" the entry "$ORIGIN/../lib" becomes
// "/opt/SQL Tamzo/lib/".
QString UpdateSettings::LibraryFolder(const QString &EditionFolder, const QString &Program, const QString &Filename)
{
    const QString edition = AddBackslash(EditionFolder);
    QStringList candidates;
    for (const QString &entry : LibrarySearchPath(edition + Program)) {
        // "$ORIGIN" or "${ORIGIN}", then nothing or a "/" and the rest.
        qsizetype skip = 0;
        if (entry.startsWith(QLatin1String("${ORIGIN}")))
            skip = 9;
        else if (entry.startsWith(QLatin1String("$ORIGIN")))
            skip = 7;
        // Drops absolute entries and longer names that merely begin alike: in "$ORIGINAL/lib" the
        // character at 7 is "A", not "/". A bare "$ORIGIN" passes and means the edition folder
        // itself.
        if (skip == 0 || (entry.size() > skip && entry.at(skip) != u'/'))
            continue;
        candidates << AddBackslash(QDir::cleanPath(edition + entry.mid(skip)));
    }
    // Two passes are needed: a single one would stop at an earlier folder that exists but lacks
    // the file, although a later one holds the copy in use.
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate + Filename).isFile())
            return candidate;
    }
    for (const QString &candidate : candidates) {
        if (isFolder(candidate))
            return candidate;
    }
    return edition;
}

bool UpdateSettings::IsSharedLibrary(const QString &Filename)
{
    // Accepts "libx.so" and "libx.so.6.2" but not "libx.so.bak" or "LIBX.SO". Being static, the
    // pattern is built once.
    static const QRegularExpression library(QStringLiteral("\\.so(\\.[0-9]+)*$"));
    return library.match(Filename).hasMatch();
}

bool UpdateSettings::IsKitLibrary(const QString &Filename)
{
    const QString name = Filename.toLower();
    // Only these full names match; one with a version after ".so" is treated as an ordinary shared
    // library.
    return name == QLatin1String("libstdqorvlib.so") || name == QLatin1String("libstdqorvkit.so");
}

// Only computes a path and creates nothing; SaveSettings makes the folder later. The fallbacks are
// tried in order, ending at the root folder itself.
QString UpdateSettings::DefaultDownloadFolder() const
{
    if (!Places.DownloadsFolder.isEmpty())
        return AddBackslash(Places.DownloadsFolder) + QStringLiteral("SQLTamzo/");
    QString base = Places.DesktopFolder;
    // For "/home/u/Desktop" the word is found at 8, which leaves "/home/u/" and leads to
    // "/home/u/Downloads/". A desktop folder without that word is used as the base unchanged.
    const qsizetype desktop = base.toLower().indexOf(QStringLiteral("desktop"));
    if (desktop >= 0)
        base = base.left(desktop); // the user's own folder
    const QString downloads = AddBackslash(base) + QStringLiteral("Downloads/");
    if (isFolder(downloads))
        return downloads + QStringLiteral("SQLTamzo/");
    const QString root = AddBackslash(Places.RootFolder);
    if (isFolder(root + QStringLiteral("download/")))
        return root + QStringLiteral("download/SQLTamzo/");
    if (isFolder(root + QStringLiteral("downloads")))
        return root + QStringLiteral("downloads/SQLTamzo/");
    return root;
}

bool UpdateSettings::ManifestNoticeNeeded() const
{
    // The slash is added again because DownloadFolder is a public field that may hold an edited
    // path without one.
    return !AlwaysCheck && !DownloadFolder.isEmpty() &&
           !QFileInfo(AddBackslash(DownloadFolder) + ManifestFileName).isFile();
}

bool UpdateSettings::DownloadsWaiting() const
{
    return !DownloadFolder.isEmpty() && QFileInfo(AddBackslash(DownloadFolder) + ActiveFileName).isFile();
}

UpdateSettings::SaveOutcome UpdateSettings::SaveSettings(const LocatedFolders &Located)
{
    if (LocateAppNeeded) {
        // The field is assigned before it is tested, so it keeps the user's text even when that
        // folder is missing. The || chain below stops at the first missing folder and leaves the
        // later fields as they were.
        const auto take = [](QString &Field, const QString &Edit) {
            Field = AddBackslash(Edit.trimmed());
            return isFolder(Field);
        };
        if ((HasPVRS && !take(PVRSPath, Located.PVRS)) || (HasKWB && !take(KWBPath, Located.KWB)) ||
            !take(CommonPath, Located.Common)) {
            errorBox(locateMessage);
            return SaveOutcome::FolderMissing;
        }
    }

    try {
        Registry reg;
        if (!reg.openKey(UpdaterKey, true)) {
            errorBox(updaterKeyMessage);
            return SaveOutcome::NoUpdaterKey;
        }
        // An empty folder or one that cannot be made leaves the stored "DownloadFolder" as it was;
        // AlwaysCheck is still written and the outcome is still Saved.
        if (!DownloadFolder.isEmpty()) {
            const QString folder = AddBackslash(DownloadFolder);
            if (makePrivateFolders(folder))
                reg.writeString(QStringLiteral("DownloadFolder"), folder);
            else
                errorBox(QStringLiteral("The downloads folder ") + folder +
                         QStringLiteral(" cannot be created. This has not been saved."));
        } else {
            errorBox(QStringLiteral("The downloads folder cannot be empty. This has not been saved."));
        }
        reg.writeBool(QStringLiteral("AlwaysCheck"), AlwaysCheck);
        reg.closeKey();
    } catch (const platform::RegistryError &) {
        // A failed write ends here too and is reported like a key that cannot be opened.
        errorBox(updaterKeyMessage);
        return SaveOutcome::NoUpdaterKey;
    }
    return SaveOutcome::Saved;
}

void UpdateSettings::WriteLastCheck(const QDateTime &CheckedAt)
{
    // The stored moment is one day ahead: a check at 10:00 UTC is recorded as 10:00 UTC the next
    // day.
    writeLastCheck(CheckedAt.addSecs(24 * 60 * 60));
}

// A key that cannot be opened reads the same as a digest that was never stored.
QString UpdateSettings::ReadManifestDigest()
{
    Registry reg;
    if (!reg.openKeyReadOnly(UpdaterKey))
        return {};
    return storedText(reg, QStringLiteral("ManifestDigest"));
}

void UpdateSettings::WriteManifestDigest(const QString &Digest)
{
    // Unlike the read, a key that cannot be opened throws here, so the caller learns that the
    // digest was not recorded and has to handle RegistryError.
    Registry reg;
    if (!reg.openKey(UpdaterKey, true))
        throw platform::RegistryError("The updater's key cannot be opened");
    reg.writeString(QStringLiteral("ManifestDigest"), Digest);
}

} // namespace tamzo::updater
