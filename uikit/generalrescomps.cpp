/*
 * Implements Qt widgets that paint their own frames, pictures, rules and progress bars on top of,
 * or instead of, the standard look. State lives in plain fields: setters store a value and request
 * a repaint, or a new layout where the value affects size, and the paint handlers read the fields
 * back. Positions for label rules, progress bars and list entries come from free functions, so the
 * widgets mainly pass in their size and draw the result. User actions leave through optional
 * callbacks that are tested before each call. In the button strip, a click runs from a button's
 * picture or caption through its event filter to the strip, which updates the active mark before
 * notifying its owner.
 */
#include "uikit/generalrescomps.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QWheelEvent>

#include <algorithm>

namespace tamzo {

// A one-pixel pen makes drawRect cover one pixel more than the rectangle's width and height, hence
// the shrinking. For a 100 by 20 widget the outer frame covers x 0 to 99 and y 0 to 19, the inner
// one x 1 to 98 and y 1 to 18. The painter is left with no brush and the inner pen.
void DrawEditFrame(QPainter &painter, const QRect &rect, const QColor &outer, const QColor &inner)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(outer);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(inner);
    painter.drawRect(rect.adjusted(1, 1, -2, -2));
}

// --- Bordered edit --------------------------------------------------------

TResEdit::TResEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // The line edit's own frame is off because paintEvent draws one in its place.
    setFrame(false);
    setTextMargins(1, 1, 1, 1);
}

void TResEdit::SetBorderColor(const QColor &value)
{
    FBorderColor = value;
    update();
}

void TResEdit::SetErrorColor(const QColor &value)
{
    FErrorColor = value;
    update();
}

void TResEdit::SetIsInError(bool value)
{
    FIsInError = value;
    update();
}

void TResEdit::paintEvent(QPaintEvent *event)
{
    // The base class paints background and text first; the frame has to follow or that background
    // would cover it.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    const QRect r = rect();
    DrawEditFrame(painter, r, FBorderColor, palette().color(QPalette::Base));
    if (FIsInError) {
        // Along the bottom of the rectangle shrunk by 2: the inner frame's
        // bottom row, from x 2 up to the width less 2.
        painter.setPen(FErrorColor);
        // In a 100 by 20 edit this is row 18 from x 2 to x 97, so the inner frame's corner pixels
        // at x 1 and x 98 keep their colour.
        painter.drawLine(r.left() + 2, r.bottom() - 1, r.right() - 2, r.bottom() - 1);
    }
}

void TResEdit::enterEvent(QEnterEvent *event)
{
    QLineEdit::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TResEdit::leaveEvent(QEvent *event)
{
    QLineEdit::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// --- Image list box -------------------------------------------------------

// Draws the list's entries: background, picture, indent, text.
class TResListBoxDelegate : public QStyledItemDelegate
{
public:
    explicit TResListBoxDelegate(TResListBox *list)
        : QStyledItemDelegate(list)
        , FList(list)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        // ObjectValue and EntryAt answer for a row the list does not have, but such a row is left
        // unpainted.
        if (row < 0 || row >= FList->count())
            return;
        const bool selected = option.state & QStyle::State_Selected;
        const int object = FList->ObjectValue(row);
        QRect r = option.rect;
        QColor background = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        // The olive wins over the highlight, so a selected reserved entry shows its selection in
        // the text colour only.
        if (FList->FUseReservedCols && object == 1)
            background = KitColors::clOlive;
        painter->fillRect(r, background);

        // Only the edge where the text starts is moved in by 2 pixels; pictures are placed from
        // the left in both directions.
        const bool rightToLeft = option.direction == Qt::RightToLeft;
        if (rightToLeft)
            r.setRight(r.right() - 2);
        else
            r.setLeft(r.left() + 2);

        const TResListEntry entry = FList->EntryAt(row);
        if (TPngImageList *images = FList->FImages) {
            const int top = r.top() + (r.height() - images->Height()) / 2;
            // The text moves right by a full picture width whatever index the entry resolved to,
            // which keeps the texts of all entries aligned. With the default margin 1 and gap 2, a
            // 16-pixel picture puts the text 2 + 1 + 16 + 2 = 21 pixels in when reading left to
            // right.
            images->Draw(*painter, QPoint(r.left() + FList->FLeftMargin, top), entry.Picture, true);
            r.setLeft(r.left() + FList->FLeftMargin + images->Width() + FList->FImageGap);
        } else if (entry.Picture >= 0 && entry.Picture < FList->FImageList.size()) {
            // A picture the application does not carry leaves the entry
            // without one (a paint handler must not raise).
            if (std::optional<QPixmap> picture = FindResourcePicture(FList->FImageList.at(entry.Picture))) {
                const int top = r.top() + (r.height() - picture->height()) / 2;
                painter->drawPixmap(QPoint(r.left() + FList->FLeftMargin, top), *picture);
                r.setLeft(r.left() + FList->FLeftMargin + picture->width() + FList->FImageGap);
            }
        }
        // This comes after the picture is drawn, so the extra indent shifts the text and leaves
        // the picture in place.
        if (FList->FUseReservedCols && object == 2)
            r.setLeft(r.left() + 20);

        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs
                          | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        painter->drawText(r, flags, entry.Text);
    }

    // The width is the standard one; the height is ItemHeight when that is above 0. Otherwise it
    // is the largest of 16, the font height plus 2, and the height of the Images pictures plus 2:
    // a 15-pixel font with 24-pixel pictures gives 26. Pictures named in ImageList are not
    // measured.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        int height = std::max(16, option.fontMetrics.height() + 2);
        if (FList->FImages)
            height = std::max(height, FList->FImages->Height() + 2);
        size.setHeight(FList->FItemHeight > 0 ? FList->FItemHeight : height);
        return size;
    }

private:
    TResListBox *FList;
};

