/*
 * Keeps a registry of edit link classes by name and runs the life of an in-place cell editor.
 * PrepareEdit builds the control, places it over the cell and loads the cell's text; BeginEdit
 * shows it and remembers that text; EndEdit or CancelEdit finishes, with only EndEdit writing back
 * a changed text. The derived links supply a control and translate between its value and text.
 * While an edit runs, an event filter on the control turns Enter, Escape and loss of focus into
 * calls on the tree. FStopping blocks re-entry during the finish, and FWndProcActive tells whether
 * focus loss counts.
 */
#include "uikit/editlinks.h"

#include "uikit/comboeditlinks.h"
#include "uikit/editlinklogic.h"
#include "uikit/virtualedittree.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QReadWriteLock>
#include <QRegion>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOptionSizeGrip>

#include <climits>
#include <stdexcept>

namespace tamzo {

// ---------------------------------------------------------------------------
// The registry

namespace {

// The lock guards the list, which must stay sorted because lookups are by binary search.
struct LinkRegistry
{
    QReadWriteLock lock;
    QList<EditLinkClassEntry> entries; // sorted by name without case
};

LinkRegistry &registry()
{
    // Built on first call, so static initializers can register classes regardless of the order in
    // which they run.
    static LinkRegistry instance;
    return instance;
}

// Position of `name` in the sorted entries (found or where it would go).
qsizetype findEntry(const QList<EditLinkClassEntry> &entries, const QString &name, bool &found)
{
    // The range from lo up to, but not including, hi still may hold the name. In Button, Check,
    // Combo, Date the name "Cut" is compared with Combo, then Date, and ends at 3, where inserting
    // it keeps the order.
    qsizetype lo = 0, hi = entries.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi) / 2;
        const int c = entries[mid].name.compare(name, Qt::CaseInsensitive);
        if (c == 0) {
            found = true;
            return mid;
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    found = false;
    return lo;
}

} // namespace

void RegisterEditLink(TCustomEditLinkClass linkClass)
{
    if (!linkClass || !linkClass->inherits(&TCustomEditLink::staticMetaObject))
        throw std::invalid_argument("RegisterEditLink: not an edit link class");
    // The name comes from the class name without its namespace, so classes of the same name in two
    // namespaces collide here, as do names that differ only in case.
    const QString name = TCustomEditLink::GetName(linkClass);
    LinkRegistry &r = registry();
    QWriteLocker locker(&r.lock);
    bool found = false;
    const qsizetype at = findEntry(r.entries, name, found);
    // The locker releases the lock when this throws, and the list is left as it was.
    if (found)
        throw EStringListError("String list does not allow duplicates");
    r.entries.insert(at, EditLinkClassEntry{name, linkClass});
}

void RevokeEditLink(TCustomEditLinkClass linkClass)
{
    if (!linkClass)
        return;
    const QString name = TCustomEditLink::GetName(linkClass);
    LinkRegistry &r = registry();
    QWriteLocker locker(&r.lock);
    bool found = false;
    const qsizetype at = findEntry(r.entries, name, found);
    // Revoking a name that is not registered does nothing.
    if (found)
        r.entries.removeAt(at);
}

TCustomEditLinkClass GetEditLinkClass(const QString &name)
{
    LinkRegistry &r = registry();
    QReadLocker locker(&r.lock);
    bool found = false;
    const qsizetype at = findEntry(r.entries, name, found);
    return found ? r.entries[at].linkClass : nullptr;
}

void GetEditLinkClasses(QList<EditLinkClassEntry> &list)
{
    LinkRegistry &r = registry();
    QReadLocker locker(&r.lock);
    // Adds to what the caller's list already holds; the entries are copied under the lock, so
    // later registrations do not show up in it.
    list.append(r.entries);
}

TCustomEditLink *CreateEditLink(TCustomEditLinkClass linkClass, QObject *owner)
{
    if (!linkClass)
        return nullptr;
    // newInstance finds only constructors marked Q_INVOKABLE, here one taking a QObject pointer,
    // and returns null when there is none. An object of another type is deleted below and gives
    // null as well.
    QObject *object = linkClass->newInstance(Q_ARG(QObject *, owner));
    auto *link = qobject_cast<TCustomEditLink *>(object);
    if (!link)
        delete object;
    return link;
}

namespace {

// The eight links, registered when the library is loaded.
const bool g_linksRegistered = [] {
    // The order of these calls does not matter, since the registry sorts. The names must differ:
    // an exception leaving this initializer would end the program.
    RegisterEditLink(&TEditEditLink::staticMetaObject);
    RegisterEditLink(&TMemoEditLink::staticMetaObject);
    RegisterEditLink(&TSpinEditLink::staticMetaObject);
    RegisterEditLink(&TComboEditLink::staticMetaObject);
    RegisterEditLink(&TDateEditLink::staticMetaObject);
    RegisterEditLink(&TCheckEditLink::staticMetaObject);
    RegisterEditLink(&TButtonEditLink::staticMetaObject);
    RegisterEditLink(&TExpandButtonEditLink::staticMetaObject);
    return true;
}();

} // namespace

// ---------------------------------------------------------------------------
// TCustomEditLink

TCustomEditLink::TCustomEditLink(QObject *owner) : QObject(owner) {}

TCustomEditLink::~TCustomEditLink()
{
    ReleaseControl();
}

void TCustomEditLink::ReleaseControl()
{
    // The flag is cleared and the filters are removed before the delete, because a focused control
    // sends FocusOut as it goes. eventFilter would take that for leaving the cell and end the
    // edit.
    FWndProcActive = false;
    if (!FEdit)
        return;
    // A control going away loses its focus: that is no end of an edit.
    FEdit->removeEventFilter(this);
    const auto children = FEdit->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->removeEventFilter(this);
    delete FEdit.data();
}

QString TCustomEditLink::GetName() const
{
    // metaObject() is virtual, so this names the actual derived class.
    return GetName(metaObject());
}

QString TCustomEditLink::GetName(const QMetaObject *linkClass)
{
    return linkClass ? EditLinkNameFromClassName(QString::fromLatin1(linkClass->className())) : QString();
}

bool TCustomEditLink::PrepareEdit(TCustomVirtualEditTree *tree, const QModelIndex &node, int column)
{
    // Refused while an edit is being finished, since replacing the control then would pull it away
    // from under EndEdit or CancelEdit.
    if (FStopping || !tree)
        return false;
    FTree = tree;
    FNode = node;
    FColumn = column;
    // A control left over from the previous edit is deleted here, as StopEdit only hides and
    // detaches it.
    ReleaseControl();
    FEdit = CreateEditControl();
    if (!FEdit)
        return false;
    FEdit->hide();
    FEdit->setParent(tree->viewport());
    // Runs after the control is built so that its inner widgets are there to be watched.
    WatchControl(FEdit);
    FEdit->setGeometry(tree->CellRect(node, column));
    // Has to come before the text: a spin box still at its default range of 0 to 99 would clamp a
    // larger value. The overrides also read FTree's font, so FTree must be set by now.
    PrepareEditControl();
    SetEditText(tree->GetText(node, column));
    return true;
}

bool TCustomEditLink::BeginEdit()
{
    if (FStopping)
        return false;
    if (FEdit) {
        FEdit->show();
        FEdit->setFocus(Qt::OtherFocusReason);
        // Raised only after the focus has moved, so that focus changes during the start do not end
        // the edit.
        FWndProcActive = true;
        // Read back from the control rather than the tree, because the control may reshape the
        // text. A cell "007" shows as "7" in a spin box, and comparing with "7" keeps an untouched
        // cell unchanged.
        FOldEditText = GetEditText();
    }
    return true;
}

bool TCustomEditLink::EndEdit()
{
    if (FStopping)
        return false;
    // Until this is cleared, calls back into PrepareEdit, BeginEdit, EndEdit and CancelEdit return
    // false and focus loss is ignored. The guard clears it on each way out, an exception included.
    FStopping = true;
    const auto clear = qScopeGuard([this] { FStopping = false; });
    // The text is stored before the tree is told that the edit is over, and only if it differs
    // from the one at the start.
    if (FTree && Modified())
        FTree->SetText(FNode, FColumn, GetEditText());
    if (FTree)
        FTree->EndEditNode();
    StopEdit();
    return true;
}

bool TCustomEditLink::CancelEdit()
{
    if (FStopping)
        return false;
    FStopping = true;
    const auto clear = qScopeGuard([this] { FStopping = false; });
    // FStopping is already set, so the focus loss caused by hiding does not end the edit with a
    // write.
    if (FEdit)
        FEdit->hide();
    if (FTree)
        FTree->CancelEditNode();
    StopEdit();
    return true;
}

QRect TCustomEditLink::GetBounds() const
{
    return FEdit ? FEdit->geometry() : QRect();
}

void TCustomEditLink::ProcessMessage(QEvent *event)
{
    if (!FEdit || !event)
        return;
    // A composite control may have its focus on an inner widget, which then gets the event. If the
    // focus is elsewhere, the control itself gets it. Delivery is immediate, and the caller keeps
    // the event.
    QWidget *target = QApplication::focusWidget();
    if (!target || (target != FEdit && !FEdit->isAncestorOf(target)))
        target = FEdit;
    event->setAccepted(true);
    QCoreApplication::sendEvent(target, event);
}

void TCustomEditLink::SetBounds(const QRect &r)
{
    if (!FEdit || !FTree || !FNode.isValid())
        return;
    // Applies the base rule from the cell's text to the column's right edge, which is why a valid
    // node is needed.
    FEdit->setGeometry(BaseEditBounds(r, FTree->CellTextRect(FNode, FColumn).left(), FTree->ColumnRight(FColumn),
                                      FTree->GridExtensions()));
}

QString TCustomEditLink::GetEditText()
{
    // Relies on a Qt property named "text", as QLineEdit has. Links whose control keeps its value
    // elsewhere must override this together with SetEditText.
    return FEdit ? FEdit->property("text").toString() : QString();
}

void TCustomEditLink::SetEditText(const QString &value)
{
    if (FEdit)
        FEdit->setProperty("text", value);
}

void TCustomEditLink::PrepareEditControl() {}

bool TCustomEditLink::EditEvent(QObject *, QEvent *)
{
    return false;
}

bool TCustomEditLink::KeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter ends the edit only without modifiers, the numeric pad's mark aside, and with no
        // mouse button down. Otherwise false leaves the key to the caller.
        if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && QGuiApplication::mouseButtons() == Qt::NoButton) {
            if (FTree)
                FTree->EndEditNode();
            return true;
        }
        return false;
    case Qt::Key_Escape:
        if (FTree)
            FTree->CancelEditNode();
        return true;
    default:
        return false;
    }
}

