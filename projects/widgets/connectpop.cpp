// The password prompt and the saved-connection pop-up.

#include "connectpop.h"

#include "dialogplacement.h"
#include "editorpanels.h"
#include "maxiform.h"

#include "dialogservice.h"
#include "eventhelpers.h"

#include "com/errors.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tamzo::projects {

// ---- Password prompt ----------------------------------------------------------------

QPointer<TfPassword> TfPassword::Current;

// Builds the window in code. The children are parented to the dialog and go with it, so the public
// pointers are valid only while the form lives.
TfPassword::TfPassword(IEvents *Events, QWidget *Parent) : QDialog(Parent), FEvents(Events)
{
    setObjectName(QStringLiteral("fPassword"));
    setWindowTitle(QStringLiteral("Password Required"));
    auto *Text = new QLabel(QStringLiteral("Your database server has returned a message indicating authentication is "
                                           "required. You haven't saved your password so please enter a password."),
                            this);
    Text->setWordWrap(true);
    lInfo = new QLabel(QStringLiteral("Enter your server password:"), this);
    lInfo->setObjectName(QStringLiteral("lInfo"));
    ePassword = new QLineEdit(this);
    ePassword->setObjectName(QStringLiteral("ePassword"));
    ePassword->setEchoMode(QLineEdit::Password);
    bOk = new QPushButton(QStringLiteral("&OK"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setToolTip(QStringLiteral("Proceed with this password"));
    // As the default button, OK is also pressed by Enter in the password field.
    bOk->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setToolTip(QStringLiteral("Cancel the password entry process"));
    auto *Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(bOk);
    Buttons->addWidget(bCancel);
    auto *Layout = new QVBoxLayout(this);
    Layout->addWidget(Text);
    Layout->addWidget(lInfo);
    Layout->addWidget(ePassword);
    Layout->addLayout(Buttons);
    resize(360, 160);
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes after the resize, so the size check made on restoring sees 360 by 160. The empty
    // prefix means that a failure in that step is ignored, not reported.
    KeepDialogPlacement(this, QStringLiteral("fPassword"), Events, QString());
}

void TfPassword::showEvent(QShowEvent *Event)
{
    // The focus is set on every showing, after the base class has handled the event, so that
    // typing goes straight into the password field. An exception is reported here because it must
    // not travel through Qt's event dispatch.
    QDialog::showEvent(Event);
    try {
        ePassword->setFocus();
    } catch (const std::exception &E) {
        StoreErrorDetails(FEvents, QStringLiteral("Error in password: ") + com::exceptionMessage(E), 0);
    }
}

// The form lives on the stack. Current is a QPointer, so it turns null by itself when the form is
// destroyed, whether by a normal return or by an exception, and needs no reset.
QString ShowPasswordForm(int Side, IEvents *Events, QWidget *Parent)
{
    try {
        TfPassword Form(Events, Parent);
        TfPassword::Current = &Form;
        Form.lInfo->setText(Side == 0 ? QStringLiteral("Enter your Source server password:")
                                      : QStringLiteral("Enter your Target server password:"));
        Form.ePassword->clear();
        const bool Ok = Form.exec() == QDialog::Accepted;
        // The text is copied out before the form is destroyed. OK with an empty field gives the
        // same empty answer as Cancel, so a caller cannot tell the two apart.
        return Ok ? Form.ePassword->text() : QString();
    } catch (const std::exception &) {
        return QString(); // the caller decides what no password means
    }
}

// ---- Saved-connection pop-up ---------------------------------------------------------

TfConnectPop::TfConnectPop(TMaxiForm *Editor, QWidget *Parent)
    : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint), FEditor(Editor)
{
    setObjectName(QStringLiteral("fConnectPop"));
    setWindowTitle(QStringLiteral("Connections"));
    // Closing the window deletes it, so it must be created with new, and a pointer kept to it must
    // allow for its disappearance.
    setAttribute(Qt::WA_DeleteOnClose);
    Grid = new QTreeWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(3);
    Grid->setHeaderHidden(true);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The hidden column carries each database row's position in the editor's list, which the
    // handlers read back when the row is used or deleted.
    Grid->setColumnHidden(PositionColumn, true);
    Grid->setUniformRowHeights(true);
    Grid->setStyleSheet(QStringLiteral("QTreeView::item { height: 21px; }"));
    auto *ConButtonPanel = new QWidget(this);
    ConButtonPanel->setObjectName(QStringLiteral("ConButtonPanel"));
    bDelCon = new QPushButton(QStringLiteral("Delete"), ConButtonPanel);
    bDelCon->setObjectName(QStringLiteral("bDelCon"));
    bDelCon->setToolTip(QStringLiteral("Delete the selected connection \r\nfrom the list. Selecting a server row "
                                       "will\r\nremove all the associated database\r\nreferences."));
    cbLinkServ = new QCheckBox(QStringLiteral("Link to Servers"), ConButtonPanel);
    cbLinkServ->setObjectName(QStringLiteral("cbLinkServ"));
    cbLinkServ->setChecked(true);
    cbLinkServ->setToolTip(
        QStringLiteral("Link the above connection to the server list\r\nwhen moving through the server list."));
    auto *Bar = new QHBoxLayout(ConButtonPanel);
    Bar->setContentsMargins(2, 2, 2, 2);
    Bar->addWidget(bDelCon);
    Bar->addWidget(cbLinkServ);
    Bar->addStretch();
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(Grid);
    Layout->addWidget(ConButtonPanel);
    resize(330, 260);
    // The signal also passes a column, which is dropped here: a double click anywhere in the row
    // counts the same.
    connect(Grid, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *Row) { GridDblClickCell(Row); });
    connect(bDelCon, &QPushButton::clicked, this, &TfConnectPop::bDelConClick);
}

