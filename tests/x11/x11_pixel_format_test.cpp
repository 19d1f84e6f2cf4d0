/*
 * Tests the conversion of X server pixels to 32-bit xRGB with an opaque top byte. Single pixels
 * are checked against worked values first; the row conversion is then compared with Xlib's own
 * reading of the same bytes, scaled by that single-pixel function. The plain copy for host-order
 * rows is compared with a simple loop. Rows holds the output with guard pixels, so a write past a
 * row's end is noticed.
 */
#include "platform/x11/x11_pixel_format.h"

// Before the X headers, which define None and the like as macros.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <random>
#include <vector>

using platform::x11::PixelFormat;

namespace {

constexpr uint32_t Guard = 0x5a5a5a5au;  // no conversion writes a top byte other than 0xff
constexpr bool HostIsBigEndian = std::endian::native == std::endian::big;

// Format_RGB32 rows with guard pixels after each row's end.
struct Rows {
    int width, height;
    // Three pixels more than the width; these are the guards.
    qsizetype strideInPixels;
    std::vector<uint32_t> pixels;

    // Members are initialised in the order of their declaration, so strideInPixels has to stay
    // above pixels, whose size is computed from it.
    Rows(int w, int h) : width(w), height(h), strideInPixels(w + 3), pixels(size_t(strideInPixels * h), Guard) {}
    uint32_t at(int x, int y) const { return pixels[size_t(y * strideInPixels + x)]; }
    // In bytes, as the conversions expect it, at 4 bytes a pixel.
    qsizetype stride() const { return strideInPixels * 4; }
    // Looks at the pixels after every row, the last one included. Writes before the first pixel
    // are not noticed here.
    bool guardsIntact() const
    {
        for (int y = 0; y < height; ++y)
            for (qsizetype x = width; x < strideInPixels; ++x)
                if (pixels[size_t(y * strideInPixels + x)] != Guard)
                    return false;
        return true;
    }
};

// The fixed seed gives the same bytes in every run, so a failure can be repeated.
std::vector<unsigned char> randomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<unsigned char> bytes(count);
    for (auto &byte : bytes)
        byte = static_cast<unsigned char>(random());
    return bytes;
}

TEST(PixelFormat, ChannelsOfEveryWidthScaleToEightBits)
{
    // The members are depth, bits per pixel, whether the most significant byte comes first, and
    // the red, green and blue masks.
    const PixelFormat rgb565{16, 16, false, 0xf800, 0x07e0, 0x001f};
    const PixelFormat rgb101010{30, 32, false, 0x3ff00000, 0xffc00, 0x3ff};
    const PixelFormat rgb332{8, 8, false, 0xe0, 0x1c, 0x03};
    const PixelFormat noRed{24, 32, false, 0, 0xff00, 0xff};
    // A channel of n bits is scaled by 255 / (2^n - 1) and rounded: red 16 of 31 is 131.6, so 132
    // or 0x84, and blue 1 of 3 is 85 or 0x55. For ten bits the top eight are enough: 0x201 >> 2 is
    // 0x80.
    const struct {
        const char *name;
        PixelFormat format;
        unsigned long pixel;
        uint32_t expected;
    } cases[] = {
        {"565 white", rgb565, 0xffff, 0xffffffffu},
        {"565 full red", rgb565, 0xf800, 0xffff0000u},
        {"565 full green", rgb565, 0x07e0, 0xff00ff00u},
        {"565 full blue", rgb565, 0x001f, 0xff0000ffu},
        {"565 red 16 of 31 rounds to 132", rgb565, 16ul << 11, 0xff840000u},
        {"565 green 1 of 63 rounds to 4", rgb565, 1ul << 5, 0xff000400u},
        {"10 bits keep their top eight", rgb101010, 0x201ul << 20 | 0x3ffu, 0xff8000ffu},
        {"332 red 7 of 7", rgb332, 0xe0, 0xffff0000u},
        {"332 blue 1 of 3", rgb332, 0x01, 0xff000055u},
        {"a channel without a mask is 0", noRed, 0xffffff, 0xff00ffffu},
    };
    for (const auto &row : cases)
        EXPECT_EQ(platform::x11::xrgbOfPixel(row.pixel, row.format), row.expected) << row.name;
}

