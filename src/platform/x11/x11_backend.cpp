#include "platform/x11/x11_backend.h"

#include "platform/form_style.h"
#include "platform/windows.h"
#include "platform/x11/x11_confinement.h"
#include "platform/x11/x11_desktop_grabber.h"
#include "platform/x11/x11_input.h"
#include "platform/x11/x11_support.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// ---- Termination signals ---------------------------------------------------------------

// The signal handler may only write a byte; the event loop reads it and runs the
// program's own handler on the user-interface thread.
int g_signalPipe[2] = {-1, -1};
constexpr int TerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onTerminationSignal(int signal)
{
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &byte, 1);
}

// ---- Windows ---------------------------------------------------------------------------

bool isFrameless(const QWidget *widget)
{
    const Qt::WindowFlags flags = widget->windowFlags();
    const Qt::WindowType type = widget->windowType();
    return (flags & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)) || type == Qt::Popup
        || type == Qt::ToolTip || type == Qt::SplashScreen;
}

// The record holds the outer rectangle, frame included. A framed window's client area is
// placed inside it by its frame as the window manager draws it, or by a guess until the
// window has been framed once.
void placeWidget(QWidget *widget, QRect outer, QMargins frame)
{
    const QRect client = isFrameless(widget) ? outer : outer.marginsRemoved(frame);
    const QRect wanted(client.topLeft(), client.size().expandedTo(QSize(1, 1)));
    if (widget->geometry() != wanted)
        widget->setGeometry(wanted);
}

QMargins frameOf(const QWidget *widget)
{
    const QRect frame = widget->frameGeometry();
    const QRect client = widget->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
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

double opacityOf(const WindowRecord &window)
{
    return (window.exStyle & WS_EX_LAYERED) && window.layeredAlphaSet ? window.alpha / 255.0 : 1.0;
}

// ---- Tray ------------------------------------------------------------------------------

// The mouse message numbers the tray callback carries.
constexpr int LeftButtonDown = 513;
constexpr int LeftButtonDoubleClick = 515;
constexpr int RightButtonUp = 517;
constexpr int MiddleButtonDown = 519;

// How long a right press on the tray icon may be held before the release is reported
// anyway.
constexpr int TrayReleaseWaitMs = 10000;

QIcon trayIconPicture(const QImage &icon)
{
    if (!icon.isNull())
        return QIcon(QPixmap::fromImage(icon));
    // The tray draws nothing for an empty icon; a plain square keeps it clickable.
    QPixmap square(22, 22);
    square.fill(QColor(192, 192, 192));
    QPainter painter(&square);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 21, 21);
    return QIcon(square);
}

// ---- The move loop ---------------------------------------------------------------------

constexpr int MoveLoopStepMs = 10;

// ---- Focus -----------------------------------------------------------------------------

// Window managers give the focus asynchronously, after the window is mapped; it is
// checked again after these delays.
constexpr int FocusRetryDelaysMs[] = {0, 50, 150};
// Another client (the window manager in the middle of a move) may hold the keyboard for a
// moment; the grab is tried again for this long.
constexpr int KeyboardGrabAttempts = 20;
constexpr int KeyboardGrabRetryMs = 10;

