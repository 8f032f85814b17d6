#pragma once
// The main program's sink on the events object: receives the 16 events of
// IEventsLink and hands each to its handler slot.
//
// The slots are plain function objects the shell core (and later the main
// window, for the result-view events) assigns. An unassigned slot answers
// what the events object answers with no sink connected: UpdateProgress
// false, DataError 0, ShowRespMsgDialog 100; an unassigned ErrorDetails
// writes the message through com::showPlainMessage() so it is not lost;
// the others do nothing. A handler may raise: the exception reaches the
// component that called the events object as the failure of its call.
//
// Connect advises the sink on the events object's connection point and
// keeps the events object; Disconnect undoes it. While connected the
// events object holds the sink and the sink the events object, so the owner
// disconnects before letting go of either (the destructor disconnects too,
// but only runs once the events object has let go).
//
// Threading: main thread only; events arrive synchronously inside the
// component's call.

#include "events/ievents.h"

#include "com/unknown.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace tamzo {

class EventsSink final : public com::ComObject<IEventsLink>
{
public:
    using ProgressHandler = std::function<bool(const QString &Processing, int Completed, int Count, int TotP)>;
    using ErrorHandler = std::function<void(const QString &Message, int ErrorCode)>;
    using DataErrorHandler = std::function<int(const QString &DisplayName, const QString &Message)>;
    using TabsHandler = std::function<void(const QString &Tabs)>;
    using Handler = std::function<void()>;
    using RespMsgHandler =
        std::function<int(const QString &Title, const QString &Instruct, const QString &Content, const QString &Footer,
                          const QString &CheckBoxText, const QString &Reserved, const QString &Btns, int Icon,
                          int DisplayStyle)>;

    // A new sink with a reference.
    static com::ComPtr<EventsSink> create();
    ~EventsSink() override;

    // The name failure texts give the sink.
    QString Name = QStringLiteral("IEventsLink");

    ProgressHandler OnUpdateProgress;
    ErrorHandler OnErrorDetails;
    DataErrorHandler OnDataError;
    Handler OnShowProgress;
    Handler OnCloseProgress;
    Handler OnStartProgressDebugMode;
    Handler OnEndProgressDebugMode;
    TabsHandler OnUpdateStructureComparisonTabs;
    Handler OnRefreshStructureComparison;
    Handler OnRefreshRowComparison;
    Handler OnDisplayRowComparisonResults;
    Handler OnClearRowComparisonResults;
    Handler OnCloseRowComparisonResults;
    TabsHandler OnUpdateRowComparisonTabs;
    Handler OnCloseSplash;
    RespMsgHandler OnShowRespMsgDialog;

    // Disconnects first, then advises the sink on Source. Raises
    // com::ComError "Unable to connect <Name>.\r<reason>" on failure (a
    // null Source included); the sink is then not connected.
    void Connect(IEvents *Source);
    // Unadvises when connected; a failure there is ignored and the events
    // object is let go either way.
    void Disconnect();
    bool Connected() const { return bool(m_source); }
    // Unassigns every slot.
    void ClearHandlers();
    IEvents *Source() const { return m_source.get(); }

    // ---- IEventsLink ----
    bool UpdateProgress(const QString &Processing, int Completed, int Count, int TotP) override;
    void ErrorDetails(const QString &Message, int ErrorCode) override;
    int DataError(const QString &DisplayName, const QString &Message) override;
    void ShowProgress() override;
    void CloseProgress() override;
    void StartProgressDebugMode() override;
    void EndProgressDebugMode() override;
    void UpdateStructureComparisonTabs(const QString &Tabs) override;
    void RefreshStructureComparison() override;
    void RefreshRowComparison() override;
    void DisplayRowComparisonResults() override;
    void ClearRowComparisonResults() override;
    void CloseRowComparisonResults() override;
    void UpdateRowComparisonTabs(const QString &Tabs) override;
    void CloseSplash() override;
    int ShowRespMsgDialog(const QString &Title, const QString &Instruct, const QString &Content,
                          const QString &Footer, const QString &CheckBoxText, const QString &Reserved,
                          const QString &Btns, int Icon, int DisplayStyle) override;

private:
    EventsSink() = default;

    com::ComPtr<IEvents> m_source;
    std::uint32_t m_cookie = 0;
};

} // namespace tamzo
