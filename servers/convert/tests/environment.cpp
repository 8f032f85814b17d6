// Every converter test runs with the classes it creates registered in this
// process (the shared lists, the options, the comparison settings and the
// schema model) and with a registry store of its own.

#include "options.h"
#include "schemamodelserver.h"
#include "settingsserver.h"
#include "shared/sharedserver.h"

#include "testsupport/scopedregistryfile.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ConvertEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_registry = std::make_unique<tamzo::testing::ScopedRegistryFile>();
        tamzo::registerSharedClassesInProcess();
        tamzo::registerSchemaModelClassesInProcess();
        tamzo::com::registerClassesInProcess(tamzo::options::optionsClasses());
        tamzo::com::registerClassesInProcess(tamzo::settings::settingsClasses());
    }
    void TearDown() override
    {
        tamzo::com::revokeClassesInProcess(tamzo::settings::settingsClasses());
        tamzo::com::revokeClassesInProcess(tamzo::options::optionsClasses());
        tamzo::revokeSchemaModelClassesInProcess();
        tamzo::revokeSharedClassesInProcess();
        m_registry.reset();
    }

private:
    std::unique_ptr<tamzo::testing::ScopedRegistryFile> m_registry;
};

[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new ConvertEnvironment);

} // namespace
