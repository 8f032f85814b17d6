// The data comparison display's table list for the data compare wizard:
// the table pairs of the real structure comparison engine over schemas of
// the model, their column pairs and candidate keys, the carry-over of a
// previous comparison's items (the data comparison engine's own items),
// the compare columns UpdateItemList and UpdateSelectedColumns leave, and
// the column picker's rows.

#include "listfixture.h"
#include "sql2000displayserver.h"
#include "sql2005displayserver.h"

#include "irowcompare.h"
#include "server.h"
#include "tamzoconstants.h"

namespace tamzo::display::testing {

namespace {

// Tests here fill schemas a and b, call compareAndInitialise, and then let the display build
// wizard items from the compared table pairs. wizardRow turns an item into one line of text, so a
// whole list can be compared at once.
class DataListTest : public ListTest
{
protected:
    void SetUp() override
    {
        // The row comparison classes are registered because previous() creates that engine's
        // items. The display is only created here; it is initialised in compareAndInitialise, once
        // a test has filled the schemas and there is a result to read.
        ListTest::SetUp();
        com::registerClassesInProcess(rowcompare::rowCompareClasses());
        data = com::makeObject<TSQL2008DataCompareDisplay>();
    }
    void TearDown() override
    {
        // Released before the base fixture takes down the engine, schemas and options that the
        // display was initialised with.
        data = nullptr;
        ListTest::TearDown();
    }

    // Changes the options object that the display was given, so a test can switch an option
    // between two calls without initialising the display again. IgnoreObjectNameCase is the one
    // name here that lives in the general options, and an unknown name fails the test.
    void setDataOption(const char *Name, bool On)
    {
        const auto group = options->DataCompareOptions();
        const com::WordBool v = On ? com::WordTrue : com::WordFalse;
        const QLatin1StringView name(Name);
        if (name == QLatin1StringView("IgnoreTimestamps"))
            group->SetIgnoreTimestamps(v);
        else if (name == QLatin1StringView("IgnoreBlobs"))
            group->SetIgnoreBlobs(v);
        else if (name == QLatin1StringView("IgnoreGUIDs"))
            group->SetIgnoreGUIDs(v);
        else if (name == QLatin1StringView("IgnoreObjectNameCase"))
            options->GeneralOptions()->SetIgnoreObjectNameCase(v);
        else
            FAIL() << "no option " << Name;
    }

    // Compares A and B and initialises the data display over the result.
    void compareAndInitialise()
    {
        // Both schemas must be filled before this call. If the comparison fails, the assertion
        // leaves this helper and the display stays uninitialised. The display gets the structure
        // engine for its table pairs and no data comparison.
        ASSERT_TRUE(compareSchemas());
        data->Initialise(events->asEvents(), options.get(), a.get(), b.get(), engine.get(), nullptr);
    }

    // A key column named Name on an index or constraint's list.
    void keyColumn(IPropertyList *Columns, const QString &Name)
    {
        // Positions count from 1: the first column added to an empty list gets 1, the next one 2.
        auto key = CoSQLConstraintCol::Create();
        key->Initialise(events->asEvents());
        key->SetColName(Name);
        key->SetColPos(Columns->Count() + 1);
        add(Columns, key.get());
    }
    void renameFirstKeyColumn(IPropertyList *Columns, const QString &Name)
    {
        // Changes the entry in place, so the list must already hold a column. The tests use it to
        // make an index name a column that differs between the sides or that the table does not
        // have.
        ComPtr<com::IDispatch> entry;
        Columns->GetItem(0, entry);
        entry.query<IConstraintCol>()->SetColName(Name);
    }

    // One wizard item as text: Owner.Name|KeyType|key|available columns|
    // compare columns|InsertAll|Selected.
    static QString wizardRow(IDataWizardItem *Item)
    {
        // In "dbo.Kept|2|UX_Kept|c1,v,ts|c1,v|1|1" the 2 marks an index key; 1 stands for a
        // constraint. A 0 comes with the column names of a user key, or with an empty key text
        // when there is no key.
        return Item->Owner() + u'.' + Item->Name() + u'|' + QString::number(Item->KeyType()) + u'|' +
               Item->GetColumnValue(QStringLiteral("SelectedKey")) + u'|' + pairNames(Item->Columns().get()) + u'|' +
               pairNames(Item->CompareColumns().get()) + u'|' + (Item->InsertAll() ? u'1' : u'0') + u'|' +
               (Item->Selected() ? u'1' : u'0');
    }
    static QString pairNames(IColumnList *List)
    {
        // Takes the name from the left column of each pair and keeps the list's order, so "v,c1"
        // and "c1,v" are different results to a test.
        QStringList names;
        for (int i = 0; i < List->Count(); ++i) {
            ComPtr<com::IDispatch> entry;
            List->GetItem(i, entry);
            names << entry.query<IColumnListItem>()->LeftColumn().query<IColumn>()->ColName();
        }
        return names.join(u',');
    }
    // wizardRow is static, so it can be passed on as a plain function pointer.
    QStringList wizardRows(IDisplayList *Items) { return rowsOf<IDataWizardItem>(Items, &wizardRow); }

