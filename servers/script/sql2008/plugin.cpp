// The plug-in MsSql2008Scripter: the SQL Server 2008 scripter.

#include "sql2008server.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("MsSql2008Scripter", ::tamzo::catalogue::LIBID_MsSql2008Scripter,
                    ::tamzo::script::sql2008ScripterClasses())
