#pragma once
// The editable tree: a tree view whose columns each name an in-place
// editor from the edit-link registry, and whose cells can show, instead of
// text, a check-box picture or a picture of the window's that reacts to
// clicks.
//
// Windows feed the tree through their own QAbstractItemModel (display text
// by DisplayRole, the edited text written back by setData with EditRole,
// node images by DecorationRole, editability by Qt::ItemIsEditable). A
// "node" is the column-0 index of a row; a column is its model column
// index. The tree's columns (TVirtualEditableColumn) are made by AddColumn,
// one per model column from the left; a tree without any uses its header's
// editor for every cell.
//
// Which cells show pictures is decided per cell by OnGetNonText and per
// column by the editor name: "Check" draws one of four check-box pictures
// (the cell's text after it unless the column is centred), a name with
// "Button" asks the column's OnGetImage for a picture, "Edit" and "Combo"
// paint the text, any other name paints nothing.
//
// Clicks: the cell under a left press is recorded; at the release the
// column's OnClick is raised once for that cell, wherever the button goes
// up; while a click handler runs the tree takes no mouse input.
//
// Typing: a printable character whose code StartsEditByTyping allows starts
// an edit of the focused cell and goes to the editor; any other character
// (or one whose edit does not start) goes to the incremental search when
// IncrementalSearch is not isNone: rows are matched by OnIncrementalSearch
// (0 = match) or else by the focused column's text beginning with what was
// typed; the typed text is forgotten SearchTimeout ms after the last key.
//
// Main thread only.

#include "uikit/edittreelogic.h"
#include "uikit/kittypes.h"

#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <functional>

class QComboBox;
class QPainter;

namespace tamzo {

class TComboEditLink;
class TCustomEditLink;
class TCustomVirtualEditTree;
class TEditTreeDelegate;
using TBaseVirtualTree = TCustomVirtualEditTree;

// A click being reported, and the press recorded for it.
struct TClickInfo
{
    QPersistentModelIndex Node;
    int Column = -1;
    QPoint Point;     // viewport coordinates
    bool Clicking = false;
};

class TVirtualEditableColumn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Editable READ Editable WRITE SetEditable)
    Q_PROPERTY(QString EditLinkName READ EditLinkName WRITE SetEditLinkName)
    Q_PROPERTY(bool OwnerGraphic READ OwnerGraphic WRITE SetOwnerGraphic)
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
public:
    using TVTColClick = std::function<void(TBaseVirtualTree *sender, const QModelIndex &node, int column)>;
    // The handler may replace the picture and sets `active` to draw it.
    using TVTGetImageEvent = std::function<void(TVirtualEditableColumn *sender, const QModelIndex &node,
                                                int column, QPixmap &graphic, bool &active)>;

    TVirtualEditableColumn(TCustomVirtualEditTree *tree, int index);
    ~TVirtualEditableColumn() override;

    TCustomVirtualEditTree *Tree() const { return FTree; }
    int Index() const { return FIndex; }

    bool Editable() const { return FEditable; }
    void SetEditable(bool value) { FEditable = value; }
    // The registry name of the link's class, or empty without a link.
    // Writing frees the link and makes one of the named class (any case)
    // with the column as owner; an unknown name leaves none.
    QString EditLinkName() const;
    void SetEditLinkName(const QString &name);
    TCustomEditLink *EditLink() const { return FLink; }
    // True: the picture belongs to the window, which supplies it in
    // OnGetImage; the column keeps no placeholder of its own.
    bool OwnerGraphic() const { return FOwnerGraphic; }
    void SetOwnerGraphic(bool value) { FOwnerGraphic = value; }
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment value);
    // An image of the tree's Images drawn in every check cell (-1: none).
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);

    TVTColClick OnClick;
    TVTGetImageEvent OnGetImage;

    // The column's answer to editing the node: Editable.
    virtual bool CanEdit(const QModelIndex &node);
    // The link that edits the node, or nullptr for the tree's plain editor.
    virtual TCustomEditLink *CreateEditor(const QModelIndex &node);

    // From another editable column: alignment, image index, Editable and
    // the editor name (a fresh link of that class with its defaults).
    void Assign(const TVirtualEditableColumn &source);

    // The picture drawn in the column's cells, and where it was last drawn
    // (x in viewport coordinates, y from the row's top).
    QPixmap Graphic() const { return FGraphic; }
    void SetGraphic(const QPixmap &graphic) { FGraphic = graphic; }
    QPoint GraphicTopLeft() const { return FGraphicTopLeft; }
    void SetGraphicTopLeft(const QPoint &p) { FGraphicTopLeft = p; }

    // Item drawing of the owner-draw combo styles, passed to the tree.
    virtual void ComboDrawItem(TComboEditLink *sender, QComboBox *control, QPainter *painter, int index,
                               const QRect &rect, QStyle::State state);
    virtual void ComboMeasureItem(TComboEditLink *sender, QComboBox *control, int index, int &height);

