// The structure comparison run: both sides loaded, the settings and the
// converter pair by the loaders' server types, the engine, the failure
// texts and the step code of a failure, the window's part attended and
// none of it unattended; the one-database view and the unattended load of
// one side.

#include "roadtestsupport.h"

#include "converter.h"
#include "converterclasses.h"
#include "irowcompare.h"
#include "tamzoconstants.h"

#include "com/server.h"

using namespace tamzo;
using namespace tamzo::roadtest;

namespace {

const QString CompareFailure = QStringLiteral("-15|Cannot Compare Structure##SQL Tamzo cannot compare the database "
                                              "schema at this time. You may like to run Check for Updates to eure "
                                              "you have the latest version.|");

int versionOfType(int serverType)
{
    switch (serverType) {
    case stSQLServer2008:
        return sv10;
    case stSQLServer2005:
        return sv9;
    default:
        return sv8;
    }
}

} // namespace

namespace tamzo::roadtest {

class CompareTest : public RoadTest
{
protected:
    // A side read from a snapshot by the 2005/2008 loader.
    com::ComPtr<ILoad> snapshotLoader(const QString &file)
    {
        auto load = com::createObject<ILoad>(catalogue::CLASS_SQL2005Load);
        load->Initialise(events->asEvents(), options.get());
        load->SetSnapshot(file);
        return load;
    }
    // Small snapshots of the two server types: A with T1, B with T1 and T2.
    void smallSides(int typeA, int typeB)
    {
        road->LoadA = snapshotLoader(writeSnapshot(QStringLiteral("a.xml"), typeA, versionOfType(typeA),
                                                   {{"dbo", "T1"}}, QStringLiteral("SRVA"), QStringLiteral("DbA")));
        road->LoadB = snapshotLoader(writeSnapshot(QStringLiteral("b.xml"), typeB, versionOfType(typeB),
                                                   {{"dbo", "T1"}, {"dbo", "T2"}}, QStringLiteral("SRVB"),
                                                   QStringLiteral("DbB")));
    }
    // Each converter class made is named in `made`.
    void countConverters()
    {
        for (const convert::ConverterClass &c : convert::converterClasses()) {
            const convert::ConverterClass *row = &c;
            com::registerClassObject(c.classId, com::makeClassFactory([this, row] {
                                         made << QString::fromLatin1(row->name);
                                         return row->maker();
                                     }));
        }
    }
    // A converter whose SetCompareRules answers false, made for classId.
    void refuseRules(const com::Guid &classId)
    {
        com::registerClassObject(classId, com::makeClassFactory([]() -> com::ComPtr<com::IUnknown> {
                                     return com::makeObject<convert::TConverter<>, IConverter>();
                                 }));
    }
    int comparingSteps() const
    {
        return int(window.calls(QStringLiteral("UpdateProgressWindow(Comparing Structures, 5, 2, -2)")).size());
    }

    QStringList made;
};

} // namespace tamzo::roadtest

// The converter pair of every row of the table, in the order the rows are
// tested; a pair that cannot be made reports the row's step code.
TEST_F(CompareTest, EveryConverterPairAndTheStepOfAFailedPair)
{
    struct Row
    {
        int a, b;
        const char *converterA, *converterB;
        int step;
    };
    const Row rows[] = {
        {7, 7, "SQL2008Converter", "SQL2008Converter", 100},
        {7, 2, "SQL2008Converter", "SQL2005To2008Converter", 100},
        {7, 1, "SQL2008Converter", "SQL2000To2008Converter", 100},
        {2, 2, "SQL2005Converter", "SQL2005Converter", 100},
        {2, 7, "SQL2005To2008Converter", "SQL2008Converter", 101},
        {2, 1, "SQL2005To2000Converter", "SQLConverter", 101},
        {1, 7, "SQL2000To2008Converter", "SQL2008Converter", 102},
        {1, 2, "SQL2000To2005Converter", "SQL2005Converter", 102},
        {1, 1, "SQLConverter", "SQLConverter", 103},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::to_string(r.a) + "/" + std::to_string(r.b));
        countConverters();
        made.clear();
        window.log.clear();
        events->clearLog();
        smallSides(r.a, r.b);
        ASSERT_TRUE(road->RunStructureCompare(false)) << reports().join('\n').toStdString();
        EXPECT_EQ(made, QStringList({r.converterA, r.converterB}));
        // The pair 2005/2000 takes one progress step more.
        EXPECT_EQ(comparingSteps(), r.a == 2 && r.b == 1 ? 5 : 4);
        EXPECT_EQ(road->SchemaCompare->ItemCount(otTable), 2);
        EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();

        // Without side B's converter class.
        events->clearLog();
        com::revokeClassObject(catalogue::find(catalogue::EntryKind::Class, r.converterB)->id);
        EXPECT_FALSE(road->RunStructureCompare(false));
        ASSERT_EQ(reports().size(), 1);
        EXPECT_TRUE(reports()[0].startsWith(CompareFailure + QStringLiteral("(%1) Error: ").arg(r.step)))
            << reports()[0].toStdString();
        EXPECT_TRUE(reports()[0].contains(QStringLiteral("Class not registered")));
    }
}

