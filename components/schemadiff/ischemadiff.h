#pragma once
// Interfaces of the structure comparison engine (libraries BaseSchemaDiff
// and SQLServerSchemaDiff): the per-kind comparison tree, declared from the
// component catalogue so that asking a comparison item for an interface
// follows the same paths as the catalogue's parents.
//
// Each interface also derives from diff::Members<its tag>, empty unless
// specialised below: that is where an interface gets the members its
// callers use, while the tree itself stays generated from the catalogue.

#include "catalogue/catalogue.h"
#include "com/unknown.h"

namespace tamzo {

using com::IDispatch;

namespace diff {
template <class Tag>
struct Members
{
};

struct ISchemaCompareTag;
template <>
struct Members<ISchemaCompareTag>
{
    // Asks a running comparison to stop.
    virtual void CancelCompare() = 0;

protected:
    ~Members() = default;
};
} // namespace diff

// Only the rows of the two comparison libraries become declarations;
// TAMZO_DIFF_SELECT_<Library>(...) keeps its argument for those two only.
#define TAMZO_DIFF_SELECT_Library(...)
#define TAMZO_DIFF_SELECT_TamzoEvents(...)
#define TAMZO_DIFF_SELECT_Shared(...)
#define TAMZO_DIFF_SELECT_CompareOptions(...)
#define TAMZO_DIFF_SELECT_BaseSchemaModel(...)
#define TAMZO_DIFF_SELECT_SQLServerSchemaModel(...)
#define TAMZO_DIFF_SELECT_BaseSchemaDiff(...) __VA_ARGS__
#define TAMZO_DIFF_SELECT_SQLServerSchemaDiff(...) __VA_ARGS__
#define TAMZO_DIFF_SELECT_BaseCompareRules(...)
#define TAMZO_DIFF_SELECT_MsSqlCompareRules(...)
#define TAMZO_DIFF_SELECT_LoadCore(...)
#define TAMZO_DIFF_SELECT_MsSql2005Load(...)
#define TAMZO_DIFF_SELECT_MsSqlLoad(...)
#define TAMZO_DIFF_SELECT_ScripterCore(...)
#define TAMZO_DIFF_SELECT_MsSql2008Scripter(...)
#define TAMZO_DIFF_SELECT_MsSqlScripter(...)
#define TAMZO_DIFF_SELECT_MsSql2005Scripter(...)
#define TAMZO_DIFF_SELECT_DisplayCore(...)
#define TAMZO_DIFF_SELECT_MsSql2008Display(...)
#define TAMZO_DIFF_SELECT_MsSql2005Display(...)
#define TAMZO_DIFF_SELECT_MsSqlDisplay(...)
#define TAMZO_DIFF_SELECT_ConverterCore(...)
#define TAMZO_DIFF_SELECT_MsSqlConverter(...)
#define TAMZO_DIFF_SELECT_MsSql2005Converter(...)
#define TAMZO_DIFF_SELECT_MsSql2000To2005Converter(...)
#define TAMZO_DIFF_SELECT_MsSql2000To2008Converter(...)
#define TAMZO_DIFF_SELECT_MsSql2005To2000Converter(...)
#define TAMZO_DIFF_SELECT_MsSql2005To2008Converter(...)
#define TAMZO_DIFF_SELECT_MsSql2008To2005Converter(...)
#define TAMZO_DIFF_SELECT_MsSql2008Converter(...)
#define TAMZO_DIFF_SELECT_MsSql2008To2000Converter(...)
#define TAMZO_DIFF_SELECT_RowComparison(...)
#define TAMZO_DIFF_SELECT_WarningsAdvisor(...)
#define TAMZO_DIFF_SELECT_DependencyCore(...)
#define TAMZO_DIFF_SELECT_MsSqlDependencyLoader(...)
#define TAMZO_DIFF_SELECT_MsSql2005DependencyLoader(...)
#define TAMZO_DIFF_SELECT_MsSql2008DependencyLoader(...)

#define TAMZO_LIBRARY(Lib, G)
#define TAMZO_INTERFACE(Lib, I, P, G)                                                                  \
    TAMZO_DIFF_SELECT_##Lib(namespace diff { struct I##Tag; } struct I : P, diff::Members<diff::I##Tag> { \
        TAMZO_DECLARE_INTERFACE(I, P)                                                                  \
    protected:                                                                                         \
        ~I() = default;                                                                                \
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