TResListBox::TResListBox(QWidget *parent)
    : QListWidget(parent)
{
    // setItemDelegate does not take ownership; the list is passed as the delegate's parent, so it
    // frees the delegate and outlives the pointer the delegate keeps to it.
    setItemDelegate(new TResListBoxDelegate(this));
    // The view measures one entry and uses that size for the rest, so a change that affects entry
    // height has to trigger doItemsLayout.
    setUniformItemSizes(true);
}

TResListBox::~TResListBox()
{
    // The flag is still set when the list is destroyed while showing, since hideEvent has not
    // cleared it.
    if (FWatchingClicks)
        qApp->removeEventFilter(this);
}

void TResListBox::SetItemHeight(int value)
{
    // A negative height becomes 0, which means fitting the font and pictures.
    FItemHeight = std::max(0, value);
    // The uniform size is measured again.
    doItemsLayout();
}

void TResListBox::SetBorderColor(const QColor &value)
{
    FBorderColor = value;
    update();
}

void TResListBox::SetImageList(const QStringList &value)
{
    FImageList = value;
    // Entries are painted on the viewport, not on the list widget itself, so the viewport is what
    // needs the repaint.
    viewport()->update();
}

void TResListBox::SetImages(TPngImageList *value)
{
    if (FImages)
        disconnect(FImages, nullptr, this, nullptr);
    FImages = value;
    if (value)
        connect(value, &TPngImageList::changed, viewport(), qOverload<>(&QWidget::update));
    // The picture height takes part in the delegate's sizeHint, so the entries are measured again.
    // Gap, margin and index setters change only what is drawn and get by with a repaint.
    doItemsLayout();
    viewport()->update();
}

void TResListBox::SetImageIndex(int value)
{
    FImageIndex = value;
    viewport()->update();
}

void TResListBox::SetImageGap(int value)
{
    FImageGap = value;
    viewport()->update();
}

void TResListBox::SetLeftMargin(int value)
{
    FLeftMargin = value;
    viewport()->update();
}

void TResListBox::SetUseFirst(bool value)
{
    FUseFirst = value;
    viewport()->update();
}

void TResListBox::SetUseReservedCols(bool value)
{
    FUseReservedCols = value;
    viewport()->update();
}

void TResListBox::SetBorderStyle(TBorderStyle value)
{
    FBorderStyle = value;
    UpdateFrame();
}

void TResListBox::SetBevelKind(TBevelKind value)
{
    FBevelKind = value;
    UpdateFrame();
}

// Without a border style the native frame goes. A flat bevel then reserves a one-pixel margin
// around the viewport, where event() draws the border; without that margin the viewport would lie
// over the line.
void TResListBox::UpdateFrame()
{
    if (FBorderStyle == bsNone) {
        setFrameShape(QFrame::NoFrame);
        const int m = FlatFrame() ? 1 : 0;
        setViewportMargins(m, m, m, m);
    } else {
        setFrameShape(QFrame::StyledPanel);
        setViewportMargins(0, 0, 0, 0);
    }
    update();
}

