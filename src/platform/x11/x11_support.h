#pragma once
// Small pieces the X11 backend's parts share.

#include <vector>

typedef struct _XDisplay Display;

namespace platform::x11 {

// Qt's own X connection (xcb with its Xlib side), or null when there is none. Requests
// that must act on Qt's windows or with Qt's grabs go there.
Display *toolkitDisplay();

// The traps set at one time and where an X error goes: to the innermost trap on the
// error's connection, else to the innermost trap of all, so that no error ends the
// process while a trap is set. Apart from the X connection, so that it can be tested.
class ErrorTrapChain {
public:
    struct Link {
        const void *display = nullptr;
        int firstError = 0;  // 0: none yet
        bool inChain = false;
    };

    void push(Link &link);
    // `link` leaves the chain, and so does every link pushed after it (a trap set
    // inside it that is still open).
    void pop(Link &link);
    void record(const void *display, int errorCode);
    bool isEmpty() const { return m_links.empty(); }

private:
    std::vector<Link *> m_links;  // outermost first
};

// X protocol errors arrive later than the request that caused them and, by default,
// end the process. A trap catches the errors of the requests made while it is set, on a
// connection of our own (on Qt's, errors go to Qt's event queue instead).
//
// Traps nest: a trap set inside another catches the errors of its own requests, the
// outer one keeps those it caught before, and the inner one's end puts back the handler
// it found (the outer trap's).
class ErrorTrap {
public:
    explicit ErrorTrap(Display *display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap &) = delete;
    ErrorTrap &operator=(const ErrorTrap &) = delete;

    // Waits until the server has answered every request made so far and returns the
    // first error code caught (0 when none); the trap is released. Ending an outer trap
    // first releases the traps inside it too.
    int finish();

private:
    Display *m_display;
    ErrorTrapChain::Link m_link;
    void (*m_previousHandler)() = nullptr;  // the X error handler found, in a generic type
    bool m_finished = false;
};

}  // namespace platform::x11
