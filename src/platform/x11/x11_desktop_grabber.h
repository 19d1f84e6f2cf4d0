#pragma once
// Copies the desktop's pixels from the X server: the root window through one shared
// memory segment (MIT-SHM) that is made on the first grab and reused, or through a plain
// image request when shared memory is not to be had (a remote display).

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>

namespace platform::x11 {

class DesktopGrabber {
public:
    // Opens `displayName` (null: $DISPLAY); isOpen() tells whether that worked.
    explicit DesktopGrabber(const char *displayName = nullptr);
    ~DesktopGrabber();
    DesktopGrabber(const DesktopGrabber &) = delete;
    DesktopGrabber &operator=(const DesktopGrabber &) = delete;

    bool isOpen() const;
    QSize screenSize() const;
    // Known after the first grab: whether it went through shared memory.
    bool usesSharedMemory() const;

    // Copies `area` (screen coordinates) of the desktop into `into` at the same
    // coordinates. `into` is Format_RGB32; the part of `area` outside it or the screen is
    // left alone.
    void grab(QImage &into, QRect area);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Rows of 32-bit pixels whose low three bytes are blue, green, red (the server's 24-bit
// TrueColor layout) into Format_RGB32 rows. The server leaves the top byte undefined;
// the surfaces compare whole pixels, so it is set to 0xff. Strides are in bytes.
void copyXrgbRows(uint32_t *destination, qsizetype destinationStride, const uint32_t *source,
                  qsizetype sourceStride, int width, int height);

}  // namespace platform::x11
