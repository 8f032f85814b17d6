/*
 * Paints the column headers of lists in one shared look. AdvHeaderDraw is the common step: it
 * takes colours from GridHeaderLook, fills the bands from SplitterHoverBands and adds the lines of
 * GridHeaderBorder. Two callers feed it a THeaderPaintInfo per section: TGridHeaderView from its
 * own paintSection, and PaintSharedHeader for a header of another class. Both then draw the
 * caption and sort glyph on top, so the background has to come first.
 */
#include "gridheader.h"

#include "uikit/kitcontrolslogic.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleOptionHeader>

namespace tamzo {

THeaderLook GridHeaderLook(bool Pressed, bool Hot)
{
    if (Pressed) {
        // Four equal colours turn both gradients into one flat area. Pressed is tested before Hot,
        // because a pressed section is also under the mouse.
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
    // QRect edges are inclusive: a section at x 0 and 100 wide has its right line at x 99, and the
    // next section starts at 100. That line separates the two, so just the first column needs a
    // left one.
    if (Position == 0)
        lines << QLine(Rect.left(), Rect.top(), Rect.left(), Rect.bottom());
    lines << QLine(Rect.left(), Rect.bottom(), Rect.right(), Rect.bottom())
          << QLine(Rect.right(), Rect.bottom(), Rect.right(), Rect.top())
          << QLine(Rect.right(), Rect.top(), Rect.left(), Rect.top());
    return lines;
}

bool AdvHeaderDraw(THeaderPaintInfo &PaintInfo, int Elements, bool DrawBorder)
{
    // This compares for equality and doesn't test a bit: hpeBackground together with hpeText
    // (0x11) paints nothing and answers false.
    if (Elements != hpeBackground || !PaintInfo.TargetCanvas)
        return false;
    QPainter &painter = *PaintInfo.TargetCanvas;
    const THeaderLook look = GridHeaderLook(PaintInfo.IsDownIndex, PaintInfo.IsHoverIndex);
    // The border pen is set below; save and restore keep it from reaching the caller's later
    // drawing.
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
    // Without tracking, Qt reports mouse moves only while a button is held.
    setMouseTracking(true);
    setHighlightSections(true);
}

void TGridHeaderView::paintSection(QPainter *Painter, const QRect &Rect, int LogicalIndex) const
{
    if (!Rect.isValid())
        return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    // The first call fills in what the whole header shares, this one the fields of the section,
    // such as caption and sort indicator. The rectangle is set afterwards.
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

void PaintSharedHeader(QHeaderView *Header)
{
    QWidget *surface = Header->viewport();
    QPainter painter(surface);
    const QPoint mouse = surface->mapFromGlobal(QCursor::pos());
    // The loop runs in visual order, since Position needs the visual place, while the size,
    // caption and sort calls need the logical index.
    for (int visual = 0; visual < Header->count(); ++visual) {
        const int logical = Header->logicalIndex(visual);
        if (Header->isSectionHidden(logical))
            continue;
        const QRect rect(Header->sectionViewportPosition(logical), 0, Header->sectionSize(logical), surface->height());
        THeaderPaintInfo info;
        info.TargetCanvas = &painter;
        info.PaintRectangle = rect;
        info.Position = visual;
        info.IsHoverIndex = surface->underMouse() && rect.contains(mouse);
        info.IsDownIndex = info.IsHoverIndex && (QGuiApplication::mouseButtons() & Qt::LeftButton);
        AdvHeaderDraw(info, hpeBackground, true);
        QStyleOptionHeader option;
        option.initFrom(Header);
        // initFrom copies just the general widget state, so the header fields are filled by hand
        // from here on.
        option.state |= QStyle::State_Horizontal;
        option.orientation = Qt::Horizontal;
        option.rect = rect;
        option.section = logical;
        if (Header->model())
            option.text = Header->model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        option.textAlignment = Qt::AlignCenter;
        if (Header->isSortIndicatorShown() && Header->sortIndicatorSection() == logical)
            option.sortIndicator = Header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                       : QStyleOptionHeader::SortUp;
        Header->style()->drawControl(QStyle::CE_HeaderLabel, &option, &painter, Header);
        if (option.sortIndicator != QStyleOptionHeader::None) {
            // The glyph gets its own copy because its rectangle replaces the section's.
            QStyleOptionHeader arrow = option;
            arrow.rect = Header->style()->subElementRect(QStyle::SE_HeaderArrow, &option, Header);
            Header->style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, &painter, Header);
        }
    }
}

} // namespace tamzo
