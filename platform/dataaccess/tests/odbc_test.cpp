// The ODBC layer against a real driver: the SQLite ODBC driver, reached by
// its library path with a database in a temporary folder.

#include "dataaccess/dataaccess.h"

#include "failedreader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tamzo::data;

namespace {

class OdbcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = DataSource::odbc().createConnection();
        m_db->setConnectionString(connectionString());
        m_db->open();
    }

    // The SQLite driver reads its values unquoted (it knows no braces).
    QString connectionString() const
    {
        return QStringLiteral("Driver=%1;Database=%2;")
            .arg(QStringLiteral(TAMZO_SQLITE_ODBC_DRIVER), m_dir.filePath(QStringLiteral("test.sqlite")));
    }

    qint64 count(Connection &db, const QString &table)
    {
        Recordset rs = db.query(QStringLiteral("select count(*) from ") + table);
        return rs.value(0).toInt64();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_db;
};

struct TypeCase
{
    const char *declared; // the column's declared type
    Value stored; // bound as a parameter
    int type; // field type code read back
    Value expected; // value read back
};

QString longText()
{
    QString s;
    for (int i = 0; i < 6000; ++i)
        s += QStringLiteral("Zeile %1 äöü 😀\n").arg(i); // beyond one read piece, with surrogate pairs
    return s;
}

QByteArray longBytes()
{
    QByteArray b;
    for (int i = 0; i < 30000; ++i)
        b.append(char(i % 251));
    return b;
}

TEST_F(OdbcTest, BoundValuesComeBackTypedWithTheirFieldTypeCodes)
{
    const QDateTime stamp(QDate(2010, 5, 1), QTime(13, 45, 7, 123), Qt::UTC);
    const QString hostile = QStringLiteral("O'Brien'); drop table t; --");
    const TypeCase cases[] = {
        {"integer", Value(42), adInteger, Value(42)},
        {"bigint", Value(qint64(9000000000)), adBigInt, Value(qint64(9000000000))},
        {"smallint", Value(-7), adSmallInt, Value(-7)},
        {"tinyint", Value(200), adTinyInt, Value(200)},
        {"bit", Value::fromBool(true), adBoolean, Value::fromBool(true)},
        {"double", Value(0.1), adDouble, Value(0.1)},
        {"money", Value::fromDecimal(QStringLiteral("12.34")), adCurrency, Value::fromDecimal(QStringLiteral("12.34"))},
        {"numeric(10,2)", Value::fromDecimal(QStringLiteral("-0.5")), adNumeric, Value::fromDecimal(QStringLiteral("-0.5"))},
        {"decimal(5,1)", Value::fromDecimal(QStringLiteral("1234.5")), adNumeric, Value::fromDecimal(QStringLiteral("1234.5"))},
        {"varchar(40)", Value(hostile), adVarChar, Value(hostile)},
        // Marks that look like a byte order mark are characters of the value.
        {"varchar(40)", Value(QStringLiteral("\uFEFFmarked")), adVarChar, Value(QStringLiteral("\uFEFFmarked"))},
        {"varchar(40)", Value(QStringLiteral("\uFFFEswapped")), adVarChar, Value(QStringLiteral("\uFFFEswapped"))},
        {"text", Value(longText()), adLongVarChar, Value(longText())},
        {"blob", Value(longBytes()), adBinary, Value(longBytes())},
        {"blob", Value(QByteArray("\0\1\2", 3)), adBinary, Value(QByteArray("\0\1\2", 3))},
        {"datetime", Value(stamp), adDBTimeStamp, Value(stamp)},
        {"date", Value(QDateTime(QDate(1999, 12, 31), QTime(0, 0), Qt::UTC)), adDBDate,
         Value(QDateTime(QDate(1999, 12, 31), QTime(0, 0), Qt::UTC))},
        {"integer", Value::nullOf(Value::Integer), adInteger, Value()},
        {"text", Value::nullOf(Value::Text), adLongVarChar, Value()},
        {"blob", Value::nullOf(Value::Bytes), adBinary, Value()},
    };
    int n = 0;
    for (const TypeCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("column c%1 %2 <- %3").arg(n).arg(QLatin1String(c.declared), describe(c.stored)).toStdString());
        const QString table = QStringLiteral("t%1").arg(n++);
        m_db->execute(QStringLiteral("create table %1 (c %2)").arg(table, QLatin1String(c.declared)));
        const BatchResult insert = m_db->execute(Command(QStringLiteral("insert into %1 values (?)").arg(table), {c.stored}));
        EXPECT_EQ(insert.rowCounts, QList<qint64>{1});

        Recordset rs = m_db->query(QStringLiteral("select c from ") + table);
        ASSERT_EQ(rs.fieldCount(), 1);
        EXPECT_EQ(rs.field(0).type, c.type) << rs.field(0).typeName.toStdString();
        ASSERT_FALSE(rs.eof());
        EXPECT_TRUE(rs.value(0) == c.expected) << describe(rs.value(0)).left(200).toStdString();
    }
    EXPECT_EQ(count(*m_db, QStringLiteral("t9")), 1); // the hostile text did not run
}

