// The fill tool: paints the connected area of one colour under the click with the pen
// colour. The canvas draws straight onto its visible surface, so the colour sampled and
// the area filled are what the user sees, annotations included.

#include "canvas/form2.h"

#include "app/shared_state.h"
#include "canvas/pen_state.h"

#include <optional>

namespace {

using namespace canvas;

// The fill's own colours: a darker grey than the shapes' and the marker's.
std::optional<COLORREF> fillColour(int32_t colorIndex)
{
    switch (colorIndex) {
    case 1: return RGB(100, 100, 100);
    case 2: return RGB(255, 255, 255);
    default: return canvas::pureColour(colorIndex);  // nothing: the fill colour it had
    }
}

}  // namespace

void Form2::塗りつぶしを行う()
{
    // With the right button held the click does nothing, not even to the pen state.
    if (GetAsyncKeyState(VK_RBUTTON) != 0)
        return;
    PictureBox &canvas = *Picture1;
    canvas.DrawMode = PenCopy;
    canvas.setScaleMode(ScalePixels);
    if (const std::optional<COLORREF> colour = fillColour(shared.PenColorIndex))
        canvas.FillColor = *colour;
    canvas.FillStyle = FillSolid;

    HDC surface = canvas.hDC();
    const COLORREF sampled = canvas.Point(float(RangeX1), float(RangeY1));
    ExtFloodFill(surface, RangeX1, RangeY1, sampled, FLOODFILLSURFACE);

    // The resting state: not-xor pen, transparent fill, still in pixels.
    canvas.DrawMode = PenNotXor;
    canvas.FillStyle = FillTransparent;
}
