/*
 * Keeps the caption twice, as the markup given in FCaption and as the laid-out FDocument. A new
 * caption, picture source or font, or a change signalled by either source, ends in Rebuild, which
 * fills the document afresh and resizes the box. Size hints, CaptionRect and painting only read
 * the document, so they agree as long as Rebuild ran after the last change. The style draws the
 * indicator; the caption is drawn by the document's own layout.
 */
#include "uikit/htmlcheckbox.h"

#include "uikit/kitcontrolslogic.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QStyleOptionButton>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tamzo {

THTMLAutoSizeCheckBox::THTMLAutoSizeCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    // QTextDocument has a margin of 4 by default, which would widen the gap to the indicator and
    // enlarge the box.
    FDocument.setDocumentMargin(0);
    Rebuild();
}

THTMLAutoSizeCheckBox::THTMLAutoSizeCheckBox(const QString &caption, QWidget *parent)
    : THTMLAutoSizeCheckBox(parent)
{
    SetCaption(caption);
}

void THTMLAutoSizeCheckBox::SetCaption(const QString &value)
{
    FCaption = value;
    Rebuild();
}

void THTMLAutoSizeCheckBox::SetPictureContainer(TPictureContainer *value)
{
    // The old container must no longer trigger Rebuild. The QPointer reads null once the container
    // is destroyed, and then there is nothing to disconnect.
    if (FPictureContainer)
        disconnect(FPictureContainer, nullptr, this, nullptr);
    FPictureContainer = value;
    if (value)
        connect(value, &TPictureContainer::changed, this, &THTMLAutoSizeCheckBox::Rebuild);
    Rebuild();
}

void THTMLAutoSizeCheckBox::SetImages(TPngImageList *value)
{
    if (FImages)
        disconnect(FImages, nullptr, this, nullptr);
    FImages = value;
    if (value)
        connect(value, &TPngImageList::changed, this, &THTMLAutoSizeCheckBox::Rebuild);
    Rebuild();
}

// Clearing the document also drops the pictures registered for the previous caption, so each run
// asks the sources again. The pictures go in before the document is laid out, because an image
// without a given size takes it from its resource.
void THTMLAutoSizeCheckBox::Rebuild()
{
    FMissing.clear();
    FDocument.clear();
    FDocument.setDefaultFont(font());
    for (const QString &source : HtmlCaptionPictureSources(FCaption)) {
        const int index = HtmlPictureIndex(source);
        QPixmap picture;
        // A source with an index is looked up in the list alone; the container is not tried when
        // the list lacks it.
        if (index >= 0)
            picture = FImages ? FImages->Picture(index) : QPixmap();
        else if (FPictureContainer)
            picture = FPictureContainer->Find(source);
        if (picture.isNull()) {
            FMissing.append(source);
            // Takes no room until the picture arrives.
            picture = QPixmap(1, 1);
            // A new QPixmap has undefined content, so the placeholder pixel has to be filled.
            picture.fill(Qt::transparent);
        }
        FDocument.addResource(QTextDocument::ImageResource, QUrl(source), picture);
    }
    FDocument.setHtml(HtmlCaptionToRichText(FCaption));
    // updateGeometry tells a surrounding layout, adjustSize serves a box without one, and update
    // repaints even when the size stays the same.
    updateGeometry();
    adjustSize();
    update();
}

int THTMLAutoSizeCheckBox::Spacing() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
}

QRect THTMLAutoSizeCheckBox::IndicatorRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    return style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
}

QRect THTMLAutoSizeCheckBox::CaptionRect() const
{
    const QSizeF size = FDocument.size();
    const QRect indicator = IndicatorRect();
    // QRect::right() is the last pixel inside: an indicator over 0..12 with a spacing of 6 puts
    // the caption at 12 + 1 + 6 = 19.
    const int left = indicator.right() + 1 + Spacing();
    const int height = int(std::ceil(size.height()));
    return QRect(left, (this->height() - height) / 2, int(std::ceil(size.width())), height);
}

QSize THTMLAutoSizeCheckBox::sizeHint() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const int indicatorWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    const int indicatorHeight = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
    const QSizeF size = FDocument.size();
    // The 2 extra pixels make room for the focus frame. A caption 17 high beside a 13 pixel
    // indicator gives a height of 19, so CaptionRect starts at y = 1 and the frame covers 0 to 18.
    const int width = indicatorWidth + Spacing() + int(std::ceil(size.width())) + 2;
    const int height = std::max(indicatorHeight, int(std::ceil(size.height()))) + 2;
    return QSize(width, height);
}

QSize THTMLAutoSizeCheckBox::minimumSizeHint() const
{
    return sizeHint();
}

void THTMLAutoSizeCheckBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    option.rect = IndicatorRect();
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);

    const QRect caption = CaptionRect();
    painter.save();
    // The document draws from its own origin, so the painter is moved to the caption and restored
    // before the focus frame, which uses widget coordinates.
    painter.translate(caption.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The document takes its default colour from the Text role; a check box caption belongs in
    // WindowText. Colours set in the markup still win.
    context.palette.setColor(QPalette::Text,
                             palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                             QPalette::WindowText));
    FDocument.documentLayout()->draw(&painter, context);
    painter.restore();

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = caption.adjusted(-1, -1, 1, 1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

bool THTMLAutoSizeCheckBox::hitButton(const QPoint &pos) const
{
    // The base class leaves the clickable area to the style, which does not know the rich caption.
    return rect().contains(pos);
}

void THTMLAutoSizeCheckBox::changeEvent(QEvent *event)
{
    QCheckBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Rebuild();
}

} // namespace tamzo