// A timestamp keeps the 100-nanosecond ticks below its millisecond (seven
// digits, as datetime2 has them): in its text, its variant and its
// equality; whole milliseconds stay a plain date-time.
TEST_F(OdbcTest, TimestampsKeepTheirTicksBelowTheMillisecond)
{
    m_db->execute("create table s (n integer, c timestamp)");
    m_db->execute("insert into s values (1, '2010-05-01 13:45:07.1234567')");
    m_db->execute("insert into s values (2, '2010-05-01 13:45:07.1234568')");
    m_db->execute("insert into s values (3, '2010-05-01 13:45:07.123')");
    Recordset rs = m_db->query("select c from s order by n");
    ASSERT_EQ(rs.recordCount(), 3);
    const Value first = rs.value(0);
    EXPECT_EQ(rs.field(0).type, adDBTimeStamp);
    EXPECT_EQ(first.subMillisecondTicks(), 4567);
    EXPECT_EQ(first.toString(), QStringLiteral("2010-05-01 13:45:07.1234567"));
    EXPECT_EQ(first.toVariant(), QVariant(QStringLiteral("2010-05-01 13:45:07.1234567")));
    EXPECT_EQ(first.toDateTime(), QDateTime(QDate(2010, 5, 1), QTime(13, 45, 7, 123), Qt::UTC));
    rs.moveNext();
    EXPECT_FALSE(rs.value(0) == first) << "two values within one millisecond differ";
    EXPECT_EQ(rs.value(0).subMillisecondTicks(), 4568);
    rs.moveNext();
    EXPECT_EQ(rs.value(0).subMillisecondTicks(), 0);
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("2010-05-01 13:45:07.123"));
    EXPECT_EQ(rs.value(0).toVariant().typeId(), QMetaType::QDateTime);
}

TEST_F(OdbcTest, TwoRecordsetsWalkedAtOnceByPositionAndName)
{
    m_db->execute("create table a (id integer, name varchar(20))");
    m_db->execute("create table b (id integer, Label varchar(20))");
    for (int i = 1; i <= 3; ++i) {
        m_db->execute(Command("insert into a values (?, ?)", {i, QStringLiteral("a%1").arg(i)}));
        m_db->execute(Command("insert into b values (?, ?)", {i * 10, QStringLiteral("b%1").arg(i)}));
    }
    Recordset a = m_db->query("select id, name from a order by id");
    Recordset b = m_db->query("select id, label from b order by id");
    ASSERT_EQ(a.recordCount(), 3);
    QStringList seen;
    for (; !a.eof(); a.moveNext(), b.moveNext()) {
        ASSERT_FALSE(b.eof());
        seen << a["NAME"].toString() + u'/' + b.value(QStringLiteral("Label")).toString() + u'/' + b[0].toString();
    }
    EXPECT_TRUE(b.eof());
    EXPECT_EQ(seen, (QStringList{"a1/b1/10", "a2/b2/20", "a3/b3/30"}));
    EXPECT_EQ(a.fieldIndex(QStringLiteral("Id")), 0);
    EXPECT_THROW(a.moveNext(), DataError);
    EXPECT_THROW(a.value(0), DataError);
    a.moveFirst();
    EXPECT_THROW(a.value(QStringLiteral("nosuch")), DataError);
    EXPECT_THROW(a.value(2), DataError);
}

