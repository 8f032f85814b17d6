// The data scripts of a project run: which side gets which file, in which
// order the sides run, what a side without selected rows reports, and how a
// script that cannot be written ends the run. The scripters and the
// dependency engine are recording doubles registered under the classes the
// road creates by version; the data comparison is the real engine's, its
// items made here.

#include "roadtestsupport.h"

#include "comparisonroad.h"
#include "datacomparedisplay.h"
#include "dependency/idependency.h"
#include "displaycore/idisplaycore.h"
#include "irowcompare.h"
#include "iscripter.h"
#include "project/projectrecords.h"
#include "scripter.h"
#include "tamzoconstants.h"
#include "warnings.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "schemamodel/ischemamodel.h"

namespace tamzo::roadtest {
namespace {

using com::ComPtr;

// What the doubles were asked, in order, and how they answer.
struct ScriptLog
{
    // One line per recorded call, in the order made. Scripters and engines write to the same list,
    // so comparing it with an expected list checks the order across objects as well as the
    // arguments.
    QStringList calls;
    // The four switches are the return values of the methods named beside them. All start true, so
    // a case only turns off the step it wants to fail.
    bool orders = true;   // OrderData
    bool lists = true;    // DisplayScriptItems
    bool writes = true;   // CreateDataUpdateScript
    bool runs = true;     // ExecuteCommandLineDataUpdateScript
    // Counted in the destructors of the doubles, so it shows that the road dropped its references,
    // not merely that it stopped calling.
    int released = 0;     // scripters and engines let go
    // The data script items DisplayScriptItems makes: per side, the index of
    // the table in the engine's list, the kind of rows and the two flags.
    struct Row
    {
        // The kinds follow the flags the tests expect: 0 is modified, 1 missing, 2 added. Rows {0,
        // 0} and {0, 2} therefore come out of flagsOf as "MA -": both on the first table, none on
        // the second.
        int table, recordType;
        // Both must be true for a row to count as chosen; {0, 0} leaves them so, while {0, 0,
        // false, true} and {1, 1, true, false} each choose nothing.
        bool selected = true, visible = true;
    };
    // Filled by a test after SetUp, which replaces the whole log, and before the run, when
    // DisplayScriptItems reads them.
    QList<Row> rowsA, rowsB;
};

// The flags of every table of the engine's list: "M" modified, "I" missing,
// "A" added rows selected; "-" none.
QString flagsOf(IDataCompare *Compare)
{
    // The flags are read from the live comparison items at the moment of the call. Both sides
    // share those items, so what a scripter logs shows whether the road had set them for that side
    // alone.
    QStringList tables;
    const ComPtr<IComparisonList> list = Compare->ComparisonList();
    for (int i = 0; i < list->Count(); ++i) {
        ComPtr<com::IDispatch> entry;
        list->GetItem(i, entry);
        const ComPtr<IDataCompareItem> item = entry.query<IDataCompareItem>();
        QString flags;
        if (item->ModifiedSelected())
            flags += u'M';
        if (item->MissingSelected())
            flags += u'I';
        if (item->AddedSelected())
            flags += u'A';
        // A table without flags still gets its "-", which keeps the position in the text equal to
        // the index in the list: "- I" means missing rows of table 1.
        tables << (flags.isEmpty() ? QStringLiteral("-") : flags);
    }
    return tables.join(u' ');
}

// Records the two data script calls in place of generating SQL or touching a database. Each call
// is logged with the flags in force at that time, and its result comes from the shared log, so a
// test can make saving or running fail.
class ScripterDouble final : public script::TScripter<IScripter>
{
public:
    // The name is the version the class was registered for, such as "2008", and starts every
    // logged line, which is how the tests see which scripter the road chose.
    ScripterDouble(QString Name, std::shared_ptr<ScriptLog> Log) : m_name(std::move(Name)), m_log(std::move(Log)) {}
    ~ScripterDouble() override { ++m_log->released; }