// Real input reaches a handler through Qt's connection while the raw events that say the
// same thing arrive on the input connection. A handler asks the key state at once (the
// marker asks whether the left button is down as it handles the press), so the input
// connection is read before Qt delivers any mouse or key event.
class DrainBeforeInput : public QObject {
public:
    explicit DrainBeforeInput(std::function<void()> drain) : m_drain(std::move(drain)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // (Typed casts, since the X headers define KeyPress and KeyRelease as numbers.)
        if (event->spontaneous() && watched->isWidgetType() &&
            (dynamic_cast<QMouseEvent *>(event) || dynamic_cast<QKeyEvent *>(event)))
            m_drain();
        return false;
    }

private:
    std::function<void()> m_drain;
};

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
    : m_input(std::make_unique<x11::InputConnection>()),
      m_confinement(std::make_unique<x11::PointerConfinement>()),
      m_windowEvents(std::make_unique<WindowEvents>(*this))
{
    m_clock.start();
    // The menus and message boxes keep the pixel size their text has at 96 dpi, like the
    // program's own windows, whatever font resolution the desktop asks for.
    if (const QFont font = QApplication::font(); font.pointSizeF() > 0)
        QApplication::setFont(withPixelSize(font, font.pointSizeF()));
    if (m_input->isOpen()) {
        m_screen = m_input->screenSize();
        // Raw events are drained as they come, so that they never pile up on the server
        // while nothing polls; polling drains them too.
        m_inputNotifier = new QSocketNotifier(m_input->socketDescriptor(), QSocketNotifier::Read);
        QObject::connect(m_inputNotifier, &QSocketNotifier::activated, m_inputNotifier,
                         [this] { m_input->drainEvents(); });
        m_drainBeforeInput = new DrainBeforeInput([this] { m_input->drainEvents(); });
        qApp->installEventFilter(m_drainBeforeInput);
    } else {
        qWarning("%s: the X display could not be opened for input", __func__);
    }

    if (g_signalPipe[0] < 0 && pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_signalNotifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read);
        QObject::connect(m_signalNotifier, &QSocketNotifier::activated, m_signalNotifier,
                         [this] { handleSignal(); });
        struct sigaction action = {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : TerminationSignals)
            sigaction(signal, &action, nullptr);
    }
}

X11Backend::~X11Backend()
{
    // No tick or click report can be running here: everything goes at once.
    for (auto &[id, entry] : m_timers)
        delete entry.timer;
    m_timers.clear();
    for (auto &[id, tray] : m_trayIcons)
        delete tray.icon;
    m_trayIcons.clear();
    releaseEverything();
    // The event filter leaves the widgets with its own destruction; the widgets
    // themselves may be gone already.
    if (m_signalNotifier) {
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        for (int signal : TerminationSignals)
            sigaction(signal, &action, nullptr);
        delete m_signalNotifier;
        close(g_signalPipe[0]);
        close(g_signalPipe[1]);
        g_signalPipe[0] = g_signalPipe[1] = -1;
    }
    delete m_inputNotifier;
    delete m_drainBeforeInput;  // deleting an event filter removes it
    if (m_busyCursor)
        QGuiApplication::restoreOverrideCursor();
    if (m_lockDescriptor >= 0) {
        // Removed while still locked, so that no stale file stays behind (see
        // acquireInstanceLock for the instance that opened it meanwhile).
        unlink(m_lockFile.constData());
        close(m_lockDescriptor);
    }
}

void X11Backend::setTerminationHandler(std::function<void()> handler)
{
    m_terminationHandler = std::move(handler);
}

void X11Backend::handleSignal()
{
    char bytes[16];
    bool received = false;
    while (read(g_signalPipe[0], bytes, sizeof bytes) > 0)
        received = true;
    if (!received || m_exited)
        return;
    if (m_terminationHandler) {
        const std::function<void()> handler = m_terminationHandler;
        handler();
    } else {
        exitProcess(0);
    }
}

// The pointer grab, the tray icons and the timers never outlive the program's wish to
// end: a grab left behind would hold the user's pointer until the process is gone.
void X11Backend::releaseEverything()
{
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        it->second.timer->stop();
        if (it->second.running) {
            it->second.stopped = true;  // its tick is on the stack; dropped when it returns
            ++it;
        } else {
            it->second.timer->deleteLater();
            it = m_timers.erase(it);
        }
    }
    m_confinement->confine(std::nullopt);
    holdKeyboard(nullptr);
    for (auto &[id, tray] : m_trayIcons) {
        tray.icon->hide();
        tray.icon->deleteLater();
    }
    m_trayIcons.clear();
}

// ---- ScreenService ---------------------------------------------------------------------

QSize X11Backend::screenSize() const
{
    return m_screen;
}

void X11Backend::grabDesktop(QImage &into, QRect area)
{
    // The grab has a connection of its own, opened the first time it is needed.
    if (!m_grabber)
        m_grabber = std::make_unique<x11::DesktopGrabber>();
    m_grabber->grab(into, area);
}

// ---- InputService ----------------------------------------------------------------------

bool X11Backend::isKeyDown(int vk)
{
    return m_input->isKeyDown(vk);
}

bool X11Backend::takePressed(int vk)
{
    return m_input->takePressed(vk);
}

QPoint X11Backend::cursorPos()
{
    return m_input->cursorPos();
}

void X11Backend::setCursorPos(QPoint position)
{
    m_input->setCursorPos(position);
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
    m_input->sendKey(vk, keyUp);
}