TEST_F(OdbcTest, ReaderStreamsRowsAndHoldsTheConnectionUntilClosed)
{
    m_db->execute("create table r (n integer)");
    for (int i = 0; i < 5; ++i)
        m_db->execute(Command("insert into r values (?)", {i}));

    std::unique_ptr<Reader> reader = m_db->openReader("select n from r order by n");
    ASSERT_EQ(reader->fieldCount(), 1);
    EXPECT_EQ(reader->field(0).type, adInteger);
    EXPECT_TRUE(m_db->hasOpenReader());
    EXPECT_THROW(m_db->execute("select 1"), DataError); // one active result per connection
    QList<qint64> got;
    for (; !reader->eof(); reader->moveNext())
        got << reader->value(QStringLiteral("n")).toInt64();
    EXPECT_EQ(got, (QList<qint64>{0, 1, 2, 3, 4}));
    EXPECT_THROW(reader->moveNext(), DataError);
    reader->close();
    EXPECT_FALSE(m_db->hasOpenReader());
    EXPECT_EQ(count(*m_db, QStringLiteral("r")), 5);

    // Closing the connection ends a reader that is still open; the reader
    // is then at its end and touches nothing.
    reader = m_db->openReader("select n from r");
    m_db->close();
    EXPECT_TRUE(reader->isClosed());
    EXPECT_TRUE(reader->eof());
    reader.reset();
}

// A row that cannot be read fails the reader for good: the driver has
// moved past it, so neither the row before it nor the one after it may
// come next.
TEST_F(OdbcTest, AReaderThatCannotReadARowFailsForGood)
{
    m_db->execute("create table o (id integer)");
    for (int i = 1; i <= 4; ++i)
        m_db->execute(Command("insert into o values (?)", {i}));
    // Stepping mode: the driver computes each row as it is fetched, so row 2
    // fails when the reader moves onto it.
    auto stepping = DataSource::odbc().createConnection();
    stepping->setConnectionString(connectionString() + QStringLiteral("StepAPI=1;"));
    stepping->open();
    std::unique_ptr<Reader> reader =
        stepping->openReader("select case when id = 2 then abs(-9223372036854775808) else id end from o");
    ASSERT_FALSE(reader->eof());
    EXPECT_EQ(reader->value(0).toInt64(), 1);
    QString first;
    try {
        reader->moveNext();
        FAIL() << "row 2 was read";
    } catch (const DataError &e) {
        first = e.message();
        EXPECT_TRUE(first.contains(QLatin1String("integer overflow"))) << first.toStdString();
    }
    expectFailedForGood(*reader, first);
    EXPECT_FALSE(stepping->hasOpenReader());
    EXPECT_EQ(count(*stepping, QStringLiteral("o")), 4); // the connection goes on working
}

// Results of fixed-size columns come in blocks of rows: many rows, nulls
// here and there and ticks below the millisecond read the same by reader
// and by recordset, across the blocks' ends.
TEST_F(OdbcTest, ManyRowsComeBackWholeAcrossBlocks)
{
    const int n = 1500;
    const QDateTime base(QDate(2010, 5, 1), QTime(13, 45, 7), Qt::UTC);
    m_db->execute("create table m (id integer, d double, f bit, t timestamp, o integer)");
    m_db->beginTransaction();
    for (int i = 0; i < n; ++i)
        m_db->execute(Command("insert into m values (?, ?, ?, ?, ?)",
                              {i, i / 4.0, Value::fromBool(i % 3 == 0), Value(Value(base.addSecs(i), i % 10000).toString()),
                               i % 7 == 0 ? Value::nullOf(Value::Integer) : Value(i * 10)}));
    m_db->commit();
    auto expectRow = [&](const QList<Value> &row, int i) {
        ASSERT_EQ(row.size(), 5);
        EXPECT_TRUE(row[0] == Value(i)) << i;
        EXPECT_TRUE(row[1] == Value(i / 4.0)) << i;
        EXPECT_TRUE(row[2] == Value::fromBool(i % 3 == 0)) << i;
        EXPECT_TRUE(row[3] == Value(base.addSecs(i), i % 10000)) << i << " " << describe(row[3]).toStdString();
        EXPECT_TRUE(row[4] == (i % 7 == 0 ? Value() : Value(i * 10))) << i;
    };
    const QString sql = QStringLiteral("select id, d, f, t, o from m order by id");
    std::unique_ptr<Reader> reader = m_db->openReader(sql);
    int i = 0;
    for (; !reader->eof(); reader->moveNext(), ++i)
        expectRow({reader->value(0), reader->value(1), reader->value(2), reader->value(3), reader->value(4)}, i);
    EXPECT_EQ(i, n);
    reader->close();
    const Recordset rs = m_db->query(sql);
    ASSERT_EQ(rs.recordCount(), n);
    for (i = 0; i < n; ++i)
        expectRow(rs.rows()[i], i);
}

