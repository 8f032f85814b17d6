#include "databulkexport.h"

#include "dataexport.h"
#include "datascriptmgrlogic.h"
#include "datawindows.h"
#include "datawizardlogic.h"
#include "displaydialog.h"
#include "doptions.h"
#include "imgmgr.h"

#include "eventhelpers.h"
#include "idisplay.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "displaycore/idisplaycore.h"
#include "shared/ishared.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace tamzo::dialogs {

namespace {

constexpr int kImageUnavailable = datawizard::kImageLockedUnticked;
constexpr int kSortRole = Qt::UserRole + 1;

// A name sorts as the data wizard's tables do: the whole text quoted and
// compared by CompareStrings (letter case only between equal names).
class NameCell : public QStandardItem
{
public:
    using QStandardItem::QStandardItem;
    bool operator<(const QStandardItem &Other) const override
    {
        return datawizard::CompareSortTexts(data(kSortRole).toString(), Other.data(kSortRole).toString()) < 0;
    }
};

// The four ticks of an item in column order (2 modified ... 5 all).
bool tick(IDataExportItem *Item, int Tick)
{
    switch (Tick) {
    case 0:
        return Item->ExportModified() != com::WordFalse;
    case 1:
        return Item->ExportMissing() != com::WordFalse;
    case 2:
        return Item->ExportAdded() != com::WordFalse;
    default:
        return Item->ExportAll() != com::WordFalse;
    }
}

void setTick(IDataExportItem *Item, int Tick, bool Value)
{
    const com::WordBool flag = Value ? com::WordTrue : com::WordFalse;
    switch (Tick) {
    case 0:
        Item->SetExportModified(flag);
        break;
    case 1:
        Item->SetExportMissing(flag);
        break;
    case 2:
        Item->SetExportAdded(flag);
        break;
    default:
        Item->SetExportAll(flag);
        break;
    }
}

// Whether the compare item allows the tick at all.
bool available(IDataExportItem *Item, int Tick)
{
    const com::ComPtr<IDataCompareItem> table = Item->DataCompareItem().query<IDataCompareItem>();
    if (!table)
        return false;
    const bool modified = table->ModifiedUpdateable() != com::WordFalse;
    const bool missing = table->MissingUpdateable() != com::WordFalse;
    const bool added = table->AddedUpdateable() != com::WordFalse;
    switch (Tick) {
    case 0:
        return modified;
    case 1:
        return missing;
    case 2:
        return added;
    default:
        return table->IdenticalReportable() != com::WordFalse || modified || missing || added;
    }
}

} // namespace

