#include "platform/windows.h"

#include "platform/backend.h"
#include "platform/screen_area.h"
#include "raster/raster.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace windows {

namespace {

// A place for one window. Its generation counts the windows that ended there, and a
// handle is only good while the place has the generation the handle was made with.
struct Slot {
    std::unique_ptr<WindowRecord> record;
    uint32_t generation = 1;
};

struct Registry {
    std::vector<Slot> places;
    std::vector<uint32_t> freePlaces;
    std::vector<HWND> stacking;  // top-level windows, bottom first, the topmost band last
    HWND capture = nullptr;
    QImage screenCopy;  // what GetDC(0) and Print Screen hand out
    QImage scratch;     // a translucent window's pixels before they are blended
};

// Never destroyed: forms held in globals may destroy their windows after main() ends.
Registry &registry()
{
    static Registry *instance = new Registry;
    return *instance;
}

// A handle's value: the generation in the upper half, the slot's index plus one in the
// lower (0 is the null handle).
static_assert(sizeof(uintptr_t) >= 8, "a handle holds a slot and a generation");

HWND handleOf(uint32_t index, uint32_t generation)
{
    return HWND::fromValue((uintptr_t(generation) << 32) | (uintptr_t(index) + 1));
}

// The colour of the parts of a window's rectangle that its widget does not cover (a
// frame drawn by the window manager).
constexpr uint32_t FrameColour = 0xffd4d0c8u;

std::vector<HWND>::iterator firstTopmost(std::vector<HWND> &stacking)
{
    return std::find_if(stacking.begin(), stacking.end(), [](HWND w) { return w->topmost; });
}

void removeFromStacking(HWND hwnd)
{
    auto &stacking = registry().stacking;
    stacking.erase(std::remove(stacking.begin(), stacking.end(), hwnd), stacking.end());
}

void insertAtTopOfBand(HWND hwnd)
{
    auto &stacking = registry().stacking;
    if (hwnd->topmost)
        stacking.push_back(hwnd);
    else
        stacking.insert(firstTopmost(stacking), hwnd);
}

bool isTranslucent(HWND hwnd)
{
    return (hwnd->exStyle & WS_EX_LAYERED) && hwnd->layeredAlphaSet && hwnd->alpha < 255;
}

// The system lets the mouse through a layered window wherever its alpha is 0.
bool isTransparentToMouse(HWND hwnd)
{
    return (hwnd->exStyle & WS_EX_LAYERED) && hwnd->layeredAlphaSet && hwnd->alpha == 0;
}

bool isEnabledWithAncestors(HWND hwnd)
{
    for (HWND w = hwnd; w; w = w->parent)
        if (!w->enabled)
            return false;
    return true;
}

// A child that follows its widget takes the widget's place and visibility, relative to
// its parent's widget, whatever moved or hid the widget (a tab page hidden, a marker
// moved by the form).
void followWidget(HWND child)
{
    if (!child->followsWidget || !child->widget || !child->parent || !child->parent->widget)
        return;
    const QWidget *widget = child->widget;
    const QWidget *parent = child->parent->widget;
    if (!parent->isAncestorOf(widget))
        return;
    child->rect = QRect(widget->mapTo(parent, QPoint(0, 0)), widget->size());
    child->visible = widget->isVisibleTo(parent);
}

HWND deepestChildAt(HWND hwnd, QPoint local)
{
    for (auto it = hwnd->children.rbegin(); it != hwnd->children.rend(); ++it) {
        HWND child = *it;
        followWidget(child);
        if (child->visible && child->rect.contains(local))
            return deepestChildAt(child, local - child->rect.topLeft());
    }
    return hwnd;
}

// The last left press, for telling a double-click: the window, the place and the time.
struct LeftPress {
    HWND target = nullptr;
    QPoint at;
    qint64 atMs = 0;
};
LeftPress &lastLeftPress()
{
    static LeftPress press;
    return press;
}

// True when this left press on `target` completes a double-click (then the next press
// starts a new one).
bool isDoubleClick(HWND target, QPoint screenPoint)
{
    LeftPress &last = lastLeftPress();
    if (!target->wantsDoubleClicks || !platform::hasBackend()) {
        last = LeftPress{};
        return false;
    }
    const qint64 now = platform::clock().monotonicMs();
    const QPoint distance = screenPoint - last.at;
    const bool second = last.target == target && now - last.atMs <= DoubleClickTimeMs
                        && std::abs(distance.x()) <= DoubleClickDistancePx
                        && std::abs(distance.y()) <= DoubleClickDistancePx;
    last = second ? LeftPress{} : LeftPress{target, screenPoint, now};
    return second;
}

// The press that began each button's current click (indexed by the button's bit: 1, 2,
// 4): the messages of a click count only the presses made since, whatever lay in the
// records from before.
std::optional<quint64> &clickStart(int button)
{
    static std::optional<quint64> starts[5];
    return starts[button];
}

// The press that begins a click is its button's latest one; its messages count the
// presses from that one on.
std::optional<quint64> pressHorizonFor(int button, bool down)
{
    if (!platform::hasBackend())
        return std::nullopt;
    // The button numbers are also the buttons' virtual-key codes.
    std::optional<quint64> &start = clickStart(button);
    if (down || !start)
        start = platform::input().lastPress(button);
    return start;
}

HWND inputTarget(QPoint screenPoint)
{
    HWND target = capture();
    if (!target)
        target = windowAt(screenPoint);
    if (!target || !isEnabledWithAncestors(target))
        return nullptr;
    return target;
}

LPARAM packPoint(QPoint p)
{
    return MAKELPARAM(p.x(), p.y());
}

LPARAM clientPoint(HWND target, QPoint screenPoint)
{
    return packPoint(screenPoint - screenRect(target).topLeft());
}

// The window's rectangle in the screen's coordinates (the record holds desktop ones).
QRect onScreen(HWND hwnd)
{
    return hwnd->rect.translated(-platform::screenOrigin());
}

// Draws the window's pixels of `visible` (screen coordinates) into `target`.
void drawWindow(QImage &target, HWND hwnd, QRect visible)
{
    if (hwnd->paintInto) {
        hwnd->paintInto(target, onScreen(hwnd).topLeft(), visible);
        return;
    }
    QWidget *widget = hwnd->widget;
    if (!widget)
        return;
    // The record's rectangle is the outer one; the widget is its client area, inset by a
    // frame when the window manager draws one.
    const QPoint clientOrigin =
        onScreen(hwnd).topLeft() + (widget->geometry().topLeft() - widget->frameGeometry().topLeft());
    const QRect client = QRect(clientOrigin, widget->size()) & visible;
    if (client != visible)
        raster::fillRect(raster::viewOf(target), visible, FrameColour);
    if (client.isEmpty())
        return;
    widget->render(&target, client.topLeft(), QRegion(client.translated(-clientOrigin)),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

void paintWindow(QImage &target, HWND hwnd, QRect area)
{
    const QRect visible = onScreen(hwnd) & area;
    if (visible.isEmpty())
        return;
    if (!isTranslucent(hwnd)) {
        drawWindow(target, hwnd, visible);
        return;
    }
    if (hwnd->alpha == 0)
        return;
    // The window is drawn over a copy of what lies under it, so that pixels it leaves
    // alone blend with themselves, and the result is blended back.
    QImage &scratch = registry().scratch;
    if (scratch.size() != target.size() || scratch.format() != QImage::Format_RGB32)
        scratch = QImage(target.size(), QImage::Format_RGB32);
    raster::PixelView targetView = raster::viewOf(target);
    raster::PixelView scratchView = raster::viewOf(scratch);
    raster::copyBlock(scratchView, visible.x(), visible.y(), targetView, visible.x(), visible.y(),
                      visible.width(), visible.height());
    drawWindow(scratch, hwnd, visible);
    scratchView = raster::viewOf(scratch);
    targetView = raster::viewOf(target);
    raster::blendBlock(targetView, visible.x(), visible.y(), visible.width(), visible.height(),
                       scratchView, visible.x(), visible.y(), visible.width(), visible.height(),
                       hwnd->alpha);
}

bool hidesArea(HWND hwnd, QRect area)
{
    return hwnd->visible && hwnd->opaque && !isTranslucent(hwnd) && onScreen(hwnd).contains(area);
}

}  // namespace

// ---- Records ---------------------------------------------------------------------------

HWND createWindow(const QString &debugName, HWND parent)
{
    Registry &r = registry();
    uint32_t index;
    if (r.freePlaces.empty()) {
        index = static_cast<uint32_t>(r.places.size());
        r.places.emplace_back();
    } else {
        index = r.freePlaces.back();
        r.freePlaces.pop_back();
    }
    Slot &slot = r.places[index];
    slot.record = std::make_unique<WindowRecord>();
    const HWND hwnd = handleOf(index, slot.generation);
    hwnd->handle = hwnd;
    hwnd->debugName = debugName;
    hwnd->procedure = defaultWindowProc;
    if (parent && isWindow(parent)) {
        hwnd->parent = parent;
        hwnd->visible = true;
        parent->children.push_back(hwnd);
    } else {
        r.stacking.insert(r.stacking.begin(), hwnd);
    }
    changed(hwnd);
    return hwnd;
}

void destroyWindow(HWND hwnd)
{
    if (!isWindow(hwnd))
        return;
    const std::vector<HWND> children = hwnd->children;
    for (HWND child : children)
        destroyWindow(child);
    if (platform::hasBackend())
        platform::windowing().forgetWindow(*hwnd);
    Registry &r = registry();
    if (HWND parent = hwnd->parent; parent && isWindow(parent)) {
        auto &siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    }
    removeFromStacking(hwnd);
    if (r.capture == hwnd)
        r.capture = nullptr;
    // The record goes last: the backend and the code above still read it.
    const uint32_t index = static_cast<uint32_t>((hwnd.value() & 0xffffffffu) - 1);
    Slot &slot = r.places[index];
    const std::unique_ptr<WindowRecord> record = std::move(slot.record);
    ++slot.generation;
    r.freePlaces.push_back(index);
}

void holdKeyboard(HWND hwnd)
{
    if (hwnd && (!isWindow(hwnd) || hwnd->parent))
        return;
    if (platform::hasBackend())
        platform::windowing().holdKeyboard(hwnd);
}

bool isWindow(HWND hwnd)
{
    return hwnd.record() != nullptr;
}

// ---- Stacking, visibility, geometry ----------------------------------------------------

const std::vector<HWND> &stackingOrder()
{
    return registry().stacking;
}

void raise(HWND hwnd)
{
    if (!isWindow(hwnd))
        return;
    if (HWND parent = hwnd->parent) {
        auto &siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
        siblings.push_back(hwnd);
    } else {
        removeFromStacking(hwnd);
        insertAtTopOfBand(hwnd);
    }
    changed(hwnd);
}

void setTopmost(HWND hwnd, bool topmost)
{
    if (!isWindow(hwnd) || hwnd->parent)
        return;
    if (!topmost && !hwnd->topmost)
        return;
    removeFromStacking(hwnd);
    hwnd->topmost = topmost;
    insertAtTopOfBand(hwnd);
    changed(hwnd);
}

void setVisible(HWND hwnd, bool visible)
{
    if (!isWindow(hwnd) || hwnd->visible == visible)
        return;
    hwnd->visible = visible;
    changed(hwnd);
}

void setRect(HWND hwnd, QRect rect)
{
    if (!isWindow(hwnd) || hwnd->rect == rect)
        return;
    hwnd->rect = rect;
    changed(hwnd);
}

QRect screenRect(HWND hwnd)
{
    if (!isWindow(hwnd))
        return QRect();
    followWidget(hwnd);
    QRect rect = hwnd->rect;
    for (HWND parent = hwnd->parent; parent; parent = parent->parent) {
        followWidget(parent);
        rect.translate(parent->rect.topLeft());
    }
    return rect;
}

void changed(HWND hwnd)
{
    if (isWindow(hwnd) && platform::hasBackend())
        platform::windowing().applyWindow(*hwnd);
}

// ---- Hit testing and messages ----------------------------------------------------------

HWND windowAt(QPoint screenPoint)
{
    const auto &stacking = registry().stacking;
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        HWND hwnd = *it;
        if (!hwnd->visible || isTransparentToMouse(hwnd) || !hwnd->rect.contains(screenPoint))
            continue;
        return deepestChildAt(hwnd, screenPoint - hwnd->rect.topLeft());
    }
    return nullptr;
}

LRESULT dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!isWindow(hwnd))
        return 0;
    WNDPROC procedure = hwnd->procedure ? hwnd->procedure : defaultWindowProc;
    return procedure(hwnd, msg, wParam, lParam);
}

