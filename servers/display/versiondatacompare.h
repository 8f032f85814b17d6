#pragma once
// The data comparison display of a server version under Interface
// (IDataCompareDisplay or one derived from it), written once for every
// version: the wizard's table list (datacomparelists.cpp) and the views and
// update choices of a data comparison (datacomparechoices.cpp), what
// differs between the versions read from their DisplayVersion record. A
// choice changes the engine's item (IDataCompareItem) first and copies its
// new value to the display item, so the two agree. Its members are
// instantiated for the 2000, 2005 and 2008 interfaces.

#include "datacomparedisplay.h"
#include "displayversion.h"

namespace tamzo::display {

template <class Interface>
class TVersionDataCompareDisplay : public TDataCompareDisplay<Interface>
{
public:
    explicit TVersionDataCompareDisplay(const DisplayVersion &Version) : m_version(Version) {}

    // One wizard item per table pair present on both sides with a column
    // on both sides, its candidate keys and default key; PreviousItems
    // (may be null) carries the choices of a previous comparison over.
    bool LoadItemList(IDisplayList *Items, IComparisonList *PreviousItems) override;
    // The column pairs present on both sides, in column order (where the
    // version says so, only those whose base types are equal, letter case
    // aside under IgnoreCase).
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

protected:
    using TDataCompareDisplay<Interface>::FEvents;
    using TDataCompareDisplay<Interface>::FOptions;
    using TDataCompareDisplay<Interface>::FSchemaA;
    using TDataCompareDisplay<Interface>::FSchemaB;
    using TDataCompareDisplay<Interface>::FSchemaCompare;
    using TDataCompareDisplay<Interface>::FDataCompare;
    using TDataCompareDisplay<Interface>::runOperation;

    const DisplayVersion &m_version;
};

} // namespace tamzo::display