// The reader fills the same values row after row: a text that grows,
// shrinks, empties or goes null, an integer that goes null and back and
// date-times of every era come back as each row holds them, and a value
// taken from an earlier row keeps its own contents.
TEST_F(OdbcTest, ValuesReadRowAfterRowAreEachRowsOwn)
{
    struct Row
    {
        Value text;
        Value number;
        QDateTime stamp;
    };
    const auto at = [](int y, int mo, int d, int h, int mi, int s, int ms) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
    };
    const QList<Row> rows = {
        {Value(QStringLiteral("a rather long first text")), Value(1), at(2010, 5, 1, 13, 45, 7, 123)},
        {Value(QStringLiteral("short")), Value(), at(1, 1, 1, 0, 0, 0, 0)},
        {Value(QString()), Value(-7), at(1899, 12, 30, 0, 0, 0, 0)},
        {Value(), Value(), at(1969, 12, 31, 23, 59, 59, 999)},
        {Value(QStringLiteral("longer than every text before it, äöü 😀")), Value(1LL << 40), at(2000, 2, 29, 12, 0, 0, 1)},
        {Value(QStringLiteral("x")), Value(0), at(9999, 12, 31, 23, 59, 59, 997)},
    };
    m_db->execute("create table r (id integer, t nvarchar(100), n integer, s timestamp)");
    for (int i = 0; i < rows.size(); ++i)
        m_db->execute(Command("insert into r values (?, ?, ?, ?)",
                              {i, rows[i].text.isNull() ? Value::nullOf(Value::Text) : rows[i].text,
                               rows[i].number.isNull() ? Value::nullOf(Value::Integer) : rows[i].number,
                               Value(rows[i].stamp).toString()}));
    std::unique_ptr<Reader> reader = m_db->openReader("select t, n, s from r order by id");
    QList<Value> kept;
    int i = 0;
    for (; !reader->eof(); reader->moveNext(), ++i) {
        ASSERT_LT(i, rows.size());
        EXPECT_TRUE(reader->value(0) == rows[i].text) << i << " " << describe(reader->value(0)).toStdString();
        EXPECT_TRUE(reader->value(1) == rows[i].number) << i << " " << describe(reader->value(1)).toStdString();
        EXPECT_TRUE(reader->value(2) == Value(rows[i].stamp)) << i << " " << describe(reader->value(2)).toStdString();
        EXPECT_EQ(reader->value(2).toDateTime(), rows[i].stamp) << i;
        kept << reader->value(0);
    }
    EXPECT_EQ(i, rows.size());
    for (i = 0; i < kept.size(); ++i)
        EXPECT_TRUE(kept[i] == rows[i].text) << i << " " << describe(kept[i]).toStdString();
}

