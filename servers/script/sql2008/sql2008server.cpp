#include "sql2008server.h"

#include "sql2008scripter.h"

#include "catalogue/catalogue.h"

namespace tamzo::script {

std::span<const com::ServerClass> sql2008ScripterClasses()
{
    static const com::ServerClass classes[] = {
        {catalogue::CLASS_SQL2008Scripter, "SQL2008Scripter", com::makerOf<TSQL2008Scripter>()},
    };
    return classes;
}

} // namespace tamzo::script
