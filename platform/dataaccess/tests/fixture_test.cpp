// The recorded-result fixture: what loader tests rely on.

#include "dataaccess/fixture/datafixture.h"

#include "failedreader.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tamzo::data;

namespace {

// Gives each test its own source, loaded from the sample file, and a connection already open on
// it. That open is logged, so entry 0 of the log is in place before the test's first statement.
// The source stays at hand because tests add answers to it and read its log later.
class FixtureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_source = std::make_shared<FixtureSource>();
        m_source->loadFile(QStringLiteral(TAMZO_DATA_FIXTURES "/sample.json"));
        m_db = m_source->createConnection();
        m_db->setConnectionString(serverConnectionString(*providerProfile(3), "MAIN", "sa", "pw"));
        m_db->open();
    }

    std::shared_ptr<FixtureSource> m_source;
    std::unique_ptr<Connection> m_db;
};

// The statements sent here carry extra blanks and line breaks. The answer must be found in spite
// of them, while the log keeps the text exactly as sent.
TEST_F(FixtureTest, RecordedResultsAnswerByFoldedTextWithTypedValues)
{
    Recordset version = m_db->query("master..xp_msver   'ProductVersion'\n--sp_password");
    EXPECT_EQ(version.value(3).toString(), QStringLiteral("10.0.5500.0"));

    // A command that sets no time-out of its own takes this one, as log[2] shows with 600. The 0
    // set on the command further down must win over it, so 0 means no limit rather than unset.
    m_db->setCommandTimeout(600);
    Command tables("Select tbl.object_id, tbl.name, s.name as owner, tbl.modify_date, c.price, c.flag, c.image\r\n"
                   "\tFrom sys.tables tbl WITH (NOLOCK)  ");
    Recordset rs = m_db->query(tables);
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.field(4).type, adCurrency);
    EXPECT_EQ(rs.field(4).precision, 19);
    EXPECT_EQ(rs.field(4).scale, 4);
    EXPECT_TRUE(rs["object_id"] == Value(5575058));
    EXPECT_TRUE(rs["modify_date"] == Value(QDateTime(QDate(2010, 5, 1), QTime(13, 45, 7, 123), Qt::UTC)));
    EXPECT_TRUE(rs["price"] == Value::fromDecimal(QStringLiteral("19.9900")));
    EXPECT_TRUE(rs["flag"] == Value::fromBool(true));
    // The explicit length is needed because the data starts with a zero byte, where a plain C
    // string would end.
    EXPECT_TRUE(rs["image"] == Value(QByteArray("\x00\xff\x10", 3)));
    rs.moveNext();
    EXPECT_TRUE(rs["owner"].isNull());
    EXPECT_TRUE(rs["image"].isNull());

    // A reader over the same answer, with no time-out.
    tables.timeout = 0;
    auto reader = m_db->openReader(tables);
    EXPECT_THROW(m_db->query(tables), DataError); // busy, as a real connection
    int rows = 0;
    for (; !reader->eof(); reader->moveNext())
        ++rows;
    EXPECT_EQ(rows, 2);
    reader->close();

    // Every statement is logged as sent, with its time-out.
    const QList<FixtureLogEntry> &log = m_source->log();
    // The open, two queries and the reader make 4: the query refused while the reader was open
    // leaves no entry. Without the open, statements() counts 3.
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log[0].kind, FixtureLogEntry::Open);
    EXPECT_EQ(log[0].text, QStringLiteral("Driver={FreeTDS};Server={MAIN};TDS_Version={7.1};ClientCharset={UTF-8};UID={sa};PWD=***;"));
    EXPECT_EQ(log[1].text, QStringLiteral("master..xp_msver   'ProductVersion'\n--sp_password"));
    EXPECT_EQ(log[2].timeout, 600);
    EXPECT_EQ(log[3].timeout, 0);
    EXPECT_EQ(m_source->statements().size(), 3);
}

