// Hit testing and mouse capture: the deepest visible window, capture until every
// button is up, collapsed moves, the wheel over a control, keys to the focused window.

#include "runtime_fixture.h"

namespace runtime {
namespace {

// Drives simulated mouse and keyboard input into windows and forms and checks which of them
// receives it. The hit test asks windowAt directly; the other tests send input through the
// simulated backend, call settle so that it is delivered, and then read what the probe forms or a
// replaced window procedure recorded. Window rectangles are in pixels, while the forms report
// mouse positions in twips, 15 to the pixel.
TEST_F(Runtime, HitTestingFindsTheDeepestVisibleWindow)
{
    PaintedWindow a(QStringLiteral("A"), QRect(0, 0, 400, 300), Grey);
    HWND child = windows::createWindow(QStringLiteral("child"), a.hwnd);
    windows::setRect(child, QRect(50, 50, 100, 100));
    HWND grandchild = windows::createWindow(QStringLiteral("grandchild"), child);
    // Relative to child, so on the screen it starts at 50 + 10 = 60 and its last pixel is 79.
    windows::setRect(grandchild, QRect(10, 10, 20, 20));
    HWND hiddenChild = windows::createWindow(QStringLiteral("hidden child"), a.hwnd);
    windows::setRect(hiddenChild, QRect(200, 50, 100, 100));
    windows::setVisible(hiddenChild, false);
    HWND overhang = windows::createWindow(QStringLiteral("overhang"), a.hwnd);
    // Spans x 350 to 449, but A ends at 399: a point at 360 hits it, one at 420 hits nothing.
    windows::setRect(overhang, QRect(350, 0, 100, 50));  // past A's right edge
    // Created after A, so it lies above A where both cover a point, as at (350, 250).
    PaintedWindow b(QStringLiteral("B"), QRect(300, 200, 300, 300), Grey);
    PaintedWindow clear(QStringLiteral("clear"), QRect(0, 0, 20, 20), Grey);
    SetWindowLongA(clear.hwnd, GWL_EXSTYLE, WS_EX_LAYERED);
    // Windows applies the alpha only to a window that already has WS_EX_LAYERED, hence the order
    // of these two calls.
    SetLayeredWindowAttributes(clear.hwnd, 0, 0, LWA_ALPHA);

    struct Row {
        const char *name;
        QPoint at;
        HWND expected;
    };
    const Row rows[] = {
        {"the window itself", {5, 30}, a.hwnd},
        {"a child", {55, 55}, child},
        {"a grandchild, in its parent's coordinates", {65, 65}, grandchild},
        {"a grandchild's last pixel", {79, 79}, grandchild},
        {"past the grandchild", {80, 80}, child},
        {"a hidden child lets its parent through", {250, 100}, a.hwnd},
        {"a higher window wins", {350, 250}, b.hwnd},
        {"a child where it overlaps its parent", {360, 10}, overhang},
        {"a child outside its parent is not hit", {420, 10}, nullptr},
        {"a layered window with alpha 0 lets the mouse through", {5, 5}, a.hwnd},
        {"no window", {1000, 700}, nullptr},
    };
    for (const Row &row : rows)
        EXPECT_EQ(windows::windowAt(row.at), row.expected) << row.name;
    EXPECT_EQ(windows::screenRect(grandchild), QRect(60, 60, 20, 20));
}

TEST_F(Runtime, PressCapturesTheMouseUntilEveryButtonIsUp)
{
    ProbeForm form(QStringLiteral("pressed")), other(QStringLiteral("other"));
    form.showAt(QRect(100, 100, 200, 200));
    other.showAt(QRect(400, 0, 200, 200));
    using Event = ProbeForm::MouseEvent;
    // A form without events yields kind '-', so a check fails with a readable value instead of
    // calling back() on an empty vector.
    auto last = [](const ProbeForm &f) { return f.mouse.empty() ? Event{'-', 0, 0, 0, 0} : f.mouse.back(); };

    sim().mouseMove(QPoint(150, 160));
    sim().mouseDown(1);
    sim().mouseMove(QPoint(20, 30));  // outside, up and to the left
    sim().settle();
    Event e = last(form);
    EXPECT_EQ(e.kind, 'M');
    EXPECT_EQ(e.button, 1);
    // 20 - 100 is -80 pixels; the same 16 bits read as unsigned would give 65456.
    EXPECT_EQ(e.x, -80 * 15) << "client coordinates are signed";
    EXPECT_EQ(e.y, -70 * 15);

    sim().mouseDown(2);
    // Button 2 is still down, so this release does not end the capture and the next move reaches
    // form at 450 - 100 = 350 pixels.
    sim().mouseUp(1);
    sim().mouseMove(QPoint(450, 50));  // over the other form, still captured
    sim().settle();
    e = last(form);
    EXPECT_EQ(e.kind, 'M');
    EXPECT_EQ(e.button, 2);
    EXPECT_EQ(e.x, 350 * 15);
    EXPECT_TRUE(other.mouse.empty());

    sim().mouseUp(2);
    // No button is down any more, so this move goes to other, at 460 - 400 = 60 pixels.
    sim().mouseMove(QPoint(460, 60));
    sim().settle();
    e = last(form);
    EXPECT_EQ(e.kind, 'U');
    EXPECT_EQ(e.button, 2);
    ASSERT_EQ(other.mouse.size(), 1u) << "released: the window under the cursor gets the move";
    EXPECT_EQ(other.mouse[0].x, 60 * 15);
    EXPECT_EQ(other.mouse[0].y, 60 * 15);
    EXPECT_EQ(other.mouse[0].button, 0);
    form.Unload();
    other.Unload();
}

TEST_F(Runtime, QueuedMouseMovesCollapseIntoTheLastOne)
{
    ProbeForm left(QStringLiteral("left")), right(QStringLiteral("right"));
    left.showAt(QRect(0, 0, 100, 100));
    right.showAt(QRect(200, 0, 100, 100));
    SetCursorPos(50, 50);
    SetCursorPos(250, 60);  // before any yield: only the last position counts
    sim().settle();
    EXPECT_TRUE(left.mouse.empty());
    ASSERT_EQ(right.mouse.size(), 1u);
    // 250 - 200 = 50 pixels from the left edge of right.
    EXPECT_EQ(right.mouse[0].x, 50 * 15);

    // A button message between them keeps both moves.
    sim().mouseMove(QPoint(40, 40));
    sim().mouseDown(1);
    sim().mouseMove(QPoint(60, 70));
    sim().mouseUp(1);
    sim().settle();
    std::string kinds;
    for (const auto &event : left.mouse)
        kinds += event.kind;
    // left received nothing in the first half, so the string holds just this sequence, in order of
    // delivery.
    EXPECT_EQ(kinds, "MDMU");
    left.Unload();
    right.Unload();
}

// A window procedure is a plain function pointer and cannot capture locals, so the test hands it
// the previous procedure and the list through these globals.
LRESULT (*g_formWheelBefore)(HWND, UINT, WPARAM, LPARAM) = nullptr;
// Must point at a live vector whenever wheelProcedure can receive a wheel message.
std::vector<std::pair<WPARAM, LPARAM>> *g_wheels = nullptr;

// Records wheel messages, then passes every message on to the procedure it replaced, so the form
// still handles them as before.
LRESULT wheelProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_MOUSEWHEEL)
        g_wheels->emplace_back(wParam, lParam);
    return CallWindowProcA(g_formWheelBefore, hwnd, msg, wParam, lParam);
}

