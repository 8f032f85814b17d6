#include "datacmp.h"

#include "ioptions.h"
#include "irowcompare.h"

#include "dialogservice.h"
#include "displaycore/idisplaycore.h"
#include "eventhelpers.h"
#include "events/ievents.h"
#include "schemamodel/ischemamodel.h"
#include "uikit/editlinks.h"
#include "uikit/searchtree.h"

#include <QAction>
#include <QColor>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QToolBar>
#include <QVBoxLayout>

namespace tamzo::dataresults {

namespace {

// Row backgrounds by status: identical, missing, added, modified A and B.
const QColor StatusColours[5] = {QColor(Qt::white), QColor(255, 236, 236), QColor(232, 246, 232),
                                 QColor(255, 250, 224), QColor(255, 250, 224)};

bool isNoValue(const QString &Text)
{
    return Text.size() == 1 && (Text[0] == QChar(NoValueA) || Text[0] == QChar(NoValueB));
}

} // namespace

DataRowsModel::DataRowsModel(DataFileReader &Reader, QObject *parent)
    : QAbstractItemModel(parent), m_reader(Reader), m_lookup(Reader)
{
}

void DataRowsModel::setPage(const TCompareFilter &Filter, TCalcStyle Style, TViewMode View,
                            const QStringList &HeaderList)
{
    beginResetModel();
    m_view = View;
    m_style = Style;
    m_cache.clear();
    m_reader.dropBuffers();
    m_cutReported = false;
    m_readErrorReported = false;
    if (m_reader.isOpen()) {
        m_columns = gridColumns(HeaderList, m_reader.header().Info, View);
        m_lookup.reset(Filter, Style, View);
    } else {
        m_columns.clear();
    }
    endResetModel();
}

DataRowsModel::Row &DataRowsModel::row(int Number)
{
    if (m_cache.empty())
        m_cache.resize(CachedRows);
    Row &r = m_cache[std::size_t(Number) % CachedRows];
    if (r.Number == Number)
        return r;
    r.Number = -1;
    r.Record = m_lookup.record(Number);
    if (!readRowValues(m_reader, r.Record, m_view, m_columns, m_fullBinary, r.Values) && !m_cutReported) {
        m_cutReported = true;
        if (OnValueCut)
            OnValueCut(r.Record);
    }
    r.Number = Number;
    return r;
}

void DataRowsModel::refresh()
{
    m_cache.clear();
    m_reader.dropBuffers();
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

TIndexData DataRowsModel::record(int Row)
{
    return row(Row).Record;
}

QModelIndex DataRowsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex DataRowsModel::parent(const QModelIndex &) const
{
    return {};
}

int DataRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || m_columns.empty() ? 0 : int(std::min<std::int64_t>(m_lookup.rowCount(), INT_MAX));
}

int DataRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role != Qt::DisplayRole && role != Qt::CheckStateRole && role != Qt::BackgroundRole &&
        role != Qt::ForegroundRole && role != Qt::TextAlignmentRole)
        return {};
    try {
        const Row &r = const_cast<DataRowsModel *>(this)->row(index.row());
        const int column = index.column();
        const int status = r.Record.Status;
        switch (role) {
        case Qt::CheckStateRole:
            if (column != 0 || status == 0)
                return {};
            return r.Record.Selected ? Qt::Checked : Qt::Unchecked;
        case Qt::BackgroundRole: return status >= 0 && status < 5 ? StatusColours[status] : QVariant();
        case Qt::ForegroundRole:
            if (std::size_t(column) < r.Values.size() && r.Values[std::size_t(column)].Changed)
                return QColor(Qt::red);
            return {};
        case Qt::TextAlignmentRole:
            return column < fixedColumns(m_view) ? QVariant(Qt::AlignCenter) : QVariant();
        default: break;
        }
        if (m_view == vmStandard && column == 1)
            return status == 0 ? QString() : (status == 1 || status == 3) ? QStringLiteral("A") : QStringLiteral("B");
        if ((m_view == vmStandard && column == 2) || (m_view == vmSideBySide && column == 1)) {
            static const char *const names[] = {"Same", "Missing", "Added", "Modified", "Modified"};
            return status >= 0 && status < 5 ? QString::fromLatin1(names[status]) : QString();
        }
        if (std::size_t(column) >= r.Values.size())
            return QString();
        const QString &text = r.Values[std::size_t(column)].Text;
        return isNoValue(text) ? QString() : text;
    } catch (const DataFileError &e) {
        auto *self = const_cast<DataRowsModel *>(this);
        if (!self->m_readErrorReported) {
            self->m_readErrorReported = true;
            if (OnError)
                OnError(m_view == vmStandard ? QStringLiteral("Get Row") : QStringLiteral("Get Row SbS"), e.message());
        }
        return {};
    }
}

