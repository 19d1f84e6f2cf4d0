#pragma once
// What the backends of real desktops share over the toolkit: the clock and the timers on
// its event loop, the end of the program and the termination signals, the tray icons,
// the clipboard, other programs and the busy cursor. Each backend adds its desktop's
// screen, input, windows and locks.

#include "platform/backend.h"
#include "platform/qt_shell.h"
#include "platform/qt_timers.h"
#include "platform/termination_signals.h"

#include <QElapsedTimer>

#include <functional>
#include <unordered_map>

class QObject;
class QWidget;

namespace platform {

class QtBackend : public Backend {
public:
    ~QtBackend() override = default;
    QtBackend(const QtBackend &) = delete;
    QtBackend &operator=(const QtBackend &) = delete;

    // What SIGTERM, SIGINT and SIGHUP do; without a handler they end the process.
    void setTerminationHandler(std::function<void()> handler);

    // ---- ClockService ----
    qint64 monotonicMs() override;
    QDateTime localDateTime() override;
    void sleep(int ms) override;
    void processEvents() override;
    int startTimer(int intervalMs, std::function<void()> tick, int firstDueMs = -1) override;
    void stopTimer(int id) override;
    void exitProcess(int code) override;
    bool hasExited() const override { return m_exited; }
    // The code given to exitProcess.
    int exitCode() const { return m_exitCode; }

    // ---- ShellService ----
    bool addTrayIcon(int id, const QString &tip, const QImage &icon,
                     std::function<void(int mouseMessage)> onMouse) override;
    void removeTrayIcon(int id) override;
    void clearClipboard() override;
    void setClipboardImage(const QImage &image) override;
    std::optional<QImage> clipboardImage() override;
    bool startProgram(const QStringList &arguments) override;
    bool openLocation(const QString &folderOrAddress) override;
    void setBusyCursor(bool busy) override;

protected:
    // `mayTick` and `tickEnded` as QtTimers takes them, `beforeTrayReport` as QtShell
    // does; each may use the backend, as none runs before the constructor has returned.
    QtBackend(std::function<bool()> mayTick, std::function<void()> tickEnded,
              std::function<void(int mouseMessage)> beforeTrayReport);

    // What the end of the program lets go at once, before the event loop ends: a grab
    // left behind would hold the user's pointer until the process is gone.
    virtual void releaseEverything() = 0;
    // The termination signals lead to the handler, or to exitProcess(0). False when
    // another backend watches them.
    bool watchSignals();
    // The user closed `widget`'s frame: the program hears WM_CLOSE from the event loop
    // (through `context`, the backend's window events), not from inside the widget's
    // close event, as its answer may destroy the widget.
    void dispatchCloseLater(QObject *context, QWidget *widget);

    bool m_exited = false;
    int m_exitCode = 0;
    QElapsedTimer m_clock;
    QtTimers m_timers;
    QtShell m_shell;
    TerminationSignals m_signals;
    // The record of each of the program's top-level widgets the backend has realised.
    std::unordered_map<QWidget *, WindowRecord *> m_windowOfWidget;
};

}  // namespace platform
