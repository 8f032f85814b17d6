#pragma once
// The report entry points of the main window's report menu and of the
// unattended run: each makes what the dialog needs (a display of the
// schema's server version, versionchoice.h), calls the report dialog or
// writer the program bound (reporthooks.h), and lets go of what it made,
// whatever happened.
//
// Every routine catches its own failures (a display class that cannot be
// created, an unbound dialog, an error of the dialog) and reports them
// through StoreErrorDetails with the events object it was given: "Error in
// " + the routine's name + ": " + the message, code 0. The Save routines
// then answer false. Nothing raises to the caller.
//
// The mode flags are the report wizard's two trailing flags (reporthooks.h),
// passed on unchanged.
//
// Threading: main thread only.

#include <QObject>
#include <QString>

namespace tamzo {

struct ICompareDisplay;
struct IDataCompare;
struct IDataCompareDisplay;
struct IDisplay;
struct IDisplayList;
struct IEvents;
struct IOptions;
struct ISchema;
struct ISchemaCompare;

namespace ReportDisplay {

// Legacy set: a display of Schema's version, initialised with Events and
// Options, and the classic structure report dialog. Legacy clear: the
// report wizard through ShowHTMLStructureReportFilters (flags true, false).
void ShowStructureReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                ISchema *Schema, bool Legacy);
// Legacy set: the classic comparison report dialog. Legacy clear: the
// wizard through ShowHTMLStructureComparisonReportFilters without a data
// comparison (flags true, false).
void ShowStructureComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                          ISchema *SchemaA, ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                          ICompareDisplay *CompareDisplay, bool Legacy);
// A display of Schema's version, initialised, and the wizard's structure
// report.
void ShowHTMLStructureReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                    ISchema *Schema, bool Summary, bool Spare);
// The wizard's comparison report (the data comparison may be null).
void ShowHTMLStructureComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options,
                                              quintptr ParentHandle, ISchema *SchemaA, ISchema *SchemaB,
                                              ISchemaCompare *SchemaCompare, IDataCompare *DataCompare,
                                              ICompareDisplay *CompareDisplay,
                                              IDataCompareDisplay *DataCompareDisplay, bool Summary, bool Spare);
// The wizard's data comparison report.
void ShowRowComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                    ISchema *SchemaA, ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                    IDataCompare *DataCompare, IDataCompareDisplay *DataCompareDisplay,
                                    bool Detailed, bool Printed);

// The writers without a dialog: the writer's answer, false after an error.
bool SaveStructureComparisonReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                   ISchema *SchemaB, ISchemaCompare *SchemaCompare, ICompareDisplay *CompareDisplay,
                                   const QString &OutputType, const QString &FileName);
bool SaveStructureReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *Schema, IDisplay *Display,
                         const QString &OutputType, const QString &FileName);
bool SaveRowComparisonReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                             ISchemaCompare *SchemaCompare, IDataCompare *DataCompare,
                             IDataCompareDisplay *DataCompareDisplay, IDisplayList *DataObjects,
                             const QString &OutputType, const QString &FileName);

// The names the unattended run's report handlers use.
inline bool WriteStructureComparisonReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                           ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                           ICompareDisplay *CompareDisplay, const QString &OutputType,
                                           const QString &FileName)
{
    return SaveStructureComparisonReport(Owner, Events, Options, SchemaA, SchemaB, SchemaCompare, CompareDisplay,
                                         OutputType, FileName);
}
inline bool WriteStructureReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *Schema,
                                 IDisplay *Display, const QString &OutputType, const QString &FileName)
{
    return SaveStructureReport(Owner, Events, Options, Schema, Display, OutputType, FileName);
}
inline bool WriteDataReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                            ISchemaCompare *SchemaCompare, IDataCompare *DataCompare,
                            IDataCompareDisplay *DataCompareDisplay, IDisplayList *DataObjects,
                            const QString &OutputType, const QString &FileName)
{
    return SaveRowComparisonReport(Owner, Events, Options, SchemaA, SchemaB, SchemaCompare, DataCompare,
                                   DataCompareDisplay, DataObjects, OutputType, FileName);
}

} // namespace ReportDisplay

} // namespace tamzo
