#pragma once
// The events object: the single callback object of a run.
//
// Every component is handed one IEvents (class TEvents) and calls it for
// progress and the cancel question, error details, data-error prompts,
// the progress window, response dialogs and refresh requests. The object
// passes each call on, synchronously and on the caller's thread, to the
// sinks connected to its outgoing interface IEventsLink, and returns the
// answer of the sink. The object interprets no argument.
//
// Connecting a sink: TEvents answers com::IConnectionPointContainer
// (events/connectionpoint.h); its connection point for IEventsLink takes a
// sink that answers IEventsLink. adviseEvents()/unadviseEvents() below do
// the two steps in one call.
//
// Several sinks: each call reaches every sink in the order they were
// connected; the answer returned is the one of the last sink. A sink that
// raises (throws) ends the call at once and the exception reaches the
// caller as the failure of the member.
//
// With no sink connected the members answer: UpdateProgress false (carry
// on), DataError 0 (continue), ShowRespMsgDialog 100 (the first button,
// check box not ticked); ErrorDetails writes the message through
// com::showPlainMessage() so that it is not lost; the others do nothing.
//
// Threading: called on the main thread only.

#include "catalogue/catalogue.h"
#include "com/unknown.h"
#include "events/connectionpoint.h"

#include <QString>

#include <cstdint>

namespace tamzo {

// The members of IEvents and the events of IEventsLink, in interface order;
// the value is the event's dispatch identifier.
enum class EventsMember : int {
    UpdateProgress = 1,
    ErrorDetails = 2,
    DataError = 3,
    ShowProgress = 4,
    CloseProgress = 5,
    StartProgressDebugMode = 6,
    EndProgressDebugMode = 7,
    UpdateStructureComparisonTabs = 8,
    RefreshStructureComparison = 9,
    RefreshRowComparison = 10,
    DisplayRowComparisonResults = 11,
    ClearRowComparisonResults = 12,
    CloseRowComparisonResults = 13,
    UpdateRowComparisonTabs = 14,
    CloseSplash = 15,
    ShowRespMsgDialog = 201,
};

// The 16 members shared by IEvents and IEventsLink, in interface order:
// - UpdateProgress: progress of a long operation; answers true when the
//   user asked to cancel.
// - ErrorDetails: an error in message markup with its code; the main
//   program decides by the code how to show, log or report it.
// - DataError: a data error; answers a Status ordinal: 0 continue,
//   1 continue without further messages, 2 skip, 3 cancel.
// - Update...Tabs: Tabs holds the tab texts (empty clears them).
// - ShowRespMsgDialog: a response dialog. Btns "0" asks for the standard
//   button, otherwise custom buttons separated by "|" (each may carry a
//   note after "\n"); Icon the task-dialog icon (0 none, 1 warning,
//   2 question, 3 error, 4 information, 6 shield), DisplayStyle 1 shows
//   command links. Answers 100 for the first custom button, 101 for the
//   second and so on, plus 1000 when the check box was ticked.
#define TAMZO_EVENTS_MEMBERS                                                                                    \
    virtual bool UpdateProgress(const QString &Processing, int Completed, int Count, int TotP) = 0;             \
    virtual void ErrorDetails(const QString &Message, int ErrorCode) = 0;                                       \
    virtual int DataError(const QString &DisplayName, const QString &Message) = 0;                              \
    virtual void ShowProgress() = 0;                                                                            \
    virtual void CloseProgress() = 0;                                                                           \
    virtual void StartProgressDebugMode() = 0;                                                                  \
    virtual void EndProgressDebugMode() = 0;                                                                    \
    virtual void UpdateStructureComparisonTabs(const QString &Tabs) = 0;                                        \
    virtual void RefreshStructureComparison() = 0;                                                              \
    virtual void RefreshRowComparison() = 0;                                                                    \
    virtual void DisplayRowComparisonResults() = 0;                                                             \
    virtual void ClearRowComparisonResults() = 0;                                                               \
    virtual void CloseRowComparisonResults() = 0;                                                               \
    virtual void UpdateRowComparisonTabs(const QString &Tabs) = 0;                                              \
    virtual void CloseSplash() = 0;                                                                             \
    virtual int ShowRespMsgDialog(const QString &Title, const QString &Instruct, const QString &Content,        \
                                  const QString &Footer, const QString &CheckBoxText, const QString &Reserved,  \
                                  const QString &Btns, int Icon, int DisplayStyle) = 0;

// What components call. Answers: see the file comment.
struct IEvents : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IEvents, com::IDispatch)
    TAMZO_EVENTS_MEMBERS

protected:
    ~IEvents() = default;
};

// The outgoing interface: the main program's sink implements it (as a
// com::ComObject<IEventsLink>) and connects it to the events object. The
// same 16 events with the same arguments and answers as IEvents; a handler
// may show windows and may throw to report a failure to the caller.
struct IEventsLink : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IEventsLink, com::IDispatch)
    TAMZO_EVENTS_MEMBERS

protected:
    ~IEventsLink() = default;
};

// Connects `sink` (an object answering IEventsLink) to the events object;
// `cookie` then names the connection. Answers the status: S_Ok,
// E_NoInterface when `events` is no connection-point container,
// Connect_E_CannotConnect when the sink lacks IEventsLink.
inline com::HResult adviseEvents(IEvents *events, com::IUnknown *sink, std::uint32_t &cookie)
{
    cookie = 0;
    const auto container = com::queryAs<com::IConnectionPointContainer>(events);
    if (!container)
        return com::E_NoInterface;
    com::ComPtr<com::IConnectionPoint> point;
    const com::HResult hr = container->findConnectionPoint(IEventsLink::iid, point);
    if (com::failed(hr))
        return hr;
    return point->advise(sink, cookie);
}

// Disconnects the sink of `cookie` (Connect_E_NoConnection for an unknown
// cookie).
inline com::HResult unadviseEvents(IEvents *events, std::uint32_t cookie)
{
    const auto container = com::queryAs<com::IConnectionPointContainer>(events);
    if (!container)
        return com::E_NoInterface;
    com::ComPtr<com::IConnectionPoint> point;
    const com::HResult hr = container->findConnectionPoint(IEventsLink::iid, point);
    if (com::failed(hr))
        return hr;
    return point->unadvise(cookie);
}

} // namespace tamzo
