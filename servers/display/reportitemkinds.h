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

// The row of Kind; null for a kind without one.
const ReportItemKind *reportItemKind(int Kind);

} // namespace tamzo::display
