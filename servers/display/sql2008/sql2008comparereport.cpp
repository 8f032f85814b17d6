// The report data files of the comparisons (comparereport.h) as the 2008
// displays' operations, and the report items of the comparison HTML
// report.

#include "sql2008display.h"

#include "comparereport.h"
#include "detailtexts.h"
#include "displaylists.h"
#include "htmlframe.h"
#include "htmlreports.h"
#include "reportitemkinds.h"
#include "displaycore/idisplaycore.h"

namespace tamzo::display {

bool TSQL2008CompareDisplay::PrepareSchemaDiffReportFiles(const QString &Separator)
{
    return runOperation(QStringLiteral("Error in PrepareSchemaDiffReportFiles: "), [&](DisplayOperation &) {
        writeSchemaDiffReport(FOptions.get(), FEvents.get(), FSchemaCompare.get(), Separator);
    });
}

void TSQL2008CompareDisplay::DeleteReportFiles()
{
    try {
        // The folder the writer chose, found the same way (without its
        // message).
        if (FOptions)
            removeComparisonReport(comparisonReportLocation(FOptions.get(), nullptr));
    } catch (const std::exception &) {
        // The clean-up never fails and never reports.
    }
}

bool TSQL2008CompareDisplay::PrepareSchemaDiffReportItems(IDisplayList *Items, IDisplayList *ReportItems,
                                                          IReportDetails *ReportDetails)
{
    return runOperation(QStringLiteral("Error in PrepareSchemaDiffReportItems: "), [&](DisplayOperation &op) {
        op.clearList(ReportItems);
        try {
            required(ReportDetails, "Report details")->Reset();
            for (int i = 0, n = required(Items, "Item list")->Count(); i < n; ++i) {
                const com::ComPtr<ICompareItem> item = entryAs<ICompareItem>(Items, i, "comparison item");
                if (!item->GetFlag(QStringLiteral("Selected")))
                    continue;
                if (const ReportItemKind *row = reportItemKind(item->ObjectType())) {
                    if (!optionFlag(FOptions.get(), QLatin1StringView(row->option)))
                        continue;
                    (ReportDetails->*row->setFlag)(com::WordTrue);
                }
                appendItem(ReportItems, item);
            }
        } catch (const std::exception &) {
            ReportItems->Clear();
            throw;
        }
    });
}

bool TSQL2008CompareDisplay::SaveHTMLReport(IDisplayList *List, const QString &FileName, const QString &DataFileName,
                                            bool SummaryMode)
{
    Encoding = HtmlReportEncoding(FOptions.get());
    return saveComparisonHtmlReport(this, FEvents.get(), FOptions.get(), FSchemaCompare.get(), FSchemaA.get(),
                                    FSchemaB.get(), List, FileName, DataFileName, SummaryMode);
}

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
