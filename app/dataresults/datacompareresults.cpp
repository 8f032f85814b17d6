/*
 * Runs the window that lists the compared tables, where the user chooses what to update, filters,
 * searches and exports. ShowDataSummary makes or refills the single window held in
 * fDataCompareResults, and the module routines act on it, mostly through onForm, which does
 * nothing without a window and reports failures. Detail panels, filter buttons and dialogs are
 * reached through a replaceable table of host functions, which BindDataSummaryHost fills from the
 * main window. A change of the current row starts a timer, after which ChangeDataCompareFocus
 * opens the details. Changes to the update choice repaint rows and refresh the information panel.
 */
#include "datacompareresults.h"

#include "datacmp.h"
#include "datacompareinfo.h"
#include "datasetup.h"

#include "databulkexport.h"
#include "mainwindow.h"
#include "comparisonroad.h"
#include "eventssink.h"
#include "projecthandle.h"
#include "shellcore.h"
#include "ui_mainwindow.h"
#include "shellforms.h"
#include "datascriptmgr.h"
#include "irowcompare.h"

#include "datafiles.h"
#include "dialogservice.h"
#include "eventhelpers.h"
#include "idisplay.h"
#include "ioptions.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include "com/errors.h"
#include "uikit/splitter.h"
#include "displaycore/idisplaycore.h"
#include "shared/ishared.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <stdexcept>

