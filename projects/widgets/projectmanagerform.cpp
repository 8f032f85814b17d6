/*
 * Shows the projects as a two-level tree grid and opens the project editor in place under a
 * project's row. The model keeps no copy of the rows: it reads them through Rows() on demand,
 * while the grid turns keys and mouse events into calls on the form. Changes come back through two
 * row callbacks, one rebuilding the view in SyncView and one repainting. FExpandedRow holds the
 * row whose editor is open, and FSyncing keeps the view's own selection changes from being taken
 * for the user's. Column widths are shared out from FProportions when the viewport's width
 * changes. The grid is built before the editor, which lives inside it.
 */
#include "projectmanagerform.h"

#include "connectiondialogs.h"
#include "connectpop.h"
#include "maxiform.h"
#include "ui_maxiform.h"

#include "dialogservice.h"
#include "gridheader.h"
#include "uikit/comboeditlinks.h"
#include "uikit/componentsizestorage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStyleOption>
#include <QStyleOptionHeader>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tamzo::projects {

// Set by the first form constructed and left alone by later ones while that form lives. The
// QPointer turns null by itself when the form is destroyed.
QPointer<TMainProjectManagerForm> MainProjectManagerForm;

namespace {

// Editor rows carry their project row + 1 as internal id; project rows 0.
constexpr quintptr kProjectRowId = 0;

// Entries go by position, so their order must match the pc column constants used as indexes
// throughout.
const char *const kColumnCaptions[ProjectColumnCount] = {"", "Project Name", "Source Connection", "Type",
                                                         "Target Connection", "Last Compared", ""};
const char *const kColumnHints[ProjectColumnCount] = {"", "", "Source Connection", "No action will be taken",
                                                      "Target Connection", "Last Compared",
                                                      "Change the project details"};

// The height of a project's row (the closed expanding link's too).
constexpr int kProjectRowHeight = TExpandButtonEditLink::kClosedRowHeight;

int EditorPanelHeight(bool LargeFonts)
{
    return LargeFonts ? 390 : 314;
}

} // namespace

// ---- Model -----------------------------------------------------------------------------

ProjectGridModel::ProjectGridModel(TMainProjectManagerForm *Form) : QAbstractItemModel(Form), FForm(Form) {}

// The internal id alone tells the two levels apart. The editor place under project row 4 gets id
// 5, and parent() turns 5 back into row 4; id 0 stays free for the project rows themselves.
QModelIndex ProjectGridModel::index(int Row, int Column, const QModelIndex &Parent) const
{
    if (Column < 0 || Column >= ProjectColumnCount || Row < 0)
        return QModelIndex();
    if (!Parent.isValid())
        return Row < FForm->Rows().Count() ? createIndex(Row, Column, kProjectRowId) : QModelIndex();
    // A project row has one child at row 0, and an editor row, whose id is not 0, has none, so the
    // tree ends at two levels.
    if (Parent.internalId() != kProjectRowId || Row != 0)
        return QModelIndex();
    return createIndex(0, Column, quintptr(Parent.row() + 1));
}

QModelIndex ProjectGridModel::parent(const QModelIndex &Child) const
{
    if (!Child.isValid() || Child.internalId() == kProjectRowId)
        return QModelIndex();
    // The parent is given in column 0, the column under which rowCount() reports the child.
    return createIndex(int(Child.internalId() - 1), 0, kProjectRowId);
}

// Each project row reports its one child whether or not the editor is open. Expanding and
// collapsing the row in the view is what shows or hides it.
int ProjectGridModel::rowCount(const QModelIndex &Parent) const
{
    if (!Parent.isValid())
        return FForm->Rows().Count();
    if (Parent.internalId() == kProjectRowId && Parent.column() == 0)
        return 1; // the editor's place
    return 0;
}

int ProjectGridModel::columnCount(const QModelIndex &) const
{
    return ProjectColumnCount;
}

QVariant ProjectGridModel::data(const QModelIndex &Index, int Role) const
{
    // An editor row has row number 0 within its parent, so without the id check it would show the
    // data of the first project.
    if (!Index.isValid() || Index.internalId() != kProjectRowId)
        return QVariant();
    const TTamzoProject *P = FForm->Rows().Record(Index.row());
    if (!P)
        return QVariant();
    const int Column = Index.column();
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // These three columns get their content from the OnGetNonText and OnGetImage handlers set
        // in BuildGrid, not from the model.
        return Column == pcTick || Column == pcType || Column == pcExpand ? QVariant() : CellText(*P, Column);
    case Qt::ToolTipRole: {
        const QFont Font = FForm->VEd->font();
        // CellHint gets a test of whether a text fits its cell. With a column 100 wide the room is
        // 89, so a text measuring 88 fits and one of 89 does not.
        const int Room = FForm->VEd->columnWidth(Column) - 11;
        return CellHint(*P, Column, [&](const QString &Text) {
            return QFontMetrics(Font).horizontalAdvance(Text) < Room;
        });
    }
    case Qt::BackgroundRole: {
        // The style depends on the hot row, the find state and the focused row besides the record,
        // so a change in one of these needs a repaint through RowChanged.
        const RowStyle S = ProjectRowStyle(*P, Index.row(), Index.row() == FForm->HotRow(), FForm->IsFindActive(),
                                           Index.row() == FForm->Rows().Focused());
        return QColor(QRgb(S.Background));
    }
    case Qt::ForegroundRole:
        if (Index.row() == FForm->Rows().Focused())
            return QColor(Qt::darkBlue);
        return QVariant();
    case Qt::FontRole: {
        QFont Font = FForm->VEd->font();
        Font.setItalic(P->Lost);
        return Font;
    }
    case Qt::SizeHintRole:
        return QSize(-1, kProjectRowHeight);
    case Qt::TextAlignmentRole:
        if (Column == pcSource)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    case Qt::DecorationRole:
        if (Column == pcName && P->Changed)
            return QIcon(TMainProjectManagerForm::TypePicture(-2));
        return QVariant();
    default:
        return QVariant();
    }
}

