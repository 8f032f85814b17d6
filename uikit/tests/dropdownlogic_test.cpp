/*
 * Checks the geometry, colours and key decisions of the drop-down controls through plain function
 * calls, with no widget created. Sizes, positions, state flags and key codes go in; rectangles,
 * colours and action values come out and are compared with worked results. Where many cases share
 * one function, a table of rows feeds a loop, and the text streamed after an expectation tells
 * which row failed. QRect takes left, top, width and height, so an end worked out here as top +
 * height lies one past the last pixel.
 */
#include "uikit/dropdownlogic.h"
#include "uikit/kitcolors.h"

#include <gtest/gtest.h>

using namespace tamzo;

TEST(EditButtonLook, WidthNeverBelowFifteen)
{
    // The width asked for has a floor: 0 and 10 are raised to 15, 15 itself is kept and 22 passes
    // through.
    EXPECT_EQ(EditButtonWidth(10), 15);
    EXPECT_EQ(EditButtonWidth(0), 15);
    EXPECT_EQ(EditButtonWidth(15), 15);
    EXPECT_EQ(EditButtonWidth(22), 22);
}

TEST(EditButtonLook, FaceByState)
{
    // The lowest byte is red, so 0xF0CAA6 turns into red A6, green CA, blue F0.
    const QColor focus = TColorToQColor(0xF0CAA6);
    struct Row
    {
        bool hot, pressed, parentFocused;
        QColor background;
        // The line goes with hot or pressed; focus in the parent alone does not bring it.
        bool line;
        // A press moves the arrow one pixel right and down, from (4, 6) to (5, 7).
        QPoint arrow;
    } rows[] = {
        {false, false, false, KitColors::clWhite, false, QPoint(4, 6)},
        {true, false, false, TColorToQColor(0xFFF1EC), true, QPoint(4, 6)},
        {false, true, false, TColorToQColor(0xFFD9CA), true, QPoint(5, 7)},
        // The focused edit's colour wins over hot and pressed; the line
        // stays.
        {true, false, true, focus, true, QPoint(4, 6)},
        {false, false, true, focus, false, QPoint(4, 6)},
    };
    for (const Row &r : rows) {
        const TEditButtonFace face = EditButtonFace(QSize(15, 17), r.hot, r.pressed, r.parentFocused, focus);
        EXPECT_EQ(face.Background, r.background) << r.hot << r.pressed << r.parentFocused;
        EXPECT_EQ(face.Line, r.line);
        EXPECT_EQ(face.ArrowOrigin, r.arrow);
    }
    // Blue-green-red values as forms write them.
    EXPECT_EQ(EditButtonArrowColor(), QColor(0x00, 0x33, 0xC9));
    EXPECT_EQ(EditButtonLineColor(), QColor(0x07, 0xA2, 0xFE));

    const TEditButtonArrow arrow = EditButtonArrow(QPoint(4, 6));
    // Offsets from the origin are (0, 0), (4, 4), (5, 4) and (9, 0). The top edge covers ten
    // pixels, x 4 to 13, an even number, so the tip is two pixels wide and needs two points.
    EXPECT_EQ(arrow.Triangle, (QVector<QPoint>{{4, 6}, {8, 10}, {9, 10}, {13, 6}}));
    // Each highlight runs one pixel below a slanted edge: at x 7 the left edge is at y 9 and the
    // highlight at y 10.
    EXPECT_EQ(arrow.Highlight1, QLine(4, 7, 7, 10));
    EXPECT_EQ(arrow.Highlight2, QLine(10, 10, 13, 7));
}

TEST(ButtonEditLayout, ButtonAndTextInsideTheFrame)
{
    // 121 x 22: client 119 x 20 at (1, 1).
    const TButtonEditLayout layout = ButtonEditLayout(QSize(121, 22), 15, 13);
    // One pixel stays free between the button and the client edge on three sides: left is 1 + 119
    // - 15 - 1 = 104, top is 1 + 1 and height is 20 - 2.
    EXPECT_EQ(layout.Button, QRect(104, 2, 15, 18));
    // Client text rectangle (2, 2) - (102, 17), one pixel further in.
    EXPECT_EQ(layout.Text, QRect(3, 3, 100, 15));

    const TButtonEditLayout wide = ButtonEditLayout(QSize(200, 30), 20, 16);
    EXPECT_EQ(wide.Button, QRect(178, 2, 20, 26));
    // The text ends one pixel short of the button: 1 + 198 - 20 - 2 = 177, with the button
    // starting at 178. left() + width() is used because QRect::right() gives the last pixel
    // inside, one less.
    EXPECT_EQ(wide.Text.left() + wide.Text.width(), 1 + 198 - 20 - 2);

    // Each result here is the first argument plus 9: 13 gives 22 and 20 gives 29. Raising the
    // second argument from 13 to 20 adds nothing while the first stays at 13.
    EXPECT_EQ(ButtonEditMinHeight(13, 13), 22);
    EXPECT_EQ(ButtonEditMinHeight(20, 13), 29);
    EXPECT_EQ(ButtonEditMinHeight(13, 20), 22);
}

