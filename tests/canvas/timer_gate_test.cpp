// Input-driven timers sleep while the input rests. The same scripted input, played once
// with the gate and once with every tick run, must give the same sequence of what the
// program does: screen copies, captures opened and ended, the cursor's steps and the
// magnifier's panning. A gate that drops a tick that matters changes that sequence.

#include "../support/capture_fixture.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace capture {
namespace {

using platform::SimBackend;

struct Script {
    const char *name;
    std::vector<std::pair<int, int>> settings;
    // Plays the input; `step(ms)` lets virtual time pass, noting what changed.
    std::function<void(CaptureTest &, SimBackend &, const std::function<void(int)> &step)> play;
};

void pressAt(SimBackend &sim, int vk, int atMs, int holdMs)
{
    const bool button = vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON;
    sim.schedule(atMs, [&sim, vk, button] { button ? sim.mouseDown(vk) : sim.keyDown(vk); });
    sim.schedule(atMs + holdMs, [&sim, vk, button] { button ? sim.mouseUp(vk) : sim.keyUp(vk); });
}

class TimerGateTest : public CaptureTest {
protected:
    // What the program did while `script` played, each change once, in order.
    std::vector<std::string> actionsOf(const Script &script, bool gate)
    {
        Timer::setInputGateEnabled(gate);
        setScreenSize({320, 240});
        startProgram(script.settings);
        std::vector<std::string> actions;
        int copies = 0;
        forms::store().Picture1.surfaceChanged = [&](QRect) { ++copies; };
        std::string last;
        const auto note = [&] {
            std::string now = "copies " + std::to_string(copies);
            now += capturing() ? ", capturing" : ", idle";
            const QPoint cursor = sim().cursorPos();
            now += ", cursor " + std::to_string(cursor.x()) + "," + std::to_string(cursor.y());
            if (capturing())
                now += ", mode " + std::to_string(shared.CurrentMode) + ", zoom "
                    + std::to_string(canvas().ZoomCentreX) + ","
                    + std::to_string(canvas().ZoomCentreY);
            if (now != last)
                actions.push_back(last = now);
        };
        // A woken timer ticks at once, where every tick runs on its own phase: what the
        // input did is noted before time passes, and the scripts end in a resting state
        // (a centre or a cursor at its limit), so that the order of what happened is
        // compared, not the moment.
        const auto step = [&](int ms) {
            note();
            for (int t = 0; t < ms; t += 5) {
                sim().advance(5);
                note();
            }
        };
        note();
        script.play(*this, sim(), step);
        forms::store().Picture1.surfaceChanged = nullptr;
        Timer::setInputGateEnabled(true);
        restart();
        return actions;
    }

