// The data update: the run that applies the selected rows of the compared
// tables to a database, and the Process operations of the three kinds of
// row with their one row loop, which the data script file shares.
//
// Against a SQL Server database every unit the loop sends (one row's
// statement, an identity change's DELETE and INSERT together, one bulk
// batch) goes under a savepoint of its own inside the table's transaction.
// When a unit fails it is undone to its savepoint, so nothing of it stays
// behind while the user chooses or the rows are retried one by one, and
// what the table had applied before it stays applied. When the server has
// ended the transaction itself, the table has failed: nothing more is sent
// for it and it is not committed.

#include "scripter.h"

#include "scripttext.h"

#include "eventhelpers.h"
#include "iload.h"
#include "irowcompare.h"
#include "iwarnings.h"
#include "texthelpers.h"

#include "com/errors.h"
#include "registry/registry.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

#include <algorithm>
#include <optional>

namespace tamzo::script {

bool CommandLineMode = false;

namespace {

// The statements of the savepoints. A connection's transaction opens on
// the server only with its first statement that reads or writes a table,
// and a savepoint needs it open, so the first unit of a table opens it
// with a read of nothing.
const QString kOpenTransaction = QStringLiteral("IF @@TRANCOUNT = 0 SELECT TOP 0 NULL FROM sysobjects");
const QString kSavepoint = QStringLiteral("SAVE TRANSACTION TamzoUnit");
const QString kBackToSavepoint = QStringLiteral("ROLLBACK TRANSACTION TamzoUnit");
const QString kTransactionCount = QStringLiteral("SELECT @@TRANCOUNT");

// The counts of a data comparison item for a kind of row (TUpdateType:
// modified, missing, added): the rows of that kind, and the failed and
// skipped ones added to.
int itemTotal(IDataCompareItem *Item, int Counts)
{
    switch (Counts) {
    case utModified:
        return Item->ModifiedCount();
    case utMissing:
        return Item->MissingCount();
    default:
        return Item->AddedCount();
    }
}

void addToItemCounts(IDataCompareItem *Item, int Counts, int Errors, int Skipped)
{
    switch (Counts) {
    case utModified:
        Item->SetModifiedErrors(Item->ModifiedErrors() + Errors);
        Item->SetModifiedSkipped(Item->ModifiedSkipped() + Skipped);
        break;
    case utMissing:
        Item->SetMissingErrors(Item->MissingErrors() + Errors);
        Item->SetMissingSkipped(Item->MissingSkipped() + Skipped);
        break;
    default:
        Item->SetAddedErrors(Item->AddedErrors() + Errors);
        Item->SetAddedSkipped(Item->AddedSkipped() + Skipped);
        break;
    }
}

} // namespace

// What differs between the three kinds of row. Texts of progress calls
// are followed by the table name. The rows of database B only ("added")
// are deleted from B or inserted into A, those of database A only
// ("missing") the other way round: LeftRight (database B is changed)
// picks the first mode and counts, "rightleft" the second.
struct RowKindRow
{
    DataRowKind kind;
    const char *preparing; // before the rows (followed by the bulk note)
    const char *generating; // every DisplayBreak rows
    const char *sending; // before a bulk batch
    int sendingCount; // the Count of that call
    const char *sendingFinal; // before the last batch
    int modes[2]; // GetFileRow modes: LeftRight, rightleft (a pair's side A for updates)
    int counts[2]; // the item's counts (TUpdateType): LeftRight, rightleft
};

namespace {

const RowKindRow kRowKinds[] = {
    {DataRowKind::Delete, "Preparing Delete script for ", "Generating delete script for ",
     "Sending delete script for ", -2, "Sending final delete script for ", {csAdded, csMissing},
     {utAdded, utMissing}},
    {DataRowKind::Update, "Preparing Updating script for ", "Generating update script for ",
     "Sending Update script for ", -2, "Sending Final Update script for ", {csSourceDiff, csSourceDiff},
     {utModified, utModified}},
    {DataRowKind::Insert, "Preparing Insert script for ", "Generating Insert script for ", "Sending script for",
     -1, "Sending final script for ", {csMissing, csAdded}, {utMissing, utAdded}},
};

// How a kind of row switches identity inserts on and off around its rows
// (deletes never do): the progress texts before each switch (followed by
// the table name; none for nullptr), whether the first is shown only in
// debug mode, and whether a failure to switch off fails the table.
const struct IdentityRow
{
    DataRowKind kind;
    const char *beforeOn;
    bool onlyInDebugMode;
    const char *beforeOff;
    bool offFailureFails;
} kIdentityRows[] = {
    {DataRowKind::Update, "Preparing Initial Script for ", false, nullptr, true},
    {DataRowKind::Insert, "Preparing Insert script for ", true, "Script complete for ", false},
};

const RowKindRow &kindRow(DataRowKind Kind)
{
    for (const RowKindRow &row : kRowKinds)
        if (row.kind == Kind)
            return row;
    raise(QStringLiteral("Unknown kind of row"));
}

const IdentityRow *identityRow(DataRowKind Kind)
{
    for (const IdentityRow &row : kIdentityRows)
        if (row.kind == Kind)
            return &row;
    return nullptr;
}

// The four choices after a failed row. The data error dialog answers its
// button (100 to 103), the events helper the same choices as a Status
// (0 to 3; 3 when the events object failed).
enum class RowErrorChoice { Continue, Ignore, SkipTable, Cancel };

RowErrorChoice rowErrorChoice(int Answer)
{
    const struct
    {
        int status;
        int button;
        RowErrorChoice choice;
    } choices[] = {{stContinue, 100, RowErrorChoice::Continue},
                   {stContinueNoMessages, 101, RowErrorChoice::Ignore},
                   {stSkip, 102, RowErrorChoice::SkipTable},
                   {stCancel, 103, RowErrorChoice::Cancel}};
    for (const auto &c : choices)
        if (Answer == c.status || Answer == c.button)
            return c.choice;
    return RowErrorChoice::Continue;
}

// A table's data file that could not be read to the end of its rows: the
// table fails with this text under its own heading, not that of a
// statement the database refused.
struct UnreadableRows
{
    QString message;
};

// The report of a Process operation that failed.
QString rowsFailureText(DataRowKind Kind, const QString &TableName, const QString &Message)
{
    switch (Kind) {
    case DataRowKind::Delete:
        return QStringLiteral("Cannot Delete Records##Cannot process the delete records script. Please ensure you "
                              "have sufficient rights to access the target database|") +
               Message;
    case DataRowKind::Update:
        return QStringLiteral("Change Records Script Failed##Cannot generate or execute the script for ") +
               TableName + u'|' + Message;
    case DataRowKind::Insert: {
        const QString lower = Message.toLower();
        if (lower.contains(QLatin1String("object owner of")) || lower.contains(QLatin1String("permission denied")))
            return QStringLiteral("Insufficient Access Rights##The login to the update target database does not "
                                  "have sufficient rights, such as permission or ownership, to make the requested "
                                  "changes. Updating this object has ended. Try logging in with an administrator "
                                  "level authority.|") +
                   Message;
        return QStringLiteral("Cannot Add Records##The was a problem accessing or updating your database. Please "
                              "ensure your have sufficient rights to make changes on the target database.| ") +
               Message;
    }
    }
    return Message;
}

com::ComPtr<IFieldList> newFieldList(IEvents *Events)
{
    com::ComPtr<IFieldList> list = CoFieldList::Create();
    list->Initialise(Events);
    return list;
}

com::ComPtr<IColumnList> newColumnList(IEvents *Events)
{
    com::ComPtr<IColumnList> list = CoColumnList::Create();
    list->Initialise(Events);
    return list;
}

// The bulk switch: a key "NoBulk" right under the current user's root
// and the integer value "NoBulk" = 1 in the options key turn batches off.
// Anything unreadable leaves them on.
bool bulkSwitchedOff(int ServerType)
{
    try {
        platform::Registry registry(platform::RegRoot::CurrentUser);
        if (!registry.keyExists(QStringLiteral("\\NoBulk")))
            return false;
        const QString options = ServerType == stOracle ? QStringLiteral("\\Software\\SQL Tamzo Oracle\\Options")
                                                       : QStringLiteral("\\Software\\SQL Tamzo V4\\Options");
        return registry.openKeyReadOnly(options) && registry.tryInteger(QStringLiteral("NoBulk")) == 1;
    } catch (...) {
        return false;
    }
}

} // namespace

// ---- the row loop ------------------------------------------------------------------

// One Process operation's rows: the lists it reads them into, its
// positions in the data file and its counts, the row and batch texts.
class ScripterBase::RowLoop
{
public:
    enum class End {
        Stopped, // cancelled, or a row statement answered false
        Done,
        Retry, // the failed batch and the rows after it again, one by one
        AbortTable, // "Abort this Script" on a failed batch
        SkipTable, // "Skip Table" on a failed row
        CancelRun, // cancel the whole update
        Lost, // the server ended the table's transaction
    };

