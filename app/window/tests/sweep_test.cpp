// The whole program walked as a user walks it, on a screen of 1024 x 768
// pixels and on one of 1920 x 1080 (the offscreen platform given both
// before the application is made): the window made as the program makes
// it, the bundled sample compared, then every enabled command of every
// ribbon page (each button, each split button's face and its arrow, each
// item of every menu they open), every item of the result grids' context
// menus with a changed row selected, every button of every window they
// open, and every column header of every grid that sorts, clicked twice.
//
// The commands are read from the windows themselves: a new button, menu
// item or window is walked without a line here. A step fails on
//   - an error reported (the "Application Problem" window, an events
//     report of any code) and an exception that escapes a handler;
//   - a window, menu or balloon that opens outside the screen;
//   - a command after which nothing changed (no window, no question, no new
//     state of the window, no status or hint text); a command that changes
//     nothing is tried again after each later command that changed
//     something (an update direction already chosen changes nothing until
//     another one is), and fails when it never does;
//   - a split button whose arrow opens no menu, a menu that lists one
//     caption twice;
//   - a ribbon control that shows on a wide screen and cannot be reached
//     on the narrow one (neither on the page nor through a menu there);
//   - a find box that still paints its progress once its command is done;
//   - F1 in a window that answers otherwise than in the main window;
//   - a window opened from a modal window that the modal window blocks (it
//     takes no input there) or that outlives the modal window;
//   - a header click whose order breaks the column's rule;
//   - the closing question, cancelled, that changes the project list or
//     its editor.
// Commands that need a live server or the product's web service are not
// walked; they are named, with the reason, in kSkipped. The sample compares
// two snapshots, which hold no data: the data comparison's summary, row
// viewer and update results (and so their grids and menus) are not reached.
// Every window the sweep opens is saved as a picture into
// TAMZO_SCREENSHOT_DIR when that is set. TAMZO_SWEEP_TRACE
// set prints every step and window on stderr as the sweep takes it.

#include "mainwindowtestsupport.h"

#include "commandlinerun.h"
#include "datarunview.h"
#include "connectpop.h"
#include "maxiform.h"
#include "programdialogs.h"
#include "programstartup.h"
#include "projectrows.h"
#include "reporthooks.h"
#include "ribbongroups.h"
#include "tamzoapplication.h"
#include "uikit/componentsizestorage.h"
#include "uikit/generalrescomps.h"

#include "com/errors.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractItemView>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QListView>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTreeView>

#include <functional>
#include <iostream>
#include <memory>

namespace tamzo::mainwindowtest {
namespace {

// ---- What the sweep leaves alone ---------------------------------------------------------

struct Skipped
{
    const char *Name; // a control's or menu item's object name, or a window's
    const char *Why;
};

// Commands (buttons and menu items, by object name) the sweep does not
// take, each with its reason.
const Skipped kSkipped[] = {
    {"bUpdates", "asks the product's web service for updates"},
    {"bWebUpdate", "asks the product's web service for updates"},
    {"bSend", "posts the error report to the product's web service"},
};

// Windows the sweep watches (on the screen, no error) but whose buttons it
// does not press: they close themselves when their work ends.
const Skipped kSelfClosing[] = {
    {"fWait", "the progress window, closed by the run it shows; its Cancel stops that run"},
    {"fStartUp", "the splash, closed by the first show of the main window"},
};

// The reason Table gives for Name, null when it does not name it.
template <std::size_t N>
const char *reasonIn(const Skipped (&Table)[N], const QString &Name)
{
    for (const Skipped &s : Table)
        if (Name == QLatin1String(s.Name))
            return s.Why;
    return nullptr;
}

const char *skipReason(const QObject *Object)
{
    return Object ? reasonIn(kSkipped, Object->objectName()) : nullptr;
}

// Qt's own dialogs (print preview, printer, page set-up, files): checked
// on the screen and closed; their buttons are Qt's, not the program's.
bool qtDialog(const QWidget *Window)
{
    const QString name = QString::fromLatin1(Window->metaObject()->className());
    return name.startsWith(QLatin1Char('Q')) && !qobject_cast<const QMenu *>(Window);
}

bool selfClosing(const QWidget *Window)
{
    return reasonIn(kSelfClosing, Window->objectName()) != nullptr;
}

// A caption without its accelerator mark.
QString plain(QString Text)
{
    Text.remove(QLatin1Char('&'));
    return Text.trimmed();
}

QString nameOf(const QObject *Object)
{
    if (!Object)
        return QStringLiteral("(none)");
    const QString name = Object->objectName();
    if (!name.isEmpty())
        return name;
    return QString::fromLatin1(Object->metaObject()->className());
}

QString describe(const QWidget *Window)
{
    if (qobject_cast<const TfCompare *>(Window))
        return QStringLiteral("the main window");
    return QStringLiteral("%1 \"%2\"").arg(nameOf(Window), Window->windowTitle());
}

// ---- The windows shown ------------------------------------------------------------------

// Every window shown while the sweep runs, in order.
class WindowWatch final : public QObject
{
public:
    WindowWatch() { qApp->installEventFilter(this); }
    ~WindowWatch() override { qApp->removeEventFilter(this); }
    QList<QPointer<QWidget>> Shown;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show && Watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(Watched);
            if (widget->isWindow() && widget->windowType() != Qt::ToolTip)
                Shown << widget;
        }
        return false;
    }
};

// ---- Sorting rules ----------------------------------------------------------------------

// Which way two neighbouring rows may stand: the sign of the rule's
// comparison of the upper row with the lower one.
using RowRule = std::function<int(QAbstractItemView *View, int Upper, int Lower)>;

int integerOrder(int A, int B)
{
    return A == B ? 0 : (A < B ? -1 : 1);
}

results::DisplayListModel *displayModel(QAbstractItemView *View)
{
    return qobject_cast<results::DisplayListModel *>(View->model());
}

RowRule displayText(const char *Key)
{
    return [Key](QAbstractItemView *View, int Upper, int Lower) {
        results::DisplayListModel *model = displayModel(View);
        return textOrder(model->Text(Upper, Key), model->Text(Lower, Key));
    };
}

RowRule displayInteger(const char *Key)
{
    return [Key](QAbstractItemView *View, int Upper, int Lower) {
        results::DisplayListModel *model = displayModel(View);
        return integerOrder(model->Integer(Upper, Key), model->Integer(Lower, Key));
    };
}

// The project list: names and connection summaries as the cells show them,
// without regard to case in the locale's order.
RowRule projectText(int Column)
{
    return [Column](QAbstractItemView *View, int Upper, int Lower) {
        const QAbstractItemModel *model = View->model();
        const QString a = model->index(Upper, Column).data().toString();
        const QString b = model->index(Lower, Column).data().toString();
        const int order = QString::localeAwareCompare(a.toLower(), b.toLower());
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    };
}

// The project list's "Last Compared": the active project above every other,
// never-compared projects below every compared one, compared ones by time.
RowRule projectCompared(projects::TMainProjectManagerForm *Manager)
{
    return [Manager](QAbstractItemView *, int Upper, int Lower) {
        const auto rank = [Manager](int Row) -> std::pair<int, qint64> {
            const projects::TTamzoProject *project = Manager->Rows().Record(Row);
            if (!project)
                return {0, 0};
            if (project->Active())
                return {3, 0};
            const QDateTime when = project->LastCompared;
            if (when.isNull())
                return {1, 0};
            return {2, when.toMSecsSinceEpoch()};
        };
        const auto a = rank(Upper), b = rank(Lower);
        return a == b ? 0 : (a < b ? -1 : 1);
    };
}