TEST(DropDownPanelPlacement, AboveShrunkAndBelowInsideNewParent)
{
    // A window whose client area runs from screen y 100 to 400, an edit 22
    // high, a panel 197 high.
    const QRect area(0, 100, 640, 300);
    const QSize edit(120, 22);
    struct Row
    {
        // Below is tried first: the panel would start at originY + 21, and 150 + 21 + 197 = 368
        // stays within 400. From 200 it would end at 418, so it goes above, although only 98
        // pixels are left there against 179 below.
        int originY;
        bool above;
        int top, height;
    } rows[] = {
        {358, true, 159, 197},  // above, up to the pixel over the edit
        {200, true, 101, 98},   // above, shrunk to end at y 199
        {150, false, 171, 197}, // below, ends at 368
    };
    for (const Row &r : rows) {
        const TPanelPlacement p = DropDownPanelPlacement(QPoint(50, r.originY), edit, 197, area);
        EXPECT_EQ(p.Above, r.above) << r.originY;
        // The panel starts one pixel left of the origin, 50 - 1 = 49, and takes the edit's width.
        // Shrunk, it also keeps one pixel from the top of the area, so it starts at 101 and is 199
        // - 101 = 98 high.
        EXPECT_EQ(p.Rect, QRect(49, r.top, 120, r.height)) << r.originY;
    }
    // Without a window to stay in: below, whatever the room.
    const TPanelPlacement free = DropDownPanelPlacement(QPoint(50, 358), edit, 197, std::nullopt);
    EXPECT_FALSE(free.Above);
    // 358 + 21 = 379, although 379 + 197 runs far past the 400 that limited the rows above.
    EXPECT_EQ(free.Rect, QRect(49, 379, 120, 197));
}

TEST(FloatingPanel, EdgeHitTest)
{
    const QSize size(150, 200);
    struct Row
    {
        // A point has to lie in the thin band along an edge to hit anything but the client. Within
        // that band the corners reach further along the edge: (140, 198) is 10 from the right side
        // and still counts as bottom right, while (75, 198) is plain bottom.
        QPoint at;
        TPanelHit hit;
    } rows[] = {
        {{148, 190}, phBottomRight}, // 2 inside the right edge, 10 from the bottom
        {{148, 100}, phRight},
        {{149, 10}, phTopRight},
        {{2, 100}, phLeft},
        {{1, 195}, phBottomLeft},
        {{3, 5}, phTopLeft},
        {{75, 198}, phBottom},
        {{140, 198}, phBottomRight},
        {{10, 198}, phBottomLeft},
        {{75, 2}, phTop},
        {{140, 0}, phTopRight},
        {{75, 100}, phClient},
        {{4, 100}, phClient}, // 4 away is no longer an edge
    };
    for (const Row &r : rows)
        EXPECT_EQ(DropDownPanelHitTest(r.at, size), r.hit) << r.at.x() << "," << r.at.y();

    // The point is the distance dragged. Dragging the right or bottom edge changes only the size;
    // dragging the left or top edge moves the origin and changes the size by the opposite amount.
    // When the width stops at 16, left is worked out from the fixed right end: 100 + 150 - 16 =
    // 234, not 100 + 500.
    const QRect start(100, 100, 150, 200);
    EXPECT_EQ(ResizedPanelGeometry(start, phBottomRight, QPoint(30, 40), QSize(16, 16)), QRect(100, 100, 180, 240));
    EXPECT_EQ(ResizedPanelGeometry(start, phTopLeft, QPoint(-10, -20), QSize(16, 16)), QRect(90, 80, 160, 220));
    // Never below the smallest size; the opposite edges stay.
    EXPECT_EQ(ResizedPanelGeometry(start, phLeft, QPoint(500, 0), QSize(16, 16)), QRect(234, 100, 16, 200));
}

