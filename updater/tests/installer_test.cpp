// The verified installation: nothing is replaced before the new file's
// digest matched, the swap is undone when it fails, the shared libraries
// go into each edition folder, and installed plug-ins are registered by a
// child process.

#include "registration.h"
#include "updaterunfixture.h"

#include "com/classes.h"
#include "environment.h"
#include "testinterfaces.h"
#include "testsupport/fulldisk.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using namespace tamzo;
using namespace tamzo::updater;
using namespace tamzo::updatertest;

namespace tamzo::updatertest {

class InstallerTest : public UpdateRunTest
{
protected:
    void SetUp() override
    {
        UpdateRunTest::SetUp();
        // No plug-in is installed unless a test says so: nothing to register.
        installer.RegistrationProgram = QStringLiteral(TAMZO_UPDATE_PROGRAM);
        writeFile(settings.DownloadFolder + ActiveFileName, "waiting");
    }
};

const QByteArray oldContent = "installed version 1";
const QByteArray newContent = QByteArray("version 2 ").repeated(500);
const QString corruptText = QStringLiteral(
    "The compressed file has not downloaded correctly. Retry the download or try check for updates later");
const QString damagedText = QStringLiteral("The file tool.gz does not match its digest");
const QString cancelledText =
    QStringLiteral("\r\n\r\nThe update has been cancelled: no installed file has been changed.");

// A second name of a file (a copy where a link cannot be made): the
// build's files are never written through it, as the installation
// replaces a file by renaming another onto its name.
bool placeFile(const QString &From, const QString &To)
{
    QDir().mkpath(QFileInfo(To).absolutePath());
    return ::link(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) == 0 ||
           QFile::copy(From, To);
}

// A file mapped into a running process: its path and inode.
struct Mapped
{
    QString path;
    quint64 inode = 0;
};

// The files a process has mapped, from /proc/<pid>/maps ("address perms
// offset device inode path").
QList<Mapped> mappedFiles(qint64 Pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(Pid));
    QList<Mapped> files;
    if (!maps.open(QIODevice::ReadOnly))
        return files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[5].startsWith('/'))
            files.append({QFile::decodeName(fields.mid(5).join(' ')), fields[4].toULongLong()});
    }
    return files;
}

// The environment of the program under test: its own home and registry,
// no display, and the plug-ins beside it (no plug-in folder named).
QProcessEnvironment programEnvironment(const QString &Home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TAMZO_PLUGIN_DIR",
                             "TAMZO_REGISTRY_FILE", "TAMZO_PASSWORD_KEY_FILE", "LD_LIBRARY_PATH"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("HOME"), Home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Home + QStringLiteral("/.config"));
    return env;
}

} // namespace tamzo::updatertest

