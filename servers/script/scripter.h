#pragma once
// The scripter base: what every SQL Server scripter shares whatever its
// server version.
//
// ScripterBase holds the objects every scripter needs (events, options,
// both schemas, comparison settings, both converters, warnings) and the
// settings of a data update, and writes the pieces of a script that do not
// depend on an object kind: the header from the header template, the
// transaction wrapper of a batch, the row statements of a data update and
// the statements that drop and restore keys, indexes and triggers around
// it; it runs scripts line by line through the loader, each failed line
// becoming a warning. TScripterOn<Base, Interfaces...> is the component:
// it implements every member of IScripter (each of Interfaces is IScripter
// or an interface derived from it) on top of Base, ScripterBase or a layer
// derived from it that several server versions' scripters share;
// TScripter<Interfaces...> is the one on ScripterBase. The per-kind script
// members answer false until a server version's scripter overrides them.
//
// The steps a server version's scripter may replace (ExecuteScriptLines,
// FormatFieldValue, the eight key and trigger steps, the three row
// statements) are virtual in ScripterBase and in the interface alike: an
// override in a derived scripter serves the interface and every caller in
// the base.
//
// Threading: apartment-threaded; nothing is locked.

#include "iscripter.h"

#include "tamzoconstants.h"

#include "com/unknown.h"
#include "files/savefile.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace tamzo {
struct IComparisonList;
struct IDataOrderItem;
struct IPropertyList;
} // namespace tamzo

namespace tamzo::script {

// The unattended flag of this server's scripter: while it is set, no
// progress call asks whether to cancel. Every server that compiles the
// scripter base in holds its own (hidden in its plug-in, apart from the
// main program's); only the unattended data update sets it, and it gives
// back the value it found.
extern bool CommandLineMode;

// True for the server types whose scripts the SQL Server forms serve
// (an unknown type counts as SQL Server).
inline bool isSqlServer(int Type)
{
    return Type == stUnknown || Type == stSQLServer || Type == stSQLServer2005 || Type == stSQLServer2008;
}

// The entry at Index of a shared list or schema list, as the interface T;
// null when there is none or it lacks T.
template <class T, class List>
com::ComPtr<T> listEntry(List *Entries, int Index)
{
    com::ComPtr<com::IDispatch> entry;
    Entries->GetItem(Index, entry);
    return entry.template query<T>();
}

// Whether an index's or constraint's key columns (its KeyColumnText,
// "[a], [b]") are the data comparison's key (KeyColumns, its
// DisplayKeyCols), letters compared without regard to case.
bool isKeyColumnText(const QString &KeyColumnText, const QString &KeyColumns);

// The kinds of row a data update applies.
enum class DataRowKind { Delete, Update, Insert };

class ScripterBase
{
public:
    ScripterBase();
    virtual ~ScripterBase();
    ScripterBase(const ScripterBase &) = delete;
    ScripterBase &operator=(const ScripterBase &) = delete;