namespace tamzo::dataresults {

using results::DisplayListModel;
using results::ResultGrid;

namespace {

// Turns null by itself when Qt deletes the window along with its parent, so the routines below
// test it on each call.
QPointer<TfDataCompareResults> fDataCompareResults;

// The first of the switch columns: 6 for foreign keys, 7 for triggers, 8 for indexes and
// constraints. HeaderClick does not sort from here on, and ColumnClick passes a click on to the
// display.
constexpr int kSwitchColumn = 6;

// Sets just the two dialogs. SetDataSummaryHost takes them from here when a host leaves them
// empty.
DataSummaryHost defaultHost()
{
    DataSummaryHost host;
    host.ShowDataBulkExport = &dialogs::ShowDataBulkExport;
    // Gathers the separate arguments into the one input structure that the script manager takes.
    host.ShowDataScriptMgr = [](QWidget *Owner, IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                                ISchema *SchemaA, ISchema *SchemaB, ILoad *LoadA, ILoad *LoadB,
                                IDataCompareDisplay *DataDisplay, ICompareSettings *CompareSettings,
                                IConverter *ConverterA, IConverter *ConverterB) {
        dialogs::datascript::DataScriptInputs inputs;
        inputs.Events = Events;
        inputs.Options = Options;
        inputs.DataCompare = DataCompare;
        inputs.SchemaA = SchemaA;
        inputs.SchemaB = SchemaB;
        inputs.LoadA = LoadA;
        inputs.LoadB = LoadB;
        inputs.DataDisplay = DataDisplay;
        inputs.CompareSettings = CompareSettings;
        inputs.ConverterA = ConverterA;
        inputs.ConverterB = ConverterB;
        dialogs::datascript::ShowScriptMgr(Owner, inputs);
    };
    return host;
}

DataSummaryHost &host()
{
    // A static inside a function is built at its first use, so the table is ready whatever the
    // order in which modules start. Callers get a reference and therefore see a host that is set
    // later.
    static DataSummaryHost theHost = defaultHost();
    return theHost;
}

// Lets callers use a hook without testing it, as an empty one is skipped. The result is dropped,
// so hooks whose answer counts, such as UpdateFilters and IsDirection, are tested and called
// directly.
template <class F, class... Args>
void callHost(const F &Function, Args &&...args)
{
    if (Function)
        Function(std::forward<Args>(args)...);
}

// Turns a missing display into an exception, which the caller's handler reports, instead of a call
// through a null pointer.
IDataCompareDisplay *requiredDisplay(TfDataCompareResults *Form)
{
    if (!Form->DataDisplay)
        throw std::runtime_error("no data display");
    return Form->DataDisplay.get();
}

// Runs Body over the open window, reporting a failure with Text.
template <class Body>
void onForm(const char *Text, Body &&body)
{
    TfDataCompareResults *form = fDataCompareResults;
    // Having no window is not an error: the routines built on this can be called at any time and
    // then do nothing.
    if (!form)
        return;
    try {
        body(form);
    } catch (...) {
        StoreErrorDetails(form->Events.get(), QLatin1String(Text) + com::currentExceptionMessage(), 0);
    }
}

// A per-table action on the selected row.
void selectedAction(const char *Text, const std::function<void(TfDataCompareResults *, IDataDisplayItem *)> &Action)
{
    onForm(Text, [&](TfDataCompareResults *form) {
        const auto item = form->RowItem(form->SelectedRow());
        // Without an item for the selected row the action is skipped, and so are the repaint and
        // the refresh of the information panel.
        if (!item)
            return;
        Action(form, item.get());
        form->gridCompare->viewport()->update();
        callHost(host().DisplayDirectionInfo);
    });
}

// A whole-list action.
void listAction(const char *Text, bool (IDataCompareDisplay::*Operation)(IDisplayList *))
{
    // Operation points to one of the display's methods and is handed the whole list behind the
    // grid, including rows that a filter hides. SelectAll differs in this, as it skips hidden
    // rows.
    onForm(Text, [&](TfDataCompareResults *form) {
        (requiredDisplay(form)->*Operation)(form->grid.get());
        form->gridCompare->viewport()->update();
        callHost(host().DisplayDirectionInfo);
    });
}

void exportRows(const char *Text, int UpdateType)
{
    onForm(Text, [&](TfDataCompareResults *form) {
        // The selected item serves to propose a file name. The host function is not handed a
        // table, just the kind of rows and the file.
        const auto item = form->RowItem(form->SelectedRow());
        if (!item)
            return;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Puts the cursor back on each way out: cancel, exception or normal end. Qt stacks
        // override cursors, so one that is set must be restored exactly once.
        struct Restore
        {
            ~Restore() { QGuiApplication::restoreOverrideCursor(); }
        } restore;
        SaveFileRequest request;
        request.Title = QStringLiteral("Save CSV File to Disk");
        request.DefaultSuffix = QStringLiteral("csv");
        request.Filters = {QStringLiteral("CSV File (*.csv)")};
        request.Encodings = {QStringLiteral("ASCII"), QStringLiteral("Unicode")};
        // Counts from 0, so Unicode is preselected.
        request.EncodingIndex = 1;
        request.Parent = form;
        const QString proposed = TfDataCompareResults::ProposedCsvName(
            form->Options ? form->Options->GetSnapDocLocation() : QString(), item->DisplayName());
        // The proposal is a full path, while the dialog takes folder and file name separately.
        request.Folder = QFileInfo(proposed).absolutePath();
        request.FileName = QFileInfo(proposed).fileName();
        const SaveFileAnswer answer = DialogService::instance().AskSaveFile(request);
        if (!answer.Accepted)
            return;
        // Happens before the export, so the chosen folder is kept even if the export then fails.
        if (form->Options) {
            if (const auto general = form->Options->GeneralOptions())
                general->SetSaveDirectory(QFileInfo(answer.FileName).absolutePath());
        }
        // The export goes ahead only while a detail display is open; otherwise the accepted file
        // name has no further effect.
        if (DataCmp::DataDisplay())
            callHost(host().ExportDataRows, form->Options.get(), UpdateType, answer.FileName);
    });
}

// Deletes a file when it exists; a failure is an error.
void removeIfThere(const QString &FileName)
{
    // A file that is not there counts as removed. A failure is thrown with the file name and the
    // system's reason, and ClearFiles reports it.
    QFile file(FileName);
    if (file.exists() && !file.remove())
        throw std::runtime_error((FileName + QStringLiteral(": ") + file.errorString()).toStdString());
}

} // namespace

void SetDataSummaryHost(const DataSummaryHost &Host)
{
    const DataSummaryHost defaults = defaultHost();
    // The host is replaced as a whole, so a function left empty in Host does not keep its former
    // value; the two dialogs alone fall back to the defaults.
    host() = Host;
    if (!host().ShowDataBulkExport)
        host().ShowDataBulkExport = defaults.ShowDataBulkExport;
    if (!host().ShowDataScriptMgr)
        host().ShowDataScriptMgr = defaults.ShowDataScriptMgr;
}

DataSummaryHost &DataSummaryHostOf()
{
    return host();
}

void BindDataSummaryHost(TfCompare *Window)
{
    // The functions below keep the plain Window pointer, so the window has to live as long as this
    // host and the sink's callbacks are in use.
    DataSummaryHost bound;
    bound.Owner = Window;
    bound.Data = Window->Hosts().Data;
    bound.ShowDataPanels = [Window] { Window->ShowDataPanels(); };
    bound.HideDataPanels = [Window](bool Special) { Window->HideDataPanels(Special); };
    bound.ShowFilterState = [Window](const QString &Text, const QString &Hint, const QString &HintTitle) {
        QLabel *panel = Window->StatusPanel(0);
        if (!panel)
            return;
        panel->setText(Text);
        // The tool tip is rich text, so line ends become br tags. Escaping comes first; done
        // afterwards it would turn those tags into visible text. An empty hint removes the tip.
        panel->setToolTip(Hint.isEmpty() ? QString()
                                         : QStringLiteral("<b>") + HintTitle + QStringLiteral("</b><br>") +
                                               Hint.toHtmlEscaped().replace(QLatin1String("\r\n"), QLatin1String("<br>")));
    };
    bound.SaveToGlobalOptions = [Window](IOptions *Options) { Window->SaveToGlobalOptions(Options); };
    bound.ExportDataRows = [](IOptions *Options, int UpdateType, const QString &FileName) {
        DataCmp::ExportDataRows(Options, TUpdateType(UpdateType), FileName);
    };
    bound.IsDirection = [Window] { return Window->Results().IsDirection(); };
    // The Data page's update filter buttons (their menu items follow them).
    bound.UpdateFilters = [Window] {
        const auto pressed = [Window](const char *Name) {
            // A control that is missing or is not a button counts as not pressed, which leaves its
            // filter off.
            const auto *button = qobject_cast<QAbstractButton *>(Window->Control(QLatin1String(Name)));
            return button && button->isChecked();
        };
        // A pressed button means that the kind is to be hidden: ApplyFilter excludes a table when
        // one of these flags applies to it.
        DataUpdateFilters filters;
        filters.Added = pressed("bAddedObjects");
        filters.Missing = pressed("bDeletedObjects");
        filters.Modified = pressed("bModifiedObjects");
        filters.Same = pressed("bSameObjects");
        return filters;
    };
    bound.ShowDataCompareInfo = [](IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                                   IDataCompare *DataCompare, bool StatusView) {
        // The strip found here is passed on as the panel's InfoHandle; ShowDataCompareInfo looks
        // up the strip it docks into by itself.
        results::InfoPanelHost *panels = results::infoPanelHost();
        ShowDataCompareInfo(Events, Options, SchemaA, SchemaB, DataCompare,
                            panels ? panels->DataInfoStrip() : nullptr, StatusView);
    };
    bound.CloseDataCompareInfo = &CloseDataCompareInfo;
    bound.DisplayDirectionInfo = &DisplayDataCompareInfo;
    // The host is in place before the sink is connected, so an event that arrives afterwards finds
    // it complete. Without a sink the host stays bound all the same.
    SetDataSummaryHost(bound);

    EventsSink *sink = Window->Core().EventsLink.get();
    if (!sink)
        return;
    sink->OnDisplayRowComparisonResults = [Window] { DisplayRowComparisonResults(Window); };
    sink->OnClearRowComparisonResults = [] { ClearDataSummary(); };
    sink->OnCloseRowComparisonResults = [Window] { CloseRowComparisonResults(Window); };
}

void DisplayRowComparisonResults(TfCompare *Window)
{
    ShellCore &core = Window->Core();
    try {
        ComparisonRoad &road = Window->Road();
        // A side without a load yields a null schema and not an error.
        const auto schemaOf = [](const com::ComPtr<ILoad> &Load) {
            return Load ? Load->Schema() : com::ComPtr<ISchema>();
        };
        // The request carries plain pointers, so the schemas are held in these locals until
        // ShowDataSummary has returned.
        const com::ComPtr<ISchema> schemaA = schemaOf(road.LoadA), schemaB = schemaOf(road.LoadB);
        DataSummaryRequest request;
        request.Events = core.Events.get();
        request.Options = core.Options.get();
        request.DataCompare = road.DataCompare.get();
        request.DataDisplay = road.DataCompareDisplay.get();
        request.SchemaA = schemaA.get();
        request.SchemaB = schemaB.get();
        request.LoadA = road.LoadA.get();
        request.LoadB = road.LoadB.get();
        request.CompareSettings = road.CompareSettings.get();
        request.ConverterA = road.ConverterA.get();
        request.ConverterB = road.ConverterB.get();
        request.StatusView = !Window->Results().IsDirection();
        ShowDataSummary(request);

        // ShowDataSummary handles its own errors and returns nothing, so the existence of the
        // window is the sign of success. The setup is stored only when a project with an XML
        // document is open.
        if (IsDataSummaryActive() && core.Project && core.Project->XMLProject()) {
            // If storing fails the routine ends here: the ribbon page, the project buttons and the
            // filter are left as they were.
            if (!StoreDataSetup(*core.Project->XMLProject(), core.Events.get(), core.Options.get(),
                                road.DataCompare.get(), road.DataCompareDisplay.get()))
                return;
            Window->SaveToGlobalOptions(core.Options.get());
        }
        Window->ShowRibbonPage(2);
        Window->SetActiveProjectButtons(true);
        // ShowDataSummary makes the rows visible again, so the filter buttons that are still
        // pressed have to be applied after it.
        if (TfDataCompareResults *form = fDataCompareResults)
            form->ApplyFilter();

        // The data splitter's remembered position, when it leaves the
        // detail tabs in sight.
        TTSplitter *bar = Window->DataBar();
        const QWidget *details = Window->ui->pDataDetails;
        const int position = bar->LastManPosition.y();
        // 0 means that no position is remembered, and one too near the lower edge of the details
        // would push the tabs out of sight. With the details at y = 100 and 300 high, positions 1
        // to 393 are accepted.
        if (position > 0 && position < details->y() + details->height() - 6) {
            bar->ManualResize(1, position - bar->y() + 1);
            // Cleared after use, so the test above fails next time unless a new position has been
            // stored.
            bar->LastManPosition.setY(0);
        }

        // Setting the focus is a convenience; a failure here must not be reported as a failed
        // comparison display, so it is dropped.
        try {
            if (TfDataCompareResults *form = fDataCompareResults; form && form->gridCompare->isVisible())
                form->gridCompare->setFocus();
        } catch (...) {
        }
    } catch (...) {
        core.StoreError(QStringLiteral("Error in mc Data comp results: ") + com::currentExceptionMessage(), 0);
    }
}

void CloseRowComparisonResults(TfCompare *Window)
{
    try {
        // CloseDataSummary reports its own failures, so the panels are hidden and the buttons
        // reset even when closing the window ran into an error.
        CloseDataSummary(Window->Core().Events.get());
        Window->HideDataPanels(false);
        Window->SetButtons(false, 2);
    } catch (...) {
        Window->Core().StoreError(QStringLiteral("Error in Close DAta Comp Results: ") + com::currentExceptionMessage(),
                                  -200);
    }
}

void DataSummaryViews::CloseDataSummary(IEvents *Events)
{
    // The namespace is needed: a bare CloseDataSummary would find this method and call itself
    // without end. The same holds for the other methods here that share a name with a module
    // routine.
    dataresults::CloseDataSummary(Events);
}

bool DataSummaryViews::IsDataSummaryActive()
{
    return dataresults::IsDataSummaryActive();
}

bool DataSummaryViews::SearchData(const QString &Value, bool IgnoreOwner)
{
    TfDataCompareResults *form = fDataCompareResults;
    // Without a window the answer is simply that nothing was found.
    return form && form->SearchData(Value, IgnoreOwner);
}

void DataSummaryViews::ShowDataScriptMgr()
{
    dataresults::ShowDataScriptMgr();
}

void DataSummaryViews::SelectAllData(bool Selected)
{
    if (TfDataCompareResults *form = fDataCompareResults)
        form->SelectAll(Selected);
}

void DataSummaryViews::DisplayDataPage(int PageIndex, QWidget *Parent)
{
    DataCmp::DisplayDataPage(PageIndex, Parent);
}

bool DataSummaryViews::SelectedDataCounts(bool &IdenticalReportable, bool &ModifiedUpdateable,
                                          bool &MissingUpdateable, bool &AddedUpdateable)
{
    return dataresults::SelectedDataCounts(IdenticalReportable, ModifiedUpdateable, MissingUpdateable,
                                           AddedUpdateable);
}

void DataSummaryViews::RunDataAction(DataAction Action)
{
    // In the order of DataAction.
    static void (*const routines[])() = {
        DataUpdateRightClick,        DataUpdateLeftClick,     DataUpdateIgnoreClick,   DataMakeBEqualAClick,
        DataMakeAEqualBClick,        DataIgnoreModifiedClick, DataIgnoreMissingClick,  DataIgnoreAddedClick,
        DataIgnoreAllClick,          DataExportAllRecords,    DataExportModifiedRecords, DataExportMissingRecords,
        DataExportAdditionalRecords, DataExportBulkExport,    [] {
            if (TfDataCompareResults *form = fDataCompareResults)
                form->ApplyFilter();
        },
        ShowFilterD,                 FocusDataCompareResults};
    // Stops the build when the number of routines and the number of actions differ. It checks the
    // count and not the order, and it needs Focus to stay the last value of DataAction.
    static_assert(std::size(routines) == std::size_t(DataAction::Focus) + 1);
    // The index is not checked, so Action must be one of the enumeration's own values.
    routines[int(Action)]();
}

// ---- The window ------------------------------------------------------------------------------

TfDataCompareResults::TfDataCompareResults(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("fDataCompareResults"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    model = new DisplayListModel(ResultGrid::Data, this);
    gridCompare = new results::TResultTree(this);
    gridCompare->setObjectName(QStringLiteral("gridCompare"));
    gridCompare->setModel(model);
    gridCompare->setRootIsDecorated(false);
    // Lets the view take one row height for the whole grid instead of measuring row by row.
    gridCompare->setUniformRowHeights(true);
    gridCompare->setItemsExpandable(false);
    gridCompare->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridCompare->setSelectionMode(QAbstractItemView::SingleSelection);
    gridCompare->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridCompare->setIconSize(QSize(16, 16));
    gridCompare->SetGridLines(Qt::Horizontal | Qt::Vertical);
    QPalette palette = gridCompare->palette();
    palette.setColor(QPalette::HighlightedText, results::kSelectedTextColor);
    palette.setColor(QPalette::Highlight, QColor(0xCC, 0xE4, 0xF7));
    gridCompare->setPalette(palette);
    // Both kinds of search are limited to visible rows, so typing does not lead to a table that a
    // filter has hidden.
    gridCompare->SetIncrementalSearch(isVisibleOnly);
    gridCompare->SearchOptions()->SetSearch(isVisibleOnly);
    gridCompare->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(gridCompare, 1);

    QHeaderView *header = gridCompare->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(16);
    const auto columns = results::resultColumns(ResultGrid::Data);
    for (size_t c = 0; c < columns.size(); ++c)
        header->resizeSection(int(c), columns[c].Width);
    // Column 5 takes the width that the others leave. The last section does not, since its
    // stretching is switched off above.
    header->setSectionResizeMode(5, QHeaderView::Stretch);
    connect(header, &QHeaderView::sectionClicked, this, [this](int Section) { HeaderClick(Section); });
    // Qt sends tool tip events to the viewport and not to the tree itself, so the filter has to
    // sit there for eventFilter to see them.
    gridCompare->viewport()->installEventFilter(this);

    gridCompare->OnIncrementalSearch = [this](TBaseVirtualTree *, const QModelIndex &Node, const QString &Text,
                                              int &Result) { Result = IncrementalSearch(Node.row(), Text); };
    gridCompare->OnSearch = [this](TBaseVirtualTree *, const QModelIndex &Node, const QString &Text, int &Result) {
        Result = KitSearch(Node.row(), Text);
    };
    connect(gridCompare, &TCustomVirtualEditTree::incrementalSearchStateChanged, this, [this](bool Active) {
        try {
            // The text is set before the bar is shown, so the bar appears with the current search
            // text.
            lSearch->setText(QStringLiteral("Searching for: ") + gridCompare->SearchBuffer());
            pSearch->setVisible(Active);
        } catch (const std::exception &e) {
            report(QStringLiteral("Error in gridCompareStateChange: "), e);
        }
    });
    // Runs after the grid has painted and writes a message over it when no row is visible. The
    // start is worked out from the text's width: a grid 600 wide and a text of 200 give x = 200.
    gridCompare->AfterPaint = [this](QPainter &Painter) {
        try {
            const QString text = EmptyListText();
            if (text.isEmpty())
                return;
            const QRect client = gridCompare->viewport()->rect();
            const int width = gridCompare->fontMetrics().horizontalAdvance(text);
            Painter.setPen(gridCompare->palette().color(QPalette::Text));
            Painter.drawText(QPoint(client.left() + (gridCompare->width() - width) / 2,
                                    client.top() + client.height() / 2),
                             text);
        } catch (const std::exception &e) {
            report(QStringLiteral("Error in fDataCompareResults.after paint: "), e);
        }
    };
    // The details are not opened here, because holding an arrow key changes the current row many
    // times. The timer is restarted on each change, so the details follow once the movement has
    // paused.
    connect(gridCompare->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (gridCompare->isVisible())
            StartFocusTimer();
    });
    // Qt emits clicked after the press has already moved the current row, so one click on another
    // row's column both selects that row and carries out the column's action.
    connect(gridCompare, &QAbstractItemView::clicked, this, [this](const QModelIndex &Index) {
        if (Index.row() == gridCompare->currentIndex().row())
            ColumnClick(Index.row(), Index.column());
    });

    pSearch = new QFrame(this);
    pSearch->setObjectName(QStringLiteral("pSearch"));
    auto *searchLayout = new QHBoxLayout(pSearch);
    searchLayout->setContentsMargins(4, 2, 4, 2);
    lSearch = new QLabel(pSearch);
    lSearch->setObjectName(QStringLiteral("lSearch"));
    searchLayout->addWidget(lSearch);
    pSearch->hide();
    layout->addWidget(pSearch);

    popup = new QMenu(this);
    // Both captions are provisional: PreparePopup adds the name of the side to be changed. The
    // separators N1 and N3 are kept as members because they are hidden together with the update
    // entries.
    mUpdateRight = popup->addAction(QStringLiteral("Update"));
    mUpdateLeft = popup->addAction(QStringLiteral("Update"));
    N1 = popup->addSeparator();
    mIgnore = popup->addAction(QStringLiteral("Ignore"));
    N3 = popup->addSeparator();
    mExportData = popup->addMenu(QStringLiteral("Export Data"));
    mAllRecords = mExportData->addAction(QStringLiteral("All Records"));
    mModifiedRecords = mExportData->addAction(QStringLiteral("Different Records"));
    mMissingRecords = mExportData->addAction(QStringLiteral("Missing Records"));
    mAddedRecords = mExportData->addAction(QStringLiteral("Additional Records"));
    mExportData->addSeparator();
    mBulkExport = mExportData->addAction(QStringLiteral("Bulk Export"));
    // The menu actions capture no window; they work through the module helpers on the window in
    // fDataCompareResults and its selected row.
    connect(mUpdateRight, &QAction::triggered, this, [] {
        selectedAction("Error in mUpdateRightClick: ", [](TfDataCompareResults *Form, IDataDisplayItem *Item) {
            requiredDisplay(Form)->SetUpdateDirection(Item, mvRight);
        });
    });
    connect(mUpdateLeft, &QAction::triggered, this, [] {
        selectedAction("Error in mUpdateLeftClick: ", [](TfDataCompareResults *Form, IDataDisplayItem *Item) {
            requiredDisplay(Form)->SetUpdateDirection(Item, mvLeft);
        });
    });
    connect(mIgnore, &QAction::triggered, this, [this] { IgnoreSelected(QStringLiteral("Error in mUpdateIgnoreClick: ")); });
    connect(mAllRecords, &QAction::triggered, this, [] { DataExportAllRecords(); });
    connect(mModifiedRecords, &QAction::triggered, this, [] { DataExportModifiedRecords(); });
    connect(mMissingRecords, &QAction::triggered, this, [] { DataExportMissingRecords(); });
    connect(mAddedRecords, &QAction::triggered, this, [] { DataExportAdditionalRecords(); });
    connect(mBulkExport, &QAction::triggered, this, [] { DataExportBulkExport(); });
    connect(gridCompare, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        try {
            const QModelIndex index = gridCompare->indexAt(Pos);
            // PreparePopup sets up the entries for this row and returns false when there is
            // nothing to offer, in which case no menu opens.
            if (index.isValid() && PreparePopup(index.row()))
                popup->popup(gridCompare->viewport()->mapToGlobal(Pos));
        } catch (const std::exception &e) {
            report(QStringLiteral("Error in gridCompareGetPopupMenu: "), e);
        }
    });
}

