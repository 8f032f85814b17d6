/*
 * Implements a tree view whose cells are edited through per-column edit links, with a delegate, a
 * header and a row walker for incremental search. An edit starts in the delegate's createEditor,
 * which picks a link and records the link, control and cell in the tree; the delegate and the
 * tree's overrides then steer by that shared state. Ending or cancelling goes from the tree to the
 * link and back to the tree, where finishEdit clears the state and reports. Painting stores each
 * column's graphic and its position, which click testing reads later. Typed characters either open
 * an editor or feed the search.
 */
#include "uikit/virtualedittree.h"

#include "uikit/comboeditlinks.h"
#include "uikit/editlinks.h"
#include "uikit/searchwalk.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QStyledItemDelegate>

namespace tamzo {

namespace {

// Marks the controls of edit links, which their links keep.
const char *const kLinkControl = "tamzoEditLinkControl";

// The four check pictures, drawn once.
const QImage &checkImage(CheckPicture picture)
{
    // int(picture) indexes this array, so the entries must stay in the order of the CheckPicture
    // values. The pictures are drawn on the first call.
    static const QImage images[] = {
        DrawCheckPicture(CheckPicture::Ticked),
        DrawCheckPicture(CheckPicture::Empty),
        DrawCheckPicture(CheckPicture::DimmedTicked),
        DrawCheckPicture(CheckPicture::DimmedEmpty),
    };
    return images[int(picture)];
}

} // namespace

// ---------------------------------------------------------------------------
// The delegate: paints the cells and runs each edit through the column's link.

class TEditTreeDelegate : public QStyledItemDelegate
{
public:
    explicit TEditTreeDelegate(TCustomVirtualEditTree *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // One cell as its column draws it.
    void paintCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // Lets the tree emit the delegate's protected-by-convention signal; the view answers
    // sizeHintChanged by laying its rows out again.
    void rowHeightChanged(const QModelIndex &index) { Q_EMIT sizeHintChanged(index); }
    // Gives the tree access to the protected initStyleOption, so that CellTextRect measures with
    // the same alignment that paintText draws with.
    void styleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
    {
        initStyleOption(option, index);
        applyColumnAlignment(option, index);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // An unset property reads as false, so plain editors and a null pointer both count as not
    // belonging to a link.
    static bool isLinkControl(const QObject *editor) { return editor && editor->property(kLinkControl).toBool(); }
    void applyColumnAlignment(QStyleOptionViewItem *option, const QModelIndex &index) const;
    void paintBackground(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintText(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                   int shift) const;
    void paintCheck(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                    TVirtualEditableColumn *column, const QString &value) const;
    void paintButton(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                     TVirtualEditableColumn *column) const;

    TCustomVirtualEditTree *m_tree;
};

// Looks for a link in a fixed order: the OnCreateEditor handler, then the header's link if the
// tree has no columns, else the column's link. If none turns up, the cell gets Qt's own editor.
QWidget *TEditTreeDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    TCustomVirtualEditTree *tree = m_tree;
    const QModelIndex node = index.siblingAtColumn(0);
    const int column = index.column();
    // The tree holds the state of one edit, so a second one is refused while the first is running;
    // otherwise its link, control and cell would be overwritten.
    if (tree->IsEditing() || !tree->CanEdit(node, column))
        return nullptr;
    TCustomEditLink *link = nullptr;
    if (tree->OnCreateEditor)
        link = tree->OnCreateEditor(tree, node, column);
    if (!link) {
        if (tree->ColumnCount() == 0)
            link = tree->Header()->CreateEditor(node);
        else if (TVirtualEditableColumn *col = tree->Column(column))
            link = col->CreateEditor(node);
    }
    if (!link) {
        // The plain text editor.
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // A null active link together with a set FEditor is how the rest of the tree recognises a
        // plain editor.
        tree->FActiveLink = nullptr;
        tree->FEditor = editor;
        tree->FEditNode = node;
        tree->FEditColumn = column;
        return editor;
    }
    // A link that declines leaves the tree as it was: none of the edit fields has been set yet, so
    // IsEditing stays false.
    if (!link->PrepareEdit(tree, node, column))
        return nullptr;
    QWidget *control = link->EditControl();
    // The mark has to be set before the control is handed to the view, because every later
    // delegate call uses it to tell a link's control from a plain editor.
    control->setProperty(kLinkControl, true);
    tree->FActiveLink = link;
    tree->FEditor = control;
    tree->FEditNode = node;
    tree->FEditColumn = column;
    return control;
}

void TEditTreeDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (!isLinkControl(editor)) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // The link put the text in when it prepared the control; showing it
    // begins the edit. Later refreshes leave the edit alone.
    TCustomEditLink *link = m_tree->FActiveLink;
    if (link && link->EditControl() == editor && !editor->isVisible())
        link->BeginEdit();
}

// A link writes its cell itself when it ends the edit, so nothing is copied from its control here.
void TEditTreeDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (!isLinkControl(editor))
        QStyledItemDelegate::setModelData(editor, model, index);
}

void TEditTreeDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    if (!isLinkControl(editor)) {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        return;
    }
    TCustomEditLink *link = m_tree->FActiveLink;
    // The view may ask for geometry of a control whose edit is already over; the active link must
    // not be moved on its behalf.
    if (!link || link->EditControl() != editor)
        return;
    QRect r = option.rect;
    // The control starts where the text starts, which leaves the icon in front of it uncovered,
    // and keeps the cell's right, top and bottom edges.
    r.setLeft(m_tree->CellTextRect(index.siblingAtColumn(0), index.column()).left());
    link->SetBounds(r);
}

void TEditTreeDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (!isLinkControl(editor)) {
        QStyledItemDelegate::destroyEditor(editor, index);
        return;
    }
    // The view let go of a running edit on its own (its rows went away):
    // the edit is cancelled. The link keeps its control.
    TCustomEditLink *link = m_tree->FActiveLink;
    if (link && link->EditControl() == editor && !link->Stopping()) {
        // The flag keeps finishEdit from calling the view's closeEditor for an editor the view is
        // already releasing. It must be raised before CancelEdit, since the link calls back into
        // the tree from there.
        m_tree->FEditorReleased = true;
        link->CancelEdit();
        m_tree->FEditorReleased = false;
    }
}

// The base filter treats Tab, Enter, Escape and loss of focus as the end of an edit. Returning
// false for a link's control lets those keys through to the control.
bool TEditTreeDelegate::eventFilter(QObject *object, QEvent *event)
{
    // A link's control is watched by its link.
    if (isLinkControl(object))
        return false;
    return QStyledItemDelegate::eventFilter(object, event);
}

// An alignment supplied by the model wins over the column's. Only the horizontal part of the
// column's value is used: right and top becomes right and vertically centred.
void TEditTreeDelegate::applyColumnAlignment(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    TVirtualEditableColumn *column = m_tree->Column(index.column());
    if (column && !index.data(Qt::TextAlignmentRole).isValid())
        option->displayAlignment = (column->Alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
}

QSize TEditTreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Zero stands for a row without a height of its own, which keeps the base size hint.
    const int height = m_tree->NodeHeight(index.siblingAtColumn(0));
    if (height > 0)
        size.setHeight(height);
    return size;
}

// Draws the item with its text, icon and check box removed, which leaves the style to paint just
// the background, selection and focus.
void TEditTreeDelegate::paintBackground(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    opt.icon = QIcon();
    opt.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration
                      | QStyleOptionViewItem::HasCheckIndicator);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

