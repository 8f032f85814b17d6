#include "uikit/comboeditlinks.h"

#include "uikit/editlinklogic.h"
#include "uikit/virtualedittree.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tamzo {

// ---------------------------------------------------------------------------
// The simple combo

TSimpleComboBox::TSimpleComboBox(QWidget *parent)
    : QWidget(parent), FEdit(new QLineEdit(this)), FList(new QListWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FEdit);
    layout->addWidget(FList, 1);
    setFocusProxy(FEdit);
    FList->setFocusPolicy(Qt::NoFocus);
    connect(FList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        FEdit->setText(item->text());
        FEdit->selectAll();
        Q_EMIT itemChosen(FList->row(item));
    });
}

QStringList TSimpleComboBox::items() const
{
    QStringList result;
    for (int i = 0; i < FList->count(); ++i)
        result.append(FList->item(i)->text());
    return result;
}

void TSimpleComboBox::setItems(const QStringList &items)
{
    FList->clear();
    FList->addItems(items);
}

// ---------------------------------------------------------------------------
// Combo

namespace {

// Draws and measures the items of the owner-draw styles through the link.
class ComboItemDelegate : public QStyledItemDelegate
{
public:
    ComboItemDelegate(TComboEditLink *link, QComboBox *combo) : QStyledItemDelegate(combo), m_link(link), m_combo(combo) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (m_link)
            m_link->ComboDrawItem(m_combo, painter, index.row(), option.rect, option.state);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        int height = size.height();
        if (m_link)
            m_link->ComboMeasureItem(m_combo, index.row(), height);
        size.setHeight(height);
        return size;
    }

private:
    QPointer<TComboEditLink> m_link;
    QComboBox *m_combo;
};

} // namespace

TComboEditLink::TComboEditLink(QObject *owner) : TCustomEditLink(owner) {}

TComboEditLink::TComboEditLink(const QString &list, TComboBoxStyle style, bool sorted)
    : TComboEditLink(list.isEmpty() ? QStringList() : list.split(QLatin1Char(',')), style, sorted)
{
}

TComboEditLink::TComboEditLink(const QStringList &pickList, TComboBoxStyle style, bool sorted)
    : TCustomEditLink(nullptr), FStyle(style), FSorted(sorted), FPickList(pickList), FAutoCompleteMode(acComplete)
{
}

// The control's handlers reach into this class: it goes first.
TComboEditLink::~TComboEditLink()
{
    ReleaseControl();
}

QComboBox *TComboEditLink::GetEditControl() const
{
    return qobject_cast<QComboBox *>(FEdit.data());
}

TSimpleComboBox *TComboEditLink::SimpleControl() const
{
    return qobject_cast<TSimpleComboBox *>(FEdit.data());
}

bool TComboEditLink::IsDroppedDown() const
{
    const QComboBox *combo = GetEditControl();
    return combo && combo->view() && combo->view()->isVisible();
}

QLineEdit *TComboEditLink::EditLine() const
{
    if (TSimpleComboBox *simple = SimpleControl())
        return simple->lineEdit();
    if (QComboBox *combo = GetEditControl())
        return combo->lineEdit();
    return nullptr;
}

QStringList TComboEditLink::Items() const
{
    if (TSimpleComboBox *simple = SimpleControl())
        return simple->items();
    QStringList result;
    if (QComboBox *combo = GetEditControl())
        for (int i = 0; i < combo->count(); ++i)
            result.append(combo->itemText(i));
    return result;
}

void TComboEditLink::SetItems(const QStringList &items)
{
    if (TSimpleComboBox *simple = SimpleControl()) {
        simple->setItems(items);
    } else if (QComboBox *combo = GetEditControl()) {
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(items);
    }
}

QWidget *TComboEditLink::CreateEditControl()
{
    if (FStyle == csSimple)
        return new TSimpleComboBox;
    auto *combo = new QComboBox;
    combo->setFrame(false);
    return combo;
}

