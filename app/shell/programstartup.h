#pragma once
// The program's start-up and its end without windows: the order in which
// the program sets itself up (events object and sink, the plug-in folder
// registered, the component check, the options, then the unattended run
// or the interactive program), the bounded wait for the worker threads,
// the orderly shutdown with the main window's close steps that need no
// window, and the component registration list the user may save.
//
// Exit codes: 101 when a basic object cannot be made (the events object,
// the options) and, in an unattended run, when the component check fails;
// an unattended run answers the run's own code (0 or 1, see
// CommandLineRun) and 1 when start-up breaks; an interactive start 0.
//
// The pauses, the message pump, the worker threads' state, the events
// object's creation, the plug-in registration and the interactive program
// are replaceable for tests. Every message goes through DialogService.
//
// Threading: main thread only.

#include "com/unknown.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tamzo {

class ComparisonRoad;
class CommandLineRun;
class ShellCore;
struct IEvents;

class ProgramStartup
{
public:
    ProgramStartup(ShellCore &Core, ComparisonRoad &Road, CommandLineRun &Run);
    ~ProgramStartup();
    ProgramStartup(const ProgramStartup &) = delete;
    ProgramStartup &operator=(const ProgramStartup &) = delete;

    // ---- Replaceable parts (real ones by default) ----
    std::function<void(int Milliseconds)> Sleep;
    std::function<void()> ProcessMessages;
    // True once the update check and error report threads have stopped.
    std::function<bool()> WorkersStopped;
    // The events object (CoTEvents by default); raises when it cannot be
    // made.
    std::function<com::ComPtr<IEvents>()> CreateEvents;
    // Registers the servers of the plug-in folder (com::registerPluginFolder
    // on com::pluginFolder() by default).
    std::function<void()> RegisterPlugins;
    // The interactive program: update offer, splash, project manager and
    // the message loop until the main window closes. Unset: the start ends
    // through ShutDownApplication.
    std::function<void()> RunInteractive;

    // The program's parameters, the program path first.
    QStringList Parameters;

    // The start-up sequence; answers the exit code. From here on settings
    // that cannot be saved (the registry store's file cannot be written)
    // are said once, through SettingsNotSaved.
    int Run();

    // Says that the settings cannot be saved (Text: the store's words,
    // with its file and the system's reason): a block of the error file in
    // an unattended run, so that a start that then fails names this cause
    // first; else a line on stderr and the "Settings Cannot Be Saved"
    // dialog. Called on another thread, it is said on the main thread.
    void SettingsNotSaved(const QString &Text);

    // The events object made and the sink connected, the version texts set;
    // false after the "Installation Problem Found" dialog.
    bool LoadAddInModules();

    // The orderly end of every exit that does not go through the
    // interactive message loop: after the closing pause the main window's
    // close runs (FormCloseQuery, FormClose).
    void ShutDownApplication();
    // The close steps that need no window, in the order the main window
    // takes them; each catches its own errors ("Error in Form Close Query:
    // ", "Error in Closing form: ", code -200).
    void FormCloseQuery();
    void FormClose();

    // The component registration list ("RegTamzo.sh"): a shell script
    // whose every line after its header has UpdateProgram register one
    // server of PluginFolder again ("--register" and the server's file,
    // each quoted for the shell), the servers in name order.
    static QStringList RegistrationBatchLines(const QString &UpdateProgram, const QString &PluginFolder);
    // Offers to save the list (the save chooser) as an executable script
    // for the program's plug-in folder; nothing runs it. A save failure
    // shows the "Save failed" dialog.
    void WriteRegistrationBatch();

private:
    ShellCore &m_core;
    ComparisonRoad &m_road;
    CommandLineRun &m_run;
    bool m_closed = false;
    bool m_noticeSet = false;
    std::function<void(const QString &)> m_previousNotice;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0); // for a notice queued from another thread
};

} // namespace tamzo
