#pragma once
// Texts the 2005 loader builds from catalog values, apart from any
// reader so that each can be checked alone, and the row helper the
// readers of types, principals and storage objects share:
//
//   hexLines             binary content as upper-case hexadecimal lines
//   schemaDocumentLayout an XML schema document laid out one tag per line
//   boundaryLiteral      a partition boundary value as a T-SQL literal
//   objectName           "[Owner].[Name]" with each "]" doubled
//   setModifiedAt        an object's Modified from a date-time column
//   wholeQuery           a detail query read whole on the connection
//   directCount          a count statement run on the connection
//   shippedObjectLines   the lines that mark or leave out objects shipped
//                        with the server or marked as the database tools'
//
// Threading: none of these keeps state.

#include "schemamodel/ischemamodel.h"

#include "loadquery.h"

#include "dataaccess/dataaccess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tamzo::load {

// Two upper-case hexadecimal digits per byte. With lineBytes above 0, a
// backslash and CR LF stand before every byte position that is a multiple
// of lineBytes (never before the first), so that each line but the last
// holds 2 * lineBytes digits and ends with a backslash: the continued
// binary constant of a script.
QString hexLines(const QByteArray &bytes, int lineBytes = 0);

// Leading and trailing blanks and control characters (every character up
// to U+0020) removed.
QString trimControls(const QString &text);

// An XML schema document laid out one tag per line, the root at the left
// margin and every nesting level four blanks further in; a self-closing
// element does not open a level, a closing tag goes back one. Lines are
// separated by CR LF; a tail without ">" ends the layout as it stands.
QString schemaDocumentLayout(const QString &content);

// A partition boundary value as the literal of a CREATE PARTITION FUNCTION.
// `baseType` is the value's base type as SQL_VARIANT_PROPERTY names it
// ("int", "nvarchar", "datetime2" ...), for values that arrive as text (a
// sql_variant value read as text); a value of another kind speaks for
// itself. NULL gives "NULL"; character strings, unique identifiers and
// date or time values N'...' with quotes doubled (a date-time at midnight
// as its date alone, otherwise with its fraction of a second: three digits
// at least, seven for a datetime2 that has them); binary values 0x and
// upper-case hexadecimal; floating-point values in the shortest form that
// reads back as the same number; exact numerics and integers as their
// decimal text, unchanged.
QString boundaryLiteral(const data::Value &value, const QString &baseType);

// "[" Owner "].[" Name "]", each "]" doubled.
QString objectName(const QString &owner, const QString &name);

// Sets the object's Modified from a date-time column of the current row;
// NULL and values that cannot be read as a date are passed over.
void setModifiedAt(const data::Rows &rows, int column, IBaseObject *object);

// The statements the readers run on the connection itself (opened first
// when closed, as the query object does): a detail query read whole
// before the main query opens, since the connection serves one open
// reader at a time (lines joined by CR LF; `timeout` in seconds), and a
// count statement whose first column is read through the query object.
data::Recordset wholeQuery(data::Connection &connection, const QStringList &lines, int timeout);
int directCount(LoadQuery &query, data::Connection &connection, const QString &sql);

// ---- shipped objects ------------------------------------------------------------

// One form of the test for shipped objects: an object counts as shipped
// when its is_ms_shipped is 1 or, unless extended properties cannot be
// read, when it carries the property microsoft_database_tools_support.
// The readers write it as a column (IsMSShipped) or as a filter; the
// words differ between queries and the recorded answers count every
// letter, so each query states its own.
struct ShippedTest
{
    QString lead = {};      // "CAST(", "And CAST(", "Where CAST("
    QString alias = {};     // of is_ms_shipped: "tbl"
    QString tail = {};      // after "AS bit)": " As IsMSShipped" or " = 0"
    QString also = {};      // between "= 1" and " Then 1": " And tbl.type != N'TT'"
    QString majorId = {};   // the extended property's owner; empty: alias + ".object_id"
    QString elseWords = {}; // the short form's words; empty: "Else 0 end"
};

// The first line, then either the short form (extended properties cannot
// be read) or the two lines of the tools test.
QStringList shippedObjectLines(const ShippedTest &test, bool propertiesFailed);

// The column form of most readers: "CAST(0 As bit) As IsMSShipped" when
// system objects are not loaded, else the test as a column.
QStringList shippedColumn(const QString &alias, bool systemObjects, bool propertiesFailed);
// The filter form "And CAST(... = 0" of most readers (no lines when
// system objects are loaded).
QStringList shippedFilter(const QString &alias, bool systemObjects, bool propertiesFailed,
                          const QString &also = QString());

} // namespace tamzo::load