void TEditTreeDelegate::paintText(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                                  int shift) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    applyColumnAlignment(&opt, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    TVirtualEditableColumn *column = m_tree->Column(index.column());
    const TAlDirection direction = column ? AlignDirection(column->Alignment()) : aldLeft;
    const bool image = (opt.features & QStyleOptionViewItem::HasDecoration) && !opt.icon.isNull();

    // The style can draw the whole cell by itself as long as nothing is shifted and an image, if
    // there is one, stands on the left. Other cases are put together by hand below.
    if (shift == 0 && !(image && direction != aldLeft)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // The background across the whole cell, then the parts in their places.
    paintBackground(painter, option, index);
    QRect content = opt.rect;
    if (image && direction != aldLeft) {
        const QSize size = opt.decorationSize;
        const int margin = m_tree->Margin();
        QPoint at = SetAlign(opt.rect, QPoint(size.width(), size.height()), direction);
        if (direction == AldRight) {
            at.rx() -= margin;
            content.setLeft(opt.rect.left() + margin);
            // With a cell from 0 to 99, an image 16 wide and a margin of 4, the text gets 4 to 79
            // and ends a margin short of the space kept for the image.
            content.setRight(opt.rect.right() - size.width() - margin);
        }
        const QIcon::Mode mode = (opt.state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled;
        opt.icon.paint(painter, QRect(at, size), Qt::AlignCenter, mode);
        // The icon is already painted; left in the option, it would be drawn a second time and
        // take room from the text.
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
    }
    content.setLeft(content.left() + shift);
    opt.rect = content;
    // The focus frame, background brush and alternate shade were drawn over the whole cell above.
    // Drawn again here, they would follow the shortened rectangle instead.
    opt.state &= ~QStyle::State_HasFocus;
    opt.backgroundBrush = Qt::NoBrush;
    opt.features &= ~QStyleOptionViewItem::Alternate;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

void TEditTreeDelegate::paintCheck(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                                   TVirtualEditableColumn *column, const QString &value) const
{
    const QPoint at = CheckPicturePlacement(option.rect, column->Alignment(), m_tree->Margin());
    // The x is kept in viewport coordinates but the y relative to the row's top, because one
    // column record serves all rows. A picture at y 43 in a row starting at 40 is stored as 3, and
    // ClickedNode adds the top of the clicked row.
    column->SetGraphicTopLeft(QPoint(at.x(), at.y() - option.rect.top()));
    // A centred check shows the picture alone; with other alignments the cell's text is drawn too,
    // shifted past the picture.
    const bool centred = AlignDirection(column->Alignment()) == AldCenter;
    if (centred)
        paintBackground(painter, option, index);
    else
        // The text after the picture, with the tree's margin before it.
        paintText(painter, option, index, kCheckPictureSize + m_tree->Margin());

    const QList<QIcon> images = m_tree->Images();
    const int imageIndex = column->ImageIndex();
    // An index beyond the end of a filled image list draws no picture at all, while an empty list
    // falls through to the value's own picture.
    if (imageIndex >= 0 && !images.isEmpty()) {
        // The tree's image replaces the value's picture.
        if (imageIndex < images.size()) {
            const QPixmap picture = images[imageIndex].pixmap(kCheckPictureSize, kCheckPictureSize);
            // ClickedNode takes the size of the clickable area from this graphic.
            column->SetGraphic(picture);
            painter->drawPixmap(at, picture);
        }
        return;
    }
    // A value that stands for no check state leaves the cell without a picture.
    if (const auto picture = CheckPictureFor(value))
        painter->drawImage(at, checkImage(*picture));
}

void TEditTreeDelegate::paintButton(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                                    TVirtualEditableColumn *column) const
{
    paintBackground(painter, option, index);
    QPixmap graphic = column->Graphic();
    bool active = false;
    // The handler receives the column's last graphic and may replace it. Active starts out false,
    // so without a handler, or with one that leaves it alone, no button is drawn.
    if (column->OnGetImage)
        column->OnGetImage(column, index.siblingAtColumn(0), index.column(), graphic, active);
    column->SetGraphic(graphic);
    if (!active || graphic.isNull())
        return;
    // Size in logical pixels: a pixmap 32 wide with a device pixel ratio of 2 counts as 16,
    // matching the units of the cell rectangle.
    const QSizeF size = graphic.deviceIndependentSize();
    // Unless the column is centred, the graphic sits in the cell's top left corner.
    QPoint at = option.rect.topLeft();
    if (AlignDirection(column->Alignment()) == AldCenter)
        at = SetAlign(option.rect, QPoint(qRound(size.width()), qRound(size.height())), AldCenter);
    column->SetGraphicTopLeft(QPoint(at.x(), at.y() - option.rect.top()));
    painter->drawPixmap(at, graphic);
}

void TEditTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QBrush shade = index.data(Qt::BackgroundRole).value<QBrush>();
    // The frame is used only when shading is on, the cell is selected and the model supplies a
    // visible brush. In all other cases the style draws the selection as usual.
    if (!m_tree->ShadedSelection() || !(option.state & QStyle::State_Selected) || shade.style() == Qt::NoBrush) {
        paintCell(painter, option, index);
        return;
    }
    // A selected cell with a shade of its own keeps it; the selection is a
    // frame round the row in the highlight colour.
    QStyleOptionViewItem plain = option;
    plain.state &= ~QStyle::State_Selected;
    paintCell(painter, plain, index);
    const QHeaderView *head = m_tree->header();
    // The frame's ends belong to the outermost shown sections in visual order, since columns can
    // be moved or hidden. If the section at visual position 0 is hidden, the left edge goes to the
    // next shown one.
    int first = -1, last = -1;
    for (int visual = 0; visual < head->count(); ++visual)
        if (!head->isSectionHidden(head->logicalIndex(visual))) {
            if (first < 0)
                first = visual;
            last = visual;
        }
    const int visual = head->visualIndex(index.column());
    const QRect r = option.rect;
    painter->save();
    painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
    painter->setBrush(Qt::NoBrush);
    // Each cell draws its own stretch of the frame. The top and left lines are moved in by one
    // pixel so that the stroke, two pixels wide, doesn't spill into the neighbouring cell.
    painter->drawLine(QPoint(r.left(), r.top() + 1), QPoint(r.right(), r.top() + 1));
    painter->drawLine(QPoint(r.left(), r.bottom()), QPoint(r.right(), r.bottom()));
    if (visual == first)
        painter->drawLine(QPoint(r.left() + 1, r.top()), QPoint(r.left() + 1, r.bottom()));
    if (visual == last)
        painter->drawLine(QPoint(r.right(), r.top()), QPoint(r.right(), r.bottom()));
    painter->restore();
}

// Chooses how a cell is drawn. Without a value from OnGetNonText it is ordinary text; with one,
// the name of the column's link decides between text, check picture, button or bare background.
void TEditTreeDelegate::paintCell(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    TCustomVirtualEditTree *tree = m_tree;
    const int columnIndex = index.column();
    QString value;
    if (tree->OnGetNonText)
        tree->OnGetNonText(tree, index.siblingAtColumn(0), columnIndex, QRect(), value);
    if (value.isEmpty()) {
        paintText(painter, option, index, 0);
        return;
    }
    TVirtualEditableColumn *column = tree->Column(columnIndex);
    if (!column) {
        paintBackground(painter, option, index);
        return;
    }
    // The comparison ignores case, and "button" may stand anywhere in the name. A column without a
    // link has an empty name and gets just the background.
    const QString name = column->EditLinkName().toLower();
    if (name == QLatin1String("edit") || name == QLatin1String("combo"))
        paintText(painter, option, index, 0);
    else if (name == QLatin1String("check"))
        paintCheck(painter, option, index, column, value);
    else if (name.contains(QLatin1String("button")))
        paintButton(painter, option, index, column);
    else
        paintBackground(painter, option, index);
}

// ---------------------------------------------------------------------------
// TVirtualEditableColumn

TVirtualEditableColumn::TVirtualEditableColumn(TCustomVirtualEditTree *tree, int index)
    : QObject(tree), FTree(tree), FIndex(index)
{
}

TVirtualEditableColumn::~TVirtualEditableColumn()
{
    // The link is deleted while the column's members still exist, as it was created with this
    // column as its owner.
    delete FLink.data();
}

QString TVirtualEditableColumn::EditLinkName() const
{
    return FLink ? FLink->GetName() : QString();
}

void TVirtualEditableColumn::SetEditLinkName(const QString &name)
{
    // A running edit must be cancelled while its link is still alive; deleting the link first
    // would leave the tree with an edit that can't end.
    if (FLink && FTree && FTree->EditLinkInUse() == FLink)
        FTree->CancelEditNode();
    delete FLink.data();
    FLink = CreateEditLink(GetEditLinkClass(name), this);
    if (FTree)
        FTree->viewport()->update();
}

void TVirtualEditableColumn::SetAlignment(Qt::Alignment value)
{
    FAlignment = value;
    if (FTree)
        FTree->viewport()->update();
}

void TVirtualEditableColumn::SetImageIndex(int value)
{
    FImageIndex = value;
    if (FTree)
        FTree->viewport()->update();
}

bool TVirtualEditableColumn::CanEdit(const QModelIndex &)
{
    return FEditable;
}

// Hands out the column's one link, which is reused for every row, so the caller must not delete
// it.
TCustomEditLink *TVirtualEditableColumn::CreateEditor(const QModelIndex &)
{
    return FLink;
}

void TVirtualEditableColumn::Assign(const TVirtualEditableColumn &source)
{
    // Assigning a column to itself would otherwise cancel its running edit and replace its link
    // for nothing.
    if (&source == this)
        return;
    FAlignment = source.FAlignment;
    FImageIndex = source.FImageIndex;
    FEditable = source.FEditable;
    // Only the link's name is carried over: this column gets a new link of the same kind, and the
    // source keeps its own. Tree, index and click handler are not copied.
    SetEditLinkName(source.EditLinkName());
}

// The link calls its column, and the column adds itself and passes the call to the tree, so one
// handler on the tree can serve the combos of all columns.
void TVirtualEditableColumn::ComboDrawItem(TComboEditLink *, QComboBox *control, QPainter *painter, int index,
                                           const QRect &rect, QStyle::State state)
{
    if (FTree)
        FTree->DoComboDrawItem(this, control, painter, index, rect, state);
}

// The height is passed by reference; if the tree has no handler, the value the caller put in
// stays.
void TVirtualEditableColumn::ComboMeasureItem(TComboEditLink *, QComboBox *control, int index, int &height)
{
    if (FTree)
        FTree->DoComboMeasureItem(this, control, index, height);
}

// ---------------------------------------------------------------------------
// TVTEditHeader

TVTEditHeader::TVTEditHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

TVTEditHeader::~TVTEditHeader()
{
    delete FLink.data();
}

QString TVTEditHeader::EditLinkName() const
{
    return FLink ? FLink->GetName() : QString();
}

void TVTEditHeader::SetEditLinkName(const QString &name)
{
    delete FLink.data();
    FLink = CreateEditLink(GetEditLinkClass(name), this);
}

TCustomEditLink *TVTEditHeader::CreateEditor(const QModelIndex &)
{
    return FLink;
}

// Returns the logical index of the column whose right edge lies within the grip margin of the
// point, or -1. Only x counts. With a margin of 4 and an edge at 100, x from 96 to 104 hits; where
// two edges are in reach, the first in visual order wins.
int TVTEditHeader::DetermineSplitterIndex(const QPoint &p) const
{
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        if (isSectionHidden(logical))
            continue;
        const int right = sectionViewportPosition(logical) + sectionSize(logical);
        if (qAbs(p.x() - right) <= grip)
            return logical;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// TCustomVirtualEditTree

TCustomVirtualEditTree::TCustomVirtualEditTree(QWidget *parent)
    : QTreeView(parent), FHeader(new TVTEditHeader(this)), FDelegate(new TEditTreeDelegate(this))
{
    setHeader(FHeader);
    setItemDelegate(FDelegate);
    // Uniform heights would make the view measure one row and use its height for all, and the
    // heights from SetNodeHeight would have no effect.
    setUniformRowHeights(false);
    // Typing is left out of the triggers on purpose: keyPressEvent decides whether a character
    // starts an edit or a search.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // A new width moves aligned graphics, so the recorded positions are dropped until the next
    // paint records them again.
    connect(FHeader, &QHeaderView::sectionResized, this, [this] { resetGraphicPositions(); });
    // The timer is restarted with each character, so it fires once, after typing has paused for
    // the whole timeout.
    FSearchTimer.setSingleShot(true);
    connect(&FSearchTimer, &QTimer::timeout, this, [this] { endIncrementalSearch(); });
}

TCustomVirtualEditTree::~TCustomVirtualEditTree()
{
    // A running edit goes with the tree, unwritten and unreported; links go
    // before the view, while their controls can still be found.
    FActiveLink = nullptr;
    FEditor = nullptr;
    // The columns are also children of the tree. Deleting them here takes them off its child list,
    // so QObject doesn't delete them a second time.
    qDeleteAll(FColumns);
    FColumns.clear();
}

TVirtualEditableColumn *TCustomVirtualEditTree::AddColumn()
{
    // A column's index is its place in the list, and Column looks it up with the model's column
    // number; the third column added serves model column 2.
    auto *column = new TVirtualEditableColumn(this, int(FColumns.size()));
    FColumns.append(column);
    return column;
}

// Any index out of range gives null, including the -1 used for no column, so callers have to test
// the result.
TVirtualEditableColumn *TCustomVirtualEditTree::Column(int index) const
{
    return index >= 0 && index < FColumns.size() ? FColumns[index] : nullptr;
}

void TCustomVirtualEditTree::ClearColumns()
{
    // The running edit may use a link owned by one of these columns, so it is cancelled before
    // they are deleted.
    if (IsEditing())
        CancelEditNode();
    qDeleteAll(FColumns);
    FColumns.clear();
}

void TCustomVirtualEditTree::SetMargin(int value)
{
    FMargin = value;
    viewport()->update();
}

void TCustomVirtualEditTree::SetIncrementalSearch(TVTIncrementalSearch value)
{
    FIncrementalSearch = value;
    // Switching the search off also drops the text typed so far and reports the end of a search in
    // progress.
    if (value == isNone)
        endIncrementalSearch();
}

void TCustomVirtualEditTree::SetImages(const QList<QIcon> &images)
{
    FImages = images;
    viewport()->update();
}

// Rows are passed around as their index in column 0. Using that one form everywhere lets them
// serve as keys for heights and multiline marks.
QModelIndex TCustomVirtualEditTree::FocusedNode() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.siblingAtColumn(0) : QModelIndex();
}

int TCustomVirtualEditTree::FocusedColumn() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : -1;
}

QModelIndex TCustomVirtualEditTree::CellIndex(const QModelIndex &node, int column) const
{
    return node.isValid() ? node.siblingAtColumn(column) : QModelIndex();
}

QString TCustomVirtualEditTree::GetText(const QModelIndex &node, int column) const
{
    const QModelIndex cell = CellIndex(node, column);
    // The edit value comes first, as it is what an editor would start from; the display value is
    // the fallback when the model has none.
    QVariant value = cell.data(Qt::EditRole);
    if (!value.isValid())
        value = cell.data(Qt::DisplayRole);
    return value.toString();
}

void TCustomVirtualEditTree::SetText(const QModelIndex &node, int column, const QString &text)
{
    const QModelIndex cell = CellIndex(node, column);
    if (cell.isValid() && model())
        model()->setData(cell, text, Qt::EditRole);
}

QRect TCustomVirtualEditTree::CellRect(const QModelIndex &node, int column) const
{
    return visualRect(CellIndex(node, column));
}

QRect TCustomVirtualEditTree::CellTextRect(const QModelIndex &node, int column) const
{
    const QModelIndex cell = CellIndex(node, column);
    if (!cell.isValid())
        return QRect();
    // The option is filled in as for painting, so the style leaves the same room for an icon and
    // the result is where the text really stands.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(cell);
    FDelegate->styleOption(&option, cell);
    return style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
}

int TCustomVirtualEditTree::ColumnRight(int column) const
{
    // The last pixel that belongs to the column: one starting at 100 with a width of 50 ends at
    // 149.
    return columnViewportPosition(column) + columnWidth(column) - 1;
}

int TCustomVirtualEditTree::NodeHeight(const QModelIndex &node) const
{
    return node.isValid() ? FNodeHeights.value(QPersistentModelIndex(node), 0) : 0;
}

void TCustomVirtualEditTree::SetNodeHeight(const QModelIndex &node, int height)
{
    if (!node.isValid())
        return;
    // Rows that went away leave invalid keys behind.
    FNodeHeights.removeIf([](const auto &entry) { return !entry.key().isValid(); });
    // Persistent indexes follow their rows when others are inserted or removed, so a height stays
    // with its row.
    FNodeHeights.insert(QPersistentModelIndex(node), height);
    FDelegate->rowHeightChanged(node);
}

bool TCustomVirtualEditTree::IsMultiline(const QModelIndex &node) const
{
    return node.isValid() && FMultiline.contains(QPersistentModelIndex(node));
}

void TCustomVirtualEditTree::SetMultiline(const QModelIndex &node, bool multiline)
{
    if (!node.isValid())
        return;
    FMultiline.removeIf([](const QPersistentModelIndex &key) { return !key.isValid(); });
    if (multiline)
        FMultiline.insert(QPersistentModelIndex(node));
    else
        FMultiline.remove(QPersistentModelIndex(node));
}

// The model's editable flag and the column must both agree. A cell without a column object depends
// on the flag alone.
bool TCustomVirtualEditTree::CanEdit(const QModelIndex &node, int column)
{
    const QModelIndex cell = CellIndex(node, column);
    if (!cell.isValid() || !(cell.flags() & Qt::ItemIsEditable))
        return false;
    TVirtualEditableColumn *col = Column(column);
    return !col || col->CanEdit(node);
}

bool TCustomVirtualEditTree::IsEditing() const
{
    return FEditor != nullptr;
}

QModelIndex TCustomVirtualEditTree::EditNode() const
{
    return FEditNode;
}

// The common end of every edit, by link or plain editor. It copies the edit's data, clears the
// fields, closes the editor and only then emits the signal.
void TCustomVirtualEditTree::finishEdit(bool cancelled, QAbstractItemDelegate::EndEditHint hint)
{
    QWidget *editor = FEditor;
    const QModelIndex node = FEditNode;
    const int column = FEditColumn;
    // Clearing comes before closeEditor because a hint such as "edit the next item" opens another
    // editor from inside that call. createEditor would refuse it while IsEditing is still true,
    // and clearing afterwards would wipe out the new edit.
    FActiveLink = nullptr;
    FEditor = nullptr;
    FEditNode = QPersistentModelIndex();
    FEditColumn = -1;
    if (editor && !FEditorReleased)
        QTreeView::closeEditor(editor, hint);
    if (cancelled)
        Q_EMIT editCancelled(node, column);
    else
        Q_EMIT edited(node, column);
}

// With a link this runs twice. The first call finds the link not stopping and asks it to end; the
// link then calls back here with Stopping true, and that second call finishes the edit. Without
// the Stopping test the two would call each other without end.
bool TCustomVirtualEditTree::EndEditNode()
{
    if (!IsEditing())
        return false;
    if (FActiveLink) {
        // The link writes the cell and calls back, stopping.
        if (!FActiveLink->Stopping())
            return FActiveLink->EndEdit();
        finishEdit(false);
        return true;
    }
    // The value has to be written first, since finishEdit forgets the editor and closes it.
    QTreeView::commitData(FEditor);
    finishEdit(false);
    return true;
}

// Takes the same two passes through a link as EndEditNode. A plain editor is closed without a
// commit, so the cell keeps its old value.
bool TCustomVirtualEditTree::CancelEditNode()
{
    if (!IsEditing())
        return false;
    if (FActiveLink) {
        if (!FActiveLink->Stopping())
            return FActiveLink->CancelEdit();
        finishEdit(true);
        return true;
    }
    finishEdit(true);
    return true;
}

void TCustomVirtualEditTree::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor && editor == FEditor) {
        if (FActiveLink) {
            // The view ends the edit on its own (the current row moved):
            // the link ends it its way.
            if (!FActiveLink->Stopping())
                FActiveLink->EndEdit();
            return;
        }
        // The plain editor: the view's own hints (the next cell, a revert).
        finishEdit(hint == QAbstractItemDelegate::RevertModelCache, hint);
        return;
    }
    QTreeView::closeEditor(editor, hint);
}

