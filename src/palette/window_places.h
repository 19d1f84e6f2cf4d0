#pragma once
// Where the palette and the settings dialog open. Their places come from the settings
// file, which may hold any 32-bit value: they are worked out in 64 bits, so that no sum
// or product of them overflows, and measured against the screen in pixels.

#include <QPoint>
#include <QSize>

#include <cstdint>

namespace palette {

// The palette window's size in pixels at 96 dpi, the same at every opening; on a display
// of another resolution it is designScale() times as large (paletteSize). Whoever places
// the palette without a window at hand (the wheel, say) measures with paletteSize().
constexpr int16_t PaletteWidthPx = 194;
constexpr int16_t PaletteHeightPx = 308;
QSize paletteSize();

// The top-left corner, in pixels, nearest to (left, top) at which a window of `size` lies
// wholly on a screen of `screen`; a window larger than the screen is put at its top or
// left edge.
QPoint placeOnScreen(int64_t left, int64_t top, QSize size, QSize screen);

// Whether a window of `size` at (left, top) shows at least one of its pixels on a screen
// of `screen`.
bool meetsScreen(int64_t left, int64_t top, QSize size, QSize screen);

}  // namespace palette
