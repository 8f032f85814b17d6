/*
 * Turns the header and row records of the comparison's files into fixed little-endian bytes and
 * back, and writes and reads dates as text. Encoders and decoders share one set of offsets, so a
 * change of layout must be made there and in both directions. The QByteArrayView decoders check
 * the length, then hand over to the fixed-size ones. The header's column marks, its row totals by
 * style and the index file's name are worked out here too.
 */
#include "datafiles.h"

#include "project/datetimeformat.h"

#include <QFileInfo>

#include <algorithm>
#include <initializer_list>
#include <type_traits>

namespace tamzo {

namespace {

// Little-endian field access at fixed offsets.
template <class T>
void put(std::uint8_t *buf, int offset, T value)
{
    using U = std::make_unsigned_t<T>;
    // Unsigned, so that the right shift brings in zeros; a negative value goes out as its two's
    // complement bytes, -1 as all FF.
    U v = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        buf[offset + i] = std::uint8_t(v & 0xFF);
        v = U(v >> 8);
    }
}

template <class T>
T get(const std::uint8_t *buf, int offset)
{
    using U = std::make_unsigned_t<T>;
    U v = 0;
    // Starts at the highest byte and pushes earlier ones up: bytes 34 12 give 0x12, then 0x1234.
    for (std::size_t i = sizeof(T); i-- > 0;)
        v = U((v << 8) | buf[offset + i]);
    return static_cast<T>(v);
}

// Offsets of the header.
constexpr int HdrTotalRows = 0;  // 5 x int64
constexpr int HdrFirstDiff = 40; // 3 x uint32
constexpr int HdrInfo = 52;      // 129 bytes, then 3 bytes of padding

// Offsets of a row record.
constexpr int IdxID = 0;
// Bytes 4 to 7 are unused, which puts this 64-bit field at a multiple of eight.
constexpr int IdxStart = 8;
constexpr int IdxStatus = 16;
constexpr int IdxEndOfRec = 20;
constexpr int IdxSide = 24;
constexpr int IdxSelected = 25;
constexpr int IdxNextDiff = 28;
constexpr int IdxNextMiss = 32;
constexpr int IdxNextAdd = 36;
constexpr int IdxPrevDiff = 40;
constexpr int IdxPrevMiss = 44;
constexpr int IdxPrevAdd = 48;

static_assert(HdrInfo + InfoArrSize + 3 == DataHeaderSize);
// The last link ends at 52, and four unused bytes make the record 56 long.
static_assert(IdxPrevAdd + 4 + 4 == IndexDataSize);

} // namespace

DataHeaderBytes encodeDataHeader(const TDataHeader &header)
{
    DataHeaderBytes out{};
    for (int i = 0; i < 5; ++i)
        put<std::int64_t>(out.data(), HdrTotalRows + 8 * i, header.TotalRows[i]);
    for (int i = 0; i < 3; ++i)
        put<std::uint32_t>(out.data(), HdrFirstDiff + 4 * i, header.FirstDiff[i]);
    std::copy(header.Info.begin(), header.Info.end(), out.begin() + HdrInfo);
    return out;
}

TDataHeader decodeDataHeader(std::span<const std::uint8_t, DataHeaderSize> bytes)
{
    TDataHeader h;
    for (int i = 0; i < 5; ++i)
        h.TotalRows[i] = get<std::int64_t>(bytes.data(), HdrTotalRows + 8 * i);
    for (int i = 0; i < 3; ++i)
        h.FirstDiff[i] = get<std::uint32_t>(bytes.data(), HdrFirstDiff + 4 * i);
    std::copy_n(bytes.begin() + HdrInfo, InfoArrSize, h.Info.begin());
    return h;
}

IndexDataBytes encodeIndexData(const TIndexData &r)
{
    // Zeroed first, so the unused bytes between the fields are written as zeros.
    IndexDataBytes out{};
    std::uint8_t *b = out.data();
    put<std::uint32_t>(b, IdxID, r.ID);
    put<std::int64_t>(b, IdxStart, r.Start);
    put<std::int32_t>(b, IdxStatus, r.Status);
    put<std::uint32_t>(b, IdxEndOfRec, r.EndOfRec);
    b[IdxSide] = r.Side;
    b[IdxSelected] = r.Selected ? 1 : 0;
    put<std::uint32_t>(b, IdxNextDiff, r.Next_Diff);
    put<std::uint32_t>(b, IdxNextMiss, r.Next_Miss);
    put<std::uint32_t>(b, IdxNextAdd, r.Next_Add);
    put<std::uint32_t>(b, IdxPrevDiff, r.Prev_Diff);
    put<std::uint32_t>(b, IdxPrevMiss, r.Prev_Miss);
    put<std::uint32_t>(b, IdxPrevAdd, r.Prev_Add);
    return out;
}

