/*
 * Orders two rows by their key and finds the compared columns in which they differ. keyKindOf
 * turns declared type names and field types into a KeyKind, and KeyOrder compares the key parts
 * one after another by their kind until one differs. compareFields goes through the compared
 * columns of two rows and records the differences in Info and Modified. Values arrive as QVariant,
 * so small converters first bring native values and texts to one form, such as exact decimals,
 * bytes or 100-nanosecond ticks. KeyOrder::compare and compareFields both wrap an exception into a
 * ColumnCompareError that carries the column's name.
 */
#include "rowmatch.h"

#include "decimalnumber.h"
#include "fieldtypes.h"
#include "threeway.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QMetaType>
#include <QRegularExpression>
#include <QUuid>

#include <array>
#include <optional>

namespace tamzo::rowcompare {

namespace {

// The declared (base) types whose key order is known, written once.
#define TAMZO_ROWCOMPARE_DECLARED_KEY_TYPES(X)                                                      \
    X("bit", Bit)                                                                                   \
    X("tinyint", Number)                                                                            \
    X("smallint", Number)                                                                           \
    X("int", Number)                                                                                \
    X("bigint", Number)                                                                             \
    X("decimal", Number)                                                                            \
    X("numeric", Number)                                                                            \
    X("money", Number)                                                                              \
    X("smallmoney", Number)                                                                         \
    X("float", Number)                                                                              \
    X("real", Number)                                                                               \
    X("binary", Binary)                                                                             \
    X("varbinary", Binary)                                                                          \
    X("image", Binary)                                                                              \
    X("timestamp", Binary)                                                                          \
    X("rowversion", Binary)                                                                         \
    X("uniqueidentifier", Guid)                                                                     \
    X("date", DateTime)                                                                             \
    X("datetime", DateTime)                                                                         \
    X("datetime2", DateTime)                                                                        \
    X("smalldatetime", DateTime)                                                                    \
    X("datetimeoffset", DateTimeOffset)                                                             \
    X("time", Time)                                                                                 \
    X("char", Text)                                                                                 \
    X("varchar", Text)                                                                              \
    X("nchar", Text)                                                                                \
    X("nvarchar", Text)                                                                             \
    X("text", Text)                                                                                 \
    X("ntext", Text)                                                                                \
    X("sysname", Text)                                                                              \
    X("xml", Text)                                                                                  \
    X("sql_variant", Variant)

// Looks the declared type name up in the table above, ignoring case and outer blanks. The whole
// name must match, so "varchar" is found but "varchar(20)" is not. An empty or unknown name gives
// no kind, which lets keyKindOf fall back on the other side or on the field type.
std::optional<KeyKind> declaredKind(const QString &declared)
{
    const QString name = declared.trimmed().toLower();
    if (name.isEmpty())
        return std::nullopt;
#define TAMZO_ROWCOMPARE_DECLARED_CASE(Name, Kind)                                                  \
    if (name == QLatin1String(Name))                                                                \
        return KeyKind::Kind;
    // Expands to one if per row of the table, so a type added there needs no change here.
    TAMZO_ROWCOMPARE_DECLARED_KEY_TYPES(TAMZO_ROWCOMPARE_DECLARED_CASE)
#undef TAMZO_ROWCOMPARE_DECLARED_CASE
    return std::nullopt;
}

// The kind by the ADO field type, used when the declared names are missing, unknown or at odds. A
// type not listed becomes Other, which still has an order: numbers first, then texts.
KeyKind fieldKind(int fieldType)
{
    switch (fieldType) {
    case data::adSmallInt:
    case data::adInteger:
    case data::adSingle:
    case data::adDouble:
    case data::adCurrency:
    case data::adDecimal:
    case data::adTinyInt:
    case data::adUnsignedTinyInt:
    case data::adUnsignedSmallInt:
    case data::adUnsignedInt:
    case data::adBigInt:
    case data::adUnsignedBigInt:
    case data::adNumeric: return KeyKind::Number;
    case data::adBoolean: return KeyKind::Bit;
    case data::adBinary:
    case data::adVarBinary:
    case data::adLongVarBinary: return KeyKind::Binary;
    case data::adGUID: return KeyKind::Guid;
    case data::adDate:
    case data::adDBDate:
    case data::adDBTimeStamp: return KeyKind::DateTime;
    case data::adDBTimeStampOffset: return KeyKind::DateTimeOffset;
    case data::adDBTime:
    case data::adDBTime2: return KeyKind::Time;
    case data::adBSTR:
    case data::adChar:
    case data::adWChar:
    case data::adVarChar:
    case data::adLongVarChar:
    case data::adVarWChar:
    case data::adLongVarWChar: return KeyKind::Text;
    case data::adVariant: return KeyKind::Variant;
    default: return KeyKind::Other;
    }
}

// The collator promises only the sign of its result; this brings it to -1, 0 or 1.
int sign(int c)
{
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Tells whether the value itself is a number. A text such as "12" is not one here, although
// exactNumber can read it.
bool isNumericValue(const QVariant &v)
{
    return isIntegerValue(v) || isDoubleValue(v) || v.typeId() == QMetaType::ULongLong ||
           v.typeId() == QMetaType::Bool;
}

// Brings a number of any type to one exact form, so that values of different types can be compared
// without going through double. That matters for large integers: 9007199254740993 as a double
// would become 9007199254740992 and look equal to its neighbour.
DecimalNumber exactNumber(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return DecimalNumber::fromInteger(v.toBool() ? 1 : 0);
    if (isIntegerValue(v))
        return DecimalNumber::fromInteger(v.toLongLong());
    // Kept apart from the signed integers because values above 9223372036854775807 do not fit a
    // qlonglong.
    if (v.typeId() == QMetaType::ULongLong)
        return DecimalNumber::fromUnsigned(v.toULongLong());
    if (isDoubleValue(v)) {
        if (const auto d = DecimalNumber::fromDouble(v.toDouble()))
            return *d;
    } else if (v.typeId() == QMetaType::QString) {
        if (const auto d = DecimalNumber::parse(v.toString()))
            return *d;
    }
    // Also reached by a double or a text for which DecimalNumber gives no value.
    throw ValueError(QStringLiteral("\"%1\" is not a number").arg(v.toString()));
}

// Reads a bit from a Boolean, from a number (anything but zero is true) or from the texts true,
// false, 1, 0 and -1. Any other text raises rather than counting as false.
bool bitOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumericValue(v))
        return v.toDouble() != 0;
    const QString t = v.toString().trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("-1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    throw ValueError(QStringLiteral("\"%1\" is not a bit value").arg(v.toString()));
}

