// WaylandBackend: its construction and end, the screen, the input, the clock and the
// process. The shell and the windows live in wayland_shell.cpp and wayland_windows.cpp.

#include "platform/wayland/wayland_backend.h"

#include "platform/form_style.h"
#include "platform/key_sides.h"
#include "platform/qt_input.h"
#include "platform/qt_monitors.h"
#include "platform/wayland/wayland_global_shortcuts.h"
#include "platform/wayland/wayland_output_copy.h"
#include "platform/wayland/wayland_portal_screenshot.h"
#include "platform/win32.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <wayland-client.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// A compositor that does not answer within this costs a black capture, not a hang.
constexpr int OutputCopyTimeoutMs = 1500;
// The portal may ask the user the first time, so it gets longer.
constexpr int PortalTimeoutMs = 10000;

// The one-sided code of a modifier key by its place (the keycodes of the evdev keyboard
// that Wayland compositors send); other keys keep the code they have.
int sidedKey(int vk, quint32 nativeScanCode)
{
    switch (nativeScanCode) {
    case 50: return VK_LSHIFT;
    case 62: return VK_RSHIFT;
    case 37: return VK_LCONTROL;
    case 105: return VK_RCONTROL;
    case 64: return VK_LMENU;
    case 108: return VK_RMENU;
    default: break;
    }
    return leftSideOf(vk);
}

int buttonKey(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return VK_LBUTTON;
    case Qt::RightButton: return VK_RBUTTON;
    case Qt::MiddleButton: return VK_MBUTTON;
    default: return 0;
    }
}

}  // namespace

// The key state from the toolkit's events, read before any widget handles them: a
// handler that asks whether the left button is down while it handles the press gets yes.
class WaylandBackend::InputEvents : public QObject {
public:
    explicit InputEvents(WaylandBackend &backend) : m_backend(backend) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // Each key event reaches its window first and then the window's focused
            // widget: the window's delivery is the one that counts. (The events' own
            // time stamps cannot tell the two apart from the next key: a virtual
            // keyboard may stamp every key alike.)
            if (!watched->isWindowType() || !event->spontaneous())
                break;
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->isAutoRepeat())
                break;
            if (const int vk = virtualKeyOf(key))
                m_backend.noteKey(sidedKey(vk, key->nativeScanCode()),
                                  event->type() == QEvent::KeyPress);
            break;
        }
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            if (!watched->isWindowType() || !event->spontaneous())
                break;
            auto *mouse = static_cast<QMouseEvent *>(event);
            m_backend.notePointer(mouse->globalPosition().toPoint());
            if (event->type() == QEvent::MouseMove)
                break;
            if (const int vk = buttonKey(mouse->button()))
                m_backend.noteKey(vk, event->type() != QEvent::MouseButtonRelease);
            break;
        }
        case QEvent::Enter:
            if (watched->isWindowType() && event->spontaneous())
                pointerEntered(static_cast<QWindow *>(watched), static_cast<QEnterEvent *>(event));
            break;
        case QEvent::ApplicationStateChange:
            if (QGuiApplication::applicationState() != Qt::ApplicationActive)
                m_backend.noteKeyboardLeft();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Where the pointer is becomes known only as it enters one of the program's windows,
    // the full-screen canvas above all, which read it before the compositor showed them
    // and so took where the pointer was seen last. The window is told at once by two
    // moves to the place of entry (the system's windows get one as they appear under
    // the pointer), so that the pointer's last movement is nothing; a stroke begun
    // without moving then starts under the pointer, not at that older place.
    void pointerEntered(QWindow *window, const QEnterEvent *enter)
    {
        const QPoint global = enter->globalPosition().toPoint();
        const bool known = m_backend.knowsPointerAt(global);
        m_backend.notePointer(global);
        if (known)
            return;
        for (int i = 0; i < 2; ++i)
            QCoreApplication::postEvent(
                window, new QMouseEvent(QEvent::MouseMove, enter->position(), enter->scenePosition(),
                                        enter->globalPosition(), Qt::NoButton,
                                        QGuiApplication::mouseButtons(),
                                        QGuiApplication::keyboardModifiers()));
    }

    WaylandBackend &m_backend;
};

// ---- Construction ----------------------------------------------------------------------

