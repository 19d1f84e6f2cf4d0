#pragma once
// SIGTERM, SIGINT and SIGHUP on a real desktop: the signal handler only writes a byte,
// and the event loop runs the program's answer on the user-interface thread. One watch
// at a time in a process.

#include <functional>

class QSocketNotifier;

namespace platform {

class TerminationSignals {
public:
    TerminationSignals() = default;
    ~TerminationSignals() { unwatch(); }
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // `received` runs once for the signals that arrived since the loop last looked. False
    // when another watch is on or no pipe could be made.
    bool watch(std::function<void()> received);
    // The signals end the process again.
    void unwatch();

    // What a signal does; without it `otherwise` (the backend's own end) runs.
    void setHandler(std::function<void()> handler) { m_handler = std::move(handler); }
    bool hasHandler() const { return bool(m_handler); }
    void runHandler(const std::function<void()> &otherwise) const;

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
    std::function<void()> m_received;
    std::function<void()> m_handler;
};

}  // namespace platform
