// The structure step of a project run over the real engine, dependency
// engine, 2008 displays and 2008 scripter: which side gets which file for
// each direction and selection, the counts and flags, the runs through a
// loader that records what it is sent, and the mended failures.

#include "roadtestsupport.h"

#include "dependencyengine.h"
#include "ischemadiff.h"
#include "project/projectrecords.h"
#include "samplefiles.h"
#include "sql2005load.h"
#include "structurescriptset.h"
#include "scripter.h"
#include "sql2005server.h"
#include "sql2008server.h"
#include "tamzoconstants.h"
#include "warnings.h"

#include "catalogue/catalogue.h"
#include "displaycore/idisplaycore.h"
#include "com/classes.h"
#include "schemamodel/ischemamodel.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace tamzo::roadtest {
namespace {

using com::ComPtr;

// What the recording loaders were sent, both sides in one log:
// "A Open", "B Exec <statement>" ...
struct SentLog
{
    QStringList log;
    QString failContaining; // a statement holding this fails
};

// The 2005/2008 loader reading its snapshot as usual, with the connection
// and the statements recorded instead of sent to a server.
class RecordingSnapshotLoad final : public load::TSQL2005Load
{
public:
    RecordingSnapshotLoad(QString Side, std::shared_ptr<SentLog> Log) : m_side(std::move(Side)), m_log(std::move(Log))
    {
    }
    bool OpenConnection() override { return note(QStringLiteral("Open")); }
    bool CloseConnection() override { return note(QStringLiteral("Close")); }
    bool BeginTransaction() override { return note(QStringLiteral("Begin")); }
    bool CommitTransaction() override { return note(QStringLiteral("Commit")); }
    bool RollbackTransaction() override { return note(QStringLiteral("Rollback")); }
    bool ExecuteQuery(const QString &SQL, com::WordBool, QString &ErrorText) override
    {
        note(QStringLiteral("Exec ") + SQL.trimmed());
        if (!m_log->failContaining.isEmpty() && SQL.contains(m_log->failContaining)) {
            ErrorText = QStringLiteral("failed: ") + m_log->failContaining;
            return false;
        }
        return true;
    }

private:
    bool note(const QString &Entry)
    {
        m_log->log << m_side + u' ' + Entry;
        return true;
    }
    QString m_side;
    std::shared_ptr<SentLog> m_log;
};

class StructureScriptsTest : public RoadTest
{
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        registerStructureScriptClasses();
        sent = std::make_shared<SentLog>();
    }