// A row that cannot be read in the middle of a block: the rows before it
// come first, then the reader fails for good, and a batch keeps the rows
// before it with the error. Long results are read ahead, so the row may
// fail before, at or well after the reader starts reading ahead.
TEST_F(OdbcTest, ARowThatFailsInsideABlockComesAfterTheRowsBeforeIt)
{
    m_db->execute("create table b (id integer primary key)");
    m_db->beginTransaction();
    for (int i = 1; i <= 3000; ++i)
        m_db->execute(Command("insert into b values (?)", {i}));
    m_db->commit();
    auto stepping = DataSource::odbc().createConnection();
    stepping->setConnectionString(connectionString() + QStringLiteral("StepAPI=1;"));
    stepping->open();
    for (const int failing : {700, 1000, 1001, 1002, 2500}) {
        SCOPED_TRACE(failing);
        const QString sql = QStringLiteral("select id from b where case when id = %1 then "
                                           "abs(-9223372036854775808) else 1 end order by id")
                                .arg(failing);
        std::unique_ptr<Reader> reader = stepping->openReader(sql);
        qint64 last = 0;
        qint64 rows = 0;
        QString failure;
        try {
            for (; !reader->eof(); reader->moveNext()) {
                last = reader->value(0).toInt64();
                ++rows;
            }
        } catch (const DataError &e) {
            failure = e.message();
        }
        EXPECT_EQ(last, failing - 1);
        EXPECT_EQ(rows, failing - 1);
        EXPECT_TRUE(failure.contains(QLatin1String("integer overflow"))) << failure.toStdString();
        expectFailedForGood(*reader, failure);

        const BatchResult batch = stepping->executeBatch(sql);
        ASSERT_EQ(batch.recordsets.size(), 1);
        EXPECT_EQ(batch.recordsets[0].recordCount(), failing - 1);
        ASSERT_EQ(batch.errors.size(), 1);
        EXPECT_TRUE(batch.errors[0].message.contains(QLatin1String("integer overflow")));
    }
}

// A long result read ahead with long values among short ones comes back
// whole and in order; a reader closed, or whose connection is closed,
// while rows are read ahead ends at once and leaves the connection
// working.
TEST_F(OdbcTest, ALongResultReadAheadComesBackWholeAndEndsWhenClosed)
{
    const int n = 5000;
    const auto memo = [](int i) { return QString(i % 50 == 0 ? 9000 : i % 7, QChar(u'a' + i % 26)); };
    m_db->execute("create table l (id integer primary key, memo text, n integer)");
    m_db->beginTransaction();
    for (int i = 0; i < n; ++i)
        m_db->execute(Command("insert into l values (?, ?, ?)",
                              {i, i % 11 == 0 ? Value::nullOf(Value::Text) : Value(memo(i)), i * 3}));
    m_db->commit();
    for (const char *sql : {"select id, memo, n from l order by id", "select id, n from l order by id"}) {
        SCOPED_TRACE(sql);
        std::unique_ptr<Reader> reader = m_db->openReader(QString::fromLatin1(sql));
        const bool withMemo = reader->fieldCount() == 3;
        QList<Value> kept;
        int i = 0;
        for (; !reader->eof(); reader->moveNext(), ++i) {
            ASSERT_LT(i, n);
            ASSERT_EQ(reader->value(0).toInt64(), i);
            ASSERT_EQ(reader->value(withMemo ? 2 : 1).toInt64(), i * 3);
            if (withMemo) {
                ASSERT_TRUE(reader->value(1) == (i % 11 == 0 ? Value() : Value(memo(i)))) << i;
                kept << reader->value(1);
            }
        }
        EXPECT_EQ(i, n);
        for (int k = 0; k < kept.size(); ++k)
            ASSERT_TRUE(kept[k] == (k % 11 == 0 ? Value() : Value(memo(k)))) << k;
    }

    // Closed with most rows still to come, by the reader and by its connection.
    for (const bool byConnection : {false, true}) {
        SCOPED_TRACE(byConnection);
        std::unique_ptr<Reader> reader = m_db->openReader("select id, memo from l order by id");
        for (int i = 0; i < 1500; ++i)
            reader->moveNext();
        EXPECT_EQ(reader->value(0).toInt64(), 1500);
        if (byConnection)
            m_db->close();
        else
            reader->close();
        EXPECT_TRUE(reader->eof());
        EXPECT_FALSE(m_db->hasOpenReader());
        reader.reset();
        if (byConnection)
            m_db->open();
        EXPECT_EQ(count(*m_db, QStringLiteral("l")), n);
    }
}

