#pragma once
// Interfaces of the test server (platform/tests/testserver.cpp).

#include "com/server.h"
#include "com/unknown.h"

#include <QString>

namespace tamzo::testserver {

using namespace tamzo::com;

// Stands for a kind that sits on the sortable-object interface.
struct ITestSortable : IDispatch
{
    static constexpr Guid iid = guidFromString("{5E0B3C61-2F1A-4C8E-9B27-0D4A51C3E701}");
    using Base = IDispatch;
    virtual int sortKey() = 0;
};

struct ITestShape : IDispatch
{
    static constexpr Guid iid = guidFromString("{5E0B3C61-2F1A-4C8E-9B27-0D4A51C3E702}");
    using Base = IDispatch;
    virtual QString name() = 0;
};

struct ITestSquare : ITestShape
{
    static constexpr Guid iid = guidFromString("{5E0B3C61-2F1A-4C8E-9B27-0D4A51C3E703}");
    using Base = ITestShape;
    virtual int side() = 0;
    virtual void setSide(int value) = 0;
};

// Asked for but never implemented.
struct ITestMissing : IDispatch
{
    static constexpr Guid iid = guidFromString("{5E0B3C61-2F1A-4C8E-9B27-0D4A51C3E7FF}");
    using Base = IDispatch;
};

inline constexpr Guid CLASS_TestSquare = guidFromString("{5E0B3C61-2F1A-4C8E-9B27-0D4A51C3E801}");
// Registered to the test server by hand in the tests but not served by it.
inline constexpr Guid CLASS_TestUnserved = guidFromString("{5E0B3C61-2F1A-4C8E-9B27-0D4A51C3E802}");

} // namespace tamzo::testserver