bool WaylandBackend::canConnect()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return false;
    wl_display_disconnect(display);
    return true;
}

WaylandBackend::WaylandBackend()
    : QtBackend(
          // While the portal's answer is awaited, the program is inside a grab: no tick
          // may run into the middle of it.
          [this] {
              if (m_exited || m_waitingForPortal)
                  return false;
              m_shortcutPresses.tickStarting();
              return true;
          },
          [this] { m_shortcutPresses.tickEnded(); }, {}),
      m_outputCopy(std::make_unique<wayland::OutputCopy>())
{
    if (const QFont font = QApplication::font(); font.pointSizeF() > 0)
        QApplication::setFont(withPixelSize(font, font.pointSizeF()));
    // The compositor's copy where it is offered, as it is the fast one; else the portal's.
    // INKVEIL_WAYLAND_COPY=screencopy or portal chooses one (to compare them, or to get
    // round a desktop whose first choice fails).
    const QString chosen = qEnvironmentVariable("INKVEIL_WAYLAND_COPY");
    if (m_outputCopy->isAvailable() && chosen != QLatin1String("portal"))
        m_copyMethod = CopyMethod::Screencopy;
    else if (chosen != QLatin1String("screencopy") && wayland::portalScreenshotAvailable())
        m_copyMethod = CopyMethod::Portal;
    if (m_copyMethod == CopyMethod::None)
        std::fputs("inkveil: this desktop offers neither the compositor's screencopy nor the "
                   "portal's screenshot; a capture shows a black screen\n",
                   stderr);
    m_inputEvents = new InputEvents(*this);
    qApp->installEventFilter(m_inputEvents);
    m_windowEvents = createWindowEvents();
    watchTerminationSignals();
}

WaylandBackend::~WaylandBackend()
{
    delete m_monitorsWatch;
    m_timers.deleteAll();
    m_shell.deleteTrayIcons();
    unwatchTerminationSignals();
    delete m_inputEvents;
    m_shell.setBusyCursor(false);
    m_folderLock.release();
    m_displayLock.release();
}

void WaylandBackend::releaseEverything()
{
    m_timers.stopAll();
    m_shell.hideTrayIcons();
}

// ---- ScreenService ---------------------------------------------------------------------

QSize WaylandBackend::screenSize() const
{
    QRect bounds;
    for (const QScreen *screen : QGuiApplication::screens())
        bounds |= screen->geometry();
    if (bounds.isEmpty())
        return QSize(1, 1);
    return QSize(std::max(bounds.right() + 1, 1), std::max(bounds.bottom() + 1, 1));
}

void WaylandBackend::grabDesktop(QImage &into, QRect area, QPoint intoOrigin)
{
    // The windows hidden before the grab (the toolbar leaving the screen) are hidden only
    // once the compositor has seen it: the copy comes over a connection of its own, and
    // the toolkit's requests wait in its buffer while the capture sleeps.
    QGuiApplication::sync();
    QPainter painter(&into);
    // Desktop coordinates from here on: `into` starts at `intoOrigin`.
    painter.translate(-intoOrigin);
    // Never the pixels of an earlier grab: what could not be read is black.
    painter.fillRect(area, Qt::black);
    if (m_copyMethod == CopyMethod::Portal) {
        QString why;
        if (const std::optional<QImage> desktop =
                wayland::takePortalScreenshot(PortalTimeoutMs, m_waitingForPortal, why)) {
            painter.setClipRect(area);
            // The portal's picture is the whole desktop from its origin.
            painter.drawImage(QPoint(0, 0), *desktop);
        } else {
            qWarning("%s: the portal gave no screenshot (%s); black instead", __func__,
                     qPrintable(why));
        }
        return;
    }
    if (m_copyMethod != CopyMethod::Screencopy)
        return;
    const std::vector<wayland::OutputCopy::Output> outputs = m_outputCopy->outputs();
    for (const Monitor &monitor : monitors()) {
        if (!monitor.geometry.intersects(area))
            continue;
        const std::optional<std::size_t> output = wayland::outputForMonitor(outputs, monitor.geometry);
        const std::optional<QImage> copy =
            output ? m_outputCopy->copy(*output, OutputCopyTimeoutMs) : std::nullopt;
        if (!copy) {
            qWarning("%s: the output could not be copied; black instead", __func__);
            continue;
        }
        painter.setClipRect(area & monitor.geometry);
        // The output's device pixels, one to one; a scaled output fills its monitor.
        painter.drawImage(QRect(monitor.geometry.topLeft(), copy->size()), *copy);
    }
}

