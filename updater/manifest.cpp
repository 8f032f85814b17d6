/*
 * Turns the text of an update manifest into the rows that differ from the files installed here.
 * WebCheck takes the text from the server, LocalCheck from the saved copy; both hand the lines to
 * ProcessWorkString or, when DownloadBeta is set, to ProcessBetaWorkString. Those look up the
 * installed file, and keepOrDrop puts the row into Files or drops it. SaveManifest writes the
 * lines and records their digest, and LocalCheck refuses a file that does not match that record,
 * so a save has to come first. Refused file names gather in m_unsafe during a pass and are shown
 * in one box at its end.
 */
#include "manifest.h"

#include "updatemessages.h"
#include "updateservice.h"
#include "updatesettings.h"

#include "environment.h"
#include "texthelpers.h"
#include "uikit/hecmgr.h"

#include "files/savefile.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace tamzo::updater {

namespace {

// Stands in the folder column once a line is rewritten for the saved manifest; a row read with it
// takes its ZipFile without a folder.
const QString localPathFolder = QStringLiteral("LocalPath");
// Tested as a prefix, so text may follow it on the header line. LocalCheck recognizes a beta
// manifest by it, and ProcessBetaWorkString skips the line.
const QString betaManifestMark = QStringLiteral("BETA MANIFEST");
const QString noFileDigest = QStringLiteral("No File");
const QString digestHashName = QStringLiteral("RipeMD256");

// Reads the comma-separated columns of a manifest line from the left.
class ManifestColumns
{
public:
    // Keeps a reference to Line, not a copy: the string has to outlive this object and stay
    // unchanged while columns are read.
    explicit ManifestColumns(const QString &Line) : m_line(Line) {}

    // The text before the next comma; empty, and nothing taken, when no
    // comma is left. Start: where the column begins (-1 for none).
    QString next(qsizetype *Start = nullptr)
    {
        // With "a,b" the first call gives "a" and moves to position 2; the second finds no comma,
        // gives an empty text and stays there. The last column of a line therefore has to be read
        // with rest().
        const qsizetype comma = m_line.indexOf(u',', m_pos);
        if (comma < 0) {
            if (Start)
                *Start = -1;
            return {};
        }
        if (Start)
            *Start = m_pos;
        const QString column = m_line.mid(m_pos, comma - m_pos);
        m_pos = comma + 1;
        return column;
    }
    QString rest() const { return m_line.mid(m_pos); }

private:
    const QString &m_line;
    qsizetype m_pos = 0;
};

// Text that is empty, not a number or too large for an int gives Fallback, so a damaged column
// does not stop the parse.
int integerOr(const QString &Text, int Fallback)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? value : Fallback;
}

// "5.10.2" gives 5, 10, 2. An empty text, an empty part ("5..2", "5."), a character other than 0
// to 9 or a part beyond 64 bits gives no value at all, not a partial list.
std::optional<QList<qulonglong>> versionParts(const QString &Text)
{
    const QString text = Text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QList<qulonglong> parts;
    for (const QString &part : text.split(u'.')) {
        if (part.isEmpty())
            return std::nullopt;
        // Checked by hand because toULongLong alone would also take a sign.
        for (const QChar c : part)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        bool ok = false;
        const qulonglong value = part.toULongLong(&ok);
        if (!ok)
            return std::nullopt;
        parts.append(value);
    }
    return parts;
}

