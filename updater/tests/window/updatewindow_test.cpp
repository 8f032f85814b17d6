// The update window offscreen: the buttons after each step, a check, a
// download and an install of a small release against the loopback
// server, the beta answer, the history switch, a close during a download
// and the window's picture.

#include "updatemain.h"

#include "uikit/editlinks.h"

#include "ui_updatemain.h"

#include "../updaterunfixture.h"

#include "com/classes.h"
#include "testinterfaces.h"
#include "testsupport/widgets/widgettestsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTextBrowser>

using namespace tamzo;
using namespace tamzo::updater;
using namespace tamzo::updatertest;
using tamzo::testing::HttpsAnswer;
using tamzo::testing::HttpsResponder;

namespace tamzo::updatertest {

// Answers "not running" for every name, so the outcome of an install never depends on which
// programs happen to be open on the test machine.
class NothingRuns : public ProgramWatcher
{
public:
    bool IsRunning(const QString &) const override { return false; }
};

// The enabled state of "Check for Updates", "Download", "Install Updates".
struct Buttons
{
    // The order matters, because the tests fill the struct by position: {true, false, true} means
    // check on, download off, install on.
    bool check, download, install;
    bool operator==(const Buttons &) const = default;
};

// The fixture gives each test an edition key, an install folder with a plug-in folder inside it,
// and a download folder. A test arranges its registry values and local files first and then calls
// makeWindow(), since the window reads its settings when it is first shown.
class UpdateWindowTest : public UpdaterTest
{
protected:
    // Widgets need a living QApplication, so it is made once, before the first window of the
    // suite.
    static void SetUpTestSuite() { tamzo::testing::EnsureApplication(); }

    void SetUp() override
    {
        UpdaterTest::SetUp();
        // The tests append file names straight to these folders, so each path has to end with a
        // slash.
        install = folder(QStringLiteral("install"));
        plugins = folder(QStringLiteral("install/plugins"));
        downloads = folder(QStringLiteral("download"));
        // The key stays empty, as its existence is enough to count as an installed edition.
        // Without it the window ends the program on its first show, which the last test relies on.
        openKey(SqlEditionKey);
        const auto key = openKey(UpdaterKey);
        key->writeString(QStringLiteral("DownloadFolder"), downloads);
        key->writeString(QStringLiteral("CommonPath"), plugins);
        key->writeString(QStringLiteral("PVRSPath"), install);
        // With 1 the check goes straight to the web. With 0 it first asks whether to use the web,
        // and ALocalBetaManifestTicksTheBetaBox needs that question.
        key->writeInteger(QStringLiteral("AlwaysCheck"), 1);
    }

    // The window, shown (its first show reads the settings).
    std::unique_ptr<TfUpdateMain> makeWindow(const QString &OracleFolder = QString())
    {
        // An Oracle folder makes the window offer the Oracle history as well. The key and the
        // folder must both be in the registry before show() below.
        if (!OracleFolder.isEmpty())
            openKey(OracleEditionKey);
        if (!OracleFolder.isEmpty())
            openKey(UpdaterKey)->writeString(QStringLiteral("KWBPath"), OracleFolder);
        auto window = std::make_unique<TfUpdateMain>(std::make_unique<NothingRuns>());
        // Records the exit code instead of ending the test process. The lambda holds the fixture's
        // address, so the window must not outlive the fixture. It is set before show(), because
        // the first show may already ask to end.
        window->EndProgram = [this](int Code) { endedWith = Code; };
        window->Install.RegistrationProgram = QStringLiteral(TAMZO_UPDATE_PROGRAM);
        window->show();
        tamzo::testing::ProcessEvents();
        return window;
    }

    // Reads the widgets themselves and not the Commands flags behind them, so a flag that never
    // reached its button is noticed.
    static Buttons buttons(const TfUpdateMain &Window)
    {
        return {Window.form()->bWebCheck->isEnabled(), Window.form()->bDownload->isEnabled(),
                Window.form()->bProcess->isEnabled()};
    }

