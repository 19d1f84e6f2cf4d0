#include "canvas/form2.h"

#include "app/forms_access.h"
#include "app/shared_state.h"

// The canvas's own keys. The canvas timer polls Escape as well; whichever sees it first
// ends the capture.
void Form2::Picture1_KeyDown(int16_t &KeyCode, int16_t Shift)
{
    if (KeyCode == VK_ESCAPE) {
        Timer1.setEnabled(false);
        Sleep(200);
        // The canvas goes away here, from inside its own key handler: nothing below
        // touches it.
        forms::unloadAndDrop(forms::Form2);
        Sleep(200);
        showToolbarAfterCapture();
        return;
    }
    if (KeyCode == VK_CONTROL && shared.CurrentMode <= 100) {
        キャプチャ中の設定画面表示();
        return;
    }
    // Still to come with the keyboard commands: the panning of the magnified view, the
    // tool keys F1 to F10, the colour keys 1 to 0 and minus, and the widths Q, W and E.
}

void Form2::Form_KeyDown(int16_t &KeyCode, int16_t Shift)
{
    Picture1_KeyDown(KeyCode, Shift);
}
