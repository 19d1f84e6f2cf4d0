#pragma once
// X11Backend: the real desktop. Windows, the tray icon, menus, message boxes and the
// clipboard go through Qt on xcb; the printer through libcups (x11_printing.h); key
// state, the desktop grab, the cursor and synthetic keys through connections of our own
// (XInput 2, MIT-SHM, XTest).
//
// Create it after the QApplication and destroy it before.

#include "platform/qt_backend.h"
#include "platform/x11/x11_instance_lock.h"
#include "platform/x11/x11_window_rules.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QObject;
class QSocketNotifier;

namespace platform {

namespace x11 {
class DesktopGrabber;
class InputConnection;
class PointerConfinement;
}  // namespace x11

class X11Backend : public QtBackend {
public:
    X11Backend();
    ~X11Backend() override;

    // Whether an X display can be opened (null: $DISPLAY); callable before any
    // QApplication exists.
    static bool canOpenDisplay(const char *displayName = nullptr);


    // ---- ScreenService ----
    QSize screenSize() const override;
    void grabDesktop(QImage &into, QRect area, QPoint intoOrigin) override;
    void prepareGrab() override;
    void releaseGrabMemory() override;
    // From the toolkit's screens, which follow the X server's monitors (x11_monitors.cpp).
    Monitors monitors() const override;
    // Reads the desktop's size again after a change of the monitors.
    void desktopResized();
    void setMonitorsListener(std::function<void()> changed) override;

    // ---- InputService ----
    bool isKeyDown(int vk) override;
    std::optional<quint64> takePress(int vk) override;
    std::optional<quint64> lastPress(int vk) override;
    quint64 pressCount() override;
    QPoint cursorPos() override;
    void setCursorPos(QPoint position) override;
    void confineCursor(std::optional<QRect> area) override;
    void sendKey(int vk, bool keyUp, bool extended) override;
    // By the keycode's first level (x11_keys.cpp).
    std::optional<int> virtualKeyOfNativeKey(quint32 nativeScanCode) override;
    std::optional<quint64> inputGeneration() override;
    bool isAnyKeyDown() override;
    void setInputListener(std::function<void()> changed) override;

    // ---- ShellService ----
    int popupMenu(const QStringList &items, QPoint at) override;
    Answer messageBox(const QString &text, const QString &title, Buttons buttons,
                      bool questionIcon) override;
    // Both ask the print system with a deadline (x11_printing.h): a scheduler that does
    // not answer is a failure after a few seconds, not a hang.
    std::optional<PrintableArea> printableArea(const PrinterPage &page, QString &why) override;
    bool printPage(const PrinterPage &page, const std::vector<PrintedPicture> &pictures,
                   QString &why) override;
    bool acquireInstanceLock(const QString &executablePath) override;
    void setInputMethodDisplay(bool shown) override { m_inputMethodDisplay = shown; }

    // ---- WindowService ----
    void applyWindow(WindowRecord &window) override;
    void forgetWindow(WindowRecord &window) override;
    void moveWindowWithMouse(WindowRecord &window) override;
    void focusWindow(WindowRecord &window) override;
    void holdKeyboard(WindowRecord *window) override;

private:
    class WindowEvents;
    // How often a loop that waits for a mouse button (the move loop, the tray's right
    // click) looks again.
    static constexpr int MoveLoopStepMs = 10;

    // What was last asked of a top-level widget, so that an unchanged record costs nothing.
    struct WindowState {
        QWidget *widget = nullptr;
        bool topmost = false;
        double opacity = 1.0;
        // The window manager's frame around a framed window: a guess until it is seen.
        x11::WindowFrame frame;
        // A move of the user's in progress, whose reported places the record takes.
        x11::UserMove userMove;
    };

    void waitForTrayRelease(int mouseMessage);
    void restack(WindowRecord &changed);
    bool isShown(const WindowRecord &window) const;
    // The focus for `window`, checked again after the retry delays, as long as no later
    // request (`request` counts them) gave it to another window.
    void giveFocus(WindowRecord *window, int attemptsLeft, uint64_t request);
    bool grabKeyboard(WindowRecord &window);
    void releaseKeyboard();
    void windowMovedByUser(QWidget *widget);
    bool learnFrame(WindowRecord &window, WindowState &state);
    void windowClosedByUser(QWidget *widget);
    std::unique_ptr<QObject> createWindowEvents();
    void watchTerminationSignals();
    void unwatchTerminationSignals();
    // Both locks; only while the display is there.
    void releaseInstanceLock();
    // The lock file alone: safe on every way out, also after the display is lost.
    void releaseLockFile();
    void releaseEverything() override;

    std::unique_ptr<x11::InputConnection> m_input;
    std::unique_ptr<x11::DesktopGrabber> m_grabber;
    std::unique_ptr<x11::PointerConfinement> m_confinement;
    QSocketNotifier *m_inputNotifier = nullptr;
    QSize m_screen;
    std::function<void()> m_monitorsListener;
    QObject *m_monitorsWatch = nullptr;  // owns the connections to the toolkit's screens


    std::unique_ptr<QObject> m_windowEvents;  // a WindowEvents
    QObject *m_drainBeforeInput = nullptr;
    std::unordered_map<WindowRecord *, WindowState> m_windows;
    std::vector<WindowRecord *> m_appliedStacking;  // shown windows, bottom first
    x11::FrameGuess m_frameGuess;
    WindowRecord *m_keyboardHolder = nullptr;
    uint64_t m_focusRequests = 0;
    bool m_keyboardGrabbed = false;


    // One instance per user and display, and one per program folder.
    x11::DisplayLock m_displayLock;
    x11::FolderLock m_folderLock;
    bool m_inputMethodDisplay = true;
};

}  // namespace platform
