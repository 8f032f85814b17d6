#pragma once
// The rows of one side that a data script covers, chosen from that side's
// data script items (IDataScriptItem: one per table and kind of row change,
// as the data display lists them).
//
// Used wherever data scripts are written or run: the unattended run's data
// scripts and the data script manager.

namespace tamzo {

struct IDataCompare;
struct IDisplayList;

namespace dialogs {

// Resets the selection flags of every item of DataCompare's comparison
// list, then, for each data script item of Items, sets its comparison
// item's flag of the item's kind of rows (ModifiedSelected for RecordType
// 0, MissingSelected for 1, AddedSelected for 2; another kind sets
// nothing) to whether the script item is Visible and Selected. Answers
// whether any such flag was set. False without a word when the reset
// failed (the engine reported it); raises com::ComError when an item
// cannot be read.
bool SelectDataScriptRows(IDataCompare *DataCompare, IDisplayList *Items, bool &Selected);

} // namespace dialogs
} // namespace tamzo
