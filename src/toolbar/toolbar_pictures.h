#pragma once
// The toolbar's own pictures, drawn in code: its face (frame, title bar and the
// background of the button row), the six button pictures and the icon shown in the tray.

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>

namespace toolbar {

// The toolbar's design at 96 dpi, in pixels: its outer size, frame and title bar
// included, and the thin frame drawn by the window itself, so that the outer size is
// exact under any window manager: a one-pixel border round a 16-pixel title bar and the
// client area. On a display of another resolution each comes out designScale() times
// as large (the functions below).
constexpr int WindowWidthPx = 150;
constexpr int WindowHeightPx = 38;
constexpr int BorderPx = 1;
constexpr int TitleBarHeightPx = 16;

// The same on this display, in device pixels.
int windowWidth();
int windowHeight();
int border();
// The client area's origin inside the window; control positions are relative to it.
int clientLeft();
int clientTop();

// The title bar and its close box, in window pixels of this display.
QRect titleBarRect();
QRect closeBoxRect();

// The whole face of the window: border, title bar with `caption` and close box, and the
// button row's background (a light grey gradient around RGB 192, 192, 192).
QImage drawToolbarFace(const QString &caption, const QFont &font);

// Button pictures, each fitted into `size` design pixels on a transparent background and
// drawn at the display's scale (a picture of designSize(size) device pixels).
QImage drawMarkerPicture(QSize size);
QImage drawBufferPicture(QSize size, int number, const QFont &font);
QImage drawWhiteboardPicture(QSize size);
QImage drawSettingsPicture(QSize size);

// The program's icon (32 x 32 design pixels, drawn at the display's scale): the tray icon
// and the toolbar window's icon.
QImage drawToolbarIcon();

}  // namespace toolbar
