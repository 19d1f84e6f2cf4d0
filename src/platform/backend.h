#pragma once
// What differs between a real desktop and the simulated one, in five capabilities: the
// screen, input, the clock, the shell and the windows. The platform layer (win32,
// windows, forms, picture_box, controls, printer, qt_input) is written once over them
// and reaches each through its own accessor below, so that a reader sees which
// capability a call needs; only main.cpp and the tests name a concrete backend or the
// whole of one.

#include "platform/monitors.h"

#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
struct WindowRecord;

namespace platform {

// The screen: its size and the desktop's own pixels.
class ScreenService {
public:
    virtual ~ScreenService() = default;
    // The whole desktop's size in device pixels, as it is now: it changes when a monitor
    // is plugged in or out (setMonitorsListener tells when).
    virtual QSize screenSize() const = 0;
    // Copies the desktop's pixels of `area` (desktop coordinates) into `into`, whose
    // top-left pixel shows the desktop's point `intoOrigin`: a capture on one monitor
    // grabs into a picture of that monitor. `into` is Format_RGB32 and is reused by the
    // caller. Where the desktop cannot be read, the area is black, never what `into` held
    // before.
    virtual void grabDesktop(QImage &into, QRect area, QPoint intoOrigin) = 0;
    // What a grab needs beyond `into` (a buffer shared with the display server, say):
    // made ready ahead of a grab, so that the grab pays for none of it, and given back
    // when no grab is near. A grab without preparation still works.
    virtual void prepareGrab() {}
    virtual void releaseGrabMemory() {}
    // The desktop's monitors as they are now, in device pixels (never empty: one monitor
    // of the screen's size where the desktop tells nothing more).
    virtual Monitors monitors() const { return {{QRect(QPoint(0, 0), screenSize()), true}}; }
    // `changed` runs after each change of the monitors or of the screen's size: a
    // projector plugged in or out, a panel turned. One listener; an empty one ends it.
    virtual void setMonitorsListener(std::function<void()> changed) {}
};

// A global shortcut as the desktop binds it: a name of its own, the words the desktop shows
// for it, the trigger it is offered with (the desktop's own spelling, empty for none) and
// the virtual keys its activation presses.
struct GlobalShortcut {
    QString id;
    QString description;
    QString preferredTrigger;
    std::vector<int> keys;
};

// Physical key and button state (virtual-key codes), the cursor, synthetic keys.
class InputService {
public:
    virtual ~InputService() = default;
    // VK_SHIFT, VK_CONTROL and VK_MENU stand for either side of the keyboard, as the
    // system reports them; VK_LSHIFT, VK_RSHIFT, ... for one side only.
    virtual bool isKeyDown(int vk) = 0;
    // Every press of a key or button gets the next number (from 1), in the order the
    // presses happened, so that a caller can tell a press made since a moment of its own
    // from an older one. The pressed-since record: the number of the key's latest press
    // since the previous call for that key, nothing when it did not go down; the call
    // clears it. Whether so old a press still counts is the caller's judgement
    // (GetAsyncKeyState).
    virtual std::optional<quint64> takePress(int vk) = 0;
    // The number of the key's latest press, whether or not a call took the record;
    // nothing when the backend never saw it go down.
    virtual std::optional<quint64> lastPress(int vk) = 0;
    // The number of the latest press of any key (0 before the first): a press made after
    // this call gets a higher one.
    virtual quint64 pressCount() = 0;
    virtual QPoint cursorPos() = 0;
    virtual void setCursorPos(QPoint position) = 0;
    // Keeps the cursor inside `area` until called with nothing.
    virtual void confineCursor(std::optional<QRect> area) = 0;
    virtual void sendKey(int vk, bool keyUp, bool extended) = 0;
    // The virtual-key code of the key a toolkit key event names by its native scan code,
    // by the key's place on the keyboard: whatever modifiers are held, Shift+1 is the key
    // 1, and the keypad's keys stay apart from the top row's. Nothing when the backend
    // cannot tell; the toolkit's key then decides.
    virtual std::optional<int> virtualKeyOfNativeKey(quint32 nativeScanCode)
    {
        return std::nullopt;
    }

    // What input-driven timers sleep on (the form runtime's Timer::setInputDriven).
    // A count that changes whenever the key and button state, a pressed-since bit (a
    // query that clears one too) or the cursor position changes; nothing when the backend
    // cannot tell, and then every tick runs.
    virtual std::optional<quint64> inputGeneration() { return std::nullopt; }
    // True while any key or button is down.
    virtual bool isAnyKeyDown() { return true; }
    // `changed` runs on the user-interface thread whenever input arrives or the state may
    // have gone stale; it may run inside a query or a wait, so it only schedules work.
    virtual void setInputListener(std::function<void()> changed) {}

