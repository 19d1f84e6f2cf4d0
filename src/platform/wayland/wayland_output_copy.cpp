// The screencopy client: a connection of its own to the compositor, the outputs it
// announces, and one frame at a time copied through a shared-memory buffer.

#include "platform/wayland/wayland_output_copy.h"

#include "wlr-screencopy-unstable-v1-client-protocol.h"

#include <QElapsedTimer>

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::wayland {

namespace {

// How long the connection's first exchange may take before the copy counts as absent.
constexpr int HandshakeTimeoutMs = 2000;

// One bound output. `name` is the registry's number for it, by which removeGlobal finds it again;
// position and pixels keep their defaults until OutputListener hears of them.
struct OutputEntry {
    wl_output *output = nullptr;
    uint32_t name = 0;
    QPoint position;
    QSize pixels;
};

// The pixel formats of a shared-memory buffer the program can read, as the toolkit's
// image formats of the same memory layout.
std::optional<QImage::Format> imageFormatOf(uint32_t shmFormat)
{
    // These formats name the channels of a little-endian 32-bit value, so XRGB8888 lies in memory
    // as B, G, R, X and XBGR8888 as R, G, B, X. The alpha variants share the opaque image formats,
    // which drops their alpha.
    switch (shmFormat) {
    case WL_SHM_FORMAT_XRGB8888:
    case WL_SHM_FORMAT_ARGB8888:
        return QImage::Format_RGB32;
    case WL_SHM_FORMAT_XBGR8888:
    case WL_SHM_FORMAT_ABGR8888:
        return QImage::Format_RGBX8888;
    default:
        return std::nullopt;
    }
}

}  // namespace

struct OutputCopy::Connection {
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_shm *shm = nullptr;
    zwlr_screencopy_manager_v1 *manager = nullptr;
    std::vector<OutputEntry> outputs;

    // The display goes last because destroying the other objects still uses its connection.
    // Members may be null when the constructor stopped early or the compositor lacks an interface.
    ~Connection()
    {
        if (manager)
            zwlr_screencopy_manager_v1_destroy(manager);
        for (OutputEntry &entry : outputs)
            wl_output_destroy(entry.output);
        if (shm)
            wl_shm_destroy(shm);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }

    // Dispatches the compositor's events until `done` holds or the deadline passes;
    // false on the deadline or a broken connection.
    template <typename Condition>
    bool dispatchUntil(Condition done, const QElapsedTimer &clock, int timeoutMs)
    {
        while (true) {
            // Events already queued are dispatched before the condition and the deadline are
            // tested, so an answer that has been read counts even if time has just run out.
            if (wl_display_dispatch_pending(display) < 0)
                return false;
            if (done())
                return true;
            // The caller owns the clock, so several waits can share one deadline: with 2000 ms
            // allowed and 1500 elapsed, poll waits 500 at the longest.
            const int left = timeoutMs - int(clock.elapsed());
            if (left <= 0)
                return false;
            // Preparing to read fails as long as events are queued, so they are dispatched until
            // it succeeds. From then on each path must either read or cancel.
            while (wl_display_prepare_read(display) != 0)
                if (wl_display_dispatch_pending(display) < 0)
                    return false;
            // EAGAIN means that the socket is full for now; what is left goes out with a later
            // flush. Other errors end the wait.
            if (wl_display_flush(display) < 0 && errno != EAGAIN) {
                wl_display_cancel_read(display);
                return false;
            }
            pollfd descriptor{wl_display_get_fd(display), POLLIN, 0};
            const int ready = poll(&descriptor, 1, left);
            if (ready > 0) {
                if (wl_display_read_events(display) < 0)
                    return false;
            } else {
                // Nothing was read, so the prepared read is given up. After a timeout or an
                // interrupting signal the loop goes round again and the deadline check decides.
                wl_display_cancel_read(display);
                if (ready < 0 && errno != EINTR)
                    return false;
            }
        }
    }

    // One round trip, bounded. The answer may come after the deadline, so what it
    // writes to lives until then.
    bool roundTrip(int timeoutMs)
    {
        struct Sync {
            bool done = false;
            bool abandoned = false;
        };
        // Static because libwayland keeps a pointer to the table, not a copy, and the callback may
        // fire after this function has returned.
        static const wl_callback_listener listener = {
            [](void *data, wl_callback *callback, uint32_t) {
                auto *sync = static_cast<Sync *>(data);
                wl_callback_destroy(callback);
                if (sync->abandoned)
                    delete sync;
                else
                    sync->done = true;
            }};
        QElapsedTimer clock;
        clock.start();
        auto *sync = new Sync;
        wl_callback *callback = wl_display_sync(display);
        wl_callback_add_listener(callback, &listener, sync);
        if (dispatchUntil([sync] { return sync->done; }, clock, timeoutMs)) {
            delete sync;
            return true;
        }
        // Ownership passes to the listener here: it deletes the object when the late answer is
        // dispatched. On success the object was freed above instead.
        sync->abandoned = true;
        return false;
    }
};

namespace {

// The entries must follow the order of the events in the wl_output protocol, so events of no
// interest still need an empty function.
const wl_output_listener OutputListener = {
    // geometry: the output's place in the compositor's layout
    [](void *data, wl_output *, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char *,
       const char *, int32_t) { static_cast<OutputEntry *>(data)->position = QPoint(x, y); },
    // mode: the current one gives the output's device pixels
    [](void *data, wl_output *, uint32_t flags, int32_t width, int32_t height, int32_t) {
        // An output may list several modes; the others would overwrite the size in use.
        if (flags & WL_OUTPUT_MODE_CURRENT)
            static_cast<OutputEntry *>(data)->pixels = QSize(width, height);
    },
    [](void *, wl_output *) {},           // done
    [](void *, wl_output *, int32_t) {},  // scale
#ifdef WL_OUTPUT_NAME_SINCE_VERSION
    [](void *, wl_output *, const char *) {},  // name
    [](void *, wl_output *, const char *) {},  // description
#endif
};

// Runs once for each global while the constructor's first round trip dispatches, and binds only
// the three interfaces the copy needs.
void announceGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface,
                    uint32_t version)
{
    auto *connection = static_cast<OutputCopy::Connection *>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        connection->shm = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
        // Version 1 is enough: one shared-memory copy of a whole output.
        connection->manager = static_cast<zwlr_screencopy_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        OutputEntry entry;
        entry.name = name;
        // Binding above the announced version is a protocol error, hence the minimum: an output
        // announced at 4 is bound at 2, one announced at 1 stays at 1.
        entry.output = static_cast<wl_output *>(
            wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 2u)));
        connection->outputs.push_back(entry);
    }
}

