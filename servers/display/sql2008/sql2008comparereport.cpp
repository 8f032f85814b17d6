// The clean-up of the data comparison report file (comparereport.h) as
// the 2008 data display's operation.

#include "sql2008display.h"

#include "comparereport.h"

namespace tamzo::display {

void TSQL2008DataCompareDisplay::DeleteReportFiles()
{
    try {
        if (FOptions)
            removeComparisonReport(FOptions->GetColumnValue(QStringLiteral("TempLocation")));
    } catch (const std::exception &) {
        // The clean-up never fails and never reports.
    }
}

} // namespace tamzo::display
