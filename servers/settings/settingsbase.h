#pragma once
// The machinery every settings class shares, and the three base classes.
//
// A settings class is a layer: a class template over the layer below it
// (ending in com::ComObject<ILeaf>, so that one object implements one chain
// of interfaces) that adds the flags of one table of settingstables.h.
// TAMZO_SETTINGS_LAYER_FLAGS generates, from the table, the fields F<Name>,
// the accessors Get<Name>/Set<Name> and the layer's flag table; the
// generic functions below give Initialise, the lookup by identifier and
// the merge over that table. A layer's own operations run the layer
// below first (TAMZO_SETTINGS_EXTEND).
//
// Merge: each own flag becomes -1 when it is non-zero in SettingsA and in
// SettingsB, else 0; SettingsB's flag is read only where SettingsA's is
// non-zero. How a layer reaches its own interface on the arguments:
//   AsPassed  the arguments already are that interface (kinds rooted at
//             IDispatch);
//   Once      SettingsA and then SettingsB are queried for it once, before
//             the first own flag;
//   PerFlag   SettingsA is queried anew before each own flag, SettingsB
//             only when that flag of SettingsA is non-zero.
// A null argument passes the query as null and fails only when a flag
// must be read from it; an argument without the interface fails the
// merge. A failure is reported as "Error in <Class>.MergeSettings: " and
// the failure's message; flags merged before it keep their new values.

#include "isettings.h"

#include "com/errors.h"

#include <QString>

#include <exception>
#include <type_traits>
#include <vector>

namespace tamzo::settings {

// One flag of a layer: its identifier (the property name in lower case),
// its default, where the layer keeps it and how it is read from another
// object through the layer's interface.
template <class Owner, class Iface>
struct FlagRow
{
    QString id;
    com::WordBool defaultValue;
    com::WordBool Owner::*field;
    com::WordBool (Iface::*get)();
};

template <class Owner, class Iface>
using FlagTable = std::vector<FlagRow<Owner, Iface>>;

enum class Query { AsPassed, Once, PerFlag };

// The identifier of a property: its name in lower case.
QString identifierOf(const char *propertyName);
// ID as GetColumnBoolValue compares it: lower-cased, blanks kept.
QString lookupKey(const QString &ID);

// Raised inside a merge for an argument that lacks the interface asked
// for, and for a flag that must be read from a null argument.
[[noreturn]] void failNoInterface();
[[noreturn]] void failNotAssigned();

// Sends "Error in <className>.MergeSettings: <message>" to Events, code 0.
void reportMergeFailure(IEvents *Events, const char *className, const QString &message);

template <class Iface, class Arg>
com::ComPtr<Iface> asInterface(Arg *p)
{
    if (!p)
        return {};
    com::ComPtr<Iface> q = com::queryAs<Iface>(p);
    if (!q)
        failNoInterface();
    return q;
}

template <class Iface>
com::WordBool readFlag(Iface *p, com::WordBool (Iface::*get)())
{
    if (!p)
        failNotAssigned();
    return (p->*get)();
}

template <class Owner, class Iface>
void initialiseFlags(Owner &self, const FlagTable<Owner, Iface> &table)
{
    for (const auto &row : table)
        self.*row.field = row.defaultValue;
}

template <class Owner, class Iface>
void clearFlags(Owner &self, const FlagTable<Owner, Iface> &table)
{
    for (const auto &row : table)
        self.*row.field = com::WordFalse;
}

template <class Owner, class Iface>
com::WordBool lookupFlag(Owner &self, const FlagTable<Owner, Iface> &table, const QString &ID)
{
    const QString key = lookupKey(ID);
    for (const auto &row : table)
        if (row.id == key)
            return self.*row.field;
    return com::WordFalse;
}

// The merge of one layer's own flags; answers the Error flag.
template <Query Mode, class Owner, class Iface, class Arg>
bool mergeFlags(Owner &self, const FlagTable<Owner, Iface> &table, Arg *SettingsA, Arg *SettingsB,
                IEvents *Events, const char *className)
{
    try {
        com::ComPtr<Iface> a;
        com::ComPtr<Iface> b;
        if constexpr (Mode == Query::AsPassed) {
            static_assert(std::is_convertible_v<Arg *, Iface *>);
            a = com::ComPtr<Iface>(SettingsA);
            b = com::ComPtr<Iface>(SettingsB);
        } else if constexpr (Mode == Query::Once) {
            a = asInterface<Iface>(SettingsA);
            b = asInterface<Iface>(SettingsB);
        }
        for (const auto &row : table) {
            if constexpr (Mode == Query::PerFlag)
                a = asInterface<Iface>(SettingsA);
            com::WordBool merged = com::WordFalse;
            if (readFlag(a.get(), row.get)) {
                if constexpr (Mode == Query::PerFlag)
                    b = asInterface<Iface>(SettingsB);
                if (readFlag(b.get(), row.get))
                    merged = com::WordTrue;
            }
            self.*row.field = merged;
        }
        return true;
    } catch (...) {
        reportMergeFailure(Events, className, com::currentExceptionMessage());
        return false;
    }
}

} // namespace tamzo::settings

