/*
 * Shows the outcome of a data update in a modal window with a page of results and a page of
 * issues. ShowDataUpdateResults builds the window, has Prepare copy the display's rows and the
 * warnings into two item models, and runs it only if Prepare succeeded. Issue rows need the real
 * grid width for their heights, so they are sized at the first show and again at each later
 * resize. The m_sized flag separates these two phases.
 */
#include "dataupdateresults.h"

#include "datascriptmgrlogic.h"
#include "datawindows.h"
#include "imgmgr.h"

#include "eventhelpers.h"
#include "idisplay.h"
#include "iwarnings.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "displaycore/idisplaycore.h"
#include "shared/ishared.h"
#include "uikit/editlinks.h"
#include "uikit/searchtree.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tamzo::dialogs {

namespace {

// The model stays owned by the caller, since setModel does not take ownership; here both models
// are children of the dialog.
TSearchTree *newGrid(QWidget *Parent, QStandardItemModel *Model)
{
    auto *tree = new TSearchTree(Parent);
    tree->setModel(Model);
    tree->setRootIsDecorated(false);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NavySelection(tree);
    return tree;
}

QStandardItem *textItem(const QString &Text)
{
    auto *item = new QStandardItem(Text);
    // The tool tip shows the whole text when the column is too narrow for it.
    item->setToolTip(Text);
    return item;
}

} // namespace

TfDataUpdateResults::TfDataUpdateResults(QWidget *Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("fDataUpdateResults"));
    setWindowTitle(QStringLiteral("Data Update Results"));
    resize(558, 466);
    auto *layout = new QVBoxLayout(this);
    pTabs = new QTabWidget(this);
    pTabs->setObjectName(QStringLiteral("pTabs"));
    // Made without a parent because addTab hands the page to the tab widget, which then deletes
    // it.
    pResults = new QWidget;
    pResults->setObjectName(QStringLiteral("pResults"));
    pIssues = new QWidget;
    pIssues->setObjectName(QStringLiteral("pIssues"));
    pTabs->addTab(pResults, QStringLiteral("Update Results"));
    pTabs->addTab(pIssues, QStringLiteral("Update Issues"));
    layout->addWidget(pTabs);

    m_items = new QStandardItemModel(0, 4, this);
    m_items->setHorizontalHeaderLabels(
        {QStringLiteral("Type"), QStringLiteral("Name"), QStringLiteral("Records Updated"), QStringLiteral("Update Errors")});
    gridItems = newGrid(pResults, m_items);
    gridItems->setObjectName(QStringLiteral("gridItems"));
    gridItems->setIconSize(QSize(16, 16));
    // Equal heights let the view measure one row for all. The issue grid below must turn this off,
    // because its rows differ in height.
    gridItems->setUniformRowHeights(true);
    gridItems->setStyleSheet(QStringLiteral("QTreeView::item { height: 22px; }"));
    (new QVBoxLayout(pResults))->addWidget(gridItems);

    m_issues = new QStandardItemModel(0, 1, this);
    m_issues->setHorizontalHeaderLabels({QStringLiteral("Issue")});
    gridIssues = newGrid(pIssues, m_issues);
    gridIssues->setObjectName(QStringLiteral("gridIssues"));
    gridIssues->setWordWrap(true);
    gridIssues->setUniformRowHeights(false);
    (new QVBoxLayout(pIssues))->addWidget(gridIssues);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bClose = new QPushButton(QStringLiteral("&Close"), this);
    bClose->setObjectName(QStringLiteral("bClose"));
    bClose->setToolTip(QStringLiteral("Close the results"));
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(bClose);
    layout->addLayout(buttons);

    DataWindowPlacement(this, QStringLiteral("fDataUpdateResults"), fpLocation, nullptr);
}

// The models are children of the dialog and are deleted only after this body, so they can still be
// cleared here. The display list exists only if Prepare was called.
TfDataUpdateResults::~TfDataUpdateResults()
{
    try {
        m_items->clear();
        m_issues->clear();
        if (grid)
            grid->Clear();
    } catch (const std::exception &) {
        // A failure while closing is of no further interest.
    }
}

