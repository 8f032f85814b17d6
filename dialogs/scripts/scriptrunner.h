#pragma once
// The structure script runner: applies the script items of one side of a
// structure comparison to that side's database, object by object, through
// the side's loader.
//
// For each item the runner asks the side's scripter for the object's
// script (objectscripts.h), cuts it into batches and sends them one by
// one through ILoad::ExecuteQuery. The script's own transaction and
// error-check lines give way to the loader's transaction; full-text index
// sections run outside it; every table's foreign-key section waits for a
// second pass, after all objects exist. Errors go to an error list
// (Errors), summarised at the end of an interactive run.
//
// Object scripts, as the scripters write them (S: the first line holding
// "** Script Begin **", else 0; N: the line count):
//   transactional form: S+1 "BEGIN TRANSACTION", S+6 the progress PRINT
//     line, statements from S+8, a closing block of 14 lines in which
//     N-7 is the success PRINT and N-3 the failure PRINT;
//   plain form (any other line at S+1): S+1 the progress PRINT, S+2 "GO",
//     statements from S+3, N-2 the success PRINT, N-1 "GO".
// The control lines (batch ends, guards, renames, section markers) are
// ScriptLines' (core/scriptlines.h), shared with the fix scripts'
// ScriptBatches: only outside the definition's range [Start, Start +
// Lines) and outside literals, quoted names and block comments. A script
// that ends inside a literal or comment fails its object before anything
// is sent; lines left in a batch at a section's end that hold a statement
// fail the object ("statement not ended by GO"); an item whose script
// cannot be made is an error of the run ("Failed to script").
//
// Statuses (IScriptItem::UpdateStatus): usExecute still to run,
// usExecuteKeys object run and foreign keys still to add, usCompleted
// done (skipped by later runs).
//
// Entry points: the run window drives a ScriptRunner with Run() over its
// visible rows; the unattended run calls ExecuteUpdateScript().
//
// Main thread only; a run keeps the window alive through RunLog.

#include "objectscripts.h"
#include "runlog.h"

#include "scriptlines.h"
#include "tamzoconstants.h"

#include "com/unknown.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tamzo {

struct IDisplayList;
struct IEvents;
struct ILoad;
struct IOptions;
struct IScriptItem;

namespace dialogs {

// The two error causes the summary explains.
enum TScriptErrorType { setMissing, setFK };

class ScriptRunner
{
public:
    struct Setup
    {
        IEvents *Events = nullptr;
        IOptions *Options = nullptr;
        ILoad *Load = nullptr;       // its connection open for the whole run
        IScripter *Scripter = nullptr;
        ISchemaCompare *SchemaCompare = nullptr;
        IDisplayList *Items = nullptr; // IScriptItem entries
        int ServerVersion = sv10;    // a TServerVersion: sv9, sv10, else taken as SQL Server 2000
        QString DisplayName;
        bool CommandLine = false;
        RunLog *Log = nullptr;       // none: nothing is logged
    };

    explicit ScriptRunner(const Setup &Values);
    ScriptRunner(const ScriptRunner &) = delete;
    ScriptRunner &operator=(const ScriptRunner &) = delete;

    // The TServerVersion of Load's schema; raises com::ComError when the
    // loader has none.
    static int ServerVersionOf(ILoad *Load);
    // The set-up of a run over Items on Load's database, its server version
    // read from the loader (raises as ServerVersionOf does).
    static Setup SetupOf(IEvents *Events, IOptions *Options, ILoad *Load, IScripter *Scripter,
                         ISchemaCompare *SchemaCompare, IDisplayList *Items, const QString &DisplayName);

    // ---- state ----
    IEvents *Events() const { return m_events.get(); }
    IOptions *Options() const { return m_options.get(); }
    ILoad *Load() const { return m_load.get(); }
    IScripter *Scripter() const { return m_scripter.get(); }
    ISchemaCompare *SchemaCompare() const { return m_schemaCompare.get(); }
    IDisplayList *items() const { return m_items.get(); }
    int ServerVersion() const { return m_serverVersion; }
    const QString &DisplayName() const { return m_displayName; }
    bool CommandLine() const { return m_commandLine; }
    // The lines of the object script being run.
    const QStringList &Script() const { return m_script; }
    const QStringList &Errors() const { return m_errors; }
    int ErrorNum() const { return m_errorNum; }
    bool ScriptActive() const { return m_scriptActive; }
    // The definition's range in Script (-1 and 0 for none).
    int Start() const { return m_start; }
    int Lines() const { return m_lineCount; }

