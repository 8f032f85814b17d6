// Data comparison benchmark: two tables of N keyed rows (integer key, a
// text, a decimal, a date and a nullable integer; about 1% of the keys
// only in A, 1% only in B and 2% with a changed text) in one SQLite file,
// compared
//   odbc     by the data comparison run reading both tables through the
//            data-access layer over the SQLite ODBC driver (SQL Server 2005
//            loaders given a SQLite connection string, items of database
//            type 2 with owner "main"), every row written to its files;
//   streams  by the same run over two generated streams in key order
//            (loaders that serve rows, no database);
//   sorted   (once) the same over streams whose keys come out of order, so
//            that the run sorts both sides itself;
// and, in the same run, the raw fetch of both tables through the
// data-access layer (fetch), a minimal C loop over the same driver with
// SQLFetch and SQLGetData per column and no layer as the driver's own limit
// (driver), the making of both generated streams alone (generate) and, as
// the peer, sqlite3's own join-based difference query on the file (peer).
// Per N: rows per second of each mode (N / seconds), the ratio to the peer
// and the peak resident memory; each mode runs in a fresh process of its
// own. Goal: the run within 2x of the peer, its memory flat in N.
//
// Where the odbc and streams runs spend their time is measured by two more
// runs of each: reading alone (every value of both sides read through the
// loaders as the run reads them, nothing compared) and the run without
// writing (no Save flag set, so no row reaches the files). Reading is the
// first, comparing the second less the first, writing the whole run less
// the second; each is printed as its share of the whole run.
//
//   rowcompare_bench [N ...]        (default 100000 1000000; up to 10000000)
//   rowcompare_bench --sorted-n=N   (the rows of the sorted run; default the
//                                    largest N up to 1000000)
//   rowcompare_bench --repeat=K     (each mode's process run K times, the
//                                    modes in turns, the fastest kept:
//                                    other work on the machine only slows
//                                    a run down; default 3)
//
// TAMZO_BENCH_KEEP_FILE=1 leaves the SQLite file and the runs' data files
// in place (each run names its data file).

#include "benchschema.h"

#include "datacompare.h"
#include "ioptions.h"
#include "options.h"
#include "rowsloader.h"
#include "schemamodelserver.h"
#include "server.h"
#include "shared/sharedserver.h"
#include "sql2005load.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "dataaccess/dataaccess.h"
#include "dataaccess/fixture/datafixture.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numeric>

using namespace tamzo;

namespace {

// ---- the rows --------------------------------------------------------------------------

// Key k (0 <= k < N) is in A unless k % 100 == 50, in B unless k % 100 ==
// 25; B's text differs where k % 100 is 10 or 60.
bool inA(qint64 k) { return k % 100 != 50; }
bool inB(qint64 k) { return k % 100 != 25; }
bool changed(qint64 k) { return k % 100 == 10 || k % 100 == 60; }

// The rows are made as cheaply as their values allow (digits written in
// place), so that the streams measure the run rather than the making.
char16_t *putDigits(char16_t *p, qint64 value)
{
    char16_t digits[20];
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0)
        *p++ = digits[--n];
    return p;
}

// The text of key K's row into Text (room for 48 units); its end.
char16_t *putText(char16_t *text, qint64 k, bool sideB)
{
    char16_t *p = std::copy_n(u"name ", 5, text);
    p = putDigits(p, k);
    if (sideB && changed(k))
        p = std::copy_n(u" changed", 8, p);
    return p;
}
QString textOf(qint64 k, bool sideB)
{
    char16_t text[48];
    return QString(reinterpret_cast<const QChar *>(text), putText(text, k, sideB) - text);
}
// The amount of key K's row into Text (room for 32 units); its end.
char16_t *putAmount(char16_t *text, qint64 k)
{
    const qint64 cents = (k * 37) % 10000000;
    const qint64 fraction = cents % 100;
    char16_t *p = putDigits(text, cents / 100);
    *p++ = u'.';
    if (fraction < 10)
        *p++ = u'0';
    return putDigits(p, fraction);
}
QString amountOf(qint64 k)
{
    char16_t text[32];
    return QString(reinterpret_cast<const QChar *>(text), putAmount(text, k) - text);
}
qint64 dateMSecsOf(qint64 k)
{
    static const qint64 start = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    return start + k * 1000;
}
QDateTime dateOf(qint64 k)
{
    return QDateTime::fromMSecsSinceEpoch(dateMSecsOf(k), Qt::UTC);
}
bool optIsNull(qint64 k) { return k % 7 == 0; }