// Only the name of a project row can be edited through the model. The new text goes to the form's
// RenameRow, so the record is not written here.
bool ProjectGridModel::setData(const QModelIndex &Index, const QVariant &Value, int Role)
{
    if (Role != Qt::EditRole || !Index.isValid() || Index.internalId() != kProjectRowId || Index.column() != pcName)
        return false;
    FForm->RenameRow(Index.row(), Value.toString());
    return true;
}

Qt::ItemFlags ProjectGridModel::flags(const QModelIndex &Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    if (Index.internalId() != kProjectRowId)
        // The editor row's expand cell is edited by the expand column's
        // link: its panel is the editor.
        return Index.column() == pcExpand ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::ItemIsEnabled;
    // The other project cells are enabled and selectable but not editable; ticks and buttons work
    // through the columns' OnClick handlers instead.
    Qt::ItemFlags Flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (Index.column() == pcName)
        Flags |= Qt::ItemIsEditable;
    return Flags;
}

QVariant ProjectGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Section < 0 || Section >= ProjectColumnCount)
        return QVariant();
    if (Role == Qt::DisplayRole)
        return QString::fromLatin1(kColumnCaptions[Section]);
    if (Role == Qt::ToolTipRole && *kColumnHints[Section])
        return QString::fromLatin1(kColumnHints[Section]);
    return QVariant();
}

// A negative row stands for all rows, and a row past the end is ignored, so callers may pass a row
// number that has gone.
void ProjectGridModel::RowChanged(int Row)
{
    if (Row < 0) {
        // With no rows the last index would be built from row -1 and be invalid, so nothing is
        // announced.
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ProjectColumnCount - 1));
        return;
    }
    if (Row < rowCount())
        Q_EMIT dataChanged(index(Row, 0), index(Row, ProjectColumnCount - 1));
}

// ---- Grid ------------------------------------------------------------------------------

ProjectGrid::ProjectGrid(TMainProjectManagerForm *Form) : TVirtualEditTree(Form), FForm(Form)
{
    setObjectName(QStringLiteral("VEd"));
}

void ProjectGrid::keyPressEvent(QKeyEvent *Event)
{
    const int Row = FForm->Rows().Focused();
    // The project keys work only on a focused row that is visible, and not while a name is being
    // typed. Otherwise Delete, Space or Home would act on the project instead of the text, so the
    // key goes to the base class.
    const bool Usable = FForm->Rows().Visible(Row) && !FForm->NameEditing();
    // Enter on the number pad carries the keypad modifier. It is masked out so that both Enter
    // keys compare equal to NoModifier or ControlModifier below.
    const Qt::KeyboardModifiers Mods = Event->modifiers() & ~Qt::KeypadModifier;
    if (!Usable) {
        TVirtualEditTree::keyPressEvent(Event);
        return;
    }
    switch (Event->key()) {
    case Qt::Key_Home:
    case Qt::Key_End: {
        // First and last are taken among the visible rows, since the find filter may hide the rows
        // at either end.
        const int Target =
            Event->key() == Qt::Key_Home ? FForm->Rows().FirstVisible() : FForm->Rows().LastVisible();
        setCurrentIndex(FForm->IndexOfRow(Target, pcName));
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with any other modifier, such as Shift, does nothing, and the key is still used up
        // here.
        if (Mods == Qt::NoModifier)
            FForm->RunCurrentProject();
        else if (Mods == Qt::ControlModifier)
            FForm->OpenProjectEditor(Row);
        return;
    case Qt::Key_Delete:
        FForm->AskDeleteCurrentProject();
        return;
    case Qt::Key_Insert:
        if (Mods == Qt::ControlModifier)
            FForm->DuplicateCurrentProject();
        else
            FForm->AddProject(false, true);
        return;
    case Qt::Key_Space:
        FForm->ToggleTick(Row);
        return;
    case Qt::Key_F2:
        FForm->EditName(Row);
        return;
    default:
        TVirtualEditTree::keyPressEvent(Event);
    }
}

void ProjectGrid::mouseMoveEvent(QMouseEvent *Event)
{
    TVirtualEditTree::mouseMoveEvent(Event);
    // Over the editor's row or empty space RowOfIndex gives -1, which clears the tint.
    FForm->SetHotRow(FForm->RowOfIndex(indexAt(Event->position().toPoint())));
}

void ProjectGrid::leaveEvent(QEvent *Event)
{
    TVirtualEditTree::leaveEvent(Event);
    // No mouse move arrives once the pointer is outside, so the tint has to be cleared here.
    FForm->SetHotRow(-1);
}

void ProjectGrid::mouseReleaseEvent(QMouseEvent *Event)
{
    TVirtualEditTree::mouseReleaseEvent(Event);
    // Ctrl with a left click opens the editor, the mouse's counterpart to Ctrl+Enter. The base
    // class has handled the release by then.
    if (Event->button() == Qt::LeftButton && (Event->modifiers() & Qt::ControlModifier)) {
        const int Row = FForm->RowOfIndex(indexAt(Event->position().toPoint()));
        if (FForm->Rows().Visible(Row))
            FForm->OpenProjectEditor(Row);
    }
}

void ProjectGrid::mouseDoubleClickEvent(QMouseEvent *Event)
{
    // The base class is not called, so the view's own double-click handling does not run. A double
    // click on the editor's row or on empty space is dropped.
    const int Row = FForm->RowOfIndex(indexAt(Event->position().toPoint()));
    if (Row < 0 || Event->button() != Qt::LeftButton)
        return;
    FForm->RowDoubleClicked();
}

void ProjectGrid::contextMenuEvent(QContextMenuEvent *Event)
{
    const int Row = FForm->RowOfIndex(indexAt(Event->pos()));
    if (!FForm->Rows().Visible(Row))
        return;
    // The menu's actions work on the focused project, so the row under the mouse is made current
    // before the menu opens.
    setCurrentIndex(FForm->IndexOfRow(Row, pcName));
    FForm->mProj->popup(Event->globalPos());
}

void ProjectGrid::paintEvent(QPaintEvent *Event)
{
    TVirtualEditTree::paintEvent(Event);
    // Called on each paint, so that the form can note the column widths that really reached the
    // screen.
    FForm->GridPainted();
    // Counts visible rows, not all rows: a search that finds nothing shows the text too, worded
    // for the find state.
    if (FForm->Rows().VisibleCount() > 0)
        return;
    QPainter Painter(viewport());
    Painter.setPen(Qt::darkGray);
    Painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, EmptyGridText(FForm->IsFindActive()));
}