Monitors WaylandBackend::monitors() const
{
    const Monitors monitors = toolkitMonitors();
    return monitors.empty() ? Backend::monitors() : monitors;
}

void WaylandBackend::setMonitorsListener(std::function<void()> changed)
{
    m_monitorsListener = std::move(changed);
    if (m_monitorsWatch == nullptr)
        m_monitorsWatch = watchToolkitScreens([this] {
            if (m_monitorsListener)
                m_monitorsListener();
        });
}

// ---- InputService ----------------------------------------------------------------------

void WaylandBackend::noteKey(int vk, bool down)
{
    if (down)
        m_keys.press(vk);
    else
        m_keys.release(vk);
    notifyInput();
}

void WaylandBackend::noteKeyboardLeft()
{
    m_keys.releaseAll();
    notifyInput();
}

void WaylandBackend::notifyInput()
{
    if (m_inputListener)
        m_inputListener();
}

bool WaylandBackend::isKeyDown(int vk)
{
    return m_keys.isDown(vk);
}

std::optional<quint64> WaylandBackend::takePress(int vk)
{
    return m_keys.takePress(vk);
}

std::optional<quint64> WaylandBackend::lastPress(int vk)
{
    return m_keys.lastPress(vk);
}

quint64 WaylandBackend::pressCount()
{
    return m_keys.pressCount();
}

bool WaylandBackend::knowsPointerAt(QPoint position) const
{
    return m_pointer == position;
}

void WaylandBackend::notePointer(QPoint position)
{
    if (m_pointer == position)
        return;
    m_pointer = position;
    m_keys.touch();
    notifyInput();
}

QPoint WaylandBackend::cursorPos()
{
    // Where the pointer was last seen over one of the program's surfaces: the toolkit's
    // own answer lags behind its events.
    return m_pointer.value_or(QCursor::pos());
}

void WaylandBackend::setCursorPos(QPoint)
{
}

void WaylandBackend::confineCursor(std::optional<QRect>)
{
}

void WaylandBackend::sendKey(int, bool, bool)
{
    // The program sends only the left Alt at a capture's start (for a foreground it has
    // here anyway) and Print Screen (whose copy the platform layer makes itself): no
    // client may type into another on Wayland, and neither needs to.
}

std::optional<quint64> WaylandBackend::inputGeneration()
{
    return m_keys.generation();
}

bool WaylandBackend::isAnyKeyDown()
{
    return m_keys.isAnyDown();
}

void WaylandBackend::setInputListener(std::function<void()> changed)
{
    m_inputListener = std::move(changed);
}

void WaylandBackend::bindGlobalShortcuts(const std::vector<GlobalShortcut> &shortcuts)
{
    m_shortcutPresses.bind(shortcuts);
    if (!m_globalShortcuts)
        m_globalShortcuts = std::make_unique<wayland::GlobalShortcuts>(
            [this](const QString &id, bool down) {
                if (m_exited)
                    return;
                if (down)
                    m_shortcutPresses.activate(id);
                else
                    m_shortcutPresses.deactivate(id);
            });
    m_globalShortcuts->bind(shortcuts);
}

// ---- Termination signals ---------------------------------------------------------------

void WaylandBackend::watchTerminationSignals()
{
    watchSignals();
}

void WaylandBackend::unwatchTerminationSignals()
{
    m_signals.unwatch();
}

// ---- The single-instance lock ----------------------------------------------------------

bool WaylandBackend::acquireInstanceLock(const QString &executablePath)
{
    const auto takeDisplay = [this] {
        // The display's lock is a file named for its socket, in the user's own folder.
        QString display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
        if (!display.startsWith(u'/'))
            display = qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/' + display;
        return m_displayLock.acquire(QStringLiteral("/wayland-display") + display,
                                     x11::FolderLock::lockFolder());
    };
    return x11::takeInstanceLocks(executablePath, m_folderLock, m_displayLock.isHeld(), takeDisplay,
                                  [this] { m_displayLock.release(); });
}

}  // namespace platform
