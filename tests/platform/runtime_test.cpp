// The form runtime and the window services over the simulated desktop: virtual time
// (timers, Sleep, DoEvents), key state, message procedures, the composed screen and its
// copies, mouse capture and hit testing, forms, menus, the tray, dragging by the body.

#include "../support/pixel_probe.h"
#include "../support/sim_app.h"

#include "platform/forms.h"
#include "platform/win32.h"
#include "platform/windows.h"
#include "raster/raster.h"

#include <QDir>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::SimBackend;

// Colours are 0xffRRGGBB, the layout of a Format_RGB32 pixel, so a whole pixel can be compared as
// one number.
constexpr uint32_t Blue = 0xff0000ffu;
constexpr uint32_t Red = 0xffff0000u;
constexpr uint32_t Green = 0xff00ff00u;
constexpr uint32_t Grey = 0xff808080u;
constexpr uint32_t White = 0xffffffffu;
constexpr uint32_t Black = 0xff000000u;

// Reads the raw 32-bit word, top byte included, so an expected colour has to carry 0xff there. The
// image must have 32 bits per pixel and contain the point.
uint32_t pixel(const QImage &image, int x, int y)
{
    return reinterpret_cast<const uint32_t *>(image.constScanLine(y))[x];
}

// Every pixel its own colour, so a copy shows where each pixel came from.
QImage numbered(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The row number sits above the low 12 bits, so x and y can't mix while both stay under 4096:
    // the pixel at x = 3, y = 2 becomes 0xff002003.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<uint32_t *>(image.scanLine(y))[x] = 0xff000000u | uint32_t(y << 12) | uint32_t(x);
    return image;
}

QImage solid(QSize size, uint32_t colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The blend every translucent path must produce, per channel, in floating point.
uint32_t referenceBlend(uint32_t source, uint32_t destination, int alpha)
{
    // Both terms are added before the one rounding to the nearest integer. Source 0xf0 over
    // destination 0x20 at alpha 128 gives 120.47 + 15.94 = 136.41, so the channel becomes 136.
    uint32_t result = 0xff000000u;
    for (int shift : {0, 8, 16}) {
        const double s = (source >> shift) & 0xff, d = (destination >> shift) & 0xff;
        result |= uint32_t(std::lround(s * alpha / 255.0 + d * (255 - alpha) / 255.0)) << shift;
    }
    return result;
}

// A top-level window that paints itself in one colour; destroyed with its owner.
struct PaintedWindow {
    HWND hwnd;
    PaintedWindow(const QString &name, QRect rect, uint32_t colour)
        : hwnd(windows::createWindow(name))
    {
        windows::setRect(hwnd, rect);
        // The painter keeps the handle and not the rectangle, so a later change of size is painted
        // too. The fill is cut to area, so nothing outside the part being composed is touched.
        HWND self = hwnd;
        hwnd->paintInto = [self, colour](QImage &target, QPoint origin, QRect area) {
            raster::fillRect(raster::viewOf(target), QRect(origin, self->rect.size()) & area, colour);
        };
        // Shown and then raised, so of two windows built one after the other the second starts on
        // top. The stacking and hit tests depend on this.
        windows::setVisible(hwnd, true);
        windows::raise(hwnd);
    }
    ~PaintedWindow() { windows::destroyWindow(hwnd); }
    // A copy would destroy the same window a second time, so copying is off.
    PaintedWindow(const PaintedWindow &) = delete;
    PaintedWindow &operator=(const PaintedWindow &) = delete;
};

// A form that records what happens to it.
class ProbeForm : public Form {
public:
    explicit ProbeForm(QString name = QStringLiteral("Probe")) : Form(std::move(name)) {}

    struct MouseEvent {
        char kind;  // 'D'own, 'M'ove, 'U'p
        int16_t button;
        int16_t shift;
        // In twips from the form's top-left corner, 15 to the pixel. Negative while a captured
        // mouse is to the left of the form or above it.
        float x, y;
    };
    std::vector<MouseEvent> mouse;
    std::vector<std::pair<int16_t, int16_t>> keys;  // (key code, shift)
    // Points at the form's own list unless a test redirects it. Sharing one list with window
    // procedures shows the order of calls across them.
    std::vector<std::string> *log = &ownLog;
    std::vector<std::string> ownLog;
    bool cancelUnload = false;
    QColor background;
    // Kept after the unload, so that destroyControls can ask whether the handle still names a
    // window.
    HWND windowAtLoad = nullptr;

    void Form_Load() override
    {
        windowAtLoad = hWnd();
        log->push_back("Form_Load");
    }
    void Form_Unload(int16_t &cancel) override
    {
        log->push_back("Form_Unload");
        // Visual Basic's True is -1. Written through the reference, it makes Unload return false
        // and leaves the form and its window in place.
        if (cancelUnload)
            cancel = -1;
    }
    void Form_MouseDown(int16_t button, int16_t shift, float x, float y) override
    {
        mouse.push_back({'D', button, shift, x, y});
        log->push_back("Form_MouseDown");
    }
    // Moves and releases go into mouse but not into log, so the move ahead of a press leaves no
    // entry in a trace of calls.
    void Form_MouseMove(int16_t button, int16_t shift, float x, float y) override
    {
        mouse.push_back({'M', button, shift, x, y});
    }
    void Form_MouseUp(int16_t button, int16_t shift, float x, float y) override
    {
        mouse.push_back({'U', button, shift, x, y});
    }
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override { keys.emplace_back(keyCode, shift); }

    // Places the form at a rectangle in pixels and shows it.
    void showAt(QRect pixels)
    {
        // Move takes twips, so a width of 150 pixels is passed as 2250.
        Move(pixels.x() * 15, pixels.y() * 15, pixels.width() * 15, pixels.height() * 15);
        Show();
    }

protected:
    void createControls() override
    {
        log->push_back(std::string("createControls") + (widget() ? " with widget" : ""));
        // An invalid colour, the default, leaves the palette alone. Otherwise autoFillBackground
        // has Qt fill the widget with the palette's Window colour before it paints.
        if (background.isValid()) {
            QPalette palette = widget()->palette();
            palette.setColor(QPalette::Window, background);
            widget()->setPalette(palette);
            widget()->setAutoFillBackground(true);
        }
    }
    void destroyControls() override
    {
        // Records what is still alive at this point. The form test expects "destroyControls
        // widget" without "window": the handle must already be dead while the widget still exists.
        log->push_back(std::string("destroyControls") + (windows::isWindow(windowAtLoad) ? " window" : "")
                       + (widget() ? " widget" : ""));
    }
    // Without a frame no border or title bar shifts the client area, so tests can work out client
    // coordinates from the rectangle given to showAt.
    Qt::WindowFlags windowFlags() const override { return Qt::Window | Qt::FramelessWindowHint; }
};

// Each test takes away every window it made, so that none shows in the next one's screen.
class Runtime : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        // Taken after the base class has set up, so windows that exist by then don't count as the
        // test's own.
        m_before = windows::stackingOrder();
    }
    void TearDown() override
    {
        // Handles are gathered first and destroyed in a second loop, so the stacking order doesn't
        // change while it is being walked.
        std::vector<HWND> left;
        for (HWND hwnd : windows::stackingOrder())
            if (std::find(m_before.begin(), m_before.end(), hwnd) == m_before.end())
                left.push_back(hwnd);
        // The test body's locals are gone by now, so a PaintedWindow has already removed its
        // window. What is left fails the test but is still destroyed below, to keep it out of the
        // next test.
        EXPECT_TRUE(left.empty()) << "the test left windows behind";
        for (HWND hwnd : left)
            windows::destroyWindow(hwnd);
        SimTest::TearDown();
    }

