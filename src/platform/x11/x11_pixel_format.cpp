/*
 * Turns rows of server pixels into opaque 32-bit XRGB. convertPixelRows takes the quick path,
 * copyXrgbRows, when the layout already matches the host's; otherwise it assembles each pixel from
 * its bytes and scales the three channels by their masks. Strides are in bytes, so row steps go
 * through char pointers.
 */
#include "platform/x11/x11_pixel_format.h"

#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::x11 {

namespace {

// A colour channel of a TrueColor visual: where its bits sit and how many there are.
struct Channel {
    int shift = 0;
    int bits = 0;

    explicit Channel(unsigned long mask)
    {
        // An empty mask has no lowest bit to count to; the channel keeps zero bits and reads as 0.
        if (!mask)
            return;
        shift = std::countr_zero(mask);
        // The bit count equals the channel's width only because the mask's bits are contiguous.
        bits = std::popcount(mask);
    }
    uint32_t eightBits(unsigned long pixel) const
    {
        if (bits == 0)
            return 0;
        const uint32_t value = uint32_t((pixel >> shift) & ((1ul << bits) - 1));
        // Wide channels drop their low bits: ten-bit 1023 becomes 255. Narrow ones scale with
        // rounding, so full stays full: five-bit 31 gives 255, and 16 gives (4080 + 15) / 31 =
        // 132.
        return bits >= 8 ? value >> (bits - 8) : (value * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
    }
};

struct Channels {
    Channel red, green, blue;

    explicit Channels(const PixelFormat &format)
        : red(format.redMask), green(format.greenMask), blue(format.blueMask) {}
    uint32_t xrgb(unsigned long pixel) const
    {
        return 0xff000000u | (red.eightBits(pixel) << 16) | (green.eightBits(pixel) << 8)
            | blue.eightBits(pixel);
    }
};

}  // namespace

bool isHostXrgb(const PixelFormat &format)
{
    const bool hostLittleEndian = std::endian::native == std::endian::little;
    // On a little-endian host the flag must be false, on a big-endian one true.
    return (format.depth == 24 || format.depth == 32) && format.bitsPerPixel == 32
        && format.redMask == 0xff0000 && format.greenMask == 0xff00 && format.blueMask == 0xff
        && format.mostSignificantByteFirst != hostLittleEndian;
}

uint32_t xrgbOfPixel(unsigned long pixel, const PixelFormat &format)
{
    return Channels(format).xrgb(pixel);
}

bool convertPixelRows(uint32_t *destination, qsizetype destinationStride, const uchar *source,
                      qsizetype sourceStride, int width, int height, const PixelFormat &format)
{
    // Only whole-byte pixels of one to four bytes are handled; for others the destination is left
    // untouched.
    if (format.bitsPerPixel < 8 || format.bitsPerPixel > 32 || format.bitsPerPixel % 8 != 0)
        return false;
    if (isHostXrgb(format)) {
        copyXrgbRows(destination, destinationStride, reinterpret_cast<const uint32_t *>(source),
                     sourceStride, width, height);
        return true;
    }
    const Channels channels(format);
    const int bytes = format.bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        const uchar *from = source + y * sourceStride;
        uint32_t *to = reinterpret_cast<uint32_t *>(reinterpret_cast<char *>(destination) + y * destinationStride);
        for (int x = 0; x < width; ++x, from += bytes) {
            unsigned long pixel = 0;
            for (int i = 0; i < bytes; ++i) {
                // The most significant byte is taken first: bytes 0x34, 0x12 with the least
                // significant first give 0x1234.
                const int byte = format.mostSignificantByteFirst ? i : bytes - 1 - i;
                pixel = (pixel << 8) | from[byte];
            }
            to[x] = channels.xrgb(pixel);
        }
    }
    return true;
}

void copyXrgbRows(uint32_t *destination, qsizetype destinationStride, const uint32_t *source,
                  qsizetype sourceStride, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const uint32_t *from = source;
        uint32_t *to = destination;
        int x = 0;
#if defined(__SSE2__)
        // The compiler leaves this loop scalar at -O2; by hand it runs at memory speed.
        const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
        // Eight pixels a turn, with unaligned loads and stores because rows need not start on 16
        // bytes. For a width of 21 this covers 16 pixels and the scalar loop the last 5.
        for (; x + 8 <= width; x += 8) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + x));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + x + 4));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + x), _mm_or_si128(low, opaque));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + x + 4), _mm_or_si128(high, opaque));
        }
#endif
        for (; x < width; ++x)
            to[x] = from[x] | 0xff000000u;
        source = reinterpret_cast<const uint32_t *>(reinterpret_cast<const char *>(source) + sourceStride);
        destination = reinterpret_cast<uint32_t *>(reinterpret_cast<char *>(destination) + destinationStride);
    }
}

}  // namespace platform::x11