private:
    TCustomVirtualEditTree *FTree;
    int FIndex;
    bool FEditable = true;
    QPointer<TCustomEditLink> FLink;
    bool FOwnerGraphic = false;
    Qt::Alignment FAlignment = Qt::AlignLeft;
    int FImageIndex = -1;
    QPixmap FGraphic;
    QPoint FGraphicTopLeft;
};

// The tree's header, with the editor of a tree that has no columns.
class TVTEditHeader : public QHeaderView
{
    Q_OBJECT
    Q_PROPERTY(QString EditLinkName READ EditLinkName WRITE SetEditLinkName)
public:
    explicit TVTEditHeader(QWidget *parent = nullptr);
    ~TVTEditHeader() override;

    QString EditLinkName() const;
    void SetEditLinkName(const QString &name);
    TCustomEditLink *EditLink() const { return FLink; }
    virtual TCustomEditLink *CreateEditor(const QModelIndex &node);
    // The logical column whose right divider lies under the point (header
    // coordinates), or -1.
    virtual int DetermineSplitterIndex(const QPoint &p) const;

private:
    QPointer<TCustomEditLink> FLink;
};

class TCustomVirtualEditTree : public QTreeView
{
    Q_OBJECT
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(bool GridExtensions READ GridExtensions WRITE SetGridExtensions)
    Q_PROPERTY(tamzo::TVTIncrementalSearch IncrementalSearch READ IncrementalSearch WRITE SetIncrementalSearch)
    Q_PROPERTY(int SearchTimeout READ SearchTimeout WRITE SetSearchTimeout)
public:
    // CellText empty: the cell is ordinary text; anything else makes it a
    // picture cell. CellRect is always empty.
    using TVSTGetNonTextEvent = std::function<void(TBaseVirtualTree *sender, const QModelIndex &node,
                                                   int column, const QRect &cellRect, QString &cellText)>;
    using TComboDrawItemEvent =
        std::function<void(TCustomVirtualEditTree *sender, TVirtualEditableColumn *column, QComboBox *control,
                           QPainter *painter, int index, const QRect &rect, QStyle::State state)>;
    using TComboMeasureItemEvent = std::function<void(TCustomVirtualEditTree *sender, TVirtualEditableColumn *column,
                                                      QComboBox *control, int index, int &height)>;
    // Result 0 when the node matches the typed text.
    using TVTIncrementalSearchEvent = std::function<void(TBaseVirtualTree *sender, const QModelIndex &node,
                                                         const QString &searchText, int &result)>;
    // A link of the window's own for the cell, or nullptr for the column's.
    using TVTCreateEditorEvent =
        std::function<TCustomEditLink *(TBaseVirtualTree *sender, const QModelIndex &node, int column)>;

    explicit TCustomVirtualEditTree(QWidget *parent = nullptr);
    ~TCustomVirtualEditTree() override;

    // Columns.
    TVirtualEditableColumn *AddColumn();
    int ColumnCount() const { return int(FColumns.size()); }
    TVirtualEditableColumn *Column(int index) const;
    void ClearColumns();
    TVTEditHeader *Header() const { return FHeader; }

    // Space in pixels between a cell's edge and a check picture.
    int Margin() const { return FMargin; }
    void SetMargin(int value);
    // True: editors keep the rectangle they are handed.
    bool GridExtensions() const { return FGridExtensions; }
    void SetGridExtensions(bool value) { FGridExtensions = value; }
    TVTIncrementalSearch IncrementalSearch() const { return FIncrementalSearch; }
    void SetIncrementalSearch(TVTIncrementalSearch value);
    int SearchTimeout() const { return FSearchTimeout; }
    void SetSearchTimeout(int ms) { FSearchTimeout = ms; }
    // What has been typed for the incremental search.
    QString SearchBuffer() const { return FSearchBuffer; }

    // Grid lines drawn over every row: horizontal ones along each row's
    // bottom edge, vertical ones along each shown column's right edge, in
    // GridLineColor (silver unless set). None unless set.
    Qt::Orientations GridLines() const { return FGridLines; }
    void SetGridLines(Qt::Orientations value);
    QColor GridLineColor() const { return FGridLineColor; }
    void SetGridLineColor(const QColor &value);
    // True: a selected row whose cells carry a background of their own
    // (BackgroundRole) keeps it, with a frame in the highlight colour
    // round the row instead of the highlight's fill. False unless set.
    bool ShadedSelection() const { return FShadedSelection; }
    void SetShadedSelection(bool value);

    // Images a check column's ImageIndex picks from.
    QList<QIcon> Images() const { return FImages; }
    void SetImages(const QList<QIcon> &images);

    TVSTGetNonTextEvent OnGetNonText;
    TComboDrawItemEvent OnColumnComboDrawItem;
    TComboMeasureItemEvent OnColumnComboMeasureItem;
    TVTIncrementalSearchEvent OnIncrementalSearch;
    TVTCreateEditorEvent OnCreateEditor;

