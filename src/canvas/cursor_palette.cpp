#include "canvas/form2.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/shared_state.h"
#include "canvas/pen_state.h"
#include "palette/form4.h"
#include "raster/raster.h"

#include <algorithm>
#include <cstdint>

namespace {

// Where the cursor goes when the palette opens, from the palette's top-left corner in
// pixels: near its middle, so that the palette lies around the pointer. The wheel places
// the palette so that the cursor is about here already (see placePaletteAtCursor).
constexpr int CursorOverPaletteX = 92;
constexpr int CursorOverPaletteY = 138;

}  // namespace

void Form2::setCanvasCursor(const CursorPicture &picture)
{
    Picture1->setMouseIcon(picture);
    Picture1->setMousePointer(99);
}

// The pointer and the line attributes of the mode a capture starts in. The pen colour
// and width of the drawing tools, and DotCursor, are left as they are. A magnifier
// state or an unknown code changes nothing.
void Form2::マウスカーソルを設定する()
{
    const int16_t mode = shared.CurrentMode;
    if (mode >= ModeMagnifierReady || !hasCursorForMode(mode))
        return;
    setCanvasCursor(cursorForMode(mode));
    // The range tools draw their rubber band dotted and one pixel wide; every other tool
    // draws solid lines.
    if (mode == ModeCutSave || mode == ModeCut) {
        Picture1->DrawStyle = canvas::StyleDotted;
        Picture1->DrawWidth = 1;
    } else {
        Picture1->DrawStyle = canvas::StyleSolid;
    }
    if (mode == ModeFill)
        Picture1->setScaleMode(canvas::ScalePixels);
}

bool Form2::originTrigger()
{
    GetCursorPos(&CursorPos);
    if (shared.NoPaletteAtOrigin == 0 && shared.CurrentMode < ModeMagnifierReady
        && CursorPos.x == 0 && CursorPos.y == 0) {
        キャプチャ中の設定画面表示();
        return true;
    }
    return false;
}

// Opens the palette over the canvas. What the screen shows (strokes included) becomes
// the canvas picture first, so that closing the palette can put it back.
void Form2::キャプチャ中の設定画面表示()
{
    // Our addition: a palette that is open already stays as it is. A second opening (a
    // queued wheel notch, say) would take the palette itself into the canvas picture,
    // and closing would leave it painted on the canvas.
    if (shared.PaletteOpen == 1)
        return;
    Form3 &store = forms::store();
    Screen::setMousePointer(11);

    store.バッファPic1.Move(0, 0, Screen::Width(), Screen::Height());
    const int w = Screen::WidthPixels();
    const int h = Screen::HeightPixels();
    HDC screen = GetDC(nullptr);
    BitBlt(store.バッファPic1.hDC(), 0, 0, w, h, screen, 0, 0, SRCCOPY);
    ReleaseDC(nullptr, screen);

    Picture1->setPicture(store.バッファPic1.Image());

    // Summed in 64 bits, for a remembered place near the 32-bit limits; the cursor stops
    // at the screen's edge all the same.
    const auto cursorAt = [](int32_t place, int offset) {
        return int(std::clamp<int64_t>(int64_t(place) + offset, INT32_MIN, INT32_MAX));
    };
    SetCursorPos(cursorAt(shared.PaletteLeftPx, CursorOverPaletteX),
                 cursorAt(shared.PaletteTopPx, CursorOverPaletteY));
    Screen::setMousePointer(0);

    if (forms::Form4 == nullptr)
        forms::Form4 = new ::Form4;
    forms::Form4->Load();
    forms::Form4->Show();
}
