#pragma once
// What the raster operations share inside the library: colour bits, exact integer
// division and the writer of pen spans.

#include "raster/raster.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace raster::detail {

constexpr uint32_t Opaque = 0xff000000u;
constexpr uint32_t Black = 0xff000000u;
constexpr uint32_t RgbMask = 0x00ffffffu;

template <class T>
inline T floorDiv(T n, T d)
{
    T q = n / d;
    if (n % d != 0 && ((n < 0) != (d < 0)))
        --q;
    return q;
}

template <class T>
inline T ceilDiv(T n, T d)
{
    T q = n / d;
    if (n % d != 0 && ((n < 0) == (d < 0)))
        ++q;
    return q;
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
        : m_view(view), m_colour(colour | Opaque), m_xorMask(~colour & RgbMask), m_mode(mode)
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
                row[x] = (row[x] ^ mask) | Opaque;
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
        p = m_mode == PenMode::Copy ? m_colour : ((p ^ m_xorMask) | Opaque);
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

}  // namespace raster::detail
