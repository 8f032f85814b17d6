/*
 * Drives the program's main window: it builds the ribbon's menus and find boxes, places the panels
 * and status bar, and turns clicks and keys into calls on the project manager, the comparison run
 * and the result views. The constructor wires everything through FormCreate; InitMainWindow then
 * settles help and button states, and ShowStartUpPM makes the project manager and its callbacks,
 * so project commands do nothing until that form exists. Flags kept in m_core, such as loading,
 * ImResizing and ZoomActive, stop handlers from running inside one another and choose where output
 * goes. Results are reached through m_results and comparisons through m_road. FormDestroy takes
 * the callbacks out again, since they capture this window.
 */
#include "mainwindow.h"

#include "detailtabs.h"
#include "ribbongroups.h"
#include "shellforms.h"
#include "ui_mainwindow.h"
#include "zoom.h"

#include "comparisonroad.h"
#include "progressstate.h"
#include "projecthandle.h"
#include "shellcore.h"

#include "dialogservice.h"
#include "iconverter.h"
#include "idisplay.h"
#include "iload.h"
#include "irowcompare.h"
#include "ischemadiff.h"
#include "isettings.h"
#include "doptions.h"
#include "filtermgr.h"
#include "formutils.h"
#include "helpcontext.h"
#include "imgmgr.h"
#include "ioptions.h"
#include "projectmanagerform.h"
#include "projectrecord.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "registry/registry.h"
#include "uikit/componentsizestorage.h"
#include "uikit/generalrescomps.h"
#include "uikit/splitter.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTabBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStringEncoder>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace tamzo {

using projects::MainProjectManagerForm;
using projects::TMainProjectManagerForm;

namespace {

// The placement store writes below this path under the key fCompare. InitMainWindow tests for the
// same key to learn whether a placement was ever stored, so the two must stay in step.
const QString kScreensPath = QStringLiteral("Software\\SQL Tamzo V4\\Screens");

const QString kFindHint = QStringLiteral(
    "Type text to filter objects in the results list. The filter will limit the display to objects containing your "
    "text and is case insensitive. For case sensitive filter add /I as the first two characters.\r\n\r\nThe filter "
    "also supports Regular Expressions (RegEx). Examples of RegEx expressions are:\r\n\r\nhe[A-Z]p where [A-Z] means "
    "any letter\r\nor he.p where the . matches any character");

// The breaks before the last sentence are a backslash and an n, two characters each, not line
// feeds. The text goes to the dialog service in that form.
const QString kUnicodeNotice = QStringLiteral(
    "SQL Tamzo now fully supports Unicode however historically the default option for script generation was to save "
    "as ANSI characters. This default has been changed for all future projects to Unicode. For existing projects "
    "please change the Project Options/General/Save Format setting to Unicode.\\n\\nThis message will not be shown "
    "again.");

// Images of the find boxes' right button.
constexpr int kImageSearch = 54;
// Stands on a find box while its filter is applied, when the next click removes the filter instead
// of applying one.
constexpr int kImageClear = 55;
// The monitor icon of status panel 2.
constexpr int kImageMonitor = 51;
// The ribbon's hide button: collapse while the ribbon shows, expand while
// it is hidden.
constexpr int kImageCollapse = 49;
constexpr int kImageExpand = 53;

void showInformation(const QString &Text)
{
    DialogService::instance().ShowMsgDialog(QString(), Text, ebOk, itInformation);
}

// The controls of a tool bar that take an enabled state (labels and the
// closing group's own panel and button are left alone).
QList<QWidget *> toolbarControls(QWidget *Toolbar)
{
    QList<QWidget *> controls;
    // findChildren goes down through all levels, so controls nested in inner panels are listed
    // too. The isWindow test leaves out children that are windows of their own, such as pop-up
    // menus.
    for (QWidget *child : Toolbar->findChildren<QWidget *>()) {
        if (!qobject_cast<QLabel *>(child) && !child->isWindow() &&
            !child->property(TRibbonGroups::kGroupPart).toBool())
            controls << child;
    }
    return controls;
}

} // namespace

// The hooks (Clock, OptionsDialog, SaveProjectRecord and the option saver's two functions) are set
// before FormCreate connects the commands that use them. The ribbon groups come last, when
// FormCreate has put the caption area in the corner and filled the pages they have to measure.
TfCompare::TfCompare(ShellCore &Core, ComparisonRoad &Road, QWidget *Parent)
    : QMainWindow(Parent), ui(new Ui::TfCompare), m_core(Core), m_road(Road)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("fCompare"));
    m_clock.start();
    // ShowStatusText and StatusTick both read the time through this one function, so the moments
    // they compare lie on the same scale.
    Clock = [this] { return m_clock.elapsed(); };
    HelpFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/help");
    // A true result means that the changes are to be kept: bOptionsClick and bProjOptionClick
    // write the options only then.
    OptionsDialog = [this](IOptions *Options, bool Global) {
        return ShowOptions(this, Options, m_core.Events.get(), Global);
    };
    // The cast leaves out projects that are not records of the project list, and without a project
    // manager there is nowhere to save. Both cases end quietly with nothing written.
    SaveProjectRecord = [this](ProjectHandle &Project) {
        auto *record = dynamic_cast<projects::TTamzoProject *>(&Project);
        if (TMainProjectManagerForm *manager = ProjectManager(); manager && record)
            manager->SaveActualCurrentProject(record);
    };
    m_optionSaver.Save = [this] {
        SaveToGlobalOptions(m_core.Options.get());
        SaveToProjectOptions();
    };
    // The queued connection makes Run wait for the event loop, so a save asked for in the middle
    // of a click runs after that handler has returned. Qt drops the call if the window is
    // destroyed first.
    m_optionSaver.Post = [this](std::function<void()> Run) {
        QMetaObject::invokeMethod(this, std::move(Run), Qt::QueuedConnection);
    };
    FormCreate();
    // A narrow window closes ribbon groups rather than cutting captions.
    m_ribbonGroups = new TRibbonGroups(
        ui->pager, {QStringLiteral("mPFind"), QStringLiteral("mFind"), QStringLiteral("mDFind")});
}

TfCompare::~TfCompare()
{
    // Hidden while still whole, so the placement is stored by this window;
    // nothing calls back into it once its parts go.
    if (isVisible())
        hide();
    // The storage object was made with this window as its owner and is still there after this
    // body, so its callbacks must not lead back into a half-destroyed window. They are cut after
    // the hide above, whose placement save still needs them.
    if (m_storage) {
        m_storage->OnSavePlacement = nullptr;
        m_storage->OnRestorePlacement = nullptr;
    }
    FormDestroy();
    // Frees the struct of pointers alone. The widgets are children of the window and are deleted
    // by the base class after this body, so FormDestroy has to come first while ui can still be
    // read.
    delete ui;
}

// ---- Creation ------------------------------------------------------------------------------

void TfCompare::FormCreate()
{
    // The core and the comparison run call back through these two pointers. FormDestroy clears
    // each one if it still points to this window.
    m_core.Windows = this;
    m_road.View = this;
    m_appTitle = QGuiApplication::applicationDisplayName();

    // Every window of the program fits the screen it opens on.
    KeepWindowsOnScreen();
    // Path, key, options and both callbacks are set before Loaded is called, so that whatever it
    // starts finds them in place.
    m_storage = new TComponentSizeStorage(this);
    m_storage->SetAppStoragePath(kScreensPath);
    m_storage->SetFormStorageKey(QStringLiteral("fCompare"));
    // The splitters' positions are kept with the placement (a drag saves
    // it at once); the close leaves them out again.
    m_storage->SetOptions(m_storage->Options() | fpSplitters);
    m_storage->OnRestorePlacement = [this](QObject *) { RestorePlace(); };
    m_storage->OnSavePlacement = [this](QObject *) { SavePlace(); };
    m_storage->Loaded();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_core.liPPI = int(screen->logicalDotsPerInchX());
    // 96 dots per inch is the usual logical density. At 120, for example, the mode is on and
    // FormShow widens the listed buttons. Without a primary screen liPPI keeps the value it had.
    m_core.LargeFontsMode = m_core.liPPI != 96;

    // These flags must start clear, because several methods return at once when theirs is set:
    // FormShow on HasDoneFormShow, FormResize on ImResizing, LockWindow on LockingWindow and
    // SetFindToolbarWidth on ResizeInError.
    m_core.HasDoneFormShow = m_core.ImResizing = m_core.LockingWindow = m_core.ResizeInError = false;
    m_core.AlertUserSaveFormat = m_core.FindFilterActive = m_core.StopUpdateCheck = false;
    m_core.ZoomActive = false;
    m_road.MakeWarnVisible = false;
    m_core.LastTablePage = 0;
    m_core.ItsVista = true;

    // The status bar's four panels.
    const int widths[] = {130, 0, 24, 220};
    // The names sbPanel0 to sbPanel3 are how StatusPanel finds the labels later. A width of 0 sets
    // no minimum: panel 1 takes the spare room through its stretch of 1 instead. The event filter
    // is what makes panels 2 and 3 react to a mouse press.
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("sbPanel%1").arg(i));
        if (widths[i])
            panel->setMinimumWidth(widths[i]);
        panel->installEventFilter(this);
        ui->sb->addWidget(panel, i == 1 ? 1 : 0);
    }
    // ShowFilterText writes bold markup into this panel, which would show as raw tags in a plain
    // label.
    StatusPanel(0)->setTextFormat(Qt::RichText);

    // The caption area stands in the ribbon's corner.
    ui->pager->setCornerWidget(ui->pCaption, Qt::TopRightCorner);
    // Both stay out of sight until SetIncorrectNamesVisible and ShowWebUpdate bring them up.
    ui->bIncorrect->hide();
    ui->bWebUpdate->hide();
    // "Hide Toolbar" shows its caption beside the picture of what a click does.
    ui->bHide->setIcon(QIcon(ImgMgr()->PNGList16()->Picture(kImageCollapse)));
    ui->pagerStructure->setCurrentIndex(0);
    ui->pagerData->setCurrentIndex(0);

    // With both bases hidden the results area is hidden as well, which is the state
    // UpdateResultsArea keeps. ShowPanels and ShowDataPanels open it again.
    ui->pStructureBase->hide();
    ui->pDataBase->hide();
    ui->pResults->hide();

    // Runs before the other builders because it makes m_pop. SetButtons and the structure find box
    // read that menu's items without testing for null, so none of them may run earlier.
    BuildMenus();
    BuildRibbonCommands();
    BuildResultMenus();
    BuildFindBoxes();
    ConnectCommands();
    BuildFrameCommands();
    // These callbacks capture the window, so FormDestroy sets them back to null before the window
    // goes.
    m_core.EventsLink->OnCloseSplash = [this] { IEventsLinkCloseSplash(); };
    m_core.EventsLink->OnUpdateStructureComparisonTabs = [this](const QString &Tabs) {
        UpdStructureComparisonTabs(Tabs);
    };
    // The grids are tested here because aRefreshExecute looks at them only on its structure
    // branch. On the data page it goes straight to DataRefresh, and an event that arrives with no
    // structure shown must not start that.
    m_core.EventsLink->OnRefreshStructureComparison = [this] {
        try {
            if (m_results->IsCompareGridVisible() || m_results->IsStructureGridVisible())
                aRefreshExecute();
        } catch (...) {
            report(QStringLiteral("EL Refresh"));
        }
    };
}