    // How far the loop has got; a copy is kept after every batch the
    // database accepted, where a retry starts again.
    struct State
    {
        int counter = 0; // rows read
        int prepared = 0; // rows whose statement was built (and sent, or in the batch)
        int failed = 0;
        int unselected = 0;
        int positions[2] = {0, 0}; // index records of the next row of each side
    };

    RowLoop(ScripterBase &Scripter, DataRowKind Kind, IDataCompareItem *Item, const QString &TableName,
            bool LeftRight, bool DebugMode, bool &IgnoreErrors);
    ~RowLoop();
    RowLoop(const RowLoop &) = delete;
    RowLoop &operator=(const RowLoop &) = delete;

    int counts() const { return m_counts; }
    bool hasIdentity() const { return m_hasIdentity; }
    // Updates: no column to set.
    bool nothingToSet() const { return m_kind == DataRowKind::Update && m_columns->Count() == 0; }
    QString lostError() const { return m_lostError; }
    const State &state() const { return m_now; }

    // Reads the first rows and runs the loop until it ends otherwise than
    // with a retry.
    End run();
    // Adds the loop's failed and unselected rows to the item's counts; an
    // abandoned table's prepared rows count as failed, the rows it did not
    // reach as skipped. Answers the failed rows it added.
    int addCounts(bool Abandoned);

private:
    End pass();
    void readRows();
    bool rowsLeft() const;
    bool selected() const;
    bool rowStep();
    bool identityChanged() const;
    // Sends a unit (under its savepoint against SQL Server); false with
    // the loader's error text when it failed, m_lost when the table's
    // transaction is gone.
    bool sendUnit(const QString &Text, bool Row, QString &Error);
    // Undoes a failed unit; false when the transaction is gone.
    bool undoUnit();
    End sendBatch(bool Final, const int (&Before)[2]);