bool TCustomEditLink::Modified()
{
    return GetEditText() != FOldEditText;
}

void TCustomEditLink::StopEdit()
{
    if (!FEdit)
        return;
    // Has to be read before hide(), which moves the focus away.
    const bool hadFocus = FEdit->isAncestorOf(QApplication::focusWidget()) || FEdit->hasFocus();
    FEdit->hide();
    FWndProcActive = false;
    // Without a parent the control no longer belongs to the viewport. It stays alive for any of
    // its event handlers still running, and ReleaseControl deletes it later.
    FEdit->setParent(nullptr);
    // Back to the tree, unless the user put the focus somewhere else.
    if (hadFocus || !QApplication::focusWidget())
        FocusTree();
}

void TCustomEditLink::FocusTree()
{
    if (FTree && FTree->isVisible())
        FTree->setFocus(Qt::OtherFocusReason);
}

void TCustomEditLink::ExitEdit()
{
    // Leaving goes through the tree, as Enter does. During a finish already under way it does
    // nothing.
    if (!FStopping && FTree)
        FTree->EndEditNode();
}

void TCustomEditLink::WatchControl(QWidget *control)
{
    // Only widgets that exist now are covered; an inner widget made later would need its own
    // filter.
    control->installEventFilter(this);
    const auto children = control->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);
}

