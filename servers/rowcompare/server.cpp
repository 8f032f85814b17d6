#include "server.h"

#include "datacompareitem.h"

#include "catalogue/catalogue.h"

namespace tamzo::rowcompare {

std::span<const com::ServerClass> rowCompareClasses()
{
    static const com::ServerClass classes[] = {
        {catalogue::CLASS_DataCompareItem, "DataCompareItem", com::makerOf<TDataCompareItem>()},
    };
    return classes;
}

} // namespace tamzo::rowcompare
