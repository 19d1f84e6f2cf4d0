#include "raster/raster.h"

#include "raster/raster_spans.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

// Views, new surfaces, block copies, scaling and constant-alpha blends.

namespace raster {

using namespace detail;

namespace {

// Quotient and non-negative remainder for d > 0.
inline void floorDivMod(int64_t n, int64_t d, int64_t &q, int64_t &r)
{
    q = floorDiv(n, d);
    r = n - q * d;
}

// Copies one row of pixels. glibc's memcpy turns to `rep movsb` for copies of a few
// kilobytes, and on some processors that runs ten times slower when the destination
// lies a few bytes past the source modulo 4096 — just where two surfaces of one size,
// allocated one after the other, end up. Pieces of at most 512 bytes stay on its vector
// loop. Their size is computed, not constant, since the compiler would otherwise inline
// a constant-size copy as `rep movsq`, which has the same trouble. Rows that overlap
// (one surface) go to memmove whole.
inline void copyRow(uint32_t *d, const uint32_t *s, size_t count)
{
    const auto begin = [](const uint32_t *p) { return reinterpret_cast<uintptr_t>(p); };
    const size_t bytes = count * sizeof(uint32_t);
    if (begin(d) < begin(s) + bytes && begin(s) < begin(d) + bytes) {
        std::memmove(d, s, count * sizeof(uint32_t));
        return;
    }
    constexpr size_t MostPerPiece = 512 / sizeof(uint32_t);
    const size_t pieces = (count + MostPerPiece - 1) / MostPerPiece;
    const size_t piece = pieces == 0 ? 0 : (count + pieces - 1) / pieces;
    while (count > piece) {
        std::memcpy(d, s, piece * sizeof(uint32_t));
        d += piece;
        s += piece;
        count -= piece;
    }
    std::memcpy(d, s, count * sizeof(uint32_t));
}

inline bool sharesMemory(ConstPixelView a, ConstPixelView b)
{
    auto begin = [](const ConstPixelView &v) { return reinterpret_cast<uintptr_t>(v.pixels); };
    auto end = [](const ConstPixelView &v) {
        return reinterpret_cast<uintptr_t>(v.row(v.height - 1) + v.width);
    };
    return begin(a) < end(b) && begin(b) < end(a);
}

// ---- Scaling ---------------------------------------------------------------------------

// Walks the source index of one axis of a scaled block: for the destination pixel at
// block offset i it is s + floor((2i + 1) * ssize / (2 * dsize)), kept exactly as a
// quotient and remainder, so that 2x and every other ratio come out as the formula says.
struct AxisWalk {
    int first = 0;  // first destination pixel inside the surface
    int count = 0;  // how many destination pixels inside the surface
    int64_t index = 0;
    int64_t remainder = 0;
    int64_t stepIndex = 0;
    int64_t stepRemainder = 0;
    int64_t denominator = 1;

