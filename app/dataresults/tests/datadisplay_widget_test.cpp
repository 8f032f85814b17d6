// The viewer of the data page as the summary window drives it: opening a
// compared table's files, the tab captions through the events object, the
// counts following the marks, missing files and failures reported.

#include "datacmp.h"
#include "tablefiles.h"

#include "irowcompare.h"
#include "server.h"

#include "dialogservice.h"
#include "displaycore/displaycoreserver.h"
#include "displaycore/idisplaycore.h"
#include "schemamodel/ischemamodel.h"
#include "schemamodel/schemamodelserver.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/widgets/widgettestsupport.h"

#include "catalogue/catalogue.h"
#include "com/server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QVBoxLayout>

namespace tamzo::dataresults {
namespace {

using namespace fixtures;
using com::ComPtr;
using tamzo::testing::RecordingEvents;

// Supplies what the viewer is opened with: a compared table with three column pairs, its summary
// row and a recording events object. The table has no file yet; each test names one before opening
// the viewer.
class DataDisplayUnit : public tamzo::testing::WidgetTest
{
protected:
    static void SetUpTestSuite()
    {
        WidgetTest::SetUpTestSuite();
        // Done once per process, however often the suite step runs; the items and columns made in
        // SetUp need these classes.
        static const bool registered = [] {
            registerSharedClassesInProcess();
            registerSchemaModelClassesInProcess();
            display::registerDisplayCoreClassesInProcess();
            com::registerClassesInProcess(rowcompare::rowCompareClasses());
            return true;
        }();
        (void)registered;
    }

    void SetUp() override
    {
        events = RecordingEvents::create();
        item = CoDataCompareItem::Create<IDataCompareItem>();
        item->Initialise(events->asEvents());
        // Three kinds of pair: the same name, two different names, and names that differ only in
        // case and surrounding blanks. The column captions tested below come out as Id, Name/Title
        // and Qty, so the last pair counts as one name.
        for (const auto &[a, b] : {std::pair{"Id", "Id"}, {"Name", "Title"}, {"Qty", " qty "}}) {
            const ComPtr<IColumnListItem> pair = CoColumnListItem::Create<IColumnListItem>();
            pair->Initialise();
            pair->SetLeftColumn(column(QString::fromLatin1(a)).get());
            pair->SetRightColumn(column(QString::fromLatin1(b)).get());
            item->SelectCols()->Add(pair.get());
        }
        summary = CoDataDisplayItem::Create<IDataDisplayItem>();
        summary->Initialise();
        // The dialog service is one shared instance. Messages left by an earlier test would upset
        // the tests that count them, so it is cleared here and again in TearDown.
        DialogService::instance().quiet().clear();
    }

    void TearDown() override
    {
        // The window is reached through DataCmp and not owned by the fixture, so it has to be
        // closed explicitly, while the item, the summary row and the events object it was given
        // still exist.
        DataCmp::CloseDataDisplay();
        DialogService::instance().quiet().clear();
        WidgetTest::TearDown();
    }

    ComPtr<IColumn> column(const QString &name)
    {
        const ComPtr<IColumn> c = CoSQLColumn::Create<IColumn>();
        c->Initialise(events->asEvents());
        c->SetColName(name);
        return c;
    }

    // The table's counts: the summary row's and the item's (whose selected
    // counts start equal).
    void setCounts(int identical, int modified, int missing, int added)
    {
        // The identical count goes to the summary row alone; identical rows carry no mark, so the
        // item has no selection of them to follow.
        summary->SetIdenticalCount(identical);
        summary->SetModifiedCount(modified);
        summary->SetMissingCount(missing);
        summary->SetAddedCount(added);
        item->SetModifiedCount(modified);
        item->SetMissingCount(missing);
        item->SetAddedCount(added);
    }

    // The captions of each tab update since the log was last cleared, oldest first. Its size is
    // thus the number of updates, and value(1) the second one.
    QStringList tabs() const
    {
        QStringList list;
        for (const auto &call : events->callsOf(EventsMember::UpdateRowComparisonTabs))
            list << call.args.value(0);
        return list;
    }

    // Puts the second argument before the first, so that a report reads as number, bar, text, for
    // example one starting with -15 and the bar.
    QStringList reports() const
    {
        QStringList list;
        for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
            list << call.args.value(1) + u'|' + call.args.value(0);
        return list;
    }

    ComPtr<RecordingEvents> events;
    ComPtr<IDataCompareItem> item;
    ComPtr<IDataDisplayItem> summary;
};

TEST_F(DataDisplayUnit, OpensTheTablesFilesAndKeepsTheTabsInStepWithTheMarks)
{
    // Eight records but six rows to the user: two identical, one missing, one added and two
    // modified, each of these stored as a pair of records with status 3 and 4. Hence 2 + 2 + 1 + 1
    // = 6 in the first caption.
    TableFiles files({0, 1, 3, 4, 0, 2, 3, 4});
    item->SetFilename(files.name);
    setCounts(2, 2, 1, 1);
    DataCmp::ShowDataDisplay(events->asEvents(), nullptr, nullptr, item.get(), summary.get());
    TfDataCmp *window = DataCmp::DataDisplay();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->FileName(), files.name);
    EXPECT_EQ(tabs(), QStringList{QStringLiteral("\"All Records   (6)\",\"Different   (2)\",\"Missing   (1)\","
                                                 "\"Additional   (1)\"")});
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();

