#include "compareresults.h"

#include "resultunits.h"

#include "filtermgr.h"
#include "gridheader.h"
#include "imgmgr.h"
#include "mainwindow.h"
#include "scriptmgr.h"
#include "shellforms.h"
#include "ui_mainwindow.h"

#include "catalogue/catalogue.h"
#include "eventhelpers.h"
#include "idisplay.h"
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
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace tamzo::results {

namespace {

QPointer<TfCompareResults> fCompareResults;
QPointer<TfCompare> fMainWindow;
// The re-entry guards of the filter wrappers.
bool FilterRunning = false;
bool TypeFilterRunning = false;
bool SearchFilterRunning = false;

constexpr int kOwnerColumn = 2;
constexpr int kUpdateColumn = 4;
constexpr int kOwnerGlyph = 72;
constexpr int kOwnerGlyphWidth = 16;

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
    if (!fCompareResults)
        fCompareResults = new TfCompareResults(Host);
    return fCompareResults;
}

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

com::ComPtr<IDisplayList> newDisplayList(IEvents *Events)
{
    auto list = com::createObject<IDisplayList>(catalogue::CLASS_DisplayList);
    list->Initialise(Events);
    return list;
}

// The filter panel's buttons and the main window's four status buttons
// from the options' view filters.
void updateFilterButtons(IOptions *Options)
{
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

TResultTree::TResultTree(QWidget *Parent) : TSearchTree(Parent) {}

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
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kResultsFormColor);
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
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
    gridStructure->setSelectionMode(QAbstractItemView::SingleSelection);
    gridStructure->hide();
}