    ComPtr<IDataWizardItem> wizardItem(IDisplayList *Items, const QString &Name)
    {
        // An exact match on the name, without the owner, and the first hit wins. The 2008 display
        // marks system tables within the name, so such a table is found only under its marked
        // name. No match gives a null pointer, which callers must not use.
        for (const auto &item : itemsOf<IDataWizardItem>(Items))
            if (item->Name() == Name)
                return item;
        return {};
    }

    // A previous comparison's item for the table dbo.Name: key IndexName
    // (empty for a user key), key and compare columns by name.
    ComPtr<IDataCompareItem> previous(const QString &Name, const QString &IndexName, const QStringList &Keys,
                                      const QStringList &Compare)
    {
        // InsertAll and the filter are set to values a fresh wizard item does not show, so a test
        // can tell that they were carried over.
        auto item = CoDataCompareItem::Create();
        item->Initialise(events->asEvents());
        item->SetDisplayName(QStringLiteral("dbo.") + Name);
        item->SetIndexName(IndexName);
        item->SetInsertAll(com::WordTrue);
        item->SetFilterA(QStringLiteral("x > 1"));
        const auto addPairs = [&](IColumnList *List, const QStringList &Names) {
            for (const QString &n : Names) {
                // These columns are new objects with nothing but a name, not those of the schemas,
                // so a carry-over has only the name to match them by. The same column serves as
                // both sides of the pair.
                auto c = CoSQLColumn::Create();
                c->Initialise(events->asEvents());
                c->SetColName(n);
                auto pair = CoColumnListItem::Create();
                pair->Initialise();
                pair->SetLeftColumn(c.get());
                pair->SetRightColumn(c.get());
                int index = -1;
                List->Add(pair.get(), index);
            }
        };
        // The key columns are not repeated among the compare columns here; a test names each list
        // on its own.
        addPairs(item->KeyCols().get(), Keys);
        addPairs(item->CompareCols().get(), Compare);
        return item;
    }

