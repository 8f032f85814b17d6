#pragma once
// Enumerations of the tree kit that forms and properties name.

#include <QObject>

#include <functional>

namespace tamzo {
Q_NAMESPACE

// A plain notification: who raised it.
using TNotifyEvent = std::function<void(QObject *sender)>;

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

// Which edge of its parent a control keeps to; for a splitter handle the
// side of the control it resizes.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
Q_ENUM_NS(TAlign)

// The registry roots a placement store can name. The last four have no
// counterpart in this system's registry store: they open nothing.
enum TRegKey { hkClassesRoot, hkCurrentUser, hkLocalMachine, hkUsers, hkPerformanceData, hkCurrentConfig, hkDynData };
Q_ENUM_NS(TRegKey)

// What a placement store saves and restores: the window state (normal,
// minimised, maximised), the size, the location and the recorded positions
// of the window's splitter handles.
enum TPlacementOption { fpState = 0x1, fpSize = 0x2, fpLocation = 0x4, fpSplitters = 0x8 };
Q_DECLARE_FLAGS(TPlacementOptions, TPlacementOption)
Q_FLAG_NS(TPlacementOptions)

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
Q_ENUM_NS(TWindowState)

// A control's border: none or a single line; and the kind of its bevel.
enum TBorderStyle { bsNone, bsSingle };
Q_ENUM_NS(TBorderStyle)
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
Q_ENUM_NS(TBevelKind)

} // namespace tamzo

Q_DECLARE_OPERATORS_FOR_FLAGS(tamzo::TPlacementOptions)
