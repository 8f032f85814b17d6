#pragma once
// The main window TfCompare ("fCompare", caption "SQL Tamzo"): the ribbon
// of six pages (a tab bar over tool bars), the docked project manager, the
// two panel groups that host the structure and data result windows, and
// the status bar with its four panels. It is the shell core's windows
// (ShellWindows: progress and problem windows, cursor, message loop) and
// the comparison road's view (RoadView); the result windows are reached
// through one ResultViews seam.
//
// Its pieces:
//   - the ribbon (mainwindow.ui): button sets, the active-project buttons,
//     the compare button, the filter hints and the three find boxes;
//   - the commands on the structure results: the object- and
//     comparison-filter menus, the find box's modes, the direction menu
//     and the "All" and "None" selection buttons;
//   - the panels: ShowPanels, HidePanels and their data twins;
//   - the status bar: the filter summary, passing messages that empty
//     9 seconds after the first one, the monitor icon and the zoom text;
//   - start-up: the window's steps (monitors, help, the ribbon disabled),
//     the splash, the project manager docked and its project folder, the
//     Unicode notice; the close and release.
//
// The window keeps its system frame and leaves maximising to the window
// manager. Every handler reports its own failures through the shell core
// (StoreErrorDetails); every message goes through DialogService.
//
// Threading: main thread only.

#include "mainwindowlogic.h"
#include "resultviews.h"
#include "roadview.h"
#include "shellhooks.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QStringConverter>

#include <functional>
#include <memory>

class QIODevice;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;

namespace Ui {
class TfCompare;
}

namespace tamzo {

class ComparisonRoad;
class TBalloonHintN;
struct ILoad;
class ShellCore;
class TComponentSizeStorage;
class TTImgEdit;
class TTSplitter;
class TRibbonGroups;
class TfError;
class TfStartUp;
class TfWait;
class TfZoom;

namespace projects {
class TMainProjectManagerForm;
}

class TfCompare : public QMainWindow, public ShellWindows, public RoadView
{
    Q_OBJECT

public:
    // Help topic of the main window.
    static constexpr int HelpContext = 2320;

    TfCompare(ShellCore &Core, ComparisonRoad &Road, QWidget *Parent = nullptr);
    ~TfCompare() override;

    Ui::TfCompare *ui;

    // ---- Seams ----
    // The result windows (null: none).
    void SetResultViews(ResultViews *Views);
    ResultViews &Results() { return *m_results; }
    // The shell core (the current project) and the comparison road (the
    // loaders of both sides) the window works with.
    ShellCore &Core() const { return m_core; }
    ComparisonRoad &Road() const { return m_road; }
    ResultHosts Hosts() const;
    // Milliseconds of the status panel's clock (a monotonic clock unless a
    // test sets another); StatusTick() checks it.
    std::function<qint64()> Clock;
    void StatusTick();
    // The help pages' folder ("help" beside the program unless set before
    // InitMainWindow); the help opens "<folder>/<context>.html".
    QString HelpFolder;
    // Saves of a project record through the project manager (replaceable
    // for tests).
    std::function<void(ProjectHandle &Project)> SaveProjectRecord;

    // ---- Start-up and shutdown ----
    // The window's start-up steps: monitors (the monitor icon, centring
    // without a stored placement), help, hint time and the first
    // activation, every ribbon set disabled.
    void InitMainWindow();
    void DoSplash();
    TfStartUp *SplashScreen() const { return m_splash; }
    // The filter manager, the project manager docked with its callbacks
    // and folder, a named project run, the first ribbon page, the Unicode
    // notice.
    void ShowStartUpPM(const QString &ProjectFileName);
    projects::TMainProjectManagerForm *ProjectManager() const;
    // Closes the window 2000 ms from now.
    void FinalTimer();
    TComponentSizeStorage *Storage() const { return m_storage; }

