#pragma once
// The data row viewer: the rows one compared table's data comparison
// stored, read from its data and index files as the grid paints them.
//
// DataRowsModel is the grid's model: it keeps no row of the table, only
// the page's row map and the few rows last painted. TfDataCmp is the
// window: the tool bar and the grid over the model.
//
// Main thread only.

#include "datarows.h"
#include "zoomvalues.h"

#include "com/unknown.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QPointer>
#include <QWidget>

#include <vector>

class QAction;
class QHelpEvent;
class QLabel;
class QTimer;
class QToolBar;

namespace tamzo {
class TSearchTree;
struct IEvents;
struct IOptions;
struct IDataCompare;
struct IDataCompareItem;
struct IDataDisplayItem;
}

namespace tamzo::dataresults {

class DataSearchBox;

class DataRowsModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // The rows kept for painting: about a screen.
    static constexpr std::size_t CachedRows = 128;

    explicit DataRowsModel(DataFileReader &Reader, QObject *parent = nullptr);

    // A page: the rows of Style in View under the captions of HeaderList.
    void setPage(const TCompareFilter &Filter, TCalcStyle Style, TViewMode View, const QStringList &HeaderList);
    // The counts the marks keep in step (not owned; may be null).
    void setCounters(MarkCounters *Counters) { m_counters = Counters; }
    void setFullBinary(bool Value) { m_fullBinary = Value; }
    // Shows only these rows of the page (ascending page rows; a filter),
    // or every row again (clearRowFilter).
    void setRowFilter(std::vector<std::int32_t> Rows);
    void clearRowFilter();
    bool rowFiltered() const { return m_filtered; }
    // The filter's page rows (null without a filter).
    const std::vector<std::int32_t> *filterRows() const { return m_filtered ? &m_filterRows : nullptr; }
    DataFileReader &reader() const { return m_reader; }

    TViewMode viewMode() const { return m_view; }
    TCalcStyle displayStyle() const { return m_style; }
    const std::vector<GridColumn> &columns() const { return m_columns; }
    // The rows are read again (after marks changed in the file).
    void refresh();
    // The record of a grid row (read when not cached).
    TIndexData record(int Row);
    // The status of a grid row's record; its values are not read.
    int rowStatus(int Number);
    // Row (-1: none) painted with Background and white text, the text of
    // Column (-1: none) red.
    void setHighlight(int Row, const QColor &Background, int Column);
    int highlightRow() const { return m_highlightRow; }
    // Hints show at most this many characters of a value.
    static constexpr int HintLength = 128;
    // Called with a row whose value was cut at its end, once per page.
    std::function<void(const TIndexData &)> OnValueCut;
    // Called with the step ("Get Row", "Get Row SbS", "Save Index") and the
    // message of a failure to read or write the files; reading failures
    // once per page (every cell of a broken row would repeat them).
    std::function<void(const QString &Step, const QString &Message)> OnError;

    // Asked first when a check box is clicked (with the row and the state
    // asked for): true when the click was handled there.
    std::function<bool(const QModelIndex &, bool)> OnChecking;

Q_SIGNALS:
    // A row's mark was written (the counts may have moved).
    void marksChanged();

public:

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // CheckStateRole on column 0 writes the row's mark (and its other
    // version's) to the index file; false, the mark unchanged, when the
    // write fails.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        int Number = -1;
        TIndexData Record;
        FieldList Values;
    };
    Row &row(int Number);
    // data() but for the text of a row on screen.
    QVariant cellData(const QModelIndex &index, int role) const;
    int countShownRows() const;
    QVariant displayText(const Row &R, int Column) const;
    QVariant background(const Row &R, int Column) const;
    QVariant foreground(const Row &R, int Column) const;
    QVariant hint(const Row &R, int Column) const;
    bool mark(int Number, bool Selected, bool Unchanged);

    DataFileReader &m_reader;
    DataRowLookup m_lookup;
    MarkCounters *m_counters = nullptr;
    TViewMode m_view = vmStandard;
    TCalcStyle m_style = csAll;
    std::vector<GridColumn> m_columns;
    RowLayout m_layout; // m_columns' in m_view
    // Row n in slot n % CachedRows: the rows on screen each have their own.
    std::vector<Row> m_cache;
    bool m_fullBinary = false;
    // The page rows shown while a filter is applied (4 bytes a row).
    std::vector<std::int32_t> m_filterRows;
    bool m_filtered = false;
    int m_shownRows = 0; // rowCount()
    std::int64_t pageRow(int Number) const { return m_filtered ? m_filterRows[std::size_t(Number)] : Number; }
    bool m_cutReported = false;
    bool m_readErrorReported = false;
    int m_highlightRow = -1;
    QColor m_highlightColour;
    int m_highlightColumn = -1;
};

class TfDataCmp : public QWidget
{
    Q_OBJECT
public:
    explicit TfDataCmp(QWidget *parent = nullptr);
    ~TfDataCmp() override;

    // Both files exist: the data file and its index file.
    static bool FilesExist(const QString &TheFileName);
    // Opens a table's files read-write (throws DataFileError) and keeps
    // what it stored and its column names (A, B) for the pages.
    void setFile(const QString &FileName, const TCompareFilter &CompareFilter,
                 const std::vector<std::pair<QString, QString>> &ColumnNames);
    QString FileName() const { return m_fileName; }
    // Page 0 all rows, 1 different, 2 missing, 3 additional.
    void DisplayDataPage(int PageIndex);
    // Checks or unchecks every row of the page (false when a mark could
    // not be written; the marks written so far stay).
    bool CheckAll(bool Selected);
    void setCounters(MarkCounters *Counters) { m_counters = Counters; m_model->setCounters(Counters); }
    // Between the standard and the side-by-side view, on the same page.
    void ChangeView();

