/*
 * Runs the window that lists the data updates of two databases, previews their scripts, and
 * executes or saves the chosen ones. Both sides share the same methods, which pick their widgets
 * through SideControls and their lists, scripter and loader through small accessors. Prepare has
 * to succeed before the window is shown: it creates the components, fills the trees and applies
 * the filters, which leads to the first preview. Previews and runs both work through the selection
 * held by the shared DataCompare, so chooseRows sets it up again from the side's list before a run
 * or save. Closing goes through done, which asks, refreshes, deletes previews and releases the
 * components.
 */
#include "datascriptmgr.h"
#include "ui_datascriptmgr.h"

#include "datascriptrows.h"
#include "dataupdateresults.h"
#include "datawindows.h"
#include "datawizardlogic.h"
#include "displaydialog.h"
#include "gridheader.h"
#include "helpcontext.h"
#include "imgmgr.h"
#include "scriptmgr.h"

#include "dialogservice.h"
#include "eventhelpers.h"
#include "idisplay.h"
#include "iload.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "iscripter.h"

#include "com/errors.h"
#include "displaycore/idisplaycore.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"
#include "uikit/imgbutton.h"
#include "uikit/searchtree.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>

namespace tamzo::dialogs::datascript {

namespace {

// Gives an empty pointer for a null list, an index out of range, a failed lookup or an entry of
// another type. Callers can therefore pass a row of -1, as when a tree has no current row, and
// need test just the result.
com::ComPtr<IDataScriptItem> dataItemAt(IDisplayList *Items, int Index)
{
    if (!Items || Index < 0 || Index >= Items->Count())
        return {};
    com::ComPtr<com::IDispatch> entry;
    if (!Items->GetItem(Index, entry) || !entry)
        return {};
    return entry.query<IDataScriptItem>();
}

constexpr int kListPanelWidth = 358;
constexpr int kHelpTopic = 1041;
constexpr int kPagerHelpTopic = 590;
const QSize kLeastSize(766, 519);

// The filter buttons in tool-bar order.
constexpr DataKindFilter kFilters[3] = {DataKindFilter::Modified, DataKindFilter::Deleted, DataKindFilter::Added};
// Runs parallel to kFilters; the same index also picks SideControls::Filter and
// SideControls::FilterItem, so a change of order has to be made in all four.
const char *const kFilterWords[3] = {"Modified", "Deleted", "Added"};
const QString kData = QStringLiteral("data");

// The progress window and the hourglass while a scripter runs or writes a
// script; both go at End or when the scope is left, also by an exception.
class Busy
{
public:
    explicit Busy(IEvents *Events) : m_events(Events)
    {
        if (m_events)
            m_events->ShowProgress();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Busy() { End(); }
    // A copy would restore the cursor and close the progress window a second time.
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;
    // Callers end the state early when another window is about to open; the destructor then finds
    // m_ended set and does nothing. Without the flag the cursor stack would be popped twice, which
    // could take off a cursor set by someone else.
    void End()
    {
        if (m_ended)
            return;
        m_ended = true;
        QApplication::restoreOverrideCursor();
        if (m_events)
            m_events->CloseProgress();
    }

private:
    // Borrowed: the events object has to outlive this one.
    IEvents *m_events;
    bool m_ended = false;
};

} // namespace

// The rows of a side's tree, one per script item in list order. Columns
// "Type" (the kind's picture), "Name", "Records", "Select" (ticked box).
class DataScriptItemsModel final : public QAbstractTableModel
{
public:
    DataScriptItemsModel(bool SideB, QObject *Parent) : QAbstractTableModel(Parent), m_sideB(SideB) {}

    // Replaces the whole list; a null list empties the tree. The reset also makes the view forget
    // its current row and its hidden rows, so the filter has to be applied afterwards.
    void setItems(IDisplayList *Items)
    {
        beginResetModel();
        m_items = com::ComPtr<IDisplayList>(Items);
        endResetModel();
    }
    // The items do not tell the model when they change, so whoever changes an item's selection
    // calls this for its row. A row out of range is ignored.
    void repaintRow(int Row)
    {
        if (Row >= 0 && Row < rowCount())
            Q_EMIT dataChanged(index(Row, 0), index(Row, columnCount() - 1));
    }

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override
    {
        // The list is flat: a valid parent has no children. The count is read from the list at
        // each call.
        return Parent.isValid() || !m_items ? 0 : m_items->Count();
    }
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override { return Parent.isValid() ? 0 : 4; }

    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override
    {
        static const char *const captions[4] = {"Type", "Name", "Records", "Select"};
        if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 && Section < 4)
            return QString::fromLatin1(captions[Section]);
        return {};
    }

