// The main window's commands on the results: the structure direction,
// view-data, refresh, data direction and data export menus (each built
// from a table as it opens), the data update filters, the ribbon page
// switch and the structure splitter.

#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "comparisonroad.h"
#include "projecthandle.h"
#include "shellcore.h"

#include "iload.h"
#include "ischemamodel.h"
#include "projectmanagerform.h"
#include "uikit/componentsizestorage.h"
#include "uikit/kitcolors.h"
#include "uikit/splitter.h"

#include <QMenu>
#include <QToolButton>

#include <span>

namespace tamzo {

namespace {

// The smallest height the structure detail pages take from the splitter.
constexpr int kMinStructureDetails = 120;

// What a result menu's items depend on, read as the menu opens.
struct ResultMenuState
{
    int Rows = 0;   // selected rows of the comparison grid
    int Status = 0; // comparison status of the first
    bool StructureGrid = false, Summary = false;
    // The selected table of the data summary.
    bool Updateable = false, Identical = false, Modified = false, Missing = false, Added = false;
};

// When an item shows.
enum class ShownWhen {
    Always,
    OneRow,        // exactly one row selected
    OneChanged,    // one row, found in one database only or different
    OneAdded,      // one row, only in database B
    OneDeleted,    // one row, only in database A
    OneModified,   // one row, in both and different
    StructureGrid, // a structure grid shows
    Summary,       // the data summary exists
    GridAndSummary,
    Updateable,    // the selected table's rows can be updated
    AnyData,       // any of the selected table's four values
    ModifiedRows,
    MissingRows,
    AddedRows,
};

bool resultItemShown(ShownWhen When, const ResultMenuState &S)
{
    const bool one = S.Rows == 1;
    switch (When) {
    case ShownWhen::Always: return true;
    case ShownWhen::OneRow: return one;
    case ShownWhen::OneChanged: return one && S.Status >= osAdded && S.Status <= osModified;
    case ShownWhen::OneAdded: return one && S.Status == osAdded;
    case ShownWhen::OneDeleted: return one && S.Status == osDeleted;
    case ShownWhen::OneModified: return one && S.Status == osModified;
    case ShownWhen::StructureGrid: return S.StructureGrid;
    case ShownWhen::Summary: return S.Summary;
    case ShownWhen::GridAndSummary: return S.StructureGrid && S.Summary;
    case ShownWhen::Updateable: return S.Updateable;
    case ShownWhen::AnyData: return S.Identical || S.Modified || S.Missing || S.Added;
    case ShownWhen::ModifiedRows: return S.Modified;
    case ShownWhen::MissingRows: return S.Missing;
    case ShownWhen::AddedRows: return S.Added;
    }
    return false;
}

// Which database names a caption takes after its prefix.
enum class NamedAfter { None, A, B, AAsB, BAsA };

QString resultItemCaption(const char *Prefix, NamedAfter Names, const QString &A, const QString &B)
{
    const QString prefix = QLatin1String(Prefix);
    const QString same = QStringLiteral(" The Same As ");
    switch (Names) {
    case NamedAfter::None: return QString();
    case NamedAfter::A: return prefix + A;
    case NamedAfter::B: return prefix + B;
    case NamedAfter::AAsB: return prefix + A + same + B;
    case NamedAfter::BAsA: return prefix + B + same + A;
    }
    return QString();
}

// One item of a result menu: its name and designed caption ("-": a
// separator), the command it runs (kNoCommand: none, or one another part
// of the window connects), when it shows, and the caption it takes as the
// menu opens.
struct ResultMenuItem
{
    const char *Name;
    const char *Designed;
    int Command;
    ShownWhen Shown;
    const char *Prefix = nullptr;
    NamedAfter Names = NamedAfter::None;
};

constexpr int kNoCommand = -1;

using SA = StructureAction;
using DA = DataAction;

const ResultMenuItem kDirectionMenu[] = {
    {"mDeleteRight", "Delete From...", int(SA::DeleteRight), ShownWhen::OneAdded, "Drop from ", NamedAfter::B},
    {"mAddLeft", "Add To...", int(SA::AddLeft), ShownWhen::OneAdded, "Create on ", NamedAfter::A},
    {"mAddRight", "Add To...", int(SA::AddRight), ShownWhen::OneDeleted, "Create on ", NamedAfter::B},
    {"mDeleteLeft", "Delete From...", int(SA::DeleteLeft), ShownWhen::OneDeleted, "Drop from ", NamedAfter::A},
    {"mModifyRight", "Modify...", int(SA::ModifyRight), ShownWhen::OneModified, "Update on ", NamedAfter::B},
    {"mModifyLeft", "Modify...", int(SA::ModifyLeft), ShownWhen::OneModified, "Update on ", NamedAfter::A},
    {"mIgnore", "Ignore", int(SA::Ignore), ShownWhen::OneChanged},
    {"mDirectionBar", "-", kNoCommand, ShownWhen::OneRow},
    // Whole-list commands: on the selected rows when two or more are, else
    // on every row shown, so also with none selected.
    {"mMakeBEqualA", "Make Database B The Same As Database A", int(SA::MakeBEqualA), ShownWhen::Always, "Make ",
     NamedAfter::BAsA},
    {"mMakeAEqualB", "Make Database A The Same As Database B", int(SA::MakeAEqualB), ShownWhen::Always, "Make ",
     NamedAfter::AAsB},
    {"mIgnoreAll", "Ignore All", int(SA::IgnoreAll), ShownWhen::Always},
};

// "Refresh Data" and "Refresh Both" are the data comparison's commands.
const ResultMenuItem kRefreshMenu[] = {
    {"mRefreshStructure", "Refresh Structure", kNoCommand, ShownWhen::StructureGrid},
    {"mRefreshData", "Refresh Data", kNoCommand, ShownWhen::Summary},
    {"mRefreshBoth", "Refresh Both", kNoCommand, ShownWhen::GridAndSummary},
};

const ResultMenuItem kDataDirectionMenu[] = {
    {"mDataUpdateRight", "Update Right", int(DA::UpdateRight), ShownWhen::Updateable, "Update on ", NamedAfter::B},
    {"mDataUpdateLeft", "Update Left", int(DA::UpdateLeft), ShownWhen::Updateable, "Update on ", NamedAfter::A},
    {"mDataIgnore", "Ignore", int(DA::Ignore), ShownWhen::Updateable},
    {"mDataDirectionBar", "-", kNoCommand, ShownWhen::Updateable},
    {"mDataMakeBEqualA", "Make Database B The Same As Database A", int(DA::MakeBEqualA), ShownWhen::Always, "Make ",
     NamedAfter::BAsA},
    {"mDataMakeAEqualB", "Make Database A The Same As Database B", int(DA::MakeAEqualB), ShownWhen::Always, "Make ",
     NamedAfter::AAsB},
    {"mDataDirectionBar2", "-", kNoCommand, ShownWhen::Always},
    {"mDataIgnoreModified", "Ignore Modified", int(DA::IgnoreModified), ShownWhen::Always},
    {"mDataIgnoreMissing", "Ignore Missing", int(DA::IgnoreMissing), ShownWhen::Always},
    {"mDataIgnoreAdditional", "Ignore Additional", int(DA::IgnoreAdded), ShownWhen::Always},
    {"mDataIgnoreAll", "Ignore All", int(DA::IgnoreAll), ShownWhen::Always},
};

// Only "Bulk Export" is shown (Always) when the selected table has nothing
// to export; the other items then keep how they were.
const ResultMenuItem kDataExportMenu[] = {
    {"mDataAllRecords", "All Records", int(DA::ExportAll), ShownWhen::AnyData},
    {"mDataModifiedRecords", "Modified Records", int(DA::ExportModified), ShownWhen::ModifiedRows},
    {"mDataMissingRecords", "Missing Records", int(DA::ExportMissing), ShownWhen::MissingRows},
    {"mDataAdditionalRecords", "Additional Records", int(DA::ExportAdditional), ShownWhen::AddedRows},
    {"mDataExportBar", "-", kNoCommand, ShownWhen::AnyData},
    {"mDataBulkExport", "Bulk Export", int(DA::BulkExport), ShownWhen::Always},
};

// The data update filters: each kind's toggle button and menu item (a
// pressed button and a ticked item hide the tables with rows of it).
struct UpdateFilterPair
{
    const char *Button;
    const char *Item;
    const char *Caption;
};
const UpdateFilterPair kUpdateFilterPairs[] = {
    {"bAddedObjects", "mDataAddedObjects", "Added Objects"},
    {"bDeletedObjects", "mDataDeletedObjects", "Missing Objects"},
    {"bModifiedObjects", "mDataModifiedObjects", "Modified Objects"},
    {"bSameObjects", "mDataSameObjects", "Same Objects"},
};

// Whether a button runs a command of its own when its face is clicked, or
// only opens its menu.
enum class ButtonFace { OwnCommand, MenuOnly };

// Button's drop-down menu Name made from Items ("-" items are plain
// separators, with no text for a style to draw as a heading). A button
// with a command of its own keeps the split (its arrow opens the menu); a
// button without one opens the menu from a click anywhere on it.
QMenu *resultMenu(QWidget *Owner, QToolButton *Button, const char *Name, std::span<const ResultMenuItem> Items,
                  ButtonFace Face)
{
    auto *menu = new QMenu(Owner);
    menu->setObjectName(QLatin1String(Name));
    for (const ResultMenuItem &item : Items) {
        QAction *action = QLatin1String(item.Designed) == QLatin1String("-")
                              ? menu->addSeparator()
                              : menu->addAction(QLatin1String(item.Designed));
        action->setObjectName(QLatin1String(item.Name));
    }
    Button->setMenu(menu);
    Button->setPopupMode(Face == ButtonFace::OwnCommand ? QToolButton::MenuButtonPopup
                                                        : QToolButton::InstantPopup);
    return menu;
}

QAction *resultMenuAction(QMenu *Menu, const char *Name)
{
    QAction *action = Menu->findChild<QAction *>(QLatin1String(Name));
    if (!action)
        throw std::runtime_error(std::string("No menu item ") + Name);
    return action;
}

// Shows the items of Items the state allows, hides the others, and sets
// the captions named after the databases.
void applyResultMenu(QMenu *Menu, std::span<const ResultMenuItem> Items, const ResultMenuState &State,
                     const QString &A, const QString &B)
{
    for (const ResultMenuItem &item : Items) {
        QAction *action = resultMenuAction(Menu, item.Name);
        if (item.Names != NamedAfter::None)
            action->setText(resultItemCaption(item.Prefix, item.Names, A, B));
        action->setVisible(resultItemShown(item.Shown, State));
    }
}

void hideResultMenu(QMenu *Menu)
{
    for (QAction *action : Menu->actions())
        action->setVisible(false);
}

// The data summary's selected table as the data menus read it.
ResultMenuState dataMenuState(ResultViews &Views)
{
    ResultMenuState state;
    state.Summary = true;
    state.Updateable = Views.SelectedDataCounts(state.Identical, state.Modified, state.Missing, state.Added);
    return state;
}

} // namespace

const QEvent::Type TfCompare::UpdateCheckStarted = QEvent::Type(QEvent::registerEventType());

void TfCompare::BuildResultMenus()
{
    QMenu *direction = resultMenu(this, ui->bStructureDirection, "mDirection", kDirectionMenu, ButtonFace::MenuOnly);
    for (const ResultMenuItem &item : kDirectionMenu)
        if (item.Command != kNoCommand)
            connect(resultMenuAction(direction, item.Name), &QAction::triggered, this,
                    [this, run = StructureAction(item.Command)] { m_results->RunStructureAction(run); });
    connect(direction, &QMenu::aboutToShow, this, [this] { mDirectionPopup(); });

    // "View Data" has no command of its own: a click anywhere opens its menu.
    ui->bView->setPopupMode(QToolButton::InstantPopup);
    QMenu *view = ui->bView->menu();
    const std::pair<const char *, void (TfCompare::*)()> viewItems[] = {
        {"mLeftSelectAll", &TfCompare::mLeftSelectAllClick},
        {"mLeftSelectTop", &TfCompare::mLeftSelectTopClick},
        {"mRightSelectAll", &TfCompare::mRightSelectAllClick},
        {"mRightSelectTop", &TfCompare::mRightSelectTopClick}};
    for (const auto &[name, run] : viewItems)
        connect(resultMenuAction(view, name), &QAction::triggered, this, run);

    QMenu *refresh = resultMenu(this, ui->bRefresh, "mRefresh", kRefreshMenu, ButtonFace::OwnCommand);
    for (QToolButton *button : {ui->bStructureRefresh, ui->bDataRefresh}) {
        button->setMenu(refresh);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    connect(refresh, &QMenu::aboutToShow, this, [this] { mRefreshPopup(); });
    connect(resultMenuAction(refresh, "mRefreshStructure"), &QAction::triggered, this,
            [this] { mRefreshStructureClick(); });

    for (auto [button, name, items, popup] :
         {std::tuple{ui->bDataDirection, "mDataDirection", std::span<const ResultMenuItem>(kDataDirectionMenu),
                     &TfCompare::mDataDirectionPopup},
          std::tuple{ui->bDataExport, "mDataExport", std::span<const ResultMenuItem>(kDataExportMenu),
                     &TfCompare::mDataExportPopup}}) {
        QMenu *menu = resultMenu(this, button, name, items, ButtonFace::MenuOnly);
        for (const ResultMenuItem &item : items)
            if (item.Command != kNoCommand)
                connect(resultMenuAction(menu, item.Name), &QAction::triggered, this,
                        [this, run = DataAction(item.Command)] { m_results->RunDataAction(run); });
        connect(menu, &QMenu::aboutToShow, this, popup);
    }
    connect(ui->bDataSelectAll, &QToolButton::clicked, this, [this] { bDataSelectAllClick(); });

    // The update filters: "Show All", "Hide All", then each kind's item,
    // its twin the kind's button.
    auto *filters = new QMenu(this);
    filters->setObjectName(QStringLiteral("mRowComparisonFilters"));
    const auto filterItem = [this, filters](const char *Name, const char *Caption) {
        QAction *action = filters->addAction(QLatin1String(Caption));
        action->setObjectName(QLatin1String(Name));
        connect(action, &QAction::triggered, this, [this, action] { mDataShowAllClick(action); });
        return action;
    };
    filterItem("mDataShowAll", "Show All");
    filterItem("mDataHideAll", "Hide All");
    filters->addSeparator();
    for (const UpdateFilterPair &pair : kUpdateFilterPairs) {
        filterItem(pair.Item, pair.Caption)->setCheckable(true);
        auto *button = findChild<QToolButton *>(QLatin1String(pair.Button));
        button->setCheckable(true);
        connect(button, &QToolButton::clicked, this, [this, button] { mDataShowAllClick(button); });
    }
    ui->bUpdateFilter->setMenu(filters);
    ui->bUpdateFilter->setPopupMode(QToolButton::InstantPopup);

    connect(ui->pager, &QTabWidget::currentChanged, this, [this] { pagerChange(); });
    ui->StructureSplitter->setChildrenCollapsible(false);
    // Until a position is stored, the comparison list takes two fifths of
    // the height (the detail pages' wish alone would leave it a few rows).
    ui->StructureSplitter->setSizes({400, 600});
    connect(ui->StructureSplitter, &QSplitter::splitterMoved, this, [this] { StructureSplitterMoved(); });
    // Both bars resize the detail pages below them, replay a drag queued
    // while the pages were hidden, and take the hover look.
    // The bars are stored by name with the window's placement.
    StructureBar()->setObjectName(QStringLiteral("StructureSplitter"));
    DataBar()->setObjectName(QStringLiteral("sData"));
    for (TTSplitter *bar : {StructureBar(), DataBar()}) {
        if (!bar)
            continue;
        bar->SetAlign(alBottom);
        bar->SetAllowDelayedSize(true);
        bar->SetColor(KitColors::clBtnFace);
        bar->SetColorTo(TColorToQColor(0xF7D9C2));
        bar->SetMirrorColorFrom(KitColors::clNone);
        bar->SetDotsColor(TColorToQColor(0xA5A5A5));
        bar->SetDotsHighColor(TColorToQColor(0x404040));
    }
}

TTSplitter *TfCompare::StructureBar() const
{
    return static_cast<TSplitterBox *>(ui->StructureSplitter)->Splitter(1);
}

TTSplitter *TfCompare::DataBar() const
{
    return static_cast<TSplitterBox *>(ui->sData)->Splitter(1);
}

// ---- Structure direction and view data ----

void TfCompare::mDirectionPopup()
{
    try {
        QMenu *menu = ui->bStructureDirection->menu();
        hideResultMenu(menu);
        if (!m_results->IsCompareGridVisible())
            return;
        ResultMenuState state;
        state.Rows = m_results->CompareSelectedCount();
        if (state.Rows == 1)
            state.Status = m_results->SelectedCompareStatus();
        applyResultMenu(menu, kDirectionMenu, state, SideName(m_road.LoadA.get()), SideName(m_road.LoadB.get()));
    } catch (...) {
        report(QStringLiteral("mDirectionPopup"));
    }
}

void TfCompare::viewData(bool SideB, bool Top, const char *Place)
{
    try {
        if (m_results->StructureResultsExist())
            m_results->ViewData(SideB, Top, !SideB && m_road.StructureCompared);
    } catch (...) {
        report(QLatin1String(Place));
    }
}

void TfCompare::mLeftSelectAllClick()
{
    viewData(false, false, "LeftSelectAll");
}

void TfCompare::mLeftSelectTopClick()
{
    viewData(false, true, "Left Select Top");
}

void TfCompare::mRightSelectAllClick()
{
    viewData(true, false, "right select all");
}

void TfCompare::mRightSelectTopClick()
{
    viewData(true, true, "right select top");
}

// ---- Refresh ----

void TfCompare::mRefreshPopup()
{
    try {
        ResultMenuState state;
        state.StructureGrid = m_results->IsCompareGridVisible() || m_results->IsStructureGridVisible();
        state.Summary = m_results->IsDataSummaryActive();
        applyResultMenu(ui->bRefresh->menu(), kRefreshMenu, state, QString(), QString());
    } catch (...) {
        report(QStringLiteral("refresh pop"));
    }
}

void TfCompare::mRefreshStructureClick()
{
    try {
        const int page = ui->pager->currentIndex();
        const bool grid = m_results->IsCompareGridVisible() || m_results->IsStructureGridVisible();
        // Every page but the last (the Data page too) refreshes a shown
        // structure first.
        if (page >= 0 && page < ui->pager->count() - 1 && grid && m_core.Project)
            RerunStructure();
        else if (page == 2 && m_core.Project && DataRefresh)
            DataRefresh();
    } catch (...) {
        report(QStringLiteral("Refresh structure"), -200);
    }
}

void TfCompare::RerunStructure()
{
    m_core.ShowWaitWindow();
    try {
        m_results->CloseDataSummary(m_core.Events.get());
        ShowRibbonPage(1);
        m_road.RunProject(*m_core.Project);
    } catch (...) {
        m_core.CloseWaitWindow();
        throw;
    }
    m_core.CloseWaitWindow();
}

// ---- Ribbon page ----

void TfCompare::pagerButtons(projects::TMainProjectManagerForm *Manager)
{
    if (Manager && Manager->HasActive())
        SetActiveProjectButtons(true);
    else
        SetButtons(false, 0);
}

void TfCompare::pagerChange()
{
    try {
        StatusPanel(0)->clear();
        projects::TMainProjectManagerForm *manager = ProjectManager();
        switch (ui->pager->currentIndex()) {
        case 0:
            if (manager)
                pagerButtons(manager);
            ui->pStructureBase->hide();
            ui->pDataBase->hide();
            ui->pProjectBase->show();
            ui->pProjectBase->raise();
            ui->bIncorrect->hide();
            UpdateResultsArea();
            if (manager && manager->isVisible())
                manager->VEd->setFocus();
            if (manager && manager->Rows().Count() == 1)
                manager->mEditProjectClick();
            break;
        case 1:
            pagerButtons(manager);
            ui->pProjectBase->hide();
            ui->pDataBase->hide();
            if (manager && manager->HasActive())
                ShowPanels();
            else
                HidePanels(false);
            ShowFilterText();
            ProcessMessages();
            if (m_results->StructureResultsExist())
                m_results->FocusCompareResults();
            ui->bIncorrect->setVisible(m_road.MakeWarnVisible);
            PostFindWidth();
            break;
        case 2:
            pagerButtons(manager);
            ui->pProjectBase->hide();
            ui->pStructureBase->hide();
            ui->bIncorrect->hide();
            if (m_results->IsDataSummaryActive()) {
                ShowDataPanels();
                m_results->RunDataAction(DataAction::ShowFilter);
            } else {
                HideDataPanels(false);
            }
            ProcessMessages();
            m_results->RunDataAction(DataAction::Focus);
            break;
        case 3:
        case 4:
            ui->bIncorrect->hide();
            pagerButtons(manager);
            break;
        default:
            break;
        }
    } catch (...) {
        report(QStringLiteral("Main Pager Change"));
    }
}

// ---- Data direction, export and update filters ----

void TfCompare::mDataDirectionPopup()
{
    try {
        QMenu *menu = ui->bDataDirection->menu();
        if (!m_results->IsDataSummaryActive()) {
            hideResultMenu(menu);
            return;
        }
        applyResultMenu(menu, kDataDirectionMenu, dataMenuState(*m_results), SideName(m_road.LoadA.get()),
                        SideName(m_road.LoadB.get()));
    } catch (...) {
        report(QStringLiteral("mDataDirectionPopup"));
    }
}

void TfCompare::mDataExportPopup()
{
    try {
        QMenu *menu = ui->bDataExport->menu();
        if (!m_results->IsDataSummaryActive()) {
            hideResultMenu(menu);
            return;
        }
        const ResultMenuState state = dataMenuState(*m_results);
        if (!state.Updateable && !state.Identical) {
            resultMenuAction(menu, "mDataBulkExport")->setVisible(true);
            return;
        }
        applyResultMenu(menu, kDataExportMenu, state, QString(), QString());
    } catch (...) {
        report(QStringLiteral("mDataExportPopup"));
    }
}

void TfCompare::mDataShowAllClick(QObject *Sender)
{
    try {
        QMenu *menu = ui->bUpdateFilter->menu();
        const bool all = Sender && Sender->objectName() == QLatin1String("mDataShowAll");
        const bool none = Sender && Sender->objectName() == QLatin1String("mDataHideAll");
        for (const UpdateFilterPair &pair : kUpdateFilterPairs) {
            QAction *item = resultMenuAction(menu, pair.Item);
            auto *button = findChild<QToolButton *>(QLatin1String(pair.Button));
            if (all || none) {
                item->setChecked(none);
                button->setChecked(none);
            } else if (Sender == button) {
                item->setChecked(button->isChecked());
            } else if (Sender == item) {
                button->setChecked(item->isChecked());
            }
        }
        m_results->RunDataAction(DataAction::ApplyFilter);
    } catch (...) {
        report(QStringLiteral("data show all"));
    }
}

void TfCompare::bDataSelectAllClick()
{
    m_results->SelectAllData(true);
}

// ---- Structure splitter and the update check's notice ----

bool TfCompare::StructureSplitterCanResize(int NewSize) const
{
    return NewSize >= kMinStructureDetails;
}

void TfCompare::StructureSplitterMoved()
{
    QSplitter *splitter = ui->StructureSplitter;
    if (!splitter->isVisible())
        return;
    const QList<int> sizes = splitter->sizes();
    if (sizes.size() == 2 && !StructureSplitterCanResize(sizes[1])) {
        // Held at the smallest size the detail pages accept.
        const int total = sizes[0] + sizes[1];
        splitter->setSizes({std::max(0, total - kMinStructureDetails), std::min(total, kMinStructureDetails)});
    }
    m_core.LastStruSplit = splitter->sizes().value(0);
    m_storage->SaveFormPlacement();
}

} // namespace tamzo
