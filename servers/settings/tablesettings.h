/*
 * Stacks settings classes in layers: a template adds its flags on top of the Root it derives from,
 * and a concrete class closes the stack over com::ComObject of the SQL Server interface. Table
 * settings grow out of TBaseObjectSettings and so merge its flags first. Column, constraint column
 * and constraint settings start a root layer of their own.
 */
#pragma once
// Settings of tables, columns, constraint columns and constraints.

#include "settingsbase.h"

namespace tamzo {

template <class Root>
class TTableSettings : public TBaseObjectSettings<Root>
{
    using Inherited = TBaseObjectSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TTableSettings, ITableSettings, TAMZO_FLAGS_Table)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TTableSettings")
};

class TSQLTableSettings : public TTableSettings<com::ComObject<ISQLTableSettings>>
{
    using Inherited = TTableSettings<com::ComObject<ISQLTableSettings>>;
    // Once makes a merge ask side B for this interface a single time, even with no True flag on
    // side A, so a B lacking it fails.
    TAMZO_SETTINGS_LAYER_FLAGS(TSQLTableSettings, ISQLTableSettings, TAMZO_FLAGS_SQLTable)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TSQLTableSettings")
};

template <class Root>
class TColumnSettings : public Root
{
    TAMZO_SETTINGS_LAYER_FLAGS(TColumnSettings, IColumnSettings, TAMZO_FLAGS_Column)
    TAMZO_SETTINGS_ROOT_OPERATIONS(IColumnSettings, "TColumnSettings")
};

class TSQLColumnSettings : public TColumnSettings<com::ComObject<ISQLColumnSettings>>
{
    using Inherited = TColumnSettings<com::ComObject<ISQLColumnSettings>>;
    // PerFlag asks side B only for flags True on side A; with these all False, a B lacking the
    // interface still merges.
    TAMZO_SETTINGS_LAYER_FLAGS(TSQLColumnSettings, ISQLColumnSettings, TAMZO_FLAGS_SQLColumn)
    TAMZO_SETTINGS_EXTEND(IColumnSettings, PerFlag, "TSQLColumnSettings")
};

template <class Root>
class TConstraintColSettings : public Root
{
    TAMZO_SETTINGS_LAYER_FLAGS(TConstraintColSettings, IConstraintColSettings, TAMZO_FLAGS_ConstraintCol)
    TAMZO_SETTINGS_ROOT_OPERATIONS(IConstraintColSettings, "TConstraintColSettings")
};

// Adds nothing: answers every member as TConstraintColSettings.
class TSQLConstraintColSettings : public TConstraintColSettings<com::ComObject<ISQLConstraintColSettings>>
{
};

template <class Root>
class TConstraintSettings : public Root
{
    TAMZO_SETTINGS_LAYER_FLAGS(TConstraintSettings, IConstraintSettings, TAMZO_FLAGS_Constraint)
    TAMZO_SETTINGS_ROOT_OPERATIONS(IConstraintSettings, "TConstraintSettings")
};

// Adds nothing: answers every member as TConstraintSettings.
class TSQLConstraintSettings : public TConstraintSettings<com::ComObject<ISQLConstraintSettings>>
{
};

} // namespace tamzo
