#pragma once
// The window, input and raster services of the system, under their usual names and
// with their documented constants, provided on top of the window registry, the raster
// operations and the active backend. Only what the program calls is here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <QImage>
#include <QRect>
#include <QStringList>

// ---- Types ---------------------------------------------------------------------------

using BOOL = int32_t;
using BYTE = uint8_t;
using UINT = uint32_t;
using LONG = int32_t;
using DWORD = uint32_t;
using COLORREF = uint32_t;  // 0x00BBGGRR
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG_PTR = intptr_t;

struct WindowRecord;

// A window handle, pointer-sized; null is the desktop. A handle names one window for
// that window's life only: it holds the window's place in the registry and the
// generation of that place, which the registry counts up whenever a window there ends,
// so a handle kept past its window never passes for a window made later (which may
// even sit at the same address). Through a handle whose window is gone, record() and
// the conversion give null.
class HWND {
public:
    constexpr HWND() = default;
    constexpr HWND(std::nullptr_t) {}
    // The handle of a live record (null for null).
    HWND(WindowRecord *record);

    // The window's record, or null when the window is gone.
    WindowRecord *record() const;
    operator WindowRecord *() const { return record(); }
    WindowRecord *operator->() const { return record(); }
    WindowRecord &operator*() const { return *record(); }
    // True for any handle but null, including one whose window is gone.
    explicit operator bool() const { return m_value != 0; }

    friend bool operator==(HWND a, HWND b) { return a.m_value == b.m_value; }
    friend bool operator==(HWND a, std::nullptr_t) { return a.m_value == 0; }
    friend bool operator==(HWND a, const WindowRecord *b) { return a.record() == b; }

    // The handle as a number, and back (for the registry and the special handles).
    constexpr uintptr_t value() const { return m_value; }
    static constexpr HWND fromValue(uintptr_t value)
    {
        HWND handle;
        handle.m_value = value;
        return handle;
    }

private:
    uintptr_t m_value = 0;
};
static_assert(sizeof(HWND) == sizeof(void *));

struct DeviceContext;
using HDC = DeviceContext *;

// What shows the surfaces that device contexts write to (the picture box): it gives a
// window's DC and hears of every change, so that it can repaint just that.
class SurfaceOwner {
public:
    // The DC that GetDC gives for the owner's window.
    virtual HDC hDC() = 0;
    // The rectangle of pixels a writer (BitBlt, AlphaBlend, ExtFloodFill) changed on
    // `image`, one of the owner's surfaces.
    virtual void imageChanged(const QImage *image, QRect rect) = 0;
    // The colour ExtFloodFill fills with.
    virtual COLORREF floodFillColour() const = 0;
    // True when no window shows the owner's surfaces, so that a copy of the screen may be
    // composed straight into them.
    virtual bool isHiddenBuffer() const { return false; }

protected:
    ~SurfaceOwner() = default;
};

