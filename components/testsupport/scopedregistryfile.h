#pragma once
// Points the registry store at a fresh file of its own for the life of the
// object (TAMZO_REGISTRY_FILE), and restores the previous setting after.
//
//   TEST(Options, SavesToRegistry) {
//       tamzo::testing::ScopedRegistryFile registry;   // empty store
//       ...
//   }

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tamzo::testing {

class ScopedRegistryFile
{
public:
    ScopedRegistryFile();
    ~ScopedRegistryFile();
    ScopedRegistryFile(const ScopedRegistryFile &) = delete;
    ScopedRegistryFile &operator=(const ScopedRegistryFile &) = delete;

    // The store's file (it exists once something was written).
    QString fileName() const { return m_file; }
    // A folder of the test's own, removed with the object.
    QString dirPath() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_file;
    bool m_hadPrevious = false;
    QByteArray m_previous;
};

} // namespace tamzo::testing