void TResListBox::AddItem(const QString &text, int objectValue)
{
    // Constructing the item with the list as parent appends it and hands its ownership to the
    // list.
    auto *item = new QListWidgetItem(text, this);
    item->setData(ObjectRole, objectValue);
}

// An index outside the list, or an entry without the role, gives 0, which is neither reserved nor
// indented.
int TResListBox::ObjectValue(int index) const
{
    const QListWidgetItem *entry = item(index);
    return entry ? entry->data(ObjectRole).toInt() : 0;
}

// An image list takes precedence over resource names, and ImageIndex is passed on only in that
// case. An index outside the list is resolved with an empty text.
TResListEntry TResListBox::EntryAt(int index) const
{
    const QListWidgetItem *entry = item(index);
    const QString text = entry ? entry->text() : QString();
    if (FImages)
        return ResListEntryWithImages(text, index, FImages->Count(), FImageIndex, FUseFirst);
    return ResListEntryWithNames(text, index, int(FImageList.size()), FUseFirst);
}

// In a scroll area paintEvent serves the viewport, while paint events for the surrounding frame
// arrive here. The border is drawn after the base class has painted, so it ends up on top.
bool TResListBox::event(QEvent *event)
{
    const bool result = QListWidget::event(event);
    if (event->type() == QEvent::Paint && FlatFrame()) {
        QPainter painter(this);
        painter.setPen(FBorderColor);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    return result;
}

// Installed on the application, this sees mouse presses for any object, including windows that are
// not widgets, hence the type test before the cast. Presses on the list, its viewport or its
// scroll bars do not count as away. Repeated deliveries of one press share a timestamp, which is
// how they are recognised. The press is only observed: the base class decides the result.
bool TResListBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A press travels up the widgets under it; it counts once.
        if (widget != this && !isAncestorOf(widget) && mouse->timestamp() != FLastAwayTimestamp) {
            FLastAwayTimestamp = mouse->timestamp();
            if (OnClickAway)
                OnClickAway(this);
        }
    }
    return QListWidget::eventFilter(watched, event);
}

void TResListBox::wheelEvent(QWheelEvent *event)
{
    // The base handler may ignore the event when the list cannot scroll further, so accepting has
    // to come after it; otherwise a scrolling parent would move instead.
    QListWidget::wheelEvent(event);
    // A turn the list does not use stays here.
    event->accept();
}

void TResListBox::showEvent(QShowEvent *event)
{
    QListWidget::showEvent(event);
    // The flag keeps installing and removing paired over repeated show and hide events, so the
    // application filter runs only while the list is shown.
    if (!FWatchingClicks) {
        qApp->installEventFilter(this);
        FWatchingClicks = true;
    }
}

void TResListBox::hideEvent(QHideEvent *event)
{
    QListWidget::hideEvent(event);
    if (FWatchingClicks) {
        qApp->removeEventFilter(this);
        FWatchingClicks = false;
    }
}

// --- Line label -----------------------------------------------------------

