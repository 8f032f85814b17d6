/*
 * Passes the message of an exception that leaves event delivery to OnException, if set, swallows
 * whatever that handler throws, and reports the event as not handled.
 */
#include "tamzoapplication.h"

#include "com/errors.h"

namespace tamzo {

TamzoApplication::TamzoApplication(int &Argc, char **Argv) : QApplication(Argc, Argv) {}

bool TamzoApplication::notify(QObject *Receiver, QEvent *Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        const QString message = com::currentExceptionMessage();
        if (OnException) {
            try {
                OnException(message);
            } catch (...) {
            }
        }
        return false;
    }
}

} // namespace tamzo
