/*
 * Compares two field values and turns single values into text or fixed-point form.
 * CompareFieldData picks one of four rules from the Source type's code; the rules answer 0, 1 or
 * 2, mostly by passing the -1, 0 or 1 of order, ordinal or variantCompare through toResult. kindOf
 * sorts the many QVariant types into a few kinds, and most conversions branch on that kind. A
 * conversion that fails throws ValueError, which some rules catch to try a looser comparison and
 * others let through to the caller.
 */
#include "valuecompare.h"

#include "decimalnumber.h"
#include "fieldtypes.h"
#include "threeway.h"

#include "datafiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>

#include <cmath>

namespace tamzo::rowcompare {

// toStdString writes UTF-8, which message() reads back with fromUtf8, so a quoted field value
// keeps its non-ASCII characters.
ValueError::ValueError(const QString &message) : std::runtime_error(message.toStdString())
{
}

namespace {

// The kinds of value the rules tell apart.
enum class Kind { Null, Bool, Integer, Double, Text, Date, Bytes, Other };

Kind kindOf(const QVariant &v)
{
    // Null goes first: a typed null still reports its type's id and would otherwise pass for a
    // zero or an empty text.
    if (isNullValue(v))
        return Kind::Null;
    if (isIntegerValue(v))
        return Kind::Integer;
    // An unsigned 64-bit value gets here only when it is above the signed range, since
    // isIntegerValue has taken the smaller ones. As a Double it may lose low digits but does not
    // wrap to a negative number.
    if (isDoubleValue(v) || v.typeId() == QMetaType::ULongLong)
        return Kind::Double;
    switch (v.typeId()) {
    case QMetaType::Bool: return Kind::Bool;
    case QMetaType::QString: return Kind::Text;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime: return Kind::Date;
    case QMetaType::QByteArray: return Kind::Bytes;
    default: return Kind::Other;
    }
}

// A boolean counts as a number, so variantCompare finds true equal to 1 and to 1.0.
bool isNumber(Kind k)
{
    return k == Kind::Bool || k == Kind::Integer || k == Kind::Double;
}

// Brings the three date types to one: a date becomes its midnight, a time falls on day zero of
// dayNumber. 06:00 alone thus has the day number 0.25.
QDateTime dateOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime(), Qt::UTC);
    default: return v.toDateTime();
    }
}

// Days since 30 December 1899 with the time as the fraction, the form a
// date takes as a number.
double dayNumber(const QDateTime &when)
{
    static const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    // The clock reading is relabelled as UTC before the subtraction, so neither an offset nor a
    // daylight saving change moves the result. 1 January 1900 12:00 gives 2.5; 29 December 1899
    // 18:00 gives -0.25.
    const QDateTime wall(when.date(), when.time(), Qt::UTC);
    return double(base.msecsTo(wall)) / 86400000.0;
}

// k must be one of the kinds isNumber accepts. Integers beyond 2^53 may be rounded here, which is
// why variantCompare handles two integers before it comes to this.
double numberOf(const QVariant &v, Kind k)
{
    if (k == Kind::Bool)
        return v.toBool() ? 1.0 : 0.0;
    return v.toDouble();
}

// A text read as a number; raises when it is none.
double textAsNumber(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok)
        throw ValueError(QStringLiteral("Could not convert \"%1\" into a number").arg(text));
    return d;
}

QDateTime textAsDate(const QString &text)
{
    const QDateTime d = parseDataFileDate(text);
    if (d.isValid())
        return d;
    // The second attempt, for ISO texts. Only the date and clock time are kept, so
    // "2024-03-01T10:00:00+02:00" becomes 10:00 UTC and not 08:00.
    QDateTime iso = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!iso.isValid())
        throw ValueError(QStringLiteral("Could not convert \"%1\" into a date").arg(text));
    return QDateTime(iso.date(), iso.time(), Qt::UTC);
}

// From a three-way sign to the row matching's answer: -1 becomes 1 (Source first), 1 becomes 2
// (Target first).
int toResult(int c)
{
    return c < 0 ? 1 : (c > 0 ? 2 : 0);
}

