// The three database dialogs filled from the bundled samples' database
// names, written as pictures when TAMZO_SCREENSHOT_DIR is set.

#include "databasenameform.h"
#include "filelocatorform.h"
#include "restorebackupform.h"

#include "dialogtestsupport.h"
#include "serverstatements.h"

using namespace tamzo;
using namespace tamzo::projects;
using namespace tamzo::projects::testing;
using namespace tamzo::testing;

namespace {

// Builds each dialog directly rather than through its Show function, so that it can be filled,
// shown and saved without a user's answer. Statements get recorded answers, which have to be in
// place before the dialog asks.
class DatabaseDialogScreenshots : public DatabaseDialogTest
{
protected:
    void SetUp() override
    {
        // Skipping here, ahead of the base SetUp, keeps the test body from running, so an ordinary
        // test run writes no pictures.
        if (ScreenshotDir().isEmpty())
            GTEST_SKIP() << "TAMZO_SCREENSHOT_DIR is not set";
        DatabaseDialogTest::SetUp();
        databases = sampleDatabases();
        // The tests use the first name, the last name and index 1 of the box, which relies on
        // there being exactly two.
        ASSERT_EQ(databases.size(), 2);
    }
    QStringList databases;
};

TEST_F(DatabaseDialogScreenshots, NewDatabase)
{
    TfDatabaseName form(events->asEvents(), load.get(), databases);
    nameControls(&form).eName->setText(databases.last() + QStringLiteral("Copy"));
    ASSERT_TRUE(ShowAndWait(&form));
    EXPECT_TRUE(SaveScreenshot(&form, QStringLiteral("projects-newdatabase")));
}

TEST_F(DatabaseDialogScreenshots, Restore)
{
    const QString backup = QStringLiteral("D:\\Backups\\") + databases.first() + QStringLiteral(".bak");
    // The two files are named after the first sample database and stored under the statement for
    // this path, before UseBackupFile asks for them.
    load->answers[RestoreFileListStatement(backup)] = {
        {{QStringLiteral("LogicalName"), databases.first() + QStringLiteral("_Data")},
         {QStringLiteral("PhysicalName"), QStringLiteral("C:\\Data\\") + databases.first() + QStringLiteral(".mdf")}},
        {{QStringLiteral("LogicalName"), databases.first() + QStringLiteral("_Log")},
         {QStringLiteral("PhysicalName"), QStringLiteral("C:\\Data\\") + databases.first() + QStringLiteral("_log.ldf")}}};
    TfRestoreBackup form(events->asEvents(), load.get(), databases);
    form.Prepare();
    restoreControls(&form).cbDatabase->setCurrentIndex(1);
    form.UseBackupFile(backup);
    restoreControls(&form).cbForceRestore->setChecked(true);
    ASSERT_TRUE(ShowAndWait(&form));
    EXPECT_TRUE(SaveScreenshot(&form, QStringLiteral("projects-restore")));
}

TEST_F(DatabaseDialogScreenshots, FileLocator)
{
    // One row of a folder listing; file is 0 for a folder and 1 for a file.
    auto entry = [](const QString &name, int file) {
        return QVariantMap{{QStringLiteral("subdirectory"), name}, {QStringLiteral("file"), file}};
    };
    load->answers[AvailableMediaStatement()] = {{{QStringLiteral("name"), QStringLiteral("C:\\")}},
                                                {{QStringLiteral("name"), QStringLiteral("D:\\")}}};
    load->answers[DirTreeStatement(QStringLiteral("D:\\"))] = {entry(QStringLiteral("Backups"), 0),
                                                               entry(QStringLiteral("Logs"), 0)};
    QList<QVariantMap> files;
    // One backup per sample database, so the file passed to Prepare is among those listed in its
    // folder.
    for (const QString &name : databases)
        files << entry(name + QStringLiteral(".bak"), 1);
    load->answers[DirTreeStatement(QStringLiteral("D:\\Backups"))] = files;
    TfFileLocator form(events->asEvents(), load.get());
    // The starting path lies below the listings recorded for "D:\" and "D:\Backups". A false
    // result ends the test before a picture is taken.
    ASSERT_TRUE(form.Prepare(QStringLiteral("D:\\Backups\\") + databases.first() + QStringLiteral(".bak")));
    ASSERT_TRUE(ShowAndWait(&form));
    EXPECT_TRUE(SaveScreenshot(&form, QStringLiteral("projects-filelocator")));
}

} // namespace
