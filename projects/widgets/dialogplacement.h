#pragma once
// What the three database dialogs share: their placement (location only,
// under "Software\SQL Tamzo V4\Screens" and the dialog's own key, kept on a
// visible monitor) and the hourglass cursor of a server round trip.
//
// Main thread only.

#include "events/ievents.h"

#include <QString>

class QWidget;

namespace tamzo::projects {

// The store path of every window of the project manager.
extern const QString ScreensStoragePath; // "Software\SQL Tamzo V4\Screens"

// Gives Form a placement store under Key that keeps its location only.
// When the placement is restored a minimised window becomes normal;
// otherwise a width under 10 becomes 750 and a height under 10 becomes 510,
// and the window is moved onto the owner's monitor. A failure there is
// reported to Events as FailurePrefix + its text (code 0) when
// FailurePrefix is not empty, else ignored.
void KeepDialogPlacement(QWidget *Form, const QString &Key, IEvents *Events, const QString &FailurePrefix);

// The hourglass cursor while the object lives.
class TWaitCursor
{
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace tamzo::projects
