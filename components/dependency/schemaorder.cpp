#include "schemaorder.h"

#include "dependencyrules.h"
#include "ordergraph.h"

#include "ischemamodel.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace tamzo::dependency {

namespace {

// The database properties' tie ranks: after every create and change,
// before every drop (their statements may name objects).
constexpr int databaseRankCreate = 100;
constexpr int databaseRankDrop = -1;

struct Node
{
    com::ComPtr<com::IDispatch> pair; // null for the database properties
    com::ComPtr<com::IDispatch> source;
    int kind = 0;
    bool left = false; // the source is the left object (schema A)
    int rank = 0;
    int id = 0;
    QString owner, name;
    QString ownerKey, nameKey; // lower case
    int found = 0;             // the order the nodes were found in
};

bool tieBefore(const Node &a, const Node &b)
{
    return std::tie(a.rank, a.ownerKey, a.nameKey, a.kind, a.found) <
           std::tie(b.rank, b.ownerKey, b.nameKey, b.kind, b.found);
}

QString displayName(const Node &node)
{
    if (node.kind == otDB)
        return QStringLiteral("Database Properties");
    return node.owner.isEmpty() ? node.name : node.owner + QLatin1Char('.') + node.name;
}

bool isDrop(int fix)
{
    return fix == fxDeleteLeft || fix == fxDeleteRight;
}

// The actions that take the left object: B made like A, or a drop from A.
bool takesLeft(int fix)
{
    return fix == fxAddRight || fix == fxModifyRight || fix == fxDeleteLeft;
}

Node makeNode(com::IDispatch *pairObject, IBaseCompare *pair, int kind, int fix, int found)
{
    Node node;
    node.pair = com::ComPtr<com::IDispatch>(pairObject);
    node.kind = kind;
    node.left = takesLeft(fix);
    node.source = node.left ? pair->LeftItem() : pair->RightItem();
    node.rank = kindRank(kind);
    node.found = found;
    if (const auto object = com::queryAs<IBaseObject>(node.source.get())) {
        node.id = object->ID();
        node.owner = object->Owner();
        node.name = object->Name();
        node.ownerKey = node.owner.toLower();
        node.nameKey = node.name.toLower();
    }
    return node;
}

// Lookups of the nodes of one group by the side of their source object.
class NodeIndex
{
public:
    explicit NodeIndex(const std::vector<Node> &nodes)
    {
        m_byId.reserve(qsizetype(nodes.size()));
        m_byName.reserve(qsizetype(nodes.size()));
        m_byBareName.reserve(qsizetype(nodes.size()));
        for (int i = 0; i < int(nodes.size()); ++i) {
            const Node &node = nodes[std::size_t(i)];
            if (!node.source)
                continue;
            const int group = groupOf(node.left, node.kind);
            if (node.id > 0)
                insertFirst(m_byId, IdKey{group, node.id}, i);
            insertFirst(m_byName, NameKey{group, node.ownerKey, node.nameKey}, i);
            insertFirst(m_byBareName, NameKey{group, QString(), node.nameKey}, i);
        }
    }

    // The node named by `target` among the kinds of its rule, on `left`'s
    // side; -1 when none.
    int find(const Target &target, bool left) const
    {
        const QString owner = target.owner.toLower();
        const QString name = target.name.toLower();
        for (KindSet kinds = target.rule->to; kinds; kinds &= kinds - 1) {
            const int group = groupOf(left, std::countr_zero(kinds));
            const int found = target.rule->match == Match::ById ? m_byId.value(IdKey{group, target.id}, -1)
                              : target.hasOwner ? m_byName.value(NameKey{group, owner, name}, -1)
                                                : m_byBareName.value(NameKey{group, QString(), name}, -1);
            if (found >= 0)
                return found;
        }
        return -1;
    }

private:
    struct IdKey
    {
        int group;
        int id;
        bool operator==(const IdKey &) const = default;
        friend size_t qHash(const IdKey &key, size_t seed) { return qHashMulti(seed, key.group, key.id); }
    };
    struct NameKey
    {
        int group;
        QString owner, name; // lower case
        bool operator==(const NameKey &) const = default;
        friend size_t qHash(const NameKey &key, size_t seed)
        {
            return qHashMulti(seed, key.group, key.owner, key.name);
        }
    };

