// The shared lists and items: creation by class identifier, order, lookup
// out of range, delete, clear, sorting, and the items' stored values.

#include "shared/ishared.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace tamzo;
using tamzo::testing::RecordingEvents;

namespace {

// Exercises the shared lists and items through the interfaces a caller gets from their class
// identifiers. The fixture registers the classes around each test and supplies a recording sink,
// which is passed to lists as their events object and collects the errors they report. FakePart
// serves as a sortable item, and a table of list cases puts each kind of list behind the same four
// operations so that one test can run them all. The other tests cover references held, deletion,
// sorting, and the values that items store.
class SharedTest : public ::testing::Test
{
protected:
    void SetUp() override { registerSharedClassesInProcess(); }
    void TearDown() override { revokeSharedClassesInProcess(); }

    // GoogleTest builds a new fixture for each test, so the log starts empty every time. A test
    // that loops over several lists has to clear it between them if it compares the whole log.
    com::ComPtr<RecordingEvents> m_events = RecordingEvents::create();
};

// A schema part standing in for the model's objects: answers SortValue
// from a table of properties; "" gives its own key.
class FakePart final : public com::ComObject<ISortableObject>
{
public:
    explicit FakePart(std::map<QString, QVariant> values) : m_values(std::move(values)) {}
    // A field that is not in the table gives an invalid QVariant rather than an error, which is
    // what the sort case with a missing property relies on. The lookup is exact, including case.
    QVariant SortValue(const QString &FieldName) override
    {
        const auto it = m_values.find(FieldName);
        return it == m_values.end() ? QVariant() : it->second;
    }

private:
    std::map<QString, QVariant> m_values;
};

// The name is stored under the empty key too, so sorting with an empty sort field must give the
// same order as sorting by name.
com::ComPtr<com::IDispatch> part(int id, const QString &name)
{
    return com::ComPtr<com::IDispatch>(
        new FakePart({{"ID", id}, {"Name", name}, {"", name}}));
}

TEST_F(SharedTest, EveryClassIsCreatedByIdentifierAndAnswersItsDefaultInterface)
{
    ASSERT_EQ(sharedClasses().size(), 28u);
    for (const com::ServerClass &c : sharedClasses()) {
        // The table row and the catalogue entry are matched by name and must then agree on the
        // identifier. The entry's related name leads to the default interface, whose identifier is
        // used for the creation below.
        const catalogue::Entry *cls = catalogue::find(catalogue::EntryKind::Class, c.name);
        ASSERT_NE(cls, nullptr) << c.name;
        EXPECT_EQ(cls->id, c.classId) << c.name;
        EXPECT_STREQ(cls->library, "Shared") << c.name;
        const catalogue::Entry *iface = catalogue::find(catalogue::EntryKind::Interface, cls->related);
        ASSERT_NE(iface, nullptr) << c.name;
        void *out = nullptr;
        ASSERT_EQ(com::createInstance(c.classId, iface->id, &out), com::S_Ok) << c.name;
        // The reference handed out through the untyped pointer belongs to the test, so it is given
        // back here.
        static_cast<com::IUnknown *>(out)->release();
    }
}

// Every list seen through the same few operations, so that one table
// covers them all.
struct ListOps
{
    std::function<bool(com::IDispatch *)> add;
    std::function<bool(int, com::ComPtr<com::IDispatch> &)> get;
    std::function<int()> count;
    std::function<bool()> clear;
};

// For lists whose Add() reports the new position, which must be the last one: the third item has
// to report 2. The index starts at -1, so once the list holds an item, an Add() that never sets it
// is caught. The lambdas copy the ComPtr and so keep the list alive as long as the operations.
template <class L>
ListOps plainOps(com::ComPtr<L> l)
{
    return {[l](com::IDispatch *i) {
                int index = -1;
                const bool ok = l->Add(i, index);
                return ok && index == l->Count() - 1;
            },
            [l](int i, com::ComPtr<com::IDispatch> &out) { return l->GetItem(i, out); },
            [l] { return l->Count(); }, [l] { return l->Clear(); }};
}

// For lists whose Add() reports success only. A wrong position is noticed later, when the items
// are read back by index.
template <class L>
ListOps flagOps(com::ComPtr<L> l)
{
    return {[l](com::IDispatch *i) { return l->Add(i); },
            [l](int i, com::ComPtr<com::IDispatch> &out) { return l->GetItem(i, out); },
            [l] { return l->Count(); }, [l] { return l->Clear(); }};
}

struct ListCase
{
    const char *name;
    // Creates and initialises a new list that reports to the given events object. This is done per
    // row because some lists take a number before the events object in Initialise() and others do
    // not.
    std::function<ListOps(IEvents *)> make;
};

// Each row picks plainOps() or flagOps() by the form of its list's Add(). The test asserts 15
// rows, so a list added here needs that number raised.
const ListCase kLists[] = {
    {"ObjectList", [](IEvents *e) { auto l = CoObjectList::Create(); l->Initialise(0, e); return plainOps(l); }},
    {"PropertyList", [](IEvents *e) { auto l = CoPropertyList::Create(); l->Initialise(10, e); return plainOps(l); }},
    {"DisplayList", [](IEvents *e) { auto l = CoDisplayList::Create(); l->Initialise(e); return flagOps(l); }},
    {"ComparisonList",
     [](IEvents *e) { auto l = CoComparisonList::Create(); l->Initialise(35, e); return plainOps(l); }},
    {"CompareOrder", [](IEvents *e) { auto l = CoCompareOrder::Create(); l->Initialise(e); return plainOps(l); }},
    {"SchemaOrderList",
     [](IEvents *e) { auto l = CoSchemaOrderList::Create(); l->Initialise(e); return plainOps(l); }},
    {"DroppedKeyList", [](IEvents *e) { auto l = CoDroppedKeyList::Create(); l->Initialise(e); return flagOps(l); }},
    {"ColumnList", [](IEvents *e) { auto l = CoColumnList::Create(); l->Initialise(e); return plainOps(l); }},
    {"DataOrderList", [](IEvents *e) { auto l = CoDataOrderList::Create(); l->Initialise(e); return plainOps(l); }},
    {"ServerList",
     [](IEvents *e) {
         // This list's Add() takes a number ahead of the item, which neither helper supports, so
         // the operations are written out with 0 for that number.
         auto l = CoServerList::Create();
         l->Initialise(e);
         return ListOps{[l](com::IDispatch *i) { return l->Add(0, i); },
                        [l](int i, com::ComPtr<com::IDispatch> &out) { return l->GetItem(i, out); },
                        [l] { return l->Count(); }, [l] { return l->Clear(); }};
     }},
    {"ProjectList", [](IEvents *e) { auto l = CoProjectList::Create(); l->Initialise(e); return plainOps(l); }},
    {"SnapshotList", [](IEvents *e) { auto l = CoSnapshotList::Create(); l->Initialise(e); return plainOps(l); }},
    {"ToolList", [](IEvents *e) { auto l = CoToolList::Create(); l->Initialise(e); return plainOps(l); }},
    {"SchemaSelectionList",
     [](IEvents *e) { auto l = CoSchemaSelectionList::Create(); l->Initialise(e); return plainOps(l); }},
    {"FieldList", [](IEvents *e) { auto l = CoFieldList::Create(); l->Initialise(e); return flagOps(l); }},
};

TEST_F(SharedTest, ListsKeepTheOrderAddedRefuseIndexesOutOfRangeAndClear)
{
    ASSERT_EQ(std::size(kLists), 15u);
    for (const ListCase &c : kLists) {
        SCOPED_TRACE(c.name);
        // The sink is shared by all rows, and the comparison further down expects exactly two
        // entries, so those of the previous list must go first.
        m_events->clearLog();
        const ListOps list = c.make(m_events->asEvents());
        // Three distinct objects, added with the last first by name.
        const com::ComPtr<com::IDispatch> items[] = {part(3, "c"), part(1, "a"), part(2, "b")};
        for (const auto &item : items)
            ASSERT_TRUE(list.add(item.get()));
        ASSERT_EQ(list.count(), 3);
        for (int i = 0; i < 3; ++i) {
            com::ComPtr<com::IDispatch> got;
            ASSERT_TRUE(list.get(i, got));
            EXPECT_EQ(got.get(), items[i].get()) << "position " << i;
        }

        // The two indexes lie just outside the valid range 0 to 2.
        for (int bad : {-1, 3}) {
            // Starts out holding an item, so that finding it empty afterwards proves a refused
            // lookup clears the caller's pointer.
            com::ComPtr<com::IDispatch> got = items[0];
            EXPECT_FALSE(list.get(bad, got));
            EXPECT_FALSE(got);
        }
        // Exactly one report per bad index, in the order asked; adding and the valid lookups must
        // not have reported anything.
        EXPECT_EQ(m_events->callTexts(),
                  (QStringList{"ErrorDetails(Error in GetItem: List index out of bounds (-1), 0)",
                               "ErrorDetails(Error in GetItem: List index out of bounds (3), 0)"}));

        EXPECT_TRUE(list.clear());
        EXPECT_EQ(list.count(), 0);
    }
}

TEST_F(SharedTest, ListHoldsItsOwnReferences)
{
    const auto list = CoObjectList::Create();
    list->Initialise(0, nullptr);
    // Kept only to compare addresses; it holds no reference and is never used to reach the object.
    com::IDispatch *raw = nullptr;
    {
        // The test's own reference ends with this block. From then on the object lives only
        // through the reference the list took in Add().
        const auto item = part(1, "a");
        raw = item.get();
        int index = -1;
        ASSERT_TRUE(list->Add(item.get(), index));
    }
    com::ComPtr<com::IDispatch> got;
    ASSERT_TRUE(list->GetItem(0, got));
    EXPECT_EQ(got.get(), raw);
    // Calls into the object itself, which works only if it is still alive.
    EXPECT_EQ(got.query<ISortableObject>()->SortValue("Name"), QVariant("a"));
    // Without an events object a bad index is still refused, quietly.
    EXPECT_FALSE(list->GetItem(1, got));
}

TEST_F(SharedTest, DeleteMovesLaterItemsDownAndRefusesBadIndexes)
{
    const auto list = CoPropertyList::Create();
    list->Initialise(0, m_events->asEvents());
    const com::ComPtr<com::IDispatch> items[] = {part(1, "a"), part(2, "b"), part(3, "c")};
    int index = -1;
    for (const auto &item : items)
        list->Add(item.get(), index);

    // Removes "b", so "c" moves from index 2 to index 1 and the count falls to 2.
    EXPECT_TRUE(list->Delete(1));
    ASSERT_EQ(list->Count(), 2);
    com::ComPtr<com::IDispatch> got;
    list->GetItem(1, got);
    EXPECT_EQ(got.get(), items[2].get());

    // Index 2 was valid before the deletion; with two items left the last valid one is 1, so the
    // list must refuse it, report it and stay unchanged.
    EXPECT_FALSE(list->Delete(2));
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(m_events->callTexts(), QStringList{"ErrorDetails(Error in Delete: List index out of bounds (2), 0)"});
}

// The order of a list as the "Name" of each item ("-" for an empty entry).
template <class L>
QStringList names(L *list)
{
    QStringList out;
    for (int i = 0; i < list->Count(); ++i) {
        com::ComPtr<com::IDispatch> item;
        list->GetItem(i, item);
        // An empty entry cannot be asked for its name and so becomes "-". Any other item must
        // answer ISortableObject, because the result of the query is used without a check.
        out << (item ? item.template query<ISortableObject>()->SortValue("Name").toString() : QStringLiteral("-"));
    }
    return out;
}

TEST_F(SharedTest, SortOrdersByTheSortFieldAndKeepsEqualItemsInOrder)
{
    struct Case
    {
        const char *sortField;
        QStringList expected;
    } cases[] = {
        {"\"ID\"", {"-", "b", "B", "a", "c"}},     // numbers by value, equal IDs keep their order
        {"\"Name\"", {"-", "a", "b", "B", "c"}},   // text without regard to case, stable
        {"Name", {"-", "a", "b", "B", "c"}},       // quotation marks are optional
        {"", {"-", "a", "b", "B", "c"}},           // the items' own key
        {"\"Missing\"", {"b", "a", "-", "c", "B"}}, // no such property: order kept
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sortField);
        const auto list = CoObjectList::Create();
        list->Initialise(0, m_events->asEvents());
        int index = -1;
        // The IDs go in as 2, 10, none, 20, 2. Sorted by ID the empty entry comes first, then "b"
        // and "B" with 2 in the order added, then 10 and 20; compared as text, 10 would come
        // before 2. With the missing property even the empty entry stays in third place.
        for (const auto &item : {part(2, "b"), part(10, "a"), com::ComPtr<com::IDispatch>(), part(20, "c"),
                                 part(2, "B")})
            list->Add(item.get(), index);
        list->SetSortField(QString::fromUtf8(c.sortField));
        EXPECT_TRUE(list->Sort());
        EXPECT_EQ(names(list.get()), c.expected);
        // The sort field reads back exactly as put, with its quotation marks if it had them.
        EXPECT_EQ(list->SortField(), QString::fromUtf8(c.sortField));
    }
    // Covers all the cases together: neither an empty entry nor an unknown property is reported as
    // an error.
    EXPECT_TRUE(m_events->calls().isEmpty());
}