    bool CreateDataUpdateScript(IDataOrderList *, IDataCompare *Compare, ILoad *Load, int ServerType, int Direction,
                                const QString &FileName, int MaxRows) override
    {
        // The text gives the file name before the server type, unlike the parameter list; the args
        // follow the text. A save for side 1 reads "2008 Save(side 1, f.sql, type 7, rows -1, M
        // -)".
        m_log->calls << QStringLiteral("%1 Save(side %2, %3, type %4, rows %5, %6)")
                            .arg(m_name)
                            .arg(Direction)
                            .arg(FileName)
                            .arg(ServerType)
                            .arg(MaxRows)
                            .arg(flagsOf(Compare));
        (void)Load;
        // No file is created even when this answers true, so tests can only look at the contents
        // of files that were not passed to a scripter.
        return m_log->writes;
    }
    bool ExecuteCommandLineDataUpdateScript(IDataOrderList *, IDataCompare *Compare, ILoad *, int ServerType,
                                            int Direction, const QVariant &Reserved) override
    {
        // The mode is the variant handed over by the road; the expected lines show 2, the
        // ErrorMode that project() sets.
        m_log->calls << QStringLiteral("%1 Run(side %2, type %3, mode %4, %5)")
                            .arg(m_name)
                            .arg(Direction)
                            .arg(ServerType)
                            .arg(Reserved.toInt())
                            .arg(flagsOf(Compare));
        return m_log->runs;
    }

private:
    QString m_name;
    // Shared ownership keeps the log alive for the destructor's count, even if the double outlives
    // the log the fixture currently holds.
    std::shared_ptr<ScriptLog> m_log;
};

// Stands in for the dependency engine: it logs that ordering was asked for and answers as the log
// says, but adds nothing to the order list. The tables to script come from ScriptItemsDisplay,
// which does not read that list.
class DependencyDouble final : public com::ComObject<IDependencyEngine>
{
public:
    DependencyDouble(QString Name, std::shared_ptr<ScriptLog> Log) : m_name(std::move(Name)), m_log(std::move(Log)) {}
    ~DependencyDouble() override { ++m_log->released; }
    void Initialise(IEvents *, IOptions *) override {}
    bool OrderSchema(ISchemaCompare *, ISchemaOrderList *) override { return false; }
    // Leaves the list as it was given, also when answering true; the order of tables is not what
    // these tests examine.
    bool OrderData(IDataCompare *, IDataOrderList *) override
    {
        m_log->calls << m_name + QStringLiteral(" OrderData");
        return m_log->orders;
    }

private:
    QString m_name;
    std::shared_ptr<ScriptLog> m_log;
};

// The data display's script items, as ScriptLog describes them.
class ScriptItemsDisplay final : public display::TDataCompareDisplay<>
{
public:
    explicit ScriptItemsDisplay(std::shared_ptr<ScriptLog> Log) : m_log(std::move(Log)) {}
    bool DisplayScriptItems(IDataOrderList *, IDisplayList *ListA, IDisplayList *ListB) override
    {
        // A failure returns before either list is cleared or filled.
        if (!m_log->lists)
            return false;
        // Each display list is paired with its side's rows, so one loop body serves both sides.
        // The rows are taken by pointer and not copied.
        for (auto [list, rows] : {std::pair{ListA, &m_log->rowsA}, std::pair{ListB, &m_log->rowsB}}) {
            // Clearing first means a second call replaces the items instead of doubling them.
            list->Clear();
            for (const ScriptLog::Row &row : *rows) {
                ComPtr<com::IDispatch> table;
                // FDataCompare is the comparison given to Initialise. The index has to be one of
                // the items SetUp added, 0 or 1.
                FDataCompare->ComparisonList()->GetItem(row.table, table);
                const ComPtr<IDataScriptItem> item = CoDataScriptItem::Create<IDataScriptItem>();
                item->Initialise();
                // The script item refers to the comparison's own item, not to a separate one, so
                // flags the road sets through it are the flags that flagsOf reads later.
                item->SetDataCompareItem(table.get());
                item->SetRecordType(row.recordType);
                item->SetSelected(row.selected ? com::WordTrue : com::WordFalse);
                item->SetVisible(row.visible ? com::WordTrue : com::WordFalse);
                list->Add(item.get());
            }
        }
        return true;
    }

private:
    std::shared_ptr<ScriptLog> m_log;
};

// Builds a road whose scripters, engines and script items are doubles writing to one log. The
// tests with several cases call SetUp and TearDown themselves around each case, inside the pair
// the test framework runs, so both must bear being called twice in a row.
class DataScriptsTest : public RoadTest
{
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        com::registerClassesInProcess(warnings::warningsClasses());
        // A fresh log for each SetUp keeps calls and counts of one case out of the next. Tests
        // must arrange rows and answers after this point.
        log = std::make_shared<ScriptLog>();
        // One table per kind of class ties each class id to the short version name that appears in
        // the logged calls.
        const struct
        {
            com::Guid id;
            const char *name;
        } scripters[] = {{catalogue::CLASS_SQL2008Scripter, "2008"},
                         {catalogue::CLASS_SQL2005Scripter, "2005"},
                         {catalogue::CLASS_SQLScripter, "2000"}},
          engines[] = {{catalogue::CLASS_SQL2008DependencyEngine, "2008"},
                       {catalogue::CLASS_SQL2005DependencyEngine, "2005"},
                       {catalogue::CLASS_SQLDependencyEngine, "2000"}};
        for (const auto &s : scripters) {
            const QString name = QLatin1String(s.name);
            // The factory captures the fixture and reads its log only when an object is made, so
            // the double gets the log current at that time. The captured pointer is also why the
            // registration must not outlast the fixture.
            com::registerClassObject(s.id, com::makeClassFactory([this, name] {
                                         return com::queryAs<com::IUnknown>(
                                             static_cast<IScripter *>(new ScripterDouble(name, log)));
                                     }));
            // Remembered for TearDown, which revokes every class registered here.
            m_doubles << s.id;
        }
        for (const auto &e : engines) {
            const QString name = QLatin1String(e.name);
            com::registerClassObject(e.id, com::makeClassFactory([this, name] {
                                         return com::queryAs<com::IUnknown>(
                                             static_cast<IDependencyEngine *>(new DependencyDouble(name, log)));
                                     }));
            m_doubles << e.id;
        }
        road = std::make_unique<ComparisonRoad>(core);
        // Version 3 makes the road pick the "2008" doubles for both sides; tests of other versions
        // change it on the schema after SetUp.
        road->LoadA = side(3, QStringLiteral("A"));
        road->LoadB = side(3, QStringLiteral("B"));
        road->DataCompare = CoDataCompare::Create<IDataCompare>();
        road->DataCompare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, road->LoadA.get(),
                                      road->LoadB.get());
        // Two bare items, without table data, are enough: the rows of ScriptLog refer to them as
        // tables 0 and 1, and flagsOf prints one group for each.
        for (int i = 0; i < 2; ++i) {
            const ComPtr<IDataCompareItem> item = CoDataCompareItem::Create<IDataCompareItem>();
            item->Initialise(events->asEvents());
            int index = 0;
            road->DataCompare->ComparisonList()->Add(item.get(), index);
        }
        display = ComPtr<ScriptItemsDisplay>(new ScriptItemsDisplay(log));
        // Must follow the creation of the comparison, since DisplayScriptItems looks its tables up
        // there.
        display->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, road->DataCompare.get());
        road->DataCompareDisplay = display;
        // Starts as true so that a later false can only come from the run.
        core.NothingDone = true;
    }
    void TearDown() override
    {
        // The road and the display go first, while the classes are still registered and the base
        // fixture's events and options still exist.
        road.reset();
        display = {};
        // An id may already be revoked here, by the case with the missing class or by an earlier
        // TearDown.
        for (const com::Guid &id : m_doubles)
            com::revokeClassObject(id);
        m_doubles.clear();
        RoadTest::TearDown();
    }

    // A loader double whose schema is at ServerVersion Version.
    ComPtr<ILoad> side(int Version, const QString &Name)
    {
        const ComPtr<ILoad> loader(new LoaderDouble(std::make_shared<LoaderScript>()));
        loader->Initialise(events->asEvents(), options.get());
        const ComPtr<ISchema> schema = CoSQLSchema::Create<ISchema>();
        schema->Initialise(events->asEvents(), nullptr, nullptr);
        // The schema's version, not the loader's server type, decides which scripter class the
        // road creates.
        schema->SetServerVersion(Version);
        schema->SetDisplayName(Name);
        loader->SetSchema(schema.get());
        // Appears as "type 7" in the expected calls. It stays the same when a test changes the
        // schema version.
        loader->SetServerType(stSQLServer2008);
        return loader;
    }

    // Success is the road's in and out argument; taking it by value lets a test start from true
    // and get the outcome back as the result.
    bool run(const std::unique_ptr<TData> &Data, bool Success = true)
    {
        road->CreateUpdateDataScript(*Data, Success);
        return Success;
    }

    std::shared_ptr<ScriptLog> log;
    ComPtr<ScriptItemsDisplay> display;

