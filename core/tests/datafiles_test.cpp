// The stored form of the data comparison index records against hand-made
// byte images, the column and row arithmetic, the index file's name and
// the one date form of the data files.

#include "datafiles.h"
#include "project/datetimeformat.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <limits>

#include <gtest/gtest.h>

using namespace tamzo;

namespace {

// A byte takes two hex digits, so zeros(125) is a string of 250 characters.
QString zeros(int bytes) { return QString(2 * bytes, QLatin1Char('0')); }

// toHex writes small letters; the hand-made images use capitals, hence the conversion before the
// texts are compared.
template <std::size_t N>
QString hexOf(const std::array<std::uint8_t, N> &bytes)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes.data()), N).toHex().toUpper());
}

// A header with a distinct value in every field.
TDataHeader sampleHeader()
{
    TDataHeader h;
    // The first value has eight different bytes, so any wrong byte order shows. The fourth fills
    // both halves of the 64 bits, which a count cut to 32 bits would not survive.
    h.TotalRows = {0x0807060504030201LL, 0x10, 0x20, 0x7FFFFFFF00000030LL, 0x30};
    h.FirstDiff = {NoDiffRow, 5, 0x12345678};
    // The state byte is set separately, since marking a column leaves it alone.
    h.Info[0] = 1;
    markInfoColumn(h.Info, 0);    // byte 1, value 1
    markInfoColumn(h.Info, 9);    // byte 2, value 2
    markInfoColumn(h.Info, 1023); // byte 128, value 128
    return h;
}

// The same header written out field by field at its offsets.
const QString sampleHeaderHex =
    // 0: TotalRows[0..4], little-endian signed 64-bit
    QStringLiteral("0102030405060708") + QStringLiteral("1000000000000000") + QStringLiteral("2000000000000000") +
    QStringLiteral("30000000FFFFFF7F") + QStringLiteral("3000000000000000") +
    // 40: FirstDiff[0..2], unsigned 32-bit
    QStringLiteral("FFFFFFFF") + QStringLiteral("05000000") + QStringLiteral("78563412") +
    // 52: Info: state byte, bitmap bytes 1..128
    QStringLiteral("01") + QStringLiteral("0102") + zeros(125) + QStringLiteral("80") +
    // 181: padding
    QStringLiteral("000000");

// Like the header sample, gives the fields values that tell them apart. Start needs more than 32
// bits, and EndOfRec and one link have the top bit set, so a field of the wrong width or
// signedness stands out.
TIndexData sampleRecord()
{
    TIndexData r;
    r.ID = 0x01020304;
    r.Start = 0x0000000100000010LL;
    r.Status = 4;
    r.EndOfRec = 0xAABBCCDD;
    r.Side = 2;
    r.Selected = true;
    r.Next_Diff = 5;
    r.Next_Miss = 6;
    r.Next_Add = 7;
    r.Prev_Diff = 0xFFFFFFFF;
    r.Prev_Miss = 8;
    r.Prev_Add = 0x00010000;
    return r;
}

// The pieces join into one string of 112 digits for 56 bytes. The padding after ID brings the
// 64-bit Start to offset 8, and the padding at the end rounds 52 up to 56, a multiple of 8, so
// Start stays aligned in every following record.
const QString sampleRecordHex = QString::fromLatin1("04030201" // 0: ID
                                "00000000" // 4: padding
                                "1000000001000000" // 8: Start
                                "04000000" // 16: Status
                                "DDCCBBAA" // 20: EndOfRec
                                "02"       // 24: Side
                                "01"       // 25: Selected
                                "0000"     // 26: padding
                                "05000000" // 28: Next_Diff
                                "06000000" // 32: Next_Miss
                                "07000000" // 36: Next_Add
                                "FFFFFFFF" // 40: Prev_Diff
                                "08000000" // 44: Prev_Miss
                                "00000100" // 48: Prev_Add
                                "00000000"); // 52: padding

