#pragma once
// The zoom window TfZoom ("Zoom"): the detail pages of the focused result
// row in a freely sized window of their own, with its own pager of nine
// pages, each holding the host panel the results put the page's view
// into. The main window owns the one instance and hides it rather than
// freeing it when the user closes it. While it is the active window the
// detail views' tabs come to its pager (the main window's ZoomActive).
//
// Threading: main thread only.

#include <QWidget>

class QTabWidget;

namespace tamzo {

class TfCompare;

class TfZoom : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PageCount = 9;

    explicit TfZoom(TfCompare *Main);

    QTabWidget *pagerStructure = nullptr;
    // The tab active when the pager last showed more than one tab.
    int LastTablePage = 0;

    // The host panel of page Index (pPage<n>Base).
    QWidget *PageBase(int Index) const;
    // Rebuilds the tabs from a detail view's caption text.
    void UpdStructureComparisonTabs(QObject *Sender, const QString &Tabs);
    // The tabs as the window opens: the main pager's caption text, on page
    // Index, nothing displayed yet.
    void ShowTabs(const QString &Tabs, int Index);
    // The active page shown into its host panel.
    void pagerStructureChange();
    // Active: the detail tabs come here. Left: they go back to the main
    // window, whose detail display is rebuilt for the focused row.
    void FormActivate();
    void FormDeactivate();

protected:
    bool event(QEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

private:
    // The window widened, within its screen, so that the tab row shows
    // every tab whole.
    void FitTabRow();

    TfCompare *m_main;
};

} // namespace tamzo