bool DataRowsModel::mark(int Number, bool Selected, bool Unchanged)
{
    Row &r = row(Number);
    if (!SaveIndex(m_reader, r.Record, Selected, m_counters, Unchanged))
        return false;
    Q_EMIT dataChanged(index(Number, 0), index(Number, columnCount() - 1));
    return true;
}

bool DataRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    try {
        const bool selected = value.toInt() == Qt::Checked;
        const TIndexData record = row(index.row()).Record;
        if (record.Status == 0)
            return false;
        if (!mark(index.row(), selected, false))
            throw DataFileError(QStringLiteral("Failure to write index"));
        // A modified row's other version follows its mark (the counts are the A versions').
        if (record.Status == 3 || record.Status == 4) {
            const std::uint32_t other = record.Status == 3 ? record.ID + 1 : record.ID - 1;
            TIndexData twin;
            if (!m_reader.readRecord(other, twin))
                throw DataFileError(QStringLiteral("Failure to read index"));
            if (!SaveIndex(m_reader, twin, selected, m_counters, false))
                throw DataFileError(QStringLiteral("Failure to write index"));
            for (Row &r : m_cache)
                if (r.Record.ID == other)
                    r.Record.Selected = twin.Selected;
            const int near = m_view == vmStandard ? index.row() + (record.Status == 3 ? 1 : -1) : -1;
            if (near >= 0 && near < rowCount())
                Q_EMIT dataChanged(this->index(near, 0), this->index(near, columnCount() - 1));
        }
        Q_EMIT marksChanged();
        return true;
    } catch (const DataFileError &e) {
        if (OnError)
            OnError(QStringLiteral("Save Index"), e.message());
        return false;
    }
}

Qt::ItemFlags DataRowsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant DataRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || std::size_t(section) >= m_columns.size())
        return {};
    const GridColumn &c = m_columns[std::size_t(section)];
    if (role == Qt::DisplayRole)
        return c.Caption;
    if (role == Qt::ForegroundRole && c.Tag != 0) {
        if (m_view == vmStandard)
            return QColor(Qt::red);
        return c.Tag == 1 ? QColor(Qt::darkGreen) : QColor(Qt::blue);
    }
    return {};
}

// ---- the window -----------------------------------------------------------------------

