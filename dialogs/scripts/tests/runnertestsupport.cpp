/*
 * Builds the surroundings in which the tests drive a ScriptRunner: a real schema and display list,
 * with doubles for the loader and the scripter. addItem files a ScriptEntry in the book under the
 * identity of the item's pair, and the scripter double finds it again through ScriptBook::answer
 * when asked about that pair. SetUp renews the shared record and book, so tests fill them after it
 * and before they start a run. The outcome is then read from the record, the book's calls, the
 * events and the items' statuses.
 */
#include "runnertestsupport.h"

#include "diffkinds.h"
#include "displaycore/displaycoreserver.h"
#include "pairs.h"
#include "schemadiffserver.h"
#include "schemamodelserver.h"
#include "shared/sharedserver.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"

namespace tamzo::dialogs::testing {

// ---- the scripter ---------------------------------------------------------------------

const void *identity(com::IUnknown *Object)
{
    // COM gives one IUnknown pointer per object whichever interface is asked, so the address can
    // serve as a key. The template overload queries for it first. No reference is kept, so a key
    // means something only while its object lives.
    return Object;
}

QString ScriptBook::label(IBaseCompare *Pair) const
{
    // "-" stands for no pair at all, "?" for a pair that was given no label.
    return Pair ? labels.value(identity(Pair), QStringLiteral("?")) : QStringLiteral("-");
}

bool ScriptBook::answer(const char *Member, IBaseCompare *Pair, QString &Script, int *Lines, int *Start)
{
    // Logged before the throw below, so a raising call appears in calls as well. A pair without an
    // entry gets the default one: success, empty text, start -1 and 0 lines.
    calls << QLatin1StringView(Member) + u'(' + label(Pair) + u')';
    const ScriptEntry entry = scripts.value(identity(Pair));
    if (!entry.raise.isEmpty())
        throw com::ComError(com::E_Fail, entry.raise);
    Script = entry.text;
    if (Lines)
        *Lines = entry.lines;
    if (Start)
        *Start = entry.start;
    return entry.ok;
}

// ---- object scripts ---------------------------------------------------------------------

ScriptWords wordsOf(const QString &Action)
{
    if (Action == u"Create")
        return {QStringLiteral("Creating"), QStringLiteral("Added"), QStringLiteral("Add")};
    if (Action == u"Delete")
        return {QStringLiteral("Deleting"), QStringLiteral("Deleted"), QStringLiteral("Delete")};
    // Any action other than "Create" and "Delete", a misspelt one included, takes these words.
    return {QStringLiteral("Updating"), QStringLiteral("Updated"), QStringLiteral("Update")};
}

QStringList transactional(const QString &Action, const QString &Kind, const QString &Name, const QStringList &Body)
{
    const ScriptWords words = wordsOf(Action);
    // The subject goes inside T-SQL string literals, so quotes are doubled: O'Brien of kind Table
    // prints as 'Creating O''Brien Table'. The header comment keeps the name as it is.
    const QString subject = QString(Name).replace(u'\'', QStringLiteral("''")) + u' ' + Kind;
    // Nine lines precede Body, so its first line has index 9 counted from 0, which kBodyLine must
    // match. At the end, an error in the statement just before rolls back, @@TRANCOUNT drops to 0
    // and the "Failed To" branch prints instead of the commit.
    return QStringList{"-- " + Action + u' ' + Kind + u' ' + Name + " on SalesB",
                       "-- ** Script Begin **",
                       "BEGIN TRANSACTION",
                       "GO",
                       "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE",
                       "GO",
                       "",
                       "PRINT '" + words.progress + u' ' + subject + u'\'',
                       "GO"} +
           Body +
           QStringList{"",
                       "IF @@ERROR <> 0",
                       "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION",
                       "GO",
                       "",
                       "IF @@TRANCOUNT = 1",
                       "BEGIN",
                       "   PRINT '" + subject + u' ' + words.done + " Successfully'",
                       "   COMMIT TRANSACTION",
                       "END ELSE",
                       "BEGIN",
                       "   PRINT 'Failed To " + words.failed + u' ' + subject + u'\'',
                       "END",
                       "GO"};
}

QStringList plain(const QString &Action, const QString &Kind, const QString &Name, const QStringList &Body)
{
    const ScriptWords words = wordsOf(Action);
    const QString subject = QString(Name).replace(u'\'', QStringLiteral("''")) + u' ' + Kind;
    // Four lines precede Body, matching kPlainBodyLine. With no transaction to test, the success
    // line has no failure branch beside it.
    return QStringList{"-- " + Action + u' ' + Kind + u' ' + Name + " on SalesB", "-- ** Script Begin **",
                       "PRINT '" + words.progress + u' ' + subject + u'\'', "GO"} +
           Body + QStringList{"", "PRINT '" + subject + u' ' + words.done + " Successfully'", "GO"};
}

QStringList guardedStatement(const QString &Statement)
{
    return {"",       "IF @@ERROR <> 0",    "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION", "GO", "",
            "IF @@TRANCOUNT = 1", "   " + Statement, "GO"};
}

QString crlf(const QStringList &Lines)
{
    // The last line is ended too, so {"A", "GO"} becomes "A\r\nGO\r\n", while an empty list gives
    // an empty text.
    QString text;
    for (const QString &line : Lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// ---- the fixture ------------------------------------------------------------------------

void RunnerTest::SetUpTestSuite()
{
    // GoogleTest calls this once for each suite built on the fixture; the static initialiser keeps
    // registration to once per process. It has to come before SetUp creates objects of these
    // classes.
    static const bool registered = [] {
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
        display::registerDisplayCoreClassesInProcess();
        registerSchemaDiffClassesInProcess();
        return true;
    }();
    (void)registered;
}

void RunnerTest::SetUp()
{
    events = tamzo::testing::RecordingEvents::create();
    record = std::make_shared<LoadRecord>();
    book = std::make_shared<ScriptBook>();
    schemaCompare = nullptr;
    log.lines.clear();
    log.batches = 0;
    log.visits = 0;
    log.onLine = nullptr;
    schema = CoSQLSchema::Create<ISchema>();
    schema->Initialise(events->asEvents(), nullptr, nullptr);
    items = CoDisplayList::Create<IDisplayList>();
    items->Initialise(events->asEvents());
    // This buffer is global and outlives the fixture, so errors from an earlier test would
    // otherwise carry over.
    GlobalErrorBuffer.clear();
}

ComPtr<IScriptItem> RunnerTest::addItem(int Kind, const QString &Name, const ScriptEntry &Entry, int Status)
{
    const ComPtr<IScriptItem> item = CoScriptItem::Create<IScriptItem>();
    item->Initialise();
    item->SetObjectType(Kind);
    item->SetName(Name);
    item->SetUpdateStatus(Status);
    // A database item has no pair to key on. Its entry goes into the book's single properties
    // slot, so a second otDB item replaces the first one's answer.
    if (Kind != otDB) {
        ComPtr<com::IDispatch> pair;
        if (const diff::KindRow *row = diff::rowOfList(Kind))
            pair = row->makePair().object;
        else // kinds the engine has no list of: any pair will do
            pair = diff::rowOfList(otTable)->makePair().object;
        // The order item carries the requested Kind even where the pair was borrowed from the
        // table list.
        const ComPtr<ISchemaOrderItem> order = CoSchemaOrderItem::Create<ISchemaOrderItem>();
        order->Initialise();
        order->SetObjectType(Kind);
        order->SetItem(pair.get());
        item->SetOrderItem(order.get());
        book->scripts.insert(identity(pair.get()), Entry);
        book->labels.insert(identity(pair.get()), Name);
    } else {
        book->properties = Entry;
    }
    items->Add(item.get());
    return item;
}

ComPtr<IScriptItem> RunnerTest::addItem(int Kind, const QString &Name, const QStringList &Lines, int Start,
                                        int Count)
{
    // Count is stored as given and not worked out from Lines. The entry succeeds and raises
    // nothing; a test that wants a failure passes its own ScriptEntry.
    ScriptEntry entry;
    entry.text = crlf(Lines);
    entry.start = Start;
    entry.lines = Count;
    return addItem(Kind, Name, entry);
}

std::unique_ptr<ScriptRunner> RunnerTest::runner(int ServerVersion, bool With2008)
{
    // The schema and the setup get the same version, so the two cannot disagree within a run.
    schema->SetServerVersion(ServerVersion);
    ScriptRunner::Setup setup;
    setup.Events = events->asEvents();
    // The runner holds its own references.
    const ComPtr<ILoad> load = com::makeObject<RecordingLoad, ILoad>(record, schema.get());
    const ComPtr<IScripter> scripter = With2008 ? com::makeObject<Scripter2008Double, IScripter>(book)
                                                : com::makeObject<ScripterDouble, IScripter>(book);
    setup.Load = load.get();
    setup.Scripter = scripter.get();
    // Read at this moment, so a test that wants a schema compare must assign it before calling
    // runner().
    setup.SchemaCompare = schemaCompare.get();
    setup.Items = items.get();
    setup.ServerVersion = ServerVersion;
    setup.DisplayName = QStringLiteral("SalesB");
    // A plain pointer to a fixture member: the runner must not be used after the fixture is gone.
    setup.Log = &log;
    return std::make_unique<ScriptRunner>(setup);
}

bool RunnerTest::executeUpdate(int ServerVersion, bool With2008)
{
    schema->SetServerVersion(ServerVersion);
    const ComPtr<ILoad> load = com::makeObject<RecordingLoad, ILoad>(record, schema.get());
    const ComPtr<IScripter> scripter = With2008 ? com::makeObject<Scripter2008Double, IScripter>(book)
                                                : com::makeObject<ScripterDouble, IScripter>(book);
    // The fixture's log is not passed here, so tests of this path look at the record, reports()
    // and the statuses.
    return ExecuteUpdateScript(events->asEvents(), nullptr, load.get(), QStringLiteral("Sales"),
                               QStringLiteral("SalesB"), items.get(), scripter.get(), schemaCompare.get());
}

QStringList RunnerTest::reports() const
{
    QStringList out;
    // The event passes the text first and the code second; they are swapped here to give
    // "code|text".
    for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
        out << call.args.value(1) + u'|' + call.args.value(0);
    return out;
}

int RunnerTest::statusOf(int Index) const
{
    ComPtr<com::IDispatch> entry;
    items->GetItem(Index, entry);
    // Index must name a script item in the list, as the query's result is used at once.
    return entry.query<IScriptItem>()->UpdateStatus();
}

} // namespace tamzo::dialogs::testing
