#pragma once
// The check box of the options dialog and the report filters: its caption
// is rich text (bold, colours, line breaks) with inline pictures, and the
// box sizes itself to the caption.
//
//   box->SetPictureContainer(images->Pictures());      // filled later
//   box->SetCaption("<IMG src=\"Table\">   Tables");
//
// A picture's source names a picture of the PictureContainer, or, written
// "IDX:n", picture n of Images. A picture the source does not have yet
// takes no room; when the container or the list changes, the caption is
// laid out again with what they hold then. Blanks of the caption are kept
// as written.
//
// Main thread only.

#include "uikit/kitimages.h"

#include <QCheckBox>
#include <QPointer>
#include <QTextDocument>

namespace tamzo {

class THTMLAutoSizeCheckBox : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)
public:
    explicit THTMLAutoSizeCheckBox(QWidget *parent = nullptr);
    explicit THTMLAutoSizeCheckBox(const QString &caption, QWidget *parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    TPictureContainer *PictureContainer() const { return FPictureContainer; }
    void SetPictureContainer(TPictureContainer *value);
    TPngImageList *Images() const { return FImages; }
    void SetImages(TPngImageList *value);

    // The laid-out caption (for its size and text).
    const QTextDocument &Document() const { return FDocument; }
    // The sources of the caption's pictures that neither source has.
    QStringList MissingPictures() const { return FMissing; }
    // Where the caption is drawn.
    QRect CaptionRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void changeEvent(QEvent *event) override;

private:
    void Rebuild();
    QRect IndicatorRect() const;
    int Spacing() const;

    QString FCaption;
    QPointer<TPictureContainer> FPictureContainer;
    QPointer<TPngImageList> FImages;
    QTextDocument FDocument;
    QStringList FMissing;
};

} // namespace tamzo
