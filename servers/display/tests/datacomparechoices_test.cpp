// The views of a data comparison and the update choices, over the data
// comparison engine's own items in its comparison list: what the views
// copy, and that each choice changes the engine's item first and the
// display item to the same value.

#include "listfixture.h"

#include "irowcompare.h"
#include "server.h"

namespace tamzo::display::testing {

namespace {

// Runs the views and choices over a hand-filled comparison list: addItem puts engine items into
// dataCompare's list, displayItems turns them into display items, and allChoices reads both sides
// back as text. No row comparison runs, so a test sets every count and flag it relies on itself.
class DataChoiceTest : public ListTest
{
protected:
    // The base fixture comes first, since events, options and both schemas are passed to the
    // objects made here. The row comparison classes are registered before CoDataCompare::Create
    // asks for one. The display gets dataCompare as its last argument and no structure engine,
    // because these tests need only the data comparison's list.
    void SetUp() override
    {
        ListTest::SetUp();
        com::registerClassesInProcess(rowcompare::rowCompareClasses());
        dataCompare = CoDataCompare::Create();
        dataCompare->Initialise(events->asEvents(), options.get(), a.get(), b.get(), nullptr, nullptr, nullptr);
        data = com::makeObject<TSQL2008DataCompareDisplay>();
        data->Initialise(events->asEvents(), options.get(), a.get(), b.get(), nullptr, dataCompare.get());
    }
    void TearDown() override
    {
        // The display was initialised with dataCompare, so it is released first, then the engine,
        // and only then the base fixture's events, options and schemas.
        data = nullptr;
        dataCompare = nullptr;
        ListTest::TearDown();
    }

    // An engine item of the table Owner.Name (its left table) in the
    // comparison list; updateable kinds "MIA" letters (modified, missing,
    // added), Direction.
    ComPtr<IDataCompareItem> addItem(const QString &Name, const QString &Updateable, int Direction,
                                     const QString &Owner = QStringLiteral("dbo"))
    {
        // For example, addItem("T", "MA", 1) gives an item named dbo.T with modified and added
        // rows updateable, missing rows not, and direction 1. Letters are looked up with contains,
        // so their order does not matter and an empty string leaves all three kinds off.
        auto item = CoDataCompareItem::Create();
        item->Initialise(events->asEvents());
        item->SetDisplayName(Owner + u'.' + Name);
        item->SetDisplayNameA(QStringLiteral("A.") + Name);
        item->SetDisplayNameB(QStringLiteral("B.") + Name);
        // This also adds a table to schema a, so a test that rebuilds its items has to clear that
        // schema as well as the comparison list.
        auto left = table(a.get(), Name);
        left->SetOwner(Owner);
        item->SetLeftItem(left.get());
        item->SetModifiedUpdateable(Updateable.contains(u'M') ? com::WordTrue : com::WordFalse);
        item->SetMissingUpdateable(Updateable.contains(u'I') ? com::WordTrue : com::WordFalse);
        item->SetAddedUpdateable(Updateable.contains(u'A') ? com::WordTrue : com::WordFalse);
        item->SetDirection(Direction);
        item->SetFilename(QStringLiteral("/tmp/") + Name + QStringLiteral(".dat"));
        // Add takes the index by reference; the value it leaves is not used here.
        int index = -1;
        dataCompare->ComparisonList()->Add(item.get(), index);
        return item;
    }

    // The data display items of the comparison list.
    ComPtr<IDisplayList> displayItems()
    {
        // EXPECT_TRUE and not ASSERT_TRUE, because a fatal assertion can only stand in a function
        // that returns void. On failure the list is still returned and the test goes on.
        auto items = newList();
        EXPECT_TRUE(data->DisplayDataCompare(items.get()));
        return items;
    }

