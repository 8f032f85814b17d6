// The component layer: interface paths, reference counting, creation by
// class identifier in process and from a server library.

#include "testinterfaces.h"

#include "com/classes.h"
#include "com/errors.h"
#include "com/server.h"
#include "registry/registry.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace tamzo::com;
using namespace tamzo::testserver;

namespace {

// Counts its own destruction so the tests can see the last release.
class LocalSquare final : public ComObject<ITestSquare, ITestSortable>
{
public:
    // The count runs on over all tests of the process and is not reset, so a test takes the value
    // beforehand and compares against that, not against zero.
    static inline int destroyed = 0;
    ~LocalSquare() override { ++destroyed; }
    QString name() override { return QStringLiteral("local"); }
    int side() override { return m_side; }
    void setSide(int value) override { m_side = value; }
    int sortKey() override { return 1; }

private:
    int m_side = 1;
};

// Belongs to this test program alone. It counts as registered only between
// registerClassesInProcess and revokeClassesInProcess, and the test of libraries that are no
// servers relies on it being unknown.
constexpr Guid CLASS_LocalSquare = guidFromString("{5E0B3C61-2F1A-4C8E-9B27-0D4A51C3E901}");

// Each test gets a registry store of its own.
class ComTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The variable has to be set before reloadStore(), so that the store is next read from the
        // file inside m_dir.
        qputenv("TAMZO_REGISTRY_FILE", QFile::encodeName(m_dir.filePath(QStringLiteral("registry.ini"))));
        tamzo::platform::Registry::reloadStore();
    }
    void TearDown() override
    {
        // The same order as in SetUp: the variable goes first, then the store is dropped, so that
        // nothing read from this test's folder is carried into the next test.
        qunsetenv("TAMZO_REGISTRY_FILE");
        tamzo::platform::Registry::reloadStore();
    }
    // The server library lies in the plug-in folder itself, so
    // registerPluginFolder(pluginFolder()) comes across the same file that the other tests name
    // directly.
    static QString serverPath() { return QDir(pluginFolder()).filePath(QStringLiteral("TestServer.so")); }

    // A member, so the folder is removed only when the fixture object is destroyed, after TearDown
    // has turned the store away from it.
    QTemporaryDir m_dir;
};

TEST_F(ComTest, ObjectAnswersEveryInterfaceOnItsPaths)
{
    ComPtr<ITestSquare> sq = makeObject<LocalSquare, ITestSquare>();
    // LocalSquare names only ITestSquare and ITestSortable as its interfaces. ITestShape,
    // IDispatch and IUnknown must be answered as well, and ITestMissing is the one row that must
    // be refused.
    struct Case
    {
        const char *name;
        Guid iid;
        bool answers;
    } cases[] = {
        {"ITestSquare", ITestSquare::iid, true},   {"ITestShape", ITestShape::iid, true},
        {"ITestSortable", ITestSortable::iid, true}, {"IDispatch", IDispatch::iid, true},
        {"IUnknown", IUnknown::iid, true},          {"ITestMissing", ITestMissing::iid, false},
    };
    for (const Case &c : cases) {
        // A value that is neither null nor a real object: a refused query must write null itself,
        // since an untouched pointer would still hold 0x1 and fail the check below.
        void *out = reinterpret_cast<void *>(0x1);
        const HResult hr = sq->queryInterface(c.iid, &out);
        EXPECT_EQ(succeeded(hr), c.answers) << c.name;
        if (c.answers) {
            ASSERT_NE(out, nullptr) << c.name;
            // A query that succeeds hands over a reference, which is given back here. The cast
            // from void* adjusts nothing, so it relies on each interface pointer being usable as
            // an IUnknown pointer as it stands.
            static_cast<IUnknown *>(out)->release();
        } else {
            EXPECT_EQ(hr, E_NoInterface) << c.name;
            EXPECT_EQ(out, nullptr) << c.name;
        }
    }
    // One identity whichever interface it is reached through.
    EXPECT_TRUE(sameObject(sq.get(), sq.query<ITestSortable>().get()));
    // The temporary pointer returned by query() keeps its reference until the end of the full
    // expression, so the object is held while sortKey() runs.
    EXPECT_EQ(sq.query<ITestSortable>()->sortKey(), 1);
    EXPECT_EQ(sq.query<ITestShape>()->name(), QStringLiteral("local"));
}

