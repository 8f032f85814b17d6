// The data file and index file of one table as the writer makes them and
// the reader reads them back: value texts, links, buffering, failures of
// either file, and the row parser with its failure texts.

#include "datafilereader.h"
#include "datafilewriter.h"
#include "valuetext.h"

#include "dataaccess/datatypes.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

namespace tamzo::rowcompare {
namespace {

using namespace tamzo::data;

// A device in memory whose writes can be counted and made to fail.
class TestDevice final : public QBuffer
{
public:
    // The device is open from the start because the writer receives it ready for use, and QBuffer
    // refuses reads and writes while it is closed.
    TestDevice() { open(QIODevice::ReadWrite); }
    // Called with the position and size of every write; true fails it.
    std::function<bool(qint64 position, qint64 size)> failWrite;
    // Counts attempts, including those that failWrite turns down. Tests compare it with an earlier
    // reading, so the writes made while setting up drop out.
    int writes = 0;

protected:
    // pos() is still the place where this write begins, since QIODevice moves it on after
    // writeData returns. A test can therefore fail one particular header or record by its
    // position. Returning -1 reports an error without changing the buffer.
    qint64 writeData(const char *data, qint64 size) override
    {
        ++writes;
        if (failWrite && failWrite(pos(), size))
            return -1;
        return QBuffer::writeData(data, size);
    }
};

// Builds the text unit by unit, so zeros and control units can stand beside ordinary characters. A
// length takes four units, one byte value in each, lowest first: 3 is 3, 0, 0, 0.
QString units(std::initializer_list<char16_t> list)
{
    QString s;
    for (char16_t u : list)
        s += QChar(u);
    return s;
}

FieldInfo field(int type, const char *name = "F", int precision = 255, int scale = 255)
{
    return FieldInfo{QLatin1String(name), type, precision, scale};
}

TEST(ValueText, TheFormsOfTheDataFile)
{
    // One object serves the whole table, so the checks after the loop show that no case recorded
    // an error.
    DataErrors errors;
    // 300 does not fit in one byte and so exercises the second length unit: 44 + 1 * 256 = 300,
    // written as 44, 1, 0, 0.
    const QString threeHundred(300, u'x');
    const struct
    {
        const char *name;
        // For doubles the name counts as well as the type: with the same precision and scale, the
        // column whose name contains xxfloatxx gives the short 0.1, while Rate gives 1.5 padded
        // with zeros.
        FieldInfo field;
        QVariant value;
        // A null is the single unit 0x0003, while an empty text is 0x0004 with length zero, so the
        // two stay distinct. Binary starts with 0x0002 and its length counts hexadecimal digits,
        // not bytes: two bytes give 4. A variant starts with 0x0005 and a type character; a
        // variant string then carries its own 0x0004 and length. The fixed-point and date texts
        // have no prefix, and midnight drops the time part.
        QString expected;
    } cases[] = {
        {"null of any type", field(adInteger), QVariant(), units({0x0003})},
        {"a typed null text", field(adVarChar), QVariant(QMetaType::fromType<QString>()), units({0x0003})},
        {"an empty text", field(adVarChar), QVariant(QString()), units({0x0004, 0, 0, 0, 0})},
        {"a typed null integer", field(adBigInt), QVariant(QMetaType::fromType<qlonglong>()), units({0x0003})},
        {"zero", field(adBigInt), QVariant(qlonglong(0)), units({0x0004, 1, 0, 0, 0}) + QStringLiteral("0")},
        {"a typed null date", field(adDBTimeStamp), QVariant(QMetaType::fromType<QDateTime>()), units({0x0003})},
        {"a varchar with its length", field(adVarChar), QVariant(QStringLiteral("a|b")),
         units({0x0004, 3, 0, 0, 0}) + QStringLiteral("a|b")},
        {"300 characters", field(adVarWChar), QVariant(threeHundred), units({0x0004, 44, 1, 0, 0}) + threeHundred},
        {"binary as digits", field(adVarBinary), QVariant(QByteArray::fromHex("0aff")),
         units({0x0002, 4, 0, 0, 0}) + QStringLiteral("0AFF")},
        {"an integer", field(adInteger), QVariant(42), units({0x0004, 2, 0, 0, 0}) + QStringLiteral("42")},
        {"a bit", field(adBoolean), QVariant(true), units({0x0004, 4, 0, 0, 0}) + QStringLiteral("True")},
        {"numeric as fixed point", field(adNumeric, "Amount", 18, 2), QVariant(QStringLiteral("12.5")),
         QStringLiteral("12.50")},
        {"a double of a float column", field(adDouble, "Ratexxfloatxx", 15, 255), QVariant(0.1),
         QStringLiteral("0.1")},
        {"a double", field(adDouble, "Rate", 15, 255), QVariant(1.5), QStringLiteral("1.500000000000000000")},
        {"money with four decimals", field(adCurrency, "Price", 19, 4), QVariant(QStringLiteral("12.34")),
         QStringLiteral("12.3400")},
        {"a date and time", field(adDBTimeStamp), QVariant(QDateTime(QDate(2010, 5, 1), QTime(13, 45, 0, 250), Qt::UTC)),
         QStringLiteral("5/1/2010 13:45:00.250")},
        {"midnight", field(adDBTimeStamp), QVariant(QDateTime(QDate(2010, 12, 31), QTime(0, 0), Qt::UTC)),
         QStringLiteral("12/31/2010")},
        {"an offset kept as the server wrote it", field(adDBTimeStampOffset),
         QVariant(QStringLiteral("2024-01-01 10:00:00.0000000 +05:00")),
         QStringLiteral("2024-01-01 10:00:00.0000000 +05:00")},
        {"a time as text", field(adDBTime2), QVariant(QStringLiteral("10:20:30.1234567")),
         QStringLiteral("10:20:30.1234567")},
        {"a variant string with its length", field(adVariant), QVariant(QStringLiteral("a\u0001b")),
         units({0x0005, u'7', 0x0004, 3, 0, 0, 0}) + QStringLiteral("a\u0001b")},
        {"a variant integer", field(adVariant), QVariant(42), units({0x0005, u'0'}) + QStringLiteral("42")},
        {"a variant 64-bit integer", field(adVariant), QVariant(qlonglong(42)),
         units({0x0005, u'2'}) + QStringLiteral("42")},
        {"a variant boolean", field(adVariant), QVariant(false), units({0x0005, u'8'}) + QStringLiteral("False")},
        {"a variant byte array", field(adVariant), QVariant(QByteArray::fromHex("01ab")),
         units({0x0005, u'9'}) + QStringLiteral("0x01AB")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(storedValueText(c.field, c.value, errors), c.expected) << c.name;
    EXPECT_FALSE(errors.HasDataError);
    EXPECT_EQ(errors.DataErrorMessage, QStringLiteral("No Data Error"));
}

TEST(ValueText, ConversionFailuresAreRecorded)
{
    DataErrors errors;
    EXPECT_EQ(storedValueText(field(adDBTimeStamp), QVariant(QStringLiteral("yesterday")), errors),
              QStringLiteral("#Err"));
    EXPECT_TRUE(errors.HasDataError);
    EXPECT_TRUE(errors.DataErrorMessage.startsWith(QStringLiteral("Date: "))) << errors.DataErrorMessage.toStdString();

    // Without the reset the message would still hold the date failure, and the check for the
    // Double prefix below would not test the new one.
    errors.reset();
    EXPECT_EQ(storedValueText(field(adNumeric, "Amount", 18, 2), QVariant(QStringLiteral("n/a")), errors),
              QStringLiteral("#Err"));
    // The error is deliberately left in place here, because the money case that follows needs a
    // message already recorded.
    EXPECT_TRUE(errors.DataErrorMessage.startsWith(QStringLiteral("Double: ")));

    // Money falls back to its text; with a data error already recorded the
    // value is added to the message.
    EXPECT_EQ(storedValueText(field(adCurrency, "Price", 19, 4), QVariant(QStringLiteral("n/a")), errors),
              QStringLiteral("n/a"));
    EXPECT_TRUE(errors.DataErrorMessage.endsWith(QStringLiteral(" >> n/a")));
}

TEST(ValueText, AValueThatCannotBeReadMarksTheRow)
{
    // Each readable column yields its own index as its value, so the expected row shows which
    // column a text came from: 0 for Id and 2 for Extra.
    class FailingValues final : public FieldValues
    {
    public:
        QVariant value(int Field) const override
        {
            if (Field == 1)
                throw std::runtime_error("the driver lost the row");
            return QVariant(Field);
        }
    };
    const std::vector<FieldInfo> fields{field(adInteger, "Id"), field(adInteger, "Qty"), field(adInteger, "Extra")};
    DataErrors errors;
    ModifiedColumns marks;
    // Marks the column after the failing one, which shows that the failure does not stop the row:
    // Extra is still read and still gets its mark.
    marks.add(2);
    bool failed = false;
    const QString row = storedRowText(fields, FailingValues(), &marks, errors, failed);
    EXPECT_TRUE(failed);
    // Fields are parted by 0x0001, a modified field is followed by 0x00FD, and 0x00FE ends the
    // row. The error text stands in the place of Qty without a length prefix, so the later columns
    // keep their positions.
    EXPECT_EQ(row, units({0x0004, 1, 0, 0, 0}) + QStringLiteral("0") + QChar(0x0001) +
                       QStringLiteral("<Data Read Error>") + QChar(0x0001) + units({0x0004, 1, 0, 0, 0}) +
                       QStringLiteral("2") + QChar(0x00FD) + QChar(0x00FE));
    EXPECT_TRUE(errors.HasDataError);
    EXPECT_EQ(errors.DataErrorMessage, QStringLiteral("Column Qty: the driver lost the row"));
}

// ---- the writer -----------------------------------------------------------------------

struct Files
{
    // The writer owns both devices; these pointers only let a test look into them and are valid no
    // longer than the writer keeps the devices. They must be declared before the writer, because
    // its initializer uses them and members are initialized in declaration order.
    TestDevice *data = new TestDevice;
    TestDevice *index = new TestDevice;
    std::unique_ptr<DataFileWriter> writer{
        new DataFileWriter(std::unique_ptr<QIODevice>(data), std::unique_ptr<QIODevice>(index))};

    // Reads the bytes that have reached the index device, so records still in the writer's buffer
    // are not visible. Tests call writeHeader first, which writes the buffered records out. The
    // check is an EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    TIndexData record(std::uint32_t row) const
    {
        TIndexData r;
        EXPECT_TRUE(decodeIndexData(index->data().mid(indexRecordPosition(row), IndexDataSize), r)) << row;
        return r;
    }
};

// The end unit is part of the stored row and counts in its size: three characters make four units,
// or 8 bytes.
QString rowOf(const QString &text)
{
    return text + QChar(0x00FE);
}

QString rowOf(const char16_t *text)
{
    return rowOf(QString::fromUtf16(text));
}

TEST(DataFileWriter, LinksOfThePartsExample)
{
    Files f;
    f.writer->writeByteOrderMark();
    f.writer->writeHeader(TDataHeader{});
    // Row numbers are the positions in this list: rows 1 and 3 form the missing chain, and rows 4
    // and 5 are the two halves of one modified pair.
    const int statuses[] = {0, 1, 0, 1, 3, 4};
    for (int s : statuses)
        f.writer->appendRow(rowOf(u"row"), s, std::uint8_t(s == 0 ? 0 : (s == 4 ? 2 : 1)));
    // The second call writes out the buffered records and puts the final header at the front of
    // the index. The checks below depend on it.
    f.writer->writeHeader(TDataHeader{});

    // Zero stands for no earlier missing row. Row 0 has that same number, so a link of zero has to
    // be read with its direction and position in mind.
    EXPECT_EQ(f.record(1).Prev_Miss, 0u);
    EXPECT_EQ(f.record(3).Prev_Miss, 1u);
    EXPECT_EQ(f.record(1).Next_Miss, 3u);
    EXPECT_EQ(f.record(0).Next_Miss, 1u) << "record 0 leads to the first missing row";
    EXPECT_EQ(f.record(2).Next_Miss, 1u) << "an identical row names the last missing row before it";
    EXPECT_EQ(f.record(4).Next_Diff, 5u);
    EXPECT_EQ(f.record(5).Prev_Diff, 4u);
    EXPECT_EQ(f.record(0).Next_Diff, 4u);

    const QByteArray mark = f.data->data().left(2);
    EXPECT_EQ(mark, QByteArray("\xFF\xFE", 2));
    const TIndexData second = f.record(1);
    EXPECT_EQ(second.Start, 8) << "after the first row's 8 bytes, the mark not counted";
    // The second row covers bytes 8 to 16, with the end exclusive. In the file it begins at 2 + 8,
    // after the two bytes of the mark.
    EXPECT_EQ(second.EndOfRec, 16u);
    EXPECT_TRUE(second.Selected);
    EXPECT_EQ(second.ID, 1u);

    TDataHeader header;
    ASSERT_TRUE(decodeDataHeader(f.index->data(), header));
    // The header passed in was a default one, so these first rows come from the writer itself. The
    // order is missing, added, modified; there is no added row here, hence NoDiffRow in the
    // middle.
    EXPECT_EQ(header.FirstDiff, (std::array<std::uint32_t, 3>{1, NoDiffRow, 4}));
}

TEST(DataFileWriter, ChainsWalkEveryCategoryInOrderAcrossFlushedRecords)
{
    Files f;
    f.writer->writeByteOrderMark();
    // More rows than the index buffer holds, so that links reach records
    // already written.
    const int rows = int(DataFileWriter::IndexBufferRecords) * 2 + 100;
    std::vector<std::vector<std::uint32_t>> expected(3);
    std::uint32_t row = 0;
    for (int i = 0; i < rows; ++i) {
        // Missing rows rarely, added rows in bursts, modified pairs often.
        int status = 0;
        // The order of the tests decides overlaps. Turn 5 is missing, turns 150 to 199 are a burst
        // of added rows because 150 / 50 is 3, and turn 0 falls through to the modified pair.
        if (i % 997 == 5)
            status = 1;
        else if ((i / 50) % 7 == 3)
            status = 2;
        else if (i % 3 == 0)
            status = 3;
        if (status == 1)
            expected[0].push_back(row);
        if (status == 2)
            expected[1].push_back(row);
        f.writer->appendRow(rowOf(u"v"), status, 1);
        ++row;
        if (status == 3) {
            // The row number has already moved on, so row - 1 is the first half of the pair and
            // row is the second, which is appended just below.
            expected[2].push_back(row - 1);
            expected[2].push_back(row);
            f.writer->appendRow(rowOf(u"w"), 4, 2);
            ++row;
        }
    }
    f.writer->writeHeader(TDataHeader{});
    TDataHeader header;
    ASSERT_TRUE(decodeDataHeader(f.index->data(), header));
    for (int chain = 0; chain < 3; ++chain) {
        std::vector<std::uint32_t> walked;
        // The first row is taken from the header as it stands, since row 0 can be the head of a
        // chain. Here it is for the modified rows: turn 0 makes rows 0 and 1 a pair.
        std::uint32_t at = header.FirstDiff[std::size_t(chain)];
        // The size limit lets the walk go one row beyond the expected count. Links that form a
        // circle then end in a failed comparison instead of an endless loop.
        while (at != NoDiffRow && walked.size() <= expected[std::size_t(chain)].size()) {
            walked.push_back(at);
            const TIndexData r = f.record(at);
            const std::uint32_t next = chain == 0 ? r.Next_Miss : (chain == 1 ? r.Next_Add : r.Next_Diff);
            // A next link of zero means the chain ends, because no row can come before row 0. It
            // is turned into NoDiffRow so that the loop has one end condition.
            at = next == 0 ? NoDiffRow : next;
        }
        EXPECT_EQ(walked, expected[std::size_t(chain)]) << "chain " << chain;
        // And backwards.
        for (std::size_t k = 1; k < walked.size(); ++k) {
            // Starts at the second row of the chain, as each backward link is compared with the
            // row walked just before it.
            const TIndexData r = f.record(walked[k]);
            const std::uint32_t prev = chain == 0 ? r.Prev_Miss : (chain == 1 ? r.Prev_Add : r.Prev_Diff);
            EXPECT_EQ(prev, walked[k - 1]) << "chain " << chain << " row " << walked[k];
        }
    }
}

TEST(DataFileWriter, RowsCostNoFileOperationUntilABufferFills)
{
    Files f;
    f.writer->writeByteOrderMark();
    f.writer->writeHeader(TDataHeader{});
    // The counts are taken after the mark and the first header, so that only writes caused by
    // appending rows can change them.
    const int dataWrites = f.data->writes;
    const int indexWrites = f.index->writes;
    for (int i = 0; i < 1000; ++i)
        f.writer->appendRow(rowOf(u"value"), i % 4 == 0 ? 0 : 1 + i % 3, 1);
    EXPECT_EQ(f.data->writes, dataWrites);
    EXPECT_EQ(f.index->writes, indexWrites) << "links to buffered records are set in the buffer";
    f.writer->writeHeader(TDataHeader{});
    EXPECT_EQ(f.index->writes, indexWrites + 2); // the records, then the header
    // The position of record 1000 is the end of record 999, so the index holds exactly the 1000
    // records after its header, with nothing behind them.
    EXPECT_EQ(f.index->data().size(), indexRecordPosition(1000));
    // Each row is five characters and the end unit, 6 units or 12 bytes; the 2 is the byte order
    // mark.
    EXPECT_EQ(f.data->data().size(), 2 + 1000 * 12);
}

TEST(DataFileWriter, FailuresOfEitherFileReachTheCaller)
{
    {
        Files f;
        f.writer->writeByteOrderMark();
        f.writer->appendRow(rowOf(u"a"), 0, 0);
        // Set after appendRow, which only buffers the row. The failure therefore shows up in
        // writeHeader, when the buffer is written out.
        f.data->failWrite = [](qint64, qint64) { return true; };
        EXPECT_THROW(f.writer->writeHeader(TDataHeader{}), DataFileError) << "the buffered row cannot be written";
    }
    {
        Files f;
        f.writer->writeByteOrderMark();
        // Position 0 of the index is where the header goes, so this fails the header alone. The
        // exception is caught by hand because its shortWrite value is checked too.
        f.index->failWrite = [](qint64 position, qint64) { return position == 0; };
        try {
            f.writer->writeHeader(TDataHeader{});
            ADD_FAILURE() << "no error";
        } catch (const DataFileError &e) {
            EXPECT_TRUE(e.shortWrite());
        }
    }
    {
        // A link to a record already in the file.
        Files f;
        f.writer->writeByteOrderMark();
        f.writer->appendRow(rowOf(u"a"), 1, 1);
        // With the missing row before it, this makes one row more than the index buffer holds,
        // which forces the first records out to the file.
        for (int i = 0; i < DataFileWriter::IndexBufferRecords; ++i)
            f.writer->appendRow(rowOf(u"b"), 0, 0);
        ASSERT_GT(f.index->data().size(), 0) << "the first records are written";
        // Fails only a write at the start of record 0. The next missing row has to set Next_Miss
        // in that record, which now means writing to the file instead of changing the buffer.
        f.index->failWrite = [](qint64 position, qint64) { return position == indexRecordPosition(0); };
        EXPECT_THROW(f.writer->appendRow(rowOf(u"c"), 1, 1), DataFileError);
    }
    {
        Files f;
        f.index->failWrite = [](qint64, qint64) { return true; };
        f.writer->writeByteOrderMark();
        f.writer->appendRow(rowOf(u"a"), 0, 0);
        // A caller that appends rows and then closes, with no further header, must still learn
        // that the buffered records could not be written.
        EXPECT_THROW(f.writer->close(), DataFileError);
    }
}

// ---- the reader -----------------------------------------------------------------------

TEST(DataFileReader, RecordsOfAModeFromARowOnAndTheirTexts)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("_Tamzo7_dbo.Orders.Tmp"));
    {
        // Real files are needed here because the reader opens them by name. The writer is closed
        // and destroyed at the end of this block, before the reader starts.
        auto data = std::make_unique<QFile>(name);
        auto index = std::make_unique<QFile>(indexFileNameOf(name));
        ASSERT_TRUE(data->open(QIODevice::ReadWrite | QIODevice::Truncate));
        ASSERT_TRUE(index->open(QIODevice::ReadWrite | QIODevice::Truncate));
        DataFileWriter writer(std::move(data), std::move(index));
        writer.writeByteOrderMark();
        const int statuses[] = {0, 1, 2, 3, 4, 1};
        for (int i = 0; i < 6; ++i)
            writer.appendRow(rowOf(QStringLiteral("r%1").arg(i)), statuses[i], 1);
        TDataHeader header;
        // The counts are indexed by status and match the list above: one row each of 0, 2, 3 and
        // 4, and two of status 1.
        header.TotalRows = {1, 2, 1, 1, 1};
        writer.writeHeader(header);
        writer.close();
    }
    DataFileReader reader;
    reader.open(name);
    EXPECT_EQ(reader.header().TotalRows[1], 2);
    std::int64_t row = 0;
    TIndexData record;
    // The row argument is both the place to start and the place to go on from. The search from 0
    // finds row 1 and leaves 2, so the same call repeated finds row 5 and then the end.
    EXPECT_EQ(reader.nextRecord(statusesOf(csMissing), 6, row, record), DataFileReader::Next::Found);
    EXPECT_EQ(record.ID, 1u);
    EXPECT_EQ(row, 2);
    QString text;
    ASSERT_TRUE(reader.rowText(record, text));
    EXPECT_EQ(text, rowOf(u"r1"));
    EXPECT_EQ(reader.nextRecord(statusesOf(csMissing), 6, row, record), DataFileReader::Next::Found);
    EXPECT_EQ(record.ID, 5u);
    EXPECT_EQ(reader.nextRecord(statusesOf(csMissing), 6, row, record), DataFileReader::Next::End);
    // Fewer rows than the records: the rest is not read.
    row = 0;
    // With a limit of 1 only row 0 may be looked at. It is identical, so the result is End
    // although row 1 would match.
    EXPECT_EQ(reader.nextRecord(statusesOf(csMissing), 1, row, record), DataFileReader::Next::End);

    // A record pointing past the data file.
    record.EndOfRec += 100;
    EXPECT_FALSE(reader.rowText(record, text));
    // Counted from behind the mark, -2 would lead to the start of the file, where the mark stands.
    // A negative start yields no text.
    record.Start = -2;
    EXPECT_FALSE(reader.rowText(record, text));

    // The reader still has the first table open at this point. A failed open leaves it closed, not
    // on the earlier files.
    EXPECT_THROW(reader.open(dir.filePath(QStringLiteral("missing.Tmp"))), DataFileError);
    EXPECT_FALSE(reader.isOpen());
}

TEST(DataFileReader, ARowBeyondFourGigabytesByThe32BitLength)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("large.Tmp"));
    const qint64 start = (qint64(1) << 32) + 8; // rows before it: over 4 GB
    const QString row = rowOf(u"far");
    {
        QFile data(name);
        ASSERT_TRUE(data.open(QIODevice::WriteOnly));
        // Start leaves out the two bytes of the mark, so the file position is 2 higher. Seeking
        // past the end and writing there gives a file of over 4 GB without writing the bytes
        // before the row.
        ASSERT_TRUE(data.seek(2 + start)); // the file stays sparse
        QByteArray bytes(row.size() * 2, Qt::Uninitialized);
        // The data file holds its units in little-endian order, so the bytes are converted
        // explicitly instead of copied from memory, which would depend on the machine.
        qToLittleEndian<char16_t>(row.utf16(), row.size(), bytes.data());
        ASSERT_EQ(data.write(bytes), bytes.size());
        QFile index(indexFileNameOf(name));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        // The index holds a header and no records. That is enough to open the pair, and the record
        // for rowText is filled in by hand below.
        const DataHeaderBytes header = encodeDataHeader(TDataHeader{});
        index.write(reinterpret_cast<const char *>(header.data()), DataHeaderSize);
    }
    DataFileReader reader;
    reader.open(name);
    TIndexData record;
    record.Start = start;
    // The row takes 8 bytes, so its end is 2^32 + 16 and is stored as 16. The low 32 bits of Start
    // are 8, and 16 - 8 still gives the length of 8, although the stored end is smaller than
    // Start.
    record.EndOfRec = std::uint32_t(start + row.size() * 2); // the low 32 bits only
    QString text;
    ASSERT_TRUE(reader.rowText(record, text));
    EXPECT_EQ(text, row);
}

