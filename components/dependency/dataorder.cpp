#include "dataorder.h"

#include "ordergraph.h"

#include "irowcompare.h"
#include "ischemamodel.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"

#include <QHash>

#include <stdexcept>
#include <vector>

namespace tamzo::dependency {

namespace {

struct Table
{
    com::ComPtr<com::IDispatch> item;
    com::ComPtr<IDataCompareItem> data;
    int direction = 0;
    com::ComPtr<ITable> table; // the changed side's table
};

bool updates(IDataCompareItem *data, int updateType)
{
    switch (updateType) {
    case utModified: return data->UpdateModified() != 0;
    case utMissing: return data->UpdateMissing() != 0;
    default: return data->UpdateAdded() != 0;
    }
}

// The rows deleted and inserted in the changed database: A loses the rows
// only it has (missing) and gains those only B has (added); B the reverse.
int deleteType(int direction) { return direction == mvLeft ? utMissing : utAdded; }
int insertType(int direction) { return direction == mvLeft ? utAdded : utMissing; }

// The tables of one direction by their table's object and by its ID.
class TableIndex
{
public:
    void add(const Table &t, int at)
    {
        if (!t.table)
            return;
        const void *object = com::queryAs<com::IUnknown>(t.table.get()).get();
        if (!m_byObject.contains(object))
            m_byObject.insert(object, at);
        const int id = t.table->ID();
        if (id > 0 && !m_byId.contains(id))
            m_byId.insert(id, at);
    }
    // The table a foreign key refers to; -1 when it is not one of them.
    int find(IForeignKey *key) const
    {
        if (const com::ComPtr<ITable> referred = key->RefTable()) {
            const auto it = m_byObject.constFind(com::queryAs<com::IUnknown>(referred.get()).get());
            if (it != m_byObject.cend())
                return *it;
        }
        const auto it = key->RefTableID() > 0 ? m_byId.constFind(key->RefTableID()) : m_byId.cend();
        return it != m_byId.cend() ? *it : -1;
    }

private:
    QHash<const void *, int> m_byObject;
    QHash<int, int> m_byId;
};

// Orders tables by their foreign keys: a referring table before the table
// it refers to for deletes, after it for inserts; list order where the
// keys leave a choice.
std::vector<int> orderByKeys(const std::vector<const Table *> &tables, bool deletes)
{
    TableIndex index[2]; // the tables changed in database A, in database B
    for (int i = 0; i < int(tables.size()); ++i)
        index[tables[std::size_t(i)]->direction == mvLeft ? 0 : 1].add(*tables[std::size_t(i)], i);
    OrderGraph graph(int(tables.size()));
    for (int i = 0; i < int(tables.size()); ++i) {
        const Table &t = *tables[std::size_t(i)];
        const com::ComPtr<IPropertyList> keys = t.table ? t.table->ForeignKeys() : nullptr;
        for (int k = 0, n = keys ? keys->Count() : 0; k < n; ++k) {
            com::ComPtr<com::IDispatch> entry;
            keys->GetItem(k, entry);
            const auto key = com::queryAs<IForeignKey>(entry.get());
            const int referred = key ? index[t.direction == mvLeft ? 0 : 1].find(key.get()) : -1;
            if (referred < 0)
                continue;
            if (deletes)
                graph.addEdge(i, referred, true);
            else
                graph.addEdge(referred, i, true);
        }
    }
    return graph.order(nullptr);
}

void append(IDataOrderList *order, const Table &t, int updateType)
{
    auto entry = CoDataOrderItem::Create();
    entry->Initialise();
    entry->SetItem(t.item.get());
    entry->SetRecordType(updateType);
    int at = 0;
    if (!order->Add(entry.get(), at))
        throw std::runtime_error("the data order list did not take an entry");
}

} // namespace

void orderData(IComparisonList *items, IDataOrderList *order)
{
    std::vector<Table> tables;
    for (int i = 0, n = items->Count(); i < n; ++i) {
        Table t;
        if (!items->GetItem(i, t.item))
            throw std::runtime_error("the comparison list did not give its item");
        t.data = com::queryAs<IDataCompareItem>(t.item.get());
        if (!t.data)
            continue;
        t.direction = t.data->Direction();
        if (t.direction != mvLeft && t.direction != mvRight)
            continue;
        t.table = com::queryAs<ITable>((t.direction == mvLeft ? t.data->LeftItem() : t.data->RightItem()).get());
        tables.push_back(std::move(t));
    }

    std::vector<const Table *> deleting, inserting;
    for (const Table &t : tables) {
        if (updates(t.data.get(), deleteType(t.direction)))
            deleting.push_back(&t);
        if (updates(t.data.get(), insertType(t.direction)))
            inserting.push_back(&t);
    }
    for (int i : orderByKeys(deleting, true))
        append(order, *deleting[std::size_t(i)], deleteType(deleting[std::size_t(i)]->direction));
    for (const Table &t : tables)
        if (updates(t.data.get(), utModified))
            append(order, t, utModified);
    for (int i : orderByKeys(inserting, false))
        append(order, *inserting[std::size_t(i)], insertType(inserting[std::size_t(i)]->direction));
}

} // namespace tamzo::dependency
