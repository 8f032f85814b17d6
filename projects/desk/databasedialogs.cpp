/*
 * Turns the actions of two dialogs into plain functions that work on the caller's loader and keep
 * no state between calls. Creating and restoring both check the input, build a statement and pass
 * it to one shared runner, which folds success, error text and exceptions into a TDialogOutcome.
 * Reading a backup's file list yields name pairs in the same form that a restore request carries.
 */
#include "databasedialogs.h"

#include "filelocator.h"
#include "texthelpers.h"

#include <exception>

namespace tamzo::projects {

const QString NewDatabaseChoice = QStringLiteral("<New Database>");

namespace {
TDialogOutcome Shown(const QString &Title, const QString &Message)
{
    TDialogOutcome Outcome;
    Outcome.Title = Title;
    Outcome.Message = Message;
    return Outcome;
}

// Close is set only when ExecuteQuery returns true. A false return, a null loader or a
// std::exception leaves the dialog open under FailureTitle, so callers need no try block of their
// own.
TDialogOutcome RunStatement(ILoad *Load, const QString &Sql, const QString &FailureTitle)
{
    try {
        QString Error;
        if (Load && Load->ExecuteQuery(Sql, com::WordFalse, Error)) {
            TDialogOutcome Done;
            Done.Close = true;
            return Done;
        }
        return Shown(FailureTitle, Error);
    } catch (const std::exception &E) {
        return Shown(FailureTitle, QString::fromUtf8(E.what()));
    }
}
} // namespace

TDialogOutcome CreateDatabaseOk(ILoad *Load, const QString &Name, const QStringList &Databases)
{
    if (Name.isEmpty())
        return {};
    // The match is exact, so with "Sales" in the list the name "sales" passes here and the server
    // decides.
    if (Databases.contains(Name, Qt::CaseSensitive))
        return Shown(QStringLiteral("Database Exists"),
                     QStringLiteral("The database name entered already exists on the server."));
    return RunStatement(Load, CreateDatabaseStatement(Name), QStringLiteral("Database Creation Failed"));
}

QStringList DatabaseChoices(const QStringList &Databases)
{
    return Databases + QStringList{NewDatabaseChoice};
}

QStringList DatabaseChoices(ILoad *Load)
{
    QString Text;
    if (Load)
        Load->LoadDatabaseList(Text);
    // With a null loader or an empty answer the box still offers the new-database entry.
    return DatabaseChoices(Text.isEmpty() ? QStringList() : CommaTextToList(Text));
}

bool ReadBackupFiles(ILoad *Load, const QString &BackupFile, QList<RestoreMove> &Files, TDialogOutcome &Failure)
{
    Files.clear();
    try {
        QList<QVariantList> Rows;
        if (!ReadQueryRows(Load, RestoreFileListStatement(BackupFile),
                           {QStringLiteral("LogicalName"), QStringLiteral("PhysicalName")}, Rows))
            return false; // the loader reported it
        for (const QVariantList &Row : Rows)
            Files << RestoreMove(Row.value(0).toString(), Row.value(1).toString());
        return true;
    } catch (const std::exception &E) {
        // An exception leaves ReadQueryRows before its own CloseDataQuery, so the query is closed
        // here.
        if (Load)
            Load->CloseDataQuery();
        Failure = Shown(QStringLiteral("Error Checking Backup File"), QString::fromUtf8(E.what()));
        return false;
    }
}

TDialogOutcome RestoreOk(ILoad *Load, const TRestoreRequest &Request)
{
    if (Request.Database.isEmpty() || Request.BackupFile.isEmpty())
        return {};
    return RunStatement(Load,
                        RestoreDatabaseStatement(Request.Database, Request.BackupFile, Request.Force, Request.Changed,
                                                 Request.Files),
                        QStringLiteral("Error Restoring Database"));
}

} // namespace tamzo::projects
