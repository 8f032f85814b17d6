/*
 * Writes field values as the text stored for a row. appendStoredValue takes the form from
 * storeRuleOf and appends a null mark, a plain text or a marked text with its length;
 * appendStoredRowText runs it for each field and adds the separators, modified marks and row end.
 * All of it goes into one RowText buffer, and the functions returning QString are wrappers around
 * the appending ones. Failures leave a marker text in place of the value and are noted in the
 * caller's DataErrors, so one bad value does not end the row.
 */
#include "valuetext.h"

#include "fieldtypes.h"
#include "valuecompare.h"

#include "datafiles.h"

#include <QDateTime>
#include <QMetaType>

namespace tamzo::rowcompare {

namespace {

// The message replaces the previous one, so after several failures the last is left, while the
// flag stays set.
void recordError(DataErrors &errors, const char *prefix, const std::exception &e)
{
    errors.HasDataError = true;
    errors.DataErrorMessage = QLatin1String(prefix) + QString::fromUtf8(e.what());
}

// A row's text is built as UTF-16 units in a standard string: its
// appends cost little, and a row is built in place, value by value.
void put(RowText &Out, QStringView Text)
{
    // A QStringView need not end in a zero, so the size is passed along.
    Out.append(reinterpret_cast<const char16_t *>(Text.utf16()), size_t(Text.size()));
}

// Writes the length as four units of one byte each, lowest first: 300 becomes 44, 1, 0, 0. It
// counts UTF-16 units, not bytes.
void appendLengthUnits(RowText &Out, qsizetype Length)
{
    const auto n = std::uint32_t(Length);
    const char16_t units[4] = {char16_t(n & 0xFF), char16_t((n >> 8) & 0xFF), char16_t((n >> 16) & 0xFF),
                               char16_t(n >> 24)};
    Out.append(units, 4);
}

void appendWithLength(RowText &Out, char16_t Mark, QStringView Text)
{
    Out.push_back(Mark);
    appendLengthUnits(Out, Text.size());
    put(Out, Text);
}

QString withLength(char16_t mark, const QString &text)
{
    RowText out;
    appendWithLength(out, mark, text);
    // The size has to be given: the length units usually contain zeros, where a zero-terminated
    // read would stop.
    return QString(reinterpret_cast<const QChar *>(out.data()), qsizetype(out.size()));
}

// Like dateOf in the value comparison, but texts are read as well. Three forms are tried in turn:
// the data file's, ISO, and a time alone. Other types, numbers among them, raise.
QDateTime dateValueOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime(), Qt::UTC);
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        QDateTime d = parseDataFileDate(t);
        if (d.isValid())
            return d;
        const QDateTime iso = QDateTime::fromString(t, Qt::ISODateWithMs);
        // The offset is dropped and the clock time kept, as in textAsDate.
        if (iso.isValid())
            return QDateTime(iso.date(), iso.time(), Qt::UTC);
        // Twelve characters hold "hh:mm:ss.zzz", so finer fractions are cut off first:
        // "10:20:30.1234567" is read as 10:20:30.123.
        const QTime time = QTime::fromString(t.left(12), Qt::ISODateWithMs);
        if (time.isValid())
            return QDateTime(QDate(1899, 12, 30), time, Qt::UTC);
        break;
    }
    default: break;
    }
    throw ValueError(QStringLiteral("Could not convert \"%1\" into a date").arg(v.toString()));
}

QString dateText(const QVariant &v)
{
    return dataFileDateText(dateValueOf(v));
}

// The digit after the mark tells the type group, so equal numbers of different types get different
// texts: 1 is tagged '0' as an int and '2' as a qlonglong.
QString variantText(const QVariant &v)
{
    auto tagged = [](char digit, const QString &text) {
        QString out;
        out.reserve(text.size() + 2);
        out += QChar(VariantMark);
        out += QChar(char16_t(digit));
        return out + text;
    };
    switch (v.typeId()) {
    case QMetaType::QByteArray: return tagged('9', QStringLiteral("0x") + ConvertBinaryToHex(v));
    case QMetaType::Bool: return tagged('8', valueText(v));
    case QMetaType::Int:
    case QMetaType::UShort: return tagged('0', valueText(v));
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return tagged('1', valueText(v));
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return tagged('2', valueText(v));
    case QMetaType::Float: return tagged('3', valueText(v));
    case QMetaType::Double: return tagged('4', valueText(v));
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime: return tagged('6', dateText(v));
    // A string also carries its length inside the tag: "ab" becomes VariantMark, '7', LengthMark,
    // 2, 0, 0, 0, "ab".
    case QMetaType::QString: return tagged('7', withLength(LengthMark, v.toString()));
    default: return withLength(LengthMark, valueText(v));
    }
}