    static int groupOf(bool left, int kind) { return kind * 2 + int(left); }
    // The first node found under a key keeps it.
    template <class Key>
    static void insertFirst(QHash<Key, int> &hash, const Key &key, int node)
    {
        if (!hash.contains(key))
            hash.insert(key, node);
    }

    QHash<IdKey, int> m_byId;
    QHash<NameKey, int> m_byName;
    QHash<NameKey, int> m_byBareName;
};

// Orders one group (the drops, or the creates and changes) and appends it.
void orderGroup(std::vector<Node> &nodes, bool drops, ISchemaOrderList *list, QStringList &circles)
{
    std::sort(nodes.begin(), nodes.end(), tieBefore);
    const NodeIndex index(nodes);
    OrderGraph graph(int(nodes.size()));
    for (int i = 0; i < int(nodes.size()); ++i) {
        const Node &node = nodes[std::size_t(i)];
        references(node.kind, node.source.get(), [&](const Target &target) {
            const int on = index.find(target, node.left);
            if (on < 0)
                return;
            // A drop before what it depends on; anything else after it.
            if (drops)
                graph.addEdge(i, on, target.rule->foreignKey);
            else
                graph.addEdge(on, i, target.rule->foreignKey);
        });
    }
    const std::vector<int> order = graph.order([&](const std::vector<int> &circle) {
        QStringList names;
        for (int v : circle)
            names << displayName(nodes[std::size_t(v)]);
        names << names.first();
        circles << names.join(QStringLiteral(" -> "));
    });
    for (int v : order) {
        const Node &node = nodes[std::size_t(v)];
        auto item = CoSchemaOrderItem::Create();
        item->Initialise();
        item->SetObjectType(node.kind);
        item->SetItem(node.pair.get());
        int at = 0;
        if (!list->Add(item.get(), at))
            throw std::runtime_error("the order list did not take an item");
    }
}

} // namespace

int kindRank(int kind)
{
    switch (kind) {
    case otSchema:
    case otUser:
    case otRole: return 0;
    case otUDT:
    case otXMLSchemaCollection: return 1;
    case otTable: return 2;
    case otFunction: return 3;
    case otView: return 4;
    case otSP: return 5;
    case otTrigger:
    case otDDLTrigger: return 6;
    default: return 7;
    }
}

QStringList orderSchema(ISchemaCompare *compare, ISchemaOrderList *list)
{
    std::vector<Node> drops, rest;
    QSet<const void *> seen;
    int found = 0;
    for (int kind = 0; kind <= otBrokerPriority; ++kind) {
        const com::ComPtr<IComparisonList> pairs = compare->CompareList(kind);
        for (int i = 0, n = pairs ? pairs->Count() : 0; i < n; ++i) {
            com::ComPtr<com::IDispatch> item;
            if (!pairs->GetItem(i, item))
                throw std::runtime_error("a comparison list did not give its item");
            const auto pair = com::queryAs<IBaseCompare>(item.get());
            if (!pair || seen.contains(pair.get()))
                continue;
            seen.insert(pair.get());
            const int fix = pair->FixStatus() & 0x7F;
            if (fix < fxAddLeft || fix > fxModifyRight)
                continue;
            (isDrop(fix) ? drops : rest).push_back(makeNode(item.get(), pair.get(), kind, fix, found++));
        }
    }
    const int databaseFix = compare->DatabaseFixStatus() & 0x7F;
    if (databaseFix >= fxAddLeft && databaseFix <= fxModifyRight) {
        Node node;
        node.kind = otDB;
        node.rank = isDrop(databaseFix) ? databaseRankDrop : databaseRankCreate;
        node.found = found++;
        (isDrop(databaseFix) ? drops : rest).push_back(std::move(node));
    }

    QStringList circles;
    orderGroup(drops, true, list, circles);
    orderGroup(rest, false, list, circles);
    return circles;
}

} // namespace tamzo::dependency
