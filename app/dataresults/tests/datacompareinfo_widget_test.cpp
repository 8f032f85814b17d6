// The data information panel offscreen over the data comparison's own
// items: the status label table before and after the counts, the update
// counts per side with their pictures, the database labels of live and
// saved sides (names escaped), the view switches told to the main window
// once, contract in the status view, close, and the four forms
// (screenshots).

#include "datacompareinfo.h"
#include "datacomparefixture.h"

#include "irowcompare.h"
#include "options.h"
#include "server.h"

#include "ioptions.h"
#include "tamzoconstants.h"
#include "schemamodel/ischemamodel.h"
#include "schemamodel/schemamodelserver.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/widgets/widgettestsupport.h"

#include "catalogue/catalogue.h"
#include "com/server.h"
#include "uikit/imgbutton.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QVBoxLayout>

namespace tamzo::dataresults {
namespace {

using com::ComPtr;
using results::InfoKind;
using results::InfoPanelHost;
using results::TInfoPanel;
using tamzo::testing::RecordingEvents;

// The main window as the panels see it: both strips, the calls logged.
class PanelHost final : public InfoPanelHost
{
public:
    // The layouts have no margins, so a strip adds no height of its own around a panel. The tests
    // compare the strip's height with the panel's fixed heights.
    PanelHost()
    {
        for (QWidget *strip : {&info, &dataInfo}) {
            auto *layout = new QVBoxLayout(strip);
            layout->setContentsMargins(0, 0, 0, 0);
        }
    }
    QWidget *InfoStrip() override { return &info; }
    QWidget *DataInfoStrip() override { return &dataInfo; }
    // DoData picks the panel to switch: true the data panel, false the structure panel. If no
    // panel of that kind is open, the call is only logged.
    void SetDirection(bool Value, bool DoData) override
    {
        // Flags are logged as numbers, so a call with true and false reads SetDirection(1, 0).
        calls << QStringLiteral("SetDirection(%1, %2)").arg(int(Value)).arg(int(DoData));
        // As the main window: the other panel switches without a sender.
        if (TInfoPanel *panel = TInfoPanel::Panel(DoData ? InfoKind::Data : InfoKind::Structure)) {
            // The null sender matters: a panel switched without one does not tell the host, so the
            // two cannot call each other in a circle.
            if (Value)
                panel->bDirectionClick(nullptr);
            else
                panel->bStatusClick(nullptr);
        }
    }
    // Takes no kind, unlike SetDirection: the size goes to the data panel if one is open.
    void SetSmallDisplay(bool Value) override
    {
        calls << QStringLiteral("SetSmallDisplay(%1)").arg(int(Value));
        if (TInfoPanel *panel = TInfoPanel::Panel(InfoKind::Data))
            panel->SetDisplaySize(Value);
    }
    void CloseActive(QObject *Sender) override
    {
        // The name is read before the close, since the sender can be the very panel that
        // CloseDataCompareInfo takes away. A null sender logs an empty name.
        calls << QStringLiteral("CloseActive(%1)").arg(Sender ? Sender->objectName() : QString());
        CloseDataCompareInfo();
    }
    void SetStructureScriptEnabled(bool) override {}
    ILoad *Loader(int) override { return nullptr; }
    ProjectHandle *Project() override { return nullptr; }

    // The strips belong to the host and the panel is shown in one of them, so the host has to
    // outlive the panel; TearDown keeps to that order.
    QWidget info, dataInfo;
    QStringList calls;
};

// One compared table as a test states it. The order of the fields matters, as the tests fill it by
// position: {0, 1, 0, 0, mvLeft, true} is one modified record, direction left, with its update
// switched on.
struct InfoTable
{
    int Identical, Modified, Missing, Added;
    TMoveDirection Direction;
    bool Update;
};

// Adds to the comparison a host for the panel and two schemas for its sides. A test may replace a
// schema, but has to do so before show(), which hands over whatever the members hold at that
// moment.
class DataCompareInfoTest : public fixtures::DataCompareTest
{
protected:
    void SetUp() override
    {
        DataCompareTest::SetUp();
        host = std::make_unique<PanelHost>();
        host->dataInfo.resize(1000, 40);
        // The host is made known before a test can open a panel, because the panel's buttons
        // report to it.
        results::SetInfoPanelHost(host.get());
        // An empty saved text makes a live side. The lower case server names let the label tests
        // see that the panel shows them in capitals, alpha as ALPHA.
        schemaA = schema(QStringLiteral("alpha"), QStringLiteral("Sales"), QString());
        schemaB = schema(QStringLiteral("beta"), QStringLiteral("SalesCopy"), QString());
    }

