/*
 * Stacks flag layers into the settings objects for programmable database objects. Initialise and
 * MergeSettings run from the base object layer upwards, and each layer touches only its own flags.
 * A merge stops at the first layer that fails, and its report names that layer rather than the
 * whole object. Triggers write the three operations out instead of using TAMZO_SETTINGS_EXTEND, as
 * their merge takes an extra branch.
 */
#pragma once
// Settings of views, stored procedures, user functions, triggers,
// defaults, rules and synonyms.

#include "settingsbase.h"

namespace tamzo {

// Initialise sets Indexes and Triggers False (their default) every time.
template <class Root>
class TViewSettings : public TGeneralDefinitionSettings<Root>
{
    using Inherited = TGeneralDefinitionSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TViewSettings, IViewSettings, TAMZO_FLAGS_View)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TViewSettings")
};

class TSQLViewSettings : public TViewSettings<com::ComObject<ISQLViewSettings>>
{
    using Inherited = TViewSettings<com::ComObject<ISQLViewSettings>>;
    // PerFlag asks SettingsB for ISQLViewSettings only when SettingsA has FullTextIndex set. With
    // that flag 0, a SettingsB that stops at IViewSettings still merges; with -1, it fails the
    // merge.
    TAMZO_SETTINGS_LAYER_FLAGS(TSQLViewSettings, ISQLViewSettings, TAMZO_FLAGS_SQLView)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, PerFlag, "TSQLViewSettings")
};

// Stored procedures, user functions, defaults and rules add no flag to the
// general definition settings.
template <class Root>
using TStoredProcedureSettings = TGeneralDefinitionSettings<Root>;
template <class Root>
using TUserFunctionSettings = TGeneralDefinitionSettings<Root>;
template <class Root>
using TDefaultSettings = TGeneralDefinitionSettings<Root>;
template <class Root>
using TRuleSettings = TGeneralDefinitionSettings<Root>;

class TSQLStoredProcedureSettings : public TStoredProcedureSettings<com::ComObject<ISQLStoredProcedureSettings>>
{
    using Inherited = TStoredProcedureSettings<com::ComObject<ISQLStoredProcedureSettings>>;
    // A non-null SettingsA must offer ISQLStoredProcedureSettings even when its flag is 0, since
    // the query comes before the read.
    TAMZO_SETTINGS_LAYER_FLAGS(TSQLStoredProcedureSettings, ISQLStoredProcedureSettings,
                               TAMZO_FLAGS_SQLStoredProcedure)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, PerFlag, "TSQLStoredProcedureSettings")
};

class TSQLUserFunctionSettings : public TUserFunctionSettings<com::ComObject<ISQLUserFunctionSettings>>
{
    using Inherited = TUserFunctionSettings<com::ComObject<ISQLUserFunctionSettings>>;
    TAMZO_SETTINGS_LAYER_FLAGS(TSQLUserFunctionSettings, ISQLUserFunctionSettings, TAMZO_FLAGS_SQLUserFunction)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, PerFlag, "TSQLUserFunctionSettings")
};

// There is no own layer here, so a failed merge is reported under the base class whose flags were
// being merged, such as TGeneralDefinitionSettings.
class TSQLDefaultSettings : public TDefaultSettings<com::ComObject<ISQLDefaultSettings>>
{
};

class TSQLRuleSettings : public TRuleSettings<com::ComObject<ISQLRuleSettings>>
{
};

// A merge with SettingsA or SettingsB null (once the inherited flags have
// merged) sets the three trigger flags False and succeeds without a report.
template <class Root>
class TTriggerSettings : public TGeneralDefinitionSettings<Root>
{
    using Inherited = TGeneralDefinitionSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TTriggerSettings, ITriggerSettings, TAMZO_FLAGS_Trigger)

public:
    void Initialise() override
    {
        Inherited::Initialise();
        settings::initialiseFlags(*this, ownFlags());
    }
    com::WordBool GetColumnBoolValue(const QString &ID) override
    {
        // Zero from below means either a False flag or an unknown identifier, so the search goes
        // on here. "Enabled" matches nothing below and is answered from FEnabled.
        if (const com::WordBool value = Inherited::GetColumnBoolValue(ID))
            return value;
        return settings::lookupFlag(*this, ownFlags(), ID);
    }
    bool MergeSettings(IBaseObjectSettings *SettingsA, IBaseObjectSettings *SettingsB, IEvents *Events) override
    {
        if (!Inherited::MergeSettings(SettingsA, SettingsB, Events))
            return false;
        // A null SettingsB gets this far only if the inherited flags of SettingsA are 0; otherwise
        // a layer below has already failed reading from it.
        if (!SettingsA || !SettingsB) {
            settings::clearFlags(*this, ownFlags());
            return true;
        }
        return settings::mergeFlags<settings::Query::Once>(*this, ownFlags(), SettingsA, SettingsB, Events,
                                                           "TTriggerSettings");
    }
};

class TSQLTriggerSettings : public TTriggerSettings<com::ComObject<ISQLTriggerSettings>>
{
};

template <class Root>
class TSynonymSettings : public TGeneralDefinitionSettings<Root>
{
    using Inherited = TGeneralDefinitionSettings<Root>;
    // Once queries both arguments up front, so a non-null SettingsB without ISynonymSettings fails
    // the merge even when both flags of SettingsA are 0.
    TAMZO_SETTINGS_LAYER_FLAGS(TSynonymSettings, ISynonymSettings, TAMZO_FLAGS_Synonym)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TSynonymSettings")
};

class TSQLSynonymSettings : public TSynonymSettings<com::ComObject<ISQLSynonymSettings>>
{
};

} // namespace tamzo
