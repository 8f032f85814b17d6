// The data comparison item's definition: its stored properties and their
// initial values, the setters with side effects, the quoting per database
// type, the copy operations and their links into the select list, Copy,
// and the class as the plug-in serves it.

#include "itemtestsupport.h"

#include "datacompareitem.h"
#include "server.h"

#include "tamzoconstants.h"

#include "com/classes.h"
#include "com/errors.h"
#include "com/server.h"

#include <QDir>
#include <QFileInfo>

#include <type_traits>

namespace tamzo::rowcompare::testing {

TEST_F(ItemTest, EveryStoredPropertyReadsBackAndInitialiseResetsIt)
{
    const ComPtr<IBaseObject> table = left;
    // Put a value into every property; each reads back as put (a byte keeps
    // its low 8 bits).
    const auto put = [&] {
#define PUT_Flag(Name) item->Set##Name(com::WordTrue);
#define PUT_Int(Name) item->Set##Name(7);
#define PUT_Byte(Name) item->Set##Name(258);
#define PUT_Text(Name) item->Set##Name(QStringLiteral(#Name));
#define PUT_Table(Name) item->Set##Name(table.get());
#define PUT(Name, Type, ...) PUT_##Type(Name)
        TAMZO_DATACOMPAREITEM_PROPERTIES(PUT)
#undef PUT
    };
#define PUT_VALUE_Flag(Name) com::WordBool(com::WordTrue)
#define PUT_VALUE_Int(Name) 7
#define PUT_VALUE_Byte(Name) 2
#define PUT_VALUE_Text(Name) QStringLiteral(#Name)
#define PUT_VALUE_Table(Name) table
#define CHECK_PUT(Name, Type, ...) EXPECT_EQ(item->Name(), PUT_VALUE_##Type(Name)) << #Name;
    put();
    TAMZO_DATACOMPAREITEM_PROPERTIES(CHECK_PUT)
#undef CHECK_PUT

    const ComPtr<IColumnList> oldKeys = item->KeyCols();
    ASSERT_TRUE(item->DeselectAllUpdates(3));
    item->Initialise(events->asEvents());

    // Each property is back at its initial value; those marked Kept hold
    // what was put.
#define CHECK_INITIAL(Name, Type, Initial, ...) checkInitial(#Name, item->Name(), PUT_VALUE_##Type(Name), Initial);
    const auto checkInitial = [](const char *name, const auto &value, const auto &put, const auto &initial) {
        if constexpr (std::is_same_v<std::decay_t<decltype(initial)>, KeptValue>) {
            EXPECT_EQ(value, put) << name << " is kept";
        } else {
            EXPECT_EQ(value, std::decay_t<decltype(value)>(initial)) << name;
        }
    };
    TAMZO_DATACOMPAREITEM_PROPERTIES(CHECK_INITIAL)
#undef CHECK_INITIAL

    // The notable ones, independently of the table.
    EXPECT_EQ(item->NewDiffCount(), 7);
    EXPECT_EQ(item->IntErrorMsg(), QStringLiteral("IntErrorMsg"));
    EXPECT_EQ(item->ModifiedCount(), 0);
    EXPECT_EQ(item->Direction(), int(mvSame));
    EXPECT_EQ(item->DatabaseType(), 0);
    EXPECT_EQ(item->LeftItem(), nullptr);
    EXPECT_EQ(item->DisplayName(), QString());
    EXPECT_EQ(item->NoTimeout(), com::WordFalse);
    item->SetNoTimeout(com::WordTrue);
    EXPECT_EQ(item->NoTimeout(), com::WordFalse);

    // Three new, different, empty lists; every row selected again.
    const ComPtr<IColumnList> lists[] = {item->KeyCols(), item->SelectCols(), item->CompareCols()};
    for (const auto &list : lists) {
        ASSERT_TRUE(list);
        EXPECT_EQ(list->Count(), 0);
    }
    EXPECT_FALSE(com::sameObject(lists[0].get(), lists[1].get()));
    EXPECT_FALSE(com::sameObject(lists[1].get(), lists[2].get()));
    EXPECT_FALSE(com::sameObject(lists[0].get(), oldKeys.get()));
    for (int type : {0, 1, 2}) {
        com::WordBool update = com::WordFalse;
        ASSERT_TRUE(item->GetUpdateStatus(type, 1, update));
        EXPECT_EQ(update, com::WordTrue) << type;
    }
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(ItemTest, CountSettersFeedTheNewCountsWhichRefuseNegatives)
{
    const struct
    {
        void (IDataCompareItem::*setCount)(int);
        int (IDataCompareItem::*newCount)();
        void (IDataCompareItem::*setNewCount)(int);
    } rows[] = {
        {&IDataCompareItem::SetModifiedCount, &IDataCompareItem::NewDiffCount, &IDataCompareItem::SetNewDiffCount},
        {&IDataCompareItem::SetMissingCount, &IDataCompareItem::NewMissCount, &IDataCompareItem::SetNewMissCount},
        {&IDataCompareItem::SetAddedCount, &IDataCompareItem::NewAddCount, &IDataCompareItem::SetNewAddCount},
    };
    IDataCompareItem *i = item.get();
    for (const auto &row : rows) {
        (i->*row.setCount)(7);
        EXPECT_EQ((i->*row.newCount)(), 7);
        (i->*row.setNewCount)(-1);
        EXPECT_EQ((i->*row.newCount)(), 7);
        (i->*row.setNewCount)(0);
        EXPECT_EQ((i->*row.newCount)(), 0);
        (i->*row.setCount)(-3); // the count itself takes any value and passes it on
        EXPECT_EQ((i->*row.newCount)(), -3);
    }
    EXPECT_EQ(item->ModifiedCount(), -3);
}

// DatabaseType sets the quoting of names and the table hint; a type
// outside the table changes only the number.
TEST_F(ItemTest, DatabaseTypeSetsTheQuotingOfGeneratedStatements)
{
    const ComPtr<ITable> odd = newTable(QStringLiteral("o\"w"), QStringLiteral("a]b"));
    const ComPtr<ITable> other = newTable(QStringLiteral("x"), QStringLiteral("y\"]"));
    defineItem(item.get());
    item->SetLeftItem(odd.get());
    item->SetRightItem(other.get());

    const QString select = "SELECT [Id], [Line], CAST([Amount] AS varchar(30)) as [tamzo_Amount], [Note]\r\n";
    const QString order = "\r\nORDER BY [Id], [Line]";
    const struct
    {
        int type;
        QString fromA;
        QString fromB;
    } rows[] = {
        {0, "FROM [o\"w].[a]]b] WITH (NOLOCK)", "FROM [x].[y\"]]] WITH (NOLOCK)"},
        {1, "FROM \"o\"\"w\".\"a]b\"", "FROM \"x\".\"y\"\"]\""},
        {5, "FROM \"o\"\"w\".\"a]b\"", "FROM \"x\".\"y\"\"]\""},
        {2, "FROM o\"w.a]b", "FROM x.y\"]"},
        {0, "FROM [o\"w].[a]]b] WITH (NOLOCK)", "FROM [x].[y\"]]] WITH (NOLOCK)"},
    };
    for (const auto &row : rows) {
        item->SetDatabaseType(row.type);
        EXPECT_EQ(item->DatabaseType(), row.type);
        QString a;
        QString b;
        ASSERT_TRUE(item->CreateSelectQuery(loaderA.get(), loaderB.get(), a, b));
        EXPECT_EQ(a, select + row.fromA + order) << row.type;
        EXPECT_EQ(b, select + row.fromB + order) << row.type;
    }

    // Oracle reads a CLOB through an alias of the table.
    item->SetDatabaseType(1);
    const ComPtr<IColumn> clob = newColumn(QStringLiteral("c.getCLOBVal()"), QStringLiteral("nvarchar"), "50");
    const ComPtr<IColumnListItem> pair = CoColumnListItem::Create();
    pair->Initialise();
    pair->SetLeftColumn(clob.get());
    pair->SetRightColumn(clob.get());
    item->SelectCols()->Add(pair.get());
    QString a;
    QString b;
    ASSERT_TRUE(item->CreateSelectQuery(loaderA.get(), loaderB.get(), a, b));
    EXPECT_TRUE(a.contains("[c.getCLOBVal()]\r\nFROM \"o\"\"w\".\"a]b\" x \r\nORDER BY")) << a.toStdString();
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_TRUE(source->statements().isEmpty()); // building the statements runs none
}

// The key and compare entries point into the select list by FieldIndex.
TEST_F(ItemTest, CopyOperationsPointIntoTheSelectList)
{
    ASSERT_TRUE(item->CopySelectColumns(pairs({"Note", "Id", "Amount", "Line"}).get()));
    EXPECT_EQ(describe(item->SelectCols().get()), (QStringList{"Note@0", "Id@1", "Amount@2", "Line@3"}));

    // By IColumn: a column that is not selected is skipped.
    const ComPtr<IPropertyList> columns = CoPropertyList::Create();
    columns->Initialise(ptColumn, events->asEvents());
    int index = 0;
    for (const char *name : {"Line", "Extra", "Id"})
        columns->Add(columnOf(left.get(), name).get(), index);
    ASSERT_TRUE(item->CopyKeyColumns(columns.get()));
    EXPECT_EQ(describe(item->KeyCols().get()), (QStringList{"Line@3", "Id@1"}));
    EXPECT_EQ(item->DisplayKeyCols(), QStringLiteral("[Line], [Id]"));
    // Each key pair holds the columns of the select pair it points to.
    for (int i = 0; i < item->KeyCols()->Count(); ++i) {
        ComPtr<com::IDispatch> entry;
        item->KeyCols()->GetItem(i, entry);
        const ComPtr<IColumnListItem> key = entry.query<IColumnListItem>();
        item->SelectCols()->GetItem(key->FieldIndex(), entry);
        const ComPtr<IColumnListItem> selected = entry.query<IColumnListItem>();
        EXPECT_TRUE(com::sameObject(key->LeftColumn().get(), selected->LeftColumn().get()));
        EXPECT_TRUE(com::sameObject(key->RightColumn().get(), selected->RightColumn().get()));
    }

    // Compared: a key column and an unselected column are left out; the
    // pairs keep the source entry's columns.
    const ComPtr<IColumnList> compared = pairs({"Id", "Amount", "Extra", "Note"});
    ASSERT_TRUE(item->CopyCompareColumns(compared.get()));
    EXPECT_EQ(describe(item->CompareCols().get()), (QStringList{"Amount@2", "Note@0"}));
    ComPtr<com::IDispatch> entry;
    compared->GetItem(1, entry);
    const ComPtr<IColumnListItem> given = entry.query<IColumnListItem>();
    item->CompareCols()->GetItem(0, entry);
    const ComPtr<IColumnListItem> copy = entry.query<IColumnListItem>();
    EXPECT_FALSE(com::sameObject(copy.get(), given.get()));
    EXPECT_TRUE(com::sameObject(copy->RightColumn().get(), given->RightColumn().get()));

    // By the key columns of an index, on another item.
    const ComPtr<IDataCompareItem> other = newItem();
    ASSERT_TRUE(other->CopySelectColumns(pairs({"Amount", "Line", "Id"}).get()));
    ASSERT_TRUE(other->CopyConstraintColumns(keyColumnsOf(left.get()).get()));
    EXPECT_EQ(describe(other->KeyCols().get()), (QStringList{"Id@2", "Line@1"}));
    EXPECT_TRUE(reports().isEmpty());

    // Appended, not replaced; an empty source succeeds at once.
    ASSERT_TRUE(other->CopySelectColumns(pairs({"Note"}).get()));
    EXPECT_EQ(describe(other->SelectCols().get()), (QStringList{"Amount@0", "Line@1", "Id@2", "Note@0"}));
    const ComPtr<IPropertyList> none = CoPropertyList::Create();
    none->Initialise(ptColumn, events->asEvents());
    EXPECT_TRUE(other->CopyKeyColumns(none.get()));
    EXPECT_EQ(other->KeyCols()->Count(), 2);
    EXPECT_TRUE(reports().isEmpty());
}

// A key column whose name holds "]" is bracketed with the "]" doubled, so
// the text matches an index's KeyColumnText and the bracket cannot close
// early.
TEST_F(ItemTest, DisplayKeyColsDoublesClosingBrackets)
{
    const ComPtr<IColumn> odd = newColumn(QStringLiteral("a]b"), QStringLiteral("int"), "4");
    const ComPtr<IColumnListItem> pair = CoColumnListItem::Create();
    pair->Initialise();
    pair->SetLeftColumn(odd.get());
    pair->SetRightColumn(odd.get());
    const ComPtr<IColumnList> select = pairs({"Id"});
    select->Add(pair.get());
    ASSERT_TRUE(item->CopySelectColumns(select.get()));
    const ComPtr<IPropertyList> keys = CoPropertyList::Create();
    keys->Initialise(ptColumn, events->asEvents());
    int index = 0;
    keys->Add(odd.get(), index);
    keys->Add(columnOf(left.get(), "Id").get(), index);
    ASSERT_TRUE(item->CopyKeyColumns(keys.get()));
    EXPECT_EQ(item->DisplayKeyCols(), QStringLiteral("[a]]b], [Id]"));
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(ItemTest, CopyOperationFailures)
{
    // A null list or an item without lists: false, unreported.
    EXPECT_FALSE(item->CopySelectColumns(nullptr));
    const ComPtr<IDataCompareItem> raw = CoDataCompareItem::Create();
    EXPECT_FALSE(raw->CopySelectColumns(pairs({"Id"}).get()));
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_THROW(raw->DisplayKeyCols(), com::ComError);

    ASSERT_TRUE(item->CopySelectColumns(pairs({"Id", "Line"}).get()));
    // Key columns of an index handed to the IColumn form, and the reverse.
    EXPECT_FALSE(item->CopyKeyColumns(keyColumnsOf(left.get()).get()));
    const ComPtr<IPropertyList> columns = CoPropertyList::Create();
    columns->Initialise(ptColumn, events->asEvents());
    int index = 0;
    columns->Add(columnOf(left.get(), "Id").get(), index);
    EXPECT_FALSE(item->CopyConstraintColumns(columns.get()));
    EXPECT_FALSE(item->CopyCompareColumns(nullptr));
    EXPECT_EQ(reports(), (QStringList{"0|Error in TDataCompareItem.CopyKeyColumns: Interface not supported",
                                      "0|Error in TDataCompareItem.CopyConstraintColumns: Interface not supported",
                                      "0|Error in TDataCompareItem.CopyCompareColumns: Column list not assigned"}));
    EXPECT_EQ(item->KeyCols()->Count(), 0);
}

// Copy takes the tables, index name, column lists and the definition's
// flags, filters and names; the outcome of a comparison stays the item's.
TEST_F(ItemTest, CopyTakesTheDefinitionOnly)
{
    const ComPtr<IDataCompareItem> from = newItem();
    defineItem(from.get());
    {
        ComPtr<com::IDispatch> entry;
        from->KeyCols()->GetItem(1, entry);
        entry.query<IColumnListItem>()->SetFieldType(20);
        entry.query<IColumnListItem>()->SetModified(com::WordTrue);
    }
    from->SetAllColumnsSelected(com::WordTrue);
    from->SetInsertAll(com::WordTrue);
    from->SetFilterA("Id > 1");
    from->SetFilterB("Id > 2");
    from->SetDisableForeignKeys(com::WordTrue);
    from->SetDisableTriggers(com::WordTrue);
    from->SetDisableIndexesAndConstraints(com::WordTrue);
    from->SetDisplayNameA("A");
    from->SetDisplayNameB("B");
    // The outcome of a run, not to be taken.
    from->SetModifiedCount(4);
    from->SetRecordCountA(10);
    from->SetFilename("/tmp/orders.dat");
    from->SetModifiedUpdateable(com::WordTrue);
    from->SetUpdateAdded(com::WordTrue);
    from->SetMissingSelected(com::WordTrue);
    from->SetAddedErrors(3);
    from->SetDirection(mvRight);
    from->SetDatabaseType(1);
    from->SetIntErrorMsg("failed");
    ASSERT_TRUE(from->DeselectAllUpdates(3));

    // This item holds three key columns and counts of its own.
    ASSERT_TRUE(item->CopySelectColumns(pairs({"Id", "Line", "Note"}).get()));
    const ComPtr<IPropertyList> three = CoPropertyList::Create();
    three->Initialise(ptColumn, events->asEvents());
    int index = 0;
    for (const char *name : {"Id", "Line", "Note"})
        three->Add(columnOf(left.get(), name).get(), index);
    ASSERT_TRUE(item->CopyKeyColumns(three.get()));
    item->SetModifiedCount(9);
    const ComPtr<IColumnList> ownKeys = item->KeyCols();

    ASSERT_TRUE(item->Copy(from.get()));
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_EQ(item->KeyCols(), ownKeys); // the item's own list, refilled
    EXPECT_EQ(describe(item->KeyCols().get()), (QStringList{"Id@0", "Line@1"}));
    EXPECT_EQ(describe(item->SelectCols().get()), (QStringList{"Id@0", "Line@1", "Amount@2", "Note@3"}));
    EXPECT_EQ(describe(item->CompareCols().get()), (QStringList{"Amount@2", "Note@3"}));
    {
        ComPtr<com::IDispatch> entry;
        item->KeyCols()->GetItem(1, entry);
        EXPECT_EQ(entry.query<IColumnListItem>()->FieldType(), 20);
        EXPECT_EQ(entry.query<IColumnListItem>()->Modified(), com::WordTrue);
    }
    EXPECT_EQ(item->LeftItem(), ComPtr<IBaseObject>(left));
    EXPECT_EQ(item->RightItem(), ComPtr<IBaseObject>(right));
    EXPECT_EQ(item->IndexName(), QStringLiteral("PK_Orders"));
    EXPECT_EQ(item->AllColumnsSelected(), com::WordTrue);
    EXPECT_EQ(item->InsertAll(), com::WordTrue);
    EXPECT_EQ(item->FilterA(), QStringLiteral("Id > 1"));
    EXPECT_EQ(item->FilterB(), QStringLiteral("Id > 2"));
    EXPECT_EQ(item->DisableForeignKeys(), com::WordTrue);
    EXPECT_EQ(item->DisableTriggers(), com::WordTrue);
    EXPECT_EQ(item->DisableIndexesAndConstraints(), com::WordTrue);
    EXPECT_EQ(item->DisplayName(), QStringLiteral("dbo.Orders"));
    EXPECT_EQ(item->DisplayNameA(), QStringLiteral("A"));
    EXPECT_EQ(item->DisplayNameB(), QStringLiteral("B"));

    EXPECT_EQ(item->ModifiedCount(), 9);
    EXPECT_EQ(item->NewDiffCount(), 9);
    EXPECT_EQ(item->RecordCountA(), 0);
    EXPECT_EQ(item->Filename(), QString());
    EXPECT_EQ(item->ModifiedUpdateable(), com::WordFalse);
    EXPECT_EQ(item->UpdateAdded(), com::WordFalse);
    EXPECT_EQ(item->MissingSelected(), com::WordFalse);
    EXPECT_EQ(item->AddedErrors(), 0);
    EXPECT_EQ(item->Direction(), int(mvSame));
    EXPECT_EQ(item->DatabaseType(), 0);
    EXPECT_EQ(item->IntErrorMsg(), QString());
    com::WordBool update = com::WordFalse;
    ASSERT_TRUE(item->GetUpdateStatus(0, 1, update));
    EXPECT_EQ(update, com::WordTrue);

    // An item copied onto itself keeps its lists; nothing to copy is a failure.
    ASSERT_TRUE(item->Copy(item.get()));
    EXPECT_EQ(item->KeyCols()->Count(), 2);
    EXPECT_FALSE(item->Copy(nullptr));
    EXPECT_EQ(reports(), QStringList{"0|Error in TDataCompareItem.Copy: No data comparison item to copy"});
}

TEST_F(ItemTest, CopyOfTheSelectListKeepsEmptyEntries)
{
    const ComPtr<IDataCompareItem> from = newItem();
    ASSERT_TRUE(from->CopySelectColumns(pairs({"Id"}).get()));
    from->SelectCols()->Add(nullptr);
    ASSERT_TRUE(item->Copy(from.get()));
    EXPECT_EQ(describe(item->SelectCols().get()), (QStringList{"Id@0", "-@0"}));

    // An entry of the key list that is empty cannot be copied.
    from->KeyCols()->Add(nullptr);
    EXPECT_FALSE(item->Copy(from.get()));
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports()[0].startsWith("0|Error in TDataCompareItem.CopyColumns: ")) << reports()[0].toStdString();

    // A source that was never initialised has no lists to copy.
    events->clearLog();
    const ComPtr<IDataCompareItem> raw = CoDataCompareItem::Create();
    EXPECT_FALSE(item->Copy(raw.get()));
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports()[0].startsWith("0|Error in TDataCompareItem.CopyColumns: "));
}

// The built plug-in, registered in a registry store of the test's own,
// serves the item (its column lists come from the shared lists registered
// in process).
using RowComparisonPlugin = ItemTest;

TEST_F(RowComparisonPlugin, ServesTheItem)
{
    const QString path =
        QFileInfo(QDir(com::pluginFolder()).filePath(QStringLiteral("RowComparison.so"))).absoluteFilePath();
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    com::revokeClassesInProcess(rowCompareClasses());
    ASSERT_EQ(com::registerServer(path), com::S_Ok);
    EXPECT_EQ(com::registeredServer(catalogue::CLASS_DataCompareItem), path);
    {
        const ComPtr<IDataCompareItem> made = CoDataCompareItem::Create();
        made->Initialise(nullptr);
        made->SetDirection(258);
        EXPECT_EQ(made->Direction(), 2);
        EXPECT_EQ(made->KeyCols()->Count(), 0);
    }
    EXPECT_EQ(com::unregisterServer(path), com::S_Ok);
    com::registerClassesInProcess(rowCompareClasses());
}

} // namespace tamzo::rowcompare::testing
