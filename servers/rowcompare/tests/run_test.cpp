// The data comparison run, end to end over two kinds of loader: the SQL
// Server 2005 loaders over the recorded-result data source (statements to
// the character) and loaders that serve rows directly (RowsLoader). Per key
// type: equal tables, one row of each kind changed, and the same rows
// shuffled; streams longer or shorter than their counts; the questions of
// the run (cancel, skip, skip all, retry); the temporary folder and disk
// space through a replaced storage; clashing file names; failures that
// end a table; and the unattended flags of the program and the servers.

#include "itemtestsupport.h"

#include "datacompare.h"
#include "loadbase.h"
#include "rowsloader.h"
#include "server.h"

#include "datafiles.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "testsupport/fulldisk.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>
#include <vector>

namespace tamzo::rowcompare::testing {

namespace {

using data::Value;

enum class Via { Fixture, Rows };

const char *viaName(Via via)
{
    return via == Via::Fixture ? "2005 loaders over the fixture" : "rows loaders";
}

// The file system of the run: real files in real folders, but the TEMP and
// HOMEPATH folders, the free space and the devices are the test's.
class ProbeStorage final : public TempStorage
{
public:
    QString temp;
    QString home;
    qint64 free = qint64(1) << 40;
    bool freeFails = false;
    // Writes to the index file fail from this many bytes on (-1 never).
    qint64 indexWritesUpTo = -1;

    QString tempFolder() const override { return temp; }
    QString homeFolder() const override { return home; }
    qint64 availableBytes(const QString &) const override
    {
        if (freeFails)
            throw std::runtime_error("the volume does not answer");
        return free;
    }
    std::unique_ptr<QIODevice> openFile(const QString &Name, bool Exclusive, QString &Error) const override
    {
        std::unique_ptr<QIODevice> file = TempStorage::openFile(Name, Exclusive, Error);
        if (!file || indexWritesUpTo < 0 || !Name.endsWith(QLatin1String(".dex")))
            return file;
        return std::make_unique<FailingWrites>(std::move(file), indexWritesUpTo);
    }

private:
    // A device whose writes fail once the given number of bytes was
    // written.
    class FailingWrites final : public QIODevice
    {
    public:
        FailingWrites(std::unique_ptr<QIODevice> inner, qint64 limit) : m_inner(std::move(inner)), m_limit(limit)
        {
            open(QIODevice::ReadWrite | QIODevice::Unbuffered);
        }
        bool seek(qint64 pos) override { return QIODevice::seek(pos) && m_inner->seek(pos); }
        qint64 size() const override { return m_inner->size(); }

    protected:
        qint64 readData(char *data, qint64 max) override { return m_inner->read(data, max); }
        qint64 writeData(const char *data, qint64 len) override
        {
            if (m_written + len > m_limit)
                return -1;
            m_written += len;
            return m_inner->write(data, len);
        }