// Makes the drop-down menus that do not depend on the filter panel; BuildFilterMenus adds the
// others once the panel exists. Items get object names because they are looked up by name later,
// as mFilter is in SetButtons.
void TfCompare::BuildMenus()
{
    // Hangs a new menu on a button and returns it. MenuButtonPopup splits the button: the arrow
    // opens the menu, while the face keeps the click connected in ConnectCommands.
    const auto menu = [this](QToolButton *Button, const char *Name, const QStringList &Items) {
        auto *m = new QMenu(this);
        m->setObjectName(QLatin1String(Name));
        for (const QString &item : Items)
            m->addAction(item);
        Button->setMenu(m);
        Button->setPopupMode(QToolButton::MenuButtonPopup);
        return m;
    };
    // Names and handlers are matched to the menu's items by position, so the list must have the
    // same order as the captions and no more entries than the menu has items. For the New button,
    // entry 0 goes to "Add New Project" and entry 1 to "Load New Project from File...".
    const auto bind = [this](QMenu *Menu, std::initializer_list<std::pair<const char *, void (TfCompare::*)()>> Items) {
        int i = 0;
        for (const auto &[name, run] : Items) {
            QAction *action = Menu->actions().at(i++);
            action->setObjectName(QLatin1String(name));
            connect(action, &QAction::triggered, this, run);
        }
    };
    bind(menu(ui->bNewProject, "mNew", {QStringLiteral("Add New Project"), QStringLiteral("Load New Project from File...")}),
         {{"NewProject1", &TfCompare::bNewProjectClick},
          {"LoadNewProjectfromFile1", &TfCompare::LoadNewProjectfromFileClick}});
    bind(menu(ui->bDeleteProject, "mDeleteOptions",
              {QStringLiteral("Delete Selected Project"), QStringLiteral("Delete All Checked Projects")}),
         {{"mDeleteSelectedProject", &TfCompare::mDeleteSelectedProjectClick},
          {"mDeleteAllCheckedProjects", &TfCompare::mDeleteAllCheckedProjectsClick}});
    QMenu *view = menu(ui->bView, "mView", {});
    // Each tuple gives one submenu. The first makes "Left" with the name mLeftViewData and the
    // items mLeftSelectAll and mLeftSelectTop.
    for (const auto &[name, caption, all, top] :
         {std::tuple{"mLeftViewData", "Left", "mLeftSelectAll", "mLeftSelectTop"},
          std::tuple{"mRightViewData", "Right", "mRightSelectAll", "mRightSelectTop"}}) {
        QMenu *side = view->addMenu(QLatin1String(caption));
        side->menuAction()->setObjectName(QLatin1String(name));
        side->addAction(QStringLiteral("Return &All Rows"))->setObjectName(QLatin1String(all));
        side->addAction(QStringLiteral("Return &Top..."))->setObjectName(QLatin1String(top));
    }

    // The structure find box's menu: filter or search.
    auto *pop = new QMenu(this);
    pop->setObjectName(QStringLiteral("Pop"));
    QAction *filter = pop->addAction(QStringLiteral("Filter"));
    filter->setObjectName(QStringLiteral("mFilter"));
    QAction *search = pop->addAction(QStringLiteral("Search"));
    search->setObjectName(QStringLiteral("mSearch"));
    // An action group is exclusive by default, so choosing Filter takes the mark off Search and
    // the other way round. The case item stays outside the group, as it can go with either mode.
    auto *modes = new QActionGroup(pop);
    for (QAction *mode : {filter, search}) {
        mode->setCheckable(true);
        modes->addAction(mode);
    }
    filter->setChecked(true);
    QAction *caseSensitive = pop->addAction(QStringLiteral("Case sensitive"));
    caseSensitive->setObjectName(QStringLiteral("mCaseSensitive"));
    caseSensitive->setCheckable(true);
    // triggered comes from a user's choice and not from setChecked, so setFindMode can set the
    // marks itself without calling its way back here.
    connect(filter, &QAction::triggered, this, [this] { mFilterClick(); });
    connect(search, &QAction::triggered, this, [this] { mSearchClick(); });
    connect(caseSensitive, &QAction::triggered, this, [this] { mCaseSensitiveClick(); });
    m_pop = pop;
}

// Builds the two filter menus from the actions of the filter panel, and does nothing while there
// is no panel. ShowStartUpPM calls it right after the panel is made. The old menus are deleted
// first, so a second call replaces them instead of adding to them.
void TfCompare::BuildFilterMenus()
{
    using filters::FilterMode;
    filters::TfFilterMgr *panel = filters::fFilterMgr;
    if (!panel)
        return;
    // Gives both menus the same head: Show All, Hide All and a separator, each with the handler
    // and object name of its menu.
    const auto showHide = [this](QMenu *Menu, const char *ShowName, const char *HideName,
                                 std::function<void()> Show, std::function<void()> Hide) {
        QAction *show = Menu->addAction(QStringLiteral("Show All"));
        show->setObjectName(QLatin1String(ShowName));
        connect(show, &QAction::triggered, this, std::move(Show));
        QAction *hide = Menu->addAction(QStringLiteral("Hide All"));
        hide->setObjectName(QLatin1String(HideName));
        connect(hide, &QAction::triggered, this, std::move(Hide));
        Menu->addSeparator();
    };

    // The object filters: every kind of the panel's main list.
    delete ui->bFilters->menu();
    auto *kinds = new QMenu(this);
    kinds->setObjectName(QStringLiteral("mFilters"));
    showHide(
        kinds, "mSelectAll", "mSelectNone", [this] { mSelectAllClick(); }, [this] { mSelectNoneClick(); });
    // A record without an action is skipped, so an item's place in the menu need not equal its
    // record index. The actions remain the panel's own: adding them to a menu does not pass
    // ownership, and deleting the menu leaves them alone.
    for (int i = 0; i < int(panel->Toggles().records(FilterMode::fmMain).size()); ++i)
        if (QAction *action = panel->RecordAction(FilterMode::fmMain, i))
            kinds->addAction(action);
    ui->bFilters->setMenu(kinds);
    ui->bFilters->setPopupMode(QToolButton::MenuButtonPopup);

    // The comparison filters: the four status toggles.
    delete ui->bFilterComp->menu();
    auto *statuses = new QMenu(this);
    statuses->setObjectName(QStringLiteral("mComparisonFilters"));
    showHide(
        statuses, "mComparisonFiltersSelectAll", "mComparisonFiltersSelectNone",
        [this] { mComparisonFiltersSelectAllClick(); }, [this] { mComparisonFiltersSelectNoneClick(); });
    const std::pair<QAction *, const char *> items[] = {{panel->afIdentical(), "mIdentical"},
                                                        {panel->afMissing(), "mMissing"},
                                                        {panel->afAdditional(), "mAdditional"},
                                                        {panel->afDifferent(), "mDifferent"}};
    // These items are separate actions that mirror the panel's. A panel without one of the four
    // actions yields a menu without that item.
    for (const auto &[action, name] : items) {
        if (!action)
            continue;
        QAction *item = statuses->addAction(action->text());
        item->setObjectName(QLatin1String(name));
        item->setCheckable(true);
        // A checked item hides its status, as the panel's action does.
        item->setChecked(action->isChecked());
        // The two links keep both marks equal without a loop. A click checks the item, then
        // triggers the panel's action, which checks itself and reports toggled(true); the item
        // already has that value, so setChecked changes nothing and the exchange ends.
        connect(action, &QAction::toggled, item, &QAction::setChecked);
        connect(item, &QAction::triggered, action, [action] { action->trigger(); });
    }
    ui->bFilterComp->setMenu(statuses);
    ui->bFilterComp->setPopupMode(QToolButton::InstantPopup);
}

// Prepares the three find boxes: the ribbon's project list box, structure box and data box. The
// table holds what differs between them; the structure box gets its long hint and its left button
// separately below.
void TfCompare::BuildFindBoxes()
{
    TPngImageList *images = ImgMgr()->PNGList16();
    struct Box
    {
        TTImgEdit *Edit;
        const char *Hint;
        const char *TextHint;
    } boxes[] = {
        {ui->ePFind, "Search or Filter display, use RegEx expression or just enter plain text to filter.",
         "Filter Text"},
        {ui->eFind, nullptr, "Filter"},
        {ui->eDFind, "Search for an object in the results list", "Search for object"},
    };
    // The event filter installed at the end of each round is what lets a double click empty the
    // box.
    for (const Box &box : boxes) {
        box.Edit->SetImages(images);
        box.Edit->RightButton()->SetImageIndex(kImageSearch);
        box.Edit->RightButton()->SetVisible(true);
        box.Edit->SetTextHint(QLatin1String(box.TextHint));
        if (box.Hint)
            box.Edit->setToolTip(QLatin1String(box.Hint));
        box.Edit->installEventFilter(this);
    }
    // The table has no hint for this box because its text is the longer string kept at the top.
    ui->eFind->setToolTip(kFindHint);
    ui->eFind->LeftButton()->SetVisible(true);
    ui->eFind->LeftButton()->SetImageIndex(kImageSearch);
    ui->cbIgnoreOwner->setToolTip(QStringLiteral("Ignore the owner name during filter"));
    ui->cbDeepSearch->setToolTip(QStringLiteral("When checked include the object's schema in the filter process"));
    ui->cbDIgnoreOwner->setToolTip(QStringLiteral("Ignore the owner text during search"));

    ui->ePFind->OnRightButtonClick = [this](QObject *Sender) { ePFindRightButtonClick(Sender); };
    ui->eFind->OnRightButtonClick = [this](QObject *Sender) { eFindRightButtonClick(Sender); };
    ui->eDFind->OnRightButtonClick = [this](QObject *Sender) { eDFindRightButtonClick(Sender); };
    // The tip is taken down first, as the menu opens over the same box, 16 pixels below its top
    // edge.
    ui->eFind->OnLeftButtonClick = [this](QObject *) {
        try {
            QToolTip::hideText();
            m_pop->popup(ui->eFind->mapToGlobal(QPoint(0, 16)));
        } catch (...) {
            report(QStringLiteral("Find Left"));
        }
    };
    // Enter in a box is its right button (the box's own key handling):
    // it applies the box's filter or search, or removes an applied filter;
    // in the structure box an applied filter is removed and applied again.
    // Any edit of an applied filter's text removes the filter.
    ui->eFind->OnEnter = [this](QObject *Sender) {
        // The right button's handler stops after removing a filter when the box is active.
        // Clearing first lets the call below go on and apply the text as it stands now.
        if (ui->eFind->Active())
            eFindClear();
        eFindRightButtonClick(Sender);
    };
    // textChanged also fires when code changes the text. The double click that empties a box
    // therefore removes its filter by this route, with no call of its own.
    connect(ui->ePFind, &QLineEdit::textChanged, this, [this] {
        if (ui->ePFind->Active())
            ePFindClear();
    });
    connect(ui->eFind, &QLineEdit::textChanged, this, [this] {
        if (ui->eFind->Active())
            eFindClear();
    });
}

// Joins the ribbon's buttons, tabs, keys and the data splitter to their handlers. The lambdas drop
// the signals' arguments, since the handlers read what they need from the controls.
void TfCompare::ConnectCommands()
{
    // Another page leaves different room for the structure find box, so its width is worked out
    // again once the change is done.
    connect(ui->pager, &QTabWidget::currentChanged, this, [this] { PostFindWidth(); });
    connect(ui->bSelectAll, &QToolButton::clicked, this, [this] { bSelectAllClick(); });
    connect(ui->bSelectNone, &QToolButton::clicked, this, [this] { bSelectNoneClick(); });
    connect(ui->pagerStructure, &QTabWidget::currentChanged, this, [this] { pagerStructureChange(); });
    connect(ui->bZoom, &QToolButton::clicked, this, [this] { bZoomClick(); });
    connect(ui->bHide, &QToolButton::clicked, this, [this] { bHideClick(); });
    connect(ui->bCompare, &QToolButton::clicked, this, [this] { aCompareExecute(); });
    connect(ui->bRefresh, &QToolButton::clicked, this, [this] { aRefreshExecute(); });
    connect(ui->bStructureRefresh, &QToolButton::clicked, this, [this] { aRefreshExecute(); });
    connect(ui->bOptions, &QToolButton::clicked, this, [this] { bOptionsClick(); });
    connect(ui->bProjOption, &QToolButton::clicked, this, [this] { bProjOptionClick(); });
    connect(ui->bNewProject, &QToolButton::clicked, this, [this] { bNewProjectClick(); });
    connect(ui->bDuplicateProject, &QToolButton::clicked, this, [this] { bDuplicateProjectClick(); });
    connect(ui->bDeleteProject, &QToolButton::clicked, this, [this] { bDeleteProjectClick(); });
    // The window takes these keys before its controls.
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_F3)}) {
        auto *shortcut = new QShortcut(key, this);
        // key[0] is the first and here the sole combination of the sequence. Ctrl+F comes apart
        // into Key_F and ControlModifier, the form in which FormKeyDown compares them.
        connect(shortcut, &QShortcut::activated, this, [this, key] {
            FormKeyDown(key[0].key(), key[0].keyboardModifiers());
        });
    }
    // A position counts only while the detail pane is shown. LastDataSplit is set before the save,
    // because SavePlace copies it into the bar's remembered position, which is what the store
    // writes.
    connect(ui->sData, &QSplitter::splitterMoved, this, [this] {
        if (!ui->pDataDetails->isHidden()) {
            m_core.LastDataSplit = DataBar()->y();
            m_storage->SaveFormPlacement();
        }
    });
}

