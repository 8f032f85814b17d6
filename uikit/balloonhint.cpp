#include "uikit/balloonhint.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>
#include <QVariantAnimation>

namespace tamzo {

// Its debug lines only when asked for (QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(lcBalloonHint, "tamzo.uikit.balloonhint", QtInfoMsg)

namespace {

// How far the application's hint lies below the pointer's tip, and how
// far a balloon above the pointer is raised: the height of the pointer.
constexpr int kPointerHeight = 20;

// An application hint goes away after this long.
constexpr int kApplicationHintHideMs = 10000;

constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignLeft | Qt::AlignTop;

// A hint's line breaks (CR LF) as Qt draws them.
QString DrawnText(const QString &text)
{
    QString drawn = text;
    drawn.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    drawn.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return drawn;
}

QFont HeaderFont()
{
    QFont font = QToolTip::font();
    font.setBold(true);
    return font;
}

QScreen *ScreenAt(QPoint point)
{
    if (QScreen *screen = QGuiApplication::screenAt(point))
        return screen;
    return QGuiApplication::primaryScreen();
}

} // namespace

QPixmap BalloonIconPicture(TJvIconKind kind, const TPngImageList *images, int imageIndex)
{
    QStyle *style = QApplication::style();
    switch (kind) {
    case ikNone:
        return QPixmap();
    case ikCustom:
        if (images && imageIndex >= 0 && imageIndex < images->Count())
            return images->Picture(imageIndex);
        return style->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16);
    case ikApplication: {
        const QIcon icon = QApplication::windowIcon();
        if (!icon.isNull())
            return icon.pixmap(16, 16);
        return style->standardIcon(QStyle::SP_ComputerIcon).pixmap(16, 16);
    }
    case ikError:
        return style->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16, 16);
    case ikInformation:
        return style->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16);
    case ikQuestion:
        return style->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(16, 16);
    case ikWarning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16);
    }
    return QPixmap();
}

QSize BalloonIconSize(TJvIconKind kind, const TPngImageList *images, int imageIndex)
{
    if (kind == ikNone)
        return QSize(0, 0);
    if (kind == ikCustom && images && imageIndex >= 0 && imageIndex < images->Count())
        return QSize(images->Width(), images->Height());
    return QSize(16, 16);
}

bool BalloonShowsIcon(TJvIconKind kind, int imageIndex)
{
    return kind != ikNone && !(kind == ikCustom && imageIndex == -1);
}

// --- The balloon window ---------------------------------------------------------

TJvBalloonWindow::TJvBalloonWindow(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    setFont(QToolTip::font());
}

QRect TJvBalloonWindow::CalcMsgRect(int maxWidth) const
{
    if (FMsg.isEmpty())
        return QRect();
    const QFontMetrics metrics(QToolTip::font());
    const QRect measured = metrics.boundingRect(QRect(0, 0, maxWidth, 0), kTextFlags, DrawnText(FMsg));
    return QRect(0, 0, measured.width(), measured.height());
}

QRect TJvBalloonWindow::CalcHeaderRect(int maxWidth) const
{
    if (FHeader.isEmpty())
        return QRect();
    const QFontMetrics metrics(HeaderFont());
    const QRect measured = metrics.boundingRect(QRect(0, 0, maxWidth, 0), kTextFlags, DrawnText(FHeader));
    return QRect(0, 0, measured.width(), measured.height());
}

QRect TJvBalloonWindow::Prepare(const QString &header, const QString &hint, TJvIconKind iconKind, int imageIndex,
                                const TPngImageList *images, bool showCloseBtn, TJvBalloonPosition position,
                                int switchHeight, int maxWidth)
{
    FMsg = hint;
    FHeader = header;
    FShowHeader = !header.isEmpty();
    FIconKind = iconKind;
    FShowIcon = BalloonShowsIcon(iconKind, imageIndex);
    FImageSize = BalloonIconSize(iconKind, images, imageIndex);
    FIcon = FShowIcon ? BalloonIconPicture(iconKind, images, imageIndex) : QPixmap();
    FShowCloseBtn = showCloseBtn;
    FSwitchHeight = switchHeight;
    FCurrentPosition = position;
    FStemShift = 0;

    TBalloonLayoutInput input;
    input.HasText = !hint.isEmpty();
    input.TextSize = CalcMsgRect(maxWidth).size();
    input.HasHeader = FShowHeader;
    input.HeaderSize = CalcHeaderRect(maxWidth).size();
    input.ShowIcon = FShowIcon;
    input.IconSize = FImageSize;
    input.ShowCloseBtn = showCloseBtn;
    input.SwitchHeight = switchHeight;
    input.Position = position;
    FLayout = BalloonLayout(input);
    FContentOffset = BalloonContentOffset(position, FLayout.Stem);
    return QRect(BalloonShift(position, FLayout.Size, FLayout.Stem, switchHeight), FLayout.Size);
}

