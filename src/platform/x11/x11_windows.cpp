// The window side of X11Backend: the program's top-level windows as Qt widgets, their
// frames, stacking, the move loop, the focus and the keyboard grab.

#include "platform/x11/x11_backend.h"

#include "platform/windows.h"
#include "platform/x11/x11_support.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>

#include <algorithm>

namespace platform {

namespace {

// The widget's X window as it is now. The toolkit gives a top-level widget that is
// shown again (the canvas's window, kept between captures) a fresh native window, and
// the widget's own id can still name the old, destroyed one.
Window nativeWindowOf(QWidget *widget)
{
    if (QWindow *handle = widget->windowHandle())
        return Window(handle->winId());
    return Window(widget->winId());
}

bool isFrameless(const QWidget *widget)
{
    return x11::isFrameless(widget->windowFlags(), widget->windowType());
}

// A framed window's client area is placed inside the record's outer rectangle by its
// frame as the window manager draws it, or by a guess until the window has been framed
// once.
void placeWidget(QWidget *widget, QRect outer, QMargins frame)
{
    const QRect wanted = x11::clientGeometry(outer, frame, isFrameless(widget));
    if (widget->geometry() != wanted)
        widget->setGeometry(wanted);
}

QMargins frameOf(const QWidget *widget)
{
    return x11::frameMargins(widget->frameGeometry(), widget->geometry());
}

// Changes the stays-on-top hint without re-creating the native window (QWidget's
// setWindowFlags would, and would hide it on the way): the widget's own flags are
// overridden and the native window is told through QWindow, which updates
// _NET_WM_STATE_ABOVE in place.
void setStaysOnTop(QWidget *widget, bool onTop)
{
    Qt::WindowFlags flags = widget->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (flags == widget->windowFlags())
        return;
    if (QWindow *handle = widget->windowHandle()) {
        widget->overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        widget->setWindowFlags(flags);  // nothing native to re-create yet
    }
}

// Whether the X server has the widget's window viewable now, its client area at
// `clientTopLeft` (the toolkit's coordinates). The toolkit reports a window on its way on
// or off the screen at its place inside the window manager's frame; the server's answer
// is the one that counts.
bool serverHasWindowAt(QWidget *widget, QPoint clientTopLeft)
{
    Display *display = x11::toolkitDisplay();
    const Window native = nativeWindowOf(widget);
    if (!display || !native)
        return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, native, &attributes) || attributes.map_state != IsViewable)
        return false;
    int x = 0;
    int y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, native, attributes.root, 0, 0, &x, &y, &child))
        return false;
    const qreal ratio = widget->devicePixelRatioF();
    return QPoint(qRound(x / ratio), qRound(y / ratio)) == clientTopLeft;
}

double opacityOf(const WindowRecord &window)
{
    return (window.exStyle & WS_EX_LAYERED) && window.layeredAlphaSet ? window.alpha / 255.0 : 1.0;
}

// The pointer's buttons, in the order in which the move loop looks for the one that began
// it.
constexpr int PointerButtons[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};

// The first of the pointer's buttons that is down now; 0 when none is.
int heldPointerButton(InputService &input)
{
    for (const int button : PointerButtons)
        if (input.isKeyDown(button))
            return button;
    return 0;
}

// Window managers give the focus asynchronously, after the window is mapped; it is
// checked again after these delays.
constexpr int FocusRetryDelaysMs[] = {0, 50, 150};
// Another client (the window manager in the middle of a move) may hold the keyboard for a
// moment; the grab is tried again for this long.
constexpr int KeyboardGrabAttempts = 20;
constexpr int KeyboardGrabRetryMs = 10;

}  // namespace

// ---- Events of the top-level windows ---------------------------------------------------

class X11Backend::WindowEvents : public QObject {
public:
    explicit WindowEvents(X11Backend &backend) : m_backend(backend) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Close:
            // The window manager's close (a title-bar button, Alt+F4) is a request to the
            // program, which decides; the widget itself never closes on it.
            if (event->spontaneous()) {
                event->ignore();
                m_backend.windowClosedByUser(widget);
                return true;
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (event->spontaneous())
                m_backend.windowMovedByUser(widget);
            break;
        case QEvent::Paint:
            // The first paint comes after the window manager has framed the window.
            if (auto it = m_backend.m_windowOfWidget.find(widget); it != m_backend.m_windowOfWidget.end())
                m_backend.learnFrame(*it->second, m_backend.m_windows[it->second]);
            break;
        default:
            break;
        }
        return false;
    }

private:
    X11Backend &m_backend;
};

std::unique_ptr<QObject> X11Backend::createWindowEvents()
{
    return std::make_unique<WindowEvents>(*this);
}

