// The program's start-up without windows: the events object or the options
// failing, the component check over a plug-in folder that lacks a server,
// "/CR" and "/DR", the exit codes, and the registration list.

#include "commandlinetestsupport.h"

#include "dialogservice.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "com/errors.h"
#include "ioptions.h"
#include "registry/registry.h"
#include "testsupport/fulldisk.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>

using namespace tamzo;
using namespace tamzo::cmdtest;

namespace tamzo::cmdtest {

class StartupTest : public CommandLineTest
{
protected:
    void SetUp() override
    {
        CommandLineTest::SetUp();
        startup = std::make_unique<ProgramStartup>(core, *road, *run);
        startup->Sleep = [this](int ms) { calls << QStringLiteral("Sleep(%1)").arg(ms); };
        startup->ProcessMessages = [] {};
        // The program's servers, as an installation registers them.
        startup->RegisterPlugins = [] { com::registerPluginFolder(com::pluginFolder()); };
        run->ShutDownApplication = nullptr; // the start-up's own
        run->CompareStructure = [](const TStructureComparison &, bool &Success) { Success = true; };
        core.DefaultProjectPath.clear();
    }
    void TearDown() override
    {
        startup.reset();
        CommandLineTest::TearDown();
    }

    // The questions the quiet presenter answered, as "title: text".
    static QStringList questions() { return quiet().texts(); }

    // A plug-in folder holding every server but `left`.
    QString pluginsWithout(const QString &left)
    {
        const QString folder = path(QStringLiteral("plugins"));
        QDir().mkpath(folder);
        for (const QFileInfo &server : QDir(com::pluginFolder()).entryInfoList({QStringLiteral("*.so")}, QDir::Files))
            if (server.completeBaseName() != left)
                QFile::link(server.absoluteFilePath(), QDir(folder).filePath(server.fileName()));
        return folder;
    }

    std::unique_ptr<ProgramStartup> startup;
};

// Options classes that cannot be made: registered, but every creation fails.
void registerBrokenOptions()
{
    com::registerClassObject(catalogue::CLASS_Options,
                             com::makeClassFactory([]() -> com::ComPtr<com::IUnknown> { return {}; }));
}

} // namespace tamzo::cmdtest

TEST_F(StartupTest, AnUnattendedRunEndsWithTheRunsCodeAfterTheCloseSteps)
{
    const QString project = twoSidedProject();
    startup->Parameters = {"sqltamzo", project, "/LOG:" + logs};
    EXPECT_EQ(startup->Run(), 0);
    EXPECT_TRUE(questions().isEmpty()) << questions().join('\n').toStdString();
    EXPECT_EQ(calls, QStringList({"Sleep(1000)", "Sleep(2000)"}));
    EXPECT_FALSE(AppVersion.isEmpty());
    EXPECT_TRUE(DisplayAppVersion.startsWith(QStringLiteral("SQL Tamzo - ")));
    // The close let go of the loaders and the basic objects.
    EXPECT_FALSE(road->LoadA || road->LoadB);
    EXPECT_FALSE(core.Events || core.GlobalOptions || core.Options);
    EXPECT_TRUE(QFileInfo(run->LogFileName()).isFile());
    // The error file lies in the project list folder the options name.
    EXPECT_FALSE(core.DefaultProjectPath.isEmpty());
    EXPECT_TRUE(run->ErrorFilePath().startsWith(core.DefaultProjectPath));
}

TEST_F(StartupTest, BasicObjectsThatCannotBeMadeEndWith101)
{
    struct Case
    {
        const char *name;
        std::function<void(ProgramStartup &)> breakIt;
        QString content;
    };
    const Case cases[] = {
        {"events object",
         [](ProgramStartup &s) {
             s.CreateEvents = []() -> com::ComPtr<IEvents> {
                 throw com::ComError(com::RegDB_E_ClassNotReg, QStringLiteral("Class not registered"));
             };
         },
         "The critical event manager cannot be created"},
        {"options", [](ProgramStartup &) { registerBrokenOptions(); }, "Options Failed - "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool unattended : {false, true}) {
            quiet().clear();
            registerProgramClasses();
            startup = std::make_unique<ProgramStartup>(core, *road, *run);
            startup->ProcessMessages = [] {};
            startup->Sleep = [](int) {};
            startup->RegisterPlugins = [] { com::registerPluginFolder(com::pluginFolder()); };
            c.breakIt(*startup);
            startup->Parameters = unattended ? QStringList{"sqltamzo", "p.stp"} : QStringList{"sqltamzo"};
            EXPECT_EQ(startup->Run(), 101);
            ASSERT_EQ(quiet().records().size(), 1);
            const DialogRequest &asked = quiet().records().first().Request;
            EXPECT_EQ(asked.Title, "SQL Tamzo Start-up");
            EXPECT_EQ(asked.Instruction, "Installation Problem Found");
            EXPECT_TRUE((asked.Content + asked.Details).contains(c.content));
        }
    }
}