QRect TJvBalloonWindow::PrepareToFit(QPoint anchor, const std::function<QRect(int)> &prepare, int maxWidth)
{
    QScreen *screen = ScreenAt(anchor);
    const int room = screen ? screen->availableGeometry().width() : maxWidth;
    QRect rect = prepare(maxWidth);
    // A balloon wider than its screen wraps its text the narrower; a word
    // that does not wrap keeps it as wide as it is.
    for (int width = maxWidth, tries = 0; rect.width() > room && tries < 4; ++tries) {
        width -= rect.width() - room;
        if (width <= 0)
            break;
        const int before = rect.width();
        rect = prepare(width);
        if (rect.width() >= before)
            break;
    }
    return rect;
}

QRect TJvBalloonWindow::Place(const QRect &rect)
{
    QScreen *screen = ScreenAt(BalloonStemPoint(FCurrentPosition, rect, FLayout.Stem));
    const QRect workArea = screen ? screen->availableGeometry() : rect;
    TBalloonPlacement placement = PlaceBalloon(rect, FCurrentPosition, workArea, FLayout.Stem, FSwitchHeight);
    // Whole on the screen of the control it points at, also where neither
    // side has the room: moved inside, its stem kept at the control. The
    // bounds are taken once they are final.
    placement = KeepBalloonOnWorkArea(placement, workArea, FLayout.Stem);
    FCurrentPosition = placement.Position;
    FContentOffset = placement.ContentOffset;
    FStemShift = placement.StemShift;
    if (isVisible())
        hide();
    setGeometry(placement.Rect);
    UpdateShape();
    return ClampBalloonToDesktop(placement.Rect, screen ? screen->virtualGeometry() : placement.Rect);
}

QRegion TJvBalloonWindow::ShapeRegion() const
{
    const TBalloonShape shape = BalloonShape(FCurrentPosition, size(), FLayout.Stem, FStemShift);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(shape.RoundRect), 5.5, 5.5);
    return QRegion(rounded.toFillPolygon().toPolygon()) | QRegion(shape.Stem, Qt::WindingFill);
}

void TJvBalloonWindow::UpdateShape()
{
    setMask(ShapeRegion());
}

void TJvBalloonWindow::ActivateApplicationHint(QPoint anchor, const QString &hint)
{
    const TBalloonHintN *main = TGlobalCtrl::Instance().MainCtrl();
    QString header;
    TJvIconKind kind = ikNone;
    int index = -1;
    TJvBalloonPosition position = bpAuto;
    const TPngImageList *images = nullptr;
    if (main) {
        if (main->ApplicationHintOptions() & ahShowHeaderInHint)
            header = main->DefaultHeader();
        const TJvIconKind icon = main->DefaultIcon();
        if ((main->ApplicationHintOptions() & ahShowIconInHint) && icon != ikNone
            && !(icon == ikCustom && main->DefaultImageIndex() < 0)) {
            kind = icon;
            index = main->DefaultImageIndex();
        }
        position = main->DefaultBalloonPosition();
        images = main->Images();
    }
    if (isVisible())
        hide();
    QScreen *screen = ScreenAt(anchor);
    const int maxWidth = screen ? screen->geometry().width() : 800;
    const QRect rect = PrepareToFit(
        anchor,
        [&](int width) {
            return Prepare(header, hint, kind, index, images, false, position, kPointerHeight, width);
        },
        maxWidth);
    // Placed with the four more pixels it takes at the bottom, the shape
    // made for them.
    Place(QRect(rect.topLeft(), rect.size() + QSize(0, 4)).translated(anchor));
    UpdateShape();
    show();
    update();
}

void TJvBalloonWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRegion region = ShapeRegion();
    // The shape in the hint colour inside a 1-pixel black edge.
    painter.setClipRegion(region);
    painter.fillRect(rect(), QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase));
    const QRegion inner = region & region.translated(1, 0) & region.translated(-1, 0) & region.translated(0, 1)
                          & region.translated(0, -1);
    painter.setClipRegion(region - inner);
    painter.fillRect(rect(), Qt::black);
    painter.setClipping(false);
    PaintContent(painter);
}

void TJvBalloonWindow::PaintContent(QPainter &painter)
{
    const int offset = FContentOffset;
    if (FShowIcon && !FIcon.isNull())
        painter.drawPixmap(QRect(BalloonIconPos(offset, IsApplicationHint()), FImageSize), FIcon);
    painter.setPen(QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipText));
    painter.setFont(QToolTip::font());
    painter.drawText(BalloonTextRect(size(), offset, FLayout.MessageTop), kTextFlags, DrawnText(FMsg));
    if (FShowHeader) {
        painter.setFont(HeaderFont());
        const QPoint at = BalloonHeaderPos(offset, FShowIcon, FImageSize.width());
        painter.drawText(QRect(at, size()), kTextFlags, DrawnText(FHeader));
    }
}

// --- The component's window -------------------------------------------------------------

TJvBalloonWindowEx::TJvBalloonWindowEx(TBalloonHintN *ctrl)
    : TJvBalloonWindow(nullptr)
    , FCtrl(ctrl)
{
}

TJvBalloonWindowEx::~TJvBalloonWindowEx()
{
    StopAnimation();
}

QRect TJvBalloonWindowEx::Init(const THintData &data, int maxWidth)
{
    FImageIndex = data.RImageIndex;
    FAnimationStyle = data.RAnimationStyle;
    FAnimationTime = data.RAnimationTime;
    FIsAnchored = data.RAnchorWindow != nullptr;
    FCloseState = cbFlat;
    return Prepare(data.RHeader, data.RHint, data.RIconKind, data.RImageIndex, FCtrl->Images(), data.RShowCloseBtn,
                   FCtrl->DefaultBalloonPosition(), data.RSwitchHeight, maxWidth);
}

QRect TJvBalloonWindowEx::PlaceAndShow(const QRect &rect, QWidget *anchorWindow)
{
    StopAnimation();
    const QRect placed = Place(rect);
    FCloseBtnRect = BalloonCloseButtonRect(size(), ContentOffset());
    if (anchorWindow && (!anchorWindow->isVisible() || anchorWindow->isMinimized()))
        return placed;
    // A tool-tip window shows above the others.
    Animate();
    show();
    update();
    return placed;
}

void TJvBalloonWindowEx::StopAnimation()
{
    if (!FAnimation)
        return;
    FAnimation->stop();
    delete FAnimation;
    FAnimation = nullptr;
    setWindowOpacity(1.0);
    if (!size().isEmpty())
        UpdateShape();
}

void TJvBalloonWindowEx::Animate()
{
    if (FAnimationStyle == atNone || FAnimationTime <= 0)
        return;
    FAnimation = new QVariantAnimation(this);
    FAnimation->setStartValue(0.0);
    FAnimation->setEndValue(1.0);
    FAnimation->setDuration(FAnimationTime);
    if (FAnimationStyle == atBlend) {
        setWindowOpacity(0.0);
        connect(FAnimation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { setWindowOpacity(value.toDouble()); });
    } else {
        const QRegion full = ShapeRegion();
        setMask(full & QRegion(BalloonRevealRect(FAnimationStyle, CurrentPosition(), size(), 0.0)));
        connect(FAnimation, &QVariantAnimation::valueChanged, this, [this, full](const QVariant &value) {
            QRegion shown = full & QRegion(BalloonRevealRect(FAnimationStyle, CurrentPosition(), size(),
                                                             value.toDouble()));
            // A mask may not be empty (an empty one means none).
            setMask(shown.isEmpty() ? QRegion(0, 0, 1, 1) : shown);
        });
    }
    connect(FAnimation, &QVariantAnimation::finished, this, [this] {
        setWindowOpacity(1.0);
        UpdateShape();
    });
    FAnimation->start();
}

void TJvBalloonWindowEx::SetCloseState(unsigned state)
{
    if (state == FCloseState)
        return;
    FCloseState = state;
    update(FCloseBtnRect);
}