// Day, month and year from a date text ("1/2/2011", "01-02-11"), with a
// time of day after a blank allowed.
QDateTime readManifestDate(const QString &Text, bool MonthFirst)
{
    const QString text = Text.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    const QString datePart = blank < 0 ? text : text.left(blank);
    QTime time(0, 0);
    // The 24-hour forms are tried first, then those with AM or PM. A time that fits none of the
    // four makes the whole date invalid; without a blank the time is midnight.
    if (blank >= 0) {
        const QString timePart = text.mid(blank + 1).trimmed();
        time = QTime::fromString(timePart, QStringLiteral("H:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(timePart, QStringLiteral("H:mm"));
        if (!time.isValid())
            time = QTime::fromString(timePart.toUpper(), QStringLiteral("h:mm:ss AP"));
        if (!time.isValid())
            time = QTime::fromString(timePart.toUpper(), QStringLiteral("h:mm AP"));
        if (!time.isValid())
            return {};
    }
    // The first of the three characters found in the text is the separator throughout, so a mixed
    // "1/2-2011" splits into two parts and is refused.
    QChar separator;
    for (const QChar c : {QChar(u'/'), QChar(u'-'), QChar(u'.')})
        if (datePart.contains(c)) {
            separator = c;
            break;
        }
    if (separator.isNull())
        return {};
    const QStringList parts = datePart.split(separator);
    if (parts.size() != 3)
        return {};
    int numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        // Requiring a leading digit keeps out signs and blanks that toInt accepts; isEmpty is
        // tested before at(0), which needs a character.
        if (!ok || parts[i].isEmpty() || parts[i].size() > 4 || !parts[i].at(0).isDigit())
            return {};
    }
    // One or two digits are a short year: 11 becomes 2011 and 49 becomes 2049, but 50 becomes
    // 1950.
    int year = numbers[2];
    if (parts[2].size() <= 2)
        year += year < 50 ? 2000 : 1900;
    // "1/2/2011" is 2 January with MonthFirst and 1 February without. "13/2/2011" has no month 13
    // with MonthFirst and gives an invalid date.
    const QDate date(year, MonthFirst ? numbers[0] : numbers[1], MonthFirst ? numbers[1] : numbers[0]);
    if (!date.isValid())
        return {};
    return QDateTime(date, time);
}

// The beta header and the manifest as one text: the header is a line of
// its own.
QString joinBetaHeader(const QString &Header, const QString &Body)
{
    if (Header.isEmpty())
        return Body;
    // A line break is added only when neither side brings one; otherwise the header would run into
    // the first row and both would be read as one line.
    const auto isBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
    if (isBreak(Header.back()) || (!Body.isEmpty() && isBreak(Body.front())))
        return Header + Body;
    return Header + QStringLiteral("\r\n") + Body;
}

// Control characters become "?" so that a name from the manifest cannot disturb the layout of the
// message box.
QString shownName(const QString &Name)
{
    QString shown;
    for (const QChar c : Name)
        shown += c.unicode() < 0x20 ? QChar(u'?') : c;
    return shown;
}

} // namespace

