#pragma once
// Copies the desktop's pixels from the X server: the root window through one shared
// memory segment (MIT-SHM) of a band of rows, made ahead of a grab (or by it) and kept
// until it is given back, each band converted straight into the destination; or through
// a plain image request when shared memory is not to be had (a remote display).

#include "platform/x11/x11_pixel_format.h"

#include <QImage>
#include <QRect>
#include <QSize>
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
    // left alone. False when the pixels could not be read (no connection, another
    // format, the server refused): `into` may then hold part of them.
    // `intoOrigin` is the screen's point that `into`'s top-left pixel shows (a picture of
    // one monitor); `area` stays in screen coordinates.
    bool grab(QImage &into, QRect area, QPoint intoOrigin = QPoint(0, 0));
    // Makes the shared segment (with its memory touched) ahead of a grab, and gives it
    // back; the next grab or prepare makes it again.
    void prepare();
    void releaseSharedMemory();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace platform::x11
