/*
 * Carries termination signals into the Qt event loop through one pipe shared by the process. The
 * signal handler writes to it, the notifier wakes drain, and drain calls the stored callback.
 * watch opens the pipe before installing the handlers, and unwatch goes the other way round.
 */
#include "platform/termination_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

int g_signalPipe[2] = {-1, -1};
constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

void onTerminationSignal(int signal)
{
    const char byte = char(signal);
    // When the non-blocking pipe is full the byte is dropped, but those already waiting still wake
    // drain.
    [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &byte, 1);
}

}  // namespace

bool TerminationSignals::watch(std::function<void()> received)
{
    if (g_signalPipe[0] >= 0 || pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_received = std::move(received);
    m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] { drain(); });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : Signals)
        sigaction(signal, &action, nullptr);
    return true;
}

void TerminationSignals::unwatch()
{
    // The destructor also comes here: an object whose watch failed must leave another's pipe and
    // handlers alone.
    if (!m_notifier)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // Reset before the pipe closes, so that no later signal writes to a closed descriptor.
    for (int signal : Signals)
        sigaction(signal, &action, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    close(g_signalPipe[0]);
    close(g_signalPipe[1]);
    g_signalPipe[0] = g_signalPipe[1] = -1;
}

void TerminationSignals::drain()
{
    char bytes[16];
    bool received = false;
    // Three waiting bytes make one call; O_NONBLOCK ends the loop once the pipe is empty.
    while (read(g_signalPipe[0], bytes, sizeof bytes) > 0)
        received = true;
    if (received && m_received)
        m_received();
}

void TerminationSignals::runHandler(const std::function<void()> &otherwise) const
{
    // A copy: the handler may replace itself.
    if (m_handler) {
        const std::function<void()> handler = m_handler;
        handler();
    } else if (otherwise) {
        otherwise();
    }
}

}  // namespace platform
