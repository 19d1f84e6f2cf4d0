// The marker: a translucent highlighter laid over the captured screen. Each call walks
// the cursor's last movement pixel by pixel along its longer axis and blends a small
// block of the pen colour at every step, taken from the colour's swatch in the picture
// store. Consecutive dabs overlap, so the middle of a stroke is more opaque than one
// blend.

#include "canvas/form2.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/shared_state.h"
#include "raster/raster.h"

#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// The opacity is the slider's percentage used as the constant alpha itself (100 blends
// at 100/255), with 0 meaning the default of 40 and 5 the weakest.
constexpr int32_t DefaultMarkerAlpha = 40;
constexpr int32_t MinimumMarkerAlpha = 5;
constexpr int32_t MaximumConstantAlpha = 255;

// The dab's main block has its corner 2 pixels above and left of the cursor.
constexpr int32_t DabOffset = 2;

// The swatch's top-left 4 x 4 pixels are the source of every block.
constexpr int SwatchBlock = 4;

struct Block {
    int x, y, width, height;
};

// Each dab is a square with a tab centred on every side; the blocks do not overlap, so
// within one dab every covered pixel is blended exactly once.
constexpr Block SmallDab[] = {{0, 0, 4, 4}};
constexpr Block MediumDab[] = {{0, 0, 6, 6}, {2, -1, 2, 1}, {2, 6, 2, 1}, {-1, 2, 1, 2},
                               {6, 2, 1, 2}};
constexpr Block LargeDab[] = {{0, 0, 8, 8}, {2, -2, 4, 2}, {2, 8, 4, 2}, {-2, 2, 2, 4},
                              {8, 2, 2, 4}};

// The blend descriptor packed low byte first: AC_SRC_OVER, no flags, the constant alpha,
// no per-pixel alpha. The alpha is a single byte; a percentage above 255 can only come
// from a hand-edited settings file, and we draw it at full strength (255) rather than
// let it wrap around to a faint value.
uint32_t blendFunctionFor(int32_t alphaPercent)
{
    const auto alpha = uint32_t(std::clamp(alphaPercent, 0, MaximumConstantAlpha));
    return uint32_t(AC_SRC_OVER) | (0u << 8) | (alpha << 16) | (0u << 24);
}

// The colour of the swatch's 4 x 4 source block when it is all one colour (a swatch
// always is), which lets a dab's blocks be blended together.
std::optional<uint32_t> swatchColour(HDC swatch)
{
    if (!swatch || !swatch->image)
        return std::nullopt;
    const raster::ConstPixelView source = raster::constViewOf(*swatch->image);
    if (source.width < SwatchBlock || source.height < SwatchBlock)
        return std::nullopt;
    const uint32_t first = source.row(0)[0];
    for (int y = 0; y < SwatchBlock; ++y)
        for (int x = 0; x < SwatchBlock; ++x)
            if (source.row(y)[x] != first)
                return std::nullopt;
    return first;
}

// Each block is the AlphaBlend of the swatch's 4 x 4 corner stretched over it. With a
// swatch of one colour the blocks are blended in one pass over their union, each pixel as
// many times as blocks cover it, and the canvas hears of one changed rectangle.
template <size_t N>
void blendDab(PictureBox &canvas, const Block (&blocks)[N], int32_t x, int32_t y)
{
    const uint32_t blend = blendFunctionFor(shared.MarkerAlphaPercent);
    HDC target = canvas.hDC();
    HDC swatch = shared.PenSwatchDC;
    if (target && target->image && !target->image->isNull()) {
        if (const std::optional<uint32_t> colour = swatchColour(swatch)) {
            QRect rects[N];
            for (size_t k = 0; k < N; ++k)
                rects[k] = QRect(x + blocks[k].x, y + blocks[k].y, blocks[k].width, blocks[k].height);
            QRect changed;
            raster::blendColourRects(raster::viewOf(*target->image), rects, int(N), *colour,
                                     uint8_t((blend >> 16) & 0xffu), &changed);
            if (target->owner && !changed.isEmpty())
                target->owner->imageChanged(target->image, changed);
            return;
        }
    }
    for (const Block &block : blocks)
        AlphaBlend(target, x + block.x, y + block.y, block.width, block.height, swatch, 0, 0,
                   SwatchBlock, SwatchBlock, blend);
}

// The same spot is never blended twice in a row: the joint of two consecutive segments,
// which both contain it, is blended once.
template <size_t N>
void dabOnce(Form2 &canvas, const Block (&blocks)[N], int32_t x, int32_t y)
{
    if (x == canvas.LastDabX && y == canvas.LastDabY)
        return;
    canvas.LastDabX = x;
    canvas.LastDabY = y;
    blendDab(*canvas.Picture1, blocks, x, y);
}

}  // namespace

void Form2::マウス位置に描画する()
{
    if (shared.DrawEnabled == 0 || shared.MarkerArmed == 0)
        return;
    // Holding both buttons ends the capture; the marker does not draw meanwhile.
    if (GetAsyncKeyState(VK_RBUTTON) != 0)
        return;
    if (PictureBox *swatch = forms::store().swatchForColorIndex(shared.PenColorIndex))
        shared.PenSwatchDC = swatch->hDC();

    if (shared.MarkerAlphaPercent == 0)
        shared.MarkerAlphaPercent = DefaultMarkerAlpha;
    else if (shared.MarkerAlphaPercent < MinimumMarkerAlpha)
        shared.MarkerAlphaPercent = MinimumMarkerAlpha;

    const int32_t dx = shared.StrokeX1 - shared.StrokeX0;
    const int32_t dy = shared.StrokeY1 - shared.StrokeY0;
    const int32_t sx = dx < 0 ? -1 : 1;
    const int32_t sy = dy < 0 ? -1 : 1;
    const int32_t lengthX = std::abs(dx);
    const int32_t lengthY = std::abs(dy);
    const int32_t steps = std::max(lengthX, lengthY);
    if (steps < 1)
        return;

    // Both ends are visited; the minor axis takes the exact position rounded to nearest,
    // a half to the even neighbour.
    for (int32_t i = 0; i <= steps; ++i) {
        int32_t ox, oy;
        if (lengthX > lengthY) {
            ox = sx * i;
            oy = raster::nearest(double(sy) * i * lengthY / lengthX);
        } else {
            ox = raster::nearest(double(sx) * i * lengthX / lengthY);
            oy = sy * i;
        }
        const int32_t x = shared.StrokeX0 + ox - DabOffset;
        const int32_t y = shared.StrokeY0 + oy - DabOffset;
        switch (shared.PenWidthIndex) {
        case 1: MarkerDabSmall(x, y); break;
        case 2: MarkerDabMedium(x, y); break;
        case 3: MarkerDabLarge(x, y); break;
        default: break;
        }
    }
}

void Form2::MarkerDabSmall(int32_t x, int32_t y) { dabOnce(*this, SmallDab, x, y); }

void Form2::MarkerDabMedium(int32_t x, int32_t y) { dabOnce(*this, MediumDab, x, y); }

void Form2::MarkerDabLarge(int32_t x, int32_t y) { dabOnce(*this, LargeDab, x, y); }
