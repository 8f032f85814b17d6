// The events object: passes every call on to the connected sinks.

#include "events/eventsserver.h"
#include "events/ievents.h"

#include "com/errors.h"

#include <utility>
#include <vector>

namespace tamzo {
namespace {

// Fans event calls out to client sinks through the COM connection-point protocol. A client asks
// for the IEventsLink point, advises a sink on it and keeps the returned cookie for unadvise. The
// point has no list of its own: both calls end in the connect and disconnect of the events object,
// which owns the connections. An incoming event is wrapped in a lambda and run over a copy of that
// list. The functions at the end offer the class table for listing, registering and revoking.
class TEvents;

// The connection point of IEventsLink. Made on demand; it holds the events
// object (not the other way round), so no cycle keeps either alive.
class EventsConnectionPoint final : public com::ComObject<com::IConnectionPoint>
{
public:
    explicit EventsConnectionPoint(TEvents *owner);

    com::Guid connectionInterface() override { return IEventsLink::iid; }
    com::HResult advise(com::IUnknown *sink, std::uint32_t &cookie) override;
    com::HResult unadvise(std::uint32_t cookie) override;

private:
    // This reference keeps advise and unadvise usable for a client that has released everything
    // but the point.
    com::ComPtr<TEvents> m_owner;
};

class TEvents final : public com::ComObject<IEvents, com::IConnectionPointContainer>
{
public:
    struct Connection
    {
        std::uint32_t cookie;
        com::ComPtr<IEventsLink> sink;
    };

    com::HResult findConnectionPoint(const com::Guid &id, com::ComPtr<com::IConnectionPoint> &out) override
    {
        // Cleared before the check, so a refused request leaves no old pointer with the caller.
        out = nullptr;
        if (id != IEventsLink::iid)
            return com::Connect_E_NoConnection;
        // Repeated requests give different point objects over one list, so a cookie obtained
        // through one point can be given back through another.
        out = com::ComPtr<com::IConnectionPoint>(new EventsConnectionPoint(this));
        return com::S_Ok;
    }

    std::uint32_t connect(com::ComPtr<IEventsLink> sink)
    {
        // The first cookie is 1. With sinks 1 and 2 connected, dropping 1 and connecting again
        // gives 3, so an old cookie does not hit a newer sink unless the 32-bit counter wraps.
        const std::uint32_t cookie = ++m_lastCookie;
        // Duplicates are not checked: a sink advised twice has two entries and gets each event
        // twice.
        m_sinks.push_back({cookie, std::move(sink)});
        return cookie;
    }

    bool disconnect(std::uint32_t cookie)
    {
        for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
            if (it->cookie == cookie) {
                // Erasing invalidates the iterator, so the loop must be left at once; the
                // remaining sinks keep their order.
                m_sinks.erase(it);
                return true;
            }
        }
        // Reached for 0, an unknown cookie or one already removed; unadvise turns it into
        // Connect_E_NoConnection.
        return false;
    }

