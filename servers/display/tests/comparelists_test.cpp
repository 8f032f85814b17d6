// The side-by-side rows of a compared table (TSQL2008CompareDisplay), over
// pairs from the real engine: a row on each side per pair, an empty row
// for a missing side, the column orders, statistics left out on both
// sides, sort keys, full-text columns with each side's own table, the
// refresh of a key's or constraint's row, a list refusing to be emptied,
// and a column that cannot be read.

#include "listfixture.h"

namespace tamzo::display::testing {
namespace {

// Compares two tables of the same name, one per database. A test fills tableA and tableB, calls
// pair() for their comparison and has the rows written into listA and listB, where entry n on the
// left and entry n on the right belong together. In the statuses the tests expect, 0 is a pair
// without difference, 1 an item found only in B, 2 one found only in A and 3 a pair that differs.
class CompareListTest : public ListTest
{
protected:
    void SetUp() override
    {
        // The base part runs first because the databases, from which the tables are made below,
        // come from it.
        ListTest::SetUp();
        // Starts from cleared table options, so a test that sets none, such as the first half of
        // the column order test, sees the default order.
        clearTableOptions();
        tableA = table(a.get(), QStringLiteral("T"));
        tableB = table(b.get(), QStringLiteral("T"));
        listA = newList();
        listB = newList();
    }

    // Called once the tables are filled. It uses EXPECT because a googletest ASSERT returns
    // without a value and so cannot stand in a function with a result.
    ComPtr<ITableCompare> pair()
    {
        const ComPtr<ITableCompare> found = compareTables(QStringLiteral("T"));
        EXPECT_TRUE(found);
        return found;
    }

    // Item is the row interface the entries are read through. The numbers become text so that a
    // whole list can be compared, and printed on failure, in one go.
    template <class Item>
    QStringList statuses(IDisplayList *List)
    {
        QStringList out;
        for (const auto &item : itemsOf<Item>(List))
            out << QString::number(item->Status());
        return out;
    }

