// The shell side of X11Backend: what X11 adds around the toolkit's menus and message
// boxes (qt_shell.h), the tray's right click, and the printer's page (x11_page_printing.h).

#include "platform/x11/x11_backend.h"

#include "platform/win32.h"
#include "platform/x11/x11_confinement.h"
#include "platform/x11/x11_page_printing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

namespace platform {

namespace {

// How long a right press on the tray icon may be held before the release is reported
// anyway.
constexpr int TrayReleaseWaitMs = 10000;

}  // namespace

void X11Backend::waitForTrayRelease(int mouseMessage)
{
    // The tray reports the right press; the program answers the release.
    if (mouseMessage != QtShell::RightButtonUp)
        return;
    QElapsedTimer waited;
    waited.start();
    while (!m_exited && isKeyDown(VK_RBUTTON) && waited.elapsed() < TrayReleaseWaitMs) {
        QCoreApplication::processEvents();
        QThread::msleep(MoveLoopStepMs);
    }
}

int X11Backend::popupMenu(const QStringList &items, QPoint at)
{
    if (m_exited)
        return -1;
    const int chosen = QtShell::popupMenu(items, at);
    // The menu's own pointer grab replaced a confinement.
    m_confinement->reapply();
    return chosen;
}

ShellService::Answer X11Backend::messageBox(const QString &text, const QString &title,
                                             Buttons buttons, bool questionIcon)
{
    // During a capture the box must lie above the full-screen canvas, which is out of
    // the window manager's hands and above everything it stacks: the box is taken out of
    // its hands too, raised above the canvas and given the keyboard once it is shown. And
    // the pointer is let go meanwhile, so that a palette's confinement cannot keep it
    // from the box's buttons.
    const bool aboveCapture = m_keyboardHolder != nullptr;
    const std::optional<QRect> confinedTo = m_confinement->area();
    if (confinedTo)
        m_confinement->confine(std::nullopt);
    const Answer answer = QtShell::messageBox(text, title, buttons, questionIcon,
                                              [aboveCapture](QMessageBox &box) {
        if (!aboveCapture)
            return;
        box.setWindowFlag(Qt::X11BypassWindowManagerHint, true);
        box.setStyleSheet(QStringLiteral("QMessageBox { border: 1px solid palette(shadow); }"));
        // The toolkit hands the keyboard to a window out of the manager's hands itself.
        QTimer::singleShot(0, &box, [&box] {
            box.raise();
            box.activateWindow();
        });
    });
    if (confinedTo)
        m_confinement->confine(confinedTo);
    else
        m_confinement->reapply();
    return answer;
}

std::optional<ShellService::PrintableArea> X11Backend::printableArea(const PrinterPage &page,
                                                                      QString &why)
{
    return x11::printableArea(page, why);
}

bool X11Backend::printPage(const PrinterPage &page, const std::vector<PrintedPicture> &pictures,
                           QString &why)
{
    return x11::printPage(page, pictures, why);
}

}  // namespace platform
