#pragma once
// Identifiers of every library, interface and class (from catalogue.def),
// their creators, and the catalogue as data.
//
// Constants live in tamzo::catalogue (LIBID_CompareOptions, IID_IOptions,
// DIID_IEventsLink, CLASS_Options); creators in tamzo (CoOptions::Create()
// gives the default interface of a new object or raises ComError).

#include "com/classes.h"
#include "com/guid.h"
#include "com/unknown.h"

#include <span>

namespace tamzo {

namespace catalogue {
#define TAMZO_LIBRARY(Lib, G) inline constexpr com::Guid LIBID_##Lib = com::guidFromString(G);
#define TAMZO_INTERFACE(Lib, I, P, G) inline constexpr com::Guid IID_##I = com::guidFromString(G);
#define TAMZO_DISPINTERFACE(Lib, I, G)                                                                 \
    inline constexpr com::Guid DIID_##I = com::guidFromString(G);                                      \
    inline constexpr com::Guid IID_##I = DIID_##I;
#define TAMZO_CLASS(Lib, C, D, G) inline constexpr com::Guid CLASS_##C = com::guidFromString(G);
#define TAMZO_CLASS_NOCREATOR(Lib, C, D, G) TAMZO_CLASS(Lib, C, D, G)
#include "catalogue.def"
#undef TAMZO_LIBRARY
#undef TAMZO_INTERFACE
#undef TAMZO_DISPINTERFACE
#undef TAMZO_CLASS
#undef TAMZO_CLASS_NOCREATOR

enum class EntryKind { Library, Interface, DispInterface, Class, ClassWithoutCreator };

// One row of the catalogue, as written in catalogue.def.
struct Entry
{
    EntryKind kind;
    const char *library;
    const char *name;
    const char *related; // parent of an interface, default interface of a class
    com::Guid id;
};

// Every row, in the order of catalogue.def.
std::span<const Entry> entries();
// The row named `name` of that kind, or nullptr.
const Entry *find(EntryKind kind, const char *name);
// The row of that identifier (classes first, then interfaces), or nullptr.
const Entry *findById(const com::Guid &id);
} // namespace catalogue

// Creators: CoX::Create() makes an object of class X through the class
// catalogue and asks it for its default interface; it raises ComError when
// the class cannot be created or lacks the interface.
#define TAMZO_LIBRARY(Lib, G)
#define TAMZO_INTERFACE(Lib, I, P, G) struct I;
#define TAMZO_DISPINTERFACE(Lib, I, G)
#define TAMZO_CLASS(Lib, C, D, G)                                                                      \
    struct Co##C                                                                                       \
    {                                                                                                  \
        template <class I = D>                                                                         \
        static com::ComPtr<I> Create()                                                                 \
        {                                                                                              \
            return com::createObject<I>(catalogue::CLASS_##C);                                         \
        }                                                                                              \
        template <class I = D>                                                                         \
        static com::ComPtr<I> CreateRemote(const QString &machineName)                                 \
        {                                                                                              \
            return com::createObjectOn<I>(machineName, catalogue::CLASS_##C);                          \
        }                                                                                              \
    };
#define TAMZO_CLASS_NOCREATOR(Lib, C, D, G)
#include "catalogue.def"
#undef TAMZO_LIBRARY
#undef TAMZO_INTERFACE
#undef TAMZO_DISPINTERFACE
#undef TAMZO_CLASS
#undef TAMZO_CLASS_NOCREATOR

} // namespace tamzo
