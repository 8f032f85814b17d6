#include "testsupport/scopedregistryfile.h"

#include "registry/registry.h"

#include <QFile>

#include <stdexcept>

namespace tamzo::testing {

ScopedRegistryFile::ScopedRegistryFile()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder for the registry store");
    m_file = m_dir.filePath(QStringLiteral("registry.ini"));
    m_hadPrevious = qEnvironmentVariableIsSet("TAMZO_REGISTRY_FILE");
    m_previous = qgetenv("TAMZO_REGISTRY_FILE");
    qputenv("TAMZO_REGISTRY_FILE", QFile::encodeName(m_file));
    platform::Registry::reloadStore();
}

ScopedRegistryFile::~ScopedRegistryFile()
{
    if (m_hadPrevious)
        qputenv("TAMZO_REGISTRY_FILE", m_previous);
    else
        qunsetenv("TAMZO_REGISTRY_FILE");
    platform::Registry::reloadStore();
}

} // namespace tamzo::testing
