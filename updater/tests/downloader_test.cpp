// The download run against the loopback HTTPS server: gzip bodies checked
// whole, one retry, the keep-trying question, a cancelled transfer, the
// files the run leaves and a link planted under a download's name; and
// every file of a download and an installation on a full disk.

#include "updaterunfixture.h"

#include "testsupport/fulldisk.h"

#include <QRandomGenerator>

#include <functional>

using namespace tamzo;
using namespace tamzo::updater;
using namespace tamzo::updatertest;
using tamzo::testing::HttpsAnswer;
using tamzo::testing::HttpsResponder;

namespace tamzo::updatertest {

class DownloaderTest : public UpdateRunTest
{
protected:
    void serve(HttpsResponder &Server)
    {
        configureService(Server);
        service.Config = UpdateServiceConfig::read();
    }
    static qsizetype fileRequests(const HttpsResponder &Server)
    {
        qsizetype count = 0;
        for (const auto &request : Server.requests())
            count += request.Body.contains("action=getafile") ? 1 : 0;
        return count;
    }
};

const QByteArray payload = QByteArray("plug-in bytes ").repeated(3000);

} // namespace tamzo::updatertest

TEST_F(DownloaderTest, OneFileIsCheckedWholeAndTriedOnceMore)
{
    const QByteArray good = GzipBytes(payload);
    struct Row
    {
        const char *name;
        HttpsAnswer answer;
        bool result;
        QString status;
        qsizetype requests;
    };
    const Row rows[] = {
        {"a good file", {200, good}, true, StatusReadyToInstall, 1},
        {"a truncated gzip", {200, good.left(good.size() / 2)}, false, StatusDownloadFailed, 2},
        {"not gzip", {200, "OK |<html>error</html>"}, false, StatusDownloadFailed, 2},
        {"a failed transfer of the only row", {404, "missing"}, false, StatusDownloadFailed, 2},
    };
    HttpsResponder server(serviceCertificate());
    serve(server);
    addRow(QStringLiteral("tool.so"), 1, payload, 7);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        server.answer("/checkforupdates.php", row.answer);
        const qsizetype before = fileRequests(server);
        manifest.Files[0]->Status.clear();
        downloader.Focused = 0;
        bool result = downloader.DownloadFile(0);
        if (!result && downloader.RetryDownload)
            result = downloader.DownloadFile(0);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(manifest.Files[0]->Status, row.status);
        EXPECT_EQ(fileRequests(server) - before, row.requests);
        if (row.result) {
            EXPECT_EQ(readBytes(settings.DownloadFolder + QStringLiteral("tool.gz")), good);
        }
        // One row never asks whether to keep trying.
        EXPECT_TRUE(quiet().records().isEmpty());
    }
}

TEST_F(DownloaderTest, AFailedTransferAsksWhetherToKeepTrying)
{
    struct Row
    {
        const char *name;
        int answer;
        QStringList statuses;
        qsizetype requests;
    };
    const Row rows[] = {
        // No: the run ends at once, the later row keeps its check status.
        {"answered No", IdNo, {StatusSaveFailed, StatusMinorUpdate}, 1},
        // Yes: the empty file fails its test, is tried once more (asking
        // again) and then ends the run.
        {"answered Yes", IdYes, {StatusDownloadFailed, StatusMinorUpdate}, 2},
    };
    HttpsResponder server(serviceCertificate());
    serve(server);
    server.answer("/checkforupdates.php", {500, "server error"});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        manifest.ClearFiles();
        manifest.Manifest.clear();
        addRow(QStringLiteral("first.so"), 1, payload);
        addRow(QStringLiteral("second.so"), 1, payload).Status = StatusMinorUpdate;
        quiet().clear();
        quiet().queueAnswer(row.answer);
        quiet().queueAnswer(row.answer);
        const qsizetype before = fileRequests(server);
        downloader.DownloadAll();
        EXPECT_EQ(statuses(), row.statuses);
        EXPECT_EQ(fileRequests(server) - before, row.requests);
        const QStringList asked = askedTexts();
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked.first(), QStringLiteral("The last download failed, do you want to keep trying the other files"));
        // The run still leaves its files and lets the rows be installed.
        EXPECT_TRUE(QFileInfo::exists(settings.DownloadFolder + ActiveFileName));
        EXPECT_TRUE(commands.Install);
        EXPECT_TRUE(commands.Check);
        EXPECT_FALSE(commands.Download);
        EXPECT_FALSE(downloader.ActiveDownload);
    }
}

