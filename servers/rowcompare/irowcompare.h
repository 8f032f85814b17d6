#pragma once
// Interfaces of the data comparison server (RowComparison).
//
// IDataCompare compares the rows of pairs of tables of two databases: it
// holds the comparison list of data comparison items and its working
// copy, writes a data file and an index file per table during the run,
// and reads rows of those files back for the scripts and reports.
//
// IDataCompareItem describes the data comparison of one pair of tables:
// the table of each side, the key, selected and compared columns, the row
// filters, the row and result counts, the data file of its rows and the
// user's choices for the data update. It also builds the two SELECT
// statements of its pair and drives each side's data query through that
// side's loader, and keeps which rows are selected for the update.
//
// Conventions: acting operations answer their success flag (true =
// success) and report their own failures, "Error in <name>: <message>"
// with code 0, to the item's events object; a loader that answers false
// has reported its own failure and the item adds nothing. Members without
// a flag (Initialise, DisplayKeyCols, the accessors) raise instead.
//
// Threading: apartment model; an item is used on the thread that made it.

#include "itemtables.h"

#include "catalogue/catalogue.h"
#include "com/unknown.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

#include <QString>
#include <QVariant>

namespace tamzo {

struct IEvents;
struct ILoad;
struct IOptions;
struct ISchemaCompare;

#define TAMZO_ITEM_VALUE_Flag ::tamzo::com::WordBool
#define TAMZO_ITEM_VALUE_Int int
#define TAMZO_ITEM_VALUE_Byte int
#define TAMZO_ITEM_VALUE_Text QString
#define TAMZO_ITEM_VALUE_Table ::tamzo::com::ComPtr<::tamzo::IBaseObject>
#define TAMZO_ITEM_ARG_Flag ::tamzo::com::WordBool
#define TAMZO_ITEM_ARG_Int int
#define TAMZO_ITEM_ARG_Byte int
#define TAMZO_ITEM_ARG_Text const QString &
#define TAMZO_ITEM_ARG_Table ::tamzo::IBaseObject *
// What a getter of the given Type column answers, and what its setter takes.
#define TAMZO_ITEM_VALUE(Type) TAMZO_ITEM_VALUE_##Type
#define TAMZO_ITEM_ARG(Type) TAMZO_ITEM_ARG_##Type

#define TAMZO_ITEM_PURE_ACCESSORS(Name, Type, ...)                                                  \
    virtual TAMZO_ITEM_VALUE(Type) Name() = 0;                                                      \
    virtual void Set##Name(TAMZO_ITEM_ARG(Type) Value) = 0;

// The data comparison of one pair of tables.
//
// Properties (see itemtables.h) whose setters do more than store:
//   ModifiedCount, MissingCount, AddedCount  also set NewDiffCount,
//       NewMissCount, NewAddCount to the same value;
//   NewDiffCount, NewMissCount, NewAddCount  ignore a negative value;
//   DatabaseType  0 SQL Server ([name], " WITH (NOLOCK)"), 1 Oracle
//       ("name", no hint), 2 MySQL (names bare, no hint); any other
//       number is stored and changes nothing else.
struct IDataCompareItem : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IDataCompareItem, com::IDispatch)

    TAMZO_DATACOMPAREITEM_PROPERTIES(TAMZO_ITEM_PURE_ACCESSORS)

    // Right after creation: keeps EventHandler, makes three new empty
    // column lists, resets every property to its initial value (see
    // itemtables.h), DatabaseType 0, and every row selected. Raises when a
    // column list cannot be made.
    virtual void Initialise(IEvents *EventHandler) = 0;

    // The item's own column lists (not copies; null before Initialise).
    // The select list holds the selected column pairs in the order of both
    // SELECT lists; the key and compare entries point into it by their
    // FieldIndex.
    virtual com::ComPtr<IColumnList> KeyCols() = 0;
    virtual com::ComPtr<IColumnList> SelectCols() = 0;
    virtual com::ComPtr<IColumnList> CompareCols() = 0;

    // Holds nothing: reads false, and a put is ignored.
    virtual com::WordBool NoTimeout() = 0;
    virtual void SetNoTimeout(com::WordBool Value) = 0;

    // ---- the column lists ----
    // Appends a pair per entry of Columns (in order), FieldIndex the
    // entry's position in Columns. False, unreported, for a null list or
    // before Initialise.
    virtual bool CopySelectColumns(IColumnList *Columns) = 0;
    // Appends to the key list, for each column (IColumn) of Columns that is
    // selected (found by its name among the left select columns), the
    // select pair, FieldIndex its position in the select list; other
    // columns are skipped.
    virtual bool CopyKeyColumns(IPropertyList *Columns) = 0;
    // The same for the key columns (IConstraintCol) of an index or key
    // constraint.
    virtual bool CopyConstraintColumns(IPropertyList *Columns) = 0;
    // Appends to the compare list each pair of Columns that is selected and
    // not a key column, FieldIndex its position in the select list.
    virtual bool CopyCompareColumns(IColumnList *Columns) = 0;
    // The key columns' left names, each in "[" "]" with "]" doubled
    // (whatever the database type), joined by ", ": "[Id], [Line]"; ""
    // without key columns. The form of an index's KeyColumnText.
    virtual QString DisplayKeyCols() = 0;
    // Makes this item a copy of the definition of OCompareItem: its
    // tables, index name and copies of its three column lists (replacing
    // this item's), then the properties marked CopyLast. Counts, file,
    // flags of the outcome, direction, database type and row selections
    // stay this item's.
    virtual bool Copy(IDataCompareItem *OCompareItem) = 0;

    // ---- queries and record sets (each side through its own loader) ----
    // The two SELECT statements: the select list, FROM the side's table
    // with the table hint, WHERE the side's filter, ORDER BY the key
    // columns (left out for a side of more than 1,000,000 rows facing an
    // empty side); lines end in CR LF, the last line has none. When a
    // select list is empty, IntErrorMsg says so. Side B is built only when
    // side A was.
    virtual bool CreateSelectQuery(ILoad *LoadA, ILoad *LoadB, QString &QueryA, QString &QueryB) = 0;
    // The row count of each side (filter applied) into RecordCountA and
    // RecordCountB; runs before the data queries are opened, since a count
    // closes a loader's open data query. A count that raises is shown in a
    // "Record count detection" dialog (the old count stays); when that
    // dialog fails too, its error reaches the caller.
    virtual bool LoadRecordCounts(ILoad *LoadA, ILoad *LoadB) = 0;
    // Builds both statements and opens each as its loader's data query; a
    // side of more than 1,000,000 rows is opened without a time-out
    // (DisplayName is passed with "--" in front, and is as before
    // afterwards). An exception's text goes to IntErrorMsg.
    virtual bool LoadRecordSets(ILoad *LoadA, ILoad *LoadB) = 0;
    // Closes side A's data query and, when that succeeded, side B's.
    virtual bool CloseRecordSets(ILoad *LoadA, ILoad *LoadB) = 0;
    // The field names of both open queries into FieldsA and FieldsB; the
    // select columns get the field types of side B's query, and every key
    // and compare column the type of the select column it points to.
    // FieldList is handed to both loaders and returned as they leave it.
    virtual bool LoadColumnNames(ILoad *LoadA, ILoad *LoadB, QVariant &FieldsA, QVariant &FieldsB,
                                 QString &FieldList) = 0;
    // The next row of Load's open data query (the fields named in Fields).
    virtual bool GetRecords(ILoad *Load, const QVariant &Fields, QVariant &Records) = 0;

    // ---- row update selections ----
    // Per kind of row (modified, missing, added) a default selection and
    // the rows whose selection is the opposite. The whole-kind operations
    // read the low 8 bits of RecordType: 0 modified, 1 missing, 2 added,
    // 3 all three, any other none (still true). The per-row operations
    // read the whole value: 1 and 4 modified, 2 missing, any other added.
    virtual bool SelectAllUpdates(int RecordType) = 0;
    virtual bool DeselectAllUpdates(int RecordType) = 0;
    // Whether row ID is selected; the value passed in is not read.
    virtual bool GetUpdateStatus(int RecordType, int ID, com::WordBool &Update) = 0;
    // Flips the selection of row ID.
    virtual bool SetUpdateStatus(int RecordType, int ID) = 0;

