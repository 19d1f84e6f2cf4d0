// The desktop's monitors, from the toolkit's screens: on X11 each is a monitor the X
// server reports (one per output, or those an `xrandr --setmonitor` made), in device
// pixels because the program turns the toolkit's scaling off.

#include "platform/x11/x11_backend.h"

#include "platform/x11/x11_desktop_grabber.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace platform {

Monitors X11Backend::monitors() const
{
    Monitors result;
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (const QScreen *screen : QGuiApplication::screens())
        result.push_back({screen->geometry(), screen == primary});
    return result.empty() ? Backend::monitors() : result;
}

// The root window may have grown or shrunk with the monitors. The grab's connection
// learnt the old size when it opened, and its shared segment is cut to it, so a grab
// after the change opens a new one; that connection tells the new size.
void X11Backend::desktopResized()
{
    auto grabber = std::make_unique<x11::DesktopGrabber>();
    if (!grabber->isOpen())
        return;
    m_screen = grabber->screenSize();
    m_grabber = std::move(grabber);
}

void X11Backend::setMonitorsListener(std::function<void()> changed)
{
    m_monitorsListener = std::move(changed);
    if (m_monitorsWatch != nullptr)
        return;
    m_monitorsWatch = new QObject(qApp);
    // Told once the toolkit's list is settled: a screen being removed is still in the
    // list while its signal runs.
    auto notify = [this] {
        QTimer::singleShot(0, m_monitorsWatch, [this] {
            desktopResized();
            if (m_monitorsListener)
                m_monitorsListener();
        });
    };
    auto watch = [this, notify](QScreen *screen) {
        QObject::connect(screen, &QScreen::geometryChanged, m_monitorsWatch, notify);
    };
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(qApp, &QGuiApplication::screenAdded, m_monitorsWatch,
                     [watch, notify](QScreen *screen) {
                         watch(screen);
                         notify();
                     });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, m_monitorsWatch, notify);
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, m_monitorsWatch, notify);
}

}  // namespace platform