// The view would commit through the delegate, but a link writes its cell on its own when it ends,
// so the request is dropped here.
void TCustomVirtualEditTree::commitData(QWidget *editor)
{
    if (editor && editor == FEditor && FActiveLink)
        return;
    QTreeView::commitData(editor);
}

// Fills in the cell under the point and returns whether one was hit. With imageOnly the point must
// also lie on the column's graphic as last painted. On failure the info is left blank.
bool TCustomVirtualEditTree::ClickedNode(const QPoint &p, TClickInfo &info, bool imageOnly)
{
    info = TClickInfo();
    const QModelIndex cell = indexAt(p);
    if (!cell.isValid() || !model() || cell.column() < 0 || cell.column() >= model()->columnCount(cell.parent()))
        return false;
    TVirtualEditableColumn *column = Column(cell.column());
    QRect target = visualRect(cell);
    if (imageOnly) {
        if (!column || column->Graphic().isNull())
            return false;
        const QSizeF size = column->Graphic().deviceIndependentSize();
        const QPoint topLeft = column->GraphicTopLeft();
        // The area reaches one pixel further to the left and top than the graphic. A graphic of 16
        // by 16 at (5, 3) in a row whose top is 40 gives x 4 to 20 and y 42 to 58.
        target = QRect(topLeft.x() - 1, target.top() + topLeft.y() - 1, qRound(size.width()) + 1,
                       qRound(size.height()) + 1);
    }
    if (!target.contains(p))
        return false;
    info.Node = cell.siblingAtColumn(0);
    info.Column = cell.column();
    info.Point = p;
    info.Clicking = true;
    return true;
}

