#pragma once
// Keeping windows on a visible monitor after their placement was restored.
//
//   SetMonitorPos(window, recenter, -1)   // on the owner's monitor
//
// MonitorIndex -1 takes the monitor nearest to the window's owner (its
// parent widget's window, else the application's main window) with the
// owner's bounds as the reference; 0 or more names a screen, with its work
// area as the reference; any other value, or no monitor, moves nothing.
// The rule itself is PlaceOnMonitor (monitorplacement.h). Recenter true
// moves the window in any case; it is false afterwards. Failures are
// ignored (Recenter then stays).
//
// Main thread only.

#include <QRect>

class QWidget;

namespace tamzo {

struct IOptions;

void SetMonitorPos(QWidget *Control, bool &Recenter, int MonitorIndex);

// The restore rule of the data tools' windows, for their placement
// store's OnRestorePlacement: a minimised window goes back to normal;
// otherwise a width under 10 becomes 750 and a height under 10 becomes
// 510, and the window is kept on a visible monitor by SetMonitorPos with
// the general option MonitorOvr of Options (none: no forced move), whose
// new value is written back. Raises what the options raise.
void RestoreToolPlacement(QWidget *Window, IOptions *Options);

// Applies the normal-position rectangle to the window: nothing while the
// window has no native window yet; the rectangle becomes the geometry
// (client area) of a window in the normal state, and its normal geometry
// when it is minimised or maximised (shown when next restored).
void UpdatePlacement(QWidget *Form, const QRect &NormalRect);

// The owner a window is placed by: its parent's window, else the main
// window of the application (the first visible top-level window other than
// itself), else none.
QWidget *PlacementOwner(QWidget *Control);

} // namespace tamzo
