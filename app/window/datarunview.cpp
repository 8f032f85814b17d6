// The main window's side of the data comparison runs.

#include "datarunview.h"

#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "eventssink.h"
#include "shellcore.h"

#include "datacmpwiz.h"

#include <QAction>
#include <QShortcut>
#include <QToolButton>

#include <functional>

namespace tamzo {

WindowDataRuns::WindowDataRuns(TfCompare &Window, DataCompareRuns &Runs) : m_window(Window), m_runs(Runs)
{
    // Set before the view is handed to the runs, so a run that asks for the wizard finds it
    // filled. The parameters come from the run at each call; just the parent window is captured.
    Wizard = [this](IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                    IDataCompareDisplay *DataCompareDisplay, ILoad *LoadA, ILoad *LoadB) {
        dialogs::ShowDataCompare(&m_window, Events, Options, DataCompare, DataCompareDisplay, LoadA, LoadB);
    };
    m_runs.View = this;
    Ui::TfCompare *ui = m_window.ui;
    // The wizard action: the button and its key.
    m_wizardKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), &m_window);
    ui->bDataWizard->setToolTip(QStringLiteral("Data Compare Setup (Ctrl D)"));
    // The window is the context of these connections, so Qt would drop them with the window and
    // not with this object, which is no QObject. The lambdas capture this, hence each connection
    // is kept for the destructor to undo.
    m_connections << QObject::connect(m_wizardKey.data(), &QShortcut::activated, &m_window,
                                      [this] { m_runs.aDataWizExecute(); })
                  << QObject::connect(ui->bDataWizard, &QToolButton::clicked, &m_window,
                                      [this] { m_runs.aDataWizExecute(); })
                  << QObject::connect(ui->bDataRefresh, &QToolButton::clicked, &m_window,
                                      [this] { m_runs.bDataRefreshClick(); });
    // The refresh menu's data items, wherever the window's menus hold them.
    const std::pair<const char *, std::function<void()>> refreshItems[] = {
        {"mRefreshData", [this] { m_runs.mRefreshDataClick(); }},
        {"mRefreshBoth", [this] { m_runs.mRefreshBothClick(); }}};
    // Each action with the name is bound, and a name without a match binds nothing. connect stores
    // its own copy of run, so the local table may go out of scope.
    for (const auto &[name, run] : refreshItems)
        for (QAction *item : m_window.findChildren<QAction *>(QLatin1String(name)))
            m_connections << QObject::connect(item, &QAction::triggered, &m_window, run);
    m_window.DataRefresh = [this] { m_runs.bDataRefreshClick(); };
    if (EventsSink *link = m_window.Core().EventsLink.get())
        link->OnRefreshRowComparison = [this] { m_runs.IEventsLinkRefreshRowComparison(); };
}

// The window and the runs live on after this object, so each callback that captured this must be
// taken back here; one left behind would call into freed memory.
WindowDataRuns::~WindowDataRuns()
{
    // A view set on the runs in the meantime stays in place.
    if (m_runs.View == this)
        m_runs.View = nullptr;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    // The window owns the shortcut as its parent. If it has already deleted it, the QPointer is
    // null and the delete does nothing.
    delete m_wizardKey.data();
    m_window.DataRefresh = nullptr;
    if (EventsSink *link = m_window.Core().EventsLink.get())
        link->OnRefreshRowComparison = nullptr;
}

bool WindowDataRuns::IsCompareGridVisible() { return m_window.Results().IsCompareGridVisible(); }
bool WindowDataRuns::IsStructureGridVisible() { return m_window.Results().IsStructureGridVisible(); }
bool WindowDataRuns::IsDataSummaryActive() { return m_window.Results().IsDataSummaryActive(); }

// Status panel 1, which clears itself.
void WindowDataRuns::ShowStatusText(const QString &Text) { m_window.ShowStatusText(Text, 1); }
void WindowDataRuns::HideStatus() { m_window.HideStatus(); }

void WindowDataRuns::PopUpMsg(int Location, const QString &Title, const QString &Text, int DisplayTime)
{
    // The null pointer and the default QPoint fill the two arguments that the view's interface has
    // no counterpart for.
    m_window.PopUpMsg(nullptr, Location, Title, Text, DisplayTime, QPoint());
}

void WindowDataRuns::ProcessMessages() { m_window.ProcessMessages(); }
void WindowDataRuns::ShowHourglass() { m_window.ShowHourglass(); }
void WindowDataRuns::RestoreCursor() { m_window.RestoreCursor(); }
int WindowDataRuns::RibbonPage() { return m_window.ui->pager->currentIndex(); }
void WindowDataRuns::SetRibbonPage(int Page) { m_window.ShowRibbonPage(Page); }

void WindowDataRuns::ShowDataCompare(IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                                     IDataCompareDisplay *DataCompareDisplay, ILoad *LoadA, ILoad *LoadB)
{
    // Emptying Wizard turns the request into a no-op instead of a std::bad_function_call.
    if (Wizard)
        Wizard(Events, Options, DataCompare, DataCompareDisplay, LoadA, LoadB);
}

void WindowDataRuns::SaveToGlobalOptions(IOptions *Options) { m_window.SaveToGlobalOptions(Options); }

} // namespace tamzo
