// The server: the classes it serves in process and, from the built plug-in
// registered through a registry store of the test's own, exactly its 46
// classes and "class not available" for any other.

#include "settingstestsupport.h"

#include "settingsserver.h"

#include "com/classes.h"
#include "com/server.h"
#include "registry/registry.h"
#include "testsupport/scopedregistryfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <dlfcn.h>

using tamzo::com::ComPtr;
namespace com = tamzo::com;
namespace catalogue = tamzo::catalogue;

namespace {

// The classes of the server's library in the catalogue.
std::vector<const catalogue::Entry *> catalogueClasses()
{
    std::vector<const catalogue::Entry *> out;
    for (const catalogue::Entry &e : catalogue::entries())
        if (e.kind == catalogue::EntryKind::Class && QLatin1String(e.library) == QLatin1String("MsSqlCompareRules"))
            out.push_back(&e);
    return out;
}

// Classes of other libraries, which the server must not serve.
std::vector<com::Guid> foreignClasses()
{
    return {catalogue::CLASS_CompareSettings, catalogue::CLASS_ColumnSettings, catalogue::CLASS_TEvents,
            QUuid::createUuid(), com::Guid()};
}

TEST(SettingsServer, ServesTheFortySixClassesOfItsLibrary)
{
    const auto rows = tamzo::settings::settingsClasses();
    const auto expected = catalogueClasses();
    ASSERT_EQ(rows.size(), std::size_t(46));
    ASSERT_EQ(expected.size(), std::size_t(46));
    QSet<QString> ids;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Each row is a class of the library under its own name.
        const catalogue::Entry *row = catalogue::findById(rows[i].classId);
        ASSERT_TRUE(row) << rows[i].name;
        EXPECT_EQ(QLatin1String(row->library), QLatin1String("MsSqlCompareRules")) << rows[i].name;
        EXPECT_EQ(QLatin1String(rows[i].name), QLatin1String(row->name));
        ids.insert(com::guidToString(rows[i].classId));
        // Each class answers its default interface and the base-library one
        // below it as one object.
        const auto *leaf = catalogue::find(catalogue::EntryKind::Interface, row->related);
        ASSERT_TRUE(leaf) << row->name;
        void *out = nullptr;
        ASSERT_EQ(com::createInstance(rows[i].classId, leaf->id, &out), com::S_Ok) << row->name;
        ComPtr<com::IUnknown> obj = ComPtr<com::IUnknown>::adopt(static_cast<com::IUnknown *>(out));
        for (const catalogue::Entry *e = leaf; e; e = catalogue::find(catalogue::EntryKind::Interface, e->related)) {
            void *other = nullptr;
            ASSERT_EQ(obj->queryInterface(e->id, &other), com::S_Ok) << row->name << " / " << e->name;
            EXPECT_TRUE(com::sameObject(static_cast<com::IUnknown *>(other), obj.get()));
            static_cast<com::IUnknown *>(other)->release();
        }
        EXPECT_TRUE(obj.query<com::IDispatch>());
    }
    EXPECT_EQ(ids.size(), 46); // no class twice, so every class of the library
}

TEST(SettingsServer, EventNotificationInterfaceIsInTheCatalogue)
{
    const auto *e = catalogue::find(catalogue::EntryKind::Interface, "IEventNotificationSettings");
    ASSERT_TRUE(e);
    EXPECT_EQ(QLatin1String(e->library), QLatin1String("BaseCompareRules"));
    EXPECT_EQ(QLatin1String(e->related), QLatin1String("IBaseDefinitionSettings"));
    EXPECT_EQ(tamzo::IEventNotificationSettings::iid, e->id);
}

class SettingsPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo::exists(path())) << path().toStdString();
        // Only the plug-in may answer while this test runs.
        com::revokeClassesInProcess(tamzo::settings::settingsClasses());
    }
    void TearDown() override { com::registerClassesInProcess(tamzo::settings::settingsClasses()); }

    static QString path()
    {
        return QFileInfo(QDir(com::pluginFolder()).filePath(QStringLiteral("MsSqlCompareRules.so"))).absoluteFilePath();
    }

    tamzo::testing::ScopedRegistryFile registry;
};