// What a comparison found.
struct Counts
{
    qint64 identical = 0, missing = 0, added = 0, modified = 0;
    QString text() const
    {
        return QStringLiteral("%1/%2/%3/%4").arg(identical).arg(missing).arg(added).arg(modified);
    }
};

Counts expectedCounts(qint64 n)
{
    Counts c;
    for (qint64 k = 0; k < n; ++k) {
        if (inA(k) && inB(k))
            ++(changed(k) ? c.modified : c.identical);
        else if (inA(k))
            ++c.missing;
        else
            ++c.added;
    }
    return c;
}

// One side's rows made as they are read: in key order, or (Scrambled) in
// the order of a stride through the keys that leaves the keys out of order.
class GeneratedRows final : public data::Rows
{
public:
    GeneratedRows(bool sideB, qint64 n, bool scrambled) : m_sideB(sideB), m_n(n)
    {
        m_stride = 1;
        if (scrambled && n > 2) {
            m_stride = n / 3 + 1;
            while (std::gcd(m_stride, n) != 1)
                ++m_stride;
        }
        m_fields = {data::fixtureField(QStringLiteral("id"), data::adBigInt),
                    data::fixtureField(QStringLiteral("txt"), data::adVarWChar),
                    data::fixtureField(QStringLiteral("tamzo_amount"), data::adVarChar),
                    data::fixtureField(QStringLiteral("dt"), data::adDBTimeStamp),
                    data::fixtureField(QStringLiteral("opt"), data::adBigInt)};
        m_values.resize(5);
        m_pos = -1;
        moveNext();
    }
    int fieldCount() const override { return int(m_fields.size()); }
    const data::FieldInfo &field(int index) const override
    {
        if (index < 0 || index >= m_fields.size())
            throwBadIndex(index);
        return m_fields[index];
    }
    bool eof() const override { return m_pos >= m_n; }
    void moveNext() override
    {
        while (++m_pos < m_n) {
            const qint64 k = (m_pos * m_stride) % m_n;
            if (m_sideB ? !inB(k) : !inA(k))
                continue;
            // Filled in place, as a driver's reader fills its row.
            char16_t text[48];
            m_values[0].setInteger(k);
            m_values[1].setText(reinterpret_cast<const QChar *>(text), putText(text, k, m_sideB) - text);
            m_values[2].setText(reinterpret_cast<const QChar *>(text), putAmount(text, k) - text);
            m_values[3].setUtcDateTime(dateMSecsOf(k), 0);
            if (optIsNull(k))
                m_values[4].setNull();
            else
                m_values[4].setInteger(k % 1000);
            return;
        }
    }
    const data::Value &value(int index) const override
    {
        if (eof())
            throwAtEof();
        if (index < 0 || index >= m_values.size())
            throwBadIndex(index);
        return m_values[index];
    }

private:
    bool m_sideB;
    qint64 m_n;
    qint64 m_stride = 1;
    qint64 m_pos = 0;
    QList<data::FieldInfo> m_fields;
    QList<data::Value> m_values;
};

// ---- the SQLite file -------------------------------------------------------------------

void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(5);
    }
}

