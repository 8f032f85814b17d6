#pragma once
// Interfaces of the dependency engines (library DependencyCore and the
// three server libraries MsSqlDependencyLoader, MsSql2005DependencyLoader
// and MsSql2008DependencyLoader), declared from the component catalogue so
// that their parents are the catalogue's.
//
// Each interface also derives from dependency::Members<its tag>, empty
// unless specialised below: IDependencyEngine gets the members its callers
// use there, and the three server interfaces add none.

#include "catalogue/catalogue.h"
#include "com/unknown.h"
#include "shared/ishared.h"

namespace tamzo {

using com::IDispatch;

struct IEvents;
struct IOptions;
struct ISchemaCompare;
struct IDataCompare;

namespace dependency {
template <class Tag>
struct Members
{
};

// Puts the changes of a comparison into the order in which their scripts
// can run. Both ordering members empty the caller's list first, answer
// their success flag (true = success) and report a failure as "Error in
// OrderSchema: ..." or "Error in OrderData: ..." with code 0; on a failure
// the list is left empty.
struct IDependencyEngineTag;
template <>
struct Members<IDependencyEngineTag>
{
    // The events object that receives the reports, and the options object
    // (kept for the callers; the order does not depend on it). Either may
    // be null.
    virtual void Initialise(IEvents *Events, IOptions *Options) = 0;
    // Fills OrderList with one ISchemaOrderItem per pair of the comparison
    // whose action creates, drops or changes an object (TFixStatus 1 to 6),
    // kind as its ObjectType and the pair as its item, and one of kind 10
    // without an item for the database properties when they have such an
    // action. Every drop comes first, the objects that depend on another
    // before it; then the creates and changes, what an object depends on
    // before it. Objects that depend on each other in a circle are placed
    // anyway: a circle through a foreign key without a word, any other
    // reported once with code -3 (information).
    virtual bool OrderSchema(ISchemaCompare *SchemaCompare, ISchemaOrderList *OrderList) = 0;
    // Fills DataOrder with one IDataOrderItem per table of the data
    // comparison that is to be changed (Direction 1 or 2) and kind of row
    // it updates: the deletes first, a table whose foreign keys refer to
    // another before that one; then the updates; then the inserts, a
    // referred table before the tables that refer to it.
    virtual bool OrderData(IDataCompare *DataCompare, IDataOrderList *DataOrder) = 0;

protected:
    ~Members() = default;
};
} // namespace dependency

// Only the rows of the four dependency libraries become declarations: a
// library named in TAMZO_DEPENDENCY_LIBRARY_<name> probes true.
#define TAMZO_DEPENDENCY_LIBRARY_DependencyCore TAMZO_DEPENDENCY_PROBE
#define TAMZO_DEPENDENCY_LIBRARY_MsSqlDependencyLoader TAMZO_DEPENDENCY_PROBE
#define TAMZO_DEPENDENCY_LIBRARY_MsSql2005DependencyLoader TAMZO_DEPENDENCY_PROBE
#define TAMZO_DEPENDENCY_LIBRARY_MsSql2008DependencyLoader TAMZO_DEPENDENCY_PROBE
#define TAMZO_DEPENDENCY_PROBE ~, 1
#define TAMZO_DEPENDENCY_SECOND(a, b, ...) b
#define TAMZO_DEPENDENCY_IS_PROBE(...) TAMZO_DEPENDENCY_SECOND(__VA_ARGS__, 0, )
#define TAMZO_DEPENDENCY_WHEN_0(...)
#define TAMZO_DEPENDENCY_WHEN_1(...) __VA_ARGS__
#define TAMZO_DEPENDENCY_WHEN_(flag) TAMZO_DEPENDENCY_WHEN_##flag
#define TAMZO_DEPENDENCY_WHEN(flag) TAMZO_DEPENDENCY_WHEN_(flag)
#define TAMZO_DEPENDENCY_SELECT(Lib) TAMZO_DEPENDENCY_WHEN(TAMZO_DEPENDENCY_IS_PROBE(TAMZO_DEPENDENCY_LIBRARY_##Lib))

#define TAMZO_LIBRARY(Lib, G)
#define TAMZO_INTERFACE(Lib, I, P, G)                                                                  \
    TAMZO_DEPENDENCY_SELECT(Lib)(namespace dependency { struct I##Tag; } struct I                      \
                                 : P, dependency::Members<dependency::I##Tag> {                        \
                                     TAMZO_DECLARE_INTERFACE(I, P)                                     \
                                 protected:                                                            \
                                     ~I() = default;                                                   \
                                 };)
#define TAMZO_DISPINTERFACE(Lib, I, G)
#define TAMZO_CLASS(Lib, C, D, G)
#define TAMZO_CLASS_NOCREATOR(Lib, C, D, G)
#include "catalogue/catalogue.def"
#undef TAMZO_LIBRARY
#undef TAMZO_INTERFACE
#undef TAMZO_DISPINTERFACE
#undef TAMZO_CLASS
#undef TAMZO_CLASS_NOCREATOR

} // namespace tamzo