    private:
        std::unique_ptr<QIODevice> m_inner;
        qint64 m_limit;
        qint64 m_written = 0;
    };
};

// Rows that fail when moving onto row FailAt (from 0).
class FailingRows final : public data::Rows
{
public:
    FailingRows(data::Recordset rows, int failAt) : m_rows(std::move(rows)), m_failAt(failAt) {}
    int fieldCount() const override { return m_rows.fieldCount(); }
    const data::FieldInfo &field(int index) const override { return m_rows.field(index); }
    bool eof() const override { return m_rows.eof(); }
    void moveNext() override
    {
        if (++m_pos == m_failAt)
            throw data::DataError(QStringLiteral("the connection was lost"));
        m_rows.moveNext();
    }
    const Value &value(int index) const override { return m_rows.value(index); }

private:
    data::Recordset m_rows;
    int m_failAt;
    int m_pos = 0;
};

// A key column of one type: its values in SQL Server's ascending order.
struct KeyCase
{
    KeyCase(const char *Name, const char *Declared, const char *Size, int FieldType, QList<Value> Ascending)
        : name(Name), declared(Declared), size(Size), fieldType(FieldType), ascending(std::move(Ascending))
    {
    }
    const char *name;
    const char *declared; // the key column's declared type
    const char *size;
    int fieldType; // as the rows arrive
    QList<Value> ascending;
    bool ignoreCase = false;
    // Side B's spelling of a key that still matches (IgnoreDataCase).
    std::function<Value(const Value &)> sideB;
};

QList<KeyCase> keyCases()
{
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    auto at = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        return Value(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC));
    };
    auto text = [](const char16_t *s) { return Value(QString::fromUtf16(s)); };
    auto dec = [](const char *s) { return Value::fromDecimal(QString::fromLatin1(s)); };
    auto bin = [](const char *hex) { return Value(QByteArray::fromHex(hex)); };
    QList<KeyCase> cases{
        {"int", "int", "", data::adInteger, {Value(), Value(qint64(-5)), Value(qint64(0)), Value(qint64(7)),
                                              Value(qint64(10)), Value(qint64(100))}},
        {"bigint", "bigint", "", data::adBigInt,
         {Value(min), Value(qint64(-1)), Value(qint64(0)), Value(max - 1), Value(max)}},
        // The loaders cast decimals to text: the server sorts numbers, the
        // texts fall ("10.00" before "2.00").
        {"decimal as text", "decimal", "18,2", data::adVarChar,
         {text(u"-10.50"), text(u"-1.00"), text(u"0.00"), text(u"0.50"), text(u"2.00"), text(u"10.00"),
          text(u"100.25")}},
        {"money", "money", "", data::adCurrency,
         {dec("-5.0000"), dec("0.0000"), dec("0.0001"), dec("12.3400"), dec("100.0000")}},
        {"float", "float", "", data::adDouble,
         {Value(-1e10), Value(-0.5), Value(0.0), Value(0.1), Value(2.0), Value(1e20)}},
        {"bit", "bit", "", data::adBoolean, {Value(), Value::fromBool(false), Value::fromBool(true)}},
        {"varbinary", "varbinary", "16", data::adVarBinary,
         {bin("00"), bin("01"), bin("0100"), bin("02"), bin("ff"), bin("ff00")}},
        {"uniqueidentifier", "uniqueidentifier", "", data::adGUID,
         {text(u"{01000000-0000-0000-0000-000000000000}"), text(u"{00000000-0100-0000-0000-000000000000}"),
          text(u"{00000000-0000-0100-0000-000000000000}"), text(u"{00000000-0000-0000-0001-000000000000}"),
          text(u"{00000000-0000-0000-0000-000000000001}"), text(u"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}")}},
        {"nvarchar, case counts", "nvarchar", "50", data::adVarWChar,
         {text(u""), text(u"a"), text(u"A"), text(u"\u00E1"), text(u"ab"), text(u"b"), text(u"B"), text(u"e"),
          text(u"\u00E9"), text(u"z")}},
        {"varchar, case ignored", "varchar", "50", data::adVarChar,
         {text(u"a"), text(u"\u00E4"), text(u"ab"), text(u"b"), text(u"e"), text(u"\u00E9"), text(u"resume"),
          text(u"resumes")}},
        {"datetime", "datetime", "", data::adDBTimeStamp,
         {at(1753, 1, 1), at(1900, 1, 1), at(2010, 5, 1, 13, 45), at(2010, 5, 1, 13, 45, 0, 3),
          at(9999, 12, 31, 23, 59, 59, 997)}},
        // The server's text with seven digits: two keys within one
        // millisecond are two keys.
        {"datetime2 as text", "datetime2", "", data::adVarChar,
         {text(u"0001-01-01 00:00:00.0000000"), text(u"2010-05-01 13:45:07.1234567"),
          text(u"2010-05-01 13:45:07.1234568"), text(u"2010-05-01 13:45:07.1235000"),
          text(u"9999-12-31 23:59:59.9999999")}},
        // The instants rise while the texts fall.
        {"datetimeoffset as text", "datetimeoffset", "", data::adVarChar,
         {text(u"2024-01-01 10:00:00.0000000 +05:00"), text(u"2024-01-01 09:00:00.0000000 +02:00"),
          text(u"2024-01-01 08:00:00.0000000 +00:00"), text(u"2024-01-01 08:00:00.0000001 +00:00"),
          text(u"2024-01-01 02:00:00.0000000 -07:00")}},
    };
    // With IgnoreDataCase side B spells its keys in capitals (A to Z only).
    KeyCase &ignored = *std::find_if(cases.begin(), cases.end(), [](const KeyCase &c) {
        return QLatin1String(c.name) == QLatin1String("varchar, case ignored");
    });
    ignored.ignoreCase = true;
    ignored.sideB = [](const Value &v) {
        QString upper = v.toString();
        for (QChar &c : upper)
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - 32);
        return Value(upper);
    };
    return cases;
}

// What a run left in one item and its files.
struct Outcome
{
    bool ok = false;
    int identical = -1;
    int missing = -1;
    int added = -1;
    int modified = -1;
    QStringList missingRows; // the value column of each row, by category
    QStringList addedRows;
    QStringList modifiedRows; // side A, side B of each pair
    QString fileName;

    QString counts() const
    {
        return QStringLiteral("%1 identical, %2 missing, %3 added, %4 modified")
            .arg(identical)
            .arg(missing)
            .arg(added)
            .arg(modified);
    }
};