    QString install, plugins, downloads;
    // -1 means that EndProgram was not called. A normal end passes 0, so 0 could not serve as the
    // start value.
    int endedWith = -1;
};

// Builds one manifest line. Place chooses the target: 1 is the plug-in folder, 2 the install
// folder. The digest is that of the unpacked content, although the file travels as a .gz. For
// "tool" and 2 the line begins "The tool,tool,5.1,5.1.2,2," and later names "tool.gz". The arg()
// calls run one after another, so a file name must not itself contain a marker such as %2.
QString manifestLine(const QString &File, int Place, const QByteArray &Content)
{
    return QStringLiteral("The %1,%1,5.1,5.1.2,%2,1/2/2011,3/4/2011,%3,1234,v5,%1.gz,17,12/31/2010 ")
        .arg(File)
        .arg(Place)
        .arg(digestOf(Content));
}

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// Buttons. Without it a failed comparison would print raw bytes instead of the three states.
void PrintTo(const Buttons &B, std::ostream *Out)
{
    *Out << "{check " << B.check << ", download " << B.download << ", install " << B.install << "}";
}

} // namespace tamzo::updatertest

// Goes through the whole cycle twice with the same window: first with one damaged file, which must
// leave every installed file as it was, then with correct files, which must replace them all and
// keep backups.
TEST_F(UpdateWindowTest, CheckDownloadAndInstallARelease)
{
    // Its digest in the manifest equals that of the installed copy, so the check has to leave it
    // out: four manifest lines give three rows.
    const QByteArray unchanged = "unchanged file";
    const QByteArray toolOld = "tool version 1", toolNew = QByteArray("tool version 2 ").repeated(100);
    // A real shared library is needed, since the install registers it and the list reads its
    // version. The older build is the same library with bytes added at the end, which changes the
    // digest but not the version.
    const QByteArray pluginNew = readBytes(QStringLiteral(TAMZO_TEST_SERVER));
    ASSERT_NE(pluginNew, QByteArray("<missing>"));
    // The installed plug-in: a build of its own, with the build's version.
    const QByteArray pluginOld = pluginNew + "an older build";
    const QByteArray brokenOld = "notes version 1", brokenNew = "notes version 2";
    writeFile(install + QStringLiteral("unchanged.txt"), unchanged);
    writeFile(install + QStringLiteral("tool"), toolOld);
    writeFile(plugins + QStringLiteral("TestServer.so"), pluginOld);
    writeFile(install + QStringLiteral("notes.txt"), brokenOld);

    HttpsResponder server(serviceCertificate());
    configureService(server);
    // The order of these lines fixes the row numbers used below. With the unchanged file dropped,
    // tool is row 0, TestServer.so row 1 and notes.txt row 2.
    const QString manifestBody = manifestLine(QStringLiteral("unchanged.txt"), 2, unchanged) + "\r\n" +
                                 manifestLine(QStringLiteral("tool"), 2, toolNew) + "\r\n" +
                                 manifestLine(QStringLiteral("TestServer.so"), 1, pluginNew) + "\r\n" +
                                 manifestLine(QStringLiteral("notes.txt"), 2, brokenNew) + "\r\n";
    server.answer("/checkforupdates.php", {200, ("OK |" + manifestBody).toLatin1()});

    auto window = makeWindow();
    // Read after configureService(), so that the window's requests go to the loopback server.
    window->Service.Config = UpdateServiceConfig::read();
    EXPECT_EQ(buttons(*window), (Buttons{true, false, false}));

    window->bWebCheckClick();
    // The version label's hint: the common folder and the download folder.
    EXPECT_EQ(window->form()->lVersion->toolTip(), plugins + u'\n' + downloads);
    ASSERT_EQ(window->filesModel()->rowCount(), 3);
    EXPECT_EQ(window->filesModel()->index(0, 0).data().toString(), QStringLiteral("The tool"));
    // The manifest's last field, 12/31/2010 with a trailing space, comes out trimmed and with
    // dashes.
    EXPECT_EQ(window->filesModel()->index(0, 3).data().toString(), QStringLiteral("12-31-2010"));
    // "Current Version": each installed file's own, or nothing.
    EXPECT_EQ(window->filesModel()->index(0, 1).data().toString(), QString());
    // Of the three, the plug-in is the one that carries a version. The other two are plain text,
    // so their cells stay empty.
    EXPECT_EQ(window->filesModel()->index(1, 1).data().toString(), QStringLiteral(TAMZO_VERSION));
    EXPECT_EQ(window->filesModel()->index(2, 1).data().toString(), QString());
    EXPECT_EQ(buttons(*window), (Buttons{true, true, false}));
    {
        platform::Registry reg;
        ASSERT_TRUE(reg.openKeyReadOnly(UpdaterKey));
        EXPECT_TRUE(reg.valueExists(QStringLiteral("Last Check")));
    }

    // Each file its own body; the notes are served with other content.
    QList<QByteArray> served = {toolNew, pluginNew, "tampered notes"};
    // Every request goes to the same address, so the server cannot tell the files apart. The
    // download focuses a row before it fetches that row's file, and the hook uses this moment to
    // swap the answer. The previous hook is kept and called first, so the window still moves its
    // focus.
    const auto focus = window->Hooks.FocusRow;
    window->Hooks.FocusRow = [&](int Row) {
        focus(Row);
        server.answer("/checkforupdates.php", {200, GzipBytes(served[Row])});
    };
    window->bDownloadClick();
    // The damaged notes count as ready too, because the digest is not compared until the install.
    EXPECT_EQ(window->Manifest.Files[2]->Status, StatusReadyToInstall);
    EXPECT_EQ(buttons(*window), (Buttons{true, false, true}));
    // The active file marks a downloaded release that still waits for its install. It has to
    // survive the failed install below and disappear after the complete one.
    EXPECT_TRUE(QFileInfo::exists(downloads + ActiveFileName));

    // One damaged file: the release is not installed, no file of it.
    quiet().clear();
    // The digests of all files must be checked before the first one is replaced. Rows 0 and 1 are
    // good and come before the bad row 2, so an install that worked file by file would already
    // have changed them.
    window->bProcessClick();
    EXPECT_EQ(buttons(*window), (Buttons{true, false, false}));
    QStringList statuses;
    for (int row = 0; row < 3; ++row)
        statuses << window->filesModel()->index(row, 4).data().toString();
    EXPECT_EQ(statuses, (QStringList{StatusReadyToInstall, StatusReadyToInstall, StatusHashFailed}));
    EXPECT_EQ(readBytes(install + QStringLiteral("tool")), toolOld);
    EXPECT_EQ(readBytes(plugins + QStringLiteral("TestServer.so")), pluginOld);
    EXPECT_EQ(readBytes(install + QStringLiteral("notes.txt")), brokenOld);
    // A backup takes the extension .bk in place of the file's own, so TestServer.so becomes
    // TestServer.bk, while tool, which has none, becomes tool.bk.
    for (const QString &backup : {install + QStringLiteral("tool.bk"), plugins + QStringLiteral("TestServer.bk"),
                                  install + QStringLiteral("notes.bk")})
        EXPECT_FALSE(QFileInfo::exists(backup)) << backup.toStdString();
    ASSERT_EQ(askedTexts().size(), 1);
    EXPECT_TRUE(askedTexts()[0].startsWith(QStringLiteral("The file notes.gz does not match its digest")))
        << askedTexts()[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(downloads + ActiveFileName));

    // Checked and downloaded again, right this time: the whole release.
    server.answer("/checkforupdates.php", {200, ("OK |" + manifestBody).toLatin1()});
    // The manifest had to be set as the answer again just above, since the server was still
    // holding the packed notes from the last download.
    window->bWebCheckClick();
    ASSERT_EQ(window->filesModel()->rowCount(), 3);
    served[2] = brokenNew;
    window->bDownloadClick();
    quiet().clear();
    window->bProcessClick();
    statuses.clear();
    for (int row = 0; row < 3; ++row)
        statuses << window->filesModel()->index(row, 4).data().toString();
    EXPECT_EQ(statuses, QStringList(3, StatusUpdated));
    EXPECT_EQ(readBytes(install + QStringLiteral("tool")), toolNew);
    EXPECT_EQ(readBytes(install + QStringLiteral("tool.bk")), toolOld);
    EXPECT_EQ(readBytes(plugins + QStringLiteral("TestServer.so")), pluginNew);
    EXPECT_EQ(readBytes(plugins + QStringLiteral("TestServer.bk")), pluginOld);
    EXPECT_EQ(readBytes(install + QStringLiteral("notes.txt")), brokenNew);
    EXPECT_EQ(readBytes(install + QStringLiteral("notes.bk")), brokenOld);
    EXPECT_EQ(readBytes(install + QStringLiteral("unchanged.txt")), unchanged);
    EXPECT_EQ(askedTexts(), QStringList{QStringLiteral("Update Complete.")});
    // Installing a plug-in also registers its class, and the registered path must be that of the
    // installed library, not of the download.
    EXPECT_EQ(com::registeredServer(tamzo::testserver::CLASS_TestSquare),
              QFileInfo(plugins + QStringLiteral("TestServer.so")).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(downloads + ActiveFileName));
    // A finished install leaves the window open and does not ask the program to end.
    EXPECT_EQ(endedWith, -1);
}

