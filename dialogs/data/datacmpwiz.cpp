#include "datacmpwiz.h"

#include "ui_datacmpwiz.h"

#include "datacolumnselectionwindow.h"
#include "datawizardlogic.h"
#include "displaydialog.h"
#include "doptions.h"
#include "formutils.h"
#include "gridheader.h"
#include "imgmgr.h"
#include "zoomedit.h"

#include "eventhelpers.h"
#include "iload.h"
#include "ioptions.h"
#include "irowcompare.h"

#include "com/errors.h"
#include "displaycore/idisplaycore.h"
#include "shared/ishared.h"
#include "uikit/balloonhint.h"
#include "uikit/comboeditlinks.h"
#include "uikit/componentsizestorage.h"
#include "uikit/dropdownedit.h"
#include "uikit/generalrescomps.h"
#include "uikit/searchtree.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamzo::dialogs {

using namespace datawizard;

QPointer<TfDataCmpWiz> fDataCmpWiz;

namespace {

const QColor kWizNavy(0, 0, 128);
const QColor kWizSilver(0xC0, 0xC0, 0xC0);

QVariant wizPicture(int Index)
{
    return QIcon(ImgMgr()->PNGList16()->Picture(Index));
}

template <class Body>
void wizGuarded(IEvents *Events, const QString &Prefix, Body &&body, int Code = 0)
{
    try {
        body();
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, Prefix + com::exceptionMessage(e), Code);
    }
}

} // namespace

// ---- the grids' rows ---------------------------------------------------------------------

DataWizardGridModel::DataWizardGridModel(Grid Which, QObject *Parent) : QAbstractTableModel(Parent), m_grid(Which)
{
}

void DataWizardGridModel::setDefinition(DataCompareDefinition *Definition)
{
    beginResetModel();
    m_definition = Definition;
    m_rows = 0;
    endResetModel();
}

int DataWizardGridModel::rowCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : m_rows;
}

int DataWizardGridModel::columnCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : (m_grid == Grid::Tables ? 3 : 5);
}

QVariant DataWizardGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal)
        return QVariant();
    static const char *const tables[] = {"Select", "Table Name", "Comparison Index / User Defined Key"};
    static const char *const columns[] = {"Table Name", "Column Selection", "Insert All", "Filter Source",
                                          "Filter Target"};
    if (Role == Qt::DisplayRole && Section >= 0 && Section < columnCount())
        return QLatin1String(m_grid == Grid::Tables ? tables[Section] : columns[Section]);
    if (Role == Qt::TextAlignmentRole &&
        ((m_grid == Grid::Tables && Section == 0) || (m_grid == Grid::Columns && Section == 2)))
        return int(Qt::AlignCenter);
    return QVariant();
}

com::ComPtr<IDataWizardItem> DataWizardGridModel::item(int Row) const
{
    if (!m_definition || !m_definition->grid)
        throw com::ComError(com::E_Pointer, QStringLiteral("No table list"));
    return ItemAt(m_definition->grid.get(), Row);
}

QVariant DataWizardGridModel::data(const QModelIndex &Index, int Role) const
{
    if (!Index.isValid() || Index.row() >= m_rows)
        return QVariant();
    const bool tables = m_grid == Grid::Tables;
    try {
        const auto row = item(Index.row());
        return tables ? tablesData(row.get(), Index.column(), Role) : columnsData(row.get(), Index.column(), Role);
    } catch (const std::exception &e) {
        // The handler's name as the report gives it.
        const QString handler = Role == Qt::DecorationRole ? QStringLiteral("GetImageIndex")
                                : Role == Qt::ToolTipRole  ? QStringLiteral("GetHint")
                                : Role == SortRole         ? QStringLiteral("CompareNodes")
                                : Role == Qt::ForegroundRole ? QStringLiteral("PaintText")
                                                             : QStringLiteral("GetText");
        StoreErrorDetails(m_definition ? m_definition->Events.get() : nullptr,
                          QStringLiteral("Error in ") +
                              (tables ? QStringLiteral("gridTables") : QStringLiteral("gridColumns")) + handler +
                              QStringLiteral(": ") + com::exceptionMessage(e),
                          0);
        return QVariant();
    }
}

QVariant DataWizardGridModel::tablesData(IDataWizardItem *Item, int Column, int Role) const
{
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (Column == 1)
            return TableText(Item);
        if (Column == 2)
            return Role == Qt::EditRole ? Item->GetValue(QStringLiteral("SelectedKey")) : KeyText(Item);
        return QVariant();
    case Qt::ToolTipRole:
        if (Column == 1)
            return TableHint(Item);
        if (Column == 2)
            return KeyText(Item);
        return QVariant();
    case Qt::DecorationRole:
        return Column == 0 ? wizPicture(Item->Selected() ? kImageTicked : kImageUnticked) : QVariant();
    case Qt::ForegroundRole:
        if (IsSysTable(Item))
            return QBrush(kWizSilver);
        return Item->Selected() ? QVariant(QBrush(kWizNavy)) : QVariant();
    case Qt::TextAlignmentRole: return Column == 0 ? QVariant(int(Qt::AlignCenter)) : QVariant();
    case SortRole:
        if (Column == 0)
            return bool(Item->Selected());
        return Column == 1 ? TableSortKey(Item) : Item->GetValue(QStringLiteral("SelectedKey"));
    default: return QVariant();
    }
}

QVariant DataWizardGridModel::columnsData(IDataWizardItem *Item, int Column, int Role) const
{
    auto text = [&] {
        switch (Column) {
        case 0: return Item->GetValue(QStringLiteral("Owner")) + u'.' + Item->GetValue(QStringLiteral("Name"));
        case 1: return Item->GetValue(QStringLiteral("SelectedComparisonColumnDetails"));
        case 3: return Item->GetValue(QStringLiteral("FilterA"));
        case 4: return Item->GetValue(QStringLiteral("FilterB"));
        default: return QString();
        }
    };
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole: return Column == 2 ? QVariant() : QVariant(text());
    case Qt::DecorationRole: return Column == 2 ? wizPicture(InsertAllImage(Item)) : QVariant();
    case Qt::ForegroundRole: return Item->Selected() ? QVariant(QBrush(kWizNavy)) : QVariant();
    case Qt::TextAlignmentRole: return Column == 2 ? QVariant(int(Qt::AlignCenter)) : QVariant();
    case SortRole: return Column == 2 ? QVariant(bool(Item->InsertAll())) : QVariant(text());
    default: return QVariant();
    }
}

