/*
 * Implements a set of Win32-style drawing, input, window and shell calls on Qt images and the
 * platform backend's services. Drawing calls check their device contexts, write into the
 * destination's QImage through the raster routines and then tell the surface's owner which
 * rectangle changed. Window calls check the handle, then go through the window registry, which
 * holds desktop coordinates, while callers pass and receive screen coordinates; the conversion
 * happens here. Key queries combine the backend's numbered presses with two limits kept in static
 * state, a scoped horizon and a lasting floor. The cursor confinement is static state too, shared
 * by ClipCursor and SetCursorPos.
 */
#include "platform/win32.h"

#include "platform/backend.h"
#include "platform/screen_area.h"
#include "platform/windows.h"
#include "raster/raster.h"

#include <QByteArray>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

namespace {

// The screen's DC: GetDC(0) recomposes the registry's screen copy and points this at it.
DeviceContext &screenContext()
{
    // One context serves every request for the screen, so its address alone identifies it, and a
    // later GetDC(nullptr) repoints a handle handed out earlier.
    static DeviceContext context;
    return context;
}

bool isScreen(HDC hdc)
{
    return hdc == &screenContext();
}

// A copy of one whole surface onto another of its size: the destination takes the
// source's pixels, shared until either is drawn on (every writer detaches first).
bool copiesWholeSurface(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1)
{
    // The block may be larger than the surface and still count as whole: 800 by 600 onto two
    // surfaces of 640 by 480 passes. Both images must be Format_RGB32, because the assignment in
    // BitBlt would otherwise change the destination's format.
    const QImage &from = *src->image;
    const QImage &to = *dst->image;
    return !isScreen(src) && x == 0 && y == 0 && x1 == 0 && y1 == 0 && cx >= to.width()
        && cy >= to.height() && from.size() == to.size() && from.format() == QImage::Format_RGB32
        && to.format() == QImage::Format_RGB32 && dst->image != src->image;
}

// A view of a surface that is only read: it never detaches an image shared with
// another one. Surfaces are Format_RGB32; anything else is converted into `converted`.
raster::ConstPixelView sourceView(const QImage &image, QImage &converted)
{
    if (image.format() == QImage::Format_RGB32)
        return raster::constViewOf(image);
    // The returned view points into `converted`, so the caller must keep that image alive for as
    // long as it reads the view.
    converted = image.convertToFormat(QImage::Format_RGB32);
    return raster::constViewOf(converted);
}

bool isUsable(HDC hdc)
{
    // The drawing calls test this before they dereference an image; it covers a null handle, a
    // context without an image and an image without pixels.
    return hdc && hdc->image && !hdc->image->isNull();
}

void reportChange(HDC dst, QRect changed)
{
    // The screen's context has no owner, and a block that was clipped away entirely leaves an
    // empty rectangle; neither is reported.
    if (dst->owner && !changed.isEmpty())
        dst->owner->imageChanged(dst->image, changed);
}

// The rectangle ClipCursor confines the cursor to, in screen pixels (right and bottom
// excluded), as the program last set it.
std::optional<QRect> &confinement()
{
    static std::optional<QRect> area;
    return area;
}

QRect screenBounds()
{
    return QRect(QPoint(0, 0), platform::screenArea().size());
}

int clampToRange(int value, int first, int last)
{
    // An empty rectangle has its last coordinate before its first, a range std::clamp must not be
    // given; the first coordinate is the answer then.
    return last < first ? first : std::clamp(value, first, last);
}

QPoint keepCursorInside(QPoint p)
{
    // A confinement replaces the screen's bounds rather than adding to them, which is enough
    // because ClipCursor has already cut it to the screen. QRect's right and bottom are the last
    // pixels inside: an area at 0 that is 100 wide lets x reach 99.
    QRect bounds = screenBounds();
    if (const auto &area = confinement())
        bounds = *area;
    return QPoint(clampToRange(p.x(), bounds.left(), bounds.right()),
                  clampToRange(p.y(), bounds.top(), bounds.bottom()));
}

QString textOf(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// A plain tray picture for a record that brings no icon.
const QImage &defaultTrayIcon()
{
    static const QImage icon = [] {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 0, 0));
        painter.drawEllipse(QRect(2, 2, 12, 12));
        return image;
    }();
    return icon;
}

}  // namespace

// ---- Device contexts -------------------------------------------------------------------

HDC GetDC(HWND hwnd)
{
    if (!hwnd) {
        // The picture is composed anew at each such call, so a caller holding the handle sees the
        // screen as it was at the latest GetDC(nullptr), not as it is now.
        DeviceContext &screen = screenContext();
        screen.image = &windows::composeWholeScreen();
        screen.owner = nullptr;
        return &screen;
    }
    if (windows::isWindow(hwnd) && hwnd->surfaceOwner)
        return hwnd->surfaceOwner->hDC();
    return nullptr;
}

