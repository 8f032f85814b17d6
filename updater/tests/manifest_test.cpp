// Manifest lines over installed files in a temporary folder, versions,
// names that are not plain file names, the local check of the saved
// manifest and a web check against the loopback server.

#include "manifest.h"

#include "updatertestsupport.h"

#include "uikit/hecmgr.h"

#include <QDirIterator>
#include <QMap>

using namespace tamzo;
using namespace tamzo::updater;
using namespace tamzo::updatertest;
using tamzo::testing::HttpsResponder;

namespace tamzo::updatertest {

// As long as the digests GenLocalHash returns, so a row that uses it differs from the installed
// file by value and not by form.
const QString otherDigest = QString(64, u'0');

struct InstalledVersions
{
    QString product;
    QString file;
};

// Fixture with two installed files, one in the common folder and one in the program folder. Both
// settings and manifest hooks are filled in SetUp, so a test needs to add only versions and
// manifest text.
class ManifestTest : public UpdaterTest
{
protected:
    void SetUp() override
    {
        UpdaterTest::SetUp();
        settings.CommonPath = folder(QStringLiteral("common"));
        settings.PVRSPath = folder(QStringLiteral("program"));
        // No folder for installation place 3: lines with that place must come out as missing
        // locally, whatever lies in the other folders.
        settings.KWBPath.clear();
        settings.DownloadFolder = folder(QStringLiteral("download"));
        // The exact bytes matter, because tests compare the digest of this same text with the
        // digest of the file.
        writeFile(settings.CommonPath + QStringLiteral("shared.dll"), "shared library v1");
        writeFile(settings.PVRSPath + QStringLiteral("tool.exe"), "tool v1");
        // Versions come from the map in place of the file, keyed by the bare file name, so the
        // folder plays no part. A name other than ProductVersion is answered with the file
        // version.
        manifest.ReadVersion = [this](const QString &File, const QString &Name) {
            const InstalledVersions v = versions.value(QFileInfo(File).fileName());
            return Name == QLatin1String("ProductVersion") ? v.product : v.file;
        };
        // Keeps the last count the manifest reported; -1 in rowCount means the hook has not been
        // called yet.
        manifest.SetRowCount = [this](int Count) { rowCount = Count; };
    }

    // Computes the digest straight through the hash manager, so the expected value does not come
    // from the manifest code under test. RipeMD256 gives 256 bits, which is 64 hexadecimal digits.
    static QString digestOf(const QByteArray &Bytes)
    {
        THashManager manager;
        manager.SetDefaultHashStr(QStringLiteral("RipeMD256"));
        manager.CalcBuffer(Bytes.constData(), int(Bytes.size()));
        return manager.GetDigestString(3);
    }

    // The manifest a download run left, recorded as that run records it.
    void saveManifest(const QByteArray &Text, bool Record = true)
    {
        writeFile(settings.DownloadFolder + ManifestFileName, Text);
        // With Record false a digest recorded earlier stays in place. A test that wants no record
        // must clear it itself with an empty string.
        if (Record)
            UpdateSettings::WriteManifestDigest(digestOf(Text));
    }

    // Every file under the test folder with its content.
    QMap<QString, QByteArray> tree() const
    {
        // A sorted map of path to bytes, so two snapshots compare equal only if no file was added,
        // removed or changed. Empty folders do not show up in it.
        QMap<QString, QByteArray> files;
        QDirIterator it(temp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = it.next();
            // The registry's file is left out, so a setting written there does not count as a
            // change to the test folder.
            if (name == registry.fileName())
                continue;
            QFile file(name);
            file.open(QIODevice::ReadOnly);
            files.insert(name, file.readAll());
        }
        return files;
    }