// The rule of a column of a grid that sorts by header click, null for a
// grid that does not sort (its rows keep their order).
RowRule sortRule(QAbstractItemView *View, int Column)
{
    const QString caption = View->model()->headerData(Column, Qt::Horizontal).toString();
    if (results::DisplayListModel *model = displayModel(View)) {
        struct Rule
        {
            results::ResultGrid Grid;
            const char *Caption;
            RowRule Order;
        };
        // The structure results: kinds, statuses and actions by their
        // numbers, names, owners and action texts as quoted texts.
        static const Rule rules[] = {
            {results::ResultGrid::Compare, "Type", displayInteger("ObjectType")},
            {results::ResultGrid::Compare, "Name", displayText("Name")},
            {results::ResultGrid::Compare, "Owner", displayText("Owner")},
            {results::ResultGrid::Compare, "Status", displayInteger("Status")},
            {results::ResultGrid::Compare, "Update", displayInteger("FixStatus")},
            {results::ResultGrid::Compare, "Action", displayText("FixStatusDetails")},
            {results::ResultGrid::Structure, "Type", displayInteger("ObjectType")},
            {results::ResultGrid::Structure, "Name", displayText("Name")},
            {results::ResultGrid::Structure, "Owner", displayText("Owner")},
        };
        for (const Rule &rule : rules)
            if (rule.Grid == model->Grid() && caption == QLatin1String(rule.Caption))
                return rule.Order;
        return {};
    }
    projects::TMainProjectManagerForm *manager = nullptr;
    for (QWidget *parent = View->parentWidget(); parent && !manager; parent = parent->parentWidget())
        manager = qobject_cast<projects::TMainProjectManagerForm *>(parent);
    if (manager && View == manager->VEd) {
        // The project list: its name and both connections as texts, its
        // last comparison by time; the other columns do not sort.
        if (caption == QLatin1String("Project Name") || caption == QLatin1String("Source Connection") ||
            caption == QLatin1String("Target Connection"))
            return projectText(Column);
        if (caption == QLatin1String("Last Compared"))
            return projectCompared(manager);
        return {};
    }
    return {};
}

// ---- The program's state ----------------------------------------------------------------

// The cells of a view, one line a row (hidden rows marked).
QString viewText(QAbstractItemView *View)
{
    QString text;
    const QAbstractItemModel *model = View->model();
    if (!model)
        return text;
    auto *tree = qobject_cast<QTreeView *>(View);
    const int rows = model->rowCount(), columns = model->columnCount();
    for (int r = 0; r < rows; ++r) {
        if (tree && tree->isRowHidden(r, QModelIndex()))
            text += QStringLiteral("(hidden)");
        for (int c = 0; c < columns; ++c) {
            const QModelIndex index = model->index(r, c);
            text += index.data(Qt::DisplayRole).toString() + QLatin1Char('|') +
                    index.data(Qt::CheckStateRole).toString() + QLatin1Char('|');
            const QVariant decoration = index.data(Qt::DecorationRole);
            if (decoration.canConvert<QIcon>())
                text += QString::number(decoration.value<QIcon>().cacheKey());
            text += QLatin1Char('\t');
        }
        text += QLatin1Char('\n');
    }
    if (View->selectionModel()) {
        for (const QModelIndex &index : View->selectionModel()->selectedRows())
            text += QStringLiteral("sel %1 ").arg(index.row());
        text += QStringLiteral("cur %1").arg(View->selectionModel()->currentIndex().row());
    }
    return text;
}

// What a user can see of a window and its controls.
QString windowState(QWidget *Window)
{
    QString state = describe(Window) + QLatin1Char('\n');
    for (QWidget *widget : Window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(Window)) {
            state += QStringLiteral("hidden ") + widget->objectName() + QLatin1Char('\n');
            continue;
        }
        QString line = nameOf(widget) + QLatin1Char(' ') + (widget->isEnabled() ? QString() : QStringLiteral("off "));
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            line += button->text() + (button->isChecked() ? QStringLiteral(" [x] ") : QStringLiteral(" [ ] ")) +
                    button->toolTip() + QString::number(button->icon().cacheKey());
        else if (auto *label = qobject_cast<QLabel *>(widget))
            line += label->text() + label->toolTip();
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            line += edit->text();
        else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                line += tabs->tabText(i) + (tabs->isTabVisible(i) ? QStringLiteral(",") : QStringLiteral("(h),"));
            line += QString::number(tabs->currentIndex());
        } else if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            line += viewText(view);
        else if (auto *editor = qobject_cast<QsciScintilla *>(widget))
            line += QString::number(qHash(editor->text()));
        else if (auto *bar = qobject_cast<QStatusBar *>(widget))
            line += bar->currentMessage();
        state += line + QLatin1Char('\n');
    }
    // The items of the menus its buttons hold.
    for (QMenu *menu : Window->findChildren<QMenu *>())
        for (QAction *action : menu->actions())
            state += QStringLiteral("%1/%2 %3%4%5\n")
                         .arg(menu->objectName(), action->objectName(), action->text())
                         .arg(action->isVisible() ? QStringLiteral(" v") : QString())
                         .arg(action->isChecked() ? QStringLiteral(" x") : QString());
    return state;
}

// A caption and, for a menu, its place, to name a step.
struct Command
{
    QString Where; // "Structure / Direction > Ignore"
    QPointer<QObject> Target;
};

// ---- The fixture -------------------------------------------------------------------------

// Deletes the program's application after the last test.
class ApplicationGone final : public ::testing::Environment
{
public:
    explicit ApplicationGone(QApplication *Application) : m_application(Application) {}
    void TearDown() override
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_application;
        m_application = nullptr;
    }

private:
    QApplication *m_application;
};

class SweepTest : public MainWindowTest, public ::testing::WithParamInterface<QSize>
{
protected:
    static void SetUpTestSuite()
    {
        tamzo::testing::UseOffscreenScreens(TwoScreens);
        // The program's own application, which hands an error no handler
        // caught to the shell core; deleted after the last test, before the
        // program's other statics go.
        if (!QCoreApplication::instance()) {
            if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "sweep_tests";
            static char *argv[] = {name, nullptr};
            auto *application = new TamzoApplication(argc, argv);
            application->setApplicationName(QStringLiteral("SQL Tamzo"));
            ::testing::AddGlobalTestEnvironment(new ApplicationGone(application));
        }
        MainWindowTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        auto *application = dynamic_cast<TamzoApplication *>(QCoreApplication::instance());
        ASSERT_NE(application, nullptr);
        registerStructureScriptClasses();
        // The program's pieces around its window, as app/main.cpp makes them.
        com::setMessageSink([](const QString &Text) {
            DialogService::instance().ShowPlainBox(QStringLiteral("SQL Tamzo"), Text);
        });
        programDialogs = std::make_unique<ProgramDialogs>();
        run = std::make_unique<CommandLineRun>(core, *road);
        startup = std::make_unique<ProgramStartup>(core, *road, *run);
        startup->Sleep = [](int) {};
        run->Sleep = [](int) {};
        form->SetResultViews(&resultViews);
        results::SetResultsMainWindow(form.get());
        dataresults::BindDataSummaryHost(form.get());
        dataRuns = std::make_unique<WindowDataRuns>(*form, run->DataRuns);
        bindNameFixWindows(programDialogs.get(), form.get());
        form->CloseQuerySteps = [this] { startup->FormCloseQuery(); };
        form->CloseSteps = [this] { startup->FormClose(); };
        application->OnException = [this](const QString &Message) {
            exceptions << Message;
            core.ApplicationException(Message);
        };
        // Every report of the events object, as the user's policy gets it.
        previousHandler = core.EventsLink->OnErrorDetails;
        core.EventsLink->OnErrorDetails = [this](const QString &Message, int Code) {
            errors << QStringLiteral("%1|%2").arg(Code).arg(Message);
            if (previousHandler)
                previousHandler(Message, Code);
        };
    }

    void TearDown() override
    {
        if (auto *application = dynamic_cast<TamzoApplication *>(QCoreApplication::instance()))
            application->OnException = nullptr;
        if (core.EventsLink)
            core.EventsLink->OnErrorDetails = previousHandler;
        dataRuns.reset();
        results::CloseCompareResults(core.Events.get());
        results::SetResultsMainWindow(nullptr);
        dataresults::SetDataSummaryHost({});
        form->SetResultViews(nullptr);
        MainWindowTest::TearDown();
        startup.reset();
        run.reset();
        programDialogs.reset();
        com::setMessageSink({});
    }

