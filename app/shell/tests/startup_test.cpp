/*
 * Exercises what the shell does between launch and its main window: checking that the required
 * classes are registered, reading switches from the registry and the command line, and stopping
 * when the options class cannot be created. Most tests prepare the registry store or the
 * arguments, call CheckModules or InitMain, and then compare the core's fields with the dialogs
 * the quiet presenter recorded. Unattended runs are checked through the error hook instead.
 * Writing the registration batch file is replaced by a counter, so tests can tell whether it was
 * asked for.
 */
#include "startupchecks.h"

#include "shelltestsupport.h"

#include "catalogue/catalogue.h"
#include "texthelpers.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tamzo;
using shelltest::ShellTest;

namespace {

class Startup : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Set on the fixture's core only; a test that builds its own ShellCore has to install the
        // counter there as well.
        core.WriteRegistrationBatch = [this] { ++batches; };
    }

    // Registers every start-up class in the registry store except `except`
    // (some are registered in process by the tests already).
    static void registerModulesExcept(const com::Guid &except)
    {
        platform::Registry reg(platform::RegRoot::ClassesRoot);
        for (const com::Guid &id : moduleClasses()) {
            // Passing a default com::Guid leaves nothing out, which is how the next test but one
            // registers the full list.
            if (id == except)
                continue;
            ASSERT_TRUE(reg.openKey("\\CLSID\\" + com::guidToString(id) + "\\InprocServer32", true));
            // The path goes into the key's unnamed value, where COM keeps the location of an
            // in-process server.
            reg.writeString(QString(), "/opt/sqltamzo/plugins/Server.so");
        }
    }

    int batches = 0;
};

TEST_F(Startup, TheClassListAndItsCheck)
{
    const auto classes = moduleClasses();
    // The size and three positions pin the list; index 12 is the thirteenth entry. Adding or
    // moving a class means updating these.
    ASSERT_EQ(classes.size(), 31u);
    EXPECT_EQ(classes.front(), catalogue::CLASS_TEvents);
    EXPECT_EQ(classes[12], catalogue::CLASS_SQLLoad);
    EXPECT_EQ(classes.back(), catalogue::CLASS_SQLDataCompareDisplay);

    // Starts with an entry in it to prove that ClassesRegistered empties the list first, even when
    // given no classes to check.
    TClassIdArray missing{catalogue::CLASS_SQLLoad};
    EXPECT_TRUE(ClassesRegistered({}, missing));
    EXPECT_TRUE(missing.isEmpty());
    const com::Guid two[] = {catalogue::CLASS_TEvents, catalogue::CLASS_SQLScripter};
    // Only CLASS_TEvents is registered in process here, so the other class is the one reported
    // missing.
    EXPECT_FALSE(ClassesRegistered(two, missing));
    EXPECT_EQ(missing, TClassIdArray{catalogue::CLASS_SQLScripter});

    QStringList list;
    EXPECT_EQ(IsModuleOk(catalogue::CLASS_TEvents, list), 0);
    // The result is the number of failures for that class, 0 or 1, and text is added only on
    // failure. After both calls the list therefore holds a single line, which ends in a space.
    EXPECT_EQ(IsModuleOk(catalogue::CLASS_SQLScripter, list), 1);
    EXPECT_EQ(list, QStringList{"Class " + com::guidToString(catalogue::CLASS_SQLScripter) + " "});
}

