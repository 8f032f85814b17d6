// The viewer's reading of the data and index files: the values of a row,
// the grid row -> record map of every page and view against a plain scan,
// the columns of both views and the row marks written back.

#include "datarows.h"
#include "tablefiles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <functional>
#include <random>

namespace tamzo::dataresults {
namespace {

using namespace fixtures;

QString units(std::initializer_list<char16_t> list)
{
    QString s;
    for (char16_t u : list)
        s += QChar(u);
    return s;
}

QStringList texts(const FieldList &values)
{
    QStringList list;
    for (const DisplayValue &v : values)
        list << v.Text + (v.Changed ? QStringLiteral("*") : QString());
    return list;
}

TEST(ParseDisplayRow, EveryValueForm)
{
    const QString longHex(600, u'A');
    const QString lenHex = units({0x0002, 600 & 0xFF, 600 >> 8, 0, 0});
    const struct
    {
        const char *what;
        QString row;
        bool full;
        QStringList values;
        bool whole;
    } cases[] = {
        {"plain values", QStringLiteral("12\u0001abc\u00FE"), false, {"12", "abc"}, true},
        {"null", units({0x0003, 0x0001, 'x', 0x00FE}), false, {"(Null)", "x"}, true},
        {"empty binary", units({0x0002, 0, 0, 0, 0, 0x00FE}), false, {""}, true},
        {"short binary", units({0x0002, 2, 0, 0, 0, '0', 'A', 0x00FE}), false, {"0x0A"}, true},
        {"long binary cut", lenHex + longHex + u'\u00FE', false, {"0x" + longHex.left(512)}, true},
        {"long binary whole", lenHex + longHex + u'\u00FE', true, {"0x" + longHex}, true},
        {"text holding the separators",
         units({0x0004, 5, 0, 0, 0, 'a', 0x0001, 0x00FE, 0x00FD, 'b', 0x0001, 'c', 0x00FE}),
         false,
         {QStringLiteral("a\u0001\u00FE\u00FDb"), "c"},
         true},
        {"type tags skipped", units({0x0005, '7', 0x0004, 2, 0, 0, 0, 'h', 'i', 0x0001, 0x0005, '3', '4', '2', 0x00FE}),
         false, {"hi", "42"}, true},
        {"changed marks", units({'1', 0x00FD, 0x0001, 0x0003, 0x00FD, 0x0001, '3', 0x00FE}), false,
         {"1*", "(Null)*", "3"}, true},
        {"a length past the row's end is cut there", units({'1', 0x0001, 0x0004, 50, 0, 0, 0, 'a', 'b', 0x00FE}),
         false, {"1", QStringLiteral("ab\u00FE")}, false},
        {"a row cut short", units({'1', 0x0001, '2'}), false, {"1", "2"}, true},
        {"nothing after the row's end is read", units({'1', 0x00FE, '2', 0x0001}), false, {"1"}, true},
    };
    // One list for every row, as the grid's rows reuse theirs: nothing of a
    // row stays behind in the next.
    FieldList values;
    // Texts handed out (sharing the values' buffers, as the grid's values
    // do) keep what they held while the next row is read.
    std::vector<QString> handedOut;
    QStringList heldTexts;
    for (const auto &c : cases) {
        EXPECT_EQ(parseDisplayRow(c.row, c.full, 2, values), c.whole) << c.what;
        EXPECT_EQ(texts(values), QStringList({"", ""}) + c.values) << c.what;
        for (std::size_t v = 0; v < handedOut.size(); ++v)
            EXPECT_EQ(handedOut[v], heldTexts[qsizetype(v)]) << c.what;
        handedOut.clear();
        heldTexts.clear();
        for (const DisplayValue &v : values) {
            handedOut.push_back(v.Text);
            heldTexts << QString(v.Text.constData(), v.Text.size());
        }
    }
}

// Plain runs are scanned several units at once: a tag is found at every
// place of a long run, and the units next to the tags are plain.
TEST(ParseDisplayRow, TagsAtEveryPlaceOfARun)
{
    const QString run = QStringLiteral("abcdefghijklmnopqrstuvwx");
    const QString nearTags = units({0x0000, 0x0006, 0x00FC, 0x00FF, 0xFFFF, 0x0100, 0x01FD});
    FieldList values;
    for (qsizetype at = 0; at <= run.size(); ++at) {
        const QString left = run.left(at) + nearTags, right = run.mid(at);
        EXPECT_TRUE(parseDisplayRow(left + u'\u0001' + right + u'\u00FE', false, 0, values));
        EXPECT_EQ(texts(values), QStringList({left, right})) << at;
        parseDisplayRow(left + u'\u00FD' + right, false, 0, values);
        EXPECT_EQ(texts(values), QStringList({left + right + u'*'})) << at;
        parseDisplayRow(left + u'\u00FE' + right, false, 0, values);
        EXPECT_EQ(texts(values), QStringList({left})) << at;
        parseDisplayRow(left + u'\u0003' + right, false, 0, values);
        EXPECT_EQ(texts(values), QStringList({"(Null)" + right})) << at;
    }
}

// Values are copied in a few moves by their length: every length, as a
// plain run, a length-prefixed text and binary digits, whole and in order,
// each row read over a row of other lengths.
TEST(ParseDisplayRow, ValuesOfEveryLength)
{
    const auto value = [](qsizetype length, int salt) {
        QString text;
        for (qsizetype k = 0; k < length; ++k)
            text += QChar(char16_t(u'A' + (k * 7 + salt) % 26));
        return text;
    };
    const auto prefixed = [](char16_t tag, const QString &text) {
        const auto n = std::uint32_t(text.size());
        return units({tag, char16_t(n & 0xFF), char16_t((n >> 8) & 0xFF), char16_t((n >> 16) & 0xFF),
                      char16_t(n >> 24)}) +
               text;
    };
    FieldList values; // reused from row to row
    for (qsizetype length = 0; length <= 40; ++length) {
        for (const qsizetype other : {qsizetype(40) - length, length / 2, length + 3}) {
            const QString plain = value(length, 1), text = value(other, 2), digits = value(length, 3);
            const QString row = plain + u'\u0001' + prefixed(0x0004, text) + u'\u0001' + prefixed(0x0002, digits) +
                                u'\u0001' + value(other, 4) + u'\u00FE';
            EXPECT_TRUE(parseDisplayRow(row, false, 1, values));
            EXPECT_EQ(texts(values), QStringList({"", plain, text, digits.isEmpty() ? QString() : "0x" + digits,
                                                  value(other, 4)}))
                << length << " " << other;
        }
    }
}

TEST(Columns, CaptionsTagsAndTwins)
{
    const QStringList header = headerList({{"Id", " ID "}, {"Name", "Title"}, {"Qty", "qty"}, {"Note", "Note"}});
    EXPECT_EQ(header, QStringList({"Inc", "Side", "Status", "Id", "Name/Title", "Qty", "Note"}));
    TInfoArr info{};
    info[0] = 1;
    markInfoColumn(info, 1);
    markInfoColumn(info, 3);
    const auto captions = [](const std::vector<GridColumn> &columns) {
        QStringList list;
        for (const GridColumn &c : columns)
            list << c.Caption + QString::number(c.Tag);
        return list;
    };
    EXPECT_EQ(captions(gridColumns(header, info, vmStandard)),
              QStringList({"Inc0", "Side0", "Status0", "Id0", "Name/Title1", "Qty0", "Note1"}));
    EXPECT_EQ(captions(gridColumns(header, info, vmSideBySide)),
              QStringList({"Inc0", "Status0", "Id0", "Name1", "Title2", "Qty0", "Note1", "Note2"}));
    // Without the state byte nothing is marked, so nothing is twinned.
    info[0] = 0;
    EXPECT_EQ(captions(gridColumns(header, info, vmSideBySide)),
              QStringList({"Inc0", "Status0", "Id0", "Name/Title0", "Qty0", "Note0"}));
}

// The plain way of filling a side-by-side row, kept as the reference the
// direct reading is compared with: Out gets from Values (parsed with
// fixedColumns placeholders) an entry per grid column by the row's status:
// identical rows repeat A's value in each twin; added rows move it to the
// twin (NoValueA in A's place); missing and modified rows take the twin from
// Target, B's row (NoValueB without one). A row short of values ends with
// its last one.
void fillTwins(const FieldList &Values, const FieldList *Target, const std::vector<GridColumn> &Columns, int Status,
               FieldList &Out)
{
    Out.assign(Columns.size(), {});
    std::size_t n = 0; // Out's entries filled
    std::size_t v = 0; // Values' entry for the next column that is no twin
    std::size_t k = 0; // Target's entry for the next column it supplies
    for (const GridColumn &column : Columns) {
        if (column.Tag != 2) {
            // A row cut short ends with its last value.
            if (v == Values.size())
                break;
            Out[n++] = Values[v++];
            if (column.Tag == 0)
                ++k;
            continue;
        }
        DisplayValue &twin = Out[n];
        DisplayValue &own = Out[n - 1]; // a twin follows its column
        switch (Status) {
        case 0:
            twin = own;
            break;
        case 2:
            twin = own;
            own = {QString(QChar(NoValueA)), false};
            break;
        default:
            if (Target && k < Target->size())
                twin = (*Target)[k];
            else
                twin = {QString(QChar(NoValueB)), false};
            ++k;
            break;
        }
        ++n;
    }
    Out.resize(n);
}

TEST(Columns, TwinsFilledByStatus)
{
    TInfoArr info{};
    info[0] = 1;
    markInfoColumn(info, 1);
    const auto columns = gridColumns(headerList({{"Id", "Id"}, {"Name", "Name"}, {"Qty", "Qty"}}), info, vmSideBySide);
    const FieldList target{{}, {}, {"1"}, {"Bob", true}, {"7"}};
    static_assert(NoValueA == 5 && NoValueB == 6);
    const struct
    {
        int status;
        bool withTarget;
        QStringList values;
    } cases[] = {
        {0, false, {"", "", "1", "Ann*", "Ann*", "5"}},
        {2, false, {"", "", "1", "\u0005", "Ann*", "5"}},
        {1, false, {"", "", "1", "Ann*", "\u0006", "5"}},
        {3, false, {"", "", "1", "Ann*", "\u0006", "5"}},
        {3, true, {"", "", "1", "Ann*", "Bob*", "5"}},
    };
    const FieldList row{{}, {}, {"1"}, {"Ann", true}, {"5"}};
    FieldList out; // reused, as the grid's rows do
    for (const auto &c : cases) {
        FieldList values = row;
        fillTwins(values, c.withTarget ? &target : nullptr, columns, c.status, out);
        EXPECT_EQ(texts(out), c.values) << c.status;
    }
    // A row short of values ends with its last one.
    FieldList shortRow(row.begin(), row.begin() + 3);
    fillTwins(shortRow, nullptr, columns, 0, out);
    EXPECT_EQ(texts(out), QStringList({"", "", "1"}));
}

// Side by side, a row's values read straight into their columns are those
// of the plain way (the row parsed, then its twins filled), whatever the
// row: each status, a modified row's B version, rows short of values or
// with values to spare, changed marks, NULLs, length-prefixed texts, and a
// grid row's values read again over another row's (in an order that mixes
// statuses), under column lists with and without twins.
TEST(ReadRowValues, SideBySideAsThePlainWay)
{
    const auto rowText = [](std::size_t i, int status) {
        QString text;
        const int values = i % 11 == 5 ? 2 : i % 13 == 7 ? 7 : 5; // short, spare, as many as columns
        for (int v = 0; v < values; ++v) {
            if (v > 0)
                text += u'\u0001';
            if ((i + std::size_t(v)) % 9 == 0)
                text += QChar(0x0003);
            else if (v == 2)
                text += lengthPrefixed(0x0004, QStringLiteral("n\u0001%1").arg(i));
            else
                text += QStringLiteral("%1-%2-%3").arg(status).arg(i).arg(v);
            if (status >= 3 && (i + std::size_t(v)) % 3 == 0)
                text += u'\u00FD';
        }
        return text + u'\u00FE';
    };
    TableFiles files(mixedStatuses(300, 21, true), rowText);
    DataFileReader reader;
    reader.open(files.name);
    const QStringList header = headerList({{"Id", "Id"}, {"Name", "Title"}, {"Note", "Note"}, {"Qty", "Qty"}});
    TInfoArr twinned{};
    twinned[0] = 1;
    markInfoColumn(twinned, 1);
    markInfoColumn(twinned, 3);
    std::vector<std::uint32_t> order;
    for (std::uint32_t n = 0; n < files.statuses.size(); ++n)
        order.push_back(n);
    std::mt19937 random(3);
    std::shuffle(order.begin(), order.end(), random);
    for (const TInfoArr &info : {twinned, TInfoArr{}}) {
        const std::vector<GridColumn> columns = gridColumns(header, info, vmSideBySide);
        // The grid's way: the columns' layout worked out once for the page.
        const RowLayout layout = rowLayout(columns, vmSideBySide);
        FieldList direct, laidOut; // reused from row to row, as a grid row's are
        for (std::uint32_t n : order) {
            TIndexData record;
            ASSERT_TRUE(reader.readRecord(n, record));
            if (record.Status == 4)
                continue;
            FieldList a, b, plain;
            QString text;
            ASSERT_TRUE(reader.rowText(record, text));
            const bool aWhole = parseDisplayRow(text, false, fixedColumns(vmSideBySide), a);
            bool bWhole = true;
            if (record.Status == 3) {
                TIndexData bRecord;
                ASSERT_TRUE(reader.readRecord(n + 1, bRecord));
                ASSERT_TRUE(reader.rowText(bRecord, text));
                bWhole = parseDisplayRow(text, false, fixedColumns(vmSideBySide), b);
            }
            fillTwins(a, record.Status == 3 ? &b : nullptr, columns, record.Status, plain);
            EXPECT_EQ(readRowValues(reader, record, vmSideBySide, columns, false, direct), aWhole && bWhole) << n;
            ASSERT_EQ(texts(direct), texts(plain)) << "record " << n << ", status " << record.Status;
            EXPECT_EQ(readRowValues(reader, record, layout, false, laidOut), aWhole && bWhole) << n;
            ASSERT_EQ(texts(laidOut), texts(plain)) << "record " << n << ", status " << record.Status;
        }
    }
}

// ---- files ----------------------------------------------------------------------------

constexpr TCompareFilter AllStored{true, true, true, true};

TEST(DataRowLookup, EveryPageAndViewAgainstAPlainScan)
{
    // Over 3 checkpoints of rows; the modified chain starts past record 0.
    TableFiles files(mixedStatuses(5000, 7, true));
    DataFileReader reader;
    reader.open(files.name, DataFileReader::Access::ReadWrite);
    // Every row's record kept, and a few rows' only (one per 1024 rows).
    for (std::int64_t most : {DataRowLookup::KnownRows, std::int64_t(4)}) {
        DataRowLookup lookup(reader, most);
        for (TCalcStyle style : {csAll, csDiff, csMissing, csAdded}) {
            for (TViewMode view : {vmStandard, vmSideBySide}) {
                std::uint32_t bits = WhatStyle(style);
                if (view == vmSideBySide)
                    bits &= ~(1u << 4);
                const auto expected = files.scan(bits);
                const auto what =
                    QStringLiteral("style %1 view %2 kept %3").arg(int(style)).arg(int(view)).arg(most).toStdString();
                lookup.reset(AllStored, style, view);
                ASSERT_EQ(lookup.rowCount(), std::int64_t(expected.size())) << what;
                for (std::size_t r = 0; r < expected.size(); ++r)
                    ASSERT_EQ(lookup.record(std::int64_t(r)).ID, expected[r]) << what << " down " << r;
                for (std::size_t r = expected.size(); r-- > 0;)
                    ASSERT_EQ(lookup.record(std::int64_t(r)).ID, expected[r]) << what << " up " << r;
                std::mt19937 random(11);
                for (int j = 0; j < 1000; ++j) {
                    const std::size_t r = random() % expected.size();
                    const std::int64_t before = lookup.reads();
                    ASSERT_EQ(lookup.record(std::int64_t(r)).ID, expected[r]) << what << " jump " << r;
                    // No walk from the start; with every row's record kept,
                    // a row passed before is one read.
                    EXPECT_LE(lookup.reads() - before, most == 4 ? 2 * DataRowLookup::CheckpointRows + 2 : 1)
                        << what;
                }
                // A fresh map answers jumps the same.
                DataRowLookup fresh(reader, most);
                fresh.reset(AllStored, style, view);
                for (std::size_t r : {expected.size() - 1, std::size_t(0), expected.size() / 2})
                    EXPECT_EQ(fresh.record(std::int64_t(r)).ID, expected[r]) << what;
            }
        }
        EXPECT_THROW(lookup.record(lookup.rowCount()), DataFileError);
    }
}

TEST(DataFileReader, BlocksReadAheadInEitherDirection)
{
    // Rows of many lengths, a few longer than a data block, so that rows
    // straddle the blocks' edges; records over three index blocks.
    const auto text = [](std::size_t i, int) {
        const int length = i % 997 == 0 ? DataFileReader::DataBlockBytes : int(i * 37 % 3001);
        return QStringLiteral("%1\u0001").arg(i) + QString(length, QChar(u'a' + int(i % 26))) + u'\u00FE';
    };
    TableFiles files(std::vector<int>(3 * DataFileReader::IndexBlockRecords + 5, 1), text);
    DataFileReader reader;
    reader.open(files.name, DataFileReader::Access::ReadWrite);
    // Backward, forward, every third forward, every seventh backward, then
    // at random: the block grows, shrinks and turns.
    const std::uint32_t count = std::uint32_t(files.statuses.size());
    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < count; ++i)
        order.push_back(count - 1 - i);
    for (std::uint32_t i = 0; i < count; ++i)
        order.push_back(i);
    for (std::uint32_t i = 0; i < count; i += 3)
        order.push_back(i);
    for (std::uint32_t i = 0; i < count; i += 7)
        order.push_back(count - 1 - i);
    std::mt19937 random(5);
    for (int j = 0; j < 500; ++j)
        order.push_back(std::uint32_t(random() % files.statuses.size()));
    for (std::uint32_t n : order) {
        TIndexData record;
        ASSERT_TRUE(reader.readRecord(n, record)) << n;
        ASSERT_EQ(record.ID, n);
        QString row;
        ASSERT_TRUE(reader.rowText(record, row)) << n;
        ASSERT_EQ(row, text(n, 1)) << n;
        QStringView view;
        ASSERT_TRUE(reader.rowView(record, view)) << n;
        ASSERT_EQ(view, text(n, 1)) << n;
    }
    // A mark written is read back at once by this reader and by another.
    TIndexData record;
    ASSERT_TRUE(reader.readRecord(1500, record));
    record.Selected = true;
    ASSERT_TRUE(reader.writeRecord(1500, record));
    TIndexData back;
    ASSERT_TRUE(reader.readRecord(1500, back));
    EXPECT_TRUE(back.Selected);
    DataFileReader other;
    other.open(files.name);
    ASSERT_TRUE(other.readRecord(1500, back));
    EXPECT_TRUE(back.Selected);
    // And past the last record there is none.
    EXPECT_FALSE(reader.readRecord(std::uint32_t(files.statuses.size()), back));
}

// A file device that counts the bytes read from it.
class CountingBuffer : public QBuffer
{
public:
    explicit CountingBuffer(const QByteArray &Bytes) : m_bytes(Bytes) { setBuffer(&m_bytes); }
    qint64 bytesRead = 0;
    int reads = 0;

protected:
    qint64 readData(char *Data, qint64 Size) override
    {
        ++reads;
        const qint64 n = QBuffer::readData(Data, Size);
        bytesRead += std::max<qint64>(n, 0);
        return n;
    }

private:
    QByteArray m_bytes;
};

TEST(DataFileReader, WalksReadEachByteOnceInLargeReads)
{
    const auto text = [](std::size_t i, int) { return QStringLiteral("%1\u0001").arg(i) + QString(100, u'x') + u'\u00FE'; };
    constexpr std::uint32_t rows = 20000;
    TableFiles files(std::vector<int>(rows, 0), text);
    const auto bytesOf = [](const QString &name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    auto *data = new CountingBuffer(bytesOf(files.name));
    auto *index = new CountingBuffer(bytesOf(indexFileNameOf(files.name)));
    data->open(QIODevice::ReadOnly);
    index->open(QIODevice::ReadOnly);
    DataFileReader reader;
    reader.open(std::unique_ptr<QIODevice>(data), std::unique_ptr<QIODevice>(index));
    // Every row down, every hundredth down, every hundredth up.
    for (const int step : {1, 100, -100}) {
        data->bytesRead = index->bytesRead = data->reads = index->reads = 0;
        int shown = 0;
        for (std::int64_t n = step > 0 ? 0 : rows - 1; n >= 0 && n < rows; n += step, ++shown) {
            TIndexData record;
            QString row;
            ASSERT_TRUE(reader.readRecord(std::uint32_t(n), record));
            ASSERT_TRUE(reader.rowText(record, row));
            ASSERT_EQ(row, text(std::size_t(n), 0));
        }
        // No byte read twice but a record or row across a block's edge.
        EXPECT_LE(index->bytesRead, index->size() + index->size() / 100) << step;
        EXPECT_LE(data->bytesRead, data->size() + data->size() / 100) << step;
        // A read serves many rows, every hundredth row's record a few.
        EXPECT_LE(index->reads, std::abs(step) == 1 ? rows / 1000 + 1 : shown / 8 + 1) << step;
        EXPECT_LE(data->reads, std::abs(step) == 1 ? rows / 200 + 1 : shown / 2 + 1) << step;
    }
    // A walk's reads grow: every row down reads the data file in a few
    // large reads.
    data->reads = 0;
    for (std::uint32_t n = 0; n < rows; ++n) {
        TIndexData record;
        QString row;
        ASSERT_TRUE(reader.readRecord(n, record) && reader.rowText(record, row));
    }
    EXPECT_LE(data->reads, data->size() / (DataFileReader::DataBlockBytes * DataFileReader::GrowthLimit) + 3);
    // A jump reads blocks of the first size again.
    for (const std::uint32_t n : {rows / 2, std::uint32_t(100), rows - 5}) {
        data->bytesRead = index->bytesRead = 0;
        TIndexData record;
        QString row;
        ASSERT_TRUE(reader.readRecord(n, record) && reader.rowText(record, row));
        ASSERT_EQ(row, text(n, 0));
        EXPECT_LE(index->bytesRead, DataFileReader::IndexBlockRecords * IndexDataSize) << n;
        EXPECT_LE(data->bytesRead, DataFileReader::DataBlockBytes) << n;
    }
}

TEST(DataRowLookup, CountsOfKindsNotStored)
{
    TDataHeader header;
    header.TotalRows = {100, 3, 4, 5, 5};
    EXPECT_EQ(TotalRowsWithFilt(header, {false, true, true, true}, csAll), 17);
    EXPECT_EQ(TotalRowsWithFilt(header, {true, true, true, false}, csAll), 107);
    EXPECT_EQ(TotalRowsWithFilt(header, {true, true, true, false}, csDiff), 0);
    EXPECT_EQ(TotalRowsWithFilt(header, AllStored, csSourceOnly), 5);
    EXPECT_EQ(TotalRowsWithFilt(header, AllStored, csEqual), 100);
    header.TotalRows[0] = (std::int64_t(1) << 32) + 2; // the low 32 bits count
    EXPECT_EQ(TotalRowsWithFilt(header, AllStored, csEqual), 2);

    // The identical rows not stored: the All page is the other rows.
    TableFiles files({1, 3, 4, 2, 1});
    DataFileReader reader;
    reader.open(files.name);
    DataRowLookup lookup(reader);
    lookup.reset({false, true, true, true}, csAll, vmSideBySide);
    ASSERT_EQ(lookup.rowCount(), 4);
    const std::uint32_t ids[] = {0, 1, 3, 4};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(lookup.record(r).ID, ids[r]);
}

// ---- marks ----------------------------------------------------------------------------


TEST(SaveIndex, TheMarkReadBackAndTheCounts)
{
    TableFiles files({0, 1, 2, 3, 4});
    DataFileReader reader;
    reader.open(files.name, DataFileReader::Access::ReadWrite);
    Counters counters;
    for (std::uint32_t id : {1u, 2u, 3u, 4u}) {
        TIndexData record;
        ASSERT_TRUE(reader.readRecord(id, record));
        ASSERT_TRUE(record.Selected);
        ASSERT_TRUE(SaveIndex(reader, record, false, &counters));
        EXPECT_FALSE(record.Selected);
    }
    // B versions change no count.
    EXPECT_EQ(counters.counts, (std::array<int, 4>{0, 9, 19, 29}));
    DataFileReader again;
    again.open(files.name);
    for (std::uint32_t id = 0; id < 5; ++id) {
        TIndexData record;
        ASSERT_TRUE(again.readRecord(id, record));
        EXPECT_EQ(record.Selected, id == 0) << id;
        EXPECT_EQ(record.Status, files.statuses[id]);
    }
    TIndexData record;
    ASSERT_TRUE(reader.readRecord(3, record));
    ASSERT_TRUE(SaveIndex(reader, record, true, &counters, true));
    EXPECT_EQ(counters.counts[3], 29) << "unchanged counts";
}

// An index file that refuses every write.
class RefusingDevice final : public QBuffer
{
protected:
    qint64 writeData(const char *, qint64) override { return -1; }
};

TEST(SaveIndex, AFailedWriteChangesNothing)
{
    TableFiles files({0, 1, 3, 4});
    auto data = std::make_unique<QFile>(files.name);
    ASSERT_TRUE(data->open(QIODevice::ReadOnly));
    QFile indexFile(indexFileNameOf(files.name));
    ASSERT_TRUE(indexFile.open(QIODevice::ReadOnly));
    auto index = std::make_unique<RefusingDevice>();
    index->setData(indexFile.readAll());
    ASSERT_TRUE(index->open(QIODevice::ReadWrite));
    DataFileReader reader;
    reader.open(std::move(data), std::move(index));
    Counters counters;
    for (std::uint32_t id : {1u, 2u}) {
        TIndexData record;
        ASSERT_TRUE(reader.readRecord(id, record));
        EXPECT_FALSE(SaveIndex(reader, record, false, &counters));
        EXPECT_TRUE(record.Selected);
        TIndexData stored;
        ASSERT_TRUE(reader.readRecord(id, stored));
        EXPECT_TRUE(stored.Selected);
    }
    EXPECT_EQ(counters.counts, (std::array<int, 4>{0, 10, 20, 30}));
    // A file opened for reading only refuses too.
    DataFileReader readOnly;
    readOnly.open(files.name);
    TIndexData record;
    ASSERT_TRUE(readOnly.readRecord(1, record));
    EXPECT_FALSE(SaveIndex(readOnly, record, false, &counters));
}

} // namespace
} // namespace tamzo::dataresults