    // ---- Interactive start and close (mainwindowclose.cpp) ----
    // The program's close steps that need no window: the closing progress
    // and the loaders emptied (CloseQuerySteps); the worker wait, the
    // comparison objects cleared, the sink disconnected and the objects
    // released (CloseSteps). Unset: none.
    std::function<void()> CloseQuerySteps, CloseSteps;
    // The interactive start on this window: its start-up steps, the
    // first-run update offer (asked through AskAutoUpdate; none when
    // unset), the splash, the project manager (ProjectFileName found and
    // run in it) and the first show.
    void StartInteractive(const QString &ProjectFileName, const std::function<bool()> &AskAutoUpdate);
    // The events object's close-splash request: a shown splash shrinks.
    void IEventsLinkCloseSplash();
    // Asked before the window closes: the project manager's unsaved
    // projects (false: the window stays), then the close query steps, the
    // status text, no splitter positions stored, the help released.
    bool FormCloseQuery();
    // The zoom window, the result windows, the filter panel and the
    // project manager closed, then the close steps.
    void FormClose();

    // ---- Ribbon ----
    void SetButtons(bool SetEnabled, int ButtonSet) override;
    void SetActiveProjectButtons(bool Active) override;
    void SetCompareButton(const QString &ButtonText, bool Enabled);
    QString CompareHintTitle() const { return m_compareHint.Title; }
    QString CompareHintNotes() const { return m_compareHint.Notes; }
    QString CompareKeyTip() const { return m_compareHint.KeyTip; }
    // Finds a ribbon control or tool bar by name.
    QWidget *Control(const QString &Name) const;
    // The ribbon groups that close when the window is too narrow.
    TRibbonGroups *RibbonGroups() const { return m_ribbonGroups; }

    // ---- Information panels ----
    // With DoData false the structure information panel shows its
    // direction view (Value) or its status view, with DoData true the data
    // information panel; a panel that does not exist is left alone.
    void SetDirection(bool Value, bool DoData);
    // Both information panels take the small (Value) or large layout.
    void SetSmallDisplay(bool Value);
    bool IsSmallDisplay();

    // ---- Panels ----
    void ShowPanels();
    void ShowDataPanels();
    void HidePanels(bool Special) override;
    void HideDataPanels(bool Special) override;

    // ---- Options and project commands ----
    // The options dialog (replaceable for tests): true when confirmed.
    std::function<bool(IOptions *Options, bool Global)> OptionsDialog;
    // "Set Options": the global options on a fresh object, saved when
    // confirmed. "Options": the current project's, written into its file.
    void bOptionsClick();
    void bProjOptionClick();
    // The Projects page's commands, forwarded to the project manager.
    void bNewProjectClick();
    void bDuplicateProjectClick();
    void bDeleteProjectClick();
    void mDeleteSelectedProjectClick();
    void mDeleteAllCheckedProjectsClick();
    void LoadNewProjectfromFileClick();

    // ---- Main actions ----
    // Compare (F9): the current project run, unless the compare button
    // says the project is incomplete ("Required", "Both").
    void aCompareExecute();
    // Refresh (F5) off the Data page: a shown structure comparison of the
    // current project run again.
    void aRefreshExecute();
    // The data status panel's close: the data side only.
    void CloseActiveData();
    // A double click on the structure results window: the result views of
    // the shown comparison rebuilt (nothing without a comparison of two
    // sides).
    void ResetDisplay();

    // ---- Frame ----
    // The first show's steps (the splash closed, large-font widening,
    // the project manager's grid and notices, the one-project editor);
    // later shows only close a splash.
    void FormShow();
    // Ctrl+F: the find box of the ribbon page (none on the other pages);
    // F3 on the Structure page: the structure find. Answers whether the
    // key was taken.
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers);
    // A window resized to almost nothing grows on its monitor; the status
    // panels take their share of the bar.
    void FormResize();
    // The ribbon's tool bars hidden or shown again.
    void bHideClick();
    bool RibbonExpanded() const { return m_ribbonExpanded; }
    // Pixels the ribbon's controls were widened by for large fonts.
    int LargeFontWidening() const { return m_widened; }

    // ---- Detail tabs and the zoom window ----
    // The events object's structure tabs: to the zoom window while it is
    // active, else to the detail pager ("Script (Diff)" shown as "Script").
    void UpdStructureComparisonTabs(const QString &Tabs);
    // The active detail page shown into its host panel.
    void pagerStructureChange();
    // The "Zoom" button: the zoom window made once, shown on the detail
    // pager's page, the detail rebuilt into it.
    void bZoomClick();
    TfZoom *Zoom() const;
    bool ZoomActive() const;
    void SetZoomActive(bool Active);
    // Painting of the window held and released (a hold in force is not
    // taken again).
    void LockWindow();
    void UnlockWindow();

