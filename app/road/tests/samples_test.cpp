// The bundled sample: the committed files are what the generator writes
// now, and the road, run on the sample project or on both snapshots
// unattended, finds exactly the differences the generator recorded.

#include "roadtestsupport.h"

#include "samplefiles.h"

#include "dependencyengine.h"
#include "iload.h"
#include "sql2000load.h"
#include "sql2008server.h"
#include "warnings.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "events/eventsserver.h"
#include "project/projectpaths.h"
#include "project/projectrecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <ostream>
#include <string>
#include <vector>

using namespace tamzo;
using namespace tamzo::roadtest;

namespace {

const QDir SamplesDir = samplesDir();

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// What the engine found, in the same form: a pair only in A (the newer
// version) is an object added, only in B one dropped.
QStringList foundChanges(ISchemaCompare *engine)
{
    QStringList lines;
    for (int kind = 0; kind <= otBrokerPriority; ++kind) {
        const com::ComPtr<IComparisonList> list = engine->CompareList(kind);
        for (int i = 0, n = list ? list->Count() : 0; i < n; ++i) {
            com::ComPtr<com::IDispatch> item;
            list->GetItem(i, item);
            const auto pair = com::queryAs<IBaseCompare>(item.get());
            if (!pair || pair->Status() == osSame)
                continue;
            const QString owner = pair->GetValue(QStringLiteral("Owner"));
            const QString name = pair->GetValue(QStringLiteral("Name"));
            const char *change = pair->Status() == osDeleted ? "added" : pair->Status() == osAdded ? "dropped"
                                                                                                   : "changed";
            lines << ObjectTypeName(kind) + u'\t' + (owner.isEmpty() ? name : owner + u'.' + name) + u'\t' +
                         QLatin1String(change);
        }
    }
    lines.sort();
    return lines;
}

} // namespace

namespace tamzo::roadtest {

class SamplesTest : public RoadTest
{
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        registerStructureScriptClasses();
    }

    com::ComPtr<ILoad> snapshotLoader(const QString &file)
    {
        auto load = com::createObject<ILoad>(catalogue::CLASS_SQL2005Load);
        load->Initialise(events->asEvents(), options.get());
        load->SetSnapshot(file);
        return load;
    }

    // The comparison holds the recorded changes, and bringing B up to A
    // changes B alone, one pair per recorded change.
    void expectRecordedChanges()
    {
        ASSERT_TRUE(road->SchemaCompare);
        const QStringList recorded = recordedSampleChanges();
        ASSERT_GT(recorded.size(), 40);
        EXPECT_EQ(foundChanges(road->SchemaCompare.get()), recorded);
        EXPECT_EQ(engineChangeCounts(road->SchemaCompare.get()), changeCountsOf(recorded));
        ASSERT_TRUE(road->SchemaCompare->MakeBEqualA());
        int countA = -1, countB = -1;
        ASSERT_TRUE(road->SchemaCompare->UpdateCounts(countA, countB));
        EXPECT_EQ(countA, 0);
        EXPECT_EQ(countB, recorded.size());
    }
};

} // namespace tamzo::roadtest

// A fresh generator run writes the committed files byte for byte, so the
// snapshot writer and the samples cannot drift apart unnoticed (after a
// deliberate change: build and run samplegen, and commit its files).
TEST_F(SamplesTest, TheCommittedSamplesAreAFreshRun)
{
    QTemporaryDir fresh;
    ASSERT_TRUE(fresh.isValid());
    ASSERT_NO_THROW(samples::writeSamples(fresh.path()));
    qint64 total = 0;
    for (const QString &name : samples::sampleFiles()) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray committed = fileBytes(SamplesDir.filePath(name));
        const QByteArray written = fileBytes(QDir(fresh.path()).filePath(name));
        ASSERT_FALSE(written.isEmpty());
        EXPECT_TRUE(committed == written) << "samples/" << name.toStdString()
                                          << " differs from a fresh samplegen run";
        total += committed.size();
    }
    EXPECT_LT(total, 1024 * 1024);
}