TEST_F(ComTest, LastReleaseDestroysTheObject)
{
    const int before = LocalSquare::destroyed;
    {
        ComPtr<ITestSquare> a = makeObject<LocalSquare, ITestSquare>();
        ComPtr<ITestSortable> b = a.query<ITestSortable>();
        // The reference held through ITestSquare goes, the one through ITestSortable stays. The
        // object must survive, which shows that both interfaces share one count.
        a = nullptr;
        EXPECT_EQ(LocalSquare::destroyed, before);
        // Copying adds a reference, so after b.reset() the copy c is the last holder, and the
        // object goes when c leaves the block.
        ComPtr<ITestSortable> c = b;
        b.reset();
        EXPECT_EQ(LocalSquare::destroyed, before);
    }
    // Exactly one more: an unchanged count would mean a leaked reference, and two more a second
    // destruction.
    EXPECT_EQ(LocalSquare::destroyed, before + 1);
}

TEST_F(ComTest, InProcessClassIsCreatedByIdentifier)
{
    const ServerClass classes[] = {{CLASS_LocalSquare, "LocalSquare", makerOf<LocalSquare>()}};
    // The registration belongs to the process and not to the fixture's registry store, so TearDown
    // does not undo it and the test has to revoke it itself.
    registerClassesInProcess(classes);
    ComPtr<ITestShape> shape = createObject<ITestShape>(CLASS_LocalSquare);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->name(), QStringLiteral("local"));
    EXPECT_TRUE(isClassRegistered(CLASS_LocalSquare));

    // A missing interface is an error the caller sees, and the new object
    // does not outlive the failed request.
    const int before = LocalSquare::destroyed;
    // Starts as success, so the E_NoInterface checked below can only have been written by the
    // call.
    HResult status = S_Ok;
    EXPECT_FALSE(tryCreateObject<ITestMissing>(CLASS_LocalSquare, &status));
    EXPECT_EQ(status, E_NoInterface);
    // The object is made before its interface is asked for, so the refused request still counts
    // one destruction. The object behind shape is alive throughout and adds nothing to the count.
    EXPECT_EQ(LocalSquare::destroyed, before + 1);

    // Without this the class would stay known to later tests in the same process, one of which
    // expects CLASS_LocalSquare to be unregistered.
    revokeClassesInProcess(classes);
    EXPECT_FALSE(isClassRegistered(CLASS_LocalSquare));
}

TEST_F(ComTest, ServerLibraryRegistersAndServesItsClasses)
{
    ASSERT_TRUE(QFile::exists(serverPath())) << serverPath().toStdString();
    EXPECT_FALSE(isClassRegistered(CLASS_TestSquare));
    ASSERT_EQ(registerServer(serverPath()), S_Ok);
    EXPECT_EQ(registeredServer(CLASS_TestSquare), QFileInfo(serverPath()).absoluteFilePath());

    {
        tamzo::platform::Registry reg(tamzo::platform::RegRoot::ClassesRoot);
        // The leading backslash makes the path start at the root of the handle, here the classes
        // root, whatever key is open.
        ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\CLSID\\") + guidToString(CLASS_TestSquare)
                                        + QStringLiteral("\\InprocServer32")));
        EXPECT_EQ(reg.readString(QStringLiteral("ThreadingModel")), QStringLiteral("Apartment"));
    }

    ComPtr<ITestSquare> sq = createObject<ITestSquare>(CLASS_TestSquare);
    ASSERT_TRUE(sq);
    EXPECT_EQ(sq->name(), QStringLiteral("square"));
    sq->setSide(7);
    // The side was set through ITestSquare and the key is read through ITestSortable; 70 for a
    // side of 7 shows that both calls reach the same object of the server.
    EXPECT_EQ(sq.query<ITestSortable>()->sortKey(), 70);

    // The object in sq is still held here and is released only at the end of the test; the check
    // below is about the registration alone.
    ASSERT_EQ(unregisterServer(serverPath()), S_Ok);
    EXPECT_FALSE(isClassRegistered(CLASS_TestSquare));
}

