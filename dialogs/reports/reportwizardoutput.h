#pragma once
// The printed data comparison report of the report wizard on its devices:
// Preview and Print, the Save button's PDF, and the quick outputs of the
// Save button's right-click menu (PDF, Excel, RTF, JPEG, BMP), each
// through the report run (reportrun.h) with the wizard's error prefix.
//
// A quick output is confirmed in the save chooser preset to its fixed
// name in the snapshot document folder ("Data Comparison Report.pdf",
// ".xlsx", ".rtf", ".jpg", ".bmp"); a cancelled chooser writes nothing.
// The Excel workbook is ".xlsx": the old binary ".xls" is written by no
// library at hand, and a workbook named ".xls" makes spreadsheet programs
// warn. The Save button's PDF suggests "Comparison Report.pdf" in the
// report windows' chooser and opens the file when written.
//
// An exception of a run is shown as a message with the error icon and the
// OK button, titled by the output ("Error Saving PDF Report", "Error
// Saving Excel Report", "Error Saving RTF Report", "Error Saving JPEG
// Report", "Error Saving Bitmap Report", "Error Printing Report").
// Main thread.

#include "reportoutput.h"

#include <QString>

class QWidget;

namespace tamzo {

struct IDataCompareDisplay;
struct IDisplayList;
struct IEvents;
struct IOptions;
struct ISchema;

namespace reports {

enum class QuickOutput { PDF, Excel, RTF, JPEG, BMP };

// The device and the fixed file name (without folder) of a quick output.
ReportDevice quickOutputDevice(QuickOutput Output);
QString quickOutputFileName(QuickOutput Output);

struct WizardReportRun
{
    IEvents *Events = nullptr;
    IOptions *Options = nullptr;
    ISchema *SchemaA = nullptr;
    ISchema *SchemaB = nullptr;
    IDataCompareDisplay *DataCompareDisplay = nullptr;
    IDisplayList *DataObjects = nullptr;
    QWidget *Parent = nullptr;
};

// The file written (or "" when cancelled or failed).
QString saveQuickOutput(const WizardReportRun &Run, QuickOutput Output);
QString saveWizardPdf(const WizardReportRun &Run);
// Preview (Screen) or Print (Printer, after its set-up).
bool printWizardReport(const WizardReportRun &Run, ReportDevice Device);

} // namespace reports
} // namespace tamzo