    // Reads the item afresh for each request and keeps no copy, so a repaint is enough to show a
    // changed item.
    QVariant data(const QModelIndex &Index, int Role) const override
    {
        const com::ComPtr<IDataScriptItem> item = dataItemAt(m_items.get(), Index.row());
        if (!item)
            return {};
        const int column = Index.column();
        switch (Role) {
        case Qt::DisplayRole:
            if (column == 1)
                return item->DisplayName();
            if (column == 2)
                return item->GetColumnValue(QStringLiteral("Records"));
            return {};
        case Qt::ToolTipRole:
            return column == 1 ? QVariant(item->DisplayName()) : QVariant();
        case Qt::DecorationRole: {
            // Column 0 shows the kind, column 3 the box as the item's Selected has it; the text
            // columns give -1 and so get no picture.
            const int image = column == 0   ? dataKindImage(item->RecordType(), m_sideB)
                              : column == 3 ? (item->Selected() ? datawizard::kImageTicked
                                                                : datawizard::kImageUnticked)
                                            : -1;
            if (image < 0)
                return {};
            return ImgMgr()->PNGList16()->Picture(image);
        }
        default:
            return {};
        }
    }

private:
    bool m_sideB;
    com::ComPtr<IDisplayList> m_items;
};

// The widgets and state of one side, so that a method can serve both sides by taking a ScriptSide.
// The raw pointers refer to objects owned by the form or by Qt's parents; the preview files are
// the one thing owned here.
struct TfDataScriptMgr::SideControls
{
    ScriptSide Side = ScriptSide::A;
    TSearchTree *Tree = nullptr;
    QsciScintilla *View = nullptr;
    QLabel *Loading = nullptr;
    // A checked filter hides the rows of its kind. The button and the menu item of the same index
    // stand for one filter and have to show the same state.
    QToolButton *Filter[3] = {};
    QAction *FilterItem[3] = {};
    QToolButton *NoLimit = nullptr;
    DataScriptItemsModel *Model = nullptr;
    // Null until Prepare makes it, since the folder comes from the options.
    std::unique_ptr<DataPreviewFiles> Previews;
};

TfDataScriptMgr::TfDataScriptMgr(QWidget *Owner)
    : QDialog(Owner), ui(std::make_unique<Ui::TfDataScriptMgr>()), m_a(std::make_unique<SideControls>()),
      m_b(std::make_unique<SideControls>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("fDataScriptMgr"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    // The pointers have to be filled in before setupSide runs, as it reads the tree, the view and
    // the buttons from them.
    m_a->Side = ScriptSide::A;
    m_a->Tree = ui->gridItems;
    m_a->View = ui->seScript1;
    m_a->Loading = ui->pLoading1;
    m_a->Filter[0] = ui->bModifiedObjects;
    m_a->Filter[1] = ui->bDeletedObjects;
    m_a->Filter[2] = ui->bAddedObjects;
    m_a->NoLimit = ui->bNoLimitA;
    m_b->Side = ScriptSide::B;
    m_b->Tree = ui->gridItems2;
    m_b->View = ui->seScript2;
    // The form's names do not run evenly here: pLoading1 belongs to side A and pLoading to side B.
    m_b->Loading = ui->pLoading;
    m_b->Filter[0] = ui->bModifiedObjects2;
    m_b->Filter[1] = ui->bDeletedObjects2;
    m_b->Filter[2] = ui->bAddedObjects2;
    m_b->NoLimit = ui->bNoLimitB;
    setupSide(ScriptSide::A);
    setupSide(ScriptSide::B);

    for (TImgButton *button : {ui->bHelp, ui->bSave, ui->bRun, ui->bClose}) {
        button->SetImages(ImgMgr()->PngList32());
        button->SetImageIndex(button == ui->bClose ? 0 : -1);
        button->setMinimumSize(90, 32);
    }
    ui->pager->setMaximumHeight(ui->pager->sizeHint().height());
    // Errors are caught here because the lambda is called from Qt signals, which an exception must
    // not pass through.
    const auto showHelp = [this](int Topic) {
        try {
            ShowHelpContext(Topic);
        } catch (const std::exception &Error) {
            report(QStringLiteral("Error in Data Script help: "), Error, -200);
        }
    };
    AddPagerHelp(ui->pager, [showHelp] { showHelp(kPagerHelpTopic); });
    connect(ui->bHelp, &QPushButton::clicked, this, [showHelp] { showHelp(kHelpTopic); });
    ShowHelpAvailability(ui->bHelp);
    connect(ui->pager, &QTabWidget::currentChanged, this, &TfDataScriptMgr::PagerChange);
    connect(ui->bRun, &QPushButton::clicked, this, &TfDataScriptMgr::bRunClick);
    connect(ui->bSave, &QPushButton::clicked, this, &TfDataScriptMgr::bSaveClick);
    // QDialog::reject calls done, so the Close button goes through the same question and clean-up
    // as the other ways of closing.
    connect(ui->bClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cbRefresh, &QCheckBox::clicked, this, &TfDataScriptMgr::cbRefreshClick);
    LinkListPanels(ui->splitterA, ui->splitterB);

    // The members are read when the function is called, not when it is set, so it can be set here
    // although Prepare fills them in later.
    UpdateResults = [this](TMoveDirection Direction, const QString &DisplayName) {
        ShowDataUpdateResults(this, Events.get(), DataDisplay.get(), Set.Warnings.get(), Direction, DisplayName);
    };
    resize(758, 523);
}

// Defined here because the unique_ptr members need the full types of SideControls and the form to
// delete them.
TfDataScriptMgr::~TfDataScriptMgr() = default;

void TfDataScriptMgr::setupSide(ScriptSide Side)
{
    SideControls &s = side(Side);
    const bool sideB = Side == ScriptSide::B;
    s.Model = new DataScriptItemsModel(sideB, this);
    TSearchTree *tree = s.Tree;
    tree->setHeader(new TGridHeaderView(tree));
    tree->setModel(s.Model);
    tree->setRootIsDecorated(false);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setUniformRowHeights(true);
    NavySelection(tree);
    tree->header()->resizeSection(0, 44);
    tree->header()->resizeSection(1, 165);
    tree->header()->resizeSection(2, 80);
    tree->header()->setStretchLastSection(true);
    // Sends the tree's key presses through eventFilter, which handles the space bar.
    tree->installEventFilter(this);
    // Must come after setModel, which creates the selection model being connected to. While
    // m_filtering is set, ApplyFilter is moving the current row itself and shows the preview once
    // at its end.
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, Side](const QModelIndex &Current) {
                if (!m_filtering)
                    ShowPreview(Side, Current.isValid() ? Current.row() : -1);
            });
    connect(tree, &QAbstractItemView::clicked, this, [this, Side, tree](const QModelIndex &Index) {
        if (Index.column() == 3 && Index.row() == tree->currentIndex().row())
            ToggleSelected(Side, Index.row());
    });
    SetupScriptView(s.View);