// The sample project as the program runs it: both snapshot sides from the
// paths the project names (relative to the project's folder, wherever the
// program was started), its own options, and the comparison holding
// exactly the recorded changes.
TEST_F(SamplesTest, TheSampleProjectFindsEveryRecordedChange)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
    auto project = std::make_unique<BasicProjectHandle>();
    project->Name = QStringLiteral("Sample");
    project->Path = SamplesDir.path() + u'/';
    project->FileName = samples::ProjectFile;
    project->ProjectOptions = options;
    project->Document = std::make_unique<TXMLComponent>();

    road->RunProject(*project);
    QDir::setCurrent(previous);

    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    EXPECT_TRUE(road->StructureCompared);
    ASSERT_TRUE(road->LoadA && road->LoadB);
    EXPECT_EQ(road->LoadA->Schema()->DisplayName(), "SAMPLE.WholesaleDev");
    EXPECT_EQ(road->LoadB->Schema()->DisplayName(), "SAMPLE.WholesaleLive");
    EXPECT_EQ(road->LoadA->ServerType(), stSQLServer2008);
    const TStructureComparison *structure = project->Document->StructureComparison.get();
    ASSERT_TRUE(structure);
    EXPECT_EQ(structure->Direction, "b");
    EXPECT_FALSE(structure->Execute || structure->ExecuteAlt);
    EXPECT_FALSE(project->Document->Data);
    EXPECT_TRUE(structure->Filename.startsWith(QStringLiteral("../sample-output/")));
    EXPECT_TRUE(structure->FilenameAlt.startsWith(QStringLiteral("../sample-output/")));
    // Two HTML reports into sample-output/: the comparison and side A.
    const auto &items = project->Document->ReportItems;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->Name, "detailed comparison report");
    EXPECT_EQ(items[1]->Name, "structure details");
    EXPECT_EQ(items[1]->Side, "A");
    for (const auto &item : items) {
        EXPECT_EQ(item->OutputType, "HTML");
        EXPECT_TRUE(item->Filename.startsWith(QStringLiteral("../sample-output/"))) << item->Filename.toStdString();
    }
    expectRecordedChanges();
    EXPECT_TRUE(quiet().records().isEmpty());
}

// Unattended, in command-line mode: the same comparison with nothing shown
// and nothing asked.
TEST_F(SamplesTest, AnUnattendedRunOnTheSnapshotsFindsTheSameChanges)
{
    CommandLineMode = true;
    DialogService::instance().setUnattended(true);
    road->LoadA = snapshotLoader(SamplesDir.filePath(samples::SnapshotV2File));
    road->LoadB = snapshotLoader(SamplesDir.filePath(samples::SnapshotV1File));

    ASSERT_TRUE(road->RunStructureCompare(true)) << reports().join('\n').toStdString();

    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    EXPECT_TRUE(window.log.isEmpty()) << window.log.join('\n').toStdString();
    expectRecordedChanges();
    // The name tools' case reaches both sides: a procedure whose definition
    // names it otherwise.
    for (const auto &load : {road->LoadA, road->LoadB}) {
        const auto renamed = com::queryAs<IComplexDefinition>(
            load->Schema()->FindObject(otSP, QStringLiteral("Stock"), QStringLiteral("ListProducts"), false).get());
        ASSERT_TRUE(renamed);
        EXPECT_TRUE(renamed->IncorrectName());
        // The schema's searches for the three name tools find one object
        // each.
        using Find = bool (ISchema::*)(IToolList *);
        for (const auto &[find, name] : {std::pair<Find, QString>{&ISchema::FindStarViews, "AllCustomers"},
                                         {&ISchema::FindUnqualifiedNames, "ActiveProducts"},
                                         {&ISchema::FindIncorrectNames, "ListProducts"}}) {
            const auto list = com::createObject<IToolList>(catalogue::CLASS_ToolList);
            list->Initialise(events->asEvents());
            ASSERT_TRUE((load->Schema().get()->*find)(list.get()));
            ASSERT_EQ(list->Count(), 1) << name.toStdString();
            com::ComPtr<com::IDispatch> entry;
            list->GetItem(0, entry);
            const auto item = com::queryAs<IToolListItem>(entry.get());
            EXPECT_EQ(com::queryAs<IBaseObject>(item->Item().get())->Name(), name);
        }
    }
    EXPECT_TRUE(quiet().records().isEmpty());
}

