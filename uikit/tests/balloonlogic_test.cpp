#include "uikit/balloonlogic.h"

#include <gtest/gtest.h>

using namespace tamzo;

TEST(BalloonText, LineMarkers)
{
    EXPECT_EQ(BalloonHintText("one\\ntwo<br>three"), "one\r\ntwo\r\nthree");
    EXPECT_EQ(BalloonHintText("plain"), "plain");
    // A backslash before something else stays.
    EXPECT_EQ(BalloonHintText("C:\\temp"), "C:\\temp");
}

TEST(BalloonLayout, SizesByParts)
{
    struct Row
    {
        const char *name;
        bool text, header, icon, close;
        QSize headerSize;
        QRect headerRect;
        int messageTop;
        TJvStemSize stem;
        QSize size;
    } rows[] = {
        // Text 100 x 13 alone: an empty header 9 high, a small stem.
        {"text only", true, false, false, false, {}, QRect(0, 0, 0, 9), 7, ssSmall, QSize(127, 9 + 13 + 8 + 13)},
        // The close button alone makes the header 20 x 20 (+ 12).
        {"close", true, false, false, true, {}, QRect(0, 0, 32, 20), 21, ssNormal, QSize(127, 20 + 13 + 16 + 13)},
        // Header 60 x 15, icon 16, close: 60 + 13 + 16 + 8 + 20 + 12 wide,
        // max(26, 27, 20) high.
        {"all", true, true, true, true, {60, 15}, QRect(0, 0, 129, 27), 28, ssNormal,
         QSize(129, 27 + 13 + 16 + 13)},
        // An icon without header or text.
        {"icon", false, false, true, false, {}, QRect(0, 0, 39, 27), 28, ssNormal, QSize(39, 27 + 16 + 13)},
        // A bold header without icon: 13 by 11 more, then 12 wider.
        {"header", true, true, false, false, {80, 15}, QRect(0, 0, 105, 26), 27, ssNormal,
         QSize(127, 26 + 13 + 16 + 13)},
    };
    for (const Row &r : rows) {
        TBalloonLayoutInput input;
        input.HasText = r.text;
        input.TextSize = r.text ? QSize(100, 13) : QSize();
        input.HasHeader = r.header;
        input.HeaderSize = r.headerSize;
        input.ShowIcon = r.icon;
        input.IconSize = QSize(16, 16);
        input.ShowCloseBtn = r.close;
        const TBalloonLayout layout = BalloonLayout(input);
        EXPECT_EQ(layout.HeaderRect, r.headerRect) << r.name;
        EXPECT_EQ(layout.MessageTop, r.messageTop) << r.name;
        EXPECT_EQ(layout.StemSize, r.stem) << r.name;
        EXPECT_EQ(layout.Size, r.size) << r.name;
        EXPECT_EQ(layout.MsgRect, r.text ? QRect(0, 0, 127, 13) : QRect()) << r.name;
    }
    EXPECT_EQ(StemMetrics(ssSmall).Distance, 16);
    EXPECT_EQ(StemMetrics(ssNormal).Height, 16);
    EXPECT_EQ(StemMetrics(ssLarge).Width, 24);
}

TEST(BalloonLayout, ShiftPutsTheStemAtTheAnchor)
{
    const QSize size(100, 50);
    const TStemMetrics stem = StemMetrics(ssNormal);
    const QPoint anchor(300, 200);
    struct Row
    {
        TJvBalloonPosition position;
        QPoint shift;
        int contentOffset;
    } rows[] = {
        {bpAuto, {-85, 0}, 16},     {bpLeftDown, {-85, 0}, 16}, {bpRightDown, {-15, 0}, 16},
        {bpLeftUp, {-85, -70}, 0}, {bpRightUp, {-15, -70}, 0},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(BalloonShift(r.position, size, stem, 20), r.shift) << r.position;
        const QRect placed(anchor + r.shift, size);
        // Up balloons point at the top of what they are raised over.
        const QPoint expected = IsUpPosition(r.position) ? anchor - QPoint(0, 20) : anchor;
        EXPECT_EQ(BalloonStemPoint(r.position, placed, stem), expected) << r.position;
        EXPECT_EQ(BalloonContentOffset(r.position, stem), r.contentOffset) << r.position;
    }
}