TEST_F(FixtureTest, ABatchAnswersEveryResultErrorAndMessage)
{
    // The recorded answer holds two recordsets, one row count, one message and an error.
    // executeBatch() returns them side by side with ok() false, while execute() raises the error
    // for the same text.
    const QString sql = "SET NOCOUNT OFF; PRINT 'step'; SELECT 1 AS a; UPDATE t SET x = 1; SELECT 'b' AS b; SELECT 1/0";
    const BatchResult r = m_db->executeBatch(sql);
    ASSERT_EQ(r.recordsets.size(), 2);
    EXPECT_EQ(r.recordsets[1].value(QStringLiteral("b")).toString(), QStringLiteral("b"));
    EXPECT_EQ(r.rowCounts, QList<qint64>{3});
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_EQ(r.messages[0].sqlState, QStringLiteral("01000"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.errorText(), QStringLiteral("Divide by zero error encountered."));

    try {
        m_db->execute(sql);
        FAIL() << "the failing batch raised nothing";
    } catch (const DataError &e) {
        EXPECT_EQ(e.nativeError(), 8134);
        EXPECT_EQ(e.sqlState(), QStringLiteral("22012"));
    }

    // An injected error, from the file and added in code.
    m_source->addError("delete from t", 547, "The DELETE statement conflicted with the REFERENCE constraint.", "23000");
    // The second text has two blanks where the registered one has one, so folding is checked here
    // too. Both ways of reading must fail, and the last log entry then belongs to the openReader()
    // call.
    for (const char *failing : {"Select Count(*) From sys.all_objects o WITH (NOLOCK) Where o.name = N'sysdiagrams'",
                                "delete  from t"}) {
        EXPECT_THROW(m_db->query(failing), DataError) << failing;
        EXPECT_THROW(m_db->openReader(failing), DataError) << failing;
        EXPECT_TRUE(m_source->log().last().failed);
    }
}

// A reader that cannot read a row fails for good, as the ODBC one does;
// a whole result read at once does not see the failing row.
TEST_F(FixtureTest, AReaderFailsForGoodOnItsFailingRow)
{
    const Recordset rows({fixtureField("id", adInteger)}, {{1}, {2}, {3}});
    const Diagnostic error{QStringLiteral("HY000"), 8115, QStringLiteral("Arithmetic overflow error.")};
    // Rows count from 0: with three rows, 0 fails on the first and 2 on the last, while 3 lies
    // past the end and is not reached.
    for (int failingRow : {0, 1, 2, 3}) {
        SCOPED_TRACE(failingRow);
        const QString sql = QStringLiteral("SELECT id FROM t%1").arg(failingRow);
        RecordedResponse response;
        response.recordsets << rows;
        response.failingRow = failingRow;
        response.rowError = error;
        m_source->addResponse(sql, response);
        // Read whole, the same answer gives its 3 rows and raises nothing; the row error concerns
        // only a reader.
        EXPECT_EQ(m_db->query(sql).recordCount(), 3);

        std::vector<qint64> seen;
        int failures = 0;
        // Declared outside the try so that a failed reader outlives the catch and can be examined
        // below. It stays null if openReader() itself raised.
        std::unique_ptr<Reader> reader;
        try {
            reader = m_db->openReader(sql);
            for (; !reader->eof(); reader->moveNext())
                seen.push_back(reader->value(0).toInt64());
        } catch (const DataError &e) {
            ++failures;
            EXPECT_EQ(e.nativeError(), 8115);
        }
        std::vector<qint64> expected{1, 2, 3};
        // Only the rows before the failing one are seen: failing row 2 leaves 1 and 2, and failing
        // row 3 leaves all three.
        expected.resize(size_t(qMin(failingRow, 3)));
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(failures, failingRow < 3 ? 1 : 0);
        if (!reader || failingRow >= 3)
            continue;
        expectFailedForGood(*reader, error.message);
    }
}

TEST_F(FixtureTest, AnUnexpectedStatementFailsWithItsFullText)
{
    QStringList handled;
    // The handler only listens and does not stop the exception. The handler's list and the
    // source's own must each hold the statement once, line breaks included.
    m_source->setUnexpectedQueryHandler([&](const QString &sql) { handled << sql; });
    const QString sql = QStringLiteral("Select name\nFrom sys.schemas\nWhere schema_id = 1");
    try {
        m_db->query(sql);
        FAIL() << "an unrecorded statement was answered";
    } catch (const UnexpectedQuery &e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).endsWith(sql));
        EXPECT_EQ(e.sql(), sql);
    }
    EXPECT_EQ(handled, QStringList{sql});
    EXPECT_EQ(m_source->unexpectedQueries(), QStringList{sql});
}