void TJvBalloonWindowEx::PaintContent(QPainter &painter)
{
    TJvBalloonWindow::PaintContent(painter);
    if (!FShowCloseBtn)
        return;
    QStyleOption option;
    option.initFrom(this);
    option.rect = FCloseBtnRect;
    option.state = QStyle::State_Enabled | QStyle::State_AutoRaise;
    const bool hot = FCloseState & cbHot;
    const bool pushed = FCloseState & cbPushed;
    if (hot)
        option.state |= QStyle::State_MouseOver | QStyle::State_Raised;
    if (pushed && hot)
        option.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_IndicatorTabClose, &option, &painter, this);
}

void TJvBalloonWindowEx::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && FShowCloseBtn && FCloseBtnRect.contains(pos))
        SetCloseState(FCloseState | cbPushed);
    if (FCtrl->OnMouseDown)
        FCtrl->OnMouseDown(FCtrl, event->button(), event->modifiers(), pos);
    event->accept();
}

void TJvBalloonWindowEx::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (FShowCloseBtn)
        SetCloseState(BalloonCloseStateOnMove(FCloseState, FCloseBtnRect.contains(pos)));
    if (FCtrl->OnMouseMove)
        FCtrl->OnMouseMove(FCtrl, event->modifiers(), pos);
    event->accept();
}

void TJvBalloonWindowEx::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (FCtrl->OnMouseUp)
        FCtrl->OnMouseUp(FCtrl, event->button(), event->modifiers(), pos);
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (FCloseState & cbPushed) {
        SetCloseState(FCloseState & ~unsigned(cbPushed));
        if (FCloseBtnRect.contains(pos)) {
            // The close button's release is no click of the balloon.
            bool canClose = true;
            if (FCtrl->OnCloseBtnClick)
                FCtrl->OnCloseBtnClick(FCtrl, canClose);
            if (canClose)
                FCtrl->CancelHint();
            return;
        }
    }
    if (rect().contains(pos) && FCtrl->OnBalloonClick)
        FCtrl->OnBalloonClick(FCtrl);
}

void TJvBalloonWindowEx::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (FCtrl->OnDblClick)
        FCtrl->OnDblClick(FCtrl);
}

// --- The component ------------------------------------------------------------------------

TBalloonHintN::TBalloonHintN(QObject *parent)
    : QObject(parent)
    , FHint(new TJvBalloonWindowEx(this))
    , FTimer(new QTimer(this))
{
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, &TBalloonHintN::CancelHint);
    TGlobalCtrl::Instance().Add(this);
}

TBalloonHintN::~TBalloonHintN()
{
    // No OnClose from here: its handler may belong to a window that is
    // going away too.
    OnClose = nullptr;
    CancelHint();
    FTimer->stop();
    delete FHint;
    FHint = nullptr;
    TGlobalCtrl::Instance().Remove(this);
}

bool TBalloonHintN::UseBalloonAsApplicationHint() const
{
    return TGlobalCtrl::Instance().UseBalloonAsApplicationHint();
}

void TBalloonHintN::SetUseBalloonAsApplicationHint(bool value)
{
    TGlobalCtrl::Instance().SetUseBalloonAsApplicationHint(value);
}

namespace {

// The anchor of a control: its window, and the middle of its bottom edge
// there; what it points at is the control's height.
THintData ControlAnchor(QWidget *ctrl)
{
    THintData data;
    QWidget *window = ctrl->window();
    data.RAnchorWindow = window;
    const QPoint bottomMiddle(ctrl->width() / 2, ctrl->height());
    data.RAnchorPosition = ctrl->isWindow() ? bottomMiddle : ctrl->mapTo(window, bottomMiddle);
    data.RSwitchHeight = ctrl->height();
    return data;
}

} // namespace

void TBalloonHintN::ActivateHint(QWidget *ctrl, const QString &hint, const QString &header, int visibleTime)
{
    if (!ctrl)
        return;
    CancelHint();
    THintData data = ControlAnchor(ctrl);
    data.RHint = BalloonHintText(hint);
    data.RHeader = header;
    data.RIconKind = ikNone;
    data.RImageIndex = -1;
    data.RVisibleTime = visibleTime;
    Show(data);
}

