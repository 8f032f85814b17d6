// The plug-in MsSql2008Display: the SQL Server 2008 displays.

#include "sql2008displayserver.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("MsSql2008Display", ::tamzo::catalogue::LIBID_MsSql2008Display,
                    ::tamzo::display::sql2008DisplayClasses())
