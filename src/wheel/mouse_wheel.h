#pragma once
// The wheel hook of the capture canvas: while a capture lasts, the canvas window's
// message procedure is replaced by WheelWndProc, which sees every message first and
// then hands it on, unchanged, to the procedure it replaced.

#include "platform/win32.h"

namespace MouseWheel {

// Replaces the message procedure of `hwnd` (the canvas window) with WheelWndProc. Does
// nothing while a replacement is in force, so the canvas procedure is never wrapped
// twice. When the replacement fails, PrevWndProc stays 0 and HookedHwnd keeps what it
// held: the capture then runs without wheel handling.
void HookWheel(HWND &hwnd);
// Puts back the procedure HookWheel replaced; nothing when no replacement is in force.
void UnhookWheel();
// The replacing procedure. Its result is always what the replaced procedure returns for
// the same four arguments.
LRESULT WheelWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace MouseWheel
