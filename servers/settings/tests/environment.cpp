// Every settings test runs with the server's classes registered in this
// process and with a registry store of its own, so that a class revoked
// by a test cannot be found anywhere else.

#include "settingsserver.h"

#include "testsupport/scopedregistryfile.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SettingsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_registry = std::make_unique<tamzo::testing::ScopedRegistryFile>();
        tamzo::com::registerClassesInProcess(tamzo::settings::settingsClasses());
    }
    void TearDown() override
    {
        tamzo::com::revokeClassesInProcess(tamzo::settings::settingsClasses());
        m_registry.reset();
    }

private:
    std::unique_ptr<tamzo::testing::ScopedRegistryFile> m_registry;
};

[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);

} // namespace