bool TCustomEditLink::eventFilter(QObject *watched, QEvent *event)
{
    if (!FEdit)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys sent to an inner widget are skipped unless the link asks for them. One that the
        // inner widget ignores travels up to the control and is filtered there.
        if (watched != FEdit && !WatchesChildKeys())
            return false;
        // Keys of the control's pop-ups (a combo's open list) are theirs.
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->window() != FEdit->window())
            return false;
        // The link's own handling comes before KeyDown, so it can change or swallow a key before
        // Enter or Escape finishes the edit.
        if (EditEvent(watched, event))
            return true;
        if (KeyDown(key))
            return true;
        // Tab never reaches the control (it would insert a tab or move the
        // focus). An Escape the link left alone goes on as a key: no Qt
        // control takes it as a character.
        if (FWndProcActive
            && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->text() == QLatin1String("\t")))
            return true;
        return false;
    }
    case QEvent::FocusOut: {
        if (!FWndProcActive || FStopping)
            return false;
        auto *focus = static_cast<QFocusEvent *>(event);
        // A pop-up of the control (a combo's list, a calendar) or another
        // window taking the activation is not leaving the cell.
        if (focus->reason() == Qt::PopupFocusReason || focus->reason() == Qt::ActiveWindowFocusReason)
            return false;
        // Qt has already switched to the new focus widget when FocusOut arrives, so a move between
        // parts of the control is recognised here and does not end the edit.
        QWidget *now = QApplication::focusWidget();
        if (now && (now == FEdit || FEdit->isAncestorOf(now)))
            return false;
        if (QApplication::activePopupWidget())
            return false;
        // The event still goes on to the control afterwards, which therefore must not be deleted
        // while the edit ends.
        ExitEdit();
        return false;
    }
    default:
        return EditEvent(watched, event);
    }
}