TfDataCompareResults::~TfDataCompareResults()
{
    try {
        // The model is emptied before the list, so it no longer shows items of a list that is
        // being cleared. An exception that left a destructor would end the program, hence the
        // handler around both.
        model->Clear();
        if (grid)
            grid->Clear();
        grid = nullptr;
    } catch (...) {
        // Freeing the list is best effort.
    }
}

void TfDataCompareResults::report(const QString &Text, const std::exception &Error) const
{
    StoreErrorDetails(Events.get(), Text + QString::fromUtf8(Error.what()), 0);
}

// The result can be null, so callers test it before use.
com::ComPtr<IDataDisplayItem> TfDataCompareResults::RowItem(int Row) const
{
    return model->Item(Row).query<IDataDisplayItem>();
}

int TfDataCompareResults::SelectedRow() const
{
    // Qt does not promise an order for selected rows, so the smallest number is looked for. The
    // result is -1 when nothing is selected.
    const QModelIndexList rows = gridCompare->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex &index : rows)
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

bool TfDataCompareResults::RowVisible(int Row) const
{
    // The range is tested before the view is asked, so -1 from SelectedRow simply counts as not
    // visible.
    return Row >= 0 && Row < model->rowCount() && !gridCompare->isRowHidden(Row, QModelIndex());
}

