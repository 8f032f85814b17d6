// The project run: the project file, both sides connected, the
// compatibility levels, the comparison or the one side alone, and the
// window's state afterwards; every way it stops early.

#include "roadtestsupport.h"

#include "tamzoconstants.h"

#include <QFile>

using namespace tamzo;
using namespace tamzo::roadtest;

namespace {

const QStringList RunStart = {"Initalizing..., 4, 8, -9", "Preparing project..., 5, 8, -2"};
const QStringList Connecting = {"Preparing project..., 6, 8, -2", "Connecting to source..., 7, 8, -2",
                                "Connecting to target..., 8, 8, -2"};

// The run's own progress calls (the loaders' cancel questions left out).
QStringList runProgress(const QStringList &calls)
{
    QStringList out;
    for (const QString &call : calls)
        if (call.endsWith(QStringLiteral(", 8, -9")) || call.endsWith(QStringLiteral(", 8, -2")))
            out << call;
    return out;
}

} // namespace

// Two snapshots of different versions: both sides get the loader of their
// snapshot's version, the engine compares them, the window shows the
// result with both save times in the caption, the options are saved.
TEST_F(RoadTest, TwoSnapshotsOfDifferentVersionsAreCompared)
{
    const TConnectionItem a = snapshotSide(fixtureSnapshot("db2005"));
    const TConnectionItem b = snapshotSide(fixtureSnapshot("db2008"));
    auto project = writeProject(QStringLiteral("two.stp"), &a, &b);
    core.GlobalOptions->GeneralOptions()->SetLogging(com::WordTrue);
    core.GlobalOptions->GeneralOptions()->SetLogFile(QStringLiteral("run.log"));

    road->RunProject(*project);

    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    EXPECT_TRUE(road->StructureCompared);
    EXPECT_TRUE(road->Session);
    EXPECT_TRUE(project->IsActive);
    EXPECT_EQ(core.Project, project.get());
    EXPECT_EQ(core.Options.get(), options.get());
    EXPECT_TRUE(options->GeneralOptions()->Logging());
    EXPECT_EQ(options->GeneralOptions()->LogFile(), "run.log");
    // Snapshot sides record no compatibility level.
    EXPECT_EQ(project->CompatA, -1);
    EXPECT_EQ(project->CompatB, -1);

    ASSERT_TRUE(road->LoadA && road->LoadB && road->SchemaCompare);
    EXPECT_EQ(road->LoadA->ServerType(), stSQLServer2005);
    EXPECT_EQ(road->LoadB->ServerType(), stSQLServer2008);
    const auto schemaA = road->LoadA->Schema();
    const auto schemaB = road->LoadB->Schema();
    EXPECT_EQ(schemaA->DisplayName(), "MAIN.Sales2005");
    EXPECT_EQ(schemaB->DisplayName(), "MAIN.Sales2008");
    // Pairs of both databases' tables, and changes either way.
    EXPECT_GE(road->SchemaCompare->ItemCount(otTable),
              std::max(schemaA->Tables()->Count(), schemaB->Tables()->Count()));
    EXPECT_TRUE(road->SchemaCompare->MakeBEqualA());
    int countA = 0, countB = 0;
    EXPECT_TRUE(road->SchemaCompare->UpdateCounts(countA, countB));
    EXPECT_GT(countB, 0);
    EXPECT_EQ(road->SchemaCompare->UpdateCount(), countA + countB);

    const QString caption = QStringLiteral("SetCaption(SQL Tamzo - Comparison of: MAIN.Sales2005 saved %1 and "
                                           "MAIN.Sales2008 saved %2)")
                                .arg(schemaA->Saved(), schemaB->Saved());
    EXPECT_EQ(window.calls("SetCaption"), QStringList{caption});
    EXPECT_EQ(window.log.mid(0, 2), QStringList({"ShowDriverText(Driver detection required)", "SetButtons(false, 0)"}));
    const int shown = int(window.log.indexOf(caption));
    ASSERT_GT(shown, 0);
    EXPECT_EQ(window.log.mid(shown + 1),
              QStringList({"RestoreCursor", "CloseProgressWindow", "SetStructureScriptEnabled(true)",
                           "RestoreStructureSplitter", "SetActiveProjectButtons(true)", "FocusCompareResults",
                           "SaveToGlobalOptions"}));
    EXPECT_EQ(runProgress(progressCalls()), RunStart + Connecting);
    EXPECT_TRUE(quiet().records().isEmpty());
}

