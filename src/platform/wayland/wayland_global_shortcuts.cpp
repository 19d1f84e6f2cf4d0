/*
 * Reaches the desktop portal over the session bus in two steps: one request opens a session, a
 * second binds the wanted shortcuts in it. A call's own reply is used only to notice an error; the
 * outcome comes later as a Response signal on a request object whose path is worked out
 * beforehand. bind() stores the list and, depending on the state, opens the session, sends the
 * list at once or leaves it for onSessionResponse to send. Activated and Deactivated signals
 * naming the open session then reach the callback as an id with down or up. A failed session is
 * final, while a failed binding is only printed.
 */
#include "platform/wayland/wayland_global_shortcuts.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <cstdio>

namespace {

// One entry of the portal's a(sa{sv}) shortcut list.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

// QtDBus marshals the type through this pair of operators. The field order between beginStructure
// and endStructure gives the (sa{sv}) signature, so both operators must keep it.
QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

}  // namespace

// Has to stand at global scope, outside the namespaces; it lets the type travel inside a QVariant.
Q_DECLARE_METATYPE(PortalShortcut)

namespace platform::wayland {

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// How long the portal may take to take a call (not to answer it: the answer comes as a
// signal, whenever the user has agreed).
constexpr int PortalCallTimeoutMs = 5000;

}  // namespace

GlobalShortcuts::GlobalShortcuts(std::function<void(const QString &, bool)> changed)
    : m_changed(std::move(changed))
{
    // The entry and the list of entries are separate D-Bus types, and both must be registered
    // before sendBinding puts a list into a message.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

GlobalShortcuts::~GlobalShortcuts() = default;

void GlobalShortcuts::bind(const std::vector<GlobalShortcut> &shortcuts)
{
    // While the session is opening, a newer list just replaces the stored one, so two early calls
    // end in one binding with the latest list. After a failure the list is stored but nothing is
    // sent.
    m_wanted = shortcuts;
    if (m_state == State::Closed)
        createSession();
    else if (m_state == State::Open)
        sendBinding();
}

// The portal derives the path from the caller's unique bus name, without its colon and with dots
// as underscores. For ":1.42" and the token "inkveil_session1" the path ends in
// "/request/1_42/inkveil_session1".
QString GlobalShortcuts::requestPath(const QString &token) const
{
    QString sender = QDBusConnection::sessionBus().baseService();
    sender.remove(0, sender.startsWith(u':') ? 1 : 0);
    sender.replace(u'.', u'_');
    return PortalPath + QStringLiteral("/request/") + sender + u'/' + token;
}

void GlobalShortcuts::fail(const QString &why)
{
    // A call error and a refusal can both lead here; only the first reason is printed.
    if (m_state == State::Failed)
        return;
    m_state = State::Failed;
    std::fprintf(stderr,
                 "inkveil: the desktop's global shortcuts are not available (%s); bind "
                 "`inkveil --capture` to a key in the desktop's settings instead\n",
                 qPrintable(why));
}

void GlobalShortcuts::createSession()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        fail(QStringLiteral("no session bus"));
        return;
    }
    // Set before the call goes out, so that a second bind() meanwhile does not open a second
    // session.
    m_state = State::Opening;
    // The counter is shared with sendBinding, which keeps request paths apart: "inkveil_session1"
    // is followed by "inkveil_bind2".
    const QString token = QStringLiteral("inkveil_session%1").arg(++m_requests);
    // Listened to before the call, so that no answer can come first.
    bus.connect(PortalService, requestPath(token), RequestInterface, QStringLiteral("Response"),
                this, SLOT(onSessionResponse(uint, QVariantMap)));
    bus.connect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"), this,
                SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    bus.connect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Deactivated"), this,
                SLOT(onDeactivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath,
                                                       ShortcutsInterface,
                                                       QStringLiteral("CreateSession"));
    call << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("session_handle_token"), QStringLiteral("inkveil")}};
    // The watcher belongs to this object, and the connection ends with it, so the lambda cannot
    // run on a destroyed object. Success needs no handling here, since the session handle comes
    // with the Response signal.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, PortalCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        if (w->isError())
            fail(w->error().message());
    });
}

void GlobalShortcuts::onSessionResponse(uint response, const QVariantMap &results)
{
    // An answer that comes after the call has already failed is dropped, so Failed never turns
    // back into Open.
    if (m_state != State::Opening)
        return;
    m_session = results.value(QStringLiteral("session_handle")).toString();
    if (response != 0 || m_session.isEmpty()) {
        fail(QStringLiteral("the session was refused"));
        return;
    }
    m_state = State::Open;
    if (m_wanted)
        sendBinding();
}

// Needs an open session and a stored list, which it dereferences unchecked; both callers see to
// that.
void GlobalShortcuts::sendBinding()
{
    QList<PortalShortcut> list;
    for (const GlobalShortcut &shortcut : *m_wanted) {
        QVariantMap properties{{QStringLiteral("description"), shortcut.description}};
        if (!shortcut.preferredTrigger.isEmpty())
            properties.insert(QStringLiteral("preferred_trigger"), shortcut.preferredTrigger);
        list.append(PortalShortcut{shortcut.id, properties});
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = QStringLiteral("inkveil_bind%1").arg(++m_requests);
    bus.connect(PortalService, requestPath(token), RequestInterface, QStringLiteral("Response"),
                this, SLOT(onBindResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath,
                                                       ShortcutsInterface,
                                                       QStringLiteral("BindShortcuts"));
    // The session must go out as an object path, not a plain string, or the call's signature would
    // not match. The list needs fromValue because it is a custom type.
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(list)
         << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, PortalCallTimeoutMs), this);
    // An error here leaves the session open, so a later bind() can try again.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        if (w->isError())
            std::fprintf(stderr, "inkveil: the desktop did not bind the shortcuts (%s)\n",
                         qPrintable(w->error().message()));
    });
}

void GlobalShortcuts::onBindResponse(uint response, const QVariantMap &)
{
    // Refused or cancelled by the user: the shortcuts stay unbound and the key bindings
    // of the desktop remain the way.
    if (response != 0)
        std::fputs("inkveil: the desktop's global shortcuts were not bound\n", stderr);
}

void GlobalShortcuts::onActivated(const QDBusObjectPath &session, const QString &id, qulonglong,
                                  const QVariantMap &)
{
    // The signals are connected before the session exists, so the state is checked as well as the
    // session path.
    if (m_state == State::Open && session.path() == m_session)
        m_changed(id, true);
}

void GlobalShortcuts::onDeactivated(const QDBusObjectPath &session, const QString &id,
                                    qulonglong, const QVariantMap &)
{
    if (m_state == State::Open && session.path() == m_session)
        m_changed(id, false);
}

}  // namespace platform::wayland