void TComboEditLink::PrepareEditControl()
{
    QStringList items = FPickList;
    if (FSorted)
        items.sort(Qt::CaseInsensitive);
    FEdit->setFont(FTree->font());
    if (TSimpleComboBox *simple = SimpleControl()) {
        simple->setItems(items);
        connect(simple->lineEdit(), &QLineEdit::textEdited, this, [this] { Change(); });
        connect(simple, &TSimpleComboBox::itemChosen, this, [this] {
            if (OnComboClick)
                OnComboClick(this);
            Change();
        });
        return;
    }
    QComboBox *combo = GetEditControl();
    combo->setEditable(FStyle == csDropDown);
    if (combo->isEditable()) {
        // The link completes and narrows by itself, and the list stays the
        // pick list.
        combo->setCompleter(nullptr);
        combo->setInsertPolicy(QComboBox::NoInsert);
        WatchControl(combo);
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] { Change(); });
    }
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    connect(combo, &QComboBox::activated, this, [this] {
        if (OnComboClick)
            OnComboClick(this);
        Change();
    });
    if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable)
        combo->setItemDelegate(new ComboItemDelegate(this, combo));
}

QString TComboEditLink::GetEditText()
{
    if (QLineEdit *line = EditLine())
        return line->text();
    if (QComboBox *combo = GetEditControl())
        return combo->currentIndex() >= 0 ? combo->currentText() : QString();
    return QString();
}

void TComboEditLink::SetEditText(const QString &value)
{
    if (QComboBox *combo = GetEditControl(); combo && !combo->isEditable()) {
        combo->setCurrentIndex(combo->findText(value, Qt::MatchFixedString));
        return;
    }
    if (QLineEdit *line = EditLine())
        line->setText(value);
}

bool TComboEditLink::EditEvent(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !Editable() || FAutoCompleteMode != acComplete)
        return false;
    return Complete(static_cast<QKeyEvent *>(event));
}

