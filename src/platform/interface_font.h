#pragma once
// The font of the program's windows.

#include <QFont>

// A Japanese sans (Noto Sans CJK JP, or the desktop's sans where it is missing) at
// `points` as they measure at 96 dpi, sized in pixels. The windows keep their pixel sizes
// whatever font resolution the desktop asks for, so their text keeps its size too.
QFont interfaceFont(double points);
// The same size rule for any font (the toolkit's menus and message boxes).
QFont withPixelSize(QFont font, double points);
