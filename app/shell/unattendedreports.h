#pragma once
// The report writers of an unattended project run: each report definition
// of the project (TReport) becomes an HTML file written by the displays of
// the databases' server version, or, for any other output type, a report
// of the report library (reportdisplay.h).
//
// The writers work on the current comparison of the road (loaders, engine,
// settings and the run flags) and on the shell core's events object and
// current options, whose report filters they set from the definition and
// leave so. Each writer makes its own displays and display lists and lets
// go of them on every path; it answers true when the report was written,
// false when a step failed. A report whose rows were all filtered out is
// still written, its heading without rows, so that its file never keeps an
// earlier run's report; WrittenFiles names every file written. A step of a display
// that fails has reported itself through the events object; any other
// failure of a writer becomes one block in the run's error file under the
// writer's title.
//
// The filter rules (ReportFilterRules below) and the selection of named
// entries (ApplySelectedEntries) are free functions so that what a report
// keeps can be read without writing one.
//
// Threading: main thread only.

#include "com/unknown.h"
#include "project/projectrecords.h"

#include <QString>
#include <QStringList>

namespace tamzo {

class ComparisonRoad;
class ShellCore;
struct IDisplayList;
struct ILoad;
struct IOptions;
struct IReportFilters;

namespace reportrules {

// The object kind (a TObjectType ordinal) of a TTypeFilters field by its
// position (0 to 34): the position itself, but Catalogs (10) gives 11 and
// Properties (11) none (-1). No field gives 10, the database-properties row.
int typeFilterKind(int Position);

// The report filters of the kinds, outcomes and actions: each setting the
// opposite of its field (a field set leaves the kind, outcome or action
// out); an absent record sets every setting of its group true.
void setKindFilters(IReportFilters *Filters, const TTypeFilters *Types);
void setStatusFilters(IReportFilters *Filters, const TStatusFilters *Status);
void setUpdateFilters(IReportFilters *Filters, const TUpdateFilters *Update);
// The eight detail sections as the fields say (set shows the section);
// absent: all shown.
void setDetailFilters(IReportFilters *Filters, const TDetailFilters *Details);

// The number lists of a report: a leading comma and each number followed
// by a comma; "" when the record is absent (no list).
//   KindList       the kinds of the fields not set, in field order;
//   ExcludedKinds  the kinds of the fields set;
//   OutcomeList    0 and 4 (Identical), 2 (Missing), 1 (Additional),
//                  3 (Different), each when its field is not set;
//   ActionList     0, then 1 and 3 (Added), 2 and 4 (Deleted), 5 and 6
//                  (Modified), 7 (Ignored), each when its field is not set.
QString KindList(const TTypeFilters *Types);
QString ExcludedKinds(const TTypeFilters *Types);
QString OutcomeList(const TStatusFilters *Status);
QString ActionList(const TUpdateFilters *Update);
// Whether Number passes List: List is empty or holds ",Number," whole.
bool Passes(const QString &List, int Number);

} // namespace reportrules

// The rows a report keeps of a display's list, the rest deleted:
//   KeepComparisonRows  comparison rows whose kind, outcome and action pass
//                       the report's lists, selected, then the named entries
//                       of StructureSetup applied; its SelectAll is not read;
//   KeepSchemaRows      schema rows of the kinds the type filters do not
//                       exclude, selected when StructureSetup asks for all,
//                       then its named entries applied.
// Either then drops the rows left unselected.
void KeepComparisonRows(IDisplayList *Rows, const TReport &Report, bool IgnoreCase);
void KeepSchemaRows(IDisplayList *Rows, const TReport &Report, bool IgnoreCase);

// For each entry in order, the first row of List (comparison or schema
// rows) whose name equals the entry's gets the entry's Selected; a row's
// name is Owner + "." + Name when the entry's name holds a point, else
// Name. With IgnoreCase both names are compared in lower case (Lower).
// An entry that matches no row changes nothing.
void ApplySelectedEntries(IDisplayList *List, const TOwnedList<TSelectedItem> &Entries, bool IgnoreCase);

// A copy of a report definition with copies of its records (the handler
// completes the copy's file name, never the project's).
// Keeps the data rows the report asks for: all with DataSetup's SelectAll,
// else those whose tables have an update direction; then DataSetup's named
// entries (by the side-A table's owner-qualified name) applied and the
// unselected rows dropped.
void KeepDataRows(IDisplayList *Rows, const TReport &Report, bool IgnoreCase);

// The data report beside a structure report: "_Data" before the file's
// extension, or at the end of a name without one.
QString DataReportFileName(const QString &FileName);

TReport CopyReport(const TReport &Report);

class UnattendedReports
{
public:
    UnattendedReports(ShellCore &Core, ComparisonRoad &Road);

    // The HTML comparison report of the current structure comparison,
    // always HTML whatever the output type, to the report's Filename: the
    // rows whose kind, outcome and action pass the report's lists, then
    // the named entries of StructureSetup applied, the unselected rows
    // dropped; with no row left, the report without rows. WithData (once the data was
    // compared) adds the data comparison report of the rows KeepDataRows
    // keeps: to the same file when the structure part has no row, else to
    // DataReportFileName of it (without rows when none is kept), the two
    // files linking each other.
    bool WriteDetailedComparisonReport(const TReport &Report, bool WithData);
    // The data comparison report in the report's output type, through a
    // data display of its own: the rows KeepDataRows keeps, the DataSetup's
    // row flags taken inverted (a set flag leaves that kind of row out);
    // "HTML" the display's HTML report, any other type the report
    // library's data report, also when no row is left.
    bool WriteDataCompareResults(const TReport &Report);
    // The structure comparison report in the report's output type: "HTML"
    // the detailed report without data; any other type the report
    // library's comparison report.
    bool WriteStructureCompareResults(const TReport &Report);
    // The structure report of Load's database in the report's output
    // type: "HTML" WriteStructureDetailsHTML; any other type the report
    // library's structure report.
    bool WriteStructureDetails(const TReport &Report, ILoad *Load);
    // The HTML structure report of Load's database: the schema's rows less
    // the kinds the type filters leave out (never the database-properties
    // row), all selected when StructureSetup asks for all, the named
    // entries applied, the unselected rows dropped; written also when no
    // row is left.
    bool WriteStructureDetailsHTML(const TReport &Report, ILoad *Load);

    // The files the writers wrote since the caller last emptied the list,
    // as they are on the disk: a report of another output type than HTML
    // by the name the report library gave its PDF file.
    QStringList WrittenFiles;

private:
    IOptions *options() const;
    bool ignoreNameCase() const;

    ShellCore &m_core;
    ComparisonRoad &m_road;
};

} // namespace tamzo