// Each failed step with a text of its own, and what the window shows
// afterwards.
TEST_F(CompareTest, FailuresNameTheirStep)
{
    struct Case
    {
        const char *errorMsg;
        bool sideA; // the failing side
        bool snapshot; // a snapshot side fails to load (else a database side)
        const char *refusingConverter; // "" none
        int typeA, typeB;
    };
    const Case cases[] = {
        {"Snapshot source failed", true, true, "", 7, 7},
        {"Schema Load source failed", true, false, "", 7, 7},
        {"Snapshot target failed", false, true, "", 7, 7},
        {"Schema Load Target failed", false, false, "", 7, 7},
        {"Comparison Source settings not set", true, false, "SQL2008Converter", 7, 2},
        {"Comparison Target settings not set", false, false, "SQL2005To2008Converter", 7, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.errorMsg);
        window.log.clear();
        events->clearLog();
        core.ErrorMsg.clear();
        BasicProjectHandle project;
        core.Project = &project;
        smallSides(c.typeA, c.typeB);
        std::shared_ptr<LoaderScript> script;
        if (*c.refusingConverter) {
            refuseRules(catalogue::find(catalogue::EntryKind::Class, c.refusingConverter)->id);
        } else if (c.snapshot) {
            (c.sideA ? road->LoadA : road->LoadB)->SetSnapshot(path(QStringLiteral("missing.xml")));
        } else {
            script = registerLoaderDouble(catalogue::CLASS_SQLLoad);
            script->failAt = QStringLiteral("LoadSchema");
            auto load = com::createObject<ILoad>(catalogue::CLASS_SQLLoad);
            load->Initialise(events->asEvents(), options.get());
            road->KillSchema(c.sideA ? road->LoadA : road->LoadB, true);
            (c.sideA ? road->LoadA : road->LoadB) = load;
        }
        EXPECT_FALSE(road->RunStructureCompare(false));
        EXPECT_EQ(core.ErrorMsg, QString::fromLatin1(c.errorMsg));
        // Only the loaders and the snapshot document report.
        for (const QString &report : reports())
            EXPECT_FALSE(report.contains(QStringLiteral("Cannot Compare Structure"))) << report.toStdString();
        EXPECT_EQ(window.log.mid(window.log.size() - 5),
                  QStringList({"RestoreCursor", "CloseProgressWindow", "SetCaption(SQL Tamzo)",
                               "HideDataPanels(false)", "HidePanels(false)"}));
        EXPECT_EQ(core.Project, nullptr);
        EXPECT_FALSE(road->StructureCompared);
        EXPECT_FALSE(road->Busy);
        registerProgramClasses();
    }
}

