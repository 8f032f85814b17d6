#pragma once
// Connection points: how an object with outgoing interfaces takes the
// sinks that receive its events (the platform's standard connection-point
// container). The events object is the one user in this system.

#include "com/guid.h"
#include "com/unknown.h"

#include <cstdint>

namespace tamzo::com {

constexpr HResult Connect_E_NoConnection = HResult(0x80040200u);
constexpr HResult Connect_E_CannotConnect = HResult(0x80040202u);

// One outgoing interface of an object.
struct IConnectionPoint : IUnknown
{
    static constexpr Guid iid = guidFromString("{B196B286-BAB4-101A-B69C-00AA00341D07}");
    using Base = IUnknown;
    static constexpr const char *interfaceName() { return "IConnectionPoint"; }

    // The identifier of the outgoing interface.
    virtual Guid connectionInterface() = 0;
    // Connects a sink: it is asked for the outgoing interface (answers
    // Connect_E_CannotConnect when it lacks it) and held with a reference
    // until unadvise(); `cookie` names the connection (never 0).
    virtual HResult advise(IUnknown *sink, std::uint32_t &cookie) = 0;
    // Drops the connection `cookie` (Connect_E_NoConnection when unknown).
    virtual HResult unadvise(std::uint32_t cookie) = 0;

protected:
    ~IConnectionPoint() = default;
};

// Hands out the connection point of each outgoing interface.
struct IConnectionPointContainer : IUnknown
{
    static constexpr Guid iid = guidFromString("{B196B284-BAB4-101A-B69C-00AA00341D07}");
    using Base = IUnknown;
    static constexpr const char *interfaceName() { return "IConnectionPointContainer"; }

    // The connection point of outgoing interface `id`; answers
    // Connect_E_NoConnection (and null) when the object has no such
    // outgoing interface.
    virtual HResult findConnectionPoint(const Guid &id, ComPtr<IConnectionPoint> &out) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

} // namespace tamzo::com
