/*
 * Runs block copies, scaling, blending, flood fills, rectangles, lines and ellipses on small
 * surfaces and compares the pixels with results worked out one at a time from a plain definition.
 * A typical test takes a row from a table, copies the surface before the call, builds the expected
 * picture from that copy, calls the operation, then compares both the pixels and the reported
 * changed rectangle. Canvas supplies the pixel memory and notices writes outside it, while
 * Coverage turns a yes-or-no test per pixel into an expected picture and its bounds. The snapshot
 * has to come before the call, since some copies and stretches read and write the same surface.
 * Random contents come from fixed seeds, so a failing row fails again on the next run.
 */
#include "raster/raster.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numeric>
#include <queue>
#include <random>
#include <string>
#include <vector>

using namespace raster;

namespace {

using Wide = __int128;

// The expected pixels of the drawing and blending references carry this top byte, so an operation
// that loses or alters it shows up as a pixel difference.
constexpr uint32_t kOpaque = 0xff000000u;

// A surface inside a frame of guard pixels, with a stride wider than the surface, so
// that a write anywhere outside the view shows up.
class Canvas {
public:
    // The right guard of one row is followed in memory by the left guard of the next, so a run
    // that goes up to six pixels too far still lands on guard values.
    static constexpr int kMargin = 3;
    static constexpr uint32_t kGuard = 0x5a1e5a1eu;  // no operation writes a top byte of 0x5a

    // The whole store starts as guard values and only the inner width by height pixels are
    // overwritten, which is what leaves the frame in place.
    Canvas(int width, int height, uint32_t fill = 0xff000000u)
        : m_width(width), m_height(height), m_stride(width + 2 * kMargin),
          m_store(static_cast<size_t>(height + 2 * kMargin) * (width + 2 * kMargin), kGuard)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                set(x, y, fill);
    }

    // std::mt19937 gives the same sequence for a seed on every platform. Source and destination
    // are given different seeds where they are separate surfaces, otherwise a copy that did
    // nothing could pass as correct.
    static Canvas random(int width, int height, unsigned seed)
    {
        Canvas canvas(width, height);
        std::mt19937 generator(seed);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                canvas.set(x, y, kOpaque | (generator() & 0xffffffu));
        return canvas;
    }

    // The view points into m_store at the first inner pixel, so it is valid only while this canvas
    // exists. For a width of 16 the stride is 22 and the first pixel sits at index 3 * 22 + 3 =
    // 69. It is not const, so a const canvas has to be copied before it can be drawn on.
    PixelView view() { return PixelView{&m_store[index(0, 0)], m_width, m_height, m_stride}; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Takes 64-bit coordinates so that positions computed from very large blocks can be tested
    // before they are narrowed to int for at().
    bool contains(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    uint32_t at(int x, int y) const { return m_store[index(x, y)]; }
    void set(int x, int y, uint32_t value) { m_store[index(x, y)] = value; }

    // Visits the inner pixels too but skips them, so only the frame of kMargin pixels on the four
    // sides is compared.
    bool guardsIntact() const
    {
        for (int y = -kMargin; y < m_height + kMargin; ++y)
            for (int x = -kMargin; x < m_width + kMargin; ++x)
                if (!contains(x, y) && m_store[index(x, y)] != kGuard)
                    return false;
        return true;
    }

private:
    // Accepts coordinates from -kMargin up to size + kMargin - 1. The margin is added while the
    // value is still a signed int, so the conversion to size_t never sees a negative number in
    // that range. There is no check, so callers of at() and set() must stay within it.
    size_t index(int x, int y) const
    {
        return static_cast<size_t>(y + kMargin) * m_stride + (x + kMargin);
    }

    // The stride counts pixels, not bytes.
    int m_width, m_height, m_stride;
    std::vector<uint32_t> m_store;
};

std::string hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

// "" when equal, else how many pixels differ and the first of them.
std::string difference(const Canvas &actual, const Canvas &expected)
{
    // Both canvases must have the same size, because the loops run over the expected one and read
    // the other at the same positions.
    int count = 0;
    std::string first;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (actual.at(x, y) != expected.at(x, y)) {
                if (count++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): got "
                            + hex(actual.at(x, y)) + ", want " + hex(expected.at(x, y));
            }
    // A damaged frame is reported in place of the pixel count, even when the inner pixels all
    // match, since a stray write is the more serious finding. Only the frame of the actual canvas
    // is examined.
    if (!actual.guardsIntact())
        return "wrote outside the surface";
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ, first " + first;
}

// The pixels a figure covers, as a mask over the surface.
struct Coverage {
    int width, height;
    // Row by row, 0 or 1. The values matter: empty() and the connectivity test look for exactly 1.
    std::vector<char> cells;

    Coverage(int w, int h) : width(w), height(h), cells(static_cast<size_t>(w) * h, 0) {}
    bool at(int x, int y) const { return cells[static_cast<size_t>(y) * width + x] != 0; }
    void set(int x, int y) { cells[static_cast<size_t>(y) * width + x] = 1; }
    bool empty() const { return std::find(cells.begin(), cells.end(), 1) == cells.end(); }

    QRect bounds() const
    {
        // Starts as a null rectangle and grows by uniting one-pixel rectangles, so a figure with
        // no pixel on the surface gives QRect(), the same value a caller's untouched changed
        // rectangle has. Pixels (2, 3) and (6, 5) alone give QRect(2, 3, 5, 3).
        QRect r;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y))
                    r |= QRect(x, y, 1, 1);
        return r;
    }

    // What drawing this coverage once with the pen does to `canvas`.
    Canvas paintedOnto(Canvas canvas, uint32_t colour, PenMode mode) const
    {
        // The canvas is a copy, so the caller's background survives for the next mode. Not-xor is
        // its own inverse: with a colour channel of 0xcc over 0x0f, 0xcc ^ 0x0f is 0xc3, inverted
        // 0x3c; applied again, 0xcc ^ 0x3c is 0xf0, inverted 0x0f. The mask keeps the inversion
        // out of the top byte.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y))
                    canvas.set(x, y, mode == PenMode::Copy
                                         ? colour | kOpaque
                                         : kOpaque | (~(colour ^ canvas.at(x, y)) & 0xffffffu));
        return canvas;
    }
};