private:
    QList<com::Guid> m_doubles;
};

// The data part of a project (TData cannot be copied).
std::unique_ptr<TData> project(const QString &Direction, const QString &File, const QString &FileAlt,
                               bool Execute = false, bool ExecuteAlt = false)
{
    // Filename and Execute belong to the side the direction names, the Alt pair to the other side.
    // With direction "b", File is for side B and FileAlt for side A.
    auto data = std::make_unique<TData>();
    data->Direction = Direction;
    data->Filename = File;
    data->FilenameAlt = FileAlt;
    data->Execute = Execute;
    data->ExecuteAlt = ExecuteAlt;
    // A value that can be recognised in the log, where it must arrive as "mode 2".
    data->ErrorMode = 2;
    return data;
}

// ---- files ------------------------------------------------------------------------------

struct FileCase
{
    const char *name;
    QString direction;
    // Whether the side gets one selected, visible row: modified rows of table 0 for A, missing
    // rows of table 1 for B.
    bool itemsA, itemsB;
    QString file, fileAlt;
    // The expected Save calls in order, without the OrderData call that the test puts in front.
    QStringList saves;
};

// A named file whose side has no items still gets this run's script,
// without statements.
TEST_F(DataScriptsTest, EachSideWithItemsGetsTheFileItsDirectionNames)
{
    const QString f = path(QStringLiteral("f.sql")), alt = path(QStringLiteral("alt.sql"));
    // The %1 left open is the file name, filled in per case because the same side can be sent to
    // either file.
    const QString saveA = QStringLiteral("2008 Save(side 1, %1, type 7, rows -1, M -)");
    const QString saveB = QStringLiteral("2008 Save(side 2, %1, type 7, rows -1, - I)");
    // When both sides have items, the direction's side takes the first file. When only one has, it
    // takes the first file whatever the direction: side B alone with direction "a" still saves to
    // f, and alt is left without statements. The " A " case shows that blanks and letter case do
    // not matter.
    const QList<FileCase> cases{
        {"both sides, direction a", QStringLiteral("a"), true, true, f, alt, {saveA.arg(f), saveB.arg(alt)}},
        {"both sides, direction \" A \"", QStringLiteral(" A "), true, true, f, alt, {saveA.arg(f), saveB.arg(alt)}},
        {"both sides, direction b", QStringLiteral("b"), true, true, f, alt, {saveA.arg(alt), saveB.arg(f)}},
        {"only side B, direction a", QStringLiteral("a"), false, true, f, alt, {saveB.arg(f)}},
        {"only side A, direction b", QStringLiteral("b"), true, false, f, alt, {saveA.arg(f)}},
        {"both sides, only the other file", QStringLiteral("a"), true, true, QString(), alt, {saveB.arg(alt)}},
        {"no side has items", QStringLiteral("a"), false, false, f, alt, {}},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.itemsA)
            log->rowsA = {{0, 0}};
        if (c.itemsB)
            log->rowsB = {{1, 1}};
        // Removed so that a file left by the previous case cannot satisfy the content check below.
        QFile::remove(f);
        QFile::remove(alt);
        EXPECT_TRUE(run(project(c.direction, c.file, c.fileAlt)));
        QStringList expected{QStringLiteral("2008 OrderData")};
        expected << c.saves;
        EXPECT_EQ(log->calls, expected);
        EXPECT_FALSE(core.NothingDone) << "every named file is written";
        for (const QString &named : {c.file, c.fileAlt}) {
            // The separators around the name make it match the whole file field of a logged call.
            // Files that went to the double are skipped, as it writes nothing to disk.
            const bool saved = !c.saves.filter(QStringLiteral(", ") + named + QStringLiteral(",")).isEmpty();
            if (named.isEmpty() || saved)
                continue;
            EXPECT_TRUE(fileText(named).contains(QStringLiteral("-- This script holds no statements.")))
                << named.toStdString() << fileText(named).toStdString();
        }
        EXPECT_EQ(reports(), QStringList());
        TearDown();
    }
}

