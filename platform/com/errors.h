#pragma once
// Errors at the component boundary.

#include "guid.h"
#include "unknown.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace tamzo::com {

// Raised where the platform would raise an error for a failed status: by
// the creators and by callers that treat a failed status as an error.
class ComError : public std::runtime_error
{
public:
    ComError(HResult status, const QString &message, const Guid &classId = Guid());

    HResult status() const { return m_status; }
    const Guid &classId() const { return m_classId; }
    QString message() const { return m_message; }

private:
    HResult m_status;
    QString m_message;
    Guid m_classId;
};

// The platform's text for a status ("Class not registered", "No such
// interface supported", ...), or "Error 0x%08X" for one it does not know.
QString statusText(HResult status);

// The message of the exception being handled (call it inside a catch
// block): a ComError's message, a standard exception's what(), or
// "Unknown error".
QString currentExceptionMessage();

// The message of a caught exception: a ComError's message, else what().
QString exceptionMessage(const std::exception &error);

// Raises ComError for a failed status; `what` is put before the text.
void checkStatus(HResult status, const QString &what = QString(), const Guid &classId = Guid());

// Where messages go that cannot reach the events object: the text shown in
// a plain message box after "DLL Error: " on the desktop. Standard error by
// default; the main program puts in a window, tests a recorder.
using MessageSink = std::function<void(const QString &text)>;
void setMessageSink(MessageSink sink); // an empty sink restores the default
void showPlainMessage(const QString &text);

} // namespace tamzo::com