// The predicate is asked once for each surface pixel and nothing outside, so clipping comes for
// free and the figure itself may be as large as its arithmetic allows.
Coverage coverageOf(int width, int height, const std::function<bool(int64_t, int64_t)> &covered)
{
    Coverage coverage(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (covered(x, y))
                coverage.set(x, y);
    return coverage;
}

// ---- Block copies ------------------------------------------------------------------------

struct CopyCase {
    const char *name;
    QSize dstSize;
    QSize srcSize;  // empty: the destination surface is also the source
    // Destination corner, source corner and block size. Corners may lie off either surface, and a
    // zero or negative w or h means nothing is copied.
    int dx, dy, sx, sy, w, h;
};

TEST(CopyBlock, MatchesPerPixelReference)
{
    // Clipping one side has to shift the other by the same amount. In "destination clipped left"
    // the first three columns of the block fall off, so destination columns 0 to 4 take source
    // columns 7 to 11 and the changed rectangle is QRect(0, 2, 5, 5). In "huge block" the offsets
    // nearly cancel: pixel (x, y) takes source (x + 2, y + 1), which a 10x9 source can supply only
    // for QRect(0, 0, 8, 8). The overlap rows shift the block in several directions, because the
    // order in which pixels are read and written matters there.
    const CopyCase cases[] = {
        {"1x1", {1, 1}, {1, 1}, 0, 0, 0, 0, 1, 1},
        {"whole surface", {9, 7}, {9, 7}, 0, 0, 0, 0, 9, 7},
        {"inside", {16, 12}, {10, 9}, 3, 2, 1, 1, 7, 5},
        {"odd sizes", {7, 5}, {5, 3}, 1, 1, 0, 0, 5, 3},
        {"destination clipped left", {16, 12}, {16, 12}, -3, 2, 4, 4, 8, 5},
        {"destination clipped right", {16, 12}, {16, 12}, 12, 2, 0, 0, 8, 5},
        {"destination clipped top", {16, 12}, {16, 12}, 2, -4, 1, 1, 5, 8},
        {"destination clipped bottom", {16, 12}, {16, 12}, 2, 9, 1, 1, 5, 8},
        {"source clipped left", {16, 12}, {16, 12}, 4, 4, -3, 0, 8, 5},
        {"source clipped right", {16, 12}, {16, 12}, 1, 1, 12, 0, 8, 5},
        {"source clipped top", {16, 12}, {16, 12}, 4, 4, 0, -2, 5, 6},
        {"source clipped bottom", {16, 12}, {16, 12}, 4, 1, 0, 9, 5, 6},
        {"last column of the destination", {16, 12}, {16, 12}, 15, 0, 0, 0, 3, 3},
        {"just past the destination", {16, 12}, {16, 12}, 16, 0, 0, 0, 3, 3},
        {"just past the source", {16, 12}, {16, 12}, 0, 0, 0, 12, 3, 3},
        {"empty width", {16, 12}, {16, 12}, 2, 2, 0, 0, 0, 5},
        {"negative height", {16, 12}, {16, 12}, 2, 2, 0, 0, 5, -3},
        {"far outside", {16, 12}, {16, 12}, -100000, 100000, 0, 0, 50, 50},
        {"huge block", {16, 12}, {10, 9}, -100000, -100000, -99998, -99999, 200000, 200000},
        {"largest sizes", {16, 12}, {10, 9}, 3, 4, 0, 0, INT_MAX, INT_MAX},
        {"overlap moving down", {16, 12}, {}, 2, 5, 2, 2, 9, 6},
        {"overlap moving up", {16, 12}, {}, 2, 1, 2, 4, 9, 7},
        {"overlap moving right", {16, 12}, {}, 5, 3, 2, 3, 9, 5},
        {"overlap moving left", {16, 12}, {}, 1, 3, 4, 3, 11, 5},
        {"overlap moving down right", {16, 12}, {}, 3, 3, 1, 1, 10, 8},
        {"overlap moving up left", {16, 12}, {}, 0, 0, 2, 3, 13, 9},
        {"onto itself", {16, 12}, {}, 0, 0, 0, 0, 16, 12},
    };
    for (const CopyCase &row : cases) {
        // A default QSize is (-1, -1), which counts as empty, so rows written with {} for the
        // source select the shared surface.
        const bool sameSurface = row.srcSize.isEmpty();
        Canvas dst = Canvas::random(row.dstSize.width(), row.dstSize.height(), 1);
        Canvas other = sameSurface ? dst : Canvas::random(row.srcSize.width(), row.srcSize.height(), 2);
        // For a shared surface this must be a copy taken before the call. Reading the reference
        // from it defines an overlapping copy as if the whole block had first been lifted out,
        // whatever order the operation works in.
        const Canvas sourceBefore = sameSurface ? dst : other;

        Canvas expected = dst;
        QRect expectedChanged;
        for (int y = 0; y < dst.height(); ++y)
            for (int x = 0; x < dst.width(); ++x) {
                // The offset inside the block, in 64 bits so that adding it to sx and sy below
                // cannot overflow for the far-off rows.
                const int64_t i = int64_t(x) - row.dx;
                const int64_t j = int64_t(y) - row.dy;
                if (i < 0 || j < 0 || i >= row.w || j >= row.h)
                    continue;
                // A pixel with no source is left as it was and is not counted as changed. Scaling
                // differs here: it treats such a pixel as black and writes it.
                if (!sourceBefore.contains(row.sx + i, row.sy + j))
                    continue;
                expected.set(x, y, sourceBefore.at(int(row.sx + i), int(row.sy + j)));
                expectedChanged |= QRect(x, y, 1, 1);
            }

        QRect changed;
        copyBlock(dst.view(), row.dx, row.dy, sameSurface ? dst.view() : other.view(), row.sx, row.sy,
                  row.w, row.h, &changed);
        EXPECT_EQ(difference(dst, expected), "") << row.name;
        // The rectangle must be the exact bounds of the pixels copied, not the requested block,
        // and stay null when clipping leaves nothing.
        EXPECT_EQ(changed, expectedChanged) << row.name;
        // With separate surfaces the source must come out unaltered, its guard frame included.
        if (!sameSurface) {
            EXPECT_EQ(difference(other, sourceBefore), "") << row.name << ": source written";
        }
    }
}

// ---- Scaling and blending ----------------------------------------------------------------

struct StretchCase {
    const char *name;
    QSize dstSize;
    QSize srcSize;  // empty: the destination surface is also the source
    // Destination corner and size, then source corner and size. A negative size makes the block
    // extend back from its corner: dx = 12 with dw = -12 covers columns 0 to 11.
    int dx, dy, dw, dh, sx, sy, sw, sh;
    // Fills the source with one colour instead of random pixels. It has no effect on the rows that
    // use a single surface.
    bool solidSource = false;
};

// Shared by the stretch and blend tests, so a row added here is checked for both. In "3 to 7" the
// seven destination columns take source offsets 0, 0, 1, 1, 1, 2, 2. In "huge destination block"
// the whole 12x10 surface is a tiny window on the enlarged picture and shows the single source
// pixel (6, 5).
const StretchCase kStretchCases[] = {
    {"same size", {12, 10}, {12, 10}, 1, 2, 8, 6, 3, 2, 8, 6},
    {"2x", {24, 20}, {12, 10}, 0, 0, 24, 20, 0, 0, 12, 10},
    {"half", {12, 10}, {24, 20}, 1, 1, 10, 8, 2, 1, 20, 16},
    {"3 to 7", {20, 20}, {9, 9}, 2, 3, 7, 7, 1, 2, 3, 3},
    {"7 to 3", {20, 20}, {9, 9}, 2, 3, 3, 3, 1, 0, 7, 7},
    // 4 onto 3 puts the source position exactly on a whole pixel at every third step.
    {"4 to 3", {20, 20}, {13, 13}, 1, 2, 9, 12, 0, 1, 12, 8},
    {"odd both ways", {20, 20}, {13, 11}, 1, 0, 17, 5, 0, 1, 13, 9},
    {"1x1 onto 9x9", {12, 12}, {3, 3}, 1, 1, 9, 9, 1, 1, 1, 1},
    {"9x9 onto 1x1", {4, 4}, {12, 12}, 2, 1, 1, 1, 1, 1, 9, 9},
    {"mirror across", {12, 10}, {12, 10}, 12, 0, -12, 10, 0, 0, 12, 10},
    {"mirror down", {12, 10}, {12, 10}, 0, 10, 12, -10, 0, 0, 12, 10},
    {"mirror both and scale", {20, 20}, {7, 5}, 18, 17, -14, -15, 0, 0, 7, 5},
    {"mirrored source", {12, 10}, {12, 10}, 0, 0, 12, 10, 12, 10, -12, -10},
    {"source partly outside", {16, 16}, {6, 6}, 0, 0, 16, 16, -3, -2, 12, 11},
    {"source wholly outside", {8, 8}, {6, 6}, 0, 0, 8, 8, 20, 20, 4, 4},
    {"destination clipped left", {12, 10}, {12, 10}, -5, 1, 14, 7, 0, 0, 7, 7},
    {"destination clipped right", {12, 10}, {12, 10}, 6, 1, 14, 7, 0, 0, 7, 7},
    {"destination clipped top", {12, 10}, {12, 10}, 1, -6, 7, 14, 0, 0, 7, 7},
    {"destination clipped bottom", {12, 10}, {12, 10}, 1, 5, 7, 14, 0, 0, 7, 7},
    {"mirror clipped", {12, 10}, {12, 10}, 15, 12, -20, -16, 0, 0, 12, 10},
    {"empty destination", {12, 10}, {12, 10}, 1, 1, 0, 5, 0, 0, 4, 4},
    {"empty source", {12, 10}, {12, 10}, 1, 1, 5, 5, 0, 0, 4, 0},
    {"huge destination block", {12, 10}, {12, 10}, -100000, -50000, 200000, 100000, 0, 0, 12, 10},
    {"largest sizes", {12, 10}, {12, 10}, 0, 0, INT_MAX, INT_MAX, 0, 0, INT_MAX, INT_MAX},
    {"zoom within one surface", {16, 12}, {}, 2, 1, 12, 10, 4, 3, 6, 5},
    {"shrink within one surface", {16, 12}, {}, 4, 3, 6, 5, 2, 1, 12, 10},
    // The blocks of a marker dab: a 4x4 block onto 6x6, 2x1 and 1x2 blocks, solid or not,
    // inside the surface and cut by its edges.
    {"dab body", {20, 16}, {4, 4}, 5, 5, 6, 6, 0, 0, 4, 4, true},
    {"dab top", {20, 16}, {4, 4}, 7, 4, 2, 1, 0, 0, 4, 4, true},
    {"dab left", {20, 16}, {4, 4}, 4, 7, 1, 2, 0, 0, 4, 4, true},
    {"dab body, patterned", {20, 16}, {4, 4}, 5, 5, 6, 6, 0, 0, 4, 4},
    {"dab top, patterned", {20, 16}, {4, 4}, 7, 4, 2, 1, 0, 0, 4, 4},
    {"dab right, patterned", {20, 16}, {4, 4}, 11, 7, 1, 2, 0, 0, 4, 4},
    {"dab body at the right edge", {20, 16}, {4, 4}, 16, 5, 6, 6, 0, 0, 4, 4, true},
    {"dab body one past the right edge", {20, 16}, {4, 4}, 15, 5, 6, 6, 0, 0, 4, 4, true},
    {"dab body one past the bottom edge", {20, 16}, {4, 4}, 5, 11, 6, 6, 0, 0, 4, 4},
    {"source one past its right edge", {20, 16}, {4, 4}, 5, 5, 6, 6, 1, 0, 4, 4},
    {"source one past its bottom edge", {20, 16}, {4, 4}, 5, 5, 6, 6, 0, 1, 4, 4, true},
    {"dab top at the top edge", {20, 16}, {4, 4}, 7, -1, 2, 1, 0, 0, 4, 4, true},
    {"dab body in the last pixels", {20, 16}, {4, 4}, 14, 10, 6, 6, 0, 0, 4, 4},
    {"small block, source at the edge", {20, 16}, {6, 6}, 3, 3, 5, 5, 3, 3, 4, 4},
    {"small block, largest source", {20, 16}, {8, 8}, 1, 1, 16, 16, 0, 0, 8, 8},
    {"small block, mirrored", {20, 16}, {4, 4}, 11, 11, 6, -6, 0, 0, 4, 4},
};

// The destination pixel the block's formula gives, or false when (x, y) is not in the
// block. Straight from the definition, in floating point.
bool sourceOf(const StretchCase &c, int x, int y, int64_t &column, int64_t &row)
{
    // Any zero size makes the block empty. This has to come first, as dw and dh are divisors
    // further down. The two outputs are written only when the result is true, and they may then
    // name a position outside the source surface.
    if (c.dw == 0 || c.dh == 0 || c.sw == 0 || c.sh == 0)
        return false;
    // A positive size covers origin up to but not including origin + size; a negative one covers
    // origin + size up to but not including origin, so both forms cover |size| pixels.
    const auto inBlock = [](int64_t p, int64_t origin, int64_t size) {
        return size > 0 ? p >= origin && p < origin + size : p >= origin + size && p < origin;
    };
    if (!inBlock(x, c.dx, c.dw) || !inBlock(y, c.dy, c.dh))
        return false;
    const double i = double(x) - c.dx;
    const double j = double(y) - c.dy;
    // Samples at the pixel's centre, hence the 0.5. Multiplying before dividing keeps whole
    // results exact: 12 onto 9 gives 1.5 * 12 / 9 = 2 at offset 1. Mirroring falls out of the
    // signs: with dx = 12, dw = -12 and sw = 12, x = 0 has i = -12, and -11.5 * 12 / -12 = 11.5
    // selects column 11. The rounding must be floor, not a cast, because a mirrored source gives
    // negative values: -0.5 has to become -1 so that sx = 9 leads to column 8.
    column = c.sx + static_cast<int64_t>(std::floor((i + 0.5) * c.sw / c.dw));
    row = c.sy + static_cast<int64_t>(std::floor((j + 0.5) * c.sh / c.dh));
    return true;
}

// Runs the whole table for one operation. The combine function takes the source and old
// destination pixel and returns the expected one; the operation function makes the real call with
// the row's numbers and passes the changed rectangle on.
template <class Combine, class Operation>
void checkScaling(const char *what, Combine combine, Operation operation)
{
    for (const StretchCase &row : kStretchCases) {
        const bool sameSurface = row.srcSize.isEmpty();
        Canvas dst = Canvas::random(row.dstSize.width(), row.dstSize.height(), 3);
        // The one-colour source lets the rows marked solid meet any shortcut for uniform blocks,
        // while the patterned rows of the same shape show that such a shortcut is not taken
        // wrongly.
        Canvas other = sameSurface        ? dst
                       : row.solidSource ? Canvas(row.srcSize.width(), row.srcSize.height(), 0xff31c46au)
                                         : Canvas::random(row.srcSize.width(), row.srcSize.height(), 4);
        const Canvas sourceBefore = sameSurface ? dst : other;

        Canvas expected = dst;
        QRect expectedChanged;
        for (int y = 0; y < dst.height(); ++y)
            for (int x = 0; x < dst.width(); ++x) {
                int64_t column, line;
                if (!sourceOf(row, x, y, column, line))
                    continue;
                // Positions off the source read as opaque black. The destination pixel is still
                // written and still counts as changed, so "source wholly outside" is expected to
                // fill its block rather than leave it alone.
                const uint32_t s = sourceBefore.contains(column, line)
                                       ? sourceBefore.at(int(column), int(line))
                                       : 0xff000000u;
                // Reads dst while it still holds its old contents, so this loop has to run before
                // the operation.
                expected.set(x, y, combine(s, dst.at(x, y)));
                expectedChanged |= QRect(x, y, 1, 1);
            }

        QRect changed;
        operation(dst.view(), row, sameSurface ? dst.view() : other.view(), &changed);
        EXPECT_EQ(difference(dst, expected), "") << what << ": " << row.name;
        EXPECT_EQ(changed, expectedChanged) << what << ": " << row.name;
    }
}

TEST(StretchBlock, MatchesPerPixelReference)
{
    // A plain stretch replaces the pixel, so the second argument of the combining function, the
    // old destination, is ignored.
    checkScaling(
        "stretch", [](uint32_t s, uint32_t) { return s; },
        [](PixelView dst, const StretchCase &c, PixelView src, QRect *changed) {
            stretchBlock(dst, c.dx, c.dy, c.dw, c.dh, src, c.sx, c.sy, c.sw, c.sh, changed);
        });
}

int blendedChannel(int s, int d, int alpha)
{
    // A half can never occur here: the sum is a whole number divided by 255, and 255 is odd.
    // Rounding to nearest therefore has one answer, and the nearest miss is 1/510 away, far more
    // than double precision loses. For s = 200, d = 100, alpha = 100 the sum is 35500 / 255 =
    // 139.2, giving 139.
    return static_cast<int>(std::lround(s * alpha / 255.0 + d * (255 - alpha) / 255.0));
}

uint32_t blendedPixel(uint32_t s, uint32_t d, int alpha)
{
    // The top byte is set outright and not blended, so the result is opaque whatever the two
    // inputs carry there.
    uint32_t result = kOpaque;
    for (int shift : {0, 8, 16})
        result |= uint32_t(blendedChannel((s >> shift) & 0xff, (d >> shift) & 0xff, alpha)) << shift;
    return result;
}

TEST(BlendBlock, MatchesPerPixelReference)
{
    // Covers both ends and a middle value. At 255 the result must equal the source exactly, and at
    // 1 the destination may move by one step at most. Zero is left out because it must report no
    // change, which the table's expectation would contradict.
    for (int alpha : {1, 100, 254, 255}) {
        // Kept in a named string because checkScaling receives only a pointer to its characters
        // and uses it until it returns.
        const std::string what = "blend alpha " + std::to_string(alpha);
        checkScaling(
            what.c_str(), [alpha](uint32_t s, uint32_t d) { return blendedPixel(s, d, alpha); },
            [alpha](PixelView dst, const StretchCase &c, PixelView src, QRect *changed) {
                blendBlock(dst, c.dx, c.dy, c.dw, c.dh, src, c.sx, c.sy, c.sw, c.sh, uint8_t(alpha),
                           changed);
            });
    }
}

TEST(StretchBlock, DoublingRepeatsEverySourcePixelTwiceEachWay)
{
    // A direct statement of the doubled case that does not go through sourceOf, so a mistake in
    // that reference would not hide here. Columns 0 and 1 sample at 0.25 and 0.75 and both take
    // source column 0; column 2 samples at 1.25 and takes column 1.
    Canvas src = Canvas::random(13, 7, 5);
    Canvas dst(26, 14);
    stretchBlock(dst.view(), 0, 0, 26, 14, src.view(), 0, 0, 13, 7);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 26; ++x)
            ASSERT_EQ(dst.at(x, y), src.at(x / 2, y / 2)) << x << ", " << y;
}