// ---------------------------------------------------------------------------
// Edit

TEditEditLink::TEditEditLink(QObject *owner) : TCustomEditLink(owner) {}

TEditEditLink::TEditEditLink(bool readOnly) : TCustomEditLink(nullptr), FReadOnly(readOnly) {}

QWidget *TEditEditLink::CreateEditControl()
{
    // Made without a parent; PrepareEdit puts it into the tree's viewport.
    auto *edit = new QLineEdit;
    edit->setFrame(false);
    return edit;
}

void TEditEditLink::PrepareEditControl()
{
    // The cast relies on CreateEditControl returning a QLineEdit. An override that makes another
    // kind of control must override this as well.
    auto *edit = static_cast<QLineEdit *>(FEdit.data());
    edit->setReadOnly(FReadOnly);
    edit->setFont(FTree->font());
}

bool TEditEditLink::EditEvent(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Up and Down move the caret as Left and Right do.
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        // The replacement passes through the event filter again, where Left and Right are left
        // alone and reach the control. Keeping the modifiers lets Shift+Up extend the selection as
        // Shift+Left does.
        QKeyEvent moved(QEvent::KeyPress, key->key() == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right,
                        key->modifiers());
        QCoreApplication::sendEvent(watched, &moved);
        return true;
    }
    // Enter and Escape that end nothing are swallowed.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // KeyDown decides whether the edit ends. Its result is dropped, so Shift+Enter, which it
        // refuses, does not reach the line edit either.
        KeyDown(key);
        return true;
    }
    return false;
}

void TEditEditLink::SetBounds(const QRect &r)
{
    if (FEdit)
        FEdit->setGeometry(EditLinkBounds(r));
}