int TfDataCompareResults::VisibleRowCount() const
{
    // Filtered rows stay in the model and are merely hidden in the view, so the model's row count
    // would be too high.
    int count = 0;
    for (int r = 0; r < model->rowCount(); ++r)
        count += RowVisible(r) ? 1 : 0;
    return count;
}

QString TfDataCompareResults::CellHint(int Row, int Column) const
{
    const QString hint = model->data(model->index(Row, Column), DisplayListModel::HintRole).toString();
    const int cell = gridCompare->header()->sectionSize(Column);
    // A hint appears only for text that does not fit. In a column 100 wide the limit is 89: a text
    // of 88 pixels gets no hint, one of 89 does.
    if (gridCompare->fontMetrics().horizontalAdvance(hint) < cell - 11)
        return QString();
    return hint;
}

QString TfDataCompareResults::EmptyListText() const
{
    // An empty result means that a row is visible and AfterPaint has nothing to write. Otherwise
    // the two messages tell apart rows hidden by filters and a list that has no rows.
    if (VisibleRowCount() > 0)
        return QString();
    if (model->rowCount() > 0)
        return QStringLiteral("Your filters have hidden all objects - change your filter options to re-display details");
    return QStringLiteral("No results available. Try refreshing to re-load the data or re-run the data compare wizard.");
}

void TfDataCompareResults::HeaderClick(int Column)
{
    try {
        if (Column < 0 || Column >= kSwitchColumn)
            return;
        Qt::SortOrder order = Qt::AscendingOrder;
        // A new column starts in ascending order; another click on the same column turns the order
        // round.
        if (model->SortColumn() == Column)
            order = model->SortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        // Hidden rows keep their items hidden.
        std::vector<char> hidden(size_t(model->rowCount()), 0);
        // The view hides row numbers, but sorting moves items to other rows. The flags are
        // therefore kept by ItemIndex, which stays with the item: if item 4 is hidden in row 0 and
        // the sort moves it to row 7, row 7 is hidden afterwards. ItemIndex must be below the row
        // count, the size of the vector.
        for (int r = 0; r < model->rowCount(); ++r)
            if (!RowVisible(r) && model->ItemIndex(r) >= 0)
                hidden[size_t(model->ItemIndex(r))] = 1;
        model->Sort(Column, order);
        // Each row is set, to visible as well as to hidden, because flags from before the sort
        // would otherwise stay behind at their old row numbers.
        for (int r = 0; r < model->rowCount(); ++r)
            gridCompare->setRowHidden(r, QModelIndex(), model->ItemIndex(r) >= 0 && hidden[size_t(model->ItemIndex(r))]);
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in gridCompareHeaderClick: "), e);
    }
}

