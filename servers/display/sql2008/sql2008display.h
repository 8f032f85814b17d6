#pragma once
// The SQL Server 2008 displays: one database (TSQL2008Display), a
// structure comparison (TSQL2008CompareDisplay) and a data comparison
// (TSQL2008DataCompareDisplay), each on its base. A member they do not
// override answers as its base does.

#include "isql2008display.h"

#include "comparedisplay.h"
#include "datacomparedisplay.h"
#include "display.h"

#include "tamzoconstants.h"

namespace tamzo::display {

class TSQL2008Display : public TDisplay<ISQL2008Display>
{
protected:
    // The encoding of the structure HTML report, which sets it from the
    // option "SaveFormat" before it writes.
    TSaveFormat Encoding = sfANSI;
};

class TSQL2008CompareDisplay : public TCompareDisplay<ISQL2008CompareDisplay>
{
};

class TSQL2008DataCompareDisplay : public TDataCompareDisplay<ISQL2008DataCompareDisplay>
{
};

} // namespace tamzo::display
