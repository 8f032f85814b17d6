/*
 * Converts date-times and Booleans to the list's texts and back. A null date-time is written as
 * day 0 and day 0 is read as null, so both directions must agree on DayZero.
 */
#include "listtexts.h"

#include "project/datetimeformat.h"

namespace tamzo::projects {

namespace {
QDateTime DayZero()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}
} // namespace

QString DateTimeText(const QDateTime &When)
{
    return FormatDateTime(QStringLiteral("c"), When.isValid() ? When : DayZero());
}

// Splits at the first blank: "3/9/2024 2:05:07 pm" gives March 9 and, after upper-casing,
// 14:05:07. A date alone means midnight; a bad time rejects the whole text.
std::optional<QDateTime> DateTimeFromText(const QString &Text)
{
    const QString T = Text.trimmed();
    const int Blank = T.indexOf(QLatin1Char(' '));
    const QDate Date = QDate::fromString(Blank < 0 ? T : T.left(Blank), QStringLiteral("M/d/yyyy"));
    if (!Date.isValid())
        return std::nullopt;
    QTime Time(0, 0);
    if (Blank >= 0) {
        // "h:nn:ss AM": the C locale's AM/PM, whatever LANG says.
        Time = QTime::fromString(T.mid(Blank + 1).toUpper(), QStringLiteral("h:mm:ss AP"));
        if (!Time.isValid())
            return std::nullopt;
    }
    const QDateTime When(Date, Time);
    if (When == DayZero())
        return QDateTime();
    return When;
}

QString BoolText(bool Value)
{
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

std::optional<bool> BoolFromText(const QString &Text)
{
    const QString T = Text.trimmed();
    if (T.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (T.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // "-1" reads as true and "0" as false, while "yes" or an empty text gives nullopt.
    bool Ok = false;
    const qlonglong N = T.toLongLong(&Ok);
    if (!Ok)
        return std::nullopt;
    return N != 0;
}

} // namespace tamzo::projects
