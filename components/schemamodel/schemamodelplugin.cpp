// The exported entries of the SchemaModel server.
#include "schemamodelserver.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("SchemaModel", tamzo::catalogue::LIBID_SQLServerSchemaModel, tamzo::schemaModelClasses())