class RunTest : public ItemTest
{
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        storage = std::make_shared<ProbeStorage>();
        storage->temp = dir.filePath(QStringLiteral("temp"));
        storage->home = dir.filePath(QStringLiteral("home"));
        QDir(dir.path()).mkdir(QStringLiteral("temp"));
        QDir(dir.path()).mkdir(QStringLiteral("home"));
        QDir(dir.path()).mkdir(QStringLiteral("files"));
        setTempLocation(filesFolder());
        rowsA = com::ComPtr<ILoad>(new RowsLoader);
        rowsB = com::ComPtr<ILoad>(new RowsLoader);
        for (const ComPtr<ILoad> &loader : {rowsA, rowsB})
            loader->Initialise(events->asEvents(), options.get());
        com::setMessageSink([this](const QString &text) { shown << text; });
        use(Via::Rows);
    }

    void TearDown() override
    {
        com::setMessageSink({});
        compare = nullptr;
        rowsA = nullptr;
        rowsB = nullptr;
        ItemTest::TearDown();
    }

    QString filesFolder() const { return dir.filePath(QStringLiteral("files")); }
    void setTempLocation(const QString &Folder) { options->GeneralOptions()->SetTempLocation(Folder); }

    // A new comparison object over the loaders of Via.
    void use(Via via)
    {
        m_via = via;
        compare = CoDataCompare::Create();
        ILoad *a = via == Via::Fixture ? loaderA.get() : rowsA.get();
        ILoad *b = via == Via::Fixture ? loaderB.get() : rowsB.get();
        compare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, a, b);
        object().setStorage(storage);
    }

    TDataCompare &object() { return *static_cast<TDataCompare *>(compare.get()); }
    RowsLoader &rows(bool sideB) { return *static_cast<RowsLoader *>((sideB ? rowsB : rowsA).get()); }

    // Table `name` of one side: the key column K of the case's type and the
    // value column V.
    ComPtr<ITable> table(const QString &owner, const QString &name, const KeyCase &key)
    {
        ComPtr<ITable> made = CoSQLTable::Create<ITable>();
        made->Initialise(events->asEvents(), options.get());
        made->SetOwner(owner);
        made->SetName(name);
        int index = 0;
        made->Columns()->Add(newColumn(QStringLiteral("K"), QLatin1String(key.declared), QLatin1String(key.size)).get(),
                             index);
        made->Columns()->Add(newColumn(QStringLiteral("V"), QStringLiteral("nvarchar"), QStringLiteral("50")).get(),
                             index);
        return made;
    }

    // An item of the working list comparing [dbo].[Name] with
    // [sales].[Name], K the key and V compared.
    ComPtr<IDataCompareItem> addItem(const QString &name, const KeyCase &key)
    {
        const ComPtr<ITable> a = table(QStringLiteral("dbo"), name, key);
        const ComPtr<ITable> b = table(QStringLiteral("sales"), name, key);
        ComPtr<IDataCompareItem> made = newItem();
        made->SetDatabaseType(0);
        made->SetLeftItem(a.get());
        made->SetRightItem(b.get());
        auto pairsOf = [&](const QStringList &names) {
            ComPtr<IColumnList> list = CoColumnList::Create();
            list->Initialise(events->asEvents());
            for (const QString &column : names) {
                ComPtr<IColumnListItem> pair = CoColumnListItem::Create();
                pair->Initialise();
                pair->SetLeftColumn(columnOf(a.get(), column).get());
                pair->SetRightColumn(columnOf(b.get(), column).get());
                list->Add(pair.get());
            }
            return list;
        };
        EXPECT_TRUE(made->CopySelectColumns(pairsOf({QStringLiteral("K"), QStringLiteral("V")}).get()));
        const ComPtr<IPropertyList> keys = CoPropertyList::Create();
        keys->Initialise(ptColumn, events->asEvents());
        int index = 0;
        keys->Add(columnOf(a.get(), QStringLiteral("K")).get(), index);
        EXPECT_TRUE(made->CopyKeyColumns(keys.get()));
        EXPECT_TRUE(made->CopyCompareColumns(pairsOf({QStringLiteral("V")}).get()));
        made->SetDisplayName(QStringLiteral("dbo.") + name);
        EXPECT_TRUE(compare->NewComparisonList()->Add(made.get(), index));
        return made;
    }

    static data::Recordset recordset(const KeyCase &key, const QList<QList<Value>> &rows)
    {
        data::FieldInfo k = data::fixtureField(QStringLiteral("K"), key.fieldType);
        if (QLatin1String(key.declared) == QLatin1String("decimal"))
            k.name = QStringLiteral("tamzo_K");
        return data::Recordset({k, data::fixtureField(QStringLiteral("V"), data::adVarWChar)}, rows);
    }

    // The rows and counts of both sides of Item; FailAt (the rows loaders
    // only) fails side B's first query when moving onto that row.
    void serve(IDataCompareItem *Item, const KeyCase &key, const QList<QList<Value>> &a,
               const QList<QList<Value>> &b, int countA, int countB, int failAt = -1)
    {
        const data::Recordset setA = recordset(key, a);
        const data::Recordset setB = recordset(key, b);
        if (m_via == Via::Rows) {
            rows(false).serve([setA] { return std::make_unique<data::Recordset>(setA); }, countA);
            auto opens = std::make_shared<int>(0);
            rows(true).serve(
                [setB, failAt, opens]() -> std::unique_ptr<data::Rows> {
                    if (failAt >= 0 && (*opens)++ == 0)
                        return std::make_unique<FailingRows>(setB, failAt);
                    return std::make_unique<data::Recordset>(setB);
                },
                countB);
            return;
        }
        // The fixture answers the statements the item builds.
        Item->SetRecordCountA(countA);
        Item->SetRecordCountB(countB);
        QString queryA;
        QString queryB;
        ASSERT_TRUE(Item->CreateSelectQuery(loaderA.get(), loaderB.get(), queryA, queryB));
        const QString name = Item->DisplayName().mid(4);
        auto count = [&](const QString &owner, int n) {
            source->addResult(QStringLiteral("SELECT Count(*) AS Records FROM [") + owner + QStringLiteral("].[") +
                                  name + QStringLiteral("] WITH (NOLOCK)\r\n"),
                              data::Recordset({data::fixtureField(QStringLiteral("Records"), data::adInteger)}, {{n}}));
        };
        count(QStringLiteral("dbo"), countA);
        count(QStringLiteral("sales"), countB);
        source->addResult(queryA, setA);
        data::RecordedResponse response;
        response.recordsets = {setB};
        response.failingRow = failAt;
        response.rowError = data::Diagnostic{QStringLiteral("08S01"), 0, QStringLiteral("the connection was lost")};
        source->addResponse(queryB, response);
    }

    // The value column of the rows of one category of Item's files.
    QStringList rowsOf(IDataCompareItem *Item, int mode)
    {
        QStringList out;
        compare->SetDataFileName(Item->Filename());
        ComPtr<IFieldList> fields = CoFieldList::Create();
        fields->Initialise(events->asEvents());
        int row = 0;
        while (compare->GetFileRow(mode, row, fields.get()) == 1) {
            ComPtr<com::IDispatch> entry;
            fields->GetItem(1, entry);
            out << entry.query<IFieldListItem>()->Value();
        }
        compare->SetDataFileName(QString());
        return out;
    }

    Outcome outcomeOf(IDataCompareItem *Item, bool ok)
    {
        Outcome o;
        o.ok = ok;
        o.identical = Item->IdenticalCount();
        o.missing = Item->MissingCount();
        o.added = Item->AddedCount();
        o.modified = Item->ModifiedCount();
        o.fileName = Item->Filename();
        if (!o.fileName.isEmpty() && QFile::exists(o.fileName)) {
            o.missingRows = rowsOf(Item, csMissing);
            o.addedRows = rowsOf(Item, csAdded);
            o.modifiedRows = rowsOf(Item, csDiff);
        }
        return o;
    }

    // One table compared: the rows of both sides and their counts.
    Outcome runTable(const KeyCase &key, const QList<QList<Value>> &a, const QList<QList<Value>> &b, int countA,
                     int countB)
    {
        options->DataCompareOptions()->SetIgnoreDataCase(key.ignoreCase ? com::WordTrue : com::WordFalse);
        const ComPtr<IDataCompareItem> made = addItem(QStringLiteral("T"), key);
        serve(made.get(), key, a, b, countA, countB);
        const bool ok = compare->CompareData();
        return outcomeOf(made.get(), ok);
    }

    QStringList dialogInstructions() const
    {
        QStringList out;
        for (const auto &call : events->callsOf(EventsMember::ShowRespMsgDialog))
            out << call.args.value(1);
        return out;
    }
    QStringList progressTexts() const
    {
        QStringList out;
        for (const auto &call : events->callsOf(EventsMember::UpdateProgress))
            out << call.args.value(0);
        return out;
    }
    QStringList namesInWorkingList()
    {
        QStringList out;
        const ComPtr<IComparisonList> list = compare->NewComparisonList();
        for (int i = 0; i < list->Count(); ++i) {
            ComPtr<com::IDispatch> entry;
            list->GetItem(i, entry);
            out << entry.query<IDataCompareItem>()->DisplayName();
        }
        return out;
    }

    // Rows K, V of the given keys; V is "v" + the key's position.
    static QList<QList<Value>> rowsOfKeys(const KeyCase &key, const QList<int> &positions, bool sideB = false)
    {
        QList<QList<Value>> out;
        for (int p : positions) {
            Value k = key.ascending[p];
            if (sideB && key.sideB)
                k = key.sideB(k);
            out.append({k, Value(QStringLiteral("v%1").arg(p))});
        }
        return out;
    }

    QTemporaryDir dir;
    std::shared_ptr<ProbeStorage> storage;
    ComPtr<ILoad> rowsA;
    ComPtr<ILoad> rowsB;
    ComPtr<IDataCompare> compare;
    QStringList shown;