// A run started by a double click leaves the focus where it is; a side
// with renamed objects gets the balloon after the options are saved.
TEST_F(RoadTest, IncorrectNamesBalloonAfterTheRun)
{
    const auto live = registerLoaderDouble(catalogue::CLASS_SQL2005Load);
    live->detectedType = stSQLServer2005;
    live->incorrectNames = true;
    const TConnectionItem a = liveSide(2);
    const TConnectionItem b = liveSide(2, QStringLiteral("Orders"));
    auto project = writeProject(QStringLiteral("live.stp"), &a, &b);
    road->ItsDblClick = true;
    road->RunProject(*project);
    EXPECT_TRUE(road->Session) << reports().join('\n').toStdString();
    EXPECT_TRUE(window.calls("FocusCompareResults").isEmpty());
    ASSERT_FALSE(window.log.isEmpty());
    EXPECT_EQ(window.log.last(), "ShowIncorrectNamesHint(Both databases has one or more object names that have "
                                 "been\\nare incorrectly renamed. This problem is caused when\\nthe name of the "
                                 "object held in sysobjects is not\\nthe same as the name in the object\u2019s "
                                 "script.\\n\\nChoose tools and fix internal names to correct the problem., "
                                 "Incorrect names found, 20000)");
    EXPECT_EQ(window.log[window.log.size() - 2], "SaveToGlobalOptions");
    // Each side tested with its own connection.
    EXPECT_EQ(live->log.filter("TestConnection"),
              QStringList({"TestConnection(MAIN, Sales)", "TestConnection(MAIN, Orders)"}));
}

// A project with side B only: B is connected and shown alone; A is never
// made.
TEST_F(RoadTest, AOneSidedProjectShowsItsSide)
{
    const TConnectionItem b = snapshotSide(fixtureSnapshot("db2008"));
    auto project = writeProject(QStringLiteral("one.stp"), nullptr, &b);
    road->RunProject(*project);
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    EXPECT_FALSE(road->LoadA);
    ASSERT_TRUE(road->LoadB);
    EXPECT_FALSE(road->SchemaCompare);
    EXPECT_TRUE(road->Session);
    EXPECT_TRUE(project->IsActive);
    EXPECT_FALSE(road->StructureCompared);
    EXPECT_GT(road->LoadB->Schema()->Tables()->Count(), 0);
    const QString caption = QStringLiteral("SetCaption(SQL Tamzo - Database Structure of: MAIN.Sales2008 saved %1)")
                                .arg(road->LoadB->Schema()->Saved());
    const int shown = int(window.log.indexOf(caption));
    ASSERT_GT(shown, 0) << window.log.join('\n').toStdString();
    EXPECT_EQ(window.log.mid(window.log.size() - 5),
              QStringList({"CloseProgressWindow", "SetStructureScriptEnabled(false)", "RestoreStructureSplitter",
                           "SetActiveProjectButtons(true)", "SaveToGlobalOptions"}));
    // The 2008 display lists the side when it can.
    ASSERT_TRUE(window.displayed);
    if (window.displayed->first) {
        EXPECT_GE(window.displayed->second, road->LoadB->Schema()->Tables()->Count());
    }
}

// The project file is missing: the response dialog through the events
// object, the comparison closed, nothing connected.
TEST_F(RoadTest, AMissingProjectFile)
{
    BasicProjectHandle project;
    project.Name = QStringLiteral("Gone");
    project.Path = path(QStringLiteral("nowhere")) + u'/';
    project.FileName = QStringLiteral("gone.stp");
    project.ProjectOptions = options;
    project.Document = std::make_unique<TXMLComponent>();
    road->RunProject(project);
    const auto dialogs = events->callsOf(EventsMember::ShowRespMsgDialog);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].args.mid(0, 3),
              QStringList({"Project not found", "The Project File is Missing!",
                           project.Path + QStringLiteral("gone.stp cannot no longer be found or the path is no longer "
                                                         "available. The processing the project is cancelled.")}));
    EXPECT_EQ(dialogs[0].args.value(7), "0") << "the error icon";
    EXPECT_EQ(window.log, QStringList({"ShowDriverText(Driver detection required)", "SetButtons(false, 0)",
                                       "CloseActive"}));
    EXPECT_EQ(progressCalls(), RunStart);
    EXPECT_FALSE(road->Session);
    EXPECT_TRUE(reports().isEmpty());
}