    std::unique_ptr<ProgramDialogs> programDialogs;
    std::unique_ptr<CommandLineRun> run;
    std::unique_ptr<ProgramStartup> startup;
    dataresults::DataSummaryViews resultViews;
    std::unique_ptr<WindowDataRuns> dataRuns;
    EventsSink::ErrorHandler previousHandler;
    QStringList errors, exceptions;
};

// ---- The walk ------------------------------------------------------------------------------

class Sweep
{
public:
    Sweep(TfCompare &Form, QuietPresenter &Quiet, QStringList &Errors, QStringList &Exceptions)
        : m_form(Form), m_quiet(Quiet), m_errors(Errors), m_exceptions(Exceptions)
    {
        m_area = Form.screen()->availableGeometry();
    }

    QStringList Faults;
    QStringList Walked;
    QStringList Skips;
    // Every caption of every menu opened.
    QSet<QString> MenuSeen;

    // ---- Steps ----

    // Runs Act as a user's step: windows that open while it runs (modal
    // ones inside their own loop) are checked, walked and closed; menus
    // that open are read and closed (or handed to OnMenu). Answers what
    // the step opened.
    struct Outcome
    {
        QStringList Windows; // the windows that opened
        QList<QStringList> Menus; // per menu opened: its visible captions
        bool Changed = false;
    };

    using MenuHandler = std::function<void(QMenu *)>;

