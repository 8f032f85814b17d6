#pragma once
// What the main window asks of the result views: the structure results of
// a comparison or of one database (with their information panel), and the
// data comparison summary. The result windows implement it and the
// program hands the main window one (SetResultViews); until then the main
// window works with none, which answers as if no result window were open.
//
// The main window hosts the views in its panels: a structure view goes
// into Hosts.Structure (its information panel into Hosts.Information and
// its detail pages into Hosts.Details), the data summary into the data
// panels.
//
// Threading: main thread only.

#include "roadview.h"

#include "com/unknown.h"

#include <QString>

class QWidget;

namespace tamzo {

struct ICompareDisplay;
struct IEvents;
struct IOptions;
struct ISchema;

// The actions on compared objects that the main window's direction menu
// and its "All" and "None" selection buttons run: the first seven on the
// first selected row, the rest on the selected rows (two or more) or else
// on every visible row.
enum class StructureAction {
    AddLeft,
    DeleteRight,
    DeleteLeft,
    AddRight,
    ModifyLeft,
    ModifyRight,
    Ignore,
    MakeBEqualA,
    MakeAEqualB,
    IgnoreAll,
    SelectAll,
    SelectNone
};

// The data summary's commands that the main window's Data page runs: the
// update choices of the selected tables, the exports of the selected table
// and the summary's own filter, focus and filter text.
enum class DataAction {
    UpdateRight,
    UpdateLeft,
    Ignore,
    MakeBEqualA,
    MakeAEqualB,
    IgnoreModified,
    IgnoreMissing,
    IgnoreAdded,
    IgnoreAll,
    ExportAll,
    ExportModified,
    ExportMissing,
    ExportAdditional,
    BulkExport,
    ApplyFilter,
    ShowFilter,
    Focus
};

// The panels of the main window that host the result windows.
struct ResultHosts
{
    QWidget *Information = nullptr; // pInfo
    QWidget *Structure = nullptr;   // pStructure
    QWidget *Details = nullptr;     // pStructureDetails
    QWidget *DataInformation = nullptr;
    QWidget *Data = nullptr;
    QWidget *DataDetails = nullptr;
};

class ResultViews
{
public:
    virtual ~ResultViews() = default;

    // ---- Structure results ----
    virtual void ShowCompareResults(const ResultHosts &Hosts, const CompareResultsRequest &Request,
                                    com::ComPtr<ICompareDisplay> &CompareDisplay) = 0;
    virtual void ShowStructureResults(const ResultHosts &Hosts, IEvents *Events, IOptions *Options, ISchema *Schema,
                                      int Value) = 0;
    virtual void CloseCompareResults(IEvents *Events) = 0;
    virtual void FocusCompareResults() = 0;
    // The structure results window exists.
    virtual bool StructureResultsExist() = 0;
    // Its comparison grid (two databases) or its one-database grid shows.
    virtual bool IsCompareGridVisible() = 0;
    virtual bool IsStructureGridVisible() = 0;
    // Its object filters and its find (search filter) are applied.
    virtual bool IsFilterActive() = 0;
    virtual bool IsFindActive() = 0;
    // Stops a filter that is running.
    virtual void CancelFilter() = 0;
    // Rows of the comparison grid, or of the structure grid of one database.
    virtual int GridRowCount() = 0;
    // The object filters applied to the comparison grid; the object-type
    // filter to the structure grid of one database.
    virtual void ApplyCompareFilter() = 0;
    virtual void ApplyCompareTypeFilter() = 0;
    // The search filter applied (TypeOnly: the structure grid of one
    // database), and removed.
    virtual void ApplyCompareSearchFilter(const QString &Filter, bool TypeOnly, bool OverrideFilters,
                                          bool DeepSearch, bool IgnoreOwner) = 0;
    virtual void ClearCompareFilters(bool TypeOnly) = 0;
    // Selects the next row matching Filter.
    virtual void Search(const QString &Filter, bool TypeOnly, bool DeepSearch, bool IgnoreOwner) = 0;
    // The information panel shows its direction view.
    virtual bool IsDirection() = 0;
    // Case-sensitive matching of the search filter and the find; a window
    // made later takes the last state set.
    virtual void SetCaseSensitive(bool On) = 0;
    // Runs an action on the compared objects.
    virtual void RunStructureAction(StructureAction Action) = 0;
    // The selected rows of the comparison grid while it shows (0
    // otherwise), and the comparison status of the first (0 without one).
    virtual int CompareSelectedCount() = 0;
    virtual int SelectedCompareStatus() = 0;
    // The structure information panel (Data false) or the data one shows
    // its direction view (Direction) or its status view, as if the main
    // window had asked (no echo back to the main window).
    virtual void SetInfoView(bool Direction, bool Data) = 0;
    // Both information panels take the small (40 pixels) or large layout.
    virtual void SetInfoDisplaySize(bool Small) = 0;
    // The structure information panel exists and uses the small layout.
    virtual bool IsSmallDisplay() = 0;
    // Page PageIndex of the focused row's detail view shown inside Parent
    // (a detail pager's host panel).
    virtual void DisplayPage(int PageIndex, QWidget *Parent) = 0;
    // The detail display rebuilt for the focused row (its tabs announced
    // again to whichever pager takes them now).
    virtual void RefocusDetail() = 0;
    // The rows of the focused object of side A or B shown, every row or the
    // first few (Top). Compared: side A read from the comparison grid
    // rather than the one-database grid (side B always is).
    virtual void ViewData(bool SideB, bool Top, bool Compared) = 0;

