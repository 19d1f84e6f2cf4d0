// The window registry and message procedures: replaced procedures that chain and come
// back, handles that outlive their windows, registered message ids.

#include "runtime_fixture.h"

namespace runtime {
namespace {

std::vector<std::string> *g_trace = nullptr;
WNDPROC g_beforeA = nullptr;
WNDPROC g_beforeB = nullptr;
UINT g_probeMessage = 0;

LRESULT procedureA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_LBUTTONDOWN)
        g_trace->push_back("A");
    return CallWindowProcA(g_beforeA, hwnd, msg, wParam, lParam);
}

LRESULT procedureB(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == g_probeMessage)
        return 77;
    if (msg == WM_LBUTTONDOWN)
        g_trace->push_back("B");
    return CallWindowProcA(g_beforeB, hwnd, msg, wParam, lParam);
}

TEST_F(Runtime, ReplacedProceduresChainAndRestore)
{
    ProbeForm form;
    std::vector<std::string> trace;
    form.log = &trace;
    g_trace = &trace;
    g_probeMessage = RegisterWindowMessageA("InkveilProbe");
    form.showAt(QRect(10, 10, 100, 100));
    HWND hwnd = form.hWnd();
    const auto original = GetWindowLongA(hwnd, GWL_WNDPROC);
    EXPECT_EQ(original, reinterpret_cast<LONG_PTR>(&windows::defaultWindowProc));

    g_beforeA = reinterpret_cast<WNDPROC>(SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&procedureA)));
    g_beforeB = reinterpret_cast<WNDPROC>(SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&procedureB)));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(g_beforeA), original);
    EXPECT_EQ(g_beforeB, &procedureA) << "the second replacement returns the first";

    trace.clear();
    sim().mouseMove(QPoint(20, 20));
    sim().mouseDown(1);
    sim().mouseUp(1);
    sim().settle();
    EXPECT_EQ(trace, (std::vector<std::string>{"B", "A", "Form_MouseDown"}));
    EXPECT_EQ(SendMessageA(hwnd, g_probeMessage, 0, 0), 77) << "a procedure's result comes back";

    // Restoring in reverse order leaves the window as it was.
    EXPECT_EQ(SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_beforeB)),
              reinterpret_cast<LONG_PTR>(&procedureB));
    EXPECT_EQ(SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_beforeA)),
              reinterpret_cast<LONG_PTR>(&procedureA));
    trace.clear();
    sim().mouseDown(1);
    sim().mouseUp(1);
    sim().settle();
    EXPECT_EQ(trace, (std::vector<std::string>{"Form_MouseDown"}));

    // No window, no replacement.
    EXPECT_EQ(SetWindowLongA(nullptr, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&procedureA)), 0);
    form.Unload();
    EXPECT_EQ(SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&procedureA)), 0);
    g_trace = nullptr;
}

// A handle kept past its window never names a window made later, though the new one
// may take the old one's place in the registry and its address.
TEST_F(Runtime, AStaleHandleNeverNamesALaterWindow)
{
    std::vector<HWND> ended;
    for (int i = 0; i < 4; ++i) {
        HWND hwnd = windows::createWindow(QStringLiteral("Ended"));
        ended.push_back(hwnd);
        windows::destroyWindow(hwnd);
    }
    HWND live = windows::createWindow(QStringLiteral("Live"));
    windows::setRect(live, QRect(5, 6, 70, 80));
    for (HWND stale : ended) {
        EXPECT_NE(stale, live);
        EXPECT_FALSE(windows::isWindow(stale));
        EXPECT_EQ(stale.record(), nullptr);
        EXPECT_EQ(ShowWindow(stale, SW_SHOW), 0);
        EXPECT_EQ(SetWindowPos(stale, HWND_TOPMOST, 0, 0, 1, 1, 0), 0);
        windows::destroyWindow(stale);  // ignored
    }
    ASSERT_TRUE(windows::isWindow(live));
    EXPECT_FALSE(live->visible);
    EXPECT_FALSE(live->topmost);
    EXPECT_EQ(live->rect, QRect(5, 6, 70, 80));
    windows::destroyWindow(live);
}

TEST_F(Runtime, RegisteredMessageIds)
{
    const UINT wheel = RegisterWindowMessageA("MSWHEEL_ROLLMSG");
    struct Row {
        const char *name;
        UINT id;
        bool sameAsWheel;
    };
    const Row rows[] = {
        {"the same name again", RegisterWindowMessageA("MSWHEEL_ROLLMSG"), true},
        {"the name in other letter cases", RegisterWindowMessageA("MsWheel_RollMsg"), true},
        {"another name", RegisterWindowMessageA("MSWHEEL_ROLLMSG2"), false},
    };
    EXPECT_GE(wheel, 0xC000u);
    EXPECT_LE(wheel, 0xFFFFu);
    for (const Row &row : rows) {
        EXPECT_GE(row.id, 0xC000u) << row.name;
        EXPECT_EQ(row.id == wheel, row.sameAsWheel) << row.name;
    }
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
    EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
}

}  // namespace
}  // namespace runtime
