#pragma once
// The structure script manager window: for each compared database the
// changed objects whose scripts make it like the other one, and the
// script of the object in focus. Each side's list is narrowed by object
// kind (the filter panel's side copies of the view filters) and by kind
// of change; the visible objects are run against the database (a live
// side only), saved to a ".structure.sql" file or copied to the clipboard.
//
//   ShowScriptMgr(owner, inputs);   // modal; returns when it has closed
//
// The components come from StructureScriptSet (structurescriptset.h), the
// rules from scriptmgrlogic.h, the joined script from ScriptJoiner and
// ScriptFile, the run from ShowScriptProgress (scriptprogress.h). Every
// question and message goes through the dialog service.
//
// Main thread only; the window is modal.

#include "objectscripts.h"
#include "scriptjoiner.h"
#include "scriptmgrlogic.h"
#include "structurescriptset.h"

#include "dependency/idependency.h"
#include "dialogservice.h"
#include "idisplay.h"
#include "iscripter.h"
#include "iwarnings.h"
#include "tamzoconstants.h"

#include "com/unknown.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolButton;
class QsciScintilla;

namespace Ui {
class TfScriptMgr;
}

namespace tamzo {

class TComponentSizeStorage;
class TSearchTree;
struct ILoad;

namespace dialogs {

class ScriptItemsModel;

class TfScriptMgr : public QDialog
{
    Q_OBJECT

public:
    explicit TfScriptMgr(QWidget *Owner = nullptr);
    ~TfScriptMgr() override;

    // Keeps the inputs, prepares the filter controls, makes the components
    // and divides the comparison between the two lists, then sizes the
    // trees, filters both sides and sets up the pages. False when the
    // window is not to be shown (the reason has been reported).
    bool Prepare(const StructureScriptInputs &Inputs);

    Ui::TfScriptMgr *Form() const { return ui.get(); }
    StructureScriptSet &Components() { return Set; }
    TSearchTree *Tree(ScriptSide Side) const;
    QsciScintilla *ScriptView(ScriptSide Side) const;
    QLabel *Notice(ScriptSide Side) const;
    QString PageCaption(ScriptSide Side) const;
    // The side whose panel shows (A unless panel B does).
    ScriptSide ShownSide() const;
    // The side's list indexes of its visible rows, in tree order.
    QList<int> VisibleRows(ScriptSide Side) const;
    bool RefreshResults = false;

    // How an item's script is made (the kind table on the side's
    // scripter); tests count the calls through it.
    std::function<ScriptAnswer(ScriptSide, IScriptItem *, ScriptUse, ObjectScript &)> ItemScript;
    // The loader of a live side (its schema's loader).
    std::function<com::ComPtr<ILoad>(ISchema *)> SideLoader;

    // ---- handlers ----
    void FocusChanged(ScriptSide Side, int Row);
    void ApplyFilter(ScriptSide Side);
    // A kind button, status button or status menu item of the side.
    void FilterClicked(ScriptSide Side, QObject *Sender);
    // "Show All" (false) and "Hide All" (true) of the side's status filters.
    void SetAllStatusHidden(ScriptSide Side, bool Hidden);
    void ShowFilterPanel(ScriptSide Side);
    void PagerChange();
    void SetFilterHints();
    void bRunClick();
    void bSaveClick();
    void bCopyClick();
    void cbRefreshClick();

    void done(int Result) override;

protected:
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    struct SideControls;
    SideControls &side(ScriptSide Side);
    const SideControls &side(ScriptSide Side) const;
    IDisplayList *list(ScriptSide Side) const;
    IScripter *scripter(ScriptSide Side) const;
    ISchema *schema(ScriptSide Side) const;
    QString displayName(ScriptSide Side) const;
    void setupSide(ScriptSide Side);
    void setStatusFromOptions(ScriptSide Side);
    ScriptStatusFilter statusFilter(ScriptSide Side) const;
    void markPage(ScriptSide Side, const QString &Mark);
    void updateRun();
    void report(const QString &Prefix, const std::exception &Error);
    JoinSource joinSource(ScriptSide Side, ScriptUse Use);
    bool closeQuery();
    void formClose();
    void placementRestored();

    std::unique_ptr<Ui::TfScriptMgr> ui;
    std::unique_ptr<SideControls> m_a, m_b;
    TComponentSizeStorage *m_storage = nullptr;

    com::ComPtr<IEvents> Events;
    com::ComPtr<IOptions> Options;
    com::ComPtr<ISchema> SchemaA, SchemaB;
    com::ComPtr<ISchemaCompare> SchemaCompare;
    StructureScriptSet Set;
    bool EnabledA = false, EnabledB = false;
    bool loading = false;
    bool m_closing = false;
    bool m_boundPanel = false; // the filter panel's side handlers are ours
};

// ---- what the structure and the data script managers share ----

// Makes View the managers' read-only SQL view: the SQL highlighter in a
// fixed-pitch font with green comments and a line-number margin.
void SetupScriptView(QsciScintilla *View);
// The pager's help button (its top right corner), calling Help.
void AddPagerHelp(QTabWidget *Pager, const std::function<void()> &Help);
// The list panels of the two sides keep one width: moving either
// splitter moves the other; after a resize both lists get Width.
void LinkListPanels(QSplitter *A, QSplitter *B);
void SizeListPanels(QSplitter *A, QSplitter *B, int Width);
// Appends Mark to the caption of the side tab Tab unless it holds it.
void MarkPage(QTabWidget *Pager, int Tab, const QString &Mark);
// Whether the manager may close: at once when every visible side tab (0
// and 1) was handled, else when the notice Title / Text of Purpose, which
// the user can switch off, is answered "Continue".
bool AskCloseUnhandled(QTabWidget *Pager, IEvents *Events, IOptions *Options, QObject *Owner, const QString &Title,
                       const QString &Text, DialogPurpose Purpose);
// Keeps the "Refresh after update" box in the general options.
void StoreRefreshAfterUpdate(IOptions *Options, bool Checked);
// Asks for a script file: "Save Script File to Disk", Proposed(folder) in
// the general options' save folder (the documents folder when that is
// gone), whose chosen folder is stored back.
SaveFileAnswer AskScriptFile(IOptions *Options, QWidget *Parent,
                             const std::function<QString(const QString &Folder)> &Proposed);

// The modal manager over the comparison of Inputs (owner Owner). A
// component whose class is not registered shows "Script Window Failed";
// other failures are reported ("Error occurred while displaying Script
// Manager: "); in both cases nothing is shown.
void ShowScriptMgr(QWidget *Owner, const StructureScriptInputs &Inputs);

// The open manager (null when none is open).
extern TfScriptMgr *fScriptMgr;

} // namespace dialogs
} // namespace tamzo