TIndexData decodeIndexData(std::span<const std::uint8_t, IndexDataSize> bytes)
{
    const std::uint8_t *b = bytes.data();
    TIndexData r;
    r.ID = get<std::uint32_t>(b, IdxID);
    r.Start = get<std::int64_t>(b, IdxStart);
    r.Status = get<std::int32_t>(b, IdxStatus);
    r.EndOfRec = get<std::uint32_t>(b, IdxEndOfRec);
    r.Side = b[IdxSide];
    // Any nonzero byte counts as selected, though encoding writes just 0 or 1.
    r.Selected = b[IdxSelected] != 0;
    r.Next_Diff = get<std::uint32_t>(b, IdxNextDiff);
    r.Next_Miss = get<std::uint32_t>(b, IdxNextMiss);
    r.Next_Add = get<std::uint32_t>(b, IdxNextAdd);
    r.Prev_Diff = get<std::uint32_t>(b, IdxPrevDiff);
    r.Prev_Miss = get<std::uint32_t>(b, IdxPrevMiss);
    r.Prev_Add = get<std::uint32_t>(b, IdxPrevAdd);
    return r;
}

bool decodeDataHeader(QByteArrayView bytes, TDataHeader &header)
{
    // A short block leaves the caller's header as it was; bytes beyond the header are ignored.
    if (bytes.size() < DataHeaderSize)
        return false;
    const auto *p = reinterpret_cast<const std::uint8_t *>(bytes.data());
    header = decodeDataHeader(std::span<const std::uint8_t, DataHeaderSize>(p, DataHeaderSize));
    return true;
}

bool decodeIndexData(QByteArrayView bytes, TIndexData &record)
{
    if (bytes.size() < IndexDataSize)
        return false;
    const auto *p = reinterpret_cast<const std::uint8_t *>(bytes.data());
    record = decodeIndexData(std::span<const std::uint8_t, IndexDataSize>(p, IndexDataSize));
    return true;
}

int CalcColPos(int Column)
{
    // Byte 0 is the flag infoColumnDiffers tests, so columns begin at byte 1: columns 0 to 7 share
    // byte 1, and column 10 is in byte 2.
    return Column / 8 + 1; // division truncates toward zero, as the stored files expect
}

std::uint8_t CalcColDiffPos(int Column)
{
    // The column's bit within its byte: for column 10 this is 10 - 8 * 1 = 2, so the mask is 4. A
    // negative column gives 0 or less, and the mask 1 either way.
    const std::int64_t exponent = std::int64_t(Column) - 8 * (std::int64_t(CalcColPos(Column)) - 1);
    if (exponent < 0 || exponent > 7)
        return 1;
    return std::uint8_t(1u << exponent);
}

void markInfoColumn(TInfoArr &info, int column)
{
    if (column < 0 || column >= InfoArrMaxColumns)
        return;
    // Adds the column's bit and keeps the others. info[0] is not set here; unless it is 1,
    // infoColumnDiffers reports no column.
    info[std::size_t(CalcColPos(column))] |= CalcColDiffPos(column);
}

bool infoColumnDiffers(const TInfoArr &info, int column)
{
    if (info[0] != 1 || column < 0 || column >= InfoArrMaxColumns)
        return false;
    return (info[std::size_t(CalcColPos(column))] & CalcColDiffPos(column)) != 0;
}

std::int64_t TotalRows(const TDataHeader &Header, TCalcStyle Style)
{
    const auto &t = Header.TotalRows;
    auto sum = [](std::initializer_list<std::int64_t> values) -> std::int64_t {
        std::int64_t total = 0;
        for (std::int64_t v : values) {
            // A sum that does not fit 64 bits gives 0 rather than a wrapped number.
            if (__builtin_add_overflow(total, v, &total))
                return 0;
        }
        return total;
    };
    switch (Style) {
    case csAll: return sum({t[0], t[1], t[2], t[3], t[4]});
    case csSource: return sum({t[0], t[1], t[2], t[3]});
    case csDiff: return sum({t[3], t[4]});
    case csMissing: return t[1];
    case csAdded: return t[2];
    case csEqual: return t[0];
    case csSourceOnly: return t[3];
    case csSourceDiff: return t[3];
    case csTargetDiff: return t[4];
    }
    return 0;
}

QString indexFileNameOf(const QString &DataFileName)
{
    // The extension begins at the last "." of the last path element.
    const qsizetype slash = DataFileName.lastIndexOf(u'/');
    const qsizetype dot = DataFileName.lastIndexOf(u'.');
    // Comparing with the slash keeps a dot in a folder name from being cut: "a.b/c" becomes
    // "a.b/c.dex", while "a/t.dat" becomes "a/t.dex". With neither present both are -1 and the
    // extension is appended.
    if (dot > slash)
        return DataFileName.left(dot) + QStringLiteral(".dex");
    return DataFileName + QStringLiteral(".dex");
}

