#pragma once
// The definition of a data comparison without a window: the table list of
// the data compare wizard, the checks that run before a comparison, the
// building of one data comparison item per chosen table, and the calls into
// the data comparison engine, in the order both roads share.
//
// The wizard window (the interactive road) wraps one DataCompareDefinition:
// it shows `grid`, asks its own questions and then calls CompareSelected().
// The unattended road is ExecuteRowComparison(), which makes a definition
// of its own, never shown, and runs the comparison the engine's stored
// comparison list describes.
//
// Which tables are offered and how the tables of both sides are paired is
// the data display's (LoadItemList); the definition never pairs tables.
//
// Reports go through StoreErrorDetails to the events object; no member
// raises to its caller. Codes: 0 plain error, -11 nothing left to compare,
// -15 query and load problems, 100 a filter's error text.
//
// Ownership: holds a reference to each of the six objects it is given and
// owns its display list; Close() empties and lets go of the list.
//
// Threading: main thread only.

#include "com/unknown.h"

#include <QString>

namespace tamzo {

struct IDataCompare;
struct IDataCompareDisplay;
struct IDisplayList;
struct IEvents;
struct ILoad;
struct IOptions;

namespace dialogs {

class DataCompareDefinition
{
public:
    // Stores the six objects, makes and initialises the display list and
    // sets the bracket strings from side A's server type (none for Oracle
    // and MySQL, TServerType 3 and 6). Raises com::ComError when the list
    // cannot be made or side A has no loader.
    DataCompareDefinition(IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                          IDataCompareDisplay *DataDisplay, ILoad *LoadA, ILoad *LoadB);
    ~DataCompareDefinition();
    DataCompareDefinition(const DataCompareDefinition &) = delete;
    DataCompareDefinition &operator=(const DataCompareDefinition &) = delete;

    com::ComPtr<IEvents> Events;
    com::ComPtr<IOptions> Options;
    com::ComPtr<IDataCompare> DataCompare;
    com::ComPtr<IDataCompareDisplay> DataDisplay;
    com::ComPtr<ILoad> LoadA, LoadB;
    // One table item (IDataWizardItem) per offered table, as the display
    // fills it; null after Close().
    com::ComPtr<IDisplayList> grid;
    QString LeftSquareBracket, RightSquareBracket; // "[" and "]", or both empty
    bool GoCheckCols = false; // the user began editing a filter cell
    bool FilterActive = false; // a search-box filter hides rows of the window
    // The four save check boxes of the options page: which row kinds the
    // engine writes to its data files.
    bool SaveIdentical = false, SaveModified = false, SaveMissing = false, SaveAdded = false;

    // The engine's four save flags into the check boxes, and back.
    void ReadSaveFlags();
    void WriteSaveFlags();

    // Clears `grid` and has the display fill it from the engine's
    // comparison list. False when the display failed; with ReportMissing,
    // also when the engine has no comparison list ("Unable to Display Table
    // List##...", code -15).
    bool LoadItems(bool ReportMissing);

    // Items of `grid` whose Selected is true, hidden rows included.
    int NumTablesSelected() const;
    // Whether the table item's "Name" holds "!#" (a system table); false
    // when the item cannot be read.
    static bool IsSysTable(com::IDispatch *Item);

    // Runs each filter of each selected item of Items against its side
    // ("Select Count(*) From <owner>.<table> Where <filter>", the filter as
    // the user wrote it). True when every filter ran. On the first failure
    // ItemIndex is the item's index and Side "A" or "B" ("Error in Filter
    // A|" or "...B|" + the driver's text, code 100, when it has a text).
    // Both connections are open meanwhile and closed on every path.
    bool CheckComparisonFilters(IDisplayList *Items, int &ItemIndex, QString &Side);

    // Builds the engine's new comparison list: one data comparison item per
    // selected item of Items, in list order. Success is false when a
    // connection cannot be opened, a copy of columns fails (the items made
    // so far stay in the list), a select query or its trial run fails, or
    // something raises ("Error in CheckComparisonItems: (<step>) ...",
    // code 0); the last three leave the new list cleared. Both connections
    // are open meanwhile and closed on every path.
    void CheckComparisonItems(IDisplayList *Items, bool &Success);

    // The wizard's Compare, after its own questions and checks: the check
    // boxes into the engine, the display's UpdateItemList, the items, then
    // the comparison between the progress window's opening and closing (the
    // results closed before and shown after a comparison that succeeded).
    // True when the comparison ran (the wizard closes, whether or not it
    // succeeded); false when a step before it stopped the handler or
    // something raised ("Cannot Run Compare##...", code 0).
    bool CompareSelected();

    // The unattended comparison of the engine's stored comparison list: the
    // steps of ExecuteRowComparison after the definition was made. Closes
    // the definition on every path.
    bool ExecuteStored();

    // Empties and lets go of `grid` (the window's close).
    void Close();

    // The step CheckComparisonItems reached last (1 to 15).
    int Step() const { return m_step; }

private:
    // The table name of one side in the form of the filter check.
    QString tableName(const QString &Owner, const QString &Name) const;

    int m_step = 0;
};

// Runs the comparison that the data comparison object already describes
// (a project's stored selection) without showing anything. True when the
// engine compared the data and moved the new items into place. Failures
// are reported through Events ("Error occurred while executing Data
// Comparison: ..." for an unexpected one, code 0).
bool ExecuteRowComparison(IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                          IDataCompareDisplay *DataDisplay, ILoad *LoadA, ILoad *LoadB);

} // namespace dialogs
} // namespace tamzo
