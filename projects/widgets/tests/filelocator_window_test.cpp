// The backup file browser on screen (offscreen): drives and folders read
// on expansion with only backup files shown, a folder without them losing
// its expand mark, the walk to the file shown last, the selected path
// built from the tree and the typed name (whole, however long), and OK's
// check of the file on the server.

#include "filelocatorform.h"

#include "dialogtestsupport.h"
#include "serverstatements.h"

#include <QTreeWidgetItem>

using namespace tamzo;
using namespace tamzo::projects;
using namespace tamzo::projects::testing;
using namespace tamzo::testing;

namespace {

// One row of a folder listing as the recorded loader answers it: file is 1 for a file and 0 for a
// folder.
QVariantMap entry(const QString &name, int file)
{
    return {{QStringLiteral("subdirectory"), name}, {QStringLiteral("file"), file}};
}

// Gives the names of the direct children in tree order, so comparing the list checks both the
// filter and the order.
QStringList childTexts(QTreeWidgetItem *item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

class FileLocatorWindowTest : public DatabaseDialogTest
{
protected:
    void SetUp() override
    {
        DatabaseDialogTest::SetUp();
        // Runs after the base SetUp, which creates the loader the answers are stored in.
        record();
    }
    // Kept apart from SetUp because reset drops the loader with its answers; a test that calls
    // reset for each row calls this again afterwards.
    void record()
    {
        load->answers[AvailableMediaStatement()] = {{{QStringLiteral("name"), QStringLiteral("C:\\")}},
                                                    {{QStringLiteral("name"), QStringLiteral("D:\\")}}};
        // The root of D: holds two folders and a text file; the text file must not appear in the
        // tree.
        load->answers[DirTreeStatement(QStringLiteral("D:\\"))] = {entry(QStringLiteral("Backups"), 0),
                                                                   entry(QStringLiteral("Logs"), 0),
                                                                   entry(QStringLiteral("readme.txt"), 1)};
        // Covers the filter on names: both .BAK and .bak are shown, .trn is not, and the folder is
        // listed whatever its name.
        load->answers[DirTreeStatement(QStringLiteral("D:\\Backups"))] = {
            entry(QStringLiteral("WholesaleLive.BAK"), 1), entry(QStringLiteral("WholesaleDev.bak"), 1),
            entry(QStringLiteral("WholesaleDev.trn"), 1), entry(QString::fromLatin1(LongFolder), 0)};
        // This folder has a file but no backup, which is the case where the expand mark must go.
        load->answers[DirTreeStatement(QStringLiteral("D:\\Logs"))] = {entry(QStringLiteral("errorlog.txt"), 1)};
        load->answers[DirTreeStatement(QStringLiteral("D:\\Backups\\") + QString::fromLatin1(LongFolder))] = {
            entry(QStringLiteral("WholesaleLive_full.bak"), 1)};
    }
    // Long enough to bring the full path of the backup inside it past 254 characters, so a path
    // cut at that length would show up in the comparison.
    static constexpr const char *LongFolder =
        "Nightly backups of the wholesale databases kept for ninety days before they are moved to the archive "
        "server in the other building, together with the transaction logs of the same period and the notes of "
        "every restore test that was made with them";
};

// Follows the reading on demand: a drive shows an expand mark before anything below it is known,
// and expanding it fetches its folder listing.
TEST_F(FileLocatorWindowTest, ReadsFoldersWhenExpandedShowingBackupsOnly)
{
    TfFileLocator form(events->asEvents(), load.get());
    ASSERT_TRUE(form.Prepare(QString()));
    const auto ui = locatorControls(&form);
    ASSERT_EQ(ui.tv->topLevelItemCount(), 2);
    EXPECT_EQ(ui.tv->currentItem(), ui.tv->topLevelItem(0)); // the first drive without a path
    QTreeWidgetItem *drive = ui.tv->topLevelItem(1);
    EXPECT_EQ(drive->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    // Expanding is what triggers the read. D: is used because it has a recorded listing, while C:
    // has none.
    drive->setExpanded(true);
    EXPECT_EQ(childTexts(drive), (QStringList{"Backups", "Logs"}));

    struct Row
    {
        int child;
        QStringList shown;
        QTreeWidgetItem::ChildIndicatorPolicy mark;
    } rows[] = {
        {0, {"WholesaleLive.BAK", "WholesaleDev.bak", LongFolder}, QTreeWidgetItem::ShowIndicator},
        {1, {}, QTreeWidgetItem::DontShowIndicator},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.child);
        QTreeWidgetItem *folder = drive->child(row.child);
        // The folder is opened, closed and opened again so that a second read would show, either
        // as doubled children or as a second statement sent.
        folder->setExpanded(true);
        folder->setExpanded(false);
        folder->setExpanded(true); // read once
        EXPECT_EQ(childTexts(folder), row.shown);
        // The mark is decided by what the read found: Backups keeps it with three children, Logs
        // loses it with an empty list.
        EXPECT_EQ(folder->childIndicatorPolicy(), row.mark);
    }
    // The folder was expanded twice in the loop, yet its listing statement was sent once.
    EXPECT_EQ(load->sent.count(DirTreeStatement(QStringLiteral("D:\\Backups"))), 1);
    EXPECT_EQ(load->readsPastEnd, 0);
}

// Starts from a file given by path, then changes the name and the folder one at a time to show
// that the selected path is put together from both.
TEST_F(FileLocatorWindowTest, SelectedPathFromTreeAndName)
{
    const QString longFolder = QStringLiteral("D:\\Backups\\") + QString::fromLatin1(LongFolder);
    TfFileLocator form(events->asEvents(), load.get());
    // The file name is passed in a different letter case from the recorded one; the checks below
    // expect the spelling the server listed.
    ASSERT_TRUE(form.Prepare(longFolder + QStringLiteral("\\wholesalelive_FULL.bak")));
    const auto ui = locatorControls(&form);
    // The walk reads every folder on the way and selects the file, ignoring case.
    ASSERT_NE(form.SelectedNode(), nullptr);
    EXPECT_EQ(form.SelectedNode()->Data.Display, "WholesaleLive_full.bak");
    EXPECT_EQ(ui.eName->text(), "WholesaleLive_full.bak");
    EXPECT_GT(form.SelectedFile().size(), 254);
    EXPECT_EQ(form.SelectedFile(), longFolder + QStringLiteral("\\WholesaleLive_full.bak"));

    // Typing names another file of the same folder.
    ui.eName->clear();
    // The file node stays selected while the name differs from it, so the path must take its
    // folder from the node and its last part from the edit.
    KeyClicks(ui.eName, QStringLiteral("Copy.bak"));
    EXPECT_EQ(form.SelectedFile(), longFolder + QStringLiteral("\\Copy.bak"));

    // A folder's path with the typed name.
    ui.tv->setCurrentItem(form.ItemOf(form.SelectedNode()->Parent->Parent));
    // The first Parent is the long folder and the second is Backups, so the path loses the long
    // folder and keeps the typed name.
    EXPECT_EQ(form.SelectedFile(), "D:\\Backups\\Copy.bak");
    ui.tv->setCurrentItem(ui.tv->topLevelItem(0));
    // The drive's own text already ends in a backslash, so "C:\" and "Copy.bak" must be joined
    // without adding another.
    EXPECT_EQ(form.SelectedFile(), "C:\\Copy.bak");
}

// The server's answer has two flags, and OK accepts the path only when it exists and is not a
// directory. The other two combinations tried here give the same message and leave the browser
// open.
TEST_F(FileLocatorWindowTest, OkChecksTheFileOnTheServer)
{
    const QString file = QStringLiteral("D:\\Backups\\WholesaleDev.bak");
    struct Row
    {
        const char *name;
        int exists, directory;
        QString result;
        QStringList shown;
    } rows[] = {
        {"there", 1, 0, file, {}},
        {"missing", 0, 0, "", {"Invalid Backup File: Cannot open the file " + file}},
        {"a folder", 1, 1, "", {"Invalid Backup File: Cannot open the file " + file}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The order matters: reset makes a new loader, record gives it the drives and folders, and
        // then the answer for this row is added.
        reset();
        record();
        load->answers[FileExistStatement(file)] = {
            {{QStringLiteral("File Exists"), row.exists}, {QStringLiteral("File is a Directory"), row.directory}}};
        bool open = false;
        WhenShown([&] {
            ASSERT_NE(fFileLocator, nullptr);
            // The browser must already stand on the given file, because OK is clicked without
            // touching the tree or the name.
            EXPECT_EQ(fFileLocator->SelectedFile(), file);
            locatorControls(fFileLocator).bOk->click();
            // A refused file leaves the window open, and the test has to close it itself to end
            // the modal loop.
            open = fFileLocator->isVisible();
            if (open)
                fFileLocator->reject();
        });
        EXPECT_EQ(ShowFileLocator(events->asEvents(), load.get(), file), row.result);
        EXPECT_EQ(open, row.result.isEmpty());
        EXPECT_EQ(messages(), row.shown);
        // The connection is closed once, whether the file was accepted or the browser was
        // dismissed after a refusal.
        EXPECT_EQ(load->closedConnections, 1);
    }
}

// Covers the two failures before the window opens: the loader refuses the connection, or the
// connection works but the list of drives cannot be read.
TEST_F(FileLocatorWindowTest, NoWindowWithoutConnectionOrDrives)
{
    struct Row
    {
        const char *name;
        bool refuse, drives;
    } rows[] = {{"connection refused", true, true}, {"drives not read", false, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        reset();
        record();
        load->refuseConnection = row.refuse;
        // Taking the recorded answer away makes the drive statement fail while the connection
        // itself succeeds.
        if (!row.drives)
            load->answers.remove(AvailableMediaStatement());
        bool shown = false;
        // The step must cope with a missing dialog, since that is the expected outcome. Should one
        // open after all, it is rejected so that the test fails instead of hanging.
        WhenShown([&] {
            if (fFileLocator) {
                shown = true;
                fFileLocator->reject();
            }
        });
        EXPECT_EQ(ShowFileLocator(events->asEvents(), load.get(), QString()), "");
        // With no modal loop the queued step has not run yet. It is run here, while the variable
        // it captured by reference still exists and before the result is checked.
        ProcessEvents();
        EXPECT_FALSE(shown);
        // The connection is closed exactly once even when it was refused, so the close does not
        // depend on a successful start.
        EXPECT_EQ(load->closedConnections, 1);
    }
}

} // namespace
