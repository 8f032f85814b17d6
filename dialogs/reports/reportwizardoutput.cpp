/*
 * Runs the data comparison report to a file, the screen or a printer. Each entry point settles the
 * target first, fills a ReportOutput and passes it to runShown, which performs the run and turns
 * an exception into a message. The save functions return the file name only after a successful
 * run, so an empty string covers both a cancelled chooser and a failure.
 */
#include "reportwizardoutput.h"

#include "reportfilterslogic.h"
#include "reportrun.h"

#include "dialogservice.h"
#include "displaydialog.h"
#include "tamzoconstants.h"

#include <QCoreApplication>
#include <QDir>

#include <exception>

namespace tamzo::reports {

namespace {

struct QuickRow
{
    ReportDevice device;
    const char *fileName;
    const char *suffix;
    const char *filter;
    const char *errorTitle;
};

// Indexed by QuickOutput, so the rows must keep the enum's order. JPEG and BMP share the
// GraphicFile device, so in the output passed to the run only the file name tells them apart.
const QuickRow kQuickRows[] = {
    {ReportDevice::PDFFile, "Data Comparison Report.pdf", "pdf", "PDF Files (*.pdf)", "Error Saving PDF Report"},
    {ReportDevice::ExcelFile, "Data Comparison Report.xlsx", "xlsx", "Excel Workbook (*.xlsx)",
     "Error Saving Excel Report"},
    {ReportDevice::RTFFile, "Data Comparison Report.rtf", "rtf", "Rich Text Format (*.rtf)",
     "Error Saving RTF Report"},
    {ReportDevice::GraphicFile, "Data Comparison Report.jpg", "jpg", "JPEG Image (*.jpg)", "Error Saving JPEG Report"},
    {ReportDevice::GraphicFile, "Data Comparison Report.bmp", "bmp", "Bitmap Image (*.bmp)",
     "Error Saving Bitmap Report"},
};

// Runs the report on Output; an exception becomes the message Title.
bool runShown(const WizardReportRun &Run, const ReportOutput &Output, const QString &Title)
{
    bool done = false;
    try {
        done = runRowComparisonReport(Run.Options, Run.Events, kReportWizardErrorPrefix, Run.DataCompareDisplay,
                                      Run.DataObjects, Run.SchemaA, Run.SchemaB, Output);
    } catch (const std::exception &e) {
        ShowMsgDialog(Run.Events, Run.Parent, Title, QString::fromUtf8(e.what()), ebOk, itError);
        done = false;
    }
    // Handles pending window events before returning, after a failed run as well. Handlers may
    // therefore run while the caller is still inside this call, and the objects Run points to must
    // outlive it.
    QCoreApplication::processEvents();
    return done;
}

} // namespace

ReportDevice quickOutputDevice(QuickOutput Output)
{
    return kQuickRows[int(Output)].device;
}

QString quickOutputFileName(QuickOutput Output)
{
    return QLatin1String(kQuickRows[int(Output)].fileName);
}

// The table's suffix and filter go only to the chooser. The run gets the chosen file name as it
// was returned.
QString saveQuickOutput(const WizardReportRun &Run, QuickOutput Output)
{
    const QuickRow &row = kQuickRows[int(Output)];
    SaveFileRequest request;
    request.Title = QStringLiteral("Data Comparison Report");
    request.FileName = QLatin1String(row.fileName);
    request.DefaultSuffix = QLatin1String(row.suffix);
    request.Filters = {QLatin1String(row.filter)};
    request.Parent = Run.Parent;
    const QString fileName = askReportLocation(Run.Options, request, false);
    if (fileName.isEmpty())
        return QString();
    ReportOutput output;
    output.device = row.device;
    output.fileName = fileName;
    output.printDialog = false;
    output.parent = Run.Parent;
    return runShown(Run, output, QLatin1String(row.errorTitle)) ? fileName : QString();
}

// Differs from saveQuickOutput in its location chooser and in showing the file. ShowSavedFile
// comes last, so a failed run never tries to open a file.
QString saveWizardPdf(const WizardReportRun &Run)
{
    const QString fileName = prepReportLocation(Run.Options, QStringLiteral("Comparison Report.pdf"), Run.Parent);
    if (fileName.isEmpty())
        return QString();
    ReportOutput output;
    output.device = ReportDevice::PDFFile;
    output.fileName = fileName;
    output.printDialog = false;
    output.parent = Run.Parent;
    if (!runShown(Run, output, QStringLiteral("Error Saving PDF Report")))
        return QString();
    DialogService::instance().ShowSavedFile(fileName, Run.Parent);
    return fileName;
}

// No file name is set, and printDialog is true whatever the Device.
bool printWizardReport(const WizardReportRun &Run, ReportDevice Device)
{
    ReportOutput output;
    output.device = Device;
    output.printDialog = true;
    output.parent = Run.Parent;
    return runShown(Run, output, QStringLiteral("Error Printing Report"));
}

} // namespace tamzo::reports