void createDatabase(const QString &file, qint64 n)
{
    QFile::remove(file);
    sqlite3 *db = nullptr;
    check(sqlite3_open(file.toUtf8().constData(), &db), db, "open");
    check(sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;", nullptr, nullptr, nullptr), db,
          "begin");
    for (const char *table : {"a", "b"}) {
        const QByteArray create = QByteArray("CREATE TABLE ") + table +
                                  " (id INTEGER PRIMARY KEY, txt NVARCHAR(50), amount DECIMAL(18,2), dt DATETIME, "
                                  "opt INTEGER)";
        check(sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr), db, "create");
        const QByteArray insert = QByteArray("INSERT INTO ") + table + " VALUES (?, ?, ?, ?, ?)";
        sqlite3_stmt *statement = nullptr;
        check(sqlite3_prepare_v2(db, insert.constData(), -1, &statement, nullptr), db, "prepare");
        const bool sideB = table[0] == 'b';
        for (qint64 k = 0; k < n; ++k) {
            if (sideB ? !inB(k) : !inA(k))
                continue;
            const QByteArray text = textOf(k, sideB).toUtf8();
            const QByteArray amount = amountOf(k).toUtf8();
            const QByteArray date = dateOf(k).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
            sqlite3_bind_int64(statement, 1, k);
            sqlite3_bind_text(statement, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 3, amount.constData(), int(amount.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 4, date.constData(), int(date.size()), SQLITE_TRANSIENT);
            if (optIsNull(k))
                sqlite3_bind_null(statement, 5);
            else
                sqlite3_bind_int64(statement, 5, k % 1000);
            check(sqlite3_step(statement), db, "insert");
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
    }
    check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// ---- the modes -------------------------------------------------------------------------

// The peer: sqlite3's difference of the two tables by joins.
Counts peer(const QString &file)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    const char *query =
        "SELECT sum(b.id IS NOT NULL AND a.txt IS b.txt AND a.amount IS b.amount AND a.dt IS b.dt AND a.opt IS b.opt), "
        "sum(b.id IS NULL), "
        "sum(b.id IS NOT NULL AND NOT (a.txt IS b.txt AND a.amount IS b.amount AND a.dt IS b.dt AND a.opt IS b.opt)), "
        "(SELECT count(*) FROM b LEFT JOIN a ON a.id = b.id WHERE a.id IS NULL) "
        "FROM a LEFT JOIN b ON a.id = b.id";
    sqlite3_stmt *statement = nullptr;
    check(sqlite3_prepare_v2(db, query, -1, &statement, nullptr), db, "prepare");
    check(sqlite3_step(statement), db, "step");
    Counts c;
    c.identical = sqlite3_column_int64(statement, 0);
    c.missing = sqlite3_column_int64(statement, 1);
    c.modified = sqlite3_column_int64(statement, 2);
    c.added = sqlite3_column_int64(statement, 3);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return c;
}

QString connectionString(const QString &file)
{
    return QStringLiteral("Driver=%1;Database=%2;StepAPI=1;").arg(QStringLiteral(TAMZO_SQLITE_ODBC_DRIVER), file);
}

// The raw fetch: every value of both tables through the data-access layer,
// in key order. The rows read.
qint64 fetch(const QString &file)
{
    std::unique_ptr<data::Connection> db = data::DataSource::odbc().createConnection();
    db->setConnectionString(connectionString(file));
    db->open();
    qint64 rows = 0;
    for (const char *table : {"a", "b"}) {
        std::unique_ptr<data::Reader> reader = db->openReader(data::Command(
            QStringLiteral("SELECT [id], [txt], CAST([amount] AS varchar(30)) as [tamzo_amount], [dt], [opt]\r\nFROM "
                           "main.") +
            QLatin1String(table) + QStringLiteral("\r\nORDER BY [id]")));
        for (; !reader->eof(); reader->moveNext(), ++rows)
            for (int i = 0; i < reader->fieldCount(); ++i)
                (void)reader->value(i).toVariant();
        reader->close();
    }
    db->close();
    return rows;
}

// The driver's own limit: every value of both tables with SQLFetch and
// one SQLGetData per column into the C type of the column's SQL type, in
// key order, no layer. The rows read.
qint64 driverLoop(const QString &file)
{
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    const QByteArray connect = connectionString(file).toUtf8();
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR *)connect.constData(), SQL_NTS, nullptr, 0, nullptr,
                                        SQL_DRIVER_NOPROMPT)))
        std::exit(7);
    qint64 rows = 0;
    for (const char *table : {"a", "b"}) {
        SQLHSTMT st = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        const QByteArray sql = QByteArray("SELECT [id], [txt], CAST([amount] AS varchar(30)) as [tamzo_amount], [dt], "
                                          "[opt]\r\nFROM main.") +
                               table + "\r\nORDER BY [id]";
        if (!SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR *)sql.constData(), SQL_NTS)))
            std::exit(7);
        SQLSMALLINT count = 0;
        SQLNumResultCols(st, &count);
        std::vector<SQLSMALLINT> cTypes;
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
            SQLSMALLINT type = 0, digits = 0, nullable = 0, nameLength = 0;
            SQLULEN size = 0;
            SQLCHAR name[128];
            SQLDescribeCol(st, c, name, sizeof name, &nameLength, &type, &size, &digits, &nullable);
            switch (type) {
            case SQL_INTEGER:
            case SQL_SMALLINT:
            case SQL_TINYINT:
            case SQL_BIGINT: cTypes.push_back(SQL_C_SBIGINT); break;
            case SQL_DOUBLE:
            case SQL_FLOAT:
            case SQL_REAL: cTypes.push_back(SQL_C_DOUBLE); break;
            case SQL_TYPE_TIMESTAMP:
            case SQL_TIMESTAMP: cTypes.push_back(SQL_C_TYPE_TIMESTAMP); break;
            default: cTypes.push_back(SQL_C_WCHAR); break;
            }
        }
        alignas(8) char buffer[8192];
        while (SQL_SUCCEEDED(SQLFetch(st))) {
            for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
                SQLLEN indicator = 0;
                SQLRETURN rc;
                do // the rest of a long text
                    rc = SQLGetData(st, c, cTypes[c - 1], buffer, sizeof buffer, &indicator);
                while (rc == SQL_SUCCESS_WITH_INFO);
            }
            ++rows;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
    }
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return rows;
}

