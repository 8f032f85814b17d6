/*
 * Runs the report dialog: two grids, one of schema objects and one of compared data, whose rows
 * are narrowed by filter buttons, ticked in the last column and then handed to the save, print or
 * quick output routines. The Open routines create a window, pass it the comparison objects with
 * SetObjects and fill it with Setup; the Show routines run it modally. SetObjects must come before
 * Setup, because it replaces the lists that both grid models read. The lists hold the rows, their
 * ticks and which of them are shown, while the models only turn them into text and pictures.
 * Filter buttons and their menu items carry the same state twice and must be kept in step.
 */
#include "reportwizardwindow.h"

#include "uikit/editlinks.h"

#include "ui_reportwizardwindow.h"

#include "filtermgr.h"
#include "formutils.h"
#include "gridheader.h"
#include "helpcontext.h"
#include "imgmgr.h"
#include "reportwizardhtml.h"
#include "reportwizardoutput.h"

#include "eventhelpers.h"
#include "idisplay.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "schemamodel/ischemamodel.h"

#include "displaycore/idisplaycore.h"
#include "uikit/componentsizestorage.h"
#include "uikit/searchtree.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolButton>

#include <exception>

namespace tamzo::reports {

namespace {

// Handed to the placement storage in the constructor. Placements saved under one path are not
// found under another, so changing it loses the users' stored window positions.
const QString kWizardScreensPath = QStringLiteral("Software\\SQL Tamzo V4\\Screens");

// Object names searched for by CompareButton, indexed by the CompareFilter value. The order has to
// match that enumeration and kComparePictures, and the names have to match the form, since a
// failed search gives a null button that the constructor dereferences.
const char *const kCompareButtons[kCompareFilterCount] = {"bIdentical",    "bMissing",        "bAdditional",
                                                          "bDifferent",    "bAddedObjects",   "bDeletedObjects",
                                                          "bModifiedObjects", "bIgnoredObjects"};
// Same scheme for RecordFilter. These four follow the order of the first four comparison buttons,
// which lets the constructor take their pictures from the start of kComparePictures.
const char *const kRecordButtons[kRecordFilterCount] = {"bRecIdentical", "bRecMissing", "bRecAdditional",
                                                        "bRecDifferent"};
// The pictures of the comparison buttons.
constexpr int kComparePictures[kCompareFilterCount] = {30, 31, 32, 33, 37, 38, 42, 35};

// Pictures for a tick box cell in the grids. Number 35 is also the picture of bIgnoredObjects, so
// replacing that image changes both.
constexpr int kWizardTicked = 36;
constexpr int kWizardUnticked = 35;

// Tries the data display, compare and schema interfaces in that order and takes the text from the
// first one the item supports. An item with none of them gives an empty string, so a cell stays
// blank instead of failing.
QString wizardItemText(com::IDispatch *Item, const char *Name)
{
    const com::ComPtr<com::IDispatch> item(Item);
    const QString key = QLatin1String(Name);
    if (const auto data = item.query<IDataDisplayItem>())
        return data->GetText(key);
    if (const auto compare = item.query<ICompareItem>())
        return compare->GetText(key);
    if (const auto schema = item.query<ISchemaItem>())
        return schema->GetText(key);
    return QString();
}

// Only data display items carry flags here; for another kind of item the answer is false, which
// the grid draws as an unticked box.
bool wizardItemFlag(com::IDispatch *Item, const char *Name)
{
    const com::ComPtr<com::IDispatch> item(Item);
    if (const auto data = item.query<IDataDisplayItem>())
        return data->GetFlag(QLatin1String(Name));
    return false;
}

// A negative index means "no picture" and gives an empty variant, so the view draws no decoration.
// statusImage and actionImage rely on this by returning -1 for values they do not know.
QVariant wizardPicture(int Index)
{
    if (Index < 0)
        return QVariant();
    return QIcon(ImgMgr()->PNGList16()->Picture(Index));
}

// Items of a display list shown as rows when Body runs without raising.
template <class Body>
void wizardGuarded(IEvents *Events, const QString &Prefix, Body &&body)
{
    // The exception ends here: it is stored with the prefix and not thrown again, so the caller
    // carries on after the guarded block. Only exceptions derived from std::exception are caught.
    try {
        body();
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, Prefix + QString::fromUtf8(e.what()), 0);
    }
}

} // namespace

// ---- The grid model ---------------------------------------------------------------

WizardGridModel::WizardGridModel(ReportWizardLists *Lists, WizardGrid Grid, QObject *Parent)
    : QAbstractTableModel(Parent), m_lists(Lists), m_grid(Grid)
{
}

// A valid parent is a row of this flat table and has no children. The grids are tree views, which
// ask this of rows too and would show nested copies if the count were returned for them.
int WizardGridModel::rowCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : m_rows;
}

// The counts must agree with the header names in headerData and the column cases in data, and
// reportColumn must stay one less than the count, as Report is the last column.
int WizardGridModel::columnCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : (m_grid == WizardGrid::Schema ? 6 : 7);
}

int WizardGridModel::reportColumn() const
{
    return m_grid == WizardGrid::Schema ? 5 : 6;
}

// Types 32 to 34 are moved up by 25, so type 33 uses picture 58. Pictures 32, 33 and 34 in the
// same image list already serve as status pictures; other types use their own number as the index.
int WizardGridModel::kindImage(int ObjectType)
{
    if (ObjectType >= 32 && ObjectType <= 34)
        return ObjectType + 25;
    return ObjectType;
}

// Statuses 0 to 4 index the table directly. The order differs from that of the filter buttons:
// status 1 gives picture 32, the one on bAdditional, and status 2 gives 31, the one on bMissing. A
// value outside the range gives no picture.
int WizardGridModel::statusImage(int Status)
{
    static const int images[] = {30, 32, 31, 33, 34};
    return Status >= 0 && Status <= 4 ? images[Status] : -1;
}

