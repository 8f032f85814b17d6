#pragma once
// The bulk export of compared rows: every compared table with its row
// counts and four ticks (modified, missing, added, all rows); Export asks
// for a folder and writes one delimited file per ticked box, named after
// the table (ExportData, dataexport.h).
//
//   ShowDataBulkExport(owner, events, options, dataCompare, dataDisplay);
//
// Main thread; the window is modal.

#include "com/unknown.h"

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTreeView;

namespace tamzo {

struct IDataCompare;
struct IDataCompareDisplay;
struct IDataExportItem;
struct IDisplayList;
struct IEvents;
struct IOptions;

namespace dialogs {

class TfDataBulkExport : public QDialog
{
    Q_OBJECT

public:
    explicit TfDataBulkExport(QWidget *Owner = nullptr);
    ~TfDataBulkExport() override;

    // Keeps the objects and fills the grid; false when the display cannot
    // list the tables.
    bool Prepare(IEvents *Events, IOptions *Options, IDataCompare *DataCompare, IDataCompareDisplay *DataDisplay);

    // The folder chooser (a folder dialog; tests answer it): the folder
    // chosen, "" when cancelled.
    std::function<QString(const QString &Start)> ChooseFolder;

    // A click on a cell of the grid (columns 2 to 5 toggle their tick).
    void CellClicked(int Row, int Column);
    void bSelectAllClick();
    void bSelectNoneClick();
    void bOptionsClick();
    void bExportClick();
    // The progress panel: shown with the bar at Position of Maximum, or
    // hidden.
    void ShowProgress(int Position, int Maximum, bool Hide);

    // The image of a cell (35 unticked, 36 ticked, 68 not available; -1
    // none).
    int CellImage(int Row, int Column) const;

    QTreeView *gridItems = nullptr;
    QComboBox *cbSaveOptions = nullptr;
    QPushButton *bSelectAll = nullptr, *bSelectNone = nullptr, *bOptions = nullptr, *bExport = nullptr,
                *bClose = nullptr, *bCancel = nullptr;
    QWidget *pProgress = nullptr;
    QProgressBar *PB = nullptr;
    bool CancelExport = false;

private:
    com::ComPtr<IDataExportItem> item(int Row) const;
    void showSaveFormat();
    void refreshRow(int Row);

    com::ComPtr<IEvents> Events;
    com::ComPtr<IOptions> Options;
    com::ComPtr<IDataCompare> DataCompare;
    com::ComPtr<IDataCompareDisplay> DataDisplay;
    com::ComPtr<IDisplayList> grid;
    QStandardItemModel *m_model = nullptr;
    // The ticks each item started with, for "Select All".
    std::vector<std::array<bool, 4>> m_start;
};

void ShowDataBulkExport(QWidget *Owner, IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                        IDataCompareDisplay *DataDisplay);

} // namespace dialogs
} // namespace tamzo