LRESULT defaultWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!isWindow(hwnd))
        return 0;
    if (msg == WM_NCLBUTTONDOWN && wParam == HTCAPTION) {
        setCapture(nullptr);
        platform::windowing().moveWindowWithMouse(*hwnd);
        return 0;
    }
    if (msg == WM_MOUSEWHEEL && hwnd->parent && !(hwnd->defaultHandler && hwnd->handlesWheel))
        return dispatch(hwnd->parent, msg, wParam, lParam);
    if (!hwnd->defaultHandler)
        return 0;
    // A copy: the handler may destroy the window (WM_CLOSE unloads the form).
    const auto handler = hwnd->defaultHandler;
    return handler(msg, wParam, lParam);
}

// ---- The screen ------------------------------------------------------------------------

void composeScreen(QImage &target, QRect area)
{
    area &= target.rect();
    if (area.isEmpty())
        return;
    const auto &stacking = registry().stacking;
    // Windows under the highest one that hides the whole area cannot show through it.
    size_t first = 0;
    bool hidden = false;
    for (size_t i = stacking.size(); i-- > 0;) {
        if (hidesArea(stacking[i], area)) {
            first = i;
            hidden = true;
            break;
        }
    }
    if (!hidden) {
        const QPoint origin = platform::screenOrigin();
        platform::screen().grabDesktop(target, area.translated(origin), origin);
    }
    // A window's painter may create or destroy windows; walk a copy.
    const std::vector<HWND> order(stacking.begin() + qsizetype(first), stacking.end());
    for (HWND hwnd : order)
        if (isWindow(hwnd) && hwnd->visible)
            paintWindow(target, hwnd, area);
}