    UpdateSettings settings;
    UpdateService service{UpdateServiceConfig{}};
    // Must stay declared after settings and service, which its initializer uses. SetUp and the
    // tests change those two after this point and rely on the manifest seeing the new values.
    UpdateManifest manifest{settings, service};
    QMap<QString, InstalledVersions> versions;
    int rowCount = -1;
};

// A normal manifest line: the columns given, two fixed dates, a size, the
// release date.
QString line(const QString &File, const QString &Product, const QString &FileVersion, const QString &Place,
             const QString &Hash, const QString &Folder, const QString &Id = QStringLiteral("17"))
{
    // File fills three columns: the description, the name and the compressed name. The
    // multi-argument arg() substitutes in one pass, so a % inside a value is not expanded again.
    // The blank after the last date is deliberate: NormalLines expects that date to be read all
    // the same.
    return QStringLiteral("The %1,%1,%2,%3,%4,1/2/2011,3/4/2011,%5,1234,%6,%1.gz,%7,12/31/2010 ")
        .arg(File, Product, FileVersion, Place, Hash, Folder, Id);
}

} // namespace tamzo::updatertest

TEST(ManifestVersions, ComparedAsDottedNumbers)
{
    struct Row
    {
        const char *a;
        const char *b;
        // 1 when a is newer, -1 when it is older, 0 when equal, and no value when either text is
        // not a version.
        std::optional<int> order;
    };
    const Row rows[] = {
        {"5.2", "5.1", 1},     {"1.10", "2.0", -1},   {"3.12", "4.0", -1},  {"4.0.1", "4.0", 1},
        {"4.0", "4", 0},       {"4.0.0.0", "4", 0},   {"10.0", "9.9.9", 1}, {" 5.1 ", "5.1", 0},
        {"5.x", "5.1", std::nullopt}, {"", "1", std::nullopt}, {"1..2", "1", std::nullopt},
        {"-1", "0", std::nullopt},    {"1,5", "1", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
        EXPECT_EQ(CompareVersions(QString::fromLatin1(row.a), QString::fromLatin1(row.b)), row.order);
        // An empty optional is not equal to 1, so a version that cannot be read is never reported
        // as newer.
        EXPECT_EQ(VersionIsNewer(QString::fromLatin1(row.a), QString::fromLatin1(row.b)), row.order == 1);
    }
}

TEST(ManifestNames, PlainFileNamesAndDownloadNames)
{
    // Blanks, a leading dot and two dots inside a name are allowed; only the whole name ".." is a
    // step upwards.
    for (const char *name : {"tool.exe", "lib tamzo.so.5", ".hidden", "a..b"})
        EXPECT_TRUE(IsPlainFileName(QString::fromLatin1(name))) << name;
    // The list holds QString values because one name contains a NUL, at which a conversion from
    // const char* would stop. The backslash is refused as a separator too, even where the file
    // system would accept it in a name.
    for (const QString &name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../x"),
                                QStringLiteral("/etc/passwd"), QStringLiteral("a\\b"), QStringLiteral("a/"),
                                QStringLiteral("nul") + QChar(u'\0') + QStringLiteral("x")})
        EXPECT_FALSE(IsPlainFileName(name)) << qPrintable(name);

    // The text from the last dot on is replaced by .gz, so libtamzo.so.5 loses only its final .5.
    // A name without a dot gets .gz appended, and a name whose only dot comes first keeps nothing
    // but the new ending.
    const struct { const char *file, *download; } rows[] = {
        {"tool.exe", "tool.gz"}, {"libtamzo.so.5", "libtamzo.so.gz"}, {"README", "README.gz"}, {".profile", ".gz"}};
    for (const auto &row : rows)
        EXPECT_EQ(DownloadName(QString::fromLatin1(row.file)), QString::fromLatin1(row.download));
}

