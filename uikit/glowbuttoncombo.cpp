/*
 * Keeps an edit and its drop-down list in step: opening looks the edit's text up among the entries
 * and selects that row, and choosing a row closes the list and writes its text back. ShowListBox
 * does the opening and closing and fires the events, whether a button, key, mouse press or focus
 * change asked for it. Keys reach the combo first, whose event() offers them to the open list; the
 * list returns Enter, Esc and presses through ListBoxKeyDown and ListBoxMouseDown. The list's own
 * visibility and FDroppedDown are separate states: the first steers the keys, the second decides
 * whether closing still has events to fire.
 */
#include "uikit/glowbuttoncombo.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QWindow>

namespace tamzo {

namespace {

// Every row of the list as high as the list says.
class TDropDownListDelegate : public QStyledItemDelegate
{
public:
    // The list is also the QObject parent, so it deletes the delegate and FList stays valid for as
    // long as the delegate lives.
    explicit TDropDownListDelegate(TCustomDropDownList *list)
        : QStyledItemDelegate(list)
        , FList(list)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Only the height is replaced; the width stays the one measured from the entry's text. The
        // height is read from the list at each call, so a later SetItemHeight needs no new
        // delegate.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(FList->ItemHeight());
        return size;
    }

private:
    TCustomDropDownList *FList;
};

} // namespace

// --- The list ------------------------------------------------------------------

TCustomDropDownList::TCustomDropDownList(TCustomGlowButtonCombo *combo)
    : QListWidget(combo)
    , FCombo(combo)
    , FItemHeight(QFontMetrics(combo->font()).height() + 2)
{
    // A frameless window of its own above the others that is never
    // activated and never takes the focus (a tool-tip window is the one
    // kind every platform keeps so; a tool window that refuses the focus
    // is still activated by some).
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Holds because the delegate gives all rows one height; the view may then measure a single row
    // instead of each one.
    setUniformItemSizes(true);
    setItemDelegate(new TDropDownListDelegate(this));
    // mouseMoveEvent selects the row under the pointer with no button down, and such moves arrive
    // only with tracking on.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    // Leaves one pixel free on each side of the viewport for the frame that event() draws; without
    // it the rows would cover the frame.
    setViewportMargins(1, 1, 1, 1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selection in the active colours although the window is never
    // the active one.
    QPalette p = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    setPalette(p);
    // ListVisible() and the press filter go by isHidden(), so the list has to start out hidden.
    hide();
}

void TCustomDropDownList::SetBorderColor(const QColor &value)
{
    FBorderColor = value;
    update();
}

void TCustomDropDownList::SetFocusColor(const QColor &value)
{
    FFocusColor = value;
    update();
}

void TCustomDropDownList::SetItemHeight(int value)
{
    // Zero and negative heights become 1, so a row never vanishes. The new layout is needed
    // because rows already laid out keep their old height.
    FItemHeight = std::max(1, value);
    doItemsLayout();
}

bool TCustomDropDownList::event(QEvent *event)
{
    const bool result = QListWidget::event(event);
    // Drawn after the base class has handled the paint event, so that the frame lies on top. An
    // invalid BorderColor means no frame. A one-pixel pen draws the right and bottom edges at x +
    // width and y + height, hence the -1: a list 100 by 50 gets its edges at 99 and 49, the last
    // pixels inside.
    if (event->type() == QEvent::Paint && FBorderColor.isValid()) {
        QPainter painter(this);
        painter.setPen(FBorderColor);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    return result;
}

bool TCustomDropDownList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        if (FShowItemHints) {
            auto *help = static_cast<QHelpEvent *>(event);
            if (QListWidgetItem *entry = itemAt(help->pos()))
                QToolTip::showText(help->globalPos(), entry->text(), viewport());
        }
        // Handled even when no hint is shown, so the base class does not show a tool tip of its
        // own while ShowItemHints is off.
        return true;
    }
    return QListWidget::viewportEvent(event);
}

void TCustomDropDownList::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        FCombo->ListBoxKeyDown(event);
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // An ignored key tells the combo's event() that the list has no use for it, so Left and
        // Right go on to move the cursor in the edit.
        event->ignore();
        return;
    default:
        QListWidget::keyPressEvent(event);
    }
}

void TCustomDropDownList::mousePressEvent(QMouseEvent *event)
{
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        FCombo->ListBoxMouseDown(viewport()->mapFrom(this, event->position().toPoint()));
}

void TCustomDropDownList::mouseMoveEvent(QMouseEvent *event)
{
    // With a button held the selection does not follow the pointer here; the base class deals with
    // dragging. Between rows or below the last one the current row stays.
    if (event->buttons() == Qt::NoButton) {
        if (QListWidgetItem *entry = itemAt(event->position().toPoint())) {
            setCurrentItem(entry);
            setToolTip(entry->text());
        }
    }
    QListWidget::mouseMoveEvent(event);
}

void TCustomDropDownList::showEvent(QShowEvent *event)
{
    QListWidget::showEvent(event);
    // The filter on the application sees the events of all its objects, so it is installed only
    // while the list is shown. The flag pairs each install with one removal in hideEvent.
    if (!FWatchingPresses) {
        qApp->installEventFilter(this);
        FWatchingPresses = true;
    }
}

