// The result list of a structure comparison (TSQL2008CompareDisplay, and
// TSQL2005CompareDisplay where the two differ) over
// schemas compared by the real engine: each case builds two schemas,
// compares them, lists them under its options and reads every item back
// as a row. Then the refresh after the actions changed, the dates, and a
// section that fails.

#include "listfixture.h"

#include "sql2000displayserver.h"
#include "sql2005displayserver.h"

#include "tamzoconstants.h"

namespace tamzo::display::testing {
namespace {

// ObjectType|Name|Owner|Status|StatusText|FixStatus|FixText|NameA|NameB|
// Summary|IncorrectName|Selected
QString compareRow(ICompareItem *Item)
{
    // The twelve fields keep the order given above, with an empty text for a missing owner, as in
    // "8|u1||0|...". Selected has to stay last and one character wide, because the refresh test
    // drops it by cutting two characters off the end of a row.
    return QStringList({QString::number(Item->ObjectType()), Item->Name(), Item->Owner(),
                        QString::number(Item->Status()), Item->StatusText(), QString::number(Item->FixStatus()),
                        Item->FixText(), Item->NameA(), Item->NameB(), Item->Summary(),
                        Item->IncorrectName() ? QStringLiteral("1") : QStringLiteral("0"),
                        Item->Selected() ? QStringLiteral("1") : QStringLiteral("0")})
        .join(u'|');
}

// The builders are public here because the build functions of the case table are free functions
// that receive the fixture by reference. A test fills schemas A and B first, then calls
// compareAll(), and lists after that.
class SchemaCompareTest : public ListTest
{
public:
    // The builders, for the cases below.
    using ListTest::a;
    using ListTest::b;
    using ListTest::column;
    using ListTest::object;
    using ListTest::table;

protected:
    // Some tests call TearDown() and SetUp() themselves inside a loop to get empty schemas for
    // each case, so whatever a case needs new has to be made here.
    void SetUp() override
    {
        ListTest::SetUp();
        list = newList();
    }

public:
    // A trigger of a table or view (Parent) or of the database (no parent).
    ComPtr<ISQLTrigger> trigger(ISQLSchema *Schema, const QString &Name, IBaseObject *Parent, int Owner)
    {
        // The parent is recorded by owner and name, and the trigger goes into the schema's own
        // Triggers list, not into the parent's. Without a parent the owner stays empty, which
        // gives rows such as "3|DbTr||2|...".
        auto t = CoSQLTrigger::Create();
        t->Initialise(events->asEvents(), options.get());
        t->SetName(Name);
        t->SetOwner(Parent ? Parent->Owner() : QString());
        t->SetTriggerOwner(Owner);
        if (Parent) {
            t->SetOwnerOwner(Parent->Owner());
            t->SetOwnerName(Parent->Name());
        }
        add(Schema->Triggers().get(), t.get());
        return t;
    }

    // The definition is what lets two procedures of one name differ: "SELECT 1" in A against
    // "SELECT 2" in B gives the pair status 3.
    ComPtr<ISQLStoredProcedure> procedure(ISQLSchema *Schema, const QString &Name, const QString &Definition)
    {
        auto p = com::queryAs<ISQLStoredProcedure>(object(Schema, otSP, Name).get());
        p->SetDefinition(Definition);
        return p;
    }

    // The property belongs to the schema itself, not to an object in it, and shows up through the
    // single "Database Properties" row.
    void databaseProperty(ISQLSchema *Schema, const QString &Name, const QString &Value)
    {
        auto p = CoSQLExtendedProperty::Create();
        p->Initialise(events->asEvents());
        p->SetPropName(Name);
        p->SetPropValue(Value);
        add(Schema->Properties().get(), p.get());
    }

protected:
    // Takes effect on whatever runs next, so the table test calls it twice: once before the
    // comparison and once more, with the case's own value, before the listing.
    void setGeneral(bool IgnoreCase)
    {
        options->GeneralOptions()->SetIgnoreObjectNameCase(IgnoreCase ? com::WordTrue : com::WordFalse);
    }