// Rows read ahead are kept as the driver delivered them and made into
// values as the reader reaches them: every kind of bound value, nulls
// among them, and values longer than their column's size (read whole
// while the rows are read ahead) come back as the rows hold them, the
// same as a recordset of the same query has them.
TEST_F(OdbcTest, RowsReadAheadKeepEveryKindOfValue)
{
    const int n = 3000;
    const QDateTime base(QDate(1999, 12, 31), QTime(23, 59, 58), Qt::UTC);
    const auto text = [](int i) -> Value {
        if (i % 5 == 0)
            return Value();
        if (i % 13 == 0)
            return Value(QStringLiteral("longer than five %1 äö😀").arg(i));
        return Value(QString::number(i % 1000));
    };
    const auto expected = [&](int i) -> QList<Value> {
        return {Value(i), text(i), Value(i * 0.5), Value::fromBool(i % 2 == 0),
                i % 9 == 0 ? Value() : Value(base.addSecs(i), (i * 7) % 10000), Value(QStringLiteral("%1.25").arg(i))};
    };
    m_db->execute("create table k (id integer primary key, s nvarchar(5), d double, f bit, t timestamp, m varchar(12))");
    m_db->beginTransaction();
    for (int i = 0; i < n; ++i) {
        const QList<Value> row = expected(i);
        m_db->execute(Command("insert into k values (?, ?, ?, ?, ?, ?)",
                              {row[0], row[1].isNull() ? Value::nullOf(Value::Text) : row[1], row[2], row[3],
                               row[4].isNull() ? Value::nullOf(Value::Text) : Value(row[4].toString()), row[5]}));
    }
    m_db->commit();
    const QString sql = QStringLiteral("select id, s, d, f, t, m from k order by id");
    const Recordset rs = m_db->query(sql);
    ASSERT_EQ(rs.recordCount(), n);
    std::unique_ptr<Reader> reader = m_db->openReader(sql);
    int i = 0;
    for (; !reader->eof(); reader->moveNext(), ++i) {
        ASSERT_LT(i, n);
        const QList<Value> row = expected(i);
        for (int c = 0; c < row.size(); ++c) {
            ASSERT_TRUE(reader->value(c) == row[c]) << i << " " << c << " " << describe(reader->value(c)).toStdString();
            ASSERT_TRUE(rs.rows()[i][c] == row[c]) << i << " " << c << " " << describe(rs.rows()[i][c]).toStdString();
        }
    }
    EXPECT_EQ(i, n);
}

// SQLite keeps no declared size: a value longer than its column's size
// comes back whole, beside a long column and the columns after it, and no
// note of a cut value is passed on.
TEST_F(OdbcTest, AValueLongerThanItsColumnSizeComesBackWhole)
{
    m_db->execute("create table w (id integer, short varchar(5), memo text, code nvarchar(4), n integer)");
    const QString longer = QString(9000, u'x') + QStringLiteral("äöü😀");
    m_db->execute(Command("insert into w values (?, ?, ?, ?, ?)", {1, QStringLiteral("abc"), longText(), QStringLiteral("ab"), 7}));
    m_db->execute(Command("insert into w values (?, ?, ?, ?, ?)", {2, longer, QStringLiteral("m"), QStringLiteral("abcdefghij"), 8}));
    m_db->execute(Command("insert into w values (?, ?, ?, ?, ?)", {3, QStringLiteral(""), Value::nullOf(Value::Text), Value::nullOf(Value::Text), 9}));
    const QList<QList<Value>> expected{
        {Value(1), Value(QStringLiteral("abc")), Value(longText()), Value(QStringLiteral("ab")), Value(7)},
        {Value(2), Value(longer), Value(QStringLiteral("m")), Value(QStringLiteral("abcdefghij")), Value(8)},
        {Value(3), Value(QStringLiteral("")), Value(), Value(), Value(9)},
    };
    const QString sql = QStringLiteral("select id, short, memo, code, n from w order by id");
    const BatchResult batch = m_db->executeBatch(sql);
    EXPECT_TRUE(batch.ok()) << batch.errorText().toStdString();
    EXPECT_TRUE(batch.messages.isEmpty()) << batch.messages.value(0).message.toStdString();
    ASSERT_EQ(batch.recordsets.size(), 1);
    std::unique_ptr<Reader> reader = m_db->openReader(sql);
    for (int r = 0; r < expected.size(); ++r, reader->moveNext()) {
        ASSERT_FALSE(reader->eof());
        for (int c = 0; c < 5; ++c) {
            SCOPED_TRACE(QStringLiteral("row %1 field %2").arg(r).arg(c).toStdString());
            EXPECT_TRUE(reader->value(c) == expected[r][c]) << describe(reader->value(c)).left(80).toStdString();
            EXPECT_TRUE(batch.recordsets[0].rows()[r][c] == expected[r][c]);
        }
    }
    EXPECT_TRUE(reader->eof());
}

