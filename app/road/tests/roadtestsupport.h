#pragma once
// What the road tests share: every class the road creates registered in
// this process (the real loader, settings, converters, engine and 2008
// displays), a shell core with a recording events object and options of
// the test's own, a recording main window, a scripted loader double, and
// snapshot and project files written in the test.

#include "comparisonroad.h"
#include "roadview.h"

#include "dialogservice.h"
#include "iload.h"
#include "ioptions.h"
#include "ischemadiff.h"
#include "loadbase.h"
#include "project/xmlcomponent.h"
#include "projecthandle.h"
#include "shellcore.h"

#include "dataaccess/fixture/datafixture.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace tamzo::roadtest {

// The main window as the road sees it: every call written into one log
// ("Name(arguments)"). IsDirection answers `direction`. The result
// windows do what the real ones do with a display: the structure window
// lists the schema through the display of its version, the comparison
// window hands back the comparison display of the pair's version; what the
// display answered is kept for the tests.
class RecordingView final : public RoadView
{
public:
    QStringList log;
    bool direction = false;
    // The call (by name) that raises "window gone" instead ("" none).
    QString throwOn;
    // The display's answer and item count of the last structure window
    // (nullopt before one is opened).
    std::optional<std::pair<bool, int>> displayed;

    void ShowHourglass() override { note(QStringLiteral("ShowHourglass")); }
    void RestoreCursor() override { note(QStringLiteral("RestoreCursor")); }
    void UpdateProgressWindow(const QString &Processing, int Completed, int Count, int Mode) override;
    void CloseProgressWindow() override { note(QStringLiteral("CloseProgressWindow")); }
    void EndDebugProgress() override { note(QStringLiteral("EndDebugProgress")); }
    void ShowDriverText(const QString &Text) override { note(QStringLiteral("ShowDriverText(%1)").arg(Text)); }
    void SetButtons(bool Enabled, int ButtonSet) override;
    void SetActiveProjectButtons(bool Active) override;
    void SetStructureScriptEnabled(bool Enabled) override;
    void SetFilterButtons(bool Enabled) override;
    void ShowRibbonPage(int Page) override { note(QStringLiteral("ShowRibbonPage(%1)").arg(Page)); }
    void ShowComparisonToolbars(bool Comparison) override;
    void SetIncorrectNamesVisible(bool Visible) override;
    void ShowWebUpdate() override { note(QStringLiteral("ShowWebUpdate")); }
    void SetCaption(const QString &Caption) override { note(QStringLiteral("SetCaption(%1)").arg(Caption)); }
    void ShowIncorrectNamesHint(const QString &Text, const QString &Header, int DisplayTime) override;
    void CloseActive() override { note(QStringLiteral("CloseActive")); }
    void ShowCompareResults(const CompareResultsRequest &Request, com::ComPtr<ICompareDisplay> &CompareDisplay) override;
    void ShowStructureResults(IEvents *Events, IOptions *Options, ISchema *Schema, int Value) override;
    void CloseCompareResults(IEvents *) override { note(QStringLiteral("CloseCompareResults")); }
    void CloseDataSummary(IEvents *) override { note(QStringLiteral("CloseDataSummary")); }
    void HidePanels(bool Special) override;
    void HideDataPanels(bool Special) override;
    bool IsDirection() override { return direction; }
    void RestoreStructureSplitter() override { note(QStringLiteral("RestoreStructureSplitter")); }
    void FocusCompareResults() override { note(QStringLiteral("FocusCompareResults")); }
    void SaveToGlobalOptions(IOptions *) override { note(QStringLiteral("SaveToGlobalOptions")); }

    // The entries of the log that start with `name`.
    QStringList calls(const QString &name) const;

private:
    // Logs the call, and raises when it is the one to fail.
    void note(const QString &entry);
};

// What a loader double answers and what it was asked, shared between the
// test and the doubles its class factory makes.
struct LoaderScript
{
    QStringList log;        // the operations called, in order ("LoadOfflineTables(3)")
    QString failAt;         // the operation that answers false ("" none)
    QString throwAt;        // the operation that raises ("broken")
    bool finishResult = true;
    // TestConnection: its answer, the server type it detects and its text.
    bool testResult = true;
    int detectedType = 0;
    QString errorText;
    int throwAtTest = 0; // the TestConnection call (from 1) that raises instead ("gone")
    int tests = 0;       // TestConnection calls so far
    int made = 0;        // objects made by the factory
    // LoadSchema: the loaded schema's display name and incorrect-names flag.
    QString schemaName = QStringLiteral("LIVE.Db");
    bool incorrectNames = false;
};

// A loader that answers ILoad only (as the SQL Server 2000 loader does):
// the snapshot operations take nothing and log their calls; the others
// are the loader base's "not overridden" defaults.
class LoaderDouble final : public load::TLoad<ILoad>
{
public:
    explicit LoaderDouble(std::shared_ptr<LoaderScript> Script) : m_script(std::move(Script)) {}