TEST_F(SettingsPlugin, RegisteredPluginServesExactlyItsClasses)
{
    ASSERT_EQ(com::registerServer(path()), com::S_Ok);
    ASSERT_EQ(com::registerServer(path()), com::S_Ok); // twice leaves the same entries
    for (const catalogue::Entry *e : catalogueClasses()) {
        EXPECT_EQ(com::registeredServer(e->id), path()) << e->name;
        tamzo::platform::Registry reg(tamzo::platform::RegRoot::ClassesRoot);
        EXPECT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\MsSqlCompareRules.") + QLatin1String(e->name)
                                        + QStringLiteral("\\CLSID")))
            << e->name;
        void *out = nullptr;
        EXPECT_EQ(com::createInstance(e->id, com::IUnknown::iid, &out), com::S_Ok) << e->name;
        if (out)
            static_cast<com::IUnknown *>(out)->release();
    }

    // A class that the registry sends to the server but that it does not serve.
    {
        tamzo::platform::Registry reg(tamzo::platform::RegRoot::ClassesRoot);
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\CLSID\\") + com::guidToString(catalogue::CLASS_CompareSettings)
                                    + QStringLiteral("\\InprocServer32"),
                                true));
        reg.writeString(QString(), path());
    }
    void *out = nullptr;
    EXPECT_EQ(com::createInstance(catalogue::CLASS_CompareSettings, com::IUnknown::iid, &out),
              com::Class_E_ClassNotAvailable);
    EXPECT_EQ(out, nullptr);

    // The entry point itself: the 46 classes and nothing else.
    void *handle = dlopen(QFile::encodeName(path()).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(handle) << dlerror();
    auto getClassObject = reinterpret_cast<com::DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
    auto canUnloadNow = reinterpret_cast<com::DllCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
    ASSERT_TRUE(getClassObject && canUnloadNow);
    QSet<QString> served;
    for (const catalogue::Entry *e : catalogueClasses()) {
        void *factory = nullptr;
        ASSERT_EQ(getClassObject(&e->id, &com::IClassFactory::iid, &factory), com::S_Ok) << e->name;
        ASSERT_TRUE(factory);
        static_cast<com::IClassFactory *>(factory)->release();
        served.insert(com::guidToString(e->id));
    }
    EXPECT_EQ(served.size(), 46);
    for (const com::Guid &other : foreignClasses()) {
        void *factory = reinterpret_cast<void *>(0x1);
        EXPECT_EQ(getClassObject(&other, &com::IClassFactory::iid, &factory), com::Class_E_ClassNotAvailable)
            << com::guidToString(other).toStdString();
        EXPECT_EQ(factory, nullptr);
    }

    // A master made by the plug-in builds its tree there and keeps the
    // server busy while it lives.
    EXPECT_EQ(canUnloadNow(), com::S_Ok);
    {
        ComPtr<tamzo::ISQLCompareSettings> master =
            com::createObject<tamzo::ISQLCompareSettings>(catalogue::CLASS_SQLCompareSettings);
        master->Initialise();
        EXPECT_EQ(master->GetColumnSettings()->GetColName(), com::WordTrue);
        EXPECT_EQ(master->GetStopwordSettings()->GetWord(), com::WordTrue);
        EXPECT_EQ(canUnloadNow(), com::S_False);
    }
    EXPECT_EQ(canUnloadNow(), com::S_Ok);
    dlclose(handle);

    ASSERT_EQ(com::unregisterServer(path()), com::S_Ok);
    for (const catalogue::Entry *e : catalogueClasses())
        EXPECT_FALSE(com::isClassRegistered(e->id)) << e->name;
}

} // namespace