protected:
    ~IDataCompareItem() = default;
};

// Which categories of rows the run writes to the data files: X(Name).
#define TAMZO_DATACOMPARE_SAVE_FLAGS(X) X(SaveIdentical) X(SaveModified) X(SaveMissing) X(SaveAdded)

#define TAMZO_DATACOMPARE_PURE_FLAG(Name)                                                           \
    virtual com::WordBool Name() = 0;                                                               \
    virtual void Set##Name(com::WordBool Value) = 0;

// The data comparison of a list of table pairs.
//
// Life of one comparison: Initialise (Reinitialise for new schemas and
// loaders), fill ComparisonList with data comparison items, optionally set
// the Save flags and DatabaseType, TestComparisonItems (the working list
// becomes a copy of the comparison list), CompareData (the working list's
// tables), MoveRowComparisonItems (the working list's items into the
// comparison list). Afterwards SetDataFileName and GetFileRow read the
// files of one table at a time.
//
// Acting operations answer their success flag (true = success) and report
// failures, "Error in <name>: <message>" with code 0, to the events
// object. Members without a flag raise com::ComError instead.
struct IDataCompare : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IDataCompare, com::IDispatch)

    // Keeps the seven objects (each with a reference of its own), makes
    // a new comparison list and working list (list type 35), sets every
    // Save flag and DatabaseType 0, and starts a new log file when logging
    // is on.
    virtual void Initialise(IEvents *EventHandler, IOptions *CompareOptions, ISchema *SchemaDBA, ISchema *SchemaDBB,
                            ISchemaCompare *SchemaCompare, ILoad *LoaderA, ILoad *LoaderB) = 0;
    // Replaces the schemas, the structure comparison and the loaders only.
    virtual void Reinitialise(ISchema *SchemaDBA, ISchema *SchemaDBB, ISchemaCompare *SchemaCompare, ILoad *LoaderA,
                              ILoad *LoaderB) = 0;

    // The caller's list of data comparison items (the object's own list).
    virtual com::ComPtr<IComparisonList> ComparisonList() = 0;
    // The working list: fresh copies of the items, compared by CompareData.
    virtual com::ComPtr<IComparisonList> NewComparisonList() = 0;
    // Empties the working list; failures are ignored.
    virtual void ClearNewCompList() = 0;

    TAMZO_DATACOMPARE_SAVE_FLAGS(TAMZO_DATACOMPARE_PURE_FLAG)
    // Handed to every item TestComparisonItems makes; 0 is SQL Server.
    virtual int DatabaseType() = 0;
    virtual void SetDatabaseType(int Value) = 0;
    virtual com::ComPtr<ISchema> SchemaA() = 0;
    virtual com::ComPtr<ISchema> SchemaB() = 0;

    // Examines nothing: true.
    virtual bool CheckComparisonItems(IDisplayList *Items) = 0;
    // Examines nothing in Items: ItemIndex -1, Filter "", true when both
    // loaders' connections open (both are closed again).
    virtual bool CheckComparisonFilters(IDisplayList *Items, int &ItemIndex, QString &Filter) = 0;
    // The working list becomes one fresh copy of every item of the
    // comparison list, in order; both connections are open meanwhile.
    virtual bool TestComparisonItems() = 0;
    // Compares the tables of the working list.
    virtual bool CompareData() = 0;
    // The comparison list becomes the working list's items (the working
    // list keeps them).
    virtual bool MoveRowComparisonItems() = 0;
    // Every item of the comparison list: the three Selected flags and
    // Updated false, the error and skip counts 0.
    virtual bool ResetCompareItemStatuses() = 0;
    // The items of the comparison list with an update of any kind set:
    // Direction 1 in CountA, 2 in CountB.
    virtual void GetUpdateCounts(int &CountA, int &CountB) = 0;
    // Over the comparison list: the items with a difference, and the
    // sums of the identical, modified, added and missing counts.
    virtual void GetStatusCounts(int &Tables, int &Equal, int &Modified, int &Added, int &Deleted) = 0;

    // ---- reading a table's files ----
    // Closes the files read so far and, when Value is not empty, opens
    // the data file Value and its index file and reads the header.
    virtual void SetDataFileName(const QString &Value) = 0;
    // Reads into FieldList (emptied first) the next row from index record
    // CurRow on whose status belongs to Mode (a TCalcStyle), leaving CurRow
    // just past its record. Answers 1 when the row was read, 3 when that
    // row is not selected (nothing read), 0 when no such row is left. The
    // index records counted are those of the categories the Save flags
    // write, so reader and writer must agree on them.
    virtual int GetFileRow(int Mode, int &CurRow, IFieldList *FieldList) = 0;
    // True when the last GetFileRow answered 0 because the table's files
    // could not be read (a damaged or cut index record, a record pointing
    // outside the data file; reported to the events object), not because
    // no row was left. A caller that reads a table to its end asks this
    // after a 0 before taking the table as read whole. False again at the
    // next SetDataFileName or GetFileRow.
    virtual bool ReadFailed() = 0;
    // "status", "side" or "selected" (any letter case) of the record read
    // last.
    virtual int GetDataIndexProp(const QString &PropValue) = 0;

protected:
    ~IDataCompare() = default;
};

#undef TAMZO_DATACOMPARE_PURE_FLAG

} // namespace tamzo
