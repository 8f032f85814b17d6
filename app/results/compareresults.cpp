/*
 * Fills one of two grids with the differences of two databases or the objects of a single one, and
 * keeps filters, menus and detail views in step. Showing results empties the model, creates the
 * displays, lets one fill the row list, then hands that list to the model, filters it and docks
 * the window. A selection reaches its detail view through a short timer, and CurrentNode remembers
 * the row already shown. Filters hide rows and share the loading flag against re-entry; long
 * searches let events run and watch CancelFilter. Row actions write to the engine's objects
 * through RowAction.
 */
#include "compareresults.h"
#include "gridcopy.h"

#include "resultunits.h"

#include "dataquery.h"
#include "filtermgr.h"
#include "gridheader.h"
#include "imgmgr.h"
#include "mainwindow.h"
#include "scriptmgr.h"
#include "shellforms.h"
#include "tablecompare.h"
#include "ui_mainwindow.h"

#include "catalogue/catalogue.h"
#include "dialogservice.h"
#include "eventhelpers.h"
#include "idisplay.h"
#include "iload.h"
#include "ioptions.h"
#include "tamzoconstants.h"
#include "texthelpers.h"
#include "versionchoice.h"

#include "com/classes.h"
#include "displaycore/idisplaycore.h"
#include "shared/ishared.h"
#include "uikit/editlinks.h"
#include "uikit/generalrescomps.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace tamzo::results {

namespace {

// Guarded pointers turn null by themselves when Qt destroys the widget, so a window freed by its
// own close leaves nothing dangling here. Routines that use either pointer have to test it first,
// and again after anything that may have let events run.
QPointer<TfCompareResults> fCompareResults;
QPointer<TfCompare> fMainWindow;
// The re-entry guards of the filter wrappers.
bool FilterRunning = false;
// Separate from the window's own loading flag: these stop the module-level wrappers before they
// switch off painting. ShowCompareResults resets all three, so a fresh comparison starts with the
// wrappers enabled.
bool TypeFilterRunning = false;
bool SearchFilterRunning = false;
// The main window's "Case sensitive" choice, for a window made later.
bool CaseSensitiveMatching = false;

// Milliseconds the selection must rest before its details are opened; StartFocusTimer restarts the
// count with each request.
constexpr int kFocusPause = 100;
// Positions in the comparison grid's column list. Header clicks, the owner glyph and the Update
// check all test these numbers, so a change in the order that resultColumns returns has to be
// matched here.
constexpr int kOwnerColumn = 2;
constexpr int kUpdateColumn = 4;
// Picture index of the owner glyph in the 16 pixel image list while no owner filter is on.
constexpr int kOwnerGlyph = 72;
// Width in pixels of the strip at the left of the Owner header that holds the glyph. HeaderClick
// uses the same width as its hit area, so drawing and clicking agree only while both read this
// constant.
constexpr int kOwnerGlyphWidth = 16;

// Both families are closed, the three views of a comparison and the three of a single database,
// because the same window switches between the two modes and a view of the other mode may still be
// open.
void closeDetailViews()
{
    CloseTableCompare();
    CloseDefinitionCompare();
    CloseDiagramCompare();
    CloseTableDef();
    CloseDefinition();
    CloseDiagramDef();
}

// The form's window made once, docked into the structure panel.
TfCompareResults *ensureForm(QWidget *Host)
{
    // An existing window is reused, also when the mode changes, so the Show routines must set or
    // clear every field they depend on. The case choice is copied only into a new window; later
    // changes reach an existing one through SetCaseSensitive.
    if (!fCompareResults) {
        fCompareResults = new TfCompareResults(Host);
        fCompareResults->CaseSensitive = CaseSensitiveMatching;
    }
    return fCompareResults;
}

// Puts the window into the host's layout, at most once however often results are shown again. The
// final show is needed because QWidget::setParent hides a widget that gets a new parent.
void dock(TfCompareResults *Form, QWidget *Host)
{
    if (Host) {
        if (Form->parentWidget() != Host)
            Form->setParent(Host);
        if (Host->layout() && Host->layout()->indexOf(Form) < 0)
            Host->layout()->addWidget(Form);
    }
    Form->show();
}

// The filter panel's buttons and the main window's four status buttons
// from the options' view filters.
void updateFilterButtons(IOptions *Options)
{
    // Does nothing without a filter manager, options or view filters, so the buttons then keep
    // their previous state.
    if (!filters::fFilterMgr || !Options)
        return;
    const auto view = Options->ViewFilters();
    if (!view)
        return;
    filters::fFilterMgr->UpdateActions(filters::FilterMode::fmMain, view.get());
    const struct
    {
        QAction *action;
        bool shown;
        const char *button;
    } statuses[] = {{filters::fFilterMgr->afIdentical(), bool(view->ViewIdentical()), "bIdentical"},
                    {filters::fFilterMgr->afMissing(), bool(view->ViewMissing()), "bMissing"},
                    {filters::fFilterMgr->afAdditional(), bool(view->ViewAdditional()), "bAdditional"},
                    {filters::fFilterMgr->afDifferent(), bool(view->ViewDifferent()), "bDifferent"}};
    for (const auto &status : statuses) {
        // The sense is reversed: a checked action means the status is hidden. With ViewIdentical
        // true, the identical action is unchecked, and the main window's button then copies that
        // state.
        if (status.action)
            status.action->setChecked(!status.shown);
        if (fMainWindow)
            if (auto *button = qobject_cast<QToolButton *>(fMainWindow->Control(QLatin1String(status.button))))
                button->setChecked(status.action && status.action->isChecked());
    }
}

void showFilterText()
{
    if (fMainWindow)
        fMainWindow->ShowFilterText();
}

} // namespace

// ---- The grid --------------------------------------------------------------------

TResultTree::TResultTree(QWidget *Parent) : TSearchTree(Parent)
{
    // Rows 22 pixels high (the style sheet names the class the style
    // knows, a namespaced one would never match).
    setStyleSheet(QStringLiteral("QTreeView::item { height: 22px; }"));
}

// The base class paints the rows first and has finished with the viewport before the second
// painter is opened, since Qt allows only one active painter on a device. The callback therefore
// draws on top of the finished rows.
void TResultTree::paintEvent(QPaintEvent *Event)
{
    TSearchTree::paintEvent(Event);
    if (AfterPaint) {
        QPainter painter(viewport());
        AfterPaint(painter);
    }
}

// ---- The window ----------------------------------------------------------------------

TfCompareResults::TfCompareResults(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("fCompareResults"));
    // A plain close() also destroys the window. fCompareResults turns null then, and the
    // destructor does the releasing that CloseCompareResults would otherwise have done.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kResultsFormColor);
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Grids and models must both exist before setUpGrid runs, because it fetches them through Grid
    // and Model and connects their signals to each other.
    gridCompare = new TResultTree(this);
    gridCompare->setObjectName(QStringLiteral("gridCompare"));
    gridStructure = new TResultTree(this);
    gridStructure->setObjectName(QStringLiteral("gridStructure"));
    compareModel = new DisplayListModel(ResultGrid::Compare, this);
    structureModel = new DisplayListModel(ResultGrid::Structure, this);
    layout->addWidget(gridCompare);
    layout->addWidget(gridStructure);

    pSearch = new QFrame(this);
    pSearch->setObjectName(QStringLiteral("pSearch"));
    pSearch->setFixedHeight(18);
    auto *searchLayout = new QHBoxLayout(pSearch);
    searchLayout->setContentsMargins(4, 0, 4, 0);
    lSearch = new QLabel(pSearch);
    lSearch->setObjectName(QStringLiteral("lSearch"));
    searchLayout->addWidget(lSearch);
    layout->addWidget(pSearch);
    pSearch->hide();

    setUpGrid(ResultGrid::Compare);
    setUpGrid(ResultGrid::Structure);
    buildPopup();
    // Has to follow setUpGrid, which gives both grids extended selection. The single-database grid
    // allows one row only, as it has no bulk actions.
    gridStructure->setSelectionMode(QAbstractItemView::SingleSelection);
    // Hidden explicitly, so that VisibleGrid and the focus handlers, which test isHidden, take the
    // comparison grid as the one in use until ShowStructureResults swaps them.
    gridStructure->hide();
}

TfCompareResults::~TfCompareResults()
{
    // The close: both grids emptied, the list and displays released; no
    // detail view is asked for any more.
    try {
        // The models are disconnected first because emptying them resets them, and setUpGrid ties
        // modelReset to the focus handler, which would start the focus timer of a window that is
        // being destroyed.
        for (DisplayListModel *model : {compareModel, structureModel})
            disconnect(model, nullptr, this, nullptr);
        // The models let go of the shared row list before it is cleared and released, so neither
        // can read rows that are already gone.
        compareModel->SetList(nullptr);
        structureModel->SetList(nullptr);
        if (grid)
            grid->Clear();
        grid = nullptr;
        Display = nullptr;
        CompareDisplay = nullptr;
    } catch (...) {
        // Closing never disturbs the user.
    }
}

// Applies the common set-up to one grid and wires its signals and callbacks. The lambdas capture
// Which, so both grids share the same handlers and these decide by that value which model and tree
// to use.
void TfCompareResults::setUpGrid(ResultGrid Which)
{
    TResultTree *tree = Grid(Which);
    DisplayListModel *model = Model(Which);
    // The model goes in before anything else: the selection model connected further down belongs
    // to it, and the header has no sections to size until a model supplies columns.
    tree->setModel(model);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setItemsExpandable(false);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setIconSize(QSize(16, 16));
    // Without mouse tracking Qt sends move events only while a button is held, and the hot row of
    // the comparison grid would not follow the mouse.
    tree->setMouseTracking(Which == ResultGrid::Compare);
    QPalette palette = tree->palette();
    palette.setColor(QPalette::HighlightedText, kSelectedTextColor);
    palette.setColor(QPalette::Highlight, QColor(0xCC, 0xE4, 0xF7));
    tree->setPalette(palette);
    tree->SetIncrementalSearch(isVisibleOnly);
    tree->SearchOptions()->SetSearch(isVisibleOnly);
    // A line under every row, in both grids.
    tree->SetGridLines(Qt::Horizontal);
    EnableGridCopy(tree, StructureGridCopyFormats(), DisplayListModel::ItemRole);

    QHeaderView *header = tree->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(Which == ResultGrid::Compare ? false : true);
    const auto columns = resultColumns(Which);
    for (size_t c = 0; c < columns.size(); ++c) {
        // A column without a width of its own gets 48 pixels. In the comparison grid that matters
        // little for column 5, which is set to stretch below and takes whatever space the others
        // leave.
        if (columns[c].Width > 0)
            header->resizeSection(int(c), columns[c].Width);
        else
            header->resizeSection(int(c), 48);
    }
    if (Which == ResultGrid::Compare) {
        header->setMinimumSectionSize(16);
        header->setSectionResizeMode(5, QHeaderView::Stretch);
    }
    // Filters sit on the viewports because Qt delivers mouse, paint and tooltip events of a scroll
    // area there. Key presses go to the tree itself, hence the third filter.
    header->viewport()->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
    tree->installEventFilter(this);
    // sectionClicked tells the section but not where in it the click fell, so the offset comes
    // from m_headerPressX, which eventFilter stored at the mouse press.
    connect(header, &QHeaderView::sectionClicked, this,
            [this, Which](int Section) { HeaderClick(Which, Section, m_headerPressX); });
    // The tree hands over a row and the typed text and reads the verdict from Result: 0 for a
    // match, -1 for none.
    tree->OnIncrementalSearch = [this, Which](TBaseVirtualTree *, const QModelIndex &Node, const QString &Text,
                                              int &Result) { Result = IncrementalSearch(Which, Node.row(), Text); };
    tree->OnSearch = [this, Which](TBaseVirtualTree *, const QModelIndex &Node, const QString &Text, int &Result) {
        Result = KitSearch(Which, Node.row(), Text);
    };
    // The index passed on is only informative. The handlers ignore it, start the timer, and the
    // row is looked up from the selection when the timer fires.
    const auto focusChanged = [this, Which, tree] {
        const QModelIndex node = tree->selectionModel()->currentIndex();
        if (Which == ResultGrid::Compare)
            gridCompareFocusChanged(node);
        else
            gridStructureFocusChanged(node);
    };
    // The detail views follow the first selected row: every change of the
    // selection asks for them, and so does a refilled list, whose reset
    // clears the selection without a word.
    connect(tree->selectionModel(), &QItemSelectionModel::currentRowChanged, this, focusChanged);
    connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, focusChanged);
    connect(model, &QAbstractItemModel::modelReset, this, focusChanged);
    connect(tree, &TCustomVirtualEditTree::incrementalSearchStateChanged, this,
            [this, Which](bool Active) { searchStateChange(Which, Active); });
    // Runs at the end of each paint, but draws only when no row is visible. Exceptions are caught
    // and reported here because they must not travel through Qt's event delivery.
    tree->AfterPaint = [this, Which, tree](QPainter &Painter) {
        try {
            const QString text = EmptyListText(Which);
            if (text.isEmpty())
                return;
            const QRect client = tree->viewport()->rect();
            const int width = tree->fontMetrics().horizontalAdvance(text);
            Painter.setPen(tree->palette().color(QPalette::Text));
            // Centres the text by its measured width: a 400 pixel wide tree and a 100 pixel text
            // start the text 150 pixels in. The point given to drawText is the baseline, so the
            // text stands just above the middle.
            Painter.drawText(QPoint(client.left() + (tree->width() - width) / 2,
                                    client.top() + client.height() / 2),
                             text);
        } catch (const std::exception &e) {
            report(QStringLiteral("Error in ") + QLatin1String(Which == ResultGrid::Compare ? "gridCompare" : "gridStructure") +
                       QStringLiteral("AfterPaint: "),
                   e);
        }
    };
}

