#include "monitorplacement.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tamzo;

namespace {

// Two monitors side by side: the first 1920 x 1080, the second 1280 x 1024
// to its right.
const QRect first(0, 0, 1920, 1080);
const QRect second(1920, 0, 1280, 1024);

TEST(MonitorPlacement, KeepsWindowsOnAVisibleMonitor)
{
    struct Row
    {
        const char *name;
        QRect window, monitor, reference;
        bool recenter;
        std::optional<QRect> placed;
    } rows[] = {
        {"on the monitor: stays", QRect(100, 100, 400, 300), first, QRect(0, 0, 800, 600), false, std::nullopt},
        {"top-left on the far edge still counts as on it", QRect(1920, 1080, 400, 300), first, QRect(0, 0, 800, 600),
         false, std::nullopt},
        {"on a monitor that is gone: centred on the owner", QRect(3500, 200, 400, 300), first,
         QRect(100, 100, 800, 600), false, QRect(300, 250, 400, 300)},
        {"above the monitor: centred on the owner", QRect(200, -50, 400, 300), first, QRect(100, 100, 800, 600), false,
         QRect(300, 250, 400, 300)},
        {"wider than the monitor: its width", QRect(-50, 10, 2500, 400), first, QRect(0, 0, 1000, 800), false,
         QRect(0, 200, 1920, 400)},
        {"past the second monitor's right edge: moved left to end there", QRect(3000, 100, 500, 300), second,
         QRect(2900, 100, 300, 200), true, QRect(2700, 50, 500, 300)},
        {"owner narrower: not left of the monitor", QRect(-900, 100, 700, 300), second, QRect(1950, 100, 300, 200),
         false, QRect(1920, 50, 700, 300)},
        {"recentred although on the monitor", QRect(10, 10, 400, 300), first, QRect(100, 100, 800, 600), true,
         QRect(300, 250, 400, 300)},
        {"odd surpluses lose their half pixel", QRect(-5, -5, 401, 301), first, QRect(0, 0, 800, 600), false,
         QRect(199, 149, 401, 301)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PlaceOnMonitor(row.window, row.monitor, row.reference, row.recenter), row.placed);
    }
}

} // namespace