// Meant to be called once per window, before it is shown: rows are appended to the models without
// clearing them first. Exceptions are left to ShowDataUpdateResults.
bool TfDataUpdateResults::Prepare(IEvents *Events_, IDataCompareDisplay *DataDisplay_, IWarnings *Warnings_,
                                  TMoveDirection Direction_, const QString &DisplayName_)
{
    Events = com::ComPtr<IEvents>(Events_);
    DataDisplay = com::ComPtr<IDataCompareDisplay>(DataDisplay_);
    Warnings = com::ComPtr<IWarnings>(Warnings_);
    Direction = Direction_;
    DisplayName = DisplayName_;
    grid = CoDisplayList::Create<IDisplayList>();
    grid->Initialise(Events_);
    // On false both models are still empty, so the window is not worth showing.
    if (!DataDisplay || !DataDisplay->DisplayUpdateResults(grid.get()))
        return false;

    for (int i = 0, n = grid->Count(); i < n; ++i) {
        com::ComPtr<com::IDispatch> entry;
        grid->GetItem(i, entry);
        const com::ComPtr<IDataUpdateResult> result = entry ? entry.query<IDataUpdateResult>() : nullptr;
        // An entry that is missing or of another type is passed over rather than ending the list.
        if (!result)
            continue;
        auto *type = new QStandardItem;
        // The direction names the side that was changed, mvRight standing for B. A row only in A
        // (kind 1) thus shows 38, deleted, for mvLeft and 37, inserted, for mvRight.
        const int image = dataKindImage(result->RecordType(), Direction == mvRight);
        // An unknown kind gives -1 and keeps its row, only without an icon.
        if (image >= 0)
            type->setIcon(QIcon(DrawListPicture(16, image)));
        m_items->appendRow({type, textItem(result->GetText(QStringLiteral("DisplayName"))),
                            textItem(result->GetText(QStringLiteral("Updated"))),
                            textItem(result->GetText(QStringLiteral("Errors")))});
    }
    gridItems->header()->resizeSection(0, 40);
    gridItems->header()->resizeSection(1, 150);
    gridItems->header()->resizeSection(2, 100);
    gridItems->header()->resizeSection(3, 100);
    fillIssues();
    // Tab 1 is the issues page. It is opened first when there is something to read and hidden
    // otherwise, so this has to follow fillIssues.
    const bool issues = m_issues->rowCount() > 0;
    pTabs->setTabVisible(1, issues);
    pTabs->setCurrentIndex(issues ? 1 : 0);
    return true;
}

void TfDataUpdateResults::fillIssues()
{
    const int count = Warnings ? Warnings->WarningCount() : 0;
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IWarning> warning = Warnings->GetWarning(i);
        // A missing warning still gets an empty row, so the row count matches WarningCount.
        m_issues->appendRow(textItem(warning ? dataIssueText(warning->Message()) : QString()));
    }
}

// Heights follow from the text width: with a viewport 300 wide, a font height of 16 and a text 650
// wide, 650 / 300 + 1 = 3 lines of 22 give a row 66 high.
void TfDataUpdateResults::sizeIssueRows()
{
    // The viewport is measured rather than the grid, as it leaves out the frame and any scroll
    // bar.
    const int width = gridIssues->viewport()->width();
    const int rowHeight = gridIssues->fontMetrics().height() + 6;
    for (int i = 0; i < m_issues->rowCount(); ++i) {
        QStandardItem *item = m_issues->item(i);
        const int lines = dataIssueRowLines(gridIssues->fontMetrics().horizontalAdvance(item->text()), width);
        item->setSizeHint(QSize(width, lines * rowHeight));
    }
}

void TfDataUpdateResults::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // A window can be shown more than once; only the first time sets this up.
    if (m_sized)
        return;
    m_sized = true;
    // The columns fill the grids' width once.
    gridItems->header()->setStretchLastSection(true);
    gridIssues->header()->setStretchLastSection(true);
    sizeIssueRows();
}

void TfDataUpdateResults::resizeEvent(QResizeEvent *Event)
{
    QDialog::resizeEvent(Event);
    try {
        // Resize events can arrive before the first show, when the grid does not have its final
        // width; showEvent does the sizing then.
        if (m_sized)
            sizeIssueRows();
    } catch (const std::exception &e) {
        // Caught here because exceptions must not pass through Qt's event handling.
        StoreErrorDetails(Events.get(), QStringLiteral("Error in CompResize: ") + com::exceptionMessage(e), 0);
    }
}

void ShowDataUpdateResults(QWidget *Owner, IEvents *Events, IDataCompareDisplay *DataDisplay, IWarnings *Warnings,
                           TMoveDirection Direction, const QString &DisplayName)
{
    try {
        // exec returns only when the window is closed, so the window can live on the stack, and
        // its destructor then empties the display list.
        TfDataUpdateResults window(Owner);
        if (window.Prepare(Events, DataDisplay, Warnings, Direction, DisplayName))
            window.exec();
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, QStringLiteral("Error in ShowDataUpdateResults: ") + com::exceptionMessage(e), 0);
    }
}

} // namespace tamzo::dialogs
