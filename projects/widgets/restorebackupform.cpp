/*
 * Runs the modal dialog that restores a database from a backup file. ShowDatabaseRestore makes the
 * form on the stack, prepares it and returns the chosen database's name, or an empty string when
 * the dialog is cancelled or throws. Picking a backup fills a grid with its logical and physical
 * file names, and the user may change the physical ones. OK gathers the fields into one
 * TRestoreRequest for RestoreOk, whose outcome either closes the dialog or keeps it open, with a
 * message if it carries a title. FFilling and FChanged together tell the user's grid edits from
 * the form's own filling.
 */
#include "restorebackupform.h"
#include "ui_restorebackupform.h"

#include "dialogplacement.h"
#include "databasenameform.h"
#include "filelocatorform.h"

#include "displaydialog.h"
#include "eventhelpers.h"
#include "gridheader.h"

#include <QTableWidgetItem>

#include <exception>

namespace tamzo::projects {

TfRestoreBackup *fRestoreBackup = nullptr;

TfRestoreBackup::TfRestoreBackup(IEvents *Events, ILoad *Load, const QStringList &Databases, QWidget *Parent)
    : QDialog(Parent), ui(std::make_unique<Ui::TfRestoreBackup>()), Events(Events), Loadr(Load), Databases(Databases)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("fRestoreBackup"));
    auto *Header = new TGridHeaderView(ui->grid);
    ui->grid->setHorizontalHeader(Header);
    Header->setStretchLastSection(true);
    // The header holds the column widths, so this has to follow the header's replacement.
    ui->grid->setColumnWidth(0, 200);
    KeepDialogPlacement(this, QStringLiteral("fRestoreBackup"), Events, QStringLiteral("Error in CompResize: "));
    connect(ui->cbDatabase, qOverload<int>(&QComboBox::activated), this, &TfRestoreBackup::cbDatabaseActivated);
    connect(ui->bFilename, &QToolButton::clicked, this, &TfRestoreBackup::bFilenameClick);
    connect(ui->bOK1, &QPushButton::clicked, this, &TfRestoreBackup::bOK1Click);
    connect(ui->bCancel2, &QPushButton::clicked, this, &QDialog::reject);
    // setItem raises itemChanged as well, so FFilling masks the form's own filling. With two files
    // listed, retyping the second one's physical name arrives as row 1, column 1 and sets
    // FChanged.
    connect(ui->grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *Item) {
        if (!FFilling && Item && Item->column() == 1)
            FChanged = true;
    });
}

// Defined here because destroying the ui pointer needs the complete type from
// ui_restorebackupform.h.
TfRestoreBackup::~TfRestoreBackup() = default;

void TfRestoreBackup::Prepare()
{
    ui->cbForceRestore->setChecked(false);
    FillDatabases(DatabaseChoices(Databases));
    ui->eFilename->clear();
    ClearGrid();
    FChanged = false;
}

void TfRestoreBackup::FillDatabases(const QStringList &Choices)
{
    ui->cbDatabase->clear();
    ui->cbDatabase->addItems(Choices);
    // Adding items to an empty combo box selects the first one; -1 undoes that, so the user must
    // choose a database deliberately.
    ui->cbDatabase->setCurrentIndex(-1);
}

void TfRestoreBackup::ClearGrid()
{
    FFilling = true;
    ui->grid->setRowCount(0);
    FFilling = false;
}

QString TfRestoreBackup::DatabaseName() const
{
    return ui->cbDatabase->currentText();
}

TRestoreRequest TfRestoreBackup::Request() const
{
    TRestoreRequest Request;
    Request.Database = DatabaseName();
    Request.BackupFile = ui->eFilename->text();
    Request.Force = ui->cbForceRestore->isChecked();
    Request.Changed = FChanged;
    for (int Row = 0; Row < ui->grid->rowCount(); ++Row) {
        const QTableWidgetItem *Logical = ui->grid->item(Row, 0);
        const QTableWidgetItem *Physical = ui->grid->item(Row, 1);
        // A cell without an item goes in as an empty string, so Files keeps one entry per grid
        // row.
        Request.Files << RestoreMove(Logical ? Logical->text() : QString(), Physical ? Physical->text() : QString());
    }
    return Request;
}