// A device context: a surface plus the owner (if any) that shows it, so that writes are
// reported as damage. The screen's DC holds a composed copy of the screen.
struct DeviceContext {
    QImage *image = nullptr;
    SurfaceOwner *owner = nullptr;  // told about every changed rectangle, may be null
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// The point a mouse message carries in lParam: x in the low word, y in the high word,
// each a signed 16-bit number.
constexpr LPARAM MAKELPARAM(int low, int high)
{
    return LPARAM(uint32_t(uint16_t(int16_t(low))) | (uint32_t(uint16_t(int16_t(high))) << 16));
}
constexpr int GET_X_LPARAM(LPARAM lParam) { return int16_t(uint16_t(uint64_t(lParam) & 0xffffu)); }
constexpr int GET_Y_LPARAM(LPARAM lParam)
{
    return int16_t(uint16_t((uint64_t(lParam) >> 16) & 0xffffu));
}

struct POINT {
    LONG x = 0;
    LONG y = 0;
};
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

// ---- Constants -----------------------------------------------------------------------

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr UINT FLOODFILLBORDER = 0;
constexpr UINT FLOODFILLSURFACE = 1;
constexpr BYTE AC_SRC_OVER = 0;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;  // a point outside the surface

constexpr int VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04;
constexpr int VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_F1 = 0x70;  // VK_F1 + n - 1 is Fn, up to F10 = 0x79
constexpr int VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4, VK_RMENU = 0xA5;
constexpr int VK_OEM_MINUS = 0xBD;

constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x0001;
constexpr DWORD KEYEVENTF_KEYUP = 0x0002;

constexpr UINT WM_DESTROY = 0x0002, WM_CLOSE = 0x0010;
constexpr UINT WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101;
constexpr UINT WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
// A second left press within this time and distance of the first is a double-click.
constexpr int DoubleClickTimeMs = 500, DoubleClickDistancePx = 4;
constexpr UINT WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208, WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr WPARAM HTCAPTION = 2;
constexpr WPARAM MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004,
                 MK_CONTROL = 0x0008, MK_MBUTTON = 0x0010;

constexpr int GWL_WNDPROC = -4;
constexpr int GWL_EXSTYLE = -20;
constexpr LONG WS_EX_LAYERED = 0x00080000;
constexpr DWORD LWA_COLORKEY = 0x1, LWA_ALPHA = 0x2;

inline constexpr HWND HWND_TOPMOST = HWND::fromValue(uintptr_t(-1));
inline constexpr HWND HWND_NOTOPMOST = HWND::fromValue(uintptr_t(-2));
constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOACTIVATE = 0x0010,
               SWP_SHOWWINDOW = 0x0040;
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5, SW_RESTORE = 9;

constexpr UINT SPI_SETSHOWIMEUI = 0x006F;
constexpr UINT SPIF_UPDATEINIFILE = 0x01, SPIF_SENDCHANGE = 0x02;

constexpr DWORD NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2;
constexpr UINT NIF_MESSAGE = 0x1, NIF_ICON = 0x2, NIF_TIP = 0x4;

// The tray icon record, 88 bytes in the system's code-page form.
struct NOTIFYICONDATAA {
    DWORD cbSize = 0;
    HWND hWnd = nullptr;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0;
    const QImage *hIcon = nullptr;
    char szTip[64] = {};
};

// ---- Colour helpers ------------------------------------------------------------------

constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(r & 0xff) | (COLORREF(g & 0xff) << 8) | (COLORREF(b & 0xff) << 16);
}
// COLORREF 0x00BBGGRR to the surfaces' 0xffRRGGBB, and back.
constexpr uint32_t pixelFromColorref(COLORREF c) {
    return 0xff000000u | ((c & 0xffu) << 16) | (c & 0xff00u) | ((c >> 16) & 0xffu);
}
constexpr COLORREF colorrefFromPixel(uint32_t p) {
    return ((p >> 16) & 0xffu) | (p & 0xff00u) | ((p & 0xffu) << 16);
}

// ---- Services ------------------------------------------------------------------------

// The screen (hwnd null): a DC over a composed copy of what the user sees — the
// desktop under Inkveil's windows with Inkveil's visible windows drawn over it in their
// stacking order, taken when GetDC is called. The copy is one screen-sized image that
// every GetDC(0) recomposes, so a screen DC is meant for the copy right after it.
// Release it with ReleaseDC. A window's DC is its picture box's hDC; other windows
// have none (null).
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);

// SRCCOPY only (another raster operation fails). The destination's owner, if any, is
// told the rectangle that changed.
BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop);
// What BitBlt(dst, x, y, cx, cy, GetDC(0), x, y, SRCCOPY) leaves in dst, with the screen
// composed straight into dst when that is a hidden buffer: no copy of the screen between.
BOOL composeScreenInto(HDC dst, int x, int y, int cx, int cy);
BOOL StretchBlt(HDC dst, int xDest, int yDest, int wDest, int hDest, HDC src, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop);
// `blendFunction` is the four bytes BlendOp, BlendFlags, SourceConstantAlpha,
// AlphaFormat packed low byte first. Only the constant alpha is used (per-pixel alpha
// is ignored). As the system, it fails for a negative size or a source block that
// does not lie wholly inside the source surface.
BOOL AlphaBlend(HDC dst, int xDest, int yDest, int wDest, int hDest, HDC src, int xSrc,
                int ySrc, int wSrc, int hSrc, uint32_t blendFunction);
// Fills with the DC owner's fill colour (its picture box's FillColor; black without an
// owner). FLOODFILLSURFACE only; it fails when (x, y) lies outside or its pixel does not
// have `colour`.
BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF colour, UINT type);

// Key and button state: the sign bit while down now, the low bit when pressed since the
// previous query of that key and recently enough to count (platform::PressHorizon).
int16_t GetAsyncKeyState(int vk);