// ---- Options and project commands ----------------------------------------------------------

void TfCompare::bOptionsClick()
{
    ShowHourglass();
    try {
        // The dialog works on a fresh object loaded from the stored options. When it returns false
        // that object is dropped with its edits and the store keeps its old values.
        const com::ComPtr<IOptions> options = CoOptions::Create<IOptions>();
        options->Initialise(m_core.Events.get());
        options->LoadOptions(ShellCore::OptionsKey, QString());
        if (OptionsDialog(options.get(), true))
            options->SaveOptions(ShellCore::OptionsKey);
    } catch (...) {
        report(QStringLiteral("Options click"));
    }
    // Stands after the catch, so the hourglass goes away on the failing path as well.
    RestoreCursor();
}

// Unlike bOptionsClick, this hands the dialog the open project's own options object.
// WriteProjectOptions is what carries accepted changes on; with no project open the click does
// nothing.
void TfCompare::bProjOptionClick()
{
    try {
        if (!m_core.Project)
            return;
        IOptions *options = m_core.Project->Options();
        if (OptionsDialog(options, false))
            m_core.WriteProjectOptions(options);
    } catch (...) {
        report(QStringLiteral("Project Options from Structure"));
    }
}

// The common frame of the project buttons: it finds the manager, runs the command on it and turns
// an exception into a report that carries Place. Without a manager the command is dropped
// silently.
void TfCompare::ProjectCommand(const char *Place, const std::function<void(TMainProjectManagerForm &)> &Run)
{
    try {
        if (TMainProjectManagerForm *manager = ProjectManager())
            Run(*manager);
    } catch (...) {
        report(QLatin1String(Place));
    }
}

void TfCompare::bNewProjectClick()
{
    ProjectCommand("MC New Proj", [](TMainProjectManagerForm &Manager) { Manager.AddProject(false, false); });
}

void TfCompare::bDuplicateProjectClick()
{
    ProjectCommand("MC Dup Proj", [](TMainProjectManagerForm &Manager) { Manager.DuplicateCurrentProject(); });
}

void TfCompare::bDeleteProjectClick()
{
    ProjectCommand("MC Del Proj", [](TMainProjectManagerForm &Manager) { Manager.DeleteCurrentProject(); });
}

// Does the same as the button's own click; the different place text tells in an error report which
// of the two was used.
void TfCompare::mDeleteSelectedProjectClick()
{
    ProjectCommand("MC Del C Proj", [](TMainProjectManagerForm &Manager) { Manager.DeleteCurrentProject(); });
}

void TfCompare::mDeleteAllCheckedProjectsClick()
{
    ProjectCommand("MC Del All Proj",
                   [](TMainProjectManagerForm &Manager) { Manager.DeleteAllMarkedProjects(false); });
}

void TfCompare::LoadNewProjectfromFileClick()
{
    ProjectCommand("MC Load New Proj", [](TMainProjectManagerForm &Manager) { Manager.FindProject(false); });
}

// ---- Main actions ----------------------------------------------------------------------------

void TfCompare::aCompareExecute()
{
    // The button's caption serves as the state. SetCompareButton stores what the project manager
    // sends, and a caption that contains "Required" or "Both" stops the run here. A change to
    // those captions has to be matched by this test.
    try {
        const QString caption = ui->bCompare->text();
        if (caption.contains(QLatin1String("Required")) || caption.contains(QLatin1String("Both")))
            return;
        if (TMainProjectManagerForm *manager = ProjectManager())
            manager->RunCurrentProject();
    } catch (...) {
        m_core.StoreError(QStringLiteral("Project Error##The project manager cannot be accessed at this time and this "
                                         "error may indicate an installation problem. Try check for updates or "
                                         "reinstalling SQL Tamzo|") +
                              com::currentExceptionMessage(),
                          -15);
    }
}

// Refreshes what the current ribbon page shows. Page 2 is the data page and goes to the
// DataRefresh hook if one is set; the other pages rerun the structure work, provided that one of
// the two structure grids is visible. Without a project nothing happens.
void TfCompare::aRefreshExecute()
{
    try {
        if (!m_core.Project)
            return;
        if (ui->pager->currentIndex() == 2) {
            if (DataRefresh)
                DataRefresh();
            return;
        }
        if (!m_results->IsCompareGridVisible() && !m_results->IsStructureGridVisible())
            return;
        RerunStructure();
    } catch (...) {
        report(QStringLiteral("Refresh Exec"), -200);
    }
}

// Closes the data side alone and leaves the structure results standing; CloseActive closes both.
// The results go before their panels are hidden and button set 2 is switched off.
void TfCompare::CloseActiveData()
{
    try {
        m_results->CloseDataSummary(m_core.Events.get());
        HideDataPanels(false);
        SetButtons(false, 2);
    } catch (...) {
        report(QStringLiteral("Close Active"), -200);
    }
}

// Needs a finished schema comparison, both loaded sides and results on show. If one of them is
// absent the call is dropped, as there would be nothing to draw anew.
void TfCompare::ResetDisplay()
{
    if (!m_road.SchemaCompare || !m_road.LoadA || !m_road.LoadB || !m_results->StructureResultsExist())
        return;
    m_road.ResetDisplay();
}

// ---- Frame ---------------------------------------------------------------------------------

void TfCompare::FormShow()
{
    try {
        // A splash the events object shrank is hidden: it closes too.
        if (m_splash) {
            m_splash->close();
            m_splash = nullptr;
        }
        // Below here the work is done for the first successful show. The flag is set at the very
        // end, so if a step throws, the next show tries again; the m_widened test then keeps the
        // buttons from growing twice.
        if (m_core.HasDoneFormShow)
            return;
        // Widened once: every later show would add the same pixels again.
        if (m_core.LargeFontsMode && !m_widened)
            WidenForLargeFonts();
        if (TMainProjectManagerForm *manager = ProjectManager()) {
            manager->show();
            raise();
            IOptions *global = m_core.GlobalOptions.get();
            manager->SetStartUpColSizes(global && global->GeneralOptions()->MonitorOvr() != com::WordFalse);
            manager->FillwithProjects();
            // ShowStartUpPM sets this mark when it had to choose another folder for the project
            // list. The message waits until now so that it appears over a visible window.
            if (global && global->GetColumnBoolValue(QStringLiteral("projlocationchanged")) != com::WordFalse) {
                WarningBeep();
                const QString location = global->GetColumnValue(QStringLiteral("projectlistlocation"));
                DialogService::instance().ShowMsgDialog(
                    QStringLiteral("Changed Project List Location"),
                    QStringLiteral("Your projects list xml file could not be located, the folder location has been "
                                   "automatically changed to <br><br>") +
                        location +
                        QStringLiteral("<br><br>and a new projects list created.  To recover old projects close SQL "
                                       "Tamzo and then copy all files from the old folder location into the new "
                                       "location or to load an existing project choose the drop down item Load New "
                                       "Project from file from New Projects."),
                    ebOk, itWarning);
            }
            // A list with exactly one row opens that row for editing at once.
            if (manager->Rows().Count() == 1)
                manager->mEditProjectClick();
        }
        // The program was started with a project file, so the structure page is brought up instead
        // of the project page.
        if (m_road.ItsDblClick)
            ui->pager->setCurrentIndex(1);
        // Set last on purpose: an exception above leaves it false.
        m_core.HasDoneFormShow = true;
    } catch (...) {
        report(QStringLiteral("Form Show"));
    }
}

// Gives the named controls a minimum width of their size hint plus the listed pixels. A control
// with a hint of 60 and an entry of 10 gets at least 70. m_widened adds up the extra pixels, and
// its being above zero tells FormShow that this has been done.
void TfCompare::WidenForLargeFonts()
{
    static const struct
    {
        const char *Name;
        int Width;
    } widening[] = {
        {"atbDataAction", 20}, {"bDataScript", 10}, {"bDataRefresh", 10}, {"bDataDirection", 10},
        {"bDataExport", 10}, {"atbStruc", 20}, {"atbLegacy", 30}, {"bStructureReport", 10},
        {"bStructureLegacyReport", 10}, {"bStructureComparisonReport", 10},
        {"bStructureComparisonLegacyReport", 10}, {"atbDataRep", 10}, {"bRowComparisonReport", 10},
        {"bRowComparisonLegacyReport", 10}, {"atbCombined", 10}, {"bCombinedComparisonReport", 10},
        {"atbTools", 30}, {"bFixNames", 10}, {"bQualifyNames", 10}, {"bUpdateStarViews", 10},
    };
    // The tool bars' layouts move the controls after a widened one along.
    for (const auto &entry : widening) {
        // A name with no control behind it is passed over here, whereas ApplySet throws for one.
        if (QWidget *control = Control(QLatin1String(entry.Name))) {
            control->setMinimumWidth(control->sizeHint().width() + entry.Width);
            m_widened += entry.Width;
        }
    }
    for (QTabWidget *pager : {ui->pagerStructure, ui->pagerData})
        pager->setStyleSheet(QStringLiteral("QTabBar::tab { margin-left: 1px; padding-right: 10px; }"));
}

// Handles the window's own keys and returns true when the key was one of them. An exception counts
// as not handled and is not reported.
bool TfCompare::FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers)
{
    try {
        const int page = ui->pager->currentIndex();
        if (Key == Qt::Key_F && Modifiers == Qt::ControlModifier) {
            // The pages 0, 1 and 2 are projects, structure and data, each with its own find box.
            // Another page gives null: Ctrl+F then moves no focus but is still taken as handled.
            QWidget *box = page == 0 ? ui->ePFind : page == 1 ? ui->eFind : page == 2 ? ui->eDFind : nullptr;
            if (box && box->isEnabled())
                box->setFocus();
            return true;
        }
        // F3 does what the structure box's right button does. In filter mode it applies or removes
        // the filter; in search mode it runs the search with the box's text.
        if (Key == Qt::Key_F3 && Modifiers == Qt::NoModifier && page == 1) {
            eFindRightButtonClick(ui->eFind);
            return true;
        }
    } catch (...) {
    }
    return false;
}

// Fits the window to its screen after a size change and shares out the status bar. setGeometry
// below causes a further resize event, and the ImResizing flag makes that nested call return at
// once instead of recursing.
void TfCompare::FormResize()
{
    if (m_core.ImResizing)
        return;
    m_core.ImResizing = true;
    try {
        if (m_core.GlobalOptions)
            m_core.GlobalOptions->GeneralOptions()->SetMonitorOvr(com::WordTrue);
        if (const QScreen *monitor = screen()) {
            const QRect frame = geometry();
            // The frame is set only if the calculated one differs, so a window that already fits
            // is left untouched.
            const QRect placed = ResizedPlacement(frame, monitor->availableGeometry());
            if (placed != frame) {
                setGeometry(placed);
                if (frame.width() < 50)
                    if (TMainProjectManagerForm *manager = ProjectManager())
                        manager->SetStartUpColSizes(false);
            }
        }
        const StatusPanelWidths widths = StatusPanelWidthsFor(ui->sb->width());
        StatusPanel(0)->setMaximumWidth(widths.Filter);
        // The minimum may not lie above the new maximum. With a minimum of 130 and a filter width
        // of 100 it drops to 100. std::min can lower it but not raise it, so a wider window later
        // lifts the maximum alone.
        StatusPanel(0)->setMinimumWidth(std::min(StatusPanel(0)->minimumWidth(), widths.Filter));
        StatusPanel(1)->setMaximumWidth(widths.Message);
        // Posted instead of called, because SetFindToolbarWidth returns without doing anything
        // while ImResizing is set. By the time the queued call runs, the flag has been cleared
        // below.
        PostFindWidth();
    } catch (...) {
        report(QStringLiteral("Form Resize"));
    }
    // Outside the try, so that a failure cannot leave the flag set and block later resizes.
    m_core.ImResizing = false;
}