// Takes raw bytes as they are and a text only with the 0x prefix; "0x0A10" gives the two bytes 0A
// and 10. A text without the prefix raises, as it could not be told from ordinary characters.
QByteArray bytesOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    const QString t = v.toString().trimmed();
    if (v.typeId() == QMetaType::QString && t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return QByteArray::fromHex(t.mid(2).toLatin1());
    throw ValueError(QStringLiteral("\"%1\" is not binary data").arg(v.toString()));
}

// Byte by byte, the shorter value padded with zero bytes; equal padded
// values order the shorter first.
int compareBytes(const QByteArray &a, const QByteArray &b)
{
    // The padding makes 0x01 and 0x0100 equal through the whole loop; the lengths then put 0x01
    // first. 0x02 comes after 0x0100, because the first byte already decides.
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto x = i < a.size() ? std::uint8_t(a[i]) : std::uint8_t(0);
        const auto y = i < b.size() ? std::uint8_t(b[i]) : std::uint8_t(0);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return order(a.size(), b.size());
}

// Empty when the value is no uniqueidentifier, leaving the error to the caller, which knows both
// values.
std::optional<QUuid> guidOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QUuid)
        return v.toUuid();
    const QString t = v.toString().trimmed();
    const QUuid u = QUuid::fromString(t);
    if (!u.isNull())
        return u;
    // QUuid::fromString answers the null id both for a text it cannot read and for the id of all
    // zeros. The pattern tells them apart, so the zero id stays a valid key.
    static const QRegularExpression zero(QStringLiteral("^\\{?0{8}-0{4}-0{4}-0{4}-0{12}\\}?$"));
    if (zero.match(t).hasMatch())
        return u;
    return std::nullopt;
}

