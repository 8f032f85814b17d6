#include "uikit/dropdownedit.h"

#include "uikit/generalrescomps.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSizeGrip>

namespace tamzo {

QEvent::Type KitCancelModeEvent()
{
    static const int type = QEvent::registerEventType();
    return QEvent::Type(type);
}

// --- The drop-down button ----------------------------------------------------

TCustomEditButton::TCustomEditButton(QWidget *parent)
    : QAbstractButton(parent)
{
    // Not a tab stop; a press gives it the focus.
    setFocusPolicy(Qt::ClickFocus);
    setMinimumWidth(MinEditButtonWidth);
    setCursor(Qt::ArrowCursor);
    resize(MinEditButtonWidth, 25);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!FSuppressClick)
            Q_EMIT buttonClicked();
    });
    connect(qApp, &QApplication::focusChanged, this, &TCustomEditButton::FocusChanged);
}

TCustomEditButton::~TCustomEditButton()
{
    // The focus may leave the edit while this button goes.
    disconnect(qApp, &QApplication::focusChanged, this, &TCustomEditButton::FocusChanged);
}

void TCustomEditButton::SetFocusColor(const QColor &value)
{
    FFocusColor = value;
    update();
}

TEditButtonFace TCustomEditButton::Face() const
{
    const QWidget *owner = parentWidget();
    const bool ownerFocused = owner && owner->hasFocus();
    return EditButtonFace(size(), FHot, isDown(), ownerFocused, FFocusColor);
}

void TCustomEditButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, KitColors::clWhite);
    const TEditButtonFace face = Face();
    painter.fillRect(r.adjusted(2, 0, 0, 0), face.Background);
    if (face.Line) {
        painter.setPen(EditButtonLineColor());
        painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
        painter.setPen(EditButtonLineEndColor());
        painter.drawPoint(r.left(), r.top());
        painter.drawPoint(r.left(), r.bottom());
    }
    const TEditButtonArrow arrow = EditButtonArrow(face.ArrowOrigin);
    painter.setPen(EditButtonArrowColor());
    painter.setBrush(EditButtonArrowColor());
    painter.drawPolygon(arrow.Triangle.constData(), int(arrow.Triangle.size()));
    painter.setPen(EditButtonHighlightColor());
    painter.drawLine(arrow.Highlight1);
    painter.drawLine(arrow.Highlight2);
}

void TCustomEditButton::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    FTakingMouseFocus = event->reason() == Qt::MouseFocusReason;
}

void TCustomEditButton::FocusChanged(QWidget *old, QWidget *now)
{
    if (now != this || !FTakingMouseFocus)
        return;
    FTakingMouseFocus = false;
    // Pressed while another control had the focus: that control is told,
    // so that whatever it has dropped down closes; nothing it does then
    // counts as a click of the button.
    if (!old)
        return;
    FSuppressClick = true;
    QEvent cancel(KitCancelModeEvent());
    QApplication::sendEvent(old, &cancel);
    FSuppressClick = false;
}

void TCustomEditButton::mousePressEvent(QMouseEvent *event)
{
    // A press that could not give the button the focus (its window is not
    // the active one) is dropped.
    if (event->button() == Qt::LeftButton && !hasFocus()) {
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void TCustomEditButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    FHot = true;
    update();
}

void TCustomEditButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    FHot = false;
    update();
}

// --- What edits with a drop-down button share -----------------------------------

TCustomButtonEdit::TCustomButtonEdit(QWidget *parent)
    : QLineEdit(parent)
    , FButton(new TCustomEditButton(this))
{
    setFrame(false);
    QFont buttonFont = FButton->font();
    buttonFont.setFamily(QStringLiteral("Marlett"));
    buttonFont.setPointSize(10);
    FButton->setFont(buttonFont);
    FButton->resize(MinEditButtonWidth, 17);
    FButton->SetFocusColor(FFocusColor);
    connect(FButton, &TCustomEditButton::buttonClicked, this, [this] { ButtonClick(FButton); });
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
    ShowColor(FNormalColor);
    UpdateMinHeight();
    UpdateButtonPosition();
}

