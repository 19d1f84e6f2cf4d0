#pragma once
// The wheel hook of the capture canvas: while a capture lasts, the canvas window's
// message procedure is replaced by WheelWndProc, which sees every message first and
// then hands it on, unchanged, to the procedure it replaced.
//
// A notch toward the user (a negative delta) steps forward through the ring of six
// places whose tools WheelOrder1 … WheelOrder6 name; a notch away from the user opens
// the palette at the cursor (unless BackwardPaletteOff), steps backward (when
// BackwardReverses is 1), or both. Only the sign of a delta counts, so each event of a
// smooth-scrolling wheel is a whole step. After every wheel message the current place's
// tool is applied, through the switcher of its tool number.

#include "platform/win32.h"

namespace MouseWheel {

// Replaces the message procedure of `hwnd` (the canvas window) with WheelWndProc. Does
// nothing while a replacement is in force, so the canvas procedure is never wrapped
// twice. When the replacement fails, PrevWndProc stays 0 and HookedHwnd keeps what it
// held: the capture then runs without wheel handling.
void HookWheel(HWND &hwnd);
// Puts back the procedure HookWheel replaced; nothing when no replacement is in force.
void UnhookWheel();
// The replacing procedure: WM_MOUSEWHEEL and the registered message WheelMessageId turn
// the ring. Its result is always what the replaced procedure returns for the same four
// arguments.
LRESULT WheelWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The switchers of the ten tools (tool numbers 1 to 10), the wheel's own: they put the
// canvas into the tool's state. The dot cursor's keeps the mode in force. Without a
// canvas they do nothing.
void ApplyMarkerMode();
void ApplyLineMode();
void ApplyRectangleMode();
void ApplyEllipseMode();
void ApplyFillMode();
void ApplyEraserMode();
void ApplyDotMode();
void ApplyCutMode();
void ApplyCutSaveMode();
void ApplySlideshowMode();

}  // namespace MouseWheel
