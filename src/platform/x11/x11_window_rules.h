#pragma once
// The rules by which the X11 backend frames and stacks the program's top-level windows,
// apart from the widgets: where a framed window's client area goes, how its frame is
// guessed until the window manager has drawn one, and which windows are raised so that
// the real stack matches the registry's.

#include <QMargins>
#include <QRect>

#include <algorithm>
#include <span>
#include <vector>

namespace platform::x11 {

// Windows the window manager draws no frame around.
bool isFrameless(Qt::WindowFlags flags, Qt::WindowType type);

// The record holds the outer rectangle, frame included: the client area sits inside it
// by the frame (a frameless window's is the whole rectangle), at least one pixel large.
QRect clientGeometry(QRect outer, QMargins frame, bool frameless);

// The frame around `client` (a widget's geometry) within `outer` (its frame geometry).
QMargins frameMargins(QRect outer, QRect client);

// A framed window's frame: a guess until the window manager has drawn one.
struct WindowFrame {
    QMargins margins;
    bool seen = false;
};

// The guess for a new framed window is the frame last seen on any window (none before
// the first); each window learns its own frame once, the first time one is seen on it.
class FrameGuess {
public:
    WindowFrame guessForNewWindow() const { return {m_typical, false}; }
    // `measured`: the frame around the window as shown now (none while it is not framed
    // yet). True when it replaced the guess: the window is to be placed again.
    bool learn(WindowFrame &frame, QMargins measured);

private:
    QMargins m_typical;
};

// What the toolkit says of a top-level window that it reports at a place the program
// did not just ask for, and what the X server says of it when the report is handled.
struct PlaceReport {
    // The report shows the window where the record has it.
    bool matchesRecord = false;
    // The server has the window viewable, its client area at the reported place. A report
    // that the server does not bear out is stale, or comes from a window on its way on or
    // off the screen: the toolkit then names the place inside the window manager's frame.
    bool confirmedByServer = false;
    // A pointer button is down: the window manager moves the window with the pointer (by
    // its title bar, or dragged by its body with the window manager's modifier).
    bool pointerButtonDown = false;
    // The pointer lies on the window at its reported place, as it does where a drag by the
    // pointer has just ended: some window managers report the move only after the release.
    bool pointerOnWindow = false;
};

// Whether a window's record takes over the places the toolkit reports for it. Only a
// move the user makes changes the record (the program's own moves are in it already):
// the window manager's placement while a window is shown or hidden never does, else a
// toolbar shown and hidden in quick turns would be recorded, and saved, at the corner.
class UserMove {
public:
    // True when the record is to take the reported place. A move the user began goes on
    // until the program places, shows or hides the window: its last reports can arrive
    // after the button went up.
    bool takesReport(const PlaceReport &report);
    // The program placed, showed or hid the window.
    void end() { m_moving = false; }
    bool isMoving() const { return m_moving; }

private:
    bool m_moving = false;
};

// The windows to raise, in this order, so that the real stack of the shown windows
// becomes `wanted` after it was `applied` (both bottom first): everything from the first
// difference up. When nothing differs and `changed` is the top window, it is raised
// again, which also puts it back above other programs' windows that came up meanwhile.
template <typename Window>
std::vector<Window> windowsToRaise(std::span<const Window> wanted, std::span<const Window> applied,
                                   const Window &changed)
{
    size_t first = 0;
    while (first < wanted.size() && first < applied.size() && wanted[first] == applied[first])
        ++first;
    if (first == wanted.size())
        return !wanted.empty() && wanted.back() == changed ? std::vector<Window>{changed}
                                                           : std::vector<Window>{};
    return std::vector<Window>(wanted.begin() + std::ptrdiff_t(first), wanted.end());
}

// Activating `window` raises it: the windows above it in `applied` (bottom first) are
// raised again, in this order, to stay above it.
template <typename Window>
std::vector<Window> windowsAbove(std::span<const Window> applied, const Window &window)
{
    const auto self = std::find(applied.begin(), applied.end(), window);
    return self == applied.end() ? std::vector<Window>{} : std::vector<Window>(self + 1, applied.end());
}

}  // namespace platform::x11