void TfDataCompareResults::ColumnClick(int Row, int Column)
{
    try {
        const auto item = RowItem(Row);
        if (!item)
            return;
        IDataCompareDisplay *display = requiredDisplay(this);
        // Columns 2 to 4 act on one kind of row each, and 6 to 8 on the switches of the table. The
        // remaining columns return at once, without a repaint or a refresh of the information
        // panel.
        switch (Column) {
        case 2: display->SetUpdateStatus(item.get(), utModified); break;
        case 3: display->SetUpdateStatus(item.get(), utMissing); break;
        case 4: display->SetUpdateStatus(item.get(), utAdded); break;
        case 6: display->DisableForeignKeys(item.get()); break;
        case 7: display->SetDisableTriggers(item.get()); break;
        case 8: display->SetDisableIndexesAndConstraints(item.get()); break;
        default: return;
        }
        repaintRow(Row);
        callHost(host().DisplayDirectionInfo);
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in gridCompareColumnClick: "), e);
    }
}

void TfDataCompareResults::repaintRow(int Row)
{
    // The first cell supplies the top and height of the row; the strip is then widened to the full
    // viewport so that the other columns are redrawn too.
    const QModelIndex first = model->index(Row, 0);
    const QRect rect = gridCompare->visualRect(first);
    gridCompare->viewport()->update(QRect(0, rect.top(), gridCompare->viewport()->width(), rect.height()));
}

void TfDataCompareResults::IgnoreSelected(const QString &ErrorText)
{
    try {
        const auto item = RowItem(SelectedRow());
        if (!item)
            return;
        IDataCompareDisplay *display = requiredDisplay(this);
        // SetUpdateStatus is given a kind but no on or off value, so it is called just for kinds
        // that are marked now. A table marked for modified and added rows gets two calls, and the
        // missing kind is left alone.
        if (item->UpdateModified())
            display->SetUpdateStatus(item.get(), utModified);
        if (item->UpdateMissing())
            display->SetUpdateStatus(item.get(), utMissing);
        if (item->UpdateAdded())
            display->SetUpdateStatus(item.get(), utAdded);
        // Ignoring has two parts: the marks are taken off above, and the direction is set to
        // mvIgnore here.
        display->SetUpdateDirection(item.get(), mvIgnore);
        repaintRow(SelectedRow());
        callHost(host().DisplayDirectionInfo);
    } catch (const std::exception &e) {
        report(ErrorText, e);
    }
}

void TfDataCompareResults::SelectRow(int Row)
{
    gridCompare->clearSelection();
    const QModelIndex index = model->index(Row, 0);
    // Moves the current row along with the selection. If that changes the current row of a visible
    // grid, the focus timer starts, so callers that need the details at once call
    // ChangeDataCompareFocus themselves.
    gridCompare->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
}

// ---- Focus follow ----------------------------------------------------------------------------

void TfDataCompareResults::StartFocusTimer()
{
    try {
        // The timer is made at the first use and kept as a child of the window, which also ends
        // its life.
        if (!FocusTimer) {
            FocusTimer = new QTimer(this);
            FocusTimer->setSingleShot(true);
            connect(FocusTimer, &QTimer::timeout, this, [this] { FocusTimeChangeElapsed(); });
        }
        // Starting again puts the deadline back. With changes 100 ms apart and a longer
        // FocusDelay, just the last of them leads to a timeout.
        FocusTimer->stop();
        FocusTimer->setInterval(FocusDelay);
        FocusTimer->start();
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in fDataCompareResults.Start timer: "), e);
    }
}

void TfDataCompareResults::FocusTimeChangeElapsed()
{
    try {
        // FocusDataCompareResults calls this directly, perhaps while the timer is still running;
        // stopping it avoids a second, needless run.
        if (FocusTimer)
            FocusTimer->stop();
        // The grid may have been hidden between the start of the timer and now; the details are
        // then left alone.
        if (gridCompare->isVisible())
            ChangeDataCompareFocus();
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in FocusTimeChangeElapsed: "), e);
    }
}

void TfDataCompareResults::ChangeDataCompareFocus()
{
    try {
        const int row = SelectedRow();
        // Without a visible selected row the details are closed. CurrentNode is forgotten as well,
        // so that selecting the same row later counts as a change and opens it again.
        if (row < 0 || !RowVisible(row)) {
            CurrentNode = QPersistentModelIndex();
            callHost(host().HideDataPanels, true);
            DataCmp::CloseDataDisplay();
            return;
        }
        // The details of this row are already open, so they are not loaded a second time. Code
        // that puts new data behind the same row number has to reset CurrentNode first, as
        // ShowDataSummary does.
        if (CurrentNode.isValid() && CurrentNode.row() == row)
            return;
        CurrentNode = QPersistentModelIndex(model->index(row, 0));
        const auto item = RowItem(row);
        if (!item)
            return;
        const auto compareItem = item->DataCompareItem().query<IDataCompareItem>();
        DataCmp::ShowDataDisplay(Events.get(), Options.get(), DataCompare.get(), compareItem.get(), item.get());
        // The page that the display reports as current is placed into BottomPanel; without a panel
        // the display is made but not placed.
        if (BottomPanel && DataCmp::DataDisplay())
            DataCmp::DisplayDataPage(DataCmp::DataDisplay()->CurPageIndex(), BottomPanel);
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in ChangeDataCompareFocus: "), e);
    }
}

// ---- Filters and search ----------------------------------------------------------------------

void TfDataCompareResults::ApplyFilter()
{
    try {
        // The description and the flag are built anew on each run. ShowFilterD reads both at the
        // end to set the status text.
        WhatFilter.clear();
        FilterActive = false;
        const DataUpdateFilters filters = host().UpdateFilters ? host().UpdateFilters() : DataUpdateFilters();
        if (filters.Missing)
            WhatFilter += QStringLiteral("Exclude records that contain missing records\r\n");
        if (filters.Added)
            WhatFilter += QStringLiteral("Exclude records that contain added records\r\n");
        if (filters.Modified)
            WhatFilter += QStringLiteral("Exclude records that contain modified records\r\n");
        if (filters.Same)
            WhatFilter += QStringLiteral("Exclude only identical records\r\n");
        // Painting is held back while rows are hidden one by one. The handler below switches it on
        // again too, or the grid would stay frozen after an exception.
        gridCompare->setUpdatesEnabled(false);
        for (int r = 0; r < model->rowCount(); ++r) {
            const auto item = RowItem(r);
            if (!item)
                continue;
            const bool modified = item->ModifiedCount() > 0;
            const bool missing = item->MissingCount() > 0;
            const bool added = item->AddedCount() > 0;
            // One matching kind is enough to hide a table. With 2 modified and 5 added rows it
            // disappears when Modified alone is pressed; Same hides it only when all three counts
            // are 0.
            const bool hide = (modified && filters.Modified) || (missing && filters.Missing) ||
                              (added && filters.Added) || (!modified && !missing && !added && filters.Same);
            gridCompare->setRowHidden(r, QModelIndex(), hide);
            // Becomes true only when a row has really been hidden, so a pressed filter that
            // matches nothing is not shown as active.
            FilterActive = FilterActive || hide;
        }
        gridCompare->setUpdatesEnabled(true);
        int first = -1;
        for (int r = 0; r < model->rowCount() && first < 0; ++r)
            if (RowVisible(r))
                first = r;
        if (first >= 0) {
            SelectRow(first);
            // The panels are brought back before the focus change fills them, as an earlier run
            // may have hidden them.
            callHost(host().ShowDataPanels);
            ChangeDataCompareFocus();
        } else {
            gridCompare->clearSelection();
            // With the selection gone this takes the closing branch of ChangeDataCompareFocus,
            // which forgets CurrentNode and closes the detail display.
            ChangeDataCompareFocus();
            callHost(host().HideDataPanels, true);
        }
    } catch (const std::exception &e) {
        gridCompare->setUpdatesEnabled(true);
        report(QStringLiteral("Error Applying Data Script Filters: "), e);
    }
    // Stands outside the try block, so the status text is brought up to date after a failure as
    // well.
    ShowFilterD();
}

