#pragma once
// The shell services both real desktops give through the toolkit alike: the tray icons
// and their clicks, menus, message boxes, the clipboard, other programs and the busy
// cursor. A backend adds what its desktop needs around them (an X11 pointer
// confinement let go for a box, a box made a dialog of the Wayland canvas).

#include "platform/backend.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

class QMessageBox;
class QSystemTrayIcon;

namespace platform {

class QtShell {
public:
    // `exited`: whether the program has ended, after which no click is reported.
    // `beforeTrayReport`: runs before a tray click's report, with its mouse message.
    QtShell(std::function<bool()> exited, std::function<void(int mouseMessage)> beforeTrayReport);
    ~QtShell();
    QtShell(const QtShell &) = delete;
    QtShell &operator=(const QtShell &) = delete;

    // The tray callback's mouse message numbers.
    static constexpr int LeftButtonDown = 513;
    static constexpr int LeftButtonDoubleClick = 515;
    static constexpr int RightButtonUp = 517;
    static constexpr int MiddleButtonDown = 519;

    bool addTrayIcon(int id, const QString &tip, const QImage &icon,
                     std::function<void(int mouseMessage)> onMouse);
    void removeTrayIcon(int id);
    // Hidden, and deleted once the event loop is back: an icon's own click report may be
    // on the stack.
    void hideTrayIcons();
    // Deleted at once; only where no click report can be running.
    void deleteTrayIcons();

    // The chosen item's index, or -1.
    static int popupMenu(const QStringList &items, QPoint at);
    // `prepare` may change the box before it is shown.
    static ShellService::Answer messageBox(const QString &text, const QString &title,
                                           ShellService::Buttons buttons, bool questionIcon,
                                           const std::function<void(QMessageBox &)> &prepare);

    static void clearClipboard();
    static void setClipboardImage(const QImage &image);
    static std::optional<QImage> clipboardImage();

    static bool startProgram(const QStringList &arguments);
    static bool openLocation(const QString &folderOrAddress);
    void setBusyCursor(bool busy);

private:
    struct TrayIcon {
        QSystemTrayIcon *icon = nullptr;
        std::function<void(int)> onMouse;
    };

    std::function<bool()> m_exited;
    std::function<void(int)> m_beforeTrayReport;
    std::map<int, TrayIcon> m_trayIcons;
    bool m_busyCursor = false;
};

}  // namespace platform
