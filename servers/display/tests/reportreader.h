#pragma once
// The report data reader of the reports (core/reportdata.h) under the
// names the display tests use: it keeps each field's form and the first
// error with the rows read before it.

#include "reportdata.h"

namespace tamzo::display::testing {

using tamzo::ReportField;
using tamzo::ReportTable;

inline ReportTable readReportBytes(const QByteArray &bytes, QChar separator)
{
    return parseReportData(bytes, separator);
}

inline ReportTable readReportFile(const QString &path, QChar separator)
{
    return readReportData(path, separator);
}

} // namespace tamzo::display::testing
