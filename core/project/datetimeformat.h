#pragma once
// Date-time patterns of generated file names ("mmddyyhhnnss").
//
// Tokens are matched without regard to letter case; text in double or
// single quotes is copied as it stands and any other character that is no
// token is copied unchanged. The output uses fixed English names and
// formats, never the user's locale, so that a project names its files the
// same way on every machine:
//
//   d dd            day of the month, without / with a leading zero
//   ddd dddd        short / long day name ("Mon", "Monday")
//   ddddd dddddd    short date "m/d/yyyy" / long date "dddd, mmmm d, yyyy"
//   m mm            month; minutes when the last letter token was an hour
//   mmm mmmm        short / long month name
//   y yy            two-digit year; yyy yyyy four-digit year
//   e ee            era year (the year, two digits for ee); g gg era "AD"
//   h hh            hour (12-hour clock when an am/pm token follows)
//   n nn  s ss      minutes, seconds
//   z zzz           milliseconds without / with leading zeros
//   am/pm a/p       half-day marker in the case written; ampm "AM"/"PM"
//   c               short date, then the long time unless it is exactly midnight
//   t tt            short time "h:nn ampm" / long time "h:nn:ss ampm"
//   / :             the date and time separators "/" and ":"

#include <QDateTime>
#include <QString>

namespace tamzo {

// `When` formatted by `Pattern`; "" when `When` is not a valid date and time.
QString FormatDateTime(const QString &Pattern, const QDateTime &When);

} // namespace tamzo
