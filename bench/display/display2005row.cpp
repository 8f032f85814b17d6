// The SQL Server 2005 row of the display list benchmark: the same schema
// list and column lists filled through the 2005 display (the display core
// with the 2005 record), timed against the plain walks main.cpp measured.

#include "display2005row.h"

#include "displaycore/idisplaycore.h"
#include "sql2005displayserver.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace tamzo::bench {

bool printDisplay2005Row(ISQLSchema *Schema, IOptions *Options, const QList<com::ComPtr<ITable>> &Tables,
                         double SchemaWalk, double ColumnsWalk)
{
    const com::ComPtr<display::TSQL2005Display> display = com::makeObject<display::TSQL2005Display>();
    display->Initialise(nullptr, Options);
    const com::ComPtr<IDisplayList> list = CoDisplayList::Create();
    list->Initialise(nullptr);
    bool failed = false;
    double schemaTime = 1e30;
    double columnsTime = 1e30;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        failed |= !display->DisplaySchema(Schema, list.get(), false);
        schemaTime = std::min(schemaTime, timer.nsecsElapsed() / 1e9);
        timer.restart();
        for (const com::ComPtr<ITable> &table : Tables)
            failed |= !display->DisplayColumns(table.get(), list.get());
        columnsTime = std::min(columnsTime, timer.nsecsElapsed() / 1e9);
    }
    list->Clear();
    if (failed)
        return false;
    std::printf("2005 display: DisplaySchema %.3f s, DisplayColumns %.3f s; ratio display / walk, both lists: %.2f\n",
                schemaTime, columnsTime, (schemaTime + columnsTime) / (SchemaWalk + ColumnsWalk));
    return true;
}

} // namespace tamzo::bench