TEST(BalloonPlacing, ChoicesAndCorrections)
{
    const QRect screen(0, 0, 800, 600);
    const TStemMetrics stem = StemMetrics(ssNormal);
    const QSize size(100, 50);
    const auto at = [&](TJvBalloonPosition position, QPoint anchor, int switchHeight, QSize s = QSize(100, 50)) {
        return QRect(anchor + BalloonShift(position, s, stem, switchHeight), s);
    };
    struct Row
    {
        const char *name;
        TJvBalloonPosition position;
        QPoint anchor;
        int switchHeight;
        QSize size;
        TJvBalloonPosition result;
        QPoint topLeft;
    } rows[] = {
        // A control 20 high whose bottom is at y 580: the lower half opens
        // down, no room: up, its bottom at the control's top (560).
        {"near the bottom", bpAuto, {300, 580}, 20, size, bpLeftUp, {215, 510}},
        // Right half, upper half: right and up; no room on the right.
        {"near the right edge", bpAuto, {780, 100}, 20, size, bpLeftUp, {695, 30}},
        // Upper left corner: up and left do not fit either way.
        {"top left", bpAuto, {20, 10}, 20, size, bpRightDown, {5, 10}},
        // Lower right quarter with room: as chosen.
        {"lower right", bpAuto, {500, 400}, 20, size, bpRightDown, {485, 400}},
        // A given position is only corrected: bottom and right both.
        {"corner", bpRightDown, {780, 580}, 20, size, bpLeftUp, {695, 510}},
        // Too tall for either side: up, then (moved) down again.
        {"too tall", bpLeftDown, {300, 580}, 20, QSize(100, 700), bpLeftDown, {215, 580}},
    };
    for (const Row &r : rows) {
        const TBalloonPlacement p =
            PlaceBalloon(at(r.position, r.anchor, r.switchHeight, r.size), r.position, screen, stem, r.switchHeight);
        EXPECT_EQ(p.Position, r.result) << r.name;
        EXPECT_EQ(p.Rect.topLeft(), r.topLeft) << r.name;
        EXPECT_EQ(p.Rect.size(), r.size) << r.name;
        EXPECT_EQ(p.ContentOffset, IsUpPosition(r.result) ? 0 : 16) << r.name;
    }

    // A work area that starts below a bar at the top: its bottom edge is
    // the screen's, not its height.
    const QRect belowBar(0, 40, 800, 560);
    const TBalloonPlacement p = PlaceBalloon(at(bpLeftDown, {300, 520}, 20), bpLeftDown, belowBar, stem, 20);
    EXPECT_EQ(p.Position, bpLeftDown);
}

TEST(BalloonPlacing, DesktopClampOfTheReturnedRectangle)
{
    const QRect desktop(0, 0, 800, 600);
    EXPECT_EQ(ClampBalloonToDesktop(QRect(750, 580, 100, 50), desktop), QRect(700, 550, 100, 50));
    EXPECT_EQ(ClampBalloonToDesktop(QRect(-30, 100, 100, 50), desktop), QRect(0, 100, 100, 50));
    // Nothing keeps the top from going above the desktop.
    EXPECT_EQ(ClampBalloonToDesktop(QRect(100, -20, 100, 50), desktop), QRect(100, -20, 100, 50));
}

