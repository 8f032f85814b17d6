/*
 * Gives each Service Broker object kind a settings class by stacking a layer of the kind's own
 * flags on shared settings bases. Apart from broker priorities, a kind has a template over its
 * root class and a TSQL class that closes the template with a com::ComObject of the kind's ISQL
 * interface. A layer pairs a flags macro, fed by a TAMZO_FLAGS_ list, with a macro for the
 * operations on those flags. No class here has a hand-written method; behaviour comes from the
 * macros and the bases.
 */
#pragma once
// Settings of the Service Broker kinds: message types, contracts and their
// message usages, queues, services, routes, remote service bindings and
// broker priorities.

#include "settingsbase.h"

namespace tamzo {

template <class Root>
class TMessageTypeSettings : public TGeneralDefinitionSettings<Root>
{
    using Inherited = TGeneralDefinitionSettings<Root>;
    // The class name is given to the macros both as a token and as a string, so a rename has to
    // change both. Layers that use TAMZO_SETTINGS_EXTEND declare Inherited before it.
    TAMZO_SETTINGS_LAYER_FLAGS(TMessageTypeSettings, IMessageTypeSettings, TAMZO_FLAGS_MessageType)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TMessageTypeSettings")
};

// The ComObject becomes the root of the whole chain, beneath the general definition settings and
// the message type flags, so nothing is left to add in the body.
class TSQLMessageTypeSettings : public TMessageTypeSettings<com::ComObject<ISQLMessageTypeSettings>>
{
};

template <class Root>
class TContractSettings : public TGeneralDefinitionSettings<Root>
{
    using Inherited = TGeneralDefinitionSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TContractSettings, IContractSettings, TAMZO_FLAGS_Contract)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TContractSettings")
};

class TSQLContractSettings : public TContractSettings<com::ComObject<ISQLContractSettings>>
{
};

// Rooted at IDispatch: its Name is a flag of its own, and it knows only
// "name" and "sentby".
template <class Root>
class TContractMessageSettings : public Root
{
    TAMZO_SETTINGS_LAYER_FLAGS(TContractMessageSettings, IContractMessageSettings, TAMZO_FLAGS_ContractMessage)
    TAMZO_SETTINGS_ROOT_OPERATIONS(IContractMessageSettings, "TContractMessageSettings")
};

// Here the flags layer derives straight from the ComObject, with no definition settings in
// between.
class TSQLContractMessageSettings : public TContractMessageSettings<com::ComObject<ISQLContractMessageSettings>>
{
};

template <class Root>
class TQueueSettings : public TGeneralDefinitionSettings<Root>
{
    using Inherited = TGeneralDefinitionSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TQueueSettings, IQueueSettings, TAMZO_FLAGS_Queue)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TQueueSettings")
};

class TSQLQueueSettings : public TQueueSettings<com::ComObject<ISQLQueueSettings>>
{
};

template <class Root>
class TServiceSettings : public TGeneralDefinitionSettings<Root>
{
    using Inherited = TGeneralDefinitionSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TServiceSettings, IServiceSettings, TAMZO_FLAGS_Service)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TServiceSettings")
};

class TSQLServiceSettings : public TServiceSettings<com::ComObject<ISQLServiceSettings>>
{
};

template <class Root>
class TRouteSettings : public TGeneralDefinitionSettings<Root>
{
    using Inherited = TGeneralDefinitionSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TRouteSettings, IRouteSettings, TAMZO_FLAGS_Route)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TRouteSettings")
};

class TSQLRouteSettings : public TRouteSettings<com::ComObject<ISQLRouteSettings>>
{
};

template <class Root>
class TRemoteServiceBindingSettings : public TGeneralDefinitionSettings<Root>
{
    using Inherited = TGeneralDefinitionSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TRemoteServiceBindingSettings, IRemoteServiceBindingSettings,
                               TAMZO_FLAGS_RemoteServiceBinding)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TRemoteServiceBindingSettings")
};

class TSQLRemoteServiceBindingSettings
    : public TRemoteServiceBindingSettings<com::ComObject<ISQLRemoteServiceBindingSettings>>
{
};

// Broker priorities: the definition settings (no Permissions) and four flags.
class TSQLBrokerPrioritySettings : public TBaseDefinitionSettings<com::ComObject<ISQLBrokerPrioritySettings>>
{
    using Inherited = TBaseDefinitionSettings<com::ComObject<ISQLBrokerPrioritySettings>>;
    // The root is fixed in the base, so there is no template to reuse, and Inherited has to repeat
    // the full base type. The same ISQL interface serves the root and the flags layer.
    TAMZO_SETTINGS_LAYER_FLAGS(TSQLBrokerPrioritySettings, ISQLBrokerPrioritySettings,
                               TAMZO_FLAGS_SQLBrokerPriority)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TSQLBrokerPrioritySettings")
};

} // namespace tamzo
