// The plug-in RowComparison: the data comparison server.

#include "server.h"

#include "catalogue/catalogue.h"

TAMZO_EXPORT_SERVER("RowComparison", ::tamzo::catalogue::LIBID_RowComparison,
                    ::tamzo::rowcompare::rowCompareClasses())
