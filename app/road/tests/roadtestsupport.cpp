/*
 * Runs the comparison road in a test without a real window or database server. The recording view
 * and the loader double write their calls into logs, and they throw or fail at the call a test
 * names. The classes are registered once for the program; each test then gets new events, options,
 * core and road, and a data source that fails the test on any statement it has no result for.
 * Teardown takes these apart in reverse and puts back the classes a test replaced. Snapshots are
 * either written from a few tables or saved from a load of recorded query results. The remaining
 * functions turn event calls, scripts and engine counts into plain lists that tests can compare.
 */
#include "roadtestsupport.h"

#include "versionchoice.h"

#include "converterclasses.h"
#include "dbxmlschema.h"
#include "dependencyengine.h"
#include "idisplay.h"
#include "options.h"
#include "server.h"
#include "schemadiffserver.h"
#include "schemamodelserver.h"
#include "settingsserver.h"
#include "sql2005load.h"
#include "sql2008displayserver.h"
#include "sql2008server.h"
#include "samplefiles.h"
#include "tamzoconstants.h"
#include "texthelpers.h"
#include "warnings.h"

#include "displaycore/displaycoreserver.h"
#include "events/eventsserver.h"
#include "shared/sharedserver.h"

#include "com/classes.h"
#include "com/server.h"

#include <QDateTime>
#include <QFile>
#include <QMap>

#include <map>
#include <stdexcept>
#include <string>

