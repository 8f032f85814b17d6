// The frame of an object script: the header (configured header, the
// transaction, the progress line, the SET batches) and the footer (the
// success line or the commit and rollback block), byte for byte.

#include "sql2008testsupport.h"

#include "tamzoconstants.h"

namespace tamzo::script::testing {
namespace {

using FrameTest = ScripterTest<TSQL2008Scripter>;

const QStringList &kTransaction = kTransactionLines;
const QStringList &kSetOptions = kSetOptionLines;

TEST_F(FrameTest, HeaderByActionFlagsAndName)
{
    const struct
    {
        const char *action;
        const char *type;
        QString name;
        bool transaction;
        bool setOptions;
        QString templateName; // the name as the configured header shows it
        QStringList progress;
    } rows[] = {
        {"Create", "View", "dbo.Orders", true, true, "dbo.Orders", {"PRINT 'Creating dbo.Orders View'", "GO"}},
        {"Delete", "Synonym", "dbo.O'Brien", true, false, "dbo.O'Brien",
         {"PRINT 'Deleting dbo.O''Brien Synonym'", "GO"}},
        {"Update", "Table", "sales.Order", false, true, "sales.Order", {"PRINT 'Updating sales.Order Table'", "GO"}},
        // Only "Create" and "Delete" exactly have words of their own.
        {"create", "View", "v", false, false, "v", {"PRINT 'Updating v View'", "GO"}},
        {"Add", "Partition Function", "pf", false, false, "pf", {"PRINT 'Updating pf Partition Function'", "GO"}},
        {"Create", "Database Properties", "", true, true, "", {"PRINT 'Creating  Database Properties'", "GO"}},
        // A line break in a name would give the script a line of its own.
        {"Create", "View", "a\r\nGO\r\nDROP TABLE t --", false, false, "a GO DROP TABLE t --",
         {"PRINT 'Creating a GO DROP TABLE t -- View'", "GO"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        QString script = QStringLiteral("before\r\n");
        EXPECT_TRUE(scripter->CreateScriptHeader(script, row.action, row.type, row.name, "DispA", row.transaction,
                                                 row.setOptions));
        QStringList body = row.transaction ? kTransaction : QStringList();
        body << row.progress;
        if (row.setOptions)
            body << kSetOptions;
        EXPECT_SAME_TEXT(script, "before\r\n" + header(row.action, row.type, row.templateName, "SalesA") + crlf(body));
    }
    EXPECT_TRUE(events->calls().isEmpty());
}

// Without an options object the configured header is the one line
// "-- ** Script Begin **", which replaces what the text held; the
// statements still start on a line of their own.
TEST_F(FrameTest, HeaderWithoutOptionsStartsTheStatementsOnTheirOwnLine)
{
    initialise(true, nullptr, false);
    QString script = QStringLiteral("before\r\n");
    EXPECT_TRUE(scripter->CreateScriptHeader(script, "Create", "View", "dbo.V", "DispA", true, false));
    EXPECT_SAME_TEXT(script, crlf(QStringList{"-- ** Script Begin **"} + kTransaction +
                                  QStringList{"PRINT 'Creating dbo.V View'", "GO"}));
}

// The footer inside a transaction: commit with the success line, or roll
// back with the failure line.
QStringList transactionFooter(const QString &Success, const QString &Failure)
{
    return {"",      "IF @@ERROR <> 0", "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION",
            "GO",    "",                "IF @@TRANCOUNT = 1",
            "BEGIN", "   " + Success,   "   COMMIT TRANSACTION",
            "END ELSE", "BEGIN",        "   " + Failure,
            "END",   "GO"};
}

TEST_F(FrameTest, FooterByDoneWordAndTransaction)
{
    const struct
    {
        const char *done;
        const char *type;
        QString name;
        bool transaction;
        QStringList expected;
    } rows[] = {
        {"Added", "View", "dbo.Orders", true,
         transactionFooter("PRINT 'dbo.Orders View Added Successfully'", "PRINT 'Failed To Add dbo.Orders View'")},
        {"Deleted", "Synonym", "dbo.O'Brien", true,
         transactionFooter("PRINT 'dbo.O''Brien Synonym Deleted Successfully'",
                           "PRINT 'Failed To Delete dbo.O''Brien Synonym'")},
        {"Updated", "Table", "t", true,
         transactionFooter("PRINT 't Table Updated Successfully'", "PRINT 'Failed To Update t Table'")},
        // Any other word fails to "Update" but succeeds as given.
        {"Modified", "Table", "t", true,
         transactionFooter("PRINT 't Table Modified Successfully'", "PRINT 'Failed To Update t Table'")},
        {"added", "View", "v", true,
         transactionFooter("PRINT 'v View added Successfully'", "PRINT 'Failed To Update v View'")},
        {"Added", "Database Properties", "", true,
         transactionFooter("PRINT ' Database Properties Added Successfully'",
                           "PRINT 'Failed To Add  Database Properties'")},
        {"Added", "Database Properties", "", false, {"", "PRINT ' Database Properties Added Successfully'", "GO"}},
        {"Deleted", "Full-Text Catalog", "c'1", false,
         {"", "PRINT 'c''1 Full-Text Catalog Deleted Successfully'", "GO"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.done);
        QString script = QStringLiteral("before\r\n");
        EXPECT_TRUE(scripter->CreateScriptFooter(script, row.done, row.type, row.name, row.transaction));
        EXPECT_SAME_TEXT(script, "before\r\n" + crlf(row.expected));
    }
    EXPECT_TRUE(events->calls().isEmpty());
}

} // namespace
} // namespace tamzo::script::testing
