// The structure information panel offscreen: the direction view's texts
// and icons over an engine that answers set counts, the compatibility
// hint, the difference totals and hint, the status view's labels, the
// clicks (kind labels, direction icons, view, size and close buttons) and
// the failures' reports; then the bundled sample's comparison in all four
// forms (screenshots) and a kind label moving the results list.

#include "reportsamplefixture.h"

#include "compareinfo.h"
#include "compareresults.h"
#include "displaylistmodel.h"
#include "infopanel.h"
#include "resultunits.h"
#include "tablecompare.h"

#include "mainwindow.h"
#include "shellforms.h"
#include "ui_mainwindow.h"

#include "projecthandle.h"
#include "schemacompare.h"

#include "tamzoconstants.h"
#include "texthelpers.h"

#include "uikit/imgbutton.h"

#include <QFrame>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <map>
#include <stdexcept>

using namespace tamzo;
using namespace tamzo::results;
using namespace tamzo::reports::testing;

namespace {

// An engine whose counts are set: differences and items per kind, the
// update counts; a kind whose list fails.
class CountingCompare : public diff::TSQLSchemaCompare
{
public:
    // Keyed by kind number. A kind without an entry counts as 0, so a test sets just the kinds it
    // is about.
    std::map<int, int> Diffs, Items;
    int CountA = 0, CountB = 0;
    int FailKind = -1;

    // DifferenceCount is handed a list and not its kind, so the kind is found again by comparing
    // pointers over kinds 0 to 34. This needs the base class to give the same list object for a
    // kind on repeated calls.
    int kindOf(IComparisonList *List)
    {
        // The qualified call goes round the override below, so looking up a list does not itself
        // throw for FailKind.
        for (int kind = 0; kind <= 34; ++kind)
            if (const auto list = TSQLSchemaCompare::CompareList(kind); list && list.get() == List)
                return kind;
        return -1;
    }
    com::ComPtr<IComparisonList> CompareList(int Kind) override
    {
        // The two failures carry different words, "no list" here and "no count" in
        // DifferenceCount, so the expected reports show which of the two calls the panel was
        // making.
        if (Kind == FailKind)
            throw std::runtime_error("no list");
        return TSQLSchemaCompare::CompareList(Kind);
    }
    int DifferenceCount(IComparisonList *List) override
    {
        // A list that belongs to no kind gives -1, which equals the default FailKind, so it throws
        // instead of counting as 0.
        const int kind = kindOf(List);
        if (kind == FailKind)
            throw std::runtime_error("no count");
        const auto at = Diffs.find(kind);
        return at == Diffs.end() ? 0 : at->second;
    }
    int ItemCount(int Kind) override
    {
        const auto at = Items.find(Kind);
        return at == Items.end() ? 0 : at->second;
    }
    bool UpdateCounts(int &A, int &B) override
    {
        A = CountA;
        B = CountB;
        return true;
    }
};

// The main window as the panel sees it.
class RecordingHost final : public InfoPanelHost
{
public:
    RecordingHost()
    {
        // Without margins a docked panel can fill its strip completely; the sample test compares
        // the panel's height with the strip's, 40 or 82.
        for (QWidget *strip : {&info, &dataInfo}) {
            auto *layout = new QVBoxLayout(strip);
            layout->setContentsMargins(0, 0, 0, 0);
        }
    }
    QWidget *InfoStrip() override { return &info; }
    QWidget *DataInfoStrip() override { return &dataInfo; }
    void SetDirection(bool Value, bool DoData) override
    {
        // Recorded before the throw, so a failing call is still listed. The flags are written as 0
        // and 1, for example "SetDirection(0, 1)".
        calls << QStringLiteral("SetDirection(%1, %2)").arg(int(Value)).arg(int(DoData));
        if (fail)
            throw std::runtime_error("boom");
    }
    void SetSmallDisplay(bool Value) override
    {
        calls << QStringLiteral("SetSmallDisplay(%1)").arg(int(Value));
        if (fail)
            throw std::runtime_error("boom");
        // As the main window: both panels take the layout.
        if (TInfoPanel *panel = TInfoPanel::Panel(InfoKind::Structure))
            panel->SetDisplaySize(Value);
    }
    void CloseActive(QObject *Sender) override
    {
        calls << QStringLiteral("CloseActive(%1)").arg(Sender ? Sender->objectName() : QString());
        if (fail)
            throw std::runtime_error("boom");
        if (closes) // as the main window: the results window and its panel go
            CloseCompareInfo();
    }
    void SetStructureScriptEnabled(bool Enabled) override { scriptEnabled = Enabled; }
    ILoad *Loader(int Side) override
    {
        if (failLoader)
            throw std::runtime_error("no loader");
        // The array keeps ownership. An empty entry answers null, and the panel then leaves out
        // the "Offline" prefix for that side.
        return loaders[Side].get();
    }
    ProjectHandle *Project() override { return project; }

    QWidget info, dataInfo;
    QStringList calls;
    // These switches are read at the time of the call, so a test can turn them on and off between
    // clicks. With closes set, CloseActive takes the panel down while its own button is still
    // handling the click.
    bool fail = false, failLoader = false, scriptEnabled = false, closes = false;
    com::ComPtr<ILoad> loaders[2];
    // Not owned. Null means that no project is open, for which HintHelp gives an empty text.
    ProjectHandle *project = nullptr;
};

class CompareInfoTest : public SampleReportTest
{
protected:
    void SetUp() override
    {
        SampleReportTest::SetUp();
        host = std::make_unique<RecordingHost>();
        // The strip's height decides the layout a new panel starts with: 40 and 50 give the small
        // one, 82 the large one.
        host->info.resize(1000, 40);
        SetInfoPanelHost(host.get());
        // These handlers sit outside the fixture and capture it, so TearDown has to replace them
        // before the fixture is gone. A click is noted as kind, position and mode, for example "1
        // 20,0 0".
        compareInfoCommands().GotoObject = [this](int Kind, const QPoint &Pt, int Mode) {
            gotos << QStringLiteral("%1 %2,%3 %4").arg(Kind).arg(Pt.x()).arg(Pt.y()).arg(Mode);
        };
        compareInfoCommands().MakeAEqualB = [this] {
            commands << QStringLiteral("AEqualB");
            // Read when the command runs; a test sets it to false to play a command that did not
            // succeed.
            return commandResult;
        };
        compareInfoCommands().MakeBEqualA = [this] {
            commands << QStringLiteral("BEqualA");
            return commandResult;
        };
        engine = com::makeObject<CountingCompare>();
        schemaA = namedSchema(QStringLiteral("alpha"), QStringLiteral("Sales"), QString());
        schemaB = namedSchema(QStringLiteral("beta"), QStringLiteral("Sales2"), QString());
    }
    void TearDown() override
    {
        // The order matters: the results window and the panel close first, then the event loop
        // runs so that deferred deletions happen while the host and its strips still exist. After
        // that the handlers and the host can go.
        CloseCompareResults(events->asEvents());
        CloseCompareInfo();
        tamzo::testing::ProcessEvents();
        compareInfoCommands() = {};
        SetInfoPanelHost(nullptr);
        host.reset();
        engine = nullptr;
        SampleReportTest::TearDown();
    }