    // ---- Status bar ----
    QLabel *StatusPanel(int Index) const;
    void ShowStatusText(const QString &SText, int StatusPos);
    void HideStatus();
    bool StatusTimerRunning() const { return m_statusClearing.Running(); }
    QString FilterHint() const { return m_filterHint; }
    QString FilterHintNotes() const { return m_filterNotes; }

    // ---- Filters and find boxes ----
    QString WhatFilter() const;
    void ShowFilterText();
    void SetFilterHints();
    void SetFilterButtons(bool Activate) override;
    void ePFindRightButtonClick(QObject *Sender);
    void eFindRightButtonClick(QObject *Sender);
    void eDFindRightButtonClick(QObject *Sender);
    // The filter panel's toggles written into the view filters, the kind
    // and status filters applied (a search filter in force removed), the
    // filter text shown and one background save requested; nothing
    // without a sender or while loading.
    void bApplyFilterClick(QObject *Sender);
    // The comparison-filter menu's "Show All" and "Hide All": the four
    // status toggles off or on, then applied.
    void mComparisonFiltersSelectAllClick();
    void mComparisonFiltersSelectNoneClick();
    // The object-filter menu's "Show All" and "Hide All": every kind.
    void mSelectAllClick();
    void mSelectNoneClick();
    // The find box's menu: filter or search mode (either clears a search
    // filter in force), and case-sensitive matching.
    QMenu *FindMenu() const { return m_pop; }
    void mFilterClick();
    void mSearchClick();
    void mCaseSensitiveClick();

    // ---- Actions on compared objects ----
    // The "All" and "None" selection buttons.
    void bSelectAllClick();
    void bSelectNoneClick();

    // ---- Result menus, the ribbon page switch, the structure splitter (resultmenus.cpp) ----
    // Each menu shows, as it opens, what the selection can take, named
    // after the two databases.
    void mDirectionPopup();
    void mLeftSelectAllClick();
    void mLeftSelectTopClick();
    void mRightSelectAllClick();
    void mRightSelectTopClick();
    void mRefreshPopup();
    // The shown structure compared again (every page but the last), else
    // on the Data page the data refresh.
    void mRefreshStructureClick();
    void pagerChange();
    void mDataDirectionPopup();
    void mDataExportPopup();
    // The update filters' items and buttons kept in step, the filter
    // applied.
    void mDataShowAllClick(QObject *Sender);
    void bDataSelectAllClick();
    // The detail pages keep at least 120 pixels; a move is stored.
    bool StructureSplitterCanResize(int NewSize) const;
    void StructureSplitterMoved();
    // The bars of the structure and data splitters (above the detail
    // pages): shown and hidden with their panels (VisibleEx, which replays
    // a drag queued while the pages were hidden), moved to a remembered
    // position with ManualResize; the placement store keeps their
    // LastManPosition.
    TTSplitter *StructureBar() const;
    TTSplitter *DataBar() const;
    // Sent by the update check as it starts.
    static const QEvent::Type UpdateCheckStarted;
    bool WebUpdateActive = false;

    // ---- Name tools, snapshots and balloon messages (ribboncommands.cpp) ----
    void mQualifyNamesDatabaseAClick();
    void mQualifyNamesDatabaseBClick();
    void mUpdateStarViewsDatabaseAClick();
    void mUpdateStarViewsDatabaseBClick();
    void bFixNamesClick();
    // Shows the filter panel under the "Object Filters" tool bar.
    void bFiltersClick();
    void mSnapshotDatabaseAClick();
    void mSnapshotDatabaseBClick();
    // A balloon: at LocPt of Sender (-1), at the compare (1), new project
    // (4) or data wizard (6) button; "|" breaks lines, 0 ms stays 5000 ms.
    void PopUpMsg(QWidget *Sender, int LocationID, const QString &Title, const QString &Msg, int Interval,
                  QPoint LocPt);
    TBalloonHintN *PopUp();