bool TfDataCompareResults::SearchData(const QString &Value, bool IgnoreOwner)
{
    try {
        const int count = model->rowCount();
        const int focused = gridCompare->currentIndex().isValid() ? gridCompare->currentIndex().row() : -1;
        // Starts behind the focused row, so repeated calls step from match to match. With 10 rows,
        // focus on row 4 starts at 5, while focus on the last row, 9, or no focus at all starts at
        // 0. The loop ends at the last row and does not go round.
        const int start = focused < 0 || focused >= count - 1 ? 0 : focused + 1;
        const QString wanted = Value.toLower();
        for (int r = start; r < count; ++r) {
            QString name = model->Text(r, "DisplayName").toLower();
            // Cuts the name after its first dot, so that text found in the owner alone does not
            // match: dbo.Orders is compared as "orders". A name without a dot is used whole.
            if (IgnoreOwner) {
                const qsizetype dot = name.indexOf(u'.');
                if (dot >= 0)
                    name = name.mid(dot + 1);
            }
            if (!name.contains(wanted))
                continue;
            SelectRow(r);
            // The selected row is painted anew even when it was the selected one before.
            repaintRow(r);
            return true;
        }
        return false;
    } catch (const std::exception &e) {
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Error in DataCompareResults in search") + QString::fromUtf8(e.what()), 0);
        return false;
    }
}

int TfDataCompareResults::IncrementalSearch(int Row, const QString &Text)
{
    try {
        lSearch->setText(QStringLiteral("Searching for: ") + Text);
        // 0 marks the row as a match and -1 as none, which is also the answer after an error. The
        // name has to begin with the text, whatever the case: "cu" finds Customers but not Focus.
        return model->Text(Row, "DisplayName").toLower().startsWith(Text.toLower()) ? 0 : -1;
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in gridCompareIncrementalSearch: "), e);
        return -1;
    }
}

int TfDataCompareResults::KitSearch(int Row, const QString &Text)
{
    try {
        lSearch->setText(QStringLiteral("Searching for: ") + Text);
        const TSearchOptions *options = gridCompare->SearchOptions();
        QString name = model->Text(Row, "DisplayName");
        QString text = Text;
        if (!options->MatchCase()) {
            name = name.toLower();
            text = text.toLower();
        }
        // Whole word means that the complete name equals the text, not that the text is one word
        // in it: "Orders" then finds Orders but not Old Orders. Without the option it may stand
        // anywhere in the name.
        return (options->WholeWord() ? name == text : name.contains(text)) ? 0 : -1;
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in gridCompareSearch: "), e);
        return -1;
    }
}

// ---- Actions ---------------------------------------------------------------------------------

void TfDataCompareResults::SelectAll(bool Selected)
{
    // Goes into the error text to show how far the loop came. Within a row, 4, 6 and 8 stand for
    // the modified, missing and added kinds, as the inner loop adds 2 after each.
    int step = 1;
    try {
        IDataCompareDisplay *display = requiredDisplay(this);
        // Pairs each kind with the getter that tells whether it is marked now, so one loop body
        // serves all three.
        static constexpr struct
        {
            TUpdateType Kind;
            com::WordBool (IDataDisplayItem::*Flag)();
        } kinds[] = {{utModified, &IDataDisplayItem::UpdateModified},
                     {utMissing, &IDataDisplayItem::UpdateMissing},
                     {utAdded, &IDataDisplayItem::UpdateAdded}};
        for (int r = 0; r < model->rowCount(); ++r) {
            step = 2;
            // Tables hidden by a filter keep their marks; the choice applies to what the user can
            // see.
            if (!RowVisible(r))
                continue;
            step = 3;
            const auto item = RowItem(r);
            if (!item)
                break;
            step = 4;
            for (const auto &kind : kinds) {
                // SetUpdateStatus takes no target value, so it is called only where the present
                // mark differs from the wanted one. Selecting a table that already has modified
                // rows marked leads to calls for missing and added alone.
                if (bool((item.get()->*kind.Flag)()) != Selected)
                    display->SetUpdateStatus(item.get(), kind.Kind);
                step += 2;
            }
            step = 10;
            repaintRow(r);
        }
        step = 11;
        // Done once after the loop, not per row, because it rebuilds the texts of the whole
        // information panel.
        callHost(host().DisplayDirectionInfo);
    } catch (const std::exception &e) {
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Error in DataCompareResults Select All (%1): ").arg(step) +
                              QString::fromUtf8(e.what()),
                          0);
    }
}

bool TfDataCompareResults::PreparePopup(int Row)
{
    if (Row < 0 || Row >= model->rowCount())
        return false;
    // The menu actions work on the selected row and the export needs an open detail display, so a
    // click on another row selects it and opens its details at once, without waiting for the
    // timer.
    if (!gridCompare->selectionModel()->isRowSelected(Row, QModelIndex())) {
        SelectRow(Row);
        ChangeDataCompareFocus();
    }
    const auto item = RowItem(Row);
    if (!item)
        return false;
    const int differing = item->ModifiedCount() + item->MissingCount() + item->AddedCount();
    // No menu opens for a table without any counted rows. With 12 identical rows and no differing
    // ones it opens, but the update and ignore entries are hidden and the export remains.
    if (item->IdenticalCount() + differing == 0)
        return false;
    const bool updates = differing > 0;
    for (QAction *action : {mUpdateRight, mUpdateLeft, N1, mIgnore, N3})
        action->setVisible(updates);
    if (updates) {
        // Right changes side B and left changes side A, so each entry names the side that would be
        // written to.
        mUpdateRight->setText(QStringLiteral("Update ") + item->DisplayNameB());
        mUpdateLeft->setText(QStringLiteral("Update ") + item->DisplayNameA());
    }
    mModifiedRecords->setEnabled(item->ModifiedUpdateable());
    mMissingRecords->setEnabled(item->MissingUpdateable());
    mAddedRecords->setEnabled(item->AddedUpdateable());
    mAllRecords->setEnabled(true);
    mBulkExport->setEnabled(true);
    return true;
}

QString TfDataCompareResults::ProposedCsvName(const QString &Folder, const QString &DisplayName)
{
    QString name = DisplayName;
    // A slash would make part of the name look like a folder when exportRows splits the path, so
    // it becomes a dash before the rest of the name is cleaned up.
    name.replace(u'/', u'-');
    return AddBackslash(Folder) + FixFileName(name, QString()) + QStringLiteral(".csv");
}

// ---- Files and refresh -----------------------------------------------------------------------

