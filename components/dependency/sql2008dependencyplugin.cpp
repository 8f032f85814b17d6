// The plug-in MsSql2008DependencyLoader: the dependency engine of comparisons whose
// newer database is SQL Server 2008.

#include "dependencyengine.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("MsSql2008DependencyLoader", ::tamzo::catalogue::LIBID_MsSql2008DependencyLoader,
                    ::tamzo::dependency::sql2008DependencyClasses())