    // ---- Reports, side menus and the structure snapshot (reportcommands.cpp) ----
    // The menus that offer one item per loaded side, named after its
    // database (the comparison report menu: both items with the comparison).
    void mStructureReportsPopup();
    void mStructureComparisonReportsPopup();
    void mStructureLegacyReportsPopup();
    void mQualifyNamesPopup();
    void mUpdateStarViewsPopup();
    // The snapshot menu: only a side loaded live is offered.
    void mSnapshotPopup();
    // One database's report: the wizard's summary or detail, or the legacy
    // dialog; the report filters are kept in the global options.
    void mStructureDatabaseASummaryClick();
    void mStructureDatabaseADetailClick();
    void mStructureDatabaseALegacyClick();
    void mStructureDatabaseBSummaryClick();
    void mStructureDatabaseBDetailClick();
    void mStructureDatabaseBLegacyClick();
    // The structure comparison's reports (both sides loaded).
    void mComparisonResultsSummaryClick();
    void mComparisonResultsDetailClick();
    void bStructureComparisonLegacyReportClick();
    // The data comparison's reports (its summary open, both sides loaded).
    void bRowComparisonReportClick();
    void bRowComparisonDetailedReportClick();
    void bRowComparisonLegacyReportClick();
    // Structure and data together, whichever of the two shows.
    void bCombinedComparisonReportClick();
    // The Structure page's snapshot button itself (its arrow opens the
    // menu): the first side the menu offers.
    void bStructureSnapshotClick();

private:
    void BuildReportCommands();
    void SideMenuPopup(const char *Menu);
    // The first side the snapshot menu offers now (a side loaded live),
    // null when it offers none.
    ILoad *SnapshotOffered();
    void StructureReport(bool SideB, int Kind, const char *Place);
    void BothSidesReport(const char *Place, bool NeedsData, bool Save,
                         const std::function<void(ISchema *A, ISchema *B)> &Show);
    void ComparisonWizard(ISchema *A, ISchema *B, bool WithData);
    void ComparisonDialog(ISchema *A, ISchema *B, bool Legacy);
    void DataWizard(ISchema *A, ISchema *B, bool Detailed, bool Printed);
    void SaveReportOptions();
    quintptr ReportHandle() const;

public:

    // ---- Options ----
    void SaveToGlobalOptions(IOptions *Options) override;
    void SaveToProjectOptions();
    // The filter change's background save (the queued request).
    void RequestOptionSave();
    OptionSaver &OptionSave() { return m_optionSaver; }

    // ---- Scripts ----
    QStringConverter::Encoding Encoding = QStringConverter::Utf8;
    void WriteScript(QIODevice *Stream, const QString &Value) const;

    // ---- ShellWindows ----
    QString CurrentCaption() override;
    QString ApplicationTitle() override;
    void ProgressOpened(const ProgressState &State) override;
    void ProgressChanged(const ProgressState &State) override;
    void ProgressClosed(const ProgressState &State) override;
    void ShowProblemWindow(const QString &Message) override;
    void RestoreCursor() override;
    void ProcessMessages() override;
    void CloseMainWindow() override;
    void WarningBeep() override;
    void PostUpdateCheckStarted() override;
    TfWait *WaitWindow() const { return m_wait; }

    // ---- RoadView ----
    void ShowHourglass() override;
    void UpdateProgressWindow(const QString &Processing, int Completed, int Count, int Mode) override;
    void CloseProgressWindow() override;
    void EndDebugProgress() override;
    void ShowDriverText(const QString &Text) override;
    void SetStructureScriptEnabled(bool Enabled) override;
    void ShowRibbonPage(int Page) override;
    void ShowComparisonToolbars(bool Comparison) override;
    void SetIncorrectNamesVisible(bool Visible) override;
    void ShowWebUpdate() override;
    void SetCaption(const QString &Caption) override;
    void ShowIncorrectNamesHint(const QString &Text, const QString &Header, int DisplayTime) override;
    void CloseActive() override;
    void ShowCompareResults(const CompareResultsRequest &Request, com::ComPtr<ICompareDisplay> &CompareDisplay) override;
    void ShowStructureResults(IEvents *Events, IOptions *Options, ISchema *Schema, int Value) override;
    void CloseCompareResults(IEvents *Events) override;
    void CloseDataSummary(IEvents *Events) override;
    bool IsDirection() override;
    void RestoreStructureSplitter() override;
    void FocusCompareResults() override;