TEST_F(UpdateWindowTest, NoUpdatesAndTheDoubleClick)
{
    HttpsResponder server(serviceCertificate());
    configureService(server);
    // Nothing follows the bar: the service answered properly, but its manifest is empty. This
    // counts as "no updates" and not as a failed check.
    server.answer("/checkforupdates.php", {200, "OK |"});
    auto window = makeWindow();
    window->Service.Config = UpdateServiceConfig::read();
    window->bWebCheckClick();
    EXPECT_EQ(window->filesModel()->rowCount(), 0);
    EXPECT_TRUE(window->NoUpdatesShown);
    EXPECT_EQ(buttons(*window), (Buttons{true, false, false}));

    // A row ready to install; Shift and double-click installs only while
    // "Install Updates" is on.
    writeFile(install + QStringLiteral("tool"), "old");
    // The row is built by hand, without a check or a download, so every field the install reads
    // has to be filled here, and the packed file has to be put into the download folder below.
    auto row = std::make_unique<TFileDetails>();
    row->Appname = row->Filename = QStringLiteral("tool");
    row->InstallType = 2;
    row->Hash = digestOf("new");
    row->Status = StatusReadyToInstall;
    window->Manifest.Files.push_back(std::move(row));
    // The model learns of the new row through this call, so it must come after push_back() and
    // before an index for the row is requested.
    window->Manifest.SetRowCount(1);
    writeFile(downloads + QStringLiteral("tool.gz"), GzipBytes("new"));
    window->form()->grid->setCurrentIndex(window->filesModel()->index(0, 0));
    // The argument stands for the Shift key. The check found nothing and left the install command
    // off, so the file and the status must stay as they are.
    window->gridDblClick(true);
    EXPECT_EQ(readBytes(install + QStringLiteral("tool")), QByteArray("old"));
    EXPECT_EQ(window->Manifest.Files[0]->Status, StatusReadyToInstall);
    // The double-click obeys this flag and not the button widget, so setting the flag is enough
    // here.
    window->Commands.Install = true;
    window->gridDblClick(true);
    EXPECT_EQ(readBytes(install + QStringLiteral("tool")), QByteArray("new"));
    EXPECT_EQ(window->Manifest.Files[0]->Status, StatusUpdated);
}

