#pragma once
// The object kinds of the HTML reports' item lists (the structure report's
// and the comparison report's): the report option of each kind and the
// flag it sets in the report details. Kinds without a row (sequences,
// packages, logins ...) are listed without an option and set no flag.

#include "shared/ishared.h"

namespace tamzo::display {

struct ReportItemKind
{
    int kind;           // a TObjectType
    const char *option; // "DisplayTables" ...
    void (IReportDetails::*setFlag)(com::WordBool);
    com::WordBool (IReportDetails::*flag)();
};

// How many rows of the kind tables (this one and the HTML reports' kind
// table, htmlframe.h) SQL Server 2008 knows: kinds 0 to 29, then
// Stoplists, Plan Guides and Broker Priorities. SQL Server 2005 knows the
// first thirty.
inline constexpr int kReportKinds2008 = 33;
inline constexpr int kReportKinds2005 = 30;

// The row of Kind among the first Kinds rows; null for a kind without one.
const ReportItemKind *reportItemKind(int Kind, int Kinds = kReportKinds2008);

// What a server version's structure reports (the report data files and
// the structure HTML report) do their own way.
struct StructureReportForm
{
    // The rows of the kind tables it knows: the report items' options and
    // flags, the HTML report's summary rows and sections.
    int kinds;
    // Its HTML report's messages: "Cannot Save Report##... valid
    // <file>.|<fileCode>, <message>" and "Error in Save Structure HTML
    // Report (<tag>): <message>".
    const char *fileCode;
    const char *tag;
    // The "+" link and hidden row of the database properties are keyed
    // "Properties" (VProperties, TProperties) rather than by their entry's
    // number (every other entry is keyed by its number).
    bool propertiesKey;
    // A role's definition rows are cut from its definition followed by
    // CR LF, so an empty definition gives one empty row (else an empty
    // definition gives none).
    bool roleLineEnd;
};

inline constexpr StructureReportForm kStructureReport2008{kReportKinds2008, "08", "08", false, false};
inline constexpr StructureReportForm kStructureReport2005{kReportKinds2005, "05", "2005", true, true};

// What a server version's comparison reports (the comparison HTML report
// and its report data file) do their own way.
struct ComparisonReportForm
{
    // The rows of the kind tables it knows: the report items' options and
    // flags, the sections and the definition texts of the HTML report.
    int kinds;
    // The first summary rows, shown for any two databases; the rest of
    // the kinds only when both schemas are of SQL Server 2005 (server
    // version 2).
    int commonSummaryKinds;
    // The linked summary label of the partition functions is spelt
    // "Partition  Functions" (two blanks).
    bool spacedPartitionFunctions;
    // The report data file gives the database properties one row for
    // the comparison as a whole (when there is any property) rather than
    // one row per property pair.
    bool propertiesOneRow;
};

inline constexpr ComparisonReportForm kComparisonReport2008{kReportKinds2008, kReportKinds2008, true, false};
inline constexpr ComparisonReportForm kComparisonReport2005{kReportKinds2005, 13, false, true};

} // namespace tamzo::display
