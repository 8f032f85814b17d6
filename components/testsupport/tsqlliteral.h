#pragma once
// A reader of T-SQL character expressions for tests of generated scripts:
// the value the server makes of a run of string literals, so that a test
// can check that a value or a name comes back byte for byte.
//
// What it reads, as the server does: '...' and N'...' literals (a doubled
// quote is one quote; a backslash directly followed by LF or by CR LF is
// dropped together with that line break, in one left-to-right pass),
// CHAR(n) and NCHAR(n) pieces, all joined by "+", with blanks and line
// breaks between the pieces. Anything else is no value of this form and
// raises std::runtime_error naming the place.

#include <QString>

namespace tamzo::testing {

// The value of the expression that starts at Pos (blanks before it are
// passed over); Pos is left right after its last piece.
QString readTsqlString(const QString &Text, qsizetype &Pos);

// The value of Expression, which must be one such expression and nothing
// else.
QString tsqlStringValue(const QString &Expression);

// The value of the expression right after the first occurrence of Marker
// in Text ("= " before a value, "Exec(" before a wrapped statement ...).
QString tsqlStringAfter(const QString &Text, const QString &Marker);

} // namespace tamzo::testing