    // The 2008 display under test. It keeps working on the options and schemas of the fixture, so
    // changes to those show in its next call.
    ComPtr<TSQL2008DataCompareDisplay> data;
};

// Tables of both kinds of key, of none, one-sided ones and a system table.
TEST_F(DataListTest, LoadItemListTakesTablesOnBothSidesWithTheirKeys)
{
    // No row is expected for OnlyA, which has no partner in B, nor for NoShared, which is on both
    // sides but has no column name in common.
    table(a.get(), QStringLiteral("OnlyA"));
    column(table(a.get(), QStringLiteral("NoShared")).get(), QStringLiteral("x"));
    column(table(b.get(), QStringLiteral("NoShared")).get(), QStringLiteral("y"));
    for (ISQLSchema *s : {a.get(), b.get()}) {
        // Index before constraint over the same column.
        auto both = table(s, QStringLiteral("Both"));
        column(both.get(), QStringLiteral("c1"));
        column(both.get(), QStringLiteral("ts"), QStringLiteral("timestamp"));
        // The table has a unique index and a unique constraint, and the index is chosen: key type
        // 2 with UX_Both. IX_Both is not unique and so is no candidate, which is why IndexKeys
        // holds one entry below.
        index(both.get(), QStringLiteral("UX_Both"))->SetIsUnique(com::WordTrue);
        index(both.get(), QStringLiteral("IX_Both")); // not unique
        constraint(both.get(), QStringLiteral("UQ_Both"), ctUnique, QString());
        // A constraint only.
        auto cons = table(s, QStringLiteral("Cons"));
        column(cons.get(), QStringLiteral("c1"));
        // A check constraint cannot identify rows, so it must be passed over although it comes
        // first; UQ_Cons is chosen with key type 1.
        constraint(cons.get(), QStringLiteral("CK_Cons"), ctCheck, QStringLiteral("([c1]>(0))"));
        constraint(cons.get(), QStringLiteral("UQ_Cons"), ctUnique, QString());
        // Unique index over a column differing between the sides, and one
        // over a column missing on B: no key.
        auto none = table(s, QStringLiteral("None"));
        column(none.get(), QStringLiteral("c1"));
        auto differs = index(none.get(), QStringLiteral("UX_Differs"));
        differs->SetIsUnique(com::WordTrue);
        // On B the index now covers c9 where A has c1. The index names match but the key columns
        // do not, so it cannot serve as a key.
        if (s == b.get())
            renameFirstKeyColumn(differs->Columns().get(), QStringLiteral("c9"));
        auto missing = index(none.get(), QStringLiteral("UX_Missing"));
        missing->SetIsUnique(com::WordTrue);
        // Here both indexes agree on c2, but only A gets a column of that name. It is therefore
        // not among the common columns, and the index is no key either. With both indexes out,
        // None is listed with type 0 and an empty key.
        renameFirstKeyColumn(missing->Columns().get(), QStringLiteral("c2"));
        if (s == a.get())
            column(none.get(), QStringLiteral("c2"));
        auto sys = table(s, QStringLiteral("sysinfo"));
        column(sys.get(), QStringLiteral("c1"));
        // Being a system table on one side is enough for the marked name in the expected rows.
        if (s == b.get())
            sys->SetSystemObject(com::WordTrue);
    }
    compareAndInitialise();
    const auto items = newList();
    ASSERT_TRUE(data->LoadItemList(items.get(), nullptr));
    QStringList rows = wizardRows(items.get());
    // Sorted because the test fixes what each row says, not the order in which the tables are
    // listed.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("dbo.Both|2|UX_Both|c1,ts||0|0"),
                        QStringLiteral("dbo.Cons|1|UQ_Cons|c1||0|0"),
                        QStringLiteral("dbo.None|0||c1||0|0"),
                        QStringLiteral("dbo.sysinfo!#|0||c1||0|0"),
                    }));
    const auto both = wizardItem(items.get(), QStringLiteral("Both"));
    ASSERT_TRUE(both);
    // The candidates are counted apart from the chosen key: the unused constraint is still offered
    // for the table.
    EXPECT_EQ(both->IndexKeys()->Count(), 1);
    EXPECT_EQ(both->ConstraintKeys()->Count(), 1);
    EXPECT_TRUE(both->CompareItem());
    // Leaving out a table or a key is a normal outcome and must raise no event. The collected
    // messages are printed if one came.
    EXPECT_TRUE(events->calls().isEmpty()) << events->callTexts().join(u'\n').toStdString();
}