// Equality under variantCompare that does not throw. Because variantCompare raises for byte
// arrays, two of them count as unequal here even with the same content.
bool variantEquals(const QVariant &a, const QVariant &b)
{
    try {
        const bool nullA = isNullValue(a);
        const bool nullB = isNullValue(b);
        if (nullA || nullB)
            return nullA && nullB;
        return variantCompare(a, b) == 0;
    } catch (const std::exception &) {
        return false; // a comparison that raises counts as unequal
    }
}

// The five kinds a variant value is compared as.
struct VariantValue
{
    enum Kind { Text, Integer, Float, Date, Boolean } kind = Text;
    bool fromBytes = false;
    bool fromString = false;
    QString text;
    qint64 integer = 0;
    double number = 0;
    bool boolean = false;
};

// Byte arrays and types without a kind of their own stay Text, the default; fromBytes and
// fromString tell compareVariants which texts are hexadecimal digits and which came from a string.
// Only string texts are lowered here.
VariantValue variantValueOf(const QVariant &v, bool ignoreCase)
{
    VariantValue out;
    switch (kindOf(v)) {
    case Kind::Bytes:
        out.fromBytes = true;
        out.text = ConvertBinaryToHex(v);
        break;
    case Kind::Integer:
        out.kind = VariantValue::Integer;
        out.integer = v.toLongLong();
        break;
    case Kind::Double:
        out.kind = VariantValue::Float;
        out.number = v.toDouble();
        break;
    case Kind::Date:
        out.kind = VariantValue::Date;
        out.number = dayNumber(dateOf(v));
        break;
    case Kind::Text:
        out.fromString = true;
        out.text = ignoreCase ? asciiLower(v.toString()) : v.toString();
        break;
    case Kind::Bool:
        out.kind = VariantValue::Boolean;
        out.boolean = v.toBool();
        break;
    default: out.text = valueText(v); break;
    }
    return out;
}

// The Target's kind decides how both values are read. A null Source answers 2 and a null Target 1,
// so nulls order after values here, whereas variantCompare puts them first.
int compareVariants(const QVariant &Source, const QVariant &Target, const ValueSettings &settings)
{
    if (isNullValue(Source))
        return 2;
    if (isNullValue(Target))
        return 1;
    try {
        const VariantValue t = variantValueOf(Target, settings.IgnoreCase);
        VariantValue s = variantValueOf(Source, settings.IgnoreCase);
        // Source's value of Target's kind is zero, empty or false when
        // Source became another kind.
        if (s.kind != t.kind) {
            // The reset clears the fields of the old kind as well. Source integer 5 against Target
            // double 2.5 is therefore compared as 0 against 2.5 and answers 1.
            s = VariantValue();
            s.kind = t.kind;
        }
        switch (t.kind) {
        case VariantValue::Integer: return toResult(order(s.integer, t.integer));
        case VariantValue::Float:
        case VariantValue::Date: return toResult(order(s.number, t.number));
        // A difference between booleans has no direction: the answer is 1 whichever side is true.
        // The same holds for byte arrays below.
        case VariantValue::Boolean: return s.boolean != t.boolean ? 1 : 0;
        case VariantValue::Text:
            if (t.fromBytes)
                return s.text != t.text ? 1 : 0;
            if (t.fromString)
                return toResult(ordinal(s.text, t.text));
            // Reached when the Target is neither a string nor a byte array; variantValueOf left
            // its text as it was, so the case is folded now.
            if (settings.IgnoreCase)
                return toResult(ordinal(asciiLower(s.text), asciiLower(t.text)));
            return toResult(ordinal(s.text, t.text));
        }
        return 0;
    } catch (const std::exception &) {
    }
    // An exception above lands here through the empty handler, and the plain texts decide instead.
    try {
        return toResult(ordinal(valueText(Source), valueText(Target)));
    } catch (const std::exception &) {
    }
    try {
        return toResult(variantCompare(Source, Target));
    } catch (const std::exception &) {
        return 0;
    }
}

