// The plug-in MsSql2005Display: the SQL Server 2005 displays.

#include "sql2005displayserver.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("MsSql2005Display", ::tamzo::catalogue::LIBID_MsSql2005Display, ::tamzo::display::sql2005DisplayClasses())
