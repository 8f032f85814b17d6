/*
 * Checks decideError by comparing the actions it returns for a message, a code and a command line
 * flag with what is written here. decide runs one message and shortText turns each action into one
 * line, so the big table can compare whole lists, order included. Those lines leave out a dialog's
 * Content and its button texts, so the two later tests read these from the request itself. The
 * tests share no changing state: each calls decideError afresh with the default phrase lists, so
 * they can run in any order.
 */
#include "errorpolicy.h"

#include "testsupport/sametext.h"

#include <gtest/gtest.h>

using namespace tamzo;

namespace {

// An action in one line; dialogs without their content (the long texts
// are checked once each below).
QString shortText(const ErrorAction &a)
{
    // The other kinds of action use the policy's own description, so lines such as
    // "Report(Hidden): ..." in the table depend on the wording of describeErrorAction as well as
    // on the decision.
    if (a.What != ErrorAction::Dialog)
        return describeErrorAction(a);
    // The icon goes in as its number: the -15 rows expect Dialog(3), and the test of the split
    // markup checks the icon of a -15 dialog by name as Error. The three texts go into one arg
    // call, which fills %2 to %4 in a single pass, so a percent sign with a digit inside a message
    // is not taken for a placeholder.
    return QStringLiteral("Dialog(%1) %2 | %3 | %4")
        .arg(int(a.Request.Icon))
        .arg(a.Request.Title, a.Request.Instruction, a.Request.Details);
}

// Keeps the actions in the order decideError returns them, because the order is part of what the
// table checks. The web host given here cannot show up in a result through a dialog's Content,
// since shortText drops it.
QStringList decide(const QString &message, int code, bool commandLine = false)
{
    // The range expression is a temporary list that lives until the loop ends. shortText returns
    // its own string, so nothing in out refers back to that list.
    QStringList out;
    for (const ErrorAction &a : decideError({message, code, commandLine, defaultErrorPhraseLists(), "web.example"}))
        out << shortText(a);
    return out;
}

// One case of the decision table: the three inputs of decide and the complete list it must return.
// An extra, missing or moved action fails the row.
struct Row
{
    // Printed with a failure only; it takes no part in the decision.
    const char *name;
    QString message;
    int code;
    // True means the error goes to the command line's output alone, so these rows expect exactly
    // one action and no cursor line.
    bool commandLine;
    QStringList expected;
};

// First line of every row that is not a command line row, also where nothing but a silent report
// follows.
const QString Cursor = QStringLiteral("Cursor");

// The rows also fix which check wins. Code -200 stays silent even for "timeout expired", while
// code -150 still shows the connection dialog for "Communication link failure" and is silent only
// without such a phrase. Beside a dialog, codes -3 and -5 bring no report, whereas 0, 4, -10, -15
// and -150 do. The report follows the dialog in the connection and global checks but comes before
// it for the error task dialog, so moving either one breaks rows.
TEST(ErrorPolicy, DecisionTable)
{
    // In these literals "\\n" is a backslash and an n, not a line break: the dialog turns the pair
    // into CR LF and the report into <br>. In reports "##" and "|" each become two spaces, so
    // "Cannot Save##Disk full|C:\\x.sql" is reported as "Cannot Save  Disk full  C:\\x.sql". The
    // out of resources row expects empty details because that dialog carries the message in its
    // Content.
    const Row rows[] = {
        // Command line: the error file only, titled for codes of 0 and above.
        {"command line, code 0", "boom", 0, true,
         {"CommandLine: An unexpected internal system error has occured. | boom"}},
        {"command line, positive code", "boom", 7, true,
         {"CommandLine: An unexpected internal system error has occured. | boom"}},
        {"command line, markup", "Cannot Connect##gone|detail", -15, true, {"CommandLine:  | Cannot Connect##gone|detail"}},
        {"command line, silent code", "select * from t", -200, true, {"CommandLine:  | select * from t"}},
        {"command line, connection phrase", "Timeout expired", 0, true,
         {"CommandLine: An unexpected internal system error has occured. | Timeout expired"}},

        // Empty texts: reported, then the code's rule.
        {"empty, code 0", "", 0, false,
         {Cursor, "Report(Hidden): No Error Msg at Link Error Details :0", "Problem: "}},
        {"empty, code -15", "", -15, false,
         {Cursor, "Report(Hidden): No Error Msg at Link Error Details :-15",
          "Report(Int Gen Hidden): No Error Message - -15"}},
        {"empty, code -200", "", -200, false,
         {Cursor, "Report(Hidden): No Error Msg at Link Error Details :-200", "Report(Hidden): "}},

        // Silent codes.
        {"code -200", "Error in Kill S: gone", -200, false, {Cursor, "Report(Hidden): Error in Kill S: gone"}},
        {"code -200 with a connection phrase", "timeout expired", -200, false,
         {Cursor, "Report(Hidden): timeout expired"}},
        {"code -150", "Error in CloseConnection: x", -150, false,
         {Cursor, "Report(Hidden): Error in CloseConnection: x"}},

        // The connection check.
        {"connection lost, code 0", "[DBNETLIB]General network error. Check your network.", 0, false,
         {Cursor,
          "Dialog(1) SQL Server connection has failed | The connection to your server has been lost or your server "
          "is no longer responding. | [DBNETLIB]General network error. Check your network.",
          "Report(Internal Generated Connect): [DBNETLIB]General network error. Check your network."}},
        {"connection lost, code -150", "Communication link failure", -150, false,
         {Cursor,
          "Dialog(1) SQL Server connection has failed | The connection to your server has been lost or your server "
          "is no longer responding. | Communication link failure",
          "Report(Internal Generated Connect): Communication link failure"}},
        {"connection lost, code -5: no report", "Cannot open database \"x\"", -5, false,
         {Cursor,
          "Dialog(1) SQL Server connection has failed | The connection to your server has been lost or your server "
          "is no longer responding. | Cannot open database \"x\""}},
        {"internal server error", "Assertion in sqlmin.cpp: 1021", 0, false,
         {Cursor,
          "Dialog(1) SQL Server has failed | SQL Server has generated an internal error while processing a SQL Tamzo "
          "command. | Assertion in sqlmin.cpp: 1021",
          "Report(Internal Generated Connect): Assertion in sqlmin.cpp: 1021"}},
        {"the first listed phrase decides", "x.cpp: communication link", 0, false,
         {Cursor,
          "Dialog(1) SQL Server connection has failed | The connection to your server has been lost or your server "
          "is no longer responding. | x.cpp: communication link",
          "Report(Internal Generated Connect): x.cpp: communication link"}},
        {"literal line breaks", "Connection failure\\nat host", 0, false,
         {Cursor,
          "Dialog(1) SQL Server connection has failed | The connection to your server has been lost or your server "
          "is no longer responding. | Connection failure\r\nat host",
          "Report(Internal Generated Connect): Connection failure<br>at host"}},
        {"markup is never a connection error", "Query failed##Timeout expired|select 1", -15, false,
         {Cursor, "Report(Internal Generated): Query failed  Timeout expired  select 1",
          "Dialog(3) Error | Query failed | select 1"}},

        // The global check.
        {"class not registered", "Class not registered", 0, false,
         {Cursor,
          "Dialog(1) Installation Problem | It appears that one of the required DLL files is corrupt or out-of-date. | "
          "Class not registered",
          "Report(Internal Generated Global): Class not registered"}},
        {"catastrophic failure, code -3: no report", "Catastrophic failure", -3, false,
         {Cursor,
          "Dialog(1) Installation Problem | It appears that one of the required DLL files is corrupt or out-of-date. | "
          "Catastrophic failure"}},
        {"access violation at an address", "The problem discovered was access violation at address 0040A1B2", 0, false,
         {Cursor,
          "Dialog(1) Installation Problem | It appears that one of the required DLL files is corrupt or out-of-date. | "
          "The problem discovered was access violation at address 0040A1B2",
          "Report(Internal Generated Global): The problem discovered was access violation at address 0040A1B2"}},
        {"access violation in the options library", "Access violation in module CompareOptions.dll", 0, false,
         {Cursor,
          "Dialog(1) Installation Problem | It appears that one of the required DLL files is corrupt or out-of-date. | "
          "Access violation in module CompareOptions.dll",
          "Report(Internal Generated Global): Access violation in module CompareOptions.dll"}},
        {"access violation elsewhere is no installation problem", "Access violation in module other.dll", 0, false,
         {Cursor, "Problem: Access violation in module other.dll"}},
        {"start-up failure", "Error in ShowStartUp PM: PS:3, E:gone", 0, false,
         {Cursor,
          "Dialog(1) Installation Problem | It appears that one of the required DLL files is corrupt or out-of-date. | "
          "Error in ShowStartUp PM: PS:3, E:gone",
          "Report(Internal Generated Global): Error in ShowStartUp PM: PS:3, E:gone"}},
        {"out of resources", "Not enough storage is available to process this command", 0, false,
         {Cursor,
          "Dialog(1) External Problem | SQL Tamzo can no longer function properly due to an issue with your system, "
          "such as low memory or low disk space. | ",
          "Report(Internal Generated Global): Not enough storage is available to process this command",
          "CloseMainWindow"}},
        {"an address in capitals is no phrase", "Access violation at 0068CCF7", 0, false,
         {Cursor, "Problem: Access violation at 0068CCF7"}},

        // The error task dialog.
        {"code -5: Error, no report", "Invalid File Name##The name holds \"?\".", -5, false,
         {Cursor, "Dialog(3) Error | Invalid File Name | "}},
        {"code -15: Error and a report", "Cannot Save##Disk full|C:\\x.sql", -15, false,
         {Cursor, "Report(Internal Generated): Cannot Save  Disk full  C:\\x.sql",
          "Dialog(3) Error | Cannot Save | C:\\x.sql"}},
        {"code -3: Information, no report", "Nothing to do", -3, false,
         {Cursor, "Dialog(4) Information | A problem has occurred | "}},
        {"positive code: Information and a report", "Odd##state", 4, false,
         {Cursor, "Report(Internal Generated): Odd  state", "Dialog(4) Information | Odd | "}},
        {"code -10: a report", "x", -10, false,
         {Cursor, "Report(Internal Generated): x", "Dialog(4) Information | A problem has occurred | "}},

        // Code 0: the problem window.
        {"code 0", "Error in RunProject: LoadP-1, :gone", 0, false,
         {Cursor, "Problem: Error in RunProject: LoadP-1, :gone"}},
        {"code 0 with markup", "Some##thing", 0, false, {Cursor, "Problem: Some##thing"}},
    };
    for (const Row &row : rows) {
        // All rows fail on the same line below, so the row's name is the only quick way to tell
        // which one it was.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decide(row.message, row.code, row.commandLine), row.expected);
    }
}

// The text before "##" becomes the instruction, the text up to the first "|" the content, and all
// the rest the details. The second "|" in the message is there to show that details are not split
// again.
TEST(ErrorPolicy, TaskDialogSplitsTheMarkup)
{
    const auto actions = decideError({"Head##First\\nSecond|More|and more", -15, false, defaultErrorPhraseLists(), {}});
    // Cursor, report and dialog, in that order. The size is asserted first because reading index 2
    // of a shorter list would be out of range.
    ASSERT_EQ(actions.size(), 3);
    const DialogRequest &request = actions[2].Request;
    EXPECT_EQ(request.Title, "Error");
    EXPECT_EQ(request.Icon, TaskDialogIcon::Error);
    EXPECT_EQ(request.Instruction, "Head");
    // The backslash and n of the message arrive as a real CR LF pair.
    EXPECT_EQ(request.Content, "First\r\nSecond");
    EXPECT_EQ(request.Details, "More|and more");
    EXPECT_EQ(request.CollapsedText, "More");
    EXPECT_EQ(request.ExpandedText, "Hide");
    EXPECT_EQ(request.CommonButtons, QList<int>{IdOK});
}

// Compares the long texts character by character, so any change of wording in the policy has to be
// repeated here.
TEST(ErrorPolicy, WarningTextsAsWritten)
{
    const ErrorPhraseLists lists = defaultErrorPhraseLists();
    // The order of this list matters, not just its members, because the first listed phrase found
    // in a message decides. With ".cpp:" last, "x.cpp: communication link" counts as a lost
    // connection and not as an internal server error, as the decision table expects. A new phrase
    // therefore belongs before the last entry, and the count changes with it.
    EXPECT_EQ(lists.ConnectErrorTextList.size(), 16);
    EXPECT_EQ(lists.ConnectErrorTextList.last(), ".cpp:");

    // Gives the content of the first dialog for a message with code 0, or an empty string if there
    // is none, which then fails the comparison. It returns by value, so the text outlives the
    // temporary list of actions.
    const auto content = [&](const QString &message) {
        for (const ErrorAction &a : decideError({message, 0, false, lists, "www.example.test"}))
            if (a.What == ErrorAction::Dialog)
                return a.Request.Content;
        return QString();
    };
    EXPECT_EQ(content("tcp provider: error"),
              "During processing a connection error has occurred preventing SQL Tamzo from communicating with your "
              "database. Please ensure you have network connectivity and your database server is still available. "
              "Try closing the project and re-opening to re-establish a connection.");
    // Matches by ".cpp:" alone, which selects the server error text in place of the connection
    // text above.
    EXPECT_EQ(content("a.cpp: 1"),
              "SQL Tamzo cannot continue the current process due to a SQL Server Error.\r\n\r\nSome errors of this "
              "type may be corrected if you upgrade SQL Server to the latest service pack. You could try re-running "
              "SQL Tamzo process to see if the error was temporary. Please note some database errors may indicate a "
              "critical issue with your server that should be attended to quickly.");
    // The address in the text is the host passed to decideError. The phrase is in lower case here
    // and capitalised in the decision table, and both must lead to a dialog.
    EXPECT_EQ(content("class not registered"),
              "Run Check for Updates to ensure you have the latest version. If you do have the latest version and this "
              "problem persists then please visit www.example.test and download the full installation and "
              "re-install.\r\n\r\nYou may receive further error messages and SQL Tamzo may be in an unstable state "
              "and should not be used.");
    // The message itself is appended after a blank line, which is why this dialog has no details.
    EXPECT_EQ(content("Not enough storage is available"),
              "SQL Tamzo will now terminate and you will need to correct your system problem before you can "
              "successfully run SQL Tamzo.\r\n\r\nNot enough storage is available");
}

} // namespace
