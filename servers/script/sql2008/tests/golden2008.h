#pragma once
// The golden scripts of the SQL Server 2008 scripter's tests.

#include "sql2008testsupport.h"

namespace tamzo::script::testing {

// A golden file of sql2008/tests/golden, read as it is stored (CR LF kept).
inline QString goldenScript(const QString &Name)
{
    return goldenFile(TAMZO_SQL2008_GOLDEN_DIR, Name);
}

} // namespace tamzo::script::testing
