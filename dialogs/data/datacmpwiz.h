#pragma once
// The data compare wizard ("Define Data Compare"): the modal window in
// which the user picks the tables of a data comparison and the key that
// matches their rows (page "Select Objects"), the compared columns, the
// Insert All choice and the row filters of each table ("Customize
// Objects"), and which kinds of rows the engine saves ("Data Compare
// Options"). Compare runs the checks and the comparison of the window's
// DataCompareDefinition, which also holds the table list the display
// filled.
//
//   ShowDataCompare(owner, events, options, dataCompare, dataDisplay, loadA, loadB);
//
// The form is datacmpwiz.ui; the window keeps its placement under
// "DataCmpWiz", the shown state of its information panels as
// "InfoDTables", "InfoDCustom" and "InfoDOptions" of the options key. What
// it does without a screen is datawizardlogic.h and the definition.
//
// Main thread only. Search and filter passes let waiting events run at
// every row, so that the search box's right button stops them.

#include "datacomparedefinition.h"

#include "com/unknown.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>
#include <QSortFilterProxyModel>

#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QMenu;

namespace Ui {
class TfDataCmpWiz;
}

namespace tamzo {

struct IDataCompare;
struct IDataCompareDisplay;
struct IDataWizardItem;
struct IEvents;
struct ILoad;
struct IOptions;
class TBalloonHintN;
class TComboEditLink;
class TComponentSizeStorage;
class TDropDownPanel;
class TSearchTree;
class TTImgEdit;

namespace dialogs {

// The rows of one grid of the wizard: one per table item of the
// definition's list, the item's index as the row. The tables grid has the
// columns Select, Table Name and the key; the customize grid Table Name,
// Column Selection, Insert All, Filter Source and Filter Target.
class DataWizardGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Grid { Tables, Columns };
    // The text or flag the rows sort by.
    static constexpr int SortRole = Qt::UserRole + 1;

    DataWizardGridModel(Grid Which, QObject *Parent = nullptr);
    void setDefinition(DataCompareDefinition *Definition);
    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role) const override;
    bool setData(const QModelIndex &Index, const QVariant &Value, int Role) override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    void reload();
    void repaintRow(int Row);
    void repaintAll();
    com::ComPtr<IDataWizardItem> item(int Row) const;

    // Reads a filter cell's new text through (CheckFilter) before it is
    // stored; set by the window.
    std::function<QString(const QModelIndex &Index, const QString &Text)> OnFilterText;

private:
    QVariant tablesData(IDataWizardItem *Item, int Column, int Role) const;
    QVariant columnsData(IDataWizardItem *Item, int Column, int Role) const;

    Grid m_grid;
    DataCompareDefinition *m_definition = nullptr;
    int m_rows = 0;
};

// The sort of a grid: flags (false first) and texts (CompareSortTexts).
class DataWizardSortProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &Left, const QModelIndex &Right) const override;
};

class TfDataCmpWiz : public QDialog
{
    Q_OBJECT

public:
    explicit TfDataCmpWiz(QWidget *Parent = nullptr);
    ~TfDataCmpWiz() override;

    Ui::TfDataCmpWiz &Form() { return *m_ui; }
    DataCompareDefinition *Definition() const { return m_definition.get(); }
    QListWidget *OwnerList() const { return m_clbFilter; }
    TDropDownPanel *OwnerPanel() const { return m_ddpFilter; }
    QMenu *SearchMenu() const { return m_pop; }
    QAction *SearchItem() const { return m_mSearch; }
    QAction *FilterItem() const { return m_mFilter; }
    QAction *CaseSensitiveItem() const { return m_mCaseSensitive; }
    TBalloonHintN *Balloon() const { return m_sBox; }
    QLabel *EmptyTablesText() const { return m_emptyTables; }
    DataWizardSortProxy *TablesView() const { return m_tablesProxy; }
    DataWizardSortProxy *ColumnsView() const { return m_columnsProxy; }

    // The opening: the definition over the six objects, page 0 with the
    // customize grid hidden and Compare disabled, the information panels
    // as remembered, the display's table list (false when it failed or
    // the engine has no stored list: nothing is to be shown), the window
    // filled, the save boxes from the engine, Compare enabled when a table
    // is selected.
    bool Open(IEvents *Events, IOptions *Options, IDataCompare *DataCompare, IDataCompareDisplay *DataDisplay,
              ILoad *LoadA, ILoad *LoadB);

