#pragma once
// The data script manager window: for each compared database the tables
// and kinds of rows (updated, deleted, inserted) a data synchronisation
// changes, with the script of the row under the cursor; the chosen rows of
// one side are saved to a ".data.sql" file or run against that database,
// whose results follow in the update results window.
//
//   datascript::ShowScriptMgr(owner, inputs);   // modal; returns when closed
//
// The components come from DataScriptSet (datascriptmgrlogic.h), the rows
// a script covers from SelectDataScriptRows (datascriptrows.h), the pages
// and their marks from the structure manager's rules (scriptmgrlogic.h).
// The scripters write and run the scripts; every question and message goes
// through the dialog service.
//
// Main thread only; the window is modal.

#include "datascriptmgrlogic.h"
#include "scriptmgrlogic.h"
#include "structurescriptset.h"
#include "tamzoconstants.h"

#include "com/unknown.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QsciScintilla;

namespace Ui {
class TfDataScriptMgr;
}

namespace tamzo {

class TSearchTree;
struct IDataCompare;
struct IDataCompareDisplay;
struct ILoad;

namespace dialogs::datascript {

// What the manager is opened over: the components' inputs (SchemaCompare
// is not used), the data comparison, the loaders of both databases and the
// data display of the server version.
struct DataScriptInputs : StructureScriptInputs
{
    IDataCompare *DataCompare = nullptr;
    ILoad *LoadA = nullptr;
    ILoad *LoadB = nullptr;
    IDataCompareDisplay *DataDisplay = nullptr;
};

class DataScriptItemsModel;

class TfDataScriptMgr : public QDialog
{
    Q_OBJECT

public:
    explicit TfDataScriptMgr(QWidget *Owner = nullptr);
    ~TfDataScriptMgr() override;

    // The opening steps: keeps the inputs, makes the components, orders the
    // tables, lists the script items, fills and filters both trees and sets
    // up the pages. False when the window is not to be shown (the reason
    // has been reported). Step is the counter of the error report.
    bool Prepare(const DataScriptInputs &Inputs);
    int Step = 0;

    Ui::TfDataScriptMgr *Form() const { return ui.get(); }
    DataScriptSet &Components() { return Set; }
    TSearchTree *Tree(ScriptSide Side) const;
    QsciScintilla *ScriptView(ScriptSide Side) const;
    QString PageCaption(ScriptSide Side) const;
    // The side whose panel shows (A unless panel B does).
    ScriptSide ShownSide() const;
    // The preview files made so far for a side.
    const DataPreviewFiles &Previews(ScriptSide Side) const;
    bool RefreshResults = false;

    // Shows the results of a run (ShowDataUpdateResults unless replaced).
    std::function<void(TMoveDirection, const QString &)> UpdateResults;

    // ---- handlers ----
    // The preview of the side's row Row (nothing for -1).
    void ShowPreview(ScriptSide Side, int Row);
    void ApplyFilter(ScriptSide Side);
    // A filter button or menu item of the side.
    void FilterClicked(ScriptSide Side, QObject *Sender);
    // "Show All" (false) and "Hide All" (true).
    void SetAllHidden(ScriptSide Side, bool Hidden);
    void NoLimitClick(ScriptSide Side);
    // Toggles the Select flag of the side's row.
    void ToggleSelected(ScriptSide Side, int Row);
    // "All" (true) and "None" (false) on the side's visible rows.
    void SelectVisible(ScriptSide Side, bool Selected);
    void PagerChange();
    void bRunClick();
    void bSaveClick();
    void cbRefreshClick();

    void done(int Result) override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    struct SideControls;
    SideControls &side(ScriptSide Side);
    const SideControls &side(ScriptSide Side) const;
    IDisplayList *list(ScriptSide Side) const;
    IDisplayList *viewList(ScriptSide Side) const;
    IScripter *scripter(ScriptSide Side) const;
    ILoad *loader(ScriptSide Side) const;
    QString displayName(ScriptSide Side) const;
    void setupSide(ScriptSide Side);
    bool chooseRows(ScriptSide Side, bool Save);
    void markPage(ScriptSide Side, const QString &Mark);
    void report(const QString &Prefix, const std::exception &Error, int Code = 0);
    bool closeQuery();
    void formClose();

    std::unique_ptr<Ui::TfDataScriptMgr> ui;
    std::unique_ptr<SideControls> m_a, m_b;

    com::ComPtr<IEvents> Events;
    com::ComPtr<IOptions> Options;
    com::ComPtr<ISchema> SchemaA, SchemaB;
    com::ComPtr<IDataCompare> DataCompare;
    com::ComPtr<IDataCompareDisplay> DataDisplay;
    com::ComPtr<ILoad> LoadA, LoadB;
    DataScriptSet Set;
    bool loading = false;
    bool m_filtering = false;
    bool m_closing = false;
};

// The modal manager (owner Owner); nothing shows when a component, the
// table order or the script items cannot be made (the reason is reported).
void ShowScriptMgr(QWidget *Owner, const DataScriptInputs &Inputs);

} // namespace dialogs::datascript
} // namespace tamzo