// The compositor reports the removal of any global by number; one that matches no output is
// ignored.
void removeGlobal(void *data, wl_registry *, uint32_t name)
{
    auto *connection = static_cast<OutputCopy::Connection *>(data);
    auto &outputs = connection->outputs;
    for (auto it = outputs.begin(); it != outputs.end(); ++it) {
        if (it->name == name) {
            wl_output_destroy(it->output);
            outputs.erase(it);
            return;
        }
    }
}

const wl_registry_listener RegistryListener = {announceGlobal, removeGlobal};

// What the compositor says about one frame.
struct FrameState {
    // Filled by FrameListener in two stages: the buffer event says what memory the frame needs,
    // and after the copy request either ready or failed ends it.
    uint32_t format = 0;
    QSize size;
    uint32_t stride = 0;
    bool bufferKnown = false;
    bool yInverted = false;
    bool ready = false;
    bool failed = false;
};

// In protocol order: buffer, flags, ready, failed. The last three belong to later protocol
// versions and are not sent to a manager bound at version 1.
const zwlr_screencopy_frame_v1_listener FrameListener = {
    [](void *data, zwlr_screencopy_frame_v1 *, uint32_t format, uint32_t width, uint32_t height,
       uint32_t stride) {
        auto *frame = static_cast<FrameState *>(data);
        frame->format = format;
        frame->size = QSize(int(width), int(height));
        frame->stride = stride;
        frame->bufferKnown = true;
    },
    [](void *data, zwlr_screencopy_frame_v1 *, uint32_t flags) {
        static_cast<FrameState *>(data)->yInverted = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
    },
    [](void *data, zwlr_screencopy_frame_v1 *, uint32_t, uint32_t, uint32_t) {
        static_cast<FrameState *>(data)->ready = true;
    },
    [](void *data, zwlr_screencopy_frame_v1 *) { static_cast<FrameState *>(data)->failed = true; },
    [](void *, zwlr_screencopy_frame_v1 *, uint32_t, uint32_t, uint32_t, uint32_t) {},
    [](void *, zwlr_screencopy_frame_v1 *, uint32_t, uint32_t, uint32_t) {},
    [](void *, zwlr_screencopy_frame_v1 *) {},
};

// A shared-memory file of `bytes`, mapped; given back with the object.
struct SharedBuffer {
    // The initial values mark what was not obtained, so the destructor gives back just what the
    // constructor got.
    int descriptor = -1;
    void *memory = MAP_FAILED;
    std::size_t bytes = 0;

    explicit SharedBuffer(std::size_t size) : bytes(size)
    {
        descriptor = memfd_create("inkveil-screencopy", MFD_CLOEXEC);
        // A new memory file is empty and needs its size before it is mapped. On failure `memory`
        // stays MAP_FAILED and isValid() reports it.
        if (descriptor < 0 || ftruncate(descriptor, off_t(size)) != 0)
            return;
        memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    }
    ~SharedBuffer()
    {
        if (memory != MAP_FAILED)
            munmap(memory, bytes);
        if (descriptor >= 0)
            close(descriptor);
    }
    bool isValid() const { return memory != MAP_FAILED; }
};

}  // namespace

