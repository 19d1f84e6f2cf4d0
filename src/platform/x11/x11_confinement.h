#pragma once
// Keeps the pointer inside a rectangle: a pointer grab confined to an input-only window
// laid over the rectangle. The grab is made on the toolkit's own connection with
// owner_events set, so the program's windows go on receiving their pointer events as
// usual; the server also keeps warps of the pointer inside the rectangle.
//
// The window sits at the bottom of the stack (below every other window), so that it
// never takes a click away from the windows above it; confinement does not care whether
// the window can be seen.
//
// Another grab by this program (a popup menu) replaces ours; reapply() restores it.

#include <QRect>
#include <memory>
#include <optional>

namespace platform::x11 {

class PointerConfinement {
public:
    PointerConfinement();
    ~PointerConfinement();
    PointerConfinement(const PointerConfinement &) = delete;
    PointerConfinement &operator=(const PointerConfinement &) = delete;

    // Confines the pointer to `area` (screen pixels), or frees it.
    void confine(std::optional<QRect> area);
    void reapply();
    std::optional<QRect> area() const { return m_area; }

private:
    bool grab();
    void release();

    struct State;
    std::unique_ptr<State> m_state;
    std::optional<QRect> m_area;
};

}  // namespace platform::x11