// The 2005 display (and the 2000 one, on the same record) pairs only
// columns whose base types are equal, letter case aside under
// "IgnoreObjectNameCase", and names a system table plainly; the 2008
// display pairs every common column and marks the system table.
TEST_F(DataListTest, Sql2005PairsColumnsOfEqualTypesAndNamesSystemTablesPlainly)
{
    // Three columns for three outcomes: id has the same type on both sides, big is int against
    // bigint, and cased differs only in the letter case of the type name. The only column of
    // OtherTypes differs in type, so the two older displays have nothing to pair and leave the
    // table out.
    for (ISQLSchema *s : {a.get(), b.get()}) {
        const auto t = table(s, QStringLiteral("Types"));
        column(t.get(), QStringLiteral("id"));
        column(t.get(), QStringLiteral("big"), s == a.get() ? QStringLiteral("int") : QStringLiteral("bigint"));
        column(t.get(), QStringLiteral("cased"), s == a.get() ? QStringLiteral("INT") : QStringLiteral("int"));
        const auto other = table(s, QStringLiteral("OtherTypes"));
        column(other.get(), QStringLiteral("v"), s == a.get() ? QStringLiteral("int") : QStringLiteral("bigint"));
        const auto sys = table(s, QStringLiteral("sysinfo"));
        column(sys.get(), QStringLiteral("c1"));
        if (s == b.get())
            sys->SetSystemObject(com::WordTrue);
    }
    // One structure comparison serves all three displays, so any difference between their lists
    // comes from the displays themselves.
    compareAndInitialise();
    const ComPtr<TSQL2005DataCompareDisplay> data2005 = com::makeObject<TSQL2005DataCompareDisplay>();
    data2005->Initialise(events->asEvents(), options.get(), a.get(), b.get(), engine.get(), nullptr);
    const ComPtr<TSQLDataCompareDisplay> data2000 = com::makeObject<TSQLDataCompareDisplay>();
    data2000->Initialise(events->asEvents(), options.get(), a.get(), b.get(), engine.get(), nullptr);

    // Each wizard item: its name and its available columns.
    const auto listed = [&](IDataCompareDisplay *Display) {
        // Each call loads into a new list without previous items. EXPECT_TRUE is used because the
        // lambda returns a value, which a fatal assertion does not allow.
        const auto items = newList();
        EXPECT_TRUE(Display->LoadItemList(items.get(), nullptr));
        QStringList rows;
        for (const auto &item : itemsOf<IDataWizardItem>(items.get())) {
            QStringList columns;
            const com::ComPtr<IColumnList> pairs = item->Columns();
            for (int i = 0, n = pairs->Count(); i < n; ++i)
                columns << datacompare::pairColumnName(entryAs<IColumnListItem>(pairs.get(), i, "pair").get());
            rows << item->Name() + u':' + columns.join(u',');
        }
        // The sort goes by character code, so capitals come before small letters and sysinfo
        // stands after Types in the expected lists.
        rows.sort();
        return rows;
    };
    struct Case
    {
        bool ignoreCase;
        QStringList sql2005;
    };
    // Only cased depends on the option: INT and int pair when case is ignored and do not when it
    // counts. big stays out in both cases.
    const Case cases[] = {
        {false, {"Types:id", "sysinfo:c1"}},
        {true, {"Types:id,cased", "sysinfo:c1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ignoreCase);
        // Set after the displays were initialised, so the test also shows that LoadItemList reads
        // the option on each call.
        setDataOption("IgnoreObjectNameCase", c.ignoreCase);
        EXPECT_EQ(listed(data2005.get()), c.sql2005);
        EXPECT_EQ(listed(data2000.get()), c.sql2005);
        // The expected list is the same in both cases, since the 2008 display pairs columns by
        // name whatever their types are.
        EXPECT_EQ(listed(data.get()), QStringList({"OtherTypes:v", "Types:id,big,cased", "sysinfo!#:c1"}));
    }
    EXPECT_TRUE(events->calls().isEmpty()) << events->callTexts().join(u'\n').toStdString();
}

TEST_F(DataListTest, OwnersDifferingInCaseByTheOption)
{
    struct Case
    {
        bool ignoreCase;
        const char *owner;
    };
    // With case ignored the owner is shown in A's spelling; with case counting both spellings are
    // shown as "(dbo/DBO)".
    for (const Case &c : {Case{true, "dbo"}, Case{false, "(dbo/DBO)"}}) {
        SCOPED_TRACE(c.owner);
        auto ta = table(a.get(), QStringLiteral("T"));
        auto tb = table(b.get(), QStringLiteral("T"));
        column(ta.get(), QStringLiteral("c1"));
        column(tb.get(), QStringLiteral("c1"));
        tb->SetOwner(QStringLiteral("DBO"));
        // The option has to be on while the structures are compared, or dbo.T and DBO.T would not
        // become a pair. It is set to the case's value afterwards, so only the owner's text
        // depends on it.
        setDataOption("IgnoreObjectNameCase", true); // pairs the tables
        compareAndInitialise();
        setDataOption("IgnoreObjectNameCase", c.ignoreCase);
        const auto items = newList();
        ASSERT_TRUE(data->LoadItemList(items.get(), nullptr));
        ASSERT_EQ(items->Count(), 1);
        EXPECT_EQ(itemsOf<IDataWizardItem>(items.get())[0]->Owner(), QLatin1StringView(c.owner));
        // Result and schemas are emptied so that the next case starts with one table on each side,
        // and the count of 1 holds again.
        engine->ClearComparison();
        a->Clear();
        b->Clear();
    }
}

// A previous comparison's choices: key kept, compare columns of an
// excluded type, a user key; a stored key that is gone (index renamed, key
// column no longer there, no key stored) keeps the table chosen without a
// key, so that the comparison stops and names it.
TEST_F(DataListTest, LoadItemListCarriesPreviousChoicesOver)
{
    // All five tables have the same columns and a unique index of their own, so the rows differ
    // only through the previous items. That index would be the key of a table without a previous
    // item.
    for (ISQLSchema *s : {a.get(), b.get()}) {
        for (const QString &name : {QStringLiteral("Kept"), QStringLiteral("Gone"), QStringLiteral("User"),
                                    QStringLiteral("Lost"), QStringLiteral("NoKey")}) {
            auto t = table(s, name);
            column(t.get(), QStringLiteral("c1"));
            column(t.get(), QStringLiteral("v"));
            column(t.get(), QStringLiteral("ts"), QStringLiteral("timestamp"));
            index(t.get(), QStringLiteral("UX_") + name)->SetIsUnique(com::WordTrue);
        }
    }
    // Makes ts an excluded column: it is still listed as available in every row, but it drops out
    // of the compare columns of Kept.
    setDataOption("IgnoreTimestamps", true);
    compareAndInitialise();
    // The list stands in for the result of an earlier data comparison; its items are matched to
    // the tables by their display names.
    const auto previousItems = CoComparisonList::Create();
    previousItems->Initialise(0, events->asEvents());
    // Only receives the position from each Add; the value is not read.
    int index = -1;
    previousItems->Add(previous(QStringLiteral("Kept"), QStringLiteral("UX_Kept"), {QStringLiteral("c1")},
                                {QStringLiteral("v"), QStringLiteral("ts")})
                           .get(),
                       index);
    previousItems->Add(previous(QStringLiteral("Gone"), QStringLiteral("UX_Old"), {QStringLiteral("c1")},
                                {QStringLiteral("v")})
                           .get(),
                       index);
    previousItems->Add(
        previous(QStringLiteral("User"), QString(), {QStringLiteral("v")}, {QStringLiteral("c1")}).get(), index);
    previousItems->Add(
        previous(QStringLiteral("Lost"), QString(), {QStringLiteral("zz")}, {QStringLiteral("c1")}).get(), index);
    previousItems->Add(previous(QStringLiteral("NoKey"), QString(), {}, {QStringLiteral("v")}).get(), index);
    const auto items = newList();
    ASSERT_TRUE(data->LoadItemList(items.get(), previousItems.get()));
    QStringList rows = wizardRows(items.get());
    rows.sort();
    // Kept stored v and ts: ts is dropped and the key column c1 comes first, giving "c1,v". User
    // keeps its key v, followed by c1. Gone, Lost and NoKey stay selected with InsertAll on but
    // have an empty key and no compare columns; their own unique index is not put in place of the
    // lost key.
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("dbo.Gone|0||c1,v,ts||1|1"),
                        QStringLiteral("dbo.Kept|2|UX_Kept|c1,v,ts|c1,v|1|1"),
                        QStringLiteral("dbo.Lost|0||c1,v,ts||1|1"),
                        QStringLiteral("dbo.NoKey|0||c1,v,ts||1|1"),
                        QStringLiteral("dbo.User|0|v|c1,v,ts|v,c1|1|1"),
                    }));
    // Checked on its own because wizardRow does not print the filter.
    EXPECT_EQ(wizardItem(items.get(), QStringLiteral("Kept"))->FilterA(), QStringLiteral("x > 1"));
}