    int NumTablesSelected() const;
    // The items of the visible rows of the tables grid, in display order.
    QList<com::ComPtr<IDataWizardItem>> VisibleTables() const;

    // Compare, in order: the question when no save box is ticked, the
    // boxes into the engine, CheckTables, CheckColumns after a filter cell
    // was edited, then the definition's comparison; the window closes
    // when the comparison ran.
    void bCompareClick();
    bool CheckTables();
    bool CheckColumns();

    // Page 0.
    void ToggleTableRow(int ViewRow);
    void bSelectClick();
    void bDeSelectClick();
    void bGroupSelectClick();
    void OwnerTicked();
    void bSelectAllOwnersClick();
    void bClearAllOwnersClick();
    void FilterTables(const QString &FilterText);
    void WMStartEditing(int ViewRow);
    void PopulateTableCols(IDataWizardItem *Item);
    void TableComboChange();
    bool ChooseKeyColumns(QString &KeyText);
    void ClearAllClick();

    // The search boxes: the right button (FromOwnerFilter: the owner
    // filter stops a pass); the passes, which read the box's pattern once
    // (SearchPattern: a malformed one is reported once, code -15, and
    // matches no row); the filter's removal.
    void FindRightClick(bool FromOwnerFilter = false);
    void FindCRightClick();
    void RunSearch();
    void RunFilter();
    void ClearFilter();
    void ClearActualFilter();

    // Page 1.
    void UpdateCustomize(bool FromTables);
    void ColumnsCellClicked(int ViewRow, int Column);
    void ColumnsDoubleClicked(int ViewRow, int Column);
    QString CheckFilter(const QModelIndex &Index, const QString &Text);

    // The information panels of all three pages, shown or hidden.
    void ShowInformation(bool Shown);

    void pagerChange(int Page);
    void bOptionsClick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    void setupGrid(TSearchTree *Tree, QAbstractItemModel *Model);
    // One select button (a datawizard::SelectAction) over the visible rows.
    void applySelect(int Action, const QString &ErrorPrefix);
    // The owner panel's two buttons: every owner ticked or none.
    void setAllOwners(bool Ticked);
    void updateSelectionState();
    void updateEmptyText();
    void setBoxIdle(TTImgEdit *Box);
    void focusRow(TSearchTree *Tree, int ViewRow, int Column);
    QList<int> visibleRows(TSearchTree *Tree) const;
    void runSearch(TSearchTree *Tree, TTImgEdit *Box, bool Wrap);
    int itemRowOf(TSearchTree *Tree, int ViewRow) const;
    void headerClicked(TSearchTree *Tree, int Section);
    void report(const QString &Prefix, const std::exception &Error, int Code = 0);
    TComboEditLink *keyLink() const;

    std::unique_ptr<Ui::TfDataCmpWiz> m_ui;
    std::unique_ptr<DataCompareDefinition> m_definition;
    DataWizardGridModel *m_tablesModel;
    DataWizardGridModel *m_columnsModel;
    DataWizardSortProxy *m_tablesProxy;
    DataWizardSortProxy *m_columnsProxy;
    TComponentSizeStorage *m_placement;
    TBalloonHintN *m_sBox;
    TDropDownPanel *m_ddpFilter;
    QListWidget *m_clbFilter;
    QMenu *m_pop;
    QAction *m_mSearch;
    QAction *m_mFilter;
    QAction *m_mCaseSensitive;
    QLabel *m_emptyTables;
    int m_page = 0;
    bool m_fillingOwners = false;
};

// The window while it exists (one at a time).
extern QPointer<TfDataCmpWiz> fDataCmpWiz;

// The wizard modally over Owner; when the user presses Compare and the
// checks pass, the comparison runs and the window closes. Failures go to
// Events ("Error in Showing: " for one the window did not handle).
void ShowDataCompare(QObject *Owner, IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                     IDataCompareDisplay *DataDisplay, ILoad *LoadA, ILoad *LoadB);

} // namespace dialogs
} // namespace tamzo
