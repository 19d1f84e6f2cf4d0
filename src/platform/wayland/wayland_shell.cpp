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

}  // namespace platform
