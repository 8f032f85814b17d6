#pragma once
// Settings of users, roles, logins and schemas.

#include "settingsbase.h"

namespace tamzo {

template <class Root>
class TUserSettings : public TGeneralDefinitionSettings<Root>
{
    using Inherited = TGeneralDefinitionSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TUserSettings, IUserSettings, TAMZO_FLAGS_User)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TUserSettings")
};

class TSQLUserSettings : public TUserSettings<com::ComObject<ISQLUserSettings>>
{
};

template <class Root>
class TRoleSettings : public TGeneralDefinitionSettings<Root>
{
    using Inherited = TGeneralDefinitionSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TRoleSettings, IRoleSettings, TAMZO_FLAGS_Role)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TRoleSettings")
};

class TSQLRoleSettings : public TRoleSettings<com::ComObject<ISQLRoleSettings>>
{
};

// Logins carry the base object flags only: no Definition, Properties or
// Permissions.
template <class Root>
class TLoginSettings : public TBaseObjectSettings<Root>
{
    using Inherited = TBaseObjectSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TLoginSettings, ILoginSettings, TAMZO_FLAGS_Login)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TLoginSettings")
};

class TSQLLoginSettings : public TLoginSettings<com::ComObject<ISQLLoginSettings>>
{
};

// A schema is compared by the general definition flags alone.
template <class Root>
using TDBSchemaSettings = TGeneralDefinitionSettings<Root>;

class TSQLDBSchemaSettings : public TDBSchemaSettings<com::ComObject<ISQLDBSchemaSettings>>
{
};

} // namespace tamzo
