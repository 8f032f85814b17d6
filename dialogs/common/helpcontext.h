#pragma once
// The help hook of every window's help button: ShowHelpContext(topic)
// hands the topic number to the function the main window installs (it
// opens the help pages in the system browser). Until one is installed it
// does nothing. Main thread only.

#include <functional>

namespace tamzo {

using HelpContextHandler = std::function<void(int Context)>;

// Installs the handler (an empty one removes it).
void SetHelpContextHandler(HelpContextHandler Handler);
// Shows the help of a topic; nothing without a handler.
void ShowHelpContext(int Context);

} // namespace tamzo
