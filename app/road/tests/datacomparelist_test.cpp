// The data comparison list of a project in the wizard's and the refresh
// build: tables and their structure comparison items looked up, the key
// resolved (unique index, unique constraint, or a list of columns), the
// compared and read columns, and the clean-up of the stored name lists.

#include "datacomparetestsupport.h"

#include "datacomparelist.h"
#include "sql2008/sql2008display.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include "catalogue/catalogue.h"

namespace tamzo::roadtest {
namespace {

using com::ComPtr;

// The order matters: table() numbers columns in it, and the expected lists for "all columns" below
// follow it. No test here names text columns, so even txt is an int.
const QStringList OrderColumns{QStringLiteral("id"), QStringLiteral("code"), QStringLiteral("txt"),
                               QStringLiteral("qty")};

// Tests add tables, indexes and constraints first, then call compareStructure(), then pair() and
// build(). The structure comparison reads the schemas as they stand at that moment, so a table
// added later would have no comparison item.
class DataCompareListTest : public DataCompareRoadTest
{
protected:
    // main.orders on both sides, loaders over the schemas.
    std::pair<ComPtr<ITable>, ComPtr<ITable>> orders()
    {
        // The loaders come before compareStructure(), which hands road->LoadA and road->LoadB to
        // the data comparison object. They have no database behind them, because the list is built
        // from the schemas alone.
        bareLoaders();
        return both(QStringLiteral("main"), QStringLiteral("orders"), OrderColumns);
    }
    bool build(DataListMode Mode, bool IgnoreCase = false)
    {
        // The build works on data itself and writes the name lists back in quoted form, so a test
        // can read the stored Key, Columns and SelectedColumns from the pair afterwards.
        return road->BuildDataCompareList(Mode, data, IgnoreCase);
    }
};

TEST(DataCompareListText, UnquotedListsAreSplitOutsideBracketsAndWrittenBackQuoted)
{
    struct Row
    {
        const char *text, *stored;
        QStringList names;
    };
    // Within brackets a comma belongs to the name and "]]" stands for one "]", so "[x]]y],[[z]"
    // gives x]y and [z. On writing, a quote inside a name is doubled.
    const Row rows[] = {
        {"", "", {}},
        {"txt", "\"txt\"", {"txt"}},
        {"[Order ID], [Total]", "\"Order ID\",\"Total\"", {"Order ID", "Total"}},
        {"[a,b],c", "\"a,b\",\"c\"", {"a,b", "c"}},
        {"[x]]y],[[z]", "\"x]y\",\"[z\"", {"x]y", "[z"}},
        {"say \"hi\"", "\"say \"\"hi\"\"\"", {"say \"hi\""}},
        // A text stored by an earlier run is kept as it is.
        {"\"Order ID\",\"Total\"", "\"Order ID\",\"Total\"", {"Order ID", "Total"}},
    };
    for (const Row &row : rows) {
        const QString stored = quotedNameList(QString::fromUtf8(row.text));
        EXPECT_EQ(stored, QString::fromUtf8(row.stored)) << row.text;
        EXPECT_EQ(CommaTextToList(stored), row.names) << row.text;
        // Quoting a stored text again must change nothing, since a project's lists pass through
        // here in each build; otherwise the quotes would pile up.
        EXPECT_EQ(quotedNameList(stored), stored) << row.text;
    }
}

TEST_F(DataCompareListTest, TheKeyIsAUniqueIndexAUniqueConstraintOrTheColumnsTheTextNames)
{
    struct Row
    {
        const char *key;
        // columnsText() prints a place only when it is not 0, and places count from 0.
        // "qty,code@1" therefore means qty at place 0 and code at place 1.
        const char *indexName, *keyColumns, *storedKey;
    };
    const Row rows[] = {
        // The index's columns in index order; the key text stays as written.
        {"ux_code", "ux_code", "qty,code@1", "ux_code"},
        {"[ux_code]", "ux_code", "qty,code@1", "[ux_code]"},
        {"uq_txt", "uq_txt", "txt", "uq_txt"},
        // A non-unique index and a check constraint are no keys: the name
        // is read as a column list.
        {"ix_txt", "", "", "\"ix_txt\""},
        {"ck_id", "", "", "\"ck_id\""},
        // A unique constraint whose columns differ between the sides.
        {"uq_diff", "", "", "\"uq_diff\""},
        {"qty, id", "", "qty,id@1", "\"qty\",\"id\""},
        // A list lacking one of its columns is no key: matching rows on
        // the others could pair them wrongly.
        {"qty,nope,id", "", "", "\"qty\",\"nope\",\"id\""},
        {"", "", "", ""},
    };
    const auto [a, b] = orders();
    // Both sides get the same four objects, so a name refused as a key below is refused for its
    // kind and not because one side lacks it.
    for (ITable *t : {a.get(), b.get()}) {
        // The index lists qty before code, the reverse of the table's order, so "qty,code@1" can
        // come only from the index.
        index(t, QStringLiteral("ux_code"), true, {QStringLiteral("qty"), QStringLiteral("code")});
        index(t, QStringLiteral("ix_txt"), false, {QStringLiteral("txt")});
        constraint(t, QStringLiteral("uq_txt"), ctUnique, {QStringLiteral("txt")});
        constraint(t, QStringLiteral("ck_id"), ctCheck, {QStringLiteral("id")});
    }
    // The name exists on both sides, but over code on A and qty on B. There is no common set of
    // key columns, so the name falls through to the column list, where it matches nothing.
    constraint(a.get(), QStringLiteral("uq_diff"), ctUnique, {QStringLiteral("code")});
    constraint(b.get(), QStringLiteral("uq_diff"), ctUnique, {QStringLiteral("qty")});
    compareStructure();

    for (const DataListMode mode : {DataListMode::Wizard, DataListMode::Refresh}) {
        for (const Row &row : rows) {
            // The build rewrites the pair's key, so each row starts with a new pair; the
            // comparison list is emptied too, so that the size check counts this row's item alone.
            data.Selected.clear();
            road->DataCompare->ComparisonList()->Clear();
            pair(QStringLiteral("main.orders")).Key = QString::fromUtf8(row.key);
            ASSERT_TRUE(build(mode)) << row.key;
            const QStringList items = builtItems();
            // An item is built even when no key is found: "qty,nope,id" and the empty key still
            // give one item, with an empty key column field.
            ASSERT_EQ(items.size(), 1) << row.key;
            // The fields are display name, index name, key columns, compared and read columns.
            // Splitting at the bar works because no name in this test holds one.
            const QStringList parts = items[0].split(u'|');
            EXPECT_EQ(parts[1], QString::fromUtf8(row.indexName)) << row.key;
            EXPECT_EQ(parts[2], QString::fromUtf8(row.keyColumns)) << row.key << " mode " << int(mode);
            // A text found as an index or constraint keeps its spelling, brackets included, while
            // one read as a column list is stored quoted: "qty, id" becomes "\"qty\",\"id\"".
            EXPECT_EQ(data.Selected[0]->Key, QString::fromUtf8(row.storedKey)) << row.key;
        }
    }
    // The wizard's and the refresh build drop an incomplete key without a message; the unattended
    // build, tested next, reports it.
    EXPECT_EQ(reports(), QStringList());
}

// The unattended build stops at a stored key of several columns that
// lacks one, naming the table and the column, instead of comparing rows on
// the columns left; a whole key's columns, or a single name that is no
// column (a renamed key), build as before.
TEST_F(DataCompareListTest, TheUnattendedBuildStopsAtAKeyLackingOneOfItsColumns)
{
    orders();
    compareStructure();
    struct Row
    {
        const char *key;
        bool built;
    };
    // The missing column is tried in the middle and at the front, so a build that stopped looking
    // after the first match would fail the first row. The last row is a single unknown name, which
    // does not stop the build.
    const Row rows[] = {{"qty,nope,id", false}, {"nope,qty", false}, {"qty,id", true}, {"PK_orders_renamed", true}};
    for (const Row &row : rows) {
        data.Selected.clear();
        road->DataCompare->ComparisonList()->Clear();
        pair(QStringLiteral("main.orders")).Key = QString::fromUtf8(row.key);
        EXPECT_EQ(build(DataListMode::Unattended), row.built) << row.key;
    }
    const QString missing = QStringLiteral("0|") + keyColumnMissingText(QStringLiteral("main"), QStringLiteral("orders"),
                                                                        QStringLiteral("nope"));
    // Reports add up over the loop. Two of the four rows fail and both lack nope, so the same
    // message is expected twice, with nothing from the two rows that build.
    EXPECT_EQ(reports(), QStringList(2, missing));
}

TEST_F(DataCompareListTest, ThePairsSettingsGoToTheItemAndItsDisplayNameNamesBothOwnersWhenTheyDiffer)
{
    bareLoaders();
    // The two orders tables differ only in owner, so they have no counterpart under the same owner
    // and name on the other side.
    table(0, QStringLiteral("sales"), QStringLiteral("orders"), OrderColumns);
    table(1, QStringLiteral("dbo"), QStringLiteral("orders"), OrderColumns);
    both(QStringLiteral("main"), QStringLiteral("lines"), OrderColumns);
    compareStructure();
    // The engine pairs tables by owner and name: the first pair has no
    // comparison item of its own; only main.lines is built.
    pair(QStringLiteral("sales.orders"), QStringLiteral("dbo.orders"));
    // The reference stays valid while pairs are added, because data.Selected holds pointers to the
    // entries and not the entries themselves.
    TSelectedData &lines = pair(QStringLiteral("main.lines"));
    lines.Direction = QStringLiteral("A");
    lines.FilterA = QStringLiteral("id > 1");
    lines.FilterB = QStringLiteral("id > 2");
    // Two of the four flags are set and two left off, so a flag copied to the wrong property of
    // the item shows up in the checks below.
    lines.UpdateMissing = lines.DisableTriggers = true;
    ASSERT_TRUE(build(DataListMode::Refresh));
    const ComPtr<IComparisonList> list = road->DataCompare->ComparisonList();
    ASSERT_EQ(list->Count(), 1);
    ComPtr<com::IDispatch> entry;
    list->GetItem(0, entry);
    const auto item = entry.query<IDataCompareItem>();
    EXPECT_EQ(item->DisplayName(), QStringLiteral("main.lines"));
    // The direction is a letter in the project and a number on the item: "A" becomes 1.
    EXPECT_EQ(item->Direction(), 1);
    EXPECT_EQ(item->FilterA(), QStringLiteral("id > 1"));
    EXPECT_EQ(item->FilterB(), QStringLiteral("id > 2"));
    EXPECT_TRUE(item->UpdateMissing());
    EXPECT_FALSE(item->UpdateModified());
    EXPECT_TRUE(item->DisableTriggers());
    EXPECT_FALSE(item->DisableForeignKeys());
}

TEST_F(DataCompareListTest, APairWithoutBothTablesOrWithoutASharedComparisonItemAddsNothing)
{
    bareLoaders();
    both(QStringLiteral("main"), QStringLiteral("orders"), OrderColumns);
    // Each of these tables exists on one side, so the structure comparison has no item that holds
    // both of them.
    table(0, QStringLiteral("main"), QStringLiteral("onlya"), OrderColumns);
    table(1, QStringLiteral("main"), QStringLiteral("onlyb"), OrderColumns);
    compareStructure();
    pair(QStringLiteral("main.onlya"));                            // no such table on side B
    pair(QStringLiteral("main.onlya"), QStringLiteral("main.onlyb")); // deleted and added items only
    pair(QStringLiteral("main.nowhere"));
    for (const DataListMode mode : {DataListMode::Wizard, DataListMode::Refresh}) {
        // A pair that cannot be resolved is skipped and does not fail the build, hence the true
        // result together with an empty list and no reports.
        ASSERT_TRUE(build(mode));
        EXPECT_EQ(builtItems(), QStringList());
    }
    EXPECT_EQ(reports(), QStringList());
}

TEST_F(DataCompareListTest, NamesFollowTheCaseOptionInTheRefreshBuildAndMatchExactlyInTheWizards)
{
    orders();
    compareStructure();
    // The pair is made once for all rows. The first build stores its lists quoted, and the later
    // rows start from that form.
    TSelectedData &entry = pair(QStringLiteral("MAIN.Orders"));
    entry.Key = QStringLiteral("ID");
    entry.Columns = QStringLiteral("TXT");
    entry.SelectedColumns = QStringLiteral("Qty,txt");
    struct Row
    {
        DataListMode mode;
        bool ignoreCase;
        QStringList items;
    };
    // With case ignored the item carries the catalogue's spelling: MAIN.Orders gives main.orders
    // and "Qty,txt" gives qty,txt. The last row sets the option too, yet the wizard's build finds
    // no table.
    const Row rows[] = {
        {DataListMode::Refresh, true, {"main.orders||id|txt|qty,txt"}},
        {DataListMode::Unattended, true, {"main.orders||id|txt|qty,txt"}},
        {DataListMode::Refresh, false, {}},
        {DataListMode::Wizard, true, {}},
    };
    for (const Row &row : rows) {
        road->DataCompare->ComparisonList()->Clear();
        ASSERT_TRUE(build(row.mode, row.ignoreCase));
        EXPECT_EQ(builtItems(), row.items) << int(row.mode) << row.ignoreCase;
    }
}

TEST_F(DataCompareListTest, TwoTablesDifferingOnlyInCaseGiveTheRefreshBuildTheLaterOne)
{
    bareLoaders();
    table(0, QStringLiteral("main"), QStringLiteral("Orders"), OrderColumns);
    // Added after Orders on the same side, so a lookup that ignores case meets two candidates, and
    // the later one has to win.
    const ComPtr<ITable> later = table(0, QStringLiteral("main"), QStringLiteral("orders"), OrderColumns);
    table(1, QStringLiteral("main"), QStringLiteral("orders"), OrderColumns);
    compareStructure();
    pair(QStringLiteral("main.orders"));
    ASSERT_TRUE(build(DataListMode::Refresh, true));
    const ComPtr<IComparisonList> list = road->DataCompare->ComparisonList();
    ASSERT_EQ(list->Count(), 1);
    ComPtr<com::IDispatch> entry;
    list->GetItem(0, entry);
    // Both pointers are taken through IBaseObject, so equal addresses mean the same table object.
    // Comparing names without case could not tell the two tables apart.
    EXPECT_EQ(entry.query<IDataCompareItem>()->LeftItem().get(), later.query<IBaseObject>().get());
}

TEST_F(DataCompareListTest, TheColumnRulesOfEachBuild)
{
    orders();
    compareStructure();
    struct Row
    {
        bool all, insertAll;
        const char *columns, *selected;
        const char *wizard, *refresh; // "compared|read"
    };
    // The key column id is left out when the compared columns are "all", but kept when the text
    // names it, as in "txt,id". For "all" read columns the wizard's build omits id and the refresh
    // build includes it. Only the wizard's build numbers named columns: "qty,txt@1" against
    // "qty,txt".
    const Row rows[] = {
        {true, false, "", "", "code,txt,qty|code,txt,qty", "code,txt,qty|id,code,txt,qty"},
        {false, true, "qty, txt", "", "qty,txt@1|code,txt,qty", "qty,txt|id,code,txt,qty"},
        {false, false, "txt,id", "qty,code", "txt,id@1|qty,code@1", "txt,id|qty,code"},
        {false, false, "", "", "|", "|"},
    };
    for (const Row &row : rows) {
        for (const DataListMode mode : {DataListMode::Wizard, DataListMode::Refresh}) {
            data.Selected.clear();
            road->DataCompare->ComparisonList()->Clear();
            TSelectedData &entry = pair(QStringLiteral("main.orders"));
            // Makes id the key, which is why it is missing from the compared columns in the first
            // row.
            entry.Key = QStringLiteral("id");
            entry.AllColumnsSelected = row.all;
            entry.InsertAll = row.insertAll;
            entry.Columns = QString::fromUtf8(row.columns);
            entry.SelectedColumns = QString::fromUtf8(row.selected);
            ASSERT_TRUE(build(mode));
            const QStringList items = builtItems();
            ASSERT_EQ(items.size(), 1);
            // section() from field 3 onwards keeps the last two fields with the bar between them,
            // which is the "compared|read" form of the rows.
            EXPECT_EQ(items[0].section(u'|', 3), QString::fromUtf8(mode == DataListMode::Wizard ? row.wizard : row.refresh))
                << row.columns << " mode " << int(mode);
        }
    }
}

TEST_F(DataCompareListTest, NamesWithBracketsCommasAndQuotesAreFoundAndStoredSoASecondRunReadsThemUnchanged)
{
    bareLoaders();
    const QStringList columns{QStringLiteral("id"), QStringLiteral("Order ID"), QStringLiteral("a,b"),
                              QStringLiteral("x]y"), QStringLiteral("say \"hi\"")};
    both(QStringLiteral("main"), QStringLiteral("odd"), columns);
    compareStructure();
    TSelectedData &entry = pair(QStringLiteral("main.odd"));
    entry.Key = QStringLiteral("[id],[Order ID]");
    entry.Columns = QStringLiteral("[a,b], [x]]y]");
    entry.SelectedColumns = QStringLiteral("[Order ID],say \"hi\"");
    // builtItems() joins bare names with commas, so "a,b,x]y" here is two columns, a,b and x]y.
    // The stored texts checked below are what keeps them apart.
    const QString expected = QStringLiteral("main.odd||id,Order ID@1|a,b,x]y|Order ID,say \"hi\"");
    ASSERT_TRUE(build(DataListMode::Refresh));
    EXPECT_EQ(builtItems(), QStringList{expected});
    EXPECT_EQ(entry.Key, QStringLiteral("\"id\",\"Order ID\""));
    EXPECT_EQ(entry.Columns, QStringLiteral("\"a,b\",\"x]y\""));
    EXPECT_EQ(entry.SelectedColumns, QStringLiteral("\"Order ID\",\"say \"\"hi\"\"\""));

    // A copy, not a reference: the second build writes into the same entry, and comparing that
    // entry with itself would prove nothing.
    const TSelectedData stored = entry;
    road->DataCompare->ComparisonList()->Clear();
    ASSERT_TRUE(build(DataListMode::Refresh));
    EXPECT_EQ(builtItems(), QStringList{expected});
    EXPECT_EQ(entry.Key, stored.Key);
    EXPECT_EQ(entry.Columns, stored.Columns);
    EXPECT_EQ(entry.SelectedColumns, stored.SelectedColumns);
}

// A data display whose key check fails (it has reported the failure).
class FailingKeyCheck final : public display::TSQL2008DataCompareDisplay
{
public:
    // Raises no report itself, so an empty reports() in the test shows that the build adds no
    // message of its own.
    bool CheckColumnNames(bool, IPropertyList *, IPropertyList *, IColumnList *, bool &) override { return false; }
};

TEST_F(DataCompareListTest, AFailedKeyCheckEndsTheWizardBuildSilentlyAndOnlyTheKeySearchInTheRefreshBuild)
{
    const auto [a, b] = orders();
    // The index is on both sides, so the key search finds a match and gets as far as the column
    // check that fails.
    index(a.get(), QStringLiteral("ux_id"), true, {QStringLiteral("id")});
    index(b.get(), QStringLiteral("ux_id"), true, {QStringLiteral("id")});
    compareStructure();
    const auto failing = com::makeObject<FailingKeyCheck>();
    // Follows compareStructure(), which creates the two comparison objects passed here and would
    // also replace the display set below.
    failing->Initialise(events->asEvents(), options.get(), schemaA.get(), schemaB.get(), road->SchemaCompare.get(),
                        road->DataCompare.get());
    road->DataCompareDisplay = failing;
    pair(QStringLiteral("main.orders")).Key = QStringLiteral("ux_id");
    EXPECT_FALSE(build(DataListMode::Wizard));
    EXPECT_EQ(builtItems(), QStringList());
    EXPECT_EQ(reports(), QStringList());
    // The refresh build reads the name as a column list instead.
    ASSERT_TRUE(build(DataListMode::Refresh));
    // ux_id is no column either, so the index name and the key columns both stay empty, and the
    // item is still added.
    EXPECT_EQ(builtItems(), QStringList{QStringLiteral("main.orders||||")});
}

TEST_F(DataCompareListTest, AComparisonItemThatCannotBeMadeEndsTheWizardBuildWithItsMessage)
{
    orders();
    compareStructure();
    pair(QStringLiteral("main.orders"));
    // Without its class object the item cannot be created. The pair itself is sound, so the build
    // gets as far as that step.
    com::revokeClassObject(catalogue::CLASS_DataCompareItem);
    EXPECT_FALSE(build(DataListMode::Wizard));
    EXPECT_EQ(reports(),
              QStringList{QStringLiteral(
                  "-15|Unexpected missing object##The Item Compare object is unexpectedly empty and is required for "
                  "the data compare. Please restart SQL Tamzo and if the problem persists you may need to reinstall "
                  "SQL Tamzo.")});
    // The refresh build leaves the failure to its caller.
    EXPECT_THROW(build(DataListMode::Refresh), com::ComError);
}

} // namespace
} // namespace tamzo::roadtest