// ---------------------------------------------------------------------------
// The memo and its grip

TSizeGrip::TSizeGrip(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::SizeFDiagCursor);
    // Pressing the grip leaves the focus in the memo, so typing can go on after a resize.
    setFocusPolicy(Qt::NoFocus);
    const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    resize(w, w);
}

void TSizeGrip::resizeEvent(QResizeEvent *)
{
    // Only the lower-right triangle is the grip's.
    const QPolygon triangle({QPoint(width(), 0), QPoint(width(), height()), QPoint(0, height())});
    // The mask also limits the mouse: presses in the other half go to the widget beneath.
    setMask(QRegion(triangle));
}

void TSizeGrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionSizeGrip option;
    option.initFrom(this);
    option.corner = Qt::BottomRightCorner;
    style()->drawControl(QStyle::CE_SizeGrip, &option, &painter, this);
}

void TSizeGrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    FCaptured = true;
    // Kept in the grip's own coordinates and not updated during the drag.
    FDragStartPos = event->position().toPoint();
    event->accept();
}

void TSizeGrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!FCaptured || !parentWidget())
        return;
    QWidget *memo = parentWidget();
    const QPoint p = event->position().toPoint();
    // The grip follows the memo's corner, so each move measures only what is still missing.
    // Pressed at (5, 5) and moved to (12, 9), the memo grows by 7 and 4, and the grip is under the
    // pointer at (5, 5) again. Neither side goes below 16 pixels.
    memo->resize(std::max(16, memo->width() + p.x() - FDragStartPos.x()),
                 std::max(16, memo->height() + p.y() - FDragStartPos.y()));
    event->accept();
}

void TSizeGrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        FCaptured = false;
}

TGripMemo::TGripMemo(QWidget *parent) : QPlainTextEdit(parent), FGrip(new TSizeGrip(this))
{
    FGrip->show();
    // The grip lies over the text area, so it is raised and redrawn whenever the text changes or
    // scrolls beneath it.
    const auto repaintGrip = [this] {
        FGrip->raise();
        FGrip->update();
    };
    connect(this, &QPlainTextEdit::textChanged, FGrip, repaintGrip);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, FGrip, repaintGrip);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, FGrip, repaintGrip);
    placeGrip();
}

void TGripMemo::resizeEvent(QResizeEvent *event)
{
    // The base class lays out its viewport and scroll bars first; the grip is then put on top.
    QPlainTextEdit::resizeEvent(event);
    placeGrip();
}

void TGripMemo::placeGrip()
{
    // Leaves one pixel free for the frame: in a memo 100 wide, a grip of 17 goes to x 82.
    FGrip->move(width() - FGrip->width() - 1, height() - FGrip->height() - 1);
    FGrip->raise();
}

TMemoEditLink::TMemoEditLink(QObject *owner) : TCustomEditLink(owner) {}

TMemoEditLink::TMemoEditLink(bool readOnly) : TCustomEditLink(nullptr), FReadOnly(readOnly) {}

QWidget *TMemoEditLink::CreateEditControl()
{
    auto *memo = new TGripMemo;
    memo->setFrameShape(QFrame::Box);
    memo->setLineWidth(1);
    return memo;
}

void TMemoEditLink::PrepareEditControl()
{
    auto *memo = static_cast<TGripMemo *>(FEdit.data());
    memo->setReadOnly(FReadOnly);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setFont(FTree->font());
}

QString TMemoEditLink::GetEditText()
{
    // QPlainTextEdit has no "text" property, so the base version would return an empty string.
    return FEdit ? static_cast<TGripMemo *>(FEdit.data())->toPlainText() : QString();
}

void TMemoEditLink::SetEditText(const QString &value)
{
    if (!FEdit)
        return;
    auto *memo = static_cast<TGripMemo *>(FEdit.data());
    memo->setPlainText(value);
    // With everything selected, the first character typed replaces the old text.
    memo->selectAll();
}

