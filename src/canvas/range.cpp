#include "canvas/form2.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/shared_state.h"
#include "raster/raster.h"
#include "toolbar/form1.h"

#include <cstdlib>

namespace {

// The board grey the cut range is shown on.
constexpr COLORREF ClearedCanvasColour = RGB(224, 224, 224);

}  // namespace

// The range picture takes the dragged range's size and the canvas's pixels of it, as
// the user sees them (annotations included). The range ends normalised.
void Form2::copyRangeIntoRangePicture()
{
    using raster::nearest;
    PictureBox &range = forms::store().カットサーブ用Pic;
    const double tx = Screen::TwipsPerPixelX();
    const double ty = Screen::TwipsPerPixelY();
    // Its inner area is the range: the outer size less the border (none here).
    range.setWidth(int32_t(range.Width() - tx * range.ScaleWidth() + std::abs(RangeX2 - RangeX1)));
    range.setHeight(int32_t(range.Height() - ty * range.ScaleHeight() + std::abs(RangeY2 - RangeY1)));
    if (RangeX2 < RangeX1)
        RangeX1 = RangeX2;
    if (RangeY2 < RangeY1)
        RangeY1 = RangeY2;
    BitBlt(range.hDC(), 0, 0, nearest(range.ScaleWidth()), nearest(range.ScaleHeight()),
           Picture1->hDC(), nearest(RangeX1 / tx), nearest(RangeY1 / ty), SRCCOPY);
}

// The range as a file in CutSave.
void Form2::CutSaveRange()
{
    copyRangeIntoRangePicture();
    if (forms::Form1)
        forms::Form1->カットセーブ処理();
    forms::store().カットサーブ用Pic.clearPicture();
}

// The range alone, at its own size, in the centre of the cleared canvas.
void Form2::CentreCutRange()
{
    using raster::nearest;
    copyRangeIntoRangePicture();
    PictureBox &range = forms::store().カットサーブ用Pic;
    Picture1->setBackColor(ClearedCanvasColour);
    Picture1->clearPicture();
    const double tx = Screen::TwipsPerPixelX();
    const double ty = Screen::TwipsPerPixelY();
    // Only the range picture's own pixels are copied.
    BitBlt(Picture1->hDC(), nearest((Screen::Width() - (RangeX2 - RangeX1)) / 2.0 / tx),
           nearest((Screen::Height() - (RangeY2 - RangeY1)) / 2.0 / ty), nearest(range.ScaleWidth()),
           nearest(range.ScaleHeight()), range.hDC(), 0, 0, SRCCOPY);
    range.clearPicture();
}

// The 2x view: the half-width, half-height block of the snapshot around the zoom centre
// (pushed inside the picture near its edges) stretched over the whole canvas.
void Form2::MagnifyAtPoint()
{
    using raster::nearest;
    PictureBox &source = forms::store().バッファPic1;
    const double w = shared.ScreenWidthPx;
    const double h = shared.ScreenHeightPx;

    int sx = nearest(ZoomCentreX - w / 4);
    if (sx < 0)
        sx = 0;
    if (sx > w / 2)
        sx = nearest(w / 2);
    int sy = nearest(ZoomCentreY - h / 4);
    if (sy < 0)
        sy = 0;
    if (sy > h / 2)
        sy = nearest(h / 2);

    const double tx = Screen::TwipsPerPixelX();
    const double ty = Screen::TwipsPerPixelY();
    StretchBlt(Picture1->hDC(), 0, 0, nearest(Picture1->Width() / tx),
               nearest(Picture1->Height() / ty), source.hDC(), sx, sy,
               nearest(source.Width() / 2.0 / tx), nearest(source.Height() / 2.0 / ty), SRCCOPY);
}