int TCustomButtonEdit::ButtonWidth() const
{
    return FButton->width();
}

void TCustomButtonEdit::SetButtonWidth(int value)
{
    FButton->resize(EditButtonWidth(value), FButton->height());
    UpdateButtonPosition();
}

QString TCustomButtonEdit::ButtonCaption() const
{
    return FButton->text();
}

void TCustomButtonEdit::SetButtonCaption(const QString &value)
{
    FButton->setText(value);
}

QPixmap TCustomButtonEdit::ButtonPicture() const
{
    return FButton->Picture();
}

void TCustomButtonEdit::SetButtonPicture(const QPixmap &value)
{
    FButton->SetPicture(value);
}

QPixmap TCustomButtonEdit::ButtonDisabledPicture() const
{
    return FButton->DisabledPicture();
}

void TCustomButtonEdit::SetButtonDisabledPicture(const QPixmap &value)
{
    FButton->SetDisabledPicture(value);
}

QFont TCustomButtonEdit::ButtonFont() const
{
    return FButton->font();
}

void TCustomButtonEdit::SetButtonFont(const QFont &value)
{
    FButton->setFont(value);
}

void TCustomButtonEdit::SetButtonHint(const QString &value)
{
    FButtonHint = value;
    UpdateButtonHint();
}

void TCustomButtonEdit::SetShowButtonHint(bool value)
{
    FShowButtonHint = value;
    UpdateButtonHint();
}

void TCustomButtonEdit::UpdateButtonHint()
{
    FButton->setToolTip(FShowButtonHint ? FButtonHint : QString());
}

QColor TCustomButtonEdit::Color() const
{
    return palette().color(QPalette::Base);
}

void TCustomButtonEdit::ShowColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void TCustomButtonEdit::SetColor(const QColor &value)
{
    FNormalColor = value;
    ShowColor(value);
}

void TCustomButtonEdit::SetDisabledColor(const QColor &value)
{
    FDisabledColor = value;
    if (!isEnabled())
        ShowColor(value);
}

void TCustomButtonEdit::SetBorderColor(const QColor &value)
{
    FBorderColor = value;
    update();
}

void TCustomButtonEdit::SetFocusColor(const QColor &value)
{
    FFocusColor = value;
    FButton->SetFocusColor(value);
}

void TCustomButtonEdit::SetFocusBorderColor(const QColor &value)
{
    FFocusBorderColor = value;
    update();
}

void TCustomButtonEdit::SetReadOnly(bool value)
{
    setReadOnly(value);
    setCursor(value ? Qt::ArrowCursor : Qt::IBeamCursor);
}

int TCustomButtonEdit::GetMinHeight() const
{
    return ButtonEditMinHeight(fontMetrics().height(), QFontMetrics(QApplication::font()).height());
}

void TCustomButtonEdit::UpdateMinHeight()
{
    setMinimumHeight(GetMinHeight());
}

TButtonEditLayout TCustomButtonEdit::CurrentLayout() const
{
    return ButtonEditLayout(size(), ButtonWidth(), fontMetrics().height());
}

void TCustomButtonEdit::UpdateButtonPosition()
{
    FButton->setGeometry(CurrentLayout().Button);
    SetEditRect();
}

void TCustomButtonEdit::SetEditRect()
{
    // Left and right of the text rectangle; the line edit centres the
    // text vertically itself.
    const QRect text = CurrentLayout().Text;
    setTextMargins(std::max(0, text.left()), 0, std::max(0, width() - (text.left() + text.width())), 0);
}

bool TCustomButtonEdit::HandleKey(QKeyEvent *)
{
    return false;
}

void TCustomButtonEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!FBorderColor.isValid())
        return;
    QPainter painter(this);
    DrawEditFrame(painter, rect(), hasFocus() ? FFocusBorderColor : FBorderColor, Color());
}

void TCustomButtonEdit::keyPressEvent(QKeyEvent *event)
{
    if (HandleKey(event)) {
        event->accept();
        return;
    }
    if (OnKeyDown) {
        int key = event->key();
        OnKeyDown(this, key, event->modifiers());
        if (key == 0) {
            event->accept();
            return;
        }
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (OnKeyPress && (enter || !event->text().isEmpty())) {
        const QChar typed = enter ? QChar(u'\r') : event->text().at(0);
        QChar key = typed;
        OnKeyPress(this, key);
        if (key.isNull()) {
            event->accept();
            return;
        }
        if (key != typed && !enter) {
            if (!isReadOnly())
                insert(QString(key));
            event->accept();
            return;
        }
    }
    // Enter never reaches the edit (nor the window's default button).
    if (enter) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TCustomButtonEdit::mousePressEvent(QMouseEvent *event)
{
    if (OnMouseDown)
        OnMouseDown(this, event->button(), event->modifiers(), event->position().toPoint());
    FPressedInside = event->button() == Qt::LeftButton;
    QLineEdit::mousePressEvent(event);
}

void TCustomButtonEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    const bool click = event->button() == Qt::LeftButton && FPressedInside
                       && rect().contains(event->position().toPoint());
    FPressedInside = false;
    if (!click)
        return;
    if (OnClick)
        OnClick(this);
    TextAreaClick();
}

void TCustomButtonEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    FButton->SetFocusColor(FFocusColor);
    update();
}

void TCustomButtonEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    FButton->update();
    update();
}

void TCustomButtonEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    UpdateButtonPosition();
    GeometryChanged();
}

void TCustomButtonEdit::moveEvent(QMoveEvent *event)
{
    QLineEdit::moveEvent(event);
    UpdateButtonPosition();
    GeometryChanged();
}

void TCustomButtonEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        if (isEnabled()) {
            ShowColor(FNormalColor);
        } else {
            FNormalColor = Color();
            ShowColor(FDisabledColor);
        }
        break;
    case QEvent::FontChange:
        UpdateMinHeight();
        UpdateButtonPosition();
        break;
    default:
        break;
    }
}

// --- The panel a drop-down edit opens ---------------------------------------------

TDropDownPanel::TDropDownPanel(QWidget *parent)
    : TCustomPanel(parent)
{
    hide();
}

void TDropDownPanel::SetBorderColor(const QColor &value)
{
    FBorderColor = value;
    update();
}

