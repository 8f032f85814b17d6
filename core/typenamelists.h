#pragma once
// The lists of SQL Server system type names that decide how a type is
// written: which take a size, which take "max" (a size of -1), which take
// a collation, and how a loader reads a size from the catalog (a length in
// bytes halved for the Unicode types, kept for the byte and character
// types, precision and scale for the exact numerics) and which types are
// large objects. One table, read by the loaders' size rules and the
// scripters' type texts alike. A name belongs to a list when it stands in
// the list's text between commas (letter case counts).

#include <QLatin1StringView>
#include <QString>

namespace tamzo {

enum class TypeList { Sized, TakesMax, Collatable, HalvedLength, ByteLength, PrecisionScale, LargeObject };

struct TypeListRow
{
    TypeList list;
    const char *names;
};

inline constexpr TypeListRow kTypeLists[] = {
    {TypeList::Sized, ",ntext,nchar,nvarchar,binary,char,varbinary,text,varchar,decimal,numeric,time,"},
    {TypeList::TakesMax, ",nvarchar,varbinary,varchar,"},
    {TypeList::Collatable, ",ntext,nchar,nvarchar,char,text,varchar,"},
    {TypeList::HalvedLength, ",nchar,nvarchar,"},
    {TypeList::ByteLength, ",binary,char,varbinary,varchar,"},
    {TypeList::PrecisionScale, ",decimal,numeric,"},
    {TypeList::LargeObject, ",text,ntext,image,"},
};

// The text of a list, commas around every name.
inline constexpr const char *typeListText(TypeList List)
{
    for (const TypeListRow &row : kTypeLists)
        if (row.list == List)
            return row.names;
    return ",";
}

// Whether Type is one of List's names.
inline bool typeInList(TypeList List, const QString &Type)
{
    return QLatin1StringView(typeListText(List)).contains(u',' + Type + u',');
}

} // namespace tamzo
