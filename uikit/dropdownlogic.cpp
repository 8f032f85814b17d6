/*
 * Works out geometry, colours and key decisions for a drop-down edit, its panel and a combo's
 * list, without touching a widget or keeping state. EditButtonFace yields the origin that
 * EditButtonArrow draws from, and the grab found by DropDownPanelHitTest tells
 * ResizedPanelGeometry which edges a drag moves. The key functions only name an action; carrying
 * it out is left to the caller. Far edges are computed as left plus width or top plus height,
 * because QRect's own right() and bottom() lie one pixel further in.
 */
#include "uikit/dropdownlogic.h"

#include "uikit/kitcolors.h"

#include <algorithm>
#include <cstdlib>

namespace tamzo {

// --- The drop-down button ---------------------------------------------------

int EditButtonWidth(int requested)
{
    return std::max(MinEditButtonWidth, requested);
}

QColor EditButtonHotColor()
{
    // The low byte is red, so this is red EC, green F1, blue FF: a very pale blue.
    return TColorToQColor(0xFFF1EC);
}

QColor EditButtonPressedColor()
{
    return TColorToQColor(0xFFD9CA);
}

QColor EditButtonLineColor()
{
    return TColorToQColor(0xFEA207);
}

QColor EditButtonLineEndColor()
{
    return TColorToQColor(0xFA850B);
}

QColor EditButtonArrowColor()
{
    return TColorToQColor(0xC93300);
}

QColor EditButtonHighlightColor()
{
    return TColorToQColor(0xFFE6DD);
}

TEditButtonFace EditButtonFace(QSize size, bool hot, bool pressed, bool parentFocused, const QColor &focusColor)
{
    TEditButtonFace face;
    // The order ranks the states: focus beats everything and hot beats pressed, so a button that
    // is both hot and pressed keeps the hot colour.
    if (parentFocused)
        face.Background = focusColor;
    else if (hot)
        face.Background = EditButtonHotColor();
    else if (pressed)
        face.Background = EditButtonPressedColor();
    else
        face.Background = KitColors::clWhite;
    face.Line = hot || pressed;
    const int shift = pressed ? 1 : 0;
    // Centres an arrow 10 pixels wide and 5 high, then moves it 2 to the right. A 15 by 19 button
    // gives (5 / 2 + 2, 14 / 2) = (4, 7), and (5, 8) while pressed.
    face.ArrowOrigin = QPoint((size.width() - 10) / 2 + 2 + shift, (size.height() - 5) / 2 + shift);
    return face;
}

TEditButtonArrow EditButtonArrow(QPoint o)
{
    TEditButtonArrow arrow;
    const int x0 = o.x();
    const int y0 = o.y();
    arrow.Triangle = {QPoint(x0, y0), QPoint(x0 + 4, y0 + 4), QPoint(x0 + 5, y0 + 4), QPoint(x0 + 9, y0)};
    // A line to an end point stops one pixel short of it.
    arrow.Highlight1 = QLine(x0, y0 + 1, x0 + 3, y0 + 4);
    // The line climbs one pixel per column, so leaving out its end (x0 + 10, y0) makes (x0 + 9, y0
    // + 1) the last pixel.
    arrow.Highlight2 = QLine(x0 + 6, y0 + 4, x0 + 9, y0 + 1);
    return arrow;
}

// --- Layout ---------------------------------------------------------------------

TButtonEditLayout ButtonEditLayout(QSize widgetSize, int buttonWidth, int fontHeight)
{
    const int clientWidth = widgetSize.width() - 2;
    const int clientHeight = widgetSize.height() - 2;
    TButtonEditLayout layout;
    // Client coordinates are widget coordinates less one.
    layout.Button = QRect(1 + clientWidth - buttonWidth - 1, 1 + 1, buttonWidth, clientHeight - 2);
    const int left = 2;
    // Only the size of fontHeight counts, so a negative font height gives the same top as a
    // positive one.
    const int top = (clientHeight - 3) / 2 - std::abs(fontHeight) / 2;
    const int right = clientWidth - buttonWidth - 2;
    const int bottom = clientHeight - 3;
    // For a 100 by 21 widget, a 15 pixel button and font height 13, the client is 98 by 19. The
    // button becomes (83, 2) sized 15 by 17 and the text (3, 3) sized 79 by 14, which leaves one
    // free column between them.
    layout.Text = QRect(1 + left, 1 + top, right - left, bottom - top);
    return layout;
}

int ButtonEditMinHeight(int fontHeight, int defaultFontHeight)
{
    constexpr int borderHeight = 1;
    // With both fonts 13 high this is 4 + 13 + 3 + 2 = 22. A font of 24 over a default of 13 gives
    // 4 + 24 + 3 + 2 = 33, so the extra space stops growing at the default font's quarter.
    return 4 * borderHeight + fontHeight + std::min(fontHeight, defaultFontHeight) / 4 + 2;
}

// --- Panel placement ----------------------------------------------------------------

TPanelPlacement DropDownPanelPlacement(QPoint editClientOrigin, QSize editSize, int panelHeight,
                                       std::optional<QRect> newParentClient)
{
    TPanelPlacement placement;
    // One pixel back from the client origin is the edit's outer left edge, so panel and edit line
    // up. The top below uses the same step and lands on the first row under the edit.
    const int left = editClientOrigin.x() - 1;
    int top = editClientOrigin.y() + editSize.height() - 1;
    int height = panelHeight;
    if (newParentClient) {
        const int areaTop = newParentClient->top();
        const int areaBottom = areaTop + newParentClient->height(); // not included
        // A panel that ends exactly at the area's bottom still fits below; one pixel more sends it
        // above.
        if (areaBottom < top + height) {
            placement.Above = true;
            top = editClientOrigin.y() - height - 2;
            if (top < areaTop) {
                // Shrunk to run from just below the area's top to the
                // pixel above the edit's client origin.
                height -= areaTop - top;
                // With origin y 100, area top 50 and panel height 80, the top would be 18. The
                // height shrinks by 32 to 48 and the top becomes 51, so the panel ends before y
                // 99. The height has to be reduced first, while top still holds the old value.
                top = areaTop + 1;
                // The lower bound of 0 matters when the edit sits so close to the area's top, or
                // above it, that the height would turn negative.
                height = std::max(0, std::min(height, editClientOrigin.y() - 1 - top));
            }
        }
    }
    placement.Rect = QRect(left, top, editSize.width(), height);
    return placement;
}

// --- Floating panel ---------------------------------------------------------------

TPanelHit DropDownPanelHitTest(QPoint point, QSize size)
{
    const int x = point.x();
    const int y = point.y();
    const int w = size.width();
    const int h = size.height();
    // Distances are absolute, so points up to 3 pixels outside the panel count too. In a 200 by
    // 100 panel (198, 90) is the bottom-right corner and (198, 50) the right edge. The side edges
    // are tested before bottom and top, and right before left, which settles overlaps in a very
    // small panel.
    if (std::abs(x - w) < 4) {
        if (std::abs(y - h) < 16)
            return phBottomRight;
        if (std::abs(y) < 16)
            return phTopRight;
        return phRight;
    }
    if (std::abs(x) < 4) {
        if (std::abs(y - h) < 16)
            return phBottomLeft;
        if (std::abs(y) < 16)
            return phTopLeft;
        return phLeft;
    }
    if (std::abs(y - h) < 4) {
        if (std::abs(x - w) < 16)
            return phBottomRight;
        if (std::abs(x) < 16)
            return phBottomLeft;
        return phBottom;
    }
    if (std::abs(y) < 4) {
        if (std::abs(x - w) < 16)
            return phTopRight;
        if (std::abs(x) < 16)
            return phTopLeft;
        return phTop;
    }
    return phClient;
}

QRect ResizedPanelGeometry(const QRect &start, TPanelHit hit, QPoint delta, QSize minimum)
{
    int left = start.left();
    int top = start.top();
    int right = start.left() + start.width();   // not included
    int bottom = start.top() + start.height();  // not included
    const bool movesLeft = hit == phLeft || hit == phTopLeft || hit == phBottomLeft;
    const bool movesRight = hit == phRight || hit == phTopRight || hit == phBottomRight;
    const bool movesTop = hit == phTop || hit == phTopLeft || hit == phTopRight;
    const bool movesBottom = hit == phBottom || hit == phBottomLeft || hit == phBottomRight;
    // A grab never moves two opposite edges, so each limit is measured from an edge that stays
    // put. Dragging the left edge of a panel from 100 to 300 by 150 with minimum width 80 gives
    // min(250, 220) = 220. For phClient nothing moves, and a size that is not dragged is not
    // raised to the minimum.
    if (movesLeft)
        left = std::min(left + delta.x(), right - minimum.width());
    if (movesRight)
        right = std::max(right + delta.x(), left + minimum.width());
    if (movesTop)
        top = std::min(top + delta.y(), bottom - minimum.height());
    if (movesBottom)
        bottom = std::max(bottom + delta.y(), top + minimum.height());
    return QRect(left, top, right - left, bottom - top);
}

TPanelCorner DropDownPanelCorner(QSize panelSize, QSize gripSize, int borderWidth, TPanelBevel inner,
                                 TPanelBevel outer, const QColor &panelColor, const QColor &borderColor)
{
    TPanelCorner corner;
    const int inset = (inner != bvNone ? 1 : 0) + (outer != bvNone ? 1 : 0);
    // Each bevel present costs one pixel. A 200 by 150 panel with two bevels and a 17 by 17 grip
    // puts the square at (181, 131). The border width does not shift it.
    corner.Square = QRect(panelSize.width() - inset - gripSize.width(), panelSize.height() - inset - gripSize.height(),
                          gripSize.width(), gripSize.height());
    const bool bevels = inner != bvNone || outer != bvNone;
    // The border counts only when there are no bevels; with a bevel, borderWidth and borderColor
    // have no effect.
    if (borderWidth > 0 && !bevels) {
        corner.LineWidth = 2;
        corner.LineColor = borderColor;
    } else if (inner == bvLowered && outer != bvNone) {
        corner.LineWidth = 1;
        corner.LineColor = panelColor;
    } else if (bevels) {
        corner.LineWidth = 1;
        corner.LineColor = KitColors::clGray;
    } else {
        corner.LineWidth = 2;
        corner.LineColor = panelColor;
    }
    return corner;
}

// --- Keys of the drop-down edit ----------------------------------------------------

TDropDownKey DropDownEditKey(int key, Qt::KeyboardModifiers modifiers, bool readOnly, bool hasPanel,
                             bool panelVisible)
{
    // Qt marks keys of the numeric pad with KeypadModifier. Without removing it, Ctrl with the
    // pad's Enter would not equal ControlModifier and would not toggle the panel.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_Delete:
        return readOnly ? TDropDownKey::Swallow : TDropDownKey::Normal;
    case Qt::Key_Down:
        // Modifiers are not looked at here or for Delete, Up and Esc; only the Enter keys depend
        // on them.
        return hasPanel && !panelVisible ? TDropDownKey::OpenPanel : TDropDownKey::Swallow;
    case Qt::Key_Up:
    case Qt::Key_Escape:
        return hasPanel && panelVisible ? TDropDownKey::ClosePanel : TDropDownKey::Swallow;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (held == Qt::ControlModifier && hasPanel)
            return TDropDownKey::TogglePanel;
        return TDropDownKey::Normal;
    default:
        return TDropDownKey::Normal;
    }
}

