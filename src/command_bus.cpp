#include "command_bus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

#ifndef INKVEIL_APP_ID
#error "INKVEIL_APP_ID names the program on the bus; the build defines it"
#endif

namespace commandbus {

namespace {

// The running program answers at once, so a few seconds mean it is stuck.
constexpr int CallTimeoutMs = 5000;

struct Method {
    const char *name;
    Start::Command command;
    bool takesBuffer;
};
constexpr Method Methods[] = {
    {"Capture", Start::Command::Capture, false},
    {"Whiteboard", Start::Command::Whiteboard, false},
    {"Buffer", Start::Command::Buffer, true},
    {"Screenshot", Start::Command::Screenshot, false},
    {"Toolbar", Start::Command::Toolbar, false},
    {"Quit", Start::Command::Quit, false},
};

const Method *methodFor(Start::Command command)
{
    for (const Method &method : Methods)
        if (method.command == command)
            return &method;
    return nullptr;
}

QString introspection()
{
    QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(serviceName());
    for (const Method &method : Methods) {
        xml += QStringLiteral("    <method name=\"%1\">").arg(QLatin1String(method.name));
        if (method.takesBuffer)
            xml += QStringLiteral("<arg name=\"number\" type=\"i\" direction=\"in\"/>");
        xml += QStringLiteral("</method>\n");
    }
    return xml + QStringLiteral("  </interface>\n");
}

class Receiver : public QDBusVirtualObject {
public:
    QString introspect(const QString &path) const override
    {
        return path == objectPath() ? introspection() : QString();
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage
            || (!message.interface().isEmpty() && message.interface() != serviceName()))
            return false;
        const Method *found = nullptr;
        for (const Method &method : Methods)
            if (message.member() == QLatin1String(method.name))
                found = &method;
        if (found == nullptr)
            return false;
        const QList<QVariant> arguments = message.arguments();
        int bufferNumber = 0;
        if (found->takesBuffer) {
            const bool valid = arguments.size() == 1 && arguments[0].typeId() == QMetaType::Int
                && arguments[0].toInt() >= 1 && arguments[0].toInt() <= 3;
            if (!valid) {
                connection.send(message.createErrorReply(
                    QDBusError::InvalidArgs, QStringLiteral("Buffer takes one int32, 1, 2 or 3")));
                return true;
            }
            bufferNumber = arguments[0].toInt();
        } else if (!arguments.isEmpty()) {
            connection.send(message.createErrorReply(
                QDBusError::InvalidArgs, QStringLiteral("%1 takes no arguments").arg(message.member())));
            return true;
        }
        connection.send(message.createReply());
        // Carried out from the event loop: a capture or a message box must not hold the
        // caller, nor run inside the bus's dispatch.
        const Start::Command command = found->command;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [command, bufferNumber] { Start::runCommand(command, bufferNumber); },
            Qt::QueuedConnection);
        return true;
    }
};

// A connection of the sender's own, closed when it goes: the sender may end, or become
// the running program, right after.
class SenderConnection {
public:
    SenderConnection()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name()))
    {
    }
    ~SenderConnection() { QDBusConnection::disconnectFromBus(name()); }
    QDBusConnection &bus() { return m_bus; }

private:
    static QString name() { return QStringLiteral("inkveil-command"); }
    QDBusConnection m_bus;
};

bool nameHasOwner(QDBusConnection &bus, QString &why)
{
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << serviceName();
    const QDBusMessage answer = bus.call(ask, QDBus::Block, CallTimeoutMs);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
        why = answer.errorMessage();
        return false;
    }
    return answer.arguments().constFirst().toBool();
}

}  // namespace

QString serviceName()
{
    return QStringLiteral(INKVEIL_APP_ID);
}

QString objectPath()
{
    return u'/' + serviceName().replace(u'.', u'/');
}

bool sessionBusAvailable()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return false;
    const QFileInfo socket(runtime + QStringLiteral("/bus"));
    return socket.exists() && !socket.isDir() && !socket.isFile();
}

Delivery send(Start::Command command, int bufferNumber, QString &why)
{
    if (!sessionBusAvailable()) {
        why = QStringLiteral("there is no session bus (DBUS_SESSION_BUS_ADDRESS is not set)");
        return Delivery::Failed;
    }
    SenderConnection connection;
    QDBusConnection &bus = connection.bus();
    if (!bus.isConnected()) {
        why = QStringLiteral("cannot reach the session bus: ") + bus.lastError().message();
        return Delivery::Failed;
    }
    const Method *method = methodFor(command);
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), objectPath(),
                                                       serviceName(), QLatin1String(method->name));
    if (method->takesBuffer)
        call << bufferNumber;
    // Whoever owns the name now; never a program the bus would start for the call.
    call.setAutoStartService(false);
    const QDBusMessage answer = bus.call(call, QDBus::Block, CallTimeoutMs);
    if (answer.type() == QDBusMessage::ReplyMessage)
        return Delivery::Delivered;
    const QString error = answer.errorName();
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return Delivery::NobodyListens;
    why = error == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        ? QStringLiteral("the running Inkveil did not answer within %1 seconds").arg(CallTimeoutMs / 1000)
        : answer.errorMessage();
    return Delivery::Failed;
}

Delivery sendOnceListening(Start::Command command, int bufferNumber, int timeoutMs, QString &why)
{
    if (!sessionBusAvailable()) {
        why = QStringLiteral("there is no session bus (DBUS_SESSION_BUS_ADDRESS is not set)");
        return Delivery::Failed;
    }
    SenderConnection connection;
    QDBusConnection &bus = connection.bus();
    if (!bus.isConnected()) {
        why = QStringLiteral("cannot reach the session bus: ") + bus.lastError().message();
        return Delivery::Failed;
    }
    const QDeadlineTimer deadline(timeoutMs);
    while (!nameHasOwner(bus, why) && why.isEmpty()) {
        if (deadline.hasExpired()) {
            why = QStringLiteral("the Inkveil that is starting did not take commands within %1 seconds")
                      .arg(timeoutMs / 1000);
            return Delivery::Failed;
        }
        QThread::msleep(100);
    }
    if (!why.isEmpty())
        return Delivery::Failed;
    return send(command, bufferNumber, why);
}

void listen()
{
    if (!sessionBusAvailable())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "inkveil: no commands from other programs: %s\n",
                     qPrintable(bus.lastError().message()));
        return;
    }
    static Receiver receiver;
    if (!bus.registerVirtualObject(objectPath(), &receiver)) {
        std::fprintf(stderr, "inkveil: no commands from other programs: %s\n",
                     qPrintable(bus.lastError().message()));
        return;
    }
    // RequestName without waiting: DBUS_NAME_FLAG_DO_NOT_QUEUE (4), so a name that is
    // another's is not taken over later behind its back.
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    request << serviceName() << uint(4);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(request, CallTimeoutMs),
                                                QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher *call) {
        const QDBusPendingReply<uint> reply = *call;
        call->deleteLater();
        if (reply.isError()) {
            std::fprintf(stderr, "inkveil: no commands from other programs: %s\n",
                         qPrintable(reply.error().message()));
            return;
        }
        // 1: the primary owner now; 4: ours already.
        if (reply.value() != 1 && reply.value() != 4)
            std::fprintf(stderr,
                         "inkveil: another Inkveil of this login owns %s on the session bus "
                         "(one on another display); commands go to that one\n",
                         qPrintable(serviceName()));
    });
}

}  // namespace commandbus