// Each snapshot read by the road and saved again by the loader gives the
// same document (the save time aside): the samples hold what the loader
// itself would have saved.
TEST_F(SamplesTest, TheLoaderSavesEachSnapshotAsItWasRead)
{
    for (const QString &name : {samples::SnapshotV1File, samples::SnapshotV2File}) {
        SCOPED_TRACE(name.toStdString());
        const auto load = snapshotLoader(SamplesDir.filePath(name));
        ASSERT_TRUE(road->LoadOfflineSchema(load.get())) << reports().join('\n').toStdString();
        const QString saved = path(name);
        ASSERT_TRUE(load->SaveOfflineSchema(saved)) << reports().join('\n').toStdString();
        const auto withoutSaveTime = [](QByteArray text) {
            const qsizetype start = text.indexOf("<Saved>");
            return text.remove(start, text.indexOf("</Saved>") - start);
        };
        const QByteArray expected = withoutSaveTime(fileBytes(SamplesDir.filePath(name)));
        const QByteArray again = withoutSaveTime(fileBytes(saved));
        ASSERT_FALSE(expected.isEmpty());
        if (expected != again) {
            qsizetype at = 0;
            while (at < expected.size() && at < again.size() && expected[at] == again[at])
                ++at;
            ADD_FAILURE() << "first difference at " << at << ":\n  committed: "
                          << expected.mid(std::max<qsizetype>(0, at - 200), 400).toStdString() << "\n  saved:     "
                          << again.mid(std::max<qsizetype>(0, at - 200), 400).toStdString();
        }
    }
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

namespace {

// The unattended run's error file, as blocks "Title|Text".
struct ErrorFile final : CommandLineErrors
{
    QStringList blocks;
    void CommandLineError(const QString &Title, const QString &Text) override { blocks << Title + u'|' + Text; }
};

} // namespace

// The sample project's structure step as the command-line run takes it:
// the shell core unattended with its own events object and error file, the
// sides from the project's connections, its structure part with the file
// names moved into a temporary folder. For either direction the updated
// side's file holds one script per recorded change, the foreign keys after
// every object; the other side has nothing to change and gets no file.
TEST_F(SamplesTest, TheSampleProjectsStructureStepUnattended)
{
    struct Row
    {
        const char *direction;
        int countA, countB; // the engine's update counts of each side
        bool keys;          // the file adds foreign keys (of the new tables)
    };
    const int changes = recordedSampleChanges().size();
    const Row rows[] = {{"b", 0, changes, true}, {"a", changes, 0, false}};
    // The names the scripts should be headed with: every change but the
    // kinds that cannot be scripted.
    QStringList expectedScripts;
    for (const QString &line : recordedSampleChanges()) {
        const QStringList fields = line.split(u'\t');
        if (fields[0] != ObjectTypeName(otDiagram) && fields[0] != ObjectTypeName(otCatalog))
            expectedScripts << fields[1];
    }
    expectedScripts.sort();
    ASSERT_EQ(expectedScripts.size(), changes - 2);
    static const QRegularExpression ScriptHeader(
        QStringLiteral("-- Script to \\w+ (.*) in SAMPLE\\.Wholesale\\w+ *\r\n"));

    // Relative paths of the project (its snapshots) lead from its folder,
    // not from where the run was started.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
    ErrorFile errorFile;
    const com::ComPtr<IEvents> shellEvents = CoTEvents::Create<IEvents>();
    core.ConnectEvents(shellEvents.get());
    core.CommandLineErrorHook = &errorFile;
    core.ReadCommandLine({QStringLiteral("samples/sample.stp")});
    CommandLineMode = true;
    road->View = nullptr;
    struct Restore
    {
        ShellCore &core;
        QString folder;
        ~Restore()
        {
            core.ReadCommandLine({});
            core.CommandLineErrorHook = nullptr;
            core.DisconnectEvents();
            QDir::setCurrent(folder);
        }
    } restore{core, previous};

    for (const Row &row : rows) {
        SCOPED_TRACE(row.direction);
        TXMLComponent document;
        ASSERT_TRUE(document.LoadFile(SamplesDir.filePath(samples::ProjectFile)));
        ResolveProjectPaths(document, SamplesDir.path());
        TConnectionItem *conA = nullptr, *conB = nullptr;
        ASSERT_TRUE(document.GetConnections(conA, conB) && conA && conB);
        QString errorText;
        ASSERT_TRUE(road->ConnectLoader(conA, QString(), errorText, road->LoadA)) << errorText.toStdString();
        ASSERT_TRUE(road->ConnectLoader(conB, QString(), errorText, road->LoadB)) << errorText.toStdString();
        TStructureComparison *structure = nullptr;
        ASSERT_TRUE(document.GetStructureComparison(structure) && structure);
        structure->Direction = QLatin1String(row.direction);
        const QString written = path(QFileInfo(structure->Filename).fileName());
        const QString other = path(QFileInfo(structure->FilenameAlt).fileName());
        QFile::remove(written);
        QFile::remove(other);
        structure->Filename = written;
        structure->FilenameAlt = other;

        bool success = false;
        road->ProcessStructureCompare(*structure, success);

        EXPECT_TRUE(success);
        EXPECT_TRUE(errorFile.blocks.isEmpty()) << errorFile.blocks.join(u'\n').toStdString();
        EXPECT_TRUE(quiet().records().isEmpty());
        ASSERT_TRUE(road->SchemaCompare);
        EXPECT_EQ(engineChangeCounts(road->SchemaCompare.get()), changeCountsOf(recordedSampleChanges()));
        EXPECT_EQ(core.SchemaModifiedCountA, row.countA);
        EXPECT_EQ(core.SchemaModifiedCountB, row.countB);
        EXPECT_FALSE(core.NothingDone);
        EXPECT_FALSE(core.ScriptExecuted) << "the project runs nothing";

        // One script per change (a diagram and a catalog write their fixed
        // line instead), then the tables' foreign keys.
        const QString text = fileText(written);
        const int firstKeys = firstForeignKeyPiece(written);
        EXPECT_EQ(firstKeys > 1, row.keys) << firstKeys;
        QStringList scripted;
        for (const auto &match : ScriptHeader.globalMatch(text))
            scripted << match.captured(1);
        const qsizetype objectCount = firstKeys < 0 ? scripted.size() : firstKeys - 1;
        QStringList objects = scripted.mid(0, objectCount);
        objects.sort();
        EXPECT_EQ(objects, expectedScripts);
        for (const QString &table : scripted.mid(objectCount))
            EXPECT_TRUE(expectedScripts.contains(table)) << table.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("-- Diagram scripts cannot be saved")));
        EXPECT_TRUE(text.contains(QStringLiteral("-- Changes to Catalogs cannot be be scripted")));
        // The side without changes gets its file too, without statements,
        // so that no earlier run's script is left in it.
        const QString otherText = fileText(other);
        EXPECT_TRUE(otherText.contains(QStringLiteral("-- This script holds no statements."))) << otherText.toStdString();
        EXPECT_FALSE(otherText.contains(QStringLiteral("\r\nGO\r\n"))) << otherText.toStdString();
    }
}

