#include "canvas/form2.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/shared_state.h"
#include "platform/raster.h"

void Form2::CutSaveRange()
{
    // The cut-save tool writes the dragged range to a file; it comes with the range tools.
}

void Form2::CentreCutRange()
{
    // The cut tool shows the dragged range alone in the screen centre; it comes with the
    // range tools.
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