void TCustomVirtualEditTree::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    LastHitPoint = p;
    // The cell is noted before the base class sees the press, since that may move the current row,
    // scroll or end an edit.
    if (event->button() == Qt::LeftButton)
        NodeClicked.Clicking = ClickedNode(p, ActualClick, false);
    QTreeView::mousePressEvent(event);
}

void TCustomVirtualEditTree::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The click counts for the cell that was pressed; the release point is not looked up.
        NodeClicked = ActualClick;
        // The guard clears the click state however the block is left, even if the handler throws,
        // and does so before the base class gets the release.
        const auto clear = qScopeGuard([this] {
            NodeClicked.Clicking = false;
            DoingClick = false;
            ActualClick.Node = QPersistentModelIndex();
            ActualClick.Clicking = false;
        });
        if (NodeClicked.Node.isValid() && NodeClicked.Clicking) {
            const QModelIndex node = NodeClicked.Node;
            const int columnIndex = NodeClicked.Column;
            TVirtualEditableColumn *column = Column(columnIndex);
            if (column && column->OnClick) {
                // A handler may run an event loop of its own, for example in a dialog. While this
                // is set, viewportEvent swallows mouse events, so no second click can start inside
                // the first.
                DoingClick = true;
                column->OnClick(this, node, columnIndex);
            }
            if (node.isValid())
                viewport()->update(CellRect(node, columnIndex));
        }
    }
    QTreeView::mouseReleaseEvent(event);
}