    // Runs Act, checking, walking and closing the windows that open while
    // it runs (a modal one inside its own loop) and reading the menus that
    // open (handed to OnMenu, else closed): into Outcome.
    void watched(const QString &Where, const std::function<void()> &Act, const MenuHandler &OnMenu, Outcome &Out)
    {
        const qsizetype before = m_watch.Shown.size();
        QSet<QObject *> handled;
        const auto menuOpened = [&](QMenu *Menu) {
            handled << Menu;
            Out.Menus << menuCaptions(Menu);
            for (const QString &caption : Out.Menus.last())
                MenuSeen << caption;
            checkMenu(Where, Menu);
            if (OnMenu)
                OnMenu(Menu);
            if (Menu->isVisible())
                Menu->close();
        };
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                menu && !handled.contains(menu)) {
                poll.stop();
                menuOpened(menu);
                poll.start();
                return;
            }
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && !handled.contains(modal) && modal->isVisible() && !m_walking.contains(modal)) {
                handled << modal;
                trace(QStringLiteral("  window ") + describe(modal));
                poll.stop();
                Out.Windows << describe(modal);
                walkWindow(Where, modal);
                poll.start();
            }
        });
        poll.start();
        Act();
        poll.stop();
        tamzo::testing::ProcessEvents();
        // A menu shown without a loop of its own (a context menu).
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()); menu && !handled.contains(menu))
            menuOpened(menu);
        // The windows that opened and stay open (not modal): walked and
        // closed as well.
        for (qsizetype i = before; i < m_watch.Shown.size(); ++i) {
            QWidget *window = m_watch.Shown[i];
            if (!window || handled.contains(window) || m_walking.contains(window) || window == &m_form ||
                qobject_cast<QMenu *>(window))
                continue;
            handled << window;
            if (!Out.Windows.contains(describe(window)))
                Out.Windows << describe(window);
            // A window opened from a modal one stands above it: the modal
            // window blocks every window that is not its own.
            if (m_modal && !ownedBy(window, m_modal) && !window->isModal() && window->isVisible())
                fault(Where, QStringLiteral("%1 opens outside the modal %2, which blocks its input")
                                 .arg(describe(window), describe(m_modal)));
            // One opened from a modal window stays open until that one
            // closes, which takes it away.
            if (window->isVisible())
                walkWindow(Where, window, m_modal && !window->isModal());
        }
        tamzo::testing::ProcessEvents();
    }

    // A user's step: Act watched, then checked. Changed tells whether it
    // did anything a user can see (a menu it opened counts when MenuCounts).
    Outcome step(const QString &Where, const std::function<void()> &Act, const MenuHandler &OnMenu = {},
                 bool MenuCounts = true)
    {
        Outcome outcome;
        trace(QStringLiteral("step ") + Where);
        const QString stateBefore = programState();
        const qsizetype questions = m_quiet.records().size();
        const qsizetype errors = m_errors.size(), exceptions = m_exceptions.size();
        const QStringList painting = paintingBoxes();
        watched(Where, Act, OnMenu, outcome);
        checkScreen(Where);
        checkFindBoxes(Where, painting);
        for (qsizetype i = errors; i < m_errors.size(); ++i)
            fault(Where, QStringLiteral("error reported: ") + m_errors[i]);
        for (qsizetype i = exceptions; i < m_exceptions.size(); ++i)
            fault(Where, QStringLiteral("exception: ") + m_exceptions[i]);
        bool menuWithItems = false;
        for (const QStringList &menu : outcome.Menus)
            menuWithItems = menuWithItems || !menu.isEmpty();
        outcome.Changed = !outcome.Windows.isEmpty() || (MenuCounts && menuWithItems) ||
                          m_quiet.records().size() != questions || programState() != stateBefore;
        Walked << Where;
        return outcome;
    }

    // Every step and window on stderr while TAMZO_SWEEP_TRACE is set (to
    // see where a sweep stands).
    static void trace(const QString &Line)
    {
        static const bool on = qEnvironmentVariableIsSet("TAMZO_SWEEP_TRACE");
        if (on)
            std::cerr << Line.toStdString() << std::endl;
    }

    void fault(const QString &Where, const QString &What)
    {
        const QString line = m_size + QStringLiteral(" / ") + Where + QStringLiteral(": ") + What;
        if (!Faults.contains(line))
            Faults << line;
    }

    void SetSize(const QString &Size) { m_size = Size; }

    // ---- What a user sees ----

    QString programState() const
    {
        QString state;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowType() != Qt::ToolTip)
                state += describe(window) + QLatin1Char('\n');
        state += windowState(&m_form);
        state += m_form.statusBar()->currentMessage() + QLatin1Char('\n');
        if (TBalloonHintN *balloon = m_form.PopUp(); balloon && balloon->Active())
            state += QStringLiteral("balloon ") + balloon->Data().RHeader + balloon->Data().RHint;
        state += QGuiApplication::clipboard()->text();
        return state;
    }

    // The visible captions of a menu (separators left out).
    static QStringList menuCaptions(QMenu *Menu)
    {
        QStringList captions;
        for (QAction *action : Menu->actions())
            if (action->isVisible() && !action->isSeparator())
                captions << plain(action->text());
        return captions;
    }

    // ---- Checks ----

    void checkMenu(const QString &Where, QMenu *Menu)
    {
        QStringList seen;
        for (const QString &caption : menuCaptions(Menu)) {
            const QString twice = nameOf(Menu) + QLatin1Char('/') + caption;
            if (seen.contains(caption) && !m_menuFaults.contains(twice)) {
                m_menuFaults << twice;
                fault(Where, QStringLiteral("the menu %1 lists \"%2\" twice").arg(nameOf(Menu), caption));
            }
            seen << caption;
        }
        if (!menuCaptions(Menu).isEmpty() && !m_area.contains(Menu->geometry()))
            fault(Where, QStringLiteral("the menu %1 opens outside the screen").arg(nameOf(Menu)));
    }

    void checkScreen(const QString &Where)
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            // Tool tips are the platform's; a balloon is the program's own.
            const bool balloon = qobject_cast<TJvBalloonWindow *>(window) != nullptr;
            if (!window->isVisible() || (window->windowType() == Qt::ToolTip && !balloon))
                continue;
            const QRect frame = window->windowType() == Qt::Popup || balloon ? window->geometry() : window->frameGeometry();
            if (!m_area.contains(frame))
                fault(Where, QStringLiteral("%1 lies outside the screen (%2,%3 %4x%5)")
                                 .arg(describe(window))
                                 .arg(frame.x())
                                 .arg(frame.y())
                                 .arg(frame.width())
                                 .arg(frame.height()));
        }
    }

    // The find boxes that paint their progress (red, behind their text).
    static QStringList paintingBoxes()
    {
        QStringList painting;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            for (TTImgEdit *box : window->findChildren<TTImgEdit *>()) {
                if (!box->isVisible())
                    continue;
                const QImage image = box->grab().toImage();
                int red = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        const QColor c = image.pixelColor(x, y);
                        if (c.red() > 200 && c.green() < 190 && c.blue() < 190 && c.red() - c.green() > 60)
                            ++red;
                    }
                if (red > 8)
                    painting << nameOf(box);
            }
        }
        return painting;
    }

    // Once a command is done no find box shows its progress.
    void checkFindBoxes(const QString &Where, const QStringList &Before)
    {
        for (const QString &box : paintingBoxes())
            if (!Before.contains(box))
                fault(Where, QStringLiteral("the find box %1 still paints its progress").arg(box));
    }

    // ---- F1 ----

    // What F1 answers in Window: a help page opened, the word that help is
    // not installed, or nothing.
    QString helpAnswer(QWidget *Window)
    {
        m_form.statusBar()->clearMessage();
        // Keys go to the active window.
        Window->activateWindow();
        (void)QTest::qWaitForWindowActive(Window, 1000);
        const int asked = int(m_quiet.records().size());
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != Window)
            target = Window;
        QTest::keyClick(target, Qt::Key_F1);
        tamzo::testing::ProcessEvents();
        // A help page handed to the desktop, or the word that help is not
        // installed: in the status bar, or in a message over the window.
        for (qsizetype i = asked; i < m_quiet.records().size(); ++i) {
            const DialogRequest &request = m_quiet.records()[i].Request;
            if (request.Question == DialogQuestion::OpenDocument)
                return QStringLiteral("a help page");
            if (dialogText(request).contains(HelpNotInstalledText()))
                return QStringLiteral("help not installed");
        }
        if (m_form.statusBar()->currentMessage() == HelpNotInstalledText())
            return QStringLiteral("help not installed");
        return QStringLiteral("nothing");
    }

    QString MainHelp;

    // ---- Windows ----

    // A window that opened: checked (screen, F1, grids), its buttons pressed
    // (closing ones left to Escape), then closed unless LeaveOpen.
    void walkWindow(const QString &Where, QWidget *Window, bool LeaveOpen = false)
    {
        QPointer<QWidget> window(Window);
        const QString here = Where + QStringLiteral(" > ") + describe(Window);
        m_walking << Window;
        if (window->objectName() == QLatin1String("fError")) {
            const auto *text = window->findChild<QPlainTextEdit *>(QStringLiteral("lError"));
            fault(Where, QStringLiteral("the Application Problem window opened: ") +
                             (text ? text->toPlainText().simplified() : QString()));
        }
        checkScreen(here);
        if (selfClosing(Window)) {
            m_walking.removeAll(Window);
            return;
        }
        if (qtDialog(Window) || m_depth >= 3) {
            closeWindow(window);
            m_walking.removeAll(Window);
            return;
        }
        ++m_depth;
        const qsizetype shownAt = m_watch.Shown.size();
        const QWidget *modalBefore = m_modal;
        if (QApplication::activeModalWidget() == Window)
            m_modal = Window;
        if (MainHelp.size() && window->isVisible()) {
            const QString answer = helpAnswer(Window);
            if (answer != MainHelp)
                fault(here, QStringLiteral("F1 answers %1, the main window %2").arg(answer, MainHelp));
        }
        if (window && !m_pictured.contains(nameOf(window))) {
            m_pictured << nameOf(window);
            tamzo::testing::SaveScreenshot(window, QStringLiteral("sweep-%1-%2").arg(m_size, nameOf(window)));
        }
        if (window)
            sortGrids(here, window);
        // Its buttons, the closing ones last and left to Escape.
        QList<QPointer<QAbstractButton>> buttons;
        if (window)
            for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
                if (pressable(button) && !closes(button))
                    buttons << button;
        for (const QPointer<QAbstractButton> &button : buttons) {
            if (!window || !window->isVisible())
                break;
            if (!button || !button->isVisible() || !button->isEnabled())
                continue;
            const QString what = here + QStringLiteral(" > ") + nameOf(button) + QStringLiteral(" \"") +
                                 plain(button->text()) + QStringLiteral("\"");
            if (skipReason(button)) {
                Skips << what;
                continue;
            }
            step(what, [&] { clickFace(button); });
        }
        const bool wasModal = m_modal == Window;
        if (!LeaveOpen)
            closeWindow(window);
        // What opened from a modal window goes with it.
        if (wasModal) {
            tamzo::testing::ProcessEvents();
            for (qsizetype i = shownAt; i < m_watch.Shown.size(); ++i) {
                QWidget *left = m_watch.Shown[i];
                if (left && left != &m_form && left->isVisible() && !qobject_cast<QMenu *>(left)) {
                    fault(here, QStringLiteral("%1 stays on the screen after the window closed").arg(describe(left)));
                    left->close();
                }
            }
        }
        --m_depth;
        m_modal = modalBefore;
        m_walking.removeAll(Window);
    }

    // Whether Owner is Window or one of its parents.
    static bool ownedBy(const QWidget *Window, const QWidget *Owner)
    {
        for (const QWidget *w = Window; w; w = w->parentWidget())
            if (w == Owner)
                return true;
        return false;
    }

    static bool pressable(QAbstractButton *Button)
    {
        if (!Button->isVisible() || !Button->isEnabled())
            return false;
        // Settings, not commands.
        if (qobject_cast<QCheckBox *>(Button) || qobject_cast<QRadioButton *>(Button))
            return false;
        // A tab bar's own scroll buttons.
        if (qobject_cast<QTabBar *>(Button->parentWidget()))
            return false;
        return true;
    }

    // A button that answers its window: OK, Cancel, Close and their kin.
    static bool closes(QAbstractButton *Button)
    {
        if (auto *box = qobject_cast<QDialogButtonBox *>(Button->parentWidget())) {
            const QDialogButtonBox::ButtonRole role = box->buttonRole(Button);
            if (role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::RejectRole ||
                role == QDialogButtonBox::YesRole || role == QDialogButtonBox::NoRole)
                return true;
        }
        static const QStringList words = {QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Close"),
                                          QStringLiteral("Finish"), QStringLiteral("Done"), QStringLiteral("Exit"),
                                          QStringLiteral("Yes"), QStringLiteral("No")};
        return words.contains(plain(Button->text()), Qt::CaseInsensitive);
    }

    void closeWindow(QPointer<QWidget> Window)
    {
        if (!Window || !Window->isVisible())
            return;
        const int asked = int(m_quiet.records().size());
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != Window)
            target = Window;
        QTest::keyClick(target, Qt::Key_Escape);
        tamzo::testing::ProcessEvents();
        // A window that asks before it closes (a script manager not run):
        // the question's first button, which lets it go.
        if (Window && Window->isVisible() && m_quiet.records().size() > asked) {
            m_quiet.queueAnswer(IdFirstCustom);
            QTest::keyClick(target, Qt::Key_Escape);
            tamzo::testing::ProcessEvents();
        }
        if (Window && Window->isVisible()) {
            if (auto *dialog = qobject_cast<QDialog *>(Window.data()))
                dialog->reject();
            else
                Window->close();
            tamzo::testing::ProcessEvents();
        }
        // A window that takes neither: its own closing button.
        if (Window && Window->isVisible()) {
            fault(nameOf(Window), QStringLiteral("Escape does not close %1").arg(describe(Window)));
            for (QAbstractButton *button : Window->findChildren<QAbstractButton *>())
                if (Window && Window->isVisible() && button->isVisible() && button->isEnabled() && closes(button)) {
                    button->click();
                    tamzo::testing::ProcessEvents();
                }
        }
        if (Window && Window->isVisible())
            Window->hide();
    }

    // ---- Buttons ----

    // A click on a button's face: the caption of a split button, the whole
    // of another.
    static void clickFace(QAbstractButton *Button)
    {
        auto *tool = qobject_cast<QToolButton *>(Button);
        QPoint at = Button->rect().center();
        // A box is clicked on its box.
        if (qobject_cast<QCheckBox *>(Button) || qobject_cast<QRadioButton *>(Button)) {
            QStyleOptionButton option;
            option.initFrom(Button);
            const QStyle::SubElement box =
                qobject_cast<QCheckBox *>(Button) ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator;
            at = Button->style()->subElementRect(box, &option, Button).center();
        }
        if (tool && tool->menu() && tool->popupMode() == QToolButton::MenuButtonPopup) {
            const QRect arrow = menuArrowRect(tool);
            QRect face = Button->rect();
            if (arrow.left() > face.left() + face.width() / 2)
                face.setRight(arrow.left() - 1);
            else
                face.setBottom(arrow.top() - 1);
            at = face.center();
        }
        tamzo::testing::MouseClick(Button, at);
    }

    static void clickArrow(QToolButton *Button)
    {
        tamzo::testing::MouseClick(Button, menuArrowRect(Button).center());
    }

    // ---- Menus ----

    // An item of a menu: its object name, else its caption.
    static QString itemId(const QAction *Action)
    {
        return Action->objectName().isEmpty() ? plain(Action->text()) : Action->objectName();
    }

    // The item Id of an open menu (a submenu when Submenu).
    static QAction *itemOf(QMenu *Menu, const QString &Id, bool Submenu)
    {
        for (QAction *action : Menu->actions())
            if (action->isVisible() && action->isEnabled() && !action->isSeparator() && itemId(action) == Id &&
                (action->menu() != nullptr) == Submenu)
                return action;
        return nullptr;
    }

    // Opens the submenu of Action in its open Menu as a user does from the
    // keyboard; false when it does not show.
    static bool openSubmenu(QMenu *Menu, QAction *Action)
    {
        Menu->setActiveAction(Action);
        QTest::keyClick(Menu, Qt::Key_Right);
        tamzo::testing::ProcessEvents();
        return Action->menu() && Action->menu()->isVisible();
    }

    // The enabled items of an open menu, each as its path of item ids
    // (submenus opened to read theirs).
    void readItems(const QString &Where, QMenu *Menu, const QStringList &Path, QList<QStringList> &Items)
    {
        for (QAction *action : Menu->actions()) {
            if (!action->isVisible() || action->isSeparator() || !action->isEnabled())
                continue;
            const QStringList path = Path + QStringList{itemId(action)};
            if (QMenu *sub = action->menu()) {
                if (!openSubmenu(Menu, action)) {
                    fault(Where, QStringLiteral("the submenu \"%1\" does not open").arg(plain(action->text())));
                    continue;
                }
                checkMenu(Where + QStringLiteral(" > ") + plain(action->text()), sub);
                for (const QString &caption : menuCaptions(sub))
                    MenuSeen << caption;
                if (menuCaptions(sub).isEmpty())
                    fault(Where, QStringLiteral("the submenu \"%1\" is empty").arg(plain(action->text())));
                readItems(Where, sub, path, Items);
                QTest::keyClick(sub, Qt::Key_Left);
                tamzo::testing::ProcessEvents();
            } else {
                Items << path;
            }
        }
    }

    // Follows Path through the open Menu and clicks its item, watched; false
    // when the item is not offered now.
    bool clickItem(const QString &Where, QMenu *Menu, const QStringList &Path, Outcome &Out)
    {
        QMenu *menu = Menu;
        for (qsizetype i = 0; i + 1 < Path.size(); ++i) {
            QAction *action = itemOf(menu, Path[i], true);
            if (!action || !openSubmenu(menu, action))
                return false;
            menu = action->menu();
        }
        QAction *item = itemOf(menu, Path.last(), false);
        if (!item)
            return false;
        const QPoint at = menu->actionGeometry(item).center();
        watched(Where, [&] { tamzo::testing::MouseClick(menu, at); }, {}, Out);
        return true;
    }

    // ---- Commands ----

    struct Pending
    {
        QString Where;
        std::function<Outcome()> Run;
    };

    // A command taken: when it changed nothing it waits to be taken again
    // after each later command that changes something.
    void take(const QString &Where, const std::function<Outcome()> &Run)
    {
        if (Run().Changed)
            retryPending();
        else
            m_pending << Pending{Where, Run};
    }

    void retryPending()
    {
        if (m_retrying)
            return;
        m_retrying = true;
        for (bool again = true; again;) {
            again = false;
            for (qsizetype i = 0; i < m_pending.size();) {
                if (m_pending[i].Run().Changed) {
                    m_pending.removeAt(i);
                    again = true;
                } else {
                    ++i;
                }
            }
        }
        m_retrying = false;
    }

    // The commands that never changed anything.
    void endPending()
    {
        for (const Pending &pending : m_pending)
            fault(pending.Where, QStringLiteral("nothing changed"));
        m_pending.clear();
    }

    // A control's caption for the step's name.
    static QString captionOf(const QAbstractButton *Button)
    {
        // The buttons of a find box by their side.
        if (auto *box = qobject_cast<const TTImgEdit *>(Button->parentWidget()))
            return box->objectName() + (Button->geometry().center().x() > box->width() / 2
                                            ? QStringLiteral(" go button")
                                            : QStringLiteral(" menu button"));
        QString caption = plain(Button->text());
        if (caption.isEmpty())
            caption = Button->toolTip().section(QLatin1Char('\n'), 0, 0);
        return QStringLiteral("%1 \"%2\"").arg(nameOf(Button), caption);
    }

    // A command of the ribbon or of a window: its face, its arrow, the
    // items of its menu. Ready puts the window back where a user finds the
    // control (its ribbon page shown) before each step.
    void walkControl(const QString &Place, QAbstractButton *Control, const std::function<void()> &Ready)
    {
        const QString where = Place + QStringLiteral(" / ") + captionOf(Control);
        if (skipReason(Control)) {
            Skips << where;
            return;
        }
        QPointer<QAbstractButton> control(Control);
        const auto available = [control] { return control && control->isVisible() && control->isEnabled(); };
        auto *tool = qobject_cast<QToolButton *>(Control);
        auto items = std::make_shared<QList<QStringList>>();
        const MenuHandler reader = [this, where, items](QMenu *Menu) {
            items->clear();
            readItems(where, Menu, {}, *items);
        };
        const bool split = tool && tool->menu() && tool->popupMode() == QToolButton::MenuButtonPopup;
        const bool menuOnly = tool && tool->menu() && tool->popupMode() == QToolButton::InstantPopup;
        const bool held = tool && tool->menu() && tool->popupMode() == QToolButton::DelayedPopup;
        take(where, [=, this] {
            Ready();
            if (!available())
                return Outcome{};
            Outcome out = step(where, [=] { clickFace(control); }, menuOnly ? reader : MenuHandler());
            if (menuOnly && !out.Menus.isEmpty() && out.Menus.first().isEmpty()) {
                fault(where, QStringLiteral("opens an empty menu"));
                out.Changed = true; // said once
            }
            return out;
        });
        // A find box's go button (right of its text) again with a text
        // typed, and once more, which takes the filter off again.
        if (auto *box = qobject_cast<TTImgEdit *>(Control->parentWidget());
            box && Control->geometry().center().x() > box->width() / 2) {
            for (const char *round : {" with a text", " again"}) {
                const QString typed = where + QLatin1String(round);
                take(typed, [=, this] {
                    Ready();
                    if (!available())
                        return Outcome{};
                    if (box->text().isEmpty()) {
                        tamzo::testing::MouseClick(box, QPoint(8, box->height() / 2));
                        tamzo::testing::KeyClicks(box, QStringLiteral("a"));
                    }
                    return step(typed, [=] { clickFace(control); });
                });
            }
        }
        if (split || held) {
            // The arrow drawn on the button opens its menu.
            const QString arrow = where + QStringLiteral(" (arrow)");
            Ready();
            if (available()) {
                auto *button = qobject_cast<QToolButton *>(control.data());
                const Outcome opened = step(arrow, [=] { clickArrow(button); }, reader);
                if (opened.Menus.isEmpty())
                    fault(arrow, QStringLiteral("the arrow opens no menu"));
                else if (opened.Menus.first().isEmpty())
                    fault(arrow, QStringLiteral("the arrow opens an empty menu"));
                // A held button shows its menu while it is held.
                if (held && items->isEmpty())
                    step(where + QStringLiteral(" (held)"), [=] { hold(button); }, reader);
            }
        }
        if (!tool || !tool->menu())
            return;
        for (const QStringList &item : QList<QStringList>(*items)) {
            const QString at = where + QStringLiteral(" > ") + item.join(QStringLiteral(" > "));
            take(at, [=, this] {
                Ready();
                if (!available())
                    return Outcome{};
                auto *button = qobject_cast<QToolButton *>(control.data());
                Outcome out;
                const Outcome opened = step(
                    at,
                    [=] {
                        if (held)
                            hold(button);
                        else if (split)
                            clickArrow(button);
                        else
                            clickFace(button);
                    },
                    [&](QMenu *Menu) { clickItem(at, Menu, item, out); }, false);
                out.Changed = opened.Changed || !opened.Windows.isEmpty() || !out.Windows.isEmpty();
                return out;
            });
        }
    }

    // A button held down until its menu shows (the menu runs its own loop
    // meanwhile), then let go.
    static void hold(QToolButton *Button)
    {
        const QPoint at = Button->rect().center();
        QTest::mousePress(Button, Qt::LeftButton, {}, at);
        (void)QTest::qWaitFor([Button] { return !Button->isDown() || (Button->menu() && Button->menu()->isVisible()); },
                              3000);
        if (Button->isDown())
            QTest::mouseRelease(Button, Qt::LeftButton, {}, at);
        tamzo::testing::ProcessEvents();
    }

    // ---- Reach ----

    // A control's caption as a menu item would show it.
    static QString reachCaption(const QWidget *Control)
    {
        if (auto *button = qobject_cast<const QAbstractButton *>(Control)) {
            const QString text = plain(button->text());
            return text.isEmpty() ? plain(button->toolTip().section(QLatin1Char('\n'), 0, 0)) : text;
        }
        return plain(Control->toolTip());
    }

    // The controls of a ribbon page that a user can act on, by caption:
    // buttons and boxes, and the find boxes (by name).
    static QStringList pageControls(QWidget *Page, bool Whole, const QWidget *Window)
    {
        QStringList names;
        for (QWidget *control : Page->findChildren<QWidget *>()) {
            if (!qobject_cast<QAbstractButton *>(control) && !qobject_cast<TTImgEdit *>(control))
                continue;
            if (control->objectName().endsWith(QLatin1String("Collapsed")) ||
                qobject_cast<TTImgEdit *>(control->parentWidget()))
                continue;
            if (!control->isVisibleTo(Page))
                continue;
            if (Whole) {
                // Shown whole inside the window.
                const QRect place(control->mapTo(Window, QPoint()), control->size());
                if (!control->isVisible() || !Window->rect().contains(place) ||
                    control->visibleRegion().boundingRect().size() != control->size())
                    continue;
            }
            const QString caption = reachCaption(control);
            names << (qobject_cast<TTImgEdit *>(control) || caption.isEmpty() ? control->objectName() : caption);
        }
        return names;
    }

    // The controls a page shows in a window as wide as the wider screen:
    // the window's edge dragged out and back again, as a user does.
    QStringList wideControls(QWidget *Page)
    {
        const QRect geometry = m_form.geometry();
        const int wide = std::max(1920, geometry.width());
        const auto dragTo = [this, &geometry](int Width) {
            m_form.setGeometry(QRect(geometry.topLeft(), QSize(Width, geometry.height())));
            tamzo::testing::ProcessEvents();
            tamzo::testing::ProcessEvents();
        };
        for (int width = geometry.width(); width < wide; width += 64)
            dragTo(width);
        dragTo(wide);
        const QStringList shown = pageControls(Page, false, &m_form);
        for (int width = wide; width > geometry.width(); width -= 64)
            dragTo(width);
        dragTo(geometry.width());
        if (m_form.geometry() != geometry)
            fault(plain(Page->objectName()), QStringLiteral("the window cannot be made as narrow again as it was "
                                                            "(%1 pixels wide, not %2)")
                                                 .arg(m_form.width())
                                                 .arg(geometry.width()));
        return shown;
    }

    // ---- Grids ----

    // The rows of a view as a user reads them, one text a row.
    static QStringList rowsOf(QAbstractItemView *View)
    {
        QStringList rows;
        const QAbstractItemModel *model = View->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->index(r, c).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Every column header of View clicked twice: after each click the rows
    // stand in the order of the column's rule, the header showing which
    // way; in a grid that does not sort they stand as they stood.
    void sortView(const QString &Where, QAbstractItemView *View)
    {
        auto *tree = qobject_cast<QTreeView *>(View);
        if (!tree || !tree->isVisible() || !tree->header()->isVisible() || !tree->model())
            return;
        QHeaderView *header = tree->header();
        const QString grid = Where + QStringLiteral(" / ") + nameOf(View);
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section) || header->sectionSize(section) < 6)
                continue;
            const QString caption = View->model()->headerData(section, Qt::Horizontal).toString();
            const RowRule rule = sortRule(View, section);
            for (int click = 1; click <= 2; ++click) {
                const QString here = grid + QStringLiteral(" header \"%1\" click %2").arg(caption).arg(click);
                const QStringList before = rowsOf(View);
                const bool sortedHere = header->isSortIndicatorShown() && header->sortIndicatorSection() == section;
                const Qt::SortOrder expected = sortedHere && header->sortIndicatorOrder() == Qt::AscendingOrder
                                                   ? Qt::DescendingOrder
                                                   : Qt::AscendingOrder;
                // The middle of the section (its left edge may hold a glyph
                // of its own, as the owner filter's).
                const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                                header->height() / 2);
                if (!header->viewport()->rect().contains(at))
                    break;
                step(here, [&] { tamzo::testing::MouseClick(header->viewport(), at); });
                if (!View->isVisible())
                    return;
                if (!rule) {
                    if (rowsOf(View) != before)
                        fault(here, QStringLiteral("a grid that does not sort by this column changed its order"));
                    continue;
                }
                if (!header->isSortIndicatorShown() || header->sortIndicatorSection() != section ||
                    header->sortIndicatorOrder() != expected) {
                    fault(here, QStringLiteral("the header does not show the order %1")
                                    .arg(expected == Qt::AscendingOrder ? QStringLiteral("ascending")
                                                                        : QStringLiteral("descending")));
                    continue;
                }
                const int rows = View->model()->rowCount();
                for (int r = 0; r + 1 < rows; ++r) {
                    const int order = rule(View, r, r + 1);
                    if ((expected == Qt::AscendingOrder && order > 0) || (expected == Qt::DescendingOrder && order < 0)) {
                        fault(here, QStringLiteral("rows %1 and %2 stand out of order: \"%3\" before \"%4\"")
                                        .arg(r)
                                        .arg(r + 1)
                                        .arg(View->model()->index(r, section).data().toString(),
                                             View->model()->index(r + 1, section).data().toString()));
                        break;
                    }
                }
            }
        }
    }

    void sortGrids(const QString &Where, QWidget *Window)
    {
        for (QAbstractItemView *view : Window->findChildren<QAbstractItemView *>())
            if (view->isVisible())
                sortView(Where, view);
    }

    // ---- Context menus ----

    // The context menu of View at its row Row: its enabled items taken one
    // by one, Ready putting the grid back (the row selected) before each.
    void walkContextMenu(const QString &Place, QAbstractItemView *View, const std::function<int()> &Ready)
    {
        QPointer<QAbstractItemView> view(View);
        const auto open = [view](int Row) {
            if (!view || Row < 0)
                return;
            const QRect cell = view->visualRect(view->model()->index(Row, 1 < view->model()->columnCount() ? 1 : 0));
            const QPoint at = cell.center();
            tamzo::testing::MouseClick(view->viewport(), at, Qt::RightButton);
        };
        auto items = std::make_shared<QList<QStringList>>();
        const QString where = Place + QStringLiteral(" / context menu of ") + nameOf(View);
        int row = Ready();
        if (row < 0)
            return;
        const Outcome opened = step(where, [&] { open(row); }, [this, where, items](QMenu *Menu) {
            items->clear();
            readItems(where, Menu, {}, *items);
        });
        if (opened.Menus.isEmpty())
            return;
        for (const QStringList &item : QList<QStringList>(*items)) {
            const QString at = where + QStringLiteral(" > ") + item.join(QStringLiteral(" > "));
            take(at, [=, this] {
                const int r = Ready();
                Outcome out;
                if (r < 0)
                    return out;
                const Outcome taken =
                    step(at, [=] { open(r); }, [&](QMenu *Menu) { clickItem(at, Menu, item, out); }, false);
                out.Changed = taken.Changed || !taken.Windows.isEmpty() || !out.Windows.isEmpty();
                return out;
            });
        }
    }


    TfCompare &m_form;
    QuietPresenter &m_quiet;
    QStringList &m_errors;
    QStringList &m_exceptions;
    QRect m_area;
    QString m_size;
    WindowWatch m_watch;
    QList<QWidget *> m_walking;
    const QWidget *m_modal = nullptr;
    int m_depth = 0;
    QList<Pending> m_pending;
    QStringList m_menuFaults;
    QStringList m_pictured; // the windows whose picture was saved
    bool m_retrying = false;
};