// The registry entries of a server's classes: the description (by default
// "<Class> Object", or the row's own, which may be empty) under the class
// key and as the ProgID's value, the ProgID both ways, the type library
// with its version, and nothing left after unregistration.
TEST_F(ComTest, ServerRegistrationWritesDescriptionsProgIdsAndVersion)
{
    constexpr Guid library = guidFromString("{5E0B3C61-2F1A-4C8E-9B27-0D4A51C3EC01}");
    // The rows differ in the description: left out, given, and given as empty. Left out and empty
    // are separate cases, as "Plain" must become "Plain Object" while "Blank" must keep the empty
    // text.
    const ServerClass classes[] = {
        {guidFromString("{5E0B3C61-2F1A-4C8E-9B27-0D4A51C3EC02}"), "Plain", makerOf<LocalSquare>()},
        {guidFromString("{5E0B3C61-2F1A-4C8E-9B27-0D4A51C3EC03}"), "Named", makerOf<LocalSquare>(), "Own Text"},
        {guidFromString("{5E0B3C61-2F1A-4C8E-9B27-0D4A51C3EC04}"), "Blank", makerOf<LocalSquare>(), ""},
    };
    // Matched to classes by index, so a row added there needs its text at the same place here.
    const char *descriptions[] = {"Plain Object", "Own Text", ""};
    const void *inThisModule = reinterpret_cast<const void *>(&pluginFolder);
    ASSERT_EQ(server::registerServer("TestLib", library, classes, inThisModule), S_Ok);

    tamzo::platform::Registry reg(tamzo::platform::RegRoot::ClassesRoot);
    for (std::size_t i = 0; i < std::size(classes); ++i) {
        SCOPED_TRACE(classes[i].name);
        const QString key = QStringLiteral("\\CLSID\\") + guidToString(classes[i].classId);
        const QString progId = QStringLiteral("TestLib.") + QLatin1String(classes[i].name);
        // Each pair is a key and its default value. For the first row these include \TestLib.Plain
        // with "Plain Object" and \TestLib.Plain\CLSID with the class identifier, the way back
        // from the ProgID to the class.
        const struct
        {
            QString key;
            QString value;
        } expected[] = {
            {key, QLatin1String(descriptions[i])},
            {key + QStringLiteral("\\ProgID"), progId},
            {key + QStringLiteral("\\TypeLib"), guidToString(library)},
            {key + QStringLiteral("\\Version"), QStringLiteral("1.0")},
            {QStringLiteral("\\") + progId, QLatin1String(descriptions[i])},
            {QStringLiteral("\\") + progId + QStringLiteral("\\CLSID"), guidToString(classes[i].classId)},
        };
        for (const auto &e : expected) {
            ASSERT_TRUE(reg.openKeyReadOnly(e.key)) << e.key.toStdString();
            // A missing string reads as "", so for the "Blank" row the comparison on the next line
            // would pass even if nothing had been written.
            EXPECT_TRUE(reg.valueExists(QString())) << e.key.toStdString();
            EXPECT_EQ(reg.readString(QString()), e.value) << e.key.toStdString();
        }
        ASSERT_TRUE(reg.openKeyReadOnly(key + QStringLiteral("\\InprocServer32")));
        EXPECT_EQ(reg.readString(QStringLiteral("ThreadingModel")), QStringLiteral("Apartment"));
    }
    reg.closeKey();

    ASSERT_EQ(server::unregisterServer("TestLib", library, classes), S_Ok);
    for (const ServerClass &c : classes) {
        EXPECT_FALSE(reg.keyExists(QStringLiteral("\\CLSID\\") + guidToString(c.classId))) << c.name;
        EXPECT_FALSE(reg.keyExists(QStringLiteral("\\TestLib.") + QLatin1String(c.name))) << c.name;
    }
    EXPECT_FALSE(reg.keyExists(QStringLiteral("\\TypeLib\\") + guidToString(library)));
}

TEST_F(ComTest, CreationFailuresCarryTheirStatus)
{
    // Needed for the last row of the table, whose class must be created before its interface can
    // be refused.
    ASSERT_EQ(registerServer(serverPath()), S_Ok);
    // A class that the registry sends to the server but that it does not serve.
    {
        tamzo::platform::Registry reg(tamzo::platform::RegRoot::ClassesRoot);
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\CLSID\\") + guidToString(CLASS_TestUnserved)
                                    + QStringLiteral("\\InprocServer32"),
                                true));
        // The empty name stands for the key's default value, which is where the path of the server
        // library is kept.
        reg.writeString(QString(), QFileInfo(serverPath()).absoluteFilePath());
        // A class whose server file is gone.
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\CLSID\\{5E0B3C61-2F1A-4C8E-9B27-0D4A51C3EA01}\\InprocServer32"), true));
        reg.writeString(QString(), m_dir.filePath(QStringLiteral("missing.so")));
    }

    // The rows fail at successive stages: no registration, a server without the class, no server
    // file, and an object that is made but lacks the interface. Each stage must keep its own
    // status.
    struct Case
    {
        const char *what;
        Guid classId;
        Guid iid;
        HResult status;
        const char *text;
    } cases[] = {
        {"unknown class", guidFromString("{5E0B3C61-2F1A-4C8E-9B27-0D4A51C3EB01}"), ITestShape::iid,
         RegDB_E_ClassNotReg, "Class not registered"},
        {"null class", Guid(), ITestShape::iid, RegDB_E_ClassNotReg, "Class not registered"},
        {"class the server does not serve", CLASS_TestUnserved, ITestShape::iid, Class_E_ClassNotAvailable,
         "Class not available"},
        {"server file missing", guidFromString("{5E0B3C61-2F1A-4C8E-9B27-0D4A51C3EA01}"), ITestShape::iid,
         Co_E_DllNotFound, "DLL for class not found"},
        {"interface the object lacks", CLASS_TestSquare, ITestMissing::iid, E_NoInterface,
         "No such interface supported"},
    };
    for (const Case &c : cases) {
        void *out = nullptr;
        EXPECT_EQ(createInstance(c.classId, c.iid, &out), c.status) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
        try {
            // Has to throw for each status of the table; the ADD_FAILURE after it is reached only
            // if it returns.
            checkStatus(c.status, QString(), c.classId);
            ADD_FAILURE() << c.what << ": no error raised";
        } catch (const ComError &e) {
            EXPECT_EQ(e.status(), c.status) << c.what;
            EXPECT_TRUE(e.message().contains(QLatin1String(c.text))) << c.what << ": " << e.what();
            EXPECT_EQ(e.classId(), c.classId) << c.what;
        }
    }
}

