// The structure report services of TSQL2008Display: the report data
// files, their clean-up, the report items and the report text writer.

#include "sql2008display.h"

#include "displaylists.h"
#include "structurereport.h"

#include "displaycore/idisplaycore.h"
#include "eventhelpers.h"
#include "reportfolder.h"

#include <stdexcept>

namespace tamzo::display {

namespace {

// The kinds of the structure HTML report's object list: the report option
// of each and the flag it sets in the report details.
struct ReportItemKind
{
    int kind;
    // Name of the option that must be on for items of this kind to be listed.
    const char *option;
    // Setter called on the caller's report details once an item of this kind is taken.
    void (IReportDetails::*setFlag)(com::WordBool);
};

// One word gives both names: (otView, Views) makes "DisplayViews" and SetViewsSelected.
#define TAMZO_REPORT_ITEM_KIND(Kind, Flag)                                                              \
    {Kind, "Display" #Flag, &IReportDetails::Set##Flag##Selected}

const ReportItemKind kReportItemKinds[] = {
    TAMZO_REPORT_ITEM_KIND(otTable, Tables),
    TAMZO_REPORT_ITEM_KIND(otView, Views),
    TAMZO_REPORT_ITEM_KIND(otSP, Procedures),
    TAMZO_REPORT_ITEM_KIND(otTrigger, Triggers),
    TAMZO_REPORT_ITEM_KIND(otFunction, Functions),
    TAMZO_REPORT_ITEM_KIND(otDefault, Defaults),
    TAMZO_REPORT_ITEM_KIND(otRule, Rules),
    TAMZO_REPORT_ITEM_KIND(otUDT, UDTs),
    TAMZO_REPORT_ITEM_KIND(otUser, Users),
    TAMZO_REPORT_ITEM_KIND(otRole, Roles),
    TAMZO_REPORT_ITEM_KIND(otDB, DatabaseProperties),
    TAMZO_REPORT_ITEM_KIND(otCatalog, Catalogs),
    TAMZO_REPORT_ITEM_KIND(otDiagram, Diagrams),
    TAMZO_REPORT_ITEM_KIND(otSynonym, Synonyms),
    TAMZO_REPORT_ITEM_KIND(otDDLTrigger, DDLTriggers),
    TAMZO_REPORT_ITEM_KIND(otAssembly, Assemblies),
    TAMZO_REPORT_ITEM_KIND(otXMLSchemaCollection, XMLSchemaCollections),
    TAMZO_REPORT_ITEM_KIND(otMessageType, MessageTypes),
    TAMZO_REPORT_ITEM_KIND(otContract, Contracts),
    TAMZO_REPORT_ITEM_KIND(otQueue, Queues),
    TAMZO_REPORT_ITEM_KIND(otService, Services),
    TAMZO_REPORT_ITEM_KIND(otRoute, Routes),
    TAMZO_REPORT_ITEM_KIND(otRemoteServiceBinding, RemoteServiceBindings),
    TAMZO_REPORT_ITEM_KIND(otSchema, Schemas),
    TAMZO_REPORT_ITEM_KIND(otPartitionFunction, PartitionFunctions),
    TAMZO_REPORT_ITEM_KIND(otPartitionScheme, PartitionSchemes),
    TAMZO_REPORT_ITEM_KIND(otCertificate, Certificates),
    TAMZO_REPORT_ITEM_KIND(otAsymmetricKey, AsymmetricKeys),
    TAMZO_REPORT_ITEM_KIND(otSymmetricKey, SymmetricKeys),
    TAMZO_REPORT_ITEM_KIND(otEventNotification, EventNotifications),
    TAMZO_REPORT_ITEM_KIND(otStoplist, Stoplists),
    TAMZO_REPORT_ITEM_KIND(otPlanGuide, PlanGuides),
    TAMZO_REPORT_ITEM_KIND(otBrokerPriority, BrokerPriorities),
};

#undef TAMZO_REPORT_ITEM_KIND

// Null means that the kind has no option and no flag, not that it is left out:
// PrepareSchemaReportItems still lists such items.
const ReportItemKind *reportItemKind(int Kind)
{
    for (const ReportItemKind &row : kReportItemKinds)
        if (row.kind == Kind)
            return &row;
    return nullptr;
}

} // namespace

bool TSQL2008Display::PrepareSchemaReportFiles(ISchema *Schema, const QString &DelimChar)
{
    return runOperation(QStringLiteral("Error in PrepareSchemaReportFiles: "), [&](DisplayOperation &) {
        // Tested first because at(0) needs at least one character. The exception leaves through
        // runOperation, which reports it under the prefix.
        if (DelimChar.isEmpty())
            throw std::invalid_argument("No separator given");
        // Only the first character separates the fields, so ";|" works as ';'.
        const QChar separator = DelimChar.at(0);
        const QString location = required(FOptions.get(), "Options")->GetColumnValue(QStringLiteral("TempLocation"));
        // A missing location is reported here with its own message and code, and the operation
        // ends with false instead of an exception. The test has to come before
        // privateReportFolder, which works on that location.
        if (!reportLocationExists(location)) {
            StoreErrorDetails(FEvents.get(),
                              QStringLiteral("Cannot Save Report##The temporary storage location ") +
                                  reportLocation(location) + QStringLiteral(" no longer exists or is unavailable."),
                              -15);
            return false;
        }
        StructureReportFiles(FOptions.get(), FEvents.get()).write(Schema, privateReportFolder(location), separator);
        return true;
    });
}

void TSQL2008Display::DeleteReportFiles()
{
    try {
        // Without options there is no location to look in, so nothing is removed.
        if (FOptions)
            removeReportFiles(FOptions->GetColumnValue(QStringLiteral("TempLocation")), structureReportFileNames());
    } catch (const std::exception &) {
        // The clean-up never fails and never reports.
    }
}

bool TSQL2008Display::PrepareSchemaReportItems(ISchema *, IDisplayList *DisplayList, IObjectList *ObjectList,
                                               IReportDetails *ReportDetails)
{
    return runOperation(QStringLiteral("Error in PrepareSchemaReportItems: "), [&](DisplayOperation &op) {
        // Kept outside the try block, so a list that refuses to be emptied does not reach the
        // handler below, which would clear it again.
        op.clearList(ObjectList);
        try {
            // Clearing drops the flags of an earlier run; below, flags are only ever set, never
            // reset.
            required(ReportDetails, "Report details")->Clear();
            required(DisplayList, "Display list");
            const int count = DisplayList->Count();
            for (int i = 0; i < count; ++i) {
                const com::ComPtr<ISchemaItem> item = entryAs<ISchemaItem>(DisplayList, i, "schema item");
                if (!namedFlag(item.get(), "Selected"))
                    continue;
                const int kind = item->ObjectType();
                // A selected table with DisplayTables off is skipped, neither flagged nor listed.
                // With it on, TablesSelected is set and the table is listed; a second table just
                // sets the flag again. A kind without a row skips this test and goes straight to
                // the list.
                if (const ReportItemKind *row = reportItemKind(kind)) {
                    if (!optionFlag(FOptions.get(), QLatin1StringView(row->option)))
                        continue;
                    (ReportDetails->*row->setFlag)(com::WordTrue);
                }
                // Add requires this variable for the entry's position; the value is not used
                // afterwards.
                int index = 0;
                if (kind == otDB) {
                    // The database properties are listed as a null entry that only holds their
                    // place, so whoever walks ObjectList must expect null.
                    ObjectList->Add(nullptr, index);
                } else {
                    const com::ComPtr<com::IDispatch> object = item->Item();
                    const com::ComPtr<ISortableObject> sortable = com::queryAs<ISortableObject>(object.get());
                    // An object that offers ISortableObject is added through that interface, any
                    // other as it is. The cast gives both branches the same pointer type.
                    ObjectList->Add(sortable ? static_cast<com::IDispatch *>(sortable.get()) : object.get(), index);
                }
            }
        } catch (const std::exception &) {
            // A failure leaves ObjectList empty rather than half filled, unlike the display's
            // other list operations. Rethrowing lets runOperation report the error and answer
            // false. Flags already set in ReportDetails stay until the next Clear.
            ObjectList->Clear();
            throw;
        }
    });
}

} // namespace tamzo::display
