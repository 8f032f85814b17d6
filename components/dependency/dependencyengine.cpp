/*
 * Fills the order lists for schema and data updates and turns a failure on the way into a reported
 * event and a false result. Both order methods hand their work to one shared wrapper, which
 * empties the list, runs the work and cleans up if it throws. They report to the event sink stored
 * at initialisation, so that call comes first. The rest publishes the engine as three classes, one
 * per interface, for in-process registration.
 */
#include "dependencyengine.h"

#include "dataorder.h"
#include "schemaorder.h"

#include "eventhelpers.h"
#include "irowcompare.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"

#include <stdexcept>

namespace tamzo::dependency {

namespace {

// Runs `order` into `list` (emptied first, and again when it fails); a
// failure is reported as "Error in <operation>: <message>" with code 0 and
// answers false.
template <class List, class Order>
bool guarded(IEvents *events, const char *operation, List *list, Order order)
{
    try {
        // Thrown inside the try so that a null list is reported like other failures; the handler
        // therefore has to test list again.
        if (!list)
            throw std::invalid_argument("no order list to fill");
        if (!list->Clear())
            throw std::runtime_error("the order list could not be emptied");
        order();
        return true;
    } catch (...) {
        const QString message = com::currentExceptionMessage();
        if (list) {
            // Drops a half-filled order. A second exception from Clear must not escape, or the
            // first failure would go unreported.
            try {
                list->Clear();
            } catch (...) {
                // The report below is the one that matters.
            }
        }
        StoreErrorDetails(events, QStringLiteral("Error in %1: %2").arg(QLatin1String(operation), message), 0);
        return false;
    }
}

} // namespace

void EngineCore::initialise(IEvents *events, IOptions *options)
{
    FEvents = com::ComPtr<IEvents>(events);
    FOptions = com::ComPtr<IOptions>(options);
}

bool EngineCore::orderSchema(ISchemaCompare *compare, ISchemaOrderList *list)
{
    // Lives outside the lambda because guarded hands back only a bool.
    QStringList circles;
    const bool ordered = guarded(FEvents.get(), "OrderSchema", list, [&] {
        if (!compare)
            throw std::invalid_argument("no comparison to order");
        // The qualification is needed: inside the member, plain orderSchema would find the member
        // itself.
        circles = dependency::orderSchema(compare, list);
    });
    // Circles are no failure: the list stays filled and the answer is true. Circles A and B end
    // the text with "|A\nB", where \n is a backslash and a letter, not a line break.
    if (ordered && !circles.isEmpty())
        StoreErrorDetails(FEvents.get(),
                          QStringLiteral("Circular Dependencies##Some changed objects depend on one another in a "
                                         "circle, so their scripts cannot all come after what they depend on. Each "
                                         "circle below is scripted from the object named first.|") +
                              circles.join(QStringLiteral("\\n")),
                          -3);
    return ordered;
}

bool EngineCore::orderData(IDataCompare *compare, IDataOrderList *order)
{
    return guarded(FEvents.get(), "OrderData", order, [&] {
        if (!compare)
            throw std::invalid_argument("no data comparison to order");
        const com::ComPtr<IComparisonList> tables = compare->ComparisonList();
        if (!tables)
            throw std::invalid_argument("the data comparison has no list of tables");
        dependency::orderData(tables.get(), order);
    });
}

namespace {

const com::ServerClass sqlRows[] = {
    {catalogue::CLASS_SQLDependencyEngine, "SQLDependencyEngine",
     com::makerOf<TDependencyEngine<ISQLDependencyEngine>>()},
};
const com::ServerClass sql2005Rows[] = {
    {catalogue::CLASS_SQL2005DependencyEngine, "SQL2005DependencyEngine",
     com::makerOf<TDependencyEngine<ISQL2005DependencyEngine>>()},
};
const com::ServerClass sql2008Rows[] = {
    {catalogue::CLASS_SQL2008DependencyEngine, "SQL2008DependencyEngine",
     com::makerOf<TDependencyEngine<ISQL2008DependencyEngine>>()},
};

} // namespace

std::span<const com::ServerClass> sqlDependencyClasses() { return sqlRows; }
std::span<const com::ServerClass> sql2005DependencyClasses() { return sql2005Rows; }
std::span<const com::ServerClass> sql2008DependencyClasses() { return sql2008Rows; }

void registerDependencyClassesInProcess()
{
    for (auto rows : {sqlDependencyClasses(), sql2005DependencyClasses(), sql2008DependencyClasses()})
        com::registerClassesInProcess(rows);
}

void revokeDependencyClassesInProcess()
{
    // Walks the same three sets as the registration, so a set added there belongs here too.
    for (auto rows : {sqlDependencyClasses(), sql2005DependencyClasses(), sql2008DependencyClasses()})
        com::revokeClassesInProcess(rows);
}

} // namespace tamzo::dependency