void TMemoEditLink::SetBounds(const QRect &r)
{
    if (!FTree)
        return;
    // The viewport's rectangle is the client area, as the control is a child of the viewport and
    // shares its coordinates.
    TCustomEditLink::SetBounds(MemoLinkBounds(r, FExtent.x(), FExtent.y(), FTree->viewport()->rect()));
}

// ---------------------------------------------------------------------------
// Spin

TSpinEditLink::TSpinEditLink(QObject *owner) : TCustomEditLink(owner) {}

TSpinEditLink::TSpinEditLink(bool editorEnabled, int increment, int minValue, int maxValue)
    : TCustomEditLink(nullptr), FEditorEnabled(editorEnabled), FIncrement(increment), FMinValue(minValue),
      FMaxValue(maxValue)
{
}

QWidget *TSpinEditLink::CreateEditControl()
{
    auto *spin = new QSpinBox;
    spin->setFrame(false);
    return spin;
}

void TSpinEditLink::PrepareEditControl()
{
    auto *spin = static_cast<QSpinBox *>(FEdit.data());
    spin->setReadOnly(FReadOnly);
    // With FEditorEnabled off the number cannot be typed, while the spin box can still be stepped
    // unless it is read-only itself.
    if (QLineEdit *line = spin->findChild<QLineEdit *>())
        line->setReadOnly(!FEditorEnabled);
    spin->setSingleStep(FIncrement);
    // Both limits 0: no limits.
    if (FMinValue == 0 && FMaxValue == 0)
        spin->setRange(INT_MIN, INT_MAX);
    else
        spin->setRange(FMinValue, FMaxValue);
    spin->setFont(FTree->font());
}

QString TSpinEditLink::GetEditText()
{
    return FEdit ? static_cast<QSpinBox *>(FEdit.data())->text() : QString();
}

void TSpinEditLink::SetEditText(const QString &value)
{
    if (!FEdit)
        return;
    auto *spin = static_cast<QSpinBox *>(FEdit.data());
    bool ok = false;
    // A text that is no whole number leaves the spin box at its current value. BeginEdit records
    // what is then shown, so ending without a change does not overwrite the cell.
    const int number = value.trimmed().toInt(&ok);
    if (ok)
        spin->setValue(number);
}

// ---------------------------------------------------------------------------
// Check

TCheckEditLink::TCheckEditLink(QObject *owner) : TCustomEditLink(owner) {}

QWidget *TCheckEditLink::CreateEditControl()
{
    return new QCheckBox;
}

void TCheckEditLink::PrepareEditControl()
{
    // Set before the text arrives, and the same FAllowGrayed decides in SetEditText whether an
    // unknown text grays the box.
    static_cast<QCheckBox *>(FEdit.data())->setTristate(FAllowGrayed);
}

QString TCheckEditLink::GetEditText()
{
    if (!FEdit)
        return QString();
    // A check box's "text" property is its label, so the value has to come from the state. An
    // unknown text that showed as unchecked reads back as FValueFalse, but is written only if the
    // user changes the state.
    return TextFromCheckState(static_cast<QCheckBox *>(FEdit.data())->checkState(), FValueFalse, FValueTrue,
                              FValueGrayed);
}

void TCheckEditLink::SetEditText(const QString &value)
{
    if (FEdit)
        static_cast<QCheckBox *>(FEdit.data())
            ->setCheckState(CheckStateFromText(value, FValueFalse, FValueTrue, FAllowGrayed));
}

// ---------------------------------------------------------------------------
// Button

TButtonEditLink::TButtonEditLink(QObject *owner) : TCustomEditLink(owner) {}

QWidget *TButtonEditLink::CreateEditControl()
{
    // With no control, PrepareEdit returns false, so this class by itself starts no edit; a
    // derived link has to supply one.
    return nullptr;
}

} // namespace tamzo