TfDataBulkExport::TfDataBulkExport(QWidget *Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("fDataBulkExport"));
    setWindowTitle(QStringLiteral("Data Bulk Export"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    resize(640, 440);
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(QStringLiteral(
        "Bulk Export will save each selected object into the chosen folder as Comma Separated Values (CSV). The name "
        "of each file will be the object name + one of the following _Modified, _Missing, _Added or _All.csv. Only "
        "selected objects will be exported.<br><br>The output style below determines if the export should be Unicode "
        "or ASCII format."), this);
    note->setWordWrap(true);
    layout->addWidget(note);

    m_model = new QStandardItemModel(0, 6, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Identical"), QStringLiteral("Different"),
                                        QStringLiteral("Missing"), QStringLiteral("Additional"),
                                        QStringLiteral("Export All")});
    m_model->setSortRole(kSortRole);
    gridItems = new QTreeView(this);
    gridItems->setObjectName(QStringLiteral("gridItems"));
    gridItems->setModel(m_model);
    gridItems->setRootIsDecorated(false);
    gridItems->setSortingEnabled(true);
    gridItems->header()->setSortIndicator(-1, Qt::AscendingOrder);
    gridItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    NavySelection(gridItems);
    layout->addWidget(gridItems, 1);
    connect(gridItems, &QTreeView::clicked, this, [this](const QModelIndex &Index) {
        CellClicked(Index.row(), Index.column());
    });

    pProgress = new QWidget(this);
    pProgress->setObjectName(QStringLiteral("pProgress"));
    auto *progress = new QHBoxLayout(pProgress);
    progress->addWidget(new QLabel(QStringLiteral("Exporting progress:"), pProgress));
    PB = new QProgressBar(pProgress);
    PB->setObjectName(QStringLiteral("PB"));
    progress->addWidget(PB, 1);
    bCancel = new QPushButton(QStringLiteral("Stop"), pProgress);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    progress->addWidget(bCancel);
    layout->addWidget(pProgress);
    pProgress->hide();

    auto *buttons = new QHBoxLayout;
    cbSaveOptions = new QComboBox(this);
    cbSaveOptions->setObjectName(QStringLiteral("cbSaveOptions"));
    cbSaveOptions->addItems({QStringLiteral("ANSI"), QStringLiteral("Unicode")});
    cbSaveOptions->setPlaceholderText(QStringLiteral("Output Style"));
    cbSaveOptions->setToolTip(QStringLiteral("Output Style"));
    buttons->addWidget(cbSaveOptions);
    bSelectAll = new QPushButton(QStringLiteral("All"), this);
    bSelectAll->setObjectName(QStringLiteral("bSelectAll"));
    bSelectNone = new QPushButton(QStringLiteral("None"), this);
    bSelectNone->setObjectName(QStringLiteral("bSelectNone"));
    bOptions = new QPushButton(QStringLiteral("&Options"), this);
    bOptions->setObjectName(QStringLiteral("bOptions"));
    bExport = new QPushButton(QStringLiteral("&Export"), this);
    bExport->setObjectName(QStringLiteral("bExport"));
    bExport->setToolTip(QStringLiteral("Export all selected tables as .CSV files.\r\n\r\nThe filename will be the name "
                                       "of the table. You change the CSV save options through options."));
    bClose = new QPushButton(QStringLiteral("&Close"), this);
    bClose->setObjectName(QStringLiteral("bClose"));
    for (QPushButton *b : {bSelectAll, bSelectNone})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton *b : {bOptions, bExport, bClose})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(bSelectAll, &QPushButton::clicked, this, &TfDataBulkExport::bSelectAllClick);
    connect(bSelectNone, &QPushButton::clicked, this, &TfDataBulkExport::bSelectNoneClick);
    connect(bOptions, &QPushButton::clicked, this, &TfDataBulkExport::bOptionsClick);
    connect(bExport, &QPushButton::clicked, this, &TfDataBulkExport::bExportClick);
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, [this] {
        CancelExport = true;
        QApplication::processEvents();
    });
    ChooseFolder = [this](const QString &Start) {
        QFileDialog dialog(this, QStringLiteral("Select Folder for Export Files"), Start);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
}

TfDataBulkExport::~TfDataBulkExport()
{
    try {
        m_model->clear();
        if (grid)
            grid->Clear();
    } catch (const std::exception &) {
        // The list going away is all that is left to do.
    }
}

com::ComPtr<IDataExportItem> TfDataBulkExport::item(int Row) const
{
    const int index = m_model->item(Row, 0)->data(Qt::UserRole).toInt();
    com::ComPtr<com::IDispatch> entry;
    grid->GetItem(index, entry);
    return entry ? entry.query<IDataExportItem>() : nullptr;
}

void TfDataBulkExport::showSaveFormat()
{
    const com::ComPtr<IGeneralOptions> general = Options ? Options->GeneralOptions() : nullptr;
    const int format = general ? general->SaveFormat() : -1;
    cbSaveOptions->setCurrentIndex(format == 0 || format == 1 ? format : -1);
}

