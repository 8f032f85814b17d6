#pragma once
// The display interfaces (library DisplayCore): the components that turn a
// loaded schema, a structure comparison or a data comparison into display
// items for the views, reports and data tools, and write the definition
// texts, report data files and HTML reports.
//
//   IDisplay             one database (definition lists and texts, the
//                        structure report);
//   ICompareDisplay      a structure comparison (result list, side-by-side
//                        details and texts, script rows, the comparison
//                        report);
//   IDataCompareDisplay  a data comparison (wizard list, table views,
//                        update choices, script, export and result rows,
//                        the data comparison report).
//
// Members in interface order. Acting members answer their success flag
// (true = done): false on a failure, which they report themselves to the
// events object ("Error in <operation>: <message>", code 0), and false
// without a report when a list they are to fill refuses to be emptied.
// What they added before a failure stays. A list argument is the caller's
// list, which the member empties and fills (never replaces); out texts are
// non-const references. A member that a display does not provide answers
// false and touches nothing.
//
// Threading: apartment model; a display is used on the thread that made it.

#include "catalogue/catalogue.h"
#include "com/unknown.h"

#include <QString>
#include <QVariant>

namespace tamzo {

struct IBaseCompare;
struct IBaseObject;
struct ICatalog;
struct IColumnList;
struct ICompareItem;
struct ICompareSettings;
struct IComparisonList;
struct IConstraintItem;
struct IDataCompare;
struct IDataDisplayItem;
struct IDataOrderList;
struct IDiagram;
struct IDisplayList;
struct IEvents;
struct IForeignKeyItem;
struct IObjectList;
struct IOptions;
struct IPropertyList;
struct IReportDetails;
struct ISchema;
struct ISchemaCompare;
struct ISchemaOrderList;
struct ITable;
struct ITableCompare;

// ---- One database ---------------------------------------------------------------

struct IDisplay : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IDisplay, com::IDispatch)

    // Keeps both objects, replacing (and releasing) those held before.
    virtual void Initialise(IEvents *Events, IOptions *Options) = 0;
    // One schema item per object of Schema; Flat for the report wizard's
    // list (triggers in their own section).
    virtual bool DisplaySchema(ISchema *Schema, IDisplayList *List, bool Flat) = 0;
    // The rows of one table's page.
    virtual bool DisplayColumns(ITable *Table, IDisplayList *List) = 0;
    virtual bool DisplayIndexes(ITable *Table, IDisplayList *List) = 0;
    virtual bool DisplayConstraints(ITable *Table, IDisplayList *List) = 0;
    virtual bool DisplayForeignKeys(ITable *Table, IDisplayList *List) = 0;
    virtual bool DisplayProperties(ITable *Table, IDisplayList *List) = 0;
    virtual bool DisplayPermissions(ITable *Table, IDisplayList *List) = 0;
    virtual bool DisplayFullTextColumns(ITable *Table, IDisplayList *List) = 0;
    // The CREATE TABLE text of Table; Schema is the other side's schema.
    virtual bool DisplayTableDefintion(ITable *Table, ISchema *Schema, QString &Text) = 0;
    // The definition text of an object of kind ObjectType (a TObjectType).
    virtual bool DisplayDefinition(IBaseObject *Object, int ObjectType, QString &Text) = 0;
    virtual bool DisplayCatalogDefinition(ICatalog *Catalog, QString &Text) = 0;
    // The six property rows of a diagram (Diagram may be null).
    virtual bool DisplayDiagramProperties(IDiagram *Diagram, IDisplayList *List) = 0;
    // The script of the database's extended properties (ISchema.Properties).
    virtual bool DisplayDatabaseProperties(IObjectList *Properties, QString &Text) = 0;
    // The nine structure report data files in the temporary folder.
    virtual bool PrepareSchemaReportFiles(ISchema *Schema, const QString &DelimChar) = 0;
    // Deletes them again.
    virtual void DeleteReportFiles() = 0;
    // The schema objects of the selected rows of SchemaObjects that the
    // report options show, into ObjectList; their kinds' flags into
    // ReportDetails.
    virtual bool PrepareSchemaReportItems(ISchema *Schema, IDisplayList *SchemaObjects, IObjectList *ObjectList,
                                          IReportDetails *ReportDetails) = 0;
    virtual bool DisplayDiagramDefinition(IDiagram *Diagram, QString &Text) = 0;
    // The structure HTML report of the selected rows of List.
    virtual bool SaveHTMLReport(ISchema *Schema, IDisplayList *List, const QString &FileName, bool SummaryMode) = 0;

    // The member under its plain spelling.
    bool DisplayTableDefinition(ITable *Table, ISchema *Schema, QString &Text)
    {
        return DisplayTableDefintion(Table, Schema, Text);
    }