// A uniqueidentifier's bytes in the order SQL Server weighs them: the
// last six bytes, then the two before them (both groups from their first
// byte), then the third, second and first groups, each of these three from
// its last byte (the order of the bytes as stored).
std::array<std::uint8_t, 16> guidWeights(const QUuid &u)
{
    // The last group outweighs the first: an id ending in 000000000002 sorts after one ending in
    // 000000000001, whatever their first groups hold. Within the first group the last byte counts
    // most, so 00000100 sorts before 00000001 when all else is equal.
    return {u.data4[2],
            u.data4[3],
            u.data4[4],
            u.data4[5],
            u.data4[6],
            u.data4[7],
            u.data4[0],
            u.data4[1],
            std::uint8_t(u.data3 & 0xFF),
            std::uint8_t(u.data3 >> 8),
            std::uint8_t(u.data2 & 0xFF),
            std::uint8_t(u.data2 >> 8),
            std::uint8_t(u.data1 & 0xFF),
            std::uint8_t((u.data1 >> 8) & 0xFF),
            std::uint8_t((u.data1 >> 16) & 0xFF),
            std::uint8_t(u.data1 >> 24)};
}

// 100-nanosecond ticks of a wall-clock date and time since 1 January 1 AD.
qint64 ticksOf(const QDate &Date, qint64 SecondsOfDay, qint64 Fraction)
{
    // SecondsOfDay may be negative or more than a day, as instantOf passes it after applying an
    // offset; the sum then simply falls on the neighbouring day. The day number is multiplied in
    // 64 bits, and even the last day of the year 9999 gives about 4.6e18, below the limit of about
    // 9.2e18.
    return (Date.toJulianDay() * 86400LL + SecondsOfDay) * 10000000LL + Fraction;
}

qint64 ticksOf(const QDateTime &When)
{
    // Whole seconds and milliseconds are passed separately: 13:45:07.123 gives 49507 seconds and
    // 1230000 ticks. A QDateTime holds nothing finer than the millisecond.
    const QTime time = When.time();
    return ticksOf(When.date(), time.msecsSinceStartOfDay() / 1000, time.msec() * 10000LL);
}

// The text of a date, a date and time or an offset's date and time, with
// up to seven digits after the point ("2010-05-01 13:45:07.1234567"),
// and the offset when there is one.
const QRegularExpression &dateTimeForm()
{
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction, 8 the offset's sign, 9 and 10
    // its hours and minutes. Groups that are absent come back empty, and so does group 8 after a
    // Z. Both readers below use these numbers, so a new group must not shift them.
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,7}))?)?)?\\s*(?:([+-])(\\d{2}):(\\d{2})|Z)?$"));
    return form;
}

// A date and time as 100-nanosecond ticks of the wall clock: a date-time
// value, a date, or a text of the server's form (all seven digits kept,
// an offset left out), else of the data files' form or ISO form. So two
// datetime2 values within one millisecond keep their order.
qint64 dateTimeTicksOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: return ticksOf(v.toDateTime());
    case QMetaType::QDate: return ticksOf(v.toDate(), 0, 0);
    default: break;
    }
    // Text is matched here first because the QDateTime parsers further down would cut the fraction
    // to milliseconds.
    const QString t = v.toString().trimmed();
    const QRegularExpressionMatch m = dateTimeForm().match(t);
    if (m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // A text of the right shape but with an impossible date, such as 2010-02-30, goes on to
        // the parsers below. For a date alone the time groups are empty and count as 0. The
        // fraction is filled up to seven digits: ".5" becomes 5000000 ticks, half a second.
        if (date.isValid())
            return ticksOf(date, m.captured(4).toInt() * 3600LL + m.captured(5).toInt() * 60LL + m.captured(6).toInt(),
                           m.captured(7).leftJustified(7, u'0').toLongLong());
    }
    QDateTime d = parseDataFileDate(t);
    if (!d.isValid()) {
        const QDateTime iso = QDateTime::fromString(t, Qt::ISODateWithMs);
        // Keeps the date and time as written and only relabels them as UTC, so that an offset in
        // the text does not move the wall clock.
        if (iso.isValid())
            d = QDateTime(iso.date(), iso.time(), Qt::UTC);
    }
    if (!d.isValid())
        throw ValueError(QStringLiteral("\"%1\" is not a date").arg(t));
    return ticksOf(d);
}

