#include "gridheader.h"

#include "uikit/kitcontrolslogic.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace tamzo {

THeaderLook GridHeaderLook(bool Pressed, bool Hot)
{
    if (Pressed) {
        const QColor flat(167, 200, 233);
        return {flat, flat, flat, flat, QColor(68, 166, 238)};
    }
    if (Hot)
        return {QColor(226, 238, 252), QColor(211, 227, 245), QColor(197, 218, 241), QColor(182, 236, 252),
                QColor(68, 166, 238)};
    return {QColor(226, 238, 252), QColor(211, 227, 245), QColor(197, 218, 241), QColor(190, 214, 239),
            QColor(99, 146, 206)};
}

QList<QLine> GridHeaderBorder(const QRect &Rect, int Position)
{
    QList<QLine> lines;
    if (Position == 0)
        lines << QLine(Rect.left(), Rect.top(), Rect.left(), Rect.bottom());
    lines << QLine(Rect.left(), Rect.bottom(), Rect.right(), Rect.bottom())
          << QLine(Rect.right(), Rect.bottom(), Rect.right(), Rect.top())
          << QLine(Rect.right(), Rect.top(), Rect.left(), Rect.top());
    return lines;
}

bool AdvHeaderDraw(THeaderPaintInfo &PaintInfo, int Elements, bool DrawBorder)
{
    if (Elements != hpeBackground || !PaintInfo.TargetCanvas)
        return false;
    QPainter &painter = *PaintInfo.TargetCanvas;
    const THeaderLook look = GridHeaderLook(PaintInfo.IsDownIndex, PaintInfo.IsHoverIndex);
    painter.save();
    for (const TGradientBand &band : SplitterHoverBands(PaintInfo.PaintRectangle, look.Color, look.ColorTo,
                                                        look.MirrorColor, look.MirrorColorTo))
        painter.fillRect(band.Rect, band.Color);
    if (DrawBorder) {
        painter.setPen(look.Pen);
        painter.drawLines(GridHeaderBorder(PaintInfo.PaintRectangle, PaintInfo.Position));
    }
    painter.restore();
    return true;
}

TGridHeaderView::TGridHeaderView(QWidget *Parent) : QHeaderView(Qt::Horizontal, Parent)
{
    setMouseTracking(true);
    setHighlightSections(true);
}

void TGridHeaderView::paintSection(QPainter *Painter, const QRect &Rect, int LogicalIndex) const
{
    if (!Rect.isValid())
        return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, LogicalIndex);
    option.rect = Rect;
    const QPoint mouse = mapFromGlobal(QCursor::pos());
    THeaderPaintInfo info;
    info.TargetCanvas = Painter;
    info.PaintRectangle = Rect;
    info.IsHoverIndex = underMouse() && Rect.contains(mouse);
    info.IsDownIndex = info.IsHoverIndex && (QGuiApplication::mouseButtons() & Qt::LeftButton);
    info.Position = visualIndex(LogicalIndex);
    AdvHeaderDraw(info, hpeBackground, true);
    // Caption and sort glyph over the painted background.
    style()->drawControl(QStyle::CE_HeaderLabel, &option, Painter, this);
    if (option.sortIndicator != QStyleOptionHeader::None) {
        QStyleOptionHeader arrow = option;
        arrow.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &option, this);
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, Painter, this);
    }
}

} // namespace tamzo
