// The end of a capture: Escape (seen by the canvas's key handler or by its timer), both
// mouse buttons, and what the unload puts back.

#include "../support/capture_fixture.h"

#include "wheel/mouse_wheel.h"

#include <functional>
#include <vector>

namespace capture {
namespace {

using EndTest = CaptureTest;

// Every way out restores what the capture changed, and the toolbar comes back only if
// the user had it shown.
TEST_F(EndTest, EachExitRestoresTheDesktop)
{
    enum class Exit { EscapeKey, EscapeSeenByTimer, BothButtons };
    struct Case {
        const char *name;
        Exit exit;
        bool toolbarShown;
        int waitsMs;  // the exit's own waits
    };
    const Case cases[] = {
        {"Escape key, toolbar shown", Exit::EscapeKey, true, 400},
        {"Escape key, toolbar hidden", Exit::EscapeKey, false, 400},
        {"Escape polled, toolbar shown", Exit::EscapeSeenByTimer, true, 450},
        {"Escape polled, toolbar hidden", Exit::EscapeSeenByTimer, false, 450},
        {"both buttons, toolbar shown", Exit::BothButtons, true, 450},
        {"both buttons, toolbar hidden", Exit::BothButtons, false, 450},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startProgram({{LineShowMainAtStartup, c.toolbarShown ? 1 : 0}, {LineHotkeyHome, 1}});
        ASSERT_EQ(shared.MainFormHidden == 0, c.toolbarShown);
        const QRect toolbarBefore = rectOf(toolbar().hWnd());
        sim().mouseMove({200, 150});
        openCapture(ModeLine);
        if (c.exit == Exit::EscapeSeenByTimer)
            takeKeyboardFromCanvas();
        const qint64 start = sim().monotonicMs();
        switch (c.exit) {
        case Exit::EscapeKey:
        case Exit::EscapeSeenByTimer:
            sim().tapKey(VK_ESCAPE);
            break;
        case Exit::BothButtons:
            sim().mouseDown(2);
            sim().mouseDown(1);
            break;
        }
        sim().advance(10);
        EXPECT_FALSE(capturing());
        EXPECT_EQ(forms::Form2, nullptr);
        // Within one tick plus the waits of the way out.
        EXPECT_LE(sim().monotonicMs() - start, 10 + c.waitsMs);
        EXPECT_GE(sim().monotonicMs() - start, c.waitsMs);

        EXPECT_EQ(shared.CurrentMode, ModeMarker);
        EXPECT_TRUE(toolbar().Timer1.Enabled());
        EXPECT_EQ(shared.PrevWndProc, 0);
        EXPECT_EQ(sim().inputMethodDisplay, (std::vector<bool>{false, true}));
        EXPECT_EQ(sim().keyboardHolder, nullptr);
        EXPECT_EQ(toolbar().Visible(), c.toolbarShown);
        if (c.toolbarShown) {
            EXPECT_TRUE(toolbar().hWnd()->topmost);
            EXPECT_EQ(windows::stackingOrder().back(), toolbar().hWnd());
            EXPECT_EQ(rectOf(toolbar().hWnd()), toolbarBefore);
        }
        sim().mouseUp(1);
        sim().mouseUp(2);
        restart();
    }
}

// The cursor goes back to where the canvas last saw it, even if it moved during the
// waits of the way out.
TEST_F(EndTest, CursorReturnsToTheLastRecordedPosition)
{
    startProgram({{LineHotkeyHome, 1}});
    sim().mouseMove({321, 123});
    openCapture(ModeLine);
    sim().advance(30);
    takeKeyboardFromCanvas();
    sim().tapKey(VK_ESCAPE);
    sim().schedule(100, [this] { sim().mouseMove({700, 600}); });
    sim().advance(10);
    ASSERT_FALSE(capturing());
    EXPECT_EQ(sim().cursorPos(), QPoint(321, 123));
}

// Holding the right button and then pressing the left one ends the capture in any mode.
TEST_F(EndTest, BothButtonsEndTheCaptureInEveryMode)
{
    const int16_t modes[] = {ModeMarker, ModeLine, ModeRectangle, ModeEllipse, ModeFill,
                             ModeEraser, ModeCutSave, ModeCut, ModeSlideshow};
    for (int16_t mode : modes) {
        SCOPED_TRACE(mode);
        startProgram({{LineHotkeyHome, 1}});
        openCapture(mode);
        sim().mouseDown(2);
        sim().advance(30);
        EXPECT_TRUE(capturing()) << "the right button alone";
        sim().mouseDown(1);
        sim().advance(10);
        EXPECT_FALSE(capturing());
        sim().mouseUp(1);
        sim().mouseUp(2);
        restart();
    }
}

// A left click followed later by a plain right click is a fill (or a line's end) and then
// a reset, not an exit: the left button's pressed-since bit is read on every tick.
TEST_F(EndTest, ALeftClickThenARightClickDoesNotEndTheCapture)
{
    const int16_t modes[] = {ModeFill, ModeLine, ModeMarker};
    for (int16_t mode : modes) {
        SCOPED_TRACE(mode);
        startProgram({{LineHotkeyHome, 1}});
        openCapture(mode);
        // The cursor is in place first: a move handled after the press would read the
        // left button's bit itself.
        sim().mouseMove({300, 200});
        sim().settle();
        sim().mouseDown(1);
        sim().mouseUp(1);
        sim().advance(500);
        sim().mouseDown(2);
        sim().advance(30);
        sim().mouseUp(2);
        sim().advance(30);
        EXPECT_TRUE(capturing());
        restart();
    }
}

// Presses from before the capture do not end it: the timer's exits look only at what
// happens while the canvas is up.
TEST_F(EndTest, PressesFromBeforeTheCaptureDoNotEndIt)
{
    struct Case {
        const char *name;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"Escape in another program", [this] { sim().tapKey(VK_ESCAPE); }},
        {"a right and a left click elsewhere",
         [this] {
             sim().mouseDown(2);
             sim().mouseUp(2);
             sim().mouseDown(1);
             sim().mouseUp(1);
         }},
        {"the previous capture ended by the Escape key",
         [this] {
             openCapture();
             sim().tapKey(VK_ESCAPE);
             sim().advance(10);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startProgram({{LineHotkeyHome, 1}});
        sim().mouseMove({700, 500});
        c.before();
        sim().settle();
        ASSERT_FALSE(capturing());
        openCapture();
        sim().advance(200);
        EXPECT_TRUE(capturing());
        restart();
    }
}

// The hook is taken away with the canvas: the next capture hooks its own window afresh.
TEST_F(EndTest, EveryCaptureHooksItsOwnCanvas)
{
    startProgram({{LineHotkeyHome, 1}});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        openCapture();
        EXPECT_EQ(shared.HookedHwnd, canvas().hWnd());
        EXPECT_EQ(GetWindowLongA(canvas().hWnd(), GWL_WNDPROC),
                  reinterpret_cast<LONG_PTR>(&MouseWheel::WheelWndProc));
        EXPECT_EQ(shared.PrevWndProc, reinterpret_cast<LONG_PTR>(&windows::defaultWindowProc));
        sim().tapKey(VK_ESCAPE);
        sim().advance(10);
        ASSERT_FALSE(capturing());
        EXPECT_EQ(shared.PrevWndProc, 0);
    }
}

}  // namespace
}  // namespace capture
