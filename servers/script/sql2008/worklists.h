#pragma once
// Work lists of one scripting call: shared lists made by class identifier,
// initialised with a list kind and the events object, and emptied when the
// call ends, whichever way it ends; the last reference goes with them.

#include "events/ievents.h"
#include "shared/ishared.h"

#include "catalogue/catalogue.h"

#include <array>
#include <type_traits>

namespace tamzo::script {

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

} // namespace tamzo::script
