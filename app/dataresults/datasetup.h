#pragma once
// The data comparison's table setup written into the project document
// after a comparison is shown: the project's data comparison record (made
// when it has none) gets the run's save flags, the options' three Disable
// switches and one entry per compared table, so the next run of the
// project compares the same tables the same way.
//
// Main thread only.

#include <QString>
#include <QStringList>

namespace tamzo {

struct IColumnList;
struct IDataCompare;
struct IDataCompareDisplay;
struct IEvents;
struct IOptions;
class TXMLComponent;

namespace dataresults {

// The left column names of a column list, each in double quotes with any
// quote inside doubled, joined with "," (the form a project run reads back
// with CommaTextToList); "" for an empty or missing list.
QString QuotedColumnNames(IColumnList *Columns);

// Fills a new display list from Display and stores the setup in
// Document's data comparison record. False when the display cannot fill
// the list: the record's list of tables is then left as it was. The new
// entries are all built before the old ones are replaced, so a failure on
// the way (raised to the caller) leaves the old list too.
bool StoreDataSetup(TXMLComponent &Document, IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                    IDataCompareDisplay *Display);

} // namespace dataresults
} // namespace tamzo
