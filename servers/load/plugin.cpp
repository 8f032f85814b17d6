// The plug-in MsSql2005Load: the SQL Server 2005/2008 loader.

#include "sql2005load.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("MsSql2005Load", ::tamzo::catalogue::LIBID_MsSql2005Load, ::tamzo::load::sql2005LoadClasses())