void TCustomDropDownList::hideEvent(QHideEvent *event)
{
    QListWidget::hideEvent(event);
    if (FWatchingPresses) {
        qApp->removeEventFilter(this);
        FWatchingPresses = false;
    }
}

bool TCustomDropDownList::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && !isHidden()) {
        // A press reaches the window under it before any widget (and
        // before the focus moves): seen there, outside the list, the list
        // only hides and the press ends here.
        bool outside = false;
        // The same press can show up as an event of a QWindow or of a widget, and each is compared
        // in its own terms: the window with the list's window handle, the widget by its top-level
        // window. Presses in the list itself, its scroll bar included, pass on.
        if (watched->isWindowType())
            outside = watched != windowHandle();
        else if (watched->isWidgetType())
            outside = static_cast<QWidget *>(watched)->window() != this;
        if (outside) {
            hide();
            return true;
        }
    }
    return QListWidget::eventFilter(watched, event);
}

// --- The combo --------------------------------------------------------------------

TCustomGlowButtonCombo::TCustomGlowButtonCombo(QWidget *parent)
    : TCustomButtonEdit(parent)
    , FList(new TCustomDropDownList(this))
{
    SetButtonCaption(QStringLiteral("6"));
    SetFocusColor(KitColors::clBlack);
    // The list is a window, and a window does not take over its parent's font by itself;
    // changeEvent repeats this for later changes.
    FList->setFont(font());
}

QStringList TCustomGlowButtonCombo::ListItems() const
{
    QStringList items;
    items.reserve(FList->count());
    for (int i = 0; i < FList->count(); ++i)
        items.append(FList->item(i)->text());
    return items;
}

void TCustomGlowButtonCombo::SetListItems(const QStringList &value)
{
    // The edit's text is left alone even if it is not among the new entries; the next opening
    // looks it up again.
    FList->clear();
    FList->addItems(value);
}

int TCustomGlowButtonCombo::ListItemIndex() const
{
    return FList->currentRow();
}

void TCustomGlowButtonCombo::SetListItemIndex(int value)
{
    FList->setCurrentRow(value);
    // The text changes only if the row exists and really became current. With three entries, 3 or
    // -1 leaves the text as it was.
    if (value >= 0 && value < FList->count() && FList->currentRow() == value)
        setText(FList->item(value)->text());
}

void TCustomGlowButtonCombo::SetDropDownCount(int value)
{
    // Thrown before anything is stored, so the former count stays in force.
    if (value <= 0)
        throw ERangeError("Value must be more than zero");
    FDropDownCount = value;
}

void TCustomGlowButtonCombo::SetShowHint(bool value)
{
    FShowHint = value;
    FList->SetShowItemHints(value);
}

void TCustomGlowButtonCombo::ShowListBox(bool show)
{
    if (!show) {
        // Goes by FDroppedDown and not by visibility: a list that the press filter has already
        // hidden still gets its close-up events at the next call with false, and further calls do
        // nothing. OnDoCloseUp still finds DroppedDown() true, OnClosedUp finds it false.
        if (!FDroppedDown)
            return;
        if (OnDoCloseUp)
            OnDoCloseUp(this);
        FList->hide();
        FDroppedDown = false;
        if (OnClosedUp)
            OnClosedUp(this);
        return;
    }

    const QPoint bottomLeft = mapToGlobal(QPoint(0, height()));
    // Runs before the entries are counted and searched, so a handler can fill the list here. The
    // position was taken before it.
    if (OnDoDropDown)
        OnDoDropDown(this);
    setFocus(Qt::OtherFocusReason);
    // With AutoDropDown the user may be in the middle of typing; selecting the text would make the
    // next character replace it.
    if (!isReadOnly() && !FAutoDropDown)
        selectAll();

    FList->setFont(font());
    const int listHeight = ComboListHeight(FList->ItemHeight(), FList->count(), FDropDownCount);
    FList->resize(width(), listHeight);

    // The row is found anew from the text at each opening, which also resets FLastChosen; -1
    // selects no row and there is nothing to scroll to.
    const int index = ComboOpenIndex(text(), ListItems());
    FList->setCurrentRow(index);
    if (index >= 0)
        FList->scrollToItem(FList->item(index));
    FLastChosen = index;

    // The monitor is that of the application's active window, or the primary one when none is
    // active. Without any screen an empty rectangle is passed on.
    const QWidget *active = QApplication::activeWindow();
    const QScreen *screen = active ? active->screen() : QGuiApplication::primaryScreen();
    const QRect monitor = screen ? screen->geometry() : QRect();
    FList->move(bottomLeft.x(), ComboListTop(bottomLeft, height(), listHeight, monitor));

    // Its window stays on top of the others by its kind.
    FList->show();
    FDroppedDown = true;
    if (OnDroppedDown)
        OnDroppedDown(this);
}