// Tries three readings, from exact to loose: stored integers, texts that are whole numbers, then
// doubles. A value that is no number in any of them raises ValueError to the caller.
int compareBigIntegers(const QVariant &Source, const QVariant &Target)
{
    if (isNullValue(Source))
        return 2;
    if (isNullValue(Target))
        return 1;
    if (isIntegerValue(Source) && isIntegerValue(Target)) {
        // Integers as their decimal texts would read back.
        const qint64 ia = Source.toLongLong();
        const qint64 ib = Target.toLongLong();
        return ia > ib ? 2 : (ia < ib ? 1 : 0);
    }
    const QString a = valueText(Source).trimmed();
    const QString b = valueText(Target).trimmed();
    bool okA = false;
    bool okB = false;
    // Whole numbers are compared as 64-bit integers because doubles merge neighbours above 2^53:
    // 9007199254740993 and 9007199254740992 would come out equal.
    const qint64 ia = a.toLongLong(&okA);
    const qint64 ib = b.toLongLong(&okB);
    if (okA && okB)
        return ia > ib ? 2 : (ia < ib ? 1 : 0);
    // Takes over when at least one text is not a 64-bit integer, such as "12.50" or a number past
    // the signed range.
    const double da = textAsNumber(a);
    const double db = textAsNumber(b);
    return da > db ? 2 : (da < db ? 1 : 0);
}

int compareBinary(const QVariant &Source, const QVariant &Target)
{
    if (isNullValue(Source))
        return 2;
    if (isNullValue(Target))
        return 1;
    if (kindOf(Source) == Kind::Bytes && kindOf(Target) == Kind::Bytes) {
        const QByteArray a = Source.toByteArray();
        const QByteArray b = Target.toByteArray();
        // Length decides before content, so a shorter array orders first whatever its bytes are.
        if (a.size() != b.size())
            return a.size() < b.size() ? 1 : 2;
        return a == b ? 0 : 2; // equal lengths: a difference without an order
    }
    // With at most one byte array, both sides are compared as text. The digits are upper case and
    // the comparison is case-sensitive: bytes 0A 1F equal the text "0A1F" but not "0a1f".
    auto text = [](const QVariant &v) { return kindOf(v) == Kind::Bytes ? ConvertBinaryToHex(v) : valueText(v); };
    return toResult(ordinal(text(Source), text(Target)));
}

// A null string does not count: kindOf reports it as Null, so compareOther can tell NULL from "".
bool isEmptyText(const QVariant &v)
{
    return kindOf(v) == Kind::Text && v.toString().isEmpty();
}

// Two values of one of the common types that are the same, as most are:
// the answer the rules below give them (equal), without their detours.
// Neither may be null. A null variant of a type holds that type's empty
// value, so the nulls are only asked after equal empty values (a
// null-checked value per column of every row costs more than the rest).
bool sameCommonValues(const QVariant &a, const QVariant &b)
{
    // The types must match exactly. An int 5 and a qlonglong 5 answer false here and are found
    // equal by the full rules.
    const int type = a.typeId();
    if (type != b.typeId())
        return false;
    const auto neitherNull = [&] { return !a.isNull() && !b.isNull(); };
    switch (type) {
    case QMetaType::QString: {
        // constData is read in place, which is valid only because the type id was checked; it
        // spares the copies that toString would make.
        const auto &x = *static_cast<const QString *>(a.constData());
        const auto &y = *static_cast<const QString *>(b.constData());
        return QStringView(x) == QStringView(y) && (!x.isEmpty() || neitherNull());
    }
    case QMetaType::LongLong: {
        const qlonglong x = *static_cast<const qlonglong *>(a.constData());
        return x == *static_cast<const qlonglong *>(b.constData()) && (x != 0 || neitherNull());
    }
    case QMetaType::Double: {
        const double x = *static_cast<const double *>(a.constData());
        // NaN equals nothing, itself included, so it goes on to variantCompare, where order finds
        // neither side smaller and answers 0.
        return x == *static_cast<const double *>(b.constData()) && (x != 0 || neitherNull());
    }
    case QMetaType::Bool: {
        const bool x = *static_cast<const bool *>(a.constData());
        return x == *static_cast<const bool *>(b.constData()) && (x || neitherNull());
    }
    case QMetaType::QDateTime: {
        // A null date-time is not valid.
        const auto &x = *static_cast<const QDateTime *>(a.constData());
        const auto &y = *static_cast<const QDateTime *>(b.constData());
        return x.isValid() && y.isValid() && x == y;
    }
    default:
        // False means "not decided here", not "different"; the caller must go on to the full
        // rules.
        return false;
    }
}