// ---- ClockService ----------------------------------------------------------------------

qint64 X11Backend::monotonicMs()
{
    return m_clock.elapsed();
}

QDateTime X11Backend::localDateTime()
{
    return QDateTime::currentDateTime();
}

void X11Backend::sleep(int ms)
{
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

void X11Backend::processEvents()
{
    if (!m_exited)
        QCoreApplication::processEvents();
}

int X11Backend::startTimer(int intervalMs, std::function<void()> tick)
{
    if (m_exited)
        return 0;
    const int id = m_nextTimer++;
    auto *timer = new QTimer;
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(std::max(intervalMs, 0));
    QObject::connect(timer, &QTimer::timeout, timer, [this, id] { runTimer(id); });
    m_timers[id] = TimerEntry{timer, std::move(tick)};
    timer->start();
    return id;
}

void X11Backend::runTimer(int id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end() || it->second.running || it->second.stopped || m_exited)
        return;
    // The entry stays in the map while its tick runs (stopTimer only marks it), so the
    // tick is never destroyed under its own feet.
    it->second.running = true;
    // Timers run right after the event loop has polled, and drained, the input
    // connection: the tick's key queries need not read it again.
    m_input->noteSocketWatched();
    it->second.tick();
    it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second.running = false;
    if (it->second.stopped) {
        it->second.timer->deleteLater();
        m_timers.erase(it);
    }
}

void X11Backend::stopTimer(int id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second.timer->stop();
    if (it->second.running) {
        it->second.stopped = true;
        return;
    }
    it->second.timer->deleteLater();
    m_timers.erase(it);
}

void X11Backend::exitProcess(int code)
{
    if (m_exited)
        return;
    m_exited = true;
    m_exitCode = code;
    releaseEverything();
    QCoreApplication::exit(code);
}

// ---- ShellService ----------------------------------------------------------------------

bool X11Backend::addTrayIcon(int id, const QString &tip, const QImage &icon,
                             std::function<void(int mouseMessage)> onMouse)
{
    if (m_exited)
        return false;
    TrayIcon &tray = m_trayIcons[id];
    tray.onMouse = std::move(onMouse);
    if (!tray.icon) {
        tray.icon = new QSystemTrayIcon;
        QSystemTrayIcon *icon = tray.icon;
        // Reported once the tray's own mouse handling has returned, so that a menu or a
        // window opened by the program does not run inside it.
        auto report = [this, icon, id](int message) {
            auto it = m_trayIcons.find(id);
            if (m_exited || it == m_trayIcons.end() || it->second.icon != icon || !it->second.onMouse)
                return;
            const std::function<void(int)> onMouse = it->second.onMouse;
            onMouse(message);
        };
        QObject::connect(icon, &QSystemTrayIcon::activated, icon,
                         [this, icon, report](QSystemTrayIcon::ActivationReason reason) {
            int message = 0;
            switch (reason) {
            case QSystemTrayIcon::Trigger: message = LeftButtonDown; break;
            case QSystemTrayIcon::DoubleClick: message = LeftButtonDoubleClick; break;
            case QSystemTrayIcon::Context: message = RightButtonUp; break;
            case QSystemTrayIcon::MiddleClick: message = MiddleButtonDown; break;
            default: return;
            }
            QMetaObject::invokeMethod(icon, [this, report, message] {
                // The tray reports the right press; the program answers the release.
                if (message == RightButtonUp) {
                    QElapsedTimer waited;
                    waited.start();
                    while (!m_exited && isKeyDown(VK_RBUTTON) && waited.elapsed() < TrayReleaseWaitMs) {
                        QCoreApplication::processEvents();
                        QThread::msleep(MoveLoopStepMs);
                    }
                }
                report(message);
            }, Qt::QueuedConnection);
        });
    }
    tray.icon->setIcon(trayIconPicture(icon));
    tray.icon->setToolTip(tip);
    // Shown even without a tray: the toolkit embeds it when a tray host appears.
    tray.icon->show();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void X11Backend::removeTrayIcon(int id)
{
    auto it = m_trayIcons.find(id);
    if (it == m_trayIcons.end())
        return;
    // Later: this may run inside the icon's own click report.
    it->second.icon->hide();
    it->second.icon->deleteLater();
    m_trayIcons.erase(it);
}

int X11Backend::popupMenu(const QStringList &items, QPoint at)
{
    if (m_exited)
        return -1;
    QMenu menu;
    std::vector<QAction *> actions;
    actions.reserve(size_t(items.size()));
    for (const QString &item : items)
        actions.push_back(item == QLatin1String("-") ? menu.addSeparator() : menu.addAction(item));
    QAction *chosen = menu.exec(at);
    // The menu's own pointer grab replaced a confinement.
    m_confinement->reapply();
    const auto found = std::find(actions.begin(), actions.end(), chosen);
    return chosen && found != actions.end() ? int(found - actions.begin()) : -1;
}

ShellService::Answer X11Backend::messageBox(const QString &text, const QString &title,
                                             Buttons buttons, bool questionIcon)
{
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(questionIcon ? QMessageBox::Question : QMessageBox::NoIcon);
    box.setStandardButtons(buttons == Buttons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                     : QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const int result = box.exec();
    m_confinement->reapply();
    if (buttons == Buttons::YesNo)
        return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
    return Answer::Ok;
}

void X11Backend::clearClipboard()
{
    QGuiApplication::clipboard()->clear();
}

void X11Backend::setClipboardImage(const QImage &image)
{
    QGuiApplication::clipboard()->setImage(image);
}

std::optional<QImage> X11Backend::clipboardImage()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return std::nullopt;
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull())
        return std::nullopt;
    return image.convertToFormat(QImage::Format_RGB32);
}

