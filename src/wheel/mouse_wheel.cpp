#include "wheel/mouse_wheel.h"

#include "app/forms_access.h"
#include "app/shared_state.h"
#include "canvas/form2.h"
#include "canvas/pen_state.h"
#include "canvas/tool_change.h"
#include "palette/window_places.h"
#include "platform/form_style.h"

#include <array>

namespace MouseWheel {

namespace {

using canvas::ScalePixels;
using canvas::ScaleTwips;
using canvas::ToolChange;
using canvas::ZoomHandover;

// In the magnified view the eraser takes the canvas's view, except for the dot cursor and
// the slideshow.
constexpr ZoomHandover Handover = ZoomHandover::FromCanvas;
constexpr ZoomHandover NoHandover = ZoomHandover::None;

// The switchers' steps: zoom handover, end of a shape, mode, pen width, unit, range pen.
constexpr ToolChange Marker{Handover, false, ModeMarker, false, ScaleTwips, false};
constexpr ToolChange Line{Handover, true, ModeLine, true, ScaleTwips, false};
constexpr ToolChange Rectangle{Handover, true, ModeRectangle, true, ScaleTwips, false};
constexpr ToolChange Ellipse{Handover, true, ModeEllipse, true, ScaleTwips, false};
constexpr ToolChange Fill{Handover, false, ModeFill, false, ScalePixels, false};
constexpr ToolChange Eraser{Handover, false, ModeEraser, false, ScaleTwips, false};
constexpr ToolChange Dot{NoHandover, false, 0, false, ScaleTwips, false};
constexpr ToolChange Cut{Handover, false, ModeCut, false, ScaleTwips, true};
constexpr ToolChange CutSave{Handover, false, ModeCutSave, false, ScaleTwips, true};
constexpr ToolChange Slideshow{NoHandover, false, ModeSlideshow, false, ScaleTwips, false};

void switchCanvas(const ToolChange &change)
{
    if (forms::Form2 != nullptr && forms::Form2->isLoaded())
        forms::Form2->changeTool(change);
}

// By tool number, from 1.
constexpr std::array<void (*)(), 10> Switchers = {
    ApplyMarkerMode, ApplyLineMode,  ApplyRectangleMode, ApplyEllipseMode,  ApplyFillMode,
    ApplyEraserMode, ApplyDotMode,   ApplyCutMode,       ApplyCutSaveMode,  ApplySlideshowMode,
};

// Where the wheel opens the palette, from the cursor: the palette's top-left corner lies
// this far up and to the left, so that the cursor stands near the palette's middle.
// (Pixels at 96 dpi, as the palette's own size; both grow with the display's scale.)
constexpr int32_t CursorInPaletteX = 94;
constexpr int32_t CursorInPaletteY = 140;
// How far inside the screen's right and bottom edges the palette is kept, and the place
// a corner above or left of the screen moves to.
constexpr int32_t ScreenMarginPx = 4;
// The bottom test allows for two pixels more than the window is tall.
constexpr int32_t PaletteBottomSlackPx = 2;

// The palette around the cursor, kept on the screen with a margin.
void placePaletteAtCursor()
{
    POINT cursor{};
    GetCursorPos(&cursor);
    const QSize palette = palette::paletteSize();
    const int32_t bottomExtent = palette.height() + PaletteBottomSlackPx;
    shared.PaletteLeftPx = cursor.x - designPixels(CursorInPaletteX);
    shared.PaletteTopPx = cursor.y - designPixels(CursorInPaletteY);
    if (shared.PaletteLeftPx < 0)
        shared.PaletteLeftPx = ScreenMarginPx;
    if (shared.PaletteTopPx < 0)
        shared.PaletteTopPx = ScreenMarginPx;
    if (shared.PaletteLeftPx + palette.width() > shared.ScreenWidthPx)
        shared.PaletteLeftPx = shared.ScreenWidthPx - (palette.width() + ScreenMarginPx);
    if (shared.PaletteTopPx + bottomExtent > shared.ScreenHeightPx)
        shared.PaletteTopPx = shared.ScreenHeightPx - (bottomExtent + ScreenMarginPx);
}

// A notch away from the user. WheelAccum keeps a notch that arrives while the palette
// is opening from opening it again.
void turnAway()
{
    shared.WheelAccum = int16_t(shared.WheelAccum + 20);
    if (shared.WheelAccum == 20) {
        if (shared.BackwardPaletteOff == 0) {
            placePaletteAtCursor();
            if (forms::Form2 != nullptr && forms::Form2->isLoaded())
                forms::Form2->キャプチャ中の設定画面表示();
        }
        if (shared.WheelAccum == 20)
            shared.WheelAccum = 0;
    }
    if (shared.BackwardReverses == 1) {
        shared.WheelPosition = int16_t(shared.WheelPosition - 20);
        if (shared.WheelPosition <= 0)
            shared.WheelPosition = 120;
    }
}

void turnToward()
{
    shared.WheelPosition = int16_t(shared.WheelPosition + 20);
    if (shared.WheelPosition >= 140)
        shared.WheelPosition = 20;
}

// The tool of the current place; place 0 (none yet) and a tool number outside 1..10
// switch nothing.
void applyCurrentPlace()
{
    const int16_t order[] = {shared.WheelOrder1, shared.WheelOrder2, shared.WheelOrder3,
                             shared.WheelOrder4, shared.WheelOrder5, shared.WheelOrder6};
    const int place = shared.WheelPosition / 20;
    if (place < 1 || place > 6)
        return;
    const int tool = order[place - 1];
    if (tool >= 1 && tool <= 10)
        Switchers[size_t(tool - 1)]();
}

}  // namespace

void HookWheel(HWND &hwnd)
{
    if (shared.PrevWndProc != 0)
        return;
    shared.PrevWndProc =
        SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&WheelWndProc));
    if (shared.PrevWndProc != 0)
        shared.HookedHwnd = hwnd;
}