TEST_F(DataListTest, CheckColumnNamesTellsUnusableKeys)
{
    for (ISQLSchema *s : {a.get(), b.get()}) {
        auto t = table(s, QStringLiteral("T"));
        column(t.get(), QStringLiteral("Id"));
        column(t.get(), QStringLiteral("Code"));
    }
    compareAndInitialise();
    const auto available = CoColumnList::Create();
    available->Initialise(events->asEvents());
    // Fills available with the pairs for Id and Code, the columns that every case below is checked
    // against.
    ASSERT_TRUE(data->AvailableColumns(true, compareTables(QStringLiteral("T")).get(), available.get()));
    ASSERT_EQ(available->Count(), 2);
    struct Case
    {
        QStringList keysA, keysB;
        bool ignoreCase;
        bool missing;
    };
    // A key is usable when both lists have the same length, the names agree, and each name is
    // available. Two empty lists pass, having nothing that could be missing. When case is ignored,
    // "id" and "ID" match each other and also the available Id.
    const Case cases[] = {
        {{}, {}, true, false},
        {{"Id"}, {"Id"}, false, false},
        {{"Id", "Code"}, {"Id", "Code"}, false, false},
        {{"Id"}, {"Id", "Code"}, false, true},  // counts differ
        {{"Id"}, {"Code"}, false, true},        // names differ
        {{"id"}, {"ID"}, true, false},          // case ignored
        {{"id"}, {"ID"}, false, true},          // case counts
        {{"Id", "Nope"}, {"Id", "Nope"}, false, true}, // not available
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keysA.join(u',').toStdString() + " / " + c.keysB.join(u',').toStdString());
        const auto listA = CoPropertyList::Create();
        const auto listB = CoPropertyList::Create();
        listA->Initialise(10, events->asEvents());
        listB->Initialise(10, events->asEvents());
        for (const QString &k : c.keysA)
            keyColumn(listA.get(), k);
        for (const QString &k : c.keysB)
            keyColumn(listB.get(), k);
        // Starts with the opposite of the expected answer, so a call that never writes the result
        // fails the test.
        bool missing = !c.missing;
        // The return value tells only that the check ran; it is true for unusable keys too. The
        // answer is in missing.
        EXPECT_TRUE(data->CheckColumnNames(c.ignoreCase, listA.get(), listB.get(), available.get(), missing));
        EXPECT_EQ(missing, c.missing);
    }
}

