#pragma once
// The result list of a structure comparison, written once for every server
// version's comparison display: one comparison item per compared pair,
// walked kind by kind, and the refresh of the items' status and action
// fields after the actions changed. What differs between the versions is
// read from their DisplayVersion record (how many kinds are walked, which
// triggers the Triggers section lists).
//
// TCompareResultsDisplay puts the core (comparecore.h) under a version's
// comparison interface; a version's comparison class derives from it with
// its record.

#include "comparecore.h"
#include "comparetexts.h"
#include "displaylists.h"
#include "displayversion.h"

#include "displaycore/idisplaycore.h"

namespace tamzo::display {

// The database properties' item (when there are any), then one comparison
// item per pair, kind by kind in a fixed order (the first
// Version.schemaKinds kinds). Unless AllTriggers, a table's and a view's
// trigger pairs follow it and the Triggers section lists only the
// triggers of a table or view whose kind is not compared, and the
// database triggers where Version.databaseTriggersListed; a procedure's
// numbered procedures follow it. Op's prefix names the section being
// walked; the items made so far stay when it raises.
void fillSchemaCompare(DisplayOperation &Op, const DisplayVersion &Version, IOptions *Options,
                       ISchemaCompare *Compare, const CompareLabels &Labels, IDisplayList *List, bool AllTriggers);

// The status and action fields of an item made again from its pair (the
// database properties' from Compare); names, dates and flags are kept.
// The status sentence names its subject as the list's build does. Raises
// on a failure.
void refreshCompareItem(ISchemaCompare *Compare, ICompareItem *Item, const CompareLabels &Labels);

// The two schemas' labels; raises when a schema is missing.
CompareLabels compareLabels(ISchema *SchemaA, ISchema *SchemaB);

// The comparison display of a server version under Interface
// (ICompareDisplay or one derived from it), its work done by the core
// (comparecore.h) with Version's record; a version's comparison class
// derives from it and adds what it alone provides.
template <class Interface>
class TCompareResultsDisplay : public TCompareDisplay<Interface, TCompareCore>
{
public:
    explicit TCompareResultsDisplay(const DisplayVersion &Version) : TCompareDisplay<Interface, TCompareCore>(Version)
    {
    }

    bool DisplaySchemaCompare(IDisplayList *List, bool AllTriggers) override
    {
        return TCompareCore::DisplaySchemaCompare(List, AllTriggers);
    }
    bool RefreshSchemaCompareItem(ICompareItem *Item) override { return TCompareCore::RefreshSchemaCompareItem(Item); }
    bool RefreshSchemaCompareList(IDisplayList *List) override { return TCompareCore::RefreshSchemaCompareList(List); }
    bool DisplayColumns(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB) override
    {
        return TCompareCore::DisplayColumns(TableCompare, ListA, ListB);
    }
    bool DisplayIndexes(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB) override
    {
        return TCompareCore::DisplayIndexes(TableCompare, ListA, ListB);
    }
    bool DisplayConstraints(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB) override
    {
        return TCompareCore::DisplayConstraints(TableCompare, ListA, ListB);
    }
    bool DisplayForeignKeys(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB) override
    {
        return TCompareCore::DisplayForeignKeys(TableCompare, ListA, ListB);
    }
    bool DisplayProperties(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB) override
    {
        return TCompareCore::DisplayProperties(TableCompare, ListA, ListB);
    }
    bool DisplayPermissions(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB) override
    {
        return TCompareCore::DisplayPermissions(TableCompare, ListA, ListB);
    }
    bool DisplayFullTextColumns(ITableCompare *TableCompare, IDisplayList *ListA, IDisplayList *ListB) override
    {
        return TCompareCore::DisplayFullTextColumns(TableCompare, ListA, ListB);
    }
    bool RefreshForeignKey(IForeignKeyItem *Item) override { return TCompareCore::RefreshForeignKey(Item); }
    bool RefreshConstriant(IConstraintItem *Item) override { return TCompareCore::RefreshConstriant(Item); }
    bool DisplayTableDefintion(ITableCompare *TableCompare, QString &TextA, QString &TextB) override
    {
        return TCompareCore::DisplayTableDefintion(TableCompare, TextA, TextB);
    }
    bool DisplayDefinition(IBaseCompare *Compare, int ObjectType, QString &TextA, QString &TextB) override
    {
        return TCompareCore::DisplayDefinition(Compare, ObjectType, TextA, TextB);
    }
    bool DisplayCatalogDefinition(IBaseCompare *Compare, QString &TextA, QString &TextB) override
    {
        return TCompareCore::DisplayCatalogDefinition(Compare, TextA, TextB);
    }
    bool DisplayDiagramDefinition(IBaseCompare *Compare, QString &TextA, QString &TextB) override
    {
        return TCompareCore::DisplayDiagramDefinition(Compare, TextA, TextB);
    }
    bool DisplayDiagramProperties(IBaseCompare *Compare, IDisplayList *ListA, IDisplayList *ListB) override
    {
        return TCompareCore::DisplayDiagramProperties(Compare, ListA, ListB);
    }
    bool DisplayTableSummary(ITableCompare *TableCompare, IDisplayList *List) override
    {
        return TCompareCore::DisplayTableSummary(TableCompare, List);
    }
    bool DisplayDatabaseProperties(IComparisonList *Properties, QString &ScriptA, QString &ScriptB) override
    {
        return TCompareCore::DisplayDatabaseProperties(Properties, ScriptA, ScriptB);
    }
    bool DisplayScriptItems(ISchemaOrderList *OrderList, IDisplayList *ListA, IDisplayList *ListB) override
    {
        return TCompareCore::DisplayScriptItems(OrderList, ListA, ListB);
    }
};

} // namespace tamzo::display
