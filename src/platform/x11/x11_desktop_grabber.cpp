#include "platform/x11/x11_desktop_grabber.h"

#include "platform/x11/x11_support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace platform::x11 {

namespace {

// The shared segment holds a band of whole screen rows of about this many bytes, not the
// whole screen: the screen is read band by band, each converted into the destination
// while it is still in the cache, and the segment costs little memory between grabs.
constexpr size_t BandBytes = size_t(4) << 20;

}  // namespace

struct DesktopGrabber::State {
    Display *display = nullptr;
    Window root = 0;
    Visual *visual = nullptr;
    int depth = 0;
    QSize screen;
    QPoint intoOrigin;  // of the grab under way

    enum class SharedMemory { Untried, Ready, Unavailable };
    SharedMemory shared = SharedMemory::Untried;
    XShmSegmentInfo segment = {};
    XImage *sharedImage = nullptr;

    void attachSharedMemory()
    {
        shared = SharedMemory::Unavailable;
        if (!XShmQueryExtension(display))
            return;
        // One row first, to learn the row's length in bytes.
        XImage *row = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &segment,
                                      unsigned(screen.width()), 1);
        if (!row)
            return;
        const size_t rowBytes = size_t(std::max(1, row->bytes_per_line));
        XDestroyImage(row);
        const int bandRows = int(std::clamp<size_t>(BandBytes / rowBytes, 1, size_t(screen.height())));
        XImage *image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &segment,
                                        unsigned(screen.width()), unsigned(bandRows));
        if (!image)
            return;
        segment.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(image->height),
                               IPC_CREAT | 0600);
        if (segment.shmid < 0) {
            XDestroyImage(image);
            return;
        }
        segment.shmaddr = image->data = static_cast<char *>(shmat(segment.shmid, nullptr, 0));
        segment.readOnly = False;
        bool attached = false;
        if (segment.shmaddr != reinterpret_cast<char *>(-1)) {
            // Its memory now, so that no grab waits for the system to hand it out.
            std::memset(segment.shmaddr, 0, size_t(image->bytes_per_line) * size_t(image->height));
            // A server on another machine refuses the segment with an error, not a reply.
            ErrorTrap trap(display);
            XShmAttach(display, &segment);
            attached = trap.finish() == 0;
        }
        // Marked for removal now: it goes away with the last detach, even after a crash.
        shmctl(segment.shmid, IPC_RMID, nullptr);
        if (!attached) {
            if (segment.shmaddr != reinterpret_cast<char *>(-1))
                shmdt(segment.shmaddr);
            image->data = nullptr;
            XDestroyImage(image);
            segment = {};
            return;
        }
        sharedImage = image;
        shared = SharedMemory::Ready;
    }

    // Reads `area` through the shared segment, band by band, rows of `area.width()`
    // pixels each.
    bool readShared(QImage &into, QRect area)
    {
        if (shared == SharedMemory::Untried)
            attachSharedMemory();
        if (shared != SharedMemory::Ready || sharedImage->bits_per_pixel < 8)
            return false;
        // A narrower request uses the segment's start with shorter rows.
        const int fullWidth = sharedImage->width, fullHeight = sharedImage->height;
        const int fullStride = sharedImage->bytes_per_line;
        const int rowBytes = area.width() * (sharedImage->bits_per_pixel / 8);
        const int bandRows = std::max(1, int(size_t(fullStride) * size_t(fullHeight) / size_t(rowBytes)));
        sharedImage->width = area.width();
        sharedImage->bytes_per_line = rowBytes;
        bool ok = true;
        for (int top = area.top(); ok && top <= area.bottom(); top += bandRows) {
            const QRect band(area.x(), top, area.width(), std::min(bandRows, area.bottom() + 1 - top));
            sharedImage->height = band.height();
            // A refused request is an error, which would otherwise end the process.
            ErrorTrap trap(display);
            const bool answered = XShmGetImage(display, root, sharedImage, band.x(), band.y(), AllPlanes);
            ok = trap.finish() == 0 && answered;
            if (ok)
                store(into, sharedImage, band);
        }
        if (!ok)
            qWarning("%s: the shared-memory grab failed; reading the plain way", __func__);
        sharedImage->width = fullWidth;
        sharedImage->height = fullHeight;
        sharedImage->bytes_per_line = fullStride;
        return ok;
    }

    void detachSharedMemory()
    {
        if (!sharedImage)
            return;
        XShmDetach(display, &segment);
        XSync(display, False);
        shmdt(segment.shmaddr);
        sharedImage->data = nullptr;
        XDestroyImage(sharedImage);
        sharedImage = nullptr;
        segment = {};
    }

    // Unlike the shared path, each call gets a new image from Xlib, which is destroyed with its
    // pixels after the copy. A null image decides failure; the trapped error code only goes into
    // the warning.
    bool readPlain(QImage &into, QRect area)
    {
        ErrorTrap trap(display);
        XImage *image = XGetImage(display, root, area.x(), area.y(), unsigned(area.width()),
                                  unsigned(area.height()), AllPlanes, ZPixmap);
        const int error = trap.finish();
        if (!image) {
            qWarning("%s: the server sent no pixels for %d,%d %dx%d (X error %d)", __func__, area.x(),
                     area.y(), area.width(), area.height(), error);
            return false;
        }
        store(into, image, area);
        XDestroyImage(image);
        return true;
    }

    void store(QImage &into, XImage *image, QRect area)
    {
        PixelFormat format;
        format.depth = image->depth;
        format.bitsPerPixel = image->bits_per_pixel;
        format.mostSignificantByteFirst = image->byte_order == MSBFirst;
        format.redMask = image->red_mask ? image->red_mask : visual->red_mask;
        format.greenMask = image->green_mask ? image->green_mask : visual->green_mask;
        format.blueMask = image->blue_mask ? image->blue_mask : visual->blue_mask;
        area.translate(-intoOrigin);
        uint32_t *destination = reinterpret_cast<uint32_t *>(into.scanLine(area.y())) + area.x();
        if (convertPixelRows(destination, into.bytesPerLine(), reinterpret_cast<const uchar *>(image->data),
                             image->bytes_per_line, area.width(), area.height(), format))
            return;
        // Pixels of less than a byte: Xlib reads them.
        for (int y = 0; y < area.height(); ++y) {
            uint32_t *row = reinterpret_cast<uint32_t *>(into.scanLine(area.y() + y)) + area.x();
            for (int x = 0; x < area.width(); ++x)
                row[x] = xrgbOfPixel(XGetPixel(image, x, y), format);
        }
    }
};