void UnhookWheel()
{
    if (shared.PrevWndProc == 0)
        return;
    SetWindowLongA(shared.HookedHwnd, GWL_WNDPROC, shared.PrevWndProc);
    shared.PrevWndProc = 0;
}

LRESULT WheelWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The procedure to hand on to, as it was when the message came.
    const auto previous = reinterpret_cast<WNDPROC>(shared.PrevWndProc);
    if (msg == WM_MOUSEWHEEL || msg == UINT(shared.WheelMessageId)) {
        // The wheel message's delta is the high word of wParam (the low word holds the key
        // flags); the registered message's is wParam itself. Only its sign counts.
        const auto delta = msg == WM_MOUSEWHEEL ? int16_t(uint16_t(wParam >> 16)) : int16_t(uint16_t(wParam));
        if (delta > 0)
            turnAway();
        else if (delta < 0)
            turnToward();
        applyCurrentPlace();
    }
    return CallWindowProcA(previous, hwnd, msg, wParam, lParam);
}

void ApplyMarkerMode() { switchCanvas(Marker); }
void ApplyLineMode() { switchCanvas(Line); }
void ApplyRectangleMode() { switchCanvas(Rectangle); }
void ApplyEllipseMode() { switchCanvas(Ellipse); }
void ApplyFillMode() { switchCanvas(Fill); }
void ApplyEraserMode() { switchCanvas(Eraser); }
void ApplyCutMode() { switchCanvas(Cut); }
void ApplyCutSaveMode() { switchCanvas(CutSave); }
void ApplySlideshowMode() { switchCanvas(Slideshow); }

void ApplyDotMode()
{
    switchCanvas(Dot);
    // Our addition: the dot keeps the tool in force, and the fill tool works in pixels.
    // Left in twips, its next click would land at 15 times the clicked position.
    if (shared.CurrentMode == ModeFill && forms::Form2 != nullptr && forms::Form2->isLoaded())
        forms::Form2->Picture1->setScaleMode(ScalePixels);
}

}  // namespace MouseWheel
