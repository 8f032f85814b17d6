#pragma once
// Creation of components by class identifier.
//
// A class is found first among the class objects registered in this
// process (registerClassObject; tests and the program's own built-in
// classes use it), then in the registry store: the key
// HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32 names the server library,
// which is loaded once and asked for its class object through its
// DllGetClassObject entry (see server.h). Servers are registered by
// registerServer(), which loads the library and calls its
// DllRegisterServer entry; registerPluginFolder() does so for every server
// in a folder.
//
// Threading: components are created and used on the main thread; the
// tables here take a lock so that a worker thread may still create one.

#include "errors.h"
#include "guid.h"
#include "unknown.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tamzo::com {

struct IClassFactory : IUnknown
{
    static constexpr Guid iid = guidFromString("{00000001-0000-0000-C000-000000000046}");
    using Base = IUnknown;
    static constexpr const char *interfaceName() { return "IClassFactory"; }

    // A new object asked for interface `id`; aggregation (a non-null
    // outer) is not supported.
    virtual HResult createInstance(IUnknown *outer, const Guid &id, void **out) = 0;
    virtual HResult lockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// A new object of some class as its IUnknown, with a reference; null when
// the object cannot be made.
using ObjectMaker = std::function<ComPtr<IUnknown>()>;

// A class object that makes objects with `maker`.
ComPtr<IClassFactory> makeClassFactory(ObjectMaker maker);

// Registers a class object for this process (the platform's
// CoRegisterClassObject); a later registration of the same class replaces
// it. revokeClassObject() removes it again.
void registerClassObject(const Guid &classId, ComPtr<IClassFactory> factory);
void revokeClassObject(const Guid &classId);

// The platform's CoCreateInstance: a new object of class `classId` asked
// for interface `id`. Answers RegDB_E_ClassNotReg for a class that nobody
// registers (the null class included), Co_E_DllNotFound / Co_E_ErrorInDll
// when the server cannot be loaded, Class_E_ClassNotAvailable when the
// server does not serve the class, E_NoInterface when the object lacks the
// interface (the new object is then released).
HResult createInstance(const Guid &classId, const Guid &id, void **out);

// The same as an interface pointer; raises ComError with the status, its
// text and the class identifier.
template <class I>
ComPtr<I> createObject(const Guid &classId)
{
    void *out = nullptr;
    checkStatus(createInstance(classId, I::iid, &out), QString(), classId);
    return ComPtr<I>::adopt(static_cast<I *>(out));
}

// Creation on another machine is not available here: a non-empty machine
// name other than this host raises ComError; otherwise as createObject.
template <class I>
ComPtr<I> createObjectOn(const QString &machineName, const Guid &classId);
bool isLocalMachineName(const QString &machineName);
template <class I>
ComPtr<I> createObjectOn(const QString &machineName, const Guid &classId)
{
    if (!isLocalMachineName(machineName))
        throw ComError(E_Fail, QStringLiteral("Remote creation is not available: ") + machineName, classId);
    return createObject<I>(classId);
}

// Like createObject but answers null (and the status) instead of raising.
template <class I>
ComPtr<I> tryCreateObject(const Guid &classId, HResult *status = nullptr)
{
    void *out = nullptr;
    const HResult hr = createInstance(classId, I::iid, &out);
    if (status)
        *status = hr;
    if (failed(hr))
        return {};
    return ComPtr<I>::adopt(static_cast<I *>(out));
}

// Loads a server library and calls its DllRegisterServer (or
// DllUnregisterServer) entry, which writes (or removes) its classes in the
// registry store.
HResult registerServer(const QString &libraryPath);
HResult unregisterServer(const QString &libraryPath);
// Registers every server library (*.so) of a folder; answers the number
// registered and lists the failures in `errors` when given.
int registerPluginFolder(const QString &folder, QStringList *errors = nullptr);
// The program's plug-in folder: $TAMZO_PLUGIN_DIR when set, else
// "plugins" beside the program (or "../plugins" when only that exists, as
// in the build tree).
QString pluginFolder();

// The server library registered for a class ("" when none).
QString registeredServer(const Guid &classId);

// Whether a class can be created here (registered in process or in the
// registry store).
bool isClassRegistered(const Guid &classId);

} // namespace tamzo::com