DesktopGrabber::DesktopGrabber(const char *displayName) : m_state(std::make_unique<State>())
{
    State &s = *m_state;
    s.display = XOpenDisplay(displayName);
    // The null display is what isOpen() and grab() test later.
    if (!s.display)
        return;
    const int screen = DefaultScreen(s.display);
    s.root = RootWindow(s.display, screen);
    s.visual = DefaultVisual(s.display, screen);
    s.depth = DefaultDepth(s.display, screen);
    s.screen = QSize(DisplayWidth(s.display, screen), DisplayHeight(s.display, screen));

}

DesktopGrabber::~DesktopGrabber()
{
    State &s = *m_state;
    if (!s.display)
        return;
    s.detachSharedMemory();
    XCloseDisplay(s.display);
}

bool DesktopGrabber::isOpen() const
{
    return m_state->display != nullptr;
}

QSize DesktopGrabber::screenSize() const
{
    return m_state->screen;
}

void DesktopGrabber::prepare()
{
    State &s = *m_state;
    if (!s.display || s.shared != State::SharedMemory::Untried)
        return;
    s.attachSharedMemory();
    if (s.shared != State::SharedMemory::Ready)
        return;
    // One band read now, whatever it holds: the server's first writes into a new segment
    // cost it a page fault each, which the grab would otherwise wait for.
    ErrorTrap trap(s.display);
    XShmGetImage(s.display, s.root, s.sharedImage, 0, 0, AllPlanes);
    trap.finish();
}

void DesktopGrabber::releaseSharedMemory()
{
    State &s = *m_state;
    if (!s.display || s.shared != State::SharedMemory::Ready)
        return;
    s.detachSharedMemory();
    // Tried again at the next grab: the server took the segment once.
    s.shared = State::SharedMemory::Untried;
}

bool DesktopGrabber::usesSharedMemory() const
{
    return m_state->shared == State::SharedMemory::Ready;
}

bool DesktopGrabber::grab(QImage &into, QRect area, QPoint intoOrigin)
{
    State &s = *m_state;
    if (!s.display || into.format() != QImage::Format_RGB32)
        return false;
    area &= QRect(QPoint(0, 0), s.screen) & into.rect().translated(intoOrigin);
    s.intoOrigin = intoOrigin;
    if (area.isEmpty())
        return true;
    return s.readShared(into, area) || s.readPlain(into, area);
}

}  // namespace platform::x11
