// The form runtime in virtual time: timers at their intervals, ticks that yield, missed
// ticks, Sleep and DoEvents.

#include "runtime_fixture.h"

namespace runtime {
namespace {

TEST_F(Runtime, TimerTicksAtItsIntervalInVirtualTime)
{
    std::vector<qint64> ticks;
    Timer timer([&] { ticks.push_back(sim().monotonicMs()); });
    sim().advance(5);
    timer.setInterval(20);
    timer.setEnabled(true);
    sim().advance(100);
    EXPECT_EQ(ticks, (std::vector<qint64>{25, 45, 65, 85, 105}));
    EXPECT_EQ(sim().monotonicMs(), 105);
}

TEST_F(Runtime, TimerNeverReentersItselfWhenItsTickYields)
{
    // Both the form runtime's timer and the backend's own guard against re-entry.
    struct Row {
        const char *name;
        std::function<std::function<void()>(std::function<void()> tick)> start;
    };
    const Row rows[] = {
        {"a form timer",
         [](std::function<void()> tick) {
             auto timer = std::make_shared<Timer>(std::move(tick));
             timer->setInterval(10);
             timer->setEnabled(true);
             return std::function<void()>([timer] { timer->setEnabled(false); });
         }},
        {"a backend timer",
         [this](std::function<void()> tick) {
             const int id = sim().startTimer(10, std::move(tick));
             return std::function<void()>([this, id] { sim().stopTimer(id); });
         }},
    };
    for (const Row &row : rows) {
        int depth = 0, deepest = 0, ticks = 0, otherTicksInside = 0;
        const auto stop = row.start([&] {
            ++ticks;
            deepest = std::max(deepest, ++depth);
            if (depth == 1) {  // a nested tick would not yield again: a fault fails, not recurses
                Sleep(25);     // the timer falls due twice meanwhile
                DoEvents();
            }
            --depth;
        });
        Timer other([&] { otherTicksInside += depth; });
        other.setInterval(10);
        other.setEnabled(true);
        sim().advance(100);
        stop();
        EXPECT_EQ(deepest, 1) << row.name;
        EXPECT_GE(ticks, 3) << row.name;
        EXPECT_GT(otherTicksInside, 0) << "another timer still ticks inside the yield, " << row.name;
    }
}

TEST_F(Runtime, TicksMissedWhileBlockedCoalesceIntoOne)
{
    std::vector<qint64> ticks;
    Timer timer([&] { ticks.push_back(sim().monotonicMs()); });
    timer.setInterval(10);
    timer.setEnabled(true);
    Sleep(55);
    EXPECT_TRUE(ticks.empty()) << "nothing ticks during Sleep";
    DoEvents();
    sim().advance(5);
    EXPECT_EQ(ticks, (std::vector<qint64>{55, 60}));
}

TEST_F(Runtime, TimerEnableIntervalAndRestart)
{
    struct Row {
        const char *name;
        std::function<void(Timer &, SimBackend &, std::vector<qint64> &ticks)> script;
        std::vector<qint64> expected;
    };
    const Row rows[] = {
        {"interval 0 gives no ticks",
         [](Timer &t, SimBackend &s, std::vector<qint64> &) {
             t.setInterval(0);
             t.setEnabled(true);
             s.advance(100);
         },
         {}},
        {"disabled gives no ticks",
         [](Timer &t, SimBackend &s, std::vector<qint64> &) {
             t.setInterval(10);
             s.advance(100);
         },
         {}},
        {"enabling again restarts the countdown",
         [](Timer &t, SimBackend &s, std::vector<qint64> &) {
             t.setInterval(50);
             t.setEnabled(true);
             s.advance(30);
             t.setEnabled(true);
             s.advance(60);
         },
         {80}},
        {"a new interval restarts the countdown",
         [](Timer &t, SimBackend &s, std::vector<qint64> &) {
             t.setInterval(50);
             t.setEnabled(true);
             s.advance(40);
             t.setInterval(30);
             s.advance(40);
         },
         {70}},
        {"disabling stops it",
         [](Timer &t, SimBackend &s, std::vector<qint64> &) {
             t.setInterval(10);
             t.setEnabled(true);
             s.advance(25);
             t.setEnabled(false);
             s.advance(50);
         },
         {10, 20}},
        {"a tick may switch its own timer off",
         [](Timer &t, SimBackend &s, std::vector<qint64> &ticks) {
             t.setTick([&t, &s, &ticks] {
                 ticks.push_back(s.monotonicMs());
                 t.setEnabled(false);
             });
             t.setInterval(10);
             t.setEnabled(true);
             s.advance(50);
         },
         {10}},
    };
    for (const Row &row : rows) {
        std::vector<qint64> ticks;
        Timer timer([&] { ticks.push_back(sim().monotonicMs()); });
        const qint64 start = sim().monotonicMs();
        row.script(timer, sim(), ticks);
        for (qint64 &t : ticks)
            t -= start;
        EXPECT_EQ(ticks, row.expected) << row.name;
    }
}

TEST_F(Runtime, TimerDeletedByItsOwnTickStopsCleanly)
{
    int ticks = 0;
    auto timer = std::make_unique<Timer>();
    timer->setTick([&] {
        ++ticks;
        timer.reset();
    });
    timer->setInterval(10);
    timer->setEnabled(true);
    sim().advance(100);
    EXPECT_EQ(ticks, 1);
}

TEST_F(Runtime, SleepLetsScriptedChangesHappenButDeliversNothing)
{
    ProbeForm form;
    form.showAt(QRect(0, 0, 100, 100));
    std::vector<std::string> order;
    Timer timer([&] { order.push_back("tick at " + std::to_string(sim().monotonicMs())); });
    timer.setInterval(10);
    timer.setEnabled(true);
    sim().schedule(30, [&] { sim().keyDown(VK_HOME); });

    Sleep(100);
    EXPECT_LT(GetAsyncKeyState(VK_HOME), 0) << "the key went down during the sleep";
    EXPECT_TRUE(form.keys.empty()) << "its message waits for a yield";
    EXPECT_TRUE(order.empty());

    DoEvents();
    ASSERT_EQ(form.keys.size(), 1u);
    EXPECT_EQ(form.keys[0].first, VK_HOME);
    EXPECT_EQ(order, (std::vector<std::string>{"tick at 100"}));
    form.Unload();
}

}  // namespace
}  // namespace runtime
