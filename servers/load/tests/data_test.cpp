// Data access of the loaders: data queries, rows, statements,
// transactions, parameters, database lists and the working connection,
// over both loaders where they share it, and what the two say
// differently.

#include "loadtestsupport.h"

#include <functional>

namespace tamzo::load::testing {

namespace {

using data::fixtureField;

// What the two loaders say or do differently in the operations below.
struct Differences
{
    // MoveNext, GetFieldValue and Eof name it before the operation, as in "Error in
    // TSQLLoad.MoveNext"; the report of AddQueryParam has no class name.
    const char *className;      // in the recordset reports
    const char *connectionHead; // of OpenConnection's failure reports
    const char *databaseList;   // the first line of the database lists
    bool dashedNameIsLarge;     // OpenDataQuery with "--name": no time-out, reported without "--"
    // The number of the operation follows directly, so the text ends in a space. Together with the
    // code below, GetRecordCount reports "-150|Q not assigned 3" in one loader and "-200|In 2000 Q
    // not assigned 206" in the other.
    const char *qNotAssigned;   // the assignment report without a query, before the number
    int assignmentCode;
};

// The two records are static and returned by reference, so a test may hold on to them. A kind
// other than SQL2000 gets the 2005 record.
const Differences &differencesOf(LoaderKind kind)
{
    static const Differences sql2005{"TSQL2005Load", "SQL Server Connection Failure##",
                                     "Select name From master.dbo.sysdatabases WITH (NOLOCK)", true,
                                     "Q not assigned ", -150};
    static const Differences sql2000{"TSQLLoad", "Server Connection Failure##",
                                     "Select name From master.dbo.sysdatabases", false, "In 2000 Q not assigned ",
                                     -200};
    return kind == LoaderKind::SQL2000 ? sql2000 : sql2005;
}

// A loader whose connection test has passed (SQL Server 2005 answers; the
// test itself is the loader base's, the same for both).
class DataFixture : public LoadTest
{
protected:
    explicit DataFixture(LoaderKind kind) : LoadTest(kind) {}

    void SetUp() override
    {
        LoadTest::SetUp();
        setDriverId(3);
        recordProductVersion("9.00.4035.00");
        recordCompatibilityLevel("Sales", "90");
        int serverType = 0;
        QString errorText;
        // The passed test leaves its connection string in the loader, and the operations under
        // test connect with that. An ASSERT failing in SetUp keeps GoogleTest from running the
        // test body on a loader without one.
        ASSERT_TRUE(subject->TestConnection("MAIN", 0, "sa", "pw", "Sales", 0, serverType, errorText));
        // Forgets the opens and queries of the connection test, so that the tests can count log
        // entries from zero.
        source->clearLog();
    }