    ScripterBase &s;
    DataRowKind m_kind;
    const RowKindRow &m_row;
    IDataCompareItem *m_item;
    QString m_table;
    bool m_debugMode;
    bool &m_ignoreErrors;
    int m_sides = 1;
    int m_modes[2] = {0, 0};
    int m_counts = 0; // the item's counts (TUpdateType)
    int m_total = 0;
    int m_results[2] = {0, 0};
    bool m_hasIdentity = false;
    bool m_savepoints = false;
    bool m_opened = false;
    bool m_lost = false;
    QString m_lostError;
    com::ComPtr<IFieldList> m_fields[2];
    com::ComPtr<IColumnList> m_columns; // inserts: every column; updates: the changed ones
    com::ComPtr<IColumnList> m_insertColumns; // updates: the row written again when its identity changed
    com::ComPtr<IColumnList> m_identityColumns; // updates
    State m_now;
    State m_recorded;
    QString m_rowText;
    QString m_batchText;
    int m_batchRows = 0;
};

ScripterBase::RowLoop::RowLoop(ScripterBase &Scripter, DataRowKind Kind, IDataCompareItem *Item,
                               const QString &TableName, bool LeftRight, bool DebugMode, bool &IgnoreErrors)
    : s(Scripter), m_kind(Kind), m_row(kindRow(Kind)), m_item(Item), m_table(TableName), m_debugMode(DebugMode),
      m_ignoreErrors(IgnoreErrors)
{
    const int choice = LeftRight ? 0 : 1;
    m_counts = m_row.counts[choice];
    m_total = itemTotal(Item, m_counts);
    const int type = s.serverType();
    m_savepoints = !s.DontExecScript && isSqlServer(type);
    s.CheckRowCounts = m_savepoints;
    IEvents *events = s.FEvents.get();
    if (Kind == DataRowKind::Update) {
        m_sides = 2;
        m_modes[0] = csSourceDiff;
        m_modes[1] = csTargetDiff;
    } else {
        m_modes[0] = m_row.modes[choice];
    }
    for (int side = 0; side < m_sides; ++side)
        m_fields[side] = newFieldList(events);
    if (Kind == DataRowKind::Delete)
        return;

    // The large-value kinds of the table (server type 3).
    const auto noteLargeValues = [&](IColumn *Column) {
        if (type != stOracle)
            return;
        const QString dataType = Column->DataType().toLower();
        s.BlobFound = s.BlobFound || dataType == QLatin1String("blob");
        s.ClobFound = s.ClobFound || dataType == QLatin1String("clob");
        s.NClobFound = s.NClobFound || dataType == QLatin1String("nclob");
        s.LongFound = s.LongFound || dataType == QLatin1String("long");
        s.LongRawFound = s.LongRawFound || dataType == QLatin1String("long raw");
    };
    m_columns = newColumnList(events);
    const com::ComPtr<IColumnList> select = Item->SelectCols();
    const int count = select ? select->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IColumnListItem> pair = listEntry<IColumnListItem>(select.get(), i);
        if (!pair)
            raise(QStringLiteral("Column list item not assigned"));
        // An update sets only the columns the comparison found changed.
        if (Kind == DataRowKind::Update && !pair->Modified())
            continue;
        const com::ComPtr<IColumn> column = changedColumn(Item, pair.get());
        if (column->Identity()) {
            m_hasIdentity = true;
            if (Kind == DataRowKind::Update) {
                if (!m_identityColumns)
                    m_identityColumns = newColumnList(events);
                m_identityColumns->Add(pair.get());
            }
        }
        noteLargeValues(column.get());
        m_columns->Add(pair.get());
    }
    if (Kind == DataRowKind::Update && m_hasIdentity) {
        m_insertColumns = newColumnList(events);
        for (int i = 0; i < count; ++i) {
            const com::ComPtr<IColumnListItem> pair = listEntry<IColumnListItem>(select.get(), i);
            const com::ComPtr<IColumn> column = changedColumn(Item, pair.get());
            if (column->Computed() ||
                column->BaseType().compare(QLatin1String("timestamp"), Qt::CaseInsensitive) == 0)
                continue;
            noteLargeValues(column.get());
            m_insertColumns->Add(pair.get());
        }
    }
}

