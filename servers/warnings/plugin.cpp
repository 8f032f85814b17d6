// The plug-in WarningsAdvisor: the warnings server.

#include "warnings.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("WarningsAdvisor", ::tamzo::catalogue::LIBID_WarningsAdvisor,
                    ::tamzo::warnings::warningsClasses())