private:
    Via m_via = Via::Rows;
};

const KeyCase intKey = keyCases().front();

// Per key type and loader: tables in SQL Server's order give only identical
// rows when equal, and exactly one missing, one added and one modified row
// when one of each changes; shuffled rows give the same.
TEST_F(RunTest, EveryKeyTypeInServerOrderAndShuffled)
{
    for (const Via via : {Via::Fixture, Via::Rows}) {
        for (const KeyCase &key : keyCases()) {
            const int n = int(key.ascending.size());
            QList<int> all;
            for (int i = 0; i < n; ++i)
                all << i;
            // Key 0 modified, key 1 only in A, the last only in B.
            QList<int> inA = all;
            inA.removeLast();
            QList<int> inB = all;
            inB.removeAt(1);
            QList<QList<Value>> changedB = rowsOfKeys(key, inB, true);
            changedB[0][1] = Value(QStringLiteral("changed"));

            const struct
            {
                const char *name;
                bool changed;
                bool shuffled;
            } scenarios[] = {{"equal", false, false}, {"changed", true, false}, {"changed, shuffled", true, true}};
            for (const auto &s : scenarios) {
                SCOPED_TRACE(std::string(viaName(via)) + ", " + key.name + ", " + s.name);
                use(via);
                events->clearLog();
                QList<QList<Value>> a = rowsOfKeys(key, s.changed ? inA : all);
                QList<QList<Value>> b = s.changed ? changedB : rowsOfKeys(key, all, true);
                if (s.shuffled) {
                    QRandomGenerator random(11);
                    std::shuffle(a.begin(), a.end(), random);
                    std::shuffle(b.begin(), b.end(), random);
                    object().setSortMemory(1); // every row a run of its own
                }
                const Outcome o = runTable(key, a, b, int(a.size()), int(b.size()));
                ASSERT_TRUE(o.ok) << reports().join(u'\n').toStdString();
                if (!s.changed) {
                    EXPECT_EQ(o.counts(), QStringLiteral("%1 identical, 0 missing, 0 added, 0 modified").arg(n));
                } else {
                    EXPECT_EQ(o.counts(), QStringLiteral("%1 identical, 1 missing, 1 added, 1 modified").arg(n - 3));
                    EXPECT_EQ(o.missingRows, QStringList{QStringLiteral("v1")});
                    EXPECT_EQ(o.addedRows, QStringList{QStringLiteral("v%1").arg(n - 1)});
                    EXPECT_EQ(o.modifiedRows, (QStringList{QStringLiteral("v0"), QStringLiteral("changed")}));
                }
                if (!s.shuffled) {
                    EXPECT_EQ(object().sortedTables(), 0) << "the server's order is used as it comes";
                }
                EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
                compare->NewComparisonList()->Clear();
            }
        }
    }
}

// A datetime2 value arrives as the server's text: a pair differing in the
// seventh digit after the point is a modified row, and the data file keeps
// all seven digits of both sides.
TEST_F(RunTest, DateTime2ValuesKeepTheirSevenDigits)
{
    for (const Via via : {Via::Fixture, Via::Rows}) {
        SCOPED_TRACE(viaName(via));
        use(via);
        const auto row = [](qint64 key, const char *stamp) {
            return QList<Value>{Value(key), Value(QString::fromLatin1(stamp))};
        };
        const Outcome o = runTable(intKey,
                                   {row(1, "2010-05-01 13:45:07.1234567"), row(2, "2010-05-01 13:45:07.1230000")},
                                   {row(1, "2010-05-01 13:45:07.1234568"), row(2, "2010-05-01 13:45:07.1230000")}, 2, 2);
        ASSERT_TRUE(o.ok) << reports().join(u'\n').toStdString();
        EXPECT_EQ(o.counts(), QStringLiteral("1 identical, 0 missing, 0 added, 1 modified"));
        EXPECT_EQ(o.modifiedRows,
                  (QStringList{QStringLiteral("2010-05-01 13:45:07.1234567"), QStringLiteral("2010-05-01 13:45:07.1234568")}));
        compare->NewComparisonList()->Clear();
    }
}

