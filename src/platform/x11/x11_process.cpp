// The process side of X11Backend: the termination signals, the loss of the display and
// the single-instance lock.

#include "platform/x11/x11_backend.h"

#include "platform/x11/x11_input.h"
#include "platform/x11/x11_instance_lock.h"

#include <QFileInfo>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <unistd.h>

namespace platform {

namespace {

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

// ---- Termination signals ---------------------------------------------------------------

void X11Backend::watchTerminationSignals()
{
    if (!watchSignals())
        return;

    // The settings are saved as the exit command saves them, then the lock goes and the
    // process ends at once: the toolkit cannot be taken down without its display.
    g_leaveAfterDisplayLoss = [this] {
        static bool leaving = false;
        const bool exitedBefore = m_exited;
        if (!std::exchange(leaving, true) && !exitedBefore) {
            std::fputs("inkveil: the connection to the X display broke; Inkveil saves its "
                       "settings and ends\n",
                       stderr);
            m_signals.runHandler({});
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
    m_signals.unwatch();
}

// ---- The single-instance lock ----------------------------------------------------------

bool X11Backend::acquireInstanceLock(const QString &executablePath)
{
    return x11::takeInstanceLocks(
        executablePath, m_folderLock, m_displayLock.isHeld(), [this] { return m_displayLock.acquire(); },
        [this] { m_displayLock.release(); });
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