    // ---- steps a server version's scripter may replace ----
    virtual bool ExecuteScriptLines(const QString &Script, const QString &MessagePrefix);
    virtual void FormatFieldValue(IColumnListItem *ColumnItem, IColumn *Column, QString &ColumnText,
                                  const QString &FieldValue, bool IsNull, QString &Value);
    virtual bool DropIndexesAndTriggers(bool DebugMode, QString &ForeignKeys, QString &Constraints,
                                        QString &Triggers, bool Execute);
    virtual bool DropForeignKeysForTables(ITable *Table, QString &Script);
    virtual bool DropIndexesAndConstraintsForTables(ITable *Table, const QString &IndexName,
                                                    const QString &KeyColumns, QString &Script);
    virtual bool CreateForeignKeysForTables(ITable *Table, QString &Script);
    // Writes nothing in the base: the scripters of the server versions
    // re-create what DropIndexesAndConstraintsForTables dropped.
    virtual bool CreateIndexesAndConstraintsForTables(ITable *Table, const QString &IndexName,
                                                      const QString &KeyColumns, QString &Script);
    virtual bool DropTriggersForTables(ITable *Table, QString &Script);
    virtual bool EnableTriggersForTables(ITable *Table, QString &Script);
    virtual bool RecreateIndexesAndTriggers(bool DebugMode, QString &ForeignKeys, QString &Constraints,
                                            QString &Triggers, bool Execute);
    virtual bool ScriptDeleteRow(IDataCompareItem *Item, IFieldList *Fields, bool DebugMode,
                                 const QString &TableName, QString &Script, bool Execute);
    virtual bool ScriptUpdateRow(IDataCompareItem *Item, IFieldList *FieldsA, IFieldList *FieldsB,
                                 IColumnList *Columns, bool DebugMode, const QString &TableName, QString &Script,
                                 bool Execute);
    virtual bool ScriptInsertRow(IDataCompareItem *Item, IFieldList *Fields, IColumnList *Columns, bool DebugMode,
                                 const QString &TableName, QString &Script, bool Execute);

protected:
    // ---- members of the interface that the base implements ----
    void BaseInitialise(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                        ICompareSettings *CompareSettings, IConverter *ConverterA, IConverter *ConverterB,
                        IWarnings *Warnings);
    bool BaseGenerateScriptHeader(QString &Header, const QString &Action, const QString &ObjectType,
                                  const QString &ObjectName, const QString &DisplayName);

