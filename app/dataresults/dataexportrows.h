#pragma once
// Exporting the rows the data row viewer shows (the current page, view and
// filter) to a delimited text file: one line per row of the update type,
// values from the first data column on, binary values whole, no header
// line. A qualified value has the qualifier inside it doubled. The file is
// written whole or not at all (tamzo::SaveFile): on a failure, a full disk
// included, an earlier file of the name stays byte for byte as it was.
//
// Main thread (the dialogs).

#include "datarows.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace tamzo {
struct IOptions;
}

namespace tamzo::dataresults {

struct PageExportFormat
{
    QString RowDelimiter = QStringLiteral("\r\n");
    QString ColumnDelimiter = QStringLiteral(",");
    QChar Qualifier = u'"'; // null: values are not qualified
    bool Unicode = false;   // UTF-16 little-endian with its mark, else ASCII
};

// "RowDeliminiter" (taken modulo 128), "ColumnDeliminiter", "TextQualifier"
// (0 the double quote, 1 the single quote, any other none) and "SaveFormat"
// (1 UTF-16, any other ASCII).
PageExportFormat pageExportFormat(int RowDelimiter, int ColumnDelimiter, int Qualifier, int SaveFormat);
PageExportFormat pageExportFormat(IOptions *Options);

// Whether a row of Status is written for UpdateType (utAll every row,
// utModified 3 and 4, utMissing 1, utAdded 2, any other none).
bool exportRowFits(int Status, int UpdateType);

// One row's line appended to Line: the values from FirstColumn on, each
// qualified (the side-by-side markers of a missing value as two
// qualifiers), separated by the column delimiter, ended by the row
// delimiter.
void appendExportLine(QString &Line, const FieldList &Values, int FirstColumn, const PageExportFormat &Format);

// The rows shown: the page (Filter, Style, View) and, with a filter
// applied, only its rows (grid rows of the page, ascending).
struct ExportPage
{
    TCompareFilter Filter{true, true, true, true};
    TCalcStyle Style = csAll;
    TViewMode View = vmStandard;
    std::vector<GridColumn> Columns;
    const std::vector<std::int32_t> *FilterRows = nullptr;
};

struct PageExportOutcome
{
    enum Result { Written, CreateFailed, WriteFailed };
    Result result = Written;
    std::int64_t rows = 0;
    QString error;
};

// Writes the rows of Page fitting UpdateType into FileName.
PageExportOutcome exportPageRows(DataFileReader &Reader, const ExportPage &Page, int UpdateType,
                                 const QString &FileName, const PageExportFormat &Format);

// The viewer's export with its dialogs: "Export file creation failure"
// when the file cannot be created (-1) or written (-15, also reported
// through Report with the data file's name), the system's reason after
// the message on a paragraph of its own, else "Export Complete" with
// "Display File" (the file handed to the desktop; "File Open Failed" when
// it cannot be) and "Close" (0).
int ExportData(DataFileReader &Reader, const ExportPage &Page, int UpdateType, const QString &ExportAs,
               const PageExportFormat &Format, const QString &DataFileName,
               const std::function<void(const QString &Msg, int Code)> &Report);

} // namespace tamzo::dataresults
