/*
 * Runs the structure, comparison and data comparison reports without a window. Each writer has
 * writerOutput turn its format and file name into a device setting, hands that to the matching run
 * function and returns its answer. guardedWrite surrounds the whole call, so a std::exception ends
 * as a stored event and false instead of reaching the caller.
 */
#include "reportfilters.h"

#include "reportfilterslogic.h"
#include "reportrun.h"

#include "eventhelpers.h"

#include <exception>

namespace tamzo::reports {

namespace {

// The output of a writer: its Format's device, no dialog of any kind.
ReportOutput writerOutput(const QString &Format, const QString &FileName)
{
    // "printer" gives the Printer device with no file name; "xls" with "out" gives a PDF file
    // named "out.pdf".
    const ReportFormatOutput chosen = reportFormatOutput(Format, FileName);
    ReportOutput output;
    output.device = chosen.printer ? ReportDevice::Printer : ReportDevice::PDFFile;
    output.fileName = chosen.fileName;
    output.printDialog = false;
    return output;
}

// Runs Write; an exception becomes Prefix + its message in the events.
template <class Write>
bool guardedWrite(IEvents *Events, const QString &Prefix, Write &&write)
{
    // A false from Write is passed on without an event from here; only a caught exception is
    // stored. The writers' lambdas capture by reference, which holds because Write runs before
    // guardedWrite returns.
    try {
        return write();
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, Prefix + QString::fromUtf8(e.what()), 0);
    }
    return false;
}

} // namespace

bool SaveStructureReport(QObject *, IEvents *Events, IOptions *Options, ISchema *Schema, IDisplay *Display,
                         const QString &Format, const QString &FileName)
{
    return guardedWrite(Events, QStringLiteral("Error in SaveStructureReport: "), [&] {
        return runStructureReport(Options, Events, kReportFiltersErrorPrefix, Display, Schema,
                                  writerOutput(Format, FileName));
    });
}

bool SaveStructureComparisonReport(QObject *, IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                                   ISchemaCompare *, ICompareDisplay *CompareDisplay, const QString &Format,
                                   const QString &FileName)
{
    return guardedWrite(Events, QStringLiteral("Error in SaveStructureComparisonReport: "), [&] {
        // writerOutput is called inside the lambda, so an exception while the output is chosen is
        // stored too.
        return runComparisonReport(Options, Events, kReportFiltersErrorPrefix, CompareDisplay, SchemaA, SchemaB,
                                   writerOutput(Format, FileName));
    });
}

bool SaveRowComparisonReport(QObject *, IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                             ISchemaCompare *, IDataCompare *, IDataCompareDisplay *DataCompareDisplay,
                             IDisplayList *DataObjects, const QString &Format, const QString &FileName)
{
    return guardedWrite(Events, QStringLiteral("Error in SaveRowComparisonReport: "), [&] {
        return runRowComparisonReport(Options, Events, kReportWizardErrorPrefix, DataCompareDisplay, DataObjects,
                                      SchemaA, SchemaB, writerOutput(Format, FileName));
    });
}

} // namespace tamzo::reports
