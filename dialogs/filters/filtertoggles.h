#pragma once
// The filter panel's toggles without a window: one list of toggle records
// per mode, kept in step with the mode's filter object. The panel window
// holds one FilterToggles and mirrors each record's checked state in its
// actions, bound buttons and check boxes.
//
// A record is checked when its kind is filtered out (hidden). The side
// copies of the script manager's view filters are private objects made by
// the view filters' class identifier on first use and live until the
// toggles go. Main thread.

#include "filtertables.h"

#include "com/unknown.h"

#include <array>
#include <functional>
#include <vector>

namespace tamzo {

struct IReportFilters;
struct IViewFilters;

namespace filters {

enum class FilterMode { fmMain, fmToolA, fmToolB, fmReport };
inline constexpr int kFilterModeCount = 4;

// One toggle: the action row, its number (the action's Tag) and kind.
struct FilterRecord
{
    const FilterActionRow *action = nullptr;
    int BtnNumber = 0;
    int ObjectType = 0;
    bool checked = false;
};

// The four status toggles of the main mode, in this order.
enum class StatusToggle { afIdentical, afMissing, afAdditional, afDifferent };

class FilterToggles
{
public:
    // Called once for every executed toggle of a mode (the host's
    // notification); Record is the toggle after the change.
    std::function<void(FilterMode, const FilterRecord &)> onExecute;

    // Rebuilds the mode's list from the action table: a record for every
    // action whose kind gets one, in table order, none checked.
    void buildList(FilterMode Mode);
    void freeLists();
    // Lets go of the filter objects (the side copies included).
    void releaseFilters();
    std::vector<FilterRecord> &records(FilterMode Mode) { return m_lists[size_t(Mode)]; }
    const std::vector<FilterRecord> &records(FilterMode Mode) const { return m_lists[size_t(Mode)]; }

    // The record a host control of Tag binds to, or null. The script
    // manager's controls (fmToolA) split at 12: a tag up to 12 binds side
    // A's record of that number, a larger one side B's record of the tag
    // less 12 (*Side tells which).
    FilterRecord *recordForTag(FilterMode Mode, int Tag, FilterMode *Side = nullptr);

    // Toggles a record and raises the mode's notification once.
    void execute(FilterMode Mode, FilterRecord &Record);
    // "All" executes every checked toggle, "None" every unchecked one;
    // the number of notifications raised.
    int displayAll(FilterMode Mode);
    int hideAll(FilterMode Mode);

    // Filters to toggles. fmMain keeps ViewFilters and uses it; the tool
    // modes copy it into their private copy (made and reset on first use).
    // A null ViewFilters changes nothing; fmReport is not handled here.
    void updateActions(FilterMode Mode, IViewFilters *ViewFilters);
    void updateReportActions(IReportFilters *ReportFilters);
    // Every report kind's view filter written into its report filter, then
    // the toggles set from the report filters.
    void updateReportActionsCopyMain(IReportFilters *ReportFilters, IViewFilters *ViewFilters);
    // Toggles to filters: the mode's filter object (nothing when it does
    // not exist, or for fmReport); in fmMain also the four status filters.
    void updateOptions(FilterMode Mode);
    void updateReportOptions();

    bool statusChecked(StatusToggle Toggle) const { return m_status[size_t(Toggle)]; }
    void setStatusChecked(StatusToggle Toggle, bool Checked) { m_status[size_t(Toggle)] = Checked; }

    // The filter objects of the modes (null until known).
    IViewFilters *viewFilters(FilterMode Mode) const;
    IReportFilters *reportFilters() const { return m_report.get(); }

private:
    std::array<std::vector<FilterRecord>, kFilterModeCount> m_lists;
    std::array<bool, 4> m_status{};
    com::ComPtr<IViewFilters> m_main, m_sideA, m_sideB;
    com::ComPtr<IReportFilters> m_report;
};

} // namespace filters
} // namespace tamzo