// The list after a check that found two files: every row 22 pixels high
// with a grid line along its bottom edge.
TEST_F(UpdateWindowTest, TheListDrawsALineAlongEveryRow)
{
    // One file is installed in an old version and notes.txt is not installed at all. Both have to
    // be listed, which gives the two rows.
    writeFile(install + QStringLiteral("tool"), "tool version 1");
    HttpsResponder server(serviceCertificate());
    configureService(server);
    const QString manifestBody = manifestLine(QStringLiteral("tool"), 2, "tool version 2") + "\r\n" +
                                 manifestLine(QStringLiteral("notes.txt"), 2, "notes version 2") + "\r\n";
    server.answer("/checkforupdates.php", {200, ("OK |" + manifestBody).toLatin1()});
    auto window = makeWindow();
    window->Service.Config = UpdateServiceConfig::read();
    window->bWebCheckClick();
    ASSERT_EQ(window->filesModel()->rowCount(), 2);
    tamzo::testing::ProcessEvents();
    TSearchTree *grid = window->form()->grid;
    // The picture is of the viewport without the header, so its coordinates are the ones
    // visualRect() returns.
    const QImage drawn = grid->viewport()->grab().toImage();
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QRect cell = grid->visualRect(window->filesModel()->index(row, 4));
        EXPECT_EQ(cell.height(), 22);
        // QRect::bottom() is the last row of pixels inside the cell: a cell from y = 0 with a
        // height of 22 has its bottom at 21. The line must be at 21 and must not already cover 20.
        EXPECT_EQ(drawn.pixelColor(cell.center().x(), cell.bottom()), grid->GridLineColor());
        EXPECT_NE(drawn.pixelColor(cell.center().x(), cell.bottom() - 1), grid->GridLineColor());
    }
    tamzo::testing::SaveScreenshot(window.get(), QStringLiteral("update-window-lines"));
}

