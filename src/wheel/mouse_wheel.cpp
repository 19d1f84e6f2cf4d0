#include "wheel/mouse_wheel.h"

#include "app/shared_state.h"

namespace MouseWheel {

void HookWheel(HWND &hwnd)
{
    if (shared.PrevWndProc != 0)
        return;
    shared.PrevWndProc =
        SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&WheelWndProc));
    if (shared.PrevWndProc != 0)
        shared.HookedHwnd = hwnd;
}

void UnhookWheel()
{
    if (shared.PrevWndProc == 0)
        return;
    SetWindowLongA(shared.HookedHwnd, GWL_WNDPROC, shared.PrevWndProc);
    shared.PrevWndProc = 0;
}

LRESULT WheelWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The tool ring and the palette opening on WM_MOUSEWHEEL and on the registered
    // message (shared.WheelMessageId) come with the wheel's mode cycling; until then
    // every message, the wheel ones included, only passes through.
    return CallWindowProcA(reinterpret_cast<WNDPROC>(shared.PrevWndProc), hwnd, msg, wParam,
                           lParam);
}

}  // namespace MouseWheel