private:
    std::vector<HWND> m_before;
};

// ---- Timers, Sleep and DoEvents ------------------------------------------------------

TEST_F(Runtime, TimerTicksAtItsIntervalInVirtualTime)
{
    std::vector<qint64> ticks;
    Timer timer([&] { ticks.push_back(sim().monotonicMs()); });
    sim().advance(5);
    timer.setInterval(20);
    timer.setEnabled(true);
    sim().advance(100);
    // Enabled at 5 with an interval of 20, the timer first ticks at 25. The tick due at 105,
    // exactly where advance ends, is included.
    EXPECT_EQ(ticks, (std::vector<qint64>{25, 45, 65, 85, 105}));
    EXPECT_EQ(sim().monotonicMs(), 105);
}

TEST_F(Runtime, TimerNeverReentersItselfWhenItsTickYields)
{
    // Both the form runtime's timer and the backend's own guard against re-entry.
    struct Row {
        const char *name;
        // Starts a timer with the given tick and returns the function that stops it, so the loop
        // below needn't know which kind of timer it drives.
        std::function<std::function<void()>(std::function<void()> tick)> start;
    };
    const Row rows[] = {
        {"a form timer",
         [](std::function<void()> tick) {
             // A std::function must be copyable, so the timer is held by a shared_ptr. The
             // returned stop function shares it and keeps the timer alive until the row is done.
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
        // depth is above 0 only while the tested tick is running, so the sum grows only when this
        // second timer ticks inside the first one's yield.
        Timer other([&] { otherTicksInside += depth; });
        other.setInterval(10);
        other.setEnabled(true);
        sim().advance(100);
        // The tick refers to this pass's counters, so its timer has to stop before they go out of
        // scope.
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
    // The ticks due at 10, 20, 30, 40 and 50 come out as one at 55. The next is at 60, not 65: a
    // late tick doesn't shift the timer's original rhythm.
    EXPECT_EQ(ticks, (std::vector<qint64>{55, 60}));
}

TEST_F(Runtime, TimerEnableIntervalAndRestart)
{
    struct Row {
        const char *name;
        // The list is handed over as well, so that a script which replaces the tick, as the last
        // row does, can still record into it.
        std::function<void(Timer &, SimBackend &, std::vector<qint64> &ticks)> script;
        // Milliseconds from the start of the row, because the virtual clock runs on from one row
        // to the next.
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
             // 30 of the 50 ms have passed. Enabling a running timer begins a full interval again,
             // so the tick falls at 30 + 50 = 80 and not at 50.
             t.setEnabled(true);
             s.advance(60);
         },
         {80}},
        {"a new interval restarts the countdown",
         [](Timer &t, SimBackend &s, std::vector<qint64> &) {
             t.setInterval(50);
             t.setEnabled(true);
             s.advance(40);
             // Set at 40, the new interval counts from now: 40 + 30 = 70. The tick after that, at
             // 100, lies past the end of the script at 80.
             t.setInterval(30);
             s.advance(40);
         },
         {70}},
        {"disabling stops it",
         [](Timer &t, SimBackend &s, std::vector<qint64> &) {
             t.setInterval(10);
             t.setEnabled(true);
             // Stops between two ticks: the one at 20 has come and the one due at 30 must not.
             s.advance(25);
             t.setEnabled(false);
             s.advance(50);
         },
         {10, 20}},
        {"a tick may switch its own timer off",
         [](Timer &t, SimBackend &s, std::vector<qint64> &ticks) {
             t.setTick([&t, &s, &ticks] {
                 ticks.push_back(s.monotonicMs());
                 // The timer must stay off when its tick returns. If it were armed again
                 // regardless, ticks at 20, 30, 40 and 50 would be recorded too.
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
        // Destroys the Timer while its tick is still on the stack, so whatever called the tick
        // must not touch the timer afterwards. The count is taken first, so nothing in this lambda
        // runs after the reset.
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
    // Falls inside the sleep below. The simulated key state changes at its time, but the message
    // for the form is only queued.
    sim().schedule(30, [&] { sim().keyDown(VK_HOME); });

    Sleep(100);
    // Bit 15 marks a key that is down, and in a signed 16-bit result it makes the value negative.
    EXPECT_LT(GetAsyncKeyState(VK_HOME), 0) << "the key went down during the sleep";
    EXPECT_TRUE(form.keys.empty()) << "its message waits for a yield";
    EXPECT_TRUE(order.empty());

    DoEvents();
    ASSERT_EQ(form.keys.size(), 1u);
    EXPECT_EQ(form.keys[0].first, VK_HOME);
    // The due times from 10 to 100 give a single tick, stamped with the time of the yield.
    EXPECT_EQ(order, (std::vector<std::string>{"tick at 100"}));
    form.Unload();
}

// ---- Key state -----------------------------------------------------------------------

TEST_F(Runtime, AsyncKeyState)
{
    struct Poll {
        int vk;
        int16_t expected;
    };
    struct Row {
        const char *name;
        std::function<void(SimBackend &)> script;
        // The order counts, because a poll uses up the pressed bit of the code it asks for.
        std::vector<Poll> polls;
    };
    // Bit 15 says that the key is down now, bit 0 that it was pressed since this code was last
    // polled. A poll clears bit 0 and leaves bit 15.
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
             // Buttons carry Visual Basic's numbers: 1 left, 2 right, 4 middle. Here the middle
             // one is tapped and the right one stays down.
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
        // fresh dies at the end of this pass, so the fixture's backend goes back first. The checks
        // above are EXPECTs for that reason too: a failing ASSERT would leave the test with a dead
        // backend installed.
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
    // This press and its release both fall between the polls at 320 and 400, so only the pressed
    // bit is left to tell of them.
    sim().schedule(330, [&] { sim().mouseDown(4); });
    sim().schedule(350, [&] { sim().mouseUp(4); });
    std::vector<int16_t> polls;
    for (int i = 0; i < 6; ++i) {
        Sleep(80);
        polls.push_back(GetAsyncKeyState(VK_MBUTTON));
    }
    // At 80: down; 160: up; 240: down again; 320: up; 400: pressed and released since; 480: 0.
    EXPECT_EQ(polls, (std::vector<int16_t>{int16_t(0x8001), 0, int16_t(0x8001), 0, 1, 0}));
}

// ---- Message procedures --------------------------------------------------------------

std::vector<std::string> *g_trace = nullptr;
// What SetWindowLongA returned when each procedure was installed, and where that procedure passes
// its messages on. They are globals because a WNDPROC is a plain function pointer and can't carry
// captured state.
WNDPROC g_beforeA = nullptr;
WNDPROC g_beforeB = nullptr;
UINT g_probeMessage = 0;

// Notes the press and passes each message on. A is installed before B and so runs after it;
// without the call at the end the form would get no mouse events.
LRESULT procedureA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_LBUTTONDOWN)
        g_trace->push_back("A");
    return CallWindowProcA(g_beforeA, hwnd, msg, wParam, lParam);
}

LRESULT procedureB(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Answered here and not passed on, so neither A nor the window's own procedure sees this
    // message.
    if (msg == g_probeMessage)
        return 77;
    if (msg == WM_LBUTTONDOWN)
        g_trace->push_back("B");
    return CallWindowProcA(g_beforeB, hwnd, msg, wParam, lParam);
}

TEST_F(Runtime, ReplacedProceduresChainAndRestore)
{
    ProbeForm form;
    std::vector<std::string> trace;
    // The form and the two procedures write into one list. trace is destroyed before form, so the
    // form has to be unloaded before the test ends, or its last entries would go into a dead list.
    form.log = &trace;
    g_trace = &trace;
    g_probeMessage = RegisterWindowMessageA("InkveilProbe");
    form.showAt(QRect(10, 10, 100, 100));
    HWND hwnd = form.hWnd();
    const auto original = GetWindowLongA(hwnd, GWL_WNDPROC);
    EXPECT_EQ(original, reinterpret_cast<LONG_PTR>(&windows::defaultWindowProc));

    g_beforeA = reinterpret_cast<WNDPROC>(SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&procedureA)));
    g_beforeB = reinterpret_cast<WNDPROC>(SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&procedureB)));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(g_beforeA), original);
    EXPECT_EQ(g_beforeB, &procedureA) << "the second replacement returns the first";

    // Drops the entries made by loading the form, so that only the press is compared.
    trace.clear();
    sim().mouseMove(QPoint(20, 20));
    sim().mouseDown(1);
    sim().mouseUp(1);
    sim().settle();
    EXPECT_EQ(trace, (std::vector<std::string>{"B", "A", "Form_MouseDown"}));
    EXPECT_EQ(SendMessageA(hwnd, g_probeMessage, 0, 0), 77) << "a procedure's result comes back";

    // Restoring in reverse order leaves the window as it was.
    EXPECT_EQ(SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_beforeB)),
              reinterpret_cast<LONG_PTR>(&procedureB));
    // Each call returns the procedure it replaces, which shows that B was on top and A beneath it.
    // Putting A's predecessor back first would have cut B out while it still expected to be
    // called.
    EXPECT_EQ(SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_beforeA)),
              reinterpret_cast<LONG_PTR>(&procedureA));
    trace.clear();
    sim().mouseDown(1);
    sim().mouseUp(1);
    sim().settle();
    EXPECT_EQ(trace, (std::vector<std::string>{"Form_MouseDown"}));

    // No window, no replacement.
    EXPECT_EQ(SetWindowLongA(nullptr, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&procedureA)), 0);
    // Unloading destroys the window, so the kept handle is refused with 0 just as the null handle
    // was.
    form.Unload();
    EXPECT_EQ(SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&procedureA)), 0);
    g_trace = nullptr;
}

