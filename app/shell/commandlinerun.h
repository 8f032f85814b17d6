#pragma once
// The unattended run of a project named on the command line: the switches,
// the run log, the error file, loading the project and running it through
// the project runner, whose structure, error and e-mail handlers are here.
//
// CommandLineRun works on the shell core (flags, options, error text) and
// the comparison road (loaders and engine); it is the core's error file
// (CommandLineErrorHook) for as long as it lives, so the error policy and
// the quiet presenter write through it. The clock, the pauses, the message
// pump, the shutdown and the structure comparison of a project are
// replaceable for tests.
//
// Run log: text in the locale's character set (localetext.h), each line
// ended by CR LF, created anew per run, never shared with another run
// (openLog). Every line is written
// through to the file at once and checked: a log that cannot be written
// (a full disk) is an error of the run, with its block in the error file
// and its cause among the run's causes; the log is closed there, and a log
// left without a byte is removed. Error file "CommandLineErrors.txt":
// UTF-16 little-endian; only the run that creates it writes the byte-order
// mark. A block is added whole or not at all; one that cannot be added is
// among the run's causes (and so on stderr), as the error file names no
// cause then.
//
// Threading: main thread only.

#include "datacompareruns.h"
#include "localetext.h"
#include "runoutputs.h"
#include "shellhooks.h"
#include "unattendedreports.h"

#include "com/unknown.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tamzo {

class ComparisonRoad;
class ShellCore;
class TXMLExec;
struct ILoad;
struct TConnectionItem;
struct TData;
struct TStructureComparison;

// What the switches of an unattended run say. Only whole parameters count,
// never the program path (parameter 0): "/DR", "NOLOG" and "/NOLOG" in any
// case, and the prefixes "/LOG:" (the log folder) and "/LOGNAME:" (the log
// file's name); a later parameter overrides an earlier one.
struct CommandLineSwitches
{
    QString LogFolder; // trimmed, without a trailing delimiter; "" when it names no folder
    QString LogFolderSwitch; // the folder "/LOG:" named, also when it is missing ("" without the switch)
    QString LogName;   // the run log's whole file name; "" for the generated one
    bool DoLog = true;
    bool ConfirmSilentRun = false; // "/DR": ask before the silent run
};
CommandLineSwitches ReadCommandLineSwitches(const QStringList &Parameters);

// A date and time as the run log and the error file write it: the locale's
// short date and its long time (without a time zone).
QString CommandLineTimeText(const QDateTime &When);

// The block the error file gets for one error (see the class comment).
QString CommandLineErrorBlock(const QDateTime &When, const QString &Title, const QString &Text);

// A message in the system's markup ("caption**", "instruction##", content,
// "|details", "<br>") as the error file and the run log show it: the
// instruction, the content and the details as paragraphs, and, when Title
// is empty, the caption (else the instruction) as the title. A text
// without markup is kept as it is.
void RenderMessageMarkup(const QString &Title, const QString &Text, QString &RenderedTitle, QString &RenderedText);

class CommandLineRun final : public CommandLineErrors
{
public:
    // Connects the runner's structure, report, error and e-mail handlers and
    // becomes the core's error file.
    CommandLineRun(ShellCore &Core, ComparisonRoad &Road);
    ~CommandLineRun() override;
    CommandLineRun(const CommandLineRun &) = delete;
    CommandLineRun &operator=(const CommandLineRun &) = delete;

    // ---- Replaceable parts (real ones by default) ----
    std::function<QDateTime()> Now;
    std::function<void(int Milliseconds)> Sleep;
    std::function<void()> ProcessMessages;
    // The orderly end after the run (the start-up's ShutDownApplication);
    // unset: nothing.
    std::function<void()> ShutDownApplication;
    // "/DR" answered No: opens the main window with the project run in it
    // and runs it until it closes; answers false when no window can open
    // (unset: none can).
    std::function<bool(const QString &ProjectFile)> OpenInteractive;
    // The structure comparison of a project with both sides connected (the
    // road's ProcessStructureCompare).
    std::function<void(const TStructureComparison &StructureComparison, bool &Success)> CompareStructure;

    // The data comparison runs; the runner's data handler is their
    // unattended run, which compares the structure first through
    // xmlProjectCompareStructure when it must.
    DataCompareRuns DataRuns;

    // The program's parameters, the program path first.
    QStringList Parameters;