    // With no statement yet the index is -1, for which QList::value returns an empty string
    // instead of reading out of bounds.
    QString lastStatement() const { return source->statements().value(source->statements().size() - 1); }
    const Differences &differences() const { return differencesOf(kind()); }
};

// The tests both loaders pass.
class DataTest : public DataFixture, public ::testing::WithParamInterface<LoaderKind>
{
protected:
    DataTest() : DataFixture(GetParam()) {}
};

// For tests whose expected results belong to one loader; what both share goes into DataTest, which
// looks up the details that vary with differences().
class Data2005Test : public DataFixture
{
protected:
    Data2005Test() : DataFixture(LoaderKind::SQL2005) {}
};

class Data2000Test : public DataFixture
{
protected:
    Data2000Test() : DataFixture(LoaderKind::SQL2000) {}
};

INSTANTIATE_TEST_SUITE_P(Loaders, DataTest, ::testing::Values(LoaderKind::SQL2005, LoaderKind::SQL2000),
                         loaderKindName);

// TOP 1 goes after SELECT and an optional DISTINCT or ALL; other forms run
// as they are.
TEST_P(DataTest, CheckDataQueryLimitsAPlainSelectToOneRow)
{
    // The keyword has to stand as a whole word, so SELECTED is left alone, as are a query with its
    // own TOP and one that starts with WITH. White space survives: a line break after SELECT stays
    // there and TOP 1 goes in behind it.
    const struct
    {
        const char *query;
        const char *sent;
    } rows[] = {
        {"SELECT a FROM t", "SELECT TOP 1 a FROM t"},
        {"select distinct a, b from t", "select distinct TOP 1 a, b from t"},
        {"  SELECT\r\n*\r\nFROM t", "  SELECT\r\nTOP 1 *\r\nFROM t"},
        {"SELECT ALL [a b] FROM t", "SELECT ALL TOP 1 [a b] FROM t"},
        {"SELECT TOP 5 a FROM t", "SELECT TOP 5 a FROM t"},
        {"SELECT DISTINCT TOP (5) a FROM t", "SELECT DISTINCT TOP (5) a FROM t"},
        {"WITH c AS (SELECT 1 AS x) SELECT x FROM c", "WITH c AS (SELECT 1 AS x) SELECT x FROM c"},
        {"SELECTED", "SELECTED"},
    };
    for (const auto &row : rows) {
        // The answer is recorded under the rewritten text, and lastStatement() then checks that
        // this is the text that was sent.
        source->addResult(row.sent, data::Recordset({fixtureField("a", data::adInteger)}, {{1}, {2}}));
        QString errorText = "stale";
        EXPECT_TRUE(subject->CheckDataQuery(row.query, com::WordTrue, errorText)) << row.query;
        EXPECT_EQ(errorText, QString());
        EXPECT_EQ(lastStatement(), QString::fromUtf8(row.sent));
    }
    EXPECT_TRUE(reports().isEmpty());

    // Recorded under the text with TOP 1, while the report further down quotes the query as the
    // caller wrote it.
    source->addError("SELECT TOP 1 a FROM missing", 208, "Invalid object name 'missing'.");
    QString errorText;
    // The flag picks the way a failure is told: WordFalse puts the server's message into errorText
    // and reports nothing, WordTrue reports it and leaves errorText empty.
    EXPECT_FALSE(subject->CheckDataQuery("SELECT a FROM missing", com::WordFalse, errorText));
    EXPECT_EQ(errorText, QStringLiteral("Invalid object name 'missing'."));
    EXPECT_TRUE(reports().isEmpty());
    errorText.clear();
    EXPECT_FALSE(subject->CheckDataQuery("SELECT a FROM missing", com::WordTrue, errorText));
    EXPECT_EQ(errorText, QString());
    EXPECT_EQ(reports(), QStringList{"-15|Data Query Failed##Invalid object name 'missing'.|SELECT a FROM missing"});
}

TEST_P(DataTest, StatementsRunOnTheStoredConnectionString)
{
    source->addRowCount("UPDATE t SET x = 1", 3);
    source->addError("UPDATE u SET x = 1", 208, "Invalid object name 'u'.");
    QString errorText = "stale";
    EXPECT_TRUE(subject->ExecuteQuery("UPDATE t SET x = 1", com::WordFalse, errorText));
    EXPECT_EQ(errorText, QString());
    // ExecuteQuery opens the connection itself from the stored string, without an OpenConnection
    // before it. SetUp emptied the log, so this has to be the one open.
    EXPECT_EQ(openedStrings(), QStringList{data::maskPassword(subject->ConnectionString())});

    EXPECT_FALSE(subject->ExecuteQuery("UPDATE u SET x = 1", com::WordFalse, errorText));
    EXPECT_EQ(errorText, QStringLiteral("Invalid object name 'u'."));
    EXPECT_FALSE(subject->ExecuteQuery("UPDATE u SET x = 1", com::WordTrue, errorText));
    EXPECT_EQ(reports(), QStringList{"-15|Cannot execute SQL Command##The following statement failed UPDATE u SET "
                                     "x = 1 with the error: Invalid object name 'u'."});

    // Transactions: committing without one does nothing.
    source->clearLog();
    EXPECT_TRUE(subject->CommitTransaction());
    EXPECT_TRUE(subject->RollbackTransaction());
    EXPECT_TRUE(source->log().isEmpty());
    EXPECT_TRUE(subject->BeginTransaction());
    EXPECT_TRUE(subject->ExecuteQuery("UPDATE t SET x = 1", com::WordFalse, errorText));
    EXPECT_TRUE(subject->CommitTransaction());
    // Begin, the update and the commit. A fourth entry could mean that the connection was opened
    // again after Begin, which would put the update outside the transaction.
    ASSERT_EQ(source->log().size(), 3);
    EXPECT_EQ(source->log()[0].kind, data::FixtureLogEntry::Begin);
    EXPECT_EQ(source->log()[2].kind, data::FixtureLogEntry::Commit);

    // Statements with parameters: one per marker outside literals and comments.
    source->addRowCount("INSERT INTO t (a, b) VALUES (?, ?) -- why?", 1);
    // The mark after "why" stands in a comment, so the statement takes two parameters, with the
    // indexes 0 and 1.
    EXPECT_TRUE(subject->QueryParamCheck(com::WordTrue, "INSERT INTO t (a, b) VALUES (?, ?) -- why?"));
    EXPECT_TRUE(subject->AddQueryParam(0, 3, 5));
    // The explicit length covers three bytes: 01, a quote and 02. The quote shows that the bytes
    // travel as a parameter and not as text built into the statement.
    EXPECT_TRUE(subject->AddQueryParam(1, 15, QByteArray("\x01'\x02", 3)));
    // Index 2 lies past the two markers and is refused with a report. The values set before it
    // stay, and the statement still runs with them.
    EXPECT_FALSE(subject->AddQueryParam(2, 3, 7));
    EXPECT_TRUE(subject->ExecParamQuery(com::WordTrue, errorText));
    const data::FixtureLogEntry &insert = source->log().last();
    EXPECT_EQ(insert.params, (QList<data::Value>{data::Value(5), data::Value(QByteArray("\x01'\x02", 3))}));
    // The first report is left from the failed UPDATE above, so the one about the refused
    // parameter is at index 1.
    ASSERT_EQ(reports().size(), 2);
    EXPECT_TRUE(reports()[1].startsWith("-150|Error in AddQueryParam: ")) << reports()[1].toStdString();
}

// Reports of failed statements show them without their passwords.
TEST_P(DataTest, FailedStatementsAreReportedWithoutPasswords)
{
    // The doubled quote belongs to the password. Masking has to run on to the closing quote, or
    // the second half would stay readable in the report, and has to stop there to keep
    // CHECK_POLICY.
    const QString login = "CREATE LOGIN [a] WITH PASSWORD = N'se''cret', CHECK_POLICY = OFF";
    // Two passwords in one statement, the second under a longer keyword; both have to be masked.
    const QString role = "ALTER APPLICATION ROLE [r] WITH PASSWORD = N'secret', OLD_PASSWORD = N'secret0'";
    source->addError(login, 15118, "Password validation failed.");
    source->addError(role, 15151, "Cannot alter the application role 'r'.");
    QString errorText;
    EXPECT_FALSE(subject->ExecuteQuery(login, com::WordTrue, errorText));
    EXPECT_TRUE(subject->QueryParamCheck(com::WordFalse, role));
    // ExecParamQuery words its report differently from ExecuteQuery, so masking is checked on both
    // paths.
    EXPECT_FALSE(subject->ExecParamQuery(com::WordTrue, errorText));
    EXPECT_EQ(reports(), (QStringList{
                             "-15|Cannot execute SQL Command##The following statement failed CREATE LOGIN [a] WITH "
                             "PASSWORD = N'***', CHECK_POLICY = OFF with the error: Password validation failed.",
                             "-15|Cannot Execute SQL Statment##ALTER APPLICATION ROLE [r] WITH PASSWORD = N'***', "
                             "OLD_PASSWORD = N'***' failed with Cannot alter the application role 'r'.",
                         }));
}

TEST_P(DataTest, DataQueryRowsAndRecordBlocks)
{
    source->addResult("SELECT COUNT(*) FROM t", data::Recordset({fixtureField("", data::adInteger)}, {{42}}));
    int count = 0;
    EXPECT_TRUE(subject->GetRecordCount("SELECT COUNT(*) FROM t", count));
    EXPECT_EQ(count, 42);
    // A count that cannot be read fails the call itself.
    source->addError("SELECT COUNT(*) FROM missing", 208, "Invalid object name 'missing'.");
    EXPECT_THROW(subject->GetRecordCount("SELECT COUNT(*) FROM missing", count), com::ComError);

    const QString sql = "SELECT [id], CAST([price] AS varchar(30)) as [tamzo_price] FROM [dbo].[t] ORDER BY [id]";
    // The field is recorded as price although the query calls it tamzo_price, and
    // LoadDataColumnNames is expected to answer price: the names come from the recordset, not from
    // the SQL text.
    data::FieldInfo price = fixtureField("price", data::adNumeric);
    price.precision = 18;
    price.scale = 2;
    source->addResult(sql, data::Recordset({fixtureField("id", data::adInteger), price},
                                           {{1, data::Value::fromDecimal("1.50")}, {2, data::Value()}}));
    // 7 is neither of the two truth values, so it shows whether Eof left the variable alone.
    com::WordBool eof = 7;
    subject->Eof(eof); // no recordset yet: unchanged, nothing reported
    EXPECT_EQ(eof, 7);

    // The dashes before the table name below make the 2005 loader drop this limit to 0; the 2000
    // loader treats the name like any other and keeps 44.
    setOption("CommandTimeout", 44);
    ASSERT_TRUE(subject->OpenConnection());
    ASSERT_TRUE(subject->OpenDataQuery(sql, "--[dbo].[t]"));
    // The 2005 loader runs a large table without a time limit.
    EXPECT_EQ(source->log().last().timeout, differences().dashedNameIsLarge ? 0 : 44);

    // Column names, and the type of every field into the column list.
    const com::ComPtr<IColumnList> columns = CoColumnList::Create();
    columns->Initialise(events->asEvents());
    // LoadDataColumnNames writes the field types into items that are already in the list. The
    // items are blank, so position alone matches them to the fields, and there has to be one for
    // each of the two.
    for (int i = 0; i < 2; ++i) {
        const com::ComPtr<IColumnListItem> item = CoColumnListItem::Create();
        item->Initialise();
        int index = 0;
        columns->Add(item.get(), index);
    }
    QVariant names;
    QString fieldList;
    ASSERT_TRUE(subject->LoadDataColumnNames(names, fieldList, columns.get(), com::WordFalse));
    EXPECT_EQ(names.toList(), (QVariantList{"id", "price"}));
    com::ComPtr<com::IDispatch> second;
    ASSERT_TRUE(columns->GetItem(1, second));
    EXPECT_EQ(second.query<IColumnListItem>()->FieldType(), int(data::adNumeric));

    subject->SetupRecordset();
    int n = -1;
    subject->GetFieldCount(n);
    EXPECT_EQ(n, 2);
    QString name;
    // Field indexes count from 0, so 1 is price in this call and in those that follow.
    subject->GetFieldName(1, name);
    EXPECT_EQ(name, QStringLiteral("price"));
    subject->GetFieldType(1, n);
    EXPECT_EQ(n, int(data::adNumeric));
    subject->GetFieldPrecision(1, n);
    EXPECT_EQ(n, 18);
    subject->GetFieldScale(1, n);
    EXPECT_EQ(n, 2);
    QVariant value;
    subject->GetFieldValue(1, value);
    // The recorded decimal keeps its trailing zero; passing through a floating-point number would
    // give 1.5.
    EXPECT_EQ(value.toString(), QStringLiteral("1.50"));

    // GetDataRecords reads the current row and moves on, like the platform's GetRows.
    QVariant records;
    // The result holds one list per requested field, in the order asked for, with the values of
    // the rows read. Here id is asked for second, so its list is at index 1 and holds the 1 of the
    // first row.
    ASSERT_TRUE(subject->GetDataRecords(QVariantList{"price", "id"}, records));
    EXPECT_EQ(records.toList().value(1).toList(), QVariantList{qlonglong(1)});
    ASSERT_TRUE(subject->GetDataRecords(QVariantList{"id"}, records));
    EXPECT_EQ(records.toList().value(0).toList(), QVariantList{qlonglong(2)});
    // The second call read the last row and moved past it, so the end is reached without a
    // MoveNext.
    subject->Eof(eof);
    EXPECT_EQ(eof, com::WordTrue);
    EXPECT_TRUE(reports().isEmpty());

    // Past the last row every retry fails: one report after the eleventh.
    EXPECT_FALSE(subject->GetDataRecords(QVariantList{"id"}, records));
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports()[0].startsWith("-15|Cannot Load Data##The current table either has significant record "
                                        "activity"));
    EXPECT_TRUE(reports()[0].contains("try again later when there is less activity on the table.|" + sql +
                                      "\r\nError:"));
    EXPECT_FALSE(subject->MoveNext());
    EXPECT_TRUE(reports().last().startsWith(QStringLiteral("-200|Error in %1.MoveNext: ")
                                                .arg(QLatin1String(differences().className))));
    EXPECT_TRUE(subject->CloseDataQuery());
    EXPECT_TRUE(subject->CloseConnection());
}

// A row that cannot be read fails the table: no row is handed out twice
// and none is skipped, and the report carries the driver's error.
TEST_P(DataTest, ARowThatCannotBeReadFailsTheTable)
{
    const QString sql = "SELECT [id] FROM [dbo].[t] ORDER BY [id]";
    data::RecordedResponse response;
    response.recordsets << data::Recordset({fixtureField("id", data::adInteger)}, {{1}, {2}, {3}});
    // Rows count from 0 here, so the failure sits on the row with id 2. The first call reads id 1,
    // cannot move on and returns false: handing out id 1 with the position unchanged could repeat
    // it in the next call.
    response.failingRow = 1;
    response.rowError = data::Diagnostic{"HY000", 8115, "Arithmetic overflow error converting to data type int."};
    source->addResponse(sql, response);
    ASSERT_TRUE(subject->OpenConnection());
    ASSERT_TRUE(subject->OpenDataQuery(sql, "[dbo].[t]"));

    QVariantList handedOut;
    // One call more than there are rows. Each of the four fails and adds a single report, so
    // retries inside a call do not show up as reports of their own.
    for (int call = 0; call < 4; ++call) {
        QVariant records;
        if (subject->GetDataRecords(QVariantList{"id"}, records))
            handedOut << records.toList().value(0).toList();
    }
    EXPECT_EQ(handedOut, QVariantList{}); // row 1 was read, but the move past it failed
    ASSERT_EQ(reports().size(), 4);
    for (const QString &report : reports()) {
        EXPECT_TRUE(report.startsWith("-15|Cannot Load Data##")) << report.toStdString();
        EXPECT_TRUE(report.endsWith("\r\nError:Arithmetic overflow error converting to data type int.")) << report.toStdString();
    }

    // The row-by-row calls fail alike.
    subject->SetupRecordset();
    EXPECT_FALSE(subject->MoveNext());
    QVariant value = "stale";
    subject->GetFieldValue(0, value);
    com::WordBool eof = 7;
    subject->Eof(eof);
    // Eof cannot tell whether rows are left, so it reports the error and does not touch the
    // variable: the 7 is still there.
    EXPECT_EQ(eof, 7);
    ASSERT_EQ(reports().size(), 7);
    // The four reports of the loop come first. Those of MoveNext, GetFieldValue and Eof follow in
    // the order of the calls, MoveNext under code -200 and the other two under 100.
    for (const QString &report : reports().mid(4))
        EXPECT_TRUE(report.endsWith("Arithmetic overflow error converting to data type int.")) << report.toStdString();
    const QLatin1String className(differences().className);
    EXPECT_TRUE(reports()[4].startsWith(QStringLiteral("-200|Error in %1.MoveNext: ").arg(className)));
    EXPECT_TRUE(reports()[5].startsWith(QStringLiteral("100|Error in %1.GetFieldValue: ").arg(className)));
    EXPECT_TRUE(reports()[6].startsWith(QStringLiteral("100|Error in %1.EOF: ").arg(className)));
    EXPECT_TRUE(subject->CloseDataQuery());
}

TEST_P(DataTest, DataQueryFailuresSayWhatHappened)
{
    // Error 207, an invalid column name, is taken as a sign that the table has changed, and its
    // report shows the SQL without the server's message. Error 1205 gets the general text, which
    // carries both.
    source->addError("SELECT [x] FROM t", 207, "Invalid column name 'x'.");
    source->addError("SELECT [y] FROM t", 1205, "Transaction was deadlocked.");
    EXPECT_FALSE(subject->OpenDataQuery("SELECT [x] FROM t", "[dbo].[t]"));
    EXPECT_FALSE(subject->OpenDataQuery("SELECT [y] FROM t", "--[dbo].[t]"));
    // The 2005 loader takes the dashes as the mark of a large table and strips them from the name;
    // to the 2000 loader they are part of it.
    const QString name = differences().dashedNameIsLarge ? "[dbo].[t]" : "--[dbo].[t]";
    EXPECT_EQ(reports(),
              (QStringList{"-15|Table Structure Unexpectedly Changed##A table structure has been changed since SQL "
                           "Tamzo last loaded the database structure. This table can no longer be compared.|"
                           "SELECT [x] FROM t",
                           "-15|Data Query Failure##The SQL query for " + name +
                               " has unexpectedly failed, the data compare cannot continue.|SQL: SELECT [y] FROM "
                               "t\r\n\r\nError: Transaction was deadlocked."}));
}

TEST_P(DataTest, DatabaseListsQuoteNamesAndHonourTheSystemOption)
{
    const QString head = QString::fromLatin1(differences().databaseList);
    // The recorded text has to match the loader's query to the letter, line breaks included. This
    // one leaves out the four system databases; the one below it is sent once the option asks for
    // them.
    const QString user = head + "\r\nWhere Not name in ('master', 'model', 'msdb', 'tempdb')\r\nOrder By name";
    const QString all = head + "\r\nOrder By name";
    source->addResult(user, data::Recordset({fixtureField("name", data::adVarWChar)}, {{"Sa\"les"}, {"a,b"}}));
    source->addResult(all, data::Recordset({fixtureField("name", data::adVarWChar)}, {{"master"}, {"Sales"}}));
    QString list = "stale";
    subject->LoadDatabases("", 0, "", "", 0, list);
    // Names are quoted and separated by commas, and a quote inside a name is doubled. Without the
    // quotes the name a,b would read as two databases.
    EXPECT_EQ(list, QStringLiteral("\"Sa\"\"les\",\"a,b\""));
    // The connection used for the list is not left open.
    EXPECT_FALSE(layerObject()->connection()->isOpen());

    options->GeneralOptions()->SetLoadSystemDatabasesAndObjects(com::WordTrue);
    // Gives the same kind of list as LoadDatabases but takes no connection details from the
    // caller.
    subject->LoadDatabaseList(list);
    EXPECT_EQ(list, QStringLiteral("\"master\",\"Sales\""));
    EXPECT_TRUE(reports().isEmpty());

    // Without a stored connection string the list is empty, silently.
    subject->SetConnectionString(QString());
    source->failConnections(0, 0, "Data source name not found");
    subject->LoadDatabases("", 0, "", "", 0, list);
    EXPECT_EQ(list, QString());
    EXPECT_TRUE(reports().isEmpty());
}

TEST_P(DataTest, OpenConnectionFailuresByCause)
{
    const struct
    {
        const char *message;
        const char *text;
    } rows[] = {
        {"Login failed for user 'sa'.", "The server cannot authenticate your request, please ensure the server is "
                                        "available and you have rights to access the server.|"},
        {"An existing connection was forcibly closed by remote host.",
         "SQL Tamzo cannot re-connect to the server. There are a number of causes of this error including heavy load "
         "on the SQL Server or multiple simultaneous access to the data objects from different applications. "
         "Microsoft has details in KB942861 for some instances of this error.|"},
        {"Adaptive Server is unavailable or does not exist", "The server is not responding or is refusing a "
                                                             "connection at this time. Please ensure the server is "
                                                             "available and you have network access.|"},
    };
    for (const auto &row : rows) {
        events->clearLog();
        // The native number is 18456 in each row, so the text has to be chosen by the words of the
        // message. The failure is set for one open and is used up by this row, leaving the next to
        // fail with its own message.
        source->failConnections(0, 18456, row.message, 1);
        EXPECT_FALSE(subject->OpenConnection());
        // The row's text ends in a bar, and the provider's message follows it unchanged.
        EXPECT_EQ(reports(),
                  QStringList{"-15|" + QString::fromLatin1(differences().connectionHead) + row.text + row.message});
    }
}

TEST(LoadQuery, ParameterMarkersOutsideLiteralsNamesAndComments)
{
    // In the second row the doubled quote and the doubled bracket do not end their literal or
    // name, so four marks are text and the last one counts. In the third the line comment ends at
    // the line break, which lets "c = ?" count and makes two.
    const struct
    {
        const char *sql;
        int markers;
    } rows[] = {
        {"INSERT INTO t VALUES (?, ?, ?)", 3},
        {"SELECT '?', N'it''s ?', [a?]]b], \"c?\" FROM t WHERE x = ?", 1},
        {"UPDATE t SET a = ? -- b = ?\nWHERE c = ? /* d = ? */", 2},
        {"SELECT 1", 0},
    };
    for (const auto &row : rows)
        EXPECT_EQ(LoadQuery::countParameterMarkers(row.sql), row.markers) << row.sql;
}

// ":name" markers count with "?" in order and are sent as "?"; "::", a
// colon before anything but a letter or "_", and colons inside literals,
// brackets, quoted names and comments are text.
TEST(LoadQuery, NamedParameterMarkersAreSentAsQuestionMarks)
{
    // The second row mixes both kinds: :a1, ?, :_c and :d make 4. The digit in :1 and the pair in
    // Object:: keep those colons as text.
    const struct
    {
        const char *sql;
        int markers;
        const char *sent;
    } rows[] = {
        {"INSERT INTO d VALUES (N'x', 1, :definition)", 1, "INSERT INTO d VALUES (N'x', 1, ?)"},
        {"UPDATE t SET a = :a1, b = ?, c = :_c WHERE d = :d", 4, "UPDATE t SET a = ?, b = ?, c = ? WHERE d = ?"},
        {"ALTER AUTHORIZATION ON Object::[x] TO [p]", 0, "ALTER AUTHORIZATION ON Object::[x] TO [p]"},
        {"SELECT N':x', [:x], \":x\", ':x''s' -- :x\n/* :x */ :1", 0,
         "SELECT N':x', [:x], \":x\", ':x''s' -- :x\n/* :x */ :1"},
    };
    for (const auto &row : rows) {
        // Starting at -1 shows that the count is written even when it is 0. countParameterMarkers
        // has to agree with it, or a parameter index could point at the wrong marker of the sent
        // text.
        int count = -1;
        EXPECT_EQ(LoadQuery::parameterText(row.sql, &count), QString::fromUtf8(row.sent)) << row.sql;
        EXPECT_EQ(count, row.markers) << row.sql;
        EXPECT_EQ(LoadQuery::countParameterMarkers(row.sql), row.markers) << row.sql;
    }
}

// The select and ordering expressions of the data comparison.
TEST_F(Data2005Test, ColumnExpressions)
{
    const com::ComPtr<IUDT> clr = CoSQLUDT::Create<IUDT>();
    clr->Initialise(events->asEvents(), options.get());
    // Two user types show that a column's type is looked up by id: 300 is a CLR type and selected
    // as varbinary, 301 is an alias and handled by its base type. The other rows carry -1 and
    // match neither.
    clr->SetID(300);
    clr->SetUDTType(utCLRType);
    const com::ComPtr<IUDT> alias = CoSQLUDT::Create<IUDT>();
    alias->Initialise(events->asEvents(), options.get());
    alias->SetID(301);
    alias->SetUDTType(utUserDefined);
    int index = 0;
    loader->Schema()->UDTs()->Add(clr.get(), index);
    loader->Schema()->UDTs()->Add(alias.get(), index);

    // A decimal is cast to its precision plus 12 characters, so 18,2 gives varchar(30).
    // hierarchyid has to be recognised by its data type, as its base type is varbinary. The order
    // of a decimal stays the bare column, since text would sort 10 before 9.
    const struct
    {
        const char *name;
        int udt;
        const char *dataType;
        const char *baseType;
        const char *size;
        const char *select;
        const char *order;
    } rows[] = {
        {"a]b", -1, "decimal", "decimal", "18,2", "CAST([a]]b] AS varchar(30)) as [tamzo_a]]b]", "[a]]b]"},
        {"n", -1, "numeric", "numeric", "18", "CAST([n] AS varchar(30)) as [tamzo_n]", "[n]"},
        {"p", 300, "Point", "", "", "CAST([p] AS varbinary(max)) as [tamzo_p]", "[p].ToString()"},
        {"h", -1, "hierarchyid", "varbinary", "",
         "case when [h] is NULL then null else [h].ToString() end AS [tamzo_h]", "[h]"},
        {"q", 301, "Phone", "uniqueidentifier", "", "[q]", "CAST([q] AS varchar(50))"},
        {"t", -1, "time", "time", "", "CAST([t] AS varchar(50)) as [tamzo_t]", "[t]"},
        // Seven digits after the point come as the server's text; the
        // order stays the column's own (by instant).
        {"d2", -1, "datetime2", "datetime2", "", "CAST([d2] AS varchar(50)) as [tamzo_d2]", "[d2]"},
        {"do", -1, "datetimeoffset", "datetimeoffset", "", "CAST([do] AS varchar(50)) as [tamzo_do]", "[do]"},
        {"dt", -1, "datetime", "datetime", "", "[dt]", "[dt]"},
        {"x", -1, "xml", "xml", "", "CONVERT(nvarchar(max), [x],1) as [tamzo_x]", "CAST([x] AS nvarchar(max))"},
        {"r", -1, "timestamp", "timestamp", "", "CAST([r] AS image) as [tamzo_r]", "[r]"},
        {"s", -1, "int", "int", "", "[s]", "[s]"},
    };
    for (const auto &row : rows) {
        const com::ComPtr<IColumn> column = CoSQLColumn::Create<IColumn>();
        column->Initialise(events->asEvents());
        column->SetColName(row.name);
        column->SetUDTType(row.udt);
        column->SetDataType(row.dataType);
        column->SetBaseType(row.baseType);
        column->SetSize(row.size);
        // The text is not empty beforehand, which shows that the expression is appended to what
        // the query already holds.
        QString select = "SELECT ";
        EXPECT_TRUE(loader->AddColumnToQuery(column.get(), select));
        EXPECT_EQ(select, "SELECT " + QString::fromUtf8(row.select));
        QString order;
        EXPECT_TRUE(loader->AddOrderByColumnToQuery(column.get(), order));
        EXPECT_EQ(order, QString::fromUtf8(row.order));
    }

    // A precision that is no number, or outside 1 to 38, is refused.
    const char *badSizes[] = {"max", "", "0", "-1", "39", "2147483647", "2147483647,2", "99999999999"};
    // 2147483647 fits an int but would overflow once 12 is added, and 99999999999 does not fit at
    // all, so the range has to be checked before the sum is made.
    for (const char *size : badSizes) {
        // Emptied per size, so that the one report expected below belongs to this size.
        events->clearLog();
        const com::ComPtr<IColumn> bad = CoSQLColumn::Create<IColumn>();
        bad->Initialise(events->asEvents());
        bad->SetUDTType(-1);
        bad->SetBaseType("decimal");
        bad->SetSize(size);
        QString select = "SELECT ";
        EXPECT_FALSE(loader->AddColumnToQuery(bad.get(), select)) << size;
        // A refused column leaves the query as it was, with no half-written expression in it.
        EXPECT_EQ(select, "SELECT ") << size;
        ASSERT_EQ(reports().size(), 1) << size;
        EXPECT_TRUE(reports()[0].startsWith("-150|Error in AddColumnToQuery: ")) << size;
    }
    // Both ends of the allowed range: 1 gives varchar(13) and 38,38 gives varchar(50).
    for (const char *size : {"1", "38,38"}) {
        const com::ComPtr<IColumn> edge = CoSQLColumn::Create<IColumn>();
        edge->Initialise(events->asEvents());
        edge->SetUDTType(-1);
        edge->SetBaseType("numeric");
        edge->SetColName("e");
        edge->SetSize(size);
        QString select;
        EXPECT_TRUE(loader->AddColumnToQuery(edge.get(), select)) << size;
        EXPECT_EQ(select, QStringLiteral("CAST([e] AS varchar(%1)) as [tamzo_e]").arg(QString::fromLatin1(size).section(u',', 0, 0).toInt() + 12));
    }
}

// Every operation that checks its connection objects, called after
// Initialise with nothing: it fails without raising and reports its own
// number (the two loaders number them differently).
TEST_P(DataTest, CheckedOperationsAfterInitialiseWithNothingReportTheirNumber)
{
    // The lambdas in the table write into these by reference, so they are declared before it and
    // have to outlive the loop.
    QString text;
    QVariant value;
    int n = 0;
    const struct
    {
        const char *name;
        int number2005;
        int number2000;
        // LoadDatabases and LoadDatabaseList answer through their text, so their lambdas make a
        // flag from it: it starts as "stale" and has to come back empty to count as the expected
        // failure.
        std::function<bool(ILoad &, SqlLoadLayer &)> call; // the operation's flag
    } rows[] = {
        {"LoadSchema", 0, 200, [](ILoad &l, SqlLoadLayer &) { return l.LoadSchema(); }},
        {"LoadDatabases", 95, 201,
         [&](ILoad &l, SqlLoadLayer &) {
             text = "stale";
             l.LoadDatabases("", 0, "", "", 0, text);
             return !text.isEmpty();
         }},
        {"LoadDatabaseList", 97, 202,
         [&](ILoad &l, SqlLoadLayer &) {
             text = "stale";
             l.LoadDatabaseList(text);
             return !text.isEmpty();
         }},
        {"OpenConnection", 1, 203, [](ILoad &l, SqlLoadLayer &) { return l.OpenConnection(); }},
        {"CloseConnection", 2, 204, [](ILoad &l, SqlLoadLayer &) { return l.CloseConnection(); }},
        {"CheckDataQuery", 98, 205,
         [&](ILoad &l, SqlLoadLayer &) { return l.CheckDataQuery("SELECT a FROM t", -1, text); }},
        {"GetRecordCount", 3, 206,
         [&](ILoad &l, SqlLoadLayer &) { return l.GetRecordCount("SELECT COUNT(*) FROM t", n); }},
        {"OpenDataQuery", 4, 207, [](ILoad &l, SqlLoadLayer &) { return l.OpenDataQuery("SELECT a FROM t", "[t]"); }},
        {"CloseDataQuery", 5, 208, [](ILoad &l, SqlLoadLayer &) { return l.CloseDataQuery(); }},
        {"LoadDataColumnNames", 99, 209,
         [&](ILoad &l, SqlLoadLayer &) { return l.LoadDataColumnNames(value, text, nullptr, 0); }},
        {"GetDataRecords", 6, 210,
         [&](ILoad &l, SqlLoadLayer &) { return l.GetDataRecords(QVariantList{"a"}, value); }},
        {"ExecuteQuery", 7, 211,
         [&](ILoad &l, SqlLoadLayer &) { return l.ExecuteQuery("UPDATE t SET a = 1", -1, text); }},
        {"QueryParamCheck", 8, 212,
         [](ILoad &l, SqlLoadLayer &) { return l.QueryParamCheck(-1, "UPDATE t SET a = ?"); }},
        {"AddQueryParam", 88, 213, [](ILoad &l, SqlLoadLayer &) { return l.AddQueryParam(0, 3, 1); }},
        {"ExecParamQuery", 9, 214, [&](ILoad &l, SqlLoadLayer &) { return l.ExecParamQuery(-1, text); }},
        {"DetectServerVersion", 70, 250, [](ILoad &, SqlLoadLayer &l) { return l.DetectServerVersion(true); }},
        {"DetectCompatibilityLevel", 80, 251,
         [](ILoad &, SqlLoadLayer &l) { return l.DetectCompatibilityLevel(true); }},
    };
    // Takes away the objects the operations work with. From here on each call has to stop at its
    // own check and name its number before it touches the source.
    subject->Initialise(nullptr, nullptr);
    source->clearLog();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        events->clearLog();
        bool flag = true;
        // The flag starts as true, so the false tested next has to come from the call itself.
        EXPECT_NO_THROW(flag = row.call(*subject, *layerObject()));
        EXPECT_FALSE(flag);
        const int number = is2000() ? row.number2000 : row.number2005;
        EXPECT_EQ(reports(), QStringList{QString::number(differences().assignmentCode) + u'|' +
                                         QString::fromLatin1(differences().qNotAssigned) + QString::number(number)});
    }
    // The log was emptied after Initialise, so an entry now would mean that an operation went to
    // the server in spite of its check.
    EXPECT_TRUE(source->log().isEmpty());
}