// --- The combo's list ------------------------------------------------------------

int ComboListHeight(int rowHeight, int count, int dropDownCount)
{
    // With rows of 16 and a limit of 8, three entries give 51 and twenty give 131. An empty list
    // still gets one row, 19.
    return rowHeight * std::max(1, std::min(count, dropDownCount)) + 3;
}

int ComboMatchIndex(const QString &text, const QStringList &items)
{
    // Among entries that differ only in case the first one wins.
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ComboOpenIndex(const QString &text, const QStringList &items)
{
    const int match = ComboMatchIndex(text, items);
    if (match >= 0)
        return match;
    return items.isEmpty() ? -1 : 0;
}

int ComboListTop(QPoint comboBottomLeft, int comboHeight, int listHeight, const QRect &monitor)
{
    const int monitorBottom = monitor.top() + monitor.height(); // not included
    // The y of comboBottomLeft is where the list would start. On a monitor ending at 1080, a 51
    // pixel list from 1000 ends at 1051 and stays below; an exact fit already goes above.
    if (monitorBottom > comboBottomLeft.y() + listHeight)
        return comboBottomLeft.y();
    // Stepping back over the combo's height puts the list's bottom at the combo's top: 1040 - 22 -
    // 51 = 967.
    return comboBottomLeft.y() - comboHeight - listHeight;
}

TComboKeyResult ComboKey(int key, Qt::KeyboardModifiers modifiers, bool readOnly, bool listOpen,
                         const QString &text, const QStringList &items)
{
    TComboKeyResult result;
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (key == Qt::Key_Delete && readOnly) {
        result.Action = TComboKey::Swallow;
        return result;
    }
    // This has to come before the step keys, where Up and Down with Alt would be turned away as
    // modified keys. The answer is the same whether or not the list is open.
    if ((held == Qt::AltModifier && (key == Qt::Key_Up || key == Qt::Key_Down))
        || (key == Qt::Key_F4 && held == Qt::NoModifier)) {
        result.Action = TComboKey::CloseList;
        return result;
    }
    const bool stepKey = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_End
                         || key == Qt::Key_Home || key == Qt::Key_Up || key == Qt::Key_Down;
    if (!stepKey || held != Qt::NoModifier)
        return result;
    if (listOpen) {
        result.Action = TComboKey::FocusOnly;
        return result;
    }
    result.Action = TComboKey::Step;
    int index = ComboMatchIndex(text, items);
    const int last = int(items.size()) - 1;
    if (key == Qt::Key_End)
        index = last;
    else if (key == Qt::Key_Home)
        index = 0;
    else if (key == Qt::Key_Up || key == Qt::Key_Down)
        result.Open = true;
    // An empty list has last = -1, so Home's 0 is pulled back to -1, meaning no entry. The inner
    // test keeps the upper bound from falling below the lower one, which std::clamp requires.
    result.Index = std::clamp(index, -1, last < -1 ? -1 : last);
    return result;
}

bool ComboAutoDropDownKey(int key, Qt::KeyboardModifiers modifiers)
{
    Qt::KeyboardModifiers others = modifiers & ~Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_Shift:
        // The released key's own modifier may still be reported, so it is dropped before asking
        // whether others are held.
        others &= ~Qt::ShiftModifier;
        break;
    case Qt::Key_Control:
        others &= ~Qt::ControlModifier;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
        break;
    default:
        return true;
    }
    // The keys listed above open the list only together with another modifier: Left alone gives
    // false, Ctrl+Left true.
    return others != Qt::NoModifier;
}

} // namespace tamzo
