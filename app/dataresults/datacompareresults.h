#pragma once
// The data comparison summary TfDataCompareResults: one row per compared
// table with its row counts by kind, the update action and the three
// per-table switches, docked borderless into the main window's data
// panel. The grid reads every cell from the display list the data display
// fills (DisplayListModel's data columns); the update choices live in the
// items, so a repaint is all an action needs. The rows of the focused
// table are shown below it by the row viewer (DataCmp), 150 ms after the
// focus has rested.
//
// There is at most one window, kept by this unit; every module routine
// but ShowDataSummary does nothing (answers false) while it is closed.
// What the summary needs of the main window and of the data status panel
// beside it comes through DataSummaryHost.
//
// Main thread only.

#include "displaylistmodel.h"
#include "compareresults.h"

#include "iload.h"
#include "irowcompare.h"
#include "tamzoconstants.h"

#include "com/unknown.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QMenu;
class QAction;
class QTimer;

namespace tamzo {

struct IEvents;
struct IOptions;
struct IDataCompare;
struct IDataCompareDisplay;
struct IDataDisplayItem;
struct ISchema;
struct ILoad;
struct ICompareSettings;
struct IConverter;

namespace dataresults {

// The Data page's update filters: a checked kind hides the tables that
// hold rows of it ("Same": the tables without differences).
struct DataUpdateFilters
{
    bool Missing = false;
    bool Added = false;
    bool Modified = false;
    bool Same = false;
};

// The main window and the data panels as the summary sees them. Any
// member may be empty; what it would do is then left out.
struct DataSummaryHost
{
    QWidget *Owner = nullptr; // the main window (owner of the dialogs)
    QWidget *Data = nullptr;  // pData: the summary docks here
    std::function<void()> ShowDataPanels;
    std::function<void(bool Special)> HideDataPanels;
    // Status bar panel 0: its text, hint and hint title (all empty: off).
    std::function<void(const QString &Text, const QString &Hint, const QString &HintTitle)> ShowFilterState;
    std::function<void(IOptions *Options)> SaveToGlobalOptions;
    // The main window's "Data" ribbon page shows.
    std::function<bool()> DataPageVisible;
    // The structure information panel shows its direction view.
    std::function<bool()> IsDirection;
    // The Data page's filter items.
    std::function<DataUpdateFilters()> UpdateFilters;
    // The data status and direction panel.
    std::function<void(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                       IDataCompare *DataCompare, bool StatusView)>
        ShowDataCompareInfo;
    std::function<void()> CloseDataCompareInfo;
    std::function<void()> DisplayDirectionInfo;
    // The row viewer's export of the rows of one kind of the table it
    // shows to FileName.
    std::function<void(IOptions *Options, int UpdateType, const QString &FileName)> ExportDataRows;
    // The two dialogs opened from the summary.
    std::function<void(QWidget *Owner, IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                       IDataCompareDisplay *DataDisplay)>
        ShowDataBulkExport;
    std::function<void(QWidget *Owner, IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                       ISchema *SchemaA, ISchema *SchemaB, ILoad *LoadA, ILoad *LoadB,
                       IDataCompareDisplay *DataDisplay, ICompareSettings *CompareSettings, IConverter *ConverterA,
                       IConverter *ConverterB)>
        ShowDataScriptMgr;
};

// The host the program gives the summary (the dialogs of dialogs/data
// bound by default).
void SetDataSummaryHost(const DataSummaryHost &Host);
DataSummaryHost &DataSummaryHostOf();

// What ShowDataSummary is given.
struct DataSummaryRequest
{
    IEvents *Events = nullptr;
    IOptions *Options = nullptr;
    IDataCompare *DataCompare = nullptr;
    IDataCompareDisplay *DataDisplay = nullptr;
    ISchema *SchemaA = nullptr;
    ISchema *SchemaB = nullptr;
    ILoad *LoadA = nullptr;
    ILoad *LoadB = nullptr;
    ICompareSettings *CompareSettings = nullptr;
    IConverter *ConverterA = nullptr;
    IConverter *ConverterB = nullptr;
    QWidget *TopPanel = nullptr;
    QWidget *BottomPanel = nullptr; // the row viewer's parent
    bool StatusView = true;
};

class TfDataCompareResults;

// The main window's result views: the structure results and this summary.
class DataSummaryViews : public results::CompareResultViews
{
public:
    void CloseDataSummary(IEvents *Events) override;
    bool IsDataSummaryActive() override;
    bool SearchData(const QString &Value, bool IgnoreOwner) override;
    void ShowDataScriptMgr() override;
    void SelectAllData(bool Selected) override;
    void DisplayDataPage(int PageIndex, QWidget *Parent) override;
    bool SelectedDataCounts(bool &IdenticalReportable, bool &ModifiedUpdateable, bool &MissingUpdateable,
                            bool &AddedUpdateable) override;
    void RunDataAction(DataAction Action) override;
};

// The summary's host bound to the main window: its data panel, the panels'
// showing and hiding, status panel 0, the options saved as global ones and
// the direction view of the structure panel.
// It also takes the events object's three data result requests: show
// (DisplayRowComparisonResults), clear (ClearDataSummary) and close
// (CloseRowComparisonResults).
void BindDataSummaryHost(TfCompare *Window);

// Shows the summary of the window's data comparison, stores the compared
// tables in the project document (see StoreDataSetup: when the list cannot
// be filled nothing further happens), then the Data page, the filter, the
// data splitter's remembered position and the focus.
void DisplayRowComparisonResults(TfCompare *Window);
// Closes the summary and its row windows (temporary files deleted), hides
// the data panels and disables the Data page's buttons.
void CloseRowComparisonResults(TfCompare *Window);

class TfDataCompareResults : public QWidget
{
    Q_OBJECT
public:
    // The focus-follow interval.
    static constexpr int FocusDelay = 150;