BOOL composeScreenInto(HDC dst, int x, int y, int cx, int cy)
{
    // Only an owner's hidden buffer is composed into directly, which spares the composition of the
    // whole screen and the copy out of it. Other destinations take the ordinary way through
    // BitBlt. Both ways put screen pixel (x, y) at (x, y) of the destination.
    if (!isUsable(dst) || !dst->owner || !dst->owner->isHiddenBuffer())
        return BitBlt(dst, x, y, cx, cy, GetDC(nullptr), x, y, SRCCOPY);
    QImage &target = *dst->image;
    if (target.format() != QImage::Format_RGB32)
        return BitBlt(dst, x, y, cx, cy, GetDC(nullptr), x, y, SRCCOPY);
    // Cut to the buffer and to the screen: a request for 1920 by 1080 at the origin into a buffer
    // of 800 by 600 composes 800 by 600. When nothing is left the call still succeeds, without
    // reporting a change.
    const QRect area = QRect(x, y, cx, cy) & target.rect() & screenBounds();
    if (area.isEmpty())
        return 1;
    // Writable first: the buffer may share its pixels with another picture.
    raster::viewOf(target);
    windows::composeScreen(target, area);
    reportChange(dst, area);
    return 1;
}

int ReleaseDC(HWND hwnd, HDC hdc)
{
    // Nothing is freed: the screen's context is static, and a window's belongs to its surface
    // owner.
    return hdc ? 1 : 0;
}

BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop)
{
    if (rop != SRCCOPY || !isUsable(dst) || !isUsable(src))
        return 0;
    // Sharing the pixels replaces the copy here. The whole picture is reported as changed, since
    // no comparison tells which pixels differ.
    if (copiesWholeSurface(dst, x, y, cx, cy, src, x1, y1)) {
        *dst->image = *src->image;
        reportChange(dst, dst->image->rect());
        return 1;
    }
    // The destination view first: when both DCs share one picture, making it writable
    // must happen before the source is read.
    const raster::PixelView target = raster::viewOf(*dst->image);
    QImage converted;
    const raster::ConstPixelView source = sourceView(*src->image, converted);
    // The raster routine fills this with the part it wrote, so the owner hears of the clipped
    // block and not of the one asked for.
    QRect changed;
    raster::copyBlock(target, x, y, source, x1, y1, cx, cy, &changed);
    reportChange(dst, changed);
    return 1;
}

BOOL StretchBlt(HDC dst, int xDest, int yDest, int wDest, int hDest, HDC src, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop)
{
    if (rop != SRCCOPY || !isUsable(dst) || !isUsable(src))
        return 0;
    // The writable view is taken before the source's, as in BitBlt, for the case that both
    // contexts share one picture.
    const raster::PixelView target = raster::viewOf(*dst->image);
    QImage converted;
    const raster::ConstPixelView source = sourceView(*src->image, converted);
    QRect changed;
    raster::stretchBlock(target, xDest, yDest, wDest, hDest, source, xSrc, ySrc, wSrc, hSrc,
                         &changed);
    reportChange(dst, changed);
    return 1;
}

BOOL AlphaBlend(HDC dst, int xDest, int yDest, int wDest, int hDest, HDC src, int xSrc,
                int ySrc, int wSrc, int hSrc, uint32_t blendFunction)
{
    if (!isUsable(dst) || !isUsable(src))
        return 0;
    if (wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0)
        return 0;
    // A source block that reaches outside its image is refused, not clipped. Blocks without width
    // or height skip the test, because QRect::contains gives false for an empty rectangle.
    if (!src->image->rect().contains(QRect(xSrc, ySrc, wSrc, hSrc)) && wSrc > 0 && hSrc > 0)
        return 0;
    // The constant alpha is the third byte of the packed blend function: 0x00800000 gives 128,
    // about half.
    const auto alpha = static_cast<uint8_t>((blendFunction >> 16) & 0xffu);
    const raster::PixelView target = raster::viewOf(*dst->image);
    QImage converted;
    const raster::ConstPixelView source = sourceView(*src->image, converted);
    QRect changed;
    raster::blendBlock(target, xDest, yDest, wDest, hDest, source, xSrc, ySrc, wSrc, hSrc, alpha,
                       &changed);
    reportChange(dst, changed);
    return 1;
}

BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF colour, UINT type)
{
    if (type != FLOODFILLSURFACE || !isUsable(hdc))
        return 0;
    QImage &image = *hdc->image;
    if (!image.rect().contains(x, y))
        return 0;
    const uint32_t surface = pixelFromColorref(colour);
    // The fill spreads over the given colour, so it starts only on a pixel that has it. The top
    // byte is forced to 255 before comparing, because it carries no meaning in a Format_RGB32
    // image and could differ between equal colours.
    if ((image.pixel(x, y) | 0xff000000u) != surface)
        return 0;
    // The fill colour comes from the surface's owner; a context without one fills with black.
    const uint32_t fill = pixelFromColorref(hdc->owner ? hdc->owner->floodFillColour() : RGB(0, 0, 0));
    QRect changed;
    raster::floodFillSurface(raster::viewOf(image), x, y, surface, fill, &changed);
    reportChange(hdc, changed);
    return 1;
}

// ---- Keys and the cursor ---------------------------------------------------------------

namespace {

std::optional<uint64_t> &pressHorizon()
{
    static std::optional<uint64_t> horizon;
    return horizon;
}

// The first press that counts at all: the ones before were forgotten. The numbers are
// the backend's, so a new backend starts from none forgotten.
uint64_t &pressFloor()
{
    static int generation = -1;
    static uint64_t floor = 0;
    // Checked at every access, so a changed backend is noticed at the next use. A floor of 50 kept
    // from the old one would swallow the first 49 presses of a backend that counts from 1.
    if (generation != platform::backendGeneration()) {
        generation = platform::backendGeneration();
        floor = 0;
    }
    return floor;
}

}  // namespace

int16_t GetAsyncKeyState(int vk)
{
    platform::InputService &input = platform::input();
    const bool down = input.isKeyDown(vk);
    // The record is taken either way: a press too old to count is forgotten, not kept
    // for a later query.
    const std::optional<quint64> press = input.takePress(vk);
    const std::optional<uint64_t> horizon = pressHorizon();
    // A press must pass both limits. With a floor of 10 and a horizon of 12, press 11 does not
    // count, and as it was already taken it will not count after the horizon ends either.
    const bool pressed = press && *press >= pressFloor() && (!horizon || *press >= *horizon);
    // The top bit says the key is down now, the lowest that a counting press was taken: both
    // together are 0x8001, which is negative as int16_t. Callers must test the bits, not the sign
    // or a value of 1.
    return static_cast<int16_t>((down ? 0x8000 : 0) | (pressed ? 1 : 0));
}

namespace platform {

PressHorizon::PressHorizon(std::optional<uint64_t> firstCountingPress)
    : m_previous(pressHorizon())
{
    // Without a press number the enclosing horizon stays in force. The destructor puts back the
    // saved one, so nested objects must end in the reverse order of their creation.
    if (firstCountingPress)
        pressHorizon() = firstCountingPress;
}

PressHorizon::~PressHorizon()
{
    pressHorizon() = m_previous;
}

uint64_t nextKeyPressMark()
{
    if (!hasBackend())
        return 0;
    // Asking for a key brings the backend's records up to date: the presses that already
    // arrived were made before this moment and get their numbers first.
    platform::input().lastPress(VK_ESCAPE);
    // The number the next press will get: after 7 presses the mark is 8, and forgetting what came
    // before it drops 1 to 7.
    return platform::input().pressCount() + 1;
}

void forgetKeyPressesBefore(uint64_t mark)
{
    // The floor only rises while the backend stays the same, so an older mark cannot bring
    // forgotten presses back.
    pressFloor() = std::max(pressFloor(), mark);
}

void forgetKeyPresses()
{
    forgetKeyPressesBefore(nextKeyPressMark());
}

}  // namespace platform

BOOL GetCursorPos(POINT *point)
{
    if (!point)
        return 0;
    const QPoint p = platform::screenFromDesktop(platform::input().cursorPos());
    point->x = p.x();
    point->y = p.y();
    return 1;
}

BOOL SetCursorPos(int x, int y)
{
    // The point is held inside before the conversion, because the confinement is kept in screen
    // coordinates while the backend takes desktop ones.
    platform::input().setCursorPos(platform::desktopFromScreen(keepCursorInside(QPoint(x, y))));
    return 1;
}

