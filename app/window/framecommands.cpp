// The main window's frame commands: the data row viewer's tabs, Sync, the
// detail areas' room, help, the support commands, the update check and the
// ribbon's hint guard.

#include "mainwindow.h"
#include "shellforms.h"
#include "ui_mainwindow.h"

#include "shellcore.h"

#include "dialogservice.h"
#include "helpcontext.h"
#include "texthelpers.h"

#include "com/errors.h"
#include "uikit/balloonhint.h"
#include "registry/registry.h"
#include "web/webservicesettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

#include <array>

namespace tamzo {

namespace {

// The hints of the data tabs whose caption says the rows were not stored:
// page 0 when its caption holds "Identical Data", the others when theirs
// holds "Data".
const std::array<QString, 4> kDataTabHints = {
    QStringLiteral("Any identical records where not loaded\r\nbecause of the selected data compare options. Run the "
                   "Wizard again and change the options to display the identical records."),
    QStringLiteral("Any modified records where not loaded\r\nbecause of the selected data compare options. Run the "
                   "Wizard again and change the options to display the identical records."),
    QStringLiteral("Any missing records where not loaded\r\nbecause of the selected data compare options. Run the "
                   "Wizard again and change the options to display the identical records."),
    QStringLiteral("Any added records where not loaded\r\nbecause of the selected data compare options. Run the "
                   "Wizard again and change the options to display the identical records."),
};

// The host panel of each data page, which the row viewer fills.
QString frameDataPageBaseName(int Index)
{
    return QStringLiteral("pDataPage%1Base").arg(Index + 1);
}

// The list panel at the top of Splitter gives way so that the panels
// below it keep Reserve pixels of Base's height.
void frameKeepDetailRoom(const QWidget *Base, QSplitter *Splitter, const QWidget *Details, int Reserve)
{
    if (Details->isHidden())
        return;
    QList<int> sizes = Splitter->sizes();
    const int room = Base->height() - Reserve;
    if (sizes.size() < 2 || room >= sizes[0])
        return;
    const int total = sizes[0] + sizes[1];
    sizes[0] = std::max(0, room);
    sizes[1] = total - sizes[0];
    Splitter->setSizes(sizes);
}

// An installation setting of the support commands (empty when unset).
QString frameSupportSetting(const QString &Name)
{
    platform::Registry reg;
    if (!reg.openKeyReadOnly(WebServiceOptionsKey))
        return QString();
    return reg.tryString(Name).value_or(QString()).trimmed();
}

// The support forum the installation names: a web address, else none.
QUrl frameForumAddress()
{
    const QUrl forum(frameSupportSetting(QStringLiteral("SupportForum")), QUrl::StrictMode);
    if (forum.isValid() && (forum.scheme() == QLatin1String("https") || forum.scheme() == QLatin1String("http")))
        return forum;
    return QUrl();
}

// The support e-mail the installation names as a mail link: one plain
// address, nothing that would add headers or recipients; else none.
QUrl frameEmailAddress()
{
    const QString address = frameSupportSetting(QStringLiteral("SupportEmail"));
    if (address.isEmpty() || address.contains(QRegularExpression(QStringLiteral("[\\s?&,;<>\"]"))) ||
        address.count(QLatin1Char('@')) != 1)
        return QUrl();
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(address);
    return mail;
}

// Runs a handler, reporting a failure as Text + the message with Code.
template <class Body>
void frameGuarded(ShellCore &Core, const QString &Text, int Code, Body &&Run)
{
    try {
        Run();
    } catch (...) {
        Core.StoreError(Text + com::currentExceptionMessage(), Code);
    }
}

// Drops the hint of a ribbon button while its drop-down menu is open; a
// failure is reported and lets the hint show.
class FrameHintGuard final : public QObject
{
public:
    FrameHintGuard(QObject *Parent, ShellCore &Core) : QObject(Parent), m_core(Core) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::ToolTip)
            return false;
        bool drop = false;
        frameGuarded(m_core, QStringLiteral("Error in Before Show: "), 0, [&] {
            const auto *button = qobject_cast<QToolButton *>(Watched);
            drop = button && button->menu() && button->menu()->isVisible();
        });
        return drop;
    }

private:
    ShellCore &m_core;
};

