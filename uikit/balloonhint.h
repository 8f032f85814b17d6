#pragma once
// The balloon hint: a non-visual component (TBalloonHintN) that pops up a
// balloon-shaped window with a stem pointing at a control or at a point of
// a window: an optional bold header, an optional icon, word-wrapped text,
// an optional close button and an optional time limit. The comparison
// window uses one for its pop-up messages, the project editor to warn
// about a project name.
//
//  - TJvBalloonWindow: the balloon-shaped window (a frameless tool-tip
//    window whose mask is a rounded rectangle with the stem); on its own it
//    is the window of the application's hints when they are balloons;
//  - TJvBalloonWindowEx: the window a TBalloonHintN shows, with the close
//    button and the opening animation;
//  - TGlobalCtrl: one object for the process: the live components and the
//    switch that shows every control's tool tip as a balloon.
//
// The geometry is balloonlogic's. Icons are the style's standard message
// pictures (ikApplication the application's window icon). No sound is
// played: the sound of each icon kind is named by desktop event keys this
// platform does not have, and a missing key means no sound. The opening
// animation follows Qt's tool-tip effects (fading gives atBlend, animating
// atSlide) unless boCustomAnimation asks for another.
//
// Main thread only; the time limit is a QTimer.

#include "uikit/balloonlogic.h"
#include "uikit/kitimages.h"
#include "uikit/kittypes.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace tamzo {

class TBalloonHintN;

// The data of one showing.
struct THintData
{
    QPointer<QWidget> RAnchorWindow; // none for a screen position
    QPoint RAnchorPosition;          // in the anchor window, or on the screen
    QPoint RStemPointPosition;       // likewise
    QString RHeader;
    QString RHint;
    TJvIconKind RIconKind = ikNone;
    int RImageIndex = -1;
    int RVisibleTime = 0;            // milliseconds; 0 or less: no limit
    bool RShowCloseBtn = false;
    TJvAnimationStyle RAnimationStyle = atNone;
    int RAnimationTime = 100;
    int RSwitchHeight = 0;           // how far an Up balloon is raised
};

// The picture of an icon kind: ikCustom picture `imageIndex` of `images`
// (the information picture when there is no such picture), none for
// ikNone, else the style's message picture.
QPixmap BalloonIconPicture(TJvIconKind kind, const TPngImageList *images, int imageIndex);
// The size the icon takes: 0 x 0 for ikNone, the list's size for a valid
// custom picture, else 16 x 16.
QSize BalloonIconSize(TJvIconKind kind, const TPngImageList *images, int imageIndex);
// Whether an icon is shown: not for ikNone, nor for ikCustom with index -1.
bool BalloonShowsIcon(TJvIconKind kind, int imageIndex);

// --- The balloon window ---------------------------------------------------------

class TJvBalloonWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TJvBalloonWindow(QWidget *parent = nullptr);

    TJvBalloonPosition CurrentPosition() const { return FCurrentPosition; }
    // How far right of its usual place the stem stands (a balloon moved to
    // stay on its screen; see KeepBalloonOnWorkArea).
    int StemShift() const { return FStemShift; }
    int ContentOffset() const { return FContentOffset; }
    const TBalloonLayout &Layout() const { return FLayout; }
    QString Message() const { return FMsg; }
    QString Header() const { return FHeader; }
    bool ShowIcon() const { return FShowIcon; }
    bool ShowHeader() const { return FShowHeader; }
    TJvIconKind IconKind() const { return FIconKind; }

    // The text and the header measured for `maxWidth`.
    QRect CalcMsgRect(int maxWidth) const;
    QRect CalcHeaderRect(int maxWidth) const;

    // The application's hint at a point of the screen (the pointer's tip):
    // header, icon and position from the first live balloon component,
    // placed against the work area and shown.
    void ActivateApplicationHint(QPoint anchor, const QString &hint);

protected:
    // Takes header, text, icon, close button, position and switch height,
    // lays the balloon out for `maxWidth` and answers its rectangle at
    // (0, 0) already moved for the position.
    QRect Prepare(const QString &header, const QString &hint, TJvIconKind iconKind, int imageIndex,
                  const TPngImageList *images, bool showCloseBtn, TJvBalloonPosition position, int switchHeight,
                  int maxWidth);
    // Places `rect` (on the screen) against the work area of the screen
    // its stem points at, takes the final position, keeps the balloon whole
    // on that area and sets bounds and shape.
    QRect Place(const QRect &rect);
    // Prepare for at most `maxWidth`, narrower again while the balloon is
    // wider than the work area at `anchor` (its text wraps the more).
    QRect PrepareToFit(QPoint anchor, const std::function<QRect(int)> &prepare, int maxWidth);
    // The window's mask for the current position (also the painted shape).
    QRegion ShapeRegion() const;
    void UpdateShape();

    void paintEvent(QPaintEvent *event) override;
    // Icon, header and text (and the close button of a component's
    // window).
    virtual void PaintContent(QPainter &painter);
    virtual bool IsApplicationHint() const { return true; }

    QPixmap FIcon;
    TJvIconKind FIconKind = ikNone;
    QSize FImageSize;
    bool FShowCloseBtn = false;

