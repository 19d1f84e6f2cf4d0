/*
 * Implements the clock, timer and shell services on Qt's event loop, passing most calls on to the
 * timer, shell and signal helpers it owns. The shared state is the exit flag: exitProcess() sets
 * it once, and event processing, new timers, signal handling and queued window closes check it and
 * do nothing afterwards. Leaving the program is cooperative, as exitProcess() returns to its
 * caller and the event loop ends later.
 */
#include "platform/qt_backend.h"

#include "platform/windows.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <QThread>

#include <utility>

namespace platform {

// The shell gets a function that reads the exit flag at each call, not its value now, so it
// notices an exit that happens later.
QtBackend::QtBackend(std::function<bool()> mayTick, std::function<void()> tickEnded,
                     std::function<void(int)> beforeTrayReport)
    : m_timers(std::move(mayTick), std::move(tickEnded)),
      m_shell([this] { return m_exited; }, std::move(beforeTrayReport))
{
    m_clock.start();
}

void QtBackend::setTerminationHandler(std::function<void()> handler)
{
    m_signals.setHandler(std::move(handler));
}

bool QtBackend::watchSignals()
{
    // The signal may arrive after the program has begun to end, hence the check. The function
    // passed to runHandler() is the fallback that exits with code 0.
    return m_signals.watch([this] {
        if (!m_exited)
            m_signals.runHandler([this] { exitProcess(0); });
    });
}

// ---- ClockService ----------------------------------------------------------------------

qint64 QtBackend::monotonicMs()
{
    return m_clock.elapsed();
}

QDateTime QtBackend::localDateTime()
{
    return QDateTime::currentDateTime();
}

void QtBackend::sleep(int ms)
{
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

void QtBackend::processEvents()
{
    if (!m_exited)
        QCoreApplication::processEvents();
}

int QtBackend::startTimer(int intervalMs, std::function<void()> tick, int firstDueMs)
{
    if (m_exited)
        return 0;
    return m_timers.start(intervalMs, std::move(tick), firstDueMs);
}

void QtBackend::stopTimer(int id)
{
    m_timers.stop(id);
}

void QtBackend::exitProcess(int code)
{
    if (m_exited)
        return;
    // The flag is set before the release, so code that runs during the release already sees the
    // program as ended, and a nested call returns at once. The first exit code is therefore the
    // one kept.
    m_exited = true;
    m_exitCode = code;
    releaseEverything();
    QCoreApplication::exit(code);
}

// ---- ShellService ----------------------------------------------------------------------

bool QtBackend::addTrayIcon(int id, const QString &tip, const QImage &icon,
                            std::function<void(int mouseMessage)> onMouse)
{
    return m_shell.addTrayIcon(id, tip, icon, std::move(onMouse));
}

void QtBackend::removeTrayIcon(int id)
{
    m_shell.removeTrayIcon(id);
}

void QtBackend::clearClipboard()
{
    QtShell::clearClipboard();
}

void QtBackend::setClipboardImage(const QImage &image)
{
    QtShell::setClipboardImage(image);
}

std::optional<QImage> QtBackend::clipboardImage()
{
    return QtShell::clipboardImage();
}

bool QtBackend::startProgram(const QStringList &arguments)
{
    return QtShell::startProgram(arguments);
}

bool QtBackend::openLocation(const QString &folderOrAddress)
{
    return QtShell::openLocation(folderOrAddress);
}

void QtBackend::setBusyCursor(bool busy)
{
    m_shell.setBusyCursor(busy);
}

void QtBackend::dispatchCloseLater(QObject *context, QWidget *widget)
{
    // The widget may be destroyed before the queued call runs; the guarded pointer then reads
    // null. The window record is looked up only at that time too, so a widget no longer in the map
    // gets no message.
    QPointer<QWidget> guard(widget);
    QMetaObject::invokeMethod(context, [this, guard] {
        if (!guard || m_exited)
            return;
        auto it = m_windowOfWidget.find(guard.data());
        if (it != m_windowOfWidget.end())
            windows::dispatch(it->second, WM_CLOSE, 0, 0);
    }, Qt::QueuedConnection);
}

}  // namespace platform
