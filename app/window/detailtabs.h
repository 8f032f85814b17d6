#pragma once
// The tabs of a detail pager (the main window's and the zoom window's)
// from the caption text a detail view announces: one comma text of
// captions, each in double quotes where needed, a caption ending in a
// difference count in parentheses after two blanks; an empty text hides
// the pager.
//
// Threading: main thread only.

#include <QString>

#include <functional>

class QIcon;
class QTabWidget;

namespace tamzo {

// The picture of the shared 16-pixel list that marks a tab with
// differences (the table view's "modified" brackets).
inline constexpr int kDetailTabMarkerImage = 63;

struct DetailTabsStyle
{
    // The marker of a tab whose count is not zero.
    const QIcon *Marker = nullptr;
    // "Script (Diff)" shown as "Script" (the main window's pager).
    bool ShortScript = false;
};

// Rebuilds Pager's tabs from Tabs. LastTablePage keeps the tab that was
// active while the pager last showed more than one tab, so that the next
// object shows the same page; Redisplay shows the active page again where
// the pager's change signal does not (the page stays the same). The
// pager's signals are held while its tabs change.
void ApplyDetailTabs(QTabWidget *Pager, const QString &Tabs, int &LastTablePage, const DetailTabsStyle &Style,
                     const std::function<void()> &Redisplay);

} // namespace tamzo