private:
    TJvBalloonPosition FCurrentPosition = bpAuto;
    int FContentOffset = 0;
    int FStemShift = 0;
    int FSwitchHeight = 0;
    bool FShowIcon = false;
    bool FShowHeader = false;
    QString FMsg;
    QString FHeader;
    TBalloonLayout FLayout;

    friend class TBalloonHintN;
};

// --- The component's window -------------------------------------------------------------

class TJvBalloonWindowEx : public TJvBalloonWindow
{
    Q_OBJECT
public:
    explicit TJvBalloonWindowEx(TBalloonHintN *ctrl);
    ~TJvBalloonWindowEx() override;

    TBalloonHintN *Ctrl() const { return FCtrl; }
    // The close button and its state (cbFlat, cbHot, cbPushed bits).
    QRect CloseBtnRect() const { return FCloseBtnRect; }
    unsigned CloseState() const { return FCloseState; }
    bool ShowCloseBtn() const { return FShowCloseBtn; }
    bool IsAnchored() const { return FIsAnchored; }
    TJvAnimationStyle AnimationStyle() const { return FAnimationStyle; }

    // Lays out for the data; answers the rectangle at (0, 0) moved for the
    // position.
    QRect Init(const THintData &data, int maxWidth);
    // Places against the work area and shows (unless the anchor window is
    // hidden or minimised); answers the rectangle kept inside the desktop.
    QRect PlaceAndShow(const QRect &rect, QWidget *anchorWindow);
    // Stops a running opening animation.
    void StopAnimation();

protected:
    void PaintContent(QPainter &painter) override;
    bool IsApplicationHint() const override { return false; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void SetCloseState(unsigned state);
    void Animate();

    TBalloonHintN *FCtrl;
    QRect FCloseBtnRect;
    unsigned FCloseState = cbFlat;
    int FImageIndex = -1;
    int FAnimationTime = 100;
    TJvAnimationStyle FAnimationStyle = atNone;
    bool FIsAnchored = false;
    QVariantAnimation *FAnimation = nullptr;
};

// --- The component ------------------------------------------------------------------------

class TBalloonHintN : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tamzo::TJvBalloonOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(QString DefaultHeader READ DefaultHeader WRITE SetDefaultHeader)
    Q_PROPERTY(tamzo::TJvIconKind DefaultIcon READ DefaultIcon WRITE SetDefaultIcon)
    Q_PROPERTY(int DefaultImageIndex READ DefaultImageIndex WRITE SetDefaultImageIndex)
    Q_PROPERTY(tamzo::TJvApplicationHintOptions ApplicationHintOptions READ ApplicationHintOptions WRITE
                   SetApplicationHintOptions)
    Q_PROPERTY(tamzo::TJvBalloonPosition DefaultBalloonPosition READ DefaultBalloonPosition WRITE
                   SetDefaultBalloonPosition)
    Q_PROPERTY(int CustomAnimationTime READ CustomAnimationTime WRITE SetCustomAnimationTime)
    Q_PROPERTY(tamzo::TJvAnimationStyle CustomAnimationStyle READ CustomAnimationStyle WRITE
                   SetCustomAnimationStyle)
    Q_PROPERTY(bool UseBalloonAsApplicationHint READ UseBalloonAsApplicationHint WRITE
                   SetUseBalloonAsApplicationHint)
public:
    explicit TBalloonHintN(QObject *parent = nullptr);
    ~TBalloonHintN() override;

    // Default: boShowCloseBtn.
    TJvBalloonOptions Options() const { return FOptions; }
    void SetOptions(TJvBalloonOptions value) { FOptions = value; }
    QString DefaultHeader() const { return FDefaultHeader; }
    void SetDefaultHeader(const QString &value) { FDefaultHeader = value; }
    TJvIconKind DefaultIcon() const { return FDefaultIcon; }
    void SetDefaultIcon(TJvIconKind value) { FDefaultIcon = value; }
    int DefaultImageIndex() const { return FDefaultImageIndex; }
    void SetDefaultImageIndex(int value) { FDefaultImageIndex = value; }
    // Pictures of ikCustom (forgotten when the list is deleted).
    TPngImageList *Images() const { return FImages; }
    void SetImages(TPngImageList *value) { FImages = value; }
    TJvApplicationHintOptions ApplicationHintOptions() const { return FApplicationHintOptions; }
    void SetApplicationHintOptions(TJvApplicationHintOptions value) { FApplicationHintOptions = value; }
    TJvBalloonPosition DefaultBalloonPosition() const { return FDefaultBalloonPosition; }
    void SetDefaultBalloonPosition(TJvBalloonPosition value) { FDefaultBalloonPosition = value; }
    int CustomAnimationTime() const { return FCustomAnimationTime; }
    void SetCustomAnimationTime(int value) { FCustomAnimationTime = value; }
    TJvAnimationStyle CustomAnimationStyle() const { return FCustomAnimationStyle; }
    void SetCustomAnimationStyle(TJvAnimationStyle value) { FCustomAnimationStyle = value; }
    // Every control's tool tip shown as a balloon (one switch for the
    // process; turned off when the last component goes).
    bool UseBalloonAsApplicationHint() const;
    void SetUseBalloonAsApplicationHint(bool value);

