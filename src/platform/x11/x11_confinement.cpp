/*
 * Holds the pointer with an active grab whose confining window is this class's own input-only
 * window, moved over each new area. confine() stores the area and grabs or releases; reapply()
 * grabs again with the stored area. The window id is kept between grabs, and is used only while
 * the toolkit's connection is still the one that created it.
 */
#include "platform/x11/x11_confinement.h"

#include "platform/x11/x11_support.h"

#include <QThread>

#include <X11/Xlib.h>

namespace platform::x11 {

namespace {

// Another client (the window manager in the middle of a move) may hold the pointer for
// a moment; the grab is tried again for this long.
constexpr int GrabAttempts = 20;
constexpr int GrabRetryMs = 10;

}  // namespace

struct PointerConfinement::State {
    Display *display = nullptr;
    Window window = 0;
    bool grabbed = false;
};

PointerConfinement::PointerConfinement() : m_state(std::make_unique<State>()) {}

PointerConfinement::~PointerConfinement()
{
    release();
    State &s = *m_state;
    if (s.window && toolkitDisplay() == s.display) {
        XDestroyWindow(s.display, s.window);
        XFlush(s.display);
    }
}

void PointerConfinement::confine(std::optional<QRect> area)
{
    // An empty rectangle counts as none: X refuses a window of zero width or height.
    m_area = area && !area->isEmpty() ? area : std::nullopt;
    if (!m_area) {
        release();
        return;
    }
    grab();
}

void PointerConfinement::reapply()
{
    if (m_area)
        grab();
}

bool PointerConfinement::grab()
{
    State &s = *m_state;
    Display *display = toolkitDisplay();
    if (!display)
        return false;
    // A window id means nothing on another connection, so it is dropped and a new window is
    // created below.
    if (s.display != display) {
        s.display = display;
        s.window = 0;
    }
    const QRect area = *m_area;
    if (!s.window) {
        XSetWindowAttributes attributes = {};
        attributes.override_redirect = True;
        s.window = XCreateWindow(display, DefaultRootWindow(display), area.x(), area.y(),
                                 unsigned(area.width()), unsigned(area.height()), 0, 0, InputOnly,
                                 CopyFromParent, CWOverrideRedirect, &attributes);
    } else {
        XMoveResizeWindow(display, s.window, area.x(), area.y(), unsigned(area.width()),
                          unsigned(area.height()));
    }
    // Lowered before it is mapped: mapping keeps the place in the stack.
    XLowerWindow(display, s.window);
    XMapWindow(display, s.window);
    const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    // The window must be mapped by now, since X refuses a grab confined to one that is not
    // viewable. Any refusal is retried, so the calling thread can block for 20 × 10 = 200 ms.
    // After a failure m_area stays set, and reapply() can try again.
    for (int attempt = 0; attempt < GrabAttempts; ++attempt) {
        const int result = XGrabPointer(display, s.window, True, mask, GrabModeAsync, GrabModeAsync,
                                        s.window, None, CurrentTime);
        if (result == GrabSuccess) {
            s.grabbed = true;
            XFlush(display);
            return true;
        }
        QThread::msleep(GrabRetryMs);
    }
    qWarning("%s: the pointer could not be confined (another program holds it)", __func__);
    XFlush(display);
    return false;
}

void PointerConfinement::release()
{
    State &s = *m_state;
    // Unmaps the window but keeps it for the next grab(); only the destructor destroys it.
    if (!s.window || toolkitDisplay() != s.display)
        return;
    if (s.grabbed)
        XUngrabPointer(s.display, CurrentTime);
    s.grabbed = false;
    XUnmapWindow(s.display, s.window);
    XFlush(s.display);
}

}  // namespace platform::x11