// A handle kept past its window never names a window made later, though the new one
// may take the old one's place in the registry and its address.
TEST_F(Runtime, AStaleHandleNeverNamesALaterWindow)
{
    std::vector<HWND> ended;
    for (int i = 0; i < 4; ++i) {
        HWND hwnd = windows::createWindow(QStringLiteral("Ended"));
        ended.push_back(hwnd);
        windows::destroyWindow(hwnd);
    }
    HWND live = windows::createWindow(QStringLiteral("Live"));
    windows::setRect(live, QRect(5, 6, 70, 80));
    for (HWND stale : ended) {
        EXPECT_NE(stale, live);
        EXPECT_FALSE(windows::isWindow(stale));
        // A handle is not a bare pointer: it looks for its window's record when asked, and finds
        // none once the window has ended.
        EXPECT_EQ(stale.record(), nullptr);
        EXPECT_EQ(ShowWindow(stale, SW_SHOW), 0);
        EXPECT_EQ(SetWindowPos(stale, HWND_TOPMOST, 0, 0, 1, 1, 0), 0);
        windows::destroyWindow(stale);  // ignored
    }
    ASSERT_TRUE(windows::isWindow(live));
    // The stale calls asked for showing, for topmost and for a 1 by 1 rectangle at the origin. Had
    // one of them reached the live window, a value here would have changed.
    EXPECT_FALSE(live->visible);
    EXPECT_FALSE(live->topmost);
    EXPECT_EQ(live->rect, QRect(5, 6, 70, 80));
    windows::destroyWindow(live);
}

TEST_F(Runtime, RegisteredMessageIds)
{
    const UINT wheel = RegisterWindowMessageA("MSWHEEL_ROLLMSG");
    struct Row {
        const char *name;
        UINT id;
        bool sameAsWheel;
    };
    const Row rows[] = {
        {"the same name again", RegisterWindowMessageA("MSWHEEL_ROLLMSG"), true},
        {"the name in other letter cases", RegisterWindowMessageA("MsWheel_RollMsg"), true},
        {"another name", RegisterWindowMessageA("MSWHEEL_ROLLMSG2"), false},
    };
    // Windows keeps 0xC000 to 0xFFFF for registered messages, so an id can't meet a WM_ constant
    // or a number a program chose for itself.
    EXPECT_GE(wheel, 0xC000u);
    EXPECT_LE(wheel, 0xFFFFu);
    for (const Row &row : rows) {
        EXPECT_GE(row.id, 0xC000u) << row.name;
        EXPECT_EQ(row.id == wheel, row.sameAsWheel) << row.name;
    }
    // 0 lies outside that range and reports failure, so it can't be mistaken for an id.
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
    EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
}

// ---- The composed screen -------------------------------------------------------------

