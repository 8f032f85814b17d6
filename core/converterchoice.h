#pragma once
// The pair of version converters of a structure comparison: one class for
// side A and one for side B, chosen by the server types of the two sides'
// loaders (TServerType: stSQLServer 1 = SQL Server 2000, stSQLServer2005
// 2 = 2005, stSQLServer2008 7 = 2008).
//
// Both sides are brought to the newer version, except 2005 (A) with 2000
// (B), where both are brought to SQL Server 2000; a pair the rows do not
// name gets SQLConverter on both sides (the rows are in
// converterchoice.cpp, tested in their order).
//
// The step is the comparison run's step code while the pair is made.
// Creating the converters, their Initialise and SetCompareRules are the
// comparison run's.

#include "com/guid.h"

namespace tamzo {

struct ConverterChoice
{
    com::Guid ConverterA; // class of side A's converter
    com::Guid ConverterB; // class of side B's converter
    int Step;
};

ConverterChoice chooseConverters(int ServerTypeA, int ServerTypeB);

} // namespace tamzo