void ProjectGrid::drawRow(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    TVirtualEditTree::drawRow(Painter, Option, Index);
    // The editor's row gets no grid lines, as they would run through the place of its panel.
    if (Index.internalId() != 0)
        return;
    const TTamzoProject *P = FForm->Rows().Record(Index.row());
    Painter->save();
    Painter->setPen(QColor(0xC0, 0xC0, 0xC0));
    for (int C = 0; C < ProjectColumnCount; ++C) {
        // The last pixel column inside the cell: a column at 40 that is 100 wide gets its line at
        // x 139.
        const int X = columnViewportPosition(C) + columnWidth(C) - 1;
        Painter->drawLine(X, Option.rect.top(), X, Option.rect.bottom());
    }
    Painter->drawLine(Option.rect.bottomLeft(), Option.rect.bottomRight());
    if (P && P->InError) {
        // Drawn after the grid lines so that the red covers them. A one-pixel outline reaches one
        // pixel beyond the rectangle's width and height, so both are reduced by 1 to keep the
        // frame inside the row.
        Painter->setPen(Qt::red);
        Painter->drawRect(Option.rect.adjusted(0, 0, -1, -1));
    }
    Painter->restore();
}

void ProjectGrid::currentChanged(const QModelIndex &Current, const QModelIndex &Previous)
{
    TVirtualEditTree::currentChanged(Current, Previous);
    // The keyboard, the mouse and setCurrentIndex all pass through here; CurrentRowChanged sorts
    // out which of them mean a change of focus.
    FForm->CurrentRowChanged(FForm->RowOfIndex(Current));
}

void ProjectGrid::resizeEvent(QResizeEvent *Event)
{
    TVirtualEditTree::resizeEvent(Event);
    FForm->GridResized();
}

// ---- Window ----------------------------------------------------------------------------

TMainProjectManagerForm::TMainProjectManagerForm(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("MainProjectManagerForm"));
    setWindowTitle(QStringLiteral("Project Manager"));

    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);

    pMsg = new QFrame(this);
    pMsg->setObjectName(QStringLiteral("pMsg"));
    pMsg->setFixedHeight(30);
    auto *FindLayout = new QHBoxLayout(pMsg);
    FindLayout->setContentsMargins(6, 2, 6, 2);
    FindLayout->addWidget(new QLabel(QStringLiteral("Find:"), pMsg));
    eFind = new QLineEdit(pMsg);
    eFind->setObjectName(QStringLiteral("eFind"));
    FindLayout->addWidget(eFind, 1);
    bGoFind = new QPushButton(QStringLiteral("Find"), pMsg);
    bGoFind->setObjectName(QStringLiteral("bGoFind"));
    bGoFind->setToolTip(QStringLiteral("Search project file for text"));
    bCancel = new QPushButton(QStringLiteral("Cancel"), pMsg);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setToolTip(QStringLiteral("Cancel search"));
    FindLayout->addWidget(bGoFind);
    FindLayout->addWidget(bCancel);
    // The find bar stays hidden until ActivateFind shows it.
    pMsg->hide();
    Layout->addWidget(pMsg);
    connect(bGoFind, &QPushButton::clicked, this, [this] { bGoFindClick(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
    connect(eFind, &QLineEdit::returnPressed, this, [this] { bGoFindClick(); });
    // The filter catches Escape in the find box, which eventFilter treats as the Cancel button.
    eFind->installEventFilter(this);

    // Has to come before the editor is made below: that takes VEd's viewport as its parent and is
    // handed to a link of one of VEd's columns.
    BuildGrid();
    Layout->addWidget(VEd, 1);

    auto *pBase = new QFrame(this);
    pBase->setObjectName(QStringLiteral("pBase"));
    pBase->setFixedHeight(1);
    pBase->setStyleSheet(QStringLiteral("background: #808080;"));
    Layout->addWidget(pBase);

    mProj = new QMenu(this);
    mProj->setObjectName(QStringLiteral("mProj"));
    mProj->addAction(QStringLiteral("Edit Project"), this, [this] { mEditProjectClick(); })
        ->setObjectName(QStringLiteral("mEditProject"));
    mProj->addAction(QStringLiteral("Duplicate Project"), this, [this] { mDupProjectClick(); })
        ->setObjectName(QStringLiteral("mDupProject"));
    mProj->addSeparator();
    mProj->addAction(QStringLiteral("Display Project File"), this, [this] { mDisplayProjectClick(); })
        ->setObjectName(QStringLiteral("mDisplayProject"));

    // Keeps the column widths between runs; StoreColumnWidths writes them and SetStartUpColSizes
    // reads them, both under the key PM.
    csStore = new TComponentSizeStorage(this);
    csStore->SetAppStoragePath(QStringLiteral("Software\\SQL Tamzo V4\\Screens"));
    csStore->SetFormStorageKey(QStringLiteral("ProjectDesk"));

    // The form is both the editor's host and the parent of its drop-down panels, while the editor
    // itself is a child of the grid's viewport.
    FMaxiForm = new TMaxiForm(this, this, VEd->viewport());
    FMaxiForm->hide();
    EditorLink()->SetMergeForm(FMaxiForm);
    // From here on the manager works on this editor. The destructor takes it back with a null
    // before the editor is deleted.
    UseEditor(&FMaxiForm->Editor());
    connect(FMaxiForm, &TMaxiForm::closeRequested, this, [this] { CloseProjectEditor(); });

    // FEvents is read when the password is asked for, not now, so the form uses the object held at
    // that moment.
    AskPassword = [this](int Side) { return ShowPasswordForm(Side, FEvents.get(), this); };
    ChooseProjectFile = [this](const QString &Folder) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Locate SQL Tamzo Project File"), Folder,
                                            QStringLiteral("SQL Tamzo Project (*.stp)"));
    };

    Rows().OnStructureChanged = [this] { SyncView(); };
    Rows().OnRowChanged = [this](int Row) {
        // During SyncView the model is being rebuilt and everything will be shown afresh, so
        // single row changes are skipped.
        if (FSyncing)
            return;
        Model->RowChanged(Row);
        // The grid's current row follows the manager's focus.
        const int Focused = Rows().Focused();
        if (Focused >= 0 && RowOfIndex(VEd->currentIndex()) != Focused) {
            // Without the flag, setting the current index would come back through currentChanged
            // and CurrentRowChanged as if the user had moved.
            FSyncing = true;
            VEd->setCurrentIndex(IndexOfRow(Focused, pcName));
            FSyncing = false;
        }
    };
    if (!MainProjectManagerForm)
        MainProjectManagerForm = this;
}