TEST_F(SharedTest, SortFailsAndKeepsTheOrderWhenAnItemIsNotSortable)
{
    const auto list = CoPropertyList::Create();
    list->Initialise(0, nullptr);
    // This item does not answer ISortableObject, which is what makes the sort fail.
    const auto notSortable = CoSchemaSelectionItem::Create();
    int index = -1;
    // The temporary ComPtr is gone at the end of the statement, so the item survives only because
    // the list holds its own reference.
    list->Add(part(2, "b").get(), index);
    list->Add(notSortable.get(), index);
    list->Add(part(1, "a").get(), index);
    list->SortBy("\"ID\"");
    EXPECT_FALSE(list->Sort());
    com::ComPtr<com::IDispatch> first;
    list->GetItem(0, first);
    // A completed sort by ID would have put "a" with ID 1 ahead of "b" with ID 2, so finding "b"
    // in front shows that the first place was not changed.
    EXPECT_EQ(first.query<ISortableObject>()->SortValue("Name"), QVariant("b"));
}

TEST_F(SharedTest, ColumnListSortsByPositionAndItemsAnswerUnderBothNames)
{
    const auto list = CoColumnList::Create();
    list->Initialise(nullptr);
    const auto left = part(1, "ColA");
    // Added out of order as 3, 1, 2; after Finish() the list must give them as 1, 2, 3.
    for (int pos : {3, 1, 2}) {
        const auto item = CoColumnListItem::Create();
        item->Initialise();
        // These three values are put under one name and read back below under another: Pos as
        // FieldIndex, ColumnA as LeftColumn, and Flag as Modified.
        item->SetPos(pos);
        item->SetColumnA(left.get());
        item->SetFlag(5);
        ASSERT_TRUE(list->Add(item.get()));
    }
    EXPECT_TRUE(list->Finish());
    QList<int> order;
    for (int i = 0; i < list->Count(); ++i) {
        com::ComPtr<com::IDispatch> d;
        list->GetItem(i, d);
        const auto item = d.query<IColumnListItem>();
        order << item->FieldIndex();
        EXPECT_EQ(item->LeftColumn().get(), left.get());
        // No right column was put, so this side must still be empty.
        EXPECT_FALSE(item->RightColumn());
        EXPECT_EQ(item->Modified(), 5); // stored as put
    }
    EXPECT_EQ(order, (QList<int>{1, 2, 3}));
    EXPECT_TRUE(list->Clear());
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(SharedTest, SchemaSelectionItemKeepsNameAndSelectedAsPut)
{
    const auto item = CoSchemaSelectionItem::Create();
    item->Initialise();
    EXPECT_EQ(item->Name(), QString());
    EXPECT_EQ(item->Selected(), com::WordFalse);
    item->SetName("Sales");
    item->SetSelected(com::WordTrue);
    EXPECT_EQ(item->Name(), "Sales");
    EXPECT_EQ(item->Selected(), com::WordTrue);
    // The number is kept as put and not turned into WordTrue or WordFalse, so code that reads it
    // should not expect only those two values.
    item->SetSelected(1);
    EXPECT_EQ(item->Selected(), 1);
    // A used item can be initialised again and then matches its state at the start of the test.
    item->Initialise();
    EXPECT_EQ(item->Name(), QString());
    EXPECT_EQ(item->Selected(), com::WordFalse);
}

TEST_F(SharedTest, ReportDetailsFlagsAreIndependentAndClearResetsThem)
{
    const auto details = CoReportDetails::Create();
    // Puts all flags off before the first round, which already expects every flag but the first to
    // be WordFalse.
    details->Clear();
    struct Flag
    {
        const char *name;
        std::function<com::WordBool(IReportDetails *)> get;
        std::function<void(IReportDetails *, com::WordBool)> set;
    };
    std::vector<Flag> flags;
// Makes one table row per kind: the kind's name as text, a getter that calls the member ending in
// Selected, and a setter that calls the member starting with Set. The list macro below applies it
// to each kind, so a new kind gets its row without a change here, but the asserted count of 35 has
// to follow.
#define TAMZO_TEST_FLAG(Kind)                                                                          \
    flags.push_back({#Kind, [](IReportDetails *d) { return d->Kind##Selected(); },                     \
                     [](IReportDetails *d, com::WordBool v) { d->Set##Kind(v); }});
    TAMZO_REPORT_DETAIL_KINDS(TAMZO_TEST_FLAG)
#undef TAMZO_TEST_FLAG
    ASSERT_EQ(flags.size(), 35u);

    // Flags are switched on one after another and stay on. After the round with i = 2, flags 0 to
    // 2 must be on and 3 to 34 off, so a setter that reaches a wrong flag, or more than one, shows
    // up in that round.
    for (std::size_t i = 0; i < flags.size(); ++i) {
        SCOPED_TRACE(flags[i].name);
        flags[i].set(details.get(), com::WordTrue);
        for (std::size_t j = 0; j < flags.size(); ++j)
            EXPECT_EQ(flags[j].get(details.get()), j <= i ? com::WordTrue : com::WordFalse) << flags[j].name;
    }
    // All flags are on at this point, so finding each of them off afterwards proves that Reset()
    // covers every one.
    details->Reset();
    for (const Flag &f : flags)
        EXPECT_EQ(f.get(details.get()), com::WordFalse) << f.name;
}

TEST_F(SharedTest, ItemsKeepWhatIsPutAndInitialiseEmptiesThem)
{
    // One object is put into several slots, and the checks compare addresses, so the items must
    // hand back the very object they were given.
    const auto target = part(1, "t");
    const auto key = CoDroppedKeyItem::Create();
    key->Initialise();
    key->SetForeignKey(target.get());
    key->SetTable(target.get());
    key->SetRecreate(com::WordTrue);
    EXPECT_EQ(key->ForeignKey().get(), target.get());
    EXPECT_EQ(key->Table().get(), target.get());
    EXPECT_EQ(key->Recreate(), com::WordTrue);
    key->Initialise(); // drops its references
    EXPECT_FALSE(key->ForeignKey());
    EXPECT_FALSE(key->Table());

    const auto order = CoSchemaOrderItem::Create();
    order->Initialise();
    order->SetObjectType(3);
    order->SetItem(target.get());
    EXPECT_EQ(order->ObjectType(), 3);
    // Put with SetItem() but read as CompareItem(), so both names must refer to the same stored
    // reference.
    EXPECT_EQ(order->CompareItem().get(), target.get());

    const auto data = CoDataOrderItem::Create();
    data->Initialise();
    data->SetItem(target.get());
    data->SetUpdateType(2);
    // Reads the value put through SetUpdateType() under its other name.
    EXPECT_EQ(data->RecordType(), 2);
    EXPECT_EQ(data->Item().get(), target.get());

    const auto field = CoFieldListItem::Create();
    field->Initialise();
    // The quotation marks and the leading N are part of the stored text and must come back
    // untouched.
    field->SetValue("N'x'");
    // The null mark does not affect the value: both are set here, and both must read back as put.
    field->SetIsNull(com::WordTrue);
    field->SetDataLength(4);
    field->SetModified(1);
    EXPECT_EQ(field->Value(), "N'x'");
    EXPECT_EQ(field->IsNull(), com::WordTrue);
    EXPECT_EQ(field->DataLength(), 4);
    EXPECT_EQ(field->Modified(), 1);

    const auto server = CoServerItem::Create();
    server->Initialise();
    server->SetServerName("HOST\\SQL2008");
    server->SetServerType(7);
    server->SetAuthMode(1);
    server->SetUserName("sa");
    server->SetPassword("secret");
    EXPECT_EQ(server->ServerName(), "HOST\\SQL2008");
    EXPECT_EQ(server->ServerType(), 7);
    EXPECT_EQ(server->AuthMode(), 1);
    EXPECT_EQ(server->UserName(), "sa");
    EXPECT_EQ(server->Password(), "secret");

    const auto tool = CoToolListItem::Create();
    tool->Initialise();
    tool->SetItem(target.get());
    tool->SetSelected(com::WordTrue);
    tool->SetFixed(com::WordTrue);
    EXPECT_EQ(tool->Item().get(), target.get());
    EXPECT_EQ(tool->Selected(), com::WordTrue);
    // Never put in this test, so it must still be off although the flags put around it, Selected
    // and Fixed, are on.
    EXPECT_EQ(tool->Corrected(), com::WordFalse);
    EXPECT_EQ(tool->Fixed(), com::WordTrue);
}

} // namespace