ScripterBase::RowLoop::~RowLoop()
{
    s.CheckRowCounts = false;
    try {
        for (const com::ComPtr<IFieldList> &fields : m_fields)
            if (fields)
                fields->Clear();
        for (const com::ComPtr<IColumnList> *list : {&m_columns, &m_insertColumns, &m_identityColumns})
            if (*list)
                (*list)->ClearList();
    } catch (...) {
        // Lists that cannot be emptied are released all the same.
    }
}

// A 0 from a data file that could not be read is no end of the table: the
// table's rows are not all there, so it fails (the caller rolls it back,
// or leaves the script file unwritten).
void ScripterBase::RowLoop::readRows()
{
    for (int side = 0; side < m_sides; ++side) {
        m_results[side] = s.DataCompare->GetFileRow(m_modes[side], m_now.positions[side], m_fields[side].get());
        if (m_results[side] == 0 && s.DataCompare->ReadFailed())
            throw UnreadableRows{QStringLiteral("The compared rows of ") + m_table +
                                 QStringLiteral(" could not be read from ") + s.CurrentDataFile +
                                 QStringLiteral(": its index is damaged. Re-run the comparison.")};
    }
}

bool ScripterBase::RowLoop::rowsLeft() const
{
    for (int side = 0; side < m_sides; ++side)
        if (m_results[side] != 1 && m_results[side] != 3)
            return false;
    return true;
}

bool ScripterBase::RowLoop::selected() const
{
    for (int side = 0; side < m_sides; ++side)
        if (m_results[side] != 1)
            return false;
    return true;
}

// An identity value cannot be updated: a pair whose identity value differs
// is deleted and written again.
bool ScripterBase::RowLoop::identityChanged() const
{
    const int count = m_identityColumns ? m_identityColumns->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IColumnListItem> pair = listEntry<IColumnListItem>(m_identityColumns.get(), i);
        const int index = pair ? pair->FieldIndex() : -1;
        if (index < 0 || index >= m_fields[0]->Count() || index >= m_fields[1]->Count())
            continue;
        const com::ComPtr<IFieldListItem> field = listEntry<IFieldListItem>(m_fields[1].get(), index);
        if (field && field->Modified() == 1)
            return true;
    }
    return false;
}

bool ScripterBase::RowLoop::rowStep()
{
    // Against SQL Server the loop sends each unit itself, under its
    // savepoint; other servers' statements are sent by the row statement.
    const bool execute = !s.DontExecScript && !m_savepoints;
    switch (m_kind) {
    case DataRowKind::Delete:
        return s.ScriptDeleteRow(m_item, m_fields[0].get(), m_debugMode, m_table, m_rowText, execute);
    case DataRowKind::Insert:
        return s.ScriptInsertRow(m_item, m_fields[0].get(), m_columns.get(), m_debugMode, m_table, m_rowText,
                                 execute);
    case DataRowKind::Update:
        if (identityChanged()) {
            if (!s.ScriptDeleteRow(m_item, m_fields[1].get(), m_debugMode, m_table, m_rowText, execute))
                return false;
            IFieldList *applied = m_item->Direction() == mvLeft ? m_fields[1].get() : m_fields[0].get();
            return s.ScriptInsertRow(m_item, applied, m_insertColumns.get(), m_debugMode, m_table, m_rowText,
                                     execute);
        }
        return s.ScriptUpdateRow(m_item, m_fields[0].get(), m_fields[1].get(), m_columns.get(), m_debugMode,
                                 m_table, m_rowText, execute);
    }
    return false;
}

bool ScripterBase::RowLoop::undoUnit()
{
    try {
        int count = 0;
        if (!s.Load->GetRecordCount(kTransactionCount, count) || count < 1)
            return false;
        QString error;
        return s.Load->ExecuteQuery(kBackToSavepoint, com::WordFalse, error);
    } catch (...) {
        return false;
    }
}

bool ScripterBase::RowLoop::sendUnit(const QString &Text, bool Row, QString &Error)
{
    QString statement = Text;
    if (m_savepoints) {
        statement = kSavepoint + CrLf + Text;
        if (!m_opened)
            statement = kOpenTransaction + CrLf + statement;
        m_opened = true;
    }
    if (Row)
        s.STime = s.Now();
    if (s.Load->ExecuteQuery(statement, com::WordFalse, Error)) {
        if (Row)
            s.AdjustTimer();
        return true;
    }
    if (m_savepoints && !undoUnit()) {
        m_lost = true;
        m_lostError = Error;
    }
    return false;
}