struct Objects
{
    Objects()
    {
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
        com::registerClassesInProcess(load::sql2005LoadClasses());
        com::registerClassesInProcess(rowcompare::rowCompareClasses());
        events = testing::RecordingEvents::create();
        options = com::createObject<IOptions>(catalogue::CLASS_Options);
        options->Initialise(events->asEvents());
        options->LoadDefaults();
        options->GeneralOptions()->SetTempLocation(temp.path());
    }

    com::ComPtr<IColumn> column(const QString &name, const QString &type, const QString &size = QString())
    {
        com::ComPtr<IColumn> c = CoSQLColumn::Create<IColumn>();
        c->Initialise(events->asEvents());
        c->SetColName(name);
        c->SetUDTType(-1);
        c->SetDataType(type);
        c->SetBaseType(type);
        c->SetSize(size);
        return c;
    }

    com::ComPtr<ITable> table(const QString &name)
    {
        com::ComPtr<ITable> t = CoSQLTable::Create<ITable>();
        t->Initialise(events->asEvents(), options.get());
        t->SetOwner(QStringLiteral("main"));
        t->SetName(name);
        int index = 0;
        t->Columns()->Add(column(QStringLiteral("id"), QStringLiteral("int")).get(), index);
        t->Columns()->Add(column(QStringLiteral("txt"), QStringLiteral("nvarchar"), QStringLiteral("50")).get(), index);
        t->Columns()->Add(column(QStringLiteral("amount"), QStringLiteral("decimal"), QStringLiteral("18,2")).get(),
                          index);
        t->Columns()->Add(column(QStringLiteral("dt"), QStringLiteral("datetime")).get(), index);
        t->Columns()->Add(column(QStringLiteral("opt"), QStringLiteral("int")).get(), index);
        return t;
    }