// Folds the ribbon down to its row of tabs, or opens it again. The picture and the tip are chosen
// after the state has been flipped, so they describe what the next click will do.
void TfCompare::bHideClick()
{
    m_ribbonExpanded = !m_ribbonExpanded;
    const int image = m_ribbonExpanded ? kImageCollapse : kImageExpand;
    const QString title = m_ribbonExpanded ? QStringLiteral("Hide the Toolbar") : QStringLiteral("Display Toolbar");
    const QString note = m_ribbonExpanded ? QStringLiteral("Hide the toolbar and icons")
                                          : QStringLiteral("Display the toolbar and icons");
    // QWIDGETSIZE_MAX is Qt's value for no limit. Folded, the pager may be as high as its tab bar,
    // and hiding the page below takes away the contents that would be cut off.
    ui->pager->setMaximumHeight(m_ribbonExpanded ? QWIDGETSIZE_MAX : ui->pager->tabBar()->sizeHint().height());
    if (QWidget *page = ui->pager->currentWidget())
        page->setVisible(m_ribbonExpanded);
    ui->bHide->setIcon(QIcon(ImgMgr()->PNGList16()->Picture(image)));
    ui->bHide->setToolTip(QStringLiteral("<b>") + title + QStringLiteral("</b><br>") + note);
}

// ---- Detail tabs and the zoom window ------------------------------------------------------

void TfCompare::UpdStructureComparisonTabs(const QString &Tabs)
{
    // Kept before anything can fail, because bZoomClick passes the same string to the zoom window
    // when it opens.
    m_structureTabs = Tabs;
    try {
        // While the zoom window is active the detail pages live there, so the tabs of that window
        // are updated and those of this one are left as they are.
        if (m_core.ZoomActive && m_zoom) {
            m_zoom->UpdStructureComparisonTabs(this, Tabs);
        } else {
            LockWindow();
            const QIcon marker(ImgMgr()->PNGList16()->Picture(kDetailTabMarkerImage));
            ApplyDetailTabs(ui->pagerStructure, Tabs, m_core.LastTablePage, {&marker, true},
                            [this] { pagerStructureChange(); });
        }
    } catch (...) {
        report(QStringLiteral("Upd Struct Tabs"));
    }
    // Stands outside the try so that painting comes back even if building the tabs failed.
    // processEvents then lets the new tabs appear before the caller goes on.
    UnlockWindow();
    QCoreApplication::processEvents();
}

// Asks the result views to draw the chosen detail page into its host. It returns early while the
// core has no events object.
void TfCompare::pagerStructureChange()
{
    if (!m_core.Events)
        return;
    try {
        const int index = ui->pagerStructure->currentIndex();
        // The hosts are numbered from 1 and the tabs from 0, so tab 0 looks for pPageBase1. A page
        // without such a child passes null on.
        if (QWidget *page = ui->pagerStructure->widget(index))
            m_results->DisplayPage(index, page->findChild<QWidget *>(QStringLiteral("pPageBase%1").arg(index + 1)));
    } catch (...) {
        report(QStringLiteral("Page Struct Change"));
    }
}

// Opens the detail pages in the zoom window, which is made on first use and kept for later clicks.
void TfCompare::bZoomClick()
{
    try {
        if (!m_zoom)
            m_zoom = new TfZoom(this);
        // currentIndex is -1 when the tab widget has no page; page 0 is used then.
        const int index = std::max(0, ui->pagerStructure->currentIndex());
        m_zoom->ShowTabs(m_structureTabs, index);
        // This text has a second use: the event filter brings the zoom window forward on a press
        // only if panel 3 is not empty.
        StatusPanel(3)->setText(QStringLiteral("  Zoom Active"));
        m_zoom->show();
        m_zoom->raise();
        m_zoom->activateWindow();
        // Set once the window is up. From here on UpdStructureComparisonTabs sends the tabs to the
        // zoom window, and DisplayPage below moves the current page into it.
        m_core.ZoomActive = true;
        m_results->DisplayPage(index, m_zoom->PageBase(index));
        if (m_results->StructureResultsExist())
            m_results->RefocusDetail();
    } catch (...) {
        report(QStringLiteral("Zoom"));
    }
}

TfZoom *TfCompare::Zoom() const
{
    return m_zoom;
}

bool TfCompare::ZoomActive() const
{
    return m_core.ZoomActive;
}

void TfCompare::SetZoomActive(bool Active)
{
    m_core.ZoomActive = Active;
}

// Stops painting until UnlockWindow. The calls are not counted: a second lock changes nothing, and
// a single unlock ends them all.
void TfCompare::LockWindow()
{
    if (m_core.LockingWindow)
        return;
    m_core.LockingWindow = true;
    setUpdatesEnabled(false);
}

void TfCompare::UnlockWindow()
{
    setUpdatesEnabled(true);
    m_core.LockingWindow = false;
}

// ---- Seams ---------------------------------------------------------------------------------

void TfCompare::SetResultViews(ResultViews *Views)
{
    // Null is replaced by the stand-by object m_noResults, so the methods here can call through
    // m_results without testing it.
    m_results = Views ? Views : &m_noResults;
}

// The values are matched by position: info, main and detail host of the structure side, then the
// same three for the data side. Reordering them would send results into the wrong panels.
ResultHosts TfCompare::Hosts() const
{
    return {ui->pInfo, ui->pStructure, ui->pStructureDetails, ui->pInfoData, ui->pData, ui->pDataDetails};
}

// Gives null until ShowStartUpPM has made the form, so callers have to test the result.
projects::TMainProjectManagerForm *TfCompare::ProjectManager() const
{
    return MainProjectManagerForm.data();
}

QWidget *TfCompare::Control(const QString &Name) const
{
    return findChild<QWidget *>(Name);
}

// Meant to be called inside a catch block, because the text comes from the exception being
// handled. report("Zoom") stores "Error in Zoom: " followed by that message.
void TfCompare::report(const QString &Place, int Code)
{
    m_core.StoreError(QStringLiteral("Error in ") + Place + QStringLiteral(": ") + com::currentExceptionMessage(),
                      Code);
}

// ---- Start-up ------------------------------------------------------------------------------

void TfCompare::InitMainWindow()
{
    // Monitors: with two or more the window starts on the nearest one,
    // centred there when no placement is stored.
    const QList<QScreen *> screens = QGuiApplication::screens();
    // The monitor picture has a second effect: the event filter reacts to a press on panel 2 only
    // when a picture is there, so with one screen the panel stays inert.
    if (screens.size() >= 2) {
        StatusPanel(2)->setPixmap(ImgMgr()->PNGList16()->Picture(kImageMonitor));
        platform::Registry registry;
        // A window with a stored placement must not be moved, as RestorePlace deals with it; the
        // centring is for the first start.
        if (!registry.keyExists(QStringLiteral("\\") + kScreensPath + QStringLiteral("\\fCompare"))) {
            if (QScreen *nearest = screen())
                setGeometry(CentredIn(geometry(), nearest->availableGeometry()));
        }
    }

    // Help: the pages shipped with the program, opened by topic.
    if (!m_core.CommandLine) {
        // One check decides the button, the panel and the handler together. Without the pages an
        // empty handler is installed, so a request for help does not reach ShowHelp.
        const bool help = HelpAvailable();
        ui->bHelp->setEnabled(help);
        ui->pHelp->setVisible(help);
        SetHelpContextHandler(help ? HelpContextHandler([this](int Context) { ShowHelp(Context); })
                                   : HelpContextHandler());
        ShowHelpAvailability(findChild<QToolButton *>(QStringLiteral("pagerHelp")));
        ShowSupportButtons();
    }

    m_core.FirstActivate = true;
    m_road.Busy = false;
    m_road.Update = false;

    // The loading mark is up while the button states change, so that bApplyFilterClick would skip
    // its work if a change led there.
    m_core.loading = true;
    SetButtons(false, 0);
    m_core.loading = false;
}

bool TfCompare::HelpAvailable() const
{
    return QFileInfo(HelpFolder + QStringLiteral("/index.html")).isFile();
}

// Opens the page named after the topic number, or the index if there is no such page. Topic 12
// looks for 12.html in the help folder and falls back to index.html.
void TfCompare::ShowHelp(int Context)
{
    if (!HelpAvailable())
        return;
    QString page = HelpFolder + QStringLiteral("/%1.html").arg(Context);
    if (!QFileInfo(page).isFile())
        page = HelpFolder + QStringLiteral("/index.html");
    DialogService::instance().OpenDocument(QUrl::fromLocalFile(page).toString());
}

void TfCompare::DoSplash()
{
    if (m_core.CommandLine)
        return;
    if (!m_splash)
        m_splash = new TfStartUp();
    m_splash->show();
    // repaint draws at once, while an ordinary update would wait for the event loop, which
    // start-up work may keep busy for a while.
    m_splash->repaint();
}