    // At `ctrl` (its window's point under the middle of its bottom edge,
    // raised by its height when the balloon opens above): without icon,
    // with an icon kind, with picture `imageIndex` of Images. Each "\n"
    // (backslash, n) and "<br>" of the hint becomes a line break. Nothing
    // without a control.
    void ActivateHint(QWidget *ctrl, const QString &hint, const QString &header = QString(), int visibleTime = 0);
    void ActivateHint(QWidget *ctrl, const QString &hint, TJvIconKind iconKind, const QString &header = QString(),
                      int visibleTime = 0);
    void ActivateHint(QWidget *ctrl, const QString &hint, int imageIndex, const QString &header = QString(),
                      int visibleTime = 0);
    // At a point of a window (its coordinates); nothing pointed at.
    void ActivateHintPos(QWidget *anchorWindow, QPoint anchorPosition, const QString &header, const QString &hint,
                         int visibleTime = 0, TJvIconKind iconKind = ikInformation, int imageIndex = -1);
    // At the middle of the bottom edge of a screen rectangle, raised by its
    // height above it; the hint is taken as it is.
    void ActivateHintRect(const QRect &rect, const QString &header, const QString &hint, int visibleTime = 0,
                          TJvIconKind iconKind = ikInformation, int imageIndex = -1);
    // Hides the balloon if one is showing (OnClose).
    void CancelHint();

    // A balloon is showing (or waits for its hidden anchor window).
    bool Active() const { return FActive; }
    const THintData &Data() const { return FData; }
    TJvBalloonWindowEx *HintWindow() const { return FHint; }
    // The time limit of the showing balloon.
    QTimer *TimeLimitTimer() const { return FTimer; }

    TNotifyEvent OnBalloonClick;
    TNotifyEvent OnClose;
    TNotifyEvent OnDblClick;
    TCloseQueryEvent OnCloseBtnClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

protected:
    // The anchor window's moves, resizes, closing, activation and
    // minimising.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Show(THintData data);

    TJvBalloonOptions FOptions = boShowCloseBtn;
    QString FDefaultHeader;
    TJvIconKind FDefaultIcon = ikInformation;
    int FDefaultImageIndex = -1;
    QPointer<TPngImageList> FImages;
    TJvApplicationHintOptions FApplicationHintOptions = ahShowHeaderInHint | ahShowIconInHint;
    TJvBalloonPosition FDefaultBalloonPosition = bpAuto;
    int FCustomAnimationTime = 100;
    TJvAnimationStyle FCustomAnimationStyle = atBlend;

    TJvBalloonWindowEx *FHint;
    QTimer *FTimer;
    bool FActive = false;
    THintData FData;
    QPointer<QWidget> FHooked;
};

// --- The process's shared object ---------------------------------------------------------

class TGlobalCtrl : public QObject
{
    Q_OBJECT
public:
    static TGlobalCtrl &Instance();

    // The live components in creation order; the first is the main one.
    void Add(TBalloonHintN *ctrl);
    void Remove(TBalloonHintN *ctrl);
    TBalloonHintN *MainCtrl() const;
    int Count() const { return int(FCtrls.size()); }

    // Tool tips as balloons: when switched on, a control's tool tip shows
    // in the application-hint balloon instead of the platform's tip.
    bool UseBalloonAsApplicationHint() const { return FUseBalloonAsApplicationHint; }
    void SetUseBalloonAsApplicationHint(bool value);
    // The application-hint balloon (none while the switch is off).
    TJvBalloonWindow *ApplicationHintWindow() const { return FApplicationHint; }
    // Hides the application-hint balloon.
    void CancelApplicationHint();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TGlobalCtrl() = default;

    QList<QPointer<TBalloonHintN>> FCtrls;
    bool FUseBalloonAsApplicationHint = false;
    QPointer<TJvBalloonWindow> FApplicationHint;
    QPointer<QWidget> FHintedWidget;
    QTimer *FHideTimer = nullptr;
};

} // namespace tamzo
