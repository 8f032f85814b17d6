/*
 * Writes the outcome of a schema or row comparison as delimited text and picks the items that go
 * into a report. The schema path runs through a table of object kinds, drops pairs by a filter
 * read once from the options, and writes one row per pair that is left. The row path and the item
 * selection start from display items instead and keep the selected ones. Both writers check the
 * separator and their inputs before the report file is opened, use one common file name, and close
 * the file after the last row. Bad input raises an exception, which is left to the caller.
 */
#include "comparereport.h"

#include "detailtexts.h"
#include "displaylists.h"
#include "displayoperation.h"
#include "reportfile.h"
#include "reportitemkinds.h"

#include "displaycore/idisplaycore.h"
#include "eventhelpers.h"
#include "ioptions.h"
#include "ischemadiff.h"
#include "reportfolder.h"
#include "schemamodel/ischemamodel.h"
#include "tamzoconstants.h"


#include <algorithm>
#include <stdexcept>

namespace tamzo::display {

// Shared by both writers and by removeComparisonReport, so a change here must keep all three on
// the same name.
const QString kComparisonReportFile = QStringLiteral("TamzoObjects.txt");

namespace {

// Options is used unchecked, so callers must have passed it through required() first. Any nonzero
// answer counts as on.
bool reportOption(IOptions *Options, const char *Id)
{
    return Options->GetColumnBoolValue(QLatin1StringView(Id)) != 0;
}

// Takes the first character and ignores the rest, so "||" gives '|'. An empty text throws, since
// at(0) needs at least one character.
QChar separatorOf(const QString &Separator)
{
    if (Separator.isEmpty())
        throw std::invalid_argument("No separator given");
    return Separator.at(0);
}

// The kinds of the structure comparison report in their order, each with
// its report option; otDB stands for the database properties.
struct DiffReportKind
{
    int kind;
    const char *option;
};

// The order here is the order of the rows in the file, and a kind without an entry is never
// written. otDB takes a path of its own in writeSchemaDiffReport, because its status belongs to
// the whole property set and not to a pair.
const DiffReportKind kDiffReportKinds[] = {
    {otTable, "DisplayTables"},
    {otView, "DisplayViews"},
    {otSP, "DisplayProcedures"},
    {otTrigger, "DisplayTriggers"},
    {otFunction, "DisplayFunctions"},
    {otDefault, "DisplayDefaults"},
    {otRule, "DisplayRules"},
    {otUDT, "DisplayUDTs"},
    {otUser, "DisplayUsers"},
    {otRole, "DisplayRoles"},
    {otCatalog, "DisplayCatalogs"},
    {otDB, "DisplayDatabaseProperties"},
    {otSynonym, "DisplaySynonyms"},
    {otDDLTrigger, "DisplayDDLTriggers"},
    {otAssembly, "DisplayAssemblies"},
    {otXMLSchemaCollection, "DisplayXMLSchemaCollections"},
    {otMessageType, "DisplayMessageTypes"},
    {otContract, "DisplayContracts"},
    {otQueue, "DisplayQueues"},
    {otService, "DisplayServices"},
    {otRoute, "DisplayRoutes"},
    {otRemoteServiceBinding, "DisplayRemoteServiceBindings"},
    {otPartitionFunction, "DisplayPartitionFunctions"},
    {otPartitionScheme, "DisplayPartitionSchemes"},
    {otCertificate, "DisplayCertificates"},
    {otAsymmetricKey, "DisplayAsymmetricKeys"},
    {otSymmetricKey, "DisplaySymmetricKeys"},
    {otEventNotification, "DisplayEventNotifications"},
};

// The reported object of a pair: the right one for a pair only in B, else
// the left one.
com::ComPtr<IBaseObject> reportedObject(IBaseCompare *Pair, int Status)
{
    const com::ComPtr<IBaseObject> object =
        compareSideAs<IBaseObject>(Status == osAdded ? Pair->RightItem() : Pair->LeftItem(), "schema object");
    // A pair whose chosen side is empty ends the whole report with an exception instead of
    // yielding a row without a name.
    if (!object)
        throw com::ComError(com::E_NoInterface, QStringLiteral("A compared pair lacks the object to report"));
    return object;
}

} // namespace

// Reads all eight switches at once, so a loop can test many pairs without asking the options
// again.
ReportFilter ReportFilter::read(IOptions *Options)
{
    required(Options, "Options");
    ReportFilter filter;
    filter.identical = reportOption(Options, "DisplayIdentical");
    filter.missing = reportOption(Options, "DisplayMissing");
    filter.additional = reportOption(Options, "DisplayAdditional");
    filter.different = reportOption(Options, "DisplayDifferent");
    filter.added = reportOption(Options, "DisplayAddedObjects");
    filter.deleted = reportOption(Options, "DisplayDeletedObjects");
    filter.modified = reportOption(Options, "DisplayModifiedObjects");
    filter.ignored = reportOption(Options, "DisplayIgnoredObjects");
    return filter;
}

// A pair must pass two independent tests, one on its Status and one on its fix. With identical
// off, an osSame pair is rejected whatever its fix; with modified off, an osModified pair is still
// rejected if its fix is fxModifyLeft, even though different is on. Values that no test names are
// accepted.
bool ReportFilter::accepts(int Status, int FixStatus) const
{
    // Only the low byte is compared with the fx constants, so 0x0102 is judged as 0x02.
    const int fix = FixStatus & 0xFF;
    if (!identical && (Status == osSame || Status == osColOrderDiffers))
        return false;
    // "Missing" is seen from side A: osAdded marks an object that only B has, and osDeleted below
    // falls under "additional".
    if (!missing && Status == osAdded)
        return false;
    if (!additional && Status == osDeleted)
        return false;
    if (!different && Status == osModified)
        return false;
    if (!added && (fix == fxAddLeft || fix == fxAddRight))
        return false;
    if (!deleted && (fix == fxDeleteLeft || fix == fxDeleteRight))
        return false;
    if (!modified && (fix == fxModifyLeft || fix == fxModifyRight))
        return false;
    return ignored || fix != fxIgnore;
}

// Reads every option again on each call; for a loop, read one ReportFilter and call accepts().
bool IsReportable(IOptions *Options, int Status, int FixStatus)
{
    return ReportFilter::read(Options).accepts(Status, FixStatus);
}

// When the location does not exist, an error event is stored and the option's own text is
// returned. Nothing is thrown here, so the caller carries on with that text.
QString comparisonReportLocation(IOptions *Options, IEvents *Events)
{
    const QString option = required(Options, "Options")->GetColumnValue(QStringLiteral("TempLocation"));
    const QString location = reportLocationOrTemp(option);
    if (reportLocationExists(location))
        return location;
    StoreErrorDetails(Events,
                      QStringLiteral("Cannot Create Temp File##Please ensure the temp location in options has been set "
                                     "correctly.") +
                          option,
                      -15);
    return option;
}

void writeSchemaDiffReport(const ComparisonReportForm &Form, IOptions *Options, IEvents *Events,
                           ISchemaCompare *Compare, const QString &Separator)
{
    const QChar separator = separatorOf(Separator);
    const QString location = comparisonReportLocation(Options, Events);
    // Checked before the file is opened, so a null comparison leaves no started report.
    required(Compare, "Schema comparison");
    const ReportFilter filter = ReportFilter::read(Options);
    ReportFile file(privateReportFolder(location), kComparisonReportFile, separator,
                    {QStringLiteral("OID"), QStringLiteral("Type"), QStringLiteral("Owner"), QStringLiteral("Name"),
                     QStringLiteral("Status"), QStringLiteral("FixStatus")});
    // Counts written rows across all kinds, not pairs: after three table rows the first view row
    // gets 3, and filtered pairs leave no gap.
    qlonglong oid = 0;
    for (const DiffReportKind &kind : kDiffReportKinds) {
        if (!reportOption(Options, kind.option))
            continue;
        if (kind.kind == otDB) {
            const int status = Compare->PropertiesStatus();
            const int fix = Compare->PropertiesFixStatus();
            if (!filter.accepts(status, fix))
                continue;
            const com::ComPtr<IComparisonList> properties = Compare->Properties();
            const int count = properties ? properties->Count() : 0;
            // With propertiesOneRow, five properties give min(5, 1) = 1 row and none give 0.
            // Otherwise there is one row per property, and these differ only in their OID.
            for (int i = 0, n = Form.propertiesOneRow ? std::min(count, 1) : count; i < n; ++i)
                file.write(file.row()
                               .number(oid++)
                               .number(otDB)
                               .quoted(QString())
                               .quoted(QStringLiteral("Database Properties"))
                               .number(status)
                               .number(fix));
            continue;
        }
        const com::ComPtr<IComparisonList> pairs = Compare->CompareList(kind.kind);
        for (int i = 0, n = pairs ? pairs->Count() : 0; i < n; ++i) {
            const com::ComPtr<IBaseCompare> pair = entryAs<IBaseCompare>(pairs.get(), i, "compared pair");
            const int status = pair->Status();
            // Filtering comes before the object is fetched, so a rejected pair that lacks its
            // object cannot stop the report.
            if (!filter.accepts(status, pair->FixStatus()))
                continue;
            const com::ComPtr<IBaseObject> object = reportedObject(pair.get(), status);
            file.write(file.row()
                           .number(oid++)
                           .number(object->GetColumnIntValue(QStringLiteral("ObjectType")))
                           .quoted(object->GetColumnValue(QStringLiteral("Owner")))
                           .quoted(object->GetColumnValue(QStringLiteral("Name")))
                           .number(pair->GetText(QStringLiteral("Status")))
                           .number(pair->GetText(QStringLiteral("FixStatus"))));
        }
    }
    file.close();
}

// Fills ReportItems with the selected items and raises a flag in ReportDetails for each kind that
// got in. The old list and flags are cleared first, so a repeated call does not add to the earlier
// result.
void selectComparisonReportItems(DisplayOperation &Op, const ComparisonReportForm &Form, IOptions *Options,
                                 IDisplayList *Items, IDisplayList *ReportItems, IReportDetails *ReportDetails)
{
    Op.clearList(ReportItems);
    try {
        required(ReportDetails, "Report details")->Reset();
        for (int i = 0, n = required(Items, "Item list")->Count(); i < n; ++i) {
            const com::ComPtr<ICompareItem> item = entryAs<ICompareItem>(Items, i, "comparison item");
            if (!item->GetFlag(QStringLiteral("Selected")))
                continue;
            // A kind without an entry in Form.kinds has no option to test and no flag to set, so
            // its selected items are always taken.
            if (const ReportItemKind *row = reportItemKind(item->ObjectType(), Form.kinds)) {
                if (!optionFlag(Options, QLatin1StringView(row->option)))
                    continue;
                (ReportDetails->*row->setFlag)(com::WordTrue);
            }
            appendItem(ReportItems, item);
        }
    } catch (const std::exception &) {
        // Empties the half-filled list before passing the error on, so that the caller does not
        // take it for a complete selection.
        ReportItems->Clear();
        throw;
    }
}

void writeRowComparisonReport(IOptions *Options, IDisplayList *Items, const QString &Separator)
{
    const QChar separator = separatorOf(Separator);
    const QString location = required(Options, "Options")->GetColumnValue(QStringLiteral("TempLocation"));
    required(Items, "Item list");
    // The nine headings must stay in step with the nine cells written per item below; the "Action"
    // column is filled from the item's "ActionDetails" text.
    ReportFile file(privateReportFolder(location), kComparisonReportFile, separator,
                    {QStringLiteral("DisplayName"), QStringLiteral("Identical"), QStringLiteral("Modified"),
                     QStringLiteral("Missing"), QStringLiteral("Added"), QStringLiteral("UpdateModified"),
                     QStringLiteral("UpdateMissing"), QStringLiteral("UpdateAdded"), QStringLiteral("Action")});
    for (int i = 0, n = Items->Count(); i < n; ++i) {
        const com::ComPtr<IDataDisplayItem> item = entryAs<IDataDisplayItem>(Items, i, "data display item");
        if (!item->GetFlag(QStringLiteral("Selected")))
            continue;
        const auto text = [&](const char *Id) { return item->GetText(QLatin1StringView(Id)); };
        file.write(file.row()
                       .quoted(text("DisplayName"))
                       .plain(text("Identical"))
                       .plain(text("Modified"))
                       .plain(text("Missing"))
                       .plain(text("Added"))
                       .plain(text("UpdateModified"))
                       .plain(text("UpdateMissing"))
                       .plain(text("UpdateAdded"))
                       .quoted(text("ActionDetails")));
    }
    file.close();
}

void removeComparisonReport(const QString &Location)
{
    removeReportFiles(Location, {kComparisonReportFile});
}

} // namespace tamzo::display
