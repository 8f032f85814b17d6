// The data compare wizard without its window: sort keys, the owner
// filter, the select buttons, the key pick list, the filter cell check,
// the Insert All rule, the column selection and the panels' registry
// values.

#include "definitiontestsupport.h"

#include "datacolumnselection.h"
#include "datawizardlogic.h"

#include "registry/registry.h"

#include <stdexcept>

namespace tamzo::datatest {
namespace {

using namespace dialogs::datawizard;
using dialogs::ColumnSelection;

// Fixture for the wizard's logic. Its helpers read an item back through its own interfaces and
// return plain lists, so a test can compare names and their order in one EXPECT_EQ.
class DataWizardLogicTest : public DefinitionTest
{
protected:
    ComPtr<IDataWizardItem> item(const WizardTable &Shape) { return newTableItem(Shape); }

    // Each entry pairs a left and a right column, and only the left name is read here. List order
    // is kept, so the tests also check the order in which columns were written.
    static QStringList compareNames(IDataWizardItem *Item)
    {
        QStringList names;
        const ComPtr<IColumnList> list = Item->CompareColumns();
        for (int i = 0; i < list->Count(); ++i) {
            ComPtr<com::IDispatch> entry;
            list->GetItem(i, entry);
            names << entry.query<IColumnListItem>()->LeftColumn().query<IColumn>()->ColName();
        }
        return names;
    }
    // Key entries are columns themselves, not pairs as in compareNames. The list order is the key
    // order.
    static QStringList keyNames(IDataWizardItem *Item)
    {
        QStringList names;
        const ComPtr<IPropertyList> list = Item->KeyColumns();
        for (int i = 0; i < list->Count(); ++i) {
            ComPtr<com::IDispatch> entry;
            list->GetItem(i, entry);
            names << entry.query<IColumn>()->ColName();
        }
        return names;
    }
    // Gives every column the same type. A test that needs a mixed table overwrites the type
    // afterwards through the pair's second member.
    static QList<QPair<QString, QString>> columns(const QStringList &Names, const QString &Type = "int")
    {
        QList<QPair<QString, QString>> list;
        for (const QString &name : Names)
            list << qMakePair(name, Type);
        return list;
    }
};

TEST_F(DataWizardLogicTest, SortKeysTakeEachValueAsOneItem)
{
    struct Case
    {
        QString a, b;
        int expected;
    };
    // The expected results are exactly -1, 0 or 1. In the first case the shared start "dbo.Orders"
    // ties and the longer text sorts after it, giving 1; the second case swaps the sides and gives
    // -1.
    const Case cases[] = {
        {"dbo.Orders,2", "dbo.Orders", 1},   // a comma does not split the value
        {"dbo.Orders", "dbo.Orders,2", -1},
        {"say \"hi\"", "say \"hi\"", 0},    // quotes inside are doubled
        {"say \"hi\", you", "say \"ho\"", -1},
        {"B", "a", 1},                        // case ignored first
        {"", "a", -1},
    };
    for (const Case &c : cases) {
        // 99 can't be a result, so if the call throws and leaves it unassigned, the comparison
        // below fails as well.
        int result = 99;
        EXPECT_NO_THROW(result = CompareSortTexts(c.a, c.b)) << c.a.toStdString();
        EXPECT_EQ(result, c.expected) << c.a.toStdString() << " / " << c.b.toStdString();
    }
    // Texts differing only in case must not tie. Which comes first is left open, but swapping the
    // arguments must flip the sign, or a sort using this would be inconsistent.
    EXPECT_NE(CompareSortTexts("a", "A"), 0);
    EXPECT_EQ(CompareSortTexts("a", "A"), -CompareSortTexts("A", "a"));
}

// The filter is one text: each ticked owner followed by a comma, or kAllOwners when all are
// ticked. A row shows if its owner text is contained in it, which can let through an owner that
// was not ticked.
TEST_F(DataWizardLogicTest, OwnerFilterByContainment)
{
    const QStringList owners{"dbo", "bo", "sales"};
    struct Case
    {
        QList<bool> ticked;
        QString text, caption;
        QList<bool> visible; // dbo, bo, sales, "(dbo/sales)"
    };
    // With only "dbo" ticked the text is "dbo,", so the unticked "bo" row shows too. The reverse
    // does not hold: "bo,sales," has no "dbo" in it. The combined "(dbo/sales)" row is in no list
    // of owners and shows only under kAllOwners.
    const Case cases[] = {
        {{true, true, true}, kAllOwners, kAllOwners, {true, true, true, true}},
        {{true, false, false}, "dbo,", "dbo", {true, true, false, false}}, // "bo" sits inside "dbo,"
        {{false, true, true}, "bo,sales,", "bo,sales", {false, true, true, false}},
        {{false, false, false}, "", kNoOwners, {false, false, false, false}},
    };
    for (const Case &c : cases) {
        const QString text = OwnerFilterText(owners, c.ticked);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(OwnerFilterCaption(text), c.caption);
        const QStringList rows{"dbo", "bo", "sales", "(dbo/sales)"};
        for (int r = 0; r < rows.size(); ++r)
            EXPECT_EQ(OwnerRowVisible(text, rows[r]), c.visible[r]) << text.toStdString() << " " << rows[r].toStdString();
    }
    EXPECT_TRUE(OwnerRowVisible("dbo", "dbo")); // one owner without its comma
}

TEST_F(DataWizardLogicTest, SelectButtonsLeaveSystemTablesAndTakeKeysForGroups)
{
    const auto keyed = item({.name = "orders", .selected = false});
    const auto system = item({.name = "sysdiagrams!#", .selected = false});
    const auto keyless = item({.name = "notes", .selected = false, .key = {}});
    // These are borrowed pointers. The three ComPtrs above own the items and must outlive the
    // list.
    const QList<IDataWizardItem *> rows{keyed.get(), system.get(), keyless.get()};
    auto ticks = [&] {
        return QList<bool>{bool(keyed->Selected()), bool(system->Selected()), bool(keyless->Selected())};
    };

    // A key is not needed for a plain select, so "notes" is ticked while the system table stays
    // off.
    ApplySelect(SelectAction::Select, rows);
    EXPECT_EQ(ticks(), (QList<bool>{true, false, true}));
    // GroupSelect also unticks: "notes" was ticked by the step before and loses its tick because
    // it has no key.
    ApplySelect(SelectAction::GroupSelect, rows);
    EXPECT_EQ(ticks(), (QList<bool>{true, false, false}));
    ApplySelect(SelectAction::DeSelect, rows);
    EXPECT_EQ(ticks(), (QList<bool>{false, false, false}));

    // A toggle by hand must not tick a system table either.
    ToggleSelected(system.get());
    EXPECT_FALSE(system->Selected());
    // SetSelected writes the flag without the system table rule, so an item can arrive already
    // ticked. The next GroupSelect has to clear it, not merely skip the row.
    system->SetSelected(com::WordTrue); // a stored selection
    ApplySelect(SelectAction::GroupSelect, rows);
    EXPECT_FALSE(system->Selected());
    // A table without a key may still be ticked by hand; only the group action demands a key.
    ToggleSelected(keyless.get());
    EXPECT_TRUE(keyless->Selected());
    // The "!#" at the end of the name is left out of the text shown.
    EXPECT_EQ(TableText(system.get()), "main.sysdiagrams");
    EXPECT_EQ(TableHint(system.get()), "System Table - Compare Disabled: main.sysdiagrams");
    EXPECT_EQ(KeyText(keyless.get()), kNoKeyText);
}

TEST_F(DataWizardLogicTest, KeyPickListPutsAUserKeyOnTopAndChooseColumnsLast)
{
    const auto user = item({.key = {"id", "txt"}, .indexes = {"PK_orders"}, .constraints = {"UQ_orders"}});
    // The user's own key has no name, so it is listed as its columns joined by a comma and a
    // blank.
    EXPECT_EQ(KeyPickList(user.get()), (QStringList{"id, txt", "PK_orders", "UQ_orders", kChooseColumns}));

    // Picking by name also sets the key type: 1 for a constraint, 2 for an index. Once a named key
    // is chosen, the "id, txt" entry drops out and the list goes from four entries to three.
    EXPECT_TRUE(SetSelectedKeyByName(user.get(), "UQ_orders"));
    EXPECT_EQ(user->KeyType(), 1);
    EXPECT_EQ(user->GetValue("SelectedKey"), "UQ_orders");
    EXPECT_EQ(KeyPickList(user.get()), (QStringList{"PK_orders", "UQ_orders", kChooseColumns}));
    EXPECT_TRUE(SetSelectedKeyByName(user.get(), "PK_orders"));
    EXPECT_EQ(user->KeyType(), 2);
    // False means that nothing changed. The current key, an unknown name and an empty name all
    // leave PK_orders in place, as the last check on this item shows.
    EXPECT_FALSE(SetSelectedKeyByName(user.get(), "PK_orders")); // already the key
    EXPECT_FALSE(SetSelectedKeyByName(user.get(), "nothing"));
    EXPECT_FALSE(SetSelectedKeyByName(user.get(), ""));
    EXPECT_EQ(user->GetValue("SelectedKey"), "PK_orders");

    // Having an index is not enough to fill the list: IX_a is not offered, and only the entry for
    // choosing columns is left.
    const auto none = item({.key = {}, .indexes = {"IX_a"}});
    EXPECT_EQ(KeyPickList(none.get()), QStringList{kChooseColumns});
}

TEST_F(DataWizardLogicTest, CheckFilterDropsWhereAndWarnsOfSelect)
{
    const QString whereBalloon =
        "The filter should meet the Where clause syntax rules<br>and does not need the Where statement.";
    const QString selectBalloon = "The filter should meet the Where clause syntax rules.<br>Use the column selection "
                                  "to define the columns to compare/display.";
    struct Case
    {
        QString in, out, balloon;
    };
    // "  WHERE  a = 1 " loses the keyword in whatever case and the blanks around the rest, giving
    // "a = 1". A text that is not stripped comes back untouched, so " where " keeps its blanks. A
    // leading select is only warned about, never removed, and "select" alone gives no warning.
    const Case cases[] = {
        {"where Qty > 5", "Qty > 5", whereBalloon},
        {"  WHERE  a = 1 ", "a = 1", whereBalloon},
        {"where", "where", ""},       // five letters only: kept
        {" where ", " where ", ""},
        {"select * from t", "select * from t", selectBalloon},
        {"select", "select", ""},
        {"Qty > 5", "Qty > 5", ""},
    };
    for (const Case &c : cases) {
        const FilterCheck check = CheckFilter(c.in);
        EXPECT_EQ(check.Text, c.out) << c.in.toStdString();
        EXPECT_EQ(check.Balloon, c.balloon) << c.in.toStdString();
    }
}

TEST_F(DataWizardLogicTest, InsertAllOnlyWhenFewerColumnsAreCompared)
{
    const auto table = item({});
    // With all columns compared the tick is shown whatever the stored flag says: the flag is false
    // here, and the toggle refuses to change it.
    EXPECT_EQ(InsertAllImage(table.get()), kImageTicked);
    EXPECT_FALSE(ToggleInsertAll(table.get()));
    EXPECT_FALSE(table->InsertAll());
    // A stored true while all columns are compared shows as a locked tick instead.
    table->SetInsertAll(com::WordTrue);
    EXPECT_EQ(InsertAllImage(table.get()), kImageLockedTicked);

    // Taking one column out of the comparison makes the choice a real one. From here the image
    // follows the flag and the toggle works.
    table->CompareColumns()->Delete(1);
    table->SetInsertAll(com::WordFalse);
    EXPECT_EQ(InsertAllImage(table.get()), kImageUnticked);
    EXPECT_TRUE(ToggleInsertAll(table.get()));
    EXPECT_TRUE(table->InsertAll());
    EXPECT_EQ(InsertAllImage(table.get()), kImageTicked);
}

TEST_F(DataWizardLogicTest, SearchPatternIsCheckedOnce)
{
    // The unclosed parenthesis makes this an invalid expression. Matches then answers false even
    // for a text containing "ord(", so a bad pattern is not searched for literally.
    const SearchPattern bad("ord(", false);
    EXPECT_FALSE(bad.IsValid());
    EXPECT_FALSE(bad.Matches("dbo ord("));
    EXPECT_TRUE(bad.ErrorMessage().startsWith("Cannot Locate Your Data##"));
    EXPECT_TRUE(bad.ErrorMessage().endsWith(" ord("));
    // The second argument turns case sensitivity on. Without it "^DBO o.d" matches "dbo orders",
    // the dot standing for the "r"; with it "^DBO" fails.
    EXPECT_TRUE(SearchPattern("^DBO o.d", false).Matches("dbo orders"));
    EXPECT_FALSE(SearchPattern("^DBO", true).Matches("dbo orders"));
}

TEST_F(DataWizardLogicTest, ColumnEnabledRules)
{
    struct Case
    {
        bool keyMode;
        QString type;
        // A set flag disables its own group of types and no other: a uniqueidentifier stays
        // enabled with the timestamps and blobs flags set.
        bool timestamps, blobs, guids, enabled;
    };
    const Case cases[] = {
        {true, "text", false, false, false, false},  // never a key column
        {false, "text", false, false, false, true},  // but compared
        {true, "ntext", false, false, false, false},
        {true, "varbinary", false, false, false, true},
        {false, "varbinary", false, true, false, false},
        {false, "image", false, true, false, false},
        {false, "timestamp", true, false, false, false},
        {false, "timestamp", false, false, false, true},
        {false, "uniqueidentifier", false, false, true, false},
        {false, "uniqueidentifier", true, true, false, true},
        {false, "Text", false, true, false, true}, // types match exactly
        {true, "int", true, true, true, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColumnSelection::ColumnEnabled(c.keyMode, c.type, c.timestamps, c.blobs, c.guids), c.enabled)
            << c.type.toStdString() << " key " << c.keyMode;
}

TEST_F(DataWizardLogicTest, KeyPositionsCloseUpWhenTheMiddleColumnIsUnticked)
{
    const auto table = item({.key = {"a", "b", "c"}, .columns = columns({"a", "b", "c", "d"})});
    // The last argument picks the mode: false edits the key, true the compared columns.
    ColumnSelection selection(events->asEvents(), options.get(), display.get(), table.get(), false);
    ASSERT_TRUE(selection.Load());
    ASSERT_EQ(selection.Count(), 4);
    EXPECT_EQ(selection.Selected(), 3);
    EXPECT_EQ(selection.PositionText(2), "3");
    // Toggle takes a column index from 0, while positions are shown from 1. Unticking "b" moves
    // "c" from 3 to 2, leaving no gap.
    selection.Toggle(1);
    EXPECT_EQ(selection.Selected(), 2);
    EXPECT_EQ((QStringList{selection.PositionText(0), selection.PositionText(1), selection.PositionText(2),
                           selection.PositionText(3)}),
              (QStringList{"1", "", "2", ""}));
    selection.Toggle(3); // ticked last: position 3
    selection.Toggle(1);
    EXPECT_EQ(selection.PositionText(1), "4");
    // The key is written in the order of the positions, not of the table: a, c, d, b. Key type 0
    // marks it as the user's own columns.
    selection.Accept();
    EXPECT_EQ(table->KeyType(), 0);
    EXPECT_EQ(keyNames(table.get()), (QStringList{"a", "c", "d", "b"}));
    EXPECT_EQ(selection.Hint(0), "a\nint");
}

TEST_F(DataWizardLogicTest, KeyModeLocksTextColumnsAndAnEmptyKeyIsAMissingKey)
{
    auto shape = WizardTable{.key = {"id"}, .columns = columns({"id", "memo"})};
    shape.columns[1].second = "text";
    const auto table = item(shape);
    ColumnSelection selection(events->asEvents(), options.get(), display.get(), table.get(), false);
    ASSERT_TRUE(selection.Load());
    EXPECT_EQ(selection.Image(1), kImageLockedUnticked);
    // Toggling a locked column does nothing, so only "id" still counts.
    selection.Toggle(1);
    EXPECT_EQ(selection.Selected(), 1);
    // No column is protected in key mode, so the key can be emptied completely.
    selection.SelectNone();
    EXPECT_EQ(selection.Image(0), kImageUnticked);
    selection.Accept();
    EXPECT_EQ(table->GetValue("SelectedKey"), "");
}

TEST_F(DataWizardLogicTest, CompareModeKeepsKeyColumnsAndWritesTableOrder)
{
    const auto table = item({.key = {"b"}, .columns = columns({"a", "b", "c", "d"})});
    ColumnSelection selection(events->asEvents(), options.get(), display.get(), table.get(), true);
    ASSERT_TRUE(selection.Load());
    EXPECT_EQ(selection.Selected(), 4);
    EXPECT_EQ(selection.Image(1), kImageLockedTicked);
    EXPECT_EQ(selection.PositionText(0), "");
    // The key column "b" is locked here and survives SelectNone, which is why one column is left
    // and not zero.
    selection.SelectNone();
    EXPECT_EQ(selection.Selected(), 1);
    EXPECT_EQ(selection.Image(0), kImageUnticked);
    // "d" is ticked before "a", yet Accept writes a, b, d: in this mode the ticking order has no
    // effect.
    selection.Toggle(3);
    selection.Toggle(0);
    selection.Toggle(1); // locked
    selection.Accept();
    EXPECT_EQ(compareNames(table.get()), (QStringList{"a", "b", "d"}));
    EXPECT_EQ(table->GetValue("SelectedComparisonColumnDetails"), "a, b, d");

    display->selects = false;
    ColumnSelection failed(events->asEvents(), options.get(), display.get(), table.get(), true);
    EXPECT_FALSE(failed.Load());
}

TEST_F(DataWizardLogicTest, InformationStatesReadUpToTheFirstMissingValue)
{
    // Without stored values each state starts as true.
    EXPECT_TRUE(GetInfoState().Tables);
    SaveInfoState(1, false); // no options key: nothing written, none made
    platform::Registry reg;
    EXPECT_FALSE(reg.keyExists("\\Software\\SQL Tamzo V4\\Options"));

    ASSERT_TRUE(reg.openKey("\\Software\\SQL Tamzo V4\\Options", true));
    // InfoDCustom is left out on purpose, to make a gap between the two stored values.
    reg.writeBool("InfoDTables", false);
    reg.writeBool("InfoDOptions", false);
    InfoStates states = GetInfoState();
    EXPECT_FALSE(states.Tables);
    EXPECT_TRUE(states.Custom);
    EXPECT_TRUE(states.Options); // read stopped at the missing InfoDCustom

    // Writing the Custom state closes the gap, so the false stored earlier for Options is read at
    // last.
    SaveInfoState(2, false);
    states = GetInfoState();
    EXPECT_FALSE(states.Custom);
    EXPECT_FALSE(states.Options);
}

TEST_F(DataWizardLogicTest, ClearAllEmptiesEveryTable)
{
    offer({{.filterA = "id > 1", .filterB = "id < 9"}, {.name = "lines"}});
    ComPtr<IDisplayList> list = CoDisplayList::Create<IDisplayList>();
    list->Initialise(events->asEvents());
    display->LoadItemList(list.get(), nullptr);
    EXPECT_EQ(SelectedCount(list.get()), 2);
    // Clearing unticks the tables and empties both filters, but leaves InsertAll switched on.
    ClearAllSettings(list.get());
    EXPECT_EQ(SelectedCount(list.get()), 0);
    EXPECT_TRUE(ItemAt(list.get(), 0)->InsertAll());
    EXPECT_EQ(ItemAt(list.get(), 0)->FilterA(), "");
    EXPECT_EQ(ItemAt(list.get(), 0)->FilterB(), "");
    // The list holds two items, so index 2 is just past the end and must raise.
    EXPECT_THROW(ItemAt(list.get(), 2), std::exception);
}

} // namespace
} // namespace tamzo::datatest