void TBalloonHintN::ActivateHint(QWidget *ctrl, const QString &hint, TJvIconKind iconKind, const QString &header,
                                 int visibleTime)
{
    if (!ctrl)
        return;
    CancelHint();
    THintData data = ControlAnchor(ctrl);
    data.RHint = BalloonHintText(hint);
    data.RHeader = header;
    data.RIconKind = iconKind;
    data.RImageIndex = -1;
    data.RVisibleTime = visibleTime;
    Show(data);
}

void TBalloonHintN::ActivateHint(QWidget *ctrl, const QString &hint, int imageIndex, const QString &header,
                                 int visibleTime)
{
    if (!ctrl)
        return;
    CancelHint();
    THintData data = ControlAnchor(ctrl);
    data.RHint = BalloonHintText(hint);
    data.RHeader = header;
    data.RIconKind = ikCustom;
    data.RImageIndex = imageIndex;
    data.RVisibleTime = visibleTime;
    Show(data);
}

void TBalloonHintN::ActivateHintPos(QWidget *anchorWindow, QPoint anchorPosition, const QString &header,
                                    const QString &hint, int visibleTime, TJvIconKind iconKind, int imageIndex)
{
    CancelHint();
    THintData data;
    data.RAnchorWindow = anchorWindow;
    data.RAnchorPosition = anchorPosition;
    data.RHint = BalloonHintText(hint);
    data.RHeader = header;
    data.RIconKind = iconKind;
    data.RImageIndex = imageIndex;
    data.RVisibleTime = visibleTime;
    data.RSwitchHeight = 0;
    Show(data);
}

void TBalloonHintN::ActivateHintRect(const QRect &rect, const QString &header, const QString &hint, int visibleTime,
                                     TJvIconKind iconKind, int imageIndex)
{
    CancelHint();
    THintData data;
    data.RAnchorPosition = QPoint(rect.left() + rect.width() / 2, rect.top() + rect.height());
    data.RHint = hint;
    data.RHeader = header;
    data.RIconKind = iconKind;
    data.RImageIndex = imageIndex;
    data.RVisibleTime = visibleTime;
    data.RSwitchHeight = rect.height();
    Show(data);
}

void TBalloonHintN::Show(THintData data)
{
    if (FOptions & boUseDefaultHeader)
        data.RHeader = FDefaultHeader;
    if (FOptions & boUseDefaultIcon)
        data.RIconKind = FDefaultIcon;
    if (FOptions & boUseDefaultImageIndex)
        data.RImageIndex = FDefaultImageIndex;
    data.RShowCloseBtn = FOptions.testFlag(boShowCloseBtn);

    if (FOptions & boCustomAnimation) {
        data.RAnimationStyle = FCustomAnimationStyle;
        data.RAnimationTime = FCustomAnimationTime;
    } else {
        const bool animate = QApplication::isEffectEnabled(Qt::UI_AnimateTooltip);
        const bool fade = QApplication::isEffectEnabled(Qt::UI_FadeTooltip);
        data.RAnimationStyle = !animate ? atNone : fade ? atBlend : atSlide;
        data.RAnimationTime = 100;
    }
    FData = data;

    FActive = true;
    QWidget *anchor = FData.RAnchorWindow;
    if (anchor) {
        FHooked = anchor;
        anchor->installEventFilter(this);
        // A window deleted without being closed takes its balloon along.
        connect(anchor, &QObject::destroyed, this, &TBalloonHintN::CancelHint, Qt::UniqueConnection);
    }

    const QPoint anchorOnScreen = anchor ? anchor->mapToGlobal(FData.RAnchorPosition) : FData.RAnchorPosition;
    QScreen *screen = ScreenAt(anchorOnScreen);
    const int maxWidth = screen ? screen->geometry().width() : 800;
    const QRect rect =
        FHint->PrepareToFit(anchorOnScreen, [this](int width) { return FHint->Init(FData, width); }, maxWidth)
            .translated(anchorOnScreen);

    // No sound: the sounds are named by desktop event keys this platform
    // does not have.
    const QRect placed = FHint->PlaceAndShow(rect, anchor);
    const QPoint stem = BalloonStemPoint(FHint->CurrentPosition(), placed, FHint->Layout().Stem, FHint->StemShift());
    FData.RAnchorPosition = anchor ? anchor->mapFromGlobal(placed.topLeft()) : placed.topLeft();
    FData.RStemPointPosition = anchor ? anchor->mapFromGlobal(stem) : stem;

    if (FData.RVisibleTime > 0) {
        qCDebug(lcBalloonHint, "%d time", FData.RVisibleTime);
        FTimer->start(FData.RVisibleTime);
    }
}