bool TfDataBulkExport::Prepare(IEvents *Events_, IOptions *Options_, IDataCompare *DataCompare_,
                               IDataCompareDisplay *DataDisplay_)
{
    Events = com::ComPtr<IEvents>(Events_);
    Options = com::ComPtr<IOptions>(Options_);
    DataCompare = com::ComPtr<IDataCompare>(DataCompare_);
    DataDisplay = com::ComPtr<IDataCompareDisplay>(DataDisplay_);
    CancelExport = false;
    DataWindowPlacement(this, QStringLiteral("fDataBulkExport"), fpLocation, Options_);
    showSaveFormat();
    grid = CoDisplayList::Create<IDisplayList>();
    grid->Initialise(Events_);
    if (!DataDisplay || !DataDisplay->DisplayExportItems(grid.get()))
        return false;
    for (int i = 0, n = grid->Count(); i < n; ++i) {
        com::ComPtr<com::IDispatch> entry;
        grid->GetItem(i, entry);
        const com::ComPtr<IDataExportItem> export_ = entry ? entry.query<IDataExportItem>() : nullptr;
        if (!export_)
            continue;
        m_start.push_back({tick(export_.get(), 0), tick(export_.get(), 1), tick(export_.get(), 2),
                           tick(export_.get(), 3)});
        auto *name = new NameCell(export_->DisplayName());
        name->setData(i, Qt::UserRole);
        name->setData(export_->DisplayName(), kSortRole);
        name->setToolTip(export_->DisplayName());
        QList<QStandardItem *> row{name};
        for (const char *key : {"Identical", "Modified", "Missing", "Added"}) {
            auto *cell = new QStandardItem(export_->GetText(QLatin1StringView(key)));
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            cell->setData(export_->GetText(QLatin1StringView(key)).toLongLong(), kSortRole);
            row << cell;
        }
        row << new QStandardItem;
        m_model->appendRow(row);
        refreshRow(m_model->rowCount() - 1);
    }
    for (int c = 0; c < 6; ++c)
        gridItems->resizeColumnToContents(c);
    if (m_model->rowCount() > 0) {
        gridItems->setCurrentIndex(m_model->index(0, 0));
        gridItems->setFocus();
    }
    return true;
}

int TfDataBulkExport::CellImage(int Row, int Column) const
{
    if (Column < 2 || Column > 5)
        return -1;
    const com::ComPtr<IDataExportItem> export_ = item(Row);
    if (!export_)
        return -1;
    const int t = Column - 2;
    if (!available(export_.get(), t))
        return kImageUnavailable;
    return tick(export_.get(), t) ? datawizard::kImageTicked : datawizard::kImageUnticked;
}

void TfDataBulkExport::refreshRow(int Row)
{
    for (int c = 2; c <= 5; ++c) {
        const int image = CellImage(Row, c);
        QStandardItem *cell = m_model->item(Row, c);
        cell->setIcon(image >= 0 ? QIcon(DrawListPicture(16, image)) : QIcon());
        if (c == 5)
            cell->setData(image == datawizard::kImageTicked ? 1 : 0, kSortRole);
    }
}

void TfDataBulkExport::CellClicked(int Row, int Column)
{
    try {
        const int image = CellImage(Row, Column);
        if (image != datawizard::kImageTicked && image != datawizard::kImageUnticked)
            return;
        setTick(item(Row).get(), Column - 2, image == datawizard::kImageUnticked);
        refreshRow(Row);
    } catch (const std::exception &e) {
        StoreErrorDetails(Events.get(), QStringLiteral("Error in BDE gridItemsColumnClick: ") + com::exceptionMessage(e),
                          0);
    }
}

void TfDataBulkExport::bSelectAllClick()
{
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (gridItems->isRowHidden(r, {}))
            continue;
        const com::ComPtr<IDataExportItem> export_ = item(r);
        const auto &start = m_start[std::size_t(m_model->item(r, 0)->data(Qt::UserRole).toInt())];
        for (int t = 0; t < 4; ++t)
            setTick(export_.get(), t, start[std::size_t(t)]);
        refreshRow(r);
    }
}