    explicit TfDataCompareResults(QWidget *Parent = nullptr);
    ~TfDataCompareResults() override;

    com::ComPtr<IEvents> Events;
    com::ComPtr<IOptions> Options;
    com::ComPtr<IDataCompare> DataCompare;
    com::ComPtr<IDataCompareDisplay> DataDisplay;
    com::ComPtr<ISchema> SchemaA, SchemaB;
    com::ComPtr<ILoad> LoadA, LoadB;
    com::ComPtr<ICompareSettings> CompareSettings;
    com::ComPtr<IConverter> ConverterA, ConverterB;
    com::ComPtr<IDisplayList> grid;
    QPersistentModelIndex CurrentNode;
    QTimer *FocusTimer = nullptr;
    QPointer<QWidget> TopPanel, BottomPanel;
    QString WhatFilter;
    bool FilterActive = false;

    results::TResultTree *gridCompare;
    results::DisplayListModel *model;
    QFrame *pSearch;
    QLabel *lSearch;
    QMenu *popup;
    QAction *mUpdateRight, *mUpdateLeft, *N1, *mIgnore, *N3;
    QMenu *mExportData;
    QAction *mAllRecords, *mModifiedRecords, *mMissingRecords, *mAddedRecords, *mBulkExport;

    // ---- Public methods ----
    void ApplyFilter();
    bool SearchData(const QString &Value, bool IgnoreOwner);
    void SelectAll(bool Selected);
    void ClearFiles();
    void RefreshData();
    void StartFocusTimer();
    void FocusTimeChangeElapsed();
    void ChangeDataCompareFocus();

    // ---- Grid ----
    // The row item of a grid row (null outside).
    com::ComPtr<IDataDisplayItem> RowItem(int Row) const;
    // The selected row (-1: none).
    int SelectedRow() const;
    bool RowVisible(int Row) const;
    int VisibleRowCount() const;
    // The hint of a cell as shown: empty when the text fits.
    QString CellHint(int Row, int Column) const;
    // The line written over a grid without visible rows ("" otherwise).
    QString EmptyListText() const;
    // A header click on Column (the switch columns take none).
    void HeaderClick(int Column);
    // A click on a cell of the focused row.
    void ColumnClick(int Row, int Column);
    // Incremental search and the kit's find: 0 when the row matches.
    int IncrementalSearch(int Row, const QString &Text);
    int KitSearch(int Row, const QString &Text);
    // Prepares the row menu for Row; false when none opens.
    bool PreparePopup(int Row);
    // Selects and focuses Row (clearing the selection) without the timer.
    void SelectRow(int Row);
    // The proposed CSV file of a table.
    static QString ProposedCsvName(const QString &Folder, const QString &DisplayName);
    // The popup's ignore: every kind taking part switched off, then ignored.
    void IgnoreSelected(const QString &ErrorText);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    void report(const QString &Text, const std::exception &Error) const;
    void repaintRow(int Row);
    void afterAction();
};

// ---- Module routines ----
TfDataCompareResults *DataCompareResultsForm();
void ShowDataSummary(const DataSummaryRequest &Request);
void CloseDataSummary(IEvents *Events);
void FocusDataCompareResults();
bool IsDataSummaryActive();
void ClearDataSummary();
bool SelectedDataCounts(bool &IdenticalReportable, bool &ModifiedUpdateable, bool &MissingUpdateable,
                        bool &AddedUpdateable);
void ShowDataScriptMgr();
void DataUpdateRightClick();
void DataUpdateLeftClick();
void DataUpdateIgnoreClick();
void DataMakeBEqualAClick();
void DataMakeAEqualBClick();
void DataIgnoreModifiedClick();
void DataIgnoreMissingClick();
void DataIgnoreAddedClick();
void DataIgnoreAllClick();
void DataExportAllRecords();
void DataExportModifiedRecords();
void DataExportMissingRecords();
void DataExportAdditionalRecords();
void DataExportBulkExport();
void ShowFilterD();

} // namespace dataresults
} // namespace tamzo
