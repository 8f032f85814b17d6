// The plug-in MsSqlDisplay: the SQL Server 2000 displays.

#include "sql2000displayserver.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("MsSqlDisplay", ::tamzo::catalogue::LIBID_MsSqlDisplay, ::tamzo::display::sql2000DisplayClasses())