TEST_F(Runtime, ScreenCopyStacksWindowsWithATopmostBand)
{
    sim().setDesktop(solid(QSize(1024, 768), Blue));
    PaintedWindow a(QStringLiteral("A"), QRect(100, 100, 200, 200), Red);
    PaintedWindow b(QStringLiteral("B"), QRect(200, 200, 200, 200), Green);
    PaintedWindow hidden(QStringLiteral("hidden"), QRect(0, 0, 50, 50), White);
    windows::setVisible(hidden.hwnd, false);

    struct Row {
        const char *name;
        // The steps build on one another: a row starts from the stacking the rows before it left,
        // so they can't be reordered or run alone.
        std::function<void()> step;
        uint32_t overlap;  // the colour where A and B overlap
    };
    const Row rows[] = {
        {"the later raised window is on top", [] {}, Green},
        {"a topmost window is above the others", [&] { SetWindowPos(a.hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }, Red},
        {"raising a normal window leaves it under the topmost band", [&] { windows::raise(b.hwnd); }, Red},
        {"leaving the band puts it on top of the others", [&] { SetWindowPos(a.hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }, Red},
        {"then a raise wins again", [&] { windows::raise(b.hwnd); }, Green},
        {"a hidden window is not drawn", [&] { ShowWindow(b.hwnd, SW_HIDE); }, Red},
    };
    for (const Row &row : rows) {
        row.step();
        // Taken after the step, because the image behind the screen DC is a composed copy and not
        // a live view.
        HDC screen = GetDC(nullptr);
        const QImage &image = *screen->image;
        // Both windows cover (250, 250) and only A covers (150, 150). The hidden window covers
        // (10, 10), where the desktop must show.
        EXPECT_EQ(pixel(image, 250, 250), row.overlap) << row.name;
        EXPECT_EQ(pixel(image, 150, 150), Red) << row.name;
        EXPECT_EQ(pixel(image, 10, 10), Blue) << row.name;
        EXPECT_EQ(pixel(image, 1023, 767), Blue) << row.name;
        ReleaseDC(nullptr, screen);
    }
    // Nothing was moved or sized by the stacking calls.
    EXPECT_EQ(a.hwnd->rect, QRect(100, 100, 200, 200));
}

TEST_F(Runtime, DesktopIsGrabbedOnlyWhereNoOpaqueWindowCoversTheArea)
{
    // Counts the grabs and still performs them, so composing works as it does with the plain
    // backend.
    struct CountingSim : SimBackend {
        int grabs = 0;
        void grabDesktop(QImage &into, QRect area) override
        {
            ++grabs;
            SimBackend::grabDesktop(into, area);
        }
    };
    struct Row {
        const char *name;
        QRect window;
        std::function<void(HWND)> setUp;
        QRect area;
        int grabs;
    };
    const QRect screen(0, 0, 1024, 768);
    const Row rows[] = {
        {"an opaque full-screen window", screen, [](HWND) {}, screen, 0},
        {"a window that does not claim to be opaque", screen, [](HWND w) { w->opaque = false; }, screen, 1},
        {"a translucent window", screen,
         [](HWND w) {
             // Adds the layered bit to the style already there. It has to be set first, since
             // SetLayeredWindowAttributes is refused for a window without it.
             SetWindowLongA(w, GWL_EXSTYLE, GetWindowLongA(w, GWL_EXSTYLE) | WS_EX_LAYERED);
             // At 200 of 255 the desktop shows through, so it has to be grabbed. At 255, in the
             // next row, the layered window counts as opaque again.
             SetLayeredWindowAttributes(w, 0, 200, LWA_ALPHA);
         },
         screen, 1},
        {"a layered window at full alpha", screen,
         [](HWND w) {
             SetWindowLongA(w, GWL_EXSTYLE, WS_EX_LAYERED);
             SetLayeredWindowAttributes(w, 0, 255, LWA_ALPHA);
         },
         screen, 0},
        {"a hidden window", screen, [](HWND w) { ShowWindow(w, SW_HIDE); }, screen, 1},
        {"a smaller window", QRect(0, 0, 1023, 768), [](HWND) {}, screen, 1},
        {"an area inside a small window", QRect(100, 100, 50, 50), [](HWND) {}, QRect(110, 110, 20, 20), 0},
    };
    for (const Row &row : rows) {
        CountingSim counting;
        platform::setBackend(&counting);
        {
            // The inner block destroys the window while the backend it was made under is still
            // installed. The fixture's backend goes back only after that.
            PaintedWindow window(QStringLiteral("W"), row.window, Red);
            row.setUp(window.hwnd);
            QImage target = solid(QSize(1024, 768), Black);
            // What counts is whether row.area is covered, not the whole screen. A window 1023 wide
            // leaves the column x = 1023 bare and so needs a grab, while a 50 by 50 window is
            // enough for the 20 by 20 area inside it.
            windows::composeScreen(target, row.area);
            EXPECT_EQ(counting.grabs, row.grabs) << row.name;
        }
        platform::setBackend(&sim());
    }
}

TEST_F(Runtime, TranslucentWindowIsBlendedWithItsConstantAlpha)
{
    const uint32_t desktop = 0xff2050f0u, window = 0xfff0a010u;
    sim().setDesktop(solid(QSize(1024, 768), desktop));
    PaintedWindow w(QStringLiteral("toolbar"), QRect(10, 10, 150, 38), window);
    EXPECT_EQ(SetLayeredWindowAttributes(w.hwnd, 0, 128, LWA_ALPHA), 0) << "not layered yet";
    SetWindowLongA(w.hwnd, GWL_EXSTYLE, GetWindowLongA(w.hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    // Alpha 0 must give exactly the desktop's colour and 255 exactly the window's. A blend that
    // divided by 256 would miss the second: 0xf0 over 0x20 would come out as 239 instead of 240.
    for (int alpha : {0, 1, 77, 128, 254, 255}) {
        ASSERT_EQ(SetLayeredWindowAttributes(w.hwnd, 0, BYTE(alpha), LWA_ALPHA), 1);
        HDC screen = GetDC(nullptr);
        EXPECT_EQ(pixel(*screen->image, 20, 20), referenceBlend(window, desktop, alpha)) << "alpha " << alpha;
        EXPECT_EQ(pixel(*screen->image, 5, 5), desktop) << "alpha " << alpha;
        ReleaseDC(nullptr, screen);
    }
}

TEST_F(Runtime, FormWithoutAPainterIsRenderedFromItsWidget)
{
    sim().setDesktop(solid(QSize(1024, 768), Blue));
    ProbeForm form;
    // createControls turns this into the widget's palette, so finding the colour on the screen
    // shows that the widget itself was rendered.
    form.background = QColor(0x12, 0x34, 0x56);
    form.showAt(QRect(300, 200, 40, 30));
    HDC screen = GetDC(nullptr);
    const QImage &image = *screen->image;
    struct Row {
        const char *name;
        QPoint at;
        uint32_t colour;
    };
    // The form covers x from 300 to 339 and y from 200 to 229, ends included, so 340 and 230 are
    // the first coordinates outside it.
    const Row rows[] = {
        {"top-left corner", {300, 200}, 0xff123456u},
        {"bottom-right corner", {339, 229}, 0xff123456u},
        {"left of it", {299, 210}, Blue},
        {"below it", {310, 230}, Blue},
        {"right of it", {340, 210}, Blue},
    };
    for (const Row &row : rows)
        EXPECT_EQ(pixel(image, row.at.x(), row.at.y()), row.colour) << row.name;
    ReleaseDC(nullptr, screen);
    form.Unload();
}

TEST_F(Runtime, ScreenDcCopiesWhatTheUserSeesIntoASurface)
{
    const QImage desktop = numbered(1024, 768);
    sim().setDesktop(desktop);
    PaintedWindow w(QStringLiteral("W"), QRect(50, 40, 30, 20), Red);
    QImage surface = solid(QSize(120, 90), Grey);
    // The context only points at surface, so the copy lands in that image and the image has to
    // outlive the context.
    DeviceContext dc{&surface};

    HDC screen = GetDC(nullptr);
    const uchar *firstBuffer = screen->image->constBits();
    // Surface point (0, 0) takes screen point (20, 10), so the red window at (50, 40) must appear
    // at (30, 30). With a differently coloured desktop pixel at each point, an offset wrong by one
    // would show.
    ASSERT_EQ(BitBlt(&dc, 0, 0, 120, 90, screen, 20, 10, SRCCOPY), 1);
    ReleaseDC(nullptr, screen);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            const QPoint s(x + 20, y + 10);
            const uint32_t expected = w.hwnd->rect.contains(s) ? Red : pixel(desktop, s.x(), s.y());
            ASSERT_EQ(pixel(surface, x, y), expected) << x << "," << y;
        }
    HDC again = GetDC(nullptr);
    EXPECT_EQ(again->image->constBits(), firstBuffer) << "the screen copy is reused";
    ReleaseDC(nullptr, again);
}

TEST_F(Runtime, DeviceContextOperations)
{
    const QImage source = numbered(8, 8);
    // The destination: grey with a white column at x = 8 that stops a fill.
    auto base = [](int x, int) { return x == 8 ? White : Grey; };
    auto src = [&](int x, int y) { return pixel(source, x, y); };
    struct Row {
        const char *name;
        std::function<BOOL(HDC dst, HDC src)> operation;
        BOOL result;
        // Gives the wanted colour for the whole destination, so a row also checks the pixels an
        // operation must leave alone. A failed call has to leave all of them alone.
        std::function<uint32_t(int x, int y)> expected;
    };
    const Row rows[] = {
        {"BitBlt copies a block",
         [](HDC d, HDC s) { return BitBlt(d, 2, 3, 4, 4, s, 1, 1, SRCCOPY); }, 1,
         [&](int x, int y) { return x >= 2 && x < 6 && y >= 3 && y < 7 ? src(x - 1, y - 2) : base(x, y); }},
        {"BitBlt clips at the destination's edge",
         [](HDC d, HDC s) { return BitBlt(d, 14, 13, 5, 5, s, 0, 0, SRCCOPY); }, 1,
         [&](int x, int y) { return x >= 14 && y >= 13 && y < 16 ? src(x - 14, y - 13) : base(x, y); }},
        {"BitBlt with another raster operation fails",
         [](HDC d, HDC s) { return BitBlt(d, 0, 0, 4, 4, s, 0, 0, 0x00EE0086); }, 0,
         [&](int x, int y) { return base(x, y); }},
        {"StretchBlt doubles",
         [](HDC d, HDC s) { return StretchBlt(d, 0, 0, 8, 8, s, 2, 2, 4, 4, SRCCOPY); }, 1,
         [&](int x, int y) { return x < 8 && y < 8 ? src(2 + x / 2, 2 + y / 2) : base(x, y); }},
        {"AlphaBlend takes the constant alpha from byte 2 and ignores the alpha format",
         [](HDC d, HDC s) { return AlphaBlend(d, 1, 1, 6, 6, s, 0, 0, 6, 6, (1u << 24) | (64u << 16)); }, 1,
         [&](int x, int y) {
             // The last argument holds 64 in bits 16 to 23 and the format 1 in the byte above. The
             // result must be the plain blend at 64 of 255, as if that upper byte were 0.
             return x >= 1 && x < 7 && y >= 1 && y < 7 ? referenceBlend(src(x - 1, y - 1), base(x, y), 64) : base(x, y);
         }},
        {"AlphaBlend fails for a source block outside the source",
         [](HDC d, HDC s) { return AlphaBlend(d, 0, 0, 4, 4, s, 6, 6, 4, 4, 128u << 16); }, 0,
         [&](int x, int y) { return base(x, y); }},
        {"ExtFloodFill without an owner fills black up to the other colour",
         [](HDC d, HDC) { return ExtFloodFill(d, 3, 3, colorrefFromPixel(Grey), FLOODFILLSURFACE); }, 1,
         [&](int x, int y) { return x < 8 ? Black : base(x, y); }},
        {"ExtFloodFill fails where the pixel has another colour",
         [](HDC d, HDC) { return ExtFloodFill(d, 3, 3, RGB(255, 0, 0), FLOODFILLSURFACE); }, 0,
         [&](int x, int y) { return base(x, y); }},
    };
    for (const Row &row : rows) {
        // Twice the source's size each way, which leaves room for offsets and for clipping: the 5
        // by 5 block put at (14, 13) keeps only columns 14 and 15 and rows 13 to 15.
        QImage destination(16, 16, QImage::Format_RGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                reinterpret_cast<uint32_t *>(destination.scanLine(y))[x] = base(x, y);
        // A context takes a pointer to a writable image, while source has to stay unchanged as the
        // reference for src.
        QImage sourceCopy = source;
        DeviceContext dst{&destination}, srcDc{&sourceCopy};
        EXPECT_EQ(row.operation(&dst, &srcDc), row.result) << row.name;
        // Wrong pixels are counted and compared once, so a broken row reports one failure instead
        // of up to 256.
        int wrong = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                wrong += pixel(destination, x, y) != row.expected(x, y);
        EXPECT_EQ(wrong, 0) << row.name;
    }

    QImage image = solid(QSize(4, 4), 0xff102030u);
    DeviceContext dc{&image};
    // A COLORREF has red in its low byte, the reverse of the image's pixel, so 0xff102030 comes
    // back as 0x00302010.
    EXPECT_EQ(GetPixel(&dc, 1, 1), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(GetPixel(&dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(&dc, -1, 0), CLR_INVALID);
}

TEST_F(Runtime, PrintScreenPutsTheScreenOnTheClipboard)
{
    sim().setDesktop(numbered(1024, 768));
    PaintedWindow w(QStringLiteral("W"), QRect(500, 300, 100, 100), Green);
    // Emptied first, so that a bitmap found below can only have come from the key.
    Clipboard::Clear();
    EXPECT_FALSE(Clipboard::GetFormat(Clipboard::vbCFBitmap));

    keybd_event(VK_SNAPSHOT, 0, 0, 0);
    ASSERT_TRUE(Clipboard::GetFormat(Clipboard::vbCFBitmap));
    const QImage copied = Clipboard::GetData(Clipboard::vbCFBitmap);
    HDC screen = GetDC(nullptr);
    // Nothing on the screen has changed since the key press, so a new composition must match the
    // clipboard pixel for pixel.
    EXPECT_EQ(copied, *screen->image);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(pixel(copied, 550, 350), Green);
    EXPECT_TRUE(sim().sentKeys.empty()) << "the system's part is played, not a key sent";

    Clipboard::Clear();
    keybd_event(VK_SNAPSHOT, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_FALSE(Clipboard::GetFormat(Clipboard::vbCFBitmap)) << "a release copies nothing";

    // Another key is handed on to the backend instead. In sentKeys the bool is false for a press
    // and true for a release.
    keybd_event(VK_LMENU, 0, KEYEVENTF_EXTENDEDKEY, 0);
    keybd_event(VK_LMENU, 0, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
    EXPECT_EQ(sim().sentKeys, (std::vector<std::pair<int, bool>>{{VK_LMENU, false}, {VK_LMENU, true}}));
}

// ---- Hit testing and mouse capture ---------------------------------------------------

TEST_F(Runtime, HitTestingFindsTheDeepestVisibleWindow)
{
    PaintedWindow a(QStringLiteral("A"), QRect(0, 0, 400, 300), Grey);
    HWND child = windows::createWindow(QStringLiteral("child"), a.hwnd);
    windows::setRect(child, QRect(50, 50, 100, 100));
    HWND grandchild = windows::createWindow(QStringLiteral("grandchild"), child);
    // A child's rectangle counts from its parent's corner. With A at (0, 0) and the child at (50,
    // 50), this one covers the screen points from 60 to 79 each way.
    windows::setRect(grandchild, QRect(10, 10, 20, 20));
    HWND hiddenChild = windows::createWindow(QStringLiteral("hidden child"), a.hwnd);
    windows::setRect(hiddenChild, QRect(200, 50, 100, 100));
    windows::setVisible(hiddenChild, false);
    // Reaches from x = 350 to 449 while A ends at 399. So x = 360 hits it and x = 420 hits
    // nothing: a child takes the mouse only where its parent is.
    HWND overhang = windows::createWindow(QStringLiteral("overhang"), a.hwnd);
    windows::setRect(overhang, QRect(350, 0, 100, 50));  // past A's right edge
    PaintedWindow b(QStringLiteral("B"), QRect(300, 200, 300, 300), Grey);
    // Built last and so on top of A's corner, yet at alpha 0 it must not stop the mouse at (5, 5).
    PaintedWindow clear(QStringLiteral("clear"), QRect(0, 0, 20, 20), Grey);
    SetWindowLongA(clear.hwnd, GWL_EXSTYLE, WS_EX_LAYERED);
    SetLayeredWindowAttributes(clear.hwnd, 0, 0, LWA_ALPHA);

    struct Row {
        const char *name;
        QPoint at;
        HWND expected;
    };
    const Row rows[] = {
        {"the window itself", {5, 30}, a.hwnd},
        {"a child", {55, 55}, child},
        {"a grandchild, in its parent's coordinates", {65, 65}, grandchild},
        {"a grandchild's last pixel", {79, 79}, grandchild},
        {"past the grandchild", {80, 80}, child},
        {"a hidden child lets its parent through", {250, 100}, a.hwnd},
        {"a higher window wins", {350, 250}, b.hwnd},
        {"a child where it overlaps its parent", {360, 10}, overhang},
        {"a child outside its parent is not hit", {420, 10}, nullptr},
        {"a layered window with alpha 0 lets the mouse through", {5, 5}, a.hwnd},
        {"no window", {1000, 700}, nullptr},
    };
    for (const Row &row : rows)
        EXPECT_EQ(windows::windowAt(row.at), row.expected) << row.name;
    EXPECT_EQ(windows::screenRect(grandchild), QRect(60, 60, 20, 20));
}

TEST_F(Runtime, PressCapturesTheMouseUntilEveryButtonIsUp)
{
    ProbeForm form(QStringLiteral("pressed")), other(QStringLiteral("other"));
    form.showAt(QRect(100, 100, 200, 200));
    other.showAt(QRect(400, 0, 200, 200));
    using Event = ProbeForm::MouseEvent;
    // The dash stands for a form that has had no event, so a missing event fails the comparison
    // instead of reading the back of an empty vector.
    auto last = [](const ProbeForm &f) { return f.mouse.empty() ? Event{'-', 0, 0, 0, 0} : f.mouse.back(); };

    sim().mouseMove(QPoint(150, 160));
    sim().mouseDown(1);
    sim().mouseMove(QPoint(20, 30));  // outside, up and to the left
    sim().settle();
    Event e = last(form);
    EXPECT_EQ(e.kind, 'M');
    EXPECT_EQ(e.button, 1);
    // The form starts at x = 100, so the cursor at 20 is at -80 pixels, or -1200 twips. Read as an
    // unsigned 16-bit number, -80 would turn into 65456.
    EXPECT_EQ(e.x, -80 * 15) << "client coordinates are signed";
    EXPECT_EQ(e.y, -70 * 15);

    // The right button goes down before the left one comes up, so there is no moment with both up
    // and the capture must hold. The next move reports 2, the button still held.
    sim().mouseDown(2);
    sim().mouseUp(1);
    sim().mouseMove(QPoint(450, 50));  // over the other form, still captured
    sim().settle();
    e = last(form);
    EXPECT_EQ(e.kind, 'M');
    EXPECT_EQ(e.button, 2);
    EXPECT_EQ(e.x, 350 * 15);
    EXPECT_TRUE(other.mouse.empty());

    // The last release still goes to the capturing form, which is why its final event is a U. Only
    // the move after it reaches the other form, at 460 - 400 = 60 pixels from its left edge.
    sim().mouseUp(2);
    sim().mouseMove(QPoint(460, 60));
    sim().settle();
    e = last(form);
    EXPECT_EQ(e.kind, 'U');
    EXPECT_EQ(e.button, 2);
    ASSERT_EQ(other.mouse.size(), 1u) << "released: the window under the cursor gets the move";
    EXPECT_EQ(other.mouse[0].x, 60 * 15);
    EXPECT_EQ(other.mouse[0].y, 60 * 15);
    EXPECT_EQ(other.mouse[0].button, 0);
    form.Unload();
    other.Unload();
}

TEST_F(Runtime, QueuedMouseMovesCollapseIntoTheLastOne)
{
    ProbeForm left(QStringLiteral("left")), right(QStringLiteral("right"));
    left.showAt(QRect(0, 0, 100, 100));
    right.showAt(QRect(200, 0, 100, 100));
    SetCursorPos(50, 50);
    SetCursorPos(250, 60);  // before any yield: only the last position counts
    sim().settle();
    EXPECT_TRUE(left.mouse.empty());
    ASSERT_EQ(right.mouse.size(), 1u);
    EXPECT_EQ(right.mouse[0].x, 50 * 15);

    // A button message between them keeps both moves.
    sim().mouseMove(QPoint(40, 40));
    sim().mouseDown(1);
    sim().mouseMove(QPoint(60, 70));
    sim().mouseUp(1);
    sim().settle();
    // Moves can merge only while nothing stands between them. The press at (40, 40) has to be seen
    // there and not at (60, 70), so the expected order is move, press, move, release.
    std::string kinds;
    for (const auto &event : left.mouse)
        kinds += event.kind;
    EXPECT_EQ(kinds, "MDMU");
    left.Unload();
    right.Unload();
}

LRESULT (*g_formWheelBefore)(HWND, UINT, WPARAM, LPARAM) = nullptr;
// Points at the current row's list while wheelProcedure is installed. The procedure uses it
// unchecked, so it goes back to null only after the form is unloaded.
std::vector<std::pair<WPARAM, LPARAM>> *g_wheels = nullptr;

// Notes the wheel and passes each message on, so the form goes on receiving its other messages.
LRESULT wheelProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_MOUSEWHEEL)
        g_wheels->emplace_back(wParam, lParam);
    return CallWindowProcA(g_formWheelBefore, hwnd, msg, wParam, lParam);
}

TEST_F(Runtime, WheelOverAControlReachesTheFormsProcedure)
{
    struct Row {
        const char *name;
        bool controlHandlesWheel;
        size_t formSees;
    };
    const Row rows[] = {
        {"a control without wheel handling passes it on", false, 1},
        {"a control that handles the wheel keeps it", true, 0},
    };
    for (const Row &row : rows) {
        ProbeForm form;
        form.showAt(QRect(0, 0, 1024, 768));
        // Lies over the whole form, so the point (700, 500) finds the control and not the form.
        HWND control = windows::createWindow(QStringLiteral("control"), form.hWnd());
        windows::setRect(control, QRect(0, 0, 1024, 768));
        int controlSaw = 0;
        // This flag decides who gets the wheel, not the handler's result, which is 0 in both rows.
        // With the flag off the control's handler isn't shown the wheel at all.
        control->handlesWheel = row.controlHandlesWheel;
        control->defaultHandler = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
            controlSaw += msg == WM_MOUSEWHEEL;
            return 0;
        };
        std::vector<std::pair<WPARAM, LPARAM>> wheels;
        g_wheels = &wheels;
        g_formWheelBefore = reinterpret_cast<WNDPROC>(
            SetWindowLongA(form.hWnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&wheelProcedure)));

        sim().keyDown(VK_SHIFT);
        sim().mouseMove(QPoint(700, 500));
        sim().wheel(-120);
        sim().settle();
        ASSERT_EQ(wheels.size(), row.formSees) << row.name;
        EXPECT_EQ(controlSaw, row.controlHandlesWheel ? 1 : 0) << row.name;
        if (!wheels.empty()) {
            // The high word holds the signed distance and the low word the keys held. Without the
            // cast, the 0xff88 of -120 would read as 65416.
            EXPECT_EQ(int16_t(wheels[0].first >> 16), -120) << row.name;
            EXPECT_EQ(wheels[0].first & 0xffff, MK_SHIFT) << row.name;
            // The point is packed with x in the low word and y in the high word, in screen
            // coordinates even though a window receives it.
            EXPECT_EQ(wheels[0].second, LPARAM(700 | (500 << 16))) << "the screen point, " << row.name;
        }
        sim().keyUp(VK_SHIFT);
        sim().settle();
        // The control's handler and wheelProcedure refer to this pass's locals, so the form is
        // unloaded while those still exist.
        form.Unload();
        g_wheels = nullptr;
    }
}

TEST_F(Runtime, KeysGoToTheFocusedWindowWithTheShiftState)
{
    ProbeForm first(QStringLiteral("first")), second(QStringLiteral("second"));
    first.showAt(QRect(0, 0, 10, 10));
    // Showing a form gives it the focus, so the form shown last is the one that gets the keys.
    second.showAt(QRect(20, 0, 10, 10));
    sim().keyDown(VK_RCONTROL);
    sim().tapKey('A');
    sim().settle();
    EXPECT_TRUE(first.keys.empty());
    // A shift state of 2 means control, and the control key's own press already carries it. The
    // right-hand key arrives under the general code VK_CONTROL.
    EXPECT_EQ(second.keys, (std::vector<std::pair<int16_t, int16_t>>{{VK_CONTROL, 2}, {'A', 2}}));
    EXPECT_EQ(sim().focusedWindows, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second")}));
    first.Unload();
    second.Unload();
}

// ---- Forms ---------------------------------------------------------------------------

TEST_F(Runtime, FormLoadAndUnloadWithCancel)
{
    ProbeForm form;
    form.Load();
    // The second call must do nothing, so controls are created once and Form_Load runs once.
    form.Load();
    EXPECT_EQ(form.ownLog, (std::vector<std::string>{"createControls with widget", "Form_Load"}));
    EXPECT_EQ(form.windowAtLoad, form.hWnd()) << "the window exists when Form_Load runs";
    HWND hwnd = form.hWnd();
    // A QPointer turns null by itself when its object is deleted, so the deletion can be checked
    // below without touching the dead widget.
    QPointer<QWidget> widget = form.widget();
    EXPECT_EQ(hwnd->widget, widget.data());

    form.cancelUnload = true;
    EXPECT_FALSE(form.Unload());
    EXPECT_TRUE(form.isLoaded());
    EXPECT_TRUE(windows::isWindow(hwnd));

    form.cancelUnload = false;
    form.ownLog.clear();
    // Closing asks Form_Unload just as Unload does. It isn't cancelled this time, so the window,
    // the widget and the loaded state all go.
    SendMessageA(hwnd, WM_CLOSE, 0, 0);  // the close box
    EXPECT_FALSE(form.isLoaded());
    EXPECT_FALSE(windows::isWindow(hwnd));
    EXPECT_TRUE(widget.isNull());
    EXPECT_EQ(form.ownLog, (std::vector<std::string>{"Form_Unload", "destroyControls widget"}));
    EXPECT_TRUE(form.Unload()) << "unloading an unloaded form is nothing";

    // An unloaded form can be used again: Show has to load it first, which builds its window and
    // widget anew.
    form.ownLog.clear();
    form.Show();
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.ownLog.back(), "Form_Load") << "Show loads";
    form.Unload();
}

TEST_F(Runtime, FormGeometryIsInTwips)
{
    struct Row {
        const char *name;
        int32_t twips;
        int pixels;
    };
    const Row rows[] = {
        {"zero", 0, 0}, {"under half a pixel", 7, 0}, {"over half a pixel", 8, 1},
        {"a toolbar's width", 2250, 150}, {"not a whole pixel", 1000, 67}, {"above the screen", -9000, -600},
    };
    ProbeForm form;
    for (const Row &row : rows) {
        // Twips become pixels by dividing by 15 and rounding to the nearest: 7 gives 0, 8 gives 1,
        // and 1000, or 66.67 pixels, gives 67.
        form.setLeft(row.twips);
        form.setTop(row.twips);
        // A width can't be negative, so the row at -9000 sets 9000 here and expects 600 pixels.
        form.setWidth(std::abs(row.twips));
        EXPECT_EQ(form.hWnd()->rect.topLeft(), QPoint(row.pixels, row.pixels)) << row.name;
        EXPECT_EQ(form.hWnd()->rect.width(), std::abs(row.pixels)) << row.name;
        // The form keeps whole pixels, so reading back can differ from what was set: 1000 twips
        // come back as 67 * 15 = 1005.
        EXPECT_EQ(form.Left(), row.pixels * 15) << row.name;
    }
    form.Move(150, 300, 2250, 570);
    RECT rect;
    ASSERT_EQ(GetWindowRect(form.hWnd(), &rect), 1);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    // Right and bottom lie one past the last pixel: 10 + 150 = 160, and below 20 + 38 = 58.
    EXPECT_EQ(rect.right, 160);
    EXPECT_EQ(rect.bottom, 58);
    EXPECT_EQ(Screen::Width(), 1024 * 15);
    EXPECT_EQ(Screen::Height(), 768 * 15);
    form.Unload();
}

TEST_F(Runtime, PopupMenuRunsTheChosenItem)
{
    struct Row {
        const char *name;
        // An index into the items with separators counted, so "exit" is 3. The simulator returns
        // it as the user's choice, and -1 stands for closing the menu without one.
        int choice;
        std::string ran;
    };
    const Row rows[] = {
        {"the first item", 0, "show"},
        {"the last item", 3, "exit"},
        {"a separator does nothing", 2, ""},
        {"a dismissed menu does nothing", -1, ""},
        {"an index past the end does nothing", 4, ""},
    };
    ProbeForm form;
    form.showAt(QRect(0, 0, 10, 10));
    for (const Row &row : rows) {
        std::string ran;
        // Even the separator has an action here, so running it by mistake would be noticed.
        const std::vector<MenuItem> items = {
            {QStringLiteral("表示"), [&] { ran = "show"; }},
            {QStringLiteral("消す"), [&] { ran = "hide"; }},
            {QStringLiteral("-"), [&] { ran = "separator"; }},
            {QStringLiteral("終了"), [&] { ran = "exit"; }},
        };
        sim().queuePopupChoice(row.choice);
        form.PopupMenu(items);
        EXPECT_EQ(ran, row.ran) << row.name;
    }
    // The menu is opened in each row, also when the choice runs nothing, so there is one record
    // per row.
    ASSERT_EQ(sim().popupMenus.size(), std::size(rows));
    EXPECT_EQ(sim().popupMenus[0], (QStringList{QStringLiteral("表示"), QStringLiteral("消す"), QStringLiteral("-"), QStringLiteral("終了")}));
    form.Unload();
}

TEST_F(Runtime, TrayIconReportsToItsWindowAsAMouseMove)
{
    ProbeForm form;
    form.Load();
    NOTIFYICONDATAA data;
    data.cbSize = 88;
    data.hWnd = form.hWnd();
    data.uID = 5;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    // The icon reports through the message named here. With WM_MOUSEMOVE the report arrives as an
    // ordinary Form_MouseMove, and the form needs no window procedure of its own.
    data.uCallbackMessage = WM_MOUSEMOVE;
    std::strcpy(data.szTip, "Inkveil");
    ASSERT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 1);
    ASSERT_EQ(sim().trayIcons.count(5), 1u);
    EXPECT_EQ(sim().trayIcons.at(5).tip, QStringLiteral("Inkveil"));
    EXPECT_FALSE(sim().trayIcons.at(5).icon.isNull()) << "a default icon stands in";

    sim().trayMouse(5, 513);
    ASSERT_EQ(form.mouse.size(), 1u);
    EXPECT_EQ(form.mouse[0].kind, 'M');
    // The number given to trayMouse arrives where a move carries x. The form takes it for pixels
    // and turns it into twips, 513 * 15 = 7695, so a handler has to divide by 15 to get it back.
    EXPECT_EQ(form.mouse[0].x, 513 * 15);

    // Removal is given only the window and the id besides the size; no flags, message or tip are
    // filled in.
    NOTIFYICONDATAA removal;
    removal.cbSize = 88;
    removal.hWnd = form.hWnd();
    removal.uID = 5;
    EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &removal), 1);
    EXPECT_TRUE(sim().trayIcons.empty());
    EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &removal), 1) << "removing a missing icon is harmless";
    form.Unload();
}