bool TComboEditLink::Complete(QKeyEvent *event)
{
    QLineEdit *line = EditLine();
    if (!line || event->text().size() != 1 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const int caret = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    const auto completion = CompleteText(FPickList, line->text().left(caret), event->text().at(0));
    if (!completion)
        return false;
    line->setText(completion->text);
    line->setSelection(completion->selStart + completion->selLength, -completion->selLength);
    Change();
    return true;
}

void TComboEditLink::Change()
{
    if (FAutoCompleteMode == acLimit && Editable()) {
        if (QLineEdit *line = EditLine()) {
            const QString text = line->text();
            const int cursor = line->cursorPosition();
            const int selStart = line->selectionStart();
            const int selLength = int(line->selectedText().size());
            const QStringList narrowed = NarrowItems(FPickList, text);
            if (narrowed != Items()) {
                SetItems(narrowed);
                line->setText(text);
                if (selStart >= 0 && selLength > 0)
                    line->setSelection(selStart, selLength);
                else
                    line->setCursorPosition(cursor);
            }
        }
    }
    if (OnComboChange)
        OnComboChange(this);
}

bool TComboEditLink::KeyDown(QKeyEvent *event)
{
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
        return false;
    // An open list takes Enter and Escape itself.
    if (FStyle != csSimple && IsDroppedDown())
        return false;
    if (FTree) {
        if (key == Qt::Key_Escape)
            FTree->CancelEditNode();
        else
            FTree->EndEditNode();
    }
    return true;
}

void TComboEditLink::SetBounds(const QRect &r)
{
    TCustomEditLink::SetBounds(FStyle == csSimple ? SimpleComboBounds(r) : r);
}

void TComboEditLink::ComboDrawItem(QComboBox *control, QPainter *painter, int index, const QRect &rect,
                                   QStyle::State state)
{
    if (auto *custom = dynamic_cast<IComboCustomDraw *>(Owner()))
        custom->ComboDrawItem(this, control, painter, index, rect, state);
}

void TComboEditLink::ComboMeasureItem(QComboBox *control, int index, int &height)
{
    if (auto *custom = dynamic_cast<IComboCustomDraw *>(Owner()))
        custom->ComboMeasureItem(this, control, index, height);
}

// ---------------------------------------------------------------------------
// Date

TDateEditLink::TDateEditLink(QObject *owner) : TCustomEditLink(owner) {}

TDateEditLink::TDateEditLink(TDateTimeKind kind, const QString &dateFormat, QChar dateSeparator)
    : TCustomEditLink(nullptr), FDateFormat(dateFormat), FDateSeparator(dateSeparator), FKind(kind)
{
}

QDateTimeEdit *TDateEditLink::Picker() const
{
    return qobject_cast<QDateTimeEdit *>(FEdit.data());
}

QWidget *TDateEditLink::CreateEditControl()
{
    QDateTimeEdit *picker = FKind == dtkTime ? static_cast<QDateTimeEdit *>(new QTimeEdit)
                                             : static_cast<QDateTimeEdit *>(new QDateEdit);
    picker->setFrame(false);
    return picker;
}

void TDateEditLink::PrepareEditControl()
{
    QDateTimeEdit *picker = Picker();
    ScopedDateSettings restore;
    if (!FDateSeparator.isNull())
        ProcessDateSettings().dateSeparator = FDateSeparator;
    QString format;
    if (!FDateFormat.isEmpty())
        format = WithDateSeparator(FDateFormat);
    else if (FKind == dtkTime)
        format = ProcessDateSettings().longTimeFormat;
    else
        format = WithDateSeparator(ProcessDateSettings().shortDateFormat);
    picker->setDisplayFormat(format);
    picker->setCalendarPopup(FKind == dtkDate);
    if (FTree)
        picker->setFont(FTree->font());
}

QString TDateEditLink::GetEditText()
{
    QDateTimeEdit *picker = Picker();
    if (!picker)
        return QString();
    ScopedDateSettings restore;
    if (!FDateSeparator.isNull())
        ProcessDateSettings().dateSeparator = FDateSeparator;
    return FormatDateText(picker->dateTime(), FKind, FDateFormat);
}

void TDateEditLink::SetEditText(const QString &value)
{
    QDateTimeEdit *picker = Picker();
    if (!picker || value.isEmpty())
        return;
    ScopedDateSettings restore;
    if (!FDateFormat.isEmpty())
        ProcessDateSettings().shortDateFormat = FDateFormat;
    if (!FDateSeparator.isNull())
        ProcessDateSettings().dateSeparator = FDateSeparator;
    if (FKind == dtkTime) {
        if (const auto time = ParseTimeText(value))
            picker->setTime(*time);
    } else if (const auto date = ParseDateText(value)) {
        picker->setDate(*date);
    }
}

// ---------------------------------------------------------------------------
// ExpandButton and its panel

TVPanel::TVPanel(TExpandButtonEditLink *link) : QFrame(nullptr), FLink(link)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setToolTip(QString());
}

TVPanel::~TVPanel()
{
    QWidget *form = FLink ? FLink->MergeForm() : nullptr;
    if (form && form->parentWidget() == this) {
        form->hide();
        form->setParent(nullptr);
    }
}

bool TVPanel::Multiline() const
{
    TCustomVirtualEditTree *tree = FLink ? FLink->Tree() : nullptr;
    return tree && tree->IsMultiline(FLink->Node());
}

