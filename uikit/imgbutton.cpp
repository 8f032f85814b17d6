/*
 * Paints a push button entirely by itself from stored properties. Setters store a value and
 * request a repaint; nothing is drawn outside paintEvent. There CurrentLayout collects the widget,
 * picture and text sizes, ImgButtonLayout turns them into rectangles, and the parts are drawn back
 * to front: band, face, focus rectangle, picture, caption. PictureSize, DrawnPictureWidth and
 * paintEvent each choose among the picture sources, so a change to their order of preference
 * concerns all three.
 */
#include "uikit/imgbutton.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>

namespace tamzo {

namespace {

// A line from `from` up to, not including, `to` (as the face's highlight
// strokes are measured).
void DrawOpenLine(QPainter &painter, QPoint from, QPoint to)
{
    // drawLine would still set one pixel for a line of no length.
    if (from == to)
        return;
    // The step is -1, 0 or 1 on each axis, so the end moves back one pixel along the line. This is
    // exact for horizontal, vertical and 45-degree lines, the only ones used here: (1,40) to (1,8)
    // stops at (1,9).
    const int dx = (to.x() > from.x()) - (to.x() < from.x());
    const int dy = (to.y() > from.y()) - (to.y() < from.y());
    painter.drawLine(from, QPoint(to.x() - dx, to.y() - dy));
}

// The face shape on `r`: its outline on the rectangle's edge pixels.
void DrawFaceShape(QPainter &painter, const QRect &r, bool rounded)
{
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so a 40 x 20
    // face needs a 39 x 19 outline to stay within its pixels.
    const QRect outline = r.adjusted(0, 0, -1, -1);
    if (rounded)
        painter.drawRoundedRect(outline, 2.5, 2.5);
    else
        painter.drawRect(outline);
}

} // namespace

TImgButton::TImgButton(QWidget *parent)
    : QPushButton(parent)
{
    // Makes Qt repaint on entering and leaving, so that the platform's face can show its hover
    // state.
    setAttribute(Qt::WA_Hover);
}

TImgButton::~TImgButton() = default;

void TImgButton::SetCaption(const QString &value)
{
    setText(value);
    update();
}

void TImgButton::SetColor(const QColor &value)
{
    FColor = value;
    update();
}

void TImgButton::SetHoverColor(const QColor &value)
{
    FHoverColor = value;
    update();
}

void TImgButton::SetDownColor(const QColor &value)
{
    FDownColor = value;
    update();
}

void TImgButton::SetBorderColor(const QColor &value)
{
    FBorderColor = value;
    update();
}

void TImgButton::SetOverColor(const QColor &value)
{
    FOverColor = value;
    update();
}

void TImgButton::SetOverMargin(int value)
{
    if (value < 0)
        return;
    FOverMargin = value;
    update();
}

void TImgButton::SetFlat(bool value)
{
    FFlat = value;
    update();
}

void TImgButton::SetRounded(bool value)
{
    FRounded = value;
    update();
}

void TImgButton::SetShowFocused(bool value)
{
    FShowFocused = value;
    update();
}

void TImgButton::SetNoText(bool value)
{
    FNoText = value;
    update();
}

void TImgButton::SetImageSize(int value)
{
    if (value < 0)
        return;
    FImageSize = value;
    update();
}

void TImgButton::SetImageResLoad(bool value)
{
    FImageResLoad = value;
    update();
}

void TImgButton::SetImageResource(const QString &value)
{
    if (value == FImageResource)
        return;
    FImageResource = value;
    // LoadPNGImage reads the name from FImageResource, so the name is stored first.
    LoadPNGImage();
    update();
}

void TImgButton::SetButtonHiImage(const QPixmap &value)
{
    // A null pixmap brings the list's picture back, since the drawing code tests isNull.
    FButtonHiImage = value;
    update();
}

void TImgButton::SetImages(TPngImageList *value)
{
    if (FImages)
        disconnect(FImages, nullptr, this, nullptr);
    FImages = value;
    // QWidget::update has several overloads; qOverload<>() picks the one without arguments.
    if (value)
        connect(value, &TPngImageList::changed, this, qOverload<>(&QWidget::update));
    update();
}

void TImgButton::SetImageIndex(int value)
{
    // Stored unchecked: ListPictureValid tests the index at each use, so it may be set before the
    // list is assigned or filled.
    FImageIndex = value;
    update();
}

void TImgButton::LoadPNGImage()
{
    FResBitmap = LoadResourcePicture(FImageResource);
    // The two-colour twin is made once at loading, so painting a disabled button converts nothing.
    FResMonochrome = MonochromePicture(FResBitmap.toImage());
}

bool TImgButton::IsFocusedOrDefault() const
{
    return hasFocus() || isDefault();
}

bool TImgButton::ListPictureValid() const
{
    return FImages && FImageIndex >= 0 && FImageIndex < FImages->Count();
}

// ButtonHiImage plays no part here: with it assigned, centring still goes by the list's picture
// size, or by a square of FImageSize when the list has no valid picture.
QSize TImgButton::PictureSize() const
{
    if (FImageResLoad && !FResBitmap.isNull())
        return FResBitmap.size();
    if (ListPictureValid())
        return QSize(FImages->Width(), FImages->Height());
    return QSize(FImageSize, FImageSize);
}

int TImgButton::DrawnPictureWidth() const
{
    if (FImageResLoad)
        return PictureSize().width();
    if (!FButtonHiImage.isNull())
        return FButtonHiImage.width();
    if (ListPictureValid())
        return FImages->Width();
    return -1;
}

TImgButtonLayout TImgButton::CurrentLayout() const
{
    TImgButtonLayoutInput input;
    input.Client = size();
    input.OverMargin = FOverMargin;
    input.Picture = PictureSize();
    input.DrawnPictureWidth = DrawnPictureWidth();
    // Measured with the mnemonic flag, as the caption is drawn, so the "&" adds no width.
    input.TextWidth = FNoText ? 0 : fontMetrics().size(Qt::TextSingleLine | Qt::TextShowMnemonic, text()).width();
    input.NoText = FNoText;
    input.Pressed = isDown();
    return ImgButtonLayout(input);
}

QSize TImgButton::sizeHint() const
{
    const QSize picture = PictureSize();
    const QSize textSize = FNoText ? QSize() : fontMetrics().size(Qt::TextSingleLine | Qt::TextShowMnemonic, text());
    // With a 32 x 32 picture, a 60 x 16 caption and a margin of 5, the width is 32 + 4 + 60 + 10 +
    // 16 = 122 and the height 32 + 10 + 6 = 48. Without text, textSize is an invalid QSize of
    // height -1, which std::max discards.
    const int width = picture.width() + (FNoText ? 0 : 4 + textSize.width()) + 2 * FOverMargin + 16;
    const int height = std::max(picture.height(), textSize.height()) + 2 * FOverMargin + 6;
    return QSize(width, height).expandedTo(QSize(40, 16));
}

void TImgButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect client = rect();
    const bool pressed = isDown();
    const bool focused = IsFocusedOrDefault();
    // Fills the whole widget first, so this colour remains visible wherever the face does not
    // reach, including outside rounded corners.
    painter.fillRect(client, FOverColor);
    painter.setFont(font());

