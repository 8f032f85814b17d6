/*
 * Builds the class list that the server exports: the master first, then one entry per name in
 * TAMZO_SETTINGS_SERVED_KINDS.
 */
#include "settingsserver.h"

#include "brokersettings.h"
#include "catalogsettings.h"
#include "comparesettings.h"
#include "indexsettings.h"
#include "keysettings.h"
#include "partitionsettings.h"
#include "principalsettings.h"
#include "programmablesettings.h"
#include "tablesettings.h"
#include "typesettings.h"

namespace tamzo::settings {

std::span<const com::ServerClass> settingsClasses()
{
// View gives CLASS_SQLViewSettings, "SQLViewSettings" and a maker of TSQLViewSettings, so a kind
// must spell all three names alike.
#define TAMZO_SERVED(Kind)                                                                         \
    {catalogue::CLASS_SQL##Kind##Settings, "SQL" #Kind "Settings", com::makerOf<TSQL##Kind##Settings>()},
    // Static because the returned span only refers to this array.
    static const com::ServerClass classes[] = {
        {catalogue::CLASS_SQLCompareSettings, "SQLCompareSettings", com::makerOf<TSQLCompareSettings>()},
        TAMZO_SETTINGS_SERVED_KINDS(TAMZO_SERVED)};
#undef TAMZO_SERVED
    return classes;
}

} // namespace tamzo::settings
