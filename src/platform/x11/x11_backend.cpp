// X11Backend: its construction and end, the screen and the input. The windows, the
// shell and the process side live in x11_windows.cpp, x11_shell.cpp and x11_process.cpp.

#include "platform/x11/x11_backend.h"

#include "platform/form_style.h"
#include "platform/win32.h"
#include "platform/x11/x11_confinement.h"
#include "platform/x11/x11_desktop_grabber.h"
#include "platform/x11/x11_input.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <X11/Xlib.h>

namespace platform {

namespace {

// Real input reaches a handler through Qt's connection while the raw events that say the
// same thing arrive on the input connection. A handler asks the key state at once (the
// marker asks whether the left button is down as it handles the press), so the input
// connection is read before Qt delivers any mouse or key event. The pointer events of
// the program's own windows also tell where the pointer is, so that reading the cursor
// costs no round trip to the server while the pointer is over them.
class DrainBeforeInput : public QObject {
public:
    explicit DrainBeforeInput(x11::InputConnection &input) : m_input(input) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::Leave:
            m_input.forgetPointer();
            return false;
        case QEvent::Hide:
            if (static_cast<QWidget *>(watched)->isWindow())
                m_input.forgetPointer();
            return false;
        case QEvent::WindowActivate:
            // Keys pressed or released while another program had the focus were seen
            // by the raw events; a reread costs one round trip and settles any doubt.
            m_input.requestResync();
            return false;
        case QEvent::Enter:
            if (event->spontaneous())
                m_input.notePointer(static_cast<QEnterEvent *>(event)->globalPosition().toPoint());
            return false;
        default:
            break;
        }
        if (!event->spontaneous())
            return false;
        // (Typed casts, since the X headers define KeyPress and KeyRelease as numbers.)
        if (auto *mouse = dynamic_cast<QMouseEvent *>(event)) {
            m_input.drainEvents();
            m_input.notePointer(mouse->globalPosition().toPoint());
        } else if (dynamic_cast<QKeyEvent *>(event)) {
            m_input.drainEvents();
        }
        return false;
    }

private:
    x11::InputConnection &m_input;
};

}  // namespace

// ---- Construction ----------------------------------------------------------------------

bool X11Backend::canOpenDisplay(const char *displayName)
{
    Display *display = XOpenDisplay(displayName);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

X11Backend::X11Backend()
    : QtBackend(
          // Timers run right after the event loop has polled, and drained, the input
          // connection: the tick's key queries need not read it again.
          [this] {
              if (m_exited)
                  return false;
              m_input->noteSocketWatched();
              return true;
          },
          {}, [this](int message) { waitForTrayRelease(message); }),
      m_input(std::make_unique<x11::InputConnection>()),
      m_confinement(std::make_unique<x11::PointerConfinement>()),
      m_windowEvents(createWindowEvents())
{
    // The menus and message boxes size their text as the program's own windows do: at the
    // resolution the windows are laid out for, in whole pixels.
    if (const QFont font = QApplication::font(); font.pointSizeF() > 0)
        QApplication::setFont(withPixelSize(font, font.pointSizeF()));
    if (m_input->isOpen()) {
        m_screen = m_input->screenSize();
        // Raw events are drained as they come, so that they never pile up on the server
        // while nothing polls; polling drains them too.
        m_inputNotifier = new QSocketNotifier(m_input->socketDescriptor(), QSocketNotifier::Read);
        QObject::connect(m_inputNotifier, &QSocketNotifier::activated, m_inputNotifier,
                         [this] { m_input->drainEvents(); });
        m_drainBeforeInput = new DrainBeforeInput(*m_input);
        qApp->installEventFilter(m_drainBeforeInput);
    } else {
        qWarning("%s: the X display could not be opened for input", __func__);
    }

    watchTerminationSignals();
}

X11Backend::~X11Backend()
{
    // No tick or click report can be running here: everything goes at once.
    delete m_monitorsWatch;
    m_timers.deleteAll();
    m_shell.deleteTrayIcons();
    releaseEverything();
    // The event filter leaves the widgets with its own destruction; the widgets
    // themselves may be gone already.
    unwatchTerminationSignals();
    delete m_inputNotifier;
    delete m_drainBeforeInput;  // deleting an event filter removes it
    m_shell.setBusyCursor(false);
    releaseInstanceLock();
}

// The pointer grab, the tray icons and the timers never outlive the program's wish to
// end: a grab left behind would hold the user's pointer until the process is gone.
void X11Backend::releaseEverything()
{
    m_timers.stopAll();
    m_confinement->confine(std::nullopt);
    holdKeyboard(nullptr);
    m_shell.hideTrayIcons();
}

// ---- ScreenService ---------------------------------------------------------------------

QSize X11Backend::screenSize() const
{
    return m_screen;
}

void X11Backend::grabDesktop(QImage &into, QRect area, QPoint intoOrigin)
{
    // The grab has a connection of its own, opened the first time it is needed.
    if (!m_grabber)
        m_grabber = std::make_unique<x11::DesktopGrabber>();
    if (m_grabber->grab(into, area, intoOrigin))
        return;
    // Never the pixels of an earlier grab: what could not be read is black.
    qWarning("%s: the desktop could not be read; black instead", __func__);
    QPainter painter(&into);
    painter.fillRect(area.translated(-intoOrigin), Qt::black);
}

void X11Backend::prepareGrab()
{
    if (!m_grabber)
        m_grabber = std::make_unique<x11::DesktopGrabber>();
    m_grabber->prepare();
}

void X11Backend::releaseGrabMemory()
{
    if (m_grabber)
        m_grabber->releaseSharedMemory();
}

// ---- InputService ----------------------------------------------------------------------

bool X11Backend::isKeyDown(int vk)
{
    return m_input->isKeyDown(vk);
}

std::optional<quint64> X11Backend::takePress(int vk)
{
    return m_input->takePress(vk);
}

std::optional<quint64> X11Backend::lastPress(int vk)
{
    return m_input->lastPress(vk);
}

quint64 X11Backend::pressCount()
{
    return m_input->pressCount();
}

QPoint X11Backend::cursorPos()
{
    return m_input->cursorPos();
}

std::optional<quint64> X11Backend::inputGeneration()
{
    if (const std::optional<uint64_t> generation = m_input->generation())
        return quint64(*generation);
    return std::nullopt;
}

bool X11Backend::isAnyKeyDown()
{
    return m_input->isAnyDown();
}

void X11Backend::setInputListener(std::function<void()> changed)
{
    m_input->setChangeListener(std::move(changed));
}

void X11Backend::setCursorPos(QPoint position)
{
    if (!m_input->setCursorPos(position))
        qWarning("%s: the pointer could not be moved to %d, %d", __func__, position.x(), position.y());
}

void X11Backend::confineCursor(std::optional<QRect> area)
{
    m_confinement->confine(area);
}

void X11Backend::sendKey(int vk, bool keyUp, bool extended)
{
    // keybd_event plays the system's part for Print Screen (the screen goes to the
    // clipboard); the key itself is never sent, so that no desktop screenshot tool starts.
    if (vk == VK_SNAPSHOT)
        return;
    // The left Alt tapped at the start of a capture lets the canvas take the foreground
    // on other systems. Here the canvas takes the focus itself, and a synthetic Alt would
    // reach whichever program still has the focus (many show their menu bar on a lone
    // Alt tap): it is never sent.
    if (vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU)
        return;
    if (!m_input->sendKey(vk, keyUp))
        qWarning("%s: the key %d could not be %s", __func__, vk, keyUp ? "released" : "pressed");
}

}  // namespace platform