// A balloon the placing leaves partly off the work area is moved onto it;
// along its edge the stem goes on pointing where it pointed.
TEST(BalloonPlacing, KeptWholeOnTheWorkAreaWithItsStemInPlace)
{
    const QRect area(0, 0, 800, 600);
    const TStemMetrics stem = StemMetrics(ssNormal);
    struct Row
    {
        const char *name;
        TJvBalloonPosition position;
        QRect rect;
        QPoint topLeft;
    } rows[] = {
        {"fits", bpRightDown, {100, 100, 300, 50}, {100, 100}},
        {"past the right edge", bpRightDown, {300, 100, 600, 50}, {200, 100}},
        {"past the right edge, stem at its right end", bpLeftDown, {210, 100, 600, 50}, {200, 100}},
        {"past the left edge", bpLeftUp, {-50, 100, 300, 50}, {0, 100}},
        {"below the bottom", bpRightUp, {100, 570, 300, 50}, {100, 550}},
        {"taller than the area", bpRightDown, {100, 300, 300, 700}, {100, 0}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TBalloonPlacement placed;
        placed.Position = r.position;
        placed.Rect = r.rect;
        const TBalloonPlacement kept = KeepBalloonOnWorkArea(placed, area, stem);
        EXPECT_EQ(kept.Rect, QRect(r.topLeft, r.rect.size()));
        EXPECT_EQ(kept.Position, r.position);
        if (r.rect.height() <= area.height()) {
            EXPECT_TRUE(area.contains(kept.Rect));
        }
        // Across, the stem still points at its control.
        EXPECT_EQ(BalloonStemPoint(r.position, kept.Rect, stem, kept.StemShift).x(),
                  BalloonStemPoint(r.position, r.rect, stem).x());
        // The shape's apex is where the stem points.
        const TBalloonShape shape = BalloonShape(r.position, kept.Rect.size(), stem, kept.StemShift);
        EXPECT_EQ(kept.Rect.left() + shape.Stem.first().x(),
                  BalloonStemPoint(r.position, kept.Rect, stem, kept.StemShift).x() + (IsLeftPosition(r.position) ? -1 : 1));
    }
}

TEST(BalloonShape, RoundedRectangleAndStem)
{
    const TStemMetrics stem = StemMetrics(ssNormal);
    const QSize size(100, 60);
    TBalloonShape shape = BalloonShape(bpLeftDown, size, stem);
    EXPECT_EQ(shape.RoundRect, QRect(QPoint(1, 17), QPoint(99, 56)));
    EXPECT_EQ(shape.Stem, QPolygon({QPoint(84, 0), QPoint(84, 17), QPoint(67, 17)}));
    shape = BalloonShape(bpRightDown, size, stem);
    EXPECT_EQ(shape.Stem, QPolygon({QPoint(16, 0), QPoint(16, 17), QPoint(33, 17)}));
    shape = BalloonShape(bpLeftUp, size, stem);
    EXPECT_EQ(shape.RoundRect, QRect(QPoint(1, 1), QPoint(99, 43)));
    EXPECT_EQ(shape.Stem, QPolygon({QPoint(84, 60), QPoint(84, 43), QPoint(66, 43)}));
    shape = BalloonShape(bpRightUp, size, stem);
    EXPECT_EQ(shape.Stem, QPolygon({QPoint(16, 60), QPoint(16, 43), QPoint(34, 43)}));
}

TEST(BalloonParts, WindowPartsAndCloseStates)
{
    EXPECT_EQ(BalloonCloseButtonRect(QSize(200, 80), 16), QRect(178, 21, 16, 16));
    EXPECT_EQ(BalloonIconPos(16, false), QPoint(12, 23));
    EXPECT_EQ(BalloonIconPos(0, true), QPoint(12, 8));
    EXPECT_EQ(BalloonTextRect(QSize(200, 80), 16, 28).topLeft(), QPoint(12, 44));
    EXPECT_EQ(BalloonHeaderPos(0, true, 16), QPoint(36, 8));
    EXPECT_EQ(BalloonHeaderPos(16, false, 16), QPoint(12, 24));

    const unsigned pushedHot = cbFlat | cbHot | cbPushed;
    EXPECT_EQ(BalloonCloseStateOnMove(cbFlat, true), unsigned(cbFlat | cbHot));
    EXPECT_EQ(BalloonCloseStateOnMove(cbFlat | cbPushed, true), pushedHot);
    // Leaving the button loses hot and pushed alike.
    EXPECT_EQ(BalloonCloseStateOnMove(pushedHot, false), unsigned(cbFlat));
}

TEST(BalloonParts, RevealWhileOpening)
{
    const QSize size(100, 40);
    struct Row
    {
        TJvAnimationStyle style;
        TJvBalloonPosition position;
        QRect half;
    } rows[] = {
        {atSlide, bpLeftDown, QRect(0, 0, 100, 20)},      {atSlide, bpRightUp, QRect(0, 20, 100, 20)},
        {atRoll, bpLeftUp, QRect(0, 20, 100, 20)},        {atSlideHorPos, bpLeftDown, QRect(0, 0, 50, 40)},
        {atRollHorNeg, bpLeftDown, QRect(50, 0, 50, 40)}, {atSlideVerNeg, bpLeftDown, QRect(0, 20, 100, 20)},
        {atCenter, bpLeftDown, QRect(25, 10, 50, 20)},    {atBlend, bpLeftDown, QRect(0, 0, 100, 40)},
        {atNone, bpLeftDown, QRect(0, 0, 100, 40)},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(BalloonRevealRect(r.style, r.position, size, 0.5), r.half) << r.style;
        EXPECT_EQ(BalloonRevealRect(r.style, r.position, size, 1.0), QRect(0, 0, 100, 40)) << r.style;
    }
}
