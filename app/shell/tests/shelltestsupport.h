/*
 * Gives each shell test a new ShellCore in surroundings it can inspect and throw away. SetUp
 * redirects the home variables into a temporary folder, opens a registry store, resets the dialog
 * service and links the hooks to the core; TearDown puts the process-wide parts back. A test
 * drives the core, then reads what came out from three places: the hooks' log, the quiet
 * presenter's records and the recording events object. The dialog service, the environment and the
 * class registrations are shared by the whole process, so a test that changes them affects later
 * ones unless they are restored.
 */
#pragma once
// What the shell tests share: the events, options and shared-list classes
// registered in process, a registry store and a home folder of the test's
// own, a fresh quiet presenter, and recording hooks (error file, error
// report, windows).

#include "shellcore.h"

#include "dialogservice.h"
#include "eventhelpers.h"
#include "ioptions.h"
#include "options.h"
#include "project/xmlcomponent.h"

#include "events/eventsserver.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/sametext.h"
#include "testsupport/scopedregistryfile.h"

#include "com/server.h"
#include "registry/registry.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tamzo::shelltest {

// The error file, the report sender and the main window, each writing what
// reaches it into one log.
class RecordingHooks final : public CommandLineErrors, public ErrorReport, public ShellWindows
{
public:
    // One list for all hooks, so a test can check the order between, say, an error line and a
    // progress step.
    QStringList log;
    QString caption = QStringLiteral("Ribbon");
    QString title = QStringLiteral("SQL Tamzo");
    // Clicks Cancel on the progress window while the messages run.
    bool cancelOnMessages = false;
    // Not owned. While it is null, cancelOnMessages has no effect.
    ShellCore *core = nullptr;

    void CommandLineError(const QString &Title, const QString &Text) override
    {
        log << QStringLiteral("CommandLineError(%1, %2)").arg(Title, Text);
    }
    void StartErrorReport(const ErrorReportRequest &Request) override
    {
        log << QStringLiteral("Report(%1, %2, %3)").arg(Request.Silent ? QStringLiteral("silent") : QStringLiteral("sent"), Request.Email,
                                                         Request.ErrorMsg);
    }
    QString CurrentCaption() override { return caption; }
    QString ApplicationTitle() override { return title; }
    void ProgressOpened(const ProgressState &) override { log << QStringLiteral("ProgressOpened"); }
    void ProgressChanged(const ProgressState &State) override
    {
        // A non-empty progress caption becomes the application title, so a later ApplicationTitle
        // call returns it; an empty one leaves the title alone.
        if (!State.Caption.isEmpty())
            title = State.Caption;
        log << QStringLiteral("ProgressChanged(%1, %2/%3)").arg(State.Caption).arg(State.BarPosition).arg(State.BarMax);
    }
    void ProgressClosed(const ProgressState &State) override
    {
        // Records the caption to restore without applying it: title keeps the last progress
        // caption.
        log << QStringLiteral("ProgressClosed(%1)").arg(State.CaptionToRestore);
    }
    void ShowProblemWindow(const QString &Message) override { log << QStringLiteral("Problem(%1)").arg(Message); }
    void RestoreCursor() override {}
    void ProcessMessages() override
    {
        // One click per request: the flag drops after the click, so later message rounds do not
        // cancel again.
        if (cancelOnMessages && core) {
            core->Progress.CancelClicked();
            cancelOnMessages = false;
        }
    }
    void CloseMainWindow() override { log << QStringLiteral("CloseMainWindow"); }
    void WarningBeep() override { log << QStringLiteral("Beep"); }
};

class ShellTest : public ::testing::Test
{
protected:
    // Runs once per suite, so a test that revokes one of these classes must register it again
    // itself.
    static void SetUpTestSuite()
    {
        registerSharedClassesInProcess();
        registerEventsClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // An unset variable is kept as nullopt, because qgetenv returns an empty array both for
        // unset and for set but empty.
        for (const char *name : {"HOME", "XDG_CONFIG_HOME"})
            m_savedEnv.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
        m_registry = std::make_unique<tamzo::testing::ScopedRegistryFile>();
        // The dialog service is a singleton and may still carry state from an earlier test.
        resetDialogs();
        recorder = tamzo::testing::RecordingEvents::create();
        hooks.core = &core;
    }

    void TearDown() override
    {
        resetDialogs();
        m_registry.reset();
        for (const auto &[name, value] : m_savedEnv) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    static void resetDialogs()
    {
        DialogService &dialogs = DialogService::instance();
        // Without a presenter of its own the service uses the quiet one, which is where tests read
        // their dialogs.
        dialogs.setPresenter(nullptr);
        // A core that reads an unattended command line switches this on for the whole process.
        dialogs.setUnattended(false);
        dialogs.quiet().clear();
        dialogs.quiet().TextSink = nullptr;
    }

    static QuietPresenter &quiet() { return DialogService::instance().quiet(); }

    // A new, initialised options object.
    static com::ComPtr<IOptions> newOptions()
    {
        com::ComPtr<IOptions> options = CoOptions::Create();
        // EXPECT rather than ASSERT, since ASSERT can only be used in functions returning void.
        EXPECT_TRUE(options->Initialise(nullptr));
        return options;
    }

    // The ErrorDetails calls the recording events object received.
    QStringList errorReports() const
    {
        QStringList reports;
        // One string per call, for example a message and -200 become "message @ -200".
        for (const auto &call : recorder->callsOf(EventsMember::ErrorDetails))
            reports << call.args.join(QStringLiteral(" @ "));
        return reports;
    }

    // The current user's registry, opened at `key` (created).
    static std::unique_ptr<platform::Registry> openKey(const QString &key)
    {
        auto reg = std::make_unique<platform::Registry>();
        EXPECT_TRUE(reg->openKey(key, true));
        return reg;
    }

    QString homePath() const { return m_home.path(); }

    ShellCore core;
    RecordingHooks hooks;
    // Null until SetUp. It receives nothing from the core until a test connects it, for example
    // through core.Events.
    com::ComPtr<tamzo::testing::RecordingEvents> recorder;

private:
    // Deleted with the fixture, after TearDown has already pointed the environment elsewhere.
    QTemporaryDir m_home;
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_savedEnv;
    std::unique_ptr<tamzo::testing::ScopedRegistryFile> m_registry;
};

} // namespace tamzo::shelltest