// Compares field by field, which leaves padding out and lets a failure name the field.
void expectSameRecord(const TIndexData &a, const TIndexData &b)
{
    EXPECT_EQ(a.ID, b.ID);
    EXPECT_EQ(a.Start, b.Start);
    EXPECT_EQ(a.Status, b.Status);
    EXPECT_EQ(a.EndOfRec, b.EndOfRec);
    EXPECT_EQ(a.Side, b.Side);
    EXPECT_EQ(a.Selected, b.Selected);
    EXPECT_EQ(a.Next_Diff, b.Next_Diff);
    EXPECT_EQ(a.Next_Miss, b.Next_Miss);
    EXPECT_EQ(a.Next_Add, b.Next_Add);
    EXPECT_EQ(a.Prev_Diff, b.Prev_Diff);
    EXPECT_EQ(a.Prev_Miss, b.Prev_Miss);
    EXPECT_EQ(a.Prev_Add, b.Prev_Add);
}

} // namespace

// Checks the length of the hand-made image first, so a slip in the image itself is not taken for
// an encoding error. The fields need 40 + 12 + 129 = 181 bytes, and three bytes of padding make
// 184.
TEST(DataFiles, HeaderIsWrittenAtItsOffsets)
{
    ASSERT_EQ(sampleHeaderHex.size(), 2 * DataHeaderSize);
    EXPECT_EQ(hexOf(encodeDataHeader(sampleHeader())).toStdString(), sampleHeaderHex.toStdString());
}

// Decodes the hand-made image and not the encoder's output, where the same mistake on both sides
// would cancel out.
TEST(DataFiles, HeaderReadsBack)
{
    const QByteArray bytes = QByteArray::fromHex(sampleHeaderHex.toLatin1());
    TDataHeader h;
    ASSERT_TRUE(decodeDataHeader(bytes, h));
    const TDataHeader expected = sampleHeader();
    EXPECT_EQ(h.TotalRows, expected.TotalRows);
    EXPECT_EQ(h.FirstDiff, expected.FirstDiff);
    EXPECT_EQ(h.Info, expected.Info);
    // One byte short of a full header must be refused.
    EXPECT_FALSE(decodeDataHeader(bytes.left(DataHeaderSize - 1), h));
}

TEST(DataFiles, HeaderWithoutDifferencesHasNoFirstRows)
{
    const QString hex = hexOf(encodeDataHeader(TDataHeader()));
    // Positions count hex digits, two to a byte: FirstDiff at byte 40 starts at digit 80, and its
    // 12 bytes take 24 digits.
    EXPECT_EQ(hex.mid(80, 24), QStringLiteral("FFFFFFFFFFFFFFFFFFFFFFFF"));
    EXPECT_EQ(hex.mid(104, 2), QStringLiteral("00")); // state byte of Info
}

TEST(DataFiles, IndexRecordIsWrittenAtItsOffsets)
{
    ASSERT_EQ(sampleRecordHex.size(), 2 * IndexDataSize);
    EXPECT_EQ(hexOf(encodeIndexData(sampleRecord())).toStdString(), sampleRecordHex.toStdString());
}

TEST(DataFiles, IndexRecordReadsBackIgnoringPadding)
{
    QByteArray bytes = QByteArray::fromHex(sampleRecordHex.toLatin1());
    TIndexData r;
    ASSERT_TRUE(decodeIndexData(bytes, r));
    expectSameRecord(r, sampleRecord());

    // Padding is ignored and any non-zero Selected byte is true.
    bytes[4] = char(0xEE);
    bytes[26] = char(0xEE);
    bytes[27] = char(0xEE);
    bytes[52] = char(0xEE);
    // Offset 25 is Selected; 5 must read as true just as 1 does.
    bytes[25] = char(0x05);
    ASSERT_TRUE(decodeIndexData(bytes, r));
    expectSameRecord(r, sampleRecord());

    // A negative status keeps its sign.
    bytes.replace(16, 4, QByteArray::fromHex("FEFFFFFF"));
    // FE FF FF FF is 0xFFFFFFFE with the low byte first, which is -2 as a signed 32-bit number.
    ASSERT_TRUE(decodeIndexData(bytes, r));
    EXPECT_EQ(r.Status, -2);

    EXPECT_FALSE(decodeIndexData(bytes.left(IndexDataSize - 1), r));
}

