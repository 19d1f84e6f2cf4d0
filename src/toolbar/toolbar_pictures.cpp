/*
 * Paints the toolbar's background, its button pictures and its icon at run time, at the display's
 * scale. The size and rectangle functions give positions in device pixels within the window, and
 * drawToolbarFace builds on them, so the painted bar and close box lie exactly where those
 * functions report them. The pictures and the icon go another way: blank makes an image of the
 * scaled size, useDesignCoordinates sets the painter's scale, and the figure is then drawn in
 * design units. Nothing is kept between calls, so a new scale needs everything drawn again.
 */
#include "toolbar/toolbar_pictures.h"

#include "platform/form_style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace toolbar {
namespace {

// A transparent picture of `design` pixels at the display's scale, and a painter on it
// that takes design coordinates: every figure is drawn at the size it shows, never a
// small picture scaled up.
QImage blank(QSize design)
{
    QImage picture(designSize(design.width(), design.height()), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this fill, stray data would show wherever the
    // figure leaves the picture uncovered.
    picture.fill(Qt::transparent);
    return picture;
}

// The factors come from the picture's real size, not from the nominal scale, so rounding leaves no
// gap at the edge: if a design 15 wide became 23 pixels, x is multiplied by 23/15 and x = 15 falls
// exactly on the right edge. Neither side of `design` may be zero.
void useDesignCoordinates(QPainter &painter, const QImage &picture, QSize design)
{
    painter.scale(double(picture.width()) / design.width(), double(picture.height()) / design.height());
}

// A marker pen lying from lower left (its tip) to upper right, `length` pixels long,
// drawn around the painter's origin at the tip.
void paintMarker(QPainter &painter, double length, double thickness, const QColor &ink)
{
    // The rotation, pen and brush set below are undone at the end, so the caller's own coordinates
    // survive the call.
    painter.save();
    // Qt's y axis points down, so a negative angle turns the pen's length, laid along x, up to the
    // right.
    painter.rotate(-40);
    // `length` includes the tip and must exceed it. With length 13 and thickness 4.2 the tip takes
    // 3.78, the body runs from there to 13, and the cap covers the body from 9.36 on.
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
    body.addRoundedRect(QRectF(tipLength, -thickness / 2, length - tipLength, thickness), 1, 1);
    painter.setBrush(QColor(250, 250, 250));
    painter.drawPath(body);
    QPainterPath cap;
    cap.addRoundedRect(QRectF(length * 0.72, -thickness / 2, length * 0.28, thickness), 1, 1);
    painter.setBrush(ink);
    painter.drawPath(cap);
    painter.restore();
}

}  // namespace

int windowWidth()
{
    return designPixels(WindowWidthPx);
}

int windowHeight()
{
    return designPixels(WindowHeightPx);
}

int border()
{
    return designPixels(BorderPx);
}

int clientLeft()
{
    return border();
}

// Adds the same two separately scaled values that titleBarRect uses, so the button row starts on
// the very pixel row where the bar ends, at any scale.
int clientTop()
{
    return border() + designPixels(TitleBarHeightPx);
}

QRect titleBarRect()
{
    return QRect(border(), border(), windowWidth() - 2 * border(), designPixels(TitleBarHeightPx));
}

// In window coordinates, whereas TitleBar tests its close box relative to the bar; the rectangle
// has to be shifted by the bar's corner before it serves there.
QRect closeBoxRect()
{
    const QRect bar = titleBarRect();
    const int width = designPixels(13), height = designPixels(11);
    // QRect::right() is the last column inside the bar, not the one after it, so at scale one two
    // columns of the bar stay free to the right of the box.
    return QRect(bar.right() - designPixels(1) - width, bar.top() + (bar.height() - height) / 2,
                 width, height);
}

QImage drawToolbarFace(const QString &caption, const QFont &font)
{
    // Drawn in device pixels, each edge a whole number of them thick, so that the face is
    // as crisp at one and a half times its design as at one.
    const int line = designPixels(1);
    QImage face(windowWidth(), windowHeight(), QImage::Format_RGB32);
    face.fill(QColor(192, 192, 192));
    QPainter painter(&face);

    // The button row: a soft light-to-grey gradient around the toolbar's grey.
    const QRect client(clientLeft(), clientTop(), windowWidth() - 2 * border(),
                       windowHeight() - clientTop() - border());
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
    // The text area ends before the close box: at scale one it gives up 13 + 3 pixels on the
    // right, which leaves one free column between them. A longer caption is clipped there.
    painter.drawText(bar.adjusted(line, 0, -closeBoxRect().width() - designPixels(3), 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);

    // The close box: a small raised button with a cross.
    const QRect box = closeBoxRect();
    painter.fillRect(box, QColor(212, 208, 200));
    painter.fillRect(QRect(box.left(), box.top(), box.width() - line, line), Qt::white);
    painter.fillRect(QRect(box.left(), box.top(), line, box.height() - line), Qt::white);
    // bottom() and right() name the last pixel inside the box, hence the + 1 before the edge's
    // thickness is taken off; the dark edges then stay inside the box at any thickness.
    painter.fillRect(QRect(box.left(), box.bottom() + 1 - line, box.width(), line), QColor(64, 64, 64));
    painter.fillRect(QRect(box.right() + 1 - line, box.top(), line, box.height()), QColor(64, 64, 64));
    painter.setPen(QPen(Qt::black, 1.6 * designScale()));
    // Only the slanted cross needs smoothing; it is switched off again afterwards so that the
    // frame keeps hard edges.
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Converted to QRectF first because QRect::center() rounds to whole pixels: a box 13 wide has
    // its middle at 6.5, not 6.
    const QPointF centre = QRectF(box).center();
    const QPointF arm = QPointF(2.6, 2.3) * designScale();
    painter.drawLine(centre - arm, centre + arm);
    painter.drawLine(centre + QPointF(-arm.x(), arm.y()), centre + QPointF(arm.x(), -arm.y()));
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The thin frame round everything.
    const QColor frame(64, 64, 64);
    // Painted last, so that it lies over whatever reaches the window's outermost pixels.
    painter.fillRect(QRect(0, 0, face.width(), line), frame);
    painter.fillRect(QRect(0, face.height() - line, face.width(), line), frame);
    painter.fillRect(QRect(0, 0, line, face.height()), frame);
    painter.fillRect(QRect(face.width() - line, 0, line, face.height()), frame);
    return face;
}

QImage drawMarkerPicture(QSize size)
{
    QImage picture = blank(size);
    QPainter painter(&picture);
    useDesignCoordinates(painter, picture, size);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The figure is designed on a 16 x 16 square, fitted to the shorter side and centred. For a 24
    // x 18 picture the scale is 1.125 and the square moves 3 to the right; the move comes before
    // the scaling, so it counts in unscaled design units.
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
    // paintMarker puts the tip at the origin, so this move chooses where the pen touches the
    // stroke. At length 13 the far end comes to about (14.5, 3.1), still inside the square.
    painter.translate(4.5, 11.5);
    paintMarker(painter, 13, 4.2, QColor(220, 30, 30));
    return picture;
}

QImage drawBufferPicture(QSize size, int number, const QFont &font)
{
    QImage picture = blank(size);
    QPainter painter(&picture);
    useDesignCoordinates(painter, picture, size);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // A small screen with the buffer's number on it.
    const QRectF screen(1.5, 1.5, size.width() - 3, size.height() - 5);
    painter.setPen(QPen(QColor(40, 70, 110), 1));
    painter.setBrush(QColor(250, 255, 255));
    painter.drawRoundedRect(screen, 1.5, 1.5);
    painter.drawLine(QPointF(size.width() / 2.0 - 3, size.height() - 1.5),
                     QPointF(size.width() / 2.0 + 3, size.height() - 1.5));
    QFont digitFont = font;
    digitFont.setBold(true);
    // A pixel size counts in design units here, since the painter is already scaled. A picture 16
    // high gives 11 - 2 = 9; below a height of 15 the minimum of 8 takes over.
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
    useDesignCoordinates(painter, picture, size);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double w = size.width(), h = size.height();
    // An easel: the legs, then a white board with a grey frame and a few strokes.
    painter.setPen(QPen(QColor(110, 80, 40), 1.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(w * 0.3, h * 0.7), QPointF(w * 0.18, h - 1));
    painter.drawLine(QPointF(w * 0.7, h * 0.7), QPointF(w * 0.82, h - 1));
    // Drawn after the legs to hide their upper ends: at a height of 16 the legs start at 11.2 and
    // the board reaches down to 12.42.
    const QRectF board(1.5, 2.5, w - 3, h * 0.62);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(board);
    painter.setPen(QPen(QColor(40, 90, 200), 1.2, Qt::SolidLine, Qt::RoundCap));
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
    useDesignCoordinates(painter, picture, size);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    // The margin of 1.5 keeps the outline's pen inside the picture. A 16 x 16 picture gives an
    // outer radius of 6.5 and an inner one of 4.68.
    const double outer = std::min(size.width(), size.height()) / 2.0 - 1.5;
    const double inner = outer * 0.72;
    constexpr int teeth = 8;
    QPainterPath gear;
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth: rise, top, fall, gap.
        const double angle = (i - 0.5) * std::numbers::pi * 2 / (teeth * 4);
        // Points are 11.25 degrees apart, four to a tooth. For the first tooth, points 1 and 2 lie
        // on the outer radius at about 5.6 and 16.9 degrees, and points 0 and 3 on the inner one,
        // which makes the flanks slant.
        const double radius = (i % 4 == 1 || i % 4 == 2) ? outer : inner;
        const QPointF point = centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
        if (i == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    // The circle belongs to the same path as the teeth, so the odd-even rule leaves it unfilled,
    // as a transparent hole; drawn separately it would be a filled disc.
    gear.addEllipse(centre, outer * 0.32, outer * 0.32);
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
    useDesignCoordinates(painter, icon, QSize(32, 32));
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
    // Puts the tip at (17, 23); the pen of length 17 then ends near (30, 12), within the 32 units
    // of the icon.
    painter.translate(17, 23);
    paintMarker(painter, 17, 6, QColor(220, 30, 30));
    return icon;
}

}  // namespace toolbar
