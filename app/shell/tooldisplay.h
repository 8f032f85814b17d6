#pragma once
// The tool entry points of the main window: the name-fixing windows for
// incorrectly named items, names not qualified by their owner and views
// defined with a star. Each makes a warnings list (initialised with the
// events object) and a scripter per schema by that schema's server version
// (versionchoice.h), opens the window the program bound (reporthooks.h)
// with the main window as owner, and lets go of what it made: scripters
// first, then the emptied warnings list.
//
// Failures are reported through StoreErrorDetails with the events object
// given: "Error in " + the routine's name + ": " + the message, code 0.
// Nothing raises to the caller.
//
// Threading: main thread only.

namespace tamzo {

struct IEvents;
struct IOptions;
struct ISchema;
struct IToolList;

namespace ToolDisplay {

// Either schema may be null: its side gets no scripter. Side A's scripter
// is initialised with schema A alone, side B's with schema B alone (as its
// second schema).
void ShowIncorrectNames(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB, IToolList *ListA,
                        IToolList *ListB);
// Schema must be given.
void ShowQualifyNames(IEvents *Events, IOptions *Options, ISchema *Schema, IToolList *List);
void ShowStarViews(IEvents *Events, IOptions *Options, ISchema *Schema, IToolList *List);

} // namespace ToolDisplay

} // namespace tamzo
