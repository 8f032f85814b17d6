/*
 * Passes events from the events object to function slots that the owner fills in. Connect
 * registers the sink and keeps the source with its cookie; Disconnect needs both to undo the
 * registration. While connected, each side holds a reference to the other, so the owner has to
 * call Disconnect to break the cycle. Each event method tests its slot first and has a fixed
 * answer or fallback when the slot is empty.
 */
#include "eventssink.h"

#include "dialogservice.h"

#include "com/errors.h"

#include <utility>

namespace tamzo {

// The constructor is private, so a sink is made here and handed out in a counting pointer, as
// Disconnect's reference to itself requires.
com::ComPtr<EventsSink> EventsSink::create()
{
    return com::ComPtr<EventsSink>(new EventsSink);
}

EventsSink::~EventsSink()
{
    // Only reached once the events object has let go of the sink.
    if (m_source)
        unadviseEvents(m_source.get(), m_cookie);
}

void EventsSink::Connect(IEvents *Source)
{
    // Comes before the null check, so Connect with a null Source also ends an existing connection
    // before it raises.
    Disconnect();
    // Throws every time, so the code after a call to it runs only on success.
    const auto fail = [this](const QString &reason) {
        throw com::ComError(com::E_Fail, QStringLiteral("Unable to connect %1.\r%2").arg(Name, reason));
    };
    if (!Source)
        fail(com::statusText(com::E_Pointer));
    std::uint32_t cookie = 0;
    const com::HResult hr = adviseEvents(Source, static_cast<IEventsLink *>(this), cookie);
    if (com::failed(hr))
        fail(com::statusText(hr));
    // Set only once advising has succeeded, so after a failure Connected answers false and there
    // is no cookie to undo.
    m_source = com::ComPtr<IEvents>(Source);
    m_cookie = cookie;
}

void EventsSink::Disconnect()
{
    if (!m_source)
        return;
    // Let go of the events object first: unadvising may release the last
    // reference the events object holds on this sink.
    const com::ComPtr<IEvents> source = std::move(m_source);
    const std::uint32_t cookie = std::exchange(m_cookie, 0);
    // Unadvising may drop the last outside reference. This one delays the destructor until the
    // function's end, after the last use of the sink.
    const com::ComPtr<EventsSink> keep(this);
    unadviseEvents(source.get(), cookie);
}

// Does not disconnect: events that still arrive get the empty-slot answers. A new slot must be
// added here too. The chained assignments group slots of the same function type.
void EventsSink::ClearHandlers()
{
    OnUpdateProgress = nullptr;
    OnErrorDetails = nullptr;
    OnDataError = nullptr;
    OnShowProgress = OnCloseProgress = OnStartProgressDebugMode = OnEndProgressDebugMode = nullptr;
    OnUpdateStructureComparisonTabs = OnUpdateRowComparisonTabs = nullptr;
    OnRefreshStructureComparison = OnRefreshRowComparison = OnDisplayRowComparisonResults = nullptr;
    OnClearRowComparisonResults = OnCloseRowComparisonResults = OnCloseSplash = nullptr;
    OnShowRespMsgDialog = nullptr;
}

// The slot is tested because calling an empty std::function throws, which would reach the
// component as a failed call.
bool EventsSink::UpdateProgress(const QString &Processing, int Completed, int Count, int TotP)
{
    return OnUpdateProgress ? OnUpdateProgress(Processing, Completed, Count, TotP) : false;
}

void EventsSink::ErrorDetails(const QString &Message, int ErrorCode)
{
    if (OnErrorDetails)
        OnErrorDetails(Message, ErrorCode);
    else
        com::showPlainMessage(Message);
}

int EventsSink::DataError(const QString &DisplayName, const QString &Message)
{
    return OnDataError ? OnDataError(DisplayName, Message) : 0;
}

void EventsSink::ShowProgress()
{
    if (OnShowProgress)
        OnShowProgress();
}

void EventsSink::CloseProgress()
{
    if (OnCloseProgress)
        OnCloseProgress();
}

void EventsSink::StartProgressDebugMode()
{
    if (OnStartProgressDebugMode)
        OnStartProgressDebugMode();
}

void EventsSink::EndProgressDebugMode()
{
    if (OnEndProgressDebugMode)
        OnEndProgressDebugMode();
}

void EventsSink::UpdateStructureComparisonTabs(const QString &Tabs)
{
    if (OnUpdateStructureComparisonTabs)
        OnUpdateStructureComparisonTabs(Tabs);
}

void EventsSink::RefreshStructureComparison()
{
    if (OnRefreshStructureComparison)
        OnRefreshStructureComparison();
}

void EventsSink::RefreshRowComparison()
{
    if (OnRefreshRowComparison)
        OnRefreshRowComparison();
}

void EventsSink::DisplayRowComparisonResults()
{
    if (OnDisplayRowComparisonResults)
        OnDisplayRowComparisonResults();
}

void EventsSink::ClearRowComparisonResults()
{
    if (OnClearRowComparisonResults)
        OnClearRowComparisonResults();
}

void EventsSink::CloseRowComparisonResults()
{
    if (OnCloseRowComparisonResults)
        OnCloseRowComparisonResults();
}

void EventsSink::UpdateRowComparisonTabs(const QString &Tabs)
{
    if (OnUpdateRowComparisonTabs)
        OnUpdateRowComparisonTabs(Tabs);
}

void EventsSink::CloseSplash()
{
    if (OnCloseSplash)
        OnCloseSplash();
}

int EventsSink::ShowRespMsgDialog(const QString &Title, const QString &Instruct, const QString &Content,
                                  const QString &Footer, const QString &CheckBoxText, const QString &Reserved,
                                  const QString &Btns, int Icon, int DisplayStyle)
{
    // With no handler no dialog is shown, and the caller gets the first custom button's id as the
    // answer.
    if (!OnShowRespMsgDialog)
        return IdFirstCustom;
    return OnShowRespMsgDialog(Title, Instruct, Content, Footer, CheckBoxText, Reserved, Btns, Icon, DisplayStyle);
}

} // namespace tamzo
