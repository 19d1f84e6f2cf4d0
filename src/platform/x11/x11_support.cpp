#include "platform/x11/x11_support.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

#include <algorithm>

namespace platform::x11 {

Display *toolkitDisplay()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// ---- The chain of traps ----------------------------------------------------------------

void ErrorTrapChain::push(Link &link)
{
    link.firstError = 0;
    link.inChain = true;
    m_links.push_back(&link);
}

void ErrorTrapChain::pop(Link &link)
{
    const auto found = std::find(m_links.begin(), m_links.end(), &link);
    for (auto it = found; it != m_links.end(); ++it)
        (*it)->inChain = false;
    m_links.erase(found, m_links.end());
}

void ErrorTrapChain::record(const void *display, int errorCode)
{
    if (m_links.empty())
        return;
    auto owner = std::find_if(m_links.rbegin(), m_links.rend(),
                              [display](const Link *link) { return link->display == display; });
    Link &link = owner != m_links.rend() ? **owner : *m_links.back();
    if (link.firstError == 0)
        link.firstError = errorCode;
}

// ---- The trap --------------------------------------------------------------------------

namespace {

// Everything runs on the user-interface thread: one chain is enough.
ErrorTrapChain g_traps;

using ErrorHandler = int (*)(Display *, XErrorEvent *);

int recordError(Display *display, XErrorEvent *event)
{
    g_traps.record(display, event->error_code);
    return 0;
}

}  // namespace

ErrorTrap::ErrorTrap(Display *display) : m_display(display)
{
    // Errors of earlier requests still belong to whoever was there before.
    XSync(m_display, False);
    m_link.display = m_display;
    g_traps.push(m_link);
    m_previousHandler = reinterpret_cast<void (*)()>(XSetErrorHandler(recordError));
}

ErrorTrap::~ErrorTrap()
{
    finish();
}

int ErrorTrap::finish()
{
    if (m_finished)
        return m_link.firstError;
    m_finished = true;
    XSync(m_display, False);
    // Released already when an outer trap ended first; that one put back its own handler.
    if (m_link.inChain) {
        g_traps.pop(m_link);
        XSetErrorHandler(reinterpret_cast<ErrorHandler>(m_previousHandler));
    }
    return m_link.firstError;
}

}  // namespace platform::x11
