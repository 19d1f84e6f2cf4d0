#pragma once
// The picture box: a persistent picture (`Image`, drawn into while AutoRedraw is on) and,
// when it has a window, a visible surface (what the user sees, drawn into while AutoRedraw
// is off). Coordinates of the drawing methods and of the mouse events are in the box's
// scale: twips (ScaleMode 1, twipsPerPixel() of them a pixel) or pixels (ScaleMode 3).
//
// Assigning `Picture` replaces the persistent picture with the background colour and the
// new picture (auto-size boxes take its size) and repaints the visible surface from it,
// which wipes every drawing made on the surface with AutoRedraw off.
//
// Every write to the visible surface is reported as a changed rectangle; the box's view
// repaints only those rectangles.
//
// Both pictures are Format_RGB32 of the box's pixel size. They share their pixels where
// they can (a picture assigned to the box is not copied until something draws on it), so
// Image(), setPicture() and Refresh() cost no full copy by themselves.

#include "platform/win32.h"
#include "raster/raster.h"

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

// Sizes the backing store of the unshown top-level `window` to `size` and writes `frame`
// into it when the frame has that size and the store is a plain 32-bit image: the first
// paint of a picture box at the window's corner whose visible surface is then still
// `frame` itself copies nothing, and the pages of a new store, otherwise handed out one
// fault each by that paint (a few milliseconds at 1920 x 1080, tens at 3840 x 2160), are
// made here. Without a frame the store is only sized. Nothing is flushed, so none of this
// reaches the screen early.
void prepaintWindow(QWidget &window, QSize size, const QImage &frame);

class PictureBox final : public SurfaceOwner {
public:
    enum class Kind { Hidden, Windowed };
    // A windowed box gets a widget and a window record (child of `parentWindow`, inside
    // `parentWidget`); a hidden one is a buffer only (the picture store's buffers).
    PictureBox(Kind kind, QWidget *parentWidget = nullptr, HWND parentWindow = nullptr);
    ~PictureBox();
    PictureBox(const PictureBox &) = delete;
    PictureBox &operator=(const PictureBox &) = delete;

    // ---- Geometry (twips, as the form runtime gives it) ----
    // The pixel size is the twips size over the twips per pixel, to the nearest integer. A resize keeps
    // the pixels that still fit and fills new area with BackColor.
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
    // `Picture = ...`: the persistent picture becomes BackColor with `picture` at (0, 0)
    // (an auto-size box first takes its size), and so does the visible surface, which
    // wipes what was drawn on it. A null picture clears.
    void setPicture(const QImage &picture);
    void clearPicture();                     // `Picture = Nothing` / `LoadPicture("")`
    // What drawing reaches, turned by 180 degrees where it is.
    void turnHalfRound();
    QImage Image() const;                    // the persistent picture (a shared copy)
    // A hidden box only: gives its pixels back. The picture reads as BackColor at the
    // box's size from now on; pixels are made again when something draws on or reads
    // it, and a resize or a new picture needs none. A buffer that no later step reads
    // costs no memory between captures this way.
    void releasePixels();
    // False while the pixels are released and not made again.
    bool holdsPixels() const { return !m_pixelsPending; }
    // A hidden box only: gives it this size and makes sure it holds pixels of its own,
    // with their memory touched, for a writer that replaces every one of them next (a
    // screen copy). Pixels it already holds alone at that size are left as they are; new
    // ones are not filled and hold no picture until written. Nothing is reported as
    // changed: the writer reports what it writes.
    void preparePixelsForOverwrite(int32_t widthTwips, int32_t heightTwips);
    // `samePixels` holds exactly the persistent picture's pixels in memory of its own (or
    // is null). The box keeps it for the first write that would otherwise copy a picture
    // it shares: the visible surface parting from the picture (AutoRedraw going off), or
    // a drawing on a shared persistent picture. Any other change of the picture drops it.
    // So a picture shared with others is drawn on without a screen-sized copy then.
    void provideOwnPixels(QImage samePixels);
    // The pixels provideOwnPixels() gave and no write took yet (null when none).
    const QImage &ownPixels() const { return m_ownPixels; }
    // Persistent while AutoRedraw (and always for a hidden box), else the surface.
    HDC hDC() override;
    // With AutoRedraw on, shows the persistent picture; with it off the surface keeps its
    // pixels (nothing is ever lost to an exposure) and the Paint event runs.
    void Refresh();
    COLORREF BackColor() const { return m_backColor; }
    // The colour of new area and of clearPicture(); what is shown does not change.
    void setBackColor(COLORREF colour);

