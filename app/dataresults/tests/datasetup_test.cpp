// The data comparison's table setup stored in the project document: one
// entry per compared table from the display list, the key, the quoted
// column names, the flags and the direction; a display that cannot fill
// its list leaves the old entries.

#include "datasetup.h"

#include "irowcompare.h"
#include "options.h"
#include "server.h"
#include "sql2008display.h"

#include "ioptions.h"
#include "tamzoconstants.h"
#include "texthelpers.h"
#include "displaycore/displaycoreserver.h"
#include "project/projectrecords.h"
#include "project/xmlcomponent.h"
#include "schemamodel/ischemamodel.h"
#include "schemamodel/schemamodelserver.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"

#include "catalogue/catalogue.h"
#include "com/server.h"

#include <gtest/gtest.h>

namespace tamzo::dataresults {
namespace {

using com::ComPtr;
using tamzo::testing::RecordingEvents;

// Builds an in-process comparison of tables, stores its setup through StoreDataSetup into a
// project document and reads the result back with GetRowComparison. The fixture creates one event
// sink, one options object, one comparison and one display for each test, and the display is
// initialised with the comparison whose items it lists. Tests fill the comparison through addTable
// and addColumns before storing. One test checks the stored record and its entries field by field;
// the other cuts the display off from the comparison and checks that the document is unchanged.
class DataSetup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The function-local static makes the registration run once per process, even when the
        // suite is set up again, as under gtest's repeat option.
        static const bool registered = [] {
            registerSharedClassesInProcess();
            registerSchemaModelClassesInProcess();
            display::registerDisplayCoreClassesInProcess();
            com::registerClassesInProcess(rowcompare::rowCompareClasses());
            com::registerClassesInProcess(options::optionsClasses());
            return true;
        }();
        (void)registered;
    }

    // The order matters: the sink goes into every later Initialise, the options into the
    // comparison, and both of these plus the comparison into the display.
    void SetUp() override
    {
        events = RecordingEvents::create();
        options = CoOptions::Create();
        options->Initialise(events->asEvents());
        dataCompare = CoDataCompare::Create<IDataCompare>();
        dataCompare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
        display = com::makeObject<display::TSQL2008DataCompareDisplay>();
        display->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, dataCompare.get());
    }

    ComPtr<ITable> table(const QString &Owner, const QString &Name)
    {
        const ComPtr<ITable> t = CoSQLTable::Create<ITable>();
        t->Initialise(events->asEvents(), options.get());
        t->SetOwner(Owner);
        t->SetName(Name);
        return t;
    }

    // The same column object serves as left and right side of its pair, so both sides carry the
    // same name.
    void addColumns(IColumnList *List, const QStringList &Names)
    {
        for (const QString &name : Names) {
            const ComPtr<IColumn> c = CoSQLColumn::Create<IColumn>();
            c->Initialise(events->asEvents());
            c->SetColName(name);
            const ComPtr<IColumnListItem> pair = CoColumnListItem::Create();
            pair->SetLeftColumn(c.get());
            pair->SetRightColumn(c.get());
            List->Add(pair.get());
        }
    }

    // The two sides share the table name but differ in owner, dbo on the left and sales on the
    // right, so a swap of sides shows in the stored names. The item is already in the list when it
    // is returned; tests go on setting it up through the returned pointer.
    ComPtr<IDataCompareItem> addTable(const QString &Name, const QString &IndexName)
    {
        auto item = CoDataCompareItem::Create<IDataCompareItem>();
        item->Initialise(events->asEvents());
        item->SetDisplayName(Name);
        item->SetLeftItem(table(QStringLiteral("dbo"), Name).get());
        item->SetRightItem(table(QStringLiteral("sales"), Name).get());
        item->SetIndexName(IndexName);
        int index = -1;
        dataCompare->ComparisonList()->Add(item.get(), index);
        return item;
    }

    // Members are destroyed in reverse order, so the display goes first and the sink last. Keep
    // each object declared after those it is initialised with.
    ComPtr<RecordingEvents> events;
    ComPtr<IOptions> options;
    ComPtr<IDataCompare> dataCompare;
    ComPtr<display::TSQL2008DataCompareDisplay> display;
};

