// A small component server for the tests of the component layer.

#include "testinterfaces.h"

namespace tamzo::testserver {
namespace {

class TestSquare final : public ComObject<ITestSquare, ITestSortable>
{
public:
    QString name() override { return QStringLiteral("square"); }
    int side() override { return m_side; }
    void setSide(int value) override { m_side = value; }
    int sortKey() override { return m_side * 10; }

private:
    int m_side = 3;
};

const ServerClass kClasses[] = {
    {CLASS_TestSquare, "TestSquare", makerOf<TestSquare>()},
};

} // namespace
} // namespace tamzo::testserver

TAMZO_EXPORT_SERVER("TestServer", ::tamzo::com::Guid(), std::span<const ::tamzo::com::ServerClass>(::tamzo::testserver::kClasses))
