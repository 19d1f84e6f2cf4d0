#pragma once
// The canvas's pen: the picture box's scale, pen and fill values the tools set, and the
// pen colours by PenColorIndex as the tools share them.

#include "platform/win32.h"

#include <cstdint>
#include <optional>

namespace canvas {

// ScaleMode
constexpr int16_t ScaleTwips = 1;
constexpr int16_t ScalePixels = 3;
// DrawMode
constexpr int16_t PenNotXor = 10;
constexpr int16_t PenCopy = 13;
// DrawStyle
constexpr int16_t StyleSolid = 0;
constexpr int16_t StyleDotted = 2;
// FillStyle
constexpr int16_t FillSolid = 0;
constexpr int16_t FillTransparent = 1;

// Picture1.DrawWidth of a PenWidthIndex: 2, 5 or 8 pixels; any other index leaves the
// width as it is (`unchanged`).
inline int16_t drawWidthForPenWidth(int32_t penWidthIndex, int16_t unchanged)
{
    switch (penWidthIndex) {
    case 1: return 2;
    case 2: return 5;
    case 3: return 8;
    default: return unchanged;
    }
}

// The pure colours of indices 3 to 11 (red, green, blue, yellow, magenta, cyan, orange,
// brown, black). Indices 1 (grey) and 2 (white) differ from tool to tool; nothing
// outside 1..11.
inline std::optional<COLORREF> pureColour(int32_t colorIndex)
{
    static constexpr COLORREF colours[] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),
                                           RGB(255, 255, 0), RGB(255, 0, 255), RGB(0, 255, 255),
                                           RGB(255, 128, 0), RGB(128, 64, 64), RGB(0, 0, 0)};
    if (colorIndex >= 3 && colorIndex <= 11)
        return colours[colorIndex - 3];
    return std::nullopt;
}

}  // namespace canvas