TEST_F(Runtime, DragByTheBodyMovesTheWindowUntilTheButtonIsUp)
{
    ProbeForm form;
    form.showAt(QRect(100, 100, 150, 38));
    int ticks = 0;
    Timer timer([&] { ++ticks; });
    timer.setInterval(10);
    timer.setEnabled(true);
    sim().mouseMove(QPoint(120, 110));
    sim().mouseDown(1);
    sim().settle();
    ASSERT_EQ(windows::capture(), form.hWnd());
    // These are scheduled because the SendMessageA call below runs its own loop until the release,
    // and the test can't act in between.
    sim().schedule(20, [&] { sim().mouseMove(QPoint(170, 160)); });
    sim().schedule(40, [&] { sim().mouseMove(QPoint(220, 130)); });
    sim().schedule(60, [&] { sim().mouseUp(1); });
    // Due after the release, so it must not take part in the drag.
    sim().schedule(80, [&] { sim().mouseMove(QPoint(0, 0)); });
    const size_t eventsBefore = form.mouse.size();
    const qint64 start = sim().monotonicMs();

    // The familiar Windows way to drag a window by its body: the capture taken by the press is
    // given up, then the window is told that its title bar was pressed.
    ReleaseCapture();
    SendMessageA(form.hWnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
    EXPECT_EQ(sim().monotonicMs() - start, 60) << "returns at the release";
    // The press at (120, 110) was 20 and 10 pixels into the form. That offset is kept, so the last
    // move before the release, to (220, 130), puts the corner at (200, 120).
    EXPECT_EQ(form.hWnd()->rect, QRect(200, 120, 150, 38));
    EXPECT_EQ(form.mouse.size(), eventsBefore) << "the drag's mouse messages are consumed";
    // Five ticks of 10 ms are delivered before the release at 60 ends the loop.
    EXPECT_EQ(ticks, 5) << "timers keep running during the drag";
    EXPECT_EQ(windows::capture(), nullptr);

    // Without the left button down there is nothing to drag.
    SendMessageA(form.hWnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
    // The virtual clock hasn't moved, so this call returned at once and didn't wait for a release.
    EXPECT_EQ(sim().monotonicMs() - start, 60);
    form.Unload();
}

TEST_F(Runtime, CursorStaysInsideTheScreenAndTheConfinement)
{
    struct Row {
        const char *name;
        // An empty value lets the cursor go anywhere on the screen.
        std::optional<RECT> confinement;
        QPoint requested, expected;
    };
    const Row rows[] = {
        {"free inside the screen", std::nullopt, {500, 400}, {500, 400}},
        {"free past the screen's edges", std::nullopt, {-5, 5000}, {0, 767}},
        {"confined past the corner", RECT{100, 100, 200, 150}, {500, 500}, {199, 149}},
        {"confined before the corner", RECT{100, 100, 200, 150}, {0, 0}, {100, 100}},
        {"a confinement is cut to the screen", RECT{1000, 700, 2000, 2000}, {1500, 1500}, {1023, 767}},
    };
    for (const Row &row : rows) {
        if (row.confinement)
            ClipCursor(&*row.confinement);
        else
            ClipCursor(nullptr);
        SetCursorPos(row.requested.x(), row.requested.y());
        POINT p;
        ASSERT_EQ(GetCursorPos(&p), 1);
        // A RECT's right and bottom lie outside it, so a limit of 200 and 150 stops the cursor at
        // (199, 149). In the same way the 1024 by 768 screen ends at (1023, 767).
        EXPECT_EQ(QPoint(p.x, p.y), row.expected) << row.name;
    }
    // Null lifts the confinement altogether, and the backend must then hold none, not a rectangle
    // the size of the screen.
    ClipCursor(nullptr);
    EXPECT_FALSE(sim().confinement.has_value());
}

TEST_F(Runtime, MessageBoxAnswers)
{
    using Answer = SimBackend::Answer;
    struct Row {
        const char *name;
        int buttons;
        // Left empty, the box gets no prepared answer. A question then comes back as vbYes, which
        // is why the No row has to queue one.
        std::optional<Answer> queued;
        int result;
        SimBackend::Buttons shown;
        bool question;
    };
    const Row rows[] = {
        {"OK box", vbOKOnly, std::nullopt, vbOK, SimBackend::Buttons::Ok, false},
        {"a question answered by default", vbYesNo | vbQuestion, std::nullopt, vbYes, SimBackend::Buttons::YesNo, true},
        {"a question answered No", vbYesNo | vbQuestion, Answer::No, vbNo, SimBackend::Buttons::YesNo, true},
    };
    for (const Row &row : rows) {
        if (row.queued)
            sim().queueMessageBoxAnswer(*row.queued);
        EXPECT_EQ(MsgBox(QStringLiteral("text"), row.buttons, QStringLiteral("Inkveil")), row.result) << row.name;
        // Looks at what reached the backend, apart from the result: the combined flags have to be
        // split into a set of buttons and an icon.
        const auto &shown = sim().messageBoxes.back();
        EXPECT_EQ(shown.buttons, row.shown) << row.name;
        EXPECT_EQ(shown.questionIcon, row.question) << row.name;
        EXPECT_EQ(shown.title, QStringLiteral("Inkveil")) << row.name;
    }
}

TEST_F(Runtime, PreviousInstanceIsAskedOncePerBackend)
{
    sim().setOtherInstanceRunning(true);
    EXPECT_TRUE(App::PrevInstance());
    // Changing the backend's state alone has no effect on an answer already given, so the next
    // check still expects true.
    sim().setOtherInstanceRunning(false);
    EXPECT_TRUE(App::PrevInstance()) << "the first answer stands";
    setScreenSize(QSize(800, 600));  // a fresh backend asks again
    EXPECT_FALSE(App::PrevInstance());
    // 800 pixels at 15 twips each read as 12000, so the screen's size comes from the new backend
    // as well.
    EXPECT_EQ(Screen::Width(), 800 * 15);
}

TEST_F(Runtime, ProgramFolderIsAFreshCurrentDirectory)
{
    EXPECT_EQ(App::Path(), programFolder());
    // Both sides are made canonical, because the current directory may be reported with symbolic
    // links resolved while programFolder() is not.
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(programFolder()).canonicalPath());
    EXPECT_TRUE(QDir(programFolder()).isEmpty());
}

}  // namespace
