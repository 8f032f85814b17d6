#pragma once
// Automation dates, as the registry store keeps dates ("Last Check", the
// options' dates): a double counting days since 30 December 1899, its
// fraction the time of day (for days before that date the fraction counts
// forward from the day all the same), stored as an 8-byte little-endian
// binary value.

#include <QByteArray>
#include <QDateTime>

namespace tamzo {

double toAutomationDate(const QDateTime &value);
// Invalid for a value that is not finite or lies beyond 3,000,000 days.
QDateTime fromAutomationDate(double value);

// The 8 bytes of a stored automation date, and back (invalid unless the
// block has exactly 8 bytes holding a readable date).
QByteArray automationDateBytes(const QDateTime &value);
QDateTime automationDateFromBytes(const QByteArray &bytes);

} // namespace tamzo