    // Compares A and B (every kind) and hands the result to the display.
    void compareAll()
    {
        // The engine has to compare first, since the display is handed the engine and reads the
        // compared pairs from it. Schema objects added after this call are not part of the
        // comparison.
        ASSERT_TRUE(compareSchemas());
        compare->Initialise(events->asEvents(), options.get(), nullptr, engine.get(), a.get(), b.get(),
                            display.get(), display.get());
    }

    // The SQL Server 2005 comparison display over the same comparison.
    ComPtr<ICompareDisplay> compare2005()
    {
        // Nothing is compared again: this display reads the same engine and schemas as the 2008
        // one, so a difference between the two lists comes from the displays alone. Call it after
        // compareAll().
        auto display2005 = com::makeObject<TSQL2005CompareDisplay, ICompareDisplay>();
        display2005->Initialise(events->asEvents(), options.get(), nullptr, engine.get(), a.get(), b.get(),
                                display.get(), display.get());
        return display2005;
    }

    // Returns the rows even when the listing fails, so that the caller's comparison also shows how
    // far it got. The reported events are printed with the failure.
    QStringList listRows(bool AllTriggers)
    {
        EXPECT_TRUE(compare->DisplaySchemaCompare(list.get(), AllTriggers))
            << events->callTexts().join(u'\n').toStdString();
        return rowsOf(list.get(), compareRow);
    }