TResLabel::TResLabel(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

TResLabel::TResLabel(const QString &text, QWidget *parent)
    : TResLabel(parent)
{
    setText(text);
}

void TResLabel::SetShowLine(bool value)
{
    FShowLine = value;
    // The size hints depend on ShowLine, LeftLine and LineMargin, so layouts must be told when one
    // of them changes; the colour setters need only a repaint.
    updateGeometry();
    update();
}

void TResLabel::SetLeftLine(int value)
{
    FLeftLine = value;
    updateGeometry();
    update();
}

void TResLabel::SetLineMargin(int value)
{
    FLineMargin = value;
    updateGeometry();
    update();
}

void TResLabel::SetLineColor(const QColor &value)
{
    FLineColor = value;
    update();
}

void TResLabel::SetTransparent(bool value)
{
    FTransparent = value;
    update();
}

// Vertical alignment is left out on purpose: paintEvent works it out itself and adds AlignTop.
// Without a horizontal alignment the text goes left.
int TResLabel::TextFlags() const
{
    int flags = Qt::TextExpandTabs | Qt::TextShowMnemonic;
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    else
        flags |= Qt::TextSingleLine;
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    flags |= horizontal ? int(horizontal) : int(Qt::AlignLeft);
    return flags;
}

// Measures the caption in the width remaining to the right of `left`, so wrapped text is measured
// as it will break. A label narrower than `left` gives a width of 0 to measure in, not a negative
// one.
int TResLabel::CaptionWidth(int left) const
{
    const QRect area(left, 0, std::max(0, width() - left), height());
    const int flags = TextFlags() & ~int(Qt::AlignHorizontal_Mask);
    return fontMetrics().boundingRect(area, flags | Qt::AlignLeft, text()).width();
}

TResLabelRules TResLabel::RuleGeometry() const
{
    // With the default LeftLine 5 and LineMargin 3 the caption is measured from x 8; without rules
    // it is measured from the left edge.
    const int left = FShowLine ? FLeftLine + FLineMargin : 0;
    return ResLabelRuleGeometry(width(), height(), FShowLine, FLeftLine, FLineMargin, CaptionWidth(left));
}

QSize TResLabel::sizeHint() const
{
    QSize size = QLabel::sizeHint();
    // Room for the left rule and a margin on each side of the caption: 5 + 2 * 3 = 11 pixels by
    // default. Nothing is added for the rule after the caption.
    if (FShowLine)
        size.rwidth() += FLeftLine + 2 * FLineMargin;
    return size;
}

QSize TResLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    if (FShowLine)
        size.rwidth() += FLeftLine + 2 * FLineMargin;
    return size;
}

// QLabel's own painting is not called, so the text is drawn here as plain text and a pixmap set on
// the label would not appear.
void TResLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!FTransparent)
        painter.fillRect(rect(), palette().color(backgroundRole()));
    const TResLabelRules rules = RuleGeometry();
    QRect textRect = rect();
    textRect.setLeft(rules.TextLeft);
    const int flags = TextFlags();
    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    if (vertical & (Qt::AlignBottom | Qt::AlignVCenter)) {
        // The text is measured from the top and then moved down by the spare height. In a 40-pixel
        // label with 16 pixels of text the room is 24, so bottom alignment shifts by 24 and
        // centring by 12. Text taller than the label gives a negative room and moves up.
        const QRect measured = fontMetrics().boundingRect(textRect, flags | Qt::AlignTop, text());
        const int room = height() - (measured.bottom() + 1);
        textRect.translate(0, (vertical & Qt::AlignBottom) ? room : room / 2);
    }
    style()->drawItemText(&painter, textRect, flags | Qt::AlignTop, palette(), isEnabled(), text(),
                          foregroundRole());
    if (!rules.Rules.isEmpty()) {
        painter.setPen(FLineColor);
        // The end point is exclusive while drawLine includes it: a rule from 0 to 5 colours pixels
        // 0 to 4. A rule with no length is skipped, as it would otherwise be drawn backwards.
        for (const TSegment &rule : rules.Rules)
            if (rule.To.x() > rule.From.x())
                painter.drawLine(rule.From, QPoint(rule.To.x() - 1, rule.To.y()));
    }
}

// --- Search edit with progress ---------------------------------------------

TEditButton::TEditButton(QLineEdit *edit, bool left)
    : QObject(edit)
    , FAction(new QAction(this))
{
    // The action belongs to this object and this object to the edit, so both go when the edit
    // goes.
    FAction->setVisible(false);
    edit->addAction(FAction, left ? QLineEdit::LeadingPosition : QLineEdit::TrailingPosition);
}

void TEditButton::SetImageIndex(int value)
{
    FImageIndex = value;
    // The list remembered from the last UpdatePicture is used, so the index may be set before or
    // after the edit gets its Images.
    UpdatePicture(FImages);
}

bool TEditButton::Visible() const
{
    return FAction->isVisible();
}

void TEditButton::SetVisible(bool value)
{
    FAction->setVisible(value);
}

bool TEditButton::Enabled() const
{
    return FAction->isEnabled();
}

void TEditButton::SetEnabled(bool value)
{
    FAction->setEnabled(value);
}

QString TEditButton::Hint() const
{
    return FAction->toolTip();
}

void TEditButton::SetHint(const QString &value)
{
    FAction->setToolTip(value);
}

void TEditButton::UpdatePicture(TPngImageList *images)
{
    // The list is held in a QPointer and becomes null if it is destroyed. With no list, or no
    // picture for the index, the icon is emptied so that an old picture does not linger.
    FImages = images;
    const QPixmap picture = images ? images->Picture(FImageIndex) : QPixmap();
    FAction->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
}