TEST_F(Startup, CheckModulesFindsAMissingClass)
{
    core.Events = com::ComPtr<IEvents>(recorder->asEvents());
    registerModulesExcept(com::Guid());
    EXPECT_EQ(core.CheckModules(), 0);
    EXPECT_TRUE(quiet().records().isEmpty());

    // Removes one class from a complete registration, so the count of 1 below can only come from
    // this class.
    platform::Registry(platform::RegRoot::ClassesRoot)
        .deleteKey("\\CLSID\\" + com::guidToString(catalogue::CLASS_SQLDisplay));
    EXPECT_EQ(core.CheckModules(), 1);
    // The line from IsModuleOk gets a line break appended, and the heading is set off by "##". The
    // " @ " comes from errorReports, which joins the message and the code -200.
    EXPECT_EQ(errorReports(), QStringList{"Installation Failure##Class " +
                                          com::guidToString(catalogue::CLASS_SQLDisplay) + " \r\n @ -200"});
    ASSERT_EQ(quiet().records().size(), 1);
    const DialogRequest &dialog = quiet().records()[0].Request;
    EXPECT_EQ(dialog.Title, "Installation Failure");
    EXPECT_EQ(dialog.Instruction,
              "Some required modules have not been registered or are no longer available in the registry.");
    // The 1 in this sentence is the number of missing classes. Only the start and end of the text
    // are checked, so wording in between can change freely.
    EXPECT_TRUE(dialog.Content.startsWith("Testing of the installed module base has failed and 1 modules have not "
                                          "been correctly installed. These modules are required for SQL Tamzo to "
                                          "operate correctly.\r\n\r\nA possible solution"));
    EXPECT_TRUE(dialog.Content.endsWith("using Run as Administrator.\r\n\r\nSQL Tamzo will now close."));
    EXPECT_EQ(dialog.CustomButtons,
              QStringList({"Manually Register - Create  Batch File now",
                           "Download the latest version of SQL Tamzo ready to reinstall",
                           "Do nothing and close SQL Tamzo"}));
    EXPECT_TRUE(dialog.CommandLinks);
    EXPECT_EQ(dialog.Icon, TaskDialogIcon::Information);
    // Custom buttons are numbered from 100 in list order, so 102 is the third, and an unanswered
    // dialog takes it.
    EXPECT_EQ(quiet().records()[0].Answer.Button, 102) << "unanswered: do nothing";
    EXPECT_EQ(batches, 0);

    // Picks the first button for the next dialog. CheckModules still returns 1 afterwards, as
    // asking for the batch file registers nothing by itself.
    quiet().queueAnswer(100);
    EXPECT_EQ(core.CheckModules(), 1);
    EXPECT_EQ(batches, 1) << "the first button writes the batch file";
}

TEST_F(Startup, CheckModulesUnattendedWritesTheErrorFile)
{
    registerModulesExcept(catalogue::CLASS_SQLScripter);
    const com::ComPtr<IEvents> events = CoTEvents::Create<IEvents>();
    // Connects a real events object instead of the recorder, so the error report has to come back
    // through the core to reach the hook.
    core.ConnectEvents(events.get());
    core.CommandLineErrorHook = &hooks;
    // The arguments are read before the check, so its question is answered
    // without a display.
    core.ReadCommandLine({"/srv/crm/stock.stp"});
    EXPECT_EQ(core.CheckModules(), 1);
    // The report arrives first, with an empty title, followed by the dialog that would have been
    // shown, with its title.
    ASSERT_EQ(hooks.log.size(), 2);
    EXPECT_EQ(hooks.log[0], "CommandLineError(, Installation Failure##Class " +
                                com::guidToString(catalogue::CLASS_SQLScripter) + " \r\n)");
    EXPECT_TRUE(hooks.log[1].startsWith("CommandLineError(Installation Failure, Some required modules"));
    EXPECT_EQ(batches, 0);
    // Disconnects while the events object is still alive: it is local to this test, whereas the
    // core lives until the fixture is destroyed.
    core.DisconnectEvents();
}

// One state of the options key before start-up, together with what InitMain must make of it.
struct RegistryRow
{
    const char *name;
    // Values under the options key before start-up: name, integer or text.
    std::vector<std::pair<QString, QVariant>> values;
    bool stopUpdateCheck, stopErrSend;
    // Empty when neither a website nor an update host is stored.
    QString location;
    // 443 unless a usable port comes with the host that was chosen.
    int port;
    bool alertSaveFormat;
};

