// Captures on a desktop of several monitors: the capture takes the monitor under the
// pointer, in that monitor's own coordinates; the toolbar belongs to a monitor; the
// monitors change while the program runs.

#include "../support/capture_fixture.h"

#include "platform/monitors.h"

#include <vector>

namespace capture {
namespace {

using platform::Monitor;
using platform::Monitors;

constexpr QSize PaletteSize(194, 308);

const Monitors SideBySide = {{{0, 0, 1280, 800}, true}, {{1280, 0, 1280, 800}, false}};
const Monitors Stacked = {{{0, 0, 1024, 768}, true}, {{0, 768, 1024, 768}, false}};
const Monitors PanelAndSmaller = {{{0, 0, 1920, 1080}, true}, {{1920, 0, 1024, 768}, false}};
const Monitors LeftOfOrigin = {{{0, 0, 1024, 768}, true}, {{-1280, 0, 1280, 800}, false}};
const Monitors OneMonitor = {{{0, 0, 1024, 768}, true}};

// Where the palette opens with no remembered place: centred across, and down as if it
// were 492 pixels tall (every monitor below leaves both halves whole).
QPoint paletteDefaultOn(QRect monitor)
{
    return monitor.topLeft() + QPoint((monitor.width() - 194) / 2, (monitor.height() - 492) / 2);
}

class MonitorsTest : public CaptureTest {
protected:
    // The layout as it is when the program starts, over a desktop whose every pixel
    // differs from its neighbours.
    void startOn(const Monitors &monitors, const std::vector<std::pair<int, int>> &values = {})
    {
        sim().setMonitors(monitors);
        sim().setDesktop(patterned(sim().screenSize()));
        std::vector<std::pair<int, int>> settings = values;
        settings.emplace_back(LineHotkeyHome, 1);
        startProgram(settings);
    }

    void endCapture()
    {
        sim().tapKey(VK_ESCAPE);
        sim().advance(10);
        ASSERT_FALSE(capturing());
    }