// A file that cannot be read, and a file without connections: the message
// dialog, the comparison closed, the buttons off.
TEST_F(RoadTest, AnUnreadableProjectAndOneWithoutConnections)
{
    struct Case
    {
        const char *file;
        QByteArray content; // empty: a project without connections
        const char *message;
        QStringList windowTail;
    };
    const Case cases[] = {
        {"broken.stp", "<Project><Version>5.0</Vers", "Could not open project: Project broken.stp",
         {"SetButtons(false, 0)", "CloseActive"}},
        {"empty.stp", QByteArray(), "No connection details found in project: Project empty.stp",
         {"CloseActive", "SetButtons(false, 0)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        window.log.clear();
        quiet().clear();
        auto project = writeProject(QString::fromLatin1(c.file), nullptr, nullptr);
        if (!c.content.isEmpty()) {
            QFile file(path(QString::fromLatin1(c.file)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.content);
        }
        road->RunProject(*project);
        ASSERT_EQ(quiet().records().size(), 1);
        const DialogRequest &dialog = quiet().records()[0].Request;
        EXPECT_EQ(dialog.Instruction, "Project Error");
        EXPECT_EQ(dialog.Content, QString::fromLatin1(c.message));
        EXPECT_EQ(dialog.Icon, TaskDialogIcon::Error);
        EXPECT_EQ(dialog.CommonButtons, QList<int>{IdOK});
        EXPECT_EQ(window.log.mid(window.log.size() - 2), c.windowTail);
        EXPECT_FALSE(road->LoadA || road->LoadB);
        EXPECT_TRUE(reports().isEmpty());
    }
}

// A side that cannot connect: the connection failure with the loader's
// text; types without a loader have none.
TEST_F(RoadTest, ASideThatCannotConnect)
{
    const TConnectionItem oracle = liveSide(3);
    const TConnectionItem mysql = liveSide(6);
    const TConnectionItem snapshot = snapshotSide(writeSnapshot(QStringLiteral("s.xml"), 7, sv10, {{"dbo", "T"}}));
    struct Case
    {
        const TConnectionItem *a, *b;
        const char *report;
    };
    const Case cases[] = {
        {&oracle, &snapshot, "-15|Cannot Connect to Source##Your source database is no longer available or is offline.|"},
        {&snapshot, &mysql, "-15|Cannot Connect to Target##Your target database is no longer available or is offline.|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        events->clearLog();
        window.log.clear();
        auto project = writeProject(QStringLiteral("side.stp"), c.a, c.b);
        road->RunProject(*project);
        EXPECT_EQ(reports(), QStringList{QString::fromLatin1(c.report)});
        EXPECT_EQ(window.log.last(), "CloseActive");
        EXPECT_FALSE(road->SchemaCompare);
        EXPECT_FALSE(road->Session);
    }
}

// Without a structure comparison part both sides are connected and
// nothing more happens.
TEST_F(RoadTest, NoStructurePartStopsQuietly)
{
    const TConnectionItem a = snapshotSide(fixtureSnapshot("db2005"));
    const TConnectionItem b = snapshotSide(fixtureSnapshot("db2008"));
    auto project = writeProject(QStringLiteral("nostructure.stp"), &a, &b, false);
    road->RunProject(*project);
    EXPECT_TRUE(road->LoadA && road->LoadB);
    EXPECT_FALSE(road->SchemaCompare);
    EXPECT_FALSE(road->Session);
    EXPECT_EQ(window.log, QStringList({"ShowDriverText(Driver detection required)", "SetButtons(false, 0)"}));
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_TRUE(quiet().records().isEmpty());
}

// Live sides: a 2008 server whose database runs at the 2005 level records
// that level; one at its own level records nothing.
TEST_F(RoadTest, CompatibilityLevelsOfLiveSides)
{
    recordServer(QStringLiteral("10.0.1600.22"), QStringLiteral("Sales"), QStringLiteral("90"));
    recordLevel(QStringLiteral("Orders"), QStringLiteral("100"));
    // The loads themselves are not recorded: the comparison fails there.
    source->setUnexpectedQueryHandler({});
    const TConnectionItem a = liveSide(7);
    const TConnectionItem b = liveSide(7, QStringLiteral("Orders"));
    auto project = writeProject(QStringLiteral("levels.stp"), &a, &b);
    road->RunProject(*project);
    EXPECT_EQ(project->CompatA, sv9);
    EXPECT_EQ(project->CompatB, -1);
    EXPECT_FALSE(road->Session);
    EXPECT_EQ(core.ErrorMsg, "Schema Load source failed");
}

// An error in the run reports where the project load had got to (-1
// before the file was loaded) and closes the comparison.
TEST_F(RoadTest, AnErrorReportsTheLoadPosition)
{
    const TConnectionItem a = snapshotSide(writeSnapshot(QStringLiteral("a.xml"), 7, sv10, {{"dbo", "T"}}));
    const TConnectionItem b = snapshotSide(writeSnapshot(QStringLiteral("b.xml"), 7, sv10, {{"dbo", "T"}}));

    auto project = writeProject(QStringLiteral("err.stp"), &a, &b);
    project->ProjectOptions = nullptr;
    road->RunProject(*project);
    EXPECT_EQ(reports(), QStringList{"0|Error in RunProject: LoadP-1, :Project options not assigned"});
    EXPECT_EQ(window.log.mid(window.log.size() - 2), QStringList({"CloseActive", "SetButtons(false, 0)"}));

    events->clearLog();
    window.log.clear();
    project->ProjectOptions = options;
    window.throwOn = QStringLiteral("SetStructureScriptEnabled");
    road->RunProject(*project);
    EXPECT_EQ(reports(), QStringList{"0|Error in RunProject: LoadP12, :window gone"});
    EXPECT_EQ(window.log.mid(window.log.size() - 2), QStringList({"CloseActive", "SetButtons(false, 0)"}));
    EXPECT_FALSE(road->Session);
}
