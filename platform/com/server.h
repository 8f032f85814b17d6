#pragma once
// What a component server (plug-in) exports.
//
// A server lists the classes it serves as ServerClass rows and exports them
// with TAMZO_EXPORT_SERVER in exactly one of its source files:
//
//   std::span<const tamzo::com::ServerClass> optionsClasses();
//   TAMZO_EXPORT_SERVER("CompareOptions", catalogue::LIBID_CompareOptions, optionsClasses())
//
// which defines the four entries the loader calls: DllGetClassObject,
// DllCanUnloadNow, DllRegisterServer and DllUnregisterServer. Tests that
// want a server without its library file link its sources and call
// registerClassesInProcess() with the same rows.

#include "classes.h"
#include "guid.h"
#include "unknown.h"

#include <span>

namespace tamzo::com {

// One class served: identifier, name (the second half of the ProgID
// "Library.Class") and how to make an object.
struct ServerClass
{
    Guid classId;
    const char *name;
    ObjectMaker maker;
    // The class description the registry holds (under the class key and
    // as the ProgID's value): null for "<name> Object"; "" registers an
    // empty description.
    const char *description = nullptr;
};

// A maker for an implementation class with a default constructor.
template <class Impl>
ObjectMaker makerOf()
{
    return []() -> ComPtr<IUnknown> {
        auto *obj = new Impl();
        void *out = nullptr;
        obj->addRef();
        const HResult hr = obj->queryInterface(IUnknown::iid, &out);
        obj->release(); // the query holds the object now, or it is gone
        if (failed(hr))
            return {};
        return ComPtr<IUnknown>::adopt(static_cast<IUnknown *>(out));
    };
}

// Registers the class objects of a server in this process.
void registerClassesInProcess(std::span<const ServerClass> classes);
void revokeClassesInProcess(std::span<const ServerClass> classes);

namespace server {
// The implementations behind the exported entries.
HResult getClassObject(std::span<const ServerClass> classes, const Guid &classId, const Guid &id, void **out);
HResult registerServer(const char *library, const Guid &libraryId, std::span<const ServerClass> classes,
                       const void *anyAddressInModule);
HResult unregisterServer(const char *library, const Guid &libraryId, std::span<const ServerClass> classes);
} // namespace server

// Signatures of the exported entries, as the loader looks them up.
using DllGetClassObjectFn = HResult (*)(const Guid *classId, const Guid *id, void **out);
using DllCanUnloadNowFn = HResult (*)();
using DllRegisterServerFn = HResult (*)();
using DllUnregisterServerFn = HResult (*)();

} // namespace tamzo::com

#define TAMZO_EXPORT_SERVER(LibraryName, LibraryId, ClassesExpr)                                        \
    extern "C" __attribute__((visibility("default"))) ::tamzo::com::HResult DllGetClassObject(           \
        const ::tamzo::com::Guid *classId, const ::tamzo::com::Guid *id, void **out)                    \
    {                                                                                                  \
        return ::tamzo::com::server::getClassObject(ClassesExpr, *classId, *id, out);                   \
    }                                                                                                  \
    extern "C" __attribute__((visibility("default"))) ::tamzo::com::HResult DllCanUnloadNow()           \
    {                                                                                                  \
        return ::tamzo::com::moduleObjectCount() == 0 ? ::tamzo::com::S_Ok : ::tamzo::com::S_False;                                                   \
    }                                                                                                  \
    extern "C" __attribute__((visibility("default"))) ::tamzo::com::HResult DllRegisterServer()         \
    {                                                                                                  \
        return ::tamzo::com::server::registerServer(LibraryName, LibraryId, ClassesExpr,                \
                                                    reinterpret_cast<const void *>(&DllCanUnloadNow)); \
    }                                                                                                  \
    extern "C" __attribute__((visibility("default"))) ::tamzo::com::HResult DllUnregisterServer()       \
    {                                                                                                  \
        return ::tamzo::com::server::unregisterServer(LibraryName, LibraryId, ClassesExpr);             \
    }