    // A non-empty Saved makes the schema count as a snapshot, and the labels then show that date.
    static com::ComPtr<ISchema> namedSchema(const QString &Server, const QString &Db, const QString &Saved)
    {
        auto schema = com::createObject<ISchema>(catalogue::CLASS_SQLSchema);
        schema->SetServerName(Server);
        schema->SetDatabaseName(Db);
        schema->SetSaved(Saved);
        return schema;
    }

    TfCompareInfo *show(ISchemaCompare *Compare)
    {
        // Without an engine side B is dropped too, which gives the one-database view. The form is
        // looked up again after the call, since a show may have made a new one.
        ShowCompareinfo(events->asEvents(), options.get(), schemaA.get(), Compare ? schemaB.get() : nullptr, Compare,
                        nullptr, 0);
        tamzo::testing::ProcessEvents();
        return CompareInfoForm();
    }

    // The one direction icon shown of each size ("" when none or more).
    static QString shownIcon(const std::vector<TImgButton *> &Icons)
    {
        // isHidden reports the icon's own state. isVisible would be false for all of them here,
        // because most tests leave the strip itself unshown.
        QString name;
        for (TImgButton *icon : Icons)
            if (!icon->isHidden()) {
                if (!name.isEmpty())
                    return QString();
                name = icon->objectName();
            }
        return name;
    }
    static QString largeIcon(TfCompareInfo *F)
    {
        // The no-change pair differs from the other names: iNoChangex is the large icon and
        // iNoChange, without the x, is the small one.
        return shownIcon({F->iUpdateBoth, F->iUpdateA, F->iUpdateB, F->iEqual, F->iNoChangex});
    }
    static QString smallIcon(TfCompareInfo *F)
    {
        return shownIcon({F->iUpdateBothSml, F->iUpdateASml, F->iUpdateBSml, F->iEqualSml, F->iNoChange});
    }

