#pragma once
// The lists of SQL Server data types by the clauses they take in the
// displays' texts, each name framed by commas, and the test whether a
// type is in one (letter case counting).

#include <QLatin1StringView>
#include <QString>

namespace tamzo::display::columntypes {

// Types written with their size or precision. The fractional-second
// precision belongs to datetime2 and datetimeoffset as much as to time:
// without it a definition would make the column with seven digits
// whatever it has.
inline constexpr const char *kSized =
    ",ntext,nchar,nvarchar,binary,char,varbinary,text,varchar,decimal,numeric,time,datetime2,datetimeoffset,";
// Types whose size -1 is written "max".
inline constexpr const char *kMax = ",nvarchar,varbinary,varchar,";
// Types that carry a collation.
inline constexpr const char *kCollated = ",ntext,nchar,nvarchar,char,text,varchar,";

inline bool listed(const char *List, const QString &Type)
{
    return QLatin1StringView(List).contains(u',' + Type + u',');
}

} // namespace tamzo::display::columntypes