    // Both items' choices as text: UpdateModified, UpdateMissing,
    // UpdateAdded as 1/0, Direction, DisableForeignKeys, DisableTriggers,
    // DisableIndexesAndConstraints; the display item's must agree.
    static QString choices(IDataCompareItem *I)
    {
        // "010 d2 000" reads as only missing rows chosen, direction 2, and nothing disabled. Each
        // flag is reduced to 1 or 0, so any non-zero WordBool prints the same.
        return QStringLiteral("%1%2%3 d%4 %5%6%7")
            .arg(I->UpdateModified() ? 1 : 0)
            .arg(I->UpdateMissing() ? 1 : 0)
            .arg(I->UpdateAdded() ? 1 : 0)
            .arg(I->Direction())
            .arg(I->DisableForeignKeys() ? 1 : 0)
            .arg(I->DisableTriggers() ? 1 : 0)
            .arg(I->DisableIndexesAndConstraints() ? 1 : 0);
    }
    static QString choices(IDataDisplayItem *D)
    {
        // The pattern and the order of the arguments must stay the same as in the engine overload,
        // because allChoices compares the two strings directly.
        return QStringLiteral("%1%2%3 d%4 %5%6%7")
            .arg(D->UpdateModified() ? 1 : 0)
            .arg(D->UpdateMissing() ? 1 : 0)
            .arg(D->UpdateAdded() ? 1 : 0)
            .arg(D->Direction())
            .arg(D->DisableForeignKeys() ? 1 : 0)
            .arg(D->DisableTriggers() ? 1 : 0)
            .arg(D->DisableIndexesAndConstraints() ? 1 : 0);
    }
    // Every element's choices, checked to agree with its engine item.
    QStringList allChoices(IDisplayList *Items)
    {
        QStringList out;
        for (const auto &d : itemsOf<IDataDisplayItem>(Items)) {
            // The display item leads back to its engine item, so the pairing does not depend on
            // the order of the comparison list.
            const auto engine = d->DataCompareItem().query<IDataCompareItem>();
            EXPECT_EQ(choices(d.get()), choices(engine.get())) << d->DisplayName().toStdString();
            // The engine's text is returned once the display's has been checked against it, so a
            // single expected string in a test covers both objects.
            out << choices(engine.get());
        }
        return out;
    }