    // Tells the object names of the two sides apart: the menu item for index 2 is "mAddedObjects"
    // on side A and "mAddedObjects2" on side B.
    const QString suffix = sideB ? QStringLiteral("2") : QString();
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mComparisonFilters") + suffix);
    // The flag passed on is the hidden state, so "Show All" passes false and unchecks the filters.
    connect(menu->addAction(QStringLiteral("Show All")), &QAction::triggered, this,
            [this, Side] { SetAllHidden(Side, false); });
    connect(menu->addAction(QStringLiteral("Hide All")), &QAction::triggered, this,
            [this, Side] { SetAllHidden(Side, true); });
    menu->addSeparator();
    // The menu lists the kinds as "Added", "Deleted", "Modified".
    for (int i : {2, 1, 0}) {
        const QString word = QLatin1String(kFilterWords[i]);
        QAction *item = menu->addAction(word + QStringLiteral(" Objects"));
        item->setObjectName(QStringLiteral("m") + word + QStringLiteral("Objects") + suffix);
        item->setCheckable(true);
        s.FilterItem[i] = item;
        connect(item, &QAction::triggered, this, [this, Side, item] { FilterClicked(Side, item); });
        QToolButton *button = s.Filter[i];
        // The record type behind a filter depends on the side. ApplyFilter uses the same mapping,
        // so the picture on a button matches the rows it hides.
        const int image = dataKindImage(dataFilterKind(kFilters[i], sideB), sideB);
        button->setIcon(QIcon(ImgMgr()->PNGList16()->Picture(image)));
        connect(button, &QToolButton::clicked, this, [this, Side, button] { FilterClicked(Side, button); });
    }
    QToolButton *menuButton = sideB ? ui->bUpdateFilters2 : ui->bUpdateFilters;
    menuButton->setMenu(menu);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    connect(sideB ? ui->bSelectAll2 : ui->bSelectAll, &QToolButton::clicked, this,
            [this, Side] { SelectVisible(Side, true); });
    connect(sideB ? ui->bSelectNone2 : ui->bSelectNone, &QToolButton::clicked, this,
            [this, Side] { SelectVisible(Side, false); });
    connect(s.NoLimit, &QToolButton::clicked, this, [this, Side] { NoLimitClick(Side); });
}

TfDataScriptMgr::SideControls &TfDataScriptMgr::side(ScriptSide Side)
{
    return Side == ScriptSide::A ? *m_a : *m_b;
}

const TfDataScriptMgr::SideControls &TfDataScriptMgr::side(ScriptSide Side) const
{
    return Side == ScriptSide::A ? *m_a : *m_b;
}

TSearchTree *TfDataScriptMgr::Tree(ScriptSide Side) const
{
    return side(Side).Tree;
}

QsciScintilla *TfDataScriptMgr::ScriptView(ScriptSide Side) const
{
    return side(Side).View;
}

// Includes the marks added after a run or save; bRunClick searches it for kExecutedMark.
QString TfDataScriptMgr::PageCaption(ScriptSide Side) const
{
    return ui->pager->tabText(Side == ScriptSide::A ? 0 : 1);
}

// Relies on PagerChange having set the panels' visibility. isVisibleTo leaves out whether the
// window itself is shown, so the answer holds before it opens too. Whatever is not side A counts
// as B, the no-changes page included.
ScriptSide TfDataScriptMgr::ShownSide() const
{
    return ui->pDatabaseA->isVisibleTo(this) ? ScriptSide::A : ScriptSide::B;
}

// May be called after Prepare has made the preview files, not before.
const DataPreviewFiles &TfDataScriptMgr::Previews(ScriptSide Side) const
{
    return *side(Side).Previews;
}