TResultTree *TfCompareResults::Grid(ResultGrid Which) const
{
    return Which == ResultGrid::Compare ? gridCompare : gridStructure;
}

DisplayListModel *TfCompareResults::Model(ResultGrid Which) const
{
    return Which == ResultGrid::Compare ? compareModel : structureModel;
}

// Tests isHidden, the grid's own state, and not isVisible, which is also false while a parent is
// hidden. The grid in use is thus found even when the panel around it is not on screen. Null when
// both are hidden.
TResultTree *TfCompareResults::VisibleGrid() const
{
    if (!gridCompare->isHidden())
        return gridCompare;
    if (!gridStructure->isHidden())
        return gridStructure;
    return nullptr;
}

void TfCompareResults::report(const QString &Text, const std::exception &Error) const
{
    StoreErrorDetails(Events.get(), Text + QString::fromUtf8(Error.what()), 0);
}

// Hidden rows stay in the model, so the model's row count is no measure of what the user sees.
// This walks all rows, and since EmptyListText calls it, it also runs with each repaint of the
// grid.
int TfCompareResults::VisibleRowCount(ResultGrid Which) const
{
    const TResultTree *tree = Grid(Which);
    const int rows = Model(Which)->rowCount();
    int visible = 0;
    for (int r = 0; r < rows; ++r)
        if (!tree->isRowHidden(r, QModelIndex()))
            ++visible;
    return visible;
}

// ---- Headers and sorting ---------------------------------------------------------------

void TfCompareResults::HeaderClick(ResultGrid Which, int Column, int X)
{
    const QString name = QLatin1String(Which == ResultGrid::Compare ? "gridCompare" : "gridStructure");
    try {
        DisplayListModel *model = Model(Which);
        // X is the press position counted from the left edge of the section, so offsets 0 to 15 in
        // the Owner column open the owner filter and anything further right sorts by owner.
        if (Which == ResultGrid::Compare && Column == kOwnerColumn && X >= 0 && X < kOwnerGlyphWidth) {
            // The owner glyph: the owner filter popup at the column.
            QHeaderView *header = gridCompare->header();
            const int left = header->sectionViewportPosition(kOwnerColumn);
            QRect rect(left, 0, header->sectionSize(kOwnerColumn), gridCompare->height());
            rect.moveTop(gridCompare->viewport()->mapToGlobal(QPoint(0, 0)).y());
            try {
                ShowOwnerFilter(distinctOwners(model->List()), CurrentOwnerFilter, rect);
            } catch (...) {
                // The popup's own failure is not the user's concern.
            }
            return;
        }
        Qt::SortOrder order = Qt::AscendingOrder;
        // A second click on the column already sorted turns the direction round; a different
        // column starts ascending. The indicator is switched on only here, so an unsorted list
        // shows no arrow.
        if (model->SortColumn() == Column)
            order = model->SortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        model->Sort(Column, order);
        Grid(Which)->header()->setSortIndicatorShown(true);
        Grid(Which)->header()->setSortIndicator(Column, order);
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in ") + name + QStringLiteral("HeaderClick: "), e);
    }
}

// ---- Hints ---------------------------------------------------------------------------------

QString TfCompareResults::CellHint(ResultGrid Which, int Row, int Column) const
{
    // The column is checked before the model is asked, so a position outside the column list
    // simply has no hint.
    const auto columns = resultColumns(Which);
    if (Column < 0 || size_t(Column) >= columns.size())
        return QString();
    DisplayListModel *model = Model(Which);
    const QString hint = model->data(model->index(Row, Column), DisplayListModel::HintRole).toString();
    if (columns[size_t(Column)].Hint != HintRule::WhenCut)
        return hint;
    const TResultTree *tree = Grid(Which);
    const int cell = tree->header()->sectionSize(Column);
    // A hint of the WhenCut kind appears only if the text does not fit. Eleven pixels are taken
    // off for the cell's margins: in a 100 pixel column a text 88 pixels wide gets no hint, one of
    // 89 pixels does.
    if (tree->fontMetrics().horizontalAdvance(hint) < cell - 11)
        return QString();
    return hint;
}

QString TfCompareResults::EmptyListText(ResultGrid Which) const
{
    // An empty string tells the painting callback to draw nothing. The wording depends on whether
    // the main window's search box is active; without a main window the filters are named as the
    // cause.
    if (VisibleRowCount(Which) > 0)
        return QString();
    bool searching = false;
    if (fMainWindow)
        searching = fMainWindow->ui->eFind->Active();
    return searching ? QStringLiteral("No objects match your filter criteria")
                     : QStringLiteral("The filters have hidden all objects");
}

// ---- Searching ---------------------------------------------------------------------------

void TfCompareResults::searchStateChange(ResultGrid Which, bool Active)
{
    // Shows the strip under the grid with the text typed so far while the keyboard search is
    // active, and takes it away when the search ends.
    try {
        if (Active) {
            lSearch->setText(QStringLiteral("Searching for: ") + Grid(Which)->SearchBuffer());
            pSearch->show();
        } else {
            pSearch->hide();
        }
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in ") + QLatin1String(Which == ResultGrid::Compare ? "gridCompare" : "gridStructure") +
                   QStringLiteral("StateChange: "),
               e);
    }
}

// Matches the start of the name and ignores case whatever the search options say: typing "ord"
// finds "Orders" but not "WorkOrders". A row that cannot be read counts as no match, so the search
// moves on.
int TfCompareResults::IncrementalSearch(ResultGrid Which, int Row, const QString &Text)
{
    try {
        lSearch->setText(QStringLiteral("Searching for: ") + Text);
        const QString name = Model(Which)->Text(Row, "Name").toLower();
        return name.startsWith(Text.toLower()) ? 0 : -1;
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in ") + QLatin1String(Which == ResultGrid::Compare ? "gridCompare" : "gridStructure") +
                   QStringLiteral("IncrementalSearch: "),
               e);
        return -1;
    }
}

// Follows the tree's search options, unlike the search while typing. Whole word means the complete
// name: "order" matches "Orders" as a part, but not with WholeWord set. Both sides are lower-cased
// unless MatchCase is on.
int TfCompareResults::KitSearch(ResultGrid Which, int Row, const QString &Text)
{
    try {
        lSearch->setText(QStringLiteral("Searching for: ") + Text);
        const TSearchOptions *options = Grid(Which)->SearchOptions();
        QString name = Model(Which)->Text(Row, "Name");
        QString text = Text;
        if (!options->MatchCase()) {
            name = name.toLower();
            text = text.toLower();
        }
        const bool match = options->WholeWord() ? name == text : name.contains(text);
        return match ? 0 : -1;
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in ") + QLatin1String(Which == ResultGrid::Compare ? "gridCompare" : "gridStructure") +
                   QStringLiteral("Search: "),
               e);
        return -1;
    }
}

