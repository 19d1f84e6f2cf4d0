// The key state as the program polls it: down, up, and pressed since the last poll.

#include "runtime_fixture.h"

namespace runtime {
namespace {

// Scripts key and mouse button changes on a simulated backend and checks what GetAsyncKeyState
// returns for each poll. The first test gives every row its own backend; the second schedules
// presses on the fixture's backend and polls between sleeps. A poll changes state, because reading
// a code uses up its pressed bit, so the order of polls matters in both.
TEST_F(Runtime, AsyncKeyState)
{
    struct Poll {
        int vk;
        int16_t expected;
    };
    struct Row {
        const char *name;
        std::function<void(SimBackend &)> script;
        std::vector<Poll> polls;
    };
    // The top bit means down now, bit 0 pressed since the last poll. The casts give the negative
    // int16_t values that the function returns.
    const int16_t DownAndPressed = int16_t(0x8001), Down = int16_t(0x8000);
    const Row rows[] = {
        {"a held key is down; pressed only on the first poll",
         [](SimBackend &s) { s.keyDown(VK_HOME); },
         {{VK_HOME, DownAndPressed}, {VK_HOME, Down}}},
        {"a press and release between polls is counted once",
         [](SimBackend &s) { s.tapKey(VK_ESCAPE); },
         {{VK_ESCAPE, 1}, {VK_ESCAPE, 0}}},
        {"an untouched key reads 0", [](SimBackend &) {}, {{VK_END, 0}}},
        {"the left shift key counts as shift, and each code has its own pressed bit",
         [](SimBackend &s) { s.keyDown(VK_LSHIFT); },
         {{VK_SHIFT, DownAndPressed}, {VK_LSHIFT, DownAndPressed}, {VK_RSHIFT, 0}, {VK_SHIFT, Down}}},
        {"the right control key counts as control",
         [](SimBackend &s) { s.keyDown(VK_RCONTROL); },
         {{VK_CONTROL, DownAndPressed}, {VK_LCONTROL, 0}}},
        {"a mouse button is a key",
         [](SimBackend &s) {
             // Buttons are numbered as mask bits: 4 is released again and reads 1, while 2 stays
             // held and reads 0x8001.
             s.mouseDown(4);
             s.mouseUp(4);
             s.mouseDown(2);
         },
         {{VK_MBUTTON, 1}, {VK_RBUTTON, DownAndPressed}, {VK_LBUTTON, 0}}},
    };
    for (const Row &row : rows) {
        SimBackend fresh;  // no key state left from the rows before
        platform::setBackend(&fresh);
        row.script(fresh);
        for (size_t i = 0; i < row.polls.size(); ++i)
            EXPECT_EQ(GetAsyncKeyState(row.polls[i].vk), row.polls[i].expected)
                << row.name << ", poll " << i;
        // fresh is destroyed at the end of this pass, so the fixture's backend must be back in
        // place before then.
        platform::setBackend(&sim());
    }
}

TEST_F(Runtime, PollingWithSleepSeesScriptedPressesOnce)
{
    // The shape of the four-press detector: wait, then ask.
    sim().schedule(50, [&] { sim().mouseDown(4); });
    sim().schedule(100, [&] { sim().mouseUp(4); });
    sim().schedule(200, [&] { sim().mouseDown(4); });
    sim().schedule(260, [&] { sim().mouseUp(4); });
    sim().schedule(330, [&] { sim().mouseDown(4); });
    sim().schedule(350, [&] { sim().mouseUp(4); });
    std::vector<int16_t> polls;
    for (int i = 0; i < 6; ++i) {
        // The expected values need each Sleep to advance simulated time by 80 and run the
        // callbacks that fall due meanwhile.
        Sleep(80);
        polls.push_back(GetAsyncKeyState(VK_MBUTTON));
    }
    // At 80: down; 160: up; 240: down again; 320: up; 400: pressed and released since; 480: 0.
    EXPECT_EQ(polls, (std::vector<int16_t>{int16_t(0x8001), 0, int16_t(0x8001), 0, 1, 0}));
}

}  // namespace
}  // namespace runtime
