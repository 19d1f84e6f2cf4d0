#pragma once
// The timers of a real desktop's backend, over the toolkit's event loop: each tick runs
// on the user-interface thread, never re-enters itself, and a timer stopped from inside
// its own tick goes once that tick has returned.

#include <QtGlobal>

#include <functional>
#include <map>

class QTimer;

namespace platform {

class QtTimers {
public:
    // `mayTick` is asked before every tick; a tick it refuses is skipped, not delayed.
    // `tickEnded` runs after every tick that ran.
    explicit QtTimers(std::function<bool()> mayTick, std::function<void()> tickEnded = {});
    ~QtTimers();
    QtTimers(const QtTimers &) = delete;
    QtTimers &operator=(const QtTimers &) = delete;

    // A first tick after `firstDueMs` where it is not negative, then one every
    // `intervalMs`. The id is never 0.
    int start(int intervalMs, std::function<void()> tick, int firstDueMs = -1);
    void stop(int id);
    // Every timer stopped; one whose tick is running goes when the tick returns.
    void stopAll();
    // Every timer deleted at once; only where no tick can be running.
    void deleteAll();

private:
    struct Entry {
        QTimer *timer = nullptr;
        std::function<void()> tick;
        int interval = 0;  // the timer's own, once a first tick due earlier has run
        bool running = false;
        bool stopped = false;
    };

    void run(int id);

    std::function<bool()> m_mayTick;
    std::function<void()> m_tickEnded;
    std::map<int, Entry> m_timers;
    int m_next = 1;
};

}  // namespace platform