bool X11Backend::printPage(const QImage &page, bool landscape)
{
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    if (printerInfo.isNull() || page.isNull())
        return false;
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The picture fills the page as far as its proportions allow, centred.
    const QRect paper = painter.viewport();
    const QSize fitted = page.size().scaled(paper.size(), Qt::KeepAspectRatio);
    const QRect target(paper.x() + (paper.width() - fitted.width()) / 2,
                       paper.y() + (paper.height() - fitted.height()) / 2, fitted.width(),
                       fitted.height());
    painter.setViewport(paper);
    painter.setWindow(paper);
    painter.drawImage(target, page);
    return painter.end();
}

bool X11Backend::startProgram(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return false;
    return QProcess::startDetached(arguments.first(), arguments.mid(1));
}

bool X11Backend::openLocation(const QString &folderOrAddress)
{
    if (folderOrAddress.isEmpty())
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {folderOrAddress});
}

bool X11Backend::acquireInstanceLock(const QString &executablePath)
{
    QString path = QFileInfo(executablePath).canonicalFilePath();
    if (path.isEmpty())
        path = QFileInfo(executablePath).absoluteFilePath();
    if (m_lockDescriptor >= 0)
        return m_lockedPath == path;
    const QByteArray key =
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    // The lock lives in a folder of the user's own: the runtime folder, else the cache.
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable()) {
        folder = qEnvironmentVariable("XDG_CACHE_HOME");
        if (folder.isEmpty() || QDir::isRelativePath(folder))
            folder = QDir::homePath() + QStringLiteral("/.cache");
        folder += QStringLiteral("/inkveil");
        QDir().mkpath(folder);
    }
    const QString name = QStringLiteral("inkveil-%1.lock").arg(QString::fromLatin1(key));
    const QByteArray file = QFile::encodeName(QDir(folder).filePath(name));
    // An instance removes its file as it leaves, still holding the lock. Whoever opened
    // the file before that and locks it afterwards holds a file that is no longer the
    // one at the path, and tries again with the path's new file.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Close-on-exec: a program started from here must not keep the lock alive after us.
        const int descriptor =
            open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor < 0)
            break;
        // The kernel drops the lock of a process that dies, however it dies; its file is
        // then taken over as it is.
        if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            close(descriptor);
            return false;
        }
        struct stat locked, named;
        if (fstat(descriptor, &locked) == 0 && stat(file.constData(), &named) == 0
            && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            m_lockDescriptor = descriptor;
            m_lockedPath = path;
            m_lockFile = file;
            return true;
        }
        close(descriptor);
    }
    qWarning("%s: cannot lock %s; running without the single-instance check", __func__,
             file.constData());
    return true;
}