    std::unique_ptr<RecordingHost> host;
    com::ComPtr<CountingCompare> engine;
    com::ComPtr<ISchema> schemaA, schemaB;
    QStringList gotos, commands;
    bool commandResult = true;
};

// ---- Direction view ------------------------------------------------------------------------

TEST_F(CompareInfoTest, SummaryLineAndIconByCounts)
{
    const QString source = QStringLiteral("<P align=\"left\"><FONT color=\"#008000\">Source</FONT> has ");
    const QString target = QStringLiteral("<P align=\"left\"><FONT color=\"#0000FF\">Target</FONT> has ");
    const struct
    {
        // The two update counts and the number of differences. Changes on both sides give the
        // "both" icon; changes on one side give that side's icon, and "out of" appears when the
        // count differs from the total: 4 of 4 reads "4 changes", 2 of 5 reads "2 changes out of 5
        // differences". Without changes the total decides between no updates and no differences.
        int a, b, total;
        const char *large, *small;
        QString summary;
    } cases[] = {
        {2, 1, 3, "iUpdateBoth", "iUpdateBothSml",
         source + "2 changes and <FONT color=\"#0000FF\">Target</FONT> has 1 change to 3 differences</P>"},
        {1, 1, 1, "iUpdateBoth", "iUpdateBothSml",
         source + "1 change and <FONT color=\"#0000FF\">Target</FONT> has 1 change to 1 difference</P>"},
        {1, 0, 1, "iUpdateA", "iUpdateASml", source + "1 change</P>"},
        {4, 0, 4, "iUpdateA", "iUpdateASml", source + "4 changes</P>"},
        {2, 0, 5, "iUpdateA", "iUpdateASml", source + "2 changes out of 5 differences</P>"},
        {1, 0, 0, "iUpdateA", "iUpdateASml", source + "1 change out of 0 differences</P>"},
        {0, 1, 1, "iUpdateB", "iUpdateBSml", target + "1 change</P>"},
        {0, 3, 4, "iUpdateB", "iUpdateBSml", target + "3 changes out of 4 differences</P>"},
        {0, 0, 3, "iNoChangex", "iNoChange", "No updates for 3 differences"},
        {0, 0, 1, "iNoChangex", "iNoChange", "No updates for 1 difference"},
        {0, 0, 0, "iEqual", "iEqualSml", "<P align=\"left\">No differences found</P>"},
    };
    for (const auto &c : cases) {
        engine->CountA = c.a;
        engine->CountB = c.b;
        // The whole total sits in kind 0, and the other kinds count 0, so the sum over the kinds
        // is c.total.
        engine->Diffs = {{0, c.total}};
        TfCompareInfo *form = show(engine.get());
        ASSERT_TRUE(form);
        const QString where = QStringLiteral("%1/%2/%3").arg(c.a).arg(c.b).arg(c.total);
        EXPECT_EQ(largeIcon(form), QLatin1String(c.large)) << where.toStdString();
        EXPECT_EQ(smallIcon(form), QLatin1String(c.small)) << where.toStdString();
        EXPECT_EQ(form->lInfo->HTMLText(), c.summary) << where.toStdString();
        EXPECT_EQ(form->lInfoLrg->HTMLText(), c.summary);
        EXPECT_FALSE(form->lInfo->isHidden());
        EXPECT_EQ(form->lInfo->Hint(), form->DiffHint());
        // With a total of 0 the hint would have no line to show, so it is switched off.
        EXPECT_EQ(form->lInfo->ShowHint(), c.total > 0);
        for (TImgButton *icon : {form->iDatabaseA, form->iDatabaseB, form->iDatabaseSmlA, form->iDatabaseSmlB})
            EXPECT_FALSE(icon->isHidden());
    }
    // The host starts with this false, so showing a comparison is what turned it on.
    EXPECT_TRUE(host->scriptEnabled);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(CompareInfoTest, DatabaseLabelsChangeLinesSnapshotsAndCompatibility)
{
    // One change against seven covers the singular and the plural wording of the change lines.
    engine->CountA = 1;
    engine->CountB = 7;
    engine->Diffs = {{0, 8}};
    TfCompareInfo *form = show(engine.get());
    EXPECT_EQ(form->lDatabaseA->HTMLText(),
              "<P align=\"right\"> <FONT color=\"#808080\">1 change will be made to...</FONT><BR><FONT "
              "color=\"#008040\">ALPHA</FONT><BR><FONT color=\"#008040\">Sales</FONT></P>");
    EXPECT_EQ(form->lDatabaseB->HTMLText(),
              "<P align=\"left\"><FONT color=\"#808080\">7 changes will be made to...</FONT><BR><FONT "
              "color=\"#008040\">BETA<BR><FONT color=\"#008040\">Sales2</FONT></P>");
    // The small labels have room for one line: server and database are joined by a dot, and the
    // change count is left out.
    EXPECT_EQ(form->lDatabaseSmlA->HTMLText(),
              "<P align=\"right\"> <FONT color=\"#008040\">ALPHA</FONT>.<FONT color=\"#375A82\">Sales</FONT></P> ");
    EXPECT_EQ(form->lDatabaseSmlB->HTMLText(),
              "<P align=\"left\"><FONT color=\"#008040\">BETA</FONT>.<FONT color=\"#375A82\">Sales2</FONT></P>");

    // Both sides saved snapshots, A's loader works on its file; names with
    // markup characters stay text.
    schemaA = namedSchema(QStringLiteral("srv<b>"), QStringLiteral("a&b <IMG src=\"IDX:3\">"),
                          QStringLiteral("2009-01-02 <i>"));
    schemaB = namedSchema(QStringLiteral("beta"), QStringLiteral("Sales2"), QStringLiteral("2010-03-04"));
    // Side B has no loader yet, so the offline prefix below belongs to the source part alone.
    host->loaders[0] = sampleLoader(QStringLiteral("wholesale-v2.xml"));
    engine->CountB = 0;
    form = show(engine.get());
    // The server name is put in capitals before it is escaped: "<b>" becomes "&lt;B&gt;". In the
    // other order the entities themselves would be capitalised. The database name keeps its case.
    EXPECT_EQ(form->lDatabaseA->HTMLText(),
              "<P align=\"right\"> <FONT color=\"#808080\">1 change will be made to...</FONT><BR><FONT "
              "color=\"#008040\">SRV&lt;B&gt;</FONT><BR><FONT color=\"#008040\">a&amp;b &lt;IMG "
              "src=&quot;IDX:3&quot;&gt;</FONT><BR>Saved <FONT color=\"#804000\">2009-01-02 &lt;i&gt;</FONT></P>");
    EXPECT_FALSE(form->lDatabaseA->Document().toPlainText().isEmpty());
    // Looks at the rendered document as well: had the name been taken as markup, the IMG tag would
    // have become a picture and be missing from the plain text.
    EXPECT_TRUE(form->lDatabaseA->Document().toPlainText().contains(QStringLiteral("a&b <IMG src=\"IDX:3\">")));
    EXPECT_EQ(form->lDatabaseSmlB->HTMLText(),
              "<P align=\"left\"><FONT color=\"#008040\">BETA</FONT>.<FONT color=\"#375A82\">Sales2</FONT> Saved <FONT "
              "color=\"#804000\">2010-03-04</FONT></P>");
    // CountB is now 0, so the one-sided form is used: 1 change out of the 8 differences.
    EXPECT_EQ(form->lInfo->HTMLText(), "Offline - Save script only \r\n" + QStringLiteral("<P align=\"left\"><FONT "
                                       "color=\"#008000\">Source</FONT> has 1 change out of 8 differences</P>"));

    // B's loader too, both sides changing: each part its prefix.
    host->loaders[1] = sampleLoader(QStringLiteral("wholesale-v1.xml"));
    engine->CountB = 2;
    form = show(engine.get());
    EXPECT_EQ(form->lInfo->HTMLText(),
              "Offline - Save script only \r\n<P align=\"left\"><FONT color=\"#008000\">Source</FONT> has 1 change and "
              "Offline - Save script only \r\n<FONT color=\"#0000FF\">Target</FONT> has 2 changes to 8 differences</P>");

    // A compatibility level replaces the saved date and brings its hint.
    BasicProjectHandle project;
    // CompatB keeps its default, so just side A runs at a lowered level. That is case 2 of the
    // compatibility hint, whose text opens with the Target Database.
    project.CompatA = 1;
    host->project = &project;
    form = show(engine.get());
    // The small label puts the compatibility note in parentheses after the database name, and the
    // large one adds it without them.
    EXPECT_EQ(form->lDatabaseSmlA->HTMLText(),
              "<P align=\"right\"> <FONT color=\"#008040\">SRV&lt;B&gt;</FONT>.<FONT color=\"#375A82\">a&amp;b &lt;IMG "
              "src=&quot;IDX:3&quot;&gt; (<IMG src=\"IDX:52\"> Compatibility Mode)</FONT></P>");
    EXPECT_TRUE(form->lDatabaseA->HTMLText().endsWith(" <IMG src=\"IDX:52\"> Compatibility Mode</FONT></P>"));
    EXPECT_FALSE(form->lDatabaseA->HTMLText().contains("Saved"));
    EXPECT_EQ(form->lDatabaseA->Hint(), form->HintHelp());
    EXPECT_TRUE(form->lDatabaseA->Hint().startsWith("The Target Database can use all of the features of "));
    // Side B has no level of its own yet, so it still shows its saved date and its large label has
    // no hint.
    EXPECT_TRUE(form->lDatabaseSmlB->HTMLText().contains("Saved"));
    EXPECT_TRUE(form->lDatabaseB->Hint().isEmpty());
    // Equal levels on both sides give case 3, and now side B carries the note and the hint as
    // well.
    project.CompatB = 1;
    form = show(engine.get());
    EXPECT_EQ(form->lDatabaseB->HTMLText(),
              "<P align=\"left\"><FONT color=\"#808080\">2 changes will be made to...</FONT><BR><FONT "
              "color=\"#008040\">BETA<BR><FONT color=\"#008040\">Sales2 <IMG src=\"IDX:52\"> Compatibility "
              "Mode</FONT></P>");
    EXPECT_TRUE(form->lDatabaseSmlB->Hint().startsWith("Both databases are running in the same compatibility mode of "));
    EXPECT_TRUE(form->lDatabaseSmlB->ShowHint());
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(CompareInfoTest, OneDatabase)
{
    schemaA = namedSchema(QStringLiteral("alpha"), QStringLiteral("Sales"), QStringLiteral("2009-01-02"));
    TfCompareInfo *form = show(nullptr);
    EXPECT_EQ(form->lDatabaseA->HTMLText(), "<P align=\"right\">Vewing <BR>ALPHA<BR>Sales<BR>Saved 2009-01-02</P>");
    EXPECT_EQ(form->lDatabaseSmlA->HTMLText(), "<P align=\"right\">Viewing ALPHA (Sales) Saved 2009-01-02</P> ");
    EXPECT_EQ(form->lInfoLrg->HTMLText(), "<P align=\"left\">Displaying schema only</P>");
    // With one database there is nothing to count, so the small summary is hidden and side B loses
    // its text and icon. The empty answer of largeIcon means here that no direction icon is shown.
    EXPECT_TRUE(form->lInfo->isHidden());
    EXPECT_TRUE(form->lDatabaseB->HTMLText().isEmpty());
    EXPECT_TRUE(form->iDatabaseB->isHidden());
    EXPECT_FALSE(form->iDatabaseA->isHidden());
    EXPECT_EQ(largeIcon(form), QString());
    schemaA = namedSchema(QStringLiteral("alpha"), QStringLiteral("Sales"), QString());
    form = show(nullptr);
    EXPECT_EQ(form->lDatabaseA->HTMLText(), "<P align=\"right\">Viewing <BR>ALPHA<BR>Sales</P>");
    EXPECT_EQ(form->lDatabaseSmlA->HTMLText(), "<P align=\"right\">Viewing ALPHA (Sales)</P>");
}

TEST_F(CompareInfoTest, CompatibilityHint)
{
    TfCompareInfo *form = show(engine.get());
    EXPECT_EQ(form->HintHelp(), QString()); // no project
    BasicProjectHandle project;
    host->project = &project;
    EXPECT_EQ(form->HintHelp(), QString()); // neither level set
    host->loaders[0] = sampleLoader(QStringLiteral("wholesale-v2.xml"));
    host->loaders[1] = sampleLoader(QStringLiteral("wholesale-v1.xml"));
    // A side without a level is named by its loader's server type. The cases below use the same
    // numbers for levels: 0, 1, 2 and 7 read as SQL Server 7, 2000, 2005 and 2008, while 3 and 5
    // have no name and read "the server".
    host->loaders[0]->SetServerType(7);
    host->loaders[1]->SetServerType(3);
    // A schema that holds one database schema, for the cases that expect the note about
    // unsupported schemas.
    auto withSchema = com::createObject<ISchema>(catalogue::CLASS_SQLSchema);
    int index = 0;
    withSchema->Schemas()->Add(com::createObject<com::IDispatch>(catalogue::CLASS_SQLDBSchema).get(), index);
    const QString note = "\r\n\r\nFor example Schemas are not supported in SQL Server 2000 so any object held in a "
                         "schema may not be scripted.";
    const struct
    {
        // The levels of source and target, where -1 means none is set. Case 1 has a level on the
        // target alone, 2 on the source alone, 3 equal levels, 4 a lower target and 5 a lower
        // source. The note follows when the less limited side holds schemas: levels 2 and 1 with
        // schemas in A get it, 5 and 1 with schemas in B do not. A level of -2 fits no case and
        // gives no text.
        int c1, c2;
        bool schemasA, schemasB;
        int kase;
        QString hint;
    } cases[] = {
        {-1, 1, true, false, 1,
         "The Source Database can use all of the features of SQL Server 2008 however the Target Database has a "
         "compatibility mode of SQL Server 2000. Compatibility mode may cause scripting problems for the Target "
         "Database." + note},
        {-1, 0, false, true, 1,
         "The Source Database can use all of the features of SQL Server 2008 however the Target Database has a "
         "compatibility mode of SQL Server 7. Compatibility mode may cause scripting problems for the Target "
         "Database."},
        {2, -1, false, true, 2,
         "The Target Database can use all of the features of the server however the Source Database has a "
         "compatibility mode of SQL Server 2005. Compatibility mode may cause scripting problems for the Source "
         "Database." + note},
        {7, 7, true, true, 3,
         "Both databases are running in the same compatibility mode of SQL Server 2008\r\n\r\nWhilst the databases "
         "cannot use all the latest features of SQL Server they should update correctly since they both use the same "
         "level of features."},
        {2, 1, true, false, 4,
         "Both databases are running in compatibility mode however the Target Database is running in a lower mode of "
         "SQL Server 2000 compared to the Source of SQL Server 2005.\r\n\r\nThis may cause scripting problems if you "
         "are trying to update the Target." + note},
        {5, 1, false, true, 4,
         "Both databases are running in compatibility mode however the Target Database is running in a lower mode of "
         "SQL Server 2000 compared to the Source of the server.\r\n\r\nThis may cause scripting problems if you are "
         "trying to update the Target."},
        {0, 2, false, true, 5,
         "Both databases are running in compatibility mode however the Source Database is running in a lower mode of "
         "SQL Server 7 compared to the Target of SQL Server 2005.\r\n\r\nThis may cause scripting problems if you are "
         "trying to update the Source." + note},
        {-2, 1, true, true, 0, QString()},
    };
    for (const auto &c : cases) {
        project.CompatA = c.c1;
        project.CompatB = c.c2;
        // HintHelp reads the project's levels and the form's schemas when it is called, so one
        // form serves the whole table without another show.
        form->SchemaA = c.schemasA ? withSchema : schemaA;
        form->SchemaB = c.schemasB ? withSchema : schemaB;
        EXPECT_EQ(CompatibilityCase(c.c1, c.c2), c.kase) << c.c1 << ' ' << c.c2;
        EXPECT_EQ(form->HintHelp(), c.hint) << c.c1 << ' ' << c.c2;
    }
    withSchema->Clear();
}

TEST_F(CompareInfoTest, DifferenceTotalAndHint)
{
    // Kinds 0, 2, 14 and 32 add up to 3 + 1 + 2 + 4 = 10; the 9 of kind 10 must stay out.
    engine->Diffs = {{0, 3}, {2, 1}, {14, 2}, {32, 4}, {10, 9}};
    TfCompareInfo *form = show(engine.get());
    EXPECT_EQ(form->DiffTotal(), 10); // the database properties' list (10) is not one
    EXPECT_EQ(form->DiffHint(), "3 differences in Tables\r\n1 difference in Procedures\r\n2 differences in DDL "
                                "Triggers\r\n4 differences in Stoplists");
    // The walk stops at the failing kind and keeps what it has: 3 + 1 = 4 from kinds 0 and 2,
    // while kind 32 is not reached. The hint likewise ends after two lines, and both calls report
    // their own failure.
    engine->FailKind = 14;
    EXPECT_EQ(form->DiffTotal(), 4);
    EXPECT_EQ(form->DiffHint(), "3 differences in Tables\r\n1 difference in Procedures");
    EXPECT_EQ(errors(), QStringList({"ErrorDetails(Error in Diff Total: no list, -200)",
                                     "ErrorDetails(Error in : DiffHintno list, -200)"}));
    // Without an engine the answers are 0 and an empty text, with no exception.
    form->SchemaCompare = nullptr;
    EXPECT_EQ(form->DiffTotal(), 0);
    EXPECT_EQ(form->DiffHint(), QString());
}

// ---- Status view ---------------------------------------------------------------------------

TEST_F(CompareInfoTest, StatusLabelsPerKind)
{
    // The numbers sit on the borders of the wording and the font: 0, 1 and more differences, and
    // 999 against 1000, where the small label's font goes from 7 to 6.
    engine->Diffs = {{0, 0}, {1, 1}, {2, 5}, {14, 2}, {13, 1}, {7, 1000}, {4, 999}};
    // Kind 6 has an explicit 0 and kind 11 no entry at all; both must read as having no objects.
    engine->Items = {{0, 12}, {1, 4}, {2, 40}, {14, 2}, {13, 1}, {7, 1200}, {4, 999}, {6, 0}};
    TfCompareInfo *form = show(engine.get());
    const struct
    {
        // The large label's hint looks at the differences alone, so the catalogs read "are the
        // same" although there are none. The small label's hint below also uses the item count.
        const char *large;
        QString text, hint;
    } large[] = {
        {"lTables", "<IMG src=\"IDX:0\">   0", "All tables are the same"},
        {"lViews", "<IMG src=\"IDX:1\">   1", "1 view is different"},
        {"lSPs", "<IMG src=\"IDX:2\">   5", "5 procedures are different"},
        {"lDDLTriggers", "<IMG src=\"IDX:14\">   2", "2 dll triggers are different"},
        {"lSynonyms", "<IMG src=\"IDX:13\">   1", "1 synonym is different"},
        {"lCatalogs", "<IMG src=\"IDX:11\">   0", "All full-text catalogs are the same"},
    };
    for (const auto &c : large) {
        THTMLabel *label = form->Label(c.large);
        ASSERT_TRUE(label) << c.large;
        EXPECT_EQ(label->HTMLText(), c.text) << c.large;
        EXPECT_EQ(label->Hint(), c.hint) << c.large;
    }
    const struct
    {
        const char *small;
        QString text, hint;
        // -1 leaves the font size unchecked, which is used for the labels without a count.
        int font;
        bool transparent;
    } small[] = {
        {"lTablesSml", "<IMG src=\"IDX:0\">", "All 12 Tables are the same\r\n\r\nClick to go to first object", -1,
         true},
        {"lViewsSml", "<IMG src=\"IDX:1\"><br>1", "1 View is different out of 4\r\n\r\nClick to go to first object", 7,
         false},
        {"lSPsSml", "<IMG src=\"IDX:2\"><br>5", "5 Procedures are different out of 40\r\n\r\nClick to go to first object",
         7, false},
        {"lFunctionsSml", "<IMG src=\"IDX:4\"><br>999",
         "999 Functions are different out of 999\r\n\r\nClick to go to first object", 7, false},
        {"lUDTsSml", "<IMG src=\"IDX:7\"><br>1000", "1000 UDTs are different out of 1200\r\n\r\nClick to go to first object",
         6, false},
        {"lRulesSml", "<IMG src=\"IDX:6\">", "There are no Rules", -1, true},
        {"lCatalogsSml", "<IMG src=\"IDX:11\">", "There are no Full Text Catalogs", -1, true},
    };
    for (const auto &c : small) {
        THTMLabel *label = form->Label(c.small);
        ASSERT_TRUE(label) << c.small;
        EXPECT_EQ(label->HTMLText(), c.text) << c.small;
        EXPECT_EQ(label->Hint(), c.hint) << c.small;
        EXPECT_EQ(label->Transparent(), c.transparent) << c.small;
        // A label without differences is transparent and centres its icon; with a count below the
        // icon the content starts at the top.
        EXPECT_EQ(label->VAlignment(), Qt::Alignment(c.transparent ? Qt::AlignVCenter : Qt::AlignTop)) << c.small;
        if (c.font > 0) {
            EXPECT_EQ(label->FontSize(), c.font) << c.small;
        }
        if (!c.transparent) {
            EXPECT_EQ(label->Color, QColor(254, 237, 197));
            EXPECT_EQ(label->ColorTo, QColor(255, 128, 0));
        }
    }
    EXPECT_EQ(form->LargeLabels.size(), 29u);
    EXPECT_EQ(form->SmallLabels.size(), 29u);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();

    // A failing kind leaves the labels after it as they were reset.
    engine->FailKind = 9;
    form->DisplayStatusInfo();
    // Kinds 7 and 8 are handled before the failing 9, so the data types and users already carry
    // counts. Roles and assemblies still show the reset text, which says "No ... found" beside a
    // count of 0.
    EXPECT_EQ(form->Label("lUsers")->HTMLText(), "<IMG src=\"IDX:8\">   0");
    EXPECT_EQ(form->Label("lUsers")->Hint(), "All users are the same");
    EXPECT_EQ(form->Label("lRoles")->Hint(), "No roles found");
    EXPECT_EQ(form->Label("lUDTs")->Hint(), "1000 user-defined data types are different");
    EXPECT_EQ(form->Label("lAssemblies")->Hint(), "No Assemblies found");
    EXPECT_EQ(form->Label("lAssemblies")->HTMLText(), "<IMG src=\"IDX:15\">   0");
    EXPECT_EQ(errors(), QStringList({"ErrorDetails(Error in : Display status infono count, -200)"}));
    // Now the failure comes one kind before the data types, so their 1000 differences are not
    // reached and the reset wording remains.
    engine->FailKind = 6;
    form->DisplayStatusInfo();
    EXPECT_EQ(form->Label("lUDTs")->Hint(), "No data types found");
}

TEST_F(CompareInfoTest, OneDatabaseCounts)
{
    ASSERT_TRUE(sampleSideA()) << errors().join('\n').toStdString();
    schemaA = road->LoadA->Schema();
    TfCompareInfo *form = show(nullptr);
    const int tables = schemaA->ObjectCount(otTable);
    // The expected texts use the plural, so the sample needs at least two tables.
    ASSERT_GT(tables, 1);
    EXPECT_EQ(form->Label("lTables")->HTMLText(), "<IMG src=\"IDX:0\">   " + QString::number(tables));
    EXPECT_EQ(form->Label("lTables")->Hint(), QString::number(tables) + " tables found");
    EXPECT_EQ(form->Label("lTablesSml")->Hint(),
              "All " + QString::number(tables) + " Tables are the same\r\n\r\nClick to go to first object");
    // Full-text catalogs by their one-database name.
    const int catalogs = schemaA->ObjectCount(otCatalog);
    // The number of catalogs comes from the sample, so the expected text is chosen by it; zero and
    // one have wordings of their own, here and in the large label below.
    EXPECT_EQ(form->Label("lCatalogsSml")->Hint(),
              catalogs ? "All " + QString::number(catalogs) + " Catalogs are the same\r\n\r\nClick to go to first object"
                       : QStringLiteral("There are no Catalogs"));
    EXPECT_EQ(form->Label("lCatalogs")->Hint(), catalogs == 1 ? QStringLiteral("1 full-text catalog found")
                                                              : QString::number(catalogs) + " full-text catalogs found");
    EXPECT_EQ(form->Label("lAssemblies")->Hint(), "No assemblies found");
    EXPECT_EQ(form->Label("lAssembliesSml")->Hint(), "There are no Assemblys");
    // One database gives no differences, so no small label is coloured.
    for (THTMLabel *label : form->SmallLabels)
        EXPECT_TRUE(label->Transparent());
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// ---- Clicks --------------------------------------------------------------------------------

TEST_F(CompareInfoTest, KindLabelsGoToTheirObjects)
{
    // A label whose hint says that there are no objects does not react to a click, so the kinds
    // get one item to make their labels active.
    for (const InfoKindRow &kind : InfoKinds())
        engine->Items[kind.Value] = 1;
    // The exception: a click on the rules label must leave no entry in gotos.
    engine->Items[6] = 0; // rules: "There are no Rules"
    TfCompareInfo *form = show(engine.get());
    form->bStatusClick(nullptr);
    // Lets the layout place the labels of the status view before their positions are read.
    tamzo::testing::ProcessEvents();
    QStringList expected;
    for (size_t i = 0; i < InfoKinds().size(); ++i) {
        THTMLabel *label = form->SmallLabels[i];
        // A full click, press and release at the same point inside the label. sendEvent delivers
        // at once, so gotos is filled in label order by the end of the loop.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &press);
        QCoreApplication::sendEvent(label, &release);
        // The position handed on is the label's own place in its parent, not the point of the
        // click at 5,5.
        if (InfoKinds()[i].Value != 6)
            expected << QStringLiteral("%1 %2,%3 0").arg(InfoKinds()[i].Value).arg(label->x()).arg(label->y());
    }
    EXPECT_EQ(gotos, expected);
    // 29 labels less the rules. The fixed number also catches the case that both lists are empty.
    EXPECT_EQ(gotos.size(), 28);
}

TEST_F(CompareInfoTest, DirectionIconsReverseAndCount)
{
    engine->CountA = 1;
    TfCompareInfo *form = show(engine.get());
    EXPECT_EQ(form->DirChange, 1);
    // Both icons of the "both" pair follow the counter: 1 is odd and runs AEqualB, then 2 is even
    // and runs BEqualA. click() works on the icons that the current counts keep hidden, too.
    form->iUpdateBoth->click(); // odd: A like B
    form->iUpdateBothSml->click(); // even: B like A
    // The one-sided icons ignore the counter: those of A run BEqualA at 3 and at 4, those of B run
    // AEqualB at 6 and at 7.
    form->iUpdateA->click();
    form->iUpdateASml->click();
    form->iNoChangex->click();
    form->iUpdateB->click();
    form->iUpdateBSml->click();
    form->iNoChange->click();
    EXPECT_EQ(commands, QStringList({"AEqualB", "BEqualA", "BEqualA", "BEqualA", "BEqualA", "AEqualB", "AEqualB",
                                     "AEqualB"}));
    // Eight commands that succeeded take the counter from 1 to 9.
    EXPECT_EQ(form->DirChange, 9);
    // The table comparison reads the same counter through this function, so both have to agree.
    EXPECT_EQ(TableCompareDirChange()(), 9);
    // A failed command leaves the counter (still odd: A like B again).
    commandResult = false;
    form->iUpdateBoth->click();
    form->iUpdateA->click();
    EXPECT_EQ(form->DirChange, 9);
    // Still at 9, the "both" icon picks AEqualB again. The commands did run; what they lack is the
    // success that would move the counter.
    EXPECT_EQ(commands.mid(8), QStringList({"AEqualB", "BEqualA"}));
}

TEST_F(CompareInfoTest, ViewsLayoutsAndTheMainWindow)
{
    host->info.resize(1000, 50);
    TfCompareInfo *form = show(engine.get());
    EXPECT_EQ(form->parentWidget(), &host->info);
    EXPECT_TRUE(form->SmallDisplay());
    EXPECT_FALSE(form->pDirectionSml->isHidden());
    EXPECT_TRUE(form->IsDirection());
    EXPECT_TRUE(form->bDirection->isChecked());
    // Opening the panel sets its buttons without telling the host.
    EXPECT_TRUE(host->calls.isEmpty());

    // A user's click tells the main window; the main window's switch does not echo.
    form->bStatus->click();
    EXPECT_EQ(host->calls, QStringList({"SetDirection(0, 1)"}));
    EXPECT_FALSE(form->pStatusSml->isHidden());
    EXPECT_TRUE(form->pDirectionSml->isHidden());
    EXPECT_FALSE(form->IsDirection());
    // The other panel's buttons are kept in step, so the right one is already down when the layout
    // changes.
    EXPECT_TRUE(form->bStatusS->isChecked());
    EXPECT_FALSE(form->bDirection->isChecked());
    CompareResultViews views;
    // This is the way the main window switches the view. If it called back into SetDirection, the
    // two would keep notifying each other.
    views.SetInfoView(true, false);
    EXPECT_EQ(host->calls.size(), 1);
    EXPECT_TRUE(form->IsDirection());
    views.SetInfoView(false, false);
    EXPECT_EQ(host->calls.size(), 1);

    // A second show keeps the status view.
    form = show(engine.get());
    EXPECT_FALSE(form->pStatusSml->isHidden());
    EXPECT_TRUE(form->bStatus->isChecked());

    // Expand through the main window: both strips 82 high, the large status panel.
    form->AdvGlowButton3->click();
    // The button asks the host, and it is the host that calls SetDisplaySize on the panel; without
    // that call the layout would not change.
    EXPECT_EQ(host->calls.last(), "SetSmallDisplay(0)");
    EXPECT_FALSE(form->SmallDisplay());
    EXPECT_TRUE(views.IsSmallDisplay() == false);
    EXPECT_EQ(host->info.height(), 82);
    EXPECT_EQ(host->dataInfo.height(), 82);
    EXPECT_FALSE(form->pStatusLrg->isHidden());
    form->bDirectionLrgS->click();
    EXPECT_EQ(host->calls.last(), "SetDirection(1, 1)");
    EXPECT_FALSE(form->pDirectionLrg->isHidden());
    form->bInfoMinimise->click();
    EXPECT_EQ(host->calls.last(), "SetSmallDisplay(1)");
    EXPECT_EQ(host->info.height(), 40);
    EXPECT_FALSE(form->pDirectionSml->isHidden());
    form->bCloseComp->click();
    EXPECT_EQ(host->calls.last(), "CloseActive(fCompareInfo)");
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();

    // Closed, then made again in a tall strip: the large layout.
    CloseCompareInfo();
    EXPECT_EQ(CompareInfoForm(), nullptr);
    // The panel was last in the direction view, so false comes from there being no panel.
    EXPECT_FALSE(views.IsDirection());
    // Fixed before the show, since a new panel picks its layout from the strip's height.
    host->info.setFixedHeight(82);
    form = show(engine.get());
    EXPECT_FALSE(form->SmallDisplay());
    EXPECT_FALSE(form->pDirectionLrg->isHidden());
    EXPECT_TRUE(form->bDirectionLrg->isChecked());

    // Its own close button closes it: gone once the click has returned.
    host->closes = true;
    // The panel must outlive the handler of its own button. It leaves the lookup at once, but the
    // object is deleted later by the event loop, which the QPointer shows.
    QPointer<TfCompareInfo> closing = form;
    form->bCloseCompLrg->click();
    EXPECT_EQ(CompareInfoForm(), nullptr);
    EXPECT_EQ(TInfoPanel::Panel(InfoKind::Structure), nullptr);
    tamzo::testing::ProcessEvents();
    EXPECT_FALSE(closing);
}

TEST_F(CompareInfoTest, FailuresAreReported)
{
    TfCompareInfo *form = show(engine.get());
    // Each of the five clicks reaches a host call that throws. The exception has to end in the
    // button's handler and become one report.
    host->fail = true;
    form->bInfoMaximise->click();
    form->bInfoMinimise->click();
    form->bCloseCompLrg->click();
    form->bStatus->click();
    form->bDirectionS->click();
    host->fail = false;
    host->failLoader = true;
    // The loader failure is provoked twice, directly and through a full show, which is why the
    // last report appears two times.
    form->DisplayDirectionInfo();
    ShowCompareinfo(events->asEvents(), options.get(), schemaA.get(), schemaB.get(), engine.get(), nullptr, 0);
    // The codes differ between the handlers, 0 for some and -200 for others, and are compared
    // literally along with the texts.
    EXPECT_EQ(errors(), QStringList({"ErrorDetails(Error in Info Max: boom, 0)",
                                     "ErrorDetails(Error in bInfoMini: boom, -200)",
                                     "ErrorDetails(Error in close comp click (info): boom, 0)",
                                     "ErrorDetails(Error in Status Click: boom, 0)",
                                     "ErrorDetails(Error in Dir Click: boom, 0)",
                                     "ErrorDetails(Error in Display Direction Info: no loader, -200)",
                                     "ErrorDetails(Error in Display Direction Info: no loader, -200)"}));
}

// ---- The sample ----------------------------------------------------------------------------

TEST_F(CompareInfoTest, SampleComparisonInEveryFormAndSideAAlone)
{
    ASSERT_TRUE(compareSample());
    // The loaders work on the sample's files, so the summary carries the offline prefix checked
    // below.
    host->loaders[0] = road->LoadA;
    host->loaders[1] = road->LoadB;
    schemaA = road->LoadA->Schema();
    schemaB = road->LoadB->Schema();
    ISchemaCompare *compare = road->SchemaCompare.get();
    host->info.resize(1100, 40);
    // The strip is shown here so that the layout gives real heights and the screenshots have
    // content.
    host->info.show();
    TfCompareInfo *form = show(compare);
    ASSERT_TRUE(form);

    // Counts per kind as the engine gives them.
    int total = 0;
    for (size_t i = 0; i < InfoKinds().size(); ++i) {
        const InfoKindRow &kind = InfoKinds()[i];
        // Asks for the count by the same list function of the kind that the panel's rows offer, so
        // a change in the sample does not break the test.
        const int n = compare->DifferenceCount(kind.List(compare).get());
        total += n;
        EXPECT_EQ(form->LargeLabels[i]->HTMLText(), QStringLiteral("<IMG src=\"IDX:%1\">   %2").arg(kind.Value).arg(n));
        EXPECT_EQ(form->SmallLabels[i]->Transparent(), n == 0) << kind.Small;
    }
    EXPECT_GT(total, 0);
    // Kinds 32 to 34 belong to the total but have no label of their own, so they are added to the
    // sum over the labels.
    EXPECT_EQ(form->DiffTotal(), total + compare->DifferenceCount(compare->CompareList(32).get()) +
                                     compare->DifferenceCount(compare->CompareList(33).get()) +
                                     compare->DifferenceCount(compare->CompareList(34).get()));
    int a = 0, b = 0;
    compare->UpdateCounts(a, b);
    EXPECT_TRUE(form->lInfo->HTMLText().contains(QStringLiteral("Offline - Save script only")));
    // The first count in the summary is the source's if it has changes, otherwise the target's.
    // The text ends at "change" and so matches singular and plural.
    EXPECT_TRUE(form->lInfo->HTMLText().contains(QStringLiteral(" has %1 change").arg(a > 0 ? a : b)));

    // The order changes one thing per step, view or size, and passes through all four
    // combinations.
    const struct
    {
        bool direction, small;
        const char *name;
    } forms[] = {{true, true, "compareinfo-direction-small"},
                 {false, true, "compareinfo-status-small"},
                 {false, false, "compareinfo-status-large"},
                 {true, false, "compareinfo-direction-large"}};
    for (const auto &f : forms) {
        form->SetDisplaySize(f.small);
        if (f.direction)
            form->bDirectionClick(nullptr);
        else
            form->bStatusClick(nullptr);
        tamzo::testing::ProcessEvents();
        EXPECT_EQ(host->info.height(), f.small ? 40 : 82);
        EXPECT_EQ(form->ShownPanel()->height(), f.small ? 40 : 82) << f.name;
        tamzo::testing::SaveScreenshot(&host->info, QLatin1String(f.name));
    }

    // Side A alone.
    CloseCompareInfo();
    schemaB = nullptr;
    form = show(nullptr);
    form->SetDisplaySize(false);
    tamzo::testing::ProcessEvents();
    EXPECT_TRUE(form->lInfoLrg->HTMLText().contains("Displaying schema only"));
    tamzo::testing::SaveScreenshot(&host->info, QStringLiteral("compareinfo-sidea-large"));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// A small kind label in the panel above the results window selects the
// first row of its kind there.
TEST_F(CompareInfoTest, KindLabelSelectsTheFirstRowOfItsKind)
{
    // The recording handlers are taken out so that a click acts on the results window instead of
    // being noted in gotos.
    compareInfoCommands() = {};
    ASSERT_TRUE(compareSample());
    QWidget results;
    new QVBoxLayout(&results);
    results.resize(900, 400);
    results.show();
    // The results list and the information panel get separate parents, and the click has to find
    // its way from one to the other.
    ResultHosts hosts;
    hosts.Structure = &results;
    hosts.Information = &host->info;
    com::ComPtr<ICompareDisplay> shown;
    ShowCompareResults(hosts, sampleCompareRequest(), shown);
    ASSERT_TRUE(shown) << errors().join('\n').toStdString();
    TfCompareInfo *form = CompareInfoForm();
    ASSERT_TRUE(form);
    form->bStatusClick(nullptr);
    TfCompareResults *grid = CompareResultsForm();
    // Views come first and tables second, so the selection has to move in both directions. The
    // kind number is used as the label's index, which needs these kinds to stand at their own
    // number in the list.
    for (int kind : {otView, otTable}) {
        THTMLabel *label = form->SmallLabels[size_t(kind)];
        ASSERT_FALSE(label->Hint().contains("There are no"));
        // The release alone is sent; the label reacts to it without a press before.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), label->mapToGlobal(QPointF(3, 3)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &release);
        const QModelIndex current = grid->gridCompare->currentIndex();
        ASSERT_TRUE(current.isValid());
        EXPECT_EQ(grid->compareModel->Integer(current.row(), "ObjectType"), kind);
        // No visible row above may have the same kind, otherwise the selected one would not be the
        // first. Hidden rows are passed over, as the user cannot see them.
        for (int r = 0; r < current.row(); ++r)
            if (!grid->gridCompare->isRowHidden(r, QModelIndex())) {
                EXPECT_NE(grid->compareModel->Integer(r, "ObjectType"), kind);
            }
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

} // namespace

namespace {

// The panel in a real main window: docked in its structure information
// strip, a kind label moving the results list, expand reaching both strips
// and the status view switching without echo.
TEST_F(CompareInfoTest, InTheMainWindow)
{
    // The fixture's handlers and host are removed, so that the real window takes both parts.
    compareInfoCommands() = {};
    SetInfoPanelHost(nullptr);
    ASSERT_TRUE(compareSample());
    TfCompare window(core, *road);
    CompareResultViews views;
    window.SetResultViews(&views);
    SetResultsMainWindow(&window);
    window.resize(1180, 760);
    window.show();
    window.ShowPanels();
    com::ComPtr<ICompareDisplay> shown;
    ShowCompareResults(window.Hosts(), sampleCompareRequest(), shown);
    tamzo::testing::ProcessEvents();
    TfCompareInfo *form = CompareInfoForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->parentWidget(), window.ui->pInfo);
    // The state is asked of the window here, to show that panel and window agree.
    EXPECT_TRUE(window.IsDirection());

    form->bStatus->click();
    EXPECT_FALSE(window.IsDirection());
    form->AdvGlowButton3->click();
    tamzo::testing::ProcessEvents();
    EXPECT_FALSE(window.IsSmallDisplay());
    EXPECT_EQ(window.ui->pInfo->height(), 82);
    // The data strip is checked by its height limit, not by a laid-out height.
    EXPECT_EQ(window.ui->pInfoData->maximumHeight(), 82);
    EXPECT_FALSE(form->pStatusLrg->isHidden());
    form->bInfoMinimiseS->click();
    tamzo::testing::ProcessEvents();
    EXPECT_TRUE(window.IsSmallDisplay());
    // Changing the size keeps the view: the status view was on before and must still be on in the
    // small layout.
    EXPECT_FALSE(form->pStatusSml->isHidden());

    THTMLabel *viewsLabel = form->Label("lViewsSml");
    ASSERT_FALSE(viewsLabel->Hint().contains("There are no"));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), viewsLabel->mapToGlobal(QPointF(3, 3)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewsLabel, &release);
    TfCompareResults *results = CompareResultsForm();
    const QModelIndex current = results->gridCompare->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(results->compareModel->Integer(current.row(), "ObjectType"), int(otView));

    // The close button closes the comparison and the panel with it.
    form->AdvGlowButton4->click();
    // Runs the deferred part of closing before the lookups; TearDown's own closing calls then find
    // nothing open.
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(CompareInfoForm(), nullptr);
    EXPECT_EQ(CompareResultsForm(), nullptr);
    SetResultsMainWindow(nullptr);
    // views is declared after window and so is destroyed before it; the window must let go of the
    // pointer first.
    window.SetResultViews(nullptr);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

} // namespace