    // The order counts. The panel closes while its strip and host still exist, pending events run,
    // and the registered pointer is cleared before the host it points to is destroyed. The
    // comparison the panel was showing goes last, in the base step.
    void TearDown() override
    {
        CloseDataCompareInfo();
        tamzo::testing::ProcessEvents();
        results::SetInfoPanelHost(nullptr);
        host.reset();
        DataCompareTest::TearDown();
    }

    // Creates the schema through its class ID, which works only after the suite step has
    // registered the schema classes. A text in Saved makes the panel add a line or part saying
    // when the side was saved.
    static ComPtr<ISchema> schema(const QString &Server, const QString &Db, const QString &Saved)
    {
        auto s = com::createObject<ISchema>(catalogue::CLASS_SQLSchema);
        s->SetServerName(Server);
        s->SetDatabaseName(Db);
        s->SetSaved(Saved);
        return s;
    }

    void add(const InfoTable &T)
    {
        auto item = CoDataCompareItem::Create<IDataCompareItem>();
        item->Initialise(events->asEvents());
        // The name comes from the number of tables already in the list: dbo.t0, then dbo.t1. After
        // a Clear() the numbering starts again at 0.
        item->SetDisplayName(QStringLiteral("dbo.t%1").arg(dataCompare->ComparisonList()->Count()));
        item->SetIdenticalCount(T.Identical);
        item->SetModifiedCount(T.Modified);
        item->SetMissingCount(T.Missing);
        item->SetAddedCount(T.Added);
        item->SetDirection(T.Direction);
        // Only the modified records get an update flag here. A table with T.Update false therefore
        // has differences but no change to make, which the first case of the update counts relies
        // on.
        item->SetUpdateModified(T.Update ? com::WordTrue : com::WordFalse);
        // Add hands back the position through this variable; the tests have no use for it.
        int index = -1;
        dataCompare->ComparisonList()->Add(item.get(), index);
    }

    // Opens the panel in the direction view, or in the status view when Status is true. It may be
    // called repeatedly in one test, and the form is looked up anew each time, after the pending
    // events have run.
    TfDataCompareInfo *show(bool Status = false)
    {
        ShowDataCompareInfo(events->asEvents(), options.get(), schemaA.get(), schemaB.get(), dataCompare.get(),
                            &host->dataInfo, Status);
        tamzo::testing::ProcessEvents();
        return DataCompareInfoForm();
    }

    // Counts the failures sent to the events object since the test began; the tests expect 0 at
    // their end.
    int errors() const { return events->count(EventsMember::ErrorDetails); }