bool TCustomVirtualEditTree::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        // While a click handler runs the tree is nowhere for the mouse.
        if (DoingClick)
            return true;
        if (event->type() == QEvent::MouseMove)
            LastHitPoint = static_cast<QMouseEvent *>(event)->position().toPoint();
        break;
    default:
        break;
    }
    return QTreeView::viewportEvent(event);
}

void TCustomVirtualEditTree::resetGraphicPositions()
{
    for (TVirtualEditableColumn *column : std::as_const(FColumns))
        column->SetGraphicTopLeft(QPoint(0, 0));
}

void TCustomVirtualEditTree::SetGridLines(Qt::Orientations value)
{
    FGridLines = value;
    viewport()->update();
}

void TCustomVirtualEditTree::SetShadedSelection(bool value)
{
    FShadedSelection = value;
    viewport()->update();
}

void TCustomVirtualEditTree::SetGridLineColor(const QColor &value)
{
    FGridLineColor = value;
    viewport()->update();
}

void TCustomVirtualEditTree::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    // The row is painted first, so the grid lines lie on top of its backgrounds.
    QTreeView::drawRow(painter, option, index);
    if (!FGridLines)
        return;
    const QHeaderView *head = header();
    // The columns' span: from the first shown column to the last one's end.
    const int left = -head->offset();
    // Scrolling is taken off both ends: with 400 pixels of columns scrolled by 30, the line runs
    // from -30 to 369.
    const int right = head->length() - head->offset() - 1;
    const int top = option.rect.top(), bottom = option.rect.bottom();
    painter->save();
    painter->setPen(FGridLineColor);
    if (FGridLines & Qt::Horizontal)
        painter->drawLine(left, bottom, right, bottom);
    if (FGridLines & Qt::Vertical) {
        for (int visual = 0; visual < head->count(); ++visual) {
            const int column = head->logicalIndex(visual);
            if (head->isSectionHidden(column))
                continue;
            const int x = columnViewportPosition(column) + columnWidth(column) - 1;
            painter->drawLine(x, top, x, bottom);
        }
    }
    painter->restore();
}