TEST(Fixture, ConnectFailuresFollowTheProfileSoFallbacksCanBeTested)
{
    FixtureSource source;
    source.loadFile(QStringLiteral(TAMZO_DATA_FIXTURES "/sample.json")); // profile 2 fails once
    source.failConnections(1, 17, "SQL Server does not exist or access denied.");
    // The last argument limits how often the failure occurs: with 1, profile 3 gives 18456 on the
    // first attempt and opens on the second.
    source.failConnections(3, 18456, "Login failed for user 'sa'.", 1);

    // The automatic order: Native Client 10, Native Client, the old
    // provider, and the old provider once more; only the last one opens.
    auto db = source.createConnection();
    QList<bool> opened;
    QList<int> errors;
    // One connection object serves all four attempts, so a failed open must leave it ready for
    // another string. Both lists gain one entry per attempt, which keeps them in step.
    for (int driverId : {2, 1, 3, 3}) {
        db->setConnectionString(serverConnectionString(*providerProfile(driverId), "MAIN", "sa", "secret", "Sales"));
        try {
            db->open();
            opened << true;
            errors << 0;
        } catch (const DataError &e) {
            opened << false;
            errors << e.nativeError();
        }
    }
    EXPECT_EQ(opened, (QList<bool>{false, false, false, true}));
    EXPECT_EQ(errors, (QList<int>{17, 17, 18456, 0}));
    // Failed attempts are logged as well, hence one entry for each of the four.
    ASSERT_EQ(source.log().size(), 4);
    for (const FixtureLogEntry &e : source.log()) {
        EXPECT_EQ(e.kind, FixtureLogEntry::Open);
        EXPECT_FALSE(e.text.contains(QLatin1String("secret")));
    }

    source.failConnections(0, 2, "Named Pipes Provider: Could not open a connection.");
    EXPECT_THROW(db->open(), DataError); // 0: any connection
}

TEST(Fixture, MalformedFilesNameTheFault)
{
    struct Case
    {
        const char *json;
        const char *fault;
    };
    // Faults are placed by zero-based indexes or by the field's name, and broken JSON by file name
    // and offset. Only these fragments are looked for, so the rest of a message may change freely.
    const Case cases[] = {
        {"{ \"responses\": [ { \"sql\": \"x\", \"results\": [ { \"fields\": [ { \"name\": \"a\", \"type\": 3 } ],"
         " \"rows\": [ [ 1, 2 ] ] } ] } ] }",
         "response 0, result 0, row 0: 2 values for 1 fields"},
        {"{ \"responses\": [ { \"sql\": \"x\", \"results\": [ { \"fields\": [ { \"name\": \"a\", \"type\": 135 } ],"
         " \"rows\": [ [ \"yesterday\" ] ] } ] } ] }",
         "field \"a\": expected a date-time"},
        {"{ \"responses\": [ { \"sql\": \"x\", \"results\": [ { \"fields\": [ { \"name\": \"a\" } ] } ] } ] }",
         "\"type\" (a field type code) is missing"},
        {"{ \"responses\": [ { \"sql\": 5 } ] }", "\"sql\" must be a string"},
        {"{ \"responses\": [ ", "t.json: offset"},
    };
    for (const Case &c : cases) {
        FixtureSource source;
        try {
            source.loadJson(c.json, QStringLiteral("t.json"));
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(QString::fromUtf8(c.fault))) << e.what();
        }
    }
}

TEST(Fixture, TheCurrentSourceCanBeReplacedAndRestored)
{
    auto fixture = std::make_shared<FixtureSource>();
    // Even a statement that returns no rows needs a recorded answer; without one, execute() would
    // fail as for any unexpected statement.
    fixture->addRowCount("truncate table t", 0);
    DataSource::setCurrent(fixture);
    EXPECT_EQ(DataSource::current().get(), fixture.get());
    auto db = DataSource::current()->createConnection();
    db->open();
    db->beginTransaction();
    db->execute("truncate table t");
    db->commit();
    db->close();
    // Null brings back the ODBC source. The current source is global, so later code in the same
    // process would otherwise still get the fixture.
    DataSource::setCurrent(nullptr);
    EXPECT_EQ(DataSource::current().get(), &DataSource::odbc());

    QList<FixtureLogEntry::Kind> kinds;
    for (const FixtureLogEntry &e : fixture->log())
        kinds << e.kind;
    // Begin and commit have kinds of their own, so the list proves that the statement ran between
    // them and that the close came last.
    EXPECT_EQ(kinds, (QList<FixtureLogEntry::Kind>{FixtureLogEntry::Open, FixtureLogEntry::Begin, FixtureLogEntry::Statement,
                                                   FixtureLogEntry::Commit, FixtureLogEntry::Close}));
}

} // namespace
