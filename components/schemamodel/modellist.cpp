#include "modellist.h"

#include "schemamodel.h"

namespace tamzo::model {

std::atomic<quint64> &identityEpoch()
{
    static std::atomic<quint64> epoch{0};
    return epoch;
}

template <class I>
bool TModelList<I>::Sort()
{
    const QString field = shared::unquotedField(m_sortField);
    if (field.isEmpty())
        return false;
    const bool done = m_store.sort([&field](com::IDispatch *item, QVariant &key) {
        const auto sortable = com::queryAs<ISortableObject>(item);
        if (!sortable)
            return false;
        key = sortable->SortValue(field);
        return true;
    });
    ++m_version;
    return done;
}

template <class I>
void TModelList<I>::ensureIndex()
{
    const quint64 epoch = identityEpoch().load(std::memory_order_relaxed);
    if (m_indexVersion == m_version && m_indexEpoch == epoch)
        return;
    m_byName.clear();
    m_byID.clear();
    const int n = m_store.count();
    m_byName.reserve(n);
    m_byID.reserve(n);
    for (int i = 0; i < n; ++i) {
        com::ComPtr<com::IDispatch> item;
        m_store.getItem(i, item);
        const auto object = com::queryAs<IBaseObject>(item.get());
        if (!object)
            continue;
        m_byName.insert(nameKey(object->Owner(), object->Name()), i);
    }
    // QHash::insert replaces: walk backwards so that the first position wins.
    for (int i = n - 1; i >= 0; --i) {
        com::ComPtr<com::IDispatch> item;
        m_store.getItem(i, item);
        if (const auto object = com::queryAs<IBaseObject>(item.get()))
            m_byID.insert(object->ID(), i);
    }
    m_indexVersion = m_version;
    m_indexEpoch = epoch;
}

template <class I>
com::ComPtr<IBaseObject> TModelList<I>::findByName(const QString &owner, const QString &name, bool caseSensitive)
{
    ensureIndex();
    int best = -1;
    com::ComPtr<IBaseObject> found;
    for (auto it = m_byName.constFind(nameKey(owner, name)); it != m_byName.cend() && it.key() == nameKey(owner, name);
         ++it) {
        const int position = it.value();
        if (best >= 0 && position > best)
            continue;
        com::ComPtr<com::IDispatch> item;
        m_store.getItem(position, item);
        auto object = com::queryAs<IBaseObject>(item.get());
        if (!object)
            continue;
        if (caseSensitive && (object->Owner() != owner || object->Name() != name))
            continue;
        best = position;
        found = object;
    }
    return found;
}

template <class I>
com::ComPtr<IBaseObject> TModelList<I>::findByID(int id)
{
    ensureIndex();
    const auto it = m_byID.constFind(id);
    if (it == m_byID.cend())
        return {};
    com::ComPtr<com::IDispatch> item;
    m_store.getItem(it.value(), item);
    return com::queryAs<IBaseObject>(item.get());
}

template class TModelList<IObjectList>;
template class TModelList<IPropertyList>;

com::ComPtr<IObjectList> newObjectList(int listType, IEvents *events)
{
    auto list = com::makeObject<TModelList<IObjectList>, IObjectList>();
    list->Initialise(listType, events);
    return list;
}

com::ComPtr<IPropertyList> newPropertyList(int listType, IEvents *events)
{
    auto list = com::makeObject<TModelList<IPropertyList>, IPropertyList>();
    list->Initialise(listType, events);
    return list;
}

} // namespace tamzo::model
