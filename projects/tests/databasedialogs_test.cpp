// The buttons of the new-database and restore dialogs without windows.

#include "databasedialogs.h"

#include "recordedload.h"

#include <gtest/gtest.h>

using namespace tamzo;
using namespace tamzo::projects;
using tamzo::projects::testing::RecordedLoad;

namespace {

// Each case runs CreateDatabaseOk against a RecordedLoad, whose failures map makes a chosen
// statement fail with a given text and whose executed list shows what was sent. Close in the
// outcome says whether the dialog goes away; Title and Message hold what the user is told when it
// stays open.
TEST(DatabaseDialogs, NewDatabaseOk)
{
    struct Case
    {
        const char *name;
        bool close;
        QString title, message, sent;
    };
    const auto load = com::makeObject<RecordedLoad>();
    // The key has to equal the generated statement, brackets included, for the "Bad" case to fail
    // with this text.
    load->failures[QStringLiteral("CREATE DATABASE [Bad]")] = QStringLiteral("Permission denied");
    const QStringList existing = {"master", "Sales"};
    // An empty name sends nothing and shows nothing, while an exact match with an existing name is
    // refused before a statement is sent. A closing bracket inside a bracketed name is doubled, so
    // Q]1 is sent as [Q]]1].
    const Case cases[] = {
        {"", false, {}, {}, {}},
        {"Sales", false, "Database Exists", "The database name entered already exists on the server.", {}},
        // Another case is for the server to judge.
        {"SALES", true, {}, {}, "CREATE DATABASE [SALES]"},
        {"Q]1", true, {}, {}, "CREATE DATABASE [Q]]1]"},
        {"Bad", false, "Database Creation Failed", "Permission denied", "CREATE DATABASE [Bad]"},
    };
    for (const Case &c : cases) {
        // One load serves all cases, so the previous case's statement has to go before the lists
        // are compared.
        load->executed.clear();
        const TDialogOutcome o = CreateDatabaseOk(load.get(), QString::fromUtf8(c.name), existing);
        EXPECT_EQ(o.Close, c.close) << c.name;
        EXPECT_EQ(o.Title, c.title) << c.name;
        EXPECT_EQ(o.Message, c.message) << c.name;
        // An empty sent text stands for no statement at all, hence an empty list and not a list
        // with one empty string.
        EXPECT_EQ(load->executed, c.sent.isEmpty() ? QStringList() : QStringList{c.sent}) << c.name;
    }
}

TEST(DatabaseDialogs, RestoreReadsTheFileListAndMovesOnlyAfterAnEdit)
{
    const auto load = com::makeObject<RecordedLoad>();
    // The apostrophe in the path also has to survive quoting: the answer is found only if
    // ReadBackupFiles builds the same statement as RestoreFileListStatement.
    const QString bak = QStringLiteral("D:\\O'Hara\\s.bak");
    load->answers[RestoreFileListStatement(bak)] = {
        {{QStringLiteral("LogicalName"), QStringLiteral("S_Data")}, {QStringLiteral("PhysicalName"), QStringLiteral("C:\\S.mdf")}},
        {{QStringLiteral("LogicalName"), QStringLiteral("S_Log")}, {QStringLiteral("PhysicalName"), QStringLiteral("C:\\S.ldf")}}};
    TRestoreRequest request;
    request.BackupFile = bak;
    TDialogOutcome failure;
    ASSERT_TRUE(ReadBackupFiles(load.get(), bak, request.Files, failure));
    ASSERT_EQ(request.Files.size(), 2);
    EXPECT_EQ(request.Files[1], RestoreMove(QStringLiteral("S_Log"), QStringLiteral("C:\\S.ldf")));
    EXPECT_EQ(load->readsPastEnd, 0);

    // No database chosen: nothing happens.
    EXPECT_FALSE(RestoreOk(load.get(), request).Close);
    // ReadBackupFiles went through the same load, so this also shows that reading the file list
    // isn't recorded as an executed statement.
    EXPECT_TRUE(load->executed.isEmpty());

    request.Database = QStringLiteral("Sales");
    EXPECT_TRUE(RestoreOk(load.get(), request).Close);
    // Files was already filled for the first restore, yet only Changed brings in the MOVE clauses.
    // Both files are then listed, the log with its old path, although only the data file was
    // edited.
    request.Changed = true;
    request.Files[0].second = QStringLiteral("E:\\S.mdf");
    EXPECT_TRUE(RestoreOk(load.get(), request).Close);
    ASSERT_EQ(load->executed.size(), 2);
    EXPECT_FALSE(load->executed[0].contains(QStringLiteral("MOVE")));
    EXPECT_TRUE(load->executed[1].contains(QStringLiteral(", MOVE N'S_Data' TO N'E:\\S.mdf', MOVE N'S_Log' TO N'C:\\S.ldf'  --sp_password")));

    // The request stays the same, so the third restore builds the statement recorded second and
    // meets this failure.
    load->failures[load->executed[1]] = QStringLiteral("Exclusive access could not be obtained");
    const TDialogOutcome refused = RestoreOk(load.get(), request);
    EXPECT_FALSE(refused.Close);
    EXPECT_EQ(refused.Title, QStringLiteral("Error Restoring Database"));
    EXPECT_EQ(refused.Message, QStringLiteral("Exclusive access could not be obtained"));
}

TEST(DatabaseDialogs, DatabaseChoicesEndWithNewDatabase)
{
    const auto load = com::makeObject<RecordedLoad>();
    // The list is quoted, comma-separated text. The comma inside "Sales, Q1" must not split that
    // name, so two databases give three choices.
    load->databaseList = QStringLiteral("\"master\",\"Sales, Q1\"");
    EXPECT_EQ(DatabaseChoices(load.get()), (QStringList{"master", "Sales, Q1", "<New Database>"}));
    load->databaseList.clear();
    EXPECT_EQ(DatabaseChoices(load.get()), QStringList{"<New Database>"});
}

} // namespace
