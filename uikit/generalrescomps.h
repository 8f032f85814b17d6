#pragma once
// The kit's general controls:
//  - TResEdit: an edit with a two-colour frame that can underline itself
//    in ErrorColor;
//  - TResListBox: a list box drawing a picture before each entry (from an
//    image list, from named resource pictures, or by an "IDX:n " marker at
//    the start of the entry's text), with reserved entries (olive, or
//    indented) and a notification when the user clicks elsewhere;
//  - TResLabel: a label with a horizontal rule through its middle before
//    and after its caption (a section heading);
//  - TTImgEdit: an edit with a left and a right picture button that can
//    show a gradient progress bar behind its text while a search runs;
//    Enter runs the right button's click;
//  - TResImage: a picture named among the application's resource pictures;
//  - TResCombo: a combo box whose owner-drawn entries can carry a named
//    picture;
//  - TResScrollBox with TResSBButton: a vertical strip of picture-and-
//    caption buttons of which one is marked active (a navigation bar).
//
// A named picture the application does not carry leaves a combo entry or
// a strip button without a picture (a paint or layout handler must not
// raise).
//
// Main thread only.

#include "uikit/kitcolors.h"
#include "uikit/kitcontrolslogic.h"
#include "uikit/kitimages.h"
#include "uikit/kitpanel.h"
#include "uikit/kittypes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;

namespace tamzo {

// --- Bordered edit --------------------------------------------------------

class TResEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(QColor ErrorColor READ ErrorColor WRITE SetErrorColor)
    Q_PROPERTY(bool IsInError READ IsInError WRITE SetIsInError)
public:
    explicit TResEdit(QWidget *parent = nullptr);

    // The outer frame (a light blue by default); inside it a frame in the
    // edit's colour.
    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor &value);
    QColor ErrorColor() const { return FErrorColor; }
    void SetErrorColor(const QColor &value);
    // True: a line in ErrorColor replaces the inner frame's bottom line.
    bool IsInError() const { return FIsInError; }
    void SetIsInError(bool value);

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QColor FBorderColor = TColorToQColor(0xFFB3B3);
    QColor FErrorColor = KitColors::clRed;
    bool FIsInError = false;
};

// Draws the two-colour frame of the kit's edits on the widget's whole
// rectangle: `outer` on the edge, `inner` one pixel in.
void DrawEditFrame(QPainter &painter, const QRect &rect, const QColor &outer, const QColor &inner);

// --- Image list box -------------------------------------------------------

class TResListBox : public QListWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(QStringList ImageList READ ImageList WRITE SetImageList)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int ImageGap READ ImageGap WRITE SetImageGap)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(int LeftMargin READ LeftMargin WRITE SetLeftMargin)
    Q_PROPERTY(bool UseFirst READ UseFirst WRITE SetUseFirst)
    Q_PROPERTY(bool UseReservedCols READ UseReservedCols WRITE SetUseReservedCols)
    Q_PROPERTY(QRect ClickAwayZone READ ClickAwayZone WRITE SetClickAwayZone)
    Q_PROPERTY(tamzo::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(tamzo::TBevelKind BevelKind READ BevelKind WRITE SetBevelKind)
public:
    // The role holding an entry's object value: 1 reserved (olive), 2
    // indented by 20 pixels, while UseReservedCols.
    static constexpr int ObjectRole = Qt::UserRole + 1;

    explicit TResListBox(QWidget *parent = nullptr);
    ~TResListBox() override;

    // The 1-pixel frame drawn with a flat bevel and no border style.
    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor &value);
    // Names of resource pictures, used when no Images are set.
    QStringList ImageList() const { return FImageList; }
    void SetImageList(const QStringList &value);
    TPngImageList *Images() const { return FImages; }
    void SetImages(TPngImageList *value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    int ImageGap() const { return FImageGap; }
    void SetImageGap(int value);
    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int value);
    bool UseFirst() const { return FUseFirst; }
    void SetUseFirst(bool value);
    bool UseReservedCols() const { return FUseReservedCols; }
    void SetUseReservedCols(bool value);
    QRect ClickAwayZone() const { return FClickAwayZone; }
    void SetClickAwayZone(const QRect &value) { FClickAwayZone = value; }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    TBevelKind BevelKind() const { return FBevelKind; }
    void SetBevelKind(TBevelKind value);
    // The height of every entry; 0 (the default) fits the font and the
    // pictures.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int value);

    // Appends an entry with its object value.
    void AddItem(const QString &text, int objectValue = 0);
    int ObjectValue(int index) const;
    // The picture and text entry `index` is drawn with.
    TResListEntry EntryAt(int index) const;

    // The user pressed a mouse button outside the list while it showed.
    TNotifyEvent OnClickAway;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class TResListBoxDelegate;
    void UpdateFrame();
    bool FlatFrame() const { return FBevelKind == bkFlat && FBorderStyle == bsNone; }

    QColor FBorderColor = KitColors::clBlack;
    QStringList FImageList;
    QPointer<TPngImageList> FImages;
    int FImageIndex = -1;
    int FImageGap = 2;
    int FLeftMargin = 1;
    bool FUseFirst = false;
    bool FUseReservedCols = false;
    QRect FClickAwayZone;
    TBorderStyle FBorderStyle = bsSingle;
    TBevelKind FBevelKind = bkNone;
    int FItemHeight = 0;
    bool FWatchingClicks = false;
    ulong FLastAwayTimestamp = 0;
};

