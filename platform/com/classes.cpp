/*
 * Creates components by class identifier and keeps the registrations that make this possible. A
 * request looks for a factory in the process-wide table first, then for a library path in the
 * registry, loads that library once and asks its entry point for a factory; either way the factory
 * makes the object. The server half supplies what such a library needs for its own entry points:
 * finding a class in its list, and writing or deleting its registry keys. One mutex guards both
 * tables, and factories are called with it released, since making an object may lead back here.
 */
#include "classes.h"

#include "server.h"
#include "registry/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <dlfcn.h>
#include <unistd.h>

namespace tamzo::com {

namespace {

// One factory type serves every class: what differs is the maker it holds. Both the in-process
// registrations and the class lists of server libraries go through it.
class ClassFactory final : public ComObject<IClassFactory>
{
public:
    explicit ClassFactory(ObjectMaker maker) : m_maker(std::move(maker)) {}

    HResult createInstance(IUnknown *outer, const Guid &id, void **out) override
    {
        // The result is nulled before any other check, so a caller that ignores the status finds
        // null and not an old pointer.
        if (!out)
            return E_Pointer;
        *out = nullptr;
        if (outer)
            return Class_E_NoAggregation;
        ComPtr<IUnknown> obj;
        // Exceptions from the maker end here as a status, because callers of this interface,
        // possibly in another library, expect only an HResult.
        try {
            obj = m_maker();
        } catch (const std::bad_alloc &) {
            return E_OutOfMemory;
        } catch (...) {
            return E_Fail;
        }
        if (!obj)
            return E_Fail;
        // The new object is released here when it lacks the interface.
        return obj->queryInterface(id, out);
    }
    // There is no count to keep, since loadServer() never unloads a server it has accepted.
    HResult lockServer(bool) override { return S_Ok; }

private:
    ObjectMaker m_maker;
};

struct LoadedServer
{
    void *handle = nullptr;
    DllGetClassObjectFn getClassObject = nullptr;
};

// The lock covers both maps. Servers are keyed by path and not by class, so several classes in one
// library share a single entry.
struct ClassTables
{
    QMutex lock;
    QHash<Guid, ComPtr<IClassFactory>> inProcess;
    QHash<QString, LoadedServer> servers; // by library path
};

ClassTables &tables()
{
    // Built on first use, so a class registered during static initialisation of another source
    // finds the tables ready.
    static ClassTables t;
    return t;
}

const QString kClsidRoot = QStringLiteral("\\CLSID\\");

QString classKey(const Guid &classId) { return kClsidRoot + guidToString(classId); }

// Loads (once) the server library at `path`. Server libraries stay loaded
// for the life of the process: code a cached pointer may still reach is
// never unloaded. A library that cannot be loaded is reported once the
// class tables are unlocked (the message sink may create objects itself).
HResult loadServer(const QString &path, LoadedServer *out)
{
    QString failure;
    {
        ClassTables &t = tables();
        QMutexLocker lock(&t.lock);
        auto it = t.servers.find(path);
        if (it != t.servers.end()) {
            *out = *it;
            return S_Ok;
        }
        // A missing file is not remembered, so a library put there later is found by the next
        // request.
        if (!QFileInfo::exists(path))
            return Co_E_DllNotFound;
        // The lock is held during the load so that two threads cannot both load and insert the
        // same path. The library's static initialisers run inside this call and must not use these
        // tables, as the mutex is not recursive. RTLD_NOW makes unresolved symbols fail here and
        // not in a later call.
        void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (handle) {
            LoadedServer s;
            s.handle = handle;
            s.getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
            if (!s.getClassObject) {
                dlclose(handle);
                return Co_E_ErrorInDll;
            }
            t.servers.insert(path, s);
            *out = s;
            return S_Ok;
        }
        // dlerror() describes the latest failure and is cleared by reading, so it is taken once,
        // before any other dl call.
        failure = QString::fromLocal8Bit(dlerror());
    }
    showPlainMessage(QStringLiteral("DLL Error: ") + failure);
    return Co_E_ErrorInDll;
}

// Shared by registration and unregistration, so both entries must have the signature of
// DllRegisterServerFn. The handle is not put in the server table; a later loadServer() of the same
// file opens it again and dlopen() answers the same loaded library.
HResult callServerEntry(const QString &libraryPath, const char *entry)
{
    // Made absolute because dlopen() searches the system's library directories for a name without
    // a slash instead of the current folder.
    const QString path = QFileInfo(libraryPath).absoluteFilePath();
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return QFileInfo::exists(path) ? Co_E_ErrorInDll : Co_E_DllNotFound;
    auto fn = reinterpret_cast<DllRegisterServerFn>(dlsym(handle, entry));
    if (!fn) { // not a server: nothing of it is used
        dlclose(handle);
        return Co_E_ErrorInDll;
    }
    // A server stays loaded: objects may be created from it next.
    return fn();
}

} // namespace

ComPtr<IClassFactory> makeClassFactory(ObjectMaker maker)
{
    return makeObject<ClassFactory, IClassFactory>(std::move(maker));
}

void registerClassObject(const Guid &classId, ComPtr<IClassFactory> factory)
{
    ClassTables &t = tables();
    QMutexLocker lock(&t.lock);
    t.inProcess.insert(classId, std::move(factory));
}

void revokeClassObject(const Guid &classId)
{
    // Declared outside the locked block so that the last reference, if this is it, is released
    // after unlocking; the factory's destruction may then use the tables itself.
    ComPtr<IClassFactory> old;
    {
        ClassTables &t = tables();
        QMutexLocker lock(&t.lock);
        old = t.inProcess.take(classId);
    }
}

QString registeredServer(const Guid &classId)
{
    // The null class, an absent key and a registry exception all give the empty string, which
    // callers read as not registered.
    if (classId.isNull())
        return {};
    try {
        platform::Registry reg(platform::RegRoot::ClassesRoot);
        if (!reg.openKeyReadOnly(classKey(classId) + QStringLiteral("\\InprocServer32")))
            return {};
        return reg.readString(QString());
    } catch (const std::exception &) {
        return {};
    }
}

// Tells only that an entry exists. The library named in the registry is not opened, so
// createInstance() can still fail for a class reported here.
bool isClassRegistered(const Guid &classId)
{
    if (classId.isNull())
        return false;
    {
        ClassTables &t = tables();
        QMutexLocker lock(&t.lock);
        if (t.inProcess.contains(classId))
            return true;
    }
    return !registeredServer(classId).isEmpty();
}

HResult createInstance(const Guid &classId, const Guid &id, void **out)
{
    if (!out)
        return E_Pointer;
    *out = nullptr;
    if (classId.isNull())
        return RegDB_E_ClassNotReg;

    // The factory is copied out under the lock and called after it is released, because a maker
    // may create further objects and take the same lock. The in-process entry hides a registry
    // entry for the same class.
    ComPtr<IClassFactory> factory;
    {
        ClassTables &t = tables();
        QMutexLocker lock(&t.lock);
        factory = t.inProcess.value(classId);
    }
    if (!factory) {
        const QString path = registeredServer(classId);
        if (path.isEmpty())
            return RegDB_E_ClassNotReg;
        LoadedServer server;
        const HResult hr = loadServer(path, &server);
        if (failed(hr))
            return hr;
        void *cf = nullptr;
        const HResult got = server.getClassObject(&classId, &IClassFactory::iid, &cf);
        // A server that reports success but hands back no factory is treated as not serving the
        // class.
        if (failed(got) || !cf)
            return failed(got) ? got : Class_E_ClassNotAvailable;
        // The server's answer already carries a reference for the caller; adopt() takes it over
        // without adding another.
        factory = ComPtr<IClassFactory>::adopt(static_cast<IClassFactory *>(cf));
    }
    return factory->createInstance(nullptr, id, out);
}

bool isLocalMachineName(const QString &machineName)
{
    const QString m = machineName.trimmed();
    // The buffer starts zeroed and gethostname() is given 255 of its 256 bytes, so the name stays
    // terminated even when cut. If the call fails the name is empty, which matches only the empty
    // input accepted anyway.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return m.isEmpty() || m.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0
        || m == QStringLiteral(".") || m.compare(QString::fromLocal8Bit(host), Qt::CaseInsensitive) == 0;
}

HResult registerServer(const QString &libraryPath)
{
    return callServerEntry(libraryPath, "DllRegisterServer");
}

HResult unregisterServer(const QString &libraryPath)
{
    return callServerEntry(libraryPath, "DllUnregisterServer");
}

int registerPluginFolder(const QString &folder, QStringList *errors)
{
    int count = 0;
    const QDir dir(folder);
    // Sorted by name, so servers register and errors are listed in a repeatable order. A folder
    // that does not exist gives an empty list and the answer 0.
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.so")}, QDir::Files, QDir::Name);
    for (const QFileInfo &fi : files) {
        // One failing library does not stop the rest; it is left out of the count and noted when a
        // list was given.
        const HResult hr = registerServer(fi.absoluteFilePath());
        if (succeeded(hr))
            ++count;
        else if (errors)
            *errors << fi.fileName() + QStringLiteral(": ") + statusText(hr);
    }
    return count;
}

QString pluginFolder()
{
    // A set variable is taken as it is, without checking that the folder exists.
    const QByteArray env = qgetenv("TAMZO_PLUGIN_DIR");
    if (!env.isEmpty())
        return QFile::decodeName(env);
    QString base = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    // Without an application object the program's folder comes from the kernel's link to the
    // running executable, with the link resolved.
    if (base.isEmpty())
        base = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    // Installed: "plugins" beside the program; in the build tree programs
    // sit in bin/ and servers in plugins/ next to it.
    const QString beside = QDir(base).absoluteFilePath(QStringLiteral("plugins"));
    const QString sibling = QDir(base).absoluteFilePath(QStringLiteral("../plugins"));
    // For a program in /opt/x/bin this gives /opt/x/plugins, but only when /opt/x/bin/plugins is
    // not a folder. When neither exists the path beside the program is answered.
    if (!QFileInfo(beside).isDir() && QFileInfo(sibling).isDir())
        return QDir::cleanPath(sibling);
    return beside;
}

// ---- server side --------------------------------------------------------

void registerClassesInProcess(std::span<const ServerClass> classes)
{
    for (const ServerClass &c : classes)
        registerClassObject(c.classId, makeClassFactory(c.maker));
}

void revokeClassesInProcess(std::span<const ServerClass> classes)
{
    for (const ServerClass &c : classes)
        revokeClassObject(c.classId);
}

namespace server {

HResult getClassObject(std::span<const ServerClass> classes, const Guid &classId, const Guid &id, void **out)
{
    if (!out)
        return E_Pointer;
    *out = nullptr;
    for (const ServerClass &c : classes) {
        if (c.classId == classId) {
            // A fresh factory is made for each request. The local reference ends on return, so it
            // lives on only through the pointer handed out.
            ComPtr<IClassFactory> f = makeClassFactory(c.maker);
            return f->queryInterface(id, out);
        }
    }
    return Class_E_ClassNotAvailable;
}

HResult registerServer(const char *library, const Guid &libraryId, std::span<const ServerClass> classes,
                       const void *anyAddressInModule)
{
    // The path is looked up from an address inside the library, so the registry names the file
    // really loaded and the caller need not know where it lies.
    Dl_info info{};
    if (!dladdr(anyAddressInModule, &info) || !info.dli_fname)
        return E_Fail;
    const QString path = QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
    const QString lib = QString::fromUtf8(library);
    try {
        platform::Registry reg(platform::RegRoot::ClassesRoot);
        for (const ServerClass &c : classes) {
            const QString name = QString::fromUtf8(c.name);
            // Library "Lib" with class "Foo" gives the identifier "Lib.Foo" and, without a
            // description of its own, the text "Foo Object".
            const QString progId = lib + QLatin1Char('.') + name;
            const QString description =
                c.description ? QString::fromUtf8(c.description) : name + QStringLiteral(" Object");
            const QString key = classKey(c.classId);
            if (!reg.openKey(key, true))
                return E_Fail;
            reg.writeString(QString(), description);
            // Values are written to the key opened last, so each openKey() must stay directly
            // before the writes that belong to it.
            reg.openKey(key + QStringLiteral("\\InprocServer32"), true);
            reg.writeString(QString(), path);
            reg.writeString(QStringLiteral("ThreadingModel"), QStringLiteral("Apartment"));
            reg.openKey(key + QStringLiteral("\\ProgID"), true);
            reg.writeString(QString(), progId);
            // The class's type library and its version (every library here
            // is at 1.0).
            if (!libraryId.isNull()) {
                reg.openKey(key + QStringLiteral("\\TypeLib"), true);
                reg.writeString(QString(), guidToString(libraryId));
                reg.openKey(key + QStringLiteral("\\Version"), true);
                reg.writeString(QString(), QStringLiteral("1.0"));
            }
            reg.openKey(QStringLiteral("\\") + progId, true);
            reg.writeString(QString(), description);
            reg.openKey(QStringLiteral("\\") + progId + QStringLiteral("\\CLSID"), true);
            reg.writeString(QString(), guidToString(c.classId));
        }
        if (!libraryId.isNull()) {
            reg.openKey(QStringLiteral("\\TypeLib\\") + guidToString(libraryId) + QStringLiteral("\\1.0"), true);
            reg.writeString(QString(), lib + QStringLiteral(" Library"));
            reg.openKey(QStringLiteral("\\TypeLib\\") + guidToString(libraryId) + QStringLiteral("\\1.0\\0\\linux"), true);
            reg.writeString(QString(), path);
        }
        reg.closeKey();
        // Closing writes the store; a registration that did not reach its
        // file is lost with this process.
        if (!platform::Registry::writeFailure().isEmpty())
            return E_Fail;
    } catch (const std::exception &) {
        return E_Fail;
    }
    return S_Ok;
}

HResult unregisterServer(const char *library, const Guid &libraryId, std::span<const ServerClass> classes)
{
    const QString lib = QString::fromUtf8(library);
    try {
        platform::Registry reg(platform::RegRoot::ClassesRoot);
        for (const ServerClass &c : classes) {
            // The key names are rebuilt the way registerServer() builds them, so library, names
            // and identifiers must be the same as at registration or other keys are addressed.
            reg.deleteKey(classKey(c.classId));
            reg.deleteKey(QStringLiteral("\\") + lib + QLatin1Char('.') + QString::fromUtf8(c.name));
        }
        if (!libraryId.isNull())
            reg.deleteKey(QStringLiteral("\\TypeLib\\") + guidToString(libraryId));
    } catch (const std::exception &) {
        return E_Fail;
    }
    return S_Ok;
}

} // namespace server
} // namespace tamzo::com