TEST_F(StartupTest, AFolderWithoutOneServerFailsTheCheck)
{
    const QString folder = pluginsWithout(QStringLiteral("MsSqlDisplay"));
    startup->RegisterPlugins = [folder] { com::registerPluginFolder(folder); };
    struct Case
    {
        const char *name;
        QStringList parameters;
        int exitCode;
    };
    const Case cases[] = {
        {"unattended", {"sqltamzo", "p.stp"}, 101},
        {"interactive", {"sqltamzo"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        quiet().clear();
        QFile::remove(run->ErrorFilePath());
        startup = std::make_unique<ProgramStartup>(core, *road, *run);
        startup->ProcessMessages = [] {};
        startup->Sleep = [](int) {};
        startup->RegisterPlugins = [folder] { com::registerPluginFolder(folder); };
        startup->Parameters = c.parameters;
        EXPECT_EQ(startup->Run(), c.exitCode);
        ASSERT_EQ(quiet().records().size(), 1);
        const DialogRequest &asked = quiet().records().first().Request;
        EXPECT_EQ(asked.Title, "Installation Failure");
        EXPECT_TRUE(asked.Content.contains(QStringLiteral("Testing of the installed module base has failed and 3 "
                                                          "modules have not been correctly installed.")));
        // Unattended, the silent report (its markup rendered: its
        // instruction the title) and the question reach the error file, in
        // the default project list folder of the test's own home as the
        // options are not read yet (never the program's folder, which the
        // test programs share).
        EXPECT_EQ(run->ErrorFilePath(), QDir::homePath() + QStringLiteral("/Documents/SQL Tamzo/CommandLineErrors.txt"));
        EXPECT_EQ(errorTitles(),
                  (c.exitCode == 101 ? QStringList{"Installation Failure", "Installation Failure"} : QStringList{}));
        EXPECT_FALSE(core.Events);
    }
    QFile::remove(run->ErrorFilePath());
}

// The desktop program whose settings stop being saved (the disk of the
// settings file fills while it runs): the first save that fails is said in
// one dialog naming the file and the system's reason; the saves that fail
// after it say nothing more.
TEST_F(StartupTest, SettingsThatCannotBeSavedAreSaidOnceInTheDesktopProgram)
{
    quiet().clear();
    startup->Parameters = {"sqltamzo"};
    int saves = 0;
    startup->RunInteractive = [&] {
        ASSERT_TRUE(core.GlobalOptions);
        const com::ComPtr<IGeneralOptions> general = core.GlobalOptions->GeneralOptions();
        const tamzo::testsupport::FileSizeLimit full(0);
        // An option changed and saved, as the update offer's Cancel saves
        // it, three times.
        for (; saves < 3; ++saves) {
            general->SetAutoUpdateCheck(saves % 2 == 0 ? com::WordFalse : com::WordTrue);
            core.GlobalOptions->SaveOptions(ShellCore::OptionsKey);
        }
    };
    EXPECT_EQ(startup->Run(), 0);
    EXPECT_EQ(saves, 3);
    QStringList said;
    for (const auto &record : quiet().records())
        said << record.Request.Instruction + u'|' + record.Request.Content;
    ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
    EXPECT_TRUE(said.first().startsWith(QStringLiteral("Settings Cannot Be Saved|Cannot write the registry file ") +
                                        platform::Registry::storeFile() + QStringLiteral(": File too large.")))
        << said.first().toStdString();
    EXPECT_EQ(quiet().records().first().Request.Icon, TaskDialogIcon::Warning);
    EXPECT_EQ(errorTitles(), QStringList{});
}

TEST_F(StartupTest, RegistrationListSavedForCR)
{
    const QString saved = path(QStringLiteral("RegTamzo.sh"));
    quiet().queueSaveFile(saved);
    startup->Parameters = {"sqltamzo", "/cr"};
    // The run then looks for a project called "/cr".
    EXPECT_EQ(startup->Run(), 1);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // A shell script: its header, then one registration for each server
    // of the program's plug-in folder, in name order.
    const QFileInfoList servers =
        QDir(com::pluginFolder()).entryInfoList({QStringLiteral("*.so")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(servers.isEmpty());
    ASSERT_EQ(lines.size(), 4 + servers.size()) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], "#!/bin/sh");
    const QRegularExpression registration(QStringLiteral("^'(.+)' --register '(.+)'$"));
    for (qsizetype i = 0; i < servers.size(); ++i) {
        const QRegularExpressionMatch match = registration.match(lines[4 + i]);
        ASSERT_TRUE(match.hasMatch()) << lines[4 + i].toStdString();
        EXPECT_TRUE(QFileInfo(match.captured(1)).fileName().contains(QStringLiteral("update")))
            << match.captured(1).toStdString();
        EXPECT_EQ(match.captured(2), servers[i].absoluteFilePath());
    }
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("regsvr32")));
    EXPECT_TRUE(QFileInfo(saved).permissions() & QFileDevice::ExeOwner);
    ASSERT_FALSE(quiet().records().isEmpty());
    EXPECT_EQ(quiet().records().first().Request.Question, DialogQuestion::SaveFile);
    EXPECT_EQ(quiet().records().first().Request.Title, "Create a registration script");
    EXPECT_EQ(errorTitles(), QStringList{"Project Load Error"});
}

