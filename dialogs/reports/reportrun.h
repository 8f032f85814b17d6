#pragma once
// The run of a printed report, the same for the structure, comparison and
// data comparison reports:
//
//   1. GetDelimChar on the options (the text driver's setting, kept with
//      the delimiter; "FixedLength" reads "CSVDelimited" during the run);
//   2. the hourglass;
//   3. the display writes the report data files with that delimiter;
//      when it fails (it reported why) nothing further is done but 9;
//   4. the files are read from the private report folder of the run's
//      location (core/reportfolder.h) and the report is built and printed
//      on the caller's device; a line builder that raises is reported as
//      the window's prefix + its message (code 101) and the report goes on;
//   5. the display deletes the report data files;
//   6. ResetDelimChar with the setting found in 1, and the normal cursor.
//
// 5 and 6 run on every path, also when reading or printing raises (an
// earlier form left the files of a failed run behind); the exception then
// reaches the caller, the window operation that started the run, which
// shows its own message. The data comparison report first checks its
// display and its item list: without either it shows the response dialog
// "Missing Display Unit" or "Missing Display Objects Unit" (error icon,
// through the dialog service) and prints nothing.
//
// Main thread; the run is modal (the preview window is).

#include "reportdocuments.h"
#include "reportoutput.h"

#include <QString>

#include <functional>

class QWidget;

namespace tamzo {

struct IDataCompareDisplay;
struct ICompareDisplay;
struct IDisplay;
struct IDisplayList;
struct IEvents;
struct IOptions;
struct ISchema;

namespace reports {

// The prefixes of a report error of the two report windows.
inline const QString kReportFiltersErrorPrefix = QStringLiteral("Report Exec Error: ");
inline const QString kReportWizardErrorPrefix = QStringLiteral("Report Error: ");

// What the run asks of the display that owns a report's data.
class ReportDataSource
{
public:
    virtual ~ReportDataSource() = default;
    // Writes the report data files with DelimChar between fields; false
    // when nothing can be read (the display or the source said why).
    virtual bool prepareFiles(const QString &DelimChar) = 0;
    // Deletes them again (silently).
    virtual void deleteFiles() = 0;
    // The location ("TempLocation") whose private folder holds them.
    virtual QString location() = 0;
};

// Where the report goes.
struct ReportOutput
{
    ReportDevice device = ReportDevice::Screen;
    QString fileName;         // the PDF file
    bool printDialog = true;  // the printer's set-up first
    QWidget *parent = nullptr;
};

// Reads the files of Folder (the private folder, with its "/"), builds the
// document with Separator, Errors for the line builders, and prints it.
using ReportPrint = std::function<void(const QString &Folder, QChar Separator, const ReportErrors &Errors)>;

class ReportRun
{
public:
    // ErrorPrefix: kReportFiltersErrorPrefix or kReportWizardErrorPrefix.
    ReportRun(IOptions *Options, IEvents *Events, QString ErrorPrefix);

    // The run above; true when the report was printed. Raises what reading
    // or printing raised, after the clean-up.
    bool run(ReportDataSource &Source, const ReportPrint &Print);

private:
    IOptions *FOptions;
    IEvents *FEvents;
    QString m_errorPrefix;
};

// The three reports of the given displays, each a ReportRun printing on
// Output; true when printed (false also when the printer's set-up was
// cancelled). The structure report takes the layout of SchemaA's server
// version; the names in the headings are the schemas' display names.
bool runStructureReport(IOptions *Options, IEvents *Events, const QString &ErrorPrefix, IDisplay *Display,
                        ISchema *SchemaA, const ReportOutput &Output);
bool runComparisonReport(IOptions *Options, IEvents *Events, const QString &ErrorPrefix, ICompareDisplay *Display,
                         ISchema *SchemaA, ISchema *SchemaB, const ReportOutput &Output);
bool runRowComparisonReport(IOptions *Options, IEvents *Events, const QString &ErrorPrefix,
                            IDataCompareDisplay *Display, IDisplayList *Items, ISchema *SchemaA, ISchema *SchemaB,
                            const ReportOutput &Output);

} // namespace reports
} // namespace tamzo