TEST_F(Runtime, WheelOverAControlReachesTheFormsProcedure)
{
    struct Row {
        const char *name;
        bool controlHandlesWheel;
        size_t formSees;
    };
    const Row rows[] = {
        {"a control without wheel handling passes it on", false, 1},
        {"a control that handles the wheel keeps it", true, 0},
    };
    for (const Row &row : rows) {
        ProbeForm form;
        form.showAt(QRect(0, 0, 1024, 768));
        HWND control = windows::createWindow(QStringLiteral("control"), form.hWnd());
        windows::setRect(control, QRect(0, 0, 1024, 768));
        int controlSaw = 0;
        control->handlesWheel = row.controlHandlesWheel;
        // The handler is the same in both rows, so handlesWheel alone accounts for who gets the
        // wheel.
        control->defaultHandler = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
            controlSaw += msg == WM_MOUSEWHEEL;
            return 0;
        };
        std::vector<std::pair<WPARAM, LPARAM>> wheels;
        g_wheels = &wheels;
        g_formWheelBefore = reinterpret_cast<WNDPROC>(
            SetWindowLongA(form.hWnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&wheelProcedure)));

        sim().keyDown(VK_SHIFT);
        sim().mouseMove(QPoint(700, 500));
        sim().wheel(-120);
        sim().settle();
        ASSERT_EQ(wheels.size(), row.formSees) << row.name;
        EXPECT_EQ(controlSaw, row.controlHandlesWheel ? 1 : 0) << row.name;
        if (!wheels.empty()) {
            // The upper 16 bits carry the signed turn, the lower 16 the held keys; the cast turns
            // 0xff88 back into -120.
            EXPECT_EQ(int16_t(wheels[0].first >> 16), -120) << row.name;
            EXPECT_EQ(wheels[0].first & 0xffff, MK_SHIFT) << row.name;
            EXPECT_EQ(wheels[0].second, LPARAM(700 | (500 << 16))) << "the screen point, " << row.name;
        }
        sim().keyUp(VK_SHIFT);
        sim().settle();
        form.Unload();
        // The vector ends with this pass; the pointer is cleared only after the form whose
        // procedure writes through it is unloaded.
        g_wheels = nullptr;
    }
}

TEST_F(Runtime, KeysGoToTheFocusedWindowWithTheShiftState)
{
    ProbeForm first(QStringLiteral("first")), second(QStringLiteral("second"));
    first.showAt(QRect(0, 0, 10, 10));
    // Shown last, so it has the focus when the keys arrive.
    second.showAt(QRect(20, 0, 10, 10));
    sim().keyDown(VK_RCONTROL);
    sim().tapKey('A');
    sim().settle();
    EXPECT_TRUE(first.keys.empty());
    // The right control key arrives as plain VK_CONTROL, and shift state 2 appears in its own
    // event as well as in the one for A.
    EXPECT_EQ(second.keys, (std::vector<std::pair<int16_t, int16_t>>{{VK_CONTROL, 2}, {'A', 2}}));
    EXPECT_EQ(sim().focusedWindows, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second")}));
    first.Unload();
    second.Unload();
}

}  // namespace
}  // namespace runtime
