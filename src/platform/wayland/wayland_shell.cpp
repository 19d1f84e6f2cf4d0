// The shell side of WaylandBackend: the tray icon (the desktop's StatusNotifierItem),
// menus and message boxes, the clipboard, the printer's page (through the print system
// as the X11 backend reaches it, which needs no X server), other programs and the busy
// cursor.

#include "platform/wayland/wayland_backend.h"

#include "platform/win32.h"
#include "platform/windows.h"
#include "platform/x11/x11_printing.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

// The mouse message numbers the tray callback carries.
constexpr int LeftButtonDown = 513;
constexpr int LeftButtonDoubleClick = 515;
constexpr int RightButtonUp = 517;
constexpr int MiddleButtonDown = 519;

QIcon trayIconPicture(const QImage &icon)
{
    if (!icon.isNull())
        return QIcon(QPixmap::fromImage(icon));
    // The tray draws nothing for an empty icon; a plain square keeps it clickable.
    QPixmap square(22, 22);
    square.fill(QColor(192, 192, 192));
    QPainter painter(&square);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 21, 21);
    return QIcon(square);
}

}  // namespace

bool WaylandBackend::addTrayIcon(int id, const QString &tip, const QImage &icon,
                             std::function<void(int mouseMessage)> onMouse)
{
    if (m_exited)
        return false;
    TrayIcon &tray = m_trayIcons[id];
    tray.onMouse = std::move(onMouse);
    if (!tray.icon) {
        tray.icon = new QSystemTrayIcon;
        QSystemTrayIcon *icon = tray.icon;
        // Reported once the tray's own mouse handling has returned, so that a menu or a
        // window opened by the program does not run inside it.
        auto report = [this, icon, id](int message) {
            auto it = m_trayIcons.find(id);
            if (m_exited || it == m_trayIcons.end() || it->second.icon != icon || !it->second.onMouse)
                return;
            const std::function<void(int)> onMouse = it->second.onMouse;
            onMouse(message);
        };
        QObject::connect(icon, &QSystemTrayIcon::activated, icon,
                         [icon, report](QSystemTrayIcon::ActivationReason reason) {
            int message = 0;
            switch (reason) {
            case QSystemTrayIcon::Trigger: message = LeftButtonDown; break;
            case QSystemTrayIcon::DoubleClick: message = LeftButtonDoubleClick; break;
            case QSystemTrayIcon::Context: message = RightButtonUp; break;
            case QSystemTrayIcon::MiddleClick: message = MiddleButtonDown; break;
            default: return;
            }
            // The tray host, another program, reports the click once it is over: there
            // is no release of the button for the program to wait for.
            QMetaObject::invokeMethod(icon, [report, message] {
                report(message);
            }, Qt::QueuedConnection);
        });
    }
    tray.icon->setIcon(trayIconPicture(icon));
    tray.icon->setToolTip(tip);
    // Shown even without a tray: the toolkit embeds it when a tray host appears.
    tray.icon->show();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void WaylandBackend::removeTrayIcon(int id)
{
    auto it = m_trayIcons.find(id);
    if (it == m_trayIcons.end())
        return;
    // Later: this may run inside the icon's own click report.
    it->second.icon->hide();
    it->second.icon->deleteLater();
    m_trayIcons.erase(it);
}

int WaylandBackend::popupMenu(const QStringList &items, QPoint at)
{
    if (m_exited)
        return -1;
    QMenu menu;
    std::vector<QAction *> actions;
    actions.reserve(size_t(items.size()));
    for (const QString &item : items)
        actions.push_back(item == QLatin1String("-") ? menu.addSeparator() : menu.addAction(item));
    QAction *chosen = menu.exec(at);
    const auto found = std::find(actions.begin(), actions.end(), chosen);
    return chosen && found != actions.end() ? int(found - actions.begin()) : -1;
}

ShellService::Answer WaylandBackend::messageBox(const QString &text, const QString &title,
                                             Buttons buttons, bool questionIcon)
{
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(questionIcon ? QMessageBox::Question : QMessageBox::NoIcon);
    box.setStandardButtons(buttons == Buttons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                     : QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // During a capture the box is a dialog of the full-screen canvas, so that the
    // compositor shows it above the canvas and gives it the keyboard.
    QWidget *canvas = m_keyboardHolder ? m_keyboardHolder->widget : nullptr;
    if (canvas && canvas->isVisible()) {
        box.setParent(canvas, box.windowFlags() | Qt::Dialog);
        box.setWindowModality(Qt::WindowModal);
    }
    const int result = box.exec();
    if (buttons == Buttons::YesNo)
        return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
    return Answer::Ok;
}

void WaylandBackend::clearClipboard()
{
    QGuiApplication::clipboard()->clear();
}

void WaylandBackend::setClipboardImage(const QImage &image)
{
    QGuiApplication::clipboard()->setImage(image);
}

std::optional<QImage> WaylandBackend::clipboardImage()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return std::nullopt;
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull())
        return std::nullopt;
    return image.convertToFormat(QImage::Format_RGB32);
}

