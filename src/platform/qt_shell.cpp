/*
 * Provides tray icons, popup menus, message boxes, the clipboard, program starts and the busy
 * cursor on top of Qt. Tray icons are kept by the program's id and owned here through raw
 * pointers; their clicks are queued and checked again before the program hears of them. Menus and
 * message boxes run nested event loops, so other program code may run before they return. Failures
 * come back as false, -1 or an empty optional.
 */
#include "platform/qt_shell.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QSystemTrayIcon>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

namespace {

QIcon trayIconPicture(const QImage &icon)
{
    if (!icon.isNull())
        return QIcon(QPixmap::fromImage(icon));
    // The tray draws nothing for an empty icon; a plain square keeps it clickable.
    QPixmap square(22, 22);
    square.fill(QColor(192, 192, 192));
    QPainter painter(&square);
    painter.setPen(Qt::black);
    // A one-pixel outline of a rectangle 21 wide covers pixels 0 to 21, exactly the edge of the
    // 22-pixel square.
    painter.drawRect(0, 0, 21, 21);
    return QIcon(square);
}

}  // namespace

QtShell::QtShell(std::function<bool()> exited, std::function<void(int)> beforeTrayReport)
    : m_exited(std::move(exited)), m_beforeTrayReport(std::move(beforeTrayReport))
{
}

QtShell::~QtShell()
{
    // Deleted directly, since deleteLater() needs an event loop that may no longer run at this
    // point.
    deleteTrayIcons();
    if (m_busyCursor)
        QGuiApplication::restoreOverrideCursor();
}

bool QtShell::addTrayIcon(int id, const QString &tip, const QImage &icon,
                          std::function<void(int mouseMessage)> onMouse)
{
    if (m_exited())
        return false;
    // An id already in use keeps its tray icon and gets a new callback, picture and tip, so
    // calling this again updates the icon without connecting the click signal twice.
    TrayIcon &tray = m_trayIcons[id];
    tray.onMouse = std::move(onMouse);
    if (!tray.icon) {
        tray.icon = new QSystemTrayIcon;
        // Inside this block the name hides the picture parameter; below it, the name means the
        // picture again.
        QSystemTrayIcon *icon = tray.icon;
        // Reported once the tray's own mouse handling has returned, so that a menu or a
        // window opened by the program does not run inside it.
        auto report = [this, icon, id](int message) {
            if (m_beforeTrayReport)
                m_beforeTrayReport(message);
            // Looked up after the hook and not captured, because the icon may be gone by now or
            // the id may have been given to a new one. Comparing the pointer keeps a late click on
            // the old icon from reaching the new icon's callback.
            auto it = m_trayIcons.find(id);
            if (m_exited() || it == m_trayIcons.end() || it->second.icon != icon || !it->second.onMouse)
                return;
            // The callback is copied because it may remove or replace its own tray icon, which
            // would destroy the stored function while it runs.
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
            // Queued on the icon itself, so Qt discards the report if the icon is deleted first.
            QMetaObject::invokeMethod(icon, [report, message] { report(message); },
                                      Qt::QueuedConnection);
        });
    }
    tray.icon->setIcon(trayIconPicture(icon));
    tray.icon->setToolTip(tip);
    // Shown even without a tray: the toolkit embeds it when a tray host appears.
    tray.icon->show();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtShell::removeTrayIcon(int id)
{
    auto it = m_trayIcons.find(id);
    if (it == m_trayIcons.end())
        return;
    // Later: this may run inside the icon's own click report.
    it->second.icon->hide();
    // Erasing the entry at once also silences clicks still queued, since their lookup by id then
    // fails.
    it->second.icon->deleteLater();
    m_trayIcons.erase(it);
}

void QtShell::hideTrayIcons()
{
    for (auto &[id, tray] : m_trayIcons) {
        tray.icon->hide();
        tray.icon->deleteLater();
    }
    m_trayIcons.clear();
}

void QtShell::deleteTrayIcons()
{
    for (auto &[id, tray] : m_trayIcons)
        delete tray.icon;
    m_trayIcons.clear();
}

int QtShell::popupMenu(const QStringList &items, QPoint at)
{
    // Returns the position in `items`, separators counted: with "Open", "-", "Quit", choosing Quit
    // gives 2. A menu closed without a choice gives -1.
    QMenu menu;
    std::vector<QAction *> actions;
    actions.reserve(size_t(items.size()));
    for (const QString &item : items)
        actions.push_back(item == QLatin1String("-") ? menu.addSeparator() : menu.addAction(item));
    QAction *chosen = menu.exec(at);
    const auto found = std::find(actions.begin(), actions.end(), chosen);
    return chosen && found != actions.end() ? int(found - actions.begin()) : -1;
}

ShellService::Answer QtShell::messageBox(const QString &text, const QString &title,
                                         ShellService::Buttons buttons, bool questionIcon,
                                         const std::function<void(QMessageBox &)> &prepare)
{
    using Buttons = ShellService::Buttons;
    using Answer = ShellService::Answer;
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(questionIcon ? QMessageBox::Question : QMessageBox::NoIcon);
    box.setStandardButtons(buttons == Buttons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                     : QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Runs after the standard setup and just before the box opens, so the caller can still adjust
    // any of the settings above.
    if (prepare)
        prepare(box);
    const int result = box.exec();
    // Whatever is not an explicit Yes counts as No, including a box closed without a button.
    if (buttons == Buttons::YesNo)
        return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
    return Answer::Ok;
}

void QtShell::clearClipboard()
{
    QGuiApplication::clipboard()->clear();
}

void QtShell::setClipboardImage(const QImage &image)
{
    QGuiApplication::clipboard()->setImage(image);
}

std::optional<QImage> QtShell::clipboardImage()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // The MIME check avoids decoding when no image is offered; the null check catches one that is
    // offered but cannot be decoded. The result is converted to RGB32, so transparency is not
    // kept.
    if (!data || !data->hasImage())
        return std::nullopt;
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull())
        return std::nullopt;
    return image.convertToFormat(QImage::Format_RGB32);
}

bool QtShell::startProgram(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return false;
    // The first entry is the program and the rest are passed as separate arguments without a
    // shell, so spaces need no quoting. True means only that the program started, not that it
    // succeeded.
    return QProcess::startDetached(arguments.first(), arguments.mid(1));
}

bool QtShell::openLocation(const QString &folderOrAddress)
{
    if (folderOrAddress.isEmpty())
        return false;
    // True says that xdg-open was started; whether it could open the location is not known here.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {folderOrAddress});
}

void QtShell::setBusyCursor(bool busy)
{
    // Qt stacks override cursors, so setting one twice would need two restores. This check keeps
    // at most one on the stack from here, and restores only what was set.
    if (busy == m_busyCursor)
        return;
    m_busyCursor = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

}  // namespace platform
