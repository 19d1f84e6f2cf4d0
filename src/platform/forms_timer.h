#pragma once
// The form runtime's Timer: ticks on the backend's clock between events, never
// re-entered, and, for a timer that only watches the input, asleep while the input
// rests (the input gate). forms.h includes it; the forms need not name this header.

#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class Timer {
public:
    explicit Timer(std::function<void()> tick = {});
    ~Timer();
    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;

    // An interval of 0 or less gives no ticks.
    int32_t Interval() const { return m_interval; }
    void setInterval(int32_t ms);  // restarts a running timer
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);  // enabling (again) restarts the countdown
    void setTick(std::function<void()> tick) { m_tick = std::move(tick); }

    // An input-driven timer: its ticks read only the input and what input changes, so a
    // tick that finds nothing down and leaves the input state as it found it (it cleared
    // no pressed-since bit) has seen nothing and done nothing, and so would the next one
    // while the input rests. The timer then sleeps, with no backend timer running, until
    // input arrives, and runs its next tick at once, or, woken `OnItsBeat`, when the tick
    // would have come had it never slept: a slow timer's ticks then fall exactly where
    // they always did, so a key pressed between two of them is seen no sooner than before.
    // `stillNeeded`, when given, keeps it ticking while it answers true (state that
    // changes with time rather than input).
    enum class WakeUp { AtOnce, OnItsBeat };
    void setInputDriven(std::function<bool()> stillNeeded = {}, WakeUp wakeUp = WakeUp::AtOnce);
    // On by default; off runs every tick, for tests that compare both.
    static void setInputGateEnabled(bool enabled);
    static bool inputGateEnabled();
    bool isAsleep() const { return m_asleep; }
    // The next tick counts the presses from `mark` (platform::nextKeyPressMark) on, not
    // only those since the timer was started: a timer started again after a wait lets the
    // presses made during the wait count.
    void countPressesFrom(uint64_t mark) { m_firstPressSinceTick = mark; }

private:
    friend struct TimerWaker;
    void restart();
    void stop();
    void fire();
    void fallAsleep();
    void wake();
    void startBackendTimer(int firstDueMs);
    bool isGated() const;
    std::function<void()> m_tick;
    int32_t m_interval = 0;
    bool m_enabled = false;
    bool m_running = false;  // inside a tick: never re-entered
    int m_id = 0;
    int m_generation = 0;  // the backend generation m_id belongs to
    bool m_inputDriven = false;
    std::function<bool()> m_stillNeeded;
    bool m_asleep = false;
    WakeUp m_wakeUp = WakeUp::AtOnce;
    // When the countdown last started (the backend clock's milliseconds): the beat a
    // timer woken OnItsBeat keeps.
    qint64 m_beatOriginMs = 0;
    // The input generation a tick left unchanged with nothing down: while it stays so,
    // ticks are skipped.
    std::optional<quint64> m_quietGeneration;
    // The first press made after the previous tick began, or after the timer started
    // (InputService::pressCount() + 1 then): an older one was there before this timer
    // last looked, and its ticks do not count it.
    std::optional<quint64> m_firstPressSinceTick;
    // Cleared by the destructor, so that a tick that deletes its own timer returns safely.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