ScripterBase::RowLoop::End ScripterBase::RowLoop::sendBatch(bool Final, const int (&Before)[2])
{
    QString batch = m_batchText;
    if (s.serverType() == stOracle)
        batch = (m_kind == DataRowKind::Delete ? QString() : s.oracleDeclarations()) + QStringLiteral("BEGIN") + CrLf +
                batch + CrLf + QStringLiteral("END;");
    QString error;
    if (sendUnit(batch, false, error)) {
        if (!Final) {
            m_recorded = m_now;
            std::copy(std::begin(Before), std::end(Before), m_recorded.positions);
        }
        m_batchText.clear();
        m_batchRows = 0;
        return End::Done;
    }
    if (m_lost)
        return End::Lost;
    const int answer = DisplayRespMsgDialog(
        s.FEvents.get(), QStringLiteral("Bulk Script Error"), QStringLiteral("Bulk update script failed on ") + m_table,
        QStringLiteral("Would you like to retry the script running each item individually so you can trace the "
                       "error?|") +
            error,
        QString(), QString(), QString(),
        QStringLiteral("Retry Script Individually|Abort this Script|Cancel Entire Process"), 2, 0);
    switch (answer) {
    case 100:
        return End::Retry;
    case 101:
        return End::AbortTable;
    case 102:
        return End::CancelRun;
    default:
        // Closed without a choice: the batch's rows stay unapplied.
        m_now.prepared -= m_batchRows;
        m_now.failed += m_batchRows;
        m_batchText.clear();
        m_batchRows = 0;
        return End::Done;
    }
}

ScripterBase::RowLoop::End ScripterBase::RowLoop::pass()
{
    const QString generating = QLatin1String(m_row.generating) + m_table;
    try {
        readRows();
        while (rowsLeft()) {
            bool failed = false;
            QString failure;
            try {
                if (m_now.counter % std::max(1, s.DisplayBreak) == 0 &&
                    s.Cancelled(generating, m_now.counter, m_total, -1))
                    return End::Stopped;
                if (selected()) {
                    if (!rowStep())
                        return End::Stopped;
                    QString error;
                    if (m_savepoints && !s.DelayedExec && !m_rowText.isEmpty() && !sendUnit(m_rowText, true, error)) {
                        if (m_lost) {
                            ++m_now.failed;
                            return End::Lost;
                        }
                        raise(error);
                    }
                    ++m_now.prepared;
                } else {
                    ++m_now.unselected;
                }
            } catch (...) {
                failed = true;
                failure = com::currentExceptionMessage();
            }
            if (failed) {
                ++m_now.failed;
                if (!m_ignoreErrors) {
                    QString message = failure;
                    if (!m_rowText.isEmpty())
                        message += QStringLiteral("<br><br>Command: ") + m_rowText;
                    switch (rowErrorChoice(DisplayDataError(s.FEvents.get(), m_table, message))) {
                    case RowErrorChoice::Ignore:
                        m_ignoreErrors = true;
                        break;
                    case RowErrorChoice::SkipTable:
                        return End::SkipTable;
                    case RowErrorChoice::Cancel:
                        return End::CancelRun;
                    case RowErrorChoice::Continue:
                        break;
                    }
                    if (m_kind == DataRowKind::Update)
                        s.Cancelled(QStringLiteral("Updating data on ") + m_table, m_now.counter, m_total, -1);
                }
                // A failed row's text (an identity change's DELETE without
                // its INSERT, say) is never sent or written.
                m_rowText.clear();
            }

            int before[2];
            std::copy(std::begin(m_now.positions), std::end(m_now.positions), before);
            readRows();
            ++m_now.counter;
            if (!m_rowText.isEmpty()) {
                if (s.DontExecScript) {
                    s.WriteToScript(m_rowText);
                } else if (s.DelayedExec) {
                    m_batchText += m_rowText;
                    ++m_batchRows;
                }
            }
            if (!s.DontExecScript && s.DelayedExec && m_now.counter % std::max(1, s.BulkMaxScriptRows) == 0 &&
                !m_batchText.isEmpty()) {
                if (s.Cancelled(QLatin1String(m_row.sending) + m_table, -1, m_row.sendingCount, -1))
                    return End::Stopped;
                const End end = sendBatch(false, before);
                if (end != End::Done)
                    return end;
            }
            m_rowText.clear();
            if (s.ScriptMaxRows >= 0 && m_now.counter > s.ScriptMaxRows)
                break;
        }

        if (s.DontExecScript || !s.DelayedExec || m_batchText.isEmpty())
            return End::Done;
        s.Cancelled(QLatin1String(m_row.sendingFinal) + m_table, -1, -1, -1);
        return sendBatch(true, m_now.positions);
    } catch (const UnreadableRows &failure) {
        s.ReportError(QStringLiteral("Data read error##") + failure.message, -15);
        return End::CancelRun;
    } catch (...) {
        // The data file, the script file or a dialog failed: the update
        // cannot go on.
        s.ReportError(rowsFailureText(m_kind, m_table, com::currentExceptionMessage()), -15);
        return End::CancelRun;
    }
}

ScripterBase::RowLoop::End ScripterBase::RowLoop::run()
{
    m_now = State();
    m_recorded = m_now;
    for (;;) {
        const End end = pass();
        if (end != End::Retry)
            return end;
        // From the first row of the failed batch (or of the table), each
        // row on its own from now on.
        s.DelayedExec = false;
        m_batchText.clear();
        m_batchRows = 0;
        m_rowText.clear();
        m_now = m_recorded;
    }
}