// Rebuilds the tree from nothing: one top-level row for each server and below it one row for each
// saved database. The handlers tell the two kinds apart by whether a row has a parent, so this
// nesting must stay.
void TfConnectPop::Fill()
{
    Grid->clear();
    if (!FEditor)
        return;
    const QList<ConnectionPopGroup> Groups = ConnectionPopGroups(FEditor->Editor().FConnectionList);
    // An empty list still shows one row with a fixed text. It is a top-level row like a server, so
    // the handlers compare its text to avoid treating it as one.
    if (Groups.isEmpty()) {
        auto *Row = new QTreeWidgetItem(Grid);
        Row->setText(NameColumn, NoConnectionDetails);
        return;
    }
    for (const ConnectionPopGroup &G : Groups) {
        auto *Server = new QTreeWidgetItem(Grid);
        Server->setText(NameColumn, G.Server);
        for (const ConnectionPopRow &R : G.Rows) {
            auto *Row = new QTreeWidgetItem(Server);
            Row->setText(NameColumn, R.Database);
            Row->setText(LoginColumn, R.Login);
            // The position is valid for the list as it was read here; once the list changes, the
            // grid has to be filled again before its rows are used.
            Row->setText(PositionColumn, QString::number(R.Position));
        }
    }
    // The name column gets 60 percent of the width left after 60 pixels: at the initial width of
    // 330 that is 270 * 0.6 = 162.
    Grid->setColumnWidth(NameColumn, int((width() - 60) * 0.6));
}

// Compares the whole name after lowering it and cutting it at the first parenthesis: a row
// "SRV1(Test)" is found as "srv1". LowerName must be prepared the same way, as it is compared
// unchanged. The tree is collapsed even when no row matches.
QTreeWidgetItem *TfConnectPop::ServerRow(const QString &LowerName) const
{
    Grid->collapseAll();
    for (int i = 0; i < Grid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *Row = Grid->topLevelItem(i);
        QString Name = Row->text(NameColumn).toLower();
        const int Paren = Name.indexOf(QLatin1Char('('));
        if (Paren >= 0)
            Name.truncate(Paren);
        if (Name == LowerName)
            return Row;
    }
    return nullptr;
}

// A server row is passed on by name with position -1; a database row is passed on by its position
// with an empty name. The editor is held by a QPointer, so a double click after its destruction
// does nothing.
void TfConnectPop::GridDblClickCell(QTreeWidgetItem *Row)
{
    try {
        if (!Row || !FEditor || Row->text(NameColumn) == NoConnectionDetails)
            return;
        if (!Row->parent())
            FEditor->UseConnection(-1, Row->text(NameColumn));
        else
            FEditor->UseConnection(Row->text(PositionColumn).toInt(), QString());
    } catch (const std::exception &E) {
        StoreErrorDetails(FEditor ? FEditor->Editor().Events() : nullptr,
                          QStringLiteral("Error in CP DblClickCell: ") + com::exceptionMessage(E), 0);
    }
}

// A server row stands for several connections, so it is removed only after a Yes; a database row
// is removed at once. A missing selection or the placeholder row ends the handler without a
// message.
void TfConnectPop::bDelConClick()
{
    try {
        QTreeWidgetItem *Row = Grid->currentItem();
        if (!Row || Row->text(NameColumn).contains(NoConnectionDetails))
            return;
        if (!Row->parent()) {
            // Copied before the question opens, so the name deleted is the one the user was asked
            // about.
            const QString Server = Row->text(NameColumn);
            if (DialogService::instance().ShowYesNoBox(
                    QStringLiteral("Confirm"),
                    QStringLiteral("Remove server and all entries related to the server ") + Server, this) == IdYes)
                DeleteConnect(-1, Server);
        } else {
            DeleteConnect(Row->text(PositionColumn).toInt(), QString());
        }
    } catch (const std::exception &E) {
        // The editor is tested again because the exception may come from a call during which it
        // went away; the report then has no events object.
        StoreErrorDetails(FEditor ? FEditor->Editor().Events() : nullptr,
                          QStringLiteral("Error in CP DelConClick: ") + com::exceptionMessage(E), 0);
    }
}

// Takes the same pair as UseConnection: -1 with a server name, or a position with an empty name.
// The lists are refilled after the deletion, since positions read before it may no longer fit.
void TfConnectPop::DeleteConnect(int Item, const QString &ServerName)
{
    if (!FEditor)
        return;
    FEditor->Editor().DeleteConnect(Item, ServerName);
    FEditor->RefillConnectionLists();
}

// Escape is handed to the editor, which closes the panel, and is accepted so that it does not
// travel on to a parent widget. Other keys keep their usual handling.
void TfConnectPop::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Escape) {
        if (FEditor)
            FEditor->CloseServerPanel(true);
        Event->accept();
        return;
    }
    QWidget::keyPressEvent(Event);
}

// The rows are dropped while the window still exists; deletion on close follows later.
void TfConnectPop::closeEvent(QCloseEvent *Event)
{
    Grid->clear();
    QWidget::closeEvent(Event);
}

} // namespace tamzo::projects