TMainProjectManagerForm::~TMainProjectManagerForm()
{
    // Both callbacks use the model and the grid, which are deleted below, so no later change of
    // the rows may reach them.
    Rows().OnStructureChanged = nullptr;
    Rows().OnRowChanged = nullptr;
    // The editor, the grid and its model reach back into the manager's
    // records: they go while the manager is still whole.
    UseEditor(nullptr);
    // Deleted by hand, it also leaves its parent's list of children, so the viewport does not
    // delete it a second time.
    delete FMaxiForm;
    FMaxiForm = nullptr;
    // The grid's header sends events while it goes: this form no longer
    // watches them.
    if (VEd) {
        VEd->header()->viewport()->removeEventFilter(this);
        VEd->disconnect(this);
    }
    // The grid goes before the model it reads from.
    delete VEd;
    VEd = nullptr;
    delete Model;
    Model = nullptr;
}

// Sets up the view in three steps: the tree's behaviour, one editable column for each model
// column, then the handlers that draw, click and resize.
void TMainProjectManagerForm::BuildGrid()
{
    // VEd must be assigned before the model is attached, because the model's data() takes its font
    // and column widths from it.
    VEd = new ProjectGrid(this);
    Model = new ProjectGridModel(this);
    VEd->setModel(Model);
    VEd->setRootIsDecorated(false);
    // Without an indent the editor's row starts at the left edge, level with the project rows.
    VEd->setIndentation(0);
    // Stops the user from expanding rows; OpenEditorPanel still does so from code, together with
    // starting the panel's edit.
    VEd->setItemsExpandable(false);
    VEd->setExpandsOnDoubleClick(false);
    // The editor's row is far taller than a project's row, so the view must measure each row by
    // itself.
    VEd->setUniformRowHeights(false);
    VEd->setSelectionBehavior(QAbstractItemView::SelectRows);
    VEd->setSelectionMode(QAbstractItemView::SingleSelection);
    VEd->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // A scroll bar that came and went with the number of rows would change the viewport's width
    // and make the columns be shared out again.
    VEd->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    VEd->setMouseTracking(true); // the row under the mouse is tinted
    // White under the rows, by the palette: a style sheet here would reach
    // the editor's controls in the expand column's panel and paint over
    // their own colours.
    QPalette GridPalette = VEd->palette();
    GridPalette.setColor(QPalette::Base, Qt::white);
    VEd->setPalette(GridPalette);
    QFont Font(QStringLiteral("Tahoma"));
    Font.setPixelSize(12);
    VEd->setFont(Font);
    VEd->header()->setSectionsClickable(true);
    VEd->header()->setSortIndicatorShown(true);
    // FitColumns fills the width itself, and a stretched last section would work against it.
    VEd->header()->setStretchLastSection(false);
    VEd->header()->setFixedHeight(20);

    static const char *const Links[ProjectColumnCount] = {"Check", "Edit", "Combo", "Button",
                                                          "Combo", "Edit", "ExpandButton"};
    static const Qt::Alignment Aligns[ProjectColumnCount] = {Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignRight,
                                                             Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignLeft,
                                                             Qt::AlignHCenter};
    // The columns are added in the model's order, since both are addressed by the same numbers.
    for (int C = 0; C < ProjectColumnCount; ++C) {
        TVirtualEditableColumn *Column = VEd->AddColumn();
        Column->SetEditLinkName(QString::fromLatin1(Links[C]));
        Column->SetAlignment(Aligns[C]);
        // Must agree with the model's flags(), which let the same two columns be edited.
        Column->SetEditable(C == pcName || C == pcExpand);
        Column->SetOwnerGraphic(C == pcType || C == pcExpand);
    }
    SetColumnWidths(ProjCols);
    VEd->header()->setMinimumSectionSize(20);
    // The tick, type and expand columns hold only a box or a picture, so their dividers cannot be
    // dragged.
    for (int C : {int(pcTick), int(pcType), int(pcExpand)})
        VEd->header()->setSectionResizeMode(C, QHeaderView::Fixed);

    VEd->OnGetNonText = [this](TBaseVirtualTree *, const QModelIndex &Node, int Column, const QRect &,
                               QString &Text) {
        // Node.row() is 0 for an editor's row too, so the id is checked before a record is looked
        // up by row.
        if (Node.internalId() != 0)
            return;
        const TTamzoProject *P = Rows().Record(Node.row());
        if (!P)
            return;
        if (Column == pcTick)
            Text = CellText(*P, pcTick);
        else if (Column == pcType || Column == pcExpand)
            Text = QStringLiteral("button");
    };
    VEd->Column(pcType)->OnGetImage = [this](TVirtualEditableColumn *, const QModelIndex &Node, int, QPixmap &Graphic,
                                             bool &Active) {
        if (const TTamzoProject *P = Rows().Record(Node.row()); P && Node.internalId() == 0) {
            Graphic = TypePicture(TypeImageIndex(*P));
            Active = true;
        }
    };
    VEd->Column(pcExpand)->OnGetImage = [](TVirtualEditableColumn *, const QModelIndex &Node, int, QPixmap &Graphic,
                                           bool &Active) {
        if (Node.internalId() == 0) {
            Graphic = ExpandPicture();
            Active = true;
        }
    };
    VEd->Column(pcTick)->OnClick = [this](TBaseVirtualTree *, const QModelIndex &Node, int) {
        ToggleTick(RowOfIndex(Node));
    };
    VEd->Column(pcExpand)->OnClick = [this](TBaseVirtualTree *, const QModelIndex &Node, int) {
        const int Row = RowOfIndex(Node);
        // The button works as a switch: on the open row it closes the editor, on another row it
        // moves the editor there.
        if (Row == FExpandedRow)
            CloseProjectEditor();
        else
            OpenProjectEditor(Row);
    };

    connect(VEd->header(), &QHeaderView::sectionClicked, this, [this](int Section) { HeaderClicked(Section); });
    // A divider dragged (or double-clicked): the column trades width with
    // its neighbours, the columns still fill the grid, and these widths
    // are the proportions from now on.
    VEd->header()->viewport()->installEventFilter(this);
    connect(VEd->header(), &QHeaderView::sectionResized, this, [this](int Column, int, int NewWidth) {
        // Widths set by SetColumnWidths raise this signal as well. Only a resize that began with a
        // press on a divider counts as the user's.
        if (FResizing || !FDragging)
            return;
        // Worked out from the widths at the moment of the press, not the current ones, so the many
        // signals of one drag do not add up their changes.
        const ColumnWidths W = DraggedColumnWidths(FDragStart, Column, NewWidth, ColumnMinimums());
        SetColumnWidths(W);
        FProportions = W;
        // Records that the columns already suit this width, so that GridResized does not share
        // them out again.
        FColumnsWidth = VEd->viewport()->width();
        FFitHeld = false;
    });
    connect(VEd, &TCustomVirtualEditTree::edited, this, [this](const QModelIndex &, int Column) {
        // The one signal serves both kinds of edit: the end of the panel's edit closes the editor,
        // the end of a name edit gives the keys back to the grid.
        if (Column == pcExpand)
            EditorClosed();
        else
            FocusGrid();
    });
}