// Makes the filter panel and the project manager, links the manager's callbacks to this window,
// settles the project folder and loads the list. The step number goes into the error text as PS,
// so a stored error shows how far the start came; keep the numbers distinct when adding a step. A
// project named by the caller is started after that.
void TfCompare::ShowStartUpPM(const QString &ProjectFileName)
{
    int step = 1;
    TMainProjectManagerForm *manager = nullptr;
    try {
        ProcessMessages();
        m_road.ItsDblClick = false;
        step = 101;
        filters::InitialiseFilterMgr(this, m_core.Events.get());
        step = 102;
        // setDefaultAction makes each status button show its panel action, check mark included, so
        // button, panel and menu cannot drift apart.
        if (filters::fFilterMgr) {
            filters::fFilterMgr->OnActExecute = [this](QObject *Sender) { bApplyFilterClick(Sender); };
            ui->bIdentical->setDefaultAction(filters::fFilterMgr->afIdentical());
            ui->bMissing->setDefaultAction(filters::fFilterMgr->afMissing());
            ui->bAdditional->setDefaultAction(filters::fFilterMgr->afAdditional());
            ui->bDifferent->setDefaultAction(filters::fFilterMgr->afDifferent());
            BuildFilterMenus();
        }
        step = 103;
        // The form is shared through a global pointer and made if it is not there yet. All
        // callbacks and options below are set before InitProjects, which may already need them.
        if (!MainProjectManagerForm)
            MainProjectManagerForm = new TMainProjectManagerForm(ui->pProjectBase);
        manager = MainProjectManagerForm.data();
        step = 104;
        manager->LargeFontsMode = m_core.LargeFontsMode;
        manager->liPPI = m_core.liPPI;
        step = 2;
        manager->FEvents = m_core.Events;
        manager->xOptions = m_core.GlobalOptions;
        step = 3;
        manager->xmlCompProject = nullptr;
        // The manager decides on the caption while this window owns the button, and
        // aCompareExecute later reads that caption back.
        manager->OnSetCompareButton = [this](projects::TProjectManager *, const QString &Text, bool Enabled) {
            SetCompareButton(Text, Enabled);
        };
        // A run without a project is ignored; otherwise control passes to the comparison run,
        // which reports back through the RoadView methods of this window.
        manager->OnRun = [this](projects::TProjectManager *, projects::TTamzoProject *Project) {
            if (Project)
                m_road.RunProject(*Project);
        };
        // The options are loaded first and the display filter remembered afterwards. Comparing the
        // option pointers restricts the second step to the current project, since the callback can
        // arrive for other option objects too.
        manager->OnLoadOptions = [this](projects::ProjectEditor *, IOptions *Options, TXMLComponent *Document) {
            m_core.LoadProjectOptions(Options, Document);
            // The editor loads the current project's options.
            if (projects::TTamzoProject *Project = ProjectManager() ? ProjectManager()->CurrentProject() : nullptr;
                Project && Project->Options() == Options)
                RememberLoadedDisplayFilter(*Project, Options, Document);
        };
        manager->OnPopup = [this](projects::TProjectManager *, int LocationID, const QString &Title,
                                  const QString &Msg, int Interval, const QPoint &At) {
            // A message of the New button's commands (a project file that is
            // already listed) is the balloon at that button: the list has no
            // cell for it, and the balloon stays while the file dialog hands
            // the focus back.
            if (LocationID == 4) {
                QString text = Msg;
                text.replace(QLatin1String("\\n"), QLatin1String("\n"));
                PopUpMsg(nullptr, LocationID, Title, text, Interval, At);
                return;
            }
            // The message is plain text (it can name files); its "\\n" marks
            // break the lines.
            QString text = Msg.toHtmlEscaped();
            // The escaping has to come first. In the other order the br tags put in for the breaks
            // would be escaped themselves and shown as text.
            text.replace(QLatin1String("\\n"), QLatin1String("<br>"));
            QToolTip::showText(At, QStringLiteral("<b>") + Title.toHtmlEscaped() + QStringLiteral("</b><br>") + text,
                               this, QRect(), Interval);
        };
        manager->OnCancelPopUp = [this](projects::TProjectManager *) { CancelPopUp(); };
        manager->OnCloseActive = [this](projects::TProjectManager *) { CloseActive(); };
        manager->OnStatus = [this](projects::TProjectManager *, const QString &Text, int Position) {
            ShowStatusText(Text, Position);
        };
        IOptions *global = m_core.GlobalOptions.get();
        // Caught at the end of this same try, so the stored error names step 3. The manager exists
        // by then, but its list has not been loaded.
        if (!global)
            throw std::runtime_error("The global options are missing");
        const QString location = QStringLiteral("projectlistlocation");
        manager->FGeneralProjectPath = AddBackslash(global->GetColumnValue(location));

        step = 4;
        // The choice carries two separate results: Create asks for the folder to be made, Changed
        // says that it differs from the stored one and has to be saved.
        const ProjectFolderChoice choice =
            ChooseProjectFolder(manager->FGeneralProjectPath, global->GetMyDocumentsFolder(), QDir::currentPath());
        if (choice.Create) {
            step = 10;
            if (!QDir().mkpath(choice.Folder))
                throw std::runtime_error("The project folder cannot be made");
        }
        // The new place is saved and then read back through the same column as before, so the
        // manager works with the value the options really hold. The mark set here makes FormShow
        // tell the user about the move.
        if (choice.Changed) {
            step = 20;
            const com::ComPtr<IGeneralOptions> general = global->GeneralOptions();
            general->SetProjLocationChanged(com::WordTrue);
            step = 21;
            general->SetProjectListLocation(choice.Folder);
            global->SaveOptions(ShellCore::OptionsKey);
            manager->FGeneralProjectPath = AddBackslash(global->GetColumnValue(location));
        }
        step = 30;
        m_core.DefaultProjectPath = manager->FGeneralProjectPath;
        step = 31;
        global->SaveOptions(ShellCore::OptionsKey);
        step = 33;
        // Kept in a variable because the text is compared after loading: it is removed if it still
        // stands in the panel, while another message is left alone.
        const QString loading = QStringLiteral("Loading project list from ") + manager->FGeneralProjectPath;
        ShowStatusText(loading, 1);
        step = 34;
        ui->pProjectBase->layout()->addWidget(manager);
        manager->show();
        ui->pProjectBase->raise();
        step = 35;
        manager->InitProjects();
        manager->FillwithProjects();
        // Loaded: the status no longer tells of the loading (a message the
        // list left there stays).
        if (StatusPanel(1)->text() == loading)
            HideStatus();
    } catch (...) {
        m_core.StoreError(QStringLiteral("Error in ShowStartUp PM: PS:") + QString::number(step) +
                              QStringLiteral(", E:") + com::currentExceptionMessage(),
                          0);
    }

    // manager is null if the start failed before the form existed. A failure after that point
    // still comes here with a usable pointer.
    if (!ProjectFileName.isEmpty() && manager) {
        if (m_splash)
            m_splash->lAction->setText(TfStartUp::RunningCompare);
        ProcessMessages();
        // Set before the project is looked up, because running it may bring the window up, and
        // FormShow chooses the page by this flag. It is taken back below if the project is not
        // found.
        m_road.ItsDblClick = true;
        const int found = manager->FindProjectFromName(ProjectFileName, true);
        // These two results are treated as not being in the list. The message explains the usual
        // cause, a command line project file that was opened by double click.
        if (found == 0 || found == 2) {
            DialogService::instance().ShowPlainBox(
                QStringLiteral("SQL Tamzo"),
                QStringLiteral("Your project ") + ProjectFileName + QStringLiteral(" is not in the project list.") +
                    QStringLiteral("\r\nA common cause of this is problem is when double clicking a project that is a "
                                   "command line project and was not created in the project manager.\r\n\r\nUse the "
                                   "New/Load an Existing project function to load this project into the project "
                                   "manager."),
                this);
            m_road.ItsDblClick = false;
        }
    }

    ui->pager->setCurrentIndex(0);
    ProcessMessages();
    if (m_core.AlertUserSaveFormat) {
        const int answer = DialogService::instance().ShowRespMsgDialog(
            QStringLiteral("SQL Tamzo Options Change"), QStringLiteral("Global option has been automatically changed."),
            kUnicodeNotice, QString(), QString(), QStringLiteral("Continue|Reset back to ANSI"), QString(),
            int(TaskDialogIcon::Warning), 0, IdFirstCustom);
        // Custom buttons are numbered from IdFirstCustom in the order of the caption list, so +1
        // is the second one, "Reset back to ANSI". Any other answer keeps the new default.
        if (answer == IdFirstCustom + 1) {
            try {
                platform::Registry registry;
                // The value is overwritten only where the key opens and already holds it; nothing
                // new is created.
                if (registry.openKey(ShellCore::OptionsKey, false) &&
                    registry.valueExists(QStringLiteral("SaveFormat")))
                    registry.writeInteger(QStringLiteral("SaveFormat"), 0);
            } catch (...) {
            }
        }
        // Cleared for either answer, so the notice is not shown twice in one session.
        m_core.AlertUserSaveFormat = false;
    }
}

void TfCompare::FinalTimer()
{
    // Closes the window two seconds after the last call: the timer is made once, and starting it
    // again while it runs begins the two seconds anew.
    if (!m_localTimer) {
        m_localTimer = new QTimer(this);
        m_localTimer->setSingleShot(true);
        connect(m_localTimer, &QTimer::timeout, this, [this] { close(); });
    }
    m_localTimer->start(2000);
}

void TfCompare::FormActivate()
{
    // The update check's timer belongs to the update check; the first
    // activation only ends here.
    if (m_core.FirstActivate && !m_core.CommandLine)
        m_core.FirstActivate = false;
}

void TfCompare::FormDestroy()
{
    // Makes a second call harmless, since the steps below delete windows and release objects.
    if (m_destroyed)
        return;
    m_destroyed = true;
    try {
        // The waiting option save must finish before ReleaseObjects, as it may still need the
        // objects that are released there.
        m_optionSaver.Finish();
        m_road.ReleaseObjects();
        if (m_localTimer)
            m_localTimer->stop();
        m_core.Phrases = {};
    } catch (...) {
    }
    // Outside the try above, so the callbacks into this window are removed even if saving or
    // releasing threw.
    if (m_core.EventsLink) {
        m_core.EventsLink->OnCloseSplash = nullptr;
        m_core.EventsLink->OnUpdateStructureComparisonTabs = m_core.EventsLink->OnUpdateRowComparisonTabs = nullptr;
        m_core.EventsLink->OnRefreshStructureComparison = nullptr;
    }
    SetHelpContextHandler({});
    // The pointers are guarded ones that turn null when their window is deleted elsewhere, so
    // nothing is deleted twice.
    if (m_wait)
        delete m_wait.data();
    if (m_splash)
        delete m_splash.data();
    // Cleared only if it is still this window's address; a window registered since then keeps its
    // place.
    if (m_core.Windows == this)
        m_core.Windows = nullptr;
    if (m_road.View == this)
        m_road.View = nullptr;
}

// ---- Window events -------------------------------------------------------------------------

bool TfCompare::event(QEvent *Event)
{
    if (Event->type() == QEvent::WindowActivate)
        FormActivate();
    // Posted by PostUpdateCheckStarted. Handling it here means that WebUpdateActive changes on the
    // window's own thread.
    if (Event->type() == UpdateCheckStarted)
        WebUpdateActive = true;
    return QMainWindow::event(Event);
}

void TfCompare::closeEvent(QCloseEvent *Event)
{
    // m_closing limits the question and the closing work to one round; a further close event goes
    // straight to the base class. A refused close leaves the flag clear, so the user is asked
    // again next time.
    if (!m_closing) {
        if (!FormCloseQuery()) {
            Event->ignore();
            return;
        }
        m_closing = true;
        // A waiting background save runs before the options go.
        m_optionSaver.Finish();
        FormClose();
    }
    QMainWindow::closeEvent(Event);
}

void TfCompare::resizeEvent(QResizeEvent *Event)
{
    QMainWindow::resizeEvent(Event);
    FormResize();
}

void TfCompare::showEvent(QShowEvent *Event)
{
    QMainWindow::showEvent(Event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. FormShow is meant for shows the program itself asked for.
    if (!Event->spontaneous())
        FormShow();
}

// Watches the find boxes and the status panels. A double click is used up here; a press on a panel
// is acted on and then passed on as usual.
bool TfCompare::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::MouseButtonDblClick) {
        if (Watched == ui->ePFind || Watched == ui->eFind || Watched == ui->eDFind) {
            // Returning true keeps the line edit from selecting a word. Emptying the text sends
            // textChanged, and that removes an applied filter in the project and structure boxes.
            static_cast<QLineEdit *>(Watched)->clear();
            return true;
        }
    }
    if (Event->type() == QEvent::MouseButtonPress) {
        try {
            if (Watched == StatusPanel(2) && !StatusPanel(2)->pixmap().isNull()) {
                if (m_core.GlobalOptions)
                    m_core.GlobalOptions->GeneralOptions()->SetMonitorOvr(com::WordTrue);
                WarningBeep();
            } else if (Watched == StatusPanel(3) && !StatusPanel(3)->text().isEmpty() && m_zoom &&
                       m_zoom->isVisible()) {
                // The zoom window's panel: that window to the front.
                m_zoom->raise();
                m_zoom->activateWindow();
            }
        } catch (...) {
            report(QStringLiteral("PanelClick"));
        }
    }
    return QMainWindow::eventFilter(Watched, Event);
}

// ---- Placement -----------------------------------------------------------------------------

