/*
 * Opens the name-fixing tool windows on behalf of callers that know only schemas, options and
 * lists. The windows are reached through an interface bound once by bindNameFixWindows, which has
 * to happen before a tool is shown. Each tool creates a warnings list and a scripter per schema,
 * hands them to the window call and lets them go when it returns. Exceptions end in the entry
 * points, where they are stored as error details instead of reaching the caller.
 */
#include "tooldisplay.h"

#include "reporthooks.h"

#include "catalogue/catalogue.h"
#include "eventhelpers.h"
#include "iscripter.h"
#include "iwarnings.h"
#include "versionchoice.h"

#include "com/classes.h"
#include "com/errors.h"

#include <stdexcept>

namespace tamzo {

namespace {

// Borrowed, not owned: the bound object has to outlive every tool call.
NameFixWindows *boundNameFixWindows = nullptr;
QObject *toolOwner = nullptr;

NameFixWindows &nameFixWindows()
{
    // Reached inside the tools' try blocks, so a tool used before binding ends as a stored error.
    if (!boundNameFixWindows)
        throw std::runtime_error("The name-fixing windows are not available");
    return *boundNameFixWindows;
}

// What one tool made: the warnings list and the scripters, let go in that
// order (scripters first, then the emptied list) however the tool ended.
struct ToolObjects
{
    com::ComPtr<IWarnings> Warnings;
    com::ComPtr<IScripter> ScripterA, ScripterB;

    explicit ToolObjects(IEvents *Events)
    {
        // If Initialise throws, the destructor below does not run, but the ComPtr member still
        // releases the list.
        Warnings = com::createObject<IWarnings>(catalogue::CLASS_Warnings);
        Warnings->Initialise(Events);
    }
    ~ToolObjects()
    {
        // The scripters were given the warnings list, so they go before it is emptied.
        ScripterA = nullptr;
        ScripterB = nullptr;
        // An exception leaving a destructor would end the program.
        try {
            if (Warnings)
                Warnings->ClearList();
        } catch (...) {
            // Released all the same.
        }
    }
    ToolObjects(const ToolObjects &) = delete;
    ToolObjects &operator=(const ToolObjects &) = delete;

    // A scripter of the schema's version, initialised with the schema as
    // schema A (AsSideB: as schema B).
    com::ComPtr<IScripter> scripterFor(IEvents *Events, IOptions *Options, ISchema *Schema, bool AsSideB) const
    {
        com::ComPtr<IScripter> scripter =
            createVersioned<IScripter>(versionedClass(VersionedComponent::Scripter, Schema));
        // Exactly one of the two schema arguments is set, which is how the scripter learns its
        // side.
        scripter->Initialise(Events, Options, AsSideB ? nullptr : Schema, AsSideB ? Schema : nullptr, nullptr, nullptr,
                             nullptr, Warnings.get());
        return scripter;
    }
};

// To be called from a catch block, since the text comes from the exception being handled; it reads
// like "Error in ShowStarViews: ...".
void toolFailure(IEvents *Events, const char *Routine)
{
    StoreErrorDetails(Events, QStringLiteral("Error in %1: ").arg(QLatin1String(Routine)) +
                                  com::currentExceptionMessage(),
                      0);
}

} // namespace

void bindNameFixWindows(NameFixWindows *Windows, QObject *MainWindow)
{
    boundNameFixWindows = Windows;
    toolOwner = MainWindow;
}

namespace ToolDisplay {

void ShowIncorrectNames(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB, IToolList *ListA,
                        IToolList *ListB)
{
    try {
        // Declared inside the try, so the scripters and the list are already gone when the handler
        // stores the error.
        ToolObjects made(Events);
        // Either schema may be null; its scripter then stays null and is passed on as such.
        if (SchemaA)
            made.ScripterA = made.scripterFor(Events, Options, SchemaA, false);
        if (SchemaB)
            made.ScripterB = made.scripterFor(Events, Options, SchemaB, true);
        nameFixWindows().ShowIncorrectNames(toolOwner, Events, Options, SchemaA, SchemaB, ListA, ListB,
                                            made.ScripterA.get(), made.ScripterB.get());
    } catch (...) {
        toolFailure(Events, "ShowIncorrectNames");
    }
}

void ShowQualifyNames(IEvents *Events, IOptions *Options, ISchema *Schema, IToolList *List)
{
    try {
        ToolObjects made(Events);
        // A single schema always takes side A.
        made.ScripterA = made.scripterFor(Events, Options, Schema, false);
        nameFixWindows().ShowUnqualifiedNames(toolOwner, Events, Options, Schema, List, made.ScripterA.get());
    } catch (...) {
        toolFailure(Events, "ShowQualifyNames");
    }
}

void ShowStarViews(IEvents *Events, IOptions *Options, ISchema *Schema, IToolList *List)
{
    try {
        ToolObjects made(Events);
        made.ScripterA = made.scripterFor(Events, Options, Schema, false);
        // The scripter is passed as a plain pointer and made lets go of it once this call returns.
        nameFixWindows().ShowStarViews(toolOwner, Events, Options, Schema, List, made.ScripterA.get());
    } catch (...) {
        toolFailure(Events, "ShowStarViews");
    }
}

} // namespace ToolDisplay

} // namespace tamzo
