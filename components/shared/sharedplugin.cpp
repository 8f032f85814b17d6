// The Shared server library.

#include "shared/sharedserver.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("Shared", ::tamzo::catalogue::LIBID_Shared, ::tamzo::sharedClasses())
