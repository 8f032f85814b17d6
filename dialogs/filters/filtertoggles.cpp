#include "filtertoggles.h"

#include "ioptions.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"

namespace tamzo::filters {

void FilterToggles::buildList(FilterMode Mode)
{
    std::vector<FilterRecord> &list = records(Mode);
    list.clear();
    for (const FilterActionRow &row : filterActions())
        if (hasFilterRecord(row.kind))
            list.push_back({&row, row.tag, row.kind, false});
}

void FilterToggles::freeLists()
{
    for (auto &list : m_lists)
        list.clear();
}

void FilterToggles::releaseFilters()
{
    m_main = nullptr;
    m_sideA = nullptr;
    m_sideB = nullptr;
    m_report = nullptr;
}

FilterRecord *FilterToggles::recordForTag(FilterMode Mode, int Tag, FilterMode *Side)
{
    int number = Tag;
    if (Mode == FilterMode::fmToolA || Mode == FilterMode::fmToolB) {
        Mode = Tag <= 12 ? FilterMode::fmToolA : FilterMode::fmToolB;
        if (Tag > 12)
            number = Tag - 12;
    }
    if (Side)
        *Side = Mode;
    for (FilterRecord &record : records(Mode))
        if (record.BtnNumber == number)
            return &record;
    return nullptr;
}

void FilterToggles::execute(FilterMode Mode, FilterRecord &Record)
{
    Record.checked = !Record.checked;
    if (onExecute)
        onExecute(Mode, Record);
}

int FilterToggles::displayAll(FilterMode Mode)
{
    int raised = 0;
    for (FilterRecord &record : records(Mode))
        if (record.checked) {
            execute(Mode, record);
            ++raised;
        }
    return raised;
}

int FilterToggles::hideAll(FilterMode Mode)
{
    int raised = 0;
    for (FilterRecord &record : records(Mode))
        if (!record.checked) {
            execute(Mode, record);
            ++raised;
        }
    return raised;
}

IViewFilters *FilterToggles::viewFilters(FilterMode Mode) const
{
    switch (Mode) {
    case FilterMode::fmMain:
        return m_main.get();
    case FilterMode::fmToolA:
        return m_sideA.get();
    case FilterMode::fmToolB:
        return m_sideB.get();
    case FilterMode::fmReport:
        break;
    }
    return nullptr;
}

void FilterToggles::updateActions(FilterMode Mode, IViewFilters *ViewFilters)
{
    if (!ViewFilters || Mode == FilterMode::fmReport)
        return;
    IViewFilters *target = ViewFilters;
    if (Mode == FilterMode::fmMain) {
        m_main = com::ComPtr<IViewFilters>(ViewFilters);
    } else {
        com::ComPtr<IViewFilters> &copy = Mode == FilterMode::fmToolA ? m_sideA : m_sideB;
        if (!copy) {
            copy = com::createObject<IViewFilters>(catalogue::CLASS_ViewFilters);
            copy->LoadDefaults();
        }
        copy->CopyOptions(ViewFilters);
        target = copy.get();
    }
    for (FilterRecord &record : records(Mode))
        record.checked = !viewFilter(target, record.ObjectType);
}

void FilterToggles::updateReportActions(IReportFilters *ReportFilters)
{
    m_report = com::ComPtr<IReportFilters>(ReportFilters);
    if (!ReportFilters)
        return;
    for (FilterRecord &record : records(FilterMode::fmReport))
        record.checked = !reportFilter(ReportFilters, record.ObjectType);
}

void FilterToggles::updateReportActionsCopyMain(IReportFilters *ReportFilters, IViewFilters *ViewFilters)
{
    m_report = com::ComPtr<IReportFilters>(ReportFilters);
    if (!ReportFilters)
        return;
    for (FilterRecord &record : records(FilterMode::fmReport)) {
        setReportFilter(ReportFilters, record.ObjectType, viewFilter(ViewFilters, record.ObjectType));
        record.checked = !reportFilter(ReportFilters, record.ObjectType);
    }
}

void FilterToggles::updateOptions(FilterMode Mode)
{
    IViewFilters *target = viewFilters(Mode);
    if (!target)
        return;
    for (const FilterRecord &record : records(Mode))
        setViewFilter(target, record.ObjectType, !record.checked);
    if (Mode != FilterMode::fmMain)
        return;
    const auto word = [](bool Shown) { return Shown ? com::WordTrue : com::WordFalse; };
    target->SetViewIdentical(word(!statusChecked(StatusToggle::afIdentical)));
    target->SetViewMissing(word(!statusChecked(StatusToggle::afMissing)));
    target->SetViewAdditional(word(!statusChecked(StatusToggle::afAdditional)));
    target->SetViewDifferent(word(!statusChecked(StatusToggle::afDifferent)));
}

void FilterToggles::updateReportOptions()
{
    if (!m_report)
        return;
    for (const FilterRecord &record : records(FilterMode::fmReport))
        setReportFilter(m_report.get(), record.ObjectType, !record.checked);
}

} // namespace tamzo::filters