    ComPtr<ILoad> loader(const QString &Side, const QString &File)
    {
        ComPtr<ILoad> load = com::makeObject<RecordingSnapshotLoad, ILoad>(Side, sent);
        load->Initialise(events->asEvents(), options.get());
        load->SetSnapshot(File);
        return load;
    }
    // Two 2008 snapshots: A holds T1 and T3, B holds T1 and T2.
    void sides(const QList<SnapshotTable> &A = {{"dbo", "T1"}, {"dbo", "T3"}},
               const QList<SnapshotTable> &B = {{"dbo", "T1"}, {"dbo", "T2"}})
    {
        road->LoadA = loader(QStringLiteral("A"), writeSnapshot(QStringLiteral("a.xml"), stSQLServer2008, sv10, A,
                                                                QStringLiteral("SRVA"), QStringLiteral("DbA")));
        road->LoadB = loader(QStringLiteral("B"), writeSnapshot(QStringLiteral("b.xml"), stSQLServer2008, sv10, B,
                                                                QStringLiteral("SRVB"), QStringLiteral("DbB")));
    }
    TStructureComparison project(const QString &Direction) const
    {
        TStructureComparison structure;
        structure.Direction = Direction;
        structure.SelectAll = structure.SelectModified = structure.SelectMissing = structure.SelectAdded = true;
        structure.Filename = path(QStringLiteral("first.sql"));
        structure.FilenameAlt = path(QStringLiteral("alt.sql"));
        return structure;
    }
    static void select(TStructureComparison &Structure, const QString &Name, const QString &Direction)
    {
        auto entry = std::make_unique<TSelectedObject>();
        entry->Name = Name;
        entry->Update = true;
        entry->Direction = Direction;
        Structure.Selected.push_back(std::move(entry));
    }
    // "create T2" / "drop T3" for each table a script file names, in file
    // order; "<none>" without the file, "<no statements>" for the file of a
    // side with nothing to change.
    QString changesIn(const QString &File) const
    {
        const QString text = fileText(File);
        if (text == QLatin1String("<none>"))
            return text;
        if (text.contains(QStringLiteral("-- This script holds no statements.")))
            return text.contains(QStringLiteral("\r\nGO")) ? QStringLiteral("<statements?>")
                                                             : QStringLiteral("<no statements>");
        QStringList found;
        for (const QString &raw : text.split(QStringLiteral("\r\n"))) {
            const QString line = raw.trimmed();
            for (const char *name : {"T1", "T2", "T3"}) {
                const QString table = QStringLiteral("[dbo].[%1]").arg(QLatin1String(name));
                if (line.startsWith(QStringLiteral("CREATE TABLE ") + table))
                    found << QStringLiteral("create ") + QLatin1String(name);
                else if (line.startsWith(QStringLiteral("DROP TABLE ") + table))
                    found << QStringLiteral("drop ") + QLatin1String(name);
            }
        }
        return found.join(QStringLiteral(", "));
    }

    std::shared_ptr<SentLog> sent;
};

