// The exported entries of the SchemaDiff server.
#include "schemadiffserver.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("SchemaDiff", tamzo::catalogue::LIBID_SQLServerSchemaDiff, tamzo::schemaDiffClasses())
