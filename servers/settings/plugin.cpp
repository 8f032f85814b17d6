// The plug-in MsSqlCompareRules: the comparison settings server.

#include "settingsserver.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("MsSqlCompareRules", ::tamzo::catalogue::LIBID_MsSqlCompareRules,
                    ::tamzo::settings::settingsClasses())