    // The hotkeys the settings enable, for a desktop whose own global shortcuts reach the
    // program where its key state cannot see other programs' keys. An activation then
    // counts as the user pressing `keys` (shortcut_presses.h), so that the hotkey polling
    // acts on it unchanged. Each call replaces the list; a desktop without such
    // shortcuts does nothing.
    virtual void bindGlobalShortcuts(const std::vector<GlobalShortcut> &shortcuts) {}
    // Whether the key state sees the keys and buttons other programs get, so that the
    // polled hotkeys work wherever the user is.
    virtual bool seesOtherProgramsKeys() const { return true; }
};

// The clock, timers and the event loop of the user-interface thread.
class ClockService {
public:
    virtual ~ClockService() = default;
    virtual qint64 monotonicMs() = 0;
    virtual QDateTime localDateTime() = 0;
    // Blocks the thread: no timer or input handler runs meanwhile.
    virtual void sleep(int ms) = 0;
    // Runs what is pending: queued input messages and due timers.
    virtual void processEvents() = 0;
    // A repeating timer; the backend calls `tick` on the user-interface thread at most
    // once per due time and never while that same tick is still running. The first tick
    // is due after `firstDueMs` when that is 0 or more, else after the interval.
    virtual int startTimer(int intervalMs, std::function<void()> tick, int firstDueMs = -1) = 0;
    virtual void stopTimer(int id) = 0;
    // The process ends at once: no timer or handler runs after it.
    virtual void exitProcess(int code) = 0;
    virtual bool hasExited() const = 0;
};

// Tray icon, menus, message boxes, clipboard, printer, programs and folders, the
// single-instance lock and the input-method display.
class ShellService {
public:
    virtual ~ShellService() = default;
    // `onMouse` receives the mouse message number: 513 for a left press on the icon,
    // 517 for a right release. False when no notification area is there now; the icon
    // still appears when one comes later.
    virtual bool addTrayIcon(int id, const QString &tip, const QImage &icon,
                             std::function<void(int mouseMessage)> onMouse) = 0;
    virtual void removeTrayIcon(int id) = 0;
    // Modal popup menu at `at`; "-" is a separator. Returns the chosen index or -1.
    virtual int popupMenu(const QStringList &items, QPoint at) = 0;
    enum class Buttons { Ok, YesNo };
    enum class Answer { Ok, Yes, No };
    virtual Answer messageBox(const QString &text, const QString &title, Buttons buttons,
                              bool questionIcon) = 0;
    virtual void clearClipboard() = 0;
    virtual void setClipboardImage(const QImage &image) = 0;
    virtual std::optional<QImage> clipboardImage() = 0;
    // The default printer's A4 page: its printable area in the printer's pixels and
    // their resolution; nothing, with the reason in `why`, when there is no default
    // printer or the print system failed.
    struct PrinterPage {
        bool landscape = false;
        bool highQuality = false;
        bool colour = true;
    };
    struct PrintableArea {
        QSize pixels;
        int dotsPerInch = 0;
    };
    virtual std::optional<PrintableArea> printableArea(const PrinterPage &page, QString &why) = 0;
    // One such page with each picture drawn scaled into its rectangle (printer pixels of
    // the printable area), handed to the default printer. False when there is no printer
    // or a step failed, with the reason in `why`.
    struct PrintedPicture {
        QImage picture;
        QRectF target;
    };
    virtual bool printPage(const PrinterPage &page, const std::vector<PrintedPicture> &pictures,
                           QString &why) = 0;
    // Starts a program with an argument vector (never through a shell).
    virtual bool startProgram(const QStringList &arguments) = 0;
    // Opens a folder or a web address with the desktop's opener.
    virtual bool openLocation(const QString &folderOrAddress) = 0;
    // Takes the single-instance lock and keeps it for the life of the process: one
    // instance per user and display, and one per executable (`executablePath`) for the
    // user. True when the lock is ours, also when this process took it before; false
    // when another live instance holds it, and then this one holds nothing. A lock
    // whose holder died does not count, and one that cannot be used (something in the
    // way) does not refuse the start.
    virtual bool acquireInstanceLock(const QString &executablePath) = 0;
    virtual void setInputMethodDisplay(bool shown) = 0;
    // The screen-wide hourglass pointer (Screen.MousePointer 11) or the default (0).
    virtual void setBusyCursor(bool busy) = 0;
};

// How the backend realises the program's windows.
class WindowService {
public:
    virtual ~WindowService() = default;
    // The record changed (rectangle, visibility, stacking, topmost, alpha): make the
    // real window match. A window parked wholly outside the screen is never mapped.
    virtual void applyWindow(WindowRecord &window) = 0;
    // The record is going away.
    virtual void forgetWindow(WindowRecord &window) = 0;
    // Moves the window with the mouse until the button that began the drag is released
    // (the system's move loop of a window dragged by its body; the first of the left,
    // right and middle buttons that is down when it starts). Returns after the release,
    // and at once when no button is down.
    virtual void moveWindowWithMouse(WindowRecord &window) = 0;
    // Gives the window the keyboard focus.
    virtual void focusWindow(WindowRecord &window) = 0;
    // While a top-level window holds the keyboard, keys meant for another program's
    // windows reach it instead (the program's own windows still get theirs): the capture
    // owns the keyboard even when the focus strays. Null lets it go.
    virtual void holdKeyboard(WindowRecord *window) = 0;
    // Whether a window made (unshown) ahead of its showing, with a frame written into its
    // backing store, shows as it was made. Where the window system gives a window its
    // role and its buffers only when it is shown, a window made ahead gains nothing and
    // the frame is lost.
    virtual bool keepsWindowsMadeAhead() const { return true; }
};

class Backend : public ScreenService,
                public InputService,
                public ClockService,
                public ShellService,
                public WindowService {
public:
    ~Backend() override = default;
};

// The active backend: set once by main() or a test fixture before anything else.
// backend() without one is a programming error and aborts. The platform layer asks for
// the one capability it needs instead (screen(), input(), ...); the whole backend is
// for main.cpp, the tests and setBackend.
Backend &backend();
void setBackend(Backend *backend);

// The capabilities of the active backend; like backend(), they abort without one.
ScreenService &screen();
InputService &input();
ClockService &clock();
ShellService &shell();
WindowService &windowing();

// False before a backend is set and after a test fixture took its backend away; code
// that may run at teardown (destructors of forms and timers) checks it first.
bool hasBackend();
// Counts the setBackend calls. What one backend handed out (timer ids, the answer of
// the instance lock) means nothing to the next one, so holders compare generations.
int backendGeneration();

}  // namespace platform
