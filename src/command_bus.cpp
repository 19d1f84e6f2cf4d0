/*
 * Carries one command from a newly started program to the one already running, over D-Bus. The
 * sender calls send, or sendOnceListening while the other program is still starting; the running
 * program calls listen, after which Receiver answers each method call and queues
 * Start::runCommand. Both sides ask sessionBusAvailable first, which probes the bus socket by
 * hand, because a toolkit connection to a stuck bus could block for good. The Methods table serves
 * sender, receiver and introspection alike, so the three agree on names and arguments.
 */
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
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#ifndef INKVEIL_APP_ID
#error "INKVEIL_APP_ID names the program on the bus; the build defines it"
#endif

namespace commandbus {

namespace {

// The running program answers at once, so a few seconds mean it is stuck.
constexpr int CallTimeoutMs = 5000;
// A bus that does not greet a new client within this is taken as no bus.
constexpr int GreetingTimeoutMs = 2000;

// The socket of the session bus: the first unix:path= or unix:abstract= address of
// DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus; the bool says abstract. Nothing
// for an address of another kind, which is not probed.
struct BusSocket {
    // Already unescaped, and without the leading zero byte of an abstract name; busGreets makes
    // room for that byte.
    QByteArray name;
    bool abstract = false;
};

// D-Bus addresses may write bytes as % and two hex digits: "%2Ftmp%2Fbus" becomes "/tmp/bus".
QByteArray unescapedValue(const QByteArray &value)
{
    return QByteArray::fromPercentEncoding(value);
}

// An empty result has two meanings, told apart by `otherKind`: false when neither variable is set,
// true when addresses are given but none has a unix path or abstract name. The caller takes the
// first as no bus and the second as a bus it cannot probe.
std::optional<BusSocket> sessionBusSocket(bool &otherKind)
{
    otherKind = false;
    const QByteArray addresses = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (addresses.isEmpty()) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return std::nullopt;
        return BusSocket{runtime + "/bus", false};
    }
    // Semicolons separate the addresses, commas the key=value pairs inside one. For
    // "unix:path=/run/user/1000/bus,guid=ab", mid(5) drops "unix:", the split gives two pairs, and
    // the first yields "/run/user/1000/bus".
    for (const QByteArray &address : addresses.split(';')) {
        if (!address.startsWith("unix:"))
            continue;
        for (const QByteArray &pair : address.mid(5).split(',')) {
            if (pair.startsWith("path="))
                return BusSocket{unescapedValue(pair.mid(5)), false};
            if (pair.startsWith("abstract="))
                return BusSocket{unescapedValue(pair.mid(9)), true};
        }
    }
    otherKind = true;
    return std::nullopt;
}

// Waits for `events` on the descriptor until the deadline; false when it passed.
bool waitFor(int descriptor, short events, const QDeadlineTimer &deadline)
{
    // The time left is worked out again on each round, so signals that interrupt poll cannot
    // stretch the wait. A deadline already past gives 0, which still looks once. An error or
    // hang-up on the descriptor also counts as ready; the send or recv that follows meets it.
    for (;;) {
        pollfd entry{descriptor, events, 0};
        const int ready = ::poll(&entry, 1, int(std::max<qint64>(0, deadline.remainingTime())));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Whether the bus at the socket greets a client: it answers the first step of the
// handshake (the EXTERNAL authentication) within GreetingTimeoutMs. The toolkit's own
// connection waits on a bus without any bound, so a stopped or wedged bus is found out
// here first.
bool busGreets(const BusSocket &socket)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte, which the zeroed structure already holds, so the
    // copy begins one byte later. The size check keeps at least one byte free after the name,
    // which ends a path.
    const qsizetype offset = socket.abstract ? 1 : 0;
    if (socket.name.isEmpty() || socket.name.size() + offset >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path + offset, socket.name.constData(), size_t(socket.name.size()));
    // The kernel takes every counted byte of an abstract name as part of it, so no terminator is
    // counted there. The 18 characters of "/run/user/1000/bus" give the offset of sun_path plus
    // 19; an abstract name of 18 also gives 19, for its leading zero.
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + socket.name.size()
                                       + (socket.abstract ? 0 : 1));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0)
        return false;
    // One deadline covers connecting and reading together, so a bus that answers in dribbles
    // cannot take longer than GreetingTimeoutMs in all.
    const QDeadlineTimer deadline(GreetingTimeoutMs);
    bool greeted = false;
    if (::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), length) == 0
        || (errno == EINPROGRESS && waitFor(descriptor, POLLOUT, deadline))) {
        // The protocol wants a zero byte before the first line, and the user id as the hex of its
        // decimal digits: uid 1000 is sent as 31303030.
        const QByteArray request = QByteArray(1, '\0') + "AUTH EXTERNAL "
            + QByteArray::number(qulonglong(::getuid())).toHex() + "\r\n";
        QByteArray answer;
        if (::send(descriptor, request.constData(), size_t(request.size()), MSG_NOSIGNAL)
            == ssize_t(request.size())) {
            char buffer[256];
            // The answer may come in pieces, so reading goes on until a line end. A closed
            // connection or a read error ends it with what has arrived.
            while (!answer.contains('\n') && waitFor(descriptor, POLLIN, deadline)) {
                const ssize_t got = ::recv(descriptor, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                answer.append(buffer, got);
            }
        }
        // Only acceptance counts: a bus that refuses this user with another reply is treated like
        // one that stays silent.
        greeted = answer.startsWith("OK ");
    }
    ::close(descriptor);
    return greeted;
}