namespace tamzo::dataresults {
namespace {


// A modified pair lying past 4 GiB of row text, written by hand into a
// sparse data file: the B version is read from its own record.
TEST(ReadRowValues, BothVersionsOfAModifiedRowPastFourGigabytes)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("large.Tmp"));
    const QString rowA = QStringLiteral("1\u0001Ann\u00FE"), rowB = QStringLiteral("1\u0001Bob\u00FD\u00FE");
    const qint64 startA = (qint64(1) << 32) - 4; // A ends past the 32-bit boundary
    const qint64 startB = startA + rowA.size() * 2;
    {
        QFile data(name);
        ASSERT_TRUE(data.open(QIODevice::WriteOnly));
        for (const auto &[start, row] : {std::pair{startA, rowA}, std::pair{startB, rowB}}) {
            ASSERT_TRUE(data.seek(2 + start));
            QByteArray bytes(row.size() * 2, Qt::Uninitialized);
            qToLittleEndian<char16_t>(row.utf16(), row.size(), bytes.data());
            ASSERT_EQ(data.write(bytes), bytes.size());
        }
        QFile index(indexFileNameOf(name));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        TDataHeader header;
        header.TotalRows = {0, 0, 0, 1, 1};
        header.Info[0] = 1;
        markInfoColumn(header.Info, 1);
        const DataHeaderBytes h = encodeDataHeader(header);
        index.write(reinterpret_cast<const char *>(h.data()), DataHeaderSize);
        for (std::uint32_t id : {0u, 1u}) {
            TIndexData r;
            r.ID = id;
            r.Start = id == 0 ? startA : startB;
            r.EndOfRec = std::uint32_t(r.Start + (id == 0 ? rowA : rowB).size() * 2);
            r.Status = 3 + int(id);
            r.Side = std::uint8_t(1 + id);
            const IndexDataBytes b = encodeIndexData(r);
            index.write(reinterpret_cast<const char *>(b.data()), IndexDataSize);
        }
    }
    DataFileReader reader;
    reader.open(name);
    const QStringList header = headerList({{"Id", "Id"}, {"Name", "Name"}});
    TIndexData a;
    ASSERT_TRUE(reader.readRecord(0, a));
    FieldList values;
    EXPECT_TRUE(readRowValues(reader, a, vmSideBySide, gridColumns(header, reader.header().Info, vmSideBySide), false,
                              values));
    EXPECT_EQ(texts(values), QStringList({"", "", "1", "Ann", "Bob*"}));
    EXPECT_TRUE(readRowValues(reader, a, vmStandard, gridColumns(header, reader.header().Info, vmStandard), false,
                              values));
    EXPECT_EQ(texts(values), QStringList({"", "", "", "1", "Ann"}));
}

} // namespace
} // namespace tamzo::dataresults