// The rule for types without one of their own. Equality is tried first, the cheap test before the
// general one, and only differing values reach the null, case and text handling.
int compareOther(const QVariant &Source, const QVariant &Target, int SrcType, int TargetType,
                 const ValueSettings &settings)
{
    if (sameCommonValues(Source, Target))
        return 0;
    // This holds for character types too: a text "1.0" against the number 1 is equal, though their
    // texts differ.
    if (variantEquals(Source, Target))
        return 0;
    // Two nulls have already left as equal, so at most one of these is true.
    const bool nullS = isNullValue(Source);
    const bool nullT = isNullValue(Target);
    if (isCharacterType(SrcType) || isCharacterType(TargetType)) {
        // The callback is asked only now, once a difference is known, and an unset one is not
        // called.
        const bool match = settings.MatchNullToEmptyString && settings.MatchNullToEmptyString();
        if (match) {
            if ((nullS && isEmptyText(Target)) || (nullT && isEmptyText(Source)))
                return 0;
        } else {
            if (nullS && isEmptyText(Target))
                return 2;
            if (nullT && isEmptyText(Source))
                return 1;
        }
        if (nullS)
            return 2;
        if (nullT)
            return 1;
        // A byte array on either side raises here, and the exception goes to the caller.
        QString a = valueText(Source);
        QString b = valueText(Target);
        if (settings.IgnoreCase) {
            a = asciiLower(a);
            b = asciiLower(b);
        }
        return toResult(ordinal(a, b));
    }
    if (nullS)
        return 2;
    if (nullT)
        return 1;
    try {
        return toResult(variantCompare(Source, Target));
    } catch (const std::exception &) {
    }
    // Used when one value cannot be read as the other, such as "abc" against a number. Case is
    // ignored here whatever IgnoreCase says.
    try {
        return toResult(ordinal(asciiLower(valueText(Source)), asciiLower(valueText(Target))));
    } catch (const std::exception &) {
        return 0;
    }
}

} // namespace

bool isNullValue(const QVariant &Value)
{
    return !Value.isValid() || Value.isNull();
}

bool isIntegerValue(const QVariant &Value)
{
    switch (Value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong: return true;
    // The limit lets callers use toLongLong without overflow: 9223372036854775807 is an integer
    // value, one more is not.
    case QMetaType::ULongLong: return Value.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
    default: return false;
    }
}

bool isDoubleValue(const QVariant &Value)
{
    return Value.typeId() == QMetaType::Double || Value.typeId() == QMetaType::Float;
}