void TCustomVirtualEditTree::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // A typed character is a single printable one without Ctrl, Alt or Meta; Shift is allowed, as
    // capitals need it. Everything else goes to the view's own key handling.
    const bool typed = text.size() == 1 && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F
                       && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool space = typed && text.at(0) == QLatin1Char(' ');
    // A space at the start keeps its usual meaning in the view, such as selecting. Once a search
    // has begun it is part of the text, so "new y" can be typed.
    if (!typed || (space && FSearchBuffer.isEmpty())) {
        QTreeView::keyPressEvent(event);
        return;
    }
    const int code = text.at(0).unicode();
    const QModelIndex current = currentIndex();
    if (!IsEditing() && current.isValid() && code <= 255 && StartsEditByTyping(code)
        && CanEdit(current.siblingAtColumn(0), current.column())) {
        // AllEditTriggers forces the edit, which a typed key could not start otherwise because it
        // is not among the tree's triggers.
        edit(current, QAbstractItemView::AllEditTriggers, nullptr);
        // The edit may still be refused, for instance when a link declines to prepare; the
        // character then goes to the search.
        if (IsEditing()) {
            if (FActiveLink) {
                // The character that opened the editor is passed on to it, or the user's first
                // letter would be lost.
                FActiveLink->ProcessMessage(event);
            } else if (FEditor) {
                QWidget *target = FEditor->focusProxy() ? FEditor->focusProxy() : FEditor.data();
                QCoreApplication::sendEvent(target, event);
            }
            event->accept();
            return;
        }
    }
    // A character that starts no edit goes to the incremental search.
    keyboardSearch(text);
    event->accept();
}

// Returns 0 for a match and anything else for a miss. The result starts at 1, so a handler that
// leaves it alone reports a miss. Without a handler the cell's text must begin with the typed text
// in any case: "ap" finds "Apple".
int TCustomVirtualEditTree::DoIncrementalSearch(const QModelIndex &node, const QString &text)
{
    if (OnIncrementalSearch) {
        int result = 1;
        OnIncrementalSearch(this, node, text, result);
        return result;
    }
    const int column = std::max(0, FocusedColumn());
    return GetText(node, column).startsWith(text, Qt::CaseInsensitive) ? 0 : 1;
}

void TCustomVirtualEditTree::keyboardSearch(const QString &search)
{
    if (FIncrementalSearch == isNone || search.isEmpty() || !model())
        return;
    // Taken before the character is added, so the start is announced once per search and not for
    // each character.
    const bool starting = FSearchBuffer.isEmpty();
    FSearchBuffer += search;
    FSearchTimer.start(std::max(1, FSearchTimeout));
    if (starting)
        Q_EMIT incrementalSearchStateChanged(true);
    // The matcher works on a copy, because a search handler could switch the search off during the
    // walk and so empty the buffer.
    const QString text = FSearchBuffer;
    TreeRowWalker walker(this, [this, &text](const QModelIndex &node) { return DoIncrementalSearch(node, text); });
    // A first character looks from the row after the focused one; a longer
    // text first tries the focused row itself.
    const auto outcome =
        RunSearchWalk(walker, FocusedNode(), FIncrementalSearch, sdForward, FSearchBuffer.size() == 1);
    if (outcome.found) {
        // The focus stays in its column when the row changes; without a focused cell column 0 is
        // used. On a miss the current row stays where it is.
        const int column = std::max(0, FocusedColumn());
        const QModelIndex cell = CellIndex(outcome.hit, column);
        selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(cell);
    }
}

void TCustomVirtualEditTree::endIncrementalSearch()
{
    FSearchTimer.stop();
    // The timer and SetIncrementalSearch both lead here, and the end is reported only if a search
    // had actually begun.
    if (FSearchBuffer.isEmpty())
        return;
    FSearchBuffer.clear();
    Q_EMIT incrementalSearchStateChanged(false);
}