Qt::ItemFlags DataWizardGridModel::flags(const QModelIndex &Index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(Index);
    if (!Index.isValid())
        return flags;
    const int column = Index.column();
    if (m_grid == Grid::Columns && (column == 3 || column == 4))
        flags |= Qt::ItemIsEditable;
    if (m_grid == Grid::Tables && column == 2) {
        bool system = false;
        wizGuarded(nullptr, QString(), [&] { system = IsSysTable(item(Index.row()).get()); });
        if (!system)
            flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool DataWizardGridModel::setData(const QModelIndex &Index, const QVariant &Value, int Role)
{
    if (Role != Qt::EditRole || !Index.isValid() || !m_definition)
        return false;
    bool changed = false;
    if (m_grid == Grid::Tables && Index.column() == 2) {
        wizGuarded(m_definition->Events.get(), QStringLiteral("Error in Data Wizard Edited: "),
                   [&] { changed = SetSelectedKeyByName(item(Index.row()).get(), Value.toString()); });
    } else if (m_grid == Grid::Columns && (Index.column() == 3 || Index.column() == 4)) {
        wizGuarded(
            m_definition->Events.get(),
            QStringLiteral("Cannot update text##The text you have entered cannot be stored at this time|: "),
            [&] {
                const QString text = OnFilterText ? OnFilterText(Index, Value.toString()) : Value.toString();
                const auto row = item(Index.row());
                if (Index.column() == 3)
                    row->SetFilterA(text);
                else
                    row->SetFilterB(text);
                changed = true;
            },
            -15);
    }
    if (changed)
        repaintRow(Index.row());
    return changed;
}

void DataWizardGridModel::reload()
{
    beginResetModel();
    m_rows = m_definition && m_definition->grid ? m_definition->grid->Count() : 0;
    endResetModel();
}

void DataWizardGridModel::repaintRow(int Row)
{
    Q_EMIT dataChanged(index(Row, 0), index(Row, columnCount() - 1));
}

void DataWizardGridModel::repaintAll()
{
    if (m_rows > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

bool DataWizardSortProxy::lessThan(const QModelIndex &Left, const QModelIndex &Right) const
{
    const QVariant a = Left.data(DataWizardGridModel::SortRole);
    const QVariant b = Right.data(DataWizardGridModel::SortRole);
    if (a.typeId() == QMetaType::Bool)
        return !a.toBool() && b.toBool();
    return CompareSortTexts(a.toString(), b.toString()) < 0;
}

// ---- the window --------------------------------------------------------------------------

TfDataCmpWiz::TfDataCmpWiz(QWidget *Parent) : QDialog(Parent), m_ui(std::make_unique<Ui::TfDataCmpWiz>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("DataCmpWiz"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    TPngImageList *images = ImgMgr()->PNGList16();
    m_ui->bSelect->setIcon(wizPicture(kImageTicked).value<QIcon>());
    m_ui->bGroupSelect->setIcon(wizPicture(kImageTicked).value<QIcon>());
    m_ui->bDeSelect->setIcon(wizPicture(kImageUnticked).value<QIcon>());

    m_tablesModel = new DataWizardGridModel(DataWizardGridModel::Grid::Tables, this);
    m_columnsModel = new DataWizardGridModel(DataWizardGridModel::Grid::Columns, this);
    m_columnsModel->OnFilterText = [this](const QModelIndex &Index, const QString &Text) {
        return CheckFilter(Index, Text);
    };
    m_tablesProxy = new DataWizardSortProxy(this);
    m_tablesProxy->setSourceModel(m_tablesModel);
    m_columnsProxy = new DataWizardSortProxy(this);
    m_columnsProxy->setSourceModel(m_columnsModel);
    setupGrid(m_ui->gridTables, m_tablesProxy);
    setupGrid(m_ui->gridColumns, m_columnsProxy);

    // Tables grid: the tick, the name, the key chosen from a pick list.
    TSearchTree *tables = m_ui->gridTables;
    tables->AddColumn()->SetEditable(false);
    tables->AddColumn()->SetEditable(false);
    tables->AddColumn()->SetEditLinkName(QStringLiteral("Combo"));
    if (TComboEditLink *link = keyLink())
        link->SetStyle(csDropDownList);
    tables->setColumnWidth(0, 50);
    tables->setColumnWidth(1, 240);
    tables->setColumnWidth(2, 300);
    tables->header()->setStretchLastSection(true);
    tables->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(tables, &QAbstractItemView::clicked, this, [this](const QModelIndex &Index) {
        if (Index.column() == 0) {
            ToggleTableRow(Index.row());
        } else if (Index.column() == 2) {
            const int row = Index.row();
            QMetaObject::invokeMethod(this, [this, row] { WMStartEditing(row); }, Qt::QueuedConnection);
        }
    });

    // Customize grid: the two filter cells edited in place.
    TSearchTree *columns = m_ui->gridColumns;
    for (int c = 0; c < 5; ++c) {
        TVirtualEditableColumn *column = columns->AddColumn();
        if (c == 3 || c == 4)
            column->SetEditLinkName(QStringLiteral("Edit"));
        else
            column->SetEditable(false);
    }
    columns->setColumnWidth(0, 170);
    columns->setColumnWidth(1, 150);
    columns->setColumnWidth(2, 60);
    columns->setColumnWidth(3, 110);
    columns->setColumnWidth(4, 110);
    columns->header()->setStretchLastSection(true);
    columns->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    columns->OnCreateEditor = [this](TBaseVirtualTree *, const QModelIndex &, int Column) -> TCustomEditLink * {
        if ((Column == 3 || Column == 4) && m_definition)
            m_definition->GoCheckCols = true;
        return nullptr;
    };
    connect(columns, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &Index) { ColumnsCellClicked(Index.row(), Index.column()); });
    connect(columns, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &Index) { ColumnsDoubleClicked(Index.row(), Index.column()); });

    // The text of an empty tables grid.
    m_emptyTables = new QLabel(tables->viewport());
    m_emptyTables->setObjectName(QStringLiteral("lEmptyTables"));
    m_emptyTables->setAlignment(Qt::AlignCenter);
    m_emptyTables->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_emptyTables->hide();

    // Page 0's buttons and owner filter.
    connect(m_ui->bSelect, &QToolButton::clicked, this, &TfDataCmpWiz::bSelectClick);
    connect(m_ui->bDeSelect, &QToolButton::clicked, this, &TfDataCmpWiz::bDeSelectClick);
    connect(m_ui->bGroupSelect, &QToolButton::clicked, this, &TfDataCmpWiz::bGroupSelectClick);
    m_ddpFilter = new TDropDownPanel(this);
    m_ddpFilter->setObjectName(QStringLiteral("ddpFilter"));
    m_ddpFilter->resize(240, 200);
    auto *panelLayout = new QVBoxLayout(m_ddpFilter);
    panelLayout->setContentsMargins(3, 3, 3, 3);
    m_clbFilter = new QListWidget(m_ddpFilter);
    m_clbFilter->setObjectName(QStringLiteral("clbFilter"));
    panelLayout->addWidget(m_clbFilter);
    auto *panelButtons = new QHBoxLayout;
    auto *bSelectAll = new QToolButton(m_ddpFilter);
    bSelectAll->setObjectName(QStringLiteral("bSelectAll"));
    bSelectAll->setText(QStringLiteral("All"));
    bSelectAll->setToolTip(QStringLiteral("Check all visible rows"));
    auto *bClearAll = new QToolButton(m_ddpFilter);
    bClearAll->setObjectName(QStringLiteral("bClearAll"));
    bClearAll->setText(QStringLiteral("None"));
    bClearAll->setToolTip(QStringLiteral("De-check all visible rows"));
    panelButtons->addWidget(bSelectAll);
    panelButtons->addWidget(bClearAll);
    panelButtons->addStretch();
    panelLayout->addLayout(panelButtons);
    m_ui->ddeFilter->SetDropDownPanel(m_ddpFilter);
    m_ui->ddeFilter->SetReadOnly(true);
    m_ui->ddeFilter->setText(kAllOwners);
    connect(m_clbFilter, &QListWidget::itemChanged, this, [this] {
        if (!m_fillingOwners)
            OwnerTicked();
    });
    connect(bSelectAll, &QToolButton::clicked, this, &TfDataCmpWiz::bSelectAllOwnersClick);
    connect(bClearAll, &QToolButton::clicked, this, &TfDataCmpWiz::bClearAllOwnersClick);

    // The search boxes and their menu.
    for (TTImgEdit *box : {m_ui->bFind, m_ui->bFindC}) {
        box->SetImages(images);
        box->RightButton()->SetImageIndex(kImageSearchIdle);
        box->RightButton()->SetVisible(true);
        box->installEventFilter(this);
    }
    m_ui->bFind->LeftButton()->SetImageIndex(kImageSearchIdle);
    m_ui->bFind->LeftButton()->SetVisible(true);
    m_pop = new QMenu(this);
    m_pop->setObjectName(QStringLiteral("Pop"));
    m_mSearch = m_pop->addAction(QStringLiteral("Search"));
    m_mFilter = m_pop->addAction(QStringLiteral("Filter"));
    m_pop->addSeparator();
    m_mCaseSensitive = m_pop->addAction(QStringLiteral("Case sensitive"));
    for (QAction *action : {m_mSearch, m_mFilter, m_mCaseSensitive})
        action->setCheckable(true);
    m_mSearch->setChecked(true);
    connect(m_mSearch, &QAction::triggered, this, [this] {
        m_mSearch->setChecked(true);
        m_mFilter->setChecked(false);
        ClearFilter();
        m_ui->bFind->SetTextHint(QStringLiteral("Search text"));
        m_ui->bFind->setFocus();
    });
    connect(m_mFilter, &QAction::triggered, this, [this] {
        m_mFilter->setChecked(true);
        m_mSearch->setChecked(false);
        m_ui->bFind->SetTextHint(QStringLiteral("Filter"));
        m_ui->bFind->setFocus();
    });
    connect(m_mCaseSensitive, &QAction::triggered, this, [this] { m_ui->bFind->setFocus(); });
    m_ui->bFind->OnLeftButtonClick = [this](QObject *) {
        m_pop->popup(m_ui->bFind->mapToGlobal(QPoint(0, m_ui->bFind->height())));
    };
    m_ui->bFind->OnRightButtonClick = [this](QObject *) { FindRightClick(); };
    m_ui->bFindC->OnRightButtonClick = [this](QObject *) { FindCRightClick(); };
    connect(m_ui->bFind, &QLineEdit::textChanged, this, [this] {
        if (m_definition && m_definition->FilterActive && m_mFilter->isChecked())
            ClearFilter();
    });
    auto *find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        TTImgEdit *box = m_ui->DataPager->currentIndex() == 1 ? m_ui->bFindC : m_ui->bFind;
        if (m_ui->DataPager->currentIndex() <= 1 && box->isEnabled())
            box->setFocus();
    });

    // Information panels.
    for (QToolButton *hide : {m_ui->bHide, m_ui->bHideC, m_ui->bHideO})
        connect(hide, &QToolButton::clicked, this, [this] { ShowInformation(false); });
    for (QToolButton *show : {m_ui->bShow, m_ui->bShowC, m_ui->bShowO})
        connect(show, &QToolButton::clicked, this, [this] { ShowInformation(true); });
    connect(m_ui->lTableAlert, &QLabel::linkActivated, this, [this] { ClearAllClick(); });

    m_sBox = new TBalloonHintN(this);
    m_sBox->setObjectName(QStringLiteral("sBox"));

    connect(m_ui->bCompare, &QPushButton::clicked, this, &TfDataCmpWiz::bCompareClick);
    connect(m_ui->bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->bOptions, &QPushButton::clicked, this, &TfDataCmpWiz::bOptionsClick);
    connect(m_ui->DataPager, &QTabWidget::currentChanged, this, &TfDataCmpWiz::pagerChange);

    m_placement = new TComponentSizeStorage(this);
    m_placement->setObjectName(QStringLiteral("ComponentSizeStorage1"));
    m_placement->SetAppStoragePath(QStringLiteral("Software\\SQL Tamzo V4\\Screens"));
    m_placement->SetFormStorageKey(QStringLiteral("DataCmpWiz"));
    m_placement->SetOptions(fpLocation | fpSize | fpState);
    m_placement->OnRestorePlacement = [this](QObject *) {
        wizGuarded(m_definition ? m_definition->Events.get() : nullptr,
                   QStringLiteral("Error in Data CMp Wiz CompResize: "),
                   [&] { RestoreToolPlacement(this, m_definition ? m_definition->Options.get() : nullptr); });
    };
}

TfDataCmpWiz::~TfDataCmpWiz()
{
    for (TSearchTree *tree : {m_ui->gridTables, m_ui->gridColumns}) {
        tree->removeEventFilter(this);
        tree->header()->viewport()->removeEventFilter(this);
    }
    m_ui->bFind->removeEventFilter(this);
    m_ui->bFindC->removeEventFilter(this);
    m_tablesModel->setDefinition(nullptr);
    m_columnsModel->setDefinition(nullptr);
    if (m_definition)
        m_definition->Close();
}

void TfDataCmpWiz::setupGrid(TSearchTree *Tree, QAbstractItemModel *Model)
{
    Tree->setModel(Model);
    Tree->setRootIsDecorated(false);
    Tree->setUniformRowHeights(true);
    Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QPalette palette = Tree->palette();
    palette.setColor(QPalette::HighlightedText, kWizNavy);
    palette.setColor(QPalette::Highlight, QColor(0xCC, 0xE4, 0xF7));
    Tree->setPalette(palette);
    Tree->header()->setSectionsClickable(true);
    Tree->header()->setSortIndicatorShown(false);
    Tree->header()->viewport()->installEventFilter(this);
    Tree->installEventFilter(this);
    connect(Tree->header(), &QHeaderView::sectionClicked, this,
            [this, Tree](int Section) { headerClicked(Tree, Section); });
}

void TfDataCmpWiz::headerClicked(TSearchTree *Tree, int Section)
{
    const bool tables = Tree == m_ui->gridTables;
    wizGuarded(m_definition ? m_definition->Events.get() : nullptr,
               tables ? QStringLiteral("Error in gridTablesHeaderClick: ")
                      : QStringLiteral("Error in gridColumnsHeaderClick: "),
               [&] {
                   QHeaderView *header = Tree->header();
                   DataWizardSortProxy *proxy = tables ? m_tablesProxy : m_columnsProxy;
                   Qt::SortOrder order = Qt::AscendingOrder;
                   if (proxy->sortColumn() == Section)
                       order = proxy->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
                   proxy->sort(Section, order);
                   header->setSortIndicatorShown(true);
                   header->setSortIndicator(Section, order);
               });
}

TComboEditLink *TfDataCmpWiz::keyLink() const
{
    return qobject_cast<TComboEditLink *>(m_ui->gridTables->Column(2)->EditLink());
}

void TfDataCmpWiz::report(const QString &Prefix, const std::exception &Error, int Code)
{
    StoreErrorDetails(m_definition ? m_definition->Events.get() : nullptr, Prefix + com::exceptionMessage(Error),
                      Code);
}

bool TfDataCmpWiz::Open(IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                        IDataCompareDisplay *DataDisplay, ILoad *LoadA, ILoad *LoadB)
{
    m_definition = std::make_unique<DataCompareDefinition>(Events, Options, DataCompare, DataDisplay, LoadA, LoadB);
    m_tablesModel->setDefinition(m_definition.get());
    m_columnsModel->setDefinition(m_definition.get());

    m_ui->DataPager->setCurrentIndex(0);
    m_page = 0;
    m_ui->gridColumns->hide();
    m_ui->pNoObjects->show();
    m_ui->bCompare->setEnabled(false);
    const InfoStates states = GetInfoState();
    m_ui->pTableInfo->setVisible(states.Tables);
    m_ui->bHide->setVisible(states.Tables);
    m_ui->bShow->setVisible(!states.Tables);
    m_ui->pColInfo->setVisible(states.Custom);
    m_ui->bHideC->setVisible(states.Custom);
    m_ui->bShowC->setVisible(!states.Custom);
    m_ui->pOptionInfo->setVisible(states.Options);
    m_ui->bHideO->setVisible(states.Options);
    m_ui->bShowO->setVisible(!states.Options);

    if (!m_definition->LoadItems(true))
        return false;

    // The owners, each once, ticked.
    IDisplayList *grid = m_definition->grid.get();
    m_ui->ddeFilter->setText(kAllOwners);
    m_fillingOwners = true;
    m_clbFilter->clear();
    QStringList owners;
    for (int i = 0, n = grid->Count(); i < n; ++i) {
        const QString owner = ItemAt(grid, i)->GetValue(QStringLiteral("Owner"));
        if (owners.contains(owner))
            continue;
        owners << owner;
        auto *entry = new QListWidgetItem(owner, m_clbFilter);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Checked);
    }
    m_fillingOwners = false;
    m_tablesModel->reload();
    setWindowTitle(QStringLiteral("Define Data Compare (%1 objects)").arg(grid->Count()));

    const QString clearLink = QStringLiteral("<a href=\"click\">Clear all</a> loaded settings.");
    const com::ComPtr<IComparisonList> stored = m_definition->DataCompare->ComparisonList();
    if (stored && stored->Count() > 0)
        m_ui->lTableAlert->setText(
            QStringLiteral("Project information for the data compare has been loaded. ") + clearLink);
    if (!m_definition->DataCompare->SaveIdentical())
        m_ui->lTableAlert->setText(QStringLiteral("Project information for the data compare including ignoring "
                                                  "equal records filter has been loaded. ") +
                                   clearLink);
    if (!m_definition->DataCompare->SaveModified() || !m_definition->DataCompare->SaveMissing() ||
        !m_definition->DataCompare->SaveAdded())
        m_ui->lTableAlert->setText(QStringLiteral("Project information for the data compare including ignoring "
                                                  "specific records filter has been loaded. ") +
                                   clearLink);

    m_definition->ReadSaveFlags();
    m_ui->cbIdentical->setChecked(m_definition->SaveIdentical);
    m_ui->cbDifferent->setChecked(m_definition->SaveModified);
    m_ui->cbMissing->setChecked(m_definition->SaveMissing);
    m_ui->cbAdded->setChecked(m_definition->SaveAdded);
    updateSelectionState();
    updateEmptyText();
    return true;
}

