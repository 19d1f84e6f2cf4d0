#pragma once
// A change of the canvas's tool, as a key or a wheel notch makes it. The keys and the
// wheel take different steps for the same tool (which unit, which pen, where the eraser's
// picture comes from in the magnified view), so each names the steps it takes.

#include <cstdint>

namespace canvas {

enum class ZoomHandover {
    None,
    // In the magnified view, the eraser's picture becomes what the screen shows...
    FromScreen,
    // ...or what the canvas shows.
    FromCanvas,
};

// The steps run in the order of the members.
struct ToolChange {
    ZoomHandover zoomHandover = ZoomHandover::None;
    bool endShape = false;  // ShapeInProgress = 0
    // CurrentMode = SelectedMode = mode, with that mode's pointer. 0 is the dot cursor:
    // its own pointer beside the mode in force, which stays.
    int16_t mode = 0;
    bool penWidth = false;   // DrawWidth from PenWidthIndex, solid lines
    int16_t scaleMode = 0;   // the coordinate unit; 0 leaves it
    bool rangePen = false;   // 1 pixel wide, dotted, not-xor
    // Last, DotCursor is 1 for the dot cursor and 0 for a tool.
};

}  // namespace canvas