TTImgEdit::TTImgEdit(QWidget *parent)
    : QLineEdit(parent)
    , FLeftButton(new TEditButton(this, true))
    , FRightButton(new TEditButton(this, false))
{
    // The edit paints its own background (its colour, then the bar) and
    // lets the line edit draw frame and text over it.
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    // The callback is looked up when the action fires, so handlers can be assigned or replaced at
    // any time after construction.
    connect(FLeftButton->Action(), &QAction::triggered, this, [this] {
        if (OnLeftButtonClick)
            OnLeftButtonClick(this);
    });
    connect(FRightButton->Action(), &QAction::triggered, this, [this] {
        if (OnRightButtonClick)
            OnRightButtonClick(this);
    });
}

void TTImgEdit::SetImages(TPngImageList *value)
{
    if (FImages)
        disconnect(FImages, nullptr, this, nullptr);
    FImages = value;
    if (value) {
        // Naming this edit as the connection's context is what lets the disconnect above remove it
        // when another list is set.
        connect(value, &TPngImageList::changed, this, [this] {
            FLeftButton->UpdatePicture(FImages);
            FRightButton->UpdatePicture(FImages);
        });
    }
    FLeftButton->UpdatePicture(value);
    FRightButton->UpdatePicture(value);
}

void TTImgEdit::SetProgressColorFrom(const QColor &value)
{
    FProgressColorFrom = value;
    update();
}

void TTImgEdit::SetProgressColorTo(const QColor &value)
{
    FProgressColorTo = value;
    update();
}

// FDrawing decides whether paintEvent draws the bar, and FActive is what Active() reports.
// StopProgress clears both; StopDrawing clears only the first.
void TTImgEdit::SetProgess(int position, int maxPos)
{
    FDrawing = true;
    FActive = true;
    FPosition = position;
    FMaxPosition = maxPos;
}

void TTImgEdit::DrawProgress(int position, int maxPos)
{
    // The point carries the position in x and the maximum in y. repaint() paints before it
    // returns, so the value is still set when paintEvent reads it; update() would paint after the
    // reset and show nothing of it.
    FOneShot = QPoint(position, maxPos);
    repaint();
    FOneShot.reset();
}

void TTImgEdit::StopProgress()
{
    FDrawing = false;
    FActive = false;
    update();
}

void TTImgEdit::StopDrawing()
{
    FDrawing = false;
    update();
}

TProgressBarGeometry TTImgEdit::ProgressGeometry(int position, int maxPos) const
{
    // The left button's visibility is part of the geometry, so the bar has to be worked out at
    // each paint instead of being stored.
    return ProgressBarGeometry(width(), height(), FLeftButton->Visible(), position, maxPos);
}

// Fills two mirrored halves: the upper runs from ProgressColorFrom down to ProgressColorTo, the
// lower back again, so the To colour meets in the middle. QRect::bottom() is the last row inside,
// so 1 is added to span the full height: a half with rows 0 to 9 has its gradient end at 10. An
// empty half is skipped.
void TTImgEdit::PaintBar(QPainter &painter, int position, int maxPos)
{
    const TProgressBarGeometry bar = ProgressGeometry(position, maxPos);
    const QColor from = GradientVertexColor(FProgressColorFrom);
    const QColor to = GradientVertexColor(FProgressColorTo);
    if (!bar.Upper.isEmpty()) {
        QLinearGradient upper(bar.Upper.topLeft(), QPointF(bar.Upper.left(), bar.Upper.bottom() + 1));
        upper.setColorAt(0, from);
        upper.setColorAt(1, to);
        painter.fillRect(bar.Upper, upper);
    }
    if (!bar.Lower.isEmpty()) {
        QLinearGradient lower(bar.Lower.topLeft(), QPointF(bar.Lower.left(), bar.Lower.bottom() + 1));
        lower.setColorAt(0, to);
        lower.setColorAt(1, from);
        painter.fillRect(bar.Lower, lower);
    }
}

void TTImgEdit::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before the base class opens its own, as a widget may
        // have only one active painter at a time. A one-shot bar is painted over the running one.
        QPainter painter(this);
        painter.fillRect(rect(), FColor);
        if (FDrawing)
            PaintBar(painter, FPosition, FMaxPosition);
        if (FOneShot)
            PaintBar(painter, FOneShot->x(), FOneShot->y());
    }
    QLineEdit::paintEvent(event);
}