    // The frozen picture shows the desktop's pixels of `monitor` (the part of it the
    // simulated desktop holds).
    ::testing::AssertionResult frozenPictureShows(QRect monitor)
    {
        const QImage frozen = forms::store().Picture1.Image();
        if (frozen.size() != monitor.size())
            return ::testing::AssertionFailure()
                << "frozen picture " << frozen.width() << "x" << frozen.height();
        const QRect held = monitor & sim().desktop().rect();
        if (held.isEmpty())
            return ::testing::AssertionSuccess();
        return samePixels(frozen.copy(held.translated(-monitor.topLeft())), sim().desktop().copy(held));
    }
};

// Each layout and pointer: the canvas covers exactly the monitor under the pointer and
// freezes its pixels; the screen's size, the hot corner, the palette's default place and
// the cursor's hold inside it are that monitor's.
TEST_F(MonitorsTest, CaptureTakesTheMonitorUnderThePointer)
{
    struct Case {
        const char *name;
        Monitors monitors;
        QPoint pointer;
        QRect captured;
    };
    const Case cases[] = {
        {"side by side, left", SideBySide, {300, 300}, {0, 0, 1280, 800}},
        {"side by side, right", SideBySide, {1500, 300}, {1280, 0, 1280, 800}},
        {"side by side, right's last pixel", SideBySide, {2559, 799}, {1280, 0, 1280, 800}},
        {"stacked, lower", Stacked, {100, 1000}, {0, 768, 1024, 768}},
        {"different sizes, the smaller", PanelAndSmaller, {2000, 100}, {1920, 0, 1024, 768}},
        {"different sizes, the gap below the smaller, nearer the larger", PanelAndSmaller,
         {2000, 1000}, {0, 0, 1920, 1080}},
        {"different sizes, the gap below the smaller, nearer the smaller", PanelAndSmaller,
         {2200, 800}, {1920, 0, 1024, 768}},
        {"different sizes, the larger", PanelAndSmaller, {1900, 1000}, {0, 0, 1920, 1080}},
        {"left of the origin", LeftOfOrigin, {-600, 300}, {-1280, 0, 1280, 800}},
        {"right of a monitor left of the origin", LeftOfOrigin, {600, 300}, {0, 0, 1024, 768}},
        {"one monitor", OneMonitor, {600, 300}, {0, 0, 1024, 768}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startOn(c.monitors);
        sim().mouseMove(c.pointer);
        openCapture();
        sim().settle();

        EXPECT_EQ(canvas().hWnd()->rect, c.captured);
        EXPECT_EQ(QSize(Screen::WidthPixels(), Screen::HeightPixels()), c.captured.size());
        EXPECT_EQ(QSize(shared.ScreenWidthPx, shared.ScreenHeightPx), c.captured.size());
        EXPECT_TRUE(frozenPictureShows(c.captured));
        // The canvas's own cursor position is the monitor's.
        EXPECT_EQ(QPoint(canvas().CursorPos.x, canvas().CursorPos.y), c.pointer - c.captured.topLeft());

        // The hot corner is the monitor's corner.
        sim().mouseMove(c.captured.topLeft());
        sim().settle();
        ASSERT_TRUE(paletteOpen());
        const QRect expected(paletteDefaultOn(c.captured), PaletteSize);
        EXPECT_EQ(palette().hWnd()->rect, expected);
        ASSERT_TRUE(sim().confinement.has_value());
        EXPECT_EQ(*sim().confinement, expected);

        // The printed page is the monitor's picture, fitted by its own proportions.
        sim().setPrintableArea(QSize(4760, 6814));
        palette().プリントアウト_Click();
        ASSERT_EQ(sim().printedPages.size(), 1u);
        const auto &printed = sim().printedPages.front().pictures;
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed.front().picture.size(), c.captured.size());
        EXPECT_NEAR(printed.front().target.height() / printed.front().target.width(),
                    double(c.captured.height()) / c.captured.width(), 0.001);
        ASSERT_FALSE(paletteOpen());

        // A cut range is centred on the monitor.
        const QRgb cutCorner = canvas().Picture1->Image().pixel(10, 20);
        canvas().RangeX1 = 10 * 15;
        canvas().RangeY1 = 20 * 15;
        canvas().RangeX2 = 110 * 15;
        canvas().RangeY2 = 70 * 15;
        canvas().CentreCutRange();
        const QPoint centred((c.captured.width() - 100) / 2, (c.captured.height() - 50) / 2);
        EXPECT_EQ(canvas().Picture1->Image().pixel(centred) | 0xff000000u, cutCorner | 0xff000000u);
        restart();
    }
}

// A remembered palette place is the monitor's: one half off its right edge opens there,
// and the cursor is held in the part on that monitor; one that misses the monitor opens
// at the default.
TEST_F(MonitorsTest, PalettePlaceIsClampedToTheCapturedMonitor)
{
    struct Case {
        const char *name;
        QPoint saved;
        QPoint at;  // on the monitor
        QRect held;  // on the monitor
    };
    const Case cases[] = {
        {"inside", {300, 200}, {300, 200}, {300, 200, 194, 308}},
        {"half off the right edge", {1180, 200}, {1180, 200}, {1180, 200, 100, 308}},
        {"beyond the right edge", {1300, 200}, {543, 154}, {543, 154, 194, 308}},
    };
    const QRect right(1280, 0, 1280, 800);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startOn(SideBySide, {{LinePaletteLeft, c.saved.x()}, {LinePaletteTop, c.saved.y()}});
        sim().mouseMove({1500, 300});
        openCapture();
        canvas().キャプチャ中の設定画面表示();
        sim().settle();
        ASSERT_TRUE(paletteOpen());
        EXPECT_EQ(palette().hWnd()->rect, QRect(right.topLeft() + c.at, PaletteSize));
        ASSERT_TRUE(sim().confinement.has_value());
        EXPECT_EQ(*sim().confinement, c.held.translated(right.topLeft()));
        // The cursor cannot be pushed onto the other monitor.
        sim().mouseMove({100, 100});
        EXPECT_TRUE(c.held.translated(right.topLeft()).contains(sim().cursorPos()));
        restart();
    }
}

// The toolbar shown from the tray: its default is the primary monitor's centre, a saved
// place stays while it lies on a monitor, and one on a monitor that is gone shows centred
// on the primary monitor while the settings file keeps the saved place. (The toolbar
// always comes back at the top edge: it was parked above it at start.)
TEST_F(MonitorsTest, ToolbarOpensOnAMonitor)
{
    constexpr int LineMainFormLeft = 1;
    constexpr int LineMainFormTop = 2;
    struct Case {
        const char *name;
        Monitors monitors;
        QPoint saved;
        QPoint shown;
        QPoint stored;  // after the toolbar hides itself, which saves its place
    };
    const Monitors rightPrimary = {{{0, 0, 1280, 800}, false}, {{1280, 0, 1280, 800}, true}};
    const Monitors leftOnly = {{{0, 0, 1280, 800}, true}};
    const Case cases[] = {
        {"no saved place", SideBySide, {0, 0}, {565, 381}, {565, 381}},
        {"no saved place, the right one primary", rightPrimary, {0, 0}, {1845, 381}, {1845, 381}},
        {"saved on the right monitor", SideBySide, {1500, 0}, {1500, 0}, {1500, 0}},
        {"saved on a monitor that is gone", leftOnly, {1500, 0}, {565, 381}, {1500, 0}},
        {"saved left of every monitor", SideBySide, {-400, 0}, {565, 381}, {-400, 0}},
        {"saved at the largest left", SideBySide, {2147483647, 0}, {565, 381}, {2147483647, 0}},
        {"saved at the smallest left", SideBySide, {-2147483647 - 1, 0}, {565, 381},
         {-2147483647 - 1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startOn(c.monitors, {{LineShowMainAtStartup, 1},
                             {LineMainFormLeft, c.saved.x()},
                             {LineMainFormTop, c.saved.y()}});
        ASSERT_TRUE(toolbar().Visible());
        EXPECT_EQ(toolbar().hWnd()->rect.topLeft(), c.shown);
        toolbar().SaveMainFormPosition();
        EXPECT_EQ(QPoint(shared.MainFormLeftPx, shared.MainFormTopPx), c.stored);
        restart();
    }
}

// A buffer stored on one monitor and opened on another shows as a picture of another
// size does: at its own size, centred on the first capture's grey, or cut evenly.
TEST_F(MonitorsTest, BufferFromAnotherMonitorIsCentred)
{
    struct Case {
        const char *name;
        QPoint storedAt;
        QPoint shownAt;
        QRect shownOn;
        QPoint bufferCorner;  // where the buffer's top-left pixel shows on the canvas
    };
    const Case cases[] = {
        {"smaller onto larger", {2000, 100}, {100, 100}, {0, 0, 1920, 1080}, {448, 156}},
        {"larger onto smaller", {100, 100}, {2000, 100}, {1920, 0, 1024, 768}, {-448, -156}},
        {"same monitor", {100, 100}, {200, 200}, {0, 0, 1920, 1080}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startOn(PanelAndSmaller);
        const QRect storedOn = platform::monitorAt(PanelAndSmaller, c.storedAt).geometry;
        sim().mouseMove(c.storedAt);
        sim().mouseDown(2);
        toolbar().バッファ1_Click();
        sim().mouseUp(2);
        sim().advance(400);
        ASSERT_FALSE(capturing());
        EXPECT_EQ(Screen::WidthPixels(), sim().screenSize().width()) << "the whole desktop again";
        const QImage stored = forms::store().ScreenBF1.Image();
        ASSERT_EQ(stored.size(), storedOn.size());

        sim().mouseMove(c.shownAt);
        toolbar().バッファ1_Click();
        sim().advance(200);
        ASSERT_TRUE(capturing());
        EXPECT_EQ(canvas().hWnd()->rect, c.shownOn);
        const QImage shown = canvas().Picture1->Image();
        ASSERT_EQ(shown.size(), c.shownOn.size());
        // The pixel of the buffer at the canvas's centre, and the grey around a smaller one.
        const QPoint centre(c.shownOn.width() / 2, c.shownOn.height() / 2);
        EXPECT_EQ(shown.pixel(centre) | 0xff000000u, stored.pixel(centre - c.bufferCorner) | 0xff000000u);
        if (c.bufferCorner.x() > 0) {
            EXPECT_EQ(shown.pixel(0, 0) | 0xff000000u, qRgb(224, 224, 224));
        }
        restart();
    }
}

// The settings dialog opens below the toolbar, wholly on the toolbar's monitor: never
// across the seam.
TEST_F(MonitorsTest, SettingsDialogStaysOnTheToolbarsMonitor)
{
    struct Case {
        const char *name;
        int toolbarLeft;
        QPoint dialog;
    };
    const Case cases[] = {
        {"on the left monitor, near the seam", 1200, {1060, 50}},
        {"on the right monitor, near the seam", 1290, {1290, 50}},
        {"on the right monitor, at its right edge", 2410, {2340, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startOn(SideBySide, {{LineShowMainAtStartup, 1}, {1, c.toolbarLeft}});
        toolbar().設定_Click();
        ASSERT_NE(forms::Form5, nullptr);
        EXPECT_EQ(forms::Form5->hWnd()->rect, QRect(c.dialog, QSize(220, 296)));
        restart();
    }
}

// The toolbar's place stays a desktop place through a capture on another monitor.
TEST_F(MonitorsTest, ToolbarPlaceIsTheDesktopsAfterACaptureElsewhere)
{
    startOn(SideBySide, {{LineShowMainAtStartup, 1}, {1, 200}});
    sim().mouseMove({1500, 300});
    openCapture();
    endCapture();
    ASSERT_TRUE(toolbar().Visible());
    EXPECT_EQ(toolbar().hWnd()->rect.topLeft(), QPoint(200, 0));
    toolbar().SaveMainFormPosition();
    EXPECT_EQ(QPoint(shared.MainFormLeftPx, shared.MainFormTopPx), QPoint(200, 0));
    EXPECT_EQ(Screen::WidthPixels(), 2560);
}

// A projector plugged in between two captures: the next capture takes it, at its size;
// unplugged again, the toolbar that was on it moves to the primary monitor.
TEST_F(MonitorsTest, LayoutChangesBetweenCaptures)
{
    startOn(OneMonitor, {{LineShowMainAtStartup, 1}, {1, 100}, {2, 100}});
    sim().mouseMove({600, 300});
    openCapture();
    EXPECT_EQ(canvas().hWnd()->rect, QRect(0, 0, 1024, 768));
    endCapture();

    const QRect projector(1024, 0, 1280, 800);
    sim().setMonitors({{{0, 0, 1024, 768}, true}, {projector, false}});
    sim().setDesktop(patterned(sim().screenSize(), 1));
    sim().mouseMove({1500, 300});
    openCapture();
    EXPECT_EQ(canvas().hWnd()->rect, projector);
    EXPECT_TRUE(frozenPictureShows(projector));
    endCapture();

    // The toolbar dragged onto the projector, which is then unplugged.
    SetWindowPos(toolbar().hWnd(), nullptr, 1600, 200, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    sim().setMonitors({{{0, 0, 1024, 768}, true}});
    EXPECT_EQ(toolbar().hWnd()->rect.topLeft(), QPoint((1024 - 150) / 2, (768 - 38) / 2));
}

}  // namespace
}  // namespace capture
