#pragma once
// What the report filters window does without a window: the detail and
// comparison check boxes loaded from and saved to the report filters of
// the options, the output a report writer's Format asks for, and the save
// chooser of the Save button (through the dialog service).
//
// The object kind check boxes load and save through the filter panel, not
// here.

#include "dialogservice.h"

#include <QString>

class QObject;

#include <array>

namespace tamzo {

struct IOptions;
struct IReportFilters;

namespace reports {

// The sixteen check boxes of the detail and comparison pages, in this
// order; the first seven are ticked whenever the window opens, whatever
// was stored (Full-Text Indexes and the comparison boxes are loaded).
enum class ReportFilterBox {
    Columns,
    PrimaryKeysAndIndexes,
    Constraints,
    ForeignKeys,
    Permissions,
    Properties,
    Definitions,
    FullTextIndexes,
    Identical,
    Missing,
    Additional,
    Different,
    AddedObjects,
    DeletedObjects,
    ModifiedObjects,
    IgnoredObjects,
};
inline constexpr int kReportFilterBoxCount = 16;
inline constexpr int kAlwaysTickedBoxes = 7;

using ReportFilterChecks = std::array<bool, kReportFilterBoxCount>;

// The check box's caption ("Primary Keys && Indexes" keeps its accelerator
// escape) and the report filter property it stands for.
QString reportFilterBoxCaption(ReportFilterBox Box);
QString reportFilterBoxProperty(ReportFilterBox Box);

// The boxes as the window opens on Filters (null: every box ticked).
ReportFilterChecks loadReportFilters(IReportFilters *Filters);
// Writes the sixteen properties from Checks.
void saveReportFilters(IReportFilters *Filters, const ReportFilterChecks &Checks);

// The output a report writer's Format names: "PRINTER" (any case) the
// printer; "PDF" (any case) a PDF file named FileName exactly; any other
// format a PDF file named FileName + ".pdf", even when FileName already
// ends so.
struct ReportFormatOutput
{
    bool printer = false;
    QString fileName; // the PDF file (empty for the printer)
};
ReportFormatOutput reportFormatOutput(const QString &Format, const QString &FileName);

// The file name the Save button suggests: "Comparison Report.pdf" for a
// comparison, the schema's display name + ".pdf" for a structure report.
QString suggestedReportFileName(bool Comparison, const QString &DisplayName);

// The save chooser of the Save button, through the dialog service: titled
// "Save Report Data", the encodings "ASCII" and "Unicode" (the general
// option SaveFormat chosen first), the folder GetSnapDocLocation and the
// suggested FileName. After a confirmed choice SaveDirectory becomes the
// chosen file's folder and SaveFormat the chosen encoding; the chosen
// file is answered. A cancelled chooser answers "" and changes nothing.
QString prepReportLocation(IOptions *Options, const QString &FileName, QObject *Parent = nullptr);

// The same chooser with Request's title, name, suffix and filters (the
// folder GetSnapDocLocation when Request names none, the encodings as
// above); StoreChoice false leaves SaveDirectory and SaveFormat alone.
QString askReportLocation(IOptions *Options, SaveFileRequest Request, bool StoreChoice = true);

} // namespace reports
} // namespace tamzo