// ---- execution --------------------------------------------------------------------------

struct RunCase
{
    const char *name;
    QString direction;
    bool execute, executeAlt;
    // Makes every run answer false; the one logged run in that case proves that the second was not
    // attempted.
    bool firstFails;
    QStringList runs;
    bool success;
};

TEST_F(DataScriptsTest, TheSideToUpdateRunsFirstAndAFailedRunStopsTheOther)
{
    // Side A is given modified and added rows of table 0, hence "MA -", and side B missing rows of
    // table 1, so flags carried over from one side to the other would show.
    const QString runA = QStringLiteral("2008 Run(side 1, type 7, mode 2, MA -)");
    const QString runB = QStringLiteral("2008 Run(side 2, type 7, mode 2, - I)");
    const QList<RunCase> cases{
        {"direction a, both", QStringLiteral("a"), true, true, false, {runA, runB}, true},
        {"direction b, both", QStringLiteral("b"), true, true, false, {runB, runA}, true},
        {"direction b, the other side alone", QStringLiteral("b"), false, true, false, {runA}, true},
        {"direction a, the first run fails", QStringLiteral("a"), true, true, true, {runA}, false},
    };
    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        log->rowsA = {{0, 0}, {0, 2}};
        log->rowsB = {{1, 1}};
        log->runs = !c.firstFails;
        EXPECT_EQ(run(project(c.direction, QString(), QString(), c.execute, c.executeAlt)), c.success);
        // Skips the OrderData call. No file is named in these cases, so any Save call would make
        // the lists differ.
        EXPECT_EQ(log->calls.mid(1), c.runs);
        // Holds for the failed run too: an attempted run counts as something done.
        EXPECT_FALSE(core.NothingDone);
        TearDown();
    }
}