    void advance()
    {
        index += stepIndex;
        remainder += stepRemainder;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++index;
        }
    }
};

// The destination block covers the pixels between d and d + dsize (the end excluded),
// whichever the sign of dsize.
inline bool walkAxis(int d, int dsize, int s, int ssize, int limit, AxisWalk &walk)
{
    int64_t lo = dsize > 0 ? int64_t(d) : int64_t(d) + dsize;
    int64_t hi = dsize > 0 ? int64_t(d) + dsize : int64_t(d);
    lo = std::max<int64_t>(lo, 0);
    hi = std::min<int64_t>(hi, limit);
    if (lo >= hi)
        return false;
    walk.first = static_cast<int>(lo);
    walk.count = static_cast<int>(hi - lo);
    const int64_t sign = dsize > 0 ? 1 : -1;
    walk.denominator = 2 * std::abs(int64_t(dsize));
    // |2i + 1| < 2^32 and |ssize| <= 2^31, so the product fits.
    const int64_t i = lo - d;
    int64_t q, r;
    floorDivMod((2 * i + 1) * int64_t(ssize) * sign, walk.denominator, q, r);
    walk.index = s + q;
    walk.remainder = r;
    floorDivMod(2 * int64_t(ssize) * sign, walk.denominator, walk.stepIndex, walk.stepRemainder);
    return true;
}

inline bool reachesSurface(int d, int dsize, int limit)
{
    const int64_t lo = dsize > 0 ? int64_t(d) : int64_t(d) + dsize;
    const int64_t hi = dsize > 0 ? int64_t(d) + dsize : int64_t(d);
    return hi > 0 && lo < limit;
}

// Reading and writing one surface at once: the source block is copied aside first, so
// that the result is as if it had all been read before the first write.
inline ConstPixelView stageSource(PixelView dst, ConstPixelView src, int &sx, int &sy, int sw,
                                  int sh)
{
    if (src.isNull() || !sharesMemory(dst, src))
        return src;
    const int64_t x0 = std::max<int64_t>(std::min<int64_t>(sx, int64_t(sx) + sw), 0);
    const int64_t x1 = std::min<int64_t>(std::max<int64_t>(sx, int64_t(sx) + sw), src.width);
    const int64_t y0 = std::max<int64_t>(std::min<int64_t>(sy, int64_t(sy) + sh), 0);
    const int64_t y1 = std::min<int64_t>(std::max<int64_t>(sy, int64_t(sy) + sh), src.height);
    if (x0 >= x1 || y0 >= y1)
        return ConstPixelView{};  // the block lies outside the source: everything reads black
    thread_local std::vector<uint32_t> scratch;
    const int w = static_cast<int>(x1 - x0);
    const int h = static_cast<int>(y1 - y0);
    scratch.resize(static_cast<size_t>(w) * h);
    for (int j = 0; j < h; ++j)
        copyRow(scratch.data() + static_cast<size_t>(j) * w, src.row(static_cast<int>(y0 + j)) + x0,
                static_cast<size_t>(w));
    // Every pixel the block reads inside the old source lies inside the staged part, and
    // every pixel outside the old source lies outside the staged part too.
    sx = static_cast<int>(sx - x0);
    sy = static_cast<int>(sy - y0);
    return ConstPixelView{scratch.data(), w, h, w};
}

// Scales the source block onto the destination block, combining each destination pixel
// with its source pixel. `rowsRepeat` says the result depends on the source pixel only,
// so that a destination row that takes the same source row as the row before can be
// copied from it.
// `count` pixels from `source` into `target` in the opposite order: the last source pixel
// first. Four at a time where the processor has the vector unit for it.
void copyRowReversed(uint32_t *target, const uint32_t *source, size_t count)
{
    size_t k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= count; k += 4) {
        const __m128i four =
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + count - k - 4));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(target + k), _mm_shuffle_epi32(four, 0x1b));
    }
#endif
    for (; k < count; ++k)
        target[k] = source[count - 1 - k];
}

