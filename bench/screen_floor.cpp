// screen_floor: the least a capture of this screen can cost, on $DISPLAY.
//
//   screen_floor [ROUNDS]
//
// A capture must read the screen once and keep it; nothing that shows the frozen screen
// can do with less. Each round here:
//
//   shm_get_ms     XShmGetImage of the whole root window into a shared segment made and
//                  attached before the clock starts (the server's one pass over the
//                  framebuffer, and the round trip);
//   fresh_copy_ms  one memcpy of those pixels into memory just mapped and never touched,
//                  so that the copy pays the page faults of a new screen-sized buffer, as
//                  a capture's picture does when it is new;
//   reused_copy_ms the same memcpy into one buffer whose pages were written before, as a
//                  capture pays when it keeps its picture's memory from the last one;
//   fresh_touch_ms writing every page of another new screen-sized mapping once (what one
//                  fresh screen costs to bring in, with nothing to copy).
//
// Prints, for each figure, "NAME median MIN..MAX" in milliseconds over ROUNDS (default 15).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>
#include <vector>

namespace {

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void report(const char *name, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    std::printf("%s %.2f %.2f..%.2f\n", name, median, times.front(), times.back());
}

// A new private mapping: its pages are not there until written.
void *freshMapping(size_t bytes)
{
    void *memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

}  // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("screen_floor: no X display\n", stderr);
        return 1;
    }
    if (!XShmQueryExtension(display)) {
        std::fputs("screen_floor: the X server has no MIT-SHM\n", stderr);
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);

    XShmSegmentInfo segment{};
    XImage *image = XShmCreateImage(display, DefaultVisual(display, screen), unsigned(DefaultDepth(display, screen)),
                                    ZPixmap, nullptr, &segment, unsigned(width), unsigned(height));
    if (!image) {
        std::fputs("screen_floor: no shared-memory image\n", stderr);
        return 1;
    }
    const size_t bytes = size_t(image->bytes_per_line) * size_t(height);
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char *>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    if (segment.shmid < 0 || image->data == reinterpret_cast<char *>(-1) || !XShmAttach(display, &segment)) {
        std::fputs("screen_floor: no shared segment\n", stderr);
        return 1;
    }
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);  // gone with the last detach
    XShmGetImage(display, root, image, 0, 0, AllPlanes);  // the segment's pages, once

    std::vector<char> reused(bytes, 1);
    std::vector<double> get, copy, warm, touch;
    int status = 0;
    for (int round = 0; round < rounds; ++round) {
        double start = nowMs();
        if (!XShmGetImage(display, root, image, 0, 0, AllPlanes)) {
            std::fputs("screen_floor: XShmGetImage failed\n", stderr);
            status = 1;
            break;
        }
        get.push_back(nowMs() - start);

        void *into = freshMapping(bytes);
        void *other = freshMapping(bytes);
        if (!into || !other) {
            std::fputs("screen_floor: no memory\n", stderr);
            return 1;
        }
        start = nowMs();
        std::memcpy(into, image->data, bytes);
        copy.push_back(nowMs() - start);

        start = nowMs();
        std::memcpy(reused.data(), image->data, bytes);
        warm.push_back(nowMs() - start);

        const long page = sysconf(_SC_PAGESIZE);
        start = nowMs();
        for (size_t at = 0; at < bytes; at += size_t(page))
            static_cast<volatile char *>(other)[at] = 1;
        touch.push_back(nowMs() - start);
        munmap(into, bytes);
        munmap(other, bytes);
    }
    XShmDetach(display, &segment);
    shmdt(segment.shmaddr);
    image->data = nullptr;  // the segment's, not the heap's
    XDestroyImage(image);
    XCloseDisplay(display);
    if (status != 0)
        return status;
    std::printf("size %dx%d\n", width, height);
    report("shm_get_ms", get);
    report("fresh_copy_ms", copy);
    report("reused_copy_ms", warm);
    report("fresh_touch_ms", touch);
    return 0;
}