TEST(StretchBlock, NegativeSizesMirror)
{
    struct Case {
        const char *name;
        int dx, dy, dw, dh, sx, sy, sw, sh;
        // Whether the picture ends up reversed on each axis. Only the product of the two signs
        // counts, so a negative size on both sides gives false.
        bool acrossMirrored, downMirrored;
    };
    // A negative size comes with its corner moved to the far edge, 9 or 6, so that the block still
    // covers the whole surface. In the last row x = 0 has i = -9 and the column is 9 + floor(-8.5)
    // = 0, so the two reversals cancel.
    const Case cases[] = {
        {"negative destination width", 9, 0, -9, 6, 0, 0, 9, 6, true, false},
        {"negative destination height", 0, 6, 9, -6, 0, 0, 9, 6, false, true},
        {"both negative", 9, 6, -9, -6, 0, 0, 9, 6, true, true},
        {"negative source width", 0, 0, 9, 6, 9, 0, -9, 6, true, false},
        {"negative on both sides cancels", 9, 0, -9, 6, 9, 0, -9, 6, false, false},
    };
    const Canvas src = Canvas::random(9, 6, 6);
    for (const Case &row : cases) {
        Canvas dst(9, 6);
        // A fresh writable copy for each row, since src is const and view() is not.
        Canvas source = src;
        stretchBlock(dst.view(), row.dx, row.dy, row.dw, row.dh, source.view(), row.sx, row.sy, row.sw,
                     row.sh);
        Canvas expected(9, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 9; ++x)
                expected.set(x, y, src.at(row.acrossMirrored ? 8 - x : x, row.downMirrored ? 5 - y : y));
        EXPECT_EQ(difference(dst, expected), "") << row.name;
    }
}

