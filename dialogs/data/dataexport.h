#pragma once
// Writing the compared rows of one table to a delimited text file (the
// bulk export of the data comparison): the rows are read back from the
// data comparison engine's data file of the table (GetFileRow), one at a
// time, and written through tamzo::SaveFile as they are read.
//
//   const DataExportFormat format = dataExportFormat(Options, true);
//   const DataExportOutcome done = ExportData(Events, DataCompare, Item, utModified,
//                                             dataExportFileName(folder, Item->DisplayName(), utModified),
//                                             format, [&] { return stopPressed(); });
//
// The file holds a header line (the select columns' side A names, not
// qualified), then one line per row: NULL as qualifier + "(Null)" +
// qualifier, numeric fields bare, every other value between qualifiers
// with a qualifier inside it doubled (a numeric value holding the
// qualifier is qualified too). Rows not selected for the update are left
// out. A stop keeps the rows written so far; a failure leaves any earlier
// file of that name as it was.
//
// Main thread; the engine reads one table's files at a time.

#include "tamzoconstants.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <functional>

namespace tamzo {

struct IDataCompare;
struct IDataExportItem;
struct IEvents;
struct IOptions;

namespace dialogs {

struct DataExportFormat
{
    QString rowDelimiter = QStringLiteral("\r\n");
    QString columnDelimiter = QStringLiteral(",");
    QChar qualifier = u'"';
    // true: UTF-16 little-endian after the bytes FF FE; false: 7-bit
    // ASCII, every other character as "?".
    bool unicode = true;
};

// The option values: "RowDeliminiter" 0 CR LF, 1 CR, 2 LF, 3 ";", 4 ",",
// 5 TAB, any other "|"; "ColumnDeliminiter" 0 ",", 1 ";", 2 TAB, any other
// "|"; "TextQualifier" 0 the double quote, any other the single quote.
QString dataExportRowDelimiter(int Option);
QString dataExportColumnDelimiter(int Option);
QChar dataExportQualifier(int Option);
// Appends Value to Line between two Qualifiers, each Qualifier inside it
// written twice.
void dataExportAppendQualified(QString &Line, QStringView Value, QChar Qualifier);
// Appends Text to Bytes in an export file's encoding (Unicode: UTF-16
// little-endian; otherwise 7-bit ASCII, every other character as "?").
void dataExportAppendEncoded(QByteArray &Bytes, const QString &Text, bool Unicode);
// The format of the options' three values and the encoding.
DataExportFormat dataExportFormat(IOptions *Options, bool Unicode);

// GetFileRow's mode for a kind of file: utModified 2 (both versions of
// each modified row), utMissing 3, utAdded 4, anything else 0 (every
// stored row).
int dataExportFileMode(int UpdateType);
// Whether a field of this data type code is written bare: the integer,
// floating-point and fixed-point kinds.
bool dataExportBareField(int FieldType);
// The file's suffix: "_Modified.csv", "_Missing.csv", "_Added.csv",
// "_All.csv" (anything else).
QString dataExportSuffix(int UpdateType);
// Folder (ending in a path delimiter) + DisplayName with every "/" as
// "-" + the suffix of UpdateType.
QString dataExportFileName(const QString &Folder, const QString &DisplayName, int UpdateType);

struct DataExportOutcome
{
    enum Result { Written, Stopped, Failed };
    Result result = Written;
    qint64 rows = 0;
    // Failed: what went wrong.
    QString error;
};

// Writes the rows of UpdateType of Item's table into FileName. Stop is
// asked after every row read (it may let waiting messages run); true
// ends the file there, keeping the rows written so far. A table whose
// rows cannot all be read (a damaged index) fails, naming FileName, and a
// file written earlier under that name stays as it was; so does a file
// that cannot be written whole (a full disk): error is then "Cannot
// write " + FileName + ": " + the system's reason. The engine is left
// pointing at no file.
DataExportOutcome ExportData(IEvents *Events, IDataCompare *DataCompare, IDataExportItem *Item, int UpdateType,
                             const QString &FileName, const DataExportFormat &Format,
                             const std::function<bool()> &Stop = {});

} // namespace dialogs
} // namespace tamzo
