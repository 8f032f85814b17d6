/*
 * Settings classes for five kinds, each built as a chain of layers: a template adds one
 * interface's flags to its base, and a TSQL class closes the chain over com::ComObject of the leaf
 * interface. The TUDTSettings and TAssemblySettings layers stand on TGeneralDefinitionSettings and
 * extend the operations they inherit, which take IBaseObjectSettings. The other three templates
 * sit directly on Root, so they define the root operations themselves and take their own
 * interface.
 */
#pragma once
// Settings of user-defined types, assemblies, assembly files, permissions
// and extended properties.

#include "settingsbase.h"

namespace tamzo {

template <class Root>
class TUDTSettings : public TGeneralDefinitionSettings<Root>
{
    using Inherited = TGeneralDefinitionSettings<Root>;
    // The quoted class name is the text this layer's merge reports under, so it must stay in step
    // with the layer.
    TAMZO_SETTINGS_LAYER_FLAGS(TUDTSettings, IUDTSettings, TAMZO_FLAGS_UDT)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TUDTSettings")
};

// This leaf adds flags of its own, so it extends the operations once more, asking for its
// interface per flag where the layer below asks once.
class TSQLUDTSettings : public TUDTSettings<com::ComObject<ISQLUDTSettings>>
{
    using Inherited = TUDTSettings<com::ComObject<ISQLUDTSettings>>;
    TAMZO_SETTINGS_LAYER_FLAGS(TSQLUDTSettings, ISQLUDTSettings, TAMZO_FLAGS_SQLUDT)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, PerFlag, "TSQLUDTSettings")
};

template <class Root>
class TAssemblySettings : public TGeneralDefinitionSettings<Root>
{
    using Inherited = TGeneralDefinitionSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TAssemblySettings, IAssemblySettings, TAMZO_FLAGS_Assembly)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TAssemblySettings")
};

// Empty because ISQLAssemblySettings brings no further flags here: the layer below does all the
// work.
class TSQLAssemblySettings : public TAssemblySettings<com::ComObject<ISQLAssemblySettings>>
{
};

template <class Root>
class TAssemblyFileSettings : public Root
{
    TAMZO_SETTINGS_LAYER_FLAGS(TAssemblyFileSettings, IAssemblyFileSettings, TAMZO_FLAGS_AssemblyFile)
    TAMZO_SETTINGS_ROOT_OPERATIONS(IAssemblyFileSettings, "TAssemblyFileSettings")
};

class TSQLAssemblyFileSettings : public TAssemblyFileSettings<com::ComObject<ISQLAssemblyFileSettings>>
{
};

template <class Root>
class TPermissionSettings : public Root
{
    TAMZO_SETTINGS_LAYER_FLAGS(TPermissionSettings, IPermissionSettings, TAMZO_FLAGS_Permission)
    TAMZO_SETTINGS_ROOT_OPERATIONS(IPermissionSettings, "TPermissionSettings")
};

class TSQLPermissionSettings : public TPermissionSettings<com::ComObject<ISQLPermissionSettings>>
{
};

template <class Root>
class TExtendedPropertySettings : public Root
{
    TAMZO_SETTINGS_LAYER_FLAGS(TExtendedPropertySettings, IExtendedPropertySettings, TAMZO_FLAGS_ExtendedProperty)
    TAMZO_SETTINGS_ROOT_OPERATIONS(IExtendedPropertySettings, "TExtendedPropertySettings")
};

class TSQLExtendedPropertySettings : public TExtendedPropertySettings<com::ComObject<ISQLExtendedPropertySettings>>
{
};

} // namespace tamzo
