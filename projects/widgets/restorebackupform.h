#pragma once
// The restore dialog: the user picks a database (or makes a new one), a
// backup file on the server (through the backup file browser) and may move
// the backup's files; OK restores it with the loader the connection
// manager connected. What the buttons do without the window is
// databasedialogs.h.
//
//   QString Restored = ShowDatabaseRestore(Events, Load, ExistingNames);
//
// Main thread only.

#include "databasedialogs.h"

#include "events/ievents.h"
#include "iload.h"

#include "com/unknown.h"

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TfRestoreBackup;
}

namespace tamzo::projects {

class TfRestoreBackup : public QDialog
{
    Q_OBJECT

public:
    TfRestoreBackup(IEvents *Events, ILoad *Load, const QStringList &Databases, QWidget *Parent = nullptr);
    ~TfRestoreBackup() override;

    // The state the routine opens the dialog in: the box unticked, the
    // databases followed by "<New Database>" with none selected, no file
    // and no file rows.
    void Prepare();

    // The database chosen.
    QString DatabaseName() const;
    // A physical file name was edited since the file list was read.
    bool Changed() const { return FChanged; }
    // What OK would send.
    TRestoreRequest Request() const;

public Q_SLOTS:
    // A database chosen: "<New Database>" opens the new-database dialog.
    void cbDatabaseActivated(int Index);
    // The browse button: the backup file browser, then the file list.
    void bFilenameClick();
    // Shows a chosen backup file and reads its file list.
    void UseBackupFile(const QString &File);
    // OK: nothing while the database or the file is empty, else RESTORE
    // DATABASE, closing with OK when it succeeded.
    void bOK1Click();

private:
    void FillDatabases(const QStringList &Choices);
    void ClearGrid();

    std::unique_ptr<Ui::TfRestoreBackup> ui;
    com::ComPtr<IEvents> Events;
    com::ComPtr<ILoad> Loadr;
    QStringList Databases;
    bool FChanged = false;
    bool FFilling = false;
};

// The dialog while ShowDatabaseRestore runs, else null.
extern TfRestoreBackup *fRestoreBackup;

// Runs the dialog modally: the database restored, or empty. The loader's
// connection is closed at the end; a failure is reported as "Error in
// ShowDatabaseRestore: " (code 0) and answers empty.
QString ShowDatabaseRestore(IEvents *Events, ILoad *Load, const QStringList &Databases);

} // namespace tamzo::projects