    // Opens a capture with the Home key and lets it settle; the keys then go to another
    // window, so that only the canvas's timer sees them.
    static void openCaptureWithHome(CaptureTest &test, SimBackend &sim,
                                    const std::function<void(int)> &step)
    {
        sim.tapKey(VK_HOME);
        step(200);
        sim.focusWindow(*forms::Form1->hWnd());
    }
};

TEST_F(TimerGateTest, TheGateChangesNothingThatTheProgramDoes)
{
    const Script scripts[] = {
        {"Home tapped between two polls after a long rest", {{LineHotkeyHome, 1}},
         [](CaptureTest &, SimBackend &sim, const std::function<void(int)> &step) {
             step(1000);
             sim.tapKey(VK_HOME);
             step(300);
         }},
        {"Shift and Ctrl held together", {{LineHotkeyShiftCtrl, 1}},
         [](CaptureTest &, SimBackend &sim, const std::function<void(int)> &step) {
             step(300);
             sim.keyDown(VK_SHIFT);
             step(200);
             sim.keyDown(VK_CONTROL);
             step(300);
             sim.keyUp(VK_CONTROL);
             sim.keyUp(VK_SHIFT);
             step(100);
         }},
        // Ctrl is only asked while Shift is pressed, so a Ctrl tapped long before still
        // counts when Shift comes.
        {"Ctrl tapped alone, Shift much later", {{LineHotkeyShiftCtrl, 1}},
         [](CaptureTest &, SimBackend &sim, const std::function<void(int)> &step) {
             sim.tapKey(VK_CONTROL);
             step(1500);
             sim.tapKey(VK_SHIFT);
             step(300);
         }},
        {"Shift alone, held and let go", {{LineHotkeyShiftCtrl, 1}},
         [](CaptureTest &, SimBackend &sim, const std::function<void(int)> &step) {
             sim.keyDown(VK_SHIFT);
             step(500);
             sim.keyUp(VK_SHIFT);
             step(500);
         }},
        {"four quick presses of the wheel button", {{LineHotkeyWheel4, 1}},
         [](CaptureTest &, SimBackend &sim, const std::function<void(int)> &step) {
             step(500);
             for (int at : {0, 120, 280, 650})
                 pressAt(sim, VK_MBUTTON, at, 30);
             step(1500);
         }},
        {"two presses of the wheel button", {{LineHotkeyWheel4, 1}},
         [](CaptureTest &, SimBackend &sim, const std::function<void(int)> &step) {
             for (int at : {0, 120})
                 pressAt(sim, VK_MBUTTON, at, 30);
             step(3000);
         }},
        // The detector's tick ends before Home is asked; Home was pressed before that
        // tick began, so the tick after it counts it no more, whether or not the timer
        // slept before the presses.
        {"a wheel tap and a Home tap together", {{LineHotkeyWheel4, 1}, {LineHotkeyHome, 1}},
         [](CaptureTest &, SimBackend &sim, const std::function<void(int)> &step) {
             step(300);
             sim.mouseDown(4);
             sim.mouseUp(4);
             sim.tapKey(VK_HOME);
             step(2000);
         }},
        {"a held direction key steps the cursor", {{LineHotkeyHome, 1}, {LineStartWithMarker, 1}},
         [](CaptureTest &test, SimBackend &sim, const std::function<void(int)> &step) {
             openCaptureWithHome(test, sim, step);
             sim.keyDown(VK_RIGHT);  // until the cursor stands at the right edge
             step(1200);
             sim.keyUp(VK_RIGHT);
             step(300);
             sim.tapKey(VK_ESCAPE);
             step(1000);
         }},
        {"Escape after a long rest on the canvas", {{LineHotkeyHome, 1}},
         [](CaptureTest &test, SimBackend &sim, const std::function<void(int)> &step) {
             openCaptureWithHome(test, sim, step);
             step(1000);
             sim.tapKey(VK_ESCAPE);
             step(1000);
         }},
        {"both buttons, right first", {{LineHotkeyHome, 1}},
         [](CaptureTest &test, SimBackend &sim, const std::function<void(int)> &step) {
             openCaptureWithHome(test, sim, step);
             sim.mouseDown(2);
             step(50);
             sim.mouseDown(1);
             step(50);
             sim.mouseUp(1);
             sim.mouseUp(2);
             step(1000);
         }},
        // The view pans while the cursor rests at the edge, with no input at all.
        {"magnifier panning with the cursor resting at an edge", {{LineHotkeyHome, 1}},
         [](CaptureTest &test, SimBackend &sim, const std::function<void(int)> &step) {
             openCaptureWithHome(test, sim, step);
             forms::store().バッファPic1.Move(0, 0, Screen::Width(), Screen::Height());
             forms::store().バッファPic1.setPicture(patterned(sim.screenSize(), 3));
             shared.CurrentMode = ModeMagnified;
             forms::Form2->ZoomCentreX = sim.screenSize().width() / 2;
             forms::Form2->ZoomCentreY = sim.screenSize().height() / 2;
             sim.mouseMove({sim.screenSize().width() - 1, 100});  // until the limit
             step(500);
             sim.mouseMove({200, 100});
             step(200);
         }},
    };
    for (const Script &script : scripts) {
        SCOPED_TRACE(script.name);
        const std::vector<std::string> everyTick = actionsOf(script, false);
        const std::vector<std::string> gated = actionsOf(script, true);
        EXPECT_EQ(gated, everyTick) << script.name;
    }
}

// While nothing is down and no press waits, the toolbar's timer runs no backend timer at
// all; the next input wakes it, and it sees that input.
TEST_F(TimerGateTest, TheHotkeyTimerSleepsUntilInputArrives)
{
    startProgram({{LineHotkeyHome, 1}});
    sim().advance(100);
    EXPECT_TRUE(toolbar().Timer1.isAsleep());
    sim().keyDown(VK_SHIFT);
    EXPECT_FALSE(toolbar().Timer1.isAsleep());
    sim().advance(100);
    EXPECT_FALSE(toolbar().Timer1.isAsleep()) << "a key held down keeps it ticking";
    sim().keyUp(VK_SHIFT);
    sim().advance(100);
    EXPECT_TRUE(toolbar().Timer1.isAsleep());
    sim().tapKey(VK_HOME);
    sim().settle();
    EXPECT_TRUE(capturing()) << "the first tick runs at once";
}

}  // namespace
}  // namespace capture