// Parts compare as numbers, so "1.10" is above "1.9", and missing parts count as 0, so "1.2"
// equals "1.2.0". No value when either text is not a version.
std::optional<int> CompareVersions(const QString &A, const QString &B)
{
    const auto a = versionParts(A);
    const auto b = versionParts(B);
    if (!a || !b)
        return std::nullopt;
    const qsizetype count = std::max(a->size(), b->size());
    for (qsizetype i = 0; i < count; ++i) {
        const qulonglong x = i < a->size() ? a->at(i) : 0;
        const qulonglong y = i < b->size() ? b->at(i) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// Versions that cannot be compared count as not newer; such a row can still be listed because its
// digest differs.
bool VersionIsNewer(const QString &Release, const QString &Installed)
{
    const std::optional<int> order = CompareVersions(Release, Installed);
    return order && *order > 0;
}

// Callers append the name to a folder, so a separator or ".." would lead out of it. The backslash
// is refused as well, and so is a NUL, which would cut the path short in system calls.
bool IsPlainFileName(const QString &Name)
{
    return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..") && !Name.contains(u'/') &&
           !Name.contains(u'\\') && !Name.contains(QChar(u'\0'));
}

// Only the last extension is replaced: "a.b.so" gives "a.b.gz", and a name without a dot just gets
// ".gz".
QString DownloadName(const QString &Filename)
{
    const qsizetype dot = Filename.lastIndexOf(u'.');
    return (dot < 0 ? Filename : Filename.left(dot)) + QStringLiteral(".gz");
}

// The order used in release lines; beta lines go through ReadDayMonthYear.
QDateTime ReadMonthDayYear(const QString &Text)
{
    return readManifestDate(Text, true);
}

QDateTime ReadDayMonthYear(const QString &Text)
{
    return readManifestDate(Text, false);
}

// CR, LF and CR LF each end one line. Empty lines inside the text are kept, but a break at the
// very end adds none: "a\r\n\r\nb\r\n" gives "a", "" and "b".
QStringList ManifestLines(const QString &Text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = Text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = Text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(Text.mid(start, i - start));
        // Takes the LF of a CR LF pair together with its CR; otherwise each pair would add an
        // empty line.
        if (c == u'\r' && i + 1 < size && Text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(Text.mid(start));
    return lines;
}

UpdateManifest::UpdateManifest(UpdateSettings &Settings, UpdateService &Service)
    : m_settings(Settings), m_service(Service)
{
    // A default that can be replaced: the version checks of ProcessWorkString go through this
    // function object.
    ReadVersion = [](const QString &File, const QString &Name) {
        const std::unique_ptr<VersionInfoBlock> block = GetFileInfo(File);
        return FileInformation(block.get(), Name);
    };
}

UpdateManifest::~UpdateManifest() = default;

// SetRowCount may be unset; the manifest then works without a display.
void UpdateManifest::setRowCount(int Count)
{
    if (SetRowCount)
        SetRowCount(Count);
}

// Files owns the rows, so each PFileDetails handed out earlier is invalid after this.
void UpdateManifest::ClearFiles()
{
    Files.clear();
    setRowCount(0);
}

// Looks only in the first install folder, though a file may have several. Folder and name are
// joined as they are, so the folder has to end with its separator. Empty when the place is
// unknown, the name is not plain or no such file exists.
QString UpdateManifest::InstalledFile(int InstallType, const QString &Filename) const
{
    const QStringList folders = m_settings.InstallFolders(InstallType, Filename);
    if (folders.isEmpty() || !IsPlainFileName(Filename))
        return {};
    const QString path = folders.first() + Filename;
    return QFileInfo(path).isFile() ? path : QString();
}

// A file that cannot be read gives "No File" instead of an exception. That differs from a digest
// in the row, so the row stays listed.
QString UpdateManifest::GenLocalHash(const QString &FileName)
{
    try {
        THashManager manager;
        manager.SetDefaultHashStr(digestHashName);
        manager.CalcFile(FileName);
        return manager.GetDigestString(3);
    } catch (const std::exception &) {
        return noFileDigest;
    }
}

void UpdateManifest::noteUnsafe(const QString &Appname, const QString &Name)
{
    m_unsafe.append(shownName(Appname) + QStringLiteral(": \"") + shownName(Name) + u'"');
}

void UpdateManifest::warnUnsafe()
{
    if (m_unsafe.isEmpty())
        return;
    // The names are taken and the list emptied before the box opens, so a later pass does not show
    // them again.
    const QString names = m_unsafe.join(QStringLiteral("\r\n"));
    m_unsafe.clear();
    warningBox(QStringLiteral("These lines of the manifest name a file that is not a plain file name and were left "
                              "out:\r\n\r\n") +
               names);
}

// Takes ownership. A row whose installed file already has the manifest's digest is destroyed and
// null returned; otherwise Files keeps it and the returned pointer is only borrowed. The
// comparison is case-sensitive.
PFileDetails UpdateManifest::keepOrDrop(std::unique_ptr<TFileDetails> Row)
{
    if (Row->FoundHash == Row->Hash)
        return nullptr;
    // No status so far means that neither version was found newer, yet the contents differ.
    if (Row->Status.isEmpty())
        Row->Status = StatusRecompiled;
    Files.push_back(std::move(Row));
    return Files.back().get();
}

// Reads one release line. Null means the line was refused or the file is up to date; OrgString may
// have been rewritten in both cases, since that happens before the checks.
PFileDetails UpdateManifest::ProcessWorkString(const QString &WorkString, QString &OrgString)
{
    const QString line = WorkString; // OrgString may be the same string
    auto row = std::make_unique<TFileDetails>();
    ManifestColumns columns(line);
    row->Appname = columns.next();
    row->Filename = columns.next();
    row->VersionInfo = columns.next();
    row->ReleaseInfo = columns.next();
    row->InstallType = integerOr(columns.next(), -1);
    row->Major = ReadMonthDayYear(columns.next());
    row->Minor = ReadMonthDayYear(columns.next());
    row->Hash = columns.next();
    row->Filesize = columns.next();
    // The column's position is kept because the folder's text may also occur earlier in the line,
    // where a search and replace would hit the wrong place.
    qsizetype folderStart = -1;
    const QString folder = columns.next(&folderStart);
    const QString zip = columns.next();
    row->PrID = integerOr(columns.next(), -1);
    // No comma follows the last column, so next() would return nothing here.
    row->Updated = ReadMonthDayYear(columns.rest().trimmed());
    // Folder "r7" with "a.gz" gives "r7/a.gz" for the download, while the line handed back says
    // "LocalPath"; read again from the saved manifest, the same line gives just "a.gz".
    row->ZipFile = folder == localPathFolder ? zip : folder + u'/' + zip;
    if (!folder.isEmpty() && folder != localPathFolder && folderStart >= 0)
        OrgString = line.left(folderStart) + localPathFolder + line.mid(folderStart + folder.size());

    // Has to come before the lookup of the installed file, which builds a path from the name.
    // Blank lines are dropped without a warning.
    if (!IsPlainFileName(row->Filename)) {
        if (!line.trimmed().isEmpty())
            noteUnsafe(row->Appname, row->Filename);
        return nullptr;
    }

    const QString installed = InstalledFile(row->InstallType, row->Filename);
    if (!installed.isEmpty()) {
        // VersionInfo is held against the installed ProductVersion, ReleaseInfo against its
        // FileVersion. When both are newer both flags are set, but the status stays the major
        // upgrade.
        row->IsNewMajor = VersionIsNewer(row->VersionInfo, ReadVersion(installed, QStringLiteral("ProductVersion")));
        if (row->IsNewMajor)
            row->Status = StatusMajorUpgrade;
        row->CurrentVersion = ReadVersion(installed, QStringLiteral("FileVersion"));
        row->IsNewMinor = VersionIsNewer(row->ReleaseInfo, row->CurrentVersion);
        if (row->IsNewMinor && row->Status.isEmpty())
            row->Status = StatusMinorUpdate;
        row->FoundHash = GenLocalHash(installed);
    } else {
        row->Status = StatusLocalFileMissing;
    }
    return keepOrDrop(std::move(row));
}

// Beta lines have seven columns, with a single day-first date and no folder or digest. OrgString
// is left alone, there being no folder to rewrite.
PFileDetails UpdateManifest::ProcessBetaWorkString(const QString &WorkString, QString &OrgString)
{
    Q_UNUSED(OrgString);
    const QString line = WorkString;
    if (line.isEmpty() || line.left(betaManifestMark.size()) == betaManifestMark)
        return nullptr;
    auto row = std::make_unique<TFileDetails>();
    ManifestColumns columns(line);
    row->Appname = columns.next();
    row->Filename = columns.next();
    row->VersionInfo = columns.next();
    row->ReleaseInfo = columns.next();
    row->InstallType = integerOr(columns.next(), -1);
    row->Major = ReadDayMonthYear(columns.next());
    row->Minor = row->Major;
    row->Updated = row->Major;
    // Everything after the sixth comma is the name, further commas included.
    row->ZipFile = columns.rest();
    // Matches no digest, so keepOrDrop keeps a beta row even when the same file is already
    // installed.
    row->Hash = QStringLiteral("N/A");

    // Both names must be plain; when both fail, the warning shows Filename.
    if (!IsPlainFileName(row->Filename) || !IsPlainFileName(row->ZipFile)) {
        if (!line.trimmed().isEmpty())
            noteUnsafe(row->Appname, IsPlainFileName(row->Filename) ? row->ZipFile : row->Filename);
        return nullptr;
    }

    const QString installed = InstalledFile(row->InstallType, row->Filename);
    if (!installed.isEmpty())
        row->FoundHash = GenLocalHash(installed);
    else
        row->Status = StatusLocalFileMissing;
    return keepOrDrop(std::move(row));
}

// The returned rows are not needed here, as Files already holds them. The line goes back into
// Manifest so that SaveManifest writes the rewritten folder column.
void UpdateManifest::parseLines(int First)
{
    for (qsizetype i = First; i < Manifest.size(); ++i) {
        QString line = Manifest.at(i);
        if (m_service.DownloadBeta)
            ProcessBetaWorkString(line, line);
        else
            ProcessWorkString(line, line);
        Manifest[i] = line;
    }
}

// An error code or an exception from the request leaves the earlier rows in place, because nothing
// is cleared until a reply has arrived. An empty reply also changes nothing but counts as success.
bool UpdateManifest::WebCheck()
{
    try {
        int code = 0;
        QString payload = m_service.AskWeb(QStringLiteral("getmanifest"), m_settings.TheProductType, code);
        if (code != 0)
            return false;
        if (payload.isEmpty())
            return true;

        BetaMsg.clear();
        // Text before the first "||" is a header: from "H||a,b" the header is "H" and the rows
        // start at "a,b". Outside beta mode it is cut off and dropped.
        const qsizetype split = payload.indexOf(QLatin1String("||"));
        if (split >= 0) {
            const QString header = payload.left(split);
            payload = payload.mid(split + 2);
            if (m_service.DownloadBeta)
                BetaMsg = header;
        }
        ClearFiles();
        // The beta header becomes the first line of Manifest and so of the saved file, where
        // LocalCheck looks for the beta mark.
        Manifest = ManifestLines(m_service.DownloadBeta ? joinBetaHeader(BetaMsg, payload) : payload);
        VersionHint = m_settings.CommonPath + QStringLiteral("\r\n") + AddBackslash(m_settings.DownloadFolder);
        // Drops names left over from a pass that an exception ended before its warning.
        m_unsafe.clear();
        parseLines(0);
        setRowCount(int(Files.size()));
        warnUnsafe();
        return true;
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        errorBox(QStringLiteral("Cannot check for updates at this time.\r\n\r\nThe error was : ") + message);
        m_service.SendAlert(message);
        return false;
    }
}

// Throws when the file cannot be written, so the caller has to catch.
void UpdateManifest::SaveManifest() const
{
    QByteArray bytes;
    for (const QString &line : Manifest)
        bytes += line.toLatin1() + "\r\n";
    QString error;
    if (!WriteFileWhole(AddBackslash(m_settings.DownloadFolder) + ManifestFileName, bytes, &error))
        throw std::runtime_error(error.toStdString());
    // The digest covers exactly the bytes written and is recorded only after the write succeeded;
    // recorded earlier, a failed write would leave the old manifest without a matching record.
    THashManager manager;
    manager.SetDefaultHashStr(digestHashName);
    manager.CalcBuffer(bytes.constData(), int(bytes.size()));
    UpdateSettings::WriteManifestDigest(manager.GetDigestString(3));
}

// Rebuilds the rows from the saved manifest and marks those whose download is present. The old
// rows go before the file is checked, so a refusal or a declined question leaves the list empty.
bool UpdateManifest::LocalCheck()
{
    const QString folder = AddBackslash(m_settings.DownloadFolder);
    const QString file = folder + ManifestFileName;
    if (folder.isEmpty() || !QFileInfo(file).isFile()) {
        warningBox(QStringLiteral("The file Manifest.txt does not exist in ") + folder +
                   QStringLiteral(". Run check for updates to the web server first so you can download the Manifest "
                                  "or change your downloads folder in options."));
        return false;
    }
    try {
        setRowCount(0);
        m_settings.DownloadFolder = folder;
        ClearFiles();

        QFile manifestFile(file);
        if (!manifestFile.open(QIODevice::ReadOnly))
            throw std::runtime_error(manifestFile.errorString().toStdString());
        // Read once: the digest and the rows come from the same bytes, so a change of the file in
        // between cannot slip past the check.
        const QByteArray bytes = manifestFile.readAll();
        manifestFile.close();

        // The digests of the manifest decide what is installed: only the
        // one the last download run wrote is read.
        THashManager manager;
        manager.SetDefaultHashStr(digestHashName);
        manager.CalcBuffer(bytes.constData(), int(bytes.size()));
        const QString recorded = UpdateSettings::ReadManifestDigest();
        // Without a recorded digest the file is refused too, not accepted unchecked.
        if (recorded.isEmpty() || recorded.compare(manager.GetDigestString(3), Qt::CaseInsensitive) != 0) {
            errorBox(QStringLiteral("The file Manifest.txt in ") + folder +
                     QStringLiteral(" is not the one the last download wrote, so it cannot tell what to install. "
                                    "Run check for updates to the web server and download the updates again."));
            return false;
        }

        const QStringList lines = ManifestLines(QString::fromLatin1(bytes));
        // Beta mode has to be on before the loop below, which picks the parser by it.
        if (!lines.isEmpty() && lines.first().left(betaManifestMark.size()) == betaManifestMark) {
            m_service.DownloadBeta = true;
            if (!confirmBox(QStringLiteral("This is a ") + lines.first() + QStringLiteral(". Continue?")))
                return false;
        }

        m_unsafe.clear();
        for (const QString &entry : lines) {
            QString line = entry; // rewritten lines are not saved
            const PFileDetails row =
                m_service.DownloadBeta ? ProcessBetaWorkString(line, line) : ProcessWorkString(line, line);
            // Looks for the name made from Filename, not for ZipFile. A download found replaces
            // whatever status the parser gave; a null row, such as one already up to date, is
            // passed over even if its download is still there.
            if (row && QFileInfo(folder + DownloadName(row->Filename)).isFile())
                row->Status = StatusReadyToInstall;
        }
        setRowCount(int(Files.size()));
        warnUnsafe();
        return true;
    } catch (const std::exception &e) {
        errorBox(QStringLiteral("Cannot load and process the recently downloaded files. ") +
                 QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace tamzo::updater