// ---- Server versions --------------------------------------------------------------------------------

namespace tamzo::roadtest {

struct SampleVersion
{
    const char *name;
    int serverType;
    int serverVersion;
};

const SampleVersion SampleVersions[] = {
    {"2000", stSQLServer, sv8}, {"2005", stSQLServer2005, sv9}, {"2008", stSQLServer2008, sv10}};

// One comparison: the versions of the two sides and the two options that
// decide how the converters prepare the texts they align.
struct VersionCase
{
    SampleVersion a, b;
    bool ignoreSpaces, ignoreNameCase;
};

void PrintTo(const VersionCase &c, std::ostream *os)
{
    *os << c.a.name << " against " << c.b.name << ", IgnoreSpaces " << c.ignoreSpaces << ", IgnoreObjectNameCase "
        << c.ignoreNameCase;
}

} // namespace tamzo::roadtest

namespace {

// A snapshot of the sample relabelled as a database of another version.
// SQL Server 2000 holds it as that version writes it: an unlimited size as
// the largest limited one, a number in a default in one pair of
// parentheses and in a check clause in none, blanks around the
// comparisons of a check clause. A database upgraded from SQL Server 2000
// keeps its defaults as that version wrote them.
QByteArray relabelledSnapshot(const QString &file, const SampleVersion &version, bool upgradedFrom2000 = false)
{
    QString text = QString::fromUtf8(fileBytes(file));
    const QString header = QStringLiteral("<ServerType>7</ServerType><ServerVersion>3</ServerVersion>");
    EXPECT_TRUE(text.contains(header)) << file.toStdString();
    text.replace(header, QStringLiteral("<ServerType>%1</ServerType><ServerVersion>%2</ServerVersion>")
                             .arg(version.serverType)
                             .arg(version.serverVersion));
    if (version.serverType == stSQLServer) {
        static const QRegularExpression unlimited(
            QStringLiteral("<DataType>(n?)(varchar|varbinary)</DataType>(<BaseType>[^<]*</BaseType>)<Size>-1</Size>"));
        text.replace(unlimited, QStringLiteral("<DataType>\\1\\2</DataType>\\3<Size>\\1\\2</Size>"));
        text.replace(QStringLiteral("<Size>nvarchar</Size>"), QStringLiteral("<Size>4000</Size>"));
        text.replace(QStringLiteral("<Size>varchar</Size>"), QStringLiteral("<Size>8000</Size>"));
        text.replace(QStringLiteral("<Size>varbinary</Size>"), QStringLiteral("<Size>8000</Size>"));
        static const QRegularExpression clause(QStringLiteral("<CheckClause>([^<]*)</CheckClause>"));
        static const QRegularExpression number(QStringLiteral("\\((\\d+)\\)"));
        static const QRegularExpression comparison(QStringLiteral("(&gt;=|&lt;=|&gt;(?!=)|&lt;(?!=))"));
        QString rewritten;
        qsizetype done = 0;
        for (const QRegularExpressionMatch &m : clause.globalMatch(text)) {
            QString check = m.captured(1);
            check.replace(number, QStringLiteral("\\1"));
            check.replace(comparison, QStringLiteral(" \\1 "));
            rewritten += text.mid(done, m.capturedStart(1) - done) + check;
            done = m.capturedEnd(1);
        }
        text = rewritten + text.mid(done);
    }
    if (version.serverType == stSQLServer || upgradedFrom2000) {
        static const QRegularExpression defaultNumber(QStringLiteral("<DefaultValue>\\(\\((\\d+)\\)\\)</DefaultValue>"));
        text.replace(defaultNumber, QStringLiteral("<DefaultValue>(\\1)</DefaultValue>"));
    }
    return text.toUtf8();
}

} // namespace

