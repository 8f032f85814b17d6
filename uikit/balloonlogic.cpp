#include "uikit/balloonlogic.h"

#include <QtGlobal>

#include <algorithm>

namespace tamzo {

TStemMetrics StemMetrics(TJvStemSize size)
{
    switch (size) {
    case ssSmall:
        return {8, 8, 16};
    case ssNormal:
        return {16, 16, 15};
    case ssLarge:
        return {24, 24, 17};
    }
    return {8, 8, 16};
}

bool IsUpPosition(TJvBalloonPosition position)
{
    return position == bpLeftUp || position == bpRightUp;
}

bool IsLeftPosition(TJvBalloonPosition position)
{
    return position == bpAuto || position == bpLeftDown || position == bpLeftUp;
}

QString BalloonHintText(const QString &hint)
{
    QString text = hint;
    text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
    text.replace(QStringLiteral("<br>"), QStringLiteral("\r\n"));
    return text;
}

// --- Layout -------------------------------------------------------------------

TBalloonLayout BalloonLayout(const TBalloonLayoutInput &input)
{
    TBalloonLayout layout;
    layout.SwitchHeight = input.SwitchHeight;
    if (input.HasText)
        layout.MsgRect = QRect(0, 0, input.TextSize.width() + 27, input.TextSize.height());

    int headerWidth = 0;
    int headerHeight = 0;
    if (!input.HasHeader) {
        if (input.ShowIcon) {
            headerWidth = input.IconSize.width() + 11;
            headerHeight = input.IconSize.height() + 11;
        }
    } else {
        headerWidth = input.HeaderSize.width() + 13;
        headerHeight = input.HeaderSize.height() + 11;
        if (input.ShowIcon) {
            headerWidth += input.IconSize.width() + 8;
            headerHeight = std::max(headerHeight, input.IconSize.height() + 11);
        }
    }
    if (input.ShowCloseBtn) {
        headerWidth += 20;
        headerHeight = std::max(headerHeight, 20);
    }
    if (headerWidth <= 0 || headerHeight <= 0) {
        headerWidth = std::max(headerWidth, 0);
        headerHeight = 9;
        layout.MessageTop = 7;
        layout.StemSize = ssSmall;
    } else {
        headerWidth += 12;
        layout.MessageTop = headerHeight + 1;
        layout.StemSize = ssNormal;
    }
    layout.HeaderRect = QRect(0, 0, headerWidth, headerHeight);
    layout.Stem = StemMetrics(layout.StemSize);
    layout.Size = QSize(std::max(layout.MsgRect.width(), headerWidth),
                        headerHeight + layout.MsgRect.height() + layout.Stem.Height + 13);
    return layout;
}

QPoint BalloonShift(TJvBalloonPosition position, QSize size, const TStemMetrics &stem, int switchHeight)
{
    const int x = IsLeftPosition(position) ? stem.Distance - size.width() : -stem.Distance;
    const int y = IsUpPosition(position) ? -size.height() - switchHeight : 0;
    return QPoint(x, y);
}

QPoint BalloonStemPoint(TJvBalloonPosition position, const QRect &rect, const TStemMetrics &stem, int stemShift)
{
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    const int x = IsLeftPosition(position) ? right - stem.Distance : rect.left() + stem.Distance;
    const int y = IsUpPosition(position) ? bottom : rect.top();
    return QPoint(x + stemShift, y);
}

int BalloonContentOffset(TJvBalloonPosition position, const TStemMetrics &stem)
{
    return IsUpPosition(position) ? 0 : stem.Height;
}

// --- Placing --------------------------------------------------------------------

namespace {

TJvBalloonPosition MakePosition(bool left, bool up)
{
    if (left)
        return up ? bpLeftUp : bpLeftDown;
    return up ? bpRightUp : bpRightDown;
}

} // namespace

TBalloonPlacement PlaceBalloon(const QRect &rect, TJvBalloonPosition position, const QRect &workArea,
                               const TStemMetrics &stem, int switchHeight)
{
    QRect r = rect;
    TJvBalloonPosition current = position;
    const auto moveTo = [&](TJvBalloonPosition next) {
        r.translate(BalloonShift(next, r.size(), stem, switchHeight)
                    - BalloonShift(current, r.size(), stem, switchHeight));
        current = next;
    };
    const int areaRight = workArea.left() + workArea.width();
    const int areaBottom = workArea.top() + workArea.height();

    if (current == bpAuto) {
        const QPoint stemPoint = BalloonStemPoint(current, r, stem);
        const int middleX = (workArea.left() + areaRight) / 2;
        const int middleY = (workArea.top() + areaBottom) / 2;
        // The lower half opens down and the left half to the left; the
        // corrections below turn a balloon that does not fit.
        moveTo(MakePosition(stemPoint.x() < middleX, stemPoint.y() < middleY));
    }

    bool left = IsLeftPosition(current);
    bool up = IsUpPosition(current);
    if (!up && r.top() + r.height() > areaBottom)
        up = true;
    if (!left && r.left() + r.width() > areaRight)
        left = true;
    if (left && r.left() < workArea.left())
        left = false;
    if (up && r.top() < workArea.top())
        up = false;
    if (MakePosition(left, up) != current)
        moveTo(MakePosition(left, up));
    if (IsLeftPosition(current) && r.left() < workArea.left())
        moveTo(MakePosition(false, IsUpPosition(current)));
    if (IsUpPosition(current) && r.top() < workArea.top())
        moveTo(MakePosition(IsLeftPosition(current), false));

    TBalloonPlacement placement;
    placement.Position = current;
    placement.Rect = r;
    placement.ContentOffset = BalloonContentOffset(current, stem);
    return placement;
}

TBalloonPlacement KeepBalloonOnWorkArea(const TBalloonPlacement &placement, const QRect &workArea,
                                        const TStemMetrics &stem)
{
    TBalloonPlacement kept = placement;
    QRect &r = kept.Rect;
    const int areaRight = workArea.left() + workArea.width();
    const int areaBottom = workArea.top() + workArea.height();
    // Across: the right edge first, so that a balloon wider than the area
    // keeps its left edge on the area's.
    const int left = std::max(std::min(r.left(), areaRight - r.width()), workArea.left());
    if (left != r.left()) {
        // The stem stays where it pointed, inside the window: its apex
        // (see BalloonShape) at least one pixel from either end.
        const int apex = IsLeftPosition(kept.Position) ? r.width() - stem.Distance - 1 : stem.Distance + 1;
        const int wanted = apex + (r.left() - left);
        kept.StemShift = std::clamp(wanted, 1, std::max(1, r.width() - 2)) - apex;
        r.moveLeft(left);
    }
    // Up and down: the stem leaves the control only where neither side has
    // the room.
    const int top = std::max(std::min(r.top(), areaBottom - r.height()), workArea.top());
    r.moveTop(top);
    return kept;
}

QRect ClampBalloonToDesktop(const QRect &rect, const QRect &desktop)
{
    QRect r = rect;
    const int desktopRight = desktop.left() + desktop.width();
    const int desktopBottom = desktop.top() + desktop.height();
    int top = std::min(r.top(), desktopBottom - r.height());
    int left = std::min(r.left(), desktopRight - r.width());
    left = std::max(left, desktop.left());
    r.moveTo(left, top);
    return r;
}

// --- Shape ------------------------------------------------------------------------

TBalloonShape BalloonShape(TJvBalloonPosition position, QSize size, const TStemMetrics &stem, int stemShift)
{
    const int w = size.width();
    const int h = size.height();
    const int sh = stem.Height;
    const int sw = stem.Width;
    const int d = stem.Distance;
    TBalloonShape shape;
    const int apex = (IsLeftPosition(position) ? w - d - 1 : d + 1) + stemShift;
    // The base runs toward the middle: from the usual place the way the
    // position says, from a moved apex the way that has the room.
    const bool baseLeft = stemShift == 0 ? IsLeftPosition(position) : 2 * apex >= w;
    if (!IsUpPosition(position)) {
        shape.RoundRect = QRect(QPoint(1, sh + 1), QPoint(w - 1, h - 4));
        const int baseEnd = baseLeft ? apex - sw - 1 : apex + sw + 1;
        shape.Stem << QPoint(apex, 0) << QPoint(apex, sh + 1) << QPoint(baseEnd, sh + 1);
    } else {
        shape.RoundRect = QRect(QPoint(1, 1), QPoint(w - 1, h - sh - 1));
        const int baseEnd = baseLeft ? apex - (sw + 2) : apex + sw + 2;
        shape.Stem << QPoint(apex, h) << QPoint(apex, h - sh - 1) << QPoint(baseEnd, h - sh - 1);
    }
    return shape;
}

// --- Window parts ------------------------------------------------------------------

QRect BalloonCloseButtonRect(QSize size, int contentOffset)
{
    return QRect(size.width() - 22, contentOffset + 5, 16, 16);
}

QPoint BalloonIconPos(int contentOffset, bool applicationHint)
{
    return QPoint(12, contentOffset + (applicationHint ? 8 : 7));
}

QRect BalloonTextRect(QSize size, int contentOffset, int messageTop)
{
    return QRect(QPoint(12, contentOffset + messageTop), size);
}

QPoint BalloonHeaderPos(int contentOffset, bool showIcon, int iconWidth)
{
    return QPoint(showIcon ? iconWidth + 20 : 12, contentOffset + 8);
}

QRect BalloonRevealRect(TJvAnimationStyle style, TJvBalloonPosition position, QSize size, double fraction)
{
    const double f = std::clamp(fraction, 0.0, 1.0);
    const int w = size.width();
    const int h = size.height();
    const int shownW = qRound(w * f);
    const int shownH = qRound(h * f);
    enum { Everything, LeftToRight, RightToLeft, TopDown, BottomUp, Middle } way = Everything;
    switch (style) {
    case atNone:
    case atBlend:
        way = Everything;
        break;
    case atSlide:
    case atRoll:
        way = IsUpPosition(position) ? BottomUp : TopDown;
        break;
    case atRollHorNeg:
    case atSlideHorNeg:
        way = RightToLeft;
        break;
    case atRollHorPos:
    case atSlideHorPos:
        way = LeftToRight;
        break;
    case atRollVerNeg:
    case atSlideVerNeg:
        way = BottomUp;
        break;
    case atRollVerPos:
    case atSlideVerPos:
        way = TopDown;
        break;
    case atCenter:
        way = Middle;
        break;
    }
    switch (way) {
    case Everything:
        return QRect(QPoint(0, 0), size);
    case LeftToRight:
        return QRect(0, 0, shownW, h);
    case RightToLeft:
        return QRect(w - shownW, 0, shownW, h);
    case TopDown:
        return QRect(0, 0, w, shownH);
    case BottomUp:
        return QRect(0, h - shownH, w, shownH);
    case Middle:
        return QRect((w - shownW) / 2, (h - shownH) / 2, shownW, shownH);
    }
    return QRect(QPoint(0, 0), size);
}

unsigned BalloonCloseStateOnMove(unsigned state, bool inside)
{
    if (!inside)
        return cbFlat;
    return cbFlat | cbHot | (state & cbPushed);
}

} // namespace tamzo
