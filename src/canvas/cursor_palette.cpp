#include "canvas/form2.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/shared_state.h"
#include "canvas/pen_state.h"
#include "palette/form4.h"
#include "platform/raster.h"

#include <algorithm>
#include <cstdint>

void Form2::setCanvasCursor(const CursorPicture &picture)
{
    Picture1->setMouseIcon(picture);
    Picture1->setMousePointer(99);
}

// The pointer and the line attributes of the mode a capture starts in. The pen colour
// and width of the drawing tools, and DotCursor, are left as they are.
void Form2::マウスカーソルを設定する()
{
    Form3 &store = forms::store();
    switch (shared.CurrentMode) {
    case ModeMarker:
        setCanvasCursor(store.Image1);
        Picture1->DrawStyle = 0;
        break;
    case ModeLine:
        setCanvasCursor(store.Image2[2]);
        Picture1->DrawStyle = 0;
        break;
    case ModeRectangle:
        setCanvasCursor(store.Image2[3]);
        Picture1->DrawStyle = 0;
        break;
    case ModeEllipse:
        setCanvasCursor(store.Image2[4]);
        Picture1->DrawStyle = 0;
        break;
    case ModeFill:
        setCanvasCursor(store.Image2[6]);
        Picture1->DrawStyle = 0;
        Picture1->setScaleMode(canvas::ScalePixels);
        break;
    case ModeEraser:
        setCanvasCursor(store.Image2[7]);
        Picture1->DrawStyle = 0;
        break;
    case ModeCutSave:
        setCanvasCursor(store.Image2[8]);
        Picture1->DrawStyle = 2;
        Picture1->DrawWidth = 1;
        break;
    case ModeCut:
        setCanvasCursor(store.Image2[9]);
        Picture1->DrawStyle = 2;
        Picture1->DrawWidth = 1;
        break;
    case ModeSlideshow:
        setCanvasCursor(store.Image2[10]);
        Picture1->DrawStyle = 0;
        break;
    default:
        break;
    }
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
    SetCursorPos(cursorAt(shared.PaletteLeftPx, 92), cursorAt(shared.PaletteTopPx, 138));
    Screen::setMousePointer(0);

    if (forms::Form4 == nullptr)
        forms::Form4 = new ::Form4;
    forms::Form4->Load();
    forms::Form4->Show();
}
