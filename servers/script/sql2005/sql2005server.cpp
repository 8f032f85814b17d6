#include "sql2005server.h"

#include "sql2005scripter.h"

#include "catalogue/catalogue.h"

namespace tamzo::script {

std::span<const com::ServerClass> sql2005ScripterClasses()
{
    static const com::ServerClass classes[] = {
        {catalogue::CLASS_SQL2005Scripter, "SQL2005Scripter", com::makerOf<TSQL2005Scripter>()},
    };
    return classes;
}

} // namespace tamzo::script
