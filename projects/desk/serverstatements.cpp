/*
 * Builds the T-SQL texts for creating, restoring and browsing on a SQL Server; nothing is executed
 * here. Database names go through QuoteName and other values through UnicodeLiteral, so callers
 * pass them unquoted. Statements that take NoTrace must end with it, because it opens a comment.
 */
#include "serverstatements.h"

#include "texthelpers.h"

namespace tamzo::projects {

namespace {
// SQL Server withholds the text of a statement containing sp_password from its traces. The "--"
// makes the rest of the line a comment, so nothing may be appended after it.
const QString NoTrace = QStringLiteral("  --sp_password");

QString UnicodeLiteral(const QString &S)
{
    // The outer quotes are added here, so QuoteStr has to supply only the inner text. The N prefix
    // makes the literal Unicode, keeping characters outside the server's code page.
    return QStringLiteral("N'") + QuoteStr(S) + QLatin1Char('\'');
}
} // namespace

QString CreateDatabaseStatement(const QString &Database)
{
    return QStringLiteral("CREATE DATABASE ") + QuoteName(Database);
}

QString RestoreFileListStatement(const QString &BackupFile)
{
    return QStringLiteral("RESTORE FILELISTONLY FROM  DISK = ") + UnicodeLiteral(BackupFile) +
           QStringLiteral(" WITH  FILE = 1 ,  NOUNLOAD") + NoTrace;
}

QString RestoreDatabaseStatement(const QString &Database, const QString &BackupFile, bool Force, bool Moved,
                                 const QList<RestoreMove> &Files)
{
    QString Sql = QStringLiteral("RESTORE DATABASE ") + QuoteName(Database) + QStringLiteral(" FROM DISK = ") +
                  UnicodeLiteral(BackupFile) + QStringLiteral(" WITH FILE = 1, NOUNLOAD, STATS = 10, RECOVERY");
    if (Force)
        Sql += QStringLiteral(", REPLACE");
    // Files is used only when Moved is set. Each pair gives the logical file name first and its
    // new path second.
    if (Moved)
        for (const RestoreMove &File : Files)
            Sql += QStringLiteral(", MOVE ") + UnicodeLiteral(File.first) + QStringLiteral(" TO ") +
                   UnicodeLiteral(File.second);
    return Sql + NoTrace;
}

QString AvailableMediaStatement()
{
    return QStringLiteral("master..xp_availablemedia 2") + NoTrace;
}

QString DirTreeStatement(const QString &Folder)
{
    return QStringLiteral("master..xp_dirtree ") + UnicodeLiteral(Folder) + QStringLiteral(", 1, 1") + NoTrace;
}

QString FileExistStatement(const QString &Path)
{
    return QStringLiteral("master..xp_fileexist ") + UnicodeLiteral(Path) + NoTrace;
}

QString ServerPathJoin(const QString &Folder, const QString &Name)
{
    // An empty folder returns Name alone, without a leading backslash. "D:\Data" and "a.bak" give
    // "D:\Data\a.bak", as does "D:\Data\".
    if (Folder.isEmpty() || Folder.endsWith(QLatin1Char('\\')))
        return Folder + Name;
    return Folder + QLatin1Char('\\') + Name;
}

} // namespace tamzo::projects