void TfCompareResults::GotoObject(int ObjectType, const QPoint &Pt, int Mode)
{
    // The same flag guards the filters, so a jump asked for while rows are being hidden is
    // dropped; it would otherwise pick a row whose visibility is still changing.
    if (loading)
        return;
    const QScopedValueRollback<bool> guard(loading, true);
    try {
        TResultTree *tree = VisibleGrid();
        if (!tree)
            return;
        // The cast holds because setUpGrid gives both grids a DisplayListModel and nothing here
        // replaces it.
        DisplayListModel *model = static_cast<DisplayListModel *>(tree->model());
        const int rows = model->rowCount();
        for (int r = 0; r < rows; ++r) {
            if (tree->isRowHidden(r, QModelIndex()))
                continue;
            // A row whose kind cannot be read is passed over, so one bad row does not end the
            // search for the others.
            int kind = -1;
            try {
                kind = model->Integer(r, "ObjectType");
            } catch (...) {
                continue;
            }
            if (kind != ObjectType)
                continue;
            const QModelIndex node = model->index(r, 0);
            // The old selection is cleared first so that exactly one row is selected afterwards;
            // the popup menu and the bulk actions treat two or more selected rows differently.
            tree->selectionModel()->clearSelection();
            tree->selectionModel()->setCurrentIndex(node, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            tree->scrollTo(node, QAbstractItemView::PositionAtCenter);
            // Mode 0 also asks for the details directly. In the other modes the change of the
            // selection alone starts the timer.
            if (Mode == 0)
                GridFocusChange(node);
            return;
        }
        // Reached only when no visible row has the kind. Hidden rows were skipped in the walk, so
        // the message points to the filters.
        PopUpMsg(pInfo, Pt, 6500, QStringLiteral("Object not found"),
                 QStringLiteral("The object type is hidden by a filter/search."));
    } catch (const std::exception &e) {
        report(QStringLiteral("Error Applying Comparison Result Filters: "), e);
    }
}

// ---- Filters ---------------------------------------------------------------------------------
// Rows are hidden, never removed: the kind and status filters decide every
// row, the owner filter hides more of the shown ones, a search filter more
// again. Clearing removes only the search filter.

namespace {

// Picture indexes for the Owner header: one while the owner filter is on, one set when the filters
// are cleared.
constexpr int kOwnerFilterOn = 73;
constexpr int kOwnerCleared = 56;

// The kinds of the view filters, by kind number.
using ViewFlag = com::WordBool (IViewFilters::*)();
// Pairs each kind with the view filter that decides it. A kind missing from this table never gets
// into the shown set, so ApplyFilter and ApplyTypeFilter would hide its rows; a new object kind
// needs a line here.
const std::pair<int, ViewFlag> kKindFilters[] = {
    {otTable, &IViewFilters::ViewTables},
    {otView, &IViewFilters::ViewViews},
    {otSP, &IViewFilters::ViewProcedures},
    {otTrigger, &IViewFilters::ViewTriggers},
    {otFunction, &IViewFilters::ViewFunctions},
    {otDefault, &IViewFilters::ViewDefaults},
    {otRule, &IViewFilters::ViewRules},
    {otUDT, &IViewFilters::ViewUDTs},
    {otUser, &IViewFilters::ViewUsers},
    {otRole, &IViewFilters::ViewRoles},
    {otDB, &IViewFilters::ViewDatabaseProperties},
    {otCatalog, &IViewFilters::ViewCatalogs},
    {otDiagram, &IViewFilters::ViewDiagrams},
    {otSynonym, &IViewFilters::ViewSynonyms},
    {otDDLTrigger, &IViewFilters::ViewDDLTriggers},
    {otAssembly, &IViewFilters::ViewAssemblies},
    {otXMLSchemaCollection, &IViewFilters::ViewXMLSchemaCollections},
    {otMessageType, &IViewFilters::ViewMessageTypes},
    {otContract, &IViewFilters::ViewContracts},
    {otQueue, &IViewFilters::ViewQueues},
    {otService, &IViewFilters::ViewServices},
    {otRoute, &IViewFilters::ViewRoutes},
    {otRemoteServiceBinding, &IViewFilters::ViewRemoteServiceBindings},
    {otSchema, &IViewFilters::ViewSchemas},
    {otPartitionFunction, &IViewFilters::ViewPartitionFunctions},
    {otPartitionScheme, &IViewFilters::ViewPartitionSchemes},
    {otCertificate, &IViewFilters::ViewCertificates},
    {otAsymmetricKey, &IViewFilters::ViewAsymmetricKeys},
    {otSymmetricKey, &IViewFilters::ViewSymmetricKeys},
    {otEventNotification, &IViewFilters::ViewEventNotifications},
    {otStoplist, &IViewFilters::ViewStoplists},
    {otPlanGuide, &IViewFilters::ViewPlanGuides},
    {otBrokerPriority, &IViewFilters::ViewBrokerPriorities},
};

// The kinds (and statuses) the view filters show, as whole numbers, and
// whether any of them is hidden.
struct ShownSets
{
    // Plain numbers, since the rows give kind and status as integers and are compared with these
    // sets directly.
    QSet<int> Kinds, Statuses;
    bool AnyHidden = false;
};

// Reads each view filter once, so the row walk needs only set lookups. Without options or view
// filters everything listed counts as shown and AnyHidden stays false.
ShownSets shownSets(IOptions *Options, bool WithStatuses)
{
    ShownSets sets;
    const auto view = Options ? Options->ViewFilters() : com::ComPtr<IViewFilters>();
    for (const auto &[kind, flag] : kKindFilters) {
        if (!view || bool((view.get()->*flag)()))
            sets.Kinds.insert(kind);
        else
            sets.AnyHidden = true;
    }
    // A single database has no difference status, so its caller stops here and Statuses stays
    // empty; it must not be tested then.
    if (!WithStatuses)
        return sets;
    // Objects that differ only in column order go with the identical ones and have no filter of
    // their own.
    const std::pair<QList<int>, ViewFlag> statuses[] = {
        {{osSame, osColOrderDiffers}, &IViewFilters::ViewIdentical},
        {{osAdded}, &IViewFilters::ViewAdditional},
        {{osDeleted}, &IViewFilters::ViewMissing},
        {{osModified}, &IViewFilters::ViewDifferent},
    };
    for (const auto &[codes, flag] : statuses) {
        if (!view || bool((view.get()->*flag)()))
            for (int code : codes)
                sets.Statuses.insert(code);
        else
            sets.AnyHidden = true;
    }
    return sets;
}

// Gives rows without an owner a name, so the owner filter can list and hide them like any other
// owner.
QString rowOwner(DisplayListModel *Model, int Row)
{
    const QString owner = Model->Text(Row, "Owner");
    return owner.isEmpty() ? QStringLiteral("(Empty)") : owner;
}

} // namespace

// Called after a filter has hidden rows. It selects the first row still shown and brings the
// detail area back, or, with nothing left, clears the current row and has the main window hide its
// panels.
void TfCompareResults::focusFirstVisible(TResultTree *Tree)
{
    auto *model = static_cast<DisplayListModel *>(Tree->model());
    const int rows = model->rowCount();
    int first = 0;
    while (first < rows && Tree->isRowHidden(first, QModelIndex()))
        ++first;
    // A row selected earlier may be hidden now; Qt keeps such a row selected, and FirstSelected
    // would still return it.
    Tree->selectionModel()->clearSelection();
    if (first < rows) {
        const QModelIndex node = model->index(first, 0);
        Tree->selectionModel()->setCurrentIndex(node, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The row may be the one selected before the filter: asked for in
        // any case, its details follow unless they show it already.
        GridFocusChange(node);
        if (pDetails)
            pDetails->setVisible(true);
        if (fMainWindow)
            fMainWindow->ShowPanels();
    } else {
        // NoUpdate removes the current row without selecting anything. CurrentNode is cleared too,
        // so the next focus opens its details even if it lands on the same row number as before.
        Tree->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        CurrentNode = QPersistentModelIndex();
        GridFocusChange(QModelIndex());
        if (fMainWindow)
            fMainWindow->HidePanels(true);
    }
    Tree->viewport()->update();
}

void TfCompareResults::buildPopup()
{
    popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("popup"));
    // Adds one named entry. The menu is the connection's context, so the handler ends with the
    // menu. A negative image number means no icon.
    const auto item = [](QMenu *Menu, const char *Name, const char *Caption, int Image, auto Click) {
        QAction *action = Menu->addAction(QString::fromUtf8(Caption));
        action->setObjectName(QLatin1String(Name));
        if (Image >= 0)
            action->setIcon(QIcon(ImgMgr()->PNGList16()->Picture(Image)));
        QObject::connect(action, &QAction::triggered, Menu, Click);
        return action;
    };
    const auto separator = [this](const char *Name) {
        QAction *action = popup->addSeparator();
        action->setObjectName(QLatin1String(Name));
        return action;
    };
    // The captions given here are placeholders: gridCompareGetPopupMenu replaces them with the
    // database names each time it prepares the menu. The handlers are module routines that find
    // the window themselves, so they need no captured pointer.
    mDeleteRight = item(popup, "mDeleteRight", "Delete From ", 38, [] { StructureDeleteRightClick(); });
    mAddLeft = item(popup, "mAddLeft", "Add To ", 37, [] { StructureAddLeftClick(); });
    mDeleteLeft = item(popup, "mDeleteLeft", "Delete From ", 38, [] { StructureDeleteLeftClick(); });
    mAddRight = item(popup, "mAddRight", "Add To ", 37, [] { StructureAddRightClick(); });
    mModifyRight = item(popup, "mModifyRight", "Modify ", 41, [] { StructureModifyRightClick(); });
    mModifyLeft = item(popup, "mModifyLeft", "Modify ", 40, [] { StructureModifyLeftClick(); });
    mIgnore = item(popup, "mIgnore", "Ignore", 39, [] { StructureIgnoreClick(); });
    N2 = separator("N2");
    mMakeBEqualA = item(popup, "mMakeBEqualA", "Make Database B The Same As Database A", 41,
                        [] { StructureMakeBEqualAClick(); });
    mMakeAEqualB = item(popup, "mMakeAEqualB", "Make Database A The Same As Database B", 40,
                        [] { StructureMakeAEqualBClick(); });
    mIgnoreAll = item(popup, "mIgnoreAll", "Ignore All", 39, [] { StructureIgnoreAllClick(); });
    N3 = separator("N3");
    QMenu *view = popup->addMenu(QIcon(ImgMgr()->PNGList16()->Picture(48)), QStringLiteral("View Data"));
    mDataView = view->menuAction();
    mDataView->setObjectName(QStringLiteral("mDataView"));
    QMenu *dataA = view->addMenu(QStringLiteral("Data A"));
    mDataA = dataA->menuAction();
    mDataA->setObjectName(QStringLiteral("mDataA"));
    // Passing this as the sender selects the comparison grid as the source. The entries further
    // down for a single database call the handlers that read the other grid.
    mReturnAllA = item(dataA, "mReturnAllA", "Return All Rows", -1, [this] { mReturnAllAClick(this); });
    mReturnTopA = item(dataA, "mReturnTopA", "Return Top...", -1, [this] { mReturnTopAClick(this); });
    QMenu *dataB = view->addMenu(QStringLiteral("Data B"));
    mDataB = dataB->menuAction();
    mDataB->setObjectName(QStringLiteral("mDataB"));
    mReturnAllRowsB = item(dataB, "mReturnAllRowsB", "Return All Rows", -1, [this] { mReturnAllRowsBClick(); });
    mReturnTopB = item(dataB, "mReturnTopB", "Return Top...", -1, [this] { mReturnTopBClick(); });
    mReturnAll = item(view, "mReturnAll", "Return All Rows", -1, [this] { mReturnAllClick(); });
    mReturnTop = item(view, "mReturnTop", "Return Top...", -1, [this] { mReturnTopClick(); });
    // The selected rows to the clipboard, from the grid shown (Ctrl+C).
    separator("N4");
    mCopy = item(popup, "mCopy", "&Copy", -1, [this] {
        // Triggers the copy action that belongs to the grid in use, found by its object name, so
        // the menu entry and the grid's own copy command do the same thing.
        if (TResultTree *tree = VisibleGrid())
            if (QAction *copy = tree->findChild<QAction *>(QStringLiteral("mCopyRows")))
                copy->trigger();
    });
    mCopy->setShortcut(QKeySequence::Copy);
    mCopy->setShortcutVisibleInContextMenu(true);

    for (TResultTree *tree : {gridCompare, gridStructure}) {
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint &Pt) {
            const QModelIndex node = tree->indexAt(Pt);
            // The row may be invalid when the click falls below the last one; the menu routines
            // then fall back to the first selected row and return null if there is none.
            QMenu *menu = tree == gridCompare ? gridCompareGetPopupMenu(tree, node)
                                              : gridStructureGetPopupMenu(tree, node);
            if (menu)
                menu->popup(tree->viewport()->mapToGlobal(Pt));
        });
    }
}

