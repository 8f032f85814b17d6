/*
 * Routes report requests to the report dialogs or the report wizard the program has bound, and
 * turns a failure into stored error details instead of an exception. Two file-wide pointers hold
 * the bindings, and the entry points reach them through accessors that throw while a pointer is
 * null. That lookup happens inside each entry point's try block, whose handler passes the
 * routine's name and the message to the events object. The structure report dialogs also get a
 * display created for the one call, while the writers use the displays their caller passes.
 */
#include "reportdisplay.h"

#include "reporthooks.h"

#include "eventhelpers.h"
#include "idisplay.h"
#include "versionchoice.h"

#include "com/errors.h"

#include <stdexcept>

namespace tamzo {

namespace {

// Both bindings start null and hold no ownership, so a bound object must stay alive until it is
// replaced or unbound with null.
ReportFilterDialogs *boundReportFilters = nullptr;
ReportWizardDialogs *boundReportWizard = nullptr;

// Call this only inside a try block of an entry point: the throw is how a missing binding reaches
// reportFailure.
ReportFilterDialogs &reportFilters()
{
    if (!boundReportFilters)
        throw std::runtime_error("The report dialogs are not available");
    return *boundReportFilters;
}

// The wizard has its own check because it is bound separately: the classic dialogs can be
// available while the wizard is not, and the reverse.
ReportWizardDialogs &reportWizard()
{
    if (!boundReportWizard)
        throw std::runtime_error("The report wizard is not available");
    return *boundReportWizard;
}

// A display of the schema's server version, initialised; released by its
// holder whatever happens next.
com::ComPtr<IDisplay> reportDisplayFor(ISchema *Schema, IEvents *Events, IOptions *Options)
{
    // The class is chosen from the schema, so two schemas of different server versions can get
    // different display classes behind the same interface.
    com::ComPtr<IDisplay> display = createVersioned<IDisplay>(versionedClass(VersionedComponent::Display, Schema));
    // Initialise has to come before the display is handed on, since the classic dialog expects an
    // initialised one. A throw here still releases the display, because the local pointer already
    // holds it.
    display->Initialise(Events, Options);
    return display;
}

// Must run inside a catch block, because currentExceptionMessage reads the exception being
// handled. Routine names the public entry point, so a failure caught in SaveStructureReport is
// stored with the text "Error in SaveStructureReport: " in front of its message.
void reportFailure(IEvents *Events, const char *Routine)
{
    StoreErrorDetails(Events, QStringLiteral("Error in %1: ").arg(QLatin1String(Routine)) +
                                  com::currentExceptionMessage(),
                      0);
}

} // namespace

// Swaps the pointer and leaves the earlier object untouched. The accessor reads the pointer on
// each call, so the change counts from the next report on.
void bindReportFilters(ReportFilterDialogs *Dialogs)
{
    boundReportFilters = Dialogs;
}

void bindReportWizard(ReportWizardDialogs *Dialogs)
{
    boundReportWizard = Dialogs;
}

namespace ReportDisplay {

void ShowStructureReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                ISchema *Schema, bool Legacy)
{
    try {
        if (Legacy) {
            // The display is made before the binding is looked up, so when both would fail it is
            // the display's error that gets reported. The local pointer keeps the display alive
            // until the dialog call returns or throws.
            const com::ComPtr<IDisplay> display = reportDisplayFor(Schema, Events, Options);
            reportFilters().ShowStructureReportFilters(Owner, Events, Options, ParentHandle, Schema, display.get());
        } else {
            // The wizard routine catches its own failures, so they are stored once, under the name
            // ShowHTMLStructureReportFilters, and do not reach the handler below.
            ShowHTMLStructureReportFilters(Owner, Events, Options, ParentHandle, Schema, true, false);
        }
    } catch (...) {
        reportFailure(Events, "ShowStructureReportFilters");
    }
}

void ShowStructureComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                          ISchema *SchemaA, ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                          ICompareDisplay *CompareDisplay, bool Legacy)
{
    try {
        // Neither branch creates a display: the caller's CompareDisplay serves both. The wizard
        // branch passes null for the data comparison and its display, which the wizard takes as
        // structure only.
        if (Legacy)
            reportFilters().ShowComparisonReportFilters(Owner, Events, Options, ParentHandle, SchemaA, SchemaB,
                                                        SchemaCompare, CompareDisplay);
        else
            ShowHTMLStructureComparisonReportFilters(Owner, Events, Options, ParentHandle, SchemaA, SchemaB,
                                                     SchemaCompare, nullptr, CompareDisplay, nullptr, true, false);
    } catch (...) {
        reportFailure(Events, "ShowStructureComparisonReportFilters");
    }
}

void ShowHTMLStructureReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                    ISchema *Schema, bool Summary, bool Spare)
{
    try {
        // This routine's hold on the display ends when the wizard call returns, so nothing has to
        // be released by the caller.
        const com::ComPtr<IDisplay> display = reportDisplayFor(Schema, Events, Options);
        reportWizard().ShowStructureReportFilters(Owner, Events, Options, ParentHandle, Schema, display.get(),
                                                  Summary, Spare);
    } catch (...) {
        reportFailure(Events, "ShowHTMLStructureReportFilters");
    }
}

void ShowHTMLStructureComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options,
                                              quintptr ParentHandle, ISchema *SchemaA, ISchema *SchemaB,
                                              ISchemaCompare *SchemaCompare, IDataCompare *DataCompare,
                                              ICompareDisplay *CompareDisplay,
                                              IDataCompareDisplay *DataCompareDisplay, bool Summary, bool Spare)
{
    try {
        // The objects go through as given, nulls included, so a structure-only call arrives here
        // with DataCompare and DataCompareDisplay both null.
        reportWizard().ShowComparisonReportFilters(Owner, Events, Options, ParentHandle, SchemaA, SchemaB,
                                                   SchemaCompare, DataCompare, CompareDisplay, DataCompareDisplay,
                                                   Summary, Spare);
    } catch (...) {
        reportFailure(Events, "ShowHTMLStructureComparisonReportFilters");
    }
}

void ShowRowComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                    ISchema *SchemaA, ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                    IDataCompare *DataCompare, IDataCompareDisplay *DataCompareDisplay,
                                    bool Detailed, bool Printed)
{
    try {
        // Detailed and Printed are neighbouring flags of the same type, so a swap would compile
        // unnoticed; keep their order in step with ReportWizardDialogs.
        reportWizard().ShowRowComparisonReportFilters(Owner, Events, Options, ParentHandle, SchemaA, SchemaB,
                                                      SchemaCompare, DataCompare, DataCompareDisplay, Detailed,
                                                      Printed);
    } catch (...) {
        reportFailure(Events, "ShowRowComparisonReportFilters");
    }
}

bool SaveStructureComparisonReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                   ISchema *SchemaB, ISchemaCompare *SchemaCompare, ICompareDisplay *CompareDisplay,
                                   const QString &OutputType, const QString &FileName)
{
    try {
        // The writer's own false is returned without storing anything here; only an exception adds
        // error details.
        return reportFilters().SaveStructureComparisonReport(Owner, Events, Options, SchemaA, SchemaB, SchemaCompare,
                                                             CompareDisplay, OutputType, FileName);
    } catch (...) {
        reportFailure(Events, "SaveStructureComparisonReport");
        // The caller sees the same false as when the writer declines, and only the stored details
        // tell the two apart.
        return false;
    }
}

bool SaveStructureReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *Schema, IDisplay *Display,
                         const QString &OutputType, const QString &FileName)
{
    try {
        // Display is the caller's and goes on unchanged. Unlike the structure dialogs above, this
        // routine neither creates nor initialises one.
        return reportFilters().SaveStructureReport(Owner, Events, Options, Schema, Display, OutputType, FileName);
    } catch (...) {
        reportFailure(Events, "SaveStructureReport");
        return false;
    }
}

bool SaveRowComparisonReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                             ISchemaCompare *SchemaCompare, IDataCompare *DataCompare,
                             IDataCompareDisplay *DataCompareDisplay, IDisplayList *DataObjects,
                             const QString &OutputType, const QString &FileName)
{
    try {
        // This writer belongs to the wizard, unlike the two structure writers, so a run that saves
        // data reports needs bindReportWizard even when it shows no dialog.
        return reportWizard().SaveRowComparisonReport(Owner, Events, Options, SchemaA, SchemaB, SchemaCompare,
                                                      DataCompare, DataCompareDisplay, DataObjects, OutputType,
                                                      FileName);
    } catch (...) {
        reportFailure(Events, "SaveRowComparisonReport");
        return false;
    }
}

} // namespace ReportDisplay

} // namespace tamzo