    ComPtr<ISQLTable> tableA, tableB;
    ComPtr<IDisplayList> listA, listB;
};

// The pair "id" is equal and has status 0 on both sides; "note" exists only in B, so both of its
// rows have status 1, the empty one included.
TEST_F(CompareListTest, AColumnOnlyInBLeavesAnEmptyRowOnTheLeft)
{
    column(tableA.get(), QStringLiteral("id"));
    column(tableB.get(), QStringLiteral("id"));
    const auto extra = column(tableB.get(), QStringLiteral("note"), QStringLiteral("nvarchar"));
    // Size -1 is what the expected text shows as "nvarchar (max)".
    extra->SetSize(QStringLiteral("-1"));
    extra->SetNullable(com::WordTrue);
    ASSERT_TRUE(compare->DisplayColumns(pair().get(), listA.get(), listB.get()));
    EXPECT_EQ(rowsOf(listA.get(), columnRow), QStringList({"id|int||||0|1", "|||||0|0"}));
    EXPECT_EQ(rowsOf(listB.get(), columnRow), QStringList({"id|int||||0|1", "note|nvarchar (max)||||1|2"}));
    EXPECT_EQ(statuses<IColumnItem>(listA.get()), QStringList({"0", "1"}));
    EXPECT_EQ(statuses<IColumnItem>(listB.get()), QStringList({"0", "1"}));
    const auto left = itemsOf<IColumnItem>(listA.get());
    const auto right = itemsOf<IColumnItem>(listB.get());
    // The empty row carries no object, while the right one must hold the very column that was
    // added. Identity is tested with sameObject, since the two pointers may be of different
    // interfaces.
    EXPECT_FALSE(left[1]->Item());
    EXPECT_TRUE(com::sameObject(right[1]->Item().get(), extra.get()));
    EXPECT_TRUE(events->calls().isEmpty());
}

// The tables hold the columns in different orders: b, a on the left and a, c, b on the right. By
// position the pairs follow the left table, and c, which it lacks, comes last; by name they are a,
// b, c.
TEST_F(CompareListTest, ColumnsComeByPositionOrByNameAsTheTableOptionSays)
{
    for (const char *name : {"b", "a"})
        column(tableA.get(), QLatin1StringView(name));
    for (const char *name : {"a", "c", "b"})
        column(tableB.get(), QLatin1StringView(name));
    const ComPtr<ITableCompare> tables = pair();
    const auto names = [](IDisplayList *List) {
        QStringList out;
        for (const auto &item : itemsOf<IColumnItem>(List))
            out << item->ColName();
        return out;
    };
    ASSERT_TRUE(compare->DisplayColumns(tables.get(), listA.get(), listB.get()));
    EXPECT_EQ(names(listA.get()), QStringList({"b", "a", ""}));
    EXPECT_EQ(names(listB.get()), QStringList({"b", "a", "c"}));
    for (int order : {1, 2}) {
        setSortColsBy(order);
        // The lists still hold the rows of the call before. Three names on each side, not six,
        // show that the operation empties its lists first.
        ASSERT_TRUE(compare->DisplayColumns(tables.get(), listA.get(), listB.get()));
        EXPECT_EQ(names(listA.get()), QStringList({"a", "b", ""})) << order;
        EXPECT_EQ(names(listB.get()), QStringList({"a", "b", "c"})) << order;
    }
}

// Covers one index of each outcome: PK_T differs in its fill factor, IX_T is only in A, SP_T only
// in B, and the statistic ST_T is the same on both sides.
TEST_F(CompareListTest, IndexRowsCarryTheirSortKeyOnBothSidesAndStatisticsCanBeLeftOut)
{
    index(tableA.get(), QStringLiteral("PK_T"), itPrimary);
    index(tableB.get(), QStringLiteral("PK_T"), itPrimary)->SetFillFactor(90);
    index(tableA.get(), QStringLiteral("IX_T"));
    index(tableB.get(), QStringLiteral("SP_T"), itSpatial);
    index(tableA.get(), QStringLiteral("ST_T"))->SetStatistic(com::WordTrue);
    index(tableB.get(), QStringLiteral("ST_T"))->SetStatistic(com::WordTrue);
    const ComPtr<ITableCompare> tables = pair();
    // Shows a row as sort key, name and details, for example "APK_T=PK_T/".
    const auto keys = [](IDisplayList *List) {
        QStringList out;
        for (const auto &item : itemsOf<IIndexItem>(List))
            out << item->Pos() + u'=' + item->IndexName() + u'/' + item->OtherDetails();
        return out;
    };
    ASSERT_TRUE(compare->DisplayIndexes(tables.get(), listA.get(), listB.get()));
    // The key is a letter and the index name: A for the primary key, D for the ordinary index and
    // the statistic, Z for the spatial one. The rows themselves are not in key order. A missing
    // side keeps the key but no name, as in "ZSP_T=/", so both lists still line up when sorted by
    // it.
    EXPECT_EQ(keys(listA.get()),
              QStringList({"DIX_T=IX_T/", "APK_T=PK_T/", "ZSP_T=/", "DST_T=ST_T/Statistic Index"}));
    EXPECT_EQ(keys(listB.get()), QStringList({"DIX_T=/", "APK_T=PK_T/With Fill Factor: 90",
                                              "ZSP_T=SP_T/Spatial Index Using Geography Grid",
                                              "DST_T=ST_T/Statistic Index"}));
    // In row order: IX_T only in A (2), PK_T different (3), SP_T only in B (1), ST_T equal (0).
    EXPECT_EQ(statuses<IIndexItem>(listA.get()), QStringList({"2", "3", "1", "0"}));

    // Left out on both sides once statistics are ignored.
    setOption("IgnoreStatistics", true);
    // The pair was compared before the option was set and is used again, so it is the display that
    // leaves the statistic out: four rows become three on both sides.
    ASSERT_TRUE(compare->DisplayIndexes(tables.get(), listA.get(), listB.get()));
    EXPECT_EQ(listA->Count(), 3);
    EXPECT_EQ(listB->Count(), 3);
}

TEST_F(CompareListTest, ConstraintAndKeyRowsCarryTheFixStatusAndTheirRowsFollowAForcedCheck)
{
    const auto r = table(a.get(), QStringLiteral("R"));
    table(b.get(), QStringLiteral("R"));
    // Both sides get an equal check constraint, but the key points to R in A and to R2 in B. That
    // makes the keys a differing pair, while each starts as not trusted.
    for (ISQLTable *t : {tableA.get(), tableB.get()}) {
        constraint(t, QStringLiteral("CK_T"), ctCheck, QStringLiteral("([c1]>(0))"))->SetNotTrusted(com::WordTrue);
        foreignKey(t, QStringLiteral("FK_T"), t == tableA.get() ? r.get() : table(b.get(), QStringLiteral("R2")).get())
            ->SetNotTrusted(com::WordTrue);
    }
    const ComPtr<ITableCompare> tables = pair();
    // Separate lists for the constraints, because the key rows in listA and listB are needed at
    // the same time.
    const auto constraintsA = newList(), constraintsB = newList();
    ASSERT_TRUE(compare->DisplayConstraints(tables.get(), constraintsA.get(), constraintsB.get()));
    ASSERT_TRUE(compare->DisplayForeignKeys(tables.get(), listA.get(), listB.get()));
    EXPECT_EQ(rowsOf(constraintsA.get(), constraintRow), QStringList{"ECK_T|CK_T|([c1]>(0))|Not Trusted"});
    EXPECT_EQ(rowsOf(listA.get(), foreignKeyRow), QStringList{"FK_T|FK_T|[c1]|R|[id]|Not trusted"});
    EXPECT_EQ(rowsOf(listB.get(), foreignKeyRow), QStringList{"FK_T|FK_T|[c1]|R2|[id]|Not trusted"});
    const auto keyA = itemsOf<IForeignKeyItem>(listA.get())[0];
    const auto checkA = itemsOf<IConstraintItem>(constraintsA.get())[0];
    // The fix status on the row has to be the one the comparison holds, so it is read from the
    // pair itself and not written down as a number.
    ComPtr<com::IDispatch> keyPair;
    tables->ForeignKeyCompares()->GetItem(0, keyPair);
    EXPECT_EQ(keyA->FixStatus(), keyPair.query<IBaseCompare>()->FixStatus());
    EXPECT_EQ(keyA->Status(), int(osModified));

    // The user forces the checks of side A: the rows follow on refresh,
    // their status and sort key untouched.
    ASSERT_TRUE(tables->SetForeignKeyCheck(true, QStringLiteral("FK_T"), -1));
    // The last argument picks the forced state: -1 for the key above shows up as "Force trusted",
    // -2 here as "Force not trusted".
    ASSERT_TRUE(tables->SetConstraintCheck(true, QStringLiteral("CK_T"), -2));
    // A value no comparison in these tests gives. If the refresh set the status again, the 7 would
    // be lost and the check below would fail.
    keyA->SetStatus(7);
    EXPECT_TRUE(compare->RefreshForeignKey(keyA.get()));
    // The operation can be called under two spellings, and both have to succeed.
    EXPECT_TRUE(compare->RefreshConstriant(checkA.get()));
    EXPECT_TRUE(compare->RefreshConstraint(checkA.get()));
    EXPECT_EQ(foreignKeyRow(keyA.get()), "FK_T|FK_T|[c1]|R|[id]|Force trusted");
    EXPECT_EQ(constraintRow(checkA.get()), "ECK_T|CK_T|([c1]>(0))|Force not trusted");
    EXPECT_EQ(keyA->Status(), 7);
    EXPECT_TRUE(events->calls().isEmpty());

    // A row of a missing side: a key's texts are emptied, a constraint's
    // left as they are.
    keyA->SetItem(nullptr);
    checkA->SetItem(nullptr);
    EXPECT_TRUE(compare->RefreshForeignKey(keyA.get()));
    EXPECT_TRUE(compare->RefreshConstriant(checkA.get()));
    // The sort key stays in front while the five texts behind it are emptied.
    EXPECT_EQ(foreignKeyRow(keyA.get()), "FK_T|||||");
    EXPECT_EQ(constraintRow(checkA.get()), "ECK_T|CK_T|([c1]>(0))|Force not trusted");

    // No row at all, and a row whose key cannot be read.
    EXPECT_FALSE(compare->RefreshForeignKey(nullptr));
    EXPECT_FALSE(compare->RefreshConstriant(nullptr));
    // Wraps a real key and fails on the one property named in failing, so the refresh breaks off
    // while it is reading.
    const ComPtr<ForeignKeyStandIn> unreadable = com::makeObject<ForeignKeyStandIn>(
        foreignKey(r.get(), QStringLiteral("FK_R"), r.get()).get());
    unreadable->failing = QStringLiteral("KeyName");
    keyA->SetItem(unreadable.get());
    EXPECT_FALSE(compare->RefreshForeignKey(keyA.get()));
    // The log was empty before the rows lost their items, so these three reports come from the
    // three failed calls alone; refreshing a row without an item added none. The unreadable key is
    // reported once, by the loader.
    EXPECT_EQ(events->callTexts(),
              QStringList({"ErrorDetails(Error in RefreshForeignKey: Item not assigned, 0)",
                           "ErrorDetails(Error in RefreshConstriant: Item not assigned, 0)",
                           "ErrorDetails(Error in LoadForeignKeyDetails: cannot read KeyName, 0)"}));
}

TEST_F(CompareListTest, FullTextColumnsShowTheIndexOfTheirOwnSide)
{
    // Catalog, unique index and active flag are made different for each side, so a row that took
    // its values from the other table's index would show it.
    const auto setIndex = [](ITable *T, const QString &Catalog, bool Active) {
        const auto index = T->FullTextIndex();
        index->SetCatalog(Catalog);
        index->SetUniqueIndex(QStringLiteral("PK_") + Catalog);
        index->SetActive(Active ? com::WordTrue : com::WordFalse);
    };
    setIndex(tableA.get(), QStringLiteral("CatA"), true);
    setIndex(tableB.get(), QStringLiteral("CatB"), false);
    fullTextColumn(tableA.get(), QStringLiteral("Body"), 1033);
    fullTextColumn(tableB.get(), QStringLiteral("Body"), 1031);
    fullTextColumn(tableB.get(), QStringLiteral("Title"), 0);
    ASSERT_TRUE(compare->DisplayFullTextColumns(pair().get(), listA.get(), listB.get()));
    // Table A has an index with catalog CatA, yet its row for Title is empty: a missing column
    // brings no index values along.
    EXPECT_EQ(rowsOf(listA.get(), fullTextRow), QStringList({"Body|1033||CatA|PK_CatA|1", "|0||||0"}));
    EXPECT_EQ(rowsOf(listB.get(), fullTextRow), QStringList({"Body|1031||CatB|PK_CatB|0", "Title|0||CatB|PK_CatB|0"}));
    // Body is in both tables with different numbers, 1033 and 1031, and so has status 3; Title is
    // only in B and has status 1.
    EXPECT_EQ(statuses<IFullTextColumnItem>(listB.get()), QStringList({"3", "1"}));
    EXPECT_TRUE(events->calls().isEmpty());
}

// The property exists on both sides with different values; the permission exists only in B and so
// faces an empty row.
TEST_F(CompareListTest, PropertiesAndPermissionsSideBySide)
{
    property(tableA.get(), QStringLiteral("MS_Description"), QStringLiteral("left"));
    property(tableB.get(), QStringLiteral("MS_Description"), QStringLiteral("right"));
    permission(tableB.get(), QStringLiteral("u1"), 193, QStringLiteral("SELECT"));
    const ComPtr<ITableCompare> tables = pair();
    ASSERT_TRUE(compare->DisplayProperties(tables.get(), listA.get(), listB.get()));
    EXPECT_EQ(rowsOf(listA.get(), propertyRow), QStringList{"c1|COLUMN|MS_Description|left"});
    EXPECT_EQ(rowsOf(listB.get(), propertyRow), QStringList{"c1|COLUMN|MS_Description|right"});
    EXPECT_EQ(statuses<IPropertyItem>(listA.get()), QStringList{"3"});
    // Uses the same lists again, so the property rows have to be gone before the permission row
    // arrives.
    ASSERT_TRUE(compare->DisplayPermissions(tables.get(), listA.get(), listB.get()));
    EXPECT_EQ(rowsOf(listA.get(), permissionRow), QStringList{"|||"});
    EXPECT_EQ(rowsOf(listB.get(), permissionRow), QStringList{"SELECT|205|u1|"});
    EXPECT_TRUE(events->calls().isEmpty());
}

// A refusal on either side must stop the operation before it adds a row to the other list, and
// without a report.
TEST_F(CompareListTest, AListRefusingToBeEmptiedStopsTheOperationSilently)
{
    column(tableA.get(), QStringLiteral("id"));
    const ComPtr<ITableCompare> tables = pair();
    const ComPtr<RefusingList> refusing = com::makeObject<RefusingList>();
    using Operation = bool (TSQL2008CompareDisplay::*)(ITableCompare *, IDisplayList *, IDisplayList *);
    // The seven operations share one signature, so each can be run through a member pointer, with
    // the refusing list first on the right and then on the left.
    for (Operation operation :
         {&TSQL2008CompareDisplay::DisplayColumns, &TSQL2008CompareDisplay::DisplayIndexes,
          &TSQL2008CompareDisplay::DisplayConstraints, &TSQL2008CompareDisplay::DisplayForeignKeys,
          &TSQL2008CompareDisplay::DisplayProperties, &TSQL2008CompareDisplay::DisplayPermissions,
          &TSQL2008CompareDisplay::DisplayFullTextColumns}) {
        EXPECT_FALSE((compare.get()->*operation)(tables.get(), listA.get(), refusing.get()));
        EXPECT_FALSE((compare.get()->*operation)(tables.get(), refusing.get(), listB.get()));
    }
    // RefusingList counts the attempts to add to it, so an operation that ignored the refusal
    // would be noticed.
    EXPECT_EQ(refusing->added, 0);
    EXPECT_EQ(listA->Count(), 0);
    EXPECT_EQ(listB->Count(), 0);
    EXPECT_TRUE(events->calls().isEmpty());

    // The same for the lists of one database.
    using OneList = bool (TSQL2008Display::*)(ITable *, IDisplayList *);
    for (OneList operation : {&TSQL2008Display::DisplayColumns, &TSQL2008Display::DisplayIndexes,
                              &TSQL2008Display::DisplayConstraints, &TSQL2008Display::DisplayForeignKeys,
                              &TSQL2008Display::DisplayProperties, &TSQL2008Display::DisplayPermissions,
                              &TSQL2008Display::DisplayFullTextColumns})
        EXPECT_FALSE((display.get()->*operation)(tableA.get(), refusing.get()));
    EXPECT_FALSE(display->DisplaySchema(a.get(), refusing.get(), false));
    // There is no diagram either, yet nothing is reported, as the refused list already ends the
    // call.
    EXPECT_FALSE(display->DisplayDiagramProperties(nullptr, refusing.get()));
    EXPECT_EQ(refusing->added, 0);
    EXPECT_TRUE(events->calls().isEmpty());
}

// The second of three columns fails in A. The failure must be reported once, by the loader, with
// no second report from DisplayColumns.
TEST_F(CompareListTest, AColumnThatCannotBeReadEndsTheListsWithTheLoadersReportOnly)
{
    column(tableA.get(), QStringLiteral("a"));
    const ComPtr<ColumnStandIn> unreadable =
        com::makeObject<ColumnStandIn>(column(tableA.get(), QStringLiteral("b")).get());
    unreadable->failing = QStringLiteral("DataType");
    // Takes the real column b, at index 1, out of the table and appends the failing one in its
    // place. Column c is added only afterwards, so the order stays a, b, c.
    tableA->Columns()->Delete(1);
    add(tableA->Columns().get(), unreadable.get());
    column(tableA.get(), QStringLiteral("c"));
    for (const char *name : {"a", "b", "c"})
        column(tableB.get(), QLatin1StringView(name));
    const ComPtr<ITableCompare> tables = pair();
    // Drops whatever was logged while the pair was built, so the log checked below belongs to
    // DisplayColumns.
    events->clearLog();

    EXPECT_FALSE(compare->DisplayColumns(tables.get(), listA.get(), listB.get()));
    EXPECT_EQ(events->callTexts(), QStringList{"ErrorDetails(Error in LoadColumnDetails: cannot read DataType, 0)"});
    // The row of a was written before the failure and stays. Neither list has a row for b or c, so
    // both sides end at the same length.
    EXPECT_EQ(rowsOf(listA.get(), columnRow), QStringList{"a|int||||0|1"});
    EXPECT_EQ(rowsOf(listB.get(), columnRow), QStringList{"a|int||||0|1"});
}

// A missing comparison is not an error: the operation succeeds and leaves both lists empty.
TEST_F(CompareListTest, ATablePairWithoutAFullTextComparisonHasNoRows)
{
    // Set before pair() is called, because it is the comparison that leaves the full-text part
    // out, as the ASSERT below confirms.
    setOption("IgnoreFullTextIndexes", true);
    fullTextColumn(tableA.get(), QStringLiteral("Body"), 0);
    const ComPtr<ITableCompare> tables = pair();
    ASSERT_FALSE(tables->FullTextIndexCompare());
    // Any object will do as an entry: it proves that the list is emptied even when there are no
    // rows to write.
    listA->Add(tableA.get());
    EXPECT_TRUE(compare->DisplayFullTextColumns(tables.get(), listA.get(), listB.get()));
    EXPECT_EQ(listA->Count(), 0);
    EXPECT_EQ(listB->Count(), 0);
}

TEST_F(CompareListTest, WithoutOptionsTheOperationsReport)
{
    column(tableA.get(), QStringLiteral("a"));
    const ComPtr<ITableCompare> tables = pair();
    // Takes the options away after the pair exists but keeps the events, since the reports checked
    // below have to arrive somewhere.
    compare->Initialise(events->asEvents(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(compare->DisplayColumns(tables.get(), listA.get(), listB.get()));
    // Both the pair and the options are missing here. The report names the table comparison, so
    // that is checked before the options.
    EXPECT_FALSE(compare->DisplayIndexes(nullptr, listA.get(), listB.get()));
    EXPECT_EQ(events->callTexts(),
              QStringList({"ErrorDetails(Error in DisplayColumns: Options not assigned, 0)",
                           "ErrorDetails(Error in DisplayIndexes: Table comparison not assigned, 0)"}));
}

} // namespace
} // namespace tamzo::display::testing