TEST_F(OdbcTest, RollbackUndoesAndCommitKeeps)
{
    m_db->execute("create table tx (n integer)");

    m_db->beginTransaction();
    m_db->execute("insert into tx values (1)");
    EXPECT_EQ(count(*m_db, QStringLiteral("tx")), 1);
    m_db->rollback();
    EXPECT_FALSE(m_db->inTransaction());
    EXPECT_EQ(count(*m_db, QStringLiteral("tx")), 0);

    m_db->beginTransaction();
    m_db->execute("insert into tx values (2)");
    m_db->commit();
    EXPECT_EQ(count(*m_db, QStringLiteral("tx")), 1);

    EXPECT_THROW(m_db->commit(), DataError);
    EXPECT_THROW(m_db->rollback(), DataError);

    // Closing with an open transaction rolls it back.
    m_db->beginTransaction();
    m_db->execute("insert into tx values (3)");
    m_db->close();
    m_db->open();
    EXPECT_EQ(count(*m_db, QStringLiteral("tx")), 1);
}

TEST_F(OdbcTest, AFailingStatementGivesItsErrorWithTextAndNumber)
{
    m_db->execute("create table e (n integer)");
    const BatchResult r = m_db->executeBatch("select nosuch from e");
    ASSERT_FALSE(r.ok());
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_TRUE(r.errors[0].message.contains(QLatin1String("no such column: nosuch"))) << r.errorText().toStdString();
    EXPECT_FALSE(r.errors[0].message.startsWith(u'[')); // the driver's prefix is gone
    EXPECT_EQ(r.errors[0].nativeError, 1); // SQLite's SQLITE_ERROR
    EXPECT_EQ(r.errors[0].sqlState.size(), 5);

    try {
        m_db->query("select nosuch from e");
        FAIL() << "no error raised";
    } catch (const DataError &e) {
        EXPECT_EQ(e.nativeError(), 1);
        EXPECT_TRUE(e.message().contains(QLatin1String("nosuch")));
    }
    // The connection goes on working.
    EXPECT_EQ(count(*m_db, QStringLiteral("e")), 0);
    // A change that touched nothing is counted, not an error.
    const BatchResult none = m_db->execute("update e set n = 1 where n = 99");
    EXPECT_EQ(none.rowCounts, QList<qint64>{0});
}

TEST_F(OdbcTest, StateMisuseAndFailedLoginsAreErrorsWithoutSecrets)
{
    m_db->close();
    EXPECT_THROW(m_db->execute("select 1"), DataError);
    EXPECT_THROW(m_db->beginTransaction(), DataError);

    auto other = DataSource::odbc().createConnection();
    other->setConnectionString(QStringLiteral("Driver={No Such Driver};UID={sa};PWD={s3cr;et}"));
    try {
        other->open();
        FAIL() << "opened a connection through a missing driver";
    } catch (const DataError &e) {
        EXPECT_FALSE(e.diagnostics().isEmpty());
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_FALSE(e.message().contains(QLatin1String("s3cr")));
        EXPECT_FALSE(QString::fromStdString(e.what()).contains(QLatin1String("s3cr")));
    }
    EXPECT_FALSE(other->isOpen());
}

} // namespace
