#pragma once
// What the value zoom of the data row viewer shows: the two values of the
// double-clicked cell (database A's as Source, B's as Target) picked by
// view, row status and column, and their lines as the zoom lays them out
// (wrapped at a width, or as hexadecimal digits).
//
// Plain functions, no state.

#include "datarows.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tamzo::dataresults {

// The lines of Text: a carriage return or a line feed ends a line (so CR LF
// leaves an empty line between two), neither is kept; with Wrap a new line
// also starts at every character whose position (from 1) is a multiple of
// Width. The last line is always there (one empty line for an empty text).
QStringList zoomLines(const QString &Text, int Width, bool Wrap);

// The character codes of Text as upper-case hexadecimal, two digits each
// (four for a code above 255); with Wrap a line feed before every character
// whose position (from 1) is a multiple of Width div 2.
QString zoomHex(const QString &Text, int Width, bool Wrap);

struct ZoomValues
{
    QString Source;
    QString Target;
};

// Told of a value the column lies outside of: the report's text,
// "Col Position outside of Field List  " + the case + " :" + the column +
// " >" + the number of values.
using ZoomOutOfRange = std::function<void(const QString &Report)>;

// The two values of grid column Column of a row of Status shown in View.
// Values: the row's values as the view reads them (one per grid column,
// fixed columns included), binary values in full. Standard view, Other:
// the B version (the next grid row) of a status-3 row, the A version (the
// previous grid row) of a status-4 row; null when there is none. Columns:
// the view's columns (their tags pick the twins side by side). Nothing in
// the fixed columns (0-2 standard, 0-1 side by side).
std::optional<ZoomValues> pickZoomValues(TViewMode View, int Status, int Column, const FieldList &Values,
                                         const FieldList *Other, const std::vector<GridColumn> &Columns,
                                         const ZoomOutOfRange &OutOfRange);

} // namespace tamzo::dataresults