    // ---- the data update ----
    // The run against the database of Loader (ServerType is not read: the
    // loader's is used). Each table of Order with selected rows of its kind
    // goes in its own transaction, every statement or bulk batch sent under
    // a savepoint of its own, so a failure leaves nothing of it before the
    // retry or the user's choice. True when every table was applied or
    // skipped by the user's choice.
    bool BaseExecuteDataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader, int ServerType,
                                     int Direction, bool DebugMode);
    // The data update as the interface answers it (a server version's
    // scripter may replace it); the unattended run goes through it.
    virtual bool RunDataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader, int ServerType,
                                     int Direction, bool DebugMode)
    {
        return BaseExecuteDataUpdateScript(Order, Compare, Loader, ServerType, Direction, DebugMode);
    }
    // The same without asking anything (the scripter's CommandLineMode
    // set meanwhile); Reserved is not read.
    bool BaseExecuteCommandLineDataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader,
                                                int ServerType, int Direction, const QVariant &Reserved);
    // The same statements written to the script file FileName (UTF-16 LE
    // with its byte-order mark); MaxRows rows per table at most (-1 none).
    bool BaseCreateDataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader, int ServerType,
                                    int Direction, const QString &FileName, int MaxRows);
    // The rows of one kind of one table (Direction "rightleft" when
    // database A is changed, else "leftright").
    bool BaseProcessDeleteScript(IDataCompareItem *Item, const QString &TableName, const QString &Direction,
                                 bool DebugMode, bool &TableSkipped, bool &IgnoreErrors);
    bool BaseProcessUpdateScript(IDataCompareItem *Item, const QString &TableName, bool DebugMode,
                                 bool &TableSkipped, bool &IgnoreErrors);
    bool BaseProcessInsertScript(IDataCompareItem *Item, const QString &TableName, const QString &Direction,
                                 bool DebugMode, bool &TableSkipped, bool &IgnoreErrors);
    // The header of a data script file from Template: placeholders filled
    // (%ObjectType% kept), lines outside a %StartExecute% ... %EndExecute%
    // block as comments, the row limiter lines when Limiter, the script
    // begin line, the USE block when the data options ask for it, and the
    // SET statements of a SQL Server target.
    QString BuildHeader(const QString &Template, const QString &ObjectName, const QString &Database,
                        const QString &Server, const QString &Action, bool Limiter);

    // ---- internal operations ----
    // Appends Text to the script file in Encoding; nothing for an empty text.
    void WriteToScript(const QString &Text);
    // Kind 1: the SET ... ON statement that starts a data update; 2: SET
    // NUMERIC_ROUNDABORT OFF; any other: "".
    static QString GetSetStatement(int Kind);
    // The text that opens a transaction before Text.
    QString BeginTransactionText(const QString &Text, bool Open);
    // Server type 3: the DECLARE section of the large-value variables of
    // the table being scripted ("" when it has none).
    QString oracleDeclarations() const;
    // The text that closes a batch and its transaction after Statement.
    QString WrapBatch(const QString &Statement, const QString &SuccessText, const QString &FailText, bool Final);
    // Each non-blank line of Lines as its own guarded batch.
    QString WrapScriptLines(const QString &Lines);
    // Sends the two SET statements before a data update. Raises when there
    // is no loader.
    bool PrelimScript();
    // Statement as one Exec call of national literals joined by "+", each
    // of at most 2,000 characters of quoted text, when it is longer than
    // that or when Force (server type 3: always as it is). A doubled quote
    // is never cut in two. "" (reported) on a failure.
    QString ShortScriptLines(const QString &Statement, bool Force);
    // The file to write a script to (FileName or a replacement), or the
    // temporary folder for an empty FileName; "" (reported) when there is
    // none.
    QString CheckScriptPath(const QString &FileName);
    // Paces progress reports by the time the last row statement took.
    void AdjustTimer();
    // The text literal of Text, national (N'...') when National: quotes
    // doubled; U+0000, and a backslash right before a line break (which the
    // server would drop), as CHAR pieces joined by "+". A text of "0x",
    // U+0004 and hexadecimal digits alone is the binary literal of the
    // digits.
    static QString QuoteTextValue(const QString &Text, bool National);
    // Long values of server type 3: moves 1,024-character pieces of V
    // into SplitValue; V when none was made, else "".
    QString SplitLongValue(const QString &V);

    // Delimiters and statement end of the server type of Load, set at the
    // start of a data update: "[" "]" and CR LF for SQL Server, double
    // quotes, ";" CR LF and one row per batch for type 3, none for type 6.
    // LiveRun (an update of the database, not a script file) also switches
    // batches on for SQL Server and type 3.
    void SetServerDelimiters(bool LiveRun);

    // The server type of Load; raises when there is no loader.
    int serverType() const;
    // The current time (replaced by tests).
    virtual QDateTime Now() const;
    // StoreErrorDetails with the scripter's events object.
    void ReportError(const QString &Text, int Code) const;
    // The progress call of the data update; true when the user asked to
    // cancel (never while CommandLineMode is set).
    bool Cancelled(const QString &Text, int Completed, int Count, int Total) const;

    // ---- fields ----
    com::ComPtr<IEvents> FEvents;
    com::ComPtr<IOptions> FOptions;
    com::ComPtr<ISchema> FSchemaA;
    com::ComPtr<ISchema> FSchemaB;
    com::ComPtr<ICompareSettings> FCompareSettings;
    com::ComPtr<IConverter> FConverterA;
    com::ComPtr<IConverter> FConverterB;
    com::ComPtr<IWarnings> FWarnings;
    com::WordBool FExecutableScriptMode = com::WordFalse;
    bool FNoTransactions = false; // leave out the transaction texts
    com::ComPtr<ILoad> Load; // loader of the database being updated
    com::ComPtr<IDataCompare> DataCompare;
    QString CurrentDataFile;
    int ScriptMaxRows = -1; // rows per table in a script file; -1 none
    int BulkMaxScriptRows = 400; // rows per bulk batch
    int DisplayBreak = 25; // progress every DisplayBreak rows
    QDateTime STime; // when the last row statement was sent
    QStringList SplitValue; // pieces of a long value (server type 3)
    QString KeyName; // " with Bulk Scripts " or " without Bulk Scripts "
    bool DelayedExec = false; // row statements are collected and sent in batches
    QString LeftSquareBracket = QStringLiteral("[");
    QString RightSquareBracket = QStringLiteral("]");
    QString ColDelimLeft = QStringLiteral("[");
    QString ColDelimRight = QStringLiteral("]");
    QChar ScriptQuote = u'\'';
    QString ScriptLineTermination = QStringLiteral("\r\n");
    bool OracleHasSetBegin = false; // the opening block of type 3 was written
    bool BlobFound = false;
    bool ClobFound = false;
    bool NClobFound = false;
    bool LongFound = false;
    bool LongRawFound = false;
    bool DontExecScript = false; // statements go to a script file
    QString Triggers; // the scripts between drop and restore
    QString Constraints;
    QString ForeignKeys;
    // The open data script file: written beside its name, which it
    // replaces only when the script is complete and every byte of it was
    // written (commit).
    std::unique_ptr<SaveFile> Script;
    TSaveFormat Encoding = sfUnicode; // of the data script file

