#include "app/form3.h"

#include "app/forms_access.h"
#include "app/shared_state.h"
#include "platform/memory.h"
#include "platform/windows.h"
#include "raster/raster.h"

#include <utility>

namespace {

// Every buffer starts at the size it has in the window's designer.
constexpr int32_t DesignerWidthTwips = 735;
constexpr int32_t DesignerHeightTwips = 615;

// The bitmap each swatch holds.
constexpr int SwatchWidthPx = 53;
constexpr int SwatchHeightPx = 46;

void fillSwatch(PictureBox &swatch, COLORREF colour)
{
    swatch.setAutoRedraw(true);
    // The box takes the bitmap's size, so its persistent surface is exactly the swatch.
    swatch.AutoSize = true;
    swatch.setBackColor(colour);
    swatch.setPicture(raster::makeSurface(SwatchWidthPx, SwatchHeightPx,
                                          pixelFromColorref(colour)));
}

}  // namespace

Form3::Form3() : Form(QStringLiteral("Form3"))
{
    for (PictureBox *buffer : {&Picture1, &バッファPic1, &ScreenBF1, &ScreenBF2, &ScreenBF3,
                               &拡大Pic1, &消しゴム用Pic, &カットサーブ用Pic}) {
        buffer->setWidth(DesignerWidthTwips);
        buffer->setHeight(DesignerHeightTwips);
        // Each holds nothing but its background until it is first filled.
        buffer->releasePixels();
    }
    // "最初にキャプチャした画像が入る": a whiteboard is this buffer with no picture, so its
    // background is the board's light grey.
    Picture1.AutoSize = true;
    Picture1.setBackColor(RGB(224, 224, 224));
    // "拡大用で戻る画像が入る"
    拡大Pic1.AutoSize = true;
    // "消しゴム用で画像が入る": the eraser works in twips.
    消しゴム用Pic.AutoSize = true;
    消しゴム用Pic.setScaleMode(1);
    // "カットセーブ用で画像が入る ": the range is copied in pixels.
    カットサーブ用Pic.AutoSize = true;
    カットサーブ用Pic.setScaleMode(3);

    fillSwatch(Pic黒, RGB(0, 0, 0));
    fillSwatch(Pic灰, RGB(192, 192, 192));
    fillSwatch(Pic白, RGB(255, 255, 255));
    fillSwatch(Pic赤, RGB(255, 0, 0));
    fillSwatch(Pic緑, RGB(0, 255, 0));
    fillSwatch(Pic青, RGB(0, 0, 255));
    fillSwatch(Pic黄, RGB(255, 255, 0));
    fillSwatch(Picマゼンタ, RGB(255, 0, 255));
    fillSwatch(Picシアン, RGB(0, 255, 255));
    fillSwatch(Picオレンジ, RGB(255, 128, 64));
    fillSwatch(Pic茶, RGB(128, 64, 0));

    const std::array<CursorPicture, 15> pictures = drawCursorPictures();
    Image1 = pictures[0];
    for (size_t index = 0; index < Image2.size(); ++index)
        Image2[index] = pictures[index + 1];
}

Form3::~Form3() = default;

PictureBox *Form3::swatchForColorIndex(int32_t colorIndex)
{
    switch (colorIndex) {
    case 1: return &Pic灰;
    case 2: return &Pic白;
    case 3: return &Pic赤;
    case 4: return &Pic緑;
    case 5: return &Pic青;
    case 6: return &Pic黄;
    case 7: return &Picマゼンタ;
    case 8: return &Picシアン;
    case 9: return &Picオレンジ;
    case 10: return &Pic茶;
    case 11: return &Pic黒;
    default: return nullptr;
    }
}

void Form3::releaseCaptureSurfaces()
{
    // Every capture fills the frozen picture anew before anything reads it (the screen,
    // a stored buffer or the board), and the others are filled during a capture before
    // they are read.
    for (PictureBox *buffer : {&Picture1, &バッファPic1, &拡大Pic1, &消しゴム用Pic, &カットサーブ用Pic})
        buffer->releasePixels();
    m_canvasPicture = QImage();
    windows::releaseScreenCopy();
    platform::returnFreedMemory();
}

void Form3::prepareCanvasPicture()
{
    m_canvasPicture = QImage();
    const QImage frozen = Picture1.Image();
    if (frozen.isNull())
        return;
    QImage copy(frozen.size(), QImage::Format_RGB32);
    if (copy.isNull())
        return;
    raster::copyBlock(raster::viewOf(copy), 0, 0, raster::constViewOf(frozen), 0, 0, frozen.width(),
                      frozen.height());
    m_canvasPicture = std::move(copy);
    m_canvasPictureSource = frozen.cacheKey();
}

QImage Form3::takeCanvasPicture()
{
    QImage copy = std::exchange(m_canvasPicture, QImage());
    const QImage frozen = Picture1.Image();
    if (copy.isNull() || frozen.cacheKey() != m_canvasPictureSource || frozen.size() != copy.size())
        return QImage();
    return copy;
}

// The store goes away only with the program; forms::unloadStore drops the reference.
void Form3::Form_Unload(int16_t &cancel) {}

namespace {

// The one table of the canvas pointers: which store picture each mode code shows. The
// marker's pointer is Image1; every other entry is a place in Image2.
constexpr int PointerImage1 = -1;
struct ModeCursor {
    int16_t mode;
    int image2Index;  // PointerImage1 for the marker
};
constexpr ModeCursor ModeCursors[] = {
    {ModeMarker, PointerImage1},
    {ModeMagnifierReady, CursorMagnifierReady},
    {ModeMagnified, CursorMagnified},
    {ModeLine, CursorLine},
    {ModeRectangle, CursorRectangle},
    {ModeEllipse, CursorEllipse},
    {ModeFill, CursorFill},
    {ModeEraser, CursorEraser},
    {ModeCutSave, CursorCutSave},
    {ModeCut, CursorCut},
    {ModeSlideshow, CursorSlideshow},
};

// The table's row of a mode code, or null for a code without a pointer of its own.
const ModeCursor *modeCursor(int16_t mode)
{
    for (const ModeCursor &row : ModeCursors)
        if (row.mode == mode)
            return &row;
    return nullptr;
}

}  // namespace

bool hasCursorForMode(int16_t mode)
{
    return modeCursor(mode) != nullptr;
}

const CursorPicture &cursorForMode(int16_t mode)
{
    Form3 &store = forms::store();
    const ModeCursor *row = modeCursor(mode);
    if (row == nullptr || row->image2Index == PointerImage1)
        return store.Image1;
    return store.Image2[size_t(row->image2Index)];
}

const CursorPicture &dotCursor()
{
    return forms::store().Image2[CursorDot];
}
