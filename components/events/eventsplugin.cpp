// The TamzoEvents server library.

#include "events/eventsserver.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("TamzoEvents", ::tamzo::catalogue::LIBID_TamzoEvents, ::tamzo::eventsClasses())
