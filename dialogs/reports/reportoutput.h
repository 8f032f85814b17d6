#pragma once
// The devices a printed report goes to, chosen by the caller by name:
//
//   "Screen"            the print preview, maximised, modal
//   "Printer"           the reports' printer, after its set-up through
//                       the dialog service unless that is switched off
//   "PDF", "PDFFile"    a PDF file: Letter, margins of 6.35 mm, the
//                       report's title, "SQL Tamzo" as its creator
//   "ExcelFile"         an Excel workbook of the report's table
//   "RTFFile"           an RTF document of the report's table
//                       (both reportexports.h: the title band once, no
//                       page header or footer)
//   "GraphicFile"       one image per page at 96 dots per inch, JPEG
//                       when the name ends in ".jpg" or ".jpeg", else
//                       BMP; page 1 under the name, page N with "_N"
//                       before the extension
//
// Every file is written whole or not at all (tamzo::SaveFile): a failed
// report, a full disk included, leaves an earlier file of that name as it
// was, and the error names the file and the system's reason. Images go
// page by page: the first page that cannot be written ends the report,
// and its file and the later pages' stay as they were. Main thread.

#include "reportengine.h"

#include <QPrintPreviewDialog>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace tamzo::reports {

enum class ReportDevice { Screen, Printer, PDFFile, ExcelFile, RTFFile, GraphicFile };

// The device of a name (any case); Screen for a name it does not know.
ReportDevice reportDeviceFromName(const QString &Name);

// The preview window of a layout: it paints the pages on its printer
// whenever it asks. A failure while painting goes to Errors (the report
// run's error report) and the window stays.
class ReportPreview : public QPrintPreviewDialog
{
public:
    ReportPreview(std::shared_ptr<const ReportLayout> Layout, const QDateTime &Printed, QWidget *Parent = nullptr,
                  std::function<void(const QString &)> Errors = {});

private:
    std::shared_ptr<const ReportLayout> m_layout;
};

// Writes the layout's pages as a PDF file; raises std::runtime_error
// naming the file when it cannot be written.
void writeReportPdf(const ReportLayout &Layout, const QString &FileName, const QDateTime &Printed);

// The file of page Page (from 0) of a report saved as images:
// "a/Report.jpg", "a/Report_2.jpg", …
QString reportImageFileName(const QString &FileName, int Page);
// Writes every page of the layout as an image (see "GraphicFile");
// raises std::runtime_error naming the file that cannot be written.
void writeReportImages(const ReportLayout &Layout, const QString &FileName, const QDateTime &Printed);

// Prints the document on Device (FileName for the PDF file, PrintDialog
// for the printer's set-up, Errors for the preview's painting); false
// when the user cancelled the set-up.
bool printReport(const ReportDocument &Document, ReportDevice Device, const QString &FileName, bool PrintDialog,
                 QWidget *Parent, const std::function<void(const QString &)> &Errors = {});

} // namespace tamzo::reports
