#pragma once
// What the report wizard does without a window: the start state of each of
// its three reports, the three list filters as functions of the items'
// values and the filter buttons' states, the filter properties stored in
// the options' report filters, the button hints, the report ticks
// ("All", "None", the Report column) and the loading guard.
//
// A pressed filter button (and the ticked menu item that mirrors it) hides
// its category; the report filter property stores the opposite (true:
// shown).
//
//   ReportWizardLists lists(events, options);
//   lists.resetRows(WizardGrid::Schema);            // after the display filled it
//   lists.ApplyComparisonFilter(buttons);
//   if (lists.SchemaItemsSelected()) ...
//
// Item values are read by name through the display items' GetColumnValue
// family (schema, comparison and data display items). Every operation
// reports its own failure to the events object (code 0) with the texts
// below. Main thread.

#include "com/unknown.h"

#include <QString>

#include <array>
#include <vector>

namespace tamzo {

struct IDisplayList;
struct IEvents;
struct IOptions;
struct IReportFilters;
struct IViewFilters;

namespace reports {

// ---- Filter buttons -------------------------------------------------------------

// The eight comparison filters, in button order.
enum class CompareFilter { Identical, Missing, Additional, Different, AddedObjects, DeletedObjects, ModifiedObjects, IgnoredObjects };
inline constexpr int kCompareFilterCount = 8;
// Pressed (hidden) per filter.
using CompareFilterState = std::array<bool, kCompareFilterCount>;

// The four record filters of the data grid, in button order.
enum class RecordFilter { Identical, Missing, Additional, Different };
inline constexpr int kRecordFilterCount = 4;
using RecordFilterState = std::array<bool, kRecordFilterCount>;

// "DisplayIdentical" … "DisplayIgnoredObjects".
QString compareFilterProperty(CompareFilter Filter);
// "DisplayIdenticalRecords", "DisplayMissingRecords", "DisplayAddedRecords",
// "DisplayModifiedRecords".
QString recordFilterProperty(RecordFilter Filter);
// The menu items' captions: "Identical" … "Ignored Objects"; "Identical
// Records", "Missing Records", "Added Records", "Different Records".
QString compareFilterCaption(CompareFilter Filter);
QString recordFilterCaption(RecordFilter Filter);

// The comparison buttons as the comparison report opens: pressed where the
// option of that name (read through GetColumnBoolValue) is false.
CompareFilterState loadCompareFilters(IOptions *Options);
// Stores one button's category: the property is true when not pressed.
void storeCompareFilter(IReportFilters *Filters, CompareFilter Filter, bool Pressed);
void storeRecordFilter(IReportFilters *Filters, RecordFilter Filter, bool Pressed);
void storeRecordFilters(IReportFilters *Filters, const RecordFilterState &Pressed);
// "Copy": the four status buttons from the main window's view filters
// (pressed where ViewIdentical … ViewDifferent is false), stored into
// DisplayIdentical … DisplayDifferent; the other four stay.
CompareFilterState copyMainStatusFilters(IViewFilters *View, IReportFilters *Filters, CompareFilterState Current);

// Hints: "Currently filtering objects that are X" (pressed) or "Click to
// hide objects that are X" with X "Identical" … "Ignored"; the record
// buttons "Currently filtering Identical records" / "Click to hide
// Identical records" (also Missing and Additional) and for Different the
// comparison button's text.
QString compareFilterHint(CompareFilter Filter, bool Pressed);
QString recordFilterHint(RecordFilter Filter, bool Pressed);

// ---- The sets the filters test ------------------------------------------------

// The shown object kind codes as a text: a leading comma and a comma after
// each code (",0,1,5,"), from the report filter property of every kind.
QString kindFilterText(IReportFilters *Filters);
// The shown status codes (Identical gives 0 and 4, Missing 2, Additional 1,
// Different 3) and action codes (Identical 0, Added Objects 1 and 3,
// Deleted Objects 2 and 4, Modified Objects 5 and 6, Ignored Objects 7) of
// the buttons not pressed, in the same form.
QString statusFilterText(const CompareFilterState &Pressed);
QString actionFilterText(const CompareFilterState &Pressed);
// Whether Code is in such a text.
bool inFilterText(const QString &Set, int Code);

// What the filters read of one item.
struct WizardRow
{
    int objectType = 0;
    int status = 0;
    int fixStatus = 0;
    bool dataItem = false; // a data display item (the counts below are read)
    int modified = 0;
    int missing = 0;
    int added = 0;
    bool selected = false;
};
// The values of a schema, comparison or data display item by name; a
// null or other item reads as zeros.
WizardRow readWizardRow(com::IDispatch *Item);
// Sets the item's report tick.
void setWizardRowSelected(com::IDispatch *Item, bool Selected);

bool schemaRowShown(const QString &Kinds, const WizardRow &Row);
bool comparisonRowShown(const QString &Kinds, const QString &Statuses, const QString &Actions, const WizardRow &Row);
// Hidden as soon as one of its kinds of rows is: modified rows with
// Different pressed, missing rows with Missing, added rows with
// Additional, no differing rows at all with Identical.
bool dataRowShown(const RecordFilterState &Pressed, const WizardRow &Row);

// ---- The three reports' start state ----------------------------------------------

enum class WizardKind { Structure, Comparison, RowComparison };

struct WizardStart
{
    WizardKind kind = WizardKind::Structure;
    QString caption;              // the window's caption
    QString structurePageCaption; // the first page of the tab bar
    bool structurePage = true;    // the tab shown
    bool dataPage = false;
    int activePage = 0;           // 0 structure, 1 data
    bool comparisonToolBar = false;
    bool recordToolBar = false;
    bool printPreview = false;
    bool statusActionColumns = false;
    int spareWidthColumn = 1;     // structure grid: 1 Name, 4 Action
    bool comparisonFilters = false; // the comparison buttons loaded from the options
    // The record buttons as they start ("Identical Records" pressed).
    RecordFilterState records{true, false, false, false};
    QString missingRecordsText;   // hint and menu caption of Missing and Additional
    QString addedRecordsText;
    // The record properties the report stores as it opens (Identical,
    // Missing, Additional, Different), when it stores them.
    bool storesRecordProperties = false;
    RecordFilterState recordPropertiesShown{false, false, false, false};
    bool applyDataFilter = false; // the data filter applied as it opens
};

// The structure report: Summary is only passed on to the HTML report.
WizardStart structureStart();
// The comparison report; WithData when a data comparison and its display
// are both set (the combined report).
WizardStart comparisonStart(bool WithData, const QString &DisplayNameB);
// The data comparison report: Detailed shows the record filters; else
// Printed shows Print and Preview.
WizardStart rowComparisonStart(bool Detailed, bool Printed, const QString &DisplayNameB);
// Writes the start's record properties into Filters (when it stores any).
void storeStartFilters(IReportFilters *Filters, const WizardStart &Start);

// ---- The two lists ------------------------------------------------------------------

enum class WizardGrid { Schema, Data };

// The failure texts of the wizard's operations.
inline const QString kSchemaFilterError = QStringLiteral("Error Applying Schema Filters: ");
inline const QString kComparisonFilterError = QStringLiteral("Error Applying Schema Comparison Filters: ");
inline const QString kDataFilterError = QStringLiteral("Error Applying Data Comparison Filters: ");
inline const QString kStructureShowError =
    QStringLiteral("Error occurred while displaying Structure Report Filters Screen: ");
inline const QString kComparisonShowError =
    QStringLiteral("Error occurred while displaying Detailed Comparison Report Filters Screen: ");
inline const QString kRowComparisonShowError =
    QStringLiteral("Error occurred while displaying Data Comparison Report Filters Screen: ");

// The wizard's two item lists (SchemaObjects, DataObjects), the shown
// state of each row and the loading guard.
class ReportWizardLists
{
public:
    // Makes two new display lists initialised with Events.
    ReportWizardLists(IEvents *Events, IOptions *Options);
    ~ReportWizardLists();
    ReportWizardLists(const ReportWizardLists &) = delete;
    ReportWizardLists &operator=(const ReportWizardLists &) = delete;