template <class Combine>
void stretchWith(PixelView dst, int dx, int dy, int dw, int dh, ConstPixelView src, int sx,
                 int sy, int sw, int sh, QRect *changed, Combine combine, bool rowsRepeat)
{
    if (dst.isNull() || dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return;
    if (!reachesSurface(dx, dw, dst.width) || !reachesSurface(dy, dh, dst.height))
        return;
    src = stageSource(dst, src, sx, sy, sw, sh);
    AxisWalk across, down;
    if (!walkAxis(dx, dw, sx, sw, dst.width, across) || !walkAxis(dy, dh, sy, sh, dst.height, down))
        return;
    const int64_t srcWidth = src.isNull() ? 0 : src.width;
    const int64_t srcHeight = src.isNull() ? 0 : src.height;

    // The source column of every destination column, the same for all rows. Small blocks
    // use the stack; screen-wide ones a buffer that stays allocated for the next call.
    const int count = across.count;
    int32_t stackTable[512];
    int32_t *table = stackTable;
    if (count > static_cast<int>(std::size(stackTable))) {
        thread_local std::vector<int32_t> wideTable;
        if (wideTable.size() < static_cast<size_t>(count))
            wideTable.resize(count);
        table = wideTable.data();
    }
    // The mapping is monotonic, so the columns that read inside the source are one run.
    int validBegin = count;
    int validEnd = 0;
    for (int k = 0; k < count; ++k) {
        const int64_t column = across.index;
        if (column >= 0 && column < srcWidth) {
            table[k] = static_cast<int32_t>(column);
            validBegin = std::min(validBegin, k);
            validEnd = k + 1;
        } else {
            table[k] = 0;
        }
        across.advance();
    }
    if (validBegin > validEnd)
        validBegin = validEnd = 0;
    // A copy mirrored across at the same scale (the turn by 180 degrees) reads each row
    // backwards: a reversed copy instead of a lookup per pixel.
    bool reversed = rowsRepeat && validEnd - validBegin > 1;
    for (int k = validBegin + 1; reversed && k < validEnd; ++k)
        reversed = table[k] == table[k - 1] - 1;

    int64_t previousSource = -1;
    const uint32_t *previousRow = nullptr;
    for (int j = 0; j < down.count; ++j) {
        uint32_t *d = dst.row(down.first + j) + across.first;
        const int64_t sourceRow = down.index;
        if (sourceRow < 0 || sourceRow >= srcHeight) {
            for (int k = 0; k < count; ++k)
                d[k] = combine(d[k], Black);
            previousSource = -1;
        } else if (rowsRepeat && sourceRow == previousSource) {
            copyRow(d, previousRow, static_cast<size_t>(count));
        } else {
            const uint32_t *s = src.row(static_cast<int>(sourceRow));
            for (int k = 0; k < validBegin; ++k)
                d[k] = combine(d[k], Black);
            if (reversed)
                copyRowReversed(d + validBegin, s + table[validEnd - 1], size_t(validEnd - validBegin));
            else
                for (int k = validBegin; k < validEnd; ++k)
                    d[k] = combine(d[k], s[table[k]]);
            for (int k = validEnd; k < count; ++k)
                d[k] = combine(d[k], Black);
            previousSource = sourceRow;
        }
        previousRow = d;
        down.advance();
    }
    reportRect(changed, across.first, down.first, across.count, down.count);
}

// Each channel: (s * a + d * (255 - a) + 127) / 255, two channels at a time. For
// x <= 255 * 255, (x + 128 + ((x + 128) >> 8)) >> 8 is exactly (x + 127) / 255, and no
// lane exceeds 16 bits on the way. The alpha byte rides in the upper lane of the second
// pair and comes out as 255 for opaque inputs; it is set again to be sure.
//
// The source's share, s * a + 128 in both lane pairs, is apart so that a block of one
// colour can take it once.
struct SourceShare {
    uint32_t redBlue;
    uint32_t alphaGreen;
};

inline SourceShare sourceShare(uint32_t s, uint32_t alpha)
{
    return SourceShare{(s & 0x00ff00ffu) * alpha + 0x00800080u,
                       ((s >> 8) & 0x00ff00ffu) * alpha + 0x00800080u};
}

inline uint32_t blendShare(SourceShare share, uint32_t d, uint32_t inverse)
{
    uint32_t rb = share.redBlue + (d & 0x00ff00ffu) * inverse;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t ag = share.alphaGreen + ((d >> 8) & 0x00ff00ffu) * inverse;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag | Opaque;
}

inline uint32_t blendPixel(uint32_t s, uint32_t d, uint32_t alpha, uint32_t inverse)
{
    return blendShare(sourceShare(s, alpha), d, inverse);
}

// A marker stroke is thousands of blends of a tiny block onto blocks a few pixels wide
// that lie wholly inside both surfaces. Those skip the clipping, the black edges and the
// staging, and a source block of one colour has its share taken once. False when the
// block does not qualify; the general path then does it.
bool blendSmallBlock(PixelView dst, int dx, int dy, int dw, int dh, ConstPixelView src, int sx,
                     int sy, int sw, int sh, uint32_t alpha, QRect *changed)
{
    constexpr int MostAcross = 16;
    constexpr int MostDown = 16;
    constexpr int MostSource = 8;
    if (dw <= 0 || dh <= 0 || dw > MostAcross || dh > MostDown || sw <= 0 || sh <= 0
        || sw > MostSource || sh > MostSource || dst.isNull() || src.isNull())
        return false;
    if (dx < 0 || dy < 0 || dx > dst.width - dw || dy > dst.height - dh || sx < 0 || sy < 0
        || sx > src.width - sw || sy > src.height - sh || sharesMemory(dst, src))
        return false;
    const uint32_t inverse = 255u - alpha;
    const uint32_t first = src.row(sy)[sx];
    bool oneColour = true;
    for (int j = 0; j < sh && oneColour; ++j) {
        const uint32_t *s = src.row(sy + j) + sx;
        for (int i = 0; i < sw; ++i)
            oneColour &= s[i] == first;
    }
    if (oneColour) {
        const SourceShare share = sourceShare(first, alpha);
        for (int j = 0; j < dh; ++j) {
            uint32_t *d = dst.row(dy + j) + dx;
            for (int k = 0; k < dw; ++k)
                d[k] = blendShare(share, d[k], inverse);
        }
    } else {
        // floor((2i + 1) * sw / (2 * dw)) by stepping; the sizes are small enough for int.
        int columns[MostAcross];
        for (int k = 0, q = 0, numerator = sw; k < dw; ++k, numerator += 2 * sw) {
            while (numerator >= 2 * dw * (q + 1))
                ++q;
            columns[k] = sx + q;
        }
        for (int j = 0, q = 0, numerator = sh; j < dh; ++j, numerator += 2 * sh) {
            while (numerator >= 2 * dh * (q + 1))
                ++q;
            const uint32_t *s = src.row(sy + q);
            uint32_t *d = dst.row(dy + j) + dx;
            for (int k = 0; k < dw; ++k)
                d[k] = blendPixel(s[columns[k]], d[k], alpha, inverse);
        }
    }
    reportRect(changed, dx, dy, dw, dh);
    return true;
}

}  // namespace