    const TImgButtonLayout layout = CurrentLayout();
    QRect face = layout.Face;
    if (FFlat) {
        if (pressed) {
            painter.setPen(KitColors::clGray);
            painter.setBrush(FDownColor);
            DrawFaceShape(painter, face, FRounded);
        } else {
            const QColor faceColor = FMouseInControl ? FHoverColor : FColor;
            painter.setPen(FBorderColor);
            painter.setBrush(faceColor);
            DrawFaceShape(painter, face, FRounded);
            if (focused) {
                painter.setPen(faceColor);
                DrawFaceShape(painter, face.adjusted(1, 1, -1, -1), FRounded);
            }
            if (FMouseInControl) {
                // The face's right and bottom edges as the highlight
                // strokes measure them (one past the last pixel).
                const int l = face.left();
                const int t = face.top();
                const int r = face.right() + 1;
                const int b = face.bottom() + 1;
                painter.setPen(KitColors::clWhite);
                if (FRounded) {
                    // The strokes run one pixel inside the outline and step round the corner. For
                    // l = 0, t = 5, r = 100, b = 43 they cover (1,40) to (1,9), then (1,8), then
                    // (2,7), then (3,6) to (96,6).
                    DrawOpenLine(painter, QPoint(l + 1, b - 3), QPoint(l + 1, t + 3));
                    DrawOpenLine(painter, QPoint(l + 1, t + 3), QPoint(l + 2, t + 3));
                    DrawOpenLine(painter, QPoint(l + 2, t + 2), QPoint(l + 3, t + 1));
                    DrawOpenLine(painter, QPoint(l + 3, t + 1), QPoint(r - 3, t + 1));
                } else {
                    // On a square face the highlight replaces the outline itself along the left
                    // and top edges.
                    DrawOpenLine(painter, QPoint(l, b - 1), QPoint(l, t));
                    DrawOpenLine(painter, QPoint(l, t), QPoint(r, t));
                }
            }
        }
    } else {
        // Shrinks the local copy only, leaving a one-pixel frame of FOverColor around the platform
        // face; picture and caption stay where the layout put them.
        if (focused)
            face.adjust(1, 1, -1, -1);
        if (pressed) {
            painter.setPen(KitColors::clBtnShadow);
            painter.setBrush(FDownColor);
            DrawFaceShape(painter, face, false);
        } else {
            QStyleOptionButton option;
            initStyleOption(&option);
            option.rect = face;
            // Text and icon are drawn further down at the layout's positions, so the style gets
            // only the bevel to draw.
            option.text.clear();
            option.icon = QIcon();
            style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
        }
    }
    // Otherwise the focus rectangle would be filled with the face's brush and cover the face.
    painter.setBrush(Qt::NoBrush);