TfDataCmp::TfDataCmp(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Data Compare Results"));
    m_model = new DataRowsModel(m_reader, this);
    m_toolBar = new QToolBar(this);
    QAction *check = m_toolBar->addAction(QStringLiteral("Check"));
    check->setToolTip(QStringLiteral("Check selected or all rows"));
    connect(check, &QAction::triggered, this, [this] { CheckAll(true); });
    QAction *uncheck = m_toolBar->addAction(QStringLiteral("Uncheck"));
    uncheck->setToolTip(QStringLiteral("Uncheck selected or all rows"));
    connect(uncheck, &QAction::triggered, this, [this] { CheckAll(false); });
    m_toolBar->addAction(QStringLiteral("Previous"))->setToolTip(QStringLiteral("Previous difference"));
    m_toolBar->addAction(QStringLiteral("Next"))->setToolTip(QStringLiteral("Next difference"));
    m_changeView = m_toolBar->addAction(QStringLiteral("Side by side"));
    m_changeView->setToolTip(QStringLiteral("Change to side by side view"));
    connect(m_changeView, &QAction::triggered, this, &TfDataCmp::ChangeView);
    m_grid = new TSearchTree(this);
    m_grid->setUniformRowHeights(true);
    m_grid->setRootIsDecorated(false);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setModel(m_model);
    m_model->OnError = [this](const QString &Step, const QString &Message) {
        GeneralErrorHandler(QStringLiteral("Data Display Error in ") + Step + QStringLiteral(": ") + Message);
    };
    m_model->OnValueCut = [this](const TIndexData &Record) {
        GeneralErrorHandler(QStringLiteral("Data Display Error in Get Row: a value of row %1 runs past the row's end")
                                .arg(Record.ID));
    };
    connect(m_model, &DataRowsModel::marksChanged, this, [this] { RefreshTabs(true); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_grid);
}

TfDataCmp::~TfDataCmp()
{
    // The model's reports reach this window: none while it goes.
    m_model->OnError = nullptr;
    m_model->OnValueCut = nullptr;
}

// The selected-row counts of the compared table.
class TfDataCmp::ItemCounters final : public MarkCounters
{
public:
    explicit ItemCounters(IDataCompareItem *Item) : m_item(Item) {}
    int selectedCount(int Status) const override
    {
        switch (Status) {
        case 1: return m_item->NewMissCount();
        case 2: return m_item->NewAddCount();
        case 3: return m_item->NewDiffCount();
        default: return 0;
        }
    }
    void setSelectedCount(int Status, int Value) override
    {
        switch (Status) {
        case 1: m_item->SetNewMissCount(Value); break;
        case 2: m_item->SetNewAddCount(Value); break;
        case 3: m_item->SetNewDiffCount(Value); break;
        default: break;
        }
    }

private:
    IDataCompareItem *m_item;
};

void TfDataCmp::setInterfaces(IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                              IDataCompareItem *CompareItem, IDataDisplayItem *DisplayItem)
{
    m_events = com::ComPtr<IEvents>(Events);
    m_options = com::ComPtr<IOptions>(Options);
    m_dataCompare = com::ComPtr<IDataCompare>(DataCompare);
    m_compareItem = com::ComPtr<IDataCompareItem>(CompareItem);
    m_displayItem = com::ComPtr<IDataDisplayItem>(DisplayItem);
    m_refreshTabsOnly = false;
    m_itemCounters = CompareItem ? std::make_unique<ItemCounters>(CompareItem) : nullptr;
    setCounters(m_itemCounters.get());
}

void TfDataCmp::RefreshTabs(bool TabsOnly)
{
    if (!m_events)
        return;
    const bool before = m_refreshTabsOnly;
    m_refreshTabsOnly = TabsOnly;
    try {
        TabCounts counts;
        if (m_displayItem) {
            counts.AllRecords = m_displayItem->GetPropertyValue(QStringLiteral("AllRecords"));
            counts.Modified = m_displayItem->GetPropertyValue(QStringLiteral("Modified"));
            counts.Missing = m_displayItem->GetPropertyValue(QStringLiteral("Missing"));
            counts.Added = m_displayItem->GetPropertyValue(QStringLiteral("Added"));
        }
        if (m_compareItem) {
            counts.NewDiffCount = m_compareItem->NewDiffCount();
            counts.NewMissCount = m_compareItem->NewMissCount();
            counts.NewAddCount = m_compareItem->NewAddCount();
            counts.ModifiedCount = m_compareItem->ModifiedCount();
            counts.MissingCount = m_compareItem->MissingCount();
            counts.AddedCount = m_compareItem->AddedCount();
        }
        m_events->UpdateRowComparisonTabs(tabCaptions(m_compareFilter, counts));
    } catch (const std::exception &e) {
        GeneralErrorHandler(QStringLiteral("Data Display Error in Refresh Tabs: ") + QString::fromUtf8(e.what()));
    }
    m_refreshTabsOnly = before;
}

void TfDataCmp::GeneralErrorHandler(const QString &ErrMsg, bool ForceHappy)
{
    if (!m_events) {
        DialogService::instance().ShowPlainBox(QStringLiteral("SQL Tamzo"), ErrMsg, this);
        return;
    }
    StoreErrorDetails(m_events.get(), ErrMsg, ForceHappy ? -15 : -200);
}

bool TfDataCmp::FilesExist(const QString &TheFileName)
{
    return QFileInfo::exists(TheFileName) && QFileInfo::exists(indexFileNameOf(TheFileName));
}

void TfDataCmp::setFile(const QString &FileName, const TCompareFilter &CompareFilter,
                        const std::vector<std::pair<QString, QString>> &ColumnNames)
{
    m_model->setPage(m_compareFilter, csAll, m_view, {});
    m_reader.close();
    m_fileName = FileName;
    m_compareFilter = CompareFilter;
    m_headerList = headerList(ColumnNames);
    if (!FileName.isEmpty())
        m_reader.open(FileName, DataFileReader::Access::ReadWrite);
}

void TfDataCmp::DisplayDataPage(int PageIndex)
{
    static const TCalcStyle styles[] = {csAll, csDiff, csMissing, csAdded};
    m_page = PageIndex;
    const TCalcStyle style = PageIndex >= 0 && PageIndex < 4 ? styles[PageIndex] : csAll;
    m_model->setPage(m_compareFilter, m_view == vmSideBySide && style == csAll ? csSource : style, m_view,
                     m_headerList);
}

bool TfDataCmp::CheckAll(bool Selected)
{
    if (!m_reader.isOpen())
        return false;
    bool written = false;
    try {
        written = markPage(m_reader, m_model->displayStyle(), Selected, m_counters);
        if (!written)
            throw DataFileError(QStringLiteral("Failure to write index"));
    } catch (const DataFileError &e) {
        GeneralErrorHandler(QStringLiteral("Data Display Error in Check All: ") + e.message());
    }
    m_model->refresh();
    RefreshTabs(true);
    return written;
}

void TfDataCmp::ChangeView()
{
    m_view = m_view == vmStandard ? vmSideBySide : vmStandard;
    m_changeView->setText(m_view == vmStandard ? QStringLiteral("Side by side") : QStringLiteral("Above - below"));
    m_changeView->setToolTip(m_view == vmStandard ? QStringLiteral("Change to side by side view")
                                                  : QStringLiteral("Change to above - below view"));
    DisplayDataPage(m_page);
}

// ---- the unit's routines ----------------------------------------------------------------

namespace DataCmp {

namespace {

QPointer<TfDataCmp> &window()
{
    static QPointer<TfDataCmp> w;
    return w;
}

std::vector<std::pair<QString, QString>> columnNamesOf(IDataCompareItem *CompareItem)
{
    std::vector<std::pair<QString, QString>> names;
    const com::ComPtr<IColumnList> list = CompareItem->SelectCols();
    for (int i = 0, n = list ? list->Count() : 0; i < n; ++i) {
        com::ComPtr<com::IDispatch> item;
        if (!list->GetItem(i, item))
            continue;
        const com::ComPtr<IColumnListItem> pair = item.query<IColumnListItem>();
        if (!pair)
            continue;
        const com::ComPtr<IColumn> a = pair->LeftColumn().query<IColumn>();
        const com::ComPtr<IColumn> b = pair->RightColumn().query<IColumn>();
        const QString nameA = a ? a->ColName() : QString();
        names.emplace_back(nameA, b ? b->ColName() : nameA);
    }
    return names;
}

} // namespace

void ShowDataDisplay(IEvents *Events, IOptions *Options, IDataCompare *DataCompare, IDataCompareItem *CompareItem,
                     IDataDisplayItem *DisplayItem)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (!window())
            window() = new TfDataCmp;
        TfDataCmp *w = window();
        w->setInterfaces(Events, Options, DataCompare, CompareItem, DisplayItem);
        if (!CompareItem)
            throw std::runtime_error("No compared table");
        const TCompareFilter filter = DataCompare
                                          ? TCompareFilter{bool(DataCompare->SaveIdentical()),
                                                           bool(DataCompare->SaveMissing()),
                                                           bool(DataCompare->SaveAdded()),
                                                           bool(DataCompare->SaveModified())}
                                          : TCompareFilter{true, true, true, true};
        const QString fileName = CompareItem->Filename();
        const QString location = QFileInfo(fileName).absolutePath();
        if (TfDataCmp::FilesExist(fileName)) {
            try {
                w->setFile(fileName, filter, columnNamesOf(CompareItem));
            } catch (const DataFileError &e) {
                w->GeneralErrorHandler(QStringLiteral("Data Display Error in Setup: ") + e.message());
            }
            w->RefreshTabs(false);
        } else {
            const QString text =
                QDir(location).exists()
                    ? QStringLiteral("The comparison data file is missing or corrupt - re-run the data compare.|Path:") +
                          location
                    : QStringLiteral("The folder containing the data is no longer available. The folder location is "
                                     "held in General Options.|Path:") +
                          location;
            DialogService::instance().ShowMsgDialog(QStringLiteral("Display data error"), text, ebOk, itWarning);
        }
    } catch (const std::exception &e) {
        StoreErrorDetails(Events,
                          QStringLiteral("Data Compare Display Failed##The data for the selected table cannot be "
                                         "displayed at this time. Check the options and ensure the temporary storage "
                                         "path is valid and available. You may need to restart the application.|") +
                              QString::fromUtf8(e.what()),
                          -15);
    }
    QApplication::restoreOverrideCursor();
}

void DisplayDataPage(int PageIndex, QWidget *Parent)
{
    TfDataCmp *w = window();
    if (!w || w->refreshTabsOnly())
        return;
    w->DisplayDataPage(PageIndex);
    if (Parent) {
        if (w->parentWidget() != Parent) {
            w->setParent(Parent);
            if (Parent->layout())
                Parent->layout()->addWidget(w);
        }
        if (!Parent->layout())
            w->setGeometry(Parent->rect());
        w->show();
    }
}

void CloseDataDisplay()
{
    delete window().data();
    window() = nullptr;
}

TfDataCmp *DataDisplay()
{
    return window();
}

} // namespace DataCmp

} // namespace tamzo::dataresults
