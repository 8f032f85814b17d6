/*
 * Works out which rows the report wizard shows, which report ticks change, and the start settings
 * of its three reports. Tables indexed by the filter enums tie a button to its property name,
 * texts and setter, and code tables turn button states into comma-delimited sets. A filter builds
 * its sets once, reads each item into a WizardRow and writes the verdict to m_shown, which the
 * ticking methods then consult. resetRows has to run after a list is filled, because the filters
 * walk m_shown rather than the list. Buttons hold "hidden" and properties hold "shown", so storing
 * a button inverts it.
 */
#include "reportwizardlogic.h"

#include "filtertables.h"
#include "ioptions.h"

#include "catalogue/catalogue.h"
#include "displaycore/idisplaycore.h"
#include "eventhelpers.h"
#include "shared/ishared.h"

#include <exception>

namespace tamzo::reports {

namespace {

// The setter is a member pointer so that one call in storeCompareFilter serves all eight
// properties. hintName is kept apart from caption because a hint reads "objects that are Added"
// where the menu says "Added Objects".
struct CompareFilterRow
{
    const char *property;
    const char *caption;
    const char *hintName;
    com::WordBool (IReportFilters::*get)();
    void (IReportFilters::*set)(com::WordBool);
};

// Rows are found by casting a CompareFilter to int, so their order must be that of the enum. The
// first four must also remain the status filters, because copyMainStatusFilters addresses them as
// 0 to 3.
const CompareFilterRow kCompareFilters[kCompareFilterCount] = {
    {"DisplayIdentical", "Identical", "Identical", &IReportFilters::DisplayIdentical,
     &IReportFilters::SetDisplayIdentical},
    {"DisplayMissing", "Missing", "Missing", &IReportFilters::DisplayMissing, &IReportFilters::SetDisplayMissing},
    {"DisplayAdditional", "Additional", "Additional", &IReportFilters::DisplayAdditional,
     &IReportFilters::SetDisplayAdditional},
    {"DisplayDifferent", "Different", "Different", &IReportFilters::DisplayDifferent,
     &IReportFilters::SetDisplayDifferent},
    {"DisplayAddedObjects", "Added Objects", "Added", &IReportFilters::DisplayAddedObjects,
     &IReportFilters::SetDisplayAddedObjects},
    {"DisplayDeletedObjects", "Deleted Objects", "Deleted", &IReportFilters::DisplayDeletedObjects,
     &IReportFilters::SetDisplayDeletedObjects},
    {"DisplayModifiedObjects", "Modified Objects", "Modified", &IReportFilters::DisplayModifiedObjects,
     &IReportFilters::SetDisplayModifiedObjects},
    {"DisplayIgnoredObjects", "Ignored Objects", "Ignored", &IReportFilters::DisplayIgnoredObjects,
     &IReportFilters::SetDisplayIgnoredObjects},
};

struct RecordFilterRow
{
    const char *property;
    const char *caption;
    void (IReportFilters::*set)(com::WordBool);
};

// Indexed by RecordFilter, whose names differ from the properties in two places: Additional (2)
// stores DisplayAddedRecords and Different (3) stores DisplayModifiedRecords.
const RecordFilterRow kRecordFilters[kRecordFilterCount] = {
    {"DisplayIdenticalRecords", "Identical Records", &IReportFilters::SetDisplayIdenticalRecords},
    {"DisplayMissingRecords", "Missing Records", &IReportFilters::SetDisplayMissingRecords},
    {"DisplayAddedRecords", "Added Records", &IReportFilters::SetDisplayAddedRecords},
    {"DisplayModifiedRecords", "Different Records", &IReportFilters::SetDisplayModifiedRecords},
};

// The codes each comparison filter stands for in the status and the action
// set (-1 ends a list).
const int kStatusCodes[kCompareFilterCount][3] = {{0, 4, -1}, {2, -1}, {1, -1}, {3, -1},
                                                  {-1}, {-1}, {-1}, {-1}};
// A filter with no codes here leaves the action set unchanged when pressed. Code 0 is listed under
// Identical alone, so pressing Identical drops rows with fixStatus 0 whatever their status. The
// language pads short rows with zeros, and 0 is a real code, so each list needs its own -1.
const int kActionCodes[kCompareFilterCount][3] = {{0, -1}, {-1}, {-1}, {-1}, {1, 3, -1}, {2, 4, -1}, {5, 6, -1},
                                                  {7, -1}};

// Joins the codes of the filters that are not pressed. With only Identical pressed, kStatusCodes
// gives ",2,1,3,"; with all eight pressed the result is a lone comma, in which inFilterText finds
// no code. The codes follow filter order, not numeric order, which a text search does not mind.
QString wizardCodeSet(const CompareFilterState &Pressed, const int (&Codes)[kCompareFilterCount][3])
{
    QString set(QLatin1Char(','));
    for (int f = 0; f < kCompareFilterCount; ++f) {
        if (Pressed[size_t(f)])
            continue;
        for (int c = 0; c < 3 && Codes[f][c] >= 0; ++c)
            set += QString::number(Codes[f][c]) + QLatin1Char(',');
    }
    return set;
}

com::WordBool wizardWordFlag(bool Value)
{
    return Value ? com::WordTrue : com::WordFalse;
}

// The highest object kind code the report filters name.
constexpr int kLastFilterKind = 34;

} // namespace

// The cast is not range-checked, here or in the other table lookups, so Filter must be one of the
// enum's values.
QString compareFilterProperty(CompareFilter Filter)
{
    return QLatin1String(kCompareFilters[int(Filter)].property);
}

QString recordFilterProperty(RecordFilter Filter)
{
    return QLatin1String(kRecordFilters[int(Filter)].property);
}

QString compareFilterCaption(CompareFilter Filter)
{
    return QLatin1String(kCompareFilters[int(Filter)].caption);
}

QString recordFilterCaption(RecordFilter Filter)
{
    return QLatin1String(kRecordFilters[int(Filter)].caption);
}

CompareFilterState loadCompareFilters(IOptions *Options)
{
    // Value-initialised to false, so null options open the report with no button pressed and
    // nothing hidden.
    CompareFilterState pressed{};
    if (!Options)
        return pressed;
    for (int f = 0; f < kCompareFilterCount; ++f)
        pressed[size_t(f)] = !Options->GetColumnBoolValue(QLatin1String(kCompareFilters[f].property));
    return pressed;
}

// Pressing Missing, for example, stores WordFalse in DisplayMissing. Only the property changes
// here; the rows follow when ApplyComparisonFilter is called with the button states.
void storeCompareFilter(IReportFilters *Filters, CompareFilter Filter, bool Pressed)
{
    if (Filters)
        (Filters->*kCompareFilters[int(Filter)].set)(wizardWordFlag(!Pressed));
}

void storeRecordFilter(IReportFilters *Filters, RecordFilter Filter, bool Pressed)
{
    if (Filters)
        (Filters->*kRecordFilters[int(Filter)].set)(wizardWordFlag(!Pressed));
}

void storeRecordFilters(IReportFilters *Filters, const RecordFilterState &Pressed)
{
    for (int f = 0; f < kRecordFilterCount; ++f)
        storeRecordFilter(Filters, RecordFilter(f), Pressed[size_t(f)]);
}

// Without a view nothing is stored and Current comes back unchanged. With a view but null Filters
// the returned buttons are still updated and only the storing is skipped. The caller has to apply
// the returned state to its buttons and run the filter itself.
CompareFilterState copyMainStatusFilters(IViewFilters *View, IReportFilters *Filters, CompareFilterState Current)
{
    if (!View)
        return Current;
    const bool shown[4] = {bool(View->ViewIdentical()), bool(View->ViewMissing()), bool(View->ViewAdditional()),
                           bool(View->ViewDifferent())};
    // Relies on shown[] having the order of the first four CompareFilter values. Entries 4 to 7 of
    // Current pass through untouched.
    for (int f = 0; f < 4; ++f) {
        Current[size_t(f)] = !shown[f];
        storeCompareFilter(Filters, CompareFilter(f), !shown[f]);
    }
    return Current;
}

QString compareFilterHint(CompareFilter Filter, bool Pressed)
{
    return (Pressed ? QStringLiteral("Currently filtering objects that are ")
                    : QStringLiteral("Click to hide objects that are ")) +
           QLatin1String(kCompareFilters[int(Filter)].hintName);
}

QString recordFilterHint(RecordFilter Filter, bool Pressed)
{
    // Has to come before the lookup below: names has three entries, and Different would index a
    // fourth.
    if (Filter == RecordFilter::Different)
        return compareFilterHint(CompareFilter::Different, Pressed);
    static const char *const names[] = {"Identical", "Missing", "Additional"};
    return (Pressed ? QStringLiteral("Currently filtering ") : QStringLiteral("Click to hide ")) +
           QLatin1String(names[int(Filter)]) + QStringLiteral(" records");
}

// The kinds come from the stored report filters and not from button states, so a changed kind
// property takes effect at the next filter run. If no kind is shown the result is a lone comma,
// which hides all schema rows.
QString kindFilterText(IReportFilters *Filters)
{
    QString set(QLatin1Char(','));
    for (int kind = 0; kind <= kLastFilterKind; ++kind) {
        // Codes without a name are gaps in the range 0 to kLastFilterKind. They never enter the
        // set, so an item of such a kind is hidden.
        if (filters::reportFilterName(kind).isEmpty())
            continue;
        if (filters::reportFilter(Filters, kind))
            set += QString::number(kind) + QLatin1Char(',');
    }
    return set;
}

QString statusFilterText(const CompareFilterState &Pressed)
{
    return wizardCodeSet(Pressed, kStatusCodes);
}

QString actionFilterText(const CompareFilterState &Pressed)
{
    return wizardCodeSet(Pressed, kActionCodes);
}

// The commas on both sides make the match exact: code 1 is looked up as ",1," and is not found in
// ",10,12,". This is why the sets must start with a comma and have one after each code.
bool inFilterText(const QString &Set, int Code)
{
    return Set.contains(QLatin1Char(',') + QString::number(Code) + QLatin1Char(','));
}

// The interfaces are tried in a fixed order and the first that answers decides which values are
// read. Fields outside that branch stay 0, so a schema item has status and fixStatus 0 and only a
// data item sets dataItem.
WizardRow readWizardRow(com::IDispatch *Item)
{
    WizardRow row;
    if (!Item)
        return row;
    const com::ComPtr<com::IDispatch> item(Item);
    if (const auto data = item.query<IDataDisplayItem>()) {
        row.dataItem = true;
        row.modified = data->GetInteger(QStringLiteral("Modified"));
        row.missing = data->GetInteger(QStringLiteral("Missing"));
        row.added = data->GetInteger(QStringLiteral("Added"));
        row.selected = data->GetFlag(QStringLiteral("Selected"));
    } else if (const auto compare = item.query<ICompareItem>()) {
        row.objectType = compare->GetInteger(QStringLiteral("ObjectType"));
        row.status = compare->GetInteger(QStringLiteral("Status"));
        row.fixStatus = compare->GetInteger(QStringLiteral("FixStatus"));
        row.selected = compare->GetFlag(QStringLiteral("Selected"));
    } else if (const auto schema = item.query<ISchemaItem>()) {
        row.objectType = schema->GetInteger(QStringLiteral("ObjectType"));
        row.selected = schema->GetFlag(QStringLiteral("Selected"));
    }
    return row;
}

// Tries the interfaces in the same order as readWizardRow, so the tick is written through the
// interface it is read from. An item with none of the three is left alone.
void setWizardRowSelected(com::IDispatch *Item, bool Selected)
{
    if (!Item)
        return;
    const com::ComPtr<com::IDispatch> item(Item);
    if (const auto data = item.query<IDataDisplayItem>())
        data->SetSelected(wizardWordFlag(Selected));
    else if (const auto compare = item.query<ICompareItem>())
        compare->SetSelected(wizardWordFlag(Selected));
    else if (const auto schema = item.query<ISchemaItem>())
        schema->SetSelected(wizardWordFlag(Selected));
}

bool schemaRowShown(const QString &Kinds, const WizardRow &Row)
{
    return inFilterText(Kinds, Row.objectType);
}

// All three sets must contain the row's value. With only Identical pressed, a row of status 4 is
// hidden even if its kind and action are in their sets, because 4 is missing from ",2,1,3,".
bool comparisonRowShown(const QString &Kinds, const QString &Statuses, const QString &Actions, const WizardRow &Row)
{
    return inFilterText(Kinds, Row.objectType) && inFilterText(Statuses, Row.status) &&
           inFilterText(Actions, Row.fixStatus);
}

// One pressed category is enough to hide the row, even if another of its counts is still wanted.
// With modified 3 and added 2, pressing Additional hides it although Different is not pressed.
// Identical applies only when all three counts are 0.
bool dataRowShown(const RecordFilterState &Pressed, const WizardRow &Row)
{
    if (Row.modified > 0 && Pressed[size_t(RecordFilter::Different)])
        return false;
    if (Row.missing > 0 && Pressed[size_t(RecordFilter::Missing)])
        return false;
    if (Row.added > 0 && Pressed[size_t(RecordFilter::Additional)])
        return false;
    if (Row.modified == 0 && Row.missing == 0 && Row.added == 0 && Pressed[size_t(RecordFilter::Identical)])
        return false;
    return true;
}

// ---- Start states ----------------------------------------------------------------

WizardStart structureStart()
{
    WizardStart start;
    start.kind = WizardKind::Structure;
    start.caption = QStringLiteral("Structure Report");
    start.structurePageCaption = QStringLiteral("Structure Settings");
    start.spareWidthColumn = 1;
    return start;
}

namespace {

// Shared by the combined report and the detailed data comparison. records holds pressed states and
// recordPropertiesShown holds shown states, so the two must stay each other's inverse: Identical
// starts pressed and is stored as not shown.
void recordStart(WizardStart &Start, const QString &DisplayNameB)
{
    Start.recordToolBar = true;
    Start.records = {true, false, false, false};
    Start.missingRecordsText = QStringLiteral("Records missing from ") + DisplayNameB;
    Start.addedRecordsText = QStringLiteral("Records added to ") + DisplayNameB;
    Start.storesRecordProperties = true;
    Start.recordPropertiesShown = {false, true, true, true};
    Start.applyDataFilter = true;
}

} // namespace

// Without data, storesRecordProperties keeps its default of false, so storeStartFilters leaves the
// record properties as they were. The structure page stays the active one in both cases.
WizardStart comparisonStart(bool WithData, const QString &DisplayNameB)
{
    WizardStart start;
    start.kind = WizardKind::Comparison;
    start.caption = QStringLiteral("Comparison Report");
    start.structurePageCaption = QStringLiteral("Structure Comparison Settings");
    start.comparisonToolBar = true;
    start.statusActionColumns = true;
    start.spareWidthColumn = 4;
    start.comparisonFilters = true;
    if (WithData) {
        start.dataPage = true;
        recordStart(start, DisplayNameB);
    }
    return start;
}

WizardStart rowComparisonStart(bool Detailed, bool Printed, const QString &DisplayNameB)
{
    WizardStart start;
    start.kind = WizardKind::RowComparison;
    start.caption = QStringLiteral("Data Comparison Report");
    start.structurePageCaption = QStringLiteral("Structure Comparison Settings");
    start.structurePage = false;
    start.dataPage = true;
    // The structure page is switched off, so the data page has to be the active one.
    start.activePage = 1;
    // Printed counts only when Detailed is false. In that case all four record properties are
    // stored as not shown, yet no data filter runs, so the grid starts with its rows unfiltered.
    if (Detailed) {
        recordStart(start, DisplayNameB);
        start.printPreview = false;
    } else {
        start.recordToolBar = false;
        start.storesRecordProperties = true;
        start.recordPropertiesShown = {false, false, false, false};
        start.printPreview = Printed;
        start.applyDataFilter = false;
    }
    return start;
}

void storeStartFilters(IReportFilters *Filters, const WizardStart &Start)
{
    if (!Start.storesRecordProperties)
        return;
    // The value is inverted here because storeRecordFilter inverts it again: shown true is passed
    // as Pressed false and stored as WordTrue.
    for (int f = 0; f < kRecordFilterCount; ++f)
        storeRecordFilter(Filters, RecordFilter(f), !Start.recordPropertiesShown[size_t(f)]);
}

// ---- The lists -----------------------------------------------------------------------

ReportWizardLists::ReportWizardLists(IEvents *Events, IOptions *Options)
    : m_events(Events), m_options(Options)
{
    for (auto &list : m_lists) {
        list = CoDisplayList::Create<IDisplayList>();
        if (list)
            list->Initialise(Events);
    }
}

// Releasing the pointers alone would not empty the lists made here, so clear() is called
// explicitly.
ReportWizardLists::~ReportWizardLists()
{
    clear();
}

// The wizard's own data list is emptied before it is replaced, while a list set by an earlier call
// is only released. m_owned[1] is not set back to true afterwards, so from here on clear() will
// not empty the data list.
void ReportWizardLists::SetDataObjects(IDisplayList *List)
{
    if (m_owned[1] && m_lists[1])
        m_lists[1]->Clear();
    m_lists[1] = com::ComPtr<IDisplayList>(List);
    m_owned[1] = false;
    resetRows(WizardGrid::Data);
}

// Fixes the row count from the list's size at this moment and discards earlier filter results.
// Items added later stay outside the filters and ticking until this runs again. A null list gives
// no rows.
void ReportWizardLists::resetRows(WizardGrid Grid)
{
    IDisplayList *target = list(Grid);
    m_shown[size_t(Grid)].assign(size_t(target ? target->Count() : 0), true);
}

// Null when the grid has no list. Row is not checked here; readWizardRow and setWizardRowSelected
// both accept a null entry.
com::ComPtr<com::IDispatch> ReportWizardLists::item(WizardGrid Grid, int Row) const
{
    com::ComPtr<com::IDispatch> entry;
    if (IDisplayList *target = list(Grid))
        target->GetItem(Row, entry);
    return entry;
}

WizardRow ReportWizardLists::row(WizardGrid Grid, int Row) const
{
    return readWizardRow(item(Grid, Row).get());
}

int ReportWizardLists::firstShown(WizardGrid Grid) const
{
    const auto &shown = m_shown[size_t(Grid)];
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i])
            return int(i);
    return -1;
}