TEST(StatusesOf, EveryMode)
{
    const struct
    {
        int mode;
        // Bit s stands for status s: csMissing is 1 << 1, and csDiff is bits 3 and 4, both halves
        // of a modified pair. The unknown modes 9 and -1 give no bits and so select no rows.
        std::uint32_t statuses;
    } cases[] = {{csAll, 0x1F},         {csSource, 0x1F},     {csDiff, 0x18},       {csMissing, 0x02},
                 {csAdded, 0x04},       {csEqual, 0x01},      {csSourceOnly, 0x1F}, {csSourceDiff, 0x08},
                 {csTargetDiff, 0x10},  {9, 0},               {-1, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(statusesOf(c.mode), c.statuses) << c.mode;
}

// ---- the parser -----------------------------------------------------------------------

TEST(ParseStoredRow, ValuesMarksAndTags)
{
    // The first and fifth values contain the separator, mark or end units themselves. Their
    // lengths must carry the parser past these, or the row would split in the wrong places. The
    // text after 0x00FE shows that parsing stops at the end unit.
    const QString row = units({0x0004, 3, 0, 0, 0}) + QStringLiteral("a\u0001\u00FE") + QChar(0x00FD) +
                        QChar(0x0001) + QChar(0x0003) + QChar(0x0001) + units({0x0002, 4, 0, 0, 0}) +
                        QStringLiteral("0AFF") + QChar(0x0001) + QStringLiteral("12.50") + QChar(0x0001) +
                        units({0x0005, u'7', 0x0004, 2, 0, 0, 0}) + QStringLiteral("\u00FD\u0001") + QChar(0x0001) +
                        units({0x0005, u'0'}) + QStringLiteral("42") + QChar(0x0001) + QChar(0x00FD) +
                        QChar(0x00FE) + QStringLiteral("ignored");
    QStringList failures;
    const std::vector<StoredField> fields = parseStoredRow(row, failures);
    EXPECT_TRUE(failures.isEmpty());
    ASSERT_EQ(fields.size(), 7u);
    EXPECT_EQ(fields[0].Value, QStringLiteral("a\u0001\u00FE"));
    EXPECT_EQ(fields[0].DataLength, 3);
    EXPECT_TRUE(fields[0].Modified);
    EXPECT_TRUE(fields[1].IsNull);
    EXPECT_EQ(fields[1].Value, QString());
    EXPECT_EQ(fields[2].Value, QStringLiteral("0x0AFF"));
    // The length is that of the stored digits; the 0x put in front of the value is not counted.
    EXPECT_EQ(fields[2].DataLength, 4);
    EXPECT_EQ(fields[3].Value, QStringLiteral("12.50"));
    // A field without a length prefix runs to the next separator or mark and reports a length of
    // 0, not its 5 characters.
    EXPECT_EQ(fields[3].DataLength, 0);
    EXPECT_FALSE(fields[3].Modified);
    // The variant keeps its 0x0005 and type character in the value, while the inner 0x0004 and the
    // four length units are taken out.
    EXPECT_EQ(fields[4].Value, units({0x0005, u'7'}) + QStringLiteral("\u00FD\u0001"));
    EXPECT_EQ(fields[4].DataLength, 2);
    // The 0x00FD in this field lies within its length of 2, so it is part of the value and not a
    // mark.
    EXPECT_FALSE(fields[4].Modified);
    EXPECT_EQ(fields[5].Value, units({0x0005, u'0'}) + QStringLiteral("42"));
    EXPECT_EQ(fields[6].Value, QString());
    // The last field has no text at all, just the mark, and still counts as a field.
    EXPECT_TRUE(fields[6].Modified);
}

TEST(ParseStoredRow, LengthValuesThatCannotBeLoaded)
{
    const struct
    {
        const char *name;
        QString row;
        const char *failure;
        std::size_t fields;
        // In the first case two of the four length units are missing. In the second, 10 units are
        // announced and 2 follow. In the third the length is right but the text is no hexadecimal,
        // so parsing can go on with the next field.
        std::size_t failed; // the field left empty
    } cases[] = {
        {"the length is cut off", QStringLiteral("x") + QChar(0x0001) + units({0x0004, 3, 0}),
         "Binary Data Store Failed##The size of the binary object cannot be calculated with the most likely cause a "
         "local storage corruption. Re-run the data compare.|",
         2, 1},
        {"fewer units than the length", units({0x0002, 10, 0, 0, 0}) + QStringLiteral("0A"),
         "Binary Data Load Failure##A binary data column cannot be loaded from local storage. This may indicate a "
         "local store corruption or the data exceeds your resource limits. | Bin Size:10 ",
         1, 0},
        {"no hexadecimal digits", units({0x0002, 2, 0, 0, 0}) + QStringLiteral("zz") + QChar(0x0001) +
                                      QStringLiteral("next"),
         "Binary Data Conversion Failure##A binary data column cannot be loaded from local storage. This may "
         "indicate a local store corruption or the data exceeds your resource limits. | Bin Size:2 ",
         2, 0},
    };
    for (const auto &c : cases) {
        QStringList failures;
        const std::vector<StoredField> fields = parseStoredRow(c.row, failures);
        ASSERT_EQ(failures.size(), 1) << c.name;
        // Only the start of the message is compared, so text after it may vary.
        EXPECT_TRUE(failures[0].startsWith(QLatin1String(c.failure))) << c.name << ": " << failures[0].toStdString();
        ASSERT_EQ(fields.size(), c.fields) << c.name;
        EXPECT_EQ(fields[c.failed].Value, QString()) << c.name;
        // Only the third case has a field after the failed one, which must come out intact. In the
        // other two the failed field is the last, so it is empty.
        EXPECT_EQ(fields.back().Value, c.fields == 2 && c.failed == 0 ? QStringLiteral("next") : QString()) << c.name;
    }
}

} // namespace
} // namespace tamzo::rowcompare
