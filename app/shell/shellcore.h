#pragma once
// The main program's core without its windows: the state the main window,
// the comparison road and the unattended run share, the event sink and the
// error policy it carries out, the progress state, the start-up checks and
// the exchange of options between a project and an options object.
//
// One ShellCore per program. The interactive program puts its main window
// behind the ShellWindows hook; the unattended run leaves that hook unset
// and points CommandLineErrorHook at its error file. Every question goes
// through DialogService; once the command line names a project to run, the
// service is unattended and the quiet presenter answers (and writes each
// question into the error file), so nothing waits for a user who is not
// there.
//
// Reports go through StoreErrorDetails to the events object (Events), whose
// ErrorDetails event comes back to this core's error policy through the
// sink; without an events object they are dropped, as everywhere.
//
// Threading: main thread only.

#include "errorpolicy.h"
#include "eventssink.h"
#include "progressstate.h"
#include "projecthandle.h"
#include "shellhooks.h"

#include "web/webservicesettings.h"

#include "com/unknown.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tamzo {

struct IEvents;
struct IOptions;
class TXMLComponent;
class TXMLExec;

class ShellCore
{
public:
    // The options key of the current user.
    static const QString OptionsKey; // "\Software\SQL Tamzo V4\Options"
    // Where the registry key is opened from the root (without the leading
    // backslash, as the start-up reads it).
    static const QString OptionsPath; // "Software\SQL Tamzo V4\Options"

    // The window state's defaults (every object empty, every flag false,
    // the report port 443, the phrase lists empty), the sink with its
    // handlers and the unattended project runner.
    ShellCore();
    // Disconnects the sink and lets go of the component objects.
    ~ShellCore();
    ShellCore(const ShellCore &) = delete;
    ShellCore &operator=(const ShellCore &) = delete;

    // ---- Hooks (not owned; null when the part is not there) ----
    CommandLineErrors *CommandLineErrorHook = nullptr;
    ErrorReport *ErrorReports = nullptr;
    ShellWindows *Windows = nullptr;
    // Writes the component registration batch file (the command-line
    // program's); called by the start-up check's first button and for the
    // "/CR" switch.
    std::function<void()> WriteRegistrationBatch;
    // One line of the unattended run's log (set by the command-line run
    // while it runs; unset: the line is dropped). Steps of the road name
    // the files they write and the warnings of their scripts through it.
    std::function<void(const QString &Line)> RunLog;

    // ---- Component objects ----
    com::ComPtr<IEvents> Events;
    com::ComPtr<IOptions> Options;       // the current project's options
    com::ComPtr<IOptions> GlobalOptions; // the program's options
    com::ComPtr<EventsSink> EventsLink;  // the sink on Events
    // The unattended project runner; its handlers are the command-line
    // run's and the data comparison's.
    std::unique_ptr<TXMLExec> XMLExec;
    ProjectHandle *Project = nullptr; // the project being compared (borrowed)
    ErrorPhraseLists Phrases;         // filled by InitMain

    // ---- Run flags and counters (set per comparison) ----
    bool DataCompared = false, ScriptCreated = false, ScriptExecuted = false, ErrorEncountered = false,
         ChangesFound = false, NothingDone = false, loading = false, FindFilterActive = false;
    int SchemaModifiedCount = 0, SchemaModifiedCountA = 0, SchemaModifiedCountB = 0, DataModifiedCount = 0,
        LastTablePage = 0, LastDataPage = 0;

    // ---- Window state kept without the window ----
    bool FirstActivate = false, HasDoneFormShow = false, ResizeInError = false, ImResizing = false,
         LockingWindow = false, ZoomActive = false, LargeFontsMode = false, ItsVista = false;
    int LastStruSplit = 0, LastDataSplit = 0, liPPI = 96;

    // ---- Update check and error report ----
    // Where the web service is (web/webservicesettings.h), read by InitMain;
    // nothing is set by default.
    WebServiceSettings WebService;
    QString Email, Comment, ErrorMsg, ReturnErrMessage;
    // The report's host and port: "Website" and "Port" under the options
    // key, else the update host and its port; empty (and 443) by default.
    // They never change while the program runs.
    QString SendErrorLocation;
    int SendErrorPort = 443;
    // No report is sent: set for the whole run by "NoErrReports", while a
    // report is posted, and for the rest of the run after a report could
    // not be built or posted because of an error.
    bool StopErrSend = false;
    bool StopErrorHandler = false; // unhandled errors are not shown
    QString IP;                    // the local address
    // The product's web site as the messages name it: the report host, or
    // "the SQL Tamzo web site" when none is set.
    QString WebSiteHost;
    // The program's file ("" before InitMain: this process's): the update
    // program lies beside it, and its date stands in for the last check.
    QString ProgramFile;
    // Starts a program without waiting for it; answers whether it started
    // (unset: QProcess::startDetached).
    std::function<bool(const QString &Program)> StartProgram;