// Calls Run after each event of one type on the watched widget.
class FrameEventWatch final : public QObject
{
public:
    FrameEventWatch(QWidget *Watched, QEvent::Type Type, std::function<void()> Run)
        : QObject(Watched), m_type(Type), m_run(std::move(Run))
    {
        Watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == m_type)
            m_run();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_run;
};

// How long the status bar says that help is not installed, in milliseconds.
constexpr int kHelpNoticeTime = 10000;

// F1 in any other window of the program (a dialog, modal or not, the zoom
// window), which the main window's own key does not reach: Run answers it
// for that window. Pop-ups (menus, lists) keep the key.
class FrameOtherWindowsHelpKey final : public QObject
{
public:
    FrameOtherWindowsHelpKey(QWidget *Main, std::function<void(QWidget *Window)> Run)
        : QObject(Main), m_main(Main), m_run(std::move(Run))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::KeyPress || !Watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        QWidget *window = static_cast<QWidget *>(Watched)->window();
        if (window == m_main || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
            return false;
        // F1 again while the answer shows (in its own box) adds nothing.
        if (!m_answering) {
            const QScopedValueRollback<bool> answering(m_answering, true);
            m_run(window);
        }
        return true;
    }

private:
    bool m_answering = false;
    QWidget *m_main;
    std::function<void(QWidget *Window)> m_run;
};

} // namespace

void TfCompare::BuildFrameCommands()
{
    // Each data page holds the host panel the row viewer is put into.
    for (int i = 0; i < ui->pagerData->count(); ++i) {
        QWidget *page = ui->pagerData->widget(i);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        auto *base = new QWidget(page);
        base->setObjectName(frameDataPageBaseName(i));
        auto *baseLayout = new QVBoxLayout(base);
        baseLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(base);
    }
    connect(ui->pagerData, &QTabWidget::currentChanged, this, [this](int Index) { pagerDataChanging(Index); });
    m_core.EventsLink->OnUpdateRowComparisonTabs = [this](const QString &Tabs) { UpdRowComparisonTabs(Tabs); };

    // The ribbon's help button, right of the caption.
    auto *help = new QToolButton(ui->pCaption);
    help->setObjectName(QStringLiteral("pagerHelp"));
    help->setText(QStringLiteral("?"));
    help->setToolTip(QStringLiteral("Help"));
    help->setAutoRaise(true);
    ui->pCaptionLayout->insertWidget(ui->pCaptionLayout->indexOf(ui->icon), help);
    connect(help, &QToolButton::clicked, this, [this] { pagerHelpClick(); });

    // Compare (F9), Refresh (F5) and Sync (Ctrl+G) on every page, also
    // while the ribbon is collapsed.
    auto *compare = new QShortcut(QKeySequence(Qt::Key_F9), this);
    connect(compare, &QShortcut::activated, this, [this] { aCompareExecute(); });
    auto *refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refresh, &QShortcut::activated, this, [this] { aRefreshExecute(); });
    auto *sync = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    connect(sync, &QShortcut::activated, this, [this] { aSyncExecute(); });
    // The Structure and Data pages' "Synchronize" buttons are Sync.
    for (QToolButton *script : {ui->bStructureScript, ui->bDataScript})
        connect(script, &QToolButton::clicked, this, [this] { aSyncExecute(); });

    new FrameEventWatch(ui->pStructureBase, QEvent::Resize, [this] { pStructureBaseResize(); });
    new FrameEventWatch(ui->pDataBase, QEvent::Resize, [this] { pDataBaseResize(); });

    connect(ui->bHelp, &QToolButton::clicked, this, [this] { bHelpClick(); });
    // F1 on every page: the main help topic, or while no help pages are
    // installed the status bar's word that help is not installed.
    auto *helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(helpKey, &QShortcut::activated, this, [this] {
        if (HelpContextAvailable())
            bHelpClick();
        else
            ui->sb->showMessage(HelpNotInstalledText(), kHelpNoticeTime);
    });
    // F1 in every other window the same, except that the word about help
    // shows over that window: the status bar lies behind it.
    new FrameOtherWindowsHelpKey(this, [this](QWidget *Window) {
        if (HelpContextAvailable()) {
            bHelpClick();
            return;
        }
        DialogRequest request;
        request.Title = QStringLiteral("SQL Tamzo");
        request.Content = HelpNotInstalledText();
        request.Icon = TaskDialogIcon::Information;
        request.CommonButtons = {IdOK};
        request.Parent = Window;
        DialogService::instance().Ask(request);
    });
    connect(ui->bForum, &QToolButton::clicked, this, [this] { bForumClick(); });
    // The installation's settings as they stand when the Help page opens.
    connect(ui->pager, &QTabWidget::currentChanged, this, [this] {
        if (ui->pager->currentWidget() == ui->apHelp)
            ShowSupportButtons();
    });
    connect(ui->bEmail, &QToolButton::clicked, this, [this] { bEmailClick(); });
    connect(ui->bAbout, &QToolButton::clicked, this, [this] { bAboutClick(); });
    connect(ui->bContactDetails, &QToolButton::clicked, this, [this] { bAboutClick(); });
    // "Updates available" runs the same check ("Check").
    for (QToolButton *check : {ui->bUpdates, ui->bWebUpdate})
        connect(check, &QToolButton::clicked, this, [this] { bUpdatesClick(); });
    connect(ui->bDataNone, &QToolButton::clicked, this, [this] { bDataNoneClick(); });
    for (QCheckBox *box : {ui->cbIgnoreOwner, ui->cbDeepSearch})
        connect(box, &QCheckBox::clicked, this, [this, box] { eFindRightButtonClick(box); });
    ui->icon->setToolTip(QStringLiteral("Double click to exit SQL Tamzo"));
    ui->icon->setFixedSize(16, 16);
    ui->icon->setPixmap(QApplication::windowIcon().pixmap(16, 16));
    new FrameEventWatch(ui->icon, QEvent::MouseButtonDblClick, [this] { close(); });
    if (QMenu *view = ui->bView->menu())
        connect(view, &QMenu::aboutToShow, this, [] { QToolTip::hideText(); });

    auto *guard = new FrameHintGuard(this, m_core);
    for (QToolButton *button : ui->pager->findChildren<QToolButton *>())
        button->installEventFilter(guard);
}

