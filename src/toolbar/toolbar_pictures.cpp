/*
 * Paints the toolbar's face, its button pictures and the program icon with QPainter, each into a
 * new image returned by value. No state is shared, so the functions can be called in any order.
 * The two rectangle functions derive the frame geometry from the header's constants, and the face
 * is painted from those same rectangles. The button pictures and the icon start from a transparent
 * image, and the capture button and the icon share one marker routine. Within a picture the order
 * of painting matters, because later shapes cover earlier ones.
 */
#include "toolbar/toolbar_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace toolbar {
namespace {

// A new QImage holds uninitialised pixels, so the fill is what makes the untouched areas
// transparent.
QImage blank(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    return picture;
}

// A marker pen lying from lower left (its tip) to upper right, `length` pixels long,
// drawn around the painter's origin at the tip.
void paintMarker(QPainter &painter, double length, double thickness, const QColor &ink)
{
    // The rotation, pen and brush set below end with the restore, so the caller's coordinates stay
    // as they were.
    painter.save();
    // With y pointing down, a negative angle turns the x axis towards the upper right, so the pen
    // can be laid out along x.
    painter.rotate(-40);
    const double tipLength = thickness * 0.9;
    QPainterPath tip;
    tip.moveTo(0, -thickness * 0.2);
    tip.lineTo(tipLength, -thickness / 2);
    tip.lineTo(tipLength, thickness / 2);
    tip.lineTo(0, thickness * 0.2);
    tip.closeSubpath();
    painter.setPen(QPen(QColor(40, 40, 40), 0.8));
    painter.setBrush(ink);
    painter.drawPath(tip);
    QPainterPath body;
    // The body begins where the tip ends: for length 13 and thickness 4.2 the tip takes 3.78 and
    // the body the remaining 9.22. The length must exceed 0.9 times the thickness.
    body.addRoundedRect(QRectF(tipLength, -thickness / 2, length - tipLength, thickness), 1, 1);
    painter.setBrush(QColor(250, 250, 250));
    painter.drawPath(body);
    QPainterPath cap;
    // The cap covers the last 28 percent of the body, so it has to be painted after it.
    cap.addRoundedRect(QRectF(length * 0.72, -thickness / 2, length * 0.28, thickness), 1, 1);
    painter.setBrush(ink);
    painter.drawPath(cap);
    painter.restore();
}

}  // namespace

QRect titleBarRect()
{
    return QRect(BorderPx, BorderPx, WindowWidthPx - 2 * BorderPx, TitleBarHeightPx);
}

// In window pixels this is 13 x 11 at (134, 3). Relative to the title bar, as the TitleBar control
// expects it, the same box starts at (133, 2).
QRect closeBoxRect()
{
    const QRect bar = titleBarRect();
    constexpr int width = 13, height = 11;
    // QRect::right() is the last column inside the rectangle, here 148, so the box spans columns
    // 134 to 146 and leaves two columns of the bar to its right.
    return QRect(bar.right() - 1 - width, bar.top() + (bar.height() - height) / 2, width,
                 height);
}

