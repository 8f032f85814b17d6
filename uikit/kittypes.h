#pragma once
// Enumerations of the tree kit that forms and properties name.

#include <QObject>

namespace tamzo {
Q_NAMESPACE

// Horizontal placement of a picture in a cell (SetAlign).
enum TAlDirection { aldLeft, AldCenter, AldRight };
Q_ENUM_NS(TAlDirection)

// Which rows a search visits; isNone switches the search off.
enum TVTIncrementalSearch { isAll, isNone, isInitializedOnly, isVisibleOnly };
Q_ENUM_NS(TVTIncrementalSearch)

enum TVTSearchDirection { sdForward, sdBackward };
Q_ENUM_NS(TVTSearchDirection)

// Where a find starts: the first row, the last hit or the focused row.
enum TVTSearchStart { ssAlwaysStartOver, ssLastHit, ssFocusedNode };
Q_ENUM_NS(TVTSearchStart)

// Combo link styles: an edit with a drop-down list, an edit over a list
// that is always open, a list without an edit, and two list styles whose
// items the column draws.
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
Q_ENUM_NS(TComboBoxStyle)

// Typing help of a combo link: none, completing from the pick list, or
// narrowing the list to the items that begin with the text.
enum TAutoCompleteMode { acNone, acComplete, acLimit };
Q_ENUM_NS(TAutoCompleteMode)

enum TDateTimeKind { dtkDate, dtkTime };
Q_ENUM_NS(TDateTimeKind)

} // namespace tamzo