void TTImgEdit::keyPressEvent(QKeyEvent *event)
{
    if (OnKeyDown) {
        // The handler gets a copy of the key, of which only a 0 has an effect: any other change is
        // dropped, because the base class receives the original event.
        int key = event->key();
        OnKeyDown(this, key, event->modifiers());
        if (key == 0) {
            event->accept();
            return;
        }
    }
    // The base class handles the key first, so returnPressed is emitted before OnEnter or the
    // right button's callback runs.
    QLineEdit::keyPressEvent(event);
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad modifier is not among those tested, so Enter on the numeric keypad counts as
    // plain too.
    const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (enter && plain) {
        if (OnEnter)
            OnEnter(this);
        else if (OnRightButtonClick)
            OnRightButtonClick(this);
        // The Enter goes no further (no default button, no character).
        event->accept();
    }
}

void TTImgEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // The palette's base colour is transparent, so disabling the edit would not change its
        // background by itself; the colour that paintEvent fills with is switched here.
        FColor = isEnabled() ? KitColors::clWindow : TColorToQColor(0xECE4DD);
        FLeftButton->SetEnabled(isEnabled());
        update();
    }
}

} // namespace tamzo

namespace tamzo {

// --- Resource image ---------------------------------------------------------

TResImage::TResImage(QWidget *parent)
    : QLabel(parent)
{
}

void TResImage::SetImageResource(const QString &value)
{
    // The name is stored in each case, so after a missing picture ImageResource returns the new
    // name while the earlier picture stays on show.
    FImageResource = value;
    if (value.trimmed().isEmpty()) {
        clear();
        return;
    }
    // A picture the application does not carry leaves the one shown.
    if (std::optional<QPixmap> picture = FindResourcePicture(value))
        setPixmap(*picture);
}

// --- Picture combo ----------------------------------------------------------

namespace {

// Draws the combo's list entries through the combo in its owner-drawn
// styles.
class TResComboDelegate : public QStyledItemDelegate
{
public:
    explicit TResComboDelegate(TResCombo *combo)
        : QStyledItemDelegate(combo)
        , FCombo(combo)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!FCombo->OwnerDrawn()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // DrawEntry changes the pen and font; saving the painter keeps those changes out of what
        // the view paints next.
        painter->save();
        FCombo->DrawEntry(*painter, index.row(), option.rect, option.state & QStyle::State_Selected);
        painter->restore();
    }

private:
    TResCombo *FCombo;
};

} // namespace

TResCombo::TResCombo(QWidget *parent)
    : QComboBox(parent)
{
    setItemDelegate(new TResComboDelegate(this));
    // A new QComboBox is not editable, so the default style is applied through the setter to bring
    // the widget in line with FStyle.
    SetStyle(csDropDown);
}

void TResCombo::SetBorderColor(const QColor &value)
{
    FBorderColor = value;
    update();
}

void TResCombo::SetStyle(TComboBoxStyle value)
{
    FStyle = value;
    setEditable(value == csDropDown || value == csSimple);
    update();
}

