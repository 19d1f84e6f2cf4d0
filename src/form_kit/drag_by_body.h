#pragma once
// Dragging a borderless window by its body: a press on the background or on a title
// label hands the window to the system's move, as a press on a caption would.

class Form;

namespace form_kit {

// What the cursor does once the move is over.
enum class CursorAfterDrag {
    Free,              // as it was: the window never held it
    ConfinedToWindow,  // held inside the window where it now is, as during a capture
};

// ReleaseCapture, then the system's move of `form`. With ConfinedToWindow the cursor is
// let go for the move (the confinement to the old place would hold the window back) and
// confined to the window again afterwards, unless the move unloaded the form.
void dragByBody(Form &form, CursorAfterDrag after);

}  // namespace form_kit