// ---- Generating a layer from its table -----------------------------------------------------

#define TAMZO_SETTINGS_FIELD(Name, Default) com::WordBool F##Name = com::WordFalse;
#define TAMZO_SETTINGS_ACCESSORS(Name, Default)                                                    \
    com::WordBool Get##Name() override { return F##Name; }                                         \
    void Set##Name(com::WordBool Value) override { F##Name = Value; }
#define TAMZO_SETTINGS_ROW(Name, Default)                                                          \
    {::tamzo::settings::identifierOf(#Name), (Default) ? com::WordTrue : com::WordFalse,           \
     &LayerSelf::F##Name, &LayerInterface::Get##Name},

// Fields, accessors and the flag table of a layer. Self is the layer class,
// Iface the interface that declares the table's pairs.
#define TAMZO_SETTINGS_LAYER_FLAGS(Self, Iface, Table)                                             \
public:                                                                                            \
    Table(TAMZO_SETTINGS_ACCESSORS, )                                                              \
                                                                                                   \
protected:                                                                                         \
    using LayerSelf = Self;                                                                        \
    using LayerInterface = Iface;                                                                  \
    static const ::tamzo::settings::FlagTable<LayerSelf, LayerInterface> &ownFlags()               \
    {                                                                                              \
        static const ::tamzo::settings::FlagTable<LayerSelf, LayerInterface> table{                \
            Table(TAMZO_SETTINGS_ROW, )};                                                          \
        return table;                                                                              \
    }                                                                                              \
    Table(TAMZO_SETTINGS_FIELD, )                                                                  \
public:

// The three operations of a layer rooted at IDispatch (no layer below).
#define TAMZO_SETTINGS_ROOT_OPERATIONS(ArgInterface, ClassName)                                    \
    void Initialise() override { ::tamzo::settings::initialiseFlags(*this, ownFlags()); }          \
    com::WordBool GetColumnBoolValue(const QString &ID) override                                   \
    {                                                                                              \
        return ::tamzo::settings::lookupFlag(*this, ownFlags(), ID);                               \
    }                                                                                              \
    bool MergeSettings(ArgInterface *SettingsA, ArgInterface *SettingsB, IEvents *Events) override \
    {                                                                                              \
        return ::tamzo::settings::mergeFlags<::tamzo::settings::Query::AsPassed>(                  \
            *this, ownFlags(), SettingsA, SettingsB, Events, ClassName);                           \
    }

// The three operations of a layer over Inherited: the inherited operation
// first; a failed inherited merge ends the merge (it has reported).
#define TAMZO_SETTINGS_EXTEND(ArgInterface, Mode, ClassName)                                       \
    void Initialise() override                                                                     \
    {                                                                                              \
        Inherited::Initialise();                                                                   \
        ::tamzo::settings::initialiseFlags(*this, ownFlags());                                     \
    }                                                                                              \
    com::WordBool GetColumnBoolValue(const QString &ID) override                                   \
    {                                                                                              \
        if (const com::WordBool value = Inherited::GetColumnBoolValue(ID))                         \
            return value;                                                                          \
        return ::tamzo::settings::lookupFlag(*this, ownFlags(), ID);                               \
    }                                                                                              \
    bool MergeSettings(ArgInterface *SettingsA, ArgInterface *SettingsB, IEvents *Events) override \
    {                                                                                              \
        if (!Inherited::MergeSettings(SettingsA, SettingsB, Events))                               \
            return false;                                                                          \
        return ::tamzo::settings::mergeFlags<::tamzo::settings::Query::Mode>(                      \
            *this, ownFlags(), SettingsA, SettingsB, Events, ClassName);                           \
    }

namespace tamzo {

// ---- The three base classes -----------------------------------------------------------------
// Never created by themselves: the base part of the kinds below them.
// Root is the layer below (in the end com::ComObject<ILeaf>, ILeaf derived
// from the base's interface).

template <class Root>
class TBaseObjectSettings : public Root
{
    TAMZO_SETTINGS_LAYER_FLAGS(TBaseObjectSettings, IBaseObjectSettings, TAMZO_FLAGS_BaseObject)
    TAMZO_SETTINGS_ROOT_OPERATIONS(IBaseObjectSettings, "TBaseObjectSettings")
};

template <class Root>
class TBaseDefinitionSettings : public TBaseObjectSettings<Root>
{
    using Inherited = TBaseObjectSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TBaseDefinitionSettings, IBaseDefinitionSettings, TAMZO_FLAGS_BaseDefinition)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TBaseDefinitionSettings")
};

template <class Root>
class TGeneralDefinitionSettings : public TBaseDefinitionSettings<Root>
{
    using Inherited = TBaseDefinitionSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TGeneralDefinitionSettings, IGeneralDefinitionSettings,
                               TAMZO_FLAGS_GeneralDefinition)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TGeneralDefinitionSettings")
};

} // namespace tamzo