// Runs a filter body with loading set, so a filter call made meanwhile returns false at once
// instead of nesting. If the body throws midway, rows already visited keep their new state and the
// rest keep the old one.
template <class Body>
bool ReportWizardLists::guarded(const QString &Prefix, Body &&body)
{
    if (loading)
        return false;
    loading = true;
    try {
        body();
    } catch (const std::exception &e) {
        // Left set: later filter requests of the window do nothing.
        StoreErrorDetails(m_events.get(), Prefix + QString::fromUtf8(e.what()), 0);
        return false;
    }
    loading = false;
    return true;
}

bool ReportWizardLists::ApplySchemaFilter()
{
    return guarded(kSchemaFilterError, [&] {
        // The kind set is built once, before the loop, so the properties are not read again for
        // each row. The get() result is used inside the same expression, which keeps whatever
        // ReportFilters() returned alive during the call.
        const QString kinds = kindFilterText(m_options ? m_options->ReportFilters().get() : nullptr);
        auto &shown = m_shown[0];
        for (size_t i = 0; i < shown.size(); ++i)
            shown[i] = schemaRowShown(kinds, row(WizardGrid::Schema, int(i)));
    });
}

bool ReportWizardLists::ApplyComparisonFilter(const CompareFilterState &Pressed)
{
    return guarded(kComparisonFilterError, [&] {
        const QString kinds = kindFilterText(m_options ? m_options->ReportFilters().get() : nullptr);
        // Statuses and actions come from the Pressed argument, not from the stored properties, so
        // a caller must pass the current button states even after storing them.
        const QString statuses = statusFilterText(Pressed);
        const QString actions = actionFilterText(Pressed);
        auto &shown = m_shown[0];
        for (size_t i = 0; i < shown.size(); ++i)
            shown[i] = comparisonRowShown(kinds, statuses, actions, row(WizardGrid::Schema, int(i)));
    });
}

