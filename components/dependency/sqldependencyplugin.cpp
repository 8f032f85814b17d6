// The plug-in MsSqlDependencyLoader: the dependency engine of comparisons of
// two SQL Server 2000 databases.

#include "dependencyengine.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("MsSqlDependencyLoader", ::tamzo::catalogue::LIBID_MsSqlDependencyLoader,
                    ::tamzo::dependency::sqlDependencyClasses())