// An error reports the step the run had reached.
TEST_F(CompareTest, AnErrorReportsTheStepCode)
{
    struct Case
    {
        const char *missingClass; // "" none: no loader for side B
        int step;
        const char *error;
    };
    const Case cases[] = {
        {"", 1, "Loader not assigned"},
        {"SQLCompareSettings", 5, "Class not registered"},
        {"SQLSchemaCompare", 117, "Class not registered"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        events->clearLog();
        smallSides(7, 7);
        if (*c.missingClass)
            com::revokeClassObject(catalogue::find(catalogue::EntryKind::Class, c.missingClass)->id);
        else
            road->KillSchema(road->LoadB, true);
        EXPECT_FALSE(road->RunStructureCompare(true));
        ASSERT_EQ(reports().size(), 1);
        EXPECT_TRUE(reports()[0].startsWith(CompareFailure + QStringLiteral("(%1) Error: %2").arg(c.step).arg(c.error)))
            << reports()[0].toStdString();
        registerProgramClasses();
    }
    EXPECT_TRUE(window.log.isEmpty());
}

// Attended: the results shown, the flags, the caption with the save times
// of both snapshot sides; the clean-up closes the progress window.
TEST_F(CompareTest, AttendedTheResultsAreShown)
{
    smallSides(7, 7);
    window.direction = true;
    road->Update = true;
    ASSERT_TRUE(road->RunStructureCompare(false)) << reports().join('\n').toStdString();
    const QString savedA = road->LoadA->Schema()->Saved();
    const QString savedB = road->LoadB->Schema()->Saved();
    EXPECT_FALSE(savedA.isEmpty());
    QStringList expected{"ShowHourglass", "UpdateProgressWindow(Comparing Structures, 5, 2, -9)"};
    for (int i = 0; i < 4; ++i)
        expected << "UpdateProgressWindow(Comparing Structures, 5, 2, -2)";
    expected << "CloseProgressWindow"
             << "ShowCompareResults(SRVA.DbA, SRVB.DbB, 0, new)"
             << "ShowComparisonToolbars(true)"
             << "SetIncorrectNamesVisible(false)"
             << "ShowRibbonPage(1)"
             << "SetFilterButtons(true)"
             << QStringLiteral("SetCaption(SQL Tamzo - Comparison of: SRVA.DbA saved %1 and SRVB.DbB saved %2)")
                    .arg(savedA, savedB)
             << "RestoreCursor"
             << "CloseProgressWindow"
             << "ShowWebUpdate";
    EXPECT_EQ(window.log, expected);
    EXPECT_TRUE(road->StructureCompared && road->StructureALoaded && road->StructureBLoaded);
    EXPECT_FALSE(road->Update);
    EXPECT_FALSE(road->Busy);
    EXPECT_FALSE(road->MakeWarnVisible);
    EXPECT_TRUE(road->CompareDisplay) << "the 2008 comparison display came back from the result window";
    EXPECT_TRUE(road->CompareSettings && road->ConverterA && road->ConverterB);
    // The loading progress went through the events object.
    EXPECT_EQ(progressCalls().filter(QStringLiteral("Starting load process...")),
              QStringList({"Starting load process..., 8, 4, -5", "Starting load process..., 8, 4, -6"}));
}

// Unattended: no cursor, progress window, result window or caption, even
// when the run fails; the flags are the unattended caller's.
TEST_F(CompareTest, UnattendedRunsLeaveTheWindowAlone)
{
    road->LoadA = snapshotLoader(fixtureSnapshot("db2005"));
    road->LoadB = snapshotLoader(fixtureSnapshot("db2008"));
    ASSERT_TRUE(road->RunStructureCompare(true)) << reports().join('\n').toStdString();
    EXPECT_TRUE(window.log.isEmpty()) << window.log.join('\n').toStdString();
    EXPECT_FALSE(road->StructureCompared);
    EXPECT_FALSE(road->Busy);
    int countA = 0, countB = 0;
    EXPECT_FALSE(pairCounts(road->SchemaCompare.get()).isEmpty());
    EXPECT_TRUE(road->SchemaCompare->MakeBEqualA());
    EXPECT_TRUE(road->SchemaCompare->UpdateCounts(countA, countB));
    EXPECT_EQ(countA, 0);
    EXPECT_GT(countB, 0);
    EXPECT_EQ(road->SchemaCompare->UpdateCount(), countA + countB);

    road->LoadA->SetSnapshot(path(QStringLiteral("missing.xml")));
    EXPECT_FALSE(road->RunStructureCompare(true));
    EXPECT_EQ(core.ErrorMsg, "Snapshot source failed");
    EXPECT_TRUE(window.log.isEmpty()) << window.log.join('\n').toStdString();
}

// A data comparison of the same two databases survives a new structure
// comparison; one of other databases is closed.
TEST_F(CompareTest, ADataComparisonOfOtherDatabasesIsClosed)
{
    smallSides(7, 7);
    ASSERT_TRUE(road->RunStructureCompare(false));
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same);
        window.log.clear();
        road->DataCompare = com::createObject<IDataCompare>(catalogue::CLASS_DataCompare);
        com::ComPtr<ISchema> other = com::createObject<ISchema>(catalogue::CLASS_SQLSchema);
        other->SetDisplayName(QStringLiteral("ELSEWHERE.Db"));
        road->DataCompare->Initialise(events->asEvents(), options.get(), road->LoadA->Schema().get(),
                                      same ? road->LoadB->Schema().get() : other.get(), nullptr, nullptr, nullptr);
        ASSERT_TRUE(road->RunStructureCompare(false));
        EXPECT_EQ(window.calls("CloseDataSummary").size(), same ? 0 : 1);
        EXPECT_EQ(window.calls("HideDataPanels").size(), same ? 0 : 1);
        road->DataCompare = nullptr;
    }
}

