// The table order of a data update: deletes child tables first, updates,
// inserts parent tables first, by the keys of the side being changed.

#include "dependtest.h"

#include "dataorder.h"
#include "idependency.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "ischemamodel.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"

#include <functional>

using namespace tamzo;

namespace {

// Builds a list of compared tables by hand and reads the resulting order back as text. items is
// the input and order the output: a test fills items through item(), runs the ordering, then
// compares rows() with what it expects.
class DataOrder : public ::testing::Test
{
public:
    // GoogleTest runs this once before the first test of the suite, so the classes are registered
    // by the time SetUp creates objects.
    static void SetUpTestSuite() { dependtest::registerClasses(); }

    void SetUp() override
    {
        items = CoComparisonList::Create();
        items->Initialise(otUnknown, nullptr);
        order = CoDataOrderList::Create();
        order->Initialise(nullptr);
    }

    // A table whose foreign keys refer to the tables of `refIds` by ID.
    com::ComPtr<ISQLTable> table(const QString &name, int id, QList<int> refIds = {})
    {
        auto t = CoSQLTable::Create();
        t->Initialise(nullptr, nullptr);
        t->SetName(name);
        t->SetOwner(QStringLiteral("dbo"));
        t->SetID(id);
        for (int ref : refIds)
            key(t.get(), ref);
        // The fixture holds a reference to each table it makes, so the raw pointers passed on to
        // item() stay valid after the caller's ComPtr is gone.
        tables << t;
        return t;
    }
    // Sets only the ID of the table referred to, so an ordering can follow the key only by
    // matching refId with a table's ID, unless the caller also links the table with SetRefTable.
    // Table C with refId 1 gets the key FK_C_1.
    com::ComPtr<ISQLForeignKey> key(ITable *table, int refId)
    {
        auto k = CoSQLForeignKey::Create();
        k->Initialise(nullptr);
        k->SetKeyName(QStringLiteral("FK_%1_%2").arg(table->Name()).arg(refId));
        k->SetRefTableID(refId);
        int at = 0;
        table->ForeignKeys()->Add(k.get(), at);
        return k;
    }

    // A compared table: Direction, then the update flags of modified,
    // missing and added rows.
    void item(const QString &name, ITable *left, ITable *right, int direction, bool modified, bool missing,
              bool added)
    {
        auto i = CoDataCompareItem::Create();
        i->Initialise(nullptr);
        i->SetDisplayName(name);
        i->SetLeftItem(left);
        i->SetRightItem(right);
        i->SetDirection(direction);
        i->SetUpdateModified(modified ? com::WordTrue : com::WordFalse);
        i->SetUpdateMissing(missing ? com::WordTrue : com::WordFalse);
        i->SetUpdateAdded(added ? com::WordTrue : com::WordFalse);
        int at = 0;
        items->Add(i.get(), at);
    }
    // The same table name on both sides, keys given for the changed side.
    void item(const QString &name, int id, QList<int> refIds, int direction, bool modified, bool missing, bool added)
    {
        // Both tables have the same name and ID, and only one has the keys. mvLeft puts the keyed
        // table on the left; other directions, mvIgnore included, put it on the right.
        auto keyed = table(name, id, refIds);
        auto plain = table(name, id);
        item(name, direction == mvLeft ? keyed.get() : plain.get(), direction == mvLeft ? plain.get() : keyed.get(),
             direction, modified, missing, added);
    }

    // The order as "table kind" rows (kind: 0 update, 1 missing rows, 2
    // added rows).
    QStringList rows()
    {
        QStringList out;
        for (int i = 0; i < order->Count(); ++i) {
            com::ComPtr<com::IDispatch> entry;
            order->GetItem(i, entry);
            const auto e = com::queryAs<IDataOrderItem>(entry.get());
            // The name comes from the compared table and the number from the order entry, so one
            // table can give several rows, such as "C 1", "C 0" and "C 2".
            out << com::queryAs<IDataCompareItem>(e->Item().get())->DisplayName() + QLatin1Char(' ') +
                       QString::number(e->UpdateType());
        }
        return out;
    }