// The build's program, libraries and plug-ins copied elsewhere as a whole
// still run: the programs and plug-ins find the libraries relative to
// themselves. An update of a kit library goes where the programs load it
// from, and a program started afterwards runs the new library.
TEST_F(InstallerTest, AnUpdatedLibraryIsWhatAProgramStartedAfterwardsLoads)
{
    const QString program = QStringLiteral(TAMZO_MAIN_PROGRAM);
    const QDir build(QFileInfo(program).absolutePath() + QStringLiteral("/.."));
    const QString moved = folder(QStringLiteral("moved"));
    for (const QString &sub : {QStringLiteral("lib"), QStringLiteral("plugins")}) {
        const QDir from(build.filePath(sub));
        for (const QString &name : from.entryList({QStringLiteral("*.so")}, QDir::Files))
            ASSERT_TRUE(placeFile(from.filePath(name), moved + sub + u'/' + name)) << name.toStdString();
    }
    // The program by its own name (what the installation reads) and by a
    // second name to run: other tests look for running "sqltamzo".
    ASSERT_TRUE(placeFile(program, moved + QStringLiteral("bin/sqltamzo")));
    const QString runnable = moved + QStringLiteral("bin/tamzo-under-test");
    ASSERT_TRUE(placeFile(program, runnable));
    const QString home = folder(QStringLiteral("home"));

    // The moved copy runs the bundled sample.
    const QString run = folder(QStringLiteral("run"));
    folder(QStringLiteral("run/sample-output"));
    for (const QString &name :
         {QStringLiteral("sample.stp"), QStringLiteral("wholesale-v1.xml"), QStringLiteral("wholesale-v2.xml")})
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(TAMZO_SAMPLES_DIR "/") + name, folder(QStringLiteral("run/samples")) + name));
    {
        QProcess sample;
        sample.setProcessEnvironment(programEnvironment(home));
        sample.setWorkingDirectory(run);
        sample.setProcessChannelMode(QProcess::MergedChannels);
        sample.start(runnable, {QStringLiteral("samples/sample.stp"), QStringLiteral("/LOG:sample-output")});
        ASSERT_TRUE(sample.waitForStarted());
        ASSERT_TRUE(sample.waitForFinished(300000));
        EXPECT_EQ(sample.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(sample.exitCode(), 0) << sample.readAll().toStdString();
        EXPECT_GT(QFileInfo(run + QStringLiteral("sample-output/update-live.sql")).size(), 0);
    }

    // A newer build of the kit library: the same file with another version.
    const QString library = QStringLiteral("libStdQorvLib.so");
    const QString installed = moved + QStringLiteral("lib/") + library;
    QByteArray image = readBytes(installed);
    const QByteArray stamp = QByteArray("FileVersion=") + TAMZO_VERSION;
    QByteArray newer = TAMZO_VERSION;
    newer.back() = newer.back() == '7' ? '8' : '7';
    ASSERT_EQ(image.count(stamp), 1);
    image.replace(stamp, QByteArray("FileVersion=") + newer);

    settings.PVRSPath = moved + QStringLiteral("bin/");
    settings.CommonPath = moved + QStringLiteral("plugins/");
    // A check compares the copy the programs load.
    EXPECT_EQ(manifest.InstalledFile(2, library), installed);
    readyRow(library, 2, image);
    installer.InstallAll();
    EXPECT_EQ(statuses(), QStringList{StatusUpdated});
    EXPECT_EQ(askedTexts(), QStringList());
    EXPECT_EQ(readBytes(installed), image);
    EXPECT_FALSE(QFileInfo::exists(settings.PVRSPath + library));
    EXPECT_TRUE(QFileInfo::exists(moved + QStringLiteral("lib/libStdQorvLib.bk")));

    // A program started now: the libraries are mapped before its own code
    // runs, so they are read from its map once they show.
    QProcess desktop;
    QProcessEnvironment env = programEnvironment(home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    desktop.setProcessEnvironment(env);
    desktop.setWorkingDirectory(run);
    desktop.setProcessChannelMode(QProcess::MergedChannels);
    desktop.start(runnable, {});
    ASSERT_TRUE(desktop.waitForStarted());
    QList<Mapped> mapped;
    const auto loaded = [&] {
        for (const Mapped &file : mapped)
            if (QFileInfo(file.path).fileName() == library)
                return file;
        return Mapped{};
    };
    while (loaded().path.isEmpty() && desktop.state() == QProcess::Running) {
        mapped = mappedFiles(desktop.processId());
        if (loaded().path.isEmpty())
            desktop.waitForFinished(50);
    }
    const QByteArray output = desktop.state() == QProcess::Running ? QByteArray() : desktop.readAll();
    desktop.kill();
    desktop.waitForFinished();

    const Mapped file = loaded();
    ASSERT_FALSE(file.path.isEmpty()) << "the program ended: " << output.toStdString();
    EXPECT_EQ(file.path, QFileInfo(installed).canonicalFilePath());
    struct stat now{};
    ASSERT_EQ(::stat(QFile::encodeName(installed).constData(), &now), 0);
    EXPECT_EQ(file.inode, quint64(now.st_ino)); // the file installed, not a replaced one
    const auto version = GetFileInfo(file.path);
    EXPECT_EQ(FileInformation(version.get(), QStringLiteral("FileVersion")), QString::fromLatin1(newer));
    // Nothing is loaded from the build's own folders.
    const QString buildRoot = build.canonicalPath() + u'/';
    for (const Mapped &each : mapped)
        EXPECT_FALSE(each.path.startsWith(buildRoot)) << each.path.toStdString();
}

TEST_F(InstallerTest, OnlyVerifiedFilesReplaceInstalledOnes)
{
    const QByteArray good = GzipBytes(newContent);
    const QString failedPrefix = InstallFailedStatus(QString());
    struct Row
    {
        const char *name;
        QByteArray served;    // the downloaded file
        QString hash;         // the row's digest (empty: the content's)
        bool installedBefore; // an old file exists
        QString status;       // the row's status afterwards (a prefix of it for a failure)
        QByteArray installed; // the target afterwards
        QByteArray backup;    // the ".bk" afterwards (null: none)
        QString asked;        // the start of the one message (empty: none)
    };
    const Row rows[] = {
        {"a good file", good, {}, true, StatusUpdated, newContent, oldContent, {}},
        {"a new file", good, {}, false, StatusUpdated, newContent, {}, {}},
        {"a digest mismatch", good, QString(64, u'a'), true, StatusHashFailed, oldContent, {}, damagedText},
        {"a digest mismatch without an old file", good, QString(64, u'a'), false, StatusHashFailed, "<missing>", {},
         damagedText},
        // Not the digest: the status says what it was.
        {"a truncated gzip", good.left(good.size() - 10), {}, true, failedPrefix, oldContent, {}, corruptText},
        {"not gzip", "<html>error</html>", {}, true, failedPrefix, oldContent, {}, corruptText},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        quiet().clear();
        manifest.ClearFiles();
        const QString target = settings.PVRSPath + QStringLiteral("tool");
        QFile::remove(target);
        QFile::remove(settings.PVRSPath + QStringLiteral("tool.bk"));
        if (row.installedBefore)
            writeFile(target, oldContent);
        TFileDetails &file = readyRow(QStringLiteral("tool"), 2, newContent, row.served);
        if (!row.hash.isEmpty())
            file.Hash = row.hash;
        installer.InstallAll();
        if (row.status == failedPrefix) {
            EXPECT_TRUE(file.Status.startsWith(failedPrefix) && file.Status.size() > failedPrefix.size())
                << file.Status.toStdString();
            EXPECT_NE(file.Status, StatusHashFailed);
        } else {
            EXPECT_EQ(file.Status, row.status);
        }
        EXPECT_EQ(readBytes(target), row.installed);
        if (row.backup.isNull())
            EXPECT_FALSE(QFileInfo::exists(settings.PVRSPath + QStringLiteral("tool.bk")));
        else
            EXPECT_EQ(readBytes(settings.PVRSPath + QStringLiteral("tool.bk")), row.backup);
        const QStringList asked = askedTexts();
        if (row.asked.isEmpty()) {
            EXPECT_EQ(asked, QStringList());
        } else {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_TRUE(asked[0].startsWith(row.asked)) << asked[0].toStdString();
            EXPECT_TRUE(asked[0].endsWith(cancelledText)) << asked[0].toStdString();
        }
        // No staged file is left behind.
        for (const QString &name : QDir(settings.PVRSPath).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
    }
}

// A row without a digest (every beta row) cannot be checked: one question
// names those files before anything is installed. No leaves them ready to
// install and the downloads on offer; Yes installs them unchecked with the
// rest of the release. Either way the rows with a digest are installed.
TEST_F(InstallerTest, RowsWithoutADigestAreInstalledOnlyWhenTheUserAgrees)
{
    struct Row
    {
        const char *name;
        int answer;
        QStringList statuses;
        QByteArray unchecked; // both unchecked files afterwards
        bool stillOffered;    // "Active.Txt" kept
    };
    const Row rows[] = {
        {"No", IdNo, {StatusReadyToInstall, StatusUpdated, StatusReadyToInstall}, oldContent, true},
        {"Yes", IdYes, QStringList(3, StatusUpdated), newContent, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        quiet().clear();
        manifest.ClearFiles();
        writeFile(settings.DownloadFolder + ActiveFileName, "waiting");
        for (const QString &name : {QStringLiteral("beta-tool"), QStringLiteral("checked"), QStringLiteral("short")})
            writeFile(settings.PVRSPath + name, oldContent);
        readyRow(QStringLiteral("beta-tool"), 2, newContent).Hash = QStringLiteral("N/A");
        readyRow(QStringLiteral("checked"), 2, newContent);
        TFileDetails &shortDigest = readyRow(QStringLiteral("short"), 2, newContent);
        shortDigest.Hash = QStringLiteral("abc");
        shortDigest.Appname = QStringLiteral("Short digest tool");
        quiet().queueAnswer(row.answer);
        installer.InstallAll();

        EXPECT_EQ(statuses(), row.statuses);
        const QStringList asked = askedTexts();
        ASSERT_EQ(asked.size(), 1) << qPrintable(asked.join(u'\n'));
        EXPECT_TRUE(asked[0].contains(QStringLiteral("cannot check"))) << qPrintable(asked[0]);
        EXPECT_TRUE(asked[0].contains(QStringLiteral("\r\nbeta-tool\r\nShort digest tool (short)\r\n")))
            << qPrintable(asked[0]);
        EXPECT_FALSE(asked[0].contains(QStringLiteral("checked\r\n"))) << qPrintable(asked[0]);
        EXPECT_EQ(quiet().records().first().Request.CommonButtons, (QList<int>{IdYes, IdNo}));
        EXPECT_EQ(readBytes(settings.PVRSPath + QStringLiteral("beta-tool")), row.unchecked);
        EXPECT_EQ(readBytes(settings.PVRSPath + QStringLiteral("short")), row.unchecked);
        EXPECT_EQ(readBytes(settings.PVRSPath + QStringLiteral("checked")), newContent);
        EXPECT_EQ(QFileInfo::exists(settings.DownloadFolder + ActiveFileName), row.stillOffered);
    }
}

// One release or none: a run that fails on its third of four files puts
// back the two already swapped and never touches the fourth. Every file
// of the installation, older backups included, is as it was; no target
// was ever missing while it was being replaced.
TEST_F(InstallerTest, AnInstallThatFailsOnItsThirdOfFourFilesLeavesEveryFileAsItWas)
{
    const QString names[] = {QStringLiteral("first"), QStringLiteral("second.txt"), QStringLiteral("third"),
                             QStringLiteral("fourth")};
    writeFile(settings.PVRSPath + names[0], "first version 1");
    writeFile(settings.PVRSPath + QStringLiteral("first.bk"), "first version 0");
    // The second file is new to the installation.
    writeFile(settings.PVRSPath + names[2], "third version 1");
    writeFile(settings.PVRSPath + names[3], "fourth version 1");
    for (const QString &name : names)
        readyRow(name, 2, newContent + name.toLatin1());
    const QMap<QString, QByteArray> before = tree(settings.PVRSPath);

    const QString third = settings.PVRSPath + names[2];
    QStringList missingWhileReplaced;
    installer.RenameHook = [&](const QString &From, const QString &To) {
        const bool ontoTarget = QFileInfo(From).fileName().startsWith(QStringLiteral(".tamzo-update-")) &&
                                !From.endsWith(QStringLiteral(".old"));
        if (ontoTarget && To != settings.PVRSPath + names[1] && !QFileInfo::exists(To))
            missingWhileReplaced << To;
        if (ontoTarget && To == third) {
            errno = EACCES;
            return -1;
        }
        return std::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData());
    };
    installer.InstallAll();

    EXPECT_EQ(tree(settings.PVRSPath), before);
    EXPECT_EQ(missingWhileReplaced, QStringList());
    EXPECT_EQ(statuses(), (QStringList{StatusReadyToInstall, StatusReadyToInstall,
                                       InstallFailedStatus(QString::fromLocal8Bit(std::strerror(EACCES))),
                                       StatusReadyToInstall}));
    const QStringList asked = askedTexts();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Cannot access ") + third +
                                    QStringLiteral(". The application files may be locked")))
        << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(QString::fromLocal8Bit(std::strerror(EACCES))));
    EXPECT_TRUE(asked[0].endsWith(cancelledText)) << asked[0].toStdString();
    // The downloads still wait; nothing was registered.
    EXPECT_TRUE(QFileInfo::exists(settings.DownloadFolder + ActiveFileName));
    EXPECT_TRUE(installer.Registered.isEmpty());
    EXPECT_TRUE(commands.Check);
    EXPECT_FALSE(commands.Install);

    // Once the rename works (and the third file is ready again, as a new
    // download makes it), the run installs all four.
    installer.RenameHook = nullptr;
    manifest.Files[2]->Status = StatusReadyToInstall;
    quiet().clear();
    installer.InstallAll();
    EXPECT_EQ(statuses(), QStringList(4, StatusUpdated));
    for (const QString &name : names)
        EXPECT_EQ(readBytes(settings.PVRSPath + name), newContent + name.toLatin1()) << name.toStdString();
    EXPECT_EQ(readBytes(settings.PVRSPath + QStringLiteral("first.bk")), QByteArray("first version 1"));
    EXPECT_EQ(askedTexts(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(settings.DownloadFolder + ActiveFileName));
}