    // ---- The run ----
    // The whole unattended run; answers the exit code: 0 when the project
    // ran and no error block was written, else 1.
    int RunCommandLine();
    // Loads ProjectFile (of the core) and runs it; true when it loaded and
    // the runner answered success.
    bool LoadProject();
    // One line of the run log when the log is written, written through to
    // the file; a line that cannot be written ends the log (logFailed).
    void LogIt(const QString &Msg);
    // Appends a block to the error file and sets ErrorEncountered. Never
    // raises: a block that cannot be written is taken back whole and its
    // reason becomes a cause of the run (FailureCauses).
    void CommandLineError(const QString &Title, const QString &Text) override;
    // Where the error file lies: the project list folder (before the
    // options are read, the one they name or their default; never the
    // program's folder).
    QString ErrorFilePath() const;
    // The run log's file ("" before the run opened one).
    QString LogFileName() const { return m_logFileName; }
    // Error blocks written since the run began.
    int ErrorBlocks() const { return m_errorBlocks; }
    // Whether the error file holds every error block of the run (at least
    // one): only then is it named as where the details are.
    bool ErrorFileWritten() const { return m_errorBlocks > 0 && !m_errorFileFailed; }
    // One line per error block written since the run began: its title and
    // text (markup rendered) joined on one line.
    QStringList ErrorCauses() const { return m_errorCauses; }
    // Why the run failed, one line each, as its log's "Cause:" lines say
    // (the error blocks' when the run ended before the project ran), then
    // what the log's and the error file's own failures gave after that;
    // "" after a run without an error.
    QStringList FailureCauses() const;

    // ---- The runner's handlers ----
    void xmlProjectCompareStructure(TXMLExec *Sender, const TStructureComparison *StructureComparison,
                                    const TConnectionItem *ConA, const TConnectionItem *ConB, bool &Success);
    // One report of the project: its file name completed (a name without a
    // folder goes into the project list folder), the writer of its name
    // (unattendedreports.h) run when the comparison it needs was made.
    // Success is the writer's answer; it becomes false too when the
    // report's folder is missing, its comparison was not made, its Side is
    // not usable, its name is unknown or the handler raised, each with a
    // block in the error file. A report without a file name whose output
    // type is not "PRINTER" asks for nothing: Success stays as it was.
    void xmlProjectGenerateReport(TXMLExec *Sender, const TReport *Report, bool &Success);
    // The project's data part (DataCompareRuns::xmlProjectCompareData).
    void xmlProjectCompareData(TXMLExec *Sender, const TData *Data, const TConnectionItem *ConA,
                               const TConnectionItem *ConB, bool &Success);
    void xmlProjectError(TXMLExec *Sender, const QString &ErrorMsg);
    void xmlProjectSetupEmail(TXMLExec *Sender, QString &Subject, QString &Body, bool &Changes, bool &Script,
                              bool &Execute, bool &Errors);

private:
    // Opens the run log FileName and sets LogFileName. Never another
    // run's log: a generated name is made new only, a name another run
    // holds gets " (2)", " (3)" ... before its extension. A Named file
    // (the switch's) is overwritten when no run holds it.
    bool openLog(const QString &FileName, bool Named, QString &Error);
    // The lines that close the log of a run whose project loaded: what
    // was found, then "Compare Complete", or, when error blocks were
    // written, that the run failed and why.
    void logOutcome(bool Loaded);
    // The log's "Details:" line naming the error file, when it holds every
    // block of the run.
    void logDetails();
    // Why the run failed, one line each: with StepFailed the failed step's
    // own words first, then every error block's (never none); else the
    // blocks'.
    QStringList failureCauses(bool StepFailed) const;
    // Once the steps have run (before the e-mails, which may attach the
    // files): when the run failed, every script and report file the
    // project names that this run did not write is replaced, whole, by a
    // script without statements or a page saying that the run failed and
    // why (a report of another output type is removed). Once per run.
    void settleOutputs(bool Success);
    // Closes the log; a log without a byte is removed. False (Error set)
    // when closing it failed.
    bool closeLog(QString *Error = nullptr);
    // The log could not be written (Reason): it is closed, and the run
    // gets its block and cause. Only the first failure is told.
    void logFailed(const QString &Reason);
    // A cause that reaches the run's causes however far the run got.
    void addLateCause(const QString &Cause);
    QString firstParameter() const;
    // Connects one side; false (GlobalErrorBuffer set) when it cannot.
    bool connectSide(const TConnectionItem *Con, com::ComPtr<ILoad> &Load);
    // Writes the schema Load holds to the snapshot file FileName (the
    // project's SchemaA or SchemaB) and logs the file; false when it
    // cannot, with an error block and the run's cause naming the file's
    // absolute path and the reason (a missing folder said as not found).
    bool saveSideSnapshot(ILoad *Load, const QString &FileName);

    ShellCore &m_core;
    ComparisonRoad &m_road;
    UnattendedReports m_reports;
    CommandLineErrors *m_previousHook = nullptr;
    RunOutputs m_outputs;
    bool m_outputsSettled = true;
    // A step of the project failed (told before the e-mails).
    bool m_stepsFailed = false;
    std::unique_ptr<QFile> m_log;
    // The run log's character set, read from the locale at the first line.
    std::unique_ptr<LocaleTextEncoder> m_logText;
    QString m_logFileName;
    // What the note on a missing /LOG: folder says of where the log went
    // instead ("" when it says nothing of it).
    QString m_logPlace;
    int m_errorBlocks = 0;
    QStringList m_errorCauses;
    QStringList m_outcomeCauses;
    QStringList m_lateCauses;
    bool m_logFailed = false;
    bool m_errorFileFailed = false;
};

} // namespace tamzo