void TCustomGlowButtonCombo::ButtonClick(QObject *)
{
    // Comes before the opening so that the handler can still change the entries that are about to
    // be shown.
    if (OnButtonClick)
        OnButtonClick(this);
    ShowListBox(true);
}

void TCustomGlowButtonCombo::ListBoxMouseDown(QPoint pos)
{
    // The list closes first, so the close-up handlers still see the old text. The entry is looked
    // up only afterwards, so one that a handler removed is not used. A press on no entry just
    // closes the list.
    ShowListBox(false);
    if (QListWidgetItem *entry = FList->itemAt(pos)) {
        setText(entry->text());
        FLastChosen = FList->row(entry);
    }
    selectAll();
}

void TCustomGlowButtonCombo::ListBoxKeyDown(QKeyEvent *event)
{
    // Esc keeps the text although the arrow keys may have moved the selection: the edit is written
    // only by Enter, which takes the current row as it stands after the close-up handlers.
    if (event->key() == Qt::Key_Escape) {
        ShowListBox(false);
        return;
    }
    ShowListBox(false);
    const int row = FList->currentRow();
    if (row >= 0) {
        setText(FList->item(row)->text());
        FLastChosen = row;
    }
}

bool TCustomGlowButtonCombo::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == KitCancelModeEvent()) {
        ShowListBox(false);
        return true;
    }
    // mouseMoveEvent sets the tool tip whatever ShowHint says; this is where the flag takes
    // effect.
    if (type == QEvent::ToolTip && !FShowHint)
        return true;
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && ListVisible()
        && !QWidget::mouseGrabber()) {
        // The open list sees the keys first; what it leaves is the edit's.
        auto *key = static_cast<QKeyEvent *>(event);
        // Alt combinations and F4 bypass the list and go straight to the edit's own handling, even
        // while the list is open.
        const bool combination = key->modifiers() & Qt::AltModifier || key->key() == Qt::Key_F4;
        if (!combination) {
            // The list gets a copy, so its accepting or ignoring leaves the original event
            // untouched for the edit. The copy starts as accepted, and only a key the list ignores
            // goes on below.
            QKeyEvent copy(type, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                           key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
            copy.setAccepted(true);
            QApplication::sendEvent(FList, &copy);
            if (copy.isAccepted())
                return true;
        }
    }
    return TCustomButtonEdit::event(event);
}

bool TCustomGlowButtonCombo::HandleKey(QKeyEvent *event)
{
    // The decision is made from plain values alone; the switch then carries it out. The return
    // value says whether the key has been dealt with.
    const TComboKeyResult result =
        ComboKey(event->key(), event->modifiers(), isReadOnly(), ListVisible(), text(), ListItems());
    switch (result.Action) {
    case TComboKey::Normal:
        return false;
    case TComboKey::Swallow:
        return true;
    case TComboKey::CloseList:
        ShowListBox(false);
        return true;
    case TComboKey::FocusOnly:
        setFocus(Qt::OtherFocusReason);
        selectAll();
        return true;
    case TComboKey::Step:
        if (result.Open)
            ButtonClick(this);
        // The button's handler may have changed the entries: an index
        // no longer in the list selects nothing.
        FList->setCurrentRow(result.Index);
        FLastChosen = result.Index;
        // The index was worked out before ButtonClick ran its handlers. If it was 4 and they cut
        // the list to two entries, item(4) is null and the text stays.
        if (QListWidgetItem *entry = result.Index >= 0 ? FList->item(result.Index) : nullptr)
            setText(entry->text());
        setFocus(Qt::OtherFocusReason);
        selectAll();
        return true;
    }
    return false;
}

void TCustomGlowButtonCombo::keyReleaseEvent(QKeyEvent *event)
{
    TCustomButtonEdit::keyReleaseEvent(event);
    // On release the typed character is already in the text, so the opening list can look up the
    // new text. An open list is not opened again for each key.
    if (FAutoDropDown && !ListVisible() && ComboAutoDropDownKey(event->key(), event->modifiers()))
        ShowListBox(true);
}

void TCustomGlowButtonCombo::mousePressEvent(QMouseEvent *event)
{
    TCustomButtonEdit::mousePressEvent(event);
    // A read-only edit has no cursor to place, so a left press anywhere in its text opens the list
    // as the button would, but without OnButtonClick.
    if (isReadOnly() && event->button() == Qt::LeftButton)
        ShowListBox(true);
}

void TCustomGlowButtonCombo::mouseMoveEvent(QMouseEvent *event)
{
    TCustomButtonEdit::mouseMoveEvent(event);
    setToolTip(text());
}

void TCustomGlowButtonCombo::focusInEvent(QFocusEvent *event)
{
    TCustomButtonEdit::focusInEvent(event);
    selectAll();
}

void TCustomGlowButtonCombo::focusOutEvent(QFocusEvent *event)
{
    TCustomButtonEdit::focusOutEvent(event);
    // The list never takes the focus itself, so losing it means the user has left the edit, and
    // the list must not stay behind.
    ShowListBox(false);
}

void TCustomGlowButtonCombo::changeEvent(QEvent *event)
{
    TCustomButtonEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FList->setFont(font());
}

} // namespace tamzo
