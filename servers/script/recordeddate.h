#pragma once
// Dates and times as the data comparison files record them, read back for
// the row statements: the short date "m/d/yyyy" and, unless the time is
// exactly midnight, a blank and "hh:nn:ss.zzz" (24-hour clock; the seconds
// and their decimals may be missing). The form is fixed, never the user's
// locale.

#include <QDateTime>
#include <QString>

namespace tamzo::script {

// The date and time of Text (blanks around it ignored); false, and When
// unchanged, when Text is not in that form or names no real date or time.
bool readRecordedDate(const QString &Text, QDateTime &When);

} // namespace tamzo::script