BOOL ClipCursor(const RECT *rect)
{
    if (!rect) {
        confinement().reset();
        platform::input().confineCursor(std::nullopt);
        return 1;
    }
    // As the system does, the rectangle is cut to the screen; an empty one holds the
    // cursor at its corner.
    QRect area = QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top)
        & screenBounds();
    if (area.isEmpty()) {
        // The old confinement must go first: keepCursorInside would otherwise hold the new corner
        // inside the old area instead of the screen. The single pixel that results leaves the
        // cursor no room to move.
        confinement().reset();
        area = QRect(keepCursorInside(QPoint(rect->left, rect->top)), QSize(1, 1));
    }
    confinement() = area;
    // The backend gets the area in desktop coordinates: with the screen's origin at (1920, 0), an
    // area starting at x 100 is passed on as starting at 2020. The stored one stays unshifted for
    // keepCursorInside.
    platform::input().confineCursor(area.translated(platform::screenOrigin()));
    return 1;
}

void keybd_event(BYTE vk, BYTE scan, DWORD flags, uintptr_t extraInfo)
{
    const bool keyUp = (flags & KEYEVENTF_KEYUP) != 0;
    if (vk == VK_SNAPSHOT) {
        // The system answers a Print Screen press by putting the screen on the clipboard.
        if (!keyUp)
            platform::shell().setClipboardImage(windows::composeWholeScreen());
            // The clipboard keeps its own copy; no later step reads this one.
            windows::releaseScreenCopy();
        return;
    }
    platform::input().sendKey(vk, keyUp, (flags & KEYEVENTF_EXTENDEDKEY) != 0);
}

// ---- Windows ---------------------------------------------------------------------------

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    if (!windows::isWindow(hwnd))
        return 0;
    // Position and size are changed in a copy and applied by one setRect, so the window never
    // takes the new place with the old size.
    QRect rect = hwnd->rect;
    if (!(flags & SWP_NOMOVE))
        rect.moveTopLeft(platform::desktopFromScreen(QPoint(x, y)));
    if (!(flags & SWP_NOSIZE))
        rect.setSize(QSize(std::max(cx, 0), std::max(cy, 0)));
    windows::setRect(hwnd, rect);
    if (insertAfter == HWND_TOPMOST)
        windows::setTopmost(hwnd, true);
    else if (insertAfter == HWND_NOTOPMOST)
        windows::setTopmost(hwnd, false);
    else if (!insertAfter)
        windows::raise(hwnd);
    // Showing comes before the focus, since the test below reads the visibility this call may just
    // have set.
    if (flags & SWP_SHOWWINDOW)
        windows::setVisible(hwnd, true);
    if (!(flags & SWP_NOACTIVATE) && hwnd->visible)
        platform::windowing().focusWindow(*hwnd);
    return 1;
}

HWND SetFocus(HWND hwnd)
{
    if (windows::isWindow(hwnd))
        platform::windowing().focusWindow(*hwnd);
    return nullptr;
}

BOOL ShowWindow(HWND hwnd, int command)
{
    if (!windows::isWindow(hwnd))
        return 0;
    // Read before the switch changes it: the result tells whether the window was visible before,
    // not whether the command succeeded.
    const bool wasVisible = hwnd->visible;
    switch (command) {
    case SW_HIDE:
        windows::setVisible(hwnd, false);
        break;
    case SW_SHOWNORMAL:
    case SW_SHOW:
    case SW_RESTORE:
        windows::setVisible(hwnd, true);
        windows::raise(hwnd);
        platform::windowing().focusWindow(*hwnd);
        break;
    default:
        break;
    }
    return wasVisible ? 1 : 0;
}

BOOL GetWindowRect(HWND hwnd, RECT *rect)
{
    if (!windows::isWindow(hwnd) || !rect)
        return 0;
    // The reverse of the conversion in SetWindowPos. Right and bottom are computed from the size
    // because RECT excludes them: a window at 10 that is 100 wide ends at 110, where
    // QRect::right() would give 109.
    const QRect r = windows::screenRect(hwnd).translated(-platform::screenOrigin());
    rect->left = r.left();
    rect->top = r.top();
    rect->right = r.left() + r.width();
    rect->bottom = r.top() + r.height();
    return 1;
}

