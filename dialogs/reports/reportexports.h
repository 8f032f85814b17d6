#pragma once
// The printed data comparison report as a table, and that table written
// as an Excel workbook (libxlsxwriter) or an RTF document (written here).
//
// The table is taken from the report's document (reportdocument.h): the
// title band (the first page header line, shown once), the column
// captions (the second page header line, shown once; the page header and
// footer are not repeated) and one row per body line, one column per cell
// of the first body line by its left edge (a check box is a column of its
// own, without caption). A text cell that is a whole number is a number,
// a check box a flag.
//
//   const ReportExportTable table = reportExportTable(document);
//   writeReportWorkbook(table, "…/Data Comparison Report.xlsx");
//   writeReportRtf(table, "…/Data Comparison Report.rtf");
//
// Both files are written whole or not at all (tamzo::SaveFile): a failure,
// a full disk included, leaves an earlier file of the name as it was and
// raises std::runtime_error naming the file and the system's reason. The
// workbook is made by the library in a private folder and put in place
// from there only once every part of it has been read back whole (the
// library does not check the writes of its temporary files). Qt Core and
// zlib only.

#include "reportdocument.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tamzo::reports {

struct ExportCell
{
    enum Kind { Text, Number, Flag };
    Kind kind = Text;
    QString text;
    double number = 0;
    bool flag = false;

    bool operator==(const ExportCell &) const = default;
};

struct ReportExportTable
{
    QString title;       // the document's title (the sheet's name)
    QString heading;     // the title band
    QStringList captions; // one per column ("" above a check box)
    std::vector<std::vector<ExportCell>> rows;
};

ReportExportTable reportExportTable(const ReportDocument &Document);

// The RTF text of the table: the heading as a bold paragraph, then one
// table with the captions (bold) and the rows; "\", "{" and "}" escaped,
// line breaks as \line, text beyond ASCII as \uN? escapes (UTF-16 units,
// signed), flags as ☑ or ☐.
QByteArray reportRtf(const ReportExportTable &Table);
void writeReportRtf(const ReportExportTable &Table, const QString &FileName);

// An Excel workbook (.xlsx) of one sheet named after the title: the
// heading in A1 (bold), the captions in row 2 (bold), then the rows with
// numbers as numbers and flags as booleans. Temporary files of the
// library go to a private folder.
void writeReportWorkbook(const ReportExportTable &Table, const QString &FileName);

} // namespace tamzo::reports
