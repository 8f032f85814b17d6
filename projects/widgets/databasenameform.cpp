/*
 * Asks for a database name and has it created through the given loader before the dialog closes.
 * OK passes the name and the known databases to CreateDatabaseOk, whose outcome either closes the
 * dialog or names a message to show. The modal routine then returns the name and closes the
 * connection.
 */
#include "databasenameform.h"
#include "ui_databasenameform.h"

#include "databasedialogs.h"
#include "dialogplacement.h"

#include "displaydialog.h"
#include "eventhelpers.h"

#include <exception>

namespace tamzo::projects {

TfDatabaseName *fDatabaseName = nullptr;

TfDatabaseName::TfDatabaseName(IEvents *Events, ILoad *Load, const QStringList &Databases, QWidget *Parent)
    : QDialog(Parent), ui(std::make_unique<Ui::TfDatabaseName>()), Events(Events), Load(Load), Databases(Databases)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("fDatabaseName"));
    KeepDialogPlacement(this, QStringLiteral("fDatabaseName"), Events, QString());
    connect(ui->bOk, &QPushButton::clicked, this, &TfDatabaseName::bOkClick);
    connect(ui->bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfDatabaseName::~TfDatabaseName() = default;

void TfDatabaseName::Prepare()
{
    ui->eName->clear();
}

QString TfDatabaseName::DatabaseName() const
{
    return ui->eName->text();
}

void TfDatabaseName::bOkClick()
{
    const QString Name = DatabaseName();
    if (Name.isEmpty())
        return;
    // Declared outside the block so that the wait cursor is gone before a message box opens.
    TDialogOutcome Outcome;
    {
        TWaitCursor Wait;
        Outcome = CreateDatabaseOk(Load.get(), Name, Databases);
    }
    // An outcome that neither closes nor has a title leaves the dialog open without a message.
    if (Outcome.Close)
        accept();
    else if (!Outcome.Title.isEmpty())
        ShowMsgDialog(Events.get(), this, Outcome.Title, Outcome.Message, ebOk, itError);
}

QString ShowDatabaseName(IEvents *Events, ILoad *Load, const QStringList &Databases)
{
    QString Result;
    try {
        TfDatabaseName Form(Events, Load, Databases);
        fDatabaseName = &Form;
        Form.Prepare();
        if (Form.exec() == QDialog::Accepted)
            Result = Form.DatabaseName();
    } catch (const std::exception &E) {
        StoreErrorDetails(Events, QStringLiteral("Error in ShowDatabaseName: ") + QString::fromUtf8(E.what()), 0);
        Result.clear();
    }
    // Reached after success, cancel and exception alike. The form is already destroyed here, so
    // the global must not keep its address.
    fDatabaseName = nullptr;
    if (Load)
        Load->CloseConnection();
    return Result;
}

} // namespace tamzo::projects
