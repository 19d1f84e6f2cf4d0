#include "platform/x11/x11_desktop_grabber.h"

#include "platform/x11/x11_support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::x11 {

void copyXrgbRows(uint32_t *destination, qsizetype destinationStride, const uint32_t *source,
                  qsizetype sourceStride, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const uint32_t *from = source;
        uint32_t *to = destination;
        int x = 0;
#if defined(__SSE2__)
        // The compiler leaves this loop scalar at -O2; by hand it runs at memory speed.
        const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
        for (; x + 8 <= width; x += 8) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + x));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + x + 4));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + x), _mm_or_si128(low, opaque));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + x + 4), _mm_or_si128(high, opaque));
        }
#endif
        for (; x < width; ++x)
            to[x] = from[x] | 0xff000000u;
        source = reinterpret_cast<const uint32_t *>(reinterpret_cast<const char *>(source) + sourceStride);
        destination = reinterpret_cast<uint32_t *>(reinterpret_cast<char *>(destination) + destinationStride);
    }
}

namespace {

// A colour channel of a TrueColor visual: where its bits sit and how many there are.
struct Channel {
    int shift = 0;
    int bits = 0;

    explicit Channel(unsigned long mask)
    {
        if (!mask)
            return;
        shift = std::countr_zero(mask);
        bits = std::popcount(mask);
    }
    uint32_t eightBits(unsigned long pixel) const
    {
        if (bits == 0)
            return 0;
        const uint32_t value = uint32_t((pixel >> shift) & ((1ul << bits) - 1));
        return bits >= 8 ? value >> (bits - 8) : (value * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
    }
};

}  // namespace

struct DesktopGrabber::State {
    Display *display = nullptr;
    Window root = 0;
    Visual *visual = nullptr;
    int depth = 0;
    QSize screen;
    // 32 bits per pixel, blue in the low byte, in the host's byte order: rows are copied
    // as they come.
    bool xrgbLayout = false;

    enum class SharedMemory { Untried, Ready, Unavailable };
    SharedMemory shared = SharedMemory::Untried;
    XShmSegmentInfo segment = {};
    XImage *sharedImage = nullptr;

    void attachSharedMemory()
    {
        shared = SharedMemory::Unavailable;
        if (!XShmQueryExtension(display))
            return;
        XImage *image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &segment,
                                        unsigned(screen.width()), unsigned(screen.height()));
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

    // Reads `area` through the shared segment, rows of `area.width()` pixels.
    bool readShared(QImage &into, QRect area)
    {
        if (shared == SharedMemory::Untried)
            attachSharedMemory();
        if (shared != SharedMemory::Ready)
            return false;
        // The segment holds the whole screen; a smaller request uses its start with
        // shorter rows.
        const int fullWidth = sharedImage->width, fullHeight = sharedImage->height;
        const int fullStride = sharedImage->bytes_per_line;
        sharedImage->width = area.width();
        sharedImage->height = area.height();
        sharedImage->bytes_per_line = area.width() * (sharedImage->bits_per_pixel / 8);
        const bool ok = XShmGetImage(display, root, sharedImage, area.x(), area.y(), AllPlanes);
        if (ok)
            store(into, sharedImage, area);
        sharedImage->width = fullWidth;
        sharedImage->height = fullHeight;
        sharedImage->bytes_per_line = fullStride;
        return ok;
    }

    void readPlain(QImage &into, QRect area)
    {
        XImage *image = XGetImage(display, root, area.x(), area.y(), unsigned(area.width()),
                                  unsigned(area.height()), AllPlanes, ZPixmap);
        if (!image)
            return;
        store(into, image, area);
        XDestroyImage(image);
    }

    void store(QImage &into, XImage *image, QRect area)
    {
        uint32_t *destination = reinterpret_cast<uint32_t *>(into.scanLine(area.y())) + area.x();
        if (xrgbLayout && image->bits_per_pixel == 32) {
            copyXrgbRows(destination, into.bytesPerLine(), reinterpret_cast<const uint32_t *>(image->data),
                         image->bytes_per_line, area.width(), area.height());
            return;
        }
        const Channel red(image->red_mask ? image->red_mask : visual->red_mask);
        const Channel green(image->green_mask ? image->green_mask : visual->green_mask);
        const Channel blue(image->blue_mask ? image->blue_mask : visual->blue_mask);
        for (int y = 0; y < area.height(); ++y) {
            uint32_t *row = reinterpret_cast<uint32_t *>(into.scanLine(area.y() + y)) + area.x();
            for (int x = 0; x < area.width(); ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                row[x] = 0xff000000u | (red.eightBits(pixel) << 16) | (green.eightBits(pixel) << 8)
                    | blue.eightBits(pixel);
            }
        }
    }
};

DesktopGrabber::DesktopGrabber(const char *displayName) : m_state(std::make_unique<State>())
{
    State &s = *m_state;
    s.display = XOpenDisplay(displayName);
    if (!s.display)
        return;
    const int screen = DefaultScreen(s.display);
    s.root = RootWindow(s.display, screen);
    s.visual = DefaultVisual(s.display, screen);
    s.depth = DefaultDepth(s.display, screen);
    s.screen = QSize(DisplayWidth(s.display, screen), DisplayHeight(s.display, screen));

    int bitsPerPixel = 0;
    int count = 0;
    if (XPixmapFormatValues *formats = XListPixmapFormats(s.display, &count)) {
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == s.depth)
                bitsPerPixel = formats[i].bits_per_pixel;
        XFree(formats);
    }
    const bool hostLittleEndian = std::endian::native == std::endian::little;
    const int serverOrder = ImageByteOrder(s.display);
    s.xrgbLayout = (s.depth == 24 || s.depth == 32) && bitsPerPixel == 32
        && s.visual->red_mask == 0xff0000 && s.visual->green_mask == 0xff00
        && s.visual->blue_mask == 0xff
        && (serverOrder == LSBFirst) == hostLittleEndian;
}

DesktopGrabber::~DesktopGrabber()
{
    State &s = *m_state;
    if (!s.display)
        return;
    if (s.sharedImage) {
        XShmDetach(s.display, &s.segment);
        XSync(s.display, False);
        shmdt(s.segment.shmaddr);
        s.sharedImage->data = nullptr;
        XDestroyImage(s.sharedImage);
    }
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

bool DesktopGrabber::usesSharedMemory() const
{
    return m_state->shared == State::SharedMemory::Ready;
}

void DesktopGrabber::grab(QImage &into, QRect area)
{
    State &s = *m_state;
    if (!s.display || into.format() != QImage::Format_RGB32)
        return;
    area &= QRect(QPoint(0, 0), s.screen) & into.rect();
    if (area.isEmpty())
        return;
    if (!s.readShared(into, area))
        s.readPlain(into, area);
}

}  // namespace platform::x11
