/*
 * Builds the components that turn a structure comparison into script items, and takes them down
 * again. Create makes them one after another and keeps the name of the interface in hand, so a
 * failure can be reported with that name and its message. Order may run only after the lists,
 * engine, order list and comparison display exist, and can be repeated because it empties both
 * item lists first. Release undoes Create from any point it reached, and the destructor goes
 * through it too.
 */
#include "structurescriptset.h"

#include "dependency/idependency.h"
#include "idisplay.h"
#include "iscripter.h"
#include "iwarnings.h"
#include "versionchoice.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

#include <exception>
#include <utility>

namespace tamzo::dialogs {

// The text is HTML (the br tags), and the last pair of parentheses holds the interface name, a
// space and the error's message.
QString ScriptComponentRegistrationText(const QString &InterfaceName, const QString &Message)
{
    return QStringLiteral("One of the application components required to display the script window was not "
                          "correctly registered by Windows. Try repairing the install or reinstalling SQL Tamzo to "
                          "correct the problem. You may need to be the administrator of this computer to correctly "
                          "run the install.<br><br>(") +
           InterfaceName + u' ' + Message + u')';
}

StructureScriptSet::~StructureScriptSet()
{
    // An exception leaving a destructor would end the program, so a failure of Release stops here.
    // Whatever Release had not yet let go is then released by the members' own destructors.
    try {
        Release();
    } catch (const std::exception &) {
        // A component failing while it is emptied still goes.
    }
}

bool StructureScriptSet::RegistrationFailed() const
{
    // Create clears FailureMessage at its start, so after a success the text is empty and this
    // answers false.
    return ScriptComponentNotRegistered(FailureMessage);
}

bool ScriptComponentNotRegistered(const QString &Message)
{
    // Every failed creation names its class identifier after ", ClassID: ";
    // only the text before it tells what went wrong.
    QString text = Message;
    // Without the cut the word "ClassID" would itself match "class" and every creation failure
    // would count as unregistered. "Access denied, ClassID: x" is cut to "Access denied" and
    // answers false.
    const qsizetype classId = text.indexOf(QLatin1String(", ClassID: "));
    if (classId >= 0)
        text.truncate(classId);
    return text.toLower().contains(QLatin1String("class"));
}

void CreateWarningsAndScripters(const StructureScriptInputs &In, com::ComPtr<IWarnings> &Warnings,
                                com::ComPtr<IScripter> &ScripterA, com::ComPtr<IScripter> &ScripterB,
                                QString &Making)
{
    // Making is set before each creation, so when one raises, the caller's string already names
    // the interface that failed.
    Making = QStringLiteral("IWarnings");
    Warnings = CoWarnings::Create<IWarnings>();
    Warnings->Initialise(In.Events);
    // The pairs hold pointers to the caller's ComPtrs, so copying them in the loop still fills
    // ScripterA and ScripterB themselves. Each class is chosen by one side's schema alone, yet
    // both scripters are initialised with both schemas and the same warnings list.
    for (auto [scripter, schema] : {std::pair{&ScripterA, In.SchemaA}, std::pair{&ScripterB, In.SchemaB}}) {
        const VersionedClass &row = versionedClass(VersionedComponent::Scripter, schema);
        Making = QString::fromLatin1(row.InterfaceName);
        *scripter = createVersioned<IScripter>(row);
        (*scripter)->Initialise(In.Events, In.Options, In.SchemaA, In.SchemaB, In.CompareSettings, In.ConverterA,
                                In.ConverterB, Warnings.get());
    }
}

bool StructureScriptSet::Create(const StructureScriptInputs &In)
{
    // Results of an earlier attempt must not show up in the report of this one.
    FailedInterface.clear();
    FailureMessage.clear();
    QString making;
    try {
        making = QStringLiteral("IDisplayList");
        for (com::ComPtr<IDisplayList> *list : {&ListA, &ListB}) {
            *list = CoDisplayList::Create<IDisplayList>();
            (*list)->Initialise(In.Events);
        }

        const VersionedClass &engine =
            versionedClass(VersionedComponent::DependencyEngine, In.SchemaA, In.SchemaB);
        making = QString::fromLatin1(engine.InterfaceName);
        DependencyEngine = createVersioned<IDependencyEngine>(engine);
        DependencyEngine->Initialise(In.Events, In.Options);

        making = QStringLiteral("ISchemaOrderList");
        SchemaOrder = CoSchemaOrderList::Create<ISchemaOrderList>();
        SchemaOrder->Initialise(In.Events);

        const VersionedClass &display = versionedClass(VersionedComponent::Display, In.SchemaA, In.SchemaB);
        making = QString::fromLatin1(display.InterfaceName);
        Display = createVersioned<IDisplay>(display);
        Display->Initialise(In.Events, In.Options);

        const VersionedClass &compare = versionedClass(VersionedComponent::CompareDisplay, In.SchemaA, In.SchemaB);
        making = QString::fromLatin1(compare.InterfaceName);
        CompareDisplay = createVersioned<ICompareDisplay>(compare);
        // The one definition display serves both sides.
        CompareDisplay->Initialise(In.Events, In.Options, In.CompareSettings, In.SchemaCompare, In.SchemaA,
                                   In.SchemaB, Display.get(), Display.get());

        CreateWarningsAndScripters(In, Warnings, ScripterA, ScripterB, making);
        return true;
    } catch (const std::exception &e) {
        // Components made before the failure stay in their members, and Release or the destructor
        // lets them go.
        FailedInterface = making;
        FailureMessage = com::exceptionMessage(e);
        return false;
    }
}

bool StructureScriptSet::Order(ISchemaCompare *SchemaCompare)
{
    if (!ListA || !ListB || !DependencyEngine || !SchemaOrder || !CompareDisplay)
        throw com::ComError(com::E_Pointer, QStringLiteral("The script components were not all created"));
    ListA->Clear();
    ListB->Clear();
    // When the ordering fails, both item lists stay empty, since they were cleared above and the
    // display has not run.
    if (!DependencyEngine->OrderSchema(SchemaCompare, SchemaOrder.get()))
        return false;
    return CompareDisplay->DisplayScriptItems(SchemaOrder.get(), ListA.get(), ListB.get());
}

void StructureScriptSet::Release()
{
    // Each pointer is tested before its component is emptied, because Create may have stopped
    // halfway. Everything is null afterwards, so a second call, such as the destructor's after an
    // explicit Release, does nothing.
    for (com::ComPtr<IDisplayList> *list : {&ListA, &ListB}) {
        if (*list)
            (*list)->Clear();
        *list = nullptr;
    }
    Display = nullptr;
    CompareDisplay = nullptr;
    ScripterA = nullptr;
    ScripterB = nullptr;
    DependencyEngine = nullptr;
    // Both scripters were initialised with this list, so it is emptied only after the set has let
    // go of them.
    if (Warnings)
        Warnings->ClearList();
    Warnings = nullptr;
    if (SchemaOrder)
        SchemaOrder->Clear();
    SchemaOrder = nullptr;
}

} // namespace tamzo::dialogs
