#pragma once
// The texts of the project list's values: date-times in the fixed "c" form
// (English, never the user's locale, so a list reads back on any machine),
// Booleans "True"/"False" (read without regard to case, or as a number).

#include <QDateTime>
#include <QString>

#include <optional>

namespace tamzo::projects {

// "m/d/yyyy", then " h:nn:ss AM" unless the time is exactly midnight; a
// null date-time (never) as the form of day 0, "12/30/1899".
QString DateTimeText(const QDateTime &When);
// The reverse; null for day 0; nullopt when the text is no date.
std::optional<QDateTime> DateTimeFromText(const QString &Text);

QString BoolText(bool Value);
// "true"/"false" in any case, or an integer (0 false); nullopt otherwise.
std::optional<bool> BoolFromText(const QString &Text);

} // namespace tamzo::projects