void TfDataCompareResults::ClearFiles()
{
    // Tells in the error text whether fetching an item (2) or handling its files (3) failed. The
    // first file that cannot be removed ends the loop.
    int step = 1;
    try {
        for (int r = 0; r < model->rowCount(); ++r) {
            step = 2;
            const auto item = RowItem(r);
            step = 3;
            if (!item)
                continue;
            // The file names come from the items, so this method has to run while the model still
            // has its rows. ClearDataSummary and CloseDataSummary call it before they clear or
            // delete anything.
            const QString file = item->Filename();
            if (file.isEmpty())
                continue;
            removeIfThere(file);
            // A data file has an index file whose name is derived from its own; the two are
            // removed together.
            removeIfThere(indexFileNameOf(file));
        }
    } catch (const std::exception &e) {
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Error in DataCompareResults Clear Files (%1): ").arg(step) +
                              QString::fromUtf8(e.what()),
                          0);
    }
}

void TfDataCompareResults::RefreshData()
{
    // Held in a local because CloseDataSummary further down deletes this window, while the
    // progress and error calls that follow still need the interface.
    const com::ComPtr<IEvents> events = Events;
    try {
        if (!DataCompare || !DataCompare->TestComparisonItems())
            return;
        if (events)
            events->ShowProgress();
        // Ends the progress display on each way out, exceptions included. It uses its own pointer
        // and no member of the window, which may be gone by then.
        struct Close
        {
            IEvents *Events;
            ~Close()
            {
                if (Events)
                    Events->CloseProgress();
            }
        } close{events.get()};
        // The present rows are cleared only after the comparison has succeeded; when it returns
        // false the window keeps what it shows.
        if (!DataCompare->CompareData())
            return;
        model->Clear();
        if (grid)
            grid->Clear();
        // With the rows gone this closes the detail display, which still belongs to the old data.
        ChangeDataCompareFocus();
        if (DataCompare->MoveRowComparisonItems()) {
            DataSummaryRequest request;
            request.Events = Events.get();
            request.Options = Options.get();
            request.DataCompare = DataCompare.get();
            request.DataDisplay = DataDisplay.get();
            request.SchemaA = SchemaA.get();
            request.SchemaB = SchemaB.get();
            request.LoadA = LoadA.get();
            request.LoadB = LoadB.get();
            request.CompareSettings = CompareSettings.get();
            request.ConverterA = ConverterA.get();
            request.ConverterB = ConverterB.get();
            // The panels are passed on too, since ShowDataSummary overwrites both members with
            // whatever the request holds.
            request.TopPanel = TopPanel;
            request.BottomPanel = BottomPanel;
            // When the host has no IsDirection function the status view is used.
            request.StatusView = !(host().IsDirection && host().IsDirection());
            ShowDataSummary(request);
        } else {
            // Deletes this window, so nothing after this call may use a member.
            CloseDataSummary(events.get());
        }
    } catch (const std::exception &e) {
        StoreErrorDetails(events.get(), QStringLiteral("Error in RefreshData: ") + QString::fromUtf8(e.what()), 0);
    }
}

// ---- Events ----------------------------------------------------------------------------------

bool TfDataCompareResults::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == gridCompare->viewport() && Event->type() == QEvent::ToolTip) {
        try {
            const auto *help = static_cast<QHelpEvent *>(Event);
            const QModelIndex index = gridCompare->indexAt(help->pos());
            const QString hint = index.isValid() ? CellHint(index.row(), index.column()) : QString();
            // Hiding removes the tip of the cell that the mouse has just left.
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), hint, gridCompare->viewport());
        } catch (const std::exception &e) {
            report(QStringLiteral("Error in gridCompareGetHint: "), e);
        }
        // The event counts as handled even without a hint, so the view does not put up a tip of
        // its own.
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TfDataCompareResults::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    if (gridCompare->header()->sectionSize(5) < 150)
        gridCompare->header()->resizeSection(5, 150);
}

// ---- Module routines -------------------------------------------------------------------------

TfDataCompareResults *DataCompareResultsForm()
{
    return fDataCompareResults;
}

void ShowDataSummary(const DataSummaryRequest &Request)
{
    try {
        // Window and list are made at the first call and used again afterwards. The window stays
        // hidden until its rows are in place.
        if (!fDataCompareResults) {
            fDataCompareResults = new TfDataCompareResults(host().Data);
            fDataCompareResults->hide();
            fDataCompareResults->grid = results::newDisplayList(Request.Events);
        }
        TfDataCompareResults *form = fDataCompareResults;
        form->Events = com::ComPtr<IEvents>(Request.Events);
        form->Options = com::ComPtr<IOptions>(Request.Options);
        form->DataCompare = com::ComPtr<IDataCompare>(Request.DataCompare);
        form->DataDisplay = com::ComPtr<IDataCompareDisplay>(Request.DataDisplay);
        form->SchemaA = com::ComPtr<ISchema>(Request.SchemaA);
        form->SchemaB = com::ComPtr<ISchema>(Request.SchemaB);
        form->LoadA = com::ComPtr<ILoad>(Request.LoadA);
        form->LoadB = com::ComPtr<ILoad>(Request.LoadB);
        form->CompareSettings = com::ComPtr<ICompareSettings>(Request.CompareSettings);
        form->ConverterA = com::ComPtr<IConverter>(Request.ConverterA);
        form->ConverterB = com::ComPtr<IConverter>(Request.ConverterB);
        form->TopPanel = Request.TopPanel;
        form->BottomPanel = Request.BottomPanel;
        // A new list can have the old row number in use. Without this reset ChangeDataCompareFocus
        // would take the row for unchanged and leave the old details open.
        form->CurrentNode = QPersistentModelIndex();
        form->model->SetEvents(Request.Events);
        callHost(host().ShowDataCompareInfo, Request.Events, Request.Options, Request.SchemaA, Request.SchemaB,
                 Request.DataCompare, Request.StatusView);

        form->model->SetList(form->grid.get());
        form->gridCompare->show();
        form->FilterActive = false;
        // The display puts its items into the list, which is why the model is refilled only after
        // this call. Without a display, or when it declines, the window is hidden but not deleted.
        if (!form->DataDisplay || !form->DataDisplay->DisplayDataCompare(form->grid.get())) {
            form->hide();
            return;
        }
        form->model->Refill();
        // Hidden flags belong to row numbers and could carry over from the previous list, so the
        // rows start out visible. ApplyFilter hides the right ones again.
        for (int r = 0; r < form->model->rowCount(); ++r)
            form->gridCompare->setRowHidden(r, QModelIndex(), false);

        QWidget *data = host().Data;
        if (data) {
            // The window may have been made under another parent, before the present host was set;
            // it then moves to the new one.
            if (form->parentWidget() != data)
                form->setParent(data);
            // A negative index means that the layout does not hold the window yet; the test keeps
            // a refresh from adding it a second time.
            if (data->layout() && data->layout()->indexOf(form) < 0)
                data->layout()->addWidget(form);
        }
        form->show();
        if (form->model->rowCount() > 0)
            form->SelectRow(0);
        // Opens the details of the first row directly, without the delay of the focus timer. With
        // no rows it closes them.
        form->ChangeDataCompareFocus();
    } catch (...) {
        StoreErrorDetails(Request.Events, QStringLiteral("Error in ShowDataSummary: ") + com::currentExceptionMessage(),
                          0);
    }
}