// Folds six fix statuses into the three pictures used by the added, deleted and modified filter
// buttons. For example, statuses 2 and 4 both give 38, the picture of bDeletedObjects. Anything
// else, zero included, leaves the cell without a picture.
int WizardGridModel::actionImage(int FixStatus)
{
    switch (FixStatus) {
    case 1:
    case 3: return 37;
    case 2:
    case 4: return 38;
    case 5:
    case 6: return 42;
    default: return -1;
    }
}

// Columns are named by position, so the two arrays have to be kept in the same order as the cases
// in data. A section past the end gives an empty title.
QVariant WizardGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
        return QVariant();
    static const char *const schema[] = {"Type", "Name", "Owner", "Status", "Action", "Report"};
    static const char *const data[] = {"Name", "Identical", "Different", "Missing", "Additional", "Action", "Report"};
    if (m_grid == WizardGrid::Schema)
        return Section < 6 ? QLatin1String(schema[Section]) : QString();
    return Section < 7 ? QLatin1String(data[Section]) : QString();
}

// Works out a cell from the list item on request and keeps no copy, so after a tick changes a
// repaint is enough to show it. The row is checked against m_rows, which is zero between setLists
// and reload, so nothing is read from a list that has not been counted yet.
QVariant WizardGridModel::data(const QModelIndex &Index, int Role) const
{
    if (!m_lists || !Index.isValid() || Index.row() >= m_rows)
        return QVariant();
    const auto item = m_lists->item(m_grid, Index.row());
    const WizardRow row = readWizardRow(item.get());
    const int column = Index.column();
    if (m_grid == WizardGrid::Schema) {
        switch (Role) {
        case Qt::DisplayRole:
            if (column == 1)
                return wizardItemText(item.get(), "Name");
            if (column == 2)
                return wizardItemText(item.get(), "Owner");
            if (column == 4)
                return wizardItemText(item.get(), "FixStatusDetails");
            return QVariant();
        case Qt::ToolTipRole:
            // The type column shows only a picture, so its tooltip gives the type number. The
            // status column likewise has no display text and explains itself through StatusDetails
            // here.
            switch (column) {
            case 0: return QString::number(row.objectType);
            case 1: return wizardItemText(item.get(), "Name");
            case 2: return wizardItemText(item.get(), "Owner");
            case 3: return wizardItemText(item.get(), "StatusDetails");
            case 4: return wizardItemText(item.get(), "FixStatusDetails");
            default: return QVariant();
            }
        case Qt::DecorationRole:
            switch (column) {
            case 0: return wizardPicture(kindImage(row.objectType));
            case 3: return wizardPicture(statusImage(row.status));
            case 4: return wizardPicture(actionImage(row.fixStatus));
            case 5: return wizardPicture(row.selected ? kWizardTicked : kWizardUnticked);
            default: return QVariant();
            }
        default: return QVariant();
        }
    }
    // Both arrays are indexed by column. Columns 2 to 4 have a text and a tick box, where the box
    // shows the matching Update flag; a null entry in boxes means the column has no box. Report,
    // column 6, lies beyond both arrays and is handled by its own test.
    static const char *const texts[] = {"DisplayName", "Identical", "Modified", "Missing", "Added", "ActionDetails"};
    static const char *const boxes[] = {nullptr, nullptr, "UpdateModified", "UpdateMissing", "UpdateAdded", nullptr};
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return column < 6 ? QVariant(wizardItemText(item.get(), texts[column])) : QVariant();
    case Qt::DecorationRole:
        if (column == 6)
            return wizardPicture(row.selected ? kWizardTicked : kWizardUnticked);
        if (column < 6 && boxes[column])
            return wizardPicture(wizardItemFlag(item.get(), boxes[column]) ? kWizardTicked : kWizardUnticked);
        return QVariant();
    // Columns 1 to 4, from Identical to Additional, are aligned to the right; the name, action and
    // report columns keep the default alignment.
    case Qt::TextAlignmentRole:
        return column >= 1 && column <= 4 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default: return QVariant();
    }
}

// Takes a fresh row count from the lists inside a model reset. The reset makes the tree forget its
// selection and hidden rows, so filters have to be applied after this call, as Setup does.
void WizardGridModel::reload()
{
    beginResetModel();
    m_rows = m_lists ? m_lists->rowCount(m_grid) : 0;
    endResetModel();
}

// Leaves the model empty until reload is called. Passing null detaches it from the lists, after
// which data answers with empty values; the destructor uses that before it frees them.
void WizardGridModel::setLists(ReportWizardLists *Lists)
{
    beginResetModel();
    m_lists = Lists;
    m_rows = 0;
    endResetModel();
}

// Announces a change over the whole row without a reset, so selection and hidden rows survive.
// Clicking, the Space key and the select all buttons depend on that.
void WizardGridModel::repaintRow(int Row)
{
    Q_EMIT dataChanged(index(Row, 0), index(Row, columnCount() - 1));
}

// ---- The window ------------------------------------------------------------------------