QString asciiLower(const QString &Text)
{
    QString out = Text;
    for (QChar &c : out) {
        // Only the 26 ASCII letters move, by the fixed distance of 32 units, so "ÄB" becomes "Äb"
        // in any locale.
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return out;
}

QString ConvertBinaryToHex(const QVariant &BinData)
{
    if (isNullValue(BinData) || BinData.typeId() != QMetaType::QByteArray)
        return QString();
    return QString::fromLatin1(BinData.toByteArray().toHex()).toUpper();
}

QString valueText(const QVariant &Value)
{
    switch (kindOf(Value)) {
    case Kind::Null: return QString();
    case Kind::Bool: return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Integer: return QString::number(Value.toLongLong());
    case Kind::Double: {
        // Of this type only values above the signed range get here; they are written from the
        // integer, as a double would lose their last digits.
        if (Value.typeId() == QMetaType::ULongLong)
            return QString::number(Value.toULongLong());
        // The shortest digits that read back as the same double: 0.1 gives "0.1", not its long
        // binary expansion.
        return QString::number(Value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case Kind::Date: return dataFileDateText(dateOf(Value));
    case Kind::Bytes: throw ValueError(QStringLiteral("A byte array has no text"));
    case Kind::Text:
    case Kind::Other: return Value.toString();
    }
    return QString();
}

// Nulls and byte arrays are settled first; after that each mixed pair is brought to one form:
// numbers for a number with a text or date, date-times for a text with a date.
int variantCompare(const QVariant &A, const QVariant &B)
{
    const Kind a = kindOf(A);
    const Kind b = kindOf(B);
    if (a == Kind::Null || b == Kind::Null)
        return a == b ? 0 : (a == Kind::Null ? -1 : 1);
    if (a == Kind::Bytes || b == Kind::Bytes)
        throw ValueError(QStringLiteral("Byte arrays cannot be compared"));
    if (isNumber(a) && isNumber(b)) {
        if (a == Kind::Integer && b == Kind::Integer)
            return order(A.toLongLong(), B.toLongLong());
        // Any pair that is not two integers meets as doubles, so a boolean, an integer and a
        // floating-point value can be mixed.
        return order(numberOf(A, a), numberOf(B, b));
    }
    if (a == Kind::Date && b == Kind::Date)
        return order(dateOf(A), dateOf(B));
    // The date becomes a day number, so 1 January 1900 12:00 equals 2.5.
    if (a == Kind::Date && isNumber(b))
        return order(dayNumber(dateOf(A)), numberOf(B, b));
    if (isNumber(a) && b == Kind::Date)
        return order(numberOf(A, a), dayNumber(dateOf(B)));
    // The text must read as a number or this raises: "1" equals true, while "True" against a
    // boolean throws.
    if (a == Kind::Text && isNumber(b))
        return order(textAsNumber(A.toString()), numberOf(B, b));
    if (isNumber(a) && b == Kind::Text)
        return order(numberOf(A, a), textAsNumber(B.toString()));
    if (a == Kind::Text && b == Kind::Date)
        return order(textAsDate(A.toString()), dateOf(B));
    if (a == Kind::Date && b == Kind::Text)
        return order(dateOf(A), textAsDate(B.toString()));
    return ordinal(valueText(A), valueText(B));
}

QString FixedPointText(const QVariant &Value, int Precision, int Scale)
{
    // Stays empty for nulls, byte arrays and other types without a conversion; the check after the
    // switch turns that into the exception.
    std::optional<DecimalNumber> number;
    switch (kindOf(Value)) {
    case Kind::Bool: number = DecimalNumber::fromInteger(Value.toBool() ? 1 : 0); break;
    case Kind::Integer: number = DecimalNumber::fromInteger(Value.toLongLong()); break;
    case Kind::Double:
        if (Value.typeId() == QMetaType::ULongLong)
            number = DecimalNumber::fromUnsigned(Value.toULongLong());
        else
            number = DecimalNumber::fromDouble(Value.toDouble());
        break;
    case Kind::Text: number = DecimalNumber::parse(Value.toString()); break;
    case Kind::Date: number = DecimalNumber::fromDouble(dayNumber(dateOf(Value))); break;
    default: break;
    }
    if (!number)
        throw ValueError(QStringLiteral("Could not convert \"%1\" into a fixed-point number")
                             .arg(isNullValue(Value) ? QStringLiteral("Null") : Value.toString()));
    const int significant = (Precision >= 1 && Precision <= 38) ? Precision : 0;
    // A negative scale means 0 decimals, 255 means 18, and 0 to 38 are kept as given.
    const int decimals = Scale < 0 ? 0 : (Scale > 38 ? 18 : Scale);
    const DecimalNumber r = number->rounded(significant, decimals);
    // The test looks at the rounded value, since rounding can add a digit: with Precision 5 and
    // Scale 0, 99999.6 becomes 100000, whose six integer digits call for the exponent form. Zero
    // is left out and stays in fixed form.
    if (significant > 0 && !r.isZero() && r.leadingPower() + 1 > significant)
        return r.exponentText();
    return r.fixedText(decimals);
}

// The Source type alone picks the rule; TargetType matters only in compareOther, where a character
// type on either side leads to a text comparison.
int CompareFieldData(const QVariant &Source, const QVariant &Target, int SrcType, int TargetType,
                     const ValueSettings &Settings)
{
    switch (compareRuleOf(SrcType)) {
    case CompareRule::BigInt: return compareBigIntegers(Source, Target);
    case CompareRule::Variant: return compareVariants(Source, Target, Settings);
    case CompareRule::Binary: return compareBinary(Source, Target);
    default: return compareOther(Source, Target, SrcType, TargetType, Settings);
    }
}

} // namespace tamzo::rowcompare