TEST(ManifestDates, BothForms)
{
    // The same text is a valid date in both orders, so nothing in it shows which reader is right.
    // The kind of manifest line decides: normal lines put the month first, beta lines the day.
    EXPECT_EQ(ReadMonthDayYear(QStringLiteral("1/2/2011")), QDateTime(QDate(2011, 1, 2), QTime(0, 0)));
    EXPECT_EQ(ReadDayMonthYear(QStringLiteral("1/2/2011")), QDateTime(QDate(2011, 2, 1), QTime(0, 0)));
    // A two-digit year lands in this century, and 3 PM becomes hour 15.
    EXPECT_EQ(ReadMonthDayYear(QStringLiteral("12/31/10 3:04:05 PM")), QDateTime(QDate(2010, 12, 31), QTime(15, 4, 5)));
    EXPECT_EQ(ReadDayMonthYear(QStringLiteral("31-12-2010 23:59")), QDateTime(QDate(2010, 12, 31), QTime(23, 59)));
    // Month 13 gives an invalid date; the reader does not fall back to taking the first number as
    // the day. An unreadable time spoils the whole value, even if the date before it is good.
    for (const char *bad : {"", "13/1/2011", "2011", "1/2", "a/b/c", "1/2/2011 noon"})
        EXPECT_FALSE(ReadMonthDayYear(QString::fromLatin1(bad)).isValid()) << bad;
    // CR LF counts as one break, and a lone CR or LF counts as well. The break at the end adds no
    // empty line, while an empty line in the middle is kept.
    EXPECT_EQ(ManifestLines(QStringLiteral("a\r\nb\rc\nd\r\n")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(ManifestLines(QStringLiteral("a\n\nb")), (QStringList{"a", "", "b"}));
}

TEST_F(ManifestTest, NormalLines)
{
    const QString sharedDigest = UpdateManifest::GenLocalHash(settings.CommonPath + QStringLiteral("shared.dll"));
    // Checked before the table, since the "same digest" row would otherwise fail for a reason that
    // has nothing to do with the line processing.
    ASSERT_EQ(sharedDigest.size(), 64);
    ASSERT_EQ(sharedDigest, digestOf("shared library v1"));
    // A missing file has a text of its own in place of a digest, so it can match no digest column.
    EXPECT_EQ(UpdateManifest::GenLocalHash(settings.CommonPath + QStringLiteral("absent.dll")), "No File");
    // The versions the rows are measured against: tool.exe has product 5.1 and file 2.0,
    // shared.dll has product 5.1 and file 4.0.
    versions.insert(QStringLiteral("tool.exe"), {QStringLiteral("5.1"), QStringLiteral("2.0")});
    versions.insert(QStringLiteral("shared.dll"), {QStringLiteral("5.1"), QStringLiteral("4.0")});
    struct Row
    {
        const char *name;
        QString line;
        bool kept;
        QString status;
        int installType;
        int prID;
        QString zipFile;
        bool rewritten; // the folder column became "LocalPath"
        bool newMajor, newMinor;
    };
    const QString tool = QStringLiteral("tool.exe");
    // An equal digest gives no row. Otherwise a newer product version is a major upgrade, else a
    // newer file version is a minor update, else the file counts as recompiled. Against the
    // installed 5.1 and 2.0, the pair 5.2 and 2.1 sets both flags but shows the major status,
    // while 5.1 and 1.10 is older and so only recompiled. A file not installed is listed only if
    // the line has a digest.
    const Row rows[] = {
        {"same digest: not listed", line("shared.dll", "5.1", "4.0", "1", sharedDigest, "LocalPath"), false, "", 1,
         17, "shared.dll.gz", false, false, false},
        {"another digest", line("shared.dll", "5.1", "4.0", "1", otherDigest, "LocalPath"), true, StatusRecompiled, 1,
         17, "shared.dll.gz", false, false, false},
        {"not installed, with a digest", line("gone.dll", "5.1", "4.0", "1", otherDigest, "LocalPath"), true,
         StatusLocalFileMissing, 1, 17, "gone.dll.gz", false, false, false},
        {"not installed, without a digest", line("gone.dll", "5.1", "4.0", "1", "", "LocalPath"), false, "", 1, 17,
         "gone.dll.gz", false, false, false},
        {"a newer product version", line(tool, "5.2", "2.1", "2", otherDigest, "LocalPath"), true,
         StatusMajorUpgrade, 2, 17, "tool.exe.gz", false, true, true},
        {"a newer file version", line(tool, "5.1", "2.0.1", "2", otherDigest, "LocalPath"), true, StatusMinorUpdate,
         2, 17, "tool.exe.gz", false, false, true},
        {"1.10 is older than 2.0", line(tool, "5.1", "1.10", "2", otherDigest, "LocalPath"), true, StatusRecompiled,
         2, 17, "tool.exe.gz", false, false, false},
        {"3.12 is older than 4.0", line("shared.dll", "5.1", "3.12", "1", otherDigest, "LocalPath"), true,
         StatusRecompiled, 1, 17, "shared.dll.gz", false, false, false},
        {"place and identifier not numbers", line(tool, "5.1", "2.0", "x", otherDigest, "LocalPath", "y"), true,
         StatusLocalFileMissing, -1, -1, "tool.exe.gz", false, false, false},
        {"no Oracle edition folder here", line(tool, "5.1", "2.0", "3", otherDigest, "LocalPath"), true,
         StatusLocalFileMissing, 3, 17, "tool.exe.gz", false, false, false},
        {"an empty folder column", line(tool, "5.1", "2.0", "2", otherDigest, ""), true, StatusRecompiled, 2, 17,
         "/tool.exe.gz", false, false, false},
        {"a folder of the service", line(tool, "5.1", "2.0", "2", otherDigest, "v5/files"), true, StatusRecompiled, 2,
         17, "v5/files/tool.exe.gz", true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        manifest.ClearFiles();
        // The second argument is changed in place: it becomes the line to be saved, so each row
        // hands over a fresh copy.
        QString org = row.line;
        const PFileDetails details = manifest.ProcessWorkString(row.line, org);
        // Only the service's folder is replaced in the saved line. The row itself keeps v5/files
        // in ZipFile, which is where the file is fetched from.
        EXPECT_EQ(org, row.rewritten ? QString(row.line).replace(QStringLiteral("v5/files"), QStringLiteral("LocalPath"))
                                     : row.line);
        // An ASSERT, as the lines below use the pointer and Files.front(), neither of which is
        // valid when no row was kept.
        ASSERT_EQ(details != nullptr, row.kept);
        ASSERT_EQ(manifest.Files.size(), row.kept ? 1u : 0u);
        if (!details)
            continue;
        // The result points at the entry Files owns, so it must not be used after the next
        // ClearFiles.
        EXPECT_EQ(details, manifest.Files.front().get());
        EXPECT_EQ(details->Status, row.status);
        EXPECT_EQ(details->InstallType, row.installType);
        EXPECT_EQ(details->PrID, row.prID);
        EXPECT_EQ(details->ZipFile, row.zipFile);
        EXPECT_EQ(details->IsNewMajor, row.newMajor);
        EXPECT_EQ(details->IsNewMinor, row.newMinor);
        // Month first: 1/2/2011 is the second of January here, while the same text in a beta line
        // is the first of February.
        EXPECT_EQ(details->Major, QDateTime(QDate(2011, 1, 2), QTime(0, 0)));
        EXPECT_EQ(details->Minor, QDateTime(QDate(2011, 3, 4), QTime(0, 0)));
        EXPECT_EQ(details->Updated, QDateTime(QDate(2010, 12, 31), QTime(0, 0)));
        EXPECT_EQ(details->Filesize, "1234");
        // Nothing was read from disk for a missing file, so its digest stays empty and its version
        // is the placeholder 0.0.
        if (details->Status == StatusLocalFileMissing) {
            EXPECT_EQ(details->FoundHash, "");
            EXPECT_EQ(details->CurrentVersion, "0.0");
        } else {
            EXPECT_EQ(details->FoundHash.size(), 64);
            EXPECT_EQ(details->CurrentVersion, versions.value(details->Filename).file);
        }
    }
}

// The versions as the program reads them: each installed file's own,
// written into it by the build, and none for a file without any. A file
// without a version is never taken for an older one.
TEST_F(ManifestTest, InstalledFilesShowTheirOwnVersion)
{
    const QString project = QStringLiteral(TAMZO_VERSION);
    // A real built library is needed here, because the version is read out of the file itself and
    // not from the fixture's map.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAMZO_TEST_SERVER), settings.CommonPath + QStringLiteral("server.so")));
    // Text that merely looks like version data must not be taken for a version.
    writeFile(settings.PVRSPath + QStringLiteral("notes.txt"), "ProductVersion=1.0 FileVersion=1.0.0");
    UpdateManifest real(settings, service); // reads the files themselves
    struct Row
    {
        const char *name;
        QString line;
        QString current; // "Current Version"
        QString status;
    };
    // The first row needs the project version to stay below 9.0. The plain file shows an empty
    // version, and since an empty text has no order against 9.0, the differing digest makes it
    // recompiled and not an upgrade.
    const Row rows[] = {
        {"a plug-in of an older release", line("server.so", "9.0", "9.0.0", "1", otherDigest, "LocalPath"), project,
         StatusMajorUpgrade},
        {"a plug-in of this release, rebuilt", line("server.so", project, project, "1", otherDigest, "LocalPath"),
         project, StatusRecompiled},
        {"a plain file", line("notes.txt", "9.0", "9.0.0", "2", otherDigest, "LocalPath"), QString(),
         StatusRecompiled},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        real.ClearFiles();
        QString org = row.line;
        const PFileDetails details = real.ProcessWorkString(row.line, org);
        ASSERT_TRUE(details);
        EXPECT_EQ(details->CurrentVersion, row.current);
        EXPECT_EQ(details->Status, row.status);
    }
}

// Beta lines have seven columns and no digest. An installed file is therefore listed as recompiled
// without any comparison, and its version is left at 0.0.
TEST_F(ManifestTest, BetaLines)
{
    struct Row
    {
        const char *name;
        QString line;
        bool kept;
        QString status;
        QString zipFile;
    };
    // The header and the empty line give no row. The blank after tool-beta.gz is carried into
    // ZipFile unchanged.
    const Row rows[] = {
        {"the header", QStringLiteral("BETA MANIFEST 5.2 (test only)"), false, "", ""},
        {"an empty line", QString(), false, "", ""},
        {"installed", QStringLiteral("Tool,tool.exe,5.2,5.2.1,2,1/2/2011,tool-beta.gz "), true, StatusRecompiled,
         "tool-beta.gz "},
        {"not installed", QStringLiteral("New,new.dll,5.2,5.2.1,1,1/2/2011,new.gz"), true, StatusLocalFileMissing,
         "new.gz"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        manifest.ClearFiles();
        QString org = row.line;
        const PFileDetails details = manifest.ProcessBetaWorkString(row.line, org);
        // Unlike a normal line, a beta line has no folder column, so there is nothing to rewrite.
        EXPECT_EQ(org, row.line);
        ASSERT_EQ(details != nullptr, row.kept);
        if (!details)
            continue;
        EXPECT_EQ(details->Status, row.status);
        EXPECT_EQ(details->Hash, "N/A");
        EXPECT_EQ(details->CurrentVersion, "0.0");
        EXPECT_EQ(details->ZipFile, row.zipFile);
        EXPECT_EQ(details->Major, QDateTime(QDate(2011, 2, 1), QTime(0, 0))); // day/month/year
        // The line has a single date, which fills both fields.
        EXPECT_EQ(details->Minor, details->Major);
        EXPECT_EQ(details->Updated, details->Major);
    }
}

TEST_F(ManifestTest, LocalCheckReadsOnlyTheRecordedManifest)
{
    // No manifest.
    EXPECT_FALSE(manifest.LocalCheck());
    ASSERT_EQ(askedTexts().size(), 1);
    EXPECT_EQ(askedTexts()[0], QStringLiteral("The file Manifest.txt does not exist in ") + settings.DownloadFolder +
                                   QStringLiteral(". Run check for updates to the web server first so you can "
                                                  "download the Manifest or change your downloads folder in options."));

    // The first line still names a service folder, which lets the end of the test show that a
    // local check leaves the saved text alone.
    const QByteArray text = (line(QStringLiteral("tool.exe"), "5.1", "2.0", "2", otherDigest, "v5") + "\r\n" +
                             line(QStringLiteral("gone.dll"), "5.1", "2.0", "1", otherDigest, "LocalPath") + "\r\n")
                                .toLatin1();
    struct Row
    {
        const char *name;
        bool record;
        QByteArray recordedText;
        bool rebuilt;
    };
    const Row rows[] = {
        {"nothing recorded", false, {}, false},
        {"another manifest recorded", true, text + "x", false},
        {"the recorded one", true, text, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        quiet().clear();
        saveManifest(row.recordedText, row.record);
        // Replaces what saveManifest wrote but not the digest it recorded. In the second row the
        // record therefore belongs to the text with the extra x, and the file no longer matches
        // it.
        writeFile(settings.DownloadFolder + ManifestFileName, text);
        // Needed because saveManifest with Record false does not touch the stored digest.
        if (!row.record)
            UpdateSettings::WriteManifestDigest(QString());
        EXPECT_EQ(manifest.LocalCheck(), row.rebuilt);
        if (!row.rebuilt) {
            ASSERT_EQ(askedTexts().size(), 1);
            EXPECT_TRUE(askedTexts()[0].contains(QStringLiteral("is not the one the last download wrote")));
            // A refused manifest must leave no rows behind, not even those its lines would have
            // given.
            EXPECT_TRUE(manifest.Files.empty());
            continue;
        }
        EXPECT_TRUE(quiet().records().isEmpty());
        ASSERT_EQ(manifest.Files.size(), 2u);
        EXPECT_EQ(rowCount, 2);
    }

    // A downloaded file is ready to install; the saved manifest is not rewritten.
    writeFile(settings.DownloadFolder + QStringLiteral("tool.gz"), "gz");
    // The file is looked for under its DownloadName, so tool.gz stands for tool.exe although the
    // line's compressed name is tool.exe.gz.
    ASSERT_TRUE(manifest.LocalCheck());
    ASSERT_EQ(manifest.Files.size(), 2u);
    EXPECT_EQ(manifest.Files[0]->Status, StatusReadyToInstall);
    EXPECT_EQ(manifest.Files[1]->Status, StatusLocalFileMissing);
    QFile saved(settings.DownloadFolder + ManifestFileName);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Still has v5 in its first line: the rewriting to LocalPath happens in memory only.
    EXPECT_EQ(saved.readAll(), text);
}

TEST_F(ManifestTest, LocalCheckOfABetaManifestAsksFirst)
{
    const QByteArray text = "BETA MANIFEST 5.2\r\nTool,tool.exe,5.2,5.2.1,2,1/2/2011,tool-beta.gz\r\n";
    saveManifest(text);
    // Answers are queued before the check, as the question comes up inside LocalCheck.
    quiet().queueAnswer(IdNo);
    EXPECT_FALSE(manifest.LocalCheck());
    EXPECT_TRUE(service.DownloadBeta); // ticked all the same
    EXPECT_EQ(askedTexts(), QStringList{QStringLiteral("This is a BETA MANIFEST 5.2. Continue?")});
    EXPECT_TRUE(manifest.Files.empty());

    quiet().clear();
    quiet().queueAnswer(IdYes);
    ASSERT_TRUE(manifest.LocalCheck());
    // One row for two lines, since the header is asked about and not listed.
    ASSERT_EQ(manifest.Files.size(), 1u);
    EXPECT_EQ(manifest.Files[0]->Status, StatusRecompiled);
}

TEST_F(ManifestTest, NamesThatAreNotPlainFileNamesGiveNoRow)
{
    QStringList lines;
    // Covers a step upwards, an absolute path, a backslash, the parent folder itself, an empty
    // name and a name with a NUL inside.
    for (const QString &name : {QStringLiteral("../evil.dll"), QStringLiteral("/etc/passwd"), QStringLiteral("sub\\x.dll"),
                                QStringLiteral(".."), QString(), QStringLiteral("nul") + QChar(u'\0') + QStringLiteral("x")})
        lines << line(name, "5.1", "2.0", "1", otherDigest, "LocalPath");
    lines << line(QStringLiteral("tool.exe"), "5.1", "2.0", "2", otherDigest, "LocalPath") << QString();
    saveManifest(QString(lines.join(QStringLiteral("\r\n"))).toLatin1());
    // Taken after the manifest is saved, so that the comparison below covers only what the check
    // does.
    const auto before = tree();

    ASSERT_TRUE(manifest.LocalCheck());
    ASSERT_EQ(manifest.Files.size(), 1u);
    EXPECT_EQ(manifest.Files[0]->Filename, "tool.exe");
    const QStringList texts = askedTexts();
    ASSERT_EQ(texts.size(), 1); // one warning for all of them
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("These lines of the manifest name a file that is not a plain file")));
    // The NUL is shown as a question mark, and the empty name as a pair of quotes, so each refused
    // name can be seen in the message.
    for (const char *shown : {"\"../evil.dll\"", "\"/etc/passwd\"", "\"sub\\x.dll\"", "\"..\"", "\"\"", "\"nul?x\""})
        EXPECT_TRUE(texts[0].contains(QString::fromLatin1(shown))) << shown;
    EXPECT_EQ(tree(), before);

    // Beta lines: the compressed file's name too.
    quiet().clear();
    // The installed name is plain here; the compressed name alone climbs out of the folder, and
    // that is enough to drop the line.
    saveManifest("BETA MANIFEST 5.2\r\nTool,tool.exe,5.2,5.2.1,2,1/2/2011,../../tool.gz\r\n");
    quiet().queueAnswer(IdYes);
    ASSERT_TRUE(manifest.LocalCheck());
    EXPECT_TRUE(manifest.Files.empty());
    // The first text is the beta question, the second the warning about the name.
    ASSERT_EQ(askedTexts().size(), 2);
    EXPECT_TRUE(askedTexts()[1].contains(QStringLiteral("\"../../tool.gz\"")));
}

// A web check lists exactly the changed and the missing files of a
// three-file manifest and writes nothing.
TEST_F(ManifestTest, WebCheckListsChangedAndMissingFiles)
{
    HttpsResponder server(serviceCertificate());
    const QString sharedDigest = digestOf("shared library v1");
    // Three cases in one reply: an unchanged file, a changed one and one that is not installed.
    const QString body = line(QStringLiteral("shared.dll"), "5.1", "4.0", "1", sharedDigest, "v5") + "\r\n" +
                         line(QStringLiteral("tool.exe"), "5.1", "2.0", "2", otherDigest, "v5") + "\r\n" +
                         line(QStringLiteral("gone.dll"), "5.1", "2.0", "1", otherDigest, "LocalPath") + "\r\n";
    server.answer("/checkforupdates.php", {200, ("OK |" + body).toLatin1()});
    configureService(server);
    // Read only after configureService, because the fixture's service was built with an empty
    // configuration.
    service.Config = UpdateServiceConfig::read();
    // Product type 0 is what appears as BOTHKX in the request body checked below.
    settings.TheProductType = 0;
    const auto before = tree();

    manifest.WebCheck();
    EXPECT_TRUE(quiet().records().isEmpty()) << qPrintable(askedTexts().join(u'\n'));
    ASSERT_EQ(manifest.Files.size(), 2u);
    EXPECT_EQ(manifest.Files[0]->Filename, "tool.exe");
    EXPECT_EQ(manifest.Files[0]->Status, StatusRecompiled);
    EXPECT_EQ(manifest.Files[1]->Filename, "gone.dll");
    EXPECT_EQ(manifest.Files[1]->Status, StatusLocalFileMissing);
    EXPECT_EQ(rowCount, 2);
    // All three lines are kept, the unchanged file's too, with the service folder replaced. Files
    // holds only the two that need attention.
    EXPECT_EQ(manifest.Manifest, ManifestLines(QString(body).replace(QStringLiteral(",v5,"), QStringLiteral(",LocalPath,"))));
    EXPECT_EQ(manifest.VersionHint, settings.CommonPath + QStringLiteral("\r\n") + settings.DownloadFolder);
    EXPECT_EQ(tree(), before); // the check writes nothing
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].Body,
              QByteArray("secureinfo=") + UpdateToken + "&action=getmanifest&producttype=BOTHKX");

    // Saved as a download run ends, it is what a local check reads.
    manifest.SaveManifest();
    QFile saved(settings.DownloadFolder + ManifestFileName);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QString(body).replace(QStringLiteral(",v5,"), QStringLiteral(",LocalPath,")).toLatin1());
    // Passes only because SaveManifest records the digest along with the text; a file written
    // without the record would be refused.
    ASSERT_TRUE(manifest.LocalCheck());
    ASSERT_EQ(manifest.Files.size(), 2u);
    // The saved line says LocalPath, so the name comes back without the v5/ in front.
    EXPECT_EQ(manifest.Files[0]->ZipFile, "tool.exe.gz");
    EXPECT_EQ(manifest.Files[1]->Status, StatusLocalFileMissing);

    // A reply that is not a manifest leaves the list as it was.
    server.answer("/checkforupdates.php", {200, "OnHold|later"});
    quiet().clear();
    manifest.WebCheck();
    // The earlier rows survive, so a reply of this kind must be recognised before the list is
    // cleared.
    EXPECT_EQ(manifest.Files.size(), 2u);
    EXPECT_EQ(askedTexts().size(), 1);
}

