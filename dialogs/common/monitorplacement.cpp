/*
 * Decides whether a window must move and, if so, places each axis on its own with the same
 * arithmetic.
 */
#include "monitorplacement.h"

#include <algorithm>

namespace tamzo {

namespace {

// One axis of the placement: the new start and length.
struct Span
{
    int Start;
    int Length;
};

Span placeSpan(Span Window, Span Monitor, Span Reference)
{
    Span placed = Window;
    if (Reference.Length > Window.Length)
        placed.Start = (Reference.Length - Window.Length) / 2 + Reference.Start;
    else
        placed.Start = std::max(Reference.Start - (Window.Length - Reference.Length) / 2, Monitor.Start);
    // The length is cut before the far edge is tested, so an oversized window ends up starting at
    // the monitor's start. Example: window 400, reference 200 from 900, monitor 1000 from 0: the
    // start is 900 - 100 = 800, the end 1200 is too far, so the start becomes 600.
    if (placed.Length > Monitor.Length)
        placed.Length = Monitor.Length;
    if (placed.Start + placed.Length > Monitor.Start + Monitor.Length)
        placed.Start = Monitor.Start + Monitor.Length - placed.Length;
    return placed;
}

} // namespace

std::optional<QRect> PlaceOnMonitor(const QRect &Window, const QRect &Monitor, const QRect &Reference, bool Recenter)
{
    int left = Window.left();
    // Any left below the monitor's fails the test that follows; placeSpan replaces the start, so
    // this value never reaches the result.
    if (Recenter)
        left = Monitor.left() - 2;
    const bool onMonitor = left >= Monitor.left() && Window.top() >= Monitor.top() &&
                           left <= Monitor.left() + Monitor.width() && Window.top() <= Monitor.top() + Monitor.height();
    if (onMonitor)
        return std::nullopt;
    const Span across = placeSpan({left, Window.width()}, {Monitor.left(), Monitor.width()},
                                  {Reference.left(), Reference.width()});
    const Span down = placeSpan({Window.top(), Window.height()}, {Monitor.top(), Monitor.height()},
                                {Reference.top(), Reference.height()});
    return QRect(across.Start, down.Start, across.Length, down.Length);
}

} // namespace tamzo
