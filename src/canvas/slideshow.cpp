// Paging through the pictures saved in PicSave from the canvas: Page Down and Page Up
// polled by the canvas's second timer, and the slideshow tool's clicks.

#include "canvas/form2.h"

#include "app/shared_state.h"
#include "canvas/saved_pictures.h"

void Form2::ShowPreviousSavedPicture()
{
    if (saved_pictures::step(saved_pictures::Direction::Previous, List1, ビットマップロード最初))
        saved_pictures::show(List1.List(shared.PicSaveIndex), saved_pictures::Snapshot::FromCanvas);
}

void Form2::ShowNextSavedPicture()
{
    if (saved_pictures::step(saved_pictures::Direction::Next, List1, ビットマップロード最初))
        saved_pictures::show(List1.List(shared.PicSaveIndex), saved_pictures::Snapshot::FromCanvas);
}

// Page Down goes back and Page Up forward, in every drawing mode (not in the magnifier's),
// at once: there is no arming here.
void Form2::Timer2_Timer()
{
    if (shared.CurrentMode > 100)
        return;
    if (GetAsyncKeyState(VK_NEXT) != 0)
        ShowPreviousSavedPicture();
    else if (GetAsyncKeyState(VK_PRIOR) != 0)
        ShowNextSavedPicture();
}