TEST_F(DownloaderTest, ARunDownloadsEveryRowAndLeavesItsFiles)
{
    HttpsResponder server(serviceCertificate());
    serve(server);
    const QList<QByteArray> contents = {"alpha content", "beta content", "gamma content"};
    for (int i = 0; i < contents.size(); ++i)
        addRow(QStringLiteral("file%1.so").arg(i), 1, contents[i], 10 + i);
    manifest.Manifest = QStringList{QStringLiteral("Ä line"), QStringLiteral("second,LocalPath")};
    // Each row gets its own body (the focus moves before each transfer).
    OnFocus = [&](int Row) { server.answer("/checkforupdates.php", {200, GzipBytes(contents[Row])}); };
    writeFile(settings.DownloadFolder + QStringLiteral("MANIFEST.TXT"), "old manifest");
    writeFile(settings.DownloadFolder + QStringLiteral("active.txt"), "old");
    QStringList progress;
    hooks.RepaintRow = [&](int Row) { progress << manifest.Files[size_t(Row)]->Status; };

    const QDateTime before = QDateTime::currentDateTime();
    downloader.DownloadAll();

    EXPECT_EQ(statuses(), QStringList(3, StatusReadyToInstall));
    for (int i = 0; i < contents.size(); ++i)
        EXPECT_EQ(readBytes(settings.DownloadFolder + QStringLiteral("file%1.gz").arg(i)), GzipBytes(contents[i]));
    EXPECT_TRUE(progress.contains(QStringLiteral("%1 of %1").arg(GzipBytes(contents[0]).size())));

    const QMap<QString, QByteArray> files = tree(settings.DownloadFolder);
    EXPECT_FALSE(files.contains(QStringLiteral("MANIFEST.TXT")));
    EXPECT_FALSE(files.contains(QStringLiteral("active.txt")));
    // "Manifest.txt": one byte a character, CR LF after every line, its
    // digest recorded for the local check.
    const QByteArray manifestBytes = files.value(ManifestFileName);
    EXPECT_EQ(manifestBytes, QByteArray("\xC4 line\r\nsecond,LocalPath\r\n"));
    EXPECT_EQ(UpdateSettings::ReadManifestDigest(), digestOf(manifestBytes));
    // "Active.Txt": UTF-16LE without a mark or a line end.
    const QByteArray active = files.value(ActiveFileName);
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(active.constData()), active.size() / 2);
    EXPECT_EQ(active.size() % 2, 0);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Downloaded 3 files on "))) << text.toStdString();
    EXPECT_TRUE(text == Downloader::ActiveText(3, before) || text == Downloader::ActiveText(3, QDateTime::currentDateTime()));
    EXPECT_FALSE(text.endsWith(u'\n'));
    EXPECT_NE(active.left(2), QByteArray("\xFF\xFE"));
    EXPECT_TRUE(commands.Install);
    EXPECT_TRUE(quiet().records().isEmpty());
}

TEST_F(DownloaderTest, ClosingDuringATransferDeletesThePartialFile)
{
    HttpsResponder server(serviceCertificate());
    serve(server);
    server.answer("/checkforupdates.php", {200, GzipBytes(QByteArray(200000, 'x')) + QByteArray(100000, 'y')});
    addRow(QStringLiteral("big.so"), 1, "x");
    addRow(QStringLiteral("next.so"), 1, "y");
    // The window's close sets the cancel flag while the transfer runs.
    hooks.ProcessMessages = [&] { service.WebPost.CancelDownload = true; };
    downloader.DownloadAll();
    EXPECT_FALSE(QFileInfo::exists(settings.DownloadFolder + QStringLiteral("big.gz")));
    EXPECT_FALSE(QFileInfo::exists(settings.DownloadFolder + QStringLiteral("next.gz")));
    EXPECT_EQ(fileRequests(server), 1);
    EXPECT_FALSE(downloader.ActiveDownload);
}

TEST_F(DownloaderTest, ALinkPlantedUnderTheNameIsReplacedNotFollowed)
{
    HttpsResponder server(serviceCertificate());
    serve(server);
    server.answer("/checkforupdates.php", {200, GzipBytes(payload)});
    const QString outside = path(QStringLiteral("victim.txt"));
    writeFile(outside, "precious");
    ASSERT_TRUE(QFile::link(outside, settings.DownloadFolder + QStringLiteral("tool.gz")));
    addRow(QStringLiteral("tool.so"), 1, payload);
    downloader.Focused = 0;
    EXPECT_TRUE(downloader.DownloadFile(0));
    EXPECT_EQ(readBytes(outside), QByteArray("precious"));
    EXPECT_FALSE(QFileInfo(settings.DownloadFolder + QStringLiteral("tool.gz")).isSymLink());
    EXPECT_EQ(manifest.Files[0]->Status, StatusReadyToInstall);
}