LONG_PTR GetWindowLongA(HWND hwnd, int index)
{
    if (!windows::isWindow(hwnd))
        return 0;
    switch (index) {
    case GWL_EXSTYLE:
        return hwnd->exStyle;
    case GWL_WNDPROC:
        // A window without a procedure of its own reports the default one, so a caller that
        // replaces it gets something it can pass to CallWindowProcA.
        return reinterpret_cast<LONG_PTR>(hwnd->procedure ? hwnd->procedure
                                                          : windows::defaultWindowProc);
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR value)
{
    if (!windows::isWindow(hwnd))
        return 0;
    switch (index) {
    case GWL_EXSTYLE: {
        const LONG_PTR old = hwnd->exStyle;
        hwnd->exStyle = static_cast<LONG>(value);
        // Taking the layered style away makes the window opaque; putting it back needs
        // SetLayeredWindowAttributes again, as with the system.
        if (!(hwnd->exStyle & WS_EX_LAYERED)) {
            hwnd->layeredAlphaSet = false;
            hwnd->alpha = 255;
        }
        windows::changed(hwnd);
        return old;
    }
    case GWL_WNDPROC: {
        // Asked through GetWindowLongA and not read from the field, so that the default procedure
        // is returned in place of null.
        const LONG_PTR old = GetWindowLongA(hwnd, GWL_WNDPROC);
        hwnd->procedure = reinterpret_cast<WNDPROC>(value);
        windows::changed(hwnd);
        return old;
    }
    default:
        return 0;
    }
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags)
{
    if (!windows::isWindow(hwnd) || !(hwnd->exStyle & WS_EX_LAYERED))
        return 0;
    // Without LWA_ALPHA the given alpha is ignored and the window becomes fully opaque.
    hwnd->alpha = (flags & LWA_ALPHA) ? alpha : BYTE(255);
    hwnd->layeredAlphaSet = true;
    windows::changed(hwnd);
    return 1;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return windows::dispatch(hwnd, msg, wParam, lParam);
}

UINT RegisterWindowMessageA(const char *name)
{
    if (!name || !*name)
        return 0;
    // Names are compared without regard to case and keep their number while the program runs.
    // Numbers start at 0xC000, where the system's range for registered messages begins: the first
    // name gets 0xC000, the next new one 0xC001, and a repeated name gets its old number.
    static std::map<QByteArray, UINT> ids;
    static UINT next = 0xC000;
    const QByteArray key = QByteArray(name).toLower();
    auto it = ids.find(key);
    if (it == ids.end())
        it = ids.emplace(key, next++).first;
    return it->second;
}

BOOL ReleaseCapture()
{
    windows::setCapture(nullptr);
    return 1;
}

// ---- Shell -----------------------------------------------------------------------------

BOOL SystemParametersInfoA(UINT action, UINT param, void *value, UINT flags)
{
    if (action != SPI_SETSHOWIMEUI)
        return 0;
    platform::shell().setInputMethodDisplay(param != 0);
    return 1;
}

BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA *data)
{
    if (!data)
        return 0;
    const int id = static_cast<int>(data->uID);
    switch (message) {
    case NIM_ADD:
    case NIM_MODIFY: {
        // The length is bounded by the array, because a tip that fills it completely has no
        // terminating zero.
        const QString tip = (data->uFlags & NIF_TIP)
            ? QString::fromUtf8(data->szTip, qsizetype(strnlen(data->szTip, sizeof data->szTip)))
            : QString();
        const QImage icon =
            (data->uFlags & NIF_ICON) && data->hIcon ? *data->hIcon : defaultTrayIcon();
        std::function<void(int)> onMouse = [](int) {};
        if (data->uFlags & NIF_MESSAGE) {
            // The values are captured by copy: `data` is the caller's record and may be gone when
            // the icon is clicked. The window gets the icon's id in wParam and the mouse message
            // in lParam.
            onMouse = [hwnd = data->hWnd, callback = data->uCallbackMessage, uid = data->uID](
                          int mouseMessage) {
                SendMessageA(hwnd, callback, WPARAM(uid), LPARAM(mouseMessage));
            };
        }
        return platform::shell().addTrayIcon(id, tip, icon, std::move(onMouse)) ? 1 : 0;
    }
    case NIM_DELETE:
        platform::shell().removeTrayIcon(id);
        return 1;
    default:
        return 0;
    }
}

intptr_t ShellExecuteA(HWND hwnd, const char *verb, const char *file, const char *parameters,
                       const char *directory, int show)
{
    // By the system's convention a result above 32 means success, so callers compare with 32 and
    // do not look for 42 itself.
    constexpr intptr_t Opened = 42, FileNotFound = 2, NoAssociation = 31;
    const QString action = textOf(verb);
    // A null or empty verb means "open"; other verbs are refused before the target is looked at.
    if (!action.isEmpty() && action.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return NoAssociation;
    const QString target = textOf(file);
    if (target.isEmpty())
        return FileNotFound;
    return platform::shell().openLocation(target) ? Opened : FileNotFound;
}

void Sleep(DWORD milliseconds)
{
    // Capped to what an int holds: 0xFFFFFFFF would otherwise turn into -1, and becomes a wait of
    // 2147483647 ms, nearly 25 days.
    platform::clock().sleep(static_cast<int>(std::min<DWORD>(milliseconds, 0x7fffffff)));
}

bool platform::startProgram(const QStringList &arguments)
{
    return shell().startProgram(arguments);
}