TEST_F(ComTest, PluginFolderRegistration)
{
    QStringList errors;
    // At least one and not exactly one, because the folder may hold further servers beside
    // TestServer.so.
    EXPECT_GE(registerPluginFolder(pluginFolder(), &errors), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(isClassRegistered(CLASS_TestSquare));
}

// A library in the plug-in folder that is no server is left unloaded; a
// server library that cannot be loaded is reported with the class tables
// unlocked, so the message sink may use them.
TEST_F(ComTest, LibrariesThatAreNoServersAreUnloadedAndReportedOutsideTheLock)
{
    QTemporaryDir plugins;
    ASSERT_TRUE(plugins.isValid());
    const QString notAServer = plugins.filePath(QStringLiteral("notaserver.so"));
    // A copy under a path of its own, so that the later question whether it is still loaded
    // concerns this test's file alone.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAMZO_NOT_A_SERVER), notAServer));
    QStringList errors;
    EXPECT_EQ(registerPluginFolder(plugins.path(), &errors), 0);
    EXPECT_EQ(errors.size(), 1);
    // value(0) gives an empty string for an empty list, so a failed size check above does not turn
    // into an access out of range.
    EXPECT_TRUE(errors.value(0).startsWith(QStringLiteral("notaserver.so: "))) << errors.join(u'\n').toStdString();
    // RTLD_NOLOAD loads nothing and returns a handle only if the library is already resident. Such
    // a handle counts as a reference, hence the dlclose below.
    void *still = dlopen(QFile::encodeName(notAServer).constData(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(still, nullptr) << "the library stays loaded";
    if (still)
        dlclose(still);

    const QString broken = plugins.filePath(QStringLiteral("broken.so"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a library");
    }
    constexpr Guid brokenClass = guidFromString("{5E0B3C61-2F1A-4C8E-9B27-0D4A51C3EC01}");
    {
        tamzo::platform::Registry reg(tamzo::platform::RegRoot::ClassesRoot);
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\CLSID\\") + guidToString(brokenClass) + QStringLiteral("\\InprocServer32"),
                                true));
        reg.writeString(QString(), broken);
    }
    QStringList seen;
    setMessageSink([&](const QString &text) {
        seen << text;
        EXPECT_FALSE(isClassRegistered(CLASS_LocalSquare)); // takes the class tables' lock
    });
    void *out = nullptr;
    // The file exists but cannot be loaded, which has a status apart from the Co_E_DllNotFound of
    // a missing file.
    EXPECT_EQ(createInstance(brokenClass, ITestShape::iid, &out), Co_E_ErrorInDll);
    // The sink refers to the local list seen, so it is taken out before the list goes, and before
    // the ASSERT below can leave the test.
    setMessageSink({});
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].startsWith(QStringLiteral("DLL Error: "))) << seen[0].toStdString();
}

TEST(ComErrors, PlainMessagesGoToTheReplaceableSink)
{
    QStringList seen;
    setMessageSink([&](const QString &t) { seen << t; });
    showPlainMessage(QStringLiteral("DLL Error: boom"));
    setMessageSink({});
    EXPECT_EQ(seen, QStringList{QStringLiteral("DLL Error: boom")});
    // A status without a text of its own is shown as its number in hexadecimal.
    EXPECT_EQ(statusText(HResult(0x80001234u)), QStringLiteral("Error 0x80001234"));
}

} // namespace
