// The canvas's pointer pictures, drawn in code. Every picture is 32 x 32 design pixels
// (96 dpi), drawn at the display's scale, with a transparent background; shapes are white with a black outline, and lines are black on
// a white halo, so that each pointer reads on any picture the user draws on. Where a
// tool acts on one exact pixel the hot spot carries a crisp crosshair or dot.

#include "app/form3.h"

#include "platform/form_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <cmath>

namespace {

constexpr int CursorSize = 32;
const QPoint IconHotSpot(16, 16);

QImage blankPicture()
{
    const int side = designPixels(CursorSize);
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    return picture;
}

// The device pixel a design pixel's centre falls in: the hot spot of a pointer drawn at
// the display's scale, and the one pixel its crosshair or dot marks.
QPoint deviceHotSpot(QPoint design)
{
    const double scale = designScale();
    return QPoint(int(std::floor((design.x() + 0.5) * scale)), int(std::floor((design.y() + 0.5) * scale)));
}

// A picture and its hot spot, both in device pixels.
CursorPicture pointer(const QImage &picture, QPoint designHotSpot)
{
    return {picture, deviceHotSpot(designHotSpot)};
}

// A painter with the settings every picture shares.
class PicturePainter : public QPainter {
public:
    // Draws in design pixels, so that each figure is drawn at the size it shows.
    explicit PicturePainter(QImage &picture) : QPainter(&picture)
    {
        setRenderHint(QPainter::Antialiasing, true);
        const double scale = double(picture.width()) / CursorSize;
        QPainter::scale(scale, scale);
    }

    // A filled shape: white (or `fill`) inside a black outline.
    void outlined(const QPainterPath &path, const QColor &fill = Qt::white, double width = 1.5)
    {
        setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        setBrush(fill);
        drawPath(path);
    }