    // ---- Data summary ----
    virtual void CloseDataSummary(IEvents *Events) = 0;
    virtual bool IsDataSummaryActive() = 0;
    // Selects the next table whose name holds Value; false when none does.
    virtual bool SearchData(const QString &Value, bool IgnoreOwner) = 0;

    // ---- Frame commands ----
    // The structure script manager over the comparison shown, with the
    // project's Options; the data script manager over the data comparison.
    virtual void ShowCompareScriptMgr(IOptions *Options) = 0;
    virtual void ShowDataScriptMgr() = 0;
    // Every table of the data summary ticked or cleared.
    virtual void SelectAllData(bool Selected) = 0;
    // Page PageIndex of the data row viewer (0 all rows, 1 different, 2
    // missing, 3 additional) shown inside Parent (a data pager's host panel).
    virtual void DisplayDataPage(int PageIndex, QWidget *Parent) = 0;
    // The selected table: whether its identical rows can be reported and
    // its modified, missing and added rows updated; true when any of the
    // last three is (all false without a summary).
    virtual bool SelectedDataCounts(bool &IdenticalReportable, bool &ModifiedUpdateable, bool &MissingUpdateable,
                                    bool &AddedUpdateable) = 0;
    virtual void RunDataAction(DataAction Action) = 0;
};

// The views of a main window without result windows: nothing is shown,
// nothing exists, no search finds anything. A view that answers only a
// few of the questions derives from it.
class NoResultViews : public ResultViews
{
public:
    void ShowCompareResults(const ResultHosts &, const CompareResultsRequest &, com::ComPtr<ICompareDisplay> &) override {}
    void ShowStructureResults(const ResultHosts &, IEvents *, IOptions *, ISchema *, int) override {}
    void CloseCompareResults(IEvents *) override {}
    void FocusCompareResults() override {}
    bool StructureResultsExist() override { return false; }
    bool IsCompareGridVisible() override { return false; }
    bool IsStructureGridVisible() override { return false; }
    bool IsFilterActive() override { return false; }
    bool IsFindActive() override { return false; }
    void CancelFilter() override {}
    int GridRowCount() override { return 0; }
    void ApplyCompareFilter() override {}
    void ApplyCompareTypeFilter() override {}
    void ApplyCompareSearchFilter(const QString &, bool, bool, bool, bool) override {}
    void ClearCompareFilters(bool) override {}
    void Search(const QString &, bool, bool, bool) override {}
    bool IsDirection() override { return false; }
    void SetCaseSensitive(bool) override {}
    void RunStructureAction(StructureAction) override {}
    int CompareSelectedCount() override { return 0; }
    int SelectedCompareStatus() override { return 0; }
    void SetInfoView(bool, bool) override {}
    void SetInfoDisplaySize(bool) override {}
    bool IsSmallDisplay() override { return false; }
    void DisplayPage(int, QWidget *) override {}
    void RefocusDetail() override {}
    void ViewData(bool, bool, bool) override {}
    void CloseDataSummary(IEvents *) override {}
    bool IsDataSummaryActive() override { return false; }
    bool SearchData(const QString &, bool) override { return false; }
    void ShowCompareScriptMgr(IOptions *) override {}
    void ShowDataScriptMgr() override {}
    void SelectAllData(bool) override {}
    void DisplayDataPage(int, QWidget *) override {}
    bool SelectedDataCounts(bool &Identical, bool &Modified, bool &Missing, bool &Added) override
    {
        Identical = Modified = Missing = Added = false;
        return false;
    }
    void RunDataAction(DataAction) override {}
};

} // namespace tamzo
