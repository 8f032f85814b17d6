#pragma once
// The display filter panel: one floating tool window ("Display filters")
// that switches whole object kinds in or out of a display, for four hosts
// one at a time (the main window's comparison view, the script manager's
// sides A and B, the report wizard and report filters window). Its state
// and rules are FilterToggles' (filtertoggles.h); the window shows the
// toggles of the mode shown, keeps three lists of 39 checkable actions
// made from the one action table, and keeps the host controls bound to
// them in step:
//
//   - a QToolButton named "bFilter..." whose dynamic property "Tag" names a
//     toggle takes the toggle's action as its default action, so its down
//     state, caption, hint and picture follow it;
//   - a check box named "cbFilter..." (the report filters window) is ticked
//     exactly when its toggle shows its kind; clicking it executes the
//     toggle. Boxes without a toggle stay hidden.
//
// A checked action means its kind is filtered out. Every executed toggle
// raises its mode's notification once (Sender: the action); the host then
// asks the panel to write the toggles back (UpdateOptions).
//
//   InitialiseFilterMgr(mainWindow, events);   // once, at start-up
//   fFilterMgr->OnActExecute = ...;
//   fFilterMgr->UpdateActions(FilterMode::fmMain, options->ViewFilters().get());
//   fFilterMgr->DisplayFilterMgr(FilterMode::fmMain);
//
// Every routine reports its own failure to the events object (code 0)
// with its text; FreeFilterMgr ignores failures. Main thread only.

#include "filtertoggles.h"

#include "uikit/kittypes.h"

#include <QAbstractTableModel>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QTableView;
class QToolButton;

namespace tamzo {

struct IEvents;
class TImgButton;

namespace filters {

// The three action lists; the report mode uses the side A list.
enum class FilterActionList { alFilterMain, alFilterToolA, alFilterToolB };
inline constexpr int kFilterActionListCount = 3;

class TfFilterMgr;

// The rows of the list: the toggles of the mode shown, computed when
// painted ("Check": picture 35 filtered out / 36 shown, "Pic": the kind's
// picture, "Name": the kind's display name).
class FilterListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit FilterListModel(TfFilterMgr *Panel);
    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role) const override;
    // The rows are taken again from the mode shown.
    void reload();
    void repaintRow(int Row);

private:
    TfFilterMgr *m_panel;
    int m_rows = 0;
};

class TfFilterMgr : public QWidget
{
    Q_OBJECT

public:
    // The designed height: the panel's height for lists of 15 rows or more.
    static constexpr int kDesignedHeight = 15 * 19 + 62;
    static constexpr int kRowHeight = 19;

    explicit TfFilterMgr(QWidget *Parent = nullptr);
    ~TfFilterMgr() override;

    IEvents *Events() const { return FEvents.get(); }
    void SetEvents(IEvents *Events);

    // The notifications of the four modes (Sender: the executed action).
    TNotifyEvent OnActExecute;
    TNotifyEvent OnToolAActExecute;
    TNotifyEvent OnToolBActExecute;
    TNotifyEvent OnReportActExecute;

    // The actions of a list, in table order; by name ("afTables" in every
    // list; the stored object names carry "2" and "3" in the second and
    // third list).
    const std::vector<QAction *> &Actions(FilterActionList List) const { return m_actions[size_t(List)]; }
    QAction *Action(FilterActionList List, const char *Name) const;
    // The main list's four status actions (checked: that outcome hidden).
    QAction *afIdentical() const { return Action(FilterActionList::alFilterMain, "afIdentical"); }
    QAction *afMissing() const { return Action(FilterActionList::alFilterMain, "afMissing"); }
    QAction *afAdditional() const { return Action(FilterActionList::alFilterMain, "afAdditional"); }
    QAction *afDifferent() const { return Action(FilterActionList::alFilterMain, "afDifferent"); }

    FilterToggles &Toggles() { return m_toggles; }
    FilterMode DisplayMode() const { return m_displayMode; }
    // The toggles of the mode shown.
    const std::vector<FilterRecord> &Buttons() const { return m_toggles.records(m_displayMode); }
    // The action, bound tool button and bound check box of a mode's record.
    QAction *RecordAction(FilterMode Mode, int Index) const;
    QToolButton *RecordButton(FilterMode Mode, int Index) const;
    QCheckBox *RecordCheckBox(FilterMode Mode, int Index) const;

