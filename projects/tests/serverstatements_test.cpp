// The statements of the database dialogs, byte for byte: names that hold
// "]" and paths that hold "'" reach the server quoted, never cut.

#include "serverstatements.h"

#include <gtest/gtest.h>

using namespace tamzo::projects;

namespace {

// One row of the table: the label printed when it fails, the statement as built and the text it
// must equal.
struct StatementCase
{
    const char *what;
    QString sql;
    QString expected;
};

// The builders run while the array is initialised, so every row already holds its result when the
// loop starts comparing.
TEST(ServerStatements, GoldenTexts)
{
    // Each doubled backslash is one character in the string, and the folder holds two apostrophes,
    // so quoting only the first would not pass.
    const QString bak = QStringLiteral("D:\\Backups\\O'Brien's\\sales.bak");
    const QList<RestoreMove> files = {{QStringLiteral("Sales_Data"), QStringLiteral("E:\\Data\\Sales'1.mdf")},
                                      {QStringLiteral("Sales_Log"), QStringLiteral("F:\\Logs\\Sales.ldf")}};
    // Inside brackets a "]" is doubled, so Sales]Q1 gives [Sales]]Q1]; inside N'...' an apostrophe
    // is doubled, so O'Brien's gives O''Brien''s. The runs of two spaces belong to the expected
    // text. The plain restore passes the file list with both flags false and must come out without
    // REPLACE or MOVE.
    const StatementCase cases[] = {
        {"create", CreateDatabaseStatement(QStringLiteral("Sales]Q1")), QStringLiteral("CREATE DATABASE [Sales]]Q1]")},
        {"file list", RestoreFileListStatement(bak),
         QStringLiteral("RESTORE FILELISTONLY FROM  DISK = N'D:\\Backups\\O''Brien''s\\sales.bak' WITH  FILE = 1 ,  "
                        "NOUNLOAD  --sp_password")},
        {"restore plain (files listed, none edited)",
         RestoreDatabaseStatement(QStringLiteral("Sales]Q1"), bak, false, false, files),
         QStringLiteral("RESTORE DATABASE [Sales]]Q1] FROM DISK = N'D:\\Backups\\O''Brien''s\\sales.bak' WITH FILE = 1, "
                        "NOUNLOAD, STATS = 10, RECOVERY  --sp_password")},
        {"restore replace and move", RestoreDatabaseStatement(QStringLiteral("Sales"), bak, true, true, files),
         QStringLiteral("RESTORE DATABASE [Sales] FROM DISK = N'D:\\Backups\\O''Brien''s\\sales.bak' WITH FILE = 1, "
                        "NOUNLOAD, STATS = 10, RECOVERY, REPLACE, MOVE N'Sales_Data' TO N'E:\\Data\\Sales''1.mdf', "
                        "MOVE N'Sales_Log' TO N'F:\\Logs\\Sales.ldf'  --sp_password")},
        {"drives", AvailableMediaStatement(), QStringLiteral("master..xp_availablemedia 2  --sp_password")},
        {"folder", DirTreeStatement(QStringLiteral("C:\\Program Files\\Bob's")),
         QStringLiteral("master..xp_dirtree N'C:\\Program Files\\Bob''s', 1, 1  --sp_password")},
        {"file exists", FileExistStatement(QStringLiteral("C:\\x'y.bak")),
         QStringLiteral("master..xp_fileexist N'C:\\x''y.bak'  --sp_password")},
    };
    // EXPECT_EQ carries on after a mismatch, so one run reports every wrong row by its label.
    for (const StatementCase &c : cases)
        EXPECT_EQ(c.sql.toStdString(), c.expected.toStdString()) << c.what;
}

TEST(ServerStatements, LongServerPathsStayWhole)
{
    // Paths past 254 characters name the same file in every statement.
    QString folder = QStringLiteral("D:\\");
    // Each pass adds 24 characters to the 3 of the drive, so the loop stops after 13 passes at
    // 315, with a backslash at the end.
    while (folder.size() < 300)
        folder += QStringLiteral("a very long folder name\\");
    // The folder already ends in a backslash, so the join must not add a second one.
    const QString file = ServerPathJoin(folder, QStringLiteral("x.bak"));
    EXPECT_EQ(file, folder + QStringLiteral("x.bak"));
    // The path holds no apostrophe, so quoting leaves it unchanged and a plain search finds it
    // whole.
    EXPECT_TRUE(FileExistStatement(file).contains(file));
    EXPECT_TRUE(RestoreFileListStatement(file).contains(file));
}

TEST(ServerStatements, ServerPathsKeepTheBackslash)
{
    // A drive root brings its own backslash; a folder without one gets it from the join.
    EXPECT_EQ(ServerPathJoin(QStringLiteral("C:\\"), QStringLiteral("Data")), QStringLiteral("C:\\Data"));
    EXPECT_EQ(ServerPathJoin(QStringLiteral("C:\\Data"), QStringLiteral("a.bak")), QStringLiteral("C:\\Data\\a.bak"));
}

} // namespace
