#pragma once
// Test-side access to every flag of a master settings object and of the
// 45 settings objects it holds, each named "Kind.Flag" ("Master.Tables",
// "Column.IsSparse"), through the settings tests' accessors.

#include "settingstestsupport.h"

#include <map>
#include <string>

namespace tamzo::convert::testing {

// The master's kind flags, those of ISQLCompareSettings included.
struct MasterFlags
{
    using Iface = ISQLCompareSettings;
    static std::vector<settingstest::Accessor<Iface>> accessors()
    {
        return {TAMZO_FLAGS_Compare(SETTINGSTEST_ACCESSOR, ) TAMZO_FLAGS_SQLCompare(SETTINGSTEST_ACCESSOR, )};
    }
};

// Calls fn(key, interface, accessor) for each flag of `object` as the
// interface of Traits; an empty object, or one without that interface, has
// none.
template <class Traits, class Fn>
void visitKindFlags(const char *kind, com::IUnknown *object, Fn &&fn)
{
    if (!object)
        return;
    const auto iface = com::queryAs<typename Traits::Iface>(object);
    if (!iface)
        return;
    for (const auto &accessor : Traits::accessors())
        fn(std::string(kind) + '.' + accessor.name, iface.get(), accessor);
}

// Each flag of the master (kind "Master") and of its settings objects.
template <class Fn>
void visitFlags(ISQLCompareSettings *master, Fn &&fn)
{
    visitKindFlags<MasterFlags>("Master", master, fn);
#define TAMZO_TEST_VISIT_KIND(Kind, Arg)                                                           \
    visitKindFlags<settingstest::Kind##Traits>(#Kind, master->Get##Kind##Settings().get(), fn);
    SETTINGSTEST_KINDS(TAMZO_TEST_VISIT_KIND)
#undef TAMZO_TEST_VISIT_KIND
}

using FlagValues = std::map<std::string, com::WordBool>;

inline FlagValues flagValues(ISQLCompareSettings *master)
{
    FlagValues values;
    visitFlags(master, [&](const std::string &key, auto *iface, const auto &accessor) {
        values[key] = (iface->*accessor.get)();
    });
    return values;
}

// Puts `value` into every flag (a setter stores what it is given, so a
// value other than -1 and 0 shows a flag that nobody wrote since).
inline void setAllFlags(ISQLCompareSettings *master, com::WordBool value)
{
    visitFlags(master, [&](const std::string &, auto *iface, const auto &accessor) { (iface->*accessor.set)(value); });
}

} // namespace tamzo::convert::testing
