// The canvas's mouse handlers: the state machine of the drawing tools, keyed on the
// current mode and on the button. The line, rectangle and ellipse tools, their rubber
// bands, the eraser, the range tools' band, the reset to the first capture, the start
// and advance of a marker stroke and the magnifier's transitions live here; the marker
// dabs, the fill, the range procedures and the slideshow pages are procedures of their
// own.
//
// From the first press of a capture the canvas draws straight onto its visible surface
// (AutoRedraw off), so a rubber band is removed by drawing it again with the not-xor
// pen rather than by restoring a copy of the picture: a move costs a few primitives
// whatever the screen size.

#include "canvas/form2.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/shared_state.h"
#include "canvas/pen_state.h"
#include "raster/raster.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int16_t ButtonLeft = 1;
constexpr int16_t ButtonRight = 2;
constexpr int16_t ButtonLeftAndRight = 3;
constexpr int16_t ButtonMiddle = 4;

using namespace canvas;

// The eraser restores an 18 x 16 patch whose corner sits 2 pixels above and left of
// the cursor.
constexpr int EraserWidth = 18;
constexpr int EraserHeight = 16;
constexpr int EraserOffset = 2;

// Ellipses smaller than this radius (in twips: four pixels) are not drawn at all.
constexpr double EllipseMinimumRadius = 60;
// The rubber band replaces a small extent by this, the finished ellipse a zero one by
// FinishedZeroExtent, so that a flat drag still gives a (very flat) ellipse.
constexpr int64_t BandMinimumExtent = 4;
constexpr int64_t FinishedZeroExtent = 15;

int nearest(double v) { return raster::nearest(v); }

// The rubber bands: the pure colours, but a light grey for white, which would leave the
// picture unchanged under the not-xor pen.
COLORREF rubberBandColour(int32_t colorIndex)
{
    switch (colorIndex) {
    case 1: return RGB(128, 128, 128);
    case 2: return RGB(220, 220, 220);
    default: return canvas::pureColour(colorIndex).value_or(RGB(0, 0, 0));
    }
}

// The finished shapes: as the bands, with a true white.
COLORREF finishedShapeColour(int32_t colorIndex)
{
    return colorIndex == 2 ? RGB(255, 255, 255) : rubberBandColour(colorIndex);
}

// A full-screen block copy from `source` into `target`, from (0, 0) to (0, 0).
void copyWholeScreen(HDC target, HDC source)
{
    BitBlt(target, 0, 0, Screen::WidthPixels(), Screen::HeightPixels(), source, 0, 0, SRCCOPY);
}

// What the user sees, copied into a picture of the store.
void copyScreenInto(PictureBox &picture)
{
    HDC screen = GetDC(nullptr);
    copyWholeScreen(picture.hDC(), screen);
    ReleaseDC(nullptr, screen);
}

bool isToolMode(int16_t mode)
{
    switch (mode) {
    case ModeMarker:
    case ModeLine:
    case ModeRectangle:
    case ModeEllipse:
    case ModeFill:
    case ModeEraser:
    case ModeCutSave:
    case ModeCut:
    case ModeSlideshow:
        return true;
    default:
        return false;
    }
}

// A half-extent of the ellipse band: small magnitudes become +4, the sign lost with them.
int64_t bandExtent(int64_t extent)
{
    return std::llabs(extent) < BandMinimumExtent ? BandMinimumExtent : extent;
}

// Squared distances in twips overflow 32 bits on very large screens, so the sums are
// formed in 64 bits and the root in double.
double radiusOf(int64_t a, int64_t b) { return std::sqrt(double(a * a + b * b)); }

// The eraser copies the clean picture back under the cursor.
void eraserPatch(PictureBox &canvas, POINT cursor)
{
    const int x = cursor.x - EraserOffset;
    const int y = cursor.y - EraserOffset;
    BitBlt(canvas.hDC(), x, y, EraserWidth, EraserHeight, forms::store().消しゴム用Pic.hDC(), x,
           y, SRCCOPY);
}

// The canvas back to the first capture: every annotation is wiped, the rotation and the
// magnification are forgotten, and the eraser again restores the first capture.
void resetToCapture(PictureBox &canvas)
{
    Form3 &store = forms::store();
    canvas.setPicture(store.Picture1.Image());
    shared.RotateCount = 0;
    shared.MagnifyLevel = 1;
    copyWholeScreen(store.消しゴム用Pic.hDC(), store.Picture1.hDC());
}

}  // namespace

