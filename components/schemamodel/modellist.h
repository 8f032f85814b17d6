#pragma once
// The model's own list class: the order-keeping store of the shared lists
// plus a hash index over the schema objects it holds, for lookups by owner
// and name or by ID without a walk through the list.
//
// The index is built on the first lookup and kept up to date from then
// on: entries added since are indexed on the next lookup, and the objects
// whose ID, Name or Owner was set since (the thread's identity log) are
// indexed again under their new values. A removal, a clear or a sort, or
// more changes than the log keeps, build it afresh from the whole list.
// Lists and their objects belong to one thread at a time. Each module that
// holds the model's code keeps its own log: a list follows the changes of
// objects made by the same module, as are all the objects the class
// catalogue serves in one process.

#include "ischemamodel.h"
#include "itemstore.h"

#include <QHash>

#include <vector>

namespace tamzo::model {

// Notes that the ID, Name or Owner of a schema object changed, for the
// lists that index it.
void identityChanged(IBaseObject *object);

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
        return true;
    }
    bool Delete(int Index) override
    {
        m_indexValid = false;
        return m_store.remove(Index);
    }
    bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) override { return m_store.getItem(Index, Item); }
    int Count() override { return m_store.count(); }
    bool Clear() override
    {
        m_store.clear();
        m_indexValid = false;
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
    // A position of the list as indexed: its schema object (null for an
    // entry that is none) and the key and ID it is indexed under.
    struct Entry
    {
        IBaseObject *object = nullptr;
        QString key;
        int id = 0;
    };

    void ensureIndex();
    void rebuildIndex();
    void indexEntry(int position);
    void reindexEntry(int position);
    static QString nameKey(const QString &owner, const QString &name)
    {
        return owner.toCaseFolded() + QChar(0x1F) + name.toCaseFolded();
    }

    shared::ItemStore m_store;
    QString m_sortField;
    int m_listType = 0;
    // The index: one entry per indexed position; folded owner+name ->
    // positions; ID -> positions; object -> positions.
    std::vector<Entry> m_entries;
    QMultiHash<QString, int> m_byName;
    QMultiHash<int, int> m_byID;
    QMultiHash<IBaseObject *, int> m_positions;
    bool m_indexValid = false;
    // The identity log the index has caught up with, and how far.
    quint64 m_logSerial = 0;
    quint64 m_logPosition = 0;
};

extern template class TModelList<IObjectList>;
extern template class TModelList<IPropertyList>;

} // namespace tamzo::model