private:
    // The key condition of a row ("[Id] = 5 AND [Line] IS NULL"); a
    // missing key field raises "Cannot <Verb> using ...". OracleNulls
    // writes " IS NULL " with a blank after it.
    QString keyCondition(IDataCompareItem *Item, IFieldList *Fields, const char *Verb, bool OracleNulls);
    // Server type 3: the statements that append the pieces of a long value.
    QString largeValueText(IColumn *Column, const QString &TableName, const QString &Where);
    // Sends one row statement; the loader's error text raises.
    void sendRowStatement(const QString &Statement);
    // The literals of a date value and of a sql_variant value; a value
    // that cannot be written as its type raises, naming the column.
    QString dateLiteral(const QString &FieldValue, IColumn *Column) const;
    void appendDateLiteral(QString &Out, const QString &FieldValue, IColumn *Column) const;
    QString variantLiteral(const QString &FieldValue, IColumn *Column) const;
    // FormatFieldValue's literal of a value that is not NULL, appended to
    // Out: Form is the literal form of the column (literalFormOf), Type
    // the server type.
    void appendValueLiteral(QString &Out, int Form, IColumn *Column, const QString &FieldValue, int Type);
    static int literalFormOf(IColumnListItem *ColumnItem, IColumn *Column, int Type);

    // What a table's INSERT statements share from row to row (the head up
    // to VALUES, each column's field and literal form), worked out at its
    // first row while a data script is written (rowstatements.cpp); the
    // statements are the same as without it.
    struct RowStatementCache;
    std::shared_ptr<RowStatementCache> RowStatements;
    // ScriptInsertRow through RowStatements; false when the row is to be
    // written the plain way.
    bool preparedInsertRow(IDataCompareItem *Item, IFieldList *Fields, IColumnList *Columns,
                           const QString &TableName, int Type, QString &Statement);
    // Switches the cache on (an empty one) or off.
    void useRowStatementCache(bool On);

    // The column of the changed side (by the item's Direction) of a column
    // pair; raises when it has none.
    static com::ComPtr<IColumn> changedColumn(IDataCompareItem *Item, IColumnListItem *Pair);
    // Calls Visitor(pair, column) for each column pair of Columns a row
    // statement writes (neither computed nor a timestamp), in list order,
    // with the pair's column of the changed side (rowstatements.cpp).
    template <class Visit>
    static void forEachWrittenColumn(IDataCompareItem *Item, IColumnList *Columns, Visit &&Visitor);
    // The settings every data operation starts from (the delimiters of the
    // loader's server type, no row limit for a run, statements sent or
    // written to a file), the loader and data comparison kept, the warnings
    // list emptied.
    void beginDataOperation(IDataCompare *Compare, ILoad *Loader, bool LiveRun, int MaxRows);

    // ---- the data update's row loop (dataupdate.cpp) ----
    class RowLoop;
    friend class RowLoop;
    bool processRows(DataRowKind Kind, IDataCompareItem *Item, const QString &TableName, bool LeftRight,
                     bool DebugMode, bool &TableSkipped, bool &IgnoreErrors);
    // The rows the last Process operation prepared (sent or written) and
    // the item's counts they belong to, for a table whose commit fails.
    struct PreparedRows
    {
        com::ComPtr<IDataCompareItem> item;
        int counts = 0; // a TUpdateType: the item's Modified, Missing or Added counts
        int prepared = 0;
    } LastRows;
    // The last Process operation abandoned its table for a failure, not
    // by the user's choice: the server ended its transaction, or the
    // operation itself failed.
    bool TableFailed = false;
    // Rows of the current data update that failed (refused, rolled back
    // or not committed), whatever the user chose to do next: a run with
    // any is no success.
    int FailedRows = 0;
    // Set while a data update sends its row statements itself against SQL
    // Server: each keyed DELETE and UPDATE and each INSERT is followed by
    // the check that it changed exactly one row, which fails the row
    // otherwise (a keyed row that vanished or is not unique).
    bool CheckRowCounts = false;
    // Runs Script line by line through the loader (blank lines passed
    // over); each failed line becomes a warning (Prefix, then the error
    // text). Answers the number of failed lines, the first one's error
    // text in FirstError.
    int runScriptLines(const QString &Script, const QString &Prefix, QString *FirstError = nullptr);
    // The statements of an entry's table that take its indexes,
    // constraints and triggers away before its rows (as its item asks) and
    // bring them back after; one statement a line.
    struct TablePartStatements
    {
        QString dropParts;
        QString dropTriggers;
        QString restoreParts;
        QString restoreTriggers;
    };
    bool tablePartStatements(IDataCompareItem *Item, TablePartStatements &Statements);
    // The foreign keys the data update dropped, added again where missing;
    // a key whose rows do not hold any more is added without checking them
    // (so it is not lost) and warned about. False when any key failed.
    bool restoreForeignKeysOfRun();
    // What a data order entry asks for: the kind of its rows (when they
    // are selected) and the delimited name of the table they change.
    struct TableStep
    {
        com::ComPtr<IDataCompareItem> item;
        DataRowKind kind = DataRowKind::Update;
        bool leftRight = false; // database B is changed
        QString table;
    };
    std::optional<TableStep> tableStep(IDataOrderItem *Entry, int Direction) const;
    // The drop and restore walk over the data comparison's tables.
    enum class KeyWalk { Drop, Restore };
    bool walkTables(KeyWalk Walk, QString &ForeignKeys, QString &Constraints, QString &Triggers);
    com::ComPtr<IComparisonList> dataCompareItems() const;
};

