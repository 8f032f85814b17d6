// The verified installation: nothing is replaced before the new file's
// digest matched, the swap is undone when it fails, the shared libraries
// go into each edition folder, and installed plug-ins are registered by a
// child process.

#include "registration.h"
#include "updaterunfixture.h"

#include "com/classes.h"
#include "testinterfaces.h"

#include <cerrno>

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

} // namespace tamzo::updatertest

TEST_F(InstallerTest, OnlyVerifiedFilesReplaceInstalledOnes)
{
    const QByteArray good = GzipBytes(newContent);
    struct Row
    {
        const char *name;
        QByteArray served;    // the downloaded file
        QString hash;         // the row's digest (empty: the content's)
        bool installedBefore; // an old file exists
        QString status;
        QByteArray installed; // the target afterwards
        QByteArray backup;    // the ".bk" afterwards (null: none)
        QStringList asked;
    };
    const Row rows[] = {
        {"a good file", good, {}, true, StatusUpdated, newContent, oldContent, {}},
        {"a new file", good, {}, false, StatusUpdated, newContent, {}, {}},
        {"a digest mismatch", good, QString(64, u'a'), true, StatusHashFailed, oldContent, {}, {}},
        {"a digest mismatch without an old file", good, QString(64, u'a'), false, StatusHashFailed, "<missing>", {},
         {}},
        {"a truncated gzip", good.left(good.size() - 10), {}, true, StatusHashFailed, oldContent, {}, {corruptText}},
        {"not gzip", "<html>error</html>", {}, true, StatusHashFailed, oldContent, {}, {corruptText}},
        {"a beta row without digest", good, QStringLiteral("N/A"), true, StatusNoDigest, oldContent, {}, {}},
        {"a short digest", good, QStringLiteral("abc"), true, StatusNoDigest, oldContent, {}, {}},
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
        EXPECT_EQ(file.Status, row.status);
        EXPECT_EQ(readBytes(target), row.installed);
        if (row.backup.isNull())
            EXPECT_FALSE(QFileInfo::exists(settings.PVRSPath + QStringLiteral("tool.bk")));
        else
            EXPECT_EQ(readBytes(settings.PVRSPath + QStringLiteral("tool.bk")), row.backup);
        EXPECT_EQ(askedTexts(), row.asked);
        // No staged file is left behind.
        for (const QString &name : QDir(settings.PVRSPath).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
    }
}

TEST_F(InstallerTest, AFailedSwapRestoresThatTargetAndAsksWhetherToGoOn)
{
    struct Row
    {
        const char *name;
        int answer;
        QStringList statuses;
        QByteArray second; // the second row's target afterwards
    };
    const Row rows[] = {
        {"OK goes on", IdOK, {StatusHashFailed, StatusUpdated}, newContent},
        {"Abort ends the run", IdFirstCustom, {StatusHashFailed, StatusReadyToInstall}, oldContent},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        quiet().clear();
        manifest.ClearFiles();
        const QString first = settings.PVRSPath + QStringLiteral("first");
        const QString second = settings.PVRSPath + QStringLiteral("second");
        writeFile(first, oldContent);
        writeFile(second, oldContent);
        writeFile(settings.PVRSPath + QStringLiteral("first.bk"), "older backup");
        writeFile(settings.DownloadFolder + ActiveFileName, "waiting");
        readyRow(QStringLiteral("first"), 2, newContent);
        readyRow(QStringLiteral("second"), 2, newContent);
        // The staged file cannot be renamed onto the first target, after
        // that target became its backup.
        installer.RenameHook = [&](const QString &From, const QString &To) {
            if (To == first && From != settings.PVRSPath + QStringLiteral("first.bk")) {
                errno = EACCES;
                return -1;
            }
            return std::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData());
        };
        quiet().queueAnswer(row.answer);
        installer.InstallAll();
        EXPECT_EQ(statuses(), row.statuses);
        EXPECT_EQ(readBytes(first), oldContent);
        EXPECT_EQ(readBytes(second), row.second);
        const QStringList asked = askedTexts();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Cannot access ") + first +
                                        QStringLiteral(". The application files may be locked")))
            << asked[0].toStdString();
        // "Active.Txt" goes only when the run reached the end of the list.
        EXPECT_EQ(QFileInfo::exists(settings.DownloadFolder + ActiveFileName), row.answer != IdOK);
        EXPECT_TRUE(commands.Check);
        EXPECT_FALSE(commands.Install);
    }
}

TEST_F(InstallerTest, AnUnwritableFolderTouchesNothing)
{
    const QString target = settings.PVRSPath + QStringLiteral("tool");
    writeFile(target, oldContent);
    readyRow(QStringLiteral("tool"), 2, newContent);
    settings.PVRSPath = path(QStringLiteral("not-there/"));
    quiet().queueAnswer(IdOK);
    installer.InstallAll();
    EXPECT_EQ(manifest.Files[0]->Status, StatusHashFailed);
    ASSERT_EQ(askedTexts().size(), 1);
    EXPECT_TRUE(askedTexts()[0].startsWith(QStringLiteral("Cannot access ") + settings.PVRSPath + QStringLiteral("tool")));
    EXPECT_EQ(readBytes(target), oldContent);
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
    EXPECT_EQ(statuses(), (QStringList{StatusUpdated, StatusReadyToInstall, StatusReadyToInstall}));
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
    struct Row
    {
        const char *name;
        QString program;
        QString text; // the start of the one message
    };
    const Row rows[] = {
        {"a child that never ends", sleeper,
         QStringLiteral("The registration process is taking longer than expected.")},
        {"a program that cannot start", path(QStringLiteral("no-such-program")), QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        quiet().clear();
        RegisterAndReport(row.program, {QStringLiteral("/nowhere/x.so")}, 300);
        const QStringList asked = askedTexts();
        ASSERT_EQ(asked.size(), 1);
        if (row.text.isEmpty())
            EXPECT_FALSE(asked[0].isEmpty());
        else
            EXPECT_TRUE(asked[0].startsWith(row.text)) << asked[0].toStdString();
    }
}
