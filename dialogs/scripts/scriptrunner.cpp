/*
 * Runs generated object scripts against one side's server, a batch at a time over the loader's
 * connection, and logs the progress. A run makes two passes over the items: the first copies
 * diagrams and executes object scripts, the second adds the foreign keys of tables whose own
 * script went through. LoadScript fills the shared script lines and their classification for one
 * item, and the execute and process methods then read them at fixed distances from the start
 * marker or the end. Failures inside an object travel as exceptions to its process method, which
 * records them for NoErrors and the summary. The connection must be open before a pass starts.
 */
#include "scriptrunner.h"

#include "definitiontexts.h"
#include "displaycore/idisplaycore.h"
#include "eventhelpers.h"
#include "iload.h"
#include "texthelpers.h"

#include "com/errors.h"

#include <stdexcept>

namespace tamzo::dialogs {

namespace {

// The closing block of the transactional form.
constexpr int kClosingLines = 14;

const QLatin1StringView kCrLf("\r\n");
const QString kNotEnded = QStringLiteral("statement not ended by GO");
const QString kUnterminated =
    QStringLiteral("The script ends inside a string literal, a quoted name or a comment: nothing of it was sent");

// A batch the server refused, or a step of an object script that failed:
// ends the object script with Message.
class BatchFailure : public std::runtime_error
{
public:
    // The base class keeps a narrow std::string; the separate QString carries the server's text to
    // the log without a conversion back.
    explicit BatchFailure(const QString &Message) : std::runtime_error(Message.toStdString()), message(Message) {}
    QString message;
};

QString failureMessage(const std::exception &Error)
{
    // The refusal text of a batch is taken as it stands; other exceptions go through the COM
    // helper for their wording.
    if (const auto *batch = dynamic_cast<const BatchFailure *>(&Error))
        return batch->message;
    return com::exceptionMessage(Error);
}

// Text without its first Front and last Back characters (nothing left
// when it is shorter).
QString cut(const QString &Text, int Front, int Back)
{
    // A text of exactly Front + Back characters also gives an empty result. cut("PRINT 'Creating
    // X'", 7, 1) drops the seven characters of "PRINT '" and the closing quote and leaves
    // "Creating X".
    if (Text.size() <= Front + Back)
        return QString();
    return Text.mid(Front, Text.size() - Front - Back);
}

// Text with the first occurrence of What replaced by With.
QString replaceFirst(QString Text, QLatin1StringView What, QLatin1StringView With)
{
    const qsizetype at = Text.indexOf(What);
    // Text without What comes back unchanged, so callers can chain replacements for alternative
    // wordings and let the one that fits take effect.
    if (at >= 0)
        Text.replace(at, What.size(), With);
    return Text;
}

// Sets a run's active flag for its lifetime.
class ActiveRun
{
public:
    explicit ActiveRun(bool &Flag) : m_flag(Flag) { m_flag = true; }
    // Clearing in the destructor covers exceptions too, which ExecuteScriptsCLV lets pass;
    // otherwise the flag would stay set and Run would refuse to start again.
    ~ActiveRun() { m_flag = false; }
    // A copy would clear the flag at its own end while the run it was copied from is still going.
    ActiveRun(const ActiveRun &) = delete;
    ActiveRun &operator=(const ActiveRun &) = delete;

private:
    bool &m_flag;
};

} // namespace

ScriptRunner::ScriptRunner(const Setup &Values)
    : m_events(Values.Events), m_options(Values.Options), m_load(Values.Load), m_scripter(Values.Scripter),
      m_schemaCompare(Values.SchemaCompare), m_items(Values.Items), m_serverVersion(Values.ServerVersion),
      m_displayName(Values.DisplayName), m_commandLine(Values.CommandLine), m_log(Values.Log)
{
}

// Throws rather than returning a default, because the version decides how full-text sections are
// sent.
int ScriptRunner::ServerVersionOf(ILoad *Load)
{
    if (!Load)
        throw com::ComError(com::E_Pointer, QStringLiteral("No loader"));
    const com::ComPtr<ISchema> schema = Load->Schema();
    if (!schema)
        throw com::ComError(com::E_Pointer, QStringLiteral("The loader has no schema"));
    return schema->ServerVersion();
}

// Log and CommandLine keep their defaults here; a caller that wants them sets them on the result.
// Throws for a missing loader or schema through ServerVersionOf.
ScriptRunner::Setup ScriptRunner::SetupOf(IEvents *Events, IOptions *Options, ILoad *Load, IScripter *Scripter,
                                          ISchemaCompare *SchemaCompare, IDisplayList *Items,
                                          const QString &DisplayName)
{
    Setup setup;
    setup.Events = Events;
    setup.Options = Options;
    setup.Load = Load;
    setup.Scripter = Scripter;
    setup.SchemaCompare = SchemaCompare;
    setup.Items = Items;
    setup.ServerVersion = ServerVersionOf(Load);
    setup.DisplayName = DisplayName;
    return setup;
}

// ---- helpers ----------------------------------------------------------------------

QString ScriptRunner::line(int Index) const
{
    // Callers read at offsets such as n - 7 without checking the script's length; an index outside
    // the script gives an empty text instead of an invalid access.
    return Index >= 0 && Index < m_script.size() ? m_script[Index] : QString();
}

void ScriptRunner::addLog(const QString &Text)
{
    if (m_log)
        m_log->AddLine(Text);
}

void ScriptRunner::append(Batch &Into, int Index) const
{
    // A batch holds line indexes, not text, so that requireEnded can look up the classification of
    // the same lines. They are valid until the next LoadScript.
    Into.lines.append(Index);
}

// Joins the batch's lines with CR LF and executes them as one query. The GO line itself is not
// part of the batch, since it separates batches and is not a statement the server knows.
void ScriptRunner::send(Batch &Pending)
{
    QStringList text;
    text.reserve(Pending.lines.size());
    for (int index : Pending.lines)
        text << m_script[index];
    if (!m_load)
        throw com::ComError(com::E_Pointer, QStringLiteral("No loader"));
    if (m_log)
        m_log->BeforeBatch();
    QString error;
    if (!m_load->ExecuteQuery(text.join(kCrLf), com::WordFalse, error))
        throw BatchFailure(error);
    // Reached after success alone: when the query is refused, Pending keeps its lines and a caller
    // that goes on must clear it. The reset also drops sendAfter.
    Pending = {};
}

// Guards against dropping a statement silently: lines left after the last GO may hold no code,
// apart from a line that equals Allowed exactly. Anything else fails the object.
void ScriptRunner::requireEnded(const Batch &Left, QLatin1StringView Allowed) const
{
    for (int index : Left.lines)
        if (m_lines.hasCode(index) && (Allowed.isEmpty() || m_script[index] != Allowed))
            throw BatchFailure(kNotEnded);
}

void ScriptRunner::beginTransaction()
{
    if (!m_load->BeginTransaction())
        throw BatchFailure(QStringLiteral("The transaction could not be begun"));
    // Set after the begin has succeeded, so the handler in ProcessScript does not roll back a
    // transaction that never started.
    m_inTransaction = true;
}

void ScriptRunner::commitTransaction()
{
    if (!m_load->CommitTransaction())
        throw BatchFailure(QStringLiteral("The transaction could not be committed"));
    // A failed commit leaves the flag set, and the handler in ProcessScript then rolls back.
    m_inTransaction = false;
}

void ScriptRunner::recordError(const QString &Failure, const QString &Message)
{
    // The count is kept apart from the list because one failure adds several entries: here a
    // heading, the message and an empty line, in failedToScript a heading and an empty line.
    ++m_errorNum;
    m_errors << QStringLiteral("//**** ") + Failure + QStringLiteral(" ****//") << Message << QString();
}

void ScriptRunner::failedToScript(const QString &Name)
{
    ++m_errorNum;
    m_errors << QStringLiteral("//**** Failed to script ") + Name + QStringLiteral(" ****//") << QString();
    addLog(QStringLiteral("Problem: Failed to script ") + Name);
}

// Index is a position in the whole item list, not in the run's order. A throw from here is not
// caught per item, so it ends the pass.
com::ComPtr<IScriptItem> ScriptRunner::itemAt(int Index) const
{
    if (!m_items)
        throw com::ComError(com::E_Pointer, QStringLiteral("No script items"));
    com::ComPtr<com::IDispatch> entry;
    if (!m_items->GetItem(Index, entry) || !entry)
        throw com::ComError(com::E_InvalidArg, QStringLiteral("No script item %1").arg(Index));
    const com::ComPtr<IScriptItem> item = entry.query<IScriptItem>();
    if (!item)
        throw com::ComError(com::E_NoInterface, QStringLiteral("Item %1 is not a script item").arg(Index));
    return item;
}

QString ScriptRunner::failureText() const
{
    // The transactional form prints its failure message in the third line from the end; the text
    // between its ten leading characters and the closing quote becomes the heading of the error
    // entry.
    return cut(line(int(m_script.size()) - 3), 10, 1);
}

// ---- the run ------------------------------------------------------------------------

bool ScriptRunner::NoErrors() const
{
    // Errors add up over the runner's lifetime, as nothing here resets them, so a second run also
    // reports those of the first.
    return m_errorNum == 0 && m_errors.join(kCrLf).trimmed().isEmpty();
}

bool ScriptRunner::Run(const QList<int> &Order)
{
    // A call that arrives while a run is active is turned away, because both would share the
    // loaded script and the transaction flag.
    if (m_scriptActive)
        return false;
    const ActiveRun active(m_scriptActive);
    try {
        // The first pass must finish for all items before keys are added, since a foreign key may
        // refer to a table that comes later in the order.
        FirstPass(Order);
        SecondPass(Order);
        for (const QString &text : SummaryLines())
            addLog(text);
    } catch (const std::exception &e) {
        // Failures of single objects do not get here; they are recorded and the pass goes on. What
        // does arrive ends the run without the summary.
        StoreErrorDetails(m_events.get(),
                          QStringLiteral("Error occurred while displaying Script Progress: ") + failureMessage(e), 0);
        return false;
    }
    return NoErrors();
}

// Takes the items in list order, 0 to Count - 1, and writes no summary. Exceptions are left to
// ExecuteUpdateScript.
bool ScriptRunner::ExecuteScriptsCLV()
{
    QList<int> all;
    const int count = m_items ? m_items->Count() : 0;
    for (int i = 0; i < count; ++i)
        all << i;
    const ActiveRun active(m_scriptActive);
    FirstPass(all);
    SecondPass(all);
    return NoErrors();
}

void ScriptRunner::FirstPass(const QList<int> &Order)
{
    for (int index : Order) {
        if (m_log)
            m_log->ItemVisited();
        const com::ComPtr<IScriptItem> item = itemAt(index);
        // Completed items are passed over, so a repeated run takes up just what is left.
        if (item->UpdateStatus() == usCompleted)
            continue;
        m_script.clear();
        // Diagrams have no script to run; the scripter copies them through the loader, and they
        // are completed at once without a part in the second pass.
        if (kindOrdinal(item->ObjectType()) == otDiagram) {
            const QString name = item->Name();
            addLog(QStringLiteral("Copying ") + name + QStringLiteral(" Diagram"));
            QString error;
            const com::ComPtr<IBaseCompare> pair = PairOfItem(item.get());
            if (m_scripter && m_scripter->CopyDiagram(pair.get(), m_load.get(), m_serverVersion, error)) {
                addLog(QStringLiteral("Successfully copied ") + name + QStringLiteral(" Diagram"));
                item->SetUpdateStatus(int(usCompleted));
            } else {
                // A refusal without a reason still leaves a cause in the list.
                m_errors << (error.trimmed().isEmpty()
                                 ? QStringLiteral("Failed to copy ") + name + QStringLiteral(" Diagram")
                                 : error);
                ++m_errorNum;
                addLog(QStringLiteral("Failed to copy ") + name + u' ' + error);
            }
            continue;
        }
        // A script of two lines or fewer is not executed and leaves the status alone. Success
        // gives usExecuteKeys, not usCompleted, because the keys of a table are still to come;
        // after a failure the status stays as it was.
        if (LoadScript(item.get()) && m_script.size() > 2 && ExecuteScript(item.get()))
            item->SetUpdateStatus(int(usExecuteKeys));
    }
}

void ScriptRunner::SecondPass(const QList<int> &Order)
{
    for (int index : Order) {
        if (m_log)
            m_log->ItemVisited();
        const com::ComPtr<IScriptItem> item = itemAt(index);
        const int status = item->UpdateStatus();
        if (kindOrdinal(item->ObjectType()) != otTable) {
            // Only tables have a key section, so for other kinds the success of the first pass
            // completes the item.
            if (status == usExecuteKeys)
                item->SetUpdateStatus(int(usCompleted));
            continue;
        }
        // The first pass moves a table on to usExecuteKeys when its script succeeds. One still at
        // usExecute did not get that far, and its keys would have nothing to rest on.
        if (status == usExecute || status == usCompleted)
            continue;
        m_script.clear();
        // The script is made afresh, as the shared lines hold the last item loaded. Failed keys
        // set the table back to usExecute, so a later run executes its whole script again; when
        // the script cannot be made, the status is unchanged.
        if (LoadScript(item.get()))
            item->SetUpdateStatus(int(ExecuteFKScript(item.get()) ? usCompleted : usExecute));
    }
}

// ---- one object -----------------------------------------------------------------------

int ScriptRunner::WhereIsStart() const
{
    // The first line containing the marker counts. Without one the result is 0, and the offsets
    // used by the callers count from the top of the script.
    for (int i = 0; i < m_script.size(); ++i)
        if (m_script[i].contains(QLatin1StringView("** Script Begin **")))
            return i;
    return 0;
}

bool ScriptRunner::LoadScript(IScriptItem *Item)
{
    // Everything is reset first, so a failure cannot leave lines of the previous item to be
    // executed under this one's name.
    m_start = -1;
    m_lineCount = 0;
    m_script.clear();
    m_lines = ScriptLines();
    // Declared outside the try so that the handler can name the item; it is empty there if reading
    // the name is what failed.
    QString name;
    try {
        name = Item->Name();
        ObjectScript made;
        if (ScriptOfItem(m_scripter.get(), m_schemaCompare.get(), Item, ScriptUse::Run, made) !=
            ScriptAnswer::Written) {
            failedToScript(name);
            return false;
        }
        m_script = definitions::splitLines(made.Script);
        m_start = made.Start;
        m_lineCount = made.Lines;
        // The classification refers to lines by index and has to be rebuilt whenever m_script
        // changes.
        m_lines = ScriptLines(m_script, m_start, m_lineCount);
        return true;
    } catch (const std::exception &e) {
        StoreErrorDetails(m_events.get(), QStringLiteral("Error in LoadScript: ") + failureMessage(e), 0);
        m_script.clear();
        m_lines = ScriptLines();
        failedToScript(name);
        return false;
    }
}

// Chooses between two script forms by the line after the start marker: "BEGIN TRANSACTION" means
// the transactional form, anything else a plain one led by a PRINT. The progress texts are cut
// from the script's own PRINT lines at fixed positions, so a change in the generator's layout must
// be matched here.
bool ScriptRunner::ExecuteScript(IScriptItem *Item)
{
    const int s = WhereIsStart();
    const int n = int(m_script.size());
    if (line(s + 1) == QLatin1StringView("BEGIN TRANSACTION")) {
        addLog(cut(line(s + 6), 7, 1));
        if (ProcessScript()) {
            addLog(cut(line(n - 7), 10, 1));
            return true;
        }
        addLog(cut(line(n - 3), 10, 1).trimmed());
        return false;
    }
    const QString start = line(s + 1);
    addLog(cut(start, 7, 1));
    // The verb comes from the opening message: "PRINT 'Creating" gives "add", "PRINT 'Deleting"
    // gives "delete", any other start "update". It is used for failure texts and does not affect
    // what is sent.
    const QString verb = start.startsWith(QLatin1StringView("PRINT 'Creating"))   ? QStringLiteral("add")
                         : start.startsWith(QLatin1StringView("PRINT 'Deleting")) ? QStringLiteral("delete")
                                                                                    : QStringLiteral("update");
    // The name as the success line gives it: "PRINT '" name kind verb
    // " Successfully'".
    QString name = cut(line(n - 2), 7, 1);
    // With kind "View", "dbo.Orders View Added Successfully" loses its 13 last characters, then
    // the word "Added", then " View", leaving "dbo.Orders".
    if (name.endsWith(QLatin1StringView(" Successfully")))
        name.chop(13);
    // Without a space lastIndexOf gives -1; the bound of 0 then empties the name, whereas left(-1)
    // would return the whole text.
    name = name.left(std::max<qsizetype>(0, name.lastIndexOf(u' ')));
    const QString kind = u' ' + ObjectTypeName(kindOrdinal(Item->ObjectType()));
    // Comparing with the full kind removes a kind of several words in one piece; the fallback
    // takes off just the last word.
    if (name.endsWith(kind))
        name.chop(kind.size());
    else
        name = name.left(std::max<qsizetype>(0, name.lastIndexOf(u' ')));
    if (ProcessScriptAlt(verb, name)) {
        addLog(cut(line(n - 2), 7, 1));
        return true;
    }
    addLog(QStringLiteral("Failed to ") + verb + u' ' + name);
    return false;
}

bool ScriptRunner::ProcessScript()
{
    const int s = WhereIsStart();
    const int end = int(m_script.size()) - kClosingLines;
    m_inTransaction = false;
    try {
        // Checked before the transaction begins: with an open literal or comment the GO lines
        // cannot be told from text, so no batch may be sent.
        if (!m_lines.whole())
            throw BatchFailure(kUnterminated);
        beginTransaction();
        Batch batch;
        int addMarker = -1;
        bool leave = false;
        int i = s + 8;
        while (i < end && !leave) {
            switch (m_lines.kind(i)) {
            // The guards test for errors between batches when the script runs by itself. Here send
            // throws at a refused batch, so they are skipped.
            case ScriptLineKind::ErrorGuard:
                i += m_lines.guardLength(i);
                continue;
            case ScriptLineKind::TranCountGuard:
                ++i;
                continue;
            // The section is remembered and run after the commit, because SQL Server does not
            // allow full-text definitions inside a user transaction.
            case ScriptLineKind::AddFullText:
                addMarker = i;
                leave = true;
                continue;
            // The keys are left for the second pass, when the other tables exist.
            case ScriptLineKind::ForeignKeys:
                leave = true;
                continue;
            // Continues at the index the section ended on, with a new transaction open and an
            // empty batch.
            case ScriptLineKind::DropFullText:
                i = DropFullTextColumns(i, batch);
                continue;
            case ScriptLineKind::Go:
                send(batch);
                ++i;
                continue;
            case ScriptLineKind::Rename:
                // A rename is sent as soon as its statement is complete, without waiting for the
                // next GO.
                batch.sendAfter = true;
                break;
            default:
                break;
            }
            append(batch, i);
            // A line that ends inside a literal or comment is not the end of the statement, so the
            // batch goes on collecting.
            if (batch.sendAfter && m_lines.endsInCode(i))
                send(batch);
            ++i;
        }
        // Must come before the commit, so that a statement without its GO rolls the object back
        // instead of committing it in part.
        requireEnded(batch);
        commitTransaction();
        if (addMarker >= 0) {
            batch = {};
            // The transaction is already committed here. A failure in this section reports the
            // object as failed but does not undo the rest of its script.
            fullTextSection(addMarker, ScriptLineKind::AddFullTextEnd, batch);
        }
        return true;
    } catch (const std::exception &e) {
        const QString message = failureMessage(e);
        // The flag is false when the failure came before the begin, after the commit, or within a
        // full-text drop section; there is nothing to roll back then.
        if (m_inTransaction) {
            m_inTransaction = false;
            m_load->RollbackTransaction();
        }
        recordError(failureText(), message);
        addLog(QStringLiteral("Problem: ") + message);
        return false;
    }
}

// Runs the lines from ten after Marker up to the line of EndKind or the closing block, and returns
// where it stopped. The result lies beyond Marker, so the caller's walk moves on: with Marker 40
// and the block at 45 it is 50, which ends that walk.
int ScriptRunner::fullTextSection(int Marker, ScriptLineKind EndKind, Batch &Pending)
{
    const int end = int(m_script.size()) - kClosingLines;
    const bool sql2005 = m_serverVersion == sv9 || m_serverVersion == sv10;
    int i = Marker + 10;
    for (; i < end; ++i) {
        const ScriptLineKind kind = m_lines.kind(i);
        if (kind == EndKind)
            break;
        // The section's IF and BEGIN are left out because its content goes in several batches, and
        // a block cannot span batches.
        if (kind == ScriptLineKind::FullTextGuard || kind == ScriptLineKind::FullTextBegin)
            continue;
        // For sv9 and sv10 the section is sent as written, GO by GO. Other versions get just the
        // lines that call the sp_fulltext procedures, matched in any case, each as a batch of its
        // own.
        if (sql2005) {
            if (kind == ScriptLineKind::Go)
                send(Pending);
            else
                append(Pending, i);
        } else if (m_lines.startsInCode(i) && !m_lines.isProtected(i) &&
                   m_script[i].toUpper().contains(QLatin1StringView("EXEC SP_FULLTEXT"))) {
            Batch single;
            append(single, i);
            send(single);
        }
    }
    // The section's own closing "END" stays behind the last batch.
    requireEnded(Pending, QLatin1StringView("END"));
    return std::max(i, Marker + 1);
}

// Interrupts the transaction of ProcessScript for the full-text drop: commits what was sent so
// far, runs the section, then begins anew. A later failure therefore undoes only the work after
// this point.
int ScriptRunner::DropFullTextColumns(int Index, Batch &Pending)
{
    // Has to come before Pending is cleared, or a statement still waiting for its GO would vanish.
    requireEnded(Pending);
    commitTransaction();
    Pending = {};
    const int stop = fullTextSection(Index, ScriptLineKind::DropFullTextEnd, Pending);
    Pending = {};
    beginTransaction();
    return stop;
}

bool ScriptRunner::ProcessScriptAlt(const QString &Verb, const QString &Name)
{
    const int s = WhereIsStart();
    const int end = int(m_script.size()) - 2;
    try {
        if (!m_lines.whole())
            throw BatchFailure(kUnterminated);
        Batch batch;
        for (int i = s + 3; i < end; ++i) {
            if (m_lines.kind(i) == ScriptLineKind::Go)
                send(batch);
            else
                append(batch, i);
        }
        requireEnded(batch);
        return true;
    } catch (const std::exception &e) {
        const QString failure = QStringLiteral("Failed to ") + Verb + u' ' + Name;
        recordError(failure, failureMessage(e));
        addLog(QStringLiteral("Problem: ") + failure);
        return false;
    }
}

bool ScriptRunner::ExecuteFKScript(IScriptItem *Item)
{
    (void)Item;
    bool hasSection = false;
    for (int i = 0; i < m_script.size() && !hasSection; ++i)
        hasSection = m_lines.kind(i) == ScriptLineKind::ForeignKeys;
    // A table without a key section counts as done, without a log line, and becomes completed.
    if (!hasSection)
        return true;
    const int n = int(m_script.size());
    // The messages are made from the table's own success text: "Table dbo.Orders Added
    // Successfully" becomes "Adding Foreign Keys To Table dbo.Orders" and later "Foreign Keys
    // Added To Table dbo.Orders Successfully".
    const QString done = cut(line(n - 7), 10, 1);
    addLog(replaceFirst(replaceFirst(QStringLiteral("Adding Foreign Keys To ") + done,
                                     QLatin1StringView(" Added Successfully"), {}),
                        QLatin1StringView(" Updated Successfully"), {}));
    if (ProcessFKScript()) {
        addLog(QStringLiteral("Foreign Keys Added To ") +
               replaceFirst(replaceFirst(done, QLatin1StringView(" Added Successfully"),
                                         QLatin1StringView(" Successfully")),
                            QLatin1StringView(" Updated Successfully"), QLatin1StringView(" Successfully")));
        return true;
    }
    // "Failed To Add Table dbo.Orders'" becomes "Failed To Add Foreign Keys To Table dbo.Orders'";
    // the closing quote is cut off below.
    const QString failed = replaceFirst(replaceFirst(line(n - 3).mid(10), QLatin1StringView(" To Add "),
                                                     QLatin1StringView(" To Add Foreign Keys To ")),
                                        QLatin1StringView(" To Update "), QLatin1StringView(" To Add Foreign Keys To "));
    addLog(cut(failed, 0, 1).trimmed());
    return false;
}

// Sends the batches after the foreign key marker one by one, without a transaction, so each key
// stands or falls by itself. One failure makes the result false, but keys already added remain.
bool ScriptRunner::ProcessFKScript()
{
    const int s = WhereIsStart();
    const int end = int(m_script.size()) - kClosingLines;
    if (!m_lines.whole()) {
        recordError(failureText(), kUnterminated);
        addLog(QStringLiteral("Problem: ") + kUnterminated);
        return false;
    }
    bool ok = true;
    const auto fail = [&](const QString &Message) {
        ok = false;
        recordError(failureText(), Message);
        addLog(QStringLiteral("Problem: ") + Message);
    };
    int i = s + 4;
    while (i < end && m_lines.kind(i) != ScriptLineKind::ForeignKeys)
        ++i;
    ++i;
    Batch batch;
    while (i < end) {
        switch (m_lines.kind(i)) {
        case ScriptLineKind::ErrorGuard:
            i += m_lines.guardLength(i);
            continue;
        case ScriptLineKind::TranCountGuard:
            ++i;
            continue;
        case ScriptLineKind::Go:
            try {
                send(batch);
            } catch (const std::exception &e) {
                // The other keys still go in.
                fail(failureMessage(e));
                // send leaves a refused batch filled; without this its lines would be sent again
                // together with the next key.
                batch = {};
            }
            ++i;
            continue;
        default:
            append(batch, i);
            ++i;
        }
    }
    try {
        // Code after the last GO was not sent. It is recorded as one more error.
        requireEnded(batch);
    } catch (const std::exception &e) {
        fail(failureMessage(e));
    }
    return ok;
}

// ---- the summary --------------------------------------------------------------------

QStringList ScriptRunner::SummaryLines() const
{
    QStringList lines{QString(), QString(), QStringLiteral("   *** Script Completed For ") + m_displayName +
                                                QStringLiteral(" ***"),
                      QString()};
    // The blocks below depend on the error list, while the number shown is m_errorNum, since the
    // list has several entries per error.
    if (!m_errors.isEmpty()) {
        lines << QStringLiteral("   *** Information ***");
        lines << (m_errorNum == 1 ? QStringLiteral("   There was 1 error during scripting.")
                                  : QStringLiteral("   There were %1 errors during scripting.").arg(m_errorNum));
    }
    if (HasErrorType(setMissing))
        lines << QStringLiteral("   In many cases errors are caused by an undetected dependency, an object that")
              << QStringLiteral("   hasn't been scripted. If you re-run the scripting process now")
              << QStringLiteral("   these items will probably be scripted.");
    if (HasErrorType(setFK))
        lines << QStringLiteral("   The creation of Foreign Keys can fail if existing data does not")
              << QStringLiteral("   meet the requirements of the key definition. The original was")
              << QStringLiteral("   Trusted and the new FK needs to be Not Trusted.");
    if (!m_errors.isEmpty())
        lines << QStringLiteral("   *** END ***");
    return lines;
}

bool ScriptRunner::HasErrorType(TScriptErrorType Type) const
{
    // The cause is recognised by the server's English message text, so the hint does not appear
    // for messages in another language. Types other than setMissing are looked up as foreign key
    // conflicts.
    const QLatin1StringView cause = Type == setMissing
                                        ? QLatin1StringView("Invalid object name")
                                        : QLatin1StringView("ALTER TABLE statement conflicted with the FOREIGN KEY constraint");
    for (const QString &entry : m_errors)
        if (entry.contains(cause))
            return true;
    return false;
}

// ---- the unattended run -------------------------------------------------------------

bool ExecuteUpdateScript(IEvents *Events, IOptions *Options, ILoad *Load, const QString &DatabaseName,
                         const QString &DisplayName, IDisplayList *Items, IScripter *Scripter,
                         ISchemaCompare *SchemaCompare)
{
    (void)DatabaseName;
    bool result = false;
    // Remembers whether there is a connection to close, for the paths on which an exception skips
    // the rest.
    bool opened = false;
    try {
        // Comes before the connection is opened: a missing loader or schema throws here, while
        // there is nothing to close.
        ScriptRunner::Setup setup =
            ScriptRunner::SetupOf(Events, Options, Load, Scripter, SchemaCompare, Items, DisplayName);
        setup.CommandLine = true;
        ScriptRunner runner(setup);
        opened = Load->OpenConnection();
        if (!opened)
            return false;
        result = runner.ExecuteScriptsCLV();
        // The buffer is written when there are errors and otherwise keeps what it held.
        if (const QString text = runner.Errors().join(kCrLf); !text.isEmpty())
            GlobalErrorBuffer = text;
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, QStringLiteral("Error occurred while executing script from command line: ") +
                                      failureMessage(e),
                          0);
        result = false;
    }
    if (opened) {
        // Closing has its own handler, so it also takes place after a failed run, and a failure to
        // close turns a successful result into false.
        try {
            Load->CloseConnection();
        } catch (const std::exception &e) {
            StoreErrorDetails(Events, QStringLiteral("Error occurred while executing script from command line: ") +
                                          failureMessage(e),
                              0);
            result = false;
        }
    }
    return result;
}

} // namespace tamzo::dialogs