    // The comparison of main.a with main.b over the two loaders: its
    // counts; false when the run failed.
    bool compare(ILoad *loaderA, ILoad *loaderB, bool write, Counts &counts, int &sortedTables)
    {
        const com::ComPtr<IDataCompare> compare = CoDataCompare::Create();
        compare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, loaderA, loaderB);
        if (!write) {
            compare->SetSaveIdentical(com::WordFalse);
            compare->SetSaveModified(com::WordFalse);
            compare->SetSaveMissing(com::WordFalse);
            compare->SetSaveAdded(com::WordFalse);
        }
        const com::ComPtr<ITable> a = table(QStringLiteral("a"));
        const com::ComPtr<ITable> b = table(QStringLiteral("b"));
        const com::ComPtr<IDataCompareItem> item = CoDataCompareItem::Create();
        item->Initialise(events->asEvents());
        item->SetDatabaseType(2);
        item->SetLeftItem(a.get());
        item->SetRightItem(b.get());
        const QStringList names{"id", "txt", "amount", "dt", "opt"};
        auto pairs = [&](const QStringList &which) {
            com::ComPtr<IColumnList> list = CoColumnList::Create();
            list->Initialise(events->asEvents());
            for (const QString &name : which) {
                com::ComPtr<IColumnListItem> pair = CoColumnListItem::Create();
                pair->Initialise();
                pair->SetLeftColumn(column(name, QString()).get());
                for (int i = 0; i < a->Columns()->Count(); ++i) {
                    com::ComPtr<com::IDispatch> entry;
                    a->Columns()->GetItem(i, entry);
                    if (entry.query<IColumn>()->ColName() == name)
                        pair->SetLeftColumn(entry.query<IColumn>().get());
                    b->Columns()->GetItem(i, entry);
                    if (entry.query<IColumn>()->ColName() == name)
                        pair->SetRightColumn(entry.query<IColumn>().get());
                }
                list->Add(pair.get());
            }
            return list;
        };
        item->CopySelectColumns(pairs(names).get());
        const com::ComPtr<IPropertyList> key = CoPropertyList::Create();
        key->Initialise(ptColumn, events->asEvents());
        int index = 0;
        com::ComPtr<com::IDispatch> first;
        a->Columns()->GetItem(0, first);
        key->Add(first.get(), index);
        item->CopyKeyColumns(key.get());
        item->CopyCompareColumns(pairs(names.mid(1)).get());
        item->SetDisplayName(QStringLiteral("main.a"));
        compare->NewComparisonList()->Add(item.get(), index);
        const bool ok = compare->CompareData();
        for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
            std::fprintf(stderr, "report %s: %s\n", qPrintable(call.args.value(1)), qPrintable(call.args.value(0)));
        counts.identical = item->IdenticalCount();
        counts.missing = item->MissingCount();
        counts.added = item->AddedCount();
        counts.modified = item->ModifiedCount();
        sortedTables = static_cast<rowcompare::TDataCompare *>(compare.get())->sortedTables();
        if (qEnvironmentVariableIsSet("TAMZO_BENCH_KEEP_FILE")) {
            temp.setAutoRemove(false);
            std::fprintf(stderr, "data file %s\n", qPrintable(item->Filename()));
        } else {
            QFile::remove(item->Filename());
            QFile::remove(indexFileNameOf(item->Filename()));
        }
        return ok;
    }

    // Reading alone: every value of both sides through the loaders' record
    // sets as the run reads them (each value of a row once); the rows read.
    static qint64 read(ILoad *loaderA, ILoad *loaderB)
    {
        qint64 rows = 0;
        for (const auto &[loader, table] : {std::pair{loaderA, "a"}, std::pair{loaderB, "b"}}) {
            const QString query =
                QStringLiteral("SELECT [id], [txt], CAST([amount] AS varchar(30)) as [tamzo_amount], [dt], [opt]\r\n"
                               "FROM main.") +
                QLatin1String(table) + QStringLiteral("\r\nORDER BY [id]");
            if (!loader->OpenConnection() || !loader->OpenDataQuery(query, QStringLiteral("main.") + table))
                std::exit(8);
            loader->SetupRecordset();
            rowcompare::LoaderRowSource source(loader);
            const int width = int(source.fields().size());
            for (; !source.atEnd(); source.moveNext(), ++rows)
                for (int p = 0; p < width; ++p)
                    (void)source.current().find(p);
            loader->CloseDataQuery();
            loader->CloseConnection();
        }
        return rows;
    }

    testing::ScopedRegistryFile registry;
    QTemporaryDir temp;
    com::ComPtr<testing::RecordingEvents> events;
    com::ComPtr<IOptions> options;
};

