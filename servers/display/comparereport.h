#pragma once
// The report data files of the comparisons, written once for every server
// version's displays: the structure comparison's "TamzoObjects.txt" (a row
// per reported pair) and the data comparison's (a row per selected
// table), both delimited files (reportfile.h) in the private report
// folder (core/reportfolder.h), where their clean-up finds them again.
//
// Everything that fails raises; the caller's operation frame reports it.
// Main thread.

#include <QChar>
#include <QString>

namespace tamzo {

struct IDisplayList;
struct IEvents;
struct IReportDetails;
struct IOptions;
struct ISchemaCompare;

namespace display {

class DisplayOperation;
struct ComparisonReportForm;

// The name of both comparison report files.
extern const QString kComparisonReportFile;

// Which pairs the comparison report shows, from the report options
// "DisplayIdentical" ... "DisplayIgnoredObjects" read once.
struct ReportFilter
{
    bool identical = true;  // status 0 and 4
    bool missing = true;    // status 1 (only in B)
    bool additional = true; // status 2 (only in A)
    bool different = true;  // status 3
    bool added = true;      // fix status 1 and 3
    bool deleted = true;    // fix status 2 and 4
    bool modified = true;   // fix status 5 and 6
    bool ignored = true;    // fix status 7

    static ReportFilter read(IOptions *Options);
    // Whether a pair of this status and fix status (its low byte) is
    // reported: not when an option that is off excludes it.
    bool accepts(int Status, int FixStatus) const;
};

// The filter of the options read now, applied to one pair.
bool IsReportable(IOptions *Options, int Status, int FixStatus);

// The folder of the structure comparison report: "TempLocation" when that
// folder exists, else the system's temporary folder. When neither exists
// the message "Cannot Create Temp File##Please ensure the temp location in
// options has been set correctly." and the option's value go to Events
// (code -15) and the option's value is answered (the private folder then
// cannot be made there).
QString comparisonReportLocation(IOptions *Options, IEvents *Events);

// Writes the structure comparison report file: the header "OID", "Type",
// "Owner", "Name", "Status", "FixStatus", then, kind by kind in the
// report's order and each kind only when its report option is on, a row
// per pair that the filter accepts: the running OID (from 0, across
// kinds), the object's ObjectType, Owner and Name (the right object for a
// pair only in B, else the left one; owner and name quoted), the pair's
// "Status" and "FixStatus" texts. The database properties give, when
// their status and action pass, one row per property pair (one row when
// there is any property, where the Form says so): type 10, an empty
// owner, "Database Properties", their status and action. Diagrams and
// schemas are never written. Separator: the first character of the
// caller's text (none raises).
void writeSchemaDiffReport(const ComparisonReportForm &Form, IOptions *Options, IEvents *Events,
                           ISchemaCompare *Compare, const QString &Separator);

// The report items of the comparison HTML report: ReportItems emptied
// (a list that refuses stops Op silently), ReportDetails reset, then
// every selected item of Items whose kind's report option is on (kinds
// without a row among the Form's kinds always), its kind's flag set. On
// a failure ReportItems is emptied again and the failure raised.
void selectComparisonReportItems(DisplayOperation &Op, const ComparisonReportForm &Form, IOptions *Options,
                                 IDisplayList *Items, IDisplayList *ReportItems, IReportDetails *ReportDetails);

// Writes the data comparison report file in the private folder of
// "TempLocation": the header "DisplayName", "Identical", "Modified",
// "Missing", "Added", "UpdateModified", "UpdateMissing", "UpdateAdded",
// "Action", then a row per item of Items (IDataDisplayItem) whose
// "Selected" is set: its "DisplayName" quoted, the four counts and three
// update flags as the item gives them, its "ActionDetails" quoted.
void writeRowComparisonReport(IOptions *Options, IDisplayList *Items, const QString &Separator);

// Removes the comparison report file from the private folder of Location
// (and the empty process folder); silent.
void removeComparisonReport(const QString &Location);

} // namespace display
} // namespace tamzo
