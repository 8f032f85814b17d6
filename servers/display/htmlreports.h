#pragma once
// The structure HTML report of one database and the structure comparison
// HTML report of two, written on the frame of htmlframe.h for any server
// version's displays: the display hands itself in and the report calls
// its selection step and definition texts through the interface, so every
// text is the one the views show.
//
// A report is complete or not written: the file is written through
// SaveFile and replaces an earlier file of its name only when every step
// got through. Each answers true when the report was written; false when
// it was not, having reported the failure itself (a selection step or a
// definition text that fails has reported its own error; anything else is
// reported to Events with the report's message, as described below).
//
// Main thread; one report at a time per display.

#include <QString>

namespace tamzo {

struct ICompareDisplay;
struct IDisplay;
struct IDisplayList;
struct IEvents;
struct IOptions;
struct ISchema;
struct ISchemaCompare;

namespace display {

struct ComparisonReportForm;
struct StructureReportForm;

// The structure report of Schema in the server version's Form
// (reportitemkinds.h): the display's report items of the selected rows of
// SchemaObjects (PrepareSchemaReportItems), the count of every kind the
// version knows, and in detail mode each object's definition text in a
// hidden row opened by "+". Every row is keyed by its entry number in the
// report's object list (the database properties by "Properties" where the
// Form says so). A file that cannot be made gives "Cannot Save
// Report##The report cannot be saved, please ensure the filename is valid
// <FileName>.|<fileCode>, <message>" (code -15); any other failure "Error
// in Save Structure HTML Report (<tag>): <message>" (code 0), where a file
// that cannot be completed (a full disk) is "The report file <absolute
// path> cannot be written: <the system's words>".
bool saveStructureHtmlReport(const StructureReportForm &Form, IDisplay *Display, IEvents *Events, IOptions *Options,
                             ISchema *Schema, IDisplayList *SchemaObjects, const QString &FileName, bool SummaryMode);

// The comparison report of SchemaA with SchemaB in the server version's
// Form (reportitemkinds.h): the display's report items of the selected
// rows of SchemaObjects (PrepareSchemaDiffReportItems), four counts per
// kind from Compare (the kinds beyond the Form's common ones only when
// both schemas are of SQL Server 2005), and each item with its status and
// action and, in detail mode, both definition texts aligned line by line
// (one row per line of the longer side), every row marked. A
// DataReportFileName links the data comparison report. Any failure of
// its own: "Error in SaveHTMLReport: <message>" (code 0); for the file
// "The report file <absolute path> cannot be written: <the system's
// words>".
//
// A long alignment keeps the program responsive: at every yield point of
// the line difference pending events run and the events object is asked
// the cancel question (UpdateProgress "Comparing the definitions of
// <owner>.<name>...", the item's number and the item count), the progress
// window opened at the first such point and closed when the report ends.
// A cancel stops the report at once: false, no message, and no file made
// (an earlier file of that name stays as it was).
bool saveComparisonHtmlReport(const ComparisonReportForm &Form, ICompareDisplay *Display, IEvents *Events,
                              IOptions *Options, ISchemaCompare *Compare, ISchema *SchemaA, ISchema *SchemaB,
                              IDisplayList *SchemaObjects, const QString &FileName, const QString &DataReportFileName,
                              bool SummaryMode);

} // namespace display
} // namespace tamzo
