#include "platform/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace raster {
namespace {

// Set-up arithmetic on coordinates that may be anywhere in the int range (a line from
// -2^31 to 2^31 has a squared length of 2^65) is done in 128 bits; the per-pixel loops
// never need it.
using Wide = __int128;

constexpr uint32_t kOpaque = 0xff000000u;
constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kRgbMask = 0x00ffffffu;

// Pens wider than this are drawn this wide; it keeps the exact integer geometry of
// wide lines inside 64 bits and is far wider than any screen.
constexpr int kMaxPenWidth = 1 << 16;
// Wide lines whose ends lie further out than this are first cut to the surface.
constexpr int64_t kExactCoordinateLimit = int64_t(1) << 24;

template <class T>
T floorDiv(T n, T d)
{
    T q = n / d;
    if (n % d != 0 && ((n < 0) != (d < 0)))
        --q;
    return q;
}

template <class T>
T ceilDiv(T n, T d)
{
    T q = n / d;
    if (n % d != 0 && ((n < 0) == (d < 0)))
        ++q;
    return q;
}

// Quotient and non-negative remainder for d > 0.
inline void floorDivMod(int64_t n, int64_t d, int64_t &q, int64_t &r)
{
    q = floorDiv(n, d);
    r = n - q * d;
}

int64_t clampToInt64(Wide v, int64_t lo, int64_t hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return static_cast<int64_t>(v);
}

// floor(sqrt(n)) for n >= 0.
int64_t isqrt(Wide n)
{
    if (n <= 0)
        return 0;
    auto r = static_cast<int64_t>(std::sqrt(static_cast<long double>(n)));
    while (r > 0 && Wide(r) * r > n)
        --r;
    while (Wide(r + 1) * (r + 1) <= n)
        ++r;
    return r;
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
    constexpr size_t kMostPerPiece = 512 / sizeof(uint32_t);
    const size_t pieces = (count + kMostPerPiece - 1) / kMostPerPiece;
    const size_t piece = pieces == 0 ? 0 : (count + pieces - 1) / pieces;
    while (count > piece) {
        std::memcpy(d, s, piece * sizeof(uint32_t));
        d += piece;
        s += piece;
        count -= piece;
    }
    std::memcpy(d, s, count * sizeof(uint32_t));
}

// std::fill at -O2 stores one pixel at a time; eight at once lets the compiler store
// whole vectors.
inline void fillPixels(uint32_t *p, size_t count, uint32_t colour)
{
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        for (size_t k = 0; k < 8; ++k)
            p[i + k] = colour;
    for (; i < count; ++i)
        p[i] = colour;
}

// Writes the pen's colour into whole spans of one row and remembers the rectangle it
// touched. Callers hand it clipped coordinates only, except through clippedSpan.
class SpanWriter {
public:
    SpanWriter(PixelView view, uint32_t colour, PenMode mode)
        : m_view(view), m_colour(colour | kOpaque), m_xorMask(~colour & kRgbMask), m_mode(mode)
    {
    }

    const PixelView &view() const { return m_view; }

    void span(int y, int x0, int x1)
    {
        uint32_t *row = m_view.row(y);
        if (m_mode == PenMode::Copy) {
            fillPixels(row + x0, static_cast<size_t>(x1 - x0 + 1), m_colour);
        } else {
            const uint32_t mask = m_xorMask;
            for (int x = x0; x <= x1; ++x)
                row[x] = (row[x] ^ mask) | kOpaque;
        }
        note(x0, x1, y);
    }

    void clippedSpan(int64_t y, int64_t x0, int64_t x1)
    {
        if (y < 0 || y >= m_view.height)
            return;
        x0 = std::max<int64_t>(x0, 0);
        x1 = std::min<int64_t>(x1, m_view.width - 1);
        if (x0 <= x1)
            span(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1));
    }

    void pixel(int x, int y)
    {
        uint32_t &p = m_view.row(y)[x];
        p = m_mode == PenMode::Copy ? m_colour : ((p ^ m_xorMask) | kOpaque);
        note(x, x, y);
    }

