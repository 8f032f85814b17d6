// The plug-in of one converter library, named by TAMZO_CONVERTER_LIBRARY
// (MsSqlConverter, MsSql2005Converter, ...): it serves that library's one
// converter class, or no class for ConverterCore.

#include "converterclasses.h"

#include "catalogue/catalogue.h"

#define TAMZO_CONVERTER_TEXT(Library) #Library
#define TAMZO_CONVERTER_NAME(Library) TAMZO_CONVERTER_TEXT(Library)
#define TAMZO_CONVERTER_LIBID(Library) ::tamzo::catalogue::LIBID_##Library
#define TAMZO_CONVERTER_LIBRARY_ID(Library) TAMZO_CONVERTER_LIBID(Library)

TAMZO_EXPORT_SERVER(TAMZO_CONVERTER_NAME(TAMZO_CONVERTER_LIBRARY),
                    TAMZO_CONVERTER_LIBRARY_ID(TAMZO_CONVERTER_LIBRARY),
                    ::tamzo::convert::converterServerClasses(TAMZO_CONVERTER_NAME(TAMZO_CONVERTER_LIBRARY)))
