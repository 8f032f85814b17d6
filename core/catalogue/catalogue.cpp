/*
 * Builds a constant table of libraries, interfaces and classes by including catalogue.def with
 * macros that turn each line into an Entry, and answers lookups by scanning it from the top. The
 * pointers handed out point into that table, so they stay valid and nobody frees them.
 */
#include "catalogue.h"

#include <cstring>

namespace tamzo::catalogue {

namespace {
constexpr Entry kEntries[] = {
#define TAMZO_LIBRARY(Lib, G) {EntryKind::Library, #Lib, #Lib, "", com::guidFromString(G)},
#define TAMZO_INTERFACE(Lib, I, P, G) {EntryKind::Interface, #Lib, #I, #P, com::guidFromString(G)},
#define TAMZO_DISPINTERFACE(Lib, I, G) {EntryKind::DispInterface, #Lib, #I, "IDispatch", com::guidFromString(G)},
#define TAMZO_CLASS(Lib, C, D, G) {EntryKind::Class, #Lib, #C, #D, com::guidFromString(G)},
#define TAMZO_CLASS_NOCREATOR(Lib, C, D, G) {EntryKind::ClassWithoutCreator, #Lib, #C, #D, com::guidFromString(G)},
#include "catalogue.def"
#undef TAMZO_LIBRARY
#undef TAMZO_INTERFACE
#undef TAMZO_DISPINTERFACE
#undef TAMZO_CLASS
#undef TAMZO_CLASS_NOCREATOR
};

bool isClass(EntryKind k) { return k == EntryKind::Class || k == EntryKind::ClassWithoutCreator; }
bool isInterface(EntryKind k) { return k == EntryKind::Interface || k == EntryKind::DispInterface; }
} // namespace

std::span<const Entry> entries() { return kEntries; }

const Entry *find(EntryKind kind, const char *name)
{
    for (const Entry &e : kEntries) {
        // The two class kinds stand for each other here, as do the two interface kinds: asking for
        // Class also finds a ClassWithoutCreator row.
        const bool sameKind = e.kind == kind || (isClass(kind) && isClass(e.kind))
            || (isInterface(kind) && isInterface(e.kind));
        if (sameKind && std::strcmp(e.name, name) == 0)
            return &e;
    }
    return nullptr;
}

const Entry *findById(const com::Guid &id)
{
    for (const Entry &e : kEntries)
        if (isClass(e.kind) && e.id == id)
            return &e;
    // Library rows are passed over by both loops.
    for (const Entry &e : kEntries)
        if (isInterface(e.kind) && e.id == id)
            return &e;
    return nullptr;
}

} // namespace tamzo::catalogue
