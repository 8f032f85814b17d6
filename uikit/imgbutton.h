#pragma once
// The image button of every dialog's command row: a push button that
// paints itself, a picture left of its caption, both centred together, on
// a flat (optionally rounded) face or the platform's button face. It keeps
// everything else of a push button: clicks, default and auto-default,
// keyboard activation and the mnemonic of an "&" in its caption.
//
// The picture is, in this order of preference: the bitmap named by
// ImageResource (with ImageResLoad), ButtonHiImage, or picture ImageIndex
// of Images. A disabled button shows the list's picture gray at half
// opacity (the resource bitmap in its two-colour twin) and an embossed
// caption (white, then gray one pixel up and left). Pressing moves picture
// and caption one pixel right and down. The geometry is ImgButtonLayout's.
//
// ApplyDialogButtonLook gives a button the look all dialogs use.
//
// Main thread only.

#include "uikit/kitcolors.h"
#include "uikit/kitcontrolslogic.h"
#include "uikit/kitimages.h"

#include <QPixmap>
#include <QPointer>
#include <QPushButton>

namespace tamzo {

class TImgButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor HoverColor READ HoverColor WRITE SetHoverColor)
    Q_PROPERTY(QColor DownColor READ DownColor WRITE SetDownColor)
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(QColor OverColor READ OverColor WRITE SetOverColor)
    Q_PROPERTY(int OverMargin READ OverMargin WRITE SetOverMargin)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(bool Rounded READ Rounded WRITE SetRounded)
    Q_PROPERTY(bool ShowFocused READ ShowFocused WRITE SetShowFocused)
    Q_PROPERTY(bool NoText READ NoText WRITE SetNoText)
    Q_PROPERTY(int ImageSize READ ImageSize WRITE SetImageSize)
    Q_PROPERTY(bool ImageResLoad READ ImageResLoad WRITE SetImageResLoad)
    Q_PROPERTY(QString ImageResource READ ImageResource WRITE SetImageResource)
    Q_PROPERTY(QPixmap ButtonHiImage READ ButtonHiImage WRITE SetButtonHiImage)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
public:
    explicit TImgButton(QWidget *parent = nullptr);
    ~TImgButton() override;

    // The caption (the button's text).
    QString Caption() const { return text(); }
    void SetCaption(const QString &value);
    // The flat face, under the mouse, pressed; the flat outline; the band
    // behind the face.
    QColor Color() const { return FColor; }
    void SetColor(const QColor &value);
    QColor HoverColor() const { return FHoverColor; }
    void SetHoverColor(const QColor &value);
    QColor DownColor() const { return FDownColor; }
    void SetDownColor(const QColor &value);
    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor &value);
    QColor OverColor() const { return FOverColor; }
    void SetOverColor(const QColor &value);
    // The empty band above and below the face (negative values ignored).
    int OverMargin() const { return FOverMargin; }
    void SetOverMargin(int value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    // Flat faces with corners of radius 5.
    bool Rounded() const { return FRounded; }
    void SetRounded(bool value);
    // A focus rectangle while the button is focused or the default one.
    bool ShowFocused() const { return FShowFocused; }
    void SetShowFocused(bool value);
    // No caption; the picture is centred alone.
    bool NoText() const { return FNoText; }
    void SetNoText(bool value);
    // The picture size used for centring when there is no picture
    // (negative values ignored).
    int ImageSize() const { return FImageSize; }
    void SetImageSize(int value);
    // Draw the bitmap named by ImageResource instead of the list's picture.
    bool ImageResLoad() const { return FImageResLoad; }
    void SetImageResLoad(bool value);
    // A named picture of the application's resources; a new name is
    // loaded at once (EResNotFound when it is missing).
    QString ImageResource() const { return FImageResource; }
    void SetImageResource(const QString &value);
    // An alternative picture; once assigned it is the one drawn.
    QPixmap ButtonHiImage() const { return FButtonHiImage; }
    void SetButtonHiImage(const QPixmap &value);
    TPngImageList *Images() const { return FImages; }
    void SetImages(TPngImageList *value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    // A component the owner keeps with the button (forgotten when it goes).
    QObject *EditComponent() const { return FEditComponent; }
    void SetEditComponent(QObject *value) { FEditComponent = value; }

    bool MouseInControl() const { return FMouseInControl; }
    // Focused or the dialog's default button.
    bool IsFocusedOrDefault() const;
    // Loads ImageResource into the bitmap and its disabled twin.
    void LoadPNGImage();
    // The geometry of the face, picture and caption as painted now.
    TImgButtonLayout CurrentLayout() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The picture's size for centring and the width it takes when drawn
    // (-1: none drawn).
    QSize PictureSize() const;
    int DrawnPictureWidth() const;
    bool ListPictureValid() const;

    QColor FColor = KitColors::clBtnFace;
    QColor FHoverColor = KitColors::clBtnFace;
    QColor FDownColor = KitColors::clBtnFace;
    QColor FBorderColor = KitColors::clGray;
    QColor FOverColor = KitColors::clBlack;
    int FOverMargin = 0;
    bool FFlat = false;
    bool FRounded = false;
    bool FShowFocused = false;
    bool FNoText = false;
    int FImageSize = 0;
    bool FImageResLoad = false;
    QString FImageResource;
    QPixmap FButtonHiImage;
    QPointer<TPngImageList> FImages;
    int FImageIndex = -1;
    QPointer<QObject> FEditComponent;
    bool FMouseInControl = false;
    QPixmap FResBitmap;
    QImage FResMonochrome;
};

// The look of every dialog's command buttons: flat and rounded, cream,
// sky blue under the mouse and gray while pressed, a gray outline, a
// 5-pixel light-blue band above and below, `imageSize`-pixel pictures
// (32, or 24 in a few dialogs) from `images` at `imageIndex`.
void ApplyDialogButtonLook(TImgButton *button, TPngImageList *images = nullptr, int imageIndex = -1,
                           int imageSize = 32);

} // namespace tamzo
