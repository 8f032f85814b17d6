#pragma once
// The three printed reports as documents (reportdocument.h), built from
// their report data files in the private report folder:
//
//   structure report   nine files of one database (OID links the details
//                      of each object), one group of pages per object kind
//   comparison report  one row per compared object under its kind
//   data comparison    one row per selected table with the row counts
//
// Reading a file that is missing or malformed raises ReportDataError.
// Every line text comes from reportlines.h; a line builder that raises
// (an unreadable code) goes to Errors with its message and its line is
// printed empty, and the report goes on.

#include "reportdata.h"
#include "reportdocument.h"
#include "reportlines.h"

#include <functional>

namespace tamzo::reports {

// Where a line builder's failure goes (the report run's error report).
using ReportErrors = std::function<void(const QString &Message)>;

// The report data files, read from Folder (a private report folder, with
// its trailing "/") with Separator between fields.
struct StructureReportData
{
    ReportTable objects;
    ReportGroups columns, indexes, constraints, foreignKeys, fullText, definitions, properties, permissions;

    static StructureReportData load(const QString &Folder, QChar Separator);
};

ReportDocument structureReport(const StructureReportData &Data, const QString &DisplayName, StructureLayout Layout,
                               const ReportErrors &Errors);
ReportDocument comparisonReport(const ReportTable &Objects, const QString &DisplayNameA, const QString &DisplayNameB,
                                const ReportErrors &Errors);
ReportDocument dataComparisonReport(const ReportTable &Objects, const QString &DisplayNameA,
                                    const QString &DisplayNameB);

// The file all three read for their object rows.
extern const QString kReportObjectsFile;

} // namespace tamzo::reports
