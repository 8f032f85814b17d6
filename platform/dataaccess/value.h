#pragma once
// A typed database value: the value of one field of one row, or of one
// statement parameter.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <variant>

namespace tamzo::data {

class Value
{
public:
    // What a value holds. Exact numerics (decimal, numeric, money) are kept
    // as their decimal text so that no digit is lost; date-times are naive
    // (the server's wall-clock fields, carried as UTC only so
    // that no local-time rule can shift them) and keep the 100-nanosecond
    // ticks below their millisecond (datetime2 has seven digits).
    enum Kind { Null, Bool, Integer, Decimal, Double, DateTime, Text, Bytes };

    Value() = default; // untyped null
    Value(int v) : m_kind(Integer), m_data(qint64(v)) {}
    Value(qint64 v) : m_kind(Integer), m_data(v) {}
    Value(double v) : m_kind(Double), m_data(v) {}
    Value(const QString &v) : m_kind(Text), m_data(v) {}
    Value(const char *v) : Value(QString::fromUtf8(v)) {}
    Value(const QByteArray &v) : m_kind(Bytes), m_data(v) {}
    Value(const QDateTime &v) : m_kind(DateTime), m_data(v) {}
    // A date-time with SubMillisecond 100-nanosecond ticks (0 to 9999)
    // after the milliseconds of V.
    Value(const QDateTime &v, int SubMillisecond);
    Value(bool) = delete; // use fromBool(), so that no pointer or flag turns into a number

    static Value fromBool(bool v);
    // An exact numeric from its decimal text ("-12.3400"); a leading "."
    // gets its zero ("0.5").
    static Value fromDecimal(const QString &text);
    // A null that still says what it would hold; statement parameters use
    // it so that the server learns the parameter's type.
    static Value nullOf(Kind kind);
    // The nearest value of a variant (null or invalid variants give null;
    // strings give text, byte arrays bytes, and so on).
    static Value fromVariant(const QVariant &v);

    bool isNull() const { return m_data.index() == 0; }
    Kind kind() const { return m_kind; }
    // The 100-nanosecond ticks of a date-time below its millisecond (0 to
    // 9999); 0 for every other value.
    int subMillisecondTicks() const { return m_subMillisecond; }

    // Conversions. Each answers a neutral value (0, "", false, an invalid
    // date-time, empty bytes) and sets *ok to false when the value is null
    // or cannot be read as the type asked for.
    bool toBool(bool *ok = nullptr) const; // numbers: non-zero; text: "true"/"false" or a number
    qint64 toInt64(bool *ok = nullptr) const; // doubles and decimals are rounded to the nearest
    int toInt(bool *ok = nullptr) const; // as toInt64; out of range is not ok
    double toDouble(bool *ok = nullptr) const;
    // Text of any value: integers and decimals as digits, doubles in their
    // shortest exact form, booleans "True"/"False", date-times
    // "yyyy-MM-dd hh:mm:ss.zzz" (seven digits after the point when ticks
    // below the millisecond are held), bytes "0x" and upper-case hex;
    // null "".
    QString toString() const;
    // Text in ISO form is read too; ticks below the millisecond are not
    // kept by a QDateTime.
    QDateTime toDateTime(bool *ok = nullptr) const;
    QByteArray toBytes(bool *ok = nullptr) const; // bytes only

    // The value as a variant: null an invalid variant, decimals their text,
    // integers qlonglong, a date-time with ticks below the millisecond its
    // seven-digit text (a QDateTime would lose them).
    QVariant toVariant() const;

    // Same kind and same contents (nulls are equal to each other whatever
    // their kind).
    bool operator==(const Value &other) const;

    // In-place updates for readers that fill the same values row after row:
    // each leaves the value as the constructor of the same arguments would,
    // but keeps the storage it already holds where it can (a text's units
    // are copied into its own unshared buffer when that is large enough).
    void setInteger(qint64 v);
    void setText(const QChar *units, qsizetype length);
    // As Value(V, SubMillisecond).
    void setDateTime(const QDateTime &v, int SubMillisecond);
    // As setDateTime(QDateTime::fromMSecsSinceEpoch(MSecs, Qt::UTC), SubMillisecond).
    void setUtcDateTime(qint64 MSecs, int SubMillisecond);
    void setNull();

private:
    using Data = std::variant<std::monostate, bool, qint64, double, QString, QDateTime, QByteArray>;
    Value(Kind kind, Data data) : m_kind(kind), m_data(std::move(data)) {}

    Kind m_kind = Null;
    Data m_data;
    int m_subMillisecond = 0;
};

// For test failure output.
QString describe(const Value &v);

} // namespace tamzo::data