// The scripter component over interfaces that are IScripter or derive
// from it, on Base (ScripterBase or a layer derived from it that several
// server versions' scripters share); each member below serves every one of
// the interfaces (the first is the object's own).
template <class Base, class... Interfaces>
class TScripterOn : public com::ComObject<Interfaces...>, public Base
{
public:
    template <class... Args>
    explicit TScripterOn(Args &&...Arguments) : Base(std::forward<Args>(Arguments)...)
    {
    }

    void Initialise(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                    ICompareSettings *CompareSettings, IConverter *ConverterA, IConverter *ConverterB,
                    IWarnings *Warnings) override
    {
        BaseInitialise(Events, Options, SchemaA, SchemaB, CompareSettings, ConverterA, ConverterB, Warnings);
    }

    // ---- object scripts: a server version's scripter writes them ----
    bool CreatePropertyScript(int, IComparisonList *, QString &) override { return false; }
#define TAMZO_SCRIPTER_NO_OBJECT_SCRIPT(Form, Name)                                                    \
    bool Name(TAMZO_SCRIPTER_PARAMS(Form)) override { return false; }
    TAMZO_SCRIPTER_OBJECT_SCRIPTS(TAMZO_SCRIPTER_NO_OBJECT_SCRIPT)
#undef TAMZO_SCRIPTER_NO_OBJECT_SCRIPT

