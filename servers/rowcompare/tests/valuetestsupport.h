#pragma once
// Values as the loaders deliver them, for the value and key order tests.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace tamzo::rowcompare::testing {

inline const QVariant Null;

// A null that says its type, as some loaders deliver nulls: it holds the
// type's empty value.
template<typename T>
inline QVariant typedNull()
{
    return QVariant(QMetaType::fromType<T>());
}

inline QVariant bytes(const char *hex)
{
    return QVariant(QByteArray::fromHex(hex));
}

inline QVariant text(const char16_t *s)
{
    return QVariant(QString::fromUtf16(s));
}

inline QVariant dateTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QVariant(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC));
}

} // namespace tamzo::rowcompare::testing