void TfCompare::RestorePlace()
{
    try {
        // Held in a ComPtr and tested before each use, because the global options may be missing;
        // the rest of the placement still works without them.
        const com::ComPtr<IGeneralOptions> general =
            m_core.GlobalOptions ? m_core.GlobalOptions->GeneralOptions() : nullptr;
        if (general)
            general->SetMonitorOvr(com::WordFalse);
        // The positions read back are the ones to keep until a bar moves,
        // so that a save before then writes them again.
        if (const int top = StructureBar()->LastManPosition.y())
            m_core.LastStruSplit = top;
        // Zero stands for no stored position and leaves the earlier value as it is.
        if (const int top = DataBar()->LastManPosition.y())
            m_core.LastDataSplit = top;
        if (isMinimized())
            showNormal();
        // queryKeyboardModifiers asks for the keys held at this moment. The variant based on the
        // last event would not know them, as no key event may have reached the program yet.
        const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
        // With Shift held the window is placed by SetMonitorPos with recentring on, which gives
        // the user a way to bring back a window stored in an awkward place. Otherwise the stored
        // frame is fitted to the screen.
        if (keys & Qt::ShiftModifier) {
            bool recenter = true;
            SetMonitorPos(this, recenter, 0);
        } else if (const QScreen *monitor = screen()) {
            const QRect placed = RestoredPlacement(geometry(), monitor->availableGeometry());
            if (placed != geometry())
                setGeometry(placed);
        }
        // Comes after the reset to false at the top, which would otherwise undo it.
        if ((keys & Qt::ControlModifier) && general)
            general->SetMonitorOvr(com::WordTrue);
    } catch (...) {
        report(QStringLiteral("RestorePlace"));
    }
}

void TfCompare::SavePlace()
{
    // The positions to keep become the bars' remembered ones, which the
    // store writes.
    if (m_core.LastStruSplit != 0)
        StructureBar()->LastManPosition.setY(m_core.LastStruSplit);
    // Zero means that no position is known; the bar then keeps what it remembers, so a good stored
    // value is not replaced by 0.
    if (m_core.LastDataSplit != 0)
        DataBar()->LastManPosition.setY(m_core.LastDataSplit);
}

// Merges many requests into one. A drag of the window's edge gives a stream of resize events, but
// while one call is waiting in the queue the others return here.
void TfCompare::PostFindWidth()
{
    if (m_findWidthPosted)
        return;
    m_findWidthPosted = true;
    QMetaObject::invokeMethod(this, [this] { SetFindToolbarWidth(); }, Qt::QueuedConnection);
}

void TfCompare::SetFindToolbarWidth()
{
    // Cleared before the work and before the early return, so a request made from now on is queued
    // again.
    m_findWidthPosted = false;
    // After one failure ResizeInError keeps the calculation off, so the same error is not stored
    // for each further resize.
    if (m_core.ResizeInError || m_core.ImResizing)
        return;
    try {
        m_core.LockingWindow = true;
        setUpdatesEnabled(false);
        // The widest the box may be; the page's layout gives it the room
        // its other groups leave, up to that. Nothing puts the tool bar in
        // its compact mode: on a narrow page the groups beside it close
        // instead (they decide by its narrowest), so that its check boxes
        // stay.
        const FindToolbarWidth width =
            FindToolbarWidthFor(ui->pager->width(), ui->apStructure->width() - 710, false);
        // Hidden check boxes are not measured: the least width below then comes from the
        // calculation instead of from their size hints.
        ui->cbIgnoreOwner->setVisible(!width.Compact);
        ui->cbDeepSearch->setVisible(!width.Compact);
        // Open, the box is never narrower than the check boxes above and
        // below it.
        const int least =
            width.Compact ? width.Width
                          : std::max(ui->cbIgnoreOwner->sizeHint().width(), ui->cbDeepSearch->sizeHint().width());
        // The upper bound may not fall below the lower one. With check boxes of 110 and 150 pixels
        // the least is 150; a calculated width of 400 gives a range of 150 to 400, and one of 100
        // gives exactly 150.
        const int most = std::max(least, width.Width);
        ui->eFind->setMinimumWidth(least);
        ui->eFind->setMaximumWidth(most);
        const QMargins margins = ui->mFind->contentsMargins() + ui->mFindLayout->contentsMargins();
        // The group box gets the edit's upper bound plus its own margins and those of its layout,
        // so it does not stretch into empty space beside the box.
        ui->mFind->setMaximumWidth(most + margins.left() + margins.right());
        ui->apStructureLayout->setStretchFactor(ui->mFind, 1);
        setUpdatesEnabled(true);
        m_core.LockingWindow = false;
    } catch (...) {
        // The same two steps as on the good path; without them the window would stay frozen after
        // an error.
        setUpdatesEnabled(true);
        m_core.LockingWindow = false;
        m_core.ResizeInError = true;
        m_core.StoreError(QStringLiteral("Resize the stru find") + com::currentExceptionMessage(), -200);
    }
}

// ---- Ribbon --------------------------------------------------------------------------------

void TfCompare::ApplySet(const QStringList &Names, bool Enabled)
{
    // A name that matches no control throws, so a wrong entry in a set shows up in the error
    // store. The names before it have been applied by then, and the ones after it are left out.
    for (const QString &name : Names) {
        QWidget *control = Control(name);
        if (!control)
            throw std::runtime_error(("No control " + name).toStdString());
        // For a group box its controls are switched one by one and not the box itself, so that its
        // labels keep their normal look.
        if (qobject_cast<QGroupBox *>(control)) {
            for (QWidget *child : toolbarControls(control))
                child->setEnabled(Enabled);
        } else {
            control->setEnabled(Enabled);
        }
    }
}

// Applies one numbered set of controls. Those in Asked follow SetEnabled, while those in
// AlwaysDisabled go off whichever way the call is made. The steps after the two sets correct
// single controls and have to stay behind them.
void TfCompare::SetButtons(bool SetEnabled, int ButtonSet)
{
    try {
        const tamzo::ButtonSet set = ButtonSetControls(ButtonSet);
        ApplySet(set.Asked, SetEnabled);
        ApplySet(set.AlwaysDisabled, false);
        // This looks at the script button and not at SetEnabled. When the data set is switched off
        // while the structure can still be scripted, the data wizard stays on offer.
        if (ButtonSet == 2 && ui->bStructureScript->isEnabled())
            ui->bDataWizard->setEnabled(true);
        ui->bView->setEnabled(false);
        // A find (search mode) never reads the definitions.
        if (!m_pop->findChild<QAction *>(QStringLiteral("mFilter"))->isChecked())
            ui->cbDeepSearch->setEnabled(false);
    } catch (...) {
        report(QStringLiteral("Set buttons"));
    }
}

// Sets the ribbon for the open project. Sets and single buttons overlap, and the last call wins,
// so the order of the lines is part of the result.
void TfCompare::SetActiveProjectButtons(bool)
{
    try {
        ui->bRefresh->setEnabled(true);
        ui->bSnapShot->setEnabled(true);
        if (m_road.StructureCompared) {
            SetButtons(true, 1);
            SetButtons(true, 3);
            // With a data summary on show the whole data set is enabled. Without one the wizard
            // that leads there is offered, and the row comparison reports stay off.
            if (m_results->IsDataSummaryActive()) {
                SetButtons(true, 2);
            } else {
                ui->bDataWizard->setEnabled(true);
                for (QWidget *report : {ui->bRowComparisonReport, ui->bRowComparisonDetailedReport,
                                        ui->bRowComparisonLegacyReport})
                    report->setEnabled(false);
            }
            SetButtons(true, 4);
        } else {
            // The project was loaded but not compared: reports and refresh make sense for one
            // side, while script, direction and the data wizard need a comparison. The single
            // buttons come after the sets to override them.
            SetButtons(true, 10);
            SetButtons(false, 3);
            SetButtons(true, 4);
            for (QWidget *off : {ui->bStructureScript, ui->bStructureDirection, ui->bDataWizard})
                off->setEnabled(false);
            for (QWidget *on : {ui->bStructureReport, ui->bStructureLegacyReport, ui->bStructureRefresh})
                on->setEnabled(true);
        }
        // Nothing to save as a snapshot (no side loaded live): both
        // Snapshot buttons are off rather than offer an empty menu.
        if (!SnapshotOffered())
            for (QWidget *off : {ui->bSnapShot, ui->bStructureSnapshot})
                off->setEnabled(false);
    } catch (...) {
        report(QStringLiteral("SetActiveProjectButtons"));
    }
}

// The second argument is left unnamed because the button's enabled state is not changed here:
// aCompareExecute decides by the caption. The hint is derived from the same text, so the two
// agree.
void TfCompare::SetCompareButton(const QString &ButtonText, bool)
{
    try {
        ui->bCompare->setText(ButtonText);
        m_compareHint = CompareButtonHintFor(ButtonText);
        ui->bCompare->setToolTip(QStringLiteral("<b>") + m_compareHint.Title + QStringLiteral("</b><br>") +
                                 m_compareHint.Notes);
    } catch (...) {
        report(QStringLiteral("Set Compare button"));
    }
}

// ---- Panels --------------------------------------------------------------------------------

void TfCompare::UpdateResultsArea()
{
    // isHidden reports whether a widget was hidden explicitly, even before the window itself is on
    // screen. isVisible would say false for all of them at that time.
    const bool shown = !ui->pStructureBase->isHidden() || !ui->pDataBase->isHidden();
    ui->sStructureShader->setVisible(!shown);
    // Nothing more to do if the area already has the wanted state. The sizes below are therefore
    // set on a change alone, and a division the user has dragged is kept.
    if (shown == !ui->pResults->isHidden())
        return;
    ui->pResults->setVisible(shown);
    // The project list keeps a third of the width beside the results.
    if (shown)
        ui->sMain->setSizes({ui->sMain->width() / 3, ui->sMain->width() - ui->sMain->width() / 3});
}

namespace {

void showAll(std::initializer_list<QWidget *> Widgets, bool Visible)
{
    for (QWidget *widget : Widgets)
        widget->setVisible(Visible);
}

} // namespace

// Shows the structure side with its details. The base has to be visible before UpdateResultsArea,
// which decides by the state of the two bases.
void TfCompare::ShowPanels()
{
    try {
        showAll({ui->pStructureBase, ui->pInfo, ui->pStructure, ui->pStructureDetails, ui->StructureSplitter}, true);
        UpdateResultsArea();
        StructureBar()->SetVisibleEx(true);
    } catch (...) {
        report(QStringLiteral("ShowPanels"));
    }
}

void TfCompare::ShowDataPanels()
{
    try {
        showAll({ui->pDataBase, ui->pInfoData, ui->pData, ui->pDataDetails, ui->sData}, true);
        UpdateResultsArea();
        DataBar()->SetVisibleEx(true);
    } catch (...) {
        report(QStringLiteral("ShowDataPanels"));
    }
}

// Special keeps the info and list panels and takes away only the details and their bar, for
// results that have no detail pages. Otherwise the whole structure base goes, and the results area
// with it if the data side is hidden too.
void TfCompare::HidePanels(bool Special)
{
    try {
        if (Special) {
            showAll({ui->pStructureBase, ui->pInfo, ui->pStructure}, true);
            ui->pStructureDetails->hide();
            StructureBar()->SetVisibleEx(false);
        } else if (!ui->pStructureBase->isHidden()) {
            ui->pStructureBase->hide();
        }
        UpdateResultsArea();
    } catch (...) {
        report(QStringLiteral("HidePanels"));
    }
}

// The data side's counterpart of HidePanels, with the same meaning of Special.
void TfCompare::HideDataPanels(bool Special)
{
    try {
        if (Special) {
            showAll({ui->pData, ui->pInfoData}, true);
            ui->pDataDetails->hide();
            DataBar()->SetVisibleEx(false);
        } else {
            ui->pDataBase->hide();
        }
        UpdateResultsArea();
    } catch (...) {
        report(QStringLiteral("HideDataPanels"));
    }
}

// ---- Status bar ----------------------------------------------------------------------------

QLabel *TfCompare::StatusPanel(int Index) const
{
    // Finds a panel by the name FormCreate gave it; an index outside 0 to 3 gives null.
    return findChild<QLabel *>(QStringLiteral("sbPanel%1").arg(Index));
}

