#pragma once
// The golden scripts of the SQL Server 2000 scripter's tests.

#include "sql2008testsupport.h"

namespace tamzo::script::testing {

// A golden file of sql2000/tests/golden, read as it is stored (CR LF kept).
inline QString goldenScript(const QString &Name)
{
    return goldenFile(TAMZO_SQL2000_GOLDEN_DIR, Name);
}

} // namespace tamzo::script::testing