    void report(QRect *changed) const
    {
        if (changed && m_minX <= m_maxX)
            *changed |= QRect(QPoint(m_minX, m_minY), QPoint(m_maxX, m_maxY));
    }

private:
    void note(int x0, int x1, int y)
    {
        m_minX = std::min(m_minX, x0);
        m_maxX = std::max(m_maxX, x1);
        m_minY = std::min(m_minY, y);
        m_maxY = std::max(m_maxY, y);
    }

    PixelView m_view;
    uint32_t m_colour;
    uint32_t m_xorMask;
    PenMode m_mode;
    int m_minX = std::numeric_limits<int>::max();
    int m_minY = std::numeric_limits<int>::max();
    int m_maxX = std::numeric_limits<int>::min();
    int m_maxY = std::numeric_limits<int>::min();
};

// changed |= (x, y, w, h), inline for the common cases: QRect's own union is out of line,
// which shows when a stroke reports thousands of tiny blocks.
inline void reportRect(QRect *changed, int x, int y, int w, int h)
{
    if (!changed || w <= 0 || h <= 0)
        return;
    if (changed->isNull()) {
        *changed = QRect(x, y, w, h);
    } else if (changed->isValid()) {
        const int left = std::min(changed->left(), x);
        const int top = std::min(changed->top(), y);
        const int right = std::max(changed->right(), x + w - 1);
        const int bottom = std::max(changed->bottom(), y + h - 1);
        *changed = QRect(QPoint(left, top), QPoint(right, bottom));
    } else {
        *changed |= QRect(x, y, w, h);
    }
}

