#pragma once
// The physical keyboard and mouse, read on an X connection of our own so that polling
// never competes with the toolkit's event queue and never takes a key away from another
// program.
//
// The raw device events of XInput 2, which every client may watch without grabbing
// anything, keep both the "down now" state and the "pressed since the last query"
// latches: a press and its release between two polls still count, and each press
// counts once. Polling then costs no request to the server. The key map and the pointer
// buttons are asked for again only when something says the state may be stale: at
// start, after a keyboard or pointer mapping change, a device change (a keyboard plugged
// in, the server's devices switched off and on with a virtual terminal) and when asked
// (the program's window took the focus). Without XInput 2.2 every query asks the
// server, and a press is a poll that finds the key down.
//
// The cursor position comes from the pointer events the toolkit delivers to the
// program's own windows (notePointer) while the pointer is over one of them; elsewhere
// each query asks the server.

#include <QPoint>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform::x11 {

class InputConnection {
public:
    // Opens `displayName` (null: $DISPLAY); isOpen() tells whether that worked.
    explicit InputConnection(const char *displayName = nullptr);
    ~InputConnection();
    InputConnection(const InputConnection &) = delete;
    InputConnection &operator=(const InputConnection &) = delete;

    bool isOpen() const;
    // The connection's socket: readable when raw events wait to be drained.
    int socketDescriptor() const;
    // The X screen in device pixels.
    QSize screenSize() const;

    // Virtual-key codes: buttons 1, 2, 4 (left, right, middle) and the keys the program
    // polls.
    bool isKeyDown(int vk);
    // Presses are numbered in the order they were read (InputLatch). The number of the
    // pressed-since record of `vk` (taken, so cleared), of its latest press, and of the
    // latest press of any key; nothing when there is none.
    std::optional<uint64_t> takePress(int vk);
    std::optional<uint64_t> lastPress(int vk);
    uint64_t pressCount();
    // Reads every raw event that has arrived on the socket.
    void drainEvents();
    // The event loop has just looked at the socket (and drained it if it was readable):
    // a query made now need not read it again.
    void noteSocketWatched();
    // The server's state is read again at the next query.
    void requestResync();

    // Changes whenever the key and button state, a pressed-since bit or the known cursor
    // position changes; nothing without raw events (the state is then only polled).
    std::optional<uint64_t> generation();
    bool isAnyDown();
    // Runs after raw events changed the state, or when it may be stale.
    void setChangeListener(std::function<void()> changed);

    // A pointer event of one of the program's windows: the pointer is at `position`.
    void notePointer(QPoint position);
    // The pointer may have left the program's windows: ask the server again.
    void forgetPointer();

    QPoint cursorPos();
    // False when the pointer could not be moved (no connection, or the server refused).
    bool setCursorPos(QPoint position);
    // A synthetic press or release through XTest, seen by every program. False when it
    // was not sent: no connection, no XTest, no keycode for the key, or the server refused.
    bool sendKey(int vk, bool keyUp);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace platform::x11