void TfDataCmpWiz::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    wizGuarded(m_definition ? m_definition->Events.get() : nullptr, QStringLiteral("Error in Showing: "),
               [&] { m_ui->gridTables->setFocus(); });
}

int TfDataCmpWiz::NumTablesSelected() const
{
    return m_definition ? m_definition->NumTablesSelected() : 0;
}

QList<int> TfDataCmpWiz::visibleRows(TSearchTree *Tree) const
{
    QList<int> rows;
    for (int r = 0, n = Tree->model()->rowCount(); r < n; ++r)
        if (!Tree->isRowHidden(r, QModelIndex()))
            rows << r;
    return rows;
}

int TfDataCmpWiz::itemRowOf(TSearchTree *Tree, int ViewRow) const
{
    auto *proxy = static_cast<QSortFilterProxyModel *>(Tree->model());
    return proxy->mapToSource(proxy->index(ViewRow, 0)).row();
}

QList<com::ComPtr<IDataWizardItem>> TfDataCmpWiz::VisibleTables() const
{
    QList<com::ComPtr<IDataWizardItem>> items;
    for (int row : visibleRows(m_ui->gridTables))
        items << m_tablesModel->item(itemRowOf(m_ui->gridTables, row));
    return items;
}

void TfDataCmpWiz::focusRow(TSearchTree *Tree, int ViewRow, int Column)
{
    try {
        const QModelIndex index = Tree->model()->index(ViewRow, Column);
        Tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        Tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
        Tree->setFocus();
    } catch (const std::exception &) {
        // Moving the focus is no failure of the wizard's.
    }
}

