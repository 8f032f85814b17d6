// The program sqltamzo: the interactive comparison program, or, started
// with a project file, the unattended run of that project.

#include "commandlinerun.h"
#include "compareresults.h"
#include "datacompareresults.h"
#include "datarunview.h"
#include "comparisonroad.h"
#include "errorreporter.h"
#include "mainwindow.h"
#include "programdialogs.h"
#include "programstartup.h"
#include "runtimefolder.h"
#include "shellcore.h"
#include "shellforms.h"
#include "tamzoapplication.h"

#include "dialogservice.h"
#include "widgetpresenter.h"

#include "com/errors.h"
#include "environment.h"
#include "files/savefile.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

// Started with a project (a first parameter other than "/L").
bool startedWithProject(int argc, char **argv)
{
    return argc > 1 && QString::fromLocal8Bit(argv[1]).toUpper() != QLatin1String("/L");
}

// Whether the session names a display (X or Wayland).
bool displayNamed()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Whether the desktop program can open a window: a display is named, or
// the platform chosen needs none (offscreen, minimal, vnc ...).
bool displayReachable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true;
    return displayNamed();
}

// Every line the program writes on stderr begins with its name: Qt's
// warnings and the program's own through qWarning too.
void prefixedMessage(QtMsgType, const QMessageLogContext &, const QString &Text)
{
    for (const QString &line : Text.split(u'\n'))
        std::fprintf(stderr, "sqltamzo: %s\n", line.toLocal8Bit().constData());
}

const char NoDisplayText[] =
    "SQL Tamzo: the desktop program needs a display, and none is set (DISPLAY and WAYLAND_DISPLAY are empty).\n"
    "To run a saved project unattended, without a display, name its file:\n"
    "    sqltamzo PROJECT.stp [/LOG:folder] [/LOGNAME:name] [NOLOG]\n"
    "(sqltamzo --help lists every switch.)\n";

const char UsageText[] =
    "Usage: sqltamzo                         start the desktop program\n"
    "       sqltamzo /L                      start it with the data comparison log on\n"
    "       sqltamzo PROJECT.stp [SWITCH...] run a saved project unattended, then end\n"
    "\n"
    "Switches of an unattended run, each a parameter of its own, in any case:\n"
    "  /LOG:folder     where the run log \"CmdLog yymmdd-hhmmss.txt\" goes (the project\n"
    "                  list folder when missing)\n"
    "  /LOGNAME:name   the run log's file name, overwritten at each run\n"
    "  NOLOG, /NOLOG   no run log\n"
    "  /DR             ask before the silent run (without a display: No, and the run ends)\n"
    "  /CR             offer to save the component registration list (RegTamzo.sh)\n"
    "\n"
    "  -h, --help      print this text\n"
    "  --version       print the program's version\n"
    "\n"
    "Exit codes: 0 the project ran without an error, 1 it did not (each cause is\n"
    "printed on stderr), 101 a component server or the options are missing.\n"
    "Errors are appended to CommandLineErrors.txt (UTF-16) in the project list folder.\n";

