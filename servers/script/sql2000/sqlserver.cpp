#include "sqlserver.h"

#include "sqlscripter.h"

#include "catalogue/catalogue.h"

namespace tamzo::script {

std::span<const com::ServerClass> sqlScripterClasses()
{
    static const com::ServerClass classes[] = {
        {catalogue::CLASS_SQLScripter, "SQLScripter", com::makerOf<TSQLScripter>()},
    };
    return classes;
}

} // namespace tamzo::script
