#pragma once
// Small pieces the X11 backend's parts share.

typedef struct _XDisplay Display;

namespace platform::x11 {

// Qt's own X connection (xcb with its Xlib side), or null when there is none. Requests
// that must act on Qt's windows or with Qt's grabs go there.
Display *toolkitDisplay();

// X protocol errors arrive later than the request that caused them and, by default,
// end the process. A trap catches the errors of the requests made while it is set, on a
// connection of our own (on Qt's, errors go to Qt's event queue instead).

class ErrorTrap {
public:
    explicit ErrorTrap(Display *display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap &) = delete;
    ErrorTrap &operator=(const ErrorTrap &) = delete;

    // Waits until the server has answered every request made so far and returns the
    // first error code caught (0 when none); the trap is released.
    int finish();

private:
    Display *m_display;
    bool m_finished = false;
};

}  // namespace platform::x11
