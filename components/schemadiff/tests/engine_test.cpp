// The engine on small fixture schemas: statuses and default actions of
// every kind and of parts, directions following a pair, the selection
// calls with their counts, the database row, failures and cancelling.

#include "diffsupport.h"

#include "iconverter.h"
#include "schemamodel.h"
#include "tamzoconstants.h"

using namespace difftest;

namespace {

using Engine = DiffTest;

// Every list kind: one identical object, one only in A, one only in B and
// one whose compared value differs give the four statuses and, by
// default, the actions that make B like A.
TEST_F(Engine, EveryKindPairsWithStatusesAndDefaultActions)
{
    // Without this a kind that is off by default could give no pairs, and the loop below expects
    // four from each.
    compareEveryKind();
    int kinds = 0;
    for (const diff::KindRow &row : diff::kindRows()) {
        // Rows without an object type have no list of their own to fill, and the database row is
        // tested apart in DatabasePropertiesRow.
        if (row.objectType < 0 || row.objectType == otDB)
            continue;
        ++kinds;
        for (const char *name : {"Same", "OnlyA", "Changed"})
            object(a.get(), row.objectType, QString::fromLatin1(name));
        for (const char *name : {"Same", "OnlyB", "Changed"})
            object(b.get(), row.objectType, QString::fromLatin1(name));
        // The object is fetched back from schema B and altered there only, so that "Changed"
        // exists on both sides with one differing value. SystemObject serves because it belongs to
        // IBaseObject and so can be set whatever the kind.
        const auto changed = com::queryAs<IBaseObject>(b->FindObject(row.objectType, QStringLiteral("dbo"),
                                                                     QStringLiteral("Changed"), false).get());
        changed->SetSystemObject(com::WordTrue);
    }
    // Guards the loop itself: if rows were lost from kindRows(), the checks below would still pass
    // on fewer kinds. A new kind with a list must raise this number.
    EXPECT_EQ(kinds, 32);
    ASSERT_TRUE(compare());
    for (const diff::KindRow &row : diff::kindRows()) {
        if (row.objectType < 0 || row.objectType == otDB)
            continue;
        // The rows come sorted by name, not in the order of adding. Read "Changed 3 6" as status
        // modified with the action to modify B; 2 3 adds to B what only A has, and 1 4 deletes
        // from B what only B has.
        EXPECT_EQ(rows(engine->CompareList(row.objectType).get()),
                  QStringList({"Changed 3 6", "OnlyA 2 3", "OnlyB 1 4", "Same 0 0"}))
            << row.name;
    }
}

// Parts pair within their owner's pair: a table's columns by name and by
// position, each with its status and the table's direction.
TEST_F(Engine, ColumnsPairByNameAndByPosition)
{
    // Side A gets id, gone, size at positions 1 to 3 and side B gets id, size, extra at 1 to 3, so
    // "size" stands at 3 in A and at 2 in B and has to be paired by its name.
    auto ta = table(a.get(), QStringLiteral("T"));
    const auto id = column(ta.get(), QStringLiteral("id"));
    column(ta.get(), QStringLiteral("gone"));
    column(ta.get(), QStringLiteral("size"), QStringLiteral("varchar"))->SetSize(QStringLiteral("10"));
    auto tb = table(b.get(), QStringLiteral("T"));
    column(tb.get(), QStringLiteral("id"));
    column(tb.get(), QStringLiteral("size"), QStringLiteral("varchar"))->SetSize(QStringLiteral("20"));
    column(tb.get(), QStringLiteral("extra"));
    ASSERT_TRUE(compare());

    const auto pair = item<ITableCompare>(engine->Tables().get(), 0);
    EXPECT_EQ(row(pair.get()), "T 3 6");
    EXPECT_EQ(rows(pair->ColumnCompares().get()), QStringList({"extra 1 4", "gone 2 3", "id 0 0", "size 3 6"}));
    // The same four pairs in column order: A's three columns keep their sequence and B's "extra"
    // follows them, although its position 3 equals that of "size" in A.
    EXPECT_EQ(rows(pair->OrderedColumnCompares().get()),
              QStringList({"id 0 0", "gone 2 3", "size 3 6", "extra 1 4"}));
    int same = 0, deleted = 0, added = 0, modified = 0;
    EXPECT_TRUE(pair->ColumnCounts(same, deleted, added, modified));
    EXPECT_EQ(QList<int>({same, deleted, added, modified}), QList<int>({1, 1, 1, 1}));
    // The column pairs hold the loaded objects.
    EXPECT_TRUE(com::sameObject(item<IBaseCompare>(pair->Columns().get(), 2)->LeftItem().get(), id.get()));
}

// A flipped table takes its sub-objects along; ignoring it ignores the sub-objects
// that differ; actions outside 0 to 7 are refused.
TEST_F(Engine, FlippedTableTakesItsColumnsAlong)
{
    // "OnlyA" sorts before "T", which is why the pairs are read at index 0 and 1 below. Its table
    // exists on one side only, so its columns can have no partner either.
    auto onlyA = table(a.get(), QStringLiteral("OnlyA"));
    column(onlyA.get(), QStringLiteral("c1"));
    column(onlyA.get(), QStringLiteral("c2"));
    auto ta = table(a.get(), QStringLiteral("T"));
    column(ta.get(), QStringLiteral("id"));
    column(ta.get(), QStringLiteral("gone"));
    column(ta.get(), QStringLiteral("n"), QStringLiteral("int"));
    auto tb = table(b.get(), QStringLiteral("T"));
    column(tb.get(), QStringLiteral("id"));
    column(tb.get(), QStringLiteral("n"), QStringLiteral("bigint"));
    column(tb.get(), QStringLiteral("extra"));
    ASSERT_TRUE(compare());

    const auto added = item<ITableCompare>(engine->Tables().get(), 0);
    EXPECT_EQ(rows(added->Columns().get()), QStringList({"c1 2 3", "c2 2 3"}));
    EXPECT_TRUE(added->SetFixStatus(fxDeleteLeft));
    // The columns keep their status 2, since they are still only in A; only the action moves, from
    // 3 (add to B) to 2 (delete from A).
    EXPECT_EQ(rows(added->Columns().get()), QStringList({"c1 2 2", "c2 2 2"}));

    const auto changed = item<ITableCompare>(engine->Tables().get(), 1);
    EXPECT_EQ(rows(changed->Columns().get()), QStringList({"extra 1 4", "gone 2 3", "id 0 0", "n 3 6"}));
    EXPECT_TRUE(changed->SetFixStatus(fxModifyLeft));
    // Each column gets the action of the new direction that suits its own status, not the table's
    // action: extra is added to A (1), gone is deleted from A (2) and n is modified in A (5),
    // while the identical id stays at 0.
    EXPECT_EQ(rows(changed->Columns().get()), QStringList({"extra 1 1", "gone 2 2", "id 0 0", "n 3 5"}));
    EXPECT_TRUE(changed->SetFixStatus(fxIgnore));
    EXPECT_EQ(rows(changed->Columns().get()), QStringList({"extra 1 7", "gone 2 7", "id 0 0", "n 3 7"}));

    // 8 and -1 lie just outside the range. 0x85 has the valid action 5 in its low bits, so it
    // shows that the value is checked whole and not masked first. The action set before must
    // survive each refusal.
    for (int bad : {8, -1, 0x85}) {
        EXPECT_FALSE(changed->SetFixStatus(bad)) << bad;
        EXPECT_EQ(changed->FixStatus(), fxIgnore);
    }
}

// The sub-lists of other kinds pair as a table's columns do: numbered
// procedures by number, a contract's messages, a stoplist's words, a
// full-text index's columns, and a table type's table as one sub-pair.
TEST_F(Engine, SubListsOfOtherKinds)
{
    // These two settings belong to the settings of a single kind, which compareEveryKind does not
    // reach: it sets the master flags only.
    settings->GetStoredProcedureSettings().query<ISQLStoredProcedureSettings>()->SetNumberedProcedures(com::WordTrue);
    settings->GetUDTSettings().query<ISQLUDTSettings>()->SetTable(com::WordTrue);
    compareEveryKind();
    const auto procA = com::queryAs<ISQLStoredProcedure>(object(a.get(), otSP, QStringLiteral("P")).get());
    const auto procB = com::queryAs<ISQLStoredProcedure>(object(b.get(), otSP, QStringLiteral("P")).get());
    // Number 1 is only in A and 3 only in B, while 2 is on both sides with texts that differ in
    // case alone, which counts as modified here.
    procA->AddNumberedProcedure(1, QStringLiteral("one"));
    procA->AddNumberedProcedure(2, QStringLiteral("two"));
    procB->AddNumberedProcedure(2, QStringLiteral("TWO"));
    procB->AddNumberedProcedure(3, QStringLiteral("three"));

    const auto message = [this](IContract *contract, const QString &name) {
        auto m = CoSQLContractMessage::Create();
        m->SetName(name);
        add(contract->Messages().get(), m.get());
    };
    const auto contractA = com::queryAs<IContract>(object(a.get(), otContract, QStringLiteral("C")).get());
    const auto contractB = com::queryAs<IContract>(object(b.get(), otContract, QStringLiteral("C")).get());
    message(contractA.get(), QStringLiteral("Same"));
    message(contractB.get(), QStringLiteral("Same"));
    message(contractB.get(), QStringLiteral("New"));

    const auto word = [this](ISQLStoplist *stoplist, const QString &text) {
        auto w = CoSQLStopword::Create();
        w->SetWord(text);
        add(stoplist->Stopwords().get(), w.get());
    };
    // The object made here is a temporary, but it lives until the end of the whole statement, so
    // the raw pointer passed to word() stays valid during the call.
    word(com::queryAs<ISQLStoplist>(object(a.get(), otStoplist, QStringLiteral("S")).get()).get(), QStringLiteral("the"));
    object(b.get(), otStoplist, QStringLiteral("S"));

    auto ta = table(a.get(), QStringLiteral("T"));
    auto tb = table(b.get(), QStringLiteral("T"));
    // The casts give both elements the one type ITable*, which the braced list needs. The two
    // columns share the name "Body" and differ in language alone, which makes the column pair, and
    // through it the table pair, modified.
    for (ITable *t : {static_cast<ITable *>(ta.get()), static_cast<ITable *>(tb.get())}) {
        auto c = CoSQLFullTextColumn::Create();
        c->SetColName(QStringLiteral("Body"));
        c->SetLanguage(t == ta.get() ? 1033 : 1031);
        add(t->FullTextIndex()->FullTextColumns().get(), c.get());
    }

    const auto typeA = com::queryAs<ISQLUDT>(object(a.get(), otUDT, QStringLiteral("TT")).get());
    const auto typeB = com::queryAs<ISQLUDT>(object(b.get(), otUDT, QStringLiteral("TT")).get());
    typeA->CreateTableType(1, QStringLiteral("TT"), QStringLiteral("dbo"));
    typeB->CreateTableType(2, QStringLiteral("TT"), QStringLiteral("dbo"));
    // Only A's table type gets a column, so the difference lies one level down, in the table
    // inside the type.
    column(typeA->Table().get(), QStringLiteral("id"));
    object(a.get(), otUDT, QStringLiteral("Plain"));
    object(b.get(), otUDT, QStringLiteral("Plain"));
    ASSERT_TRUE(compare());

    const auto procedure = item<ISQLStoredProcedureCompare>(engine->Procedures().get(), 0);
    EXPECT_EQ(row(procedure.get()), "P 3 6");
    QStringList numbered;
    const auto numbers = procedure->NumberedProcedures();
    for (int i = 0; i < numbers->Count(); ++i) {
        const auto pair = item<IBaseCompare>(numbers.get(), i);
        // A pair for a one-sided procedure has an item on one side only, so the number is read
        // from whichever item there is. Number 3, for example, has no left item.
        const auto object = com::queryAs<IBaseObject>((pair->LeftItem() ? pair->LeftItem() : pair->RightItem()).get());
        numbered << QStringLiteral("%1 %2 %3").arg(object->ID()).arg(pair->Status()).arg(pair->FixStatus());
    }
    EXPECT_EQ(numbered, QStringList({"1 2 3", "2 3 6", "3 1 4"}));

    const auto contract = item<IContractCompare>(engine->Contracts().get(), 0);
    EXPECT_EQ(rows(contract->Messages().get()), QStringList({"New 1 4", "Same 0 0"}));
    const auto stoplist = item<ISQLStoplistCompare>(engine->Stoplists().get(), 0);
    EXPECT_EQ(rows(stoplist->Stopwords().get()), QStringList({"the 2 3"}));

    const auto fullText = item<ITableCompare>(engine->Tables().get(), 0)->FullTextIndexCompare();
    ASSERT_TRUE(fullText);
    EXPECT_EQ(rows(fullText->ColumnCompares().get()), QStringList({"Body 3 6"}));
    EXPECT_EQ(row(item<IBaseCompare>(engine->Tables().get(), 0).get()), "T 3 6");

    const auto plainType = item<ISQLUDTCompare>(engine->UDTs().get(), 0);
    EXPECT_EQ(row(plainType.get()), "Plain 0 0");
    // Neither "Plain" was given a table, so the pair has no sub-pair and callers must test for
    // null before using it.
    EXPECT_FALSE(plainType->TableCompare());
    const auto tableType = item<ISQLUDTCompare>(engine->UDTs().get(), 1);
    EXPECT_EQ(row(tableType.get()), "TT 3 6");
    ASSERT_TRUE(tableType->TableCompare());
    EXPECT_EQ(rows(tableType->TableCompare()->Columns().get()), QStringList({"id 2 3"}));
}

// The selection calls of an unattended run and the counts that follow.
TEST_F(Engine, SelectionCallsAndCounts)
{
    // Three table pairs differ (OnlyA, OnlyB, Changed) and so does the view V, which gives the 4
    // in the counts below; "Same" must never be counted.
    table(a.get(), QStringLiteral("Same"));
    table(b.get(), QStringLiteral("Same"));
    table(a.get(), QStringLiteral("OnlyA"));
    table(b.get(), QStringLiteral("OnlyB"));
    table(a.get(), QStringLiteral("Changed"));
    table(b.get(), QStringLiteral("Changed"))->SetSystemObject(com::WordTrue);
    view(a.get(), QStringLiteral("V"), QStringLiteral("select 1"));
    view(b.get(), QStringLiteral("V"), QStringLiteral("select 2"));
    ASSERT_TRUE(compare());

    // Gives "A/B", the number of changes to be made to each side. The variables start at -1 so
    // that a count left unwritten would show, and the sum is checked against UpdateCount each
    // time.
    const auto counts = [this] {
        int countA = -1, countB = -1;
        EXPECT_TRUE(engine->UpdateCounts(countA, countB));
        EXPECT_EQ(engine->UpdateCount(), countA + countB);
        return QString::number(countA) + QLatin1Char('/') + QString::number(countB);
    };
    EXPECT_EQ(counts(), "0/4");
    EXPECT_TRUE(engine->MakeAEqualB());
    EXPECT_EQ(counts(), "4/0");
    // Each action turns to its counterpart on side A: modify 6 becomes 5, add 3 becomes delete 2,
    // and delete 4 becomes add 1.
    EXPECT_EQ(rows(engine->Tables().get()), QStringList({"Changed 3 5", "OnlyA 2 2", "OnlyB 1 1", "Same 0 0"}));
    EXPECT_TRUE(engine->MakeBEqualA());
    EXPECT_EQ(counts(), "0/4");

    EXPECT_TRUE(engine->IgnoreMissing()); // only in A
    EXPECT_EQ(rows(engine->Tables().get()), QStringList({"Changed 3 6", "OnlyA 2 7", "OnlyB 1 4", "Same 0 0"}));
    // OnlyA leaves the count; Changed, OnlyB and V remain. Ignoring OnlyB next gives 2, and
    // ignoring Changed and V gives 0.
    EXPECT_EQ(counts(), "0/3");
    EXPECT_TRUE(engine->IgnoreAdded()); // only in B
    EXPECT_EQ(counts(), "0/2");
    EXPECT_TRUE(engine->IgnoreModified());
    EXPECT_EQ(counts(), "0/0");

    // The direction may carry a space and be in either case, and the name may be given with its
    // owner or without it and in another case: "onlyb" finds OnlyB. The direction names the side
    // to be changed, so "a" gives Changed the action 5 and "b" gives OnlyB the action 4.
    EXPECT_TRUE(engine->SelectItem(QStringLiteral("dbo.Changed"), true, QStringLiteral(" A")));
    EXPECT_TRUE(engine->SelectItem(QStringLiteral("onlyb"), true, QStringLiteral("b")));
    EXPECT_EQ(rows(engine->Tables().get()), QStringList({"Changed 3 5", "OnlyA 2 7", "OnlyB 1 4", "Same 0 0"}));
    EXPECT_EQ(counts(), "1/1");
    // A name that matches nothing is reported by the answer, so an unattended run can notice it.
    EXPECT_FALSE(engine->SelectItem(QStringLiteral("dbo.Missing"), true, QStringLiteral("a")));
    // With Update false the item is taken out of the selection instead: Changed no longer counts
    // for A, and only OnlyB is left.
    EXPECT_TRUE(engine->SelectItem(QStringLiteral("Changed"), false, QStringLiteral("a")));
    EXPECT_EQ(counts(), "0/1");
    // Selecting an identical item succeeds but leaves its action at 0, as there is nothing to
    // change.
    EXPECT_TRUE(engine->SelectItem(QStringLiteral("Same"), true, QStringLiteral("a")));
    EXPECT_EQ(rows(engine->Tables().get()).last(), "Same 0 0");

    // Brings the ignored pairs back into the selection first, so that ClearSelection has something
    // to clear.
    EXPECT_TRUE(engine->MakeBEqualA());
    EXPECT_TRUE(engine->ClearSelection());
    EXPECT_EQ(counts(), "0/0");
    EXPECT_EQ(rows(engine->Tables().get()), QStringList({"Changed 3 7", "OnlyA 2 7", "OnlyB 1 7", "Same 0 0"}));

    // Differences go by status and not by action, so the three tables still count although all of
    // them are now ignored.
    EXPECT_EQ(engine->DifferenceCount(engine->Tables().get()), 3);
    QString same, missingA, missingB, modified;
    EXPECT_TRUE(engine->GetStatusCounts(engine->Tables().get(), same, missingA, missingB, modified));
    EXPECT_EQ(QStringList({same, missingA, missingB, modified}), QStringList({"1", "1", "1", "1"}));
    // No stoplist was built, so this asks about an empty list, into strings that still hold the
    // table counts from the call before.
    EXPECT_TRUE(engine->GetStatusCounts(engine->Stoplists().get(), same, missingA, missingB, modified));
    EXPECT_EQ(QStringList({same, missingA, missingB, modified}), QStringList({"", "", "", ""}));
    // Pairs are counted, not objects: the six tables of the two schemas make four pairs.
    EXPECT_EQ(engine->ItemCount(otTable), 4);
    EXPECT_EQ(engine->ItemCount(otView), 1);
}

// CompareList answers by the kind's number; this test fixes which numbers have no list and that
// the named members give the same list objects.
TEST_F(Engine, ListsByKindOrdinal)
{
    ASSERT_TRUE(compare());
    // 30, 31 and 35 are numbers that no named list of the engine uses. The database has a list,
    // but it is reached through DatabaseProperties and not by its kind.
    for (int kind : {int(otDB), 30, 31, 35, 127})
        EXPECT_FALSE(engine->CompareList(kind)) << kind;
    // The high bit of the kind is disregarded here, unlike in SetFixStatus, where 0x85 is refused.
    EXPECT_TRUE(com::sameObject(engine->CompareList(0x80 | otTable).get(), engine->Tables().get()));
    EXPECT_TRUE(com::sameObject(engine->CompareList(otDDLTrigger).get(), engine->DDLTriggers().get()));
    EXPECT_TRUE(com::sameObject(engine->CompareList(otBrokerPriority).get(), engine->BrokerPriorities().get()));
    EXPECT_TRUE(com::sameObject(engine->Properties().get(), engine->DatabaseProperties().get()));
}

// Adds a property of the database itself, to the schema's own list and not to that of an object in
// it.
com::ComPtr<ISQLExtendedProperty> property(ISQLSchema *schema, const QString &name, const QString &value)
{
    auto p = CoSQLExtendedProperty::Create();
    p->SetPropName(name);
    p->SetPropValue(value);
    add(schema->Properties().get(), p.get());
    return p;
}

// The database row: state 0 when every property is identical, else 3,
// with the direction handed to its pairs.
TEST_F(Engine, DatabasePropertiesRow)
{
    property(a.get(), QStringLiteral("Version"), QStringLiteral("1"));
    property(b.get(), QStringLiteral("Version"), QStringLiteral("1"));
    ASSERT_TRUE(compare());
    EXPECT_EQ(rows(engine->DatabaseProperties().get()), QStringList({"Version 0 0"}));
    EXPECT_EQ(engine->DatabaseStatus(), osSame);
    EXPECT_EQ(engine->DatabaseFixStatus(), fxSame);
    // Identical properties leave the database row out of the count.
    EXPECT_EQ(engine->UpdateCount(), 0);

    // The same engine and schemas are compared again, now with one property that only A has.
    property(a.get(), QStringLiteral("Author"), QStringLiteral("x"));
    ASSERT_TRUE(compare());
    EXPECT_EQ(engine->DatabaseStatus(), osModified);
    EXPECT_EQ(engine->DatabaseFixStatus(), fxModifyRight);
    EXPECT_EQ(rows(engine->DatabaseProperties().get()), QStringList({"Author 2 3", "Version 0 0"}));
    // The row counts as one change for side B, and its properties are not counted besides.
    EXPECT_EQ(engine->UpdateCount(), 1);
    // The row's action 5 reaches the property pairs as the action that suits each: Author, only in
    // A, goes from 3 to 2, and the identical Version stays at 0.
    EXPECT_TRUE(engine->SetDatabaseFixStatus(fxModifyLeft));
    EXPECT_EQ(rows(engine->DatabaseProperties().get()), QStringList({"Author 2 2", "Version 0 0"}));
    EXPECT_FALSE(engine->SetDatabaseFixStatus(9));
    // The refused 9 has left the action as it was, seen here through another member that reads the
    // same value.
    EXPECT_EQ(engine->DatabasePropertiesFixStatus(), fxModifyLeft);
    EXPECT_TRUE(engine->ClearSelection());
    EXPECT_EQ(engine->PropertiesFixStatus(), fxIgnore);

    // Author still differs between the schemas, so an empty list and status 0 show that the
    // setting keeps the properties out and that the result of the last run is gone.
    settings->SetProperties(com::WordFalse);
    ASSERT_TRUE(compare());
    EXPECT_EQ(engine->DatabaseProperties()->Count(), 0);
    EXPECT_EQ(engine->DatabaseStatus(), osSame);
}

// A missing input is reported once through the events object and makes Compare answer false;
// nothing is thrown at the caller and the lists stay usable.
TEST_F(Engine, CompareWithoutItsInputsFails)
{
    const struct
    {
        const char *what;
        bool schemas, settings, options;
    } cases[] = {{"schemas", false, true, true}, {"settings", true, false, true}, {"options", true, true, false}};
    // Gives side A something to compare, so that an empty table list afterwards says something
    // about the failed run.
    table(a.get(), QStringLiteral("T"));
    for (const auto &c : cases) {
        // The log is emptied in each turn so that the count of 1 below belongs to this case alone.
        events->clearLog();
        // For the "schemas" case only side A is null; one missing side is enough for the failure.
        engine->Initialise(events->asEvents(), c.options ? options.get() : nullptr,
                           c.settings ? settings.get() : nullptr, c.schemas ? a.get() : nullptr, b.get(), nullptr,
                           nullptr);
        EXPECT_FALSE(engine->Compare(false)) << c.what;
        const auto errors = events->callsOf(EventsMember::ErrorDetails);
        ASSERT_EQ(errors.size(), 1) << c.what;
        EXPECT_TRUE(errors[0].args[0].startsWith("Error in Compare: ")) << qPrintable(errors[0].args[0]);
        // The list itself is still there after the failure, only empty, so a caller may ask for
        // its count without a null test.
        EXPECT_EQ(engine->Tables()->Count(), 0);
    }
}

// The user's cancel, asked through the events object while the tables are
// paired, empties the result.
TEST_F(Engine, CancelEmptiesTheResult)
{
    // Enough pairs for the engine to ask for progress while it is still pairing the tables, which
    // is the moment the cancel has to arrive.
    for (int i = 0; i < 300; ++i) {
        table(a.get(), QStringLiteral("T%1").arg(i));
        table(b.get(), QStringLiteral("T%1").arg(i));
    }
    // The answer 1 to a progress call is the user's cancel.
    events->queueAnswer(EventsMember::UpdateProgress, 1);
    EXPECT_FALSE(compare());
    EXPECT_EQ(engine->Tables()->Count(), 0);
    const auto progress = events->callsOf(EventsMember::UpdateProgress);
    // One call only: the engine stops at the first cancel and does not go on to ask for other
    // kinds.
    ASSERT_EQ(progress.size(), 1);
    EXPECT_EQ(progress[0].args[0], "Comparing Table");
    // A cancel is not an error. Compare answers false in both cases, so the absence of
    // ErrorDetails is what tells them apart.
    EXPECT_TRUE(events->callsOf(EventsMember::ErrorDetails).isEmpty());

    // The cancel does not stick: the next run on the same engine gives all 300 pairs.
    ASSERT_TRUE(compare());
    EXPECT_EQ(engine->Tables()->Count(), 300);
}

// ClearComparison cuts what a pair held, also for a caller keeping it.
TEST_F(Engine, ClearComparisonCutsPairsAndLists)
{
    auto ta = table(a.get(), QStringLiteral("T"));
    column(ta.get(), QStringLiteral("id"));
    table(b.get(), QStringLiteral("T"));
    ASSERT_TRUE(compare());
    // The test holds its own references to the pair and to its column list, so both outlive the
    // clearing and can be examined afterwards.
    const auto pair = item<ITableCompare>(engine->Tables().get(), 0);
    const auto columns = pair->ColumnCompares();
    ASSERT_EQ(columns->Count(), 1);
    EXPECT_TRUE(engine->ClearComparison());
    EXPECT_EQ(engine->Tables()->Count(), 0);
    // The pair is still a valid object but has let go of both tables, so a caller keeping one must
    // expect null items. The column list it handed out earlier is emptied as well.
    EXPECT_FALSE(pair->LeftItem());
    EXPECT_FALSE(pair->RightItem());
    EXPECT_EQ(columns->Count(), 0);
}

// A table trigger is one pair, in the engine's Triggers list and in its
// table's list; the table's settings decide the second.
TEST_F(Engine, TriggerPairIsSharedWithItsTable)
{
    auto ta = table(a.get(), QStringLiteral("T"));
    auto tb = table(b.get(), QStringLiteral("T"));
    // The definitions differ in their last character only, which makes the trigger pair modified
    // while the tables themselves are equal.
    trigger(a.get(), QStringLiteral("TR"), ta.get())->SetDefinition(QStringLiteral("create trigger TR 1"));
    trigger(b.get(), QStringLiteral("TR"), tb.get())->SetDefinition(QStringLiteral("create trigger TR 2"));
    ASSERT_TRUE(compare());
    const auto pair = item<ITableCompare>(engine->Tables().get(), 0);
    // A differing trigger does not mark its table as modified, unlike a differing column or
    // full-text index.
    EXPECT_EQ(row(pair.get()), "T 0 0");
    ASSERT_EQ(pair->TriggerCompares()->Count(), 1);
    // Both lists hold the same pair object, so an action set through one of them is seen through
    // the other.
    EXPECT_TRUE(com::sameObject(item<IBaseCompare>(pair->Triggers().get(), 0).get(),
                                item<IBaseCompare>(engine->Triggers().get(), 0).get()));
    EXPECT_EQ(rows(engine->Triggers().get()), QStringList({"TR 3 6"}));
    // Although it stands in two lists, the pair is counted once.
    EXPECT_EQ(engine->UpdateCount(), 1);

    settings->GetTableSettings()->SetTriggers(com::WordFalse);
    ASSERT_TRUE(compare());
    // The setting only empties the table's own list; the trigger is still paired in the engine's
    // list.
    EXPECT_EQ(item<ITableCompare>(engine->Tables().get(), 0)->TriggerCompares()->Count(), 0);
    EXPECT_EQ(engine->Triggers()->Count(), 1);
}

// Numbers local to a database and positions are never compared; a
// foreign key's referenced table is, by name.
TEST_F(Engine, LocalNumbersAreNotComparedButReferencedNamesAre)
{
    // The two sides get different table numbers throughout: T is 10 and 20, Parent is 11 and 21.
    // Keys refer to tables by these numbers, so equal references look different until they are
    // resolved to names.
    auto ta = table(a.get(), QStringLiteral("T"));
    ta->SetID(10);
    auto pa = table(a.get(), QStringLiteral("Parent"));
    pa->SetID(11);
    auto ca = column(ta.get(), QStringLiteral("id"));
    // Default, rule, type and key numbers are set on side A alone. If one of them were compared, T
    // would come out as 3 6.
    ca->SetDefaultID(100);
    ca->SetRuleID(101);
    ca->SetUDTType(102);
    foreignKey(ta.get(), QStringLiteral("FK"), 11)->SetID(103);
    auto tb = table(b.get(), QStringLiteral("T"));
    tb->SetID(20);
    table(b.get(), QStringLiteral("Parent"))->SetID(21);
    table(b.get(), QStringLiteral("Other"))->SetID(22);
    auto cb = column(tb.get(), QStringLiteral("id"));
    // Position 7 against 1 on side A must not count as a difference either.
    cb->SetPos(7);
    auto key = foreignKey(tb.get(), QStringLiteral("FK"), 21);
    ASSERT_TRUE(compare());
    // FK refers to 11 in A and to 21 in B, and both are named Parent, so T is identical.
    EXPECT_EQ(rows(engine->Tables().get()), QStringList({"Other 1 4", "Parent 0 0", "T 0 0"}));

    // 22 is the table Other, so the key now refers to another name than on side A.
    key->SetRefTableID(22);
    ASSERT_TRUE(compare());
    // Index 2 is T, after Other and Parent.
    const auto pair = item<ITableCompare>(engine->Tables().get(), 2);
    EXPECT_EQ(rows(pair->ForeignKeys().get()), QStringList({"FK 3 6"}));
    EXPECT_EQ(item<IBaseCompare>(pair->ForeignKeys().get(), 0)->Difference(), 1);
}

// The override of a key's or constraint's check goes to that side's
// object.
TEST_F(Engine, CheckOverridesWriteForceTrusted)
{
    auto ta = table(a.get(), QStringLiteral("T"));
    auto tb = table(b.get(), QStringLiteral("T"));
    auto keyA = foreignKey(ta.get(), QStringLiteral("FK_T"), 0);
    auto keyB = foreignKey(tb.get(), QStringLiteral("FK_T"), 0);
    // The check exists on side B alone, which the refusal for side A below relies on.
    auto checkB = constraint(tb.get(), QStringLiteral("CK_T"), ctCheck, QStringLiteral("([n]>(0))"));
    ASSERT_TRUE(compare());
    const auto pair = item<ITableCompare>(engine->Tables().get(), 0);
    // The first argument chooses the side, true for A. The key is found although its name is given
    // in another case, and only A's key is written.
    EXPECT_TRUE(pair->SetForeignKeyCheck(true, QStringLiteral("fk_t"), -2));
    EXPECT_EQ(keyA->ForceTrusted(), -2);
    EXPECT_EQ(keyB->ForceTrusted(), 0);
    EXPECT_TRUE(pair->SetConstraintCheck(false, QStringLiteral("CK_T"), -1));
    EXPECT_EQ(checkB->ForceTrusted(), -1);
    // Writing 0 takes the override back.
    EXPECT_TRUE(pair->SetConstraintCheck(false, QStringLiteral("CK_T"), 0));
    EXPECT_EQ(checkB->ForceTrusted(), 0);
    EXPECT_FALSE(pair->SetConstraintCheck(true, QStringLiteral("CK_T"), -1)); // not on side A
    // The key does exist on side A; here it is the value 3 that is refused.
    EXPECT_FALSE(pair->SetForeignKeyCheck(true, QStringLiteral("FK_T"), 3));
}

// What differs between two columns, for the table scripts.
TEST_F(Engine, ColumnChecks)
{
    auto ta = table(a.get(), QStringLiteral("T"));
    auto tb = table(b.get(), QStringLiteral("T"));
    // The names d, t and u put the columns at index 0, 1 and 2 of the sorted list. The defaults of
    // d differ in case only, t differs in its type, and u is the same on both sides.
    column(ta.get(), QStringLiteral("d"))->SetDefaultValue(QStringLiteral("(getdate())"));
    column(tb.get(), QStringLiteral("d"))->SetDefaultValue(QStringLiteral("(GETDATE())"));
    column(ta.get(), QStringLiteral("t"), QStringLiteral("int"));
    column(tb.get(), QStringLiteral("t"), QStringLiteral("bigint"));
    column(ta.get(), QStringLiteral("u"));
    column(tb.get(), QStringLiteral("u"));
    options->GeneralOptions()->SetIgnoreObjectNameCase(com::WordFalse);
    ASSERT_TRUE(compare());
    const auto columns = item<ITableCompare>(engine->Tables().get(), 0)->Columns();
    const struct
    {
        int index;
        bool defaultExact, defaultNoCase, definitionExact, unaltered;
    } cases[] = {{0, true, false, false, true}, {1, false, false, true, false}, {2, false, false, false, false}};
    // ColumnCheck is expected to be true for d only, where nothing but the default differs: it is
    // false for t, whose type differs, and also for u, which does not differ at all.
    for (const auto &c : cases) {
        const auto pair = item<IColumnCompare>(columns.get(), c.index);
        // Starts as the opposite of what is expected, so a call that answers true without writing
        // the flag fails the test.
        bool changed = !c.defaultExact;
        EXPECT_TRUE(pair->DefaultChanged(changed, false));
        EXPECT_EQ(changed, c.defaultExact) << c.index;
        // The second argument makes the comparison disregard case: for d the answer goes from true
        // to false.
        EXPECT_TRUE(pair->DefaultChanged(changed, true));
        EXPECT_EQ(changed, c.defaultNoCase) << c.index;
        EXPECT_TRUE(pair->DefinitionChanged(changed, false));
        EXPECT_EQ(changed, c.definitionExact) << c.index;
        bool flag = !c.unaltered;
        EXPECT_TRUE(pair->ColumnCheck(flag, false));
        EXPECT_EQ(flag, c.unaltered) << c.index;
    }
}

// The default answer of every converter member: no conversion.
class NoConversions : public com::ComObject<IConverter>
{
public:
    void Initialise(IEvents *, IOptions *, ICompareSettings *, ISchema *) override {}
// Expands to one override for each row of the converter's member table, so the class stays
// complete when a member is added there. Answering false leaves the new object unset and means
// that the loaded object is used.
#define TAMZO_TEST_DEFAULT_MEMBER(Form, Member, Type)                                                    \
    bool Member(TAMZO_CONVERT_PARAMS(Form, Type)) override { return false; }
    TAMZO_CONVERTER_MEMBERS(TAMZO_TEST_DEFAULT_MEMBER)
#undef TAMZO_TEST_DEFAULT_MEMBER
};

// Copies views with their definition in upper case.
class UpperCaseViews final : public NoConversions
{
public:
    // The engine must ask for a real conversion in the default owner mode, which the two
    // expectations check on each call.
    bool ConvertView(IView *Object, IView *OtherObject, com::ComPtr<IView> &NewObject, bool ConvertOnly,
                     int OwnerMode) override
    {
        EXPECT_FALSE(ConvertOnly);
        EXPECT_EQ(OwnerMode, 0);
        // Counts the calls that were given the view of the other side as well.
        others += OtherObject != nullptr;
        auto copy = CoSQLView::Create();
        copy->Initialise(nullptr, nullptr);
        // The change is made on a copy, because the object passed in is the one loaded into the
        // schema and must keep its text.
        copy->CopyFrom(Object, false);
        copy->SetDefinition(Object->Definition().toUpper());
        NewObject = copy;
        return true;
    }
    // Read by the test after the run, to see that each converter was shown the counterpart of its
    // view.
    int others = 0;
};

// Each side compares as its converter's copy; the pair keeps the loaded
// objects. A converter that answers failure leaves the loaded object.
TEST_F(Engine, SidesCompareAsTheirConvertersCopies)
{
    // The definitions differ in case only, so they compare as modified without converters and as
    // equal once both sides are in upper case.
    auto va = view(a.get(), QStringLiteral("V"), QStringLiteral("select 1"));
    view(b.get(), QStringLiteral("V"), QStringLiteral("SELECT 1"));
    auto ta = table(a.get(), QStringLiteral("T"));
    table(b.get(), QStringLiteral("T"));
    ASSERT_TRUE(compare());
    EXPECT_EQ(rows(engine->Views().get()), QStringList({"V 3 6"}));

    const auto converterA = com::makeObject<UpperCaseViews>();
    const auto converterB = com::makeObject<UpperCaseViews>();
    // Each side needs its own converter: with A's alone the copy would read "SELECT 1" for A while
    // B was compared as loaded.
    ASSERT_TRUE(compare(converterA.get(), converterB.get()));
    EXPECT_EQ(rows(engine->Views().get()), QStringList({"V 0 0"}));
    // Tables get the base class's answer false, so they are compared as loaded and still make
    // their pair.
    EXPECT_EQ(rows(engine->Tables().get()), QStringList({"T 0 0"}));
    // One view on each side makes one call to each converter, both with the other side's view at
    // hand.
    EXPECT_EQ(converterA->others + converterB->others, 2);
    const auto pair = item<IBaseCompare>(engine->Views().get(), 0);
    // The copies served the comparison only; the pair gives back the view that was loaded, with
    // its text in lower case as before.
    EXPECT_TRUE(com::sameObject(pair->LeftItem().get(), va.get()));
    EXPECT_EQ(va->Definition(), "select 1");
}

} // namespace
