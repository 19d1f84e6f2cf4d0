#pragma once
// The toolbar's own pictures, drawn in code: its face (frame, title bar and the
// background of the button row), the six button pictures and the icon shown in the tray.

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>

namespace toolbar {

// Outer size of the toolbar window in pixels, frame and title bar included.
constexpr int WindowWidthPx = 150;
constexpr int WindowHeightPx = 38;
// The thin frame drawn by the window itself, so that the outer size is exact under any
// window manager: a one-pixel border round a 16-pixel title bar and the client area.
constexpr int BorderPx = 1;
constexpr int TitleBarHeightPx = 16;
// The client area's origin inside the window; control positions are relative to it.
constexpr int ClientLeftPx = BorderPx;
constexpr int ClientTopPx = BorderPx + TitleBarHeightPx;

// The title bar and its close box, in window pixels.
QRect titleBarRect();
QRect closeBoxRect();

// The whole face of the window: border, title bar with `caption` and close box, and the
// button row's background (a light grey gradient around RGB 192, 192, 192).
QImage drawToolbarFace(const QString &caption, const QFont &font);

// Button pictures, each fitted into `size` pixels on a transparent background.
QImage drawMarkerPicture(QSize size);
QImage drawBufferPicture(QSize size, int number, const QFont &font);
QImage drawWhiteboardPicture(QSize size);
QImage drawSettingsPicture(QSize size);

// The program's icon (32 x 32): the tray icon and the toolbar window's icon.
QImage drawToolbarIcon();

}  // namespace toolbar
