#include "platform/qt_timers.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace platform {

QtTimers::QtTimers(std::function<bool()> mayTick, std::function<void()> tickEnded)
    : m_mayTick(std::move(mayTick)), m_tickEnded(std::move(tickEnded))
{
}

QtTimers::~QtTimers()
{
    deleteAll();
}

void QtTimers::deleteAll()
{
    for (auto &[id, entry] : m_timers)
        delete entry.timer;
    m_timers.clear();
}

int QtTimers::start(int intervalMs, std::function<void()> tick, int firstDueMs)
{
    const int id = m_next++;
    auto *timer = new QTimer;
    timer->setTimerType(Qt::PreciseTimer);
    const int interval = std::max(intervalMs, 0);
    timer->setInterval(firstDueMs >= 0 ? firstDueMs : interval);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id] { run(id); });
    m_timers[id] = Entry{timer, std::move(tick), interval};
    timer->start();
    return id;
}

void QtTimers::run(int id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end() || it->second.running || it->second.stopped || !m_mayTick())
        return;
    // The entry stays in the map while its tick runs (stop only marks it), so the tick is
    // never destroyed under its own feet.
    it->second.running = true;
    // A first tick due early: from now on the timer keeps its own interval.
    if (it->second.timer->interval() != it->second.interval)
        it->second.timer->setInterval(it->second.interval);
    it->second.tick();
    if (m_tickEnded)
        m_tickEnded();
    it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second.running = false;
    if (it->second.stopped) {
        it->second.timer->deleteLater();
        m_timers.erase(it);
    }
}

void QtTimers::stop(int id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second.timer->stop();
    if (it->second.running) {
        it->second.stopped = true;
        return;
    }
    it->second.timer->deleteLater();
    m_timers.erase(it);
}

void QtTimers::stopAll()
{
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        it->second.timer->stop();
        if (it->second.running) {
            it->second.stopped = true;  // its tick is on the stack; dropped when it returns
            ++it;
        } else {
            it->second.timer->deleteLater();
            it = m_timers.erase(it);
        }
    }
}

}  // namespace platform