// The counts taken before the queries opened drive the progress only: a
// stream longer or shorter than its count is compared to its end, and a
// large side read unsorted (no ORDER BY) facing a side that has rows after
// all is sorted here.
TEST_F(RunTest, StreamsAreComparedToTheirEndsWhateverTheCounts)
{
    const QList<QList<Value>> five = rowsOfKeys(intKey, {1, 2, 3, 4, 5});
    const QList<QList<Value>> two = rowsOfKeys(intKey, {2, 4});
    QList<QList<Value>> reversed = five;
    std::reverse(reversed.begin(), reversed.end());
    const struct
    {
        const char *name;
        QList<QList<Value>> a;
        QList<QList<Value>> b;
        int countA;
        int countB;
        const char *counts;
    } cases[] = {
        {"A longer than counted", five, two, 2, 2, "2 identical, 3 missing, 0 added, 0 modified"},
        {"B longer than counted", two, five, 2, 0, "2 identical, 0 missing, 3 added, 0 modified"},
        {"both shorter than counted", two, two, 5, 5, "2 identical, 0 missing, 0 added, 0 modified"},
        {"A empty, counted", {}, five, 3, 5, "0 identical, 0 missing, 5 added, 0 modified"},
        {"A large and unsorted, B counted empty", reversed, two, 2000000, 0,
         "2 identical, 3 missing, 0 added, 0 modified"},
    };
    for (const Via via : {Via::Fixture, Via::Rows}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(viaName(via)) + ", " + c.name);
            use(via);
            const Outcome o = runTable(intKey, c.a, c.b, c.countA, c.countB);
            EXPECT_TRUE(o.ok) << reports().join(u'\n').toStdString();
            EXPECT_EQ(o.counts(), QLatin1String(c.counts));
            EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
            compare->NewComparisonList()->Clear();
        }
    }
    // The large side's query had no ORDER BY line.
    EXPECT_FALSE(rows(false).statements().last().contains(QLatin1String("ORDER BY")));
    EXPECT_TRUE(rows(true).statements().last().contains(QLatin1String("ORDER BY")));
}

// A table with no rows on either side leaves the byte order mark and the
// first header (totals 0, no first rows, state 99); rows of a category
// that is not saved are counted in the header but not written.
TEST_F(RunTest, HeadersOfEmptyTablesAndOfRowsNotSaved)
{
    auto headerOf = [](const QString &file, qint64 &records) {
        QFile index(indexFileNameOf(file));
        EXPECT_TRUE(index.open(QIODevice::ReadOnly));
        const QByteArray bytes = index.readAll();
        records = (bytes.size() - DataHeaderSize) / IndexDataSize;
        TDataHeader header;
        EXPECT_TRUE(decodeDataHeader(QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), DataHeaderSize)),
                                     header));
        return header;
    };
    const Outcome empty = runTable(intKey, {}, {}, 0, 0);
    ASSERT_TRUE(empty.ok) << reports().join(u'\n').toStdString();
    EXPECT_EQ(empty.counts(), QStringLiteral("0 identical, 0 missing, 0 added, 0 modified"));
    QFile data(empty.fileName);
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), QByteArray("\xFF\xFE"));
    qint64 records = -1;
    TDataHeader header = headerOf(empty.fileName, records);
    EXPECT_EQ(records, 0);
    EXPECT_EQ(header.Info[0], 99);
    EXPECT_EQ(header.TotalRows, (std::array<std::int64_t, 5>{0, 0, 0, 0, 0}));
    EXPECT_EQ(header.FirstDiff, (std::array<std::uint32_t, 3>{NoDiffRow, NoDiffRow, NoDiffRow}));

    use(Via::Rows);
    compare->SetSaveIdentical(com::WordFalse);
    const Outcome unsaved =
        runTable(intKey, rowsOfKeys(intKey, {1, 2, 3}), rowsOfKeys(intKey, {1, 2, 4}), 3, 3);
    ASSERT_TRUE(unsaved.ok);
    EXPECT_EQ(unsaved.counts(), QStringLiteral("2 identical, 1 missing, 1 added, 0 modified"));
    header = headerOf(unsaved.fileName, records);
    EXPECT_EQ(records, 2) << "the missing and the added row";
    EXPECT_EQ(header.TotalRows, (std::array<std::int64_t, 5>{2, 1, 1, 0, 0}));
    EXPECT_EQ(header.Info[0], 1);
}

