#pragma once
// How the data comparison list of a project is built: the rules that tell
// the wizard's build from the refresh and unattended builds, and the
// clean-up of the key and column texts a project stores.

#include <QString>
#include <QStringList>

namespace tamzo {

enum class DataListMode { Wizard, Refresh, Unattended };

// The differences between the builds, one value per mode. Names are
// compared exactly or by the name rule (Lower with the case option, blanks
// kept).
struct DataListPolicy
{
    bool ExactNames;            // tables, comparison items, keys and columns matched exactly
    bool LastTableMatch;        // the last table of a matching name is taken, not the first
    bool SkipWithoutColumns;    // a failed AvailableColumns skips the pair
    bool CheckFailureEndsRun;   // a failed CheckColumnNames ends the whole run, not the key search
    bool MismatchTriesNext;     // a mismatching key tries the next index or constraint
    bool EveryKeyColumnMatch;   // a key name takes every matching column, not the first
    bool ReadsKeyColumns;       // AllColumnsSelected and InsertAll read the key columns too
    bool PlacesListedColumns;   // columns from a list get their place (Pos) and a cleared Flag
    bool ReportsFailures;       // failures of creation and lookups are reported (code -15) and end the run
};

const DataListPolicy &dataListPolicy(DataListMode Mode);

// The unattended run's error for a stored key of several columns of which
// Column is gone from the table Owner.Table.
QString keyColumnMissingText(const QString &Owner, const QString &Table, const QString &Column);

// One stored name list made safe to read back by CommaTextToList: a text
// that begins with a double quote is kept; any other is split at the commas
// outside square brackets, each item trimmed and stripped of one enclosing
// bracket pair ("]]" inside becomes "]"), and each written in double quotes
// (a quote inside doubled). An empty text stays empty.
QString quotedNameList(const QString &Text);

// Text without one enclosing bracket pair ("[a]]b]" gives "a]b"); other
// texts trimmed and unchanged.
QString unbracketedName(const QString &Text);

// The report of a data comparison object that could not be made: Heading,
// "##", Object (with its article: "The compare", "A Load"), " object is
// unexpectedly empty and is required ...".
QString missingObjectText(const QString &Heading, const QString &Object);

} // namespace tamzo