// ---- nothing selected, failures ---------------------------------------------------------

TEST_F(DataScriptsTest, ASideWithoutSelectedRowsIsReportedButDoesNotFailTheRun)
{
    // The part before the bar differs between the two outcomes: a run without chosen rows reports
    // with -1, a save with 0.
    const QString noDifferences = QStringLiteral(
        "-1|No differences found.\r\n\r\nIf you think this is incorrect please ensure you have selected the correct "
        "tables to compare and are downloading different, missing and added data.");
    struct Case
    {
        const char *name;
        QString file;
        bool execute;
        QStringList reports;
    };
    const QList<Case> cases{
        {"a save", path(QStringLiteral("f.sql")), false,
         {QStringLiteral("0|No data updates have been selected to be scripted")}},
        {"a run", QString(), true, {noDifferences}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Side A has items, none of them both selected and visible.
        log->rowsA = {{0, 0, false, true}, {1, 1, true, false}};
        // Old statements are put in the file beforehand, to prove that a save with nothing chosen
        // replaces them and does not leave yesterday's script to be run.
        if (!c.file.isEmpty()) {
            QFile stale(c.file);
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
            stale.write("DELETE FROM [dbo].[Yesterday]\r\n");
        }
        EXPECT_TRUE(run(project(QStringLiteral("a"), c.file, QString(), c.execute)));
        EXPECT_EQ(log->calls, QStringList{QStringLiteral("2008 OrderData")});
        // Without a file nothing was produced, so NothingDone keeps the true from SetUp; with one,
        // the file without statements counts as done.
        EXPECT_EQ(reports(), c.reports);
        // A named file holds this run's outcome: nothing chosen.
        EXPECT_EQ(core.NothingDone, c.file.isEmpty());
        if (!c.file.isEmpty()) {
            const QString text = fileText(c.file);
            EXPECT_TRUE(text.contains(QStringLiteral("-- No data updates were chosen for "))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("Yesterday"))) << text.toStdString();
        }
        // Rows that are unselected or invisible must not leave flags behind on the comparison's
        // items.
        EXPECT_EQ(flagsOf(road->DataCompare.get()), QStringLiteral("- -"));
        TearDown();
    }
}