void touchPages(PixelView view)
{
    if (!view.pixels || view.width <= 0 || view.height <= 0)
        return;
    constexpr size_t PixelsInPage = 4096 / sizeof(uint32_t);
    const size_t total = size_t(view.stride) * size_t(view.height - 1) + size_t(view.width);
    // Volatile, so that the writes are not dropped as stores of values never read.
    volatile uint32_t *pixels = view.pixels;
    for (size_t index = 0; index < total; index += PixelsInPage)
        pixels[index] = 0xff000000u;
    pixels[total - 1] = 0xff000000u;
}

PixelView viewOf(QImage &image)
{
    if (image.isNull())
        return PixelView{};
    if (image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_RGB32);
    return PixelView{reinterpret_cast<uint32_t *>(image.bits()), image.width(), image.height(),
                     static_cast<int>(image.bytesPerLine() / static_cast<qsizetype>(sizeof(uint32_t)))};
}

ConstPixelView constViewOf(const QImage &image)
{
    if (image.isNull() || image.format() != QImage::Format_RGB32)
        return ConstPixelView{};
    return ConstPixelView{reinterpret_cast<const uint32_t *>(image.constBits()), image.width(),
                          image.height(), static_cast<int>(image.bytesPerLine() / 4)};
}

QImage makeSurface(int width, int height, uint32_t fill)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    if (!image.isNull())
        image.fill(fill | Opaque);
    return image;
}