TEST_F(DataSetup, OneEntryPerTableWithQuotedColumns)
{
    const auto orders = addTable(QStringLiteral("Orders"), QStringLiteral("PK_Orders"));
    // The second name holds a comma, a space and quotes, the characters that would break an
    // unquoted comma-separated list.
    addColumns(orders->SelectCols().get(), {QStringLiteral("Id"), QStringLiteral("Name, \"full\"")});
    addColumns(orders->CompareCols().get(), {QStringLiteral("Name, \"full\"")});
    orders->SetFilterA(QStringLiteral("Id > 1"));
    orders->SetInsertAll(com::WordTrue);
    orders->SetModifiedUpdateable(com::WordTrue);
    orders->SetUpdateModified(com::WordTrue);
    orders->SetDirection(mvLeft);
    orders->SetDisableTriggers(com::WordTrue);
    const auto lines = addTable(QStringLiteral("Lines"), QString());
    // These two settings belong to the whole comparison and are checked on the record, not on its
    // table entries.
    dataCompare->SetSaveIdentical(com::WordFalse);
    options->DataCompareOptions()->SetDisableForeignKeys(com::WordFalse);

    TXMLComponent document;
    ASSERT_TRUE(StoreDataSetup(document, events->asEvents(), options.get(), dataCompare.get(), display.get()));
    TData *record = nullptr;
    ASSERT_TRUE(document.GetRowComparison(record));
    EXPECT_EQ(record->Direction, QStringLiteral("B"));
    EXPECT_TRUE(record->SelectAll);
    EXPECT_FALSE(record->StoreIdentical);
    EXPECT_FALSE(record->DisableForeignKeys);
    ASSERT_EQ(record->Selected.size(), 2u);

    const TSelectedData &first = *record->Selected[0];
    EXPECT_EQ(first.LeftItemName, QStringLiteral("dbo.Orders"));
    EXPECT_EQ(first.RightItemName, QStringLiteral("sales.Orders"));
    EXPECT_EQ(first.Key, QStringLiteral("PK_Orders"));
    // Each name is wrapped in quotes and inner quotes are doubled: Name, "full" becomes "Name,
    // ""full""". Reading the text back must give two names, not three, despite the second comma.
    EXPECT_EQ(first.SelectedColumns, QStringLiteral("\"Id\",\"Name, \"\"full\"\"\""));
    EXPECT_EQ(CommaTextToList(first.SelectedColumns),
              (QStringList{QStringLiteral("Id"), QStringLiteral("Name, \"full\"")}));
    EXPECT_EQ(CommaTextToList(first.Columns), QStringList{QStringLiteral("Name, \"full\"")});
    EXPECT_EQ(first.FilterA, QStringLiteral("Id > 1"));
    EXPECT_TRUE(first.InsertAll);
    EXPECT_TRUE(first.UpdateModified);
    EXPECT_TRUE(first.Update);
    EXPECT_EQ(first.Direction, QStringLiteral("A"));
    EXPECT_TRUE(first.DisableTriggers);

    const TSelectedData &second = *record->Selected[1];
    EXPECT_EQ(second.LeftItemName, QStringLiteral("dbo.Lines"));
    // With an empty index name the key is expected to be the item's own key column text, compared
    // with what the item reports rather than a literal.
    EXPECT_EQ(second.Key, lines->DisplayKeyCols());
    EXPECT_EQ(second.Columns, QString());
    EXPECT_FALSE(second.Update);
    EXPECT_EQ(second.Direction, QStringLiteral("B"));
}

TEST_F(DataSetup, AFailedFillKeepsTheOldEntries)
{
    TXMLComponent document;
    // The old record has direction A, while the other test's successful store gives B, so an
    // overwritten record would show in the last check.
    document.AddRowComparison(true, true, true, true, QString(), QString(), QStringLiteral("A"), false, false, false,
                              false, false, false, 0);
    document.AddDataItem(QStringLiteral("dbo.Old"), QStringLiteral("dbo.Old"), true, QString(), QString(), QString(),
                         true, false, QString(), QString(), QStringLiteral("B"), false, false, false, false, false,
                         false, false);
    // Initialising the display again with a null comparison is what makes its fill fail;
    // StoreDataSetup itself still gets the valid one.
    display->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, nullptr);

    EXPECT_FALSE(StoreDataSetup(document, events->asEvents(), options.get(), dataCompare.get(), display.get()));
    TData *record = nullptr;
    ASSERT_TRUE(document.GetRowComparison(record));
    ASSERT_EQ(record->Selected.size(), 1u);
    EXPECT_EQ(record->Selected[0]->LeftItemName, QStringLiteral("dbo.Old"));
    EXPECT_EQ(record->Direction, QStringLiteral("A"));
}

} // namespace
} // namespace tamzo::dataresults