// The turn in place against the mirrored copy, on odd and even sizes (an odd middle row
// turns on itself) and widths around the four-pixel steps.
TEST(TurnHalfRound, EqualsTheMirroredCopy)
{
    // 9x6 and 8x7 pair an odd side with an even one. 3x1 and 1x5 have one row or column only, and
    // 17 leaves a single pixel after whole groups of four. In 9x6 pixel (0, 0) must receive (8,
    // 5).
    const QSize sizes[] = {{1, 1}, {9, 6}, {8, 7}, {3, 1}, {1, 5}, {17, 4}};
    for (const QSize size : sizes) {
        const Canvas src = Canvas::random(size.width(), size.height(), 11);
        Canvas turned = src;
        turnHalfRound(turned.view());
        Canvas expected(size.width(), size.height());
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                expected.set(x, y, src.at(size.width() - 1 - x, size.height() - 1 - y));
        EXPECT_EQ(difference(turned, expected), "") << size.width() << "x" << size.height();
    }
}

TEST(BlendBlock, RoundsEveryChannelToNearestForAllInputs)
{
    // The integer formula against double precision, for every source, destination and alpha.
    for (int alpha = 0; alpha < 256; ++alpha)
        for (int s = 0; s < 256; ++s)
            for (int d = 0; d < 256; ++d)
                ASSERT_EQ((s * alpha + d * (255 - alpha) + 127) / 255, blendedChannel(s, d, alpha))
                    << s << " " << d << " " << alpha;

    // And the blend itself: pixel (i, j) pairs every source value with every destination
    // value in each channel, each channel with a different pairing.
    Canvas src(256, 256);
    // The destination is rebuilt from this for each alpha, so rounding from one round cannot leak
    // into the next.
    Canvas base(256, 256);
    for (int j = 0; j < 256; ++j)
        for (int i = 0; i < 256; ++i) {
            // Red pairs i with j and green j with i. Blue pairs 255 - i with i ^ j, which for a
            // fixed i runs through all 256 values as j does. All 65536 pairs therefore occur in
            // each channel, and a mix-up of channels would give wrong values.
            src.set(i, j, kOpaque | uint32_t(i) << 16 | uint32_t(j) << 8 | uint32_t(255 - i));
            base.set(i, j, kOpaque | uint32_t(j) << 16 | uint32_t(i) << 8 | uint32_t(i ^ j));
        }
    // Starts at 1, since an alpha of zero has its own test below. ASSERT stops at the first
    // mismatch; otherwise one wrong formula could print millions of lines.
    for (int alpha = 1; alpha < 256; ++alpha) {
        Canvas dst = base;
        blendBlock(dst.view(), 0, 0, 256, 256, src.view(), 0, 0, 256, 256, uint8_t(alpha));
        for (int j = 0; j < 256; ++j)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(dst.at(i, j), blendedPixel(src.at(i, j), base.at(i, j), alpha))
                    << i << " " << j << " alpha " << alpha;
    }

    // Small blocks of one colour (a marker's dabs) take their own path: a 1x1 source of
    // every value onto a 16x16 block holding every destination value.
    Canvas block(16, 16);
    // The three expressions are each a permutation of 0 to 255, so every destination value appears
    // once per channel, at pixel (d % 16, d / 16), and the channels of one pixel differ.
    for (int d = 0; d < 256; ++d)
        block.set(d % 16, d / 16, kOpaque | uint32_t(d) << 16 | uint32_t(255 - d) << 8 | uint32_t(d ^ 0xa5));
    for (int alpha = 1; alpha < 256; ++alpha)
        for (int s = 0; s < 256; ++s) {
            // The multiplication repeats s in the three colour bytes: 0x7f becomes 0x7f7f7f.
            Canvas one(1, 1, kOpaque | uint32_t(s) * 0x010101u);
            Canvas dst = block;
            blendBlock(dst.view(), 0, 0, 16, 16, one.view(), 0, 0, 1, 1, uint8_t(alpha));
            for (int d = 0; d < 256; ++d)
                ASSERT_EQ(dst.at(d % 16, d / 16), blendedPixel(one.at(0, 0), block.at(d % 16, d / 16), alpha))
                    << "one colour " << s << " onto " << d << " alpha " << alpha;
        }
}

TEST(BlendBlock, ZeroAlphaChangesNothing)
{
    Canvas dst = Canvas::random(8, 8, 7);
    const Canvas before = dst;
    Canvas src = Canvas::random(4, 4, 8);
    // Must stay null although the block covers the whole surface: with an alpha of zero no pixel
    // counts as changed.
    QRect changed;
    blendBlock(dst.view(), 0, 0, 8, 8, src.view(), 0, 0, 4, 4, 0, &changed);
    EXPECT_EQ(difference(dst, before), "");
    EXPECT_TRUE(changed.isNull());
}

// ---- Flood fill --------------------------------------------------------------------------

constexpr uint32_t kSurface = 0xff102030u;
// Flood filling compares colours exactly, so this single step in the lowest byte has to stop the
// fill just as a wall does.
constexpr uint32_t kNearSurface = 0xff102031u;  // a blended edge: one step off
constexpr uint32_t kWall = 0xff000000u;
constexpr uint32_t kFill = 0xffff8000u;

// Reads '.' as the surface, ',' as the near colour, 'F' as the fill colour and any other character
// as a wall. The width is taken from the first line, so the map needs at least one line and no
// line may be shorter than the first.
Canvas canvasFromMap(const std::vector<std::string> &map)
{
    Canvas canvas(int(map[0].size()), int(map.size()));
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const char c = map[y][x];
            canvas.set(x, y, c == '.' ? kSurface : c == ',' ? kNearSurface : c == 'F' ? kFill : kWall);
        }
    return canvas;
}

// The obvious search: every 4-connected pixel of the seed's colour, one at a time.
Canvas searchFilled(Canvas canvas, int x, int y, uint32_t surface, uint32_t fill, QRect &changed)
{
    // Nothing to do when the seed is off the canvas or on another colour. The test for equal
    // colours is also what makes the search end: a filled pixel would otherwise still match the
    // surface and be queued again for ever.
    if (!canvas.contains(x, y) || canvas.at(x, y) != surface || surface == fill)
        return canvas;
    std::queue<QPoint> queue;
    queue.push(QPoint(x, y));
    // Pixels are recoloured when they enter the queue, not when they leave it, so the fill colour
    // doubles as the visited mark and no pixel is queued twice.
    canvas.set(x, y, fill);
    while (!queue.empty()) {
        const QPoint p = queue.front();
        queue.pop();
        // Every filled pixel passes through here once, the seed included, so the union is the
        // exact bounds of the fill.
        changed |= QRect(p, QSize(1, 1));
        // Left, right, up and down only. The bounds test must come before at(), which has no check
        // of its own.
        for (QPoint n : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)})
            if (canvas.contains(n.x(), n.y()) && canvas.at(n.x(), n.y()) == surface) {
                canvas.set(n.x(), n.y(), fill);
                queue.push(n);
            }
    }
    return canvas;
}