// UpdateItemList and UpdateSelectedColumns over the items LoadItemList
// made.
TEST_F(DataListTest, UpdateItemListEnsuresKeysAndFillsEmptyChoices)
{
    // Index and NotThere get a unique index and so have a key after loading; the others start
    // without one. In Excluded every column has a type that one of the three options below leaves
    // out.
    for (ISQLSchema *s : {a.get(), b.get()}) {
        for (const QString &name : {QStringLiteral("Index"), QStringLiteral("User"), QStringLiteral("Empty"),
                                    QStringLiteral("Excluded"), QStringLiteral("Unselected"),
                                    QStringLiteral("NotThere")}) {
            auto t = table(s, name);
            column(t.get(), QStringLiteral("c1"), name == QStringLiteral("Excluded") ? QStringLiteral("image")
                                                                                     : QStringLiteral("int"));
            column(t.get(), QStringLiteral("v"), name == QStringLiteral("Excluded") ? QStringLiteral("timestamp")
                                                                                    : QStringLiteral("varchar"));
            column(t.get(), QStringLiteral("g"), QStringLiteral("uniqueidentifier"));
            if (name == QStringLiteral("Index") || name == QStringLiteral("NotThere"))
                index(t.get(), QStringLiteral("UX_") + name)->SetIsUnique(com::WordTrue);
        }
    }
    // With all three options on, g is excluded in every table, and in Excluded the image and
    // timestamp columns are as well.
    setDataOption("IgnoreTimestamps", true);
    setDataOption("IgnoreBlobs", true);
    setDataOption("IgnoreGUIDs", true);
    compareAndInitialise();
    const auto items = newList();
    ASSERT_TRUE(data->LoadItemList(items.get(), nullptr));
    // Plays the user's part in the wizard: selects the table and picks compare columns from its
    // available pairs. The table must be listed and each name must be among its available columns.
    const auto choose = [&](const QString &name, const QStringList &compare) {
        const auto item = wizardItem(items.get(), name);
        item->SetSelected(com::WordTrue);
        for (const QString &c : compare)
            item->CompareColumns()->Add(
                datacompare::findPairByName(item->Columns().get(), c).get());
        return item;
    };
    // Only v is chosen; the update must add the key column c1 behind it, giving "v,c1" in the
    // expected rows.
    choose(QStringLiteral("Index"), {QStringLiteral("v")});
    const auto user = choose(QStringLiteral("User"), {QStringLiteral("v")});
    // Type 0 together with key columns means a user key. KeyColumns takes single columns, not
    // pairs, hence the left column of the pair for c1.
    user->SetKeyType(0);
    int index = -1;
    user->KeyColumns()->Add(datacompare::findPairByName(user->Columns().get(), QStringLiteral("c1"))->LeftColumn().get(),
                            index);
    // Nothing chosen stands for all columns: Empty receives c1 and v, without the excluded g, and
    // InsertAll is switched on. For Excluded no column is left, so its list stays empty while
    // InsertAll is still set.
    choose(QStringLiteral("Empty"), {});
    choose(QStringLiteral("Excluded"), {});
    // The chosen index names a column that is not available.
    const auto notThere = choose(QStringLiteral("NotThere"), {QStringLiteral("g")});
    // Since gone is not an available column, no key column is added and the list stays at "g".
    // This also shows that UpdateItemList does not remove a chosen column because of its type;
    // UpdateSelectedColumns does that further down.
    renameFirstKeyColumn(notThere->SelectedKey().query<IIndex>()->Columns().get(), QStringLiteral("gone"));

    ASSERT_TRUE(data->UpdateItemList(items.get()));
    QStringList rows = wizardRows(items.get());
    rows.sort();
    // Unselected was never chosen and comes out as it was loaded. InsertAll is 1 only for the two
    // tables whose compare columns were empty before the call.
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("dbo.Empty|0||c1,v,g|c1,v|1|1"),
                        QStringLiteral("dbo.Excluded|0||c1,v,g||1|1"),
                        QStringLiteral("dbo.Index|2|UX_Index|c1,v,g|v,c1|0|1"),
                        QStringLiteral("dbo.NotThere|2|UX_NotThere|c1,v,g|g|0|1"),
                        QStringLiteral("dbo.Unselected|0||c1,v,g||0|0"),
                        QStringLiteral("dbo.User|0|c1|c1,v,g|v,c1|0|1"),
                    }));

    // Two adjacent excluded columns both go; the options are read afresh.
    const auto index2 = wizardItem(items.get(), QStringLiteral("Index"));
    // The same pair is added several times to place excluded entries next to each other, at the
    // start and at the end. A removal that steps past the entry following a deleted one would
    // leave a g behind.
    index2->CompareColumns()->Clear();
    for (const QString &c : {QStringLiteral("g"), QStringLiteral("g"), QStringLiteral("v"), QStringLiteral("g")})
        index2->CompareColumns()->Add(datacompare::findPairByName(index2->Columns().get(), c).get());
    // With the option off all four entries stay, and with it on only v is left. The key column c1
    // is not added back here, as that is the work of UpdateItemList.
    setDataOption("IgnoreGUIDs", false);
    ASSERT_TRUE(data->UpdateSelectedColumns(items.get()));
    EXPECT_EQ(pairNames(index2->CompareColumns().get()), QStringLiteral("g,g,v,g"));
    setDataOption("IgnoreGUIDs", true);
    ASSERT_TRUE(data->UpdateSelectedColumns(items.get()));
    EXPECT_EQ(pairNames(index2->CompareColumns().get()), QStringLiteral("v"));
}