void TfDataCmpWiz::updateSelectionState()
{
    const bool any = NumTablesSelected() > 0;
    m_ui->bCompare->setEnabled(any);
    m_ui->pNoObjects->setVisible(!any);
    m_ui->gridColumns->setVisible(any);
    m_tablesModel->repaintAll();
}

void TfDataCmpWiz::updateEmptyText()
{
    wizGuarded(
        m_definition ? m_definition->Events.get() : nullptr, QStringLiteral("Error in Data Wizard After paint: "),
        [&] {
            const bool empty = visibleRows(m_ui->gridTables).isEmpty();
            m_emptyTables->setText(m_definition && m_definition->FilterActive
                                       ? QStringLiteral("Your filter criteria has hidden all objects.")
                                       : QStringLiteral("There are no tables available to compare"));
            m_emptyTables->setGeometry(m_ui->gridTables->viewport()->rect());
            m_emptyTables->setVisible(empty);
        },
        -200);
}

// ---- Compare ----------------------------------------------------------------------------

void TfDataCmpWiz::bCompareClick()
{
    try {
        if (!m_ui->cbIdentical->isChecked() && !m_ui->cbDifferent->isChecked() && !m_ui->cbMissing->isChecked() &&
            !m_ui->cbAdded->isChecked()) {
            const int answer = ShowMsgDialog(
                m_definition->Events.get(), this, QStringLiteral("Configuration issue - No Data will be Saved"),
                QStringLiteral("SQL Tamzo can only use data saved locally for display and later scripting. All of "
                               "the Save Data options have been disabled so no data will be saved locally. SQL Tamzo "
                               "will still show a summary of results however it cannot display the results or "
                               "script changes with these settings.<br><br>You can change the options by choosing "
                               "the Data Compare Options tab. Would you still like to continue with the data "
                               "compare?"),
                ebYesNo, itQuestion);
            if (answer != IdYes)
                return;
        }
        m_definition->SaveIdentical = m_ui->cbIdentical->isChecked();
        m_definition->SaveModified = m_ui->cbDifferent->isChecked();
        m_definition->SaveMissing = m_ui->cbMissing->isChecked();
        m_definition->SaveAdded = m_ui->cbAdded->isChecked();
        m_definition->WriteSaveFlags();
        if (!CheckTables())
            return;
        if (m_definition->GoCheckCols && !CheckColumns())
            return;
        if (!m_definition->CompareSelected())
            return;
        done(QDialog::Rejected);
    } catch (const std::exception &e) {
        report(QStringLiteral("Cannot Run Compare##There is an unexpected problem running the data compare.|"), e);
    }
}