// --- Line label -----------------------------------------------------------

class TResLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool ShowLine READ ShowLine WRITE SetShowLine)
    Q_PROPERTY(int LeftLine READ LeftLine WRITE SetLeftLine)
    Q_PROPERTY(int LineMargin READ LineMargin WRITE SetLineMargin)
    Q_PROPERTY(QColor LineColor READ LineColor WRITE SetLineColor)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
public:
    explicit TResLabel(QWidget *parent = nullptr);
    explicit TResLabel(const QString &text, QWidget *parent = nullptr);

    bool ShowLine() const { return FShowLine; }
    void SetShowLine(bool value);
    // The rule before the caption runs from 0 to LeftLine; LineMargin
    // separates rules and caption.
    int LeftLine() const { return FLeftLine; }
    void SetLeftLine(int value);
    int LineMargin() const { return FLineMargin; }
    void SetLineMargin(int value);
    QColor LineColor() const { return FLineColor; }
    void SetLineColor(const QColor &value);
    // False: the label fills itself with its background colour first.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);

    // The caption's flags (tabs, word break, alignment, mnemonic).
    int TextFlags() const;
    // Where the rules and the caption go at the current size.
    TResLabelRules RuleGeometry() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int CaptionWidth(int left) const;

    bool FShowLine = true;
    int FLeftLine = 5;
    int FLineMargin = 3;
    QColor FLineColor = KitColors::clBlack;
    bool FTransparent = false;
};

// --- Search edit with progress ---------------------------------------------

// One picture button of a TTImgEdit (a trailing or leading action of the
// edit).
class TEditButton : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
public:
    TEditButton(QLineEdit *edit, bool left);

    // The picture of the edit's Images shown on the button.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    // Hidden by default.
    bool Visible() const;
    void SetVisible(bool value);
    bool Enabled() const;
    void SetEnabled(bool value);
    QString Hint() const;
    void SetHint(const QString &value);

    QAction *Action() const { return FAction; }
    // Takes the picture from the list again.
    void UpdatePicture(TPngImageList *images);

private:
    QAction *FAction;
    int FImageIndex = -1;
    QPointer<TPngImageList> FImages;
};

class TTImgEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int MaxPosition READ MaxPosition WRITE SetMaxPosition)
    Q_PROPERTY(QColor ProgressColorFrom READ ProgressColorFrom WRITE SetProgressColorFrom)
    Q_PROPERTY(QColor ProgressColorTo READ ProgressColorTo WRITE SetProgressColorTo)
    Q_PROPERTY(QString TextHint READ TextHint WRITE SetTextHint)