    // An open line: black on a white halo.
    void haloStroke(const QPainterPath &path, double width = 2.0)
    {
        setBrush(Qt::NoBrush);
        setPen(QPen(Qt::white, width + 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        drawPath(path);
        setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        drawPath(path);
    }

    // A crosshair centred on the hot spot's device pixel (of the design pixel `design`),
    // drawn in device pixels without smoothing, its lines an odd number of pixels thick,
    // so that its centre is exactly the hot spot at every scale.
    void crosshair(QPoint design, int arm)
    {
        save();
        resetTransform();
        const QPoint centre = deviceHotSpot(design);
        const int line = designPixels(1) | 1;
        const int halo = line + 2 * designPixels(1);
        arm = designPixels(arm);
        setRenderHint(QPainter::Antialiasing, false);
        setBrush(Qt::NoBrush);
        const auto cross = [&](const QColor &colour, int width) {
            const int half = width / 2;
            fillRect(QRect(centre.x() - arm - half, centre.y() - half, 2 * (arm + half) + 1, width), colour);
            fillRect(QRect(centre.x() - half, centre.y() - arm - half, width, 2 * (arm + half) + 1), colour);
        };
        cross(Qt::white, halo);
        cross(Qt::black, line);
        restore();
    }

    // A round dot of `radius` design pixels on the hot spot's device pixel.
    void hotDot(QPoint design, double radius, const QColor &colour)
    {
        save();
        resetTransform();
        setPen(Qt::NoPen);
        setBrush(colour);
        const QPoint centre = deviceHotSpot(design);
        drawEllipse(QPointF(centre.x() + 0.5, centre.y() + 0.5), radius * designScale(), radius * designScale());
        restore();
    }
};

QPointF pixelCentre(QPoint p)
{
    return QPointF(p.x() + 0.5, p.y() + 0.5);
}

// A broad arrow from `tail` to `tip` (horizontal or any direction).
QPainterPath arrowPath(QPointF tail, QPointF tip, double shaft, double head, double headLength)
{
    const QPointF along = tip - tail;
    const double length = std::hypot(along.x(), along.y());
    const QPointF unit = along / length;
    const QPointF normal(-unit.y(), unit.x());
    const QPointF neck = tip - unit * headLength;
    QPainterPath path;
    path.moveTo(tail + normal * (shaft / 2));
    path.lineTo(neck + normal * (shaft / 2));
    path.lineTo(neck + normal * (head / 2));
    path.lineTo(tip);
    path.lineTo(neck - normal * (head / 2));
    path.lineTo(neck - normal * (shaft / 2));
    path.lineTo(tail - normal * (shaft / 2));
    path.closeSubpath();
    return path;
}

// Marker: a felt pen whose tip touches the centre.
CursorPicture markerPicture()
{
    QImage picture = blankPicture();
    {
        PicturePainter painter(picture);
        painter.translate(16.5, 16.5);
        painter.rotate(-45);
        QPainterPath body;
        body.addRoundedRect(QRectF(6, -4, 16, 8), 1.5, 1.5);
        painter.outlined(body);
        QPainterPath cap;
        cap.addRect(QRectF(17, -4, 5, 8));
        painter.outlined(cap, QColor(64, 64, 64));
        QPainterPath tip;
        tip.moveTo(6, -3);
        tip.lineTo(0.5, -1);
        tip.lineTo(0.5, 1);
        tip.lineTo(6, 3);
        tip.closeSubpath();
        painter.outlined(tip, Qt::black, 1.0);
    }
    return pointer(picture, IconHotSpot);
}

// Magnifier: a lens round the centre and a handle to the lower right. The ready state
// has an empty lens with a dot in the middle; the magnified state a tinted lens with a
// plus sign.
CursorPicture magnifierPicture(bool magnified)
{
    QImage picture = blankPicture();
    {
        PicturePainter painter(picture);
        QPainterPath handle;
        handle.moveTo(22, 22);
        handle.lineTo(29, 29);
        painter.haloStroke(handle, 3.5);
        QPainterPath lens;
        lens.addEllipse(QPointF(16.5, 16.5), 8.5, 8.5);
        painter.outlined(lens, magnified ? QColor(200, 225, 255) : QColor(255, 255, 255), 2.0);
        if (magnified) {
            QPainterPath plus;
            plus.moveTo(12.5, 16.5);
            plus.lineTo(20.5, 16.5);
            plus.moveTo(16.5, 12.5);
            plus.lineTo(16.5, 20.5);
            painter.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::FlatCap));
            painter.drawPath(plus);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawEllipse(QPointF(16.5, 16.5), 1.2, 1.2);
        }
    }
    return pointer(picture, IconHotSpot);
}

// The shape tools: a crosshair on the hot spot and the shape drawn below it.
enum class Shape { Line, Rectangle, Ellipse };

CursorPicture shapePicture(Shape shape)
{
    const QPoint hotSpot(16, 8);
    QImage picture = blankPicture();
    {
        PicturePainter painter(picture);
        painter.crosshair(hotSpot, 6);
        QPainterPath glyph;
        switch (shape) {
        case Shape::Line:
            glyph.moveTo(9.5, 29.5);
            glyph.lineTo(26.5, 18.5);
            break;
        case Shape::Rectangle:
            glyph.addRect(QRectF(9.5, 18.5, 16, 11));
            break;
        case Shape::Ellipse:
            glyph.addEllipse(QPointF(17.5, 24), 8.5, 5.5);
            break;
        }
        painter.haloStroke(glyph, 1.6);
    }
    return pointer(picture, hotSpot);
}

// The dot cursor: a small black dot in a white ring.
CursorPicture dotPicture()
{
    const QPoint hotSpot(15, 7);
    QImage picture = blankPicture();
    {
        PicturePainter painter(picture);
        painter.hotDot(hotSpot, 3.5, Qt::white);
        painter.hotDot(hotSpot, 2.0, Qt::black);
    }
    return pointer(picture, hotSpot);
}

// Fill: a tipped bucket pouring a drop whose lowest point is the hot spot.
CursorPicture bucketPicture()
{
    const QPoint hotSpot(9, 23);
    QImage picture = blankPicture();
    {
        PicturePainter painter(picture);
        QPainterPath drop;
        drop.moveTo(9.5, 13.5);
        drop.cubicTo(9.5, 17, 12.5, 19, 12.5, 21);
        drop.arcTo(QRectF(6.5, 18, 6, 6), 0, -180);
        drop.cubicTo(6.5, 19, 9.5, 17, 9.5, 13.5);
        painter.outlined(drop, Qt::black, 1.0);

        painter.save();
        painter.translate(20, 13);
        painter.rotate(-35);
        QPainterPath bucket;
        bucket.moveTo(-8, -6);
        bucket.lineTo(8, -6);
        bucket.lineTo(6, 7);
        bucket.lineTo(-6, 7);
        bucket.closeSubpath();
        painter.outlined(bucket);
        QPainterPath handle;
        handle.moveTo(-7, -6);
        handle.cubicTo(-7, -14, 7, -14, 7, -6);
        painter.haloStroke(handle, 1.4);
        QPainterPath paint;
        paint.addEllipse(QPointF(0, -6), 8, 2);
        painter.outlined(paint, Qt::black, 1.0);
        painter.restore();

        // The pixel that is filled from (a square of an odd number of pixels round it
        // at a larger scale).
        painter.resetTransform();
        const QPoint from = deviceHotSpot(hotSpot);
        const int half = (designPixels(1) | 1) / 2;
        painter.fillRect(QRect(from - QPoint(half, half), from + QPoint(half, half)), Qt::black);
    }
    return pointer(picture, hotSpot);
}

// Eraser: a tilted block whose working corner is the hot spot.
CursorPicture eraserPicture()
{
    const QPoint hotSpot(15, 17);
    QImage picture = blankPicture();
    {
        PicturePainter painter(picture);
        painter.translate(pixelCentre(hotSpot));
        painter.rotate(-40);
        QPainterPath block;
        block.addRoundedRect(QRectF(0, -5, 16, 10), 1.5, 1.5);
        painter.outlined(block);
        QPainterPath sleeve;
        sleeve.addRoundedRect(QRectF(8, -5, 8, 10), 1.5, 1.5);
        painter.outlined(sleeve, QColor(90, 120, 200));
        painter.resetTransform();
        painter.crosshair(hotSpot, 3);
    }
    return pointer(picture, hotSpot);
}

// Scissors, opened round the hot spot; the cut-save pointer adds an arrow into a tray
// (written to a file), the cut pointer a dashed frame (the range shown large).
CursorPicture scissorsPicture(bool save)
{
    const QPoint hotSpot(11, 6);
    QImage picture = blankPicture();
    {
        PicturePainter painter(picture);
        QPainterPath blades;
        blades.moveTo(6, 1);
        blades.lineTo(14, 18);
        blades.moveTo(16, 1);
        blades.lineTo(8, 18);
        painter.haloStroke(blades, 2.0);
        QPainterPath rings;
        rings.addEllipse(QPointF(6.5, 22.5), 4, 4);
        rings.addEllipse(QPointF(15.5, 22.5), 4, 4);
        painter.haloStroke(rings, 1.6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPointF(11, 12.4), 1.2, 1.2);

        if (save) {
            painter.outlined(arrowPath(QPointF(26.5, 14), QPointF(26.5, 27), 3, 8, 5));
            QPainterPath tray;
            tray.moveTo(21.5, 26.5);
            tray.lineTo(21.5, 30.5);
            tray.lineTo(31, 30.5);
            tray.lineTo(31, 26.5);
            painter.haloStroke(tray, 1.4);
        } else {
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::white, 3));
            painter.drawRect(21, 18, 9, 11);
            QPen dashed(Qt::black, 1, Qt::CustomDashLine);
            dashed.setDashPattern({2, 2});
            painter.setPen(dashed);
            painter.drawRect(21, 18, 9, 11);
        }
    }
    return pointer(picture, hotSpot);
}

