// The plug-in MsSqlLoad: the SQL Server 2000 loader.

#include "sql2000load.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("MsSqlLoad", ::tamzo::catalogue::LIBID_MsSqlLoad, ::tamzo::load::sql2000LoadClasses())