QString dataFileDateText(const QDateTime &When)
{
    std::u16string text;
    appendDataFileDateText(text, When);
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

void appendDataFileDateText(std::u16string &Out, const QDateTime &When)
{
    // An invalid date adds no text, and parseDataFileDate turns empty text back into an invalid
    // date.
    if (!When.isValid())
        return;
    const QTime t = When.time();
    const int ms = t.msecsSinceStartOfDay();
    // Midnight is written as the date alone; the parser reads a missing time as midnight, so the
    // value survives.
    const bool midnight = ms == 0;
    int year = 0;
    int month = 0;
    int day = 0;
    When.date().getDate(&year, &month, &day);
    // The direct writer below has room for exactly four year digits, so other years take the
    // formatter.
    if (year < 1 || year > 9999) {
        const QString text =
            FormatDateTime(midnight ? QStringLiteral("ddddd") : QStringLiteral("ddddd hh:nn:ss.zzz"), When);
        Out.append(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
        return;
    }
    // The same text as the patterns above, written directly: a data file
    // holds one per date value, so this is on the comparison's row path.
    char16_t buffer[23];
    // The longest text, such as 12/31/2024 23:59:59.999, fills all 23 units.
    char16_t *p = buffer;
    // Fills the field from its right end, padding with zeros, then moves p past it: 42 at width 3
    // gives 042. A value wider than the field would lose its leading digits.
    auto digits = [&p](int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            p[i] = char16_t(u'0' + value % 10);
        p += width;
    };
    digits(month, month < 10 ? 1 : 2);
    *p++ = u'/';
    digits(day, day < 10 ? 1 : 2);
    *p++ = u'/';
    digits(year, 4);
    if (!midnight) {
        *p++ = u' ';
        // For 13:05:09.042 ms is 47109042: 13 whole hours, 785 minutes leaving 5, 47109 seconds
        // leaving 9, and 42 milliseconds.
        digits(ms / 3600000, 2);
        *p++ = u':';
        digits(ms / 60000 % 60, 2);
        *p++ = u':';
        digits(ms / 1000 % 60, 2);
        *p++ = u'.';
        digits(ms % 1000, 3);
    }
    Out.append(buffer, size_t(p - buffer));
}

QDateTime parseDataFileDate(const QString &Text)
{
    DataFileDateParts p;
    if (!parseDataFileDateParts(Text, p))
        return QDateTime();
    // UTC has no daylight saving gaps, so each valid date and time read from the text exists as it
    // stands.
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.msec), Qt::UTC);
}

bool parseDataFileDateParts(QStringView Text, DataFileDateParts &Parts)
{
    // m/d/yyyy[ h:nn[:ss[.z]]]: 1-2 digits, 1-2, 4; then 1-2, 2, 2, 1-3.
    const QStringView text = Text.trimmed();
    qsizetype pos = 0;
    // Takes at most maxDigits, leaving further digits for the next check to refuse. pos may have
    // moved on failure, so callers give up rather than try again.
    const auto number = [&](int minDigits, int maxDigits, int &value) {
        int digits = 0;
        value = 0;
        while (digits < maxDigits && pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
            value = value * 10 + (text[pos].unicode() - u'0');
            ++pos;
            ++digits;
        }
        return digits >= minDigits;
    };
    // Moves on only when the character matches, which lets the optional parts be tried without
    // losing the place.
    const auto separator = [&](char16_t c) {
        if (pos >= text.size() || text[pos] != c)
            return false;
        ++pos;
        return true;
    };
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, msec = 0;
    if (!number(1, 2, month) || !separator(u'/') || !number(1, 2, day) || !separator(u'/') || !number(4, 4, year))
        return false;
    // Without a space the time stays at midnight; anything else left over fails the end check.
    if (separator(u' ')) {
        if (!number(1, 2, hour) || !separator(u':') || !number(2, 2, minute))
            return false;
        if (separator(u':')) {
            if (!number(2, 2, second))
                return false;
            if (separator(u'.')) {
                const qsizetype start = pos;
                if (!number(1, 3, msec))
                    return false;
                // The digits are a decimal fraction of a second, so short ones are scaled up: ".5"
                // is 500 ms and ".05" is 50.
                for (qsizetype d = pos - start; d < 3; ++d)
                    msec *= 10;
            }
        }
    }
    // The digit counts still admit 2/30/2024 or hour 25, which are refused here. Parts is assigned
    // only after this, so a failed parse leaves it unchanged.
    if (pos != text.size() || !QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second, msec))
        return false;
    Parts = {year, month, day, hour, minute, second, msec};
    return true;
}

} // namespace tamzo
