#include "platform/x11/x11_support.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

namespace platform::x11 {

Display *toolkitDisplay()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

namespace {

// Everything runs on the user-interface thread, and traps do not nest across displays
// in a way that matters: one slot is enough.
int g_firstError = 0;
int (*g_previousHandler)(Display *, XErrorEvent *) = nullptr;

int recordError(Display *, XErrorEvent *event)
{
    if (g_firstError == 0)
        g_firstError = event->error_code;
    return 0;
}

}  // namespace

ErrorTrap::ErrorTrap(Display *display) : m_display(display)
{
    XSync(m_display, False);
    g_firstError = 0;
    g_previousHandler = XSetErrorHandler(recordError);
}

ErrorTrap::~ErrorTrap()
{
    finish();
}

int ErrorTrap::finish()
{
    if (m_finished)
        return g_firstError;
    m_finished = true;
    XSync(m_display, False);
    XSetErrorHandler(g_previousHandler);
    return g_firstError;
}

}  // namespace platform::x11