namespace tamzo::roadtest {

class SampleVersionsTest : public SamplesTest
{
protected:
    void SetUp() override
    {
        SamplesTest::SetUp();
        com::registerClassesInProcess(load::sql2000LoadClasses());
    }
    void TearDown() override
    {
        com::revokeClassObject(catalogue::CLASS_SQLLoad);
        SamplesTest::TearDown();
    }

    // The side of `file` relabelled as `version`, connected as the program
    // connects a snapshot side of that server type.
    void connect(const QString &file, const SampleVersion &version, const QString &side, com::ComPtr<ILoad> &load,
                 bool upgradedFrom2000 = false)
    {
        const QString relabelled = path(side + u'-' + QFileInfo(file).fileName());
        QFile out(relabelled);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(relabelledSnapshot(file, version, upgradedFrom2000));
        out.close();
        const TConnectionItem item = snapshotSide(relabelled, version.serverType);
        QString errorText;
        ASSERT_TRUE(road->ConnectLoader(&item, QString(), errorText, load)) << errorText.toStdString();
    }
};

} // namespace tamzo::roadtest

namespace {

// What SQL Server 2000 cannot hold of the recorded changes: the kinds
// that came with SQL Server 2005 (from synonyms on), and two changes made
// only of its properties (a catalog's accent sensitivity, a user's
// default schema). The rest is what a pair with a 2000 side finds.
QStringList changesHeldBy2000()
{
    QStringList newerKinds;
    for (int kind = otSynonym; kind <= otBrokerPriority; ++kind)
        newerKinds << ObjectTypeName(kind);
    const QStringList newerProperties{QStringLiteral("Full-Text Catalog\tWholesaleCatalog\tchanged"),
                                      QStringLiteral("User\tWebShop\tchanged")};
    QStringList held;
    for (const QString &change : recordedSampleChanges())
        if (!newerKinds.contains(change.section(u'\t', 0, 0)) && !newerProperties.contains(change))
            held << change;
    return held;
}

// Every pair of versions (each with itself too) under every setting of
// the two options.
std::vector<VersionCase> versionCases()
{
    std::vector<VersionCase> cases;
    for (const SampleVersion &a : SampleVersions)
        for (const SampleVersion &b : SampleVersions)
            for (const bool spaces : {true, false})
                for (const bool nameCase : {true, false})
                    cases.push_back({a, b, spaces, nameCase});
    return cases;
}

std::string versionCaseName(const ::testing::TestParamInfo<VersionCase> &info)
{
    const VersionCase &c = info.param;
    return std::string("A") + c.a.name + "_B" + c.b.name + (c.ignoreSpaces ? "_BlanksIgnored" : "_BlanksCounted") +
           (c.ignoreNameCase ? "_NameCaseIgnored" : "_NameCaseCounted");
}

} // namespace