// Position 0 writes to the filter panel, any other position to the message panel. The timer is
// started when Message asks for it; a clearing time that has moved on meanwhile is dealt with in
// StatusTick.
void TfCompare::ShowStatusText(const QString &SText, int StatusPos)
{
    try {
        StatusPanel(StatusPos != 0 ? 1 : 0)->setText(SText);
        if (m_statusClearing.Message(Clock())) {
            if (!m_statusTimer) {
                m_statusTimer = new QTimer(this);
                m_statusTimer->setSingleShot(true);
                connect(m_statusTimer, &QTimer::timeout, this, [this] { StatusTick(); });
            }
            m_statusTimer->start(int(StatusClearing::Interval));
        }
    } catch (...) {
        report(QStringLiteral("ShowStatusText"));
    }
}

// If the text is not due yet, the timer is set for what remains instead of a full interval. With
// 1200 left the next tick comes after 1200 milliseconds.
void TfCompare::StatusTick()
{
    const qint64 now = Clock();
    if (m_statusClearing.Due(now))
        HideStatus();
    else if (m_statusClearing.Running() && m_statusTimer)
        m_statusTimer->start(int(m_statusClearing.Remaining(now)));
}

// Empties the message panel alone; the filter state in panel 0 stays. The clearing record and the
// timer are reset together, so no late tick wipes a newer message.
void TfCompare::HideStatus()
{
    try {
        StatusPanel(1)->clear();
        m_statusClearing.Cleared();
        if (m_statusTimer)
            m_statusTimer->stop();
    } catch (...) {
        report(QStringLiteral("HideStatus"));
    }
}

// ---- Filters -------------------------------------------------------------------------------

QString TfCompare::WhatFilter() const
{
    try {
        // The ComPtr keeps the filter object alive while the free function of the same name works
        // with its raw pointer. Without options null is passed.
        const com::ComPtr<IViewFilters> view = m_core.Options ? m_core.Options->ViewFilters() : nullptr;
        return tamzo::WhatFilter(view.get(), m_core.FindFilterActive);
    } catch (...) {
        m_core.StoreError(QStringLiteral("Error in WFilter: ") + com::currentExceptionMessage(), 0);
        return QString();
    }
}

void TfCompare::ShowFilterText()
{
    try {
        if (m_results->StructureResultsExist()) {
            // The panel is rewritten only while results exist; the tool tip below is renewed in
            // either case.
            const bool filter = m_results->IsFilterActive();
            const bool find = m_results->IsFindActive();
            StatusPanel(0)->setText(filter && find ? QStringLiteral("<b>Find &amp; Filters</b>")
                                    : find         ? QStringLiteral("<b>Find Active</b>")
                                    : filter       ? QStringLiteral("<b>Filters Active</b>")
                                                   : QString());
        }
        m_filterNotes = WhatFilter();
        m_filterHint = FilterHintTitle(m_filterNotes);
        // The notes are escaped before the line breaks become br tags, so that the tags themselves
        // are not escaped.
        StatusPanel(0)->setToolTip(QStringLiteral("<b>") + m_filterHint + QStringLiteral("</b><br>") +
                                   m_filterNotes.toHtmlEscaped().replace(QLatin1String("\r\n"), QLatin1String("<br>")));
    } catch (...) {
        report(QStringLiteral("ShowFilterText"));
    }
    SetFilterHints();
}

void TfCompare::SetFilterHints()
{
    try {
        if (filters::fFilterMgr)
            filters::fFilterMgr->SetButtonHints(filters::FilterMode::fmMain);
        const struct
        {
            QToolButton *Button;
            const char *Kind;
        } buttons[] = {{ui->bIdentical, "identical"},
                       {ui->bMissing, "missing"},
                       {ui->bAdditional, "additional"},
                       {ui->bDifferent, "different"}};
        for (const auto &entry : buttons) {
            const QString kind = QLatin1String(entry.Kind);
            // A checked button means that its status is hidden now, hence the two different
            // wordings.
            entry.Button->setToolTip(entry.Button->isChecked()
                                         ? QStringLiteral("Currently filtering objects that are ") + kind
                                         : QStringLiteral("Click to hide objects that are ") + kind);
        }
    } catch (...) {
        report(QStringLiteral("Set filter hints"));
    }
}

// Brings the panel, the rows and the texts in line with the current options. A call with false
// does nothing.
void TfCompare::SetFilterButtons(bool Activate)
{
    if (!Activate)
        return;
    try {
        // The actions are updated from the options first, since the filters applied below must
        // match what the buttons show.
        if (filters::fFilterMgr && m_core.Options)
            filters::fFilterMgr->UpdateActions(filters::FilterMode::fmMain, m_core.Options->ViewFilters().get());
        // An active find filter is removed, and eFindClear resets the rows as part of that.
        // Otherwise a comparison gets the full filter, and one or two loaded schemas without a
        // comparison get the filter by type.
        if (ui->eFind->Active())
            eFindClear();
        else if (m_road.SchemaCompare)
            m_results->ApplyCompareFilter();
        else if (m_road.LoadA || m_road.LoadB)
            m_results->ApplyCompareTypeFilter();
        ShowFilterText();
    } catch (...) {
        report(QStringLiteral("Set filter buttons"));
    }
}

// Runs when a kind or status filter changes. The panel's state is first written to the options,
// then applied to the rows, then shown, and last a save is requested. While loading is set the
// call does nothing but change the cursor.
void TfCompare::bApplyFilterClick(QObject *Sender)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (!m_core.loading && Sender) {
            if (filters::fFilterMgr)
                filters::fFilterMgr->UpdateOptions(filters::FilterMode::fmMain);
            if (m_road.SchemaCompare)
                m_results->ApplyCompareFilter();
            else if (m_road.LoadA || m_road.LoadB)
                m_results->ApplyCompareTypeFilter();
            // The kind and status filters start again from every row, so
            // a search filter in force goes too.
            if (ui->eFind->Active())
                eFindRightButtonClick(Sender);
            ShowFilterText();
            RequestOptionSave();
        }
    } catch (...) {
        report(QStringLiteral("Apply filter click"));
    }
    QApplication::restoreOverrideCursor();
}

// Sets all four status actions to one state. loading is raised meanwhile, because a change of an
// action could otherwise start a filter pass of its own each time.
void TfCompare::setStatusFilters(bool Hidden, const QString &Place)
{
    if (!m_core.Options)
        return;
    try {
        m_core.loading = true;
        if (filters::TfFilterMgr *panel = filters::fFilterMgr)
            for (QAction *action : {panel->afIdentical(), panel->afMissing(), panel->afAdditional(), panel->afDifferent()})
                if (action)
                    action->setChecked(Hidden);
    } catch (...) {
        report(Place);
    }
    // Must be cleared before the next line, which would skip its work otherwise. One pass then
    // covers all four changes; this is passed merely as a sender that is not null.
    m_core.loading = false;
    bApplyFilterClick(this);
}

void TfCompare::mComparisonFiltersSelectAllClick()
{
    // Show All passes false, since a checked action hides its status.
    setStatusFilters(false, QStringLiteral("CF Select All"));
}

void TfCompare::mComparisonFiltersSelectNoneClick()
{
    setStatusFilters(true, QStringLiteral("CF Select none"));
}

// Works like setStatusFilters, but on the object kinds of the main list: the toggles change under
// the loading mark and a single pass applies them.
void TfCompare::setKindFilters(bool Hidden)
{
    filters::TfFilterMgr *panel = filters::fFilterMgr;
    if (!m_core.Options || !panel)
        return;
    try {
        m_core.loading = true;
        filters::FilterToggles &toggles = panel->Toggles();
        if (Hidden)
            toggles.hideAll(filters::FilterMode::fmMain);
        else
            toggles.displayAll(filters::FilterMode::fmMain);
    } catch (...) {
        report(Hidden ? QStringLiteral("Filters Hide All") : QStringLiteral("Filters Show All"));
    }
    m_core.loading = false;
    bApplyFilterClick(this);
}

void TfCompare::mSelectAllClick()
{
    setKindFilters(false);
}

void TfCompare::mSelectNoneClick()
{
    setKindFilters(true);
}

// Switches the structure box between filtering and searching. A filter in force is removed, as it
// would stay on the rows with no way to tell it from the new mode. The schema check box is for
// filtering and goes off in search mode.
void TfCompare::setFindMode(bool Filter)
{
    try {
        m_pop->findChild<QAction *>(QStringLiteral("mFilter"))->setChecked(Filter);
        m_pop->findChild<QAction *>(QStringLiteral("mSearch"))->setChecked(!Filter);
        eFindClear();
        ui->mFind->setTitle(Filter ? QStringLiteral("Filter") : QStringLiteral("Search"));
        ui->cbDeepSearch->setEnabled(Filter);
        ui->eFind->SetTextHint(Filter ? QStringLiteral("Filter text") : QStringLiteral("Search text"));
        ui->eFind->setFocus();
    } catch (...) {
        report(Filter ? QStringLiteral("mFilterClick") : QStringLiteral("mSearchClick"));
    }
}

void TfCompare::mFilterClick()
{
    setFindMode(true);
}

void TfCompare::mSearchClick()
{
    setFindMode(false);
}

void TfCompare::mCaseSensitiveClick()
{
    // The item has toggled its own check mark.
    m_results->SetCaseSensitive(m_pop->findChild<QAction *>(QStringLiteral("mCaseSensitive"))->isChecked());
}

// Selecting rows makes sense for a comparison; with single schemas loaded the request is dropped.
void TfCompare::runSelection(StructureAction Action, const QString &Place)
{
    try {
        if (m_road.SchemaCompare)
            m_results->RunStructureAction(Action);
    } catch (...) {
        report(Place);
    }
}

void TfCompare::bSelectAllClick()
{
    runSelection(StructureAction::SelectAll, QStringLiteral("bSelectAll"));
}

void TfCompare::bSelectNoneClick()
{
    runSelection(StructureAction::SelectNone, QStringLiteral("bSelectNone"));
}

// ---- Find boxes ----------------------------------------------------------------------------

void TfCompare::ePFindClear()
{
    if (TMainProjectManagerForm *manager = ProjectManager())
        manager->bCancelClick();
    ProcessMessages();
    ui->ePFind->RightButton()->SetImageIndex(kImageSearch);
    ui->ePFind->StopProgress();
}

void TfCompare::ePFindRightButtonClick(QObject *Sender)
{
    try {
        // A null Sender means that the caller wants the filter removed, so neither this message
        // nor a new filter follows.
        if (Sender && ui->ePFind->text().trimmed().isEmpty()) {
            showInformation(QStringLiteral("Please enter text for searching the Project list"));
            return;
        }
        if (!Sender || ui->ePFind->Active()) {
            ePFindClear();
            return;
        }
        TMainProjectManagerForm *manager = ProjectManager();
        if (!manager)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ui->ePFind->RightButton()->SetImageIndex(kImageClear);
        // The upper end is held at 1 or more, so that an empty list does not give a range from 1
        // to 0.
        ui->ePFind->SetProgess(1, std::max(1, int(manager->Rows().Count())));
        // The manager does the filtering with its own find box: the text is copied there and its
        // button's handler is run.
        manager->eFind->setText(ui->ePFind->text());
        manager->bGoFindClick();
        manager->VEd->viewport()->update();
        // Ends the drawing while the filter stays applied; StopProgress is left to ePFindClear,
        // which removes the filter.
        ui->ePFind->StopDrawing();
        QApplication::restoreOverrideCursor();
    } catch (...) {
        RestoreCursor();
        m_core.StoreError(QStringLiteral("Find Error##Cannot execute the find filter at this time.||") +
                              com::currentExceptionMessage(),
                          -15);
    }
}

// Removes the find filter from the rows and then resets the box. The flag is false for a
// comparison and true when schemas are loaded without one.
void TfCompare::eFindClear()
{
    m_results->CancelFilter();
    ProcessMessages();
    if (m_road.SchemaCompare)
        m_results->ClearCompareFilters(false);
    else if (m_road.LoadA || m_road.LoadB)
        m_results->ClearCompareFilters(true);
    findBoxIdle();
}