// Slideshow at rest: arrows both ways under a small slide.
CursorPicture slideshowPicture()
{
    const QPoint hotSpot(4, 16);
    QImage picture = blankPicture();
    {
        PicturePainter painter(picture);
        QPainterPath slide;
        slide.addRect(QRectF(10.5, 4.5, 13, 9));
        painter.outlined(slide);
        QPainterPath picturePart;
        picturePart.moveTo(12.5, 11.5);
        picturePart.lineTo(16, 8);
        picturePart.lineTo(18.5, 10.5);
        picturePart.lineTo(21.5, 7.5);
        painter.haloStroke(picturePart, 1.0);
        painter.outlined(arrowPath(QPointF(16, 16.5), QPointF(4, 16.5), 3, 9, 6));
        painter.outlined(arrowPath(QPointF(16, 16.5), QPointF(29, 16.5), 3, 9, 6));
    }
    return pointer(picture, hotSpot);
}

// Slideshow stepping: one bold arrow in the direction of the step.
CursorPicture steppingPicture(bool backward)
{
    const QPoint hotSpot = backward ? QPoint(6, 16) : QPoint(2, 16);
    QImage picture = blankPicture();
    {
        PicturePainter painter(picture);
        if (backward)
            painter.outlined(arrowPath(QPointF(29, 16.5), QPointF(6, 16.5), 6, 15, 9), Qt::white,
                             1.6);
        else
            painter.outlined(arrowPath(QPointF(2.5, 16.5), QPointF(29, 16.5), 6, 15, 9),
                             Qt::white, 1.6);
    }
    return pointer(picture, hotSpot);
}

// The icon no pointer uses: a plain ring with a centre dot.
CursorPicture spareIconPicture()
{
    QImage picture = blankPicture();
    {
        PicturePainter painter(picture);
        QPainterPath ring;
        ring.addEllipse(QPointF(16.5, 16.5), 7, 7);
        painter.haloStroke(ring, 1.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPointF(16.5, 16.5), 1.2, 1.2);
    }
    return pointer(picture, IconHotSpot);
}

}  // namespace

std::array<CursorPicture, 15> drawCursorPictures()
{
    return {
        markerPicture(),               // Image1: marker
        magnifierPicture(false),       // Image2(0): magnifier ready
        magnifierPicture(true),        // Image2(1): magnified
        shapePicture(Shape::Line),     // Image2(2): line
        shapePicture(Shape::Rectangle),  // Image2(3): rectangle
        shapePicture(Shape::Ellipse),  // Image2(4): ellipse
        dotPicture(),                  // Image2(5): dot cursor
        bucketPicture(),               // Image2(6): fill
        eraserPicture(),               // Image2(7): eraser
        scissorsPicture(true),         // Image2(8): cut-save
        scissorsPicture(false),        // Image2(9): cut
        slideshowPicture(),            // Image2(10): slideshow
        spareIconPicture(),            // Image2(11): not used
        steppingPicture(true),         // Image2(12): slideshow stepping back
        steppingPicture(false),        // Image2(13): slideshow stepping on
    };
}
