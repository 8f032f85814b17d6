#pragma once
// The plain rules of the balloon hint (its enumerations are in
// kittypes.h): the stem sizes,
// the layout of header, icon, text and close button, where a balloon goes
// for each position, how it is placed against the work area, and the
// shape of its window.
//
// Rectangles are Qt rectangles; a "right" or "bottom" edge named here is
// the first pixel outside (left + width, top + height).

#include "uikit/kittypes.h"

#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QString>

namespace tamzo {

struct TStemMetrics
{
    int Height = 0;
    int Width = 0;
    int Distance = 0; // from the balloon's end to the stem
};
// ssSmall 8 x 8 at 16, ssNormal 16 x 16 at 15, ssLarge 24 x 24 at 17.
TStemMetrics StemMetrics(TJvStemSize size);

bool IsUpPosition(TJvBalloonPosition position);
bool IsLeftPosition(TJvBalloonPosition position); // bpAuto counts as Left

// Each backslash-n pair, then each "<br>", becomes a line break (CR LF).
QString BalloonHintText(const QString &hint);

// --- Layout -------------------------------------------------------------------

struct TBalloonLayoutInput
{
    QSize TextSize;       // the text measured for the maximum width; empty without text
    bool HasText = false;
    QSize HeaderSize;     // the header measured in bold; empty without header
    bool HasHeader = false;
    bool ShowIcon = false;
    QSize IconSize;
    bool ShowCloseBtn = false;
    int SwitchHeight = 0; // how far an Up balloon is raised (what it points at)
    TJvBalloonPosition Position = bpAuto;
};

struct TBalloonLayout
{
    QRect MsgRect;         // at (0, 0): the text's width + 27, its height
    QRect HeaderRect;      // at (0, 0)
    TJvStemSize StemSize = ssSmall;
    TStemMetrics Stem;
    int MessageTop = 0;    // where the text starts below the content top
    QSize Size;            // the balloon window's size
    int SwitchHeight = 0;
};

// Text: width + 27. Header: without a header the icon plus 11 both ways
// (empty without an icon); with one, its size plus 13 by 11, plus the icon
// width + 8 and at least the icon height + 11 with an icon. The close
// button adds 20 to the width and makes it at least 20 high. An empty
// header then gets height 9 and the text starts 7 below the content top
// (a small stem); otherwise 12 more width and the text one pixel below it
// (a normal stem). Size: the wider of the two by header + text + stem
// height + 13.
TBalloonLayout BalloonLayout(const TBalloonLayoutInput &input);

// From the anchor to the balloon's top-left for a position: Left and Auto
// (stem distance - width, ...), Right (- stem distance, ...); Down 0, Up
// - height - switch height.
QPoint BalloonShift(TJvBalloonPosition position, QSize size, const TStemMetrics &stem, int switchHeight);

// Where the stem points for a balloon at `rect`: the right end less the
// stem distance for Left and Auto, the left end plus it for Right; the top
// edge for Down, the bottom edge for Up. A stem moved along its edge
// (stemShift pixels to the right, see KeepBalloonOnWorkArea) points that
// much further right.
QPoint BalloonStemPoint(TJvBalloonPosition position, const QRect &rect, const TStemMetrics &stem,
                        int stemShift = 0);

// How far the content lies below the window's top: the stem height for
// Down positions (and Auto), 0 for Up ones.
int BalloonContentOffset(TJvBalloonPosition position, const TStemMetrics &stem);

// --- Placing --------------------------------------------------------------------

struct TBalloonPlacement
{
    TJvBalloonPosition Position = bpAuto;
    QRect Rect;         // the window's bounds
    int ContentOffset = 0;
    int StemShift = 0;  // how far right of its usual place the stem stands in the window
};

// `rect` is the balloon already moved for `position`. Auto chooses by the
// stem point against the middle of the work area (lower half Down, upper
// half Up, left half Left, right half Right). Then, against the work area
// and in this order: a bottom below it turns Down into Up, a right edge
// beyond it Right into Left, a left edge before it Left into Right, a top
// above it Up into Down; the rectangle is moved once for the new position;
// then, with the moved rectangle, a left edge still before the area turns
// Left into Right and a top still above it Up into Down, each moving the
// rectangle again.
TBalloonPlacement PlaceBalloon(const QRect &rect, TJvBalloonPosition position, const QRect &workArea,
                               const TStemMetrics &stem, int switchHeight);

// A balloon that the placing above leaves partly outside the work area (a
// balloon wider than the room on either side of its stem, or taller than
// the room above and below its control) moved inside it: along its edge
// the stem keeps pointing where it pointed (StemShift says how far it
// moved from its usual place), as near its window's end as the window
// allows. A balloon wider or taller than the area keeps its left or top
// edge on the area's.
TBalloonPlacement KeepBalloonOnWorkArea(const TBalloonPlacement &placement, const QRect &workArea,
                                        const TStemMetrics &stem);

// The rectangle handed back to the caller: its top-left kept inside the
// desktop (no lower than its height less the window's, no further right
// than its width less the window's, not left of its left edge).
QRect ClampBalloonToDesktop(const QRect &rect, const QRect &desktop);

// --- Shape ------------------------------------------------------------------------

struct TBalloonShape
{
    QRect RoundRect;   // rounded by an 11 x 11 corner ellipse
    QPolygon Stem;     // the stem triangle
};

// Down: the rounded rectangle from (1, stem height + 1) to (width, height -
// 3), the stem's apex on the top edge at width - stem distance - 1 (Left)
// or stem distance + 1 (Right), its base one below the rectangle's top
// running stem width + 2 toward the middle. Up: the rounded rectangle from
// (1, 1) to (width, height - stem height), the apex on the bottom edge,
// its base at height - stem height - 1. A stem moved along its edge
// (stemShift pixels to the right) has its apex that much further right
// and its base running toward the middle of the balloon from there.
TBalloonShape BalloonShape(TJvBalloonPosition position, QSize size, const TStemMetrics &stem, int stemShift = 0);

// --- Window parts ------------------------------------------------------------------

// The close button: from (client right - 22, offset + 5), 16 x 16.
QRect BalloonCloseButtonRect(QSize size, int contentOffset);
// Where the icon goes: (12, offset + 7) for a balloon of a component,
// (12, offset + 8) for an application hint.
QPoint BalloonIconPos(int contentOffset, bool applicationHint);
// The text's rectangle: the client moved right by 12 and down by offset +
// message top.
QRect BalloonTextRect(QSize size, int contentOffset, int messageTop);
// The header's top-left: left 12 (with an icon, icon width + 20), top
// offset + 8.
QPoint BalloonHeaderPos(int contentOffset, bool showIcon, int iconWidth);

// The part of a balloon of `size` shown `fraction` (0 to 1) of the way
// through its opening animation: slides and rolls run down for Down
// positions and up for Up ones unless the style names a direction
// (horizontal positive: left to right; vertical positive: top to bottom);
// atCenter grows from the middle; atNone and atBlend show everything.
QRect BalloonRevealRect(TJvAnimationStyle style, TJvBalloonPosition position, QSize size, double fraction);

// Close-button states (frame-control bits).
enum TBalloonCloseState : unsigned { cbFlat = 0x4000, cbHot = 0x1000, cbPushed = 0x200 };

// The state after the pointer moved: flat outside the button, flat + hot
// inside, plus pushed when it was pushed and is inside.
unsigned BalloonCloseStateOnMove(unsigned state, bool inside);

} // namespace tamzo

