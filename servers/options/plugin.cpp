// The exported entries of the options server CompareOptions.

#include "options.h"

#include "catalogue/catalogue.h"
#include "com/server.h"

TAMZO_EXPORT_SERVER("CompareOptions", ::tamzo::catalogue::LIBID_CompareOptions, ::tamzo::options::optionsClasses())
