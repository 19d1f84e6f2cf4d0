#pragma once
// The pictures the palette draws for itself: the exit icon, the close cross, the buffer,
// printer, turn and tool icons, and the palette's own colours.

#include "platform/win32.h"

#include <QImage>
#include <QSize>

#include <cstdint>

namespace palette {

constexpr COLORREF PaletteBackColour = RGB(0, 0, 64);
constexpr COLORREF TitleBackColour = RGB(0, 0, 192);
constexpr COLORREF MarkerArrowColour = RGB(192, 64, 0);

// Left edges (twips) of the "▼" over the colour buttons by PenColorIndex 1..11, and over
// the pen-width buttons by PenWidthIndex 1..3; -1 for other values. The palette and the
// settings dialog set their buttons alike.
int colourMarkerLeft(int32_t colorIndex);
int widthMarkerLeft(int32_t widthIndex);

QImage drawExitIcon(QSize size);
QImage drawCrossIcon(QSize size);

// The buffer buttons: a screen with the buffer's number in pips, and an arrow into it
// (save) or out of it (load).
enum class BufferDirection { Save, Load };
QImage drawBufferIcon(QSize size, int number, BufferDirection direction);
QImage drawPrinterIcon(QSize size);
QImage drawRotateIcon(QSize size);
// The tool buttons show the canvas pointer of their tool, by tool number 1..10.
QImage drawToolIcon(int tool);

}  // namespace palette