    // The compared table's objects: the events object (reports, the tab
    // captions), the comparison (what it stored), the table (its
    // selected-row counts follow the marks) and its summary row (the
    // captions' counts). Any may be null.
    void setInterfaces(IEvents *Events, IOptions *Options, IDataCompare *DataCompare, IDataCompareItem *CompareItem,
                       IDataDisplayItem *DisplayItem);
    IEvents *events() const { return m_events.get(); }
    // Hands the data page tab captions to the main window; while it runs
    // (TabsOnly) the tab change it causes does not redisplay the page.
    void RefreshTabs(bool TabsOnly);
    bool refreshTabsOnly() const { return m_refreshTabsOnly; }
    int CurPageIndex() const { return m_page; }
    // A failure's text to the events object (code -200, or -15 when
    // ForceHappy); without one, to a plain message box.
    void GeneralErrorHandler(const QString &ErrMsg, bool ForceHappy = false);

    // Column widths: the fixed columns 35, 37 and 60 (side by side 35 and
    // 60) pixels; the data columns share the grid's width less 132, at
    // least 75 each (the grid scrolls sideways then).
    void SetColW();
    // Shows only the columns that differ (false, the button released, when
    // none does: all would go); released, every column.
    bool DisplayOnlyDiff(bool On);
    // The next or previous row of another status than identical from the
    // focused row becomes the focused and only selected row, highlighted.
    void NextDiff();
    void PrevDiff();
    enum THighlightMode { hmNone, hmFind, hmDiff };
    // Highlights a row for Duration milliseconds (hmFind: the text of
    // Column red); the highlight also ends when the focused row changes.
    void HighlightRow(int Row, THighlightMode HMode, int Duration, int Column);
    void RunTimer();
    THighlightMode highlightMode() const { return m_highlightMode; }
    // The text shown over an empty grid ("" while rows show).
    QString emptyText() const;

    // The value zoom's two values of a cell, binary values whole (nothing
    // in the fixed columns); a column outside the row's values is said
    // ("Retrieve Data Error") and reported, its value empty. See zoomdata.h.
    std::optional<ZoomValues> ZoomValuesAt(int Row, int Column);
    // A double click on a data cell: the zoom window, modal.
    void VETDblClick(const QModelIndex &Index);
    // The rows shown (page and view) of UpdateType written to ExportAs in
    // the options' format; UseUnicode is not used (the options say). See
    // dataexportrows.h.
    int ExportData(IOptions *Options, TUpdateType UpdateType, const QString &ExportAs, bool UseUnicode);

    TSearchTree *grid() const { return m_grid; }
    DataRowsModel *model() const { return m_model; }
    // The search box of the tool bar (datasearchbox.h).
    DataSearchBox *searchBox() const { return m_search; }
    const TCompareFilter &compareFilter() const { return m_compareFilter; }
    TViewMode viewMode() const { return m_model->viewMode(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class ItemCounters;
    void showHint(QHelpEvent *Event);
    void focusRow(int Row);
    // A check box clicked: a row outside the selection becomes the only
    // selected row and changes alone; inside it, every selected row's mark
    // turns over, both versions of a modified row once.
    bool checking(const QModelIndex &Index);
    void pageShown();

    DataFileReader m_reader;
    DataRowsModel *m_model;
    std::unique_ptr<ItemCounters> m_itemCounters;
    com::ComPtr<IEvents> m_events;
    com::ComPtr<IOptions> m_options;
    com::ComPtr<IDataCompare> m_dataCompare;
    com::ComPtr<IDataCompareItem> m_compareItem;
    com::ComPtr<IDataDisplayItem> m_displayItem;
    bool m_refreshTabsOnly = false;
    TSearchTree *m_grid;
    QToolBar *m_toolBar;
    DataSearchBox *m_search = nullptr;
    QAction *m_changeView;
    QAction *m_diffColumns;
    QLabel *m_emptyLabel;
    QTimer *m_activeTimer = nullptr;
    THighlightMode m_highlightMode = hmNone;
    QColor m_hotColour;
    bool m_walking = false; // a selection's marks being turned over
    MarkCounters *m_counters = nullptr;
    QString m_fileName;
    TCompareFilter m_compareFilter{true, true, true, true};
    QStringList m_headerList;
    int m_page = 0;
    TViewMode m_view = vmStandard;
};

// The viewer of the data page: one window for the program, reused for
// every table the data comparison summary focuses.
namespace DataCmp {

// Opens the viewer (made on first use) for CompareItem's files: keeps the
// objects, the stored kinds and the column captions, opens the files and
// sends the tab captions. Missing files show "Display data error"; any
// other failure goes to the events object (code -15).
void ShowDataDisplay(IEvents *Events, IOptions *Options, IDataCompare *DataCompare, IDataCompareItem *CompareItem,
                     IDataDisplayItem *DisplayItem);
// Page 0 all rows, 1 different, 2 missing, 3 additional; with Parent the
// window moves into it and shows. Nothing without a window or while the
// tab captions are being rebuilt.
void DisplayDataPage(int PageIndex, QWidget *Parent);
// Closes and forgets the window; errors are ignored.
void CloseDataDisplay();
// The window while it is open.
TfDataCmp *DataDisplay();
// The open viewer's ExportData (nothing without one).
void ExportDataRows(IOptions *Options, TUpdateType UpdateType, const QString &FileName);

} // namespace DataCmp

} // namespace tamzo::dataresults
