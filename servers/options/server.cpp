// The classes of the options server.

#include "optiongroups.h"
#include "options.h"

#include "catalogue/catalogue.h"

namespace tamzo::options {

// Lists the server's classes in one table, each row joining a catalogue class id and a name to a
// maker for the implementing type. The plug-in's export reads it, and so does the registration of
// the classes in process.
std::span<const com::ServerClass> optionsClasses()
{
    // Static storage, because the returned span only points at these rows and is used after the
    // call has ended.
    static const com::ServerClass classes[] = {
        {catalogue::CLASS_Options, "Options", com::makerOf<TOptions>()},
        {catalogue::CLASS_ObjectFilters, "ObjectFilters", com::makerOf<TObjectFilters>()},
        {catalogue::CLASS_ViewFilters, "ViewFilters", com::makerOf<TViewFilters>()},
        {catalogue::CLASS_TableCompareOptions, "TableCompareOptions", com::makerOf<TTableCompareOptions>()},
        {catalogue::CLASS_DefinitionCompareOptions, "DefinitionCompareOptions",
         com::makerOf<TDefinitionCompareOptions>()},
        {catalogue::CLASS_DataCompareOptions, "DataCompareOptions", com::makerOf<TDataCompareOptions>()},
        {catalogue::CLASS_OwnerOptions, "OwnerOptions", com::makerOf<TOwnerOptions>()},
        {catalogue::CLASS_GeneralOptions, "GeneralOptions", com::makerOf<TGeneralOptions>()},
        {catalogue::CLASS_ReportFilters, "ReportFilters", com::makerOf<TReportFilters>()},
    };
    return classes;
}

} // namespace tamzo::options