// The list behind the side's tree: its row numbers are the tree's row numbers, and its items hold
// the ticks and the visible flags.
IDisplayList *TfDataScriptMgr::list(ScriptSide Side) const
{
    return (Side == ScriptSide::A ? Set.GridA : Set.GridB).get();
}

// A second list, used for previews. ShowPreview looks up the tree's row number in it, so its items
// have to stand in the same order as those of list().
IDisplayList *TfDataScriptMgr::viewList(ScriptSide Side) const
{
    return (Side == ScriptSide::A ? Set.ViewGridA : Set.ViewGridB).get();
}

IScripter *TfDataScriptMgr::scripter(ScriptSide Side) const
{
    return (Side == ScriptSide::A ? Set.ScripterA : Set.ScripterB).get();
}

ILoad *TfDataScriptMgr::loader(ScriptSide Side) const
{
    return (Side == ScriptSide::A ? LoadA : LoadB).get();
}

QString TfDataScriptMgr::displayName(ScriptSide Side) const
{
    ISchema *s = (Side == ScriptSide::A ? SchemaA : SchemaB).get();
    return s ? s->DisplayName() : QString();
}

void TfDataScriptMgr::report(const QString &Prefix, const std::exception &Error, int Code)
{
    StoreErrorDetails(Events.get(), Prefix + com::exceptionMessage(Error), Code);
}

// ---- opening -------------------------------------------------------------------

bool TfDataScriptMgr::Prepare(const DataScriptInputs &Inputs)
{
    // Set ahead of each stage and put into the error text, so an exception while the order is
    // worked out reads "PS6".
    Step = 0;
    try {
        Step = 1;
        Events = com::ComPtr<IEvents>(Inputs.Events);
        Options = com::ComPtr<IOptions>(Inputs.Options);
        SchemaA = com::ComPtr<ISchema>(Inputs.SchemaA);
        SchemaB = com::ComPtr<ISchema>(Inputs.SchemaB);
        DataCompare = com::ComPtr<IDataCompare>(Inputs.DataCompare);
        DataDisplay = com::ComPtr<IDataCompareDisplay>(Inputs.DataDisplay);
        LoadA = com::ComPtr<ILoad>(Inputs.LoadA);
        LoadB = com::ComPtr<ILoad>(Inputs.LoadB);
        // Set by bRunClick and read by formClose, so a window in which nothing was run causes no
        // refresh.
        RefreshResults = false;
        // Makes FilterClicked and SetAllHidden return at once while the lists are not yet in
        // place.
        loading = true;
        const QString temp = Options ? Options->GetColumnValue(QStringLiteral("TempLocation")) : QString();
        // Both sides use the same folder but keep separate records of the previews they have made.
        m_a->Previews = std::make_unique<DataPreviewFiles>(temp);
        m_b->Previews = std::make_unique<DataPreviewFiles>(temp);
        DataWindowPlacement(this, QStringLiteral("fDataScriptMgr"), fpLocation | fpSize | fpState, Options.get());

        // Steps 2 to 5: the components, each made and initialised in turn.
        Step = 2;
        // Creation can fail in two ways: a component that is not registered gets a message box of
        // its own, any other failure goes to the stored error details. The box hangs on the
        // parent, as this window is not shown yet.
        if (!Set.Create(Inputs)) {
            if (Set.RegistrationFailed())
                ShowMsgDialog(Events.get(), parent(), kScriptWindowFailedCaption,
                              ScriptComponentRegistrationText(Set.FailedInterface, Set.FailureMessage), ebOk,
                              itError);
            else
                StoreErrorDetails(Events.get(),
                                  QStringLiteral("Error in Data ShowScriptMgr Display: ") + Set.FailureMessage, 0);
            return false;
        }

        // The order and the script items come from outside components.
        const auto disabled = [this](const QString &Engine) {
            ShowMsgDialog(Events.get(), parent(), QStringLiteral("Data Script Manager Disabled"),
                          QStringLiteral("The ") + Engine +
                              QStringLiteral(" engine is reporting an error and cannot calculate the script order. "
                                             "The most common cause of this issue is a failed install and we "
                                             "recommend you reinstall SQL Tamzo."),
                          ebOk, itError);
            return false;
        };
        // A false result from the order or from the display items is reported by the lambda above,
        // and Prepare ends without showing the window.
        Step = 6;
        if (!Set.Order(DataCompare.get()))
            return disabled(QStringLiteral("dependency"));
        Step = 7;
        if (!Set.DisplayItems(DataDisplay.get()))
            return disabled(QStringLiteral("display"));

        Step = 8;
        // The trees get their lists once these are filled. Filtering follows, because setItems
        // resets the trees and with them the hidden rows.
        m_a->Model->setItems(Set.GridA.get());
        m_b->Model->setItems(Set.GridB.get());
        loading = false;
        ApplyFilter(ScriptSide::A);
        ApplyFilter(ScriptSide::B);

        Step = 9;
        const ScriptPages pages = PagesFor(Set.GridA->Count(), Set.GridB->Count(), displayName(ScriptSide::A),
                                           displayName(ScriptSide::B));
        ui->pager->setTabVisible(0, pages.ShowA);
        ui->pager->setTabVisible(1, pages.ShowB);
        ui->pager->setTabVisible(2, pages.ShowNoChanges);
        ui->pager->setTabText(0, pages.ShowA ? pages.CaptionA : QStringLiteral("Database A"));
        ui->pager->setTabText(1, pages.ShowB ? pages.CaptionB : QStringLiteral("Database B"));
        {
            // PagerChange is called by hand below. That also covers an index that does not change,
            // for which no signal would come, and blocking the signal here avoids a second call.
            const QSignalBlocker quiet(ui->pager);
            ui->pager->setCurrentIndex(pages.Active);
        }

        Step = 10;
        PagerChange();
        ui->bSave->setEnabled(pages.SaveAndCopy);
        // Has to follow PagerChange, which sets the button by page alone; this narrows it to lists
        // that have something to script.
        ui->bRun->setEnabled(ui->bRun->isEnabled() && pages.SaveAndCopy);
        // setChecked does not emit clicked, so showing the stored option does not write it back
        // through cbRefreshClick.
        ui->cbRefresh->setChecked(Options && Options->GetColumnBoolValue(QStringLiteral("RefreshAfterUpdate")) !=
                                                 com::WordFalse);
        return true;
    } catch (const std::exception &Error) {
        report(QStringLiteral("Error in Data ShowScriptMgr: PS%1, ").arg(Step), Error);
        return false;
    }
}

