#pragma once
// The texts of the printed reports, each a pure function of one row of a
// report data file (core/reportdata.h) and, where the heading needs them,
// the database names. The band reports (reportdocuments.h) place them.
//
// Fields are read as texts; a field "is set" when its text is not empty,
// a flag is true when it reads "-1". Codes (the Type of indexes and
// constraints, UpdateAction, DeleteAction, TrackChanges, the comparison's
// Type, Status and FixStatus) are whole numbers: one that does not convert
// raises ReportDataError, which the report run reports and prints past.
// A record at its end gives an empty text.

#include "reportdata.h"

#include <QString>

namespace tamzo::reports {

// The two layouts of the structure report: Sql2005 for a schema of server
// version 2 (SQL Server 2005), Basic for every other version.
enum class StructureLayout { Basic, Sql2005 };
StructureLayout structureLayoutFor(int ServerVersion);

// ---- The structure report ------------------------------------------------------

// "Database Structure of " + DisplayName.
QString structureHeading(const QString &DisplayName);
// The object kind of an object row (ObjectTypeName of its Type); "" when
// Type does not convert.
QString structureKindText(const ReportRecord &Object);
// Owner.Name or Name; the 2005 layout adds "   PRINCIPAL (" + Principal + ")".
QString structureObjectName(const ReportRecord &Object, StructureLayout Layout);
QString columnLine(const ReportRecord &Column, StructureLayout Layout);
QString indexLine(const ReportRecord &Index, StructureLayout Layout);
QString constraintLine(const ReportRecord &Constraint, StructureLayout Layout);
QString foreignKeyLine(const ReportRecord &Key);
// The heading of one full-text index and the line of each of its columns.
QString fullTextIndexLine(const ReportRecord &FullText, StructureLayout Layout);
QString fullTextColumnLine(const ReportRecord &FullText, StructureLayout Layout);

// ---- The comparison report -----------------------------------------------------

// "Database Comparison of " + A + " to " + B.
QString comparisonHeading(const QString &DisplayNameA, const QString &DisplayNameB);
// "Tables" ... "Full-Text Catalogs" for kinds 0 to 11, "" for any other.
QString comparisonKindText(int Type);
// Owner.Name or Name.
QString comparisonObjectName(const ReportRecord &Object);
// 0 and 4 "Equal", 1 "Added", 2 "Missing", 3 "Different", else "".
QString comparisonStatusText(int Status);
// The synchronisation action of a fix status, naming the database it acts on.
QString comparisonActionText(int FixStatus, const QString &DisplayNameA, const QString &DisplayNameB);

// ---- The data comparison report -------------------------------------------------

// "Data Comparison of " + A + " to " + B.
QString dataComparisonHeading(const QString &DisplayNameA, const QString &DisplayNameB);

} // namespace tamzo::reports