namespace tamzo::roadtest {

namespace {

QString onOff(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The folder of what the whole test program shares: the key of stored
// passwords and the fixture snapshots.
QTemporaryDir &programDir()
{
    // Made on the first call and removed with its contents when the program ends, so paths inside
    // it stay valid from one test to the next.
    static QTemporaryDir dir;
    return dir;
}

} // namespace

// ---- RecordingView ----------------------------------------------------------------------

void RecordingView::UpdateProgressWindow(const QString &Processing, int Completed, int Count, int Mode)
{
    note(QStringLiteral("UpdateProgressWindow(%1, %2, %3, %4)").arg(Processing).arg(Completed).arg(Count).arg(Mode));
}

void RecordingView::SetButtons(bool Enabled, int ButtonSet)
{
    note(QStringLiteral("SetButtons(%1, %2)").arg(onOff(Enabled)).arg(ButtonSet));
}

void RecordingView::SetActiveProjectButtons(bool Active)
{
    note(QStringLiteral("SetActiveProjectButtons(%1)").arg(onOff(Active)));
}

void RecordingView::SetStructureScriptEnabled(bool Enabled)
{
    note(QStringLiteral("SetStructureScriptEnabled(%1)").arg(onOff(Enabled)));
}

void RecordingView::SetFilterButtons(bool Enabled)
{
    note(QStringLiteral("SetFilterButtons(%1)").arg(onOff(Enabled)));
}

void RecordingView::ShowComparisonToolbars(bool Comparison)
{
    note(QStringLiteral("ShowComparisonToolbars(%1)").arg(onOff(Comparison)));
}

void RecordingView::SetIncorrectNamesVisible(bool Visible)
{
    note(QStringLiteral("SetIncorrectNamesVisible(%1)").arg(onOff(Visible)));
}

void RecordingView::ShowIncorrectNamesHint(const QString &Text, const QString &Header, int DisplayTime)
{
    note(QStringLiteral("ShowIncorrectNamesHint(%1, %2, %3)").arg(Text, Header).arg(DisplayTime));
}

void RecordingView::HidePanels(bool Special)
{
    note(QStringLiteral("HidePanels(%1)").arg(onOff(Special)));
}

void RecordingView::HideDataPanels(bool Special)
{
    note(QStringLiteral("HideDataPanels(%1)").arg(onOff(Special)));
}

void RecordingView::ShowCompareResults(const CompareResultsRequest &Request,
                                       com::ComPtr<ICompareDisplay> &CompareDisplay)
{
    // The call is noted before anything is made, so a throw asked for by the test leaves
    // CompareDisplay as the caller passed it. Missing schemas appear as "-".
    note(QStringLiteral("ShowCompareResults(%1, %2, %3, %4)")
               .arg(Request.SchemaA ? Request.SchemaA->DisplayName() : QStringLiteral("-"),
                    Request.SchemaB ? Request.SchemaB->DisplayName() : QStringLiteral("-"))
               .arg(Request.Value)
               .arg(Request.Rebuild ? QStringLiteral("rebuild") : QStringLiteral("new")));
    // As the result window does: the comparison display of the pair's
    // version.
    const VersionedClass &row = versionedClass(VersionedComponent::CompareDisplay, Request.SchemaA, Request.SchemaB);
    CompareDisplay = com::tryCreateObject<ICompareDisplay>(row.ClassId);
    if (CompareDisplay)
        CompareDisplay->Initialise(Request.Events, Request.Options, Request.CompareSettings, Request.SchemaCompare,
                                   Request.SchemaA, Request.SchemaB, nullptr, nullptr);
}

void RecordingView::ShowStructureResults(IEvents *Events, IOptions *Options, ISchema *Schema, int Value)
{
    note(QStringLiteral("ShowStructureResults(%1, %2)")
               .arg(Schema ? Schema->DisplayName() : QStringLiteral("-"))
               .arg(Value));
    // As the result window does: the schema listed by the display of its
    // version.
    const auto display = com::tryCreateObject<IDisplay>(versionedClass(VersionedComponent::Display, Schema).ClassId);
    const auto list = com::tryCreateObject<IDisplayList>(catalogue::CLASS_DisplayList);
    // If either class cannot be created, nothing is listed and the member displayed keeps its
    // former value.
    if (!display || !list)
        return;
    display->Initialise(Events, Options);
    list->Initialise(Events);
    const bool answered = display->DisplaySchema(Schema, list.get(), false);
    // The count is taken before the list is cleared on the next line; afterwards it would say
    // nothing about the schema.
    displayed = std::pair{answered, list->Count()};
    list->Clear();
}

void RecordingView::note(const QString &entry)
{
    // Logged before the throw, so a failing call still appears in the log.
    log << entry;
    // throwOn may be a bare name or a full entry: "HidePanels" matches every HidePanels call,
    // "HidePanels(true)" only that one. The added bracket keeps a name from matching a longer one
    // that begins with it.
    if (!throwOn.isEmpty() && (entry == throwOn || entry.startsWith(throwOn + u'(')))
        throw std::runtime_error("window gone");
}

// Picks entries by the same rule as throwOn: the exact entry, or the name followed by a bracket.
QStringList RecordingView::calls(const QString &name) const
{
    QStringList out;
    for (const QString &entry : log)
        if (entry == name || entry.startsWith(name + u'('))
            out << entry;
    return out;
}

// ---- LoaderDouble -----------------------------------------------------------------------

void LoaderDouble::Initialise(IEvents *Events, IOptions *Options)
{
    m_script->log << (Events ? QStringLiteral("Initialise") : QStringLiteral("Initialise(nothing)"));
    // The throw comes before the schema is released, so a failed re-initialisation leaves the
    // double with its schema, if it had one.
    if (!Events && m_script->throwAt == QStringLiteral("Initialise(nothing)"))
        throw std::runtime_error("broken");
    // Null events mean a reset: the schema is let go and no new one is made.
    if (!Events) {
        releaseSchema();
        return;
    }
    BaseInitialise(Events, Options);
    takeSchema(com::createObject<ISchema>(catalogue::CLASS_SQLSchema), static_cast<com::IDispatch *>(self()));
}

bool LoaderDouble::TestConnection(const QString &Server, int, const QString &, const QString &, const QString &Database,
                                  int, int &ServerType, QString &ErrorText)
{
    m_script->log << QStringLiteral("TestConnection(%1, %2)").arg(Server, Database);
    // The counter is raised first, so tests count from 1: throwAtTest 2 lets the first connection
    // test through and throws in the second.
    if (++m_script->tests == m_script->throwAtTest)
        throw std::runtime_error("gone");
    // The detected type and the error text are handed out whether or not the test succeeds, but
    // the loader's own server, database and type change only on success.
    ServerType = m_script->detectedType;
    ErrorText = m_script->errorText;
    if (m_script->testResult) {
        FServer = Server;
        FDatabase = Database;
        // Only the low eight bits of the type are kept.
        FServerType = std::uint8_t(m_script->detectedType);
    }
    return m_script->testResult;
}

bool LoaderDouble::LoadSchema()
{
    // The schema is filled before step() can throw or fail, so a failed load still leaves the name
    // and the incorrect-names mark behind.
    if (FSchema) {
        FSchema->SetDisplayName(m_script->schemaName);
        FSchema->SetHasIncorrectNames(m_script->incorrectNames ? com::WordTrue : com::WordFalse);
    }
    return step(QStringLiteral("LoadSchema"));
}

bool LoaderDouble::StartOfflineSchemaLoad(const QString &Server, const QString &Database, const QString &Saved,
                                          int ServerType, int ServerVersion)
{
    FServerType = std::uint8_t(ServerType);
    if (FSchema) {
        // The display name is server and database joined by a dot, for example "SNAP.Db". As in
        // LoadSchema, the fields are set before the step's outcome is known.
        FSchema->SetDisplayName(Server + u'.' + Database);
        FSchema->SetSaved(Saved);
        FSchema->SetServerVersion(ServerVersion);
        FSchema->SetOffline(com::WordTrue);
    }
    return step(QStringLiteral("StartOfflineSchemaLoad"));
}

bool LoaderDouble::step(const QString &Name)
{
    m_script->log << Name;
    // The name is already in the log when the step throws or fails. throwAt is looked at before
    // failAt, so a name set in both throws.
    if (m_script->throwAt == Name)
        throw std::runtime_error("broken");
    return m_script->failAt != Name;
}

bool LoaderDouble::offline(const QString &Name, IObjectList *List)
{
    // The entry carries the number of objects handed over, such as "LoadOfflineTables(2)", and 0
    // for a missing list. throwAt and failAt are compared with the bare name, without the count.
    m_script->log << QStringLiteral("%1(%2)").arg(Name).arg(List ? List->Count() : 0);
    if (m_script->throwAt == Name)
        throw std::runtime_error("broken");
    return m_script->failAt != Name;
}

// ---- RoadTest -------------------------------------------------------------------------------

void RoadTest::registerProgramClasses()
{
    // Called at the start of the program and again after each test, and by tests that revoked a
    // class, so every registration here has to bear being repeated.
    registerSharedClassesInProcess();
    registerSchemaModelClassesInProcess();
    registerEventsClassesInProcess();
    display::registerDisplayCoreClassesInProcess();
    display::registerSql2008DisplayClassesInProcess();
    com::registerClassesInProcess(options::optionsClasses());
    com::registerClassesInProcess(load::sql2005LoadClasses());
    com::registerClassesInProcess(settings::settingsClasses());
    com::registerClassesInProcess(schemaDiffClasses());
    com::registerClassesInProcess(rowcompare::rowCompareClasses());
    // Each converter library brings its own set of classes, so each is registered separately.
    for (const convert::ConverterClass &converter : convert::converterClasses())
        com::registerClassesInProcess(convert::converterServerClasses(converter.library));
}

void RoadTest::registerStructureScriptClasses()
{
    // Kept apart from the program classes, so the teardown does not register these again. A test
    // that writes structure scripts calls this itself.
    com::registerClassesInProcess(warnings::warningsClasses());
    com::registerClassesInProcess(script::sql2008ScripterClasses());
    dependency::registerDependencyClassesInProcess();
}

void RoadTest::SetUpTestSuite()
{
    // The test framework calls this for each test suite, but the initialiser of a static local
    // runs only once, so the key file and the classes are set up a single time.
    static const bool registered = [] {
        // Stored passwords of the fixture snapshots under a key of the
        // program's own.
        qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(programDir().filePath(QStringLiteral("password.key"))));
        registerProgramClasses();
        return true;
    }();
    (void)registered;
}

void RoadTest::SetUp()
{
    // A fatal failure here makes the framework skip the test body, which would otherwise run
    // without a road.
    ASSERT_TRUE(m_dir.isValid());
    m_registry = std::make_unique<tamzo::testing::ScopedRegistryFile>();
    // The dialog service and the command line flag belong to the whole program, so whatever an
    // earlier test left in them has to be reset here.
    DialogService &dialogs = DialogService::instance();
    dialogs.setPresenter(nullptr);
    dialogs.setUnattended(false);
    dialogs.quiet().clear();
    CommandLineMode = false;

    events = tamzo::testing::RecordingEvents::create();
    options = CoOptions::Create();
    ASSERT_TRUE(options->Initialise(events->asEvents()));
    core.Events = com::ComPtr<IEvents>(events->asEvents());
    // A second options object, separate from core.Options, so a test can tell whether the road
    // touched the global or the current options.
    core.GlobalOptions = CoOptions::Create();
    ASSERT_TRUE(core.GlobalOptions->Initialise(events->asEvents()));
    core.Options = options;
    road = std::make_unique<ComparisonRoad>(core);
    road->View = &window;
    source = std::make_shared<data::FixtureSource>();
    // The source starts without results. A statement the test did not record fails the test and
    // shows its text.
    source->setUnexpectedQueryHandler(
        [](const QString &sql) { ADD_FAILURE() << "unexpected statement: " << sql.toStdString(); });
    // The current source is global too; the teardown takes it away again.
    data::DataSource::setCurrent(source);
}

void RoadTest::TearDown()
{
    // The road goes first, while the core and the objects it works on still exist.
    road.reset();
    // The doubles have to be revoked before the program classes are registered again. A replaced
    // class that is not among the program classes is simply unregistered afterwards.
    for (const com::Guid &classId : m_replaced)
        com::revokeClassObject(classId);
    registerProgramClasses();
    core.Project = nullptr;
    core.Options = nullptr;
    core.GlobalOptions = nullptr;
    core.Events = nullptr;
    options = nullptr;
    data::DataSource::setCurrent(nullptr);
    source = nullptr;
    CommandLineMode = false;
    DialogService::instance().quiet().clear();
    m_registry.reset();
}

com::ComPtr<ILoad> RoadTest::liveFixtureLoad(const char *database, IEvents *events, IOptions *options)
{
    // Any name other than "db2008" is treated as the 2005 database in the names, version and
    // server type below, while the name itself still chooses the fixture folder.
    const bool newer = QLatin1String(database) == QLatin1String("db2008");
    // Remembered because the recorded source becomes the global one during the load. It is put
    // back before returning, so a test can call this without losing its own recorded results.
    const auto previous = data::DataSource::current();
    const auto recorded = std::make_shared<data::FixtureSource>();
    recorded->setUnexpectedQueryHandler(
        [](const QString &sql) { ADD_FAILURE() << "unexpected statement: " << sql.toStdString(); });
    for (const char *family :
         {"driver", "tables", "code", "types", "principals", "storage", "broker", "properties", "permissions"})
        recorded->loadFile(QStringLiteral(TAMZO_LOAD_FIXTURES "/%1/%2.json")
                               .arg(QLatin1String(database), QLatin1String(family)));
    data::DataSource::setCurrent(recorded);

    const auto loader = com::createObject<ISQL2005Load>(catalogue::CLASS_SQL2005Load);
    loader->Initialise(events, options);
    loader->SetConnectionString(data::serverConnectionString(*data::providerProfile(2), "MAIN", "sa", "pw"));
    // The schema's names and version are set by hand before the load, to fit the chosen database.
    const auto root = loader->Schema();
    root->SetDatabaseName(newer ? QStringLiteral("Sales2008") : QStringLiteral("Sales2005"));
    root->SetServerName(QStringLiteral("MAIN"));
    root->SetDisplayName(newer ? QStringLiteral("MAIN.Sales2008") : QStringLiteral("MAIN.Sales2005"));
    root->SetServerVersion(newer ? sv10 : sv9);
    loader->SetServerType(newer ? stSQLServer2008 : stSQLServer2005);
    // EXPECT rather than ASSERT: the function returns a value, and the previous source must be put
    // back even when the load fails.
    EXPECT_TRUE(loader->LoadSchema()) << database;
    data::DataSource::setCurrent(previous);
    return loader;
}

QString RoadTest::fixtureSnapshot(const char *database)
{
    // Paths by database name, kept until the program ends. The first call loads and saves the
    // snapshot and later calls return the same file, so a test must not change it.
    static std::map<std::string, QString> written;
    if (const auto found = written.find(database); found != written.end())
        return found->second;

    const QString file = programDir().filePath(QString::fromLatin1(database) + QStringLiteral(".xml"));
    // Events and options of its own, so that the load leaves no calls in the log of the test that
    // happens to ask first and does not alter that test's options.
    const auto liveEvents = tamzo::testing::RecordingEvents::create();
    const auto liveOptions = CoOptions::Create();
    liveOptions->Initialise(liveEvents->asEvents());
    liveOptions->TableCompareOptions()->SetIgnoreFileGroups(com::WordFalse);
    const auto loader = liveFixtureLoad(database, liveEvents->asEvents(), liveOptions.get());
    EXPECT_TRUE(loader->SaveOfflineSchema(file)) << database;
    loader->Initialise(nullptr, nullptr);
    written[database] = file;
    return file;
}

QString RoadTest::writeSnapshot(const QString &name, int serverType, int serverVersion,
                                const QList<SnapshotTable> &tables, const QString &server, const QString &database)
{
    const auto root = com::createObject<ISQLSchema>(catalogue::CLASS_SQLSchema);
    root->Initialise(events->asEvents(), options.get(), nullptr);
    // Raised before use, so the first table gets ID 101 and the second 102.
    int id = 100;
    for (const SnapshotTable &t : tables) {
        const auto table = com::createObject<ISQLTable>(catalogue::CLASS_SQLTable);
        table->Initialise(events->asEvents(), options.get());
        table->SetID(++id);
        table->SetOwner(t.owner);
        table->SetName(t.name);
        table->SetSystemObject(com::WordFalse);
        // A fixed time in UTC, so that the snapshot does not depend on the day or the time zone of
        // the run.
        table->SetModified(QDateTime(QDate(2010, 1, 1), QTime(12, 0), Qt::UTC));
        // Every table gets the same single int column named ID; tables differ only in ID, owner
        // and name.
        const auto column = com::createObject<ISQLColumn>(catalogue::CLASS_SQLColumn);
        column->SetColName(QStringLiteral("ID"));
        column->SetPos(1);
        column->SetUDTType(-1);
        column->SetDataType(QStringLiteral("int"));
        column->SetBaseType(QStringLiteral("int"));
        int index = 0;
        table->Columns()->Add(column.get(), index);
        root->Tables()->Add(table.get(), index);
    }
    const QString file = path(name);
    TDBxmlSchema document;
    // The order is fixed: the save is started with the names and versions, the tables are added,
    // and EndSave writes the file. The lists are cleared only after that.
    document.StartSave(events->asEvents(), server, database, serverType, serverVersion);
    EXPECT_TRUE(document.SaveTables(root->Tables().get()));
    document.EndSave(file);
    document.ClearLists();
    root->Clear();
    return file;
}

TConnectionItem RoadTest::snapshotSide(const QString &file, int serverType)
{
    TConnectionItem item;
    item.ServerType = serverType;
    item.ServerName = QStringLiteral("SNAP");
    item.Database = QStringLiteral("Db");
    // The file path is what makes this a snapshot side; liveSide leaves the field unset.
    item.Offline = file;
    return item;
}

TConnectionItem RoadTest::liveSide(int serverType, const QString &database)
{
    TConnectionItem item;
    item.ServerType = serverType;
    item.ServerName = QStringLiteral("MAIN");
    item.Port = 1433;
    item.User = QStringLiteral("sa");
    item.Database = database;
    item.AuthMode = 2;
    return item;
}

std::unique_ptr<BasicProjectHandle> RoadTest::writeProject(const QString &name, const TConnectionItem *a,
                                                           const TConnectionItem *b, bool structure)
{
    TXMLComponent document;
    // A null item leaves that side out of the document, so a project with one side or none can be
    // written too.
    for (const auto &[side, item] : {std::pair{"A", a}, std::pair{"B", b}}) {
        if (!item)
            continue;
        document.AddConnectionItem(QString::fromLatin1(side), QString(), item->ServerName, item->User, QString(),
                                   item->Database, item->Offline, item->ServerType, item->Port, item->AuthMode, 0,
                                   QString());
    }
    if (structure)
        document.AddStructureComparison(QString(), QString(), QString(), QString(), QStringLiteral("b"), false, false,
                                        true, true, true, true);
    EXPECT_TRUE(document.SaveFile(path(name)));

    auto project = std::make_unique<BasicProjectHandle>();
    project->Name = QStringLiteral("Project ") + name;
    // The folder ends in a slash so that Path and FileName can simply be joined.
    project->Path = m_dir.path() + u'/';
    project->FileName = name;
    project->ProjectOptions = options;
    // The handle starts with an empty document. What was written above is only in the file until
    // the code under test loads it.
    project->Document = std::make_unique<TXMLComponent>();
    // The passwords are set on the handle alone; these values are not passed to the document that
    // was saved.
    project->PasswordA = QStringLiteral("pwA");
    project->PasswordB = QStringLiteral("pwB");
    return project;
}

std::shared_ptr<LoaderScript> RoadTest::registerLoaderDouble(const com::Guid &classId)
{
    auto script = std::make_shared<LoaderScript>();
    // The factory shares ownership of the script, so every double made from this class writes to
    // the same log and follows the same settings, and the script outlives the test's own pointer
    // while the class stays registered.
    com::registerClassObject(classId, com::makeClassFactory([script]() -> com::ComPtr<com::IUnknown> {
                                 ++script->made;
                                 return com::makeObject<LoaderDouble, ILoad>(script);
                             }));
    // Remembered so that the teardown revokes the double.
    m_replaced << classId;
    return script;
}

QStringList RoadTest::reports() const
{
    QStringList out;
    for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
        out << call.args.value(1) + u'|' + call.args.value(0);
    return out;
}

QStringList RoadTest::progressCalls() const
{
    QStringList out;
    for (const auto &call : events->callsOf(EventsMember::UpdateProgress))
        out << call.args.join(QStringLiteral(", "));
    return out;
}

void RoadTest::recordServer(const QString &productVersion, const QString &database, const QString &level)
{
    using data::fixtureField;
    // Answers the version question and then, through recordLevel, the level question for the
    // database. Any other statement still fails the test.
    source->addResult(load::productVersionQuery(),
                      data::Recordset({fixtureField("Index", data::adInteger), fixtureField("Name", data::adVarWChar),
                                       fixtureField("Internal_Value", data::adInteger),
                                       fixtureField("Character_Value", data::adVarWChar)},
                                      {{2, "ProductVersion", 589824, productVersion}}));
    recordLevel(database, level);
}

void RoadTest::recordLevel(const QString &database, const QString &level)
{
    source->addResult(load::compatibilityLevelQuery(database),
                      data::Recordset({data::fixtureField("cmptlevel", data::adUnsignedTinyInt)}, {{level.toInt()}}));
}

QString fileText(const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<none>");
    const QByteArray bytes = file.readAll();
    // FF FE is the byte order mark of little-endian UTF-16. It is skipped and the rest is counted
    // in two-byte units, so a file of 10 bytes gives (10 - 2) / 2 = 4. Without the mark the bytes
    // are read in the local encoding.
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    return QString::fromLocal8Bit(bytes);
}

// The dot does not match a line break, so the key columns and REFERENCES must stand on the same
// line.
const QRegularExpression ForeignKeyStatement(QStringLiteral("FOREIGN KEY \\(.*\\) REFERENCES "));

int firstForeignKeyPiece(const QString &File)
{
    SCOPED_TRACE(File.toStdString());
    // Piece 0 is the text before the first marker and not a script, so the loop starts at 1 and at
    // least two pieces are expected.
    const QStringList pieces = fileText(File).split(QStringLiteral("** Script Begin **"));
    EXPECT_GT(pieces.size(), 1);
    int firstKeys = -1;
    for (int p = 1; p < pieces.size(); ++p) {
        const bool keys = pieces[p].contains(ForeignKeyStatement);
        if (keys && firstKeys < 0)
            firstKeys = p;
        // Once one piece adds foreign keys, each later piece must do so too. If pieces 1 and 2
        // have none and 3 and 4 do, the result is 3 with no failure; a piece 5 without keys would
        // be reported. Without any keys the result is -1.
        if (firstKeys >= 0) {
            EXPECT_TRUE(keys) << "piece " << p << " after the foreign keys:\n" << pieces[p].toStdString();
        }
    }
    return firstKeys;
}

QStringList pairCounts(ISchemaCompare *Engine)
{
    QStringList out;
    // Kinds without pairs are left out, so two pairs of kind 0 and nothing else give the single
    // entry "0:2".
    for (int kind = 0; kind <= otBrokerPriority; ++kind)
        if (const int n = Engine->ItemCount(kind); n > 0)
            out << QStringLiteral("%1:%2").arg(kind).arg(n);
    return out;
}

// ---- The bundled sample ----------------------------------------------------------------

QDir samplesDir()
{
    return QDir(QStringLiteral(TAMZO_SAMPLES_DIR));
}

QStringList recordedSampleChanges()
{
    QFile file(samplesDir().filePath(samples::ChangesFile));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Sorted so that a comparison does not depend on the order of lines in the file.
    lines.sort();
    return lines;
}

QStringList changeCountsOf(const QStringList &changes)
{
    QMap<QString, QMap<QString, int>> byKind;
    for (const QString &line : changes) {
        const QStringList fields = line.split(u'\t');
        // Fields are separated by tabs: the first is the kind and the third the change. The inner
        // count starts at 0 when a change is first seen.
        ++byKind[fields.value(0)][fields.value(2)];
    }
    QStringList out;
    // Written as added/dropped/changed, with 0 for a change that did not occur: two added and one
    // changed line of kind "Table" give "Table 2/0/1".
    for (auto kind = byKind.cbegin(); kind != byKind.cend(); ++kind)
        out << kind.key() + QStringLiteral(" %1/%2/%3")
                              .arg(kind->value(QStringLiteral("added")))
                              .arg(kind->value(QStringLiteral("dropped")))
                              .arg(kind->value(QStringLiteral("changed")));
    out.sort();
    return out;
}

QStringList engineChangeCounts(ISchemaCompare *engine)
{
    QStringList out;
    for (int kind = 0; kind <= otBrokerPriority; ++kind) {
        const com::ComPtr<IComparisonList> list = engine->CompareList(kind);
        // A kind without a list, or with an empty one, has nothing to count.
        if (!list || list->Count() == 0)
            continue;
        QString same, onlyInB, onlyInA, modified;
        EXPECT_TRUE(engine->GetStatusCounts(list.get(), same, onlyInB, onlyInA, modified));
        // Kinds whose objects are all equal are left out, as they have no lines among the recorded
        // changes either. The text has the form changeCountsOf gives, with only in A in the place
        // of added and only in B in that of dropped. GetStatusCounts hands these two out in the
        // opposite order, so swapping them here would go unnoticed by the compiler.
        if (onlyInA.toInt() + onlyInB.toInt() + modified.toInt() > 0)
            out << ObjectTypeName(kind) + u' ' + onlyInA + u'/' + onlyInB + u'/' + modified;
    }
    out.sort();
    return out;
}

} // namespace tamzo::roadtest