void TVPanel::keyPressEvent(QKeyEvent *event)
{
    TCustomVirtualEditTree *tree = FLink ? FLink->Tree() : nullptr;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!Multiline() || (event->modifiers() & Qt::ControlModifier)) {
            if (tree) {
                tree->update(tree->CellRect(FLink->Node(), FLink->Column()));
                BackToTree();
            }
        }
        return;
    case Qt::Key_Escape:
        if (tree)
            BackToTree();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!Multiline()) {
            QKeyEvent moved(QEvent::KeyPress, event->key() == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right,
                            event->modifiers());
            QFrame::keyPressEvent(&moved);
            return;
        }
        break;
    default:
        break;
    }
    QFrame::keyPressEvent(event);
}

void TVPanel::BackToTree()
{
    TCustomVirtualEditTree *tree = FLink ? FLink->Tree() : nullptr;
    if (!tree)
        return;
    tree->setFocus(Qt::OtherFocusReason);
    // The focus leaving the panel ends nothing (ExitEdit): going back to
    // the tree is what ends the edit.
    if (FLink && tree->IsEditing() && tree->EditLinkInUse() == FLink && !FLink->Stopping())
        tree->EndEditNode();
}

bool TVPanel::event(QEvent *event)
{
    // The panel keeps Tab and the arrows for itself.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QFrame::event(event);
}

void TVPanel::FitToText()
{
    if (!FLink || Multiline())
        return;
    TCustomVirtualEditTree *tree = FLink->Tree();
    setUpdatesEnabled(false);
    const auto resume = qScopeGuard([this] { setUpdatesEnabled(true); });
    const int width = QFontMetrics(font()).horizontalAdvance(FCaption) + 2;
    if (width < this->width() && tree)
        tree->update(tree->CellRect(FLink->Node(), FLink->Column()));
    FLink->SetBounds(QRect(x(), y(), width, height()));
}

TExpandButtonEditLink::TExpandButtonEditLink(QObject *owner) : TButtonEditLink(owner) {}

// The panel hands the merge form back through this class: it goes first.
TExpandButtonEditLink::~TExpandButtonEditLink()
{
    ReleaseControl();
}

TVPanel *TExpandButtonEditLink::Panel() const
{
    return qobject_cast<TVPanel *>(FEdit.data());
}

QWidget *TExpandButtonEditLink::CreateEditControl()
{
    auto *panel = new TVPanel(this);
    if (FMergeForm) {
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        FMergeForm->setParent(panel);
        layout->addWidget(FMergeForm);
    }
    return panel;
}

void TExpandButtonEditLink::PrepareEditControl()
{
    if (!FMergeForm || !FNode.isValid() || !FTree)
        return;
    FMergeForm->show();
    FEdit->resize(FEdit->width(), FPanelHeight);
    FTree->SetNodeHeight(FNode, FPanelHeight);
}

QString TExpandButtonEditLink::GetEditText()
{
    TVPanel *panel = Panel();
    return panel ? panel->Caption() : QString();
}

void TExpandButtonEditLink::SetEditText(const QString &value)
{
    if (TVPanel *panel = Panel())
        panel->SetCaption(value);
}

void TExpandButtonEditLink::SetBounds(const QRect &r)
{
    if (FStopping || !FEdit || !FTree)
        return;
    FEdit->setGeometry(ExpandPanelBounds(r, FTree->viewport()->width()));
}

void TExpandButtonEditLink::ExitEdit()
{
    // The panel hosts a whole form, whose drop-down panels, pop-ups and
    // dialogs take the focus while the edit goes on: leaving the panel
    // ends nothing.
}

void TExpandButtonEditLink::StopEdit()
{
    if (!FEdit)
        return;
    if (FTree)
        FTree->setUpdatesEnabled(false);
    const auto unlock = qScopeGuard([this] {
        if (FTree)
            FTree->setUpdatesEnabled(true);
    });
    if (FTree && FNode.isValid())
        FTree->SetNodeHeight(FNode, kClosedRowHeight);
    if (FMergeForm) {
        FMergeForm->hide();
        FMergeForm->setParent(nullptr);
    }
    FEdit->hide();
    FWndProcActive = false;
    FEdit->setParent(nullptr);
}

} // namespace tamzo