inline bool sharesMemory(const PixelView &a, const PixelView &b)
{
    auto begin = [](const PixelView &v) { return reinterpret_cast<uintptr_t>(v.pixels); };
    auto end = [](const PixelView &v) {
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
inline PixelView stageSource(PixelView dst, PixelView src, int &sx, int &sy, int sw, int sh)
{
    if (src.isNull() || !sharesMemory(dst, src))
        return src;
    const int64_t x0 = std::max<int64_t>(std::min<int64_t>(sx, int64_t(sx) + sw), 0);
    const int64_t x1 = std::min<int64_t>(std::max<int64_t>(sx, int64_t(sx) + sw), src.width);
    const int64_t y0 = std::max<int64_t>(std::min<int64_t>(sy, int64_t(sy) + sh), 0);
    const int64_t y1 = std::min<int64_t>(std::max<int64_t>(sy, int64_t(sy) + sh), src.height);
    if (x0 >= x1 || y0 >= y1)
        return PixelView{};  // the block lies outside the source: everything reads black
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
    return PixelView{scratch.data(), w, h, w};
}

// Scales the source block onto the destination block, combining each destination pixel
// with its source pixel. `rowsRepeat` says the result depends on the source pixel only,
// so that a destination row that takes the same source row as the row before can be
// copied from it.
template <class Combine>
void stretchWith(PixelView dst, int dx, int dy, int dw, int dh, PixelView src, int sx, int sy,
                 int sw, int sh, QRect *changed, Combine combine, bool rowsRepeat)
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

    int64_t previousSource = -1;
    const uint32_t *previousRow = nullptr;
    for (int j = 0; j < down.count; ++j) {
        uint32_t *d = dst.row(down.first + j) + across.first;
        const int64_t sourceRow = down.index;
        if (sourceRow < 0 || sourceRow >= srcHeight) {
            for (int k = 0; k < count; ++k)
                d[k] = combine(d[k], kBlack);
            previousSource = -1;
        } else if (rowsRepeat && sourceRow == previousSource) {
            copyRow(d, previousRow, static_cast<size_t>(count));
        } else {
            const uint32_t *s = src.row(static_cast<int>(sourceRow));
            for (int k = 0; k < validBegin; ++k)
                d[k] = combine(d[k], kBlack);
            for (int k = validBegin; k < validEnd; ++k)
                d[k] = combine(d[k], s[table[k]]);
            for (int k = validEnd; k < count; ++k)
                d[k] = combine(d[k], kBlack);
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
    return rb | ag | kOpaque;
}

inline uint32_t blendPixel(uint32_t s, uint32_t d, uint32_t alpha, uint32_t inverse)
{
    return blendShare(sourceShare(s, alpha), d, inverse);
}

// A marker stroke is thousands of blends of a tiny block onto blocks a few pixels wide
// that lie wholly inside both surfaces. Those skip the clipping, the black edges and the
// staging, and a source block of one colour has its share taken once. False when the
// block does not qualify; the general path then does it.
bool blendSmallBlock(PixelView dst, int dx, int dy, int dw, int dh, PixelView src, int sx, int sy,
                     int sw, int sh, uint32_t alpha, QRect *changed)
{
    constexpr int kMostAcross = 16;
    constexpr int kMostDown = 16;
    constexpr int kMostSource = 8;
    if (dw <= 0 || dh <= 0 || dw > kMostAcross || dh > kMostDown || sw <= 0 || sh <= 0
        || sw > kMostSource || sh > kMostSource || dst.isNull() || src.isNull())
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
        int columns[kMostAcross];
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

// ---- Lines -----------------------------------------------------------------------------

// The one-pixel line walks the major axis: step k (0 <= k <= n) is at u = au + su * k on
// the major axis and v = av + sv * floor((2km + n) / 2n) on the minor one, that is the
// minor coordinate rounded to nearest with halves away from a. The steps inside the
// surface are found by solving those two formulas, so a line that reaches far outside
// costs only its visible part.
void walkThinLine(SpanWriter &out, QPoint a, QPoint b, bool dotted)
{
    const int64_t width = out.view().width;
    const int64_t height = out.view().height;
    const int64_t ddx = int64_t(b.x()) - a.x();
    const int64_t ddy = int64_t(b.y()) - a.y();
    const bool xMajor = std::abs(ddx) >= std::abs(ddy);
    const int64_t au = xMajor ? a.x() : a.y();
    const int64_t av = xMajor ? a.y() : a.x();
    const int64_t du = xMajor ? ddx : ddy;
    const int64_t dv = xMajor ? ddy : ddx;
    const int64_t su = du < 0 ? -1 : 1;
    const int64_t sv = dv < 0 ? -1 : 1;
    const int64_t n = std::abs(du);
    const int64_t m = std::abs(dv);
    const int64_t uLimit = xMajor ? width : height;
    const int64_t vLimit = xMajor ? height : width;

    int64_t k0 = 0;
    int64_t k1 = n;
    if (su > 0) {
        k0 = std::max(k0, -au);
        k1 = std::min(k1, uLimit - 1 - au);
    } else {
        k0 = std::max(k0, au - (uLimit - 1));
        k1 = std::min(k1, au);
    }
    // The minor offset floor((2km + n) / 2n) must lie in [tLow, tHigh].
    const int64_t tLow = sv > 0 ? -av : av - (vLimit - 1);
    const int64_t tHigh = sv > 0 ? vLimit - 1 - av : av;
    if (tHigh < 0)
        return;
    if (m == 0) {
        if (tLow > 0)
            return;
    } else {
        if (tLow > 0)
            k0 = std::max(k0, clampToInt64(ceilDiv<Wide>(Wide(2 * tLow - 1) * n, Wide(2) * m),
                                           k0, n + 1));
        k1 = std::min(k1, clampToInt64(ceilDiv<Wide>(Wide(2 * tHigh + 1) * n, Wide(2) * m) - 1,
                                       -1, k1));
    }
    if (k0 > k1)
        return;

    int64_t t = 0;
    int64_t remainder = 0;
    const int64_t denominator = 2 * n;
    if (n > 0) {
        const Wide numerator = Wide(2 * k0) * m + n;
        t = static_cast<int64_t>(numerator / denominator);
        remainder = static_cast<int64_t>(numerator % denominator);
    }
    int64_t u = au + su * k0;
    int64_t v = av + sv * t;
    int phase = static_cast<int>(k0 % 6);
    for (int64_t k = k0; k <= k1; ++k) {
        if (!dotted || phase < 3) {
            if (xMajor)
                out.pixel(static_cast<int>(u), static_cast<int>(v));
            else
                out.pixel(static_cast<int>(v), static_cast<int>(u));
        }
        phase = phase == 5 ? 0 : phase + 1;
        u += su;
        remainder += 2 * m;
        if (remainder >= denominator) {
            remainder -= denominator;
            v += sv;
        }
    }
}

// The integers x with low <= p * x + q <= high, as [from, to]; an empty range when
// there are none. With p == 0 either every x or none qualifies.
bool linearRange(int64_t p, int64_t q, int64_t low, int64_t high, int64_t &from, int64_t &to)
{
    constexpr int64_t kAll = int64_t(1) << 62;
    if (p == 0) {
        from = -kAll;
        to = kAll;
        return q >= low && q <= high;
    }
    if (p > 0) {
        from = ceilDiv(low - q, p);
        to = floorDiv(high - q, p);
    } else {
        from = ceilDiv(q - high, -p);
        to = floorDiv(q - low, -p);
    }
    return from <= to;
}

// Cuts the segment to the box by its parameter (Liang and Barsky), in floating point;
// false when nothing of it lies in the box.
bool cutSegment(double &x0, double &y0, double &x1, double &y1, double left, double top,
                double right, double bottom)
{
    double t0 = 0.0;
    double t1 = 1.0;
    const double vx = x1 - x0;
    const double vy = y1 - y0;
    const double p[4] = {-vx, vx, -vy, vy};
    const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return false;
    const double ox = x0;
    const double oy = y0;
    if (t0 > 0.0) {
        x0 = ox + t0 * vx;
        y0 = oy + t0 * vy;
    }
    if (t1 < 1.0) {
        x1 = ox + t1 * vx;
        y1 = oy + t1 * vy;
    }
    return true;
}

// The wide pen: pixel p is covered when its centre lies within width / 2 of the segment.
// An odd width centres the pen on the pixels of the segment's ends; an even width on the
// corner half a pixel up and to the left of them, so that a horizontal or vertical line
// of width w is exactly w pixels thick either way. Everything is solved in integers in
// doubled coordinates (pixel centres even, even-width ends odd), where the test reads
// dist^2 <= width^2. Per row the covered pixels are one run (the figure is convex): the
// union of the two end discs and of the band along the segment, each solved for x exactly.
void fillCapsule(SpanWriter &out, QPoint a, QPoint b, int width)
{
    int64_t ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
    const int64_t half = width / 2;
    const auto far = [](int64_t c) { return c > kExactCoordinateLimit || c < -kExactCoordinateLimit; };
    if (far(ax) || far(ay) || far(bx) || far(by)) {
        // Only the part near the surface can cover anything; the ends that move stay more
        // than a radius outside, so their caps do not show.
        const double margin = static_cast<double>(half + 2);
        double x0 = ax, y0 = ay, x1 = bx, y1 = by;
        if (!cutSegment(x0, y0, x1, y1, -margin, -margin, out.view().width - 1 + margin,
                        out.view().height - 1 + margin))
            return;
        ax = std::llround(x0);
        ay = std::llround(y0);
        bx = std::llround(x1);
        by = std::llround(y1);
    }
    const int64_t shift = width % 2 == 0 ? 1 : 0;
    const int64_t ax2 = 2 * ax - shift, ay2 = 2 * ay - shift;
    const int64_t bx2 = 2 * bx - shift, by2 = 2 * by - shift;
    const int64_t vx = bx2 - ax2;
    const int64_t vy = by2 - ay2;
    const int64_t lengthSquared = vx * vx + vy * vy;
    const int64_t widthSquared = int64_t(width) * width;
    // |cross| <= bandReach  <=>  cross^2 <= width^2 * |v|^2
    const int64_t bandReach = isqrt(Wide(widthSquared) * lengthSquared);

    const int64_t top = std::max<int64_t>(std::min(ay, by) - half, 0);
    const int64_t bottom = std::min<int64_t>(std::max(ay, by) + half, out.view().height - 1);
    for (int64_t y = top; y <= bottom; ++y) {
        const int64_t y2 = 2 * y;
        int64_t from = std::numeric_limits<int64_t>::max();
        int64_t to = std::numeric_limits<int64_t>::min();
        const auto disc = [&](int64_t cx2, int64_t cy2) {
            const int64_t rowOffset = y2 - cy2;
            const int64_t room = widthSquared - rowOffset * rowOffset;
            if (room < 0)
                return;
            // |2x - cx2| <= reach
            const int64_t reach = isqrt(room);
            from = std::min(from, ceilDiv<int64_t>(cx2 - reach, 2));
            to = std::max(to, floorDiv<int64_t>(cx2 + reach, 2));
        };
        disc(ax2, ay2);
        disc(bx2, by2);
        if (lengthSquared > 0) {
            // cross = (2x - ax2) * vy - (y2 - ay2) * vx, dot = (2x - ax2) * vx + (y2 - ay2) * vy
            int64_t crossFrom, crossTo, dotFrom, dotTo;
            const int64_t crossConstant = -ax2 * vy - (y2 - ay2) * vx;
            const int64_t dotConstant = -ax2 * vx + (y2 - ay2) * vy;
            if (linearRange(2 * vy, crossConstant, -bandReach, bandReach, crossFrom, crossTo)
                && linearRange(2 * vx, dotConstant, 0, lengthSquared, dotFrom, dotTo)) {
                const int64_t bandFrom = std::max(crossFrom, dotFrom);
                const int64_t bandTo = std::min(crossTo, dotTo);
                if (bandFrom <= bandTo) {
                    from = std::min(from, bandFrom);
                    to = std::max(to, bandTo);
                }
            }
        }
        if (from <= to)
            out.clippedSpan(y, from, to);
    }
}

// ---- Ellipses --------------------------------------------------------------------------

// The pixels whose centres lie inside an axis-aligned ellipse (closed, or open when
// `strict`), row by row. Pixel (x, y) has its centre at (x, y), like the centre given.
class EllipseRows {
public:
    EllipseRows(double cx, double cy, double rx, double ry, bool strict)
        : m_cx(cx), m_cy(cy), m_rx(rx), m_rx2(rx * rx), m_ry2(ry * ry), m_strict(strict)
    {
    }

    bool contains(double px, double py) const
    {
        const double lhs = px * px * m_ry2 + py * py * m_rx2;
        const double rhs = m_rx2 * m_ry2;
        return m_strict ? lhs < rhs : lhs <= rhs;
    }

    // The run [from, to] of row y, which is one run or none since the ellipse is convex.
    // A floating-point estimate is corrected against contains(), which decides alone.
    bool row(int64_t y, int64_t &from, int64_t &to) const
    {
        const double py = static_cast<double>(y) - m_cy;
        const double share = 1.0 - (py * py) / m_ry2;
        if (share < -1e-9)
            return false;
        const double reach = m_rx * std::sqrt(std::max(share, 0.0));
        const auto inside = [&](int64_t x) { return contains(static_cast<double>(x) - m_cx, py); };
        constexpr double kFar = 1e12;
        from = static_cast<int64_t>(std::ceil(std::clamp(m_cx - reach, -kFar, kFar)));
        to = static_cast<int64_t>(std::floor(std::clamp(m_cx + reach, -kFar, kFar)));
        // The estimate is off by a rounding error at most, so a few steps settle it; the
        // bound only guards against nonsense input.
        constexpr int kSteps = 4;
        if (from > to) {
            const auto nearFloor = static_cast<int64_t>(std::floor(std::clamp(m_cx, -kFar, kFar)));
            if (inside(nearFloor))
                from = to = nearFloor;
            else if (inside(nearFloor + 1))
                from = to = nearFloor + 1;
            else
                return false;
        }
        for (int i = 0; i < kSteps && from <= to && !inside(from); ++i)
            ++from;
        for (int i = 0; i < kSteps && from <= to && !inside(to); ++i)
            --to;
        if (from > to || !inside(from))
            return false;
        for (int i = 0; i < kSteps && inside(from - 1); ++i)
            --from;
        for (int i = 0; i < kSteps && inside(to + 1); ++i)
            ++to;
        return true;
    }

    // Rows outside [firstRow, lastRow] hold nothing; clamped far outside any surface.
    int64_t firstRow() const { return toRow(std::floor(m_cy - std::sqrt(m_ry2))) - 1; }
    int64_t lastRow() const { return toRow(std::ceil(m_cy + std::sqrt(m_ry2))) + 1; }

private:
    static int64_t toRow(double v) { return static_cast<int64_t>(std::clamp(v, -1e12, 1e12)); }

    double m_cx, m_cy, m_rx, m_rx2, m_ry2;
    bool m_strict;
};

// A one-pixel outline: the pixels of the filled ellipse of radii r + 1/2 that have a
// 4-neighbour outside it. That boundary of a convex set of pixels is 8-connected and one
// pixel thin, and in each row it is the filled run minus the part that has filled
// pixels above and below, so at most two runs.
void drawThinEllipse(SpanWriter &out, double cx, double cy, double rx, double ry)
{
    // A radius under half a pixel leaves the figure no room in that direction: put it on
    // the nearest pixel column (row), so that it shows as a line or a dot.
    if (rx < 0.5)
        cx = nearest(cx);
    if (ry < 0.5)
        cy = nearest(cy);
    const EllipseRows filled(cx, cy, rx + 0.5, ry + 0.5, false);
    const int64_t top = std::max<int64_t>(filled.firstRow(), 0);
    const int64_t bottom = std::min<int64_t>(filled.lastRow(), out.view().height - 1);
    if (top > bottom)
        return;
    struct Run {
        bool present;
        int64_t from, to;
    };
    const auto runOf = [&](int64_t y) {
        Run r{};
        r.present = filled.row(y, r.from, r.to);
        return r;
    };
    Run above = runOf(top - 1);
    Run here = runOf(top);
    for (int64_t y = top; y <= bottom; ++y) {
        const Run below = runOf(y + 1);
        if (here.present) {
            int64_t innerFrom = here.from + 1;
            int64_t innerTo = here.to - 1;
            if (above.present && below.present) {
                innerFrom = std::max({innerFrom, above.from, below.from});
                innerTo = std::min({innerTo, above.to, below.to});
            } else {
                innerTo = innerFrom - 1;
            }
            if (innerFrom <= innerTo) {
                out.clippedSpan(y, here.from, innerFrom - 1);
                out.clippedSpan(y, innerTo + 1, here.to);
            } else {
                out.clippedSpan(y, here.from, here.to);
            }
        }
        above = here;
        here = below;
    }
}

// The ring between the ellipses of radii r - w/2 and r + w/2: pixels inside the outer
// one (edge included) and not strictly inside the inner one.
void drawRing(SpanWriter &out, double cx, double cy, double rx, double ry, int width)
{
    const double half = width / 2.0;
    const EllipseRows outer(cx, cy, rx + half, ry + half, false);
    const bool hollow = rx - half > 0.0 && ry - half > 0.0;
    const EllipseRows inner(cx, cy, rx - half, ry - half, true);
    const int64_t top = std::max<int64_t>(outer.firstRow(), 0);
    const int64_t bottom = std::min<int64_t>(outer.lastRow(), out.view().height - 1);
    for (int64_t y = top; y <= bottom; ++y) {
        int64_t from, to;
        if (!outer.row(y, from, to))
            continue;
        int64_t holeFrom, holeTo;
        if (hollow && inner.row(y, holeFrom, holeTo)) {
            holeFrom = std::max(holeFrom, from);
            holeTo = std::min(holeTo, to);
            out.clippedSpan(y, from, holeFrom - 1);
            out.clippedSpan(y, holeTo + 1, to);
        } else {
            out.clippedSpan(y, from, to);
        }
    }
}

}  // namespace

PixelView viewOf(QImage &image)
{
    if (image.isNull())
        return PixelView{};
    if (image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_RGB32);
    return PixelView{reinterpret_cast<uint32_t *>(image.bits()), image.width(), image.height(),
                     static_cast<int>(image.bytesPerLine() / static_cast<qsizetype>(sizeof(uint32_t)))};
}

QImage makeSurface(int width, int height, uint32_t fill)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    if (!image.isNull())
        image.fill(fill | kOpaque);
    return image;
}

void copyBlock(PixelView dst, int dx, int dy, PixelView src, int sx, int sy, int w, int h,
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

void stretchBlock(PixelView dst, int dx, int dy, int dw, int dh, PixelView src, int sx, int sy,
                  int sw, int sh, QRect *changed)
{
    stretchWith(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, changed,
                [](uint32_t, uint32_t s) { return s; }, true);
}

void blendBlock(PixelView dst, int dx, int dy, int dw, int dh, PixelView src, int sx, int sy,
                int sw, int sh, uint8_t alpha, QRect *changed)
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

void floodFillSurface(PixelView dst, int x, int y, uint32_t surface, uint32_t fill,
                      QRect *changed)
{
    if (dst.isNull() || x < 0 || y < 0 || x >= dst.width || y >= dst.height)
        return;
    surface |= kOpaque;
    fill |= kOpaque;
    if (surface == fill || dst.row(y)[x] != surface)
        return;

    // Scanline fill with a stack of spans (after Heckbert's seed fill): a span records a
    // run of row `y` that was just filled and the direction `dy` of the row to explore
    // next; runs that reach past their parent's ends are also explored back the other way.
    struct Span {
        int y, from, to, dy;
    };
    thread_local std::vector<Span> stack;
    stack.clear();
    const int width = dst.width;
    const int height = dst.height;
    const auto push = [&](int row, int from, int to, int dy) {
        if (row + dy >= 0 && row + dy < height)
            stack.push_back(Span{row, from, to, dy});
    };
    int minX = x, maxX = x, minY = y, maxY = y;
    push(y, x, x, 1);
    push(y + 1, x, x, -1);  // popped first: fills the seed's own row
    while (!stack.empty()) {
        const Span span = stack.back();
        stack.pop_back();
        const int row = span.y + span.dy;
        const int dy = span.dy;
        uint32_t *p = dst.row(row);
        int cx = span.from;
        int left;
        if (p[cx] == surface) {
            // Extend to the left of the parent's start, then fill.
            left = cx;
            while (left > 0 && p[left - 1] == surface)
                --left;
            if (left < span.from)
                push(row, left, span.from - 1, -dy);
            cx = span.from + 1;
        } else {
            left = -1;  // no run started yet: skip to the next matching pixel
        }
        for (;;) {
            if (left >= 0) {
                while (cx < width && p[cx] == surface)
                    ++cx;
                fillPixels(p + left, static_cast<size_t>(cx - left), fill);
                minX = std::min(minX, left);
                maxX = std::max(maxX, cx - 1);
                minY = std::min(minY, row);
                maxY = std::max(maxY, row);
                push(row, left, cx - 1, dy);
                if (cx > span.to + 1)
                    push(row, span.to + 1, cx - 1, -dy);
            }
            // Skip what is not the surface colour inside the parent's extent.
            ++cx;
            while (cx <= span.to && p[cx] != surface)
                ++cx;
            if (cx > span.to)
                break;
            left = cx;
        }
    }
    reportRect(changed, minX, minY, maxX - minX + 1, maxY - minY + 1);
}

void fillRect(PixelView dst, QRect rect, uint32_t colour, PenMode mode, QRect *changed)
{
    if (dst.isNull() || rect.isEmpty())
        return;
    const int64_t x0 = std::max<int64_t>(rect.left(), 0);
    const int64_t x1 = std::min<int64_t>(rect.right(), dst.width - 1);
    const int64_t y0 = std::max<int64_t>(rect.top(), 0);
    const int64_t y1 = std::min<int64_t>(rect.bottom(), dst.height - 1);
    if (x0 > x1 || y0 > y1)
        return;
    SpanWriter out(dst, colour, mode);
    for (int64_t y = y0; y <= y1; ++y)
        out.span(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1));
    out.report(changed);
}

void drawLine(PixelView dst, QPoint a, QPoint b, const Pen &pen, QRect *changed)
{
    if (dst.isNull())
        return;
    SpanWriter out(dst, pen.colour, pen.mode);
    if (pen.width <= 1)
        walkThinLine(out, a, b, pen.style == PenStyle::Dotted);
    else
        fillCapsule(out, a, b, std::min(pen.width, kMaxPenWidth));
    out.report(changed);
}

void drawEllipse(PixelView dst, QPointF centre, double rx, double ry, const Pen &pen,
                 QRect *changed)
{
    if (dst.isNull() || !std::isfinite(centre.x()) || !std::isfinite(centre.y())
        || !std::isfinite(rx) || !std::isfinite(ry))
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    SpanWriter out(dst, pen.colour, pen.mode);
    if (pen.width <= 1)
        drawThinEllipse(out, centre.x(), centre.y(), rx, ry);
    else
        drawRing(out, centre.x(), centre.y(), rx, ry, std::min(pen.width, kMaxPenWidth));
    out.report(changed);
}

}  // namespace raster