// A datetimeoffset as 100-nanosecond ticks of UTC since 1 January 1 AD.
qint64 instantOf(const QVariant &v)
{
    // Converted to UTC, unlike in dateTimeTicksOf, because here the instant counts and not the
    // wall clock.
    if (v.typeId() == QMetaType::QDateTime)
        return ticksOf(v.toDateTime().toUTC());
    const QString t = v.toString().trimmed();
    const QRegularExpressionMatch m = dateTimeForm().match(t);
    // A date without a time of day is refused, and so is a text that does not fit the pattern.
    const QDate date = m.hasMatch() && !m.captured(4).isEmpty()
                           ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                           : QDate();
    if (!date.isValid())
        throw ValueError(QStringLiteral("\"%1\" is not a date and time with offset").arg(t));
    qint64 seconds = m.captured(4).toInt() * 3600LL + m.captured(5).toInt() * 60LL + m.captured(6).toInt();
    // Local time is ahead of UTC for a plus sign, so the offset is taken off: 01:00 +02:00 gives
    // -3600 seconds, which is 23:00 of the day before. Without an offset or with Z, the time is
    // taken as UTC.
    if (!m.captured(8).isEmpty()) {
        const qint64 offset = m.captured(9).toInt() * 3600LL + m.captured(10).toInt() * 60LL;
        seconds += m.captured(8) == QLatin1String("-") ? offset : -offset;
    }
    return ticksOf(date, seconds, m.captured(7).leftJustified(7, u'0').toLongLong());
}

// The families of a sql_variant key, lowest first (SQL Server's order of
// base type families).
int variantFamily(const QVariant &v)
{
    // Bool has to be caught here, since isNumericValue further down would accept it as well and
    // put it in family 4.
    switch (v.typeId()) {
    case QMetaType::QUuid: return 0;
    case QMetaType::QByteArray: return 1;
    case QMetaType::QString: return 2;
    case QMetaType::Bool: return 3;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime: return 6;
    default: break;
    }
    if (isDoubleValue(v))
        return 5;
    if (isNumericValue(v))
        return 4;
    // Types not known here share the lowest family with the uniqueidentifiers, and compareValues
    // orders that family by text.
    return 0;
}

// Bytes are written as hexadecimal so that a binary value can take part in a comparison of texts.
QString textOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return ConvertBinaryToHex(v);
    return valueText(v);
}

} // namespace

// Chooses the kind by which a key column is ordered on both sides. Two known declarations must
// agree in kind, not in name: int and bigint are both Number. When they disagree, as int and
// varchar do, the field type of side A decides. If just one side's declaration is known, it
// settles the kind alone.
KeyKind keyKindOf(const QString &DeclaredA, const QString &DeclaredB, int FieldTypeA, int FieldTypeB)
{
    (void)FieldTypeB;
    const std::optional<KeyKind> a = declaredKind(DeclaredA);
    const std::optional<KeyKind> b = declaredKind(DeclaredB);
    if (a && b)
        return *a == *b ? *a : fieldKind(FieldTypeA);
    if (a)
        return *a;
    if (b)
        return *b;
    return fieldKind(FieldTypeA);
}

// The base class gets the message as UTF-8 for what(), while the column name and the message are
// also kept as QString for handlers of this type.
ColumnCompareError::ColumnCompareError(const QString &Column, const QString &Message)
    : std::runtime_error(Message.toStdString()), m_column(Column), m_message(Message)
{
}

// The collator is tied to US English instead of the machine's locale, so that the order does not
// change with the user's settings. With numeric mode off, "10" sorts before "9", character by
// character.
KeyOrder::KeyOrder(std::vector<KeyPart> Parts, bool IgnoreCase)
    : m_parts(std::move(Parts)), m_ignoreCase(IgnoreCase),
      m_collator(QLocale(QLocale::English, QLocale::UnitedStates))
{
    m_collator.setCaseSensitivity(Qt::CaseSensitive);
    m_collator.setNumericMode(false);
    m_collator.setIgnorePunctuation(false);
}

// The collator decides first. Texts it holds to be equal go to ordinal, so the result is 0 only
// when that finds no difference either. With IgnoreCase both steps work on the lowered texts, or
// the second one would bring the case back in.
int KeyOrder::compareText(const QString &A, const QString &B) const
{
    if (m_ignoreCase) {
        const QString a = asciiLower(A);
        const QString b = asciiLower(B);
        const int c = sign(m_collator.compare(a, b));
        return c != 0 ? c : ordinal(a, b);
    }
    const int c = sign(m_collator.compare(A, B));
    return c != 0 ? c : ordinal(A, B);
}

