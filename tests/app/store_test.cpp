// The picture store: its buffers before the first capture, the marker's colour swatches
// and the canvas's pointer pictures.

#include "../support/program_fixture.h"
#include "../support/pixel_probe.h"

#include <set>

namespace {

// Checks the store form that forms::store() hands out: its work buffers, its colour swatches and
// its pointer pictures. Nothing sets the store up beforehand: the first call of forms::store() in
// a test creates it, and the lookups by colour index and by mode must then return objects inside
// that same store. The tables therefore compare addresses as well as sizes, colours and hot spots.
// The last test needs no store, because it takes freshly drawn pictures from drawCursorPictures()
// and examines their pixels.
class StoreTest : public ProgramTest {};

TEST_F(StoreTest, CreatedOnceOnFirstUse)
{
    // Must come before the first forms::store(), which creates the form; asking storeExists() must
    // not create it.
    EXPECT_FALSE(forms::storeExists());
    Form3 &first = forms::store();
    EXPECT_TRUE(forms::storeExists());
    EXPECT_TRUE(first.isLoaded());
    EXPECT_FALSE(first.Visible());
    // The same address proves that the second call returned the existing form, not a new one with
    // empty buffers.
    EXPECT_EQ(&forms::store(), &first);
}

TEST_F(StoreTest, BuffersStartAtTheirDesignerSize)
{
    Form3 &store = forms::store();
    struct BufferCase {
        const char *name;
        // A reference, so the checks read the store's own box and not a copy.
        PictureBox &box;
        bool autoSize;
        int16_t scaleMode;
    } cases[] = {
        {"Picture1", store.Picture1, true, 1},
        {"バッファPic1", store.バッファPic1, false, 1},
        {"ScreenBF1", store.ScreenBF1, false, 1},
        {"ScreenBF2", store.ScreenBF2, false, 1},
        {"ScreenBF3", store.ScreenBF3, false, 1},
        {"拡大Pic1", store.拡大Pic1, true, 1},
        {"消しゴム用Pic", store.消しゴム用Pic, true, 1},
        {"カットサーブ用Pic", store.カットサーブ用Pic, true, 3},
    };
    for (const BufferCase &row : cases) {
        // At 15 units to the pixel, 735 by 615 is 49 by 41 pixels, far smaller than a screen, so a
        // buffer has to be resized before it can hold a capture.
        EXPECT_EQ(row.box.Width(), 735) << row.name;
        EXPECT_EQ(row.box.Height(), 615) << row.name;
        EXPECT_EQ(row.box.AutoSize, row.autoSize) << row.name;
        EXPECT_EQ(row.box.ScaleMode(), row.scaleMode) << row.name;
        EXPECT_EQ(row.box.hWnd(), nullptr) << row.name;  // buffers only, never on screen
    }
    // A whiteboard is Picture1 without a picture: light grey.
    EXPECT_EQ(store.Picture1.BackColor(), RGB(224, 224, 224));
    store.Picture1.setAutoRedraw(true);
    // The units are again 15 to the pixel, giving a 1024 by 768 image. The probe at (500, 400)
    // lies inside it, but would fall outside the designer size of 49 by 41.
    store.Picture1.Move(0, 0, 1024 * 15, 768 * 15);
    store.Picture1.clearPicture();
    EXPECT_EQ(store.Picture1.Image().pixel(500, 400), qRgb(224, 224, 224));
}

TEST_F(StoreTest, SwatchesHoldTheirExactColour)
{
    Form3 &store = forms::store();
    struct SwatchCase {
        int colorIndex;
        PictureBox &swatch;
        QRgb colour;
    } cases[] = {
        {1, store.Pic灰, qRgb(192, 192, 192)},   {2, store.Pic白, qRgb(255, 255, 255)},
        {3, store.Pic赤, qRgb(255, 0, 0)},       {4, store.Pic緑, qRgb(0, 255, 0)},
        {5, store.Pic青, qRgb(0, 0, 255)},       {6, store.Pic黄, qRgb(255, 255, 0)},
        {7, store.Picマゼンタ, qRgb(255, 0, 255)}, {8, store.Picシアン, qRgb(0, 255, 255)},
        {9, store.Picオレンジ, qRgb(255, 128, 64)}, {10, store.Pic茶, qRgb(128, 64, 0)},
        {11, store.Pic黒, qRgb(0, 0, 0)},
    };
    for (const SwatchCase &row : cases) {
        // The lookup must yield the store's own box, hence the comparison of addresses.
        EXPECT_EQ(store.swatchForColorIndex(row.colorIndex), &row.swatch) << row.colorIndex;
        EXPECT_TRUE(row.swatch.AutoRedraw()) << row.colorIndex;
        HDC dc = row.swatch.hDC();
        // Both pointers are dereferenced further down, so a null one has to end the test here.
        ASSERT_NE(dc, nullptr);
        ASSERT_NE(dc->image, nullptr);
        const QImage &pixels = *dc->image;
        EXPECT_EQ(pixels.size(), QSize(53, 46)) << row.colorIndex;
        bool uniform = true;
        // Setting the alpha byte to 255 on both sides leaves only red, green and blue to differ.
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                uniform = uniform && (pixels.pixel(x, y) | 0xff000000u) == (row.colour | 0xff000000u);
        EXPECT_TRUE(uniform) << row.colorIndex;
        // A COLORREF keeps red in its lowest byte while a QRgb keeps blue there, so the expected
        // colour is converted first. Orange, 0xff8040 as a QRgb without alpha, becomes 0x4080ff.
        EXPECT_EQ(GetPixel(dc, 3, 3), colorrefFromPixel(row.colour)) << row.colorIndex;
    }
    // Valid indices run from 1 to 11. The neighbours 0 and 12 and a negative index give null,
    // which a caller has to expect.
    EXPECT_EQ(store.swatchForColorIndex(0), nullptr);
    EXPECT_EQ(store.swatchForColorIndex(12), nullptr);
    EXPECT_EQ(store.swatchForColorIndex(-1), nullptr);
}

TEST_F(StoreTest, PointerPicturesOfTheModes)
{
    Form3 &store = forms::store();
    struct PointerCase {
        const char *name;
        int16_t mode;
        const CursorPicture *picture;
        QPoint hotSpot;
    } cases[] = {
        {"marker", ModeMarker, &store.Image1, {16, 16}},
        {"magnifier ready", ModeMagnifierReady, &store.Image2[0], {16, 16}},
        {"magnified", ModeMagnified, &store.Image2[1], {16, 16}},
        {"line", ModeLine, &store.Image2[2], {16, 8}},
        {"rectangle", ModeRectangle, &store.Image2[3], {16, 8}},
        {"ellipse", ModeEllipse, &store.Image2[4], {16, 8}},
        {"fill", ModeFill, &store.Image2[6], {9, 23}},
        {"eraser", ModeEraser, &store.Image2[7], {15, 17}},
        {"cut-save", ModeCutSave, &store.Image2[8], {11, 6}},
        {"cut", ModeCut, &store.Image2[9], {11, 6}},
        {"slideshow", ModeSlideshow, &store.Image2[10], {4, 16}},
    };
    for (const PointerCase &row : cases) {
        EXPECT_TRUE(hasCursorForMode(row.mode)) << row.name;
        EXPECT_EQ(&cursorForMode(row.mode), row.picture) << row.name;
        EXPECT_EQ(row.picture->hotSpot, row.hotSpot) << row.name;
    }
    // cursorForMode() returns a reference and so cannot say "none"; hasCursorForMode() is the
    // question to ask first for modes like these.
    for (int16_t mode : {int16_t(0), int16_t(2), int16_t(100), int16_t(102), int16_t(-1)})
        EXPECT_FALSE(hasCursorForMode(mode)) << mode;
    // Image2[5] belongs to no mode in the table and is reached through dotCursor() instead.
    EXPECT_EQ(&dotCursor(), &store.Image2[5]);

    // The pointers used only by the dot and by the slideshow's steps.
    EXPECT_EQ(store.Image2[5].hotSpot, QPoint(15, 7));
    EXPECT_EQ(store.Image2[11].hotSpot, QPoint(16, 16));
    EXPECT_EQ(store.Image2[12].hotSpot, QPoint(6, 16));
    EXPECT_EQ(store.Image2[13].hotSpot, QPoint(2, 16));
}

// Every picture is a 32 x 32 pointer with a transparent background that reads on dark
// and light pictures alike (black and white pixels both), and no two are alike.
TEST_F(StoreTest, PointerPicturesAreDistinctAndReadable)
{
    // Fifteen matches Image1 plus Image2[0] to Image2[13].
    const std::array<CursorPicture, 15> pictures = drawCursorPictures();
    std::set<QByteArray> seen;
    for (size_t index = 0; index < pictures.size(); ++index) {
        const QImage &image = pictures[index].image;
        ASSERT_EQ(image.size(), QSize(32, 32)) << index;
        EXPECT_TRUE(image.hasAlphaChannel()) << index;
        // Half-transparent pixels and middle tones count in none of the three. Opaque pure red,
        // for instance, has a qGray of 87, which is neither below 64 nor above 192.
        int transparent = 0, dark = 0, light = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) == 0)
                    ++transparent;
                else if (qAlpha(pixel) == 255 && qGray(pixel) < 64)
                    ++dark;
                else if (qAlpha(pixel) == 255 && qGray(pixel) > 192)
                    ++light;
            }
        }
        // 1024 / 3 is 341 in whole numbers, so at least 342 pixels must be fully transparent.
        EXPECT_GT(transparent, 32 * 32 / 3) << index;  // the background shows round it
        EXPECT_GT(dark, 0) << index;
        EXPECT_GT(light, 0) << index;
        const QPoint hot = pictures[index].hotSpot;
        EXPECT_TRUE(QRect(0, 0, 32, 32).contains(hot)) << index;
        // One common format makes the bytes comparable: equal pixels stored in different formats
        // would otherwise look distinct. At four bytes a pixel the rows have no padding, so each
        // picture gives 4096 bytes, which QByteArray copies before the image goes away.
        const QImage converted = image.convertToFormat(QImage::Format_ARGB32);
        seen.insert(QByteArray(reinterpret_cast<const char *>(converted.constBits()),
                               converted.sizeInBytes()));
    }
    // A set drops duplicates, so a smaller size means two pictures are identical. Hot spots are
    // not part of the comparison.
    EXPECT_EQ(seen.size(), pictures.size());
}

}  // namespace