// One row joins a method's name on the bus to its command and says whether it carries the buffer
// number. A new command needs its row here to be sent, received and described.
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

// Null for a command without a row. send uses the result unchecked, so each command given to it
// must be in the table.
const Method *methodFor(Start::Command command)
{
    for (const Method &method : Methods)
        if (method.command == command)
            return &method;
    return nullptr;
}

// Built from the table, so that what the bus shows to tools matches what handleMessage accepts;
// the `i` is D-Bus's int32.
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

// Answers at one path for the whole interface, looking methods up in the table instead of
// declaring a slot for each. A false from handleMessage leaves the call to the toolkit, which
// replies with an error of its own.
class Receiver : public QDBusVirtualObject {
public:
    QString introspect(const QString &path) const override
    {
        return path == objectPath() ? introspection() : QString();
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // D-Bus lets a caller leave the interface out, so an empty one is accepted; a different
        // one is not ours.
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
            // The type is checked before the range because toInt would also convert a string: "2"
            // is refused like 0 or 4, and only an int32 from 1 to 3 passes.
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
        // The reply goes out before the command is queued, so the sender learns that the command
        // was accepted, not how it ended.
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
    // The toolkit finds the connection by this name, so opening and closing must use the same one.
    static QString name() { return QStringLiteral("inkveil-command"); }
    QDBusConnection m_bus;
};

// False means either that nobody owns the name or that the question failed; only the second writes
// to `why`, and the caller tells them apart by that.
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
    // The replacement works on the temporary string returned here, and sender and receiver both
    // take their path from this function.
    return u'/' + serviceName().replace(u'.', u'/');
}

// The first call may block for up to GreetingTimeoutMs; later ones return the stored answer, even
// if the bus has come or gone since.
bool sessionBusAvailable()
{
    // Asked once: the answer holds for the life of the process.
    static const bool available = [] {
        bool otherKind = false;
        const std::optional<BusSocket> socket = sessionBusSocket(otherKind);
        if (otherKind)
            return true;  // a kind of address the toolkit knows and this check does not
        if (!socket)
            return false;
        if (!socket->abstract) {
            // A path that is missing, a directory or a plain file cannot be a listening socket, so
            // it means no bus, without a message.
            const QFileInfo file(QFile::decodeName(socket->name));
            if (!file.exists() || file.isDir() || file.isFile())
                return false;
        }
        if (busGreets(*socket))
            return true;
        std::fprintf(stderr, "inkveil: the session bus at %s does not answer; going on without it\n",
                     socket->name.constData());
        return false;
    }();
    return available;
}

// `bufferNumber` matters only for a command whose row takes it, and its range is left to the
// receiver: 4 comes back as an InvalidArgs error and so as Failed, with that text in `why`.
Delivery send(Start::Command command, int bufferNumber, QString &why)
{
    if (!sessionBusAvailable()) {
        why = QStringLiteral("there is no session bus that answers");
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
    // With autostart off, these errors mean that no program owns the name. They are kept apart
    // from failures and leave `why` untouched.
    const QString error = answer.errorName();
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return Delivery::NobodyListens;
    why = error == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        ? QStringLiteral("the running Inkveil did not answer within %1 seconds").arg(CallTimeoutMs / 1000)
        : answer.errorMessage();
    return Delivery::Failed;
}

// `why` must be empty on entry, since any text in it is read as a failed question. The name is
// asked for at least once, even with a timeout of 0. The deadline is checked between questions, so
// one slow answer can add up to CallTimeoutMs.
Delivery sendOnceListening(Start::Command command, int bufferNumber, int timeoutMs, QString &why)
{
    if (!sessionBusAvailable()) {
        why = QStringLiteral("there is no session bus that answers");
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
    // The owner may have gone since the last question, so NobodyListens can still come back from
    // here.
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
    // The bus connection keeps a plain pointer to the receiver and does not own it, hence the
    // static lifetime. The object is registered before the name is requested, so whoever sees the
    // name owned finds the object there.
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
    // The application owns the watcher until its answer arrives, so QCoreApplication must exist
    // before listen is called.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(request, CallTimeoutMs),
                                                QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher *call) {
        // The reply keeps its own hold on the result, so the watcher can be released first. As
        // queueing is refused, a name held by another program answers 3 and leads to the warning
        // below.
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