// Repaints the row that loses the tint and the one that gains it. When either is -1, RowChanged
// announces all rows.
void TMainProjectManagerForm::SetHotRow(int Row)
{
    if (Row == FHotRow)
        return;
    const int Old = FHotRow;
    FHotRow = Row;
    Model->RowChanged(Old);
    Model->RowChanged(Row);
}

// Gives -1 for an invalid index and for the editor's row, so callers can treat both as no project.
int TMainProjectManagerForm::RowOfIndex(const QModelIndex &Index) const
{
    if (!Index.isValid() || Index.internalId() != 0)
        return -1;
    return Index.row();
}

QModelIndex TMainProjectManagerForm::IndexOfRow(int Row, int Column) const
{
    return Row >= 0 ? Model->index(Row, Column) : QModelIndex();
}

void TMainProjectManagerForm::CurrentRowChanged(int Row)
{
    // A row of -1 comes from the editor's row or from no current row; the manager keeps its focus
    // in both cases. The comparison ends the round trip when the manager set the row itself.
    if (FSyncing || Row < 0 || Row == Rows().Focused())
        return;
    FocusChanged(Row);
    // Colours of both the old and the new focused row change, so the whole list is announced.
    Model->RowChanged(-1);
}

void TMainProjectManagerForm::SyncView()
{
    if (FSyncing)
        return;
    FSyncing = true;
    const TTamzoProject *Expanded = Rows().Record(FExpandedRow);
    // The reset cancels the editor's panel edit (the view lets go of its
    // rows); it opens again under the same project's row.
    const QPointer<QWidget> Focused = QApplication::focusWidget();
    Model->Reset();
    // A reset makes the tree forget which rows were hidden, so the filter is applied to each row
    // again.
    for (int Row = 0; Row < Rows().Count(); ++Row)
        VEd->setRowHidden(Row, QModelIndex(), !Rows().Visible(Row));
    FExpandedRow = Expanded ? Rows().RowOf(Expanded) : -1;
    // The old number may now belong to another project; the next mouse move sets the right one.
    FHotRow = -1;
    // A row that the filter hides cannot show the editor, so its number is dropped below.
    if (FExpandedRow >= 0 && Rows().Visible(FExpandedRow)) {
        OpenEditorPanel();
        if (Focused && Focused->isVisible())
            Focused->setFocus();
    } else {
        FExpandedRow = -1;
    }
    // FSyncing is still set here, so this moves only the view's current row and is not reported as
    // a new focus.
    if (Rows().Focused() >= 0)
        VEd->setCurrentIndex(IndexOfRow(Rows().Focused(), pcName));
    VEd->header()->setSortIndicator(SortColumn(), SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    FSyncing = false;
}

// Relies on the ExpandButton link name given to this column in BuildGrid. With another kind of
// link the cast gives null, and the callers use the result as it is.
TExpandButtonEditLink *TMainProjectManagerForm::EditorLink() const
{
    return qobject_cast<TExpandButtonEditLink *>(VEd->Column(pcExpand)->EditLink());
}

// Only the name and the expand column can be edited, so an edit outside the expand column is a
// name edit.
bool TMainProjectManagerForm::NameEditing() const
{
    return VEd->IsEditing() && VEd->EditColumn() != pcExpand;
}

// Needs FExpandedRow to be set to a visible project row. It can be called again while the panel is
// open and then leaves the running edit alone.
void TMainProjectManagerForm::OpenEditorPanel()
{
    const QModelIndex Parent = IndexOfRow(FExpandedRow);
    // Set on each call, because a model reset clears the view's spans and expanded rows.
    VEd->setFirstColumnSpanned(0, Parent, true);
    VEd->expand(Parent);
    const QModelIndex Place = Model->index(0, pcExpand, Parent);
    // The grid's edit node is compared in column 0, so the place is moved to that column first.
    if (VEd->IsEditing() && VEd->EditColumn() == pcExpand && VEd->EditNode() == Place.siblingAtColumn(0))
        return; // open already
    TExpandButtonEditLink *Link = EditorLink();
    Link->SetMergeForm(FMaxiForm);
    Link->SetPanelHeight(EditorPanelHeight(LargeFontsMode));
    VEd->edit(Place);
}

bool TMainProjectManagerForm::EditorLoad(const QString &FileName)
{
    return FMaxiForm->LoadProject(FileName);
}

void TMainProjectManagerForm::ShowEditorPanel(int Row, bool Show)
{
    if (!Show) {
        CloseProjectEditor();
        return;
    }
    // There is one editor for all projects. With it open under row 2, a call for row 5 closes row
    // 2 first, which runs all of EditorClosed for it.
    if (FExpandedRow >= 0 && FExpandedRow != Row)
        CloseProjectEditor();
    if (NameEditing())
        VEd->EndEditNode();
    // Set before OpenEditorPanel, which takes the row from here.
    FExpandedRow = Row;
    const QModelIndex Parent = IndexOfRow(Row);
    // EditorClosed reads the name back from this label by cutting off the prefix, so the two must
    // be changed together.
    if (TTamzoProject *P = Rows().Record(Row))
        FMaxiForm->Controls().lDetail->setText(QStringLiteral("Project Name:  ") + P->ProjectName());
    OpenEditorPanel();
    VEd->scrollTo(Parent);
    // The first control of the source side takes the keys.
    Ui::MaxiForm &U = FMaxiForm->Controls();
    if (U.cbDisable1->isChecked())
        U.cbDisable1->setFocus();
    else if (Editor().State.Source.Page == EditorPage::Snapshot)
        U.glbcSnapshot1->setFocus();
    else
        U.ddeServer1->setFocus();
}

void TMainProjectManagerForm::CloseProjectEditor()
{
    if (FExpandedRow < 0)
        return;
    // Asked before the edit ends, because the focus may leave the editor's controls when the panel
    // goes.
    const bool HadFocus = FMaxiForm->isAncestorOf(QApplication::focusWidget());
    // Ending the panel's edit closes the editor (EditorClosed, through the
    // grid's edited signal).
    if (VEd->IsEditing() && VEd->EditColumn() == pcExpand)
        VEd->EndEditNode();
    // After an edit ended above this finds FExpandedRow at -1 and returns. It does the work when
    // the row was marked open without a running edit.
    EditorClosed();
    // The grid takes the focus only if the editor had it or nothing has it now, so a control
    // elsewhere keeps the keys.
    if (HadFocus || !QApplication::focusWidget())
        FocusGrid();
}

// Reached from the grid's edited signal and from CloseProjectEditor; the check on FExpandedRow
// makes sure that one closing is handled once.
void TMainProjectManagerForm::EditorClosed()
{
    if (FExpandedRow < 0)
        return;
    const int Row = FExpandedRow;
    // Stopped first, so that the timer does not fire for an editor that has closed.
    FMaxiForm->TPMExit().stop();
    // A name still being typed is taken as if OK had been clicked, before the label is read below.
    if (FMaxiForm->Controls().eProjectName->isVisible())
        FMaxiForm->bOkClick();
    // The prefix is 13 characters and two blanks, 15 in all, so "Project Name:  Sales" gives
    // "Sales".
    const QString Name = FMaxiForm->Controls().lDetail->text().mid(15); // after "Project Name:  "
    // Cleared before the calls below, so that one of them coming back here finds no open editor.
    FExpandedRow = -1;
    VEd->collapse(IndexOfRow(Row));
    ProjectEditorClosed(Row, Name);
    VEd->scrollTo(IndexOfRow(Row));
}

void TMainProjectManagerForm::EditName(int Row)
{
    if (!CanEditCell(Row, pcName))
        return;
    // One edit at a time: the editor's panel closes first.
    CloseProjectEditor();
    // Taken only after the editor has closed, since a model reset on the way would leave an
    // earlier index stale.
    const QModelIndex Index = IndexOfRow(Row, pcName);
    VEd->setCurrentIndex(Index);
    VEd->edit(Index);
}

// Gives an empty rectangle when no row is focused.
QRect TMainProjectManagerForm::FocusedCellRect(int Column) const
{
    const QModelIndex Index = IndexOfRow(Rows().Focused(), Column);
    return Index.isValid() ? VEd->CellTextRect(Index.siblingAtColumn(0), Column) : QRect();
}

void TMainProjectManagerForm::FocusGrid()
{
    if (VEd->isVisible())
        VEd->setFocus();
}

void TMainProjectManagerForm::EndEdit()
{
    if (VEd->IsEditing())
        VEd->EndEditNode();
}

// Qt keeps override cursors on a stack: each true adds one and each false removes one, so the
// calls have to come in pairs.
void TMainProjectManagerForm::SetBusyCursor(bool Busy)
{
    if (Busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TMainProjectManagerForm::ShowModeLabel(bool Show)
{
    TProjectManager::ShowModeLabel(Show);
    if (Show)
        FMaxiForm->Controls().lMode->setText(QStringLiteral("Project Active"));
    FMaxiForm->Controls().lMode->setVisible(Show);
}

// FSeenWidths is filled by GridPainted and emptied by SetStartUpColSizes, so it holds only widths
// painted since the last start-up sizing.
void TMainProjectManagerForm::StoreColumnWidths()
{
    // Only widths the user saw: a grid never shown at its settled size
    // leaves the stored ones as they are.
    if (FSeenWidths)
        csStore->SaveGridColWidths(QStringLiteral("PM"), ColumnWidthsText(*FSeenWidths));
}

// Pairs with ClosingCalledOff, which uses the kept row to bring the editor back if the window
// stays open after all.
void TMainProjectManagerForm::HideForClosing()
{
    // The panel's edit ends without closing the editor: FExpandedRow keeps
    // the row it was open under.
    if (VEd->IsEditing() && VEd->EditColumn() == pcExpand)
        VEd->CancelEditNode();
    FMaxiForm->hide();
}

void TMainProjectManagerForm::ClosingCalledOff()
{
    // The editor opens again under its row, with what it held; its row
    // does not stay behind empty.
    if (FExpandedRow < 0)
        return;
    if (Rows().Visible(FExpandedRow)) {
        const QPointer<QWidget> Focused = QApplication::focusWidget();
        OpenEditorPanel();
        if (Focused && Focused->isVisible())
            Focused->setFocus();
    } else {
        const int Row = FExpandedRow;
        // The row was hidden in the meantime, so there is no place for the panel: the number is
        // dropped and the row collapsed.
        FExpandedRow = -1;
        VEd->collapse(IndexOfRow(Row));
    }
}

void TMainProjectManagerForm::ConnectionManagerMade(TConnectionManager &Manager)
{
    UseDatabaseDialogs(Manager);
}

void TMainProjectManagerForm::SetColumnWidths(const ColumnWidths &Widths)
{
    // Holds off the sectionResized handler, which would otherwise take each width set here for a
    // step of a drag while FDragging is set.
    FResizing = true;
    for (int C = 0; C < ProjectColumnCount; ++C)
        VEd->setColumnWidth(C, Widths[std::size_t(C)]);
    FResizing = false;
    ProjCols = Widths;
}

// The least width of each column: fixed for the tick, type and expand columns, the header's need
// for the others, and for Last Compared also the widest text it may hold.
ColumnWidths TMainProjectManagerForm::ColumnMinimums() const
{
    ColumnWidths Minimum{30, 0, 0, 45, 0, 0, 35};
    // The header's own measure of a caption, the sort glyph's room included.
    for (int C : {int(pcName), int(pcSource), int(pcTarget), int(pcLastCompared)})
        Minimum[std::size_t(C)] = VEd->header()->sectionSizeHint(C);
    // The cell's measure of the widest texts Last Compared shows.
    QStyleOptionViewItem Cell;
    Cell.initFrom(VEd);
    Cell.font = VEd->font();
    Cell.fontMetrics = QFontMetrics(Cell.font);
    Cell.features = QStyleOptionViewItem::HasDisplay;
    Cell.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QStringList Texts{QStringLiteral("Never Compared"), QStringLiteral("Active")};
    // Month names differ in width, so all twelve are tried. Day 28 exists in every month, and it
    // and the time 22:58:58 have two digits in each part.
    for (int Month = 1; Month <= 12; ++Month)
        Texts << LocaleDateTime(QDateTime(QDate(2000, Month, 28), QTime(22, 58, 58)));
    for (const QString &Text : std::as_const(Texts)) {
        Cell.text = Text;
        const int Needs = VEd->style()->sizeFromContents(QStyle::CT_ItemViewItem, &Cell, QSize(), VEd).width();
        // The larger need wins: with a caption needing 90 and a date needing 140 the minimum
        // becomes 140.
        Minimum[pcLastCompared] = std::max(Minimum[pcLastCompared], Needs);
    }
    return Minimum;
}

void TMainProjectManagerForm::FitColumns()
{
    const int Available = VEd->viewport()->width();
    // Before the first layout there is no room to share. FColumnsWidth stays as it was, so a later
    // resize to a real width fits the columns.
    if (Available <= 0)
        return;
    bool Held = false;
    // Starts from the stored proportions and not from the present widths, so rounding and minimums
    // from earlier fits do not build up. Held reports whether a column was kept at its minimum.
    const ColumnWidths W = FitColumnWidths(FProportions, Available, ColumnMinimums(), &Held);
    FColumnsWidth = Available;
    FFitHeld = Held;
    SetColumnWidths(W);
}

void TMainProjectManagerForm::GridResized()
{
    // A press on a divider had set this to false.
    AllowColSize = true;
    // Keeps the widths as they were before the fit below may change them.
    for (int C = 0; C < ProjectColumnCount; ++C)
        PastColsW[std::size_t(C)] = VEd->columnWidth(C);
    // Only a change of width shares the columns out again (rows, an
    // editor, a scroll bar change the height alone); the same proportions
    // give the same widths whenever the grid has a width it had before.
    if (VEd->viewport()->width() != FColumnsWidth)
        FitColumns();
}

void TMainProjectManagerForm::GridPainted()
{
    // The widths the user sees fill the grid. Widths seen where every
    // column had its share win over widths seen while one was held at its
    // minimum (a window made very small for a moment).
    if (!VEd->isVisible() || window()->isMinimized() || VEd->viewport()->width() != FColumnsWidth)
        return;
    // Once widths without a held column have been seen, a paint with a held one is not recorded.
    // The first paint is recorded either way, so there is something to store.
    if (FFitHeld && FSeenWidths && !FSeenHeld)
        return;
    ColumnWidths Widths;
    for (int C = 0; C < ProjectColumnCount; ++C)
        Widths[std::size_t(C)] = VEd->columnWidth(C);
    FSeenWidths = Widths;
    FSeenHeld = FFitHeld;
}

void TMainProjectManagerForm::SetStartUpColSizes(bool JustSave)
{
    // The widths are fitted to the grid's room, which the windows' layouts
    // give it only once the manager shows: they are settled first, from
    // the window down. The grid shares out whatever width it gets later in
    // the same proportions.
    QList<QLayout *> Layouts;
    // Walks from the grid up to its window and puts each layout in front of the last, so the list
    // ends up with the outermost first.
    for (QWidget *W = VEd; W; W = W->isWindow() ? nullptr : W->parentWidget())
        if (W->layout())
            Layouts.prepend(W->layout());
    // An outer layout must give its children their size before an inner one can divide it, hence
    // the order from the window down.
    for (QLayout *L : Layouts)
        L->activate();
    ColumnWidths Current;
    for (int C = 0; C < ProjectColumnCount; ++C)
        Current[std::size_t(C)] = VEd->columnWidth(C);
    // Stays empty when only saving or when nothing was stored; the manager then gets no stored
    // widths to go by.
    std::optional<QString> Stored;
    if (!JustSave) {
        const QString Text = csStore->GetGridColWidths(QStringLiteral("PM"));
        if (!Text.isEmpty())
            Stored = Text;
    }
    FProportions = TProjectManager::SetStartUpColSizes(Current, Stored, VEd->viewport()->width(), JustSave);
    // Widths painted before this call belong to the old proportions and must not be stored for the
    // new ones.
    FSeenWidths.reset();
    FSeenHeld = false;
    // No viewport has this width, so if FitColumns finds no room yet, the next resize is sure to
    // fit the columns.
    FColumnsWidth = -1;
    FitColumns();
}

// ---- Find bar and menu --------------------------------------------------------------------

void TMainProjectManagerForm::ActivateFind()
{
    pMsg->show();
    eFind->clear();
    eFind->setFocus();
}

void TMainProjectManagerForm::PaintHeader()
{
    // The shared header look under the captions and the sort glyph.
    PaintSharedHeader(VEd->header());
}

bool TMainProjectManagerForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == VEd->header()->viewport() && Event->type() == QEvent::Paint) {
        PaintHeader();
        // The event stops here, so the header does not paint itself over the shared look.
        return true;
    }
    if (Watched == VEd->header()->viewport() &&
        (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick)) {
        const QPoint At = static_cast<QMouseEvent *>(Event)->position().toPoint();
        // Only a press on a divider starts a drag, and the widths at that moment become its
        // starting point. A double click counts too, because the header then resizes the column by
        // itself. The event still goes on to the header, which does the dragging.
        if (VEd->Header()->DetermineSplitterIndex(At) >= 0) {
            AllowColSize = false;
            FDragging = true;
            for (int C = 0; C < ProjectColumnCount; ++C)
                FDragStart[std::size_t(C)] = VEd->columnWidth(C);
        }
    }
    // From here on a resized section is no longer taken for the user's work.
    if (Watched == VEd->header()->viewport() && Event->type() == QEvent::MouseButtonRelease)
        FDragging = false;
    if (Watched == eFind && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Escape) {
        bCancelClick();
        // Escape is used up here, so it does not go on to close or cancel anything else.
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TMainProjectManagerForm::bGoFindClick()
{
    GoFind(eFind->text());
}

void TMainProjectManagerForm::bCancelClick()
{
    // Hides the bar and ends the filter together, so that no rows stay hidden without a visible
    // way to bring them back.
    pMsg->hide();
    CloseFilter();
}

void TMainProjectManagerForm::mEditProjectClick()
{
    if (Rows().Focused() >= 0)
        OpenProjectEditor(Rows().Focused());
}

void TMainProjectManagerForm::mDisplayProjectClick()
{
    const int Row = Rows().Focused();
    if (Row < 0) {
        ReportError(QStringLiteral("Open Project Error##The currently focused item cannot be opened due to an internal "
                                   "error. This is an unexpected event and may be caused by a corrupt master project "
                                   "list. Backup your ProjectList.xml file and then delete it. It will be "
                                   "automatically recreated."),
                    -15);
        return;
    }
    TTamzoProject *P = Rows().Record(Row);
    // SetCurrentProject runs first in either case, and Lost is read after it, so the test sees the
    // project as that call left it. A project that could not be made current is still shown if it
    // is not lost.
    if (P && (SetCurrentProject(Row, false) || !P->Lost))
        // The desktop's viewer (QDesktopServices) through the dialog seam.
        DialogService::instance().OpenDocument(P->ProjectPath() + P->ProjectFileName());
}

void TMainProjectManagerForm::CloseIt()
{
    // The manager cleans up first, while the connections and the editor still exist; the windows
    // close last.
    CleanUp();
    if (ConnectionManager())
        ConnectionManager()->ShutItDown();
    FMaxiForm->close();
    close();
}

// ---- Pictures ------------------------------------------------------------------------------

QPixmap TMainProjectManagerForm::TypePicture(int ImageIndex)
{
    // Two discs for the sides: filled for a live database, ringed for a
    // snapshot, grey for a side that takes no part; a cross for a lost
    // project; -2 the pencil of a changed project.
    QPixmap Pixmap(16, 16);
    // A new pixmap's content is undefined, so it is cleared before anything is drawn.
    Pixmap.fill(Qt::transparent);
    QPainter P(&Pixmap);
    P.setRenderHint(QPainter::Antialiasing);
    const QColor Live(0x2E, 0x7D, 0x32), Off(0x15, 0x65, 0xC0), None(0xB0, 0xB0, 0xB0);
    // The circle is 6.5 wide and the pen adds 0.75 on each side, which makes 8 pixels: at X 0 it
    // covers 0 to 8 and at X 8 it covers 8 to 16, so two discs just fill the picture.
    auto Disc = [&](int X, const QColor &Colour, bool Ring) {
        P.setPen(QPen(Colour, 1.5));
        P.setBrush(Ring ? QBrush(Qt::white) : QBrush(Colour));
        P.drawEllipse(QRectF(X + 0.75, 4.75, 6.5, 6.5));
    };
    switch (ImageIndex) {
    case -2:
        P.setPen(QPen(QColor(0xC6, 0x28, 0x28), 2));
        P.drawLine(4, 12, 12, 4);
        break;
    case 0: // both live
        Disc(0, Live, false), Disc(8, Live, false);
        break;
    case 1: // nothing
        Disc(0, None, true), Disc(8, None, true);
        break;
    case 2: // source only
        Disc(0, Live, false), Disc(8, None, true);
        break;
    case 3: // target only
        Disc(0, None, true), Disc(8, Live, false);
        break;
    case 6: // a snapshot source, or both disabled
        Disc(0, Off, true), Disc(8, Live, false);
        break;
    // Also catches any index without a case of its own, which therefore shows the cross.
    default: // lost, or a snapshot target
        P.setPen(QPen(QColor(0xC6, 0x28, 0x28), 2));
        P.drawLine(4, 4, 12, 12);
        P.drawLine(12, 4, 4, 12);
        break;
    }
    return Pixmap;
}

QPixmap TMainProjectManagerForm::ExpandPicture()
{
    QPixmap Pixmap(16, 16);
    Pixmap.fill(Qt::transparent);
    QPainter P(&Pixmap);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0x45, 0x5A, 0x64));
    // A triangle pointing down: its flat side runs from x 4 to 12 at y 6, its tip is at 8, 11.
    const QPointF Arrow[3] = {QPointF(4, 6), QPointF(12, 6), QPointF(8, 11)};
    P.drawPolygon(Arrow, 3);
    return Pixmap;
}

} // namespace tamzo::projects