// Two tables; the questions of the run answered through the events
// object: cancel, skip, skip all, and retry, skip or cancel after a
// failed move.
TEST_F(RunTest, QuestionsEndDropOrRedoTables)
{
    const QList<QList<Value>> a = rowsOfKeys(intKey, {1, 2, 3, 4});
    const QList<QList<Value>> b = rowsOfKeys(intKey, {1, 2, 4, 5});
    struct Case
    {
        const char *name;
        QList<int> progress; // the first progress answers (1 asks)
        QList<int> dialogs;  // the answers of the dialogs, in order
        int failAt;          // side B's first query fails moving onto this row
        bool ok;
        QStringList left;    // the working list afterwards
        int opensOfB;        // data queries side B opened
    };
    const Case cases[] = {
        // Progress calls: checking, starting, then T1's record counts.
        {"cancel", {0, 0, 1}, {101}, -1, false, {"dbo.T1", "dbo.T2"}, 0},
        {"skip", {0, 0, 1}, {100}, -1, true, {"dbo.T2"}, 1},
        {"skip all", {0, 0, 1}, {1100}, -1, false, {}, 0},
        {"retry after a failed move", {}, {100}, 2, true, {"dbo.T1", "dbo.T2"}, 3},
        {"skip after a failed move", {}, {101}, 2, true, {"dbo.T2"}, 2},
        {"skip all after a failed move", {}, {1101}, 2, false, {}, 1},
        {"cancel after a failed move", {}, {102}, 2, false, {"dbo.T1", "dbo.T2"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        use(Via::Rows);
        events->clearLog();
        const ComPtr<IDataCompareItem> first = addItem(QStringLiteral("T1"), intKey);
        const ComPtr<IDataCompareItem> second = addItem(QStringLiteral("T2"), intKey);
        serve(first.get(), intKey, a, b, 4, 4, c.failAt);
        const int opensBefore = rows(true).opens();
        for (int answer : c.progress)
            events->queueAnswer(EventsMember::UpdateProgress, answer);
        for (int answer : c.dialogs)
            events->queueAnswer(EventsMember::ShowRespMsgDialog, answer);
        EXPECT_EQ(compare->CompareData(), c.ok);
        EXPECT_EQ(namesInWorkingList(), c.left);
        EXPECT_EQ(rows(true).opens() - opensBefore, c.opensOfB);
        if (QLatin1String(c.name) == QLatin1String("retry after a failed move")) {
            // The table ran again from its counts, into new files, counting
            // afresh.
            EXPECT_EQ(outcomeOf(first.get(), true).counts(),
                      QStringLiteral("3 identical, 1 missing, 1 added, 0 modified"));
            EXPECT_EQ(dialogInstructions(),
                      QStringList{QStringLiteral("Data compare error occured while trying to select the next record "
                                                 "from the dbo.T1 table")});
            EXPECT_EQ(progressTexts().count(QStringLiteral("Loading record counts for dbo.T1")), 2);
        }
        compare->NewComparisonList()->Clear();
    }
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

// Failures are failures: a failed move whose question cannot be asked, a
// record set that is not bound, and a header that cannot be written end
// the run with Error false and their report.
TEST_F(RunTest, FailuresEndTheRun)
{
    const QList<QList<Value>> rowsOfBoth = rowsOfKeys(intKey, {1, 2, 3});
    {
        SCOPED_TRACE("the question after a failed move fails");
        const ComPtr<IDataCompareItem> made = addItem(QStringLiteral("T"), intKey);
        serve(made.get(), intKey, rowsOfBoth, rowsOfBoth, 3, 3, 1);
        events->setFailure(EventsMember::ShowRespMsgDialog, QStringLiteral("dialog gone"));
        EXPECT_FALSE(compare->CompareData());
        EXPECT_EQ(shown, QStringList{QStringLiteral("DLL Error: dialog gone")});
        events->clearFailure(EventsMember::ShowRespMsgDialog);
    }
    {
        SCOPED_TRACE("side B binds no record set");
        use(Via::Rows);
        events->clearLog();
        const ComPtr<IDataCompareItem> made = addItem(QStringLiteral("T"), intKey);
        serve(made.get(), intKey, rowsOfBoth, rowsOfBoth, 3, 3);
        rows(true).setBindNothing(true);
        EXPECT_FALSE(compare->CompareData());
        rows(true).setBindNothing(false);
        ASSERT_EQ(reports().size(), 1);
        EXPECT_EQ(reports()[0], QStringLiteral("-15|Data Compare Connection Failure##The target connection has "
                                               "unexpectedly failed. Given the state of the current process the "
                                               "connection is not recoverable. Try running the process again.|No "
                                               "record set is open to bind"));
    }
    {
        SCOPED_TRACE("the last header cannot be written");
        use(Via::Rows);
        events->clearLog();
        storage->indexWritesUpTo = DataHeaderSize + 3 * IndexDataSize;
        const ComPtr<IDataCompareItem> made = addItem(QStringLiteral("T"), intKey);
        serve(made.get(), intKey, rowsOfBoth, rowsOfBoth, 3, 3);
        EXPECT_FALSE(compare->CompareData());
        storage->indexWritesUpTo = -1;
        ASSERT_FALSE(reports().isEmpty());
        EXPECT_TRUE(reports()[0].startsWith(QStringLiteral("-15|Data Store Header Write Failure##")))
            << reports()[0].toStdString();
    }
}

// A full disk under the temporary data files: at their first byte, in the
// middle of a file larger than a write buffer, and in the last buffered
// piece that only closing the files writes. The comparison fails, saying
// why in the system's words, instead of passing with files cut short.
TEST_F(RunTest, AFullDiskFailsTheComparisonWithTheSystemsWords)
{
    struct Case
    {
        const char *name;
        qint64 limit;
        int rows; // of about 420 bytes each in the data file
    };
    const Case cases[] = {{"at the start", 0, 3000}, {"in the middle", 100000, 3000}, {"at the end", 4000, 24}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        use(Via::Rows);
        events->clearLog();
        QList<QList<Value>> rowsOfBoth;
        for (int i = 1; i <= c.rows; ++i)
            rowsOfBoth.append({Value(i), Value(QString(200, QChar(u'a' + i % 26)))});
        const ComPtr<IDataCompareItem> made = addItem(QStringLiteral("T"), intKey);
        serve(made.get(), intKey, rowsOfBoth, rowsOfBoth, c.rows, c.rows);
        bool compared = true;
        {
            tamzo::testsupport::FileSizeLimit full(c.limit);
            compared = compare->CompareData();
        }
        EXPECT_FALSE(compared);
        ASSERT_FALSE(reports().isEmpty());
        EXPECT_TRUE(reports().join(u'\n').contains(QStringLiteral("File too large")))
            << reports().join(u'\n').toStdString();
        EXPECT_FALSE(reports().join(u'\n').contains(QStringLiteral("Unknown error")))
            << reports().join(u'\n').toStdString();
        compare->NewComparisonList()->Clear();
    }
}

// The temporary folder: a blank location is no location; missing folders
// fall back to TEMP, then HOMEPATH when the user agrees; the disk space
// of the folder through the storage.
TEST_F(RunTest, TempFolderAndDiskSpaceThroughTheStorage)
{
    const QList<QList<Value>> one = rowsOfKeys(intKey, {1});
    const QString missing = dir.filePath(QStringLiteral("nowhere"));
    struct Case
    {
        const char *name;
        QString location;
        bool tempExists;
        bool homeExists;
        qint64 freeMegabytes;
        QList<int> dialogs;
        bool ok;
        QString folder;          // where the files went ("" none)
        QStringList instructions; // the dialogs shown
        QString report;           // the start of the one report
    };
    const QString temp = storage->temp + u'/';
    const QString home = storage->home + u'/';
    const Case cases[] = {
        {"blank location", QStringLiteral("  "), true, true, 1000, {}, true, temp, {}, {}},
        {"missing location", missing, true, true, 1000, {}, true, temp, {}, {}},
        {"HOMEPATH accepted", missing, false, true, 1000, {100}, true, home, {"Temp Folder Unknown"}, {}},
        {"HOMEPATH refused", missing, false, true, 1000, {101}, false, {}, {"Temp Folder Unknown"}, {}},
        {"no folder at all", missing, false, false, 1000, {100}, false, {}, {"Temp Folder Unknown"}, {}},
        {"1 MB free", filesFolder(), true, true, 1, {}, false, {}, {}, "-15|Disk Space Too Low##"},
        {"2 MB free", filesFolder(), true, true, 2, {100}, true, filesFolder() + u'/', {"Disk Space Very Low"}, {}},
        {"2 MB free, cancelled", filesFolder(), true, true, 2, {101}, false, {}, {"Disk Space Very Low"}, {}},
        {"30 MB free", filesFolder(), true, true, 30, {100}, true, filesFolder() + u'/', {"Disk Space Low"}, {}},
        {"free space unknown", filesFolder(), true, true, -1, {}, false, {}, {}, "-15|Disk Space Detection Failed##"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        use(Via::Rows);
        events->clearLog();
        setTempLocation(c.location);
        storage->temp = c.tempExists ? temp.chopped(1) : missing;
        storage->home = c.homeExists ? home.chopped(1) : missing;
        storage->free = std::max<qint64>(c.freeMegabytes, 0) * 1024 * 1024;
        storage->freeFails = c.freeMegabytes < 0;
        for (int answer : c.dialogs)
            events->queueAnswer(EventsMember::ShowRespMsgDialog, answer);
        const ComPtr<IDataCompareItem> made = addItem(QStringLiteral("T"), intKey);
        serve(made.get(), intKey, one, one, 1, 1);
        EXPECT_EQ(compare->CompareData(), c.ok) << reports().join(u'\n').toStdString();
        EXPECT_EQ(dialogInstructions(), c.instructions);
        if (c.folder.isEmpty()) {
            EXPECT_TRUE(made->Filename().isEmpty());
        } else {
            EXPECT_EQ(QFileInfo(made->Filename()).path() + u'/', c.folder);
            EXPECT_EQ(outcomeOf(made.get(), true).counts(),
                      QStringLiteral("1 identical, 0 missing, 0 added, 0 modified"));
        }
        if (c.report.isEmpty()) {
            EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
        } else {
            ASSERT_EQ(reports().size(), 1);
            EXPECT_TRUE(reports()[0].startsWith(c.report)) << reports()[0].toStdString();
        }
        compare->NewComparisonList()->Clear();
    }
    // The offer names the home folder.
    setTempLocation(missing);
    storage->temp = missing;
    storage->home = home.chopped(1);
    storage->free = qint64(1) << 40;
    use(Via::Rows);
    events->clearLog();
    events->queueAnswer(EventsMember::ShowRespMsgDialog, 101);
    addItem(QStringLiteral("T"), intKey);
    EXPECT_FALSE(compare->CompareData());
    const QStringList offer = events->callsOf(EventsMember::ShowRespMsgDialog).value(0).args;
    EXPECT_EQ(offer.value(2), QStringLiteral("The Temp Path ") + missing +
                                  QStringLiteral("/ does not exist.\\n\\nYou can change your temp storage location "
                                                 "through global options in the project tab.\\n\\nWould you like to "
                                                 "use ") +
                                  storage->home + QStringLiteral(" instead."));
    EXPECT_EQ(offer.value(6), QStringLiteral("Yes|No - Cancel Data Compare"));
}

// "Don't display this message again" on the 20 MB warning silences it for
// the rest of the run, but not the 50 MB one.
TEST_F(RunTest, DiskSpaceWarningsSilencedOneByOne)
{
    const QList<QList<Value>> one = rowsOfKeys(intKey, {1});
    storage->free = 2 * 1024 * 1024;
    const ComPtr<IDataCompareItem> first = addItem(QStringLiteral("T1"), intKey);
    addItem(QStringLiteral("T2"), intKey);
    serve(first.get(), intKey, one, one, 1, 1);
    events->queueAnswer(EventsMember::ShowRespMsgDialog, 1100); // continue, don't show again
    events->queueAnswer(EventsMember::ShowRespMsgDialog, 100);
    EXPECT_TRUE(compare->CompareData());
    EXPECT_EQ(dialogInstructions(), (QStringList{"Disk Space Very Low", "Disk Space Low"}));
    EXPECT_EQ(events->callsOf(EventsMember::ShowRespMsgDialog).value(0).args.value(2),
              QStringLiteral("Data compare copies data to a temporary file at ") + filesFolder() +
                  QStringLiteral("/ and this location currently has less than 20mb of disk space available (only "
                                 "2mb free).\\n\\nYou can change your temp storage location through global options "
                                 "in the project tab."));
}

// Tables whose names make one file name, and names taken by earlier
// results, get files of their own; the earlier files are left as they
// were.
TEST_F(RunTest, ClashingFileNamesGetSeparateFiles)
{
    const QString folder = filesFolder() + u'/';
    for (int n = 0; n < 100; ++n) {
        QFile earlier(folder + QStringLiteral("_Tamzo%1_dbo.a_b.Tmp").arg(n));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("kept");
    }
    QFile earlierIndex(folder + QStringLiteral("_Tamzo100_dbo.a_b.dex"));
    ASSERT_TRUE(earlierIndex.open(QIODevice::WriteOnly));
    earlierIndex.write("kept");
    earlierIndex.close();

    const QList<QList<Value>> one = rowsOfKeys(intKey, {1});
    const ComPtr<IDataCompareItem> slash = addItem(QStringLiteral("a/b"), intKey);
    const ComPtr<IDataCompareItem> colon = addItem(QStringLiteral("a:b"), intKey);
    serve(slash.get(), intKey, one, one, 1, 1);
    ASSERT_TRUE(compare->CompareData()) << reports().join(u'\n').toStdString();
    EXPECT_EQ(slash->Filename(), folder + QStringLiteral("_Tamzo101_dbo.a_b.Tmp"))
        << "the names of the earlier files are passed over";
    const QStringList files = {slash->Filename(), colon->Filename()};
    EXPECT_NE(files[0], files[1]);
    for (const QString &file : files) {
        EXPECT_TRUE(QFileInfo(file).fileName().endsWith(QLatin1String("_dbo.a_b.Tmp"))) << file.toStdString();
        EXPECT_TRUE(QFile::exists(indexFileNameOf(file)));
    }
    for (int n = 0; n < 100; ++n) {
        QFile earlier(folder + QStringLiteral("_Tamzo%1_dbo.a_b.Tmp").arg(n));
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), QByteArray("kept"));
    }
}

// A table name holding U+0000, which no file name can hold, is compared in
// files whose names write it as "_", as they write the other unsafe
// characters.
TEST_F(RunTest, ATableNameHoldingNulGetsFilesOfItsOwn)
{
    const QList<QList<Value>> one = rowsOfKeys(intKey, {1});
    const ComPtr<IDataCompareItem> item =
        addItem(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), intKey);
    serve(item.get(), intKey, one, one, 1, 1);
    ASSERT_TRUE(compare->CompareData()) << reports().join(u'\n').toStdString();
    const QString file = item->Filename();
    EXPECT_TRUE(QFileInfo(file).fileName().endsWith(QLatin1String("_dbo.a_b.Tmp"))) << file.toStdString();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(indexFileNameOf(file)));
}