// Keeps one of the three panels visible according to the page index: 0 for side A, 1 for side B, 2
// for no changes. ShownSide reads that visibility, so the panels have to be switched here and
// nowhere else.
void TfDataScriptMgr::PagerChange()
{
    try {
        const int page = ui->pager->currentIndex();
        ui->pDatabaseA->setVisible(page == 0);
        ui->pDatabaseB->setVisible(page == 1);
        ui->pNoChanges->setVisible(page == 2);
        ui->bRun->setEnabled(page == 0 || page == 1);
    } catch (const std::exception &Error) {
        report(QStringLiteral("Error in Data Script Page Change: "), Error);
    }
}

// ---- filters and the preview ---------------------------------------------------------

void TfDataScriptMgr::ApplyFilter(ScriptSide Side)
{
    SideControls &s = side(Side);
    const bool sideB = Side == ScriptSide::B;
    loading = true;
    // Clears the flag on each way out, also after an exception; otherwise the filters would stay
    // dead.
    const auto done = qScopeGuard([this] { loading = false; });
    try {
        IDisplayList *items = list(Side);
        // The first row that stays visible. It remains -1 when the filters hide the whole list,
        // and ShowPreview ignores that value.
        int first = -1;
        // Hiding rows one at a time would otherwise repaint the tree again and again. The normal
        // path and the handler both have to switch updates back on.
        s.Tree->setUpdatesEnabled(false);
        for (int row = 0, n = items ? items->Count() : 0; row < n; ++row) {
            const com::ComPtr<IDataScriptItem> item = dataItemAt(items, row);
            if (!item)
                continue;
            bool hidden = false;
            // A row is hidden as soon as one checked filter stands for its record type; with no
            // filter checked, nothing is hidden.
            for (int i = 0; i < 3; ++i)
                if (s.Filter[i]->isChecked() && dataFilterKind(kFilters[i], sideB) == item->RecordType())
                    hidden = true;
            // The flag on the item and the hidden row in the tree are set together, since
            // SelectVisible goes by the flag alone.
            item->SetVisible(hidden ? com::WordFalse : com::WordTrue);
            s.Tree->setRowHidden(row, QModelIndex(), hidden);
            if (!hidden && first < 0)
                first = row;
        }
        s.Tree->setUpdatesEnabled(true);
        if (s.Tree->selectionModel()->hasSelection() || !s.Tree->currentIndex().isValid()) {
            // Keeps the currentChanged handler from building a preview while the current row
            // moves; the call below does it once.
            m_filtering = true;
            s.Tree->clearSelection();
            if (first >= 0)
                s.Tree->selectionModel()->setCurrentIndex(
                    s.Model->index(first, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_filtering = false;
        }
        ShowPreview(Side, first);
    } catch (const std::exception &Error) {
        // The exception may have come while the flag was set or the updates were off, so both are
        // put back; a flag left set would stop previews from following the current row.
        m_filtering = false;
        s.Tree->setUpdatesEnabled(true);
        report(sideB ? QStringLiteral("Error in Data Script Apply Filter2: ")
                     : QStringLiteral("Error in Data Script Apply Filter: "),
               Error);
    }
}

// The sender is either the button or the menu item of a filter. Its new state is copied to its
// twin before the rows are filtered, because ApplyFilter reads the buttons alone.
void TfDataScriptMgr::FilterClicked(ScriptSide Side, QObject *Sender)
{
    if (loading)
        return;
    SideControls &s = side(Side);
    // setChecked emits neither clicked nor triggered, so bringing the twin into line does not call
    // this method again.
    for (int i = 0; i < 3; ++i) {
        if (Sender == s.Filter[i])
            s.FilterItem[i]->setChecked(s.Filter[i]->isChecked());
        else if (Sender == s.FilterItem[i])
            s.Filter[i]->setChecked(s.FilterItem[i]->isChecked());
    }
    ApplyFilter(Side);
}

// A checked filter hides its kind, so Hidden goes to the buttons and menu items as it is, and the
// rows are filtered once at the end.
void TfDataScriptMgr::SetAllHidden(ScriptSide Side, bool Hidden)
{
    if (loading)
        return;
    SideControls &s = side(Side);
    for (int i = 0; i < 3; ++i) {
        s.Filter[i]->setChecked(Hidden);
        s.FilterItem[i]->setChecked(Hidden);
    }
    ApplyFilter(Side);
}

// Selects the row's table and kind in DataCompare, has the scripter write a script into a preview
// file and shows its text. A file made earlier for the same kind and name is shown again without
// running the scripter. A negative row leaves everything as it is.
void TfDataScriptMgr::ShowPreview(ScriptSide Side, int Row)
{
    if (Row < 0)
        return;
    SideControls &s = side(Side);
    // Takes the loading panel away on each way out, the early returns and errors included.
    const auto hideLoading = qScopeGuard([&s] { s.Loading->setVisible(false); });
    try {
        s.Loading->setVisible(true);
        // Lets the loading panel be painted before the scripter blocks the thread. User input is
        // held back, so no click can change the row or a filter in the meantime.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const com::ComPtr<IDataScriptItem> item = dataItemAt(viewList(Side), Row);
        if (!item)
            return;
        const com::ComPtr<IDataCompareItem> table = item->DataCompareItem().query<IDataCompareItem>();
        if (!table)
            return;
        // Clears what the previous preview or run had selected, which would otherwise end up in
        // this script as well. If that fails, no script is made.
        if (!DataCompare->ResetCompareItemStatuses()) {
            ShowMsgDialog(Events.get(), this, QStringLiteral("Data Script Manager Item Reset Failure"),
                          DataItemResetFailureText(false), ebOk, itError);
            return;
        }
        const int kind = item->RecordType();
        // Turns the record type into the one selection flag to set: an item of type 1 sets the
        // missing rows and leaves the modified and added ones unselected.
        switch (kind) {
        case 0:
            table->SetModifiedSelected(com::WordTrue);
            break;
        case 1:
            table->SetMissingSelected(com::WordTrue);
            break;
        case 2:
            table->SetAddedSelected(com::WordTrue);
            break;
        default:
            break;
        }
        // This item comes from the view list; the boxes in the tree are drawn from the items of
        // list().
        item->SetSelected(com::WordTrue);

        const QString name = table->DisplayName();
        // Looked up by kind and name but not by row limit, which is why NoLimitClick has to clear
        // the files.
        QString file = s.Previews->Existing(kind, name);
        bool written = !file.isEmpty();
        if (!written) {
            file = s.Previews->Create(kind, name);
            // A preview passes -1 where a run or save passes the loader's server type. The side
            // goes in as 1 for A and 2 for B, and the row limit applies unless the side's button
            // lifts it.
            written = scripter(Side)->CreateDataUpdateScript(Set.DataOrder.get(), DataCompare.get(), loader(Side), -1,
                                                             Side == ScriptSide::A ? 1 : 2, file,
                                                             s.NoLimit->isChecked() ? -1 : kDataPreviewRowLimit);
            if (!written)
                s.Previews->Forget(kind, name); // made again on the next visit
        }
        QString text;
        // A script that could not be written and one that could not be read back both end in the
        // same placeholder text.
        if (written && ReadScriptText(file, text))
            s.View->setText(text);
        else
            s.View->setText(kPreviewNotLoaded);
    } catch (const std::exception &Error) {
        report(Side == ScriptSide::A ? QStringLiteral("Error in DSM gridItemsChange: ")
                                     : QStringLiteral("Error in DSM gridItems2Change: "),
               Error);
    }
}

// Files made under the old limit would be shown again by ShowPreview, so they are dropped before
// the current row's preview is made anew. With no current row the files are still cleared.
void TfDataScriptMgr::NoLimitClick(ScriptSide Side)
{
    m_a->Previews->Clear();
    m_b->Previews->Clear();
    ShowPreview(Side, side(Side).Tree->currentIndex().row());
}

// ---- selecting -------------------------------------------------------------------

void TfDataScriptMgr::ToggleSelected(ScriptSide Side, int Row)
{
    try {
        // A row of -1, as from the space bar in an empty tree, finds no item and changes nothing.
        if (const com::ComPtr<IDataScriptItem> item = dataItemAt(list(Side), Row)) {
            item->SetSelected(item->Selected() ? com::WordFalse : com::WordTrue);
            side(Side).Model->repaintRow(Row);
        }
    } catch (const std::exception &Error) {
        report(Side == ScriptSide::A ? QStringLiteral("Error in DSM gridItemsColumnClick: ")
                                     : QStringLiteral("Error in gridItems2ColumnClick: "),
               Error);
    }
}

// Sets or clears the ticks of the rows that the filters leave visible; hidden rows keep theirs.
void TfDataScriptMgr::SelectVisible(ScriptSide Side, bool Selected)
{
    try {
        IDisplayList *items = list(Side);
        for (int row = 0, n = items ? items->Count() : 0; row < n; ++row) {
            const com::ComPtr<IDataScriptItem> item = dataItemAt(items, row);
            // Converting to bool makes the item's word value comparable with Selected, so items
            // already in the wanted state are neither set nor repainted.
            if (item && item->Visible() && bool(item->Selected()) != Selected) {
                item->SetSelected(Selected ? com::WordTrue : com::WordFalse);
                side(Side).Model->repaintRow(row);
            }
        }
    } catch (const std::exception &Error) {
        const bool b = Side == ScriptSide::B;
        report(Selected ? (b ? QStringLiteral("Error in Data Script All2: ")
                             : QStringLiteral("Error in Data Script All Click: "))
                        : (b ? QStringLiteral("Error in Data Script None2: ")
                             : QStringLiteral("Error in Data Script None click: ")),
               Error);
    }
}

// Makes the space bar in either tree toggle the current row's box. Returning true ends the event
// there, so the tree does not act on the key as well.
bool TfDataScriptMgr::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Space) {
        for (ScriptSide s : {ScriptSide::A, ScriptSide::B}) {
            if (Watched == side(s).Tree) {
                ToggleSelected(s, side(s).Tree->currentIndex().row());
                return true;
            }
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// ---- run and save --------------------------------------------------------------------

bool TfDataScriptMgr::chooseRows(ScriptSide Side, bool Save)
{
    // ShowPreview leaves DataCompare set up for a single table, so the selection has to be made
    // again from the side's list before the scripter is called. Both a failed reset and an empty
    // choice are shown to the user here, and the callers just return on false.
    bool chosen = false;
    if (!SelectDataScriptRows(DataCompare.get(), list(Side), chosen)) {
        ShowMsgDialog(Events.get(), this, QStringLiteral("Data Script Manager Item Reset Failure"),
                      DataItemResetFailureText(Save), ebOk, itError);
        return false;
    }
    if (!chosen) {
        ShowMsgDialog(Events.get(), this, QStringLiteral("No Updates Selected"),
                      Save ? QStringLiteral("No updates have been selected to be scripted")
                           : QStringLiteral("No updates have been selected to be executed"),
                      ebOk, itError);
        return false;
    }
    return true;
}

void TfDataScriptMgr::markPage(ScriptSide Side, const QString &Mark)
{
    MarkPage(ui->pager, Side == ScriptSide::A ? 0 : 1, Mark);
}

void TfDataScriptMgr::bRunClick()
{
    // Taken once, so the questions, the run, the results and the mark all concern the same side.
    const ScriptSide shown = ShownSide();
    try {
        if (!chooseRows(shown, false))
            return;
        if (ShowMsgDialog(Events.get(), this, QStringLiteral("We Recommend You Backup"), BackupQuestionText(kData),
                          ebOkCancel, itQuestion) != IdOK)
            return;
        const QString name = displayName(shown);
        // A side whose caption carries the mark has been run before in this window, so a repeat
        // needs a second yes; any answer but the first button ends it.
        if (PageCaption(shown).contains(kExecutedMark) &&
            ShowDisableMsgDialog(Events.get(), Options.get(), this, QStringLiteral("Data Update Already Executed"),
                                 AlreadyExecutedText(name, kData), ebContinueCancel, itQuestion,
                                 dpDataWarning) != IdFirstCustom)
            return;
        ILoad *load = loader(shown);
        // Starts after the last question and ends before the results window, so neither is shown
        // under the hourglass. Its destructor covers an exception from the scripter.
        Busy busy(Events.get());
        const bool done = scripter(shown)->ExecuteDataUpdateScript(Set.DataOrder.get(), DataCompare.get(), load,
                                                                   load ? load->ServerType() : -1,
                                                                   shown == ScriptSide::A ? 1 : 2, false);
        busy.End();
        // Set before the result is looked at: a failed run also leads to the results window and to
        // the refresh on closing.
        RefreshResults = true;
        UpdateResults(shown == ScriptSide::A ? mvLeft : mvRight, name);
        // A run the scripter failed is no completed update: it has said why.
        if (!done)
            return;
        ShowDisableMsgDialog(Events.get(), Options.get(), this, QStringLiteral("Data Update Completed"),
                             UpdateCompletedText(name, kData), ebClose, itWarning, dpDataComplete);
        // Reached after a successful run alone; it is what makes the next run of this side ask
        // again.
        markPage(shown, kExecutedMark);
    } catch (const std::exception &Error) {
        report(QStringLiteral("Error in bRunClick: "), Error);
    }
}

void TfDataScriptMgr::bSaveClick()
{
    const ScriptSide shown = ShownSide();
    try {
        if (!chooseRows(shown, true))
            return;
        const QString name = displayName(shown);
        // The callback builds the proposed name once the folder is known. Declining the file
        // dialog ends the save before the scripter is called.
        const SaveFileAnswer answer = AskScriptFile(Options.get(), this, [&name](const QString &Folder) {
            return ProposedDataScriptName(name, Folder);
        });
        if (!answer.Accepted)
            return;
        ILoad *load = loader(shown);
        Busy busy(Events.get());
        // The last argument is -1, as for an unlimited preview, so the row limit of the previews
        // does not shorten a saved script.
        const bool written = scripter(shown)->CreateDataUpdateScript(
            Set.DataOrder.get(), DataCompare.get(), load, load ? load->ServerType() : -1,
            shown == ScriptSide::A ? 1 : 2, answer.FileName, -1);
        busy.End();
        // Lets the area under the closed progress window be painted before the next question
        // opens.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // A script the scripter could not write is not saved: it has said why.
        if (!written)
            return;
        if (DialogService::instance().ShowYesNoBox(QStringLiteral("SQL Tamzo"),
                                                   QStringLiteral("Display the script in a text editor?"), this) == IdYes)
            DialogService::instance().ShowSavedFile(answer.FileName, this);
        // The mark records that the script was saved, whether or not the user chose to view it.
        markPage(shown, kSavedMark);
    } catch (const std::exception &Error) {
        report(QStringLiteral("Error in bSaveClick: "), Error);
    }
}

void TfDataScriptMgr::cbRefreshClick()
{
    try {
        // Stored at once, because formClose reads the option and not the check box.
        StoreRefreshAfterUpdate(Options.get(), ui->cbRefresh->isChecked());
    } catch (const std::exception &Error) {
        report(QStringLiteral("Error in Data Script Refresh: "), Error);
    }
}

// ---- closing and sizes ---------------------------------------------------------------

bool TfDataScriptMgr::closeQuery()
{
    try {
        return AskCloseUnhandled(ui->pager, Events.get(), Options.get(), this,
                                 QStringLiteral("Data Update Not Executed"), DataNotExecutedCloseText(),
                                 dpDataNotUpdated);
    } catch (const std::exception &Error) {
        report(QStringLiteral("Error in Data Script Close Query: "), Error, -200);
        // An error while asking must not trap the user in the window, so it counts as a yes.
        return true;
    }
}

// Works in two separate try blocks, so a failing refresh does not keep the previews and components
// from being released.
void TfDataScriptMgr::formClose()
{
    try {
        // Needs a run in this window, the option switched on and an events object to call.
        if (RefreshResults && Options &&
            Options->GetColumnBoolValue(QStringLiteral("RefreshAfterUpdate")) != com::WordFalse && Events)
            Events->RefreshRowComparison();
    } catch (const std::exception &Error) {
        report(QStringLiteral("Error in Data Script FClose: "), Error, -200);
    }
    try {
        for (SideControls *s : {m_a.get(), m_b.get()}) {
            if (s->Previews)
                s->Previews->Clear();
            // The models hold references to the lists, so they are emptied before the set is
            // released.
            s->Model->setItems(nullptr);
        }
        Set.Release();
    } catch (const std::exception &Error) {
        report(QStringLiteral("Error in Data Script Close The List: "), Error, -200);
    }
}

// The shared end of the Close button, Escape and the window's close box, as QDialog leads them all
// here. The flag is set after the question, so an answer of no leaves the window open and it can
// be closed later; once set, it stops a second pass while formClose is at work.
void TfDataScriptMgr::done(int Result)
{
    if (m_closing)
        return;
    if (!closeQuery())
        return;
    m_closing = true;
    formClose();
    QDialog::done(Result);
}

void TfDataScriptMgr::resizeEvent(QResizeEvent *Event)
{
    QDialog::resizeEvent(Event);
    try {
        SizeListPanels(ui->splitterA, ui->splitterB, kListPanelWidth);
    } catch (const std::exception &Error) {
        report(QStringLiteral("Error in Data Script Resize: "), Error);
    }
}

void ShowScriptMgr(QWidget *Owner, const DataScriptInputs &Inputs)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TfDataScriptMgr window(Owner);
        // Follows the constructor's resize to 758 by 523, so the width grows to 766 while the
        // height stays.
        window.setMinimumSize(kLeastSize);
        if (Owner) {
            const QRect owner = Owner->frameGeometry();
            // Subtracting the window's own middle from the owner's gives the top left corner. With
            // the owner's centre at (800, 500) and a window of 766 by 523, whose middle is (382,
            // 261), the window moves to (418, 239).
            window.move(owner.center() - window.rect().center());
        }
        // The hourglass covers the preparation and is taken off before exec, or it would stay for
        // as long as the window is open. When Prepare returns false it has already reported the
        // reason, and the window is not shown.
        const bool ready = window.Prepare(Inputs);
        QApplication::restoreOverrideCursor();
        if (ready)
            window.exec();
    } catch (const std::exception &Error) {
        QApplication::restoreOverrideCursor();
        StoreErrorDetails(Inputs.Events, QStringLiteral("Error in Data ShowScriptMgr: ") + com::exceptionMessage(Error),
                          0);
    }
}

} // namespace tamzo::dialogs::datascript
