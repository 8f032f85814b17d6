#include "value.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <limits>

namespace tamzo::data {

namespace {

constexpr const char *dateTimeFormat = "yyyy-MM-dd hh:mm:ss.zzz"; // toString() of date-times

void setOk(bool *ok, bool v)
{
    if (ok)
        *ok = v;
}

// Rounds to the nearest integer when the result fits in 64 bits.
bool roundToInt64(double d, qint64 &out)
{
    if (!std::isfinite(d))
        return false;
    const double r = std::round(d);
    if (r < -9223372036854775808.0 || r >= 9223372036854775808.0)
        return false;
    out = qint64(r);
    return true;
}

bool textToInt64(const QString &text, qint64 &out)
{
    const QString t = text.trimmed();
    bool ok = false;
    out = t.toLongLong(&ok);
    if (ok)
        return true;
    const double d = t.toDouble(&ok); // "12.50", "1e3"
    return ok && roundToInt64(d, out);
}

// "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss[.fff]" or the same with "T"; read
// field by field so that no local-time rule can move the result.
QDateTime parseNaiveDateTime(const QString &text)
{
    QString s = text.trimmed();
    const qsizetype sep = s.indexOf(QRegularExpression(QStringLiteral("[ T]")));
    const QDate date = QDate::fromString(sep < 0 ? s : s.left(sep), Qt::ISODate);
    if (!date.isValid())
        return QDateTime();
    QTime time(0, 0);
    if (sep >= 0) {
        time = QTime::fromString(s.mid(sep + 1).trimmed(), Qt::ISODateWithMs);
        if (!time.isValid())
            return QDateTime();
    }
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

Value::Value(const QDateTime &v, int SubMillisecond)
    : m_kind(DateTime), m_data(v), m_subMillisecond(v.isValid() ? qBound(0, SubMillisecond, 9999) : 0)
{
}

void Value::setInteger(qint64 v)
{
    if (qint64 *held = std::get_if<qint64>(&m_data))
        *held = v;
    else
        m_data = v;
    m_kind = Integer;
    m_subMillisecond = 0;
}

void Value::setText(const QChar *units, qsizetype length)
{
    QString *held = std::get_if<QString>(&m_data);
    if (held && !held->isDetached())
        held = nullptr; // shared with a copy that must keep its text
    if (held && held->capacity() >= length) {
        held->resize(length);
        if (length > 0)
            std::memcpy(held->data(), units, size_t(length) * sizeof(QChar));
    } else {
        m_data = QString(units, length);
    }
    m_kind = Text;
    m_subMillisecond = 0;
}

void Value::setDateTime(const QDateTime &v, int SubMillisecond)
{
    if (QDateTime *held = std::get_if<QDateTime>(&m_data))
        *held = v;
    else
        m_data = v;
    m_kind = DateTime;
    m_subMillisecond = v.isValid() ? qBound(0, SubMillisecond, 9999) : 0;
}

void Value::setUtcDateTime(qint64 MSecs, int SubMillisecond)
{
    QDateTime *held = std::get_if<QDateTime>(&m_data);
    if (held && held->timeSpec() == Qt::UTC)
        held->setMSecsSinceEpoch(MSecs);
    else
        m_data = QDateTime::fromMSecsSinceEpoch(MSecs, Qt::UTC);
    m_kind = DateTime;
    m_subMillisecond = std::get<QDateTime>(m_data).isValid() ? qBound(0, SubMillisecond, 9999) : 0;
}

void Value::setNull()
{
    m_data = std::monostate();
    m_kind = Null;
    m_subMillisecond = 0;
}

Value Value::fromBool(bool v)
{
    return Value(Bool, Data(v));
}

Value Value::fromDecimal(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith(u'.'))
        t.prepend(u'0');
    else if (t.startsWith(u"-."))
        t.insert(1, u'0');
    return Value(Decimal, Data(t));
}

Value Value::nullOf(Kind kind)
{
    return Value(kind, Data());
}

Value Value::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Value();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return fromBool(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return Value(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return fromDecimal(QString::number(u));
        return Value(qint64(u));
    }
    case QMetaType::Float:
    case QMetaType::Double:
        return Value(v.toDouble());
    case QMetaType::QByteArray:
        return Value(v.toByteArray());
    case QMetaType::QDateTime:
        return Value(v.toDateTime());
    case QMetaType::QDate:
        return Value(QDateTime(v.toDate(), QTime(0, 0), Qt::UTC));
    default:
        return Value(v.toString());
    }
}

bool Value::toBool(bool *ok) const
{
    setOk(ok, true);
    switch (m_data.index()) {
    case 1:
        return std::get<bool>(m_data);
    case 2:
        return std::get<qint64>(m_data) != 0;
    case 3:
        return std::get<double>(m_data) != 0.0;
    case 4: {
        const QString t = std::get<QString>(m_data).trimmed();
        if (t.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(u"false", Qt::CaseInsensitive) == 0)
            return false;
        bool numOk = false;
        const double d = t.toDouble(&numOk);
        setOk(ok, numOk);
        return numOk && d != 0.0;
    }
    default:
        setOk(ok, false);
        return false;
    }
}

qint64 Value::toInt64(bool *ok) const
{
    qint64 out = 0;
    bool good = false;
    switch (m_data.index()) {
    case 1:
        out = std::get<bool>(m_data) ? 1 : 0;
        good = true;
        break;
    case 2:
        out = std::get<qint64>(m_data);
        good = true;
        break;
    case 3:
        good = roundToInt64(std::get<double>(m_data), out);
        break;
    case 4:
        good = textToInt64(std::get<QString>(m_data), out);
        break;
    default:
        break;
    }
    setOk(ok, good);
    return good ? out : 0;
}

int Value::toInt(bool *ok) const
{
    bool good = false;
    const qint64 v = toInt64(&good);
    good = good && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    setOk(ok, good);
    return good ? int(v) : 0;
}

double Value::toDouble(bool *ok) const
{
    setOk(ok, true);
    switch (m_data.index()) {
    case 1:
        return std::get<bool>(m_data) ? 1.0 : 0.0;
    case 2:
        return double(std::get<qint64>(m_data));
    case 3:
        return std::get<double>(m_data);
    case 4: {
        bool good = false;
        const double d = std::get<QString>(m_data).trimmed().toDouble(&good);
        setOk(ok, good);
        return good ? d : 0.0;
    }
    default:
        setOk(ok, false);
        return 0.0;
    }
}

QString Value::toString() const
{
    switch (m_data.index()) {
    case 1:
        return std::get<bool>(m_data) ? QStringLiteral("True") : QStringLiteral("False");
    case 2:
        return QString::number(std::get<qint64>(m_data));
    case 3:
        return QString::number(std::get<double>(m_data), 'g', QLocale::FloatingPointShortest);
    case 4:
        return std::get<QString>(m_data);
    case 5: {
        const QDateTime &when = std::get<QDateTime>(m_data);
        if (m_subMillisecond == 0)
            return when.toString(QLatin1String(dateTimeFormat));
        return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.")) +
               QStringLiteral("%1").arg(when.time().msec() * 10000 + m_subMillisecond, 7, 10, QLatin1Char('0'));
    }
    case 6:
        return QStringLiteral("0x") + QString::fromLatin1(std::get<QByteArray>(m_data).toHex().toUpper());
    default:
        return QString();
    }
}

QDateTime Value::toDateTime(bool *ok) const
{
    if (m_data.index() == 5) {
        setOk(ok, true);
        return std::get<QDateTime>(m_data);
    }
    if (m_data.index() == 4) {
        const QDateTime dt = parseNaiveDateTime(std::get<QString>(m_data));
        if (dt.isValid()) {
            setOk(ok, true);
            return dt;
        }
    }
    setOk(ok, false);
    return QDateTime();
}

QByteArray Value::toBytes(bool *ok) const
{
    const bool good = m_data.index() == 6;
    setOk(ok, good);
    return good ? std::get<QByteArray>(m_data) : QByteArray();
}

QVariant Value::toVariant() const
{
    switch (m_data.index()) {
    case 1:
        return QVariant(std::get<bool>(m_data));
    case 2:
        return QVariant(qlonglong(std::get<qint64>(m_data)));
    case 3:
        return QVariant(std::get<double>(m_data));
    case 4:
        return QVariant(std::get<QString>(m_data));
    case 5:
        return m_subMillisecond == 0 ? QVariant(std::get<QDateTime>(m_data)) : QVariant(toString());
    case 6:
        return QVariant(std::get<QByteArray>(m_data));
    default:
        return QVariant();
    }
}

bool Value::operator==(const Value &other) const
{
    if (isNull() || other.isNull())
        return isNull() && other.isNull();
    return m_kind == other.m_kind && m_data == other.m_data && m_subMillisecond == other.m_subMillisecond;
}

QString describe(const Value &v)
{
    static const char *const kindNames[] = {"Null", "Bool", "Integer", "Decimal", "Double", "DateTime", "Text", "Bytes"};
    if (v.isNull())
        return QStringLiteral("NULL(%1)").arg(QLatin1String(kindNames[v.kind()]));
    return QStringLiteral("%1(%2)").arg(QLatin1String(kindNames[v.kind()]), v.toString());
}

} // namespace tamzo::data