TEST_F(DataScriptsTest, AScriptThatCannotBeWrittenOrAStepThatFailsEndsTheRunUnsuccessful)
{
    struct Case
    {
        const char *name;
        // Called after SetUp, because that makes a new log and registers the classes again; a
        // change therefore lasts for one case only.
        std::function<void(ScriptLog &)> arrange;
        QStringList calls; // after OrderData
        // Three is a scripter per side plus the engine. With side B's scripter class missing, two
        // remain to be let go: side A's scripter and the engine.
        int released;      // scripters and engines made and let go
        QString report;    // prefix of the one report ("" none)
    };
    const QString save = QStringLiteral("2008 Save(side 1, f.sql, type 7, rows -1, M -)");
    const QList<Case> cases{
        // The file of side B and both runs are left out once a write failed.
        {"the first file cannot be written", [](ScriptLog &l) { l.writes = false; }, {save}, 3, QString()},
        {"the tables cannot be ordered", [](ScriptLog &l) { l.orders = false; }, {}, 3, QString()},
        {"the script items cannot be listed", [](ScriptLog &l) { l.lists = false; }, {}, 3, QString()},
        // Side B's scripter cannot be made: nothing is ordered or run.
        {"a scripter's class is missing", [](ScriptLog &) { com::revokeClassObject(catalogue::CLASS_SQLScripter); },
         {}, 2, QStringLiteral("0|Error in Create Update Data Script: ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Gives side B a scripter class of its own, "2000", so that it can be revoked without
        // affecting side A's.
        road->LoadB->Schema()->SetServerVersion(1);
        log->rowsA = {{0, 0}};
        log->rowsB = {{1, 1}};
        c.arrange(*log);
        // Both files and both runs are requested, so whatever is absent from the log was left out
        // because of the failure.
        EXPECT_FALSE(run(project(QStringLiteral("a"), QStringLiteral("f.sql"), QStringLiteral("g.sql"), true, true)));
        EXPECT_EQ(log->calls.mid(1), c.calls);
        // Checked before TearDown, while the road still exists: the objects must be released by
        // the failed step itself.
        EXPECT_EQ(log->released, c.released);
        const QStringList got = reports();
        if (c.report.isEmpty()) {
            EXPECT_EQ(got, QStringList());
        } else {
            ASSERT_EQ(got.size(), 1) << got.join(u'\n').toStdString();
            EXPECT_TRUE(got[0].startsWith(c.report)) << got[0].toStdString();
        }
        TearDown();
    }
}

TEST_F(DataScriptsTest, ScriptersFollowEachSidesVersionAndTheEngineTheHigherOne)
{
    struct Case
    {
        int versionA, versionB;
        QStringList calls;
    };
    // Versions 1, 2 and 3 stand for the "2000", "2005" and "2008" doubles. For 1 and 3 the engine
    // is "2008" though side A is scripted by "2000", so the higher version wins on whichever side
    // it is.
    const QList<Case> cases{
        {2, 1, {QStringLiteral("2005 OrderData"), QStringLiteral("2005 Run(side 1, type 7, mode 2, M -)"),
                QStringLiteral("2000 Run(side 2, type 7, mode 2, - I)")}},
        {1, 3, {QStringLiteral("2008 OrderData"), QStringLiteral("2000 Run(side 1, type 7, mode 2, M -)"),
                QStringLiteral("2008 Run(side 2, type 7, mode 2, - I)")}},
    };
    for (const Case &c : cases) {
        // Puts both versions into one number for the trace: 2 and 1 give 21, 1 and 3 give 13.
        SCOPED_TRACE(c.versionA * 10 + c.versionB);
        SetUp();
        road->LoadA->Schema()->SetServerVersion(c.versionA);
        road->LoadB->Schema()->SetServerVersion(c.versionB);
        log->rowsA = {{0, 0}};
        log->rowsB = {{1, 1}};
        EXPECT_TRUE(run(project(QStringLiteral("a"), QString(), QString(), true, true)));
        EXPECT_EQ(log->calls, c.calls);
        TearDown();
    }
}

} // namespace
} // namespace tamzo::roadtest
