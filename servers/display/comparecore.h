#pragma once
// The work of a structure comparison's display, written once for every
// server version and reading what differs between them from the version's
// DisplayVersion record: the result list and its refresh
// (compareresultlist.cpp), the side-by-side rows of a compared table
// (comparedetaillists.cpp), and the definition texts, diagram rows,
// summary, database property scripts and script rows of a pair
// (comparedefinitions.cpp). TCompareResultsDisplay (compareresultlist.h)
// puts it under a version's interface.
//
// Every list operation empties the caller's lists first (a list that
// refuses stops it silently, answering false), then adds one display item
// per entry it walks; on a failure it reports "Error in <operation>: "
// and the message to the events object and answers false, the items added
// so far staying in the list.

#include "comparedisplay.h"
#include "comparetexts.h"
#include "displayversion.h"

namespace tamzo::display {

class TCompareCore : public CompareDisplayFields
{
public:
    explicit TCompareCore(const DisplayVersion &Version) : m_version(Version) {}

protected:
    ~TCompareCore() = default;

    // The result list and its refresh (compareresultlist.h).
    bool DisplaySchemaCompare(IDisplayList *List, bool AllTriggers);
    bool RefreshSchemaCompareItem(ICompareItem *Item);
    bool RefreshSchemaCompareList(IDisplayList *List);

    // Side-by-side rows of a table pair: one row in each list per
    // sub-object pair, an empty row on the side that lacks the
    // sub-object. Columns come in position order, or by name when the
    // table option SortColsBy is not 0.
    bool DisplayColumns(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB);
    bool DisplayIndexes(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB);
    bool DisplayConstraints(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB);
    bool DisplayForeignKeys(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB);
    bool DisplayProperties(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB);
    bool DisplayPermissions(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB);
    bool DisplayFullTextColumns(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB);
    // The texts of a row brought up to date from the key or constraint it
    // holds (after its forced trust or an option changed).
    bool RefreshForeignKey(IForeignKeyItem *Item);
    bool RefreshConstriant(IConstraintItem *Item);

    // The definition texts of a pair, each side from its display
    // (DisplayA, DisplayB); a missing side gives an empty text. A side's
    // display that fails has reported itself: the operation answers
    // false, the texts after it untouched. Their messages name the
    // version's comparison class. A table's text is built with the other
    // side's schema; where the version aligns them, a compression clause
    // that only one side writes ("WITH (DATA_COMPRESSION = NONE)") is
    // taken out of it.
    bool DisplayTableDefintion(ITableCompare *TableCompare, QString &TextA, QString &TextB);
    bool DisplayDefinition(IBaseCompare *Compare, int ObjectType, QString &TextA, QString &TextB);
    bool DisplayCatalogDefinition(IBaseCompare *Compare, QString &TextA, QString &TextB);
    bool DisplayDiagramDefinition(IBaseCompare *Compare, QString &TextA, QString &TextB);
    // The diagrams' property rows side by side, each row's status set:
    // by its value (letter case aside under "IgnoreObjectNameCase") when
    // both diagrams are there, else 2 on side A or 1 on side B; with
    // neither, side B's rows are marked 1 only where the version says so.
    bool DisplayDiagramProperties(IBaseCompare *Compare, IDisplayList *ListA, IDisplayList *ListB);
    // Eight summary rows (Columns ... Full-Text Indexes) with the pair's
    // counts; a section the pair cannot count stops it silently.
    bool DisplayTableSummary(ITableCompare *TableCompare, IDisplayList *List);
    // The database's extended property pairs as two scripts that keep in
    // step line by line.
    bool DisplayDatabaseProperties(IComparisonList *Properties, QString &ScriptA, QString &ScriptB);
    // The script rows of each side (comparetexts.h, fillScriptItems).
    bool DisplayScriptItems(ISchemaOrderList *OrderList, IDisplayList *ListA, IDisplayList *ListB);

    // The detail loaders: fill a row from the sub-object it holds (Item),
    // empty texts when it holds none. Each reports its own failure
    // ("Error in Load...Details: ") and answers false then.
    bool LoadColumnDetails(IColumnItem *Item);
    bool LoadIndexDetails(IIndexItem *Item);
    bool LoadConstraintDetails(IConstraintItem *Item);
    bool LoadForeignKeyDetails(IForeignKeyItem *Item);
    bool LoadPropertyDetails(IPropertyItem *Item);
    bool LoadPermissionDetails(IPermissionItem *Item);
    // Table: the table of the row's side, whose full-text index gives the
    // catalog, key index and active flag.
    bool LoadFullTextColumnDetails(ITable *Table, IFullTextColumnItem *Item);

    // The two schemas' labels; raises when a schema is missing.
    CompareLabels labels() const;
    // "Error in <compareClassName>.<Operation>: ".
    QString definitionPrefix(const char *Operation) const;

    const DisplayVersion &m_version;
};

} // namespace tamzo::display
