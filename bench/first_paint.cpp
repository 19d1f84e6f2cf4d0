// first_paint: the Home key to the canvas's first paint, seen from outside the program.
//
//   first_paint PRESSES [--run COMMAND]
//
// Inkveil already runs on $DISPLAY, resident with the Home hotkey on (first_paint.sh
// starts it). This client presses and releases Home through XTest, as a keyboard would,
// and watches the screen:
//
//   - the canvas is the first window of the screen's size that maps as a child of the
//     root after the press (it bypasses the window manager, so it is never reparented;
//     SubstructureNotify on the root reports its MapNotify);
//   - its first paint is the first damage of the root window, with its inferiors, that
//     the server reports after that MapNotify. A damage object on the root of a server
//     without compositing is fed by every drawing into any viewable window, clipped to
//     what is visible, so it reports each PutImage (plain or shared memory) of the
//     program's backing store as it reaches the framebuffer. The canvas paints no
//     background of its own on map, so the first damage after the map is its first
//     frame's first pixels, not a clear (FIRST_PAINT_TRACE shows it: after the map comes
//     one report, of the whole screen, as the program puts its frame in one piece);
//   - the whole frame is the moment the damage since the map covers the screen.
//
// Then Escape ends the capture, and the next press waits until the canvas has gone and
// the program has had half a second to itself. One line per press:
//
//   press N first_paint_ms F whole_frame_ms W grab_ms G
//
// where G is the key to the program's screen read, the first GetImage or ShmGetImage
// request of any client once the capture's first 50 ms wait is over, as the RECORD
// extension reports it when the server takes the request in (-1 when the server has no
// RECORD); it splits the time at the grab, which comes between the capture's two waits.
// A read during the first wait is the program warming its shared memory up, not the grab.
//
// and at the end the program's fixed waits as this machine keeps them: the capture sleeps
// 50 ms before the grab and 50 ms after it (QThread::msleep, a nanosleep), so
//
//   waits_ms S
//
// is twice the median of 21 nanosleeps of 50 ms in this process, measured here while
// nothing else of ours runs. first_paint.sh subtracts it to give "beyond the fixed waits".
//
// With --run, each capture is started by running COMMAND (through /bin/sh) instead of the
// Home key, and timed from its start: that is how a peer program's capture is measured
// the same way. The command is waited for after Escape (and ended if it lingers).
//
// FIRST_PAINT_TRACE=1 in the environment writes each capture's reports to standard error.
// Exits non-zero, saying why, when a press brings no canvas or the canvas does not go.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <poll.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The display, its root and the damage object that watches it; and a second connection
// on which the RECORD extension reports every client's screen read.
struct Desk {
    Display *display = nullptr;
    Window root = 0;
    // The area the canvas covers: the whole screen, or the monitor FIRST_PAINT_AREA
    // ("WxH+X+Y") names when the screen is split into monitors.
    int x = 0, y = 0, width = 0, height = 0;
    int damageEvent = 0;
    Damage damage = 0;
    Display *recording = nullptr;
    XRecordContext context = 0;
};

// When the first screen read (GetImage, or MIT-SHM's ShmGetImage) since the last press
// reached the server; 0 while none has.
double g_grabAt = 0;
// Reads before this moment (the capture's first wait) are not the grab.
double g_readsFrom = 0;
constexpr double FirstWaitMs = 50;

void noteRead(XPointer, XRecordInterceptData *data)
{
    if (data->category == XRecordFromClient && g_grabAt == 0 && nowMs() >= g_readsFrom)
        g_grabAt = nowMs();
    XRecordFreeData(data);
}

// Asks the server to report the screen reads of every client. Without RECORD, or
// without MIT-SHM, the grab is not timed and the rest goes on.
void recordReads(Desk &screen)
{
    int major = 0, minor = 0, shmMajor = 0, event = 0, error = 0;
    if (!XRecordQueryVersion(screen.display, &major, &minor))
        return;
    screen.recording = XOpenDisplay(DisplayString(screen.display));
    if (!screen.recording)
        return;
    XRecordRange *core = XRecordAllocRange();
    core->core_requests = {73, 73};  // X_GetImage
    XRecordRange *shm = XRecordAllocRange();
    const bool hasShm = XQueryExtension(screen.display, "MIT-SHM", &shmMajor, &event, &error);
    if (hasShm) {
        shm->ext_requests.ext_major = {static_cast<unsigned char>(shmMajor), static_cast<unsigned char>(shmMajor)};
        shm->ext_requests.ext_minor = {4, 4};  // X_ShmGetImage
    }
    XRecordRange *ranges[] = {core, shm};
    XRecordClientSpec clients = XRecordAllClients;
    screen.context = XRecordCreateContext(screen.display, 0, &clients, 1, ranges, hasShm ? 2 : 1);
    XFree(core);
    XFree(shm);
    XSync(screen.display, False);
    if (!screen.context || !XRecordEnableContextAsync(screen.recording, screen.context, noteRead, nullptr)) {
        XCloseDisplay(screen.recording);
        screen.recording = nullptr;
    }
}