// Tries four decimals, then the field's own scale, then the plain value text. A text such as "n/a"
// is thus stored as it is; only a value without any text, such as a byte array, becomes
// ConvertErrorText and sets the error.
QString currencyText(const FieldInfo &field, const QVariant &v, DataErrors &errors)
{
    QString text;
    bool fellBack = false;
    try {
        return FixedPointText(v, field.Precision, 4);
    } catch (const std::exception &) {
        fellBack = true;
    }
    try {
        text = FixedPointText(v, field.Precision, field.Scale);
    } catch (const std::exception &) {
        try {
            text = valueText(v);
        } catch (const std::exception &e) {
            text = QLatin1String(ConvertErrorText);
            recordError(errors, "Currency: ", e);
        }
    }
    if (fellBack && errors.HasDataError) {
        try {
            errors.DataErrorMessage += QStringLiteral(" >> ") + valueText(v);
        } catch (const std::exception &) {
            // the value stays out of the message
        }
    }
    return text;
}

} // namespace

// The same encoding as appendLengthUnits, for callers that need the length on its own.
QString lengthUnits(qsizetype Length)
{
    RowText units;
    appendLengthUnits(units, Length);
    return QString(reinterpret_cast<const QChar *>(units.data()), qsizetype(units.size()));
}

namespace {

// Appends the decimal digits of an integer (valueText's form) with their
// length, without a text of its own.
void appendIntegerWithLength(RowText &Out, qlonglong Value)
{
    // The mark, four length units and at most 20 characters, written
    // backwards from the end.
    char16_t text[25];
    // Twenty characters are enough: the smallest qlonglong, -9223372036854775808, has 19 digits
    // and a sign.
    char16_t *end = text + 25;
    char16_t *p = end;
    // Negating in unsigned arithmetic also works for the smallest value, whose positive
    // counterpart does not fit a qlonglong.
    qulonglong magnitude = Value < 0 ? 0 - qulonglong(Value) : qulonglong(Value);
    // The loop body runs before the test, so 0 still writes one digit.
    do {
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (Value < 0)
        *--p = u'-';
    // Counted before the length units go in front, with the sign included: -42 has the length 3
    // and reads LengthMark, 3, 0, 0, 0, "-42".
    const auto n = std::uint32_t(end - p);
    *--p = char16_t(0); // the length's upper bytes: at most 20 characters
    *--p = char16_t(0);
    *--p = char16_t(0);
    *--p = char16_t(n);
    *--p = LengthMark;
    Out.append(p, size_t(end - p));
}

// Appends the value text of one field to Out (see storedValueText).
void appendStoredValue(RowText &Out, const FieldInfo &Field, const QVariant &Value, DataErrors &Errors)
{
    const StoreRule rule = storeRuleOf(Field.Type);
    // The most common values written without the detours below (the same
    // texts): texts and integers of the Length form, date-times of the
    // Date form. A null variant holds its type's empty value, so only an
    // empty value is asked whether it is null.
    if (rule == StoreRule::Length || rule == StoreRule::Date) {
        // The type id is checked before constData is cast; a value of another type falls through
        // to the general rules below.
        const int type = Value.typeId();
        if (rule == StoreRule::Length && type == QMetaType::QString) {
            const auto &text = *static_cast<const QString *>(Value.constData());
            if (text.isEmpty() && isNullValue(Value))
                Out.push_back(NullMark);
            else
                appendWithLength(Out, LengthMark, text);
            return;
        }
        if (rule == StoreRule::Length && type == QMetaType::LongLong) {
            const qlonglong number = *static_cast<const qlonglong *>(Value.constData());
            if (number == 0 && isNullValue(Value))
                Out.push_back(NullMark);
            else
                appendIntegerWithLength(Out, number);
            return;
        }
        if (rule == StoreRule::Date && type == QMetaType::QDateTime) {
            const auto &date = *static_cast<const QDateTime *>(Value.constData());
            if (!date.isValid() && isNullValue(Value))
                Out.push_back(NullMark);
            else
                appendDataFileDateText(Out, date);
            return;
        }
    }
    if (isNullValue(Value)) {
        Out.push_back(NullMark);
        return;
    }
    // The smaller integer types take the same form here, so an int 7 and a qlonglong 7 are stored
    // alike.
    if (rule == StoreRule::Length && isIntegerValue(Value)) {
        appendIntegerWithLength(Out, Value.toLongLong());
        return;
    }
    switch (rule) {
    case StoreRule::Fixed:
        // A field with this marker in its name keeps the plain value text, without rounding to
        // Precision and Scale.
        if (Field.Name.contains(QLatin1String("xxfloatxx"))) {
            put(Out, valueText(Value));
            return;
        }
        // FixedPointText throws before anything is appended, so the marker stands alone in the
        // value's place. Such a failure is recorded but does not set ReadFailed.
        try {
            put(Out, FixedPointText(Value, Field.Precision, Field.Scale));
        } catch (const ValueError &e) {
            recordError(Errors, "Double: ", e);
            put(Out, QString::fromLatin1(ConvertErrorText));
        }
        return;
    case StoreRule::Currency: put(Out, currencyText(Field, Value, Errors)); return;
    case StoreRule::Date:
        try {
            put(Out, dateText(Value));
        } catch (const ValueError &e) {
            recordError(Errors, "Date: ", e);
            put(Out, QString::fromLatin1(ConvertErrorText));
        }
        return;
    case StoreRule::DateOffset:
        if (Value.typeId() == QMetaType::QString) {
            put(Out, Value.toString()); // the server's own text keeps its offset
            return;
        }
        try {
            put(Out, dateText(Value));
        } catch (const ValueError &e) {
            recordError(Errors, "146: ", e);
            put(Out, QString::fromLatin1(ConvertErrorText));
        }
        return;
    case StoreRule::Variant: put(Out, variantText(Value)); return;
    // The length counts hexadecimal digits, two per byte: bytes 0A FF are stored with length 4 and
    // "0AFF".
    case StoreRule::Binary: appendWithLength(Out, BinaryMark, ConvertBinaryToHex(Value)); return;
    case StoreRule::Plain: put(Out, valueText(Value)); return;
    case StoreRule::Length: break;
    }
    // What is left of the Length form, such as booleans and doubles: true is stored with length 4
    // and "True".
    appendWithLength(Out, LengthMark, valueText(Value));
}

} // namespace

// Failures without a marker of their own, such as a byte array in a Plain field, go to the caller
// as exceptions here; in a row, appendStoredRowText catches them.
QString storedValueText(const FieldInfo &Field, const QVariant &Value, DataErrors &Errors)
{
    RowText text;
    appendStoredValue(text, Field, Value, Errors);
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

QString storedRowText(const std::vector<FieldInfo> &Fields, const FieldValues &Values, const ModifiedColumns *Marks,
                      DataErrors &Errors, bool &ReadFailed)
{
    RowText row;
    appendStoredRowText(row, Fields, Values, Marks, Errors, ReadFailed);
    return QString(reinterpret_cast<const QChar *>(row.data()), qsizetype(row.size()));
}

// Appends to what the row already holds. Fields and Values must match by position. Two fields, the
// second modified, give: first text, FieldSeparator, second text, ModifiedMark, RowEnd.
void appendStoredRowText(RowText &row, const std::vector<FieldInfo> &Fields, const FieldValues &Values,
                         const ModifiedColumns *Marks, DataErrors &Errors, bool &ReadFailed)
{
    // Reset for each row, unlike Errors, which keeps what earlier rows recorded.
    ReadFailed = false;
    for (std::size_t p = 0; p < Fields.size(); ++p) {
        if (p > 0)
            row.push_back(FieldSeparator);
        // Remembered so that a failure halfway through a value can be cut back to the separator.
        const std::size_t before = row.size();
        try {
            // Built inside the try, so an exception while fetching the value is handled like one
            // from writing it.
            const FieldValue value(Values, int(p));
            appendStoredValue(row, Fields[p], value.get(), Errors);
        } catch (const std::exception &e) {
            // Drops any partly written value before the marker goes in; the loop then goes on with
            // the next field.
            row.resize(before);
            put(row, QString::fromLatin1(ReadErrorText));
            ReadFailed = true;
            Errors.HasDataError = true;
            Errors.DataErrorMessage =
                QStringLiteral("Column ") + Fields[p].Name + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
        if (Marks && Marks->contains(int(p)))
            row.push_back(ModifiedMark);
    }
    // Written even when there are no fields, so each call ends its row.
    row.push_back(RowEnd);
}

} // namespace tamzo::rowcompare
