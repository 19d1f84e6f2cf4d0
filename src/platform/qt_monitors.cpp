/*
 * Lists Qt's screens as monitors and reports later changes to them through one watcher object.
 * That object is the context of every connection and of every deferred call, so deleting it stops
 * them all.
 */
#include "platform/qt_monitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace platform {

Monitors toolkitMonitors()
{
    Monitors result;
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (const QScreen *screen : QGuiApplication::screens())
        result.push_back({screen->geometry(), screen == primary});
    return result;
}

QObject *watchToolkitScreens(std::function<void()> changed)
{
    auto *watchObject = new QObject(qApp);
    auto notify = [watchObject, changed] {
        // The zero timer defers the call to the event loop, and a call still waiting is dropped if
        // the watcher is deleted. Calls are not merged: two signals run the callback twice.
        QTimer::singleShot(0, watchObject, changed);
    };
    auto watch = [watchObject, notify](QScreen *screen) {
        QObject::connect(screen, &QScreen::geometryChanged, watchObject, notify);
    };
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(qApp, &QGuiApplication::screenAdded, watchObject,
                     [watch, notify](QScreen *screen) {
                         // A screen plugged in later needs its own geometry connection, as the
                         // loop above covered only those present at the start.
                         watch(screen);
                         notify();
                     });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, watchObject, notify);
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, watchObject, notify);
    return watchObject;
}

}  // namespace platform