    bool UpdateProgress(const QString &Processing, int Completed, int Count, int TotP) override
    {
        // The first argument also fixes the answer type as bool. If two sinks answer true and then
        // false, the caller gets false.
        return fire(false, [&](IEventsLink *s) { return s->UpdateProgress(Processing, Completed, Count, TotP); });
    }
    void ErrorDetails(const QString &Message, int ErrorCode) override
    {
        // With nobody listening the message would be lost: show it plainly.
        if (m_sinks.empty()) {
            // Only the text is shown on this path; ErrorCode is not passed on.
            com::showPlainMessage(Message);
            return;
        }
        fireVoid([&](IEventsLink *s) { s->ErrorDetails(Message, ErrorCode); });
    }
    int DataError(const QString &DisplayName, const QString &Message) override
    {
        return fire(0, [&](IEventsLink *s) { return s->DataError(DisplayName, Message); });
    }
    void ShowProgress() override
    {
        fireVoid([](IEventsLink *s) { s->ShowProgress(); });
    }
    void CloseProgress() override
    {
        fireVoid([](IEventsLink *s) { s->CloseProgress(); });
    }
    void StartProgressDebugMode() override
    {
        fireVoid([](IEventsLink *s) { s->StartProgressDebugMode(); });
    }
    void EndProgressDebugMode() override
    {
        fireVoid([](IEventsLink *s) { s->EndProgressDebugMode(); });
    }
    void UpdateStructureComparisonTabs(const QString &Tabs) override
    {
        fireVoid([&](IEventsLink *s) { s->UpdateStructureComparisonTabs(Tabs); });
    }
    void RefreshStructureComparison() override
    {
        fireVoid([](IEventsLink *s) { s->RefreshStructureComparison(); });
    }
    void RefreshRowComparison() override
    {
        fireVoid([](IEventsLink *s) { s->RefreshRowComparison(); });
    }
    void DisplayRowComparisonResults() override
    {
        fireVoid([](IEventsLink *s) { s->DisplayRowComparisonResults(); });
    }
    void ClearRowComparisonResults() override
    {
        fireVoid([](IEventsLink *s) { s->ClearRowComparisonResults(); });
    }
    void CloseRowComparisonResults() override
    {
        fireVoid([](IEventsLink *s) { s->CloseRowComparisonResults(); });
    }
    void UpdateRowComparisonTabs(const QString &Tabs) override
    {
        fireVoid([&](IEventsLink *s) { s->UpdateRowComparisonTabs(Tabs); });
    }
    void CloseSplash() override
    {
        fireVoid([](IEventsLink *s) { s->CloseSplash(); });
    }
    int ShowRespMsgDialog(const QString &Title, const QString &Instruct, const QString &Content,
                          const QString &Footer, const QString &CheckBoxText, const QString &Reserved,
                          const QString &Btns, int Icon, int DisplayStyle) override
    {
        // With no sink connected the caller gets 100, not 0 as from DataError.
        return fire(100, [&](IEventsLink *s) {
            return s->ShowRespMsgDialog(Title, Instruct, Content, Footer, CheckBoxText, Reserved, Btns, Icon,
                                        DisplayStyle);
        });
    }

private:
    // Calls every sink connected when the call starts, in the order of
    // connection, each holding a reference for the call (a handler may
    // disconnect itself or others); answers the last sink's answer, or
    // `none` when no sink is connected. Exceptions pass to the caller.
    template <class R, class F>
    R fire(R none, F call)
    {
        // The copy keeps the loop valid while handlers change m_sinks. If sink 1 disconnects sink
        // 2 during an event, sink 2 still gets that event; a sink connected meanwhile starts with
        // the next one.
        const std::vector<Connection> sinks = m_sinks;
        R answer = none;
        for (const Connection &c : sinks)
            answer = call(c.sink.get());
        return answer;
    }
    // Separate from fire because a void call has no result to assign to an answer.
    template <class F>
    void fireVoid(F call)
    {
        const std::vector<Connection> sinks = m_sinks;
        for (const Connection &c : sinks)
            call(c.sink.get());
    }

    std::vector<Connection> m_sinks;
    std::uint32_t m_lastCookie = 0;
};

// Defined here because taking a reference on the owner needs the complete TEvents.
EventsConnectionPoint::EventsConnectionPoint(TEvents *owner) : m_owner(owner) {}

com::HResult EventsConnectionPoint::advise(com::IUnknown *sink, std::uint32_t &cookie)
{
    // Zero marks "not connected" on the failure paths, since connect numbers from 1.
    cookie = 0;
    if (!sink)
        return com::E_Pointer;
    // The sink must offer IEventsLink; the reference obtained here is moved into the connection
    // list.
    auto link = com::queryAs<IEventsLink>(sink);
    if (!link)
        return com::Connect_E_CannotConnect;
    cookie = m_owner->connect(std::move(link));
    return com::S_Ok;
}

com::HResult EventsConnectionPoint::unadvise(std::uint32_t cookie)
{
    return m_owner->disconnect(cookie) ? com::S_Ok : com::Connect_E_NoConnection;
}

const com::ServerClass kEventsClasses[] = {
    {catalogue::CLASS_TEvents, "TEvents", com::makerOf<TEvents>()},
};

} // namespace

std::span<const com::ServerClass> eventsClasses()
{
    // The span only views the array, which has static storage, so callers may keep it.
    return kEventsClasses;
}

void registerEventsClassesInProcess()
{
    com::registerClassesInProcess(eventsClasses());
}

void revokeEventsClassesInProcess()
{
    // Takes the same table as registration, so both cover the same classes.
    com::revokeClassesInProcess(eventsClasses());
}

} // namespace tamzo