    ComPtr<ISchema> schemaA, schemaB;
    std::unique_ptr<PanelHost> host;
};

// Calls the text function directly, without a panel. Labels 0 to 3 spell the count out, 4 to 7
// show the bare number and leave the words to the hint. A count of -1 stands for no counts yet:
// label 4 shows 0 for both -1 and 0, but the hints differ.
TEST(DataStatusLabels, TextsBeforeAndAfterTheCounts)
{
    const struct
    {
        int label, n;
        const char *text, *hint;
    } rows[] = {
        {0, -1, "<IMG src=\"IDX:50\">   No matching records ", "No equal records were found"},
        {0, 0, "<IMG src=\"IDX:50\">   No matching records were found", "No equal records were found"},
        {0, 1, "<IMG src=\"IDX:50\">   1 matching record was found", "1 equal record was found"},
        {0, 7, "<IMG src=\"IDX:50\">   7 matching records were found", "7 equal records were found"},
        {1, -1, "<IMG src=\"IDX:42\">   No modified records ", "No modified records were found"},
        {1, 2, "<IMG src=\"IDX:42\">   2 modified records were found", "2 modified records were found"},
        {2, -1, "<IMG src=\"IDX:37\">   No additional records", "No additional records were found"},
        {2, 0, "<IMG src=\"IDX:37\">   No added records", "No added records were found"},
        {2, 1, "<IMG src=\"IDX:37\">   1 added record", "1 added record was found"},
        {2, 12, "<IMG src=\"IDX:37\">   12 added records", "12 added records were found"},
        {3, -1, "<IMG src=\"IDX:38\">   No missing/deleted records", "No missing or deleted records found"},
        {3, 0, "<IMG src=\"IDX:38\">   No missing or deleted records", "No missing or deleted records were found"},
        {3, 1, "<IMG src=\"IDX:38\">   1 missing or deleted record", "1 missing or deleted record was found"},
        {3, 3, "<IMG src=\"IDX:38\">   3 missing or deleted records", "3 missing or deleted records were found"},
        {4, -1, "<IMG src=\"IDX:50\">   0", "No table has the same data"},
        {4, 0, "<IMG src=\"IDX:50\">   0", "No matching records were found"},
        {4, 5, "<IMG src=\"IDX:50\">   5", "5 matching records were found"},
        {5, -1, "<IMG src=\"IDX:42\">   0", "No modified records found"},
        {5, 1, "<IMG src=\"IDX:42\">   1", "1 modified record was found"},
        {6, -1, "<IMG src=\"IDX:37\">   0", "No additional records found"},
        {6, 0, "<IMG src=\"IDX:37\">   0", "No added records were found"},
        {7, -1, "<IMG src=\"IDX:38\">   0", "No missing or deleted records found"},
        {7, 1, "<IMG src=\"IDX:38\">   1", "1 missing or deleted record was found"},
        {7, 4, "<IMG src=\"IDX:38\">   4", "4 missing or deleted records were found"},
    };
    for (const auto &r : rows) {
        const DataStatusText t = DataStatusLabelText(r.label, r.n);
        // A mismatch prints the label's name and the count, which identify the row of the table.
        EXPECT_EQ(t.Text, QString::fromLatin1(r.text)) << DataStatusLabelName(r.label) << ' ' << r.n;
        EXPECT_EQ(t.Hint, QString::fromLatin1(r.hint)) << DataStatusLabelName(r.label) << ' ' << r.n;
    }
}

TEST_F(DataCompareInfoTest, StatusLabelsFromTheCounts)
{
    TfDataCompareInfo *form = show();
    ASSERT_NE(form, nullptr);
    // No table: every count 0.
    EXPECT_EQ(form->lEqual->HTMLText(), QStringLiteral("<IMG src=\"IDX:50\">   No matching records were found"));
    // The labels show sums over the tables: 3 + 4 = 7 identical, 1 + 0 = 1 modified, 0 + 1 = 1
    // missing and 0 + 2 = 2 added.
    add({3, 1, 0, 0, mvSame, false});
    add({4, 0, 1, 2, mvSame, false});
    // Refreshes the form that is already open, so the pointer taken before the tables were added
    // stays in use.
    DisplayDataCompareInfo();
    EXPECT_EQ(form->lEqual->HTMLText(), QStringLiteral("<IMG src=\"IDX:50\">   7 matching records were found"));
    EXPECT_EQ(form->lModified->HTMLText(), QStringLiteral("<IMG src=\"IDX:42\">   1 modified record was found"));
    EXPECT_EQ(form->lAdded->HTMLText(), QStringLiteral("<IMG src=\"IDX:37\">   2 added records"));
    EXPECT_EQ(form->lDeletedSml->HTMLText(), QStringLiteral("<IMG src=\"IDX:38\">   1"));
    EXPECT_EQ(form->lDeletedSml->Hint(), QStringLiteral("1 missing or deleted record was found"));
    EXPECT_EQ(errors(), 0);
}

// A change counts for the side its direction points to: mvLeft for the source, side A, and mvRight
// for the target, side B. Each updated table has one modified record, so one left and two right
// give 1 change and 2 changes.
TEST_F(DataCompareInfoTest, UpdateCountsPerSideWithTheirPictures)
{
    const struct
    {
        std::vector<InfoTable> tables;
        const char *info, *greyA, *greyB;
        // Which picture is shown. In each case exactly one flag is true, so a picture left over
        // from the case before would be noticed.
        bool a, b, both, equal;
    } cases[] = {
        {{{1, 0, 0, 0, mvSame, false}, {0, 1, 0, 0, mvLeft, false}},
         "<P align=\"left\">No differences found</P>", "", "", false, false, false, true},
        {{{0, 1, 0, 0, mvLeft, true}},
         "<P align=\"left\"><FONT color=\"#008000\">Source</FONT> has 1 change</P>",
         "<FONT color=\"#808080\">1 change will be made to...</FONT>", "", true, false, false, false},
        {{{0, 1, 0, 0, mvRight, true}, {0, 1, 0, 0, mvRight, true}},
         "<P align=\"left\"><FONT color=\"#0000FF\">Target</FONT> has 2 changes</P>", "",
         "<FONT color=\"#808080\">2 changes will be made to...</FONT>", false, true, false, false},
        {{{0, 1, 0, 0, mvLeft, true}, {0, 1, 0, 0, mvRight, true}, {0, 1, 0, 0, mvRight, true}},
         "<P align=\"left\"><FONT color=\"#008000\">Source</FONT> has 1 change and <FONT color=\"#0000FF\">"
         "Target</FONT> has 2 changes</P>",
         "<FONT color=\"#808080\">1 change will be made to...</FONT>",
         "<FONT color=\"#808080\">2 changes will be made to...</FONT>", false, false, true, false},
    };
    for (const auto &c : cases) {
        // The cases share one comparison, so the tables of the case before have to go first.
        dataCompare->ComparisonList()->Clear();
        for (const InfoTable &t : c.tables)
            add(t);
        TfDataCompareInfo *form = show();
        EXPECT_EQ(form->lInfo->HTMLText(), QLatin1String(c.info));
        EXPECT_EQ(form->lInfoLrg->HTMLText(), QLatin1String(c.info));
        // The grey line is empty for a side without changes, but the line break after it stays, so
        // the names keep their place. The whole text is compared, including the blank that only
        // side A has at its start.
        EXPECT_EQ(form->lDatabaseA->HTMLText(),
                  QStringLiteral("<P align=\"right\"> ") + QLatin1String(c.greyA) +
                      QStringLiteral("<BR><FONT color=\"#008040\">ALPHA</FONT><BR><FONT color=\"#008040\">Sales</FONT></P>"));
        EXPECT_EQ(form->lDatabaseB->HTMLText(),
                  QStringLiteral("<P align=\"left\">") + QLatin1String(c.greyB) +
                      QStringLiteral("<BR><FONT color=\"#008040\">BETA<BR><FONT color=\"#008040\">SalesCopy</FONT></P>"));
        // Asks isHidden and not isVisible, because a Qt widget counts as visible only when its
        // parents are shown too.
        EXPECT_EQ(!form->iUpdateA->isHidden(), c.a);
        EXPECT_EQ(!form->iUpdateBSml->isHidden(), c.b);
        EXPECT_EQ(!form->iUpdateBoth->isHidden(), c.both);
        EXPECT_EQ(!form->iEqualSml->isHidden(), c.equal);
    }
    EXPECT_EQ(errors(), 0);
}

TEST_F(DataCompareInfoTest, SnapshotLabelsAndEscapedNames)
{
    // Server, database and saved text each hold characters that mean something in HTML. The server
    // name is put in capitals but its entities stay lower case, so the capitals have to come
    // before the escaping.
    schemaA = schema(QStringLiteral("srv<b>"), QStringLiteral("D&B"), QStringLiteral("1/2/2026 <noon>"));
    schemaB = schema(QStringLiteral("beta"), QStringLiteral("<i>x</i>"), QStringLiteral("3/4/2026"));
    TfDataCompareInfo *form = show();
    EXPECT_EQ(form->lDatabaseA->HTMLText(),
              QStringLiteral("<P align=\"right\"> <BR><FONT color=\"#008040\">SRV&lt;B&gt;</FONT><BR><FONT "
                             "color=\"#008040\">D&amp;B</FONT><BR>Saved <FONT color=\"#804000\">1/2/2026 "
                             "&lt;noon&gt;</FONT></P>"));
    // The small label puts server and database on one line with a dot between them, and gives the
    // database another colour than the large label does.
    EXPECT_EQ(form->lDatabaseSmlA->HTMLText(),
              QStringLiteral("<P align=\"right\"> <FONT color=\"#008040\">SRV&lt;B&gt;</FONT>.<FONT "
                             "color=\"#375A82\">D&amp;B</FONT> Saved <FONT color=\"#804000\">1/2/2026 "
                             "&lt;noon&gt;</FONT></P> "));
    EXPECT_EQ(form->lDatabaseB->HTMLText(),
              QStringLiteral("<P align=\"left\"><BR><FONT color=\"#008040\">BETA</FONT><BR><FONT "
                             "color=\"#008040\">&lt;i&gt;x&lt;/i&gt;</FONT><BR>Saved <FONT "
                             "color=\"#804000\">3/4/2026</FONT></P>"));
    EXPECT_EQ(form->lDatabaseSmlB->HTMLText(),
              QStringLiteral("<P align=\"left\"><FONT color=\"#008040\">BETA</FONT>.<FONT "
                             "color=\"#375A82\">&lt;i&gt;x&lt;/i&gt;</FONT> Saved <FONT "
                             "color=\"#804000\">3/4/2026</FONT></P>"));
    // The escaped names show as written.
    EXPECT_TRUE(form->lDatabaseSmlA->Document().toPlainText().contains(QStringLiteral("SRV<B>.D&B")));
}

// Uses click(), which gives the handler a sender, for the user's part, and a direct call with a
// null sender for the main window's part.
TEST_F(DataCompareInfoTest, AUsersClickTellsTheMainWindowOnce)
{
    TfDataCompareInfo *form = show();
    ASSERT_TRUE(form->IsDirection());
    form->bStatus->click();
    EXPECT_FALSE(form->IsDirection());
    // Only one button was clicked, yet the buttons of the other size have to follow, or a change
    // of size would show the old view.
    EXPECT_TRUE(form->bStatusLrgS->isChecked());
    EXPECT_FALSE(form->bDirectionS->isChecked());
    form->bDirectionS->click();
    EXPECT_TRUE(form->IsDirection());
    // Each click tells the structure panel (its own kind is not asked back).
    EXPECT_EQ(host->calls, QStringList({QStringLiteral("SetDirection(0, 0)"), QStringLiteral("SetDirection(1, 0)")}));
    // A switch the main window makes has no sender: nothing is told.
    host->calls.clear();
    form->bStatusClick(nullptr);
    EXPECT_TRUE(host->calls.isEmpty());
    EXPECT_FALSE(form->IsDirection());
}

TEST_F(DataCompareInfoTest, ContractInTheStatusViewKeepsItAndCloseClosesTheDataResults)
{
    TfDataCompareInfo *form = show(true);
    // Goes to the large size first, so that the minimise button below has something to contract.
    form->SetDisplaySize(false);
    tamzo::testing::ProcessEvents();
    EXPECT_FALSE(form->pStatusLrg->isHidden());
    EXPECT_EQ(host->dataInfo.height(), TInfoPanel::LargeHeight);
    form->bInfoMinimiseS->click();
    EXPECT_FALSE(form->pStatusSml->isHidden());
    EXPECT_TRUE(form->pStatusLrg->isHidden());
    // The small panel's own status button has to be checked as well, not just the right panel
    // shown.
    EXPECT_TRUE(form->bStatusS->isChecked());
    EXPECT_EQ(host->dataInfo.height(), TInfoPanel::SmallHeight);
    // This button closes the panel, so the form pointer must not be used after it. The checks
    // below ask the lookup functions instead, and the close in TearDown then finds no panel.
    form->AdvGlowButton4->click();
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(host->calls.last(), QStringLiteral("CloseActive(fDataCompareInfo)"));
    EXPECT_EQ(DataCompareInfoForm(), nullptr);
    EXPECT_EQ(TInfoPanel::Panel(InfoKind::Data), nullptr);
}

TEST_F(DataCompareInfoTest, FourForms)
{
    // Tables in both directions and one without differences, so the pictures show changes on both
    // sides. The totals are 237 identical, 3 modified, 1 missing and 7 added.
    add({120, 3, 1, 2, mvLeft, true});
    add({40, 0, 0, 5, mvRight, true});
    add({77, 0, 0, 0, mvSame, false});
    schemaB = schema(QStringLiteral("archive"), QStringLiteral("SalesCopy"), QStringLiteral("17/12/2026 10:30"));
    host->dataInfo.resize(1000, 40);
    host->dataInfo.show();
    TfDataCompareInfo *form = show();
    const struct
    {
        bool direction, small;
        const char *name;
    } forms[] = {{true, true, "datacompareinfo-direction-small"},
                 {false, true, "datacompareinfo-status-small"},
                 {false, false, "datacompareinfo-status-large"},
                 {true, false, "datacompareinfo-direction-large"}};
    for (const auto &f : forms) {
        form->SetDisplaySize(f.small);
        if (f.direction)
            form->bDirectionClick(nullptr);
        else
            form->bStatusClick(nullptr);
        tamzo::testing::ProcessEvents();
        // Small forms are 40 pixels high and large ones 82, in either view.
        EXPECT_EQ(form->ShownPanel()->height(), f.small ? 40 : 82) << f.name;
        tamzo::testing::SaveScreenshot(&host->dataInfo, QLatin1String(f.name));
    }
    // The status labels follow one another 30 pixels apart.
    form->SetDisplaySize(true);
    // The loop ended in the large direction form, so the size and the view are both set back
    // before the small status labels are measured.
    form->bStatusClick(nullptr);
    EXPECT_EQ(form->lModifiedSml->x(), form->lEqualSml->x() + form->lEqualSml->width() + 30);
    // Without this the spacing check would also pass for a label that had no width.
    EXPECT_GT(form->lEqualSml->width(), 0);
    EXPECT_EQ(errors(), 0);
}

} // namespace
} // namespace tamzo::dataresults