// Direction and selection decide which side's scripts each file receives;
// a side without items gets a file without statements, so that no earlier
// run's script stays in it.
TEST_F(StructureScriptsTest, EachSideGetsItsFile)
{
    struct Case
    {
        const char *name;
        const char *direction;
        // A selected table and the direction it goes ("" none).
        const char *selected, *selectedDirection;
        bool selectAll;
        int countA, countB;
        const char *first, *alt; // the changes in Filename and FilenameAlt
        bool selectMissing = true, selectAdded = true;
    };
    const Case cases[] = {
        {"a: A made like B, drops first", "a", "", "", true, 2, 0, "drop T3, create T2", "<no statements>"},
        {"blanks and case", " A ", "", "", true, 2, 0, "drop T3, create T2", "<no statements>"},
        {"b: B made like A", "b", "", "", true, 0, 2, "drop T2, create T3", "<no statements>"},
        {"a with T3 sent to B", "a", "dbo.T3", "b", true, 1, 1, "create T2", "create T3"},
        {"b with T2 sent to A", "b", "dbo.T2", "a", true, 1, 1, "create T3", "create T2"},
        {"nothing selected", "a", "", "", false, 0, 0, "<no statements>", "<no statements>"},
        {"only T3 selected", "B", "dbo.T3", "b", false, 0, 1, "create T3", "<no statements>"},
        // T2 is only in B (added), T3 only in A (missing from B).
        {"added ones ignored", "a", "", "", true, 1, 0, "drop T3", "<no statements>", true, false},
        {"missing ones ignored", "a", "", "", true, 1, 0, "create T2", "<no statements>", false, true},
        {"the list selects after the ignores", "a", "dbo.T2", "a", true, 2, 0, "drop T3, create T2", "<no statements>", true,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sides();
        TStructureComparison structure = project(QString::fromLatin1(c.direction));
        structure.SelectAll = c.selectAll;
        structure.SelectMissing = c.selectMissing;
        structure.SelectAdded = c.selectAdded;
        if (*c.selected)
            select(structure, QString::fromLatin1(c.selected), QString::fromLatin1(c.selectedDirection));
        QFile::remove(structure.Filename);
        QFile::remove(structure.FilenameAlt);
        core.ChangesFound = false;
        bool success = false;
        road->ProcessStructureCompare(structure, success);
        EXPECT_TRUE(success) << reports().join(u'\n').toStdString();
        EXPECT_EQ(core.SchemaModifiedCountA, c.countA);
        EXPECT_EQ(core.SchemaModifiedCountB, c.countB);
        EXPECT_EQ(core.SchemaModifiedCount, c.countA + c.countB);
        EXPECT_EQ(core.ChangesFound, c.countA + c.countB > 0);
        EXPECT_FALSE(core.NothingDone) << "a saved file counts as done";
        EXPECT_TRUE(road->StructureCompared && road->StructureALoaded && road->StructureBLoaded);
        EXPECT_EQ(changesIn(structure.Filename), QString::fromLatin1(c.first));
        EXPECT_EQ(changesIn(structure.FilenameAlt), QString::fromLatin1(c.alt));
        EXPECT_TRUE(sent->log.isEmpty()) << "nothing runs unless asked";
    }
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

// The sides named run through the script runner on their own loaders,
// the side to update first; a failed run ends the step with Success false
// and leaves the other side alone; a side without items never runs.
TEST_F(StructureScriptsTest, RunsInOrderThroughTheSidesLoaders)
{
    struct Case
    {
        const char *name;
        const char *direction;
        const char *selected, *selectedDirection;
        bool execute, executeAlt;
        const char *failContaining; // a statement holding it fails ("" none)
        const char *sides;          // the sides opened, in order ("" none)
        bool success;
        bool selectAll = true;
    };
    const Case cases[] = {
        {"a: A, then B", "a", "dbo.T3", "b", true, true, "", "A B", true},
        {"b: B, then A", "b", "dbo.T2", "a", true, true, "", "B A", true},
        {"only the side to update", "a", "dbo.T3", "b", true, false, "", "A", true},
        {"only the other side", "a", "dbo.T3", "b", false, true, "", "B", true},
        {"the other side has no items", "a", "", "", true, true, "", "A", true},
        {"a failed run stops the step", "a", "dbo.T3", "b", true, true, "[T2]", "A", false},
        {"the only side asked for has no items", "a", "dbo.T3", "b", true, false, "", "", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sides();
        sent->log.clear();
        sent->failContaining = QString::fromLatin1(c.failContaining);
        TStructureComparison structure = project(QString::fromLatin1(c.direction));
        structure.Filename.clear();
        structure.FilenameAlt.clear();
        structure.Execute = c.execute;
        structure.ExecuteAlt = c.executeAlt;
        structure.SelectAll = c.selectAll;
        if (*c.selected)
            select(structure, QString::fromLatin1(c.selected), QString::fromLatin1(c.selectedDirection));
        const bool ran = *c.sides;
        core.ScriptExecuted = !c.success;
        bool success = !c.success;
        road->ProcessStructureCompare(structure, success);
        EXPECT_EQ(success, c.success) << reports().join(u'\n').toStdString();
        EXPECT_EQ(core.ScriptExecuted, ran ? c.success : !c.success) << "set only by a run";
        EXPECT_EQ(core.NothingDone, !ran);
        QStringList opened;
        for (const QString &entry : sent->log)
            if (entry.endsWith(QLatin1String(" Open")))
                opened << entry.left(1);
        EXPECT_EQ(opened.join(u' '), QString::fromLatin1(c.sides)) << sent->log.join(u'\n').toStdString();
        // Every side run ends with its connection closed.
        EXPECT_EQ(sent->log.filter(QStringLiteral(" Close")).size(), opened.size());
    }
}

// The statements a run sends are the ones the saved file holds: the object
// scripts without their transaction lines, through the side's loader.
TEST_F(StructureScriptsTest, TheRunSendsTheSideScripts)
{
    sides();
    TStructureComparison structure = project(QStringLiteral("a"));
    structure.Execute = true;
    bool success = false;
    road->ProcessStructureCompare(structure, success);
    ASSERT_TRUE(success) << reports().join(u'\n').toStdString();
    const QStringList statements = sent->log.filter(QRegularExpression(QStringLiteral("^A Exec (DROP|CREATE) TABLE")));
    ASSERT_EQ(statements.size(), 2) << sent->log.join(u'\n').toStdString();
    EXPECT_TRUE(statements[0].startsWith(QStringLiteral("A Exec DROP TABLE [dbo].[T3]")));
    EXPECT_TRUE(statements[1].startsWith(QStringLiteral("A Exec CREATE TABLE [dbo].[T2]")));
    EXPECT_TRUE(sent->log.filter(QStringLiteral("B ")).isEmpty());
    EXPECT_TRUE(QFile::exists(structure.Filename));
}

class CommandLineFile final : public CommandLineErrors
{
public:
    void CommandLineError(const QString &Title, const QString &Text) override { blocks << Title + u'|' + Text; }
    QStringList blocks;
};

// A comparison that cannot run fails the step even when the caller's flag
// was true, and writes its block to the command-line error file.
TEST_F(StructureScriptsTest, AFailedComparisonFailsTheStep)
{
    CommandLineFile errors;
    core.CommandLineErrorHook = &errors;
    sides();
    road->LoadA->SetSnapshot(path(QStringLiteral("missing.xml")));
    TStructureComparison structure = project(QStringLiteral("a"));
    bool success = true;
    road->ProcessStructureCompare(structure, success);
    EXPECT_FALSE(success);
    EXPECT_EQ(errors.blocks, QStringList{QStringLiteral("Cannot compare structure |Snapshot source failed")});
    EXPECT_TRUE(core.NothingDone);
    EXPECT_FALSE(road->StructureCompared);
    EXPECT_FALSE(QFile::exists(structure.Filename));
    core.CommandLineErrorHook = nullptr;
}

// A script file that cannot be written fails the step and reports the
// write failure; an earlier file of that name is left as it was.
TEST_F(StructureScriptsTest, AFileThatCannotBeWrittenFailsTheStep)
{
    sides();
    TStructureComparison structure = project(QStringLiteral("a"));
    structure.Filename = path(QStringLiteral("no-such-folder/first.sql"));
    bool success = true;
    road->ProcessStructureCompare(structure, success);
    EXPECT_FALSE(success);
    ASSERT_EQ(reports().size(), 1);
    // The message names the file and says its folder was not found.
    EXPECT_EQ(reports()[0], QStringLiteral("-15|Saving Script Failed##The script file ") + structure.Filename +
                                QStringLiteral(" cannot be written. Please ensure the location is still available "
                                               "with sufficient disk space and you have permission to write to the "
                                               "location|The folder ") +
                                path(QStringLiteral("no-such-folder")) + QStringLiteral(" was not found."));
    EXPECT_TRUE(core.NothingDone);
}

// A component that cannot be made fails the step and names its interface.
TEST_F(StructureScriptsTest, AComponentThatCannotBeMadeFailsTheStep)
{
    com::revokeClassObject(catalogue::CLASS_SQL2008Scripter);
    sides();
    TStructureComparison structure = project(QStringLiteral("a"));
    bool success = true;
    road->ProcessStructureCompare(structure, success);
    EXPECT_FALSE(success);
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports()[0].startsWith(QStringLiteral("0|Error in Create Update Script: (ISQL2008Scripter ")))
        << reports()[0].toStdString();
    EXPECT_FALSE(QFile::exists(structure.Filename));
}

// The items of a side's list as "name: action" ("FixStatusDetails").
QStringList itemsOf(IDisplayList *List)
{
    QStringList items;
    for (int i = 0; i < List->Count(); ++i) {
        ComPtr<com::IDispatch> entry;
        List->GetItem(i, entry);
        const ComPtr<IScriptItem> item = entry.query<IScriptItem>();
        items << item->GetValue(QStringLiteral("Name"));
    }
    return items;
}

// The script items of the real engine's comparison through the 2008
// displays: what changes database A lands in list A, the rest in list B.
TEST_F(StructureScriptsTest, ListsAAndBOverTheRealEngine)
{
    struct Case
    {
        const char *name;
        bool makeAEqualB;
        QList<SnapshotTable> a, b;
        QStringList listA, listB;
    };
    const Case cases[] = {
        {"only in A, deleted from A", true, {{"dbo", "T1"}, {"dbo", "T3"}}, {{"dbo", "T1"}}, {"dbo.T3"}, {}},
        {"only in A, added to B", false, {{"dbo", "T1"}, {"dbo", "T3"}}, {{"dbo", "T1"}}, {}, {"dbo.T3"}},
        {"no changes", true, {{"dbo", "T1"}}, {{"dbo", "T1"}}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sides(c.a, c.b);
        ASSERT_TRUE(road->RunStructureCompare(true)) << reports().join(u'\n').toStdString();
        if (c.makeAEqualB)
            road->SchemaCompare->MakeAEqualB();
        else
            road->SchemaCompare->MakeBEqualA();
        dialogs::StructureScriptInputs in;
        in.Events = events->asEvents();
        in.Options = options.get();
        in.SchemaA = road->LoadA->Schema().get();
        in.SchemaB = road->LoadB->Schema().get();
        in.SchemaCompare = road->SchemaCompare.get();
        in.CompareSettings = road->CompareSettings.get();
        in.ConverterA = road->ConverterA.get();
        in.ConverterB = road->ConverterB.get();
        dialogs::StructureScriptSet set;
        ASSERT_TRUE(set.Create(in)) << set.FailureMessage.toStdString();
        ASSERT_TRUE(set.Order(road->SchemaCompare.get())) << reports().join(u'\n').toStdString();
        EXPECT_EQ(itemsOf(set.ListA.get()), c.listA);
        EXPECT_EQ(itemsOf(set.ListB.get()), c.listB);
    }
}

// The bundled sample's two snapshots, each side with scripts: both files
// hold every table's foreign keys after all objects, and running the same
// lists through the script runner on recording loaders records no error.
TEST_F(StructureScriptsTest, TheSampleSnapshotsGiveTwoFilesWithTheForeignKeysLast)
{
    const QDir samplesDir(QStringLiteral(TAMZO_SAMPLES_DIR));
    road->LoadA = loader(QStringLiteral("A"), samplesDir.filePath(samples::SnapshotV2File));
    road->LoadB = loader(QStringLiteral("B"), samplesDir.filePath(samples::SnapshotV1File));
    // The live database B made like the development one, but the dropped
    // settings table made again in A.
    TStructureComparison structure = project(QStringLiteral("b"));
    select(structure, QStringLiteral("Admin.Settings"), QStringLiteral("a"));
    structure.Filename = path(QStringLiteral("live.structure.sql"));
    structure.FilenameAlt = path(QStringLiteral("dev.structure.sql"));
    structure.Execute = structure.ExecuteAlt = true;
    // The sample's diagram is copied over the side's connection.
    source->addRowCount(QStringLiteral("Insert Into dbo.sysdiagrams (name, principal_id, version, definition)\n"
                                       "Values (N'Sales overview', 1, 1, ?)"),
                        1);
    GlobalErrorBuffer.clear();
    bool success = false;
    road->ProcessStructureCompare(structure, success);
    ASSERT_TRUE(success) << reports().join(u'\n').toStdString() << GlobalErrorBuffer.toStdString();
    EXPECT_TRUE(GlobalErrorBuffer.isEmpty()) << GlobalErrorBuffer.toStdString();
    EXPECT_TRUE(core.ScriptExecuted);
    EXPECT_GT(core.SchemaModifiedCountB, 10);
    EXPECT_EQ(core.SchemaModifiedCountA, 1);

    EXPECT_GT(firstForeignKeyPiece(structure.Filename), 1) << "the changed live tables' keys come last";
    firstForeignKeyPiece(structure.FilenameAlt);
    // Both sides ran, B (the side to update) first; B's foreign keys were
    // sent after every object of B.
    const qsizetype firstA = sent->log.indexOf(QStringLiteral("A Open"));
    ASSERT_GT(firstA, 0);
    EXPECT_EQ(sent->log.first(), QStringLiteral("B Open"));
    EXPECT_TRUE(sent->log.mid(firstA).filter(QRegularExpression(QStringLiteral("^B "))).isEmpty());
    qsizetype lastCreate = -1, firstKey = -1;
    for (qsizetype e = 0; e < firstA; ++e) {
        const QString &entry = sent->log.at(e);
        if (entry.startsWith(QLatin1String("B Exec CREATE ")))
            lastCreate = e;
        if (firstKey < 0 && entry.startsWith(QLatin1String("B Exec")) && entry.contains(ForeignKeyStatement))
            firstKey = e;
    }
    EXPECT_GT(lastCreate, 0);
    EXPECT_GT(firstKey, lastCreate);

    // The texts holding a line "GO" of their own (inside a string) each
    // reach the loader as one statement, not cut at that line (a module's
    // text inside exec(N'...'), its quotes doubled); the line is broken by
    // a line continuation between its letters, which the server drops, so
    // that sqlcmd does not end a batch there either.
    struct Whole
    {
        const char *what, *text;
    };
    const Whole wholes[] = {
        {"the procedure printing a GO line",
         "exec(N'CREATE PROCEDURE Admin.PrintBatchNote\nAS\nBEGIN\n    PRINT ''Scripts separate their batches with a "
         "line\nG\\\nO\nthat stands alone.'';\nEND\n')"},
        {"the multi-line property", "N'Spring offers.\nG\\\nO\nOne line per offer.'"},
        {"the rule", "exec(N'CREATE RULE dbo.NoSeparatorRule\nAS\n@value NOT LIKE N''%\nG\\\nO\n%''')"},
    };
    for (const Whole &whole : wholes) {
        SCOPED_TRACE(whole.what);
        const QString text = QString::fromUtf8(whole.text);
        const QString firstLine = text.section(u'\n', 0, 0);
        int found = 0;
        QStringList near;
        for (qsizetype e = 0; e < firstA; ++e) {
            const QString entry = QString(sent->log.at(e)).remove(u'\r');
            found += entry.contains(text);
            if (entry.contains(firstLine))
                near << entry;
        }
        EXPECT_EQ(found, 1) << "sent to B:\n" << near.join(u'\n').toStdString();
    }
}

// "SaveFormat" 1 writes UTF-16 after FF FE, any other value the locale's
// 8-bit text without a mark.
TEST_F(StructureScriptsTest, TheFileEncodingFollowsSaveFormat)
{
    for (const int format : {1, 0, 2}) {
        SCOPED_TRACE(format);
        sides();
        options->GeneralOptions()->SetSaveFormat(format);
        const TStructureComparison structure = project(QStringLiteral("a"));
        bool success = false;
        road->ProcessStructureCompare(structure, success);
        ASSERT_TRUE(success) << reports().join(u'\n').toStdString();
        QFile file(structure.Filename);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes.startsWith("\xFF\xFE"), format == 1);
        EXPECT_EQ(bytes.contains(format == 1 ? QByteArray("D\0R\0O\0P\0", 8) : QByteArray("DROP TABLE [dbo].[T3]")),
                  true);
        EXPECT_EQ(changesIn(structure.Filename), QStringLiteral("drop T3, create T2"));
    }
}

// A scripter that writes the drop of T3 and fails on T2.
class FailingScripter final : public script::TScripter<IScripter>
{
public:
    bool CreateTableScript(IBaseCompare *Pair, QString &Script) override
    {
        const QString name = Pair->GetValue(QStringLiteral("Name"));
        Script = QStringLiteral("DROP TABLE [dbo].[%1]\r\nGO\r\n").arg(name);
        return name != QLatin1String("T2");
    }
};

// A scripter failing half-way fails the step and leaves an earlier file of
// that name as it was: no half script that someone may run.
TEST_F(StructureScriptsTest, AFailedSaveKeepsTheEarlierFile)
{
    com::registerClassObject(catalogue::CLASS_SQL2008Scripter, com::makeClassFactory([]() -> ComPtr<com::IUnknown> {
                                 return com::makeObject<FailingScripter, IScripter>();
                             }));
    sides();
    const TStructureComparison structure = project(QStringLiteral("a"));
    {
        QFile earlier(structure.Filename);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier script");
    }
    bool success = true;
    road->ProcessStructureCompare(structure, success);
    EXPECT_FALSE(success);
    EXPECT_EQ(fileText(structure.Filename), QStringLiteral("earlier script"));
    EXPECT_TRUE(core.NothingDone);
    EXPECT_TRUE(reports().isEmpty()) << "the scripter reports its own failure";
}

// Every table's foreign-key piece carries its own script's header block,
// lines 0 to S+8 (S the "** Script Begin **" line), whatever the length of
// the project's script header: no header cut short, no statement of the
// table repeated.
TEST_F(StructureScriptsTest, TheForeignKeyFrameFollowsTheScriptHeader)
{
    const QDir samplesDir(QStringLiteral(TAMZO_SAMPLES_DIR));
    struct Case
    {
        const char *name;
        QString header;
        int headerLines; // the lines before "** Script Begin **"
    };
    const Case cases[] = {
        {"two lines", QStringLiteral("Tamzo %ObjectName%\r\nsecond"), 2},
        {"nine lines", QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9 %ObjectName%"), 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        road->LoadA = loader(QStringLiteral("A"), samplesDir.filePath(samples::SnapshotV2File));
        road->LoadB = loader(QStringLiteral("B"), samplesDir.filePath(samples::SnapshotV1File));
        options->DefinitionCompareOptions()->SetScriptHeader(c.header);
        TStructureComparison structure = project(QStringLiteral("b"));
        bool success = false;
        road->ProcessStructureCompare(structure, success);
        ASSERT_TRUE(success) << reports().join(u'\n').toStdString();

        const QStringList lines = fileText(structure.Filename).split(QStringLiteral("\r\n"));
        int frames = 0;
        for (int mark = 0; mark < lines.size(); ++mark) {
            if (!lines[mark].contains(QLatin1String("** Script Begin **")))
                continue;
            int next = mark + 1;
            while (next < lines.size() && !lines[next].contains(QLatin1String("** Script Begin **")))
                ++next;
            if (!lines.mid(mark, next - mark).join(u'\n').contains(ForeignKeyStatement))
                continue;
            ++frames;
            SCOPED_TRACE(lines.mid(mark - c.headerLines - 1, 12).join(u'\n').toStdString());
            ASSERT_GT(mark, c.headerLines);
            EXPECT_TRUE(lines[mark - c.headerLines - 1].isEmpty()) << "the header starts the piece";
            EXPECT_FALSE(lines[mark - c.headerLines].isEmpty());
            EXPECT_TRUE(lines[mark + 6].startsWith(QLatin1String("PRINT '")));
            EXPECT_TRUE(lines[mark + 8].isEmpty()) << "the header block ends at S+8";
            EXPECT_FALSE(lines[mark + 9].startsWith(QLatin1String("SET ANSI_NULLS"))) << "no statement repeated";
        }
        EXPECT_GT(frames, 0);
    }
}

// The road's fixture snapshots of a 2005 and a 2008 database: each
// direction writes its side's file (the 2005 scripter for A, the 2008
// scripter for B) with the foreign keys last, and runs it without an error.
TEST_F(StructureScriptsTest, TheFixtureSnapshotsOfBothVersions)
{
    com::registerClassesInProcess(script::sql2005ScripterClasses());
    for (const char *direction : {"a", "b"}) {
        SCOPED_TRACE(direction);
        road->LoadA = loader(QStringLiteral("A"), fixtureSnapshot("db2005"));
        road->LoadB = loader(QStringLiteral("B"), fixtureSnapshot("db2008"));
        sent->log.clear();
        TStructureComparison structure = project(QString::fromLatin1(direction));
        structure.Execute = true;
        // The diagrams stay where they are (their copy goes past the
        // loader, to a server the fixture does not record).
        for (const char *diagram : {"Main", "Orders]Flow"}) {
            auto entry = std::make_unique<TSelectedObject>();
            entry->Name = QString::fromLatin1(diagram);
            structure.Selected.push_back(std::move(entry));
        }
        GlobalErrorBuffer.clear();
        bool success = false;
        road->ProcessStructureCompare(structure, success);
        ASSERT_TRUE(success) << reports().join(u'\n').toStdString() << GlobalErrorBuffer.toStdString();
        EXPECT_GT(core.SchemaModifiedCount, 0);
        firstForeignKeyPiece(structure.Filename);
        EXPECT_EQ(changesIn(structure.FilenameAlt), QStringLiteral("<no statements>"));
        EXPECT_TRUE(core.ScriptExecuted);
        EXPECT_EQ(sent->log.value(0), QString::fromLatin1(*direction == 'a' ? "A Open" : "B Open"));
    }
}

// Views numbered in the order they are asked for.
class ViewScripter final : public script::TScripter<IScripter>
{
public:
    bool CreateViewScript(IBaseCompare *, QString &Script, int &LineCount, int &StartLine) override
    {
        Script = QStringLiteral("CREATE VIEW [V%1] AS SELECT 1\nGO\n").arg(++m_views);
        LineCount = 1;
        StartLine = 0;
        return true;
    }

private:
    int m_views = 0;
};

// The unattended file by kind: a diagram is the fixed line, kinds without
// a script (sequences, packages) fail the save and leave no file.
TEST_F(StructureScriptsTest, DiagramsSequencesAndPackagesInTheFile)
{
    struct Case
    {
        const char *name;
        QList<int> kinds;
        bool success;
        const char *text; // "<none>": no file
    };
    const Case cases[] = {
        {"a diagram between views", {otView, otDiagram, otView}, true,
         "CREATE VIEW [V1] AS SELECT 1\r\nGO\r\n\r\n\r\n-- Diagram scripts cannot be saved\r\n\r\n\r\n"
         "CREATE VIEW [V2] AS SELECT 1\r\nGO\r\n"},
        {"a diagram first", {otDiagram, otView}, true,
         "-- Diagram scripts cannot be saved\r\n\r\n\r\nCREATE VIEW [V1] AS SELECT 1\r\nGO\r\n"},
        {"a sequence", {otView, otSequence}, false, "<none>"},
        {"a package", {otPackage, otView}, false, "<none>"},
    };
    options->GeneralOptions()->SetSaveFormat(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ComPtr<IDisplayList> items = CoDisplayList::Create<IDisplayList>();
        items->Initialise(events->asEvents());
        for (const int kind : c.kinds) {
            const ComPtr<IScriptItem> item = CoScriptItem::Create<IScriptItem>();
            item->Initialise();
            item->SetObjectType(kind);
            items->Add(item.get());
        }
        const QString file = path(QStringLiteral("kinds.sql"));
        QFile::remove(file);
        core.NothingDone = true;
        bool success = true;
        road->SaveStructureScript(file, QString(), items.get(), com::makeObject<ViewScripter, IScripter>().get(),
                                  success);
        EXPECT_EQ(success, c.success);
        EXPECT_EQ(fileText(file), QString::fromLatin1(c.text));
        EXPECT_EQ(core.NothingDone, !c.success);
    }
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

} // namespace
} // namespace tamzo::roadtest
