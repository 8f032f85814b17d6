/*
 * Turns a missing argument into an exception, and an exception caught by run() into a prefixed
 * error report with code 0.
 */
#include "displayoperation.h"

#include "eventhelpers.h"

#include "com/errors.h"

namespace tamzo::display {

void DisplayOperation::raiseMissing(const char *What)
{
    throw com::ComError(com::E_Pointer, QString::fromLatin1(What) + QStringLiteral(" not assigned"));
}

void DisplayOperation::report(const std::exception &error) const
{
    StoreErrorDetails(m_events, m_prefix + com::exceptionMessage(error), 0);
}

} // namespace tamzo::display
