#pragma once
// Enumerations of the tree kit that forms and properties name.

#include <QObject>
#include <QPoint>

#include <functional>

namespace tamzo {
Q_NAMESPACE

// A plain notification: who raised it.
using TNotifyEvent = std::function<void(QObject *sender)>;
// A key before the control handles it; setting `key` to 0 swallows it.
using TKeyEvent = std::function<void(QObject *sender, int &key, Qt::KeyboardModifiers shift)>;
// A typed character before the control takes it; setting it to a null
// character swallows it.
using TKeyPressEvent = std::function<void(QObject *sender, QChar &key)>;
// A mouse button pressed or released at a point of the control.
using TMouseEvent =
    std::function<void(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos)>;
using TMouseMoveEvent = std::function<void(QObject *sender, Qt::KeyboardModifiers shift, QPoint pos)>;
// Asks whether something may close; setting `canClose` false keeps it.
using TCloseQueryEvent = std::function<void(QObject *sender, bool &canClose)>;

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
// The inner and outer bevels of a panel.
enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
Q_ENUM_NS(TPanelBevel)

// --- Balloon hint ---------------------------------------------------------

// The picture before the header: one of the application's own, a
// standard message picture, or none.
enum TJvIconKind { ikCustom, ikNone, ikApplication, ikError, ikInformation, ikQuestion, ikWarning };
Q_ENUM_NS(TJvIconKind)

// Per-call values the component's defaults replace, the close button, a
// custom opening animation and a sound.
enum TJvBalloonOption {
    boUseDefaultHeader = 0x1,
    boUseDefaultIcon = 0x2,
    boUseDefaultImageIndex = 0x4,
    boShowCloseBtn = 0x8,
    boCustomAnimation = 0x10,
    boPlaySound = 0x20
};
Q_DECLARE_FLAGS(TJvBalloonOptions, TJvBalloonOption)
Q_FLAG_NS(TJvBalloonOptions)

// What the application's hints show when they are balloons.
enum TJvApplicationHintOption { ahShowHeaderInHint = 0x1, ahShowIconInHint = 0x2, ahPlaySound = 0x4 };
Q_DECLARE_FLAGS(TJvApplicationHintOptions, TJvApplicationHintOption)
Q_FLAG_NS(TJvApplicationHintOptions)

// Down: the stem on the top edge, the balloon below the anchor; Up: the
// stem on the bottom edge, the balloon above. Left: the stem near the
// right end, the balloon extends to the left; Right the opposite.
enum TJvBalloonPosition { bpAuto, bpLeftDown, bpRightDown, bpLeftUp, bpRightUp };
Q_ENUM_NS(TJvBalloonPosition)

enum TJvAnimationStyle {
    atNone,
    atSlide,
    atRoll,
    atRollHorNeg,
    atRollHorPos,
    atRollVerNeg,
    atRollVerPos,
    atSlideHorNeg,
    atSlideHorPos,
    atSlideVerNeg,
    atSlideVerPos,
    atCenter,
    atBlend
};
Q_ENUM_NS(TJvAnimationStyle)

enum TJvStemSize { ssSmall, ssNormal, ssLarge };
Q_ENUM_NS(TJvStemSize)

} // namespace tamzo

Q_DECLARE_OPERATORS_FOR_FLAGS(tamzo::TPlacementOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(tamzo::TJvBalloonOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(tamzo::TJvApplicationHintOptions)