// Tables whose names are too long for a file name (long Latin names with
// one start, non-Latin names of three bytes a character) are compared in
// files of their own whose names fit, instead of failing with "File name
// too long".
TEST_F(RunTest, LongTableNamesGetFilesThatFit)
{
    const QList<QList<Value>> one = rowsOfKeys(intKey, {1});
    const QString names[] = {QString(300, u'a') + u'1', QString(300, u'a') + u'2', QString(120, QChar(0x4E2D))};
    std::vector<ComPtr<IDataCompareItem>> items;
    for (const QString &name : names) {
        items.push_back(addItem(name, intKey));
        serve(items.back().get(), intKey, one, one, 1, 1);
    }
    ASSERT_TRUE(compare->CompareData()) << reports().join(u'\n').toStdString();
    QStringList files;
    for (const ComPtr<IDataCompareItem> &item : items) {
        const QString file = item->Filename();
        SCOPED_TRACE(file.toStdString());
        EXPECT_LE(QFileInfo(file).fileName().toUtf8().size(), 255);
        EXPECT_LE(QFileInfo(indexFileNameOf(file)).fileName().toUtf8().size(), 255);
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_TRUE(QFile::exists(indexFileNameOf(file)));
        files << file;
    }
    files.removeDuplicates();
    EXPECT_EQ(files.size(), 3);
}