void checkFlood(const std::string &name, Canvas canvas, QPoint seed, uint32_t surface, uint32_t fill)
{
    QRect expectedChanged;
    // searchFilled works on its own copy, so canvas still has the unfilled picture when
    // floodFillSurface runs on it.
    const Canvas expected = searchFilled(canvas, seed.x(), seed.y(), surface, fill, expectedChanged);
    QRect changed;
    floodFillSurface(canvas.view(), seed.x(), seed.y(), surface, fill, &changed);
    EXPECT_EQ(difference(canvas, expected), "") << name;
    EXPECT_EQ(changed, expectedChanged) << name;
}

TEST(FloodFillSurface, MatchesSearchOnShapes)
{
    struct Case {
        const char *name;
        std::vector<std::string> map;
        QPoint seed;
        uint32_t surface = kSurface;
        uint32_t fill = kFill;
    };
    // Two nested walls make three separate areas: the outside, the corridor between the walls and
    // a hole of two pixels at (4, 4) and (5, 4). The tests seed each of them.
    const std::vector<std::string> ring = {
        "..........",
        ".########.",
        ".#......#.",
        ".#.####.#.",
        ".#.#..#.#.",
        ".#.####.#.",
        ".#......#.",
        ".########.",
        "..........",
    };
    // From the open row the fill must branch up and down into many narrow gaps, and some of the
    // lower ones join again underneath. The search then meets ground it has already filled from
    // another side.
    const std::vector<std::string> combs = {
        "#.#.#.#.#.#.#",
        "#.#.#.#.#.#.#",
        ".............",
        ".#.#.#.#.#.#.",
        ".#.#.#.#.#.#.",
        "..#...#...#..",
        "#...#...#...#",
    };
    // From the seed at (2, 2) the fill runs two ways: inwards along a one-pixel corridor to a dead
    // end at (6, 5), and down column 2 and out around the shape. It has to change direction many
    // times and go back up as well as down.
    const std::vector<std::string> spiral = {
        "...........",
        ".#########.",
        ".#.......#.",
        ".#.#####.#.",
        ".#.#...#.#.",
        ".#.#.#.#.#.",
        ".#.#.###.#.",
        ".#.#.....#.",
        ".#.#######.",
        ".#.........",
    };
    const std::vector<std::string> blended = {
        "..,,,,,...",
        ".,.....,..",
        ",.......,.",
        ",..,,,..,.",
        ",.......,.",
        ".,,,,,,,..",
    };
    // The two open areas touch only at the corner between (2, 2) and (3, 3). A fill from (0, 0)
    // must stop at the 3x3 block and report QRect(0, 0, 3, 3).
    const std::vector<std::string> diagonal = {
        "...#####",
        "...#####",
        "...#####",
        "###.....",
        "###.....",
    };
    // Three seeds lie off the 10x9 ring, one has a wall under it, and two rows have equal surface
    // and fill colours or a seed already filled; these must change nothing. With the near colour
    // as the surface, the seed at (3, 0) fills just the run of five in the top row, because its
    // continuation on the next row touches it only diagonally.
    const Case cases[] = {
        {"outside a shape with a hole", ring, {0, 0}},
        {"between the walls", ring, {2, 2}},
        {"inside the hole", ring, {4, 4}},
        {"combs from above and below", combs, {0, 2}},
        {"spiral", spiral, {2, 2}},
        {"blended edge keeps the near colours", blended, {2, 2}},
        {"the near colour as the surface", blended, {3, 0}, kNearSurface},
        {"diagonal neighbours are not connected", diagonal, {0, 0}},
        {"seed already has the fill colour", {"..F..", "..F.."}, {2, 0}},
        {"fill equals the surface", ring, {0, 0}, kSurface, kSurface},
        {"seed on another colour", ring, {1, 1}},
        {"seed left of the surface", ring, {-1, 0}},
        {"seed below the surface", ring, {0, 9}},
        {"seed right of the surface", ring, {10, 3}},
        {"1x1", {"."}, {0, 0}},
        {"uniform", std::vector<std::string>(13, std::string(17, '.')), {8, 6}},
    };
    for (const Case &row : cases)
        checkFlood(row.name, canvasFromMap(row.map), row.seed, row.surface, row.fill);
}

TEST(FloodFillSurface, MatchesSearchOnRandomMazes)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 generator(seed);
        // Widths run from 5 to 64, heights from 3 to 42 and walls from 25 to 54 percent. That
        // spreads the mazes from wide open ground to many small pockets.
        const int width = 5 + int(generator() % 60);
        const int height = 3 + int(generator() % 40);
        const int percentWalls = 25 + int(generator() % 30);
        Canvas canvas(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                canvas.set(x, y, int(generator() % 100) < percentWalls ? kWall : kSurface);
        const QPoint start(int(generator() % width), int(generator() % height));
        // The start may have been drawn as a wall. Clearing it means every maze has at least one
        // pixel to fill.
        canvas.set(start.x(), start.y(), kSurface);
        checkFlood("maze " + std::to_string(seed), canvas, start, kSurface, kFill);
    }
}

// ---- Rectangles --------------------------------------------------------------------------

TEST(FillRect, MatchesPerPixelReference)
{
    struct Case {
        const char *name;
        QRect rect;
        PenMode mode;
    };
    // QRect::right() is left + width - 1, so a zero or negative width puts right before left and
    // covers nothing; QRect() is such a case. "not-xor clipped" spans columns -4 to 25 and rows 8
    // to 17, of which QRect(0, 8, 16, 4) is on the surface.
    const Case cases[] = {
        {"inside", QRect(2, 3, 5, 4), PenMode::Copy},
        {"clipped left", QRect(-3, 3, 5, 4), PenMode::Copy},
        {"clipped right", QRect(13, 3, 5, 4), PenMode::Copy},
        {"clipped top", QRect(2, -2, 5, 4), PenMode::Copy},
        {"clipped bottom", QRect(2, 10, 5, 4), PenMode::Copy},
        {"whole surface and beyond", QRect(-100000, -100000, 200000, 200000), PenMode::Copy},
        {"bottom right pixel", QRect(15, 11, 1, 1), PenMode::Copy},
        {"just past the right edge", QRect(16, 0, 3, 3), PenMode::Copy},
        {"just past the bottom edge", QRect(0, 12, 3, 3), PenMode::Copy},
        {"null rectangle", QRect(), PenMode::Copy},
        {"zero width", QRect(4, 4, 0, 3), PenMode::Copy},
        {"negative width", QRect(5, 5, -3, 2), PenMode::Copy},
        {"not-xor inside", QRect(2, 3, 5, 4), PenMode::NotXor},
        {"not-xor clipped", QRect(-4, 8, 30, 10), PenMode::NotXor},
    };
    const uint32_t colour = 0xff3366ccu;
    for (const Case &row : cases) {
        Canvas canvas = Canvas::random(16, 12, 9);
        const Coverage coverage = coverageOf(16, 12, [&](int64_t x, int64_t y) {
            // Not QRect::contains, which would turn a rectangle of negative size around.
            return x >= row.rect.left() && x <= row.rect.right() && y >= row.rect.top()
                   && y <= row.rect.bottom();
        });
        const Canvas expected = coverage.paintedOnto(canvas, colour, row.mode);
        QRect changed;
        fillRect(canvas.view(), row.rect, colour, row.mode, &changed);
        EXPECT_EQ(difference(canvas, expected), "") << row.name;
        EXPECT_EQ(changed, coverage.bounds()) << row.name;
    }
}

// ---- Lines -------------------------------------------------------------------------------