    // One list serves several listings within a test. The expectations rely on each
    // DisplaySchemaCompare() replacing the items of the listing before it, not adding to them.
    ComPtr<IDisplayList> list;
};

// ---- the list as a table -------------------------------------------------------------

struct ListCase
{
    const char *name;
    // Fills the two schemas before they are compared. The test also compares this pointer with
    // tableTriggers to find the cases whose 2005 list differs.
    void (*build)(SchemaCompareTest &T);
    bool allTriggers;
    bool compareTables;
    bool compareViews;
    bool ignoreCaseInList; // the engine always pairs without regard to case
    // The rows of the 2008 display. Those of the 2005 display are derived from them in the test.
    QStringList rows;
};

// Covers a pair whose names differ in case, a pair that is the same, and objects on one side only.
// In the rows, status 0 is an identical pair, 1 an object missing in A and 2 an object missing in
// B.
void caseAndSides(SchemaCompareTest &T)
{
    auto &t = T;
    t.table(t.a.get(), QStringLiteral("Orders"));
    t.table(t.b.get(), QStringLiteral("ORDERS"));
    t.object(t.b.get(), otView, QStringLiteral("OnlyB"));
    t.object(t.a.get(), otFunction, QStringLiteral("OnlyA"), QStringLiteral("sales"));
    t.object(t.a.get(), otUser, QStringLiteral("u1"), QString());
    t.object(t.b.get(), otUser, QStringLiteral("u1"), QString());
    t.object(t.a.get(), otSchema, QStringLiteral("s1"), QString());
}

// The column types int and bigint make the tables differ, while the triggers vary separately: TrA
// is on both sides, TrB in B only and DbTr in A only. Ddl is of another kind (14, not 3), so it is
// listed even where DbTr is left out.
void tableTriggers(SchemaCompareTest &T)
{
    auto &t = T;
    const auto ta = t.table(t.a.get(), QStringLiteral("T"));
    const auto tb = t.table(t.b.get(), QStringLiteral("T"));
    t.column(ta.get(), QStringLiteral("c"), QStringLiteral("int"));
    t.column(tb.get(), QStringLiteral("c"), QStringLiteral("bigint"));
    t.trigger(t.a.get(), QStringLiteral("TrA"), ta.get(), toTable);
    t.trigger(t.b.get(), QStringLiteral("TrA"), tb.get(), toTable);
    t.trigger(t.b.get(), QStringLiteral("TrB"), tb.get(), toTable);
    t.trigger(t.a.get(), QStringLiteral("DbTr"), nullptr, toDB);
    t.object(t.a.get(), otDDLTrigger, QStringLiteral("Ddl"), QString());
}

// The main procedures differ, number 3 is the same on both sides and number 4 exists in B only, so
// "p", "p; 3" and "p; 4" get the statuses 3, 0 and 1. The property exists in A only, yet its row
// says 3 and not 2, because one row stands for all the properties together.
void numberedAndProperties(SchemaCompareTest &T)
{
    auto &t = T;
    const auto pa = t.procedure(t.a.get(), QStringLiteral("p"), QStringLiteral("CREATE PROCEDURE p AS SELECT 1"));
    const auto pb = t.procedure(t.b.get(), QStringLiteral("p"), QStringLiteral("CREATE PROCEDURE p AS SELECT 2"));
    pa->AddNumberedProcedure(3, QStringLiteral("CREATE PROCEDURE p;3 AS SELECT 3"));
    pb->AddNumberedProcedure(3, QStringLiteral("CREATE PROCEDURE p;3 AS SELECT 3"));
    pb->AddNumberedProcedure(4, QStringLiteral("CREATE PROCEDURE p;4 AS SELECT 4"));
    t.databaseProperty(t.a.get(), QStringLiteral("Version"), QStringLiteral("1"));
}

// The same two columns stand as x, y in A and as y, x in B. That gives status 4 with no action (0)
// and the item not selected.
void columnOrder(SchemaCompareTest &T)
{
    auto &t = T;
    const auto ta = t.table(t.a.get(), QStringLiteral("T"));
    const auto tb = t.table(t.b.get(), QStringLiteral("T"));
    t.column(ta.get(), QStringLiteral("x"));
    t.column(ta.get(), QStringLiteral("y"));
    t.column(tb.get(), QStringLiteral("y"));
    t.column(tb.get(), QStringLiteral("x"));
}

// Follows the object's name directly, hence the leading space. The spaces before each line break
// and at the end are part of the compared text.
const QString kFour = QStringLiteral(" objects are essentially the same     \r\n"
                                     "however have a different column order \r\n"
                                     "Change project options to force re-order ");

// Status and action go together in these rows: 0 and 4 have action 0, 1 has 4 (drop), 2 has 3
// (create) and 3 has 6 (update). Selected is 1 exactly where the action is not 0. Switching off
// CompareTables does not remove the table's row; it makes TrA and TrB appear a second time, in the
// Triggers section. The last case uses kFour, so that constant has to stay defined above this
// table.
const ListCase kListCases[] = {
    {"names by case, one side only, owners",
     caseAndSides,
     false,
     true,
     true,
     false,
     {"0|Orders/ORDERS|dbo|0|dbo.Orders/ORDERS objects are identical|0||DB A.dbo.Orders|DB B.dbo.ORDERS|"
      "Comparison of dbo.Orders/ORDERS - Tables are identical|0|0",
      "1|OnlyB|dbo|1|dbo.OnlyB not found in DB A|4|Drop from DB B|DB A.dbo.OnlyB|DB B.dbo.OnlyB||0|1",
      "4|OnlyA|sales|2|sales.OnlyA not found in DB B|3|Create on DB B|DB A.sales.OnlyA|DB B.sales.OnlyA||0|1",
      "8|u1||0|u1 objects are identical|0||DB A.u1|DB B.u1||0|0",
      "23|s1||2|s1 not found in DB B|3|Create on DB B|DB A.s1|DB B.s1||0|1"}},
    {"names by case under IgnoreObjectNameCase",
     caseAndSides,
     false,
     true,
     true,
     true,
     {"0|Orders|dbo|0|dbo.Orders objects are identical|0||DB A.dbo.Orders|DB B.dbo.ORDERS|"
      "Comparison of dbo.Orders - Tables are identical|0|0",
      "1|OnlyB|dbo|1|dbo.OnlyB not found in DB A|4|Drop from DB B|DB A.dbo.OnlyB|DB B.dbo.OnlyB||0|1",
      "4|OnlyA|sales|2|sales.OnlyA not found in DB B|3|Create on DB B|DB A.sales.OnlyA|DB B.sales.OnlyA||0|1",
      "8|u1||0|u1 objects are identical|0||DB A.u1|DB B.u1||0|0",
      "23|s1||2|s1 not found in DB B|3|Create on DB B|DB A.s1|DB B.s1||0|1"}},
    {"table triggers after their table; database triggers nowhere",
     tableTriggers,
     false,
     true,
     true,
     true,
     {"0|T|dbo|3|dbo.T objects are different|6|Update on DB B|DB A.dbo.T|DB B.dbo.T|"
      "Comparison of dbo.T - Tables are different|0|1",
      "3|TrA|dbo|0|dbo.TrA objects are identical|0||DB A.dbo.TrA|DB B.dbo.TrA||0|0",
      "3|TrB|dbo|1|dbo.TrB not found in DB A|4|Drop from DB B|DB A.dbo.TrB|DB B.dbo.TrB||0|1",
      "14|Ddl||2|Ddl not found in DB B|3|Create on DB B|DB A.Ddl|DB B.Ddl||0|1"}},
    {"table triggers in the Triggers section when tables are not compared",
     tableTriggers,
     false,
     false,
     true,
     true,
     {"0|T|dbo|3|dbo.T objects are different|6|Update on DB B|DB A.dbo.T|DB B.dbo.T|"
      "Comparison of dbo.T - Tables are different|0|1",
      "3|TrA|dbo|0|dbo.TrA objects are identical|0||DB A.dbo.TrA|DB B.dbo.TrA||0|0",
      "3|TrB|dbo|1|dbo.TrB not found in DB A|4|Drop from DB B|DB A.dbo.TrB|DB B.dbo.TrB||0|1",
      "3|TrA|dbo|0|dbo.TrA objects are identical|0||DB A.dbo.TrA|DB B.dbo.TrA||0|0",
      "3|TrB|dbo|1|dbo.TrB not found in DB A|4|Drop from DB B|DB A.dbo.TrB|DB B.dbo.TrB||0|1",
      "14|Ddl||2|Ddl not found in DB B|3|Create on DB B|DB A.Ddl|DB B.Ddl||0|1"}},
    {"every trigger in the Triggers section with AllTriggers",
     tableTriggers,
     true,
     true,
     true,
     true,
     {"0|T|dbo|3|dbo.T objects are different|6|Update on DB B|DB A.dbo.T|DB B.dbo.T|"
      "Comparison of dbo.T - Tables are different|0|1",
      "3|DbTr||2|DbTr not found in DB B|3|Create on DB B|DB A.DbTr|DB B.DbTr||0|1",
      "3|TrA|dbo|0|dbo.TrA objects are identical|0||DB A.dbo.TrA|DB B.dbo.TrA||0|0",
      "3|TrB|dbo|1|dbo.TrB not found in DB A|4|Drop from DB B|DB A.dbo.TrB|DB B.dbo.TrB||0|1",
      "14|Ddl||2|Ddl not found in DB B|3|Create on DB B|DB A.Ddl|DB B.Ddl||0|1"}},
    {"numbered procedures and the database properties",
     numberedAndProperties,
     false,
     true,
     true,
     true,
     {"10|Database Properties||3|Database Properties objects are different|6|Update on DB B|Database Properties|"
      "Database Properties||0|1",
      "2|p|dbo|3|dbo.p objects are different|6|Update on DB B|DB A.dbo.p|DB B.dbo.p||0|1",
      "2|p; 3|dbo|0|dbo.p objects are identical|0||DB A.dbo.p; 3|DB B.dbo.p; 3||0|0",
      "2|p; 4|dbo|1|dbo.p not found in DB A|4|Drop from DB B|DB A.dbo.p; 4|DB B.dbo.p; 4||0|1"}},
    {"a table whose columns differ only in order",
     columnOrder,
     false,
     true,
     true,
     true,
     {"0|T|dbo|4|dbo.T" + kFour + "|0||DB A.dbo.T|DB B.dbo.T|Comparison of dbo.T - Tables are identical|0|0"}},
};

// The 2005 list of each case is the same walk, except that with table and
// view triggers after their objects the Triggers section also lists the
// database triggers.
TEST_F(SchemaCompareTest, ListsEveryCaseAsItsTableSays)
{
    // The only row by which the expected 2005 lists differ from the 2008 ones.
    const QString databaseTrigger = QStringLiteral("3|DbTr||2|DbTr not found in DB B|3|Create on DB B|DB A.DbTr|"
                                                   "DB B.DbTr||0|1");
    for (const ListCase &c : kListCases) {
        SCOPED_TRACE(c.name);
        // The framework has already set the fixture up once for the whole test, so each case first
        // takes that state down and starts with empty schemas.
        TearDown();
        SetUp();
        clearTableOptions();
        setGeneral(true);
        c.build(*this);
        compareAll();
        // These options and the case's own name option are set after the comparison, so they act
        // on the listing alone. The pairs themselves were made with case ignored.
        setOption("CompareTables", c.compareTables);
        setOption("CompareViews", c.compareViews);
        setGeneral(c.ignoreCaseInList);
        EXPECT_EQ(listRows(c.allTriggers), c.rows);

        // The rows begin with T, TrA and TrB, so index 3 is the place right after them. When
        // tables are not compared, DbTr therefore comes before the second TrA and TrB. With
        // allTriggers the row is already in the table and is not inserted again.
        QStringList rows2005 = c.rows;
        // After the table and its triggers, the Triggers section's first.
        if (c.build == tableTriggers && !c.allTriggers)
            rows2005.insert(3, databaseTrigger);
        EXPECT_TRUE(compare2005()->DisplaySchemaCompare(list.get(), c.allTriggers));
        EXPECT_EQ(rowsOf(list.get(), compareRow), rows2005);
        EXPECT_EQ(events->callTexts(), QStringList());
    }
}

// A numbered procedure's row is named with its number, and its status
// sentence (the hint of the result grid's Status column, read by the key
// the grid reads) names the procedure without it, from every version's
// comparison display, before and after a refresh.
TEST_F(SchemaCompareTest, ANumberedProceduresStatusSentenceHasNoNumber)
{
    // From this builder come "p; 3", identical on both sides, and "p; 4", found in B only, so both
    // an identical and a missing numbered procedure are checked.
    numberedAndProperties(*this);
    compareAll();
    auto display2000 = com::makeObject<TSQLCompareDisplay, ICompareDisplay>();
    display2000->Initialise(events->asEvents(), options.get(), nullptr, engine.get(), a.get(), b.get(),
                            display.get(), display.get());
    // The displays share one engine and one list, so the loop can run the same checks on each. The
    // version text only labels a failure.
    const struct
    {
        const char *version;
        ComPtr<ICompareDisplay> shown;
    } versions[] = {{"2008", ComPtr<ICompareDisplay>(compare.get())}, {"2005", compare2005()}, {"2000", display2000}};
    const QStringList expected{"p; 3 -> dbo.p objects are identical", "p; 4 -> dbo.p not found in DB A"};
    for (const auto &v : versions) {
        SCOPED_TRACE(v.version);
        // The prefix "p; " picks the numbered rows and passes over the row of the procedure "p"
        // itself. The sentence is read through GetValue with the column's key, not through
        // StatusText().
        const auto numberedRows = [&] {
            QStringList out;
            for (const auto &item : itemsOf<ICompareItem>(list.get()))
                if (item->Name().startsWith(QStringLiteral("p; ")))
                    out << item->Name() + QStringLiteral(" -> ") + item->GetValue(QStringLiteral("StatusDetails"));
            return out;
        };
        ASSERT_TRUE(v.shown->DisplaySchemaCompare(list.get(), false));
        EXPECT_EQ(numberedRows(), expected);
        // The refresh works on the items this same display has just listed, and the expected
        // sentences are the same as before it.
        ASSERT_TRUE(v.shown->RefreshSchemaCompareList(list.get()));
        EXPECT_EQ(numberedRows(), expected);
    }
    EXPECT_EQ(events->callTexts(), QStringList());
}

// The 2005 list walks no kind of SQL Server 2008 (Stoplists, Plan Guides,
// Broker Priorities): a broken entry there fails the 2008 list only.
TEST_F(SchemaCompareTest, The2005ListStopsBeforeTheSql2008Kinds)
{
    table(a.get(), QStringLiteral("T"));
    table(b.get(), QStringLiteral("T"));
    compareAll();
    int at = 0;
    // Neither schema has a stoplist, but the engine must still hold a list for that kind. The
    // display list added to it is no compared pair, and as the first entry it is reported as entry
    // 0.
    ASSERT_TRUE(engine->CompareList(otStoplist));
    engine->CompareList(otStoplist)->Add(newList().get(), at);
    EXPECT_FALSE(compare->DisplaySchemaCompare(list.get(), false));
    EXPECT_EQ(events->callTexts(),
              QStringList{"ErrorDetails(Error in DisplaySchemaCompareCompare - Stoplists: "
                          "Entry 0 of the list is not a compared pair, 0)"});
    // Without this the error of the 2008 display would still be in the log when the final check
    // looks for an empty one.
    events->clearLog();
    const auto display2005 = compare2005();
    ASSERT_TRUE(display2005->DisplaySchemaCompare(list.get(), false));
    // The failed 2008 listing had reached the same list, so a count of 1 also shows that the 2005
    // display started it anew: table T is the only item.
    EXPECT_EQ(list->Count(), 1);

    // The refresh is the shared one too.
    ASSERT_TRUE(engine->MakeAEqualB());
    ASSERT_TRUE(display2005->RefreshSchemaCompareList(list.get()));
    EXPECT_EQ(events->callTexts(), QStringList());
}

// After the actions change, the refresh gives every item the status and
// action fields a new build gives it; names, dates and flags stay.
TEST_F(SchemaCompareTest, RefreshedItemsEqualAFreshBuildAndKeepTheBuildsStatusSentences)
{
    // All three builders fill the same pair of schemas, so the refresh meets identical, different
    // and one-sided pairs, numbered procedures and the database properties in one list.
    setGeneral(true);
    caseAndSides(*this);
    tableTriggers(*this);
    numberedAndProperties(*this);
    compareAll();
    const QStringList built = listRows(false);
    // Guards against a nearly empty list passing the comparisons below. With tables compared, the
    // table above gives these builders 5, 4 and 4 rows.
    ASSERT_GT(built.size(), 10);
    const auto statusTexts = [](IDisplayList *List) {
        QStringList out;
        for (const auto &item : itemsOf<ICompareItem>(List))
            out << item->StatusText();
        return out;
    };
    // Kept from the first build, because the status sentences must be the same after the actions
    // change.
    const QStringList sentences = statusTexts(list.get());

    // Nothing changed: nothing moves.
    ASSERT_TRUE(compare->RefreshSchemaCompareList(list.get()));
    EXPECT_EQ(rowsOf(list.get(), compareRow), built);

    // Only the actions change here, not the compared schemas. For s1, found in A only, the action
    // turns from "Create on DB B" into "Drop from DB A".
    ASSERT_TRUE(engine->MakeAEqualB());
    ASSERT_TRUE(engine->SetDatabaseFixStatus(fxIgnore));
    ASSERT_TRUE(compare->RefreshSchemaCompareList(list.get()));
    EXPECT_EQ(statusTexts(list.get()), sentences);
    const QStringList refreshed = rowsOf(list.get(), compareRow);
    // A second list is needed so that the refreshed items stay available for comparison with newly
    // built ones.
    const auto fresh = newList();
    ASSERT_TRUE(compare->DisplaySchemaCompare(fresh.get(), false));
    QStringList rebuilt = rowsOf(fresh.get(), compareRow);
    // Selected is the build's; the refresh leaves it.
    const auto withoutSelected = [](QStringList Rows) {
        // Cuts the last separator and the Selected flag, so "...|0|1" becomes "...|0".
        for (QString &row : Rows)
            row.chop(2);
        return Rows;
    };
    EXPECT_EQ(withoutSelected(refreshed), withoutSelected(rebuilt));
    // Makes sure that the change of actions reached the rows at all; otherwise the equality above
    // would hold even for a refresh that did nothing.
    EXPECT_NE(refreshed, built);

    // One item alone, here a schema's (no owner).
    const auto items = itemsOf<ICompareItem>(list.get());
    // Schemas come last among the kinds built here, which the assertion confirms. Both texts are
    // emptied first, so they can only be right again if the refresh of this one item writes them.
    const auto schemaItem = items.last();
    ASSERT_EQ(schemaItem->ObjectType(), otSchema);
    schemaItem->SetStatusText(QString());
    schemaItem->SetFixText(QString());
    ASSERT_TRUE(compare->RefreshSchemaCompareItem(schemaItem.get()));
    EXPECT_EQ(schemaItem->StatusText(), QStringLiteral("s1 not found in DB B"));
    EXPECT_EQ(schemaItem->FixText(), QStringLiteral("Drop from DB A"));
    EXPECT_EQ(events->callTexts(), QStringList());

    // An item without a pair fails with the operation's prefix.
    const auto stray = CoCompareItem::Create();
    // An item made by hand has an object type but no pair behind it. It is refreshed alone and
    // then as part of the list, and the two reports differ only in the operation they name.
    stray->Initialise();
    stray->SetObjectType(otView);
    EXPECT_FALSE(compare->RefreshSchemaCompareItem(stray.get()));
    list->Add(stray.get());
    EXPECT_FALSE(compare->RefreshSchemaCompareList(list.get()));
    EXPECT_EQ(events->callTexts(),
              QStringList({"ErrorDetails(Error in RefreshSchemaCompareItem: The item holds no compared pair, 0)",
                           "ErrorDetails(Error in RefreshSchemaCompareList: The item holds no compared pair, 0)"}));
}

TEST_F(SchemaCompareTest, DatesComeFromEachSideAndAreNoneForAMissingSide)
{
    // The three dates are a day apart, so a display that swapped the sides or took one date for
    // both would be caught.
    const QDateTime when(QDate(2009, 3, 4), QTime(5, 6, 7));
    object(b.get(), otView, QStringLiteral("OnlyB"))->SetModified(when);
    const auto ta = table(a.get(), QStringLiteral("T"));
    const auto tb = table(b.get(), QStringLiteral("T"));
    ta->SetModified(when.addDays(1));
    tb->SetModified(when.addDays(2));
    compareAll();
    // Called only to fill the list; the rows themselves are not needed.
    listRows(false);
    const auto items = itemsOf<ICompareItem>(list.get());
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->DateA(), when.addDays(1));
    EXPECT_EQ(items[0]->DateB(), when.addDays(2));
    // The view comes second because tables are listed before views. It exists in B only, so its
    // date for A is an invalid QDateTime.
    EXPECT_FALSE(items[1]->DateA().isValid());
    EXPECT_EQ(items[1]->DateB(), when);
}

// A pair that cannot be read ends the list with its section's prefix;
// the items made before stay.
TEST_F(SchemaCompareTest, AFailingSectionKeepsTheEarlierItemsAndNamesItsPrefix)
{
    // The prefix is compared letter for letter with the reported text, so it must follow the
    // display's wording exactly.
    struct Case
    {
        int kind;
        const char *prefix;
    } cases[] = {
        {otView, "Error in DisplaySchemaCompare - Views: "},
        {otXMLSchemaCollection, "Error in DisplaySchemaCompareCompare - XML SchemaCompare Collections: "},
        {otSchema, "Error in DisplaySchemaCompareCompare - SchemaCompares: "},
        {otEventNotification, "Error in DisplaySchemaCompareCompare - Event Notificitions: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prefix);
        TearDown();
        SetUp();
        table(a.get(), QStringLiteral("T"));
        table(b.get(), QStringLiteral("T"));
        compareAll();
        // Not a pair.
        int at = 0;
        // Only tables were built, so the list of this kind is empty and the stray entry becomes
        // entry 0. All four kinds come after the tables in the walk, which is why T is the one
        // item left.
        engine->CompareList(c.kind)->Add(newList().get(), at);
        EXPECT_FALSE(compare->DisplaySchemaCompare(list.get(), false));
        EXPECT_EQ(list->Count(), 1);
        EXPECT_EQ(events->callTexts(),
                  QStringList{QStringLiteral("ErrorDetails(") + QLatin1StringView(c.prefix) +
                              QStringLiteral("Entry 0 of the list is not a compared pair, 0)")});
    }
}

} // namespace
} // namespace tamzo::display::testing
