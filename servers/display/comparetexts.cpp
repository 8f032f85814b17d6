/*
 * Turns the outcome of a structure comparison into what its rows show: status sentences, action
 * sentences, table captions and script rows. The text functions keep no state and work from a
 * status or action number, a name and the two database labels. fillScriptItems brings them
 * together: it walks the order list, reads each pair's status and action, names the row, and only
 * then builds the sentences from that name. The action also decides which of the two lists the row
 * joins.
 */
#include "comparetexts.h"

#include "displaylists.h"
#include "displayoperation.h"

#include "displaycore/idisplaycore.h"
#include "ischemadiff.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"
#include "tamzoconstants.h"

namespace tamzo::display {

QString statusSubject(const QString &Owner, const QString &Name)
{
    return Owner.isEmpty() ? Name : Owner + u'.' + Name;
}

QString compareStatusText(int Status, const QString &Subject, const CompareLabels &Labels)
{
    // Added and deleted are seen from database A: an object only in B is "not found in" A's label,
    // so osAdded takes Labels.a and osDeleted takes Labels.b.
    switch (Status) {
    case osSame:
        return Subject + QStringLiteral(" objects are identical");
    case osAdded:
        return Subject + QStringLiteral(" not found in ") + Labels.a;
    case osDeleted:
        return Subject + QStringLiteral(" not found in ") + Labels.b;
    case osModified:
        return Subject + QStringLiteral(" objects are different");
    case osColOrderDiffers:
        return Subject + QStringLiteral(" objects are essentially the same     \r\n"
                                        "however have a different column order \r\n"
                                        "Change project options to force re-order ");
    default:
        return {};
    }
}

QString compareFixText(int FixStatus, const CompareLabels &Labels)
{
    // Only the low byte holds the action. Bits above it are dropped, so 0x100 + fxAddLeft reads
    // the same as fxAddLeft.
    switch (FixStatus & 0xFF) {
    case fxAddLeft:
        return QStringLiteral("Create on ") + Labels.a;
    case fxDeleteLeft:
        return QStringLiteral("Drop from ") + Labels.a;
    case fxAddRight:
        return QStringLiteral("Create on ") + Labels.b;
    case fxDeleteRight:
        return QStringLiteral("Drop from ") + Labels.b;
    case fxModifyLeft:
        return QStringLiteral("Update on ") + Labels.a;
    case fxModifyRight:
        return QStringLiteral("Update on ") + Labels.b;
    default:
        return {};
    }
}

QString tableSummaryText(int Status, const QString &OwnerDotName, const CompareLabels &Labels)
{
    const QString lead = QStringLiteral("Comparison of ") + OwnerDotName;
    // A pair whose columns differ only in order counts as identical here, although
    // compareStatusText gives it a sentence of its own. Unknown values fall to "different" rather
    // than to an empty text.
    switch (Status) {
    case osSame:
    case osColOrderDiffers:
        return lead + QStringLiteral(" - Tables are identical");
    case osAdded:
        return lead + QStringLiteral(" - Table not found in ") + Labels.a;
    case osDeleted:
        return lead + QStringLiteral(" - Table not found in ") + Labels.b;
    default:
        return lead + QStringLiteral(" - Tables are different");
    }
}

QString sideQualifiedName(const QString &Label, const QString &Owner, const QString &Name)
{
    return Owner.isEmpty() ? Label + u'.' + Name : Label + u'.' + Owner + u'.' + Name;
}

// ---- Script rows ----------------------------------------------------------------

namespace {

// The action changes database A.
bool changesSideA(int FixStatus)
{
    // Masked like the action in compareFixText, so a row's list and its action sentence agree on
    // the side.
    const int fix = FixStatus & 0xFF;
    return fix == fxAddLeft || fix == fxDeleteLeft || fix == fxModifyLeft;
}

// A create or an update (on either side).
bool createsOrUpdates(int FixStatus)
{
    const int fix = FixStatus & 0xFF;
    return fix == fxAddLeft || fix == fxAddRight || fix == fxModifyLeft || fix == fxModifyRight;
}

} // namespace

QString MakeScriptItemName(IBaseObject *Left, IBaseObject *Right, int FixStatus)
{
    // A create on B is named after the left object, because B has none yet. With left dbo.Orders,
    // no right object and fxAddRight, the result is "dbo.Orders".
    const int fix = FixStatus & 0xFF;
    const bool left = fix == fxDeleteLeft || fix == fxAddRight || fix == fxModifyLeft;
    IBaseObject *object = left ? (Left ? Left : Right) : (Right ? Right : Left);
    if (!object)
        return {};
    return statusSubject(namedText(object, "Owner"), namedText(object, "Name"));
}

bool SourceIsEncrypted(IBaseObject *Left, IBaseObject *Right, int FixStatus)
{
    const int fix = FixStatus & 0xFF;
    // The source is the side the definition is copied from, so it is the opposite of the side
    // being changed. This differs from MakeScriptItemName, which takes the left object for
    // fxModifyLeft.
    IBaseObject *source = fix == fxAddRight || fix == fxModifyRight ? Left : Right;
    const com::ComPtr<IComplexDefinition> code = com::queryAs<IComplexDefinition>(source);
    return code && code->Encrypted();
}

void fillScriptItems(ISchemaCompare *Compare, const CompareLabels &Labels, ISchemaOrderList *OrderList,
                     IDisplayList *ListA, IDisplayList *ListB)
{
    // Both lists are emptied before the order list is checked, so a missing order list still
    // leaves them empty. ListA is already cleared when ListB turns out to be missing.
    for (IDisplayList *list : {ListA, ListB}) {
        if (!list)
            DisplayOperation::raiseMissing("List");
        if (!list->Clear())
            throw SilentStop{};
    }
    required(OrderList, "Order list");
    for (int i = 0, n = OrderList->Count(); i < n; ++i) {
        const com::ComPtr<ISchemaOrderItem> entry = entryAs<ISchemaOrderItem>(OrderList, i, "script order item");
        const auto item = newItem<CoScriptItem>();
        const int kind = entry->ObjectType();
        item->SetObjectType(kind);
        item->SetScriptState(0);
        int status = 0;
        int fix = 0;
        if (kind == otDB) {
            required(Compare, "Schema comparison");
            // The database entry has no compared pair to point to, so users of the row must expect
            // a null order item for this kind.
            item->SetOrderItem(nullptr);
            item->SetName(QStringLiteral("Database Properties"));
            status = Compare->PropertiesStatus();
            fix = Compare->PropertiesFixStatus();
        } else {
            const com::ComPtr<com::IDispatch> held = entry->CompareObject();
            const com::ComPtr<IBaseCompare> pair = held ? held.query<IBaseCompare>() : nullptr;
            if (!pair)
                throw com::ComError(com::E_NoInterface,
                                    QStringLiteral("Entry %1 of the order list holds no compared pair").arg(i));
            const com::ComPtr<IBaseObject> left = compareSideAs<IBaseObject>(pair->LeftItem(), "schema object");
            const com::ComPtr<IBaseObject> right = compareSideAs<IBaseObject>(pair->RightItem(), "schema object");
            status = pair->Status();
            fix = pair->FixStatus();
            item->SetOrderItem(entry.get());
            item->SetName(MakeScriptItemName(left.get(), right.get(), fix));
            // Drops keep state 0, since they need no source definition.
            if (createsOrUpdates(fix)) {
                // The range test relies on the code object kinds having consecutive numbers from
                // otView to otFunction. It stands first so that definitions are queried only for
                // those kinds.
                if (kind == otCertificate || kind == otAsymmetricKey || kind == otSymmetricKey)
                    item->SetScriptState(3);
                else if (kind >= otView && kind <= otFunction && SourceIsEncrypted(left.get(), right.get(), fix))
                    item->SetScriptState(3);
            }
        }
        item->SetStatus(status);
        // The whole value is stored, upper bits included; the helpers mask it themselves.
        item->SetFixStatus(fix);
        // Reads the name back from the item, so SetName must have run in either branch above.
        item->SetStatusText(compareStatusText(status, item->Name(), Labels));
        item->SetFixText(compareFixText(fix, Labels));
        // Whatever does not change A goes to ListB, including an action that changes neither side.
        appendItem(changesSideA(fix) ? ListA : ListB, item);
    }
}

} // namespace tamzo::display
