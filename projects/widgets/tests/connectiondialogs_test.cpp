// The connection manager with its windows: CreateNewDatabase and
// RestoreDatabase open the real dialogs on the loader of the last
// connection test and hand back what they return.

#include "connectiondialogs.h"
#include "databasenameform.h"
#include "restorebackupform.h"

#include "dialogtestsupport.h"

using namespace tamzo;
using namespace tamzo::projects;
using namespace tamzo::projects::testing;
using namespace tamzo::testing;

namespace {

// Drives the manager against a recorded loader: whatever the real dialogs send ends up in load,
// where the tests read it after the manager's call has returned.
class ConnectionDialogsTest : public DatabaseDialogTest
{
protected:
    // The base SetUp has to run first, because it creates the loader that CreateLoader hands out.
    // The connection test comes last, since it needs the loader factory, the dialogs and the
    // events in place.
    void SetUp() override
    {
        DatabaseDialogTest::SetUp();
        // The lambda reads load when it is called and ignores the class number, so the manager and
        // the test look at the same object.
        manager.CreateLoader = [this](int) { return com::ComPtr<ILoad>(load); };
        UseDatabaseDialogs(manager);
        manager.Initialise(events->asEvents(), nullptr);
        int version = 0;
        QString error;
        ASSERT_TRUE(manager.TestConnection("SAMPLE", "sa", "", "", stSQLServer2005, 0, 0, version, error, false));
    }
    void TearDown() override
    {
        // The manager is shut down while load still exists; the base TearDown then drops the
        // fixture's reference.
        manager.ShutItDown();
        DatabaseDialogTest::TearDown();
    }
    TConnectionManager manager;
};

TEST_F(ConnectionDialogsTest, NewDatabaseThroughTheDialog)
{
    WhenShown([] {
        ASSERT_NE(fDatabaseName, nullptr);
        KeyClicks(nameControls(fDatabaseName).eName, QStringLiteral("WholesaleTest"));
        nameControls(fDatabaseName).bOk->click();
    });
    EXPECT_EQ(manager.CreateNewDatabase(sampleDatabases()), "WholesaleTest");
    EXPECT_EQ(load->executed, QStringList{"CREATE DATABASE [WholesaleTest]"});
    // Two connections are expected over the whole test, counting the one SetUp made.
    EXPECT_EQ(load->testedServers, (QStringList{"SAMPLE", "SAMPLE"}));
    EXPECT_EQ(manager.HeldLoader(), nullptr);
}

TEST_F(ConnectionDialogsTest, RestoreCancelledGivesNothing)
{
    QStringList offered;
    WhenShown([&] {
        ASSERT_NE(fRestoreBackup, nullptr);
        const auto form = restoreControls(fRestoreBackup);
        for (int i = 0; i < form.cbDatabase->count(); ++i)
            offered << form.cbDatabase->itemText(i);
        // Ends the modal loop; without it RestoreDatabase would not return.
        fRestoreBackup->reject();
    });
    EXPECT_EQ(manager.RestoreDatabase(sampleDatabases()), "");
    EXPECT_EQ(offered, QStringList(sampleDatabases()) << "<New Database>");
    EXPECT_EQ(load->executed, QStringList());
    EXPECT_EQ(manager.HeldLoader(), nullptr);
}

} // namespace