    // The page goes into the tab's panel.
    QWidget panel;
    auto *layout = new QVBoxLayout(&panel);
    (void)layout;
    // Page 1 holds the different rows. Both records of the two modified pairs are listed, which
    // gives the four rows expected below.
    DataCmp::DisplayDataPage(1, &panel);
    EXPECT_EQ(window->parentWidget(), &panel);
    DataRowsModel *model = window->model();
    ASSERT_EQ(model->rowCount(), 4);
    QStringList captions;
    for (int c = 0; c < model->columnCount(); ++c)
        captions << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions, (QStringList{"Inc", "Side", "Status", "Id", "Name/Title", "Qty"}));

    // A mark moves the table's count and the captions follow.
    ASSERT_TRUE(model->setData(model->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    // Row 1 belongs to the first modified pair, so taking its mark away lowers the selected count
    // from 2 to 1. The caption then shows selected and total, 1/2; while the two are equal it
    // shows one number.
    EXPECT_EQ(item->NewDiffCount(), 1);
    EXPECT_EQ(tabs().value(1), QStringLiteral("\"All Records   (6)\",\"Different   (1/2)\",\"Missing   (1)\","
                                              "\"Additional   (1)\""));
    // The tab change that new captions cause does not redisplay the page.
    events->clearLog();
    ASSERT_TRUE(window->CheckAll(true));
    EXPECT_EQ(item->NewDiffCount(), 2);
    // The whole command sends one caption update, not one for each row it marks.
    EXPECT_EQ(tabs().size(), 1);
    // The flag must be down again after the command, or the next real tab change would not display
    // its page.
    EXPECT_FALSE(window->refreshTabsOnly());

    // Another table's files replace them; closing forgets the window.
    TableFiles other({2, 2});
    item->SetFilename(other.name);
    setCounts(0, 0, 0, 2);
    DataCmp::ShowDataDisplay(events->asEvents(), nullptr, nullptr, item.get(), summary.get());
    // The same window is used again for the second table; only its files change.
    EXPECT_EQ(DataCmp::DataDisplay(), window);
    EXPECT_EQ(window->FileName(), other.name);
    // Closed while the panel still exists: the window is the panel's child by now, and Qt deletes
    // children with their parent.
    DataCmp::CloseDataDisplay();
    EXPECT_EQ(DataCmp::DataDisplay(), nullptr);
    DataCmp::DisplayDataPage(0, &panel); // nothing without a window
}

TEST_F(DataDisplayUnit, MissingFilesAreSaidAndTheTablesShownBeforeStay)
{
    // The folder exists, so the first case lacks only the file, while the second lacks the folder
    // too. Each expected text holds the message, a bar and the path line.
    QTemporaryDir dir;
    const struct
    {
        QString file;
        QString text;
    } cases[] = {
        {dir.filePath(QStringLiteral("_Tamzo7_dbo.Gone.Tmp")),
         QStringLiteral("The comparison data file is missing or corrupt - re-run the data compare.|Path:") +
             dir.path()},
        {dir.filePath(QStringLiteral("gone/_Tamzo7_dbo.Gone.Tmp")),
         QStringLiteral("The folder containing the data is no longer available. The folder location is held in "
                        "General Options.|Path:") +
             dir.filePath(QStringLiteral("gone"))},
    };
    // A readable table is shown first, so that there is something that must stay.
    TableFiles shown({0, 1});
    item->SetFilename(shown.name);
    DataCmp::ShowDataDisplay(events->asEvents(), nullptr, nullptr, item.get(), summary.get());
    for (const auto &c : cases) {
        events->clearLog();
        DialogService::instance().quiet().clear();
        item->SetFilename(c.file);
        DataCmp::ShowDataDisplay(events->asEvents(), nullptr, nullptr, item.get(), summary.get());
        const auto &asked = DialogService::instance().quiet().records();
        ASSERT_EQ(asked.size(), 1);
        // The four fields are joined, so the checks do not depend on which of them holds the
        // message and which the path.
        const QString said = asked[0].Request.Title + u'|' + asked[0].Request.Instruction + u'|' +
                             asked[0].Request.Content + u'|' + asked[0].Request.Details;
        EXPECT_TRUE(said.contains(QStringLiteral("Display data error"))) << said.toStdString();
        EXPECT_TRUE(said.contains(c.text.section(u'|', 0, 0))) << said.toStdString();
        EXPECT_TRUE(said.contains(c.text.section(u'|', 1))) << said.toStdString();
        EXPECT_TRUE(tabs().isEmpty());
        // The failed opening leaves the window on the earlier file, and no new captions are sent
        // for it.
        EXPECT_EQ(DataCmp::DataDisplay()->FileName(), shown.name);
    }
    // Without a table nothing opens and the failure goes to the events object.
    events->clearLog();
    DataCmp::ShowDataDisplay(events->asEvents(), nullptr, nullptr, nullptr, summary.get());
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports()[0].startsWith(QStringLiteral("-15|Data Compare Display Failed##"))) << reports()[0].toStdString();
}

TEST_F(DataDisplayUnit, AFailureToReadIsReportedOncePerPage)
{
    TableFiles files({1, 1, 2});
    item->SetFilename(files.name);
    setCounts(0, 0, 2, 1);
    DataCmp::ShowDataDisplay(events->asEvents(), nullptr, nullptr, item.get(), summary.get());
    TfDataCmp *window = DataCmp::DataDisplay();
    // Page 0 is shown without a panel, as only the model is read here.
    window->DisplayDataPage(0);
    // The rows' text goes: every cell of the page fails, one report.
    ASSERT_TRUE(QFile::resize(files.name, 2));
    events->clearLog();
    DataRowsModel *model = window->model();
    // The index is a file of its own and is untouched, so the model still has rows to ask for;
    // only their text can no longer be read.
    model->refresh();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            model->index(r, c).data();
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports()[0].startsWith(QStringLiteral("-200|Data Display Error in Get Row: "))) << reports()[0].toStdString();
}

} // namespace
} // namespace tamzo::dataresults