void TCustomVirtualEditTree::DoComboDrawItem(TVirtualEditableColumn *column, QComboBox *control, QPainter *painter,
                                             int index, const QRect &rect, QStyle::State state)
{
    if (OnColumnComboDrawItem)
        OnColumnComboDrawItem(this, column, control, painter, index, rect, state);
}

void TCustomVirtualEditTree::DoComboMeasureItem(TVirtualEditableColumn *column, QComboBox *control, int index,
                                                int &height)
{
    if (OnColumnComboMeasureItem)
        OnColumnComboMeasureItem(this, column, control, index, height);
}

TVirtualEditTree::TVirtualEditTree(QWidget *parent) : TCustomVirtualEditTree(parent) {}

// ---------------------------------------------------------------------------
// TreeRowWalker

TreeRowWalker::TreeRowWalker(QTreeView *view, Matcher matcher)
    : FView(view), FModel(view->model()), FMatcher(std::move(matcher))
{
}

// Counts the children of a row. In isAll mode it first has the model load everything under that
// row; in other modes it counts what is already loaded.
int TreeRowWalker::rows(const QModelIndex &parent, TVTIncrementalSearch mode)
{
    if (!FModel)
        return 0;
    if (mode == isAll) {
        while (FModel->canFetchMore(parent)) {
            const int before = FModel->rowCount(parent);
            FModel->fetchMore(parent);
            // A model may go on promising rows without delivering any at once. Stopping when the
            // count hasn't grown prevents an endless loop.
            if (FModel->rowCount(parent) == before)
                break;
        }
    }
    return FModel->rowCount(parent);
}

bool TreeRowWalker::rowVisible(const QModelIndex &node) const
{
    return !FView->isRowHidden(node.row(), node.parent());
}

// True if neither the row nor any ancestor is hidden and all ancestors are expanded. Rows scrolled
// out of sight still count as visible.
bool TreeRowWalker::isFullyVisible(Node node) const
{
    if (!node.isValid() || !rowVisible(node))
        return false;
    for (QModelIndex parent = node.parent(); parent.isValid(); parent = parent.parent())
        if (!FView->isExpanded(parent) || !rowVisible(parent))
            return false;
    return true;
}

// Hidden top-level rows are passed over in isVisibleOnly mode; in other modes the first row is
// taken even if it is hidden.
TreeRowWalker::Node TreeRowWalker::first(TVTIncrementalSearch mode)
{
    if (!FModel)
        return {};
    const int count = rows(QModelIndex(), mode);
    for (int row = 0; row < count; ++row) {
        const QModelIndex node = FModel->index(row, 0);
        if (mode != isVisibleOnly || rowVisible(node))
            return node;
    }
    return {};
}

// Goes down through the last usable child at each level until a row has none. If A holds B and C,
// and C holds D, the result for A is D. In isVisibleOnly mode a collapsed row ends the descent.
TreeRowWalker::Node TreeRowWalker::lastDescendant(Node node, TVTIncrementalSearch mode)
{
    for (;;) {
        if (mode == isVisibleOnly && !FView->isExpanded(node))
            return node;
        const int count = rows(node, mode);
        QModelIndex child;
        for (int row = count - 1; row >= 0; --row) {
            const QModelIndex candidate = FModel->index(row, 0, node);
            if (mode != isVisibleOnly || rowVisible(candidate)) {
                child = candidate;
                break;
            }
        }
        if (!child.isValid())
            return node;
        node = child;
    }
}

TreeRowWalker::Node TreeRowWalker::last(TVTIncrementalSearch mode)
{
    if (!FModel)
        return {};
    const int count = rows(QModelIndex(), mode);
    for (int row = count - 1; row >= 0; --row) {
        const QModelIndex node = FModel->index(row, 0);
        if (mode != isVisibleOnly || rowVisible(node))
            return lastDescendant(node, mode);
    }
    return {};
}

TreeRowWalker::Node TreeRowWalker::next(Node node, TVTIncrementalSearch mode)
{
    if (!node.isValid())
        return {};
    // The view already knows its shown rows, so it supplies the step; its answer is moved to
    // column 0, the form used for rows.
    if (mode == isVisibleOnly)
        return FView->indexBelow(node).siblingAtColumn(0);
    // Pre-order: the first child, else the next sibling of the row or of
    // the nearest parent that has one.
    if (rows(node, mode) > 0)
        return FModel->index(0, 0, node);
    // With D the last child of C, C the last child of A, and E following A, the climb from D
    // passes C and A and returns E. After the last row it returns an invalid index, and wrapping
    // is left to RunSearchWalk.
    for (QModelIndex at = node; at.isValid(); at = at.parent()) {
        const QModelIndex parent = at.parent();
        // Asking through rows lets isAll load further siblings first, so a row the model hasn't
        // delivered yet is not taken for the end.
        if (at.row() + 1 < rows(parent, mode))
            return FModel->index(at.row() + 1, 0, parent);
    }
    return {};
}

TreeRowWalker::Node TreeRowWalker::previous(Node node, TVTIncrementalSearch mode)
{
    if (!node.isValid())
        return {};
    if (mode == isVisibleOnly)
        return FView->indexAbove(node).siblingAtColumn(0);
    // The reverse of next: the row before E is the deepest last row under A, not A itself. A first
    // child goes back to its parent, and the first top-level row gives an invalid index.
    if (node.row() > 0)
        return lastDescendant(FModel->index(node.row() - 1, 0, node.parent()), mode);
    return node.parent();
}

} // namespace tamzo