// Orders two values by the kind of their key part; a negative result puts A first, a positive one
// B. Neither value may be NULL, as compare has dealt with that before. A value that does not fit
// the kind raises, and compare adds the column's name.
int KeyOrder::compareValues(const KeyPart &Part, const QVariant &A, const QVariant &B) const
{
    switch (Part.Kind) {
    case KeyKind::Number: {
        // Both values are first written with the precision and scale of the key part and then read
        // back, so they are compared at the same number of decimals.
        if (comparesAsFixedPoint(Part.FieldType)) {
            const auto a = DecimalNumber::parse(FixedPointText(A, Part.Precision, Part.Scale));
            const auto b = DecimalNumber::parse(FixedPointText(B, Part.Precision, Part.Scale));
            if (!a || !b)
                throw ValueError(QStringLiteral("A fixed-point text cannot be read back"));
            return DecimalNumber::compare(*a, *b);
        }
        // Reads the stored integers in place. The cast is valid only because both type ids have
        // just been tested.
        if (A.typeId() == QMetaType::LongLong && B.typeId() == QMetaType::LongLong) // the common case, directly
            return order(*static_cast<const qlonglong *>(A.constData()), *static_cast<const qlonglong *>(B.constData()));
        if (isIntegerValue(A) && isIntegerValue(B))
            return order(A.toLongLong(), B.toLongLong());
        if (isDoubleValue(A) && isDoubleValue(B))
            return order(A.toDouble(), B.toDouble());
        // Reached by mixed types, unsigned 64-bit values, Booleans and texts, for which neither
        // shortcut above holds for both sides.
        return DecimalNumber::compare(exactNumber(A), exactNumber(B));
    }
    case KeyKind::Bit: return order(bitOf(A), bitOf(B));
    case KeyKind::Binary: return compareBytes(bytesOf(A), bytesOf(B));
    case KeyKind::Guid: {
        const auto a = guidOf(A);
        const auto b = guidOf(B);
        // The message shows B when A could be read, and A otherwise.
        if (!a || !b)
            throw ValueError(QStringLiteral("\"%1\" is not a uniqueidentifier").arg((a ? B : A).toString()));
        // The arrays compare element by element, so the first weight that differs decides. For
        // equal ids the texts of the two values have the last word.
        const int c = order(guidWeights(*a), guidWeights(*b));
        return c != 0 ? c : ordinal(A.toString(), B.toString());
    }
    case KeyKind::DateTime: return order(dateTimeTicksOf(A), dateTimeTicksOf(B));
    case KeyKind::DateTimeOffset: {
        // 12:00 +00:00 and 14:00 +02:00 are the same instant; their texts then decide the order.
        const int c = order(instantOf(A), instantOf(B));
        return c != 0 ? c : ordinal(valueText(A), valueText(B));
    }
    case KeyKind::Time:
        // If either side is not a native time, both are compared as text.
        if (A.typeId() == QMetaType::QTime && B.typeId() == QMetaType::QTime)
            return order(A.toTime(), B.toTime());
        return ordinal(valueText(A), valueText(B));
    case KeyKind::Text: return compareText(textOf(A), textOf(B));
    case KeyKind::Variant: {
        const int fa = variantFamily(A);
        const int fb = variantFamily(B);
        // Values of different families are not compared with each other: 100 in family 4 comes
        // before 1.5 in family 5.
        if (fa != fb)
            return order(fa, fb);
        switch (fa) {
        case 1: return compareBytes(A.toByteArray(), B.toByteArray());
        case 2: return compareText(A.toString(), B.toString());
        case 3: return order(A.toBool(), B.toBool());
        case 4: return DecimalNumber::compare(exactNumber(A), exactNumber(B));
        case 5: return order(A.toDouble(), B.toDouble());
        case 6: return order(dateTimeTicksOf(A), dateTimeTicksOf(B));
        default: return ordinal(textOf(A), textOf(B));
        }
    }
    case KeyKind::Other: {
        const bool na = isNumericValue(A);
        const bool nb = isNumericValue(B);
        if (na && nb)
            return DecimalNumber::compare(exactNumber(A), exactNumber(B));
        // A number and a value that is none have no common measure, so the number is simply put
        // first. This keeps the order the same whichever side holds the number.
        if (na != nb)
            return na ? -1 : 1;
        return ordinal(textOf(A), textOf(B));
    }
    }
    return 0;
}