    void Initialise(IEvents *Events, IOptions *Options) override;
    bool TestConnection(const QString &Server, int Port, const QString &User, const QString &Password,
                        const QString &Database, int AuthMode, int &ServerType, QString &ErrorText) override;
    bool LoadSchema() override;
    bool InsertOwnersIntoDefinitions() override { return step(QStringLiteral("InsertOwnersIntoDefinitions")); }
    bool StartOfflineSchemaLoad(const QString &Server, const QString &Database, const QString &Saved, int ServerType,
                                int ServerVersion) override;
    bool FinishOfflineSchemaLoad() override { return step(QStringLiteral("FinishOfflineSchemaLoad")) && m_script->finishResult; }
#define TAMZO_DOUBLE_OFFLINE(Name)                                                                                 \
    bool Name(IObjectList *List) override { return offline(QStringLiteral(#Name), List); }
    TAMZO_DOUBLE_OFFLINE(LoadOfflineTables)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineViews)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineStoredProcedures)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineTriggers)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineFunctions)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineDefaults)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineRules)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineUDTs)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineUsers)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineRoles)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineCatalogs)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineDiagrams)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineDatabaseProperties)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineSynonyms)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineDDLTriggers)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineAssemblies)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineXMLSchemaCollections)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineMessageTypes)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineContracts)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineQueues)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineServices)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineRoutes)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineRemoteServiceBindings)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineSchemas)
    TAMZO_DOUBLE_OFFLINE(LoadOfflinePartitionFunctions)
    TAMZO_DOUBLE_OFFLINE(LoadOfflinePartitionSchemes)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineCertificates)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineAsymmetricKeys)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineSymmetricKeys)
    TAMZO_DOUBLE_OFFLINE(LoadOfflineEventNotifications)
#undef TAMZO_DOUBLE_OFFLINE

private:
    bool step(const QString &Name);
    bool offline(const QString &Name, IObjectList *List);

    std::shared_ptr<LoaderScript> m_script;
};

// One table of a small snapshot: owner and name, with one int column.
struct SnapshotTable
{
    QString owner, name;
};

class RoadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    // Every class the road creates, as the program registers them (a test
    // that replaced or removed one gets them all back).
    static void registerProgramClasses();
    // What the structure step's scripts need besides: the warnings list,
    // the 2008 scripter and the dependency engines, as the program
    // registers them.
    static void registerStructureScriptClasses();
    void SetUp() override;
    void TearDown() override;

    // ---- Files ----
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A snapshot of the fixture database "db2005" or "db2008", loaded live
    // by the 2005 loader over its recorded answers and saved by the loader
    // (written once per test program).
    static QString fixtureSnapshot(const char *database);
    // The fixture database "db2005" or "db2008" loaded live by the 2005
    // loader over its recorded answers (no snapshot file behind it).
    static com::ComPtr<ILoad> liveFixtureLoad(const char *database, IEvents *events, IOptions *options);
    // A small snapshot written through the snapshot document: the header
    // and the tables.
    QString writeSnapshot(const QString &name, int serverType, int serverVersion,
                          const QList<SnapshotTable> &tables, const QString &server = QStringLiteral("SNAP"),
                          const QString &database = QStringLiteral("Db"));

    // A connection record of a snapshot side and of a live side.
    static TConnectionItem snapshotSide(const QString &file, int serverType = 0);
    static TConnectionItem liveSide(int serverType, const QString &database = QStringLiteral("Sales"));

    // A project file with these sides (null: absent) and, when asked, a
    // structure comparison part; the project record of it, with the
    // fixture's options.
    std::unique_ptr<BasicProjectHandle> writeProject(const QString &name, const TConnectionItem *a,
                                                     const TConnectionItem *b, bool structure = true);

    // ---- Classes the tests replace ----
    // Registers SQLLoad (the SQL Server 2000 loader this system does not
    // build) as the loader double with this script.
    std::shared_ptr<LoaderScript> registerLoaderDouble(const com::Guid &classId);

    // ---- What was reported ----
    // ErrorDetails calls as "code|text", in order.
    QStringList reports() const;
    // UpdateProgress calls as "text, completed, count, mode", in order.
    QStringList progressCalls() const;
    static QuietPresenter &quiet() { return DialogService::instance().quiet(); }

    // The recorded answers of a live connection test: the product version
    // and the database's compatibility level.
    void recordServer(const QString &productVersion, const QString &database, const QString &level);
    // Another database's level on the same server.
    void recordLevel(const QString &database, const QString &level);

    com::ComPtr<tamzo::testing::RecordingEvents> events;
    com::ComPtr<IOptions> options;
    ShellCore core;
    RecordingView window;
    std::unique_ptr<ComparisonRoad> road;
    std::shared_ptr<data::FixtureSource> source; // the live sides' recorded answers

private:
    QTemporaryDir m_dir;
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_savedEnv;
    std::unique_ptr<tamzo::testing::ScopedRegistryFile> m_registry;
    QList<com::Guid> m_replaced;
};

// A script file's text: UTF-16 after FF FE, else the locale's 8-bit text;
// "<none>" without the file.
QString fileText(const QString &Path);

// A statement that adds a foreign key.
extern const QRegularExpression ForeignKeyStatement;

// The pieces of a script file, each from its script's "** Script Begin **"
// line on: after the first piece that adds a foreign key every piece adds
// one. Answers that piece's number (from 1), -1 without one.
int firstForeignKeyPiece(const QString &File);

// The bundled sample's folder; its recorded changes, one
// "Kind<TAB>Name<TAB>change" per line, sorted.
QDir samplesDir();
QStringList recordedSampleChanges();
// Per kind "Kind added/dropped/changed": of recorded changes; of the
// engine's status counts (kinds that differ).
QStringList changeCountsOf(const QStringList &Changes);
QStringList engineChangeCounts(ISchemaCompare *Engine);

// The counts of the engine's result as "kind:pairs" for the kinds that have
// pairs, in kind order.
QStringList pairCounts(ISchemaCompare *Engine);

} // namespace tamzo::roadtest
