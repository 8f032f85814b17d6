// The plug-in MsSql2005DependencyLoader: the dependency engine of comparisons whose
// newer database is SQL Server 2005.

#include "dependencyengine.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("MsSql2005DependencyLoader", ::tamzo::catalogue::LIBID_MsSql2005DependencyLoader,
                    ::tamzo::dependency::sql2005DependencyClasses())
