// The plug-in MsSql2005Scripter: the SQL Server 2005 scripter.

#include "sql2005server.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("MsSql2005Scripter", ::tamzo::catalogue::LIBID_MsSql2005Scripter,
                    ::tamzo::script::sql2005ScripterClasses())
