#pragma once
// What the dependency engine tests share: the classes registered in
// process, readable QString values, and the reports of a recording events
// object.

#include "testsupport/recordingevents.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace dependtest {

// The shared lists, the schema model, the options, settings, comparison
// engine, data comparison and dependency engine classes.
void registerClasses();

// The ErrorDetails calls as "code: message".
QStringList reports(const tamzo::testing::RecordingEvents &events);

} // namespace dependtest
