#pragma once
// The report dialogs and writers and the name-fixing windows of the dialogs
// library, as the report and tool entry points (reportdisplay.h,
// tooldisplay.h) call them. The windows live in the widget library, which
// the program links and the shell does not: the program binds its
// implementations here at start-up (bindReportFilters, bindReportWizard,
// bindNameFixWindows); until then an entry point fails with "... are not
// available", reported like any other failure.
//
// Owner is the window that owns the dialog (the main window) and
// ParentHandle its native window; both are handed on unchanged. Every
// object argument may be null where the entry point allows it.
//
// Threading: main thread only. The bindings are not owned.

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
struct IScripter;
struct IToolList;

// The classic report dialogs and their writers (ReportFilters).
class ReportFilterDialogs
{
public:
    virtual ~ReportFilterDialogs() = default;
    // The structure report of one database; Display is initialised.
    virtual void ShowStructureReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                            ISchema *Schema, IDisplay *Display) = 0;
    virtual void ShowComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options,
                                             quintptr ParentHandle, ISchema *SchemaA, ISchema *SchemaB,
                                             ISchemaCompare *SchemaCompare, ICompareDisplay *CompareDisplay) = 0;
    // The writers: true when the report was written.
    virtual bool SaveStructureComparisonReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                               ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                               ICompareDisplay *CompareDisplay, const QString &OutputType,
                                               const QString &FileName) = 0;
    virtual bool SaveStructureReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *Schema,
                                     IDisplay *Display, const QString &OutputType, const QString &FileName) = 0;
};

// The report wizard (ReportWizard). Summary selects the summary mode of a
// structure report; Spare is not read. Detailed shows the record filters
// of a data report, Printed its print and preview buttons.
class ReportWizardDialogs
{
public:
    virtual ~ReportWizardDialogs() = default;
    virtual void ShowStructureReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                            ISchema *Schema, IDisplay *Display, bool Summary, bool Spare) = 0;
    // DataCompare and DataCompareDisplay may be null (structure only).
    virtual void ShowComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options,
                                             quintptr ParentHandle, ISchema *SchemaA, ISchema *SchemaB,
                                             ISchemaCompare *SchemaCompare, IDataCompare *DataCompare,
                                             ICompareDisplay *CompareDisplay, IDataCompareDisplay *DataCompareDisplay,
                                             bool Summary, bool Spare) = 0;
    virtual void ShowRowComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options,
                                                quintptr ParentHandle, ISchema *SchemaA, ISchema *SchemaB,
                                                ISchemaCompare *SchemaCompare, IDataCompare *DataCompare,
                                                IDataCompareDisplay *DataCompareDisplay, bool Detailed,
                                                bool Printed) = 0;
    // The data comparison report of the tables of DataObjects; true when
    // it was written.
    virtual bool SaveRowComparisonReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                         ISchema *SchemaB, ISchemaCompare *SchemaCompare, IDataCompare *DataCompare,
                                         IDataCompareDisplay *DataCompareDisplay, IDisplayList *DataObjects,
                                         const QString &OutputType, const QString &FileName) = 0;
};

// The name-fixing windows (IncorrectNames, QualifyNames, StarViews). The
// scripters are initialised; a side without a schema has no scripter.
class NameFixWindows
{
public:
    virtual ~NameFixWindows() = default;
    virtual void ShowIncorrectNames(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                    ISchema *SchemaB, IToolList *ListA, IToolList *ListB, IScripter *ScripterA,
                                    IScripter *ScripterB) = 0;
    virtual void ShowUnqualifiedNames(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *Schema,
                                      IToolList *List, IScripter *Scripter) = 0;
    virtual void ShowStarViews(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *Schema, IToolList *List,
                               IScripter *Scripter) = 0;
};

// The program's bindings (null unbinds).
void bindReportFilters(ReportFilterDialogs *Dialogs);
void bindReportWizard(ReportWizardDialogs *Dialogs);
// MainWindow owns every tool window.
void bindNameFixWindows(NameFixWindows *Windows, QObject *MainWindow);

} // namespace tamzo
