#pragma once
#include "datarows.h"

// The process's peak memory so far.
long peakKiB();

// 100,000 rows or fewer: exports the All page; more: filters it. Prints
// rows per second, the ratio to the peer's rate and the peak memory before
// and after.
void benchSearchExport(tamzo::DataFileReader &Reader, const QString &Folder, std::int64_t Rows,
                       double PeerRate);