    com::ComPtr<IComparisonList> items;
    com::ComPtr<IDataOrderList> order;
    QList<com::ComPtr<ISQLTable>> tables;
};

struct DataCase
{
    const char *name;
    std::function<void(DataOrder &)> build;
    QStringList order;
};

// In the first case G refers to C and C to P, so the deletes run G, C, P and the inserts P, C, G.
// The updates keep the list order C, P, G.
const DataCase dataCases[] = {
    {"A changed: its missing rows deleted child first, added rows inserted parent first",
     [](DataOrder &t) {
         t.item("C", 2, {1}, mvLeft, true, true, true);
         t.item("P", 1, {}, mvLeft, true, true, true);
         t.item("G", 3, {2}, mvLeft, true, true, true);
     },
     {"G 1", "C 1", "P 1", "C 0", "P 0", "G 0", "P 2", "C 2", "G 2"}},
    {"B changed: its added rows deleted, missing rows inserted, by B's keys",
     [](DataOrder &t) {
         // A's tables refer the other way round; they do not count.
         t.item("C", t.table("C", 2, {1}).get(), t.table("C", 2, {1}).get(), mvRight, false, true, true);
         // A's P refers to C, which together with C's key would close a circle. B's P has no key,
         // so B's side leaves one order: C deleted before P, and P inserted before C.
         t.item("P", t.table("P", 1, {2}).get(), t.table("P", 1).get(), mvRight, false, true, true);
     },
     {"C 2", "P 2", "P 1", "C 1"}},
    {"passed over: no direction, nothing to update, a key to itself, a key into the other database",
     [](DataOrder &t) {
         t.item("X", 5, {}, mvIgnore, true, true, true);
         t.item("Y", 6, {}, mvLeft, false, false, false);
         t.item("S", 7, {7}, mvLeft, false, true, false);
         // K's key holds ID 8, which is Q's, but K changes B and Q changes A. If the key counted,
         // Q 2 would come before K 1.
         t.item("K", 9, {8}, mvRight, false, true, false);
         t.item("Q", 8, {}, mvLeft, false, false, true);
     },
     {"S 1", "K 1", "Q 2"}},
    {"tables whose keys refer to each other are broken at a key",
     [](DataOrder &t) {
         t.item("A", 1, {2}, mvLeft, false, true, true);
         t.item("B", 2, {1}, mvLeft, false, true, true);
     },
     {"A 1", "B 1", "A 2", "B 2"}},
    {"a key linked to its table without an ID",
     [](DataOrder &t) {
         // With ID 0 on both tables, only the SetRefTable link tells parent from child. P is
         // listed first, yet C's delete has to precede it.
         auto parent = t.table("P", 0);
         auto child = t.table("C", 0);
         t.key(child.get(), 0)->SetRefTable(parent.get());
         t.item("P", parent.get(), nullptr, mvLeft, false, true, false);
         t.item("C", child.get(), nullptr, mvLeft, false, true, false);
     },
     {"C 1", "P 1"}},
};

TEST_F(DataOrder, Cases)
{
    for (const DataCase &c : dataCases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so both lists are emptied before each build.
        items->Clear();
        order->Clear();
        c.build(*this);
        dependency::orderData(items.get(), order.get());
        EXPECT_EQ(rows(), c.order);
    }
}

// The engine orders the comparison list of a data comparison object, and
// answers false for one that has none (not initialised).
TEST_F(DataOrder, ThroughTheEngine)
{
    auto events = tamzo::testing::RecordingEvents::create();
    auto engine = CoSQL2005DependencyEngine::Create();
    engine->Initialise(events->asEvents(), nullptr);
    auto data = CoDataCompare::Create();
    EXPECT_FALSE(engine->OrderData(data.get(), order.get()));
    EXPECT_EQ(dependtest::reports(*events),
              QStringList({"0: Error in OrderData: the data comparison has no list of tables"}));

    auto options = CoOptions::Create();
    options->Initialise(nullptr);
    data->Initialise(nullptr, options.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
    // From here the item helper fills the data comparison's own list, which is the one the engine
    // reads.
    items = data->ComparisonList();
    item("C", 2, {1}, mvRight, true, true, false);
    item("P", 1, {}, mvRight, false, true, false);
    ASSERT_TRUE(engine->OrderData(data.get(), order.get()));
    // B is changed, so the missing rows are inserts: C's update comes first, then P's insert, then
    // C's, because C refers to P.
    EXPECT_EQ(rows(), QStringList({"C 0", "P 1", "C 1"}));
}

} // namespace
