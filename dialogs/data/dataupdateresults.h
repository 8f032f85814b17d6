#pragma once
// The results of a data update: one row per updated table and kind of
// rows with the rows updated and the rows that failed (the data display's
// DisplayUpdateResults), and on a second page the issues the scripter
// recorded in the warnings list.
//
//   ShowDataUpdateResults(owner, events, display, warnings, mvLeft, "A.db");
//
// Main thread; the window is modal.

#include "tamzoconstants.h"

#include "com/unknown.h"

#include <QDialog>

class QPushButton;
class QStandardItemModel;
class QTabWidget;

namespace tamzo {

class TSearchTree;
struct IDataCompareDisplay;
struct IDisplayList;
struct IEvents;
struct IWarnings;

namespace dialogs {

class TfDataUpdateResults : public QDialog
{
    Q_OBJECT

public:
    explicit TfDataUpdateResults(QWidget *Owner = nullptr);
    ~TfDataUpdateResults() override;

    // Keeps the objects and fills both grids; false (nothing to show) when
    // the display cannot build the rows.
    bool Prepare(IEvents *Events, IDataCompareDisplay *DataDisplay, IWarnings *Warnings, TMoveDirection Direction,
                 const QString &DisplayName);

    QTabWidget *pTabs = nullptr;
    QWidget *pResults = nullptr, *pIssues = nullptr;
    TSearchTree *gridItems = nullptr, *gridIssues = nullptr;
    QPushButton *bClose = nullptr;

protected:
    void showEvent(QShowEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    void fillIssues();
    void sizeIssueRows();

    com::ComPtr<IEvents> Events;
    com::ComPtr<IDataCompareDisplay> DataDisplay;
    com::ComPtr<IWarnings> Warnings;
    com::ComPtr<IDisplayList> grid;
    QString DisplayName;
    TMoveDirection Direction = mvLeft;
    QStandardItemModel *m_items = nullptr, *m_issues = nullptr;
    bool m_sized = false;
};

void ShowDataUpdateResults(QWidget *Owner, IEvents *Events, IDataCompareDisplay *DataDisplay, IWarnings *Warnings,
                           TMoveDirection Direction, const QString &DisplayName);

} // namespace dialogs
} // namespace tamzo