namespace {

// The resolution of the page: the printer's fine one or the screen's, as the toolkit's
// printing gave them.
constexpr int HighQualityDotsPerInch = 1200;

int pageDotsPerInch(const ShellService::PrinterPage &page)
{
    if (page.highQuality)
        return HighQualityDotsPerInch;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

// One A4 page in the orientation asked for, with the margins the destination's paper
// leaves unprintable (or the program's own where it says nothing).
QPageLayout pageLayout(const ShellService::PrinterPage &page, const x11::DefaultDestination &destination)
{
    const QMarginsF margins = x11::a4Margins(destination.media, page.landscape)
                                  .value_or(QMarginsF(x11::DefaultPageMarginPoints,
                                                      x11::DefaultPageMarginPoints,
                                                      x11::DefaultPageMarginPoints,
                                                      x11::DefaultPageMarginPoints));
    return QPageLayout(QPageSize(QPageSize::A4),
                       page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                       QPageLayout::Point);
}

// The page as a PDF: each picture scaled into its rectangle, whose coordinates are
// printer pixels from the printable area's corner. Empty when it could not be drawn.
QByteArray pagePdf(const ShellService::PrinterPage &page, const QPageLayout &layout,
                   const std::vector<ShellService::PrintedPicture> &pictures)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setTitle(QStringLiteral("Inkveil"));
        writer.setResolution(pageDotsPerInch(page));
        if (!writer.setPageLayout(layout))
            return {};
        QPainter painter;
        if (!painter.begin(&writer))
            return {};
        for (const ShellService::PrintedPicture &item : pictures)
            painter.drawImage(item.target, page.colour ? item.picture
                                                       : item.picture.convertToFormat(QImage::Format_Grayscale8));
        if (!painter.end())
            return {};
    }
    return pdf.data();
}

}  // namespace

std::optional<ShellService::PrintableArea> WaylandBackend::printableArea(const PrinterPage &page,
                                                                      QString &why)
{
    const std::optional<x11::DefaultDestination> destination = x11::findDefaultDestination(why);
    if (!destination)
        return std::nullopt;
    const int dotsPerInch = pageDotsPerInch(page);
    // A painter on the page works in these pixels, from the printable area's corner.
    return PrintableArea{pageLayout(page, *destination).paintRectPixels(dotsPerInch).size(),
                         dotsPerInch};
}

bool WaylandBackend::printPage(const PrinterPage &page, const std::vector<PrintedPicture> &pictures,
                           QString &why)
{
    const std::optional<x11::DefaultDestination> destination = x11::findDefaultDestination(why);
    if (!destination)
        return false;
    const QByteArray pdf = pagePdf(page, pageLayout(page, *destination), pictures);
    if (pdf.isEmpty()) {
        why = QStringLiteral("the page could not be drawn");
        return false;
    }
    return x11::submitPdf(*destination, pdf, QStringLiteral("Inkveil"), page.landscape, why);
}

bool WaylandBackend::startProgram(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return false;
    return QProcess::startDetached(arguments.first(), arguments.mid(1));
}

bool WaylandBackend::openLocation(const QString &folderOrAddress)
{
    if (folderOrAddress.isEmpty())
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {folderOrAddress});
}

void WaylandBackend::setBusyCursor(bool busy)
{
    if (busy == m_busyCursor)
        return;
    m_busyCursor = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

}  // namespace platform