// Waits up to `untilMs` (an absolute nowMs) for the next event; false on the timeout.
bool nextEvent(Desk &screen, XEvent &event, double untilMs)
{
    for (;;) {
        if (screen.recording)
            XRecordProcessReplies(screen.recording);
        if (XPending(screen.display))
            break;
        const double left = untilMs - nowMs();
        if (left <= 0)
            return false;
        pollfd fds[] = {{ConnectionNumber(screen.display), POLLIN, 0},
                        {screen.recording ? ConnectionNumber(screen.recording) : -1, POLLIN, 0}};
        poll(fds, 2, std::max(1, int(left)));
    }
    XNextEvent(screen.display, &event);
    return true;
}

bool coversScreen(const Desk &screen, Window window)
{
    Window root;
    int x, y;
    unsigned width, height, border, depth;
    // The window may be gone by the time it is asked about.
    if (!XGetGeometry(screen.display, window, &root, &x, &y, &width, &height, &border, &depth))
        return false;
    return x == screen.x && y == screen.y && int(width) == screen.width && int(height) == screen.height;
}

void tap(Desk &screen, KeySym symbol)
{
    const KeyCode code = XKeysymToKeycode(screen.display, symbol);
    XTestFakeKeyEvent(screen.display, code, True, CurrentTime);
    XTestFakeKeyEvent(screen.display, code, False, CurrentTime);
    XFlush(screen.display);
}

// The damage since the map: the rectangles are unioned in a region, so that the frame is
// whole only when every pixel of the screen has been drawn, however the reports overlap.
struct Coverage {
    Region region = XCreateRegion();
    ~Coverage() { XDestroyRegion(region); }
    void add(const XRectangle &area) { XUnionRectWithRegion(const_cast<XRectangle *>(&area), region, region); }
    bool covers(int x, int y, int width, int height) const
    {
        return XRectInRegion(region, x, y, unsigned(width), unsigned(height)) == RectangleIn;
    }
};

// FIRST_PAINT_TRACE=1 writes every map and damage report of a capture to standard error.
const bool trace = std::getenv("FIRST_PAINT_TRACE") != nullptr;

struct Press {
    double firstPaint = 0, wholeFrame = 0;
    double grab = -1;  // the key to the screen read, when RECORD saw it
};

// What starts a capture: the Home key, or a command of a peer program.
struct Trigger {
    const char *command = nullptr;
    pid_t child = 0;
};

void startCapture(Desk &screen, Trigger &trigger)
{
    if (!trigger.command) {
        tap(screen, XK_Home);
        return;
    }
    trigger.child = fork();
    if (trigger.child == 0) {
        close(ConnectionNumber(screen.display));
        execl("/bin/sh", "sh", "-c", trigger.command, static_cast<char *>(nullptr));
        _exit(127);
    }
}