    // ---- the run ----
    // The interactive run over the items at Order (the window's visible
    // rows, in tree order): both passes, then the summary in the log.
    // Refused (false) while a run is active, so a run started again from
    // inside the log does nothing. True when no error was recorded.
    bool Run(const QList<int> &Order);
    // The unattended run: both passes over every item, no summary. True
    // when no error was recorded.
    bool ExecuteScriptsCLV();
    // The first pass: object scripts and diagram copies.
    void FirstPass(const QList<int> &Order);
    // The second pass: the tables' foreign keys.
    void SecondPass(const QList<int> &Order);
    // True when no error was recorded.
    bool NoErrors() const;

    // ---- one object ----
    // S, the header line: the first line holding "** Script Begin **", or 0.
    int WhereIsStart() const;
    // Script, Start and Lines of Item from the scripter; false (an error of
    // the run) when there is none.
    bool LoadScript(IScriptItem *Item);
    // Runs Script in its form; false when the object failed.
    bool ExecuteScript(IScriptItem *Item);
    // The transactional form's object part.
    bool ProcessScript();
    // The plain form's statements; Verb ("add", "update", "delete") and
    // Name make its failure text.
    bool ProcessScriptAlt(const QString &Verb, const QString &Name);
    // The foreign-key section of a table script (true when it has none).
    bool ExecuteFKScript(IScriptItem *Item);
    bool ProcessFKScript();

    // ---- the summary ----
    // The lines after the second pass of an interactive run.
    QStringList SummaryLines() const;
    // Whether an entry of the error list shows the cause: "Invalid object
    // name" (setMissing) or "ALTER TABLE statement conflicted with the
    // FOREIGN KEY constraint" (setFK), letter case counted.
    bool HasErrorType(TScriptErrorType Type) const;

private:
    struct Batch
    {
        QList<int> lines;       // indexes into Script
        bool sendAfter = false; // a rename waits for the line that ends its statement
    };

    QString line(int Index) const;
    void addLog(const QString &Text);
    void append(Batch &Into, int Index) const;
    void send(Batch &Pending);
    // Raises the batch failure "statement not ended by GO" when Left
    // holds a statement (lines other than Allowed, blanks and comments).
    void requireEnded(const Batch &Left, QLatin1StringView Allowed = {}) const;
    // Runs a full-text section from the tenth line after Marker to its end
    // marker (or N-14); answers the index it stopped at.
    int fullTextSection(int Marker, ScriptLineKind EndKind, Batch &Pending);
    int DropFullTextColumns(int Index, Batch &Pending);
    void beginTransaction();
    void commitTransaction();
    // Counts an error and adds its entry.
    void recordError(const QString &Failure, const QString &Message);
    void failedToScript(const QString &Name);
    com::ComPtr<IScriptItem> itemAt(int Index) const;
    // The failure text of the transactional form (line N-3 stripped).
    QString failureText() const;

    com::ComPtr<IEvents> m_events;
    com::ComPtr<IOptions> m_options;
    com::ComPtr<ILoad> m_load;
    com::ComPtr<IScripter> m_scripter;
    com::ComPtr<ISchemaCompare> m_schemaCompare;
    com::ComPtr<IDisplayList> m_items;
    int m_serverVersion;
    QString m_displayName;
    bool m_commandLine;
    RunLog *m_log;

    QStringList m_script;
    ScriptLines m_lines;
    QStringList m_errors;
    int m_errorNum = 0;
    bool m_scriptActive = false;
    bool m_inTransaction = false;
    int m_start = -1;
    int m_lineCount = 0;
};

// The unattended run of a side's structure scripts: opens Load's
// connection (nothing is run when it cannot be opened), runs both passes
// over every item of Items, closes the connection. True when the run
// recorded no error; false after errors (their list, joined by CR LF, then
// in GlobalErrorBuffer), when the connection could not be opened, or after
// an unexpected failure (reported as "Error occurred while executing
// script from command line: " + its message). DatabaseName is not read.
bool ExecuteUpdateScript(IEvents *Events, IOptions *Options, ILoad *Load, const QString &DatabaseName,
                         const QString &DisplayName, IDisplayList *Items, IScripter *Scripter,
                         ISchemaCompare *SchemaCompare);

} // namespace dialogs
} // namespace tamzo