namespace tamzo::dataresults {
namespace {

using namespace fixtures;

TEST(MarkPage, TheDifferentPageIncludingRowsNeverShown)
{
    TableFiles files(mixedStatuses(3000, 5, false));
    DataFileReader reader;
    reader.open(files.name, DataFileReader::Access::ReadWrite);
    Counters counters;
    const auto pairs = std::count(files.statuses.begin(), files.statuses.end(), 3);
    counters.counts[3] = int(pairs);
    std::vector<std::int64_t> events;
    ASSERT_TRUE(markPage(reader, csDiff, false, &counters, [&](std::int64_t n) { events.push_back(n); }));
    EXPECT_EQ(counters.counts, (std::array<int, 4>{0, 10, 20, 0}));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), 1000);
    EXPECT_EQ(events.back(), std::int64_t(files.statuses.size()));
    DataFileReader again;
    again.open(files.name);
    for (std::size_t id = 0; id < files.statuses.size(); ++id) {
        TIndexData record;
        ASSERT_TRUE(again.readRecord(std::uint32_t(id), record));
        ASSERT_EQ(record.Selected, files.statuses[id] != 3 && files.statuses[id] != 4) << id;
    }
    // Checking again counts only what changes.
    ASSERT_TRUE(markPage(reader, csAll, true, &counters));
    EXPECT_EQ(counters.counts, (std::array<int, 4>{0, 10, 20, int(pairs)}));
}

TEST(TabCaptions, StoredAndUnstoredKinds)
{
    TabCounts counts;
    counts.AllRecords = "120";
    counts.Modified = "5";
    counts.Missing = "2";
    counts.Added = "0";
    counts.NewDiffCount = 3;
    counts.ModifiedCount = 5;
    counts.NewMissCount = counts.MissingCount = 2;
    EXPECT_EQ(tabCaptions({true, true, true, true}, counts),
              QStringLiteral("\"All Records   (120)\",\"Different   (3/5)\",\"Missing   (2)\",\"Additional   (0)\""));
    EXPECT_EQ(tabCaptions({false, false, true, false}, counts),
              QStringLiteral("\"All Records (Identical Data not Shown)\",\"Different - No Data Saved\","
                             "\"Missing - No Data Saved\",\"Additional   (0)\""));
}

} // namespace
} // namespace tamzo::dataresults