    // Holds the comparison list that addItem fills and that the views of data read. SetUp makes it
    // anew for each test, so no items carry over between tests.
    ComPtr<IDataCompare> dataCompare;
    ComPtr<TSQL2008DataCompareDisplay> data;
};

TEST_F(DataChoiceTest, DisplayDataCompareCopiesTheEngineItems)
{
    // The values differ from field to field where they can, so a count or flag copied into the
    // wrong place changes one of the texts below.
    auto t = addItem(QStringLiteral("T"), QStringLiteral("MA"), 1);
    t->SetIdenticalCount(5);
    t->SetModifiedCount(0);
    t->SetMissingCount(0);
    t->SetAddedCount(2);
    t->SetUpdateAdded(com::WordTrue);
    t->SetDisableTriggers(com::WordTrue);
    // Only identical rows: the nine must not count as a difference, which the last check of the
    // test relies on.
    auto same = addItem(QStringLiteral("Same"), QString(), 3);
    same->SetIdenticalCount(9);
    const auto items = newList();
    items->Add(CoDataDisplayItem::Create().get()); // emptied first
    ASSERT_TRUE(data->DisplayDataCompare(items.get()));
    const auto rows = itemsOf<IDataDisplayItem>(items.get());
    // Stops the test before rows[0] and rows[1] are read. The item added beforehand would make the
    // size three if the list were not emptied.
    ASSERT_EQ(rows.size(), 2);
    const auto &d = rows[0];
    // Both pointers are of the same interface, so this checks that the display item refers to the
    // engine's own object and not to a copy of it.
    EXPECT_EQ(d->DataCompareItem().query<IDataCompareItem>().get(), t.get());
    EXPECT_EQ(d->DisplayName() + u'|' + d->DisplayNameA() + u'|' + d->DisplayNameB() + u'|' + d->Filename(),
              QStringLiteral("dbo.T|A.T|B.T|/tmp/T.dat"));
    EXPECT_EQ(QStringLiteral("%1 %2 %3 %4").arg(d->IdenticalCount()).arg(d->ModifiedCount()).arg(d->MissingCount()).arg(d->AddedCount()),
              QStringLiteral("5 0 0 2"));
    EXPECT_EQ(QStringLiteral("%1%2%3").arg(d->ModifiedUpdateable() ? 1 : 0).arg(d->MissingUpdateable() ? 1 : 0).arg(d->AddedUpdateable() ? 1 : 0),
              QStringLiteral("101"));
    // UpdateAdded gives 001, the direction given to addItem gives d1, and DisableTriggers, the
    // middle of the last three flags, gives 010.
    EXPECT_EQ(choices(d.get()), QStringLiteral("001 d1 010"));
    EXPECT_TRUE(d->HasDifferences());
    EXPECT_FALSE(rows[1]->HasDifferences());
}

TEST_F(DataChoiceTest, ExportScriptAndResultViews)
{
    // T carries two sets of counts on purpose: 10, 4 and 3 for the comparison, and 8, 2 and 1 as
    // the new counts. The export and result rows below follow the first set and the script rows
    // the second, so a mix-up shows in the numbers.
    auto t = addItem(QStringLiteral("T"), QStringLiteral("I"), 1);
    t->SetModifiedCount(10);
    t->SetMissingCount(4);
    t->SetAddedCount(3);
    t->SetNewDiffCount(8);
    t->SetNewMissCount(2);
    t->SetNewAddCount(1);
    t->SetUpdated(com::WordTrue);
    t->SetUpdateModified(com::WordTrue);
    t->SetUpdateAdded(com::WordTrue);
    t->SetModifiedErrors(2);
    t->SetModifiedSkipped(1);
    t->SetAddedErrors(3);
    // U has no differing rows and nothing updateable, but its identical rows are reportable, which
    // is enough to make it exportable. V has neither and ends in 0.
    auto u = addItem(QStringLiteral("U"), QString(), 2);
    u->SetIdenticalReportable(com::WordTrue);
    u->SetUpdateMissing(com::WordTrue); // not updated: no result
    auto v = addItem(QStringLiteral("V"), QString(), 3);

    const auto exports = newList();
    ASSERT_TRUE(data->DisplayExportItems(exports.get()));
    QStringList exportRows;
    for (const auto &e : itemsOf<IDataExportItem>(exports.get()))
        exportRows << e->DisplayName() + QStringLiteral("|%1|%2%3%4|%5").arg(e->ModifiedCount()).arg(e->ModifiedUpdateable() ? 1 : 0).arg(e->MissingUpdateable() ? 1 : 0).arg(e->AddedUpdateable() ? 1 : 0).arg(e->Exportable() ? 1 : 0);
    EXPECT_EQ(exportRows, (QStringList{QStringLiteral("dbo.T|10|010|1"), QStringLiteral("dbo.U|0|000|1"),
                                       QStringLiteral("dbo.V|0|000|0")}));

    const auto order = CoDataOrderList::Create();
    order->Initialise(events->asEvents());
    // One entry stands for one kind of row of one table, so the same engine item can be added
    // several times under different record types.
    const auto addOrder = [&](IDataCompareItem *item, int type) {
        auto o = CoDataOrderItem::Create();
        o->Initialise();
        o->SetItem(item);
        o->SetRecordType(type);
        int index = -1;
        order->Add(o.get(), index);
    };
    // The order list decides which rows appear and in what sequence: T comes twice for its two
    // kinds, and U and V once each.
    addOrder(t.get(), 0);
    addOrder(t.get(), 1);
    addOrder(u.get(), 2);
    addOrder(v.get(), 0);
    addOrder(t.get(), 5); // no such kind
    const auto listA = newList();
    const auto listB = newList();
    ASSERT_TRUE(data->DisplayScriptItems(order.get(), listA.get(), listB.get()));
    // The display name and file name are joined outside the arg calls, so a percent sign in them
    // would not be taken for a place marker.
    const auto scriptRows = [](IDisplayList *list) {
        QStringList out;
        for (const auto &s : itemsOf<IDataScriptItem>(list))
            out << s->DisplayName() + QStringLiteral("|%1|%2|%3%4").arg(s->RecordType()).arg(s->RowCount()).arg(s->Visible() ? 1 : 0).arg(s->Selected() ? 1 : 0) + u'|' + s->Filename();
        return out;
    };
    // T has direction 1 and goes to the first list. Record type 0 shows the new modified count, 8
    // and not 10, and type 1 the new missing count, 2 and not 4. The entry of type 5 gives no row,
    // yet the call succeeds.
    EXPECT_EQ(scriptRows(listA.get()), (QStringList{QStringLiteral("dbo.T|0|8|11|/tmp/T.dat"),
                                                    QStringLiteral("dbo.T|1|2|11|/tmp/T.dat")}));
    // Directions 2 and 3 both end up in the second list, and a row count of 0 does not keep an
    // entry out.
    EXPECT_EQ(scriptRows(listB.get()), (QStringList{QStringLiteral("dbo.U|2|0|11|/tmp/U.dat"),
                                                    QStringLiteral("dbo.V|0|0|11|/tmp/V.dat")}));

    const auto results = newList();
    ASSERT_TRUE(data->DisplayUpdateResults(results.get()));
    QStringList resultRows;
    for (const auto &r : itemsOf<IDataUpdateResult>(results.get()))
        resultRows << r->DisplayName() + QStringLiteral("|%1|%2|%3").arg(r->RecordType()).arg(r->Succeeded()).arg(r->Errors());
    // Modified rows: 10 less 2 errors and 1 skipped leaves 7 succeeded. Added rows: 3 less 3
    // errors leaves 0. T's 4 missing rows give no line because UpdateMissing was not set, and U
    // gives none because it was never marked as updated.
    EXPECT_EQ(resultRows, (QStringList{QStringLiteral("dbo.T|0|7|2"), QStringLiteral("dbo.T|2|0|3")}));
}

TEST_F(DataChoiceTest, ChoicesOnOneTable)
{
    addItem(QStringLiteral("T"), QStringLiteral("I"), 3);
    const auto items = displayItems();
    // The pointer is copied out of the temporary list of items, so d stays valid for all the steps
    // below.
    const auto d = itemsOf<IDataDisplayItem>(items.get())[0];
    struct Step
    {
        const char *what;
        std::function<bool()> run;
        const char *after;
    };
    // The steps build on each other: each text is the state after all steps so far, so their order
    // cannot be changed without new texts. SetUpdateStatus and the three disable calls take no on
    // or off value; each call flips the current one.
    const Step steps[] = {
        {"modified rows cannot be synchronised", [&] { return data->SetUpdateStatus(d.get(), 0); }, "000 d3 000"},
        {"added rows cannot be synchronised", [&] { return data->SetUpdateStatus(d.get(), 2); }, "000 d3 000"},
        {"no such kind", [&] { return data->SetUpdateStatus(d.get(), 7); }, "000 d3 000"},
        {"missing on leaves ignore", [&] { return data->SetUpdateStatus(d.get(), 1); }, "010 d2 000"},
        {"direction A", [&] { return data->SetUpdateDirection(d.get(), 1); }, "010 d1 000"},
        {"missing off keeps the direction", [&] { return data->SetUpdateStatus(d.get(), 1); }, "000 d1 000"},
        {"triggers", [&] { return data->SetDisableTriggers(d.get()); }, "000 d1 010"},
        {"indexes", [&] { return data->SetDisableIndexesAndConstraints(d.get()); }, "000 d1 011"},
        {"foreign keys", [&] { return data->DisableForeignKeys(d.get()); }, "000 d1 111"},
        {"triggers again", [&] { return data->SetDisableTriggers(d.get()); }, "000 d1 101"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // A refused choice also returns true. That nothing changed shows only in the text, as in
        // the first three steps, which stay at "000 d3 000".
        EXPECT_TRUE(step.run());
        EXPECT_EQ(allChoices(items.get()), QStringList{QLatin1StringView(step.after)});
    }
    // A display item without its engine item: the operation's message.
    const auto loose = CoDataDisplayItem::Create();
    EXPECT_FALSE(data->SetUpdateStatus(loose.get(), 1));
    // Guards last(), which must not be called on an empty list.
    ASSERT_FALSE(events->callTexts().isEmpty());
    EXPECT_TRUE(events->callTexts().last().contains(QStringLiteral("Error in SetUpdateStatus: ")));
}

TEST_F(DataChoiceTest, ChoicesOnAllTables)
{
    // The three tables differ in what is updateable and in their starting direction, to show that
    // a call on all tables respects the first and overwrites the second.
    addItem(QStringLiteral("All"), QStringLiteral("MIA"), 0);
    addItem(QStringLiteral("NoAdded"), QStringLiteral("MI"), 3);
    addItem(QStringLiteral("None"), QString(), 1);
    const auto items = displayItems();
    struct Step
    {
        const char *what;
        std::function<bool()> run;
        QStringList after;
    };
    // State carries over from step to step. Making one side equal the other switches on every
    // updateable kind and sets the direction, even for None, which has no kind to switch on.
    // Ignoring one kind clears only that flag and keeps the direction, while ignoring all also
    // sets direction 3.
    const Step steps[] = {
        {"B equal A", [&] { return data->MakeBEqualA(items.get()); }, {"111 d2 000", "110 d2 000", "000 d2 000"}},
        {"ignore modified", [&] { return data->IgnoreModified(items.get()); },
         {"011 d2 000", "010 d2 000", "000 d2 000"}},
        {"ignore added", [&] { return data->IgnoreAdded(items.get()); }, {"010 d2 000", "010 d2 000", "000 d2 000"}},
        {"A equal B", [&] { return data->MakeAEqualB(items.get()); }, {"111 d1 000", "110 d1 000", "000 d1 000"}},
        {"ignore missing", [&] { return data->IgnoreMissing(items.get()); },
         {"101 d1 000", "100 d1 000", "000 d1 000"}},
        {"ignore all", [&] { return data->IgnoreAll(items.get()); }, {"000 d3 000", "000 d3 000", "000 d3 000"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_TRUE(step.run());
        EXPECT_EQ(allChoices(items.get()), step.after);
    }
}

TEST_F(DataChoiceTest, SetUpdateStatusCLVChoosesTheFirstTableOfTheName)
{
    struct Case
    {
        const char *what;
        bool ignoreCase;
        const char *name;
        bool update;
        const char *direction;
        QStringList after; // dbo.T (direction 0), dbo.T, dbo.T again, dbo.U
    };
    // The first T is passed over although its name matches, because its direction is 0; the second
    // is changed, and the third stays as it was since only one table is taken. The second T allows
    // no missing rows, hence 101 although all three kinds are asked for.
    const Case cases[] = {
        {"update towards A", true, "dbo.t", true, "A", {"000 d0 000", "101 d1 110", "000 d3 000", "100 d3 011"}},
        {"lower-case a", true, "DBO.T", true, "a", {"000 d0 000", "101 d1 110", "000 d3 000", "100 d3 011"}},
        {"anything else is B", true, "dbo.T", true, "x", {"000 d0 000", "101 d2 110", "000 d3 000", "100 d3 011"}},
        {"case counts", false, "dbo.t", true, "A", {"000 d0 000", "000 d3 000", "000 d3 000", "100 d3 011"}},
        {"A upper case with case counting", false, "dbo.T", true, "A",
         {"000 d0 000", "101 d1 110", "000 d3 000", "100 d3 011"}},
        {"update off", true, "dbo.U", false, "A", {"000 d0 000", "000 d3 000", "000 d3 000", "000 d3 011"}},
        {"no match", true, "dbo.X", true, "A", {"000 d0 000", "000 d3 000", "000 d3 000", "100 d3 011"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // addItem fills both the comparison list and schema a, so both are emptied to give each
        // case the same four tables.
        dataCompare->ComparisonList()->Clear();
        a->Clear();
        addItem(QStringLiteral("T"), QStringLiteral("MIA"), 0);
        addItem(QStringLiteral("T"), QStringLiteral("MA"), 3);
        addItem(QStringLiteral("T"), QStringLiteral("MIA"), 3);
        auto u = addItem(QStringLiteral("U"), QStringLiteral("MIA"), 3);
        // U starts with choices set, so the "update off" case can show what is cleared: 100
        // becomes 000, while direction 3 and the disable flags 011 stay, whatever direction and
        // flags are passed.
        u->SetUpdateModified(com::WordTrue);
        u->SetDisableTriggers(com::WordTrue);
        u->SetDisableIndexesAndConstraints(com::WordTrue);
        options->GeneralOptions()->SetIgnoreObjectNameCase(c.ignoreCase ? com::WordTrue : com::WordFalse);
        const auto items = displayItems();
        // The last three arguments are foreign keys, triggers, and indexes with constraints, so a
        // chosen table ends in 110. The call also returns true when no table has the name.
        ASSERT_TRUE(data->SetUpdateStatusCLV(items.get(), QLatin1StringView(c.name), c.update, true, true, true,
                                             QLatin1StringView(c.direction), true, true, false));
        EXPECT_EQ(allChoices(items.get()), c.after);
    }
}

} // namespace

} // namespace tamzo::display::testing