// Shared by the popup list, through the delegate, and the closed combo, through paintEvent. `rect`
// is a copy because its left edge moves in to make room for a picture.
void TResCombo::DrawEntry(QPainter &painter, int index, QRect rect, bool selected) const
{
    const QPalette &colours = palette();
    painter.fillRect(rect, colours.color(selected ? QPalette::Highlight : QPalette::Base));
    if (index < 0)
        return;
    // When OnGetGraphic is set, OnGetGraphicRes is not asked.
    if (OnGetGraphic) {
        QPixmap graphic;
        bool active = false;
        OnGetGraphic(const_cast<TResCombo *>(this), index, graphic, active);
    } else if (OnGetGraphicRes) {
        QString name;
        bool active = false;
        QPoint size;
        OnGetGraphicRes(const_cast<TResCombo *>(this), index, name, active, size);
        if (active) {
            // The room stays when the picture is missing, so the text
            // lines up with its neighbours.
            if (std::optional<QPixmap> picture = FindResourcePicture(name))
                painter.drawPixmap(QRect(rect.left(), rect.top(), size.x(), size.y()), *picture);
            // With a size of 16 by 16 in a rectangle at x 0 the left edge moves to 18, and the
            // text, inset by 2 more, starts at 20.
            rect.setLeft(rect.left() + size.x() + 2);
        }
    }
    painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.setFont(font());
    painter.drawText(QRect(rect.left() + 2, rect.top(), std::max(0, rect.width() - 2), rect.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, itemText(index));
}

void TResCombo::paintEvent(QPaintEvent *event)
{
    if (OwnerDrawn()) {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // Text and icon are removed from the option so that the style draws just the combo's body;
        // DrawEntry then fills the field. With nothing selected the index is -1 and only the
        // background is drawn.
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        DrawEntry(painter, currentIndex(), field, hasFocus());
    } else {
        QComboBox::paintEvent(event);
    }
    // An invalid colour turns the border off. The painter used above has gone out of scope by now,
    // so a second one can be opened.
    if (FBorderColor.isValid()) {
        QPainter painter(this);
        painter.setPen(FBorderColor);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TResCombo::enterEvent(QEnterEvent *event)
{
    QComboBox::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TResCombo::leaveEvent(QEvent *event)
{
    QComboBox::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// --- Button strip -------------------------------------------------------------

namespace {

// Changes only the palette; the colour shows because SetImgLabel turns on the label's background
// filling. A button without a caption has no label and is passed over.
void SetLabelColour(QLabel *label, const QColor &colour)
{
    if (!label)
        return;
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
}

} // namespace

TResSBButton::TResSBButton(QWidget *parent)
    : TCustomPanel(parent)
{
    setGeometry(5, 5, 48, 48);
    SetColor(KitColors::clWhite);
    SetBevelOuter(bvNone);
    hide();
}

void TResSBButton::SetImgResName(const QString &value)
{
    if (!FImage) {
        FImage = new QLabel(this);
        // The label lies over the button and would receive the mouse events there, so the button
        // watches it through eventFilter.
        FImage->installEventFilter(this);
    }
    if (std::optional<QPixmap> picture = FindResourcePicture(value)) {
        FImage->setPixmap(*picture);
        FImage->resize(picture->size());
        // The height is replaced, not added to, so the picture has to be set before the caption,
        // which adds its own room. A 32 by 32 picture on a 48-pixel-wide button gives a height of
        // 40 and puts the picture at x 8, y 4.
        resize(std::max(width(), picture->width() + 8), picture->height() + 8);
        FImage->move((width() - picture->width()) / 2, 4);
        FImage->show();
    } else {
        // Without the picture the button keeps its size.
        FImage->clear();
        FImage->resize(0, 0);
        FImage->hide();
    }
    FImgResName = value;
}

void TResSBButton::SetImgLabel(const QString &value)
{
    if (!FLabel) {
        FLabel = new QLabel(this);
        FLabel->installEventFilter(this);
        FLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        FLabel->setAutoFillBackground(true);
        SetLabelColour(FLabel, Color());
    }
    FLabel->setText(value);
    FLabel->resize(width(), FLabel->fontMetrics().height());
    if (HasPicture()) {
        // Continuing with a 32-pixel picture in a 40-pixel button, a 15-pixel caption goes at y 4
        // + 32 + 4 = 40 and the button grows to 40 + 15 + 8 = 63.
        FLabel->move(1, FImage->y() + FImage->height() + 4);
        resize(width(), height() + FLabel->height() + 8);
    } else {
        FLabel->move(1, height() / 2);
    }
    FLabel->show();
    FImgLabel = value;
}

// The positions before the press are saved and restored as they were. FDown makes repeated calls
// harmless: a second press would otherwise save the already shifted positions, and a release
// without a press would restore positions that were not saved.
void TResSBButton::SendtheButDown(bool up)
{
    if (!up) {
        if (FDown)
            return;
        FDown = true;
        if (FImage) {
            FImagePos = FImage->pos();
            FImage->move(FImagePos + QPoint(1, 1));
        }
        if (FLabel) {
            FLabelPos = FLabel->pos();
            FLabel->move(FLabelPos + QPoint(1, 1));
        }
        return;
    }
    if (!FDown)
        return;
    FDown = false;
    if (FImage)
        FImage->move(FImagePos);
    if (FLabel)
        FLabel->move(FLabelPos);
}

void TResSBButton::Click()
{
    if (OnClick)
        OnClick(this);
}

void TResSBButton::mousePressEvent(QMouseEvent *event)
{
    FPressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TResSBButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press that began on this button and a release inside it, so dragging
    // off the button cancels it.
    const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressed = false;
    event->accept();
    if (click)
        Click();
}

// Handles presses on the picture and caption in place of the labels. Returning true ends the event
// here, also for other mouse buttons. The pressed state and the parts' positions are reset before
// Click(), so the handler finds the button at rest.
bool TResSBButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FImage && watched != FLabel)
        return TCustomPanel::eventFilter(watched, event);
    auto *part = static_cast<QWidget *>(watched);
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            FPressed = true;
            SendtheButDown(false);
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        // The part moved a pixel when pressed; the click is judged on the
        // button.
        const QPoint pos = part->mapTo(this, mouse->position().toPoint());
        const bool click = FPressed && rect().contains(pos);
        FPressed = false;
        SendtheButDown(true);
        if (click)
            Click();
        return true;
    }
    return TCustomPanel::eventFilter(watched, event);
}

TResScrollBox::TResScrollBox(QWidget *parent)
    : QScrollArea(parent)
    , FContent(new QWidget)
{
    // The scroll area takes ownership of the content widget. Automatic resizing is off because
    // UpdateContentSize sets the content's size itself.
    setWidget(FContent);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UpdateContentSize();
}

void TResScrollBox::SetTopMargin(int value)
{
    FTopMargin = value;
    if (FButtons.isEmpty())
        FTop = value;
}

// The order matters: the width is set first because picture and caption are sized and centred on
// it, the picture precedes the caption that goes under it, and Top moves last, once the final
// height is known. A 63-pixel button at Top 4 with margin 4 puts the next one at 4 + 63 + 4 = 71.
TResSBButton *TResScrollBox::AddButton(const QString &resourceName, const QString &caption, int tabID)
{
    auto *button = new TResSBButton(FContent);
    button->resize(FButtonWidth, button->height());
    button->move((width() - button->width() - 2) / 2, button->y());
    button->SetImgResName(resourceName);
    button->SetImgLabel(caption);
    button->move(button->x(), FTop);
    button->OnClick = [this](QObject *sender) { PanelClick(static_cast<TResSBButton *>(sender)); };
    FButtons.append(button);
    button->SetTabID(tabID);
    // The button is already in the list, so its ID is its position: 0 for the first.
    button->SetButtonID(int(FButtons.size()) - 1);
    button->show();
    FTop += button->height() + FTopMargin;
    UpdateContentSize();
    return button;
}

void TResScrollBox::ClearAll()
{
    // Deleting a button also removes it from the content widget. LastClicked keeps its value.
    qDeleteAll(FButtons);
    FButtons.clear();
    FTop = FTopMargin;
    UpdateContentSize();
}

// An index outside the list matches no button and turns every caption white. ButActive is only
// ever set here, not cleared, so PanelClick clears the earlier mark before calling this.
void TResScrollBox::GoSetFocus(int buttonID)
{
    for (int i = 0; i < FButtons.size(); ++i) {
        TResSBButton *button = FButtons.at(i);
        if (i == buttonID) {
            SetLabelColour(button->ALabel(), KitColors::clSilver);
            button->SetButActive(true);
        } else {
            SetLabelColour(button->ALabel(), KitColors::clWhite);
        }
    }
}

void TResScrollBox::PanelClick(TResSBButton *button)
{
    // The outgoing button's TabID is recorded before the new one is marked; if none was active,
    // LastClicked stays as it was. OnPanelClick comes last, so its handler sees the updated state.
    for (TResSBButton *other : std::as_const(FButtons)) {
        if (other->ButActive()) {
            other->SetButActive(false);
            FLastClicked = other->TabID();
        }
    }
    GoSetFocus(button->TabID());
    if (OnPanelClick)
        OnPanelClick(button);
}

// The content is at least as wide as the viewport and reaches the right edge of the
// widest-reaching button. Its height is Top, which includes the margin below the last button; both
// are kept at 1 or more.
void TResScrollBox::UpdateContentSize()
{
    int right = std::max(1, viewport()->width());
    for (const TResSBButton *button : std::as_const(FButtons))
        right = std::max(right, button->x() + button->width());
    FContent->resize(right, std::max(1, FTop));
}

} // namespace tamzo