bool X11Backend::isShown(const WindowRecord &window) const
{
    // A window parked wholly off the screen is never mapped: a window manager would
    // pull it back into view.
    return window.visible && !window.rect.isEmpty()
        && window.rect.intersects(QRect(QPoint(0, 0), m_screen));
}

void X11Backend::applyWindow(WindowRecord &window)
{
    QWidget *widget = window.widget;
    // Children are placed by their own widgets, inside their top-level window.
    if (window.parent || !widget)
        return;
    WindowState &state = m_windows[&window];
    if (state.widget != widget) {
        if (state.widget) {
            state.widget->removeEventFilter(m_windowEvents.get());
            m_windowOfWidget.erase(state.widget);
        }
        state = WindowState{widget, widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint),
                            widget->windowOpacity(), m_frameGuess.guessForNewWindow(), {}};
        widget->installEventFilter(m_windowEvents.get());
        m_windowOfWidget[widget] = &window;
    }
    if (state.topmost != window.topmost) {
        setStaysOnTop(widget, window.topmost);
        state.topmost = window.topmost;
    }
    const double opacity = opacityOf(window);
    if (state.opacity != opacity) {
        widget->setWindowOpacity(opacity);
        state.opacity = opacity;
    }
    if (widget->isEnabled() != window.enabled)
        widget->setEnabled(window.enabled);

    // Hidden before it moves away, placed before it appears: the window is never seen
    // in between.
    const bool shown = isShown(window);
    const QRect wanted = x11::clientGeometry(window.rect, state.frame.margins, isFrameless(widget));
    // The program places, shows or hides the window: whatever the user was moving it
    // by is over, and the window manager's reports of it from now on are not the user's.
    if (shown != widget->isVisible() || widget->geometry() != wanted)
        state.userMove.end();
    if (!shown && widget->isVisible())
        widget->hide();
    placeWidget(widget, window.rect, state.frame.margins);
    if (shown && !widget->isVisible())
        widget->show();
    restack(window);
}

void X11Backend::restack(WindowRecord &changed)
{
    std::vector<WindowRecord *> order;
    for (HWND hwnd : windows::stackingOrder())
        if (hwnd->widget && !hwnd->parent && isShown(*hwnd) && m_windows.count(hwnd))
            order.push_back(hwnd);
    for (WindowRecord *raised : x11::windowsToRaise<WindowRecord *>(order, m_appliedStacking, &changed))
        raised->widget->raise();
    m_appliedStacking = std::move(order);
}

void X11Backend::forgetWindow(WindowRecord &window)
{
    auto it = m_windows.find(&window);
    if (it != m_windows.end()) {
        if (QWidget *widget = it->second.widget) {
            widget->removeEventFilter(m_windowEvents.get());
            m_windowOfWidget.erase(widget);
        }
        m_windows.erase(it);
    }
    m_appliedStacking.erase(std::remove(m_appliedStacking.begin(), m_appliedStacking.end(), &window),
                            m_appliedStacking.end());
    if (m_keyboardHolder == &window)
        holdKeyboard(nullptr);
}

bool X11Backend::learnFrame(WindowRecord &window, WindowState &state)
{
    QWidget *widget = state.widget;
    if (state.frame.seen || !widget || isFrameless(widget) || !widget->isVisible())
        return false;
    // Until now the client area was placed by a guess: it is placed again, so that the
    // outer rectangle is the one the record asks for.
    if (!m_frameGuess.learn(state.frame, frameOf(widget)))
        return false;
    placeWidget(widget, window.rect, state.frame.margins);
    return true;
}

void X11Backend::windowMovedByUser(QWidget *widget)
{
    auto it = m_windowOfWidget.find(widget);
    if (it == m_windowOfWidget.end() || !widget->isVisible())
        return;
    WindowRecord &window = *it->second;
    WindowState &state = m_windows[&window];
    if (learnFrame(window, state))
        return;
    const QRect reported = widget->frameGeometry();
    const x11::PlaceReport report{reported == window.rect,
                                  serverHasWindowAt(widget, widget->geometry().topLeft()),
                                  heldPointerButton(*this) != 0, reported.contains(cursorPos())};
    if (!state.userMove.takesReport(report))
        return;
    if (!isFrameless(widget))
        state.frame.margins = frameOf(widget);
    // The record learns where the window manager put the window. It is written directly,
    // not through the registry, so that nothing is applied back: a late report of an
    // earlier position is followed by the report of the latest one.
    window.rect = widget->frameGeometry();
}

void X11Backend::windowClosedByUser(QWidget *widget)
{
    dispatchCloseLater(m_windowEvents.get(), widget);
}

