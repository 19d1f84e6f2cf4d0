// A stand-in for the desktop portal's global shortcuts on the test's session bus, for
// test_wayland_portal.sh. It answers CreateSession and BindShortcuts at once, says on
// standard output which shortcuts were bound ("bound home,shift-ctrl"), and on a line
// "activate ID" or "deactivate ID" from standard input sends the signal, answering "ok".

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Plays the portal's side of the conversation from a single event loop, which delivers both the
// D-Bus calls and the lines of standard input. A call is acknowledged with a request path, and its
// result follows later as a signal from that path. CreateSession stores the session path that the
// activation signals carry, so a client must have created its session before a line asks for one.
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// A virtual object gets the raw messages for its path, so the two methods are told apart by name
// in handleMessage rather than declared as slots.
class Portal : public QDBusVirtualObject {
public:
    // Empty until the first CreateSession; a later one replaces it, so signals go out for the
    // newest session only.
    QString session;

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Returning false leaves the call unhandled, and QtDBus answers the caller with an error.
        if (message.interface() != ShortcutsInterface)
            return false;
        QString sender = message.service();
        // Object paths allow neither colons nor dots, so a unique name such as :1.42 becomes 1_42.
        sender.remove(0, 1).replace(u'.', u'_');
        // The options are the last argument of both calls, which therefore must have at least one
        // argument.
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().constLast());
        const QString request = PortalPath + QStringLiteral("/request/") + sender + u'/'
                                + options.value(QStringLiteral("handle_token")).toString();
        QVariantMap results;
        if (message.member() == QLatin1String("CreateSession")) {
            session = PortalPath + QStringLiteral("/session/") + sender + u'/'
                      + options.value(QStringLiteral("session_handle_token")).toString();
            results.insert(QStringLiteral("session_handle"), session);
        } else if (message.member() == QLatin1String("BindShortcuts")) {
            QStringList ids;
            // Const matters here: it selects the overloads of beginStructure and endStructure that
            // read instead of write.
            const QDBusArgument list = message.arguments().at(1).value<QDBusArgument>();
            list.beginArray();
            while (!list.atEnd()) {
                QString id;
                QVariantMap properties;
                list.beginStructure();
                // The properties are not used, but must be read to reach the end of the structure.
                list >> id >> properties;
                list.endStructure();
                ids << id;
            }
            list.endArray();
            std::printf("bound %s\n", qPrintable(ids.join(u',')));
            // Standard output is buffered when it is a pipe; without the flush a waiting script
            // would not see the line.
            std::fflush(stdout);
        } else {
            return false;
        }
        QDBusConnection bus = connection;
        bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        // The answer comes as the request's signal, after the call's reply, as the
        // portal sends it.
        QTimer::singleShot(50, [bus, request, results]() mutable {
            QDBusMessage response = QDBusMessage::createSignal(
                request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            // The code must go out as an unsigned integer; 0 tells the client that the request
            // succeeded.
            response << 0u << results;
            bus.send(response);
        });
        return true;
    }
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Portal portal;
    if (!bus.registerService(PortalService) || !bus.registerVirtualObject(PortalPath, &portal)) {
        std::fputs("fake portal: the bus name could not be taken\n", stderr);
        return 1;
    }
    // Printed only once both name and object are registered, so a script that waits for it can
    // start its client.
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        std::string line;
        // The end of the input is the normal way to stop: the loop ends and the program returns 0.
        if (!std::getline(std::cin, line)) {
            app.quit();
            return;
        }
        const QStringList words = QString::fromStdString(line).split(u' ', Qt::SkipEmptyParts);
        if (words.size() == 2 && (words[0] == QLatin1String("activate") || words[0] == QLatin1String("deactivate"))) {
            QDBusMessage signal = QDBusMessage::createSignal(
                PortalPath, ShortcutsInterface,
                words[0] == QLatin1String("activate") ? QStringLiteral("Activated")
                                                      : QStringLiteral("Deactivated"));
            // The argument types form the signal's signature: object path, string, unsigned 64-bit
            // milliseconds, and an empty map of options.
            signal << QVariant::fromValue(QDBusObjectPath(portal.session)) << words[1]
                   << qulonglong(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
            bus.send(signal);
        }
        // Every line gets this answer, even one that sent no signal, so the script never waits in
        // vain.
        std::printf("ok\n");
        std::fflush(stdout);
    });
    return app.exec();
}