// A one-pixel line from the definition: step k along the longer axis, the other axis
// rounded to nearest with halves away from a; pixel by pixel, so any line can be checked.
bool onThinLine(QPoint a, QPoint b, int64_t x, int64_t y, bool dotted)
{
    // Widened before subtracting: from INT_MIN to INT_MAX the difference is 2^32 - 1, which does
    // not fit an int.
    const int64_t dx = int64_t(b.x()) - a.x();
    const int64_t dy = int64_t(b.y()) - a.y();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    // From here u runs along the longer axis and v across it, so one formula serves shallow and
    // steep lines. Exact diagonals count as shallow.
    const int64_t u = xMajor ? x : y, v = xMajor ? y : x;
    const int64_t au = xMajor ? a.x() : a.y(), av = xMajor ? a.y() : a.x();
    const int64_t du = xMajor ? dx : dy, dv = xMajor ? dy : dx;
    const int64_t n = std::abs(du), m = std::abs(dv);
    // Counts steps from a in whichever direction b lies, so k is 0 at a and n at b. Swapping the
    // ends can change both the rounding of halves and the dots.
    const int64_t k = du < 0 ? au - u : u - au;
    if (k < 0 || k > n)
        return false;
    // Rounds k * m / n to nearest with halves up, on magnitudes only; the sign goes on afterwards,
    // which makes halves move away from a either way. For (0, 0) to (4, 2), k = 1 gives (4 + 4) /
    // 8 = 1 and k = 2 gives (8 + 4) / 8 = 1, so the steps are 0, 1, 1, 2, 2. The product can pass
    // 64 bits for the extreme ends, and n = 0 is a single dot.
    const int64_t t = n == 0 ? 0 : static_cast<int64_t>((Wide(2 * k) * m + n) / (Wide(2) * n));
    if (v != av + (dv < 0 ? -t : t))
        return false;
    // Three pixels on, three off, counted from a even when a is off the surface. With a at x = -5,
    // column 0 is step 5 and blank, and column 1 is step 6 and drawn.
    return !dotted || k % 6 < 3;
}

// The wide pen from the definition, exactly: the pixel's centre within width / 2 of the
// segment, whose ends sit on the pixel centres for an odd width and half a pixel up and
// left of them for an even one. In doubled coordinates: dist^2 <= width^2.
bool inCapsule(QPoint a, QPoint b, int width, int64_t x, int64_t y)
{
    // One unit is half a pixel in doubled coordinates. A width of 2 on row 5 puts the axis at 9:
    // rows 4 and 5, at 8 and 10, are 1 away and within 2, but row 3 is 3 away. Without the shift
    // rows 4, 5 and 6 would all qualify and the line would be three thick.
    const Wide shift = width % 2 == 0 ? 1 : 0;
    const Wide ax = 2 * Wide(a.x()) - shift, ay = 2 * Wide(a.y()) - shift;
    const Wide bx = 2 * Wide(b.x()) - shift, by = 2 * Wide(b.y()) - shift;
    const Wide vx = bx - ax, vy = by - ay;
    const Wide px = 2 * Wide(x) - ax, py = 2 * Wide(y) - ay;
    const Wide w2 = Wide(width) * width;
    const Wide lengthSquared = vx * vx + vy * vy;
    const Wide dot = px * vx + py * vy;
    // Nearest to a, or a and b are the same point, where the dot product is 0. The round end at a
    // therefore also serves as the dot, and the code below never sees a zero vector.
    if (dot <= 0)
        return px * px + py * py <= w2;
    if (dot >= lengthSquared) {
        const Wide qx = 2 * Wide(x) - bx, qy = 2 * Wide(y) - by;
        return qx * qx + qy * qy <= w2;
    }
    // cross^2 <= w^2 |v|^2 is unchanged by dividing v by the gcd of its parts, which
    // keeps the products of the far-reaching cases (all along an axis or a diagonal)
    // inside 128 bits.
    const int64_t g = std::gcd(static_cast<int64_t>(vx < 0 ? -vx : vx), static_cast<int64_t>(vy < 0 ? -vy : vy));
    const Wide ux = vx / g, uy = vy / g;
    // The cross product over the length of u is the distance from the line, so squaring both sides
    // avoids a root and a division and keeps the test exact.
    const Wide cross = px * uy - py * ux;
    return cross * cross <= w2 * (ux * ux + uy * uy);
}

struct LineCase {
    const char *name;
    QPoint a, b;
    int width = 1;
    PenStyle style = PenStyle::Solid;
    QSize surface = QSize(20, 20);
};

Coverage lineCoverage(const LineCase &c)
{
    return coverageOf(c.surface.width(), c.surface.height(), [&](int64_t x, int64_t y) {
        // Widths 0 and 1 share the thin rule. The style is looked at only here, so a dotted pen of
        // width 2 or more is expected to draw solid.
        if (c.width <= 1)
            return onThinLine(c.a, c.b, x, y, c.style == PenStyle::Dotted);
        return inCapsule(c.a, c.b, c.width, x, y);
    });
}

// Copy pen, once and twice with the not-xor pen: each against the reference coverage,
// so a pixel changed twice in one call or missed shows up.
void checkFigure(const std::string &name, int width, int height, const Coverage &coverage,
                 const std::function<void(PixelView, const Pen &, QRect *)> &draw, Pen pen)
{
    // One background for both modes, so each starts from the same pixels, and the final comparison
    // has something to return to.
    const Canvas background = Canvas::random(width, height, 10);
    for (PenMode mode : {PenMode::Copy, PenMode::NotXor}) {
        // The pen is a local copy, and whatever mode the caller set is replaced.
        pen.mode = mode;
        Canvas canvas = background;
        QRect changed;
        draw(canvas.view(), pen, &changed);
        const char *modeName = mode == PenMode::Copy ? "copy" : "not-xor";
        EXPECT_EQ(difference(canvas, coverage.paintedOnto(background, pen.colour, mode)), "")
            << name << ", " << modeName;
        EXPECT_EQ(changed, coverage.bounds()) << name << ", " << modeName;
        // Drawing again over the result must bring the background back, which needs the same
        // pixels to be flipped on both calls. The null pointer also checks that the changed
        // rectangle is optional.
        if (mode == PenMode::NotXor) {
            draw(canvas.view(), pen, nullptr);
            EXPECT_EQ(difference(canvas, background), "") << name << ", not-xor twice";
        }
    }
}

TEST(DrawLine, MatchesDefinition)
{
    // The tests put the slanted lines in both directions, because halves round away from the first
    // point. Rows through two opposite sides of a flat or narrow surface enter and leave in the
    // middle of a run. The far and extreme rows check that clipping lands on the same pixels as
    // walking from the first point would: on the 1x1 surface, (-5, -5) to (5, 5) must light (0,
    // 0), its step 5.
    const LineCase cases[] = {
        {"dot", {5, 5}, {5, 5}},
        {"horizontal", {2, 3}, {17, 3}},
        {"vertical upwards", {4, 18}, {4, 1}},
        {"shallow down right", {1, 1}, {18, 7}},
        {"shallow up left", {18, 7}, {1, 1}},
        {"steep", {3, 1}, {7, 18}},
        {"steep down left", {15, 2}, {2, 17}},
        {"diagonal", {0, 0}, {19, 19}},
        {"anti-diagonal", {19, 0}, {0, 19}},
        {"half steps", {0, 0}, {4, 2}},
        {"clipped left", {-7, 5}, {10, 9}},
        {"clipped right", {10, 3}, {30, 12}},
        {"clipped top", {3, -9}, {12, 8}},
        {"clipped bottom", {5, 10}, {14, 40}},
        {"through all four sides", {-10, -3}, {30, 25}},
        {"passes beside the surface", {-10, -10}, {-1, 30}},
        {"shallow in at the top, out at the bottom", {-5, -4}, {45, 14}, 1, PenStyle::Solid, {40, 10}},
        {"shallow backwards through top and bottom", {45, 14}, {-5, -4}, 1, PenStyle::Solid, {40, 10}},
        {"steep in at the left, out at the right", {-4, -5}, {14, 45}, 1, PenStyle::Solid, {10, 40}},
        {"steep backwards through both sides", {14, 45}, {-4, -5}, 1, PenStyle::Solid, {10, 40}},
        {"on the last column", {19, 0}, {19, 19}},
        {"just past the last column", {20, 0}, {20, 19}},
        {"far ends", {-100000, -99990}, {100000, 100011}},
        {"far horizontal", {100000, 7}, {-100000, 7}},
        {"far steep", {3, -100000}, {9, 100000}},
        {"extreme ends", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}},
        {"extreme shallow", {INT_MIN, 3}, {INT_MAX, 17}},
        {"through a 1x1 surface", {-5, -5}, {5, 5}, 1, PenStyle::Solid, {1, 1}},
        {"dotted", {1, 2}, {18, 15}, 1, PenStyle::Dotted},
        {"dotted counts from a outside", {-5, 3}, {18, 3}, 1, PenStyle::Dotted},
        {"dotted steep backwards", {6, 19}, {2, -4}, 1, PenStyle::Dotted},
        {"dotted dot", {4, 4}, {4, 4}, 1, PenStyle::Dotted},
        {"zero width is one pixel", {2, 3}, {15, 9}, 0},
        {"width 2 horizontal", {2, 5}, {15, 5}, 2},
        {"width 2 shallow", {2, 5}, {15, 9}, 2},
        {"width 3 steep", {4, 2}, {8, 16}, 3},
        {"width 5 diagonal", {3, 3}, {16, 16}, 5},
        {"width 5 odd slope", {2, 14}, {17, 3}, 5},
        {"width 8 steep", {10, 1}, {6, 18}, 8},
        {"width 8 horizontal", {3, 9}, {16, 9}, 8},
        {"dot width 2", {9, 9}, {9, 9}, 2},
        {"dot width 5", {9, 9}, {9, 9}, 5},
        {"dot width 8", {9, 9}, {9, 9}, 8},
        {"wide clipped at corners", {-3, -3}, {25, 14}, 5},
        {"wide ends outside", {-6, 25}, {26, -5}, 8},
        {"wide dotted is solid", {2, 2}, {17, 12}, 5, PenStyle::Dotted},
        {"wide on a 1x1 surface", {-3, 0}, {3, 1}, 3, PenStyle::Solid, {1, 1}},
        {"wide far ends", {-100000, -50000}, {100000, 50003}, 8},
        {"wide extreme horizontal", {INT_MIN / 2, 10}, {INT_MAX / 2, 10}, 5},
        {"wide extreme vertical", {7, INT_MAX}, {7, INT_MIN}, 6},
        {"wide extreme diagonal", {-1000000000, -1000000000}, {1000000000, 1000000000}, 5},
        {"very wide pen", {10, 10}, {12, 11}, 30},
    };
    for (const LineCase &row : cases) {
        Pen pen;
        pen.colour = 0xff3366ccu;
        pen.width = row.width;
        pen.style = row.style;
        checkFigure(row.name, row.surface.width(), row.surface.height(), lineCoverage(row),
                    [&](PixelView view, const Pen &p, QRect *changed) { drawLine(view, row.a, row.b, p, changed); },
                    pen);
    }
}

