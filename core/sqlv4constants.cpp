/*
 * Fills one property list with newly created objects copied from the items of another, for
 * extended properties, permissions and dependencies. The three public functions differ only in the
 * interface type, class id and routine name they hand to one shared template, which does the
 * looping and turns exceptions into a stored error and a false result.
 */
#include "sqlv4constants.h"

#include "eventhelpers.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

namespace tamzo {

namespace {

// Copies are added one by one with no rollback, so a false result can leave Target holding those
// added before the failure: if item 2 of 5 fails, items 0 and 1 have already been added.
template <class I>
bool copySubItems(const char *routine, const com::Guid &classId, IEvents *Events, IPropertyList *Source,
                  IPropertyList *Target)
{
    try {
        // Throwing inside the try sends a null list through the same error reporting as a failure
        // in the loop.
        if (!Source || !Target)
            throw com::ComError(com::E_Pointer, QStringLiteral("List not assigned"));
        // The count is read once, so additions to Target cannot lengthen the loop even if both
        // arguments are the same list. An empty Source returns true.
        const int count = Source->Count();
        for (int i = 0; i < count; ++i) {
            com::ComPtr<I> copy = com::createObject<I>(classId);
            copy->Initialise(Events);
            com::ComPtr<com::IDispatch> original;
            // A false from GetItem, CopyFrom or Add ends the copy without storing error details
            // here; only exceptions are recorded below.
            if (!Source->GetItem(i, original))
                return false;
            if (!copy->CopyFrom(original.get()))
                return false;
            // Receives an output from Add that is not used afterwards.
            int index = 0;
            if (!Target->Add(copy.get(), index))
                return false;
        }
        return true;
    } catch (const com::ComError &e) {
        StoreErrorDetails(Events, QStringLiteral("Error in ") + QLatin1String(routine) + QStringLiteral(": ") + e.message(), 0);
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, QStringLiteral("Error in ") + QLatin1String(routine) + QStringLiteral(": ")
                              + QString::fromLocal8Bit(e.what()),
                          0);
    }
    return false;
}

} // namespace

bool CopySQLServerProperties(IEvents *Events, IPropertyList *Source, IPropertyList *Target)
{
    // The routine name appears only in the stored error text, so keep it matching the function.
    return copySubItems<ISQLExtendedProperty>("CopySQLServerProperties", catalogue::CLASS_SQLExtendedProperty,
                                              Events, Source, Target);
}

bool CopySQLServerPermissions(IEvents *Events, IPropertyList *Source, IPropertyList *Target)
{
    return copySubItems<ISQLPermission>("CopySQLServerPermissions", catalogue::CLASS_SQLPermission, Events,
                                        Source, Target);
}

bool CopySQLServerDependencies(IEvents *Events, IPropertyList *Source, IPropertyList *Target)
{
    return copySubItems<ISQLDependency>("CopySQLServerDependencies", catalogue::CLASS_SQLDependency, Events,
                                        Source, Target);
}

} // namespace tamzo
