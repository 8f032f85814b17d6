#pragma once
// The SQL Server 2008 displays: one database (TSQL2008Display, the display
// core of versiondisplay.h with the 2008 record), a structure comparison
// (TSQL2008CompareDisplay) and a data comparison
// (TSQL2008DataCompareDisplay), each on its base. A member they do not
// override answers as its base does.
//
// Every list operation empties the caller's list first (a list that
// refuses stops it silently, answering false), then adds one display item
// per entry it walks; on a failure it reports "Error in <operation>: "
// and the message to the events object and answers false, the items added
// so far staying in the list. Display items are made through the class
// catalogue (the DisplayCore classes must be registered), and lists the
// operation walks are never changed.

#include "isql2008display.h"

#include "comparereportsdisplay.h"
#include "versiondatacompare.h"
#include "displaytext.h"
#include "versiondisplay.h"

#include "tamzoconstants.h"

namespace tamzo::display {

// The display of one database: the display core with the 2008 record.
class TSQL2008Display : public TVersionDisplay<ISQL2008Display>
{
public:
    TSQL2008Display() : TVersionDisplay(kDisplay2008) {}
};

// The result list, the side-by-side rows of a compared table, the texts
// of a pair (comparecore.h) and the comparison reports
// (comparereportsdisplay.h) are the shared ones with the 2008 record.
class TSQL2008CompareDisplay : public TCompareReportsDisplay<ISQL2008CompareDisplay>
{
public:
    TSQL2008CompareDisplay() : TCompareReportsDisplay(kDisplay2008) {}
};

// The data comparison display of SQL Server 2008 databases: the shared
// one (versiondatacompare.h) with the 2008 record.
class TSQL2008DataCompareDisplay : public TVersionDataCompareDisplay<ISQL2008DataCompareDisplay>
{
public:
    TSQL2008DataCompareDisplay() : TVersionDataCompareDisplay(kDisplay2008) {}
};

} // namespace tamzo::display