TEST_F(DataListTest, DisplaySelectColumnsListsTheAvailableColumns)
{
    for (ISQLSchema *s : {a.get(), b.get()}) {
        auto t = table(s, QStringLiteral("T"));
        column(t.get(), QStringLiteral("c1"));
        column(t.get(), QStringLiteral("n"), QStringLiteral("nvarchar"));
    }
    column(table(a.get(), QStringLiteral("T2")).get(), QStringLiteral("x"));
    compareAndInitialise();
    const auto items = newList();
    ASSERT_TRUE(data->LoadItemList(items.get(), nullptr));
    // The list starts with a foreign row, so the comparison of texts below fails if the call only
    // appends.
    const auto rows = newList();
    rows->Add(CoColumnSelectionItem::Create().get()); // emptied first
    ASSERT_TRUE(data->DisplaySelectColumns(wizardItem(items.get(), QStringLiteral("T")).get(), rows.get()));
    QStringList texts;
    for (const auto &row : itemsOf<IColumnSelectionItem>(rows.get()))
        texts << row->ColName() + u'|' + row->DataType() + u'|' + QString::number(row->Position()) + u'|' +
                     QString::number(row->Enabled()) + u'|' + QString::number(row->Selected()) + u'|' +
                     (row->Column() ? u'1' : u'0');
    // Available columns are all listed, although none has been chosen for comparison yet; hence 0
    // for position, enabled and selected. The final 1 shows that each row carries its column.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("c1|int|0|0|0|1"), QStringLiteral("n|nvarchar|0|0|0|1")}));
    // Not a wizard item: the message with the operation's prefix.
    EXPECT_FALSE(data->DisplaySelectColumns(rows.get(), rows.get()));
    // Makes sure there is an event before last() is used on the list of texts.
    ASSERT_FALSE(events->calls().isEmpty());
    EXPECT_TRUE(events->callTexts().last().contains(QStringLiteral("Error in DisplaySelectColumns: ")))
        << events->callTexts().last().toStdString();
}

} // namespace

} // namespace tamzo::display::testing
