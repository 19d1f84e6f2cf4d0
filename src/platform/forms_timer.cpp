// The form runtime's Timer over the backend's clock, and its input gate: an input-driven
// timer whose tick saw nothing stops its backend timer and sleeps until input arrives.

#include "platform/forms_timer.h"

#include "platform/backend.h"
#include "platform/win32.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

bool g_inputGate = true;

// The sleeping input-driven timers, woken together when input arrives. The listener is
// given to each backend once.
std::vector<Timer *> &sleepingTimers()
{
    static std::vector<Timer *> timers;
    return timers;
}

int g_listenerGeneration = -1;

}  // namespace

// Wakes every sleeping timer; each starts at once.
struct TimerWaker {
    static void wakeAll()
    {
        const std::vector<Timer *> timers = std::exchange(sleepingTimers(), {});
        for (Timer *timer : timers)
            timer->wake();
    }
    static void listen()
    {
        if (g_listenerGeneration == platform::backendGeneration())
            return;
        g_listenerGeneration = platform::backendGeneration();
        sleepingTimers().clear();  // a sleeping timer of an earlier backend has no id here
        platform::input().setInputListener([] { wakeAll(); });
    }
};

Timer::Timer(std::function<void()> tick) : m_tick(std::move(tick)) {}

Timer::~Timer()
{
    *m_alive = false;
    stop();
}

void Timer::setInterval(int32_t ms)
{
    m_interval = ms;
    restart();
}

void Timer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    restart();
}

void Timer::setInputDriven(std::function<bool()> stillNeeded, WakeUp wakeUp)
{
    m_inputDriven = true;
    m_stillNeeded = std::move(stillNeeded);
    m_wakeUp = wakeUp;
    restart();
}

void Timer::setInputGateEnabled(bool enabled)
{
    g_inputGate = enabled;
    if (!enabled)
        TimerWaker::wakeAll();
}

bool Timer::inputGateEnabled()
{
    return g_inputGate;
}

bool Timer::isGated() const
{
    return m_inputDriven && g_inputGate && platform::hasBackend();
}

void Timer::stop()
{
    if (m_asleep) {
        std::erase(sleepingTimers(), this);
        m_asleep = false;
    }
    m_quietGeneration.reset();
    if (m_id != 0 && platform::hasBackend() && m_generation == platform::backendGeneration())
        platform::clock().stopTimer(m_id);
    m_id = 0;
}

void Timer::restart()
{
    stop();
    if (!m_enabled || m_interval <= 0 || !platform::hasBackend())
        return;
    m_firstPressSinceTick = platform::input().pressCount() + 1;
    m_beatOriginMs = platform::clock().monotonicMs();
    startBackendTimer(-1);
}

void Timer::startBackendTimer(int firstDueMs)
{
    m_generation = platform::backendGeneration();
    m_id = platform::clock().startTimer(
        m_interval,
        [this, alive = m_alive] {
            if (*alive)
                fire();
        },
        firstDueMs);
}

void Timer::fallAsleep()
{
    TimerWaker::listen();
    if (m_id != 0 && m_generation == platform::backendGeneration())
        platform::clock().stopTimer(m_id);
    m_id = 0;
    m_asleep = true;
    sleepingTimers().push_back(this);
}

void Timer::wake()
{
    m_asleep = false;
    m_quietGeneration.reset();
    if (!m_enabled || m_interval <= 0 || !platform::hasBackend())
        return;
    if (m_wakeUp == WakeUp::AtOnce) {
        startBackendTimer(0);
        return;
    }
    // The ticks the sleep skipped would have found nothing; the next one is due where the
    // beat puts it. A tick due this very moment runs now.
    const qint64 sinceOrigin = std::max<qint64>(0, platform::clock().monotonicMs() - m_beatOriginMs);
    const qint64 intoBeat = sinceOrigin % m_interval;
    startBackendTimer(intoBeat == 0 ? 0 : int(m_interval - intoBeat));
}

void Timer::fire()
{
    if (m_running || !m_tick)
        return;
    const bool gated = isGated();
    std::optional<quint64> before;
    bool downBefore = true;
    if (gated) {
        before = platform::input().inputGeneration();
        downBefore = !before || platform::input().isAnyKeyDown();
        if (!downBefore && m_quietGeneration == before && !(m_stillNeeded && m_stillNeeded())) {
            fallAsleep();
            return;
        }
    }
    m_running = true;
    const int id = m_id;
    const std::shared_ptr<bool> alive = m_alive;
    // A copy: the tick may replace itself with setTick.
    const std::function<void()> tick = m_tick;
    // The tick counts the presses made since the previous one began.
    const platform::PressHorizon horizon(m_firstPressSinceTick);
    m_firstPressSinceTick = platform::input().pressCount() + 1;
    tick();
    if (!*alive)
        return;
    m_running = false;
    // Whatever the tick did to the timer itself (stopped, restarted) left it unjudged.
    if (gated && m_id == id && id != 0 && !downBefore
        && platform::input().inputGeneration() == before && !platform::input().isAnyKeyDown())
        m_quietGeneration = before;
    else
        m_quietGeneration.reset();
}