    if (FShowFocused && focused) {
        painter.setPen(QPen(KitColors::clWindowFrame, 1, Qt::DotLine));
        painter.drawRect(layout.Focus.adjusted(0, 0, -1, -1));
    }

    const bool enabled = isEnabled();
    if (FImageResLoad) {
        if (enabled)
            painter.drawPixmap(layout.Picture.topLeft(), FResBitmap);
        else
            painter.drawImage(layout.Picture.topLeft(), FResMonochrome);
    } else if (!FButtonHiImage.isNull()) {
        // The layout has already moved the picture for a pressed button. This takes the horizontal
        // shift back, and the top comes from the margin alone, so this picture stays still while
        // the caption moves.
        const int x0 = layout.Picture.left() - (pressed ? 1 : 0);
        painter.drawPixmap(QPoint(x0, std::max(0, FOverMargin)), FButtonHiImage);
    } else if (ListPictureValid()) {
        FImages->Draw(painter, layout.Picture.topLeft(), FImageIndex, enabled);
    }

    if (FNoText)
        return;
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic
                      | Qt::TextExpandTabs;
    if (enabled) {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(layout.Caption, flags, text());
    } else {
        // White goes first, one pixel right and down; in the reverse order it would cover parts of
        // the gray text.
        painter.setPen(KitColors::clWhite);
        painter.drawText(layout.Caption.translated(1, 1), flags, text());
        painter.setPen(KitColors::clGray);
        painter.drawText(layout.Caption, flags, text());
    }
}

void TImgButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    // The flat face takes its hover colour and highlight from this flag, which holds until
    // leaveEvent clears it.
    FMouseInControl = true;
    update();
}

void TImgButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    FMouseInControl = false;
    update();
}

void ApplyDialogButtonLook(TImgButton *button, TPngImageList *images, int imageIndex, int imageSize)
{
    button->SetFlat(true);
    button->SetRounded(true);
    button->SetShowFocused(false);
    // Turns the resource bitmap off so that the list's picture can be used. A ButtonHiImage
    // assigned earlier is left alone and still comes before the list.
    button->SetImageResLoad(false);
    button->SetColor(KitColors::clCream);
    button->SetHoverColor(KitColors::clSkyBlue);
    button->SetDownColor(KitColors::clGray);
    button->SetBorderColor(KitColors::clGray);
    button->SetOverMargin(5);
    // A TColor holds blue in its high byte and red in its low one, so 0xFFDBBF is red 191, green
    // 219, blue 255.
    button->SetOverColor(TColorToQColor(0xFFDBBF));
    // Counts even without a list or with index -1: the layout then still centres with a square of
    // this size.
    button->SetImageSize(imageSize);
    button->SetImages(images);
    button->SetImageIndex(imageIndex);
}

} // namespace tamzo