// Every file the update program writes, on a disk that fills at the first
// byte, in the middle of a file larger than the write buffer, or at
// commit, where only the last piece of a small file is written (the piece
// QSaveFile's commit let go unchecked): a download replacing an earlier
// one, "Active.Txt", "Manifest.txt" and an installed file. The earlier
// file stays byte for byte, nothing of the write is left beside it, the
// user is told the system's reason, and nothing passes for done.
TEST_F(DownloaderTest, AFullDiskKeepsEveryEarlierFileAndSaysWhy)
{
    using namespace tamzo::testsupport;
    HttpsResponder server(serviceCertificate());
    serve(server);
    // Content that does not compress: its gzip is as large as it is.
    const auto noise = [](qsizetype Size) {
        QRandomGenerator random(129);
        QByteArray bytes(Size, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        return bytes;
    };
    struct Writer
    {
        const char *name;
        QString file;
        bool canBeLarge;
        // Sets the case up; answers the size the file is written at.
        std::function<qint64(bool Large)> prepare;
        // The user's command; answers what the user was told.
        std::function<QString()> act;
        // After the failure (the row's state).
        std::function<void()> check;
    };
    const QString installed = settings.PVRSPath + QStringLiteral("tool");
    const Writer writers[] = {
        {"a download replacing an earlier one", settings.DownloadFolder + QStringLiteral("tool.gz"), true,
         [&](bool Large) {
             manifest.ClearFiles();
             const QByteArray served = GzipBytes(noise(Large ? 300000 : 20000));
             addRow(QStringLiteral("tool"), 2, QByteArray());
             server.answer("/checkforupdates.php", {200, served});
             return qint64(served.size());
         },
         [&] {
             downloader.Focused = 0;
             EXPECT_FALSE(downloader.DownloadFile(0));
             return askedTexts().join(u'\n');
         },
         [&] {
             EXPECT_EQ(manifest.Files[0]->Status, StatusSaveFailed);
             EXPECT_FALSE(manifest.Files[0]->DownloadOk);
         }},
        {"Active.Txt", settings.DownloadFolder + ActiveFileName, false,
         [&](bool) { return qint64(Downloader::ActiveText(3, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))).size() * 2); },
         [&] {
             try {
                 Downloader::WriteActiveFile(settings.DownloadFolder, 3, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
             } catch (const std::exception &e) {
                 return QString::fromUtf8(e.what());
             }
             return QString();
         },
         [] {}},
        {"Manifest.txt", settings.DownloadFolder + ManifestFileName, true,
         [&](bool Large) {
             manifest.Manifest.clear();
             qint64 size = 0;
             for (int i = 0; i < (Large ? 5000 : 200); ++i) {
                 manifest.Manifest << QStringLiteral("plugin%1.so,1,2,3,LocalPath,%2").arg(i).arg(QString(20, u'h'));
                 size += manifest.Manifest.last().size() + 2;
             }
             return size;
         },
         [&] {
             try {
                 manifest.SaveManifest();
             } catch (const std::exception &e) {
                 return QString::fromUtf8(e.what());
             }
             return QString();
         },
         [] {}},
        {"an installed file", installed, true,
         [&](bool Large) {
             manifest.ClearFiles();
             const QByteArray content = noise(Large ? 300000 : 20000);
             readyRow(QStringLiteral("tool"), 2, content);
             return qint64(content.size());
         },
         [&] {
             installer.InstallAll();
             return askedTexts().join(u'\n') + u'\n' + manifest.Files[0]->Status;
         },
         [&] {
             EXPECT_TRUE(manifest.Files[0]->Status.startsWith(InstallFailedStatus(QString())))
                 << manifest.Files[0]->Status.toStdString();
             EXPECT_FALSE(QFileInfo::exists(Installer::BackupName(installed)));
         }},
    };

    for (const Writer &writer : writers) {
        for (const FullDiskPoint &point : FullDiskPoints) {
            SCOPED_TRACE(std::string(writer.name) + ", " + point.Name);
            const bool large = point.At == FullDiskAt::Middle;
            if (large && !writer.canBeLarge)
                continue;
            const qint64 size = writer.prepare(large);
            ASSERT_TRUE(FullDiskSizeFits(point.At, large, size)) << size;
            const QByteArray earlier = QByteArray("the earlier good file ").repeated(300);
            writeFile(writer.file, earlier);
            quiet().clear();
            QString told;
            {
                const FileSizeLimit full(FullDiskLimit(point.At, size));
                told = writer.act();
            }
            EXPECT_EQ(readBytes(writer.file), earlier);
            EXPECT_EQ(HiddenEntries(QFileInfo(writer.file).path()), QStringList()) << "nothing of the write is left";
            EXPECT_TRUE(told.contains(QStringLiteral("File too large"))) << told.toStdString();
            writer.check();
        }
    }
}

TEST_F(DownloaderTest, MissingFolderSendsTheUserToOptions)
{
    struct Row
    {
        const char *name;
        QString folder;
        QString text;
    };
    const Row rows[] = {
        {"none", QString(), QStringLiteral("You must specify a download folder before you can download the files.")},
        {"missing", path(QStringLiteral("gone/")),
         QStringLiteral("You must specify a valid and available download folder before you can download the files. "
                        "The folder does not exist.")},
    };
    addRow(QStringLiteral("tool.so"), 1, payload);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        quiet().clear();
        settings.DownloadFolder = row.folder;
        const int shown = optionsShown;
        downloader.DownloadAll();
        EXPECT_EQ(askedTexts(), QStringList{row.text});
        EXPECT_EQ(optionsShown, shown + 1);
        EXPECT_TRUE(commands.Check);
        EXPECT_FALSE(commands.Install);
    }
}
