#pragma once
// The three runs of a data comparison over the comparison road: the
// wizard run (after a structure comparison the user opens the data compare
// wizard), the refresh run (the data comparison on screen runs again with
// the project's settings) and the unattended run of a project (the data
// compared, counted, its update choices applied and its scripts written or
// run). Each builds the comparison list from the project's data part
// (ComparisonRoad::BuildDataCompareList); the refresh and unattended runs
// compare through dialogs::ExecuteRowComparison, the wizard run leaves that
// to the wizard.
//
// The data comparison object and its display live on the road
// (DataCompare, DataCompareDisplay): the wizard run always makes them
// anew, the unattended run only when none exists, the refresh run hands
// them the current schemas. The run flags and counts are the shell core's.
// What a window does on the way goes through View (DataRunView); without a
// view (an unattended run) nothing of it happens and the wizard run ends
// at once.
//
// Failures: the wizard run reports "Error in bDataWizardClick: " (code 0),
// the refresh run "Error in RefreshData: " (code 0), the unattended run
// writes an error block to the command-line error file and fails.
//
// Threading: main thread only.

#include "com/unknown.h"

#include <QString>

#include <functional>

namespace tamzo {

class ComparisonRoad;
class ShellCore;
struct IDataCompare;
struct IDataCompareDisplay;
struct IEvents;
struct ILoad;
struct IOptions;
struct TConnectionItem;
struct TData;
struct TStructureComparison;

// What the data comparison runs ask of the main window.
class DataRunView
{
public:
    virtual ~DataRunView() = default;

    // The structure results show their comparison grid, or their
    // structure grid (one database).
    virtual bool IsCompareGridVisible() = 0;
    virtual bool IsStructureGridVisible() = 0;
    // The data comparison summary window exists.
    virtual bool IsDataSummaryActive() = 0;
    // Text in status panel 1 (it clears itself after 9000 ms), and its
    // clearing.
    virtual void ShowStatusText(const QString &Text) = 0;
    virtual void HideStatus() = 0;
    // The balloon at a ribbon location (6: the data wizard button).
    virtual void PopUpMsg(int Location, const QString &Title, const QString &Text, int DisplayTime) = 0;
    // Lets the message queue run once.
    virtual void ProcessMessages() = 0;
    virtual void ShowHourglass() = 0;
    virtual void RestoreCursor() = 0;
    // The ribbon's page index, and a switch to another page.
    virtual int RibbonPage() = 0;
    virtual void SetRibbonPage(int Page) = 0;
    // The modal data compare wizard; returns when the user closes it.
    virtual void ShowDataCompare(IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                                 IDataCompareDisplay *DataCompareDisplay, ILoad *LoadA, ILoad *LoadB) = 0;
    // The options become the program's global options.
    virtual void SaveToGlobalOptions(IOptions *Options) = 0;
};

class DataCompareRuns
{
public:
    DataCompareRuns(ShellCore &Core, ComparisonRoad &Road);

    // The main window (not owned); null in an unattended run.
    DataRunView *View = nullptr;
    // The structure comparison of an unattended run (the command-line
    // run's xmlProjectCompareStructure); unset, the data run cannot
    // compare the structure first.
    std::function<void(const TStructureComparison &StructureComparison, const TConnectionItem *ConA,
                       const TConnectionItem *ConB, bool &Success)>
        CompareStructure;
    // The structure refresh of "Refresh Both" (the road's project run).
    std::function<void()> RefreshStructure;

    // ---- Entry points ----
    // The wizard run.
    void bDataWizardClick();
    // The wizard action: the Data page (index 2) first. Failures: "Error in
    // Data Wiz Exec: " (code 0).
    void aDataWizExecute();
    // The refresh run.
    void RefreshData();
    // The refresh button, the menu item and the events object's data
    // refresh request: RefreshData while the data summary exists.
    void bDataRefreshClick();
    void mRefreshDataClick() { bDataRefreshClick(); }
    void IEventsLinkRefreshRowComparison() { bDataRefreshClick(); }
    // "Refresh Both": the wait window, the structure refresh when the
    // structure results and a project are there, then the data refresh;
    // the wait window is closed at the end however the refreshes went.
    // Failures: "Error in refresh both: " (code 0).
    void mRefreshBothClick();
    // The unattended run of the project's data part (the runner's
    // OnCompareData). Success becomes false when the comparison, the
    // result selections or the scripts fail.
    void xmlProjectCompareData(const TData &Data, const TConnectionItem *ConA, const TConnectionItem *ConB,
                               bool &Success);

private:
    // The data comparison object and the display of the schemas' version
    // made and initialised (the old ones let go first). With Check, an
    // object that cannot be made is reported (code -15) and false answered.
    bool makeObjects(bool Check);
    // The project's four Store flags into the data comparison's Save flags.
    void copyStoreFlags(const TData &Data);
    // The comparison list emptied and rebuilt from Data (refresh rules).
    // False when the unattended build stopped (it reported why).
    bool rebuildList(const TData &Data, bool Unattended);
    // The update choices of the unattended run on the compared tables.
    bool applySelections(const TData &Data);
    bool ignoreCase();
    const TData *projectData() const;

    ShellCore &m_core;
    ComparisonRoad &m_road;
};

} // namespace tamzo