QImage drawToolbarFace(const QString &caption, const QFont &font)
{
    // The parts tile the image without gaps: the frame takes rows 0 and 37, the title bar rows 1
    // to 16 and the button row rows 17 to 36.
    QImage face(WindowWidthPx, WindowHeightPx, QImage::Format_RGB32);
    face.fill(QColor(192, 192, 192));
    QPainter painter(&face);

    // The button row: a soft light-to-grey gradient around the toolbar's grey.
    const QRect client(ClientLeftPx, ClientTopPx, WindowWidthPx - 2 * BorderPx,
                       WindowHeightPx - ClientTopPx - BorderPx);
    QLinearGradient clientShade(client.topLeft(), client.bottomLeft());
    clientShade.setColorAt(0, QColor(212, 212, 212));
    clientShade.setColorAt(1, QColor(176, 176, 176));
    painter.fillRect(client, clientShade);

    // The title bar of a tool window.
    const QRect bar = titleBarRect();
    QLinearGradient barShade(bar.topLeft(), bar.topRight());
    barShade.setColorAt(0, QColor(10, 36, 106));
    barShade.setColorAt(1, QColor(110, 150, 210));
    painter.fillRect(bar, barShade);
    QFont captionFont = font;
    captionFont.setBold(true);
    painter.setFont(captionFont);
    painter.setPen(Qt::white);
    // The text area ends at column 132, short of the close box at 134; a longer caption is clipped
    // there.
    painter.drawText(bar.adjusted(1, 0, -closeBoxRect().width() - 3, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);

    // The close box: a small raised button with a cross.
    const QRect box = closeBoxRect();
    painter.fillRect(box, QColor(212, 208, 200));
    painter.setPen(Qt::white);
    // The white edges stop one pixel early, leaving the top right and bottom left corners to the
    // dark edges.
    painter.drawLine(box.topLeft(), box.topRight() - QPoint(1, 0));
    painter.drawLine(box.topLeft(), box.bottomLeft() - QPoint(0, 1));
    painter.setPen(QColor(64, 64, 64));
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
    painter.setPen(QPen(Qt::black, 1.6));
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The conversion to QRectF gives the true middle, (140.5, 8.5); the integer QRect centre would
    // shift the cross by half a pixel.
    const QPointF centre = QRectF(box).center();
    painter.drawLine(centre + QPointF(-2.6, -2.3), centre + QPointF(2.6, 2.3));
    painter.drawLine(centre + QPointF(-2.6, 2.3), centre + QPointF(2.6, -2.3));
    // Smoothing must be off again before the frame, or its one-pixel lines would blur.
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The thin frame round everything.
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so without
    // the reduction the right and bottom edges would fall outside the image.
    painter.drawRect(face.rect().adjusted(0, 0, -1, -1));
    return face;
}

QImage drawMarkerPicture(QSize size)
{
    QImage picture = blank(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The design uses a 16 x 16 grid, scaled to the shorter side and centred. A size of 24 x 20
    // gives scale 1.25 and a shift of (2, 0), applied before scaling so that it counts in pixels.
    const double scale = std::min(size.width(), size.height()) / 16.0;
    painter.translate((size.width() - 16 * scale) / 2, (size.height() - 16 * scale) / 2);
    painter.scale(scale, scale);
    // The translucent stroke the marker leaves.
    QPainterPath stroke;
    stroke.moveTo(1.5, 13.5);
    stroke.cubicTo(4, 11, 6, 15, 9, 12.5);
    painter.setPen(QPen(QColor(255, 60, 60, 170), 2.6, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(stroke);
    // The tip goes onto the stroke; the far end then lies near (14.5, 3.1), still inside the grid.
    painter.translate(4.5, 11.5);
    paintMarker(painter, 13, 4.2, QColor(220, 30, 30));
    return picture;
}

QImage drawBufferPicture(QSize size, int number, const QFont &font)
{
    QImage picture = blank(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // A small screen with the buffer's number on it.
    const QRectF screen(1.5, 1.5, size.width() - 3, size.height() - 5);
    // Edges at half-pixel positions let this one-pixel pen fill whole pixels, which keeps the
    // straight sides sharp.
    painter.setPen(QPen(QColor(40, 70, 110), 1));
    painter.setBrush(QColor(250, 255, 255));
    painter.drawRoundedRect(screen, 1.5, 1.5);
    painter.drawLine(QPointF(size.width() / 2.0 - 3, size.height() - 1.5),
                     QPointF(size.width() / 2.0 + 3, size.height() - 1.5));
    QFont digitFont = font;
    digitFont.setBold(true);
    // A height of 20 gives a screen 15 high and a 13-pixel digit; the minimum of 8 also keeps the
    // font size positive for tiny pictures.
    digitFont.setPixelSize(std::max(8, int(screen.height()) - 2));
    painter.setFont(digitFont);
    painter.setPen(QColor(20, 60, 140));
    painter.drawText(screen, Qt::AlignCenter, QString::number(number));
    return picture;
}

QImage drawWhiteboardPicture(QSize size)
{
    QImage picture = blank(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double w = size.width(), h = size.height();
    // An easel: the legs, then a white board with a grey frame and a few strokes.
    painter.setPen(QPen(QColor(110, 80, 40), 1.4, Qt::SolidLine, Qt::RoundCap));
    // The legs come first so that the board hides their tops: at height 20 they start at 14 and
    // the board ends at 14.9.
    painter.drawLine(QPointF(w * 0.3, h * 0.7), QPointF(w * 0.18, h - 1));
    painter.drawLine(QPointF(w * 0.7, h * 0.7), QPointF(w * 0.82, h - 1));
    const QRectF board(1.5, 2.5, w - 3, h * 0.62);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(board);
    painter.setPen(QPen(QColor(40, 90, 200), 1.2, Qt::SolidLine, Qt::RoundCap));
    // These offsets are fixed pixels while the board scales, so a much smaller picture would push
    // the strokes out of it.
    painter.drawLine(QPointF(board.left() + 3, board.top() + 3.5),
                     QPointF(board.right() - 4, board.top() + 3.5));
    painter.setPen(QPen(QColor(220, 40, 40), 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(board.left() + 3, board.top() + 7),
                     QPointF(board.center().x() + 1, board.top() + 7));
    return picture;
}

QImage drawSettingsPicture(QSize size)
{
    QImage picture = blank(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const double outer = std::min(size.width(), size.height()) / 2.0 - 1.5;
    const double inner = outer * 0.72;
    constexpr int teeth = 8;
    QPainterPath gear;
    // Four points per tooth make 32 steps of 11.25 degrees. Points 1 and 2 lie on the outer radius
    // at 5.625 and 16.875 degrees, points 3 and 4 on the inner one.
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth: rise, top, fall, gap.
        const double angle = (i - 0.5) * std::numbers::pi * 2 / (teeth * 4);
        const double radius = (i % 4 == 1 || i % 4 == 2) ? outer : inner;
        const QPointF point = centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
        if (i == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    gear.addEllipse(centre, outer * 0.32, outer * 0.32);
    // Even-odd filling turns the circle inside the gear into a transparent hole.
    gear.setFillRule(Qt::OddEvenFill);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(QColor(150, 150, 160));
    painter.drawPath(gear);
    return picture;
}

QImage drawToolbarIcon()
{
    QImage icon = blank(QSize(32, 32));
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A veil of highlight over the corner of a screen, and the marker that drew it.
    painter.setPen(QPen(QColor(30, 50, 90), 1.5));
    painter.setBrush(QColor(235, 245, 255));
    painter.drawRoundedRect(QRectF(1.5, 4.5, 27, 20), 2, 2);
    QPainterPath stroke;
    stroke.moveTo(5, 19);
    stroke.cubicTo(10, 13, 14, 21, 20, 15);
    painter.setPen(QPen(QColor(255, 210, 0, 200), 5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(stroke);
    // This moves the origin for everything painted afterwards, so the marker comes last.
    painter.translate(17, 23);
    paintMarker(painter, 17, 6, QColor(220, 30, 30));
    return icon;
}

}  // namespace toolbar
