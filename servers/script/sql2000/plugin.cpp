// The plug-in MsSqlScripter: the SQL Server 2000 scripter.

#include "sqlserver.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("MsSqlScripter", ::tamzo::catalogue::LIBID_MsSqlScripter, ::tamzo::script::sqlScripterClasses())