// ---- MouseDown ---------------------------------------------------------------------------

void Form2::Picture1_MouseDown(int16_t Button, int16_t Shift, float X, float Y)
{
    PictureBox &canvas = *Picture1;
    Form3 &store = forms::store();
    // From the first press on, drawing lands on the visible surface and nothing switches
    // persistence on again; views that must survive are kept by screen copies.
    canvas.setAutoRedraw(false);

    const auto strokeStart = [&] {
        GetCursorPos(&CursorPos);
        shared.StrokeX0 = shared.StrokeX1 = CursorPos.x;
        shared.StrokeY0 = shared.StrokeY1 = CursorPos.y;
        shared.DrawEnabled = -1;
    };
    // The range collapses to the press point, in the unit in force before the press.
    const auto collapseRange = [&] {
        RangeX1 = RangeX2 = nearest(X);
        RangeY1 = RangeY2 = nearest(Y);
    };
    // Leaving the magnifier: back to the tool last chosen, the view as it is.
    const auto leaveMagnifier = [&] {
        shared.ShapeInProgress = 0;
        shared.CurrentMode = shared.SelectedMode;
        if (hasCursorForMode(shared.CurrentMode))
            setCanvasCursor(cursorForMode(shared.CurrentMode));
        if (shared.CurrentMode == ModeFill)
            canvas.setScaleMode(ScalePixels);
    };
    // A slideshow click: the stepping cursor shows while the picture loads, unless the
    // dot cursor is showing.
    const auto pageSlideshow = [&](void (Form2::*page)(), const CursorPicture &stepping) {
        if (shared.DotCursor != 0) {
            (this->*page)();
            return;
        }
        setCanvasCursor(stepping);
        (this->*page)();
        setCanvasCursor(store.Image2[CursorSlideshow]);
    };

    switch (Button) {
    case ButtonLeft:
        switch (shared.CurrentMode) {
        case ModeMarker:
            // The button's physical state, not the event, decides: a press that is
            // still down draws the last movement segment.
            if (GetAsyncKeyState(VK_LBUTTON) != 0) {
                shared.DrawEnabled = -1;
                shared.MarkerArmed = -1;
                マウス位置に描画する();
            } else {
                strokeStart();
            }
            break;
        case ModeLine:
        case ModeRectangle:
        case ModeEllipse:
            shared.ShapeInProgress = 1;
            collapseRange();
            canvas.setScaleMode(ScaleTwips);
            canvas.DrawMode = PenNotXor;
            canvas.DrawStyle = StyleSolid;
            break;
        case ModeFill:
            RangeX1 = nearest(X);
            RangeY1 = nearest(Y);
            塗りつぶしを行う();
            break;
        case ModeEraser:
            if (GetAsyncKeyState(VK_LBUTTON) != 0) {
                GetCursorPos(&CursorPos);
                eraserPatch(canvas, CursorPos);
            } else {
                strokeStart();
            }
            break;
        case ModeCutSave:
        case ModeCut:
            shared.ShapeInProgress = 1;
            collapseRange();
            canvas.setScaleMode(ScaleTwips);
            canvas.DrawWidth = 1;
            canvas.DrawStyle = StyleDotted;
            canvas.DrawMode = PenNotXor;
            break;
        case ModeSlideshow:
            pageSlideshow(&Form2::ShowPreviousSavedPicture, store.Image2[CursorSlideshowPrevious]);
            break;
        case ModeMagnifierReady:
            leaveMagnifier();
            break;
        default:  // the magnified view included: nothing visible happens
            strokeStart();
            break;
        }
        break;

    case ButtonRight:
        switch (shared.CurrentMode) {
        case ModeMarker:
        case ModeFill:
        case ModeEraser:
            resetToCapture(canvas);
            break;
        case ModeLine:
        case ModeRectangle:
        case ModeEllipse:
            resetToCapture(canvas);
            shared.ShapeInProgress = 0;
            break;
        case ModeCutSave:
        case ModeCut:
            // The range tools keep their drag state; the range restarts at the click.
            canvas.setPicture(store.Picture1.Image());
            collapseRange();
            shared.RotateCount = 0;
            shared.MagnifyLevel = 1;
            copyWholeScreen(store.消しゴム用Pic.hDC(), store.Picture1.hDC());
            break;
        case ModeSlideshow:
            pageSlideshow(&Form2::ShowNextSavedPicture, store.Image2[CursorSlideshowNext]);
            break;
        case ModeMagnifierReady:
            // Back to the tool with the view from before the magnifier.
            leaveMagnifier();
            canvas.setPicture(store.拡大Pic1.Image());
            copyWholeScreen(store.消しゴム用Pic.hDC(), store.Picture1.hDC());
            break;
        case ModeMagnified:
            shared.CurrentMode = ModeMagnifierReady;
            setCanvasCursor(store.Image2[CursorMagnifierReady]);
            copyWholeScreen(store.消しゴム用Pic.hDC(), canvas.hDC());
            break;
        default:
            break;
        }
        break;

    case ButtonMiddle:
        if (isToolMode(shared.CurrentMode)) {
            // Ready to magnify: the screen is kept for the way back.
            shared.CurrentMode = ModeMagnifierReady;
            setCanvasCursor(store.Image2[CursorMagnifierReady]);
            canvas.setScaleMode(ScaleTwips);
            copyScreenInto(store.拡大Pic1);
        } else if (shared.CurrentMode == ModeMagnifierReady) {
            shared.CurrentMode = ModeMagnified;
            setCanvasCursor(store.Image2[CursorMagnified]);
            store.バッファPic1.setWidth(Screen::Width());
            store.バッファPic1.setHeight(Screen::Height());
            canvas.setScaleMode(ScaleTwips);
            copyScreenInto(store.バッファPic1);
            GetCursorPos(&CursorPos);
            ZoomCentreX = CursorPos.x;
            ZoomCentreY = CursorPos.y;
            if (shared.MagnifyLevel == 1)
                shared.MagnifyLevel = 4;
            else if (shared.MagnifyLevel == 4)
                shared.MagnifyLevel = 16;
            MagnifyAtPoint();
        } else if (shared.CurrentMode == ModeMagnified) {
            // The magnified view becomes what the eraser restores.
            shared.CurrentMode = ModeMagnifierReady;
            setCanvasCursor(store.Image2[CursorMagnifierReady]);
            copyWholeScreen(store.消しゴム用Pic.hDC(), canvas.hDC());
        }
        break;

    default:  // both buttons at once: nothing more here
        break;
    }
}

