#pragma once
// How the program's windows are laid out and lettered: the interface font, the twips of
// the window designs in pixels, and system colours as toolkit colours.

#include "platform/win32.h"

#include <QColor>
#include <QFont>
#include <QRect>

// A Japanese sans (Noto Sans CJK JP, or the desktop's sans where it is missing) at
// `points` as they measure at 96 dpi, sized in pixels. The windows keep their pixel sizes
// whatever font resolution the desktop asks for, so their text keeps its size too.
QFont interfaceFont(double points);
// The same size rule for any font (the toolkit's menus and message boxes).
QFont withPixelSize(QFont font, double points);

// A position or size of a window design, given in twips, on whole pixels.
int pixelsFromTwips(int twips);
QRect pixelRectFromTwips(int left, int top, int width, int height);

QColor qColorOf(COLORREF colour);