// The processor time of this process so far, in seconds.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// One mode in this process: prints "seconds rows counts sorted peakMB
// cpuSeconds".
int runMode(const QString &mode, const QString &file, qint64 n)
{
    // SQLite keeps memory statistics under one lock of the whole process by
    // default, which the two sides' reading threads would share in the
    // ODBC driver; SQL Server's drivers have no such lock. Off in every
    // mode's process alike, the peer's included.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    const qint64 before = bench::residentNow();
    bench::resetPeak();
    QElapsedTimer timer;
    double cpuStart = cpuSeconds();
    Counts counts;
    int sorted = 0;
    qint64 rows = 0;
    if (mode == QLatin1String("peer")) {
        timer.start();
        counts = peer(file);
    } else if (mode == QLatin1String("fetch")) {
        timer.start();
        rows = fetch(file);
    } else if (mode == QLatin1String("driver")) {
        timer.start();
        rows = driverLoop(file);
    } else if (mode == QLatin1String("generate")) {
        timer.start();
        for (bool sideB : {false, true})
            for (GeneratedRows r(sideB, n, false); !r.eof(); r.moveNext(), ++rows)
                for (int i = 0; i < r.fieldCount(); ++i)
                    (void)r.value(i).toVariant();
    } else {
        // "odbc", "streams" or "sorted", "-read" for reading alone and
        // "-nowrite" for the run without writing.
        const QString part = mode.section(u'-', 1);
        const QString run = mode.section(u'-', 0, 0);
        Objects objects;
        com::ComPtr<ILoad> loaderA;
        com::ComPtr<ILoad> loaderB;
        if (run == QLatin1String("odbc")) {
            for (com::ComPtr<ILoad> *loader : {&loaderA, &loaderB}) {
                *loader = com::createObject<ISQL2005Load>(catalogue::CLASS_SQL2005Load);
                (*loader)->Initialise(objects.events->asEvents(), objects.options.get());
                (*loader)->SetConnectionString(connectionString(file));
            }
        } else {
            const bool scrambled = run == QLatin1String("sorted");
            for (bool sideB : {false, true}) {
                auto *rowsLoader = new rowcompare::RowsLoader;
                com::ComPtr<ILoad> &loader = sideB ? loaderB : loaderA;
                loader = com::ComPtr<ILoad>(rowsLoader);
                loader->Initialise(objects.events->asEvents(), objects.options.get());
                rowsLoader->serve(
                    [sideB, n, scrambled] { return std::make_unique<GeneratedRows>(sideB, n, scrambled); }, int(n));
            }
        }
        timer.start();
        cpuStart = cpuSeconds();
        if (part == QLatin1String("read"))
            rows = Objects::read(loaderA.get(), loaderB.get());
        else if (!objects.compare(loaderA.get(), loaderB.get(), part != QLatin1String("nowrite"), counts, sorted))
            return 6;
        const double s = timer.nsecsElapsed() / 1e9;
        const double cpu = cpuSeconds() - cpuStart;
        for (com::ComPtr<ILoad> *loader : {&loaderA, &loaderB}) {
            if (const com::ComPtr<ISchema> root = (*loader)->Schema())
                root->Initialise(nullptr, nullptr, nullptr);
            (*loader)->Initialise(nullptr, nullptr);
        }
        std::printf("%.6f %lld %s %d %.1f %.6f\n", s, rows, qPrintable(counts.text()), sorted,
                    bench::megabytes(bench::residentPeak() - before), cpu);
        return 0;
    }
    const double s = timer.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuStart;
    std::printf("%.6f %lld %s %d %.1f %.6f\n", s, rows, qPrintable(counts.text()), sorted,
                bench::megabytes(bench::residentPeak() - before), cpu);
    return 0;
}