// The 2000 loader's column expressions: the cases SQL Server 2000 knows;
// the types of later servers are selected and ordered by their names.
TEST_F(Data2000Test, ColumnExpressions)
{
    // Registered so that row p has a type to be found: even then the 2000 loader selects and
    // orders by the bare column, without varbinary or ToString().
    const com::ComPtr<IUDT> clr = CoSQLUDT::Create<IUDT>();
    clr->Initialise(events->asEvents(), options.get());
    clr->SetID(300);
    clr->SetUDTType(utCLRType);
    int index = 0;
    subject->Schema()->UDTs()->Add(clr.get(), index);

    // The decimal rule is the same as in the 2005 loader: 9 plus 12 gives varchar(21). For xml the
    // select is converted but the order is the bare column, where the 2005 loader casts the order
    // as well.
    const struct
    {
        const char *name;
        int udt;
        const char *dataType;
        const char *baseType;
        const char *size;
        const char *select;
        const char *order;
    } rows[] = {
        {"a]b", -1, "decimal", "decimal", "18,2", "CAST([a]]b] AS varchar(30)) as [tamzo_a]]b]", "[a]]b]"},
        {"n", -1, "numeric", "numeric", "9", "CAST([n] AS varchar(21)) as [tamzo_n]", "[n]"},
        {"r", -1, "timestamp", "timestamp", "", "CAST([r] AS image) as [tamzo_r]", "[r]"},
        {"x", -1, "xml", "xml", "", "CONVERT(nvarchar(max), [x],1) as [tamzo_x]", "[x]"},
        {"g", -1, "uniqueidentifier", "uniqueidentifier", "", "[g]", "CAST([g] AS varchar(50))"},
        {"s", -1, "int", "int", "", "[s]", "[s]"},
        {"dt", -1, "datetime", "datetime", "", "[dt]", "[dt]"},
        // What only the 2005 loader casts.
        {"p", 300, "Point", "", "", "[p]", "[p]"},
        {"h", -1, "hierarchyid", "varbinary", "", "[h]", "[h]"},
        {"t", -1, "time", "time", "", "[t]", "[t]"},
        {"d2", -1, "datetime2", "datetime2", "", "[d2]", "[d2]"},
        {"do", -1, "datetimeoffset", "datetimeoffset", "", "[do]", "[do]"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const com::ComPtr<IColumn> column = CoSQLColumn::Create<IColumn>();
        column->Initialise(events->asEvents());
        column->SetColName(row.name);
        column->SetUDTType(row.udt);
        column->SetDataType(row.dataType);
        column->SetBaseType(row.baseType);
        column->SetSize(row.size);
        QString select = "SELECT ";
        EXPECT_TRUE(subject->AddColumnToQuery(column.get(), select));
        EXPECT_EQ(select, "SELECT " + QString::fromUtf8(row.select));
        QString order;
        EXPECT_TRUE(subject->AddOrderByColumnToQuery(column.get(), order));
        EXPECT_EQ(order, QString::fromUtf8(row.order));
    }
    // A type the loader has no cast for is no failure: it goes through by name without a report.
    EXPECT_TRUE(reports().isEmpty());

    // No column: reported, the text left alone.
    QString select = "SELECT ";
    // A missing column is refused before anything is appended. The same text goes through both
    // calls, so one check afterwards covers the two.
    EXPECT_FALSE(subject->AddColumnToQuery(nullptr, select));
    EXPECT_FALSE(subject->AddOrderByColumnToQuery(nullptr, select));
    EXPECT_EQ(select, QStringLiteral("SELECT "));
    EXPECT_EQ(reports(), (QStringList{"-150|Error in AddColumnToQuery: No column",
                                      "-150|Error in AddOrderByColumnToQuery: No column"}));
}

} // namespace

} // namespace tamzo::load::testing