    // ---- Pen state ----
    int16_t DrawWidth = 1;
    int16_t DrawMode = 13;  // 13 copy pen, 10 not-xor pen
    int16_t DrawStyle = 0;  // 0 solid, 2 dotted
    int16_t FillStyle = 1;  // 0 solid, 1 transparent
    COLORREF FillColor = 0;
    COLORREF ForeColor = 0;

    // ---- Drawing methods, in the box's scale ----
    // They draw into the persistent picture while AutoRedraw is on (the surface follows)
    // and into the visible surface while it is off. Coordinates become pixels as
    // nearest(v / twips per pixel) in twips and nearest(v) in pixels, the same way in every method, so
    // that a figure drawn twice with the not-xor pen hits the same pixels and vanishes.
    // Non-finite coordinates draw nothing.
    enum class LineKind { Segment, Box, FilledBox };
    // A segment includes both ends. A box outline changes every pixel of its outline
    // exactly once (wide pens: bands of the pen's width centred on the edges); a filled
    // box covers both corners.
    void Line(float x1, float y1, float x2, float y2, COLORREF colour,
              LineKind kind = LineKind::Segment);
    // Aspect below 1 (by magnitude): horizontal radius r, vertical r * |aspect|;
    // otherwise vertical r, horizontal r / |aspect|. r is in the horizontal unit. The radii
    // are not rounded; a negative radius draws nothing.
    void Circle(float x, float y, float radius, COLORREF colour, float aspect = 1.0f);
    // Draws `picture` into the destination rectangle, scaling (nearest neighbour, copy
    // pen); a negative width or height mirrors it, the rectangle then reaching from x + width
    // to x. Source rectangle: the whole picture unless given (in its pixels).
    void PaintPicture(const QImage &picture, float x, float y, float width, float height,
                      QRect source = QRect());
    // The colour of the pixel drawing would reach; 0xFFFFFFFF (-1) outside the box.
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
    // Told about every rectangle of visible pixels that changed (of the persistent picture
    // for a hidden box), after the view was asked to repaint it.
    std::function<void(QRect rect)> surfaceChanged;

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
    void imageChanged(const QImage *image, QRect rect) override;
    COLORREF floodFillColour() const override { return FillColor; }
    bool isHiddenBuffer() const override { return m_kind == Kind::Hidden; }

private:
    class View;
    raster::Pen pen(COLORREF colour) const;
    QImage &drawTarget();
    QSize pixelSize() const;
    void makePendingPixels() const;
    void separateSurface();
    void takeOwnPixelsIfShared();
    void showImageOnSurface();
    void damage(QRect rect);
    void resizePixels(int width, int height);
    void applyGeometry();
    void updateCursor();
    bool ownsWindow() const;
    void forgetView();  // the view is being deleted
    LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    Kind m_kind;
    HWND m_window = nullptr;
    View *m_view = nullptr;
    // The persistent picture; while m_pixelsPending it is null and stands for a picture
    // of m_pendingSize all in m_pendingFill (a hidden box whose pixels were released).
    mutable QImage m_image;
    mutable bool m_pixelsPending = false;
    QSize m_pendingSize;
    uint32_t m_pendingFill = 0;
    QImage m_surface;  // visible pixels (windowed boxes only)
    // provideOwnPixels(): pixels equal to m_image's while m_image's cache key is still
    // m_ownPixelsOf.
    QImage m_ownPixels;
    qint64 m_ownPixelsOf = 0;
    // True while the visible surface shows exactly the persistent picture: a drawing on
    // the picture then makes the surface share it again instead of copying into it.
    bool m_surfaceIsImage = true;
    DeviceContext m_imageDC;
    DeviceContext m_surfaceDC;
    bool m_autoRedraw = false;
    int16_t m_scaleMode = 1;
    QRect m_rectTwips;
    COLORREF m_backColor = RGB(255, 255, 255);
    int16_t m_mousePointer = 0;
    CursorPicture m_mouseIcon;
};