// Rows of every layout the server may send read as Xlib reads them (XGetPixel on an
// image of that layout, made without a server), with each channel scaled as above.
TEST(PixelFormat, RowsOfEveryLayoutReadAsXlibReadsThem)
{
    const struct {
        const char *name;
        PixelFormat format;
    } cases[] = {
        {"16 bits 565, LSB first", {16, 16, false, 0xf800, 0x07e0, 0x001f}},
        {"16 bits 565, MSB first", {16, 16, true, 0xf800, 0x07e0, 0x001f}},
        {"15 bits 555 in 16", {15, 16, false, 0x7c00, 0x03e0, 0x001f}},
        {"24 bits packed, LSB first", {24, 24, false, 0xff0000, 0xff00, 0xff}},
        {"24 bits packed, MSB first", {24, 24, true, 0xff0000, 0xff00, 0xff}},
        {"24 in 32, host order", {24, 32, HostIsBigEndian, 0xff0000, 0xff00, 0xff}},
        {"24 in 32, the other order", {24, 32, !HostIsBigEndian, 0xff0000, 0xff00, 0xff}},
        {"24 in 32, blue high", {24, 32, false, 0xff, 0xff00, 0xff0000}},
        {"32 bits, red low, MSB first", {32, 32, true, 0xff, 0xff00, 0xff0000}},
        {"30 bits 10-10-10", {30, 32, false, 0x3ff00000, 0xffc00, 0x3ff}},
        {"8 bits 332", {8, 8, false, 0xe0, 0x1c, 0x03}},
    };
    const int width = 13, height = 3;  // odd, and past the 8-pixel blocks of the fast copy
    for (const auto &row : cases) {
        const PixelFormat &format = row.format;
        // The row length rounded up to 4 bytes, plus 4 spare bytes, so that a reader ignoring the
        // stride fails. At 24 bits 13 pixels take 39 bytes, rounded to 40, which makes 44.
        const int bytesPerLine = (width * format.bitsPerPixel / 8 + 3) / 4 * 4 + 4;
        std::vector<unsigned char> data = randomBytes(size_t(bytesPerLine * height), 7);

        // Describes the same bytes to Xlib without copying them. The vector keeps the ownership,
        // so the image must not be destroyed with XDestroyImage.
        XImage image = {};
        image.width = width;
        image.height = height;
        image.format = ZPixmap;
        image.data = reinterpret_cast<char *>(data.data());
        image.byte_order = format.mostSignificantByteFirst ? MSBFirst : LSBFirst;
        image.bitmap_unit = 32;
        image.bitmap_bit_order = image.byte_order;
        image.bitmap_pad = 32;
        image.depth = format.depth;
        image.bits_per_pixel = format.bitsPerPixel;
        image.bytes_per_line = bytesPerLine;
        image.red_mask = format.redMask;
        image.green_mask = format.greenMask;
        image.blue_mask = format.blueMask;
        // Comes after all fields are set, because it picks the access functions from them.
        // XGetPixel calls through these, so a failure has to stop the test.
        ASSERT_TRUE(XInitImage(&image)) << row.name;

        Rows rows(width, height);
        ASSERT_TRUE(platform::x11::convertPixelRows(rows.pixels.data(), rows.stride(), data.data(),
                                                    bytesPerLine, width, height, format))
            << row.name;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(rows.at(x, y), platform::x11::xrgbOfPixel(XGetPixel(&image, x, y), format))
                    << row.name << " at " << x << ", " << y;
        EXPECT_TRUE(rows.guardsIntact()) << row.name;
    }
}

TEST(PixelFormat, OnlyHostOrderXrgbIsCopiedAsItComes)
{
    // A direct copy needs all of this at once: 32 bits per pixel, the host's byte order, red,
    // green and blue masks in the xRGB places, and a depth of 24 or 32. The 30-bit row has fitting
    // masks and fails by its depth alone.
    const struct {
        const char *name;
        PixelFormat format;
        bool copied;
    } cases[] = {
        {"24 in 32, host order", {24, 32, HostIsBigEndian, 0xff0000, 0xff00, 0xff}, true},
        {"32 in 32, host order", {32, 32, HostIsBigEndian, 0xff0000, 0xff00, 0xff}, true},
        {"the other byte order", {24, 32, !HostIsBigEndian, 0xff0000, 0xff00, 0xff}, false},
        {"blue high", {24, 32, HostIsBigEndian, 0xff, 0xff00, 0xff0000}, false},
        {"packed 24", {24, 24, HostIsBigEndian, 0xff0000, 0xff00, 0xff}, false},
        {"30 bits", {30, 32, HostIsBigEndian, 0xff0000, 0xff00, 0xff}, false},
    };
    for (const auto &row : cases)
        EXPECT_EQ(platform::x11::isHostXrgb(row.format), row.copied) << row.name;
}

TEST(PixelFormat, PixelsSmallerThanAByteAreLeftToXlib)
{
    Rows rows(4, 1);
    const unsigned char data[4] = {0xff, 0xff, 0xff, 0xff};
    // False means the format was not handled, and the output must then be untouched so that the
    // caller can take another way.
    EXPECT_FALSE(platform::x11::convertPixelRows(rows.pixels.data(), rows.stride(), data, 4, 4, 1,
                                                 {4, 4, false, 0x8, 0x6, 0x1}));
    EXPECT_EQ(rows.at(0, 0), Guard);
}

// The copy of host-order rows against the plain loop, at widths around its 8-pixel
// blocks, with strides wider than the rows.
TEST(CopyXrgbRows, MatchesThePlainLoopAndSetsTheTopByte)
{
    // Covers no pixels, less than a block, whole blocks of 8, and blocks with a remainder: 17 is
    // two blocks and one pixel. At width 0 the guards are all there is to check.
    for (int width : {0, 1, 3, 7, 8, 9, 15, 16, 17, 31}) {
        const int height = 4;
        // Five extra pixels against the three in Rows, so mixing up the two strides would show.
        const qsizetype sourceStrideInPixels = width + 5;
        std::vector<uint32_t> source(size_t(sourceStrideInPixels * height));
        std::mt19937 random{unsigned(width)};
        // The top byte is random too, so the comparison below holds only if the copy sets it to
        // 0xff.
        for (auto &pixel : source)
            pixel = uint32_t(random());
        Rows rows(width, height);
        platform::x11::copyXrgbRows(rows.pixels.data(), rows.stride(), source.data(),
                                    sourceStrideInPixels * 4, width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(rows.at(x, y), source[size_t(y * sourceStrideInPixels + x)] | 0xff000000u)
                    << "width " << width << " at " << x << ", " << y;
        EXPECT_TRUE(rows.guardsIntact()) << "width " << width;
    }
}

}  // namespace
