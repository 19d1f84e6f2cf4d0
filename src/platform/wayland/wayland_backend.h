#pragma once
// WaylandBackend: a Wayland session. Windows, the tray icon (the desktop's
// StatusNotifierItem), menus, message boxes and the clipboard go through the toolkit's
// Wayland platform; the desktop's pixels through the compositor's screencopy protocol
// (wayland_output_copy.h), or the desktop portal's screenshot where that is not offered
// (wayland_portal_screenshot.h). Wayland gives a client no global key state and no say over the
// pointer: keys and buttons are known only while the program's own windows get them
// (wayland_key_state.h), the cursor cannot be moved or confined, and the compositor, not
// the program, places and stacks the windows.
//
// Create it after the QApplication and destroy it before.

#include "platform/qt_backend.h"
#include "platform/shortcut_presses.h"
#include "platform/wayland/wayland_key_state.h"
#include "platform/x11/x11_instance_lock.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

class QObject;

namespace platform {

namespace wayland {
class GlobalShortcuts;
class OutputCopy;
}  // namespace wayland

class WaylandBackend : public QtBackend {
public:
    WaylandBackend();
    ~WaylandBackend() override;

    // Whether the Wayland display ($WAYLAND_DISPLAY) answers; callable before any
    // QApplication exists.
    static bool canConnect();


    // ---- ScreenService ----
    // The toolkit's screens' bounding box from the desktop's origin.
    QSize screenSize() const override;
    void grabDesktop(QImage &into, QRect area, QPoint intoOrigin) override;
    Monitors monitors() const override;
    void setMonitorsListener(std::function<void()> changed) override;

    // ---- InputService ----
    bool isKeyDown(int vk) override;
    std::optional<quint64> takePress(int vk) override;
    std::optional<quint64> lastPress(int vk) override;
    quint64 pressCount() override;
    QPoint cursorPos() override;
    // The compositor alone moves and confines the pointer: both do nothing.
    void setCursorPos(QPoint position) override;
    void confineCursor(std::optional<QRect> area) override;
    void sendKey(int vk, bool keyUp, bool extended) override;
    std::optional<quint64> inputGeneration() override;
    bool isAnyKeyDown() override;
    void setInputListener(std::function<void()> changed) override;
    // Through the desktop portal's global shortcuts where it offers them.
    void bindGlobalShortcuts(const std::vector<GlobalShortcut> &shortcuts) override;
    bool seesOtherProgramsKeys() const override { return false; }

    // ---- ShellService ----
    int popupMenu(const QStringList &items, QPoint at) override;
    Answer messageBox(const QString &text, const QString &title, Buttons buttons,
                      bool questionIcon) override;
    std::optional<PrintableArea> printableArea(const PrinterPage &page, QString &why) override;
    bool printPage(const PrinterPage &page, const std::vector<PrintedPicture> &pictures,
                   QString &why) override;
    // One instance per user and Wayland display, and one per executable.
    bool acquireInstanceLock(const QString &executablePath) override;
    void setInputMethodDisplay(bool shown) override { m_inputMethodDisplay = shown; }

    // ---- WindowService ----
    void applyWindow(WindowRecord &window) override;
    void forgetWindow(WindowRecord &window) override;
    void moveWindowWithMouse(WindowRecord &window) override;
    void focusWindow(WindowRecord &window) override;
    // The full-screen canvas has the keyboard from the compositor while it is shown;
    // nothing more can be asked.
    void holdKeyboard(WindowRecord *window) override { m_keyboardHolder = window; }
    // A surface becomes a full-screen toplevel, and gets its buffers, when it is shown.
    bool keepsWindowsMadeAhead() const override { return false; }

    // Fed by the event filter on the toolkit's events.
    void noteKey(int vk, bool down);
    void noteKeyboardLeft();
    void notePointer(QPoint position);
    bool knowsPointerAt(QPoint position) const;

private:
    class InputEvents;
    class WindowEvents;

    void releaseEverything() override;
    void watchTerminationSignals();
    void unwatchTerminationSignals();
    void windowClosedByUser(QWidget *widget);
    void followToolkitPlace(QWidget *widget);
    std::unique_ptr<QObject> createWindowEvents();
    void notifyInput();

    std::unique_ptr<wayland::OutputCopy> m_outputCopy;
    enum class CopyMethod { None, Screencopy, Portal };
    CopyMethod m_copyMethod = CopyMethod::None;
    bool m_waitingForPortal = false;
    wayland::KeyState m_keys;
    // The portal's shortcut activations, played as presses of their keys.
    ShortcutPresses m_shortcutPresses{[this](int vk, bool down) { noteKey(vk, down); }};
    std::unique_ptr<wayland::GlobalShortcuts> m_globalShortcuts;
    std::optional<QPoint> m_pointer;
    std::function<void()> m_inputListener;
    std::function<void()> m_monitorsListener;
    QObject *m_monitorsWatch = nullptr;
    QObject *m_inputEvents = nullptr;
    std::unique_ptr<QObject> m_windowEvents;

    WindowRecord *m_keyboardHolder = nullptr;


    // The folder lock's kind of file serves both: one named for the Wayland display, one
    // for the executable.
    x11::FolderLock m_displayLock;
    x11::FolderLock m_folderLock;
    bool m_inputMethodDisplay = true;
};

}  // namespace platform