public:
    // A key before the edit handles it; setting `key` to 0 swallows it.
    using TKeyEvent = std::function<void(QObject *sender, int &key, Qt::KeyboardModifiers modifiers)>;

    explicit TTImgEdit(QWidget *parent = nullptr);

    TEditButton *LeftButton() const { return FLeftButton; }
    TEditButton *RightButton() const { return FRightButton; }
    TPngImageList *Images() const { return FImages; }
    void SetImages(TPngImageList *value);

    // True while a progress is shown (between SetProgess and StopProgress).
    bool Active() const { return FActive; }
    int Position() const { return FPosition; }
    void SetPosition(int value) { FPosition = value; }
    int MaxPosition() const { return FMaxPosition; }
    void SetMaxPosition(int value) { FMaxPosition = value; }
    QColor ProgressColorFrom() const { return FProgressColorFrom; }
    void SetProgressColorFrom(const QColor &value);
    QColor ProgressColorTo() const { return FProgressColorTo; }
    void SetProgressColorTo(const QColor &value);
    // The gray placeholder (the edit's own).
    QString TextHint() const { return placeholderText(); }
    void SetTextHint(const QString &value) { setPlaceholderText(value); }
    // The colour behind the text: the window colour, or ECE4DD disabled.
    QColor Color() const { return FColor; }

    // Turns the progress on with this position and maximum; the bar is
    // painted from the next repaint on, behind the text.
    void SetProgess(int position, int maxPos);
    // Paints the bar for this position at once (it does not change
    // Position); also without SetProgess, then once.
    void DrawProgress(int position, int maxPos);
    // Turns the progress off and repaints.
    void StopProgress();
    // Stops painting the bar and repaints, leaving Active as it is: a box
    // whose filter stays applied once its run is done.
    void StopDrawing();
    // The bar for a position at the current size.
    TProgressBarGeometry ProgressGeometry(int position, int maxPos) const;

    TNotifyEvent OnLeftButtonClick;
    TNotifyEvent OnRightButtonClick;
    // A plain Enter; without it, Enter acts as the right button.
    TNotifyEvent OnEnter;
    TKeyEvent OnKeyDown;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void PaintBar(QPainter &painter, int position, int maxPos);

    TEditButton *FLeftButton;
    TEditButton *FRightButton;
    QPointer<TPngImageList> FImages;
    bool FActive = false;
    bool FDrawing = false;
    int FPosition = 1;
    int FMaxPosition = 100;
    QColor FProgressColorFrom = TColorToQColor(0x0000FF);
    QColor FProgressColorTo = TColorToQColor(0xAEAEFF);
    QColor FColor = KitColors::clWindow;
    std::optional<QPoint> FOneShot; // position and maximum of a DrawProgress
};

// --- Resource image ---------------------------------------------------------

class TResImage : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString ImageResource READ ImageResource WRITE SetImageResource)
    Q_PROPERTY(bool ImageResLoad READ ImageResLoad WRITE SetImageResLoad)
public:
    explicit TResImage(QWidget *parent = nullptr);

    // The named picture shown. A name that is blank once trimmed clears
    // the picture; a picture the application does not carry leaves the
    // one shown.
    QString ImageResource() const { return FImageResource; }
    void SetImageResource(const QString &value);
    // Stored only.
    bool ImageResLoad() const { return FImageResLoad; }
    void SetImageResLoad(bool value) { FImageResLoad = value; }
    // The picture shown (null for none).
    QPixmap Picture() const { return pixmap(); }

private:
    QString FImageResource;
    bool FImageResLoad = false;
};

// --- Picture combo ----------------------------------------------------------

class TResCombo : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(tamzo::TComboBoxStyle Style READ Style WRITE SetStyle)
public:
    // Asked for entry `index`'s picture (what it gives is not drawn).
    using TGetGraphicEvent = std::function<void(QObject *sender, int index, QPixmap &graphic, bool &active)>;
    // Asked for entry `index`'s picture by name: with `active` the named
    // picture is drawn stretched to `size` before the text.
    using TGetGraphicResEvent =
        std::function<void(QObject *sender, int index, QString &resName, bool &active, QPoint &size)>;

    explicit TResCombo(QWidget *parent = nullptr);

    // The 1-pixel frame over the combo (black by default).
    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor &value);
    // Editable (csDropDown, csSimple) or a list; entries are drawn by
    // DrawEntry only in the owner-drawn styles.
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle value);
    bool OwnerDrawn() const { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }

    // Draws entry `index` into `rect`: the background, the picture the
    // events name, the text at (left + 2, top). Nothing but the background
    // for an index below 0.
    void DrawEntry(QPainter &painter, int index, QRect rect, bool selected) const;

    TGetGraphicEvent OnGetGraphic;
    TGetGraphicResEvent OnGetGraphicRes;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QColor FBorderColor = KitColors::clBlack;
    TComboBoxStyle FStyle = csDropDown;
};

