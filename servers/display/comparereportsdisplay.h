#pragma once
// The comparison reports of a server version's comparison display, on the
// result list display (compareresultlist.h): the comparison HTML report
// (htmlreports.h) and its report items, the report data file and its
// clean-up (comparereport.h), each in the version's ComparisonReportForm.
// A version's comparison class derives from it with its record.

#include "comparereport.h"
#include "compareresultlist.h"
#include "displaytext.h"
#include "htmlframe.h"
#include "htmlreports.h"
#include "reportitemkinds.h"

#include <exception>

namespace tamzo::display {

template <class Interface>
class TCompareReportsDisplay : public TCompareResultsDisplay<Interface>
{
public:
    explicit TCompareReportsDisplay(const DisplayVersion &Version) : TCompareResultsDisplay<Interface>(Version) {}

    // The report data file (comparereport.h) in the private report folder
    // inside "TempLocation", or inside the system's temporary folder when
    // that folder is missing (neither: the -15 message, then the
    // failure); DeleteReportFiles removes it from the folder found the
    // same way, silently.
    bool PrepareSchemaDiffReportFiles(const QString &Separator) override
    {
        return this->runOperation(QStringLiteral("Error in PrepareSchemaDiffReportFiles: "), [&](DisplayOperation &) {
            Encoding = sfUnicode;
            writeSchemaDiffReport(form(), this->FOptions.get(), this->FEvents.get(), this->FSchemaCompare.get(),
                                  Separator);
        });
    }
    void DeleteReportFiles() override
    {
        try {
            // The folder the writer chose, found the same way (without its
            // message).
            if (this->FOptions)
                removeComparisonReport(comparisonReportLocation(this->FOptions.get(), nullptr));
        } catch (const std::exception &) {
            // The clean-up never fails and never reports.
        }
    }
    bool PrepareSchemaDiffReportItems(IDisplayList *Items, IDisplayList *ReportItems,
                                      IReportDetails *ReportDetails) override
    {
        return this->runOperation(QStringLiteral("Error in PrepareSchemaDiffReportItems: "), [&](DisplayOperation &Op) {
            selectComparisonReportItems(Op, form(), this->FOptions.get(), Items, ReportItems, ReportDetails);
        });
    }
    // The comparison HTML report of schema A with schema B in the encoding
    // "SaveFormat" chooses, kept in Encoding.
    bool SaveHTMLReport(IDisplayList *List, const QString &FileName, const QString &DataFileName,
                        bool SummaryMode) override
    {
        Encoding = HtmlReportEncoding(this->FOptions.get());
        return saveComparisonHtmlReport(form(), this, this->FEvents.get(), this->FOptions.get(),
                                        this->FSchemaCompare.get(), this->FSchemaA.get(), this->FSchemaB.get(), List,
                                        FileName, DataFileName, SummaryMode);
    }

    // Writes Text in Encoding (no byte-order mark); nothing for a null
    // stream or an empty text.
    void WriteText(QIODevice *Stream, const QString &Text) const { writeText(Stream, Text, Encoding); }

protected:
    const ComparisonReportForm &form() const { return this->m_version.comparisonReport; }

    // The encoding of the last report written: the HTML report's from
    // "SaveFormat", the report data file's UTF-16.
    TSaveFormat Encoding = sfANSI;
};

} // namespace tamzo::display