int ScripterBase::RowLoop::addCounts(bool Abandoned)
{
    int errors = m_now.failed;
    int skipped = m_now.unselected;
    if (Abandoned) {
        errors += m_now.prepared;
        skipped += std::max(0, m_total - (m_now.prepared + m_now.failed + m_now.unselected));
    }
    addToItemCounts(m_item, m_counts, errors, skipped);
    return errors;
}

// ---- the Process operations -----------------------------------------------------------

bool ScripterBase::processRows(DataRowKind Kind, IDataCompareItem *Item, const QString &TableName, bool LeftRight,
                               bool DebugMode, bool &TableSkipped, bool &IgnoreErrors)
{
    using End = RowLoop::End;
    bool done = false;
    bool abandoned = true;
    TableFailed = false;
    LastRows = PreparedRows();
    BlobFound = ClobFound = NClobFound = LongFound = LongRawFound = false;
    std::unique_ptr<RowLoop> loop;
    bool identityOn = false;
    const IdentityRow *identity = identityRow(Kind);
    // Identity inserts are a setting of the session: switched off again
    // whatever happened, or the next table could not switch them on.
    const auto identityInsert = [&](bool On) {
        const QString statement =
            QStringLiteral("SET IDENTITY_INSERT ") + TableName + (On ? QStringLiteral(" ON") : QStringLiteral(" OFF"));
        if (DontExecScript) {
            WriteToScript(statement + ScriptLineTermination);
            return;
        }
        QString error;
        if (!Load->ExecuteQuery(statement, com::WordFalse, error))
            raise(error);
    };
    try {
        if (!Item)
            raise(QStringLiteral("Data compare item not assigned"));
        const RowKindRow &row = kindRow(Kind);
        const int total = itemTotal(Item, row.counts[LeftRight ? 0 : 1]);
        if (Cancelled(QLatin1String(row.preparing) + TableName + KeyName, -1, total, -1))
            return false;
        loop = std::make_unique<RowLoop>(*this, Kind, Item, TableName, LeftRight, DebugMode, IgnoreErrors);
        const bool identityColumns = identity && loop->hasIdentity();
        if (loop->nothingToSet()) {
            done = true;
            abandoned = false;
        } else if (identityColumns && (!identity->onlyInDebugMode || DebugMode) &&
                   Cancelled(QLatin1String(identity->beforeOn) + TableName + QStringLiteral("..."), -1, -1, -1)) {
            // Cancelled before the first row: none of them is applied.
        } else {
            if (identityColumns) {
                identityInsert(true);
                identityOn = true;
            }
            if (Kind != DataRowKind::Delete && DontExecScript && serverType() == stOracle)
                WriteToScript(BeginTransactionText(QString(), true));

            const End end = loop->run();
            abandoned = end != End::Done;
            switch (end) {
            case End::Done:
            case End::AbortTable:
            case End::SkipTable:
                TableSkipped = end != End::Done;
                done = true;
                break;
            case End::Lost:
                TableSkipped = true;
                TableFailed = true;
                done = true;
                ReportError(QStringLiteral("Table Update Failed##The database ended the transaction of ") + TableName +
                                QStringLiteral(" when a statement failed, so none of the table's changes were "
                                               "applied and nothing more was sent for it.|") +
                                loop->lostError(),
                            -15);
                break;
            case End::CancelRun:
                TableSkipped = false;
                break;
            case End::Stopped:
            case End::Retry:
                break;
            }

            if (identityOn) {
                identityOn = false;
                if (identity->beforeOff)
                    Cancelled(QLatin1String(identity->beforeOff) + TableName, -1, -1, -1);
                try {
                    identityInsert(false);
                } catch (...) {
                    if (identity->offFailureFails)
                        throw;
                }
            }
        }
    } catch (...) {
        ReportError(rowsFailureText(Kind, TableName, com::currentExceptionMessage()), -15);
        TableSkipped = true;
        TableFailed = true;
        done = false;
        abandoned = true;
        if (identityOn) {
            try {
                identityInsert(false);
            } catch (...) {
                // Reported with the failure above.
            }
        }
    }
    if (loop) {
        try {
            FailedRows += loop->addCounts(abandoned);
            if (!abandoned)
                LastRows = {com::ComPtr<IDataCompareItem>(Item), loop->counts(), loop->state().prepared};
        } catch (...) {
            ReportError(rowsFailureText(Kind, TableName, com::currentExceptionMessage()), -15);
        }
    }
    return done;
}

static bool leftRightOf(const QString &Direction)
{
    return Direction.compare(QLatin1String("leftright"), Qt::CaseInsensitive) == 0;
}

bool ScripterBase::BaseProcessDeleteScript(IDataCompareItem *Item, const QString &TableName,
                                           const QString &Direction, bool DebugMode, bool &TableSkipped,
                                           bool &IgnoreErrors)
{
    return processRows(DataRowKind::Delete, Item, TableName, leftRightOf(Direction), DebugMode, TableSkipped,
                       IgnoreErrors);
}