TEST_F(UpdateWindowTest, BetaAnswers)
{
    struct Row
    {
        // The reply's prefix decides the outcome and is not shown: "OK " turns the beta box on,
        // "INFO:" leaves it off, and the rest of the reply is the text of the message.
        const char *name;
        QByteArray reply;
        QString shown;
        bool enabled;
    };
    const Row rows[] = {
        {"beta available", "OK Beta 5.2 is available", QStringLiteral("Beta 5.2 is available"), true},
        {"no beta", "INFO:No beta at this time", QStringLiteral("No beta at this time"), false},
    };
    HttpsResponder server(serviceCertificate());
    configureService(server);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new window for each row, so the box enabled by the first answer cannot carry over to
        // the second.
        auto window = makeWindow();
        window->Service.Config = UpdateServiceConfig::read();
        server.answer("/checkforupdates.php", {200, row.reply});
        quiet().clear();
        window->bIsBetaClick();
        EXPECT_EQ(askedTexts(), QStringList{row.shown});
        EXPECT_EQ(window->form()->cbBeta->isEnabled(), row.enabled);
    }
}

// A check the service does not answer says so in one box, and the
// version history is not asked of it as well.
TEST_F(UpdateWindowTest, AFailedCheckShowsOneBox)
{
    struct Row
    {
        const char *name;
        bool refused; // nobody listens
        QString box;  // the start of the one box
    };
    const Row rows[] = {
        {"no connection", true, QStringLiteral("The server cannot process your request. There are a few possible")},
        {"on hold", false, QStringLiteral("The update server is \"on hold\"")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The server runs in both cases. In the refused case the window is pointed at another
        // port, so the request count of 0 shows that nothing reached this server.
        HttpsResponder server(serviceCertificate());
        configureService(server);
        server.answer("/checkforupdates.php", {200, "OnHold|later"});
        auto window = makeWindow();
        window->Service.Config = UpdateServiceConfig::read();
        QTcpServer probe; // a port nobody listens on (taken and given back)
        if (row.refused) {
            // Without a port number the system picks a free one. serverPort() has to be read
            // before close(), which resets it.
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
            window->Service.Config.Port = probe.serverPort();
            probe.close();
        }
        quiet().clear();
        window->bWebCheckClick();
        const QStringList asked = askedTexts();
        ASSERT_EQ(asked.size(), 1) << qPrintable(asked.join(QStringLiteral("\n---\n")));
        EXPECT_TRUE(asked[0].startsWith(row.box)) << qPrintable(asked[0]);
        // A second request here would be the one for the version history, which must not follow a
        // failed check.
        EXPECT_EQ(server.requests().size(), row.refused ? 0 : 1);
        EXPECT_EQ(window->filesModel()->rowCount(), 0);
    }
}

// A local check of a beta manifest chooses beta downloads, and the
// "Download Beta Updates" box shows it: through the check answered
// locally and through the recent-downloads link.
TEST_F(UpdateWindowTest, ALocalBetaManifestTicksTheBetaBox)
{
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "the recent-downloads link" : "the check, answered locally");
        // Written before the window is made, because the settings are read on its first show.
        openKey(UpdaterKey)->writeInteger(QStringLiteral("AlwaysCheck"), 0);
        auto window = makeWindow();
        ASSERT_FALSE(window->form()->cbBeta->isChecked());
        window->Manifest.Manifest = QStringList{QStringLiteral("BETA MANIFEST 5.2"),
                                                QStringLiteral("Tool,tool,5.2,5.2.1,2,1/2/2011,tool-beta.gz")};
        // Stores the manifest in the download folder, as an earlier download would have done, so
        // that both local ways can find it.
        window->Manifest.SaveManifest();
        writeFile(downloads + QStringLiteral("tool-beta.gz"), GzipBytes("beta tool"));
        quiet().clear();
        if (link) {
            quiet().queueAnswer(IdYes); // "This is a BETA MANIFEST 5.2. Continue?"
            window->lActiveDownAnchorClick();
        } else {
            // Answers are used up in the order they are queued, so they must follow the order of
            // the questions. The link asks one question and the check asks two, which is why
            // last() is compared below.
            quiet().queueAnswer(IdNo);  // not the web
            quiet().queueAnswer(IdYes); // the beta manifest
            window->bWebCheckClick();
        }
        EXPECT_EQ(askedTexts().last(), QStringLiteral("This is a BETA MANIFEST 5.2. Continue?"));
        EXPECT_EQ(window->filesModel()->rowCount(), 1);
        EXPECT_TRUE(window->Service.DownloadBeta);
        EXPECT_TRUE(window->form()->cbBeta->isEnabled());
        EXPECT_TRUE(window->form()->cbBeta->isChecked());
    }
}