// Records follow the 184-byte header at 56 bytes each, so row 3 starts at 352. The highest row
// number gives 240518168704, so the multiplication has to be done in 64 bits.
TEST(DataFiles, RowRecordPositions)
{
    EXPECT_EQ(indexRecordPosition(0), 184);
    EXPECT_EQ(indexRecordPosition(3), 184 + 3 * 56);
    EXPECT_EQ(indexRecordPosition(0xFFFFFFFFu), 184 + 56LL * 0xFFFFFFFFLL);
}

// Byte 0 holds the state, so the bitmap starts at byte 1: column 9 lies in byte 9 / 8 + 1 = 2 and
// has bit 2, the second lowest. For negative columns the expected bytes are those of a division
// that rounds toward zero: -9 / 8 is -1, which gives byte 0.
TEST(DataFiles, ColumnBytesAndBits)
{
    struct Row
    {
        int column;
        int pos;
        int bit;
    };
    const Row rows[] = {
        {0, 1, 1}, {1, 1, 2}, {7, 1, 128}, {8, 2, 1}, {9, 2, 2}, {15, 2, 128}, {1023, 128, 128},
        // A negative column has no bit: 1.
        {-1, 1, 1}, {-9, 0, 1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.column);
        EXPECT_EQ(CalcColPos(r.column), r.pos);
        EXPECT_EQ(CalcColDiffPos(r.column), r.bit);
    }
}

// Marking and testing must both respect the range 0 to 1023. By the plain arithmetic, column 1024
// would fall on byte 129, behind the array, and column -1 on the bit of column 0.
TEST(DataFiles, ColumnFlagsCountOnlyWithTheStateByte)
{
    TInfoArr info{};
    markInfoColumn(info, 9);
    markInfoColumn(info, 1024); // beyond the last column: not marked
    markInfoColumn(info, -1);
    EXPECT_EQ(info[2], 2);
    // Exactly one non-zero byte proves that the two columns out of range left no mark, and that
    // marking did not touch the state byte.
    EXPECT_EQ(std::count_if(info.begin(), info.end(), [](std::uint8_t b) { return b != 0; }), 1);
    EXPECT_FALSE(infoColumnDiffers(info, 9)); // state byte still 0
    info[0] = 1;
    EXPECT_TRUE(infoColumnDiffers(info, 9));
    EXPECT_FALSE(infoColumnDiffers(info, 8));
    EXPECT_FALSE(infoColumnDiffers(info, 1024));
}

TEST(DataFiles, TotalRowsByStyle)
{
    TDataHeader h;
    // Each count has its own decimal place, so a sum shows which counts went into it: 4321 is 1 +
    // 20 + 300 + 4000, and csDiff is the two counts of 4000.
    h.TotalRows = {1, 20, 300, 4000, 4000}; // a modified row counts in [3] and [4]
    struct Row
    {
        int style;
        std::int64_t expected;
    };
    const Row rows[] = {
        {csAll, 8321},     {csSource, 4321},    {csDiff, 8000},     {csMissing, 20},
        {csAdded, 300},    {csEqual, 1},        {csSourceOnly, 4000}, {csSourceDiff, 4000},
        {csTargetDiff, 4000}, {9, 0},           {255, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.style);
        // The styles 9 and 255 name no enumerator, but the enumeration has a fixed one-byte base,
        // so the cast is well defined. Such a style must give 0.
        EXPECT_EQ(TotalRows(h, TCalcStyle(r.style)), r.expected);
    }

    // Adding 1 to the largest value would overflow. The sum then has to come out as 0 and not as a
    // wrapped number, while a single count at the limit is still returned unchanged.
    h.TotalRows = {std::numeric_limits<std::int64_t>::max(), 1, 0, 0, 0};
    EXPECT_EQ(TotalRows(h, csAll), 0);
    EXPECT_EQ(TotalRows(h, csEqual), std::numeric_limits<std::int64_t>::max());
}

