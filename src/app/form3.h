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
#include <cstdint>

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
    PictureBox Pic黒{PictureBox::Kind::Hidden};          // 11: 0, 0, 0
    PictureBox Pic灰{PictureBox::Kind::Hidden};          //  1: 192, 192, 192
    PictureBox Pic白{PictureBox::Kind::Hidden};          //  2: 255, 255, 255
    PictureBox Pic赤{PictureBox::Kind::Hidden};          //  3: 255, 0, 0
    PictureBox Pic緑{PictureBox::Kind::Hidden};          //  4: 0, 255, 0
    PictureBox Pic青{PictureBox::Kind::Hidden};          //  5: 0, 0, 255
    PictureBox Pic黄{PictureBox::Kind::Hidden};          //  6: 255, 255, 0
    PictureBox Picマゼンタ{PictureBox::Kind::Hidden};    //  7: 255, 0, 255
    PictureBox Picシアン{PictureBox::Kind::Hidden};      //  8: 0, 255, 255
    PictureBox Picオレンジ{PictureBox::Kind::Hidden};    //  9: 255, 128, 64
    PictureBox Pic茶{PictureBox::Kind::Hidden};          // 10: 128, 64, 0

    // The swatch of a pen colour index 1..11, or null for any other value.
    PictureBox *swatchForColorIndex(int32_t colorIndex);

    // ---- Cursor pictures of the canvas, 32 x 32 each ----
    CursorPicture Image1;                 // marker (icon: hot spot at the centre)
    std::array<CursorPicture, 14> Image2;  // see cursorForMode and the list in the .cpp

    void Form_Unload(int16_t &cancel) override;
};

// True for the mode codes that have a pointer of their own (the tools and the two
// magnifier states); any other code leaves the canvas pointer as it is.
bool hasCursorForMode(int16_t mode);
// The store's pointer picture of a mode code: 1 Image1; 101 Image2(0); 104 Image2(1);
// 11, 12, 13 Image2(2..4); 21 Image2(6); 31 Image2(7); 41 Image2(8); 42 Image2(9);
// 46 Image2(10). A code without a pointer of its own (see hasCursorForMode) gives the
// marker's Image1.
const CursorPicture &cursorForMode(int16_t mode);
// The dot cursor's picture, Image2(5): the dot is a flag beside the mode, not a code.
const CursorPicture &dotCursor();

// Draws the fifteen cursor pictures: [0] is Image1, [1 + n] is Image2(n).
std::array<CursorPicture, 15> drawCursorPictures();