// The first start proposes the user's own download folder (made when the
// settings are saved), never the file system's root.
TEST_F(UpdateWindowTest, TheFirstStartProposesTheUsersDownloadFolder)
{
    // A home of the test's own: saving makes the folder.
    const QByteArray realHome = qgetenv("HOME");
    // Qt derives the user's download folder from HOME, so this must be set before the window is
    // shown and before the expected path is worked out below.
    qputenv("HOME", QFile::encodeName(folder(QStringLiteral("home"))));
    // Restores HOME even when a failed ASSERT leaves the test early, so the later tests do not run
    // with this folder.
    const auto restore = qScopeGuard([&] { qputenv("HOME", realHome); });
    // SetUp() wrote this value. Without it the window behaves as on a first start.
    openKey(UpdaterKey)->deleteValue(QStringLiteral("DownloadFolder"));
    auto window = makeWindow();
    EXPECT_EQ(askedTexts().first(), QStringLiteral("You have not set your downloads folder. This must be set before "
                                                   "SQL Tamzo Update can run"));
    const QString proposed =
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + QStringLiteral("/SQLTamzo/");
    EXPECT_TRUE(proposed.startsWith(path(QStringLiteral("home/")))) << proposed.toStdString();
    EXPECT_EQ(window->form()->eDownloadFolder->text(), proposed);
    // The proposal is already in the settings before it is saved. The folder and the registry
    // value are expected after bSaveClick().
    EXPECT_EQ(window->Settings.DownloadFolder, proposed);
    EXPECT_EQ(window->form()->Pager->currentWidget(), window->form()->pOptions);
    if (!tamzo::testing::ScreenshotDir().isEmpty()) {
        ASSERT_TRUE(tamzo::testing::ShowAndWait(window.get()));
        EXPECT_TRUE(tamzo::testing::SaveScreenshot(window.get(), QStringLiteral("update-window-first-start")));
    }
    // Saving it is the user's confirmation.
    EXPECT_TRUE(window->form()->bSave->isEnabled());
    window->bSaveClick();
    EXPECT_TRUE(QFileInfo(proposed).isDir());
    platform::Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(UpdaterKey));
    EXPECT_EQ(reg.tryString(QStringLiteral("DownloadFolder")).value_or(QString()), proposed);
}

TEST_F(UpdateWindowTest, HistorySwitchUsesTheCacheOrFetchesOneEdition)
{
    HttpsResponder server(serviceCertificate());
    configureService(server);
    server.answer("/checkforupdates.php", {200, "Oracle history \xE2\x80\x94 5.1"});
    auto window = makeWindow(folder(QStringLiteral("oracle")));
    window->Service.Config = UpdateServiceConfig::read();
    // isHidden() tells whether the link itself was hidden, whatever the state of its parents or
    // the current page.
    EXPECT_FALSE(window->form()->lOracle->isHidden());

    // No cache: only the Oracle history is fetched, shown as 7-bit text
    // and cached.
    window->lOracleAnchorClick();
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].Body.contains("action=getoraclehistory"));
    EXPECT_EQ(window->form()->RE->toPlainText(), QStringLiteral("Oracle history ??? 5.1"));
    EXPECT_EQ(readBytes(downloads + QStringLiteral("KWBVersionHistory.Txt")), QByteArray("Oracle history ??? 5.1"));
    EXPECT_TRUE(window->form()->lOracle->text().contains(QStringLiteral("SQL Server Version History")));

    // Back with a cache: nothing is fetched.
    writeFile(downloads + QStringLiteral("PVRSVersionHistory.Txt"), "{\\rtf1 cached}");
    window->lOracleAnchorClick();
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(window->form()->RE->toPlainText(), QStringLiteral("{\\rtf1 cached}"));
    // 0 stands for the SQL Server history, so the second click has switched back.
    EXPECT_EQ(window->HistoryMode, 0);
}

