/*
 * Runs a separate window whose nine pager pages show the main window's detail views. Tab captions
 * come in through ShowTabs on opening and UpdStructureComparisonTabs later; both pass them to
 * ApplyDetailTabs and then widen the window with FitTabRow. A page change runs
 * pagerStructureChange, which has the main window's results display that page in the panel
 * PageBase finds. Activating, leaving and closing the window are reported through SetZoomActive.
 */
#include "zoom.h"

#include "detailtabs.h"
#include "mainwindow.h"
#include "shellcore.h"

#include "imgmgr.h"
#include "uikit/kitimages.h"

#include "com/errors.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tamzo {

TfZoom::TfZoom(TfCompare *Main) : QWidget(Main, Qt::Window), m_main(Main)
{
    setObjectName(QStringLiteral("fZoom"));
    setWindowTitle(QStringLiteral("Zoom"));
    resize(900, 600);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pagerStructure = new QTabWidget(this);
    pagerStructure->setObjectName(QStringLiteral("pagerStructure"));
    pagerStructure->setMovable(false);
    pagerStructure->setDocumentMode(true);
    pagerStructure->tabBar()->setExpanding(false);
    for (int i = 1; i <= PageCount; ++i) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("pPage%1").arg(i));
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        auto *base = new QWidget(page);
        base->setObjectName(QStringLiteral("pPage%1Base").arg(i));
        pageLayout->addWidget(base);
        pagerStructure->addTab(page, QString());
    }
    layout->addWidget(pagerStructure);
    // Connected after the pages are added: the first addTab makes its page current and emits
    // currentChanged, which would reach Results() while this constructor is still running.
    connect(pagerStructure, &QTabWidget::currentChanged, this, [this] { pagerStructureChange(); });
}

// Index counts from 0 but the object names count from 1, so index 0 finds pPage1Base. An index
// without a page gives null.
QWidget *TfZoom::PageBase(int Index) const
{
    QWidget *page = pagerStructure->widget(Index);
    return page ? page->findChild<QWidget *>(QStringLiteral("pPage%1Base").arg(Index + 1)) : nullptr;
}

void TfZoom::UpdStructureComparisonTabs(QObject *, const QString &Tabs)
{
    // Both the normal and the exception path must turn updates on again, or the window would stop
    // repainting.
    setUpdatesEnabled(false);
    try {
        const QIcon marker(ImgMgr()->PNGList16()->Picture(kDetailTabMarkerImage));
        ApplyDetailTabs(pagerStructure, Tabs, LastTablePage, {&marker, false}, [this] { pagerStructureChange(); });
        FitTabRow();
    } catch (...) {
        setUpdatesEnabled(true);
        throw;
    }
    setUpdatesEnabled(true);
}

void TfZoom::ShowTabs(const QString &Tabs, int Index)
{
    // With the pager's signals blocked and an empty callback below, selecting a tab here does not
    // run pagerStructureChange.
    const QSignalBlocker hold(pagerStructure);
    const QIcon marker(ImgMgr()->PNGList16()->Picture(kDetailTabMarkerImage));
    ApplyDetailTabs(pagerStructure, Tabs, LastTablePage, {&marker, false}, [] {});
    FitTabRow();
    if (Index < pagerStructure->count() && pagerStructure->isTabVisible(Index))
        pagerStructure->setCurrentIndex(Index);
    LastTablePage = pagerStructure->currentIndex();
}

void TfZoom::FitTabRow()
{
    // A pager whose window has not been shown yet is not "hidden" in Qt's sense, so its row is
    // measured before opening too.
    if (pagerStructure->isHidden())
        return;
    const QMargins margins = layout()->contentsMargins();
    const int needed = pagerStructure->tabBar()->sizeHint().width() + margins.left() + margins.right();
    if (needed <= width())
        return;
    QScreen *screen = (isVisible() ? static_cast<QWidget *>(this) : m_main)->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const int frame = isVisible() ? frameGeometry().width() - width() : 0;
    // With 2000 needed, a 1920 wide area and a 16 pixel frame, the width becomes 1904.
    resize(std::min(needed, area.width() - frame), height());
    // Kept inside the screen: moved left as far as it grew past its edge.
    if (isVisible() && frameGeometry().right() > area.right())
        move(std::max(area.left(), x() - (frameGeometry().right() - area.right())), y());
}

void TfZoom::pagerStructureChange()
{
    const int index = pagerStructure->currentIndex();
    if (index >= 0)
        m_main->Results().DisplayPage(index, PageBase(index));
}

void TfZoom::FormActivate()
{
    m_main->SetZoomActive(true);
}

void TfZoom::FormDeactivate()
{
    // Cleared first, so that the detail rebuilt by RefocusDetail no longer finds the zoom window
    // active.
    m_main->SetZoomActive(false);
    m_main->Results().RefocusDetail();
}

bool TfZoom::event(QEvent *Event)
{
    // A deactivation that arrives once the window is hidden is skipped; closeEvent has already
    // cleared the active state by then.
    if (Event->type() == QEvent::WindowActivate)
        FormActivate();
    else if (Event->type() == QEvent::WindowDeactivate && isVisible())
        FormDeactivate();
    return QWidget::event(Event);
}

void TfZoom::closeEvent(QCloseEvent *Event)
{
    m_main->StatusPanel(3)->clear();
    m_main->SetZoomActive(false);
    // Ignoring the event stops Qt from closing the window, so hide() leaves it and its pages ready
    // for reuse.
    Event->ignore();
    hide();
}

} // namespace tamzo
