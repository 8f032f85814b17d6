/*
 * Implements three kinds of settings that share one shape: a template layers the kind's flag table
 * over the definition settings, and a SQL class binds it to a COM object. Initialise, lookup and
 * merge reach the inherited flags as well as the layer's own.
 */
#pragma once
// Settings of event notifications, partition functions and partition
// schemes: the definition settings (no Permissions) and their own flags.

#include "settingsbase.h"

namespace tamzo {

template <class Root>
class TEventNotificationSettings : public TBaseDefinitionSettings<Root>
{
    using Inherited = TBaseDefinitionSettings<Root>;
    // The operations are declared in IBaseObjectSettings, so the merge override must take that
    // type even though its flags are in IEventNotificationSettings.
    TAMZO_SETTINGS_LAYER_FLAGS(TEventNotificationSettings, IEventNotificationSettings,
                               TAMZO_FLAGS_EventNotification)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TEventNotificationSettings")
};

class TSQLEventNotificationSettings
    : public TEventNotificationSettings<com::ComObject<ISQLEventNotificationSettings>>
{
};

template <class Root>
class TPartitionFunctionSettings : public TBaseDefinitionSettings<Root>
{
    using Inherited = TBaseDefinitionSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TPartitionFunctionSettings, IPartitionFunctionSettings,
                               TAMZO_FLAGS_PartitionFunction)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TPartitionFunctionSettings")
};

// Its interface adds no flags, so no further layer or merge override is needed.
class TSQLPartitionFunctionSettings
    : public TPartitionFunctionSettings<com::ComObject<ISQLPartitionFunctionSettings>>
{
};

template <class Root>
class TPartitionSchemeSettings : public TBaseDefinitionSettings<Root>
{
    using Inherited = TBaseDefinitionSettings<Root>;
    // The quoted class name below is what a failed merge of these flags reports to Events.
    TAMZO_SETTINGS_LAYER_FLAGS(TPartitionSchemeSettings, IPartitionSchemeSettings, TAMZO_FLAGS_PartitionScheme)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TPartitionSchemeSettings")
};

class TSQLPartitionSchemeSettings : public TPartitionSchemeSettings<com::ComObject<ISQLPartitionSchemeSettings>>
{
};

} // namespace tamzo
