#include "raster/raster.h"

#include "raster/raster_spans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// Lines, ellipses and box outlines.

namespace raster {

using namespace detail;

namespace {

// Set-up arithmetic on coordinates that may be anywhere in the int range (a line from
// -2^31 to 2^31 has a squared length of 2^65) is done in 128 bits; the per-pixel loops
// never need it.
using Wide = __int128;

// Pens wider than this are drawn this wide; it keeps the exact integer geometry of
// wide lines inside 64 bits and is far wider than any screen.
constexpr int MaxPenWidth = 1 << 16;
// Wide lines whose ends lie further out than this are first cut to the surface.
constexpr int64_t ExactCoordinateLimit = int64_t(1) << 24;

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
    constexpr int64_t All = int64_t(1) << 62;
    if (p == 0) {
        from = -All;
        to = All;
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
    const auto far = [](int64_t c) { return c > ExactCoordinateLimit || c < -ExactCoordinateLimit; };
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
        constexpr double Far = 1e12;
        from = static_cast<int64_t>(std::ceil(std::clamp(m_cx - reach, -Far, Far)));
        to = static_cast<int64_t>(std::floor(std::clamp(m_cx + reach, -Far, Far)));
        // The estimate is off by a rounding error at most, so a few steps settle it; the
        // bound only guards against nonsense input.
        constexpr int Steps = 4;
        if (from > to) {
            const auto nearFloor = static_cast<int64_t>(std::floor(std::clamp(m_cx, -Far, Far)));
            if (inside(nearFloor))
                from = to = nearFloor;
            else if (inside(nearFloor + 1))
                from = to = nearFloor + 1;
            else
                return false;
        }
        for (int i = 0; i < Steps && from <= to && !inside(from); ++i)
            ++from;
        for (int i = 0; i < Steps && from <= to && !inside(to); ++i)
            --to;
        if (from > to || !inside(from))
            return false;
        for (int i = 0; i < Steps && inside(from - 1); ++i)
            --from;
        for (int i = 0; i < Steps && inside(to + 1); ++i)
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

// ---- Boxes -----------------------------------------------------------------------------

// Outline of the box with corners `box` (both included) as four pieces that do not
// overlap: a band of the pen's width centred on each edge, the corners belonging to the
// top and bottom bands. Under the not-xor pen every pixel then changes exactly once.
void drawSolidBox(PixelView view, QRect box, const Pen &pen, QRect *changed)
{
    const int w = pen.width;
    const int before = (w - 1) / 2;
    const QRect outer(QPoint(box.left() - before, box.top() - before),
                      QPoint(box.right() - before + w - 1, box.bottom() - before + w - 1));
    const QRect inner(QPoint(outer.left() + w, outer.top() + w),
                      QPoint(outer.right() - w, outer.bottom() - w));
    if (inner.width() <= 0 || inner.height() <= 0) {
        fillRect(view, outer, pen.colour, pen.mode, changed);
        return;
    }
    const QRect pieces[] = {
        QRect(outer.topLeft(), QPoint(outer.right(), inner.top() - 1)),
        QRect(QPoint(outer.left(), inner.bottom() + 1), outer.bottomRight()),
        QRect(QPoint(outer.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())),
        QRect(QPoint(inner.right() + 1, inner.top()), QPoint(outer.right(), inner.bottom())),
    };
    for (const QRect &piece : pieces)
        fillRect(view, piece, pen.colour, pen.mode, changed);
}

// A dotted one-pixel outline: the perimeter walked once, clockwise from the top-left
// corner, 3 pixels on and 3 off, each run of dots written as one small rectangle.
void drawDottedBox(PixelView view, QRect box, const Pen &pen, QRect *changed)
{
    struct Leg {
        QPoint start;
        QPoint step;
        int length;
    };
    const int l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
    Leg legs[4];
    int legCount = 0;
    if (t == b) {
        legs[legCount++] = {QPoint(l, t), QPoint(1, 0), r - l + 1};
    } else if (l == r) {
        legs[legCount++] = {QPoint(l, t), QPoint(0, 1), b - t + 1};
    } else {
        legs[legCount++] = {QPoint(l, t), QPoint(1, 0), r - l + 1};
        legs[legCount++] = {QPoint(r, t + 1), QPoint(0, 1), b - t};
        legs[legCount++] = {QPoint(r - 1, b), QPoint(-1, 0), r - l};
        legs[legCount++] = {QPoint(l, b - 1), QPoint(0, -1), b - t - 1};
    }
    int phase = 0;  // position in the 6-pixel pattern, carried round the corners
    for (int i = 0; i < legCount; ++i) {
        const Leg &leg = legs[i];
        int k = 0;
        while (k < leg.length) {
            if (phase < 3) {
                const int run = std::min(3 - phase, leg.length - k);
                const QPoint first = leg.start + leg.step * k;
                const QPoint last = leg.start + leg.step * (k + run - 1);
                fillRect(view,
                                 QRect(QPoint(std::min(first.x(), last.x()), std::min(first.y(), last.y())),
                                       QPoint(std::max(first.x(), last.x()), std::max(first.y(), last.y()))),
                                 pen.colour, pen.mode, changed);
                k += run;
                phase = (phase + run) % 6;
            } else {
                const int gap = std::min(6 - phase, leg.length - k);
                k += gap;
                phase = (phase + gap) % 6;
            }
        }
    }
}

}  // namespace

void drawLine(PixelView dst, QPoint a, QPoint b, const Pen &pen, QRect *changed)
{
    if (dst.isNull())
        return;
    SpanWriter out(dst, pen.colour, pen.mode);
    if (pen.width <= 1)
        walkThinLine(out, a, b, pen.style == PenStyle::Dotted);
    else
        fillCapsule(out, a, b, std::min(pen.width, MaxPenWidth));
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
        drawRing(out, centre.x(), centre.y(), rx, ry, std::min(pen.width, MaxPenWidth));
    out.report(changed);
}


void drawBox(PixelView dst, QRect box, const Pen &pen, QRect *changed)
{
    if (dst.isNull())
        return;
    if (pen.style == PenStyle::Dotted && pen.width <= 1)
        drawDottedBox(dst, box, pen, changed);
    else
        drawSolidBox(dst, box, pen, changed);
}

}  // namespace raster
