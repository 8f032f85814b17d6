// The data compare wizard over the bundled sample: the two snapshots
// compared by the road, the table list and column rows of the 2008 data
// comparison display, and a screenshot of the first page with a table
// given a user-defined key.

#include "reportsamplefixture.h"

#include "datacmpwiz.h"
#include "datacolumnselection.h"
#include "datawizardlogic.h"
#include "ui_datacmpwiz.h"

#include "irowcompare.h"
#include "server.h"

#include "displaycore/idisplaycore.h"
#include "testsupport/widgets/widgettestsupport.h"
#include "uikit/editlinks.h"
#include "uikit/searchtree.h"

namespace tamzo::dialogs {
namespace {

using namespace datawizard;

// Each test gets a fresh comparison of the sample pair, with a compare engine and a display built
// over it. The window is made by open(), so a test can prepare the engine or the items first.
class DataWizardSampleTest : public reports::testing::SampleReportTest
{
protected:
    static void SetUpTestSuite()
    {
        // This static method hides the base's one, and the test framework calls only this one, so
        // the base set-up has to be called by hand.
        SampleReportTest::SetUpTestSuite();
        com::registerClassesInProcess(rowcompare::rowCompareClasses());
    }
    void SetUp() override
    {
        SampleReportTest::SetUp();
        // The lines below dereference the loads and the schema comparison in road, so a failed
        // comparison must end the set-up here.
        ASSERT_TRUE(compareSample());
        ISchema *a = road->LoadA->Schema().get();
        ISchema *b = road->LoadB->Schema().get();
        engine = CoDataCompare::Create<IDataCompare>();
        engine->Initialise(events->asEvents(), options.get(), a, b, road->SchemaCompare.get(), road->LoadA.get(),
                           road->LoadB.get());
        // The display class is chosen from the versions of both schemas; a class that cannot be
        // created shows up as null in the assertion below.
        dataDisplay = com::tryCreateObject<IDataCompareDisplay>(
            versionedClass(VersionedComponent::DataCompareDisplay, a, b).ClassId);
        ASSERT_TRUE(dataDisplay);
        dataDisplay->Initialise(events->asEvents(), options.get(), a, b, road->SchemaCompare.get(), engine.get());
    }
    void TearDown() override
    {
        // The window was given plain pointers to the engine and the display, so it goes first, and
        // its pending events run before either is released.
        window.reset();
        tamzo::testing::ProcessEvents();
        dataDisplay = nullptr;
        engine = nullptr;
        SampleReportTest::TearDown();
    }

    TfDataCmpWiz &open()
    {
        window = std::make_unique<TfDataCmpWiz>();
        EXPECT_TRUE(window->Open(events->asEvents(), options.get(), engine.get(), dataDisplay.get(),
                                 road->LoadA.get(), road->LoadB.get()));
        window->resize(860, 480);
        EXPECT_TRUE(tamzo::testing::ShowAndWait(window.get()));
        return *window;
    }
    QStringList tableNames() const
    {
        QStringList names;
        TSearchTree *grid = window->Form().gridTables;
        // Names are collected in row order, so a position in this list is also a row number of the
        // grid.
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            names << grid->model()->index(r, 1).data().toString();
        return names;
    }

    com::ComPtr<IDataCompare> engine;
    com::ComPtr<IDataCompareDisplay> dataDisplay;
    std::unique_ptr<TfDataCmpWiz> window;
};

TEST_F(DataWizardSampleTest, OpeningListsTheTablesBothSamplesHold)
{
    TfDataCmpWiz &wiz = open();
    const QStringList names = tableNames();
    // Tables of both snapshots, not those added or dropped between them.
    EXPECT_TRUE(names.contains("Sales.Customers")) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains("Sales.Orders"));
    EXPECT_TRUE(names.contains("HR.Employees"));
    EXPECT_FALSE(names.contains("Sales.Returns"));
    EXPECT_FALSE(names.contains("Admin.Settings"));
    EXPECT_EQ(wiz.windowTitle(), QStringLiteral("Define Data Compare (%1 objects)").arg(names.size()));
    EXPECT_GE(wiz.OwnerList()->count(), 3);

    // A user-defined key for one table through the key column selection.
    const int orders = int(names.indexOf("Sales.Orders"));
    ASSERT_GE(orders, 0);
    // The grid has not been sorted, so the row number found above also serves as the index into
    // the wizard's list.
    const auto item = ItemAt(wiz.Definition()->grid.get(), orders);
    ColumnSelection key(events->asEvents(), options.get(), dataDisplay.get(), item.get(), false);
    ASSERT_TRUE(key.Load());
    ASSERT_GE(key.Count(), 2);
    key.SelectNone();
    // The second column is ticked before the first, so the key is not simply built in column
    // order.
    key.Toggle(1);
    key.Toggle(0);
    key.Accept();
    // Type 0 goes with a key made from columns; SetSelectedKeyByName stores 2 for an index and 1
    // for a constraint.
    EXPECT_EQ(item->KeyType(), 0);
    EXPECT_FALSE(item->GetValue("SelectedKey").isEmpty());
    item->SetSelected(com::WordTrue);
    wiz.bSelectClick();
    EXPECT_TRUE(wiz.Form().bCompare->isEnabled());
    // A failed save counts as an error only when a screenshot directory is set.
    EXPECT_TRUE(tamzo::testing::SaveScreenshot(&wiz, "datacmpwiz-sample-tables") ||
                tamzo::testing::ScreenshotDir().isEmpty());

    // The customize page over the display's own column descriptions.
    wiz.Form().DataPager->setCurrentIndex(1);
    TSearchTree *columns = wiz.Form().gridColumns;
    const QModelIndex row = columns->model()->index(orders, 1);
    EXPECT_FALSE(row.data().toString().isEmpty());
    // Column 3 edits filter A. The cell drops the leading "where" and the space after it before
    // the text reaches the item.
    EXPECT_TRUE(columns->model()->setData(columns->model()->index(orders, 3), "where OrderId > 100", Qt::EditRole));
    EXPECT_EQ(item->FilterA(), "OrderId > 100");
    columns->scrollTo(row);
    EXPECT_TRUE(tamzo::testing::SaveScreenshot(&wiz, "datacmpwiz-sample-customize") ||
                tamzo::testing::ScreenshotDir().isEmpty());
}

} // namespace
} // namespace tamzo::dialogs