void copyBlock(PixelView dst, int dx, int dy, ConstPixelView src, int sx, int sy, int w, int h,
               QRect *changed)
{
    if (dst.isNull() || src.isNull() || w <= 0 || h <= 0)
        return;
    // Offsets inside the block that land inside both surfaces.
    const int64_t x0 = std::max<int64_t>({0, -int64_t(dx), -int64_t(sx)});
    const int64_t x1 = std::min<int64_t>({w, int64_t(dst.width) - dx, int64_t(src.width) - sx});
    const int64_t y0 = std::max<int64_t>({0, -int64_t(dy), -int64_t(sy)});
    const int64_t y1 = std::min<int64_t>({h, int64_t(dst.height) - dy, int64_t(src.height) - sy});
    if (x0 >= x1 || y0 >= y1)
        return;
    const int width = static_cast<int>(x1 - x0);
    const int height = static_cast<int>(y1 - y0);
    const int left = static_cast<int>(dx + x0);
    const int top = static_cast<int>(dy + y0);
    uint32_t *d = dst.row(top) + left;
    const uint32_t *s = src.row(static_cast<int>(sy + y0)) + (sx + x0);
    const size_t count = static_cast<size_t>(width);
    // Within one surface a destination that starts after the source must take the rows
    // from the bottom up, or it would overwrite source rows before they are read; the
    // overlap inside a row is left to memmove (see copyRow).
    const bool bottomUp = dst.stride == src.stride
                          && reinterpret_cast<uintptr_t>(d) > reinterpret_cast<uintptr_t>(s)
                          && sharesMemory(dst, src);
    if (bottomUp) {
        for (int j = height - 1; j >= 0; --j)
            copyRow(d + static_cast<qsizetype>(j) * dst.stride,
                    s + static_cast<qsizetype>(j) * src.stride, count);
    } else {
        for (int j = 0; j < height; ++j)
            copyRow(d + static_cast<qsizetype>(j) * dst.stride,
                    s + static_cast<qsizetype>(j) * src.stride, count);
    }
    reportRect(changed, left, top, width, height);
}

void turnHalfRound(PixelView view)
{
    if (view.isNull())
        return;
    const auto width = static_cast<size_t>(view.width);
    thread_local std::vector<uint32_t> kept;
    if (kept.size() < width)
        kept.resize(width);
    // Row y and its mirror row swap, each reversed; an odd middle row turns on itself.
    for (int top = 0, bottom = view.height - 1; top <= bottom; ++top, --bottom) {
        uint32_t *upper = view.row(top);
        uint32_t *lower = view.row(bottom);
        copyRow(kept.data(), upper, width);
        if (top != bottom)
            copyRowReversed(upper, lower, width);
        copyRowReversed(lower, kept.data(), width);
    }
}

void stretchBlock(PixelView dst, int dx, int dy, int dw, int dh, ConstPixelView src, int sx,
                  int sy, int sw, int sh, QRect *changed)
{
    stretchWith(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, changed,
                [](uint32_t, uint32_t s) { return s; }, true);
}

void blendBlock(PixelView dst, int dx, int dy, int dw, int dh, ConstPixelView src, int sx,
                int sy, int sw, int sh, uint8_t alpha, QRect *changed)
{
    if (alpha == 0)
        return;  // every pixel would keep its value
    const uint32_t a = alpha;
    const uint32_t inverse = 255u - alpha;
    if (blendSmallBlock(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, a, changed))
        return;
    stretchWith(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, changed,
                [a, inverse](uint32_t d, uint32_t s) { return blendPixel(s, d, a, inverse); },
                false);
}

void blendColourRects(PixelView dst, const QRect *rects, int count, uint32_t colour,
                      uint8_t alpha, QRect *changed)
{
    if (alpha == 0 || dst.isNull() || count <= 0)
        return;
    constexpr int MostRects = 8;
    QRect clipped[MostRects];
    int kept = 0;
    QRect all;
    for (int k = 0; k < count; ++k) {
        const QRect part = rects[k] & dst.bounds();
        if (part.isEmpty())
            continue;
        if (kept == MostRects) {  // more than a dab has: the rest in another pass (the
            // blends are all alike, so their order on a pixel does not matter)
            blendColourRects(dst, rects + k, count - k, colour, alpha, changed);
            break;
        }
        clipped[kept++] = part;
        all |= part;
    }
    if (kept == 0)
        return;
    const uint32_t inverse = 255u - alpha;
    const SourceShare share = sourceShare(colour, alpha);
    for (int y = all.top(); y <= all.bottom(); ++y) {
        uint32_t *row = dst.row(y);
        for (int k = 0; k < kept; ++k) {
            const QRect &part = clipped[k];
            if (y < part.top() || y > part.bottom())
                continue;
            for (int x = part.left(); x <= part.right(); ++x)
                row[x] = blendShare(share, row[x], inverse);
        }
    }
    reportRect(changed, all.x(), all.y(), all.width(), all.height());
}

}  // namespace raster