    // Nodes and cells.
    QModelIndex FocusedNode() const;
    int FocusedColumn() const;
    QModelIndex CellIndex(const QModelIndex &node, int column) const;
    QString GetText(const QModelIndex &node, int column) const;
    // Writes the cell through the model (setData, EditRole).
    void SetText(const QModelIndex &node, int column, const QString &text);
    // The cell (viewport coordinates), and its text part.
    QRect CellRect(const QModelIndex &node, int column) const;
    QRect CellTextRect(const QModelIndex &node, int column) const;
    // The right edge of a column (viewport coordinates).
    int ColumnRight(int column) const;
    // A row's own height (0: the style's), kept for the life of the row.
    int NodeHeight(const QModelIndex &node) const;
    void SetNodeHeight(const QModelIndex &node, int height);
    bool IsMultiline(const QModelIndex &node) const;
    void SetMultiline(const QModelIndex &node, bool multiline);

    // Editing.
    virtual bool CanEdit(const QModelIndex &node, int column);
    bool IsEditing() const;
    // The link of the running edit (nullptr with the plain editor).
    TCustomEditLink *EditLinkInUse() const { return FActiveLink; }
    QModelIndex EditNode() const;
    int EditColumn() const { return FEditColumn; }
    // Ends the running edit (the editor writes its text), or cancels it.
    bool EndEditNode();
    bool CancelEditNode();

    // Clicks.
    bool ClickedNode(const QPoint &p, TClickInfo &info, bool imageOnly);
    TClickInfo NodeClicked;
    TClickInfo ActualClick;
    bool DoingClick = false;
    QPoint LastHitPoint;

    virtual void DoComboDrawItem(TVirtualEditableColumn *column, QComboBox *control, QPainter *painter,
                                 int index, const QRect &rect, QStyle::State state);
    virtual void DoComboMeasureItem(TVirtualEditableColumn *column, QComboBox *control, int index,
                                    int &height);

    void keyboardSearch(const QString &search) override;

Q_SIGNALS:
    // An edit ended (the cell written when its text changed), or was cancelled.
    void edited(const QModelIndex &node, int column);
    void editCancelled(const QModelIndex &node, int column);
    // The incremental search started (true) or ended (false).
    void incrementalSearchStateChanged(bool active);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget *editor) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The incremental search's match of one row.
    virtual int DoIncrementalSearch(const QModelIndex &node, const QString &text);

private:
    friend class TEditTreeDelegate;
    void endIncrementalSearch();
    void finishEdit(bool cancelled,
                    QAbstractItemDelegate::EndEditHint hint = QAbstractItemDelegate::NoHint);
    void resetGraphicPositions();

    TVTEditHeader *FHeader;
    TEditTreeDelegate *FDelegate;
    QList<TVirtualEditableColumn *> FColumns;
    int FMargin = 4;
    bool FGridExtensions = false;
    TVTIncrementalSearch FIncrementalSearch = isNone;
    int FSearchTimeout = 1000;
    QString FSearchBuffer;
    QTimer FSearchTimer;
    QList<QIcon> FImages;
    Qt::Orientations FGridLines;
    bool FShadedSelection = false;
    QColor FGridLineColor = QColor(0xC0, 0xC0, 0xC0);
    QHash<QPersistentModelIndex, int> FNodeHeights;
    QSet<QPersistentModelIndex> FMultiline;

    // The running edit.
    QPointer<TCustomEditLink> FActiveLink;
    QPointer<QWidget> FEditor;
    QPersistentModelIndex FEditNode;
    int FEditColumn = -1;
    // The view has already let go of the running edit's control (its rows
    // went away): ending the edit does not hand it back.
    bool FEditorReleased = false;
};

// The form-ready editable tree.
class TVirtualEditTree : public TCustomVirtualEditTree
{
    Q_OBJECT
public:
    explicit TVirtualEditTree(QWidget *parent = nullptr);
};

// The rows of a tree as the find and the incremental search walk them (see
// searchwalk.h): column-0 indexes in pre-order.
class TreeRowWalker
{
public:
    using Node = QModelIndex;
    using Matcher = std::function<int(const QModelIndex &)>;

    TreeRowWalker(QTreeView *view, Matcher matcher);
    Node first(TVTIncrementalSearch mode);
    Node last(TVTIncrementalSearch mode);
    Node next(Node node, TVTIncrementalSearch mode);
    Node previous(Node node, TVTIncrementalSearch mode);
    bool isInitialized(Node node) const { return node.isValid(); }
    bool isFullyVisible(Node node) const;
    int search(Node node) { return FMatcher(node); }

private:
    int rows(const QModelIndex &parent, TVTIncrementalSearch mode);
    bool rowVisible(const QModelIndex &node) const;
    Node lastDescendant(Node node, TVTIncrementalSearch mode);

    QTreeView *FView;
    QAbstractItemModel *FModel;
    Matcher FMatcher;
};

} // namespace tamzo