// The unattended flags: the program's set, this server's run still asks its
// questions through the events object and compares to the end; another
// server setting and clearing its own flag leaves the program's alone.
TEST_F(RunTest, UnattendedFlagsBelongToTheirModules)
{
    const QList<QList<Value>> a = rowsOfKeys(intKey, {1, 2, 3});
    const QList<QList<Value>> b = rowsOfKeys(intKey, {2, 3, 4});
    tamzo::CommandLineMode = true;
    load::CommandLineMode = true;
    load::CommandLineMode = false;
    EXPECT_TRUE(tamzo::CommandLineMode);
    const Outcome o = runTable(intKey, a, b, 3, 3);
    tamzo::CommandLineMode = false;
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.counts(), QStringLiteral("2 identical, 1 missing, 1 added, 0 modified"));
    EXPECT_GE(events->count(EventsMember::UpdateProgress), 8);

    // This server's own flag stops its run at the first question, without
    // asking; the program's stays as it was.
    compare->NewComparisonList()->Clear();
    use(Via::Rows);
    events->clearLog();
    rowcompare::CommandLineMode = true;
    const Outcome stopped = runTable(intKey, a, b, 3, 3);
    rowcompare::CommandLineMode = false;
    EXPECT_FALSE(stopped.ok);
    EXPECT_FALSE(tamzo::CommandLineMode);
    EXPECT_EQ(events->count(EventsMember::UpdateProgress), 0);
}

} // namespace

} // namespace tamzo::rowcompare::testing
