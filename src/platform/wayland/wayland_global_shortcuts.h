#pragma once
// The desktop portal's global shortcuts: a session of the program's own, the hotkeys
// bound in it, and the portal's reports of a shortcut pressed and released. Every call
// is asynchronous and bounded in time, so a portal that is missing, lacks the shortcuts
// or never answers costs nothing but the shortcuts themselves: the compositor's own key
// bindings running `inkveil --capture` still work.

#include "platform/backend.h"

#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace platform::wayland {

class GlobalShortcuts : public QObject {
    Q_OBJECT
public:
    // `changed` gets a bound shortcut's id and whether it went down.
    explicit GlobalShortcuts(std::function<void(const QString &id, bool down)> changed);
    ~GlobalShortcuts() override;

    // Opens the session on first use; the list replaces the bound one once it is open.
    void bind(const std::vector<GlobalShortcut> &shortcuts);

private Q_SLOTS:
    void onSessionResponse(uint response, const QVariantMap &results);
    void onBindResponse(uint response, const QVariantMap &results);
    void onActivated(const QDBusObjectPath &session, const QString &id, qulonglong timestamp,
                     const QVariantMap &options);
    void onDeactivated(const QDBusObjectPath &session, const QString &id, qulonglong timestamp,
                       const QVariantMap &options);

private:
    void createSession();
    void sendBinding();
    // The request object the portal answers on for `token`.
    QString requestPath(const QString &token) const;
    void fail(const QString &why);

    std::function<void(const QString &, bool)> m_changed;
    enum class State { Closed, Opening, Open, Failed };
    State m_state = State::Closed;
    QString m_session;
    std::optional<std::vector<GlobalShortcut>> m_wanted;
    int m_requests = 0;
};

}  // namespace platform::wayland
