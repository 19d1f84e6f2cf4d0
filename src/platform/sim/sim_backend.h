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
//
// Input: a scripted change updates the physical state at once (keys and buttons down,
// pressed-since bits, the cursor) and queues the message it produces; the queue is
// delivered through the window registry in order at the next processEvents or advance.
// Keys go to the window that last got focusWindow. A handler that yields (DoEvents)
// gets the messages queued behind its own, as with the system's nested dispatch.
// Moving the cursor from the program (SetCursorPos, a confinement) queues a mouse move
// too, as the system does. As in the system's input queue, a mouse move that joins a
// mouse move at the back of the queue replaces it: the window under the cursor's last
// position gets one move. Synthetic keys (sendKey) are only recorded.

#include "platform/backend.h"
#include "platform/shortcut_presses.h"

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
    // Placed at the top-left corner of the screen: cropped where it is larger, black
    // where it is smaller. The default desktop is a plain dark teal.
    void setDesktop(const QImage &desktop);
    QImage &desktop() { return m_desktop; }

    // ---- Script: the monitors ----
    // Replaces the monitor layout (at first one monitor of the screen's size) and tells
    // the program, as a desktop does when a projector is plugged in or out. The screen
    // grows to hold the monitors; it never shrinks.
    void setMonitors(Monitors monitors);

    // ---- Script: physical input, applied now (messages queue until the program yields) ----
    void keyDown(int vk);
    void keyUp(int vk);
    void tapKey(int vk);  // down and up now: only the pressed-since bit remains
    void mouseMove(QPoint to);
    void mouseDown(int button);  // 1 left, 2 right, 4 middle; also the key state
    void mouseUp(int button);
    void wheel(int delta);  // one notch: negative toward the user
    // A change that happens at a virtual time from now, even while the program sleeps.
    // Changes due at the same time happen in the order they were scheduled.
    void schedule(int delayMs, std::function<void()> change);

    // ---- Script: the desktop's global shortcuts ----
    // The desktop reports the bound shortcut `id` pressed or released, as a portal's
    // shortcuts do. No message reaches a window: the keys change state only.
    void activateShortcut(const QString &id);
    void deactivateShortcut(const QString &id);
    const std::vector<GlobalShortcut> &boundShortcuts() const { return m_shortcuts.bound(); }
    // A desktop whose key state sees only the program's own windows, as on Wayland.
    bool keysOfOwnWindowsOnly = false;
    bool seesOtherProgramsKeys() const override { return !keysOfOwnWindowsOnly; }

    // ---- Script: time ----
    // Runs the event loop for `ms` of virtual time: scripted changes, queued messages
    // and due timers in time order. The clock stops at exactly now + ms unless a handler
    // slept beyond it.
    void advance(int ms);
    // Runs what is pending now, without advancing time.
    void settle() { processEvents(); }

    // ---- Script: answers ----
    void queueMessageBoxAnswer(Answer answer);
    void queuePopupChoice(int index);  // -1 dismisses
    void setPrinterAvailable(bool available) { m_printerAvailable = available; }
    // The printable area of the default printer's page in printer pixels, portrait; a
    // landscape page has it turned. Default: A4 at 600 dpi less a 1/6 inch margin all round.
    void setPrintableArea(QSize portraitPixels, int dotsPerInch = 600)
    {
        m_printableArea = portraitPixels;
        m_printerDpi = dotsPerInch;
    }
    // The next page fails as a printer would, with this reason.
    void failNextPrint(const QString &why) { m_printFailure = why; }
    void setOtherInstanceRunning(bool running) { m_otherInstance = running; }

    // ---- Records ----
    struct TrayIcon {
        int id;
        QString tip;
        std::function<void(int)> onMouse;
        QImage icon;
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
    struct PrintedPage {
        PrinterPage page;
        std::vector<PrintedPicture> pictures;
    };
    std::vector<PrintedPage> printedPages;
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
    // Whether a notification area is there for addTrayIcon.
    bool trayAvailable = true;
    // The window that holds the keyboard (holdKeyboard), if any.
    WindowRecord *keyboardHolder = nullptr;

    // Clicks the tray icon `id` as the shell reports it (513 left press, 517 right release):
    // the report joins the message queue, which is then run. No icon, no report.
    void trayMouse(int id, int mouseMessage);

    // ---- Backend ----
    QSize screenSize() const override { return m_screen; }
    void grabDesktop(QImage &into, QRect area, QPoint intoOrigin) override;
    Monitors monitors() const override;
    void setMonitorsListener(std::function<void()> changed) override
    {
        m_monitorsListener = std::move(changed);
    }
    bool isKeyDown(int vk) override;
    // A press is numbered when the scripted change happens.
    std::optional<quint64> takePress(int vk) override;
    std::optional<quint64> lastPress(int vk) override;
    quint64 pressCount() override { return m_pressCount; }
    QPoint cursorPos() override { return m_cursor; }
    void setCursorPos(QPoint position) override;
    void confineCursor(std::optional<QRect> area) override;
    void sendKey(int vk, bool keyUp, bool extended) override;
    std::optional<quint64> inputGeneration() override { return m_inputGeneration; }
    bool isAnyKeyDown() override { return !m_down.empty(); }
    void bindGlobalShortcuts(const std::vector<GlobalShortcut> &shortcuts) override
    {
        m_shortcuts.bind(shortcuts);
    }
    void setInputListener(std::function<void()> changed) override
    {
        m_inputListener = std::move(changed);
    }
    qint64 monotonicMs() override { return m_now; }
    QDateTime localDateTime() override;
    // The clock's local time at virtual 0 (default 2024-01-15 09:30:00 local).
    void setLocalDateTime(const QDateTime &at);
    void sleep(int ms) override;
    void processEvents() override;
    // Ticks keep their phase: a 20 ms timer started at t = 5 is due at 25, 45, ...; ticks
    // missed while the program was blocked are one tick.
    int startTimer(int intervalMs, std::function<void()> tick, int firstDueMs = -1) override;
    void stopTimer(int id) override;
    // Records the code, stops every timer and drops the queued messages; nothing runs
    // after it. Unlike the real one it returns, so the caller's remaining code still runs.
    void exitProcess(int code) override;
    bool hasExited() const override { return exitCode.has_value(); }
    bool addTrayIcon(int id, const QString &tip, const QImage &icon,
                     std::function<void(int)> onMouse) override;
    void removeTrayIcon(int id) override;
    // Records the items and answers with the next queued choice (-1 when none).
    int popupMenu(const QStringList &items, QPoint at) override;
    // Records the box and answers with the next queued answer (Ok, or Yes, when none).
    Answer messageBox(const QString &text, const QString &title, Buttons buttons,
                      bool questionIcon) override;
    void clearClipboard() override { clipboard.reset(); }
    void setClipboardImage(const QImage &image) override { clipboard = image; }
    std::optional<QImage> clipboardImage() override { return clipboard; }
    std::optional<PrintableArea> printableArea(const PrinterPage &page, QString &why) override;
    bool printPage(const PrinterPage &page, const std::vector<PrintedPicture> &pictures,
                   QString &why) override;
    bool startProgram(const QStringList &arguments) override;
    bool openLocation(const QString &folderOrAddress) override;
    bool acquireInstanceLock(const QString &executablePath) override { return !m_otherInstance; }
    void setInputMethodDisplay(bool shown) override { inputMethodDisplay.push_back(shown); }
    void setBusyCursor(bool busy) override { busyCursor = busy; }
    // Keeps a top-level window's widget at the record's rectangle (nothing is shown).
    void applyWindow(WindowRecord &window) override;
    void forgetWindow(WindowRecord &window) override;
    // The window follows the scripted cursor until a scripted release of the button that
    // began the drag (left, right or middle, the first one down); timers and key messages
    // keep running meanwhile, the mouse messages of the drag are consumed. Returns at once
    // when no button is down, and gives up (with a warning) when no scripted change is
    // left to release it.
    void moveWindowWithMouse(WindowRecord &window) override;
    void focusWindow(WindowRecord &window) override;
    void holdKeyboard(WindowRecord *window) override { keyboardHolder = window; }

private:
    void runDueChanges();
    void runDueTimers();
    void deliverQueued();
    // The time of the next scripted change or due timer, if any.
    std::optional<qint64> nextEventTime() const;
    struct Pending {
        std::function<void()> deliver;
        bool isMouseMove = false;
    };
    void queueMessage(std::function<void()> deliver);
    void queueMouseMessage(std::function<void()> deliver, bool isMouseMove = false);
    void moveCursor(QPoint to);
    // The physical state changed: the generation moves on and the listener hears of it.
    void inputChanged();
    // `number`: the press's, shared by the keys it stands for (a left Shift and Shift).
    void recordPress(int vk, quint64 number);
    QPoint clampToConfinement(QPoint p) const;

    QSize m_screen;
    Monitors m_monitors;  // empty: one monitor of the screen's size
    std::function<void()> m_monitorsListener;
    QImage m_desktop;
    qint64 m_now = 0;
    QDateTime m_epoch;
    std::set<int> m_down;
    // The press numbers of the pressed-since records and of each key's latest press.
    std::map<int, quint64> m_pressedSince;
    std::map<int, quint64> m_lastPress;
    quint64 m_pressCount = 0;
    QPoint m_cursor;
    quint64 m_inputGeneration = 0;
    std::function<void()> m_inputListener;
    // Shortcut presses change the key state without a message, as the desktop's
    // shortcuts reach no window.
    void shortcutKey(int vk, bool down);
    ShortcutPresses m_shortcuts{[this](int vk, bool down) { shortcutKey(vk, down); }};
    std::multimap<qint64, std::function<void()>> m_scheduled;
    std::deque<Pending> m_queuedMessages;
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
    QSize m_printableArea = QSize(4760, 6814);
    int m_printerDpi = 600;
    QString m_printFailure;
    bool m_otherInstance = false;
    bool m_inMoveLoop = false;  // moveWindowWithMouse consumes the mouse messages
    WindowRecord *m_focus = nullptr;
};

}  // namespace platform
