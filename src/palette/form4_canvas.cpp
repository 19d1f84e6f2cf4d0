// The palette's commands on the whole canvas: the three screen buffers, printing on a
// landscape A4 page of the default printer, and the turn by 180 degrees.

#include "palette/form4.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/shared_state.h"
#include "canvas/form2.h"
#include "canvas/pen_state.h"
#include "platform/printer.h"
#include "raster/raster.h"

#include <cstdio>

namespace {

struct Buffer {
    PictureBox &picture;
    int16_t &filled;
};

Buffer bufferOf(int number)
{
    Form3 &store = forms::store();
    switch (number) {
    case 1: return {store.ScreenBF1, shared.BufferFilled1};
    case 2: return {store.ScreenBF2, shared.BufferFilled2};
    default: return {store.ScreenBF3, shared.BufferFilled3};
    }
}

PictureBox *canvasPicture()
{
    return forms::Form2 ? forms::Form2->Picture1.get() : nullptr;
}

// The whole screen, in pixels, copied into `picture`.
void copyScreenInto(PictureBox &picture)
{
    HDC screen = GetDC(nullptr);
    BitBlt(picture.hDC(), 0, 0, Screen::WidthPixels(), Screen::HeightPixels(), screen, 0, 0, SRCCOPY);
    ReleaseDC(nullptr, screen);
}

}  // namespace

// ---- Buffers ---------------------------------------------------------------------------

void Form4::saveBufferClicked(int number)
{
    PictureBox *canvas = canvasPicture();
    if (!canvas)
        return;
    Buffer buffer = bufferOf(number);
    buffer.filled = -1;
    setVisible(false);
    buffer.picture.Move(0, 0, Screen::Width(), Screen::Height());
    buffer.picture.setPicture(canvas->Image());
    フォーム4を閉じる();
    ResetZoomState();
}

void Form4::loadBufferClicked(int number)
{
    Buffer buffer = bufferOf(number);
    PictureBox *canvas = canvasPicture();
    if (buffer.filled == 0 || !canvas)
        return;
    Form3 &store = forms::store();
    store.バッファPic1.setPicture(buffer.picture.Image());
    canvas->setPicture(store.バッファPic1.Image());
    フォーム4を閉じる();
    ResetZoomState();
    // The palette is gone: from here on only the canvas and the store.
    if (PictureBox *shown = canvasPicture()) {
        shown->Refresh();
        // Erasing now restores the loaded picture, drawing included.
        copyScreenInto(store.消しゴム用Pic);
    }
}

// ---- Print -----------------------------------------------------------------------------

namespace palette {

PrintFit fitOnPage(double aspect, double scaleWidth, double scaleHeight)
{
    PrintFit fit;
    if (aspect * scaleWidth > scaleHeight) {
        // Relatively taller than the page: the full height, centred across.
        fit.width = raster::nearest(scaleHeight / aspect);
        fit.height = raster::nearest(scaleHeight);
    } else {
        fit.width = raster::nearest(scaleWidth);
        fit.height = raster::nearest(aspect * scaleWidth);
    }
    centreOnPage(fit, scaleWidth, scaleHeight);
    return fit;
}

void centreOnPage(PrintFit &fit, double scaleWidth, double scaleHeight)
{
    fit.offsetX = (scaleWidth - fit.width) / 2;
    fit.offsetY = raster::nearest((scaleHeight - fit.height) / 2);
}

}  // namespace palette

void Form4::CenterOnPage(int32_t printWidth, int32_t printHeight)
{
    palette::PrintFit fit{printWidth, printHeight};
    palette::centreOnPage(fit, Printer::ScaleWidth(), Printer::ScaleHeight());
    PrintOffsetX = fit.offsetX;
    PrintOffsetY = fit.offsetY;
}

void Form4::プリントアウト_Click()
{
    PictureBox *canvas = canvasPicture();
    if (!canvas)
        return;
    Screen::setMousePointer(11);
    DoEvents();
    // What was pending may have closed the palette.
    if (forms::Form4 != this)
        return;
    canvas->setScaleMode(canvas::ScaleTwips);

    Printer::setOrientation(Printer::vbPRORLandscape);
    Printer::setPaperSize(Printer::vbPRPSA4);
    Printer::setPrintQuality(Printer::vbPRPQHigh);
    Printer::setColorMode(Printer::vbPRCMColor);
    PrintImage = canvas->Image();
    const float canvasWidth = float(forms::Form2->Width()) / Screen::TwipsPerPixelX();
    const int32_t canvasHeight = raster::nearest(double(forms::Form2->Height()) / Screen::TwipsPerPixelY());
    PrintAspect = double(canvasHeight) / canvasWidth;
    Printer::setScaleMode(3);
    const palette::PrintFit fit =
        palette::fitOnPage(PrintAspect, Printer::ScaleWidth(), Printer::ScaleHeight());
    PrintWidth = fit.width;
    PrintHeight = fit.height;
    CenterOnPage(PrintWidth, PrintHeight);
    Printer::PaintPicture(PrintImage, PrintOffsetX, PrintOffsetY, PrintWidth, PrintHeight);
    QString why;
    const bool printed = Printer::EndDoc(why);

    Screen::setMousePointer(0);
    if (!printed) {
        // The palette stays open, with no message; the reason goes to the log.
        std::fprintf(stderr, "inkveil: printing failed: %s\n", qPrintable(why));
        keepFillInPixels();
        return;
    }
    フォーム4を閉じる();
    ResetZoomState();
    keepFillInPixels();
}

// ---- Rotate ----------------------------------------------------------------------------

void Form4::回転_Click()
{
    PictureBox *canvas = canvasPicture();
    if (!canvas)
        return;
    canvas->setScaleMode(canvas::ScaleTwips);
    SetWindowPos(hWnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    フォーム4を閉じる();
    ResetZoomState();
    // The palette is gone: from here on only the canvas and the store.
    canvas = canvasPicture();
    if (!canvas)
        return;
    shared.DrawEnabled = 0;

    // The snapshot the palette closed onto, mirrored both ways: the canvas turned, drawing
    // included.
    Form3 &store = forms::store();
    PictureBox &snapshot = store.バッファPic1;
    canvas->PaintPicture(snapshot.Image(), canvas->ScaleWidth(), canvas->ScaleHeight(),
                         -snapshot.ScaleWidth(), -snapshot.ScaleHeight());
    shared.RotateCount = int16_t(shared.RotateCount + 1);

    // The eraser's source turns along. Unmagnified, the source itself is turned: it may
    // hold a loaded buffer, a cut or a paged picture rather than the capture. Magnified,
    // the turned canvas is the source.
    PictureBox &eraser = store.消しゴム用Pic;
    if (shared.MagnifyLevel == 1)
        eraser.turnHalfRound();
    else
        BitBlt(eraser.hDC(), 0, 0, Screen::WidthPixels(), Screen::HeightPixels(), canvas->hDC(), 0, 0,
               SRCCOPY);

    if (shared.CurrentMode == ModeFill)
        canvas->setScaleMode(canvas::ScalePixels);
}