TfReportWizard::TfReportWizard(QWidget *Parent)
    : QDialog(Parent), m_ui(std::make_unique<Ui::TfReportWizard>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("fReportWizard"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    // Lists without events or options stand in until SetObjects builds the real ones, so the
    // models and the slots connected below have an object to work with from the start.
    m_lists = std::make_unique<ReportWizardLists>(nullptr, nullptr);

    TPngImageList *images = ImgMgr()->PNGList16();
    for (int f = 0; f < kCompareFilterCount; ++f) {
        QToolButton *button = CompareButton(CompareFilter(f));
        button->setIcon(QIcon(images->Picture(kComparePictures[f])));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    // Reuses the first kRecordFilterCount comparison pictures, which works because both button
    // sets begin with identical, missing, additional and different.
    for (int f = 0; f < kRecordFilterCount; ++f)
        RecordButton(RecordFilter(f))->setIcon(QIcon(images->Picture(kComparePictures[f])));

    // The two drop-down menus: Show All, Hide All and one item per button.
    const auto filterMenu = [this](QToolButton *Host, int Count, auto Caption, auto Button, auto &Items,
                                   void (TfReportWizard::*ShowAll)(bool), void (TfReportWizard::*Apply)(QObject *)) {
        auto *menu = new QMenu(this);
        // Show All passes false and Hide All passes true because a pressed button stands for a
        // hidden category: showing everything means releasing the buttons.
        menu->addAction(QStringLiteral("Show All"), this, [this, ShowAll] { (this->*ShowAll)(false); });
        menu->addAction(QStringLiteral("Hide All"), this, [this, ShowAll] { (this->*ShowAll)(true); });
        menu->addSeparator();
        for (int f = 0; f < Count; ++f) {
            QAction *item = menu->addAction(Caption(f));
            item->setCheckable(true);
            // Qt switches a checkable item before it emits triggered, so the handler already reads
            // the new state. The button below works the same way through clicked. Neither signal
            // is emitted by setChecked, so copying the state from one to the other does not call
            // the handler again.
            connect(item, &QAction::triggered, this, [this, item, Apply] { (this->*Apply)(item); });
            Items[size_t(f)] = item;
            QToolButton *button = Button(f);
            connect(button, &QToolButton::clicked, this, [this, button, Apply] { (this->*Apply)(button); });
        }
        Host->setMenu(menu);
    };
    filterMenu(
        m_ui->bCompareFilters, kCompareFilterCount, [](int f) { return compareFilterCaption(CompareFilter(f)); },
        [this](int f) { return CompareButton(CompareFilter(f)); }, m_compareItems, &TfReportWizard::CompareFiltersAll,
        &TfReportWizard::bApplyFilterClick);
    filterMenu(
        m_ui->bRecordFilters, kRecordFilterCount, [](int f) { return recordFilterCaption(RecordFilter(f)); },
        [this](int f) { return RecordButton(RecordFilter(f)); }, m_recordItems, &TfReportWizard::RecordFiltersAll,
        &TfReportWizard::bApplyDataFilterClick);

    // The grids: one node per item, the Report column ticks.
    m_schemaModel = new WizardGridModel(m_lists.get(), WizardGrid::Schema, this);
    // Both models hold a plain pointer to lists owned by the window. Whenever m_lists is replaced
    // or freed, setLists has to be called on both.
    m_dataModel = new WizardGridModel(m_lists.get(), WizardGrid::Data, this);
    for (WizardGrid which : {WizardGrid::Schema, WizardGrid::Data}) {
        TSearchTree *tree = grid(which);
        tree->setModel(which == WizardGrid::Schema ? m_schemaModel : m_dataModel);
        tree->setRootIsDecorated(false);
        tree->setUniformRowHeights(true);
        tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Selected rows in navy on a light band.
        QPalette palette = tree->palette();
        palette.setColor(QPalette::HighlightedText, QColor(0, 0, 128));
        palette.setColor(QPalette::Highlight, QColor(0xCC, 0xE4, 0xF7));
        tree->setPalette(palette);
        tree->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *find = new QAction(QStringLiteral("Find"), tree);
        connect(find, &QAction::triggered, this, [this] { m_ui->gridSchema->DisplayFind(); });
        tree->addAction(find);
        tree->installEventFilter(this);
        // A header paints on its viewport, not on the header widget itself, so the filter must sit
        // there for eventFilter to see the paint events.
        tree->header()->viewport()->installEventFilter(this);
        // A click changes the tick only in the Report column; clicks elsewhere just select.
        // Filtered rows are hidden in the tree and not taken out of the model, so the row number
        // of the index is also the row number in the lists.
        connect(tree, &QAbstractItemView::clicked, this, [this, which](const QModelIndex &Index) {
            WizardGridModel *model = which == WizardGrid::Schema ? m_schemaModel : m_dataModel;
            if (Index.column() == model->reportColumn()) {
                m_lists->ToggleSelected(which, Index.row());
                model->repaintRow(Index.row());
            }
        });
    }

    connect(m_ui->bSelectAll, &QToolButton::clicked, this, [this] { SelectAll(WizardGrid::Schema, true); });
    connect(m_ui->bSelectNone, &QToolButton::clicked, this, [this] { SelectAll(WizardGrid::Schema, false); });
    connect(m_ui->bDataSelectAll, &QToolButton::clicked, this, [this] { SelectAll(WizardGrid::Data, true); });
    connect(m_ui->bDataSelectNone, &QToolButton::clicked, this, [this] { SelectAll(WizardGrid::Data, false); });
    connect(m_ui->bCopy, &QToolButton::clicked, this, &TfReportWizard::bCopyClick);
    connect(m_ui->bFilters, &QToolButton::clicked, this, [this] {
        if (!filters::fFilterMgr)
            return;
        // Places the filter panel just under the tool bar, 30 pixels in from its left edge. The
        // point is mapped to screen coordinates because the panel is moved as a window of its own.
        const QPoint below = m_ui->tbObjectFilters->mapToGlobal(QPoint(30, m_ui->tbObjectFilters->height()));
        filters::fFilterMgr->move(below);
        filters::fFilterMgr->DisplayFilterMgr(filters::FilterMode::fmReport, this);
    });
    connect(m_ui->bSave, &QPushButton::clicked, this, &TfReportWizard::bSaveClick);
    connect(m_ui->bPreview, &QPushButton::clicked, this, &TfReportWizard::bPreviewClick);
    connect(m_ui->bPrint, &QPushButton::clicked, this, &TfReportWizard::bPrintClick);
    connect(m_ui->bClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->pager, &QTabWidget::currentChanged, this, &TfReportWizard::pagerChange);

    // The quick outputs of Save's right mouse button.
    m_quickMenu = new QMenu(this);
    // The position in this array is passed on and cast to QuickOutput, so the order must follow
    // that enumeration. Choosing Excel, for instance, sends 1.
    static const char *const quick[] = {"PDF", "Excel", "RTF", "JPEG", "BMP"};
    for (int q = 0; q < 5; ++q)
        m_quickMenu->addAction(QLatin1String(quick[q]), this, [this, q] { QuickOutputClick(q); });
    m_ui->bSave->installEventFilter(this);

    auto *help = new QToolButton(m_ui->pager);
    help->setObjectName(QStringLiteral("bHelp"));
    help->setText(QStringLiteral("?"));
    help->setAutoRaise(true);
    m_ui->pager->setCornerWidget(help);
    connect(help, &QToolButton::clicked, this, [] { ShowHelpContext(kReportWizardHelpContext); });
    ShowHelpAvailability(help);

    m_placement = new TComponentSizeStorage(this);
    m_placement->setObjectName(QStringLiteral("ComponentSizeStorage1"));
    m_placement->SetAppStoragePath(kWizardScreensPath);
    m_placement->SetFormStorageKey(QStringLiteral("fReportWizard"));
    m_placement->SetOptions(fpLocation | fpSize | fpState);
    m_placement->OnRestorePlacement = [this](QObject *) {
        wizardGuarded(Events.get(), QStringLiteral("Error in report CompStore Restore: "), [&] {
            // Without options the window is not asked to recentre and nothing is written back.
            // With them, the stored setting goes in through recenter, and the value it holds after
            // SetMonitorPos is stored again.
            com::ComPtr<IGeneralOptions> general = Options ? Options->GeneralOptions() : nullptr;
            bool recenter = general ? general->MonitorOvr() != com::WordFalse : false;
            SetMonitorPos(this, recenter, -1);
            if (general)
                general->SetMonitorOvr(recenter ? com::WordTrue : com::WordFalse);
            // A layout pass: one pixel down and up again.
            resize(width(), height() + 1);
            resize(width(), height() - 1);
        });
    };
}

// Members are destroyed before the QDialog base deletes the child widgets, and eventFilter reads
// m_ui for whatever event reaches it. That is why the filters, the models and the lists are undone
// by hand here, in this order.
TfReportWizard::~TfReportWizard()
{
    // No filtering while the children go (the form's pointers go first).
    m_ui->bSave->removeEventFilter(this);
    for (TSearchTree *tree : {m_ui->gridSchema, m_ui->gridData}) {
        tree->removeEventFilter(this);
        tree->header()->viewport()->removeEventFilter(this);
    }
    // The grids emptied before the lists go (the window still paints
    // while it closes).
    m_schemaModel->setLists(nullptr);
    m_dataModel->setLists(nullptr);
    m_lists.reset();
    // The filter panel is reached through a global pointer and is not owned by this window, so the
    // callback that refers to the window is taken out of it.
    if (filters::fFilterMgr)
        filters::fFilterMgr->OnReportActExecute = nullptr;
}

// Looks the button up by object name on each call, so it works only after setupUi has created the
// form.
QToolButton *TfReportWizard::CompareButton(CompareFilter Filter) const
{
    return findChild<QToolButton *>(QLatin1String(kCompareButtons[int(Filter)]));
}

QToolButton *TfReportWizard::RecordButton(RecordFilter Filter) const
{
    return findChild<QToolButton *>(QLatin1String(kRecordButtons[int(Filter)]));
}

TSearchTree *TfReportWizard::grid(WizardGrid Grid) const
{
    return Grid == WizardGrid::Schema ? m_ui->gridSchema : m_ui->gridData;
}

void TfReportWizard::SetObjects(IEvents *Events_, IOptions *Options_, ISchema *SchemaA_, ISchema *SchemaB_,
                                ISchemaCompare *SchemaCompare_, IDataCompare *DataCompare_, IDisplay *Display_,
                                ICompareDisplay *CompareDisplay_, IDataCompareDisplay *DataCompareDisplay_)
{
    Events = com::ComPtr<IEvents>(Events_);
    Options = com::ComPtr<IOptions>(Options_);
    SchemaA = com::ComPtr<ISchema>(SchemaA_);
    SchemaB = com::ComPtr<ISchema>(SchemaB_);
    SchemaCompare = com::ComPtr<ISchemaCompare>(SchemaCompare_);
    DataCompare = com::ComPtr<IDataCompare>(DataCompare_);
    Display = com::ComPtr<IDisplay>(Display_);
    CompareDisplay = com::ComPtr<ICompareDisplay>(CompareDisplay_);
    DataCompareDisplay = com::ComPtr<IDataCompareDisplay>(DataCompareDisplay_);
    // Two new lists for the run.
    m_lists = std::make_unique<ReportWizardLists>(Events_, Options_);
    m_schemaModel->setLists(m_lists.get());
    m_dataModel->setLists(m_lists.get());
}

// Applies the start settings to the window, fills the lists from the displays and then filters
// them. False means a display was not available or did not fill its list; the Open routines then
// drop the window without showing it.
bool TfReportWizard::Setup(const WizardStart &Start)
{
    m_start = Start;
    const com::ComPtr<IReportFilters> reportFilters = Options ? Options->ReportFilters() : nullptr;
    setWindowTitle(Start.caption);
    m_ui->pager->setTabText(0, Start.structurePageCaption);
    m_ui->pager->setTabVisible(0, Start.structurePage);
    m_ui->pager->setTabVisible(1, Start.dataPage);
    m_ui->tbComparisonFilters->setVisible(Start.comparisonToolBar);
    m_ui->tbRecordFilters->setVisible(Start.recordToolBar);
    m_ui->pnlPrint->setVisible(Start.printPreview);

    // While this is set, the two filter click handlers return at once. That keeps the panel update
    // and the button changes below from storing or applying a half set state.
    m_lists->loading = true;
    if (Start.structurePage) {
        if (filters::fFilterMgr)
            filters::fFilterMgr->UpdateReportActions(reportFilters.get());
        if (Start.comparisonFilters) {
            const CompareFilterState pressed = loadCompareFilters(Options.get());
            for (int f = 0; f < kCompareFilterCount; ++f) {
                // Button and menu item are set together because later steps read different ones:
                // the filtering reads the menu items, while the storing and the hints read the
                // buttons.
                CompareButton(CompareFilter(f))->setChecked(pressed[size_t(f)]);
                m_compareItems[size_t(f)]->setChecked(pressed[size_t(f)]);
            }
        }
    }
    if (Start.recordToolBar) {
        for (int f = 0; f < kRecordFilterCount; ++f) {
            RecordButton(RecordFilter(f))->setChecked(Start.records[size_t(f)]);
            m_recordItems[size_t(f)]->setChecked(Start.records[size_t(f)]);
        }
        RecordButton(RecordFilter::Missing)->setToolTip(Start.missingRecordsText);
        m_recordItems[size_t(RecordFilter::Missing)]->setText(Start.missingRecordsText);
        RecordButton(RecordFilter::Additional)->setToolTip(Start.addedRecordsText);
        m_recordItems[size_t(RecordFilter::Additional)]->setText(Start.addedRecordsText);
    }
    storeStartFilters(reportFilters.get(), Start);
    m_lists->loading = false;

    // The lists from the displays.
    if (Start.structurePage) {
        // In comparison mode the rows come from CompareDisplay, otherwise from Display with
        // SchemaA alone. A missing Display counts as a failed fill.
        const bool filled = ComparisonMode()
                                ? CompareDisplay->DisplaySchemaCompare(m_lists->SchemaObjects(), true)
                                : Display && Display->DisplaySchema(SchemaA.get(), m_lists->SchemaObjects(), true);
        if (!filled)
            return false;
        // The rows are reset before the model reloads, because reload takes its row count from the
        // lists.
        m_lists->resetRows(WizardGrid::Schema);
        m_schemaModel->reload();
        QHeaderView *header = m_ui->gridSchema->header();
        header->setStretchLastSection(false);
        // This form of the call sets the mode of all columns, so the one column that takes up the
        // spare width must be set after it. With the last section's stretch off, the Report column
        // stays as narrow as its contents.
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(Start.spareWidthColumn, QHeaderView::Stretch);
        m_ui->gridSchema->setColumnHidden(3, !Start.statusActionColumns);
        m_ui->gridSchema->setColumnHidden(4, !Start.statusActionColumns);
        if (ComparisonMode())
            ApplyComparisonFilter();
        else
            ApplySchemaFilter();
    }
    if (Start.dataPage) {
        // The data page cannot be filled without DataCompareDisplay, so a missing one fails the
        // whole setup, even when the structure page was already filled.
        if (!DataCompareDisplay || !DataCompareDisplay->DisplayDataCompare(m_lists->DataObjects()))
            return false;
        m_lists->resetRows(WizardGrid::Data);
        m_dataModel->reload();
        QHeaderView *header = m_ui->gridData->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        if (Start.applyDataFilter)
            ApplyRowComparisonFilter();
    }
    m_ui->pager->setCurrentIndex(Start.activePage);
    // The grid pages are set directly as well, since the pager emits currentChanged only when its
    // index really changes. If the wanted page is already current, pagerChange would not run.
    m_ui->gridPages->setCurrentIndex(Start.activePage);
    m_placement->Loaded();
    // The tab bar and its tool bars keep their own height; the grids take
    // the rest.
    m_ui->pager->setMaximumHeight(m_ui->pager->sizeHint().height());
    return true;
}

// Carries the shown state of the lists over to the tree by hiding rows, which keeps row numbers
// equal in lists, model and tree. The first shown row becomes current; when the filter leaves
// none, firstShown is negative and the current row is left alone.
void TfReportWizard::showRows(WizardGrid Grid)
{
    TSearchTree *tree = grid(Grid);
    for (int r = 0; r < m_lists->rowCount(Grid); ++r)
        tree->setRowHidden(r, QModelIndex(), !m_lists->rowShown(Grid, r));
    const int first = m_lists->firstShown(Grid);
    if (first >= 0) {
        tree->clearSelection();
        const QModelIndex index = tree->model()->index(first, 0);
        tree->setCurrentIndex(index);
    }
}

// Rows and hints are refreshed only when the lists report that the filter was applied; otherwise
// the grid stays as it was. The two comparison versions below follow the same pattern.
void TfReportWizard::ApplySchemaFilter()
{
    if (m_lists->ApplySchemaFilter()) {
        showRows(WizardGrid::Schema);
        SetFilterHints();
    }
}

void TfReportWizard::ApplyComparisonFilter()
{
    // Collected from the menu items, not the buttons, so callers must have brought the two into
    // step first.
    CompareFilterState pressed{};
    for (int f = 0; f < kCompareFilterCount; ++f)
        pressed[size_t(f)] = m_compareItems[size_t(f)]->isChecked();
    if (m_lists->ApplyComparisonFilter(pressed)) {
        showRows(WizardGrid::Schema);
        SetFilterHints();
    }
}

void TfReportWizard::ApplyRowComparisonFilter()
{
    RecordFilterState pressed{};
    for (int f = 0; f < kRecordFilterCount; ++f)
        pressed[size_t(f)] = m_recordItems[size_t(f)]->isChecked();
    if (m_lists->ApplyRowComparisonFilter(pressed)) {
        showRows(WizardGrid::Data);
        SetDataFilterHints();
    }
}

// Sender decides how much is stored. A button or menu item updates its twin and stores that one
// filter: pressing bMissing ticks its item, stores its state and skips the others. With a null
// Sender, as sent by CompareFiltersAll, no twin is copied and the state of every button is stored.
// Another sender, such as the filter panel, stores no button state but still applies the filter.
void TfReportWizard::bApplyFilterClick(QObject *Sender)
{
    if (m_lists->loading)
        return;
    // Skipped for a null Sender, where the call comes from this window's own Show All or Hide All
    // and not from a click on a single filter.
    if (Sender && filters::fFilterMgr)
        filters::fFilterMgr->UpdateReportOptions();
    const com::ComPtr<IReportFilters> reportFilters = Options ? Options->ReportFilters() : nullptr;
    for (int f = 0; f < kCompareFilterCount; ++f) {
        QToolButton *button = CompareButton(CompareFilter(f));
        QAction *item = m_compareItems[size_t(f)];
        if (Sender == button)
            item->setChecked(button->isChecked());
        else if (Sender == item)
            button->setChecked(item->isChecked());
        else if (Sender)
            continue;
        storeCompareFilter(reportFilters.get(), CompareFilter(f), button->isChecked());
    }
    if (ComparisonMode())
        ApplyComparisonFilter();
    else
        ApplySchemaFilter();
}

// The record filter version of bApplyFilterClick with the same meaning of Sender: twin first, then
// store, and null stores the whole set. It has no filter panel to update, and errors are stored
// under its own prefix.
void TfReportWizard::bApplyDataFilterClick(QObject *Sender)
{
    if (m_lists->loading)
        return;
    wizardGuarded(Events.get(), QStringLiteral("Error in report Apply data filter: "), [&] {
        const com::ComPtr<IReportFilters> reportFilters = Options ? Options->ReportFilters() : nullptr;
        for (int f = 0; f < kRecordFilterCount; ++f) {
            QToolButton *button = RecordButton(RecordFilter(f));
            QAction *item = m_recordItems[size_t(f)];
            if (Sender == button)
                item->setChecked(button->isChecked());
            else if (Sender == item)
                button->setChecked(item->isChecked());
            else if (Sender)
                continue;
            storeRecordFilter(reportFilters.get(), RecordFilter(f), button->isChecked());
        }
        ApplyRowComparisonFilter();
    });
}

// Hide is used directly as the checked state, since a pressed button hides its category. Buttons
// and items are set as a batch, and the filter then runs once instead of once per button.
void TfReportWizard::CompareFiltersAll(bool Hide)
{
    wizardGuarded(Events.get(),
                   Hide ? QStringLiteral("Error in report Filters select none: ")
                        : QStringLiteral("Error in report Filters Select All: "),
                   [&] {
                       m_lists->loading = true;
                       for (int f = 0; f < kCompareFilterCount; ++f) {
                           CompareButton(CompareFilter(f))->setChecked(Hide);
                           m_compareItems[size_t(f)]->setChecked(Hide);
                       }
                       // Has to be cleared before the next call, because bApplyFilterClick returns
                       // at once while it is set and the new states would be neither stored nor
                       // applied.
                       m_lists->loading = false;
                       bApplyFilterClick(nullptr);
                   });
}

void TfReportWizard::RecordFiltersAll(bool Hide)
{
    wizardGuarded(Events.get(),
                   Hide ? QStringLiteral("Error in report data filter none: ")
                        : QStringLiteral("Error in report DataFilterAll: "),
                   [&] {
                       m_lists->loading = true;
                       for (int f = 0; f < kRecordFilterCount; ++f) {
                           RecordButton(RecordFilter(f))->setChecked(Hide);
                           m_recordItems[size_t(f)]->setChecked(Hide);
                       }
                       m_lists->loading = false;
                       bApplyDataFilterClick(nullptr);
                   });
}

void TfReportWizard::bCopyClick()
{
    const com::ComPtr<IReportFilters> reportFilters = Options ? Options->ReportFilters() : nullptr;
    const com::ComPtr<IViewFilters> viewFilters = Options ? Options->ViewFilters() : nullptr;
    // Holds off bApplyFilterClick while the panel and the buttons take over the main window's
    // filters, so the list is filtered once at the end and not on partial states.
    m_lists->loading = true;
    if (filters::fFilterMgr)
        filters::fFilterMgr->UpdateReportActionsCopyMain(reportFilters.get(), viewFilters.get());
    // isHidden tells whether the tool bar itself was switched off by Setup. isVisible would also
    // be false whenever a parent is not on screen.
    const bool comparisonBar = !m_ui->tbComparisonFilters->isHidden();
    if (comparisonBar) {
        CompareFilterState pressed{};
        for (int f = 0; f < kCompareFilterCount; ++f)
            pressed[size_t(f)] = m_compareItems[size_t(f)]->isChecked();
        // The current states go in and the returned set replaces them, after which buttons and
        // items are both updated from it so that they agree.
        pressed = copyMainStatusFilters(viewFilters.get(), reportFilters.get(), pressed);
        for (int f = 0; f < kCompareFilterCount; ++f) {
            CompareButton(CompareFilter(f))->setChecked(pressed[size_t(f)]);
            m_compareItems[size_t(f)]->setChecked(pressed[size_t(f)]);
        }
    }
    m_lists->loading = false;
    if (comparisonBar)
        ApplyComparisonFilter();
    else
        ApplySchemaFilter();
}

// Repaints just the rows that SetShownSelected returns. A model reset would refresh them too, but
// it would also bring back the rows hidden by the filter.
void TfReportWizard::SelectAll(WizardGrid Grid, bool Tick)
{
    const QString prefix = Grid == WizardGrid::Schema
                               ? (Tick ? QStringLiteral("Error in report selectall: ")
                                       : QStringLiteral("Error in bSelectNone Click: "))
                               : (Tick ? QStringLiteral("Error in report data select all: ")
                                       : QStringLiteral("Error in bDataSelectNoneClick: "));
    wizardGuarded(Events.get(), prefix, [&] {
        WizardGridModel *model = Grid == WizardGrid::Schema ? m_schemaModel : m_dataModel;
        for (int row : m_lists->SetShownSelected(Grid, Tick))
            model->repaintRow(row);
    });
}

// Hint texts depend on whether a button is pressed, so this runs after a filter has been applied,
// when the buttons already have their final state.
void TfReportWizard::SetFilterHints()
{
    wizardGuarded(Events.get(), QStringLiteral("Error in Set filter hints: "), [&] {
        if (filters::fFilterMgr)
            filters::fFilterMgr->SetButtonHints(filters::FilterMode::fmReport);
        for (int f = 0; f < kCompareFilterCount; ++f) {
            QToolButton *button = CompareButton(CompareFilter(f));
            button->setToolTip(compareFilterHint(CompareFilter(f), button->isChecked()));
        }
    });
}

void TfReportWizard::SetDataFilterHints()
{
    wizardGuarded(Events.get(), QStringLiteral("Error in Set data filter hints: "), [&] {
        for (int f = 0; f < kRecordFilterCount; ++f) {
            QToolButton *button = RecordButton(RecordFilter(f));
            button->setToolTip(recordFilterHint(RecordFilter(f), button->isChecked()));
        }
    });
}

void TfReportWizard::report(const QString &Prefix, const std::exception &Error)
{
    StoreErrorDetails(Events.get(), Prefix + QString::fromUtf8(Error.what()), 0);
}

namespace {

// Packs the plain pointers the print and file routines need. The window keeps the references, so
// the result is meant for use during the call it is built for, not for storing.
WizardReportRun runOf(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                      IDataCompareDisplay *Display, IDisplayList *Items, QWidget *Parent)
{
    WizardReportRun run;
    run.Events = Events;
    run.Options = Options;
    run.SchemaA = SchemaA;
    run.SchemaB = SchemaB;
    run.DataCompareDisplay = Display;
    run.DataObjects = Items;
    run.Parent = Parent;
    return run;
}

} // namespace

void TfReportWizard::bSaveClick()
{
    try {
        const WizardReportRun run = runOf(Events.get(), Options.get(), SchemaA.get(), SchemaB.get(),
                                          DataCompareDisplay.get(), m_lists->DataObjects(), this);
        // The print panel, shown or hidden by Setup, decides the format: with it the report is
        // saved as PDF, without it as HTML. The HTML save also needs the displays, both lists and
        // the ticked counts, which the run does not carry.
        if (!m_ui->pnlPrint->isHidden()) {
            saveWizardPdf(run);
            return;
        }
        WizardHtmlSave save;
        save.Events = Events.get();
        save.Options = Options.get();
        save.SchemaA = SchemaA.get();
        save.Display = Display.get();
        save.CompareDisplay = CompareDisplay.get();
        save.DataCompareDisplay = DataCompareDisplay.get();
        save.SchemaObjects = m_lists->SchemaObjects();
        save.DataObjects = m_lists->DataObjects();
        save.SummaryMode = SummaryMode;
        save.SchemaItemsSelected = m_lists->SchemaItemsSelected();
        save.DataItemsSelected = m_lists->DataItemsSelected();
        save.Parent = this;
        // Qt keeps override cursors on a stack, so each call with true needs one with false; a
        // missing one would leave the wait cursor on for the whole application.
        save.Busy = [](bool On) {
            if (On)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QApplication::restoreOverrideCursor();
        };
        saveWizardHtml(save);
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in Save Report Click: "), e);
    }
}

// Preview and print send the same run through printWizardReport and differ only in the device, so
// a change to the run's contents has to be made in both, and in QuickOutputClick.
void TfReportWizard::bPreviewClick()
{
    printWizardReport(runOf(Events.get(), Options.get(), SchemaA.get(), SchemaB.get(), DataCompareDisplay.get(),
                            m_lists->DataObjects(), this),
                      ReportDevice::Screen);
}

void TfReportWizard::bPrintClick()
{
    printWizardReport(runOf(Events.get(), Options.get(), SchemaA.get(), SchemaB.get(), DataCompareDisplay.get(),
                            m_lists->DataObjects(), this),
                      ReportDevice::Printer);
}

// Output is the menu position from the constructor, 0 to 4, and is cast without a check.
void TfReportWizard::QuickOutputClick(int Output)
{
    saveQuickOutput(runOf(Events.get(), Options.get(), SchemaA.get(), SchemaB.get(), DataCompareDisplay.get(),
                          m_lists->DataObjects(), this),
                    QuickOutput(Output));
}

// The pager holds the tabs and gridPages the grids, so the index is copied across. Both need their
// pages in the same order, with structure at 0 and data at 1.
void TfReportWizard::pagerChange(int Page)
{
    wizardGuarded(Events.get(), QStringLiteral("Error in report page change: "),
                   [&] { m_ui->gridPages->setCurrentIndex(Page); });
}

// Returning true ends the event here and keeps the widget's own handling from running; whatever is
// not matched goes on to QDialog.
bool TfReportWizard::eventFilter(QObject *Watched, QEvent *Event)
{
    // Both grids' headers in the shared header look.
    for (TSearchTree *tree : {m_ui->gridSchema, m_ui->gridData})
        if (Watched == tree->header()->viewport() && Event->type() == QEvent::Paint) {
            PaintSharedHeader(tree->header());
            return true;
        }
    // Only the right button is taken for the quick menu. A left press passes through and becomes
    // the normal click that runs bSaveClick.
    if (Watched == m_ui->bSave && Event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(Event)->button() == Qt::RightButton) {
        try {
            m_quickMenu->popup(m_ui->bSave->mapToGlobal(QPoint(0, m_ui->bSave->height())));
        } catch (const std::exception &e) {
            report(QStringLiteral("Error in Report SaveMouseDown : "), e);
        }
        return true;
    }
    // Space changes the tick of the current row only, even when several rows are selected. The key
    // is consumed even without a current row, where row is -1, so the tree never applies its own
    // selection handling to it.
    if ((Watched == m_ui->gridSchema || Watched == m_ui->gridData) && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Space) {
        const WizardGrid which = Watched == m_ui->gridSchema ? WizardGrid::Schema : WizardGrid::Data;
        const int row = grid(which)->currentIndex().row();
        if (row >= 0) {
            m_lists->ToggleSelected(which, row);
            (which == WizardGrid::Schema ? m_schemaModel : m_dataModel)->repaintRow(row);
        }
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TfReportWizard::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // 120 dots per inch is 125 percent of the usual 96; from there on the tabs get extra space
    // between them.
    if (logicalDpiY() >= 120)
        m_ui->pager->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { margin-right: 20px; }"));
    // Focus goes to a grid with at least one shown row, the schema grid first if its page is in
    // use, so the arrow and Space keys work at once. When both are empty, the focus is left where
    // Qt puts it.
    if (m_lists->firstShown(WizardGrid::Schema) >= 0 && m_start.structurePage)
        m_ui->gridSchema->setFocus(Qt::OtherFocusReason);
    else if (m_lists->firstShown(WizardGrid::Data) >= 0)
        m_ui->gridData->setFocus(Qt::OtherFocusReason);
}

// ---- The routines ----------------------------------------------------------------------

namespace wizard {

namespace {

// Called before Setup, which updates the panel's actions if there is a panel. A callback arriving
// during that update does nothing, because Setup has loading set.
void bindFilterPanel(TfReportWizard *Window)
{
    filters::SetupReportWizard(Window);
    if (filters::fFilterMgr) {
        // QPointer turns null when the window is destroyed, so a callback that is still stored in
        // the panel finds no window instead of a dangling pointer.
        QPointer<TfReportWizard> window(Window);
        filters::fFilterMgr->OnReportActExecute = [window](QObject *Sender) {
            if (window)
                window->bApplyFilterClick(Sender);
        };
    }
}

QString nameOf(ISchema *Schema)
{
    return Schema ? Schema->DisplayName() : QString();
}

} // namespace

// Builds the window without running it, so the caller decides when to show it. The comparison
// arguments stay null because a single schema is reported. A null result means Setup failed, and
// the unique pointer has then already destroyed the window.
std::unique_ptr<TfReportWizard> OpenStructureReportWizard(IEvents *Events, IOptions *Options, ISchema *Schema,
                                                          IDisplay *Display, bool Summary)
{
    auto window = std::make_unique<TfReportWizard>();
    window->SetObjects(Events, Options, Schema, nullptr, nullptr, nullptr, Display, nullptr, nullptr);
    window->SummaryMode = Summary;
    bindFilterPanel(window.get());
    if (!window->Setup(structureStart()))
        return nullptr;
    return window;
}

std::unique_ptr<TfReportWizard> OpenComparisonReportWizard(IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                                           ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                                           IDataCompare *DataCompare, ICompareDisplay *CompareDisplay,
                                                           IDataCompareDisplay *DataCompareDisplay, bool Summary)
{
    // Data is included only if both the comparison and its display are present. With one of them
    // missing neither is passed on, and comparisonStart is told to leave data out.
    const bool withData = DataCompare && DataCompareDisplay;
    auto window = std::make_unique<TfReportWizard>();
    window->SetObjects(Events, Options, SchemaA, SchemaB, SchemaCompare, withData ? DataCompare : nullptr, nullptr,
                       CompareDisplay, withData ? DataCompareDisplay : nullptr);
    window->SummaryMode = Summary;
    bindFilterPanel(window.get());
    if (!window->Setup(comparisonStart(withData, nameOf(SchemaB))))
        return nullptr;
    return window;
}

// Unlike the other two, this one does not bind the filter panel and takes no summary setting.
// Detailed and Printed only shape the start settings passed to Setup.
std::unique_ptr<TfReportWizard> OpenRowComparisonReportWizard(IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                                              ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                                              IDataCompare *DataCompare,
                                                              IDataCompareDisplay *DataCompareDisplay, bool Detailed,
                                                              bool Printed)
{
    auto window = std::make_unique<TfReportWizard>();
    window->SetObjects(Events, Options, SchemaA, SchemaB, SchemaCompare, DataCompare, nullptr, nullptr,
                       DataCompareDisplay);
    if (!window->Setup(rowComparisonStart(Detailed, Printed, nameOf(SchemaB))))
        return nullptr;
    return window;
}

// Blocks in exec until the dialog closes, then destroys the window at the end of the if. When the
// wizard could not be set up, nothing is shown and no error is stored here. Exceptions from
// opening or running go to Events and do not reach the caller. The unnamed parameters are accepted
// but not used.
void ShowStructureReportFilters(QObject *, IEvents *Events, IOptions *Options, WId, ISchema *Schema,
                                IDisplay *Display, bool Summary, bool)
{
    try {
        if (auto window = OpenStructureReportWizard(Events, Options, Schema, Display, Summary))
            window->exec();
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, kStructureShowError + QString::fromUtf8(e.what()), 0);
    }
}

void ShowComparisonReportFilters(QObject *, IEvents *Events, IOptions *Options, WId, ISchema *SchemaA,
                                 ISchema *SchemaB, ISchemaCompare *SchemaCompare, IDataCompare *DataCompare,
                                 ICompareDisplay *CompareDisplay, IDataCompareDisplay *DataCompareDisplay,
                                 bool Summary, bool)
{
    try {
        if (auto window = OpenComparisonReportWizard(Events, Options, SchemaA, SchemaB, SchemaCompare, DataCompare,
                                                     CompareDisplay, DataCompareDisplay, Summary))
            window->exec();
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, kComparisonShowError + QString::fromUtf8(e.what()), 0);
    }
}

// Follows the same pattern as the two routines above, with its own error prefix, so an error in
// the log shows which kind of report was being opened.
void ShowRowComparisonReportFilters(QObject *, IEvents *Events, IOptions *Options, WId, ISchema *SchemaA,
                                    ISchema *SchemaB, ISchemaCompare *SchemaCompare, IDataCompare *DataCompare,
                                    IDataCompareDisplay *DataCompareDisplay, bool Detailed, bool Printed)
{
    try {
        if (auto window = OpenRowComparisonReportWizard(Events, Options, SchemaA, SchemaB, SchemaCompare,
                                                        DataCompare, DataCompareDisplay, Detailed, Printed))
            window->exec();
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, kRowComparisonShowError + QString::fromUtf8(e.what()), 0);
    }
}

} // namespace wizard
} // namespace tamzo::reports
