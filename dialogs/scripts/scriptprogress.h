#pragma once
// The script progress window: runs one side's structure scripts with the
// script runner (scriptrunner.h) and shows its log.
//
//   ShowScriptProgress(owner, events, options, load, database, display,
//                      visibleRows, items, scripter, schemaCompare);
//
// The side's connection is opened before the window shows (nothing runs
// and no window shows when it cannot be opened) and closed after it has
// closed. The run starts when the window is first activated; a later
// activation starts nothing. While it runs the button is disabled; at the
// end it reads "&Close". Closing the window after a run with errors saves
// the error list as "Tamzo.txt" in the project list folder and opens it
// with the desktop's text editor (through the dialog service).
//
// The log: fixed-pitch 12-pixel text without a gutter, comment lines
// green, the runner's line colours (LogLineColour) in red and blue.
//
// Main thread only.

#include "runlog.h"
#include "scriptrunner.h"

#include <QDialog>
#include <QList>

#include <memory>

class QsciScintilla;

namespace tamzo {

class TComponentSizeStorage;
class TImgButton;
struct ILoad;

namespace dialogs {

class TfScriptProgress : public QDialog, public RunLog
{
    Q_OBJECT

public:
    TfScriptProgress(QWidget *Owner, const ScriptRunner::Setup &Setup, const QList<int> &Order);
    ~TfScriptProgress() override;

    QsciScintilla *reDef() const { return m_log; }
    TImgButton *bCancel() const { return m_cancel; }
    ScriptRunner &Runner() { return *m_runner; }
    // The runs started so far (one at most).
    int RunsStarted() const { return m_runs; }

    // RunLog
    void AddLine(const QString &Line) override;
    void BeforeBatch() override;
    void ItemVisited() override;

    // The run over the visible rows; nothing while a run is active or
    // after the first one.
    void GoScript();

    void done(int Result) override;

protected:
    bool event(QEvent *Event) override;

private:
    void scrollOneLine();

    QsciScintilla *m_log;
    TImgButton *m_cancel;
    TComponentSizeStorage *m_storage;
    std::unique_ptr<ScriptRunner> m_runner;
    QList<int> m_order;
    bool m_started = false;
    bool m_closed = false;
    int m_runs = 0;
};

// The interactive run of a side's structure scripts over Order (the
// manager's visible rows, in tree order) of Items. Returns when the window
// has closed; failures are reported ("Error occurred while displaying
// Script Progress: ").
void ShowScriptProgress(QWidget *Owner, IEvents *Events, IOptions *Options, ILoad *Load, const QString &DatabaseName,
                        const QString &DisplayName, const QList<int> &Order, IDisplayList *Items, IScripter *Scripter,
                        ISchemaCompare *SchemaCompare);

} // namespace dialogs
} // namespace tamzo
