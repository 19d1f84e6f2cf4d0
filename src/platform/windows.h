#pragma once
// The window registry: every window and windowed control of the program has a record
// here, and the record — not the toolkit — is the truth about a window's rectangle,
// visibility, stacking, topmost state, layered alpha and message procedure. The backend
// makes the real windows follow (WindowService::applyWindow). A control's record may
// follow its widget instead (followsWidget): then the widget is the truth about the
// control's place and visibility, read whenever input is matched to a control.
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
    HWND handle;              // this window's own handle
    QRect rect;               // desktop pixels for top-level windows, parent-relative for children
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
    // What shows its surface in this window, if anything: GetDC(hwnd) gives its hDC. Set
    // by the owner (the picture box) for its own window.
    SurfaceOwner *surfaceOwner = nullptr;
    // True when defaultHandler consumes WM_MOUSEWHEEL. Otherwise the default procedure
    // of a child passes the wheel on to its parent, as the system does, so that a
    // notch over a control reaches the form (and a procedure that replaced the form's).
    bool handlesWheel = false;
    // True when the window takes double-clicks: a second left press soon after the first,
    // close to it, arrives as WM_LBUTTONDBLCLK instead of WM_LBUTTONDOWN.
    bool wantsDoubleClicks = false;
    // True when a child's rectangle and visibility are read from its widget, relative to
    // the parent's widget, rather than set on the record.
    bool followsWidget = false;
    QString debugName;
};

namespace windows {

// Creates a record whose procedure is defaultWindowProc. Top-level windows start hidden
// at the bottom of the non-topmost band; children start visible (they show with their
// parent) above their earlier siblings.
HWND createWindow(const QString &debugName, HWND parent = nullptr);
// Removes a record and its children (children first; the backend forgets each). Its
// handle becomes invalid for good, even when a later window takes its place or its
// address; an invalid or null handle is ignored.
void destroyWindow(HWND hwnd);
bool isWindow(HWND hwnd);

// Stacking order of the top-level windows, bottom first; topmost ones after the others.
const std::vector<HWND> &stackingOrder();
void raise(HWND hwnd);   // to the top of its band
// Into the topmost band (at its top, even when it was there already) or out of it (to
// the top of the other windows; nothing when it was not topmost).
void setTopmost(HWND hwnd, bool topmost);
void setVisible(HWND hwnd, bool visible);
void setRect(HWND hwnd, QRect rect);
// The window's rectangle in screen pixels (children: offset by their parents).
QRect screenRect(HWND hwnd);
// Tells the backend that the record changed.
void changed(HWND hwnd);

// The deepest visible window or control under a screen point, topmost first. A layered
// window with alpha 0 lets the mouse through, as the system does.
HWND windowAt(QPoint screenPoint);

// Delivers a message through the window's current procedure (0 for an invalid window).
LRESULT dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The procedure every window starts with: calls its defaultHandler. It also plays the
// system's part for WM_NCLBUTTONDOWN with HTCAPTION (the window follows the mouse until
// the button that began the drag is up) and for WM_MOUSEWHEEL over a child (see
// handlesWheel).
LRESULT defaultWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Composes what the user sees in `area` into `target` (screen-sized, Format_RGB32):
// the desktop, then every visible top-level window bottom to top. The desktop is
// grabbed only when no visible opaque window covers `area`; what lies under such a
// window is not drawn at all. A layered window with alpha below 255 is blended.
void composeScreen(QImage &target, QRect area);
// The whole screen composed into the registry's screen copy, which is reused from call
// to call (allocated again only when the screen size changes), and returned.
QImage &composeWholeScreen();
// Gives the screen copy's memory back, and what the desktop grab keeps besides; the next
// composeWholeScreen makes it again. The screen DC of an earlier GetDC(0) holds no pixels
// after this.
void releaseScreenCopy();
// Makes ready what the desktop grab needs besides its destination, ahead of a copy of the
// screen.
void prepareScreenCopy();

// Mouse capture: while a button is held the window that got the press receives the
// moves and the release. Set by a press, cleared when no button is down any more.
void setCapture(HWND hwnd);  // null releases
HWND capture();

// Input from a real or simulated source, in screen coordinates: finds the target window
// (capture first, else the window under the point), builds the message and dispatches it.
// Mouse messages carry the point relative to the target's screen rectangle in lParam
// (x low word, y high word, each signed 16 bits) and the buttons and modifiers held when
// the input happened in wParam (`keyState`, MK_* bits) — not when it is handled, which
// for queued input can be later: a move made just before a press must not arrive as a
// drag. The forms without `keyState` take mouseKeyState() at delivery. The
// wheel carries the delta in the high word of wParam and the screen point in lParam.
// A disabled target gets nothing. Keys go to `focus` as WM_KEYDOWN / WM_KEYUP.
// `button` is 1 left, 2 right, 4 middle; `wheelDelta` is signed.
void deliverMouseMove(QPoint screenPoint, WPARAM keyState);
void deliverMouseMove(QPoint screenPoint);
void deliverMouseButton(QPoint screenPoint, int button, bool down, WPARAM keyState);
void deliverMouseButton(QPoint screenPoint, int button, bool down);
void deliverWheel(QPoint screenPoint, int wheelDelta);
void deliverKey(HWND focus, int vk, bool down);

// The capture's hold on the keyboard: while `hwnd` (a top-level window) holds it, no key
// reaches another program, even when the focus strays. Null releases it; destroying the
// window does too.
void holdKeyboard(HWND hwnd);

// Modifier and button bits for a mouse message's wParam from the physical state.
WPARAM mouseKeyState();

}  // namespace windows
