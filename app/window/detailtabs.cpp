/*
 * Fits a fixed set of pager pages to a list of captions: it notes the current page, relabels,
 * shows or hides the tabs with signals held, then picks the page to show. That last step runs with
 * signals live, so a page change announces itself and Redisplay covers the case without one.
 */
#include "detailtabs.h"

#include "texthelpers.h"

#include <QIcon>
#include <QSignalBlocker>
#include <QTabWidget>

namespace tamzo {

void ApplyDetailTabs(QTabWidget *Pager, const QString &Tabs, int &LastTablePage, const DetailTabsStyle &Style,
                     const std::function<void()> &Redisplay)
{
    // Must run before the tabs change, while the index still belongs to the previous object.
    if (Pager->count() > 1 && Pager->isTabVisible(1))
        LastTablePage = Pager->currentIndex();
    if (Tabs.isEmpty()) {
        Pager->hide();
        return;
    }
    Pager->show();
    const QStringList captions = CommaTextToList(Tabs);
    {
        // Hiding the active tab moves the pager on; the page chosen below
        // is the one shown.
        const QSignalBlocker hold(Pager);
        const int active = Pager->currentIndex();
        for (int i = 0; i < Pager->count(); ++i) {
            Pager->setTabIcon(i, QIcon());
            if (i >= captions.size()) {
                Pager->setTabText(i, QString());
                Pager->setTabVisible(i, false);
                continue;
            }
            QString caption = captions.at(i);
            // "Columns  (3)" is marked, "Columns  (0)" is not. Tested before the caption is
            // shortened, so "Script (Diff)" stays marked as "Script".
            const bool marked = caption.contains(QLatin1Char('(')) && !caption.contains(QLatin1String("(0"));
            if (Style.ShortScript && caption == QLatin1String("Script (Diff)"))
                caption = QStringLiteral("Script");
            Pager->setTabText(i, caption);
            Pager->setTabVisible(i, true);
            if (marked && Style.Marker)
                Pager->setTabIcon(i, *Style.Marker);
        }
        // The pager keeps the page it had where that page's tab still shows.
        if (active >= 0 && active < captions.size())
            Pager->setCurrentIndex(active);
    }
    const int active = Pager->currentIndex();
    // With LastTablePage 2 and two new captions, tab 2 is hidden and page 0 is chosen;
    // LastTablePage itself stays 2.
    const bool lastVisible = LastTablePage >= 0 && LastTablePage < Pager->count() && Pager->isTabVisible(LastTablePage);
    if (Pager->isTabVisible(active) && active == LastTablePage)
        Redisplay();
    else if (active != LastTablePage && lastVisible)
        Pager->setCurrentIndex(LastTablePage);
    else if (active != 0)
        Pager->setCurrentIndex(0);
    else
        Redisplay();
    Pager->currentWidget()->update();
}

} // namespace tamzo