// Every path of the list reaches the shell as one word, whatever it holds.
TEST_F(StartupTest, TheRegistrationListQuotesEveryPath)
{
    const QString plugins = path(QStringLiteral("it's plugins"));
    ASSERT_TRUE(QDir().mkpath(plugins));
    for (const char *name : {"Shared.so", "$HOME `x`.so", "readme.txt"}) {
        QFile file(QDir(plugins).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QStringList lines = ProgramStartup::RegistrationBatchLines(QStringLiteral("/opt/SQL Tamzo/up'date"), plugins);
    ASSERT_EQ(lines.size(), 6);
    const QString program = QStringLiteral("'/opt/SQL Tamzo/up'\\''date' --register '");
    const QString folder = QString(plugins).replace(QStringLiteral("'"), QStringLiteral("'\\''"));
    EXPECT_EQ(lines[4], program + folder + QStringLiteral("/$HOME `x`.so'"));
    EXPECT_EQ(lines[5], program + folder + QStringLiteral("/Shared.so'"));
}

TEST_F(StartupTest, ABatchFileThatCannotBeSavedIsReported)
{
    const QString target = path(QStringLiteral("no/such/folder/RegTamzo.bat"));
    quiet().queueSaveFile(target);
    startup->WriteRegistrationBatch();
    ASSERT_EQ(quiet().records().size(), 2);
    const DialogRequest &shown = quiet().records().at(1).Request;
    EXPECT_EQ(shown.Title, "Save failed");
    EXPECT_EQ(shown.Instruction, "Cannot save the registration script");
    EXPECT_EQ(shown.Content, "The registration script " + target + " cannot be saved into the location specified");
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(StartupTest, DRWithoutADisplayEndsWithAnErrorBlock)
{
    bool compared = false;
    run->CompareStructure = [&](const TStructureComparison &, bool &Success) { compared = Success = true; };
    startup->Parameters = {"sqltamzo", twoSidedProject(), "/DR", "/LOG:" + logs};
    EXPECT_EQ(startup->Run(), 1);
    EXPECT_FALSE(compared);
    EXPECT_TRUE(QDir(logs).entryList(QDir::Files).isEmpty());
    ASSERT_FALSE(quiet().records().isEmpty());
    const DialogRequest &asked = quiet().records().first().Request;
    EXPECT_EQ(asked.Question, DialogQuestion::YesNoBox);
    EXPECT_EQ(asked.Content, "Run this compare and script silently ?\r\nChoose No to automatically run this project "
                             "and display");
    EXPECT_EQ(quiet().records().first().Answer.Button, IdNo);
    EXPECT_TRUE(errorTitles().contains(QStringLiteral("Project Error")));
}

TEST_F(StartupTest, AnInteractiveStartWithoutItsWindowShutsDown)
{
    startup->Parameters = {"sqltamzo"};
    EXPECT_EQ(startup->Run(), 0);
    EXPECT_EQ(calls, QStringList{"Sleep(2000)"});
    EXPECT_FALSE(core.CommandLine);
    EXPECT_FALSE(core.Events);
}