TEST_F(InstallerTest, AnUnwritableFolderTouchesNothing)
{
    const QString target = settings.PVRSPath + QStringLiteral("tool");
    writeFile(target, oldContent);
    readyRow(QStringLiteral("tool"), 2, newContent);
    settings.PVRSPath = path(QStringLiteral("not-there/"));
    installer.InstallAll();
    EXPECT_TRUE(manifest.Files[0]->Status.startsWith(InstallFailedStatus(QString())))
        << manifest.Files[0]->Status.toStdString();
    ASSERT_EQ(askedTexts().size(), 1);
    EXPECT_TRUE(askedTexts()[0].startsWith(QStringLiteral("Cannot access ") + settings.PVRSPath + QStringLiteral("tool")));
    EXPECT_EQ(readBytes(target), oldContent);
}

// Rows put straight on the installer's list, past the manifest's checks:
// nothing is written outside the installation's folders, through a
// symbolic link either.
TEST_F(InstallerTest, InjectedRowsThatLeadOutsideTheInstallationWriteNothing)
{
    const QString outside = folder(QStringLiteral("outside"));
    writeFile(outside + QStringLiteral("victim"), "not ours");
    writeFile(settings.PVRSPath + QStringLiteral("inner"), "an installed file");
    QFile::link(outside + QStringLiteral("victim"), settings.PVRSPath + QStringLiteral("leads-out"));
    QFile::link(outside, settings.PVRSPath + QStringLiteral("outdir"));
    QFile::link(settings.PVRSPath + QStringLiteral("inner"), settings.PVRSPath + QStringLiteral("leads-in"));
    const QString refused = InstallFailedStatus(QStringLiteral("Outside the installation folder"));
    struct Row
    {
        const char *name;
        QString filename;
        QString status;
    };
    const Row rows[] = {
        {"a parent folder", QStringLiteral("../outside/victim"), refused},
        {"an absolute-looking name", QStringLiteral("/outside/victim"), refused},
        {"a link to a file outside", QStringLiteral("leads-out"), refused},
        {"a file under a linked folder", QStringLiteral("outdir/victim"), refused},
        // A link within the folder is replaced by the file itself.
        {"a link to a file inside", QStringLiteral("leads-in"), StatusUpdated},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        quiet().clear();
        manifest.ClearFiles();
        const QMap<QString, QByteArray> before = tree(outside);
        // The download is named after the file; the row points where the test says.
        TFileDetails &file = readyRow(QStringLiteral("payload"), 2, newContent);
        file.Filename = row.filename;
        writeFile(settings.DownloadFolder + DownloadName(row.filename).section(u'/', -1), GzipBytes(newContent));
        installer.InstallAll();
        EXPECT_EQ(file.Status, row.status);
        EXPECT_EQ(tree(outside), before);
        if (row.status == refused) {
            ASSERT_EQ(askedTexts().size(), 1);
            EXPECT_TRUE(askedTexts()[0].startsWith(QStringLiteral("The file payload does not belong to the current "
                                                                  "installation.")))
                << askedTexts()[0].toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo(settings.PVRSPath + QStringLiteral("leads-in")).isSymLink());
    EXPECT_EQ(readBytes(settings.PVRSPath + QStringLiteral("leads-in")), newContent);
    EXPECT_EQ(readBytes(settings.PVRSPath + QStringLiteral("inner")), QByteArray("an installed file"));
    EXPECT_EQ(readBytes(outside + QStringLiteral("victim")), QByteArray("not ours"));
}

// Each backup of a run has a name of its own: two files with one base
// name, and a manifest line listed twice, keep their original files. (The
// downloads are named as beta lines name them: "x.so" and "x.txt" would
// share one download name otherwise.)
TEST_F(InstallerTest, EveryBackupOfARunHasANameOfItsOwn)
{
    service.DownloadBeta = true;
    struct File
    {
        QString name, download;
        QByteArray content;
    };
    const File files[] = {
        {QStringLiteral("x.so"), QStringLiteral("x-so.gz"), "library 2"},
        {QStringLiteral("x.txt"), QStringLiteral("x-txt.gz"), "notes 2"},
        {QStringLiteral("y.txt"), QStringLiteral("y.gz"), "other 2"},
        {QStringLiteral("y.txt"), QStringLiteral("y.gz"), "other 2"},
    };
    writeFile(settings.PVRSPath + QStringLiteral("x.so"), "library 1");
    writeFile(settings.PVRSPath + QStringLiteral("x.txt"), "notes 1");
    writeFile(settings.PVRSPath + QStringLiteral("y.txt"), "other 1");
    for (const File &file : files) {
        readyRow(file.name, 2, file.content).ZipFile = file.download;
        writeFile(settings.DownloadFolder + file.download, GzipBytes(file.content));
    }
    installer.InstallAll();
    EXPECT_EQ(statuses(), QStringList(4, StatusUpdated));
    EXPECT_EQ(readBytes(settings.PVRSPath + QStringLiteral("x.so")), QByteArray("library 2"));
    EXPECT_EQ(readBytes(settings.PVRSPath + QStringLiteral("x.bk")), QByteArray("library 1"));
    EXPECT_EQ(readBytes(settings.PVRSPath + QStringLiteral("x.txt")), QByteArray("notes 2"));
    EXPECT_EQ(readBytes(settings.PVRSPath + QStringLiteral("x.txt.bk")), QByteArray("notes 1"));
    EXPECT_EQ(readBytes(settings.PVRSPath + QStringLiteral("y.txt")), QByteArray("other 2"));
    EXPECT_EQ(readBytes(settings.PVRSPath + QStringLiteral("y.bk")), QByteArray("other 1"));
    EXPECT_EQ(askedTexts(), QStringList());
}

TEST_F(InstallerTest, SharedLibrariesGoIntoEveryEditionFolder)
{
    settings.KWBPath = folder(QStringLiteral("oracle"));
    for (const QString &name : {QStringLiteral("libStdQorvLib.so"), QStringLiteral("libStdQorvKit.so")}) {
        SCOPED_TRACE(name.toStdString());
        manifest.ClearFiles();
        writeFile(settings.PVRSPath + name, oldContent);
        const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                          QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup;
        QFile::setPermissions(settings.PVRSPath + name, mode);
        readyRow(name, 2, newContent);
        installer.InstallAll();
        // The replaced file keeps the old one's mode.
        EXPECT_EQ(QFile::permissions(settings.PVRSPath + name), mode);
        EXPECT_EQ(manifest.Files[0]->Status, StatusUpdated);
        EXPECT_EQ(readBytes(settings.PVRSPath + name), newContent);
        EXPECT_EQ(readBytes(settings.KWBPath + name), newContent);
        EXPECT_EQ(readBytes(settings.PVRSPath + name.chopped(3) + QStringLiteral(".bk")), oldContent);
    }
    // Another library is installed once.
    manifest.ClearFiles();
    readyRow(QStringLiteral("libOther.so"), 2, newContent);
    installer.InstallAll();
    EXPECT_FALSE(QFileInfo::exists(settings.KWBPath + QStringLiteral("libOther.so")));
}

TEST_F(InstallerTest, ARowOfNoKnownPlaceEndsTheRun)
{
    readyRow(QStringLiteral("first"), 2, newContent);
    readyRow(QStringLiteral("stray"), 7, newContent);
    readyRow(QStringLiteral("last"), 2, newContent);
    installer.InstallAll();
    // Nothing is installed, the row before it included.
    EXPECT_EQ(statuses(), (QStringList{StatusReadyToInstall, InstallFailedStatus(QStringLiteral("Unknown install place")),
                                       StatusReadyToInstall}));
    EXPECT_FALSE(QFileInfo::exists(settings.PVRSPath + QStringLiteral("first")));
    ASSERT_EQ(askedTexts().size(), 1);
    EXPECT_TRUE(askedTexts()[0].startsWith(
        QStringLiteral("The file stray does not belong to the current installation.")));
    EXPECT_TRUE(QFileInfo::exists(settings.DownloadFolder + ActiveFileName));
    EXPECT_TRUE(commands.Check);
}

TEST_F(InstallerTest, InstalledPlugInsAreRegisteredByTheChildProcess)
{
    const QString built = QStringLiteral(TAMZO_TEST_SERVER);
    const QByteArray server = readBytes(built);
    ASSERT_NE(server, QByteArray("<missing>"));
    readyRow(QStringLiteral("TestServer.so"), 1, server);
    readyRow(QStringLiteral("notes.txt"), 1, "plain text");
    installer.InstallAll();
    EXPECT_EQ(statuses(), (QStringList{StatusUpdated, StatusUpdated}));
    const QString installed = settings.CommonPath + QStringLiteral("TestServer.so");
    EXPECT_EQ(installer.Registered, QStringList{installed});
    EXPECT_EQ(askedTexts(), QStringList{QStringLiteral("Update Complete.")});
    EXPECT_EQ(com::registeredServer(tamzo::testserver::CLASS_TestSquare), QFileInfo(installed).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(settings.DownloadFolder + ActiveFileName));
}

TEST_F(InstallerTest, RegistrationOutcomes)
{
    const QString sleeper = path(QStringLiteral("sleeper.sh"));
    writeFile(sleeper, "#!/bin/sh\nexec sleep 2\n");
    QFile::setPermissions(sleeper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString quitter = path(QStringLiteral("quitter.sh"));
    writeFile(quitter, "#!/bin/sh\nexit 3\n");
    QFile::setPermissions(quitter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString server = QFileInfo(QStringLiteral(TAMZO_TEST_SERVER)).absoluteFilePath();
    struct Row
    {
        const char *name;
        QString program;
        QStringList files;
        QString text;      // the start of the one message
        bool whole = false; // the message is exactly the text
    };
    const Row rows[] = {
        {"a child that never ends", sleeper, {QStringLiteral("/nowhere/x.so")},
         QStringLiteral("The registration process is taking longer than expected.")},
        {"a program that cannot start", path(QStringLiteral("no-such-program")), {QStringLiteral("/nowhere/x.so")},
         QString()},
        // The update program itself registers the server and says which
        // file it could not register.
        {"a file that does not register", QStringLiteral(TAMZO_UPDATE_PROGRAM),
         {server, QStringLiteral("/nowhere/x.so")},
         QStringLiteral("The update was installed, but these files could not be registered:\r\n\r\n/nowhere/x.so"),
         true},
        {"a child that fails without saying which", quitter, {server, QStringLiteral("/nowhere/x.so")},
         QStringLiteral("The update was installed, but the registration process ended with code 3, so these files "
                        "may not be registered:\r\n\r\n") +
             server + QStringLiteral("\r\n/nowhere/x.so"),
         true},
        {"every file registered", QStringLiteral(TAMZO_UPDATE_PROGRAM), {server}, QStringLiteral("Update Complete."),
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        quiet().clear();
        RegisterAndReport(row.program, row.files, row.whole ? 60000 : 300);
        const QStringList asked = askedTexts();
        ASSERT_EQ(asked.size(), 1);
        if (row.text.isEmpty())
            EXPECT_FALSE(asked[0].isEmpty());
        else if (row.whole)
            EXPECT_EQ(asked[0], row.text);
        else
            EXPECT_TRUE(asked[0].startsWith(row.text)) << asked[0].toStdString();
        const TaskDialogIcon icon = quiet().records().first().Request.Icon;
        EXPECT_EQ(icon == TaskDialogIcon::Error, row.text.startsWith(QStringLiteral("The update was installed")) ||
                                                     row.text.isEmpty());
    }
}

// The registration child started as a user's shell starts it under a file
// size limit (the signal at its default): the registry store cannot be
// written, so the child says why and which file it did not register, and
// ends with its failure code instead of being killed mid-write; nothing
// half-written is left beside the store.
TEST_F(InstallerTest, RegistrationUnderAFileSizeLimitFailsAndSaysWhy)
{
    const QString server = QFileInfo(QStringLiteral(TAMZO_TEST_SERVER)).absoluteFilePath();
    const QString store = path(QStringLiteral("limited/registry.ini"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store).absolutePath()));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAMZO_REGISTRY_FILE"), store);
    child.setProcessEnvironment(env);
    tamzo::testsupport::LimitChildFileSize(child, 0);
    child.start(QStringLiteral(TAMZO_UPDATE_PROGRAM), {RegisterArgument, server});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 2);
    EXPECT_EQ(QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed(), server);
    EXPECT_TRUE(QString::fromLocal8Bit(child.readAllStandardError())
                    .contains(QStringLiteral("Cannot write the registry file ") + store +
                              QStringLiteral(": File too large")));
    EXPECT_TRUE(QDir(QFileInfo(store).absolutePath())
                    .entryList({QStringLiteral(".tamzo-*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
}
