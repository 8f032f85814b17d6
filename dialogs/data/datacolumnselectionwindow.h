#pragma once
// The column selection dialog of the data compare wizard: the columns of
// one table with a tick each, in key mode (the user-defined comparison
// key, its order shown as positions) or in compare mode (the compared
// columns, the key's columns locked). What it does without a screen is
// ColumnSelection (datacolumnselection.h); Ok writes the result into the
// table item.
//
//   if (ShowColumnSelection(events, options, display, item, this)) ...
//
// The form is datacolumnselectionwindow.ui; the window keeps its location
// (not its size) under "fDataColumnSelection". Main thread only.

#include "datacolumnselection.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <memory>

namespace Ui {
class TfDataColumnSelection;
}

namespace tamzo {

struct IDataCompareDisplay;
struct IDataWizardItem;
struct IEvents;
struct IOptions;
class TComponentSizeStorage;
class TSearchTree;

namespace dialogs {

// The rows of the dialog: name, tick picture and position of each column.
class ColumnSelectionModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    ColumnSelectionModel(ColumnSelection *Selection, IEvents *Events, QObject *Parent = nullptr);
    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    void reload();
    void repaintAll();

private:
    ColumnSelection *m_selection;
    IEvents *m_events;
    int m_rows = 0;
};

class TfDataColumnSelection : public QDialog
{
    Q_OBJECT
public:
    TfDataColumnSelection(IEvents *Events, IOptions *Options, IDataCompareDisplay *Display, IDataWizardItem *Item,
                          bool FilterCols, QWidget *Parent = nullptr);
    ~TfDataColumnSelection() override;

    Ui::TfDataColumnSelection &Form() { return *m_ui; }
    ColumnSelection &Selection() { return *m_selection; }
    TSearchTree *Grid() const;

    // Opening steps after the window is made: the rows from the display;
    // false when it failed (the window is not shown).
    bool Load();
    // The tick of a row (a click on "Select" or the space bar).
    void ToggleRow(int Row);
    void bSelectAllClick();
    void bSelectNoneClick();
    void bOkClick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    std::unique_ptr<Ui::TfDataColumnSelection> m_ui;
    std::unique_ptr<ColumnSelection> m_selection;
    ColumnSelectionModel *m_model;
    TComponentSizeStorage *m_placement;
    com::ComPtr<IEvents> m_events;
    com::ComPtr<IOptions> m_options;
};

// The two entries of the wizard: the dialog modally over Owner; true when
// the user pressed Ok (the item then holds the new key or compare
// columns). An exception while opening reports "Error occurred while
// displaying Column Selection Screen: " + its text (code 0) and answers
// false.
bool ShowColumnSelection(IEvents *Events, IOptions *Options, IDataCompareDisplay *Display, IDataWizardItem *Item,
                         QWidget *Owner = nullptr);
bool ShowColumnFilter(IEvents *Events, IOptions *Options, IDataCompareDisplay *Display, IDataWizardItem *Item,
                      QWidget *Owner = nullptr);

} // namespace dialogs
} // namespace tamzo