struct Result
{
    bool ok = false;
    double seconds = 0;
    QString counts;
    int sorted = 0;
    double peakMB = 0;
    double cpuSeconds = 0;
};

Result runOnce(const QString &mode, const QString &file, qint64 n)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--mode=") + mode, QStringLiteral("--file=") + file, QStringLiteral("--n=%1").arg(n)});
    child.waitForFinished(-1);
    const QStringList out = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(u' ');
    Result r;
    if (child.exitCode() != 0 || out.size() < 6)
        return r;
    r.ok = true;
    r.seconds = out[0].toDouble();
    r.counts = out[2];
    r.sorted = out[3].toInt();
    r.peakMB = out[4].toDouble();
    r.cpuSeconds = out[5].toDouble();
    return r;
}

// The better of a mode's runs so far and its next run: the faster by wall
// time for the rates, the least processor time for the time shares; a
// failed run fails the mode.
Result better(const Result &best, const Result &next)
{
    if (!next.ok)
        return next;
    Result kept = next.seconds < best.seconds ? next : best;
    kept.cpuSeconds = std::min(best.cpuSeconds, next.cpuSeconds);
    return kept;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString mode;
    QString file;
    qint64 partN = 0;
    qint64 sortedN = -1;
    int repeat = 3;
    for (int i = args.size() - 1; i >= 0; --i) {
        const QString a = args[i];
        if (a.startsWith(QLatin1String("--mode=")))
            mode = args.takeAt(i).mid(7);
        else if (a.startsWith(QLatin1String("--file=")))
            file = args.takeAt(i).mid(7);
        else if (a.startsWith(QLatin1String("--n=")))
            partN = args.takeAt(i).mid(4).toLongLong();
        else if (a.startsWith(QLatin1String("--sorted-n=")))
            sortedN = args.takeAt(i).mid(11).toLongLong();
        else if (a.startsWith(QLatin1String("--repeat=")))
            repeat = std::max(1, args.takeAt(i).mid(9).toInt());
    }
    if (!mode.isEmpty())
        return runMode(mode, file, partN);

    QList<qint64> sizes;
    for (const QString &a : args)
        sizes << a.toLongLong();
    if (sizes.isEmpty())
        sizes = {100000, 1000000};
    if (sortedN < 0) {
        sortedN = 0;
        for (qint64 n : sizes)
            if (n <= 1000000)
                sortedN = std::max(sortedN, n);
        if (sortedN == 0)
            sortedN = sizes.front();
    }

    QTemporaryDir dir;
    dir.setAutoRemove(!qEnvironmentVariableIsSet("TAMZO_BENCH_KEEP_FILE"));
    const QString db = dir.filePath(QStringLiteral("rowcompare_bench.sqlite"));
    std::printf("each mode the fastest of %d runs (the sorted run: one)\n", repeat);
    std::printf("rows per second = N / seconds; ratio = the mode's rows per second over the peer's (goal >= 0.5);\n"
                "counts = identical/missing/added/modified; memory = peak resident growth of the mode's process;\n"
                "time shares from the processor time of the runs of reading alone, without writing and whole\n\n");
    std::printf("%10s  %-8s %12s %8s %9s  %-28s %s\n", "N", "mode", "rows/s", "ratio", "memory", "counts", "note");
    for (qint64 n : sizes) {
        QElapsedTimer timer;
        timer.start();
        createDatabase(db, n);
        const double made = timer.nsecsElapsed() / 1e9;
        const QString expected = expectedCounts(n).text();
        QStringList modes{QStringLiteral("peer"),     QStringLiteral("driver"),         QStringLiteral("fetch"),
                          QStringLiteral("odbc"),     QStringLiteral("odbc-read"),      QStringLiteral("odbc-nowrite"),
                          QStringLiteral("generate"), QStringLiteral("streams"),        QStringLiteral("streams-read"),
                          QStringLiteral("streams-nowrite")};
        if (n == sortedN)
            modes << QStringLiteral("sorted");
        // The modes' runs taken in turns, so that a change in the machine's
        // load falls on every mode alike.
        QHash<QString, Result> results;
        for (int round = 0; round < repeat; ++round) {
            for (const QString &m : modes) {
                if (round > 0 && (m == QLatin1String("sorted") || !results.value(m).ok))
                    continue;
                const Result r = runOnce(m, db, n);
                results.insert(m, round == 0 ? r : better(results.value(m), r));
            }
        }
        double peerRate = 0;
        for (const QString &m : modes) {
            const Result r = results.value(m);
            if (m.contains(u'-'))
                continue; // a part of a run: its time shares below
            if (!r.ok) {
                std::printf("%10lld  %-8s failed\n", n, qPrintable(m));
                continue;
            }
            const double rate = double(n) / r.seconds;
            if (m == QLatin1String("peer"))
                peerRate = rate;
            QString note;
            const bool readOnly =
                m == QLatin1String("fetch") || m == QLatin1String("generate") || m == QLatin1String("driver");
            if (!readOnly)
                note = r.counts == expected ? QStringLiteral("counts as expected")
                                            : QStringLiteral("COUNTS DIFFER, expected ") + expected;
            const auto against = [&](const char *other, const char *text) {
                const Result o = results.value(QLatin1String(other));
                if (o.ok)
                    note += QStringLiteral("%1%2 %3").arg(note.isEmpty() ? QString() : QStringLiteral(", "),
                                                          QLatin1String(text))
                                .arg(o.seconds / r.seconds, 0, 'f', 2);
            };
            if (m == QLatin1String("fetch"))
                against("driver", "layer's fetch / driver loop (goal >= 1)");
            if (m == QLatin1String("odbc"))
                against("fetch", "odbc / fetch (goal >= 0.8)");
            if (m == QLatin1String("sorted") || r.sorted > 0)
                note += QStringLiteral(", %1 table sorted by the run").arg(r.sorted);
            if (m == QLatin1String("peer"))
                note += QStringLiteral(" (file made in %1 s)").arg(made, 0, 'f', 1);
            std::printf("%10lld  %-8s %12.0f %8.2f %7.0f MB  %-28s %s\n", n, qPrintable(m), rate,
                        peerRate > 0 ? rate / peerRate : 0.0, r.peakMB,
                        qPrintable(readOnly ? QStringLiteral("-") : r.counts), qPrintable(note));
            std::fflush(stdout);
        }
        for (const char *run : {"odbc", "streams"}) {
            const Result whole = results.value(QLatin1String(run));
            const Result read = results.value(QLatin1String(run) + QStringLiteral("-read"));
            const Result nowrite = results.value(QLatin1String(run) + QStringLiteral("-nowrite"));
            if (!whole.ok || !read.ok || !nowrite.ok || whole.cpuSeconds <= 0)
                continue;
            // Differences of separate runs: a share below the runs' noise
            // shows as "<1%".
            const auto share = [&](double seconds) {
                const double percent = 100.0 * seconds / whole.cpuSeconds;
                return percent < 1 ? QStringLiteral("<1%") : QStringLiteral("%1%").arg(percent, 0, 'f', 0);
            };
            QString source;
            if (QLatin1String(run) == QLatin1String("streams") && results.value(QStringLiteral("generate")).ok)
                source = QStringLiteral(" (making the rows %1)").arg(share(results.value(QStringLiteral("generate")).cpuSeconds));
            std::printf("%10lld  %-8s time shares: reading %s%s, comparing %s, writing %s of %.2f s\n", n, run,
                        qPrintable(share(read.cpuSeconds)), qPrintable(source),
                        qPrintable(share(nowrite.cpuSeconds - read.cpuSeconds)),
                        qPrintable(share(whole.cpuSeconds - nowrite.cpuSeconds)), whole.cpuSeconds);
        }
        if (!qEnvironmentVariableIsSet("TAMZO_BENCH_KEEP_FILE"))
            QFile::remove(db);
        else
            std::printf("SQLite file %s\n", qPrintable(db));
    }
    return 0;
}
