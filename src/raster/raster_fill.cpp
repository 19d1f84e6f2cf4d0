#include "raster/raster.h"

#include "raster/raster_spans.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Solid rectangles and the flood fill.

namespace raster {

using namespace detail;

void floodFillSurface(PixelView dst, int x, int y, uint32_t surface, uint32_t fill,
                      QRect *changed)
{
    if (dst.isNull() || x < 0 || y < 0 || x >= dst.width || y >= dst.height)
        return;
    surface |= Opaque;
    fill |= Opaque;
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

}  // namespace raster
