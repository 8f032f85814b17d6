#pragma once
// What the options tests share: the server's classes and the shared lists
// registered in process, a registry store and a home folder of the test's
// own (the documents folder lies below it), a recording events object,
// and the reading of a schema selection list.

#include "ioptions.h"
#include "options.h"

#include "shared/ishared.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include "catalogue/catalogue.h"
#include "com/server.h"
#include "registry/registry.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tamzo::options::testing {

inline const QString kOptionsKey = QStringLiteral("\\Software\\SQL Tamzo V4\\Options");

// A schema selection list's entries as (name, selected) pairs, in order.
using Schemas = std::vector<std::pair<QString, int>>;

// The entries of `list`; none for no list.
inline Schemas schemasOf(ISchemaSelectionList *list)
{
    Schemas schemas;
    if (!list)
        return schemas;
    for (int i = 0; i < list->Count(); ++i) {
        com::ComPtr<com::IDispatch> item;
        EXPECT_TRUE(list->GetItem(i, item));
        const auto entry = item.query<ISchemaSelectionItem>();
        schemas.emplace_back(entry->Name(), entry->Selected());
    }
    return schemas;
}

class OptionsFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerSharedClassesInProcess();
        com::registerClassesInProcess(optionsClasses());
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        for (const char *name : {"HOME", "XDG_CONFIG_HOME"}) {
            m_savedEnv.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        }
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
        m_registry = std::make_unique<tamzo::testing::ScopedRegistryFile>();
        m_events = tamzo::testing::RecordingEvents::create();
    }

    void TearDown() override
    {
        m_registry.reset();
        for (const auto &[name, value] : m_savedEnv) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    // A new, initialised options object.
    com::ComPtr<IOptions> newOptions()
    {
        com::ComPtr<IOptions> options = CoOptions::Create();
        EXPECT_TRUE(options->Initialise(m_events->asEvents()));
        return options;
    }

    QString homePath() const { return m_home.path(); }
    QString documentsFolder() const { return m_home.filePath(QStringLiteral("Documents")); }
    QString productFolder() const { return documentsFolder() + QStringLiteral("/SQL Tamzo/"); }
    tamzo::testing::RecordingEvents &events() { return *m_events; }

    // The registry under HKEY_CURRENT_USER, opened at `key` (created).
    static std::unique_ptr<platform::Registry> openKey(const QString &key)
    {
        auto reg = std::make_unique<platform::Registry>();
        EXPECT_TRUE(reg->openKey(key, true));
        return reg;
    }

private:
    QTemporaryDir m_home;
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_savedEnv;
    std::unique_ptr<tamzo::testing::ScopedRegistryFile> m_registry;
    com::ComPtr<tamzo::testing::RecordingEvents> m_events;
};

} // namespace tamzo::options::testing