void TfRestoreBackup::cbDatabaseActivated(int Index)
{
    // Ordinary names need no work here; only the entry for a new database opens the name dialog.
    if (ui->cbDatabase->itemText(Index) != NewDatabaseChoice)
        return;
    const QString Made = ShowDatabaseName(Events.get(), Loadr.get(), Databases);
    if (Made.isEmpty()) {
        ui->cbDatabase->setCurrentIndex(-1);
        return;
    }
    // The list is read anew through the loader so that it can include the database just made. If
    // the name isn't found in it, the selection stays at -1.
    FillDatabases(DatabaseChoices(Loadr.get()));
    for (int I = 0; I < ui->cbDatabase->count(); ++I)
        if (ui->cbDatabase->itemText(I) == Made) {
            ui->cbDatabase->setCurrentIndex(I);
            break;
        }
}

void TfRestoreBackup::bFilenameClick()
{
    const QString File = ShowFileLocator(Events.get(), Loadr.get(), ui->eFilename->text());
    if (!File.isEmpty())
        UseBackupFile(File);
}

void TfRestoreBackup::UseBackupFile(const QString &File)
{
    ui->eFilename->setText(File);
    ClearGrid();
    QList<RestoreMove> Files;
    TDialogOutcome Failure;
    if (!ReadBackupFiles(Loadr.get(), File, Files, Failure)) {
        // A failure without a title shows no message and leaves the file name in place over an
        // empty grid.
        if (!Failure.Title.isEmpty()) {
            ui->eFilename->clear();
            ShowMsgDialog(Events.get(), this, Failure.Title, Failure.Message, ebOk, itError);
        }
        return;
    }
    FFilling = true;
    ui->grid->setRowCount(int(Files.size()));
    for (int Row = 0; Row < Files.size(); ++Row) {
        auto *Logical = new QTableWidgetItem(Files[Row].first);
        // Logical names are read-only, which leaves the physical column as the one to edit.
        Logical->setFlags(Logical->flags() & ~Qt::ItemIsEditable);
        ui->grid->setItem(Row, 0, Logical);
        ui->grid->setItem(Row, 1, new QTableWidgetItem(Files[Row].second));
    }
    FFilling = false;
    FChanged = false;
}

void TfRestoreBackup::bOK1Click()
{
    const TRestoreRequest Wanted = Request();
    if (Wanted.Database.isEmpty() || Wanted.BackupFile.isEmpty())
        return;
    TDialogOutcome Outcome;
    {
        // The inner scope ends the wait cursor before any error message is shown.
        TWaitCursor Wait;
        Outcome = RestoreOk(Loadr.get(), Wanted);
    }
    if (Outcome.Close)
        accept();
    else if (!Outcome.Title.isEmpty())
        ShowMsgDialog(Events.get(), this, Outcome.Title, Outcome.Message, ebOk, itError);
}

QString ShowDatabaseRestore(IEvents *Events, ILoad *Load, const QStringList &Databases)
{
    QString Result;
    try {
        TfRestoreBackup Form(Events, Load, Databases);
        fRestoreBackup = &Form;
        Form.Prepare();
        if (Form.exec() == QDialog::Accepted)
            Result = Form.DatabaseName();
    } catch (const std::exception &E) {
        StoreErrorDetails(Events, QStringLiteral("Error in ShowDatabaseRestore: ") + QString::fromUtf8(E.what()), 0);
        Result.clear();
    }
    fRestoreBackup = nullptr;
    // The form is already destroyed here, and this is reached after a caught exception too, so the
    // connection is closed either way.
    if (Load)
        Load->CloseConnection();
    return Result;
}

} // namespace tamzo::projects
