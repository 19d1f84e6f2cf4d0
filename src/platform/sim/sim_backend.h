#pragma once
// SimBackend: a headless, deterministic desktop for the tests.
//
// Time is virtual. Sleep advances the clock without running anything but the scripted
// physical changes that fall due (a key goes down at t = 130 ms even while the program
// sleeps); the messages those changes produce wait until the program yields
// (DoEvents, or the test advancing time), as do due timers. Timers that fell due
// several times while the program was blocked tick once.
//
// Everything the program asks of the system is recorded for the test to check.

#include "platform/backend.h"

#include <QImage>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace platform {

class SimBackend : public Backend {
public:
    explicit SimBackend(QSize screen = QSize(1024, 768));
    ~SimBackend() override;

    // ---- Script: the desktop ----
    void setDesktop(const QImage &desktop);  // scaled/cropped to the screen size
    QImage &desktop() { return m_desktop; }

    // ---- Script: physical input, applied now (messages queue until the program yields) ----
    void keyDown(int vk);
    void keyUp(int vk);
    void tapKey(int vk);  // down and up now: only the pressed-since bit remains
    void mouseMove(QPoint to);
    void mouseDown(int button);  // 1 left, 2 right, 4 middle; also the key state
    void mouseUp(int button);
    void wheel(int delta);  // one notch: negative toward the user
    // A change that happens at a virtual time from now, even while the program sleeps.
    void schedule(int delayMs, std::function<void()> change);

    // ---- Script: time ----
    // Runs the event loop for `ms` of virtual time: scripted changes, queued messages
    // and due timers in time order.
    void advance(int ms);
    // Runs what is pending now, without advancing time.
    void settle() { processEvents(); }

    // ---- Script: answers ----
    void queueMessageBoxAnswer(Answer answer);
    void queuePopupChoice(int index);  // -1 dismisses
    void setPrinterAvailable(bool available) { m_printerAvailable = available; }
    void setOtherInstanceRunning(bool running) { m_otherInstance = running; }

    // ---- Records ----
    struct TrayIcon {
        int id;
        QString tip;
        std::function<void(int)> onMouse;
    };
    std::map<int, TrayIcon> trayIcons;
    int trayAddCount = 0;
    struct MessageBoxRecord {
        QString text, title;
        Buttons buttons;
        bool questionIcon;
    };
    std::vector<MessageBoxRecord> messageBoxes;
    std::vector<QStringList> popupMenus;
    std::vector<QImage> printedPages;
    std::vector<QStringList> startedPrograms;
    std::vector<QString> openedLocations;
    std::vector<std::pair<int, bool>> sentKeys;  // (vk, keyUp)
    std::vector<bool> inputMethodDisplay;        // every request, in order
    std::optional<QRect> confinement;
    std::vector<std::optional<QRect>> confinementHistory;
    std::optional<QImage> clipboard;
    bool busyCursor = false;
    std::optional<int> exitCode;
    std::vector<QString> focusedWindows;

    // Clicks the tray icon `id` as the shell reports it (513 left press, 517 right release).
    void trayMouse(int id, int mouseMessage);

    // ---- Backend ----
    QSize screenSize() const override { return m_screen; }
    void grabDesktop(QImage &into, QRect area) override;
    bool isKeyDown(int vk) override;
    bool takePressed(int vk) override;
    QPoint cursorPos() override { return m_cursor; }
    void setCursorPos(QPoint position) override;
    void confineCursor(std::optional<QRect> area) override;
    void sendKey(int vk, bool keyUp, bool extended) override;
    qint64 monotonicMs() override { return m_now; }
    QDateTime localDateTime() override;
    void setLocalDateTime(const QDateTime &at);  // the clock's local time at virtual 0
    void sleep(int ms) override;
    void processEvents() override;
    int startTimer(int intervalMs, std::function<void()> tick) override;
    void stopTimer(int id) override;
    void exitProcess(int code) override;
    bool hasExited() const override { return exitCode.has_value(); }
    void addTrayIcon(int id, const QString &tip, const QImage &icon,
                     std::function<void(int)> onMouse) override;
    void removeTrayIcon(int id) override;
    int popupMenu(const QStringList &items, QPoint at) override;
    Answer messageBox(const QString &text, const QString &title, Buttons buttons,
                      bool questionIcon) override;
    void clearClipboard() override { clipboard.reset(); }
    void setClipboardImage(const QImage &image) override { clipboard = image; }
    std::optional<QImage> clipboardImage() override { return clipboard; }
    bool printPage(const QImage &page, bool landscape) override;
    bool startProgram(const QStringList &arguments) override;
    bool openLocation(const QString &folderOrAddress) override;
    bool acquireInstanceLock(const QString &executablePath) override { return !m_otherInstance; }
    void setInputMethodDisplay(bool shown) override { inputMethodDisplay.push_back(shown); }
    void setBusyCursor(bool busy) override { busyCursor = busy; }
    void applyWindow(WindowRecord &window) override {}
    void forgetWindow(WindowRecord &window) override {}
    void moveWindowWithMouse(WindowRecord &window) override;
    void focusWindow(WindowRecord &window) override;

private:
    struct Pending;
    void runDueChanges();
    void runDueTimers();
    void deliverQueued();
    QPoint clampToConfinement(QPoint p) const;

    QSize m_screen;
    QImage m_desktop;
    qint64 m_now = 0;
    QDateTime m_epoch;
    std::set<int> m_down;
    std::set<int> m_pressedSince;
    QPoint m_cursor;
    std::multimap<qint64, std::function<void()>> m_scheduled;
    std::deque<std::function<void()>> m_queuedMessages;
    struct TimerState {
        int interval;
        qint64 due;
        std::function<void()> tick;
        bool running = false;
    };
    std::map<int, TimerState> m_timers;
    int m_nextTimer = 1;
    std::deque<Answer> m_answers;
    std::deque<int> m_popupChoices;
    bool m_printerAvailable = true;
    bool m_otherInstance = false;
    bool m_delivering = false;
};

}  // namespace platform