void TDropDownPanel::paintEvent(QPaintEvent *event)
{
    TCustomPanel::paintEvent(event);
    if (BorderWidth() > 0 && BevelInner() == bvNone && BevelOuter() == bvNone && FBorderColor.isValid()) {
        QPainter painter(this);
        painter.setPen(FBorderColor);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// --- The drop-down edit ------------------------------------------------------------------

TCustomDropDownEdit::TCustomDropDownEdit(QWidget *parent)
    : TCustomButtonEdit(parent)
{
    connect(qApp, &QApplication::focusChanged, this, &TCustomDropDownEdit::FocusChanged);
}

TCustomDropDownEdit::~TCustomDropDownEdit()
{
    // The focus leaves this edit while it goes: the change is not its own
    // any more.
    disconnect(qApp, &QApplication::focusChanged, this, &TCustomDropDownEdit::FocusChanged);
}

void TCustomDropDownEdit::SetDropDownPanel(TDropDownPanel *value)
{
    FDropDownPanel = value;
    if (!value)
        return;
    value->hide();
    value->SetParentEdit(this);
    UpdatePanelPosition();
}

bool TCustomDropDownEdit::PanelVisible() const
{
    return FDropDownPanel && !FDropDownPanel->isHidden();
}

void TCustomDropDownEdit::ShowDropDownPanel()
{
    if (FDropDownPanel && FDropDownPanel->isHidden())
        ShowPanel(this);
}

void TCustomDropDownEdit::HideDropDownPanel(bool restore, bool doSetFocus)
{
    if (PanelVisible()) {
        if (doSetFocus)
            HidePanel(this);
        else
            FDropDownPanel->hide();
    }
    FLastRestored = restore;
    if (restore)
        setText(FLastValue);
    if (doSetFocus) {
        selectAll();
        setFocus(Qt::OtherFocusReason);
    }
}

void TCustomDropDownEdit::ShowPanel(QObject *)
{
    FLastRestored = false;
    bool cancel = false;
    if (OnDoDropDown)
        OnDoDropDown(this, cancel);
    FLastValue = text();
    UpdatePanelPosition();
    if (cancel || !FDropDownPanel)
        return;
    FShowingPanel = true;
    FDropDownPanel->show();
    FDropDownPanel->raise();
    if (OnDroppedDown)
        OnDroppedDown(this);
}

void TCustomDropDownEdit::HidePanel(QObject *)
{
    if (OnDoCloseUp)
        OnDoCloseUp(this);
    if (FDropDownPanel)
        FDropDownPanel->hide();
    FShowingPanel = false;
    if (OnClosedUp)
        OnClosedUp(this);
}

void TCustomDropDownEdit::UpdatePanelPosition()
{
    TDropDownPanel *panel = FDropDownPanel;
    if (!panel)
        return;
    std::optional<QRect> area;
    if (FNewParent) {
        if (panel->parentWidget() != FNewParent) {
            const bool shown = !panel->isHidden();
            panel->setParent(FNewParent);
            if (shown)
                panel->show();
        }
        area = QRect(FNewParent->mapToGlobal(QPoint(0, 0)), FNewParent->size());
    }
    const TPanelPlacement placement =
        DropDownPanelPlacement(mapToGlobal(QPoint(1, 1)), size(), panel->height(), area);
    QRect r = placement.Rect;
    // Into the coordinates of the widget the panel lies in (the window
    // without NewParent).
    if (QWidget *host = panel->parentWidget(); host && !panel->isWindow())
        r.moveTopLeft(host->mapFromGlobal(r.topLeft()));
    panel->setGeometry(r);
}

void TCustomDropDownEdit::ButtonClick(QObject *)
{
    bool manualOverride = false;
    if (OnButtonClick)
        OnButtonClick(this, manualOverride);
    if (manualOverride || !FDropDownPanel)
        return;
    if (PanelVisible())
        HidePanel(this);
    else
        ShowPanel(this);
}

bool TCustomDropDownEdit::HandleKey(QKeyEvent *event)
{
    switch (DropDownEditKey(event->key(), event->modifiers(), isReadOnly(), FDropDownPanel != nullptr,
                            PanelVisible())) {
    case TDropDownKey::Normal:
        return false;
    case TDropDownKey::Swallow:
        return true;
    case TDropDownKey::OpenPanel:
        ShowPanel(this);
        return true;
    case TDropDownKey::ClosePanel:
        HidePanel(this);
        return true;
    case TDropDownKey::TogglePanel:
        if (PanelVisible())
            HidePanel(this);
        else
            ShowPanel(this);
        return true;
    }
    return false;
}

void TCustomDropDownEdit::TextAreaClick()
{
    if (isReadOnly())
        ButtonClick(this);
    else if (FShowingPanel && PanelVisible())
        HidePanel(this);
}

void TCustomDropDownEdit::GeometryChanged()
{
    UpdatePanelPosition();
}

void TCustomDropDownEdit::FocusChanged(QWidget *, QWidget *now)
{
    if (!FHideOnNoFocus || !FShowingPanel || !PanelVisible() || !now)
        return;
    if (now == this || now == Button() || now == FDropDownPanel || FDropDownPanel->isAncestorOf(now))
        return;
    HidePanel(this);
}

// --- The floating panel ---------------------------------------------------------------------

TCustomDropDownPanel::TCustomDropDownPanel(QWidget *parent)
    : TCustomPanel(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    resize(150, 200);
    SetColor(KitColors::clWhite);
    SetBevelOuter(bvNone);
    setMouseTracking(true);
    hide();
}

void TCustomDropDownPanel::SetShowSizeGrip(bool value)
{
    FShowSizeGrip = value;
    update();
}

void TCustomDropDownPanel::SetAutoCaptureMouse(bool value)
{
    if (FAutoCaptureMouse == value)
        return;
    FAutoCaptureMouse = value;
    UpdateWindowFlags();
}

void TCustomDropDownPanel::SetBorderCol(const QColor &value)
{
    FBorderCol = value;
    update();
}

void TCustomDropDownPanel::UpdateWindowFlags()
{
    const bool shown = !isHidden();
    // A pop-up closes itself on a click outside it and never activates.
    setWindowFlags(FAutoCaptureMouse ? Qt::Popup | Qt::FramelessWindowHint : Qt::Tool | Qt::FramelessWindowHint);
    if (shown)
        show();
}

void TCustomDropDownPanel::paintEvent(QPaintEvent *event)
{
    TCustomPanel::paintEvent(event);
    QPainter painter(this);
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const TPanelCorner corner = DropDownPanelCorner(size(), QSize(extent, extent), BorderWidth(), BevelInner(),
                                                    BevelOuter(), Color(), FBorderCol);
    if (FShowSizeGrip) {
        QStyleOptionSizeGrip grip;
        grip.initFrom(this);
        grip.rect = corner.Square;
        grip.corner = Qt::BottomRightCorner;
        style()->drawControl(QStyle::CE_SizeGrip, &grip, &painter, this);
        return;
    }
    const QRect &s = corner.Square;
    painter.fillRect(s, Color());
    const int w = corner.LineWidth;
    painter.fillRect(QRect(s.left(), s.bottom() - w + 1, s.width(), w), corner.LineColor);
    painter.fillRect(QRect(s.right() - w + 1, s.top(), w, s.height()), corner.LineColor);
}

namespace {

Qt::CursorShape PanelHitCursor(TPanelHit hit)
{
    switch (hit) {
    case phLeft:
    case phRight:
        return Qt::SizeHorCursor;
    case phTop:
    case phBottom:
        return Qt::SizeVerCursor;
    case phTopLeft:
    case phBottomRight:
        return Qt::SizeFDiagCursor;
    case phTopRight:
    case phBottomLeft:
        return Qt::SizeBDiagCursor;
    case phClient:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace

void TCustomDropDownPanel::mousePressEvent(QMouseEvent *event)
{
    const TPanelHit hit = HitTest(event->position().toPoint());
    if (event->button() == Qt::LeftButton && hit != phClient) {
        FSizing = hit;
        FSizingStart = event->globalPosition().toPoint();
        FSizingGeometry = geometry();
        event->accept();
        return;
    }
    TCustomPanel::mousePressEvent(event);
}

void TCustomDropDownPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (FSizing != phClient) {
        const QSize smallest = minimumSize().expandedTo(QSize(16, 16));
        setGeometry(ResizedPanelGeometry(FSizingGeometry, FSizing,
                                         event->globalPosition().toPoint() - FSizingStart, smallest));
        event->accept();
        return;
    }
    setCursor(PanelHitCursor(HitTest(event->position().toPoint())));
    TCustomPanel::mouseMoveEvent(event);
}

void TCustomDropDownPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (FSizing != phClient) {
        FSizing = phClient;
        event->accept();
        return;
    }
    TCustomPanel::mouseReleaseEvent(event);
}

} // namespace tamzo