TEST_F(Startup, InitMainReadsTheRegistrySwitches)
{
    // The two "No..." switches work by being present: 0 or an empty text still turns them on. A
    // port counts only alongside its host, so "host:4443" in UpdateHost gives 4443, but once
    // Website wins, the update host's port is dropped too and the result is 443.
    const RegistryRow rows[] = {
        {"nothing stored", {}, false, false, "", 443, false},
        {"NoUpdates 0 still blocks", {{"NoUpdates", 0}}, true, false, "", 443, false},
        {"NoErrReports as text", {{"NoErrReports", QString()}}, false, true, "", 443, false},
        {"website and port", {{"Website", "reports.example.test"}, {"Port", 8443}}, false, false,
         "reports.example.test", 8443, false},
        {"website without port keeps 443", {{"Website", "reports.example.test"}}, false, false,
         "reports.example.test", 443, false},
        {"an unreadable port keeps 443", {{"Website", "h"}, {"Port", "eighty"}}, false, false, "h", 443, false},
        {"a port without website counts for nothing", {{"Port", 80}}, false, false, "", 443, false},
        {"without website the update host takes the reports", {{"UpdateHost", "updates.example.test:4443"}}, false,
         false, "updates.example.test", 4443, false},
        {"website before the update host", {{"UpdateHost", "u.example.test:4443"}, {"Website", "r.example.test"}},
         false, false, "r.example.test", 443, false},
        {"save format just reset", {{"SaveFormat", 0}}, false, false, "", 443, true},
        {"save format settled", {{"SaveFormat", 1}, {"SaveFormatFix", 2}}, false, false, "", 443, false},
    };
    for (const RegistryRow &row : rows) {
        SCOPED_TRACE(row.name);
        // A store of its own for each row, so values written for one row cannot show up in the
        // next.
        tamzo::testing::ScopedRegistryFile registry;
        {
            // Held in an inner scope so the key object is gone before InitMain reads the store.
            const auto reg = openKey(ShellCore::OptionsKey);
            for (const auto &[name, value] : row.values) {
                // Integers are stored as integers and everything else as text, which is what lets
                // a row supply "eighty" as a port.
                if (value.typeId() == QMetaType::Int)
                    reg->writeInteger(name, value.toInt());
                else
                    reg->writeString(name, value.toString());
            }
        }
        // Built anew for each row, so no switch carries over from the row before.
        ShellCore shell;
        ASSERT_TRUE(shell.InitMain({}));
        EXPECT_EQ(shell.StopUpdateCheck, row.stopUpdateCheck);
        EXPECT_EQ(shell.StopErrSend, row.stopErrSend);
        EXPECT_EQ(shell.SendErrorLocation, row.location);
        EXPECT_EQ(shell.SendErrorPort, row.port);
        EXPECT_EQ(shell.AlertUserSaveFormat, row.alertSaveFormat);
        // WebSiteHost is wording for the user, so it falls back to a phrase when there is no host
        // to name.
        EXPECT_EQ(shell.WebSiteHost, row.location.isEmpty() ? QStringLiteral("the SQL Tamzo web site") : row.location);
        EXPECT_FALSE(shell.StopErrorHandler);
    }
}

TEST_F(Startup, InitMainReadsTheCommandLine)
{
    // The plain case, without arguments: an attended run with logging off, against which the runs
    // below are compared.
    ASSERT_TRUE(core.InitMain({}));
    EXPECT_FALSE(core.CommandLine);
    EXPECT_FALSE(DialogService::instance().unattended());
    EXPECT_EQ(core.Phrases.ConnectErrorTextList.size(), 16);
    EXPECT_EQ(core.Phrases.ConnectGlobalTextList.size(), 2);
    ASSERT_TRUE(core.GlobalOptions);
    const QString folder = core.GlobalOptions->GetColumnValue("projectlistlocation");
    EXPECT_FALSE(folder.isEmpty());
    // The project path is the options' folder with a closing separator, which the core guarantees
    // even if the stored folder lacks one.
    EXPECT_EQ(core.DefaultProjectPath, AddBackslash(folder));
    EXPECT_TRUE(core.DefaultProjectPath.endsWith('/'));
    EXPECT_FALSE(core.GlobalOptions->GetColumnBoolValue("logging"));
    EXPECT_EQ(batches, 0);

    ShellCore logged;
    // The logging switch alone does not make the run unattended, unlike a file argument.
    ASSERT_TRUE(logged.InitMain({"/l"}));
    EXPECT_FALSE(logged.CommandLine);
    EXPECT_TRUE(logged.LoggedMode);
    EXPECT_TRUE(logged.GlobalOptions->GetColumnBoolValue("logging"));
    // The log file is placed in the default project folder.
    EXPECT_EQ(logged.GlobalOptions->GeneralOptions()->LogFile(), AddBackslash(folder) + "SQLTamzoLog.txt");

    // "/CR" counts as a parameter of its own only.
    ShellCore unattended;
    // SetUp gave the counter to the fixture's core only. The expected counts below add up over
    // three InitMain calls on this same object.
    unattended.WriteRegistrationBatch = [this] { ++batches; };
    // The log path contains "/cr" as part of a longer parameter, so the counter must stay at 0.
    ASSERT_TRUE(unattended.InitMain({"/srv/crm/stock.stp", "/LOG:/srv/cr"}));
    EXPECT_TRUE(unattended.CommandLine);
    // The core changes the shared dialog service here, and TearDown's reset is what turns it back.
    EXPECT_TRUE(DialogService::instance().unattended());
    EXPECT_EQ(batches, 0);
    // Lower case works as well as upper case, and each InitMain call with the switch asks for the
    // batch file once more.
    ASSERT_TRUE(unattended.InitMain({"/srv/crm/stock.stp", "/cr"}));
    EXPECT_EQ(batches, 1);
    ASSERT_TRUE(unattended.InitMain({"/CR"}));
    EXPECT_EQ(batches, 2);
    EXPECT_TRUE(unattended.CommandLine) << "\"/CR\" first also makes an unattended run";
}

