/*
 * Turns status codes into readable text and exceptions, and exceptions back into text. It also
 * routes messages that have no caller to go to: they reach a replaceable process-wide sink, or
 * standard error when none is set. The sink is guarded by a mutex, so it can be replaced while
 * another thread reports.
 */
#include "errors.h"

#include <QMutex>

#include <cstdio>

namespace tamzo::com {

// The text is kept twice: as UTF-8 for what(), and as a QString so that message() needs no
// conversion.
ComError::ComError(HResult status, const QString &message, const Guid &classId)
    : std::runtime_error(message.toStdString()), m_status(status), m_message(message), m_classId(classId)
{
}

QString statusText(HResult status)
{
    switch (status) {
    case S_Ok: return QStringLiteral("The operation completed successfully");
    case E_NotImpl: return QStringLiteral("Not implemented");
    case E_NoInterface: return QStringLiteral("No such interface supported");
    case E_Pointer: return QStringLiteral("Invalid pointer");
    case E_Fail: return QStringLiteral("Unspecified error");
    case E_Unexpected: return QStringLiteral("Catastrophic failure");
    case E_OutOfMemory: return QStringLiteral("Not enough memory resources are available to complete this operation");
    case E_InvalidArg: return QStringLiteral("The parameter is incorrect");
    case Class_E_NoAggregation: return QStringLiteral("Class does not support aggregation (or class object is remote)");
    case Class_E_ClassNotAvailable: return QStringLiteral("Class not available");
    case RegDB_E_ClassNotReg: return QStringLiteral("Class not registered");
    case Co_E_DllNotFound: return QStringLiteral("DLL for class not found");
    case Co_E_ErrorInDll: return QStringLiteral("Error in the DLL");
    default:
        // Upper case is applied to the digits alone, so 26 reads "Error 0x0000001A" with a small
        // x.
        return QStringLiteral("Error 0x") + QString::number(quint32(status), 16).toUpper().rightJustified(8, QLatin1Char('0'));
    }
}

QString currentExceptionMessage()
{
    try {
        // Rethrows the exception being handled to learn its type. With none in progress this would
        // end the program through std::terminate().
        throw;
    } catch (const std::exception &e) {
        return exceptionMessage(e);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

QString exceptionMessage(const std::exception &error)
{
    // The dynamic type is tested, so the exception must have been caught by reference; a copy as
    // std::exception would lose the ComError part.
    if (const auto *comError = dynamic_cast<const ComError *>(&error))
        return comError->message();
    return QString::fromUtf8(error.what());
}

void checkStatus(HResult status, const QString &what, const Guid &classId)
{
    if (succeeded(status))
        return;
    QString text = statusText(status);
    // The two class errors show the identifier even when it is null, since that may be the very
    // cause. With "Load" as prefix the result reads "Load: Class not registered, ClassID: " and
    // the identifier.
    if (!classId.isNull() || status == RegDB_E_ClassNotReg || status == Class_E_ClassNotAvailable)
        text += QStringLiteral(", ClassID: ") + guidToString(classId);
    if (!what.isEmpty())
        text = what + QStringLiteral(": ") + text;
    throw ComError(status, text, classId);
}

namespace {
QMutex sinkLock;
MessageSink &sinkRef()
{
    static MessageSink sink;
    return sink;
}
} // namespace

void setMessageSink(MessageSink sink)
{
    QMutexLocker lock(&sinkLock);
    sinkRef() = std::move(sink);
}

void showPlainMessage(const QString &text)
{
    // The sink is copied under the lock and called outside it, so it may itself show a message or
    // set another sink without blocking. A sink just replaced can therefore still receive one last
    // message.
    MessageSink sink;
    {
        QMutexLocker lock(&sinkLock);
        sink = sinkRef();
    }
    if (sink) {
        sink(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace tamzo::com
