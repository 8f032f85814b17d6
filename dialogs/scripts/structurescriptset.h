#pragma once
// The components that turn a structure comparison into the script items
// of both sides: two item lists (list A: the items that change database A,
// list B: all others), the dependency engine and the two displays of the
// newer server version, the order list, one warnings list shared by both
// scripters, and a scripter per side by that side's own version
// (core/versionchoice.h). The script manager's window and the unattended
// run's structure step both build their lists through it.
//
// Create makes and initialises the components in a fixed order (list A,
// list B, dependency engine, order list, display, comparison display,
// warnings, scripter A, scripter B); Order empties both lists, orders the
// comparison and divides its items between the lists. Release empties and
// lets the components go in the window's closing order; the destructor
// does the same.
//
// Main thread, as the components.

#include "com/unknown.h"

#include <QString>

namespace tamzo {

struct ICompareDisplay;
struct ICompareSettings;
struct IConverter;
struct IDependencyEngine;
struct IDisplay;
struct IDisplayList;
struct IEvents;
struct IOptions;
struct ISchema;
struct ISchemaCompare;
struct ISchemaOrderList;
struct IScripter;
struct IWarnings;

namespace dialogs {

// What the components are made for and initialised with.
struct StructureScriptInputs
{
    IEvents *Events = nullptr;
    IOptions *Options = nullptr;
    ISchema *SchemaA = nullptr;
    ISchema *SchemaB = nullptr;
    ISchemaCompare *SchemaCompare = nullptr;
    ICompareSettings *CompareSettings = nullptr;
    IConverter *ConverterA = nullptr;
    IConverter *ConverterB = nullptr;
};

// The message the script window shows when a component's class is not
// registered: caption, and the text naming the interface and the error.
inline const QString kScriptWindowFailedCaption = QStringLiteral("Script Window Failed");
QString ScriptComponentRegistrationText(const QString &InterfaceName, const QString &Message);
// Whether a component's creation failed (Message its error) because its
// class is not registered: the text before the class identifier that
// every creation failure names holds "class" in any letter case.
bool ScriptComponentNotRegistered(const QString &Message);

// Makes the warnings list, then the scripter of each side by that side's
// schema's version, initialised with In's objects and the warnings list;
// Making names the interface being made (for the report of a failure,
// which raises).
void CreateWarningsAndScripters(const StructureScriptInputs &In, com::ComPtr<IWarnings> &Warnings,
                                com::ComPtr<IScripter> &ScripterA, com::ComPtr<IScripter> &ScripterB,
                                QString &Making);

class StructureScriptSet
{
public:
    StructureScriptSet() = default;
    ~StructureScriptSet();
    StructureScriptSet(const StructureScriptSet &) = delete;
    StructureScriptSet &operator=(const StructureScriptSet &) = delete;

    com::ComPtr<IDisplayList> ListA, ListB;
    com::ComPtr<IDependencyEngine> DependencyEngine;
    com::ComPtr<ISchemaOrderList> SchemaOrder;
    com::ComPtr<IDisplay> Display;
    com::ComPtr<ICompareDisplay> CompareDisplay;
    com::ComPtr<IWarnings> Warnings;
    com::ComPtr<IScripter> ScripterA, ScripterB;

    // Makes and initialises every component in order. The first failure
    // ends the creations (the rest stay null) and answers false;
    // FailedInterface names the interface being made then ("IDisplayList",
    // "ISQL2008DependencyEngine", ..., "ISQLScripter") and FailureMessage
    // holds the error's text.
    bool Create(const StructureScriptInputs &Inputs);
    QString FailedInterface;
    QString FailureMessage;
    // The failure was a class nobody registered (its message, in lower
    // case, holds "class", the class identifier every creation failure
    // names aside).
    bool RegistrationFailed() const;

    // Empties both lists, has the dependency engine order the comparison
    // into the order list and the comparison display divide its items
    // between list A and list B. False when either component answered
    // false (it reported why). Raises com::ComError when a component is
    // missing, and whatever the components raise.
    bool Order(ISchemaCompare *SchemaCompare);

    // Empties and lets go of every component that exists: list A, then
    // list B; the displays, both scripters and the dependency engine; the
    // warnings list (ClearList), then the order list (Clear).
    void Release();
};

} // namespace dialogs
} // namespace tamzo