// ---- MouseMove ---------------------------------------------------------------------------

void Form2::Picture1_MouseMove(int16_t Button, int16_t Shift, float X, float Y)
{
    // The origin trigger reads the cursor into CursorPos; reaching the screen origin
    // opens the palette, and the move goes no further.
    if (originTrigger())
        return;
    if (Button == ButtonLeftAndRight)
        return;

    PictureBox &canvas = *Picture1;
    if (Button == ButtonLeft) {
        const COLORREF colour = rubberBandColour(shared.PenColorIndex);
        const float x1 = float(RangeX1), y1 = float(RangeY1);
        const float x2 = float(RangeX2), y2 = float(RangeY2);
        switch (shared.CurrentMode) {
        case ModeLine:
            if (shared.ShapeInProgress == 0)
                return;
            canvas.Line(x1, y1, x2, y2, colour);  // removes the previous band
            canvas.Line(x1, y1, X, Y, colour);
            RangeX2 = nearest(X);
            RangeY2 = nearest(Y);
            return;
        case ModeRectangle:
        case ModeCutSave:
        case ModeCut:
            if (shared.ShapeInProgress == 0)
                return;
            // Four separate edges remove the previous band, four draw the new one; the
            // same edges in the same order, so every pixel comes back.
            canvas.Line(x1, y1, x2, y1, colour);
            canvas.Line(x1, y1, x1, y2, colour);
            canvas.Line(x1, y2, x2, y2, colour);
            canvas.Line(x2, y1, x2, y2, colour);
            canvas.Line(x1, y1, x1, Y, colour);
            canvas.Line(x1, y1, X, y1, colour);
            canvas.Line(X, y1, X, Y, colour);
            canvas.Line(x1, Y, X, Y, colour);
            RangeX2 = nearest(X);
            RangeY2 = nearest(Y);
            return;
        case ModeEllipse: {
            if (shared.ShapeInProgress == 0)
                return;
            // Centred on the press point, radius the distance to the cursor, aspect the
            // signed ratio of the vertical to the horizontal distance.
            const int64_t ox = bandExtent(int64_t(RangeX1) - RangeX2);
            const int64_t oy = bandExtent(int64_t(RangeY1) - RangeY2);
            const int64_t nx = bandExtent(nearest(double(RangeX1) - double(X)));
            const int64_t ny = bandExtent(nearest(double(RangeY1) - double(Y)));
            const double oldRadius = radiusOf(ox, oy);
            if (oldRadius > EllipseMinimumRadius)
                canvas.Circle(x1, y1, float(oldRadius), colour, float(double(oy) / double(ox)));
            const double newRadius = radiusOf(nx, ny);
            if (newRadius > EllipseMinimumRadius)
                canvas.Circle(x1, y1, float(newRadius), colour, float(double(ny) / double(nx)));
            RangeX2 = nearest(X);
            RangeY2 = nearest(Y);
            return;
        }
        case ModeEraser:
            eraserPatch(canvas, CursorPos);
            break;
        default:
            break;
        }
    }

    // The stroke follows the cursor in screen pixels, whatever the tool.
    shared.StrokeX0 = shared.StrokeX1;
    shared.StrokeY0 = shared.StrokeY1;
    shared.StrokeX1 = CursorPos.x;
    shared.StrokeY1 = CursorPos.y;
    // The marker follows the button's physical state, not the event's button value.
    if (GetAsyncKeyState(VK_LBUTTON) != 0 && shared.CurrentMode == ModeMarker)
        マウス位置に描画する();
}