    QTableView *VT() const { return m_vt; }
    TImgButton *bDisplayAll() const { return m_bDisplayAll; }
    TImgButton *bHideAll() const { return m_bHideAll; }

    // The set-up steps of the global routines: the mode's list rebuilt
    // from the action table (bindings dropped), and the host's controls
    // bound to it.
    void BuildList(FilterMode Mode);
    void FreeList(FilterMode Mode);
    void BindButtons(QWidget *Form, FilterMode Mode);
    void BindReportCheckBoxes(QWidget *Form);
    // Which mode the side A list's actions notify: fmToolA, or fmReport
    // while the report wizard or report filters window uses them.
    void SetListAMode(FilterMode Mode) { m_listAMode = Mode; }

    // Shows the panel non-modally for Mode (the host placed it first),
    // over Host's window: a tool window of it, so that a modal host still
    // lets it take input, and hidden with it when that window hides or
    // closes (the panel then returns to the window that made it). Without
    // a host it belongs to the window that made it.
    void DisplayFilterMgr(FilterMode Mode, QWidget *Host = nullptr);
    // The window the panel belongs to while shown (the one that made it
    // when no host asked).
    QWidget *HostWindow() const { return parentWidget(); }
    void SetButtonHints(FilterMode Mode);
    void UpdateActions(FilterMode Mode, IViewFilters *ViewFilters);
    void UpdateReportActions(IReportFilters *ReportFilters);
    void UpdateReportActionsCopyMain(IReportFilters *ReportFilters, IViewFilters *ViewFilters);
    void UpdateOptions(FilterMode Mode);
    void UpdateReportOptions();

    // The handlers: "All", "None", a click on a row.
    void bDisplayAllClick();
    void bHideAllClick();
    void VTColumnClick(int Row);

protected:
    void changeEvent(QEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    struct Binding
    {
        QPointer<QToolButton> Btn;
        QPointer<QCheckBox> ChkBox;
        QMetaObject::Connection Link;
    };

    FilterActionList listOf(FilterMode Mode) const;
    // The panel made a tool window of Owner (kept where it was placed), or
    // of the window that made it again.
    void belongTo(QWidget *Owner);
    // The panel's frame put at Place (on the screen).
    void placeAt(QPoint Place);
    void actionTriggered(FilterActionList List, int Row);
    void toggleExecuted(FilterMode Mode, const FilterRecord &Record);
    void notify(FilterMode Mode, QAction *Action);
    // The action, button and box of each record of Mode set from its state.
    void syncControls(FilterMode Mode);
    void syncRecord(FilterMode Mode, int Index);
    int recordIndex(FilterMode Mode, const FilterRecord &Record) const;
    void report(const QString &Prefix, const std::exception &Error);

    com::ComPtr<IEvents> FEvents;
    // The window that made the panel, where it lives between hosts.
    QPointer<QWidget> m_home;
    FilterToggles m_toggles;
    FilterMode m_displayMode = FilterMode::fmMain;
    FilterMode m_listAMode = FilterMode::fmToolA;
    std::array<std::vector<QAction *>, kFilterActionListCount> m_actions;
    std::array<std::vector<Binding>, kFilterModeCount> m_bindings;
    FilterListModel *m_model;
    QTableView *m_vt;
    QLabel *m_label;
    TImgButton *m_bDisplayAll;
    TImgButton *m_bHideAll;
};

// The program's panel (null until InitialiseFilterMgr; cleared when the
// window goes).
extern TfFilterMgr *fFilterMgr;

// Makes the panel (a tool window of Form, so it lives as long as the main
// window), keeps Events, builds the main list and binds Form's buttons.
// A second call keeps the panel and does the rest again.
void InitialiseFilterMgr(QWidget *Form, IEvents *Events);
// The script manager: both side lists rebuilt, Form's buttons bound with
// the side split at 12.
void SetupToolFilters(QWidget *Form);
// The report wizard: the side lists freed, the report list rebuilt from
// the side A actions, Form's buttons bound by equal number.
void SetupReportWizard(QWidget *Form);
// The report filters window: the same, binding its "cbFilter" boxes.
void SetupReportFilters(QWidget *Form);
// Every list and record freed and the filter objects released.
void FreeFilterMgr();

} // namespace filters
} // namespace tamzo
