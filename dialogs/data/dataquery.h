#pragma once
// The data view and the row-count prompt that the comparison result views
// open to look at a table's rows.
//
//   const int rows = ShowRecordNumber(owner, events);          // -1: cancelled
//   ShowDataQuery(owner, events, options, load, "SELECT TOP 1000 * FROM ...");
//
// The data view runs its query on a connection of its own over the
// loader's connection string (DataQueryModel, dataviewlogic.h) and shows
// the rows in a grid that reads them page by page as the user scrolls. Its
// date-times show milliseconds; the program has no process-wide time
// format that it would change.
//
// Main thread; both windows are modal.

#include "dataviewlogic.h"

#include "com/unknown.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;
class QsciScintilla;

namespace tamzo {

struct IEvents;
struct ILoad;
struct IOptions;

namespace dialogs {

class TfRecordNumber : public QDialog
{
    Q_OBJECT

public:
    explicit TfRecordNumber(QWidget *Owner = nullptr);

    // The number asked for once accepted.
    int Value() const;

    QLineEdit *eRecNumber = nullptr;
    QPushButton *bOk = nullptr, *bCancel = nullptr;

    // Closes with OK only for a whole number above 0.
    void bOkClick();
};

int ShowRecordNumber(QWidget *Owner, IEvents *Events);

class TfDataQuery : public QDialog
{
    Q_OBJECT

public:
    TfDataQuery(QWidget *Owner, IEvents *Events, IOptions *Options, const QString &ConnectionString);

    // Runs the editor's query; false (the grid empty) when it failed, after
    // "Query Error" showed why.
    bool bRunClick();

    QsciScintilla *mQuery = nullptr;
    QPushButton *bRun = nullptr, *bClose = nullptr;
    QTableView *DataGrid = nullptr;
    DataQueryModel *Model = nullptr;

protected:
    void keyPressEvent(QKeyEvent *Event) override;

private:
    com::ComPtr<IEvents> Events;
    com::ComPtr<IOptions> Options;
    QString m_connectionString;
};

// Shows the data view of Query over Load's connection; the window opens
// only when the first run succeeded.
void ShowDataQuery(QWidget *Owner, IEvents *Events, IOptions *Options, ILoad *Load, const QString &Query);

} // namespace dialogs
} // namespace tamzo
