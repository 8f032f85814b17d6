#pragma once
// The model's own list class: the order-keeping store of the shared lists
// plus a hash index over the schema objects it holds, for lookups by owner
// and name or by ID without a walk through the list.
//
// The index is built on the first lookup and rebuilt on a later lookup
// when the list changed (add, clear, sort) or when any object's ID, Name
// or Owner was set since (identityEpoch). Main thread only.

#include "ischemamodel.h"
#include "itemstore.h"

#include <QHash>

#include <atomic>

namespace tamzo::model {

// Counts the changes of ID, Name and Owner of every object of the model.
std::atomic<quint64> &identityEpoch();

template <class I>
class TModelList final : public com::ComObject<I>
{
public:
    QString SortField() override { return m_sortField; }
    void SetSortField(const QString &Value) override { m_sortField = Value; }
    bool Sort() override;
    bool Add(com::IDispatch *Item, int &Index) override
    {
        Index = m_store.add(Item);
        ++m_version;
        return true;
    }
    bool Delete(int Index) override
    {
        ++m_version;
        return m_store.remove(Index);
    }
    bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) override { return m_store.getItem(Index, Item); }
    int Count() override { return m_store.count(); }
    bool Clear() override
    {
        m_store.clear();
        ++m_version;
        return true;
    }
    void Initialise(int ListType, IEvents *Events) override
    {
        m_listType = ListType;
        m_store.setEvents(Events);
        Clear();
    }

    int listType() const { return m_listType; }
    // Hands the list another events object without emptying it.
    void setEvents(IEvents *events) { m_store.setEvents(events); }
    // The first schema object in list order with that owner and name, or
    // with that ID; null when none.
    com::ComPtr<IBaseObject> findByName(const QString &owner, const QString &name, bool caseSensitive);
    com::ComPtr<IBaseObject> findByID(int id);

private:
    void ensureIndex();
    static QString nameKey(const QString &owner, const QString &name)
    {
        return owner.toCaseFolded() + QChar(0x1F) + name.toCaseFolded();
    }

    shared::ItemStore m_store;
    QString m_sortField;
    int m_listType = 0;
    quint64 m_version = 0;
    // Index: folded owner+name -> positions; ID -> first position.
    QMultiHash<QString, int> m_byName;
    QHash<int, int> m_byID;
    quint64 m_indexVersion = ~0ull;
    quint64 m_indexEpoch = ~0ull;
};

extern template class TModelList<IObjectList>;
extern template class TModelList<IPropertyList>;

} // namespace tamzo::model
