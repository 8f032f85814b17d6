#pragma once
// The plain rules of the drop-down edit, its panels and the glow-button
// combo: the drop-down button's face, where button and text go inside the
// edit, where a panel or a list opens, which edge of a floating panel a
// point grabs, and what the keys do.
//
// Rectangles are Qt rectangles in the coordinates named at each function;
// "screen" means global coordinates.

#include "uikit/kittypes.h"

#include <QColor>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <Qt>

#include <optional>

namespace tamzo {

// --- The drop-down button ---------------------------------------------------

// A drop-down button is never narrower than this.
inline constexpr int MinEditButtonWidth = 15;
// The width a button asked for `requested` pixels gets.
int EditButtonWidth(int requested);

// What the button's face is painted with, for a button of `size`.
struct TEditButtonFace
{
    // The whole button is white first; then this fills it less its two
    // leftmost pixel columns.
    QColor Background;
    // Hot or pressed: a 1-pixel line down the left edge (EditButtonLineColor,
    // its two end pixels EditButtonLineEndColor).
    bool Line = false;
    // The arrow's origin x0, y0 (see EditButtonArrow).
    QPoint ArrowOrigin;
};

// Background: FFF1EC (as 0x00BBGGRR) when hot, FFD9CA when pressed,
// otherwise white; `focusColor` while the edit holding the button has the
// focus. Arrow origin: x0 = (width - 10) / 2 + 2, y0 = (height - 5) / 2,
// both one more when pressed.
TEditButtonFace EditButtonFace(QSize size, bool hot, bool pressed, bool parentFocused, const QColor &focusColor);

// The arrow at origin o: a dark triangle through (x0, y0), (x0 + 4, y0 +
// 4), (x0 + 5, y0 + 4), (x0 + 9, y0), and two light highlight lines from
// (x0, y0 + 1) to (x0 + 4, y0 + 5) and from (x0 + 6, y0 + 4) to (x0 + 10,
// y0), end points not drawn.
struct TEditButtonArrow
{
    QVector<QPoint> Triangle;
    QLine Highlight1; // end points included (already one short)
    QLine Highlight2;
};
TEditButtonArrow EditButtonArrow(QPoint origin);

QColor EditButtonHotColor();        // FFF1EC
QColor EditButtonPressedColor();    // FFD9CA
QColor EditButtonLineColor();       // FEA207
QColor EditButtonLineEndColor();    // FA850B
QColor EditButtonArrowColor();      // C93300
QColor EditButtonHighlightColor();  // FFE6DD

// --- Layout of an edit with a drop-down button ----------------------------------

// The edit draws a two-line frame on its outer pixels; its client area is
// the widget less that outer pixel (origin (1, 1), size width - 2 by
// height - 2). In widget coordinates:
struct TButtonEditLayout
{
    // The button: client x ClientWidth - ButtonWidth - 1, client y 1,
    // ButtonWidth wide, ClientHeight - 2 high.
    QRect Button;
    // The text: client left 2, top (ClientHeight - 3) / 2 - fontHeight / 2,
    // right (not included) ClientWidth - ButtonWidth - 2, bottom (not
    // included) ClientHeight - 3.
    QRect Text;
};
TButtonEditLayout ButtonEditLayout(QSize widgetSize, int buttonWidth, int fontHeight);

// The smallest height of such an edit: four border lines + the font's
// height + the smaller of that height and the default font's height, a
// quarter of it, + 2.
int ButtonEditMinHeight(int fontHeight, int defaultFontHeight);

// --- Where a drop-down panel opens ---------------------------------------------

struct TPanelPlacement
{
    QRect Rect;         // on the screen; the panel's new geometry
    bool Above = false; // opened above the edit
};

// `editClientOrigin` is the screen position of the edit's client origin
// (one pixel inside its outer frame), `editSize` its size. The panel goes
// below: left origin x - 1, top origin y + edit height - 1, as wide as the
// edit, `panelHeight` high. With `newParentClient` (the screen rectangle of
// the client area of the window the panel is shown in) and a bottom below
// that area, it goes above: top origin y - panelHeight - 2; a top then
// above the area's top shrinks the panel by the difference and puts its
// top one pixel below the area's top, so that it ends at origin y - 1.
// Without `newParentClient` there is no test for room.
TPanelPlacement DropDownPanelPlacement(QPoint editClientOrigin, QSize editSize, int panelHeight,
                                       std::optional<QRect> newParentClient);

// --- Sizing a floating panel by its edges ------------------------------------

enum TPanelHit { phClient, phLeft, phRight, phTop, phBottom, phTopLeft, phTopRight, phBottomLeft, phBottomRight };

// The edge or corner a point (panel coordinates) of a panel of `size`
// grabs; the first rule that matches decides: within 4 pixels of the right
// edge (a corner within 16 of the bottom, else of the top), of the left
// edge (likewise), of the bottom edge (a corner within 16 of the right,
// else of the left), of the top edge (likewise).
TPanelHit DropDownPanelHitTest(QPoint point, QSize size);

// The geometry after dragging `hit` by `delta` from `start` (screen
// coordinates), never smaller than `minimum`; the opposite edges stay.
QRect ResizedPanelGeometry(const QRect &start, TPanelHit hit, QPoint delta, QSize minimum);

// The corner square of a panel without its size grip and the lines on its
// bottom and right sides.
struct TPanelCorner
{
    QRect Square;        // filled with the panel's colour
    int LineWidth = 0;   // the bottom and right lines (inside the square)
    QColor LineColor;
};

// The square is `gripSize` (a vertical scroll bar's width by a horizontal
// one's height) in the bottom-right corner inside the bevels (one pixel
// each). Its lines: with `borderWidth` above 0 and no bevels 2 pixels of
// `borderColor`; with a lowered inner bevel and an outer bevel 1 pixel of
// the panel's colour; with other bevels 1 pixel gray; with neither border
// nor bevels 2 pixels of the panel's colour.
TPanelCorner DropDownPanelCorner(QSize panelSize, QSize gripSize, int borderWidth, TPanelBevel inner,
                                 TPanelBevel outer, const QColor &panelColor, const QColor &borderColor);

// --- Keys of the drop-down edit -----------------------------------------------

enum class TDropDownKey {
    Normal,     // OnKeyDown and the edit's own handling
    Swallow,    // nothing happens; the key goes no further
    OpenPanel,  // opens the panel; the key goes no further
    ClosePanel, // closes the panel; the key goes no further
    TogglePanel // opens or closes the panel; the key goes no further
};

// Delete in a read-only edit and Down with an open panel or without one are
// swallowed; Down opens a hidden panel; Up and Esc close an open panel (and
// are swallowed otherwise); Enter with Ctrl alone toggles the panel when
// there is one; anything else is normal.
TDropDownKey DropDownEditKey(int key, Qt::KeyboardModifiers modifiers, bool readOnly, bool hasPanel,
                             bool panelVisible);

// --- The glow-button combo's list ------------------------------------------------

// The list's height: `rowHeight` x max(1, min(count, dropDownCount)) + 3.
int ComboListHeight(int rowHeight, int count, int dropDownCount);

// The entry equal to `text` (letter case ignored), or -1.
int ComboMatchIndex(const QString &text, const QStringList &items);
// The entry an opening list selects: the one equal to the text, else the
// first, else -1 when the list is empty.
int ComboOpenIndex(const QString &text, const QStringList &items);

// The list's top on the screen: below the combo (`comboBottomLeft`, screen)
// when the monitor's bottom edge lies below the list's bottom, else above
// the combo.
int ComboListTop(QPoint comboBottomLeft, int comboHeight, int listHeight, const QRect &monitor);

// What a key does to a combo.
enum class TComboKey {
    Normal,     // the edit's own handling
    Swallow,    // nothing (Delete in a read-only combo)
    CloseList,  // Alt+Up, Alt+Down, F4
    Step,       // a closed list steps to `Index` (see ComboStepKey)
    FocusOnly   // the list is open: focus the combo, select its text
};

struct TComboKeyResult
{
    TComboKey Action = TComboKey::Normal;
    int Index = -1;    // Step: the entry chosen (-1 for none)
    bool Open = false; // Step: the list opens first (Up, Down)
};

// Alt+Up, Alt+Down and F4 close the list. PageUp, PageDown, End, Home, Up
// and Down without modifiers step a closed list: from the entry equal to
// the text, End to the last, Home to the first, Up and Down open the list
// keeping the entry; clamped to -1 .. last. With the list open they only
// focus the combo. Delete in a read-only combo is swallowed.
TComboKeyResult ComboKey(int key, Qt::KeyboardModifiers modifiers, bool readOnly, bool listOpen,
                         const QString &text, const QStringList &items);

// Whether the release of `key` opens an AutoDropDown combo's closed list:
// every key but Enter, Left, Right, Esc, Backspace, Shift and Ctrl when
// no other modifier is held.
bool ComboAutoDropDownKey(int key, Qt::KeyboardModifiers modifiers);

} // namespace tamzo
