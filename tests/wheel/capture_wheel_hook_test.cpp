// The wheel hook's chain of message procedures: installed once, every message passed on
// unchanged, the old procedure put back.

#include "../support/capture_fixture.h"

#include "wheel/mouse_wheel.h"

#include <tuple>
#include <vector>

namespace capture {
namespace {

class WheelHookTest : public CaptureTest {
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        m_window = windows::createWindow(QStringLiteral("hooked"));
        m_window->defaultHandler = [this](UINT msg, WPARAM wParam, LPARAM lParam) {
            received.emplace_back(msg, wParam, lParam);
            return LRESULT(0x5A5A0000 + msg);
        };
    }
    void TearDown() override
    {
        MouseWheel::UnhookWheel();
        windows::destroyWindow(m_window);
        CaptureTest::TearDown();
    }

    HWND m_window = nullptr;
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> received;
};

TEST_F(WheelHookTest, EveryMessagePassesThroughUnchanged)
{
    shared.WheelMessageId = int32_t(RegisterWindowMessageA("MSWHEEL_ROLLMSG"));
    HWND window = m_window;
    MouseWheel::HookWheel(window);
    ASSERT_EQ(shared.PrevWndProc, reinterpret_cast<LONG_PTR>(&windows::defaultWindowProc));
    EXPECT_EQ(shared.HookedHwnd, m_window);
    EXPECT_EQ(GetWindowLongA(m_window, GWL_WNDPROC),
              reinterpret_cast<LONG_PTR>(&MouseWheel::WheelWndProc));

    struct Case {
        const char *name;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Case cases[] = {
        {"wheel toward the user", WM_MOUSEWHEEL, WPARAM(uint16_t(-120)) << 16, 0x00200010},
        {"wheel away, with key flags", WM_MOUSEWHEEL, (WPARAM(120) << 16) | MK_SHIFT, 0x00300040},
        {"registered message", UINT(shared.WheelMessageId), WPARAM(uint16_t(-30)), 7},
        {"key", WM_KEYDOWN, VK_ESCAPE, 1},
        {"mouse move", WM_MOUSEMOVE, MK_LBUTTON, 0x00050006},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        EXPECT_EQ(SendMessageA(m_window, c.msg, c.wParam, c.lParam), LRESULT(0x5A5A0000 + c.msg));
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0], std::make_tuple(c.msg, c.wParam, c.lParam));
    }
}

// A second hook while one is in force is ignored, so removing it always restores the
// procedure that was there before.
TEST_F(WheelHookTest, SecondHookIsIgnoredAndUnhookRestores)
{
    HWND other = windows::createWindow(QStringLiteral("other"));
    HWND window = m_window;
    MouseWheel::HookWheel(window);
    const LONG_PTR previous = shared.PrevWndProc;
    MouseWheel::HookWheel(window);
    EXPECT_EQ(shared.PrevWndProc, previous) << "hooking the same window again";
    MouseWheel::HookWheel(other);
    EXPECT_EQ(shared.PrevWndProc, previous);
    EXPECT_EQ(shared.HookedHwnd, m_window);
    EXPECT_EQ(GetWindowLongA(other, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&windows::defaultWindowProc));

    MouseWheel::UnhookWheel();
    EXPECT_EQ(shared.PrevWndProc, 0);
    EXPECT_EQ(GetWindowLongA(m_window, GWL_WNDPROC), previous);
    MouseWheel::UnhookWheel();  // nothing in force: nothing happens
    EXPECT_EQ(GetWindowLongA(m_window, GWL_WNDPROC), previous);
    received.clear();
    SendMessageA(m_window, WM_MOUSEWHEEL, WPARAM(120) << 16, 0);
    EXPECT_EQ(received.size(), 1u);
    windows::destroyWindow(other);
}

// A replacement that fails leaves no hook in force and the old window record alone.
TEST_F(WheelHookTest, FailedReplacementLeavesNoHook)
{
    HWND window = m_window;
    MouseWheel::HookWheel(window);
    MouseWheel::UnhookWheel();
    ASSERT_EQ(shared.HookedHwnd, m_window);

    HWND gone = windows::createWindow(QStringLiteral("gone"));
    windows::destroyWindow(gone);
    MouseWheel::HookWheel(gone);
    EXPECT_EQ(shared.PrevWndProc, 0);
    EXPECT_EQ(shared.HookedHwnd, m_window);
    MouseWheel::UnhookWheel();
    EXPECT_EQ(GetWindowLongA(m_window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&windows::defaultWindowProc));
}

// On the canvas, a wheel notch over the drawing surface reaches the hooked window.
TEST_F(WheelHookTest, CanvasWheelReachesTheHook)
{
    startProgram({{LineHotkeyHome, 1}});
    openCapture();
    ASSERT_EQ(shared.HookedHwnd, canvas().hWnd());
    int seen = 0;
    const WNDPROC hooked = reinterpret_cast<WNDPROC>(GetWindowLongA(canvas().hWnd(), GWL_WNDPROC));
    static int *counter = nullptr;
    static WNDPROC next = nullptr;
    counter = &seen;
    next = hooked;
    SetWindowLongA(canvas().hWnd(), GWL_WNDPROC,
                   reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                       if (m == WM_MOUSEWHEEL)
                           ++*counter;
                       return CallWindowProcA(next, h, m, w, l);
                   }));
    sim().wheel(-120);
    sim().settle();
    EXPECT_EQ(seen, 1);
    SetWindowLongA(canvas().hWnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(hooked));
}

}  // namespace
}  // namespace capture