void X11Backend::setBusyCursor(bool busy)
{
    if (busy == m_busyCursor)
        return;
    m_busyCursor = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

// ---- WindowService ---------------------------------------------------------------------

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
                            widget->windowOpacity(), m_typicalFrame};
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
    if (!shown && widget->isVisible())
        widget->hide();
    placeWidget(widget, window.rect, state.frame);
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
    // Everything from the first difference up is raised in order, which leaves the real
    // stack of our windows as the registry has it.
    size_t first = 0;
    while (first < order.size() && first < m_appliedStacking.size()
           && order[first] == m_appliedStacking[first])
        ++first;
    for (size_t i = first; i < order.size(); ++i)
        order[i]->widget->raise();
    // The registry's top window is raised whenever it changes, also above other programs'
    // windows that came up meanwhile.
    if (first == order.size() && !order.empty() && order.back() == &changed)
        changed.widget->raise();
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
    if (state.frameSeen || !widget || isFrameless(widget) || !widget->isVisible())
        return false;
    const QMargins frame = frameOf(widget);
    if (frame.isNull())
        return false;
    // Until now the client area was placed by a guess: it is placed again, so that the
    // outer rectangle is the one the record asks for.
    state.frame = m_typicalFrame = frame;
    state.frameSeen = true;
    placeWidget(widget, window.rect, frame);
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
    if (!isFrameless(widget))
        state.frame = frameOf(widget);
    // The record learns where the window manager put the window. It is written directly,
    // not through the registry, so that nothing is applied back: a late report of an
    // earlier position is followed by the report of the latest one.
    window.rect = widget->frameGeometry();
}

void X11Backend::windowClosedByUser(QWidget *widget)
{
    // Dispatched from the event loop, not from inside the widget's close event: the
    // program's answer may destroy the widget.
    QPointer<QWidget> guard(widget);
    QMetaObject::invokeMethod(m_windowEvents.get(), [this, guard] {
        if (!guard || m_exited)
            return;
        auto it = m_windowOfWidget.find(guard.data());
        if (it != m_windowOfWidget.end())
            windows::dispatch(it->second, WM_CLOSE, 0, 0);
    }, Qt::QueuedConnection);
}

void X11Backend::moveWindowWithMouse(WindowRecord &window)
{
    // The system's move loop: the window follows the cursor until the left button is
    // released. Offsets are taken from the start, so a late report from the window
    // manager cannot make the window lag behind.
    HWND hwnd = &window;
    const QPoint start = cursorPos();
    const QRect startRect = window.rect;
    while (!m_exited && windows::isWindow(hwnd) && isKeyDown(VK_LBUTTON)) {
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
            giveFocus(top, int(std::size(FocusRetryDelaysMs)));
        }
        return;
    }
    if (!isShown(window))
        return;
    widget->activateWindow();
    widget->raise();
    // Activation raises the window; the windows the registry keeps above it go back on
    // top of it.
    const auto &order = m_appliedStacking;
    const auto self = std::find(order.begin(), order.end(), &window);
    if (self != order.end())
        for (auto above = self + 1; above != order.end(); ++above)
            (*above)->widget->raise();
    giveFocus(&window, int(std::size(FocusRetryDelaysMs)));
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
    const Window native = Window(window.widget->winId());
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
void X11Backend::giveFocus(WindowRecord *window, int attemptsLeft)
{
    if (attemptsLeft <= 0)
        return;
    const int delay = FocusRetryDelaysMs[std::size(FocusRetryDelaysMs) - size_t(attemptsLeft)];
    QPointer<QWidget> guard(window->widget);
    QTimer::singleShot(delay, m_windowEvents.get(), [this, window, guard, attemptsLeft] {
        auto it = m_windowOfWidget.find(guard.data());
        if (!guard || m_exited || it == m_windowOfWidget.end() || it->second != window
            || !isShown(*window) || (guard->windowFlags() & Qt::WindowDoesNotAcceptFocus))
            return;
        Display *display = x11::toolkitDisplay();
        const Window native = Window(guard->winId());
        if (!display || !native)
            return;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, native, &attributes) || attributes.map_state != IsViewable) {
            giveFocus(window, attemptsLeft - 1);
            return;
        }
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        if (focus != native) {
            XSetInputFocus(display, native, RevertToParent, CurrentTime);
            XFlush(display);
        }
        giveFocus(window, attemptsLeft - 1);
    });
}

}  // namespace platform