TEST(FloatingPanel, CornerWithoutSizeGrip)
{
    const QColor panel = KitColors::clWhite;
    const QColor border = KitColors::clGray;
    struct Row
    {
        int borderWidth;
        TPanelBevel inner, outer;
        // Each bevel other than bvNone adds one pixel of inset: two give 2, one gives 1. The
        // border width adds none, as the first row shows.
        int inset, lineWidth;
        QColor lineColor;
    } rows[] = {
        {2, bvNone, bvNone, 0, 2, border},
        {0, bvLowered, bvRaised, 2, 1, panel},
        {0, bvRaised, bvRaised, 2, 1, KitColors::clGray},
        {0, bvNone, bvLowered, 1, 1, KitColors::clGray},
        {0, bvNone, bvNone, 0, 2, panel},
    };
    for (const Row &r : rows) {
        const TPanelCorner c = DropDownPanelCorner(QSize(150, 200), QSize(17, 17), r.borderWidth, r.inner, r.outer,
                                                   panel, border);
        // The square sits in the bottom right corner, moved in by the inset. With two bevels that
        // is 150 - 2 - 17 = 131 across and 200 - 2 - 17 = 181 down.
        EXPECT_EQ(c.Square, QRect(150 - r.inset - 17, 200 - r.inset - 17, 17, 17)) << r.inner << r.outer;
        EXPECT_EQ(c.LineWidth, r.lineWidth);
        EXPECT_EQ(c.LineColor, r.lineColor);
    }
}

TEST(DropDownEditKeys, Table)
{
    using K = TDropDownKey;
    struct Row
    {
        int key;
        // The keypad's Enter arrives as Key_Enter with KeypadModifier set, so that flag must not
        // spoil the Ctrl+Enter match. An added Shift does, and the key is then Normal.
        Qt::KeyboardModifiers mods;
        // The arrow keys and Escape come out as Swallow when there is nothing for them to open or
        // close, not as Normal. Read-only matters here for Delete, which is Normal in an editable
        // field.
        bool readOnly, hasPanel, visible;
        K action;
    } rows[] = {
        {Qt::Key_Delete, Qt::NoModifier, true, true, false, K::Swallow},
        {Qt::Key_Delete, Qt::NoModifier, false, true, false, K::Normal},
        {Qt::Key_Down, Qt::NoModifier, false, true, false, K::OpenPanel},
        {Qt::Key_Down, Qt::NoModifier, false, true, true, K::Swallow},
        {Qt::Key_Down, Qt::NoModifier, false, false, false, K::Swallow},
        {Qt::Key_Up, Qt::NoModifier, false, true, true, K::ClosePanel},
        {Qt::Key_Up, Qt::NoModifier, false, true, false, K::Swallow},
        {Qt::Key_Escape, Qt::NoModifier, false, true, true, K::ClosePanel},
        {Qt::Key_Escape, Qt::NoModifier, false, false, false, K::Swallow},
        {Qt::Key_Return, Qt::ControlModifier, false, true, false, K::TogglePanel},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, false, true, true, K::TogglePanel},
        {Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, false, true, false, K::Normal},
        {Qt::Key_Return, Qt::ControlModifier, false, false, false, K::Normal},
        {Qt::Key_Return, Qt::NoModifier, false, true, false, K::Normal},
        {Qt::Key_A, Qt::NoModifier, false, true, true, K::Normal},
    };
    for (const Row &r : rows)
        EXPECT_EQ(DropDownEditKey(r.key, r.mods, r.readOnly, r.hasPanel, r.visible), r.action)
            << std::hex << r.key << " " << int(r.mods);
}

TEST(ComboList, HeightSelectionAndPlace)
{
    // Arguments are row height, item count and the most rows shown. The smaller count wins, an
    // empty list still gets one row, and 3 pixels are added: 3 * 16 + 3 = 51.
    EXPECT_EQ(ComboListHeight(16, 6, 3), 3 * 16 + 3);
    EXPECT_EQ(ComboListHeight(16, 0, 8), 16 + 3);
    EXPECT_EQ(ComboListHeight(16, 2, 8), 2 * 16 + 3);

    const QStringList items{"Normal", "SYSOPER", "SYSDBA"};
    // Matching ignores case but needs the whole text, so "SYS" finds nothing although two items
    // begin with it.
    EXPECT_EQ(ComboMatchIndex("sysdba", items), 2);
    EXPECT_EQ(ComboMatchIndex("SYS", items), -1);
    EXPECT_EQ(ComboOpenIndex("SysOper", items), 1);
    // Opening falls back to the first item when the text matches none; only an empty list leaves
    // -1.
    EXPECT_EQ(ComboOpenIndex("other", items), 0);
    EXPECT_EQ(ComboOpenIndex("other", {}), -1);

    // The point's y is the combo's bottom edge. 300 + 99 fits into 600; 560 + 99 = 659 does not,
    // so the list goes above by the combo's height and its own. On the lower monitor the limit is
    // 600 + 600 = 1200, and 700 + 99 fits.
    const QRect monitor(0, 0, 800, 600);
    // Room below: the list starts at the combo's bottom.
    EXPECT_EQ(ComboListTop(QPoint(10, 300), 22, 99, monitor), 300);
    // Near the bottom: above the combo.
    EXPECT_EQ(ComboListTop(QPoint(10, 560), 22, 99, monitor), 560 - 22 - 99);
    // A monitor below the first one counts from its own top.
    EXPECT_EQ(ComboListTop(QPoint(10, 700), 22, 99, QRect(0, 600, 800, 600)), 700);
}