protected:
    ~IDisplay() = default;
};

// ---- A structure comparison ----------------------------------------------------------

struct ICompareDisplay : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(ICompareDisplay, com::IDispatch)

    // Keeps the eight objects, replacing (and releasing) those held before;
    // DisplayA and DisplayB give the definition texts of each side.
    virtual void Initialise(IEvents *Events, IOptions *Options, ICompareSettings *CompareSettings,
                            ISchemaCompare *SchemaCompare, ISchema *SchemaA, ISchema *SchemaB, IDisplay *DisplayA,
                            IDisplay *DisplayB) = 0;
    // One comparison item per compared pair; AllTriggers lists every
    // trigger in its own section (the report wizard).
    virtual bool DisplaySchemaCompare(IDisplayList *List, bool AllTriggers) = 0;
    // Reserved: answers 0.
    virtual int ReservedCount(int Value) = 0;
    // The status and fix fields of an item, or of every item of List,
    // brought up to date.
    virtual bool RefreshSchemaCompareItem(ICompareItem *Item) = 0;
    virtual bool RefreshSchemaCompareList(IDisplayList *List) = 0;
    // Side-by-side rows of a table pair: ListA side A, ListB side B.
    virtual bool DisplayColumns(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB) = 0;
    virtual bool DisplayIndexes(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB) = 0;
    virtual bool DisplayConstraints(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB) = 0;
    virtual bool DisplayForeignKeys(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB) = 0;
    virtual bool DisplayProperties(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB) = 0;
    virtual bool DisplayPermissions(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB) = 0;
    virtual bool DisplayFullTextColumns(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB) = 0;
    // The definition texts of both sides.
    virtual bool DisplayTableDefintion(ITableCompare *TableCompare, QString &TextA, QString &TextB) = 0;
    virtual bool DisplayDefinition(IBaseCompare *Compare, int ObjectType, QString &TextA, QString &TextB) = 0;
    virtual bool DisplayCatalogDefinition(IBaseCompare *Compare, QString &TextA, QString &TextB) = 0;
    virtual bool DisplayDiagramProperties(IBaseCompare *Compare, IDisplayList *ListA, IDisplayList *ListB) = 0;
    // One summary row per section of a table pair.
    virtual bool DisplayTableSummary(ITableCompare *TableCompare, IDisplayList *List) = 0;
    // The rows of one foreign key or constraint brought up to date after
    // its check mode changed.
    virtual bool RefreshForeignKey(IForeignKeyItem *Item) = 0;
    virtual bool RefreshConstriant(IConstraintItem *Item) = 0;
    // Reserved: answer "", false and a Null value.
    virtual QString ReservedText(int Value) = 0;
    virtual bool ReservedFlag(int Value) = 0;
    virtual QVariant ReservedValue(int Value) = 0;
    // The scripts of the database's extended property pairs, side by side.
    virtual bool DisplayDatabaseProperties(IComparisonList *Properties, QString &ScriptA, QString &ScriptB) = 0;
    // The script rows of the database to be changed on each side.
    virtual bool DisplayScriptItems(ISchemaOrderList *OrderList, IDisplayList *ListA, IDisplayList *ListB) = 0;
    // The structure comparison report data file, and its deletion.
    virtual bool PrepareSchemaDiffReportFiles(const QString &Separator) = 0;
    virtual void DeleteReportFiles() = 0;
    // The comparison HTML report of the selected rows of List; a
    // DataFileName links the data comparison report.
    virtual bool SaveHTMLReport(IDisplayList *List, const QString &FileName, const QString &DataFileName,
                                bool SummaryMode) = 0;
    // The selected items of Items that the report options show, into
    // ReportItems; their kinds' flags into ReportDetails.
    virtual bool PrepareSchemaDiffReportItems(IDisplayList *Items, IDisplayList *ReportItems,
                                              IReportDetails *ReportDetails) = 0;
    virtual bool DisplayDiagramDefinition(IBaseCompare *Compare, QString &TextA, QString &TextB) = 0;

    // Members under their plain spelling.
    bool DisplayTableDefinition(ITableCompare *TableCompare, QString &TextA, QString &TextB)
    {
        return DisplayTableDefintion(TableCompare, TextA, TextB);
    }
    bool RefreshConstraint(IConstraintItem *Item) { return RefreshConstriant(Item); }

