#pragma once
// How the X server lays out the pixels of an image, and their conversion into the
// surfaces' Format_RGB32 rows, apart from the X connection.

#include <QtGlobal>
#include <cstdint>

namespace platform::x11 {

struct PixelFormat {
    int depth = 24;
    int bitsPerPixel = 32;
    // The image's byte order: the most significant byte of a pixel comes first.
    bool mostSignificantByteFirst = false;
    // A TrueColor visual's channels; a channel without a mask reads as 0.
    unsigned long redMask = 0xff0000;
    unsigned long greenMask = 0xff00;
    unsigned long blueMask = 0xff;
};

// 32 bits per pixel with blue in the low byte, in the host's byte order: the rows go
// through copyXrgbRows as they come.
bool isHostXrgb(const PixelFormat &format);

// A pixel value (as XGetPixel returns it) into 0xffRRGGBB. A channel of fewer than eight
// bits is scaled to the full range, rounded; a wider one keeps its top eight bits.
uint32_t xrgbOfPixel(unsigned long pixel, const PixelFormat &format);

// Rows of `width` pixels in `format` into Format_RGB32 rows. Strides are in bytes. False,
// and nothing written, when the format has fewer than eight bits per pixel or a size
// that is not whole bytes.
bool convertPixelRows(uint32_t *destination, qsizetype destinationStride, const uchar *source,
                      qsizetype sourceStride, int width, int height, const PixelFormat &format);

// Rows of 32-bit pixels whose low three bytes are blue, green, red (the server's 24-bit
// TrueColor layout) into Format_RGB32 rows. The server leaves the top byte undefined;
// the surfaces compare whole pixels, so it is set to 0xff. Strides are in bytes.
void copyXrgbRows(uint32_t *destination, qsizetype destinationStride, const uint32_t *source,
                  qsizetype sourceStride, int width, int height);

}  // namespace platform::x11