TfCompareResults::~TfCompareResults()
{
    // The close: both grids emptied, the list and displays released.
    try {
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

void TfCompareResults::setUpGrid(ResultGrid Which)
{
    TResultTree *tree = Grid(Which);
    DisplayListModel *model = Model(Which);
    tree->setModel(model);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setItemsExpandable(false);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setIconSize(QSize(16, 16));
    tree->setMouseTracking(Which == ResultGrid::Compare);
    tree->setStyleSheet(QStringLiteral("TResultTree::item { height: 22px; }"));
    QPalette palette = tree->palette();
    palette.setColor(QPalette::HighlightedText, kSelectedTextColor);
    palette.setColor(QPalette::Highlight, QColor(0xCC, 0xE4, 0xF7));
    tree->setPalette(palette);
    tree->SetIncrementalSearch(isVisibleOnly);
    tree->SearchOptions()->SetSearch(isVisibleOnly);

    QHeaderView *header = tree->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(Which == ResultGrid::Compare ? false : true);
    const auto columns = resultColumns(Which);
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].Width > 0)
            header->resizeSection(int(c), columns[c].Width);
        else
            header->resizeSection(int(c), 48);
    }
    if (Which == ResultGrid::Compare) {
        header->setMinimumSectionSize(16);
        header->setSectionResizeMode(5, QHeaderView::Stretch);
    }
    header->viewport()->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionClicked, this,
            [this, Which](int Section) { HeaderClick(Which, Section, m_headerPressX); });
    tree->OnIncrementalSearch = [this, Which](TBaseVirtualTree *, const QModelIndex &Node, const QString &Text,
                                              int &Result) { Result = IncrementalSearch(Which, Node.row(), Text); };
    tree->OnSearch = [this, Which](TBaseVirtualTree *, const QModelIndex &Node, const QString &Text, int &Result) {
        Result = KitSearch(Which, Node.row(), Text);
    };
    connect(tree, &TCustomVirtualEditTree::incrementalSearchStateChanged, this,
            [this, Which](bool Active) { searchStateChange(Which, Active); });
    tree->AfterPaint = [this, Which, tree](QPainter &Painter) {
        try {
            const QString text = EmptyListText(Which);
            if (text.isEmpty())
                return;
            const QRect client = tree->viewport()->rect();
            const int width = tree->fontMetrics().horizontalAdvance(text);
            Painter.setPen(tree->palette().color(QPalette::Text));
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
    const auto columns = resultColumns(Which);
    if (Column < 0 || size_t(Column) >= columns.size())
        return QString();
    DisplayListModel *model = Model(Which);
    const QString hint = model->data(model->index(Row, Column), DisplayListModel::HintRole).toString();
    if (columns[size_t(Column)].Hint != HintRule::WhenCut)
        return hint;
    const TResultTree *tree = Grid(Which);
    const int cell = tree->header()->sectionSize(Column);
    if (tree->fontMetrics().horizontalAdvance(hint) < cell - 11)
        return QString();
    return hint;
}

QString TfCompareResults::EmptyListText(ResultGrid Which) const
{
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
    if (loading)
        return;
    const QScopedValueRollback<bool> guard(loading, true);
    try {
        TResultTree *tree = VisibleGrid();
        if (!tree)
            return;
        DisplayListModel *model = static_cast<DisplayListModel *>(tree->model());
        const int rows = model->rowCount();
        for (int r = 0; r < rows; ++r) {
            if (tree->isRowHidden(r, QModelIndex()))
                continue;
            int kind = -1;
            try {
                kind = model->Integer(r, "ObjectType");
            } catch (...) {
                continue;
            }
            if (kind != ObjectType)
                continue;
            const QModelIndex node = model->index(r, 0);
            tree->selectionModel()->clearSelection();
            tree->selectionModel()->setCurrentIndex(node, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            tree->scrollTo(node, QAbstractItemView::PositionAtCenter);
            if (Mode == 0)
                CurrentNode = node;
            return;
        }
        PopUpMsg(pInfo, Pt, 6500, QStringLiteral("Object not found"),
                 QStringLiteral("The object type is hidden by a filter/search."));
    } catch (const std::exception &e) {
        report(QStringLiteral("Error Applying Comparison Result Filters: "), e);
    }
}

// ---- Filters ---------------------------------------------------------------------------------
// The object, type and search filters and their owner filter are the result
// filters' (every row stays shown until they apply).

void TfCompareResults::ApplyFilter() {}
void TfCompareResults::ApplyTypeFilter() {}
void TfCompareResults::ApplySearchFilter(const QString &, bool, bool, bool, bool) {}
void TfCompareResults::ClearFilters(bool) {}

// ---- Events ---------------------------------------------------------------------------------

bool TfCompareResults::eventFilter(QObject *Watched, QEvent *Event)
{
    for (ResultGrid which : {ResultGrid::Compare, ResultGrid::Structure}) {
        TResultTree *tree = Grid(which);
        QHeaderView *header = tree->header();
        if (Watched == header->viewport()) {
            if (Event->type() == QEvent::MouseButtonPress) {
                const QPoint pos = static_cast<QMouseEvent *>(Event)->position().toPoint();
                const int section = header->logicalIndexAt(pos);
                m_headerPressX = section >= 0 ? pos.x() - header->sectionViewportPosition(section) : 0;
            } else if (Event->type() == QEvent::Paint) {
                // The shared header look; the owner glyph over the Owner
                // section, no glyph in the Update section.
                PaintSharedHeader(header);
                if (which == ResultGrid::Compare && !header->isSectionHidden(kOwnerColumn)) {
                    QPainter painter(header->viewport());
                    const int left = header->sectionViewportPosition(kOwnerColumn);
                    const QPixmap glyph = ImgMgr()->PNGList16()->Picture(kOwnerGlyph);
                    painter.drawPixmap(left + (kOwnerGlyphWidth - glyph.width()) / 2,
                                       (header->height() - glyph.height()) / 2, glyph);
                }
                Q_UNUSED(kUpdateColumn);
                return true;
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
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), hint, tree->viewport());
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// ---- Module routines ------------------------------------------------------------------------

TfCompareResults *CompareResultsForm()
{
    return fCompareResults;
}

void SetResultsMainWindow(TfCompare *Window)
{
    fMainWindow = Window;
}

void ShowCompareResults(const ResultHosts &Hosts, const CompareResultsRequest &Request,
                        com::ComPtr<ICompareDisplay> &CompareDisplay)
{
    CompareDisplay = nullptr;
    FilterRunning = TypeFilterRunning = SearchFilterRunning = false;
    try {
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
        form->CompareDisplay->Initialise(Request.Events, Request.Options, Request.CompareSettings,
                                         Request.SchemaCompare, Request.SchemaA, Request.SchemaB,
                                         form->Display.get(), form->Display.get());

        ShowCompareinfo(Request.Events, Request.Options, Request.SchemaA, Request.SchemaB, Request.SchemaCompare,
                        Hosts.Information, Request.Value);

        form->compareModel->Clear();
        form->gridCompare->show();
        form->structureModel->SetList(nullptr);
        form->gridStructure->hide();

        form->grid->Clear();
        if (!form->CompareDisplay->DisplaySchemaCompare(form->grid.get(), false))
            return;

        updateFilterButtons(Request.Options);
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

void ShowStructureResults(const ResultHosts &Hosts, IEvents *Events, IOptions *Options, ISchema *Schema, int Value)
{
    closeDetailViews();
    TfCompareResults *form = ensureForm(Hosts.Structure);
    form->Events = com::ComPtr<IEvents>(Events);
    form->Options = com::ComPtr<IOptions>(Options);
    form->SchemaA = com::ComPtr<ISchema>(Schema);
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
            form->compareModel->SetList(nullptr);
            form->structureModel->SetList(nullptr);
            if (form->grid)
                form->grid->Clear();
            form->grid = nullptr;
            form->Display = nullptr;
            form->CompareDisplay = nullptr;
            fCompareResults = nullptr;
            form->close();
            delete form;
        }
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, QStringLiteral("Error in Close results: ") + QString::fromUtf8(e.what()), -200);
    }
}

void DisplayPage(int, QWidget *) {}

void FocusCompareResults()
{
    if (TfCompareResults *form = fCompareResults)
        if (TResultTree *tree = form->VisibleGrid())
            tree->setFocus();
}

void ShowCompareScriptMgr(IOptions *Options)
{
    TfCompareResults *form = fCompareResults;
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

bool IsCompareGridVisible()
{
    return fCompareResults && fCompareResults->isVisible() && fCompareResults->gridCompare->isVisible();
}

bool IsStructureGridVisible()
{
    return fCompareResults && fCompareResults->isVisible() && fCompareResults->gridStructure->isVisible();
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

bool CompareResultViews::StructureResultsExist()
{
    return fCompareResults;
}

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

} // namespace tamzo::results
