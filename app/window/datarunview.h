#pragma once
// The main window as the data comparison runs see it (DataRunView), and
// the window's data commands bound to the runs: the "Data Compare" button
// and Ctrl+D (the wizard action, which first turns to the Data page), the
// Data page's "Refresh" button and F5 there (the data refresh while the
// data summary exists), the refresh menu's "Refresh Data" and "Refresh
// Both" items and the events object's data refresh request.
//
// Made after the window and the runs and let go before either: letting it
// go takes the view off the runs and unbinds the commands.
//
// Threading: main thread only.

#include "datacompareruns.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <functional>

class QShortcut;

namespace tamzo {

class TfCompare;

class WindowDataRuns final : public DataRunView
{
public:
    WindowDataRuns(TfCompare &Window, DataCompareRuns &Runs);
    ~WindowDataRuns() override;
    WindowDataRuns(const WindowDataRuns &) = delete;
    WindowDataRuns &operator=(const WindowDataRuns &) = delete;

    // The data compare wizard, modal over the window (replaceable for
    // tests).
    std::function<void(IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                       IDataCompareDisplay *DataCompareDisplay, ILoad *LoadA, ILoad *LoadB)>
        Wizard;

    bool IsCompareGridVisible() override;
    bool IsStructureGridVisible() override;
    bool IsDataSummaryActive() override;
    void ShowStatusText(const QString &Text) override;
    void HideStatus() override;
    void PopUpMsg(int Location, const QString &Title, const QString &Text, int DisplayTime) override;
    void ProcessMessages() override;
    void ShowHourglass() override;
    void RestoreCursor() override;
    int RibbonPage() override;
    void SetRibbonPage(int Page) override;
    void ShowDataCompare(IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                         IDataCompareDisplay *DataCompareDisplay, ILoad *LoadA, ILoad *LoadB) override;
    void SaveToGlobalOptions(IOptions *Options) override;

private:
    TfCompare &m_window;
    DataCompareRuns &m_runs;
    QList<QMetaObject::Connection> m_connections;
    QPointer<QShortcut> m_wizardKey;
};

} // namespace tamzo