void TBalloonHintN::CancelHint()
{
    if (!FActive)
        return;
    FActive = false;
    FTimer->stop();
    if (FHooked) {
        FHooked->removeEventFilter(this);
        disconnect(FHooked, &QObject::destroyed, this, &TBalloonHintN::CancelHint);
        FHooked = nullptr;
    }
    if (FHint) {
        if (QWidget::mouseGrabber() == FHint)
            FHint->releaseMouse();
        FHint->StopAnimation();
        FHint->hide();
    }
    if (OnClose)
        OnClose(this);
}

bool TBalloonHintN::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FHooked || !FActive)
        return QObject::eventFilter(watched, event);
    QWidget *anchor = FHooked;
    switch (event->type()) {
    case QEvent::Move:
        FHint->move(anchor->mapToGlobal(FData.RAnchorPosition));
        break;
    case QEvent::Resize:
        if (!anchor->rect().contains(FData.RAnchorPosition))
            CancelHint();
        break;
    case QEvent::Close:
        CancelHint();
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (FHint->isVisible())
            FHint->raise();
        break;
    case QEvent::WindowStateChange: {
        const bool minimised = anchor->isMinimized();
        FHint->setVisible(!minimised);
        if (!minimised)
            FHint->raise();
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// --- The process's shared object ---------------------------------------------------------

TGlobalCtrl &TGlobalCtrl::Instance()
{
    // Made on first use and kept to the end of the process: it owns no
    // widget past the last component.
    static TGlobalCtrl *instance = new TGlobalCtrl;
    return *instance;
}

void TGlobalCtrl::Add(TBalloonHintN *ctrl)
{
    FCtrls.append(ctrl);
}

void TGlobalCtrl::Remove(TBalloonHintN *ctrl)
{
    FCtrls.removeIf([ctrl](const QPointer<TBalloonHintN> &p) { return !p || p == ctrl; });
    if (FCtrls.isEmpty())
        SetUseBalloonAsApplicationHint(false);
}

TBalloonHintN *TGlobalCtrl::MainCtrl() const
{
    for (const QPointer<TBalloonHintN> &ctrl : FCtrls)
        if (ctrl)
            return ctrl;
    return nullptr;
}

void TGlobalCtrl::SetUseBalloonAsApplicationHint(bool value)
{
    if (value == FUseBalloonAsApplicationHint)
        return;
    FUseBalloonAsApplicationHint = value;
    CancelApplicationHint();
    QToolTip::hideText();
    if (value) {
        FApplicationHint = new TJvBalloonWindow;
        if (!FHideTimer) {
            FHideTimer = new QTimer(this);
            FHideTimer->setSingleShot(true);
            connect(FHideTimer, &QTimer::timeout, this, &TGlobalCtrl::CancelApplicationHint);
        }
        qApp->installEventFilter(this);
    } else {
        if (qApp)
            qApp->removeEventFilter(this);
        delete FApplicationHint;
        FApplicationHint = nullptr;
    }
}

void TGlobalCtrl::CancelApplicationHint()
{
    if (FHideTimer)
        FHideTimer->stop();
    FHintedWidget = nullptr;
    if (FApplicationHint)
        FApplicationHint->hide();
}

bool TGlobalCtrl::eventFilter(QObject *watched, QEvent *event)
{
    if (!FUseBalloonAsApplicationHint || !FApplicationHint)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ToolTip: {
        if (!watched->isWidgetType())
            break;
        auto *widget = static_cast<QWidget *>(watched);
        const QString tip = widget->toolTip();
        if (tip.isEmpty())
            break;
        auto *help = static_cast<QHelpEvent *>(event);
        FHintedWidget = widget;
        FApplicationHint->ActivateApplicationHint(help->globalPos() + QPoint(0, kPointerHeight), tip);
        FHideTimer->start(kApplicationHintHideMs);
        return true;
    }
    case QEvent::Leave:
        if (watched == FHintedWidget)
            CancelApplicationHint();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::ApplicationDeactivate:
        if (FApplicationHint->isVisible())
            CancelApplicationHint();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tamzo