void TfDataBulkExport::bSelectNoneClick()
{
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (gridItems->isRowHidden(r, {}))
            continue;
        const com::ComPtr<IDataExportItem> export_ = item(r);
        for (int t = 0; t < 4; ++t)
            setTick(export_.get(), t, false);
        refreshRow(r);
    }
}

void TfDataBulkExport::bOptionsClick()
{
    ShowOptions(this, Options.get(), Events.get(), false);
    showSaveFormat();
}

void TfDataBulkExport::ShowProgress(int Position, int Maximum, bool Hide)
{
    // The panel's place is taken at once; the grid gives way in the layout.
    pProgress->setVisible(!Hide);
    PB->setMaximum(Maximum);
    PB->setValue(Position);
}

void TfDataBulkExport::bExportClick()
{
    bool any = false;
    for (int r = 0; r < m_model->rowCount() && !any; ++r) {
        const com::ComPtr<IDataExportItem> export_ = item(r);
        for (int t = 0; t < 4 && !any; ++t)
            any = export_ && tick(export_.get(), t);
    }
    if (!any) {
        ShowMsgDialog(Events.get(), this, QString(),
                      QStringLiteral("No Data Selected##No data hase been selected to be exported"), ebOk, itError);
        return;
    }
    CancelExport = false;
    const com::ComPtr<IGeneralOptions> general = Options->GeneralOptions();
    const QString chosen = ChooseFolder(general->SaveDirectory());
    if (chosen.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int count = grid->Count();
    ShowProgress(1, count, false);
    try {
        const QString folder = QDir::fromNativeSeparators(chosen).endsWith(u'/') ? chosen : chosen + u'/';
        general->SetSaveDirectory(QDir::cleanPath(chosen));
        const DataExportFormat format = dataExportFormat(Options.get(), cbSaveOptions->currentIndex() != 0);
        const auto stop = [this] {
            QApplication::processEvents();
            return CancelExport;
        };
        bool failed = false;
        for (int i = 0; i < count && !CancelExport; ++i) {
            QApplication::processEvents();
            if (CancelExport)
                break;
            com::ComPtr<com::IDispatch> entry;
            grid->GetItem(i, entry);
            const com::ComPtr<IDataExportItem> export_ = entry ? entry.query<IDataExportItem>() : nullptr;
            if (!export_)
                continue;
            for (const int kind : {int(utModified), int(utMissing), int(utAdded), int(utAll)}) {
                if (CancelExport || !tick(export_.get(), kind))
                    continue;
                const DataExportOutcome done =
                    ExportData(Events.get(), DataCompare.get(), export_.get(), kind,
                               dataExportFileName(folder, export_->DisplayName(), kind), format, stop);
                if (done.result == DataExportOutcome::Failed) {
                    ShowMsgDialog(Events.get(), this, QString(),
                                  QStringLiteral("Error Saving Comparison Data File##") + done.error, ebOk, itError);
                    CancelExport = true;
                    failed = true;
                }
            }
            ShowProgress(i + 1, count, false);
        }
        QApplication::processEvents();
        QApplication::beep();
        // A file that failed was shown as such: the export is not also
        // announced as done.
        if (!failed)
            ShowMsgDialog(Events.get(), this, QString(), QStringLiteral("Data has been exported to ") + folder, ebOk,
                          itInformation);
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        ShowProgress(0, count, true);
        ShowMsgDialog(Events.get(), this, QString(),
                      QStringLiteral("Error Saving Comparison Data File##") + com::exceptionMessage(e), ebOk, itError);
        return;
    }
    ShowProgress(0, count, true);
    QApplication::restoreOverrideCursor();
}

void ShowDataBulkExport(QWidget *Owner, IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                        IDataCompareDisplay *DataDisplay)
{
    try {
        TfDataBulkExport window(Owner);
        if (window.Prepare(Events, Options, DataCompare, DataDisplay))
            window.exec();
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, QStringLiteral("Error occurred while displaying Data Export: ") +
                                      com::exceptionMessage(e),
                          0);
    }
}

} // namespace tamzo::dialogs
