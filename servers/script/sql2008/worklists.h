#pragma once
// Lists in a scripting call: the entries of an object's part lists, read
// through a converter, and work lists, shared lists made by class
// identifier, initialised with a list kind and the events object, and
// emptied when the call ends, whichever way it ends (the last reference
// goes with them).

#include "iconverter.h"
#include "scripter.h"

#include "events/ievents.h"
#include "shared/ishared.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"

#include <array>
#include <optional>
#include <type_traits>

namespace tamzo::script {

class SqlScripterLayer;

// The entry at Index of Entries as T, copied by Convert (a converter
// member such as &IConverter::ConvertPermission) when Converter is given;
// null when the converter fails. Raises when the entry is not a T.
template <class T, class List>
com::ComPtr<T> partAt(List *Entries, int Index, IConverter *Converter,
                      bool (IConverter::*Convert)(T *, com::ComPtr<T> &))
{
    const com::ComPtr<T> entry = listEntry<T>(Entries, Index);
    if (!entry)
        throw com::ComError(com::E_NoInterface, QStringLiteral("Entry %1 is not an %2")
                                                    .arg(Index)
                                                    .arg(QLatin1StringView(T::interfaceName())));
    if (!Converter)
        return entry;
    com::ComPtr<T> converted;
    if (!(Converter->*Convert)(entry.get(), converted))
        return {};
    return converted;
}

// List is IObjectList or IPropertyList.
template <class List, int N>
class WorkLists
{
public:
    WorkLists(int Kind, IEvents *Events)
    {
        for (com::ComPtr<List> &list : m_lists) {
            if constexpr (std::is_same_v<List, IObjectList>)
                list = CoObjectList::Create<IObjectList>();
            else
                list = CoPropertyList::Create<IPropertyList>();
            list->Initialise(Kind, Events);
        }
    }
    ~WorkLists()
    {
        for (const com::ComPtr<List> &list : m_lists)
            if (list)
                list->Clear();
    }
    WorkLists(const WorkLists &) = delete;
    WorkLists &operator=(const WorkLists &) = delete;

    List *operator[](int Index) const { return m_lists[Index].get(); }

private:
    std::array<com::ComPtr<List>, N> m_lists;
};

// The changed extended properties and permissions of a compared pair,
// sorted by action into work lists (PropertyList objects made for one
// call and initialised with a kind number and the events object; see
// SqlScripterLayer::SortChangedParts). Emptied and released by release()
// or with the holder, whichever way the call ends.
class ChangedParts
{
public:
    IPropertyList *addedProperties() const { return (*m_properties)[0]; }
    IPropertyList *modifiedProperties() const { return (*m_properties)[1]; }
    IPropertyList *deletedProperties() const { return (*m_properties)[2]; }
    IPropertyList *addedPermissions() const { return (*m_permissions)[0]; }
    IPropertyList *deletedPermissions() const { return (*m_permissions)[1]; }
    bool hasPermissions() const { return m_permissions.has_value(); }

    void release()
    {
        m_permissions.reset();
        m_properties.reset();
    }

private:
    friend class SqlScripterLayer;
    std::optional<WorkLists<IPropertyList, 3>> m_properties;
    std::optional<WorkLists<IPropertyList, 2>> m_permissions;
};

} // namespace tamzo::script