TEST_F(ManifestTest, WebCheckBetaHeaderIsALineOfItsOwn)
{
    HttpsResponder server(serviceCertificate());
    // The header follows the status and is closed by two bars, with no line break before the first
    // file.
    const QByteArray reply = "OK |BETA MANIFEST 5.2||Tool,tool.exe,5.2,5.2.1,2,1/2/2011,tool-beta.gz\r\n"
                             "New,new.dll,5.2,5.2.1,1,1/2/2011,new.gz\r\n";
    server.answer("/checkforupdates.php", {200, reply});
    configureService(server);
    service.Config = UpdateServiceConfig::read();

    service.DownloadBeta = true;
    manifest.WebCheck();
    EXPECT_EQ(manifest.BetaMsg, "BETA MANIFEST 5.2");
    // The bars become a line boundary, which gives the header an entry of its own, the form
    // LocalCheck expects in a saved beta manifest.
    EXPECT_EQ(manifest.Manifest,
              (QStringList{"BETA MANIFEST 5.2", "Tool,tool.exe,5.2,5.2.1,2,1/2/2011,tool-beta.gz",
                           "New,new.dll,5.2,5.2.1,1,1/2/2011,new.gz"}));
    ASSERT_EQ(manifest.Files.size(), 2u); // the first line is not lost to the header
    EXPECT_EQ(manifest.Files[0]->Status, StatusRecompiled);
    EXPECT_EQ(manifest.Files[1]->Status, StatusLocalFileMissing);

    // Without beta downloads the header is dropped.
    service.DownloadBeta = false;
    manifest.WebCheck();
    EXPECT_EQ(manifest.BetaMsg, "");
    // Only the header goes; both file lines stay even though beta downloads are off.
    EXPECT_EQ(manifest.Manifest.size(), 2);
    EXPECT_EQ(manifest.Manifest[0], "Tool,tool.exe,5.2,5.2.1,2,1/2/2011,tool-beta.gz");
}

