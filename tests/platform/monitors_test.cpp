// Which monitor a point or a window is on, and where windows open, over the layouts a
// presenter's desk has: a laptop beside a projector, stacked, of different sizes, one left
// of the desktop's origin, and one monitor alone.

#include "platform/monitors.h"
#include "platform/sim/sim_backend.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Each entry is a rectangle in desktop pixels and whether that monitor is the primary.
const Monitors SideBySide = {{QRect(0, 0, 1280, 800), true}, {QRect(1280, 0, 1280, 800), false}};
// The primary is neither first in the list nor at the origin, so code that assumes either picks
// the wrong one.
const Monitors Stacked = {{QRect(0, 0, 1920, 1080), false}, {QRect(0, 1080, 1920, 1080), true}};
// A 1366 x 768 laptop panel, its top edge on a 1920 x 1080 projector's.
const Monitors Mixed = {{QRect(0, 0, 1366, 768), true}, {QRect(1366, 0, 1920, 1080), false}};
const Monitors LeftOfOrigin = {{QRect(-1920, 0, 1920, 1080), false}, {QRect(0, 0, 1920, 1080), true}};
// No entry is marked primary, which exercises the fallback to the first.
const Monitors Single = {{QRect(0, 0, 1920, 1080), false}};

TEST(Monitors, TheMonitorUnderAPoint)
{
    struct Row {
        const char *name;
        const Monitors &monitors;
        QPoint point;
        QRect expected;
    };
    // A point on no monitor goes to the nearest one. In the gap under the panel, (300, 1000) is
    // 233 pixels below the panel's last row but 1066 left of the projector, so the panel wins.
    // (1360, 1070) is 303 below the panel and only 6 from the projector, so the projector does.
    const Row rows[] = {
        {"left half", SideBySide, QPoint(100, 400), QRect(0, 0, 1280, 800)},
        {"the seam's first pixel is the right monitor's", SideBySide, QPoint(1280, 0), QRect(1280, 0, 1280, 800)},
        {"the last pixel of the left monitor", SideBySide, QPoint(1279, 799), QRect(0, 0, 1280, 800)},
        {"lower of two stacked", Stacked, QPoint(5, 1080), QRect(0, 1080, 1920, 1080)},
        {"the gap below the smaller panel is nearest to it", Mixed, QPoint(300, 1000), QRect(0, 0, 1366, 768)},
        {"the gap's right end is nearest to the projector", Mixed, QPoint(1360, 1070), QRect(1366, 0, 1920, 1080)},
        {"a monitor left of the origin", LeftOfOrigin, QPoint(-1, 500), QRect(-1920, 0, 1920, 1080)},
        {"one monitor, a point beyond it", Single, QPoint(5000, -20), QRect(0, 0, 1920, 1080)},
    };
    for (const Row &row : rows)
        EXPECT_EQ(monitorAt(row.monitors, row.point).geometry, row.expected) << row.name;
}

TEST(Monitors, ThePrimaryIsTheNamedOneOrElseTheFirst)
{
    EXPECT_EQ(primaryMonitor(Stacked).geometry, QRect(0, 1080, 1920, 1080));
    EXPECT_EQ(primaryMonitor(LeftOfOrigin).geometry, QRect(0, 0, 1920, 1080));
    EXPECT_EQ(primaryMonitor(Single).geometry, QRect(0, 0, 1920, 1080));
}

TEST(Monitors, ClampingAndCentringOnAMonitor)
{
    const QRect right(1280, 0, 1280, 800);
    // Clamping moves the rectangle and keeps its size: the right edge is at 2560, so x becomes
    // 2560 - 150 = 2410, and y rises from -10 to 0.
    EXPECT_EQ(clampInto(QRect(2500, -10, 150, 38), right), QRect(2410, 0, 150, 38));
    EXPECT_EQ(clampInto(QRect(1200, 790, 150, 38), right), QRect(1280, 762, 150, 38));
    EXPECT_EQ(clampInto(QRect(1300, 10, 150, 38), right), QRect(1300, 10, 150, 38));
    // Larger than the monitor: the top-left corner is kept on it.
    EXPECT_EQ(clampInto(QRect(1000, 300, 2000, 900), right), QRect(1280, 0, 2000, 900));
    // Half the spare room goes on each side, counted from the monitor's own corner: 1280 + (1280 -
    // 194) / 2 = 1823 and (800 - 308) / 2 = 246.
    EXPECT_EQ(centredOn(QSize(194, 308), right), QRect(1823, 246, 194, 308));
    EXPECT_EQ(centredOn(QSize(150, 38), QRect(-1920, 0, 1920, 1080)), QRect(-1035, 521, 150, 38));
}

TEST(Monitors, ASavedPlaceOnNoMonitorOpensCentredOnThePrimary)
{
    struct Row {
        const char *name;
        const Monitors &monitors;
        QRect saved;
        QRect expected;
    };
    // The rows turn on the saved rectangle's centre. At x = 1850 it lies near 1925, past the last
    // column 1919, so the window is centred at (1920 - 150) / 2 = 885. At x = 1210 it lies near
    // 1285, on the right monitor, and the place is kept as saved, not pushed off the seam.
    const Row rows[] = {
        {"on the projector, still there", SideBySide, QRect(2000, 100, 150, 38), QRect(2000, 100, 150, 38)},
        {"on the projector, unplugged", Single, QRect(2000, 100, 150, 38), QRect(885, 521, 150, 38)},
        {"mostly off the right edge", Single, QRect(1850, 0, 150, 38), QRect(885, 521, 150, 38)},
        {"left of the origin, gone", Mixed, QRect(-900, 40, 150, 38), QRect(608, 365, 150, 38)},
        {"across the seam, its centre on the right", SideBySide, QRect(1210, 0, 150, 38), QRect(1210, 0, 150, 38)},
    };
    for (const Row &row : rows)
        EXPECT_EQ(placeSaved(row.monitors, row.saved), row.expected) << row.name;
}

TEST(Monitors, TheSimulatedDesktopReportsItsLayoutAndEachChange)
{
    SimBackend sim(QSize(2560, 800));
    EXPECT_EQ(sim.monitors(), (Monitors{{QRect(0, 0, 2560, 800), true}}));
    int changes = 0;
    sim.setMonitorsListener([&] { ++changes; });
    sim.setMonitors(SideBySide);
    EXPECT_EQ(sim.monitors(), SideBySide);
    // An empty layout restores the single primary monitor of the full desktop size, so the list
    // does not become empty.
    sim.setMonitors({});
    EXPECT_EQ(sim.monitors(), (Monitors{{QRect(0, 0, 2560, 800), true}}));
    // The reset counts as a change like any other, while registering the listener reports nothing
    // by itself.
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace platform