    // ---- Start-up and command line ----
    QStringList Arguments; // the program's parameters (without its path)
    bool CommandLine = false;  // a project runs unattended
    bool LoggedMode = false;   // "/L": interactive with the data comparison log
    QString ProjectFile;       // the command-line run's project file
    QString DefaultProjectPath; // the project list folder, trailing delimiter
    // The project list folder, with its trailing delimiter: DefaultProjectPath
    // once InitMain read the options; before that (a start that fails
    // early) the folder the stored options name, else their default, "SQL
    // Tamzo" in the user's documents folder.
    QString ProjectListFolder() const;
    bool StopUpdateCheck = false, AlertUserSaveFormat = false, DoLog = false;
    int ExitCode = 0; // 101 when start-up could not create a basic object

    ProgressState Progress;

    // ---- Events ----
    // Keeps the events object and connects the sink to it; raises
    // com::ComError "Unable to connect ..." on failure (Events then stays
    // empty).
    void ConnectEvents(IEvents *EventsObject);
    // Disconnects the sink and lets go of the events object.
    void DisconnectEvents();

    // The error policy (errorpolicy.h) carried out: the error file in
    // command-line mode; otherwise reports, dialogs through DialogService,
    // the problem window and the main window's close through Windows.
    // Errors inside are swallowed.
    void ErrorDetails(const QString &Message, int ErrorCode);
    // Unhandled errors: ErrorDetails with code 0 unless StopErrorHandler.
    void ApplicationException(const QString &Message);
    // The data-script error prompt (100-103); on failure "Error in Data
    // Error: " + the failure (code 0) and 0.
    int DataError(const QString &DisplayName, const QString &Message);
    // The response dialog of a component (DialogService::ShowRespMsgDialog).
    int ShowRespMsgDialog(const QString &Title, const QString &Instruct, const QString &Content,
                          const QString &Footer, const QString &CheckBoxText, const QString &Reserved,
                          const QString &Btns, int Icon, int DisplayStyle);

    // The progress window (progressstate.h), drawn through Windows; nothing
    // in command-line mode or without windows.
    void ShowWaitWindow();
    bool UpdateWaitWindow(const QString &Processing, int Completed, int Count, int TotP);
    void CloseWaitWindow();
    void SetWaitCloseCaption();

    // Appends a block to the error file (CommandLineErrorHook); without the
    // hook the text goes to com::showPlainMessage().
    void CommandLineError(const QString &Title, const QString &Text);
    // A line of the run log through RunLog; nothing when it is unset, and
    // a failure to write it never fails the caller.
    void LogRunLine(const QString &Line);
    // A report the user is not asked about: ErrorMsg := Text, Email :=
    // Marker, Comment emptied, handed to ErrorReports marked silent.
    void SilentReport(const QString &Text, const QString &Marker);
    // The report the user sends from the problem window (ErrorMsg, Email,
    // Comment as the window left them).
    void SendErrorReport();
    // StoreErrorDetails with this core's events object.
    void StoreError(const QString &Msg, int Code);

    // ---- Start-up ----
    // Reads the parameters: a first parameter other than "/L" (any case)
    // makes an unattended run (CommandLine), "/L" the logged interactive
    // mode. An unattended run makes DialogService unattended and sends the
    // quiet presenter's texts to the error file. Called first, before any
    // question can be asked, and again by InitMain.
    void ReadCommandLine(const QStringList &Parameters);
    // Tests the 31 classes (moduleClasses); with any missing, a silent
    // report "Installation Failure##" + the list, then the "Installation
    // Failure" dialog, whose first button writes the registration batch
    // file. Answers the number missing; errors report "Error in Check
    // Modules: " (code -200).
    int CheckModules();
    // The registry switches, the command line, the local address, the
    // phrase lists, GlobalOptions (created, initialised, loaded), the
    // "SaveFormatFix" notice flag, DefaultProjectPath, the data comparison
    // log and "/CR". False when the options object cannot be created or
    // loaded: the "Installation Problem Found" dialog was shown and
    // ExitCode is 101. Errors of the registry and command-line steps reach
    // the caller (StopErrorHandler is set while they run).
    bool InitMain(const QStringList &Parameters);
    // IP := the first non-loopback address of this machine; errors report
    // "Error in GetAddr: " (code 0).
    void GetAddr();

    // ---- Update check ----
    // The user's update check (webupdate.h): asks the update service
    // whether newer files exist and offers to run the update program;
    // Silent shows nothing. True when an update is available.
    bool CheckForUpdates(IEvents *Events, IOptions *Options, bool Silent);

    // ---- Options of a project ----
    // Fills ProjectOptions from the document's options: the copy table
    // (projectOptionRows) with its guards and step numbers, the view
    // filters from the display filter string (or, when it is empty, from
    // the global options through CopyFilterOptions), and ADODriverID from
    // the global options (0 when that fails). Every failure is reported and
    // the load goes on with the next block.
    void LoadProjectOptions(IOptions *ProjectOptions, TXMLComponent *Document);
    // Writes Options back into the current project's document and saves it
    // to the document's file. Nothing without a current project, a document
    // or a file name; a failure reports "Cannot Update The Project##..."
    // (code -15).
    void WriteProjectOptions(IOptions *ProjectOptions);
    // Copies the view filters and RefreshAfterUpdate, SaveDirectory and
    // DisplayExtendedHelp from GlobalOptions into ProjectOptions.
    void CopyFilterOptions(IOptions *ProjectOptions);

private:
    void EventsSetup();
    void showProblem(const QString &Message);

    bool m_quietSinkSet = false;
};

} // namespace tamzo
