/*
 * Lists the server's two classes, pairing each catalogue entry with a name and a maker.
 */
#include "server.h"

#include "datacompare.h"
#include "datacompareitem.h"

#include "catalogue/catalogue.h"

namespace tamzo::rowcompare {

std::span<const com::ServerClass> rowCompareClasses()
{
    // Static, because the span returned points at this array.
    static const com::ServerClass classes[] = {
        {catalogue::CLASS_DataCompare, "DataCompare", com::makerOf<TDataCompare>()},
        {catalogue::CLASS_DataCompareItem, "DataCompareItem", com::makerOf<TDataCompareItem>()},
    };
    return classes;
}

} // namespace tamzo::rowcompare
