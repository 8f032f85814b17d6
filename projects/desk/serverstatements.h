#pragma once
// The statements the new-database, restore and backup file dialogs send
// to a server, each built in one place. Database names go between square
// brackets (QuoteName), file names, logical names and paths into N'...'
// literals (QuoteStr). Paths are the server's own: "\" stays the separator
// whatever this machine uses. Every statement but CREATE DATABASE ends with
// "  --sp_password" so the server leaves it out of its traces.

#include <QList>
#include <QPair>
#include <QString>

namespace tamzo::projects {

// "CREATE DATABASE [name]".
QString CreateDatabaseStatement(const QString &Database);

// The backup's file list (columns "LogicalName" and "PhysicalName").
QString RestoreFileListStatement(const QString &BackupFile);

// One file of a backup: its logical name and where it is restored to.
using RestoreMove = QPair<QString, QString>;

// The restore of BackupFile into Database; ", REPLACE" when Force; a MOVE
// clause for every file only when the user edited a physical name (Moved).
QString RestoreDatabaseStatement(const QString &Database, const QString &BackupFile, bool Force, bool Moved,
                                 const QList<RestoreMove> &Files);

// The server's drives (column "name").
QString AvailableMediaStatement();

// The folders and files right inside Folder (columns "subdirectory" and
// "file"; "file" 0 for a folder).
QString DirTreeStatement(const QString &Folder);

// Whether Path is a file (columns "File Exists" and "File is a Directory").
QString FileExistStatement(const QString &Path);

// Folder with a trailing "\" (the server's separator) + Name.
QString ServerPathJoin(const QString &Folder, const QString &Name);

} // namespace tamzo::projects
