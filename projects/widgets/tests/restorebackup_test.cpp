// The restore dialog on screen (offscreen): how it opens, the backup's
// files read into the grid, MOVE only after an edit of a physical name,
// "<New Database>" with and without a new name, the browse button through
// the backup file browser, and the failures shown while it stays open.

#include "databasenameform.h"
#include "filelocatorform.h"
#include "restorebackupform.h"

#include "dialogtestsupport.h"
#include "serverstatements.h"

#include <QTreeWidgetItem>

using namespace tamzo;
using namespace tamzo::projects;
using namespace tamzo::projects::testing;
using namespace tamzo::testing;

namespace {

// The folder name holds an apostrophe on purpose: inside a quoted SQL string it has to be doubled,
// so each statement built from this path also exercises the quoting.
const QString Backup = QStringLiteral("D:\\O'Hara Backups\\WholesaleLive.bak");

// One row as the file list statement returns it, keyed by column name in the way the loader reads
// rows.
QVariantMap fileRow(const QString &logical, const QString &physical)
{
    return {{QStringLiteral("LogicalName"), logical}, {QStringLiteral("PhysicalName"), physical}};
}

class RestoreBackupTest : public DatabaseDialogTest
{
protected:
    // The rows are stored under the exact text of the file list statement for Backup, so they
    // answer UseBackupFile(Backup) and no other path. A test that calls reset() records them again
    // afterwards.
    void recordFileList()
    {
        load->answers[RestoreFileListStatement(Backup)] = {
            fileRow(QStringLiteral("Wholesale_Data"), QStringLiteral("C:\\Data\\WholesaleLive.mdf")),
            fileRow(QStringLiteral("Wholesale_Log"), QStringLiteral("C:\\Data\\WholesaleLive_log.ldf"))};
    }
    static QStringList comboItems(QComboBox *box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
};

// Crosses the force box with an edited file path, four rows in all, and compares the whole
// statement sent for each. The lambda plays the user while ShowDatabaseRestore is running; the
// checks after that call look at what was sent and returned.
TEST_F(RestoreBackupTest, RestoresWithTheBoxAndTheEditedFiles)
{
    // Both kinds of quoting show here: "]" in the database name is doubled inside brackets, and
    // the apostrophe in the path is doubled inside the string.
    const QString head = QStringLiteral("RESTORE DATABASE [Whole]]sale] FROM DISK = N'D:\\O''Hara Backups\\"
                                        "WholesaleLive.bak' WITH FILE = 1, NOUNLOAD, STATS = 10, RECOVERY");
    // Editing one physical name makes the statement carry a MOVE for both files, the untouched log
    // file with the path read from the backup.
    const QString moves = QStringLiteral(", MOVE N'Wholesale_Data' TO N'E:\\New\\W.mdf'"
                                         ", MOVE N'Wholesale_Log' TO N'C:\\Data\\WholesaleLive_log.ldf'");
    struct Row
    {
        const char *name;
        bool force, edit;
        QString sent;
    } rows[] = {
        {"as read", false, false, head + QStringLiteral("  --sp_password")},
        {"forced", true, false, head + QStringLiteral(", REPLACE  --sp_password")},
        {"moved", false, true, head + moves + QStringLiteral("  --sp_password")},
        {"forced and moved", true, true, head + QStringLiteral(", REPLACE") + moves + QStringLiteral("  --sp_password")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The fixture is built once for the whole test, not once per row, so the loop has to clear
        // what the previous row left behind.
        reset();
        recordFileList();
        load->executed.clear();
        // The extra name comes third, after the two sample names, which is why index 2 is chosen
        // below; "<New Database>" follows at index 3.
        QStringList databases = sampleDatabases() << QStringLiteral("Whole]sale");
        WhenShown([&] {
            ASSERT_NE(fRestoreBackup, nullptr);
            const auto form = restoreControls(fRestoreBackup);
            EXPECT_EQ(comboItems(form.cbDatabase), QStringList(databases) << QStringLiteral("<New Database>"));
            // Nothing is selected at the start, so a restore over an existing database needs a
            // deliberate choice.
            EXPECT_EQ(form.cbDatabase->currentIndex(), -1);
            EXPECT_FALSE(form.cbForceRestore->isChecked());
            fRestoreBackup->UseBackupFile(Backup);
            ASSERT_EQ(form.grid->rowCount(), 2);
            EXPECT_EQ(form.grid->item(1, 0)->text(), "Wholesale_Log");
            EXPECT_EQ(form.grid->item(1, 1)->text(), "C:\\Data\\WholesaleLive_log.ldf");
            // Column 0 holds the logical name, which is fixed by the backup; only the physical
            // name in column 1 can be edited.
            EXPECT_FALSE(form.grid->item(0, 0)->flags() & Qt::ItemIsEditable);
            EXPECT_TRUE(form.grid->item(0, 1)->flags() & Qt::ItemIsEditable);
            form.cbDatabase->setCurrentIndex(2);
            form.cbForceRestore->setChecked(row.force);
            if (row.edit)
                form.grid->item(0, 1)->setText(QStringLiteral("E:\\New\\W.mdf"));
            form.bOK1->click();
            // If OK did not close the dialog, rejecting it lets ShowDatabaseRestore return, so the
            // row fails on its expectations instead of hanging.
            if (fRestoreBackup->isVisible())
                fRestoreBackup->reject();
        });
        EXPECT_EQ(ShowDatabaseRestore(events->asEvents(), load.get(), databases), "Whole]sale");
        // Comparing the complete list also proves that nothing was executed besides this one
        // statement.
        EXPECT_EQ(load->executed, QStringList{row.sent});
        EXPECT_EQ(load->readsPastEnd, 0);
        EXPECT_EQ(messages(), QStringList());
        EXPECT_EQ(load->closedConnections, 1);
    }
}

// Presses OK three times, each time one condition further on: no database, no file, then a refusal
// by the server. The dialog has to survive all three.
TEST_F(RestoreBackupTest, StaysOpenUntilItCanRestore)
{
    recordFileList();
    // Built with the same function, an empty move list and no force, so the recorded failure
    // matches exactly what the dialog sends for an unedited grid.
    const QString restore = RestoreDatabaseStatement(QStringLiteral("WholesaleDev"), Backup, false, false, {});
    load->failures[restore] = QStringLiteral("The backup set holds a backup of a database other than 'WholesaleDev'.");
    QStringList stepsOpen;
    WhenShown([&] {
        const auto form = restoreControls(fRestoreBackup);
        form.bOK1->click(); // nothing chosen
        stepsOpen << (fRestoreBackup->isVisible() ? "open" : "closed");
        form.cbDatabase->setCurrentIndex(1);
        form.bOK1->click(); // no file yet
        stepsOpen << (fRestoreBackup->isVisible() ? "open" : "closed");
        fRestoreBackup->UseBackupFile(Backup);
        form.bOK1->click(); // the server refuses
        stepsOpen << (fRestoreBackup->isVisible() ? "open" : "closed");
        fRestoreBackup->reject();
    });
    // Leaving through reject returns an empty name, which is how a caller tells that nothing was
    // restored.
    EXPECT_EQ(ShowDatabaseRestore(events->asEvents(), load.get(), sampleDatabases()), "");
    EXPECT_EQ(stepsOpen, (QStringList{"open", "open", "open"}));
    // Only the third OK got as far as the server; the two incomplete attempts sent nothing.
    EXPECT_EQ(load->executed, QStringList{restore});
    EXPECT_EQ(messages(), QStringList{"Error Restoring Database: The backup set holds a backup of a database other "
                                      "than 'WholesaleDev'."});
}

TEST_F(RestoreBackupTest, NewDatabaseChoice)
{
    struct Row
    {
        const char *name;
        const char *typed; // null: the new-database dialog is cancelled
        // The expected index in the box once the new-database dialog has closed; -1 means that
        // cancelling also takes the selection off "<New Database>".
        int selected;
        QStringList items;
    } rows[] = {
        {"cancelled", nullptr, -1, {"WholesaleLive", "WholesaleDev", "<New Database>"}},
        {"made", "Wholesale2", 1, {"WholesaleDev", "Wholesale2", "WholesaleLive", "<New Database>"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        reset();
        recordFileList();
        // The list the server gives after the creation. The box takes its order from here, so
        // "Wholesale2" lands at index 1, between the two sample names.
        load->databaseList = QStringLiteral("\"WholesaleDev\",\"Wholesale2\",\"WholesaleLive\"");
        QStringList items;
        // An index of -1 is a real result here, so -2 marks that the lambda never got as far as
        // reading it.
        int selected = -2;
        QStringList executedBeforeOk;
        WhenShown([&] {
            const auto form = restoreControls(fRestoreBackup);
            fRestoreBackup->UseBackupFile(Backup);
            const int newIndex = form.cbDatabase->count() - 1;
            // The inner callback is registered before the entry is activated, because the name
            // dialog opens and closes within that signal.
            WhenShown([&] {
                ASSERT_NE(fDatabaseName, nullptr);
                if (row.typed) {
                    KeyClicks(nameControls(fDatabaseName).eName, QString::fromUtf8(row.typed));
                    nameControls(fDatabaseName).bOk->click();
                } else {
                    fDatabaseName->reject();
                }
            });
            form.cbDatabase->setCurrentIndex(newIndex);
            // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
            // signal is sent by hand.
            Q_EMIT form.cbDatabase->activated(newIndex);
            items = comboItems(form.cbDatabase);
            selected = form.cbDatabase->currentIndex();
            // Copied before OK, to show that the CREATE DATABASE runs when the name is accepted
            // and not as part of the restore.
            executedBeforeOk = load->executed;
            form.bOK1->click();
            if (fRestoreBackup->isVisible())
                fRestoreBackup->reject();
        });
        const QString restored = ShowDatabaseRestore(events->asEvents(), load.get(), sampleDatabases());
        EXPECT_EQ(items, row.items);
        EXPECT_EQ(selected, row.selected);
        if (row.typed) {
            EXPECT_EQ(executedBeforeOk, QStringList{"CREATE DATABASE [Wholesale2]"});
            EXPECT_EQ(restored, "Wholesale2");
            EXPECT_EQ(load->executed.size(), 2);
        } else {
            // OK does nothing until a database is chosen.
            EXPECT_EQ(load->executed, QStringList());
            EXPECT_EQ(restored, "");
        }
    }
}

// Walks the server's drive and folder tree down to the backup file. Each level has its own
// recorded answer, in which "file" is 0 for a folder and 1 for a file.
TEST_F(RestoreBackupTest, BrowsesForTheBackupFile)
{
    recordFileList();
    load->answers[AvailableMediaStatement()] = {{{QStringLiteral("name"), QStringLiteral("D:\\")}}};
    load->answers[DirTreeStatement(QStringLiteral("D:\\"))] = {
        {{QStringLiteral("subdirectory"), QStringLiteral("O'Hara Backups")}, {QStringLiteral("file"), 0}}};
    load->answers[DirTreeStatement(QStringLiteral("D:\\O'Hara Backups"))] = {
        {{QStringLiteral("subdirectory"), QStringLiteral("WholesaleLive.bak")}, {QStringLiteral("file"), 1}}};
    load->answers[FileExistStatement(Backup)] = {
        {{QStringLiteral("File Exists"), 1}, {QStringLiteral("File is a Directory"), 0}}};
    QString shownFile;
    int rows = -1;
    WhenShown([&] {
        const auto form = restoreControls(fRestoreBackup);
        WhenShown([&] {
            ASSERT_NE(fFileLocator, nullptr);
            const auto browser = locatorControls(fFileLocator);
            QTreeWidgetItem *drive = browser.tv->topLevelItem(0);
            // A level's children are read when it is expanded, so each child count is checked only
            // after the expansion.
            drive->setExpanded(true);
            ASSERT_EQ(drive->childCount(), 1);
            drive->child(0)->setExpanded(true);
            ASSERT_EQ(drive->child(0)->childCount(), 1);
            browser.tv->setCurrentItem(drive->child(0)->child(0));
            browser.bOk->click();
            if (fFileLocator->isVisible())
                fFileLocator->reject();
        });
        form.bFilename->click();
        // The click returns after the browser has closed, so the file name and the grid can be
        // read straight away.
        shownFile = form.eFilename->text();
        rows = form.grid->rowCount();
        fRestoreBackup->reject();
    });
    ShowDatabaseRestore(events->asEvents(), load.get(), sampleDatabases());
    EXPECT_EQ(shownFile, Backup);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(messages(), QStringList());
}

} // namespace