void releaseScreenCopy()
{
    registry().screenCopy = QImage();
    if (platform::hasBackend())
        platform::screen().releaseGrabMemory();
}

void prepareScreenCopy()
{
    if (platform::hasBackend())
        platform::screen().prepareGrab();
}

QImage &composeWholeScreen()
{
    QImage &copy = registry().screenCopy;
    const QSize size = platform::screenArea().size();
    if (copy.size() != size || copy.format() != QImage::Format_RGB32)
        copy = QImage(size, QImage::Format_RGB32);
    composeScreen(copy, copy.rect());
    return copy;
}

// ---- Mouse capture and input -----------------------------------------------------------

void setCapture(HWND hwnd)
{
    registry().capture = isWindow(hwnd) ? hwnd : nullptr;
}

HWND capture()
{
    HWND hwnd = registry().capture;
    return isWindow(hwnd) ? hwnd : nullptr;
}

WPARAM mouseKeyState()
{
    if (!platform::hasBackend())
        return 0;
    platform::InputService &input = platform::input();
    WPARAM keys = 0;
    if (input.isKeyDown(VK_LBUTTON))
        keys |= MK_LBUTTON;
    if (input.isKeyDown(VK_RBUTTON))
        keys |= MK_RBUTTON;
    if (input.isKeyDown(VK_MBUTTON))
        keys |= MK_MBUTTON;
    if (input.isKeyDown(VK_SHIFT))
        keys |= MK_SHIFT;
    if (input.isKeyDown(VK_CONTROL))
        keys |= MK_CONTROL;
    return keys;
}

