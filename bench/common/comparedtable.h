#pragma once
// A compared table for the data benchmarks: dbo.Customers of `Keys` keys
// (an integer key, a text, a decimal as text and a nullable integer) on
// two loaders that serve generated rows (RowsLoader), compared by the data
// comparison engine: one key in a hundred is modified, one only in A
// (missing) and one only in B (added). The engine's data files of the
// table are then ready for GetFileRow. The classes of the shared lists,
// the schema model, the options and the data comparison must be
// registered; a failed comparison prints the events' calls and ends the
// program.

#include "irowcompare.h"
#include "ischemamodel.h"

#include "testsupport/recordingevents.h"

namespace tamzo::bench {

class ComparedTable
{
public:
    ComparedTable(testing::RecordingEvents *Events, IOptions *Options, qint64 Keys);
    ~ComparedTable();
    ComparedTable(const ComparedTable &) = delete;
    ComparedTable &operator=(const ComparedTable &) = delete;

    com::ComPtr<ISQLSchema> a, b;
    com::ComPtr<IDataCompare> compare;
    com::ComPtr<IDataCompareItem> item;

private:
    com::ComPtr<ILoad> m_loaders[2];
};

} // namespace tamzo::bench