// ---- Ellipses ----------------------------------------------------------------------------

// The ellipse test both the drawing and this reference decide by, in the same order of
// operations, so that the two agree on pixels that lie exactly on the edge.
bool inEllipse(double px, double py, double rx, double ry, bool strict)
{
    // The curve's equation multiplied out, so no radius is divided by. Callers pass strict for the
    // inner edge of a ring only: a pixel exactly on that edge is then not in the hole and stays
    // drawn.
    const double rx2 = rx * rx, ry2 = ry * ry;
    const double lhs = px * px * ry2 + py * py * rx2;
    const double rhs = rx2 * ry2;
    return strict ? lhs < rhs : lhs <= rhs;
}

struct EllipseCase {
    const char *name;
    QPointF centre;
    // Measured from the centre to the middle of the stroke, not to its outer edge.
    double rx, ry;
    int width = 1;
    QSize surface = QSize(24, 24);
};

Coverage ellipseCoverage(const EllipseCase &c)
{
    if (c.width <= 1) {
        // With a radius below a half, the shape spans less than a pixel to each side and could
        // fall between two columns. A centre of 6.5 with rx = 0 would reach columns 6 and 7 only
        // on the row of the centre itself and miss the others. Moving the centre onto a whole
        // column gives one unbroken line.
        const double cx = c.rx < 0.5 ? nearest(c.centre.x()) : c.centre.x();
        const double cy = c.ry < 0.5 ? nearest(c.centre.y()) : c.centre.y();
        const auto filled = [&](int64_t x, int64_t y) {
            return inEllipse(double(x) - cx, double(y) - cy, c.rx + 0.5, c.ry + 0.5, false);
        };
        // The outline is made of the filled pixels with at least one of four neighbours not
        // filled. The neighbours are tested by formula, also beyond the surface, so an ellipse cut
        // by the edge gets no false line along that edge.
        return coverageOf(c.surface.width(), c.surface.height(), [&](int64_t x, int64_t y) {
            return filled(x, y)
                   && (!filled(x - 1, y) || !filled(x + 1, y) || !filled(x, y - 1) || !filled(x, y + 1));
        });
    }
    const double half = c.width / 2.0;
    // The stroke is the area between the radii minus and plus half the width. Radius 7 and width 5
    // give 4.5 and 9.5, which is pixels 5 to 9 on the centre's row, five in all. When either inner
    // radius is zero or less there is no hole: rx = 3 with width 8 would give -1, so the figure is
    // solid.
    const bool hollow = c.rx - half > 0 && c.ry - half > 0;
    return coverageOf(c.surface.width(), c.surface.height(), [&](int64_t x, int64_t y) {
        const double px = double(x) - c.centre.x(), py = double(y) - c.centre.y();
        return inEllipse(px, py, c.rx + half, c.ry + half, false)
               && !(hollow && inEllipse(px, py, c.rx - half, c.ry - half, true));
    });
}

// The connectivity test below uses this table too. "huge radius" has its left edge on the surface
// at column 10, so the drawing must keep single-pixel accuracy with a centre 100010 away. "huge
// centre" touches nothing and must leave the changed rectangle null.
const EllipseCase kEllipseCases[] = {
    {"circle", {11, 11}, 7, 7},
    {"circle between pixels", {11.5, 11.5}, 7.5, 7.5},
    {"wide ellipse", {12, 11}, 10, 3},
    {"tall ellipse", {11, 12}, 2, 10},
    {"fractional everything", {10.2, 9.7}, 6.3, 4.7},
    {"small circle", {5, 5}, 1, 1},
    {"2x2 box", {5.5, 5.5}, 0.5, 0.5},
    {"no width: a column", {6, 10}, 0, 5},
    {"no height: a row", {10, 6}, 5, 0},
    {"no radii: a dot", {6, 6}, 0, 0},
    {"no radii between pixels", {6.5, 6.5}, 0, 0},
    {"tiny radii", {4.5, 4.3}, 0.2, 0.3},
    {"no width between columns", {6.5, 10}, 0, 5},
    {"clipped at the corner", {0, 0}, 12, 9},
    {"centre outside", {-30, 10}, 35, 12},
    {"huge radius", {100010, 10}, 100000, 100000},
    {"huge centre", {1e9, -1e9}, 5, 5},
    {"on a 1x1 surface", {0, 0}, 3, 3, 1, {1, 1}},
    {"circle width 2", {11, 11}, 6, 6, 2},
    {"circle width 5", {11, 11}, 7, 7, 5},
    {"circle width 8", {11.5, 11.5}, 8, 8, 8},
    {"wide ellipse width 5", {12, 11}, 10, 4, 5},
    {"tall ellipse width 2", {11, 12}, 3, 9, 2},
    {"width larger than the radius", {11, 11}, 3, 5, 8},
    {"no width, width 5", {10, 10}, 0, 6, 5},
    {"dot width 8", {10.5, 9.5}, 0, 0, 8},
    {"wide clipped", {2, 20}, 9, 9, 5},
    {"wide huge radius", {100010, 10}, 100000, 99990, 8},
    // Rows where the square root lands a hair beside a pixel on the edge.
    {"edge pixels, circle", {13.25, 12}, 15.75, 15.75, 1, {40, 40}},
    {"edge pixels, wide", {13, 20.5}, 12.25, 8, 1, {40, 40}},
    {"edge pixels, flat", {10, 20.25}, 12.25, 3.75, 1, {40, 40}},
    {"edge pixels, width 3", {18, 25}, 4.5, 8, 3, {40, 40}},
    {"edge pixels, width 5", {24, 14}, 7.5, 5.75, 5, {40, 40}},
    {"edge pixels, width 7", {14, 11}, 8.5, 15.75, 7, {40, 40}},
    {"edge pixels, tall width 3", {23.25, 11}, 5.75, 11.5, 3, {40, 40}},
};