// A failure while the rows are built: the check's own message, and for the
// web check an alert to the service with the failure's text.
TEST_F(ManifestTest, FailuresWhileProcessing)
{
    HttpsResponder server(serviceCertificate());
    server.answer("/checkforupdates.php",
                  {200, ("OK |" + line(QStringLiteral("tool.exe"), "5.1", "2.0", "2", otherDigest, "v5")).toLatin1()});
    server.answer("/systemerror.php", {200, "OK"});
    configureService(server);
    service.Config = UpdateServiceConfig::read();
    // Thrown while the row for tool.exe is built, after the manifest itself has arrived: the file
    // is installed, so its version is asked for.
    manifest.ReadVersion = [](const QString &, const QString &) -> QString {
        throw std::runtime_error("version block unreadable");
    };

    EXPECT_FALSE(manifest.WebCheck());
    EXPECT_EQ(askedTexts(), QStringList{QStringLiteral("Cannot check for updates at this time.\r\n\r\nThe error was : "
                                                       "version block unreadable")});
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    // The failure's text is form-encoded, with a plus for each blank.
    EXPECT_EQ(requests[1].Body, "secureinfo=12345678&action=updatesalert&msg=version+block+unreadable&mode=1");

    quiet().clear();
    // Saves and records the lines fetched above, so that LocalCheck gets past its digest test and
    // fails at the same version reader.
    manifest.SaveManifest();
    EXPECT_FALSE(manifest.LocalCheck());
    EXPECT_EQ(askedTexts(), QStringList{QStringLiteral("Cannot load and process the recently downloaded files. "
                                                       "version block unreadable")});
}