bool TfDataCmpWiz::CheckTables()
{
    try {
        TSearchTree *tree = m_ui->gridTables;
        bool any = false;
        for (int row : visibleRows(tree)) {
            const auto item = m_tablesModel->item(itemRowOf(tree, row));
            if (!item->GetBoolValue(QStringLiteral("Selected")))
                continue;
            any = true;
            if (item->GetValue(QStringLiteral("SelectedKey")).isEmpty()) {
                ShowMsgDialog(m_definition->Events.get(), this, QStringLiteral("Comparison Key Missing"),
                           u'[' + item->GetValue(QStringLiteral("Owner")) + QStringLiteral("].[") +
                               item->GetValue(QStringLiteral("Name")) +
                               QStringLiteral("] requires a comparison key, normally a primary key which is missing "
                                              "in this case.<BR><BR>Please click the Comparison Key column and "
                                              "choose from the drop down options."),
                           ebOk, itWarning);
                m_ui->DataPager->setCurrentIndex(0);
                focusRow(tree, row, 2);
                return false;
            }
        }
        if (any)
            return true;
        ShowMsgDialog(m_definition->Events.get(), this, QStringLiteral("No Tables Selected"),
                   QStringLiteral("Please select the tables that you wish to perform a data comparison on."), ebOk,
                   itWarning);
        return false;
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in CheckTables: "), e);
        return false;
    }
}

bool TfDataCmpWiz::CheckColumns()
{
    try {
        int index = -1;
        QString side;
        const bool passed = m_definition->CheckComparisonFilters(m_definition->grid.get(), index, side);
        if (passed && index == -1)
            return true;
        if (index >= 0) {
            const QModelIndex view = m_columnsProxy->mapFromSource(m_columnsModel->index(index, 0));
            if (view.isValid()) {
                m_ui->DataPager->setCurrentIndex(1);
                focusRow(m_ui->gridColumns, view.row(), side == QLatin1String("A") ? 3 : 4);
            }
        }
        return false;
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in CheckColumns: "), e);
        return false;
    }
}

// ---- page 0: selecting -------------------------------------------------------------------

void TfDataCmpWiz::ToggleTableRow(int ViewRow)
{
    wizGuarded(m_definition->Events.get(), QStringLiteral("Error in gridTablesColumnClick: "), [&] {
        ToggleSelected(m_tablesModel->item(itemRowOf(m_ui->gridTables, ViewRow)).get());
        updateSelectionState();
    });
}

void TfDataCmpWiz::applySelect(int Action, const QString &ErrorPrefix)
{
    wizGuarded(m_definition->Events.get(), ErrorPrefix, [&] {
        const auto items = VisibleTables();
        QList<IDataWizardItem *> rows;
        for (const auto &item : items)
            rows << item.get();
        ApplySelect(SelectAction(Action), rows);
        updateSelectionState();
    });
}

void TfDataCmpWiz::bSelectClick()
{
    applySelect(int(SelectAction::Select), QStringLiteral("Error in Data Wizard Select Click: "));
}

void TfDataCmpWiz::bDeSelectClick()
{
    applySelect(int(SelectAction::DeSelect), QStringLiteral("Error in Data Wizard Deselect: "));
}

void TfDataCmpWiz::bGroupSelectClick()
{
    applySelect(int(SelectAction::GroupSelect), QStringLiteral("Error in Data Wizard Select: "));
}

