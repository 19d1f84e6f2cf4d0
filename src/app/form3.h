#pragma once
// The picture store: a hidden window that holds the program's off-screen pictures —
// full-screen buffers that keep copies of the screen and of the canvas, the eleven
// colour swatches the marker blends onto the canvas, and the cursor pictures of the
// canvas tools. It is never shown, has no logic of its own, and lives from its first
// use (forms::store()) until the program ends.
//
// The full-screen buffers start at their small designer size (735 x 615 twips) and
// empty; whoever fills one sizes it to the screen first, every time.

#include "platform/forms.h"
#include "platform/picture_box.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The places of the canvas pointers in Form3::Image2. The order is the store's own, so
// that the pictures keep the numbers they have always had.
enum Image2Index : size_t {
    CursorMagnifierReady = 0,  // the magnifier, before the middle click that zooms
    CursorMagnified = 1,       // the magnifier while the 2x view is shown
    CursorLine = 2,
    CursorRectangle = 3,
    CursorEllipse = 4,
    CursorDot = 5,             // the dot cursor, shown beside any mode
    CursorFill = 6,
    CursorEraser = 7,
    CursorCutSave = 8,
    CursorCut = 9,
    CursorSlideshow = 10,
    CursorSpare = 11,          // drawn with the others, shown by no mode
    CursorSlideshowPrevious = 12,  // while the slideshow loads the previous picture
    CursorSlideshowNext = 13,      // while the slideshow loads the next picture
};

class Form3 : public Form {
public:
    Form3();
    ~Form3() override;

    // ---- Screen and canvas buffers ----
    // The picture a capture starts from: the screen copy, a stored screen buffer, a
    // blank board, or a saved picture being browsed. Auto-size, light grey background.
    PictureBox Picture1{PictureBox::Kind::Hidden};
    // The canvas as it looked when the palette opened or the magnifier started.
    PictureBox バッファPic1{PictureBox::Kind::Hidden};
    // The three user screen buffers; BufferFilled1..3 say whether they hold a picture.
    PictureBox ScreenBF1{PictureBox::Kind::Hidden};
    PictureBox ScreenBF2{PictureBox::Kind::Hidden};
    PictureBox ScreenBF3{PictureBox::Kind::Hidden};
    // The canvas image to return to when the magnifier ends. Auto-size.
    PictureBox 拡大Pic1{PictureBox::Kind::Hidden};
    // The clean picture the eraser copies back onto the canvas. Auto-size, twips.
    PictureBox 消しゴム用Pic{PictureBox::Kind::Hidden};
    // The dragged range to be written as a file. Auto-size, pixels.
    PictureBox カットサーブ用Pic{PictureBox::Kind::Hidden};

    // ---- Colour swatches of the marker ----
    // Each holds a 53 x 46-pixel bitmap of one solid colour on a persistent surface, so
    // its hDC is the source of the marker's translucent dots (only the top-left 4 x 4
    // pixels are read). Index order of PenColorIndex: 1 grey ... 10 brown, 11 black.
    PictureBox Pic黒{PictureBox::Kind::Hidden};          // 11 black: 0, 0, 0
    PictureBox Pic灰{PictureBox::Kind::Hidden};          //  1 grey: 192, 192, 192
    PictureBox Pic白{PictureBox::Kind::Hidden};          //  2 white: 255, 255, 255
    PictureBox Pic赤{PictureBox::Kind::Hidden};          //  3 red: 255, 0, 0
    PictureBox Pic緑{PictureBox::Kind::Hidden};          //  4 green: 0, 255, 0
    PictureBox Pic青{PictureBox::Kind::Hidden};          //  5 blue: 0, 0, 255
    PictureBox Pic黄{PictureBox::Kind::Hidden};          //  6 yellow: 255, 255, 0
    PictureBox Picマゼンタ{PictureBox::Kind::Hidden};    //  7 magenta: 255, 0, 255
    PictureBox Picシアン{PictureBox::Kind::Hidden};      //  8 cyan: 0, 255, 255
    PictureBox Picオレンジ{PictureBox::Kind::Hidden};    //  9 orange: 255, 128, 64
    PictureBox Pic茶{PictureBox::Kind::Hidden};          // 10 brown: 128, 64, 0

    // The swatch of a pen colour index 1..11, or null for any other value.
    PictureBox *swatchForColorIndex(int32_t colorIndex);

    // ---- Cursor pictures of the canvas, 32 x 32 each ----
    CursorPicture Image1;                 // marker (icon: hot spot at the centre)
    std::array<CursorPicture, 14> Image2;  // the other pointers, by Image2Index below

    // The end of a capture: the screen-sized pictures that no later step reads before
    // writing them anew give their memory back (the frozen picture, the palette's
    // snapshot, the magnifier's and the eraser's pictures, the range, the screen copy).
    // The stored screen buffers keep theirs.
    void releaseCaptureSurfaces();

    // The canvas draws on a picture of its own, so that the frozen picture stays clean for
    // the eraser. prepareCanvasPicture() copies the frozen picture into new memory ahead of
    // the canvas (in the wait before it opens, where the page faults and the copy cost the
    // user nothing, and a first stroke then makes no screen-sized picture);
    // takeCanvasPicture() hands that copy over, or null when none was made or the frozen
    // picture changed since (the canvas then copies the frozen picture at its first stroke).
    void prepareCanvasPicture();
    QImage takeCanvasPicture();

    // Does nothing: the store lives until the program ends.
    void Form_Unload(int16_t &cancel) override;

private:
    QImage m_canvasPicture;
    // The frozen picture's cache key when the copy was made: any write to it since
    // changes the key.
    qint64 m_canvasPictureSource = 0;
};

// True for the mode codes that have a pointer of their own (the tools and the two
// magnifier states); any other code leaves the canvas pointer as it is.
bool hasCursorForMode(int16_t mode);
// The store's pointer picture of a mode code: Image1 for the marker, the Image2 picture
// of the same name for every other tool and the two magnifier states (the one table is
// in form3.cpp). A code without a pointer of its own (see hasCursorForMode) gives the
// marker's Image1.
const CursorPicture &cursorForMode(int16_t mode);
// The dot cursor's picture, Image2(CursorDot): the dot is a flag beside the mode, not a
// code.
const CursorPicture &dotCursor();

// Draws the fifteen cursor pictures: [0] is Image1, [1 + n] is Image2(n).
std::array<CursorPicture, 15> drawCursorPictures();