OutputCopy::OutputCopy() : m_connection(std::make_unique<Connection>())
{
    Connection &connection = *m_connection;
    // A null name makes libwayland choose the display from the environment. If that fails, the
    // other members stay null and isAvailable() is false.
    connection.display = wl_display_connect(nullptr);
    if (!connection.display)
        return;
    connection.registry = wl_display_get_registry(connection.display);
    wl_registry_add_listener(connection.registry, &RegistryListener, &connection);
    // The globals first, then what each output says about itself.
    if (!connection.roundTrip(HandshakeTimeoutMs))
        return;
    for (OutputEntry &entry : connection.outputs)
        wl_output_add_listener(entry.output, &OutputListener, &entry);
    // The outputs bound during the first round trip describe themselves in this one. Its result is
    // not checked, so an output that stays silent keeps an empty size.
    connection.roundTrip(HandshakeTimeoutMs);
}

OutputCopy::~OutputCopy() = default;

bool OutputCopy::isAvailable() const
{
    return m_connection->display && m_connection->manager && m_connection->shm;
}

// The order is that of copy()'s index, so an index found in this list can be handed to copy() as
// long as the outputs have not changed.
std::vector<OutputCopy::Output> OutputCopy::outputs() const
{
    std::vector<Output> result;
    for (const OutputEntry &entry : m_connection->outputs)
        result.push_back({entry.position, entry.pixels});
    return result;
}

// Asks for a frame, waits to learn its layout, lends the compositor a matching buffer and waits
// for it to be filled. The time limit covers both waits together, and each failure gives an empty
// result.
std::optional<QImage> OutputCopy::copy(std::size_t index, int timeoutMs)
{
    Connection &connection = *m_connection;
    if (!isAvailable() || index >= connection.outputs.size())
        return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    FrameState state;
    // The 0 asks for the picture without the cursor drawn into it.
    zwlr_screencopy_frame_v1 *frame = zwlr_screencopy_manager_v1_capture_output(
        connection.manager, 0, connection.outputs[index].output);
    zwlr_screencopy_frame_v1_add_listener(frame, &FrameListener, &state);
    // Each exit after this point goes through here: the listener writes to `state` on the stack,
    // so the frame must be destroyed before the function returns.
    auto finish = [frame](std::optional<QImage> result) {
        zwlr_screencopy_frame_v1_destroy(frame);
        return result;
    };
    if (!connection.dispatchUntil([&state] { return state.bufferKnown || state.failed; }, clock,
                                  timeoutMs)
        || state.failed)
        return finish(std::nullopt);
    const std::optional<QImage::Format> format = imageFormatOf(state.format);
    // Both accepted layouts take four bytes per pixel, so a row of 1920 pixels needs a stride of
    // at least 7680. With a smaller one, reading the rows would run past the buffer.
    if (!format || state.size.isEmpty() || state.stride < uint32_t(state.size.width()) * 4)
        return finish(std::nullopt);
    const std::size_t bytes = std::size_t(state.stride) * std::size_t(state.size.height());
    SharedBuffer memory(bytes);
    if (!memory.isValid())
        return finish(std::nullopt);
    wl_shm_pool *pool = wl_shm_create_pool(connection.shm, memory.descriptor, int32_t(bytes));
    wl_buffer *buffer = wl_shm_pool_create_buffer(pool, 0, state.size.width(), state.size.height(),
                                                  int32_t(state.stride), state.format);
    // The pool is no longer needed once the buffer is made; the buffer keeps the memory in use on
    // the compositor's side.
    wl_shm_pool_destroy(pool);
    zwlr_screencopy_frame_v1_copy(frame, buffer);
    const bool copied = connection.dispatchUntil(
        [&state] { return state.ready || state.failed; }, clock, timeoutMs);
    wl_buffer_destroy(buffer);
    if (!copied || state.failed)
        return finish(std::nullopt);
    // The first QImage only wraps the mapping, which ends with `memory`; copy() takes the pixels
    // out before that. The conversion gives callers one format whichever layout the compositor
    // chose.
    QImage image = QImage(static_cast<const uchar *>(memory.memory), state.size.width(),
                          state.size.height(), int(state.stride), *format)
                       .copy()
                       .convertToFormat(QImage::Format_RGB32);
    // The rows came bottom first, so the picture is flipped vertically only.
    if (state.yInverted)
        image = image.mirrored(false, true);
    return finish(image);
}

// Tries the surest match first: the same position, then a size that just one output has, then the
// sole output. With outputs of 1920x1080 at (0,0) and 2560x1440 at (1920,0), a 2560x1440 monitor
// at (1600,0) matches no position but gets index 1 by its size.
std::optional<std::size_t> outputForMonitor(const std::vector<OutputCopy::Output> &outputs,
                                            QRect monitor)
{
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i].position == monitor.topLeft())
            return i;
    std::optional<std::size_t> sameSize;
    int sameSizeCount = 0;
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i].pixels == monitor.size()) {
            sameSize = i;
            ++sameSizeCount;
        }
    // Two outputs of the same size cannot be told apart this way, so no guess is made between
    // them.
    if (sameSizeCount == 1)
        return sameSize;
    // A lone output is taken even if neither its position nor its size agrees with the monitor's.
    if (outputs.size() == 1)
        return 0;
    return std::nullopt;
}

}  // namespace platform::wayland