namespace platform {

// How recent a press must be to count as "pressed since the previous query". The
// system keeps that record until somebody asks for the key, however long ago the press
// was, and a program that asks for a key only now and then would act on a press made
// seconds earlier in another program. So a press counts only when it was made since the
// moment of what is being handled: a timer's tick, the beginning of its previous tick (or
// of the timer); a mouse button message, the press of the click it belongs to. The
// horizon is the number of the first press that counts (InputService::takePress). It
// lasts while this object lives; the one it replaced comes back after it. Without one,
// every press since the previous query counts.
class PressHorizon {
public:
    // Nothing keeps the horizon that is in force.
    explicit PressHorizon(std::optional<uint64_t> firstCountingPress);
    ~PressHorizon();
    PressHorizon(const PressHorizon &) = delete;
    PressHorizon &operator=(const PressHorizon &) = delete;

private:
    std::optional<uint64_t> m_previous;
};

// The number the next press will get: a moment to forget the presses before, later.
uint64_t nextKeyPressMark();
// No press made before `mark` (from nextKeyPressMark) counts any more; those made since
// still do. The backend's records stay; the key-state query passes over them.
void forgetKeyPressesBefore(uint64_t mark);
// No press made before now counts any more.
void forgetKeyPresses();

}  // namespace platform
BOOL GetCursorPos(POINT *point);
BOOL SetCursorPos(int x, int y);  // kept inside the screen and the confinement
BOOL ClipCursor(const RECT *rect);  // null frees the cursor
// A press of VK_SNAPSHOT plays the system's part (the screen goes to the clipboard);
// other keys are synthesised by the backend.
void keybd_event(BYTE vk, BYTE scan, DWORD flags, uintptr_t extraInfo);

// HWND_TOPMOST / HWND_NOTOPMOST move the window to the top of the topmost band / of the
// other windows; a null insertAfter (the top) raises it within its band; another
// window handle leaves the stacking alone. Without SWP_NOACTIVATE a visible window
// gets the focus.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// SW_HIDE hides; SW_SHOW, SW_SHOWNORMAL and SW_RESTORE show, raise within the band and
// focus. Returns nonzero when the window was visible before.
BOOL ShowWindow(HWND hwnd, int command);
BOOL GetWindowRect(HWND hwnd, RECT *rect);
// The keyboard focus to a window or control; returns the window that had it (here null).
HWND SetFocus(HWND hwnd);
LONG_PTR GetWindowLongA(HWND hwnd, int index);
// Returns the old value; 0 and no change for an invalid window or index.
LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR value);
// Fails (0) unless the window has WS_EX_LAYERED. Without LWA_ALPHA it is opaque; colour
// keys are not supported.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Dispatches through the window's procedure; the default procedure answers
// WM_NCLBUTTONDOWN with HTCAPTION by moving the window with the mouse until the button
// that began the drag is released (the first of the left, right and middle buttons that
// is down then).
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The same id for the same name (compared without regard to case), from 0xC000; 0 for a
// null or empty name.
UINT RegisterWindowMessageA(const char *name);
BOOL ReleaseCapture();

// SPI_SETSHOWIMEUI only (param 0 hides the input-method display, else shows it).
BOOL SystemParametersInfoA(UINT action, UINT param, void *value, UINT flags);
// NIM_ADD, NIM_MODIFY and NIM_DELETE. The fields count as the flags say (NIF_TIP,
// NIF_ICON, NIF_MESSAGE); without an icon a default one is shown. NIM_MODIFY gives an
// icon all the record's fields again, as NIM_ADD does, so the record must be whole. A mouse
// action on the icon arrives as SendMessageA(hWnd, uCallbackMessage, uID, mouse message
// number). Removing an icon that is not there is harmless.
BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA *data);
// Opens a folder, document or web address with the desktop's opener (verb "open").
// Returns a value above 32 on success, as the system does.
intptr_t ShellExecuteA(HWND hwnd, const char *verb, const char *file, const char *parameters,
                       const char *directory, int show);
void Sleep(DWORD milliseconds);

namespace platform {

// Starts a program from an argument vector, never through a shell (ShellExecuteA only
// opens folders and addresses). False when nothing was started.
bool startProgram(const QStringList &arguments);

}  // namespace platform