namespace tamzo::roadtest {

class SampleVersionPairTest : public SampleVersionsTest, public ::testing::WithParamInterface<VersionCase>
{
};

} // namespace tamzo::roadtest

// A pair of server versions under one setting of "IgnoreSpaces" and
// "IgnoreObjectNameCase": the development snapshot against itself finds no
// difference, and against the live snapshot exactly the recorded changes
// that both versions hold. A side of an older version compares through the
// converter that brings its texts into the newer side's form (or, for 2005
// against 2000, both into SQL Server 2000's): the same expression in
// another version's parentheses and blanks is no difference, whether or
// not blanks count.
TEST_P(SampleVersionPairTest, FindsTheRecordedChangesAlone)
{
    const VersionCase &c = GetParam();
    CommandLineMode = true;
    DialogService::instance().setUnattended(true);
    options->DefinitionCompareOptions()->SetIgnoreSpaces(c.ignoreSpaces ? com::WordTrue : com::WordFalse);
    options->GeneralOptions()->SetIgnoreObjectNameCase(c.ignoreNameCase ? com::WordTrue : com::WordFalse);
    const QStringList heldBy2000 = changesHeldBy2000();
    ASSERT_EQ(heldBy2000.size(), 33);
    const bool with2000 = c.a.serverType == stSQLServer || c.b.serverType == stSQLServer;

    const QString dev = SamplesDir.filePath(samples::SnapshotV2File);
    const QString live = SamplesDir.filePath(samples::SnapshotV1File);
    for (const bool itself : {true, false}) {
        SCOPED_TRACE(itself ? "against itself" : "against the live side");
        connect(dev, c.a, QStringLiteral("A"), road->LoadA);
        connect(itself ? dev : live, c.b, QStringLiteral("B"), road->LoadB);
        ASSERT_TRUE(road->RunStructureCompare(true)) << reports().join('\n').toStdString();
        EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
        EXPECT_EQ(foundChanges(road->SchemaCompare.get()),
                  itself ? QStringList() : with2000 ? heldBy2000 : recordedSampleChanges());
    }
    EXPECT_TRUE(quiet().records().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryPairAndSetting, SampleVersionPairTest, ::testing::ValuesIn(versionCases()),
                         versionCaseName);

// Between databases of one version each side's converter aligns a
// column's default with the other side's: a database upgraded from SQL
// Server 2000, whose defaults read (0) where the other's read ((0)), holds
// the same defaults.
TEST_F(SampleVersionsTest, ADatabaseUpgradedFrom2000HoldsTheSameDefaults)
{
    CommandLineMode = true;
    DialogService::instance().setUnattended(true);
    const QString dev = SamplesDir.filePath(samples::SnapshotV2File);
    ASSERT_TRUE(relabelledSnapshot(dev, SampleVersions[2], true).contains("<DefaultValue>(7)</DefaultValue>"));
    for (const SampleVersion &version : {SampleVersions[1], SampleVersions[2]}) {
        SCOPED_TRACE(version.name);
        connect(dev, version, QStringLiteral("A"), road->LoadA);
        connect(dev, version, QStringLiteral("B"), road->LoadB, true);
        ASSERT_TRUE(road->RunStructureCompare(true)) << reports().join('\n').toStdString();
        EXPECT_EQ(foundChanges(road->SchemaCompare.get()), QStringList());
    }
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}