bool ScripterBase::BaseProcessUpdateScript(IDataCompareItem *Item, const QString &TableName, bool DebugMode,
                                           bool &TableSkipped, bool &IgnoreErrors)
{
    return processRows(DataRowKind::Update, Item, TableName, false, DebugMode, TableSkipped, IgnoreErrors);
}

bool ScripterBase::BaseProcessInsertScript(IDataCompareItem *Item, const QString &TableName,
                                           const QString &Direction, bool DebugMode, bool &TableSkipped,
                                           bool &IgnoreErrors)
{
    return processRows(DataRowKind::Insert, Item, TableName, leftRightOf(Direction), DebugMode, TableSkipped,
                       IgnoreErrors);
}

// ---- the run -----------------------------------------------------------------------

void ScripterBase::beginDataOperation(IDataCompare *Compare, ILoad *Loader, bool LiveRun, int MaxRows)
{
    OracleHasSetBegin = false;
    SplitValue.clear();
    ScriptMaxRows = MaxRows;
    BulkMaxScriptRows = 400;
    Load = com::ComPtr<ILoad>(Loader);
    DataCompare = com::ComPtr<IDataCompare>(Compare);
    SetServerDelimiters(LiveRun);
    ScriptQuote = u'\'';
    FNoTransactions = false;
    DontExecScript = !LiveRun;
    if (FWarnings)
        FWarnings->ClearList();
}

bool ScripterBase::Cancelled(const QString &Text, int Completed, int Count, int Total) const
{
    return CancelProcess(CommandLineMode, FEvents.get(), Text, Completed, Count, Total);
}

std::optional<ScripterBase::TableStep> ScripterBase::tableStep(IDataOrderItem *Entry, int Direction) const
{
    if (!Entry)
        return std::nullopt;
    const com::ComPtr<IDataCompareItem> item = Entry->Item().query<IDataCompareItem>();
    if (!item)
        return std::nullopt;
    // The kind of the entry, when its rows are selected: deletes take the
    // rows only the changed database has, inserts those only the other
    // one has.
    const bool left = Direction == mvLeft;
    const int type = Entry->UpdateType();
    TableStep step;
    step.item = item;
    step.leftRight = !left;
    if (type == utModified && item->ModifiedSelected())
        step.kind = DataRowKind::Update;
    else if (type == utMissing && item->MissingSelected())
        step.kind = left ? DataRowKind::Delete : DataRowKind::Insert;
    else if (type == utAdded && item->AddedSelected())
        step.kind = left ? DataRowKind::Insert : DataRowKind::Delete;
    else
        return std::nullopt;
    const com::ComPtr<IBaseObject> table = left ? item->LeftItem() : item->RightItem();
    if (!table)
        raise(QStringLiteral("The table to update is not assigned"));
    step.table = delimitName(table->Owner(), LeftSquareBracket, RightSquareBracket) + u'.' +
                 delimitName(table->Name(), LeftSquareBracket, RightSquareBracket);
    return step;
}

bool ScripterBase::tablePartStatements(IDataCompareItem *Item, TablePartStatements &Statements)
{
    Statements = TablePartStatements();
    const com::ComPtr<ITable> table =
        (Item->Direction() == mvLeft ? Item->LeftItem() : Item->RightItem()).query<ITable>();
    if (Item->DisableIndexesAndConstraints()) {
        const QString indexName = Item->IndexName();
        const QString keyColumns = Item->DisplayKeyCols();
        if (!DropIndexesAndConstraintsForTables(table.get(), indexName, keyColumns, Statements.dropParts) ||
            !CreateIndexesAndConstraintsForTables(table.get(), indexName, keyColumns, Statements.restoreParts))
            return false;
    }
    if (Item->DisableTriggers() &&
        (!DropTriggersForTables(table.get(), Statements.dropTriggers) ||
         !EnableTriggersForTables(table.get(), Statements.restoreTriggers)))
        return false;
    return true;
}