// A database whose objects were renamed shows the incorrect-names button;
// a database side has no save time in the caption.
TEST_F(CompareTest, IncorrectNamesShowTheButton)
{
    smallSides(7, 7);
    const auto script = registerLoaderDouble(catalogue::CLASS_SQLLoad);
    script->incorrectNames = true;
    auto load = com::createObject<ILoad>(catalogue::CLASS_SQLLoad);
    load->Initialise(events->asEvents(), options.get());
    road->KillSchema(road->LoadB, true);
    road->LoadB = load;
    ASSERT_TRUE(road->RunStructureCompare(false)) << reports().join('\n').toStdString();
    EXPECT_EQ(window.calls("SetIncorrectNamesVisible"), QStringList{"SetIncorrectNamesVisible(true)"});
    EXPECT_TRUE(road->MakeWarnVisible);
    const QString caption = window.calls("SetCaption").value(0);
    EXPECT_TRUE(caption.startsWith(QStringLiteral("SetCaption(SQL Tamzo - Comparison of: SRVA.DbA saved ")));
    EXPECT_TRUE(caption.endsWith(QStringLiteral(" and LIVE.Db)"))) << caption.toStdString();
    EXPECT_EQ(script->log.filter("LoadSchema").size(), 1);
    EXPECT_EQ(script->log.filter("InsertOwnersIntoDefinitions").size(), 1);
}

// One side alone: the other side and the engine go, the side is loaded
// and shown with its caption.
TEST_F(CompareTest, ViewStructureShowsOneSide)
{
    smallSides(2, 7);
    ASSERT_TRUE(road->RunStructureCompare(false));
    window.log.clear();
    events->clearLog();
    ASSERT_TRUE(road->ViewStructure(road->LoadB.get()));
    EXPECT_FALSE(road->LoadA);
    EXPECT_FALSE(road->SchemaCompare);
    ASSERT_TRUE(road->LoadB);
    const QString saved = road->LoadB->Schema()->Saved();
    EXPECT_EQ(window.log, QStringList({"ShowHourglass", "CloseProgressWindow",
                                       QStringLiteral("SetCaption(SQL Tamzo - Database Structure of: SRVB.DbB saved %1)")
                                           .arg(saved),
                                       "ShowStructureResults(SRVB.DbB, 1)", "ShowComparisonToolbars(false)",
                                       "SetIncorrectNamesVisible(false)", "ShowRibbonPage(1)",
                                       "SetFilterButtons(true)", "RestoreCursor", "CloseProgressWindow"}));
    EXPECT_EQ(progressCalls().value(0), "Starting load process..., 8, 4, -5");
    EXPECT_EQ(progressCalls().value(1), "Loading Offline Schema, -1, 100, 0");
    EXPECT_EQ(progressCalls().last(), "Processing..., 8, 4, -9");
    EXPECT_EQ(road->LoadB->Schema()->Tables()->Count(), 2);
    // When the 2008 display lists the schema, every table is there.
    ASSERT_TRUE(window.displayed);
    if (window.displayed->first) {
        EXPECT_GE(window.displayed->second, 2);
    }

    // A side that cannot be loaded: the plain caption, no panels.
    window.log.clear();
    road->LoadB->SetSnapshot(path(QStringLiteral("missing.xml")));
    EXPECT_FALSE(road->ViewStructure(road->LoadB.get()));
    EXPECT_EQ(window.log, QStringList({"ShowHourglass", "RestoreCursor", "CloseProgressWindow", "SetCaption(SQL Tamzo)",
                                       "HideDataPanels(false)", "HidePanels(false)"}));

    // No loader at all: the display failure.
    events->clearLog();
    road->KillSchema(road->LoadB, true);
    EXPECT_FALSE(road->ViewStructure(nullptr));
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports()[0].startsWith("-15|Display Failed##A problem occurred during the display process"));
    EXPECT_TRUE(reports()[0].endsWith("|Loader not assigned"));
}