    // ---- data update ----
    bool ExecuteDataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader, int ServerType,
                                 int Direction, bool DebugMode) override
    {
        return BaseExecuteDataUpdateScript(Order, Compare, Loader, ServerType, Direction, DebugMode);
    }
    bool CreateDataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader, int ServerType,
                                int Direction, const QString &FileName, int MaxRows) override
    {
        return BaseCreateDataUpdateScript(Order, Compare, Loader, ServerType, Direction, FileName, MaxRows);
    }
    bool RunDataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader, int ServerType,
                             int Direction, bool DebugMode) override
    {
        return ExecuteDataUpdateScript(Order, Compare, Loader, ServerType, Direction, DebugMode);
    }
    bool ExecuteCommandLineDataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader,
                                            int ServerType, int Direction, const QVariant &Reserved) override
    {
        return BaseExecuteCommandLineDataUpdateScript(Order, Compare, Loader, ServerType, Direction, Reserved);
    }
    bool ProcessDeleteScript(IDataCompareItem *Item, const QString &TableName, const QString &Direction,
                             bool DebugMode, bool &TableSkipped, bool &IgnoreErrors) override
    {
        return BaseProcessDeleteScript(Item, TableName, Direction, DebugMode, TableSkipped, IgnoreErrors);
    }
    bool ProcessUpdateScript(IDataCompareItem *Item, const QString &TableName, bool DebugMode, bool &TableSkipped,
                             bool &IgnoreErrors) override
    {
        return BaseProcessUpdateScript(Item, TableName, DebugMode, TableSkipped, IgnoreErrors);
    }
    bool ProcessInsertScript(IDataCompareItem *Item, const QString &TableName, const QString &Direction,
                             bool DebugMode, bool &TableSkipped, bool &IgnoreErrors) override
    {
        return BaseProcessInsertScript(Item, TableName, Direction, DebugMode, TableSkipped, IgnoreErrors);
    }

    // ---- name fixing, diagrams, reserved members: a server version's ----
    bool CreateQualifyNameScript(const QString &, IComplexDefinition *, QString &, int &, int &) override
    {
        return false;
    }
    bool CreateStarViewScript(const QString &, IView *, QString &, int &, int &) override { return false; }
    bool CreateIncorrectNameScript(const QString &, ISchema *, IDefinition *, QString &, int &, int &) override
    {
        return false;
    }
    bool SaveIncorrectNameDefinition(IDefinition *, const QString &) override { return false; }
    bool CopyDiagram(IBaseCompare *, ILoad *, int, QString &) override { return false; }
    bool ReservedDeleteScript(const QVariant &, const QVariant &, const QVariant &, const QVariant &,
                              const QVariant &, const QVariant &) override
    {
        return false;
    }
    bool ReservedUpdateScript(const QVariant &, const QVariant &, const QVariant &, const QVariant &,
                              const QVariant &, const QVariant &, const QVariant &) override
    {
        return false;
    }
    bool ReservedInsertScript(const QVariant &, const QVariant &, const QVariant &, const QVariant &,
                              const QVariant &, const QVariant &) override
    {
        return false;
    }

    com::WordBool ExecutableScriptMode() override { return FExecutableScriptMode; }
    void SetExecutableScriptMode(com::WordBool Value) override { FExecutableScriptMode = Value; }

    bool GenerateScriptHeader(QString &Header, const QString &Action, const QString &ObjectType,
                              const QString &ObjectName, const QString &DisplayName) override
    {
        return BaseGenerateScriptHeader(Header, Action, ObjectType, ObjectName, DisplayName);
    }

    // ---- the replaceable steps: one overrider for the interface and the base ----
    bool ExecuteScriptLines(const QString &Script, const QString &MessagePrefix) override
    {
        return Base::ExecuteScriptLines(Script, MessagePrefix);
    }
    void FormatFieldValue(IColumnListItem *ColumnItem, IColumn *Column, QString &ColumnText,
                          const QString &FieldValue, bool IsNull, QString &Value) override
    {
        Base::FormatFieldValue(ColumnItem, Column, ColumnText, FieldValue, IsNull, Value);
    }
    bool DropIndexesAndTriggers(bool DebugMode, QString &ForeignKeys, QString &Constraints, QString &Triggers,
                                bool Execute) override
    {
        return Base::DropIndexesAndTriggers(DebugMode, ForeignKeys, Constraints, Triggers, Execute);
    }
    bool DropForeignKeysForTables(ITable *Table, QString &Script) override
    {
        return Base::DropForeignKeysForTables(Table, Script);
    }
    bool DropIndexesAndConstraintsForTables(ITable *Table, const QString &IndexName, const QString &KeyColumns,
                                            QString &Script) override
    {
        return Base::DropIndexesAndConstraintsForTables(Table, IndexName, KeyColumns, Script);
    }
    bool CreateForeignKeysForTables(ITable *Table, QString &Script) override
    {
        return Base::CreateForeignKeysForTables(Table, Script);
    }
    bool CreateIndexesAndConstraintsForTables(ITable *Table, const QString &IndexName, const QString &KeyColumns,
                                              QString &Script) override
    {
        return Base::CreateIndexesAndConstraintsForTables(Table, IndexName, KeyColumns, Script);
    }
    bool DropTriggersForTables(ITable *Table, QString &Script) override
    {
        return Base::DropTriggersForTables(Table, Script);
    }
    bool EnableTriggersForTables(ITable *Table, QString &Script) override
    {
        return Base::EnableTriggersForTables(Table, Script);
    }
    bool RecreateIndexesAndTriggers(bool DebugMode, QString &ForeignKeys, QString &Constraints, QString &Triggers,
                                    bool Execute) override
    {
        return Base::RecreateIndexesAndTriggers(DebugMode, ForeignKeys, Constraints, Triggers, Execute);
    }
    bool ScriptDeleteRow(IDataCompareItem *Item, IFieldList *Fields, bool DebugMode, const QString &TableName,
                         QString &Script, bool Execute) override
    {
        return Base::ScriptDeleteRow(Item, Fields, DebugMode, TableName, Script, Execute);
    }
    bool ScriptUpdateRow(IDataCompareItem *Item, IFieldList *FieldsA, IFieldList *FieldsB, IColumnList *Columns,
                         bool DebugMode, const QString &TableName, QString &Script, bool Execute) override
    {
        return Base::ScriptUpdateRow(Item, FieldsA, FieldsB, Columns, DebugMode, TableName, Script,
                                             Execute);
    }
    bool ScriptInsertRow(IDataCompareItem *Item, IFieldList *Fields, IColumnList *Columns, bool DebugMode,
                         const QString &TableName, QString &Script, bool Execute) override
    {
        return Base::ScriptInsertRow(Item, Fields, Columns, DebugMode, TableName, Script, Execute);
    }

protected:
    using Base::BaseCreateDataUpdateScript;
    using Base::BaseExecuteCommandLineDataUpdateScript;
    using Base::BaseExecuteDataUpdateScript;
    using Base::BaseGenerateScriptHeader;
    using Base::BaseInitialise;
    using Base::BaseProcessDeleteScript;
    using Base::BaseProcessInsertScript;
    using Base::BaseProcessUpdateScript;
    using Base::FExecutableScriptMode;
};

// The component on the scripter base alone.
template <class... Interfaces>
class TScripter : public TScripterOn<ScripterBase, Interfaces...>
{
};

} // namespace tamzo::script
