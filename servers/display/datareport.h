#pragma once
// The data comparison HTML report, written on the frame of htmlframe.h:
// an overview page with one row per selected table of the comparison
// results, and for every table with rows to show a set of pages of at
// most DataReportPageSize entries each (a modified pair is one entry) in
// a folder beside the overview, named as the overview without its
// extension. The rows are read from the data comparison's own files
// (SetDataFileName, GetFileRow, GetDataIndexProp); the entries a table
// shows are counted from its index file before its first page is
// written, so every page knows how many pages there are.
//
// Each table gets a base name of its pages (its display name with "/" as
// "-", shortened with a short hash when a page name would be too long for
// a file) that no earlier table of the report used for any of its pages,
// letter case aside: a clash adds " (2)", " (3)" ... Every file is
// written through SaveFile. Values and names are escaped; line breaks
// inside a value are shown as <BR>.
//
// Main thread; one report at a time per display.

#include <QString>
#include <QSet>
#include <QStringList>

namespace tamzo {

struct IDataCompare;
struct IDisplayList;
struct IEvents;
struct IOptions;
struct ISchema;

namespace display {

inline constexpr int DataReportPageSize = 2000;
// The longest file name of a table page, in bytes of UTF-8: below the
// 255 that file systems allow, with room to spare.
inline constexpr int DataReportPageNameBytes = 250;

// Writes the report of the selected data display items of DataObjects
// into FileName; StructureReportFileName, when not empty, is linked from
// the overview. True when every file was written. A page folder that
// cannot be made gives "Preparing HTML Output##Directory "<folder>" could
// not be created, please ensure you have rights to the location." (code
// 100) and writes nothing; any other failure "Error in
// DataCompareDisplay.SaveHTMLReport: <message>" (code 0), among them a
// table whose rows cannot all be read (a damaged index), which names the
// page being written, and a page or overview that cannot be written (a
// full disk): "The report file <absolute path> cannot be written: <the
// system's words>"; the overview written earlier then stays as it was.
bool saveDataHtmlReport(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                        IDataCompare *DataCompare, IDisplayList *DataObjects, const QString &FileName,
                        const QString &StructureReportFileName);

// The file names (without folder) of the Pages pages of a table whose
// base name is Base: Base.html, Base_2.html ...
QStringList dataReportPageNames(const QString &Base, int Pages);

// Chooses the base name of a table's pages: DisplayName with "/" and U+0000
// (neither can be in a file name) as "-",
// followed by " (2)", " (3)" ... when any of its Pages page names was
// used already (Used holds the lower-case page names used so far; the
// chosen names are added to it). When a page name would take more than
// DataReportPageNameBytes bytes of UTF-8, the name is cut (never inside a
// character) and "~" with the first 8 hexadecimal digits of the SHA-1 of
// the UTF-8 display name put after it, before the " (n)".
QString dataReportBaseName(const QString &DisplayName, int Pages, QSet<QString> &Used);

} // namespace display
} // namespace tamzo
