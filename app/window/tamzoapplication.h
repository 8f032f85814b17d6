#pragma once
// The program's application object: an error that escapes an event
// handler goes to the handler the program sets (the shell core's
// ApplicationException) instead of ending the program.
//
// Main thread only.

#include <QApplication>

#include <functional>

namespace tamzo {

class TamzoApplication final : public QApplication
{
public:
    TamzoApplication(int &Argc, char **Argv);

    // Gets the message of an error no handler caught.
    std::function<void(const QString &Message)> OnException;

    bool notify(QObject *Receiver, QEvent *Event) override;
};

} // namespace tamzo