// The command of a peer ends with its capture; one that lingers is ended.
void reap(Trigger &trigger)
{
    if (trigger.child <= 0)
        return;
    for (int tries = 0; tries < 50; ++tries) {
        if (waitpid(trigger.child, nullptr, WNOHANG) != 0) {
            trigger.child = 0;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(trigger.child, SIGTERM);
    waitpid(trigger.child, nullptr, 0);
    trigger.child = 0;
}

// One capture: Home (or the command), then the canvas's map, first damage and whole frame.
std::optional<Press> capture(Desk &screen, Trigger &trigger, Window &canvas)
{
    XEvent event;
    while (XPending(screen.display))
        XNextEvent(screen.display, &event);
    if (screen.recording)
        XRecordProcessReplies(screen.recording);
    g_grabAt = 0;
    const double start = nowMs();
    g_readsFrom = start + FirstWaitMs;
    startCapture(screen, trigger);
    const double deadline = start + 10000;
    canvas = 0;
    std::optional<double> firstPaint;
    Coverage coverage;
    while (nextEvent(screen, event, deadline)) {
        if (event.type == MapNotify && !canvas && coversScreen(screen, event.xmap.window)) {
            canvas = event.xmap.window;
            if (trace)
                std::fprintf(stderr, "%8.2f ms canvas 0x%lx mapped\n", nowMs() - start, canvas);
        } else if (event.type == screen.damageEvent + XDamageNotify) {
            const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
            const double at = nowMs();
            if (trace)
                std::fprintf(stderr, "%8.2f ms damage %dx%d+%d+%d%s\n", at - start, damage.area.width,
                             damage.area.height, damage.area.x, damage.area.y, canvas ? "" : " (before the canvas)");
            if (!canvas)
                continue;  // the toolbar leaving, or anything else before the canvas
            if (!firstPaint)
                firstPaint = at - start;
            coverage.add(damage.area);
            if (coverage.covers(screen.x, screen.y, screen.width, screen.height))
                return Press{*firstPaint, at - start, g_grabAt > 0 ? g_grabAt - start : -1};
        }
    }
    return std::nullopt;
}

bool waitForUnmap(Desk &screen, Window canvas)
{
    XEvent event;
    const double deadline = nowMs() + 10000;
    while (nextEvent(screen, event, deadline)) {
        if ((event.type == UnmapNotify && event.xunmap.window == canvas)
            || (event.type == DestroyNotify && event.xdestroywindow.window == canvas))
            return true;
    }
    return false;
}

void settle(Desk &screen, double ms)
{
    XEvent event;
    const double until = nowMs() + ms;
    while (nextEvent(screen, event, until)) {
    }
}

double medianSleep50()
{
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        const double start = nowMs();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        times.push_back(nowMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char *argv[])
{
    const int presses = argc > 1 ? std::atoi(argv[1]) : 10;
    Trigger trigger;
    if (argc > 3 && std::string_view(argv[2]) == "--run")
        trigger.command = argv[3];
    Desk screen;
    screen.display = XOpenDisplay(nullptr);
    if (!screen.display) {
        std::fputs("first_paint: no X display\n", stderr);
        return 1;
    }
    int errorBase, major, minor;
    if (!XDamageQueryExtension(screen.display, &screen.damageEvent, &errorBase)
        || !XTestQueryExtension(screen.display, &errorBase, &errorBase, &major, &minor)) {
        std::fputs("first_paint: the X server lacks DAMAGE or XTEST\n", stderr);
        return 1;
    }
    screen.root = DefaultRootWindow(screen.display);
    screen.width = DisplayWidth(screen.display, DefaultScreen(screen.display));
    screen.height = DisplayHeight(screen.display, DefaultScreen(screen.display));
    if (const char *area = std::getenv("FIRST_PAINT_AREA"))
        std::sscanf(area, "%dx%d+%d+%d", &screen.width, &screen.height, &screen.x, &screen.y);
    XSelectInput(screen.display, screen.root, SubstructureNotifyMask);
    // Raw rectangles: one event per drawing, none merged away or held back.
    screen.damage = XDamageCreate(screen.display, screen.root, XDamageReportRawRectangles);
    recordReads(screen);
    XSync(screen.display, False);

    int status = 0;
    for (int press = 1; press <= presses; ++press) {
        Window canvas = 0;
        const std::optional<Press> seen = capture(screen, trigger, canvas);
        if (!seen) {
            reap(trigger);
            std::fprintf(stderr, "first_paint: press %d brought no canvas frame\n", press);
            status = 1;
            break;
        }
        std::printf("press %d first_paint_ms %.2f whole_frame_ms %.2f grab_ms %.2f\n", press,
                    seen->firstPaint, seen->wholeFrame, seen->grab);
        std::fflush(stdout);
        settle(screen, 400);  // the capture's start-up work is done before it ends
        tap(screen, XK_Escape);
        if (!waitForUnmap(screen, canvas)) {
            reap(trigger);
            std::fprintf(stderr, "first_paint: Escape did not end capture %d\n", press);
            status = 1;
            break;
        }
        reap(trigger);
        settle(screen, 500);
    }
    XDamageDestroy(screen.display, screen.damage);
    if (screen.recording) {
        XRecordDisableContext(screen.display, screen.context);
        XRecordFreeContext(screen.display, screen.context);
        XSync(screen.display, False);
        XCloseDisplay(screen.recording);
    }
    std::printf("waits_ms %.2f\n", 2 * medianSleep50());
    XCloseDisplay(screen.display);
    return status;
}
