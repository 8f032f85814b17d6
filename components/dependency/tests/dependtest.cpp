/*
 * Registers in process the classes that the dependency engine tests create, and turns recorded
 * ErrorDetails calls into lines of text that a test can compare.
 */
#include "dependtest.h"

#include "dependencyengine.h"
#include "options.h"
#include "schemadiffserver.h"
#include "schemamodelserver.h"
#include "server.h"
#include "settingsserver.h"
#include "shared/sharedserver.h"

namespace dependtest {

void registerClasses()
{
    using namespace tamzo;
    registerSharedClassesInProcess();
    registerSchemaModelClassesInProcess();
    com::registerClassesInProcess(settings::settingsClasses());
    com::registerClassesInProcess(options::optionsClasses());
    com::registerClassesInProcess(rowcompare::rowCompareClasses());
    registerSchemaDiffClassesInProcess();
    dependency::registerDependencyClassesInProcess();
}

QStringList reports(const tamzo::testing::RecordingEvents &events)
{
    QStringList out;
    // The event carries the message first and the code second; the text turns them round, as in
    // "0: Error in OrderData: ...".
    for (const auto &call : events.callsOf(tamzo::EventsMember::ErrorDetails))
        out << call.args.value(1) + QStringLiteral(": ") + call.args.value(0);
    return out;
}

} // namespace dependtest