// Only the last extension is exchanged, so the dot in dbo.Orders survives. A name without an
// extension gets one appended, and a dot in the directory part does not count.
TEST(DataFiles, IndexFileNames)
{
    EXPECT_EQ(indexFileNameOf(QStringLiteral("/tmp/_Tamzo7_dbo.Orders.Tmp")),
              QStringLiteral("/tmp/_Tamzo7_dbo.Orders.dex"));
    EXPECT_EQ(indexFileNameOf(QStringLiteral("/tmp.d/data")), QStringLiteral("/tmp.d/data.dex"));
}

TEST(DataFiles, OneDateFormWhateverTheLocale)
{
    const struct
    {
        QDateTime when;
        const char *text;
    } rows[] = {
        {QDateTime(QDate(2010, 3, 7), QTime(14, 5, 9, 250), Qt::UTC), "3/7/2010 14:05:09.250"},
        {QDateTime(QDate(1999, 12, 31), QTime(0, 0), Qt::UTC), "12/31/1999"},
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0, 1), Qt::UTC), "1/1/2000 00:00:00.001"},
        {QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 997), Qt::UTC), "12/31/9999 23:59:59.997"},
    };
    // Each row is checked in both directions. Midnight is written as the date alone, while a
    // single millisecond past it brings in the full time, so no value is lost on the way back.
    for (const auto &r : rows) {
        EXPECT_EQ(dataFileDateText(r.when), QLatin1String(r.text));
        EXPECT_EQ(parseDataFileDate(QLatin1String(r.text)), r.when) << r.text;
    }
    EXPECT_EQ(dataFileDateText(QDateTime()), QString());
    // The text is the short date and long time of the date patterns.
    for (int year : {1, 9, 99, 999, 1753, 2024, 9999}) {
        // Month and day are derived from the year to vary them; the day stays within 1 to 28 and
        // so exists in every month. 1753 gives 2/18/1753.
        for (const QTime &time : {QTime(0, 0), QTime(0, 0, 0, 1), QTime(9, 5, 7, 30), QTime(23, 59, 59, 999)}) {
            const QDateTime when(QDate(year, year % 12 + 1, year % 28 + 1), time, Qt::UTC);
            const QString pattern =
                time == QTime(0, 0) ? QStringLiteral("ddddd") : QStringLiteral("ddddd hh:nn:ss.zzz");
            EXPECT_EQ(dataFileDateText(when), FormatDateTime(pattern, when)) << year;
        }
    }
    EXPECT_EQ(parseDataFileDate(QStringLiteral("3/7/2010 14:05")),
              QDateTime(QDate(2010, 3, 7), QTime(14, 5), Qt::UTC));
    // The digits after the point are a fraction of a second: .5 means 500 milliseconds, not 5.
    EXPECT_EQ(parseDataFileDate(QStringLiteral("3/7/2010 14:05:09.5")),
              QDateTime(QDate(2010, 3, 7), QTime(14, 5, 9, 500), Qt::UTC));
    // Refused are another field order, a month or day that does not exist, hour 24, a time with
    // single digits, and empty text.
    for (const char *wrong : {"2010-03-07", "13/1/2010", "2/30/2010", "3/7/2010 24:00", "3/7/2010 1:2", ""})
        EXPECT_FALSE(parseDataFileDate(QLatin1String(wrong)).isValid()) << wrong;
}
