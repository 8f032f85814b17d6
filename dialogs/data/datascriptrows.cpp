/*
 * Copies the choice made in one side's script items into the row flags of the compared tables,
 * after resetting all earlier flags, and reports whether anything was chosen.
 */
#include "datascriptrows.h"

#include "displaycore/idisplaycore.h"
#include "irowcompare.h"

#include "com/errors.h"
#include "shared/ishared.h"

namespace tamzo::dialogs {

bool SelectDataScriptRows(IDataCompare *DataCompare, IDisplayList *Items, bool &Selected)
{
    Selected = false;
    if (!DataCompare || !Items)
        throw com::ComError(com::E_Pointer, QStringLiteral("No data comparison or script items"));
    // Without the reset, flags left from an earlier selection would add rows to this script.
    if (!DataCompare->ResetCompareItemStatuses())
        return false;
    const int count = Items->Count();
    for (int i = 0; i < count; ++i) {
        com::ComPtr<com::IDispatch> entry;
        // Raising here leaves the flags of earlier items set, so a caller must not go on to write
        // a script after an exception.
        if (!Items->GetItem(i, entry) || !entry)
            throw com::ComError(com::E_InvalidArg, QStringLiteral("No data script item %1").arg(i));
        const com::ComPtr<IDataScriptItem> item = entry.query<IDataScriptItem>();
        if (!item)
            throw com::ComError(com::E_NoInterface, QStringLiteral("Item %1 is not a data script item").arg(i));
        const com::ComPtr<IDataCompareItem> table = item->DataCompareItem().query<IDataCompareItem>();
        if (!table)
            throw com::ComError(com::E_Pointer, QStringLiteral("Data script item %1 has no table").arg(i));
        const bool chosen = item->Visible() && item->Selected();
        const com::WordBool flag = chosen ? com::WordTrue : com::WordFalse;
        switch (item->RecordType()) {
        case 0:
            table->SetModifiedSelected(flag);
            break;
        case 1:
            table->SetMissingSelected(flag);
            break;
        case 2:
            table->SetAddedSelected(flag);
            break;
        default:
            // This continues the loop, not the switch, so an unknown kind never reaches the line
            // that updates Selected, even when its item is chosen.
            continue;
        }
        Selected = Selected || chosen;
    }
    return true;
}

} // namespace tamzo::dialogs
