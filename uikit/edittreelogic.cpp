/*
 * Stateless helpers that turn a cell's geometry, alignment and text into a picture position, a
 * check-box state and its image, and filter character codes. For check cells,
 * CheckPicturePlacement reduces the alignment flags through AlignDirection and feeds the result to
 * SetAlign. CheckPictureFor's result, when it has one, is what DrawCheckPicture takes.
 */
#include "uikit/edittreelogic.h"

#include <QPainter>

#include <algorithm>

namespace tamzo {

QPoint SetAlign(const QRect &cell, const QPoint &size, TAlDirection direction)
{
    QPoint p = cell.topLeft();
    const int width = cell.width();
    const int height = cell.height();
    // With left 10, width 100 and a 16-wide picture, centring gives 10 + 42 = 52 and right
    // alignment 94. A picture wider than the cell stays at the left edge when centred, but starts
    // left of it when right-aligned.
    if (direction == AldCenter && width > 1)
        p.setX(cell.left() + std::max(0, (width - size.x()) / 2));
    else if (direction == AldRight && width > 1)
        p.setX(std::max(0, cell.left() + width - size.x()));
    if (height > 16)
        p.setY(cell.top() + std::max(0, (height - size.y()) / 2));
    return p;
}

TAlDirection AlignDirection(Qt::Alignment alignment)
{
    const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignHCenter)
        return AldCenter;
    if (h & (Qt::AlignRight | Qt::AlignTrailing))
        return AldRight;
    // Justified text, or no horizontal flag at all, counts as left.
    return aldLeft;
}

QPoint CheckPicturePlacement(const QRect &cell, Qt::Alignment alignment, int margin)
{
    const QPoint size(kCheckPictureSize, kCheckPictureSize);
    const TAlDirection direction = AlignDirection(alignment);
    QPoint p = SetAlign(cell, size, direction);
    if (direction == aldLeft)
        p.rx() += margin;
    return p;
}

std::optional<CheckPicture> CheckPictureFor(const QString &value)
{
    const QString v = value.toLower();
    if (v == QLatin1String("1") || v == QLatin1String("true"))
        return CheckPicture::Ticked;
    if (v == QLatin1String("2") || v == QLatin1String("disable"))
        return CheckPicture::DimmedTicked;
    if (v == QLatin1String("3") || v == QLatin1String("disablechecked"))
        return CheckPicture::DimmedEmpty;
    if (v == QLatin1String("-1") || v == QLatin1String("none"))
        return std::nullopt;
    // Empty text and untrimmed text such as " 1" land here, so a box is still drawn; only nullopt
    // suppresses it.
    return CheckPicture::Empty;
}

QImage DrawCheckPicture(CheckPicture picture)
{
    QImage image(kCheckPictureSize, kCheckPictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const bool dimmed = picture == CheckPicture::DimmedTicked || picture == CheckPicture::DimmedEmpty;
    const bool ticked = picture == CheckPicture::Ticked || picture == CheckPicture::DimmedTicked;
    const QColor frame = dimmed ? QColor(165, 165, 165) : QColor(51, 51, 51);
    const QColor fill = dimmed ? QColor(236, 236, 236) : QColor(255, 255, 255);
    const QColor tick = dimmed ? QColor(160, 160, 160) : QColor(24, 150, 36);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The box: a one-pixel frame from (1, 1) to (14, 14).
    p.fillRect(QRect(1, 1, 14, 14), frame);
    // Covers pixels 2 to 13, leaving the frame visible at 1 and 14.
    p.fillRect(QRect(2, 2, 12, 12), fill);
    if (ticked) {
        // A tick two pixels thick: down from (4, 7) to (6, 10), up to (11, 4).
        p.setPen(QPen(tick, 1));
        for (int d = 0; d < 2; ++d) {
            p.drawLine(4, 7 + d, 6, 9 + d);
            p.drawLine(6, 9 + d, 11, 4 + d);
        }
    }
    p.end();
    return image;
}

bool StartsEditByTyping(int code)
{
    if (code == 41 || code == 44 || code == 46 || code == 108 || code == 110)
        return true;
    // Negative codes and those above 255 yield false.
    return (code >= 48 && code <= 105) || (code >= 112 && code <= 255);
}

} // namespace tamzo
