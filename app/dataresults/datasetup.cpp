/*
 * Copies the table setup of a shown data comparison into the project document's comparison record.
 * The display fills a list, each usable item of it becomes one TSelectedData entry, and the
 * finished entries replace the record's list as the last step. QuotedColumnNames turns the
 * compared and the selected columns into text for those entries.
 */
#include "datasetup.h"

#include "displaylistmodel.h"
#include "idisplay.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "project/projectrecords.h"
#include "project/xmlcomponent.h"
#include "texthelpers.h"

#include <memory>

namespace tamzo::dataresults {

namespace {

// Gives "dbo.Orders" for table Orders of owner dbo, and a lone "." when that side has no table.
QString ownerName(const com::ComPtr<IBaseObject> &Table)
{
    return Table ? Table->Owner() + u'.' + Table->Name() : QStringLiteral(".");
}

} // namespace

QString QuotedColumnNames(IColumnList *Columns)
{
    QStringList names;
    for (int i = 0, n = Columns ? Columns->Count() : 0; i < n; ++i) {
        com::ComPtr<com::IDispatch> entry;
        // An item that cannot be fetched is left out, while one without a left column still adds
        // an empty pair of quotes. Columns Id and Note give "Id","Note".
        if (!Columns->GetItem(i, entry))
            continue;
        const auto pair = entry.query<IColumnListItem>();
        const auto column = pair ? pair->LeftColumn().query<IColumn>() : com::ComPtr<IColumn>();
        names << QuotedStr(column ? column->ColName() : QString(), u'"');
    }
    return names.join(u',');
}

bool StoreDataSetup(TXMLComponent &Document, IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                    IDataCompareDisplay *Display)
{
    TData *record = nullptr;
    // The record is made before Display is checked, so a document without one may gain it even
    // when the function returns false.
    if (!Document.GetRowComparison(record)) {
        Document.AddRowComparison(true, true, true, true, QString(), QString(), QString(), false, false, true,
                                  false, false, false, 0);
        Document.GetRowComparison(record);
    }
    if (!record || !Display)
        return false;

    const com::ComPtr<IDisplayList> list = results::newDisplayList(Events);
    if (!Display->DisplayDataCompare(list.get()))
        return false;

    TOwnedList<TSelectedData> entries;
    for (int i = 0, n = list->Count(); i < n; ++i) {
        com::ComPtr<com::IDispatch> entry;
        list->GetItem(i, entry);
        const auto item = entry.query<IDataDisplayItem>();
        const auto table = item ? item->DataCompareItem().query<IDataCompareItem>() : com::ComPtr<IDataCompareItem>();
        // Items that are not data display items, or that carry no compared table, get no entry.
        if (!table)
            continue;
        auto data = std::make_unique<TSelectedData>();
        data->LeftItemName = ownerName(table->LeftItem());
        data->RightItemName = ownerName(table->RightItem());
        data->Key = table->IndexName();
        // Without an index name the key is described by its columns instead.
        if (data->Key.isEmpty())
            data->Key = table->DisplayKeyCols();
        data->Columns = QuotedColumnNames(table->CompareCols().get());
        data->SelectedColumns = QuotedColumnNames(table->SelectCols().get());
        data->AllColumnsSelected = table->AllColumnsSelected();
        data->InsertAll = table->InsertAll();
        data->FilterA = table->FilterA();
        data->FilterB = table->FilterB();
        data->UpdateModified = item->UpdateModified();
        data->UpdateMissing = item->UpdateMissing();
        data->UpdateAdded = item->UpdateAdded();
        data->Update = data->UpdateModified || data->UpdateMissing || data->UpdateAdded;
        // Only 1 means "A"; 0, 2 or another value is stored as "B".
        data->Direction = item->Direction() == 1 ? QStringLiteral("A") : QStringLiteral("B");
        data->DisableForeignKeys = item->DisableForeignKeys();
        data->DisableTriggers = item->DisableTriggers();
        data->DisableIndexesAndConstraints = item->DisableIndexesAndConstraints();
        entries.push_back(std::move(data));
    }

    // These two are fixed for the record as a whole; each entry carries its own direction and
    // update flags.
    record->Direction = QStringLiteral("B");
    record->SelectAll = true;
    // Without a DataCompare the record keeps the save flags it already had, and without options
    // the same holds for the Disable switches below.
    if (DataCompare) {
        record->StoreIdentical = DataCompare->SaveIdentical();
        record->StoreModified = DataCompare->SaveModified();
        record->StoreMissing = DataCompare->SaveMissing();
        record->StoreAdded = DataCompare->SaveAdded();
    }
    if (const auto options = Options ? Options->DataCompareOptions() : com::ComPtr<IDataCompareOptions>()) {
        record->DisableForeignKeys = options->DisableForeignKeys();
        record->DisableTriggers = options->DisableTriggers();
        record->DisableIndexesAndConstraints = options->DisableIndexesAndConstraints();
    }
    record->Selected = std::move(entries);
    return true;
}

} // namespace tamzo::dataresults
