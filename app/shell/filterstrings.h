#pragma once
// The view and report filter flags of an options object as tables, in the
// orders the program keeps them in: the project record's two filter
// strings (one character a flag, "1" set, "0" clear) and the copies of the
// display-related options between a project and the global options. The
// writers, the readers and the tests walk the same tables.

#include "com/unknown.h"

#include <QString>

#include <span>

namespace tamzo {

struct IReportFilters;
struct IViewFilters;

// A Boolean flag of an option group: its name and its two accessors.
template <class Group>
struct FilterFlag
{
    const char *Name;
    com::WordBool (*Get)(Group *);
    void (*Set)(Group *, com::WordBool);
};
using ViewFilterFlag = FilterFlag<IViewFilters>;
using ReportFilterFlag = FilterFlag<IReportFilters>;

// The project's display filter string, position by position (39).
std::span<const ViewFilterFlag> DisplayFilterPositions();
// The project's report filter string, position by position (37).
std::span<const ReportFilterFlag> ReportFilterPositions();
// The view filters as the global options lend them to a project and take
// them back: positions 1-30 of the display string, then stoplists, plan
// guides, broker priorities, sequences and packages, then the four
// outcomes (39).
std::span<const ViewFilterFlag> ViewFilterCopyOrder();
// The report filters the global options take from a project: positions
// 1-29 of the report string, then sequences, packages, stoplists, plan
// guides and broker priorities, then positions 30-37 (42).
std::span<const ReportFilterFlag> ReportFilterCopyOrder();

// One character a flag of Group, in the order of Flags.
template <class Group>
QString FilterString(Group *Filters, std::span<const FilterFlag<Group>> Flags)
{
    QString text;
    text.reserve(int(Flags.size()));
    for (const FilterFlag<Group> &flag : Flags)
        text += flag.Get(Filters) ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

// Each flag of Flags read from From and written to To, in order.
template <class Group>
void CopyFilterFlags(Group *From, Group *To, std::span<const FilterFlag<Group>> Flags)
{
    for (const FilterFlag<Group> &flag : Flags)
        flag.Set(To, flag.Get(From));
}

} // namespace tamzo