void deliverMouseMove(QPoint screenPoint, WPARAM keyState)
{
    if (HWND target = inputTarget(screenPoint))
        dispatch(target, WM_MOUSEMOVE, keyState, clientPoint(target, screenPoint));
}

void deliverMouseMove(QPoint screenPoint)
{
    deliverMouseMove(screenPoint, mouseKeyState());
}

void deliverMouseButton(QPoint screenPoint, int button, bool down)
{
    deliverMouseButton(screenPoint, button, down, mouseKeyState());
}

void deliverMouseButton(QPoint screenPoint, int button, bool down, WPARAM keyState)
{
    UINT msg = 0;
    WPARAM bit = 0;
    switch (button) {
    case 1:
        msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        bit = MK_LBUTTON;
        break;
    case 2:
        msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        bit = MK_RBUTTON;
        break;
    case 4:
        msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        bit = MK_MBUTTON;
        break;
    default:
        return;
    }
    HWND target = inputTarget(screenPoint);
    if (!target)
        return;
    if (msg == WM_LBUTTONDOWN && isDoubleClick(target, screenPoint))
        msg = WM_LBUTTONDBLCLK;
    // The message describes the moment of the change, even when it is delivered later.
    const WPARAM keys = down ? (keyState | bit) : (keyState & ~bit);
    if (down)
        setCapture(target);
    const platform::PressHorizon horizon(pressHorizonFor(button, down));
    dispatch(target, msg, keys, clientPoint(target, screenPoint));
    if (!down && !(keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)))
        setCapture(nullptr);
}

void deliverWheel(QPoint screenPoint, int wheelDelta)
{
    HWND target = inputTarget(screenPoint);
    if (!target)
        return;
    const auto delta = static_cast<uint16_t>(static_cast<int16_t>(std::clamp(wheelDelta, -32768, 32767)));
    const WPARAM wParam = (WPARAM(delta) << 16) | (mouseKeyState() & 0xffff);
    dispatch(target, WM_MOUSEWHEEL, wParam, packPoint(screenPoint));
}

void deliverKey(HWND focus, int vk, bool down)
{
    if (!isWindow(focus) || !isEnabledWithAncestors(focus))
        return;
    // Repeat count 1; a release also sets the previous-state and transition bits.
    const LPARAM lParam = down ? LPARAM(1) : LPARAM(0xC0000001u);
    dispatch(focus, down ? WM_KEYDOWN : WM_KEYUP, WPARAM(vk), lParam);
}

}  // namespace windows

// ---- Handles ---------------------------------------------------------------------------

HWND::HWND(WindowRecord *record) : m_value(record ? record->handle.value() : 0) {}

WindowRecord *HWND::record() const
{
    const uintptr_t index = m_value & 0xffffffffu;
    const auto &places = windows::registry().places;
    if (index == 0 || index > places.size())
        return nullptr;
    const windows::Slot &slot = places[index - 1];
    return slot.generation == uint32_t(m_value >> 32) ? slot.record.get() : nullptr;
}