// ---- page 0: the owner filter ---------------------------------------------------------------

void TfDataCmpWiz::OwnerTicked()
{
    wizGuarded(m_definition->Events.get(), QStringLiteral("Error in Data Wizard Set Owner Filter: "), [&] {
        FindRightClick(true);
        QStringList owners;
        QList<bool> ticked;
        for (int i = 0; i < m_clbFilter->count(); ++i) {
            owners << m_clbFilter->item(i)->text();
            ticked << (m_clbFilter->item(i)->checkState() == Qt::Checked);
        }
        const QString text = OwnerFilterText(owners, ticked);
        FilterTables(text);
        m_ui->ddeFilter->setText(OwnerFilterCaption(text));
    });
}

void TfDataCmpWiz::setAllOwners(bool Ticked)
{
    wizGuarded(m_definition->Events.get(), QStringLiteral("Error in Data Wizard Set Owner Filter: "), [&] {
        m_fillingOwners = true;
        for (int i = 0; i < m_clbFilter->count(); ++i)
            m_clbFilter->item(i)->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
        m_fillingOwners = false;
        m_ui->ddeFilter->setText(Ticked ? kAllOwners : kNoOwners);
        FilterTables(Ticked ? kAllOwners : QString());
    });
}

void TfDataCmpWiz::bSelectAllOwnersClick()
{
    setAllOwners(true);
}

void TfDataCmpWiz::bClearAllOwnersClick()
{
    setAllOwners(false);
}

void TfDataCmpWiz::FilterTables(const QString &FilterText)
{
    wizGuarded(m_definition->Events.get(), QStringLiteral("Error in Data Wizard Filter Tables: "), [&] {
        TSearchTree *tree = m_ui->gridTables;
        for (int r = 0, n = m_tablesProxy->rowCount(); r < n; ++r) {
            const QString owner = m_tablesModel->item(itemRowOf(tree, r))->GetValue(QStringLiteral("Owner"));
            tree->setRowHidden(r, QModelIndex(), !OwnerRowVisible(FilterText, owner));
        }
        updateEmptyText();
    });
}

// ---- page 0: the key ------------------------------------------------------------------------

void TfDataCmpWiz::WMStartEditing(int ViewRow)
{
    wizGuarded(
        m_definition->Events.get(), QStringLiteral("Error in WMStartEditing: "),
        [&] {
            if (ViewRow < 0 || ViewRow >= m_tablesProxy->rowCount())
                return;
            const auto item = m_tablesModel->item(itemRowOf(m_ui->gridTables, ViewRow));
            if (IsSysTable(item.get()))
                return;
            const QModelIndex cell = m_tablesProxy->index(ViewRow, 2);
            if (!item->GetValue(QStringLiteral("SelectedKey")).isEmpty()) {
                PopulateTableCols(item.get());
                m_ui->gridTables->setCurrentIndex(cell);
                m_ui->gridTables->edit(cell);
                return;
            }
            m_ui->gridTables->setCurrentIndex(cell);
            QString key;
            if (ChooseKeyColumns(key))
                m_tablesModel->repaintRow(itemRowOf(m_ui->gridTables, ViewRow));
        },
        -200);
}

void TfDataCmpWiz::PopulateTableCols(IDataWizardItem *Item)
{
    wizGuarded(m_definition->Events.get(), QStringLiteral("Error in Data Wizard Filter Populate Table: "), [&] {
        TComboEditLink *link = keyLink();
        if (!link)
            return;
        link->SetPickList(KeyPickList(Item));
        link->OnComboChange = [this](TComboEditLink *) { TableComboChange(); };
    });
}

void TfDataCmpWiz::TableComboChange()
{
    wizGuarded(m_definition->Events.get(), QStringLiteral("Error in Data Wizard Combo Change: "), [&] {
        TComboEditLink *link = keyLink();
        QComboBox *combo = link ? link->GetEditControl() : nullptr;
        if (!combo || combo->currentText() != kChooseColumns)
            return;
        QString key;
        if (!ChooseKeyColumns(key))
            return;
        const int at = combo->currentIndex();
        combo->insertItem(at, key);
        combo->setCurrentIndex(at);
    });
}

bool TfDataCmpWiz::ChooseKeyColumns(QString &KeyText)
{
    bool chosen = false;
    wizGuarded(m_definition->Events.get(), QStringLiteral("Error in Data Wizard Choose Key Columns: "), [&] {
        const QModelIndex current = m_ui->gridTables->currentIndex();
        if (!current.isValid())
            return;
        const auto item = m_tablesModel->item(itemRowOf(m_ui->gridTables, current.row()));
        if (ShowColumnSelection(m_definition->Events.get(), m_definition->Options.get(),
                                m_definition->DataDisplay.get(), item.get(), this)) {
            KeyText = item->GetValue(QStringLiteral("SelectedKey"));
            chosen = true;
        }
    });
    return chosen;
}

void TfDataCmpWiz::ClearAllClick()
{
    wizGuarded(m_definition->Events.get(), QStringLiteral("Error in Data Wizard Alert Click: "), [&] {
        for (QCheckBox *box : {m_ui->cbIdentical, m_ui->cbDifferent, m_ui->cbMissing, m_ui->cbAdded})
            box->setChecked(true);
        m_ui->lTableAlert->clear();
        ClearAllSettings(m_definition->grid.get());
        m_tablesModel->repaintAll();
    });
}

// ---- the search boxes ----------------------------------------------------------------------

void TfDataCmpWiz::setBoxIdle(TTImgEdit *Box)
{
    Box->StopProgress();
    Box->RightButton()->SetImageIndex(kImageSearchIdle);
}

void TfDataCmpWiz::FindRightClick(bool FromOwnerFilter)
{
    wizGuarded(m_definition->Events.get(), QStringLiteral("Error in Find Left: "), [&] {
        TTImgEdit *box = m_ui->bFind;
        if (box->Active() || FromOwnerFilter) {
            setBoxIdle(box);
            m_definition->FilterActive = false;
            if (m_mFilter->isChecked())
                ClearFilter();
            return;
        }
        if (box->text().isEmpty()) {
            ShowMsgDialog(m_definition->Events.get(), this, QStringLiteral("Please enter text"), QString(), ebOk,
                       itInformation);
            return;
        }
        if (m_mFilter->isChecked())
            RunFilter();
        else
            RunSearch();
    });
}