// The unattended load of a one-sided project's side keeps that side only
// and touches no window.
TEST_F(CompareTest, DisplaySchemaModelLoadsTheOnlySide)
{
    smallSides(7, 7);
    bool success = false;
    road->DisplaySchemaModelCLV(road->LoadA.get(), success);
    EXPECT_TRUE(success);
    EXPECT_TRUE(road->StructureALoaded);
    EXPECT_FALSE(road->StructureBLoaded);
    EXPECT_FALSE(road->LoadB);
    EXPECT_EQ(road->LoadA->Schema()->Tables()->Count(), 1);
    EXPECT_TRUE(window.log.isEmpty());
    EXPECT_EQ(progressCalls().filter(QStringLiteral("Starting load")), QStringList());

    road->LoadA->SetSnapshot(path(QStringLiteral("missing.xml")));
    success = true;
    road->DisplaySchemaModelCLV(road->LoadA.get(), success);
    EXPECT_FALSE(success);
    EXPECT_FALSE(road->StructureALoaded);

    // An error reports and is no success.
    events->clearLog();
    success = true;
    road->DisplaySchemaModelCLV(nullptr, success);
    EXPECT_FALSE(success);
    EXPECT_EQ(reports(), QStringList{"0|Error in DisplaySchemaModelCLV: Loader not assigned"});
}

// The engine members the road and the unattended structure scripts call.
TEST_F(CompareTest, TheEngineAnswersWhatTheScriptsCall)
{
    smallSides(7, 7);
    ASSERT_TRUE(road->RunStructureCompare(true));
    ISchemaCompare *engine = road->SchemaCompare.get();
    EXPECT_TRUE(engine->MakeAEqualB());
    EXPECT_EQ(engine->UpdateCount(), 1) << "T2 is made in A";
    EXPECT_TRUE(engine->ClearSelection());
    EXPECT_EQ(engine->UpdateCount(), 0);
    EXPECT_TRUE(engine->SelectItem(QStringLiteral("dbo.T2"), true, QStringLiteral("b")));
    int a = 0, b = 0;
    EXPECT_TRUE(engine->UpdateCounts(a, b));
    EXPECT_EQ(a + b, 1);
    EXPECT_TRUE(engine->IgnoreModified() && engine->IgnoreMissing() && engine->IgnoreAdded());
    EXPECT_EQ(engine->UpdateCount(), 0);
    EXPECT_EQ(engine->DatabaseFixStatus(), 0);
    engine->DatabaseProperties();
    EXPECT_EQ(engine->DifferenceCount(engine->CompareList(otTable).get()), 1);
    EXPECT_TRUE(engine->ClearComparison());
}

// The results rebuilt for the comparison shown.
TEST_F(CompareTest, ResetDisplayRebuildsTheResults)
{
    smallSides(7, 7);
    ASSERT_TRUE(road->RunStructureCompare(false));
    const com::ComPtr<ICompareDisplay> first = road->CompareDisplay;
    window.log.clear();
    road->ResetDisplay();
    EXPECT_EQ(window.log, QStringList({"CloseCompareResults", "ShowCompareResults(SRVA.DbA, SRVB.DbB, 1, rebuild)"}));
    EXPECT_TRUE(road->CompareDisplay);
    EXPECT_NE(road->CompareDisplay.get(), first.get());

    window.throwOn = QStringLiteral("CloseCompareResults");
    road->ResetDisplay();
    EXPECT_EQ(reports(), QStringList{"0|Error in Reset Display: window gone"});
}

// A loader's schema emptied, the loader kept or let go; an error leaves
// the loader where it was.
TEST_F(CompareTest, KillSchemaEmptiesAndLetsGo)
{
    smallSides(7, 7);
    ASSERT_TRUE(road->RunStructureCompare(true));
    const com::ComPtr<ISchema> schema = road->LoadA->Schema();
    ASSERT_EQ(schema->Tables()->Count(), 1);
    road->KillSchema(road->LoadA, false);
    EXPECT_TRUE(road->LoadA);
    EXPECT_EQ(schema->Tables()->Count(), 0);

    const auto script = registerLoaderDouble(catalogue::CLASS_SQLLoad);
    com::ComPtr<ILoad> load = com::createObject<ILoad>(catalogue::CLASS_SQLLoad);
    load->Initialise(events->asEvents(), options.get());
    road->KillSchema(load, true);
    EXPECT_FALSE(load);
    EXPECT_EQ(script->log, QStringList({"Initialise", "Initialise(nothing)"}));

    load = com::createObject<ILoad>(catalogue::CLASS_SQLLoad);
    load->Initialise(events->asEvents(), options.get());
    script->throwAt = QStringLiteral("Initialise(nothing)");
    road->KillSchema(load, true);
    EXPECT_TRUE(load);
    EXPECT_EQ(reports(), QStringList{"-200|Error in Kill S: broken"});
    script->throwAt.clear();
    road->KillSchema(load, true);
}
