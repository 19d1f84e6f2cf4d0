#pragma once
// The picture box: a persistent picture (`Image`, drawn into while AutoRedraw is on) and,
// when it has a window, a visible surface (what the user sees, drawn into while AutoRedraw
// is off). Coordinates of the drawing methods and of the mouse events are in the box's
// scale: twips (ScaleMode 1, 15 per pixel) or pixels (ScaleMode 3).
//
// Assigning `Picture` replaces the persistent picture with the background colour and the
// new picture (auto-size boxes take its size) and repaints the visible surface from it,
// which wipes every drawing made on the surface with AutoRedraw off.
//
// Every write to the visible surface is reported as a changed rectangle; the box's view
// repaints only those rectangles.

#include "platform/raster.h"
#include "platform/win32.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>

class QWidget;
class QCursor;

// A cursor picture with its hot spot (an icon's hot spot is its centre).
struct CursorPicture {
    QImage image;  // 32 x 32, ARGB32 with transparency
    QPoint hotSpot;
};

class PictureBox {
public:
    enum class Kind { Hidden, Windowed };
    // A windowed box gets a widget and a window record (child of `parentWindow`, inside
    // `parentWidget`); a hidden one is a buffer only (the picture store's buffers).
    PictureBox(Kind kind, QWidget *parentWidget = nullptr, HWND parentWindow = nullptr);
    ~PictureBox();
    PictureBox(const PictureBox &) = delete;
    PictureBox &operator=(const PictureBox &) = delete;

    // ---- Geometry (twips, as the form runtime gives it) ----
    int32_t Left() const;
    int32_t Top() const;
    int32_t Width() const;   // outer size in twips (no border)
    int32_t Height() const;
    void setWidth(int32_t twips);
    void setHeight(int32_t twips);
    void Move(int32_t left, int32_t top, int32_t width, int32_t height);
    bool AutoSize = false;
    int16_t ScaleMode() const { return m_scaleMode; }
    void setScaleMode(int16_t mode);  // 1 twips, 3 pixels
    float ScaleWidth() const;
    float ScaleHeight() const;
    int pixelWidth() const;
    int pixelHeight() const;

    // ---- Pictures ----
    bool AutoRedraw() const { return m_autoRedraw; }
    void setAutoRedraw(bool on);
    void setPicture(const QImage &picture);  // `Picture = ...`
    void clearPicture();                     // `Picture = Nothing` / `LoadPicture("")`
    QImage Image() const;                    // the persistent picture
    HDC hDC();                               // persistent while AutoRedraw, else the surface
    void Refresh();                          // shows the persistent picture (AutoRedraw on)
    COLORREF BackColor() const { return m_backColor; }
    void setBackColor(COLORREF colour);

    // ---- Pen state ----
    int16_t DrawWidth = 1;
    int16_t DrawMode = 13;  // 13 copy pen, 10 not-xor pen
    int16_t DrawStyle = 0;  // 0 solid, 2 dotted
    int16_t FillStyle = 1;  // 0 solid, 1 transparent
    COLORREF FillColor = 0;
    COLORREF ForeColor = 0;

    // ---- Drawing methods, in the box's scale ----
    enum class LineKind { Segment, Box, FilledBox };
    void Line(float x1, float y1, float x2, float y2, COLORREF colour,
              LineKind kind = LineKind::Segment);
    // Aspect below 1 (by magnitude): horizontal radius r, vertical r * |aspect|;
    // otherwise vertical r, horizontal r / |aspect|. r is in the horizontal unit.
    void Circle(float x, float y, float radius, COLORREF colour, float aspect = 1.0f);
    // Draws `picture` into the destination rectangle, scaling; a negative width or height
    // mirrors it. Source rectangle: the whole picture unless given (in its pixels).
    void PaintPicture(const QImage &picture, float x, float y, float width, float height,
                      QRect source = QRect());
    COLORREF Point(float x, float y);

    // ---- Pointer ----
    int16_t MousePointer() const { return m_mousePointer; }
    void setMousePointer(int16_t pointer);  // 0 default, 99 custom (MouseIcon)
    void setMouseIcon(const CursorPicture &icon);
    const CursorPicture &MouseIcon() const { return m_mouseIcon; }

    // ---- Events (in the box's scale), set by the form ----
    std::function<void(int16_t button, int16_t shift, float x, float y)> MouseDown, MouseMove,
        MouseUp;
    std::function<void(int16_t &keyCode, int16_t shift)> KeyDown;
    std::function<void()> Paint;

    HWND hWnd() const { return m_window; }
    QWidget *widget() const;
    const QImage &surface() const;  // the visible pixels (the persistent ones when hidden)

    // Conversions between the box's scale and its pixels.
    double toPixelsX(double v) const;
    double toPixelsY(double v) const;
    float fromPixelsX(int px) const;
    float fromPixelsY(int py) const;

    // Called by DeviceContext writers (BitBlt, AlphaBlend, ExtFloodFill) with the
    // rectangle of pixels changed on `image`.
    void imageChanged(const QImage *image, QRect rect);

private:
    class View;
    raster::Pen pen(COLORREF colour) const;
    QImage &drawTarget();
    void damage(QRect rect);
    void resizePixels(int width, int height);

    Kind m_kind;
    HWND m_window = nullptr;
    View *m_view = nullptr;
    QImage m_image;    // persistent picture
    QImage m_surface;  // visible pixels (windowed boxes only)
    DeviceContext m_imageDC;
    DeviceContext m_surfaceDC;
    bool m_autoRedraw = false;
    int16_t m_scaleMode = 1;
    QRect m_rectTwips;
    COLORREF m_backColor = RGB(255, 255, 255);
    int16_t m_mousePointer = 0;
    CursorPicture m_mouseIcon;
};