void TfDataCmpWiz::FindCRightClick()
{
    wizGuarded(m_definition->Events.get(), QStringLiteral("Error in Find Left: "), [&] {
        TTImgEdit *box = m_ui->bFindC;
        if (box->Active()) {
            setBoxIdle(box);
            return;
        }
        if (box->text().isEmpty()) {
            ShowMsgDialog(m_definition->Events.get(), this, QStringLiteral("Please enter text"), QString(), ebOk,
                       itInformation);
            return;
        }
        runSearch(m_ui->gridColumns, box, false);
    });
}

void TfDataCmpWiz::RunSearch()
{
    runSearch(m_ui->gridTables, m_ui->bFind, true);
}

void TfDataCmpWiz::runSearch(TSearchTree *Tree, TTImgEdit *Box, bool Wrap)
{
    const QList<int> rows = visibleRows(Tree);
    auto leave = [&] {
        Tree->setUpdatesEnabled(true);
        setBoxIdle(Box);
        if (!visibleRows(Tree).isEmpty())
            Tree->setFocus();
    };
    try {
        if (rows.isEmpty()) {
            leave();
            return;
        }
        const QString text = Box->text();
        // The pattern is read once: a malformed one is reported once and
        // finds nothing.
        const SearchPattern pattern(text, m_mCaseSensitive->isChecked());
        if (!pattern.IsValid()) {
            StoreErrorDetails(m_definition->Events.get(), pattern.ErrorMessage(), -15);
            leave();
            return;
        }
        const int total = Tree->model()->rowCount();
        Box->SetProgess(1, total);
        Box->RightButton()->SetImageIndex(kImageSearchBusy);
        Tree->setUpdatesEnabled(false);
        const QModelIndex focused = Tree->currentIndex();
        const int at = focused.isValid() ? int(rows.indexOf(focused.row())) : -1;
        qsizetype start = 0;
        if (at >= 0 && at + 1 < rows.size())
            start = at + 1;
        else if (at >= 0 && !Wrap)
            start = rows.size(); // the last visible row: nothing to test
        DataWizardGridModel *model = Tree == m_ui->gridTables ? m_tablesModel : m_columnsModel;
        for (qsizetype i = start; i < rows.size(); ++i) {
            if (!Box->Active()) {
                leave();
                return;
            }
            Box->DrawProgress(rows[i], total);
            QCoreApplication::processEvents();
            if (!Box->Active()) {
                leave();
                return;
            }
            if (pattern.Matches(SearchText(model->item(itemRowOf(Tree, rows[i])).get()))) {
                Tree->setUpdatesEnabled(true);
                focusRow(Tree, rows[i], 0);
                leave();
                return;
            }
        }
        Tree->setUpdatesEnabled(true);
        ShowMsgDialog(m_definition->Events.get(), this, text + QStringLiteral(" not found"), QString(), ebOk,
                   itInformation);
        focusRow(Tree, rows.last(), 0);
        leave();
    } catch (const std::exception &e) {
        leave();
        report(QStringLiteral("Error Applying Data Wizard Search: "), e);
    }
}

void TfDataCmpWiz::RunFilter()
{
    TSearchTree *tree = m_ui->gridTables;
    TTImgEdit *box = m_ui->bFind;
    try {
        m_definition->FilterActive = true;
        const int total = m_tablesProxy->rowCount();
        const SearchPattern pattern(box->text(), m_mCaseSensitive->isChecked());
        if (!pattern.IsValid())
            StoreErrorDetails(m_definition->Events.get(), pattern.ErrorMessage(), -15);
        box->SetProgess(1, total);
        box->RightButton()->SetImageIndex(kImageSearchBusy);
        tree->setUpdatesEnabled(false);
        for (int r = 0; r < total; ++r) {
            if (!box->Active()) {
                tree->setUpdatesEnabled(true);
                return;
            }
            const bool match = pattern.Matches(SearchText(m_tablesModel->item(itemRowOf(tree, r)).get()));
            tree->setRowHidden(r, QModelIndex(), !match);
            box->DrawProgress(r, total);
            QCoreApplication::processEvents();
        }
        tree->setUpdatesEnabled(true);
        const QList<int> rows = visibleRows(tree);
        if (!rows.isEmpty())
            focusRow(tree, rows.first(), 0);
        tree->setFocus();
        updateEmptyText();
    } catch (const std::exception &e) {
        tree->setUpdatesEnabled(true);
        report(QStringLiteral("Error Applying Data Wizard Filters: "), e);
    }
}

void TfDataCmpWiz::ClearFilter()
{
    wizGuarded(m_definition->Events.get(), QStringLiteral("Error in Data Wizard Filter Clear: "), [&] {
        setBoxIdle(m_ui->bFind);
        ClearActualFilter();
    });
}

void TfDataCmpWiz::ClearActualFilter()
{
    wizGuarded(m_definition->Events.get(), QStringLiteral("Error in Data Wizard Actual Filter Clear: "), [&] {
        TSearchTree *tree = m_ui->gridTables;
        for (int r = 0, n = m_tablesProxy->rowCount(); r < n; ++r)
            tree->setRowHidden(r, QModelIndex(), false);
        tree->setUpdatesEnabled(true);
        if (m_tablesProxy->rowCount() > 0)
            focusRow(tree, 0, 0);
        updateEmptyText();
    });
}

// ---- page 1 ----------------------------------------------------------------------------------

void TfDataCmpWiz::UpdateCustomize(bool FromTables)
{
    wizGuarded(m_definition->Events.get(), QStringLiteral("Error in Data Wizard init node: "), [&] {
        if (!m_definition->DataDisplay->UpdateItemList(m_definition->grid.get()))
            return;
        if (FromTables) {
            m_ui->gridTables->setFocus();
            m_ui->gridTables->EndEditNode();
        }
        m_columnsModel->reload();
        TSearchTree *tree = m_ui->gridColumns;
        for (int r = 0, n = m_columnsProxy->rowCount(); r < n; ++r)
            tree->setRowHidden(r, QModelIndex(), !m_columnsModel->item(itemRowOf(tree, r))->Selected());
    }, -200);
}

void TfDataCmpWiz::ColumnsCellClicked(int ViewRow, int Column)
{
    if (Column == 1) {
        wizGuarded(
            m_definition->Events.get(), QStringLiteral("Error in Data Wizard head click: "),
            [&] {
                const int row = itemRowOf(m_ui->gridColumns, ViewRow);
                if (ShowColumnFilter(m_definition->Events.get(), m_definition->Options.get(),
                                     m_definition->DataDisplay.get(), m_columnsModel->item(row).get(), this))
                    m_columnsModel->repaintRow(row);
            },
            -200);
    } else if (Column == 2) {
        wizGuarded(
            m_definition->Events.get(), QStringLiteral("Error in Data Wizard header 2 click: "),
            [&] {
                const int row = itemRowOf(m_ui->gridColumns, ViewRow);
                if (ToggleInsertAll(m_columnsModel->item(row).get()))
                    m_columnsModel->repaintRow(row);
            },
            -200);
    }
}