bool ReportWizardLists::ApplyRowComparisonFilter(const RecordFilterState &Pressed)
{
    return guarded(kDataFilterError, [&] {
        auto &shown = m_shown[1];
        for (size_t i = 0; i < shown.size(); ++i) {
            const WizardRow values = row(WizardGrid::Data, int(i));
            // An item without the data interface keeps its previous state. Its counts read as
            // zeros, so testing it would wrongly treat it as an identical row.
            if (values.dataItem)
                shown[i] = dataRowShown(Pressed, values);
        }
    });
}

// Hidden rows keep their ticks, so "None" does not clear a tick that a filter has hidden. Rows
// already in the wanted state are neither written nor returned, which keeps the repaint small.
std::vector<int> ReportWizardLists::SetShownSelected(WizardGrid Grid, bool Selected)
{
    std::vector<int> changed;
    const auto &shown = m_shown[size_t(Grid)];
    for (size_t i = 0; i < shown.size(); ++i) {
        if (!shown[i])
            continue;
        const auto entry = item(Grid, int(i));
        if (readWizardRow(entry.get()).selected != Selected) {
            setWizardRowSelected(entry.get(), Selected);
            changed.push_back(int(i));
        }
    }
    return changed;
}

// The range test uses the row count set by resetRows, so a row of -1 or a click below the last row
// does nothing. Unlike SetShownSelected, it does not ask whether the row is shown.
void ReportWizardLists::ToggleSelected(WizardGrid Grid, int Row)
{
    if (Row < 0 || Row >= rowCount(Grid))
        return;
    const auto entry = item(Grid, Row);
    setWizardRowSelected(entry.get(), !readWizardRow(entry.get()).selected);
}

// A ticked row hidden by a filter does not count, so the answer can change when a filter runs
// although no tick did.
bool ReportWizardLists::anySelected(WizardGrid Grid) const
{
    const auto &shown = m_shown[size_t(Grid)];
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i] && row(Grid, int(i)).selected)
            return true;
    return false;
}

// Can be called repeatedly, as the second pass finds only null lists. The row states go together
// with the lists, so rowCount is 0 afterwards and the filters have nothing to visit.
void ReportWizardLists::clear()
{
    for (size_t g = 0; g < m_lists.size(); ++g) {
        // A caller's list is only let go, never emptied.
        if (m_lists[g] && m_owned[g])
            m_lists[g]->Clear();
        m_lists[g] = nullptr;
        m_shown[g].clear();
    }
}

} // namespace tamzo::reports
