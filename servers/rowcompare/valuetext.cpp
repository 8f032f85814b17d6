#include "valuetext.h"

#include "fieldtypes.h"
#include "valuecompare.h"

#include "datafiles.h"

#include <QDateTime>
#include <QMetaType>

namespace tamzo::rowcompare {

namespace {

void recordError(DataErrors &errors, const char *prefix, const std::exception &e)
{
    errors.HasDataError = true;
    errors.DataErrorMessage = QLatin1String(prefix) + QString::fromUtf8(e.what());
}

void appendLengthUnits(QString &Out, qsizetype Length)
{
    const auto n = std::uint32_t(Length);
    for (int i = 0; i < 4; ++i)
        Out += QChar(char16_t((n >> (8 * i)) & 0xFF));
}

void appendWithLength(QString &Out, char16_t Mark, const QString &Text)
{
    Out += QChar(Mark);
    appendLengthUnits(Out, Text.size());
    Out += Text;
}

QString withLength(char16_t mark, const QString &text)
{
    QString out;
    appendWithLength(out, mark, text);
    return out;
}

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
        if (iso.isValid())
            return QDateTime(iso.date(), iso.time(), Qt::UTC);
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
    case QMetaType::QString: return tagged('7', withLength(LengthMark, v.toString()));
    default: return withLength(LengthMark, valueText(v));
    }
}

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

QString lengthUnits(qsizetype Length)
{
    QString units;
    appendLengthUnits(units, Length);
    return units;
}

namespace {

// Appends the value text of one field to Out (see storedValueText).
void appendStoredValue(QString &Out, const FieldInfo &Field, const QVariant &Value, DataErrors &Errors)
{
    if (isNullValue(Value)) {
        Out += QChar(NullMark);
        return;
    }
    switch (storeRuleOf(Field.Type)) {
    case StoreRule::Fixed:
        if (Field.Name.contains(QLatin1String("xxfloatxx"))) {
            Out += valueText(Value);
            return;
        }
        try {
            Out += FixedPointText(Value, Field.Precision, Field.Scale);
        } catch (const ValueError &e) {
            recordError(Errors, "Double: ", e);
            Out += QLatin1String(ConvertErrorText);
        }
        return;
    case StoreRule::Currency: Out += currencyText(Field, Value, Errors); return;
    case StoreRule::Date:
        try {
            Out += dateText(Value);
        } catch (const ValueError &e) {
            recordError(Errors, "Date: ", e);
            Out += QLatin1String(ConvertErrorText);
        }
        return;
    case StoreRule::DateOffset:
        if (Value.typeId() == QMetaType::QString) {
            Out += Value.toString(); // the server's own text keeps its offset
            return;
        }
        try {
            Out += dateText(Value);
        } catch (const ValueError &e) {
            recordError(Errors, "146: ", e);
            Out += QLatin1String(ConvertErrorText);
        }
        return;
    case StoreRule::Variant: Out += variantText(Value); return;
    case StoreRule::Binary: appendWithLength(Out, BinaryMark, ConvertBinaryToHex(Value)); return;
    case StoreRule::Plain: Out += valueText(Value); return;
    case StoreRule::Length: break;
    }
    appendWithLength(Out, LengthMark, valueText(Value));
}

} // namespace

QString storedValueText(const FieldInfo &Field, const QVariant &Value, DataErrors &Errors)
{
    QString text;
    appendStoredValue(text, Field, Value, Errors);
    return text;
}

QString storedRowText(const std::vector<FieldInfo> &Fields, const FieldValues &Values, const ModifiedColumns *Marks,
                      DataErrors &Errors, bool &ReadFailed)
{
    ReadFailed = false;
    QString row;
    row.reserve(qsizetype(Fields.size()) * 24 + 8);
    for (std::size_t p = 0; p < Fields.size(); ++p) {
        if (p > 0)
            row += QChar(FieldSeparator);
        const qsizetype before = row.size();
        try {
            QVariant held;
            appendStoredValue(row, Fields[p], valueOf(Values, int(p), held), Errors);
        } catch (const std::exception &e) {
            row.truncate(before);
            row += QLatin1String(ReadErrorText);
            ReadFailed = true;
            Errors.HasDataError = true;
            Errors.DataErrorMessage =
                QStringLiteral("Column ") + Fields[p].Name + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
        if (Marks && Marks->contains(int(p)))
            row += QChar(ModifiedMark);
    }
    row += QChar(RowEnd);
    return row;
}

} // namespace tamzo::rowcompare
