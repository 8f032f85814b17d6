#pragma once
// The SQL Server 2008 displays: one database (TSQL2008Display, the display
// core of versiondisplay.h with the 2008 record), a structure comparison
// (TSQL2008CompareDisplay) and a data comparison
// (TSQL2008DataCompareDisplay), each on its base. A member they do not
// override answers as its base does.
//
// Every list operation empties the caller's list first (a list that
// refuses stops it silently, answering false), then adds one display item
// per entry it walks; on a failure it reports "Error in <operation>: "
// and the message to the events object and answers false, the items added
// so far staying in the list. Display items are made through the class
// catalogue (the DisplayCore classes must be registered), and lists the
// operation walks are never changed.

#include "isql2008display.h"

#include "comparereportsdisplay.h"
#include "datacomparedisplay.h"
#include "displaytext.h"
#include "versiondisplay.h"

#include "tamzoconstants.h"

namespace tamzo::display {

// The display of one database: the display core with the 2008 record.
class TSQL2008Display : public TVersionDisplay<ISQL2008Display>
{
public:
    TSQL2008Display() : TVersionDisplay(kDisplay2008) {}
};

// The result list, the side-by-side rows of a compared table, the texts
// of a pair (comparecore.h) and the comparison reports
// (comparereportsdisplay.h) are the shared ones with the 2008 record.
class TSQL2008CompareDisplay : public TCompareReportsDisplay<ISQL2008CompareDisplay>
{
public:
    TSQL2008CompareDisplay() : TCompareReportsDisplay(kDisplay2008) {}
};

// The data comparison display of SQL Server 2008 databases. The wizard's
// table list (sql2008datacomparelists.cpp) and the views and update choices
// of a data comparison (sql2008datacomparechoices.cpp). A choice changes
// the engine's item (IDataCompareItem) first and copies its new value to
// the display item, so the two agree.
class TSQL2008DataCompareDisplay : public TDataCompareDisplay<ISQL2008DataCompareDisplay>
{
public:
    // One wizard item per table pair present on both sides with a column
    // on both sides, its candidate keys and default key; PreviousItems
    // (may be null) carries the choices of a previous comparison over.
    bool LoadItemList(IDisplayList *Items, IComparisonList *PreviousItems) override;
    // The column pairs present on both sides, in column order.
    bool AvailableColumns(bool IgnoreCase, ITableCompare *TableCompare, IColumnList *Columns) override;
    // Missing: whether two keys' columns cannot be used as the comparison
    // key over the available columns.
    bool CheckColumnNames(bool IgnoreCase, IPropertyList *ColumnsA, IPropertyList *ColumnsB, IColumnList *Available,
                          bool &Missing) override;
    bool UpdateSelectedColumns(IDisplayList *Items) override;
    bool DisplaySelectColumns(com::IDispatch *WizardItem, IDisplayList *Items) override;

    bool DisplayDataCompare(IDisplayList *Items) override;
    bool DisplayExportItems(IDisplayList *Items) override;
    bool DisplayScriptItems(IDataOrderList *OrderList, IDisplayList *ScriptItemsA,
                            IDisplayList *ScriptItemsB) override;
    bool DisplayUpdateResults(IDisplayList *Results) override;

    bool SetUpdateStatus(IDataDisplayItem *Item, int RecordType) override;
    bool SetDisableTriggers(IDataDisplayItem *Item) override;
    bool SetDisableIndexesAndConstraints(IDataDisplayItem *Item) override;
    bool DisableForeignKeys(IDataDisplayItem *Item) override;
    bool SetUpdateDirection(IDataDisplayItem *Item, int Direction) override;
    bool MakeBEqualA(IDisplayList *Items) override;
    bool MakeAEqualB(IDisplayList *Items) override;
    bool IgnoreAll(IDisplayList *Items) override;
    bool IgnoreModified(IDisplayList *Items) override;
    bool IgnoreMissing(IDisplayList *Items) override;
    bool IgnoreAdded(IDisplayList *Items) override;
    bool SetUpdateStatusCLV(IDisplayList *Items, const QString &TableName, bool Update, bool UpdateModified,
                            bool UpdateMissing, bool UpdateAdded, const QString &Direction, bool DisableForeignKeys,
                            bool DisableTriggers, bool DisableIndexesAndConstraints) override;

    // Removes the data comparison report file (the base's
    // PrepareRowComparisonReportFiles writes it) from the private report
    // folder of "TempLocation"; silent.
    void DeleteReportFiles() override;
};

} // namespace tamzo::display
