#pragma once
// Pixel surfaces and the raster operations on them.
//
// A surface is 32-bit xRGB (QImage::Format_RGB32: 0xffRRGGBB in memory order of a
// uint32_t). Every operation clips once at entry and then works on whole rows; no
// operation allocates per call except the flood fill's span stack, which is reused.
// Coordinates are pixels. Each drawing operation reports the rectangle it touched
// (already clipped) through `changed`, united into what the caller passes in, so a
// view can repaint only that.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <type_traits>

namespace raster {

// A plain view of 32-bit pixels: `stride` is in pixels, not bytes. A view of writable
// pixels passes for a read-only one.
template <class Pixel>
struct BasicPixelView {
    Pixel *pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;

    bool isNull() const { return pixels == nullptr || width <= 0 || height <= 0; }
    Pixel *row(int y) const { return pixels + static_cast<qsizetype>(y) * stride; }
    QRect bounds() const { return QRect(0, 0, width, height); }

    operator BasicPixelView<const Pixel>() const
        requires(!std::is_const_v<Pixel>)
    {
        return {pixels, width, height, stride};
    }
};
using PixelView = BasicPixelView<uint32_t>;
using ConstPixelView = BasicPixelView<const uint32_t>;

// A view of a Format_RGB32 image (detaches it: the view may be written).
PixelView viewOf(QImage &image);
// A read-only view of a Format_RGB32 image that never detaches it, so reading a picture
// shared with another one does not copy it. Null for a null image or another format.
ConstPixelView constViewOf(const QImage &image);

// A new surface of the given size, filled with `fill` (0xffRRGGBB).
QImage makeSurface(int width, int height, uint32_t fill = 0xff000000u);
// Writes one pixel in every page of memory the view covers, so that the system gives the
// surface its memory now rather than page by page in the middle of a later full write.
void touchPages(PixelView view);

// The raster operation of the pen: 13 copies the pen colour, 10 combines the pen
// with the pixel by exclusive-or and inverts the result, so that drawing the same
// figure twice restores every pixel.
enum class PenMode { Copy, NotXor };

enum class PenStyle { Solid, Dotted };

struct Pen {
    uint32_t colour = 0xff000000u;  // 0xffRRGGBB
    int width = 1;                   // pixels; 1 or less is a one-pixel pen
    PenStyle style = PenStyle::Solid;  // dotted only for one-pixel pens, as the system draws it
    PenMode mode = PenMode::Copy;
};

// Block copy of w x h pixels from src (sx, sy) to dst (dx, dy), clipped against both
// surfaces at every edge. Source and destination may be the same surface and may
// overlap: the copy behaves as if the source block had been read first.
void copyBlock(PixelView dst, int dx, int dy, ConstPixelView src, int sx, int sy, int w, int h,
               QRect *changed = nullptr);

// The surface turned by 180 degrees where it is: every pixel to the place mirrored
// across both axes.
void turnHalfRound(PixelView view);

// Nearest-neighbour scaling of the source block (sx, sy, sw, sh) onto the destination
// block (dx, dy, dw, dh). The destination pixel (i, j) of the block takes the source
// pixel (sx + floor((i + 0.5) * sw / dw), sy + floor((j + 0.5) * sh / dh)); exact for 2x.
// Negative dw or dh mirror. Source pixels outside the source surface read as black.
// A block covers the pixels between its origin and origin + size, the end excluded,
// whatever the sign: dw = -4 at dx = 10 covers x = 6..9, with i = x - dx running -4..-1,
// so that (dx = w, dw = -w) mirrors a w-wide source exactly onto 0..w-1. The same holds
// for a negative sw or sh. An empty block (a size of 0) draws nothing. Source and
// destination may be the same surface and overlap: the source is read first.
void stretchBlock(PixelView dst, int dx, int dy, int dw, int dh, ConstPixelView src, int sx,
                  int sy, int sw, int sh, QRect *changed = nullptr);

// Constant-alpha blend of the source block stretched (as stretchBlock) onto the
// destination block: each channel = round(src * alpha / 255 + dst * (255 - alpha) / 255),
// which is (src * alpha + dst * (255 - alpha) + 127) / 255 in integers (the exact value
// is never a half). Alpha 0 leaves the destination alone and reports nothing.
void blendBlock(PixelView dst, int dx, int dy, int dw, int dh, ConstPixelView src, int sx,
                int sy, int sw, int sh, uint8_t alpha, QRect *changed = nullptr);

// The blend of blendBlock with a source of one colour (0xffRRGGBB) onto several
// rectangles at once, in one pass over the rows of their union: a pixel covered by k
// rectangles is blended k times, in the rectangles' order, exactly as k blendBlock calls
// would. Rectangles are clipped; `changed` gets the union of what was touched.
void blendColourRects(PixelView dst, const QRect *rects, int count, uint32_t colour,
                      uint8_t alpha, QRect *changed = nullptr);

// Fills with `fill` the 4-connected area of pixels that have exactly the colour
// `surface` and contain (x, y). Nothing happens when (x, y) lies outside, when its pixel
// does not have that colour, or when `fill` equals `surface`. Both colours are taken
// as opaque (0xff is put into the top byte before comparing).
void floodFillSurface(PixelView dst, int x, int y, uint32_t surface, uint32_t fill,
                      QRect *changed = nullptr);

// Solid rectangle, clipped; mode as the pen's. A rectangle of negative size is empty
// (it is not turned around) and draws nothing.
void fillRect(PixelView dst, QRect rect, uint32_t colour, PenMode mode = PenMode::Copy,
              QRect *changed = nullptr);

// A straight line from a to b, both ends included. A one-pixel pen walks the pixels
// (dotted: 3 on, 3 off, from a); a wider pen covers every pixel whose centre lies
// within width / 2 of the segment (round ends); the segment joins the pixel centres of
// a and b for an odd width and the points half a pixel up and left of them for an even
// one, so that an axis-aligned line is exactly `width` pixels thick. A zero-length line
// is a dot of the pen's width. Each covered pixel is changed exactly once per call.
// The walk steps along the longer axis from a; on the other axis it takes the exact
// position rounded to nearest, a half away from a. "Within" includes the distance
// width / 2 itself, decided in exact integers. Dotted applies to one-pixel pens only.
// Pens wider than 65536 draw 65536 wide.
void drawLine(PixelView dst, QPoint a, QPoint b, const Pen &pen, QRect *changed = nullptr);

// The outline of the box with corners `box` (both included), each outline pixel changed
// exactly once, so that the not-xor pen draws it away again. A solid pen covers a band
// of its width centred on each edge, the four bands not overlapping (the corners belong
// to the top and bottom ones); a box narrower than two widths is filled. A dotted
// one-pixel pen walks the perimeter once, clockwise from the top-left corner, 3 pixels
// on and 3 off, the pattern carried round the corners.
void drawBox(PixelView dst, QRect box, const Pen &pen, QRect *changed = nullptr);

// The outline of an axis-aligned ellipse centred on `centre` with radii rx, ry (pixels,
// fractional allowed). A one-pixel pen draws a connected one-pixel outline; a wider pen
// covers the ring between the ellipses of radii r - width / 2 and r + width / 2. Each
// covered pixel is changed exactly once per call.
// Pixel (x, y) sits at the point (x, y), so a whole centre is a pixel's centre. The
// one-pixel outline is made of the pixels inside the ellipse of radii r + 1/2 (edge
// included) that have a 4-neighbour outside it; a radius under 1/2 first moves the
// centre to the nearest pixel on that axis, so tiny radii give a line or a dot. The
// wide ring takes the pixels inside the outer ellipse, edge included, and not strictly
// inside the inner one (none when an inner radius is not positive). The style is
// ignored: ellipses are drawn solid.
void drawEllipse(PixelView dst, QPointF centre, double rx, double ry, const Pen &pen,
                 QRect *changed = nullptr);

// Rounding to the nearest integer, a half to the even neighbour.
inline int nearest(double v) {
    double r = __builtin_nearbyint(v);  // the default rounding mode is to-nearest-even
    return static_cast<int>(r);
}

}  // namespace raster
