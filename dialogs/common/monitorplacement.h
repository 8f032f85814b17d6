#pragma once
// Where a window goes so that it stays on a visible monitor, as a plain
// function of rectangles (the window, the monitor, the reference it is
// centred on). FormUtils' SetMonitorPos takes them from the screens and
// applies the answer.

#include <QRect>

#include <optional>

namespace tamzo {

// The new rectangle of Window, or nothing when it stays where it is.
//  - Recenter: move it in any case (as if it lay left of the monitor).
//  - A window whose top-left corner lies on Monitor (from its left and top
//    up to and including left + width and top + height) stays.
//  - Otherwise, across: a Reference wider than the window centres it in
//    the reference; else its left becomes the larger of the reference's
//    left less half the surplus width and the monitor's left. A window
//    wider than the monitor takes the monitor's width; one reaching past
//    the monitor's right edge is moved left to end there. Down the same
//    with top and height. Halves are rounded toward zero.
// Reference: the owner's bounds, or the monitor's work area when a monitor
// was chosen by number.
std::optional<QRect> PlaceOnMonitor(const QRect &Window, const QRect &Monitor, const QRect &Reference, bool Recenter);

} // namespace tamzo