TEST_F(UpdateWindowTest, ClosingDuringADownloadAsksAndCancels)
{
    struct Row
    {
        const char *name;
        int answer;
        bool closed;
    };
    const Row rows[] = {{"stays open", IdNo, false}, {"closes and cancels", IdYes, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto window = makeWindow();
        // No transfer runs. The flag alone makes the window ask before it closes, and
        // CancelDownload starts as false so that a change to it can be seen.
        window->Download.ActiveDownload = true;
        window->Service.WebPost.CancelDownload = false;
        quiet().clear();
        quiet().queueAnswer(row.answer);
        window->close();
        EXPECT_EQ(askedTexts(),
                  QStringList{QStringLiteral("Downloads are currently active, continue to close the application?")});
        // "No" must leave the window open and the download untouched. "Yes" must close it, cancel
        // the request under way and set JustStop as well.
        EXPECT_EQ(window->isVisible(), !row.closed);
        EXPECT_EQ(window->Service.WebPost.CancelDownload, row.closed);
        EXPECT_EQ(window->JustStop, row.closed);
    }
}

TEST_F(UpdateWindowTest, Screenshot)
{
    if (tamzo::testing::ScreenshotDir().isEmpty())
        GTEST_SKIP() << "TAMZO_SCREENSHOT_DIR is not set";
    auto window = makeWindow();
    // A release of the project's own files.
    const struct
    {
        const char *app, *file, *current, *latest, *status;
    } sample[] = {
        {"SQL Tamzo", "sqltamzo", "5.1.0", "5.1.2", "Minor Update"},
        {"Tamzo Update", "sqltamzo-update", "1.0.7", "1.0.8", "Ready to Install"},
        {"Hash and cipher manager", "libStdQorvLib.so", "5.1.0", "5.1.0", "Recompiled"},
        {"User-interface kit", "libStdQorvKit.so", "5.1.0", "5.1.2", "12288 of 40960"},
        {"SQL Server 2005 scripter", "ScriptSql2005.so", "5.0.4", "5.1.2", "Major Upgrade"},
        {"Comparison options server", "OptionsServer.so", "", "5.1.2", "Local File Missing"},
    };
    for (const auto &s : sample) {
        auto row = std::make_unique<TFileDetails>();
        row->Appname = QString::fromLatin1(s.app);
        row->Filename = QString::fromLatin1(s.file);
        row->CurrentVersion = QString::fromLatin1(s.current);
        row->ReleaseInfo = QString::fromLatin1(s.latest);
        row->Updated = QDateTime(QDate(2026, 12, 15), QTime(9, 30));
        row->Status = QString::fromLatin1(s.status);
        window->Manifest.Files.push_back(std::move(row));
    }
    window->Manifest.SetRowCount(int(window->Manifest.Files.size()));
    // Changing the flag does not touch the button. CommandsChanged() passes the new state on to
    // the window, so it has to be called afterwards.
    window->Commands.Download = true;
    window->Hooks.CommandsChanged();
    window->form()->grid->setCurrentIndex(window->filesModel()->index(1, 0));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(window.get()));
    EXPECT_TRUE(tamzo::testing::SaveScreenshot(window.get(), QStringLiteral("update-window")));
}

TEST_F(UpdateWindowTest, WithoutAnEditionTheProgramEnds)
{
    platform::Registry reg;
    // Removes the key SetUp() made, before the window is shown, since the edition is looked for
    // during the first show.
    ASSERT_TRUE(reg.deleteKey(SqlEditionKey));
    auto window = makeWindow();
    EXPECT_EQ(endedWith, 0);
    EXPECT_EQ(askedTexts(), QStringList{QStringLiteral("Please run SQL Tamzo before running Check for Updates.")});
    // EndProgram returns here instead of ending the process, so the first show must stop by itself
    // after the message, before it marks the window as shown.
    EXPECT_FALSE(window->Shown);
}