void CloseDataSummary(IEvents *Events)
{
    TfDataCompareResults *form = fDataCompareResults;
    if (!form)
        return;
    try {
        // Has a handler of its own, so that trouble with the neighbouring panels does not keep the
        // files and the window from being removed.
        try {
            callHost(host().CloseDataCompareInfo);
            DataCmp::CloseDataDisplay();
        } catch (...) {
            // The panels beside the summary close as best they can.
        }
        // Must come before the delete, since the file names are read from the window's rows.
        form->ClearFiles();
        // Cleared before the delete, so code that runs during the destruction already finds no
        // window.
        fDataCompareResults = nullptr;
        delete form;
    } catch (...) {
        StoreErrorDetails(Events, QStringLiteral("Error in CloseDataSummary: ") + com::currentExceptionMessage(),
                          -200);
    }
}

void FocusDataCompareResults()
{
    TfDataCompareResults *form = fDataCompareResults;
    if (!form)
        return;
    try {
        // Follows the selection at once and drops a wait that may still be running.
        form->FocusTimeChangeElapsed();
        // Without a DataPageVisible function the page is taken as visible, and the grid's own
        // visibility decides.
        const bool pageVisible = !host().DataPageVisible || host().DataPageVisible();
        if (pageVisible && form->gridCompare->isVisible())
            form->gridCompare->setFocus();
    } catch (...) {
        StoreErrorDetails(form->Events.get(),
                          QStringLiteral("Error in Set Focus on Data Compare Results: ") +
                              com::currentExceptionMessage(),
                          -200);
    }
}

bool IsDataSummaryActive()
{
    // Also true for a window that exists but is hidden because there was nothing to display.
    return fDataCompareResults;
}

void ClearDataSummary()
{
    onForm("Error in ClearDataSummary: ", [](TfDataCompareResults *form) {
        // Empties the window but keeps it for the next comparison. The files go first, as their
        // names come from the rows, and the last call closes the details.
        form->ClearFiles();
        form->model->Clear();
        if (form->grid)
            form->grid->Clear();
        form->ChangeDataCompareFocus();
    });
}

bool SelectedDataCounts(bool &IdenticalReportable, bool &ModifiedUpdateable, bool &MissingUpdateable,
                        bool &AddedUpdateable)
{
    // Set before anything else, so the caller gets defined values even when there is no window or
    // no selected table.
    IdenticalReportable = ModifiedUpdateable = MissingUpdateable = AddedUpdateable = false;
    bool result = false;
    onForm("Error in SelectedDataCounts: ", [&](TfDataCompareResults *form) {
        const auto item = form->RowItem(form->SelectedRow());
        if (!item)
            return;
        // IdenticalReportable is asked of the compare item behind the row; when there is none it
        // stays false.
        const auto table = item->DataCompareItem().query<IDataCompareItem>();
        IdenticalReportable = table && table->IdenticalReportable();
        ModifiedUpdateable = item->ModifiedUpdateable();
        MissingUpdateable = item->MissingUpdateable();
        AddedUpdateable = item->AddedUpdateable();
        // Identical rows do not count here: a table that has nothing but them returns false,
        // although IdenticalReportable may be true.
        result = ModifiedUpdateable || MissingUpdateable || AddedUpdateable;
    });
    return result;
}

void ShowDataScriptMgr()
{
    onForm("Error in ShowDataScriptMgr: ", [](TfDataCompareResults *form) {
        // The order has to match the host function's parameters. Each A and B pair shares one
        // type, so the compiler would not notice swapped sides.
        callHost(host().ShowDataScriptMgr, host().Owner, form->Events.get(), form->Options.get(),
                 form->DataCompare.get(), form->SchemaA.get(), form->SchemaB.get(), form->LoadA.get(),
                 form->LoadB.get(), form->DataDisplay.get(), form->CompareSettings.get(), form->ConverterA.get(),
                 form->ConverterB.get());
    });
}

void DataUpdateRightClick()
{
    selectedAction("Error in DataUpdateRightClick: ", [](TfDataCompareResults *Form, IDataDisplayItem *Item) {
        // mvRight is the direction that the popup menu labels with side B's name.
        requiredDisplay(Form)->SetUpdateDirection(Item, mvRight);
    });
}

void DataUpdateLeftClick()
{
    selectedAction("Error in DataUpdateLeftClick: ", [](TfDataCompareResults *Form, IDataDisplayItem *Item) {
        requiredDisplay(Form)->SetUpdateDirection(Item, mvLeft);
    });
}

void DataUpdateIgnoreClick()
{
    selectedAction("Error in DataUpdateIgnoreClick: ", [](TfDataCompareResults *Form, IDataDisplayItem *Item) {
        // Changes the direction alone. The popup's ignore entry goes further, as IgnoreSelected
        // also takes off the marks for modified, missing and added rows.
        requiredDisplay(Form)->SetUpdateDirection(Item, mvIgnore);
    });
}

void DataMakeBEqualAClick()
{
    // The information panel's iUpdateA arrows lead here as well.
    listAction("Error in DataMakeBEqualAClick: ", &IDataCompareDisplay::MakeBEqualA);
}

void DataMakeAEqualBClick()
{
    // Serves the iUpdateB arrows of the information panel and also its iUpdateBoth arrows.
    listAction("Error in DataMakeAEqualBClick: ", &IDataCompareDisplay::MakeAEqualB);
}

void DataIgnoreModifiedClick()
{
    listAction("Error in DataIgnoreModifiedClick: ", &IDataCompareDisplay::IgnoreModified);
}

void DataIgnoreMissingClick()
{
    listAction("Error in DataIgnoreMissingClick: ", &IDataCompareDisplay::IgnoreMissing);
}

void DataIgnoreAddedClick()
{
    listAction("Error in DataIgnoreAddedClick: ", &IDataCompareDisplay::IgnoreAdded);
}

void DataIgnoreAllClick()
{
    listAction("Error in DataIgnoreAllClick: ", &IDataCompareDisplay::IgnoreAll);
}

void DataExportAllRecords()
{
    // The four export routines share exportRows and differ in the kind of rows they pass and in
    // the error text.
    exportRows("Error in DataExportAllRecords: ", utAll);
}

void DataExportModifiedRecords()
{
    exportRows("Error in DataExportModifiedRecords: ", utModified);
}

void DataExportMissingRecords()
{
    exportRows("Error in DataExportMissingRecords: ", utMissing);
}

void DataExportAdditionalRecords()
{
    exportRows("Error in DataExportAdditionalRecords: ", utAdded);
}

void DataExportBulkExport()
{
    onForm("Error in DataExportBulkExport: ", [](TfDataCompareResults *form) {
        callHost(host().ShowDataBulkExport, host().Owner, form->Events.get(), form->Options.get(),
                 form->DataCompare.get(), form->DataDisplay.get());
        // Runs once the dialog function has returned, whatever the user did there, so that option
        // changes reach the global options.
        callHost(host().SaveToGlobalOptions, form->Options.get());
    });
}

void ShowFilterD()
{
    onForm("Error in ShowFilterD: ", [](TfDataCompareResults *form) {
        // FilterActive says that rows are really hidden, and WhatFilter lists the pressed filters
        // for the tool tip. Otherwise three empty strings clear both the status text and its tip.
        if (form->FilterActive)
            callHost(host().ShowFilterState, QStringLiteral("<b>Filters Active</b>"), form->WhatFilter,
                     QStringLiteral("Currently Applied Filters"));
        else
            callHost(host().ShowFilterState, QString(), QString(), QString());
    });
}

} // namespace tamzo::dataresults