bool ScripterBase::BaseExecuteDataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader, int,
                                               int Direction, bool DebugMode)
{
    bool success = true;
    bool ignoreErrors = false;
    bool connected = false;
    bool dropped = false;
    bool inTransaction = false;
    bool tableFailed = false;
    FailedRows = 0;
    // The rows a table had prepared count as failed when the table is
    // not committed after all.
    const auto lastRowsFailed = [this] {
        if (!LastRows.item)
            return;
        addToItemCounts(LastRows.item.get(), LastRows.counts, LastRows.prepared, 0);
        FailedRows += LastRows.prepared;
    };
    try {
        beginDataOperation(Compare, Loader, true, -1);
        if (Cancelled(QStringLiteral("Preparing Connections.. "), 1, 10, 0))
            return true;
        if (!Load->OpenConnection())
            return false;
        connected = true;
        if (bulkSwitchedOff(serverType()))
            DelayedExec = false;
        CheckScriptPath(QString());

        // The foreign keys are taken away for the whole run (a row may
        // need another table's rows first) and come back at its end. A
        // table's indexes, constraints and triggers go and come back inside
        // the table's own transaction: one that cannot be made again (a
        // unique index over duplicates the rows brought) fails the table,
        // and its rollback gives the table back whole, parts included.
        if (!PrelimScript() || !DropIndexesAndTriggers(DebugMode, ForeignKeys, Constraints, Triggers, false)) {
            success = false;
        } else {
            runScriptLines(ForeignKeys, QStringLiteral("Drop Foreign Keys"));
            dropped = true;
            KeyName = DelayedExec ? QStringLiteral(" with Bulk Scripts ") : QStringLiteral(" without Bulk Scripts ");
            const QString preparing = QStringLiteral("Preparing next script ") + KeyName;
            const int count = Order ? Order->Count() : 0;
            if (!Cancelled(preparing, -1, 100, -11)) {
                for (int i = 0; i < count; ++i) {
                    if (Cancelled(preparing, int((i + 1) * 100LL / count), count, -3))
                        break;
                    const std::optional<TableStep> step =
                        tableStep(listEntry<IDataOrderItem>(Order, i).get(), Direction);
                    if (!step)
                        continue;
                    TablePartStatements parts;
                    if (!tablePartStatements(step->item.get(), parts)) {
                        success = false;
                        break;
                    }
                    if (!Load->BeginTransaction()) {
                        success = false;
                        break;
                    }
                    inTransaction = true;
                    CurrentDataFile = step->item->Filename();
                    DataCompare->SetDataFileName(CurrentDataFile);
                    runScriptLines(parts.dropParts, QStringLiteral("Drop Contraints Keys"));
                    runScriptLines(parts.dropTriggers, QStringLiteral("Drop Triggers"));
                    bool tableSkipped = false;
                    const bool done = processRows(step->kind, step->item.get(), step->table, step->leftRight,
                                                  DebugMode, tableSkipped, ignoreErrors);
                    QString restoreError;
                    int notRestored = 0;
                    if (done && !tableSkipped) {
                        notRestored =
                            runScriptLines(parts.restoreParts, QStringLiteral("Enable Contraints Keys"), &restoreError);
                        QString triggerError;
                        notRestored += runScriptLines(parts.restoreTriggers, QStringLiteral("Enable Triggers"),
                                                      &triggerError);
                        if (restoreError.isEmpty())
                            restoreError = triggerError;
                    }
                    if (notRestored > 0) {
                        ReportError(QStringLiteral("Table Update Failed##An index, constraint or trigger of ") +
                                        step->table +
                                        QStringLiteral(" could not be made again after its rows were applied, so "
                                                       "the table was rolled back and none of its changes were "
                                                       "kept.|") +
                                        restoreError,
                                    -15);
                        Load->RollbackTransaction();
                        inTransaction = false;
                        DataCompare->SetDataFileName(QString());
                        lastRowsFailed();
                        tableFailed = true;
                        continue;
                    }
                    if (!done || tableSkipped) {
                        Load->RollbackTransaction();
                        inTransaction = false;
                    }
                    DataCompare->SetDataFileName(QString());
                    if (tableSkipped) {
                        tableFailed = tableFailed || TableFailed;
                        continue;
                    }
                    if (!done) {
                        success = false;
                        break;
                    }
                    if (!Load->CommitTransaction()) {
                        // Nothing of the table was applied.
                        lastRowsFailed();
                        success = false;
                        break;
                    }
                    inTransaction = false;
                    step->item->SetUpdated(com::WordTrue);
                }
            }
        }
    } catch (...) {
        ReportError(QStringLiteral("Error in ExecuteDataUpdateScript: ") + com::currentExceptionMessage(), 0);
        success = false;
    }

    // Whatever happened: the open table rolled back (its parts with it),
    // the foreign keys restored, the connection closed.
    try {
        if (inTransaction)
            Load->RollbackTransaction();
        if (DataCompare)
            DataCompare->SetDataFileName(QString());
        if (dropped && !restoreForeignKeysOfRun())
            success = false;
        if (connected)
            Load->CloseConnection();
    } catch (...) {
        ReportError(QStringLiteral("Error in ExecuteDataUpdateScript: ") + com::currentExceptionMessage(), 0);
        success = false;
    }
    LastRows = PreparedRows();
    SplitValue.clear();
    // Rows that failed make no success, whatever the user chose after them.
    return success && !tableFailed && FailedRows == 0;
}

bool ScripterBase::BaseExecuteCommandLineDataUpdateScript(IDataOrderList *Order, IDataCompare *Compare,
                                                          ILoad *Loader, int ServerType, int Direction,
                                                          const QVariant &)
{
    // The flag as it was is given back, also when the run raises.
    struct Unattended
    {
        const bool was = CommandLineMode;
        Unattended() { CommandLineMode = true; }
        ~Unattended() { CommandLineMode = was; }
    } unattended;
    return RunDataUpdateScript(Order, Compare, Loader, ServerType, Direction, false);
}

} // namespace tamzo::script