    IDisplayList *SchemaObjects() const { return m_lists[0].get(); }
    IDisplayList *DataObjects() const { return m_lists[1].get(); }
    // Takes a caller's list as the data list (the unattended writer); it is
    // let go, not emptied, when the lists are cleared.
    void SetDataObjects(IDisplayList *List);
    IDisplayList *list(WizardGrid Grid) const { return m_lists[size_t(Grid)].get(); }

    // Set while the window sets its own controls: the filters do nothing.
    // A filter that fails leaves it set.
    bool loading = false;

    // One row per item of the grid's list, every row shown.
    void resetRows(WizardGrid Grid);
    int rowCount(WizardGrid Grid) const { return int(m_shown[size_t(Grid)].size()); }
    bool rowShown(WizardGrid Grid, int Row) const { return m_shown[size_t(Grid)].at(size_t(Row)); }
    WizardRow row(WizardGrid Grid, int Row) const;
    com::ComPtr<com::IDispatch> item(WizardGrid Grid, int Row) const;
    // The first shown row, -1 when none.
    int firstShown(WizardGrid Grid) const;

    // The three filters; false when skipped (loading) or failed.
    bool ApplySchemaFilter();
    bool ApplyComparisonFilter(const CompareFilterState &Pressed);
    bool ApplyRowComparisonFilter(const RecordFilterState &Pressed);

    // "All" ticks every shown row not yet ticked, "None" clears every shown
    // ticked one; the rows changed are answered (to repaint).
    std::vector<int> SetShownSelected(WizardGrid Grid, bool Selected);
    std::vector<int> SelectAll(WizardGrid Grid) { return SetShownSelected(Grid, true); }
    std::vector<int> SelectNone(WizardGrid Grid) { return SetShownSelected(Grid, false); }
    // The Report column's click or the space key on a row.
    void ToggleSelected(WizardGrid Grid, int Row);
    // Whether any shown row is ticked.
    bool SchemaItemsSelected() const { return anySelected(WizardGrid::Schema); }
    bool DataItemsSelected() const { return anySelected(WizardGrid::Data); }

    // Empties both lists of its own (asking each to clear itself) and
    // forgets every list.
    void clear();

private:
    bool anySelected(WizardGrid Grid) const;
    template <class Body>
    bool guarded(const QString &Prefix, Body &&body);

    com::ComPtr<IEvents> m_events;
    com::ComPtr<IOptions> m_options;
    std::array<com::ComPtr<IDisplayList>, 2> m_lists;
    std::array<std::vector<bool>, 2> m_shown;
    std::array<bool, 2> m_owned{true, true};
};

} // namespace reports
} // namespace tamzo
