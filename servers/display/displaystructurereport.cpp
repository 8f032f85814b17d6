// The structure report services of the display of one database: the report data
// files, their clean-up, the report items and the report text writer.

#include "versiondisplay.h"

#include "detailtexts.h"
#include "displaylists.h"
#include "htmlframe.h"
#include "htmlreports.h"
#include "reportitemkinds.h"
#include "structurereport.h"

#include "displaycore/idisplaycore.h"
#include "eventhelpers.h"
#include "reportfolder.h"

#include <stdexcept>

namespace tamzo::display {

// Writes the report data files into the folder that privateReportFolder derives from the
// TempLocation option, in the form this server version uses.
bool TDisplayCore::PrepareSchemaReportFiles(ISchema *Schema, const QString &DelimChar)
{
    return runOperation(QStringLiteral("Error in PrepareSchemaReportFiles: "), [&](DisplayOperation &) {
        if (DelimChar.isEmpty())
            throw std::invalid_argument("No separator given");
        // Only the first character separates fields, so a DelimChar of "||" works as "|".
        const QChar separator = DelimChar.at(0);
        const QString location = required(FOptions.get(), "Options")->GetColumnValue(QStringLiteral("TempLocation"));
        // The location is checked before anything is written. This failure reports itself with
        // code -15 and returns false; as no exception is raised, the frame adds no second report.
        if (!reportLocationExists(location)) {
            StoreErrorDetails(FEvents.get(),
                              QStringLiteral("Cannot Save Report##The temporary storage location ") +
                                  reportLocation(location) + QStringLiteral(" no longer exists or is unavailable."),
                              -15);
            return false;
        }
        StructureReportFiles(FOptions.get(), FEvents.get(), m_version.structureReport)
            .write(Schema, privateReportFolder(location), separator);
        return true;
    });
}

void TDisplayCore::DeleteReportFiles()
{
    try {
        // Without options the location is unknown, so nothing is removed.
        if (FOptions)
            removeReportFiles(FOptions->GetColumnValue(QStringLiteral("TempLocation")), structureReportFileNames());
    } catch (const std::exception &) {
        // The clean-up never fails and never reports.
    }
}

// Copies the selected items of DisplayList into ObjectList and raises the ReportDetails flag of
// each kind that has one.
bool TDisplayCore::PrepareSchemaReportItems(IDisplayList *DisplayList, IObjectList *ObjectList,
                                            IReportDetails *ReportDetails)
{
    return runOperation(QStringLiteral("Error in PrepareSchemaReportItems: "), [&](DisplayOperation &op) {
        // Stays outside the inner try: a null or refusing ObjectList ends the operation here, so
        // the handler below can call Clear() on it without a check.
        op.clearList(ObjectList);
        try {
            // The loop only sets flags to true, so flags from an earlier run must be cleared
            // first.
            required(ReportDetails, "Report details")->Clear();
            required(DisplayList, "Display list");
            const int count = DisplayList->Count();
            for (int i = 0; i < count; ++i) {
                const com::ComPtr<ISchemaItem> item = entryAs<ISchemaItem>(DisplayList, i, "schema item");
                if (!namedFlag(item.get(), "Selected"))
                    continue;
                const int kind = item->ObjectType();
                // A kind with a row in this version's table needs its option switched on, or the
                // item is skipped. A kind without a row passes with no option check and sets no
                // flag.
                if (const ReportItemKind *row = reportItemKind(kind, m_version.structureReport.kinds)) {
                    if (!optionFlag(FOptions.get(), QLatin1StringView(row->option)))
                        continue;
                    (ReportDetails->*row->setFlag)(com::WordTrue);
                }
                int index = 0;
                // The database item carries the property list rather than a single object, so a
                // null entry stands for it.
                if (kind == otDB) {
                    ObjectList->Add(nullptr, index);
                } else {
                    const com::ComPtr<com::IDispatch> object = item->Item();
                    const com::ComPtr<ISortableObject> sortable = com::queryAs<ISortableObject>(object.get());
                    // Prefers the object's ISortableObject interface and falls back to the plain
                    // object when it has none.
                    ObjectList->Add(sortable ? static_cast<com::IDispatch *>(sortable.get()) : object.get(), index);
                }
            }
        } catch (const std::exception &) {
            // Empties the half-filled list, then rethrows so that the frame still reports the
            // error with its prefix.
            ObjectList->Clear();
            throw;
        }
    });
}

bool TDisplayCore::SaveHTMLReport(IDisplay *Self, ISchema *Schema, IDisplayList *List, const QString &FileName,
                                  bool SummaryMode)
{
    // Read again at each save, so a changed SaveFormat option takes effect with the next report.
    Encoding = HtmlReportEncoding(FOptions.get());
    return saveStructureHtmlReport(m_version.structureReport, Self, FEvents.get(), FOptions.get(), Schema, List,
                                   FileName, SummaryMode);
}

} // namespace tamzo::display
