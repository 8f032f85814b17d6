#pragma once
// The run of the fix-script update windows ("Script Progress"): applies the
// fix script of every ticked, not yet fixed row of a name-fixing tool to
// the database of the tool's schema, one transaction per object.
//
// For each row of the order given (the tool's visible rows in display
// order) whose item is Selected and not Fixed, the scripter writes the
// object's fix script (which member by FixKind); a script of more than 2
// lines is run: its progress line goes to the log, its body is cut into
// batches by ScriptBatches (core/scriptbatches.h, the leading and closing
// sections never sent) and the batches are sent through ILoad::ExecuteQuery
// (error display off) inside one transaction of the loader. A failed
// begin, batch or commit rolls the object back, adds the three-line error
// block to Errors, logs the failure line (red) and leaves the item
// unfixed, so a later run tries it again; success logs the success line
// and marks the item Fixed. The run ends with the completion lines.
//
// A run asked for while one is in progress (the window activated again by
// a message closing during the run) does nothing.
//
// Main thread only. The log (RunLog) keeps the window responsive.

#include "runlog.h"

#include "com/unknown.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tamzo {

struct IEvents;
struct ISchema;
struct ILoad;
struct IOptions;
struct IScripter;
struct IToolList;
struct IToolListItem;

namespace dialogs {

// Which tool's fix scripts a run applies.
enum class FixKind { QualifyName, StarView, IncorrectName };

// The scripter's fix script of Item (a schema object) for Kind, made for
// the database shown as DisplayName; Schema is the schema handed to the
// incorrect-name script. False when the scripter reports failure.
bool CreateFixScript(IScripter *Scripter, FixKind Kind, const QString &DisplayName, ISchema *Schema,
                     com::IDispatch *Item, QString &Script, int &Lines, int &Start);

class FixScriptRun
{
public:
    struct Setup
    {
        IEvents *Events = nullptr;
        IOptions *Options = nullptr;
        ILoad *Load = nullptr; // its connection open while the window shows
        IScripter *Scripter = nullptr;
        IToolList *Items = nullptr;
        FixKind Kind = FixKind::QualifyName;
        QString DisplayName; // the completion line's database
        RunLog *Log = nullptr;
    };

    explicit FixScriptRun(const Setup &Values);
    FixScriptRun(const FixScriptRun &) = delete;
    FixScriptRun &operator=(const FixScriptRun &) = delete;

    // The walk over Order (item indexes of the rows in display order). False
    // when refused because a run is in progress.
    bool Run(const QList<int> &Order);
    bool Running() const { return m_running; }

    // Script, Start and Lines of Item's object; false (Script empty) when
    // the scripter fails or raises.
    bool LoadScript(IToolListItem *Item);
    // Logs the object and runs Script; true when it ran without error.
    bool ExecuteScript();
    // Sends Script's body in one transaction; true on success.
    bool ProcessScript();

    const QStringList &Script() const { return m_script; }
    int Start() const { return m_start; }
    int Lines() const { return m_lines; }
    const QStringList &Errors() const { return m_errors; }
    // The 1-based numbers of the log lines that report a failure.
    const QList<int> &ErrorLines() const { return m_errorLines; }
    int LogLineCount() const { return m_logCount; }
    // "   *** Script Completed For " + DisplayName + " ***".
    QString CompletionLine() const;
    // How log line Number (1-based) with Text is drawn.
    LogColour LineColour(int Number, const QString &Text) const;

    // What closing does: when Errors holds lines, writes them as
    // "Tamzo.txt" in the project list folder (the home folder when that
    // option is empty) and hands the file to the desktop. Answers the file
    // written, else empty; a list that cannot be written is said so, with
    // the system's reason, and an earlier file stays as it was.
    QString SaveErrors();

private:
    void addLog(const QString &Text);
    QString tailText(int FromEnd, int Skip) const;

    com::ComPtr<IEvents> m_events;
    com::ComPtr<IOptions> m_options;
    com::ComPtr<ILoad> m_load;
    com::ComPtr<IScripter> m_scripter;
    com::ComPtr<IToolList> m_items;
    FixKind m_kind;
    QString m_displayName;
    RunLog *m_log;

    QStringList m_script;
    int m_start = -1;
    int m_lines = 0;
    QStringList m_errors;
    QList<int> m_errorLines;
    int m_logCount = 0;
    bool m_running = false;
};

} // namespace dialogs
} // namespace tamzo