// Makes a right-click act on the row under the mouse. A row that is already selected is left
// alone, so opening the menu on a multiple selection keeps it; any other row becomes the only
// selected one.
void TfCompareResults::takeRow(TResultTree *Tree, const QModelIndex &Node)
{
    if (Tree->selectionModel()->isRowSelected(Node.row(), QModelIndex()))
        return;
    Tree->selectionModel()->clearSelection();
    Tree->selectionModel()->setCurrentIndex(Node.siblingAtColumn(0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (Tree == gridCompare)
        gridCompareFocusChanged(Node);
    else
        gridStructureFocusChanged(Node);
}

namespace {

// Data can be viewed only on a side that exists and is not marked offline.
bool isLive(ISchema *Side)
{
    return Side && !Side->Offline();
}

QString sideName(ISchema *Side)
{
    return Side ? Side->DisplayName() : QString();
}

// The main window's view-data controls (none without a main window).
struct ViewDataControls
{
    QToolButton *bView = nullptr;
    QAction *mLeftViewData = nullptr;
    QAction *mRightViewData = nullptr;
};

ViewDataControls viewDataControls()
{
    ViewDataControls controls;
    if (!fMainWindow)
        return controls;
    controls.bView = fMainWindow->ui->bView;
    // The two entries are looked up by object name. If the button has no menu or an entry is
    // missing, its pointer stays null, which the routines below accept.
    if (QMenu *menu = controls.bView->menu()) {
        for (QAction *action : menu->actions()) {
            if (action->objectName() == QLatin1String("mLeftViewData"))
                controls.mLeftViewData = action;
            else if (action->objectName() == QLatin1String("mRightViewData"))
                controls.mRightViewData = action;
        }
    }
    return controls;
}

// Captions both items, hides them and disables the button.
void resetViewData(const ViewDataControls &Controls, ISchema *SchemaA, ISchema *SchemaB)
{
    // Brings the controls to a known state, both entries hidden and the button disabled, before
    // the row is examined. Early returns in the menu routines therefore leave nothing enabled for
    // the previous row.
    if (Controls.mLeftViewData) {
        if (SchemaA)
            Controls.mLeftViewData->setText(SchemaA->DisplayName());
        Controls.mLeftViewData->setVisible(false);
    }
    if (Controls.mRightViewData) {
        if (SchemaB)
            Controls.mRightViewData->setText(SchemaB->DisplayName());
        Controls.mRightViewData->setVisible(false);
    }
    if (Controls.bView)
        Controls.bView->setEnabled(false);
}

void showItem(QAction *Action, bool Visible)
{
    // Can only show, never hide. It relies on resetViewData having hidden the entry beforehand.
    if (Action && Visible)
        Action->setVisible(true);
}

} // namespace

// Prepares the menu for one row and also sets the main window's view-data controls.
// ChangeStructureCompareFocus calls it without a sender just for that second effect; the selection
// is then left alone and no menu appears.
QMenu *TfCompareResults::gridCompareGetPopupMenu(QObject *Sender, const QModelIndex &Node)
{
    if (!grid)
        return nullptr;
    const QModelIndex node = Node.isValid() ? Node : FirstSelected(gridCompare);
    if (!node.isValid())
        return nullptr;
    try {
        const int row = node.row();
        const auto item = compareModel->Item(row).query<ICompareItem>();
        if (Sender)
            takeRow(gridCompare, node);
        // Tells ChangeStructureCompareFocus that the controls are already set, so it does not
        // prepare the menu a second time. That routine clears the flag when it is done.
        PopUpMenuActive = true;
        const QString nameA = sideName(SchemaA.get());
        const QString nameB = sideName(SchemaB.get());
        mMakeAEqualB->setText(QStringLiteral("Make ") + nameA + QStringLiteral(" The Same As ") + nameB);
        mMakeBEqualA->setText(QStringLiteral("Make ") + nameB + QStringLiteral(" The Same As ") + nameA);
        mMakeAEqualB->setVisible(true);
        mMakeBEqualA->setVisible(true);
        mIgnoreAll->setVisible(true);
        N3->setVisible(false);
        mDataView->setVisible(false);
        const QList<QAction *> actions{mAddLeft, mDeleteRight, mAddRight, mModifyLeft, mDeleteLeft, mModifyRight,
                                       mIgnore, N2};
        for (QAction *action : actions)
            action->setVisible(false);
        // With two or more rows selected only the bulk entries made visible above remain, as the
        // single actions apply to one row.
        if (gridCompare->selectionModel()->selectedRows().size() >= 2)
            return popup;

        mAddLeft->setText(QStringLiteral("Create on ") + nameA);
        mDeleteRight->setText(QStringLiteral("Drop from ") + nameB);
        mDeleteLeft->setText(QStringLiteral("Drop from ") + nameA);
        mAddRight->setText(QStringLiteral("Create on ") + nameB);
        mModifyLeft->setText(QStringLiteral("Update on ") + nameA);
        mModifyRight->setText(QStringLiteral("Update on ") + nameB);
        for (QAction *action : {mDataA, mDataB, mReturnAll, mReturnTop})
            action->setVisible(false);
        mDataA->setText(nameA);
        mDataB->setText(nameB);
        const ViewDataControls controls = viewDataControls();
        resetViewData(controls, SchemaA.get(), SchemaB.get());
        if (!item)
            return popup;

        bool dataA = false, dataB = false;
        // Only the lower seven bits choose the case, so a status of 0x83 is treated like 0x03.
        switch (item->Status() & 0x7F) {
        case osAdded:
            // An added object exists on side B only, so it can be created on A or dropped from B,
            // and only B has data to show. The deleted case below is the mirror image.
            for (QAction *action : {mAddLeft, mDeleteRight, mIgnore, N2})
                action->setVisible(true);
            dataB = true;
            break;
        case osDeleted:
            for (QAction *action : {mAddRight, mDeleteLeft, mIgnore, N2})
                action->setVisible(true);
            dataA = true;
            break;
        case osModified:
            for (QAction *action : {mModifyLeft, mModifyRight, mIgnore, N2})
                action->setVisible(true);
            dataA = dataB = true;
            break;
        case osSame:
        case osColOrderDiffers:
            dataA = dataB = true;
            break;
        default:
            // A status not listed above gets no single actions and no data entries, only the bulk
            // ones.
            return popup;
        }
        const int kind = item->ObjectType();
        // Only tables and views hold rows to look at; other kinds end here with the view-data
        // button disabled.
        if (kind != otTable && kind != otView)
            return popup;
        N3->setVisible(true);
        // A side offers its data only when the object exists there and its database can be
        // queried. An added table in a live B and a live A gives Data B alone.
        const bool liveA = dataA && isLive(SchemaA.get());
        const bool liveB = dataB && isLive(SchemaB.get());
        mDataView->setVisible(liveA || liveB);
        mDataA->setVisible(liveA);
        mDataB->setVisible(liveB);
        showItem(controls.mLeftViewData, liveA);
        showItem(controls.mRightViewData, liveB);
        if (controls.bView)
            controls.bView->setEnabled(liveA || liveB);
        return popup;
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in gridCompareGetPopupMenu: "), e);
        return nullptr;
    }
}

// The counterpart for a single database. The compare entries and the bulk actions are hidden
// without exception, and a table or view of a live database gets just the two entries for its
// data.
QMenu *TfCompareResults::gridStructureGetPopupMenu(QObject *Sender, const QModelIndex &Node)
{
    const QModelIndex node = Node.isValid() ? Node : FirstSelected(gridStructure);
    if (!node.isValid())
        return nullptr;
    try {
        if (Sender)
            takeRow(gridStructure, node);
        for (QAction *action : {mAddLeft, mDeleteRight, mAddRight, mModifyLeft, mDeleteLeft, mModifyRight, mIgnore, N2,
                                mMakeAEqualB, mMakeBEqualA, mIgnoreAll, N3, mDataView, mDataA, mDataB, mReturnAll,
                                mReturnTop})
            action->setVisible(false);
        const ViewDataControls controls = viewDataControls();
        resetViewData(controls, SchemaA.get(), SchemaB.get());
        const int kind = structureModel->Integer(node.row(), "ObjectType");
        if (kind != otTable && kind != otView)
            return popup;
        // Side A is asked first. ShowStructureResults stores its one database there and clears
        // side B.
        QAction *side = nullptr;
        if (isLive(SchemaA.get()))
            side = controls.mLeftViewData;
        else if (isLive(SchemaB.get()))
            side = controls.mRightViewData;
        else
            return popup;
        showItem(side, true);
        for (QAction *action : {mDataView, mReturnAll, mReturnTop})
            action->setVisible(true);
        if (controls.bView)
            controls.bView->setEnabled(true);
        return popup;
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in gridStructureGetPopupMenu: "), e);
        return nullptr;
    }
}

// Looks up the first selected pair's object on one side, B when Right is true. Returns false for
// no selection, a row without a pair, an object missing on that side or an exception; Owner and
// Name are meant for use only after true.
bool TfCompareResults::compareSideObject(bool Right, QString &Owner, QString &Name) const
{
    try {
        const QModelIndex node = FirstSelected(gridCompare);
        if (!node.isValid())
            return false;
        const auto item = compareModel->Item(node.row()).query<ICompareItem>();
        const auto compare = item ? item->CompareObject().query<IBaseCompare>() : nullptr;
        const auto object = compare ? (Right ? compare->RightItem() : compare->LeftItem()).query<IBaseObject>() : nullptr;
        if (!object)
            return false;
        Owner = object->Owner();
        Name = object->Name();
        return true;
    } catch (...) {
        return false;
    }
}

// Reads the names from the row's texts, as a single-database row has no pair to go through.
bool TfCompareResults::structureObject(QString &Owner, QString &Name) const
{
    try {
        const QModelIndex node = FirstSelected(gridStructure);
        if (!node.isValid())
            return false;
        Owner = structureModel->Text(node.row(), "Owner");
        Name = structureModel->Text(node.row(), "Name");
        return true;
    } catch (...) {
        return false;
    }
}

// Top 50 gives "SELECT TOP 50 * FROM " followed by the quoted owner, a dot and the quoted name;
// zero or less leaves the limit out. Both names go through QuoteName, so keep any new name part on
// the same path.
QString DataQueryText(const QString &Owner, const QString &Name, int Top)
{
    return (Top > 0 ? QStringLiteral("SELECT TOP %1 * FROM ").arg(Top) : QStringLiteral("SELECT * FROM ")) +
           QuoteName(Owner) + QLatin1Char('.') + QuoteName(Name);
}

void TfCompareResults::viewData(ISchema *Side, const QString &Owner, const QString &Name, bool Top)
{
    com::ComPtr<ILoad> load;
    // A missing side or a failure to get its loader ends the request quietly, before the user is
    // asked for anything.
    try {
        if (!Side)
            return;
        load = Side->Loader().query<ILoad>();
    } catch (...) {
        return;
    }
    int rows = 0;
    if (Top) {
        // A hook takes the place of the dialog when one is set. Zero or less means no number was
        // chosen, and no query is opened; without this test it would run without a limit.
        rows = resultUnitHooks().RecordNumber ? resultUnitHooks().RecordNumber()
                                              : dialogs::ShowRecordNumber(fMainWindow, Events.get());
        if (rows <= 0)
            return;
    }
    const QString query = DataQueryText(Owner, Name, rows);
    if (resultUnitHooks().DataQuery)
        resultUnitHooks().DataQuery(load.get(), query);
    else
        dialogs::ShowDataQuery(fMainWindow, Events.get(), Options.get(), load.get(), query);
}

void TfCompareResults::mReturnAllAClick(QObject *Sender)
{
    // The sender only tells the two modes apart: without one the request belongs to the
    // single-database grid and is passed on to its handler.
    if (!Sender)
        return mReturnAllClick();
    QString owner, name;
    if (compareSideObject(false, owner, name))
        viewData(SchemaA.get(), owner, name, false);
}

void TfCompareResults::mReturnTopAClick(QObject *Sender)
{
    if (!Sender)
        return mReturnTopClick();
    QString owner, name;
    if (compareSideObject(false, owner, name))
        viewData(SchemaA.get(), owner, name, true);
}

void TfCompareResults::mReturnAllRowsBClick()
{
    QString owner, name;
    if (compareSideObject(true, owner, name))
        viewData(SchemaB.get(), owner, name, false);
}

void TfCompareResults::mReturnTopBClick()
{
    QString owner, name;
    if (compareSideObject(true, owner, name))
        viewData(SchemaB.get(), owner, name, true);
}

void TfCompareResults::mReturnAllClick()
{
    QString owner, name;
    if (structureObject(owner, name))
        viewData(SchemaA.get(), owner, name, false);
}

void TfCompareResults::mReturnTopClick()
{
    QString owner, name;
    if (structureObject(owner, name))
        viewData(SchemaA.get(), owner, name, true);
}

// Asked for by the grid in use, also while the window is not on screen
// yet: a new window is docked after its filters chose the first row.
void TfCompareResults::gridCompareFocusChanged(const QModelIndex &)
{
    try {
        // Asks isHidden because a new window is filled before it is docked: isVisible would be
        // false then and the first row's details would not be requested.
        if (!gridCompare->isHidden())
            StartFocusTimer();
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in gridCompareFocusChanged: "), e);
    }
}

void TfCompareResults::gridStructureFocusChanged(const QModelIndex &)
{
    try {
        if (!gridStructure->isHidden())
            StartFocusTimer();
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in gridStructureFocusChanged: "), e);
    }
}

// Restarts the pause with each call, so running through twenty rows with the arrow key opens the
// details of the last one only. The timer is made on first use and belongs to the window.
void TfCompareResults::StartFocusTimer()
{
    try {
        if (!FocusTimer) {
            FocusTimer = new QTimer(this);
            connect(FocusTimer, &QTimer::timeout, this, &TfCompareResults::FocusTimeChangeElapsed);
        }
        // A request that comes while details are being opened cannot run at once. The flag keeps
        // FocusTimeChangeElapsed from stopping the timer at its end, so the next tick takes up the
        // newer row.
        if (DoingFocus)
            WantFocus = true;
        FocusTimer->stop();
        FocusTimer->setInterval(kFocusPause);
        FocusTimer->start();
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in StartFocusTimer: "), e);
    }
}

void TfCompareResults::FocusTimeChangeElapsed()
{
    // The timer repeats, so it may fire again while a long comparison lets events run. Such ticks
    // return here and leave the work to a later one.
    if (DoingFocus)
        return;
    DoingFocus = true;
    // A long definition comparison lets events run: the user may close the
    // results meanwhile, and nothing of them is touched afterwards.
    const QPointer<TfCompareResults> alive(this);
    try {
        // Here isVisible is right: details are opened only for a grid that is really on screen.
        if (gridCompare->isVisible())
            ChangeStructureCompareFocus();
        else if (gridStructure->isVisible())
            ChangeStructureFocus();
        if (!alive)
            return;
        // The timer is stopped only if nobody asked again meanwhile. Example: row 3 is being
        // opened when row 7 is selected; WantFocus is true, the timer runs on, and the next tick
        // opens row 7.
        if (!WantFocus && FocusTimer)
            FocusTimer->stop();
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in FocusTimeChangeElapsed: "), e);
    }
    DoingFocus = false;
    WantFocus = false;
}

// Qt does not promise selectedRows in grid order, so the smallest row number is searched for. The
// result is an invalid index when nothing is selected.
QModelIndex TfCompareResults::FirstSelected(TResultTree *Tree) const
{
    const QModelIndexList selected = Tree->selectionModel()->selectedRows();
    QModelIndex first;
    for (const QModelIndex &index : selected)
        if (!first.isValid() || index.row() < first.row())
            first = index;
    return first;
}

namespace {

// The detail area that no focused row left hidden comes back for the
// details of a row.
void showDetailArea(QWidget *Details)
{
    if (fMainWindow && Details && Details->isHidden())
        fMainWindow->ShowPanels();
}

} // namespace

void TfCompareResults::ChangeStructureCompareFocus()
{
    // Opening a detail view may let events run and the window may be closed in them; the guarded
    // pointer tells at the end whether its members may still be touched.
    const QPointer<TfCompareResults> alive(this);
    // The number of the stage reached, written into the error text so a report tells which part
    // failed.
    int step = 1;
    try {
        const QModelIndex node = FirstSelected(gridCompare);
        if (!node.isValid() || gridCompare->isRowHidden(node.row(), QModelIndex())) {
            step = 2;
            // Forgetting the row matters: if the same row number is selected again later, its
            // details must be opened anew.
            CurrentNode = QPersistentModelIndex();
            if (fMainWindow) {
                fMainWindow->ui->pStructureBase->raise();
                fMainWindow->HidePanels(true);
            }
        } else {
            step = 3;
            const int row = node.row();
            const auto item = compareModel->Item(row).query<ICompareItem>();
            step = 4;
            // The row already shown is not opened again. Code that wants a fresh view, such as
            // RefocusDetail, has to clear CurrentNode first.
            if (!item || (CurrentNode.isValid() && CurrentNode.row() == row)) {
                PopUpMenuActive = false;
                return;
            }
            // Recorded before the view is opened, so a further request for this row during a long
            // comparison finds it already in hand.
            CurrentNode = compareModel->index(row, 0);
            step = 5;
            ObjectType = compareModel->Integer(row, "ObjectType");
            step = 6;
            // Called without a sender only to bring the main window's view-data controls in line
            // with this row; skipped if opening the popup menu has just done it.
            if (!PopUpMenuActive)
                gridCompareGetPopupMenu(nullptr, CurrentNode);
            step = 7;
            showDetailArea(pDetails);
            const QString nameA = compareModel->Text(row, "DisplayNameA");
            const QString nameB = compareModel->Text(row, "DisplayNameB");
            const auto object = item->CompareObject();
            // One detail view serves tables, one diagrams and one all other kinds. Each branch
            // closes the other two but not its own, which is simply asked to show the new row.
            if (ObjectType == otTable) {
                step = 8;
                CloseDefinitionCompare();
                step = 9;
                CloseDiagramCompare();
                step = 10;
                ShowTableCompare(Events.get(), Options.get(), compareModel->Text(row, "TableSummary"), nameA, nameB,
                                 object.query<ITableCompare>().get(), CompareDisplay.get());
                step = 11;
            } else if (ObjectType == otDiagram) {
                step = 12;
                CloseTableCompare();
                step = 13;
                CloseDefinitionCompare();
                step = 14;
                ShowDiagramCompare(Events.get(), nameA, nameB, object.query<IBaseCompare>().get(),
                                   CompareDisplay.get(), pDetails);
            } else {
                step = 15;
                CloseTableCompare();
                step = 16;
                CloseDiagramCompare();
                step = 17;
                ShowDefinitionCompare(Events.get(), Options.get(), nameA, nameB, item.get(), CompareDisplay.get(),
                                      pDetails);
            }
        }
    } catch (const std::exception &e) {
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Error in ChangeStructureCompareFocus at ") + QString::number(step) +
                              QStringLiteral(": ") + QString::fromUtf8(e.what()),
                          0);
    }
    if (alive)
        PopUpMenuActive = false;
}

// Works like the comparison variant with the single-database views: a row already shown is left
// alone, a missing or hidden one clears CurrentNode and hides the panels.
void TfCompareResults::ChangeStructureFocus()
{
    try {
        const QModelIndex node = FirstSelected(gridStructure);
        if (fMainWindow)
            fMainWindow->SetButtons(false, 5);
        if (!node.isValid() || gridStructure->isRowHidden(node.row(), QModelIndex())) {
            CurrentNode = QPersistentModelIndex();
            if (fMainWindow)
                fMainWindow->HidePanels(true);
        } else {
            const int row = node.row();
            const auto item = structureModel->Item(row).query<ISchemaItem>();
            if (item && !(CurrentNode.isValid() && CurrentNode.row() == row)) {
                CurrentNode = structureModel->index(row, 0);
                // Runs without a sender, so the selection stays as it is and only the view-data
                // controls follow the row.
                if (!PopUpMenuActive)
                    gridStructureGetPopupMenu(nullptr, CurrentNode);
                ObjectType = structureModel->Integer(row, "ObjectType");
                showDetailArea(pDetails);
                const QString name = structureModel->Text(row, "DisplayName");
                const auto object = item->SchemaObject();
                if (ObjectType == otTable) {
                    CloseDefinition();
                    CloseDiagramDef();
                    ShowTableDef(Events.get(), name, object.query<ITable>().get(), Display.get(), SchemaA.get(),
                                 pDetails);
                } else if (ObjectType == otDiagram) {
                    CloseTableDef();
                    CloseDefinition();
                    ShowDiagramDef(Events.get(), name, object.query<IBaseObject>().get(), Display.get(), pDetails);
                } else {
                    CloseTableDef();
                    CloseDiagramDef();
                    ShowDefinition(Events.get(), name, object.query<IBaseObject>().get(), Display.get(), ObjectType,
                                   pDetails);
                }
            }
        }
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in ChangeStructureFocus: "), e);
    }
    PopUpMenuActive = false;
}

// Decides every row afresh from kind and status, so rows hidden earlier by an owner or search
// filter can come back. The owner filter is applied again right after it, a search filter is not.
void TfCompareResults::ApplyFilter()
{
    if (loading)
        return;
    {
        const QScopedValueRollback<bool> guard(loading, true);
        try {
            const ShownSets sets = shownSets(Options.get(), bool(SchemaCompare));
            // Counts only hidden kinds and statuses; the owner filter has its own sign in the
            // header.
            IsFilterActive = sets.AnyHidden;
            const int rows = compareModel->rowCount();
            for (int r = 0; r < rows; ++r) {
                bool shown = sets.Kinds.contains(compareModel->Integer(r, "ObjectType"));
                if (shown && SchemaCompare)
                    shown = sets.Statuses.contains(compareModel->Integer(r, "Status"));
                gridCompare->setRowHidden(r, QModelIndex(), !shown);
            }
            focusFirstVisible(gridCompare);
        } catch (const std::exception &e) {
            report(QStringLiteral("Error Applying Comparison Result Filters: "), e);
            // After a failure the owner filter is not run, since the rows' visibility is only
            // partly settled.
            return;
        }
    }
    DoOwnerFilter();
}

// Hides rows by kind alone, as a single database has neither statuses nor an owner filter here.
void TfCompareResults::ApplyTypeFilter()
{
    if (loading)
        return;
    const QScopedValueRollback<bool> guard(loading, true);
    try {
        const ShownSets sets = shownSets(Options.get(), false);
        IsFilterActive = sets.AnyHidden;
        const int rows = structureModel->rowCount();
        for (int r = 0; r < rows; ++r) {
            bool shown = true;
            try {
                shown = sets.Kinds.contains(structureModel->Integer(r, "ObjectType"));
            } catch (...) {
                // A row that cannot be read stays shown.
            }
            gridStructure->setRowHidden(r, QModelIndex(), !shown);
        }
        focusFirstVisible(gridStructure);
    } catch (const std::exception &e) {
        report(QStringLiteral("Error Applying Structure Filters: "), e);
    }
}

// CurrentOwnerFilter lists the owners to hide, not those to show: with "guest" in it, rows owned
// by "Guest" disappear, as case is ignored. It only hides further rows, so ApplyFilter must have
// restored the others beforehand.
void TfCompareResults::DoOwnerFilter()
{
    try {
        // The header goes back to its normal glyph and loses its hint first, which is the final
        // state when no owner is filtered.
        OwnerHeaderImage = kOwnerGlyph;
        OwnerHeaderHint.clear();
        if (CurrentOwnerFilter.isEmpty()) {
            gridCompare->viewport()->update();
            return;
        }
        CancelFilter = false;
        const int rows = compareModel->rowCount();
        for (int r = 0; r < rows && !CancelFilter; ++r) {
            if (gridCompare->isRowHidden(r, QModelIndex()))
                continue;
            if (CurrentOwnerFilter.contains(rowOwner(compareModel, r), Qt::CaseInsensitive))
                gridCompare->setRowHidden(r, QModelIndex(), true);
        }
        OwnerHeaderImage = kOwnerFilterOn;
        OwnerHeaderHint = QStringLiteral("Schema/Owner Filter is Active");
        gridCompare->header()->viewport()->update();
        // The row ApplyFilter selected may just have been hidden, so the first visible one is
        // chosen again.
        focusFirstVisible(gridCompare);
    } catch (const std::exception &e) {
        StoreErrorDetails(Events.get(), QStringLiteral("Error Applying Owner Filters: ") + QString::fromUtf8(e.what()),
                          -200);
    }
}

// Returns the pattern and whether case counts. With CaseSensitive on, the text is taken as it
// stands. Otherwise a leading "/I" is cut off and asks for an exact-case match: "/IOrder" gives
// "Order" and true.
std::pair<QString, bool> TfCompareResults::searchCase(const QString &Filter) const
{
    if (CaseSensitive)
        return {Filter, true};
    if (Filter.startsWith(QLatin1String("/I")))
        return {Filter.mid(2), true};
    // The pattern is kept as written: lower-casing it would change what
    // its escapes mean (\D is not \d); CompareData ignores case instead.
    return {Filter, false};
}

// Builds the text a search pattern is tried on. A table Orders of owner dbo gives "Orders; dbo"; a
// deep search appends its definition, for a comparison those of both sides. Creating definitions
// takes a display call per row, so a deep search costs far more.
QString TfCompareResults::rowSearchText(ResultGrid Which, int Row, bool DeepSearch, bool IgnoreOwner) const
{
    try {
        DisplayListModel *model = Model(Which);
        QString text = model->Text(Row, "Name");
        if (!IgnoreOwner)
            text += QStringLiteral("; ") + model->Text(Row, "Owner");
        if (!DeepSearch)
            return text;
        const int kind = model->Integer(Row, "ObjectType");
        // Database properties and diagrams are searched by name and owner only, also in a deep
        // search.
        if (kind == otDB || kind == otDiagram)
            return text;
        const auto item = model->Item(Row);
        if (Which == ResultGrid::Compare) {
            if (!CompareDisplay)
                return text;
            const auto compareItem = item.query<ICompareItem>();
            if (!compareItem)
                return text;
            const auto object = compareItem->CompareObject();
            QString a, b;
            if (kind == otTable)
                CompareDisplay->DisplayTableDefintion(object.query<ITableCompare>().get(), a, b);
            else if (kind == otCatalog)
                CompareDisplay->DisplayCatalogDefinition(object.query<IBaseCompare>().get(), a, b);
            else
                CompareDisplay->DisplayDefinition(object.query<IBaseCompare>().get(), kind, a, b);
            return text + QStringLiteral(";") + a + QStringLiteral("; ") + b;
        }
        if (!Display)
            return text;
        const auto schemaItem = item.query<ISchemaItem>();
        if (!schemaItem)
            return text;
        const auto object = schemaItem->SchemaObject();
        QString definition;
        if (kind == otTable)
            Display->DisplayTableDefintion(object.query<ITable>().get(), SchemaA.get(), definition);
        else if (kind == otCatalog)
            Display->DisplayCatalogDefinition(object.query<ICatalog>().get(), definition);
        else
            Display->DisplayDefinition(object.query<IBaseObject>().get(), kind, definition);
        return text + QStringLiteral(";") + definition;
    } catch (...) {
        // A row that fails gives an empty text, so it normally counts as no match and the walk
        // goes on.
        return QString();
    }
}

// Tries the text as a regular expression first. If it is not a valid one, such as "Orders(", it is
// searched for literally, so users can type names with special characters. An exception sets
// CancelFilter, which ends the caller's walk.
bool TfCompareResults::CompareData(const QString &SearchText, const QString &Buffer, bool IsCaseSens)
{
    try {
        QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
        if (!IsCaseSens)
            options |= QRegularExpression::CaseInsensitiveOption;
        // A walk asks with one pattern for every row: compiled once.
        if (m_searchPattern.pattern() != SearchText || m_searchPattern.patternOptions() != options) {
            m_searchPattern = QRegularExpression(SearchText, options);
            m_searchPattern.optimize();
        }
        const QRegularExpression &pattern = m_searchPattern;
        if (pattern.isValid())
            return pattern.match(Buffer).hasMatch();
        return Buffer.contains(SearchText, IsCaseSens ? Qt::CaseSensitive : Qt::CaseInsensitive);
    } catch (const std::exception &e) {
        report(QStringLiteral("Error Calculating Search : "), e);
        CancelFilter = true;
        return false;
    }
}

void TfCompareResults::ApplySearchFilter(const QString &Filter, bool TypeOnly, bool OverrideFilters, bool DeepSearch,
                                         bool IgnoreOwner)
{
    const ResultGrid which = TypeOnly ? ResultGrid::Structure : ResultGrid::Compare;
    TResultTree *tree = Grid(which);
    if (!tree)
        return;
    // Clearing applies the grid's kind, status and owner filters again, so
    // the search narrows what they show (OverrideFilters adds nothing).
    Q_UNUSED(OverrideFilters);
    // Must come before the guard below, because ClearFilters returns at once while loading is set.
    // It brings back the rows an earlier search hid, so searching "a" and then "b" does not
    // combine the two.
    ClearFilters(TypeOnly);
    if (loading)
        return;
    const QScopedValueRollback<bool> guard(loading, true);
    try {
        const auto [pattern, caseSensitive] = searchCase(Filter);
        TTImgEdit *find = fMainWindow ? fMainWindow->ui->eFind : nullptr;
        DisplayListModel *model = Model(which);
        const int rows = model->rowCount();
        // Reset at the start, so a cancel meant for an earlier walk does not stop this one. It is
        // set again from outside while processEvents runs.
        CancelFilter = false;
        // The rows are hidden after the walk: hiding one lays the grid out
        // again at the next pass of the event loop, which the walk lets run.
        QList<int> hide;
        int counter = 0;
        // A cancelled walk keeps what it has found: the misses up to that row are hidden below,
        // the rows after it stay visible.
        for (int r = 0; r < rows && !CancelFilter; ++r) {
            if (tree->isRowHidden(r, QModelIndex()))
                continue;
            ++counter;
            if (find)
                find->DrawProgress(r, rows);
            if (!CompareData(pattern, rowSearchText(which, r, DeepSearch, IgnoreOwner), caseSensitive))
                hide << r;
            // Events are let in after every tenth examined row, which keeps the progress display
            // and the cancel command alive. Rows hidden already do not count.
            if (counter % 10 == 0)
                QCoreApplication::processEvents();
        }
        for (int r : hide)
            tree->setRowHidden(r, QModelIndex(), true);
        IsFindActive = true;
        focusFirstVisible(tree);
    } catch (const std::exception &e) {
        report(QStringLiteral("Error Applying Search Filters: "), e);
    }
}

// Finds the next match and selects it without hiding anything. The unnamed parameter is not used:
// this search reads names and owners, not definitions.
void TfCompareResults::Search(const QString &Filter, bool TypeOnly, bool, bool IgnoreOwner)
{
    const ResultGrid which = TypeOnly ? ResultGrid::Structure : ResultGrid::Compare;
    TResultTree *tree = Grid(which);
    if (!tree)
        return;
    try {
        const auto [pattern, caseSensitive] = searchCase(Filter);
        TTImgEdit *find = fMainWindow ? fMainWindow->ui->eFind : nullptr;
        DisplayListModel *model = Model(which);
        const int rows = model->rowCount();
        // Start after the focused row; from the first when there is none or
        // it is the last visible row.
        int start = 0;
        const QModelIndex focused = tree->currentIndex();
        if (focused.isValid()) {
            // With row 4 focused and row 5 hidden, the walk starts at row 6, so repeating the
            // search moves on from the last match. It runs to the end of the list and does not
            // wrap round by itself.
            int next = focused.row() + 1;
            while (next < rows && tree->isRowHidden(next, QModelIndex()))
                ++next;
            if (next < rows)
                start = next;
        }
        CancelFilter = false;
        int counter = 0;
        for (int r = start; r < rows && !CancelFilter; ++r) {
            if (tree->isRowHidden(r, QModelIndex()))
                continue;
            ++counter;
            if (find)
                find->DrawProgress(r, rows);
            if (CompareData(pattern, rowSearchText(which, r, false, IgnoreOwner), caseSensitive)) {
                const QModelIndex node = model->index(r, 0);
                tree->selectionModel()->clearSelection();
                tree->selectionModel()->setCurrentIndex(node, QItemSelectionModel::Select | QItemSelectionModel::Rows);
                tree->scrollTo(node, QAbstractItemView::PositionAtCenter);
                return;
            }
            if (counter % 10 == 0)
                QCoreApplication::processEvents();
        }
        // Reached when the walk ends without a match.
        DialogService::instance().ShowMsgDialog(QString(), pattern + QStringLiteral(" was not found"), ebOk,
                                                itWarning);
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in Search: "), e);
    }
}

// Removes the search filter by showing all rows and then applying the lasting filters again, so
// hidden kinds, statuses and owners stay hidden afterwards.
void TfCompareResults::ClearFilters(bool TypeOnly)
{
    if (loading)
        return;
    {
        // The inner block ends the guard before the filters are called below. With loading still
        // set they would return at once and leave all rows visible.
        const QScopedValueRollback<bool> guard(loading, true);
        try {
            const ResultGrid which = TypeOnly ? ResultGrid::Structure : ResultGrid::Compare;
            TResultTree *tree = Grid(which);
            if (!tree)
                return;
            IsFindActive = false;
            IsFilterActive = false;
            if (pDetails)
                pDetails->setVisible(true);
            for (int r = 0; r < Model(which)->rowCount(); ++r)
                tree->setRowHidden(r, QModelIndex(), false);
            OwnerHeaderImage = kOwnerCleared;
        } catch (const std::exception &e) {
            report(QStringLiteral("Error during search filter reset: "), e);
            return;
        }
    }
    if (TypeOnly)
        ApplyTypeFilter();
    else
        ApplyFilter();
}

// ---- Events ---------------------------------------------------------------------------------

bool TfCompareResults::eventFilter(QObject *Watched, QEvent *Event)
{
    // One filter serves both grids: the loop finds out which grid the watched object belongs to.
    // Branches that return true keep the event from the widget; the others let the normal handling
    // follow.
    for (ResultGrid which : {ResultGrid::Compare, ResultGrid::Structure}) {
        TResultTree *tree = Grid(which);
        QHeaderView *header = tree->header();
        if (Watched == header->viewport()) {
            if (Event->type() == QEvent::MouseButtonPress) {
                const QPoint pos = static_cast<QMouseEvent *>(Event)->position().toPoint();
                const int section = header->logicalIndexAt(pos);
                // Stores the press position relative to its section for HeaderClick: a press at
                // 130 in a section starting at 120 gives 10, which lies on the 16 pixel glyph.
                m_headerPressX = section >= 0 ? pos.x() - header->sectionViewportPosition(section) : 0;
            } else if (Event->type() == QEvent::Paint) {
                // The shared header look; the owner glyph over the Owner
                // section, no glyph in the Update section.
                PaintSharedHeader(header);
                if (which == ResultGrid::Compare && !header->isSectionHidden(kOwnerColumn)) {
                    QPainter painter(header->viewport());
                    const int left = header->sectionViewportPosition(kOwnerColumn);
                    const QPixmap glyph = ImgMgr()->PNGList16()->Picture(OwnerHeaderImage);
                    // Centres the glyph in its strip: a picture 12 pixels wide starts 2 pixels
                    // right of the section's edge.
                    painter.drawPixmap(left + (kOwnerGlyphWidth - glyph.width()) / 2,
                                       (header->height() - glyph.height()) / 2, glyph);
                }
                Q_UNUSED(kUpdateColumn);
                // The header is completely painted at this point; passing the event on would let
                // Qt draw its own header over it.
                return true;
            } else if (Event->type() == QEvent::ToolTip && which == ResultGrid::Compare) {
                auto *help = static_cast<QHelpEvent *>(Event);
                // The hint is set only while the owner filter is on, so the header has no tooltip
                // otherwise.
                if (header->logicalIndexAt(help->pos()) == kOwnerColumn && !OwnerHeaderHint.isEmpty()) {
                    QToolTip::showText(help->globalPos(), OwnerHeaderHint, header->viewport());
                    return true;
                }
            }
        } else if (Watched == tree->viewport() && Event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(Event);
            const QModelIndex index = tree->indexAt(help->pos());
            QString hint;
            try {
                if (index.isValid())
                    hint = CellHint(which, index.row(), index.column());
            } catch (const std::exception &e) {
                report(QStringLiteral("Error in ") +
                           QLatin1String(which == ResultGrid::Compare ? "gridCompare" : "gridStructure") +
                           QStringLiteral("GetHint: "),
                       e);
            }
            // An empty hint hides a tooltip left from another cell. The event counts as handled
            // either way, so the view does not show one of its own.
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), hint, tree->viewport());
            return true;
        } else if (which == ResultGrid::Compare && Watched == tree->viewport() &&
                   (Event->type() == QEvent::MouseMove || Event->type() == QEvent::Leave)) {
            // Hot tracking: the row under the mouse.
            const QModelIndex index = Event->type() == QEvent::MouseMove
                                          ? tree->indexAt(static_cast<QMouseEvent *>(Event)->position().toPoint())
                                          : QModelIndex();
            // Row -1 means that no row is under the mouse, which also covers the mouse leaving the
            // grid.
            SetHotRow(index.isValid() ? index.row() : -1);
        } else if (Watched == tree->viewport() && Event->type() == QEvent::MouseButtonDblClick &&
                   !tree->indexAt(static_cast<QMouseEvent *>(Event)->position().toPoint()).isValid()) {
            // Below the last row the grid is the window's background.
            FormDblClick();
            return true;
        } else if (which == ResultGrid::Compare && Watched == tree->viewport() &&
                   Event->type() == QEvent::MouseButtonRelease) {
            // The "Update" check turns the row's action off and on.
            const QModelIndex index = tree->indexAt(static_cast<QMouseEvent *>(Event)->position().toPoint());
            // The event is not swallowed, so the grid still finishes its own handling of the click
            // and the selection.
            if (index.isValid() && index.column() == kUpdateColumn)
                ToggleUpdate(index.row());
        } else if (which == ResultGrid::Compare && Watched == tree && Event->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Space && tree->currentIndex().isValid()) {
            ToggleUpdate(tree->currentIndex().row());
            QCoreApplication::processEvents();
            // The space key is consumed here, otherwise the tree would also use it for its
            // selection or keyboard search.
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TfCompareResults::mouseDoubleClickEvent(QMouseEvent *Event)
{
    FormDblClick();
    Event->accept();
}

void TfCompareResults::FormDblClick()
{
    // The rebuild closes and frees this window: it runs once the event
    // that asked for it is over.
    if (TfCompare *main = fMainWindow)
        QTimer::singleShot(0, main, [main] { main->ResetDisplay(); });
}

void TfCompareResults::SetHotRow(int Row)
{
    compareModel->SetHotRow(Row);
}

// ---- Module routines ------------------------------------------------------------------------

TfCompareResults *CompareResultsForm()
{
    return fCompareResults;
}

// Kept as a guarded pointer without ownership. The routines here also work without a main window
// and then leave out its buttons, panels and search box.
void SetResultsMainWindow(TfCompare *Window)
{
    fMainWindow = Window;
}

TfCompare *ResultsMainWindow()
{
    return fMainWindow;
}

void ShowCompareResults(const ResultHosts &Hosts, const CompareResultsRequest &Request,
                        com::ComPtr<ICompareDisplay> &CompareDisplay)
{
    // The caller's display stays null unless everything succeeds; it is assigned in the last step.
    // A null result therefore tells the caller that no comparison is shown.
    CompareDisplay = nullptr;
    FilterRunning = TypeFilterRunning = SearchFilterRunning = false;
    try {
        // The open detail views were given the previous displays and objects, so they close before
        // those are replaced.
        closeDetailViews();
        TfCompareResults *form = ensureForm(Hosts.Structure);
        form->Events = com::ComPtr<IEvents>(Request.Events);
        form->Options = com::ComPtr<IOptions>(Request.Options);
        form->SchemaA = com::ComPtr<ISchema>(Request.SchemaA);
        form->SchemaB = com::ComPtr<ISchema>(Request.SchemaB);
        form->SchemaCompare = com::ComPtr<ISchemaCompare>(Request.SchemaCompare);
        form->CompareSettings = com::ComPtr<ICompareSettings>(Request.CompareSettings);
        form->ConverterA = com::ComPtr<IConverter>(Request.ConverterA);
        form->ConverterB = com::ComPtr<IConverter>(Request.ConverterB);
        form->pInfo = Hosts.Information;
        form->pCompare = Hosts.Structure;
        form->pDetails = Hosts.Details;
        form->compareModel->SetEvents(Request.Events);

        // The model gives up the old row list before the list is replaced, and CurrentNode is
        // cleared so that the new first row is not mistaken for the one already shown.
        form->compareModel->SetList(nullptr);
        form->grid = newDisplayList(Request.Events);
        form->CurrentNode = QPersistentModelIndex();

        form->Display = nullptr;
        form->Display = createVersioned<IDisplay>(
            versionedClass(VersionedComponent::Display, Request.SchemaA, Request.SchemaB));
        form->Display->Initialise(Request.Events, Request.Options);
        form->CompareDisplay = nullptr;
        form->CompareDisplay = createVersioned<ICompareDisplay>(
            versionedClass(VersionedComponent::CompareDisplay, Request.SchemaA, Request.SchemaB));
        // CompareDisplay gets the same single-database display for both sides, so Display has to
        // be created and initialised before it.
        form->CompareDisplay->Initialise(Request.Events, Request.Options, Request.CompareSettings,
                                         Request.SchemaCompare, Request.SchemaA, Request.SchemaB,
                                         form->Display.get(), form->Display.get());

        ShowCompareinfo(Request.Events, Request.Options, Request.SchemaA, Request.SchemaB, Request.SchemaCompare,
                        Hosts.Information, Request.Value);

        form->compareModel->Clear();
        // The grids are swapped before the filter selects a row: the focus handlers ignore a grid
        // that is hidden, and the first details would not be requested.
        form->gridCompare->show();
        form->structureModel->SetList(nullptr);
        form->gridStructure->hide();

        form->grid->Clear();
        // On failure the window is neither filled nor docked, and the caller gets no display.
        if (!form->CompareDisplay->DisplaySchemaCompare(form->grid.get(), false))
            return;

        updateFilterButtons(Request.Options);
        // The list is attached only after the display has filled it. Refill comes before the
        // filter, which works on the model's rows, and docking comes last, so the window appears
        // with its filters already applied.
        form->compareModel->SetList(form->grid.get());
        form->compareModel->Refill();
        form->ApplyFilter();
        showFilterText();
        dock(form, Hosts.Structure);
        CompareDisplay = form->CompareDisplay;
    } catch (const std::exception &e) {
        StoreErrorDetails(Request.Events, QStringLiteral("Error in ShowCompareResults: ") + QString::fromUtf8(e.what()),
                          0);
    }
}

// Same sequence as for a comparison, with one schema and the other grid. Exceptions are not caught
// here and reach the caller.
void ShowStructureResults(const ResultHosts &Hosts, IEvents *Events, IOptions *Options, ISchema *Schema, int Value)
{
    closeDetailViews();
    TfCompareResults *form = ensureForm(Hosts.Structure);
    form->Events = com::ComPtr<IEvents>(Events);
    form->Options = com::ComPtr<IOptions>(Options);
    form->SchemaA = com::ComPtr<ISchema>(Schema);
    // Everything of an earlier comparison is cleared because the window is reused. A null
    // SchemaCompare is also the sign by which DisplayPage and ShowCompareScriptMgr recognise the
    // single-database mode.
    form->SchemaB = nullptr;
    form->SchemaCompare = nullptr;
    form->CompareSettings = nullptr;
    form->ConverterA = nullptr;
    form->ConverterB = nullptr;
    form->pInfo = Hosts.Information;
    form->pCompare = Hosts.Structure;
    form->pDetails = Hosts.Details;
    form->structureModel->SetEvents(Events);

    form->structureModel->SetList(nullptr);
    form->grid = newDisplayList(Events);
    form->CurrentNode = QPersistentModelIndex();

    form->Display = nullptr;
    form->CompareDisplay = nullptr;
    form->Display = createVersioned<IDisplay>(versionedClass(VersionedComponent::Display, Schema));
    form->Display->Initialise(Events, Options);

    ShowCompareinfo(Events, Options, Schema, nullptr, nullptr, Hosts.Information, Value);

    form->compareModel->SetList(nullptr);
    form->gridCompare->hide();
    form->structureModel->Clear();
    form->gridStructure->show();

    form->grid->Clear();
    // The window is not docked when the list could not be filled.
    if (!form->Display->DisplaySchema(Schema, form->grid.get(), false))
        return;

    updateFilterButtons(Options);
    form->structureModel->SetList(form->grid.get());
    form->structureModel->Refill();
    form->ApplyTypeFilter();
    showFilterText();
    dock(form, Hosts.Structure);
}

void CloseCompareResults(IEvents *Events)
{
    try {
        CloseCompareInfo();
        closeDetailViews();
        if (TfCompareResults *form = fCompareResults) {
            // Models first, then the list, then the displays: nothing may read a list or display
            // that has been released.
            form->compareModel->SetList(nullptr);
            form->structureModel->SetList(nullptr);
            if (form->grid)
                form->grid->Clear();
            form->grid = nullptr;
            form->Display = nullptr;
            form->CompareDisplay = nullptr;
            // Cleared before the window closes, so code that runs during the close finds no
            // window. close() merely schedules the deletion; the explicit delete frees it now, and
            // Qt drops the pending one.
            fCompareResults = nullptr;
            form->close();
            delete form;
        }
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, QStringLiteral("Error in Close results: ") + QString::fromUtf8(e.what()), -200);
    }
}

// Shows one page of the detail view that belongs to the current row. It depends on CurrentNode, so
// it does nothing until a row's details have been requested.
void DisplayPage(int PageIndex, QWidget *Parent)
{
    TfCompareResults *form = fCompareResults;
    if (!form || !form->CurrentNode.isValid())
        return;
    int step = 1;
    try {
        const int row = form->CurrentNode.row();
        // The presence of a comparison decides which model CurrentNode refers to; its row number
        // would mean a different object in the other one.
        if (form->SchemaCompare) {
            step = 2;
            if (!form->compareModel->Item(row).query<ICompareItem>())
                return;
            step = 3;
            form->ObjectType = form->compareModel->Integer(row, "ObjectType");
            step = 4;
            if (form->ObjectType == otTable)
                ShowTableComparePage(PageIndex, Parent);
            else if (form->ObjectType == otDiagram)
                ShowDiagramComparePage(PageIndex, Parent);
            else
                ShowDefinitionComparePage(PageIndex, Parent);
            step = 6;
        } else {
            step = 8;
            if (!form->structureModel->Item(row).query<ISchemaItem>())
                return;
            step = 9;
            form->ObjectType = form->structureModel->Integer(row, "ObjectType");
            step = 10;
            if (form->ObjectType == otTable)
                ShowTableDefPage(PageIndex, Parent);
            else if (form->ObjectType == otDiagram)
                ShowDiagramDefPage(PageIndex, Parent);
            else
                ShowDefinitionPage(PageIndex, Parent);
            step = 12;
        }
    } catch (const std::exception &e) {
        StoreErrorDetails(form->Events.get(),
                          QStringLiteral("Error in DisplayPage: ") + QString::fromUtf8(e.what()) + QStringLiteral(" ") +
                              QString::number(step),
                          -200);
    }
}

void FocusCompareResults()
{
    TfCompareResults *form = fCompareResults;
    if (!form)
        return;
    try {
        // Clearing the row makes the direct call below open the details again, even if the
        // selection has not changed. The pause of the timer is skipped.
        form->CurrentNode = QPersistentModelIndex();
        form->FocusTimeChangeElapsed();
        if (fMainWindow && !fMainWindow->ui->apStructure->isVisible())
            return;
        // Gives the keyboard to the grid on screen, but only if it has a visible row and can take
        // the focus.
        for (TResultTree *tree : {form->gridCompare, form->gridStructure})
            if (tree->isVisible() && form->VisibleRowCount(tree == form->gridCompare ? ResultGrid::Compare
                                                                                       : ResultGrid::Structure) > 0 &&
                tree->focusPolicy() != Qt::NoFocus && tree->isEnabled()) {
                tree->setFocus();
                return;
            }
    } catch (const std::exception &e) {
        StoreErrorDetails(form->Events.get(),
                          QStringLiteral("Error in Set Focus on Compare Results: ") + QString::fromUtf8(e.what()),
                          -200);
    }
}

void ShowCompareScriptMgr(IOptions *Options)
{
    TfCompareResults *form = fCompareResults;
    // A script needs two compared databases, so the call is ignored in single-database mode. All
    // inputs come from the window except the options, which the caller supplies.
    if (!form || !form->SchemaCompare)
        return;
    dialogs::StructureScriptInputs inputs;
    inputs.Events = form->Events.get();
    inputs.Options = Options;
    inputs.SchemaA = form->SchemaA.get();
    inputs.SchemaB = form->SchemaB.get();
    inputs.SchemaCompare = form->SchemaCompare.get();
    inputs.CompareSettings = form->CompareSettings.get();
    inputs.ConverterA = form->ConverterA.get();
    inputs.ConverterB = form->ConverterB.get();
    dialogs::ShowScriptMgr(fMainWindow, inputs);
}

void ApplyCompareFilter()
{
    if (FilterRunning || !fCompareResults)
        return;
    const QScopedValueRollback<bool> guard(FilterRunning, true);
    try {
        // Painting is off while rows are hidden one by one, and is switched on again on both ways
        // out; a missed switch would leave the grid frozen.
        fCompareResults->gridCompare->setUpdatesEnabled(false);
        fCompareResults->ApplyFilter();
        fCompareResults->gridCompare->setUpdatesEnabled(true);
    } catch (...) {
        if (fCompareResults)
            fCompareResults->gridCompare->setUpdatesEnabled(true);
    }
}

void ApplyCompareTypeFilter()
{
    if (TypeFilterRunning || !fCompareResults)
        return;
    const QScopedValueRollback<bool> guard(TypeFilterRunning, true);
    // The whole main window stops drawing while the filter runs.
    QWidget *locked = fMainWindow ? static_cast<QWidget *>(fMainWindow) : fCompareResults->gridStructure;
    locked->setUpdatesEnabled(false);
    try {
        fCompareResults->ApplyTypeFilter();
    } catch (...) {
        // The type filter's failures are its own.
    }
    locked->setUpdatesEnabled(true);
}

void ApplyCompareSearchFilter(const QString &Filter, bool TypeOnly, bool OverrideFilters, bool DeepSearch,
                              bool IgnoreOwner)
{
    if (SearchFilterRunning || !fCompareResults)
        return;
    const QScopedValueRollback<bool> guard(SearchFilterRunning, true);
    TResultTree *tree = TypeOnly ? fCompareResults->gridStructure : fCompareResults->gridCompare;
    tree->setUpdatesEnabled(false);
    try {
        fCompareResults->ApplySearchFilter(Filter, TypeOnly, OverrideFilters, DeepSearch, IgnoreOwner);
    } catch (...) {
        // Unlike the two wrappers above, a failure is passed on to the caller, after painting has
        // been switched on again.
        tree->setUpdatesEnabled(true);
        throw;
    }
    tree->setUpdatesEnabled(true);
}

void ClearCompareFilters(bool TypeOnly)
{
    if (fCompareResults)
        fCompareResults->ClearFilters(TypeOnly);
}

int CompareSelectedCount()
{
    if (!fCompareResults)
        return 0;
    return int(fCompareResults->gridCompare->selectionModel()->selectedRows().size());
}

// Reports the status of the topmost selected row. It is 0 with no window, no selection or a failed
// read, so the caller cannot tell these apart by the value.
int SelectedCompareStatus()
{
    TfCompareResults *form = fCompareResults;
    if (!form)
        return 0;
    try {
        const QModelIndexList rows = form->gridCompare->selectionModel()->selectedRows();
        if (rows.isEmpty())
            return 0;
        int first = rows.first().row();
        for (const QModelIndex &row : rows)
            first = std::min(first, row.row());
        return form->compareModel->Integer(first, "Status");
    } catch (const std::exception &e) {
        StoreErrorDetails(form->Events.get(), QStringLiteral("Error in select comprec stat: ") + QString::fromUtf8(e.what()),
                          -200);
        return 0;
    }
}

// The grids' own show state: the ribbon's other pages hide the panel that
// hosts the results, and the results shown there still count (the Data
// page's wizard and the refresh menus ask from those pages).
bool IsCompareGridVisible()
{
    return fCompareResults && !fCompareResults->isHidden() && !fCompareResults->gridCompare->isHidden();
}

bool IsStructureGridVisible()
{
    return fCompareResults && !fCompareResults->isHidden() && !fCompareResults->gridStructure->isHidden();
}

// ---- The main window's result views --------------------------------------------------------

void CompareResultViews::ShowCompareResults(const ResultHosts &Hosts, const CompareResultsRequest &Request,
                                            com::ComPtr<ICompareDisplay> &CompareDisplay)
{
    results::ShowCompareResults(Hosts, Request, CompareDisplay);
}

void CompareResultViews::ShowStructureResults(const ResultHosts &Hosts, IEvents *Events, IOptions *Options,
                                              ISchema *Schema, int Value)
{
    results::ShowStructureResults(Hosts, Events, Options, Schema, Value);
}

void CompareResultViews::CloseCompareResults(IEvents *Events)
{
    results::CloseCompareResults(Events);
}

void CompareResultViews::FocusCompareResults()
{
    results::FocusCompareResults();
}

void CompareResultViews::ViewData(bool SideB, bool Top, bool Compared)
{
    TfCompareResults *form = fCompareResults;
    if (!form)
        return;
    // Side B exists only in a comparison, so no distinction between the grids is needed there.
    if (SideB) {
        Top ? form->mReturnTopBClick() : form->mReturnAllRowsBClick();
        return;
    }
    // A sender reads side A from the comparison grid.
    QObject *sender = Compared ? form : nullptr;
    Top ? form->mReturnTopAClick(sender) : form->mReturnAllAClick(sender);
}

bool CompareResultViews::StructureResultsExist()
{
    return fCompareResults;
}

// Counts all rows of the grid in use, including those hidden by filters.
int CompareResultViews::GridRowCount()
{
    if (!fCompareResults)
        return 0;
    const TResultTree *tree = fCompareResults->VisibleGrid();
    return tree ? tree->model()->rowCount() : 0;
}

void CompareResultViews::ApplyCompareFilter()
{
    results::ApplyCompareFilter();
}

void CompareResultViews::ApplyCompareTypeFilter()
{
    results::ApplyCompareTypeFilter();
}

void CompareResultViews::ApplyCompareSearchFilter(const QString &Filter, bool TypeOnly, bool OverrideFilters,
                                                  bool DeepSearch, bool IgnoreOwner)
{
    results::ApplyCompareSearchFilter(Filter, TypeOnly, OverrideFilters, DeepSearch, IgnoreOwner);
}

void CompareResultViews::ClearCompareFilters(bool TypeOnly)
{
    results::ClearCompareFilters(TypeOnly);
}

bool CompareResultViews::IsFilterActive()
{
    return fCompareResults && fCompareResults->IsFilterActive;
}

bool CompareResultViews::IsFindActive()
{
    return fCompareResults && fCompareResults->IsFindActive;
}

void CompareResultViews::CancelFilter()
{
    // Only sets a flag. The running walk reads it before its next row, and the call can arrive
    // during a walk because the walk lets events run.
    if (fCompareResults)
        fCompareResults->CancelFilter = true;
}

void CompareResultViews::Search(const QString &Filter, bool TypeOnly, bool DeepSearch, bool IgnoreOwner)
{
    if (fCompareResults)
        fCompareResults->Search(Filter, TypeOnly, DeepSearch, IgnoreOwner);
}

void CompareResultViews::SetCaseSensitive(bool On)
{
    // Remembered for the module as well, so a window made later starts with the same choice.
    CaseSensitiveMatching = On;
    if (fCompareResults)
        fCompareResults->CaseSensitive = On;
}

void CompareResultViews::RunStructureAction(StructureAction Action)
{
    // The enumerator's number is the index, so this order must match the declaration of
    // StructureAction. A new action needs its entry at the same position.
    static void (*const routines[])() = {
        StructureAddLeftClick,     StructureDeleteRightClick, StructureDeleteLeftClick, StructureAddRightClick,
        StructureModifyLeftClick,  StructureModifyRightClick, StructureIgnoreClick,     StructureMakeBEqualAClick,
        StructureMakeAEqualBClick, StructureIgnoreAllClick,   StructureSelectAllClick,  StructureSelectNoneClick};
    routines[int(Action)]();
}

int CompareResultViews::CompareSelectedCount()
{
    // In single-database mode the comparison grid is hidden and the count is 0, whatever selection
    // it may still hold.
    return IsCompareGridVisible() ? results::CompareSelectedCount() : 0;
}

int CompareResultViews::SelectedCompareStatus()
{
    return results::SelectedCompareStatus();
}

// ---- Actions on compared objects --------------------------------------------------------

int DirectionAction(int Status, Direction Rule)
{
    // Turns a difference into the action that makes one side like the other. An object that only B
    // has is dropped from B if B follows A, and created on A if A follows B. Statuses without a
    // difference give -1, no action.
    const bool bLikeA = Rule == Direction::BLikeA;
    switch (Status) {
    case osAdded: return bLikeA ? fxDeleteRight : fxAddLeft;
    case osDeleted: return bLikeA ? fxAddRight : fxDeleteLeft;
    case osModified: return bLikeA ? fxModifyRight : fxModifyLeft;
    default: return -1;
    }
}

namespace {

// One row's action as the engine holds it: the database properties through
// the comparison, every other row through its pair.
struct RowAction
{
    TfCompareResults *Form;
    com::ComPtr<ICompareItem> Item;
    com::ComPtr<IBaseCompare> Pair;
    bool Database = false;

    // Resolves the row once. A row that is no compare item leaves Item null, so callers must ask
    // Valid before they use the other methods, which do not check.
    RowAction(TfCompareResults *F, int Row) : Form(F)
    {
        Item = F->compareModel->Item(Row).query<ICompareItem>();
        if (!Item)
            return;
        Database = Item->ObjectType() == otDB;
        if (!Database)
            Pair = Item->CompareObject().query<IBaseCompare>();
    }
    bool Valid() const { return Item && (Database ? bool(Form->SchemaCompare) : bool(Pair)); }
    int Fix() const { return Database ? Form->SchemaCompare->DatabaseFixStatus() : Pair->FixStatus(); }
    int Status() const { return Database ? Form->SchemaCompare->DatabaseStatus() : Pair->Status(); }
    void Set(int Value) const
    {
        if (Database)
            Form->SchemaCompare->SetDatabaseFixStatus(Value);
        else
            Pair->SetFixStatus(Value);
    }
    void Refresh(int Row) const
    {
        // The row's display item is brought up to date before the repaint is requested, otherwise
        // the old action would be drawn again.
        if (Form->CompareDisplay)
            Form->CompareDisplay->RefreshSchemaCompareItem(Item.get());
        const QModelIndex first = Form->compareModel->index(Row, 0);
        // Only the first cell's rectangle is known; widening it by 10000 pixels on each side
        // covers the entire row, and the viewport cuts off the rest.
        Form->gridCompare->viewport()->update(Form->gridCompare->visualRect(first).adjusted(-10000, 0, 10000, 0));
    }
};

// The rows a bulk action covers: the selected rows when two or more are,
// else every visible row, in grid order.
QList<int> bulkRows(TfCompareResults *Form)
{
    QList<int> rows;
    const QModelIndexList selected = Form->gridCompare->selectionModel()->selectedRows();
    // One selected row does not count as a choice, because there is nearly always a focused row;
    // the action then covers all visible rows. Rows hidden by a filter keep their actions.
    if (selected.size() >= 2) {
        for (const QModelIndex &index : selected)
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    for (int r = 0; r < Form->compareModel->rowCount(); ++r)
        if (!Form->gridCompare->isRowHidden(r, QModelIndex()))
            rows << r;
    return rows;
}

// The focused table's view is rebuilt with the new action.
void refreshFocusedTable(TfCompareResults *Form, bool Always)
{
    const QPersistentModelIndex previous = Form->CurrentNode;
    if (!previous.isValid())
        return;
    if (!Always && Form->compareModel->Integer(previous.row(), "ObjectType") != otTable)
        return;
    // The row is remembered and CurrentNode cleared before the request, because a row equal to
    // CurrentNode is not opened again.
    Form->CurrentNode = QPersistentModelIndex();
    GridFocusChange(previous);
}

// Sets one action on the topmost selected row. The value is written as given; the popup menu
// offers an entry only where it fits the row's status.
void singleAction(int Value, const char *Routine)
{
    TfCompareResults *form = fCompareResults;
    if (!form)
        return;
    try {
        const QModelIndexList selected = form->gridCompare->selectionModel()->selectedRows();
        if (selected.isEmpty())
            return;
        int row = selected.first().row();
        for (const QModelIndex &index : selected)
            row = std::min(row, index.row());
        const RowAction action(form, row);
        if (!action.Valid())
            return;
        action.Set(Value);
        action.Refresh(row);
        if (action.Item->ObjectType() == otTable)
            refreshFocusedTable(form, true);
        // The summary in the information panel depends on the actions chosen, so it is refreshed
        // after a change.
        DisplayDirectionInfo();
    } catch (const std::exception &e) {
        StoreErrorDetails(form->Events.get(),
                          QStringLiteral("Error in ") + QLatin1String(Routine) + QStringLiteral(": ") +
                              QString::fromUtf8(e.what()),
                          0);
    }
}

// Rule: a direction, or none for ignore. False when there is no window or
// the action failed.
bool bulkAction(std::optional<Direction> Rule, const char *Routine)
{
    TfCompareResults *form = fCompareResults;
    if (!form)
        return false;
    try {
        for (int row : bulkRows(form)) {
            const RowAction action(form, row);
            // Rows without a pair, and rows whose action is fxSame, are left untouched.
            if (!action.Valid() || action.Fix() == fxSame)
                continue;
            // With B to become like A, an added row gets fxDeleteRight and a modified one
            // fxModifyRight; without a rule the row is ignored. A result of -1 leaves the present
            // action in place.
            const int value = Rule ? DirectionAction(action.Status(), *Rule) : int(fxIgnore);
            if (value >= 0)
                action.Set(value);
            action.Refresh(row);
        }
        // After all rows are done, the focused row's view is rebuilt once, and only for a table.
        refreshFocusedTable(form, false);
        DisplayDirectionInfo();
        return true;
    } catch (const std::exception &e) {
        // A null routine name means that failures are not recorded; the caller learns of them only
        // from the returned false.
        if (Routine)
            StoreErrorDetails(form->Events.get(),
                              QStringLiteral("Error in ") + QLatin1String(Routine) + QStringLiteral(": ") +
                                  QString::fromUtf8(e.what()),
                              0);
        return false;
    }
}

} // namespace

void StructureAddLeftClick() { singleAction(fxAddLeft, "StructureAddLeftClick"); }
void StructureDeleteRightClick() { singleAction(fxDeleteRight, "StructureDeleteRightClick"); }
void StructureDeleteLeftClick() { singleAction(fxDeleteLeft, "StructureDeleteLeftClick"); }
void StructureAddRightClick() { singleAction(fxAddRight, "StructureAddRightClick"); }
void StructureModifyLeftClick() { singleAction(fxModifyLeft, "StructureModifyLeftClick"); }
void StructureModifyRightClick() { singleAction(fxModifyRight, "StructureModifyRightClick"); }
void StructureIgnoreClick() { singleAction(fxIgnore, "StructureIgnoreClick"); }
// These two variants report success, for commands that must know whether the reversal took place;
// the Click versions below drop the result to fit menu entries.
bool StructureMakeBEqualA() { return bulkAction(Direction::BLikeA, "StructureMakeBEqualAClick"); }
bool StructureMakeAEqualB() { return bulkAction(Direction::ALikeB, "StructureMakeAEqualBClick"); }
void StructureMakeBEqualAClick() { StructureMakeBEqualA(); }
void StructureMakeAEqualBClick() { StructureMakeAEqualB(); }
void StructureIgnoreAllClick() { bulkAction(std::nullopt, "StructureIgnoreAllClick"); }
// Selecting all means the action that makes B like A, selecting none means ignoring. Both work on
// the selected rows if there are two or more, else on the visible ones.
void StructureSelectAllClick() { bulkAction(Direction::BLikeA, nullptr); }
void StructureSelectNoneClick() { bulkAction(std::nullopt, nullptr); }

void ToggleUpdate(int Row)
{
    TfCompareResults *form = fCompareResults;
    if (!form)
        return;
    try {
        const RowAction action(form, Row);
        if (!action.Valid())
            return;
        const int fix = action.Fix();
        if (fix == fxSame)
            return;
        // Switching an ignored row on always uses the direction that makes B like A. The earlier
        // action is not remembered: a modified row with fxModifyLeft goes to fxIgnore and then to
        // fxModifyRight.
        if (fix == fxIgnore) {
            const int value = DirectionAction(action.Status(), Direction::BLikeA);
            if (value >= 0)
                action.Set(value);
        } else {
            action.Set(fxIgnore);
        }
        action.Refresh(Row);
        DisplayDirectionInfo();
    } catch (const std::exception &e) {
        StoreErrorDetails(form->Events.get(),
                          QStringLiteral("Error in gridCompareColumnClick: ") + QString::fromUtf8(e.what()), 0);
    }
}

void CompareResultViews::DisplayPage(int PageIndex, QWidget *Parent)
{
    results::DisplayPage(PageIndex, Parent);
}

// The focused row's detail is opened again, as on a new focus.
void CompareResultViews::RefocusDetail()
{
    if (!fCompareResults)
        return;
    // The index is copied before the member is cleared, since it is needed for the request that
    // follows.
    const QPersistentModelIndex node = fCompareResults->CurrentNode;
    fCompareResults->CurrentNode = QPersistentModelIndex();
    GridFocusChange(node);
}

} // namespace tamzo::results
