// The main window's interactive start and its close: the steps that need
// the window, around the program's close steps that need none
// (CloseQuerySteps, CloseSteps).

#include "mainwindow.h"

#include "mainwindowlogic.h"
#include "shellforms.h"
#include "zoom.h"

#include "comparisonroad.h"
#include "shellcore.h"

#include "filtermgr.h"
#include "helpcontext.h"
#include "projectmanagerform.h"

#include "com/errors.h"
#include "uikit/componentsizestorage.h"

#include <QDate>
#include <QDateTime>

namespace tamzo {

void TfCompare::StartInteractive(const QString &ProjectFileName, const std::function<bool()> &AskAutoUpdate)
{
    InitMainWindow();
    if (AskAutoUpdate)
        RunAutoUpdatePrompt(m_core.GlobalOptions.get(), QDate::currentDate(), QDateTime::currentDateTime(),
                            AskAutoUpdate);
    DoSplash();
    ShowStartUpPM(ProjectFileName);
    // The first show closes the splash.
    show();
}

void TfCompare::IEventsLinkCloseSplash()
{
    // The splash takes no room from here until the first show closes it.
    if (m_splash && m_splash->isVisible())
        m_splash->CloseSplash();
}

bool TfCompare::FormCloseQuery()
{
    bool canClose = true;
    int step = 0;
    try {
        // Unsaved projects first: a close the user cancels leaves the
        // comparison and its loaded schemas as they are, with no closing
        // progress left on the screen.
        if (projects::TMainProjectManagerForm *manager = ProjectManager())
            canClose = manager->CloseProjectManager();
        if (!canClose)
            return false;
        // The progress and the loaders (steps 1 to 5, each reporting its
        // own failure).
        step = 1;
        if (CloseQuerySteps)
            CloseQuerySteps();
        step = 7;
        HideStatus();
        step = 8;
        // The splitters' positions of this session are not stored.
        if (m_storage)
            m_storage->SetOptions(m_storage->Options() & ~TPlacementOptions(fpSplitters));
        step = 9;
        SetHelpContextHandler({});
    } catch (...) {
        m_core.StoreError(QStringLiteral("Error in Form Close Query: ") + com::currentExceptionMessage() +
                              QStringLiteral(" - ") + QString::number(step),
                          -200);
    }
    return canClose;
}

void TfCompare::FormClose()
{
    try {
        if (m_zoom) {
            SetZoomActive(false);
            m_zoom->close();
        }
        // The result windows while the objects they show still exist.
        m_results->CloseCompareResults(m_core.Events.get());
        m_results->CloseDataSummary(m_core.Events.get());
        filters::FreeFilterMgr();
        if (projects::TMainProjectManagerForm *manager = ProjectManager()) {
            manager->CloseIt();
            manager->FEvents = nullptr;
            manager->xOptions = nullptr;
        }
    } catch (...) {
        report(QStringLiteral("Closing form"), -200);
    }
    // The worker wait, the comparison objects, the sink and the releases.
    if (CloseSteps)
        CloseSteps();
}

} // namespace tamzo