// Answers 1 when A's key comes first, 2 when B's does, and 0 when the keys match. The parts are
// taken in their given order and the first that differs decides, so later parts are not even read.
// Without key parts any two rows match.
int KeyOrder::compare(const FieldValues &A, const FieldValues &B) const
{
    for (const KeyPart &part : m_parts) {
        try {
            const FieldValue valueA(A, part.FieldIndex);
            const FieldValue valueB(B, part.FieldIndex);
            const QVariant &a = valueA.get();
            const QVariant &b = valueB.get();
            const bool nullA = isNullValue(a);
            const bool nullB = isNullValue(b);
            if (nullA && nullB)
                continue;
            // Stands before the tests for a single NULL, so a chapter column cannot decide the
            // order even when just one side is NULL.
            if (part.FieldType == data::adChapter)
                continue;
            // NULL orders first.
            if (nullA)
                return 1;
            if (nullB)
                return 2;
            const int c = compareValues(part, a, b);
            if (c != 0)
                return c < 0 ? 1 : 2;
        } catch (const std::exception &e) {
            // The name tells the user which key column holds the unreadable value; the converters
            // know only the value.
            throw ColumnCompareError(part.Name, QString::fromUtf8(e.what()));
        }
    }
    return 0;
}

// ---- compared columns -----------------------------------------------------------------

void ModifiedColumns::clear()
{
    // Resets only the flags that were set, so the cost follows the number of modified columns and
    // not the width of the table. It needs m_positions, which must therefore be emptied last.
    for (int p : m_positions)
        m_flags[std::size_t(p)] = false;
    m_positions.clear();
}

// Keeps each position once and in the order of arrival. A negative position is ignored. The two
// members must change together: the flags answer contains quickly, and the list serves text and
// clear.
void ModifiedColumns::add(int Position)
{
    if (Position < 0 || contains(Position))
        return;
    if (std::size_t(Position) >= m_flags.size())
        m_flags.resize(std::size_t(Position) + 1, false);
    m_flags[std::size_t(Position)] = true;
    m_positions.push_back(Position);
}

bool ModifiedColumns::contains(int Position) const
{
    // A position beyond the flags was never added, so it answers false without growing them.
    return Position >= 0 && std::size_t(Position) < m_flags.size() && m_flags[std::size_t(Position)];
}

// Positions 2 and 11 give "|2| |11| ", with a blank after the last one too. The bars on both sides
// keep a search for |1| from hitting |11|. The result is empty when nothing was added.
QString ModifiedColumns::text() const
{
    QString out;
    for (int p : m_positions)
        out += u'|' + QString::number(p) + QStringLiteral("| ");
    return out;
}

// Returns how many compared columns differ and marks them in Info and Modified. Modified is
// emptied first, whereas Info is only added to here. If a column raises, both keep the marks of
// the columns before it. A FieldIndex listed twice counts twice but stands in Modified once.
int compareFields(const std::vector<ComparedColumn> &Columns, const FieldValues &A, const FieldValues &B,
                  const ValueSettings &Settings, TInfoArr &Info, ModifiedColumns &Modified)
{
    Modified.clear();
    int count = 0;
    for (const ComparedColumn &column : Columns) {
        int result = 0;
        try {
            const FieldValue valueA(A, column.FieldIndex);
            const FieldValue valueB(B, column.FieldIndex);
            const QVariant &a = valueA.get();
            const QVariant &b = valueB.get();
            // Two NULLs are equal. A single NULL is not settled here but goes on to the
            // comparisons below.
            if (isNullValue(a) && isNullValue(b))
                continue;
            if (column.TypeA == data::adChapter)
                continue;
            if (comparesAsFixedPoint(column.TypeA)) {
                try {
                    // Both sides are written with side A's precision and scale, so that the texts
                    // have the same form. When this fails, the values are compared as they came.
                    result = CompareFieldData(QVariant(FixedPointText(a, column.PrecisionA, column.ScaleA)),
                                              QVariant(FixedPointText(b, column.PrecisionA, column.ScaleA)),
                                              column.TypeA, column.TypeB, Settings);
                } catch (const std::exception &) {
                    try {
                        result = CompareFieldData(a, b, column.TypeA, column.TypeB, Settings);
                    } catch (const std::exception &) {
                        result = 0; // counts as equal
                    }
                }
            } else {
                result = CompareFieldData(a, b, column.TypeA, column.TypeB, Settings);
            }
        } catch (const std::exception &e) {
            throw ColumnCompareError(column.Name, QString::fromUtf8(e.what()));
        }
        // Only the difference from 0 counts here; which side is the greater plays no part.
        if (result != 0) {
            ++count;
            markInfoColumn(Info, column.FieldIndex);
            Modified.add(column.FieldIndex);
        }
    }
    return count;
}

} // namespace tamzo::rowcompare
