#pragma once
// Two small windows of the project manager: the password prompt
// (TfPassword) and the saved-connection pop-up (TfConnectPop) that opens
// beside the editor's server drop-down. The pop-up shows the editor's
// connection list grouped by server (ConnectionPopGroups) and hands a
// double-clicked row or a deletion back to the editor.
//
// Threading: main thread only.

#include "events/ievents.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tamzo::projects {

class TMaxiForm;

// ---- Password prompt ----

class TfPassword : public QDialog
{
    Q_OBJECT

public:
    explicit TfPassword(IEvents *Events, QWidget *Parent = nullptr);

    QLabel *lInfo;
    QLineEdit *ePassword;
    QPushButton *bOk, *bCancel;

    // The form while ShowPasswordForm runs (null otherwise).
    static QPointer<TfPassword> Current;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    IEvents *FEvents;
};

// Asks for the server password of a side (0 the source, else the target):
// the typed text on OK; empty on Cancel, closing or any failure.
QString ShowPasswordForm(int Side, IEvents *Events = nullptr, QWidget *Parent = nullptr);

// ---- Saved-connection pop-up ----

class TfConnectPop : public QWidget
{
    Q_OBJECT

public:
    // The columns of the grid: the server (or, under it, the database), the
    // login and the hidden position in the editor's list.
    enum { NameColumn = 0, LoginColumn = 1, PositionColumn = 2 };

    explicit TfConnectPop(TMaxiForm *Editor, QWidget *Parent = nullptr);

    QTreeWidget *Grid;
    QPushButton *bDelCon;
    QCheckBox *cbLinkServ;

    // Fills the grid from the editor's connection list.
    void Fill();
    // The row of a server (first visible column, lower case, cut before
    // "("), collapsing every node first; null when there is none.
    QTreeWidgetItem *ServerRow(const QString &LowerName) const;

    // The handlers.
    void GridDblClickCell(QTreeWidgetItem *Row);
    void bDelConClick();
    void DeleteConnect(int Item, const QString &ServerName);

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

private:
    QPointer<TMaxiForm> FEditor;
};

} // namespace tamzo::projects