    // ---- Frame commands (framecommands.cpp) ----
    // The data row viewer's tabs (all rows, different, missing, additional)
    // from its caption text; a caption saying rows were not stored gets a
    // hint telling why. An empty text hides the pager.
    void UpdRowComparisonTabs(const QString &Tabs);
    // Page ToPage of the row viewer shown in that page's host panel.
    void pagerDataChanging(int ToPage);
    // The ribbon's help button and the Help page's "Help": the main topic.
    void pagerHelpClick();
    void bHelpClick();
    // Sync (Ctrl+G): the script manager of the page (data on the Data
    // page, else structure), then the project options saved as global ones.
    void aSyncExecute();
    // The list panels above the detail tabs give way so that the tabs keep
    // 120 (structure) or 100 (data) pixels of their base panel.
    void pStructureBaseResize();
    void pDataBaseResize();
    // The Help page's support commands: the forum and the e-mail address
    // are the installation's settings "SupportForum" (a web address) and
    // "SupportEmail"; without them the buttons are off.
    void bForumClick();
    void bEmailClick();
    // Forum and Email are off, and say why, while the installation names
    // no forum or address (looked at when the Help page opens).
    void ShowSupportButtons();
    void bAboutClick();
    void bUpdatesClick();
    void bDataNoneClick();
    // The project manager's request to drop its hint: the hint and the
    // ribbon's balloon go.
    void CancelPopUp();
    // The data refresh of F5 on the Data page (the data comparison runs').
    std::function<void()> DataRefresh;

protected:
    bool event(QEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void FormCreate();
    void BuildMenus();
    void BuildFindBoxes();
    // The object- and comparison-filter menus over the filter panel's
    // actions (once the panel exists).
    void BuildFilterMenus();
    void setStatusFilters(bool Hidden, const QString &Place);
    void setKindFilters(bool Hidden);
    void setFindMode(bool Filter);
    void runSelection(StructureAction Action, const QString &Place);
    void ConnectCommands();
    void BuildRibbonCommands();
    void BuildResultMenus();
    // The current project compared again under the progress window (closed
    // however the run ends), the data summary closed first.
    void RerunStructure();
    void viewData(bool SideB, bool Top, const char *Place);
    void pagerButtons(projects::TMainProjectManagerForm *Manager);
    void NameTool(bool SideB, bool StarViews, const char *Place);
    void SnapshotSide(ILoad *Load, const char *Place);
    // The caption of a side: its schema's display name (empty without one).
    static QString SideName(ILoad *Load);
    TBalloonHintN *m_popUp = nullptr;
    TRibbonGroups *m_ribbonGroups = nullptr;
    void FormActivate();
    void FormDestroy();
    void RestorePlace();
    void SavePlace();
    void SetFindToolbarWidth();
    void PostFindWidth();
    void ApplySet(const QStringList &Names, bool Enabled);
    // The results area shows while a panel group does; the shader covers
    // it otherwise.
    void UpdateResultsArea();
    void ePFindClear();
    // Removes the search filter of the results and sets the find box idle.
    void eFindClear();
    // The find box idle: its magnifier back, no search filter noted.
    void findBoxIdle();
    // Results built anew carry no search filter: a find box still in force
    // goes idle, so that box and list say the same.
    void findBoxFollowsResults();
    bool HelpAvailable() const;
    void ShowHelp(int Context);
    void report(const QString &Place, int Code = 0);

    ShellCore &m_core;
    ComparisonRoad &m_road;
    NoResultViews m_noResults;
    ResultViews *m_results = &m_noResults;
    TComponentSizeStorage *m_storage = nullptr;
    QPointer<TfStartUp> m_splash;
    QPointer<TfWait> m_wait;
    QPointer<TfZoom> m_zoom;
    QPointer<QTimer> m_localTimer;
    QTimer *m_statusTimer = nullptr;
    QElapsedTimer m_clock;
    StatusClearing m_statusClearing;
    OptionSaver m_optionSaver;
    CompareButtonHint m_compareHint;
    QMenu *m_pop = nullptr;
    QString m_appTitle;
    QString m_filterHint, m_filterNotes;
    bool m_findWidthPosted = false;
    bool m_closing = false;
    bool m_destroyed = false;
    bool m_ribbonExpanded = true;
    int m_widened = 0;
    void WidenForLargeFonts();
    // Runs a project manager command; a failure reports Place.
    void ProjectCommand(const char *Place, const std::function<void(projects::TMainProjectManagerForm &)> &Run);
    // The frame commands wired (framecommands.cpp); the last structure
    // tab text, which the zoom window shows as it opens.
    void BuildFrameCommands();
    QString m_structureTabs;
};

} // namespace tamzo