// --- Button strip -------------------------------------------------------------

class TResSBButton : public TCustomPanel
{
    Q_OBJECT
    Q_PROPERTY(QString ImgResName READ ImgResName WRITE SetImgResName)
    Q_PROPERTY(QString ImgLabel READ ImgLabel WRITE SetImgLabel)
    Q_PROPERTY(int TabID READ TabID WRITE SetTabID)
    Q_PROPERTY(int ButtonID READ ButtonID WRITE SetButtonID)
    Q_PROPERTY(bool ButActive READ ButActive WRITE SetButActive)
public:
    // 48 x 48 at (5, 5), white, without outer bevel, hidden.
    explicit TResSBButton(QWidget *parent = nullptr);

    // The named picture above the caption: the button becomes the
    // picture's height + 8 high and at least its width + 8 wide, the
    // picture 4 pixels from the top, centred. A picture the application
    // does not carry leaves the button without one, at its size.
    QString ImgResName() const { return FImgResName; }
    void SetImgResName(const QString &value);
    // The caption: a label as wide as the button, 4 pixels below the
    // picture (the button growing by its height + 8), or half-way down
    // without a picture.
    QString ImgLabel() const { return FImgLabel; }
    void SetImgLabel(const QString &value);
    int TabID() const { return FTabID; }
    void SetTabID(int value) { FTabID = value; }
    int ButtonID() const { return FButtonID; }
    void SetButtonID(int value) { FButtonID = value; }
    bool ButActive() const { return FButActive; }
    void SetButActive(bool value) { FButActive = value; }

    QLabel *Image() const { return FImage; }
    QLabel *ALabel() const { return FLabel; }
    // Whether a picture was loaded.
    bool HasPicture() const { return FImage && !FImage->pixmap().isNull(); }

    // Pressed (up false): picture and caption one pixel right and down;
    // released (up true): back.
    void SendtheButDown(bool up);

    // A click on the button, its picture or its caption.
    TNotifyEvent OnClick;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Click();

    QString FImgResName;
    QString FImgLabel;
    int FTabID = 0;
    int FButtonID = 0;
    bool FButActive = false;
    QLabel *FImage = nullptr;
    QLabel *FLabel = nullptr;
    bool FDown = false;
    QPoint FImagePos;
    QPoint FLabelPos;
    bool FPressed = false;
};

class TResScrollBox : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(int TopMargin READ TopMargin WRITE SetTopMargin)
    Q_PROPERTY(int LastClicked READ LastClicked)
public:
    explicit TResScrollBox(QWidget *parent = nullptr);

    // The width of new buttons (0 until set; a picture widens its
    // button to fit).
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int value) { FButtonWidth = value; }
    // The gap above the first button and between buttons (4); on an empty
    // strip also where the next button goes.
    int TopMargin() const { return FTopMargin; }
    void SetTopMargin(int value);
    // Where the next button goes.
    int Top() const { return FTop; }
    void SetTop(int value) { FTop = value; }
    // The TabID of the button that was active before the last click.
    int LastClicked() const { return FLastClicked; }

    // Appends a button with a named picture and a caption, centred
    // across the strip at Top; Top moves below it by TopMargin.
    TResSBButton *AddButton(const QString &resourceName, const QString &caption, int tabID);
    // Frees every button; the next goes at TopMargin.
    void ClearAll();
    // Marks the button at that list position active (its caption silver)
    // and colours every other caption white.
    void GoSetFocus(int buttonID);
    const QList<TResSBButton *> &Buttons() const { return FButtons; }

    // A button was clicked (the sender is the button).
    TNotifyEvent OnPanelClick;

private:
    void PanelClick(TResSBButton *button);
    void UpdateContentSize();

    QWidget *FContent;
    QList<TResSBButton *> FButtons;
    int FButtonWidth = 0;
    int FTopMargin = 4;
    int FTop = 4;
    int FLastClicked = 0;
};

} // namespace tamzo