// ---- The data tabs -------------------------------------------------------------------------

void TfCompare::UpdRowComparisonTabs(const QString &Tabs)
{
    LockWindow();
    try {
        QTabWidget *pager = ui->pagerData;
        if (Tabs.isEmpty()) {
            pager->hide();
        } else {
            pager->show();
            pager->raise();
            const QStringList captions = CommaTextToList(Tabs);
            // The page that was active stays when its tab still shows,
            // else the first page; hiding the active tab would move the
            // pager on by itself, so its signals are held meanwhile.
            int page = 0;
            {
                const QSignalBlocker hold(pager);
                const int active = pager->currentIndex();
                for (int i = 0; i < pager->count(); ++i) {
                    pager->setTabToolTip(i, QString());
                    if (i >= captions.size()) {
                        pager->setTabText(i, QString());
                        pager->setTabVisible(i, false);
                        continue;
                    }
                    const QString &caption = captions.at(i);
                    pager->setTabText(i, caption);
                    pager->setTabVisible(i, true);
                    const bool notStored = caption.contains(i == 0 ? QLatin1String("Identical Data")
                                                                   : QLatin1String("Data"));
                    if (notStored && i < int(kDataTabHints.size()))
                        pager->setTabToolTip(i, kDataTabHints[i]);
                }
                if (active >= 0 && active < captions.size())
                    page = active;
                pager->setCurrentIndex(page);
            }
            pager->update();
            pagerDataChanging(page);
        }
    } catch (...) {
        report(QStringLiteral("Upd Data Comp Tabs"));
    }
    UnlockWindow();
}