// ---- The test -------------------------------------------------------------------------------

TEST_P(SweepTest, EveryCommandOfTheProgramAnswers)
{
    const QSize size = GetParam();
    QScreen *screen = screenOf(size.width());
    ASSERT_NE(screen, nullptr);
    rememberMainWindowOn(screen);
    // The interactive start as app/main.cpp makes it (the first-run update
    // offer asks the product's web service: not made).
    form->StartInteractive(QString(), {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    tamzo::testing::ProcessEvents();
    ASSERT_EQ(form->screen(), screen);
    ASSERT_NE(addSample(), nullptr);
    tamzo::testing::ProcessEvents();

    // The sample compared from the ribbon's Compare button.
    tamzo::testing::MouseClick(form->ui->bCompare, form->ui->bCompare->rect().center());
    tamzo::testing::ProcessEvents();
    ASSERT_NE(results::CompareResultsForm(), nullptr);

    Sweep sweep(*form, quiet(), errors, exceptions);
    sweep.SetSize(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    sweep.MainHelp = sweep.helpAnswer(form.get());
    EXPECT_NE(sweep.MainHelp, QStringLiteral("nothing"));

    QTabWidget *pager = form->ui->pager;
    // The page shown as a user shows it: its tab clicked, the ribbon opened.
    const auto showPage = [&](int Page) {
        if (!form->RibbonExpanded())
            tamzo::testing::MouseClick(form->ui->bHide, form->ui->bHide->rect().center());
        if (pager->currentIndex() != Page)
            tamzo::testing::MouseClick(pager->tabBar(), pager->tabBar()->tabRect(Page).center());
        tamzo::testing::ProcessEvents();
    };
    // The sample's comparison shown again when a command closed it.
    const auto compared = [&] {
        if (results::CompareResultsForm() && results::CompareResultsForm()->isVisible())
            return;
        runListedSample();
    };
    const auto grid = [] { return results::CompareResultsForm()->gridCompare; };
    // The first visible row of the comparison that differs (-1: none).
    const auto changedRow = [&] {
        results::TfCompareResults *shown = results::CompareResultsForm();
        for (int r = 0; r < shown->compareModel->rowCount(); ++r)
            if (!grid()->isRowHidden(r, QModelIndex()) && shown->compareModel->Integer(r, "Status") != osSame)
                return r;
        return -1;
    };
    // The grid's selection as a user leaves it: one changed row clicked, or
    // every selected row clicked off with Ctrl.
    const auto selectChanged = [&] {
        const int row = changedRow();
        if (row >= 0 && !grid()->selectionModel()->isRowSelected(row, QModelIndex())) {
            grid()->scrollTo(grid()->model()->index(row, 1));
            tamzo::testing::MouseClick(grid()->viewport(), grid()->visualRect(grid()->model()->index(row, 1)).center());
        }
        return row;
    };
    const auto selectNone = [&] {
        for (const QModelIndex &index : grid()->selectionModel()->selectedRows()) {
            const QModelIndex cell = index.siblingAtColumn(1);
            grid()->scrollTo(cell);
            tamzo::testing::MouseClick(grid()->viewport(), grid()->visualRect(cell).center(), Qt::LeftButton,
                                       Qt::ControlModifier);
        }
    };

    // ---- Every ribbon page, the Projects page last (its commands add and
    // remove projects); the Structure page as the comparison leaves it,
    // with no row selected and with a changed row selected.
    struct Pass
    {
        int Page;
        const char *Selection; // "" as left, "none", "changed"
    };
    QList<Pass> passes;
    for (int page = 1; page < pager->count(); ++page) {
        passes << Pass{page, ""};
        if (pager->widget(page) == form->ui->apStructure)
            passes << Pass{page, "none"} << Pass{page, "changed"};
    }
    passes << Pass{0, ""};
    for (const Pass &pass : passes) {
        compared();
        showPage(pass.Page);
        const QString selection = QLatin1String(pass.Selection);
        const auto select = [&] {
            if (selection == QLatin1String("none"))
                selectNone();
            else if (selection == QLatin1String("changed"))
                selectChanged();
        };
        select();
        QString place = plain(pager->tabText(pass.Page));
        if (!selection.isEmpty())
            place += selection == QLatin1String("none") ? QStringLiteral(" (no row selected)")
                                                        : QStringLiteral(" (a changed row selected)");
        // What the page shows on a wide screen, and what of it shows whole
        // here; the rest must be in a menu the page opens.
        const QStringList wide = sweep.wideControls(pager->widget(pass.Page));
        const QStringList whole = Sweep::pageControls(pager->widget(pass.Page), true, form.get());
        sweep.MenuSeen.clear();
        QList<QPointer<QAbstractButton>> controls;
        for (QAbstractButton *control : pager->widget(pass.Page)->findChildren<QAbstractButton *>())
            if (control->isVisible() && control->isEnabled())
                controls << control;
        for (QAbstractButton *control : form->ui->pCaption->findChildren<QAbstractButton *>())
            if (control->isVisible() && control->isEnabled())
                controls << control;
        for (const QPointer<QAbstractButton> &control : controls) {
            if (!control)
                continue;
            sweep.walkControl(place, control, [&, pass] {
                compared();
                showPage(pass.Page);
                select();
            });
        }
        sweep.endPending();
        for (const QString &control : wide)
            if (!whole.contains(control) && !sweep.MenuSeen.contains(control))
                sweep.fault(place, QStringLiteral("\"%1\" cannot be reached (neither shown whole nor in a menu)")
                                       .arg(control));
    }

    // ---- The structure results: every header, the context menu with a
    // changed row selected, and every detail page of a changed object of
    // each kind with its grids' headers and menus.
    compared();
    showPage(pager->indexOf(form->ui->apStructure));
    sweep.sortView(QStringLiteral("Structure results"), grid());
    sweep.walkContextMenu(QStringLiteral("Structure results"), grid(), [&] {
        compared();
        showPage(pager->indexOf(form->ui->apStructure));
        return selectChanged();
    });
    sweep.endPending();
    {
        compared();
        results::TfCompareResults *shown = results::CompareResultsForm();
        QList<int> kinds;
        for (int r = 0; r < shown->compareModel->rowCount(); ++r) {
            const int kind = shown->compareModel->Integer(r, "ObjectType");
            if (shown->compareModel->Integer(r, "Status") != osSame && !kinds.contains(kind))
                kinds << kind;
        }
        for (const int kind : kinds) {
            compared();
            shown = results::CompareResultsForm();
            int row = -1;
            for (int r = 0; r < shown->compareModel->rowCount() && row < 0; ++r)
                if (shown->compareModel->Integer(r, "ObjectType") == kind &&
                    shown->compareModel->Integer(r, "Status") != osSame)
                    row = r;
            if (row < 0)
                continue;
            const QString name = shown->compareModel->Text(row, "Name");
            const auto focusObject = [&, kind, name] {
                compared();
                results::TfCompareResults *now = results::CompareResultsForm();
                const int at = sampleRow(now, name, kind);
                if (at >= 0 && !now->gridCompare->selectionModel()->isRowSelected(at, QModelIndex())) {
                    now->gridCompare->scrollTo(now->compareModel->index(at, 1));
                    tamzo::testing::MouseClick(now->gridCompare->viewport(),
                                               now->gridCompare->visualRect(now->compareModel->index(at, 1)).center());
                    QTest::qWait(150); // the detail follows the focus on its timer
                }
                return at;
            };
            focusObject();
            // The detail follows the row on its timer, also a row selected
            // by the step before.
            QTest::qWait(150);
            QTabWidget *details = form->ui->pagerStructure;
            for (int tab = 0; tab < details->count(); ++tab) {
                if (!details->isTabVisible(tab))
                    continue;
                const QString place = QStringLiteral("Details of %1 / %2").arg(name, plain(details->tabText(tab)));
                const auto showTab = [&, tab] {
                    focusObject();
                    if (details->currentIndex() != tab)
                        tamzo::testing::MouseClick(details->tabBar(), details->tabBar()->tabRect(tab).center());
                    tamzo::testing::ProcessEvents();
                };
                sweep.step(place, showTab);
                for (QAbstractItemView *view : form->ui->pStructureDetails->findChildren<QAbstractItemView *>()) {
                    if (qobject_cast<QHeaderView *>(view) || !view->isVisible() || !view->model() ||
                        view->model()->rowCount() == 0)
                        continue;
                    sweep.sortView(place, view);
                    QPointer<QAbstractItemView> target(view);
                    sweep.walkContextMenu(place, view, [&, target] {
                        showTab();
                        if (!target || !target->isVisible())
                            return -1;
                        const QModelIndex first = target->model()->index(0, 0);
                        if (!target->selectionModel()->isRowSelected(0, QModelIndex()))
                            tamzo::testing::MouseClick(target->viewport(), target->visualRect(first).center());
                        return 0;
                    });
                }
                sweep.endPending();
            }
        }
    }

    // ---- The project list's headers.
    showPage(0);
    sweep.sortView(QStringLiteral("Project list"), form->ProjectManager()->VEd);

    // ---- The closing question cancelled: the project list and its open
    // editor stay as they were.
    {
        compared();
        showPage(0);
        TMainProjectManagerForm *manager = form->ProjectManager();
        // The focused project's editor opened from the list (Ctrl+Enter);
        // the projects the Projects page added are not saved.
        manager->VEd->setFocus();
        QTest::keyClick(manager->VEd, Qt::Key_Return, Qt::ControlModifier);
        tamzo::testing::ProcessEvents();
        const auto listState = [manager] {
            QStringList state;
            state << QStringLiteral("editor %1 under row %2")
                         .arg(manager->MaxiForm() && manager->MaxiForm()->isVisible() ? QStringLiteral("open")
                                                                                      : QStringLiteral("closed"))
                         .arg(manager->ExpandedRow());
            state << Sweep::rowsOf(manager->VEd);
            for (int r = 0; r < manager->VEd->model()->rowCount(); ++r)
                if (manager->VEd->isRowHidden(r, QModelIndex()))
                    state << QStringLiteral("row %1 hidden").arg(r);
            return state;
        };
        const QStringList before = listState();
        EXPECT_TRUE(before.first().startsWith(QStringLiteral("editor open"))) << before.join(u'\n').toStdString();
        {
            // Escape and the question's close box answer its escape button.
            const qsizetype asked = quiet().records().size();
            quiet().queueAnswer(IdFirstCustom + 2);
            const QString where = QStringLiteral("The closing question cancelled");
            sweep.step(where, [&] { form->close(); });
            EXPECT_TRUE(form->isVisible()) << where.toStdString();
            EXPECT_GT(quiet().records().size(), asked) << where.toStdString();
            if (quiet().records().size() > asked) {
                const DialogRequest &question = quiet().records()[asked].Request;
                EXPECT_EQ(question.Title, QStringLiteral("Closing SQL Tamzo"));
                EXPECT_EQ(question.EscapeButton, IdFirstCustom + 2);
            }
            const QStringList after = listState();
            if (after != before)
                sweep.fault(where, QStringLiteral("the project list changed: %1 (before: %2)")
                                       .arg(after.join(QStringLiteral("; ")), before.join(QStringLiteral("; "))));
        }
    }

    // What was left alone, and why.
    RecordProperty("not_walked", sweep.Skips.join(QStringLiteral("; ")).toStdString());
    for (const QString &fault : sweep.Faults)
        ADD_FAILURE() << fault.toStdString();
}

// The window on the second screen (1920 x 1080, right of the first): the
// global and the project options open over it, on its screen, not on the
// first one.
using TwoScreensTest = SweepTest;

TEST_F(TwoScreensTest, TheOptionsOpenOverTheMainWindowOnItsScreen)
{
    QScreen *screen = screenOf(1920);
    ASSERT_NE(screen, nullptr);
    rememberMainWindowOn(screen);
    form->StartInteractive(QString(), {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_EQ(form->screen(), screen);
    ASSERT_NE(addSample(), nullptr);
    tamzo::testing::MouseClick(form->ui->bCompare, form->ui->bCompare->rect().center());
    tamzo::testing::ProcessEvents();
    struct Button
    {
        QWidget *Page;
        QToolButton *Options;
    } buttons[] = {{form->ui->apProjects, form->ui->bOptions}, {form->ui->apStructure, form->ui->bProjOption}};
    for (const Button &button : buttons) {
        SCOPED_TRACE(button.Options->objectName().toStdString());
        form->ui->pager->setCurrentWidget(button.Page);
        tamzo::testing::ProcessEvents();
        ASSERT_TRUE(button.Options->isVisible() && button.Options->isEnabled());
        QString opened;
        QRect frame;
        QScreen *on = nullptr;
        whileModal([&] { tamzo::testing::MouseClick(button.Options, button.Options->rect().center()); },
                   [&](QDialog &Dialog) {
                       opened = Dialog.objectName();
                       frame = Dialog.frameGeometry();
                       on = Dialog.screen();
                       tamzo::testing::SaveScreenshot(&Dialog, QStringLiteral("sweep-options-second-screen"));
                   });
        EXPECT_EQ(opened, QStringLiteral("TfOptions"));
        EXPECT_EQ(on, screen);
        EXPECT_TRUE(screen->availableGeometry().contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_TRUE(form->frameGeometry().contains(frame.center()));
    }
    EXPECT_EQ(errors, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Screens, SweepTest, ::testing::Values(QSize(1024, 768), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize> &Info) {
                             return std::to_string(Info.param.width()) + "x" + std::to_string(Info.param.height());
                         });

} // namespace
} // namespace tamzo::mainwindowtest
