#pragma once
// What the new-database and restore dialogs do when their buttons are
// pressed, without the windows: each answers whether the dialog closes or
// which message it shows while it stays open. Statements come from
// serverstatements.h and run through the loader the connection manager
// connected; failures of ExecuteQuery come back as text.

#include "iload.h"
#include "serverstatements.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tamzo::projects {

// The last entry of the restore dialog's database box.
extern const QString NewDatabaseChoice; // "<New Database>"

// The outcome of a button: close the dialog with OK, or show Title and
// Message (when not empty) and stay open.
struct TDialogOutcome
{
    bool Close = false;
    QString Title, Message;
};

// OK of the new-database dialog: nothing for an empty name; "Database
// Exists" for a name among Databases (exact); else CREATE DATABASE.
TDialogOutcome CreateDatabaseOk(ILoad *Load, const QString &Name, const QStringList &Databases);

// The restore dialog's database box: the server's databases followed by
// "<New Database>".
QStringList DatabaseChoices(const QStringList &Databases);
QStringList DatabaseChoices(ILoad *Load);

// The logical and physical files of a backup (RESTORE FILELISTONLY);
// false with the message to show ("Error Checking Backup File").
bool ReadBackupFiles(ILoad *Load, const QString &BackupFile, QList<RestoreMove> &Files, TDialogOutcome &Failure);

// What the restore dialog holds when OK is pressed.
struct TRestoreRequest
{
    QString Database, BackupFile;
    bool Force = false;
    bool Changed = false; // a physical file name was edited
    QList<RestoreMove> Files;
};

// OK of the restore dialog: nothing while the database or the file is
// empty; else RESTORE DATABASE.
TDialogOutcome RestoreOk(ILoad *Load, const TRestoreRequest &Request);

} // namespace tamzo::projects