TEST_F(Startup, InitMainWithoutAnOptionsObject)
{
    // With the class revoked, creating the options object fails as it would on a broken
    // installation.
    com::revokeClassesInProcess(options::optionsClasses());
    // Set although this first run is attended: the single log line expected at the end shows that
    // this run wrote none.
    core.CommandLineErrorHook = &hooks;
    EXPECT_FALSE(core.InitMain({}));
    // InitMain reports failure both by returning false and through the exit code, and leaves
    // GlobalOptions null.
    EXPECT_EQ(core.ExitCode, 101);
    EXPECT_FALSE(core.GlobalOptions);
    ASSERT_EQ(quiet().records().size(), 1);
    const DialogRequest &dialog = quiet().records()[0].Request;
    EXPECT_EQ(dialog.Title, "SQL Tamzo Start-up");
    EXPECT_EQ(dialog.Instruction, "Installation Problem Found");
    EXPECT_EQ(dialog.Content, "A basic function is not available and the error is typical of a failed DLL "
                              "registration. Try re-installing SQL Tamzo to correct this problem.");
    EXPECT_TRUE(dialog.Details.startsWith("Options Failed - ")) << dialog.Details.toStdString();
    EXPECT_EQ(dialog.Icon, TaskDialogIcon::Error);

    // Unattended, the same question goes to the error file.
    ShellCore unattended;
    unattended.CommandLineErrorHook = &hooks;
    // A file argument is enough to make the run unattended.
    EXPECT_FALSE(unattended.InitMain({"nightly.stp"}));
    // Puts the classes back for later tests, since SetUpTestSuite does not run again within the
    // suite.
    com::registerClassesInProcess(options::optionsClasses());
    ASSERT_EQ(hooks.log.size(), 1);
    // The error file gets the dialog's title, then its instruction and content joined by a blank
    // line.
    EXPECT_TRUE(hooks.log[0].startsWith("CommandLineError(SQL Tamzo Start-up, Installation Problem Found\r\n\r\nA "
                                        "basic function"));
}

// Needs no fixture, as the addresses are passed in and not read from the machine.
TEST(StartupChecks, FirstNonLoopbackAddress)
{
    // List order decides: both loopback forms, IPv4 and IPv6, are skipped and the third entry wins
    // over the fourth.
    EXPECT_EQ(firstNonLoopbackAddress({QHostAddress("127.0.0.1"), QHostAddress("::1"), QHostAddress("192.168.7.20"),
                                       QHostAddress("10.0.0.1")}),
              "192.168.7.20");
    // With nothing but loopback addresses, or no addresses, the result is an empty string.
    EXPECT_EQ(firstNonLoopbackAddress({QHostAddress("127.0.0.1"), QHostAddress("::1")}), "");
    EXPECT_EQ(firstNonLoopbackAddress({}), "");
}

} // namespace
