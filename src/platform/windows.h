#pragma once
// The window registry: every window and windowed control of the program has a record
// here, and the record — not the toolkit — is the truth about its rectangle, visibility,
// stacking, topmost state, layered alpha and message procedure. The backend makes the
// real windows follow (WindowService::applyWindow).
//
// Messages reach a window through its current message procedure; SetWindowLongA with
// GWL_WNDPROC replaces it and CallWindowProcA forwards. The first procedure of every
// window is the default one, which hands the message to `defaultHandler` (the form
// runtime turns mouse, key and wheel messages into form events there).

#include "platform/win32.h"

#include <QImage>
#include <QRect>
#include <functional>
#include <vector>

class QWidget;

struct WindowRecord {
    QRect rect;               // screen pixels for top-level windows, parent-relative for children
    bool visible = false;
    bool topmost = false;
    bool enabled = true;
    LONG exStyle = 0;
    BYTE alpha = 255;         // used when exStyle has WS_EX_LAYERED
    bool layeredAlphaSet = false;
    WNDPROC procedure = nullptr;
    HWND parent = nullptr;    // null for top-level windows
    std::vector<HWND> children;
    QWidget *widget = nullptr;  // the toolkit widget that shows it, may be null

    // The default message procedure's handling (set by the form runtime).
    std::function<LRESULT(UINT, WPARAM, LPARAM)> defaultHandler;
    // Draws the window's visible pixels into a screen copy: `target` is screen-sized,
    // the window's top-left corner is at `origin`, only `area` (screen coordinates) is
    // needed. When unset, the widget is rendered.
    std::function<void(QImage &target, QPoint origin, QRect area)> paintInto;
    // True when the window's pixels cover its whole rectangle opaquely (so a screen copy
    // under it needs no desktop grab).
    bool opaque = true;
    QString debugName;
};

namespace windows {

// Creates a record; top-level windows start hidden at the bottom of the non-topmost band.
HWND createWindow(const QString &debugName, HWND parent = nullptr);
// Removes a record (and its children). Its handle becomes invalid.
void destroyWindow(HWND hwnd);
bool isWindow(HWND hwnd);

// Stacking order of the top-level windows, bottom first; topmost ones after the others.
const std::vector<HWND> &stackingOrder();
void raise(HWND hwnd);   // to the top of its band
void setTopmost(HWND hwnd, bool topmost);
void setVisible(HWND hwnd, bool visible);
void setRect(HWND hwnd, QRect rect);
// The window's rectangle in screen pixels (children: offset by their parents).
QRect screenRect(HWND hwnd);
// Tells the backend that the record changed.
void changed(HWND hwnd);

// The deepest visible window or control under a screen point, topmost first.
HWND windowAt(QPoint screenPoint);

// Delivers a message through the window's current procedure.
LRESULT dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The procedure every window starts with: calls its defaultHandler.
LRESULT defaultWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Composes what the user sees in `area` into `target` (screen-sized, Format_RGB32):
// the desktop, then every visible top-level window bottom to top.
void composeScreen(QImage &target, QRect area);

// Mouse capture: while a button is held the window that got the press receives the
// moves and the release.
void setCapture(HWND hwnd);
HWND capture();

// Input from a real or simulated source, in screen coordinates: finds the target window
// (capture first, else the window under the point), builds the message and dispatches it.
// `button` is 1 left, 2 right, 4 middle; `wheelDelta` is signed.
void deliverMouseMove(QPoint screenPoint);
void deliverMouseButton(QPoint screenPoint, int button, bool down);
void deliverWheel(QPoint screenPoint, int wheelDelta);
void deliverKey(HWND focus, int vk, bool down);

// Modifier and button bits for a mouse message's wParam from the physical state.
WPARAM mouseKeyState();

}  // namespace windows