// ---- MouseUp -----------------------------------------------------------------------------

void Form2::Picture1_MouseUp(int16_t Button, int16_t Shift, float X, float Y)
{
    const COLORREF colour = finishedShapeColour(shared.PenColorIndex);
    // A release does not end the drag state: the next press starts the next figure.
    if (shared.ShapeInProgress == 0 || Button == ButtonLeftAndRight)
        return;

    PictureBox &canvas = *Picture1;
    const float x1 = float(RangeX1), y1 = float(RangeY1);
    // The finished figure goes to the release point in the copy pen; when that is the
    // last band point it covers the band exactly. RangeX2/RangeY2 stay as the band left
    // them.
    switch (shared.CurrentMode) {
    case ModeLine:
        canvas.DrawMode = PenCopy;
        canvas.Line(x1, y1, X, Y, colour);
        canvas.DrawMode = PenNotXor;
        break;
    case ModeRectangle:
        canvas.DrawMode = PenCopy;
        canvas.Line(x1, y1, x1, Y, colour);
        canvas.Line(x1, y1, X, y1, colour);
        canvas.Line(X, y1, X, Y, colour);
        canvas.Line(x1, Y, X, Y, colour);
        canvas.DrawMode = PenNotXor;
        break;
    case ModeEllipse: {
        canvas.DrawMode = PenCopy;
        int64_t a = nearest(double(RangeX1) - double(X));
        int64_t b = nearest(double(RangeY1) - double(Y));
        if (a == 0)
            a = FinishedZeroExtent;
        if (b == 0)
            b = FinishedZeroExtent;
        const double radius = radiusOf(a, b);
        if (radius > EllipseMinimumRadius)
            canvas.Circle(x1, y1, float(radius), colour, float(double(b) / double(a)));
        canvas.DrawMode = PenNotXor;
        break;
    }
    case ModeCutSave:
    case ModeCut: {
        // The band's own four edges with the pen as the press left it (not-xor, dotted):
        // released where the band last was, this removes it, so the range is copied clean.
        const COLORREF band = rubberBandColour(shared.PenColorIndex);
        canvas.Line(x1, y1, x1, Y, band);
        canvas.Line(x1, y1, X, y1, band);
        canvas.Line(X, y1, X, Y, band);
        canvas.Line(x1, Y, X, Y, band);
        RangeX2 = nearest(X);
        RangeY2 = nearest(Y);
        // Only a drag to the right and down saves or cuts anything.
        if (!(RangeX1 < RangeX2 && RangeY1 < RangeY2))
            break;
        if (shared.CurrentMode == ModeCutSave) {
            CutSaveRange();
            // Colour 0 under the not-xor pen inverts the dots: a dotted inverted frame
            // marks the saved range.
            canvas.Line(float(RangeX1), float(RangeY1), X, Y, 0, PictureBox::LineKind::Box);
        } else {
            CentreCutRange();
            // The eraser now restores the cut view.
            copyScreenInto(forms::store().消しゴム用Pic);
        }
        break;
    }
    default:
        break;
    }
}
