/*
 * Paints a panel as a filled background with an outer bevel, a border and an inner bevel, nested
 * from the outside in. Each setter that changes the frame's thickness also recomputes the contents
 * margins, which must match the insets used in painting, or child layouts would run over the
 * frame.
 */
#include "uikit/kitpanel.h"

#include <QPainter>

#include <algorithm>

namespace tamzo {

void DrawPanelBevel(QPainter &painter, const QRect &rect, TPanelBevel bevel)
{
    if (bevel != bvRaised && bevel != bvLowered)
        return;
    const QColor light = KitColors::clWhite;
    const QColor dark = KitColors::clBtnShadow;
    const QColor topLeft = bevel == bvRaised ? light : dark;
    const QColor bottomRight = bevel == bvRaised ? dark : light;
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    // Drawn second on purpose: the top-right and bottom-left corners belong to both pairs of lines
    // and end up in this colour.
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

TCustomPanel::TCustomPanel(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    UpdateMargins();
}

void TCustomPanel::SetColor(const QColor &value)
{
    FColor = value;
    update();
}

void TCustomPanel::SetBorderWidth(int value)
{
    FBorderWidth = std::max(0, value);
    UpdateMargins();
    update();
}

void TCustomPanel::SetBevelInner(TPanelBevel value)
{
    FBevelInner = value;
    UpdateMargins();
    update();
}

void TCustomPanel::SetBevelOuter(TPanelBevel value)
{
    FBevelOuter = value;
    UpdateMargins();
    update();
}

void TCustomPanel::UpdateMargins()
{
    // A raised outer bevel, border width 2 and no inner bevel give 1 + 2 + 0 = 3 on every side.
    const int m = (FBevelOuter != bvNone ? 1 : 0) + FBorderWidth + (FBevelInner != bvNone ? 1 : 0);
    setContentsMargins(m, m, m, m);
}

void TCustomPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), FColor);
    QRect r = rect();
    if (FBevelOuter != bvNone) {
        DrawPanelBevel(painter, r, FBevelOuter);
        r.adjust(1, 1, -1, -1);
    }
    r.adjust(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
    if (FBevelInner != bvNone)
        DrawPanelBevel(painter, r, FBevelInner);
}

} // namespace tamzo
