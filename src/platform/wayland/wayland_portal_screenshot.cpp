#include "platform/wayland/wayland_portal_screenshot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

namespace platform::wayland {

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The portal's answer to one request.
class RequestAnswer : public QObject {
    Q_OBJECT
public:
    bool answered = false;
    uint response = 2;  // "other": no answer yet
    QVariantMap results;
    QEventLoop *loop = nullptr;

public Q_SLOTS:
    void onResponse(uint code, const QVariantMap &values)
    {
        answered = true;
        response = code;
        results = values;
        if (loop)
            loop->quit();
    }
};

}  // namespace

bool portalScreenshotAvailable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(PortalService))
        return true;
    return bus.interface()->activatableServiceNames().value().contains(PortalService);
}

std::optional<QImage> takePortalScreenshot(int timeoutMs, bool &whileWaiting, QString &why)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        why = QStringLiteral("no session bus");
        return std::nullopt;
    }
    // The request's object path is known before the call, from the connection's name and
    // a token of ours, so that the answer cannot come before anyone listens.
    static int requests = 0;
    const QString token = QStringLiteral("inkveil%1").arg(++requests);
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    const QString requestPath =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);

    RequestAnswer answer;
    if (!bus.connect(PortalService, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                     QStringLiteral("Response"), &answer, SLOT(onResponse(uint, QVariantMap)))) {
        why = QStringLiteral("the portal's answer cannot be listened for");
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        PortalService, PortalPath, QStringLiteral("org.freedesktop.portal.Screenshot"),
        QStringLiteral("Screenshot"));
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token},
                                     {QStringLiteral("interactive"), false},
                                     {QStringLiteral("modal"), false}};
    const QDBusPendingCall pending = bus.asyncCall(call, timeoutMs);

    QEventLoop loop;
    answer.loop = &loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    // A portal without the screenshot (or one that refuses the call) says so in its reply
    // at once; only an accepted request is waited for.
    QDBusPendingCallWatcher watcher(pending);
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop,
                     [&loop](QDBusPendingCallWatcher *call) {
                         if (call->isError())
                             loop.quit();
                     });
    whileWaiting = true;
    if (!answer.answered)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    whileWaiting = false;
    bus.disconnect(PortalService, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                   QStringLiteral("Response"), &answer, SLOT(onResponse(uint, QVariantMap)));
    if (pending.isFinished() && pending.isError()) {
        why = pending.error().message();
        return std::nullopt;
    }
    if (!answer.answered) {
        why = QStringLiteral("the portal did not answer in time");
        return std::nullopt;
    }
    if (answer.response != 0) {
        why = answer.response == 1 ? QStringLiteral("the user or the desktop refused it")
                                   : QStringLiteral("the portal failed");
        return std::nullopt;
    }

    const QUrl uri(answer.results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile()) {
        why = QStringLiteral("the portal gave no file");
        return std::nullopt;
    }
    const QString path = uri.toLocalFile();
    // Only a regular file is read: a name the portal gave could be anything.
    if (!QFileInfo(path).isFile()) {
        why = QStringLiteral("the portal's picture is no regular file");
        return std::nullopt;
    }
    QImage image(path);
    // The file was made for this copy alone and would only clutter the user's folder.
    QFile::remove(path);
    if (image.isNull()) {
        why = QStringLiteral("the portal's picture cannot be read");
        return std::nullopt;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace platform::wayland

#include "wayland_portal_screenshot.moc"
