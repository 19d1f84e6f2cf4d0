#pragma once
// How the program's windows are laid out and lettered: the interface font, the twips of
// the window designs in pixels, and system colours as toolkit colours.

#include "platform/win32.h"

#include <QColor>
#include <QFont>
#include <QRect>

// The interface font: in Japanese a Japanese sans (Noto Sans CJK JP, or the desktop's
// sans where it is missing), in English the desktop's sans; either at
// `points` as they measure at 96 dpi, sized in pixels. The windows keep their pixel sizes
// whatever font resolution the desktop asks for, so their text keeps its size too.
QFont interfaceFont(double points);
// The same size rule for any font (the toolkit's menus and message boxes).
QFont withPixelSize(QFont font, double points);

// `font` made smaller, in whole pixels, until `text` fits `box` (a zero height or width
// leaves that side free); `flags` are the drawing flags: the alignment, and
// Qt::TextWordWrap to let it wrap. The letters, descenders and underline must keep
// inside; the space a line keeps above and below them may overhang. A font that fits
// already is returned as it is; none is made smaller than 6 pixels.
QFont fittedFont(QFont font, const QString &text, QSize box, int flags = Qt::TextSingleLine);

// A position or size of a window design, given in twips, on whole pixels.
int pixelsFromTwips(int twips);
QRect pixelRectFromTwips(int left, int top, int width, int height);

QColor qColorOf(COLORREF colour);