void X11Backend::moveWindowWithMouse(WindowRecord &window)
{
    // The system's move loop: the window follows the cursor until the button that began
    // the drag, whichever it was, is released; with none down it does not start. Offsets
    // are taken from the start, so a late report from the window manager cannot make the
    // window lag behind.
    const int button = heldPointerButton(*this);
    if (button == 0)
        return;
    HWND hwnd = &window;
    const QPoint start = cursorPos();
    const QRect startRect = window.rect;
    while (!m_exited && windows::isWindow(hwnd) && isKeyDown(button)) {
        windows::setRect(hwnd, startRect.translated(cursorPos() - start));
        QCoreApplication::processEvents();
        QThread::msleep(MoveLoopStepMs);
    }
    if (windows::isWindow(hwnd))
        windows::setRect(hwnd, startRect.translated(cursorPos() - start));
}

void X11Backend::focusWindow(WindowRecord &window)
{
    QWidget *widget = window.widget;
    if (!widget || m_exited)
        return;
    if (window.parent) {
        widget->setFocus(Qt::OtherFocusReason);
        // A control of the window that holds the keyboard (the canvas's drawing surface
        // when the palette closes): its window gets the X focus back too, or the focus
        // stays wherever the window manager put it.
        WindowRecord *top = &window;
        while (top->parent)
            top = top->parent;
        if (top == m_keyboardHolder && top->widget && isShown(*top)) {
            top->widget->activateWindow();
            giveFocus(top, int(std::size(FocusRetryDelaysMs)), ++m_focusRequests);
        }
        return;
    }
    if (!isShown(window))
        return;
    widget->activateWindow();
    widget->raise();
    // Activation raises the window; the windows the registry keeps above it go back on
    // top of it.
    for (WindowRecord *above : x11::windowsAbove<WindowRecord *>(m_appliedStacking, &window))
        above->widget->raise();
    giveFocus(&window, int(std::size(FocusRetryDelaysMs)), ++m_focusRequests);
}

void X11Backend::holdKeyboard(WindowRecord *window)
{
    if (window == m_keyboardHolder && (m_keyboardGrabbed || !window))
        return;
    releaseKeyboard();
    m_keyboardHolder = window;
    if (window && !m_exited && !grabKeyboard(*window))
        qWarning("%s: the keyboard could not be held (another program holds it)", __func__);
}

// An active grab with owner events: keys for the program's own windows (the palette, a
// message box) are reported as usual, every other key to the holder. The window must be
// viewable; a window just shown is, once the server has seen the map request.
bool X11Backend::grabKeyboard(WindowRecord &window)
{
    Display *display = x11::toolkitDisplay();
    if (!display || !window.widget)
        return false;
    const Window native = nativeWindowOf(window.widget);
    for (int attempt = 0; attempt < KeyboardGrabAttempts; ++attempt) {
        XSync(display, False);
        if (XGrabKeyboard(display, native, True, GrabModeAsync, GrabModeAsync, CurrentTime)
            == GrabSuccess) {
            XSync(display, False);
            m_keyboardGrabbed = true;
            return true;
        }
        QThread::msleep(KeyboardGrabRetryMs);
    }
    return false;
}

void X11Backend::releaseKeyboard()
{
    if (m_keyboardGrabbed) {
        if (Display *display = x11::toolkitDisplay()) {
            XUngrabKeyboard(display, CurrentTime);
            XFlush(display);
        }
    }
    m_keyboardGrabbed = false;
    m_keyboardHolder = nullptr;
}

// The full-screen canvas must get the keyboard even where the window manager does not
// hand it over (no window manager, or one that refuses focus to undecorated windows).
void X11Backend::giveFocus(WindowRecord *window, int attemptsLeft, uint64_t request)
{
    if (attemptsLeft <= 0)
        return;
    const int delay = FocusRetryDelaysMs[std::size(FocusRetryDelaysMs) - size_t(attemptsLeft)];
    QPointer<QWidget> guard(window->widget);
    QTimer::singleShot(delay, m_windowEvents.get(), [this, window, guard, attemptsLeft, request] {
        // A retry that comes late (a loaded machine) must not take the focus back from the
        // window a later request gave it to: the palette opened right after it closed.
        if (request != m_focusRequests)
            return;
        auto it = m_windowOfWidget.find(guard.data());
        if (!guard || m_exited || it == m_windowOfWidget.end() || it->second != window
            || !isShown(*window) || (guard->windowFlags() & Qt::WindowDoesNotAcceptFocus))
            return;
        Display *display = x11::toolkitDisplay();
        const Window native = nativeWindowOf(guard);
        if (!display || !native)
            return;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, native, &attributes) || attributes.map_state != IsViewable) {
            giveFocus(window, attemptsLeft - 1, request);
            return;
        }
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        if (focus != native) {
            XSetInputFocus(display, native, RevertToParent, CurrentTime);
            XFlush(display);
        }
        giveFocus(window, attemptsLeft - 1, request);
    });
}

}  // namespace platform