// What the program says of itself when asked (-h, --help, --version as
// the only parameter): printed on stdout; false for anything else.
bool answeredQuestion(int argc, char **argv)
{
    if (argc != 2)
        return false;
    const QByteArray parameter(argv[1]);
    if (parameter == "-h" || parameter == "--help") {
        std::fputs(UsageText, stdout);
        return true;
    }
    if (parameter == "--version") {
        // The version the build wrote into this program.
        const auto info = tamzo::GetFileInfo(QStringLiteral("/proc/self/exe"));
        const QString version = tamzo::FileInformation(info.get(), QStringLiteral("ProductVersion"));
        std::fprintf(stdout, "sqltamzo (SQL Tamzo) %s\n",
                     version.isEmpty() ? "(no version recorded)" : version.toLocal8Bit().constData());
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // A file size limit makes a write fail, said and cleaned up after, not
    // the program end half-way through a file.
    tamzo::ReportFileSizeLimitAsError();
    qInstallMessageHandler(prefixedMessage);
    if (answeredQuestion(argc, argv))
        return 0;

    // The desktop program without a display: said plainly, before Qt tries
    // to open one and aborts.
    if (!startedWithProject(argc, argv) && !displayReachable()) {
        std::fputs(NoDisplayText, stderr);
        return 1;
    }

    // A project run on a machine without a display still paints its report
    // outputs: offscreen, decided before the application exists.
    if (startedWithProject(argc, argv) && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !displayNamed())
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Qt's runtime files go to a private folder of the user's when no
    // session set one (cron, ssh).
    tamzo::EnsurePrivateRuntimeFolder();
    tamzo::TamzoApplication app(argc, argv);
    // The name only, not a display name: Qt would add a display name to
    // every window title that does not end with it, and the main window's
    // caption already begins with the program's name.
    QApplication::setApplicationName(QStringLiteral("SQL Tamzo"));

    // Questions reach a user only where windows can show them.
    const QString platform = QGuiApplication::platformName();
    const bool windows = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    tamzo::DialogService &dialogs = tamzo::DialogService::instance();
    if (windows)
        dialogs.setPresenter(std::make_shared<tamzo::WidgetPresenter>());
    tamzo::com::setMessageSink([](const QString &Text) {
        tamzo::DialogService::instance().ShowPlainBox(QStringLiteral("SQL Tamzo"), Text);
    });

    int exitCode = 0;
    {
        tamzo::ProgramDialogs boundDialogs;
        tamzo::ShellCore core;
        tamzo::ComparisonRoad road(core);
        tamzo::CommandLineRun run(core, road);
        tamzo::ProgramStartup startup(core, road, run);
        startup.Parameters = QCoreApplication::arguments();

        // The interactive program: its main window, the error report the
        // user sends from the problem window, and unhandled errors through
        // the error handling of the shell.
        std::unique_ptr<tamzo::ErrorReporter> reporter;
        tamzo::dataresults::DataSummaryViews resultViews;
        std::unique_ptr<tamzo::TfCompare> window;
        // The data comparison runs' side of the window; let go before it.
        std::unique_ptr<tamzo::WindowDataRuns> dataRuns;
        const auto openWindow = [&] {
            reporter = std::make_unique<tamzo::ErrorReporter>(core);
            core.ErrorReports = reporter.get();
            window = std::make_unique<tamzo::TfCompare>(core, road);
            // The structure results in the main window's panels.
            window->SetResultViews(&resultViews);
            tamzo::results::SetResultsMainWindow(window.get());
            tamzo::dataresults::BindDataSummaryHost(window.get());
            dataRuns = std::make_unique<tamzo::WindowDataRuns>(*window, run.DataRuns);
            // The name-fixing windows belong to the main window.
            tamzo::bindNameFixWindows(&boundDialogs, window.get());
            // Closing the window takes the program's close steps.
            window->CloseQuerySteps = [&startup] { startup.FormCloseQuery(); };
            window->CloseSteps = [&startup] { startup.FormClose(); };
            app.OnException = [&core](const QString &Message) { core.ApplicationException(Message); };
        };
        if (!startedWithProject(argc, argv)) {
            // Made before the start-up steps, which may leave notices for
            // its first show.
            openWindow();
            startup.RunInteractive = [&] {
                window->StartInteractive(QString(), [&] { return tamzo::AskAutoUpdate(window.get()); });
                QApplication::exec();
            };
        } else if (windows) {
            // The silent run declined: the program becomes interactive with
            // the project found and run in its window.
            run.OpenInteractive = [&](const QString &ProjectFile) {
                core.ReadCommandLine({});
                // A notice the start-up left survives the window's making.
                const bool alert = core.AlertUserSaveFormat;
                openWindow();
                core.AlertUserSaveFormat = alert;
                window->StartInteractive(ProjectFile, {});
                QApplication::exec();
                return true;
            };
        }
        exitCode = startup.Run();
        // An unattended run that failed says why on stderr too, one line
        // per cause, wherever it was started from.
        if (core.CommandLine && exitCode != 0) {
            for (const QString &cause : run.FailureCauses())
                std::fprintf(stderr, "sqltamzo: %s\n", cause.toLocal8Bit().constData());
            // The error file, only when it holds what the lines above say.
            if (run.ErrorFileWritten())
                std::fprintf(stderr, "sqltamzo: details: %s\n",
                             QDir::toNativeSeparators(run.ErrorFilePath()).toLocal8Bit().constData());
        }
        dataRuns.reset();
        app.OnException = nullptr;
        core.ErrorReports = nullptr;
    }
    tamzo::com::setMessageSink({});
    dialogs.setPresenter(nullptr);
    return exitCode;
}
