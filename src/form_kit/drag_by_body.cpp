/*
 * Has the system move a form pressed on its body.
 */
#include "form_kit/drag_by_body.h"

#include "platform/forms.h"
#include "platform/win32.h"

namespace form_kit {

void dragByBody(Form &form, CursorAfterDrag after)
{
    const bool confined = after == CursorAfterDrag::ConfinedToWindow;
    ReleaseCapture();
    if (confined)
        ClipCursor(nullptr);
    SendMessageA(form.hWnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
    // The send returns only after the move, so the window may be gone by now.
    if (!confined || !form.isLoaded())
        return;
    RECT rect;
    GetWindowRect(form.hWnd(), &rect);
    ClipCursor(&rect);
}

}  // namespace form_kit
