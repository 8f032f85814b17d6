/*
 * Sorts model lists and answers lookups by owner and name or by ID through hash indexes that are
 * brought up to date lazily. Setters elsewhere report a changed object through identityChanged,
 * which writes it to a per-thread ring. Both find methods call ensureIndex first, which either
 * rebuilds everything or indexes the new tail and replays the logged changes. Positions in the
 * hashes are list positions, so anything that reorders entries must invalidate the index.
 */
#include "modellist.h"

#include "schemamodel.h"

#include <atomic>

namespace tamzo::model {

namespace {

quint64 rebuilds = 0;

// The recent identity changes of one thread: the objects whose ID, Name
// or Owner was set, numbered by a running count, the last Size of them
// kept. A pointer here is only compared, never followed: the object may
// be gone.
struct IdentityLog
{
    static constexpr quint64 Size = 1 << 14;
    // Serials start at 1, so a new list, whose stored serial is 0, matches no log and rebuilds. A
    // list used on another thread meets a different serial and rebuilds too.
    const quint64 serial = ++lastSerial;
    std::vector<IBaseObject *> ring;
    quint64 next = 0;

    static inline std::atomic<quint64> lastSerial{0};
};

IdentityLog &identityLog()
{
    thread_local IdentityLog log;
    return log;
}

} // namespace

void identityChanged(IBaseObject *object)
{
    IdentityLog &log = identityLog();
    // The ring is allocated on a thread's first change; until then next is 0 and ensureIndex reads
    // no slot.
    if (log.ring.empty())
        log.ring.resize(IdentityLog::Size);
    log.ring[log.next % IdentityLog::Size] = object;
    ++log.next;
}

quint64 indexRebuilds() { return rebuilds; }

template <class I>
bool TModelList<I>::Sort()
{
    // No sort field: each item's own key (the model's order).
    const QString field = shared::unquotedField(m_sortField);
    const bool done = m_store.sort([&field](com::IDispatch *item, QVariant &key) {
        const auto sortable = com::queryAs<ISortableObject>(item);
        if (!sortable)
            return false;
        key = sortable->SortValue(field);
        return true;
    });
    // Dropped even when the sort reports failure, as the old positions can't be relied on
    // afterwards.
    m_indexValid = false;
    return done;
}

template <class I>
void TModelList<I>::indexEntry(int position)
{
    com::ComPtr<com::IDispatch> item;
    m_store.getItem(position, item);
    Entry entry;
    // The store holds the object for as long as the entry exists.
    if (const auto object = com::queryAs<IBaseObject>(item.get())) {
        entry = {object.get(), nameKey(object->Owner(), object->Name()), object->ID()};
        m_byName.insert(entry.key, position);
        m_byID.insert(entry.id, position);
        m_positions.insert(entry.object, position);
    }
    // Pushed even for an item that is no schema object, so that m_entries[i] always describes list
    // position i.
    m_entries.push_back(std::move(entry));
}

template <class I>
void TModelList<I>::reindexEntry(int position)
{
    Entry &entry = m_entries[std::size_t(position)];
    IBaseObject *object = entry.object;
    QString key = nameKey(object->Owner(), object->Name());
    // A rename that alters only case folds to the same key and leaves the hash alone.
    if (key != entry.key) {
        m_byName.remove(entry.key, position);
        m_byName.insert(key, position);
        entry.key = std::move(key);
    }
    const int id = object->ID();
    if (id != entry.id) {
        m_byID.remove(entry.id, position);
        m_byID.insert(id, position);
        entry.id = id;
    }
}

template <class I>
void TModelList<I>::rebuildIndex()
{
    ++rebuilds;
    m_entries.clear();
    m_byName.clear();
    m_byID.clear();
    m_positions.clear();
    const int n = m_store.count();
    m_entries.reserve(std::size_t(n));
    m_byName.reserve(n);
    m_byID.reserve(n);
    m_positions.reserve(n);
    for (int i = 0; i < n; ++i)
        indexEntry(i);
    m_indexValid = true;
}

template <class I>
void TModelList<I>::ensureIndex()
{
    const IdentityLog &log = identityLog();
    // With a stored position of 0, next = 16384 still has every change in the ring; at 16385 slot
    // 0 has been overwritten, so replay would miss one.
    if (!m_indexValid || m_logSerial != log.serial || log.next - m_logPosition > IdentityLog::Size) {
        rebuildIndex();
    } else {
        for (int i = int(m_entries.size()), n = m_store.count(); i < n; ++i)
            indexEntry(i);
        for (quint64 change = m_logPosition; change < log.next; ++change) {
            IBaseObject *object = log.ring[change % IdentityLog::Size];
            // One object may sit at several positions. reindexEntry leaves m_positions untouched,
            // which keeps this iterator valid.
            for (auto it = m_positions.constFind(object); it != m_positions.cend() && it.key() == object; ++it)
                reindexEntry(it.value());
        }
    }
    m_logSerial = log.serial;
    m_logPosition = log.next;
}

template <class I>
com::ComPtr<IBaseObject> TModelList<I>::findByName(const QString &owner, const QString &name, bool caseSensitive)
{
    ensureIndex();
    const QString key = nameKey(owner, name);
    int best = -1;
    for (auto it = m_byName.constFind(key); it != m_byName.cend() && it.key() == key; ++it) {
        const int position = it.value();
        // Equal keys come out of the hash in no list order, so the lowest position is kept.
        if (best >= 0 && position > best)
            continue;
        IBaseObject *candidate = m_entries[std::size_t(position)].object;
        // The key is case-folded, so "Orders" and "ORDERS" share it; the exact test reads the
        // object's current values.
        if (caseSensitive && (candidate->Owner() != owner || candidate->Name() != name))
            continue;
        best = position;
    }
    return best < 0 ? nullptr : com::ComPtr<IBaseObject>(m_entries[std::size_t(best)].object);
}

template <class I>
com::ComPtr<IBaseObject> TModelList<I>::findByID(int id)
{
    ensureIndex();
    int best = -1;
    for (auto it = m_byID.constFind(id); it != m_byID.cend() && it.key() == id; ++it)
        if (best < 0 || it.value() < best)
            best = it.value();
    return best < 0 ? nullptr : com::ComPtr<IBaseObject>(m_entries[std::size_t(best)].object);
}

// The member templates are defined only here, so a further list interface needs its own
// instantiation.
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
