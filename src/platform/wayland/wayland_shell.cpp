// The shell side of WaylandBackend: the toolkit's shell services (qt_shell.h; the tray
// icon is the desktop's StatusNotifierItem), the printer's page through the print system
// as the X11 backend reaches it (x11_page_printing.h, which needs no X server), and other
// programs. The tray host, another program, reports a click once it is over: there is no
// release of the button for the program to wait for.

#include "platform/wayland/wayland_backend.h"

#include "platform/windows.h"
#include "platform/x11/x11_page_printing.h"

#include <QMessageBox>
#include <QWidget>

namespace platform {

bool WaylandBackend::addTrayIcon(int id, const QString &tip, const QImage &icon,
                                 std::function<void(int mouseMessage)> onMouse)
{
    return m_shell.addTrayIcon(id, tip, icon, std::move(onMouse));
}

void WaylandBackend::removeTrayIcon(int id)
{
    m_shell.removeTrayIcon(id);
}

int WaylandBackend::popupMenu(const QStringList &items, QPoint at)
{
    if (m_exited)
        return -1;
    return QtShell::popupMenu(items, at);
}

ShellService::Answer WaylandBackend::messageBox(const QString &text, const QString &title,
                                                 Buttons buttons, bool questionIcon)
{
    // During a capture the box is a dialog of the full-screen canvas, so that the
    // compositor shows it above the canvas and gives it the keyboard.
    QWidget *canvas = m_keyboardHolder ? m_keyboardHolder->widget : nullptr;
    return QtShell::messageBox(text, title, buttons, questionIcon, [canvas](QMessageBox &box) {
        if (canvas && canvas->isVisible()) {
            box.setParent(canvas, box.windowFlags() | Qt::Dialog);
            box.setWindowModality(Qt::WindowModal);
        }
    });
}

void WaylandBackend::clearClipboard()
{
    QtShell::clearClipboard();
}

void WaylandBackend::setClipboardImage(const QImage &image)
{
    QtShell::setClipboardImage(image);
}

std::optional<QImage> WaylandBackend::clipboardImage()
{
    return QtShell::clipboardImage();
}

std::optional<ShellService::PrintableArea> WaylandBackend::printableArea(const PrinterPage &page,
                                                                          QString &why)
{
    return x11::printableArea(page, why);
}

bool WaylandBackend::printPage(const PrinterPage &page, const std::vector<PrintedPicture> &pictures,
                               QString &why)
{
    return x11::printPage(page, pictures, why);
}

bool WaylandBackend::startProgram(const QStringList &arguments)
{
    return QtShell::startProgram(arguments);
}

bool WaylandBackend::openLocation(const QString &folderOrAddress)
{
    return QtShell::openLocation(folderOrAddress);
}

void WaylandBackend::setBusyCursor(bool busy)
{
    m_shell.setBusyCursor(busy);
}

}  // namespace platform