void TfCompare::pagerDataChanging(int ToPage)
{
    if (!m_core.Events)
        return;
    try {
        if (QWidget *page = ui->pagerData->widget(ToPage))
            m_results->DisplayDataPage(ToPage, page->findChild<QWidget *>(frameDataPageBaseName(ToPage)));
    } catch (...) {
        report(QStringLiteral("DataChanging"));
    }
}

// ---- Help ----------------------------------------------------------------------------------

void TfCompare::pagerHelpClick()
{
    frameGuarded(m_core, QStringLiteral("Error in : Help2"), -200, [] { ShowHelpContext(HelpContext); });
}

void TfCompare::bHelpClick()
{
    frameGuarded(m_core, QStringLiteral("Error in Help Click: "), -200, [] { ShowHelpContext(HelpContext); });
}

// ---- Sync ----------------------------------------------------------------------------------

void TfCompare::aSyncExecute()
{
    try {
        if (ui->pager->currentIndex() == 2)
            m_results->ShowDataScriptMgr();
        else
            m_results->ShowCompareScriptMgr(m_core.Options.get());
        SaveToGlobalOptions(m_core.Options.get());
    } catch (...) {
        report(QStringLiteral("Sync Exec"));
    }
}

// ---- The detail areas ----------------------------------------------------------------------

void TfCompare::pStructureBaseResize()
{
    frameGuarded(m_core, QStringLiteral("Error in base resize: "), 0, [this] {
        frameKeepDetailRoom(ui->pStructureBase, ui->StructureSplitter, ui->pStructureDetails, 120);
    });
}

void TfCompare::pDataBaseResize()
{
    frameGuarded(m_core, QStringLiteral("Error in base resize: "), 0,
                 [this] { frameKeepDetailRoom(ui->pDataBase, ui->sData, ui->pDataDetails, 100); });
}

// ---- The Help page -------------------------------------------------------------------------

void TfCompare::bForumClick()
{
    frameGuarded(m_core, QStringLiteral("Error in Forum Click: "), 0, [] {
        // Only a web address is handed to the desktop.
        if (const QUrl forum = frameForumAddress(); !forum.isEmpty())
            DialogService::instance().OpenDocument(forum.toString(QUrl::FullyEncoded));
    });
}

void TfCompare::bEmailClick()
{
    frameGuarded(m_core, QStringLiteral("Error in Email Click: "), 0, [] {
        if (const QUrl mail = frameEmailAddress(); !mail.isEmpty())
            DialogService::instance().OpenDocument(mail.toString(QUrl::FullyEncoded));
    });
}

void TfCompare::ShowSupportButtons()
{
    const struct
    {
        QToolButton *Button;
        bool Set;
        const char *Missing;
    } buttons[] = {
        {ui->bForum, !frameForumAddress().isEmpty(),
         "No support forum is set up for this installation (the web address \"SupportForum\" of the "
         "options is empty)."},
        {ui->bEmail, !frameEmailAddress().isEmpty(),
         "No support e-mail address is set up for this installation (the address \"SupportEmail\" of the "
         "options is empty)."},
    };
    for (const auto &entry : buttons)
        ShowCommandAvailability(entry.Button, entry.Set, QString::fromLatin1(entry.Missing));
}

void TfCompare::bAboutClick()
{
    frameGuarded(m_core, QStringLiteral("Error occurred while displaying About Screen: "), 0, [this] {
        // The window frees itself as it closes.
        (new TfAbout(this))->exec();
    });
}

void TfCompare::bUpdatesClick()
{
    // The check offers the update program itself when it finds an update.
    m_core.CheckForUpdates(m_core.Events.get(), m_core.GlobalOptions.get(), false);
}

void TfCompare::bDataNoneClick()
{
    frameGuarded(m_core, QStringLiteral("Error in ADGB: "), 0, [this] { m_results->SelectAllData(false); });
}

void TfCompare::CancelPopUp()
{
    frameGuarded(m_core, QStringLiteral("Cancel hint: "), -200, [this] {
        QToolTip::hideText();
        if (m_popUp)
            m_popUp->CancelHint();
    });
}

} // namespace tamzo
