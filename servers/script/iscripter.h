#pragma once
// The scripter interface IScripter (library ScripterCore): the component
// that writes the SQL scripts which make one compared database match the
// other, for the structure of each compared object and for the data of
// compared tables, and runs data updates through a loader.
//
// Members in interface order. Acting members answer their success flag
// (true = done); "var" arguments are non-const references that the member
// reads and replaces. Scripts are UTF-16 text with CR LF line ends.
// A member that a scripter does not provide answers false and changes
// nothing. The row statements (ScriptDeleteRow, ScriptUpdateRow,
// ScriptInsertRow) and FormatFieldValue raise their failures as
// exceptions (com::ComError or a standard exception) with the message the
// data error dialog shows.
//
// Threading: apartment model; a scripter is used on the thread that made
// it.

#include "catalogue/catalogue.h"
#include "com/unknown.h"

#include <QString>
#include <QVariant>

namespace tamzo {

struct IBaseCompare;
struct IColumn;
struct IColumnList;
struct IColumnListItem;
struct ICompareSettings;
struct IComparisonList;
struct IComplexDefinition;
struct IConverter;
struct IDataCompare;
struct IDataCompareItem;
struct IDataOrderList;
struct IDefinition;
struct IEvents;
struct IFieldList;
struct ILoad;
struct IOptions;
struct ISchema;
struct ITable;
struct IView;
struct IWarnings;

// The argument lists of the per-kind script members.
#define TAMZO_SCRIPTER_PARAMS_Item ::tamzo::IBaseCompare *Item, QString &Script
#define TAMZO_SCRIPTER_PARAMS_Lines ::tamzo::IBaseCompare *Item, QString &Script, int &LineCount, int &StartLine
#define TAMZO_SCRIPTER_PARAMS(Form) TAMZO_SCRIPTER_PARAMS_##Form

// The per-kind script members after CreatePropertyScript, in interface
// order: X(Form, Name). Item is the compared pair (IBaseCompare); the
// script of the one object is appended to Script; the Lines form also
// answers the number of definition lines and the script line they start
// at.
#define TAMZO_SCRIPTER_OBJECT_SCRIPTS(X)                                                               \
    X(Item, CreateDiagramScript)                                                                       \
    X(Item, CreateCatalogScript)                                                                       \
    X(Item, CreateTableScript)                                                                         \
    X(Lines, CreateViewScript)                                                                         \
    X(Lines, CreateProcedureScript)                                                                    \
    X(Lines, CreateFunctionScript)                                                                     \
    X(Lines, CreateTriggerScript)                                                                      \
    X(Item, CreateDefaultScript)                                                                       \
    X(Item, CreateRuleScript)                                                                          \
    X(Item, CreateUDTScript)                                                                           \
    X(Item, CreateUserScript)                                                                          \
    X(Item, CreateRoleScript)                                                                          \
    X(Item, CreateSynonymScript)                                                                       \
    X(Lines, CreateDDLTriggerScript)                                                                   \
    X(Item, CreateAssemblyScript)                                                                      \
    X(Item, CreateXMLSchemaCollectionScript)                                                           \
    X(Item, CreateMessageTypeScript)                                                                   \
    X(Item, CreateContractScript)                                                                      \
    X(Item, CreateQueueScript)                                                                         \
    X(Item, CreateServiceScript)                                                                       \
    X(Item, CreateRouteScript)                                                                         \
    X(Item, CreateRemoteServiceBindingScript)                                                          \
    X(Item, CreateSchemaScript)                                                                        \
    X(Item, CreatePartitionFunctionScript)                                                             \
    X(Item, CreatePartitionSchemeScript)                                                               \
    X(Item, CreateCertificateScript)                                                                   \
    X(Item, CreateAsymmetricKeyScript)                                                                 \
    X(Item, CreateSymmetricKeyScript)                                                                  \
    X(Item, CreateEventNotificationScript)

#define TAMZO_SCRIPTER_PURE_OBJECT_SCRIPT(Form, Name) virtual bool Name(TAMZO_SCRIPTER_PARAMS(Form)) = 0;

struct IScripter : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IScripter, com::IDispatch)

    // Keeps the eight objects (each replacing and releasing the one held
    // before) and resets the scripter's settings.
    virtual void Initialise(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                            ICompareSettings *CompareSettings, IConverter *ConverterA, IConverter *ConverterB,
                            IWarnings *Warnings) = 0;

    // ---- object scripts ----
    // The script of the database's own extended properties: Status is the
    // action (a TFixStatus) on them, Comparisons their pairs.
    virtual bool CreatePropertyScript(int Status, IComparisonList *Comparisons, QString &Script) = 0;
    TAMZO_SCRIPTER_OBJECT_SCRIPTS(TAMZO_SCRIPTER_PURE_OBJECT_SCRIPT)

    // ---- data update ----
    // Applies the selected rows of the tables in DataOrder to the database
    // of Load. Direction 1 (mvLeft) makes database A match database B, any
    // other value B match A. ServerType is not read: the loader's is used.
    virtual bool ExecuteDataUpdateScript(IDataOrderList *DataOrder, IDataCompare *DataCompare, ILoad *Load,
                                         int ServerType, int Direction, bool DebugMode) = 0;
    // Writes the same statements to the script file FileName; MaxRows
    // limits the rows per table (-1: none).
    virtual bool CreateDataUpdateScript(IDataOrderList *DataOrder, IDataCompare *DataCompare, ILoad *Load,
                                        int ServerType, int Direction, const QString &FileName, int MaxRows) = 0;

    // ---- name fixing and diagrams ----
    virtual bool CreateQualifyNameScript(const QString &DisplayName, IComplexDefinition *Item, QString &Script,
                                         int &Lines, int &Start) = 0;
    virtual bool CreateStarViewScript(const QString &DisplayName, IView *Item, QString &Script, int &Lines,
                                      int &Start) = 0;
    virtual bool CreateIncorrectNameScript(const QString &DisplayName, ISchema *Schema, IDefinition *Item,
                                           QString &Script, int &Lines, int &Start) = 0;
    virtual bool SaveIncorrectNameDefinition(IDefinition *Item, const QString &Definition) = 0;
    // ServerVersion is not read. ErrorText is empty unless an exception
    // ended the work.
    virtual bool CopyDiagram(IBaseCompare *DiagramPair, ILoad *Load, int ServerVersion, QString &ErrorText) = 0;

    // The unattended form of ExecuteDataUpdateScript: asks nothing.
    // Reserved is not read.
    virtual bool ExecuteCommandLineDataUpdateScript(IDataOrderList *DataOrder, IDataCompare *DataCompare,
                                                    ILoad *Load, int ServerType, int Direction,
                                                    const QVariant &Reserved) = 0;

    // Stored only; false after Initialise.
    virtual com::WordBool ExecutableScriptMode() = 0;
    virtual void SetExecutableScriptMode(com::WordBool Value) = 0;

    // ---- keys, indexes and triggers around a data update ----
    // Builds the statements that drop or disable the foreign keys, indexes,
    // constraints and triggers of every table of the data comparison that
    // asks for it, and runs them when Execute. DebugMode is not read.
    virtual bool DropIndexesAndTriggers(bool DebugMode, QString &ForeignKeys, QString &Constraints,
                                        QString &Triggers, bool Execute) = 0;
    // The statements for one table (Script is replaced; empty when none).
    virtual bool DropForeignKeysForTables(ITable *Table, QString &Script) = 0;
    // IndexName and KeyColumns name the comparison key, which is kept.
    virtual bool DropIndexesAndConstraintsForTables(ITable *Table, const QString &IndexName,
                                                    const QString &KeyColumns, QString &Script) = 0;
    virtual bool DropTriggersForTables(ITable *Table, QString &Script) = 0;
    // Builds the statements that restore what DropIndexesAndTriggers
    // dropped and runs them unless a script file is being written.
    virtual bool RecreateIndexesAndTriggers(bool DebugMode, QString &ForeignKeys, QString &Constraints,
                                            QString &Triggers, bool Execute) = 0;
    virtual bool CreateForeignKeysForTables(ITable *Table, QString &Script) = 0;
    virtual bool CreateIndexesAndConstraintsForTables(ITable *Table, const QString &IndexName,
                                                      const QString &KeyColumns, QString &Script) = 0;
    virtual bool EnableTriggersForTables(ITable *Table, QString &Script) = 0;

    // ---- row statements of a data update ----
    // Direction "rightleft" (database A is changed) or "leftright".
    // TableSkipped: the table's rows were abandoned; IgnoreErrors: the user
    // chose to ignore row errors for the rest of the run.
    virtual bool ProcessDeleteScript(IDataCompareItem *Item, const QString &TableName, const QString &Direction,
                                     bool DebugMode, bool &TableSkipped, bool &IgnoreErrors) = 0;
    // Reserved: answers false; nothing calls it.
    virtual bool ReservedDeleteScript(const QVariant &A1, const QVariant &A2, const QVariant &A3,
                                      const QVariant &A4, const QVariant &A5, const QVariant &A6) = 0;
    // Appends the DELETE statement of the row in Fields to Script and, when
    // Execute (and statements are neither collected nor written to a
    // file), sends it. TableName is the delimited owner.name of the table.
    virtual bool ScriptDeleteRow(IDataCompareItem *Item, IFieldList *Fields, bool DebugMode,
                                 const QString &TableName, QString &Script, bool Execute) = 0;
    virtual bool ProcessUpdateScript(IDataCompareItem *Item, const QString &TableName, bool DebugMode,
                                     bool &TableSkipped, bool &IgnoreErrors) = 0;
    virtual bool ReservedUpdateScript(const QVariant &A1, const QVariant &A2, const QVariant &A3,
                                      const QVariant &A4, const QVariant &A5, const QVariant &A6,
                                      const QVariant &A7) = 0;
    // The UPDATE statement of a modified row pair: FieldsA the row of
    // database A, FieldsB of database B, Columns the columns that may be
    // set. Nothing when no column changed.
    virtual bool ScriptUpdateRow(IDataCompareItem *Item, IFieldList *FieldsA, IFieldList *FieldsB,
                                 IColumnList *Columns, bool DebugMode, const QString &TableName, QString &Script,
                                 bool Execute) = 0;
    virtual bool ReservedInsertScript(const QVariant &A1, const QVariant &A2, const QVariant &A3,
                                      const QVariant &A4, const QVariant &A5, const QVariant &A6) = 0;
    virtual bool ProcessInsertScript(IDataCompareItem *Item, const QString &TableName, const QString &Direction,
                                     bool DebugMode, bool &TableSkipped, bool &IgnoreErrors) = 0;
    // The INSERT statement of the row in Fields over Columns.
    virtual bool ScriptInsertRow(IDataCompareItem *Item, IFieldList *Fields, IColumnList *Columns, bool DebugMode,
                                 const QString &TableName, QString &Script, bool Execute) = 0;

    // ---- script helpers ----
    // Runs Script line by line through the data update's loader; a failed
    // line becomes a warning (MessagePrefix followed by the error text).
    virtual bool ExecuteScriptLines(const QString &Script, const QString &MessagePrefix) = 0;
    // Appends the delimited name of Column to ColumnText (or, when
    // ColumnText is "$IGNORE$", replaces it) and gives the SQL literal of
    // FieldValue in Value.
    virtual void FormatFieldValue(IColumnListItem *ColumnItem, IColumn *Column, QString &ColumnText,
                                  const QString &FieldValue, bool IsNull, QString &Value) = 0;
    // Appends the script header of the options' header template to Header
    // (replaces it when the scripter has no options object).
    virtual bool GenerateScriptHeader(QString &Header, const QString &Action, const QString &ObjectType,
                                      const QString &ObjectName, const QString &DisplayName) = 0;

protected:
    ~IScripter() = default;
};

#undef TAMZO_SCRIPTER_PURE_OBJECT_SCRIPT

} // namespace tamzo