TEST(ComboKeys, Table)
{
    const QStringList items{"MS SQL Server", "MS SQL Server 7/2000", "MS SQL Server 2005", "MS SQL Server 2008"};
    using K = TComboKey;
    struct Row
    {
        int key;
        Qt::KeyboardModifiers mods;
        bool readOnly, open;
        QString text;
        K action;
        // Down and Up on a closed list do not move on: they give the index of the current text,
        // found in any case, and ask for the list to open. Home and End give the first and last
        // index without opening it.
        int index;
        bool opens;
    } rows[] = {
        {Qt::Key_Down, Qt::NoModifier, true, false, "MS SQL Server 2005", K::Step, 2, true},
        {Qt::Key_Up, Qt::NoModifier, true, false, "ms sql server 2005", K::Step, 2, true},
        {Qt::Key_End, Qt::NoModifier, true, false, "MS SQL Server", K::Step, 3, false},
        {Qt::Key_Home, Qt::NoModifier, true, false, "MS SQL Server 2008", K::Step, 0, false},
        {Qt::Key_PageDown, Qt::NoModifier, true, false, "no such", K::Step, -1, false},
        {Qt::Key_Down, Qt::NoModifier, true, true, "MS SQL Server", K::FocusOnly, -1, false},
        {Qt::Key_Down, Qt::AltModifier, true, true, "", K::CloseList, -1, false},
        {Qt::Key_Up, Qt::AltModifier, true, false, "", K::CloseList, -1, false},
        {Qt::Key_F4, Qt::NoModifier, false, true, "", K::CloseList, -1, false},
        {Qt::Key_F4, Qt::ShiftModifier, false, true, "", K::Normal, -1, false},
        {Qt::Key_Down, Qt::ShiftModifier, false, false, "", K::Normal, -1, false},
        {Qt::Key_Delete, Qt::NoModifier, true, false, "", K::Swallow, -1, false},
        {Qt::Key_Delete, Qt::NoModifier, false, false, "", K::Normal, -1, false},
        {Qt::Key_A, Qt::NoModifier, false, false, "", K::Normal, -1, false},
    };
    for (const Row &r : rows) {
        const TComboKeyResult result = ComboKey(r.key, r.mods, r.readOnly, r.open, r.text, items);
        EXPECT_EQ(result.Action, r.action) << std::hex << r.key;
        // Index and Open are compared for Step rows only; in the other rows those two columns have
        // no effect.
        if (r.action == K::Step) {
            EXPECT_EQ(result.Index, r.index) << std::hex << r.key;
            EXPECT_EQ(result.Open, r.opens) << std::hex << r.key;
        }
    }
    // End on an empty list stays at -1.
    EXPECT_EQ(ComboKey(Qt::Key_End, Qt::NoModifier, true, false, "", {}).Index, -1);
    // Home normally gives 0, but with no items that would point past the end, so it has to be -1
    // as well.
    EXPECT_EQ(ComboKey(Qt::Key_Home, Qt::NoModifier, true, false, "", {}).Index, -1);
}

TEST(ComboKeys, AutoDropDownOnRelease)
{
    struct Row
    {
        int key;
        // Modifiers count as well as the key: releasing Shift opens nothing whether or not its own
        // flag is still set, and Control with only its own flag opens nothing, but Control with
        // Shift also down does. Left alone does not open the list, while Right with Shift does.
        Qt::KeyboardModifiers mods;
        bool opens;
    } rows[] = {
        {Qt::Key_S, Qt::NoModifier, true},
        {Qt::Key_S, Qt::ShiftModifier, true},
        {Qt::Key_Shift, Qt::NoModifier, false},
        {Qt::Key_Shift, Qt::ShiftModifier, false},
        {Qt::Key_Control, Qt::ControlModifier, false},
        {Qt::Key_Control, Qt::ControlModifier | Qt::ShiftModifier, true},
        {Qt::Key_Return, Qt::NoModifier, false},
        {Qt::Key_Left, Qt::NoModifier, false},
        {Qt::Key_Right, Qt::ShiftModifier, true},
        {Qt::Key_Escape, Qt::NoModifier, false},
        {Qt::Key_Backspace, Qt::NoModifier, false},
        {Qt::Key_Delete, Qt::NoModifier, true},
    };
    for (const Row &r : rows)
        EXPECT_EQ(ComboAutoDropDownKey(r.key, r.mods), r.opens) << std::hex << r.key << " " << int(r.mods);
}