void TfDataCmpWiz::ColumnsDoubleClicked(int ViewRow, int Column)
{
    if (Column != 3 && Column != 4)
        return;
    wizGuarded(m_definition->Events.get(), QStringLiteral("Error in gridColumnsDblClick: "), [&] {
        m_ui->gridColumns->CancelEditNode();
        const int row = itemRowOf(m_ui->gridColumns, ViewRow);
        const auto item = m_columnsModel->item(row);
        TfZoomEdit zoom(this);
        zoom.Init(Column == 3 ? item->FilterA() : item->FilterB());
        if (zoom.exec() != QDialog::Accepted)
            return;
        if (Column == 3)
            item->SetFilterA(zoom.DataValue());
        else
            item->SetFilterB(zoom.DataValue());
        m_definition->GoCheckCols = true;
        m_columnsModel->repaintRow(row);
    });
}

QString TfDataCmpWiz::CheckFilter(const QModelIndex &Index, const QString &Text)
{
    const FilterCheck check = datawizard::CheckFilter(Text);
    try {
        if (!check.Balloon.isEmpty()) {
            TSearchTree *tree = m_ui->gridColumns;
            const QModelIndex view = m_columnsProxy->mapFromSource(Index);
            const QRect cell = tree->visualRect(view);
            const QPoint anchor = tree->viewport()->mapTo(this, QPoint(cell.left(), cell.top()));
            QString hint = check.Balloon;
            hint.replace(QLatin1String("<br>"), QLatin1String("\\n"));
            m_sBox->ActivateHintPos(this, anchor, QString(), hint, 6000);
        }
    } catch (const std::exception &) {
        // The balloon is a hint only.
    }
    return check.Text;
}

// ---- panels, pages, options -----------------------------------------------------------------

void TfDataCmpWiz::ShowInformation(bool Shown)
{
    wizGuarded(m_definition ? m_definition->Events.get() : nullptr,
               Shown ? QStringLiteral("Error in Data Wizard ShowCLick: ")
                     : QStringLiteral("Error in Data Wizard Hide Click: "),
               [&] {
                   m_ui->pTableInfo->setVisible(Shown);
                   m_ui->bHide->setVisible(Shown);
                   m_ui->bShow->setVisible(!Shown);
                   SaveInfoState(1, Shown);
                   m_ui->pColInfo->setVisible(Shown);
                   m_ui->bHideC->setVisible(Shown);
                   m_ui->bShowC->setVisible(!Shown);
                   SaveInfoState(2, Shown);
                   m_ui->pOptionInfo->setVisible(Shown);
                   m_ui->bHideO->setVisible(Shown);
                   m_ui->bShowO->setVisible(!Shown);
                   SaveInfoState(3, Shown);
               });
}

void TfDataCmpWiz::pagerChange(int Page)
{
    wizGuarded(m_definition ? m_definition->Events.get() : nullptr, QStringLiteral("Error in Data Wizard Page Change: "),
               [&] {
                   const int from = m_page;
                   m_page = Page;
                   if (!m_definition)
                       return;
                   if (Page == 1)
                       UpdateCustomize(from == 0);
                   QCoreApplication::processEvents();
                   TSearchTree *tree = Page == 0 ? m_ui->gridTables : Page == 1 ? m_ui->gridColumns : nullptr;
                   if (tree && !visibleRows(tree).isEmpty())
                       tree->setFocus();
               });
}

void TfDataCmpWiz::bOptionsClick()
{
    wizGuarded(m_definition->Events.get(), QStringLiteral("Error in Data Wizard Show Options: "),
               [&] { ShowOptions(this, m_definition->Options.get(), m_definition->Events.get(), false); });
}

bool TfDataCmpWiz::eventFilter(QObject *Watched, QEvent *Event)
{
    for (TSearchTree *tree : {m_ui->gridTables, m_ui->gridColumns})
        if (Watched == tree->header()->viewport() && Event->type() == QEvent::Paint) {
            PaintSharedHeader(tree->header());
            return true;
        }
    if ((Watched == m_ui->bFind || Watched == m_ui->bFindC) && Event->type() == QEvent::MouseButtonDblClick) {
        static_cast<QLineEdit *>(Watched)->clear();
        return true;
    }
    if (Watched == m_ui->gridTables && Event->type() == QEvent::Resize)
        m_emptyTables->setGeometry(m_ui->gridTables->viewport()->rect());
    if (Event->type() == QEvent::KeyPress && m_definition) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        if (Watched == m_ui->gridTables && key->key() == Qt::Key_Space && !m_ui->gridTables->IsEditing()) {
            const QModelIndex current = m_ui->gridTables->currentIndex();
            if (current.isValid())
                ToggleTableRow(current.row());
            return true;
        }
        if (Watched == m_ui->gridColumns && !m_ui->gridColumns->IsEditing() &&
            (key->key() == Qt::Key_Space || key->key() == Qt::Key_F2)) {
            const QModelIndex current = m_ui->gridColumns->currentIndex();
            if (current.isValid() && current.column() == 1) {
                wizGuarded(m_definition->Events.get(), QStringLiteral("Error in Data Wizard keydown: "),
                           [&] { ColumnsCellClicked(current.row(), 1); }, -200);
                return true;
            }
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// ---- the entry ---------------------------------------------------------------------------------

void ShowDataCompare(QObject *Owner, IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                     IDataCompareDisplay *DataDisplay, ILoad *LoadA, ILoad *LoadB)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (!fDataCmpWiz)
            fDataCmpWiz = new TfDataCmpWiz(qobject_cast<QWidget *>(Owner));
        const QPointer<TfDataCmpWiz> window = fDataCmpWiz;
        if (window->Open(Events, Options, DataCompare, DataDisplay, LoadA, LoadB)) {
            QApplication::restoreOverrideCursor();
            window->exec();
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        delete window.data();
        fDataCmpWiz = nullptr;
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, QStringLiteral("Error in Showing: ") + com::exceptionMessage(e), 0);
        delete fDataCmpWiz.data();
        fDataCmpWiz = nullptr;
    }
    QApplication::restoreOverrideCursor();
}

} // namespace tamzo::dialogs