TEST(DrawLine, AxisLinesAreExactlyAsThickAsThePen)
{
    // The program's three pen widths, and 1: a horizontal and a vertical line cover
    // exactly `width` rows or columns, for odd and even widths alike.
    for (int width : {1, 2, 5, 8}) {
        for (bool horizontal : {true, false}) {
            QImage image = makeSurface(40, 40, 0xff000000u);
            // The line runs from 5 to 30, so the cross-section taken at 17 is well clear of the
            // round ends even at width 8.
            const QPoint a = horizontal ? QPoint(5, 20) : QPoint(20, 5);
            const QPoint b = horizontal ? QPoint(30, 20) : QPoint(20, 30);
            QRect changed;
            drawLine(viewOf(image), a, b, Pen{0xffffffffu, width}, &changed);
            // The reported rectangle must have the pen's thickness across the line. Along the line
            // it may be longer than the two points, as the ends are rounded.
            EXPECT_EQ(horizontal ? changed.height() : changed.width(), width)
                << "width " << width << (horizontal ? " horizontal" : " vertical");
            // The middle of the line: a full cross-section of `width` lit pixels.
            int lit = 0;
            // Adds the result of the comparison, 1 for a lit pixel and 0 otherwise, down one
            // column or along one row.
            for (int i = 0; i < 40; ++i)
                lit += (horizontal ? image.pixel(17, i) : image.pixel(i, 17)) == 0xffffffffu;
            EXPECT_EQ(lit, width) << "width " << width << (horizontal ? " horizontal" : " vertical");
        }
    }
}

TEST(DrawEllipse, MatchesDefinition)
{
    for (const EllipseCase &row : kEllipseCases) {
        Pen pen;
        pen.colour = 0xffc0ffeeu;
        pen.width = row.width;
        checkFigure(row.name, row.surface.width(), row.surface.height(), ellipseCoverage(row),
                    [&](PixelView view, const Pen &p, QRect *changed) {
                        drawEllipse(view, row.centre, row.rx, row.ry, p, changed);
                    },
                    pen);
    }
}

TEST(DrawEllipse, ThinOutlineIsConnectedAndNeverEmpty)
{
    for (const EllipseCase &row : kEllipseCases) {
        // The search below has 24 built in as the surface size, so other sizes are passed over, as
        // are wide pens and centres off the left or right side.
        if (row.width > 1 || row.surface != QSize(24, 24) || row.centre.x() < 0 || row.centre.x() > 24)
            continue;
        // An outline cut by the surface can fall into several pieces, so connection is required
        // only where a pixel of room remains all round. The others are just checked for not being
        // empty.
        const bool whollyInside = row.centre.x() - row.rx >= 1 && row.centre.x() + row.rx <= 22
                                  && row.centre.y() - row.ry >= 1 && row.centre.y() + row.ry <= 22;
        // This examines the reference and not a drawn picture; the test above is what ties the
        // drawing to it.
        const Coverage coverage = ellipseCoverage(row);
        EXPECT_FALSE(coverage.empty()) << row.name;
        if (!whollyInside || coverage.empty())
            continue;
        // Every outline pixel is reached from the first through 8-neighbours.
        std::vector<char> seen(coverage.cells.size(), 0);
        std::vector<QPoint> todo;
        const QRect box = coverage.bounds();
        // Only a placeholder, since the corner of the bounds is usually not on the curve. The loop
        // replaces it with the first covered pixel in the top row, and there must be one because
        // the bounds are tight.
        todo.push_back(box.topLeft());
        for (int x = box.left(); x <= box.right(); ++x)
            if (coverage.at(x, box.top())) {
                todo[0] = QPoint(x, box.top());
                break;
            }
        // Marked when put on the list, not when taken off, so each pixel is counted once in
        // reached.
        seen[todo[0].y() * 24 + todo[0].x()] = 1;
        int reached = 0;
        while (!todo.empty()) {
            const QPoint p = todo.back();
            todo.pop_back();
            ++reached;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = p.x() + dx, y = p.y() + dy;
                    if (x >= 0 && y >= 0 && x < 24 && y < 24 && coverage.at(x, y) && !seen[y * 24 + x]) {
                        seen[y * 24 + x] = 1;
                        todo.push_back(QPoint(x, y));
                    }
                }
        }
        // Falls short of the total if any piece of the outline cannot be reached from the first.
        EXPECT_EQ(reached, std::count(coverage.cells.begin(), coverage.cells.end(), 1)) << row.name;
    }
}

// ---- The not-xor pen ---------------------------------------------------------------------

TEST(NotXorPen, DrawingTwiceRestoresEveryPixel)
{
    using Figure = std::function<void(PixelView, const Pen &)>;
    // The factories below return functions that outlive their arguments, so the points and radii
    // are captured by value. A box's corner pixels belong to two lines and are flipped twice in
    // one pass, leaving them as they were. That does not disturb the test, because the second pass
    // repeats the same flips.
    const auto box = [](QPoint a, QPoint b) {
        return [a, b](PixelView view, const Pen &pen) {
            drawLine(view, a, QPoint(b.x(), a.y()), pen);
            drawLine(view, QPoint(b.x(), a.y()), b, pen);
            drawLine(view, b, QPoint(a.x(), b.y()), pen);
            drawLine(view, QPoint(a.x(), b.y()), a, pen);
        };
    };
    const auto line = [](QPoint a, QPoint b) {
        return [a, b](PixelView view, const Pen &pen) { drawLine(view, a, b, pen); };
    };
    const auto ellipse = [](QPointF c, double rx, double ry) {
        return [c, rx, ry](PixelView view, const Pen &pen) { drawEllipse(view, c, rx, ry, pen); };
    };
    struct Case {
        const char *name;
        Figure figure;
        int width;
        PenStyle style = PenStyle::Solid;
    };
    // The widths and styles feed the shared pen. The rectangle row takes only its colour and mode.
    const Case cases[] = {
        {"line width 1", line({3, 4}, {40, 27}), 1},
        {"line width 2", line({3, 4}, {40, 27}), 2},
        {"line width 5", line({44, 2}, {5, 30}), 5},
        {"line width 8", line({-5, 20}, {52, 9}), 8},
        {"dotted line", line({2, 30}, {45, 1}), 1, PenStyle::Dotted},
        {"box width 1", box({4, 4}, {40, 25}), 1},
        {"box width 5", box({6, 5}, {38, 26}), 5},
        {"dotted box", box({4, 4}, {40, 25}), 1, PenStyle::Dotted},
        {"circle width 1", ellipse({24, 16}, 12, 12), 1},
        {"circle width 2", ellipse({24, 16}, 12, 12), 2},
        {"ellipse 3:1 width 5", ellipse({24.5, 16}, 18, 6), 5},
        {"ellipse 1:4 width 8", ellipse({24, 16.5}, 4, 16), 8},
        {"ellipse 1:4 width 1", ellipse({24, 16.5}, 4, 16), 1},
        {"ellipse clipped width 8", ellipse({2, 3}, 20, 14), 8},
        {"degenerate ellipse", ellipse({20, 10}, 0, 7), 1},
        {"rectangle", [](PixelView view, const Pen &pen) { fillRect(view, QRect(5, 6, 30, 12), pen.colour, pen.mode); }, 1},
    };
    const Canvas background = Canvas::random(48, 32, 11);
    for (const Case &row : cases) {
        Pen pen;
        pen.colour = 0xff5a3c96u;
        pen.width = row.width;
        pen.style = row.style;
        pen.mode = PenMode::NotXor;
        Canvas canvas = background;
        row.figure(canvas.view(), pen);
        // Without this a figure that drew nothing would pass, since the background would trivially
        // be restored.
        EXPECT_NE(difference(canvas, background), "") << row.name << ": drew nothing";
        row.figure(canvas.view(), pen);
        EXPECT_EQ(difference(canvas, background), "") << row.name;
    }
}

// ---- Surfaces ----------------------------------------------------------------------------

TEST(Surface, MakeAndViewAreOpaqueRgb32)
{
    // The colour is given with a zero top byte, and the last pixel is expected to read 0xff123456,
    // so making the surface has to force it opaque.
    QImage image = makeSurface(5, 3, 0x00123456u);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    PixelView view = viewOf(image);
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view.width, 5);
    EXPECT_EQ(view.height, 3);
    // The stride counts pixels, as row(2)[4] needs, and may be larger than the width, so code must
    // not assume that rows follow each other without a gap.
    EXPECT_GE(view.stride, 5);
    EXPECT_EQ(view.row(2)[4], 0xff123456u);

    QImage other(4, 4, QImage::Format_ARGB32);
    other.fill(0xff00ff00u);
    // The view of an image in another format converts the caller's image itself, as the next line
    // checks, and refers to the converted pixels.
    PixelView converted = viewOf(other);
    EXPECT_EQ(other.format(), QImage::Format_RGB32);
    EXPECT_EQ(converted.row(3)[3], 0xff00ff00u);

    // An empty size must give a null image and a null image a null view, so isNull() is enough to
    // detect either.
    EXPECT_TRUE(makeSurface(0, 5).isNull());
    QImage none;
    EXPECT_TRUE(viewOf(none).isNull());
}

}  // namespace