protected:
    ~ICompareDisplay() = default;
};

// ---- A data comparison ---------------------------------------------------------------

struct IDataCompareDisplay : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IDataCompareDisplay, com::IDispatch)

    // Keeps the six objects, replacing (and releasing) those held before.
    virtual void Initialise(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                            ISchemaCompare *SchemaCompare, IDataCompare *DataCompare) = 0;
    // One wizard item per table pair; PreviousItems (IDataCompareItem, may
    // be null) carries the choices of a previous comparison over.
    virtual bool LoadItemList(IDisplayList *Items, IComparisonList *PreviousItems) = 0;
    // Makes the selected wizard items ready for the comparison.
    virtual bool UpdateItemList(IDisplayList *Items) = 0;
    // One data display item per compared table.
    virtual bool DisplayDataCompare(IDisplayList *Items) = 0;
    // The update choices of one table (RecordType 0 modified, 1 missing,
    // 2 added; Direction a TMoveDirection).
    virtual bool SetUpdateStatus(IDataDisplayItem *Item, int RecordType) = 0;
    virtual bool SetDisableTriggers(IDataDisplayItem *Item) = 0;
    virtual bool SetDisableIndexesAndConstraints(IDataDisplayItem *Item) = 0;
    virtual bool SetUpdateDirection(IDataDisplayItem *Item, int Direction) = 0;
    // The update choices of every table.
    virtual bool MakeBEqualA(IDisplayList *Items) = 0;
    virtual bool MakeAEqualB(IDisplayList *Items) = 0;
    virtual bool IgnoreAll(IDisplayList *Items) = 0;
    virtual bool IgnoreModified(IDisplayList *Items) = 0;
    virtual bool IgnoreMissing(IDisplayList *Items) = 0;
    virtual bool IgnoreAdded(IDisplayList *Items) = 0;
    // The data script rows of each side, the update results and the export
    // rows.
    virtual bool DisplayScriptItems(IDataOrderList *OrderList, IDisplayList *ScriptItemsA,
                                    IDisplayList *ScriptItemsB) = 0;
    virtual bool DisplayUpdateResults(IDisplayList *Results) = 0;
    virtual bool DisplayExportItems(IDisplayList *Items) = 0;
    // The column picker rows of a wizard item (an IDataWizardItem).
    virtual bool DisplaySelectColumns(com::IDispatch *WizardItem, IDisplayList *Items) = 0;
    // Drops the compare columns of types the options exclude.
    virtual bool UpdateSelectedColumns(IDisplayList *Items) = 0;
    // The data comparison HTML report of the selected tables; a
    // StructureReportFileName links the structure comparison report.
    virtual bool SaveHTMLReport(IDisplayList *Items, const QString &FileName,
                                const QString &StructureReportFileName) = 0;
    // The data comparison report data file (the first character of
    // Separator between fields), and its deletion.
    virtual bool PrepareRowComparisonReportFiles(IDisplayList *Items, const QString &Separator) = 0;
    virtual void DeleteReportFiles() = 0;
    // The column pairs of a table pair; IgnoreCase is not read.
    virtual bool AvailableColumns(bool IgnoreCase, ITableCompare *TableCompare, IColumnList *Columns) = 0;
    // Missing: whether a pair of keys (IConstraintCol lists) can NOT be
    // used over the available columns.
    virtual bool CheckColumnNames(bool IgnoreCase, IPropertyList *ColumnsA, IPropertyList *ColumnsB,
                                  IColumnList *Available, bool &Missing) = 0;
    // The update choices of the table TableName, from the command line.
    virtual bool SetUpdateStatusCLV(IDisplayList *Items, const QString &TableName, bool Update, bool UpdateModified,
                                    bool UpdateMissing, bool UpdateAdded, const QString &Direction,
                                    bool DisableForeignKeys, bool DisableTriggers,
                                    bool DisableIndexesAndConstraints) = 0;
    // Replaces the four comparison objects (a new run); events and options
    // stay.
    virtual void SetComparisonObjects(ISchema *SchemaA, ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                      IDataCompare *DataCompare) = 0;
    virtual bool DisableForeignKeys(IDataDisplayItem *Item) = 0;

protected:
    ~IDataCompareDisplay() = default;
};

} // namespace tamzo
