#pragma once
// The data row viewer's search box: a left button with the mode menu
// (Search, Filter, Case sensitive), a right button that runs the search or
// filter and stops it while it runs, F3 in the grid searching again.
//
// Main thread only.

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QToolBar;

namespace tamzo {
class TTImgEdit;
}

namespace tamzo::dataresults {

class TfDataCmp;

class DataSearchBox : public QObject
{
    Q_OBJECT
public:
    DataSearchBox(TfDataCmp *Viewer, QToolBar *Bar);

    TTImgEdit *bFind() const { return m_find; }
    QMenu *Pop() const { return m_pop; }
    QAction *mSearch = nullptr;
    QAction *mFilter = nullptr;
    QAction *mCaseSensitive = nullptr;
    bool FilterActive() const { return m_filterActive; }
    bool searchMode() const;

    void bFindRightButtonClick();
    void RunSearch();
    void RunFilter();
    void ClearFilter();
    // The view was switched: the filter is gone with the old rows.
    void viewChanged();
    // Stops a running search at its next row (the right button's work).
    void stop() { m_stopped = true; }

private:
    void report(const QString &Step, const QString &Message);
    void idle();

    TfDataCmp *m_viewer;
    TTImgEdit *m_find;
    QMenu *m_pop;
    bool m_filterActive = false;
    bool m_running = false;
    bool m_stopped = false;
};

} // namespace tamzo::dataresults
