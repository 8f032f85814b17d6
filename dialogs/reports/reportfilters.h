#pragma once
// The report writers of the report filters window and of the report
// wizard: the printed structure, comparison and data comparison reports
// written without any window or dialog, for the unattended report run and
// project runs.
//
// Each writer runs the report (reportrun.h) straight on the output its
// Format names (reportFormatOutput): no widget is created, the printer's
// set-up and the cancel dialog are off. They answer true only when the
// report was written: the display wrote the report data files and the
// output device finished (the PDF file written or the print job handed to
// the printer). A display that fails has reported why itself; an
// exception is stored as "Error in SaveStructureReport: " (or
// "Error in SaveStructureComparisonReport: ") + its message, code 0, and
// the writer answers false.
//
// Main thread; needs a QGuiApplication (the report engine paints text).

#include <QString>

class QObject;

namespace tamzo {

struct ICompareDisplay;
struct IDataCompare;
struct IDataCompareDisplay;
struct IDisplayList;
struct IDisplay;
struct IEvents;
struct IOptions;
struct ISchema;
struct ISchemaCompare;

namespace reports {

// Owner is not used (no window is made); Display is initialised by the
// caller with the events and options.
bool SaveStructureReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *Schema, IDisplay *Display,
                         const QString &Format, const QString &FileName);
bool SaveStructureComparisonReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                   ISchema *SchemaB, ISchemaCompare *SchemaCompare, ICompareDisplay *CompareDisplay,
                                   const QString &Format, const QString &FileName);

// The report wizard's writer: the printed data comparison report of the
// selected rows of DataObjects (the caller's list, left as it is) on the
// output Format names, its errors prefixed as the wizard's
// ("Report Error: "); an exception is stored as "Error in
// SaveRowComparisonReport: " + its message. True only when the report was
// written (a display that wrote no report data file, or a device that
// printed nothing, answers false), so that an unattended run never mails
// a report that does not exist. DataCompare is not read.
bool SaveRowComparisonReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                             ISchemaCompare *SchemaCompare, IDataCompare *DataCompare,
                             IDataCompareDisplay *DataCompareDisplay, IDisplayList *DataObjects,
                             const QString &Format, const QString &FileName);

} // namespace reports
} // namespace tamzo
