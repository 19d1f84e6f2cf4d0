// The process side of X11Backend: the clock and the timers, the end of the program, the
// termination signals, the loss of the display and the single-instance lock.

#include "platform/x11/x11_backend.h"

#include "platform/x11/x11_input.h"
#include "platform/x11/x11_instance_lock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <X11/Xlib.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// The signal handler may only write a byte; the event loop reads it and runs the
// program's own handler on the user-interface thread.
int g_signalPipe[2] = {-1, -1};
constexpr int TerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onTerminationSignal(int signal)
{
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &byte, 1);
}

// When the display goes away, Xlib calls its I/O error handler and ends the process
// after it; Qt's own connection says so in a warning and then calls exit(1). Both lead
// here first, on the user-interface thread, while everything is still in place; the
// handler leaves as the exit command does and never returns. Empty while no backend
// watches.
std::function<void()> g_leaveAfterDisplayLoss;
// What is left to do should the process end some other way while a backend runs.
std::function<void()> g_releaseAtExit;
XIOErrorHandler g_previousIOErrorHandler = nullptr;
QtMessageHandler g_previousMessageHandler = nullptr;

int onDisplayIOError(Display *)
{
    if (g_leaveAfterDisplayLoss)
        g_leaveAfterDisplayLoss();
    return 0;
}

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_previousMessageHandler)
        g_previousMessageHandler(type, context, message);
    // Qt's xcb connection has no other report of its loss before it ends the process.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"))
        && g_leaveAfterDisplayLoss)
        g_leaveAfterDisplayLoss();
}

// The destructors of static objects run after this, and Qt's are gone or going: only
// the lock file is removed (the display's selection goes with the process's connection).
void onProcessExit()
{
    if (g_releaseAtExit)
        g_releaseAtExit();
}

}  // namespace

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

int X11Backend::startTimer(int intervalMs, std::function<void()> tick, int firstDueMs)
{
    if (m_exited)
        return 0;
    const int id = m_nextTimer++;
    auto *timer = new QTimer;
    timer->setTimerType(Qt::PreciseTimer);
    const int interval = std::max(intervalMs, 0);
    timer->setInterval(firstDueMs >= 0 ? firstDueMs : interval);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id] { runTimer(id); });
    m_timers[id] = TimerEntry{timer, std::move(tick), interval};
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
    // A first tick due early: from now on the timer keeps its own interval.
    if (it->second.timer->interval() != it->second.interval)
        it->second.timer->setInterval(it->second.interval);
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

// ---- Termination signals ---------------------------------------------------------------

void X11Backend::watchTerminationSignals()
{
    if (g_signalPipe[0] >= 0 || pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_signalNotifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(m_signalNotifier, &QSocketNotifier::activated, m_signalNotifier,
                     [this] { handleSignal(); });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : TerminationSignals)
        sigaction(signal, &action, nullptr);

    // The settings are saved as the exit command saves them, then the lock goes and the
    // process ends at once: the toolkit cannot be taken down without its display.
    g_leaveAfterDisplayLoss = [this] {
        static bool leaving = false;
        const bool exitedBefore = m_exited;
        if (!std::exchange(leaving, true) && !exitedBefore) {
            std::fputs("inkveil: the connection to the X display broke; Inkveil saves its "
                       "settings and ends\n",
                       stderr);
            if (m_terminationHandler) {
                const std::function<void()> handler = m_terminationHandler;
                handler();
            }
        }
        // The display is gone and with it the selection; no X request may be made now.
        releaseLockFile();
        std::fflush(nullptr);
        _exit(exitedBefore ? m_exitCode : 1);
    };
    g_previousIOErrorHandler = XSetIOErrorHandler(onDisplayIOError);
    g_previousMessageHandler = qInstallMessageHandler(onMessage);
    g_releaseAtExit = [this] { releaseLockFile(); };
    static const bool exitWatched = std::atexit(onProcessExit) == 0;
    (void)exitWatched;
}

void X11Backend::unwatchTerminationSignals()
{
    if (g_leaveAfterDisplayLoss) {
        g_leaveAfterDisplayLoss = nullptr;
        g_releaseAtExit = nullptr;
        XSetIOErrorHandler(g_previousIOErrorHandler);
        qInstallMessageHandler(g_previousMessageHandler);
    }
    if (!m_signalNotifier)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : TerminationSignals)
        sigaction(signal, &action, nullptr);
    delete m_signalNotifier;
    m_signalNotifier = nullptr;
    close(g_signalPipe[0]);
    close(g_signalPipe[1]);
    g_signalPipe[0] = g_signalPipe[1] = -1;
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

// ---- The single-instance lock ----------------------------------------------------------

bool X11Backend::acquireInstanceLock(const QString &executablePath)
{
    QString path = QFileInfo(executablePath).canonicalFilePath();
    if (path.isEmpty())
        path = QFileInfo(executablePath).absoluteFilePath();
    // Asked again while holding the display's selection: only the executable can differ.
    if (m_displayLock.isHeld())
        return !m_folderLock.isHeld() || m_folderLock.lockedPath() == path;
    const x11::LockAttempt display = m_displayLock.acquire();
    // The folder's lock is not touched when the display already has its Inkveil.
    const x11::LockAttempt folder = display.outcome == x11::LockOutcome::TakenByOther
                                        ? x11::LockAttempt{}
                                        : m_folderLock.acquire(path, x11::FolderLock::lockFolder());
    const x11::InstanceVerdict verdict = x11::judgeInstanceLocks(display, folder);
    for (const QString &warning : verdict.warnings)
        std::fprintf(stderr, "inkveil: %s\n", qPrintable(warning));
    if (verdict.otherInstance) {
        // A refused start holds nothing while its message is up.
        m_displayLock.release();
        m_folderLock.release();
    }
    return !verdict.otherInstance;
}

void X11Backend::releaseInstanceLock()
{
    releaseLockFile();
    m_displayLock.release();
}

void X11Backend::releaseLockFile()
{
    m_folderLock.release();
}

}  // namespace platform
