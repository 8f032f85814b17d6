/*
 * Converts between QDateTime and the day-count double, and between that double and its stored
 * bytes; the byte functions only wrap the two conversions, so the range check and rounding stay in
 * one place.
 */
#include "automationdate.h"

#include <QtEndian>

#include <bit>
#include <cmath>

namespace tamzo {

namespace {

const QDate automationDateEpoch(1899, 12, 30);
constexpr qint64 automationMsecsPerDay = 86400000;

} // namespace

double toAutomationDate(const QDateTime &value)
{
    const qint64 days = automationDateEpoch.daysTo(value.date());
    const double fraction = double(value.time().msecsSinceStartOfDay()) / double(automationMsecsPerDay);
    // The time moves the value away from zero on both sides: 29 December 1899 06:00 is day -1 with
    // fraction 0.25, giving -1.25, not -0.75.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime fromAutomationDate(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return {};
    double whole = 0;
    const double fraction = std::fabs(std::modf(value, &whole));
    qint64 days = qint64(whole);
    qint64 msecs = std::llround(fraction * double(automationMsecsPerDay));
    // Rounding can reach 86400000, which is no time of day, so it becomes midnight of the next
    // day.
    if (msecs >= automationMsecsPerDay) {
        msecs -= automationMsecsPerDay;
        ++days;
    }
    return QDateTime(automationDateEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

QByteArray automationDateBytes(const QDateTime &value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(std::bit_cast<quint64>(toAutomationDate(value)), bytes.data());
    return bytes;
}

QDateTime automationDateFromBytes(const QByteArray &bytes)
{
    if (bytes.size() != 8)
        return {};
    return fromAutomationDate(std::bit_cast<double>(qFromLittleEndian<quint64>(bytes.constData())));
}

} // namespace tamzo
