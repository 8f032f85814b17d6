// The exported entries of the DisplayCore server.

#include "displaycore/displaycoreserver.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("DisplayCore", ::tamzo::catalogue::LIBID_DisplayCore, ::tamzo::display::displayCoreClasses())
