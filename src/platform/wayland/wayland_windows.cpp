// The window side of WaylandBackend. The compositor places and stacks every window: a
// client can ask for a full-screen window on an output, for a window to be a dialog of
// another (shown above it) and for a move by the user, and nothing more. So the canvas,
// whose rectangle is a whole monitor, becomes a full-screen window on that monitor's
// output, the windows shown during a capture (the palette, the settings dialog) become
// dialogs of the canvas, and the others are ordinary windows.

#include "platform/wayland/wayland_backend.h"

#include "platform/windows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// The toolkit's screen whose rectangle `rect` is, if any.
QScreen *screenCoveredBy(QRect rect)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->geometry() == rect)
            return screen;
    return nullptr;
}

bool isFrameless(const QWidget *widget)
{
    return widget->windowFlags().testFlag(Qt::FramelessWindowHint);
}

}  // namespace

class WaylandBackend::WindowEvents : public QObject {
public:
    explicit WindowEvents(WaylandBackend &backend) : m_backend(backend) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The compositor's close (a key binding, a title-bar button) is a request to
        // the program, which decides; the widget itself never closes on it.
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            m_backend.windowClosedByUser(static_cast<QWidget *>(watched));
            return true;
        }
        if (event->type() == QEvent::Move || event->type() == QEvent::Show)
            m_backend.followToolkitPlace(static_cast<QWidget *>(watched));
        return false;
    }

private:
    WaylandBackend &m_backend;
};

std::unique_ptr<QObject> WaylandBackend::createWindowEvents()
{
    return std::make_unique<WindowEvents>(*this);
}

void WaylandBackend::applyWindow(WindowRecord &window)
{
    QWidget *widget = window.widget;
    if (window.parent || !widget)
        return;
    if (m_windowOfWidget.emplace(widget, &window).second)
        widget->installEventFilter(m_windowEvents.get());
    if (widget->isEnabled() != window.enabled)
        widget->setEnabled(window.enabled);

    const QRect desktop(QPoint(0, 0), screenSize());
    const bool shown = window.visible && !window.rect.isEmpty() && window.rect.intersects(desktop);
    if (!shown) {
        if (widget->isVisible())
            widget->hide();
        return;
    }
    QScreen *fullScreenOn = isFrameless(widget) ? screenCoveredBy(window.rect) : nullptr;
    if (widget->geometry() != window.rect && !widget->isFullScreen())
        widget->setGeometry(window.rect);
    if (widget->isVisible())
        return;
    widget->winId();  // the native window, so that its screen and parent can be set
    QWindow *handle = widget->windowHandle();
    if (fullScreenOn) {
        if (handle)
            handle->setScreen(fullScreenOn);
        widget->showFullScreen();
        return;
    }
    // Shown while the canvas is up: a dialog of the canvas, which the compositor keeps
    // above it (a full-screen window hides every other window of its output).
    QWidget *canvas = m_keyboardHolder ? m_keyboardHolder->widget : nullptr;
    if (handle && canvas && canvas != widget && canvas->isVisible() && canvas->windowHandle())
        handle->setTransientParent(canvas->windowHandle());
    else if (handle)
        handle->setTransientParent(nullptr);
    widget->show();
    followToolkitPlace(widget);
}

// A client never learns where the compositor put its window, and the toolkit gives the
// window a place of its own choosing. The pointer's screen positions are measured from
// that place, so the record takes it: the program's hit-testing and its windows' input
// then agree, wherever the window is really shown.
void WaylandBackend::followToolkitPlace(QWidget *widget)
{
    auto it = m_windowOfWidget.find(widget);
    if (it == m_windowOfWidget.end() || !widget->isVisible() || widget->isFullScreen())
        return;
    WindowRecord &window = *it->second;
    const QPoint place = widget->frameGeometry().topLeft();
    if (window.rect.topLeft() != place)
        window.rect.moveTopLeft(place);  // directly: nothing is applied back
}

void WaylandBackend::forgetWindow(WindowRecord &window)
{
    for (auto it = m_windowOfWidget.begin(); it != m_windowOfWidget.end(); ++it) {
        if (it->second == &window) {
            it->first->removeEventFilter(m_windowEvents.get());
            m_windowOfWidget.erase(it);
            break;
        }
    }
    if (m_keyboardHolder == &window)
        m_keyboardHolder = nullptr;
}

void WaylandBackend::windowClosedByUser(QWidget *widget)
{
    dispatchCloseLater(m_windowEvents.get(), widget);
}

void WaylandBackend::moveWindowWithMouse(WindowRecord &window)
{
    // The compositor's own move; where the window ends up is its secret.
    if (window.widget && window.widget->windowHandle())
        window.widget->windowHandle()->startSystemMove();
    // The button's release goes to the compositor, not to the program.
    m_keys.releaseAll();
}

void WaylandBackend::focusWindow(WindowRecord &window)
{
    QWidget *widget = window.widget;
    if (!widget || m_exited)
        return;
    if (window.parent) {
        widget->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!widget->isVisible())
        return;
    widget->activateWindow();
    widget->raise();
}

}  // namespace platform