void TfCompare::findBoxIdle()
{
    ui->eFind->RightButton()->SetImageIndex(kImageSearch);
    ui->eFind->StopProgress();
    // Must be cleared before ShowFilterText, because WhatFilter reads it to describe the filters
    // in force.
    m_core.FindFilterActive = false;
    ShowFilterText();
}

void TfCompare::findBoxFollowsResults()
{
    // New results may come without the old find filter. Then only the box is reset, as there is no
    // filter on the rows that would have to be cancelled.
    if (ui->eFind->Active() && !m_results->IsFindActive())
        findBoxIdle();
}

// Applies the box's text, or removes the filter already applied. Empty text brings a message,
// unless a null Sender asks for removal.
void TfCompare::eFindRightButtonClick(QObject *Sender)
{
    try {
        const QString text = ui->eFind->text();
        if (Sender && text.trimmed().isEmpty()) {
            showInformation(QStringLiteral("Please enter text"));
            return;
        }
        if (!Sender || ui->eFind->Active()) {
            eFindClear();
            return;
        }
        // True when at least one schema is loaded and no comparison exists. With only side A
        // loaded it is true; with a comparison it is false, whatever else is loaded.
        const bool typeOnly = !m_road.SchemaCompare && (m_road.LoadA || m_road.LoadB);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // In filter mode the box changes to its clear picture and the filter counts as active.
        // Search leaves both alone, so pressing the button again searches again instead of
        // clearing.
        if (m_pop->findChild<QAction *>(QStringLiteral("mFilter"))->isChecked()) {
            ui->eFind->RightButton()->SetImageIndex(kImageClear);
            if (m_results->StructureResultsExist())
                ui->eFind->SetProgess(1, std::max(1, m_results->GridRowCount()));
            m_results->ApplyCompareSearchFilter(text, typeOnly, false, ui->cbDeepSearch->isChecked(),
                                                ui->cbIgnoreOwner->isChecked());
            // Set after the filter was applied without an exception, and before the text that
            // describes it is built.
            m_core.FindFilterActive = true;
            ShowFilterText();
        } else {
            m_results->Search(text, typeOnly, ui->cbDeepSearch->isChecked(), ui->cbIgnoreOwner->isChecked());
        }
        ui->eFind->StopDrawing();
        QApplication::restoreOverrideCursor();
    } catch (...) {
        // An exception skips the restore above. RestoreCursor takes down the hourglass whatever
        // the depth at which the error happened.
        RestoreCursor();
        report(QStringLiteral("Go Find"));
    }
}

void TfCompare::eDFindRightButtonClick(QObject *Sender)
{
    try {
        const QString text = ui->eDFind->text();
        if (Sender && text.trimmed().isEmpty()) {
            showInformation(QStringLiteral("Please enter text"));
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ui->eDFind->RightButton()->SetImageIndex(kImageClear);
        const bool found = m_results->SearchData(text, ui->cbDIgnoreOwner->isChecked());
        // The normal cursor comes back before the message, which would otherwise wait for the user
        // under an hourglass.
        QApplication::restoreOverrideCursor();
        if (!found)
            showInformation(QStringLiteral("No further object contains your search text"));
        ui->eDFind->StopDrawing();
        // The search picture returns at the end, since nothing stays applied: each press is a new
        // search.
        ui->eDFind->RightButton()->SetImageIndex(kImageSearch);
    } catch (...) {
        RestoreCursor();
        report(QStringLiteral("Data Go Find"));
    }
}

// ---- Options -------------------------------------------------------------------------------

void TfCompare::SaveToGlobalOptions(IOptions *Options)
{
    // The namespace is written out because the member of the same name would hide the free
    // function here.
    tamzo::SaveToGlobalOptions(m_core, Options);
}

void TfCompare::SaveToProjectOptions()
{
    tamzo::SaveToProjectOptions(m_core, SaveProjectRecord);
}

// Asks for a save without waiting for it. The saver runs it later through its Post function, and
// closing the window finishes one that is still waiting.
void TfCompare::RequestOptionSave()
{
    m_optionSaver.Request();
}

// ---- Scripts -------------------------------------------------------------------------------

void TfCompare::WriteScript(QIODevice *Stream, const QString &Value) const
{
    // Empty text writes nothing at all, so a stream is not touched for it.
    if (!Stream || Value.isEmpty())
        return;
    QStringEncoder encoder(Encoding);
    // Calling the encoder gives a lazy object; naming the type QByteArray makes the conversion
    // happen here, before the bytes are written.
    const QByteArray bytes = encoder(Value);
    Stream->write(bytes);
}

// ---- ShellWindows --------------------------------------------------------------------------

QString TfCompare::CurrentCaption()
{
    return windowTitle();
}

QString TfCompare::ApplicationTitle()
{
    return m_appTitle;
}

// Makes the wait window on the first call of a run and reuses it while it is open. The state is
// drawn before the window is shown, so old contents do not flash up.
void TfCompare::ProgressOpened(const ProgressState &State)
{
    if (!m_wait)
        m_wait = new TfWait(m_core, this);
    m_wait->Draw(State);
    m_wait->show();
    m_wait->raise();
    m_wait->activateWindow();
    m_wait->setEnabled(true);
}

void TfCompare::ProgressChanged(const ProgressState &State)
{
    if (m_wait) {
        m_wait->Draw(State);
        m_wait->raise();
    }
    // An empty caption means no change. Otherwise the window title and the remembered application
    // title change together, as ApplicationTitle returns the latter.
    if (!State.Caption.isEmpty()) {
        setWindowTitle(State.Caption);
        m_appTitle = State.Caption;
    }
}

void TfCompare::ProgressClosed(const ProgressState &State)
{
    if (!State.CaptionToRestore.isEmpty()) {
        setWindowTitle(State.CaptionToRestore);
        m_appTitle = State.CaptionToRestore;
    }
    if (m_wait)
        m_wait->CloseByProgram();
    // Forgotten here, so the next ProgressOpened makes a new window and a late ProgressChanged
    // draws into none.
    m_wait = nullptr;
}

void TfCompare::ShowProblemWindow(const QString &Message)
{
    auto *problem = new TfError(m_core, this);
    problem->Load(Message, QString());
    problem->exec();
}

void TfCompare::RestoreCursor()
{
    // Qt keeps override cursors on a stack. An error path cannot know how many were pushed, so all
    // are removed, including those set by callers further out.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// Waiting events run before this returns, so other handlers of the window may change its state in
// the middle of the caller's work.
void TfCompare::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TfCompare::CloseMainWindow()
{
    // Goes through closeEvent, so the question and the final save happen as for a click on the
    // close button.
    close();
}

void TfCompare::WarningBeep()
{
    QApplication::beep();
}

void TfCompare::PostUpdateCheckStarted()
{
    // postEvent may be called from any thread and takes ownership of the event, which is why it is
    // allocated with new and not deleted here.
    QCoreApplication::postEvent(this, new QEvent(UpdateCheckStarted));
}

// ---- RoadView ------------------------------------------------------------------------------

void TfCompare::ShowHourglass()
{
    // Pushes one cursor; it needs a matching restore, or RestoreCursor, which removes them all.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TfCompare::UpdateProgressWindow(const QString &Processing, int Completed, int Count, int Mode)
{
    m_core.UpdateWaitWindow(Processing, Completed, Count, Mode);
}

void TfCompare::CloseProgressWindow()
{
    m_core.CloseWaitWindow();
}

void TfCompare::EndDebugProgress()
{
    m_core.CloseWaitWindow();
}

void TfCompare::ShowDriverText(const QString &Text)
{
    // Shares panel 3 with the text of the zoom window; the later call wins.
    StatusPanel(3)->setText(Text);
}

void TfCompare::SetStructureScriptEnabled(bool Enabled)
{
    ui->bStructureScript->setEnabled(Enabled);
}

void TfCompare::ShowRibbonPage(int Page)
{
    ui->pager->setCurrentIndex(Page);
}

void TfCompare::ShowComparisonToolbars(bool Comparison)
{
    ui->mStructureComparisonFilters->setVisible(Comparison);
    ui->mStructureSelection->setVisible(Comparison);
    // The arrow part appears only for a comparison and on a button that has a menu. DelayedPopup
    // is Qt's default, which shows no separate arrow part.
    for (QToolButton *button : {ui->bRefresh, ui->bStructureRefresh})
        button->setPopupMode(Comparison && button->menu() ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
}

void TfCompare::SetIncorrectNamesVisible(bool Visible)
{
    ui->bIncorrect->setVisible(Visible);
}

void TfCompare::ShowWebUpdate()
{
    ui->bWebUpdate->show();
}

void TfCompare::SetCaption(const QString &Caption)
{
    setWindowTitle(Caption);
    m_appTitle = Caption;
}

void TfCompare::ShowIncorrectNamesHint(const QString &Text, const QString &Header, int DisplayTime)
{
    QString body = Text.toHtmlEscaped();
    // The text marks its breaks with a backslash and an n. They are replaced after the escaping,
    // so that the br tags work as markup.
    body.replace(QLatin1String("\\n"), QLatin1String("<br>"));
    QToolTip::showText(ui->bIncorrect->mapToGlobal(QPoint(0, ui->bIncorrect->height())),
                       QStringLiteral("<b>") + Header.toHtmlEscaped() + QStringLiteral("</b><br>") + body,
                       ui->bIncorrect, QRect(), DisplayTime);
}

// Ends the current project's display: data results before structure results, then both panels, the
// buttons and finally the project's active mark. The views go first, while their host panels are
// still shown.
void TfCompare::CloseActive()
{
    try {
        m_results->CloseDataSummary(m_core.Events.get());
        m_results->CloseCompareResults(m_core.Events.get());
        HideDataPanels(false);
        HidePanels(false);
        SetButtons(false, 0);
        if (m_core.Project)
            m_core.Project->SetActive(false);
    } catch (...) {
        report(QStringLiteral("Close Active"), -200);
    }
}

void TfCompare::ShowCompareResults(const CompareResultsRequest &Request, com::ComPtr<ICompareDisplay> &CompareDisplay)
{
    // The panels are opened first, so the views are built into hosts that are visible. Afterwards
    // the find box is compared with the new results, which may have no find filter.
    ShowPanels();
    m_results->ShowCompareResults(Hosts(), Request, CompareDisplay);
    findBoxFollowsResults();
}

void TfCompare::ShowStructureResults(IEvents *Events, IOptions *Options, ISchema *Schema, int Value)
{
    ShowPanels();
    m_results->ShowStructureResults(Hosts(), Events, Options, Schema, Value);
    findBoxFollowsResults();
}

void TfCompare::CloseCompareResults(IEvents *Events)
{
    m_results->CloseCompareResults(Events);
}

void TfCompare::CloseDataSummary(IEvents *Events)
{
    m_results->CloseDataSummary(Events);
}

bool TfCompare::IsDirection()
{
    return m_results->IsDirection();
}

void TfCompare::SetDirection(bool Value, bool DoData)
{
    try {
        m_results->SetInfoView(Value, DoData);
    } catch (...) {
        report(QStringLiteral("Set Direction"));
    }
}

void TfCompare::SetSmallDisplay(bool Value)
{
    m_results->SetInfoDisplaySize(Value);
}

bool TfCompare::IsSmallDisplay()
{
    return m_results->IsSmallDisplay();
}

void TfCompare::RestoreStructureSplitter()
{
    // The remembered position (kept by the placement store), then
    // forgotten; a drag while the detail pages are hidden waits for them.
    TTSplitter *bar = StructureBar();
    // Zero means that nothing is waiting. ManualResize takes a distance and not a position: with
    // 300 remembered and the bar at 200 it is moved by 101.
    const int position = bar->LastManPosition.y();
    if (position == 0)
        return;
    bar->ManualResize(1, position - bar->y() + 1);
    // Forgotten so that a second call does not move the bar again. RestorePlace has copied the
    // stored value to LastStruSplit, from which SavePlace can still write it.
    bar->LastManPosition = QPoint();
}

void TfCompare::FocusCompareResults()
{
    m_results->FocusCompareResults();
}

} // namespace tamzo
