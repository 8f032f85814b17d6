#pragma once
// The help hook of every window's help button: ShowHelpContext(topic)
// hands the topic number to the function the main window installs (it
// opens the help pages in the system browser). Until one is installed it
// does nothing, and the help buttons say so (ShowHelpAvailability). Main
// thread only.

#include <functional>

class QObject;
class QString;

namespace tamzo {

using HelpContextHandler = std::function<void(int Context)>;

// Installs the handler (an empty one removes it).
void SetHelpContextHandler(HelpContextHandler Handler);
// Shows the help of a topic; nothing without a handler.
void ShowHelpContext(int Context);
// Whether a handler is installed (the program found its help pages).
bool HelpContextAvailable();
// What the help commands say while no help is installed.
QString HelpNotInstalledText();
// A help button (any object with the "enabled" and "toolTip" properties)
// enabled while help is available; otherwise disabled, its hint saying
// why. Its own hint comes back once help is there.
void ShowHelpAvailability(QObject *Button);
// The rule of it for any command: a button (any object with the
// "enabled" and "toolTip" properties) on while Available; otherwise off,
// its hint Why. Its own hint comes back once it is on again.
void ShowCommandAvailability(QObject *Button, bool Available, const QString &Why);

} // namespace tamzo
