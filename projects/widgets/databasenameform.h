#pragma once
// The new-database dialog: the user types a name and OK creates the empty
// database on the server of the loader the connection manager connected
// (the checks and the statement are CreateDatabaseOk, databasedialogs.h).
// Its messages go through the message dialogs and so the dialog service.
//
//   QString Made = ShowDatabaseName(Events, Load, ExistingNames);
//
// Main thread only.

#include "events/ievents.h"
#include "iload.h"

#include "com/unknown.h"

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TfDatabaseName;
}

namespace tamzo::projects {

class TfDatabaseName : public QDialog
{
    Q_OBJECT

public:
    TfDatabaseName(IEvents *Events, ILoad *Load, const QStringList &Databases, QWidget *Parent = nullptr);
    ~TfDatabaseName() override;

    // The state the routine opens the dialog in: no name.
    void Prepare();
    // The typed name.
    QString DatabaseName() const;

public Q_SLOTS:
    // OK (the button or Enter in the name): nothing for an empty name,
    // "Database Exists" for a name among Databases, else CREATE DATABASE,
    // closing with OK when it succeeded.
    void bOkClick();

private:
    std::unique_ptr<Ui::TfDatabaseName> ui;
    com::ComPtr<IEvents> Events;
    com::ComPtr<ILoad> Load;
    QStringList Databases;
};

// The dialog while ShowDatabaseName runs, else null.
extern TfDatabaseName *fDatabaseName;

// Runs the dialog modally: the name of the database created, or empty when
// it was cancelled. The loader's connection is closed at the end; a
// failure is reported as "Error in ShowDatabaseName: " (code 0) and
// answers empty.
QString ShowDatabaseName(IEvents *Events, ILoad *Load, const QStringList &Databases);

} // namespace tamzo::projects
